// The cash register rules of the database: one open register, reopening, the carried
// cash balance, entries rolled up into the register's totals, cheques, and receivables
// that follow their cash entry.
#include "stepfixture.h"

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// The refusals are matched with contains, so either text may sit inside a longer database error. A
// changed accent or word in the trigger's message makes the checks fail.
const QString kAberto = QStringLiteral("Existe um Caixa em Aberto! Favor Verificar!");
const QString kExtorno = QStringLiteral("Existe um Caixa em Aberto! Extorno do Caixa não pode ser Efetuado!");

using SchemaTest::toNumber;

// Wraps the statements of a cash register day. A register is named by date and period, and open,
// close and reopen return the error text, empty when the statement went through. The tests build
// one Till apiece and count rows without a where clause, so they rely on starting with no
// registers, entries or titles from another test.
class Till : public SchemaTest::Database {
public:
    // The carried balance lives in PROPSISTEMA, so its single row has to exist before a register
    // closes; saldo() reads that row.
    Till() { exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD) values (1)")); }

    QString open(const QDate &d, int per)
    {
        return failure(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER) values (?, ?)"), {d, per});
    }
    // A register counts as closed once CXA_DHF holds a time. An update that matches no row is no
    // error in SQL, so an empty result alone does not prove that a register was closed.
    QString close(const QDate &d, int per)
    {
        return failure(QStringLiteral("update CAIXA set CXA_DHF = current_timestamp where CXA_DTA = ? and CXA_PER = ?"),
                       {d, per});
    }
    // Clearing CXA_DHF is what opens the register again; the key and the rest of the row stay as
    // they were.
    QString reopen(const QDate &d, int per)
    {
        return failure(QStringLiteral("update CAIXA set CXA_DHF = null where CXA_DTA = ? and CXA_PER = ?"), {d, per});
    }
    // MCX_VLR is not passed in but summed from the four parts: din 20, chq 5, crt 7 and crd 9
    // store 41. Parts left out are zero, and a payment is written with negative amounts.
    void entry(const QDate &d, int per, int cod, int tip, double din, double chq = 0, double crt = 0, double crd = 0)
    {
        exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, MCX_CHQ, "
                            "MCX_CRT, MCX_CRD) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {d, per, cod, tip, din + chq + crt + crd, din, chq, crt, crd});
    }
    double total(const QString &column, const QDate &d, int per)
    {
        // A column name cannot be bound as a parameter, so it goes into the text through arg,
        // while the date and period are bound. Pass column names written in the tests here, not
        // data.
        return toNumber(value(QStringLiteral("select %1 from CAIXA where CXA_DTA = ? and CXA_PER = ?").arg(column),
                              {d, per}));
    }
    // There is no where clause because the constructor writes the one settings row.
    double saldo() { return toNumber(value(QStringLiteral("select PRS_SCD from PROPSISTEMA"))); }
};

// Several statements below spell the first day out as '2024-03-01'. Those literals and kDia1 have
// to stay the same date, or the titles and payments no longer meet.
const QDate kDia1(2024, 3, 1);
const QDate kDia2(2024, 3, 2);

} // namespace

class TstCaixa : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void oneOpenRegisterAtATime();
    // QtTest runs a function ending in _data first and then calls its namesake once for each row,
    // so the two names have to stay paired.
    void reopening_data();
    void reopening();
    void closingCarriesTheNewestCash();
    void entriesRollUp_data();
    void entriesRollUp();
    void changedEntryMovesTheDifference();
    void deletedReceiptTakesItsChequesAlong();
    void deletedPaymentPutsChequesBack();
    void receivableFollowsItsCashEntry();
    void oldClosingTriggerReleasedDocument90();
    void titleBalanceFollowsItsPayments();
    void changedPaymentMovesItsTitle_data();
    void changedPaymentMovesItsTitle();
    void manualTitleGetsItsOwnEntry_data();
    void manualTitleGetsItsOwnEntry();
    void changedManualTitleMovesOnlyItsEntry();
};

