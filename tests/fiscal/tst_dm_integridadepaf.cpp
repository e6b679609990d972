// The PAF tables' integrity tests (U1's marks, A2's validity) and the restore that makes the
// digests and control counts agree with the data again.
#include <fiscal/paf/dm_integridadepaf.h>
#include <platform/relogio.h>
#include <fiscal/paf/dm_relatoriospaf.h>

#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/transactionguard.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

const QString SerieIntegra = QStringLiteral("EM010000000000000777");
const QDate Dia1(2024, 3, 5);
const QDate Dia2(2024, 3, 6);

// Every stored digest of the register tables and the products, in a fixed order.
const char *const DigestosSql[] = {
    "select list(R01_MD5, '|') from (select R01_MD5 from RELATORIOR01 order by R01_DTI)",
    "select list(R02_MD5, '|') from (select R02_MD5 from RELATORIOR02 order by R02_CRZ)",
    "select list(R03_MD5, '|') from (select R03_MD5 from RELATORIOR03 order by R03_CRZ, R03_CTP)",
    "select list(R04_MD5, '|') from (select R04_MD5 from RELATORIOR04 order by R04_COO)",
    "select list(R05_MD5, '|') from (select R05_MD5 from RELATORIOR05 order by R05_COO, R05_ITE)",
    "select list(R06_MD5, '|') from (select R06_MD5 from RELATORIOR06 order by R06_COO)",
    "select list(R07_MD5, '|') from (select R07_MD5 from RELATORIOR07 order by R07_COO, R07_FPA)",
    "select list(A02_MD5, '|') from (select A02_MD5 from RELATORIOA02 order by A02_COD)",
};

} // namespace

