// The one data module of the run: the database connection, the shared queries, the settings row,
// the open cash register, the device and fiscal-note components and the service objects that every
// screen is given at construction.
#pragma once

#include <core/currency.h>
#include <core/dmcomponents.h>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <functional>
#include <memory>

class FbDatabase;
class FbTransaction;
class TClientDataSet;
class TDataSetProvider;
class TPdvECF;
class TSQLQuery;
class TSistema;
class TTextPageDocument;

// Classes of later libraries that the module only holds; each library creates its own.
class TVersaoPAF;
class TNFe;
class TCertificado;
class TEmail;
class TDanfe;
class TDanfce;
class TFormulario;
class TServerFTP;
class TLibProdutoPreco;
class TLibIBPT;
class TzovNFeDataSets;
struct NfeDesignSettings;
struct NfceDesignSettings;
struct NfeDataSetsDesignSettings;
class TzovNFCeDataSets;
class TArquivoAuxiliar;
class TInformacaoFilial;
class dodedadorezevSoap;
class Autorizacao;

// How the module makes what other libraries own. The program fills these before it creates the
// module (each library its own entries); an entry left empty leaves its holder empty, so the
// module can be created by any program or test, and what needs that holder refuses
// (ServicoAusente, core/check.h) where it needs it. Factories run in the module's creation order.
struct TFrmDMFactories {
    // The program's version with its points, "25.013.35".
    QString versaoPrograma;

    // Components, made before the creation steps (the fiscal printer defaults to the emulator).
    std::function<std::unique_ptr<TPdvECF>()> ecf;
    std::function<std::shared_ptr<EadComponent>()> pdvEAD;
    std::function<std::shared_ptr<TefComponent>(const TefSettings &)> tef;
    std::function<std::shared_ptr<TefApiComponent>()> tefApi;
    std::function<std::shared_ptr<PafWriterComponent>(const PafWriterSettings &)> pdvPAF;
    std::function<std::shared_ptr<BlocoXComponent>(const BlocoXSettings &)> pdvBlocoX;
    std::function<std::shared_ptr<NFeComponent>(const NfeDesignSettings &)> zovNFe;
    std::function<std::shared_ptr<TzovNFeDataSets>(const NfeDataSetsDesignSettings &)> zovNFeDataSets;
    std::function<std::shared_ptr<NFCeComponent>(const NfceDesignSettings &)> zovNFCe;
    std::function<std::shared_ptr<TzovNFCeDataSets>(const NfeDataSetsDesignSettings &)> zovNFCeDataSets;

    // Creation steps.
    std::function<void(const TSistema &)> criaNfeConfigIni;
    // Gets the version number without points.
    std::function<std::shared_ptr<TVersaoPAF>(const QString &versao)> versao;
    std::function<std::shared_ptr<TServerFTP>()> servidorFTP;
    std::function<std::shared_ptr<dodedadorezevSoap>()> webService;
    // The head office's database host from the maker's cloud service (GetIP of the installation's
    // contract, branch 1), asked through a handle of its own each time; throws when it cannot say.
    std::function<QString()> ipMatriz;
    std::function<std::shared_ptr<TNFe>()> nfe;
    std::function<std::shared_ptr<TCertificado>()> certificado;
    std::function<std::shared_ptr<TEmail>()> email;
    std::function<std::shared_ptr<TDanfe>()> danfe;
    std::function<std::shared_ptr<TDanfce>()> danfce;
    std::function<std::shared_ptr<TFormulario>()> formulario;

    // Run by TimerIBPT once after start; asks the cloud service for the key itself.
    std::function<std::shared_ptr<TLibIBPT>()> libIBPT;
    // Fills the settings row: (connection, QryPropriedade, with the branch's data).
    std::function<void(FbDatabase &, TClientDataSet &, bool)> carregaPropriedades;

    // The customer list's "Saldo cashback": the text the cashback platform gives for a customer
    // (razão social, document), the balance or the platform's error.
    std::function<QString(const QString &razao, const QString &inscricao)> saldoCashbackCliente;
};

// TFrmDM lives from the program's start (right after the single-instance check) to its end and is
// given by the composition to whoever needs it. Creating it never touches the database: the start screen connects it
// (Conectar), then loads the settings row and opens the cash register. Everything in it belongs to
// the user-interface thread. Scratch queries are shared: whoever uses one closes it, sets its text
// and opens it, and reads what it needs before calling anything that may reuse it.
class TFrmDM : public QObject {
    Q_OBJECT
public:
    static TFrmDMFactories &Factories();

    // Creates the components and runs the creation steps; throws when a step fails
    // ("EAD não configurado no ECF. Favor verificar!" when the printer has no signer linked).
    // The system is the program's, given by whoever makes the module; it outlives the module.
    explicit TFrmDM(TSistema &sistema, QObject *parent = nullptr);
    ~TFrmDM() override;