void TstCaixa::initTestCase()
{
    // QtTest calls initTestCase once before the other test functions, so the lock folder is set
    // before the first Till is built.
    TestSupport::useTestLockFolder();
}

void TstCaixa::oneOpenRegisterAtATime()
{
    Till till;
    // Moving the generator by 5 gives it a value that a plain default would hardly match. The new
    // register must then hold this same number in CXA_MOV, which shows that opening reads the
    // generator's current value without moving it on.
    const qint64 generator = till.value(QStringLiteral("select gen_id(GEN_MOV_COD, 5) from rdb$database")).toLongLong();
    QCOMPARE(till.open(kDia1, 1), QString());
    QCOMPARE(till.value(QStringLiteral("select CXA_MOV from CAIXA")).toLongLong(), generator);
    // Another period of the same day is enough to be refused. The count that follows shows that
    // the refused insert left no row, and the same insert succeeds once period 1 is closed.
    const QString error = till.open(kDia1, 2);
    QVERIFY2(error.contains(kAberto), qPrintable(error));
    QCOMPARE(till.value(QStringLiteral("select count(*) from CAIXA")).toInt(), 1);
    QCOMPARE(till.close(kDia1, 1), QString());
    QCOMPARE(till.open(kDia1, 2), QString());
}

void TstCaixa::reopening_data()
{
    QTest::addColumn<bool>("laterOpen");
    QTest::addColumn<QString>("message");
    // An empty message in the second row stands for a reopening that must succeed; the test body
    // branches on that.
    QTest::newRow("caixa posterior aberto") << true << kExtorno;
    QTest::newRow("só um caixa anterior aberto") << false << QString();
}

void TstCaixa::reopening()
{
    QFETCH(bool, laterOpen);
    QFETCH(QString, message);
    Till till;
    // Both periods of day 1 end up closed, so the register opened in the branch below is the only
    // open one when period 2 is reopened.
    QCOMPARE(till.open(kDia1, 1), QString());
    QCOMPARE(till.close(kDia1, 1), QString());
    QCOMPARE(till.open(kDia1, 2), QString());
    QCOMPARE(till.close(kDia1, 2), QString());
    if (laterOpen) {
        QCOMPARE(till.open(kDia2, 1), QString());
    } else {
        // An earlier register left open does not stand in the way.
        QCOMPARE(till.reopen(kDia1, 1), QString());
    }
    // The target is period 2 of day 1. Day 2 comes after it and blocks it, while period 1 comes
    // before it and does not.
    const QString error = till.reopen(kDia1, 2);
    if (message.isEmpty()) {
        QCOMPARE(error, QString());
        QVERIFY(till.value(QStringLiteral("select CXA_DHF from CAIXA where CXA_DTA = ? and CXA_PER = 2"), {kDia1})
                    .isNull());
    } else {
        // Besides the message, the closing time must still be there: the refused update may not
        // leave the register half reopened.
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!till.value(QStringLiteral("select CXA_DHF from CAIXA where CXA_DTA = ? and CXA_PER = 2"), {kDia1})
                     .isNull());
    }
}

// Only the newest register carries its cash into the settings row.
void TstCaixa::closingCarriesTheNewestCash()
{
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    // Kind 2 counts towards the register's cash, so closing has 100 to carry.
    till.entry(kDia1, 1, 1, 2, 100);
    QCOMPARE(till.close(kDia1, 1), QString());
    QCOMPARE(till.saldo(), 100.0);
    QCOMPARE(till.open(kDia2, 1), QString());
    till.entry(kDia2, 1, 1, 2, 350);
    QCOMPARE(till.close(kDia2, 1), QString());
    // The balance is replaced, not added up: after 100 from day 1, closing day 2 with 350 gives
    // 350 and not 450.
    QCOMPARE(till.saldo(), 350.0);
    // A change to the older closed register leaves the carried balance alone.
    till.exec(QStringLiteral("update CAIXA set CXA_DHF = CXA_DHF where CXA_DTA = ?"), {kDia1});
    // Assigning CXA_DHF to itself still fires the update triggers. If the date were not compared,
    // this would bring back the 100 of day 1.
    QCOMPARE(till.saldo(), 350.0);
}

