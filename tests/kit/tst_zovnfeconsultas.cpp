// The NF-e component's identification codes, the voiding of a range, the registry query and the
// mail test, against the authority's stand-in and a mail server on the loopback.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfesettings.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/sefazstub.h>
#include <tests/support/smtpsink.h>
#include <tests/support/stubserver.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

namespace nfe {

namespace {

// Drives TzovNFe against three local servers that initTestCase starts once: the authority's stub,
// a mail sink and an HTTPS token address. Most tests take a component from componente(), call one
// operation and compare its answer, or the failure text caught by nfenotateste::falha. The servers
// keep the requests and mails they received, and the tests compare those counts before and after a
// call to tell a local refusal from one that went out. Because the servers and the directory are
// shared, a count is read as a difference and not as a total. This constant is the action of the
// voiding service, whose answer init sets again before a test.
const QString kCsInut = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao4/nfeInutilizacaoNF4");

// Two-digit year, moved by deslocamento years from the current one and padded with a zero. In 2026
// an offset of 1 gives "27"; in 2099 it would wrap to "00".
QString csAno(int deslocamento)
{
    return QStringLiteral("%1").arg((QDate::currentDate().year() + deslocamento) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// The component is built anew in a test, so its settings do not pass to the next one. What does
// pass on is the directory and what the servers have recorded.
class TstZovNFeConsultas : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeconsultas-XXXXXX")};
    // The servers are declared after m_dir, so they are destroyed before the temporary directory
    // is removed; the sink was given a path inside it.
    std::unique_ptr<SefazStub> m_sefaz;
    std::unique_ptr<SmtpSink> m_sink;
    std::unique_ptr<StubServer> m_token;
    QString m_cas; // the mail server's and the token address's certificates

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // Where the component leaves the XML of a finished operation. The slash at the end lets a file
    // name be appended directly.
    QString dest() const { return p(QStringLiteral("xmldest/")); }
    // Gives a component for SP wired to the authority's stub, which must be running because its
    // addresses go into the service list. The GTIN line stands before the [MG] line, so it does
    // not fall into MG's section. Tests that need other settings change them on the returned
    // component.
    std::unique_ptr<TzovNFe> componente()
    {
        auto c = std::make_unique<TzovNFe>();
        // MG offers only the older registry service; MT none.
        nfenotateste::configura(*c, *m_sefaz, m_dir.path(), QStringLiteral("SP"),
                                {QStringLiteral("GTINConsulta1=") + m_sefaz->url(QStringLiteral("ccgConsGTIN")),
                                 QStringLiteral("[MG]"),
                                 QStringLiteral("CadConsulta3=") + m_sefaz->url(QStringLiteral("mg3"))});
        // The GTIN action is built on this address, as the gtin test expects, while the request
        // itself goes to the stub's address given in the list above.
        c->Via().EnderecoGTIN = QStringLiteral("https://gtin.teste");
        return c;
    }
    // Requests the stub has received so far, from earlier tests too, so callers keep a value from
    // before the call and compare against it.
    int posts() const { return int(m_sefaz->requests().size()); }

private slots:
    void initTestCase()
    {
        // The shop's files come first, since the components configured later work from this
        // directory. A failed check here makes Qt Test skip the tests, so none runs with half of
        // the servers up.
        const QString falha = nfenotateste::preparaLoja(m_dir.path());
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
        m_sink =
            std::make_unique<SmtpSink>(p(QStringLiteral("smtp")), QStringLiteral("loja"), QStringLiteral("senha-smtp"));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        // The identity platform's token address: a code "recusado" is refused as the platform does;
        // a renewal gives the token the mail server takes as the login's bearer.
        m_token = std::make_unique<StubServer>(StubServer::Mode::Https);
        // The three answers are tried in order. A renewal carries no code, so it passes the first
        // test and is caught by grant_type; what is left is taken as an exchange of a code for
        // tokens.
        m_token->route("POST", "/token", [](const StubServer::Request &r) {
            const QUrlQuery f(QString::fromUtf8(r.body));
            if (f.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded) == QLatin1String("recusado"))
                return StubServer::Response::json(
                    R"({"error":"invalid_grant","error_description":"AADSTS70008: code expired"})", 400);
            // The access token given here equals the password the mail sink was created with, so
            // the sink accepts it as a bearer. Its 3600 seconds are long enough for oauth2Envio to
            // send a second mail without another renewal.
            if (f.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("refresh_token"))
                return StubServer::Response::json(
                    R"({"access_token":"senha-smtp","refresh_token":"renovacao-2","expires_in":3600})");
            // The 600 seconds are what oauth2 checks in the expiry it reads back.
            return StubServer::Response::json(
                R"({"access_token":"acesso-1","refresh_token":"renovacao-1","expires_in":600})");
        });
        QVERIFY2(m_token->start(), qPrintable(m_token->errorString()));
        m_cas = p(QStringLiteral("cas.pem"));
        QFile cas(m_cas);
        QVERIFY(cas.open(QIODevice::WriteOnly));
        // PEM certificates can simply follow one another in a file. Sending with OAuth2 talks to
        // both the token address and the mail sink, and a component takes one file of authorities,
        // so both certificates have to be in it. They are read after the servers have started.
        for (const QString &c : {m_sink->certificatePath(), m_token->certificatePath()}) {
            QFile f(c);
            QVERIFY(f.open(QIODevice::ReadOnly));
            cas.write(f.readAll());
        }
    }
    // Qt Test calls this before each test function and before each data row. Emptying the
    // destination means that a file found by inutilizacao was written by that same row; a
    // directory that does not exist yet is no error.
    void init()
    {
        QDir(dest()).removeRecursively();
        m_sefaz->respostaDaAutoridade(kCsInut);
    }

    // ---- identification codes ------------------------------------------------------------------------

    void chaveInutilizacao_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("emitente");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("esperado");
        // The code is state, year, issuer, model, series in three digits and the two numbers in
        // nine digits each: 35, 24, 11222333000181, 55, 001, 000000010, 000000020, which makes 41
        // digits. The column holds a failure text instead when the row is to be refused.
        QTest::newRow("CNPJ") << "24"
                              << "11222333000181"
                              << "1"
                              << "35241122233300018155001000000010000000020";
        // The issuer's place is 14 digits wide, so an 11-digit CPF gets three zeros in front: 000
        // and 12345678909.
        QTest::newRow("CPF com 000") << "24"
                                     << "12345678909"
                                     << "1"
                                     << "35240001234567890955001000000010000000020";
        // The range starts at 06, so 05 is the nearest year below it. The message names the
        // current year as the upper end, which is why it is put together with csAno and not
        // written out.
        QTest::newRow("ano 05") << "05"
                                << "11222333000181"
                                << "1" << QStringLiteral("O Ano da Inutilização deve ser entre 06 e ") + csAno(0);
        // The upper end is included: the current year is accepted here and the next one is refused
        // in the row below.
        QTest::newRow("ano corrente") << csAno(0) << "11222333000181"
                                      << "1"
                                      << QStringLiteral("35") + csAno(0)
                                             + QStringLiteral("1122233300018155001000000010000000020");
        QTest::newRow("ano seguinte") << csAno(1) << "11222333000181"
                                      << "1" << QStringLiteral("O Ano da Inutilização deve ser entre 06 e ") + csAno(0);
        // The first series that no longer fits the three digits of the code; 999 is the largest
        // accepted by the message.
        QTest::newRow("série 1000") << "24"
                                    << "11222333000181"
                                    << "1000"
                                    << "A Série do Documento Fiscal não pode ser maior que 999";
        QTest::newRow("série com letra") << "24"
                                         << "11222333000181"
                                         << "1A"
                                         << "A Série do Documento Fiscal \"1A\" deve ser um número Inteiro.";
    }
    void chaveInutilizacao()
    {
        QFETCH(QString, ano);
        QFETCH(QString, emitente);
        QFETCH(QString, serie);
        QFETCH(QString, esperado);
        TzovNFe c;
        // No server or certificate is needed for the code. The state set here supplies its first
        // two digits, 35 for SP.
        c.SetUF(QStringLiteral("SP"));
        QString id;
        const QString falha = nfenotateste::falha([&] {
            id = c.CalculaChaveInutilizacao(ano, emitente, QStringLiteral("55"), serie, QStringLiteral("10"),
                                            QStringLiteral("20"));
        });
        // One comparison serves both kinds of row: a failure leaves id empty and its text is
        // compared, otherwise the code is.
        QCOMPARE(falha.isEmpty() ? id : falha, esperado);
    }

