/*
 * Builds the cheque page and the credit panel of the payment form and passes user actions to their
 * rules objects. Edits go through the data-bound fields into the sale's instalments, and the rules
 * change the same dataset, so handlers refresh the fields after each call. One application-wide
 * focus handler stands in for the field and page exit events: a field's own exit runs first, then
 * the page exit posts the row and fills the following cheques. The credit panel redraws itself
 * from its rules and signals the form when deductions may have changed.
 */
#include <payment/movvendapagtocheque.h>

#include <payment/cadsaldoabatimento.h>
#include <payment/conchequeexpress.h>
#include <payment/movvendapagtocredito_rules.h>

#include <core/checkdigits.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Creates an edit bound to one dataset field. A size of zero or less leaves the length unlimited.
TDBEdit *campoCheque(QWidget *pai, const char *nome, TClientDataSet &ds, const char *campo, int tamanho)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(&ds);
    e->SetDataField(QLatin1String(campo));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

// The button takes no focus, so clicking it does not count as leaving a cheque field and triggers
// no exit check.
QPushButton *botaoCheque(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Starts hidden; mostraMarcas shows it once the rules have set the matching mark.
QLabel *imagemCheque(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    l->hide();
    return l;
}

bool editandoCheque(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

} // namespace

TPagChequePagto::TPagChequePagto(QWidget *pai, TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos,
                                 const TOpcoesCheque &opcoes)
    : QTabWidget(pai), m_dm(dm), m_venda(venda), m_servicos(servicos)
{
    setObjectName(QStringLiteral("PagCheque"));
    // The page is its own view for the rules. TVisaoCheque is a private base, so the conversion
    // has to be written here, inside the class. The labels behind that view are created further
    // down, so the rules must not report anything while they are being constructed.
    m_rules = std::make_unique<TMovVendaPagtoChequeRules>(dm, venda, servicos, dm.RDPDocumento(), static_cast<TVisaoCheque &>(*this), opcoes);
    TClientDataSet &p = venda.CDSParcelas();
    TClientDataSet &cab = venda.CDSCadastro();

    TabCheque = new QWidget(this);
    TabCheque->setObjectName(QStringLiteral("TabCheque"));
    PnlLeitora = new QWidget(TabCheque);
    PnlLeitora->setObjectName(QStringLiteral("PnlLeitora"));
    // Bound to a working field of the instalment. Captura empties it after use, so the raw code
    // line does not remain there.
    DBECaptura = campoCheque(PnlLeitora, "DBECaptura", p, "CAPTURA", 34);
    auto *ll = new QHBoxLayout(PnlLeitora);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QStringLiteral("CMC7"), PnlLeitora));
    ll->addWidget(DBECaptura, 1);
    PnlLeitora->setVisible(opcoes.leitoraCMC7);
    DBEBanco = campoCheque(TabCheque, "DBEBanco", p, "CHQ_BCO", 3);
    DBEAgencia = campoCheque(TabCheque, "DBEAgencia", p, "CHQ_AGE", 5);
    DBEConta = campoCheque(TabCheque, "DBEConta", p, "CHQ_CTA", 10);
    DBENumero = campoCheque(TabCheque, "DBENumero", p, "CHQ_NRO", 8);
    DBEComp = campoCheque(TabCheque, "DBEComp", p, "CHQ_CMP", 3);
    LblMensImpressora = new QLabel(TabCheque);
    LblMensImpressora->setObjectName(QStringLiteral("LblMensImpressora"));
    LblResposta = new QLabel(TabCheque);
    LblResposta->setObjectName(QStringLiteral("LblResposta"));
    BtnLeitura = botaoCheque(TabCheque, "BtnLeitura", QStringLiteral("F7-Leitura"));
    BtnImprime = botaoCheque(TabCheque, "BtnImprime", QStringLiteral("F9-Imprime"));
    BtnCheckExpress = botaoCheque(TabCheque, "BtnCheckExpress", QStringLiteral("Check Express"));
    PnlEmitente = new QGroupBox(QStringLiteral("Emitente"), TabCheque);
    PnlEmitente->setObjectName(QStringLiteral("PnlEmitente"));
    // The issuer is bound to the sale's header, one per sale, while the third party's fields below
    // are bound to the instalment and can differ from cheque to cheque.
    DBEEmitente = campoCheque(PnlEmitente, "DBEEmitente", cab, "MOV_INE", 14);
    DBTEmitente = new QLineEdit(PnlEmitente);
    DBTEmitente->setObjectName(QStringLiteral("DBTEmitente"));
    DBTEmitente->setReadOnly(true);
    DBTEmitente->setFocusPolicy(Qt::NoFocus);
    ImgAlertaEmitente = imagemCheque(PnlEmitente, "ImgAlertaEmitente", QStringLiteral("!"));
    ImgAdverteEmitente = imagemCheque(PnlEmitente, "ImgAdverteEmitente", QStringLiteral("?"));
    BtnEmitente = new QPushButton(QStringLiteral("..."), PnlEmitente);
    BtnEmitente->setObjectName(QStringLiteral("BtnEmitente"));
    BtnEmitente->setAutoDefault(false);
    BtnEmitente->setFocusPolicy(Qt::NoFocus);
    BtnEmitente->setMaximumWidth(30);
    auto *le = new QHBoxLayout(PnlEmitente);
    le->addWidget(DBEEmitente);
    le->addWidget(BtnEmitente);
    le->addWidget(DBTEmitente, 1);
    le->addWidget(ImgAlertaEmitente);
    le->addWidget(ImgAdverteEmitente);
    auto *lc = new QGridLayout(TabCheque);
    lc->addWidget(PnlLeitora, 0, 0, 1, 6);
    // Label and field pairs in the order they appear, which is also the order in which the digits
    // move the focus on.
    const QList<QPair<QString, QWidget *>> campos{{QStringLiteral("Banco"), DBEBanco},
                                                  {QStringLiteral("Agência"), DBEAgencia},
                                                  {QStringLiteral("Conta"), DBEConta},
                                                  {QStringLiteral("Nº Cheque"), DBENumero},
                                                  {QStringLiteral("Comp."), DBEComp}};
    for (int i = 0; i < campos.size(); ++i) {
        lc->addWidget(new QLabel(campos.at(i).first, TabCheque), 1, i);
        lc->addWidget(campos.at(i).second, 2, i);
    }
    lc->addWidget(BtnLeitura, 3, 0);
    lc->addWidget(BtnImprime, 3, 1);
    lc->addWidget(BtnCheckExpress, 3, 2);
    lc->addWidget(LblMensImpressora, 3, 3, 1, 3);
    lc->addWidget(LblResposta, 4, 0, 1, 6);
    lc->addWidget(PnlEmitente, 5, 0, 1, 6);
    addTab(TabCheque, QStringLiteral("F3-Cheque"));

    TabTerceiros = new QWidget(this);
    TabTerceiros->setObjectName(QStringLiteral("TabTerceiros"));
    DBCTipo = new QComboBox(TabTerceiros);
    DBCTipo->setObjectName(QStringLiteral("DBCTipo"));
    DBCTipo->addItems({QStringLiteral("CNPJ"), QStringLiteral("CPF")});
    DBEInscricao = campoCheque(TabTerceiros, "DBEInscricao", p, "CHQ_EIN", 14);
    DBEEmissor = campoCheque(TabTerceiros, "DBEEmissor", p, "CHQ_ENO", 50);
    DBEDdd = campoCheque(TabTerceiros, "DBEDdd", p, "CHQ_EDD", 2);
    DBEFone = campoCheque(TabTerceiros, "DBEFone", p, "CHQ_EFO", 9);
    DBEIE = campoCheque(TabTerceiros, "DBEIE", p, "CHQ_EIE", 20);
    LabelInscricao = new QLabel(QStringLiteral("RG"), TabTerceiros);
    LabelInscricao->setObjectName(QStringLiteral("LabelInscricao"));
    ImgAlertaTerceiro = imagemCheque(TabTerceiros, "ImgAlertaTerceiro", QStringLiteral("!"));
    ImgAdverteTerceiro = imagemCheque(TabTerceiros, "ImgAdverteTerceiro", QStringLiteral("?"));
    BtnEmitenteCheque = new QPushButton(QStringLiteral("..."), TabTerceiros);
    BtnEmitenteCheque->setObjectName(QStringLiteral("BtnEmitenteCheque"));
    BtnEmitenteCheque->setAutoDefault(false);
    BtnEmitenteCheque->setFocusPolicy(Qt::NoFocus);
    BtnEmitenteCheque->setMaximumWidth(30);
    auto *lt = new QGridLayout(TabTerceiros);
    lt->addWidget(new QLabel(QStringLiteral("Tipo"), TabTerceiros), 0, 0);
    lt->addWidget(DBCTipo, 1, 0);
    lt->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), TabTerceiros), 0, 1);
    lt->addWidget(DBEInscricao, 1, 1);
    lt->addWidget(BtnEmitenteCheque, 1, 2);
    lt->addWidget(ImgAlertaTerceiro, 1, 3);
    lt->addWidget(ImgAdverteTerceiro, 1, 4);
    lt->addWidget(new QLabel(QStringLiteral("Emitente"), TabTerceiros), 2, 0);
    lt->addWidget(DBEEmissor, 3, 0, 1, 4);
    lt->addWidget(new QLabel(QStringLiteral("DDD"), TabTerceiros), 4, 0);
    lt->addWidget(DBEDdd, 5, 0);
    lt->addWidget(new QLabel(QStringLiteral("Fone"), TabTerceiros), 4, 1);
    lt->addWidget(DBEFone, 5, 1);
    lt->addWidget(LabelInscricao, 4, 2);
    lt->addWidget(DBEIE, 5, 2, 1, 2);
    addTab(TabTerceiros, QStringLiteral("Terceiros"));

    connect(BtnLeitura, &QPushButton::clicked, this, &TPagChequePagto::BtnLeituraClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TPagChequePagto::BtnImprimeClick);
    connect(BtnCheckExpress, &QPushButton::clicked, this, &TPagChequePagto::BtnCheckExpressClick);
    connect(BtnEmitenteCheque, &QPushButton::clicked, this, &TPagChequePagto::BtnEmitenteChequeClick);
    connect(BtnEmitente, &QPushButton::clicked, this, &TPagChequePagto::BtnEmitenteClick);
    // activated fires for a choice made by the user, not for a change made by code. Index 0 is
    // CNPJ and index 1 is CPF, the order in which the items were added.
    connect(DBCTipo, &QComboBox::activated, this, [this](int i) {
        m_rules->TipoTerceiro(i);
        LabelInscricao->setText(i == 0 ? QStringLiteral("Insc. Est.") : QStringLiteral("RG"));
    });
    // 3 digits of bank move to the agency, 5 of agency to the account, 2 of area code to the phone.
    connect(DBEBanco, &QLineEdit::textEdited, this, [this](const QString &t) {
        // textEdited comes from typing and not from setText, so refreshing the fields from the
        // dataset does not make the focus jump.
        if (t.size() >= 3)
            DBEAgencia->setFocus();
    });
    connect(DBEAgencia, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() >= 5)
            DBEConta->setFocus();
    });
    connect(DBEDdd, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Selected text means the user is about to overwrite the code, and outside edit mode there
        // is nothing being typed into the row; in both cases the focus stays.
        if (t.size() >= 2 && !DBEDdd->hasSelectedText() && editandoCheque(m_venda.CDSParcelas()))
            DBEFone->setFocus();
    });
    // Qt reports focus changes for the whole application, and either pointer may be null, for
    // example when another program comes to the front. The connection is tied to this page and
    // ends with it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        const bool dentroAntes = antes && isAncestorOf(antes);
        const bool dentroAgora = agora && isAncestorOf(agora);
        // Field exits run before the page exit below, while the instalment is still in edit. In
        // the other order the row would already be posted, and Captura would refuse the code line.
        if (antes == DBECaptura && agora != DBECaptura)
            DBECapturaExit();
        else if (antes == DBEInscricao)
            DBEInscricaoExit();
        else if (antes == DBEEmitente)
            DBEEmitenteExit();
        // Leaving counts only when the focus lands elsewhere in the same window. A dialog opening
        // or a switch to another program does not post the row; coming back runs PagChequeEnter
        // again.
        if (dentroAntes && !dentroAgora && agora && agora->window() == window())
            PagChequeExit();
        else if (!dentroAntes && dentroAgora)
            PagChequeEnter();
    });
    // The name is shown by a plain line edit, not a bound one, so it is copied again whenever the
    // header's row changes.
    connect(&cab, &TClientDataSet::rowChanged, this,
            [this](int) { DBTEmitente->setText(m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_NME"))->AsString()); });
}

TPagChequePagto::~TPagChequePagto() = default;

void TPagChequePagto::PagChequeEnter()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    // An empty or closed dataset is left alone, and a row already in edit is not reopened, so
    // pending changes stay.
    if (p.Active() && !p.IsEmpty() && !editandoCheque(p))
        p.Edit();
    // The rules write to the dataset directly, so the fields are read again to show the current
    // row.
    for (TDBEdit *e : {DBECaptura, DBEBanco, DBEAgencia, DBEConta, DBENumero, DBEComp, DBEInscricao, DBEEmissor,
                       DBEDdd, DBEFone, DBEIE})
        e->Refresh();
}

void TPagChequePagto::PagChequeExit()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    try {
        // Posted first, so that the values copied to the following cheques are the stored ones. An
        // error in either step is shown here and does not escape into Qt's event handling.
        if (editandoCheque(p))
            p.Post();
        m_rules->CopiaDadosCheque(p.RecNo());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

void TPagChequePagto::DBECapturaExit()
{
    const QString linha = DBECaptura->text();
    // True means the code line was accepted and the rules have already moved to the next
    // instalment, so the reader field is offered again for the next cheque. Otherwise the focus
    // goes on to where the user was heading.
    if (m_rules->Captura(linha)) {
        DBECaptura->Refresh();
        // The focus change that led here is still in progress. Queuing the call lets it finish
        // first, so this one has the last word.
        QTimer::singleShot(0, this, [this] { DBECaptura->setFocus(); });
    } else {
        DBECaptura->Refresh();
    }
}

void TPagChequePagto::mostraMarcas()
{
    const auto &t = m_rules->MarcasTerceiro();
    ImgAlertaTerceiro->setVisible(t.alerta);
    ImgAdverteTerceiro->setVisible(t.adverte);
    const auto &e = m_rules->MarcasEmitente();
    ImgAlertaEmitente->setVisible(e.alerta);
    ImgAdverteEmitente->setVisible(e.adverte);
}

void TPagChequePagto::DBEInscricaoExit()
{
    // The rules may fill in the third party's data or clear an invalid document, so the fields are
    // refreshed before the result is looked at.
    const Result<> r = m_rules->SaiInscricaoTerceiro();
    for (TDBEdit *e : {DBEInscricao, DBEEmissor, DBEDdd, DBEFone, DBEIE})
        e->Refresh();
    mostraMarcas();
    // A failure with an empty message means the user was already told, or has already answered a
    // question. The focus still returns to the field.
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        DBEInscricao->setFocus();
    }
}

void TPagChequePagto::DBEEmitenteExit()
{
    const Result<> r = m_rules->SaiEmitente();
    DBEEmitente->Refresh();
    // The name may have come from the customer's record, and this line edit does not follow the
    // field by itself.
    DBTEmitente->setText(m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_NME"))->AsString());
    mostraMarcas();
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        DBEEmitente->setFocus();
    }
}

// Common ending of both customer lists: shows the marks, then on a refusal the message, if there
// is one, and returns the focus to the field concerned.
void TPagChequePagto::mostraRecusa(const Result<> &r, QWidget *foco)
{
    mostraMarcas();
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        foco->setFocus();
    }
}

