/*
 * Lets the cashier split a payment over several cards, one dataset record per card, shown in a
 * grid with entry fields for the current record. Simple edits go through grava into the dataset;
 * network, transaction, instalments on Enter, amount and charging go through the rules object.
 * After a change mostra repaints the grid and fields from the dataset, which stays the single
 * source of truth. m_mostrando keeps that repaint from writing back, and m_cobrando marks a charge
 * in progress, during which closing is only requested. POS payments take a separate two-step route
 * of connecting and then confirming.
 */
#include <payment/movvendapagtomulticartao.h>

#include <core/clientdataset.h>
#include <core/dmcomponents.h>
#include <platform/tef/pdvtefd.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtCore/QTimer>

namespace {

QString reais(const Currency &v) { return FormatFloat(QStringLiteral("###,###,##0.00"), v); }

// Object names are part of the behaviour here: the rules answer with a widget's name and findChild
// turns it into the field to focus, so renaming one breaks that link.
template <typename W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace

// The dialog holds references to the data module, rules and card dataset, so all three must
// outlive it.
TFrmMovVendaPagtoMultiCartao::TFrmMovVendaPagtoMultiCartao(QWidget *owner, TFrmDM &dm,
                                                           TMovVendaPagtoMultiCartaoRules &rules, TClientDataSet &cartoes,
                                                           int maximoParcelas)
    : QDialog(owner), m_dm(dm), m_rules(rules), m_cartoes(cartoes)
{
    setObjectName(QStringLiteral("FrmMovVendaPagtoMultiCartao"));
    setWindowTitle(QStringLiteral("Pagamento com múltiplos cartões"));
    auto *l = new QVBoxLayout(this);
    CETotalPagto = nomeado(new QLabel(QStringLiteral("Total pago: ") + reais(rules.Total()), this), "CETotalPagto");
    l->addWidget(CETotalPagto);
    DBGCartao = nomeado(new QTableWidget(0, 8, this), "DBGCartao");
    DBGCartao->setHorizontalHeaderLabels({QStringLiteral("Rede"), QStringLiteral("Bandeira"), QStringLiteral("Transação"),
                                          QStringLiteral("Integração"), QStringLiteral("Parcelas"), QStringLiteral("Valor"),
                                          QStringLiteral("NSU"), QStringLiteral("Autorização")});
    // The grid is for display and choosing a line; changes are made in the fields below it, where
    // the rules apply.
    DBGCartao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGCartao->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGCartao->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(DBGCartao, 1);

    auto *f = new QFormLayout;
    DBCRede = nomeado(new QComboBox(this), "DBCRede");
    DBCBandeira = nomeado(new QComboBox(this), "DBCBandeira");
    DBCTransacao = nomeado(new QComboBox(this), "DBCTransacao");
    DBCIntegracao = nomeado(new QComboBox(this), "DBCIntegracao");
    // The item data is what INTEGRACAO stores, and the grid tests for "1" to print SIM.
    DBCIntegracao->addItem(QStringLiteral("SIM"), QStringLiteral("1"));
    DBCIntegracao->addItem(QStringLiteral("NÃO"), QStringLiteral("2"));
    DBENroPar = nomeado(new QSpinBox(this), "DBENroPar");
    // A limit of 0 or less means no limit was given, and 99 is used: 12 allows 0 to 12, while 0
    // allows 0 to 99.
    DBENroPar->setRange(0, maximoParcelas > 0 ? maximoParcelas : 99);
    DBEValor = nomeado(new QLineEdit(this), "DBEValor");
    DBENSU = nomeado(new QLineEdit(this), "DBENSU");
    DBEAutorizacao = nomeado(new QLineEdit(this), "DBEAutorizacao");
    f->addRow(QStringLiteral("Rede"), DBCRede);
    f->addRow(QStringLiteral("Bandeira"), DBCBandeira);
    f->addRow(QStringLiteral("Transação"), DBCTransacao);
    f->addRow(QStringLiteral("Integração"), DBCIntegracao);
    f->addRow(QStringLiteral("Parcelas"), DBENroPar);
    f->addRow(QStringLiteral("Valor"), DBEValor);
    f->addRow(QStringLiteral("NSU"), DBENSU);
    f->addRow(QStringLiteral("Autorização"), DBEAutorizacao);
    l->addLayout(f);
    LblMensagemTef = nomeado(new QLabel(this), "LblMensagemTef");
    l->addWidget(LblMensagemTef);
    LblCodigoMFE = nomeado(new QLabel(this), "LblCodigoMFE");
    LblCodigoMFE->hide();
    l->addWidget(LblCodigoMFE);
    auto *b = new QHBoxLayout;
    BtnInclui = nomeado(new QPushButton(QStringLiteral("F2-Adicional"), this), "BtnInclui");
    BtnExclui = nomeado(new QPushButton(QStringLiteral("F4-Exclui"), this), "BtnExclui");
    BtnConectarPOS = nomeado(new QPushButton(QStringLiteral("Conectar POS"), this), "BtnConectarPOS");
    BtnConfirmarPagamentoPOS = nomeado(new QPushButton(QStringLiteral("Confirmar pagamento POS"), this),
                                       "BtnConfirmarPagamentoPOS");
    BtnGrava = nomeado(new QPushButton(QStringLiteral("F8-Confirma"), this), "BtnGrava");
    BtnCancela = nomeado(new QPushButton(QStringLiteral("Esc-Cancela"), this), "BtnCancela");
    for (QPushButton *p : {BtnInclui, BtnExclui, BtnConectarPOS, BtnConfirmarPagamentoPOS, BtnGrava, BtnCancela}) {
        // In a QDialog an auto-default button would be clicked by Enter, which here moves from
        // field to field.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    BtnConfirmarPagamentoPOS->setEnabled(false);
    // The POS road shows only on an MF-e station in its production set-up.
    const bool pos = TMovVendaPagtoMultiCartaoRules::MFeBotoesPos(dm.Sistema());
    BtnConectarPOS->setVisible(pos);
    BtnConfirmarPagamentoPOS->setVisible(pos);
    l->addLayout(b);

    // A TEF message stays two ticks of a second.
    TimerMensagem = new QTimer(this);
    TimerMensagem->setInterval(1000);
    connect(TimerMensagem, &QTimer::timeout, this, [this] {
        const QString t = LblMensagemTef->text();
        // A new or changed text restarts the count. The first tick notes the text and the next two
        // count it, so a message stays between two and three seconds.
        if (t.isEmpty() || t != m_mensagem) {
            m_mensagem = t;
            mSegMensagem = 0;
            return;
        }
        if (++mSegMensagem >= 2) {
            LblMensagemTef->clear();
            m_mensagem.clear();
            mSegMensagem = 0;
        }
    });
    TimerMensagem->start();

    for (const auto &[cod, texto] : m_rules.Redes())
        DBCRede->addItem(texto, cod);

    // activated reports a choice by the user, not an index set by code. The network goes through
    // the rules, and the repaint then reloads the card brands and transactions that depend on it.
    connect(DBCRede, &QComboBox::activated, this, [this](int i) {
        if (m_mostrando || m_cartoes.IsEmpty())
            return;
        m_rules.Rede(DBCRede->itemData(i).toInt());
        mostra();
    });
    connect(DBCBandeira, &QComboBox::activated, this, [this](int i) { grava("BANDEIRA", DBCBandeira->itemData(i)); });
    connect(DBCIntegracao, &QComboBox::activated, this, [this](int i) { grava("INTEGRACAO", DBCIntegracao->itemData(i)); });
    connect(DBCTransacao, &QComboBox::activated, this, [this](int i) {
        if (m_mostrando || m_cartoes.IsEmpty())
            return;
        const Result<> r = m_rules.Transacao(DBCTransacao->itemData(i).toInt());
        if (!r) {
            Messages::information(r.message());
            // A refused transaction goes back to the entry that was selected when the field took
            // the focus, recorded in eventFilter.
            DBCTransacao->setCurrentIndex(mTransEntrada);
            DBCTransacao->setFocus();
            return;
        }
        mostra();
    });
    // Unlike activated, valueChanged also fires when mostra sets the number, so m_mostrando in
    // grava is what stops a repaint from editing the record.
    connect(DBENroPar, &QSpinBox::valueChanged, this, [this](int n) { grava("PARCELAS", n); });
    connect(DBEValor, &QLineEdit::returnPressed, this, &TFrmMovVendaPagtoMultiCartao::valorEnter);
    // Leaving the field keeps what was typed, as a bound edit does; Enter checks it.
    connect(DBEValor, &QLineEdit::editingFinished, this, [this] {
        Currency v;
        if (m_mostrando || m_cartoes.IsEmpty() || !TryStrToCurr(DBEValor->text(), &v))
            return;
        // Compared at two decimals, the precision on display, so merely leaving the field does not
        // post the record. Text that is not a number leaves the stored amount alone.
        if (v.roundTo(2) != m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency().roundTo(2))
            grava("VALOR", QVariant::fromValue(v.roundTo(2).toDouble()));
    });
    // textEdited reports typing and not setText, so the repaint does not come back through here.
    connect(DBENSU, &QLineEdit::textEdited, this, [this](const QString &t) { grava("NSU", t.trimmed()); });
    connect(DBENSU, &QLineEdit::returnPressed, this, [this] { DBEAutorizacao->setFocus(); });
    connect(DBEAutorizacao, &QLineEdit::textEdited, this, [this](const QString &t) {
        grava("AUTORIZACAO", t.trimmed().toUpper());
    });
    connect(DBEAutorizacao, &QLineEdit::returnPressed, this, &TFrmMovVendaPagtoMultiCartao::autorizacaoEnter);
    connect(DBGCartao, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!m_mostrando && linha >= 0) {
            // Grid rows count from 0 and records from 1, so clicking row 2 selects record 3.
            m_cartoes.SetRecNo(linha + 1);
            mostra();
        }
    });
    connect(BtnInclui, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnIncluiClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnExcluiClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnGravaClick);
    connect(BtnConectarPOS, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::BtnConectarPOSClick);
    connect(BtnConfirmarPagamentoPOS, &QPushButton::clicked, this,
            &TFrmMovVendaPagtoMultiCartao::BtnConfirmarPagamentoPOSClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmMovVendaPagtoMultiCartao::reject);
    DBCTransacao->installEventFilter(this);
    DBEValor->installEventFilter(this);
    DBENroPar->installEventFilter(this);

