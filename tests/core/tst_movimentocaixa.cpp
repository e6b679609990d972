// The till's movement writer against a copy of the upgraded database: what lands where,
// and which totals the database moves.
#include <core/movimentocaixa.h>

#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>


namespace {

// The four tenders that a CAIXA row keeps totals for. The members keep their default values when
// the till asked for does not exist.
struct Totals {
    Currency din, chq, crt, crd;
};

} // namespace

class TstMovimentoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    FbDatabase m_db;

    // Values are bound to the question marks by position, so their order in the list must follow
    // the text.
    void exec(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_db, sql, params); }
    // Writes the row directly with status 1, operator 7 and opening time 08:00, leaving the rules
    // to the database. A till is identified by date and period together.
    void openTill(const QDate &data, int periodo)
    {
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, ?, 7, ?, 1)"),
             {data, periodo, QDateTime(data, QTime(8, 0))});
    }
    // Sets the closing time and status 2; the totals stay on the row and can still be read
    // afterwards.
    void closeTill(const QDate &data, int periodo)
    {
        exec(QStringLiteral("update CAIXA set CXA_DHF = ?, CXA_STS = 2 where CXA_DTA = ? and CXA_PER = ?"),
             {QDateTime(data, QTime(18, 0)), data, periodo});
    }
    // Reads in a transaction of its own, so it relies on the movement having been committed first.
    Totals totals(const QDate &data, int periodo)
    {
        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("select CXA_DIN, CXA_CHQ, CXA_CRT, CXA_CRD from CAIXA "
                                          "where CXA_DTA = ? and CXA_PER = ?"));
        st.setParam(0, data);
        st.setParam(1, periodo);
        st.execute();
        Totals t;
        if (st.next())
            t = {st.value(0).value<Currency>(), st.value(1).value<Currency>(), st.value(2).value<Currency>(),
                 st.value(3).value<Currency>()};
        return t;
    }
    // Finds the open till and writes the movement in one transaction. The commit also happens when
    // the result is an error, so a test that then counts no movements proves that the failed call
    // wrote nothing.
    Result<RecordedCashMovement> record(const CashMovement &m, const QDateTime &agora = QDateTime::currentDateTime())
    {
        FbTransaction tr(m_db);
        const OpenTill till = readOpenTill(tr);
        Result<RecordedCashMovement> r = recordCashMovement(tr, till, m, agora);
        tr.commit();
        return r;
    }
    int movementCount()
    {
        return TestSupport::valorSql(m_db, QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/caixa-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("caixa.fdb"));
        QString error;
        // The file has to be in place before the attach below. If the copy fails, init stops here
        // and m_db remains detached.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        TestSupport::useTestLockFolder();
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }
    void cleanup()
    {
        // The attach may not have been reached. The database is closed before its folder is
        // removed, as the file is still in use until then.
        if (m_db.isAttached())
            m_db.detach();
        m_dir.reset();
    }

    void totaisPorTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<Currency>("din");
        QTest::addColumn<Currency>("chq");
        QTest::addColumn<Currency>("crt");
        QTest::addColumn<Currency>("crd");
        QTest::addColumn<Currency>("pix");
        // Tells whether the database should move the till's totals for this kind. Amounts carry
        // their sign, so a payment is negative and lowers the total.
        QTest::addColumn<bool>("soma");
        // The opening row counts as a movement of the till but moves no total.
        QTest::newRow("abertura nao soma") << 1 << Currency(50) << Currency(0) << Currency(0) << Currency(0)
                                           << Currency(0) << false;
        QTest::newRow("pagamento manual em dinheiro") << 3 << Currency(-10) << Currency(0) << Currency(0)
                                                      << Currency(0) << Currency(0) << true;
        QTest::newRow("suprimento em dinheiro e cheque") << 2 << Currency(20) << Currency(5) << Currency(0)
                                                         << Currency(0) << Currency(0) << true;
        // Only the four totalled tenders reach the till; PIX stays on the movement.
        QTest::newRow("venda com cartao crediario e pix")
            << 8 << Currency::fromDecimal(1250, 2) << Currency(0) << Currency(30) << Currency(40) << Currency(15)
            << true;
        // The totals do not depend on a list of kinds known to the program: kind 20 adds to the
        // till like the others.
        QTest::newRow("tipo sem escritor no sistema") << 20 << Currency(7) << Currency(0) << Currency(0)
                                                      << Currency(0) << Currency(0) << true;
    }
    void totaisPorTipo()
    {
        QFETCH(int, tipo);
        QFETCH(Currency, din);
        QFETCH(Currency, chq);
        QFETCH(Currency, crt);
        QFETCH(Currency, crd);
        QFETCH(Currency, pix);
        QFETCH(bool, soma);
        const QDate dia(2026, 3, 2);
        openTill(dia, 1);
        // Starting from 100 shows that the amount is added and does not overwrite the total: a
        // payment of -10 must leave 90, while an opening of 50 must leave 100.
        exec(QStringLiteral("update CAIXA set CXA_DIN = 100 where CXA_DTA = ? and CXA_PER = 1"), {dia});

        CashMovement m;
        m.MCX_TIP = tipo;
        m.MCX_DIN = din;
        m.MCX_CHQ = chq;
        m.MCX_CRT = crt;
        m.MCX_CRD = crd;
        m.MCX_PIX = pix;
        // PIX is part of the movement's value even though the till has no total for it.
        m.MCX_VLR = din + chq + crt + crd + pix;
        m.MCX_HIS = QStringLiteral("MOVIMENTO DE TESTE");
        m.MCX_FUN = 7;
        const Result<RecordedCashMovement> r = record(m);
        QVERIFY(r.ok());
        // The movement was given neither date nor period; both are taken from the open till.
        QCOMPARE(r->MCX_DTA, dia);
        QCOMPARE(r->MCX_PER, 1);

        const Totals t = totals(dia, 1);
        const Currency zero;
        QCOMPARE(t.din, Currency(100) + (soma ? din : zero));
        QCOMPARE(t.chq, soma ? chq : zero);
        QCOMPARE(t.crt, soma ? crt : zero);
        QCOMPARE(t.crd, soma ? crd : zero);
        QCOMPARE(movementCount(), 1);
    }

    // A manual payment of 10.00 and its reversal; what the stored row holds.
    void pagamentoEEstorno()
    {
        const QDate dia(2026, 3, 2);
        openTill(dia, 1);
        CashMovement pagamento;
        pagamento.MCX_TIP = CashKind::PagamentoManual;
        pagamento.MCX_VLR = Currency(-10);
        pagamento.MCX_DIN = Currency(-10);
        // Ten characters more than the stored row keeps. The text is cut to 50 and the write
        // succeeds instead of failing on the length.
        pagamento.MCX_HIS = QString(60, QLatin1Char('X'));
        pagamento.MCX_PLA = 12;
        const QDateTime agora(dia, QTime(10, 15, 30));
        const Result<RecordedCashMovement> r = record(pagamento, agora);
        QVERIFY(r.ok());
        QCOMPARE(totals(dia, 1).din, Currency(-10));

        // The amounts change sign, so -10 becomes 10 and the till returns to 0. The kind has to be
        // set afterwards to mark the row as a reversal.
        CashMovement estorno = pagamento.negated();
        estorno.MCX_TIP = CashKind::EstornoRecebimentoPagamentoFiscal;
        estorno.MCX_HIS = QStringLiteral("ESTORNO");
        // Recorded with the current time although the till is dated 2 March 2026: the till is
        // chosen because it is open, not by comparing its date with the clock.
        const Result<RecordedCashMovement> e = record(estorno);
        QVERIFY(e.ok());
        QVERIFY(e->MCX_COD > r->MCX_COD);
        QCOMPARE(totals(dia, 1).din, Currency(0));

        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("select MCX_VLR, MCX_DIN, MCX_HIS, MCX_DHE, MCX_PLA, MCX_MCX, MCX_FUN "
                                          "from MOVIMENTOCAIXA where MCX_COD = ?"));
        // Looks at the payment again after its reversal, which must have left the first row as it
        // was.
        st.setParam(0, r->MCX_COD);
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).value<Currency>(), Currency(-10));
        QCOMPARE(st.value(1).value<Currency>(), Currency(-10));
        QCOMPARE(st.value(2).toString(), QString(50, QLatin1Char('X')));
        QCOMPARE(st.value(3).toDateTime(), agora);
        QCOMPARE(st.value(4).toInt(), 12);
        // Fields that were not filled in are stored as null, not as 0. The operator is not copied
        // from the till either, although that till was opened by operator 7.
        QVERIFY(st.value(5).isNull());
        QVERIFY(st.value(6).isNull());
    }

    // A reversal made later lands in the till open then, not in the reversed row's till.
    void estornoVaiParaCaixaAberto()
    {
        const QDate ontem(2026, 3, 1);
        const QDate hoje(2026, 3, 2);
        openTill(ontem, 2);
        CashMovement recebimento;
        recebimento.MCX_TIP = CashKind::RecebimentoManual;
        recebimento.MCX_VLR = recebimento.MCX_DIN = Currency(25);
        QVERIFY(record(recebimento).ok());
        // Has to come before the next openTill, since the database refuses a second open till.
        closeTill(ontem, 2);
        openTill(hoje, 1);

        CashMovement estorno = recebimento.negated();
        estorno.MCX_TIP = CashKind::EstornoRecebimentoPagamentoFiscal;
        const Result<RecordedCashMovement> e = record(estorno);
        QVERIFY(e.ok());
        QCOMPARE(e->MCX_DTA, hoje);
        QCOMPARE(e->MCX_PER, 1);
        // The closed till keeps its 25, and today's till goes to -25 without having received
        // anything itself.
        QCOMPARE(totals(ontem, 2).din, Currency(25));
        QCOMPARE(totals(hoje, 1).din, Currency(-25));
    }

    void semCaixaAberto()
    {
        const QDate dia(2026, 3, 2);
        openTill(dia, 1);
        closeTill(dia, 1);
        CashMovement m;
        m.MCX_TIP = CashKind::RecebimentoManual;
        m.MCX_VLR = m.MCX_DIN = Currency(5);
        const Result<RecordedCashMovement> r = record(m);
        // A missing open till is reported through the result and its message, not by an exception,
        // so callers have to check ok().
        QVERIFY(!r.ok());
        QCOMPARE(r.message(), QStringLiteral("Não existe caixa aberto!"));
        QCOMPARE(movementCount(), 0);
    }

    void segundoCaixaAbertoRecusado()
    {
        openTill(QDate(2026, 3, 2), 1);
        try {
            // This is a plain insert, so the refusal comes from the database itself and reaches
            // the caller as an FbError carrying its text.
            openTill(QDate(2026, 3, 2), 2);
            QFAIL("a second open till was accepted");
        } catch (const FbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Existe um Caixa em Aberto! Favor Verificar!")),
                     qPrintable(e.message()));
        }
        // The refused insert must leave the first till open and readable, with its period and
        // operator unchanged.
        FbTransaction tr(m_db);
        const OpenTill till = readOpenTill(tr);
        QVERIFY(till.aberto);
        QCOMPARE(till.CXA_PER, 1);
        QCOMPARE(till.CXA_FUN, 7);
    }

    // What the readers take as the deferred part of a movement.
    void aReceberCalculadoPeloBanco()
    {
        const QDate dia(2026, 3, 2);
        openTill(dia, 1);
        CashMovement venda;
        venda.MCX_TIP = CashKind::Venda;
        venda.MCX_DIN = Currency(60);
        venda.MCX_CRD = Currency(30);
        venda.MCX_PIX = Currency(20);
        venda.MCX_CRP = Currency(5);
        // The tenders add up to 60 + 30 + 20 + 5 = 115, and 115 less the change gives 100.
        venda.MCX_VLR = Currency(100); // 15.00 of change given
        const Result<RecordedCashMovement> r = record(venda);
        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("select MCX_RCB from MOVIMENTOCAIXA where MCX_COD = ?"));
        st.setParam(0, r->MCX_COD);
        st.execute();
        QVERIFY(st.next());
        // 30 + 20 + 5 = 55, the tenders other than cash. Taking cash from the value, 100 - 60,
        // would give 40, because the change has already been deducted there.
        QCOMPARE(st.value(0).value<Currency>(), Currency(55));
    }

    void nomesDosTipos()
    {
        const QList<int> tipos = cashKinds();
        // The codes have gaps: there are 34 kinds, yet the last code is 99 and code 34 has no
        // name. A new kind or tender column means updating these counts.
        QCOMPARE(tipos.size(), 34);
        QCOMPARE(tipos.last(), 99);
        QCOMPARE(cashKindName(1), QStringLiteral("Abertura do caixa"));
        QCOMPARE(cashKindName(20), QStringLiteral("Ajuste de caixa"));
        QCOMPARE(cashKindName(28), QStringLiteral("Estorno recebimento/pagamento fiscal"));
        QCOMPARE(cashKindName(99), QStringLiteral("Fechamento do caixa"));
        // An unknown code gives an empty name and no error.
        QCOMPARE(cashKindName(34), QString());
        QCOMPARE(cashTenderColumns().size(), 13);
    }
};

PDV_TEST_GUILESS_MAIN(TstMovimentoCaixa)
#include "tst_movimentocaixa.moc"
