#include "documentofiscal.h"

#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <cloud/webservice.h>

TDocumentoFiscal::TDocumentoFiscal(FbTransaction &transacao, dodedadorezevSoap *webService)
    : m_transacao(transacao), m_webService(webService)
{
}

bool TDocumentoFiscal::AtualizaNumeroAtual()
{
    const bool kelo = Sistema == tipoSistema::tsKelo;
    // The back office addresses a series by company, branch and code, with the branch's CNPJ.
    const QString chave = kelo ? QStringLiteral(" where DOF_EMP = :EMP and DOF_FIL = :FIL and DOF_COD = :COD")
                               : QStringLiteral(" where DOF_COD = :COD");
    const auto liga = [&](FbStatement &st) {
        st.setParam(QStringLiteral("COD"), CodigoDocumento);
        if (kelo) {
            st.setParam(QStringLiteral("EMP"), Empresa);
            st.setParam(QStringLiteral("FIL"), Filial);
        }
    };
    AzureDocumentoFiscal pedido;
    QString azu;
    {
        FbStatement st(m_transacao,
                       kelo ? QStringLiteral("select FIL_INF as DOF_INF, DOF_SER, DOF_SUB, DOF_NRA, DOF_AZU from "
                                             "DOCUMENTOFISCAL join FILIAL on FIL_EMP = DOF_EMP and FIL_COD = DOF_FIL")
                                  + chave
                            : QStringLiteral("select DOF_INF, DOF_SER, DOF_SUB, DOF_NRA, DOF_AZU from DOCUMENTOFISCAL")
                                  + chave);
        liga(st);
        st.execute();
        if (st.next()) {
            pedido.inscricao = st.value(0).toString().trimmed();
            pedido.serie = st.value(1).toString().trimmed();
            pedido.subserie = st.value(2).toString().trimmed();
            pedido.numeroatual = st.value(3).toInt();
            azu = st.value(4).toString().trimmed();
        }
    }
    if (azu == QLatin1String("N"))
        return true;
    try {
        if (!m_webService)
            PDV_SERVICO_AUSENTE("serviço em nuvem (numeração do documento fiscal)");
        pedido.token = installationCredential(InstallationCredential::CloudToken);
        pedido.contrato = contratoInstalacao();
        const AzureDocumentoFiscal resposta = m_webService->GetAzureDocumentoFiscal(pedido);
        if (!resposta.erro.isEmpty()) {
            Messages::information(QStringLiteral("Falha ao obter o número atual do documento fiscal no Azure!\r")
                                  + resposta.erro);
            return false;
        }
        FbStatement up(m_transacao, QStringLiteral("update DOCUMENTOFISCAL set DOF_NRA = :NRA") + chave);
        up.setParam(QStringLiteral("NRA"), resposta.numeroatual - 1);
        liga(up);
        up.execute();
        return true;
    } catch (const std::exception &e) {
        Messages::information(QStringLiteral("Falha ao obter o número atual do documento fiscal!\r") + errorText(e));
        return false;
    }
}
