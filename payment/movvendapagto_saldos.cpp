// The payment form's gift cards, cashback redemption and customer indicators.
#include <payment/movvendapagto.h>

#include <payment/indicadorescliente.h>
#include <payment/movvendacartaopresente.h>
#include <payment/movvendacashback.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtopartes_rules.h>
#include <payment/servicossaldo.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/movvenda.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvenda_pagamento.h>
#include <sale/servicosvenda.h>
#include <sale/movvenda_rules.h>

#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

void negritoSaldo(QPushButton *b, bool negrito)
{
    QFont f = b->font();
    f.setBold(negrito);
    b->setFont(f);
}

// The customer dialogs of the sale screen the form was opened from.
TMovVendaCliente::TVisao *visaoClientePagto(QObject *tela)
{
    // Both casts accept null, so a missing parent, like a screen of another class, ends in
    // nullptr, which the caller has to test. The pointer returned is borrowed.
    if (auto *balcao = qobject_cast<TFrmMovVenda *>(tela))
        return &balcao->VisaoCliente();
    if (auto *notaFiscal = qobject_cast<TFrmMovVendaNotaFiscal *>(tela))
        return &notaFiscal->VisaoDoCliente();
    return nullptr;
}

} // namespace

// Adds the gift card and history buttons to panels that already exist, and returns a new panel
// with cashback, points and birthday for the caller to place. PnlBotoes, PnlCliente, m_partes and
// m_rules must be ready before this runs.
QWidget *TFrmMovVendaPagto::montaSaldos()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // While m_indicadores is null, atualizaIndicadores takes it that the widgets made here do not
    // exist yet, and returns at once.
    m_indicadores = std::make_unique<TIndicadoresClienteRules>(m_rules.Dm(), cab);
    // The customer check's dialogs are the sale screen's, as at the customer's identification.
    if (TMovVendaCliente::TVisao *visao = visaoClientePagto(parent())) {
        m_partes->DialogosCliente.aviso = [visao](const QString &m, bool libera) { return visao->AvisoCliente(m, libera); };
    }
    // Servicos() is asked for when the callback runs, not now. The lambda holds this form's
    // address and must not outlive it.
    m_partes->DialogosCliente.abreCadastro = [this](const QString &t, const QString &i) {
        m_rules.Servicos().abreCadastroCliente(t, i);
    };
    m_partes->DialogosCliente.senhaGerente = [this](const QString &t) { return m_rules.Servicos().pedeSenhaGerente(t); };

    BtnCartaoPresente = new QPushButton(QStringLiteral("Cartão presente"), PnlBotoes);
    BtnCartaoPresente->setObjectName(QStringLiteral("BtnCartaoPresente"));
    if (auto *lbt = qobject_cast<QHBoxLayout *>(PnlBotoes->layout()))
        lbt->insertWidget(1, BtnCartaoPresente);
    BtnHistorico = new QPushButton(QStringLiteral("F11-Histórico"), PnlCliente);
    BtnHistorico->setObjectName(QStringLiteral("BtnHistorico"));
    IMGAlertaCliente = new QLabel(QStringLiteral("Restrição"), PnlCliente);
    IMGAlertaCliente->setObjectName(QStringLiteral("IMGAlertaCliente"));
    IMGAlertaCliente->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    IMGAlertaCliente->hide();
    ImgAdverte = new QLabel(PnlCliente);
    ImgAdverte->setObjectName(QStringLiteral("ImgAdverte"));
    ImgAdverte->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    ImgAdverte->setToolTip(QStringLiteral("Cliente com advertência ou com crediário em aberto"));
    ImgAdverte->hide();
    if (auto *lcl = qobject_cast<QHBoxLayout *>(PnlCliente->layout())) {
        lcl->addWidget(IMGAlertaCliente);
        lcl->addWidget(ImgAdverte);
        lcl->addWidget(BtnHistorico);
    }

    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PnlIndicadores"));
    auto *lp = new QVBoxLayout(painel);
    lp->setContentsMargins(0, 0, 0, 0);

    PnlCashback = new QGroupBox(QStringLiteral("Cashback"), painel);
    PnlCashback->setObjectName(QStringLiteral("PnlCashback"));
    DBECashback = new TDBEdit(PnlCashback);
    DBECashback->setObjectName(QStringLiteral("DBECashback"));
    DBECashback->SetDataSource(&cab);
    DBECashback->SetDataField(QStringLiteral("MOV_CSB"));
    // Disabled, so the redeemed amount cannot be typed here: it changes through the dialog of
    // BtnCashbackClick and this field just displays MOV_CSB.
    DBECashback->setEnabled(false);
    LblSaldo = new QLabel(PnlCashback);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    BtnCashback = new QPushButton(QStringLiteral("Resgate de cashback"), PnlCashback);
    BtnCashback->setObjectName(QStringLiteral("BtnCashback"));
    auto *lc = new QGridLayout(PnlCashback);
    lc->addWidget(new QLabel(QStringLiteral("(-) Cashback"), PnlCashback), 0, 0);
    lc->addWidget(DBECashback, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Saldo disponível:"), PnlCashback), 1, 0);
    lc->addWidget(LblSaldo, 1, 1);
    lc->addWidget(BtnCashback, 2, 0, 1, 2);
    // An explicit hide() survives the showing of the parent, so the box stays out of sight until
    // atualizaIndicadores calls setVisible(true).
    PnlCashback->hide();

    PnlCartaoPontos = new QGroupBox(QStringLiteral("Pontos do cartão fidelidade"), painel);
    PnlCartaoPontos->setObjectName(QStringLiteral("PnlCartaoPontos"));
    const auto rotuloPontos = [this](const char *nome) {
        auto *l = new QLabel(PnlCartaoPontos);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    LblPontosAcumulados = rotuloPontos("LblPontosAcumulados");
    LblPontosVenda = rotuloPontos("LblPontosVenda");
    LblPontosTotal = rotuloPontos("LblPontosTotal");
    auto *lpp = new QGridLayout(PnlCartaoPontos);
    lpp->addWidget(new QLabel(QStringLiteral("Acumulados"), PnlCartaoPontos), 0, 0);
    lpp->addWidget(LblPontosAcumulados, 0, 1);
    lpp->addWidget(new QLabel(QStringLiteral("Nesta venda"), PnlCartaoPontos), 1, 0);
    lpp->addWidget(LblPontosVenda, 1, 1);
    lpp->addWidget(new QLabel(QStringLiteral("Total"), PnlCartaoPontos), 2, 0);
    lpp->addWidget(LblPontosTotal, 2, 1);
    PnlCartaoPontos->hide();

    PnlNiver = new QWidget(painel);
    PnlNiver->setObjectName(QStringLiteral("PnlNiver"));
    ImgNiver = new QLabel(QStringLiteral("Aniversário"), PnlNiver);
    ImgNiver->setObjectName(QStringLiteral("ImgNiver"));
    LblNiver = new QLabel(PnlNiver);
    LblNiver->setObjectName(QStringLiteral("LblNiver"));
    auto *ln = new QHBoxLayout(PnlNiver);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->addWidget(ImgNiver);
    ln->addWidget(LblNiver, 1);
    ImgNiver->hide();

    lp->addWidget(PnlCashback);
    lp->addWidget(PnlCartaoPontos);
    lp->addWidget(PnlNiver);

    // In a dialog, Enter can press an auto-default button. Refusing the focus also means that a
    // mouse click here leaves the cursor in the field being edited.
    for (QPushButton *b : {BtnCartaoPresente, BtnCashback, BtnHistorico}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(BtnCartaoPresente, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnCartaoPresenteClick);
    connect(BtnCashback, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnCashbackClick);
    connect(BtnHistorico, &QPushButton::clicked, this, &TFrmMovVendaPagto::BtnHistoricoClick);
    auto *f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setContext(Qt::WindowShortcut);
    connect(f11, &QShortcut::activated, this, [this] {
        // click() does nothing on a disabled button but still fires on a hidden one, so visibility
        // has to be tested here.
        if (BtnHistorico->isEnabled() && BtnHistorico->isVisible())
            BtnHistorico->click();
    });
    return painel;
}

// Repaints the indicators from the sale's current record. With cliente true the balance is loaded
// again by document and MOV_COD; with false the one m_saldo already holds is reused. An exception
// in the points and birthday block or in the balance block is reported, and the rest of the
// refresh goes on.
void TFrmMovVendaPagto::atualizaIndicadores(bool cliente)
{
    if (!m_indicadores)
        return;
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString tipo = cab.FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed();
    const QString documento = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    try {
        const TPontosFidelidade p = m_indicadores->MostraPontosFidelidade(tipo, documento);
        // Without a calculation the three labels keep their earlier text; visivel() alone settles
        // whether the box with them is shown.
        if (p.calculado) {
            LblPontosAcumulados->setText(QString::number(p.acumulados));
            LblPontosVenda->setText(QString::number(p.venda));
            LblPontosTotal->setText(QString::number(p.total()));
        }
        PnlCartaoPontos->setVisible(p.visivel());
        const TAniversario a = m_indicadores->VerificaAniversario(QDate());
        LblNiver->setText(a.perto ? a.data : QString());
        ImgNiver->setToolTip(a.dica);
        ImgNiver->setVisible(a.perto);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // An empty document means no identified customer: history is switched off and both warnings
    // are hidden, even if the marks in m_rules are still set.
    BtnHistorico->setEnabled(!documento.isEmpty());
    IMGAlertaCliente->setVisible(!documento.isEmpty() && m_rules.Marcas().AlertaCliente);
    ImgAdverte->setVisible(!documento.isEmpty() && m_rules.Marcas().Adverte);
    // The offer: the balance is asked again only for a new customer; the question only when the
    // panel turns visible.
    const bool estavaVisivel = PnlCashback->isVisible();
    std::optional<TVORetornoSaldoViruda> saldo;
    if (m_saldo) {
        try {
            saldo = cliente ? m_saldo->CarregaSaldo(documento, cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger())
                            : m_saldo->SaldoViruda();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    // estavaVisivel has to be the state from before setVisible below, or the rule could not tell a
    // panel that is appearing from one already there. saldo is empty here when there is no balance
    // service or the query threw.
    const TOfertaCashback o = TIndicadoresClienteRules::OfereceCashback(
        saldo, cab.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency(), estavaVisivel);
    PnlCashback->setVisible(o.visivel);
    if (!o.saldo.isEmpty())
        LblSaldo->setText(o.saldo);
    DBECashback->Refresh();
    // The question needs the form itself on screen. click() runs BtnCashbackClick before
    // returning, so this refresh may open a modal dialog and change MOV_CSB and the totals.
    if (o.pergunta && isVisible() && Messages::confirm(QStringLiteral("Cliente com saldo para cashback, resgatar agora?")))
        BtnCashback->click();
}

void TFrmMovVendaPagto::BtnCartaoPresenteClick()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    try {
        if (!m_saldo)
            PDV_SERVICO_AUSENTE("cartão presente");
        TFrmMovVendaCartaoPresente dialogo(this, m_venda.CDSCartaoPresente(), m_saldo->CartaoPresenteNuvem(),
                                           cab.FieldByName(QStringLiteral("MOV_TOT"))->AsCurrency());
        Messages::execModal(&dialogo);
        // The sum is taken however the dialog was closed. Cards of 50,00 and 30,00 make MOV_CRP
        // 80,00; with no cards the aggregate is null and MOV_CRP becomes zero, which clears an
        // earlier amount.
        const QVariant soma = m_venda.CDSCartaoPresente().AggregateValue(QStringLiteral("AgrMCP_VLR"));
        // A field is written in edit or insert state. Edit() is called from browse alone, so an
        // insert or edit in progress carries on.
        if (cab.State() == dsBrowse)
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_CRP"))->SetAsCurrency(soma.isNull() ? Currency() : Currency::fromVariant(soma));
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // Whatever happened above, the methods and instalments follow the gift cards.
    AtualizaFormasPagamento();
    try {
        // Has a try of its own, so that a failure here is reported and the total below is still
        // recalculated.
        m_rules.RefazParcelas();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    RecalculaTotalPagamento();
    negritoSaldo(BtnCartaoPresente, cab.FieldByName(QStringLiteral("MOV_CRP"))->AsCurrency() > Currency());
}

// Opens the redemption dialog on the sale's record and, unless it ends in Accepted, puts the
// earlier amount back. With 10,00 redeemed before and the dialog cancelled after a change to
// 25,00, MOV_CSB returns to 10,00.
void TFrmMovVendaPagto::BtnCashbackClick()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const Currency antes = cab.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency();
    // Covers a missing service as well as a balance that was not loaded; the dereference of
    // SaldoViruda() below relies on it.
    if (!m_saldo || !m_saldo->SaldoViruda())
        return;
    bool ok = false;
    try {
        TFrmMovVendaCashback dialogo(this, cab.FieldByName(QStringLiteral("TOTALPAGAR"))->AsCurrency(), cab,
                                     *m_saldo->SaldoViruda());
        ok = Messages::execModal(&dialogo) == QDialog::Accepted;
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // ok is also false after an exception, so a dialog that failed halfway leaves no partial
    // redemption in MOV_CSB.
    if (!ok) {
        if (cab.State() == dsBrowse)
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(antes);
    }
    RecalculaTotalPagamento();
}

void TFrmMovVendaPagto::BtnHistoricoClick() { AbreHistoricoClienteVenda(this, m_venda.CDSCadastro()); }
