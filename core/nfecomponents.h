// What the data module sets on the NF-e (model 55) and NFC-e (model 65) components of
// the fiscal-note kit, and recording stand-ins that keep every value set until the kit
// provides the real components.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <platform/pdverror.h>

// An error the component raises (an unknown schema package, a chip card that is not there);
// the text is the component's own.
class NfeComponentError : public PdvError {
public:
    using PdvError::PdvError;
};

enum class AmbienteNfe { Producao, Homologacao };
enum class TipoCertificado { Arquivo, CartaoInteligente };
enum class ModoOperacaoNfe { Normal, Epec };

// What the data module gives the two components and their datasets when it creates them; the
// same for every note, LoadConfig never changes them.
struct NfeDanfeDesignSettings {
    QString fraseContingencia = QStringLiteral("Danfe em contingência - Impresso em decorrência de problemas técnicos");
    QString fraseHomologacao = QStringLiteral("SEM VALOR FISCAL");
    bool imprimeVolume = false;
    bool unidadeTributavel = false;
    bool observacaoContribuinte = false;
    bool frenteVerso = false;
    bool quebraLinhaInfCpl = false;
    bool totalSimplificado = false;
    bool mensagemIcmsDesonerado = false;
    bool mensagemIcmsMonofasico = false;
    bool acrescimoDesconto = false;
    bool localRetiradaEntrega = true;
    bool mensagemPartilhaIcms = true;
    bool mensagemFcp = true;
};
struct NfeDesignSettings {   // "zovNFe"
    NfeDanfeDesignSettings danfe;
    QString caracteresSemAcento = QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª");
    bool ignoraCertificadoInvalido = true;
    bool conexaoSegura = true;
    bool atualizaServidores = true;
    bool modoDiagnostico = true;
    int timeOut = 0;   // the component's own
    int tamanhoMaximoLote = 500;
    ModoOperacaoNfe modoOperacao = ModoOperacaoNfe::Normal;
    bool enviaXmlPorEmail = true;
    QString diretorioTemporario = QStringLiteral("C:\\ProgramData\\");
};
// Roll-printer settings, used only where ESC/POS printing is switched on.
struct EscPosSettings {
    int modelo = 1;
    int colunas = 48;
    int espacoEntreLinhas = 10;
    int linhasEntreCupons = 3;
    bool cortaPapel = true;
    int paginaCodigo = 2;
    int copias = 1;
    bool resumido = false;
};
struct NfceDanfceDesignSettings {
    QString fraseContingencia = QStringLiteral("Danfce em contingência - Impresso em decorrência de problemas técnicos");
    QString fraseHomologacao = QStringLiteral("SEM VALOR FISCAL");
    bool formatoNormal = true;
    bool exibirDetalhamento = false;
    bool acrescimoDesconto = false;
    bool frete = false;
    bool freteItem = false;
    bool issqnItem = false;
    bool imprimeAutorizados = false;
    bool mensagemIcmsMonofasico = false;
};
struct NfceDesignSettings {  // "zovNFCe"
    NfceDanfceDesignSettings danfce;
    QString secaoIni = QStringLiteral("NFCE");
    bool ignoraCertificadoInvalido = true;
    bool atualizaServidores = true;
    bool modoDiagnostico = true;
    bool conexaoSegura = false;
    bool impressaoEscPos = false;
    EscPosSettings escPos;
};
struct NfeDataSetsDesignSettings {   // "zovNFeDataSets", "zovNFCeDataSets"
    bool validaRegrasNegocio = false;
    bool validaRegrasKit = false;
};

class NfeEmailSettings {
public:
    virtual ~NfeEmailSettings();
    virtual void SetTimeOut(int milissegundos) = 0;
    virtual void SetPorta(int porta) = 0;
    virtual void SetAutenticacao(bool autenticacao) = 0;
};

