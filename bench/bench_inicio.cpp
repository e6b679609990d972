// Start of the till under a private Xvfb: launch -> start screen -> OK -> main frame mapped, against
// a bare Qt window that attaches once to the same database file (embedded, same lock folder) in the
// same run, alternating. Prints every run, both medians and their ratio.
//
//   bench_inicio [runs] [program]     (defaults 5 and shell/vezidazozo beside this benchmark)
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <tests/support/templatedatabase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The child run with --base gives its window this title and Bancada::mede waits for it, so both
// sides have to share the one constant.
constexpr const char *kTituloBase = "bench base";

// The bare window: one attachment, one window, gone once the window is up.
int janelaBase(int argc, char **argv, const QString &banco)
{
    QApplication app(argc, argv);
    FbDatabase::prepareEmbeddedEnvironment();
    FbDatabase db;
    FbConnectParams p;
    p.database = banco;
    p.password = TSistema::GetInstance()->SenhaSYSDBA();
    // The attachment comes before the window, so the time until the window is mapped includes
    // loading the engine and opening the database.
    db.attach(p);
    QMainWindow w;
    w.setWindowTitle(QString::fromLatin1(kTituloBase));
    w.setCentralWidget(new QLabel(QStringLiteral("base"), &w));
    w.showMaximized();
    // Ends the process by itself after two seconds of event loop; mede usually kills it sooner,
    // once it has seen the title.
    QTimer::singleShot(2000, &app, &QCoreApplication::quit);
    return app.exec();
}

// A private X server and this process's own connection to it. inicia must have given true before
// the other calls, which use the connection without checking it. Top-level windows that other
// programs map on the display arrive here as events.
class Xvfb {
public:
    // Disconnects while the server is still there, then asks it to end and waits up to three
    // seconds. A server still running after that is killed by QProcess's own destructor.
    ~Xvfb()
    {
        if (m_conexao)
            xcb_disconnect(m_conexao);
        if (m_servidor.state() != QProcess::NotRunning) {
            m_servidor.terminate();
            m_servidor.waitForFinished(3000);
        }
    }

