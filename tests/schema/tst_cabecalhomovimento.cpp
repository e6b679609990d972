// The movement header triggers on the upgraded schema: the stock-count date guard, the
// number per kind (also under two tills at once), the cancellation cascade and the
// loyalty card.
#include <tests/support/testmain.h>
#include "schemafixture.h"

#include "../support/privatefbserver.h"

#include <QtCore/QDate>
#include <QtCore/QFile>

#include <thread>

// Qt runs init and cleanup around each test function and each data row, so every case gets its own
// database copy, one customer and movement codes counted from 1. The cases write rows; the results
// they read back, such as MOV_SEQ, CLI_DUC or the card balance, come from the database's triggers.
class TstCabecalhoMovimento : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dateGuard_data();
    void dateGuard();
    void numberPerKind();
    void numberPerKindTwoTills();
    void cancellationCascade();
    void cancellationReopensPreSale();
    void loyalty_data();
    void loyalty();
    void loyaltyUntouched_data();
    void loyaltyUntouched();

private:
    int insertMovement(int mot, const QDate &dte, const QVariantList &extra = {});
    void setLoyalty(const QString &use);
    SchemaFixture f;
    int m_next = 0;
};

namespace {
const QString kOpen = QStringLiteral("Não é permitido movimentar com data superior ao balanço em aberto!");
const QString kClosed = QStringLiteral("Não é permitido movimentar com data igual ou inferior ao último balanço!");
} // namespace

void TstCabecalhoMovimento::init()
{
    QString error;
    QVERIFY2(f.open(&error), qPrintable(error));
    m_next = 0;
    // The same type and document that insertMovement writes in MOV_TPC and MOV_INC, so the
    // movements made there belong to this customer.
    f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '11122233344', 'FULANO')"));
}

void TstCabecalhoMovimento::cleanup()
{
    f.close();
}

// Columns: MOV_CTF, MOV_TOT, MOV_DEV, MOV_DSP when given.
int TstCabecalhoMovimento::insertMovement(int mot, const QDate &dte, const QVariantList &extra)
{
    const int cod = ++m_next;
    QVariantList args{cod, mot, mot == 8 ? QStringLiteral("E") : QStringLiteral("S"), dte};
    // MOV_SEQ is sent as 99 while the tests expect 1, 2 and so on, which shows that the trigger
    // replaces what the caller sends. MOV_DTF, MOV_PEF and MOV_MCF are the same for all movements
    // made here, which puts a return and a sale in the same cash entry.
    QString cols = QStringLiteral("MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_SEQ, MOV_TPC, MOV_INC, MOV_DTF, MOV_PEF, MOV_MCF");
    QString vals = QStringLiteral("?, ?, ?, ?, 99, 'F', '11122233344', '2024-03-01', '1', '7'");
    // Either none or exactly four extra values: exec binds them by position to the four added
    // marks.
    if (!extra.isEmpty()) {
        cols += QStringLiteral(", MOV_CTF, MOV_TOT, MOV_DEV, MOV_DSP");
        vals += QStringLiteral(", ?, ?, ?, ?");
        args += extra;
    }
    f.exec(QStringLiteral("insert into MOVIMENTO (%1) values (%2)").arg(cols, vals), args);
    return cod;
}

void TstCabecalhoMovimento::setLoyalty(const QString &use)
{
    // Row 1 is changed if it is there and made if not, so just PRS_UCF differs between cases. The
    // expected balances work out with the 3 as a percentage and the 100 as the least sale that
    // earns.
    f.exec(QStringLiteral("update or insert into PROPSISTEMA (PRS_COD, PRS_UCF, PRS_CFP, PRS_TPV, PRS_TPD) "
                          "values (1, ?, 3, 100, 0) matching (PRS_COD)"),
           {use});
}

