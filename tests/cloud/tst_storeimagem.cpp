// The online store's product pictures: off by the shop's setting, from the local cache without
// the store, found through the brands (one that fails passed over), and the cache's purge by age;
// the store's environment and its login.
#include <cloud/storeimagem.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The contract is text, so its leading zeros survive into the addresses. The routes set up in
// init() spell the same digits out, so a change here has to be made there too.
const QString kFotoContrato = QStringLiteral("00001234");

} // namespace

// One database and one brands data set serve the whole run, while the server is made anew for each
// test. Whatever a test changes outside MARCALINK and m_marcas stays changed for the tests after
// it.
class TstStoreImagem : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the directory and so destroyed before it: the connection is gone by the time
    // QTemporaryDir removes the file it was attached to.
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<StubServer> m_loja;
    // Filled by the look-up itself. It starts each test empty and holds two records once the store
    // has answered with its brands.
    TClientDataSet m_marcas;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // Counts the rows of every product, so a test can tell that nothing else was left behind or
    // removed.
    int linhasCache() { return TestSupport::valorSql(*m_db, QStringLiteral("select count(*) from MARCALINK")).toInt(); }
    // Reads the address of the server made by init(), so it can only be called from a test. The
    // machine's part is left at its defaults, which select the production addresses filled in
    // here.
    StoreAmbiente ambiente() const
    {
        StoreAmbiente a;
        a.config.urlProducao = QString::fromLatin1(m_loja->url("/"));
        a.config.imagemCacheProducao = QString::fromLatin1(m_loja->url("/img"));
        a.config.usuario = QStringLiteral("loja");
        a.config.senha = QStringLiteral("4321");
        return a;
    }
    QStringList caminhos() const
    {
        QStringList r;
        for (const StubServer::Request &q : m_loja->requests())
            r << QString::fromLatin1(q.method + ' ' + q.path);
        return r;
    }

