// The embedded browser on QtWebEngine: the one file that includes its headers, built into the
// library the look-ups load when they first open a browser.
#include <navegador/motornavegador.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEngineFullScreenRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

namespace {

// The page hands its dialogs and new windows to the form.
class PaginaNavegador : public QWebEnginePage {
public:
    PaginaNavegador(QWebEngineView *vista, const EventosNavegador &eventos, QObject *parent)
        : QWebEnginePage(parent), m_vista(vista), m_eventos(eventos)
    {
    }

protected:
    void javaScriptAlert(const QUrl &, const QString &msg) override
    {
        m_eventos.dialogo(TipoDialogoPagina::Alerta, msg, QString(), nullptr);
    }
    bool javaScriptConfirm(const QUrl &, const QString &msg) override
    {
        return m_eventos.dialogo(TipoDialogoPagina::Confirmacao, msg, QString(), nullptr);
    }
    bool javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result) override
    {
        return m_eventos.dialogo(TipoDialogoPagina::Pergunta, msg, defaultValue, result);
    }
    QWebEnginePage *createWindow(WebWindowType) override
    {
        if (!m_eventos.popupNoQuadroPrincipal()) {
            // A window of its own, as the page asked, with the program's icon; it goes with the browser.
            auto *janela = new QWebEngineView(m_vista);
            janela->setWindowFlag(Qt::Window);
            janela->setAttribute(Qt::WA_DeleteOnClose);
            janela->setWindowIcon(QApplication::windowIcon());
            janela->resize(800, 600);
            janela->show();
            return janela->page();
        }
        // The new window's address arrives in a page of its own; it is then opened in the main frame.
        auto *popup = new QWebEnginePage(this);
        connect(popup, &QWebEnginePage::urlChanged, this, [this, popup](const QUrl &url) {
            setUrl(url);
            popup->deleteLater();
        });
        return popup;
    }

private:
    QWebEngineView *m_vista;
    EventosNavegador m_eventos;
};

// Every resource the page fetches after its load (a search answered in place, a frame) may change the
// source: each one restarts the timer that reads it again.
class RecursosNavegador : public QWebEngineUrlRequestInterceptor {
public:
    RecursosNavegador(QTimer *timer, QObject *parent) : QWebEngineUrlRequestInterceptor(parent), m_timer(timer) {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        QMetaObject::invokeMethod(m_timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    }

private:
    QPointer<QTimer> m_timer;
};

class MotorWebEngine : public MotorNavegador {
public:
    QWebEngineView *cria(QWidget *pai, QTimer *releitura, EventosNavegador eventos) override
    {
        auto *vista = new QWebEngineView(pai);
        vista->setObjectName(QStringLiteral("crm"));
        vista->setPage(new PaginaNavegador(vista, eventos, vista));
        vista->page()->setUrlRequestInterceptor(new RecursosNavegador(releitura, vista));
        // No WebRTC address leaks past a proxy: the page gets no local addresses.
        vista->settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        vista->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        QWebEnginePage *pagina = vista->page();
        QObject::connect(pagina, &QWebEnginePage::loadStarted, vista, eventos.inicioCarga);
        QObject::connect(pagina, &QWebEnginePage::loadProgress, vista, eventos.progresso);
        QObject::connect(pagina, &QWebEnginePage::loadFinished, vista, [f = eventos.fimCarga](bool) { f(); });
        QObject::connect(pagina, &QWebEnginePage::fullScreenRequested, vista,
                         [f = eventos.telaCheia](QWebEngineFullScreenRequest pedido) {
                             pedido.accept();
                             f(pedido.toggleOn());
                         });
        return vista;
    }
    QWidget *widget(QWebEngineView *vista) override { return vista; }
    void carrega(QWebEngineView *vista, const QString &url) override { vista->load(QUrl(url)); }
    void codigoFonte(QWebEngineView *vista, std::function<void(const QString &)> aoReceber) override
    {
        vista->page()->toHtml(std::move(aoReceber));
    }
    void executaScript(QWebEngineView *vista, const QString &script, std::function<void()> aoTerminar) override
    {
        if (!aoTerminar) {
            vista->page()->runJavaScript(script);
            return;
        }
        vista->page()->runJavaScript(script, [f = std::move(aoTerminar)](const QVariant &) { f(); });
    }
    QString endereco(QWebEngineView *vista) override { return vista->url().toString(); }
    void para(QWebEngineView *vista) override { vista->page()->triggerAction(QWebEnginePage::Stop); }
};

} // namespace

extern "C" Q_DECL_EXPORT MotorNavegador *pdv_motor_navegador()
{
    static MotorWebEngine motor;
    return &motor;
}
