// The postal-code address look-up against a stand-in of the service: one address taken without
// the list, several listed to choose, none, the service down or refusing, a blocked CEP, the
// fall-back to the street, the cleaned municipality name and the search field checks.
#include <registrations/conenderecocep.h>

#include <core/clientdataset.h>
#include <platform/pdverror.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>

#include <QtCore/QFile>

#include <algorithm>
#include <QtTest/QTest>
#include <QtWidgets/QTableWidget>
#include <tests/support/testmain.h>

namespace {

// Reply in the single-object form. Its accents and mixed case matter: the tests expect the street
// back as "PRAÇA DA SÉ" but the municipality as "SAO PAULO", so both conversions are exercised by
// one body.
const QByteArray kCepSe = R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
    "bairro": "Sé", "localidade": "São Paulo", "uf": "SP", "ibge": "3550308"})";
// Reply in the list form. The two entries share the street and differ in CEP, complement and
// district, so a test can tell which one was taken. Their order matters: row 1 of the list must be
// 01001-001, "Centro".
const QByteArray kCepDois = R"([{"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "",
    "bairro": "Sé", "localidade": "São Paulo", "uf": "SP"},
    {"cep": "01001-001", "logradouro": "Praça da Sé", "complemento": "lado par",
    "bairro": "Centro", "localidade": "São Paulo", "uf": "SP"}])";

} // namespace

// Exercises the CEP look-up at three depths: ConsultaCEP as callers use it, the rules class with
// its own TPdvCEP, and the list window itself. The fixture is mounted and dismounted around every
// test function and data row, so no row sees another's blocks or municipalities. ConsultaCEP takes
// no configuration, so its tests steer it through the environment; the others fill a
// ConfiguracaoPdvCEP and hand it over directly.
class TstConEnderecoCEP : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // The look-up of the installation pointed at the stand-in.
    static void aponta(const StubServer &s) { qputenv("PDV_CEP_BASE_ADDRESS", s.url("/ws/")); }