    bool inicia()
    {
        // The search starts at a number taken from the process id, so two runs at once seldom try
        // the same display: id 1234 gives 90 + 34 = 124. A socket or a lock file marks a number as
        // taken, and with none free up to 199 the result is false.
        for (int n = 90 + int(QCoreApplication::applicationPid() % 50); n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_display = QStringLiteral(":%1").arg(n);
            m_servidor.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                      QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                                      QStringLiteral("tcp")});
            if (!m_servidor.waitForStarted(3000))
                return false;
            // waitForStarted only tells that the process exists, not that it accepts connections
            // yet. Up to 100 tries, 30 ms apart, give it about three seconds.
            for (int i = 0; i < 100; ++i) {
                m_conexao = xcb_connect(m_display.toLatin1().constData(), nullptr);
                if (!xcb_connection_has_error(m_conexao))
                    break;
                // xcb_connect gives an object even when it fails, and that object has to be
                // released too. The null set next is how the check after the loop knows that no
                // try succeeded.
                xcb_disconnect(m_conexao);
                m_conexao = nullptr;
                QThread::msleep(30);
            }
            if (!m_conexao)
                return false;
            m_raiz = xcb_setup_roots_iterator(xcb_get_setup(m_conexao)).data->root;
            // On the root window this mask reports the mapping of its children, the top-level
            // windows. It is set before any program is started, so no early window is missed.
            const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_conexao, m_raiz, XCB_CW_EVENT_MASK, &mascara);
            m_nomeUtf8 = atomo("_NET_WM_NAME");
            m_utf8 = atomo("UTF8_STRING");
            xcb_flush(m_conexao);
            return true;
        }
        return false;
    }

    QString display() const { return m_display; }

    // The title of the next top-level window mapped, within the time left; empty on time-out.
    std::optional<std::pair<xcb_window_t, QString>> proximoMapeamento(int msRestantes)
    {
        QElapsedTimer t;
        t.start();
        // With no time left, zero or negative, the loop is skipped and the result is nullopt at
        // once; mede counts on this when its limit has run out.
        while (t.elapsed() < msRestantes) {
            // Polling does not block, so the time limit holds even when no event comes. The short
            // sleep spares the processor and adds only a fraction of a millisecond to the measured
            // times.
            xcb_generic_event_t *e = xcb_poll_for_event(m_conexao);
            if (!e) {
                QThread::usleep(200);
                continue;
            }
            // xcb hands over events allocated with malloc; the guard frees this one on each way
            // out, the two continues included.
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> guarda(e, &std::free);
            // The top bit marks an event sent by another client, so it is masked off before the
            // type is compared.
            if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
            // Menus, tooltips and similar pop-ups set this flag; they are not the windows being
            // waited for.
            if (m->override_redirect)
                continue;
            // A window without a title still gives a pair, with an empty string. Only a time-out
            // gives nullopt.
            return std::make_pair(m->window, titulo(m->window));
        }
        return std::nullopt;
    }

    // A click of the first button at a point of the window, as the pointer would make it.
    void clica(xcb_window_t janela, int x, int y)
    {
        for (uint8_t tipo : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t ev;
            // Zeroes the fields not set below, the root coordinates among them, so no stray bytes
            // go out.
            std::memset(&ev, 0, sizeof ev);
            ev.response_type = tipo;
            ev.detail = 1;
            ev.time = XCB_CURRENT_TIME;
            ev.root = m_raiz;
            ev.event = janela;
            ev.child = XCB_NONE;
            ev.event_x = int16_t(x);
            ev.event_y = int16_t(y);
            ev.same_screen = 1;
            // The state holds the buttons as they were just before the event: none at the press,
            // the first one down at the release.
            ev.state = tipo == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            // With an empty event mask the X server delivers the event to the client that created
            // the window, whatever events it selected.
            xcb_send_event(m_conexao, 0, janela, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        }
        // Polling for events does not send what xcb has buffered, so without this the click could
        // stay here while mede waits for the next window.
        xcb_flush(m_conexao);
    }

private:
    // Waits for the server's answer. The 0 has the atom created when it does not exist yet, and a
    // failed request gives XCB_NONE.
    xcb_atom_t atomo(const char *nome)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(m_conexao, xcb_intern_atom(m_conexao, 0, uint16_t(std::strlen(nome)), nome), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }

    QString titulo(xcb_window_t janela)
    {
        // Tries the UTF-8 title first and the older WM_NAME after it. A property that is missing
        // or of another type comes back with no bytes, so the loop goes on to the next.
        for (auto [nome, tipo] : {std::pair{m_nomeUtf8, m_utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME),
                                                                             xcb_atom_t(XCB_ATOM_STRING)}}) {
            // The length is counted in units of four bytes: 256 reads at most 1024 bytes of title.
            xcb_get_property_reply_t *r = xcb_get_property_reply(
                m_conexao, xcb_get_property(m_conexao, 0, janela, nome, tipo, 0, 256), nullptr);
            if (!r)
                continue;
            // The value has no closing zero, so its length is passed along. The text is copied
            // into the QString before the reply is freed.
            const QString t = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)),
                                                xcb_get_property_value_length(r));
            std::free(r);
            if (!t.isEmpty())
                return t;
        }
        return {};
    }

    QProcess m_servidor;
    QString m_display;
    xcb_connection_t *m_conexao = nullptr;
    xcb_window_t m_raiz = 0;
    xcb_atom_t m_nomeUtf8 = XCB_NONE;
    xcb_atom_t m_utf8 = XCB_NONE;
};

// Milliseconds since just before the process was started, with -1 for a window not seen. The bare
// window fills only quadro.
struct Medida {
    qint64 inicio = -1;  // the start screen mapped
    qint64 quadro = -1;  // the main frame (or the bare window) mapped
};

// Runs one program at a time on the display and times its windows. Events are not matched to a
// process, so one run must be over before the next starts. The Xvfb object is held by reference
// and must outlive this one.
class Bancada {
public:
    Bancada(Xvfb &x, QProcessEnvironment ambiente) : m_x(x), m_ambiente(std::move(ambiente)) {}