void TstCaixa::entriesRollUp_data()
{
    QTest::addColumn<int>("tip");
    // Holds the expected CXA_DIN after an entry with 20 in cash. Kind 1 is the one row where the
    // register stays at zero.
    QTest::addColumn<double>("afterInsert");
    QTest::newRow("abertura") << 1 << 0.0;
    QTest::newRow("recebimento manual") << 2 << 20.0;
    QTest::newRow("pagamento manual") << 3 << 20.0;
    QTest::newRow("contas a receber") << 5 << 20.0;
    QTest::newRow("venda") << 11 << 20.0;
    QTest::newRow("fechamento") << 99 << 20.0;
}

// Every kind but the opening counts the same way when written and when deleted.
void TstCaixa::entriesRollUp()
{
    QFETCH(int, tip);
    QFETCH(double, afterInsert);
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    // Four different amounts are used so that a part added to the wrong column shows up as a wrong
    // number.
    till.entry(kDia1, 1, 1, tip, 20, 5, 7, 9);
    QCOMPARE(till.total(QStringLiteral("CXA_DIN"), kDia1, 1), afterInsert);
    // afterInsert also serves as a yes or no: 20 means the kind counts, so the credit total must
    // be 9, and 0 means it must stay 0.
    QCOMPARE(till.total(QStringLiteral("CXA_CRD"), kDia1, 1), afterInsert ? 9.0 : 0.0);
    till.exec(QStringLiteral("delete from MOVIMENTOCAIXA"));
    // For the opening kind this matters as well: nothing was added on insert, so a delete that
    // subtracted anyway would leave CXA_DIN at -20.
    for (const char *c : {"CXA_DIN", "CXA_CHQ", "CXA_CRT", "CXA_CRD"})
        QCOMPARE(till.total(QString::fromLatin1(c), kDia1, 1), 0.0);
}

void TstCaixa::changedEntryMovesTheDifference()
{
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    till.entry(kDia1, 1, 1, 2, 20);
    // Only MCX_DIN changes and MCX_VLR stays at 20, so the register has to follow the cash part:
    // 20 plus the difference of 15 makes 35.
    till.exec(QStringLiteral("update MOVIMENTOCAIXA set MCX_DIN = 35"));
    QCOMPARE(till.total(QStringLiteral("CXA_DIN"), kDia1, 1), 35.0);
    // Turned into an opening entry it no longer counts.
    till.exec(QStringLiteral("update MOVIMENTOCAIXA set MCX_TIP = 1"));
    // The change of kind takes the full 35 back out, although no amount was touched.
    QCOMPARE(till.total(QStringLiteral("CXA_DIN"), kDia1, 1), 0.0);
    // An entry of a register that does not exist moves nothing and raises nothing.
    till.entry(kDia2, 1, 1, 2, 20);
    QCOMPARE(till.total(QStringLiteral("CXA_DIN"), kDia1, 1), 0.0);
}

void TstCaixa::deletedReceiptTakesItsChequesAlong()
{
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    till.entry(kDia1, 1, 1, 2, 0, 50);
    // Both cheques hang on entry 1 of the same day and period and differ in CHQ_ORI: 5 for cheque
    // 1, 1 for cheque 2. That column decides which of them goes with the entry.
    till.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_DTA, CHQ_PER, CHQ_MCX) "
                             "values (1, 5, 1, ?, 1, 1)"),
              {kDia1});
    till.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_DTA, CHQ_PER, CHQ_MCX) "
                             "values (2, 1, 1, ?, 1, 1)"),
              {kDia1});
    QCOMPARE(till.total(QStringLiteral("CXA_CHQ"), kDia1, 1), 50.0);
    till.exec(QStringLiteral("delete from MOVIMENTOCAIXA"));
    QCOMPARE(till.total(QStringLiteral("CXA_CHQ"), kDia1, 1), 0.0);
    // list joins the remaining codes with commas, so a plain "2" proves in one check that cheque 1
    // went and cheque 2 stayed.
    QCOMPARE(till.value(QStringLiteral("select list(CHQ_COD) from CHEQUE")).toString(), QStringLiteral("2"));
}

