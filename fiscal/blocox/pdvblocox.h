// The Bloco X component ("PdvBlocoX1"): the documents the state's reception service takes (the
// Z reduction of a fiscal day and the monthly stock), the small signed requests of its queries,
// the settings, and the web services that carry them.
#pragma once

#include <core/dmcomponents.h>
#include <platform/certificados/certificatestore.h>
#include <platform/pdverror.h>
#include <sat/gerador.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class TPdvBlocoX;
class TPdvBlocoX_WebServices;

class EPdvBlocoXException : public PdvError {
public:
    using PdvError::PdvError;
};

enum class TVersaoER { erv0204, erv0205, erv0206 };
enum class TpcTipoCodigo { tpcGTIN, tpcEAN, tpcProprio };
enum class TPdvBlocoX_Ippt { ipptProprio, ipptTerceiros };
enum class TPdvBlocoX_SitTributaria { stIsento, stNaoTributado, stSubstTributaria, stTributado, stISSQN };
enum class TPdvBlocoX_ConvenioECF { cecfICMS8501, cecfICMS0909 };
enum class TBlocoXAmbiente { taProducao, taHomologacao };

QString TipoCodigoToStr(TpcTipoCodigo t);
QString IpptToStr(TPdvBlocoX_Ippt i);
QString SitTributariaToStr(TPdvBlocoX_SitTributaria s);

// The settings: layout version, the certificate (found in the certificate store by its serial
// number; the password only opens it) and the reception service's addresses. The addresses must be
// https: the peer's certificate is verified (against caFile when set), never skipped.
struct TConfiguracoesBlocoX {
    TVersaoER VersaoER = TVersaoER::erv0204;
    struct {
        QString NumeroSerie;
        QByteArray Senha;
    } Certificados;
    struct {
        TBlocoXAmbiente Ambiente = TBlocoXAmbiente::taProducao;
        int TimeOut = 5000;
        // Up to the host and port, e.g. "https://host:443"; the service path is appended.
        QString UrlProducao;
        QString UrlHomologacao;
        QString CaFile;
    } WebServices;
};

struct TPdvBlocoX_Estabelecimento {
    QString Cnpj;
    QString Ie;
    QString NomeEmpresarial;
};

struct TPdvBlocoX_PafECF {
    QString Versao;
    QString NumeroCredenciamento;
    QString NomeComercial;
    QString NomeEmpresarialDesenvolvedor;
    QString CnpjDesenvolvedor;
};

struct TPdvBlocoX_ECF {
    QString Versao;
    QString NumeroCredenciamento;
    QString NumeroFabricacao;
    QString Modelo;
    QString Marca;
    QString Caixa;
    QString Tipo;
};

struct TPdvBlocoX_Codigo {
    TpcTipoCodigo Tipo = TpcTipoCodigo::tpcProprio;
    QString CodigoGTIN;
    QString CodigoCEST;
    QString CodigoNCMSH;
    QString CodigoProprio;
};

struct TPdvBlocoX_Produto {
    TPdvBlocoX_Codigo Codigo;
    QString Descricao;
    double ValorUnitario = 0;
    TPdvBlocoX_Ippt Ippt = TPdvBlocoX_Ippt::ipptTerceiros;
    double Aliquota = 0;
    QString Unidade;
    double Quantidade = 0;
    double ValorDesconto = 0;
    double ValorAcrescimo = 0;
    double ValorCancelamento = 0;
    double ValorTotalLiquido = 0;
    bool IndicadorArredondamento = false;
    TPdvBlocoX_SitTributaria SituacaoTributaria = TPdvBlocoX_SitTributaria::stTributado;
    QString SituacaoEstoque;
    double ValorTotalAquisicaoMercadoria = 0;
    double QuantidadeTotalAquisicaoMercadoria = 0;
    double ValorTotalICMSDebitoFornecedor = 0;
    double ValorBaseCalculoICMSST = 0;
    double ValorTotalICMSST = 0;
};
using TPdvBlocoX_Servico = TPdvBlocoX_Produto;

