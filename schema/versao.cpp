// The upgrade engine: version check, the engine's own connection, step records and
// the forced shutdown-and-online cycle.
#include <schema/versao.h>

#include <schema/steplibrary.h>

#include <core/fbdatabase.h>
#include <platform/pdverror.h>
#include <platform/roots.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtCore/QThread>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkInterface>

namespace {

// Stands for a database without a usable step number. Seven zeros sort below any other seven-digit
// text, so such a database compares as older than the program. GetVersaoNoBanco also returns it
// when the read fails.
const QString kSemVersao = QStringLiteral("0000000");

// Runs fn on the application's thread, waiting for it when called from a worker.
void onUiThread(const std::function<void()> &fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    // A blocking queued call to the thread it is made from would wait for itself forever, so the
    // function runs directly there, and also when no application object exists.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // The worker stands still until fn has returned, so what fn captures stays valid. The
    // application's thread must be processing events, or the worker waits without end.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

// Step numbers are compared as text, which agrees with their numeric order only at a fixed width:
// "1200801" passes, "120801" does not.
bool isSevenDigits(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\d{7}$"));
    return re.match(text).hasMatch();
}

QString withoutTrailingSemicolon(QString sql)
{
    // Trimming again after each removal handles endings such as "; ;". A text of nothing but
    // semicolons comes out empty, which runStatement skips.
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

// "host/port:path" or "host:path" -> server "host/port", path; a plain path is embedded.
void splitUrl(const QString &url, QString &server, QString &path)
{
    // The first colon decides, so a drive letter in the path survives: "host/port:C:\data\x.fdb"
    // gives the server "host/port" and the path "C:\data\x.fdb". Without a colon, or with one in
    // first place, the whole text is the path and the server stays empty.
    const int colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0) {
        server.clear();
        path = url;
    } else {
        server = url.left(colon);
        path = url.mid(colon + 1);
    }
}

} // namespace

VersaoSenhas VersaoSenhas::fromEnvironment()
{
    VersaoSenhas s;
    s.normal = qEnvironmentVariable("PDV_DB_PASSWORD", QStringLiteral("masterkey"));
    // An unset variable falls back to the normal password, so the choice in GetSenhaSYSDBA makes a
    // difference only where this one is set to another value.
    s.autenticada = qEnvironmentVariable("PDV_DB_PASSWORD_AUTH", s.normal);
    s.fallback = QStringLiteral("masterkey");
    return s;
}

TVersao::TVersao(const QString &NovaVersao, int NumVersao, bool Paf)
    : ehPaf(Paf), Atual(NovaVersao), NumTotalVersao(NumVersao),
      m_senhas(VersaoSenhas::fromEnvironment())
{
}

TVersao::~TVersao()
{
    // The transaction works on the attachment, so it has to be released before it.
    Transaction.reset();
    Conexao.reset();
}

void TVersao::GeraLog(const QString &value)
{
    if (FLog)
        FLog(value);
}

void TVersao::SetUrlConexao(const QString &url)
{
    UrlConexao = url;
    GeraLog(QStringLiteral("47 - url ") + url);
}

QString TVersao::mascara(const QString &versao)
{
    // Each 9 takes the next character of the version and the dots are copied: "1200801" becomes
    // "12.008.01". A shorter version is filled up with blanks, and characters beyond the seventh
    // are dropped.
    const QString pattern = QStringLiteral("99.999.99");
    QString out;
    int i = 0;
    for (QChar c : pattern) {
        if (c == QLatin1Char('9'))
            out += i < versao.size() ? versao.at(i++) : QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

QString TVersao::GetVersaoAtualMascarada() const
{
    return mascara(Atual);
}

QString TVersao::GetVersaoNoBancoMascarada()
{
    return mascara(GetVersaoNoBanco());
}

bool TVersao::versaoTableExists(FbTransaction &tr)
{
    FbStatement st(tr, QStringLiteral(
        "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'VERSAO'"));
    st.execute();
    return st.next() && st.value(0).toInt() > 0;
}

// The catalogue stores unquoted names in upper case and the comparison is exact, so both names
// must be passed in upper case.
bool TVersao::hasColumn(FbTransaction &tr, const QString &table, const QString &column)
{
    FbStatement st(tr, QStringLiteral(
        "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"));
    st.setParam(QStringLiteral("T"), table);
    st.setParam(QStringLiteral("C"), column);
    st.execute();
    return st.next() && st.value(0).toInt() > 0;
}

QString TVersao::GetVersaoNoBanco()
{
    // The version is read once and kept. Code that changes the database's version, or moves to
    // another database, has to clear NoBanco before the next read means anything.
    if (!NoBanco.isEmpty())
        return NoBanco;
    FbDatabase &db = GetConexao();
    try {
        // A read: no read-write transaction, whose start the engine writes to the disk.
        FbTransaction tr(db, true, true);
        QString versao = kSemVersao;
        if (versaoTableExists(tr)) {
            // The greatest step over both columns: rows of the oldest form keep the step in
            // VRS_COD (and the column default in VRS_PAF), later rows keep it in VRS_PAF.
            QString sql;
            // The program's own key in VRS_COD is not a step number. With VRS_PAF present, rows
            // carrying that key supply VRS_PAF instead: an old row with VRS_COD '1200602' beside a
            // program row with VRS_PAF '1200801' gives '1200801'. Before the column exists, the
            // program's rows are left out.
            if (!ehPaf)
                sql = QStringLiteral("select max(VRS_COD) as CODIGO from VERSAO where VRS_COD > '0'");
            else if (hasColumn(tr, QStringLiteral("VERSAO"), QStringLiteral("VRS_PAF")))
                sql = QStringLiteral("select max(case when VRS_COD = '%1' then VRS_PAF else VRS_COD end) "
                                     "as CODIGO from VERSAO where VRS_COD > '0'")
                          .arg(QLatin1String(kCodigoPrograma));
            else
                sql = QStringLiteral("select max(VRS_COD) as CODIGO from VERSAO "
                                     "where VRS_COD > '0' and VRS_COD <> '%1'")
                          .arg(QLatin1String(kCodigoPrograma));
            FbStatement st(tr, sql);
            st.execute();
            // max over no rows still returns one row, holding null. Null, and a value that isn't
            // seven digits, leave the version at kSemVersao.
            if (st.next() && !st.isNull(0)) {
                const QString value = st.value(0).toString().trimmed();
                if (isSevenDigits(value))
                    versao = value;
            }
        }
        tr.commit();
        NoBanco = versao;
    } catch (const FbError &e) {
        GeraLog(QStringLiteral("Erro ao ler a versao: ") + e.message());
        showInformation(QStringLiteral("Não foi possível checar a versão do banco!"));
        // NoBanco stays empty here, so the failure isn't remembered and the next call reads again.
        return kSemVersao;
    }
    return NoBanco;
}

bool TVersao::Igual()
{
    return Atual == GetVersaoNoBanco();
}

bool TVersao::Menor()
{
    // True when the program is older than the database. Both sides are seven-digit text, so
    // comparing the text compares the numbers.
    return Atual < GetVersaoNoBanco();
}

QString TVersao::GetSenhaSYSDBA()
{
    // The field is tested instead of calling GetVersaoNoBanco, because that call opens the
    // connection and would come back here for a password. Until a version has been read the normal
    // password is used; afterwards "2401100" still takes the other one and "2401101" does not.
    if (FAutenticaSYSDBA && !NoBanco.isEmpty() && NoBanco < QLatin1String("2401101"))
        return m_senhas.autenticada;
    return m_senhas.normal;
}

FbDatabase &TVersao::GetConexao()
{
    GeraLog(QStringLiteral("Atribui Conexao"));
    // While the caller's attachment is on loan it serves all work, and no attachment of the
    // engine's own is opened. This lasts until liberaEmprestada or the end of Atualiza.
    if (m_emprestada)
        return *m_emprestada;
    if (!Conexao) {
        FbDatabase::prepareEmbeddedEnvironment();
        Conexao = std::make_unique<FbDatabase>();
        SetOpenConexao();
        GeraLog(QStringLiteral("Conectado"));
    } else if (!Conexao->isAttached()) {
        SetOpenConexao();
    }
    return *Conexao;
}

void TVersao::SetOpenConexao()
{
    if (!Conexao) {
        FbDatabase::prepareEmbeddedEnvironment();
        Conexao = std::make_unique<FbDatabase>();
    }
    // Ends the step transaction and detaches first, so uncommitted work is lost whenever the
    // connection is reopened.
    CloseConexao();
    FbConnectParams params;
    params.database = UrlConexao;
    params.user = QStringLiteral("SYSDBA");
    // The password that worked last comes first, then the one chosen for the version, then the
    // fallback. The first goes into params and the others are handed over as alternatives.
    QStringList senhas{GetSenhaSYSDBA(), m_senhas.fallback};
    if (!m_senhaAceita.isEmpty())
        senhas.prepend(m_senhaAceita);
    params.password = senhas.takeFirst();
    try {
        Conexao->attachTrying(params, senhas);
    } catch (const FbError &) {
        // The attach may have failed because an earlier run left the database shut down. It is
        // repeated only if the marker file was there and the database came online; otherwise the
        // original error goes to the caller.
        if (!BringOnlineIfLeftShut(UrlConexao, m_senhas))
            throw;
        Conexao->attachTrying(params, senhas);
    }
    // Read back from the connection, since one of the alternatives may have been accepted.
    // SetOnline and EnsureOnline then start with this password.
    m_senhaAceita = Conexao->params().password;
}

QString TVersao::shutdownMarker(const QString &url)
{
    // The URL contains characters a file name can't hold, so its hash names the marker. The text
    // must be the same on each run: another spelling of the same database leads to another marker.
    const QByteArray key = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return PlatformRoots::allUsersData() + QStringLiteral("/Versao/desligado-") + QString::fromLatin1(key);
}

bool TVersao::BringOnlineIfLeftShut(const QString &url, const VersaoSenhas &senhas)
{
    const QString marker = shutdownMarker(url);
    // Without the marker there is no sign that an upgrade from this station shut the database, so
    // it is left in the state it is in.
    if (!QFile::exists(marker))
        return false;
    QString server, path;
    splitUrl(url, server, path);
    for (const QString &senha : {senhas.normal, senhas.fallback}) {
        try {
            FbServices services(server, QStringLiteral("SYSDBA"), senha);
            services.bringOnline(path);
            // Removed only once the database is online. If both passwords fail the marker stays,
            // and the next failed attach tries again.
            QFile::remove(marker);
            qWarning("Banco %s posto online: uma atualização foi interrompida com ele desligado", qUtf8Printable(url));
            return true;
        } catch (const std::exception &e) {
            qWarning("Banco %s desligado por uma atualização interrompida: %s", qUtf8Printable(url),
                     qUtf8Printable(errorText(e)));
        }
    }
    return false;
}

void TVersao::CloseConexao()
{
    // The transaction ends before the detach, and also when the attachment is borrowed. A borrowed
    // attachment itself stays open, because its owner decides when it closes.
    Transaction.reset();
    if (m_emprestada)
        return;
    if (Conexao && Conexao->isAttached())
        Conexao->detach();
}

void TVersao::FreeConexao()
{
    // A failure to close is logged and goes no further, and both pointers are cleared below in
    // either case, so the next GetConexao starts with a new object.
    try {
        CloseConexao();
    } catch (const std::exception &e) {
        GeraLog(QStringLiteral("Erro ao fechar a conexao: ") + errorText(e));
    }
    Transaction.reset();
    Conexao.reset();
}

// --- progress -------------------------------------------------------------------------

void TVersao::firstUpdate()
{
    // A maximum of 1 is taken as not yet computed. With 300 steps in all and ProcessoVersao at
    // 290, the maximum becomes 300 - 290 + 1 = 11, and the count of applied steps starts from
    // zero.
    if (m_progress.stepsMaximum == 1) {
        m_progress.stepsMaximum = NumTotalVersao - ProcessoVersao + 1;
        mVersao = 0;
    }
}

void TVersao::percentFromCounters()
{
    // The guard avoids a division by zero when SetAtualizacaoVersao has taken the maximum down to
    // nothing. The percentage is cut, not rounded: 2 of 3 steps show 66%.
    const int max = m_progress.stepsMaximum > 0 ? m_progress.stepsMaximum : 1;
    const int p = int(double(mVersao) / double(max) * 100.0);
    m_progress.applied = mVersao;
    m_progress.percentText = QStringLiteral("Atualização %1% concluído.").arg(p);
    m_progress.positionText = QString::asprintf("%3.3d", m_progress.stepsPosition);
    m_progress.maximumText = QString::asprintf("%3.3d", m_progress.stepsMaximum);
}

void TVersao::publishProgress()
{
    if (m_sink)
        m_sink->progressChanged(m_progress);
}

void TVersao::SetShutDown(bool Ativar)
{
    GeraLog(QStringLiteral("executando"));
    // Every call counts one step as done, whatever Ativar says; only with Ativar true is the
    // database really shut down and brought back. The maximum must be set before counting, because
    // firstUpdate resets mVersao.
    firstUpdate();
    ++mVersao;
    ++m_progress.stepsPosition;
    percentFromCounters();
    m_progress.itemsMaximum = ProcessoItemVersao;
    publishProgress();
    // The attachment is kept across steps: a new attachment per step costs more than
    // the whole step on the embedded engine.
    if (Ativar)
        SetOnline();
}

void TVersao::SetAtualizacaoVersao(int mQtd)
{
    // The maximum has to be computed before anything is taken off it. Taking 3 from 11 leaves 8,
    // so 4 applied steps move from 36% to 50%.
    firstUpdate();
    m_progress.stepsMaximum -= mQtd;
    percentFromCounters();
    publishProgress();
}

void TVersao::SetProcessoItemVersao(int Processo)
{
    // Starts a new step's item count. ExecuteSQL and the methods that write step records each
    // advance the position by one, so Processo has to cover those calls for the bar to end full.
    ProcessoItemVersao = Processo;
    m_progress.itemsPosition = 0;
    m_progress.itemsMaximum = Processo;
    publishProgress();
}

// --- forced shutdown and online ----------------------------------------------------------

void TVersao::SetOnline()
{
    // The engine's own attachment is closed before the shutdown. A failure here is only logged,
    // and the cycle goes on.
    try {
        CloseConexao();
    } catch (const std::exception &e) {
        GeraLog(QStringLiteral("Erro ao fechar a conexao: ") + errorText(e));
    }
    GeraLog(QStringLiteral("Iniciando processo de shutdown"));
    QString server, path;
    splitUrl(UrlConexao, server, path);
    try {
        QString senha = m_senhaAceita.isEmpty() ? GetSenhaSYSDBA() : m_senhaAceita;
        try {
            // Left behind by a run killed before the database is back online, so this till's next
            // start brings it online.
            const QString marker = shutdownMarker(UrlConexao);
            // The marker is written before the shutdown. A kill between the two leaves a marker
            // for a database that is still online, which does no harm; the other order could leave
            // a shut database with nothing to show for it.
            QDir().mkpath(QFileInfo(marker).path());
            QFile mark(marker);
            if (mark.open(QIODevice::WriteOnly))
                mark.write(UrlConexao.toUtf8());
            mark.close();
            FbServices services(server, QStringLiteral("SYSDBA"), senha);
            services.shutdown(path, true);
        } catch (const FbError &) {
            // Refused with the first password: the installation's other one; its failure goes to the caller.
            senha = m_senhas.fallback;
            FbServices services(server, QStringLiteral("SYSDBA"), senha);
            services.shutdown(path, true);
        }
        // Set only after the shutdown succeeded and cleared only after the database is back. An
        // exception in between leaves it true, which is what makes EnsureOnline act.
        m_shutdownPending = true;
        m_senhaAceita = senha;
        GeraLog(QStringLiteral("shutdown executado com sucesso"));
        FbServices services(server, QStringLiteral("SYSDBA"), senha);
        services.bringOnline(path);
        m_shutdownPending = false;
        QFile::remove(shutdownMarker(UrlConexao));
        GeraLog(QStringLiteral("Base de dados online"));
        // Reopened once the database is online. If this fails the error is only logged, and the
        // next GetConexao finds no attachment and tries again.
        SetOpenConexao();
        GeraLog(QStringLiteral("Conexao ativa"));
    } catch (const std::exception &e) {
        GeraLog(QStringLiteral("Erro ao executar shutdown/online: \r") + errorText(e));
    }
}

void TVersao::EnsureOnline()
{
    if (!m_shutdownPending)
        return;
    QString server, path;
    splitUrl(UrlConexao, server, path);
    // Each round tries every distinct password and pauses 500 ms if none worked. With three
    // different passwords that makes at most nine attempts; success clears the flag and ends both
    // loops.
    for (int attempt = 0; attempt < 3 && m_shutdownPending; ++attempt) {
        QStringList senhas{m_senhas.normal, m_senhas.fallback};
        if (!m_senhaAceita.isEmpty())
            senhas.prepend(m_senhaAceita);
        senhas.removeDuplicates();
        for (const QString &senha : senhas) {
            try {
                FbServices services(server, QStringLiteral("SYSDBA"), senha);
                services.bringOnline(path);
                m_shutdownPending = false;
                QFile::remove(shutdownMarker(UrlConexao));
                GeraLog(QStringLiteral("Base de dados online"));
                break;
            } catch (const std::exception &e) {
                GeraLog(QStringLiteral("Erro ao executar shutdown/online: \r") + errorText(e));
            }
        }
        if (m_shutdownPending)
            QThread::msleep(500);
    }
}

// --- the start-up check ---------------------------------------------------------------

void TVersao::liberaEmprestada()
{
    if (!m_emprestada)
        return;
    // The transaction runs on the borrowed attachment, so it ends before the owner gets that back.
    // The pointer is cleared before the callback, so GetConexao no longer hands out the borrowed
    // attachment, and emptying the callback keeps it from running twice.
    Transaction.reset();
    m_emprestada = nullptr;
    if (m_liberaEmprestada)
        m_liberaEmprestada();
    m_liberaEmprestada = {};
}

// Returns 1 when program and database have the same version, 3 when the steps ran to their end,
// and 4 when the update was declined, could not go on or failed.
int TVersao::Atualiza(const QString &PathBanco, FbDatabase *conexao, std::function<void()> liberaConexao)
{
    GeraLog(QStringLiteral("Inicio do processo de atualização"));
    // The object may have served another database before, so version, accepted password, counters
    // and shutdown flag start fresh. Otherwise GetVersaoNoBanco would answer from the earlier run.
    NoBanco.clear();
    m_senhaAceita.clear();
    ProcessoVersao = -1;
    mVersao = 0;
    m_progress = VersaoProgresso();
    m_shutdownPending = false;
    SetUrlConexao(PathBanco);
    // An attachment that isn't open counts as none. Its callback is then dropped and never called.
    m_emprestada = conexao && conexao->isAttached() ? conexao : nullptr;
    m_liberaEmprestada = m_emprestada ? std::move(liberaConexao) : std::function<void()>();

    int result = 4;
    try {
        result = atualizaChecada();
    } catch (const std::exception &e) {
        // The database could not be reached or read before any step ran.
        GeraLog(QStringLiteral("61 - Erro: ") + errorText(e));
        NoBanco.clear();
        showError(QStringLiteral("Erro na atualização do banco: ") + errorText(e));
        result = 4;
    }
    // A check that ends here leaves the caller's attachment as it found it.
    Transaction.reset();
    m_emprestada = nullptr;
    m_liberaEmprestada = {};
    // A shutdown whose second half failed gets further attempts here, before the caller goes on to
    // use the database.
    EnsureOnline();
    FreeConexao();
    m_bancoCriado = false;
    if (FLogFim)
        FLogFim();
    return result;
}

int TVersao::atualizaChecada()
{
    if (Igual()) {
        GeraLog(QStringLiteral("48"));
        // The version row's station, read once for its machine and its address.
        const QString ipa = ipaDoBanco(GetConexao(), ehPaf, GetVersaoNoBanco());
        // Same machine name with a different address means this station's address has changed, so
        // the record is refreshed. A record written by another machine is left alone.
        if (parteIpa(ipa, false) == GetMaquinaLocal() && parteIpa(ipa, true) != GetIPLocal())
            updateIp();
        return 1;
    }
    if (Menor() && ValidarVersaoDB) {
        GeraLog(QStringLiteral("49"));
        const QString nova = GetVersaoNoBanco();
        // Here the database is newer than the program, so the program is what needs replacing. A
        // false result ends the check with 4.
        if (!AtualizaExecutavel(nova, QStringLiteral("O sistema será atualizado para versão ") + mascara(nova),
                                true))
            return 4;
    }
    GeraLog(QStringLiteral("50"));
    // The first five digits are the version and the last two the build. "1200801" against
    // "1200802" is 12008 on both sides and gets the short question; "1200801" against "1200901" is
    // 12008 below 12009 and asks for the users to leave first.
    const int banco = GetVersaoNoBanco().left(5).toInt();
    const int programa = Atual.left(5).toInt();
    QString pergunta;
    if (banco < programa) {
        GeraLog(QStringLiteral("Atualização de versão"));
        pergunta = QStringLiteral("Nova versão do sistema! É necessário atualizar o banco de dados.\r"
                                  "Solicite aos usuários que saiam do sistema antes de prosseguir com a "
                                  "atualização.\rAtualizar agora?");
    } else {
        GeraLog(QStringLiteral("Atualização de build"));
        pergunta = QStringLiteral("Nova versão do sistema, atualizar agora?");
    }
    // Without an interaction object nothing is upgraded, as nobody can confirm it. A database
    // created by this start is upgraded without the question.
    if (!m_interaction || (!m_bancoCriado && !m_interaction->confirm(pergunta)))
        return 4;

    GeraLog(QStringLiteral("Confirma a atualização"));
    try {
        // The loan has to end first: with a borrowed attachment CloseConexao returns without
        // detaching, and the engine's own connection is needed from here on.
        liberaEmprestada();
        CloseConexao();
        GeraLog(QStringLiteral("56"));
        SetOpenConexao();
        GeraLog(QStringLiteral("57"));
        // Taken before the steps run, because their records would make an empty database look like
        // one that had a version.
        const bool vazio = GetVersaoNoBanco() == kSemVersao;
        // The worker opens its own attachment in its thread.
        FreeConexao();
        m_interaction->setBusy(true);
        const bool ok = m_interaction->runProgress(*this);
        m_interaction->setBusy(false);
        if (!ok) {
            GeraLog(QStringLiteral("58"));
            return 4;
        }
        GeraLog(QStringLiteral("59"));
        // What changed since the last version means nothing to a database made just now, by this
        // start or by hand on a server (empty, no version yet).
        if (!m_bancoCriado && !vazio)
            GetVersaoSistema();
        GeraLog(QStringLiteral("60"));
        CloseConexao();
        return 3;
    } catch (const std::exception &e) {
        m_interaction->setBusy(false);
        GeraLog(QStringLiteral("61 - Erro: ") + errorText(e));
        // Steps committed before the failure stay in the database, so the version read earlier may
        // no longer be true. Clearing it makes the next check read how far the upgrade came.
        NoBanco.clear();
        try {
            // Only the open step is undone. This comes before the shutdown cycle below, which
            // closes the engine's connection and opens a new one.
            RollbackStep();
            CloseConexao();
        } catch (const std::exception &) {
            // The step's own failure is already logged; the rollback's adds nothing.
        }
        SetShutDown(true);
        showError(QStringLiteral("Erro na atualização do banco: ") + errorText(e));
        return 4;
    }
}

// --- statements and step transactions ---------------------------------------------------

FbTransaction &TVersao::StepTransaction()
{
    // Starts a transaction on demand, so a statement run before any BeginStepTransaction still has
    // one.
    if (!Transaction || !Transaction->isActive())
        BeginStepTransaction();
    return *Transaction;
}

bool TVersao::InTransaction() const
{
    return Transaction && Transaction->isActive();
}

void TVersao::BeginStepTransaction()
{
    FbDatabase &db = GetConexao();
    // Work that wasn't committed is thrown away here, so a step must end with CommitStep before
    // the next one begins.
    if (Transaction && Transaction->isActive())
        Transaction->rollback();
    Transaction = std::make_unique<FbTransaction>(db);
    // Both flags speak of the current transaction only: metadata changed but not committed, and
    // whether VERSAO was among it. They are reset wherever the transaction ends or commits.
    m_ddlPending = false;
    m_ddlVersao = false;
}

void TVersao::CommitStep()
{
    if (InTransaction())
        Transaction->commit();
    Transaction.reset();
    m_ddlPending = false;
    m_ddlVersao = false;
}

void TVersao::RollbackStep()
{
    if (InTransaction())
        Transaction->rollback();
    Transaction.reset();
    m_ddlPending = false;
    m_ddlVersao = false;
}

void TVersao::CommitPendingDdlOnVersao()
{
    // The step's record reads and writes VERSAO: only a change of that table must land first.
    if (m_ddlVersao)
        CommitPendingDdl();
}

void TVersao::CommitPendingDdl()
{
    // What is committed here stays even if the step later fails, since RollbackStep then undoes
    // only what came after. With no metadata pending nothing is committed.
    if (!m_ddlPending || !InTransaction())
        return;
    // New metadata reaches the statements that read it only once committed: the step's
    // work so far is committed with it, once, and the step's transaction goes on.
    Transaction->commitRetaining();
    m_ddlPending = false;
    m_ddlVersao = false;
}

void TVersao::ExecuteSQLCommitted(const QString &SQL)
{
    FbTransaction &tr = StepTransaction();
    // The step's earlier work is committed first, so a failure of this statement can undo nothing
    // but the statement itself.
    tr.commitRetaining();
    m_ddlPending = false;
    m_ddlVersao = false;
    try {
        ExecuteSQL(SQL);
        tr.commitRetaining();
    } catch (...) {
        // The same transaction is rolled back and started again, so the step can go on with it if
        // the caller handles the error.
        tr.rollback();
        tr.start();
        m_ddlPending = false;
        m_ddlVersao = false;
        throw;
    }
    m_ddlPending = false;
    m_ddlVersao = false;
}

void TVersao::runStatement(const QString &sql)
{
    const QString text = withoutTrailingSemicolon(sql);
    if (text.isEmpty())
        return;
    FbTransaction &tr = StepTransaction();
    const bool ddl = Schema::isDdl(text);
    // Must come before the statement is prepared, which is when the engine looks up the tables and
    // columns it names.
    if (Schema::needsCommittedMetadata(text))
        CommitPendingDdl();
    // Metadata changes stay in the step's transaction until something must read them, so a
    // step lands whole or not at all; a failing statement undoes only itself.
    {
        FbStatement st(tr, text);
        st.execute();
    }
    if (ddl) {
        m_ddlPending = true;
        // Whole words only: "ALTER TABLE VERSAO ADD" matches, "PK_VERSAO" doesn't, as the
        // underscore belongs to the word. A match inside a description costs no more than an
        // earlier commit.
        static const QRegularExpression versao(QStringLiteral("\\bVERSAO\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (versao.match(text).hasMatch())
            m_ddlVersao = true;
    }
}

void TVersao::ExecuteSQL(const QString &SQL)
{
    // A failing statement throws out of here, so the item position counts only statements that
    // succeeded.
    runStatement(SQL);
    ++m_progress.itemsPosition;
    publishProgress();
}

// --- table numbers left by a killed commit ---------------------------------------------------

namespace {
// Prefix of the tables made only to use up numbers. It must stay the same between runs, because a
// later run finds and drops leftovers by it.
const QString kLivre = QStringLiteral("VERSAO$LIVRE_");
}

void TVersao::ReclaimRelationIds()
{
    FbDatabase &db = GetConexao();
    QStringList placeholders;
    int next = 0, lastOrphan = -1;
    {
        FbTransaction tr(db);
        FbStatement left(tr, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                            "where RDB$RELATION_NAME starting with :P"));
        left.setParam(QStringLiteral("P"), kLivre);
        left.execute();
        // The names go straight into DROP TABLE, so only the prefix followed by digits is
        // accepted, not everything that starts with the prefix.
        static const QRegularExpression name(QStringLiteral("^VERSAO\\$LIVRE_\\d+$"));
        while (left.next()) {
            const QString n = left.value(0).toString();
            if (name.match(n).hasMatch())
                placeholders << n;
        }
        left.close();
        // Reads the next table number the database will hand out and the highest number that still
        // has pages but no table. Null means there is no such number and becomes -1.
        FbStatement ids(tr, QStringLiteral(
            "select d.RDB$RELATION_ID, (select max(p.RDB$RELATION_ID) from RDB$PAGES p where not exists "
            "(select 1 from RDB$RELATIONS r where r.RDB$RELATION_ID = p.RDB$RELATION_ID)) from RDB$DATABASE d"));
        ids.execute();
        if (ids.next()) {
            next = ids.value(0).toInt();
            lastOrphan = ids.isNull(1) ? -1 : ids.value(1).toInt();
        }
        ids.close();
        tr.commit();
    }
    // A kill while a commit was creating tables leaves their pages without their rows, and the
    // table numbers they took are handed out again: the next table given one of them cannot
    // get its keys ("cannot create index") on every run after. Tables made and dropped
    // here take those numbers out of use.
    if (lastOrphan >= next) {
        // With 150 next and 152 the highest orphan, three tables take 150, 151 and 152. If the
        // next number is already past the orphan, none is made.
        const int count = lastOrphan - next + 1;
        qWarning("Atualização do banco: %d números de tabela deixados por uma atualização interrompida", count);
        GeraLog(QStringLiteral("Números de tabela retomados: %1").arg(count));
        FbTransaction tr(db);
        for (int i = 0; i < count; ++i) {
            // Numbering goes on after the placeholders already found: with two left over, the
            // first new one ends in 2.
            const QString n = kLivre + QString::number(placeholders.size());
            FbStatement st(tr, QStringLiteral("CREATE TABLE %1 (A INTEGER)").arg(n));
            st.execute();
            placeholders << n;
        }
        // The tables are committed on their own before they are dropped. A kill between the two
        // leaves them in the catalogue, where the first query finds them on the next run.
        tr.commit();
    }
    if (placeholders.isEmpty())
        return;
    FbTransaction tr(db);
    for (const QString &n : placeholders) {
        FbStatement st(tr, QStringLiteral("DROP TABLE %1").arg(n));
        st.execute();
    }
    tr.commit();
}

// --- step records ------------------------------------------------------------------------

int TVersao::GetVersaoBancoParte(const QString &paf)
{
    // The part record is read in the step's own transaction: one transaction per step.
    BeginStepTransaction();
    // Zero means no part is recorded: no row, a null or a failed read all give it. The transaction
    // begun above stays open for the work of the step.
    int parte = 0;
    try {
        FbStatement st(StepTransaction(), ehPaf ? QStringLiteral("select VRS_PAR from VERSAO where VRS_PAF = :PAF")
                                                : QStringLiteral("select VRS_PAR from VERSAO where VRS_COD = :PAF"));
        // Without PAF the row is found by the program's key and the paf argument is not used.
        st.setParam(QStringLiteral("PAF"), ehPaf ? paf : QString::fromLatin1(kCodigoPrograma));
        st.execute();
        if (st.next() && !st.isNull(0))
            parte = st.value(0).toInt();
        st.close();
    } catch (const FbError &e) {
        GeraLog(QStringLiteral("Erro ao ler a parte da versao: ") + e.message());
        parte = 0;
    }
    return parte;
}

void TVersao::SetVersaoBancoParte(const QString &paf, const QString &ip)
{
    CommitPendingDdlOnVersao();
    // With no MATCHING clause the row is found by the primary key of VERSAO, so a record with the
    // same key is updated and not added twice.
    FbStatement st(StepTransaction(), QStringLiteral(
        "Update or Insert into VERSAO (VRS_COD, VRS_PAF, VRS_IPA, VRS_PAR, VRS_TPA) "
        "VALUES (:VRS_COD,:VRS_PAF,:VRS_IPA,:VRS_PAR,:VRS_TPA)"));
    st.setParam(QStringLiteral("VRS_COD"), QString::fromLatin1(kCodigoPrograma));
    st.setParam(QStringLiteral("VRS_PAF"), paf);
    st.setParam(QStringLiteral("VRS_IPA"), ip);
    st.setParam(QStringLiteral("VRS_PAR"), 1);
    st.setParam(QStringLiteral("VRS_TPA"), 1);
    st.execute();
    ++m_progress.itemsPosition;
    publishProgress();
    // The part's record and its work are committed together, so a part found by
    // GetVersaoBancoParte is one whose work has landed. The next statement starts a new
    // transaction.
    CommitStep();
}

void TVersao::SetVersaoBanco(const QString &cod, const QString &txt, const QDate &dta)
{
    CommitPendingDdlOnVersao();
    FbTransaction &tr = StepTransaction();
    FbStatement exists(tr, QStringLiteral("select count(*) from VERSAO where VRS_COD = :VRS_COD"));
    exists.setParam(QStringLiteral("VRS_COD"), cod);
    exists.execute();
    const bool present = exists.next() && exists.value(0).toInt() > 0;
    exists.close();
    // A record that is already there keeps its text and date, so running the step again changes
    // nothing. Nothing is committed here; that is left to CommitStep.
    if (!present) {
        FbStatement st(tr, QStringLiteral(
            "Insert into VERSAO (VRS_COD, VRS_TXT, VRS_DTA)  VALUES (:VRS_COD, :VRS_TXT, :VRS_DTA)"));
        st.setParam(QStringLiteral("VRS_COD"), cod);
        st.setParam(QStringLiteral("VRS_TXT"), txt);
        // An invalid date is stored as null.
        st.setParam(QStringLiteral("VRS_DTA"), dta.isValid() ? QVariant(dta) : QVariant());
        st.execute();
    }
    ++m_progress.itemsPosition;
    publishProgress();
}

void TVersao::SetVersaoBancoPDVPAF(const QString &paf, const QString &txt, const QDate &dta,
                                   const QString &ipa)
{
    CommitPendingDdlOnVersao();
    FbTransaction &tr = StepTransaction();
    // The program's key is the same in all these rows, so the pair of key and step number decides
    // whether the step is already recorded. As in SetVersaoBanco, the commit is left to the
    // caller.
    FbStatement exists(tr, QStringLiteral(
        "select count(*) from VERSAO where VRS_COD = :VRS_COD and VRS_PAF = :VRS_PAF"));
    exists.setParam(QStringLiteral("VRS_COD"), QString::fromLatin1(kCodigoPrograma));
    exists.setParam(QStringLiteral("VRS_PAF"), paf);
    exists.execute();
    const bool present = exists.next() && exists.value(0).toInt() > 0;
    exists.close();
    if (!present) {
        FbStatement st(tr, QStringLiteral(
            "Insert into VERSAO (VRS_COD, VRS_PAF, VRS_TXT, VRS_DTA, VRS_IPA)  "
            "VALUES(:VRS_COD,:VRS_PAF,:VRS_TXT,:VRS_DTA,:VRS_IPA)"));
        st.setParam(QStringLiteral("VRS_COD"), QString::fromLatin1(kCodigoPrograma));
        st.setParam(QStringLiteral("VRS_PAF"), paf);
        st.setParam(QStringLiteral("VRS_TXT"), txt);
        st.setParam(QStringLiteral("VRS_DTA"), dta.isValid() ? QVariant(dta) : QVariant());
        st.setParam(QStringLiteral("VRS_IPA"), ipa);
        st.execute();
    }
    ++m_progress.itemsPosition;
    publishProgress();
}

// --- machine identity ---------------------------------------------------------------------

QString TVersao::GetIPLocal()
{
    const auto addresses = QNetworkInterface::allAddresses();
    // Takes the first IPv4 address that isn't loopback, in the order the system lists them. On a
    // station with several adapters a change of that order changes the result, and atualizaChecada
    // then rewrites the record.
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString TVersao::GetMaquinaLocal()
{
    return QHostInfo::localHostName();
}

QString TVersao::GetIPMaquinaLocal()
{
    return GetIPLocal() + QLatin1Char('|') + GetMaquinaLocal();
}

QString TVersao::ipaDoBanco(FbDatabase &db, bool ehPaf, const QString &versao)
{
    try {
        // A read: no read-write transaction, whose start the engine writes to the disk.
        FbTransaction tr(db, true, true);
        FbStatement st(tr, ehPaf ? QStringLiteral("select VRS_IPA from VERSAO where VRS_PAF = :VRS_COD ")
                                 : QStringLiteral("select VRS_IPA from VERSAO where VRS_COD = :VRS_COD "));
        st.setParam(QStringLiteral("VRS_COD"), versao);
        st.execute();
        // A missing row, a null and a failed read all come back as an empty text, for which
        // parteIpa returns empty parts.
        QString ipa;
        if (st.next() && !st.isNull(0))
            ipa = st.value(0).toString();
        st.close();
        tr.commit();
        return ipa;
    } catch (const FbError &e) {
        qWarning().noquote() << "Versão: VRS_IPA não lido:" << errorText(e);
        return {};
    }
}

QString TVersao::parteIpa(const QString &ipa, bool endereco)
{
    // The stored form is address, bar, machine name, as GetIPMaquinaLocal builds it: "A|CAIXA1"
    // gives "A" with endereco true and "CAIXA1" with false. Without a bar both parts are empty.
    const int bar = ipa.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    return (endereco ? ipa.left(bar) : ipa.mid(bar + 1)).trimmed();
}

QString TVersao::GetIPBanco()
{
    return parteIpa(ipaDoBanco(GetConexao(), ehPaf, GetVersaoNoBanco()), true);
}

QString TVersao::GetMaquinaBanco()
{
    return parteIpa(ipaDoBanco(GetConexao(), ehPaf, GetVersaoNoBanco()), false);
}

void TVersao::updateIp()
{
    FbTransaction tr(GetConexao());
    FbStatement st(tr, ehPaf ? QStringLiteral("update VERSAO set VRS_IPA =:VRS_IPA where VRS_PAF = :VRS_COD ")
                             : QStringLiteral("update VERSAO set VRS_IPA =:VRS_IPA where VRS_COD = :VRS_COD "));
    st.setParam(QStringLiteral("VRS_IPA"), GetIPLocal() + QLatin1Char('|') + GetMaquinaLocal());
    // The row is looked up by the program's version. atualizaChecada calls this only after Igual,
    // when that is also the database's version.
    st.setParam(QStringLiteral("VRS_COD"), Atual);
    st.execute();
    tr.commit();
}

// --- small services -------------------------------------------------------------------------

int TVersao::GetConectados()
{
    GeraLog(QStringLiteral("verifica usuarios conectados"));
    try {
        FbTransaction tr(GetConexao());
        // The attachment running this query is active while it runs, so it is part of the count.
        FbStatement st(tr, QStringLiteral(
            "select Cast(Count(*) as Integer) as CONTADOR from mon$attachments where MON$USER <> 'SWEEPER' "
            "    and MON$STATE = 1 "));
        st.execute();
        const int n = st.next() ? st.value(0).toInt() : 0;
        st.close();
        tr.commit();
        GeraLog(QStringLiteral("usuarios conectados ok"));
        return n;
    } catch (const std::exception &e) {
        // The connection is dropped so that the next GetConexao opens a new one. The 0 returned
        // here means the count is unknown, not that nobody is connected.
        CloseConexao();
        GeraLog(QStringLiteral("Erro ao verificar os usuarios conectados: ") + errorText(e));
        return 0;
    }
}

QStringList TVersao::splitScript(const QString &script)
{
    QStringList out;
    QString rest = script.trimmed();
    while (!rest.isEmpty()) {
        // Every semicolon ends a statement, so a script can't have one inside a text or a
        // procedure body. The semicolon stays on the piece, and runStatement takes it off.
        const int semi = rest.indexOf(QLatin1Char(';'));
        QString statement = semi < 0 ? rest : rest.left(semi + 1);
        rest = semi < 0 ? QString() : rest.mid(semi + 1);
        const int comment = statement.indexOf(QStringLiteral("*/"));
        if (comment >= 0)
            statement = statement.mid(comment + 2);
        out << statement;
    }
    return out;
}

void TVersao::ExecutaScriptTxt(const QString &Script)
{
    const QString script = Script.trimmed();
    if (script.isEmpty()) {
        showInformation(QStringLiteral("Não possui script para executar!"));
        return;
    }
    const QStringList statements = splitScript(script);
    try {
        GetConexao();
        // Drops whatever an earlier step left open, so the script's commit takes in only its own
        // statements.
        RollbackStep();
        BeginStepTransaction();
        for (const QString &s : statements) {
            if (!s.trimmed().isEmpty())
                runStatement(s);
        }
        CommitStep();
        CloseConexao();
    } catch (const std::exception &e) {
        try {
            RollbackStep();
            CloseConexao();
        } catch (const std::exception &) {
            // The step's own failure is thrown below; the rollback's adds nothing.
        }
        // The failure ends here as a message and the caller gets no exception, unlike in
        // ExecutaScriptArq.
        showError(QStringLiteral("Erro na atualização do banco: ") + errorText(e));
    }
}

void TVersao::ExecutaScriptArq(const QString &Arquivo)
{
    // The statements run in the current step's transaction and nothing is committed here. A
    // failure is thrown on, so the caller can roll back the whole step. A missing or blank file
    // counts as nothing to do.
    QFile file(Arquivo);
    if (!file.exists())
        return;
    // A file held by another program is retried for about ten seconds.
    int tries = 0;
    while (!file.open(QIODevice::ReadOnly)) {
        // Five attempts with four pauses of 2000 ms between them, so the error comes after 8
        // seconds of waiting.
        if (++tries >= 5)
            throw FbError(QStringLiteral("Não foi possível abrir o arquivo ") + Arquivo);
        QThread::msleep(2000);
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Bytes that aren't valid UTF-8 are read as Latin-1, which accepts any byte, so scripts saved
    // either way keep their accents.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    const QString joined = lines.join(QString());
    if (joined.trimmed().isEmpty())
        return;
    const QStringList statements = splitScript(joined);
    for (const QString &s : statements) {
        if (s.trimmed().isEmpty())
            continue;
        try {
            runStatement(s);
        } catch (const std::exception &) {
            showInformation(QString::number(statements.size() + 1) + QLatin1Char(' ') + s);
            throw;
        }
    }
}

void TVersao::AlterDomainTamanhoString(int Tamanho, const QString &Campo, const QString &Tabela)
{
    QString dominio;
    try {
        FbTransaction tr(GetConexao());
        FbStatement st(tr, QStringLiteral(
            "select RDB$FIELD_SOURCE as DOMINIO from RDB$RELATION_FIELDS where RDB$FIELD_NAME = :C "
            " and RDB$RELATION_NAME = :T"));
        st.setParam(QStringLiteral("C"), Campo);
        st.setParam(QStringLiteral("T"), Tabela);
        st.execute();
        // The catalogue pads names with blanks, hence the trim. No row or a null leaves the domain
        // empty, which is refused below.
        if (st.next() && !st.isNull(0))
            dominio = st.value(0).toString().trimmed();
        st.close();
        tr.commit();
    } catch (const FbError &) {
        throw FbError(QStringLiteral("Erro ao localizar o dominio do campo na base de dados!"));
    }
    // A domain name can't be bound as a parameter and goes into the statement as text, so only
    // plain upper-case names are let through.
    static const QRegularExpression name(QStringLiteral("^[A-Z0-9_$]+$"));
    if (dominio.isEmpty() || !name.match(dominio).hasMatch())
        throw FbError(QStringLiteral("Não possui dominio definido para o campo ") + Campo
                      + QStringLiteral(" informado!"));
    // The type belongs to the domain, so every column declared on it changes along with the one
    // asked for. The change runs in the step's transaction, not in the reading one above.
    ExecuteSQL(QStringLiteral("ALTER DOMAIN %1 TYPE VARCHAR(%2) CHARACTER SET ISO8859_1").arg(dominio).arg(Tamanho));
}

QString TVersao::GetIdentificacao(FbDatabase *NovaConexao)
{
    // A connection passed in is used as it is; the engine's own is opened only when there is none.
    // The result is empty when company 1 has no row.
    FbDatabase &db = NovaConexao ? *NovaConexao : GetConexao();
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select EMP_INF FROM EMPRESA where EMP_COD = 1"));
    st.execute();
    const QString inf = st.next() ? st.value(0).toString() : QString();
    st.close();
    tr.commit();
    return inf;
}

int TVersao::GetFilialPdvPaf()
{
    try {
        FbTransaction tr(GetConexao());
        FbStatement st(tr, QStringLiteral(
            "select PRP_INT as PRS_COD,        (select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_OFF') "
            "as PRS_OFF from PROPRIEDADE where PRP_COD = 'PRS_COD' "));
        st.execute();
        // Stays 2 when the row is missing, and a failed read gives 2 as well. 'S' in PRS_OFF gives
        // 1 whatever number is stored.
        int result = 2;
        if (st.next())
            result = st.value(1).toString() == QLatin1String("S") ? 1 : st.value(0).toInt();
        st.close();
        tr.commit();
        return result;
    } catch (const FbError &e) {
        qWarning().noquote() << "Versão: filial do PDV não lida:" << errorText(e);
        return 2;
    }
}

QString TVersao::GetDataVersaoNoBanco()
{
    try {
        const QString versao = GetVersaoNoBanco();
        FbTransaction tr(GetConexao());
        FbStatement st(tr, QStringLiteral("select VRS_DTC from VERSAO where VRS_COD = :V"));
        st.setParam(QStringLiteral("V"), versao);
        st.execute();
        QString out;
        if (st.next() && !st.isNull(0)) {
            const QDateTime dtc = st.value(0).toDateTime();
            // A date up to 30 December 1899 is treated like a null: the result stays empty.
            if (dtc.isValid() && dtc.date() > QDate(1899, 12, 30))
                out = dtc.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        st.close();
        tr.commit();
        return out;
    } catch (const FbError &e) {
        qWarning().noquote() << "Versão: data da versão não lida:" << errorText(e);
        return {};
    }
}

// --- user-interface hand-over ---------------------------------------------------------------

void TVersao::showInformation(const QString &text)
{
    GeraLog(text);
    if (!m_interaction)
        return;
    // The text is also in the log, so it isn't lost without an interaction object. Steps run in a
    // worker thread, so the message goes through onUiThread, and the step waits until it has been
    // handled.
    onUiThread([this, text] { m_interaction->information(text); });
}

void TVersao::showError(const QString &text)
{
    GeraLog(text);
    if (!m_interaction)
        return;
    onUiThread([this, text] { m_interaction->error(text); });
}
