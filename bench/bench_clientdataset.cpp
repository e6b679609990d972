// Loading a product-like table of 100,000 rows into a client dataset through its
// provider, and applying 1,000 edits back. Prints the time of each step, and beside the load
// its floor: isql-fb printing the same select (to nowhere), less isql-fb's own start and
// attachment (the same run with a select of one row). Wall and processor time, medians of 3.
#include "isqltempo.h"

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>


namespace {

// Wall and processor time are ranked apart, so the result may join the figures of two runs. Needs
// at least one entry; of three, index 3 / 2 = 1 is the middle one.
Tempo mediana(std::vector<Tempo> v)
{
    Tempo m;
    std::sort(v.begin(), v.end(), [](const Tempo &a, const Tempo &b) { return a.wallMs < b.wallMs; });
    m.wallMs = v[v.size() / 2].wallMs;
    std::sort(v.begin(), v.end(), [](const Tempo &a, const Tempo &b) { return a.cpuMs < b.cpuMs; });
    m.cpuMs = v[v.size() / 2].cpuMs;
    return m;
}

// A short write counts as a failure too, so isql-fb is not timed on a script cut off in the
// middle.
bool escreve(const QString &path, const QByteArray &texto)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

} // namespace

// The table is made and filled while attached, the file is released for isql-fb, and the same
// database is attached again for the dataset. Gives 1 when a script cannot be written or when
// applying the edits reports errors.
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
    // The loop runs inside the engine as one statement, so filling the table takes no round trip
    // per row. Row 90 gets PRO_GRD 10 (90 mod 20), PRO_VLR 0.90, PRO_VLA 1.00 and PRO_CUS 0.60.
    db.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO PRODUTO VALUES (:I, 'C' || :I, 'PRODUTO DE TESTE NUMERO ' || :I, MOD(:I, 20), "
        ":I / 100.0, :I / 90.0, :I / 150.0, 'T', 18, 'UN', 'N', DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), "
        "CURRENT_TIMESTAMP); I = I + 1; END END").arg(rows));

    // The embedded engine keeps the file to one process: isql runs while this one is detached.
    db.detach();
    const QString selecao = dir.filePath(QStringLiteral("selecao.sql"));
    const QString vazio = dir.filePath(QStringLiteral("vazio.sql"));
    if (!escreve(selecao, "select * from PRODUTO order by PRO_COD;\n")
        || !escreve(vazio, "select PRO_COD from PRODUTO where PRO_COD = 1;\n"))
        return 1;
    std::vector<Tempo> comSelecao, semSelecao;
    isqlTempo(params.database, selecao); // warms the page cache as the loads below find it
    for (int i = 0; i < 3; ++i) {
        comSelecao.push_back(isqlTempo(params.database, selecao));
        semSelecao.push_back(isqlTempo(params.database, vazio));
    }
    const Tempo tudo = mediana(comSelecao), partida = mediana(semSelecao);
    // A difference of two medians: 900 ms with a start of 100 ms leaves 800. On a small table it
    // may fall to zero or below.
    const Tempo piso{tudo.wallMs - partida.wallMs, tudo.cpuMs - partida.cpuMs};
    db.attach(params);

    // Declared before ds, so it is destroyed after the dataset that was given its address.
    TDataSetProvider provider(db, QStringLiteral("select * from PRODUTO order by PRO_COD"));
    TClientDataSet ds;
    ds.SetProvider(&provider);

    std::vector<Tempo> cargas;
    QElapsedTimer t;
    for (int i = 0; i < 3; ++i) {
        // Closing stays outside the timed part, so each of the three figures is one Open of a
        // closed dataset.
        ds.Close();
        const double cpu = cpuDoProcesso();
        t.restart();
        ds.Open();
        cargas.push_back({double(t.nsecsElapsed()) / 1e6, cpuDoProcesso() - cpu});
    }
    const Tempo carga = mediana(cargas);
    const qint64 loadMs = qint64(carga.wallMs);

    t.restart();
    // The fixed seed picks the same records on each run with the same number of rows, which keeps
    // the edit times comparable between runs.
    QRandomGenerator rnd(42);
    TField *vlr = ds.FieldByName(QStringLiteral("PRO_VLR"));
    TField *nom = ds.FieldByName(QStringLiteral("PRO_NOM"));
    for (int i = 0; i < edits; ++i) {
        // bounded gives 0 to RecordCount - 1 while record numbers start at 1, hence the + 1. The
        // same record can be drawn more than once.
        ds.SetRecNo(int(rnd.bounded(ds.RecordCount())) + 1);
        ds.Edit();
        vlr->SetAsCurrency(vlr->AsCurrency() + Currency(1));
        // Each edit adds two characters. The longest name of the default table, "PRODUTO DE TESTE
        // NUMERO 100000", has 30, so one record could take 45 edits before filling the column's
        // 120.
        nom->SetAsString(nom->AsString() + QStringLiteral(" *"));
        ds.Post();
    }
    const qint64 editMs = t.elapsed();
    // Taken before ApplyUpdates, while the changes are still waiting to be applied.
    const int changed = ds.ChangeCount();

    t.restart();
    const int errors = ds.ApplyUpdates(0);
    const qint64 applyMs = t.elapsed();

    std::printf("rows loaded: %d in %lld ms (processor %.0f ms)\n", ds.RecordCount(), static_cast<long long>(loadMs),
                carga.cpuMs);
    std::printf("isql-fb printing the select: %.0f ms (processor %.0f ms), of it start and attachment %.0f ms "
                "(processor %.0f ms)\n",
                tudo.wallMs, tudo.cpuMs, partida.wallMs, partida.cpuMs);
    // Prints 0.00 when the floor is not above zero, which means there is no ratio, not a fast
    // load.
    std::printf("load / isql floor: wall %.2f, processor %.2f (target <= 1.0)\n",
                piso.wallMs > 0 ? carga.wallMs / piso.wallMs : 0.0, piso.cpuMs > 0 ? carga.cpuMs / piso.cpuMs : 0.0);
    std::printf("edits: %d (%d records) posted in %lld ms, applied in %lld ms, %d errors\n", edits, changed,
                static_cast<long long>(editMs), static_cast<long long>(applyMs), errors);
    // The dataset is closed while the connection its provider reads through is still attached.
    ds.Close();
    db.detach();
    return errors == 0 ? 0 : 1;
}
