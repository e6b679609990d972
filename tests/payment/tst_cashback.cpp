// Cashback: the campaign that wins for a product, the items a sale hands the platform, the
// platform's client against a stand-in over HTTPS (headers, bodies, answers), the redemption
// dialog's kinds and checks, and the close's services around the sale's commit.
#include <payment/cashback.h>
#include <payment/movvendacashback.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <sale/movvenda_finaliza.h>
#include <tests/support/sqlteste.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Builds a successful balance answer from decimal text, so the cases can use amounts such as
// "12,5" or "1234.5" exactly; both separators are read. The values choose the redemption kind the
// rules see: a percentage gives kind 3, the unlimited flag kind 1, and neither leaves kind 2 with
// its minimum and maximum.
TVORetornoSaldoViruda saldoCsb(const char *saldo, const char *percentual = "0", bool ilimitado = false,
                              const char *minimo = "0", const char *maximo = "0")
{
    TVORetornoSaldoViruda s;
    s.Sucesso = true;
    s.SaldoCliente = Currency::fromString(QLatin1String(saldo));
    s.PercentualVenda = Currency::fromString(QLatin1String(percentual));
    s.Ilimitado = ilimitado;
    s.ValorMinimo = Currency::fromString(QLatin1String(minimo));
    s.ValorMaximo = Currency::fromString(QLatin1String(maximo));
    return s;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so every
// row starts from a newly built fixture and can reuse codes such as campaign 1 or product 5.
class TstCashback : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // A member, so it outlives each test's fixture; init() therefore has to point it at the new
    // data module every time.
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;

    // Inserts a campaign of programme 1. A null price-list text means the campaign takes any list,
    // and an empty uid is stored as null, which marks a campaign the platform has no id for;
    // several tests depend on that difference.
    void campanha(int cod, const char *tipo, const char *per, const QVariant &pat = {}, const QString &uid = {},
                  const char *sit = "A")
    {
        m_f.exec(QStringLiteral("insert into CASHBACKTIPO (TCS_COD, TCS_CSB, TCS_SIT, TCS_TIP, TCS_PAT, TCS_PER, TCS_UID) "
                                "values (?, 1, ?, ?, ?, ?, ?)"),
                 {cod, QLatin1String(sit), QLatin1String(tipo), pat, QVariant::fromValue(Currency::fromString(QLatin1String(per))),
                  uid.isEmpty() ? QVariant() : QVariant(uid)});
    }
    // Lists a product under a campaign. The key is campaign * 100 + product, so campaign 3 with
    // product 5 gets 305; keys stay distinct only while product codes are below 100.
    void produtoDe(int campanha, int produto)
    {
        m_f.exec(QStringLiteral("insert into CASHBACKTIPOITENS (TCI_COD, TCI_TCS, TCI_PRO) values (?, ?, ?)"),
                 {campanha * 100 + produto, campanha, produto});
    }
    // Writes the product whether or not its code exists already, so a test can fix its colour
    // without knowing what the fixture has loaded. The colour matters only to filter campaigns.
    void produto(int cod, int cor)
    {
        m_f.exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_COR) "
                                "values (?, ?, 'P', 'S', 10, 1, ?) matching (PRO_COD)"),
                 {cod, QString::number(cod), cor});
    }

