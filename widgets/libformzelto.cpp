#include <widgets/libformzelto.h>

#include <core/clientdataset.h>
#include <core/formats.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <cmath>

namespace {

// The active-control hook belongs to the last activated form, as the toolkit's one handler did.
QMetaObject::Connection s_focusHook;
QPointer<QWidget> s_hookOwner;

// The highlighter of the main frame the window opened over.
const DestaqueEditores *destaqueDaJanela(const QWidget *janela)
{
    const auto *form = qobject_cast<const TFrmlibFormZelto *>(janela);
    const auto *moldura =
        dynamic_cast<const MolduraPrincipal *>(form ? form->MainFrame() : TFrmlibFormZelto::MainFrameDe(janela));
    return moldura ? &moldura->Destaque() : nullptr;
}

} // namespace

DestaqueEditores::DestaqueEditores(const TClientDataSet &propriedades) : m_propriedades(propriedades) {}

MolduraPrincipal::~MolduraPrincipal() = default;

std::optional<qint64> DestaqueEditores::Cor() const
{
    if (!m_propriedades.Active())
        return std::nullopt;
    const TField *cor = m_propriedades.FindField(QStringLiteral("PRS_CSE"));
    bool numero = false;
    const qint64 valor = cor ? cor->AsString().trimmed().toLongLong(&numero) : 0;
    return numero ? valor : 0;
}

TFrmlibFormZelto::TFrmlibFormZelto(QWidget *parent) : QDialog(parent)
{
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPointSize(8);
    setFont(fonte);
}

