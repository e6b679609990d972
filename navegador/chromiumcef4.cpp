#include <navegador/chromiumcef4.h>

#include <core/messages.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEngineFullScreenRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <unistd.h>

namespace {

// The page hands its dialogs and new windows to the form.
class PaginaNavegador : public QWebEnginePage {
public:
    PaginaNavegador(TFrmChromiumCEF4 *form, QObject *parent) : QWebEnginePage(parent), m_form(form) {}

protected:
    void javaScriptAlert(const QUrl &, const QString &msg) override
    {
        m_form->DialogoPagina(TFrmChromiumCEF4::TipoDialogo::Alerta, msg, QString(), nullptr);
    }
    bool javaScriptConfirm(const QUrl &, const QString &msg) override
    {
        return m_form->DialogoPagina(TFrmChromiumCEF4::TipoDialogo::Confirmacao, msg, QString(), nullptr);
    }
    bool javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result) override
    {
        return m_form->DialogoPagina(TFrmChromiumCEF4::TipoDialogo::Pergunta, msg, defaultValue, result);
    }
    QWebEnginePage *createWindow(WebWindowType) override
    {
        if (!m_form->PopupNoQuadroPrincipal()) {
            // A window of its own, as the page asked, with the program's icon; it goes with the browser.
            auto *janela = new QWebEngineView(m_form->crm);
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
    TFrmChromiumCEF4 *m_form;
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
    QTimer *m_timer;
};

} // namespace

void TFrmChromiumCEF4::Espera(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

TFrmChromiumCEF4::TFrmChromiumCEF4(QWidget *parent) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmChromiumCEF4"));
    resize(980, 680);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    CEFWindowParent = new QWidget(this);
    CEFWindowParent->setObjectName(QStringLiteral("CEFWindowParent"));
    CEFWindowParent->setLayout(new QVBoxLayout);
    CEFWindowParent->layout()->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(CEFWindowParent, 1);
    MemoCodFonte = new QPlainTextEdit(this);
    MemoCodFonte->setObjectName(QStringLiteral("MemoCodFonte"));
    MemoCodFonte->setVisible(false);
    PnlBotao = new QWidget(this);
    PnlBotao->setObjectName(QStringLiteral("PnlBotao"));
    auto *botoes = new QHBoxLayout(PnlBotao);
    botoes->addStretch(1);
    BtnGrava = new QPushButton(QStringLiteral("Grava"), PnlBotao);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnGrava->setEnabled(false);
    BtnGrava->setProperty("Tag", 0);
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), PnlBotao);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnFecha);
    raiz->addWidget(PnlBotao);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFrmChromiumCEF4::ObtemCodigoFonte);

    connect(BtnGrava, &QPushButton::clicked, this, [this] {
        ProcessaGravacao(MemoCodFonte->toPlainText());
        BtnGrava->setProperty("Tag", 99);
        accept();
    });
    connect(BtnFecha, &QPushButton::clicked, this, [this] {
        BtnGrava->setProperty("Tag", 0);
        reject();
    });
}

TFrmChromiumCEF4::~TFrmChromiumCEF4() = default;

QString TFrmChromiumCEF4::GetURL()
{
    return QString();
}

void TFrmChromiumCEF4::AposCarregarURL() {}

void TFrmChromiumCEF4::ProcessaGravacao(const QString &texto)
{
    if (texto.isEmpty())
        return;
    QString r = texto;
    r.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    MemoCodFonte->setPlainText(r.replace(QLatin1String("&amp;"), QLatin1String("&")));
}

void TFrmChromiumCEF4::AposObterCodigoFonte() {}

bool TFrmChromiumCEF4::NavegadorPodeAbrir()
{
    // Chromium ends the whole program when it starts as root with its sandbox on: refuse instead.
    if (geteuid() != 0)
        return true;
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

void TFrmChromiumCEF4::FormShow()
{
    move(GetPosicaoForm(this, FormStyle(), QStringLiteral("L"), width()),
         GetPosicaoForm(this, FormStyle(), QStringLiteral("T"), height()));
    if (crm || FClosing)
        return;
    if (!NavegadorPodeAbrir()) {
        FCanClose = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                Messages::information(QStringLiteral("A consulta pela internet não abre com o programa executado como "
                                                     "administrador (root). Execute o programa com um usuário comum."));
                reject();
            },
            Qt::QueuedConnection);
        return;
    }
    criaNavegador();
}