// DANFE (NF-e) or DANFCE (NFC-e) printing settings. The template setters that one of the
// two does not have are simply never called for it.
class NfeDanfeSettings {
public:
    virtual ~NfeDanfeSettings();
    virtual void SetModeloRetrato(const QString &arquivo) = 0;
    virtual void SetModeloPaisagem(const QString &arquivo) = 0;
    virtual void SetModeloDanfeSimplificado(const QString &arquivo) = 0;
    virtual void SetModeloRetratoCancelamento(const QString &arquivo) = 0;
    virtual void SetModeloRTMCCe(const QString &arquivo) = 0;
    virtual void SetModeloDanfce(const QString &arquivo) = 0;
    virtual void SetModeloDanfceMensagemEletronica(const QString &arquivo) = 0;
    virtual void SetIdTokenNFCe(const QString &id) = 0;
    virtual void SetTokenNFCe(const QString &token) = 0;
    virtual void SetQtdeCopias(int copias) = 0;
    virtual void SetLineDelimiter(const QString &delimitador) = 0;
    virtual void SetInfCplMaxRow(int linhas) = 0;
    virtual void SetInfCplMaxCol(int colunas) = 0;
    virtual void SetImprimirDuplicata(bool imprimir) = 0;
    virtual void SetExibirDetalhamento(bool exibir) = 0;
    // The issuer's logo file; empty when the issuer has none.
    virtual void SetLogomarca(const QString &arquivo) = 0;
};

// One fiscal-note component with its datasets (TzovNFe + TzovNFeDataSets, or the NFC-e pair).
class NfeComponent {
public:
    virtual ~NfeComponent();
    virtual void SetModoOperacao(ModoOperacaoNfe modo) = 0;
    virtual void SetVersaoManual(const QString &versao) = 0;
    // Schema package of the datasets ("pl_009", "pl_009o"); an unknown one throws NfeComponentError.
    virtual void SetVersaoEsquema(const QString &pacote, const QString &pastaErro) = 0;
    virtual void SetXMLDicionario(const QString &arquivo) = 0;
    virtual void SetDiretorioEsquemas(const QString &pasta) = 0;
    virtual void SetDiretorioTemplates(const QString &pasta) = 0;
    virtual void SetArquivoServidoresHom(const QString &arquivo) = 0;
    virtual void SetArquivoServidoresProd(const QString &arquivo) = 0;
    virtual void SetDiretorioDownloads(const QString &pasta) = 0;
    virtual void SetDiretorioXmlDestinatario(const QString &pasta) = 0;
    virtual void SetDiretorioLog(const QString &pasta) = 0;
    virtual void SetDiretorioLogErro(const QString &pasta) = 0;
    virtual void SetAmbiente(AmbienteNfe ambiente) = 0;
    virtual void SetUF(const QString &uf) = 0;
    virtual void SetCNPJ(const QString &cnpj) = 0;
    virtual QStringList ListarCertificados() = 0;
    virtual TipoCertificado GetTipoCertificado() const = 0;
    // Switching to the chip card throws NfeComponentError when no reader or card answers.
    virtual void SetTipoCertificado(TipoCertificado tipo) = 0;
    virtual void SetNomeCertificado(const QString &nome) = 0;
    virtual QString NomeCertificado() = 0;
    // Takes the certificate out of the store; false when it was not there.
    virtual bool RemoverCertificado(const QString &nome) = 0;
    // Expiry of the configured certificate; null when none is configured.
    virtual QDateTime GetVencimentoCertificado() = 0;
    virtual NfeEmailSettings &GetEmailSettings() = 0;
    virtual NfeDanfeSettings &GetDanfeSettings() = 0;
};

// Keeps every value set, by setter name without "Set" ("Ambiente", "Danfe.QtdeCopias",
// "Email.Porta"). Enumerations are kept as their int value. Known schema packages and the
// availability of a chip card are configurable for tests and for running without the kit.
class RecordingNfeComponent : public NfeComponent, private NfeEmailSettings, private NfeDanfeSettings {
public:
    RecordingNfeComponent();

    QVariantMap valores;
    QStringList certificados;
    QStringList pacotesConhecidos{QStringLiteral("pl_009"), QStringLiteral("pl_009o")};
    bool a3Disponivel = false;
    QDateTime vencimento;
    QVariant valor(const QString &nome) const { return valores.value(nome); }