    // ehPrograma chooses between the till's two windows, with a click between them, and the single
    // bare window. Gives nullopt when the process does not start within 5 seconds or the last
    // window awaited is not mapped within 30 seconds of the launch.
    std::optional<Medida> mede(const QString &programa, const QStringList &argumentos, bool ehPrograma)
    {
        QProcess p;
        p.setProcessEnvironment(m_ambiente);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The program's standard output is dropped so that it cannot mix with the table printed
        // here; its errors still come through.
        p.setStandardOutputFile(QProcess::nullDevice());
        Medida m;
        QElapsedTimer t;
        t.start();
        p.start(programa, argumentos);
        if (!p.waitForStarted(5000))
            return std::nullopt;
        bool ok = false;
        while (true) {
            // The limit covers the whole run, not each window: a window seen at 12,000 ms leaves
            // 18,000 for the rest.
            const auto mapeada = m_x.proximoMapeamento(int(30000 - t.elapsed()));
            if (!mapeada)
                break;
            const auto &[janela, titulo] = *mapeada;
            if (!ehPrograma) {
                if (titulo.startsWith(QLatin1String(kTituloBase))) {
                    m.quadro = t.elapsed();
                    ok = true;
                    break;
                }
            } else if (titulo.startsWith(QLatin1String("Acessando")) && m.inicio < 0) {
                // Only the first window with this title sets the time and gets the click; a later
                // one matches no branch and is passed over.
                m.inicio = t.elapsed();
                // The OK image of the start screen.
                m_x.clica(janela, 700, 444);
            } else if (titulo.startsWith(QLatin1String("Zelto Orva PDV PAF"))) {
                m.quadro = t.elapsed();
                ok = true;
                break;
            } else if (!titulo.startsWith(QLatin1String("Acessando"))) {
                // Other windows are reported, not treated as a failure, so a message box that
                // holds the program up can be seen before the time-out.
                std::fprintf(stderr, "  window at %lld ms: %s\n", static_cast<long long>(t.elapsed()),
                             qPrintable(titulo));
            }
        }
        // The process is killed and waited for on success and on time-out alike, so the database
        // and the display are free for the next run.
        p.kill();
        p.waitForFinished(5000);
        if (!ok)
            return std::nullopt;
        return m;
    }

private:
    Xvfb &m_x;
    QProcessEnvironment m_ambiente;
};

// The auxiliary file the installation supplies, every line scrambled.
bool escreveArquivoAuxiliar(const QString &caminho, const QString &md5Executavel)
{
    // The place in the list is the line in the file: a value added before the digest would push it
    // off its line.
    const QStringList valores = {
        QStringLiteral("LAU0012024"), QStringLiteral("01234567000190"), QStringLiteral("110042490114"),
        QStringLiteral("4455"), QStringLiteral("ZELTO SISTEMAS LTDA"), QStringLiteral("ZELTO"),
        QStringLiteral("RUA UM"), QStringLiteral("CENTRO"), QStringLiteral("PORTO VELHO"), QStringLiteral("RO"),
        QStringLiteral("CONTATO"), QStringLiteral("6900000000"), QStringLiteral("VEZIDAZOZO"),
        md5Executavel, QStringLiteral("25.013.35"), QStringLiteral("ECF-IF"), QStringLiteral("BEMATECH"),
        QStringLiteral("MP-4200 TH FI"), QStringLiteral("01.00.00"), QStringLiteral("BE0000000000000000000"),
        QStringLiteral("0"), QString(), QString(), QString(), QString()};
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString &v : valores)
        f.write((EmbaralhaTexto(v, chaveEmbaralhamento(), 0, 1) + QStringLiteral("\r\n")).toLatin1());
    return true;
}

// An even count gives the mean of the two middle values: 410, 420, 440 and 500 give 430. An empty
// list gives 0.
double mediana(QList<qint64> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? double(v.at(n / 2)) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2.0;
}

