// The upgrade worker and the progress form's rules.
#include <schema/progressoversao.h>

#include <core/fbdatabase.h>

#include <QtCore/QEventLoop>
#include <QtCore/QMetaType>

namespace {
// Shown until the first progress report that carries a percentage text replaces it.
const QString kEmProcesso = QStringLiteral("Atualização 0% concluido.");
const QString kConcluido = QStringLiteral("Atualização foi concluída com sucesso.");
} // namespace

// An empty version skips mascara() and takes the literal zero version, so the label has a text
// even without a program version.
TProgressoVersaoRules::TProgressoVersaoRules(const QString &versaoPrograma)
    : m_versaoNova(versaoPrograma.isEmpty() ? QStringLiteral("00.000.00") : TVersao::mascara(versaoPrograma)),
      m_emProcesso(kEmProcesso), m_concluido(kConcluido)
{
}

int TProgressoVersaoRules::productPicture(const QString &executableName)
{
    // Case and one trailing ".EXE" are ignored: "vezidazozo.exe" becomes "VEZIDAZOZO" and gives 0.
    // A name with a folder in front gives -1.
    QString name = executableName.toUpper();
    if (name.endsWith(QLatin1String(".EXE")))
        name.chop(4);
    return name == QLatin1String("VEZIDAZOZO") ? 0 : -1;
}

void TProgressoVersaoRules::apply(const VersaoProgresso &progress)
{
    // The first outcome is final: progress that arrives after complete() or fail() changes neither
    // the numbers nor the text.
    if (m_completed || m_failed)
        return;
    m_progress = progress;
    // A report without a percentage text still updates the numbers, while the label keeps its last
    // text.
    if (!progress.percentText.isEmpty())
        m_emProcesso = progress.percentText;
}

void TProgressoVersaoRules::complete()
{
    m_completed = true;
}

// Keeps the bare error for errorText() and returns the prefixed text, so the prefix exists only in
// the dialog.
QString TProgressoVersaoRules::fail(const QString &error)
{
    m_failed = true;
    m_error = error;
    return QStringLiteral("Erro na atualização do banco: ") + error;
}

// --- worker -------------------------------------------------------------------------------

class TProcessoVersaoThread::Sink : public VersaoProgressSink {
public:
    // The engine calls this sink from the worker thread. It only emits a signal, and the queued
    // connection carries the numbers to the receiver's thread.
    explicit Sink(TProcessoVersaoThread &thread) : m_thread(thread) {}
    void progressChanged(const VersaoProgresso &progress) override { emit m_thread.progressChanged(progress); }

private:
    TProcessoVersaoThread &m_thread;
};

TProcessoVersaoThread::TProcessoVersaoThread(TVersao &engine, QObject *parent)
    : QThread(parent), m_engine(engine)
{
    // A queued signal copies its arguments through Qt's meta-type system, which has to know this
    // type.
    qRegisterMetaType<VersaoProgresso>("VersaoProgresso");
}

void TProcessoVersaoThread::run()
{
    Sink sink(*this);
    m_engine.setProgressSink(&sink);
    try {
        m_engine.SetVersaoSistema();
        // Reached only when SetVersaoSistema() returned without throwing, so true means the
        // catalogue ran to its end.
        m_ok = true;
    } catch (const std::exception &e) {
        m_ok = false;
        m_error = errorText(e);
        m_engine.GeraLog(QStringLiteral("Erro na atualização: ") + m_error);
        // The rollback has its own try block so that its failure does not skip the shutdown and
        // the close below.
        try {
            m_engine.RollbackStep();
        } catch (const std::exception &) {
            // The step's own failure is already logged; the rollback's adds nothing.
        }
        m_engine.SetShutDown(true);
        try {
            m_engine.CloseConexao();
        } catch (const std::exception &) {
            // The step's own failure is already logged; the close's adds nothing.
        }
    }
    m_engine.FreeConexao();
    // The sink lives on this stack frame, so the engine has to let go of it before run() returns.
    m_engine.setProgressSink(nullptr);
    emit finishedRun(m_ok, m_error);
}

// --- one run --------------------------------------------------------------------------------

TProcessoVersaoRun::TProcessoVersaoRun(TVersao &engine, QObject *parent)
    : QObject(parent), m_engine(engine), m_rules(engine.GetVersaoAtual())
{
}

TProcessoVersaoRun::~TProcessoVersaoRun()
{
    // Deleting a QThread that is still running aborts the program, so this blocks until the worker
    // ends. The pointer is null when start() was never called.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void TProcessoVersaoRun::start()
{
    m_thread = new TProcessoVersaoThread(m_engine);
    // Both connections are made before the thread starts and both are queued, so the rules and
    // texts are touched only in this object's thread, and finishedRun arrives after the progress
    // emitted before it.
    connect(m_thread, &TProcessoVersaoThread::progressChanged, this, &TProcessoVersaoRun::onProgress,
            Qt::QueuedConnection);
    connect(m_thread, &TProcessoVersaoThread::finishedRun, this, &TProcessoVersaoRun::onFinished,
            Qt::QueuedConnection);
    m_thread->start();
}

bool TProcessoVersaoRun::wait()
{
    // m_finished is set by a queued slot, which needs a running event loop; blocking on the thread
    // here would keep it from being delivered. start() has to come first, or nothing ends the
    // loop.
    if (!m_finished) {
        QEventLoop loop;
        connect(this, &TProcessoVersaoRun::finished, &loop, &QEventLoop::quit);
        if (!m_finished)
            loop.exec();
    }
    return m_ok;
}

void TProcessoVersaoRun::onProgress(const VersaoProgresso &p)
{
    const QString before = m_rules.emProcesso();
    m_rules.apply(p);
    // Reports of "10%", "10%" and "20%" add two entries, since an unchanged text is not repeated.
    if (m_rules.emProcesso() != before)
        m_texts << m_rules.emProcesso();
    emit changed();
}

void TProcessoVersaoRun::onFinished(bool ok, const QString &error)
{
    // finishedRun is emitted from inside run(), so the thread may still be winding down when this
    // slot runs.
    m_thread->wait();
    m_ok = ok;
    if (ok) {
        m_rules.complete();
    } else {
        const QString text = m_rules.fail(error);
        if (m_engine.interaction())
            m_engine.interaction()->error(text);
    }
    // Set before the signals, so their receivers already see the final state. changed() goes first
    // to let the form redraw before finished() closes it.
    m_finished = true;
    emit changed();
    emit finished(ok);
}