// An owned list with Add (a new item at the end), Insert and indexed access.
template<class T> class TPdvBlocoX_Lista {
public:
    T &Add()
    {
        m_itens.append(T());
        return m_itens.last();
    }
    T &Insert(int indice)
    {
        m_itens.insert(indice, T());
        return m_itens[indice];
    }
    T &Items(int i) { return m_itens[i]; }
    const T &Items(int i) const { return m_itens.at(i); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    QList<T> m_itens;
};

struct TPdvBlocoX_Totalizador {
    QString Identificacao;
    double Valor = 0;
    TPdvBlocoX_Lista<TPdvBlocoX_Produto> Produtos;
    TPdvBlocoX_Lista<TPdvBlocoX_Servico> Servicos;
};

// The base of every document: its writer, the last unsigned and signed texts.
class TPdvBlocoX_BaseFile {
public:
    explicit TPdvBlocoX_BaseFile(TPdvBlocoX *owner) : FPdvBlocoX(owner) {}
    virtual ~TPdvBlocoX_BaseFile() = default;

    QString XMLOriginal;
    QString XMLAssinado;
    bool RemoverEncodingXMLAssinado = false;

    virtual bool GerarXML(bool Assinar);
    // GerarXML, then the signed text (the unsigned one when there is none) in the 8-bit code page
    // followed by CR LF; the file is created or replaced, its folder must exist.
    virtual void SaveToFile(const QString &AXmlFileName, bool AAssinar);

protected:
    // Starts the frame: the declaration, the root with its version, "Mensagem".
    void abre(const QString &raiz);
    // Closes "Mensagem" and the root, keeps XMLOriginal and signs when asked.
    void fecha(const QString &raiz, bool assinar);
    void texto(const QString &tag, const QString &valor);
    void decimal(const QString &tag, double valor, int casas);
    void escreveIdentidade();

    TPdvBlocoX *FPdvBlocoX;
    TGerador FGerador;
};

class TPdvBlocoX_ReducaoZ : public TPdvBlocoX_BaseFile {
public:
    using TPdvBlocoX_BaseFile::TPdvBlocoX_BaseFile;
    QDate DataReferencia;
    QDateTime DataHoraEmissaoReducaoZ;
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    TPdvBlocoX_ConvenioECF ConvenioECF = TPdvBlocoX_ConvenioECF::cecfICMS8501;
    double VendaBrutaDiaria = 0;
    double GT = 0;
    TPdvBlocoX_Lista<TPdvBlocoX_Totalizador> TotalizadoresParciais;

    bool GerarXML(bool Assinar) override;
    void SaveToFile(const QString &AXmlFileName, bool AAssinar) override;

private:
    void item(const TPdvBlocoX_Produto &p, bool servico);
};

class TPdvBlocoX_Estoque : public TPdvBlocoX_BaseFile {
public:
    using TPdvBlocoX_BaseFile::TPdvBlocoX_BaseFile;
    QDate DataReferencia;
    TPdvBlocoX_Lista<TPdvBlocoX_Produto> Produtos;

    bool GerarXML(bool Assinar) override;
    void SaveToFile(const QString &AXmlFileName, bool AAssinar) override;
};

// A request document of the reception service: its root and its elements in order.
class TPdvBlocoX_Requisicao : public TPdvBlocoX_BaseFile {
public:
    TPdvBlocoX_Requisicao(TPdvBlocoX *owner, const QString &raiz);
    bool GerarXML(bool Assinar) override;
    void SaveToFile(const QString &AXmlFileName, bool AAssinar) override;

protected:
    // Tag and value of each element, in the document's order.
    virtual QList<QPair<QString, QString>> Campos() const = 0;

private:
    QString m_raiz;
};

class TPdvBlocoX_ConsultarProcessamentoArquivo : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_ConsultarProcessamentoArquivo(TPdvBlocoX *o)
        : TPdvBlocoX_Requisicao(o, QStringLiteral("Manutencao"))
    {
    }
    QString Recibo;

protected:
    QList<QPair<QString, QString>> Campos() const override { return {{QStringLiteral("Recibo"), Recibo}}; }
};

class TPdvBlocoX_ReprocessarArquivo : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_ReprocessarArquivo(TPdvBlocoX *o) : TPdvBlocoX_Requisicao(o, QStringLiteral("Manutencao")) {}
    QString Recibo;
    QString Motivo;

protected:
    QList<QPair<QString, QString>> Campos() const override
    {
        return {{QStringLiteral("Recibo"), Recibo}, {QStringLiteral("Motivo"), Motivo}};
    }
};

class TPdvBlocoX_CancelarArquivo : public TPdvBlocoX_ReprocessarArquivo {
public:
    using TPdvBlocoX_ReprocessarArquivo::TPdvBlocoX_ReprocessarArquivo;
};