    // --- database ---
    FbDatabase &Conexao() const { return *m_conexao; }
    QString ConnectionName() const { return QStringLiteral("Zelto"); }
    QString DriverName() const { return QStringLiteral("Firebird"); }
    bool LoginPrompt() const { return false; }
    // "Name=Value" lines; Conectar adds Database and User_Name. The password is never kept here.
    const QStringList &Params() const { return m_params; }
    QString Param(const QString &name) const;
    // Attaches as SYSDBA with TSistema's password, once more with the server's default
    // administrator password when that fails; throws the engine's FbError of the last try.
    void Conectar(const QString &database);
    void Desconectar();
    bool Conectado() const;
    // The program's one write transaction on Conexao (inactive until a screen starts it, e.g. by a
    // TransactionGuard on it). The module's queries read inside it while it is active.
    FbTransaction &writeTransaction() const { return *m_writeTransaction; }

    TSQLQuery &QryPesGeral() const { return *m_qryPesGeral; }
    TSQLQuery &QryMaxCodigo() const { return *m_qryMaxCodigo; }
    TSQLQuery &SqlGrava() const { return *m_sqlGrava; }
    TSQLQuery &QryAcesso() const { return *m_qryAcesso; }
    TSQLQuery &QryPesNotaFiscal() const { return *m_qryPesNotaFiscal; }
    TSQLQuery &QryPesFotoVenda() const { return *m_qryPesFotoVenda; }
    TSQLQuery &QryPesMovimento() const { return *m_qryPesMovimento; }

    // The settings row: one record, one field per setting (PRS_...) and the branch fields.
    TClientDataSet &QryPropriedade() const { return *m_qryPropriedade; }
    // Reloads it through the installed loader; throws when there is none.
    void CarregaPropriedades(bool filial = true);

    // The open cash register (the row without closing time), refreshed by whoever needs it.
    static QString SQLCaixa();
    TDataSetProvider &DSPCaixa() const { return *m_dspCaixa; }
    TClientDataSet &CDSCaixa() const { return *m_cdsCaixa; }

    // GEN_ID(Generator, 1) on Conexao (inside the write transaction when active); database errors
    // reach the caller.
    int ValorGenerator(const QString &Generator);

    // --- devices and fiscal-note components ---
    TPdvECF *ECF() const { return m_ecf.get(); }
    EadComponent *PdvEAD() const { return m_pdvEAD.get(); }
    TefComponent *TEF() const { return m_tef.get(); }
    TefApiComponent *TEFAPI() const { return m_tefApi.get(); }
    PafWriterComponent *PdvPAF() const { return m_pdvPAF.get(); }
    BlocoXComponent *PdvBlocoX1() const { return m_pdvBlocoX.get(); }
    NFeComponent *zovNFe() const { return m_zovNFe.get(); }
    TzovNFeDataSets *zovNFeDataSets() const { return m_zovNFeDataSets.get(); }
    NFCeComponent *zovNFCe() const { return m_zovNFCe.get(); }
    TzovNFCeDataSets *zovNFCeDataSets() const { return m_zovNFCeDataSets.get(); }

    // --- communication and printing settings, other components ---
    FtpSettings &FTPPrincipal() { return m_ftp; }
    TcpClientSettings &Cliente() { return m_cliente; }
    TcpServerSettings &Servidor() { return m_servidor; }
    IpWatchSettings &IP() { return m_ip; }
    DataSnapSettings &ConexaoDataSnap() { return m_dataSnap; }
    RestConnectionSettings &DSRestConnection() { return m_rest; }
    // The text-page document of the ordinary and roll printers; the program gives it its device.
    TTextPageDocument &RDPDocumento() { return *m_rdp; }
    TClientDataSet &CDSEmpresa() const { return *m_cdsEmpresa; }
    // Online-store brands: STR_MAR, STR_DES, STR_URL; filters ignore letter case.
    TClientDataSet &CDSMarcaLinkStore() const { return *m_cdsMarcaLinkStore; }
    // 1,000 ms, off; the payment screens connect and start it while a TEF request is pending.
    QTimer &TmTefReq() { return m_tmTefReq; }
    // 1,000 ms, on at creation; fires once and makes LibIBPT.
    QTimer &TimerIBPT() { return m_timerIBPT; }

    // --- service objects ---
    TVersaoPAF *Versao() const { return m_versao.get(); }
    TNFe *NFe() const { return m_nfe.get(); }
    TCertificado *Certificado() const { return m_certificado.get(); }
    TEmail *Email() const { return m_email.get(); }
    TDanfe *Danfe() const { return m_danfe.get(); }
    TDanfce *Danfce() const { return m_danfce.get(); }
    TServerFTP *ServidorFTP() const { return m_servidorFTP.get(); }
    TFormulario *Formulario() const { return m_formulario.get(); }
    dodedadorezevSoap *WebService() const { return m_webService.get(); }
    TLibProdutoPreco *LibProdutoPreco() const { return m_libProdutoPreco.get(); }
    void SetLibProdutoPreco(std::shared_ptr<TLibProdutoPreco> lib) { m_libProdutoPreco = std::move(lib); }
    // The tables the start's timer makes; asked for before it fired (a note issued in the first
    // second), made at once.
    TLibIBPT *LibIBPT() const;
    void SetLibIBPT(std::shared_ptr<TLibIBPT> lib) { m_libIBPT = std::move(lib); }
    TArquivoAuxiliar *pArquivoAuxiliar() const { return m_arquivoAuxiliar.get(); }
    void SetArquivoAuxiliar(std::shared_ptr<TArquivoAuxiliar> a) { m_arquivoAuxiliar = std::move(a); }
    TInformacaoFilial *pInfFilial() const { return m_infFilial.get(); }
    void SetInfFilial(std::shared_ptr<TInformacaoFilial> i) { m_infFilial = std::move(i); }
    // The authorization gate the program's composition gives (not owned); null until it does.
    Autorizacao *Autorizador() const { return m_autorizador; }
    void SetAutorizador(Autorizacao *autorizador) { m_autorizador = autorizador; }