private slots:
    // Runs once, before the first init(), so the variable is in place when the first fixture is
    // built and data goes under the test's temporary root.
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cashback-data")));
    }
    void init()
    {
        QString erro;
        // Has to be set before monta() builds the fixture; the close tests later give this field a
        // value through setting().
        m_f.camposTexto = {QStringLiteral("PRS_PCSB")};
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The data module belongs to the fixture and this is only a plain pointer to it, so it
        // must be renewed after each monta().
        m_servicos.dm = m_f.dm.get();
        // Comes after monta(), since it needs the data module; the tests of the close then open
        // the sale screen with abreTelaVenda().
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        // The only programme row. The tests that talk to the server overwrite its address with an
        // update that has no where clause, which works because there is just this one.
        m_f.exec(QStringLiteral("insert into CASHBACK (CSB_COD, CSB_TIP, CSB_URL, CSB_UID, CSB_KEY) values (1, 1, 'x', 'x', 'x')"));
    }
    void cleanup() { m_f.desmonta(); }

    // The best campaign of a product: the highest percentage among the listed-product, all-product
    // and filter campaigns of the programme that take the price list.
    void melhorCampanha_data()
    {
        QTest::addColumn<int>("pauta");
        QTest::addColumn<int>("esperada");
        // On list 2, campaign 1 (5%, any list) and campaign 2 (8%, "1,2") apply, so 2 wins.
        // Campaign 3 at 20% would win if "1,12" were searched for the character 2 instead of being
        // compared entry by entry.
        QTest::newRow("T a 8% vence P a 5%, 2 não é 12") << 2 << 2;
        // List 12 is an entry of "1,12" but not of "1,2", so campaign 2 drops out and campaign 3
        // at 20% beats campaign 1 at 5%.
        QTest::newRow("pauta 12 de \"1,12\"") << 12 << 3;
        // List 5 is in neither text, which leaves campaign 1, whose null list accepts it.
        QTest::newRow("só a P sem pautas") << 5 << 1;
    }
    void melhorCampanha()
    {
        QFETCH(int, pauta);
        QFETCH(int, esperada);
        produto(5, 3);
        campanha(1, "P", "5");
        produtoDe(1, 5);
        campanha(2, "T", "8", QStringLiteral("1,2"));
        campanha(3, "P", "20", QStringLiteral("1,12"), QStringLiteral("uid-3"));
        produtoDe(3, 5);
        // At 50%, for all products and all lists, this one would win each row if its status were
        // ignored.
        campanha(4, "T", "50", {}, {}, "I"); // inactive
        TDAOCampanhaViruda dao(m_f.dm->Conexao(), 1);
        QCOMPARE(dao.MelhorCampanha(5, pauta).codigo, esperada);
        // ExisteCampanha asks for more than a winner: campaign 3 is the only one with a platform
        // id, so the answer is true only on list 12, although lists 2 and 5 have a best campaign
        // too.
        QCOMPARE(dao.ExisteCampanha(5, pauta), esperada == 3);
    }

    // Filter campaigns: a stored selection on the product's own columns and colours, bound; one
    // whose text would reach beyond the product is left out.
    void campanhaPorFiltro()
    {
        produto(5, 3);
        produto(6, 4);
        // The group selection and the colour list must both hold. Product 5 passes the selection
        // and has colour 3, which is in the list; product 6 passes the selection by its code but
        // has colour 4.
        m_f.exec(QStringLiteral("insert into CASHBACKTIPO (TCS_COD, TCS_CSB, TCS_SIT, TCS_TIP, TCS_PER, TCS_UID, TCS_GRU, "
                                "TCS_GRUJ, TCS_COR) values (7, 1, 'A', 'F', 15, 'f7', '1', ?, '3, 9')"),
                 {QStringLiteral(R"x({"principal":[{"codigo":1,"sub":""}],"selecao":"and (PRO_COD in (5, 6) or PRO_COR = 3)"})x")});
        // At 40% this campaign would outrank campaign 7 at 15% if its selection were run, so
        // getting 7 for product 5 shows that it took no part.
        m_f.exec(QStringLiteral("insert into CASHBACKTIPO (TCS_COD, TCS_CSB, TCS_SIT, TCS_TIP, TCS_PER, TCS_UID, TCS_MAR, "
                                "TCS_MARJ) values (8, 1, 'A', 'F', 40, 'f8', '1', ?)"),
                 {QStringLiteral(R"x({"selecao":"and 1=1) union select 1 from RDB$DATABASE where (1=1"})x")});
        MessageRecorder rec;
        TDAOCampanhaViruda dao(m_f.dm->Conexao(), 1);
        QCOMPARE(dao.MelhorCampanha(5, 1).codigo, 7);
        // A code of 0 is how MelhorCampanha reports that no campaign applies.
        QCOMPARE(dao.MelhorCampanha(6, 1).codigo, 0); // colour 4 is not in "3, 9"
        // VerificaCampanha returns true when the programme can give nothing, so false is the good
        // answer here: a filter campaign counts as able to give without any listed product.
        QVERIFY(!TDAOCashbackViruda(m_f.dm->Conexao()).VerificaCampanha(1));
    }

    // The items of a sale: one per campaign with the paid share, "CASHBACK_0" without a campaign
    // or when the operator declines.
    void calculaCampanha_data()
    {
        // The answer the operator gives, and the expected items as "code=amount" in the order they
        // are returned.
        QTest::addColumn<bool>("gera");
        QTest::addColumn<QStringList>("itens");
        // The products add up to 100 and 10 is taken off, so 90% of each amount counts: campaign 1
        // gets (30 + 20) * 0.9 = 45, campaign 2 gets 30 * 0.9 = 27, and product 7, without a
        // campaign, leaves 20 * 0.9 = 18. Together they make the 90 paid.
        QTest::newRow("Sim") << true << QStringList{"1=45", "2=27", "CASHBACK_0=18"};
        // Declining changes the codes only. The amounts stay split by the campaign that would have
        // won, so three items come back under the same code and not a single one of 90.
        QTest::newRow("Não") << false << QStringList{"CASHBACK_0=45", "CASHBACK_0=27", "CASHBACK_0=18"};
    }
    void calculaCampanha()
    {
        QFETCH(bool, gera);
        QFETCH(QStringList, itens);
        produto(5, 1);
        produto(6, 1);
        produto(7, 1);
        // Campaigns 1 and 2 need a platform id here, otherwise the question would not be asked and
        // both rows would give the same items.
        campanha(1, "P", "5", {}, QStringLiteral("u1"));
        produtoDe(1, 5);
        campanha(2, "P", "8", {}, QStringLiteral("u2"));
        produtoDe(2, 6);
        QStringList perguntas;
        // Product 5 comes twice, 30 and 20, to show that lines under one campaign are added
        // together. The question arrives through the callback, so no dialog is involved.
        const QList<TVOItemViruda> r = TDAOCampanhaViruda(m_f.dm->Conexao(), 1)
                                           .CalculaCampanha({{5, Currency(30)}, {5, Currency(20)}, {6, Currency(30)},
                                                             {7, Currency(20)}},
                                                            1, Currency(100), Currency(10), [&](const QString &t) {
                                                                perguntas << t;
                                                                return gera;
                                                            });
        // One question covers the whole sale, however many campaigns and lines it has, and it is
        // asked whatever the answer will be.
        QCOMPARE(perguntas, QStringList{QStringLiteral("Deseja gerar cashback?")});
        QStringList vistos;
        for (const TVOItemViruda &i : r)
            vistos << i.Codigo + QLatin1Char('=') + i.Valor.toPlainString();
        QCOMPARE(vistos, itens);
    }

    // A programme whose only campaigns list no product can give nothing; without campaigns with a
    // platform id the operator is not asked.
    void semCampanhaAplicavel()
    {
        // A listed-product campaign with no product listed yet and no platform id.
        campanha(1, "P", "5");
        TDAOCashbackViruda dao(m_f.dm->Conexao());
        // Only programme 1 has a row in CASHBACK, so 2 is reported as absent.
        QVERIFY(dao.VerificaPlataforma(1));
        QVERIFY(!dao.VerificaPlataforma(2));
        // True means that nothing can be given; listing one product below turns the answer to
        // false, even though the campaign still has no platform id.
        QVERIFY(dao.VerificaCampanha(1));
        produto(5, 1);
        produtoDe(1, 5);
        QVERIFY(!dao.VerificaCampanha(1));
        bool perguntou = false;
        // Campaign 1 does win for product 5, but without a platform id it cannot be named in the
        // post, so the amount goes out as "CASHBACK_0". The callback both records the call and
        // answers yes, so a question asked by mistake would show up.
        const QList<TVOItemViruda> r = TDAOCampanhaViruda(m_f.dm->Conexao(), 1)
                                           .CalculaCampanha({{5, Currency(10)}}, 1, Currency(10), Currency(),
                                                            [&](const QString &) { return perguntou = true; });
        QVERIFY(!perguntou);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().Codigo, QStringLiteral("CASHBACK_0"));
    }

    // The platform's client over HTTPS: the post's headers and body as the stand-in receives them,
    // the balance and cancel routes, and the answers that count as failures.
    void plataforma()
    {
        StubServer servidor(StubServer::Mode::Https);
        // The test changes the status between calls and the route reads it; being atomic, this
        // holds whichever thread runs the handler.
        std::atomic<int> statusPost{200};
        // Each status stands for one case: 200 and 201 carry different ids, so the second answer
        // cannot be mistaken for the first; 400 carries a message; any other status, such as 202,
        // has an amount but no id.
        servidor.route("POST", "/api/cashback", [&](const StubServer::Request &) {
            if (statusPost == 200)
                return StubServer::Response::json(R"({"id":"cb-77","value_cashback":4.5})");
            if (statusPost == 400)
                return StubServer::Response::json(R"({"message":"Produto inválido","status":400})", 400);
            if (statusPost == 201)
                return StubServer::Response::json(R"({"id":"cb77","value_cashback":4.5})", 201);
            return StubServer::Response::json(R"({"value_cashback":4.5})", statusPost);
        });
        servidor.route("GET", "/api/cashback/amount", [](const StubServer::Request &r) {
            // This one document plays the customer the platform does not know, answered with 422.
            if (r.query.contains("document_number=99999999999"))
                return StubServer::Response::json(R"({"message":"not found"})", 422);
            return StubServer::Response::json(R"({"amount":120.5,"percent_rescue_by_purchase":30,"unlimited_ransom":false,)"
                                              R"("value_max_ransom":50,"value_min_ransom":5})");
        });
        // Only ticket cb-77 has a cancel route, so cancelling cb-78 further down gets a failure
        // answer.
        servidor.route("PUT", "/api/cashback/cb-77/cancel", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"id":77,"situacao_cashback":"CANCELADO"})");
        });
        QVERIFY(servidor.start());
        m_f.exec(QStringLiteral("update CASHBACK set CSB_URL = ?, CSB_UID = 'cliente-1', CSB_KEY = 'chave-secreta'"),
                 {QString::fromLatin1(servidor.url("/api"))});
        // The area code 47 and an eight-digit number make 10 digits, one short of the mobile that
        // travels in corpoDoPost(). The sex 'N' is there for the gender mapping checked below.
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DDC, CLI_CEL, CLI_SEX) "
                                "values ('CPF', '12345678909', 'MARIA', '47', '33334444', 'N') matching (CLI_TIP, CLI_INF)"));
        QTemporaryDir log;
        // The debug file goes to a temporary folder, and the server's own certificate is given as
        // the authority so that the HTTPS connection can be verified.
        CashbackConfig cfg;
        cfg.pastaLog = log.path();
        cfg.arquivoCA = servidor.certificatePath();
        cfg.timeoutMs = 10000;
        TControllerCashbackViruda plataforma(m_f.dm->Conexao(), cfg);

        TVOVendaViruda venda;
        // Given with its mask on purpose: the post must carry the eleven digits alone.
        venda.Cliente.FDocumento = QStringLiteral("123.456.789-09");
        venda.Vendedor.Codigo = QStringLiteral("0");
        venda.CodigoMovimento = QStringLiteral("81");
        venda.ValorResgatado = Currency(10);
        TVORetornoViruda r = plataforma.Grava(1, venda);
        QVERIFY2(r.Sucesso, qPrintable(r.Erro));
        QCOMPARE(r.Autenticacao, QStringLiteral("cb-77"));
        QCOMPARE(r.ValorCashback, Currency::fromString(QStringLiteral("4,5")));
        // No balance was asked before this, so the first request received is the post. It is
        // copied, and later calls do not disturb the checks on it.
        const StubServer::Request post = servidor.requests().first();
        QCOMPARE(post.header("x-client-id"), QByteArray("cliente-1"));
        QCOMPARE(post.header("x-api-key"), QByteArray("chave-secreta"));
        QCOMPARE(post.header("User-Agent"), QByteArray("insomnia/2021.4.1"));
        const QJsonObject corpo = QJsonDocument::fromJson(post.body).object();
        const QJsonObject cliente = corpo.value(QStringLiteral("customer")).toObject();
        QCOMPARE(cliente.value(QStringLiteral("document_number")).toString(), QStringLiteral("12345678909"));
        // The platform's gender has its own code for a sex that is not informed: 'N' becomes
        // "N/I", while corpoDoPost() shows 'F' passing unchanged.
        QCOMPARE(cliente.value(QStringLiteral("gender")).toString(), QStringLiteral("N/I"));
        QVERIFY(!cliente.contains(QStringLiteral("phone")));  // 10 digits
        QVERIFY(!cliente.contains(QStringLiteral("id")));
        QVERIFY(!corpo.contains(QStringLiteral("products"))); // no items
        QCOMPARE(corpo.value(QStringLiteral("ticket_number")).toString(), QStringLiteral("81"));
        QCOMPARE(corpo.value(QStringLiteral("value_rescue")).toDouble(), 10.0);

        // Created is success too: without its ticket the sale could not cancel it, and a retry
        // would post it twice.
        statusPost = 201;
        r = plataforma.Grava(1, venda);
        QVERIFY2(r.Sucesso, qPrintable(r.Erro));
        QCOMPARE(r.Autenticacao, QStringLiteral("cb77"));
        QCOMPARE(r.ValorCashback, Currency::fromString(QStringLiteral("4,5")));
        // A success without the ticket is not one.
        statusPost = 202;
        r = plataforma.Grava(1, venda);
        QVERIFY(!r.Sucesso);
        QVERIFY(r.Erro.startsWith(QStringLiteral("Erro ao realizar lançamento de cashback!")));
        // The debug file holds the customer's data: the owner's alone, and never the key.
        QFile depuracao(QDir(log.path()).filePath(QStringLiteral("JSON_GERAR.txt")));
        QVERIFY(depuracao.exists());
        // Only the group and other bits are masked in, and all of them must be off; the owner's
        // own bits are left out of the comparison.
        QCOMPARE(depuracao.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        QVERIFY(depuracao.open(QIODevice::ReadOnly));
        const QByteArray conteudo = depuracao.readAll();
        // Finding the document first proves that the file really holds the request, so the check
        // for the key that follows is not passed by an empty file.
        QVERIFY(conteudo.contains("12345678909"));
        QVERIFY(!conteudo.contains("chave-secreta"));
        statusPost = 400;
        // The platform's own message is appended to the fixed heading after a carriage return, so
        // the operator reads the reason for the refusal.
        QCOMPARE(plataforma.Grava(1, venda).Erro, QStringLiteral("Erro ao realizar lançamento de cashback!\rProduto inválido"));

        // The balance takes a masked document as well. The percentage, maximum and minimum are all
        // copied from the answer; which of them counts is decided later by the redemption rules.
        const TVORetornoSaldoViruda s = plataforma.Saldo(1, QStringLiteral("123.456.789-09"));
        QVERIFY(s.Sucesso);
        QCOMPARE(s.SaldoCliente, Currency::fromString(QStringLiteral("120,5")));
        QCOMPARE(s.PercentualVenda, Currency(30));
        QCOMPARE(s.ValorMaximo, Currency(50));
        QCOMPARE(s.ValorMinimo, Currency(5));
        // The 422 becomes a fixed text about the customer, and the platform's "not found" is not
        // passed on.
        QCOMPARE(plataforma.Saldo(1, QStringLiteral("99999999999")).Erro, QStringLiteral("Cliente não cadastrado na Viruda"));
        // Without a document there is nobody to ask about, and the call fails.
        QVERIFY(!plataforma.Saldo(1, QString()).Sucesso);

        r = plataforma.Cancela(1, QStringLiteral("cb-77"), QStringLiteral("DESISTENCIA"));
        QVERIFY2(r.Sucesso, qPrintable(r.Erro));
        // For a cancellation, Autenticacao holds the answer's members written out as "name -->
        // value", not a ticket.
        QVERIFY(r.Autenticacao.contains(QStringLiteral("situacao_cashback --> CANCELADO")));
        // The recorder of requests keeps all calls so far, so the cancellation is picked out by
        // method and ticket.
        StubServer::Request put;
        for (const StubServer::Request &q : servidor.requests())
            if (q.method == "PUT" && q.path.contains("cb-77"))
                put = q;
        QCOMPARE(QJsonDocument::fromJson(put.body).object().value(QStringLiteral("reason")).toString(),
                 QStringLiteral("DESISTENCIA"));
        r = plataforma.Cancela(1, QStringLiteral("cb-78"), QStringLiteral("X"));
        QVERIFY(!r.Sucesso);
        QVERIFY(r.Erro.startsWith(QStringLiteral("Erro ao realizar cancelamento de cashback!")));

        // The key and the customer's data never travel in clear: a plain address is refused before
        // anything is sent.
        const int pedidos = servidor.requests().size();
        // Only the scheme changes; host and port stay, so the server would be reachable. The same
        // controller object is used again, which also shows that the address is read from the
        // table at each call and not kept from the first.
        m_f.exec(
            QStringLiteral("update CASHBACK set CSB_URL = ?"),
            {QString::fromLatin1(servidor.url("/api")).replace(QStringLiteral("https://"), QStringLiteral("http://"))});
        QCOMPARE(plataforma.Grava(1, venda).Erro, QStringLiteral("Não foi possível se conectar ao ambiente VIRUDA.\r"
                                                                 "O endereço do programa de cashback deve ser https."));
        QCOMPARE(servidor.requests().size(), pedidos);

        servidor.stop();
        QVERIFY(plataforma.Saldo(1, QStringLiteral("12345678909")).Erro.startsWith(
            QStringLiteral("Não foi possível se conectar ao ambiente VIRUDA.")));
    }

    // The post's body: products and an 11-digit mobile travel, empty members do not.
    void corpoDoPost()
    {
        // CorpoGerar is static and works on the sale alone, so the body is checked here without a
        // server or a database row.
        TVOVendaViruda v;
        v.Cliente.FDocumento = QStringLiteral("12345678909");
        // Eleven digits once the separators are dropped, which are then rewritten as "(47)
        // 99999-1111".
        v.Cliente.FCelular = QStringLiteral("47 99999-1111");
        v.Cliente.Sexo = QStringLiteral("F");
        v.Cliente.Nascimento = QDate(1990, 5, 4);
        v.Itens = {{QStringLiteral("3"), Currency(45)}, {QStringLiteral("CASHBACK_0"), Currency(18)}};
        const QJsonObject o = QJsonDocument::fromJson(TControllerCashbackViruda::CorpoGerar(v)).object();
        const QJsonObject c = o.value(QStringLiteral("customer")).toObject();
        QCOMPARE(c.value(QStringLiteral("phone")).toString(), QStringLiteral("(47) 99999-1111"));
        QCOMPARE(c.value(QStringLiteral("gender")).toString(), QStringLiteral("F"));
        QCOMPARE(c.value(QStringLiteral("birth_date")).toString(), QStringLiteral("1990-05-04"));
        // The e-mail was never filled in, and an empty member is left out altogether, not sent as
        // an empty string.
        QVERIFY(!c.contains(QStringLiteral("email")));
        QVERIFY(!o.contains(QStringLiteral("description_purchase")));
        const QJsonArray p = o.value(QStringLiteral("products")).toArray();
        QCOMPARE(p.size(), 2);
        // The item's code travels as the product's identifier, so the platform gets the campaign
        // and not the product sold.
        QCOMPARE(p.at(0).toObject().value(QStringLiteral("identifier")).toString(), QStringLiteral("3"));
        QVERIFY(!p.at(0).toObject().contains(QStringLiteral("name")));
        // An unset seller's birth date is the exception to leaving empty members out: it is sent
        // as 1899-12-30, the zero of Delphi's date type.
        QCOMPARE(o.value(QStringLiteral("seller")).toObject().value(QStringLiteral("birth_date")).toString(),
                 QStringLiteral("1899-12-30"));
    }

    // The redemption's kinds: title, the amount proposed, and each refusal of the confirmation.
    void resgate_data()
    {
        // Amounts are text so that a row can hold cents such as "30,01". The number at the start
        // of a row's name is the redemption kind, and an empty message means the value is
        // accepted.
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<bool>("ilimitado");
        QTest::addColumn<QString>("aPagar");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("proposta");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        // The cap is 30% of 100 = 30 and the balance is also 30, so 30 is proposed and accepted.
        QTest::newRow("3: 30% de 100") << "30" << "30" << false << "100" << "RESGATE DE CASHBACK - (30% SOB A COMPRA)"
                                       << "30" << "30" << "";
        // The cap is again 30, but the balance of 20 is smaller and becomes the proposal.
        QTest::newRow("3: saldo curto") << "20" << "30" << false << "100" << "RESGATE DE CASHBACK - (30% SOB A COMPRA)"
                                        << "20" << "20" << "";
        // With 80 of balance the percentage is what limits: 31 is refused although the customer
        // has it.
        QTest::newRow("3: acima do máximo") << "80" << "30" << false << "100"
                                            << "RESGATE DE CASHBACK - (30% SOB A COMPRA)" << "30" << "31"
                                            << "Valor informado maior que o máximo permitido, favor verificar!";
        // The smaller of balance 60 and sale 45 is proposed. 46 still fits the balance, so the
        // refusal has to speak of the sale.
        QTest::newRow("1: ilimitado") << "60" << "0" << true << "45" << "RESGATE DE CASHBACK - (ILIMITADO)" << "45"
                                      << "46" << "Valor informado maior que a venda, favor verificar!";
        // Here the balance of 30 is the smaller one; 30,01 is below the sale of 45, so the refusal
        // names the balance.
        QTest::newRow("1: acima do saldo") << "30" << "0" << true << "45" << "RESGATE DE CASHBACK - (ILIMITADO)"
                                           << "30" << "30,01" << "Valor informado maior que o saldo, favor verificar!";
        // The proposal is the smallest of balance 100, sale 40 and maximum 25; 4 is under the
        // minimum of 5.
        QTest::newRow("2: abaixo do mínimo") << "100" << "0" << false << "40" << "RESGATE DE CASHBACK -(MÍNIMO | MÁXIMO)"
                                             << "25" << "4" << "Valor informado menor que o mínimo permitido, favor verificar!";
        QTest::newRow("2: acima do máximo") << "100" << "0" << false << "40" << "RESGATE DE CASHBACK -(MÍNIMO | MÁXIMO)"
                                            << "25" << "26" << "Valor informado maior que o máximo permitido, favor verificar!";
        // The sale of 20 is below the maximum of 25, so it sets the proposal. -1 is also under the
        // minimum, but the negative message comes first.
        QTest::newRow("negativo") << "100" << "0" << false << "20" << "RESGATE DE CASHBACK -(MÍNIMO | MÁXIMO)" << "20"
                                  << "-1" << "Valor não pode ser negativo, favor verificar!";
        // Zero is below the minimum of 5 and still accepted, because it means that nothing is
        // redeemed.
        QTest::newRow("zero é nenhum") << "100" << "0" << false << "20" << "RESGATE DE CASHBACK -(MÍNIMO | MÁXIMO)"
                                       << "20" << "0" << "";
    }
    void resgate()
    {
        QFETCH(QString, saldo);
        QFETCH(QString, percentual);
        QFETCH(bool, ilimitado);
        QFETCH(QString, aPagar);
        QFETCH(QString, titulo);
        QFETCH(QString, proposta);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        // Kind 2 rows: minimum 5, maximum 25.
        const TVORetornoSaldoViruda s = saldoCsb(saldo.toLatin1().constData(), percentual.toLatin1().constData(),
                                                 ilimitado, "5", "25");
        // The limits 5 and 25 are passed in all rows, but kinds 1 and 3 ignore them: the first row
        // proposes 30 and the unlimited one 45. The last argument, what was redeemed before, is
        // zero here.
        const TMovVendaCashbackRules r(s, Currency::fromString(aPagar), Currency());
        QCOMPARE(r.Titulo(), titulo);
        QCOMPARE(r.Proposta(), Currency::fromString(proposta));
        QCOMPARE(r.Confirma(Currency::fromString(valor)).message(), mensagem);
    }

    // Kind 2 proposes nothing when the sale is below the minimum; the labels of each kind.
    void resgateTextos()
    {
        // The sale of 40 cannot reach the minimum of 50, so no amount would be valid and the
        // proposal is zero, though the balance is 100.
        const TMovVendaCashbackRules abaixo(saldoCsb("100", "0", false, "50", "80"), Currency(40), Currency());
        QCOMPARE(abaixo.Proposta(), Currency());
        QCOMPARE(abaixo.Valor1(), QStringLiteral("R$ 50,00"));
        QCOMPARE(abaixo.Valor2(), QStringLiteral("R$ 80,00"));
        // The amount to pay is already net of the 20 redeemed, so the percentage is taken on 80 +
        // 20 = 100: 12,5% gives the 12,50 of the first label. On 80 alone it would be 10,00.
        const TMovVendaCashbackRules pct(saldoCsb("1234.5", "12,5"), Currency(80), Currency(20));
        QCOMPARE(pct.Titulo(), QStringLiteral("RESGATE DE CASHBACK - (12,5% SOB A COMPRA)"));
        QCOMPARE(pct.Valor1(), QStringLiteral("R$ 12,50"));
        QCOMPARE(pct.Saldo(), QStringLiteral("R$ 1.234,50"));
        QCOMPARE(pct.Proposta(), Currency(20)); // what was redeemed already stays
        // The percentage kind has a single limit to show, so the second caption stays empty.
        QCOMPARE(pct.Legenda2(), QString());
    }

    // The dialog on the sale's header: the proposal is written to MOV_CSB and F8 closes with OK.
    void dialogo()
    {
        // An in-memory header with only the field the dialog uses. The record is appended first
        // because the proposal is written into the current one.
        TClientDataSet cab;
        cab.AddField(QStringLiteral("MOV_CSB"), ftCurrency);
        cab.CreateDataSet();
        cab.AppendRecord({0});
        MessageRecorder rec;
        // The constructor already writes the proposal, 30% of 100 = 30, before the dialog is
        // shown.
        TFrmMovVendaCashback tela(nullptr, Currency(100), cab, saldoCsb("80", "30"));
        QCOMPARE(cab.FieldByName(QStringLiteral("MOV_CSB"))->AsCurrency(), Currency(30));
        QCOMPARE(tela.LblValor1->text(), QStringLiteral("R$ 30,00"));
        // Shown without a modal loop, so the test keeps control and can send the keys itself.
        tela.show();
        // One above the limit: F8 must give the message of the rules and leave the dialog usable
        // for the second attempt.
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency(31));
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Valor informado maior que o máximo permitido, favor verificar!")});
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency(25));
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(tela.result(), int(QDialog::Accepted));
    }

    // The close: the redemption checked against the platform's balance before the coupon, the
    // campaign question asked then, and the sale posted after the commit with its items and the
    // amount redeemed; what the platform answered is the close's to show.
    void fechamento()
    {
        StubServer servidor(StubServer::Mode::Https);
        servidor.route("GET", "/api/cashback/amount", [](const StubServer::Request &) {
            // A balance of 15 with the unlimited flag, so only the balance and the sale limit the
            // redemption.
            return StubServer::Response::json(R"({"amount":15,"percent_rescue_by_purchase":0,"unlimited_ransom":true})");
        });
        servidor.route("POST", "/api/cashback", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"id":"cb-81","value_cashback":2.5})");
        });
        QVERIFY(servidor.start());
        m_f.exec(QStringLiteral("update CASHBACK set CSB_URL = ?"), {QString::fromLatin1(servidor.url("/api"))});
        m_f.setting("PRS_PCSB", QStringLiteral("1"));
        // An all-product campaign with a platform id, so that both items earn and the operator is
        // asked.
        campanha(1, "T", "5", {}, QStringLiteral("u1"));
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(100), {QStringLiteral("60"), QStringLiteral("40")});
        // The rules and the header below are references into this screen, so it has to live until
        // the end of the test.
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        QVERIFY(tela);
        TMovVendaRules &venda = tela->Rules();
        TClientDataSet &cab = venda.CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        // 20 fits the sale of 100 but not the balance of 15, so the first Reserva must refuse it.
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency(20));
        CashbackConfig cfg;
        cfg.arquivoCA = servidor.certificatePath();
        cfg.timeoutMs = 10000;
        QTemporaryDir log;
        cfg.pastaLog = log.path();
        TControllerCashbackViruda plataforma(m_f.dm->Conexao(), cfg);
        ServicoCashbackVenda servico(*m_f.dm, plataforma);
        MessageRecorder rec;
        // Answers the campaign question with yes; without the reply the items would go out as
        // "CASHBACK_0".
        rec.setDefaultReply(MessageReply::Yes);

        // Reserva returns the refusal as text, and an empty string means the sale may go on.
        QCOMPARE(servico.Reserva(venda), QStringLiteral("Valor informado maior que o saldo, favor verificar!"));
        cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency(10));
        QCOMPARE(servico.Reserva(venda), QString());
        // A single question after two calls: the refused redemption ended before the operator was
        // asked.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Deseja gerar cashback?")});
        // Reserva has already asked for the balance, so the requests are counted by method; none
        // may be a post before Posta runs.
        int posts = 0;
        for (const StubServer::Request &r : servidor.requests())
            posts += r.method == "POST";
        QCOMPARE(posts, 0);

        // Posta takes only the movement's number; the items and the redeemed amount are those
        // Reserva prepared. Retorno is read after it.
        servico.Posta(81);
        const ServicoSaldoVenda::TRetornoPost r = servico.Retorno();
        QVERIFY(r.respondeu);
        QCOMPARE(r.autenticacao, QStringLiteral("cb-81"));
        QCOMPARE(r.gerado, Currency::fromString(QStringLiteral("2,5")));
        QByteArray corpo;
        for (const StubServer::Request &q : servidor.requests())
            if (q.method == "POST")
                corpo = q.body;
        const QJsonObject o = QJsonDocument::fromJson(corpo).object();
        QCOMPARE(o.value(QStringLiteral("ticket_number")).toString(), QStringLiteral("81"));
        QCOMPARE(o.value(QStringLiteral("value_rescue")).toDouble(), 10.0);
        // 100 of products, 10 redeemed: both items under campaign 1; the redeemed cashback is no
        // deduction of what earns.
        const QJsonArray p = o.value(QStringLiteral("products")).toArray();
        // The items of 60 and 40 share campaign 1 and are joined into one product of 100.
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.at(0).toObject().value(QStringLiteral("identifier")).toString(), QStringLiteral("1"));
        QCOMPARE(p.at(0).toObject().value(QStringLiteral("value_purchase")).toDouble(), 100.0);

        // A sale not written gives its reservation up: nothing is posted.
        QCOMPARE(servico.Reserva(venda), QString());
        servico.Libera();
        // Taken after Reserva, which makes a balance request of its own and would otherwise upset
        // the comparison.
        const int antes = servidor.requests().size();
        servico.Posta(82);
        QCOMPARE(servidor.requests().size(), antes);
    }

    // One customer's balance of 15,00 redeemed on two tills, each asking the platform before
    // either stored its sale: what the first sale holds is not there for the second, which is
    // told so, and the rest of the balance is; a first sale given up leaves the whole balance.
    void resgateEmDoisCaixas()
    {
        StubServer servidor(StubServer::Mode::Https);
        // The platform keeps answering 15 whatever the tills hold, since it hears of a redemption
        // only through the post. The tills must therefore see each other's amounts in the
        // database.
        servidor.route("GET", "/api/cashback/amount", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"amount":15,"percent_rescue_by_purchase":0,"unlimited_ransom":true})");
        });
        QVERIFY(servidor.start());
        m_f.exec(QStringLiteral("update CASHBACK set CSB_URL = ?"), {QString::fromLatin1(servidor.url("/api"))});
        m_f.setting("PRS_PCSB", QStringLiteral("1"));
        campanha(1, "T", "5", {}, QStringLiteral("u1"));
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(100), {QStringLiteral("60"), QStringLiteral("40")});
        std::unique_ptr<TFrmMovVenda> tela(abreTelaVenda());
        QVERIFY(tela);
        TMovVendaRules &venda = tela->Rules();
        TClientDataSet &cab = venda.CDSCadastro();
        cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_TPC"))->SetAsString(QStringLiteral("CPF"));
        cab.FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QStringLiteral("12345678909"));
        CashbackConfig cfg;
        cfg.arquivoCA = servidor.certificatePath();
        cfg.timeoutMs = 10000;
        QTemporaryDir log;
        cfg.pastaLog = log.path();
        TControllerCashbackViruda plataforma(m_f.dm->Conexao(), cfg);
        // Two services play the two tills. Each has its own reservation, and what they share is
        // the table SALDORESERVA.
        ServicoCashbackVenda primeiro(*m_f.dm, plataforma), segundo(*m_f.dm, plataforma);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);

        // Both tills use the same open sale; only the movement number and the redeemed amount
        // change, and the number is what tells their reservations apart.
        const auto reserva = [&](ServicoCashbackVenda &s, int mov, int resgate) {
            cab.FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(mov);
            cab.FieldByName(QStringLiteral("MOV_CSB"))->SetAsCurrency(Currency(resgate));
            return s.Reserva(venda);
        };
        QCOMPARE(reserva(primeiro, 81, 10), QString());
        // 15 less the 10 held by sale 81 leaves 5, so another 10 does not fit. The text speaks of
        // another till because the platform's balance alone would have covered it.
        QCOMPARE(reserva(segundo, 82, 10),
                 QStringLiteral("Cashback do cliente 12345678909 já foi utilizado em outro caixa! Favor atualizar a "
                                "pesquisa."));
        // Exactly the rest is accepted: 10 + 5 = 15.
        QCOMPARE(reserva(segundo, 82, 5), QString());
        segundo.Libera();
        primeiro.Libera();
        // With both reservations given up, the 10 refused before now fits.
        QCOMPARE(reserva(segundo, 82, 10), QString());
        // Only the last reservation may be left in the table: Libera has to remove its row, or 81
        // would appear here too and keep holding balance.
        QCOMPARE(TestSupport::valorSql(m_f.dm->Conexao(), QStringLiteral("select list(SRS_MOV || ':' || SRS_VLR) from SALDORESERVA")).toString(),
                 QStringLiteral("82:10.00"));
    }
};

// The class is declared in a .cpp, so moc's output is included after it; without that the Q_OBJECT
// code would not link.
PDV_TEST_MAIN(TstCashback)
#include "tst_cashback.moc"