class TPdvBlocoX_ConsultarHistoricoArquivo : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_ConsultarHistoricoArquivo(TPdvBlocoX *o)
        : TPdvBlocoX_Requisicao(o, QStringLiteral("ConsultarHistoricoArquivo"))
    {
    }
    QString Recibo;

protected:
    QList<QPair<QString, QString>> Campos() const override { return {{QStringLiteral("Recibo"), Recibo}}; }
};

class TPdvBlocoX_ListarArquivos : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_ListarArquivos(TPdvBlocoX *o) : TPdvBlocoX_Requisicao(o, QStringLiteral("ListarArquivos")) {}
    QString InscricaoEstadual;

protected:
    QList<QPair<QString, QString>> Campos() const override { return {{QStringLiteral("IE"), InscricaoEstadual}}; }
};

class TPdvBlocoX_DownloadArquivo : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_DownloadArquivo(TPdvBlocoX *o) : TPdvBlocoX_Requisicao(o, QStringLiteral("DownloadArquivo")) {}
    QString Recibo;

protected:
    QList<QPair<QString, QString>> Campos() const override { return {{QStringLiteral("Recibo"), Recibo}}; }
};

class TPdvBlocoX_ConsultarPendenciasContribuinte : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_ConsultarPendenciasContribuinte(TPdvBlocoX *o)
        : TPdvBlocoX_Requisicao(o, QStringLiteral("ConsultarPendenciasContribuinte"))
    {
    }
    QString InscricaoEstadual;

protected:
    QList<QPair<QString, QString>> Campos() const override { return {{QStringLiteral("IE"), InscricaoEstadual}}; }
};

class TPdvBlocoX_ConsultarPendenciasDesenvolvedorPafEcf : public TPdvBlocoX_Requisicao {
public:
    explicit TPdvBlocoX_ConsultarPendenciasDesenvolvedorPafEcf(TPdvBlocoX *o)
        : TPdvBlocoX_Requisicao(o, QStringLiteral("ConsultarPendenciasDesenvolvedorPafEcf"))
    {
    }
    QString CNPJ;

protected:
    QList<QPair<QString, QString>> Campos() const override { return {{QStringLiteral("CNPJ"), CNPJ}}; }
};

// TPdvBlocoX: one per operation of the driver. Signs with the certificate of the store whose serial
// number the settings give; raises when there is none, its password is wrong or it cannot sign.
class TPdvBlocoX : public BlocoXComponent {
public:
    explicit TPdvBlocoX(const CertificateStore &store = CertificateStore());
    ~TPdvBlocoX() override;
    TPdvBlocoX(const TPdvBlocoX &) = delete;
    TPdvBlocoX &operator=(const TPdvBlocoX &) = delete;

    TConfiguracoesBlocoX Configuracoes;
    TPdvBlocoX_Estabelecimento Estabelecimento;
    TPdvBlocoX_PafECF PafECF;
    TPdvBlocoX_ECF ECF;

    TPdvBlocoX_Estoque Estoque;
    TPdvBlocoX_ReducaoZ ReducoesZ;
    TPdvBlocoX_ConsultarProcessamentoArquivo ConsultarProcessamentoArquivo;
    TPdvBlocoX_ReprocessarArquivo ReprocessarArquivo;
    TPdvBlocoX_ConsultarHistoricoArquivo ConsultarHistoricoArquivo;
    TPdvBlocoX_ListarArquivos ListarArquivos;
    TPdvBlocoX_DownloadArquivo DownloadArquivo;
    TPdvBlocoX_CancelarArquivo CancelarArquivo;
    TPdvBlocoX_ConsultarPendenciasContribuinte ConsultarPendenciasContribuinte;
    TPdvBlocoX_ConsultarPendenciasDesenvolvedorPafEcf ConsultarPendenciasDesenvolvedorPafEcf;

    TPdvBlocoX_WebServices &WebServices() { return *m_webServices; }

    // The signed document: the signature over the whole document (reference "", the root's
    // document element) placed after "Mensagem".
    QString Assinar(const QString &xml);
    // The store's certificate name with the configured serial number; raises when none has it.
    QString NomeCertificado() const;
    const CertificateStore &Certificados() const { return m_store; }

private:
    CertificateStore m_store;
    std::unique_ptr<TPdvBlocoX_WebServices> m_webServices;
};