void TstCabecalhoMovimento::dateGuard_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("aberto, dia seguinte") << false << QDate(2024, 3, 11) << kOpen;
    QTest::newRow("aberto, mesmo dia") << false << QDate(2024, 3, 10) << QString();
    QTest::newRow("fechado, mesmo dia") << true << QDate(2024, 3, 10) << kClosed;
    QTest::newRow("fechado, dia anterior") << true << QDate(2024, 3, 9) << kClosed;
    QTest::newRow("fechado, dia seguinte") << true << QDate(2024, 3, 11) << QString();
}

void TstCabecalhoMovimento::dateGuard()
{
    QFETCH(bool, closed);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    // A count closed on 1 February stands in every case, so with the second count open the March
    // dates still lie after the last closed one.
    f.exec(QStringLiteral("insert into BALANCO (BAL_COD, BAL_DTA, BAL_DHF) values (1, '2024-02-01', '2024-02-01 18:00')"));
    // A null BAL_DHF keeps this count open; a time in it closes it. The same 10 March is then
    // accepted while open and refused once closed, and 11 March the other way round.
    f.exec(QStringLiteral("insert into BALANCO (BAL_COD, BAL_DTA, BAL_DHF) values (2, '2024-03-10', ?)"),
           {closed ? QVariant(QDateTime(QDate(2024, 3, 10), QTime(18, 0))) : QVariant()});
    QString error;
    try {
        insertMovement(1, date);
    } catch (const FbError &e) {
        error = e.message();
    }
    if (message.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(f.number(QStringLiteral("select count(*) from MOVIMENTO")), 1);
    } else {
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(f.number(QStringLiteral("select count(*) from MOVIMENTO")), 0);
    }
}