    // The line the payment form handed over follows its network's rules.
    m_cartoes.First();
    // Applied just to a single line that has a network and no NSU yet. A line with an NSU, or a
    // list of several cards, is shown as it came.
    if (!m_cartoes.IsEmpty() && m_cartoes.FieldByName(QStringLiteral("NSU"))->AsString().trimmed().isEmpty()
        && m_cartoes.FieldByName(QStringLiteral("REDE"))->AsInteger() != 0 && m_cartoes.RecordCount() == 1)
        m_rules.Rede(m_cartoes.FieldByName(QStringLiteral("REDE"))->AsInteger());
    mostra();
    resize(900, 560);
    (pos ? static_cast<QWidget *>(BtnConectarPOS) : DBCRede)->setFocus();
}

// Writes one field of the current record, posts it at once and repaints. Nothing happens during a
// repaint or without a record, so callers need no checks of their own.
void TFrmMovVendaPagtoMultiCartao::grava(const char *campo, const QVariant &valor)
{
    if (m_mostrando || m_cartoes.IsEmpty())
        return;
    // A record already being edited or inserted keeps its state; calling Edit is needed only from
    // browse.
    if (m_cartoes.State() != dsEdit && m_cartoes.State() != dsInsert)
        m_cartoes.Edit();
    m_cartoes.FieldByName(QLatin1String(campo))->SetValue(valor);
    m_cartoes.Post();
    mostra();
}

