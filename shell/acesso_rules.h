// The start screen's rules: the connection list, connecting as the database administrator, the
// version comparison and upgrade, the question to the maker's update service, the settings row
// and the open cash register.
#pragma once

#include <cloud/webservice.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <future>
#include <memory>
#include <optional>

class FbDatabase;
class TClientDataSet;
class TFrmDM;
class TSistema;
class TVersaoPAF;

// The maker's update service (the cloud client implements it); GetAtualizacao throws
// std::exception when the service cannot be reached or fails.
class AtualizacaoService {
public:
    virtual ~AtualizacaoService() = default;
    virtual AzureAtualizacao GetAtualizacao(const AzureAtualizacao &pedido) = 0;
};

// AcessoServicos: what the start sequence uses besides the data module and the message service,
// given at construction by the composition (AcessoServicosPrograma below) or a test.
class AcessoServicos {
public:
    virtual ~AcessoServicos();

    // The maker's update service; null while none is installed, which fails every query: the
    // start logs it and goes on as if up to date.
    virtual AtualizacaoService *atualizacao() = 0;
    // The maker-support password prompt with its caption; true when the password was right.
    virtual bool pedeSenhaSuporte(const QString &titulo) = 0;
    // The download dialog for a base-program installer (version, program word); true when the
    // file arrived whole in the program's data folder.
    virtual bool downloadBase(const QString &versao, const QString &programa) = 0;
    // Starts an installer without waiting; false when it could not start.
    virtual bool executa(const QString &programa, const QStringList &argumentos) = 0;
    // The installation's contract number sent to the update service.
    virtual QString contrato() = 0;
    // The tray balloon of a new version (title, text), shown by the start screen.
    virtual void balao(const QString &, const QString &) {}
};

// The program's own: the installed update service, the input-box password prompt, the download
// dialog into the data folder of the system given, the platform's processes, the contract from the
// settings (PDV_CONTRATO, else key CONTRATO of [Credenciais] in "Credenciais.ini" of the data folder).
class AcessoServicosPrograma : public AcessoServicos {
public:
    explicit AcessoServicosPrograma(const TSistema &sistema) : m_sistema(sistema) {}
    AtualizacaoService *atualizacao() override;
    bool pedeSenhaSuporte(const QString &titulo) override;
    bool downloadBase(const QString &versao, const QString &programa) override;
    bool executa(const QString &programa, const QStringList &argumentos) override;
    QString contrato() override;

private:
    const TSistema &m_sistema;
};

// The update service the program installed (not owned), or none.
void setAtualizacaoService(AtualizacaoService *service);
AtualizacaoService *atualizacaoService();

// How one press of OK ended.
enum class AcessoResultado {
    Fica,      // the screen stays open (a message said why, or the user declined)
    Ok,        // connected, up to date, settings loaded: the main frame comes next
    Encerra,   // an installer was started: the program ends
};

// TAcessoRules: everything TFrmAcesso does but drawing. Holds the connection list CDSConexao
// (fields Nome, Banco; index NOME) that the connection editor edits. BtnOk runs the whole
// start sequence on the data module's connection; it asks through the message service and the
// version engine's interaction, and lets the failures of the settings row and the cash
// register reach the caller (the screen shows them and stays). Never touches a widget.
class TAcessoRules {
public:
    TAcessoRules(TFrmDM &dm, AcessoServicos &servicos);
    ~TAcessoRules();
    TAcessoRules(const TAcessoRules &) = delete;
    TAcessoRules &operator=(const TAcessoRules &) = delete;

    // --- files of the data folder of the module's system ---
    QString arquivoConexao() const; // "Conexao.ini"
    QString arquivoConexaoLegado() const; // "CONEXAOPDV.INI"
    QString arquivoEstacao() const; // "ViduRID_PAF_ECF.ini"
    QString bancoPadrao() const { return bancoPadrao(pastaDados()); }
    // "ViduRID.fdb" in the data folder given (the back office's program has no module).
    static QString bancoPadrao(const QString &pastaDados);

    // --- the connection list ---
    TClientDataSet &CDSConexao() const { return *m_cdsConexao; }
    // Loads Conexao.ini; without it makes one row (from CONEXAOPDV.INI or the default database)
    // and saves the file.
    void CriaListaConexao();
    void SalvaListaConexao() const;
    // Puts the list on the nearest name at or after the one given (the last one beyond the end)
    // and answers that name.
    QString PosicionaConexao(const QString &nome);
    // What the connection edit holds before the remembered name is restored: the executable's
    // path with ".EXE" turned into ".FDB".
    QString conexaoInicial() const;
    // The remembered name: key Conexao_Text of [Acesso Ponto De Venda] in the station file.
    QString conexaoLembrada() const;
    void lembraConexao(const QString &nome) const;
    // The maker-support password unless this is a development workstation.
    bool PodeEditarConexao() const;

    // --- the start sequence ---
    // Attaches to the current row's Banco on a worker while the operator reads the screen and
    // holds that attachment until OK's own one is made: the first attachment of a process loads
    // and starts the database engine, and a database already open is joined at once. Only a
    // database file of this machine (a server's tills pay nothing here); any failure is left to
    // OK, which meets it again and says so. Once per screen.
    void PreparaBanco();
    // Runs the whole sequence for the current row's Banco.
    AcessoResultado BtnOk();
    // The first activation after OK read the update switch offers the new version again.
    void FormActivate();
    bool mAtualiza = false;
    QString mNovaVersao;

    // The database's version on the data module's connection: "0000000" for an empty or missing
    // VERSAO table; false in *ok when it could not be read.
    QString versaoNoBanco(bool *ok) const;
    // The program's version without points.
    QString versaoPrograma() const;
    QString versaoProgramaMascarada() const;

    static QString mensagemAtualizacao();

private:
    QString pastaDados() const;
    // The data module's version engine; refused loudly when the program made none.
    TVersaoPAF &versaoPAF() const;
    // Connects the data module; a database missing on a server is offered to be made there
    // (criado set then). False after showing the failure with the engine's own cause.
    bool conecta(const QString &banco, bool *criado);
    bool criaBancoNoServidor(const QString &banco);
    // True when the default database did not exist and was made now.
    bool criaBancoPadrao(const QString &banco);
    AcessoResultado atualizaBase(const QString &banco);
    // The update query of the start, asked on a worker while the session loads: OK waits for the
    // slower of the two, not for their sum. Empty answer: the query failed or nothing was asked.
    std::future<std::optional<AzureAtualizacao>> consultaAtualizacao();
    AcessoResultado verificaAtualizacao(const std::optional<AzureAtualizacao> &resposta);
    bool filialDaPropriedade(int *codigo, QString *inscricao);
    void carregaSessao(const QString &banco);

    TFrmDM &m_dm;
    AcessoServicos &m_servicos;
    std::unique_ptr<TClientDataSet> m_cdsConexao;
    // PreparaBanco's attachment (null when it failed), taken by OK.
    std::future<std::unique_ptr<FbDatabase>> m_preparo;
    std::unique_ptr<FbDatabase> m_bancoPreparado;
    bool m_preparado = false;
    bool m_ofertando = false;
};
