// Configuration of the NF-e and NFC-e components for the issuer of the note at hand,
// and the fiscal-note printing INI file that the data module makes sure exists.
#pragma once

#include <QtCore/QString>

class FbDatabase;
class NfeComponent;
class TClientDataSet;
struct FiscalNoteIssuer;

struct LoadConfigResult {
    // False when the caller must stop: NFC-e not installed, no chip card, an error of the
    // component or the database. mensagem then says why (already shown where the rule shows it).
    bool ok = true;
    // False when the issuer code names no NF-e/NFC-e issuer: nothing was configured.
    bool configurado = false;
    QString mensagem;
};

// FiscalNoteConfig sets the data module's two components from the issuer record
// (DOCUMENTOFISCAL), the settings row, nfeConfig.ini and the program's folders. It keeps
// no state: call LoadConfig again whenever the issuer changes.
class FiscalNoteConfig {
public:
    FiscalNoteConfig(FbDatabase &conexao, const TClientDataSet &propriedade, NfeComponent &nfe, NfeComponent &nfce);

    // `protocolo` not empty (an authorised note) skips the switch to the chip card.
    // Missing template or server-list files show one error box each and the configuration
    // goes on.
    LoadConfigResult LoadConfig(const QString &documento, const QString &cnpj, const QString &uf,
                                const QString &protocolo);

private:
    void configuraNfe(const FiscalNoteIssuer &emissor, const QString &cnpj, const QString &uf, const QString &protocolo,
                      LoadConfigResult &result);
    void configuraNfce(const FiscalNoteIssuer &emissor, const QString &cnpj, const QString &uf, const QString &protocolo,
                       LoadConfigResult &result);
    bool configuraCertificado(NfeComponent &componente, const FiscalNoteIssuer &emissor, const QString &protocolo,
                              LoadConfigResult &result);
    void configuraEmail(NfeComponent &componente);
    void carregaLogoMarca(NfeComponent &componente, const FiscalNoteIssuer &emissor);

    FbDatabase &m_db;
    const TClientDataSet &m_propriedade;
    NfeComponent &m_nfe;
    NfeComponent &m_nfce;
};

// Writes nfeConfig.ini in the system's data folder when it does not exist; an existing
// file is never touched. False when the file could not be written.
bool CriaNfeConfigIni();