// Refills the two lists that depend on the current line's network, using 0 when there is no line.
// It leaves the selection to mostra, which runs it before choosing the indexes.
void TFrmMovVendaPagtoMultiCartao::carregaListas()
{
    const int rede = m_cartoes.IsEmpty() ? 0 : m_cartoes.FieldByName(QStringLiteral("REDE"))->AsInteger();
    DBCBandeira->clear();
    for (const auto &[cod, texto] : m_rules.Bandeiras(rede))
        DBCBandeira->addItem(texto, cod);
    DBCTransacao->clear();
    // The blank entry carries code 0, so a line with no transaction chosen has something to
    // select.
    DBCTransacao->addItem(QString(), 0);
    for (const auto &[cod, texto] :
         TMovVendaPagtoMultiCartaoRules::Transacoes(TMovVendaPagtoMultiCartaoRules::Contrato(m_dm.Conexao(), rede)))
        DBCTransacao->addItem(texto, cod);
    const int transacao = m_cartoes.IsEmpty() ? 0 : m_cartoes.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger();
    // A stored transaction outside the network's contract is added to the list; otherwise mostra
    // would fall back to index 0 and show a blank for it.
    if (transacao > 0 && DBCTransacao->findData(transacao) < 0)
        DBCTransacao->addItem(transacao == 98 ? QStringLiteral("98") : TMovVendaPagtoMultiCartaoRules::TextoTransacao(transacao),
                              transacao);
}