void TstCaixa::deletedPaymentPutsChequesBack()
{
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    // A payment by cheque is negative and pulls the register down to -50; deleting it has to add
    // the 50 back.
    till.entry(kDia1, 1, 7, 3, 0, -50);
    // This cheque is tied to the payment by CHQ_BDT, CHQ_BPE and CHQ_BMC, not by the columns that
    // the receipt test uses. CHQ_BMC must equal the entry's code, 7.
    till.exec(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_ORI, CHQ_STS, CHQ_BDT, CHQ_BPE, CHQ_BMC) "
                             "values (1, 1, 3, ?, 1, 7)"),
              {kDia1});
    QCOMPARE(till.total(QStringLiteral("CXA_CHQ"), kDia1, 1), -50.0);
    till.exec(QStringLiteral("delete from MOVIMENTOCAIXA"));
    QCOMPARE(till.total(QStringLiteral("CXA_CHQ"), kDia1, 1), 0.0);
    QCOMPARE(till.value(QStringLiteral("select CHQ_STS from CHEQUE")).toInt(), 1);
    // coalesce is null only if all three columns are, so this one check covers the whole link.
    QVERIFY(till.value(QStringLiteral("select coalesce(CHQ_BDT, CHQ_BPE, CHQ_BMC) from CHEQUE")).isNull());
}

void TstCaixa::receivableFollowsItsCashEntry()
{
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    till.entry(kDia1, 1, 3, 5, 0, 0, 0, 100);
    // entry() stored 100 as the sum of the parts. The title below has REC_VLT 300 and REC_VLR 100,
    // so the entry's total is raised to match before the two are linked through number 3.
    till.exec(QStringLiteral("update MOVIMENTOCAIXA set MCX_VLR = 300"));
    till.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_BKP, REC_ORI, REC_VLT, "
                             "REC_VLR) values (1, ?, 1, 3, 'N', 1, 300, 100)"),
              {kDia1});
    // REC_VLT drives MCX_VLR and REC_VLR drives MCX_CRD. The changed entry then moves the register
    // in turn, so CXA_CRD falls from 100 to 80 without being written here.
    till.exec(QStringLiteral("update RECEBER set REC_VLT = 250, REC_VLR = 80 where REC_COD = 1"));
    QCOMPARE(toNumber(till.value(QStringLiteral("select MCX_VLR from MOVIMENTOCAIXA"))), 250.0);
    QCOMPARE(toNumber(till.value(QStringLiteral("select MCX_CRD from MOVIMENTOCAIXA"))), 80.0);
    QCOMPARE(till.total(QStringLiteral("CXA_CRD"), kDia1, 1), 80.0);
    // An instalment already backed up is left alone.
    till.exec(QStringLiteral("update RECEBER set REC_BKP = 'S', REC_VLT = 200 where REC_COD = 1"));
    // REC_BKP and REC_VLT changed in the same statement, and the entry kept 250 instead of taking
    // 200.
    QCOMPARE(toNumber(till.value(QStringLiteral("select MCX_VLR from MOVIMENTOCAIXA"))), 250.0);
    // The flag goes back to 'N' first, so that the delete acts on a title that is not backed up.
    // The entry then goes with it, and the entry's removal takes the credit out of the register.
    till.exec(QStringLiteral("update RECEBER set REC_BKP = 'N' where REC_COD = 1"));
    till.exec(QStringLiteral("delete from RECEBER where REC_COD = 1"));
    QCOMPARE(till.value(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), 0);
    QCOMPARE(till.total(QStringLiteral("CXA_CRD"), kDia1, 1), 0.0);
}

