// The clause over the inscriptions grouped under one financial category, on small databases of
// the test's own: the holder, a grouped inscription, one standing alone, an apostrophe; in the
// shop's schema (inscriptions) and the head office's (collaborator codes).
#include <cloud/whereinscricao.h>

#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Checks the clause builder in two ways: the text it returns must match exactly, and the clause is
// then run as a real count, so one that reads well but picks the wrong rows still fails. Both
// databases hold the same four people: 111 is the holder of 222 and 3'3, and 999 stands alone; the
// second database knows them as codes 10, 20, 30 and 40. They are filled once, and the tests only
// read them, so the tests do not depend on their order. matrizPorDocumento() compares text alone,
// because neither database has a table with the CHQ columns.
class TstWhereInscricao : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    // A second database is needed because both schemas have a table named
    // CLIENTECATEGORIAFINANCEIRA, with different columns in each.
    std::unique_ptr<TestSupport::TempDatabase> m_matriz;

    // Without a database it works on the shop's one; the head office's has to be named.
    void executa(const QString &sql, FbDatabase *db = nullptr) { TestSupport::executaSql(db ? *db : m_db->db(), sql); }
    // The table name also picks the database: CLI is read from the shop's, any other name from the
    // head office's. A query that yields no row gives -1, which cannot be mistaken for an expected
    // count of 0.
    int conta(const QString &where, const QString &tabela = QStringLiteral("CLI"))
    {
        FbDatabase &db = tabela == QLatin1String("CLI") ? m_db->db() : m_matriz->db();
        FbStatement st(db.readTransaction(),
                       QStringLiteral("select count(*) from ") + tabela + QLatin1Char(' ') + where);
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
        // The first pair of columns is the holder and the second the grouped inscription, so CNPJ
        // 111 is the holder in both rows. Inside the SQL text '3''3' stands for the value 3'3.
        executa(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA values ('CNPJ', '111', 'CPF', '222')"));
        executa(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA values ('CNPJ', '111', 'CPF', '3''3')"));
        // The last person, 999, has no grouping row. A clause for the group must therefore count 3
        // of these 4 rows.
        for (const char *c : {"('CNPJ', '111')", "('CPF', '222')", "('CPF', '3''3')", "('CPF', '999')"})
            executa(QStringLiteral("insert into CLI values ") + QLatin1String(c));
        m_matriz = std::make_unique<TestSupport::TempDatabase>();
        FbDatabase *m = &m_matriz->db();
        executa(QStringLiteral("CREATE TABLE CLIENTECATEGORIAFINANCEIRA (CCA_CLI INTEGER, CCA_CAG INTEGER)"), m);
        executa(QStringLiteral("CREATE TABLE COLABORADOR (COL_COD INTEGER, COL_TIP VARCHAR(4), COL_INF VARCHAR(20))"),
                m);
        executa(QStringLiteral("CREATE TABLE CLIENTE (CLI_EMP INTEGER, CLI_COL INTEGER)"), m);
        // The codes repeat the shop's people in the same order, so the expected groups of the two
        // schemas can be compared: 10 is document 111, 20 is 222, 30 is 3'3 and 40 is 999.
        for (const char *c : {"(10, 'CNPJ', '111')", "(20, 'CPF', '222')", "(30, 'CPF', '3''3')", "(40, 'CPF', '999')"})
            executa(QStringLiteral("insert into COLABORADOR values ") + QLatin1String(c), m);
        // The holder's code comes first here, then the grouped one: 10 is the holder of 20 and 30.
        for (const char *c : {"(10, 20)", "(10, 30)"})
            executa(QStringLiteral("insert into CLIENTECATEGORIAFINANCEIRA values ") + QLatin1String(c), m);
        // All four codes belong to company 1, so in the company case it is the list of codes, not
        // the company, that leaves 40 out.
        for (int c : {10, 20, 30, 40})
            executa(QStringLiteral("insert into CLIENTE values (1, %1)").arg(c), m);
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_matriz.reset();
    }

    void clausula_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<int>("linhas");
        // The holder asks for itself: its own term comes first, then one for each inscription
        // grouped under it.
        QTest::newRow("titular de dois") << "CNPJ"
                                         << "111"
                                         << "where ((CLI_TIP = 'CNPJ' and CLI_INF = '111') or (CLI_TIP = 'CPF' and "
                                            "CLI_INF = '222') or (CLI_TIP = 'CPF' and CLI_INF = '3''3'))"
                                         << "111" << 3;
        // The one asked for still leads, followed by the holder and then the other member, so the
        // same three rows are selected with the terms in another order. The parent stays 111
        // whoever asks.
        QTest::newRow("agrupado ao titular") << "CPF"
                                             << "222"
                                             << "where ((CLI_TIP = 'CPF' and CLI_INF = '222') or (CLI_TIP = 'CNPJ' "
                                                "and CLI_INF = '111') or (CLI_TIP = 'CPF' and CLI_INF = '3''3'))"
                                             << "111" << 3;
        QTest::newRow("sozinho") << "CPF"
                                 << "999"
                                 << "where ((CLI_TIP = 'CPF' and CLI_INF = '999'))"
                                 << "999" << 1;
        // This inscription is in neither table. The clause is still built, with the apostrophe
        // doubled so that the SQL stays valid, while the parent comes back as the plain 9'9. The
        // count of 0 shows that the text runs.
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
        // The column names go inscription first and type second, the reverse of the two values
        // around them. All are strings, so swapping them would still compile.
        const QString r = w.Get(m_db->db(), tipo, QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP"), inscricao);
        QCOMPARE(r, where);
        // Read after Get(), because the parent belongs to the search that Get() has just made.
        QCOMPARE(w.PaiInscricao(), pai);
        QCOMPARE(conta(r), linhas);
        // Asked again, the object gives the same clause.
        QCOMPARE(w.Get(m_db->db(), tipo, QStringLiteral("CLI_INF"), QStringLiteral("CLI_TIP"), inscricao), where);
    }

    // The head office's schema: the group by collaborator code, and the same group by document.
    void matriz_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<int>("linhas");
        // Code 0 means the search goes by document: CNPJ 111 is found as code 10, and its group
        // follows from there.
        QTest::newRow("titular de dois") << 0 << "CNPJ"
                                         << "111" << 0 << "where COL_COD in (10, 20, 30)"
                                         << "10" << 3;
        QTest::newRow("agrupado ao titular") << 0 << "CPF"
                                             << "222" << 0 << "where COL_COD in (20, 10, 30)"
                                             << "10" << 3;
        // Given a code, the search needs no document, so type and inscription stay empty. The
        // order is the one asked for, the holder, then the rest: 30, 10, 20.
        QTest::newRow("pelo código") << 30 << ""
                                     << "" << 0 << "where COL_COD in (30, 10, 20)"
                                     << "10" << 3;
        // A company other than 0 changes the shape of the clause: it filters on CLI_EMP and lists
        // the codes under CLI_COL, the columns of CLIENTE.
        QTest::newRow("por empresa") << 20 << ""
                                     << "" << 1 << "where CLI_EMP = 1 and CLI_COL in (20, 10, 30)"
                                     << "10" << 3;
        QTest::newRow("sozinho") << 0 << "CPF"
                                 << "999" << 0 << "where COL_COD in (40)"
                                 << "40" << 1;
        // A document that is not found becomes code 0. "in (0)" matches no row here, whereas
        // leaving the condition out would have matched them all.
        QTest::newRow("desconhecido, com apóstrofo") << 0 << "CPF"
                                                     << "0'0" << 0 << "where COL_COD in (0)"
                                                     << "0" << 0;
    }
    void matriz()
    {
        QFETCH(int, codigo);
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(int, empresa);
        QFETCH(QString, where);
        QFETCH(QString, pai);
        QFETCH(int, linhas);
        TWhereInscricao w;
        // The company has to be set before the search, since it decides which columns the clause
        // names. With 0 the clause stays on COL_COD.
        w.setEmpresa(empresa);
        const QString r = w.GetKelo(m_matriz->db(), codigo, inscricao, tipo);
        QCOMPARE(r, where);
        QCOMPARE(w.PaiInscricao(), pai);
        // The count must run on the table whose columns the clause uses: CLIENTE when a company is
        // given, COLABORADOR otherwise.
        QCOMPARE(conta(r, empresa ? QStringLiteral("CLIENTE") : QStringLiteral("COLABORADOR")), linhas);
    }
    // The group is stored by code, but the clause is wanted by document. For 222 that means code
    // 20, its holder 10 and the other member 30, turned back into 222, 111 and 3'3.
    void matrizPorDocumento_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("pai");
        QTest::newRow("agrupado ao titular")
            << "CPF"
            << "222"
            << "where ((CHQ_ETI = 'CPF' and CHQ_EIN = '222') or (CHQ_ETI = 'CNPJ' and CHQ_EIN = '111') or "
               "(CHQ_ETI = 'CPF' and CHQ_EIN = '3''3'))"
            << "111";
        QTest::newRow("sozinho") << "CPF"
                                 << "999"
                                 << "where ((CHQ_ETI = 'CPF' and CHQ_EIN = '999'))"
                                 << "999";
        // An unknown document keeps a term of its own here, unlike the search by code, which falls
        // back to 0. Rows that carry the document can still be found even though no collaborator
        // has it.
        QTest::newRow("desconhecido") << "CPF"
                                      << "0'0"
                                      << "where ((CHQ_ETI = 'CPF' and CHQ_EIN = '0''0'))"
                                      << "0'0";
    }
    void matrizPorDocumento()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(QString, where);
        QFETCH(QString, pai);
        TWhereInscricao w;
        QCOMPARE(
            w.GetKeloInscricao(m_matriz->db(), tipo, QStringLiteral("CHQ_EIN"), QStringLiteral("CHQ_ETI"), inscricao),
            where);
        QCOMPARE(w.PaiInscricao(), pai);
    }
};

PDV_TEST_MAIN(TstWhereInscricao)
#include "tst_whereinscricao.moc"