// The list must not be empty, as both iterators are read at once; main runs at least one round
// before calling this.
QString faixa(const QList<qint64> &v)
{
    return QStringLiteral("%1-%2").arg(*std::min_element(v.begin(), v.end())).arg(*std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmark starts itself with --base for the bare window. This is settled before the
    // QCoreApplication below, because janelaBase makes a QApplication and a process may hold only
    // one application object.
    if (argc >= 3 && std::strcmp(argv[1], "--base") == 0)
        return janelaBase(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    // An argument that is not a number becomes 0 in atoi and so gives one run.
    const int execucoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString programa =
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../shell/vezidazozo"));
    if (!QFileInfo(programa).isExecutable()) {
        std::fprintf(stderr, "program not found: %s\n", qPrintable(programa));
        return 2;
    }

    QTemporaryDir dir;
    const QString raiz = dir.path();
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    for (const char *nome : {"data", "user", "docs"}) {
        const QString pasta = raiz + QLatin1Char('/') + QLatin1String(nome);
        QDir().mkpath(pasta);
        // "data" gives PDV_DATA_ROOT and "user" PDV_USER_ROOT, while "docs" has a name of its own.
        // amb is a copy taken before the loop, so each value is set twice: for this process and
        // for the ones it starts.
        const QByteArray var = nome == QByteArray("docs") ? QByteArray("PDV_DOCUMENTS_ROOT")
                                                           : QByteArray("PDV_") + QByteArray(nome).toUpper() + "_ROOT";
        qputenv(var.constData(), QFile::encodeName(pasta));
        amb.insert(QString::fromLatin1(var), pasta);
    }
    qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    amb.insert(QStringLiteral("PDV_SYSTEM_NAME"), QStringLiteral("vezidazozo"));
    // A lock folder already set outside is kept; otherwise one is made in the scratch folder. Both
    // kinds of run get the same value through amb.
    QString trava = qEnvironmentVariable("FIREBIRD_LOCK");
    if (trava.isEmpty()) {
        trava = raiz + QStringLiteral("/lock");
        QDir().mkpath(trava);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(trava));
    }
    amb.insert(QStringLiteral("FIREBIRD_LOCK"), trava);
    const QString execucao = raiz + QStringLiteral("/run");
    QDir().mkpath(execucao);
    // A runtime folder is expected to be open to its owner alone, and Qt warns about other
    // permissions.
    QFile::setPermissions(execucao, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    amb.insert(QStringLiteral("XDG_RUNTIME_DIR"), execucao);
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keeps the theme plugin of the caller's desktop from being loaded into the measured start.
    amb.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));

    TSistema *sistema = TSistema::GetInstance();
    const QString banco = sistema->GetPathDataSistema() + QStringLiteral("ViduRID.fdb");
    QString erro;
    if (!TestSupport::TemplateDatabase::copyTo(banco, &erro)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(erro));
        return 1;
    }
    // As an installation at the current version has it: the executable's digest on line 14.
    if (!escreveArquivoAuxiliar(sistema->GetPathUserSistema() + QStringLiteral("ArquivoAuxiliar.aax"),
                                CalculaMD5(programa, false).toLower()))
        return 1;

    Xvfb x;
    if (!x.inicia()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    amb.insert(QStringLiteral("DISPLAY"), x.display());
    Bancada bancada(x, amb);
    const QString eu = QCoreApplication::applicationFilePath();
    const QStringList argsBase = {QStringLiteral("--base"), banco};

    // One run of each first: the key made on first use, the page cache, the engine's files.
    if (!bancada.mede(eu, argsBase, false) || !bancada.mede(programa, {}, true)) {
        std::fprintf(stderr, "a warm-up run did not reach its window\n");
        return 1;
    }

    QList<qint64> base, quadro, inicio, aposOk;
    std::printf("run  base_ms  start_screen_ms  main_frame_ms  ok_to_frame_ms\n");
    for (int i = 0; i < execucoes; ++i) {
        const auto b = bancada.mede(eu, argsBase, false);
        const auto p = bancada.mede(programa, {}, true);
        if (!b || !p) {
            // One failed round ends the benchmark, so the medians are printed only when all the
            // rounds are complete.
            std::fprintf(stderr, "run %d did not reach its window\n", i + 1);
            return 1;
        }
        base << b->quadro;
        quadro << p->quadro;
        inicio << p->inicio;
        // Time from the start screen to the main frame, as the click is sent right after the first
        // is noted: 900 ms and 2100 ms give 1200.
        aposOk << p->quadro - p->inicio;
        std::printf("%3d  %7lld  %15lld  %13lld  %14lld\n", i + 1, static_cast<long long>(b->quadro),
                    static_cast<long long>(p->inicio), static_cast<long long>(p->quadro),
                    static_cast<long long>(p->quadro - p->inicio));
        // Shows each round as it ends, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    const double mb = mediana(base);
    const double mq = mediana(quadro);
    std::printf("bare window median: %.0f ms (%s)\n", mb, qPrintable(faixa(base)));
    std::printf("start screen median: %.0f ms (%s)\n", mediana(inicio), qPrintable(faixa(inicio)));
    std::printf("main frame median: %.0f ms (%s)\n", mq, qPrintable(faixa(quadro)));
    // The median of each round's own difference, which need not equal the difference of the two
    // medians above.
    std::printf("OK to main frame median: %.0f ms (%s)\n", mediana(aposOk), qPrintable(faixa(aposOk)));
    // A main frame at 1500 ms over a bare window at 600 ms prints 2.50.
    std::printf("ratio: %.2f (target <= 2)\n", mb > 0 ? mq / mb : 0.0);
    return 0;
}