// The closing trigger of the years before 1800605, put back on a copy.
void TstCaixa::oldClosingTriggerReleasedDocument90()
{
    Till till;
    // All statements of the step that mention the trigger run, in the step's own order, and take
    // the place of what the finished schema has under that name.
    for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(QStringLiteral("1200601")).actions)
        for (const QString &sql : a.statements)
            if (sql.contains(QStringLiteral("TR_MCX_INS")))
                till.exec(sql);
    QCOMPARE(till.open(kDia1, 1), QString());
    till.exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD) values (1)"));
    // Movement and invoice point at each other, so the movement is written first without an
    // invoice and receives MOV_NTF once invoice 70 exists.
    till.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_DTF, MOV_PEF) "
                             "values (7, 1, ?, ?, '1')"),
              {kDia1, kDia1});
    till.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD) values (90)"));
    till.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOV, NFS_NRO) values (70, 90, 7, 1)"));
    till.exec(QStringLiteral("update MOVIMENTO set MOV_NTF = 70 where MOV_COD = 7"));
    // Employee 1 and movement 7 have to exist by now, because the pre-sale row refers to both.
    till.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_MOV) "
                             "values (1, 1, 1, ?, 1, 7)"),
              {kDia1});
    // The kind 99 entry is what sets the old trigger off; its amount is zero because no total is
    // checked here.
    till.entry(kDia1, 1, 9, 99, 0);
    QCOMPARE(till.value(QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 0);
    QVERIFY(till.value(QStringLiteral("select MOV_NTF from MOVIMENTO")).isNull());
    // Joining a null with || gives null, so a cleared DAV_MOV is turned into 0. "C0" therefore
    // means status C and no movement.
    QCOMPARE(till.value(QStringLiteral("select DAV_SIT || coalesce(DAV_MOV, 0) from DOCUMENTOAUXILIARVENDA")).toString(),
             QStringLiteral("C0"));
}

// REC_SLD = REC_VLR + REC_VMU + REC_VJU - REC_VDE - REC_VTP on every write of a title; each
// payment row moves the title's totals and payment date, and deleting it undoes that.
void TstCaixa::titleBalanceFollowsItsPayments()
{
    Till till;
    const QString chave = QStringLiteral("REC_DTA = '2024-03-01' and REC_PER = 1 and REC_MCX = 5 and REC_COD = 1");
    // Puts balance, paid total and payment date into one text, so that a single comparison covers
    // all three with their two decimals. A missing date becomes '-', since a null would blank the
    // whole text.
    const auto titulo = [&] {
        return till.value(QStringLiteral("select cast(REC_SLD as varchar(20)) || '|' || cast(REC_VTP as varchar(20)) || '|' "
                                         "|| coalesce(cast(REC_DTP as varchar(10)), '-') from RECEBER where ") + chave)
            .toString();
    };
    // No register is opened in this test: the titles are written with REC_BKP 'S' and their entry
    // numbers have no cash entry behind them.
    till.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_VLR, REC_BKP) "
                             "values ('2024-03-01', 1, 5, 1, 100, 'S')"));
    QCOMPARE(titulo(), QStringLiteral("100.00|0.00|-"));
    const QString pagamento = QStringLiteral(
        "insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP, PRE_MUL, PRE_JUR, PRE_DES, "
        "PRE_DTP) values ('2024-03-01', 1, 5, 1, ?, ?, ?, ?, ?, ?)");
    till.exec(pagamento, {1, 60, 0, 0, 0, kDia1});
    QCOMPARE(titulo(), QStringLiteral("40.00|60.00|2024-03-01"));
    // Fine 2, interest 1 and discount 0.50 with the rest: the title is paid.
    till.exec(pagamento, {2, 42.5, 2, 1, 0.5, kDia2});
    // 100 + 2 + 1 - 0.50 - 102.50 = 0, where 102.50 is 60 plus 42.50.
    QCOMPARE(titulo(), QStringLiteral("0.00|102.50|2024-03-02"));
    till.exec(QStringLiteral("delete from RECEBERPAGTO where PRE_COD = 2"));
    // The payment date steps back to that of the payment still there, and to none once the last
    // one is deleted.
    QCOMPARE(titulo(), QStringLiteral("40.00|60.00|2024-03-01"));
    till.exec(QStringLiteral("delete from RECEBERPAGTO where PRE_COD = 1"));
    QCOMPARE(titulo(), QStringLiteral("100.00|0.00|-"));
    // A credit of the customer is a negative balance.
    till.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_VLR, REC_BKP) "
                             "values ('2024-03-01', 1, 6, 1, -30, 'S')"));
    QCOMPARE(till.value(QStringLiteral("select cast(REC_SLD as varchar(20)) from RECEBER where REC_MCX = 6")).toString(),
             QStringLiteral("-30.00"));
}