    void SetModoOperacao(ModoOperacaoNfe modo) override { valores[QStringLiteral("ModoOperacao")] = int(modo); }
    void SetVersaoManual(const QString &v) override { valores[QStringLiteral("VersaoManual")] = v; }
    void SetVersaoEsquema(const QString &pacote, const QString &pastaErro) override;
    void SetXMLDicionario(const QString &v) override { valores[QStringLiteral("XMLDicionario")] = v; }
    void SetDiretorioEsquemas(const QString &v) override { valores[QStringLiteral("DiretorioEsquemas")] = v; }
    void SetDiretorioTemplates(const QString &v) override { valores[QStringLiteral("DiretorioTemplates")] = v; }
    void SetArquivoServidoresHom(const QString &v) override { valores[QStringLiteral("ArquivoServidoresHom")] = v; }
    void SetArquivoServidoresProd(const QString &v) override { valores[QStringLiteral("ArquivoServidoresProd")] = v; }
    void SetDiretorioDownloads(const QString &v) override { valores[QStringLiteral("DiretorioDownloads")] = v; }
    void SetDiretorioXmlDestinatario(const QString &v) override { valores[QStringLiteral("DiretorioXmlDestinatario")] = v; }
    void SetDiretorioLog(const QString &v) override { valores[QStringLiteral("DiretorioLog")] = v; }
    void SetDiretorioLogErro(const QString &v) override { valores[QStringLiteral("DiretorioLogErro")] = v; }
    void SetAmbiente(AmbienteNfe a) override { valores[QStringLiteral("Ambiente")] = int(a); }
    void SetUF(const QString &v) override { valores[QStringLiteral("UF")] = v; }
    void SetCNPJ(const QString &v) override { valores[QStringLiteral("CNPJ")] = v; }
    QStringList ListarCertificados() override;
    TipoCertificado GetTipoCertificado() const override { return m_tipo; }
    void SetTipoCertificado(TipoCertificado tipo) override;
    void SetNomeCertificado(const QString &v) override { valores[QStringLiteral("NomeCertificado")] = v; }
    QString NomeCertificado() override { return valores.value(QStringLiteral("NomeCertificado")).toString(); }
    bool RemoverCertificado(const QString &nome) override { return certificados.removeAll(nome) > 0; }
    QDateTime GetVencimentoCertificado() override { return vencimento; }
    NfeEmailSettings &GetEmailSettings() override { return *this; }
    NfeDanfeSettings &GetDanfeSettings() override { return *this; }

private:
    void SetTimeOut(int v) override { valores[QStringLiteral("Email.TimeOut")] = v; }
    void SetPorta(int v) override { valores[QStringLiteral("Email.Porta")] = v; }
    void SetAutenticacao(bool v) override { valores[QStringLiteral("Email.Autenticacao")] = v; }
    void SetModeloRetrato(const QString &v) override { valores[QStringLiteral("Danfe.ModeloRetrato")] = v; }
    void SetModeloPaisagem(const QString &v) override { valores[QStringLiteral("Danfe.ModeloPaisagem")] = v; }
    void SetModeloDanfeSimplificado(const QString &v) override { valores[QStringLiteral("Danfe.ModeloDanfeSimplificado")] = v; }
    void SetModeloRetratoCancelamento(const QString &v) override { valores[QStringLiteral("Danfe.ModeloRetratoCancelamento")] = v; }
    void SetModeloRTMCCe(const QString &v) override { valores[QStringLiteral("Danfe.ModeloRTMCCe")] = v; }
    void SetModeloDanfce(const QString &v) override { valores[QStringLiteral("Danfe.ModeloDanfce")] = v; }
    void SetModeloDanfceMensagemEletronica(const QString &v) override { valores[QStringLiteral("Danfe.ModeloDanfceMensagemEletronica")] = v; }
    void SetIdTokenNFCe(const QString &v) override { valores[QStringLiteral("Danfe.IdTokenNFCe")] = v; }
    void SetTokenNFCe(const QString &v) override { valores[QStringLiteral("Danfe.TokenNFCe")] = v; }
    void SetQtdeCopias(int v) override { valores[QStringLiteral("Danfe.QtdeCopias")] = v; }
    void SetLineDelimiter(const QString &v) override { valores[QStringLiteral("Danfe.LineDelimiter")] = v; }
    void SetInfCplMaxRow(int v) override { valores[QStringLiteral("Danfe.InfCplMaxRow")] = v; }
    void SetInfCplMaxCol(int v) override { valores[QStringLiteral("Danfe.InfCplMaxCol")] = v; }
    void SetImprimirDuplicata(bool v) override { valores[QStringLiteral("Danfe.ImprimirDuplicata")] = v; }
    void SetExibirDetalhamento(bool v) override { valores[QStringLiteral("Danfe.ExibirDetalhamento")] = v; }
    void SetLogomarca(const QString &v) override { valores[QStringLiteral("Danfe.Logomarca")] = v; }

    TipoCertificado m_tipo = TipoCertificado::Arquivo;
};
