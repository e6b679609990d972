// The daily stock snapshot: the stamps, the digests it renews or keeps, and the dialog that runs it
// once per printer day.
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/paf/movestoquediario.h>
#include <fiscal/paf/movestoquediario_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QProgressBar>
#include <tests/support/testmain.h>

namespace {

// Has to equal the PRO_DEM literal that intacto() inserts, since the rollback and failure tests
// compare against it to show that a row was left untouched.
const QDateTime DiaAnterior(QDate(2024, 3, 4), QTime(9, 30, 0));
const QDateTime DiaEcf(QDate(2024, 3, 5), QTime(8, 15, 42));

} // namespace

// Each test works on its own copy of the template database with four products: 1 to 3 carry a
// stamp and a matching digest, 4 carries neither. The snapshot runs on m_tr, while the helpers set
// up and read rows through m_db, outside that transaction.
class TstMovEstoqueDiario : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    // Built on *m_db, so it is declared after it and is destroyed first.
    std::unique_ptr<FbTransaction> m_tr;

    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    // Reads in a transaction of its own, so it sees only committed work; a test must commit or
    // roll back m_tr before checking rows here. Callers index by select order: 0 stamp, 1 stamped
    // quantity, 2 stored digest, 3 to 10 the product data, with 6 the name and 10 the current
    // quantity. A missing product gives an empty list, which callers don't check for.
    QVariantList linha(int cod)
    {
        FbTransaction t(*m_db);
        FbStatement st(t, QStringLiteral("select PRO_DEM, PRO_QEM, PRO_MD5, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, "
                                         "PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD from PRODUTO where PRO_COD = %1").arg(cod));
        st.execute();
        if (!st.next())
            return {};
        QVariantList v;
        // The bound must follow the number of columns in the select.
        for (int i = 0; i < 11; ++i)
            v << st.value(i);
        return v;
    }
    // The digest the row holds now, computed again.
    QString digestoAtual(int cod)
    {
        const QVariantList v = linha(cod);
        // The stamp v[0] goes into the digest along with the product data, so a new stamp alone
        // calls for a new digest. PRO_QEM stays out of it.
        return PafDigest::produto(v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[0].toDateTime());
    }
    // A product stamped the day before with a digest that matches its row.
    void intacto(int cod, const QString &ccp, const QString &vlr, const QString &qtd)
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_DEM) "
                           "values (%1, '%2', 'CAMISA %1', 'T', 17, %3, %4, '2024-03-04 09:30:00')")
                .arg(cod).arg(ccp, vlr, qtd));
        // A second step because the digest is computed from the row as the database gives it back,
        // not from the literals inserted above.
        sql(QStringLiteral("update PRODUTO set PRO_MD5 = '%1' where PRO_COD = %2").arg(digestoAtual(cod)).arg(cod));
    }
    int aberturasNoDia(const QDateTime &dataHora)
    {
        TClientDataSet prop;
        prop.AddField(QStringLiteral("PRS_COD"), ftString, 10);
        prop.CreateDataSet();
        int n = 0;
        // The callback only counts and takes no snapshot, so asking leaves the stamps as they
        // were.
        DmRules(*m_db, prop, UsuarioAtual{}).MontaEstoqueDiario(dataHora, [&](const QDateTime &) { ++n; });
        return n;
    }