    void codigoUF_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("SP") << "SP"
                            << "35";
        QTest::newRow("TO") << "TO"
                            << "17";
        // The lookup is case-sensitive and does not raise the letters itself, so a caller has to
        // pass the state in capitals.
        QTest::newRow("minúsculas") << "sp"
                                    << "UF sp não encontrada.";
        // AN stands for the national environment and not for a state, so it has no state code.
        QTest::newRow("nacional") << "AN"
                                  << "UF AN não encontrada.";
    }
    void codigoUF()
    {
        QFETCH(QString, uf);
        QFETCH(QString, esperado);
        TzovNFe c;
        // Stays 0 when the lookup fails, but then the failure text is compared; a lookup that went
        // through and left 0 would match no row.
        int codigo = 0;
        const QString falha = nfenotateste::falha([&] { codigo = c.ObterCodigoUF(uf); });
        QCOMPARE(falha.isEmpty() ? QString::number(codigo) : falha, esperado);
    }

    // ---- voiding ----------------------------------------------------------------------------------------

    void inutilizacao_data()
    {
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("mensagem");
        // Exactly 15 characters, the shortest justification accepted. left(14) drops the last
        // letter and gives the row just below the limit.
        const QString quinze = QStringLiteral("Numeracao pulad");
        QTest::newRow("14 caracteres") << quinze.left(14) << "1"
                                       << "5"
                                       << QStringLiteral("Justificativa deve conter no mínimo 15 caracteres: ")
                                              + quinze.left(14);
        QTest::newRow("15 caracteres") << quinze << "1"
                                       << "5"
                                       << "";
        // The range is measured as last number minus first. Here 10006 - 6 = 10000, which is still
        // accepted; in the next row 10002 - 1 = 10001 is refused.
        QTest::newRow("faixa de 10000") << quinze << "6"
                                        << "10006"
                                        << "";
        QTest::newRow("faixa de 10001")
            << quinze << "1"
            << "10002"
            << "[I04]: 201 - Rejeição: Número máximo de numeração a inutilizar ultrapassou o limite (10000).";
    }
    void inutilizacao()
    {
        QFETCH(QString, justificativa);
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(QString, mensagem);
        auto c = componente();
        const int antes = posts();
        QString retorno;
        // For an accepted row mensagem is empty, and so is the text from falha when nothing fails,
        // so the same comparison covers both outcomes.
        QCOMPARE(nfenotateste::falha([&] {
                     retorno =
                         c->InutilizarNF({}, QStringLiteral("24"), QStringLiteral("11222333000181"),
                                         QStringLiteral("55"), QStringLiteral("1"), inicial, final, justificativa);
                 }),
                 mensagem);
        if (!mensagem.isEmpty()) {
            // A refused row must be stopped by the component itself, before a request leaves for
            // the authority. Without this check a refusal that came after the post would look the
            // same.
            QCOMPARE(posts(), antes);
            return;
        }
        // 102 is the authority's status for a voiding that was accepted.
        QVERIFY2(retorno.contains(QStringLiteral("<cStat>102</cStat>")), qPrintable(retorno));
        // The code is worked out again from the same arguments, because the stored file is named
        // after it: the code followed by -inut.xml. Inside the file the Id attribute carries the
        // same code with ID in front.
        const QString id = c->CalculaChaveInutilizacao(QStringLiteral("24"), QStringLiteral("11222333000181"),
                                                       QStringLiteral("55"), QStringLiteral("1"), inicial, final);
        const QString arquivo = dest() + id + QStringLiteral("-inut.xml");
        QVERIFY2(QFileInfo::exists(arquivo), qPrintable(arquivo));
        QVERIFY(nfenotateste::le(arquivo).contains(QStringLiteral("<infInut Id=\"ID") + id));
    }

