#include <shell/editamodelodanfe.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/formulario.h>
#include <kit/nfe/zovnfe.h>
#include <platform/pdverror.h>

#include <QtWidgets/QWidget>

EditaModeloDanfeRules::EditaModeloDanfeRules(const TSistema &sistema, FbDatabase &conexao,
                                             const TClientDataSet &propriedade, nfe::TzovNFe *componente,
                                             const QString &pastaDados)
    : m_sistema(sistema), m_db(conexao), m_propriedade(propriedade), m_componente(componente), m_pastaDados(pastaDados)
{
}

std::optional<EditaModeloDanfeRules::Nota> EditaModeloDanfeRules::UltimaNota() const
{
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select first 1 NFE_XML, DOF_COD, DOF_INF, MUN_EST from NOTAFISCALNFE "
                                  "join NOTAFISCAL on NFS_COD = NFE_NFS join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                                  "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                                  "where NFE_XML is not null and NFS_MOD = '55' "
                                  "order by NFS_DTE desc, NFS_COD desc"));
    st.execute();
    if (!st.next())
        return std::nullopt;
    return Nota{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString()};
}

QString EditaModeloDanfeRules::ArquivoModelo() const
{
    static const char *const modelos[] = {"Retrato.rtm", "Paisagem.rtm", "RetratoSimplificado.rtm",
                                          "RetratoSimplificadoEtiqueta.rtm", "RetratoSimplificado80mm.rtm"};
    const int layout = Propriedades(m_propriedade).inteiro(QStringLiteral("PRS_ADAN"));
    // A layout outside the five is the portrait one, the column's default.
    const char *nome = layout >= 1 && layout <= 5 ? modelos[layout - 1] : modelos[0];
    return m_pastaDados + QStringLiteral("Templates/vm60/Danfe/") + QLatin1String(nome);
}

bool EditaModeloDanfeRules::Executa()
{
    const std::optional<Nota> nota = UltimaNota();
    if (!nota)
        return false;
    if (!m_componente)
        PDV_SERVICO_AUSENTE("NF-e");
    FiscalNoteConfig config(m_sistema, m_db, m_propriedade, *m_componente, *m_componente);
    const LoadConfigResult r = config.LoadConfig(nota->documento, nota->cnpj, nota->uf, QString());
    if (!r.ok())
        throw PdvError(r.message());
    return m_componente->EditarModeloDanfe(QStringLiteral("1"), nota->xml, ArquivoModelo());
}

void RegistraEditaModeloDanfe(TFrmDM &dm)
{
    // An action, not a screen: the designer is modal and nothing stays open.
    TFormulario::RegistrarFabrica(
        QStringLiteral("EditarModeloDanfe"), &QWidget::staticMetaObject, [&dm](QWidget *, TParametro *) -> QWidget * {
            try {
                EditaModeloDanfeRules(dm.Sistema(), dm.Conexao(), dm.QryPropriedade(),
                                      dynamic_cast<nfe::TzovNFe *>(dm.zovNFe()), dm.Sistema().GetPathData())
                    .Executa();
            } catch (...) {
                Messages::caughtError();
            }
            return nullptr;
        });
}