// Titles A (100.00) and B (80.00), A with one payment of 55.00 on day 1; the payment row is then
// changed. Each title shows balance|paid|fine|payment date.
void TstCaixa::changedPaymentMovesItsTitle_data()
{
    // The text is the set part of an update and is appended as it stands to the statement in the
    // test body.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("titleA");
    QTest::addColumn<QString>("titleB");
    QTest::newRow("valor pago de 55 para 40")
        << QStringLiteral("PRE_VLP = 40") << QStringLiteral("60.00|40.00|0.00|2024-03-01")
        << QStringLiteral("80.00|0.00|0.00|-");
    // 100 + 2 + 3 - 60 = 45. The interest has no place of its own in the result and shows up only
    // through the balance.
    QTest::newRow("multa e juro acrescentados")
        << QStringLiteral("PRE_VLP = 60, PRE_MUL = 2, PRE_JUR = 3") << QStringLiteral("45.00|60.00|2.00|2024-03-01")
        << QStringLiteral("80.00|0.00|0.00|-");
    QTest::newRow("data do pagamento corrigida")
        << QStringLiteral("PRE_DTP = '2024-03-02'") << QStringLiteral("45.00|55.00|0.00|2024-03-02")
        << QStringLiteral("80.00|0.00|0.00|-");
    // Changing the entry number alone hands the payment over: A returns to 100 with no date, and B
    // falls to 80 - 55 = 25 and takes the date.
    QTest::newRow("pagamento passado ao outro título")
        << QStringLiteral("PRE_MCX = 6") << QStringLiteral("100.00|0.00|0.00|-")
        << QStringLiteral("25.00|55.00|0.00|2024-03-01");
}

void TstCaixa::changedPaymentMovesItsTitle()
{
    QFETCH(QString, change);
    QFETCH(QString, titleA);
    QFETCH(QString, titleB);
    Till till;
    const auto titulo = [&](int mcx) {
        return till
            .value(
                QStringLiteral("select cast(REC_SLD as varchar(20)) || '|' || cast(REC_VTP as varchar(20)) || '|' "
                               "|| cast(REC_VMU as varchar(20)) || '|' || coalesce(cast(REC_DTP as varchar(10)), '-') "
                               "from RECEBER where REC_DTA = '2024-03-01' and REC_PER = 1 and REC_MCX = ? "
                               "and REC_COD = 1"),
                {mcx})
            .toString();
    };
    // Title A has entry number 5 and B has 6. The rest of their key is equal, which is why
    // changing PRE_MCX is enough to move a payment from one to the other.
    for (const auto &[mcx, valor] : {std::pair{5, 100}, std::pair{6, 80}})
        till.exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_VLR, REC_BKP) "
                                 "values ('2024-03-01', 1, ?, 1, ?, 'S')"),
                  {mcx, valor});
    till.exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP, PRE_MUL, "
                             "PRE_JUR, PRE_DES, PRE_DTP) values ('2024-03-01', 1, 5, 1, 1, 55, 0, 0, 0, ?)"),
              {kDia1});
    // Checks the starting state first, so that a fault in the insert is not taken for one in the
    // update.
    QCOMPARE(titulo(5), QStringLiteral("45.00|55.00|0.00|2024-03-01"));
    // There is one payment row, so the update needs no where clause.
    till.exec(QStringLiteral("update RECEBERPAGTO set ") + change);
    QCOMPARE(titulo(5), titleA);
    QCOMPARE(titulo(6), titleB);
}

