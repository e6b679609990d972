// The settlement of receivables at the till over the upgraded database, the printer emulator and
// the TEF emulator: what one transaction writes for a set of titles and tenders, what stays after
// a failure, the non-fiscal receipt and its registers after the commit, the payment receipt page,
// the TEF approvals settled by their record, and the debtors offered to the release list.
#include <receivables/movreceberbaixa_rules.h>
#include <receivables/recibopagamento.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/numberwords.h>
#include <core/operacoesexternas.h>
#include <core/textpage.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/tef/pdvtefd.h>
#include <tests/cash/caixafixture.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

Currency rb(double v)
{
    return Currency::fromDouble(v);
}

// A title of the open till's customer as the grid hands it to the settlement.
struct TituloCaso {
    // The tests fill this by position, so the member order is part of every call: {10, 1, 1, 2,
    // -50, 0, 0, 0, -50} is REC_MCX 10, REC_COD 1, type 1, origin 2, a value of -50.00 without
    // fine, interest or discount, and -50.00 to settle.
    int mcx = 10, cod = 1, tipo = 1, ori = 1;
    double valor = 100;
    // The total is not worked out from the other amounts. A case that changes valor has to pass
    // its own total as well, or 100.00 stays.
    double multa = 0, juro = 0, desconto = 0, total = 100;
    // This date comes back on the receipt as the title's "Caixa:" date, 02/01/2024.
    QDate dta = QDate(2024, 1, 2);
    QString inf = QStringLiteral("11111111111");
};

} // namespace

// Qt Test runs init and cleanup around each test function and around each row of its data
// function, so the tests start from their own database and emulators and may check absolute row
// counts.
class TstMovReceberBaixaRules : public QObject {
    Q_OBJECT

    CaixaFixture m_f;
    // Holds plain pointers to the fixture's services and to m_tef, so init has to set them again
    // each time the TEF emulator is rebuilt.
    FakeServicosReceber m_servicos;
    std::unique_ptr<TefEmulator> m_tef;
    // The document component is handed the address of this member. Assigning a fresh recorder in
    // init empties it without moving it.
    TestSupport::TextPageRecorder m_papel;

    // Stores an open title and returns the same title as the settlement expects it. The key fields
    // of both must agree, since the tests then look for the payment's effect on the stored row.
    // REC_SLD is not written here, only read back later.
    TituloBaixa titulo(const TituloCaso &c)
    {
        // The bound values follow the column list, in which REC_ORI comes before REC_TIP, the
        // reverse of TituloCaso. The due date is one month after the title's date, and both value
        // columns get the same amount.
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                                "values (?, 1, ?, ?, ?, ?, 'CPF', ?, ?, ?, ?, ?, 2, '0', 1, 'S')"),
                 {c.dta, c.mcx, c.cod, c.ori, c.tipo, c.inf, c.dta, c.dta.addMonths(1), c.valor, c.valor});
        TituloBaixa t;
        t.REC_DTA = c.dta;
        t.REC_PER = 1;
        t.REC_MCX = c.mcx;
        t.REC_COD = c.cod;
        t.REC_TIP = c.tipo;
        t.REC_ORI = c.ori;
        t.REC_TPC = QStringLiteral("CPF");
        t.REC_INF = c.inf;
        t.multa = rb(c.multa);
        t.juro = rb(c.juro);
        t.desconto = rb(c.desconto);
        t.totalReceber = rb(c.total);
        t.marcado = true;
        return t;
    }
    // Builds a payment dated today. A negative entregue, the default, means that exactly the total
    // is handed over in cash; an explicit 0 means no cash at all, which is why 0 cannot be the
    // default.
    PagamentoBaixa dinheiro(double total, double entregue = -1) const
    {
        PagamentoBaixa p;
        p.data = QDate::currentDate();
        p.periodo = 1;
        p.historico = QStringLiteral("REC. CRED. MARIA");
        p.total = rb(total);
        p.dinheiro = rb(entregue < 0 ? total : entregue);
        // dinheiro(30, 50) gives change of 20.00. When other tenders cover part of the total the
        // difference turns negative, as 60 - 240 = -180, so tests such as recebimentoNaImpressora
        // put their own change in its place.
        p.troco = p.dinheiro - p.total;
        return p;
    }
    // The CPF is the default one of TituloCaso, so titles made by titulo() belong to this debtor
    // unless a case says otherwise. The receipts show it formatted as 111.111.111-11.
    static DevedorBaixa maria()
    {
        return {0, QStringLiteral("CPF"), QStringLiteral("11111111111"), QStringLiteral("MARIA DA SILVA")};
    }
    // Row counts of the cash entry, the cheques, the title payments and the card instalments, in
    // that order. Equal strings before and after a failed settlement show that no table kept a
    // row; an untouched database gives "0/0/0/0".
    QString rastro() const
    {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(m_f.conta("MOVIMENTOCAIXA"))
            .arg(m_f.conta("CHEQUE"))
            .arg(m_f.conta("RECEBERPAGTO"))
            .arg(m_f.conta("MOVIMENTOCAIXARECEBERCARTAO"));
    }
    // An approval as the TEF emulator holds it while pending. The tests put the same nsu in
    // CRT_NSU of the card instalment, or in the identifier of the operation record, to tie the two
    // together.
    TTefTransacao aprovacao(const QString &nsu, double valor) const
    {
        TTefTransacao t;
        t.rede = QStringLiteral("REDE");
        t.nsu = nsu;
        t.valor = valor;
        return t;
    }

