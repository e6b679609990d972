// The NF-e component's road to the authority: the adapter of each manual with its service names and
// sections, the service status through the frame with its logs, the server lists' refresh from a
// local HTTPS store, the checks of a signed lot before it is sent, the emission type against the
// contingency rules and the operation mode, and the outside auditor.
#include <core/files.h>
#include <core/inifile.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeauditor.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeinterface.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/support/sefazstub.h>
#include <tests/support/stubserver.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

namespace nfe {

namespace {

// The same password seals the PKCS#12 file made in initTestCase and is handed to the component in
// configura, so the two ends agree as long as both use this constant.
const QString kSrvSenha = QStringLiteral("senha-loja");
// Prefix of each SOAP action. The stub's answers are registered under prefix + service/operation,
// and the tests compare the action received against the same text.
const QString kSrvWsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");

// Creates the parent folders first, so a test can write to a path such as Templates/Auditor/ that
// nobody has made yet. Existing content is truncated. The helper has to stay void: QVERIFY expands
// to a bare return, which leaves this helper but not the test that called it.
void srvGrava(const QString &arquivo, const QByteArray &texto)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// A file that cannot be opened reads as empty, the same as one with no content, so a caller that
// cares about the difference has to check for the file itself.
QByteArray srvLe(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message and class of what f raises; empty when it raises nothing.
QString srvFalha(const std::function<void()> &f, QString *classe = nullptr)
{
    // Only EzovException and what derives from it is turned into a message; another exception type
    // passes through and fails the test. When nothing is raised classe keeps its former value, so
    // a caller reusing the variable sees the last failure's class.
    try {
        f();
    } catch (const EzovException &e) {
        if (classe)
            *classe = QLatin1String(e.ClassName());
        return e.message();
    }
    return {};
}

// A note as the signer leaves it: infNFe with tpEmis, then its signature.
QString srvNota(const QString &chave, bool assinada, const QString &ide = QStringLiteral("<tpEmis>1</tpEmis>"))
{
    // The three values go in through one arg call, which replaces the markers in a single pass. A
    // percent sign inside ide or chave is therefore not taken for a marker, as it could be with
    // chained calls.
    return QStringLiteral(
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide>%2</ide>"
               "</infNFe>%3</NFe>")
        .arg(chave, ide,
             assinada
                 ? QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature>")
                 : QString());
}

// Records what the component set and answers the text it is given.
class SrvAuditor : public TzovValidadorClientX {
public:
    // Set by the test before the call; ValidarXml returns it unchanged, so the reply seen by the
    // caller can be compared with a known text.
    QString resposta;
    QString xml, delimitador, exibido;
    QString ValidarXml(const QString &aXml, const QString &aDelimitador) override
    {
        xml = aXml;
        delimitador = aDelimitador;
        return resposta;
    }
    void ShowHtml(const QString &aResultado) override { exibido = aResultado; }
};

} // namespace

// The slots share one temporary folder and two local servers, started once in initTestCase:
// m_sefaz answers the SOAP calls and m_loja serves the zipped server lists. m_dir is declared
// first and so destroyed last, after the servers. What a slot changes on the servers outlives it;
// init() restores only the list files and the log folder.
class TstZovNFeServicos : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeservicos-XXXXXX")};
    std::unique_ptr<SefazStub> m_sefaz;
    std::unique_ptr<StubServer> m_loja;
    // The routes of m_loja read these at the moment of each request, so a data row changes what is
    // served by assigning them before the refresh runs.
    QByteArray m_zipProd, m_zipHom;

    // An empty name gives the temporary folder itself with a trailing slash, which
    // listasDeServidores uses to look for leftovers at the top level.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // The trailing slash matters: statusDoServico appends a log's file name directly to this text.
    QString pastaLog() const { return p(QStringLiteral("log/")); }
    QString hom() const { return p(QStringLiteral("nfeServidoresHom.ini")); }
    QString prod() const { return p(QStringLiteral("nfeServidoresProd.ini")); }
    // Sorted by name, and empty when the folder does not exist, which is the state init() leaves
    // behind. A test can therefore read "nothing logged" from an empty list.
    QStringList logs() const { return QDir(pastaLog()).entryList(QDir::Files, QDir::Name); }

