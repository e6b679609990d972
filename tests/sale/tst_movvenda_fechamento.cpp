// F8 of the counter sale against a database copy and the printer emulator: the coupon closes,
// the one transaction writes every row or none, and the instalment rules of the payment lines.
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <core/pafcontrol.h>
#include <core/tefestacao.h>
#include <fiscal/ecf/dm_ecf.h>
#include <payment/cartaopresente.h>
#include <payment/posmfe.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/saldos/saldosemulator.h>
#include <platform/tef/pdvtefd.h>
#include <sale/repostagemsaldos.h>
#include <tests/sale/cartaopresentelivro.h>
#include <tests/sale/validadorposlivro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <stdexcept>

namespace {

// MOV_COD of the sale that vendaNoCupom stores. Several expected texts spell the number out, such
// as "posta 500 gravada", "5/500/123" and "A venda 500 foi gravada", so a new value here must be
// carried into those literals too.
constexpr int kVendaFechamento = 500;
// Compared as a whole string, both on the message line and in the warning box, so one changed
// letter in the close's text fails formaDaVendaNaoCadastrada. The test formaNaoCadastrada spells
// the same text out by itself and has to be changed along with this one.
const QString kFormaNaoCadastrada = QStringLiteral(
    "Forma de pagamento não cadastrada, verificar aba ECF nas configurações e preencher todas as Formas de "
    "pagamento, TEF, Comprovante não fiscal e Relatório gerencial!");

// Amounts go from decimal text to Currency without passing through a double, so expected values
// such as "189.60" or "-50" compare exactly.
Currency c(const char *t) { return Currency::fromString(QString::fromLatin1(t)); }

// "1:150" cash 150; "2:60,2:40" two cheques; "1:30,4:70" cash and store credit.
QList<TPagamentoLinha> linhas(const QString &texto)
{
    QList<TPagamentoLinha> l;
    // Days of the last due date handed out. A line that is not cash adds 30 before using it, while
    // a cash line neither gets a date nor moves the count. So "2:60,2:40" falls due in 30 and 60
    // days, and in "1:30,4:70" the store credit is still due in 30.
    int dias = 0;
    // Empty parts are skipped, so an empty text gives an empty list instead of one line with form
    // 0 and value 0.
    for (const QString &p : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        TPagamentoLinha linha;
        linha.MOP_FPA = p.section(QLatin1Char(':'), 0, 0).toInt();
        linha.MOP_VLR = Currency::fromString(p.section(QLatin1Char(':'), 1, 1));
        if (linha.MOP_FPA != 1)
            linha.MOP_DTV = QDate::currentDate().addDays(dias += 30);
        if (linha.MOP_FPA == 2) {
            linha.CHQ_BCO = QStringLiteral("001");
            linha.CHQ_AGE = QStringLiteral("1234");
            linha.CHQ_CTA = QStringLiteral("55555");
            // The size is read before the line is appended, so the number follows the position in
            // the list: in "2:60,2:40" the cheques are 100 and 101. Two cheques of one sale
            // therefore differ in number although bank, branch and account are the same.
            linha.CHQ_NRO = 100 + l.size();
        }
        l << linha;
    }
    return l;
}

// A gift-card or cashback service that records what the close asked of it and whether the
// sale was already stored when the post came.
struct ServicoFalso : ServicoSaldoVenda {
    // Must point to the fixture before a post can go through, because Posta reads the sale's row
    // by way of it. The failing branch and the other calls do not touch it.
    const VendaFixture *f = nullptr;
    // Text that Reserva hands back: empty lets the close go on, anything else is a refusal whose
    // text the cashier should see.
    QString recusa;
    // One counter shared by Posta and PostaPedido, so failures not used up by the close carry over
    // to the starts that follow. With 5, the close's three tries take it to 2 and two starts take
    // it to 0, which leaves the request unposted after both of them.
    int falhasPost = 0;   // posts that fail before one goes through
    // Journal of the calls in the order they came. The tests compare the whole list, so an extra,
    // missing or swapped call shows up as well as a wrong one.
    QStringList chamadas;
    QString Reserva(VendaEmCurso &) override
    {
        // Noted before the answer is given, so a refused reservation still leaves "reserva" in the
        // journal, and "libera" after a refusal would be seen as an extra call.
        chamadas << QStringLiteral("reserva");
        return recusa;
    }
    void Posta(int mov) override
    {
        if (falhasPost > 0) {
            --falhasPost;
            chamadas << QStringLiteral("falha %1").arg(mov);
            throw std::runtime_error("servico fora do ar");
        }
        // MOV_DTF is null from the insert in vendaNoCupom until the close writes the sale. Reading
        // it at the moment of the post tells whether the post came after the row was stored
        // ("gravada") or too early ("pendente").
        const bool gravada =
            !f->scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(mov)).isNull();
        chamadas << QStringLiteral("posta %1 %2").arg(mov).arg(gravada ? QStringLiteral("gravada")
                                                                       : QStringLiteral("pendente"));
    }
    void Libera() override { chamadas << QStringLiteral("libera"); }
    // Name under which the close records the operation and the repost at start-up finds its
    // service. postAposGravacao sets it to the gift card to run the same failures through the
    // other service.
    QString servico = OperacoesExternas::kCashback;
    QString Servico() const override { return servico; }
    // The request carries the sale code in its bytes, so the journal line "reposta pedido 500"
    // proves that the start sent the stored request and that it belongs to sale 500.
    QByteArray Pedido(int mov) override { return QByteArray("pedido ") + QByteArray::number(mov); }
    // The start-up's post of a kept request: fails as Posta does, then goes through.
    void PostaPedido(int, const QByteArray &pedido) override
    {
        // Counts down the same field as Posta. In the row with five failures both starts land
        // here, and the operation's record is expected to stay "D".
        if (falhasPost > 0) {
            --falhasPost;
            chamadas << QStringLiteral("falha ") + QString::fromLatin1(pedido);
            throw std::runtime_error("servico fora do ar");
        }
        chamadas << QStringLiteral("reposta ") + QString::fromLatin1(pedido);
    }
};

// The printer emulator, able to answer the close while keeping the coupon open, or to close it
// and then report a later coupon number (another document printed in between).
struct EcfTeimosa : EcfEmulator {
    // NaoFecha swallows the close without an error, and OutroCupom lets it through but shifts the
    // coupon number reported afterwards. Neither throws, so the close has to notice both by
    // reading the printer's state and number.
    enum Modo { Normal, NaoFecha, OutroCupom };
    using EcfEmulator::EcfEmulator;
    Modo modo = Normal;
    // Counts the calls to FechaCupom, including those that had no effect. Tests bound the number
    // of retries with it, and NumCupom uses it to tell whether a close was attempted.
    int fechamentos = 0;
    // Checked before modo and used up one per call, so a test can have the first closes do nothing
    // and a later one work: with 3, the fourth call is the first to reach the emulator.
    int semEfeito = 0;   // closes still to be answered without closing, whatever the mode
    // A swallowed close returns normally and leaves the coupon in payment. That differs from
    // failCommand, where the command raises an error, and it exercises the path in which the
    // printer accepts the command and the coupon stays open.
    void FechaCupom(const QString &observacao, int indiceBMP) override
    {
        ++fechamentos;
        if (semEfeito > 0) {
            --semEfeito;
            return;
        }
        if (modo != NaoFecha)
            EcfEmulator::FechaCupom(observacao, indiceBMP);
    }
    QString NumCupom() override
    {
        // The number is shifted only after a close was attempted, because vendaNoCupom reads the
        // real one as the sale's pNumCOO. The result keeps the printer's width: "000012" becomes
        // "000013", so the number itself is the one difference the close can see.
        const QString n = EcfEmulator::NumCupom();
        return modo == OutroCupom && fechamentos > 0 ? QStringLiteral("%1").arg(n.toInt() + 1, n.size(), 10, QLatin1Char('0'))
                                                     : n;
    }
};

// The stand-in payment with its cards paid through TEF.
// The payment form's cards: charged on the TEF stand-in while the form is open, left pending
// for the close.
struct PagamentoTef : TPagamentoSimples {
    TefEmulator *tef = nullptr;
    QList<TTefTransacao> cartoes;
    bool TransacoesTef() const override { return true; }
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        // The instalments are written first. When the base payment is refused no card is charged,
        // so a cancelled form leaves nothing pending on the TEF side.
        if (!TPagamentoSimples::Pagamento(venda, parcelas))
            return false;
        // Without an emulator the cards are skipped and the instalments stay as the base payment
        // wrote them. With one, the cards go in list order, which is also the order in which their
        // receipts and records are later compared.
        if (tef)
            for (const TTefTransacao &t : std::as_const(cartoes))
                tef->AdicionaTransacao(t);
        return true;
    }
};

// The payment form's card on the POS through the MF-e: announced to the validator, paid by the
// customer on the terminal and answered paid while the form is open.
struct PagamentoPos : TPagamentoSimples {
    TPosMFe *pos = nullptr;
    ValidadorPosEmulator *validador = nullptr;
    // Kept after the close so that the test can look the payment up at the validator. It stays 0
    // when the base payment gives up first, hence the check for a positive id before it is used.
    int id = 0;
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        if (!TPagamentoSimples::Pagamento(venda, parcelas))
            return false;
        // The amount is fixed, so this payment fits sales of 100 paid with the line "3:100".
        // Another total would leave the instalment and the terminal's payment apart.
        id = pos->EnviarPagamento(QStringLiteral("POS-01"), Currency::fromDecimal(100, 0));
        if (id <= 0 || !validador->PagaNoTerminal(id).ok)
            return false;
        // The status is asked for after the customer has paid, because the payment code comes with
        // this answer. An empty answer ends the form as not paid.
        const auto status = pos->VerificarStatus(id);
        if (!status)
            return false;
        // The multi-card form writes the payment code on the card's instalment.
        TClientDataSet &p = venda.CDSParcelas();
        // Locate also moves the dataset to the line it finds, so the edit below lands on the first
        // card instalment. When the sale has no line of form 3 the code is written nowhere.
        if (p.Locate(QStringLiteral("MOP_FPA"), 3)) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_NSU"))->SetAsString(status->codigoPagamento.trimmed());
            p.Post();
        }
        return true;
    }
};

// The stand-in payment with what the payment form keeps on the header (gift card, customer
// credit) and an amount of cheques consulted through TEF on the last line.
struct PagamentoComCreditos : TPagamentoSimples {
    // Amounts for the gift card, the customer's credit and the cheque consulted through TEF. They
    // start at zero, so a test sets just the ones it needs, as the gift card tests do with 10
    // beside a cash line of 90.
    Currency presente, credito, chequeTef;
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        if (!TPagamentoSimples::Pagamento(venda, parcelas))
            return false;
        TClientDataSet &cab = venda.CDSCadastro();
        // The header may already be in edit because the test changed a field before F8, so it is
        // put in edit only from browse. It is not posted here, which leaves the values in the open
        // edit for the close to work with.
        if (cab.State() == dsBrowse)
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_CRP"))->SetAsCurrency(presente);
        cab.FieldByName(QStringLiteral("MOV_ABT"))->SetAsCurrency(credito);
        TClientDataSet &p = venda.CDSParcelas();
        // ChqCon sits on an instalment, not on the header, so the last line carries it whatever
        // its form. In ordemDeTodasAsFormas that is the cash line "1:10".
        p.Last();
        p.Edit();
        p.FieldByName(QStringLiteral("ChqCon"))->SetAsCurrency(chequeTef);
        p.Post();
        // The base payment worked its totals out before the credits and the consulted cheque
        // existed, so they are computed again. In ordemDeTodasAsFormas the seven lines give 70 and
        // the three amounts of 10 bring it to 100.
        parcelas.TotalParcelas();
        return true;
    }
};

} // namespace