// Rebuilds the grid, the dependent lists, the field values and then the enabled states, in that
// order. Code that sets focus or disables widgets for a special state must run after it, since it
// sets the fields' states again.
void TFrmMovVendaPagtoMultiCartao::mostra()
{
    m_mostrando = true;
    // Filling the grid walks the whole dataset, so the current record is remembered and restored
    // before the fields are read from it.
    const int atual = m_cartoes.RecNo();
    DBGCartao->setRowCount(m_cartoes.RecordCount());
    int linha = 0;
    for (m_cartoes.First(); !m_cartoes.Eof(); m_cartoes.Next(), ++linha) {
        const auto t = [this](const char *c) { return m_cartoes.FieldByName(QLatin1String(c))->AsString(); };
        const QStringList valores{t("REDE"),
                                  t("BANDEIRA"),
                                  t("TRANSACAO"),
                                  t("INTEGRACAO") == QLatin1String("1") ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
                                  t("PARCELAS"),
                                  reais(m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency()),
                                  t("NSU"),
                                  t("AUTORIZACAO")};
        for (int c = 0; c < valores.size(); ++c)
            DBGCartao->setItem(linha, c, new QTableWidgetItem(valores.at(c)));
    }
    if (atual > 0)
        m_cartoes.SetRecNo(atual);
    // This emits currentCellChanged, whose handler does nothing while m_mostrando is set;
    // otherwise it would call mostra again.
    DBGCartao->setCurrentCell(qMax(0, m_cartoes.RecNo() - 1), 0);
    carregaListas();
    const bool vazio = m_cartoes.IsEmpty();
    const auto campo = [this, vazio](const char *c) {
        return vazio ? QVariant() : m_cartoes.FieldByName(QLatin1String(c))->Value();
    };
    // An unknown network leaves the box without a selection, while the boxes below fall back to
    // their first entry.
    DBCRede->setCurrentIndex(DBCRede->findData(campo("REDE").toInt()));
    DBCBandeira->setCurrentIndex(qMax(0, DBCBandeira->findData(campo("BANDEIRA").toInt())));
    DBCTransacao->setCurrentIndex(qMax(0, DBCTransacao->findData(campo("TRANSACAO").toInt())));
    DBCIntegracao->setCurrentIndex(qMax(0, DBCIntegracao->findData(campo("INTEGRACAO").toString())));
    DBENroPar->setValue(campo("PARCELAS").toInt());
    DBEValor->setText(vazio ? QString() : reais(m_cartoes.FieldByName(QStringLiteral("VALOR"))->AsCurrency()));
    DBENSU->setText(campo("NSU").toString());
    DBEAutorizacao->setText(campo("AUTORIZACAO").toString());
    // A charged line is frozen; NSU, authorisation and integration are typed only from a POS
    // receipt; the instalments of a classic TEF line are its client's.
    const bool tef = campo("TEF").toString() == QLatin1String("S");
    // Both parts are needed: an NSU typed from a receipt on a line that is not TEF does not freeze
    // it.
    const bool cobrada = !campo("NSU").toString().trimmed().isEmpty() && tef;
    const int sts = vazio ? 0 : TMovVendaPagtoMultiCartaoRules::Contrato(m_dm.Conexao(), campo("REDE").toInt()).sts;
    const int transacao = campo("TRANSACAO").toInt();
    for (QWidget *w : std::initializer_list<QWidget *>{DBCRede, DBCBandeira, DBEValor})
        w->setEnabled(!vazio && !cobrada);
    // For an uncharged TEF line, sts 4 opens both transaction and instalments and sts 2 closes
    // both.
    DBCTransacao->setEnabled(!vazio && !cobrada && (!tef || sts == 4));
    const bool parcelado = transacao == 2 || transacao == 3 || transacao == 6;
    // On a line that is not TEF, sts 2 allows instalments just for transactions 2, 3 and 6;
    // another sts allows them for any transaction.
    DBENroPar->setEnabled(!vazio && !cobrada && (tef ? sts != 2 : (parcelado || sts != 2)));
    DBENSU->setEnabled(!vazio && !tef);
    DBEAutorizacao->setEnabled(!vazio && !tef);
    DBCIntegracao->setEnabled(!vazio && !tef);
    m_mostrando = false;
}

