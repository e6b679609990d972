/*
 * Takes the payment that settles receivables, in cash, cheques and cards, and closes with 1 when
 * it is confirmed or 2 when it is given up. The amounts live in m_rules: typed fields and the
 * cheque and card forms write into it, and mostra copies its values and totals back to the screen.
 * The card form works on two in-memory datasets, m_cartao and m_tef, which stay filled between
 * openings and are also what done uses to undo card payments. Closing passes through done, so a
 * TEF charge is not dropped without a question.
 */
#include <receivables/movbaixa.h>

#include <access/informaoperador.h>
#include <cash/infcheque.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/screenhelpers.h>
#include <payment/movvendapagtomulticartao.h>
#include <payment/movvendapagtomulticartao_rules.h>
#include <platform/pdverror.h>
#include <widgets/currencyedit.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the wait cursor for as long as the object lives, so it is restored on an early exit or an
// exception too. Copies are forbidden because Qt stacks override cursors, and a second destructor
// would restore one that was never set.
struct EsperaBaixa {
    EsperaBaixa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~EsperaBaixa() { QApplication::restoreOverrideCursor(); }
    EsperaBaixa(const EsperaBaixa &) = delete;
    EsperaBaixa &operator=(const EsperaBaixa &) = delete;
};

QString propBaixa(TFrmDM &dm, const char *campo)
{
    return Propriedades(dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

} // namespace

// Builds the widgets first, then the two datasets, and only then fills in the till and the
// amounts, because mostra writes to all the amount fields and needs them to exist. Any value of
// PRS_GAUP other than "N", an empty one included, is passed to m_rules as true.
TFrmMovBaixa::TFrmMovBaixa(QWidget *owner, TFrmDM &dm, const QString &cliente, const Currency &total,
                           const QString &parametro, TFrmInfCheque *cheques, const EstacaoBaixa &estacao)
    : TFrmlibFormZelto(owner),
      mCliente(cliente),
      mParametro(parametro),
      mTotal(total),
      m_dm(dm),
      m_cheques(cheques),
      m_estacao(estacao),
      m_rules(total, cliente, propBaixa(dm, "PRS_GAUP") != QLatin1String("N")),
      m_cartao(std::make_unique<TClientDataSet>()),
      m_tef(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmMovBaixa"));
    setWindowTitle(QStringLiteral("Baixa do Contas a Receber"));
    auto *layout = new QVBoxLayout(this);
    auto *caixa = new QGroupBox(QStringLiteral("&Caixa"), this);
    auto *lc = new QHBoxLayout(caixa);
    lc->addWidget(new QLabel(QStringLiteral("Data"), caixa));
    DBDCaixa = new QDateEdit(caixa);
    DBDCaixa->setObjectName(QStringLiteral("DBDCaixa"));
    DBDCaixa->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBDCaixa->setEnabled(false);
    lc->addWidget(DBDCaixa);
    lc->addWidget(new QLabel(QStringLiteral("Período"), caixa));
    CBPeriodo = new QComboBox(caixa);
    CBPeriodo->setObjectName(QStringLiteral("CBPeriodo"));
    CBPeriodo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    CBPeriodo->setEnabled(false);
    lc->addWidget(CBPeriodo);
    layout->addWidget(caixa);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Histórico"), this), 0, 0);
    EdtHistorico = new QLineEdit(this);
    EdtHistorico->setObjectName(QStringLiteral("EdtHistorico"));
    EdtHistorico->setMaxLength(40);
    g->addWidget(EdtHistorico, 0, 1);
    // A field that is not editable also takes no focus, so moving on with Enter skips the computed
    // amounts and stops only where something can be typed.
    const auto valor = [this, g](int linha, const QString &rotulo, const QString &nome, bool editavel) {
        auto *lbl = new QLabel(rotulo, this);
        auto *e = new TCurrencyEdit(this);
        e->setObjectName(nome);
        e->setRange(-1e12, 1e12);
        e->setReadOnly(!editavel);
        e->setFocusPolicy(editavel ? Qt::StrongFocus : Qt::NoFocus);
        g->addWidget(lbl, linha, 0);
        g->addWidget(e, linha, 1);
        return e;
    };
    CETotal = valor(1, QStringLiteral("A Receber"), QStringLiteral("CETotal"), false);
    CEDinheiro = valor(2, QStringLiteral("Dinheiro"), QStringLiteral("CEDinheiro"), true);
    CECheque = valor(3, QStringLiteral("Cheque"), QStringLiteral("CECheque"), false);
    // Typed only where the shop lets the card amount be typed.
    const bool cartaoDigitado = propBaixa(dm, "PRS_UCC") == QLatin1String("N");
    CECartao = valor(4, QStringLiteral("Cartão"), QStringLiteral("CECartao"), cartaoDigitado);
    CECartaoTEF = valor(5, QStringLiteral("Cartão TEF"), QStringLiteral("CECartaoTEF"), false);
    CEPagemento = valor(6, QStringLiteral("Total"), QStringLiteral("CEPagemento"), false);
    CEFaltaPagto = valor(7, QStringLiteral("Falta"), QStringLiteral("CEFaltaPagto"), false);
    CETroco = valor(8, QStringLiteral("Troco"), QStringLiteral("CETroco"), false);
    layout->addLayout(g);
    ChkIntTecnica = new QCheckBox(QStringLiteral("Intervenção Técnica?"), this);
    ChkIntTecnica->setObjectName(QStringLiteral("ChkIntTecnica"));
    ChkIntTecnica->setVisible(estacao.intervencaoTecnica);
    ChkIntTecnica->setEnabled(estacao.intervencaoTecnica);
    layout->addWidget(ChkIntTecnica);
    auto *barra = new QHBoxLayout;
    const auto botao = [this, barra](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Keeps QDialog from making the focused button its default one, since Enter is used here
        // to move between fields.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    BtnCheque = botao(QStringLiteral("F6-Cheque"), QStringLiteral("BtnCheque"));
    BtnCartao = botao(QStringLiteral("F7-Cartão"), QStringLiteral("BtnCartao"));
    BtnConfirma = botao(QStringLiteral("F8-Confirma"), QStringLiteral("BtnConfirma"));
    BtnCancela = botao(QStringLiteral("Cancela"), QStringLiteral("BtnCancela"));
    layout->addLayout(barra);
    connect(BtnCheque, &QPushButton::clicked, this, &TFrmMovBaixa::BtnChequeClick);
    connect(BtnCartao, &QPushButton::clicked, this, &TFrmMovBaixa::BtnCartaoClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovBaixa::BtnConfirmaClick);
    // QDialog::reject calls the virtual done, so Cancela reaches the TEF question there as well.
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Fires when the field is left or Enter is pressed, not at each keystroke; until then m_rules
    // still holds the previous amount.
    connect(CEDinheiro, &QAbstractSpinBox::editingFinished, this, [this] {
        m_rules.CEDinheiro = CEDinheiro->AsCurrency();
        AtualizaValores();
    });
    connect(CECartao, &QAbstractSpinBox::editingFinished, this, [this] {
        m_rules.CECartao = CECartao->AsCurrency();
        AtualizaValores();
    });

    // The contract with the multi-card form: its lines and the TEF instalments it charges.
    TClientDataSet &t = *m_tef;
    t.SetName(QStringLiteral("CDSTEF"));
    for (const char *c : {"CRT_PAR", "CRT_TPAR", "CRT_RED", "CRT_BAN", "CRT_TRS"})
        t.AddField(QLatin1String(c), ftInteger);
    t.AddField(QStringLiteral("CRT_DVE"), ftDate);
    t.AddField(QStringLiteral("CRT_VLR"), ftCurrency);
    t.AddField(QStringLiteral("VALOR"), ftCurrency);
    for (const char *c : {"INTEGRACAO", "AUTORIZACAO", "CRT_NSU", "IDPAGAMENTO", "BANDEIRAMFE", "ADQUIRENTEMFE"})
        t.AddField(QLatin1String(c), ftString, 60);
    t.CreateDataSet();
    TClientDataSet &c = *m_cartao;
    c.SetName(QStringLiteral("CDSCartao"));
    for (const char *f : {"REDE", "BANDEIRA", "TRANSACAO", "PARCELAS"})
        c.AddField(QLatin1String(f), ftInteger);
    c.AddField(QStringLiteral("VALOR"), ftCurrency);
    for (const char *f :
         {"TEF", "NSU", "INTEGRACAO", "AUTORIZACAO", "GERENCIADOR", "IDPAGAMENTO", "BANDEIRAMFE", "ADQUIRENTEMFE"})
        c.AddField(QLatin1String(f), ftString, 60);
    c.CreateDataSet();

    const OpenTill aberto = openTillFrom(dm.CDSCaixa());
    DBDCaixa->setDate(aberto.CXA_DTA);
    // The list starts at 0 and the periods at 1: period 2 selects index 1. The bounds keep a
    // period of 0 on the first item and a period above 4 on the last, so the text handed to the
    // cheque form is always a number from 1 to 4.
    CBPeriodo->setCurrentIndex(qBound(0, aberto.CXA_PER - 1, 3));
    m_funcionario = aberto.CXA_FUN;
    EdtHistorico->setText(m_rules.Historico());

    // Cards need both the setting "S" and at least one contract whose status is not 3. The
    // contract with the lowest code supplies the network and brand proposed on the first card
    // line.
    bool cartoes = propBaixa(dm, "PRS_CMV") == QLatin1String("S");
    if (cartoes) {
        FbStatement st(
            dm.Conexao().readTransaction(),
            QStringLiteral("select CTC_COD, CTC_BAN from CONTRATOCARTAO where CTC_STS <> 3 order by CTC_COD"));
        st.execute();
        cartoes = st.next();
        if (cartoes) {
            m_primeiraRede = st.value(0).toInt();
            m_primeiraBandeira = st.value(1).toInt();
        }
    }
    BtnCartao->setEnabled(cartoes);
    mostra();
}

TFrmMovBaixa::~TFrmMovBaixa() = default;

// Writes in one direction only, from m_rules to the fields, so an amount typed but not yet stored
// in m_rules would be overwritten by the old one.
void TFrmMovBaixa::mostra()
{
    CETotal->SetCurrency(m_rules.CETotal());
    CEDinheiro->SetCurrency(m_rules.CEDinheiro);
    CECheque->SetCurrency(m_rules.CECheque);
    CECartao->SetCurrency(m_rules.CECartao);
    CECartaoTEF->SetCurrency(m_rules.CECartaoTEF);
    CEPagemento->SetCurrency(m_rules.CEPagemento());
    CEFaltaPagto->SetCurrency(m_rules.CEFaltaPagto());
    CETroco->SetCurrency(m_rules.CETroco());
}

void TFrmMovBaixa::AtualizaValores()
{
    mostra();
}

// Hands the till's data to the cheque form and takes its total back whatever way that form was
// closed, because the cheques stay in the form itself.
void TFrmMovBaixa::BtnChequeClick()
{
    if (!m_cheques)
        return;
    {
        EsperaBaixa espera;
        // Lines up the bottom edges of the two windows: with this one at y 100 and 500 high, a
        // cheque form 300 high goes to 100 + 500 - 300 = 300. The block ends the wait cursor
        // before the form opens.
        m_cheques->move(x(), y() + height() - m_cheques->height());
        m_cheques->mData = DBDCaixa->date();
        m_cheques->mPeriodo = CBPeriodo->currentText().toInt();
        m_cheques->mFuncionario = m_funcionario;
        m_cheques->mCOL_RAZ = mCliente;
    }
    Messages::execModal(m_cheques);
    m_rules.Cheques(m_cheques->CETotal());
    AtualizaValores();
    if (BtnConfirma->isEnabled())
        BtnConfirma->setFocus();
}

// Prepares the card lines, opens the card form on them and gives the result to m_rules, which
// decides what the card amounts become.
void TFrmMovBaixa::BtnCartaoClick()
{
    if (const Result<> r = m_rules.PodeCartao(); !r)
        return Messages::information(r.message());
    TClientDataSet &c = *m_cartao;
    // Lines kept from an earlier opening that no longer hold are dropped first, so that the check
    // below can start over with a fresh proposal.
    if (!m_rules.CDSMultiCartao().isEmpty() && !m_rules.CartoesValem())
        m_rules.Cartoes(false, {}, {});
    // Proposes a single line for the card amount less what TEF has already paid: 100.00 with 30.00
    // on TEF gives 70.00. When m_rules still has card lines, m_cartao is left as the last opening
    // filled it.
    if (m_rules.CDSMultiCartao().isEmpty()) {
        c.EmptyDataSet();
        c.Append();
        c.FieldByName(QStringLiteral("REDE"))->SetAsInteger(m_primeiraRede);
        c.FieldByName(QStringLiteral("BANDEIRA"))->SetAsInteger(m_primeiraBandeira);
        c.FieldByName(QStringLiteral("TRANSACAO"))->SetAsInteger(1);
        c.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(1);
        c.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(m_rules.ValorCartao() - m_rules.CECartaoTEF);
        c.Post();
    }
    // One try: an error is shown and the operator decides whether to press F7 again.
    if (m_estacao.abreNaoFiscal) {
        try {
            m_estacao.abreNaoFiscal();
        } catch (const PdvError &e) {
            BloqueiaEntradaUsuario(false);
            Messages::information(errorText(e) + QStringLiteral("  Abre Não Fiscal"));
            // The card form is not opened and m_rules is not given the proposed line; if it has no
            // card lines, the next F7 clears the dataset and proposes again.
            return;
        }
    }
    // Added up from the lines because a reopened dataset may hold several: 60.00 and 40.00 open
    // the form with 100.00.
    Currency total;
    for (c.First(); !c.Eof(); c.Next())
        total += c.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
    TMovVendaPagtoMultiCartaoRules regras(m_dm, c, *m_tef, total, QString());
    TFrmMovVendaPagtoMultiCartao tela(this, m_dm, regras, c);
    const bool ok = Messages::execModal(&tela) == QDialog::Accepted;
    // Both datasets are copied into plain lists even when the form was not accepted; m_rules
    // receives the answer in ok along with them.
    QList<LinhaCartaoBaixa> linhas;
    for (c.First(); !c.Eof(); c.Next()) {
        LinhaCartaoBaixa l;
        l.rede = c.FieldByName(QStringLiteral("REDE"))->AsInteger();
        l.bandeira = c.FieldByName(QStringLiteral("BANDEIRA"))->AsInteger();
        l.transacao = c.FieldByName(QStringLiteral("TRANSACAO"))->AsInteger();
        l.parcelas = c.FieldByName(QStringLiteral("PARCELAS"))->AsInteger();
        l.valor = c.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
        l.nsu = c.FieldByName(QStringLiteral("NSU"))->AsString();
        l.tef = c.FieldByName(QStringLiteral("TEF"))->AsString() == QLatin1String("S");
        linhas << l;
    }
    QList<ParcelaCartaoBaixa> tef;
    TClientDataSet &t = *m_tef;
    for (t.First(); !t.Eof(); t.Next()) {
        ParcelaCartaoBaixa p;
        // Reads from the row the loop stands on, so it has to be called before t.Next().
        const auto i = [&t](const char *f) { return t.FieldByName(QLatin1String(f))->AsInteger(); };
        p.CRT_PAR = i("CRT_PAR");
        p.CRT_TPAR = i("CRT_TPAR");
        p.CRT_RED = i("CRT_RED");
        p.CRT_BAN = i("CRT_BAN");
        p.CRT_TRS = i("CRT_TRS");
        p.CRT_DVE = t.FieldByName(QStringLiteral("CRT_DVE"))->AsDate();
        p.CRT_VLR = t.FieldByName(QStringLiteral("CRT_VLR"))->AsCurrency();
        p.VALOR = t.FieldByName(QStringLiteral("VALOR"))->AsCurrency();
        p.CRT_NSU = t.FieldByName(QStringLiteral("CRT_NSU"))->AsString();
        p.INTEGRACAO = t.FieldByName(QStringLiteral("INTEGRACAO"))->AsString();
        p.AUTORIZACAO = t.FieldByName(QStringLiteral("AUTORIZACAO"))->AsString();
        tef << p;
    }
    m_rules.Cartoes(ok, linhas, tef);
    AtualizaValores();
}

// The serial number check is skipped when technical intervention is ticked or the station supplies
// no check; when it fails, the form stays open with nothing changed.
void TFrmMovBaixa::BtnConfirmaClick()
{
    if (!ChkIntTecnica->isChecked() && m_estacao.verificaNumSerie && !m_estacao.verificaNumSerie())
        return;
    // Taken from the fields once more, so that Confirma judges the amounts on the screen. A
    // read-only card field is left out, since it only displays what m_rules already holds.
    m_rules.CEDinheiro = CEDinheiro->AsCurrency();
    if (CECartao->isReadOnly() == false)
        m_rules.CECartao = CECartao->AsCurrency();
    const int cheques = m_cheques ? int(m_cheques->cheques().size()) : 0;
    // Passed to Confirma as a callback, so m_rules chooses when the operator is asked for. It
    // agrees at once unless PRS_ISVV is "S"; a code that is not a number is stored as 0.
    const auto operador = [this]() {
        if (propBaixa(m_dm, "PRS_ISVV") != QLatin1String("S"))
            return true;
        TFrmInformaOperador informa(this, m_dm, QString());
        if (Messages::execModal(&informa) != QDialog::Accepted)
            return false;
        mCodOperador = informa.EdtOperador->text().trimmed().toInt();
        mDesOperador = informa.PnlOperador->text().trimmed();
        return true;
    };
    if (const Result<> r = m_rules.Confirma(cheques, operador); !r) {
        // An empty message means a refusal that needs no explaining, so the form just stays open.
        if (!r.message().isEmpty())
            Messages::information(r.message());
        // The focus depends on the opening words of a message written in m_rules; rewording it
        // there would stop the cursor from going back to the cash field.
        if (r.message().startsWith(QLatin1String("Valor Informado para o Pagamento")) && CEDinheiro->isEnabled())
            CEDinheiro->setFocus();
        return;
    }
    AtualizaValores();
    m_confirmado = true;
    done(1);
}

// Answering no returns without calling the base class, so the form stays open with its payments as
// they were. The question is skipped for a confirmed payment and when there is no TEF payment to
// undo.
void TFrmMovBaixa::done(int r)
{
    if (r != 1 && !m_confirmado && m_rules.TemTef()) {
        if (!Messages::confirm(QStringLiteral("Existe pagamento com Cartão TEF. Deseja cancelar a transação?")))
            return;
        // The buttons are disabled while the cards are being undone, so a second click cannot
        // start another payment or close the form in the middle of it.
        for (QPushButton *b : {BtnCheque, BtnCartao, BtnConfirma, BtnCancela})
            b->setEnabled(false);
        try {
            TMovVendaPagtoMultiCartaoRules::DesfazCartoes(m_dm, *m_cartao, *m_tef);
        } catch (const PdvError &) {
            Messages::caughtError(QString());
        }
        for (QPushButton *b : {BtnCheque, BtnCartao, BtnConfirma, BtnCancela})
            b->setEnabled(true);
        r = 2;
    }
    // Callers see only 1 or 2: the 0 that QDialog::reject passes becomes 2.
    TFrmlibFormZelto::done(r == 1 ? 1 : 2);
}

void TFrmMovBaixa::keyPressEvent(QKeyEvent *event)
{
    // The focus moves to the button before the click so that the field being typed in finishes its
    // editing and stores its amount in m_rules. If the focus does not arrive, the click is not
    // made.
    const auto aciona = [](QPushButton *b) {
        if (!b->isVisible() || !b->isEnabled())
            return;
        b->setFocus();
        if (b->hasFocus())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F6: return aciona(BtnCheque);
    case Qt::Key_F7: return aciona(BtnCartao);
    case Qt::Key_F8: return aciona(BtnConfirma);
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    default: break;
    }
    // Alt+F4 is swallowed here, while F4 alone goes on to the base class.
    if (event->key() == Qt::Key_F4 && event->modifiers() & Qt::AltModifier)
        return;
    TFrmlibFormZelto::keyPressEvent(event);
}