    // Without its schemas the shop's request is refused here; a CPF issuer's goes unchecked.
    void inutilizacaoCpfSemEsquema()
    {
        auto c = componente();
        c->SetDiretorioEsquemas(p(QStringLiteral("semesquemas/")));
        // The folder for the manual version exists but is empty, so it is Mapping.txt that is
        // missed, and the failure text names it.
        QDir().mkpath(p(QStringLiteral("semesquemas/vm60")));
        const QString justificativa = QStringLiteral("Numeracao pulada no sistema");
        const int antes = posts();
        const QString cnpj = nfenotateste::falha([&] {
            c->InutilizarNF({}, QStringLiteral("24"), QStringLiteral("11222333000181"), QStringLiteral("55"),
                            QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("31"), justificativa);
        });
        QVERIFY2(cnpj.contains(QStringLiteral("Mapping.txt")), qPrintable(cnpj));
        QCOMPARE(posts(), antes);
        // The outcome of this call is left aside on purpose; what counts is that the request went
        // out although there is no schema to check it with.
        nfenotateste::falha([&] {
            c->InutilizarNF({}, QStringLiteral("24"), QStringLiteral("12345678909"), QStringLiteral("55"),
                            QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("31"), justificativa);
        });
        // Just one post more than at the start: the CNPJ request added none and the CPF request
        // added one.
        QCOMPARE(posts(), antes + 1);
    }

    // ---- registry ---------------------------------------------------------------------------------------