// Common ending for a rule's answer. The repaint comes first because a disabled widget cannot take
// the focus. A refusal may carry no message and still name a field to go to.
void TFrmMovVendaPagtoMultiCartao::mostraResposta(const Result<> &r)
{
    mostra();
    if (r)
        return;
    if (!r.message().isEmpty())
        Messages::information(r.message());
    const QString foco = m_rules.FocoRecusa();
    if (QWidget *w = foco.isEmpty() ? nullptr : findChild<QWidget *>(foco))
        w->setFocus();
}

void TFrmMovVendaPagtoMultiCartao::valorEnter()
{
    if (m_cartoes.IsEmpty())
        return;
    Currency v;
    // Unreadable text is passed on as zero, so the rule decides on it like on any other amount.
    if (!TryStrToCurr(DBEValor->text(), &v))
        v = Currency();
    const Result<> r = m_rules.Valor(v);
    if (!r) {
        // The amount held on entering the field comes back.
        mostraResposta(r);
        return;
    }
    const QString foco = m_rules.AvancaValor();
    mostra();
    // The field named by the rules may be disabled for this kind of line; the confirm button then
    // takes the focus, so Enter still leads forward.
    if (QWidget *w = findChild<QWidget *>(foco); w && w->isEnabled())
        w->setFocus();
    else
        BtnGrava->setFocus();
}

// Enter on the last field moves on to the next card, to the confirm button or to a new line. With
// a total of 100.00 and cards of 60.00 and 40.00, Enter on the first goes to the second, and there
// to F8-Confirma; with 60.00 and 30.00 the second Enter asks the rules for another card.
void TFrmMovVendaPagtoMultiCartao::autorizacaoEnter()
{
    if (m_cartoes.IsEmpty())
        return;
    if (m_cartoes.RecNo() < m_cartoes.RecordCount()) {
        m_cartoes.Next();
        mostra();
        DBCRede->setFocus();
        return;
    }
    if (m_rules.Soma() >= m_rules.Total()) {
        BtnGrava->setFocus();
        return;
    }
    mostraResposta(m_rules.Adicional());
    DBCRede->setFocus();
}