    void escreveServidores()
    {
        // Both lists are written from the stub, so their addresses lead to the local server
        // whichever environment a test picks.
        m_sefaz->escreveServidores(hom(), QStringLiteral("SP"));
        m_sefaz->escreveServidores(prod(), QStringLiteral("SP"));
    }
    // SP, homologation, the stub's lists, the test's certificate, no refresh.
    void configura(TzovNFe &c)
    {
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetUF(QStringLiteral("SP"));
        c.SetCNPJ(QStringLiteral("12345678000100"));
        c.SetArquivoServidoresHom(hom());
        c.SetArquivoServidoresProd(prod());
        c.SetDiretorioLog(pastaLog());
        c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        c.SetDiretorioXmlDestinatario(p(QStringLiteral("xmldest")));
        // Keeps a plain status call from also going after new server lists; listasDeServidores
        // turns it back on for itself.
        c.AtualizarArquivoServidores = false;
        // The stub's own certificate serves as the authority file, so that the HTTPS connection to
        // the local server can be verified.
        c.Via().ArquivoCA = m_sefaz->certificatePath();
        c.SenhaCertificado = kSrvSenha;
        // LOJA is the name under which initTestCase stored the certificate, in the store's default
        // folder.
        c.SetNomeCertificado(QStringLiteral("LOJA"));
    }

    // Builds a one-file archive in a folder of its own, zip-<nome>/, emptied first so that an
    // archive from an earlier data row cannot be read back in place of the new one.
    QByteArray zipDe(const QByteArray &conteudo, const QString &nome)
    {
        const QString pasta = p(QStringLiteral("zip-") + nome + QLatin1Char('/'));
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        srvGrava(pasta + nome, conteudo);
        // QVERIFY returns without a value, which would not compile in a function returning
        // QByteArray, so it is wrapped in a lambda. A failure is still recorded, but zipDe goes on
        // and returns whatever lista.zip holds, or nothing if it was not made.
        [&] { QVERIFY(CompactaArquivo(pasta, nome, pasta + QStringLiteral("lista"))); }();
        return srvLe(pasta + QStringLiteral("lista.zip"));
    }
    // marca becomes the line right under [PORTAL]. Passing "endereco=..." gives a complete list,
    // while passing "[OUTRA]" opens another section at once and leaves [PORTAL] empty.
    static QByteArray lista(const char *marca, const char *url)
    {
        return QByteArray("[PORTAL]\r\n") + marca + "\r\n[SP]\r\nNfeStatusServico4=" + url + "\r\n";
    }
    // Writes both lists with recognisable old addresses and then sets their modification time
    // back, since the refresh is decided by the age of the files.
    void listasAntigas(int horas)
    {
        srvGrava(prod(), "[SP]\r\nNfeStatusServico4=https://antiga.prod/ws\r\n");
        srvGrava(hom(), "[SP]\r\nNfeStatusServico4=https://antiga.hom/ws\r\n");
        for (const QString &l : {prod(), hom()}) {
            QFile f(l);
            // ReadWrite opens the file for setFileTime without truncating what was just written;
            // WriteOnly alone would empty it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The extra minute keeps the age clear of the exact hour: 3 hours becomes 10,860
            // seconds (3h01) and 4 hours 14,460 (4h01), so the few moments the test takes cannot
            // move a row across the limit.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-horas * 3600 - 60),
                                  QFileDevice::FileModificationTime));
        }
    }

