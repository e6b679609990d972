/*
 * Builds a small dialog with an empty client area above a confirm and a cancel button, and routes
 * the keyboard to them. F8, and Enter once that mode is on, meet in Confirma, which clicks the
 * button rather than closing the form, so a descendant's BtnGravaClick runs for mouse and keyboard
 * alike. Both constructors build the widgets before calling CriaTela.
 */
#include <framework/relatorio.h>

#include <algorithm>

#include <framework/formhelpers.h>
#include <framework/parametro.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmRelatorio::TFrmRelatorio(QWidget *aOwner, TFrmDM *dm, const QString &paramer) : TFormZelto(aOwner, dm, nullptr)
{
    MontaDialogo();
    mOwner = aOwner;
    Parametro = paramer;
    CriaTela();
}

TFrmRelatorio::TFrmRelatorio(QWidget *aOwner, TFrmDM *dm, TParametro *parametro) : TFormZelto(aOwner, dm, parametro)
{
    MontaDialogo();
    mOwner = aOwner;
    CriaTela();
}

void TFrmRelatorio::MontaDialogo()
{
    fDesconsideraConfiguraGrid = true;
    setObjectName(QStringLiteral("FrmRelatorio"));
    setWindowTitle(QStringLiteral("Relatório"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(299, 234);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("PnlCliente"));
    BtnGrava = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnGrava->setProperty("Tag", 8);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setProperty("Tag", 27);
    // In a QDialog, push buttons are auto-default and can take an Enter typed in a field;
    // switching that off leaves Enter to FormKeyPress.
    for (QPushButton *b : {BtnGrava, BtnCancela}) {
        b->setAutoDefault(false);
        // The designed 65 pixels, or what the caption needs in this desktop's font.
        b->setFixedSize(std::max(65, b->fontMetrics().horizontalAdvance(b->text()) + 16), 24);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_client, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmRelatorio::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmRelatorio::BtnCancelaClick);
}

void TFrmRelatorio::FormKeyDown(QKeyEvent *event)
{
    // The key is consumed even when Confirma finds the button disabled or hidden.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Confirma();
        return;
    }
    if (event->key() == Qt::Key_D && event->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
        event->accept();
        MostraValorCampo(QString(), this);
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmRelatorio::Confirma()
{
    if (BtnGrava->isEnabled() && BtnGrava->isVisible()) {
        BtnGrava->setFocus();
        // Moving the focus lets the field being left run its exit check, and if that takes the
        // focus back there is no click. In an inactive window hasFocus() is false whatever the
        // field did, so the click goes ahead there.
        if (BtnGrava->hasFocus() || !isActiveWindow())
            BtnGrava->click();
    }
}

bool TFrmRelatorio::UltimoCampo(const QWidget *campo) const
{
    if (!campo || !m_client->isAncestorOf(campo))
        return false;
    // The tab chain from the form itself, so the order is the one Enter walks.
    const QWidget *ultimo = nullptr;
    // The focus chain is a ring, so the walk ends on returning to the form. Hidden, disabled and
    // non-tab widgets are passed over, and the last match is the final field.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (m_client->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            ultimo = w;
    }
    return ultimo == campo;
}

void TFrmRelatorio::FormKeyPress(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_confirmaComEnter) {
        QWidget *foco = focusWidget();
        // The button lies outside the client area, so UltimoCampo would answer false for it.
        if (foco == BtnGrava || UltimoCampo(foco)) {
            event->accept();
            Confirma();
            return;
        }
    }
    TFormZelto::FormKeyPress(event);
}

void TFrmRelatorio::BtnGravaClick()
{
    done(QDialog::Accepted);
}

void TFrmRelatorio::BtnCancelaClick()
{
    if (FormStyle() == TFormStyle::fsMDIChild)
        close();
    else
        done(QDialog::Rejected);
}
