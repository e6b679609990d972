/*
 * Shows the loyalty card dialog and passes what the user types or clicks to m_rules, which holds
 * the balance, the choice and the amounts. The card and choice handlers then call mostra, which
 * copies the state of the rules back to the widgets under the m_mostrando flag, so that the
 * repaint is not taken for user input. Refusals come back as a Result, whose message is shown
 * before the focus returns to the field concerned. Confirming passes through the same rules before
 * the base class takes over.
 */
#include <payment/movvendapagtocartaofidelidade.h>

#include <core/dm.h>
#include <core/messages.h>
#include <widgets/currencyedit.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

TCurrencyEdit *valorFidelidade(QWidget *pai, const char *nome)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDecimals(2);
    // A double spin box clamps values to its range, 0 to 99.99 by default, so without this a
    // balance of 150,00 would show as 99,99. Negative values can be shown too.
    e->setRange(-99999999.99, 99999999.99);
    e->setGroupSeparatorShown(true);
    return e;
}

} // namespace

TFrmMovVendaPagtoCartaoFidelidade::TFrmMovVendaPagtoCartaoFidelidade(QWidget *aOwner, TFrmDM &dm,
                                                                     const QString &Parametro1,
                                                                     const QString &Parametro2, int Parametro3,
                                                                     const Currency &Parametro4,
                                                                     const Currency &Parametro5)
    : TFrmRelatorio(aOwner, &dm),
      m_rules(dm.Conexao(), dm.QryPropriedade(), Parametro1, Parametro2, Parametro3, Parametro4, Parametro5)
{
    setObjectName(QStringLiteral("FrmMovVendaPagtoCartaoFidelidade"));
    setWindowTitle(QStringLiteral("Cartão fidelidade"));
    BtnGrava->setText(QStringLiteral("F8-Confirma"));
    resize(400, 240);

    QWidget *area = ClientArea();
    CENroCartao = new QSpinBox(area);
    CENroCartao->setObjectName(QStringLiteral("CENroCartao"));
    CENroCartao->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Negative numbers can be typed, and CENroCartaoExit deals with them. The range precedes
    // setValue, as the default maximum of 99 would cut the proposed card number.
    CENroCartao->setRange(-999999999, 999999999);
    CENroCartao->setValue(Parametro3);
    CESaldo = valorFidelidade(area, "CESaldo");
    CESaldo->setReadOnly(true);
    CESaldo->setFocusPolicy(Qt::NoFocus);
    RBAcumular = new QRadioButton(QStringLiteral("Acumular saldo da venda"), area);
    RBAcumular->setObjectName(QStringLiteral("RBAcumular"));
    CEAcumular = valorFidelidade(area, "CEAcumular");
    CEAcumular->setReadOnly(true);
    CEAcumular->setFocusPolicy(Qt::NoFocus);
    RBUtiliza = new QRadioButton(QStringLiteral("Utilizar saldo"), area);
    RBUtiliza->setObjectName(QStringLiteral("RBUtiliza"));
    CEUtilizar = valorFidelidade(area, "CEUtilizar");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Número do cartão"), CENroCartao);
    form->addRow(QStringLiteral("Saldo disponível no cartão"), CESaldo);
    auto *grupo = new QGroupBox(area);
    auto *escolhas = new QFormLayout(grupo);
    escolhas->addRow(RBAcumular, CEAcumular);
    escolhas->addRow(RBUtiliza, CEUtilizar);
    auto *raiz = new QVBoxLayout(area);
    raiz->addLayout(form);
    raiz->addWidget(grupo);

    connect(CENroCartao, &QSpinBox::editingFinished, this, &TFrmMovVendaPagtoCartaoFidelidade::CENroCartaoExit);
    connect(CENroCartao, &QSpinBox::valueChanged, this, [this](int v) {
        // Zero drops the card as soon as the value changes, without waiting for the field to be
        // left; m_mostrando skips values set by code.
        if (m_mostrando || v != 0)
            return;
        m_rules.CartaoZerado();
        mostra();
    });
    connect(CEUtilizar, &QDoubleSpinBox::editingFinished, this, &TFrmMovVendaPagtoCartaoFidelidade::CEUtilizarExit);
    // clicked is emitted for the user's action and not for setChecked, so the repaint in mostra
    // does not call Escolhe again.
    connect(RBAcumular, &QRadioButton::clicked, this, [this] {
        m_rules.Escolhe(TMovVendaPagtoCartaoFidelidadeRules::Escolha::Acumular);
        mostra();
    });
    connect(RBUtiliza, &QRadioButton::clicked, this, [this] {
        m_rules.Escolhe(TMovVendaPagtoCartaoFidelidadeRules::Escolha::Utilizar);
        mostra();
    });
}