    void cadastroRecusado_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("mensagem");
        // The document type is compared as written, so lower case is refused even though the
        // number itself is a complete CNPJ.
        QTest::newRow("tipo em minúsculas") << "11222333000181"
                                            << "cnpj"
                                            << "SP"
                                            << "Tipo de Documento: cnpj inválido. Informe: [CNPJ, CPF ou IE]";
        // Two digits is one short of the least accepted for a state registration.
        QTest::newRow("IE de 2") << "12"
                                 << "IE"
                                 << "SP"
                                 << "A Inscrição Estadual 12 deve conter pelo menos 3 dígitos.";
        // A CPF has a fixed length, so ten digits are refused and not filled up with a zero.
        QTest::newRow("CPF de 10") << "1234567890"
                                   << "CPF"
                                   << "SP"
                                   << "O CPF 1234567890 deve conter exatamente 11 dígitos.";
        // The document and its type are in order here; the refusal comes from the service list,
        // where componente() adds nothing for MT.
        QTest::newRow("UF sem serviço") << "11222333000181"
                                        << "CNPJ"
                                        << "MT"
                                        << "A UF MT não possui serviço definido para ConsultarCadastro.";
    }
    void cadastroRecusado()
    {
        QFETCH(QString, documento);
        QFETCH(QString, tipo);
        QFETCH(QString, uf);
        QFETCH(QString, mensagem);
        auto c = componente();
        QCOMPARE(nfenotateste::falha([&] { c->ConsultarCadastro(documento, tipo, uf); }), mensagem);
        // The query may name a state other than the component's own. After a refusal, the one for
        // MT included, the component must still be on SP and on manual 6.0, or the next operation
        // would go to the wrong service.
        QCOMPARE(c->UF(), QStringLiteral("SP"));
        QCOMPARE(c->PreencherNFeData().UF, QStringLiteral("SP"));
        QCOMPARE(c->PreencherNFeData().VersaoManual, vm60);
    }

    void cadastroPorServico()
    {
        auto c = componente();
        // The state's own 4.00 service; the authority takes the request.
        const QString sp = c->ConsultarCadastro(QStringLiteral("11222333000181"), QStringLiteral("CNPJ"), {});
        // The empty state in the call above means the component's own, SP, and 111 is the status
        // of a registry query that found the taxpayer.
        QVERIFY2(sp.contains(QStringLiteral("<cStat>111</cStat>")), qPrintable(sp));
        QCOMPARE(SefazStub::acao(m_sefaz->requests().constLast()),
                 QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro"));
        // A state with only the older key gets the older request, and the manual is back after.
        const QString mg =
            c->ConsultarCadastro(QStringLiteral("11222333000181"), QStringLiteral("CNPJ"), QStringLiteral("MG"));
        QVERIFY2(mg.contains(QStringLiteral("<cStat>111</cStat>")), qPrintable(mg));
        // The path belongs to the address componente() gave under CadConsulta3, which proves that
        // the request was sent to MG's service and not to SP's.
        QCOMPARE(QString::fromUtf8(m_sefaz->requests().constLast().path), QStringLiteral("/ws/mg3.asmx"));
        QCOMPARE(SefazStub::acao(m_sefaz->requests().constLast()),
                 QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro2/consultaCadastro2"));
        // The body has to carry the state asked about, while the component itself is configured
        // for SP.
        QVERIFY(QString::fromUtf8(m_sefaz->requests().constLast().body).contains(QStringLiteral("<UF>MG</UF>")));
        // The older request must not leave its version behind, since later operations read the
        // manual version from the same data.
        QCOMPARE(c->PreencherNFeData().VersaoManual, vm60);
    }

    void chaveNFe()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(123);
        // The numeric code is cut out of the expected key so that both sides use the same one. It
        // starts at position 35, after state 2, year and month 4, issuer 14, model 2, series 3,
        // number 9 and emission type 1, and is 8 digits long; the last digit is the check digit,
        // which the component has to work out.
        QCOMPARE(c->CalculaChaveNFe(QStringLiteral("2024-05-02T10:00:00-03:00"), QStringLiteral("35"),
                                    QStringLiteral("11222333000181"), QStringLiteral("55"), QStringLiteral("1"),
                                    QStringLiteral("123"), chave.mid(35, 8), QStringLiteral("1")),
                 chave);
        // A numeric code of nine digits does not fit the eight places of the key. Just the start
        // of the text is compared, as the reason follows it.
        QVERIFY(nfenotateste::falha([&] {
                    c->CalculaChaveNFe(QStringLiteral("2024-05-02T10:00:00-03:00"), QStringLiteral("35"),
                                       QStringLiteral("11222333000181"), QStringLiteral("55"), QStringLiteral("1"),
                                       QStringLiteral("123"), QStringLiteral("123456789"), QStringLiteral("1"));
                }).startsWith(QStringLiteral("Falha ao montar chave da NFe - Motivo: ")));
    }

    // A store of a current file, its legacy-protected twin and one long expired: listed, named by
    // path, dated, removed.
    void certificados()
    {
        const QString pasta = p(QStringLiteral("certificados"));
        // The store is a folder, so files left in it would show up in the lists compared below.
        QDir(pasta).removeRecursively();
        QVERIFY(QDir().mkpath(pasta));
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("ATUAL"),
                                         QStringLiteral("LOJA ATUAL LTDA:11222333000181"), nfenotateste::senha, &erro),
                 qPrintable(erro));
        // The store is to hold the two protected files of ATUAL, the .pfx and the -legacy.p12,
        // without the separate certificate next to them.
        QFile::remove(pasta + QStringLiteral("/ATUAL.crt"));
        QVERIFY2(TestSupport::makeExpiredPkcs12(pasta, QStringLiteral("VENCIDO"),
                                                QStringLiteral("LOJA VENCIDA LTDA:11222333000181"), nfenotateste::senha,
                                                &erro),
                 qPrintable(erro));
        // Built by hand and not through componente(), because this component needs a store over
        // the test's own folder.
        TzovNFe c{CertificateStore(pasta)};
        nfenotateste::configura(c, *m_sefaz, m_dir.path());
        // The legacy twin is the chosen certificate, so the validity dates read further down come
        // from that file.
        c.SetNomeCertificado(QStringLiteral("ATUAL-legacy"));

        QCOMPARE(nfenotateste::falha([&] { c.ListarCertificados(nullptr); }),
                 QStringLiteral("A lista do certificado não foi instanciada. "));
        // The entry placed beforehand must be gone afterwards, which shows that the list is
        // replaced and not added to.
        QStringList lista{QStringLiteral("antes")};
        c.ListarCertificados(&lista);
        // Sorted so that the test does not depend on the order in which the store lists its files.
        lista.sort();
        QCOMPARE(lista,
                 QStringList({QStringLiteral("ATUAL"), QStringLiteral("ATUAL-legacy"), QStringLiteral("VENCIDO")}));

        // The legacy file opens as the current one does.
        const QString legado =
            c.GetNomeCertificadoViaCaminho(pasta + QStringLiteral("/ATUAL-legacy.p12"), nfenotateste::senha);
        QVERIFY2(legado.contains(QStringLiteral("LOJA ATUAL LTDA:11222333000181")), qPrintable(legado));
        // Both files were made from the same certificate, so they must give the same name,
        // whichever way they are protected.
        QCOMPARE(c.GetNomeCertificadoViaCaminho(pasta + QStringLiteral("/ATUAL.pfx"), nfenotateste::senha), legado);
        // The text of a refusal may reach a log or a screen, so the real password must not appear
        // in it.
        QVERIFY(!nfenotateste::falha([&] {
                     c.GetNomeCertificadoViaCaminho(pasta + QStringLiteral("/ATUAL.pfx"), QStringLiteral("errada"));
                 }).contains(nfenotateste::senha));

        const QDateTime agora = QDateTime::currentDateTimeUtc();
        QVERIFY(c.GetValidadeInicialCertificado() <= agora && agora < c.GetVencimentoCertificado());

        // The expired one is dated as it is, and a note is not signed with it.
        TzovNFe v{CertificateStore(pasta)};
        // A second component over the same folder, so that c keeps its own chosen certificate
        // while this one is set to the expired file.
        nfenotateste::configura(v, *m_sefaz, m_dir.path());
        v.SetNomeCertificado(QStringLiteral("VENCIDO"));
        QCOMPARE(v.GetValidadeInicialCertificado(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()));
        QCOMPARE(v.GetVencimentoCertificado(), QDateTime(QDate(2021, 1, 1), QTime(0, 0), QTimeZone::utc()));
        // Signing is stopped by the end date and the message shows it. 01/01/2021 is the date in
        // UTC; at -03:00 that instant is still 31/12/2020, 21:00, so the zone used for the text
        // matters.
        const QString assinatura = nfenotateste::falha([&] { v.AssinarNota(nfenotateste::nota(801)); });
        QVERIFY2(assinatura.contains(QStringLiteral("venceu em 01/01/2021")), qPrintable(assinatura));

        // Removing takes the file itself out of the folder and returns true. A second removal of
        // the same name, at the end, returns false instead of failing.
        QVERIFY(c.RemoverCertificado(QStringLiteral("VENCIDO")));
        QVERIFY(!QFileInfo::exists(pasta + QStringLiteral("/VENCIDO.pfx")));
        c.ListarCertificados(&lista);
        lista.sort();
        QCOMPARE(lista, QStringList({QStringLiteral("ATUAL"), QStringLiteral("ATUAL-legacy")}));
        QVERIFY(!c.RemoverCertificado(QStringLiteral("VENCIDO")));
    }

    void gtin()
    {
        const QString acao = QStringLiteral("https://gtin.teste/ws/ccgConsGTIN/ccgConsGTIN");
        // The answer is registered under the action before the component calls. The action starts
        // with the address set in componente(), so the two have to be changed together.
        m_sefaz->resposta(acao,
                          QStringLiteral("<retConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                                         "<verAplic>CCG-1</verAplic><cStat>9490</cStat><xMotivo>Consulta realizada "
                                         "com sucesso</xMotivo><dhResp>2026-12-14T10:00:00-03:00</dhResp>"
                                         "<GTIN>7891234567895</GTIN><tpGTIN>13</tpGTIN></retConsGTIN>"));
        auto c = componente();
        const int antes = posts();
        const QString r = c->ConsultarGTIN(QStringLiteral("7891234567895"));
        QVERIFY2(r.contains(QStringLiteral("<cStat>9490</cStat>")), qPrintable(r));
        QCOMPARE(SefazStub::acao(m_sefaz->requests().constLast()), acao);
        // A GTIN the schema refuses goes nowhere.
        QVERIFY(!nfenotateste::falha([&] { c->ConsultarGTIN(QStringLiteral("12AB")); }).isEmpty());
        // One post for the valid code and none for 12AB, which was refused before sending.
        QCOMPARE(posts(), antes + 1);
    }

    // ---- the mail test -------------------------------------------------------------------------------------

    void testeEmail()
    {
        auto c = componente();
        // The sink's own certificate is given as the authority to check it against, since the
        // connection requires TLS.
        c->Via().ArquivoCAEmail = m_sink->certificatePath();
        TzovEmailSettings &e = c->EmailSettings();
        e.SetServidorSmtp(QStringLiteral("127.0.0.1"));
        // Port 0 counts as not filled in, so the test stops before it connects.
        e.SetPorta(0);
        e.SetUsuario(QStringLiteral("loja"));
        e.SetSenha(QStringLiteral("senha-smtp"));
        e.SetAutenticacao(true);
        e.UseTLS = utUseRequireTLS;
        e.QtdeTentativas = 1;
        e.SetEmailRemetente(QStringLiteral("nfe@loja.com.br"));
        e.SetEmailDestinatario(QStringLiteral("loja@loja.com.br"));
        e.SetAssunto(QStringLiteral("Sua NF-e"));
        e.SetMensagem(QStringLiteral("Segue a nota"));
        // This method returns its failure as text, so it is called without falha, and an empty
        // string means that the mail was sent.
        QCOMPARE(c->TestarEmailConfig(),
                 QStringLiteral("Erro ao testar configurações de email: O campo Porta da configuração de e-mail está "
                                "vazio."));
        // The test mail has a subject of its own, as seen below, so the shop's subject has to be
        // back in the settings after a failure too, not just after a mail that went out.
        QCOMPARE(e.Assunto(), QStringLiteral("Sua NF-e"));

        e.SetPorta(m_sink->port());
        const qsizetype antes = m_sink->mensagens().size();
        QCOMPARE(c->TestarEmailConfig(), QString());
        QCOMPARE(m_sink->mensagens().size(), antes + 1);
        QCOMPARE(m_sink->mensagens().constLast().assunto,
                 QStringLiteral("Teste de configuração de e-mail do Componente NFe"));
        QCOMPARE(e.Assunto(), QStringLiteral("Sua NF-e"));
        QCOMPARE(e.Mensagem(), QStringLiteral("Segue a nota"));

        // The note's files: a PDF alone goes; a PDF that is not there is refused before the send.
        const QString pdf = p(QStringLiteral("danfe.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 teste");
        // Closing flushes the bytes to disk before the component opens the file to attach it.
        f.close();
        // The other two paths are empty and count as not given, so the mail carries one
        // attachment.
        c->EnviarNotaDestinatarioAnexos(pdf, {}, {});
        QCOMPARE(m_sink->mensagens().size(), antes + 2);
        QCOMPARE(m_sink->mensagens().constLast().anexos.size(), 1);
        QCOMPARE(nfenotateste::falha([&] { c->EnviarNotaDestinatarioAnexos(p(QStringLiteral("nada.pdf")), {}, {}); }),
                 QStringLiteral("Arquivo: [%1] PDF da danfe não foi encontrado").arg(p(QStringLiteral("nada.pdf"))));
        QCOMPARE(nfenotateste::falha([&] { c->EnviarNotaDestinatarioAnexos({}, {}, {}); }),
                 QStringLiteral("É necessário informar pelo menos um arquivo para Anexar no Email"));
        // One test mail and one with the PDF; the two refused calls added nothing.
        QCOMPARE(m_sink->mensagens().size(), antes + 2);
    }

    // ---- OAuth2 of the mail ----------------------------------------------------------------------------

    void oauth2()
    {
        auto c = componente();
        c->Via().ArquivoCAEmail = m_cas;
        // Sends the token requests to the local HTTPS server instead of the provider's address.
        // The consent page is not affected and is still expected at the provider.
        c->Via().EnderecoTokenOAuth2 = QString::fromUtf8(m_token->url("/token"));
        TzovEmailSettings &e = c->EmailSettings();
        e.SetProvedorOAuth(QStringLiteral("Microsoft"));
        e.ClientId = QStringLiteral("cliente-pdv");
        e.ClientSecret = QStringLiteral("segredo+de/cliente");
        e.TenantId = QStringLiteral("loja.onmicrosoft.com");
        e.SetUsuario(QStringLiteral("loja"));

        // The consent page of the configured tenant, coming back to the address given.
        const QUrl pagina(c->OAuth2AuthorizationRequest(QStringLiteral("http://localhost:8123/retorno")));
        // The tenant is part of the path. The query is taken off here and its fields are compared
        // one by one, so their order does not matter.
        QCOMPARE(pagina.toString(QUrl::RemoveQuery),
                 QStringLiteral("https://login.microsoftonline.com/loja.onmicrosoft.com/oauth2/v2.0/authorize"));
        const QUrlQuery q(pagina);
        QCOMPARE(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("cliente-pdv"));
        QCOMPARE(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        QCOMPARE(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://localhost:8123/retorno"));
        // This scope is what asks the provider for a refresh token besides the access token.
        QVERIFY(
            q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).contains(QLatin1String("offline_access")));
        // The page address is opened in a browser, where it can be seen and kept, so the client's
        // secret must not be part of it.
        QVERIFY(!pagina.toString().contains(QLatin1String("segredo")));

        // The code for tokens: the same redirection, the secret's "+" as itself.
        const qsizetype antes = m_token->requests().size();
        const QDateTime inicio = QDateTime::currentDateTimeUtc();
        // The call takes just the code. The redirect address posted with it, checked below, is the
        // one given to OAuth2AuthorizationRequest, so that call has to come first on the same
        // component.
        c->OAuth2AuthCodeToTokens(QStringLiteral("codigo+1"));
        QCOMPARE(m_token->requests().size(), antes + 1);
        const QUrlQuery form(QString::fromUtf8(m_token->requests().constLast().body));
        QCOMPARE(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
        // The code and the secret hold + and /, characters with a meaning of their own in a form
        // or an address. Decoded once, they must come back exactly as they were set.
        QCOMPARE(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("codigo+1"));
        QCOMPARE(form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded),
                 QStringLiteral("segredo+de/cliente"));
        QCOMPARE(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://localhost:8123/retorno"));
        QCOMPARE(e.AccessToken(), QStringLiteral("acesso-1"));
        QCOMPARE(e.RefreshToken(), QStringLiteral("renovacao-1"));
        // The expiry is kept as a moment in ISO text, not as a number of seconds. The text has no
        // milliseconds: an exchange at 10:00:00.900 with 600 seconds is written as 10:10:00, which
        // is 599.1 seconds later, hence the margin of one second on either side.
        const QDateTime fim = QDateTime::fromString(e.ExpireIn(), Qt::ISODate);
        QVERIFY2(fim >= inicio.addSecs(599) && fim <= QDateTime::currentDateTimeUtc().addSecs(601),
                 qPrintable(e.ExpireIn()));

        // A refused code keeps the tokens and tells the platform's reason, no secret.
        const QString recusa = nfenotateste::falha([&] { c->OAuth2AuthCodeToTokens(QStringLiteral("recusado")); });
        QVERIFY2(recusa.contains(QLatin1String("AADSTS70008")) && !recusa.contains(QLatin1String("segredo")),
                 qPrintable(recusa));
        // A failed exchange must not wipe tokens that may still work.
        QCOMPARE(e.AccessToken(), QStringLiteral("acesso-1"));
        QCOMPARE(e.RefreshToken(), QStringLiteral("renovacao-1"));
    }

    // A provider or an address the road cannot use is refused before anything is posted.
    void oauth2Recusado_data()
    {
        QTest::addColumn<QString>("provedor");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("esperado");
        // An empty token address leaves the component without a replacement, so this row is
        // decided by the provider's name.
        QTest::newRow("provedor desconhecido") << "Yahoo"
                                               << "cliente-pdv"
                                               << ""
                                               << "Provedor OAuth2 não suportado: Yahoo";
        // The address is refused for its scheme alone, before a connection is tried; the client's
        // secret and the code would travel over it in the open.
        QTest::newRow("endereço sem TLS") << "Google"
                                          << "cliente-pdv"
                                          << "http://127.0.0.1:1/token"
                                          << "Endereço OAuth2 deve usar HTTPS: http://127.0.0.1:1/token";
        // A ClientId of one blank counts as not given.
        QTest::newRow("sem ClientId") << "Office365"
                                      << " "
                                      << ""
                                      << "O ClientId do OAuth2 do e-mail não foi informado.";
    }
    void oauth2Recusado()
    {
        QFETCH(QString, provedor);
        QFETCH(QString, cliente);
        QFETCH(QString, token);
        QFETCH(QString, esperado);
        auto c = componente();
        c->Via().EnderecoTokenOAuth2 = token;
        c->EmailSettings().SetProvedorOAuth(provedor);
        c->EmailSettings().ClientId = cliente;
        const qsizetype antes = m_token->requests().size();
        // Both steps of the consent must refuse with the same text, so a wrong setting shows up at
        // the first step and not just when the code comes back.
        QCOMPARE(nfenotateste::falha([&] { c->OAuth2AuthCodeToTokens(QStringLiteral("codigo")); }), esperado);
        QCOMPARE(nfenotateste::falha([&] { c->OAuth2AuthorizationRequest(QStringLiteral("http://localhost")); }),
                 esperado);
        QCOMPARE(m_token->requests().size(), antes);
    }

    // With OAuth2 the test mail logs in with the bearer token, an access that ended renewed first and
    // the renewed tokens back in the settings; no password is needed.
    void oauth2Envio()
    {
        auto c = componente();
        c->Via().ArquivoCAEmail = m_cas;
        c->Via().EnderecoTokenOAuth2 = QString::fromUtf8(m_token->url("/token"));
        TzovEmailSettings &e = c->EmailSettings();
        e.SetServidorSmtp(QStringLiteral("127.0.0.1"));
        e.SetPorta(m_sink->port());
        e.SetUsuario(QStringLiteral("loja"));
        // The login must work from the token alone, so the password is emptied to make sure that
        // it is not used instead.
        e.SetSenha({});
        e.SetAutenticacao(true);
        e.UseTLS = utUseRequireTLS;
        e.QtdeTentativas = 1;
        e.SetEmailRemetente(QStringLiteral("nfe@loja.com.br"));
        e.SetEmailDestinatario(QStringLiteral("loja@loja.com.br"));
        e.SetAssunto(QStringLiteral("Sua NF-e"));
        e.SetMensagem(QStringLiteral("Segue a nota"));
        e.UseOAuth2 = true;
        e.ClientId = QStringLiteral("cliente-pdv");
        e.SetAccessToken(QStringLiteral("acesso-vencido"));
        e.SetRefreshToken(QStringLiteral("renovacao-1"));
        // Five seconds in the past, so the access token has ended and has to be renewed before the
        // mail is sent.
        e.SetExpireIn(QDateTime::currentDateTimeUtc().addSecs(-5).toString(Qt::ISODate));

        const qsizetype antes = m_token->requests().size();
        QCOMPARE(c->TestarEmailConfig(), QString());
        QCOMPARE(m_token->requests().size(), antes + 1);
        const QUrlQuery form(QString::fromUtf8(m_token->requests().constLast().body));
        QCOMPARE(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        QCOMPARE(form.queryItemValue(QStringLiteral("refresh_token")), QStringLiteral("renovacao-1"));
        // The sink's session shows which login was used: XOAUTH2 with the user's name, and not one
        // with a password.
        QVERIFY2(m_sink->sessao().contains(QStringLiteral("AUTH XOAUTH2 loja")),
                 qPrintable(m_sink->sessao().join('\n')));
        // Both tokens are replaced. The provider may hand out a new refresh token with a renewal,
        // and keeping the old one could make the next renewal fail.
        QCOMPARE(e.AccessToken(), QStringLiteral("senha-smtp"));
        QCOMPARE(e.RefreshToken(), QStringLiteral("renovacao-2"));

        // An access still valid goes as it is.
        QCOMPARE(c->TestarEmailConfig(), QString());
        // The renewed expiry lies about an hour ahead, so the second mail asks for no token and
        // the count stays at one.
        QCOMPARE(m_token->requests().size(), antes + 1);
    }
};

} // namespace nfe

using TstZovNFeConsultasGlobal = nfe::TstZovNFeConsultas;
PDV_TEST_MAIN(TstZovNFeConsultasGlobal)
#include "tst_zovnfeconsultas.moc"