private slots:
    // Runs once, ahead of the first init(), so the data root is already in place when the fixture
    // is mounted.
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cep-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The name is stored without accents because the rules clean the service's "São Paulo" to
        // "SAO PAULO" before comparing. This row is what turns a found address into municipality
        // code 8147.
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_CEP) values "
                                "(8147, 'SAO PAULO', 'SP', '01000000')"));
    }
    void cleanup()
    {
        // The environment belongs to the whole process. Left set, the address would send the next
        // test's look-up to a server that has already gone.
        qunsetenv("PDV_CEP_BASE_ADDRESS");
        qunsetenv("PDV_CEP_CA_FILE");
        m_f.desmonta();
    }

    // What ConsultaCEP hands back for each answer of the service, whether the list was shown and
    // what box the operator saw.
    void consulta_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<int>("linhaEscolhida"); // -1: the operator cancels the list
        QTest::addColumn<bool>("listaMostrada");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("bairro");
        QTest::addColumn<int>("municipio");
        QTest::addColumn<QString>("aviso");
        // A single address is taken at once, so the list never opens and the -1 for a cancelled
        // list plays no part.
        QTest::newRow("um endereço") << 200 << kCepSe << false << -1 << false << "01001000" << "SÉ" << 8147 << "";
        QTest::newRow("vários, o segundo escolhido")
            << 200 << kCepDois << false << 1 << true << "01001001" << "CENTRO" << 8147 << "";
        // Cancelling gives the same empty result as finding nothing, and no notice: leaving the
        // list is the operator's choice, not an error.
        QTest::newRow("vários, lista cancelada") << 200 << kCepDois << false << -1 << true << "" << "" << 0 << "";
        // An unknown CEP arrives with status 200 and an "erro" field. The list still opens, empty,
        // and no notice is shown.
        QTest::newRow("nenhum") << 200 << QByteArray(R"({"erro": true})") << false << -1 << true << "" << "" << 0 << "";
        // A failure of the service is told to the operator and the list opens all the same; with
        // nothing to choose, the result stays empty and the code is 0.
        QTest::newRow("serviço fora") << 503 << QByteArray("indisponivel") << false << -1 << true << "" << "" << 0
                                      << "O serviço de CEP respondeu com o código HTTP 503.";
        QTest::newRow("resposta que não é do serviço") << 200 << QByteArray("<html>") << false << -1 << true << ""
                                                       << "" << 0 << "Resposta inválida do serviço de CEP.";
        // The block is the customer registration's refusal; the address itself is found.
        QTest::newRow("CEP bloqueado") << 200 << kCepSe << true << -1 << false << "01001000" << "SÉ" << 8147 << "";
    }
    void consulta()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, bloqueado);
        QFETCH(int, linhaEscolhida);
        QFETCH(bool, listaMostrada);
        QFETCH(QString, cep);
        QFETCH(QString, bairro);
        QFETCH(int, municipio);
        QFETCH(QString, aviso);
        // The block has to be in the table before ConsultaCEP runs. The row's expected values
        // equal those of "um endereço", which shows that the block changes nothing at this level.
        if (bloqueado)
            m_f.exec(QStringLiteral("insert into CEPBLOQUEIO (CEP_MUN, CEP_COD, CEP_SIT) values (8147, '01001000', 'A')"));
        StubServer s;
        // The route has only digits while the call below passes "01001-000", so the request
        // matches only if the hyphen is removed on the way.
        s.route("GET", "/ws/01001000/json/", [=](const StubServer::Request &) {
            return StubServer::Response::json(corpo, status);
        });
        QVERIFY(s.start());
        aponta(s);
        MessageRecorder rec;
        // Queued before the call because the list runs inside ConsultaCEP, which does not return
        // until the form is answered. When a single address is found the reply simply stays
        // unused.
        rec.queueForm([linhaEscolhida](QDialog *form) {
            auto *tela = qobject_cast<TFrmConEnderecoCEP *>(form);
            if (!tela || linhaEscolhida < 0)
                return int(QDialog::Rejected);
            // The accepted result does not say which address was meant; the choice is read from
            // the grid's current row, so that must be set first. Row 1 of kCepDois gives CEP
            // 01001001.
            tela->GrdEnderecos->setCurrentCell(linhaEscolhida, 0);
            return int(QDialog::Accepted);
        });
        const TCamposCEP r = ConsultaCEP(*m_f.dm, QStringLiteral("01001-000"));
        QCOMPARE(r.FCEP, cep);
        QCOMPARE(r.FBairro, bairro);
        QCOMPARE(r.FCodMunicipio, municipio);
        if (!cep.isEmpty()) {
            QCOMPARE(r.FLogradouro, QStringLiteral("PRAÇA DA SÉ"));
            QCOMPARE(r.FMunicipio, QStringLiteral("SAO PAULO"));
            QCOMPARE(r.FUF, QStringLiteral("SP"));
        } else {
            // Without a CEP every other text must be empty too, so a caller never receives half an
            // address.
            QVERIFY(r.FLogradouro.isEmpty() && r.FMunicipio.isEmpty() && r.FUF.isEmpty());
        }
        // Notices are recorded in the same sequence as forms, so the kind is tested and the
        // position is not relied on.
        const bool mostrada = std::any_of(rec.shown().begin(), rec.shown().end(), [](const MessageRecorder::Shown &m) {
            return m.kind == MessageKind::Form;
        });
        QCOMPARE(mostrada, listaMostrada);
        // Joining makes one comparison cover both the text and the number of notices: none gives
        // an empty string, and a second one would add "|" and fail.
        QCOMPARE(rec.texts(MessageKind::Information).join(QLatin1Char('|')), aviso);
        // One request in every row: with only a CEP to go by, neither an unknown code nor a
        // failure leads to a second attempt or a street search.
        QCOMPARE(s.requests().size(), 1);
    }

    // No server at all: the reason reaches the operator and nothing is taken.
    void servicoInalcancavel()
    {
        // Starting a server and stopping it yields a port that was free a moment ago and has no
        // listener now, so the connection fails without depending on a fixed port number.
        quint16 porta = 0;
        {
            StubServer s;
            QVERIFY(s.start());
            porta = s.port();
            s.stop();
        }
        qputenv("PDV_CEP_BASE_ADDRESS", QByteArray("http://127.0.0.1:") + QByteArray::number(porta) + "/ws/");
        MessageRecorder rec;
        const TCamposCEP r = ConsultaCEP(*m_f.dm, QStringLiteral("01001000"));
        QVERIFY(r.FCEP.isEmpty());
        QCOMPARE(r.FCodMunicipio, 0);
        const QStringList avisos = rec.texts(MessageKind::Information);
        QCOMPARE(avisos.size(), 1);
        // Only the fixed beginning is compared, since the rest is the reason given by the failed
        // connection.
        QVERIFY2(avisos.first().startsWith(QStringLiteral("Falha ao consultar o serviço de CEP: ")), qPrintable(avisos.first()));
    }

    // Over TLS the service's certificate must verify: unknown, the look-up fails; trusted, it answers.
    void certificadoDoServico()
    {
        StubServer s(StubServer::Mode::Https);
        s.route("GET", "/ws/01001000/json/", [](const StubServer::Request &) { return StubServer::Response::json(kCepSe); });
        QVERIFY(s.start());
        ConfiguracaoPdvCEP cfg;
        cfg.endereco = QString::fromUtf8(s.url("/ws/"));
        TPdvCEP desconhecido(cfg);
        QVERIFY_THROWS_EXCEPTION(PdvError, desconhecido.BuscarPorCEP(QStringLiteral("01001000")));
        cfg.caFile = s.certificatePath();
        TPdvCEP confiado(cfg);
        // BuscarPorCEP returns the number of addresses found, here the single one of kCepSe.
        QCOMPARE(confiado.BuscarPorCEP(QStringLiteral("01001000")), 1);
        // At this level the municipality keeps the service's spelling; cleaning it is the work of
        // the rules class.
        QCOMPARE(confiado.Enderecos().first().municipio, QStringLiteral("São Paulo"));
    }

    // A CEP the service does not know, with street and municipality, is searched by street in
    // the municipality's name and state, blanks travelling as "+".
    void recorreAoLogradouro()
    {
        StubServer s;
        // Here "erro" is the text "true", while the consulta rows send the boolean. Both forms
        // have to be read as an unknown CEP.
        s.route("GET", "/ws/01001999/json/", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"erro": "true"})");
        });
        s.route("GET", "/ws/SP/*", [](const StubServer::Request &) { return StubServer::Response::json(kCepDois); });
        QVERIFY(s.start());
        ConfiguracaoPdvCEP cfg;
        cfg.endereco = QString::fromUtf8(s.url("/ws/"));
        ConEnderecoCEPRules regras(m_f.dm->Conexao(), std::make_unique<TPdvCEP>(cfg));
        // The street has blanks at both ends on purpose: they must be trimmed before the inner
        // ones become "+", or the path checked below would start and end its street with one.
        const QList<LinhaEnderecoCEP> linhas = regras.Pesquisa(QStringLiteral("01001-999"), QStringLiteral(" praca da se "),
                                                               8147, QStringLiteral("SAO PAULO"), QStringLiteral("SP"));
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas.at(1).Complemento, QStringLiteral("lado par"));
        const QList<StubServer::Request> pedidos = s.requests();
        QCOMPARE(pedidos.size(), 2);
        // The first request asked for the CEP, this one for the street. State, municipality and
        // street form the path in that order, and the municipality's blank is sent as "%20",
        // unlike those of the street.
        QCOMPARE(pedidos.at(1).path, QByteArray("/ws/SP/SAO%20PAULO/praca+da+se/json/"));
        // Without a municipality there is no street search.
        QVERIFY(regras.Pesquisa(QStringLiteral("01001-999"), QStringLiteral("praca"), 0, QString(), QString()).isEmpty());
        // Two requests came from the first search and one from this: the CEP is still asked for,
        // and the search ends there.
        QCOMPARE(s.requests().size(), 3);
    }

    // The municipality name is compared cleaned and in capitals: one stored with accents is
    // then not found.
    void municipioDaResposta_data()
    {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<bool>("achado");
        QTest::newRow("sem acentos") << "SAO JOAO DEL REI" << "MG" << true;
        QTest::newRow("gravado com acentos") << "SÃO JOÃO DEL REI" << "MG" << false;
        // The name alone is not enough: the same municipality name under another state must not be
        // taken.
        QTest::newRow("outro estado") << "SAO JOAO DEL REI" << "SP" << false;
    }
    void municipioDaResposta()
    {
        QFETCH(QString, gravado);
        QFETCH(QString, uf);
        QFETCH(bool, achado);
        m_f.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3162, '%1', '%2')").arg(gravado, uf));
        // Toma only converts a line already received, so a default configuration will do and no
        // server is started.
        ConEnderecoCEPRules regras(m_f.dm->Conexao(), std::make_unique<TPdvCEP>(ConfiguracaoPdvCEP{}));
        const TCamposCEP r = regras.Toma({QStringLiteral("36300-000"), QStringLiteral("Rua Padre José Maria Xavier"),
                                          QString(), QStringLiteral("São João del Rei"), QStringLiteral("MG"),
                                          QStringLiteral("Centro")});
        QCOMPARE(r.FMunicipio, QStringLiteral("SAO JOAO DEL REI"));
        QCOMPARE(r.FCEP, QStringLiteral("36300000"));
        QCOMPARE(r.FLogradouro, QStringLiteral("RUA PADRE JOSÉ MARIA XAVIER"));
        // A municipality that is not registered leaves the code at 0, yet the name, street and CEP
        // checked above are filled in either way.
        QCOMPARE(r.FCodMunicipio, achado ? 3162 : 0);
    }

    void validaPesquisa_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("rua");
        QTest::addColumn<int>("municipio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        QTest::newRow("nada informado") << "" << "" << 0 << "Favor informar o CEP ou Endereço e Município!" << "EdtEndereco";
        // A street alone would be too vague to search, so it is refused just like an empty form.
        QTest::newRow("rua sem município") << "" << "rua a" << 0 << "Favor informar o CEP ou Endereço e Município!"
                                           << "EdtEndereco";
        QTest::newRow("sete dígitos") << "0100100" << "" << 0 << "Favor informar o CEP com 8 dígitos!" << "EdtCEP";
        // The check wants the CEP as the field shows it, with the hyphen: "01001000" is refused
        // and "01001-000" passes, although both have eight digits.
        QTest::newRow("oito dígitos sem hífen") << "01001000" << "" << 0 << "Favor informar o CEP com 8 dígitos!" << "EdtCEP";
        QTest::newRow("CEP formatado") << "01001-000" << "" << 0 << "" << "";
        QTest::newRow("rua e município") << "" << "rua a" << 8147 << "" << "";
    }
    void validaPesquisa()
    {
        QFETCH(QString, cep);
        QFETCH(QString, rua);
        QFETCH(int, municipio);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        const auto r = ConEnderecoCEPRules::ValidaPesquisa(cep, rua, municipio);
        // An empty result means the search may go on; it is mapped to empty strings so that
        // accepted and refused rows share the same comparison.
        QCOMPARE(r ? r->texto : QString(), texto);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    void campoCEP_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("saida");
        QTest::newRow("oito dígitos") << "01001000" << "01001-000";
        QTest::newRow("já formatado") << "01001-000" << "01001-000";
        QTest::newRow("vazio") << "" << "";
    }
    void campoCEP()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, saida);
        QCOMPARE(ConEnderecoCEPRules::SaiCEP(digitado), saida);
        // EntraCEP undoes SaiCEP: "01001-000" becomes "01001000" again. The expected value is made
        // from a copy because remove() changes the string it is called on.
        QCOMPARE(ConEnderecoCEPRules::EntraCEP(saida), QString(saida).remove(QLatin1Char('-')));
    }

    // In the list the interactive checks apply: seven digits are refused before any request.
    void telaRecusaSeteDigitos()
    {
        // No route is needed: the server runs only so that its request count can prove that
        // nothing was sent.
        StubServer s;
        QVERIFY(s.start());
        ConfiguracaoPdvCEP cfg;
        cfg.endereco = QString::fromUtf8(s.url("/ws/"));
        TFrmConEnderecoCEP tela(nullptr, *m_f.dm, std::make_unique<TPdvCEP>(cfg));
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.EdtCEP->setText(QStringLiteral("0100100"));
        MessageRecorder rec;
        // Called on the window, not on the rules, so that the check is seen to stand before the
        // request in the path the operator takes.
        tela.Pesquisa();
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Favor informar o CEP com 8 dígitos!")});
        QCOMPARE(s.requests().size(), 0);
    }
};

PDV_TEST_MAIN(TstConEnderecoCEP)
#include "tst_conenderecocep.moc"
