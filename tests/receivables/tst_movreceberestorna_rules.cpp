// The reversal of a settlement over the upgraded database and the printer emulator: settlements
// made by the till's own recording, then reversed; what the reversal leaves (rows before -> rows
// after), its refusals, the non-fiscal receipt and registers after the commit, and both receipts.
#include <receivables/movreceberbaixa_rules.h>
#include <receivables/movreceberestorna_rules.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// Records settlements with MovReceberBaixaRules, reverses them with MovReceberEstornaRules and
// compares the rows left behind as text joined by bars. titulo() creates a title, baixa() settles
// one or more and yields the code of the cash entry, and pagamentoDe() reads the payment back in
// the form the reversal takes. A full reversal goes through PodeEstornar, then Estorna for the
// database, then DepoisDoEstorno for what follows the commit. init() builds a new database before
// each test function and each data row, so the tests share no rows. The station has no fiscal
// printer unless a test switches it.
Currency ve(double v)
{
    return Currency::fromDouble(v);
}

// The type and number equal the defaults in titulo(), so the titles belong to this customer. The
// name ends up in the history of the reversal entry and on the free receipt.
const ClienteEstorno kMariaEstorno{QStringLiteral("CPF"), QStringLiteral("11111111111"),
                                   QStringLiteral("MARIA DA SILVA")};

} // namespace

// The rules objects are built inside the functions, after init() has made the data module, and
// none is kept from one test to the next.
class TstMovReceberEstornaRules : public QObject {
    Q_OBJECT

    CaixaFixture m_f;
    FakeServicosReceber m_servicos;

