// The clause over the inscriptions grouped under one financial category, on a small database of
// the test's own: the holder, a grouped inscription, one standing alone, an apostrophe.
#include <cloud/whereinscricao.h>

#include <core/fbdatabase.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

class TstWhereInscricao : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

    void executa(const QString &sql)
    {
        FbTransaction tr(m_db->db());
        FbStatement st(tr, sql);
        st.execute();
        st.close();
        tr.commit();
    }
    int conta(const QString &where)
    {
        FbStatement st(m_db->db().readTransaction(), QStringLiteral("select count(*) from CLI ") + where);
        st.execute();
        return st.next() ? st.value(0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        executa(QStringLiteral("CREATE TABLE CLIENTECATEGORIAFINANCEIRA (CCA_TIP VARCHAR(4) NOT NULL, CCA_INF "
                               "VARCHAR(20) NOT NULL, CCA_TIG VARCHAR(4) NOT NULL, CCA_ING VARCHAR(20) NOT NULL)"));
        executa(QStringLiteral("CREATE TABLE CLI (CLI_TIP VARCHAR(4), CLI_INF VARCHAR(20))"));
        executa(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA values ('CNPJ', '111', 'CPF', '222')"));
        executa(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA values ('CNPJ', '111', 'CPF', '3''3')"));
        for (const char *c : {"('CNPJ', '111')", "('CPF', '222')", "('CPF', '3''3')", "('CPF', '999')"})
            executa(QStringLiteral("insert into CLI values ") + QLatin1String(c));
    }
    void cleanupTestCase() { m_db.reset(); }

    void clausula_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<int>("linhas");
        QTest::newRow("titular de dois") << "CNPJ"
                                         << "111"
                                         << "where ((CLI_TIP = 'CNPJ' and CLI_INF = '111') or (CLI_TIP = 'CPF' and "
                                            "CLI_INF = '222') or (CLI_TIP = 'CPF' and CLI_INF = '3''3'))"
                                         << "111" << 3;
        QTest::newRow("agrupado ao titular") << "CPF"
                                             << "222"
                                             << "where ((CLI_TIP = 'CPF' and CLI_INF = '222') or (CLI_TIP = 'CNPJ' "
                                                "and CLI_INF = '111') or (CLI_TIP = 'CPF' and CLI_INF = '3''3'))"
                                             << "111" << 3;
        QTest::newRow("sozinho") << "CPF"
                                 << "999"
                                 << "where ((CLI_TIP = 'CPF' and CLI_INF = '999'))"
                                 << "999" << 1;
        QTest::newRow("apóstrofo na inscrição") << "CPF"
                                                << "9'9"
                                                << "where ((CLI_TIP = 'CPF' and CLI_INF = '9''9'))"
                                                << "9'9" << 0;
    }
    void clausula()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(QString, where);
        QFETCH(QString, pai);
        QFETCH(int, linhas);
        TWhereInscricao w;
        const QString r = w.Get(m_db->db(), tipo, QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP"), inscricao);
        QCOMPARE(r, where);
        QCOMPARE(w.PaiInscricao(), pai);
        QCOMPARE(conta(r), linhas);
        // Asked again, the object gives the same clause.
        QCOMPARE(w.Get(m_db->db(), tipo, QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP"), inscricao), where);
    }
};

PDV_TEST_MAIN(TstWhereInscricao)
#include "tst_whereinscricao.moc"
