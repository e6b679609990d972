// The nine operations of the Bloco X reception service: each posts its request as SOAP 1.2 over
// HTTPS (the peer verified) and reads the reply into its reply object.
#pragma once

#include <fiscal/blocox/fisretenvblocox.h>

#include <QtCore/QString>

#include <memory>

class TPdvBlocoX;

// The base of the services. Executar: Clear, address, action and body, the post, then the reply;
// true only when the reply holds the operation's result and its document reads. Transport and
// certificate failures raise.
class TWebServiceBlocoX {
public:
    TWebServiceBlocoX(TPdvBlocoX &owner, const QString &operacao, const QString &corpo);
    virtual ~TWebServiceBlocoX();

    bool UsarCData = false;
    // The request: a signed document, or for the transmission the Z-reduction or stock document.
    QString XML() const { return m_xml; }
    virtual void SetXML(const QString &xml) { m_xml = xml; }

    bool Executar();
    virtual void Clear();

    QString Operacao() const { return m_operacao; }
    // What the last execution posted and got.
    QString URL() const { return m_url; }
    QString SoapAction() const { return m_action; }
    QString Envelope() const { return m_envelope; }
    QString RetornoWS() const { return m_retornoWS; }
    // The reply document (the result element's content, its entities decoded).
    QString RetWS() const { return m_retWS; }

protected:
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual QString DefinirDadosMsg();
    virtual bool TratarResposta();
    // The reply object of the service.
    virtual TRetBlocoX &Retorno() = 0;
    // Copies what the service shows of its reply.
    virtual void CopiaRetorno() = 0;

    TPdvBlocoX &m_owner;

private:
    QString m_operacao;
    QString m_corpo;
    QString m_xml;
    QString m_url;
    QString m_namespace;
    QString m_action;
    QString m_envelope;
    QString m_retornoWS;
    QString m_retWS;
};

class TTransmitirArquivoBlocoX : public TWebServiceBlocoX {
public:
    explicit TTransmitirArquivoBlocoX(TPdvBlocoX &owner);
    TRetTransmitirBlocoX BlocoXRetorno;
    QString Recibo;
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;
    QString Mensagem;

    // A new document drops the archive made of the last one.
    void SetXML(const QString &xml) override;
    // Base64 of a zip whose one entry, "TransmitirArquivo.xml", holds the document; made once per
    // document. A caller may set its own.
    QString XMLCompactado();
    void SetXMLCompactado(const QString &base64) { m_compactado = base64; }
    void LoadFromFile(const QString &APathArquivo);
    void Clear() override;

protected:
    QString DefinirDadosMsg() override;
    TRetBlocoX &Retorno() override { return BlocoXRetorno; }
    void CopiaRetorno() override;

private:
    QString m_compactado;
};

// A service whose reply carries the operation's code and text; `limpa` and `copia` add what a
// service shows besides them.
template<class R> class TServicoBlocoX : public TWebServiceBlocoX {
public:
    using TWebServiceBlocoX::TWebServiceBlocoX;
    R BlocoXRetorno;
    int SituacaoOperCod = 0;
    QString SituacaoOperStr;
    void Clear() override
    {
        TWebServiceBlocoX::Clear();
        BlocoXRetorno = R();
        SituacaoOperCod = 0;
        SituacaoOperStr.clear();
        limpa();
    }

protected:
    TRetBlocoX &Retorno() override { return BlocoXRetorno; }
    void CopiaRetorno() override
    {
        SituacaoOperCod = BlocoXRetorno.SituacaoOperCod;
        SituacaoOperStr = BlocoXRetorno.SituacaoOperStr;
        copia();
    }
    virtual void limpa() {}
    virtual void copia() {}
};

// The services whose reply is the maintenance answer (query, cancellation, reprocessing).
class TManutencaoBlocoX : public TServicoBlocoX<TRetConsultaArquivoBlocoX> {
public:
    TManutencaoBlocoX(TPdvBlocoX &owner, const QString &operacao)
        : TServicoBlocoX(owner, operacao, QStringLiteral("pXml"))
    {
    }
    QString Recibo;
    int SituacaoProcCod = 0;
    QString SituacaoProcStr;

protected:
    void limpa() override
    {
        Recibo.clear();
        SituacaoProcCod = 0;
        SituacaoProcStr.clear();
    }
    void copia() override
    {
        Recibo = BlocoXRetorno.Recibo;
        SituacaoProcCod = BlocoXRetorno.SituacaoProcCod;
        SituacaoProcStr = BlocoXRetorno.SituacaoProcStr;
    }
};