void TFrmChromiumCEF4::criaNavegador()
{
    crm = new QWebEngineView(CEFWindowParent);
    crm->setObjectName(QStringLiteral("crm"));
    crm->setPage(new PaginaNavegador(this, crm));
    crm->page()->setUrlRequestInterceptor(new RecursosNavegador(Timer1, crm));
    // No WebRTC address leaks past a proxy: the page gets no local addresses.
    crm->settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    crm->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    CEFWindowParent->layout()->addWidget(crm);
    QWebEnginePage *pagina = crm->page();
    connect(pagina, &QWebEnginePage::loadStarted, this, [this] {
        m_carregando = true;
        if (!FClosing)
            StatusBar1->showMessage(QStringLiteral("Loading..."));
    });
    connect(pagina, &QWebEnginePage::loadProgress, this, [this](int p) {
        if (!FClosing && m_carregando)
            StatusBar1->showMessage(QStringLiteral("Loading... %1%").arg(p));
    });
    connect(pagina, &QWebEnginePage::loadFinished, this, [this](bool) {
        m_carregando = false;
        if (FClosing)
            return;
        StatusBar1->showMessage(QStringLiteral("Finished"));
        QMetaObject::invokeMethod(this, &TFrmChromiumCEF4::ObtemCodigoFonte, Qt::QueuedConnection);
        AposCarga();
    });
    connect(pagina, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest pedido) {
        pedido.accept();
        telaCheia(pedido.toggleOn());
    });
    QMetaObject::invokeMethod(this, &TFrmChromiumCEF4::navegadorCriado, Qt::QueuedConnection);
}

void TFrmChromiumCEF4::navegadorCriado()
{
    if (!crm || FClosing)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString url = GetURL();
    if (!url.isEmpty()) {
        m_carregando = true;
        crm->load(QUrl(url));
    }
    AposCarregarURL();
    QApplication::restoreOverrideCursor();
}

void TFrmChromiumCEF4::ObtemCodigoFonte()
{
    if (!crm || FClosing)
        return;
    QPointer<TFrmChromiumCEF4> eu(this);
    crm->page()->toHtml([eu](const QString &html) {
        if (!eu || eu->FClosing)
            return;
        QString t = html;
        eu->MemoCodFonte->setPlainText(t.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive));
        eu->AposObterCodigoFonte();
    });
}

void TFrmChromiumCEF4::ExecutaScript(const QString &script, bool espera)
{
    if (!crm || FClosing)
        return;
    if (!espera) {
        crm->page()->runJavaScript(script);
        return;
    }
    QEventLoop laco;
    QPointer<QEventLoop> alvo(&laco);
    crm->page()->runJavaScript(script, [alvo](const QVariant &) {
        if (alvo)
            alvo->quit();
    });
    QTimer::singleShot(5000, &laco, &QEventLoop::quit);
    laco.exec();
}

QString TFrmChromiumCEF4::EnderecoAtual() const
{
    return crm ? crm->url().toString() : QString();
}

bool TFrmChromiumCEF4::DialogoPagina(TipoDialogo tipo, const QString &mensagem, const QString &padrao,
                                     QString *resposta)
{
    if (m_dialogoPendente)
        return false;
    m_dialogoPendente = true;
    const QString texto = QStringLiteral("\n\n") + mensagem;
    bool ok = false;
    switch (tipo) {
    case TipoDialogo::Alerta:
        Messages::information(texto);
        ok = true;
        break;
    case TipoDialogo::Confirmacao: ok = Messages::confirm(texto); break;
    case TipoDialogo::Pergunta: {
        InputRequest pedido;
        pedido.prompt = mensagem;
        pedido.defaultText = padrao;
        const InputReply r = Messages::input(pedido);
        ok = r.accepted;
        if (resposta)
            *resposta = r.text;
        break;
    }
    }
    m_dialogoPendente = false;
    return ok;
}

void TFrmChromiumCEF4::telaCheia(bool ligada)
{
    // The window state only: changing the flags of a shown dialog would hide it and end its modal run.
    if (ligada) {
        StatusBar1->hide();
        if (isMaximized())
            showNormal();
        showFullScreen();
    } else {
        showNormal();
        StatusBar1->show();
    }
}

void TFrmChromiumCEF4::done(int r)
{
    if (FCanClose) {
        TFrmlibFormZelto::done(r);
        return;
    }
    if (FClosing)
        return;
    if (!crm) {
        FCanClose = true;
        TFrmlibFormZelto::done(r);
        return;
    }
    // Hidden first, then the browser goes, then the form closes with the result asked for.
    FClosing = true;
    m_resultado = r;
    fechaNavegador();
}

void TFrmChromiumCEF4::fechaNavegador()
{
    Timer1->stop();
    crm->page()->triggerAction(QWebEnginePage::Stop);
    QWebEngineView *navegador = crm;
    crm = nullptr;
    navegador->hide();
    QMetaObject::invokeMethod(
        this,
        [this, navegador] {
            delete navegador;
            FCanClose = true;
            QMetaObject::invokeMethod(
                this, [this] { done(m_resultado); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
