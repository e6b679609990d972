// The program's client of the maker's cloud SOAP service: one HTTP POST of a SOAP 1.1 envelope per
// operation, blocking, with the service's address and namespace from the installation's settings.
#pragma once

#include <cloud/webservice.h>

// Address (WEBSERVICE_URL, no default: an installation without it refuses each call), namespace
// of the operations (WEBSERVICE_NAMESPACE, "http://tempuri.org/") and time-out (WEBSERVICE_TIMEOUT_MS,
// 60000). The token and contract of a request are never logged nor put into an error text.
struct WebServiceNuvemConfig {
    QString url;
    QString namespaceServico = QStringLiteral("http://tempuri.org/");
    int timeoutMs = 60000;

    static WebServiceNuvemConfig daInstalacao();
};

class TWebServiceNuvem : public dodedadorezevSoap {
public:
    explicit TWebServiceNuvem(WebServiceNuvemConfig config);
    AzureAtualizacao GetAtualizacao(const AzureAtualizacao &atualizacao) override;
    QString GetDescricaoVersao(const QString &codSistema, const QString &Versao) override;
    QList<AzureVersaoSistema> GetVersaoSistema(const AzureVersaoSistema &versao) override;
    QString GetAzureVersaoIBPT(const QString &token) override;
    QString SetAzureBlocoX(const AzureBlocoX &blocoX) override;
    QString GetServidorFTP() override;
    QString GetServidorDados(const QString &Contrato) override;
    QString GetIP(const QString &contrato, qint16 codfilial) override;
    QString GetAzureUtilizaMaloteJson(const QString &token, const QString &contrato) override;
    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &parametro) override;
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &malote) override;
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &cartao) override;
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &cartao) override;

private:
    // The answer's body element; throws PdvError for a transport failure, an HTTP error or a fault.
    QByteArray chama(const QString &operacao, const QString &corpo);
    // A call whose result is one text (operation + "Result"; empty when the service sent none).
    QString texto(const QString &operacao, const QString &corpo);

    WebServiceNuvemConfig m_config;
};