void TstCabecalhoMovimento::numberPerKind()
{
    const QDate d(2024, 3, 1);
    const int a = insertMovement(1, d);
    const int b = insertMovement(1, d);
    const int c = insertMovement(5, d);
    QCOMPARE(f.number(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"), {a}), 1);
    QCOMPARE(f.number(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"), {b}), 2);
    QCOMPARE(f.number(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"), {c}), 1);
    // The last of a kind removed: its number is given again.
    f.exec(QStringLiteral("delete from MOVIMENTO where MOV_COD = ?"), {b});
    // This is code 4, yet it takes number 2: with the second sale gone, the highest number left
    // for kind 1 is 1.
    const int d2 = insertMovement(1, d);
    QCOMPARE(f.number(QStringLiteral("select MOV_SEQ from MOVIMENTO where MOV_COD = ?"), {d2}), 2);
}

// Two tills insert a sale at the same time: the second waits for the first and takes
// the next number instead of the same one.
void TstCabecalhoMovimento::numberPerKindTwoTills()
{
    auto *server = TestSupport::PrivateFbServer::shared();
    if (!server)
        QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
    const QString path = server->dataFolder() + QStringLiteral("/seq-two-tills.fdb");
    // QFile::copy does not overwrite, so a file left by an earlier run would make it fail.
    QFile::remove(path);
    // Detached before copying, so that this test no longer has the file in use; path() still works
    // because close() keeps the folder.
    f.close();
    QVERIFY(QFile::copy(f.path(), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                               | QFile::ReadOther | QFile::WriteOther);

    const QString insert = QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) "
                                          "values (?, 1, 'S', '2024-03-01')");
    FbDatabase a;
    a.attach(server->params(path));
    // Stays open until the commit below, so that till B meets an insert that is not yet committed.
    FbTransaction ta(a);
    {
        FbStatement st(ta, insert);
        st.setParam(0, 1);
        st.execute();
    }
    QString errorB;
    // B has its own connection, made inside the thread. FbError is caught here because an
    // exception leaving a std::thread ends the whole process; errorB is read after join, when the
    // thread can no longer write it.
    std::thread tillB([&] {
        try {
            FbDatabase b;
            b.attach(server->params(path));
            FbTransaction tb(b);
            FbStatement st(tb, insert);
            st.setParam(0, 2);
            st.execute();
            st.close();
            tb.commit();
            b.detach();
        } catch (const FbError &e) {
            errorB = e.message();
        }
    });
    // Gives B half a second to reach its insert while A is still uncommitted.
    QTest::qWait(500);
    // Commit before join: B's insert waits for A's transaction, so joining first could hang the
    // test.
    ta.commit();
    tillB.join();
    QVERIFY2(errorB.isEmpty(), qPrintable(errorB));
    FbTransaction tr(a);
    FbStatement st(tr, QStringLiteral("select MOV_SEQ from MOVIMENTO order by MOV_COD"));
    st.execute();
    QList<int> seqs;
    while (st.next())
        seqs << st.value(0).toInt();
    st.close();
    tr.commit();
    a.detach();
    QCOMPARE(seqs, (QList<int>{1, 2}));
}

void TstCabecalhoMovimento::cancellationCascade()
{
    // Stock starts at 5; a return of 1 and a sale of 2 follow. Undoing just one of them would not
    // end at 5 again.
    f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_QTD) values (10, 'CAMISA', 5)"));
    const QDate d(2024, 3, 1);
    // The sale used 50.00 of returned goods from the same cash entry.
    const int ret = insertMovement(8, d);
    f.exec(QStringLiteral("update MOVIMENTO set MOV_SIT = 'E' where MOV_COD = ?"), {ret});
    f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE) "
                          "values (1, ?, 10, 'E', 1, '2024-03-01')"),
           {ret});
    // Card 0 means no card; 120 is the total, 50 the returned goods used and 0 the loyalty balance
    // spent.
    const int sale = insertMovement(1, d, {0, 120, 50, 0});
    f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE) "
                          "values (2, ?, 10, 'S', 2, '2024-03-01')"),
           {sale});
    f.exec(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_DTE, R04_HRA, R04_STD, R04_VTL, R04_MOV) "
                          "values ('BE0123', 55, '2024-03-01', '10:00', 120, 120, ?)"),
           {sale});
    const QString stockBefore = QStringLiteral("5.00");

    // Cancelling is this single update to kind 7 and situation C; the changes checked below are
    // left to the triggers.
    f.exec(QStringLiteral("update MOVIMENTO set MOV_MOT = 7, MOV_SIT = 'C' where MOV_COD = ?"), {sale});

    QCOMPARE(f.text(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_COD = 2")), QStringLiteral("C"));
    QVERIFY(f.value(QStringLiteral("select MOI_DTE from MOVIMENTOITENS where MOI_COD = 2")).isNull());
    QCOMPARE(f.text(QStringLiteral("select R04_IDC from RELATORIOR04 where R04_COO = 55")), QStringLiteral("S"));
    QCOMPARE(f.money(QStringLiteral("select R04_VTL from RELATORIOR04 where R04_COO = 55")), QStringLiteral("0.00"));
    QCOMPARE(f.text(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ?"), {ret}), QStringLiteral("C"));
    QCOMPARE(f.text(QStringLiteral("select MOI_SIT from MOVIMENTOITENS where MOI_COD = 1")), QStringLiteral("C"));
    // Both the sale and the return are undone: the stock is back where it started.
    QCOMPARE(f.money(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")), stockBefore);
    // No other sale of the customer is left: no last purchase date.
    QVERIFY(f.value(QStringLiteral("select CLI_DUC from CLIENTE where CLI_INF = '11122233344'")).isNull());
}

void TstCabecalhoMovimento::cancellationReopensPreSale()
{
    const int sale = insertMovement(1, QDate(2024, 3, 1));
    const int older = insertMovement(1, QDate(2024, 2, 20));
    // The customer's last purchase takes the date of the sale inserted last, 20 February, even
    // though the other sale is dated later.
    QCOMPARE(f.value(QStringLiteral("select CLI_DUC from CLIENTE")).toDate(), QDate(2024, 2, 20));
    f.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA')"));
    f.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT, "
                          "DAV_COO, DAV_CCF, DAV_MOV) values (7, 1, 1, '2024-03-01', 1, 'F', 12, 13, ?)"),
           {sale});
    f.exec(QStringLiteral("update MOVIMENTO set MOV_MOT = 7, MOV_SIT = 'C' where MOV_COD = ?"), {sale});
    QCOMPARE(f.text(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = 7")), QStringLiteral("A"));
    // coalesce is null only if all three columns are, so one query proves that each link to the
    // cancelled sale was cleared.
    QVERIFY(f.value(QStringLiteral("select coalesce(DAV_COO, DAV_CCF, DAV_MOV) from DOCUMENTOAUXILIARVENDA")).isNull());
    QCOMPARE(f.value(QStringLiteral("select CLI_DUC from CLIENTE")).toDate(), QDate(2024, 2, 20));
    Q_UNUSED(older);
}

void TstCabecalhoMovimento::loyalty_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("returned");
    QTest::addColumn<double>("spent");
    QTest::addColumn<QString>("balance");
    // 3% of 250.00 is 7.50.
    QTest::newRow("venda de 250,00") << 250.0 << 0.0 << 0.0 << QStringLiteral("7.50");
    // Under the 100.00 that earns, so nothing is credited.
    QTest::newRow("venda de 80,00") << 80.0 << 0.0 << 0.0 << QStringLiteral("0.00");
    // 40.00 less 60.00 is -20.00, and 3% of that is -0.60: the 100.00 minimum does not hold back a
    // debit.
    QTest::newRow("devolução maior que a venda") << 40.0 << 60.0 << 0.0 << QStringLiteral("-0.60");
    // The 10.00 spent is taken off and the sale earns no 7.50 on top.
    QTest::newRow("saldo usado como desconto") << 250.0 << 0.0 << 10.0 << QStringLiteral("-10.00");
}

void TstCabecalhoMovimento::loyalty()
{
    QFETCH(double, total);
    QFETCH(double, returned);
    QFETCH(double, spent);
    QFETCH(QString, balance);
    setLoyalty(QStringLiteral("S"));
    const int sale = insertMovement(1, QDate(2024, 3, 1), {42, total, returned, spent});
    const QString card = QStringLiteral("select CCF_DES from CLIENTECARTAOFIDELIDADE where CCF_NCF = 42");
    // The card row is not inserted by the test: the trigger makes it. money() reads a missing row
    // as 0.00 too, so the 80.00 case holds with or without one.
    QCOMPARE(f.money(card), balance);
    f.exec(QStringLiteral("update MOVIMENTO set MOV_MOT = 7, MOV_SIT = 'C' where MOV_COD = ?"), {sale});
    QCOMPARE(f.money(card), QStringLiteral("0.00"));
    // A later update of the cancelled sale reverses nothing more.
    f.exec(QStringLiteral("update MOVIMENTO set MOV_TOT = MOV_TOT where MOV_COD = ?"), {sale});
    // A second reversal would show as -7.50 in the first data row.
    QCOMPARE(f.money(card), QStringLiteral("0.00"));
}

void TstCabecalhoMovimento::loyaltyUntouched_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<int>("card");
    QTest::newRow("sem cartão") << QStringLiteral("S") << 0;
    QTest::newRow("cartão fora de uso") << QStringLiteral("N") << 42;
}

void TstCabecalhoMovimento::loyaltyUntouched()
{
    QFETCH(QString, use);
    QFETCH(int, card);
    setLoyalty(use);
    insertMovement(1, QDate(2024, 3, 1), {card, 250.0, 0.0, 0.0});
    // Rows are counted because money() would give 0.00 for an unused card and for a missing one
    // alike.
    QCOMPARE(f.number(QStringLiteral("select count(*) from CLIENTECARTAOFIDELIDADE")), 0);
}

PDV_TEST_GUILESS_MAIN(TstCabecalhoMovimento)
#include "tst_cabecalhomovimento.moc"
