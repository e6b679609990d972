/*
 * Shows the balance, fine, interest, discount and total of the current title in grade and lets the
 * user settle them. The constructor fills the fields, FormShow works out the total, and leaving a
 * charge field runs eventFilter and saiEncargo, which recompute and check. The grade is written
 * only by F8 or F7, which close the form with result 1; Cancela and Escape close it with 2. The
 * sums and limits come from MovReceberSelecionaRules and m_regras, while this class moves values
 * between them and the fields.
 */
#include <receivables/movreceberseleciona.h>

#include <core/clientdataset.h>
#include <core/messages.h>
#include <receivables/movreceber_rules.h>
#include <widgets/currencyedit.h>

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// minimo decides whether an amount may be negative: balance and total go down to -999999999, while
// fine, interest and discount stop at 0.
TCurrencyEdit *campoSelecao(QWidget *pai, const char *nome, double minimo)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDecimals(2);
    e->setRange(minimo, 999999999.0);
    e->setAlignment(Qt::AlignRight);
    return e;
}

Currency moedaSelecao(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    // A column that is missing or null gives a default Currency, so the form also opens on a grade
    // without the charge columns.
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

} // namespace

TFrmMovReceberSeleciona::TFrmMovReceberSeleciona(QWidget *owner, TClientDataSet &grade,
                                                 const MovReceberRules &regrasTela, const TClientDataSet &propriedades,
                                                 bool bloqueiaDesconto)
    : TFrmlibFormZelto(owner), m_grade(grade), m_regrasTela(regrasTela), m_regras(propriedades, bloqueiaDesconto)
{
    setObjectName(QStringLiteral("FrmMovReceberSeleciona"));
    const TField *cod = grade.FindField(QStringLiteral("REC_COD"));
    setWindowTitle(QStringLiteral("Título (") + (cod ? cod->AsString() : QString()) + QStringLiteral(")"));

    auto *raiz = new QVBoxLayout(this);
    auto *pnlSaldo = new QWidget(this);
    pnlSaldo->setObjectName(QStringLiteral("PnlSaldoDevedor"));
    auto *ls = new QGridLayout(pnlSaldo);
    ls->setContentsMargins(0, 0, 0, 0);
    CESaldoDevedor = campoSelecao(pnlSaldo, "CESaldoDevedor", -999999999.0);
    ls->addWidget(new QLabel(QStringLiteral("Saldo Devedor"), pnlSaldo), 0, 0);
    ls->addWidget(CESaldoDevedor, 0, 1);
    // The balance is for display, yet Valores still reads it from this field.
    pnlSaldo->setEnabled(false);
    raiz->addWidget(pnlSaldo);

    PnlSaldoNegativo = new QWidget(this);
    PnlSaldoNegativo->setObjectName(QStringLiteral("PnlSaldoNegativo"));
    auto *ln = new QGridLayout(PnlSaldoNegativo);
    ln->setContentsMargins(0, 0, 0, 0);
    LblMulta = new QLabel(QStringLiteral("(+) Multa"), PnlSaldoNegativo);
    CEMulta = campoSelecao(PnlSaldoNegativo, "CEMulta", 0);
    LblJuro = new QLabel(QStringLiteral("(+) Juro"), PnlSaldoNegativo);
    CEJuro = campoSelecao(PnlSaldoNegativo, "CEJuro", 0);
    ln->addWidget(LblMulta, 0, 0);
    ln->addWidget(CEMulta, 0, 1);
    ln->addWidget(LblJuro, 1, 0);
    ln->addWidget(CEJuro, 1, 1);
    // Sits inside PnlSaldoNegativo, so disabling that panel takes the discount with it, while this
    // one can switch off the discount alone.
    PnlDesconto = new QWidget(PnlSaldoNegativo);
    PnlDesconto->setObjectName(QStringLiteral("PnlDesconto"));
    auto *ld = new QGridLayout(PnlDesconto);
    ld->setContentsMargins(0, 0, 0, 0);
    LblDesconto = new QLabel(QStringLiteral("(-) Desconto"), PnlDesconto);
    CEDesconto = campoSelecao(PnlDesconto, "CEDesconto", 0);
    ld->addWidget(LblDesconto, 0, 0);
    ld->addWidget(CEDesconto, 0, 1);
    ln->addWidget(PnlDesconto, 2, 0, 1, 2);
    raiz->addWidget(PnlSaldoNegativo);

    auto *pnlTotal = new QWidget(this);
    auto *lt = new QGridLayout(pnlTotal);
    lt->setContentsMargins(0, 0, 0, 0);
    CETotalReceber = campoSelecao(pnlTotal, "CETotalReceber", -999999999.0);
    lt->addWidget(new QLabel(QStringLiteral("(=) Total a Receber"), pnlTotal), 0, 0);
    lt->addWidget(CETotalReceber, 0, 1);
    raiz->addWidget(pnlTotal);

    auto *botoes = new QHBoxLayout;
    BtnZera = new QPushButton(QStringLiteral("F7-Zera"), this);
    BtnZera->setObjectName(QStringLiteral("BtnZera"));
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    for (QPushButton *b : {BtnZera, BtnConfirma, BtnCancela}) {
        // Keeps Enter in an amount field from pressing one of the buttons.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovReceberSeleciona::BtnConfirmaClick);
    connect(BtnZera, &QPushButton::clicked, this, &TFrmMovReceberSeleciona::BtnZeraClick);
    connect(BtnCancela, &QPushButton::clicked, this, [this] { done(2); });

    // CETotalReceber is not filled here; AtualizaTela works it out when the form is shown.
    CESaldoDevedor->SetCurrency(moedaSelecao(grade, "REC_SLD"));
    CEMulta->SetCurrency(moedaSelecao(grade, "MULTA"));
    CEJuro->SetCurrency(moedaSelecao(grade, "JURO"));
    CEDesconto->SetCurrency(moedaSelecao(grade, "DESCONTO"));
    const TField *tip = grade.FindField(QStringLiteral("REC_TIP"));
    // A missing REC_TIP counts as type 0. The fields themselves are disabled, not their panels: Qt
    // keeps a child disabled explicitly when its parent is enabled again, so AtualizaTela cannot
    // bring the fine and interest back by enabling the panel.
    const bool encargos = MovReceberSelecionaRules::EncargosDoTipo(tip ? tip->AsInteger() : 0);
    for (QWidget *w :
         {static_cast<QWidget *>(LblMulta), static_cast<QWidget *>(CEMulta), static_cast<QWidget *>(LblJuro),
          static_cast<QWidget *>(CEJuro), static_cast<QWidget *>(LblDesconto), static_cast<QWidget *>(CEDesconto)})
        w->setEnabled(encargos);
    // Done after the fields are filled. The total gets no filter, so leaving it does not replace a
    // total typed by hand.
    for (QWidget *w :
         {static_cast<QWidget *>(CEMulta), static_cast<QWidget *>(CEJuro), static_cast<QWidget *>(CEDesconto)})
        w->installEventFilter(this);
}

// Reads the values the fields hold, not text still being typed, so saiEncargo and BtnConfirmaClick
// call interpretText on the fields they depend on first.
ValoresSelecao TFrmMovReceberSeleciona::Valores() const
{
    ValoresSelecao v;
    v.saldo = CESaldoDevedor->AsCurrency();
    v.multa = CEMulta->AsCurrency();
    v.juro = CEJuro->AsCurrency();
    v.desconto = CEDesconto->AsCurrency();
    v.total = CETotalReceber->AsCurrency();
    return v;
}

void TFrmMovReceberSeleciona::FormShow()
{
    TFrmlibFormZelto::FormShow();
    AtualizaTela();
}

void TFrmMovReceberSeleciona::AtualizaTela()
{
    ValoresSelecao v = Valores();
    // Worked out first, because the rules below receive v with its new total. It replaces whatever
    // total was typed before.
    v.total = MovReceberSelecionaRules::Total(v);
    CETotalReceber->SetCurrency(v.total);
    const bool encargos = MovReceberSelecionaRules::EncargosHabilitados(v);
    PnlSaldoNegativo->setEnabled(encargos);
    const bool desconto = m_regras.DescontoHabilitado(v);
    PnlDesconto->setEnabled(desconto);
    // Enabling the field directly would undo the constructor's choice by title type, so CEMulta,
    // which follows the same choice, is asked as well. It has to come after PnlSaldoNegativo is
    // set, since isEnabled also reflects the parent.
    CEDesconto->setEnabled(desconto && CEMulta->isEnabled());
}

bool TFrmMovReceberSeleciona::saiEncargo(QWidget *campo)
{
    // Widgets other than the three charge fields pass at once, a null one too. The flag stops a
    // second run while one is under way, as the message and the focus change below can cause
    // further focus events.
    if (m_verificando || (campo != CEMulta && campo != CEJuro && campo != CEDesconto))
        return true;
    m_verificando = true;
    // The event filter runs before the field handles its own loss of focus, so the typed text may
    // not have become its value yet.
    for (TCurrencyEdit *e : {CEMulta, CEJuro, CEDesconto})
        e->interpretText();
    ValoresSelecao v = Valores();
    v.total = MovReceberSelecionaRules::Total(v);
    CETotalReceber->SetCurrency(v.total);
    const Result<> r = m_regras.SaiEncargo(v);
    // A refusal sends the focus to the discount, whichever field was left. The flag is cleared
    // only after setFocus, so the focus loss this causes is not checked again.
    if (!r) {
        Messages::information(r.message());
        CEDesconto->setFocus();
        m_verificando = false;
        return false;
    }
    AtualizaTela();
    m_verificando = false;
    return true;
}

bool TFrmMovReceberSeleciona::eventFilter(QObject *watched, QEvent *event)
{
    // The result is not used and the event goes on: the focus loss is not blocked, a refusal just
    // moves the focus back.
    if (event->type() == QEvent::FocusOut)
        saiEncargo(qobject_cast<QWidget *>(watched));
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovReceberSeleciona::clicaComFoco(QPushButton *botao)
{
    // An inactive window gets no focus events: the exit check runs here instead.
    if (!isActiveWindow() && !saiEncargo(focusWidget()))
        return;
    // In an active window, taking the focus from a charge field runs saiEncargo. If that refuses,
    // the focus lands on CEDesconto, the button does not have it and the click is skipped. An
    // inactive window has already been checked above, so there the click does not depend on focus.
    botao->setFocus();
    if (botao->hasFocus() || !isActiveWindow())
        botao->click();
}

void TFrmMovReceberSeleciona::FormKeyDown(QKeyEvent *event)
{
    // Keys with a modifier, and F7 or F8 while their button is disabled or hidden, go on to the
    // base form.
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F8 && BtnConfirma->isEnabled() && BtnConfirma->isVisible()) {
            event->accept();
            return clicaComFoco(BtnConfirma);
        }
        if (event->key() == Qt::Key_F7 && BtnZera->isEnabled() && BtnZera->isVisible()) {
            event->accept();
            return clicaComFoco(BtnZera);
        }
        // Gives the same result as Cancela; done is called here because the base handler is not
        // reached.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return done(2);
        }
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmMovReceberSeleciona::BtnConfirmaClick()
{
    // F8 may come straight from the total field, so its typed text is taken over before the values
    // are read. The total is not recomputed here, which lets a typed amount reach Confirma.
    CETotalReceber->interpretText();
    // Confirma can change foco to name the field at fault; anything but Multa leads to the total.
    CampoSelecao foco = CampoSelecao::Total;
    const ValoresSelecao v = Valores();
    const Result<> r = MovReceberSelecionaRules::Confirma(v, &foco);
    if (!r) {
        Messages::information(r.message());
        QWidget *campo = foco == CampoSelecao::Multa ? static_cast<QWidget *>(CEMulta) : CETotalReceber;
        // The fine may be disabled by title type or balance; the focus then stays where it is.
        if (campo->isEnabled())
            campo->setFocus();
        return;
    }
    // Reached only after Confirma accepts; until here the amounts live in the fields alone.
    MovReceberSelecionaRules::Grava(m_grade, v);
    done(1);
}

void TFrmMovReceberSeleciona::BtnZeraClick()
{
    // Works on the grade directly: the amounts in the fields are neither read nor confirmed.
    m_regrasTela.ZeraLinha(m_grade);
    done(1);
}