// Each batch is one transaction of titles "origin,entry,instalment,invoice,value" ("-": no
// entry number); the cash entries are listed as kind|total|credit|titles under them.
void TstCaixa::manualTitleGetsItsOwnEntry_data()
{
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<QString>("entries");
    // Lists the REC_MCX of the titles in rising order. "novo" stands for a number drawn from the
    // generator during the test, since its actual value is not fixed.
    QTest::addColumn<QString>("numbers");
    QTest::newRow("título digitado na tela")
        << QStringList{"1,1,1,100,100"} << QStringLiteral("5|100.00|100.00|1") << QStringLiteral("novo");
    // Both titles come in with entry 1 and instalment 1 in the same transaction and still must not
    // share an entry.
    QTest::newRow("dois digitados, cada um no seu")
        << QStringList{"1,1,1,100,100;1,1,1,50,50"} << QStringLiteral("5|100.00|100.00|1 5|50.00|50.00|1")
        << QStringLiteral("novo novo");
    // Titles without a number in one transaction share an entry. Its total is the invoice's 90,
    // taken once and not three times, while the credit adds up 30 + 30 + 30.
    QTest::newRow("geração de três parcelas") << QStringList{"1,-,1,90,30;1,-,2,90,30;1,-,3,90,30"}
                                              << QStringLiteral("5|90.00|90.00|3") << QStringLiteral("novo novo novo");
    QTest::newRow("duas gerações") << QStringList{"1,-,1,60,30;1,-,2,60,30", "1,-,1,40,40"}
                                   << QStringLiteral("5|60.00|60.00|2 5|40.00|40.00|1")
                                   << QStringLiteral("novo novo novo");
    // A title that brings a number other than 1 keeps it, and no cash entry is written for it.
    QTest::newRow("título com lançamento próprio") << QStringList{"1,7,1,100,100"} << QString() << QStringLiteral("7");
    // Origin 2 keeps even number 1, so the renumbering depends on the origin as well as on the
    // number.
    QTest::newRow("parcela de venda") << QStringList{"2,1,1,100,100"} << QString() << QStringLiteral("1");
}

void TstCaixa::manualTitleGetsItsOwnEntry()
{
    QFETCH(QStringList, batches);
    QFETCH(QString, entries);
    QFETCH(QString, numbers);
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    // A step of 0 reads the generator without moving it. Numbers above this value were drawn while
    // the titles were written.
    const qint64 before = till.value(QStringLiteral("select gen_id(GEN_MCX_COD, 0) from rdb$database")).toLongLong();
    for (const QString &batch : batches) {
        // The transaction spans the whole batch, because titles without a number are grouped
        // within it. Committing after each title would split the three instalments.
        FbTransaction tr(till.db());
        for (const QString &title : batch.split(QLatin1Char(';'))) {
            const QStringList c = title.split(QLatin1Char(','));
            FbStatement st(tr,
                           QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_ORI, REC_MCX, REC_COD, REC_VLT, "
                                          "REC_VLR) values (?, 1, ?, ?, ?, ?, ?)"));
            st.setParam(0, kDia1);
            st.setParam(1, c.at(0).toInt());
            // The dash becomes a null REC_MCX, which is a different case from the number 1 sent by
            // the other rows.
            st.setParam(2, c.at(1) == QLatin1String("-") ? QVariant() : QVariant(c.at(1).toInt()));
            // Fields 2 to 4 go to parameters 3 to 5, one further on, because the date takes
            // parameter 0 and has no field in the text.
            for (int i = 2; i < 5; ++i)
                st.setParam(i + 1, c.at(i).toInt());
            st.execute();
        }
        tr.commit();
    }
    QStringList found;
    FbTransaction tr(till.db());
    {
        // The subselect counts the titles under each entry, which shows whether they were shared
        // or split. Ordering by MCX_COD keeps the result in the order the numbers were drawn.
        FbStatement st(tr, QStringLiteral("select MCX_TIP || '|' || cast(MCX_VLR as varchar(20)) || '|' || "
                                          "cast(MCX_CRD as varchar(20)) || '|' || (select count(*) from RECEBER where "
                                          "REC_DTA = MCX_DTA and REC_PER = MCX_PER and REC_MCX = MCX_COD) "
                                          "from MOVIMENTOCAIXA order by MCX_COD"));
        st.execute();
        while (st.next())
            found << st.value(0).toString();
    }
    QStringList mcx;
    {
        FbStatement g(tr, QStringLiteral("select gen_id(GEN_MCX_COD, 0) from rdb$database"));
        g.execute();
        // If the generator could not be read, after equals before and no number is shown as new.
        const qint64 after = g.next() ? g.value(0).toLongLong() : before;
        g.close();
        FbStatement st(tr, QStringLiteral("select REC_MCX from RECEBER order by REC_MCX"));
        st.execute();
        while (st.next()) {
            const qint64 v = st.value(0).toLongLong();
            // The upper bound keeps a number given by the row from passing as new: with the
            // generator still at 0, a 7 lies above before but also above after, so it is shown as
            // "7".
            mcx << (v > before && v <= after ? QStringLiteral("novo") : st.value(0).toString());
        }
    }
    tr.commit();
    QCOMPARE(found.join(QLatin1Char(' ')), entries);
    QCOMPARE(mcx.join(QLatin1Char(' ')), numbers);
}

