/*
 * Shows a product warning in a frameless box that stays on top, with a sound when there is one,
 * and returns the operator's answer. The type picks the buttons: 1 asks with "Sim" and "Não", any
 * other value shows a single "OK". The constructor prepares the text, buttons and sound, FormShow
 * plays the sound, and clicks or keys end the dialog as accepted or rejected, which
 * ExibeAvisoProduto turns into true or false.
 */
#include <sale/feravisoproduto.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/somalerta.h>

#include <core/messages.h>
#include <core/sistema.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// Auto-default is off so that Enter is left to FormKeyDown instead of pressing whichever button
// has it.
QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, int x)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setGeometry(x, 300, 120, 44);
    // Hovering swaps text and background colours.
    b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(236,103,152); color: white; border: none; "
                                    "font: bold 16pt; } "
                                    "QPushButton:hover { background: white; color: rgb(236,103,152); }"));
    return b;
}

} // namespace

TFrmFerAvisoProduto::TFrmFerAvisoProduto(QWidget *aOwner, const TSistema &sistema, const QString &Paramer, int Paramer2,
                                         std::unique_ptr<TSomAlerta> som)
    : TFrmRelatorio(aOwner, nullptr), m_mensagem(Paramer), m_tipo(Paramer2), m_player(std::move(som))
{
    setObjectName(QStringLiteral("FrmFerAvisoProduto"));
    setWindowTitle(QStringLiteral("Aviso"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(698, 362);
    // The selector names the class, so this background does not spread to the child widgets.
    setStyleSheet(QStringLiteral("TFrmFerAvisoProduto { background: rgb(183,57,105); }"));
    setAttribute(Qt::WA_StyledBackground, true);
    BtnGrava->hide();
    BtnCancela->hide();

    // Created before the buttons because later siblings are stacked above earlier ones: placed at
    // 152 and 238 high, the box would otherwise cover the buttons at 300.
    LblMensagem = new QPlainTextEdit(this);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblMensagem->setReadOnly(true);
    LblMensagem->setFrameShape(QFrame::NoFrame);
    LblMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LblMensagem->setStyleSheet(QStringLiteral("background: rgb(183,57,105); color: white; font: bold 20pt;"));
    LblMensagem->setGeometry(24, 152, 650, 7 * 34);

    // Each button is 120 wide in a window of 698. "OK" at 289 has its centre at 349, and so does
    // the pair from 209 to 489.
    BtnOk = botao(this, QStringLiteral("BtnOk"), QStringLiteral("OK"), 289);
    BtnSim = botao(this, QStringLiteral("BtnSim"), QStringLiteral("Sim"), 209);
    BtnNao = botao(this, QStringLiteral("BtnNao"), QStringLiteral("Não"), 369);
    BtnSim->hide();
    BtnNao->hide();
    connect(BtnOk, &QPushButton::clicked, this, &TFrmFerAvisoProduto::BtnOkClick);
    connect(BtnSim, &QPushButton::clicked, this, &TFrmFerAvisoProduto::BtnOkClick);
    connect(BtnNao, &QPushButton::clicked, this, &TFrmFerAvisoProduto::BtnNaoClick);

    m_som = AvisoProduto::arquivoSom(sistema.GetPathData());
    // A player passed by the caller is kept; the Qt one is only the default. With an empty sound
    // path nothing is loaded here and FormShow plays nothing.
    if (!m_player)
        m_player = std::make_unique<TSomAlertaQt>();
    if (!m_som.isEmpty())
        m_player->Carrega(m_som);
    // The show handler runs only when the dialog is really shown; fill it now as well so a
    // caller (or a test) that never shows it reads the same state.
    LblMensagem->setPlainText(m_mensagem);
    LblMensagem->move(LblMensagem->x(), AvisoProduto::topoMensagem(m_mensagem));
    BtnOk->setVisible(m_tipo != 1);
    BtnSim->setVisible(m_tipo == 1);
    BtnNao->setVisible(m_tipo == 1);
}

TFrmFerAvisoProduto::~TFrmFerAvisoProduto() = default;

void TFrmFerAvisoProduto::FormShow()
{
    TFrmRelatorio::FormShow();
    if (!m_som.isEmpty())
        m_player->Toca();
    raise();
    activateWindow();
}

void TFrmFerAvisoProduto::FormKeyDown(QKeyEvent *event)
{
    // Tests isHidden, which reflects the choice made by type even before the window is shown. In a
    // question Enter is not taken as "Sim" here but goes on to the base form.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !BtnOk->isHidden()) {
        event->accept();
        BtnOkClick();
        return;
    }
    // Escape rejects in both types, so even a plain "OK" warning can end as false.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtnNaoClick();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

// Serves "OK" and "Sim" alike, so the caller gets the same accepted result from either.
void TFrmFerAvisoProduto::BtnOkClick()
{
    done(QDialog::Accepted);
}

void TFrmFerAvisoProduto::BtnNaoClick()
{
    done(QDialog::Rejected);
}

bool ExibeAvisoProduto(const TSistema &sistema, const QString &Mensagem, int Tipo)
{
    TFrmFerAvisoProduto form(nullptr, sistema, Mensagem, Tipo);
    return Messages::execModal(&form) == QDialog::Accepted;
}