// Runs F8 as the counter would: init builds the database copy, the printer and an open till,
// vendaNoCupom leaves a sale waiting for payment, the test fills m_pagto or its own payment and
// calls BtnPagamentoClick, then reads the result from the tables, the printer tape and the
// recorded boxes. A test sets the station before vendaNoCupom, because the sale objects are built
// on it, and the fake's hooks after it, because that call replaces them.
class TstMovVendaFechamento : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Rebuilt by estacao. The rules and the close are constructed with a reference to the object
    // held here, so a new station belongs before vendaNoCupom.
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaParcelas> m_parcelas;
    // Plays the outside parts of the close: cancelling the coupon, services, printing, passwords
    // and messages. The instalments and the close hold references to this one object, so it is
    // cleared by assignment and keeps its address.
    FakeFechamento m_falso;
    std::unique_ptr<TMovVendaFechamento> m_fecha;
    // Default payment, used by tests that need nothing beyond lines, change and condition. init
    // gives it a fresh value, so settings of one test do not reach the next.
    TPagamentoSimples m_pagto;
    // Texts sent to the message line, the one that clears itself. Boxes go to the MessageRecorder
    // instead, and that is how a test tells the two channels apart.
    QStringList m_linha;
    // Plain pointer to the emulator owned by the fixture, for changing its mode while a test runs.
    // It is set while monta builds the printer and is not to be used after desmonta.
    EcfTeimosa *m_teimosa = nullptr;

    // Writes the station's settings file with the cash tender code given and has the station check
    // the printer against it. The text in mais is pasted right behind the section heading, so each
    // key in it has to end with its own line break or the default that follows would be glued to
    // it.
    void estacao(const QString &dinheiro, const QString &mais = QString())
    {
        const QString ini = m_f.dir->filePath(QStringLiteral("estacao.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // `mais` first: of a key written twice the first is read, so it may replace a default.
        f.write(QStringLiteral("[Propriedade Sistema]\r\n%2EdtDinheiroECF_Text=%1\r\nEdtChequeECF_Text=02\r\n"
                               "EdtCartaoPOSECF_Text=03\r\nEdtCrediarioECF_Text=04\r\nEdtDevolucaoECF_Text=01\r\n"
                               "EdtTEFCartaoECF_Text=03\r\nEdtTEFConsChequeECF_Text=02\r\n")
                    .arg(dinheiro, mais)
                    .toLatin1());
        // Closed before the station is built, since it reads the settings from the same path and
        // buffered text might not be on disk yet.
        f.close();
        m_estacao = std::make_unique<EcfStation>(*m_f.dm->ECF(), ini);
        m_estacao->setPropriedade(&m_f.dm->QryPropriedade());
        m_estacao->VerificaECF();
    }
    // A sale of one item of `total` rung up on the printer and stored, as item entry leaves it.
    void vendaNoCupom(const Currency &total)
    {
        // The coupon is opened on the printer before the rows are inserted, because MOV_ECF and
        // the sale's coupon number come from it. With a quantity of 1 the unit price equals the
        // total, so the printer, the header and the item agree on the amount.
        EcfEmulator &ecf = m_f.ecf();
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, total.toDouble());
        // MOV_DTF is left out and so starts null, which the tests read as "not stored by the close
        // yet". MOV_FUN 1 is the seller that observacaoDoCupom and atualizaCliente expect to find
        // later.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                "MOV_FUN, MOV_ECF) values (?, 1, 'S', ?, ?, ?, ?, 1, ?)"),
                 {kVendaFechamento, QDate::currentDate(), VendaFixture::serie(), QVariant::fromValue(total),
                  QVariant::fromValue(total), ecf.NumCupom().toInt()});
        // The item code is fixed so that valoresLiquidos can read its discount and net value back
        // under 50001.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                "values (50001, ?, 1, 'S', 1, ?)"),
                 {kVendaFechamento, QVariant::fromValue(total)});
        m_venda = std::make_unique<TMovVendaRules>(*m_f.dm, *m_estacao, m_f.servicos, m_f.visaoVenda);
        // Loads the sale from the rows just inserted, so it has to come after both inserts. Rows
        // changed later are picked up by RecarregaVenda.
        m_venda->Carrega();
        // Numbers of the coupon opened above. The close stores the sale only if the printer's last
        // coupon is this one, and the POS tests use the same number as the document a payment is
        // tied to.
        m_venda->pNumCOO = ecf.NumCupom().toInt();
        m_venda->pNumCCF = ecf.NumCCF().toInt();
        m_venda->pNumCRO = ecf.NumCRO().toInt();
        m_parcelas = std::make_unique<TMovVendaParcelas>(*m_venda, m_falso);
        m_parcelas->Liga();
        // Drops the hooks and services of earlier use, some of which point to locals of a finished
        // test. For that reason a hook set before vendaNoCupom would be lost.
        m_falso = FakeFechamento();
        // The same fake is passed twice, once for each of the last two roles the close asks for,
        // so calls to both end up in one object.
        m_fecha = std::make_unique<TMovVendaFechamento>(*m_f.dm, *m_estacao, *m_venda, *m_parcelas, m_falso, m_falso);
        m_fecha->Pagamento = &m_pagto;
        // Hooked again after the reset. A test may put its own in place, as consumidorNoCupom
        // does, and then m_linha gets nothing.
        m_falso.mensagemSistema = [this](const QString &t) { m_linha << t; };
    }
    // The text is pasted behind "from", so a caller may add a condition: "RECEBER where REC_MCX =
    // 7" counts just the rows of that till entry.
    int conta(const QString &tabela) const { return m_f.scalar(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    // A sum over no rows is null in SQL and is answered here as zero. That lets fecha compare
    // sum(REC_VLR) with 0 for the sales that create no receivable.
    Currency soma(const QString &sql) const
    {
        const QVariant v = m_f.scalar(sql);
        return v.isNull() ? Currency() : v.value<Currency>();
    }
    QString estadoEcf() const { return m_estacao->VerificaEstadoECF(); }
    // The rows of a query, one text per row, joined by `sep`.
    QString lista(const QString &sql, QChar sep = QLatin1Char(',')) const
    {
        QStringList l;
        // Reads in a transaction of its own, begun after the close returned, so it shows what was
        // really committed. The order of the texts is the query's, so callers comparing several
        // rows add an order by.
        FbTransaction tr(m_f.dm->Conexao());
        FbStatement st(tr, sql);
        st.execute();
        while (st.next())
            l << st.value(0).toString();
        return l.join(sep);
    }
    // The stored sale's customer, read back with its name as the sale screen shows it.
    void clienteDaVenda(const QString &tpc, const QString &inc)
    {
        // Changes the stored row and then reloads, so database and screen agree on the customer.
        // Other changes to the row, such as the guide in atualizaCliente, have to be made before
        // this call to be reloaded with it.
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_TPC = ?, MOV_INC = ? where MOV_COD = ?"), {tpc, inc, kVendaFechamento});
        m_venda->RecarregaVenda();
    }
    // A CPF customer typed on the screen, not stored yet.
    void clienteNaTela()
    {
        // Touches the dataset and not the table: MOV_TPC and MOV_INC of the row stay as inserted.
        // It covers the case in which the close has to take the customer from the screen.
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        cab.Post();
    }
    // The close is the one that fills MOV_DTF, so a value there means that its transaction was
    // committed.
    bool gravada() const
    {
        return !m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).isNull();
    }

private slots:
    void initTestCase()
    {
        // Set once, before the first fixture is built, so that files written below the data root
        // go to the test's temporary folder.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/fechamento-data")));
    }
    void init()
    {
        QString error;
        // The settings that the tests write through m_f.setting are named here before monta
        // prepares the database. A test that needs another PRS_ text setting has to add it to this
        // list.
        m_f.camposTexto = {QStringLiteral("PRS_LVD"), QStringLiteral("PRS_OFF"), QStringLiteral("PRS_VHCA"),
                           QStringLiteral("PRS_CLC"), QStringLiteral("PRS_CLUVC"), QStringLiteral("PRS_UCS"),
                           QStringLiteral("PRS_CCCD"), QStringLiteral("PRS_TDPP"), QStringLiteral("PRS_CFA"),
                           QStringLiteral("PRS_INP"), QStringLiteral("PRS_ICP"), QStringLiteral("PRS_PCSB"),
                           QStringLiteral("PRS_PQTD"), QStringLiteral("PRS_VQTD"), QStringLiteral("PRS_GUI"),
                           QStringLiteral("PRS_AVC"), QStringLiteral("PRS_GPCR"), QStringLiteral("PRS_FCC"),
                           QStringLiteral("PRS_TCC"), QStringLiteral("PRS_ICC")};
        // Has to be in place before monta, which uses it to build the printer. The plain pointer
        // is taken before ownership moves to the fixture, because the local is empty afterwards.
        m_f.criaEcf = [this](const QString &memoria) {
            auto e = std::make_unique<EcfTeimosa>(TPdvECFModelo::ecfBematech, memoria);
            m_teimosa = e.get();
            return std::unique_ptr<EcfEmulator>(std::move(e));
        };
        QVERIFY2(m_f.monta(&error), qPrintable(error));
        // Gives the close a valid auxiliary file with a known digest. observacaoDoCupom looks for
        // exactly this text on the coupon's MD5 line.
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        m_f.dm->pArquivoAuxiliar()->MD5TXT = QStringLiteral("ABCDEF0123456789");
        m_f.abreCaixa();
        // Station with a registered cash code, enough for most tests. Those that need other codes
        // call estacao again before vendaNoCupom.
        estacao(QStringLiteral("01"));
        // Assigning a new object clears lines, change and condition at once. Otherwise condition 7
        // of observacaoDoCupom, or change kept as credit, would still be set in a later test.
        m_pagto = TPagamentoSimples();
        m_linha.clear();
    }
    void cleanup()
    {
        // Taken down in the reverse order of construction: the close refers to instalments, rules
        // and station, and the rules to the station. The fixture goes last because they work on
        // its data module and printer.
        m_fecha.reset();
        m_parcelas.reset();
        m_venda.reset();
        m_estacao.reset();
        m_f.desmonta();
    }

    // The whole close in one transaction: header, instalments, PAF registers, till, cheques, receivables.
    void fecha_data()
    {
        // One row is one way of paying a sale of 100. The amounts vlr, din, cdv, chq and crd are
        // the till entry's columns, and r07 and a02 are the tender codes expected in the two
        // registers.
        QTest::addColumn<QString>("pagto");
        QTest::addColumn<int>("troco");
        QTest::addColumn<Currency>("vlr");
        QTest::addColumn<Currency>("din");
        QTest::addColumn<Currency>("cdv");
        QTest::addColumn<Currency>("chq");
        QTest::addColumn<Currency>("crd");
        QTest::addColumn<int>("receber");
        QTest::addColumn<Currency>("somaReceber");
        QTest::addColumn<int>("cheques");
        QTest::addColumn<QString>("r07");
        QTest::addColumn<QString>("a02");

        // The customer hands over 150 and gets 50 back from the till, so cash counts 150 - 50 =
        // 100 and nothing is owed either way.
        QTest::newRow("dinheiro com troco em dinheiro")
            << "1:150" << 1 << c("100") << c("100") << c("0") << c("0") << c("0") << 0 << c("0") << 0 << "1" << "1";
        // The 50 of change stays with the shop as a credit: cash counts the full 150, MCX_CDV
        // holds -50, and 150 - 50 gives the sale's 100. The same -50 is the value of the one
        // receivable.
        QTest::newRow("dinheiro com troco como credito")
            << "1:150" << 2 << c("100") << c("150") << c("-50") << c("0") << c("0") << 1 << c("-50") << 0 << "1" << "1";
        // Two cheques make two CHEQUE rows but a single register row, because the registers are
        // written per tender and not per line.
        QTest::newRow("dois cheques")
            << "2:60,2:40" << 1 << c("100") << c("0") << c("0") << c("100") << c("0") << 0 << c("0") << 2 << "2" << "2";
        QTest::newRow("entrada e crediario")
            << "1:30,4:70" << 1 << c("100") << c("30") << c("0") << c("0") << c("70") << 1 << c("70") << 0 << "1,4"
            << "1,4";
        // The one form whose code differs between the registers: 3 in R07 and 10 in A02. It
        // creates no receivable and fills neither the cash, the cheque nor the store-credit
        // column.
        QTest::newRow("cartao")
            << "3:100" << 1 << c("100") << c("0") << c("0") << c("0") << c("0") << 0 << c("0") << 0 << "3" << "10";
    }
    void fecha()
    {
        QFETCH(QString, pagto);
        QFETCH(int, troco);
        MessageRecorder msgs;
        // A question the test does not expect is answered no, so a close that keeps failing ends
        // instead of asking for ever.
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(pagto);
        m_pagto.trocoComo = troco;

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        // No box at all may appear in a plain sale. On failure the texts are printed, which
        // usually tells where the close stopped.
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
        QVERIFY(m_linha.contains(QStringLiteral("Última venda: 100,00")));

        QVERIFY(!m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).isNull());
        // Code of the till entry made by this close. It ties the rows together: MOV_MCF on the
        // sale, REC_MCX on receivables and CHQ_MCX on cheques must all carry it.
        const int mcx = m_fecha->UltimoMCX();
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).toInt(), mcx);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), int(m_pagto.linhas.size()));
        QFETCH(Currency, vlr);
        QFETCH(Currency, din);
        QFETCH(Currency, cdv);
        QFETCH(Currency, chq);
        QFETCH(Currency, crd);
        QFETCH(int, receber);
        QFETCH(Currency, somaReceber);
        QFETCH(int, cheques);
        QFETCH(QString, r07);
        QFETCH(QString, a02);
        // Reads one amount of this close's till entry. Filtering by kind 8 as well as by code
        // makes an entry of the wrong kind read as zero instead of passing.
        const auto caixa = [&](const char *col) {
            return soma(QStringLiteral("select %1 from MOVIMENTOCAIXA where MCX_TIP = 8 and MCX_COD = %2")
                            .arg(QLatin1String(col))
                            .arg(mcx));
        };
        QCOMPARE(caixa("MCX_VLR"), vlr);
        QCOMPARE(caixa("MCX_DIN"), din);
        QCOMPARE(caixa("MCX_CDV"), cdv);
        QCOMPARE(caixa("MCX_CHQ"), chq);
        QCOMPARE(caixa("MCX_CRD"), crd);
        QCOMPARE(conta(QStringLiteral("RECEBER where REC_MCX = %1").arg(mcx)), receber);
        QCOMPARE(soma(QStringLiteral("select sum(REC_VLR) from RECEBER where REC_MCX = %1").arg(mcx)), somaReceber);
        // The database keeps the balance of what the close wrote: open for the whole value, a
        // credit kept as change open as a negative one.
        QCOMPARE(conta(QStringLiteral("RECEBER where REC_MCX = %1 and REC_SLD is null").arg(mcx)), 0);
        QCOMPARE(soma(QStringLiteral("select sum(REC_SLD) from RECEBER where REC_MCX = %1").arg(mcx)), somaReceber);
        QCOMPARE(conta(QStringLiteral("CHEQUE where CHQ_MCX = %1").arg(mcx)), cheques);
        // CHQ_VLT holds the total paid by cheque, not the cheque's own value: 60 and 40 both carry
        // 100. Rows counted with this condition must equal the number of cheques, so one with
        // another total fails.
        if (cheques > 0) {
            QCOMPARE(conta(QStringLiteral("CHEQUE where CHQ_VLT = 100 and CHQ_BCO = '001' and CHQ_ORI = 6")), cheques);
        }
        // Only change kept as credit puts this note on the receivable. A store-credit sale also
        // has a receivable, and the second condition leaves it out.
        if (receber > 0 && troco == 2) {
            QCOMPARE(m_f.scalar(QStringLiteral("select REC_OB1 from RECEBER")).toString(),
                     QStringLiteral("CREDITO REFERENTE DEV OU TROCO DE VENDA"));
        }
        if (crd > Currency()) {
            QCOMPARE(m_f.scalar(QStringLiteral("select REC_TIP || '/' || REC_CTL || '/' || REC_MOP || '/' || REC_NTP "
                                               "from RECEBER"))
                         .toString(),
                     QStringLiteral("1/2/2/2"));
        }
        // Local helper that hides the member of the same name in the rest of this test. Both join
        // with a comma by default, and the queries below sort by code so that the text is stable.
        const auto lista = [&](const QString &sql) {
            QStringList l;
            FbTransaction tr(m_f.dm->Conexao());
            FbStatement st(tr, sql);
            st.execute();
            while (st.next())
                l << st.value(0).toString();
            return l.join(QLatin1Char(','));
        };
        QCOMPARE(lista(QStringLiteral("select R07_FPA from RELATORIOR07 order by R07_FPA")), r07);
        QCOMPARE(lista(QStringLiteral("select A02_FPA from RELATORIOA02 order by A02_FPA")), a02);
        // The registers' kept counts follow the rows the close wrote, one tender or several.
        FbTransaction tr(m_f.dm->Conexao());
        // The kept count is compared with a fresh count of the rows, read in one transaction. The
        // flag is checked too, since a missing control record and an empty register might
        // otherwise both read as zero and look equal.
        for (const QString &tipo : {QStringLiteral("R07"), QStringLiteral("A02")}) {
            bool existe = false;
            QCOMPARE(ValorControlePAF(tr, tipo, &existe), ContaRegistrosPAF(tr, tipo));
            QVERIFY(existe);
        }
    }

    // Once the coupon is closed the day's stock snapshot is taken for the printer's date, unless
    // the products already carry that day.
    void estoqueDiarioAposFechar_data()
    {
        QTest::addColumn<int>("diasAtras");   // PRO_DEM of the products, days before today
        QTest::addColumn<int>("aberturas");
        QTest::newRow("primeiro cupom do dia") << 1 << 1;
        QTest::newRow("estoque do dia já feito") << 0 << 0;
    }
    void estoqueDiarioAposFechar()
    {
        QFETCH(int, diasAtras);
        QFETCH(int, aberturas);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        // The date is taken from the printer's clock, as the close does, and not from the
        // computer's. One day back makes the snapshot due, and the same day makes it already done.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_DEM = ?"),
                 {QDateTime(m_f.dm->ECF()->DataHora().date().addDays(-diasAtras), QTime(8, 0))});
        QList<QDateTime> abertos;
        // This hook belongs to the fixture's services, so vendaNoCupom does not clear it and it
        // can be set beforehand. It refers to a local of this test and is therefore removed at the
        // end.
        m_f.servicos.estoqueDiario = [&](const QDateTime &d) { abertos << d; };
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(int(abertos.size()), aberturas);
        if (aberturas > 0)
            QCOMPARE(abertos.first().date(), m_f.dm->ECF()->DataHora().date());
        m_f.servicos.estoqueDiario = nullptr;
    }

    // A failure inside the closing transaction leaves no row of the close; the coupon was closed.
    void falhaNaTransacao()
    {
        // RECEBER is written inside the closing transaction, after the coupon is closed on the
        // printer, so a trigger there breaks the close when the paper can no longer be undone by a
        // rollback.
        m_f.exec(QStringLiteral("create exception E_TESTE_FECHA 'falha de teste'"));
        m_f.exec(QStringLiteral("create trigger T_TESTE_FECHA for RECEBER before insert as begin exception E_TESTE_FECHA; end"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        // 150 paid on 100 with the change kept as credit makes the close insert a receivable of
        // -50. Without that insert the trigger would not fire and the sale would be stored.
        m_pagto.linhas = linhas(QStringLiteral("1:150"));
        m_pagto.trocoComo = 2;
        int cancelado = 0;
        m_falso.cancelaCupomErro = [&cancelado](int mov) { cancelado = mov; };

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Erro);
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY(erros.first().startsWith(QStringLiteral("Ocorreu um erro ao finalizar o cupom fiscal. \rO cupom fiscal número ")));
        // The rollback undoes the tables but not the paper, so the closed coupon has to be
        // cancelled, and with the code of this sale.
        QCOMPARE(cancelado, kVendaFechamento);
        // These tables are checked one by one: a row left in any of them would mean that it was
        // written outside the closing transaction.
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOA02")), 0);
        QCOMPARE(conta(QStringLiteral("RECEBER")), 0);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), 0);
        QVERIFY(m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).isNull());
    }

    // A refused header apply rolls back, keeps the closed coupon, and F8 again writes the sale
    // without closing the coupon twice.
    void cabecalhoRecusado()
    {
        // The trigger refuses an update only when it sets MOV_DTF, which is what the close does.
        // Loading the sale and other changes to the header pass, so the failure falls on the
        // storing itself.
        m_f.exec(QStringLiteral("create exception E_TESTE_CAB 'cabecalho recusado'"));
        m_f.exec(QStringLiteral("create trigger T_TESTE_CAB for MOVIMENTO before update as begin "
                                "if (new.MOV_DTF is not null) then exception E_TESTE_CAB; end"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::GravacaoRecusada);
        QVERIFY(msgs.texts(MessageKind::Information).contains(
            QStringLiteral("Ocorreu um erro durante a gravação, tente finalizar novamente.")));
        // The printer is already free: the coupon was closed before the write was refused, and
        // this time it is kept, unlike in falhaNaTransacao, where it is cancelled.
        QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 0);
        // The header stays in edit with the values of the refused write, which the second F8 uses
        // to write the sale again.
        QCOMPARE(m_venda->CDSCadastro().State(), dsEdit);

        m_f.exec(QStringLiteral("drop trigger T_TESTE_CAB"));
        // Length of the tape before the second F8. If it has not grown afterwards, no payment,
        // close or other text was sent to the printer again.
        const int linhasFita = int(m_f.ecf().tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(int(m_f.ecf().tape().size()), linhasFita);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 1);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS")), 1);
    }

    // An unknown tender code stops before anything is paid; the coupon stays open.
    void formaNaoCadastrada()
    {
        // 99 is no tender registered on the emulator. The station is replaced before vendaNoCupom,
        // so the sale is built on the faulty settings.
        estacao(QStringLiteral("99"));
        MessageRecorder msgs;
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::CupomAberto);
        QVERIFY(m_linha.contains(QStringLiteral(
            "Forma de pagamento não cadastrada, verificar aba ECF nas configurações e preencher todas as Formas de "
            "pagamento, TEF, Comprovante não fiscal e Relatório gerencial!")));
        // "VENDA" and not "PAGAMENTO": the codes are checked before the first payment command, so
        // the operator can correct the settings and press F8 on the same coupon.
        QCOMPARE(estadoEcf(), QStringLiteral("VENDA"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
    }

    // Written only when the printer reads "LIVRE" with this sale's coupon as its last: a close that
    // returns with the coupon still open is retried a bounded number of times, then the operator
    // is asked; neither case stores the sale.
    // Tenders that do not pay the sale, or store credit above it, are refused (the payment form
    // asks this before it closes, so they never reach the printer); the change of a sale paid
    // over in cash is the screen's to show.
    void totalDoPagamento_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pagamento");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("troco");
        QTest::newRow("dinheiro a menos") << "189.60" << "1:100" << "Total pago não pode ser inferior ao total da venda!"
                                          << "0";
        // 100 + 89.59 = 189.59, one cent short of 189.60. It fixes that the comparison is exact
        // and leaves no rounding margin.
        QTest::newRow("um centavo a menos") << "189.60" << "1:100,2:89.59"
                                            << "Total pago não pode ser inferior ao total da venda!" << "0";
        // Store credit gives no change, so 120 on a sale of 100 is refused, while cash above the
        // total is accepted in the row of 200.
        QTest::newRow("crediário acima do total") << "100" << "4:120"
                                                  << "Total pago com crediário não pode ser superior ao total da venda!"
                                                  << "0";
        // 200 - 189.60 = 10.40, read after the close from UltimoTroco.
        QTest::newRow("dinheiro com troco") << "189.60" << "1:200" << QString() << "10.40";
        QTest::newRow("crediário exato") << "100" << "4:100" << QString() << "0";
    }
    void totalDoPagamento()
    {
        QFETCH(QString, total);
        QFETCH(QString, pagamento);
        QFETCH(QString, recusa);
        QFETCH(QString, troco);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        // The rule is a static function of lines and total, so the refused rows are settled here
        // without a sale. The accepted rows go on through the whole close to check the change.
        QCOMPARE(TPagamentoSimples::RecusaTotal(linhas(pagamento), Currency::fromString(total)), recusa);
        if (!recusa.isEmpty())
            return;
        vendaNoCupom(Currency::fromString(total));
        m_pagto.linhas = linhas(pagamento);
        const int antes = int(m_f.ecf().tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QVERIFY(m_f.ecf().tape().size() > antes);
        QCOMPARE(m_fecha->UltimoTroco(), Currency::fromString(troco));
    }

    // A close the printer refuses asks once whether to try again; answered no, the coupon stays in
    // payment with F8 ready, and F8 then finishes the same sale without paying it twice.
    void fechamentoRecusadoPerguntaUmaVez()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        // Failures are lined up for five closes, so the retries the close may make by itself
        // within one F8 also fail. Those left over are cleared before the second F8.
        for (int n = 1; n <= 5; ++n)
            m_f.ecf().failCommand(QStringLiteral("FechaCupom"), QStringLiteral("Erro de comunicação"), n);
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::CupomAberto);
        QCOMPARE(msgs.texts(MessageKind::Confirmation).size(), 1);
        QVERIFY(msgs.texts(MessageKind::Error).filter(QStringLiteral("fecha cupom")).isEmpty());
        // The payment was taken by the printer and only the close is missing. From this state the
        // second F8 has to finish without sending the 100 again.
        QCOMPARE(estadoEcf(), QStringLiteral("PAGAMENTO"));
        QVERIFY(m_venda->HabilitaBotao(QString()).pagamento);
        m_f.ecf().clearFailures();
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 1);
    }

    void cupomNaoFechado_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("estado");
        // The two rows differ in what the printer shows at the end: still in payment when the
        // close did nothing, free when it closed but the last coupon is another one. The sale must
        // stay unstored in both.
        QTest::newRow("fechamento sem efeito") << int(EcfTeimosa::NaoFecha) << "PAGAMENTO";
        QTest::newRow("outro cupom depois do fechamento") << int(EcfTeimosa::OutroCupom) << "LIVRE";
    }
    void cupomNaoFechado()
    {
        QFETCH(int, modo);
        QFETCH(QString, estado);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        // Limits how often the state is read again, so the test ends quickly. The check below
        // allows from one to four closes for a limit of 3, which proves both that the printer was
        // asked and that the retries are bounded.
        m_fecha->LeiturasEstado = 3;
        m_teimosa->modo = EcfTeimosa::Modo(modo);
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::CupomAberto);
        QVERIFY(m_teimosa->fechamentos >= 1);
        QVERIFY(m_teimosa->fechamentos <= 4);
        QCOMPARE(estadoEcf(), estado);
        // One question for the whole F8, however many retries ran before it. The default answer no
        // then ends the attempt.
        const QStringList perguntas = msgs.texts(MessageKind::Confirmation);
        QCOMPARE(perguntas.size(), 1);
        QVERIFY2(perguntas.first().startsWith(QStringLiteral("Verifique a impressora! \rDeseja tentar novamente?\r")),
                 qPrintable(perguntas.first()));
        QVERIFY(m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).isNull());
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 0);
    }

    // Boleto, deposit and PIX codes are checked too, but only when the sale pays with them; the TEF
    // codes whenever the back office sent a TEF card contract. A refusal comes after the payment
    // form has closed, so besides the line that clears itself the cashier gets a box.
    void formaDaVendaNaoCadastrada_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("contratoTef");
        QTest::addColumn<QString>("pagamento");
        QTest::addColumn<bool>("gravada");
        // Code 88 is not registered on the printer, and the sale pays with just that form, so the
        // check refuses it before any payment.
        QTest::newRow("boleto") << "EdtBoletoECF_Text"
                                << "88" << false << "7:100" << false;
        QTest::newRow("deposito") << "EdtDepositoECF_Text"
                                  << "88" << false << "8:100" << false;
        QTest::newRow("pix") << "EdtPixECF_Text"
                             << "88" << false << "9:100" << false;
        // The same unknown PIX code does no harm when the sale is paid in cash: a form outside the
        // payment is not looked up.
        QTest::newRow("pix desconhecido numa venda em dinheiro") << "EdtPixECF_Text"
                                                                 << "88" << false << "1:100" << true;
        // Paid in cash and still refused: with a TEF contract the TEF codes must be filled in
        // whatever the form. The next row has the same empty code without the contract and goes
        // through.
        QTest::newRow("consulta de cheque do TEF vazia com contrato TEF") << "EdtTEFConsChequeECF_Text"
                                                                          << "" << true << "1:100" << false;
        QTest::newRow("consulta de cheque do TEF vazia sem contrato TEF") << "EdtTEFConsChequeECF_Text"
                                                                          << "" << false << "1:100" << true;
    }
    void formaDaVendaNaoCadastrada()
    {
        QFETCH(QString, chave);
        QFETCH(QString, codigo);
        QFETCH(bool, contratoTef);
        QFETCH(QString, pagamento);
        QFETCH(bool, gravada);
        if (contratoTef)
            m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (1, 2)"));
        // Replaces the station made by init before the sale is built. The key under test is
        // written ahead of the defaults, and that also lets an empty value take the place of the
        // default cheque code.
        estacao(QStringLiteral("01"), chave + QLatin1Char('=') + codigo + QStringLiteral("\r\n"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(pagamento);
        // The refusal must show on the message line and in a box, and an accepted row must show it
        // in neither, so the same flag is compared with both.
        QCOMPARE(m_fecha->BtnPagamentoClick(), gravada ? TFimPagamento::Gravada : TFimPagamento::CupomAberto);
        QCOMPARE(m_linha.contains(kFormaNaoCadastrada), !gravada);
        QCOMPARE(msgs.texts(MessageKind::Warning).contains(kFormaNaoCadastrada), !gravada);
        QCOMPARE(estadoEcf(), gravada ? QStringLiteral("LIVRE") : QStringLiteral("VENDA"));
    }

    // Trying again after a close the printer did not finish goes straight to the close: the
    // payments it already took are not sent twice, and the sale is written once.
    void novaTentativaNaoRepetePagamentos()
    {
        MessageRecorder msgs;
        // One "try again"; any further question is answered no, so a failing attempt ends.
        msgs.queueReply(MessageReply::Yes);
        // The yes is used by the first question and later ones fall back to no. A second failed
        // round would therefore end the close and fail the comparison with Gravada.
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:60,2:40"));
        m_fecha->LeiturasEstado = 1;
        // The first three closes leave the coupon open and the fourth closes it. Since exactly one
        // question is expected, the first round has to give up within those three and the fourth
        // must come after the yes.
        m_teimosa->semEfeito = 3;
        const int antes = int(m_f.ecf().tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const QStringList perguntas = msgs.texts(MessageKind::Confirmation);
        QCOMPARE(perguntas.filter(QStringLiteral("Verifique a impressora!")).size(), 1);
        QVERIFY2(msgs.texts(MessageKind::Error).filter(QStringLiteral("fecha cupom")).isEmpty(),
                 qPrintable(msgs.texts().join(QLatin1Char('|'))));
        // Only the lines printed since F8 are looked at. One line of DINHEIRO and one of CHEQUE
        // mean that the second round did not send the payments again.
        const QStringList fita = m_f.ecf().tape().mid(antes);
        QCOMPARE(fita.filter(QStringLiteral("DINHEIRO")).size(), 1);
        QCOMPARE(fita.filter(QStringLiteral("CHEQUE")).size(), 1);
        QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 1);
        // One row for cash and one for the cheque. Four would mean that the registers were written
        // once per round.
        QCOMPARE(conta(QStringLiteral("RELATORIOR07")), 2);
    }

    // The coupon's observation: the program digest first, the pre-sale document padded to 13.
    void observacaoDoCupom()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        // Two employees, so that seller and operator cannot be mixed up: 1 is the seller through
        // MOV_FUN of the sale, 2 is made the operator below.
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (1, 'ANA VENDEDORA', 'S')"));
        m_f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (2, 'BIA OPERADORA', 'N')"));
        // Two fixed days: the footer counts the instalments.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ, CDP_TIP, CDP_C01, CDP_C02) "
                                "values (7, '30/60', 1, 'F', 30, 60)"));
        vendaNoCupom(c("100"));
        m_venda->mOperador = 2;
        m_pagto.condicao.CDP_COD = 7;
        m_pagto.condicao.CDP_FLJ = 1;
        // Linked to the sale by DAV_MOV. Its sequence 42 must come out as "0000000000042", 13
        // digits padded with zeros.
        m_f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_MOV) "
                                "values (1, 1, 42, current_date, 1, ?)"),
                 {kVendaFechamento});
        // A single line is paid while the condition has two fixed days. "Venda em 2 vezes" must
        // therefore come from CDP_C01 and CDP_C02 and not from the number of lines.
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        QString impostoPedido;
        // Notes what the tax text was asked for. The coupon number goes through toInt to lose its
        // leading zeros, so that it compares with pNumCOO, which is an integer.
        m_falso.impostometro = [&impostoPedido](const QString &serie, const QString &, const Currency &total,
                                                 const Currency &, const QString &coo) {
            impostoPedido = serie + QLatin1Char('/') + QString::number(total.toDouble(), 'f', 2) + QLatin1Char('/')
                            + QString::number(coo.toInt());
            return QStringLiteral("Trib aprox R$ 12,34");
        };
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const QString fita = m_f.ecf().tape().join(QLatin1Char('\n'));
        QVERIFY2(fita.contains(QStringLiteral("Trib aprox R$ 12,34")), qPrintable(fita));
        QCOMPARE(impostoPedido, m_f.ecf().NumSerie() + QStringLiteral("/100.00/") + QString::number(m_venda->pNumCOO));
        QVERIFY2(fita.contains(QStringLiteral("MD5     : ABCDEF0123456789")), qPrintable(fita));
        QVERIFY2(fita.contains(QStringLiteral("DAV     : 0000000000042")), qPrintable(fita));
        // Finding both lines is not enough: the digest has to stand above the document line on the
        // tape.
        QVERIFY(fita.indexOf(QStringLiteral("MD5     : ")) < fita.indexOf(QStringLiteral("DAV     : ")));
        QVERIFY2(fita.contains(QStringLiteral("Operador: BIA OPERADORA")), qPrintable(fita));
        QVERIFY2(fita.contains(QStringLiteral("Vendedor: ANA VENDEDORA")), qPrintable(fita));
        QVERIFY2(fita.contains(QStringLiteral("Venda em 2 vezes")), qPrintable(fita));
    }

    // Outside money: reserved before the coupon closes, posted after the commit, released otherwise.
    void servicosExternos_data()
    {
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<bool>("falhaGravacao");
        QTest::addColumn<QStringList>("chamadas");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("programa");   // PRS_PCSB
        // The calls in their full order. "gravada" in the second one shows that the row was
        // already stored when the post reached the service.
        QTest::newRow("venda gravada") << "" << false << QStringList{"reserva", "posta 500 gravada"} << "LIVRE" << true
                                       << "1";
        // The refusal comes before any payment, so the printer is still in "VENDA". Nothing was
        // reserved, and so nothing is released either.
        QTest::newRow("servico recusa") << "Saldo insuficiente" << false << QStringList{"reserva"} << "VENDA" << true
                                        << "1";
        // Here the coupon was closed and the printer is free, but the write failed: the
        // reservation is given back and no post may follow.
        QTest::newRow("falha na gravacao") << "" << true << QStringList{"reserva", "libera"} << "LIVRE" << true << "1";
        QTest::newRow("sem cliente nao vai ao cashback") << "" << false << QStringList() << "LIVRE" << false << "1";
        QTest::newRow("sem programa de cashback") << "" << false << QStringList() << "LIVRE" << true << "0";
    }
    void servicosExternos()
    {
        QFETCH(QString, recusa);
        QFETCH(bool, falhaGravacao);
        QFETCH(QStringList, chamadas);
        QFETCH(QString, estado);
        // The till entry belongs to the closing transaction, so refusing its insert makes the
        // write fail after the reservation and the closed coupon.
        if (falhaGravacao) {
            m_f.exec(QStringLiteral("create exception E_TESTE_SRV 'falha de teste'"));
            m_f.exec(QStringLiteral("create trigger T_TESTE_SRV for MOVIMENTOCAIXA before insert as begin "
                                    "exception E_TESTE_SRV; end"));
        }
        QFETCH(bool, cliente);
        QFETCH(QString, programa);
        m_f.setting("PRS_PCSB", programa);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        if (cliente)
            clienteNaTela();
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        ServicoFalso servico;
        servico.f = &m_f;
        servico.recusa = recusa;
        m_falso.cashback = &servico;
        // The result is not compared, because it differs between the rows. What matters here is
        // the order of the calls and the state in which the printer is left.
        m_fecha->BtnPagamentoClick();
        QCOMPARE(servico.chamadas, chamadas);
        QCOMPARE(estadoEcf(), estado);
        if (!recusa.isEmpty())
            QCOMPARE(msgs.texts(MessageKind::Information), QStringList{recusa});
    }

    // A post that fails after the commit is tried again under the same sale code; when the service
    // stays down the sale stays written, the operator is told, and the closing commit's record
    // has each start send it again until the service takes it: one post in all.
    void postAposGravacao_data()
    {
        QTest::addColumn<QString>("servico");
        QTest::addColumn<int>("falhas");
        QTest::addColumn<QStringList>("chamadas");
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<QStringList>("inicios"); // what two starts in a row send
        QTest::addColumn<QString>("registro");
        // The three rows run for both services, with the service in the row name so that a failing
        // case can be told apart.
        for (const QString &servico : {OperacoesExternas::kCashback, OperacoesExternas::kCartaoPresente}) {
            const QString s = QLatin1Char(' ') + servico;
            // One failure is mended inside the close: the second try goes through, no warning is
            // shown, and the record ends "C", which leaves the starts nothing to send.
            QTest::newRow(qPrintable(QStringLiteral("uma falha") + s))
                << servico << 1 << QStringList{"reserva", "falha 500", "posta 500 gravada"} << false << QStringList()
                << "C";
            // The close makes three tries and all fail, so the warning appears. The first start
            // then posts the stored request and the second finds nothing due: one line for two
            // starts.
            QTest::newRow(qPrintable(QStringLiteral("recusado tres vezes") + s))
                << servico << 3 << QStringList{"reserva", "falha 500", "falha 500", "falha 500"} << true
                << QStringList{"reposta pedido 500"} << "C";
            // Five failures: three in the close and one at each start. The record stays "D", so a
            // third start would try again.
            QTest::newRow(qPrintable(QStringLiteral("servico fora do ar") + s))
                << servico << 5 << QStringList{"reserva", "falha 500", "falha 500", "falha 500"} << true
                << QStringList{"falha pedido 500", "falha pedido 500"} << "D";
        }
    }
    void postAposGravacao()
    {
        QFETCH(QString, servico);
        QFETCH(int, falhas);
        QFETCH(QStringList, chamadas);
        QFETCH(bool, aviso);
        m_f.setting("PRS_PCSB", QStringLiteral("1"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        ServicoFalso falso;
        falso.f = &m_f;
        falso.falhasPost = falhas;
        falso.servico = servico;
        PagamentoComCreditos presente;
        // Each service needs its own ground to be called. The cashback wants an identified
        // customer and the whole sum in cash, the gift card an amount on the header: 90 in cash
        // and 10 from the card.
        if (servico == OperacoesExternas::kCashback) {
            clienteNaTela();
            m_pagto.linhas = linhas(QStringLiteral("1:100"));
            m_falso.cashback = &falso;
        } else {
            presente.linhas = linhas(QStringLiteral("1:90"));
            presente.presente = c("10");
            m_fecha->Pagamento = &presente;
            m_falso.cartaoPresente = &falso;
        }
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(falso.chamadas, chamadas);
        // Cleared so that the next comparison shows just what the starts sent. Two separate
        // objects stand for two program starts, so nothing but the database can carry the state
        // between them.
        falso.chamadas.clear();
        TRepostagemSaldos(m_f.dm->Conexao(), {&falso}).Executa();
        TRepostagemSaldos(m_f.dm->Conexao(), {&falso}).Executa();
        QFETCH(QStringList, inicios);
        QCOMPARE(falso.chamadas, inicios);
        QFETCH(QString, registro);
        // The list would join several records with a comma, so the comparison also proves that the
        // retries and both starts share one single record for the sale.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_SRV || ':' || OPX_IDT || ':' || OPX_STS) from OPERACAOEXTERNA"))
                     .toString(),
                 servico + QStringLiteral(":500:") + registro);
        QVERIFY(!m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).isNull());
        const QStringList avisos = msgs.texts(MessageKind::Warning);
        QCOMPARE(avisos.size(), aviso ? 1 : 0);
        if (aviso)
            QVERIFY2(avisos.first().startsWith(QStringLiteral("A venda 500 foi gravada, mas o serviço não confirmou")),
                     qPrintable(avisos.first()));
    }

    // The gift card's post refused three times by the service: the sale is stored, the operator
    // told, and the next start lands the post once; a later start posts nothing more. The
    // service's ledger shows exactly one debit, of what the sale took from the card.
    void cartaoPresenteRecusadoTresVezes()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        CartaoPresenteLivro nuvem(m_f.dir->filePath(QStringLiteral("presente")));
        // The service counts in cents: 5000 is 50.00 on card 111, and the 10.00 used by the sale
        // will appear as -1000.
        nuvem.Servico().Ativa(QStringLiteral("111"), 5000);
        // As many refusals as the close makes tries, so the post is still owed when F8 ends and
        // the first start is the one that lands it.
        nuvem.Servico().RecusaProximas(3);
        TCartaoPresenteNuvem cartoes(&nuvem);
        ServicoCartaoPresenteVenda servico(*m_f.dm, cartoes);
        m_falso.cartaoPresente = &servico;
        // The card used and the amount taken from it. The same 10 is set on the header by the
        // payment below, and together with 90 in cash it covers the sale of 100.
        TClientDataSet &linhasPresente = m_venda->CDSCartaoPresente();
        linhasPresente.Append();
        linhasPresente.FieldByName(QStringLiteral("MCP_CRP"))->SetAsString(QStringLiteral("111"));
        linhasPresente.FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(c("10"));
        linhasPresente.Post();
        PagamentoComCreditos presente;
        presente.linhas = linhas(QStringLiteral("1:90"));
        presente.presente = c("10");
        m_fecha->Pagamento = &presente;
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(msgs.texts(MessageKind::Warning).size(), 1);
        // Keeps just the debits of the ledger, as "card cents". Loading the card is another
        // operation and would only blur the comparison.
        const auto debitos = [&nuvem] {
            QStringList r;
            for (const LancamentoServico &l : nuvem.Servico().Lancamentos())
                if (l.operacao == QLatin1String("debito"))
                    r << l.conta + QLatin1Char(' ') + QString::number(l.centavos);
            return r;
        };
        // No debit yet although the sale is stored: the three refused tries took nothing from the
        // card.
        QCOMPARE(debitos(), QStringList());
        // Executa answers how many posts went through: 1 at the first start and 0 at the next,
        // since the record is then finished.
        QCOMPARE(TRepostagemSaldos(m_f.dm->Conexao(), {&servico}).Executa(), 1);
        QCOMPARE(TRepostagemSaldos(m_f.dm->Conexao(), {&servico}).Executa(), 0);
        QCOMPARE(debitos(), QStringList{QStringLiteral("111 -1000")});
        // 5000 - 1000 = 4000. A post landed twice would leave 3000.
        QCOMPARE(nuvem.Servico().Saldo(QStringLiteral("111")), qint64(4000));
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_SRV || ':' || OPX_STS) from OPERACAOEXTERNA")).toString(),
                 OperacoesExternas::kCartaoPresente + QStringLiteral(":C"));
    }

    // The cloud answers the gift card's post with a refusal: the coupon that says the card paid
    // goes with its sale (cancelled before the cashier's box), the cashier told the cloud's text.
    // A refusal to the first try took nothing: the post is undone in the record, never sent again.
    // One after a try whose answer was lost may follow a use the cloud took: it stays due, for the
    // sale's cancel to give back.
    void cartaoPresenteLancamentoRecusado_data()
    {
        QTest::addColumn<int>("perdidas");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<qint64>("saldo");
        // The service refused at once, so the balance keeps its 5000 and the record is "X", which
        // no start sends again.
        QTest::newRow("recusado na primeira") << 0 << "X" << qint64(5000);
        // The first try is taken and its answer lost, so 1000 has left the card and 4000 remain.
        // The second try is refused, and as the outcome of the first is unknown to the close, the
        // record stays "D".
        QTest::newRow("resposta perdida, depois recusado") << 1 << "D" << qint64(4000);
    }
    void cartaoPresenteLancamentoRecusado()
    {
        QFETCH(int, perdidas);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        CartaoPresenteLivro nuvem(m_f.dir->filePath(QStringLiteral("presente")));
        nuvem.Servico().Ativa(QStringLiteral("111"), 5000);
        // Lost answers are set up together with refusals, and the balance of 4000 shows that the
        // lost try was carried out by the service before the refusals took over.
        nuvem.Servico().PerdeProximasRespostas(perdidas);
        nuvem.Servico().RecusaProximosLancamentos(2, QStringLiteral("Cartão presente bloqueado!"));
        TCartaoPresenteNuvem cartoes(&nuvem);
        ServicoCartaoPresenteVenda servico(*m_f.dm, cartoes);
        m_falso.cartaoPresente = &servico;
        QList<int> cancelados;
        // The check inside the hook fixes the order: the coupon is cancelled while no error box
        // has been shown yet. A failed comparison leaves the hook at once, so the code would then
        // also be missing from the list.
        m_falso.cancelaCupomErro = [&cancelados, &msgs](int mov) {
            QCOMPARE(msgs.texts(MessageKind::Error).size(), 0);
            cancelados << mov;
        };
        TClientDataSet &linhasPresente = m_venda->CDSCartaoPresente();
        linhasPresente.Append();
        linhasPresente.FieldByName(QStringLiteral("MCP_CRP"))->SetAsString(QStringLiteral("111"));
        linhasPresente.FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(c("10"));
        linhasPresente.Post();
        PagamentoComCreditos presente;
        presente.linhas = linhas(QStringLiteral("1:90"));
        presente.presente = c("10");
        m_fecha->Pagamento = &presente;
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Erro);
        // Exactly one cancel, for this sale. A second one would be aimed at a coupon already
        // cancelled.
        QCOMPARE(cancelados, QList<int>{kVendaFechamento});
        const QStringList erros = msgs.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(QStringLiteral("será cancelado"))
                     && erros.first().contains(QStringLiteral("Cartão presente bloqueado!")),
                 qPrintable(erros.first()));
        QCOMPARE(msgs.texts(MessageKind::Warning), QStringList());
        // The next sale starts without the cancelled one's card.
        QCOMPARE(linhasPresente.RecordCount(), 0);
        QFETCH(QString, registro);
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_SRV || ':' || OPX_STS) from OPERACAOEXTERNA")).toString(),
                 OperacoesExternas::kCartaoPresente + QLatin1Char(':') + registro);
        QFETCH(qint64, saldo);
        QCOMPARE(nuvem.Servico().Saldo(QStringLiteral("111")), saldo);
    }

    // The printer gets one payment per tender in the fixed order, whatever the order of the lines.
    void ordemDosPagamentos()
    {
        estacao(QStringLiteral("01"), QStringLiteral("EdtPixECF_Text=06\r\n"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        // The lines add up to 10 + 20 + 10 + 30 + 30 = 100 and are given out of order on purpose,
        // so printing them as they come would fail.
        m_pagto.linhas = linhas(QStringLiteral("3:10,9:20,1:10,4:30,2:30"));
        m_venda->CDSCadastro().Edit();
        const int antes = int(m_f.ecf().tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const QStringList fita = m_f.ecf().tape().mid(antes);
        // Position of the first printed line that contains the text, or -1 when there is none.
        const auto linha = [&fita](const QString &forma) {
            for (int i = 0; i < fita.size(); ++i)
                if (fita.at(i).contains(forma))
                    return i;
            return -1;
        };
        // Cash is checked for presence first, since -1 would be smaller than any position and
        // pass. From there each position must be greater than the one before, so a later form that
        // is missing fails as well.
        QVERIFY2(linha(QStringLiteral("DINHEIRO")) >= 0, qPrintable(fita.join(QLatin1Char('\n'))));
        QVERIFY(linha(QStringLiteral("DINHEIRO")) < linha(QStringLiteral("CHEQUE")));
        QVERIFY(linha(QStringLiteral("CHEQUE")) < linha(QStringLiteral("CREDIARIO")));
        QVERIFY(linha(QStringLiteral("CREDIARIO")) < linha(QStringLiteral("PIX")));
        QVERIFY2(linha(QStringLiteral("PIX")) < linha(QStringLiteral("CARTAO")), qPrintable(fita.join(QLatin1Char('\n'))));
    }

    // Every tender the printer takes, each with its own form: the fixed order holds for all of
    // them, whatever the order of the lines.
    void ordemDeTodasAsFormas()
    {
        EcfEmulator &ecf = m_f.ecf();
        // Four forms are added to the emulator so that each of the ten tenders has a name of its
        // own. With shared codes, as in the default station, two tenders would print the same text
        // and their order could not be seen.
        for (const char *forma : {"BOLETO", "DEPOSITO", "PRESENTE", "CHQ CONSULTA"})
            ecf.ProgramaFormaPagamento(QString::fromLatin1(forma));
        // Finds the code the printer gave to a form by its exact description. An unknown name
        // gives an empty code, which the settings would then carry and the order check would show.
        const auto indice = [&ecf](const char *forma) {
            for (const TPdvECFFormaPagamento &f : ecf.FormasPagamento())
                if (f.Descricao == QLatin1String(forma))
                    return f.Indice;
            return QString();
        };
        estacao(QStringLiteral("01"), QStringLiteral("EdtPixECF_Text=06\r\nEdtBoletoECF_Text=%1\r\nEdtDepositoECF_Text=%2\r\n"
                                                     "EdtPresenteECF_Text=%3\r\nEdtCreditoECF_Text=%4\r\n"
                                                     "EdtTEFConsChequeECF_Text=%5\r\n")
                                          .arg(indice("BOLETO"), indice("DEPOSITO"), indice("PRESENTE"),
                                               indice("CREDITO LOJA"), indice("CHQ CONSULTA")));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        PagamentoComCreditos pagto;
        // The lines stand in the reverse of several steps of the expected order. Together with the
        // gift card, the credit and the consulted cheque they make ten amounts of 10.
        pagto.linhas = linhas(QStringLiteral("3:10,9:10,8:10,7:10,4:10,2:10,1:10"));
        pagto.presente = c("10");
        pagto.credito = c("10");
        pagto.chequeTef = c("10");
        m_fecha->Pagamento = &pagto;
        const int antes = int(ecf.tape().size());
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const QStringList fita = ecf.tape().mid(antes);
        QStringList ordem;
        // Collects the form with which each printed line begins. No name here is the start of
        // another, CREDIARIO and CREDITO LOJA included, so a line adds at most one entry and a
        // tender paid twice would show up as a repeat.
        for (const QString &l : fita)
            for (const char *forma : {"PRESENTE", "CREDITO LOJA", "DINHEIRO", "CHEQUE", "CREDIARIO", "BOLETO", "DEPOSITO",
                                      "PIX", "CHQ CONSULTA", "CARTAO"})
                if (l.startsWith(QLatin1String(forma)))
                    ordem << QString::fromLatin1(forma);
        QCOMPARE(ordem, (QStringList{"PRESENTE", "CREDITO LOJA", "DINHEIRO", "CHEQUE", "CREDIARIO", "BOLETO", "DEPOSITO",
                                     "PIX", "CHQ CONSULTA", "CARTAO"}));
    }

    // Checks of an edited instalment line and the paid total.
    void parcelas_data()
    {
        QTest::addColumn<QString>("movFpa");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("novaForma");
        QTest::addColumn<int>("formaFinal");
        QTest::addColumn<QString>("mensagem");
        // formaFinal is what the line holds after the check. Both lines start as cheques, so a
        // refused change goes back to 2 and an accepted one keeps the new form.
        QTest::newRow("dinheiro na segunda parcela")
            << "" << 2 << 1 << 2 << "Dinheiro somente para a primeira parcela!";
        QTest::newRow("dinheiro na primeira parcela") << "" << 1 << 1 << 1 << "";
        QTest::newRow("crediario na primeira com forma 5")
            << "5" << 1 << 4 << 2
            << "Primeira parcela não pode ser crediário!\rPor favor, informe o crediário em outra parcela!";
        QTest::newRow("boleto na primeira com forma 5")
            << "5" << 1 << 7 << 2 << "Primeira parcela não pode ser boleto!\rPor favor, informe o boleto em outra parcela!";
        QTest::newRow("crediario na segunda com forma 5") << "5" << 2 << 4 << 4 << "";
        QTest::newRow("crediario na primeira com outra forma") << "1" << 1 << 4 << 4 << "";
    }
    void parcelas()
    {
        QFETCH(QString, movFpa);
        QFETCH(int, linha);
        QFETCH(int, novaForma);
        QFETCH(int, formaFinal);
        QFETCH(QString, mensagem);
        MessageRecorder msgs;
        vendaNoCupom(c("100"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(movFpa);
        m_pagto.linhas = linhas(QStringLiteral("2:50,2:50"));
        // The payment is called directly instead of through F8, because the subject is the editing
        // of its lines and the coupon does not have to close.
        QVERIFY(m_pagto.Pagamento(*m_venda, *m_parcelas));
        TClientDataSet &p = m_venda->CDSParcelas();
        QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), linha));
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(novaForma);
        // The check runs with this Post, so the form is read afterwards to see whether the line
        // kept it or was set back.
        p.Post();
        QCOMPARE(p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger(), formaFinal);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // Postponement limits: "P" per line (the last one by CDP_LUV), "T" over all lines by CDP_LDV.
    void prorrogacao_data()
    {
        QTest::addColumn<QString>("tpv");
        QTest::addColumn<int>("ldv");
        QTest::addColumn<int>("luv");
        QTest::addColumn<QString>("edicoes");   // line:new days, in order
        QTest::addColumn<QString>("dias");      // days of the lines afterwards
        QTest::addColumn<int>("recusas");
        // The lines start at 30 and 60 days. Moving the first to 40 uses 10 of the 15, moving the
        // second to 70 would bring the sum to 20, so the second is refused and stays at 60.
        QTest::newRow("total: segunda prorrogacao passa do limite") << "T" << 15 << 0 << "1:40,2:70" << "40,60" << 1;
        // The same two moves add up to 20, which is within 25, so both stand.
        QTest::newRow("total: dentro do limite") << "T" << 25 << 0 << "1:40,2:70" << "40,70" << 0;
        // 36 - 30 = 6 days, above the limit of 5 for a line that is not the last. The last line's
        // own limit of 10 does not help it.
        QTest::newRow("parcela: primeira acima do limite") << "P" << 5 << 10 << "1:36" << "30,60" << 1;
        // The last line also moves 6 days, 60 to 66, but is measured by its own limit of 10 and
        // passes. In the next row 71 - 60 = 11 exceeds it.
        QTest::newRow("parcela: ultima pelo limite proprio") << "P" << 5 << 10 << "2:66" << "30,66" << 0;
        QTest::newRow("parcela: ultima acima do limite proprio") << "P" << 5 << 10 << "2:71" << "30,60" << 1;
    }
    void prorrogacao()
    {
        QFETCH(QString, tpv);
        QFETCH(int, ldv);
        QFETCH(int, luv);
        QFETCH(QString, edicoes);
        QFETCH(QString, dias);
        QFETCH(int, recusas);
        MessageRecorder msgs;
        vendaNoCupom(c("100"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("CDP_TPV"))->SetAsString(tpv);
        cab.FieldByName(QStringLiteral("CDP_LDV"))->SetAsInteger(ldv);
        cab.FieldByName(QStringLiteral("CDP_LUV"))->SetAsInteger(luv);
        m_pagto.linhas = linhas(QStringLiteral("2:50,2:50"));
        QVERIFY(m_pagto.Pagamento(*m_venda, *m_parcelas));
        // The edits of the days run with Tag at 1, and it is set back to 0 before the lines are
        // read again.
        m_parcelas->Tag = 1;
        TClientDataSet &p = m_venda->CDSParcelas();
        // The edits are applied in the order written, which matters for the limit over all lines:
        // the days used by an earlier line count against a later one.
        for (const QString &e : edicoes.split(QLatin1Char(','))) {
            QVERIFY(p.Locate(QStringLiteral("MOP_NRO"), e.section(QLatin1Char(':'), 0, 0).toInt()));
            p.Edit();
            p.FieldByName(QStringLiteral("CALCDIAS"))->SetAsInteger(e.section(QLatin1Char(':'), 1, 1).toInt());
            p.Post();
        }
        m_parcelas->Tag = 0;
        QStringList final;
        for (p.First(); !p.Eof(); p.Next()) {
            final << p.FieldByName(QStringLiteral("CALCDIAS"))->AsString();
            // Days and due date have to agree on each line, also after a refusal, when both must
            // have gone back together.
            QCOMPARE(p.FieldByName(QStringLiteral("MOP_DTV"))->AsDate(),
                     QDate::currentDate().addDays(p.FieldByName(QStringLiteral("CALCDIAS"))->AsInteger()));
        }
        QCOMPARE(final.join(QLatin1Char(',')), dias);
        QCOMPARE(msgs.texts(MessageKind::Information).count(
                     QStringLiteral("Prorrogação de vencimento ultrapassou o limite permitido!")),
                 recusas);
    }

    // Before paying, the customer checker is told the sale value (less consigned pieces when
    // the shop says so); its reasons open the history, and the sale goes on in every case.
    void clienteBarrado_data()
    {
        QTest::addColumn<QString>("lvd");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("clc");
        QTest::addColumn<bool>("consignado");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("valor");     // the value the checker got, empty: not asked
        QTest::addColumn<bool>("historico");
        QTest::newRow("barrado abre o historico") << "S" << "N" << "" << false << "Limite excedido" << "100" << true;
        QTest::newRow("nada barra") << "S" << "N" << "" << false << "" << "100" << false;
        // The one item of the sale is consigned and with option "L" it does not count, so the
        // checker gets 100 - 100 = 0. It is still asked, which differs from the rows with an empty
        // value.
        QTest::newRow("consignado fora do limite") << "S" << "N" << "L" << true << "" << "0" << false;
        QTest::newRow("consignado conta sem a opcao") << "S" << "N" << "" << true << "" << "100" << false;
        // A reason is set here and in the next row although nobody may ask for it: were the
        // checker called, the request list would not be empty and the history would open.
        QTest::newRow("verificacao desligada") << "N" << "N" << "" << false << "Limite excedido" << "" << false;
        QTest::newRow("loja fora de linha") << "S" << "S" << "" << false << "Limite excedido" << "" << false;
    }
    void clienteBarrado()
    {
        QFETCH(QString, lvd);
        QFETCH(QString, off);
        QFETCH(QString, clc);
        QFETCH(bool, consignado);
        QFETCH(QString, motivo);
        QFETCH(QString, valor);
        QFETCH(bool, historico);
        m_f.setting("PRS_LVD", lvd);
        m_f.setting("PRS_OFF", off);
        m_f.setting("PRS_VHCA", QStringLiteral("S"));
        m_f.setting("PRS_CLC", clc);
        m_f.setting("PRS_CLUVC", QStringLiteral("S"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        clienteNaTela();
        // Marked on the dataset only. The value for the checker has to be worked out from the sale
        // on the screen.
        if (consignado) {
            TClientDataSet &itens = m_venda->CDSItens();
            itens.First();
            itens.Edit();
            itens.FieldByName(QStringLiteral("CONSIGNADO"))->SetAsInteger(1);
            itens.Post();
        }
        QStringList pedidos;
        bool abriu = false;
        // Notes customer, title and value and then answers with the row's reason. Reason and
        // history are separate hooks, so the test sees that the close opens the history itself
        // when the answer is not empty.
        m_falso.listaNegraMsg = [&](const QString &tpc, const QString &inc, const QString &titulo, const Currency &v) {
            pedidos << tpc + QLatin1Char('/') + inc + QLatin1Char('/') + titulo + QLatin1Char('/') + QString::number(v.toDouble(), 'f', 2);
            return motivo;
        };
        m_falso.mostraHistorico = [&abriu] { abriu = true; };
        m_pagto.linhas = linhas(QStringLiteral("1:100"));

        // Stored in each row, also when a reason was given: the checker informs and does not stop
        // the sale.
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(pedidos, valor.isEmpty() ? QStringList()
                                          : QStringList{QStringLiteral("CPF/12345678909/Cliente/") + valor + QStringLiteral(".00")});
        QCOMPARE(abriu, historico);
    }

    // Card receipts of TEF follow the stored sale: printed and confirmed once it is written,
    // undone (and the screen closed) when the coupon cannot be closed, undone with the coupon
    // and its sale when they fail to print. Two cards whose second receipt fails after the host
    // confirmed the first keep the stored sale, both cards confirmed. The record of each card
    // ends as the host's ledger.
    void comprovantesTef_data()
    {
        QTest::addColumn<QString>("falha"); // "", "cupom", "comprovante" or "segundo comprovante"
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("confirmadas");
        QTest::addColumn<int>("canceladas");
        QTest::addColumn<int>("pendentes");
        QTest::addColumn<bool>("fechaTela");
        QTest::addColumn<QString>("registro");
        // The columns after the result count the host's cards as confirmed, cancelled and pending,
        // and registro gives the final state per card. No row leaves a pending card.
        QTest::newRow("cupom fechado") << "" << int(TFimPagamento::Gravada) << 1 << 0 << 0 << false << "C";
        QTest::newRow("impressora nao fecha o cupom") << "cupom" << int(TFimPagamento::CupomAberto) << 0 << 1 << 0 << true
                                                      << "X";
        QTest::newRow("comprovante nao imprime") << "comprovante" << int(TFimPagamento::Erro) << 0 << 1 << 0 << false
                                                 << "X";
        // The first receipt was printed and its card confirmed with the host, so the sale can no
        // longer be undone. The second card is confirmed as well although its paper is missing,
        // and a warning tells the cashier.
        QTest::newRow("segundo comprovante nao imprime")
            << "segundo comprovante" << int(TFimPagamento::Gravada) << 2 << 0 << 0 << false << "C,C";
        // Nothing is confirmed when the first receipt fails, so both cards can still be cancelled
        // along with the coupon and its sale.
        QTest::newRow("primeiro de dois comprovantes nao imprime")
            << "comprovante" << int(TFimPagamento::Erro) << 0 << 2 << 0 << false << "X,X";
    }
    void comprovantesTef()
    {
        QFETCH(QString, falha);
        QFETCH(int, fim);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        TefEmulator tef(m_f.dir->filePath(QStringLiteral("tef")), m_f.dm->ECF(), QStringLiteral("03"));
        PagamentoTef pagto;
        pagto.tef = &tef;
        QFETCH(QString, registro);
        // The number of cards follows from the expected record: "C,C" or "X,X" means two, with 60
        // and 40, otherwise one card of 100.
        const bool doisCartoes = registro.contains(QLatin1Char(','));
        pagto.cartoes = {{QStringLiteral("REDE"),
                          QStringLiteral("123456"),
                          doisCartoes ? 60.0 : 100.0,
                          {QStringLiteral("COMPROVANTE CARTAO REDE"), QStringLiteral("NSU 123456")}}};
        if (doisCartoes)
            pagto.cartoes << TTefTransacao{QStringLiteral("REDE"),
                                           QStringLiteral("654321"),
                                           40,
                                           {QStringLiteral("SEGUNDO CARTAO REDE"), QStringLiteral("NSU 654321")}};
        pagto.linhas = linhas(QStringLiteral("3:100"));
        m_fecha->Pagamento = &pagto;
        m_falso.tef = &tef;
        m_fecha->LeiturasEstado = 0;
        int cancelado = 0;
        m_falso.cancelaCupomErro = [&cancelado](int mov) { cancelado = mov; };
        // The failure is placed on the coupon's close or on a receipt. The extra argument 1 lets
        // one receipt print before the failing one, which puts the failure on the second card.
        if (falha == QLatin1String("cupom"))
            m_f.ecf().failCommand(QStringLiteral("FechaCupom"), QStringLiteral("IMPRESSORA DESLIGADA"));
        else if (falha == QLatin1String("comprovante"))
            tef.falhaProximaImpressao(QStringLiteral("Erro na impressão do comprovante"));
        else if (falha == QLatin1String("segundo comprovante"))
            tef.falhaProximaImpressao(QStringLiteral("Erro na impressão do comprovante"), 1);
        int linhasTela = 0;
        // Attached so that the end of the test can see whether the roll on the screen is still
        // connected. The close may take it off while it prints, and has to put it back on each way
        // out.
        m_f.dm->ECF()->SetMemoBobina([&linhasTela](const QString &) { ++linhasTela; });

        QCOMPARE(int(m_fecha->BtnPagamentoClick()), fim);
        QFETCH(int, confirmadas);
        QFETCH(int, canceladas);
        QFETCH(int, pendentes);
        QFETCH(bool, fechaTela);
        QCOMPARE(int(tef.Confirmadas().size()), confirmadas);
        QCOMPARE(int(tef.Canceladas().size()), canceladas);
        QCOMPARE(int(tef.Pendentes().size()), pendentes);
        QCOMPARE(m_fecha->FechaTela, fechaTela);
        QVERIFY(m_f.dm->ECF()->TemMemoBobina());
        const QString fita = m_f.ecf().tape().join(QLatin1Char('\n'));
        // The receipt is on the tape only if its card was confirmed. When the coupon fails, or the
        // receipt itself does, its text must not appear.
        QCOMPARE(fita.contains(QStringLiteral("COMPROVANTE CARTAO REDE")), confirmadas > 0);
        QCOMPARE(msgs.texts(MessageKind::Information).contains(QStringLiteral("Impressora fora de linha ou desligada!")),
                 fechaTela);
        if (fim == int(TFimPagamento::Gravada))
            QCOMPARE(m_f.scalar(QStringLiteral("select MOV_TEF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).toString(),
                     QStringLiteral("S"));
        else if (falha == QLatin1String("cupom"))
            QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), 0);
        // The sale is cancelled through this hook only when the receipts failed after it was
        // stored. With the coupon still open there is no stored sale to cancel, so the code stays
        // 0.
        QCOMPARE(cancelado, fim == int(TFimPagamento::Erro) ? kVendaFechamento : 0);
        QCOMPARE(msgs.texts(MessageKind::Warning).join(QLatin1Char('|')).contains(QStringLiteral("comprovantes TEF")),
                 falha == QLatin1String("segundo comprovante"));
        QStringList esperado;
        const QStringList estados = registro.split(QLatin1Char(','));
        // One text per card, for instance "C:500:REDE/123456": state, sale, then network and NSU.
        // It ties the record to the sale as well as to the card.
        for (int i = 0; i < estados.size(); ++i)
            esperado << estados.at(i) + QStringLiteral(":%1:REDE/").arg(kVendaFechamento) + pagto.cartoes.at(i).nsu;
        QCOMPARE(m_f.scalar(QStringLiteral("select list(R, ',') from (select OPX_STS || ':' || OPX_MOV || ':' || "
                                           "OPX_IDT as R from OPERACAOEXTERNA order by OPX_COD)"))
                     .toString(),
                 esperado.join(QLatin1Char(',')));
    }

    // The host's cards against the sales: an F8 that stops before the coupon undoes its card, and
    // a card an earlier F8 or a crash left pending is undone before the next payment; the sale
    // that is stored confirms only its own.
    void cartoesDeDoisF8_data()
    {
        QTest::addColumn<QString>("primeiro"); // how the first card ends before the second F8
        QTest::newRow("cashback recusa antes do cupom") << "recusa";
        QTest::newRow("cartao deixado por uma queda") << "queda";
    }
    void cartoesDeDoisF8()
    {
        QFETCH(QString, primeiro);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        TefEmulator tef(m_f.dir->filePath(QStringLiteral("tef")), m_f.dm->ECF(), QStringLiteral("03"));
        m_falso.tef = &tef;
        PagamentoTef pagto;
        pagto.tef = &tef;
        pagto.linhas = linhas(QStringLiteral("3:100"));
        m_fecha->Pagamento = &pagto;
        const TTefTransacao cartao1{QStringLiteral("REDE"), QStringLiteral("1"), 100, {QStringLiteral("CARTAO 1")}};
        const TTefTransacao cartao2{QStringLiteral("REDE"), QStringLiteral("2"), 100, {QStringLiteral("CARTAO 2")}};
        ServicoFalso servico;
        servico.f = &m_f;
        if (primeiro == QLatin1String("recusa")) {
            // The cashback is reached only with the program on and a customer identified, and here
            // it refuses after the card has been charged. The first F8 must therefore give card 1
            // back by itself.
            m_f.setting("PRS_PCSB", QStringLiteral("1"));
            clienteNaTela();
            servico.recusa = QStringLiteral("Saldo insuficiente");
            m_falso.cashback = &servico;
            pagto.cartoes = {cartao1};
            QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::CupomAberto);
            // The refusal is lifted so that the second F8 of the same sale, now paid with card 2,
            // can go through.
            servico.recusa.clear();
        } else {
            // Card 1 is put straight into the emulator, as if the program had died after the
            // charge: no close ever saw it, so it has no record either.
            tef.AdicionaTransacao(cartao1);
        }
        pagto.cartoes = {cartao2};
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);

        const auto nsus = [](const QList<TTefTransacao> &l) {
            QStringList r;
            for (const TTefTransacao &t : l)
                r << t.nsu;
            return r;
        };
        QCOMPARE(nsus(tef.Confirmadas()), QStringList{QStringLiteral("2")});
        QCOMPARE(nsus(tef.Canceladas()), QStringList{QStringLiteral("1")});
        QVERIFY(tef.Pendentes().isEmpty());
        // The second F8 replaces the instalments of the first. Were they added, the sum would be
        // 200.
        QCOMPARE(m_f.scalar(QStringLiteral("select sum(MOP_VLR) from MOVIMENTOPARCELAS where MOP_MOV = %1 and MOP_FPA = 3")
                                .arg(kVendaFechamento))
                     .value<Currency>(),
                 c("100"));
        // In the refused case both cards passed through a close and have a record, 1 undone and 2
        // confirmed. The card left by a crash has none and is seen only in the emulator's
        // cancelled list.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_IDT || ':' || OPX_STS) from (select OPX_IDT, OPX_STS from "
                                           "OPERACAOEXTERNA where OPX_SRV = 'CARTAO' order by OPX_IDT)"))
                     .toString(),
                 primeiro == QLatin1String("recusa") ? QStringLiteral("REDE/1:X,REDE/2:C") : QStringLiteral("REDE/2:C"));
    }

    // A card on the POS through the MF-e: the fiscal answer ties it to the coupon only once the
    // sale is stored; a close that stops before the coupon or whose coupon does not close gives it
    // back on the terminal. The validator's ledger ends with the one payment confirmed or reversed.
    void cartaoPosPeloMFe_data()
    {
        QTest::addColumn<QString>("falha"); // "", "recusa" or "cupom"
        QTest::addColumn<int>("fim");
        QTest::addColumn<QString>("registro");
        QTest::newRow("venda gravada") << "" << int(TFimPagamento::Gravada) << "C";
        QTest::newRow("cashback recusa antes do cupom") << "recusa" << int(TFimPagamento::CupomAberto) << "X";
        QTest::newRow("impressora nao fecha o cupom") << "cupom" << int(TFimPagamento::CupomAberto) << "X";
    }
    void cartaoPosPeloMFe()
    {
        QFETCH(QString, falha);
        QFETCH(int, fim);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        ValidadorPosEmulator validador(m_f.dir->filePath(QStringLiteral("pos")));
        ValidadorPosLivro mfe(validador);
        const QString cupom = QString::number(m_venda->pNumCOO);
        // The pending payments are kept in a file, and the coupon number names whose payments this
        // object handles. It is the sale's own number, so it must be read after vendaNoCupom.
        TPosMFe pos(m_f.dir->filePath(QStringLiteral("pos/pendentes.json")), mfe, cupom);
        // No TEF and no second source, just the POS: the close reaches the terminal's payments
        // through the same interface as other cards.
        TefEstacao tef(nullptr, nullptr, &pos);
        m_falso.tef = &tef;
        PagamentoPos pagto;
        pagto.pos = &pos;
        pagto.validador = &validador;
        pagto.linhas = linhas(QStringLiteral("3:100"));
        m_fecha->Pagamento = &pagto;
        ServicoFalso servico;
        servico.f = &m_f;
        // Refused before the coupon takes a payment, against a close that fails on the printer. In
        // both the customer has already paid on the terminal, so the money must go back.
        if (falha == QLatin1String("recusa")) {
            m_f.setting("PRS_PCSB", QStringLiteral("1"));
            clienteNaTela();
            servico.recusa = QStringLiteral("Saldo insuficiente");
            m_falso.cashback = &servico;
        } else if (falha == QLatin1String("cupom")) {
            m_f.ecf().failCommand(QStringLiteral("FechaCupom"), QStringLiteral("IMPRESSORA DESLIGADA"));
            m_fecha->LeiturasEstado = 0;
        }
        QCOMPARE(int(m_fecha->BtnPagamentoClick()), fim);
        // Checked before the lookup, so that a form which never reached the terminal fails here
        // and not at the status below.
        QVERIFY(pagto.id > 0);
        const ValidadorPosEmulator::Pagamento p = *validador.Status(pagto.id);
        // The payment carries the coupon number when the sale is stored and nothing otherwise.
        // Together with the reversal flag this leaves it in exactly one of two ends: tied to the
        // coupon, or given back.
        QCOMPARE(p.documento, fim == int(TFimPagamento::Gravada) ? cupom : QString());
        QCOMPARE(p.estornado, fim != int(TFimPagamento::Gravada));
        QVERIFY(pos.TransacoesPendentes().isEmpty());
        QFETCH(QString, registro);
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_STS || ':' || OPX_IDT) from OPERACAOEXTERNA")).toString(),
                 registro + QStringLiteral(":MFE/") + p.nsu);
    }

    // An earlier coupon's POS payment, paid on the terminal and left pending when the integrator
    // went silent, is that coupon's money: this sale's close neither records it as its own nor
    // ties it to its coupon; it stays pending for the start to list, and only this sale's
    // payment is confirmed.
    void pagamentoPosDeOutroCupomFicaPendente()
    {
        // Stays silent for one chosen payment and serves the others as usual, so this sale's own
        // payment is not affected. The default 0 matches none, as valid ids are positive.
        struct Calado : ValidadorPosLivro {
            using ValidadorPosLivro::ValidadorPosLivro;
            int calado = 0;
            void Estorna(int id) override
            {
                if (id == calado)
                    throw ETefError(QStringLiteral("Sem Resposta do Integrador"));
                ValidadorPosLivro::Estorna(id);
            }
        };
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        ValidadorPosEmulator validador(m_f.dir->filePath(QStringLiteral("pos")));
        Calado mfe(validador);
        const QString arquivo = m_f.dir->filePath(QStringLiteral("pos/pendentes.json"));
        // Uses the same file under another coupon name. The object for this sale, made further
        // down, therefore finds the earlier payment among the pending ones.
        TPosMFe anterior(arquivo, mfe, QStringLiteral("OUTRO"));
        const int outro = anterior.EnviarPagamento(QStringLiteral("POS-01"), Currency::fromDecimal(50, 0));
        QVERIFY(outro > 0);
        QVERIFY(validador.PagaNoTerminal(outro).ok);
        QVERIFY(anterior.VerificarStatus(outro));
        // Set after the earlier payment was made and read, so that only giving it back fails,
        // which is how it comes to be left over.
        mfe.calado = outro;
        const QString cupom = QString::number(m_venda->pNumCOO);
        TPosMFe pos(arquivo, mfe, cupom);
        TefEstacao tef(nullptr, nullptr, &pos);
        m_falso.tef = &tef;
        PagamentoPos pagto;
        pagto.pos = &pos;
        pagto.validador = &validador;
        pagto.linhas = linhas(QStringLiteral("3:100"));
        m_fecha->Pagamento = &pagto;
        QCOMPARE(int(m_fecha->BtnPagamentoClick()), int(TFimPagamento::Gravada));
        const ValidadorPosEmulator::Pagamento p = *validador.Status(pagto.id);
        QCOMPARE(p.documento, cupom);
        const ValidadorPosEmulator::Pagamento o = *validador.Status(outro);
        // Neither tied to a coupon nor reversed: the 50 keep the state in which the earlier coupon
        // left them.
        QVERIFY2(o.documento.isEmpty(), qPrintable(o.documento));
        QVERIFY(!o.estornado);
        // One payment is still pending, the earlier one. This sale's own was confirmed and has
        // left the list.
        const QList<TTefTransacao> pendentes = pos.TransacoesPendentes();
        QCOMPARE(pendentes.size(), 1);
        QCOMPARE(pendentes.first().finalizacao, QString::number(outro));
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_STS || ':' || OPX_IDT) from OPERACAOEXTERNA")).toString(),
                 QStringLiteral("C:MFE/") + p.nsu);
    }

    // This coupon's POS payment, paid on the terminal, left when the cashier gave up the card at
    // Esc (told to give it back there, not done yet), the sale then paid in cash: the close does
    // not take it as this sale's nor tie it to the coupon, or the customer pays twice with nothing
    // left for the start to name.
    void pagamentoPosForaDasParcelasFicaPendente()
    {
        // Refuses to give back any payment, because the money has to be returned at the terminal.
        // The close cannot clear the leftover by itself and must still store the sale.
        struct PagoNoTerminal : ValidadorPosLivro {
            using ValidadorPosLivro::ValidadorPosLivro;
            void Estorna(int id) override
            {
                throw ETefError(
                    QStringLiteral("Pagamento POS %1 sem venda gravada: estorne o pagamento no POS.").arg(id));
            }
        };
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        ValidadorPosEmulator validador(m_f.dir->filePath(QStringLiteral("pos")));
        PagoNoTerminal mfe(validador);
        const QString cupom = QString::number(m_venda->pNumCOO);
        TPosMFe pos(m_f.dir->filePath(QStringLiteral("pos/pendentes.json")), mfe, cupom);
        // Made under this coupon's number but outside the payment form, so no instalment carries
        // its code. The coupon number alone would make it look like this sale's payment.
        const int id = pos.EnviarPagamento(QStringLiteral("POS-01"), c("100"));
        QVERIFY(id > 0);
        QVERIFY(validador.PagaNoTerminal(id).ok);
        QVERIFY(pos.VerificarStatus(id));
        TefEstacao tef(nullptr, nullptr, &pos);
        m_falso.tef = &tef;
        // The plain payment in cash: no card line, and no claim that a card was used.
        TPagamentoSimples dinheiro;
        dinheiro.linhas = linhas(QStringLiteral("1:100"));
        m_fecha->Pagamento = &dinheiro;
        QCOMPARE(int(m_fecha->BtnPagamentoClick()), int(TFimPagamento::Gravada));
        const ValidadorPosEmulator::Pagamento p = *validador.Status(id);
        QVERIFY2(p.documento.isEmpty(), qPrintable(p.documento));
        QVERIFY(!p.estornado);
        const QList<TTefTransacao> pendentes = pos.TransacoesPendentes();
        QCOMPARE(pendentes.size(), 1);
        QCOMPARE(pendentes.first().finalizacao, QString::number(id));
        // Counts records that are reserved, due or confirmed. A record in one of these states
        // would treat the abandoned payment as part of this sale.
        QCOMPARE(
            m_f.scalar(QStringLiteral("select count(*) from OPERACAOEXTERNA where OPX_STS in ('R', 'D', 'C')")).toInt(),
            0);
    }

    // A write another till refused leaves the printed coupon paid and its card pending: F8 again
    // writes it with the same payment, never opening the chooser or the form, and confirms the
    // one card.
    void gravacaoRecusadaRetomaComCartao()
    {
        // The same kind of refusal as in cabecalhoRecusado, here with a card charged, so that the
        // second F8 has money at stake.
        m_f.exec(QStringLiteral("create exception E_TESTE_CABT 'cabecalho recusado'"));
        m_f.exec(QStringLiteral("create trigger T_TESTE_CABT for MOVIMENTO before update as begin "
                                "if (new.MOV_DTF is not null) then exception E_TESTE_CABT; end"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        TefEmulator tef(m_f.dir->filePath(QStringLiteral("tef")), m_f.dm->ECF(), QStringLiteral("03"));
        m_falso.tef = &tef;
        // Counts how often the condition chooser and the payment form are opened and otherwise
        // behaves like the card payment. The counters run across both F8 and would read 2 if the
        // second one paid anew.
        struct Contado : PagamentoTef {
            int condicoes = 0, pagamentos = 0;
            bool Condicao(const TParametroCondicaoPagamento &p, TCondicaoEscolhida &e) override
            {
                ++condicoes;
                return PagamentoTef::Condicao(p, e);
            }
            bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
            {
                ++pagamentos;
                return PagamentoTef::Pagamento(venda, parcelas);
            }
        } pagto;
        pagto.tef = &tef;
        pagto.cartoes = {{QStringLiteral("REDE"), QStringLiteral("77"), 100, {QStringLiteral("CARTAO 77")}}};
        pagto.linhas = linhas(QStringLiteral("3:100"));
        m_fecha->Pagamento = &pagto;

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::GravacaoRecusada);
        // After the refused write the card is neither confirmed nor cancelled: the coupon stands
        // printed, and the card waits for the sale it pays.
        QCOMPARE(int(tef.Pendentes().size()), 1);
        QVERIFY(tef.Confirmadas().isEmpty());
        m_f.exec(QStringLiteral("drop trigger T_TESTE_CABT"));
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(pagto.condicoes, 1);
        QCOMPARE(pagto.pagamentos, 1);
        QCOMPARE(int(tef.Confirmadas().size()), 1);
        QVERIFY(tef.Canceladas().isEmpty());
        QVERIFY(tef.Pendentes().isEmpty());
        // The resumed write stores the instalment once, from the lines that the first F8 left in
        // the dataset.
        QCOMPARE(conta(QStringLiteral("MOVIMENTOPARCELAS where MOP_FPA = 3")), 1);
        QCOMPARE(m_f.scalar(QStringLiteral("select list(OPX_STS) from OPERACAOEXTERNA")).toString(), QStringLiteral("C"));
    }

    // After the commit: the note record of a manual consumer note and the store-card split run
    // with what they need, and their failures leave the sale stored.
    void aposGravacao_data()
    {
        QTest::addColumn<QString>("pagto");
        QTest::addColumn<QString>("nota");      // MOV_DOC, empty: no manual note
        QTest::addColumn<bool>("modelo02");
        QTest::addColumn<QString>("ucs");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<QString>("notaGerada");  // "DOF_COD/MOV_COD/number", empty: not called
        QTest::addColumn<bool>("divide");
        QTest::newRow("nota manual gerada") << "1:100" << "123" << true << "N" << false << "5/500/123" << false;
        QTest::newRow("sem documento modelo 02") << "1:100" << "123" << false << "N" << false << "" << false;
        QTest::newRow("nota que falha avisa") << "1:100" << "123" << true << "N" << true << "5/500/123" << false;
        // The store card pays 80 after a cash entry of 20, and the split is called. With "B" in
        // the row further down the same payment is not split.
        QTest::newRow("cartao da loja dividido") << "1:20,5:80" << "" << false << "N" << false << "" << true;
        QTest::newRow("divisao que falha") << "1:20,5:80" << "" << false << "N" << true << "" << true;
        QTest::newRow("cartao da loja pelo banco") << "1:20,5:80" << "" << false << "B" << false << "" << false;
        QTest::newRow("sem cartao da loja") << "1:100" << "" << false << "N" << false << "" << false;
    }
    void aposGravacao()
    {
        QFETCH(QString, pagto);
        QFETCH(QString, nota);
        QFETCH(bool, modelo02);
        QFETCH(QString, ucs);
        QFETCH(bool, falha);
        QFETCH(QString, notaGerada);
        QFETCH(bool, divide);
        m_f.setting("PRS_UCS", ucs);
        m_f.setting("PRS_CCCD", QStringLiteral("S"));
        if (modelo02)
            m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD) values (5, '02')"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        // Both places are filled, the label text for the coupon and MOV_DOC on the header. The
        // number handed to the note, 123, is compared without the label.
        if (!nota.isEmpty()) {
            m_venda->pNotaFiscalManual = QStringLiteral("NF      : ") + nota;
            TClientDataSet &cab = m_venda->CDSCadastro();
            cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_DOC"))->SetAsString(nota);
            cab.Post();
        }
        QStringList notas;
        QList<TDivisaoCredshop> divisoes;
        // The call is noted before the exception, so the rows with a failure still prove that it
        // was made and with which values.
        m_falso.geraNotaFiscal = [&](const TNotaFiscalManual &n) {
            notas << QStringLiteral("%1/%2/%3").arg(n.DOF_COD).arg(n.MOV_COD).arg(n.numero);
            if (falha)
                throw std::runtime_error("sem série");
        };
        m_falso.divideCredshop = [&](const TDivisaoCredshop &d) {
            divisoes << d;
            if (falha)
                throw std::runtime_error("sem plano");
        };
        m_pagto.linhas = linhas(pagto);

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QVERIFY(!m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).isNull());
        QCOMPARE(notas, notaGerada.isEmpty() ? QStringList() : QStringList{notaGerada});
        const QStringList avisos = msgs.texts(MessageKind::Warning);
        // A failed note is told to the cashier, while a failed split gives no warning. That is why
        // the count also depends on a note being expected.
        QCOMPARE(avisos.size(), falha && !notaGerada.isEmpty() ? 1 : 0);
        if (!avisos.isEmpty())
            QCOMPARE(avisos.first(), QStringLiteral("Não foi possível gerar / imprimir a nota fiscal para esta venda.\r"
                                                    "sem série"));
        QCOMPARE(divisoes.size(), divide ? 1 : 0);
        // The split works on receivable number 1 of this till entry, and the row must exist with
        // kind 2. cartaoDaLojaComCrediario checks that the store card really gets this number.
        if (divide) {
            const TDivisaoCredshop &d = divisoes.first();
            QCOMPARE(d.movimento, m_fecha->UltimoMCX());
            QCOMPARE(d.receber, 1);
            QCOMPARE(d.data, QDate::currentDate());
            QCOMPARE(d.periodo, 1);
            QCOMPARE(conta(QStringLiteral("RECEBER where REC_MCX = %1 and REC_COD = 1 and REC_TIP = 2").arg(d.movimento)),
                     1);
        }
    }

    // The cashback redeemed, spread over the items that take a discount, is stored with the sale.
    void valoresLiquidos()
    {
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        // Runs before the second item is inserted, so it marks only item 50001 as open to a
        // discount. The other way round it would mark both, and the share of item 50002 would no
        // longer be a fixed zero.
        m_f.exec(QStringLiteral("update MOVIMENTOITENS set MOI_PDP = 'S', MOI_PMO = 'N'"));
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_PDP) "
                                "values (50002, ?, 1, 'S', 1, 0, 'N')"),
                 {kVendaFechamento});
        // Items and flags were changed in the database, so the sale is loaded again before the
        // header is edited. Loading after the edit would put the cashback value at risk.
        m_venda->RecarregaVenda();
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(c("10"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        // Item 50001 takes the whole 10, as the other accepts no discount, and its net value is
        // 100 - 10 = 90.
        QCOMPARE(soma(QStringLiteral("select MOI_DAF from MOVIMENTOITENS where MOI_COD = 50001")), c("10"));
        // MOI_VLQ has five decimals: the database layer answers it as a double.
        QCOMPARE(m_f.scalar(QStringLiteral("select MOI_VLQ from MOVIMENTOITENS where MOI_COD = 50001")).toDouble(), 90.0);
        QCOMPARE(soma(QStringLiteral("select MOI_DAF from MOVIMENTOITENS where MOI_COD = 50002")), c("0"));
    }

    // After the commit: the payment receipt of a cash sale, the booklet and promissory notes of a
    // store-credit sale, each with the value and form the sale was paid with.
    void impressoes_data()
    {
        QTest::addColumn<QString>("movFpa");
        QTest::addColumn<QString>("pagto");
        QTest::addColumn<QString>("cfa");
        QTest::addColumn<QString>("inp");
        QTest::addColumn<QString>("icp");
        QTest::addColumn<int>("resposta");       // to "Deseja imprimir o carnê de pagamento?"
        QTest::addColumn<QString>("vinculado");  // "form/value/promissory/booklet", empty: none
        QTest::addColumn<bool>("promissoria");
        QTest::addColumn<bool>("carne");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("contratoTef");
        // The text in vinculado reads form, value, then the promissory and booklet options as
        // passed on. The three flags after it say whether the separate note, the booklet and the
        // question are expected.
        QTest::newRow("recibo do dinheiro") << "1" << "1:100" << "S" << "0" << "0" << int(MessageReply::No)
                                            << "1/100.00/0/0" << false << false << false << false;
        QTest::newRow("sem recibo") << "1" << "1:100" << "N" << "0" << "0" << int(MessageReply::No) << "" << false
                                    << false << false << false;
        QTest::newRow("recibo do cheque") << "2" << "2:100" << "S" << "2" << "3" << int(MessageReply::No)
                                          << "2/100.00/0/0" << false << false << false << false;
        // The value is 70, the part on store credit, and not the sale's 100. With option 3 the
        // booklet is offered by a question, refused here and accepted in the next row.
        QTest::newRow("crediario, carne recusado") << "4" << "1:30,4:70" << "N" << "2" << "3" << int(MessageReply::No)
                                                  << "4/70.00/2/3" << true << false << true << false;
        QTest::newRow("crediario, carne aceito") << "4" << "1:30,4:70" << "N" << "0" << "3" << int(MessageReply::Yes)
                                                << "4/70.00/0/3" << false << true << true << false;
        // Option 2 prints the booklet without asking. The default answer is no, so a question
        // asked by mistake would also lose the booklet.
        QTest::newRow("crediario, carne sem pergunta") << "4" << "4:100" << "N" << "0" << "2" << int(MessageReply::No)
                                                      << "4/100.00/0/2" << false << true << false << false;
        // The options of 2 are passed on in the linked document, but a boleto gets neither a
        // separate promissory note nor a booklet.
        QTest::newRow("boleto so no vinculado") << "7" << "7:100" << "S" << "2" << "2" << int(MessageReply::No)
                                               << "7/100.00/2/2" << false << false << false << false;
        // With a TEF contract the card's receipt comes from TEF and none is printed here. The next
        // row has the same sale without the contract and does print it.
        QTest::newRow("cartao com TEF sem recibo") << "3" << "3:100" << "S" << "0" << "0" << int(MessageReply::No) << ""
                                                  << false << false << false << true;
        QTest::newRow("cartao no POS com recibo") << "3" << "3:100" << "S" << "0" << "0" << int(MessageReply::No)
                                                 << "3/100.00/0/0" << false << false << false << false;
    }
    void impressoes()
    {
        QFETCH(QString, movFpa);
        QFETCH(QString, pagto);
        QFETCH(int, resposta);
        QFETCH(QString, vinculado);
        QFETCH(bool, promissoria);
        QFETCH(bool, carne);
        QFETCH(bool, pergunta);
        QFETCH(QString, cfa);
        QFETCH(QString, inp);
        QFETCH(QString, icp);
        QFETCH(bool, contratoTef);
        if (contratoTef)
            m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS) values (1, 2)"));
        m_f.setting("PRS_CFA", cfa);
        m_f.setting("PRS_INP", inp);
        m_f.setting("PRS_ICP", icp);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply(resposta));
        vendaNoCupom(c("100"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(movFpa);
        QStringList vinculados, promissorias, carnes;
        // While this document prints, the roll on the screen has to be detached, and after F8
        // attached again. Sale and till codes are compared too, since the receipt is looked up by
        // them.
        m_falso.imprimeVinculado = [&](const TImpressaoVinculada &i) {
            QVERIFY(!m_f.dm->ECF()->TemMemoBobina());
            QCOMPARE(i.movimento, kVendaFechamento);
            QCOMPARE(i.caixa, m_fecha->UltimoMCX());
            vinculados << QStringLiteral("%1/%2/%3/%4")
                              .arg(i.forma)
                              .arg(QString::number(i.valor.toDouble(), 'f', 2))
                              .arg(i.promissoria)
                              .arg(i.carne);
        };
        m_falso.imprimePromissoria = [&](int periodo, int caixa, const QDate &) {
            promissorias << QStringLiteral("%1/%2").arg(periodo).arg(caixa);
        };
        m_falso.imprimeCarnePagamento = [&](const QString &campos, const QString &itens) {
            carnes << campos << itens;
        };
        m_f.dm->ECF()->SetMemoBobina([](const QString &) {});
        m_pagto.linhas = linhas(pagto);

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(vinculados, vinculado.isEmpty() ? QStringList() : QStringList{vinculado});
        QVERIFY(m_f.dm->ECF()->TemMemoBobina());
        const int mcx = m_fecha->UltimoMCX();
        QCOMPARE(promissorias, promissoria ? QStringList{QStringLiteral("1/%1").arg(mcx)} : QStringList());
        // The instalments are the till's, launched on its day (which a sale past midnight keeps).
        const QDate diaCaixa = m_f.dm->CDSCaixa().FieldByName(QStringLiteral("CXA_DTA"))->AsDate();
        // Compared character by character with the condition the close builds, so the double
        // blanks and the month-first date belong to the expected text.
        const QString onde = QStringLiteral("where REC_DTA = '%1'   and REC_PER = 1  and REC_MCX = %2")
                                 .arg(diaCaixa.toString(QStringLiteral("MM/dd/yyyy")))
                                 .arg(mcx);
        // Two conditions in the order in which they are handed over: the first is narrowed to this
        // sale for the heading, the second lists the instalments of the till entry.
        const QStringList carneEsperado{onde + QStringLiteral("  and MOV_COD = %1").arg(kVendaFechamento), onde};
        QCOMPARE(carnes, carne ? carneEsperado : QStringList());
        QCOMPARE(msgs.texts(MessageKind::Confirmation).contains(QStringLiteral("Deseja imprimir o carnê de pagamento?")),
                 pergunta);
    }

    // The cashback service's answer after the commit: its authentication stored on the sale and
    // the cashback generated shown; a refusal, tried again, is told as a post still owed, with
    // nothing stored.
    void retornoCashback_data()
    {
        QTest::addColumn<QString>("autenticacao");
        QTest::addColumn<QString>("gerado");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("atc");
        QTest::addColumn<QString>("mostrado");
        // 5.5 has to be shown as "5,50", with two decimals and a comma, along with the name from
        // the customer's record. The next row generates nothing, stores its authentication and
        // shows no text.
        QTest::newRow("cashback gerado") << "AUT-1" << "5.5" << "" << "AUT-1"
                                         << "Gerado cashback no valor de R$ 5,50 para o cliente MARIA SILVA!";
        QTest::newRow("nada gerado") << "AUT-2" << "0" << "" << "AUT-2" << "";
        QTest::newRow("servico recusa") << ""
                                        << "0"
                                        << "Cliente não cadastrado no programa"
                                        << ""
                                        << "";
    }
    void retornoCashback()
    {
        QFETCH(QString, autenticacao);
        QFETCH(QString, gerado);
        QFETCH(QString, erro);
        QFETCH(QString, atc);
        QFETCH(QString, mostrado);
        m_f.setting("PRS_PCSB", QStringLiteral("1"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'MARIA SILVA')"));
        vendaNoCupom(c("100"));
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_TPC = 'CPF', MOV_INC = '12345678909' where MOV_COD = ?"), {kVendaFechamento});
        m_venda->RecarregaVenda();
        // The post itself succeeds, as no failures are set, and the outcome is in this fixed
        // answer. A text in its error field has to be treated as a refusal even though nothing was
        // thrown.
        struct Cashback : ServicoFalso {
            TRetornoPost r;
            TRetornoPost Retorno() const override { return r; }
        } servico;
        servico.f = &m_f;
        servico.r = {true, autenticacao, Currency::fromString(gerado), erro};
        m_falso.cashback = &servico;
        QStringList mostrados;
        m_falso.mostraCashback = [&mostrados](const QString &t) { mostrados << t; };
        m_pagto.linhas = linhas(QStringLiteral("1:100"));

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_ATC from MOVIMENTO where MOV_COD = %1").arg(kVendaFechamento)).toString(), atc);
        QCOMPARE(mostrados, mostrado.isEmpty() ? QStringList() : QStringList{mostrado});
        const QStringList avisos = msgs.texts(MessageKind::Warning);
        // With a refusal exactly one warning is expected, which names the sale, repeats the
        // service's text and says that the post is pending. Several tries must not give several
        // boxes.
        if (erro.isEmpty()) {
            QVERIFY(avisos.isEmpty());
        } else {
            QCOMPARE(avisos.size(), 1);
            QVERIFY2(avisos.first().startsWith(
                         QStringLiteral("A venda %1 foi gravada, mas o serviço não confirmou").arg(kVendaFechamento))
                         && avisos.first().contains(erro) && avisos.first().contains(QStringLiteral("pendente")),
                     qPrintable(avisos.first()));
        }
    }

    // Input is blocked from the payment's confirmation to the end of the finish and free
    // whenever a box is shown, also on the ways out.
    void bloqueioDaEntrada_data()
    {
        QTest::addColumn<bool>("falhaImpressora");
        QTest::addColumn<int>("fim");
        QTest::newRow("venda gravada") << false << int(TFimPagamento::Gravada);
        QTest::newRow("impressora recusa o fechamento") << true << int(TFimPagamento::CupomAberto);
    }
    void bloqueioDaEntrada()
    {
        QFETCH(bool, falhaImpressora);
        QFETCH(int, fim);
        // A box that notes whether input was free when it showed.
        struct Caixas : MessageService {
            // Points to the flag the block hook sets, so the state is read at the moment a box
            // opens and not when the test looks later.
            const bool *bloqueado = nullptr;
            QList<bool> vistas;
            MessageReply show(const MessageRequest &) override
            {
                vistas << *bloqueado;
                return MessageReply::No;
            }
            InputReply input(const InputRequest &) override { return {}; }
            int execModal(QDialog *) override { return 0; }
        } caixas;
        bool bloqueado = false;
        int bloqueios = 0;
        caixas.bloqueado = &bloqueado;
        // Takes the place of the usual message service and keeps the earlier one. It is put back
        // right after F8 and before the comparisons, because a failed one returns at once and
        // would leave the program pointing to a local object.
        MessageService *antes = Messages::setService(&caixas);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        // Blocks are counted as well as followed: the flag alone would look right at the end even
        // if input had never been blocked.
        m_falso.bloqueiaEntrada = [&](bool b) {
            bloqueado = b;
            bloqueios += b ? 1 : 0;
        };
        m_fecha->LeiturasEstado = 0;
        if (falhaImpressora)
            m_f.ecf().failCommand(QStringLiteral("FechaCupom"), QStringLiteral("IMPRESSORA DESLIGADA"));

        const int r = int(m_fecha->BtnPagamentoClick());
        Messages::setService(antes);
        QCOMPARE(r, fim);
        QVERIFY(bloqueios > 0);
        QVERIFY(!bloqueado);
        QCOMPARE(caixas.vistas.contains(true), false);
        // Ties the boxes to the failure: a stored sale shows none, and the refused close must show
        // at least one, or the check above would have nothing to judge.
        QCOMPARE(caixas.vistas.isEmpty(), !falhaImpressora);
    }

    void totalSemParcelas()
    {
        vendaNoCupom(c("100"));
        // Called with no instalment at all: paid is 0 and the change 0 - 100 = -100, which is the
        // amount still missing.
        m_parcelas->TotalParcelas();
        TClientDataSet &cab = m_venda->CDSCadastro();
        QCOMPARE(cab.FieldByName(QStringLiteral("Pagto"))->AsCurrency(), Currency());
        QCOMPARE(cab.FieldByName(QStringLiteral("Troco"))->AsCurrency(), c("-100"));
        m_pagto.linhas = linhas(QStringLiteral("1:150"));
        QVERIFY(m_pagto.Pagamento(*m_venda, *m_parcelas));
        QCOMPARE(cab.FieldByName(QStringLiteral("Pagto"))->AsCurrency(), c("150"));
        QCOMPARE(cab.FieldByName(QStringLiteral("Troco"))->AsCurrency(), c("50"));
        // The cash aggregate holds the 150 received. The change of 50 is not taken off here, but
        // later in the till entry.
        QCOMPARE(m_parcelas->Agregado(QStringLiteral("AgrDIN")), c("150"));
    }

    // Too few pieces: "S" refuses, "N" or no minimum never asks; any other value asks the gate
    // and "G" then the manager password, and only a password release is logged.
    void quantidadeMinimaDePecas_data()
    {
        QTest::addColumn<QString>("pqtd");
        QTest::addColumn<QString>("vqtd");
        QTest::addColumn<bool>("libera");     // the gate's answer
        QTest::addColumn<bool>("senha");      // the manager password's answer
        QTest::addColumn<QStringList>("pedidos");
        QTest::addColumn<bool>("vende");
        // Both requests are noted as "name/text" in one list, so their order is tested too: the
        // gate is asked first and the password only if it agrees.
        const QString gate = QStringLiteral("PRS_PQTD/Quantidade de peças na venda menor que a quantidade mínima permitida");
        const QString titulo = QStringLiteral("senha/Quantidade mínima de peças na venda");
        QTest::newRow("recusa sem perguntar") << "S" << "2" << true << true << QStringList() << false;
        // The sale has one piece. A minimum of 1 is met and one of 2 is not, while 0 turns the
        // check off.
        QTest::newRow("quantidade igual ao minimo") << "S" << "1" << true << true << QStringList() << true;
        QTest::newRow("verificacao desligada") << "N" << "2" << true << true << QStringList() << true;
        QTest::newRow("sem minimo") << "S" << "0" << true << true << QStringList() << true;
        QTest::newRow("liberacao recusada") << "L" << "2" << false << true << QStringList{gate} << false;
        // The gate's yes is enough for "L". The password is set to fail, so the sale could not be
        // stored if it were asked for as well.
        QTest::newRow("liberacao concedida") << "L" << "2" << true << false << QStringList{gate} << true;
        QTest::newRow("sem valor pede liberacao") << "" << "2" << false << true << QStringList{gate} << false;
        QTest::newRow("gerente: liberacao e senha") << "G" << "2" << true << true << QStringList{gate, titulo} << true;
        QTest::newRow("gerente: senha errada") << "G" << "2" << true << false << QStringList{gate, titulo} << false;
        QTest::newRow("gerente: liberacao recusada") << "G" << "2" << false << true << QStringList{gate} << false;
    }
    void quantidadeMinimaDePecas()
    {
        QFETCH(QString, pqtd);
        QFETCH(QString, vqtd);
        QFETCH(bool, libera);
        QFETCH(bool, senha);
        QFETCH(QStringList, pedidos);
        QFETCH(bool, vende);
        m_f.setting("PRS_PQTD", pqtd);
        m_f.setting("PRS_VQTD", vqtd);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        QStringList pedidosFeitos;
        m_falso.autoriza = [&](const QString &propriedade, const QString &descricao) {
            pedidosFeitos << propriedade + QLatin1Char('/') + descricao;
            return libera;
        };
        m_falso.senhaGerente = [&](const QString &t) {
            pedidosFeitos << QStringLiteral("senha/") + t;
            return senha;
        };
        // The reasons are copied during the call, because a stored sale leaves the list empty
        // afterwards. Reading it after F8 would find nothing.
        QStringList ocorrencias;
        m_falso.gravaOcorrencias = [&](int, const QDate &, int) {
            for (const TOcorrencia &o : m_venda->mOcorrenciaSenha)
                ocorrencias << o.Mensagem();
        };

        QCOMPARE(m_fecha->BtnPagamentoClick(), vende ? TFimPagamento::Gravada : TFimPagamento::Parado);
        QCOMPARE(pedidosFeitos, pedidos);
        const QString aviso =
            QStringLiteral("Quantidade de peças na venda menor que a quantidade mínima permitida, favor verificar!");
        QCOMPARE(msgs.texts(MessageKind::Information), vende ? QStringList() : QStringList{aviso});
        QCOMPARE(estadoEcf(), vende ? QStringLiteral("LIVRE") : QStringLiteral("VENDA"));
        QCOMPARE(gravada(), vende);
        // Of the rows that are stored, only the one released by password leaves a reason. A
        // release by the gate alone is not logged.
        QCOMPARE(ocorrencias, vende && pqtd == QLatin1String("G")
                                  ? QStringList{QStringLiteral("Quantidade mínima de peças na venda liberada com senha gerente.")}
                                  : QStringList());
        QVERIFY(m_venda->mOcorrenciaSenha.IsEmpty() || !vende);
    }

    // Out of paper while paying the coupon: printer model 9 cancels the coupon and writes
    // nothing; any other model tells the operator and tries again, without the printer question.
    void fimDePapel_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("aviso");    // the error box, empty: the printer question instead
        QTest::addColumn<int>("fim");
        QTest::newRow("fim de papel") << 0 << "FIM DE PAPEL" << "Fim do papel!" << int(TFimPagamento::Gravada);
        // The printer's text is recognised whatever the case and with or without the blank, as the
        // next two rows show. Low paper in the last row is another error and leads to the printer
        // question.
        QTest::newRow("sem papel em minusculas") << 0 << "Impressora sem papel" << "Fim do papel!"
                                                 << int(TFimPagamento::Gravada);
        QTest::newRow("sempapel") << 0 << "Erro: SemPapel" << "Fim do papel!" << int(TFimPagamento::Gravada);
        QTest::newRow("faltoupapel") << 0 << "faltouPapel" << "Fim do papel!" << int(TFimPagamento::Gravada);
        // This model cannot go on with the same coupon after new paper, so the text announces the
        // cancel and the result is an unpaid coupon instead of a retry.
        QTest::newRow("modelo 9 cancela o cupom")
            << 9 << "SEM PAPEL" << "Fim do papel!\rInsira o papel na impressora!\rO Cupom fiscal será cancelado."
            << int(TFimPagamento::CupomAberto);
        QTest::newRow("pouco papel e outro erro") << 0 << "POUCO PAPEL" << "" << int(TFimPagamento::CupomAberto);
    }
    void fimDePapel()
    {
        QFETCH(int, modelo);
        QFETCH(QString, erro);
        QFETCH(QString, aviso);
        QFETCH(int, fim);
        estacao(QStringLiteral("01"), QStringLiteral("CBImpressoraECF_ItemIndex=%1\r\n").arg(modelo));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("1:100"));
        int cancelado = 0;
        m_falso.cancelaCupomErro = [&cancelado](int mov) { cancelado = mov; };
        // Fails the payment command once, so the retry after the notice goes through without
        // further help.
        m_f.ecf().failCommand(QStringLiteral("EfetuaPagamento"), erro);

        QCOMPARE(int(m_fecha->BtnPagamentoClick()), fim);
        QCOMPARE(msgs.texts(MessageKind::Error), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(msgs.texts(MessageKind::Confirmation).size(), aviso.isEmpty() ? 1 : 0);
        QCOMPARE(cancelado, modelo == 9 ? kVendaFechamento : 0);
        const bool vendeu = fim == int(TFimPagamento::Gravada);
        QCOMPARE(gravada(), vendeu);
        QCOMPARE(conta(QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8")), vendeu ? 1 : 0);
        if (vendeu) {
            // The retry paid once: the printer closed with no change.
            QCOMPARE(estadoEcf(), QStringLiteral("LIVRE"));
            // The failed command must not count as paid: the till has 100 and the tape no change.
            // A payment sent twice would show 200 or a TROCO line.
            QCOMPARE(soma(QStringLiteral("select MCX_DIN from MOVIMENTOCAIXA where MCX_TIP = 8")), c("100"));
            QVERIFY(!m_f.ecf().tape().join(QLatin1Char('\n')).contains(QStringLiteral("TROCO")));
        }
    }

    // The customer on the coupon when the installation asks for it: the masked document, the
    // name and the address with its number only when that is a number of 1 or more.
    void consumidorNoCupom_data()
    {
        QTest::addColumn<bool>("identifica");
        QTest::addColumn<QString>("tpc");
        QTest::addColumn<QString>("inc");
        QTest::addColumn<QString>("nro");       // CLI_NRO, "-": null; "X": no customer row
        QTest::addColumn<QString>("comprador"); // the buyer's document the coupon was opened with
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("avisos"); // on the sale's message line
        const QString cpf = QStringLiteral("CONSUMIDOR: 123.456.789-09");
        const QString nome = QStringLiteral("NOME: MARIA SILVA");
        const QStringList nenhum;
        QTest::newRow("endereco e numero")
            << true << "CPF"
            << "12345678909"
            << "45"
            << "" << QStringList{cpf, nome, QStringLiteral("ENDEREÇO: RUA DAS FLORES, 45")} << nenhum;
        QTest::newRow("sem numero") << true << "CPF"
                                    << "12345678909"
                                    << "-"
                                    << "" << QStringList{cpf, nome, QStringLiteral("ENDEREÇO: RUA DAS FLORES")}
                                    << nenhum;
        QTest::newRow("numero zero") << true << "CPF"
                                     << "12345678909"
                                     << "0"
                                     << "" << QStringList{cpf, nome, QStringLiteral("ENDEREÇO: RUA DAS FLORES")}
                                     << nenhum;
        QTest::newRow("numero que nao e numero")
            << true << "CPF"
            << "12345678909"
            << "S/N"
            << "" << QStringList{cpf, nome, QStringLiteral("ENDEREÇO: RUA DAS FLORES")} << nenhum;
        QTest::newRow("cnpj") << true << "CNPJ"
                              << "12345678000195"
                              << "7"
                              << ""
                              << QStringList{QStringLiteral("CONSUMIDOR: 12.345.678/0001-95"), nome,
                                             QStringLiteral("ENDEREÇO: RUA DAS FLORES, 7")}
                              << nenhum;
        QTest::newRow("cliente sem cadastro") << true << "CPF"
                                              << "12345678909"
                                              << "X"
                                              << "" << QStringList{cpf} << nenhum;
        // With the option off nothing about the customer is printed, but the message line tells
        // the cashier, with the document masked as it would have been on the coupon.
        QTest::newRow("opcao desligada: a caixa sabe")
            << false << "CPF"
            << "12345678909"
            << "45"
            << "" << QStringList()
            << QStringList{QStringLiteral("Cliente 123.456.789-09 não identificado no cupom fiscal")};
        QTest::newRow("opcao desligada, cnpj")
            << false << "CNPJ"
            << "12345678000195"
            << "7"
            << "" << QStringList()
            << QStringList{QStringLiteral("Cliente 12.345.678/0001-95 não identificado no cupom fiscal")};
        // The coupon was opened for another document, so it does not identify this customer and
        // the notice is due. In the next row the two are equal and there is nothing to tell.
        QTest::newRow("opcao desligada, outro documento no cupom")
            << false << "CPF"
            << "12345678909"
            << "45"
            << "52998224725" << QStringList()
            << QStringList{QStringLiteral("Cliente 123.456.789-09 não identificado no cupom fiscal")};
        QTest::newRow("opcao desligada, o documento dela no cupom") << false << "CPF"
                                                                    << "12345678909"
                                                                    << "45"
                                                                    << "12345678909" << QStringList() << nenhum;
        QTest::newRow("venda sem cliente") << true << "CPF"
                                           << ""
                                           << "45"
                                           << "" << QStringList() << nenhum;
        QTest::newRow("venda sem cliente, opcao desligada") << false << "CPF"
                                                            << ""
                                                            << "45"
                                                            << "" << QStringList() << nenhum;
    }
    void consumidorNoCupom()
    {
        QFETCH(bool, identifica);
        QFETCH(QString, tpc);
        QFETCH(QString, inc);
        QFETCH(QString, nro);
        QFETCH(QString, comprador);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, avisos);
        // Rows with no customer on the sale still store one under this document, so the absence of
        // the lines comes from the sale and not from a missing record.
        const QString documento = inc.isEmpty() ? QStringLiteral("12345678909") : inc;
        if (nro != QLatin1String("X"))
            m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO) "
                                    "values (?, ?, 'MARIA SILVA', 'RUA DAS FLORES', ?)"),
                     {tpc, documento, nro == QLatin1String("-") ? QVariant() : QVariant(nro)});
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        // An empty document is passed as a null text, since a sale with no customer has no value
        // there rather than an empty one.
        clienteDaVenda(tpc, inc.isEmpty() ? QString() : inc);
        m_fecha->IdentificaConsumidorNoCupom = identifica;
        m_venda->pDocumentoComprador = comprador;
        // The local list of expected lines hides the helper of the same name, so the call names
        // the outer scope.
        m_pagto.linhas = ::linhas(QStringLiteral("1:100"));
        QStringList mensagens;
        // Replaces the hook set by vendaNoCupom and keeps just the customer notices, because the
        // message line also gets others, such as the last sale's total.
        m_falso.mensagemSistema = [&mensagens](const QString &t) {
            if (t.startsWith(QLatin1String("Cliente ")))
                mensagens << t;
        };

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QStringList impressas;
        // Collected in the order of the tape, so the comparison also fixes document, name and
        // address in that order.
        for (const QString &l : m_f.ecf().tape())
            if (l.startsWith(QLatin1String("CONSUMIDOR:")) || l.startsWith(QLatin1String("NOME:"))
                || l.startsWith(QStringLiteral("ENDEREÇO:")))
                impressas << l;
        QCOMPARE(impressas, linhas);
        QCOMPARE(mensagens, avisos);
    }

    // What the close writes on the customer: active again, the sale's seller when the shop says
    // so, and the guide unless the sale is payroll; a guide the database refuses is let go.
    void atualizaCliente_data()
    {
        QTest::addColumn<QString>("gui");
        QTest::addColumn<QString>("avc");
        QTest::addColumn<QString>("fpa");
        QTest::addColumn<QString>("ing");       // the sale's guide document (kind "F")
        QTest::addColumn<bool>("recusaGuia");
        QTest::addColumn<QString>("guia");      // CLI_TPG/CLI_ING afterwards
        QTest::addColumn<int>("vendedor");      // CLI_FUN afterwards
        // Expected result as guide and seller. The customer starts with seller 2 and no guide, so
        // "/" and 2 mean that neither was touched.
        QTest::newRow("so reativa") << "N" << "N" << "1" << "98765432100" << false << "/" << 2;
        QTest::newRow("guia gravada") << "S" << "N" << "1" << "98765432100" << false << "F/98765432100" << 2;
        QTest::newRow("guia pela opcao O") << "O" << "N" << "1" << "98765432100" << false << "F/98765432100" << 2;
        // Payroll is form 6: the option is on and the sale has a guide, and still none is written.
        QTest::newRow("folha nao grava guia") << "S" << "N" << "6" << "98765432100" << false << "/" << 2;
        QTest::newRow("sem guia na venda") << "S" << "N" << "1" << "" << false << "/" << 2;
        QTest::newRow("vendedor da venda") << "N" << "S" << "1" << "" << false << "/" << 1;
        // The guide is lost but the seller changes to 1 and the sale is stored, so the refused
        // guide must not take the other customer changes with it.
        QTest::newRow("guia recusada nao desfaz a venda") << "S" << "S" << "1" << "98765432100" << true << "/" << 1;
    }
    void atualizaCliente()
    {
        QFETCH(QString, gui);
        QFETCH(QString, avc);
        QFETCH(QString, fpa);
        QFETCH(QString, ing);
        QFETCH(bool, recusaGuia);
        QFETCH(QString, guia);
        QFETCH(int, vendedor);
        // Fires only when the guide really changes. The comparison also works from null, which a
        // plain inequality would not, so reactivating the customer or changing the seller passes.
        if (recusaGuia) {
            m_f.exec(QStringLiteral("create exception E_TESTE_GUIA 'guia recusada'"));
            m_f.exec(QStringLiteral("create trigger T_TESTE_GUIA for CLIENTE before update as begin "
                                    "if (new.CLI_ING is distinct from old.CLI_ING) then exception E_TESTE_GUIA; end"));
        }
        m_f.setting("PRS_GUI", gui);
        m_f.setting("PRS_AVC", avc);
        // Starts as an inactive customer, with a date in CLI_DTF, so that the close has something
        // to clear in each row.
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DTF, CLI_FUN) "
                                "values ('CPF', '12345678909', 'MARIA SILVA', '2020-01-01', 2)"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        // Written before clienteDaVenda, whose reload brings the guide into the sale. MOV_FPA is
        // set on the dataset after it, so the reload cannot undo it.
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_TPG = ?, MOV_ING = ? where MOV_COD = ?"),
                 {ing.isEmpty() ? QVariant() : QVariant(QStringLiteral("F")), ing.isEmpty() ? QVariant() : QVariant(ing),
                  kVendaFechamento});
        clienteDaVenda(QStringLiteral("CPF"), QStringLiteral("12345678909"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(fpa);
        m_pagto.linhas = linhas(QStringLiteral("1:100"));

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QVERIFY(gravada());
        const QString onde = QStringLiteral(" from CLIENTE where CLI_TIP = 'CPF' and CLI_INF = '12345678909'");
        QVERIFY(m_f.scalar(QStringLiteral("select CLI_DTF") + onde).isNull());
        QCOMPARE(m_f.scalar(QStringLiteral("select coalesce(CLI_TPG, '') || '/' || coalesce(CLI_ING, '')") + onde)
                     .toString()
                     .trimmed(),
                 guia);
        QCOMPARE(m_f.scalar(QStringLiteral("select CLI_FUN") + onde).toInt(), vendedor);
    }

    // A PIX instalment is a receivable only when the shop keeps PIX there; the till counts it anyway.
    void pixNoReceber_data()
    {
        QTest::addColumn<QString>("gpcr");
        QTest::addColumn<QString>("receber");   // cod/kind/control/state/kind total/value/instalment/instalments
        // Two instalments of 60 and 40 that share the total of 100 in REC_VLT and are numbered 1
        // and 2 of 2. The trailing note is empty.
        QTest::newRow("pix no contas a receber") << "S" << "1/9/1/0/100.00/60.00/1/2;2/9/1/0/100.00/40.00/2/2";
        QTest::newRow("pix fora do contas a receber") << "N" << "";
        QTest::newRow("sem a opcao") << "" << "";
    }
    void pixNoReceber()
    {
        QFETCH(QString, gpcr);
        QFETCH(QString, receber);
        m_f.setting("PRS_GPCR", gpcr);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        m_pagto.linhas = linhas(QStringLiteral("9:60,9:40"));

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const int mcx = m_fecha->UltimoMCX();
        // Compared in each row, also where no receivable is expected: the option changes where the
        // PIX is followed up, not what the till took.
        QCOMPARE(soma(QStringLiteral("select MCX_PIX from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)), c("100"));
        // Joining with a null gives null in SQL, so the optional note is replaced by an empty
        // text. The other columns are left bare, and a null in one of them would blank the row and
        // fail the comparison.
        QCOMPARE(lista(QStringLiteral("select REC_COD || '/' || REC_TIP || '/' || REC_CTL || '/' || REC_STD || '/' || "
                                      "REC_VLT || '/' || REC_VLR || '/' || REC_MOP || '/' || REC_NTP || "
                                      "coalesce(REC_OB1, '') from RECEBER where REC_MCX = %1 order by REC_COD")
                           .arg(mcx),
                       QLatin1Char(';')),
                 receber);
        if (!receber.isEmpty())
            QCOMPARE(conta(QStringLiteral("RECEBER where REC_MCX = %1 and REC_ECF = %2 and REC_ORI = 2 and REC_DTV > REC_DTE")
                               .arg(mcx)
                               .arg(m_venda->pNumCOO)),
                     2);
    }

    // A sale to an identified customer keeps the customer's document kind ("CPF", "CNPJ") on
    // what the customer owes and on the customer's cheques.
    void clienteNosTitulos_data()
    {
        QTest::addColumn<QString>("tpc");
        QTest::addColumn<QString>("inc");
        QTest::newRow("cpf") << "CPF" << "12345678909";
        QTest::newRow("cnpj") << "CNPJ" << "11222333000181";
    }
    void clienteNosTitulos()
    {
        QFETCH(QString, tpc);
        QFETCH(QString, inc);
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values (?, ?, 'CLIENTE DA VENDA')"),
                 {tpc, inc});
        vendaNoCupom(c("100"));
        clienteDaVenda(tpc, inc);
        // One store-credit line and one cheque, so a single sale produces a title of either sort
        // and both can be checked for kind and document.
        m_pagto.linhas = linhas(QStringLiteral("4:60,2:40"));
        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        const int mcx = m_fecha->UltimoMCX();
        QCOMPARE(lista(QStringLiteral("select REC_TPC || '/' || REC_INF from RECEBER where REC_MCX = %1").arg(mcx)),
                 tpc + QLatin1Char('/') + inc);
        QCOMPARE(lista(QStringLiteral("select CHQ_TPC || '/' || CHQ_INF from CHEQUE where CHQ_MCX = %1").arg(mcx)),
                 tpc + QLatin1Char('/') + inc);
    }

    // Store card with store credit on the sale's new cash entry: number 1 stays the store card's
    // (the split after the commit looks for it) unless the shop holds it at the bank, and held by
    // the card company it is in that company's name.
    void cartaoDaLojaComCrediario_data()
    {
        QTest::addColumn<QString>("ucs");
        QTest::addColumn<QString>("fcc");
        QTest::addColumn<QString>("pagto");
        QTest::addColumn<QString>("receber");   // cod/kind/control/state/debtor/value, by cod
        // The card is the last line and still gets number 1, while the store credit entered before
        // it gets 2. The next row has the lines the other way round and the same numbering.
        QTest::newRow("crediario antes do cartao")
            << "N" << "" << "1:20,4:30,5:50" << "1/2/2/0//50.00;2/1/2/0//30.00";
        QTest::newRow("cartao antes do crediario") << "N" << "" << "5:50,4:50" << "1/2/2/0//50.00;2/1/2/0//50.00";
        // Held at the bank the card has no claim to number 1, so the numbers follow the lines:
        // store credit 1, card 2.
        QTest::newRow("cartao pelo banco") << "B" << "" << "1:20,4:30,5:50" << "1/1/2/0//30.00;2/2/2/0//50.00";
        // The debtor is the card company, made of PRS_TCC "J" and the number in PRS_ICC. Control 2
        // goes with state 1 here, and control 1 with state 0 in the next row, while the store
        // credit keeps an empty debtor.
        QTest::newRow("cartao em nome da administradora")
            << "S" << "2" << "1:20,4:30,5:50" << "1/2/2/1/J11222333000181/50.00;2/1/2/0//30.00";
        QTest::newRow("administradora com controle 1")
            << "S" << "1" << "1:20,4:30,5:50" << "1/2/1/0/J11222333000181/50.00;2/1/2/0//30.00";
    }
    void cartaoDaLojaComCrediario()
    {
        QFETCH(QString, ucs);
        QFETCH(QString, fcc);
        QFETCH(QString, pagto);
        QFETCH(QString, receber);
        m_f.setting("PRS_UCS", ucs);
        m_f.setting("PRS_FCC", fcc);
        m_f.setting("PRS_TCC", QStringLiteral("J"));
        m_f.setting("PRS_ICC", QStringLiteral("11222333000181"));
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        vendaNoCupom(c("100"));
        TClientDataSet &cab = m_venda->CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(QStringLiteral("5"));
        // Three lines, or two in the second row. The cash entry makes no receivable, so two rows
        // are expected either way.
        m_pagto.linhas = linhas(pagto);

        QCOMPARE(m_fecha->BtnPagamentoClick(), TFimPagamento::Gravada);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        const int mcx = m_fecha->UltimoMCX();
        QCOMPARE(lista(QStringLiteral("select REC_COD || '/' || REC_TIP || '/' || REC_CTL || '/' || REC_STD || '/' || "
                                      "trim(coalesce(REC_TPC, '') || coalesce(REC_INF, '')) || '/' || REC_VLR "
                                      "from RECEBER where REC_MCX = %1 order by REC_COD")
                           .arg(mcx),
                       QLatin1Char(';')),
                 receber);
        // The number of instalments counts the payment lines including the cash entry: both titles
        // say 3 for "1:20,4:30,5:50", though there are just two of them.
        QCOMPARE(conta(QStringLiteral("RECEBER where REC_MCX = %1 and REC_NTP = %2").arg(mcx).arg(m_pagto.linhas.size())),
                 2);
    }
};

// The test class is declared in this source file, so the code moc generates for it is included at
// the end, once the class is complete. Without that include the slots would have no meta-object
// and the program would not link.
PDV_TEST_MAIN(TstMovVendaFechamento)
#include "tst_movvenda_fechamento.moc"