class TstDmIntegridadePaf : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<FbTransaction> m_tr;
    std::unique_ptr<EcfEmulator> m_ecf;

    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    QStringList digestos()
    {
        QStringList d;
        for (const char *q : DigestosSql)
            d << valor(QString::fromLatin1(q)).toString();
        return d;
    }
    bool u1(bool nfce) { return PafIntegridade(*m_tr).GeraInterrogacaoU1(nfce); }
    bool a2(const QDate &dia, int tipo, const QString &forma) { return PafIntegridade(*m_tr).GeraInterrogacaoA2(dia, tipo, forma); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/itg-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_tr = std::make_unique<FbTransaction>(*m_db, false);
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        m_ecf->setClock(QDateTime(Dia1, QTime(10, 0)));
        m_ecf->Ativar();

        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_QEM, PRO_DEM) "
                           "values (1, '1001', 'CAMISA', 'T', 59.9, 12, 3, '2024-03-05 08:00:00')"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_NFE, MOV_ECF, MOV_DTE, MOV_TOT, MOV_DEV) "
                           "values (3, 1, 'S', '%1', 10, '2024-03-05', 135.18, 0)").arg(SerieIntegra));
        // The program's writers leave every row with its digest and every count right.
        PafRegisters w(*m_tr, *m_ecf, SerieIntegra);
        const RelogioFixo relogio(QDateTime(Dia1, QTime(10, 30, 15)), true);
        w.RelatorioR01(1);
        {
            TransactionGuard g(*m_tr);
            w.RelatorioR04(0, Currency(), Currency(), QString(), QString(), 3, Currency(), 5, 10, 1);
            w.RelatorioR05(1, 1, Currency::fromDouble(2), Currency::fromDouble(59.9), QStringLiteral("FF"), 10, 5, 1);
            w.RelatorioR05(2, 1, Currency::fromDouble(1.5), Currency::fromDouble(10.25), QStringLiteral("II"), 10, 5, 1);
            w.RelatorioR04(1, Currency::fromDouble(1.3), Currency(), QStringLiteral("MARIA"), QString(), 3,
                           Currency::fromDouble(135.18), 5, 10, 1);
            w.RelatorioR06(11, 3, 0, 0, 1, QStringLiteral("CN"), Dia1, 1, 7, false, [](const QDateTime &) {});
            w.RelatorioR07(1, 0, 11, 0, 3, 1, Currency::fromDouble(50));
            w.RelatorioA02(Dia1, 1, 1, Currency::fromDouble(100));
            w.RelatorioA02(Dia1, 2, 1, Currency::fromDouble(50.5));
            w.RelatorioA02(Dia1, 1, 2, Currency::fromDouble(30));
            w.RelatorioA02(Dia2, 1, 1, Currency::fromDouble(10));
            w.RelatorioA02(Dia1, 20, 1, Currency::fromDouble(7.77));
            g.commit();
        }
        {
            TransactionGuard g(*m_tr);
            w.RelatorioR02();
            w.RelatorioR03();
            g.commit();
        }
        TransactionGuard g(*m_tr);
        RestauraControlePAF(*m_tr, QStringLiteral("PRO"), true);
        g.commit();
    }
    void cleanup()
    {
        m_tr.reset();
        m_db.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    void handAddedRowMarksU1OnPrinterStationOnly()
    {
        QVERIFY(!u1(false));
        QVERIFY(!u1(true));
        sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, "
                           "R05_PRU, R05_CTP, R05_MD5) values ('%1', 10, 1, 3, 5, 1, 1, 5, 'F01', 'X')").arg(SerieIntegra));
        QVERIFY(u1(false));
        QVERIFY(!u1(true));
        // A hand-deleted payment row shows on both.
        sql(QStringLiteral("delete from RELATORIOA02 where A02_FPA = 20"));
        QVERIFY(u1(true));
    }

    void changedValueInvalidatesItsA2Only_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("valido");
        QTest::newRow("its day, kind and group") << Dia1 << 1 << "1 - DINHEIRO" << false;
        QTest::newRow("blanks around the label") << Dia1 << 1 << "  1 - DINHEIRO " << false;
        QTest::newRow("another group") << Dia1 << 1 << "2 - CHEQUE" << true;
        QTest::newRow("debit card group") << Dia1 << 1 << "4 - CARTAO DEBITO" << true;
        QTest::newRow("another kind") << Dia1 << 2 << "1 - DINHEIRO" << true;
        QTest::newRow("another day") << Dia2 << 1 << "1 - DINHEIRO" << true;
        QTest::newRow("unknown label takes every group") << Dia1 << 1 << "9 - OUTROS" << false;
        QTest::newRow("unknown label, another kind") << Dia1 << 2 << "9 - OUTROS" << true;
        QTest::newRow("day without rows") << QDate(2024, 3, 7) << 1 << "1 - DINHEIRO" << true;
    }
    void changedValueInvalidatesItsA2Only()
    {
        QFETCH(QDate, dia);
        QFETCH(int, tipo);
        QFETCH(QString, forma);
        QFETCH(bool, valido);
        QVERIFY(a2(dia, tipo, forma));
        sql(QStringLiteral("update RELATORIOA02 set A02_VLR = 1000 where A02_DTE = '2024-03-05' and A02_TIP = 1 "
                           "and A02_FPA = 1"));
        QCOMPARE(a2(dia, tipo, forma), valido);
    }

    // The restore rebuilds exactly what the writers stored, over the open work of a failed step.
    void restoreRebuildsTheWritersDigests()
    {
        const QStringList escritos = digestos();
        for (const QString &d : escritos)
            QVERIFY(!d.isEmpty());
        for (const char *t : {"R01", "R02", "R03", "R04", "R05", "R06", "R07", "A02"})
            sql(QStringLiteral("update RELATORIO%1 set %2_MD5 = 'X'").arg(QString::fromLatin1(t), QString::fromLatin1(t)));
        m_tr->start();
        FbStatement(*m_tr, QStringLiteral("delete from RELATORIOR07")).execute();
        PafIntegridade(*m_tr).Restaura();
        QVERIFY(!m_tr->isActive());
        QCOMPARE(digestos(), escritos);
    }

    void restoreClearsEveryMark()
    {
        sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_NCD, R05_PRO, R05_QTD, "
                           "R05_PRU, R05_CTP, R05_MD5) values ('%1', 10, 1, 3, 5, 1, 1, 5, 'F01', 'X')").arg(SerieIntegra));
        sql(QStringLiteral("update RELATORIOA02 set A02_VLR = 1000"));
        sql(QStringLiteral("delete from CONTROLEPAF where CTP_TIP = 'A02'"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD) "
                           "values (2, '1002', 'MEIA', 'F', 5, 40)"));
        QVERIFY(u1(false));
        PafIntegridade(*m_tr).Restaura();
        QVERIFY(!u1(false));
        QVERIFY(!u1(true));
        for (const QDate &d : {Dia1, Dia2})
            for (int tipo : {1, 2})
                for (const char *f : {"1 - DINHEIRO", "2 - CHEQUE", "3 - CARTAO CREDITO", "4 - CARTAO DEBITO", "5 - CREDIARIO", ""})
                    QVERIFY2(a2(d, tipo, QString::fromLatin1(f)), f);
        // The products: the day's stock is the current one, the digest the row's own.
        QCOMPARE(valor(QStringLiteral("select PRO_QEM from PRODUTO where PRO_COD = 1")).toString().toDouble(), 12.0);
        FbTransaction t(*m_db);
        FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                         "PRO_QTD, PRO_DEM, PRO_MD5 from PRODUTO order by PRO_COD"));
        st.execute();
        int n = 0;
        while (st.next()) {
            ++n;
            QCOMPARE(st.value(9).toString(), PafDigest::produto(st.value(0), st.value(1), st.value(2), st.value(3),
                                                                st.value(4), st.value(5), st.value(6), st.value(7),
                                                                st.value(8).toDateTime()));
        }
        QCOMPARE(n, 2);
    }
};

PDV_TEST_MAIN(TstDmIntegridadePaf)
#include "tst_dm_integridadepaf.moc"