    // A title of own credit (origin 1) with its due date a month after the given day.
    TituloBaixa titulo(int mcx, int cod, double valor, const QDate &dta = QDate(2024, 1, 2),
                       const QString &inf = QStringLiteral("11111111111"))
    {
        // cod is also the day of February 2024 on which the title falls due, so it must lie
        // between 1 and 29: code 3 gives 2024-02-03. Together with mcx it must be unique among the
        // titles of one date.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, ?, ?, 2, 1, 'CPF', ?, ?, ?, ?, ?, 2, '0', 1, 'S')"),
                 {dta, mcx, cod, inf, dta, QDate(2024, 2, cod), valor, valor});
        TituloBaixa t;
        t.REC_DTA = dta;
        t.REC_PER = 1;
        t.REC_MCX = mcx;
        t.REC_COD = cod;
        t.REC_TIP = 1;
        t.REC_ORI = 2;
        t.REC_TPC = QStringLiteral("CPF");
        t.REC_INF = inf;
        // The amount to settle. A caller may lower it in the returned record to pay part of the
        // title, while the row keeps its full value.
        t.totalReceber = ve(valor);
        t.marcado = true;
        return t;
    }
    // The settlement as the till records it; its entry's code.
    int baixa(const QList<TituloBaixa> &titulos, double dinheiro, double cartao = 0, double cheque = 0)
    {
        // The total is computed from the tenders so that they agree. The caller has to choose
        // tenders that add up to the titles, as in 100 cash plus 50 card for titles of 100 and 50.
        PagamentoBaixa p;
        p.data = QDate::currentDate();
        p.periodo = 1;
        p.historico = QStringLiteral("REC. CRED. MARIA");
        p.dinheiro = ve(dinheiro);
        p.cartao = ve(cartao);
        p.cheque = ve(cheque);
        p.total = p.dinheiro + p.cartao + p.cheque;
        // One card instalment carries the whole card amount, so the detail adds up to the tender;
        // the cheque below does the same.
        if (cartao > 0) {
            ParcelaCartaoBaixa k;
            k.CRT_TRS = 1;
            k.CRT_RED = 1;
            k.CRT_BAN = 2;
            k.CRT_VLR = k.VALOR = p.cartao;
            k.CRT_DVE = p.data.addDays(30);
            p.cartoes << k;
        }
        if (cheque > 0) {
            ChequeInformado c;
            c.CHQ_DTA = p.data;
            c.CHQ_PER = 1;
            c.CHQ_VLR = p.cheque;
            c.CHQ_CMP = QStringLiteral("018");
            p.cheques << c;
        }
        MovReceberBaixaRules regras(*m_f.m_dm, m_servicos);
        const Result<BaixaGravada> g = regras.Grava(p, titulos);
        // Callers see just 0 on failure and check for a code above zero, so the reason is written
        // to the test log here.
        if (!g)
            qWarning() << g.message();
        return g ? g->entrada.MCX_COD : 0;
    }
    // Looks the payments up by the title's key and takes the first, which is enough because the
    // tests settle a title once. With no payment it returns an empty record, and the comparisons
    // that follow then fail.
    PagamentoEstorno pagamentoDe(const TituloBaixa &t)
    {
        MovReceberEstornaRules r(*m_f.m_dm, m_servicos);
        const QList<PagamentoEstorno> l = r.Pagamentos(t.REC_DTA, t.REC_PER, t.REC_MCX, t.REC_COD);
        return l.isEmpty() ? PagamentoEstorno() : l.first();
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("receberestorna"), &erro), qPrintable(erro));
        // A new object empties the lists of updated customers and of listed customers left by the
        // previous test. The link to the cash services is lost with it and must be set again.
        m_servicos = FakeServicosReceber();
        m_servicos.m_caixa = &m_f.m_servicos;
        m_servicos.m_hoje = QDate::currentDate();
        m_f.escreveIni(1, 0);
    }
    void cleanup() { m_f.desmonta(); }

    // 150.00 paid with 100.00 cash and 50.00 card over two titles of different entries, next to
    // another settlement: one kind-7 entry with the tenders negated, the payments, the cheques of
    // origin 2 and the card rows of that entry gone, the balances back, the other settlement kept.
    void estornoDaBaixaInteira()
    {
        // Three titles on entries 10, 11 and 12: the first two go into the settlement to be
        // reversed, the third into another that must survive.
        const TituloBaixa a = titulo(10, 1, 100), b = titulo(11, 1, 60), c = titulo(12, 1, 30);
        // The lambda lowers the second title to 50 in a copy, so 100 + 50 matches the 150 paid.
        // Its row still stands at 60, which is the balance the reversal must give back.
        const int mcx = baixa({a,
                               [&] {
                                   TituloBaixa t = b;
                                   t.totalReceber = ve(50);
                                   return t;
                               }()},
                              100, 50);
        QVERIFY(mcx > 0);
        const int outra = baixa({c}, 30);
        // Cheques 91 and 92 hang on the same cash entry with origins 1 and 2. They differ in
        // nothing else but the code, so a reversal that ignored the origin would delete one too
        // many.
        for (int ori : {1, 2})
            m_f.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_ORI, CHQ_STS, "
                                    "CHQ_VLR) values (?, current_date, 1, ?, ?, 1, 5)"),
                     {90 + ori, mcx, ori});
        const QString cartoes = QStringLiteral("select count(*) from MOVIMENTOCAIXARECEBERCARTAO where MCRC_MCX = %1");
        QCOMPARE(m_f.linhas(cartoes.arg(mcx)), QStringList{QStringLiteral("1")});

        MovReceberEstornaRules r(*m_f.m_dm, m_servicos);
        // Looked up through the first title alone, the payment still brings the whole entry of
        // 150, and OutrosTitulos reports the second title. That is the case for the longer
        // question.
        const PagamentoEstorno p = pagamentoDe(a);
        QCOMPARE(p.PRE_MCB, mcx);
        QCOMPARE(p.movimento.MCX_VLR, ve(150));
        QCOMPARE(r.OutrosTitulos(p).size(), 1);
        QCOMPARE(r.Cheques(p).size(), 1); // origin 2 only
        QVERIFY2(r.PodeEstornar(p), qPrintable(r.PodeEstornar(p).message()));
        QCOMPARE(MovReceberEstornaRules::Pergunta(true),
                 QStringLiteral("A baixa do Pagamento possui mais títulos vinculados!\nConfirma o Estorno?"));
        QCOMPARE(MovReceberEstornaRules::Pergunta(false), QStringLiteral("Confirma o Estorno?"));

        const Result<RecordedCashMovement> e = r.Estorna(p, 7, kMariaEstorno);
        QVERIFY2(e, qPrintable(e.message()));
        // 100 cash and 50 card come back as -100 and -50, while MCX_VLR and MCX_CRD stay at +150.
        // The 7 near the end is the operator passed to Estorna.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_DIN, MCX_CRT, MCX_CHQ, MCX_CRD, MCX_FUN, "
                                           "MCX_HIS from MOVIMENTOCAIXA where MCX_COD = %1")
                                .arg(e->MCX_COD)),
                 QStringList{QStringLiteral("7|150|-100|-50|0|150|7|EST. DE CRED. - MARIA DA SILVA")});
        // The original entry of kind 6 stays in the cash movement; the reversal is an entry of its
        // own beside it.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)),
                 QStringList{QStringLiteral("6")});
        QCOMPARE(m_f.linhas(QStringLiteral("select PRE_MCB from RECEBERPAGTO")), QStringList{QString::number(outra)});
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_ORI from CHEQUE where CHQ_MCX = %1").arg(mcx)),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(m_f.linhas(cartoes.arg(mcx)), QStringList{QStringLiteral("0")});
        // Balance and paid amount per title: the first two are open again at 100 and 60 with
        // nothing paid, and the third remains settled with 30 paid.
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_MCX, REC_SLD, REC_VTP from RECEBER order by REC_MCX")),
                 (QStringList{"10|100|0", "11|60|0", "12|0|30"}));
        QVERIFY(r.Pagamentos(a.REC_DTA, 1, 10, 1).isEmpty());
        QVERIFY(r.Cheques(p).isEmpty());

        // p was read before the rows were deleted, and this step still needs it, so it cannot be
        // fetched again here. The false means no technical intervention.
        const Result<> depois = r.DepoisDoEstorno(p, e.value(), false);
        QVERIFY2(depois, qPrintable(depois.message()));
        QCOMPARE(m_servicos.atualizados, QStringList{QStringLiteral("CPF/11111111111")});
        QCOMPARE(m_f.conta("RELATORIOR06"), 0); // no fiscal printer on this station
    }

    // The refusals, each with nothing written.
    void recusas_data()
    {
        // caso picks what recusas() disturbs after the settlement. An empty mensagem means that
        // the reversal is allowed.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("baixa de ontem") << "ontem"
                                        << "Permitido Estorno somente para Lançamento Originado do Mesmo Caixa!";
        QTest::newRow("outro período") << "periodo"
                                       << "Permitido Estorno somente para Lançamento Originado do Mesmo Caixa!";
        QTest::newRow("cheque repassado")
            << "cheque"
            << "O(s) Cheque(s) Vinculado(s) a Baixa não estão em Aberto! Favor Verificar!";
        QTest::newRow("caixa fechado") << "fechado"
                                       << "Não Existe Caixa Aberto! Favor Verificar!";
        QTest::newRow("venda posterior a cliente da lista")
            << "venda"
            << "Existe venda para esse cliente, favor estornar a venda e tentar novamente!";
        // The same later sale as in the row above, but the customer is not on the list, so it does
        // not block the reversal.
        QTest::newRow("venda posterior a cliente fora da lista") << "venda fora"
                                                                 << "";
    }
    void recusas()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        const TituloBaixa a = titulo(10, 1, 100);
        // 80 in cash and 20 by cheque, because the case of the cheque passed on needs a cheque
        // linked to the settlement.
        const int mcx = baixa({a}, 80, 0, 20);
        QVERIFY(mcx > 0);
        PagamentoEstorno p = pagamentoDe(a);
        // The first two cases alter the payment in memory, and the next two change the rows, so
        // PodeEstornar must look at both the record it is given and the database.
        if (caso == QLatin1String("ontem"))
            p.PRE_DTB = p.PRE_DTB.addDays(-1);
        else if (caso == QLatin1String("periodo"))
            p.PRE_PEB = 2;
        else if (caso == QLatin1String("cheque"))
            m_f.exec(QStringLiteral("update CHEQUE set CHQ_STS = 2"));
        else if (caso == QLatin1String("fechado"))
            m_f.exec(QStringLiteral("update CAIXA set CXA_DHF = current_timestamp"));
        if (caso.startsWith(QLatin1String("venda"))) {
            if (caso == QLatin1String("venda"))
                m_servicos.naLista << QStringLiteral("CPF/11111111111");
            // The sale's entry code is the settlement's plus one, which makes it later within the
            // same day and period.
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_DTF, MOV_PEF, MOV_MCF, MOV_TPC, MOV_INC, "
                                    "MOV_MOT, MOV_SIT) values (900, current_date, 1, ?, 'CPF', '11111111111', 1, 'S')"),
                     {mcx + 1});
        }
        MovReceberEstornaRules r(*m_f.m_dm, m_servicos);
        // A success carries an empty message, so one comparison serves the refusals and the
        // allowed case.
        QCOMPARE(r.PodeEstornar(p).message(), mensagem);
    }

    // On a fiscal station: the non-fiscal receipt on the payments totalizer after the commit,
    // then R06 "NC" for the reversal's entry and one R07 per positive tender.
    void naImpressoraDepoisDoCommit()
    {
        // Switched before the settlement and before the rules object is made, so both work as a
        // fiscal station.
        m_f.escreveIni(0, 0);
        const TituloBaixa a = titulo(10, 1, 150);
        const int mcx = baixa({a}, 100, 50);
        QVERIFY(mcx > 0);
        MovReceberEstornaRules r(*m_f.m_dm, m_servicos);
        QVERIFY(r.EstacaoFiscal());
        const PagamentoEstorno p = pagamentoDe(a);
        // The tape is measured after the settlement, so whatever that printed is not counted
        // against the reversal.
        const int fita = int(m_f.m_ecf->tape().size());
        const Result<RecordedCashMovement> e = r.Estorna(p, 7, kMariaEstorno);
        QVERIFY(e);
        QCOMPARE(int(m_f.m_ecf->tape().size()), fita); // nothing printed before the commit
        QVERIFY(r.DepoisDoEstorno(p, e.value(), false));
        QVERIFY(int(m_f.m_ecf->tape().size()) > fita);
        QCOMPARE(m_f.linhas(QStringLiteral("select R06_DEN, R06_MCC from RELATORIOR06")),
                 QStringList{QStringLiteral("NC|%1").arg(e->MCX_COD)});
        // The tenders are recorded as positive amounts, 100 and 50, although the reversal entry
        // holds them negated.
        QCOMPARE(m_f.linhas(QStringLiteral("select R07_FPA, R07_VLR from RELATORIOR07 order by R07_FPA")),
                 (QStringList{QStringLiteral("1|100"), QStringLiteral("3|50")}));

        // Under technical intervention the printer is left alone.
        const TituloBaixa b = titulo(11, 1, 40);
        QVERIFY(baixa({b}, 40) > 0);
        const PagamentoEstorno q = pagamentoDe(b);
        const Result<RecordedCashMovement> e2 = r.Estorna(q, 7, kMariaEstorno);
        QVERIFY(e2);
        const int fita2 = int(m_f.m_ecf->tape().size());
        // The step still succeeds under intervention, but the tape keeps its length and
        // RELATORIOR06 stays at the one row of the first reversal.
        QVERIFY(r.DepoisDoEstorno(q, e2.value(), true));
        QCOMPARE(int(m_f.m_ecf->tape().size()), fita2);
        QCOMPARE(m_f.conta("RELATORIOR06"), 1);
    }

    // The receipts: the managerial report's lines, and the free receipt of seven paid titles with
    // five items on the second line and two on the third, the customer's municipality.
    void recibos()
    {
        QList<TituloBaixa> titulos;
        // Titles of 10.00 with codes 1 to 7 on entries 11 to 17, due from 1 to 7 February, which
        // add up to the 70 settled below.
        for (int i = 1; i <= 7; ++i)
            titulos << titulo(10 + i, i, 10);
        const int mcx = baixa(titulos, 70);
        QVERIFY(mcx > 0);
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) "
                                "values ('CPF', '11111111111', 'MARIA DA SILVA', 3550308)"));
        MovReceberEstornaRules r(*m_f.m_dm, m_servicos);
        PagamentoEstorno p = pagamentoDe(titulos.first());
        // Changed in memory only: a cheque of 80 less 10 of change makes the 70 owed. Negative
        // cash is read as change, so troco() gives 10 and dinheiro() zero.
        p.movimento.MCX_DIN = ve(-10); // change given
        p.movimento.MCX_CHQ = ve(80);
        QCOMPARE(p.troco(), ve(10));
        QCOMPARE(p.dinheiro(), Currency());
        const QString dia = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The ruled lines are 48 columns wide and the entry line fills them: 10 + 6 + 10 + 1 + 10
        // + 11. Only the cheque has a tender line, since the cash received is zero. The history is
        // padded or cut to 49.
        QCOMPARE(MovReceberEstornaRules::ReciboGerencial(p),
                 (QStringList{QString(48, '-'), "       RECIBO DE RECEBIMENTO DE CREDIARIO       ", QString(48, '-'),
                              "CAIXA       PER LANCAMENTO  PAGAMENTO      TOTAL",
                              dia + "    1 " + QString::number(mcx).rightJustified(10) + " "
                                  + p.PRE_DTP.toString(QStringLiteral("dd/MM/yyyy")) + "      70,00",
                              QString(48, '-'), p.movimento.MCX_HIS.leftJustified(49, ' ', true), QString(48, '-'),
                              QStringLiteral("CHEQUE").leftJustified(38) + "     80,00", QString(48, '-')}));

        const ReciboLivre livre = r.ReciboSemImpressora(p, kMariaEstorno);
        QCOMPARE(livre.RCB_RF1, QStringLiteral("Pa Vencto   Pa Vencto   Pa Vencto   Pa Vencto   Pa Vencto"));
        // Five items of 12 characters fill this line, under the five headings of RCB_RF1 with the
        // same step. The sixth title moves to RCB_RF3, and the blank after the last item is part
        // of the text.
        QCOMPARE(livre.RCB_RF2, QStringLiteral("01 01/02/24 02 02/02/24 03 03/02/24 04 04/02/24 05 05/02/24 "));
        QCOMPARE(livre.RCB_RF3, QStringLiteral("06 06/02/24 07 07/02/24 "));
        QCOMPARE(livre.RCB_CMU, QStringLiteral("SAO PAULO"));
        QCOMPARE(livre.RCB_CES, QStringLiteral("SP"));
        QCOMPARE(livre.RCB_VLR, ve(70));
        QCOMPARE(livre.RCB_CNO, QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(livre.RCB_DTE, QDate::currentDate());
    }
};

PDV_TEST_GUILESS_MAIN(TstMovReceberEstornaRules)
#include "tst_movreceberestorna_rules.moc"
