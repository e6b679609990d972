// Loading a product-like table of 100,000 rows into a client dataset through its
// provider, and applying 1,000 edits back. Prints the time of each step.
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int edits = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;

    QTemporaryDir dir;
    FbDatabase::prepareEmbeddedEnvironment();
    FbDatabase db;
    FbConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    db.create(params);
    db.executeImmediate(QStringLiteral(
        "CREATE TABLE PRODUTO (PRO_COD INTEGER NOT NULL PRIMARY KEY, PRO_CCP VARCHAR(14), PRO_NOM VARCHAR(120),"
        " PRO_GRD INTEGER, PRO_VLR NUMERIC(15,2), PRO_VLA NUMERIC(15,2), PRO_CUS NUMERIC(15,2), PRO_TRI CHAR(1),"
        " PRO_ICM NUMERIC(6,2), PRO_UND VARCHAR(6), PRO_BLC CHAR(1), PRO_DTC DATE, PRO_DHA TIMESTAMP)"));
    db.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO PRODUTO VALUES (:I, 'C' || :I, 'PRODUTO DE TESTE NUMERO ' || :I, MOD(:I, 20), "
        ":I / 100.0, :I / 90.0, :I / 150.0, 'T', 18, 'UN', 'N', DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), "
        "CURRENT_TIMESTAMP); I = I + 1; END END").arg(rows));

    TDataSetProvider provider(db, QStringLiteral("select * from PRODUTO order by PRO_COD"));
    TClientDataSet ds;
    ds.SetProvider(&provider);

    QElapsedTimer t;
    t.start();
    ds.Open();
    const qint64 loadMs = t.elapsed();

    t.restart();
    QRandomGenerator rnd(42);
    TField *vlr = ds.FieldByName(QStringLiteral("PRO_VLR"));
    TField *nom = ds.FieldByName(QStringLiteral("PRO_NOM"));
    for (int i = 0; i < edits; ++i) {
        ds.SetRecNo(int(rnd.bounded(ds.RecordCount())) + 1);
        ds.Edit();
        vlr->SetAsCurrency(vlr->AsCurrency() + Currency(1));
        nom->SetAsString(nom->AsString() + QStringLiteral(" *"));
        ds.Post();
    }
    const qint64 editMs = t.elapsed();
    const int changed = ds.ChangeCount();

    t.restart();
    const int errors = ds.ApplyUpdates(0);
    const qint64 applyMs = t.elapsed();

    std::printf("rows loaded: %d in %lld ms\n", ds.RecordCount(), static_cast<long long>(loadMs));
    std::printf("edits: %d (%d records) posted in %lld ms, applied in %lld ms, %d errors\n", edits, changed,
                static_cast<long long>(editMs), static_cast<long long>(applyMs), errors);
    ds.Close();
    db.detach();
    return errors == 0 ? 0 : 1;
}