private slots:
    // Qt Test runs this before every test function, so changes to rows, triggers or exceptions
    // don't carry over to the next one.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/med-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_tr = std::make_unique<FbTransaction>(*m_db, false);
        intacto(1, QStringLiteral("1001"), QStringLiteral("59.9"), QStringLiteral("12"));
        intacto(2, QStringLiteral("1002"), QStringLiteral("89.5"), QStringLiteral("3.5"));
        intacto(3, QStringLiteral("1003"), QStringLiteral("10"), QStringLiteral("0"));
        // Never stamped: no digest at all.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD) "
                           "values (4, '1004', 'MEIA', 'F', 5, 40)"));
    }
    // Reverse order of creation: the transaction goes before its connection, and the connection
    // before the directory holding the database file.
    void cleanup()
    {
        m_tr.reset();
        m_db.reset();
        m_dir.reset();
    }

    void snapshotStampsRenewsAndKeeps()
    {
        // A price changed by hand outside the program.
        sql(QStringLiteral("update PRODUTO set PRO_VLR = 49.9 where PRO_COD = 2"));
        // Read after the price change, yet still the digest made for 89.5, because the update left
        // PRO_MD5 alone.
        const QString antigo2 = linha(2)[2].toString();
        QCOMPARE(EstoqueDiario(*m_tr).MontaEstoque(DiaEcf), 4);
        QVERIFY(!m_tr->isActive());   // its own work committed
        for (int cod : {1, 2, 3, 4}) {
            const QVariantList v = linha(cod);
            QCOMPARE(v[0].toDateTime(), DiaEcf);
            QCOMPARE(Currency::fromVariant(v[1]), Currency::fromVariant(v[10]));
        }
        QCOMPARE(linha(1)[2].toString(), digestoAtual(1));
        QCOMPARE(linha(3)[2].toString(), digestoAtual(3));
        // Product 2 gets the new stamp but keeps its old digest. Renewing it would make the 49.9
        // price look genuine.
        QCOMPARE(linha(2)[2].toString(), antigo2);
        QVERIFY(linha(2)[2].toString() != digestoAtual(2));
        QVERIFY(linha(4)[2].toString().trimmed().isEmpty());

        // The next day's snapshot still finds the intact ones intact, and the changed one changed.
        sql(QStringLiteral("update PRODUTO set PRO_QTD = PRO_QTD - 1 where PRO_COD = 1"));
        // Unlike the price change, this one brings its digest along, so the row counts as intact:
        // quantity goes from 12 to 11 and the next snapshot renews the digest.
        sql(QStringLiteral("update PRODUTO set PRO_MD5 = '%1' where PRO_COD = 1").arg(digestoAtual(1)));
        const QDateTime seguinte = DiaEcf.addDays(1);
        EstoqueDiario(*m_tr).MontaEstoque(seguinte);
        QCOMPARE(linha(1)[0].toDateTime(), seguinte);
        QCOMPARE(Currency::fromVariant(linha(1)[1]), Currency::fromVariant(QVariant(11)));
        QCOMPARE(linha(1)[2].toString(), digestoAtual(1));
        QCOMPARE(linha(2)[2].toString(), antigo2);
    }

    void insideOpenWorkGoesWithIt()
    {
        m_tr->start();
        EstoqueDiario(*m_tr).MontaEstoque(DiaEcf);
        // The caller started this transaction, so the snapshot leaves it open instead of
        // committing as it does when it finds none active.
        QVERIFY(m_tr->isActive());
        m_tr->rollback();
        QCOMPARE(linha(1)[0].toDateTime(), DiaAnterior);
    }

    void emptyTableAndProgress()
    {
        sql(QStringLiteral("delete from PRODUTO"));
        QList<QPair<int, int>> passos;
        QCOMPARE(EstoqueDiario(*m_tr).MontaEstoque(DiaEcf, [&](int f, int t) { passos << qMakePair(f, t); }), 0);
        // Even with no products, progress is reported once, as 0 of 0.
        QCOMPARE(passos, (QList<QPair<int, int>>{{0, 0}}));
    }

    // A snapshot that fails inside the caller's work takes that work down and says so.
    void failureInsideOpenWorkReachesTheCaller()
    {
        sql(QStringLiteral("create exception E_PRODUTO_TRAVADO 'produto travado'"));
        sql(QStringLiteral("create trigger TR_TESTE_TRAVA for PRODUTO active before update position 9 as "
                           "begin if (new.PRO_COD = 3) then exception E_PRODUTO_TRAVADO; end"));
        m_tr->start();
        // The caller's own pending change, in the same transaction as the snapshot; it must be
        // lost too, so product 4 is still MEIA below.
        FbStatement(*m_tr, QStringLiteral("update PRODUTO set PRO_NOM = 'CALCA' where PRO_COD = 4")).execute();
        QVERIFY_THROWS_EXCEPTION(std::exception, TFrmMovEstoqueDiario::Executa(nullptr, DiaEcf, *m_tr));
        QVERIFY(!m_tr->isActive());
        QCOMPARE(linha(4)[6].toString(), QStringLiteral("MEIA"));
        QCOMPARE(linha(1)[0].toDateTime(), DiaAnterior);
    }

    void dialogOncePerPrinterDay()
    {
        // The newest stamp is from the day before, so the check asks for a snapshot.
        QCOMPARE(aberturasNoDia(DiaEcf), 1);
        TFrmMovEstoqueDiario dlg(nullptr, DiaEcf, *m_tr);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Aguarde..."));
        QVERIFY(!dlg.Timer1->isActive());
        // Nobody presses anything here: the dialog does its work once exec() is running and then
        // accepts itself.
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.Gauge->value(), 4);
        QCOMPARE(dlg.Gauge->maximum(), 4);
        QCOMPARE(linha(4)[0].toDateTime(), DiaEcf);
        // Later that printer day the check opens nothing; the next day it does.
        QCOMPARE(aberturasNoDia(DiaEcf.addSecs(3600)), 0);
        QCOMPARE(aberturasNoDia(DiaEcf.addDays(1)), 1);
    }
};

PDV_TEST_MAIN(TstMovEstoqueDiario)
#include "tst_movestoquediario.moc"