private slots:
    void initTestCase()
    {
        // The three roots point into the temporary folder before the certificate store is first
        // asked for its folder below.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        qputenv("PDV_PROGRAM_ROOT", p(QStringLiteral("programa")).toUtf8());
        QDir().mkpath(CertificateStore::defaultFolder());
        QString erro;
        // The subject given here is the one statusDoServico expects the server to see as the
        // client certificate.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"), kSrvSenha, &erro),
                 qPrintable(erro));
        QVERIFY(SefazStub::montaEsquemas(p(QStringLiteral("Esquemas"))));
        // The 3.10 schemas for manual 5.0a.
        const QString vm50a = p(QStringLiteral("Esquemas/vm50a/"));
        QDir().mkpath(vm50a);
        const QDir xsd(TestSupport::buildPath("PDV_XSD_DIR"));
        for (const QString &nome : xsd.entryList({QStringLiteral("*.xsd")}, QDir::Files))
            QFile::link(xsd.filePath(nome), vm50a + nome);
        // Maps the STATUS message to the 3.10 schema for this manual's folder, which the second
        // half of statusDoServico goes through after switching to vm50a.
        srvGrava(vm50a + QStringLiteral("Mapping.txt"), "[ValidarXML]\r\nSTATUS=consStatServ_v3.10.xsd\r\n");
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
        // Answers are keyed by SOAP action, and the two manuals tested call different services:
        // NfeStatusServico4 under the default manual and NfeStatusServico3 under 5.0a. Both get
        // the same successful reply.
        m_sefaz->resposta(kSrvWsdl + QStringLiteral("NfeStatusServico4/nfeStatusServicoNF"),
                          SefazStub::retConsStatServ());
        m_sefaz->resposta(kSrvWsdl + QStringLiteral("NfeStatusServico3/nfeStatusServicoNF"),
                          SefazStub::retConsStatServ());

        m_loja = std::make_unique<StubServer>(StubServer::Mode::Https);
        // The lambda captures this and not the bytes, which are still empty here; each row of
        // listasDeServidores fills them later.
        m_loja->route("GET", "/ini-servidores/nfe/nfeServidoresProd.zip", [this](const StubServer::Request &) {
            return StubServer::Response{200, {{"Content-Type", "application/zip"}}, m_zipProd};
        });
        m_loja->route("GET", "/ini-servidores/nfe/nfeServidoresHom.zip", [this](const StubServer::Request &) {
            return StubServer::Response{200, {{"Content-Type", "application/zip"}}, m_zipHom};
        });
        QVERIFY2(m_loja->start(), qPrintable(m_loja->errorString()));
    }
    // Qt Test runs this before each slot and each data row. It undoes the lists that
    // enderecoPorModo, statusComFalha and listasDeServidores overwrite, and it clears the logs so
    // that the counts of files start from zero.
    void init()
    {
        escreveServidores();
        QDir(pastaLog()).removeRecursively();
    }

    // ---- the adapters ------------------------------------------------------------------------

    void enderecoPorModo_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<bool>("validar");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("falha");
        // Takes the missing key and the path of the list. hom() appears in the expected text
        // because the ini opened by enderecoPorModo is the homologation one.
        const QString semServidor = QStringLiteral("Servidor para %1 não definido no arquivo: %2");
        QTest::newRow("normal: a seção da UF") << int(moNormal) << "NfeStatusServico4" << true << "https://sp/status"
                                               << "";
        // UF stays SP in this row, yet the address expected is the one under [SVCAN]: the
        // contingency mode picks the section, not the state.
        QTest::newRow("SVCAN qualquer que seja a UF")
            << int(moSVCAN) << "NfeStatusServico4" << true << "https://an/status"
            << "";
        QTest::newRow("SVCRS") << int(moSVCRS) << "NfeStatusServico4" << true << "https://rs/status"
                               << "";
        QTest::newRow("chave que falta, validando")
            << int(moNormal) << "NfeConsulta4" << true << "" << semServidor.arg(QStringLiteral("NfeConsulta4"), hom());
        QTest::newRow("chave que falta, sem validar") << int(moNormal) << "NfeConsulta4" << false << ""
                                                      << "";
        // The file has NfeStatusServico4 in all three sections, so an empty result shows that EPEC
        // takes its address from none of them.
        QTest::newRow("EPEC não lê seção") << int(moEPEC) << "NfeStatusServico4" << false << ""
                                           << "";
        QTest::newRow("EPEC validando") << int(moEPEC) << "NfeStatusServico4" << true << ""
                                        << semServidor.arg(QStringLiteral("NfeStatusServico4"), hom());
    }
    void enderecoPorModo()
    {
        QFETCH(int, modo);
        QFETCH(QString, chave);
        QFETCH(bool, validar);
        QFETCH(QString, esperado);
        QFETCH(QString, falha);
        // Each section gets a different address for the same key, so the address returned tells
        // which section was read. The file is written before TIniFile opens it.
        srvGrava(hom(),
                 "[SP]\r\nNfeStatusServico4=https://sp/status\r\n[SVCAN]\r\nNfeStatusServico4=https://an/status\r\n"
                 "[SVCRS]\r\nNfeStatusServico4=https://rs/status\r\n");
        TIniFile ini(hom());
        TNFeData d;
        d.ServersIni = &ini;
        d.UF = QStringLiteral("SP");
        d.ModoOperacao = TModoOperacao(modo);
        TzovVirA gov;
        TzovVerUdidu utils;
        TzovNFE60Intf intf(d, gov, utils);
        QString r;
        // When GetWSAddress raises, the assignment never happens and r stays a null string, which
        // compares equal to the empty esperado of the failing rows.
        QCOMPARE(srvFalha([&] { r = intf.GetWSAddress(chave, validar); }), falha);
        QCOMPARE(r, esperado);
    }

    void adaptadorPorManual()
    {
        TNFeData d;
        TzovVirA gov;
        TzovVerUdidu utils;
        // The adapter returned is a temporary that lives to the end of the full expression, long
        // enough for the cast to be tested; it must not be kept as a raw pointer.
        QVERIFY(dynamic_cast<TzovNFE30Intf *>(CriarInterfaceVersao(vm202a, d, gov, utils).get()));
        QVERIFY(dynamic_cast<TzovNFE30Intf *>(CriarInterfaceVersao(vm30, d, gov, utils).get()));
        const auto v50 = CriarInterfaceVersao(vm50, d, gov, utils);
        // A cast to TzovNFE50Intf alone would also accept a class derived from it, so the second
        // cast rules out the 5.0a adapter.
        QVERIFY(dynamic_cast<TzovNFE50Intf *>(v50.get()) && !dynamic_cast<TzovNFE50aIntf *>(v50.get()));
        QVERIFY(dynamic_cast<TzovNFE60Intf *>(CriarInterfaceVersao(vm60, d, gov, utils).get()));
        // What a manual does not offer is refused before anything is posted.
        d.VersaoManual = vm50;
        QCOMPARE(srvFalha([&] { v50->EnviarNFSincrono(QStringLiteral("1"), QString(), false); }),
                 QStringLiteral("A operação EnviarNFSincrono não existe na versão 5.0 do manual."));
        // Only the first plain declaration goes, and the line breaks.
        QCOMPARE(
            TzovNFEInterface::LimparXml(QStringLiteral("<?xml version=\"1.0\"?><a>\r\n</a><?xml version=\"1.0\"?>")),
            QStringLiteral("<a></a><?xml version=\"1.0\"?>"));
    }

    // ---- the service status through the frame ---------------------------------------------------

    void statusDoServico()
    {
        TzovNFe c;
        configura(c);
        const QString retorno = c.StatusDoServico();
        QVERIFY2(retorno.startsWith(QStringLiteral("<retConsStatServ")), qPrintable(retorno));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("107"));
        // The stub keeps its requests across slots, so the last one is taken instead of the first.
        StubServer::Request r = m_sefaz->requests().last();
        QCOMPARE(r.path, QByteArray("/ws/NfeStatusServico4.asmx"));
        QCOMPARE(SefazStub::acao(r), kSrvWsdl + QStringLiteral("NfeStatusServico4/nfeStatusServicoNF"));
        // The subject is what the server read from the TLS handshake, which shows that the named
        // certificate was really presented.
        QCOMPARE(r.clientCertificateSubject, QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"));
        // The 4.00 envelope takes the request alone: no header with the state's code.
        QVERIFY(!QString::fromUtf8(r.body).contains(QStringLiteral("nfeCabecMsg")));
        QVERIFY(QString::fromUtf8(r.body).contains(QStringLiteral("<consStatServ")));
        QStringList l = logs();
        QCOMPARE(l.size(), 2);
        QCOMPARE(l.filter(QStringLiteral("-ped-sta.xml")).size(), 1);
        // The digit before -sta separates the reply from the request: a name ending in
        // -ped-sta.xml has the letter d there and does not match. value(0) gives an empty string
        // when nothing matches, so the next check fails cleanly instead of indexing an empty list.
        const QString resposta = l.filter(QRegularExpression(QStringLiteral("\\d-sta\\.xml$"))).value(0);
        QVERIFY(!resposta.isEmpty());
        // The log must hold the very text returned to the caller, apart from white space at the
        // ends.
        QCOMPARE(QString::fromUtf8(srvLe(pastaLog() + resposta)).trimmed(), retorno);

        // The next operation after a change of manual posts through that manual's adapter.
        c.SetVersaoManual(vm50a);
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), c.StatusDoServico()), QStringLiteral("107"));
        r = m_sefaz->requests().last();
        QCOMPARE(r.path, QByteArray("/ws/NfeStatusServico3.asmx"));
        QCOMPARE(SefazStub::acao(r), kSrvWsdl + QStringLiteral("NfeStatusServico3/nfeStatusServicoNF"));
        // In contrast to the 4.00 envelope above, the request here carries the state's code, 35
        // for SP, and version 3.10.
        QVERIFY2(QString::fromUtf8(r.body).contains(QStringLiteral("<cUF>35</cUF>")), r.body.constData());
        QVERIFY(QString::fromUtf8(r.body).contains(QStringLiteral("versao=\"3.10\"")));
    }

    void statusComFalha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("falha");
        QTest::newRow("conexão recusada") << "conexao" << true;
        QTest::newRow("404 do servidor") << "404" << true;
        QTest::newRow("resposta que não é XML") << "texto" << false;
    }
    void statusComFalha()
    {
        QFETCH(QString, caso);
        QFETCH(bool, falha);
        const QString acao = kSrvWsdl + QStringLiteral("NfeStatusServico4/nfeStatusServicoNF");
        // Port 1 on the loopback address is expected to have no listener, so the connection is
        // refused without leaving the machine. init() puts the stub's list back before the next
        // row.
        if (caso == QLatin1String("conexao"))
            srvGrava(hom(), "[SP]\r\nNfeStatusServico4=https://127.0.0.1:1/ws/NfeStatusServico4.asmx\r\n");
        else if (caso == QLatin1String("404"))
            m_sefaz->respostaHttp(acao, 404, "<html>Not Found</html>");
        else
            m_sefaz->respostaBruta(acao, "servico fora do ar");
        TzovNFe c;
        configura(c);
        QString classe, retorno;
        const QString msg = srvFalha([&] { retorno = c.StatusDoServico(); }, &classe);
        // The good answer is restored straight after the call, before any check that could leave
        // the slot early. init() does not reset the stub's answers, so a bad one would leak into
        // later slots.
        m_sefaz->resposta(acao, SefazStub::retConsStatServ());
        if (falha) {
            QVERIFY2(msg.startsWith(QStringLiteral("Erro ao consultar status do serviço: ")), qPrintable(msg));
            // The fixed prefix must be followed by some cause. The cause itself is not compared,
            // because its wording differs between a refused connection and a 404.
            QVERIFY(msg.size() > QStringLiteral("Erro ao consultar status do serviço: ").size());
            QCOMPARE(classe, QStringLiteral("EzovNFeException"));
            // The request stays logged; no reply is.
            QCOMPARE(logs().size(), 1);
            QVERIFY(logs().first().endsWith(QStringLiteral("-ped-sta.xml")));
        } else {
            // What is not XML comes back as it came, and is logged.
            QCOMPARE(msg, QString());
            QCOMPARE(retorno, QStringLiteral("servico fora do ar"));
            QCOMPARE(logs().size(), 2);
        }
    }

    void arquivoDeServidores_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("falha");
        QTest::newRow("não informado") << ""
                                       << "Arquivo de servidores de homologação não informado";
        const QString falta = p(QStringLiteral("falta.ini"));
        QTest::newRow("que não existe")
            << falta << QStringLiteral("Arquivo \"%1\" de servidores de homologação não encontrado").arg(falta);
    }
    void arquivoDeServidores()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, falha);
        TzovNFe c;
        configura(c);
        // Set after configura, which would otherwise put the valid path back.
        c.SetArquivoServidoresHom(arquivo);
        QString classe;
        QCOMPARE(srvFalha([&] { c.StatusDoServico(); }, &classe), falha);
        QCOMPARE(classe, QStringLiteral("EzovNFeConfigException"));
        // The missing list is found before the request is logged, unlike a failed connection,
        // which leaves one file in the folder.
        QVERIFY(logs().isEmpty());
    }

    // ---- the server lists ---------------------------------------------------------------------

    void listasDeServidores_data()
    {
        QTest::addColumn<int>("horas");
        QTest::addColumn<QByteArray>("novaProd");
        QTest::addColumn<bool>("trocadas");
        const QByteArray boa =
            lista("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx", "https://nova/ws");
        // The list offered is a good one, so only the age of the files can explain that nothing is
        // fetched.
        QTest::newRow("3 horas: não busca") << 3 << boa << false;
        QTest::newRow("4 horas: as duas") << 4 << boa << true;
        // lista puts [OUTRA] directly under [PORTAL], so the archive arrives intact but the list
        // has no endereco= line and must be refused.
        QTest::newRow("sem a linha endereco=") << 4 << lista("[OUTRA]", "https://nova/ws") << false;
        QTest::newRow("serviço sem https")
            << 4 << lista("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx", "http://nova/ws") << false;
    }
    // Ages the local lists, serves new ones from m_loja and runs the refresh, then checks both the
    // requests made and the files left on disk.
    void listasDeServidores()
    {
        QFETCH(int, horas);
        QFETCH(QByteArray, novaProd);
        QFETCH(bool, trocadas);
        m_zipProd = zipDe(novaProd, QStringLiteral("nfeServidoresProd.ini"));
        // The homologation list is good in each row, so a refusal can only come from the
        // production one.
        m_zipHom =
            zipDe(lista("endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx", "https://nova.hom/ws"),
                  QStringLiteral("nfeServidoresHom.ini"));
        listasAntigas(horas);
        const QByteArray antigaProd = srvLe(prod()), antigaHom = srvLe(hom());
        // m_loja accumulates requests over the rows; the count taken here lets mid(antes) keep
        // only those of this refresh.
        const int antes = int(m_loja->requests().size());
        TzovNFe c;
        configura(c);
        c.AtualizarArquivoServidores = true;
        c.EnderecoServidores = QString::fromLatin1(m_loja->url("/"));
        // Replaces the authority file set by configura, which belongs to the SOAP stub, because
        // the lists come from the other server with its own certificate.
        c.Via().ArquivoCA = m_loja->certificatePath();
        c.Via().SetDiretorioTemporario(p(QStringLiteral("temp")));
        c.UpdateIniServidores();
        const QList<StubServer::Request> pedidos = m_loja->requests().mid(antes);
        if (horas < 4) {
            QVERIFY(pedidos.isEmpty());
        } else {
            // A production list refused stops the refresh before the homologation one is asked.
            QCOMPARE(pedidos.size(), trocadas ? 2 : 1);
            QCOMPARE(pedidos[0].path, QByteArray("/ini-servidores/nfe/nfeServidoresProd.zip"));
            if (trocadas)
                QCOMPARE(pedidos[1].path, QByteArray("/ini-servidores/nfe/nfeServidoresHom.zip"));
        }
        if (trocadas) {
            // The file must match the zipped content byte for byte, so the refresh may not rewrite
            // or normalise it.
            QCOMPARE(srvLe(prod()), novaProd);
        } else {
            QCOMPARE(srvLe(prod()), antigaProd);
            QCOMPARE(srvLe(hom()), antigaHom);
        }
        // No backup copy may stay beside the lists, whether they were replaced, refused or not
        // fetched at all.
        QVERIFY(QDir(p(QString())).entryList({QStringLiteral("bkp_*")}, QDir::Files).isEmpty());
    }

    // ---- the lot before it is sent --------------------------------------------------------------

    void validarLote_data()
    {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<bool>("esquema");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("classe");
        const QString chave = QStringLiteral("35240511222333000181550010000001231000001232");
        const QString assinada = srvNota(chave, true);
        // Padding inside the note up to the size asked.
        const auto doTamanho = [&](int tamanho) {
            // Works on a copy and inserts tamanho - n.size() spaces before </ide>, so the result
            // has exactly tamanho characters. The size asked must not be smaller than the signed
            // note.
            QString n = assinada;
            return n.insert(n.indexOf(QLatin1String("</ide>")), QString(tamanho - n.size(), QLatin1Char(' ')));
        };
        // The limit itself is accepted. One character more is refused, and the message shows the
        // count divided by 1000 with a decimal comma: 500001 becomes 500,001 KB.
        QTest::newRow("500.000 caracteres") << doTamanho(500000) << false << ""
                                            << "";
        QTest::newRow("500.001 caracteres")
            << doTamanho(500001) << false << "O Lote de NFes possui 500,001 KB ultrapassando o limite de 500 KB."
            << "EzovNFeMaxSizeException";
        QTest::newRow("vazio") << "" << false << "O Lote de NFes informado está vazio"
                               << "EzovNFeMaxSizeException";
        QTest::newRow("sem assinatura") << srvNota(chave, false) << false << "A nota não possui assinatura"
                                        << "EzovSignatureException";
        // A signed note does not cover for its neighbour: one unsigned note refuses the whole lot.
        QTest::newRow("uma assinada e outra não")
            << assinada + srvNota(chave, false) << false << "A nota não possui assinatura"
            << "EzovSignatureException";
        // The signature's opening tag gets the prefix ds, and the note then counts as unsigned:
        // the check wants Signature without a prefix.
        QTest::newRow("assinatura com outro prefixo")
            << QString(assinada).replace(QStringLiteral("<Signature xmlns="), QStringLiteral("<ds:Signature xmlns:ds="))
            << false << "A nota não possui assinatura"
            << "EzovSignatureException";
        // The asterisk tells validarLote that some message is expected without fixing its text,
        // since it comes from the schema validation. This is the only row with that validation on.
        QTest::newRow("fora do esquema") << assinada << true << "*"
                                         << "EzovSchemaValidationException";
    }
    void validarLote()
    {
        QFETCH(QString, lote);
        QFETCH(bool, esquema);
        QFETCH(QString, falha);
        QFETCH(QString, classe);
        TzovNFe c;
        configura(c);
        // Off for the size and signature rows, whose short notes would not satisfy the schema and
        // would hide the rule being tested.
        c.ValidarEsquemaAntesEnvio = esquema;
        QString pedido, deu;
        const QString msg = srvFalha([&] { pedido = c.ValidarLoteParaEnvio(QStringLiteral("1"), lote); }, &deu);
        if (falha == QLatin1String("*")) {
            QVERIFY(!msg.isEmpty());
            // Besides raising the exception, the component must keep the validator's errors where
            // the caller can read them.
            QVERIFY(!c.ErrosValidador().isEmpty());
        } else {
            QCOMPARE(msg, falha);
        }
        // deu is a fresh variable in each row, so it stays null when nothing is raised and equals
        // the empty class of the accepted row.
        QCOMPARE(deu, classe);
        if (falha.isEmpty()) {
            // An accepted lot comes back wrapped in enviNFe, with the lot number passed in and
            // indSinc 0.
            QVERIFY(pedido.contains(
                QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")));
            QVERIFY(pedido.contains(QStringLiteral("<idLote>1</idLote><indSinc>0</indSinc>")));
        }
    }

    void loteNumeroEObsoleto()
    {
        TzovNFe c;
        configura(c);
        const QString nota = srvNota(QStringLiteral("35240511222333000181550010000001231000001232"), true);
        QString classe;
        // The note is properly signed, so the accent in the lot number is the only reason left for
        // the refusal.
        QCOMPARE(srvFalha([&] { c.ValidarLoteParaEnvio(QStringLiteral("Lóte1"), nota); }, &classe),
                 QStringLiteral("Numero do Lote não pode conter acento: Lóte1"));
        QCOMPARE(classe, QStringLiteral("EzovNFeCheckParams"));
        QCOMPARE(srvFalha([&] { c.ValidarLoteItem(QStringLiteral("1"), nota); }, &classe),
                 QStringLiteral("O método ValidarLoteItem está obsoleto. Utilize: ValidarLoteParaEnvio ou AuditarXml"));
        QCOMPARE(classe, QStringLiteral("EzovNFeDeprecatedException"));
    }

    // ---- the emission type ----------------------------------------------------------------------

    void tipoEmissao_data()
    {
        QTest::addColumn<int>("manual");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("ide");
        QTest::addColumn<QString>("falha");
        // Has 24 characters, above the minimum of 15, so the rows using it are decided by the mode
        // and not by the justification.
        const QString just = QStringLiteral("<xJust>Falta de energia na loja</xJust>");
        QTest::newRow("normal") << int(vm60) << int(moNormal) << "<tpEmis>1</tpEmis>"
                                << "";
        QTest::newRow("normal com xJust") << int(vm60) << int(moNormal) << "<tpEmis>1</tpEmis><xJust>x</xJust>"
                                          << "556 - Rejeição: Justificativa de entrada em contingência não deve ser "
                                             "informada para tipo de emissão normal";
        QTest::newRow("contingência sem justificativa")
            << int(vm60) << int(moNormal) << "<tpEmis>6</tpEmis>"
            << "557 - Rejeição: A Justificativa de entrada em contingência deve ser informada";
        // "curta" has 5 characters. dhCont is given as well, so the length of xJust is the only
        // thing wrong.
        QTest::newRow("justificativa curta")
            << int(vm60) << int(moNormal)
            << "<tpEmis>6</tpEmis><dhCont>2024-05-02T10:00:00-03:00</dhCont><xJust>curta</xJust>"
            << "A justificativa para entrada em contingência deve ter no mínimo 15 dígitos.";
        QTest::newRow("tipo 9") << int(vm60) << int(moNormal) << "<tpEmis>9</tpEmis>"
                                << "Tipo de emissão (tpEmis) inválido: 9";
        QTest::newRow("SVC-AN com 6") << int(vm60) << int(moSVCAN) << "<tpEmis>6</tpEmis>" + just << "";
        // The same note that passes under SVCAN in the row before: type 6 belongs to SVC-AN and
        // type 7 to SVC-RS.
        QTest::newRow("SVC-RS com 6") << int(vm60) << int(moSVCRS) << "<tpEmis>6</tpEmis>" + just
                                      << "No Modo Operação SVCRS (SVC-RS), o tipo emissão (tpEmis) deve ser igual a 7.";
        QTest::newRow("EPEC com 1") << int(vm60) << int(moEPEC) << "<tpEmis>1</tpEmis>"
                                    << "No Modo Operação EPEC, o tipo emissão (tpEmis) deve ser igual a 4.";
        // The same ide is refused with 556 under manual 6.0, so the contingency rules depend on
        // the manual.
        QTest::newRow("3.0 sem as regras de contingência")
            << int(vm30) << int(moNormal) << "<tpEmis>1</tpEmis><xJust>x</xJust>"
            << "";
        // The match between mode and tpEmis is still enforced under 3.0, although the contingency
        // rules are not.
        QTest::newRow("3.0 com as regras do modo")
            << int(vm30) << int(moSVCAN) << "<tpEmis>1</tpEmis>"
            << "No Modo Operação SVCAN (SVC-AN), o tipo emissão (tpEmis) deve ser igual a 6.";
    }
    void tipoEmissao()
    {
        QFETCH(int, manual);
        QFETCH(int, modo);
        QFETCH(QString, ide);
        QFETCH(QString, falha);
        TzovNFe c;
        // configura is not called: the check works on the note's text alone and needs no server
        // list, certificate or schemas.
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetVersaoManual(TVersaoManual(manual));
        c.SetModoOperacao(TModoOperacao(modo));
        QCOMPARE(srvFalha([&] { c.ValidarTipoEmissao(srvNota(QStringLiteral("1"), true, ide)); }), falha);
    }

    void atualizador()
    {
        StubServer servico;
        servico.route("GET", "/atualizar",
                      [](const StubServer::Request &) { return StubServer::Response::text("OK"); });
        QVERIFY(servico.start());
        QDir().mkpath(p(QStringLiteral("Templates/vm60")));
        TzovNFe c;
        configura(c);
        // The port is known only once the server has started, so the address is built after
        // start().
        c.Via().EnderecoAtualizador = QStringLiteral("http://127.0.0.1:%1").arg(servico.port());
        QString classe;
        QCOMPARE(srvFalha([&] { c.AtualizarVersao(QStringLiteral("1.2.3")); }, &classe),
                 QStringLiteral("Parâmetro aVersao com valor inválido."));
        QCOMPARE(classe, QStringLiteral("EzovNFeAutoUpdaterException"));
        QVERIFY(servico.requests().isEmpty());
        // The enumerator is a bit position, hence the shift. With this one bit set,
        // naoAtualizarRTMs goes out as 1 and the other two options as 0.
        QVERIFY(c.AtualizarVersao(QStringLiteral("1.2.3.4"), 1 << auNFeNaoAtualizarRTMs));
        QCOMPARE(servico.requests().size(), 1);
        const StubServer::Request r = servico.requests().first();
        QVERIFY2(r.query.contains("documento=NFE"), r.query.constData());
        const QStringList linhas = QString::fromUtf8(r.body).split(QStringLiteral("\r\n"));
        // The first three lines are skipped and the options must follow in exactly this order. The
        // body may not end in a line break, because split would then add an empty fourth item.
        QCOMPARE(linhas.mid(3), QStringList({"reiniciarAplicacao=0", "naoAtualizarRTMs=1", "naoMostrarProgresso=0"}));
    }

    // ---- the auditor --------------------------------------------------------------------------

    void auditor()
    {
        TzovNFe c;
        configura(c);
        QString classe;
        // ComponenteAuditor has not been set yet, so the call must be refused with a message and
        // not dereference a null pointer.
        QCOMPARE(srvFalha(
                     [&] {
                         c.AuditarXml(QStringLiteral("<NFe/>"), QStringLiteral("|"), QStringLiteral("srv"), true,
                                      false);
                     },
                     &classe),
                 QStringLiteral("Componente Validador Client não instanciado"));
        QCOMPARE(classe, QStringLiteral("EzovNFeException"));

        // Gives a height but no width, so the checks below can tell a value taken from the file
        // from one kept from the auditor.
        srvGrava(p(QStringLiteral("Templates/Auditor/AuditorConfig.ini")), "[AUDITOR]\r\nHeightHtml=640\r\n");
        SrvAuditor a;
        // Width and schema folder are set beforehand and must survive the call. DiretorioTemplates
        // and DiretorioRegras are left unset and must be filled in from the component's template
        // folder.
        a.WidthHtml = 300;
        a.DiretorioEsquemas = p(QStringLiteral("meus-esquemas/"));
        // Two entries containing "Rejeição" in the reply must give a TotalRejeicao of "2", which
        // is a string and not a number.
        a.resposta = QStringLiteral("{\"r\":[\"Rejeição: 1\",\"Rejeição: 2\"]}");
        // The auditor is a local declared after c and so destroyed before it; c must neither
        // delete it nor call it during its own destruction.
        c.ComponenteAuditor = &a;
        QCOMPARE(c.AuditarXml(QStringLiteral("<NFe/>"), QStringLiteral("|"), QStringLiteral("srv"), true, true),
                 a.resposta);
        QCOMPARE(a.TotalRejeicao, QStringLiteral("2"));
        QCOMPARE(a.HeigthHtml, 640);
        QCOMPARE(a.WidthHtml, 300);
        QCOMPARE(a.DiretorioEsquemas, p(QStringLiteral("meus-esquemas/")));
        QCOMPARE(a.DiretorioTemplates, p(QStringLiteral("Templates/")));
        QCOMPARE(a.DiretorioRegras, p(QStringLiteral("Templates/Auditor/Regras/")));
        // The test creates Templates/Auditor by writing the ini there, but not Regras, so this
        // folder has to come from the component.
        QVERIFY(QFileInfo(a.DiretorioRegras).isDir());
        QCOMPARE(a.Estagio, TzovValidadorClientX::esProducao);
        QCOMPARE(a.TipoResposta, TzovValidadorClientX::trJSON);
        // Only ShowHtml fills exibido, so equality shows that the reply was displayed as well as
        // returned.
        QCOMPARE(a.exibido, a.resposta);
        QCOMPARE(a.delimitador, QStringLiteral("|"));
    }
};

} // namespace nfe

using TstZovNFeServicosGlobal = nfe::TstZovNFeServicos;
// The alias gives the macro a name without the namespace qualifier. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
PDV_TEST_GUILESS_MAIN(TstZovNFeServicosGlobal)
#include "tst_zovnfeservicos.moc"