void TPagChequePagto::BtnEmitenteChequeClick()
{
    // The focus is placed before the list opens, so a cancelled search leaves the user in the
    // document field.
    DBEInscricao->setFocus();
    TClienteEscolhido c;
    // What is already typed is the starting text of the search.
    if (!m_servicos.selecionaCliente(DBEInscricao->text().trimmed(), c))
        return;
    // The list may have been opened with the row posted, so it goes back into edit to receive the
    // chosen customer.
    TClientDataSet &p = m_venda.CDSParcelas();
    if (p.Active() && !p.IsEmpty() && !editandoCheque(p))
        p.Edit();
    const Result<> r = m_rules->TerceiroEscolhido(c.CLI_TIP, c.CLI_INF, c.CLI_RAZ);
    for (TDBEdit *e : {DBEInscricao, DBEEmissor, DBEDdd, DBEFone, DBEIE})
        e->Refresh();
    mostraRecusa(r, DBEInscricao);
}

void TPagChequePagto::BtnEmitenteClick()
{
    TClienteEscolhido c;
    if (!m_servicos.selecionaCliente(DBEEmitente->text().trimmed(), c))
        return;
    // Nothing is put into edit here: the rules write the issuer while the header is being edited
    // and otherwise leave it as it was.
    const Result<> r = m_rules->EmitenteEscolhido(c.CLI_TIP, c.CLI_INF, c.CLI_RAZ);
    DBEEmitente->Refresh();
    DBTEmitente->setText(m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_NME"))->AsString());
    mostraRecusa(r, DBEEmitente);
}

void TPagChequePagto::BtnLeituraClick()
{
    // A device failure can come back as a result with a message or as an exception, and both are
    // shown here. An empty message means the label on the page already carries the explanation.
    try {
        const Result<> r = m_rules->Leitura();
        if (!r && !r.message().isEmpty())
            Messages::information(r.message());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // Reading posts the row and may move to the next one, so the page goes back into edit and
    // shows whichever row is now current. This also happens after a failure.
    PagChequeEnter();
}

void TPagChequePagto::BtnImprimeClick()
{
    try {
        const Result<> r = m_rules->Imprime();
        if (!r && !r.message().isEmpty())
            Messages::information(r.message());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // Printing posts the row and can advance to the next cheque, so edit mode and the fields are
    // restored as after a reading.
    PagChequeEnter();
}

void TPagChequePagto::BtnCheckExpressClick()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    // Posts what was typed, so the query is filled from the stored row.
    if (editandoCheque(p))
        p.Post();
    TFrmConChequeExpress consulta(window(), m_dm, m_servicos);
    // Starts from the query's own blank record, so what the sale does not supply keeps the values
    // Novo gave it.
    TDadosChequeExpress d = consulta.Rules().Novo();
    d.documento = m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    if (p.Active() && !p.IsEmpty()) {
        d.banco = p.FieldByName(QStringLiteral("CHQ_BCO"))->AsString().trimmed();
        d.agencia = p.FieldByName(QStringLiteral("CHQ_AGE"))->AsString().trimmed();
        d.conta = p.FieldByName(QStringLiteral("CHQ_CTA"))->AsString().trimmed();
        // Zero stands for a cheque without a number. In that case number and check digit are left
        // as Novo set them, since a digit worked out from zero would mean nothing.
        const int numero = p.FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger();
        if (numero != 0) {
            d.numero = QString::number(numero);
            d.digito = DigitoControleCheque(d.numero);
        }
        d.vencimento = p.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
        d.valor = p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
    }
    // The fields must be filled before the modal call, which returns only once the dialog is
    // closed.
    consulta.Preenche(d);
    Messages::execModal(&consulta);
}

void TPagChequePagto::MensagemImpressora(const QString &texto)
{
    LblMensImpressora->setText(texto);
    // Painted at once: the rules send these texts in the middle of a device exchange that keeps
    // the event loop from running, so an ordinary update would appear too late for "insert the
    // cheque" to help.
    LblMensImpressora->repaint();
}

void TPagChequePagto::Resposta(const QString &texto) { LblResposta->setText(texto); }

TPnlCreditoPagto::TPnlCreditoPagto(QWidget *pai, TMovVendaPagtoCreditoRules &rules)
    : QGroupBox(QStringLiteral("Crédito disponível"), pai), m_rules(rules)
{
    setObjectName(QStringLiteral("PnlCredito"));
    LblCredito = new QLabel(QStringLiteral("Crédito"), this);
    LblCredito->setObjectName(QStringLiteral("LblCredito"));
    DBCCredito = new QLineEdit(this);
    DBCCredito->setObjectName(QStringLiteral("DBCCredito"));
    DBCCredito->setReadOnly(true);
    DBCCredito->setFocusPolicy(Qt::NoFocus);
    DBCCredito->setAlignment(Qt::AlignRight);
    BtnCredito = new QPushButton(QStringLiteral("Utiliza"), this);
    BtnCredito->setObjectName(QStringLiteral("BtnCredito"));
    // Reached with Tab and pressed with Enter (the form's), never the form's default: a till
    // without a mouse uses the credit too.
    BtnCredito->setAutoDefault(false);
    // Reachable by Tab but not by a click, so a mouse press leaves the focus in the field where it
    // was.
    BtnCredito->setFocusPolicy(Qt::TabFocus);
    LblMatrizOff = new QLabel(QStringLiteral("Atenção, matriz inacessível! "), this);
    LblMatrizOff->setObjectName(QStringLiteral("LblMatrizOff"));
    LblMatrizOff->setToolTip(QStringLiteral("Matriz está inacessível para consulta do crédito disponível. \n"
                                            "Verifique a configuração em: Cadastros > Configurações > Opções > "
                                            "Administrativa."));
    LblMatrizOff->setStyleSheet(QStringLiteral("color: red"));
    auto *l = new QHBoxLayout(this);
    l->addWidget(LblCredito);
    l->addWidget(DBCCredito, 1);
    l->addWidget(BtnCredito);
    l->addWidget(LblMatrizOff);
    connect(BtnCredito, &QPushButton::clicked, this, &TPnlCreditoPagto::BtnCreditoClick);
    // Called last, because it touches the widgets created above.
    mostra();
}

// Redraws the panel from the rules alone and keeps no state of its own, so it can be called after
// a success or a failure.
void TPnlCreditoPagto::mostra()
{
    setVisible(m_rules.PainelVisivel());
    LblMatrizOff->setVisible(m_rules.MatrizInacessivel());
    DBCCredito->setText(FormatFloat(QStringLiteral("#,##0.00"), m_rules.CreditoDisponivel()));
    const bool habilitado = m_rules.CreditoHabilitado();
    LblCredito->setEnabled(habilitado);
    BtnCredito->setEnabled(habilitado);
}

void TPnlCreditoPagto::GetSaldoAbatimento()
{
    // The panel and the form are updated even when the query fails, so neither goes on showing
    // figures from before the call.
    try {
        m_rules.GetSaldoAbatimento();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    mostra();
    emit abatimentoAlterado();
}

void TPnlCreditoPagto::BtnCreditoClick()
{
    // Starts as a failure because the real value is assigned inside the try block. An exception
    // returns before the guard below exists, so Confirma is not called for a dialog that never
    // opened.
    Result<TParametroSaldoAbatimento> p = Failure(QString());
    try {
        p = m_rules.Utiliza();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!p) {
        Messages::information(p.message());
        // The customer field belongs to the surrounding form, so it is looked up by object name. A
        // form without such a field just keeps its focus.
        if (QWidget *cliente = window()->findChild<QWidget *>(QStringLiteral("DBEColaborador")))
            cliente->setFocus();
        return;
    }
    // Holds the dialog's outcome for the guard, which captures it by reference. It stays false
    // when the dialog is cancelled or throws, and Confirma receives that.
    bool ok = false;
    // The instalments follow the deductions also when the dialog fails.
    const auto refaz = qScopeGuard([this, &ok] {
        try {
            m_rules.Confirma(ok);
        } catch (const std::exception &) {
            Messages::caughtError();
        }
        mostra();
        emit abatimentoAlterado();
    });
    // Declared after the guard, so it is destroyed before the guard runs; Confirma and the redraw
    // happen once the dialog is gone.
    TFrmCadSaldoAbatimento dialogo(window(), m_rules.Dm().QryPropriedade(), p.value());
    ok = Messages::execModal(&dialogo) == QDialog::Accepted;
}
