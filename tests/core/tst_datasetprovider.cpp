// The provider against the embedded database: opening from a query, applying
// the change log (key-only where, changed columns only), reconcile errors with
// the engine's text, and master-detail written together or not at all.
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>
#include <memory>

using TestSupport::TempDatabase;

namespace {

// The statements run in this order, so a table or domain must come before whatever refers to it:
// MOVIMENTO before MOVIMENTOITENS, DM_SETE before PADRAO. The tests count on these rows: products
// 1, 2 and 3 cost 59.90, 29.90 and 79.50 and have nulls in different columns, and item 1 refers to
// movement 1.
const char *const Schema[] = {
    "CREATE TABLE GRUPO (GRU_COD INTEGER NOT NULL PRIMARY KEY, GRU_NOM VARCHAR(40))",
    "CREATE TABLE PRODUTO (PRO_COD INTEGER NOT NULL PRIMARY KEY, PRO_NOM VARCHAR(120) NOT NULL,"
    " PRO_VLR NUMERIC(15,2) DEFAULT 0 NOT NULL, PRO_BLC CHAR(1), PRO_GRU INTEGER, PRO_DTC DATE,"
    " PRO_OBS BLOB SUB_TYPE 1)",
    "CREATE TABLE MOVIMENTO (MOV_COD INTEGER NOT NULL PRIMARY KEY, MOV_TOT NUMERIC(15,2), MOV_DTE DATE)",
    "CREATE TABLE MOVIMENTOITENS (MOI_COD INTEGER NOT NULL PRIMARY KEY,"
    " MOI_MOV INTEGER NOT NULL REFERENCES MOVIMENTO (MOV_COD), MOI_PRO INTEGER, MOI_VLR NUMERIC(15,2))",
    "INSERT INTO GRUPO VALUES (1, 'Camisas')",
    "INSERT INTO PRODUTO VALUES (1, 'Camisa polo', 59.90, 'N', 1, '2024-01-10', NULL)",
    "INSERT INTO PRODUTO VALUES (2, 'Camiseta', 29.90, 'N', 1, NULL, 'algodão')",
    "INSERT INTO PRODUTO VALUES (3, 'Bermuda', 79.50, 'S', NULL, NULL, NULL)",
    "INSERT INTO MOVIMENTO VALUES (1, 20, '2024-05-01')",
    "INSERT INTO MOVIMENTOITENS VALUES (1, 1, 1, 20)",
    // Columns with defaults: constants the engine stores itself, and ones it works out.
    "CREATE DOMAIN DM_SETE INTEGER DEFAULT 7",
    "CREATE TABLE PADRAO (PAD_COD INTEGER NOT NULL PRIMARY KEY, PAD_QTD INTEGER DEFAULT 0 NOT NULL,"
    " PAD_UM INTEGER DEFAULT 1, PAD_SIT CHAR(1) DEFAULT 'N', PAD_TXT VARCHAR(10) DEFAULT 'it''s',"
    " PAD_VLR NUMERIC(15,3) DEFAULT 0.5, PAD_NEG INTEGER DEFAULT -2, PAD_DTA DATE DEFAULT CURRENT_DATE,"
    " PAD_SET DM_SETE)",
    "CREATE TABLE SOPADRAO (SOP_QTD INTEGER DEFAULT 0, SOP_SIT CHAR(1) DEFAULT 'N')",
};

using TestSupport::money;
using TestSupport::valorSql;

} // namespace