// Titles typed on the screen all came with entry 1, the till's opening: changing one of them
// moved the opening. Now each moves its own entry, and deleting it takes only that entry.
void TstCaixa::changedManualTitleMovesOnlyItsEntry()
{
    Till till;
    QCOMPARE(till.open(kDia1, 1), QString());
    // Moves the generator on by one, because the opening entry is written by hand as number 1 and
    // a drawn number must not collide with it.
    till.value(QStringLiteral("select gen_id(GEN_MCX_COD, 1) from rdb$database"));
    till.entry(kDia1, 1, 1, 1, 100);
    const QString insert = QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_ORI, REC_MCX, REC_COD, REC_BKP, "
                                          "REC_VLT, REC_VLR) values (?, 1, 1, 1, 1, 'N', ?, ?)");
    // Both inserts carry the same date, period, entry and instalment. They can stand side by side
    // because each is given a new entry number on the way in.
    till.exec(insert, {kDia1, 100, 100});
    till.exec(insert, {kDia1, 50, 50});
    const int first = till.value(QStringLiteral("select min(REC_MCX) from RECEBER")).toInt();
    const int second = till.value(QStringLiteral("select max(REC_MCX) from RECEBER")).toInt();
    // Neither title may stay on entry 1, and the two must differ; the updates below pick a title
    // by this number alone.
    QVERIFY(first > 1 && second > first);
    QCOMPARE(till.total(QStringLiteral("CXA_CRD"), kDia1, 1), 150.0);
    // REC_VLT and REC_VLR both rise from 100 to 150, so that entry's total and its credit must
    // both read 150.00.
    till.exec(QStringLiteral("update RECEBER set REC_VLT = 150, REC_VLR = 150 where REC_MCX = ?"), {first});
    const auto entrada = [&](int cod) {
        return till
            .value(QStringLiteral("select cast(MCX_VLR as varchar(20)) || '|' || cast(MCX_CRD as varchar(20)) "
                                  "from MOVIMENTOCAIXA where MCX_COD = ?"),
                   {cod})
            .toString();
    };
    // The opening entry keeps its 100 in cash and takes on no credit.
    QCOMPARE(entrada(1), QStringLiteral("100.00|0.00"));
    QCOMPARE(entrada(first), QStringLiteral("150.00|150.00"));
    QCOMPARE(entrada(second), QStringLiteral("50.00|50.00"));
    // 150 from the first title plus 50 from the second.
    QCOMPARE(till.total(QStringLiteral("CXA_CRD"), kDia1, 1), 200.0);
    till.exec(QStringLiteral("delete from RECEBER where REC_MCX = ?"), {first});
    QCOMPARE(
        till.value(QStringLiteral("select count(*) from MOVIMENTOCAIXA where MCX_COD in (1, ?)"), {second}).toInt(), 2);
    // With the row gone the query finds nothing and the text is empty, while the count above shows
    // that the opening and the second entry are still there.
    QVERIFY(entrada(first).isEmpty());
}

// The moc file is included after this because the Q_OBJECT class is declared in this source file
// and not in a header.
PDV_TEST_GUILESS_MAIN(TstCaixa)
#include "tst_caixa.moc"
