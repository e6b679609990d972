// "Configura DANFE(NFe)" of the tools menu: the DANFE template of the station's layout opened in
// the designer with the newest NF-e, the components configured for that note's issuer.
#pragma once

#include <QtCore/QString>

#include <optional>

class FbDatabase;
class TClientDataSet;
class TFrmDM;
class TSistema;

namespace nfe {
class TzovNFe;
}

// EditaModeloDanfeRules: the menu item's work, without widgets (the designer is the component's
// report device). Failures reach the caller as PdvError.
class EditaModeloDanfeRules {
public:
    struct Nota {
        QString xml, documento, cnpj, uf;
    };

    // The component may be missing (a station without NF-e): it is asked for only when there is a note.
    // `pastaDados`: the system's data folder, where the templates are; the issuer's configuration
    // reads the system's folders.
    EditaModeloDanfeRules(const TSistema &sistema, FbDatabase &conexao, const TClientDataSet &propriedade,
                          nfe::TzovNFe *componente, const QString &pastaDados);

    // The newest note of model 55 with its XML; none when there is no such note.
    std::optional<Nota> UltimaNota() const;
    // The template of the layout PRS_ADAN (1 portrait ... 5 simplified on 80 mm) in the data folder.
    QString ArquivoModelo() const;
    // Nothing happens without such a note. True when the operator saved the template.
    bool Executa();

private:
    const TSistema &m_sistema;
    FbDatabase &m_db;
    const TClientDataSet &m_propriedade;
    nfe::TzovNFe *m_componente;
    QString m_pastaDados;
};

// Registers the menu item's action ("EditarModeloDanfe") with the screen opener.
void RegistraEditaModeloDanfe(TFrmDM &dm);