    // What the till knows about itself (folders, switches, password helpers), for the screens
    // given this module.
    TSistema &Sistema() const;
    // The system's file and process helpers with a file name.
    qint64 GetTamanhoArquivo(const QString &arquivo) const;
    bool ProcessoAtivo(const QString &nome) const;
    bool FinalizaProcesso(const QString &nome) const;

    // --- run-time fields ---
    bool pUsuarioSupervisor = false;
    bool pUsuariogerente = false;
    bool pUsuarioZelto = false;
    int pFuncionario = 0;
    QString pIPServer;
    int pImpECF = 0;
    Currency pValorTef;
    QString mUtilizaPixTefApi;
    bool fCanceladoTef = false;
    QString fTransacaoTef;
    int mTipoItemTefApi = 0;
    bool mEsperaTefApiParaAbrirVenda = false;
    QStringList ImagemComprovante;
    QStringList ImagemComprovanteCliente;
    bool mViaCliente = false;
    bool mCanceladoPeloOperador = false;
    QString pLiberadoListaNegra;

    // --- program-wide values ---
    // The database chosen at start (the Banco of the connection list).
    static QString BancoDados();
    static void SetBancoDados(const QString &banco);
    // The program's version without points, set while the module is created.
    static QString VersaoSistema();
    // The CNPJ of the system's software house: PDV_SOFTWARE_HOUSE_CNPJ, else the key
    // SOFTWARE_HOUSE_CNPJ of [Credenciais] in "Credenciais.ini" of the data folder, else empty.
    QString CnpjSoftwareHouse() const;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void TimerIBPTTimer();
    void setParam(const QString &name, const QString &value);

    TSistema &m_sistema;
    std::unique_ptr<FbDatabase> m_conexao;
    std::unique_ptr<FbTransaction> m_writeTransaction;
    QStringList m_params;
    std::unique_ptr<TSQLQuery> m_qryPesGeral, m_qryMaxCodigo, m_sqlGrava, m_qryAcesso, m_qryPesNotaFiscal,
        m_qryPesFotoVenda, m_qryPesMovimento;
    std::unique_ptr<TClientDataSet> m_qryPropriedade;
    std::unique_ptr<TDataSetProvider> m_dspCaixa;
    std::unique_ptr<TClientDataSet> m_cdsCaixa;
    std::unique_ptr<TClientDataSet> m_cdsEmpresa;
    std::unique_ptr<TClientDataSet> m_cdsMarcaLinkStore;

    std::unique_ptr<TPdvECF> m_ecf;
    std::shared_ptr<EadComponent> m_pdvEAD;
    std::shared_ptr<TefComponent> m_tef;
    std::shared_ptr<TefApiComponent> m_tefApi;
    std::shared_ptr<PafWriterComponent> m_pdvPAF;
    std::shared_ptr<BlocoXComponent> m_pdvBlocoX;
    std::shared_ptr<NFeComponent> m_zovNFe;
    std::shared_ptr<TzovNFeDataSets> m_zovNFeDataSets;
    std::shared_ptr<NFCeComponent> m_zovNFCe;
    std::shared_ptr<TzovNFCeDataSets> m_zovNFCeDataSets;

    FtpSettings m_ftp;
    TcpClientSettings m_cliente;
    TcpServerSettings m_servidor;
    IpWatchSettings m_ip;
    DataSnapSettings m_dataSnap;
    RestConnectionSettings m_rest;
    std::unique_ptr<TTextPageDocument> m_rdp;
    QTimer m_tmTefReq;
    QTimer m_timerIBPT;

    std::shared_ptr<TVersaoPAF> m_versao;
    std::shared_ptr<TNFe> m_nfe;
    std::shared_ptr<TCertificado> m_certificado;
    std::shared_ptr<TEmail> m_email;
    std::shared_ptr<TDanfe> m_danfe;
    std::shared_ptr<TDanfce> m_danfce;
    std::shared_ptr<TServerFTP> m_servidorFTP;
    std::shared_ptr<TFormulario> m_formulario;
    std::shared_ptr<dodedadorezevSoap> m_webService;
    std::shared_ptr<TLibProdutoPreco> m_libProdutoPreco;
    std::shared_ptr<TLibIBPT> m_libIBPT;
    std::shared_ptr<TArquivoAuxiliar> m_arquivoAuxiliar;
    std::shared_ptr<TInformacaoFilial> m_infFilial;
    Autorizacao *m_autorizador = nullptr;
};
