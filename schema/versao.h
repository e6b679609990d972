// The upgrade engine: compares the program's version with the database's, asks the
// operator, and brings the database up to date on a connection of its own.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

class FbDatabase;
class FbTransaction;
class TVersao;

// What the engine shows or asks on the user-interface thread. The start screen fills
// it with the message service and the progress form; tests fill it with a recorder.
class VersaoInteraction {
public:
    virtual ~VersaoInteraction() = default;
    virtual bool confirm(const QString &text) = 0;      // Yes / No
    virtual void information(const QString &text) = 0;  // OK
    virtual void error(const QString &text) = 0;        // OK
    // Shows the progress form modally while its worker runs the engine's catalogue;
    // true when it closed with OK.
    virtual bool runProgress(TVersao &engine) = 0;
    // Version history screen of the program's version.
    virtual void showHistory(const QString &version) { Q_UNUSED(version); }
    virtual void setBusy(bool busy) { Q_UNUSED(busy); }
};

// The progress numbers of a run, as the progress form shows them.
struct VersaoProgresso {
    int stepsPosition = 0;
    int stepsMaximum = 1;
    int itemsPosition = 0;
    int itemsMaximum = 1;
    int applied = 0;          // steps that ran in this run
    QString percentText;      // "Atualização p% concluído."; empty before the first update
    QString positionText;     // "%3.3d" of stepsPosition
    QString maximumText;      // "%3.3d" of stepsMaximum
};

// Receives progress updates; called on the thread that runs the steps.
class VersaoProgressSink {
public:
    virtual ~VersaoProgressSink() = default;
    virtual void progressChanged(const VersaoProgresso &progress) = 0;
};

// Administrator passwords of the engine's connection (installation settings).
struct VersaoSenhas {
    QString normal;
    QString autenticada;  // used when AutenticaSYSDBA is set and the database is below 2401101
    QString fallback;     // the server's default administrator password
    static VersaoSenhas fromEnvironment();
};

// TVersao: the engine. Created once by the data module with the program's version;
// Atualiza is the start-up check (results 1 up to date, 3 upgraded, 4 cancelled or
// failed). The catalogue runs on the progress form's worker, on the engine's own
// connection, which is created on first use in the thread that uses it and freed at
// the end of every run. The engine never shows anything itself: every text goes to
// the VersaoInteraction on the user-interface thread.
class TVersao {
public:
    TVersao(const QString &NovaVersao, int NumVersao, bool Paf);
    virtual ~TVersao();
    TVersao(const TVersao &) = delete;
    TVersao &operator=(const TVersao &) = delete;

    // Runs the whole step catalogue (on the worker thread).
    virtual void SetVersaoSistema() = 0;
    // Shows the version history of the program's version.
    virtual void GetVersaoSistema() = 0;
    // The program update for a database newer than the program.
    virtual bool AtualizaExecutavel(const QString &VersaoNova, const QString &Mensagem,
                                    bool AtualizadoBanco) = 0;
    virtual bool AtualizaNFe(const QString &Arquivo) = 0;

    // With conexao the check runs on that attachment (the caller's, left attached) instead of
    // one of its own; an upgrade the operator confirms calls liberaConexao first, since the
    // upgrade needs the database to itself.
    int Atualiza(const QString &PathBanco, FbDatabase *conexao = nullptr,
                 std::function<void()> liberaConexao = {});
    // The next Atualiza runs on a database the program has just created: nobody else can be
    // using it, so it is brought to the current version without the question, and no version
    // history follows.
    void SetBancoCriado(bool criado) { m_bancoCriado = criado; }

    void setInteraction(VersaoInteraction *interaction) { m_interaction = interaction; }
    VersaoInteraction *interaction() const { return m_interaction; }
    void setProgressSink(VersaoProgressSink *sink) { m_sink = sink; }
    void setSenhas(const VersaoSenhas &senhas) { m_senhas = senhas; }
    // The engine's trace; the program sends it to its log (shell/ligacao.cpp). Nothing is traced
    // when unset.
    void SetLog(std::function<void(const QString &)> log) { FLog = std::move(log); }
    // Called when Atualiza ends, on every path: a log that holds trace lines back writes them.
    void SetLogFim(std::function<void()> fim) { FLogFim = std::move(fim); }
    void SetRestricaoSYSDBA(bool value) { FAutenticaSYSDBA = value; }
    bool AutenticaSYSDBA() const { return FAutenticaSYSDBA; }

    void SetUrlConexao(const QString &url);
    QString GetUrlConexao() const { return UrlConexao; }
    QString GetVersaoAtual() const { return Atual; }
    QString GetVersaoAtualMascarada() const;
    // The database version, read once per run; "0000000" for an empty or missing
    // VERSAO table.
    QString GetVersaoNoBanco();
    QString GetVersaoNoBancoMascarada();
    bool Igual();
    bool Menor();

    FbDatabase &GetConexao();
    void SetOpenConexao();
    void CloseConexao();
    // Frees the connection; called by the thread that used it.
    void FreeConexao();
    QString GetSenhaSYSDBA();
    // One processed step on the progress display; closes nothing (the attachment is
    // kept across steps); with Ativar runs the forced shutdown-and-online cycle.
    void SetShutDown(bool Ativar);
    void SetOnline();
    // Brings the database online when a shutdown of this run left it down.
    void EnsureOnline();
    // A run killed inside the forced shutdown-and-online cycle leaves the database shut down
    // and a marker of it on this till: brings that database online and clears the marker.
    // False when this till left no such shutdown (or the database cannot be brought online).
    static bool BringOnlineIfLeftShut(const QString &url, const VersaoSenhas &senhas = VersaoSenhas::fromEnvironment());
    static QString shutdownMarker(const QString &url);