private slots:
    void init()
    {
        QString erro;
        // The fixture has to be set up first: the TEF directory, the cash services and the data
        // module used below all come from it.
        QVERIFY2(m_f.monta(QStringLiteral("receberbaixa"), &erro), qPrintable(erro));
        m_tef = std::make_unique<TefEmulator>(m_f.dir("tef"));
        // A new object rather than a reset of single fields, so that a barred list or recorded
        // updates from one test do not reach the next.
        m_servicos = FakeServicosReceber();
        m_servicos.m_caixa = &m_f.m_servicos;
        m_servicos.m_tef = m_tef.get();
        m_servicos.m_hoje = QDate::currentDate();
        m_papel = TestSupport::TextPageRecorder();
        m_f.m_dm->RDPDocumento().SetDispositivo(&m_papel);
    }
    void cleanup()
    {
        // The emulator was built on a directory of the fixture, so it goes before the fixture is
        // taken down.
        m_tef.reset();
        m_f.desmonta();
    }

    // The kind columns of the cash entry: only the principal of a row counts, debts negative by
    // kind, credits positive by origin; a returned cheque and other origins add to none.
    void movimento_data()
    {
        // The expected figure comes from total - fine - interest + discount, with the fixed 3, 2
        // and 1 set in movimento(). An empty column name means that all six kind columns must stay
        // zero.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("origem");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<double>("esperado");
        // 104 - 3 - 2 + 1 = 100 of principal, entered as -100.00 because a settled debt lowers
        // what customers owe.
        QTest::newRow("crediário com multa, juro e desconto") << 1 << 1 << 104.0 << "MCX_CRD" << -100.0;
        // A part payment has the charges taken from it in full: 50 - 3 - 2 + 1 = 46.
        QTest::newRow("pagamento parcial") << 1 << 1 << 50.0 << "MCX_CRD" << -46.0;
        QTest::newRow("credshop") << 2 << 1 << 104.0 << "MCX_CRS" << -100.0;
        QTest::newRow("folha") << 3 << 1 << 104.0 << "MCX_FLH" << -100.0;
        QTest::newRow("cheque devolvido em coluna nenhuma") << 4 << 1 << 104.0 << "" << 0.0;
        // For a credit the same sum gives -50 - 3 - 2 + 1 = -54, which goes into its column with
        // the sign turned, as 54.00.
        QTest::newRow("crédito de devolução") << 1 << 2 << -50.0 << "MCX_CDV" << 54.0;
        QTest::newRow("crédito de devolução da nota") << 1 << 3 << -50.0 << "MCX_CDV" << 54.0;
        QTest::newRow("crédito manual") << 1 << 4 << -50.0 << "MCX_CRM" << 54.0;
        QTest::newRow("crédito manual da retaguarda") << 1 << 17 << -50.0 << "MCX_CRM" << 54.0;
        QTest::newRow("crédito de troco") << 1 << 5 << -50.0 << "MCX_TCR" << 54.0;
        QTest::newRow("crédito de outra origem") << 1 << 6 << -50.0 << "" << 0.0;
    }
    void movimento()
    {
        QFETCH(int, tipo);
        QFETCH(int, origem);
        QFETCH(double, total);
        QFETCH(QString, coluna);
        QFETCH(double, esperado);
        // No title is stored for this test: Movimento is called on the class and works from the
        // payment and the title list alone.
        TituloBaixa t;
        t.REC_TIP = tipo;
        t.REC_ORI = origem;
        t.multa = rb(3);
        t.juro = rb(2);
        t.desconto = rb(1);
        t.totalReceber = rb(total);
        // The credit rows have a negative total, which a payment cannot carry, so the cash is held
        // at zero. The kind columns come from the titles, not from this amount.
        const CashMovement m = MovReceberBaixaRules::Movimento(dinheiro(qMax(total, 0.0)), {t});
        const QMap<QString, Currency> colunas{{"MCX_CRD", m.MCX_CRD}, {"MCX_CRS", m.MCX_CRS}, {"MCX_FLH", m.MCX_FLH},
                                              {"MCX_CDV", m.MCX_CDV}, {"MCX_CRM", m.MCX_CRM}, {"MCX_TCR", m.MCX_TCR}};
        // All six columns are compared for each row, so an amount that lands in a second column
        // fails as surely as one missing from its own.
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
            QCOMPARE(it.value(), it.key() == coluna ? rb(esperado) : Currency());
        QCOMPARE(m.MCX_TIP, CashKind::RecebimentoCrediario);
    }

    // A return credit used against an instalment: one entry of 30.00, two payments of it, both
    // titles paid off; a negative total and a closed till are refused before anything is asked.
    void creditoContraParcela()
    {
        // The tests that run without a fiscal printer set the station up with these arguments;
        // escreveIni(0, 0) in comprovanteRecusado brings the printer settings back.
        m_f.escreveIni(1, 0);
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        QCOMPARE(baixa.PodeBaixar(rb(-0.01)).message(),
                 QStringLiteral("Total da baixa não pode ser inferior a R$ 0.00, favor verificar!"));
        // The origin 2 title is a credit of 50.00 and the other an instalment of 80.00, which
        // leaves 30.00 to be taken in.
        const QList<TituloBaixa> titulos{
            titulo({10, 1, 1, 2, -50, 0, 0, 0, -50}),
            titulo({11, 1, 1, 1, 80, 0, 0, 0, 80}),
        };
        QVERIFY(baixa.PodeBaixar(rb(30)));
        // 50.00 is handed over for 30.00, so 20.00 goes back. The entry must show 30 in MCX_DIN,
        // the cash that stays in the till, not the 50 that crossed the counter.
        const Result<BaixaGravada> g = baixa.Grava(dinheiro(30, 50), titulos);
        QVERIFY2(g, qPrintable(g.message()));
        const int mcx = g->entrada.MCX_COD;
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_DIN, MCX_CRD, MCX_CDV, MCX_CHQ, MCX_CRT from "
                                           "MOVIMENTOCAIXA where MCX_COD = %1")
                                .arg(mcx)),
                 QStringList{QStringLiteral("6|30|30|-80|50|0|0")});
        // The dates are read as their distance from current_date, so the expected text holds on
        // whatever day the test runs. PRE_MCX is the title's own entry number and PRE_MCB the
        // number of the entry that settled it.
        QCOMPARE(m_f.linhas(QStringLiteral("select PRE_MCX, PRE_VLP, PRE_DTB - current_date, PRE_PEB, PRE_MCB, "
                                           "PRE_DTP - current_date from RECEBERPAGTO order by PRE_MCX")),
                 (QStringList{QStringLiteral("10|-50|0|1|%1|0").arg(mcx), QStringLiteral("11|80|0|1|%1|0").arg(mcx)}));
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_SLD from RECEBER order by REC_MCX")),
                 (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
        QVERIFY(g->recibo.startsWith(QStringLiteral("\r\nCaixa: 02/01/2024 Per: 1 Lancto: 10 Parcela: 1\r\n")));

        // Filling CXA_DHF closes the till. The same object with the same 30.00, accepted above,
        // must now be refused.
        m_f.exec(QStringLiteral("update CAIXA set CXA_DHF = current_timestamp"));
        QCOMPARE(baixa.PodeBaixar(rb(30)).message(), QStringLiteral("Não existe caixa aberto, favor verificar!"));
    }

    // A payment the database refuses: the step's message, and nothing of the entry, its cheques,
    // its cards or its payments is left; the dialog's TEF card is undone with its record.
    void falhaNosPagamentos()
    {
        m_f.escreveIni(1, 0);
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        const QString antes = rastro();
        // No cash: a cheque of 60.00 and a TEF card of 40.00 make up the 100.00, so the failure
        // has rows of several tables to take back.
        PagamentoBaixa p = dinheiro(100, 0);
        p.cheque = rb(60);
        ChequeInformado c;
        c.CHQ_DTA = p.data;
        c.CHQ_PER = 1;
        c.CHQ_VLR = rb(60);
        c.CHQ_BCO = QStringLiteral("001");
        p.cheques << c;
        p.cartao = rb(40);
        p.cartaoTef = rb(40);
        ParcelaCartaoBaixa cartao;
        cartao.CRT_VLR = cartao.VALOR = rb(40);
        cartao.CRT_NSU = QStringLiteral("777");
        p.cartoes << cartao;
        // The emulator holds the approval as pending with the NSU of the card instalment, which
        // lets the failed settlement find the approval it has to undo.
        m_tef->AdicionaTransacao(aprovacao(QStringLiteral("777"), 40));
        // The database refuses the second title's payment.
        m_f.exec(QStringLiteral("create trigger TST_RECUSA_PAGTO for RECEBERPAGTO active before insert position 99 as "
                                "begin if (new.PRE_MCX = 11) then new.PRE_COD = 1 / 0; end"));
        const QList<TituloBaixa> titulos{titulo({10, 1, 1, 1, 50, 0, 0, 0, 50}),
                                         titulo({11, 1, 1, 1, 50, 0, 0, 0, 50})};
        const Result<BaixaGravada> g = baixa.Grava(p, titulos);
        QVERIFY(!g);
        // Only the beginning is compared, because the database's own error text follows the
        // carriage return.
        QVERIFY2(g.message().startsWith(QStringLiteral("Erro ao gerar a baixa linha 10\r")), qPrintable(g.message()));
        QCOMPARE(rastro(), antes);
        QVERIFY(m_tef->Pendentes().isEmpty());
        QCOMPARE(m_tef->Canceladas().size(), 1);
        QCOMPARE(OperacoesExternas::Lista(m_f.m_dm->Conexao(), QStringLiteral("RD")).size(), 0);
    }

    // On the fiscal printer: a sale coupon still open stops the settlement before anything is
    // written; once free, the receipt goes on the receipts totalizer with the title lines as its
    // closing text, then R06 "CN", R07 per tender and A02 of type 2, the card instalments with
    // their transaction codes, and the TEF card confirmed only now.
    void recebimentoNaImpressora()
    {
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        EcfEmulator &ecf = *m_f.m_ecf;
        ecf.AbreCupom();
        // CondicaoFiscal depends on the station and the payment, not on the printer's present
        // state: it holds while the coupon is open, and VerificaImpressora is what refuses.
        QVERIFY(baixa.CondicaoFiscal(dinheiro(10)));
        QCOMPARE(baixa.VerificaImpressora().message(),
                 QStringLiteral("Favor verificar o estado da impressora fiscal!"));
        ecf.CancelaCupom();
        QVERIFY(baixa.VerificaImpressora());

        // The tenders add up to the title: 60 cash - 10 change + 20 cheque + 170 cards = 240.
        PagamentoBaixa p = dinheiro(240, 60);
        p.troco = rb(10);
        p.cheque = rb(20);
        ChequeInformado c;
        c.CHQ_DTA = p.data;
        c.CHQ_PER = 1;
        c.CHQ_VLR = rb(20);
        c.CHQ_CMP = QStringLiteral("018");
        p.cheques << c;
        p.cartaoTef = rb(20);
        // Five instalments of 30.00 and a sixth of 20.00 make the 170.00 of p.cartao. Their
        // numbers 1 to 3 are expected under the codes 10 to 12, and 4 to 6 under 20 to 22.
        for (int trs = 1; trs <= 6; ++trs) {
            ParcelaCartaoBaixa k;
            k.CRT_TRS = trs;
            k.CRT_RED = 1;
            k.CRT_BAN = 2;
            k.CRT_VLR = k.VALOR = trs == 6 ? rb(80) : rb(30);
            // Due dates one to six days ahead give each instalment its own MCRC_DTV - MCRC_DTA, so
            // swapped rows would show in the comparison below.
            k.CRT_DVE = p.data.addDays(trs);
            if (trs == 6) {
                // VALOR stays at 80.00 while CRT_VLR becomes 20.00. The row "22|20|6|555" shows
                // that the instalment is stored by CRT_VLR.
                k.CRT_VLR = rb(20);
                k.CRT_NSU = QStringLiteral("555");
            }
            p.cartoes << k;
        }
        p.cartao = rb(170);
        m_tef->AdicionaTransacao(aprovacao(QStringLiteral("555"), 20));
        const QList<TituloBaixa> titulos{titulo({55, 2, 1, 1, 240, 0, 0, 0, 240, QDate(2024, 3, 15)})};
        // The coupon opened and cancelled above is already on the tape. Its length is noted so
        // that only the lines of this settlement are searched.
        const int fitaAntes = int(ecf.tape().size());
        const Result<BaixaGravada> g = baixa.Grava(p, titulos, maria());
        QVERIFY2(g, qPrintable(g.message()));
        QCOMPARE(m_tef->Pendentes().size(), 1); // not before the commit's follow-up
        // The second half of a settlement, called once Grava has succeeded and given its result.
        // Until it runs, the TEF approval is still pending.
        const Result<> depois = baixa.DepoisDaGravacao(p, g.value(), maria());
        QVERIFY2(depois, qPrintable(depois.message()));
        const QString fita = ecf.tape().mid(fitaAntes).join(QLatin1Char('\n'));
        QVERIFY2(fita.contains(QStringLiteral("Caixa: 15/03/2024 Per: 1 Lancto: 55 Parcela: 2")), qPrintable(fita));
        QVERIFY2(fita.contains(QStringLiteral("CPF: 111.111.111-11  MARIA DA SILVA")), qPrintable(fita));
        const int mcx = g->entrada.MCX_COD;
        QCOMPARE(m_f.linhas(QStringLiteral("select R06_DEN, R06_MCC from RELATORIOR06")),
                 QStringList{QStringLiteral("CN|%1").arg(mcx)});
        // R07 records the cash as handed over, 60, while MCX_DIN further down holds 50, after the
        // 10.00 of change.
        QCOMPARE(m_f.linhas(QStringLiteral("select R07_FPA, R07_VLR from RELATORIOR07 order by R07_FPA")),
                 (QStringList{QStringLiteral("1|60"), QStringLiteral("2|20"), QStringLiteral("3|170")}));
        QCOMPARE(m_f.linhas(QStringLiteral("select distinct A02_TIP from RELATORIOA02")),
                 QStringList{QStringLiteral("2")});
        // A02_FPA is sorted as a number because the text order would put "10" before "2".
        QCOMPARE(m_f.linhas(QStringLiteral("select A02_FPA from RELATORIOA02 order by cast(A02_FPA as integer)")),
                 (QStringList{"1", "2", "10", "11", "12", "20", "21", "22"}));
        QCOMPARE(m_f.linhas(QStringLiteral("select MCRC_TCT, MCRC_VLR, MCRC_DTV - MCRC_DTA, MCRC_NSU from "
                                           "MOVIMENTOCAIXARECEBERCARTAO where MCRC_MCX = %1 order by MCRC_TCT")
                                .arg(mcx)),
                 (QStringList{"10|30|1|null", "11|30|2|null", "12|30|3|null", "20|30|4|null", "21|30|5|null",
                              "22|20|6|555"}));
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_ORI, CHQ_CMP, CHQ_VLT, CHQ_STS from CHEQUE")),
                 QStringList{QStringLiteral("2|018|20|1")});
        QCOMPARE(
            m_f.linhas(
                QStringLiteral("select MCX_DIN, MCX_CHQ, MCX_CRT, MCX_TRO from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)),
            QStringList{QStringLiteral("50|20|170|10")});
        QVERIFY(m_tef->Pendentes().isEmpty());
        QCOMPARE(m_tef->Confirmadas().size(), 1);
        QCOMPARE(OperacoesExternas::Lista(m_f.m_dm->Conexao(), QStringLiteral("C")).size(), 1);
    }

    // The payment dialog opened the non-fiscal receipt for the cards and was left: the receipt
    // is cancelled, a free printer is left alone.
    void naoFiscalAbertoCancelado()
    {
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        m_f.m_ecf->AbreNaoFiscal();
        QCOMPARE(m_f.m_estacao->VerificaEstadoECF(), QStringLiteral("NAO FISCAL"));
        baixa.CancelaNaoFiscalAberto();
        QCOMPARE(m_f.m_estacao->VerificaEstadoECF(), QStringLiteral("LIVRE"));
        // A cancel command sent to a free printer would leave its trace on the tape, so an
        // unchanged length proves the second call did nothing.
        const int fita = int(m_f.m_ecf->tape().size());
        baixa.CancelaNaoFiscalAberto();
        QCOMPARE(int(m_f.m_ecf->tape().size()), fita);
    }

    // Money is stored only with its receipt: a receipt the station cannot name, the printer has
    // not programmed or does not print leaves the title open, the till without the entry, the
    // printer free and the TEF card undone; the message names the missing code.
    void comprovanteRecusado_data()
    {
        // A row breaks either the station's settings or the printer: ini is the replacement line
        // with its key and line end, falha the printer command made to fail. The one not used is
        // left empty.
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<double>("cheque");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("recebimento sem código nas configurações")
            << QStringLiteral("EdtRecebimento_Text=\r\n") << QString() << 0.0
            << QStringLiteral("O código do comprovante não fiscal de recebimento não está nas configurações "
                              "(página ECF, \"Recebimento\"), favor verificar!");
        QTest::newRow("recebimento que a impressora não tem")
            << QStringLiteral("EdtRecebimento_Text=09\r\n") << QString() << 0.0
            << QStringLiteral("Comprovante não fiscal 09 (Recebimento) não programado na impressora fiscal, favor "
                              "verificar as configurações (página ECF)!");
        // The payment form of cheques matters only when a cheque is part of the payment, hence the
        // 20.00 in this row.
        QTest::newRow("cheque numa forma que a impressora não tem")
            << QStringLiteral("EdtChequeECF_Text=19\r\n") << QString() << 20.0
            << QStringLiteral("Forma de pagamento 19 (Cheque) não programada na impressora fiscal, favor verificar "
                              "as configurações (página ECF)!");
        QTest::newRow("a impressora não fecha o comprovante")
            << QString() << QStringLiteral("FechaNaoFiscal") << 0.0
            << QStringLiteral("Erro ao gerar o comprovante e será cancelado!");
        QTest::newRow("a impressora recusa o item do comprovante")
            << QString() << QStringLiteral("RegistraItemNaoFiscal") << 0.0
            << QStringLiteral("Erro ao gerar a baixa linha 4\rTampa aberta");
    }
    void comprovanteRecusado()
    {
        QFETCH(QString, ini);
        QFETCH(QString, falha);
        QFETCH(double, cheque);
        QFETCH(QString, mensagem);
        if (!ini.isEmpty()) {
            // The station's line of that key rewritten.
            QFile f(m_f.dir("ViduRID_PAF_ECF.ini"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString texto = QString::fromLatin1(f.readAll());
            f.close();
            const QString chave = ini.section(QLatin1Char('='), 0, 0);
            // The first group keeps the line break before the key, and \1 puts it back, so the
            // neighbouring line is not joined to this one. The match runs through the line's own
            // \r\n, which ini brings again.
            texto.replace(QRegularExpression(QStringLiteral("(^|\n)") + chave + QStringLiteral("=[^\r]*\r\n")),
                          QStringLiteral("\\1") + ini);
            // A key missing from the file would leave the text unchanged and the station in order,
            // and the test would then check nothing of what its row describes.
            QVERIFY(texto.contains(ini));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto.toLatin1());
            f.close();
            m_f.m_estacao->VerificaECF();
        }
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        m_tef->AdicionaTransacao(aprovacao(QStringLiteral("556"), 10));
        // Cash fills what the card and the cheque leave: 90 + 10, or 70 + 20 + 10 with the cheque.
        // The helper's change would be -10 or -30, so it is set to zero next.
        PagamentoBaixa p = dinheiro(100, 90 - cheque);
        p.troco = Currency();
        p.cartao = p.cartaoTef = rb(10);
        if (cheque > 0) {
            p.cheque = rb(cheque);
            ChequeInformado c;
            c.CHQ_DTA = p.data;
            c.CHQ_PER = 1;
            c.CHQ_VLR = rb(cheque);
            c.CHQ_CMP = QStringLiteral("018");
            p.cheques << c;
        }
        const TituloBaixa t = titulo({10, 1, 1, 1, 100, 0, 0, 0, 100});
        // The failure is not disarmed before the second attempt, which must succeed, so it has to
        // be used up by the first.
        if (!falha.isEmpty())
            m_f.m_ecf->failCommand(falha, QStringLiteral("Tampa aberta"));
        const int fita = int(m_f.m_ecf->tape().size());
        MessageRecorder rec;
        const Result<BaixaGravada> g = baixa.Grava(p, {t}, maria());
        QCOMPARE(g.message(), mensagem);
        QCOMPARE(rastro(), QStringLiteral("0/0/0/0"));
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_SLD from RECEBER")), QStringList{QStringLiteral("100")});
        QCOMPARE(m_f.m_dm->ECF()->Estado(), TPdvECFEstado::estLivre);
        QVERIFY(m_tef->Confirmadas().isEmpty());
        QVERIFY(m_tef->Pendentes().isEmpty());
        // Wrong settings are found before the first printer command, so the tape must not grow. In
        // the rows with a failing command the printer has already been addressed, and the tape is
        // not compared.
        if (falha.isEmpty())
            QCOMPARE(int(m_f.m_ecf->tape().size()), fita); // nothing reached the printer
        // The same settlement once the printer takes it: stored with its receipt.
        if (!ini.isEmpty()) {
            QVERIFY(m_f.escreveIni(0, 0));
            m_f.m_estacao->VerificaECF();
        }
        // The first approval was undone with the refused settlement, so the second attempt needs
        // one of its own. The payment and the title are passed again unchanged.
        m_tef->AdicionaTransacao(aprovacao(QStringLiteral("557"), 10));
        const Result<BaixaGravada> outra = baixa.Grava(p, {t}, maria());
        QVERIFY2(outra, qPrintable(outra.message()));
        QVERIFY(baixa.DepoisDaGravacao(p, outra.value(), maria()));
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_SLD from RECEBER")), QStringList{QStringLiteral("0")});
        QVERIFY(m_f.m_ecf->tape().mid(fita).join(QLatin1Char('\n')).contains(QStringLiteral("Lancto: 10 Parcela: 1")));
        QCOMPARE(m_tef->Confirmadas().size(), 1);
    }

    // Without a fiscal printer: the ordinary receipt of one payment on 36 lines, the payment on
    // line 16 and the dashes on 17, ending with the debtor's balance still open; a grouped
    // settlement, whose debtors are unknown, says nothing of a balance.
    void reciboSemImpressora()
    {
        m_f.escreveIni(1, 0);
        m_f.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                                "REC_INF, REC_VLT, REC_VLR) values ('2024-01-02', 1, 20, 1, 1, 1, 'CPF', "
                                "'11111111111', 150, 150)"));
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        QVERIFY(!baixa.CondicaoFiscal(dinheiro(100)));
        const PagamentoBaixa p = dinheiro(100);
        const Result<BaixaGravada> g = baixa.Grava(p, {titulo({10, 1, 1, 1, 100, 0, 0, 0, 100})});
        QVERIFY(g);
        QVERIFY(baixa.DepoisDaGravacao(p, g.value(), maria()));
        QCOMPARE(m_papel.saidas.size(), 1);
        QCOMPARE(m_papel.ultimo().opcoes.linhas, 36);
        QCOMPARE(m_papel.ultimo().opcoes.copias, 2);
        QCOMPARE(m_papel.texto(1, 16).mid(8, 3), QStringLiteral("001"));
        QCOMPARE(m_papel.texto(1, 16).mid(72).trimmed(), QStringLiteral("100,00"));
        QCOMPARE(m_papel.texto(1, 17).trimmed(), QString(79, QLatin1Char('-')));
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(m_papel.texto(1, 20).trimmed(),
                 QStringLiteral("*Possui prestacoes em aberto em ") + hoje + QStringLiteral(": R$ 150,00"));
        QCOMPARE(m_papel.texto(1, 8).trimmed(), QStringLiteral("CPF.............: 111.111.111-11"));
        QCOMPARE(m_f.conta("RELATORIOR06"), 0);

        const Result<BaixaGravada> agrupada = baixa.Grava(p, {titulo({12, 1, 1, 1, 100, 0, 0, 0, 100})});
        QVERIFY(agrupada);
        QVERIFY(baixa.DepoisDaGravacao(p, agrupada.value(), {0, QStringLiteral("CPF"), QString(), QString()}));
        QCOMPARE(m_papel.saidas.size(), 2);
        QCOMPARE(m_papel.texto(1, 20).trimmed(), QString());
        QVERIFY(m_papel.onde(QStringLiteral("*Nao ha")).isEmpty());
    }

    // A settlement paid wholly with a credit takes nothing in: no receipt on the fiscal printer
    // and no register, even on a fiscal-printer station; the payments are stored.
    void baixaSoComCredito()
    {
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        const PagamentoBaixa p = dinheiro(0);
        // The two questions differ: the station has a fiscal printer, yet this payment of 0.00
        // does not call for it.
        QVERIFY(baixa.EstacaoFiscal());
        QVERIFY(!baixa.CondicaoFiscal(p));
        const int fita = int(m_f.m_ecf->tape().size());
        const Result<BaixaGravada> g =
            baixa.Grava(p, {titulo({10, 1, 1, 2, -50, 0, 0, 0, -50}), titulo({11, 1, 1, 1, 50, 0, 0, 0, 50})});
        QVERIFY(g);
        QVERIFY(baixa.DepoisDaGravacao(p, g.value(), maria()));
        QCOMPARE(int(m_f.m_ecf->tape().size()), fita);
        // Row counts cannot be negative, so a sum of zero means that each of the three registers
        // is empty.
        QCOMPARE(m_f.conta("RELATORIOR06") + m_f.conta("RELATORIOR07") + m_f.conta("RELATORIOA02"), 0);
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 2);
        QVERIFY(m_papel.saidas.isEmpty());
    }

    // Leaving the printer setup of the ordinary receipt prints nothing; the settlement stays.
    void reciboCancelado()
    {
        m_f.escreveIni(1, 0);
        // The user's refusal in the printer setup. It lasts for this test only, as init puts a new
        // recorder in place.
        m_papel.respostaSetup = false;
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        const PagamentoBaixa p = dinheiro(100);
        const Result<BaixaGravada> g = baixa.Grava(p, {titulo({10, 1, 1, 1, 100, 0, 0, 0, 100})});
        QVERIFY(g);
        QVERIFY(baixa.DepoisDaGravacao(p, g.value(), maria()));
        // The setup was shown once, so the empty output comes from the refusal and not from a
        // receipt that was never attempted.
        QCOMPARE(m_papel.dialogos.size(), 1);
        QVERIFY(m_papel.saidas.isEmpty());
        QCOMPARE(m_f.conta("RECEBERPAGTO"), 1);
    }

    // The amount in words on two lines of 56: the x-x- filler fills the rest of each, words of
    // exactly 56 take line 1 whole.
    void extenso_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::newRow("curto") << 20;
        QTest::newRow("exatamente 56") << 56;
        QTest::newRow("57") << 57;
        QTest::newRow("longo") << 100;
    }
    void extenso()
    {
        QFETCH(int, tamanho);
        // The letter a does not occur in the filler, so the words and the x-x- that follows them
        // cannot be confused.
        const QString palavras = QString(tamanho, QLatin1Char('a'));
        const QPair<QString, QString> l = LinhasExtensoRecibo(palavras);
        QCOMPARE(l.first.size(), 56);
        QCOMPARE(l.first.left(qMin(tamanho, 56)), palavras.left(56));
        if (tamanho <= 56) {
            QCOMPARE(l.second, QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-"));
        } else {
            QCOMPARE(l.second.size(), 56);
            QCOMPARE(l.second.left(tamanho - 56), palavras.mid(56));
        }
        if (tamanho < 56)
            QVERIFY(l.first.endsWith(QLatin1Char('x')) || l.first.endsWith(QLatin1Char('-')));
    }

    // A kill between the TEF approval and the end of the settlement: the record settles it at the
    // next payment. An approval of a stored entry (due) is confirmed, one of an entry never
    // written is undone.
    void cartoesAcertadosPeloRegistro()
    {
        FbDatabase &db = m_f.m_dm->Conexao();
        m_tef->AdicionaTransacao(aprovacao(QStringLiteral("901"), 10));
        m_tef->AdicionaTransacao(aprovacao(QStringLiteral("902"), 15));
        // Both numbers come from the generator as for real entries, but only gravado gets a row in
        // MOVIMENTOCAIXA. perdido stands for a settlement cut off before its commit.
        const int gravado = m_f.m_dm->ValorGenerator(QStringLiteral("GEN_MCX_COD"));
        const int perdido = m_f.m_dm->ValorGenerator(QStringLiteral("GEN_MCX_COD"));
        OperacoesExternas::Registra(db, 0, OperacoesExternas::kCartao, IdentificadorCartao("REDE", "901"), rb(10),
                                    QStringLiteral("REDE"), {}, gravado);
        OperacoesExternas::Registra(db, 0, OperacoesExternas::kCartao, IdentificadorCartao("REDE", "902"), rb(15),
                                    QStringLiteral("REDE"), {}, perdido);
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR) values "
                                "(current_date, 1, ?, 6, 10)"),
                 {gravado});
        // Marks the record of the stored entry as due; the other stays as Registra left it.
        // AcertaCartoes must confirm 901 and undo 902 from these records alone, since no
        // settlement ran in this test.
        m_f.exec(QStringLiteral("update OPERACAOEXTERNA set OPX_STS = 'D' where OPX_MCX = ?"), {gravado});
        MovReceberBaixaRules(*m_f.m_dm, m_servicos).AcertaCartoes();
        QCOMPARE(m_tef->Confirmadas().size(), 1);
        QCOMPARE(m_tef->Confirmadas().at(0).nsu, QStringLiteral("901"));
        QCOMPARE(m_tef->Canceladas().size(), 1);
        QCOMPARE(m_tef->Canceladas().at(0).nsu, QStringLiteral("902"));
        QVERIFY(m_tef->Pendentes().isEmpty());
    }

    // The release list is offered the marked rows' barred debtors, each once.
    void devedoresBarrados()
    {
        m_servicos.barrados = QStringList{QStringLiteral("CPF/22222222222"), QStringLiteral("CPF/33333333333")};
        TituloBaixa a, b, c, d;
        // The type carries a trailing blank while the barred list says "CPF/22222222222", so the
        // comparison has to work without the padding.
        a.REC_TPC = b.REC_TPC = c.REC_TPC = d.REC_TPC = QStringLiteral("CPF ");
        a.REC_INF = b.REC_INF = QStringLiteral("22222222222");
        c.REC_INF = QStringLiteral("11111111111");
        d.REC_INF = QStringLiteral("33333333333");
        // d is left unmarked although its debtor is barred, and c is marked but not barred. With a
        // and b sharing one debtor, a single entry is the right answer.
        a.marcado = b.marcado = c.marcado = true;
        MovReceberBaixaRules baixa(*m_f.m_dm, m_servicos);
        const auto barrados = baixa.DevedoresBarrados({a, b, c, d});
        QCOMPARE(barrados.size(), 1);
        QCOMPARE(barrados.at(0).second, QStringLiteral("22222222222"));
        baixa.AtualizaListaNegra(barrados);
        QCOMPARE(m_servicos.atualizados, QStringList{QStringLiteral("CPF/22222222222")});
    }
};

// The moc output is included after this line because the class with Q_OBJECT is declared in this
// source file and not in a header.
PDV_TEST_MAIN(TstMovReceberBaixaRules)
#include "tst_movreceberbaixa_rules.moc"