private slots:
    void initTestCase()
    {
        // QTemporaryDir replaces the XXXXXX with a unique ending, so two runs at the same time
        // don't share a database.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/loja-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("loja.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // Colour 5 is the one brand 12 has a picture for, and the model, 301, is what goes into
        // the store's address in place of the product's code.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_COR, PRO_MDL) values (1, 'CAMISA', 5, 301)"));
        // Colour 7 is in no answer of the store, so a picture for product 2 can only come from a
        // cache row.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_COR, PRO_MDL) values (2, 'CALCA', 7, 302)"));
        m_marcas.AddField(QStringLiteral("STR_MAR"), ftInteger);
        m_marcas.AddField(QStringLiteral("STR_DES"), ftString, 255);
        m_marcas.AddField(QStringLiteral("STR_URL"), ftString, 255);
        m_marcas.CreateDataSet();
    }

    void init()
    {
        // A row left by the test before would be taken for a cached picture, and the store would
        // not be asked at all.
        sql(QStringLiteral("delete from MARCALINK"));
        m_marcas.EmptyDataSet();
        // A new server starts with no recorded requests, which the checks on the whole list of
        // paths depend on.
        m_loja = std::make_unique<StubServer>();
        m_loja->route("POST", "/admin/usuarios/login",
                      [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"T-1"})"); });
        // Answers only to the token given by the login together with the brand "admin". A client
        // that skips either header gets 401 and never learns the brands.
        m_loja->route("GET", "/admin/marcas/empresa/00001234", [](const StubServer::Request &q) {
            if (q.header("authorization") != "T-1" || q.header("marca") != "admin")
                return StubServer::Response::json("{}", 401);
            return StubServer::Response::json(
                R"({"empresa":[{"contrato":"00001234","id":1,"marcas":[)"
                R"({"id":11,"nome":"A","url":"marca-a"},{"id":12,"nome":"B","url":"marca-b"}]}]})");
        });
        // Brand 11 comes first in the list and fails for every product, so each look-up that
        // reaches the store has to get past it.
        m_loja->route("GET", "/integracao/imagens/marca/11/produto/*",
                      [](const StubServer::Request &) { return StubServer::Response::json("{}", 500); });
        // Here the header carries the brand's own url, "marca-b", and no longer "admin", so the
        // client has to change it from one request to the next.
        m_loja->route("GET", "/integracao/imagens/marca/12/produto/*", [](const StubServer::Request &q) {
            if (q.header("authorization") != "T-1" || q.header("marca") != "marca-b")
                return StubServer::Response::json("{}", 401);
            // Only the last entry fits product 1: "segunda.png" has order 2, "outra-cor.png" has
            // colour 9, and the third has the right colour and order but no name.
            return StubServer::Response::json(
                R"({"imagens":[{"cor":5,"ordem":2,"nome":"segunda.png"},)"
                R"({"cor":9,"ordem":1,"nome":"outra-cor.png"},{"cor":5,"ordem":1,"nome":""},)"
                R"({"cor":5,"ordem":1,"nome":"foto.png","marca":12,"produto":1}]})");
        });
        // The body repeats the path asked for, so comparing the bytes returned by Busca also
        // proves which picture was downloaded.
        m_loja->route("GET", "/img/00001234/*",
                      [](const StubServer::Request &q) { return StubServer::Response::text("JPEG:" + q.path); });
        // A check that fails in init() makes QtTest skip the test function, so no test runs
        // without its server.
        QVERIFY(m_loja->start());
    }

    void desligadaNaoPedeNemApaga()
    {
        // A row from 2020 is far beyond the 30 days passed below and would be purged if the
        // setting were on. It being there at the end shows that "N" stops the purge as well as the
        // requests.
        sql(QStringLiteral(
            "insert into MARCALINK (MLK_PRO, MLK_MAR, MLK_GAL, MLK_DTA) values (1, 12, 'velha.png', '2020-01-01')"));
        TControllerImagem c(*m_db, m_marcas, QStringLiteral("N"), 30, kFotoContrato, ambiente());
        QVERIFY(c.Busca(1, QStringLiteral("@500_375.jpg")).isEmpty());
        QVERIFY(m_loja->requests().isEmpty());
        QCOMPARE(linhasCache(), 1);
    }

    void jaNoCacheSemALoja()
    {
        // The row goes in without a date and is still used, so the purge has not taken it.
        sql(QStringLiteral("insert into MARCALINK (MLK_PRO, MLK_MAR, MLK_GAL) values (2, 12, 'foto.png')"));
        TControllerImagem c(*m_db, m_marcas, QStringLiteral("S"), 30, kFotoContrato, ambiente());
        QCOMPARE(c.Busca(2, QStringLiteral("@500_375.jpg")), QByteArray("JPEG:/img/00001234/12/foto@500_375.jpg"));
        QCOMPARE(caminhos(), QStringList{QStringLiteral("GET /img/00001234/12/foto@500_375.jpg")});
    }

    void marcaQueFalhaEPulada()
    {
        TControllerImagem c(*m_db, m_marcas, QStringLiteral("S"), 30, kFotoContrato, ambiente());
        QCOMPARE(c.Busca(1, QStringLiteral("@500_375.jpg")), QByteArray("JPEG:/img/00001234/12/foto@500_375.jpg"));
        // There is a login before the list of brands and another before each brand's pictures, but
        // none before the download. The 500 from brand 11 doesn't end the search, and both brands
        // are asked for model 301.
        QCOMPARE(caminhos(), (QStringList{QStringLiteral("POST /admin/usuarios/login"),
                                          QStringLiteral("GET /admin/marcas/empresa/00001234"),
                                          QStringLiteral("POST /admin/usuarios/login"),
                                          QStringLiteral("GET /integracao/imagens/marca/11/produto/301"),
                                          QStringLiteral("POST /admin/usuarios/login"),
                                          QStringLiteral("GET /integracao/imagens/marca/12/produto/301"),
                                          QStringLiteral("GET /img/00001234/12/foto@500_375.jpg")}));
        // The login: the account's user and its password as a number.
        const QJsonObject login = QJsonDocument::fromJson(m_loja->requests().first().body).object();
        QCOMPARE(login.value(QStringLiteral("username")).toString(), QStringLiteral("loja"));
        // toInt() gives 0 for a JSON string, but the type is checked first so that a password sent
        // as "4321" fails with a clear cause.
        QVERIFY(login.value(QStringLiteral("password")).isDouble());
        QCOMPARE(login.value(QStringLiteral("password")).toInt(), 4321);
        // Both brands stay in the data set, the one that failed included.
        QCOMPARE(m_marcas.RecordCount(), 2);
        // Cached with today's date: the next look-up goes straight to the picture.
        FbTransaction t(*m_db, true, true);
        FbStatement st(t, QStringLiteral("select MLK_MAR, MLK_GAL, MLK_DTA from MARCALINK where MLK_PRO = 1"));
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), 12);
        QCOMPARE(st.value(1).toString(), QStringLiteral("foto.png"));
        QCOMPARE(st.value(2).toDate(), QDate::currentDate());
        st.close();
        t.commit();
    }

    void semFotoDaCor()
    {
        // The product's colour has no first picture at any brand: nothing is cached or downloaded.
        sql(QStringLiteral("update PRODUTO set PRO_COR = 3 where PRO_COD = 1"));
        TControllerImagem c(*m_db, m_marcas, QStringLiteral("S"), 30, kFotoContrato, ambiente());
        QVERIFY(c.Busca(1, QStringLiteral("@500_375.jpg")).isEmpty());
        // The products are inserted once for the whole run and init() doesn't restore them, so the
        // colour is put back here for the tests that follow.
        sql(QStringLiteral("update PRODUTO set PRO_COR = 5 where PRO_COD = 1"));
        QCOMPARE(linhasCache(), 0);
        // The brands' own addresses contain "/imagens/", which doesn't match "/img/", so only a
        // download would be found.
        QVERIFY(!caminhos().join(QLatin1Char(' ')).contains(QLatin1String("/img/")));
    }

    void cacheVencidoApagado()
    {
        const QDate hoje = QDate::currentDate();
        // The three rows are 31, 30 and 29 days old against a limit of 30. The two older ones
        // belong to products other than the one looked up, so the purge has to cover the whole
        // table.
        sql(QStringLiteral("insert into MARCALINK (MLK_PRO, MLK_MAR, MLK_GAL, MLK_DTA) values (7, 12, 'velha.png', ?)"),
            {hoje.addDays(-31)});
        sql(QStringLiteral(
                "insert into MARCALINK (MLK_PRO, MLK_MAR, MLK_GAL, MLK_DTA) values (8, 12, 'no-limite.png', ?)"),
            {hoje.addDays(-30)});
        sql(QStringLiteral("insert into MARCALINK (MLK_PRO, MLK_MAR, MLK_GAL, MLK_DTA) values (2, 12, 'foto.png', ?)"),
            {hoje.addDays(-29)});
        TControllerImagem c(*m_db, m_marcas, QStringLiteral("S"), 30, kFotoContrato, ambiente());
        QVERIFY(!c.Busca(2, QStringLiteral("@500_375.jpg")).isEmpty());
        // The store has no picture in product 2's colour, so the look-up above succeeded from the
        // row of 29 days. That is the one row left, and the row of exactly 30 days is gone with
        // the older one.
        QCOMPARE(linhasCache(), 1);
    }

    void loginRecusadoChegaAoChamador()
    {
        // A second server that knows nothing but the refused login. The one from init() keeps
        // running and still serves the picture cache address.
        StubServer recusa;
        recusa.route("POST", "/admin/usuarios/login", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"erro":"senha"})", 403);
        });
        QVERIFY(recusa.start());
        StoreAmbiente a = ambiente();
        a.config.urlProducao = QString::fromLatin1(recusa.url("/"));
        TControllerImagem c(*m_db, m_marcas, QStringLiteral("S"), 30, kFotoContrato, a);
        // Caught by hand and not with the macro, because the text is checked too. Unlike the
        // failure of a single brand, a refused login ends the look-up and reaches the caller.
        try {
            c.Busca(1, QStringLiteral("@500_375.jpg"));
            QFAIL("o login recusado passou");
        } catch (const PdvError &e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Metodo: CriaIdHTTP - Rota: /usuarios/login - Error code: 403")),
                qPrintable(e.message()));
            // The store's answer is kept as received at the end of the message. What lies between
            // the code and this ending is not checked.
            QVERIFY(e.message().endsWith(QStringLiteral(" - Error : {\"erro\":\"senha\"}")));
        }
        // An empty contract, tried with a brand and with one made of blanks only. Just the type of
        // the exception is checked here, not its text.
        TStoreIdHTTP semContrato(a, QString());
        QVERIFY_THROWS_EXCEPTION(PdvError, semContrato.CriaIdHTTP(QStringLiteral("admin")));
        QVERIFY_THROWS_EXCEPTION(PdvError, semContrato.CriaIdHTTP(QStringLiteral("  ")));
    }

    void ambienteDaLoja_data()
    {
        QTest::addColumn<bool>("desenvolvimento");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("implantacao");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("dominio");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("cache");
        // The environment goes through the table as its integer value, and the test converts the
        // result the same way before comparing.
        QTest::addColumn<int>("amb");
        const int d = int(TAmbienteStore::asDesenvolvimento), t = int(TAmbienteStore::asTeste),
                  p = int(TAmbienteStore::asProducao);
        QTest::newRow("loja") << false << false << false << "LOJA"
                              << ""
                              << "https://p/integracao"
                              << "https://ip/" << p;
        // Development has an address of its own but no picture cache of its own: it reads the test
        // one.
        QTest::newRow("desenvolvimento") << true << false << false << ""
                                         << ""
                                         << "https://d/integracao"
                                         << "https://it/" << d;
        // The local flag changes the address only; the environment reported is still development.
        QTest::newRow("desenvolvimento local") << true << true << false << ""
                                               << ""
                                               << "http://l/integracao"
                                               << "https://it/" << d;
        // With no flag set, the group alone moves the machine from production to test, for the
        // address and the picture cache alike.
        QTest::newRow("rede do fabricante") << false << false << false << "ZELTO-SUP"
                                            << ""
                                            << "https://t/integracao"
                                            << "https://it/" << t;
        // The same group as the row above, now with the deployment flag and a domain, is back on
        // production.
        QTest::newRow("implantação") << false << false << true << "ZELTO-SUP"
                                     << "ZELTO"
                                     << "https://p/integracao"
                                     << "https://ip/" << p;
    }
    void ambienteDaLoja()
    {
        QFETCH(bool, desenvolvimento);
        QFETCH(bool, local);
        QFETCH(bool, implantacao);
        QFETCH(QString, grupo);
        QFETCH(QString, dominio);
        QFETCH(QString, url);
        QFETCH(QString, cache);
        QFETCH(int, amb);
        StoreAmbiente a;
        a.config.urlProducao = QStringLiteral("https://p/");
        a.config.urlTeste = QStringLiteral("https://t");
        a.config.urlDesenvolvimento = QStringLiteral("https://d");
        a.config.urlLocal = QStringLiteral("http://l");
        a.config.imagemCacheProducao = QStringLiteral("https://ip");
        a.config.imagemCacheTeste = QStringLiteral("https://it/");
        a.maquina = {desenvolvimento, local, implantacao, grupo, dominio};
        const TUrlStore u = TLibAcessStore::CanAcessStore(a);
        QCOMPARE(u.url, url);
        QCOMPARE(u.urlAdmin, url.replace(QStringLiteral("/integracao"), QStringLiteral("/admin")));
        QCOMPARE(u.urlImageAzureCache, cache);
        QCOMPARE(int(u.Ambiente), amb);
        // With all four addresses empty, every row has to throw, whichever environment it selects.
        // The picture cache addresses stay filled and don't make up for it.
        a.config.urlProducao.clear();
        a.config.urlTeste.clear();
        a.config.urlDesenvolvimento.clear();
        a.config.urlLocal.clear();
        QVERIFY_THROWS_EXCEPTION(PdvError, TLibAcessStore::CanAcessStore(a));
    }
};

// The class with Q_OBJECT lives in this .cpp, so the code moc generates for it is included at the
// end, where the class is already complete.
PDV_TEST_GUILESS_MAIN(TstStoreImagem)
#include "tst_storeimagem.moc"