bool TFrmMovVendaPagtoMultiCartao::eventFilter(QObject *objeto, QEvent *event)
{
    // Kept for the transaction handler, which needs the earlier choice when the rules refuse the
    // new one.
    if (objeto == DBCTransacao && event->type() == QEvent::FocusIn)
        mTransEntrada = DBCTransacao->currentIndex();
    if (objeto == DBENroPar && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Typed digits may not have been turned into the spin box's value yet, so they are
            // parsed before value() is read.
            DBENroPar->interpretText();
            const Result<> r = m_rules.Parcelas(DBENroPar->value());
            mostraResposta(r);
            if (r)
                DBEValor->setFocus();
            // Enter is consumed here, so neither the spin box nor the dialog handles it a second
            // time.
            return true;
        }
    }
    if (objeto == DBEValor && event->type() == QEvent::FocusIn)
        DBEValor->selectAll();
    return QDialog::eventFilter(objeto, event);
}

// The amount takes the focus even when the rules refuse another card, as long as a line exists.
void TFrmMovVendaPagtoMultiCartao::BtnIncluiClick()
{
    mostraResposta(m_rules.Adicional());
    if (!m_cartoes.IsEmpty())
        DBEValor->setFocus();
}

void TFrmMovVendaPagtoMultiCartao::BtnExcluiClick() { mostraResposta(m_rules.Exclui()); }

// Covers the grid and the main buttons. The entry fields are left to mostra, which works out their
// state from the current line, and the POS buttons to the POS handlers.
void TFrmMovVendaPagtoMultiCartao::habilita(bool sim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DBGCartao, BtnInclui, BtnExclui, BtnGrava, BtnCancela})
        w->setEnabled(sim);
}

void TFrmMovVendaPagtoMultiCartao::BtnGravaClick()
{
    // F8 calls this method directly from keyPressEvent, whatever the button's state, so this test
    // is what prevents a second charge while one is running.
    if (m_cobrando)
        return;
    // While a card is charged the TEF dialogs have the operator.
    habilita(false);
    // Override cursors are stacked, so each way out of this method has to restore exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<> r;
    m_cobrando = true;
    try {
        r = m_rules.Confirma();
        m_cobrando = false;
    } catch (...) {
        // Cleared before the message is shown, because reject refuses to close the dialog while
        // the flag is set.
        m_cobrando = false;
        QApplication::restoreOverrideCursor();
        habilita(true);
        Messages::caughtError();
        mostra();
        return;
    }
    QApplication::restoreOverrideCursor();
    habilita(true);
    if (r)
        return accept();
    // The charge has returned and the flag is down, so reject goes through to Cancela instead of
    // just asking the TEF client to stop.
    if (m_rules.CanceladoPeloTef()) {
        // The TEF layer gave this payment's cards up: the others it charged go too.
        reject();
        return;
    }
    mostraResposta(r);
}

// Ends the POS wait and gives the grid and the main buttons back. Both POS buttons stay disabled
// afterwards.
void TFrmMovVendaPagtoMultiCartao::posOcioso()
{
    DBGCartao->setEnabled(true);
    for (QPushButton *p : {BtnInclui, BtnExclui, BtnGrava, BtnCancela})
        p->setEnabled(true);
    BtnConectarPOS->setEnabled(false);
    BtnConfirmarPagamentoPOS->setEnabled(false);
    LblCodigoMFE->hide();
}

void TFrmMovVendaPagtoMultiCartao::BtnConectarPOSClick()
{
    Result<> r;
    try {
        r = m_rules.ConectaPos();
    } catch (...) {
        Messages::caughtError();
        mostra();
        return;
    }
    // A refusal leaves the buttons as they were, because the waiting state is set up further down.
    if (!r)
        return mostraResposta(r);
    mostra();
    // While the terminal is awaited, lines cannot be chosen, added, removed or confirmed.
    // Cancelling stays possible, and confirming the POS payment is the way forward.
    DBGCartao->setEnabled(false);
    LblCodigoMFE->show();
    for (QPushButton *p : {BtnConectarPOS, BtnInclui, BtnExclui, BtnGrava})
        p->setEnabled(false);
    BtnConfirmarPagamentoPOS->setEnabled(true);
    BtnConfirmarPagamentoPOS->setFocus();
}

