// Santa Catarina's fiscal-menu file and the national GTIN query of the NFC-e component (the
// authority a local HTTPS stand-in, the request checked against the authority's schema).
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>

#include <platform/certificados/certificatestore.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

// Runs the component's menu and GTIN calls against files and a local server set up once for all
// tests. Each test makes its own TzovNFCe and passes it through configura(), which points it at
// the server lists, schemas and certificate in the temporary folder. Refusals are read through
// falha(), which turns an exception into its message and class name. The server and the files are
// shared, so a test that depends on a server list rewrites it first, and one that counts requests
// counts from where it started.
class TstZovNFCeMenuGtin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcemenu-XXXXXX")};
    // One server for the whole class. Its list of requests keeps growing from test to test.
    std::unique_ptr<SefazStub> m_sefaz;
    // Used both to create the certificate and to open it, so the two cannot drift apart.
    static inline const QString kSenhaMenu = QStringLiteral("segredo-123");
    // The SOAP action under which the server's reply is registered and by which the request is
    // recognised. It begins with the EnderecoGTIN set in configura(), so the two have to change
    // together.
    static inline const QString kAcaoGtin = QStringLiteral("https://gtin.teste/ws/ccgConsGTIN/ccgConsGTIN");

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // Creates the folder first and writes the bytes without text translation, so CRLF stays as
    // given. A QVERIFY that fails in here returns from this helper only, not from its caller.
    static void grava(const QString &arquivo, const QByteArray &texto)
    {
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // Only EzovException and its descendants are caught; another exception passes through and
    // fails the test. classe is left untouched when nothing is thrown.
    template <typename F>
    static QString falha(F &&f, QString *classe = nullptr)
    {
        try {
            f();
        } catch (const EzovException &e) {
            // The base class is caught, so the name is the way to tell which descendant was
            // thrown.
            if (classe)
                *classe = QString::fromLatin1(e.ClassName());
            return e.message();
        }
        // A text no message is expected to equal, so a call that should have failed shows up
        // clearly in a comparison.
        return QStringLiteral("<sem falha>");
    }
    // The state is a parameter because the menu file is allowed for SC alone, and one row needs
    // the refusal. The CNPJ is the one in the certificate's subject.
    void configura(TzovNFCe &c, const QString &uf = QStringLiteral("SC"))
    {
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetDiretorioLog(p(QStringLiteral("log/")));
        c.SetUF(uf);
        c.SetCNPJ(QStringLiteral("12345678000195"));
        c.SetArquivoServidoresHom(p(QStringLiteral("nfceServidoresHom.ini")));
        c.SetArquivoServidoresProd(p(QStringLiteral("nfceServidoresProd.ini")));
        c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        // The local server's own certificate serves as the authority, so the HTTPS connection to
        // it can be verified.
        c.ArquivoCA = m_sefaz->certificatePath();
        c.SenhaCertificado = kSenhaMenu;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA"));
        c.EnderecoGTIN = QStringLiteral("https://gtin.teste");
    }

private slots:
    void initTestCase()
    {
        // Both roots are moved into the temporary folder before defaultFolder() is called for the
        // first time below.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        QString erro;
        QDir().mkpath(CertificateStore::defaultFolder());
        // The file name LOJA is what configura() passes as the certificate's name, and the subject
        // ends in the CNPJ.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000195"), kSenhaMenu, &erro),
                 qPrintable(erro));
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
        QVERIFY(SefazStub::montaEsquemas(p(QStringLiteral("Esquemas"))));
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresHom.ini")), QStringLiteral("SC"));
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SC"));
        // The CRLF and the accented letters are deliberate test data: the file has to come back
        // byte for byte from the base64 text.
        grava(p(QStringLiteral("arquivo.txt")), "registro 1\r\nregistro 2 com acentuação\r\n");
        // Has a size above zero but holds only white space, so it can be told from an empty file
        // and must be refused all the same.
        grava(p(QStringLiteral("branco.txt")), "   \r\n\t\r\n  ");
    }

    // The rows follow the order of the checks. Each one fills the arguments already passed and
    // leaves the next one wrong, so a changed order would bring up another message.
    void menuFiscalConfere_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QStringList>("args");  // número, BD, sistema, arquivo, salvar como
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("classe");
        const QString arq = p(QStringLiteral("arquivo.txt"));
        // Everything is wrong here, and the state is what must be reported.
        QTest::newRow("SP antes de tudo") << "SP" << QStringList{"", "", "", "", ""} << "Permitido apenas para UF SC."
                                          << "EzovNFCeCheckParamsException";
        // Blanks count as empty, and of several empty arguments the number is named first.
        QTest::newRow("tudo em branco") << "SC" << QStringList{" ", " ", " ", " ", ""} << "Número do arquivo não pode estar vazio."
                                        << "EzovNFCeCheckParamsException";
        QTest::newRow("sem BD") << "SC" << QStringList{"1", "", "x", arq, ""} << "Arquitetura do banco de dados não pode estar vazio."
                                << "EzovNFCeCheckParamsException";
        QTest::newRow("sem sistema") << "SC" << QStringList{"1", "x", " ", arq, ""} << "Arquitetura do sistema não pode estar vazio."
                                     << "EzovNFCeCheckParamsException";
        QTest::newRow("sem arquivo") << "SC" << QStringList{"1", "x", "y", "", ""} << "Caminho do arquivo não pode estar vazio."
                                     << "EzovNFCeCheckParamsException";
        QTest::newRow("arquivo inexistente") << "SC" << QStringList{"1", "x", "y", p(QStringLiteral("nada.txt")), ""}
                                             << QStringLiteral("O arquivo informado não existe: ") + p(QStringLiteral("nada.txt"))
                                             << "EzovFileNotFoundException";
        // The path exists and passes the check before, so it is the content that is refused, with
        // a class of its own.
        QTest::newRow("arquivo em branco") << "SC" << QStringList{"1", "x", "y", p(QStringLiteral("branco.txt")), ""}
                                           << QStringLiteral("Não há conteudo no arquivo: ") + p(QStringLiteral("branco.txt"))
                                           << "EzovNFCeCheckTXT";
        // The source file is good, which leaves the name without an extension as the one thing to
        // refuse.
        QTest::newRow("destino sem extensão") << "SC" << QStringList{"1", "x", "y", arq, "saida"}
                                              << "Informe um nome de arquivo válido para ser salvo: saida" << "EzovNFCeCheckParamsException";
    }
    void menuFiscalConfere()
    {
        QFETCH(QString, uf);
        QFETCH(QStringList, args);
        QFETCH(QString, mensagem);
        QFETCH(QString, classe);
        TzovNFCe c;
        configura(c, uf);
        QString lida;
        // Signing is off, so the refusals come from the argument checks and not from the
        // certificate.
        QCOMPARE(falha([&] { c.GerarXMLMenuFiscal(args[0], args[1], args[2], args[3], false, args[4]); }, &lida), mensagem);
        QCOMPARE(lida, classe);
        // The relative name would land in the working directory. The refusal must come before
        // anything is written there.
        QVERIFY(!QFileInfo::exists(QStringLiteral("saida")));
    }

    void menuFiscalSemAssinatura()
    {
        TzovNFCe c;
        configura(c);
        // The limits are one second wider on each side, because the file's time stamp has whole
        // seconds only.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        const QString xml = c.GerarXMLMenuFiscal(QStringLiteral("7"), QStringLiteral("Firebird 3"), QStringLiteral("x64"),
                                                 p(QStringLiteral("arquivo.txt")), false);
        const QDateTime depois = QDateTime::currentDateTime().addSecs(1);
        QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><menuFiscal ")));
        // The content is captured up to the first closing bracket. That is enough because base64
        // text has no brackets.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(
            "<arquivo nroArquivo=\"7\" data=\"(\\d{8})\" hora=\"(\\d{6})\" arqBD=\"Firebird 3\" arqSist=\"x64\"><!\\[CDATA\\[([^\\]]*)\\]\\]></arquivo>"))
            .match(xml);
        QVERIFY2(m.hasMatch(), qPrintable(xml));
        const QDateTime quando = QDateTime::fromString(m.captured(1) + m.captured(2), QStringLiteral("ddMMyyyyHHmmss"));
        // The milliseconds are cut from the lower limit to match the stamp. If the call runs at
        // 10:00:05.700, the limit is 10:00:04.700, cut to 10:00:04.000, and a stamp of 10:00:05
        // passes.
        QVERIFY(quando >= antes.addMSecs(-antes.time().msec()) && quando <= depois);
        QFile f(p(QStringLiteral("arquivo.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares raw bytes, so a change of encoding or line ends on the way would show.
        QCOMPARE(QByteArray::fromBase64(m.captured(3).toLatin1()), f.readAll());
        QVERIFY(!xml.contains(QStringLiteral("Signature")));
    }

    void menuFiscalAssinadoESalvo()
    {
        TzovNFCe c;
        configura(c);
        // The folder nova does not exist yet, so the call has to create it for the file to be
        // found below.
        const QString destino = p(QStringLiteral("nova/menu.xml"));
        const QString xml = c.GerarXMLMenuFiscal(QStringLiteral("8"), QStringLiteral("FB"), QStringLiteral("x86"),
                                                 p(QStringLiteral("arquivo.txt")), true, destino);
        QVERIFY(xml.contains(QStringLiteral("<Signature")));
        // The signature must come after arquivo and, with the next check, before the root closes.
        // A missing signature gives -1 and fails here too.
        QVERIFY(xml.indexOf(QStringLiteral("<Signature")) > xml.indexOf(QStringLiteral("</arquivo>")));
        QVERIFY(xml.endsWith(QStringLiteral("</menuFiscal>")));
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The saved file must hold exactly the text returned; a line break added on saving would
        // break the match.
        QCOMPARE(QString::fromUtf8(f.readAll()), xml);
    }

    void gtinConsultaNoServico()
    {
        const QString resposta = QStringLiteral(
            "<retConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><verAplic>CCG-1</verAplic><cStat>9490</cStat>"
            "<xMotivo>Consulta realizada com sucesso</xMotivo><dhResp>2026-12-14T10:00:00-03:00</dhResp><GTIN>7891234567895</GTIN>"
            "<tpGTIN>13</tpGTIN><xProd>CAMISETA</xProd><NCM>61091000</NCM></retConsGTIN>");
        m_sefaz->resposta(kAcaoGtin, resposta);
        // Writes the list again with one more entry, the GTIN service, which the list from
        // initTestCase() does not give.
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresHom.ini")), QStringLiteral("SC"),
                                   {QStringLiteral("GTINConsulta1=") + m_sefaz->url(QStringLiteral("ccgConsGTIN"))});
        TzovNFCe c;
        configura(c);
        // Requests of earlier tests are still in the server's list, so the ones of this call are
        // taken from this position on.
        const qsizetype antes = m_sefaz->requests().size();
        const QString r = c.ConsultarGTIN(QStringLiteral("7891234567895"));
        // The result starts at retConsGTIN, so the SOAP envelope around the reply has been
        // removed.
        QVERIFY2(r.contains(QStringLiteral("<cStat>9490</cStat>")) && r.startsWith(QStringLiteral("<retConsGTIN")), qPrintable(r));
        const auto pedidos = m_sefaz->requests().mid(antes);
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(SefazStub::acao(pedidos[0]), kAcaoGtin);
        const QString corpo = QString::fromUtf8(pedidos[0].body);
        QVERIFY(corpo.contains(QStringLiteral("<ccgConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin\"><nfeDadosMsg>")));
        QVERIFY(corpo.contains(QStringLiteral("<GTIN>7891234567895</GTIN>")));
        // Both step logs, named by the GTIN; the request checked against the authority's schema.
        const QStringList logs = QDir(p(QStringLiteral("log"))).entryList({QStringLiteral("*7891234567895*")}, QDir::Files);
        // The GTIN is part of the second search text because the request's log also ends in
        // -gtin.xml; without it both files would match.
        QVERIFY2(logs.filter(QStringLiteral("-ped-gtin.xml")).size() == 1 && logs.filter(QStringLiteral("-7891234567895-gtin.xml")).size() == 1,
                 qPrintable(logs.join(QLatin1Char(' '))));
        TzovVerUdidu u;
        // Rebuilds the request from the component's own template and the same GTIN. A schema error
        // is thrown as an exception, which nothing here catches, so it fails the test.
        const QString pedido = FormatMsg(c.LoadTemplate(QStringLiteral("consulta_gtin.xml")), {QStringLiteral("7891234567895")});
        u.ValidateSchema(pedido, QStringLiteral("http://www.portalfiscal.inf.br/nfe"), p(QStringLiteral("Esquemas/vm60/consGTIN_v1.00.xsd")));
        // A GTIN the schema refuses stops before anything is posted.
        QVERIFY(!falha([&] { c.ConsultarGTIN(QStringLiteral("12AB")); }).isEmpty());
        // One more than before the first query: the refused GTIN added no request.
        QCOMPARE(m_sefaz->requests().size(), antes + 1);
    }

    void gtinSemServidorNaLista()
    {
        // Writes the list without the extra entry, so the result does not depend on whether the
        // query test ran before and left its entry behind.
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresHom.ini")), QStringLiteral("SC"));
        TzovNFCe c;
        configura(c);
        QString classe;
        // The message names both the missing key and the file searched, here the Hom list, which
        // configura() leaves as the one in use.
        QCOMPARE(falha([&] { c.ConsultarGTIN(QStringLiteral("7891234567895")); }, &classe),
                 QStringLiteral("Erro ao consultar GTIN: Servidor para GTINConsulta1 não definido no arquivo: ") + c.ArquivoServidoresHom());
        QCOMPARE(classe, QStringLiteral("EzovNFCeException"));
    }
};

PDV_TEST_GUILESS_MAIN(TstZovNFCeMenuGtin)
#include "tst_zovnfcemenugtin.moc"