    void SetAtualizacaoVersao(int mQtd);
    void SetProcessoVersao() { ++ProcessoVersao; }
    void SetProcessoItemVersao(int Processo);
    int GetNumTotalVersao() const { return NumTotalVersao; }
    int GetProcessoVersao() const { return ProcessoVersao; }
    int GetProcessoItemVersao() const { return ProcessoItemVersao; }
    const VersaoProgresso &progress() const { return m_progress; }

    // Runs one statement of a step in the step's transaction and advances the items
    // counter. Metadata changes wait in the transaction; the first data statement after
    // them commits them once (retaining the transaction), since Firebird shows new
    // metadata to other statements only after commit.
    void ExecuteSQL(const QString &SQL);
    // Takes out of use the table numbers a run killed while committing new tables left
    // behind (their pages stayed, their rows did not); drops the tables used to do it.
    void ReclaimRelationIds();
    // Runs one statement committed on its own: the step's work so far is committed first, and a
    // failure at the statement's commit (a key its rows refuse) undoes only the statement.
    void ExecuteSQLCommitted(const QString &SQL);
    // Commits the step's metadata changes not yet committed, keeping the transaction.
    void CommitPendingDdl();
    // The same, when one of them changed VERSAO (before the step's record).
    void CommitPendingDdlOnVersao();
    FbTransaction &StepTransaction();
    bool InTransaction() const;
    void BeginStepTransaction();
    void CommitStep();
    void RollbackStep();

    QString GetIPMaquinaLocal();
    static QString GetIPLocal();
    static QString GetMaquinaLocal();
    QString GetIPBanco();
    QString GetMaquinaBanco();
    void updateIp();
    void GeraLog(const QString &value);

    // Step records of the three forms (see versaosistema.h); each advances the items
    // counter. Forms A and B write only when their row is absent.
    int GetVersaoBancoParte(const QString &paf);
    void SetVersaoBancoParte(const QString &paf, const QString &ip);
    void SetVersaoBanco(const QString &cod, const QString &txt, const QDate &dta);
    void SetVersaoBancoPDVPAF(const QString &paf, const QString &txt, const QDate &dta,
                              const QString &ipa);

    int GetConectados();
    void ExecutaScriptTxt(const QString &Script);
    // Runs a script file in the step's transaction; a failing statement fails the step.
    void ExecutaScriptArq(const QString &Arquivo);
    void AlterDomainTamanhoString(int Tamanho, const QString &Campo, const QString &Tabela);
    QString GetIdentificacao(FbDatabase *NovaConexao = nullptr);
    int GetFilialPdvPaf();
    QString GetDataVersaoNoBanco();

    // Splits a script at ';', dropping a leading comment up to its first "*/".
    static QStringList splitScript(const QString &script);
    // "99.999.99;0": "2501335" -> "25.013.35".
    static QString mascara(const QString &versao);

    static constexpr const char *kCodigoPrograma = "1000496";

protected:
    // Shows a text on the user-interface thread (blocking when called from a worker).
    void showInformation(const QString &text);
    void showError(const QString &text);
    void publishProgress();
    void percentFromCounters();

    bool ehPaf = true;
    QString Atual;
    QString NoBanco;
    int NumTotalVersao = 0;
    QString UrlConexao;
    std::function<void(const QString &)> FLog;
    std::function<void()> FLogFim;
    int mVersao = 0;
    int ProcessoVersao = -1;
    int ProcessoItemVersao = 0;
    bool FAutenticaSYSDBA = false;
    bool ValidarVersaoDB = true;

private:
    // VRS_IPA of the version row ("address|machine"), and one of its halves.
    static QString ipaDoBanco(FbDatabase &db, bool ehPaf, const QString &versao);
    static QString parteIpa(const QString &ipa, bool endereco);
    int atualizaChecada();
    void firstUpdate();
    bool versaoTableExists(FbTransaction &tr);
    bool hasColumn(FbTransaction &tr, const QString &table, const QString &column);
    void runStatement(const QString &sql);

    void liberaEmprestada();

    std::unique_ptr<FbDatabase> Conexao;
    std::unique_ptr<FbTransaction> Transaction;
    // The caller's attachment the start-up check borrows; never detached here.
    FbDatabase *m_emprestada = nullptr;
    std::function<void()> m_liberaEmprestada;
    VersaoInteraction *m_interaction = nullptr;
    VersaoProgressSink *m_sink = nullptr;
    VersaoSenhas m_senhas;
    // The password the server took last: tried first, since a server slows down an address
    // whose logins keep failing, and the upgrade attaches again after each forced cycle.
    QString m_senhaAceita;
    VersaoProgresso m_progress;
    bool m_shutdownPending = false;
    // Metadata changes of the running step not committed yet, and whether one touched VERSAO.
    bool m_ddlPending = false;
    bool m_ddlVersao = false;
    bool m_bancoCriado = false;
    QString m_ipMaquina;
};
