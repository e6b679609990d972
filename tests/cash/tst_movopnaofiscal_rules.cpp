// The manual till operations against the upgraded database, the printer emulator and the
// station INI: what the printer issues, what one transaction writes, what is refused before
// anything happens, and what is left when the database fails after printing.
#include <cash/movopnaofiscal_rules.h>
#include <cash/pagamentodiario.h>

#include <core/movimentocaixa.h>
#include <fiscal/ecf/dm_cupomnaofiscal.h>
#include <tests/cash/caixafixture.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Runs manual till operations through TMovOpNaoFiscalRules::Confirma() and compares three places
// afterwards: the emulated printer's tape, the database rows and the recorded messages. Confirma()
// refuses before it prints, prints before it writes, and writes in one transaction, so the tests
// ask at each stage what may remain. Counters tie the places together: the COO read from the
// printer has to be the one in the R06 and R07 rows. Tests that compare before and after take the
// tape size or rastro() once their own preparation is done.
class TstMovOpNaoFiscalRules : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // The result of operacaoNaoFiscal() is dereferenced unchecked, so codigo must be a known code;
    // the tests use SU, SA, PG and RC. emLinha false stands for a printer that did not answer.
    TMovOpNaoFiscalRules rules(const char *codigo, bool emLinha = true)
    {
        return TMovOpNaoFiscalRules(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(QLatin1String(codigo)), emLinha);
    }
    // A complete cheque due in 30 days, without a branch, which is why CHQ_AGE is expected as null
    // later. A test may pass zero to get a cheque that should be ignored.
    static ChequeInformado cheque(Currency valor)
    {
        ChequeInformado c;
        c.CHQ_DTA = QDate::currentDate();
        c.CHQ_PER = 1;
        c.CHQ_FUN = 1;
        c.CHQ_INF = QStringLiteral("52998224725");
        c.CHQ_BCO = QStringLiteral("001");
        c.CHQ_NRO = 123;
        c.CHQ_VLR = valor;
        c.CHQ_DTV = QDate::currentDate().addDays(30);
        return c;
    }
    // Lines of the tape that name a non-fiscal document kind or a payment form.
    QStringList documentos(qsizetype desde) const
    {
        QStringList l;
        const QStringList fita = m_f.m_ecf->tape();
        // Starting at `desde`, the tape size noted before the operation, leaves out what was
        // printed earlier.
        for (qsizetype i = desde; i < fita.size(); ++i) {
            // Runs of blanks are reduced to one, so the printer's column spacing does not matter:
            // the line compares as "001 SUPRIMENTO 50,00".
            const QString s = fita.at(i).simplified();
            // A word counts at the start of the line or after a blank, not in the middle of
            // another word. There is no break, so a line naming two of the words would be listed
            // twice.
            for (const char *k : {"SUPRIMENTO", "SANGRIA", "DINHEIRO", "CHEQUE", "CANCELAMENTO"})
                if (s.startsWith(QLatin1String(k)) || s.contains(QLatin1String(" ") + QLatin1String(k)))
                    l << s;
        }
        return l;
    }
    // A paid manual payment of `valor` in a till of today's `periodo` (a closed one when not 1).
    void pagamentoAnterior(int periodo, const char *valor)
    {
        const QDate hoje = QDate::currentDate();
        // The fixture already has the till of period 1; any other period needs its CAIXA row
        // before a movement is put in it.
        if (periodo != 1)
            m_f.exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, ?, 1, ?, 1)"),
                     {hoje, periodo, QDateTime(hoje, QTime(0, 0, 0))});
        // The code is drawn from the generator, so that it does not collide with one drawn later
        // from the same generator.
        const int cod = m_f.valor(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE")).toInt();
        // Payments are stored negative: "35" becomes -35 in both MCX_VLR and MCX_DIN.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                "MCX_DIN, MCX_HIS) values (?, ?, ?, ?, 3, ?, ?, 'PAGAMENTO ANTERIOR')"),
                 {hoje, periodo, cod, QDateTime::currentDateTime(),
                  QVariant::fromValue(-Currency::fromString(QLatin1String(valor))),
                  QVariant::fromValue(-Currency::fromString(QLatin1String(valor)))});
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("opnaofiscal"), &erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // A supply of cash and a cheque on a fiscal station: two supply documents, cash first, one
    // movement, the cheque open with origin 5, and per document its own R06 and R07.
    void suprimentoDinheiroECheque()
    {
        MessageRecorder rec;
        const qsizetype fita = m_f.m_ecf->tape().size();
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("50"));
        l.historico = QStringLiteral("TROCO DO DIA");
        // The second cheque has no value. It must leave no trace: no third document on the tape
        // and no second row in CHEQUE.
        l.cheques = {cheque(Currency::fromString(QStringLiteral("30"))), cheque(Currency())};
        auto r = rules("SU");
        QVERIFY(r.Confirma(l).gravado);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lançamento gravado com sucesso!")});

        QCOMPARE(documentos(fita), (QStringList{QStringLiteral("001 SUPRIMENTO 50,00"), QStringLiteral("DINHEIRO 50,00"),
                                                QStringLiteral("001 SUPRIMENTO 30,00"), QStringLiteral("CHEQUE 30,00")}));

        // 80 is the 50 in cash plus the 30 of the one cheque that counts. MCX_PLA stays null
        // because no account was given.
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_DIN, MCX_CHQ, MCX_HIS, MCX_PLA from MOVIMENTOCAIXA")),
                 QStringList{QStringLiteral("2|80|50|30|SUPRIMENTO TROCO DO DIA|null")});
        const int mcx = m_f.valor(QStringLiteral("select MCX_COD from MOVIMENTOCAIXA")).toInt();
        // CHQ_MCX ties the cheque to the movement just written, whose code comes from a generator
        // and so is read back instead of assumed.
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_MCX, CHQ_ORI, CHQ_COD, CHQ_STS, CHQ_BKP, CHQ_TIF, CHQ_VLR, "
                                           "CHQ_VLT, CHQ_BCO, CHQ_AGE from CHEQUE")),
                 QStringList{QStringLiteral("%1|5|1|1|N|2|30|30|001|null").arg(mcx)});

        // Ordering by COO puts the rows in printing order, so the first is the cash document and
        // the second the cheque.
        const QStringList r06 = m_f.linhas(QStringLiteral("select R06_DEN, R06_COO, R06_MCC from RELATORIOR06 "
                                                           "where R06_DEN = 'CN' order by R06_COO"));
        QCOMPARE(r06.size(), 2);
        const QStringList r07 = m_f.linhas(QStringLiteral("select R07_FPA, R07_VLR, R07_COO, R07_MOV from RELATORIOR07 "
                                                           "order by R07_COO"));
        QCOMPARE(r07.size(), 2);
        // Field 1, counted from zero, of "CN|COO|movement" is the COO.
        const int cooDinheiro = r06.at(0).section(QLatin1Char('|'), 1, 1).toInt();
        const int cooCheque = r06.at(1).section(QLatin1Char('|'), 1, 1).toInt();
        // Only the order is required, not that the two numbers follow each other directly.
        QVERIFY(cooCheque > cooDinheiro);
        QCOMPARE(r06.at(0), QStringLiteral("CN|%1|%2").arg(cooDinheiro).arg(mcx));
        // Each tender carries the COO of its own document, not a shared one. R07_MOV is null in
        // both rows.
        QCOMPARE(r07, (QStringList{QStringLiteral("1|50|%1|null").arg(cooDinheiro),
                                    QStringLiteral("2|30|%1|null").arg(cooCheque)}));
        // The cheque document was the last one printed, so its COO is the printer's current
        // number.
        QCOMPARE(cooCheque, m_f.m_ecf->NumCupom().toInt());
        // The day's totals get one row per tender, 50 and 30, not one of 80.
        QCOMPARE(m_f.linhas(QStringLiteral("select A02_FPA, A02_TIP, A02_VLR from RELATORIOA02 order by A02_COD")),
                 (QStringList{QStringLiteral("1|2|50"), QStringLiteral("2|2|30")}));
    }

    // Another till's entry holding the register's row: the post is tried again and lands once,
    // the supply printed once; only a conflict outlasting the tries reaches the cashier.
    void conflitoComOutroCaixa_data()
    {
        QTest::addColumn<int>("conflitos");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("dois conflitos") << 2 << true;
        QTest::newRow("mais que as tentativas") << 1000 << false;
    }
    void conflitoComOutroCaixa()
    {
        QFETCH(int, conflitos);
        QFETCH(bool, gravado);
        MessageRecorder rec;
        const qsizetype fita = m_f.m_ecf->tape().size();
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("100"));
        l.historico = QStringLiteral("TROCO DO DIA");
        // Makes the given number of inserts into MOVIMENTOCAIXA fail with a conflict. It is set up
        // before Confirma(), so the conflict strikes after the supply has been printed.
        TestSupport::ConflitoInjetado conflito(m_f.m_dm->Conexao(), QStringLiteral("MOVIMENTOCAIXA"), conflitos,
                                               QStringLiteral("insert"));
        auto r = rules("SU");
        QCOMPARE(r.Confirma(l).gravado, gravado);
        conflito.remove();
        // One supply on the tape in both rows: trying again repeats the writing, never the
        // printing. A retry that included the printer would show up here as a second document.
        QCOMPARE(documentos(fita).filter(QStringLiteral("SUPRIMENTO")).size(), 1);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), gravado ? 1 : 0);
        QCOMPARE(rec.texts().contains(QStringLiteral("Lançamento gravado com sucesso!")), gravado);
    }
    // A payment and a receipt are one non-fiscal receipt each on their totalizer, with R06 and
    // one R07 per tender carrying that receipt's counters.
    void pagamentoERecebimentoNumComprovante_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("movimento");
        QTest::newRow("pagamento") << "PG" << "3|-25.5|-25.5|0|PAGAMENTO LUZ";
        QTest::newRow("recebimento") << "RC" << "2|25.5|25.5|0|RECEBIMENTO LUZ";
    }
    void pagamentoERecebimentoNumComprovante()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, movimento);
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("25,50"));
        l.historico = QStringLiteral("LUZ");
        TMovOpNaoFiscalRules r(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(codigo), true);
        QVERIFY(r.Confirma(l).gravado);
        // The receipt must have been closed, leaving the printer free for the next document.
        QCOMPARE(m_f.m_ecf->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_DIN, MCX_CHQ, MCX_HIS from MOVIMENTOCAIXA")),
                 QStringList{movimento});
        // There is one document here, so the printer's current COO serves for both the R06 and the
        // R07 row.
        const int coo = m_f.m_ecf->NumCupom().toInt();
        QCOMPARE(m_f.linhas(QStringLiteral("select R06_COO from RELATORIOR06 where R06_DEN = 'CN'")),
                 QStringList{QString::number(coo)});
        QCOMPARE(m_f.linhas(QStringLiteral("select R07_FPA, R07_VLR, R07_COO from RELATORIOR07")),
                 QStringList{QStringLiteral("1|25.5|%1").arg(coo)});
    }

    // Refusals leave the tape and the database as they were.
    void recusasNaoTocamNada_data()
    {
        QTest::addColumn<QString>("historico");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("plano");
        QTest::addColumn<bool>("exigePlano");
        QTest::addColumn<QString>("dinheiroECF");
        QTest::addColumn<bool>("comCheque");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem histórico") << "" << "10" << "" << false << "01" << false
                                       << "Favor Informar Histórico do lançamento!";
        QTest::newRow("valor zero com o resto preenchido") << "X" << "0" << "12" << true << "01" << false
                                                           << "Favor Informar o valor para lançamento!";
        QTest::newRow("plano em branco") << "X" << "10" << "   " << true << "01" << false
                                         << "Favor Informar o Plano de Contas!";
        QTest::newRow("dinheiro sem forma na impressora") << "X" << "10" << "" << false << "09" << false
                                                          << "Forma de Pagamento não Cadastrada";
        QTest::newRow("cheque sem forma na impressora") << "X" << "0" << "" << false << "09" << true
                                                        << "Forma de Pagamento não Cadastrada!";
    }
    void recusasNaoTocamNada()
    {
        QFETCH(QString, historico);
        QFETCH(QString, dinheiro);
        QFETCH(QString, plano);
        QFETCH(bool, exigePlano);
        QFETCH(QString, dinheiroECF);
        QFETCH(bool, comCheque);
        QFETCH(QString, mensagem);
        // Without this property the account is not demanded, and the rows with an empty plano
        // would not be refused for it.
        if (exigePlano)
            m_f.setProp("PRS_IPLL", QStringLiteral("S"));
        if (dinheiroECF != QLatin1String("01")) {
            // Neither tender is programmed on the printer under the station's codes.
            QFile ini(m_f.dir("ViduRID_PAF_ECF.ini"));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            // Latin-1 maps each byte to one character and back, so the parts of the INI that are
            // not replaced return unchanged.
            QString texto = QString::fromLatin1(ini.readAll());
            ini.close();
            // The replacement needs the exact old text. If the fixture's INI had another code
            // there, nothing would be replaced and the row would not reach its refusal.
            texto.replace(QStringLiteral("EdtDinheiroECF_Text=01"), QStringLiteral("EdtDinheiroECF_Text=") + dinheiroECF);
            texto.replace(QStringLiteral("EdtChequeECF_Text=02"), QStringLiteral("EdtChequeECF_Text=19"));
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(texto.toLatin1());
            ini.close();
            // Called after the file is written, so that the station works with the new codes.
            m_f.m_estacao->VerificaECF();
        }
        // Taken after the property and the INI were changed, so that a difference can come only
        // from Confirma().
        const QString antes = m_f.rastro();
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(dinheiro);
        l.historico = historico;
        l.plano = plano;
        if (comCheque)
            l.cheques = {cheque(Currency::fromString(QStringLiteral("20")))};
        auto r = rules("RC");
        QVERIFY(!r.Confirma(l).gravado);
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(m_f.rastro(), antes);
    }

    // The day's payment totals agree with the printer's: a withdrawal lowers both.
    void sangriaBaixaOsTotaisDoDia()
    {
        MessageRecorder rec;
        LancamentoNaoFiscal su;
        // The supply of 50 comes first, so that the withdrawal of 30 has something to lower: both
        // sides should end at 20.
        su.dinheiro = Currency::fromString(QStringLiteral("50"));
        su.historico = QStringLiteral("TROCO");
        QVERIFY(rules("SU").Confirma(su).gravado);
        LancamentoNaoFiscal sa;
        sa.dinheiro = Currency::fromString(QStringLiteral("30"));
        sa.historico = QStringLiteral("COFRE");
        QVERIFY(rules("SA").Confirma(sa).gravado);
        // The withdrawal does not change the supply's row but adds one of its own with a negative
        // value.
        QCOMPARE(m_f.linhas(QStringLiteral("select A02_FPA, A02_TIP, A02_VLR from RELATORIOA02 order by A02_COD")),
                 (QStringList{QStringLiteral("1|2|50"), QStringLiteral("1|2|-30")}));
        const std::optional<TPdvECFFormaPagamento> dinheiro = m_f.m_ecf->AchaFPGIndice(QStringLiteral("01"));
        QVERIFY(dinheiro);
        // The printer gives its total as a double; it is rounded to cents before the exact
        // comparison with the database sum.
        QCOMPARE(m_f.valor(QStringLiteral("select sum(A02_VLR) from RELATORIOA02 where A02_FPA = 1")).value<Currency>(),
                 Currency::fromDouble(dinheiro->Total).roundTo(2));
    }

    // A history of blanks is a history.
    void historicoEmBrancoPassa()
    {
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("5"));
        // An empty history is refused, three blanks are accepted. In MCX_HIS the blanks are gone
        // and the operation's name stands alone.
        l.historico = QStringLiteral("   ");
        auto r = rules("SA");
        QVERIFY(r.Confirma(l).gravado);
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_VLR, MCX_HIS from MOVIMENTOCAIXA")),
                 QStringList{QStringLiteral("-5|SANGRIA")});
    }

    // Limit 100.00 with 60.00 paid today over two tills: 40.00 passes, 40.01 is refused before
    // any printer command; supplies and receipts are never held.
    void limiteDiario_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("pagamento até o limite") << "PG" << "40" << true;
        QTest::newRow("pagamento acima do limite") << "PG" << "40,01" << false;
        QTest::newRow("sangria acima do limite") << "SA" << "40,01" << false;
        QTest::newRow("suprimento não conta") << "SU" << "500" << true;
        QTest::newRow("recebimento não conta") << "RC" << "500" << true;
    }
    void limiteDiario()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, valor);
        QFETCH(bool, gravado);
        // The two payments are in different periods of the same date. Counting just one of them
        // would leave 65 or 75 and let 40,01 through.
        pagamentoAnterior(1, "35");
        m_f.exec(QStringLiteral("update CAIXA set CXA_DHF = ? where CXA_PER = 1"), {QDateTime::currentDateTime()});
        pagamentoAnterior(2, "25");
        // The till data set keeps the rows it has read, so it is closed and opened again to see
        // the tills as changed above.
        m_f.m_dm->CDSCaixa().Close();
        m_f.m_dm->CDSCaixa().Open();
        m_f.limiteDiario(QStringLiteral("100"));
        const QString antes = m_f.rastro();
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(valor);
        l.historico = QStringLiteral("FORNECEDOR");
        TMovOpNaoFiscalRules r(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(codigo), true);
        const ConfirmacaoNaoFiscal c = r.Confirma(l);
        QCOMPARE(c.gravado, gravado);
        // A refusal also says where the cursor goes, here the cash field, and leaves the tape and
        // tables equal to the earlier trace.
        if (!gravado) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Saldo para pagamento diário ultrapassado, favor verificar!")});
            QCOMPARE(int(c.foco), int(CampoNaoFiscal::Dinheiro));
            QCOMPARE(m_f.rastro(), antes);
        }
    }

    // What counts against the limit: every period of the date, kind 3 only, a reversal in full.
    void pagamentoDiarioConta()
    {
        // These 60 are the one amount that should count; the rows added below are meant to leave
        // it at 60.
        pagamentoAnterior(1, "60");
        const int cod = m_f.valor(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from RDB$DATABASE")).toInt();
        // A receipt and the reversal of a payment lower nothing.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                "MCX_DIN) values (?, 1, ?, ?, 2, 500, 500)"),
                 {QDate::currentDate(), cod, QDateTime::currentDateTime()});
        // The reversal of kind 28 brings the 60 back into the till. If it reduced the day's
        // payments, 40,01 would pass further down.
        m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                "MCX_DIN) values (?, 1, ?, ?, 28, 60, 60)"),
                 {QDate::currentDate(), cod + 1, QDateTime::currentDateTime()});
        TPagamentoDiario p(m_f.m_dm->Conexao());
        p.SetDataCaixa(QDate::currentDate());
        p.SetValorPagamento(Currency::fromString(QStringLiteral("1")));
        QVERIFY(p.Excedido()); // no limit set: 0
        // The limit changes while p already exists, so Excedido() has to read it again instead of
        // keeping the 0 of the first question.
        m_f.limiteDiario(QStringLiteral("100"));
        // 60 + 40 is exactly 100, and reaching the limit is not exceeding it.
        p.SetValorPagamento(Currency::fromString(QStringLiteral("40")));
        QVERIFY(!p.Excedido());
        p.SetValorPagamento(Currency::fromString(QStringLiteral("40,01")));
        QVERIFY(p.Excedido());
        // The same 40,01 fits on yesterday's date, where nothing was paid: the sum follows the
        // till's date.
        p.SetDataCaixa(QDate::currentDate().addDays(-1));
        QVERIFY(!p.Excedido());
    }

    // A database failure after printing leaves no row of the operation; the printer cancels its
    // last document and the operator is told which one stayed on the tape.
    void falhaDoBancoDepoisDeImprimir_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("sobra");
        QTest::newRow("suprimento: o primeiro documento fica") << "SU" << true;
        QTest::newRow("recebimento: o comprovante é cancelado") << "RC" << false;
    }
    void falhaDoBancoDepoisDeImprimir()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, sobra);
        // The exception has to exist before the trigger that raises it can be created. The trigger
        // fails the insert into RELATORIOA02, which happens once the printer has done its part.
        m_f.exec(QStringLiteral("create exception E_TESTE_A02 'falha injetada'"));
        m_f.exec(QStringLiteral("create trigger TST_A02_FALHA for RELATORIOA02 before insert as begin "
                                "exception E_TESTE_A02; end"));
        // Only the first five parts of the trace are compared, since printing did take place and
        // the whole trace is not expected to stay equal.
        const QString antes = m_f.rastro().section(QLatin1Char('/'), 0, 4);
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("50"));
        l.historico = QStringLiteral("TROCO");
        l.cheques = {cheque(Currency::fromString(QStringLiteral("30")))};
        const int cooAntes = m_f.m_ecf->NumCupom().toInt();
        TMovOpNaoFiscalRules r(*m_f.m_dm, m_f.m_servicos, *operacaoNaoFiscal(codigo), true);
        QVERIFY(!r.Confirma(l).gravado);
        QCOMPARE(m_f.rastro().section(QLatin1Char('/'), 0, 4), antes);
        // The failure must not leave the printer with an open document, or the next operation
        // could not start.
        QCOMPARE(m_f.m_ecf->Estado(), TPdvECFEstado::estLivre);
        const QStringList erros = rec.texts(MessageKind::Error);
        // The operator's first error has to carry the database's own text, here the one raised by
        // the trigger.
        QVERIFY2(!erros.isEmpty() && erros.first().contains(QStringLiteral("falha injetada")),
                 qPrintable(erros.join(QLatin1Char('|'))));
        // The first document takes the number after the one read before Confirma(), written with
        // six digits: after 41 the text looked for is "COO 000042".
        const QString primeiro = QString::number(cooAntes + 1).rightJustified(6, QLatin1Char('0'));
        // Exactly one error may name that document; for the receipt, none.
        const bool avisou = erros.filter(QStringLiteral("COO ") + primeiro).size() == 1;
        QCOMPARE(avisou, sobra);
        QVERIFY(!rec.texts().contains(QStringLiteral("Lançamento gravado com sucesso!")));
    }

    // A withdrawal paying open cheques out marks exactly those as paid by the new movement.
    void sangriaBaixaCheques()
    {
        MessageRecorder rec;
        LancamentoNaoFiscal su;
        su.historico = QStringLiteral("CHEQUES");
        // The two cheques belong to one movement and get the codes 1 and 2 in this order.
        su.cheques = {cheque(Currency::fromString(QStringLiteral("30"))), cheque(Currency::fromString(QStringLiteral("20")))};
        QVERIFY(rules("SU").Confirma(su).gravado);
        // The movement's code comes from the generator, so it is read back from the cheques; the
        // write-off needs it to find the right row.
        const QList<QVariant> chave{QDate::currentDate(), m_f.valor(QStringLiteral("select max(CHQ_MCX) from CHEQUE"))};
        LancamentoNaoFiscal sa;
        sa.historico = QStringLiteral("DEPOSITO");
        // Names cheque 2, of 20. No cash is given, so the withdrawal consists of this cheque
        // alone.
        sa.baixas = {ChequeMarcado{QDate::currentDate(), chave.at(1).toInt(), 1, 2, Currency::fromString(QStringLiteral("20"))}};
        QVERIFY(rules("SA").Confirma(sa).gravado);
        const int mcx = m_f.valor(QStringLiteral("select max(MCX_COD) from MOVIMENTOCAIXA")).toInt();
        // Cheque 1 stays open with both write-off columns null. Cheque 2 gets status 2 and, in
        // CHQ_BMC, the code of the withdrawal that paid it out.
        QCOMPARE(m_f.linhas(QStringLiteral("select CHQ_COD, CHQ_STS, CHQ_BPE, CHQ_BMC from CHEQUE order by CHQ_COD")),
                 (QStringList{QStringLiteral("1|1|null|null"), QStringLiteral("2|2|1|%1").arg(mcx)}));
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_VLR, MCX_DIN, MCX_CHQ from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)),
                 QStringList{QStringLiteral("-20|0|-20")});
        // The same cheque cannot be paid out twice.
        rec.clear();
        // Uses the same data under another operation: the cheque is no longer open, so the payment
        // is refused and the two earlier movements remain the only ones.
        QVERIFY(!rules("PG").Confirma(sa).gravado);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), 2);
    }

    // A fiscal station whose printer did not answer may post without it only with a manager's
    // password; the movement is written, nothing is printed and no PAF row is made.
    void intervencaoTecnica_data()
    {
        QTest::addColumn<bool>("senha");
        QTest::newRow("gerente autoriza") << true;
        QTest::newRow("gerente não autoriza") << false;
    }
    void intervencaoTecnica()
    {
        QFETCH(bool, senha);
        // The fixture's services answer the password question with this value and note each text
        // they were asked with.
        m_f.m_servicos.senhaGerente = senha;
        auto r = rules("SU", false);
        QVERIFY(r.intervencaoVisivel());
        // The option is offered when the printer is silent, not when it answers.
        QVERIFY(!rules("SU", true).intervencaoVisivel());
        const qsizetype fita = m_f.m_ecf->tape().size();
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("10"));
        l.historico = QStringLiteral("SEM ECF");
        l.intervencaoTecnica = true;
        QCOMPARE(r.Confirma(l).gravado, senha);
        // Asked once in both rows: a refused password ends the operation and is not asked for
        // again.
        QCOMPARE(m_f.m_servicos.senhasPedidas, QStringList{QStringLiteral("Intervenção técnica")});
        QCOMPARE(m_f.conta("MOVIMENTOCAIXA"), senha ? 1 : 0);
        // Even the authorised movement makes no R07 row, because there is no document whose
        // counters it could carry.
        QCOMPARE(m_f.conta("RELATORIOR07"), 0);
        QCOMPARE(m_f.m_ecf->tape().size(), fita);
    }

    // The account panel and the account kept as a number: text that is no number is 0, not null.
    void planoDeContas_data()
    {
        QTest::addColumn<QString>("plano");
        QTest::addColumn<QVariant>("gravado");
        QTest::newRow("conta analítica") << "11" << QVariant(11);
        QTest::newRow("zero") << "0" << QVariant(0);
        QTest::newRow("texto") << "abc" << QVariant(0);
    }
    void planoDeContas()
    {
        QFETCH(QString, plano);
        QFETCH(QVariant, gravado);
        // Account 10 has PLA_TIP S and account 11 has A. Just the second may receive entries, so
        // planoAnalitico() gives its name and nothing for 10 or for the unknown 99.
        m_f.exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_NOM, PLA_TIP) values (10, 'DESPESAS', 'S')"));
        m_f.exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_NOM, PLA_TIP) values (11, 'ENERGIA', 'A')"));
        QVERIFY(!rules("PG").planoVisivel());
        m_f.setProp("PRS_IPLL", QStringLiteral("S"));
        // The rules are built again after the property is set; the panel's visibility depends on
        // it.
        auto r = rules("PG");
        QVERIFY(r.planoVisivel());
        QCOMPARE(r.planoAnalitico(QStringLiteral("11")), std::optional<QString>(QStringLiteral("ENERGIA")));
        QCOMPARE(r.planoAnalitico(QStringLiteral("10")), std::optional<QString>());
        QCOMPARE(r.planoAnalitico(QStringLiteral("99")), std::optional<QString>());
        // The same 40 as in the payment screen, where it becomes the length of the history field.
        QCOMPARE(r.historicoMaximo(), 40);
        MessageRecorder rec;
        LancamentoNaoFiscal l;
        l.dinheiro = Currency::fromString(QStringLiteral("12"));
        l.historico = QStringLiteral("CONTA");
        l.plano = plano;
        QVERIFY(r.Confirma(l).gravado);
        const QVariant pla = m_f.valor(QStringLiteral("select MCX_PLA from MOVIMENTOCAIXA"));
        // toInt() also gives 0 for null, so null has to be ruled out first for the rows that
        // expect 0.
        QVERIFY(!pla.isNull());
        QCOMPARE(pla.toInt(), gravado.toInt());
    }

    // The COO after a linked document lands in the sale's R04; a sale without R04 changes nothing.
    void gravaVinculado()
    {
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_FUN) "
                                "values (500, 1, 'F', ?, ?, 1)"),
                 {QDate::currentDate(), CaixaFixture::serie()});
        // The row starts with COO 1 and no R04_CFV; the call below has to fill that column.
        m_f.exec(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_DTE, R04_HRA, R04_MOV) values (?, 1, ?, ?, 500)"),
                 {CaixaFixture::serie(), QDate::currentDate(), QTime(10, 0)});
        // Printing a report moves the printer's counter on, as a linked document would, so there
        // is a new number to store.
        m_f.m_ecf->RelatorioGerencial({QStringLiteral("LINHA")});
        EcfNaoFiscal::GravaVinculado(m_f.m_dm->writeTransaction(), *m_f.m_ecf, 500);
        QCOMPARE(m_f.valor(QStringLiteral("select R04_CFV from RELATORIOR04 where R04_MOV = 500")).toInt(),
                 m_f.m_ecf->NumCupom().toInt());
        // No sale 501 exists. The call must add no row and must not leave the write transaction
        // open.
        EcfNaoFiscal::GravaVinculado(m_f.m_dm->writeTransaction(), *m_f.m_ecf, 501);
        QVERIFY(!m_f.m_dm->writeTransaction().isActive());
        QCOMPARE(m_f.conta("RELATORIOR04"), 1);
    }
};

// Q_OBJECT is used in a class defined in a .cpp, so the generated .moc has to be included after
// the class.
PDV_TEST_MAIN(TstMovOpNaoFiscalRules)
#include "tst_movopnaofiscal_rules.moc"