TFrmMovVendaPagtoCartaoFidelidade::~TFrmMovVendaPagtoCartaoFidelidade() = default;

void TFrmMovVendaPagtoCartaoFidelidade::FormShow()
{
    TFrmRelatorio::FormShow();
    CENroCartao->setFocus();
    try {
        m_rules.Mostra();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // Runs even if Mostra threw, so the widgets agree with whatever state the rules are in.
    mostra();
    if (RBUtiliza->isChecked())
        RBUtiliza->setFocus();
    if (RBAcumular->isChecked())
        RBAcumular->setFocus();
}

void TFrmMovVendaPagtoCartaoFidelidade::mostra()
{
    using E = TMovVendaPagtoCartaoFidelidadeRules::Escolha;
    // Disabling CEUtilizar while it has the focus moves the focus away and emits editingFinished;
    // the flag makes CEUtilizarExit ignore that.
    m_mostrando = true;
    CESaldo->SetCurrency(m_rules.Saldo());
    RBAcumular->setEnabled(m_rules.AcumularHabilitado());
    RBUtiliza->setEnabled(m_rules.UtilizarHabilitado());
    // An exclusive group keeps one button checked; unchecking both needs it off for a moment.
    RBAcumular->setAutoExclusive(false);
    RBUtiliza->setAutoExclusive(false);
    RBAcumular->setChecked(m_rules.Escolhida() == E::Acumular);
    RBUtiliza->setChecked(m_rules.Escolhida() == E::Utilizar);
    RBAcumular->setAutoExclusive(true);
    RBUtiliza->setAutoExclusive(true);
    CEAcumular->SetCurrency(m_rules.Acumular());
    CEUtilizar->SetCurrency(m_rules.Utilizar());
    CEUtilizar->setEnabled(m_rules.Escolhida() == E::Utilizar);
    m_mostrando = false;
}

void TFrmMovVendaPagtoCartaoFidelidade::CENroCartaoExit()
{
    if (m_mostrando)
        return;
    Result<> r;
    try {
        r = m_rules.SaiCartao(CENroCartao->value());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        // A refused negative such as -5 is replaced by 0 with the flag on, so the valueChanged
        // handler stays out and CartaoZerado runs once, here. A refused positive number stays in
        // the field for correction.
        if (CENroCartao->value() < 0) {
            m_mostrando = true;
            CENroCartao->setValue(0);
            m_mostrando = false;
            m_rules.CartaoZerado();
        }
        mostra();
        Messages::information(r.message());
        CENroCartao->setFocus();
        return;
    }
    mostra();
    if (RBAcumular->isChecked())
        RBAcumular->setFocus();
    else if (RBUtiliza->isChecked())
        RBUtiliza->setFocus();
}

void TFrmMovVendaPagtoCartaoFidelidade::CEUtilizarExit()
{
    // A disabled field means the balance is not being used, so there is no amount to check.
    if (m_mostrando || !CEUtilizar->isEnabled())
        return;
    const Result<> r = m_rules.SaiUtilizar(CEUtilizar->AsCurrency());
    if (!r) {
        Messages::information(r.message());
        CEUtilizar->setFocus();
    }
}

void TFrmMovVendaPagtoCartaoFidelidade::BtnGravaClick()
{
    const Result<> r = m_rules.Confirma();
    if (!r) {
        Messages::information(r.message());
        CENroCartao->setFocus();
        return;
    }
    // F8 can arrive while the cursor is still in CEUtilizar, before editingFinished, so the amount
    // goes through the rules again here; otherwise an older amount could be confirmed.
    if (RBUtiliza->isChecked()) {
        const Result<> u = m_rules.SaiUtilizar(CEUtilizar->AsCurrency());
        if (!u) {
            Messages::information(u.message());
            CEUtilizar->setFocus();
            return;
        }
    }
    TFrmRelatorio::BtnGravaClick();
}