class TConsultarProcessamentoArquivoBlocoX : public TManutencaoBlocoX {
public:
    explicit TConsultarProcessamentoArquivoBlocoX(TPdvBlocoX &o)
        : TManutencaoBlocoX(o, QStringLiteral("ConsultarProcessamentoArquivo"))
    {
    }
    QString Mensagem;
};
class TCancelarArquivoBlocoX : public TManutencaoBlocoX {
public:
    explicit TCancelarArquivoBlocoX(TPdvBlocoX &o) : TManutencaoBlocoX(o, QStringLiteral("CancelarArquivo")) {}
};
class TReprocessarArquivoBlocoX : public TManutencaoBlocoX {
public:
    explicit TReprocessarArquivoBlocoX(TPdvBlocoX &o) : TManutencaoBlocoX(o, QStringLiteral("ReprocessarArquivo")) {}
};

class TConsultarHistoricoArquivoBlocoX : public TServicoBlocoX<TRetConsHistBlocoX> {
public:
    explicit TConsultarHistoricoArquivoBlocoX(TPdvBlocoX &o)
        : TServicoBlocoX(o, QStringLiteral("ConsultarHistoricoArquivo"), QStringLiteral("pXml"))
    {
    }
};

class TListarArquivosBlocoX : public TServicoBlocoX<TRetListarBlocoX> {
public:
    explicit TListarArquivosBlocoX(TPdvBlocoX &o)
        : TServicoBlocoX(o, QStringLiteral("ListarArquivos"), QStringLiteral("pXml"))
    {
    }
    QString IE;

protected:
    void limpa() override { IE.clear(); }
    void copia() override { IE = BlocoXRetorno.IE; }
};

class TDownloadArquivoBlocoX : public TServicoBlocoX<TRetDownloadBlocoX> {
public:
    explicit TDownloadArquivoBlocoX(TPdvBlocoX &o)
        : TServicoBlocoX(o, QStringLiteral("DownloadArquivo"), QStringLiteral("pXml"))
    {
    }
    QString Arquivo;
    // Writes the archive's first entry to FileName; empty on success, else the reason.
    QString ExtrairArquivo(const QString &FileName) const;

protected:
    void limpa() override { Arquivo.clear(); }
    void copia() override { Arquivo = BlocoXRetorno.Arquivo; }
};

class TConsultarPendenciasContribuinteBlocoX : public TServicoBlocoX<TRetConsPendContribuinteBlocoX> {
public:
    explicit TConsultarPendenciasContribuinteBlocoX(TPdvBlocoX &o)
        : TServicoBlocoX(o, QStringLiteral("ConsultarPendenciasContribuinte"), QStringLiteral("pXml"))
    {
    }
    QString IE;

protected:
    void limpa() override { IE.clear(); }
    void copia() override { IE = BlocoXRetorno.IE; }
};

class TConsultarPendenciasDesenvolvedorPafEcfBlocoX : public TServicoBlocoX<TRetConsPendDesenvolvedorPafEcfBlocoX> {
public:
    explicit TConsultarPendenciasDesenvolvedorPafEcfBlocoX(TPdvBlocoX &o)
        : TServicoBlocoX(o, QStringLiteral("ConsultarPendenciasDesenvolvedorPafEcf"), QStringLiteral("pXml"))
    {
    }
    // The name of the request's log.
    QString ArquivoLog;

protected:
    void limpa() override { ArquivoLog = QStringLiteral("blx-cdv"); }
};

class TPdvBlocoX_WebServices {
public:
    explicit TPdvBlocoX_WebServices(TPdvBlocoX &owner);
    TTransmitirArquivoBlocoX TransmitirArquivoBlocoX;
    TConsultarProcessamentoArquivoBlocoX ConsultarProcessamentoArquivoBlocoX;
    TConsultarHistoricoArquivoBlocoX ConsultarHistoricoArquivoBlocoX;
    TListarArquivosBlocoX ListarArquivosBlocoX;
    TDownloadArquivoBlocoX DownloadArquivoBlocoX;
    TCancelarArquivoBlocoX CancelarArquivoBlocoX;
    TReprocessarArquivoBlocoX ReprocessarArquivoBlocoX;
    TConsultarPendenciasContribuinteBlocoX ConsultarPendenciasContribuinteBlocoX;
    TConsultarPendenciasDesenvolvedorPafEcfBlocoX ConsultarPendenciasDesenvolvedorPafEcfBlocoX;
};
