// "Configura DANFCE(NFCe)" of the tools menu: the DANFCE template opened in the designer with the
// newest NFC-e of a valid issuer that has a certificate, the components configured for that issuer.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <optional>

class FbDatabase;
class TClientDataSet;
class TFrmDM;

class TSistema;

namespace nfce {
class TzovNFCe;
}

// EditaModeloDanfceRules: the menu item's work, without widgets (the designer is the component's
// report device). Failures reach the caller as PdvError.
class EditaModeloDanfceRules {
public:
    struct Nota {
        QString xml, documento, cnpj, uf, protocolo;
    };

    // The component may be missing (a station without NFC-e): it is asked for only when there is a note.
    // The issuer's configuration reads the system's folders.
    EditaModeloDanfceRules(const TSistema &sistema, FbDatabase &conexao, const TClientDataSet &propriedade,
                           nfce::TzovNFCe *componente);

    // The newest note of model 65 (the note's model, else its issuer's) with its XML, whose issuer
    // record is still valid and has a certificate; none when there is no such note.
    std::optional<Nota> UltimaNota() const;
    // Without such a note nothing opens and the refusal says why.
    Result<> Executa();

private:
    const TSistema &m_sistema;
    FbDatabase &m_db;
    const TClientDataSet &m_propriedade;
    nfce::TzovNFCe *m_componente;
};

// Registers the menu item's action ("EditarModeloDanfce") with the screen opener.
void RegistraEditaModeloDanfce(TFrmDM &dm);