TFrmlibFormZelto::~TFrmlibFormZelto()
{
    if (s_hookOwner == this || s_hookOwner.isNull())
        QObject::disconnect(s_focusHook);
    // QDialog hides the window as it goes, and the box that loses the focus then emits its signals
    // (editingFinished) and the application its focus change: the screen's handlers and lambdas went
    // with the screen's own part, so nothing of the window reaches them any more.
    const QList<QObject *> filhos = findChildren<QObject *>();
    for (QObject *filho : filhos)
        QObject::disconnect(filho, nullptr, this, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
}

void TFrmlibFormZelto::SetFormStyle(TFormStyle style)
{
    m_formStyle = style;
    if (style == TFormStyle::fsMDIChild)
        setAttribute(Qt::WA_DeleteOnClose);
}

QWidget *TFrmlibFormZelto::MainFrameDe(const QWidget *janela)
{
    for (const QWidget *w = janela; w; w = w->parentWidget()) {
        if (dynamic_cast<const MolduraPrincipal *>(w))
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QWidget *TFrmlibFormZelto::MainFrame() const
{
    if (m_mainFrame)
        return m_mainFrame;
    QWidget *frame = MainFrameDe(parentWidget());
    return frame ? frame : MainFrameDe(QApplication::activeWindow());
}

int TFrmlibFormZelto::PosicaoTela(const QRect &monitor, TFormStyle tipo, const std::optional<QRect> &mainFrame,
                                  const QString &situacao, double tamanho)
{
    const bool normalComFrame = tipo != TFormStyle::fsMDIChild && mainFrame.has_value();
    if (situacao == QLatin1String("T")) {
        const int meio = monitor.height() / 2 + (normalComFrame ? 14 : -65);
        int top = int(std::trunc(meio - tamanho / 2.0));
        if (normalComFrame)
            top += mainFrame->top() + 1;
        return top < 0 ? 2 : top;
    }
    int left = int(std::trunc(monitor.width() / 2 - tamanho / 2.0));
    if (normalComFrame)
        left += mainFrame->left() + 75;
    return left;
}

int TFrmlibFormZelto::PosicaoTela(QWidget *formulario, TFormStyle tipo, const QString &situacao, int tamanho) const
{
    QScreen *tela = formulario && formulario->screen() ? formulario->screen() : QGuiApplication::primaryScreen();
    const QRect monitor = tela ? tela->geometry() : QRect(0, 0, 1024, 768);
    std::optional<QRect> frame;
    QWidget *mainFrame = MainFrame();
    if (!mainFrame)
        mainFrame = MainFrameDe(formulario);
    if (mainFrame && mainFrame != formulario)
        frame = mainFrame->frameGeometry();
    return PosicaoTela(monitor, tipo, frame, situacao, tamanho);
}

QPoint TFrmlibFormZelto::PosicaoMenuSuspenso(const QPoint &botao, int itensVisiveis, int tam, bool somarItens)
{
    return somarItens ? botao - QPoint(0, tam + 31 * itensVisiveis - 7) : botao;
}

void TFrmlibFormZelto::MontaMenuSuspenso(QMenu *menu, QWidget *botao, int tam, bool somarItens)
{
    if (!menu || !botao)
        return;
    int visiveis = 0;
    for (const QAction *a : menu->actions())
        visiveis += a->isVisible() ? 1 : 0;
    menu->popup(PosicaoMenuSuspenso(botao->mapToGlobal(QPoint(0, 0)), visiveis, tam, somarItens));
}

Currency TFrmlibFormZelto::FormataValorStr(const QString &picture, const QString &valor)
{
    Q_UNUSED(picture);
    Currency result;
    QString texto = valor;
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return TryStrToCurr(texto, &result) ? result : Currency();
}

void TFrmlibFormZelto::SalvaTextoMemoria(const QString &texto)
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(texto);
}

QColor TFrmlibFormZelto::CorDelphi(qint64 valor)
{
    if (valor < 0)
        return QApplication::palette().color(QPalette::Base);
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}

void TFrmlibFormZelto::DestacaEditores(QWidget *form, QWidget *focado, const DestaqueEditores *destaqueEditores)
{
    if (!form)
        return;
    QColor destaque = QApplication::palette().color(QPalette::ToolTipBase);
    if (const auto valor = destaqueEditores ? destaqueEditores->Cor() : std::nullopt)
        destaque = CorDelphi(*valor);
    const QColor janela = QApplication::palette().color(QPalette::Base);
    const QColor texto = QApplication::palette().color(QPalette::Text);
    // An unset colour setting reads as 0, black: the typed text then turns white so it can be read.
    const bool escuro = 299 * destaque.red() + 587 * destaque.green() + 114 * destaque.blue() < 128000;
    const QColor textoDestaque = escuro ? QColor(Qt::white) : QColor(Qt::black);
    const auto editores = form->findChildren<QLineEdit *>();
    for (QLineEdit *e : editores) {
        // An editor with a tag of its own keeps its designed colour.
        if (!e->isEnabled() || e->property("Tag").toInt() != 0)
            continue;
        QPalette p = e->palette();
        p.setColor(QPalette::Base, e == focado ? destaque : janela);
        p.setColor(QPalette::Text, e == focado ? textoDestaque : texto);
        e->setPalette(p);
    }
}

void TFrmlibFormZelto::FormShow()
{
    if (!m_mainFrame)
        m_mainFrame = MainFrame();
    QWidget *janela = parentWidget() && qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    // A form taller or wider than the screen (1366x768 at a till) would hide its buttons below the edge.
    if (const QScreen *tela = janela->screen()) {
        const QSize livre = tela->availableGeometry().size();
        if (janela->height() > livre.height() || janela->width() > livre.width())
            janela->resize(qMin(janela->width(), livre.width()), qMin(janela->height(), livre.height()));
    }
    const int top = PosicaoTela(this, m_formStyle, QStringLiteral("T"), janela->height());
    const int left = PosicaoTela(this, m_formStyle, QStringLiteral("L"), janela->width());
    janela->move(left, top);
    // The offset against the main frame must not push a wide form past the screen's edge.
    if (janela->isWindow())
        AjustaATela(janela);
}

void TFrmlibFormZelto::FormActivate()
{
    QObject::disconnect(s_focusHook);
    s_hookOwner = this;
    s_focusHook = QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *agora) {
        if (QWidget *ativa = QApplication::activeWindow())
            DestacaEditores(ativa, agora, destaqueDaJanela(ativa));
    });
    DestacaEditores(this, QApplication::focusWidget(), destaqueDaJanela(this));
}

void TFrmlibFormZelto::FormClose()
{
    if (m_formStyle == TFormStyle::fsMDIChild && s_hookOwner == this) {
        QObject::disconnect(s_focusHook);
        s_hookOwner = nullptr;
    }
}

void TFrmlibFormZelto::FormKeyDown(QKeyEvent *event)
{
    // Alt+F4 does nothing: a form closes through its own buttons, Esc or the system menu.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier)
        event->accept();
}

void TFrmlibFormZelto::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        focusNextChild();
    } else if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
    }
}

void TFrmlibFormZelto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmlibFormZelto::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmlibFormZelto::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

bool TFrmlibFormZelto::EnterNoBotao(QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *botao = qobject_cast<QPushButton *>(QApplication::focusWidget());
    if (!botao || botao->window() != this || !botao->isEnabled() || !botao->isVisible())
        return false;
    event->accept();
    botao->click();
    return true;
}

void TFrmlibFormZelto::keyPressEvent(QKeyEvent *event)
{
    if (EnterNoBotao(event))
        return;
    event->ignore();
    FormKeyDown(event);
    if (!event->isAccepted())
        FormKeyPress(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}
