#include <shell/editamodelodanfce.h>

#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/fbdatabase.h>
#include <core/check.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <kit/nfce/zovnfce.h>
#include <platform/pdverror.h>

#include <QtWidgets/QWidget>

EditaModeloDanfceRules::EditaModeloDanfceRules(const TSistema &sistema, FbDatabase &conexao,
                                               const TClientDataSet &propriedade, nfce::TzovNFCe *componente)
    : m_sistema(sistema), m_db(conexao), m_propriedade(propriedade), m_componente(componente)
{
}

std::optional<EditaModeloDanfceRules::Nota> EditaModeloDanfceRules::UltimaNota() const
{
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select first 1 NFE_XML, DOF_COD, DOF_INF, MUN_EST, NFS_PTC from NOTAFISCALNFE "
                                  "join NOTAFISCAL on NFS_COD = NFE_NFS join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                                  "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                                  "where NFE_XML is not null and Coalesce(NFS_MOD, DOF_MOD) = '65' "
                                  "and DOF_DTV > current_timestamp and DOF_CER is not null "
                                  "order by NFS_DTE desc, NFS_COD desc"));
    st.execute();
    if (!st.next())
        return std::nullopt;
    return Nota{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(), st.value(4).toString()};
}

Result<> EditaModeloDanfceRules::Executa()
{
    const std::optional<Nota> nota = UltimaNota();
    if (!nota)
        return Failure(QStringLiteral("O modelo do DANFCE abre com uma NFC-e emitida: emita a primeira NFC-e por um "
                                      "documento fiscal com certificado válido e tente novamente."));
    if (!m_componente)
        PDV_SERVICO_AUSENTE("NFC-e");
    FiscalNoteConfig config(m_sistema, m_db, m_propriedade, *m_componente, *m_componente);
    const LoadConfigResult r = config.LoadConfig(nota->documento, nota->cnpj, nota->uf, nota->protocolo);
    if (!r.ok())
        throw PdvError(r.message());
    m_componente->EditarModeloDanfce(QStringLiteral("1"), nota->xml, m_componente->DanfceSettings().ModeloDanfce());
    return {};
}

void RegistraEditaModeloDanfce(TFrmDM &dm)
{
    // An action, not a screen: the designer is modal and nothing stays open.
    TFormulario::RegistrarFabrica(QStringLiteral("EditarModeloDanfce"), &QWidget::staticMetaObject, [&dm](QWidget *, TParametro *) -> QWidget * {
        try {
            const Result<> r = EditaModeloDanfceRules(dm.Sistema(), dm.Conexao(), dm.QryPropriedade(),
                                                      dynamic_cast<nfce::TzovNFCe *>(dm.zovNFCe()))
                                   .Executa();
            if (!r)
                Messages::information(r.message());
        } catch (...) {
            Messages::caughtError();
        }
        return nullptr;
    });
}