void TFrmMovVendaPagtoMultiCartao::BtnConfirmarPagamentoPOSClick()
{
    QString texto;
    TMovVendaPagtoMultiCartaoRules::TPos estado;
    // An exception leaves the waiting state in place, so the confirmation can be asked for again.
    try {
        estado = m_rules.ConfirmaPagamentoPos(texto);
    } catch (...) {
        Messages::caughtError();
        return;
    }
    mostra();
    switch (estado) {
    case TMovVendaPagtoMultiCartaoRules::TPos::Confirmado:
        posOcioso();
        break;
    // Going on from here means connecting again: that button is enabled and the confirmation is
    // disabled.
    case TMovVendaPagtoMultiCartaoRules::TPos::Superior:
        Messages::information(texto);
        LblCodigoMFE->hide();
        BtnConectarPOS->setEnabled(true);
        for (QPushButton *p : {BtnConfirmarPagamentoPOS, BtnInclui, BtnExclui, BtnGrava})
            p->setEnabled(false);
        break;
    case TMovVendaPagtoMultiCartaoRules::TPos::SemResposta:
        // Still waiting for the terminal: the cashier asks again or gives the money back there.
        Messages::warning(texto);
        break;
    case TMovVendaPagtoMultiCartaoRules::TPos::NaoEncontrado:
        // Answering yes keeps the dialog waiting for this payment; answering no ends the wait and
        // returns to the card brand field.
        if (!Messages::confirm(texto)) {
            posOcioso();
            DBCBandeira->setFocus();
        }
        break;
    }
}

// Esc, the cancel button and a payment given up by TEF all come here. The operator flag is set
// first, even during a charge, because in that case the method returns without closing.
void TFrmMovVendaPagtoMultiCartao::reject()
{
    // Esc reaches the TEF API's wait; a card this dialog charged is undone before it closes.
    m_dm.mCanceladoPeloOperador = true;
    if (m_cobrando) {
        // A card is being charged: Esc only asks its client to stop (CliSiTef and VeSPague
        // through the classic TEF's flag); the dialog stays until the charge returns.
        TPdvTEFD *tef = m_dm.TEF() ? m_dm.TEF()->Cliente() : nullptr;
        if (tef && (tef->GPAtual() == 4 || tef->GPAtual() == 6))
            m_dm.fCanceladoTef = true;
        return;
    }
    try {
        m_rules.Cancela();
    } catch (...) {
        Messages::caughtError();
    }
    QDialog::reject();
}

void TFrmMovVendaPagtoMultiCartao::AguardandoIntegrador(const QString &, int segundos, int limite)
{
    // This is called repeatedly during one wait, but the cursor is pushed once, to match the
    // single restore in FimEsperaIntegrador.
    if (!m_esperandoIntegrador) {
        m_esperandoIntegrador = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // The seconds are part of the text, so a count that has moved since the last tick looks like a
    // new message and TimerMensagem does not clear it.
    LblMensagemTef->setText(
        QStringLiteral("Aguardando resposta do Integrador... %1 de %2 s").arg(segundos).arg(limite));
    // Painted, but no key or click is taken while the request waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmMovVendaPagtoMultiCartao::FimEsperaIntegrador()
{
    // Without a wait in progress there is no cursor of ours to restore; going on would remove one
    // set elsewhere, such as the one in BtnGravaClick.
    if (!m_esperandoIntegrador)
        return;
    m_esperandoIntegrador = false;
    QApplication::restoreOverrideCursor();
    LblMensagemTef->clear();
}

// The function keys call the same handlers as the buttons. Each returns at once, so the base class
// sees only the other keys.
void TFrmMovVendaPagtoMultiCartao::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: return BtnIncluiClick();
    case Qt::Key_F4: return BtnExcluiClick();
    case Qt::Key_F8: return BtnGravaClick();
    case Qt::Key_Escape: return reject();
    default: QDialog::keyPressEvent(event);
    }
}