// A provider runs the query, a TClientDataSet opens through it and keeps posted edits in a change
// log, and ApplyUpdates() writes that log and returns the number of errors. The tests then read
// the tables back with valorSql(), so the result does not rest on the dataset's own copy of the
// rows. m_db->attachNew() opens a second connection and plays another user. init() gives every
// test and every data row a new database, so nothing written by one is seen by the next.
class TstDataSetProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;

    FbDatabase &db() { return m_db->db(); }

    // MINIMO has to be set before the dataset opens. The order by PRO_COD is relied on: with
    // MINIMO at 0, First() is product 1 and Last() is product 3. The left join keeps product 3,
    // which has no group, and GRU_NOM is then null.
    std::unique_ptr<TDataSetProvider> produtos()
    {
        return std::make_unique<TDataSetProvider>(
            db(), QStringLiteral("select P.*, G.GRU_NOM from PRODUTO P left join GRUPO G on G.GRU_COD = P.PRO_GRU "
                                 "where P.PRO_VLR >= :MINIMO order by P.PRO_COD"));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        for (const char *sql : Schema)
            db().executeImmediate(QString::fromUtf8(sql));
    }
    // Drops the database once the test's own providers and datasets, which are locals, are gone.
    void cleanup() { m_db.reset(); }

    void openFromQuery()
    {
        auto provider = produtos();
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        // A minimum of 30 keeps 59.90 and 79.50 and leaves out 29.90, hence two records.
        ds.SetParam(QStringLiteral("MINIMO"), QVariant::fromValue(money("30")));
        ds.Open();
        QCOMPARE(ds.RecordCount(), 2);
        // Field types come from the columns: NUMERIC(15,2) becomes a currency field, a text blob a
        // memo, and NOT NULL makes the field required.
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_VLR"))->DataType(), ftCurrency);
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_VLR"))->AsCurrency(), money("59.90"));
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_NOM"))->DataType(), ftString);
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_NOM"))->Size(), 120);
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_OBS"))->DataType(), ftMemo);
        QCOMPARE(ds.FieldByName(QStringLiteral("PRO_DTC"))->AsString(), QStringLiteral("10/01/2024"));
        QVERIFY(ds.FieldByName(QStringLiteral("PRO_NOM"))->Required());
        // The joined column is shown but never written.
        QVERIFY(!ds.FieldByName(QStringLiteral("GRU_NOM"))->Required());
        QVERIFY(!(ds.FieldByName(QStringLiteral("GRU_NOM"))->ProviderFlags() & pfInUpdate));
        QCOMPARE(ds.FieldByName(QStringLiteral("GRU_NOM"))->AsString(), QStringLiteral("Camisas"));

        // The new minimum takes effect because the dataset is closed and opened again, which runs
        // the query with it.
        ds.Close();
        ds.SetParam(QStringLiteral("MINIMO"), QVariant::fromValue(money("0")));
        ds.Open();
        QCOMPARE(ds.RecordCount(), 3);
        ds.Last();
        QVERIFY(ds.FieldByName(QStringLiteral("GRU_NOM"))->IsNull());

        // Refresh reads again, but not over pending changes.
        m_db->attachNew()->executeImmediate(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM) values (9, 'Nova')"));
        // The new product was inserted without a price, so it has the default 0 and still meets
        // the minimum of 0: three records become four.
        ds.Refresh();
        QCOMPARE(ds.RecordCount(), 4);
        // The edit is not even posted, and Refresh() must already refuse, since reading again
        // would lose what was typed.
        ds.Edit();
        ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Refresh());
    }

    // Makes one edit, one delete and one insert, applies them together, and checks in the tables
    // that each arrived and that nothing else changed.
    void applyChangeLog()
    {
        auto provider = produtos();
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        ds.SetParam(QStringLiteral("MINIMO"), 0);
        ds.Open();
        // PRO_BLC is kept on screen only: not written.
        ds.FieldByName(QStringLiteral("PRO_BLC"))->SetProviderFlags(0);

        QVERIFY(ds.Locate(QStringLiteral("PRO_COD"), 1));
        ds.Edit();
        ds.FieldByName(QStringLiteral("PRO_VLR"))->SetAsString(QStringLiteral("64,90"));
        ds.FieldByName(QStringLiteral("PRO_BLC"))->SetAsString(QStringLiteral("S"));
        ds.Post();
        QVERIFY(ds.Locate(QStringLiteral("PRO_COD"), 3));
        ds.Delete();
        ds.Append();
        ds.FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(4);
        ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(QStringLiteral("Meia"));
        ds.FieldByName(QStringLiteral("PRO_VLR"))->SetAsCurrency(money("9.99"));
        ds.Post();
        // This record is cancelled before Post(), so it never enters the log. The count of 3 below
        // is the edit of 1, the delete of 3 and the insert of 4.
        ds.Append();
        ds.FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(5);
        ds.Cancel();
        QCOMPARE(ds.ChangeCount(), 3);

        // Someone else renames product 1 meanwhile: only the changed price goes out.
        auto other = m_db->attachNew();
        other->executeImmediate(QStringLiteral("update PRODUTO set PRO_NOM = 'Polo nova' where PRO_COD = 1"));

        QCOMPARE(ds.ApplyUpdates(0), 0);
        // A successful apply empties the log. Changes left in it would be sent again by the next
        // apply.
        QCOMPARE(ds.ChangeCount(), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 1")).toString(),
                 QStringLiteral("Polo nova"));
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_VLR from PRODUTO where PRO_COD = 1")).value<Currency>(),
                 money("64.90"));
        // The dataset holds "S" for this field, but its provider flags are 0, so the table keeps
        // "N" while the price of the same record is written.
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_BLC from PRODUTO where PRO_COD = 1")).toString(),
                 QStringLiteral("N"));
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from PRODUTO where PRO_COD = 3")).toInt(), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 4")).toString(),
                 QStringLiteral("Meia"));
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from PRODUTO where PRO_COD = 5")).toInt(), 0);
    }

    // The key an apply finds rows by follows the fields as they are at that apply, also when the
    // same dataset was applied before with another key.
    void keyChangedBetweenApplies()
    {
        auto provider = produtos();
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        ds.SetParam(QStringLiteral("MINIMO"), 0);
        ds.Open();
        // Changes the price of the current record and applies it, returning the number of errors.
        // The limit of -1 sets no maximum, so an error is counted and does not stop the apply.
        const auto grava = [&ds](const char *vlr) {
            ds.Edit();
            ds.FieldByName(QStringLiteral("PRO_VLR"))->SetAsString(QString::fromLatin1(vlr));
            ds.Post();
            return ds.ApplyUpdates(-1);
        };
        QVERIFY(ds.Locate(QStringLiteral("PRO_COD"), 1));
        QCOMPARE(grava("61,00"), 0);
        // Found by its name from now on: a product renamed by someone else is no longer there.
        TField *nome = ds.FieldByName(QStringLiteral("PRO_NOM"));
        // The flag is added to the existing ones, so PRO_COD stays in the key and the name joins
        // it.
        nome->SetProviderFlags(nome->ProviderFlags() | pfInKey);
        m_db->attachNew()->executeImmediate(
            QStringLiteral("update PRODUTO set PRO_NOM = 'Polo nova' where PRO_COD = 1"));
        // The dataset still holds "Camisa polo" while the table now has "Polo nova", so no row
        // matches and one error comes back. Had the key of the first apply been reused, the row
        // would be found by its code and 62.00 would be stored.
        QCOMPARE(grava("62,00"), 1);
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_VLR from PRODUTO where PRO_COD = 1")).value<Currency>(),
                 money("61.00"));
    }

    // maxErrors goes to ApplyUpdates() and action is what the error handler returns. With 0 one
    // failure undoes the good row too, and both changes stay pending. With -1 the good row is
    // written, and the action decides about the failed one: raSkip keeps it in the log, raCancel
    // drops it.
    void reconcileErrors_data()
    {
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("changesLeft");
        QTest::addColumn<bool>("goodRowWritten");

        QTest::newRow("nenhum erro aceito: nada gravado") << 0 << int(raSkip) << 2 << false;
        QTest::newRow("sem limite: o resto grava") << -1 << int(raSkip) << 1 << true;
        QTest::newRow("sem limite, erro cancelado") << -1 << int(raCancel) << 0 << true;
    }

    void reconcileErrors()
    {
        QFETCH(int, maxErrors);
        QFETCH(int, action);
        QFETCH(int, changesLeft);
        QFETCH(bool, goodRowWritten);

        auto provider = produtos();
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        ds.SetParam(QStringLiteral("MINIMO"), 0);
        ds.Open();
        QString message;
        // The starting values differ from the expected ukInsert and 1, so the later checks can
        // pass only if the handler really ran.
        TUpdateKind kind = ukModify;
        int code = -1;
        // The handler gets the dataset placed on the record that failed, so reading PRO_COD there
        // tells which one it was.
        ds.OnReconcileError = [&](TClientDataSet &d, TUpdateKind k, const EDatabaseError &e) {
            message = e.message();
            kind = k;
            code = d.FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
            return TReconcileAction(action);
        };
        ds.Locate(QStringLiteral("PRO_COD"), 2);
        ds.Edit();
        ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(QStringLiteral("Camiseta gola V"));
        ds.Post();
        // Code 1 is already taken, so this insert breaks the primary key, while the rename of
        // product 2 before it is valid.
        ds.AppendRecord({1, QStringLiteral("Duplicada"), QVariant::fromValue(money("1"))});

        QCOMPARE(ds.ApplyUpdates(maxErrors), 1);
        QVERIFY2(message.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY constraint")), qPrintable(message));
        QCOMPARE(kind, ukInsert);
        QCOMPARE(code, 1);
        QCOMPARE(ds.ChangeCount(), changesLeft);
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 2")).toString(),
                 goodRowWritten ? QStringLiteral("Camiseta gola V") : QStringLiteral("Camiseta"));

        // Both raSkip rows come through here. After the key is changed to 10, the apply writes
        // whatever is still pending: the insert alone if the rename had gone out, or both if
        // everything had been undone. The tables end up the same.
        if (changesLeft > 0) {
            // The log is intact: correct the key and apply again.
            QVERIFY(ds.Locate(QStringLiteral("PRO_NOM"), QStringLiteral("Duplicada")));
            ds.Edit();
            ds.FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(10);
            ds.Post();
            QCOMPARE(ds.ApplyUpdates(0), 0);
            QCOMPARE(ds.ChangeCount(), 0);
            QCOMPARE(valorSql(db(), QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 10")).toString(),
                     QStringLiteral("Duplicada"));
            QCOMPARE(valorSql(db(), QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 2")).toString(),
                     QStringLiteral("Camiseta gola V"));
        } else {
            // raCancel also takes the refused insert out of the dataset itself, so the record can
            // no longer be found.
            QVERIFY(!ds.Locate(QStringLiteral("PRO_NOM"), QStringLiteral("Duplicada")));
        }
    }

    // Item 1 refers to movement 1, so the engine refuses the delete. With raCancel the record
    // returns to the dataset, the log is empty, and the table still has its row.
    void failedDeleteIsCancelled()
    {
        TDataSetProvider provider(db(), QStringLiteral("select * from MOVIMENTO"));
        TClientDataSet ds;
        ds.SetProvider(&provider);
        ds.Open();
        // As the sale screens do: a refused delete comes back.
        ds.OnReconcileError = [](TClientDataSet &, TUpdateKind k, const EDatabaseError &) {
            return k == ukDelete ? raCancel : raAbort;
        };
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 0);
        QCOMPARE(ds.ApplyUpdates(0), 1);
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.ChangeCount(), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
    }

    // With upWhereAll a row is looked for by its original values and not just by its key. Another
    // user's new name therefore makes the price change fail, although the two touch different
    // columns. In applyChangeLog() the same situation goes through.
    void whereAllSeesOtherWriters()
    {
        auto provider = produtos();
        provider->SetUpdateMode(upWhereAll);
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        ds.SetParam(QStringLiteral("MINIMO"), 0);
        ds.Open();
        QString message;
        ds.OnReconcileError = [&](TClientDataSet &, TUpdateKind, const EDatabaseError &e) {
            message = e.message();
            return raSkip;
        };
        m_db->attachNew()->executeImmediate(QStringLiteral("update PRODUTO set PRO_NOM = 'Outro' where PRO_COD = 1"));
        ds.Edit();
        ds.FieldByName(QStringLiteral("PRO_VLR"))->SetAsInteger(1);
        ds.Post();
        QCOMPARE(ds.ApplyUpdates(0), 1);
        QCOMPARE(message, QStringLiteral("Record not found or changed by another user"));
    }

    // Records of one dataset that change the same columns but hold a null where another holds a
    // value (found by every column): each is found by its own values, in one apply and the next.
    void whereAllRecordsOfOneShape()
    {
        auto provider = produtos();
        provider->SetUpdateMode(upWhereAll);
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        ds.SetParam(QStringLiteral("MINIMO"), 0);
        ds.Open();
        // QVERIFY returns from the function it stands in, here the lambda, which therefore has to
        // return nothing.
        const auto muda = [&ds](int cod, const char *campo, const QString &valor) {
            QVERIFY(ds.Locate(QStringLiteral("PRO_COD"), cod));
            ds.Edit();
            ds.FieldByName(QString::fromLatin1(campo))->SetAsString(valor);
            ds.Post();
        };
        // 1 has a date and a group, 2 a date of none, 3 neither.
        muda(1, "PRO_VLR", QStringLiteral("61,00"));
        muda(2, "PRO_VLR", QStringLiteral("31,00"));
        muda(3, "PRO_NOM", QStringLiteral("Bermuda jeans"));
        // Records 1 and 2 change the same column, but PRO_OBS is null in the first and PRO_DTC in
        // the second. In SQL "= null" matches no row, so the condition built for one record cannot
        // simply serve the other.
        QCOMPARE(ds.ApplyUpdates(0), 0);
        // The second round goes in the opposite order and must search by the prices the first one
        // stored, 31.00 and 61.00, and not by those read at opening.
        muda(2, "PRO_VLR", QStringLiteral("32,00"));
        muda(1, "PRO_VLR", QStringLiteral("62,00"));
        QCOMPARE(ds.ApplyUpdates(0), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_VLR from PRODUTO where PRO_COD = 1")).value<Currency>(),
                 money("62.00"));
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_VLR from PRODUTO where PRO_COD = 2")).value<Currency>(),
                 money("32.00"));
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 3")).toString(),
                 QStringLiteral("Bermuda jeans"));
        // Product 3 had only its name changed, so its price must still be the original 79.50.
        QCOMPARE(valorSql(db(), QStringLiteral("select PRO_VLR from PRODUTO where PRO_COD = 3")).value<Currency>(),
                 money("79.50"));
    }

    // An insert leaves a value equal to its column's constant default to the engine: the row
    // stored is the record's all the same, and a default the engine works out is never assumed.
    void insertValuesAgainstDefaults_data()
    {
        // The texts follow the order of campos in the test, and an empty one means that the field
        // is not set. PAD_DTA always gets a fixed date, because its default is the current date
        // and the expected text could not be written down.
        QTest::addColumn<QStringList>("valores"); // QTD, UM, SIT, TXT, VLR, NEG, DTA, SET
        QTest::addColumn<QString>("gravado");
        QTest::newRow("os valores dos padrões") << QStringList{"0", "1", "N", "it's", "0,5", "-2", "02/01/2020", "7"}
                                                << QStringLiteral("0|1|N|it's|0.500|-2|2020-01-02|7");
        // Every value except the date is close to its default without being equal, such as "n" for
        // 'N' or "its" for "it's". A loose comparison would leave the column out, and the engine
        // would store the default instead.
        QTest::newRow("perto dos padrões") << QStringList{"3", "0", "n", "its", "0,25", "2", "03/01/2020", "0"}
                                           << QStringLiteral("3|0|n|its|0.250|2|2020-01-03|0");
        // PAD_SET shows that a default declared on the domain counts as well: left empty, it is
        // stored as 7.
        QTest::newRow("vazios: o banco põe os padrões") << QStringList{"0", "", "", "", "", "", "04/01/2020", ""}
                                                        << QStringLiteral("0|1|N|it's|0.500|-2|2020-01-04|7");
    }
    void insertValuesAgainstDefaults()
    {
        QFETCH(QStringList, valores);
        QFETCH(QString, gravado);
        TDataSetProvider provider(db(), QStringLiteral("select * from PADRAO"));
        TClientDataSet ds;
        ds.SetProvider(&provider);
        ds.Open();
        // Matched by position with the strings of valores, so both lists must keep the same order.
        const char *const campos[] = {"PAD_QTD", "PAD_UM",  "PAD_SIT", "PAD_TXT",
                                      "PAD_VLR", "PAD_NEG", "PAD_DTA", "PAD_SET"};
        // Two records of one shape in one apply, the second the first's values.
        for (int cod = 1; cod <= 2; ++cod) {
            ds.Append();
            ds.FieldByName(QStringLiteral("PAD_COD"))->SetAsInteger(cod);
            for (int i = 0; i < valores.size(); ++i)
                if (!valores.at(i).isEmpty())
                    ds.FieldByName(QString::fromLatin1(campos[i]))->SetAsString(valores.at(i));
            ds.Post();
        }
        QCOMPARE(ds.ApplyUpdates(0), 0);
        // The columns are joined into one text for the comparison. In SQL a null in any of them
        // makes the whole text null, so a default that was not stored cannot go unnoticed. 0,5
        // reads back as 0.500 because the column has three decimals.
        for (int cod = 1; cod <= 2; ++cod)
            QCOMPARE(
                valorSql(db(),
                         QStringLiteral("select PAD_QTD || '|' || PAD_UM || '|' || PAD_SIT || '|' || PAD_TXT || '|' "
                                        "|| PAD_VLR || '|' || PAD_NEG || '|' || PAD_DTA || '|' || PAD_SET "
                                        "from PADRAO where PAD_COD = ?"),
                         {cod})
                    .toString(),
                gravado);
    }
    // A record that holds nothing but defaults is still a row of its own.
    void insertOfDefaultsAloneStoresTheRow()
    {
        // SOPADRAO has no key, and both values equal their defaults, so leaving out default values
        // leaves no column to send. The insert still has to happen, once for each of the two
        // identical records.
        TDataSetProvider provider(db(), QStringLiteral("select * from SOPADRAO"));
        TClientDataSet ds;
        ds.SetProvider(&provider);
        ds.Open();
        for (int i = 0; i < 2; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("SOP_QTD"))->SetAsInteger(0);
            ds.FieldByName(QStringLiteral("SOP_SIT"))->SetAsString(QStringLiteral("N"));
            ds.Post();
        }
        QCOMPARE(ds.ApplyUpdates(0), 0);
        QCOMPARE(
            valorSql(db(), QStringLiteral("select count(*) from SOPADRAO where SOP_QTD = 0 and SOP_SIT = 'N'")).toInt(),
            2);
    }

    void masterDetail()
    {
        TDataSetProvider headerProvider(db(), QStringLiteral("select * from MOVIMENTO order by MOV_COD"));
        // The parameter has the name of the master's field and takes its value from the master's
        // current record, so the items follow the header's cursor.
        TDataSetProvider itemProvider(db(), QStringLiteral("select * from MOVIMENTOITENS where MOI_MOV = :MOV_COD order by MOI_COD"));
        TClientDataSet header, items;
        header.SetProvider(&headerProvider);
        items.SetProvider(&itemProvider);
        header.Open();
        // The header is already open at this point and can supply MOV_COD when the items open.
        // Movement 1 has one item.
        items.SetMasterSource(&header, QStringLiteral("MOV_COD"), QStringLiteral("MOI_MOV"));
        items.Open();
        QCOMPARE(items.RecordCount(), 1);
        QString message;
        header.OnReconcileError = [&](TClientDataSet &, TUpdateKind, const EDatabaseError &e) {
            message = e.message();
            return raAbort;
        };
        // The same handler serves both datasets, so the engine's text is caught whichever of them
        // reports the error.
        items.OnReconcileError = header.OnReconcileError;

        // The header is posted before its items are added, so that they have a master to belong
        // to. MOI_MOV is passed as null and comes from the link: the later count of items with
        // MOI_MOV = 2 depends on that.
        auto sale = [&](int cod, int firstItem) {
            header.Append();
            header.FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(cod);
            header.FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(money("30"));
            header.Post();
            items.AppendRecord({firstItem, QVariant(), 7, QVariant::fromValue(money("10"))});
            items.AppendRecord({firstItem + 1, QVariant(), 8, QVariant::fromValue(money("20"))});
        };

        // An item that clashes: neither the header nor its items are written.
        sale(2, 1);
        QCOMPARE(header.ChangeCount(), 3);
        QCOMPARE(header.ApplyUpdates(0), 1);
        QVERIFY(message.contains(QLatin1String("PRIMARY or UNIQUE KEY")));
        // After the failure all three changes are still in the log, so the user can correct one
        // value and need not enter the sale again.
        QCOMPARE(header.ChangeCount(), 3);
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from MOVIMENTO where MOV_COD = 2")).toInt(), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);

        // Corrected, the whole sale goes in one call (applying from the detail writes the master too).
        items.First();
        items.Edit();
        items.FieldByName(QStringLiteral("MOI_COD"))->SetAsInteger(3);
        items.Post();
        QCOMPARE(items.ApplyUpdates(0), 0);
        QCOMPARE(header.ChangeCount(), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV = 2")).toInt(), 2);

        // Rows of each master are fetched when the master becomes current.
        header.Close();
        header.Open();
        header.First();
        QCOMPARE(items.RecordCount(), 1);
        header.Next();
        QCOMPARE(items.RecordCount(), 2);
        // Sum() covers the items of the current movement only: 10 + 20 of movement 2, without the
        // 20 of movement 1.
        QCOMPARE(items.Sum(QStringLiteral("MOI_VLR")).value<Currency>(), money("30"));

        // Deleting a master deletes its rows; the details go first.
        header.Delete();
        QCOMPARE(header.ApplyUpdates(0), 0);
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from MOVIMENTO")).toInt(), 1);
        QCOMPARE(valorSql(db(), QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
        // Unlinks the items from the header before both datasets go out of scope.
        items.SetMasterSource(nullptr, {}, {});
    }

    // Written under a caller's transaction, a change belongs to that unit: the dataset shows it
    // saved only once the owner commits, and as still pending when the owner rolls back.
    void callersTransaction_data()
    {
        // check is a query whose result is before while the change is not in the table and after
        // once it is. The loop pairs each kind of change with both endings, which gives six rows.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("ownerCommits");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString name = QStringLiteral("select PRO_NOM from PRODUTO where PRO_COD = 1");
        const QString added = QStringLiteral("select count(*) from PRODUTO where PRO_COD = 9");
        const QString removed = QStringLiteral("select count(*) from PRODUTO where PRO_COD = 3");
        for (bool commits : {true, false}) {
            const char *end = commits ? "dono grava" : "dono desfaz";
            QTest::addRow("alteração, %s", end) << "edit" << commits << name << "Camisa polo" << "Dentro";
            QTest::addRow("inclusão, %s", end) << "insert" << commits << added << "0" << "1";
            QTest::addRow("exclusão, %s", end) << "delete" << commits << removed << "1" << "0";
        }
    }
    void callersTransaction()
    {
        QFETCH(QString, change);
        QFETCH(bool, ownerCommits);
        QFETCH(QString, check);
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto provider = produtos();
        TClientDataSet ds;
        ds.SetProvider(provider.get());
        ds.SetParam(QStringLiteral("MINIMO"), 0);
        ds.Open();
        if (change == QLatin1String("edit")) {
            ds.First();
            ds.Edit();
            ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(QStringLiteral("Dentro"));
            ds.Post();
        } else if (change == QLatin1String("insert")) {
            ds.Append();
            ds.FieldByName(QStringLiteral("PRO_COD"))->SetAsInteger(9);
            ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(QStringLiteral("Boné"));
            ds.FieldByName(QStringLiteral("PRO_VLR"))->SetValue(QVariant::fromValue(money("19.90")));
            ds.Post();
        } else {
            // The last record is product 3, the one the "exclusão" query counts.
            ds.Last();
            ds.Delete();
        }
        QCOMPARE(ds.ChangeCount(), 1);
        {
            TransactionGuard guard(db());
            // From here the provider writes in the guard's transaction and leaves the commit to
            // the guard's owner.
            provider->SetTransaction(&guard.transaction());
            QCOMPARE(ds.ApplyUpdates(0), 0);
            // Read through another connection, the table must still show the old state:
            // ApplyUpdates() reported no error, but nothing has been committed.
            QCOMPARE(valorSql(*m_db->attachNew(), check).toString(), before);
            // Applying again inside the same unit writes nothing twice.
            QCOMPARE(ds.ApplyUpdates(0), 0);
            // Without the commit, the guard rolls the transaction back when the block ends.
            if (ownerCommits)
                guard.commit();
        }
        // The guard's transaction is gone, so the provider must let go of it before the next
        // apply, which then uses a transaction of its own.
        provider->SetTransaction(nullptr);
        QCOMPARE(valorSql(db(), check).toString(), ownerCommits ? after : before);
        QCOMPARE(ds.ChangeCount(), ownerCommits ? 0 : 1);
        // The number of records is the same for both endings. A rollback returns the change to
        // pending and does not undo what the user sees: 3 after an edit, 4 after an insert, 2
        // after a delete.
        QCOMPARE(ds.RecordCount(), change == QLatin1String("edit") ? 3 : change == QLatin1String("insert") ? 4 : 2);
        if (ownerCommits)
            return;
        // The pending change is written by the next apply of its own.
        QCOMPARE(ds.ApplyUpdates(0), 0);
        QCOMPARE(ds.ChangeCount(), 0);
        QCOMPARE(valorSql(db(), check).toString(), after);
    }
};

PDV_TEST_GUILESS_MAIN(TstDataSetProvider)
#include "tst_datasetprovider.moc"
