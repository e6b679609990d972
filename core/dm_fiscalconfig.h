// Configuration of the NF-e and NFC-e components for the issuer of the note at hand,
// and the fiscal-note printing INI file that the data module makes sure exists.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

class FbDatabase;
class TSistema;
class NfeComponent;
class TClientDataSet;
struct FiscalNoteIssuer;

// Whether an NF-e/NFC-e issuer was configured (false: the code names none, nothing was
// configured), or why the caller must stop: NFC-e not installed, no chip card, an error of the
// component or the database (already shown where the rule shows it).
using LoadConfigResult = Result<bool>;

// FiscalNoteConfig sets the data module's two components from the issuer record
// (DOCUMENTOFISCAL), the settings row, nfeConfig.ini and the program's folders. An A1
// certificate imported on the record (DOF_PFX, its password DOF_SPF) that this station's
// store lacks is installed there first. It keeps no state: call LoadConfig again whenever
// the issuer changes.
class FiscalNoteConfig {
public:
    // The folders and the stored-password decoder are the given system's.
    FiscalNoteConfig(const TSistema &sistema, FbDatabase &conexao, const TClientDataSet &propriedade, NfeComponent &nfe,
                     NfeComponent &nfce);

    // `protocolo` not empty (an authorised note) skips the switch to the chip card.
    // Missing template or server-list files show one error box each and the configuration
    // goes on.
    LoadConfigResult LoadConfig(const QString &documento, const QString &cnpj, const QString &uf,
                                const QString &protocolo);

private:
    // Each configuration step answers LoadConfig's result: configured, or the text shown.
    LoadConfigResult configuraNfe(const FiscalNoteIssuer &emissor, const QString &cnpj, const QString &uf,
                                  const QString &protocolo);
    LoadConfigResult configuraNfce(const FiscalNoteIssuer &emissor, const QString &cnpj, const QString &uf,
                                   const QString &protocolo);
    Result<> configuraCertificado(NfeComponent &componente, const FiscalNoteIssuer &emissor, const QString &protocolo);
    void instalaCertificadoDoRegistro(const FiscalNoteIssuer &emissor);
    void configuraEmail(NfeComponent &componente);
    void carregaLogoMarca(NfeComponent &componente, const FiscalNoteIssuer &emissor);

    const TSistema &m_sistema;
    FbDatabase &m_db;
    const TClientDataSet &m_propriedade;
    NfeComponent &m_nfe;
    NfeComponent &m_nfce;
};

// Writes nfeConfig.ini in the system's data folder when it does not exist; an existing
// file is never touched. False when the file could not be written.
bool CriaNfeConfigIni(const TSistema &sistema);
