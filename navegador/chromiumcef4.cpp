#include <navegador/chromiumcef4.h>

#include <core/messages.h>
#include <navegador/motornavegador.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <unistd.h>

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
    const Result<MotorNavegador *> motor = motorNavegador();
    if (!motor) {
        FCanClose = true;
        QMetaObject::invokeMethod(
            this,
            [this, texto = motor.message()] {
                Messages::information(texto);
                reject();
            },
            Qt::QueuedConnection);
        return;
    }
    m_motor = motor.value();
    criaNavegador();
}

void TFrmChromiumCEF4::Carrega(const QString &url)
{
    if (crm && !FClosing)
        m_motor->carrega(crm, url);
}

void TFrmChromiumCEF4::criaNavegador()
{
    EventosNavegador eventos;
    eventos.inicioCarga = [this] {
        m_carregando = true;
        if (!FClosing)
            StatusBar1->showMessage(QStringLiteral("Loading..."));
    };
    eventos.progresso = [this](int p) {
        if (!FClosing && m_carregando)
            StatusBar1->showMessage(QStringLiteral("Loading... %1%").arg(p));
    };
    eventos.fimCarga = [this] {
        m_carregando = false;
        if (FClosing)
            return;
        StatusBar1->showMessage(QStringLiteral("Finished"));
        QMetaObject::invokeMethod(this, &TFrmChromiumCEF4::ObtemCodigoFonte, Qt::QueuedConnection);
        AposCarga();
    };
    eventos.telaCheia = [this](bool ligada) { telaCheia(ligada); };
    eventos.dialogo = [this](TipoDialogo tipo, const QString &mensagem, const QString &padrao, QString *resposta) {
        return DialogoPagina(tipo, mensagem, padrao, resposta);
    };
    eventos.popupNoQuadroPrincipal = [this] { return PopupNoQuadroPrincipal(); };
    crm = m_motor->cria(CEFWindowParent, Timer1, std::move(eventos));
    CEFWindowParent->layout()->addWidget(m_motor->widget(crm));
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
        m_motor->carrega(crm, url);
    }
    AposCarregarURL();
    QApplication::restoreOverrideCursor();
}

void TFrmChromiumCEF4::ObtemCodigoFonte()
{
    if (!crm || FClosing)
        return;
    QPointer<TFrmChromiumCEF4> eu(this);
    m_motor->codigoFonte(crm, [eu](const QString &html) {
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
        m_motor->executaScript(crm, script, nullptr);
        return;
    }
    QEventLoop laco;
    QPointer<QEventLoop> alvo(&laco);
    m_motor->executaScript(crm, script, [alvo] {
        if (alvo)
            alvo->quit();
    });
    QTimer::singleShot(5000, &laco, &QEventLoop::quit);
    laco.exec();
}

QString TFrmChromiumCEF4::EnderecoAtual() const
{
    return crm ? m_motor->endereco(crm) : QString();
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
    m_motor->para(crm);
    QWidget *navegador = m_motor->widget(crm);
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
