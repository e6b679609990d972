// The NFC-e component: configuration and folders, certificates, print parameters, the road to the
// tax authority (a local HTTPS stand-in answering by SOAP action, the authority's schemas), the
// Integrador exchange against its emulator, signing with the QR code, the synchronous send and
// the recipient's XML files.
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <tests/kit/notadoconsole.h>

#include <core/clientdataset.h>
#include <core/dm_fiscalconfig.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/integrador/integradoremulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <zlib.h>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

// The 44 digits read as state 35, year and month 2612, CNPJ 12345678000100, model 65, series 001,
// number 000000001, emission type 1, numeric code 12345678 and check digit 0. The CNPJ is the one
// that configura() gives the component, not the issuer of the console's note.
const QString kChave = QStringLiteral("35261212345678000100650010000000011123456780");
// initTestCase() protects the test certificate with this password, and configura() gives the same
// one to the component.
const QString kSenha = QStringLiteral("segredo-123");

QStringList arquivos(const QString &pasta)
{
    // Gives names without their path, in QDir's default order by name, and leaves folders out. A
    // folder that does not exist gives an empty list, so the tests can ask for "no files" right
    // after limpaLogs() has removed it.
    return QDir(pasta).entryList(QDir::Files);
}

QString leArquivo(const QString &caminho)
{
    // A file that cannot be opened reads as an empty string. A count or a comparison on a log that
    // was never written therefore works without a separate check.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// The refusal test cuts this to 35 characters, one short of the length given here.
const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");  // 36 characters
// configuraAssinatura() gives this code to the component, and the tests append it to the QR code's
// parameters to work out the expected hash. The authority in the stub answers 464 when a note is
// signed with another one.
const QString kCSC = QStringLiteral("CSC-DE-TESTE-0123456789");

QByteArray gunzip(const QByteArray &dados)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer. With MAX_WBITS
    // alone it would expect the zlib format and refuse the data.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return {};
    // The zlib field is declared without const in its usual form, hence the cast. inflate reads
    // the input and does not write to it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray out;
    char buffer[65536];
    int rc = Z_OK;
    // One pass fills at most 64 KB, and the loop goes on while zlib reports progress. Input that
    // is cut short ends in an error code once nothing more can be read, so the loop also ends for
    // broken data.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is what was left of the buffer, so the difference is the number of bytes this
        // pass produced.
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    // Only a stream that reached its end counts. For damaged data the part already unpacked is
    // dropped, and the caller sees an empty result.
    return rc == Z_STREAM_END ? out : QByteArray();
}

QString sha1Hex(const QString &texto)
{
    // The digest is written as lower-case hexadecimal, the form the QR code carries. The hash of
    // the CSRT in assinaturaComQrCode() is the raw digest in Base64 instead.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString entre(const QString &texto, const QString &abre, const QString &fecha)
{
    // Takes the text between the first opening mark and the first closing mark after it. In
    // "<a>x</a>" the marks are at 0 and 4, so mid(3, 1) gives "x". A missing mark gives an empty
    // string.
    const qsizetype i = texto.indexOf(abre);
    const qsizetype f = i < 0 ? -1 : texto.indexOf(fecha, i + abre.size());
    return f < 0 ? QString() : texto.mid(i + abre.size(), f - i - abre.size());
}

QString protNFe(const QString &chave, const QString &cStat, const QString &digVal, const QString &nProt = QStringLiteral("135260000000001"))
{
    // The protocol number is used twice, in the Id and in nProt. The reason text is the same for
    // every status, so a test that asks for 301 should look at cStat and not at xMotivo.
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%4\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>%1</chNFe>"
                          "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>%4</nProt><digVal>%3</digVal><cStat>%2</cStat>"
                          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(chave, cStat, digVal, nProt);
}

// The synchronous reply: the lot's status and, when given, the note's protocol.
QString retEnviNFe(const QString &cStat, const QString &prot)
{
    // With prot empty the reply has no protocol at all, as for a lot refused as a whole. The
    // protocol goes in together with the other values in one arg call, so its text is not searched
    // for markers.
    return QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>%2</cStat>"
                          "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>%3</retEnviNFe>")
        .arg(kNs, cStat, prot);
}

// The stub picks its answer by SOAP action, so a test that sets a reply under one of these two
// also proves which road the component took: plain, or compressed for a large lot.
const QString kAcaoSinc = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLote");
const QString kAcaoSincZip = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLoteZip");

} // namespace

// The tests share one stub and one temporary folder. init() puts the server lists and the log
// folders back before each test, but an answer set on the stub stays. For that reason several
// tests put the usual answer back before they end, and request counts are compared with a count
// taken earlier in the same test.
class TstZovNFCe : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfce-XXXXXX")};
    // Created in initTestCase(), once the data folders are set and the certificate exists.
    // configura() reads the stub's own certificate from it, so it cannot be called earlier.
    std::unique_ptr<SefazStub> m_sefaz;

    // Joins a name to the temporary folder without creating anything: a test that needs the folder
    // to exist makes it with mkpath.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    QString pastaLog() const { return p(QStringLiteral("log/")); }

    // A component ready for the road: SP, homologation, the stub's lists, the test certificate.
    void configura(TzovNFCe &c)
    {
        // The CNPJ set here is the certificate's, while the console's note has an issuer ending in
        // 0195. The events that the component signs in its own name carry this one.
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetUF(QStringLiteral("SP"));
        c.SetCNPJ(QStringLiteral("12345678000100"));
        c.SetArquivoServidoresHom(p(QStringLiteral("nfceServidoresHom.ini")));
        c.SetArquivoServidoresProd(p(QStringLiteral("nfceServidoresProd.ini")));
        c.SetDiretorioLog(pastaLog());
        c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        c.SetDiretorioXmlDestinatario(p(QStringLiteral("xmldest")));
        // The stub speaks HTTPS with its own certificate, so the component is told to accept that
        // one as the authority. Without this the connection would fail before any request is read.
        c.ArquivoCA = m_sefaz->certificatePath();
        // The password goes in before the certificate's name. certificados() shows that choosing a
        // certificate with the wrong password fails.
        c.SenhaCertificado = kSenha;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA"));
    }
    void limpaLogs()
    {
        // The folders are removed and not merely emptied, so a test that puts a log in place by
        // hand has to create the folder first. The exception log goes too, which lets
        // extrairRetorno() count its lines from zero in every row.
        QDir(pastaLog()).removeRecursively();
        QDir(p(QStringLiteral("xmldest"))).removeRecursively();
        QFile::remove(p(QStringLiteral("logerro/nfce_exception.log")));
    }
    QString servidores() const { return p(QStringLiteral("nfceServidoresHom.ini")); }
    void escreveServidores(const QStringList &extras = {}) const
    {
        // Both environments get a list, because the component checks the list of the environment
        // it is in. The extra lines go into both.
        m_sefaz->escreveServidores(servidores(), QStringLiteral("SP"), extras);
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), extras);
    }
    void esperaFalha(const std::function<void()> &f, const QString &mensagem, const char *classe)
    {
        // QFAIL and QCOMPARE return from this helper and not from the test that called it, so the
        // test runs on after a mismatch, already marked as failed. An exception that is not an
        // EzovException is not caught here.
        try {
            f();
            QFAIL("no failure");
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), mensagem);
            // The class name is compared as well as the text. A failure moved to a base or a
            // sibling class would otherwise pass unseen by code that catches the specific type.
            QCOMPARE(QByteArray(e.ClassName()), QByteArray(classe));
        }
    }

    // An unsigned note of the console (pl_009o), with the fields given on top.
    QString nota(const Valores &daNota = {}, int itens = 1)
    {
        // A new layout for each call, so no field of one note can remain in the next. Saving works
        // out the key from the fields: a note with another nNF_B08 or cNF_B03 gets another key.
        auto n = CriarLayout(pl_009o);
        n->SetDiretorioLogErro(p(QStringLiteral("logerro")));
        n->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        preencheNotaDoConsole(*n, pl_009o, itens, {}, daNota);
        n->Salvar();
        // The text is the note without the NFe element around it. AssinarNota() adds that element,
        // and destinatarioELogs() writes it by hand where it needs an unsigned note.
        return n->LoteNFCe().last();
    }
    // A list with the QR-code and query addresses of both environments.
    void escreveServidoresQr()
    {
        // The last argument continues the list with raw lines, so "[URLCONSULTACHAVE]" starts a
        // new section between two address lines. The host differs between the environments, which
        // lets a test see which list was read. The "&" in the homologation query address is there
        // for the escaping check in loteComQrCodeProprio().
        m_sefaz->escreveServidores(servidores(), QStringLiteral("SP"), {},
                                   {QStringLiteral("SP_6.0=https://hom.sp/qrcode"), QStringLiteral("SP=https://hom.sp/qrcode"),
                                    QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("SP=https://hom.sp/consulta?a=1&b=2")});
        // The production list has its own hosts, and its query address has no parameters, so the
        // expected text in assinaturaComQrCode() needs no escaping.
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), {},
                                   {QStringLiteral("SP_6.0=https://prod.sp/qrcode"), QStringLiteral("SP=https://prod.sp/qrcode"),
                                    QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("SP=https://prod.sp/consulta")});
    }
    void configuraAssinatura(TzovNFCe &c)
    {
        // configura() comes first and the lists are written again after it, because the ones
        // init() leaves have no QR code addresses.
        configura(c);
        escreveServidoresQr();
        c.DanfceSettings().SetTokenNFCe(kCSC);
        c.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
    }
    // Checks a signature with the xmlsec1 program, independently of the component. The element has
    // to be named because xmlsec1 must be told which element's Id attribute the signature refers
    // to: infNFe for a note, infEvento for an event, infInut for a number voiding.
    bool verifica(const QString &xml, QString *saida, const char *elemento = "infNFe")
    {
        const QString arquivo = p(QStringLiteral("assinado.xml"));
        QFile f(arquivo);
        // One file name serves every check, so the old content is cut off. A shorter document
        // would otherwise keep the tail of the longer one before it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(xml.toUtf8());
        f.close();
        QProcess pr;
        // Both output channels come back together, so the text shown when a check fails includes
        // the program's error messages.
        pr.setProcessChannelMode(QProcess::MergedChannels);
        pr.start(QStringLiteral("xmlsec1"), {"--verify", "--id-attr:Id", QStringLiteral("http://www.portalfiscal.inf.br/nfe:") + QLatin1String(elemento), "--trusted-pem",
                                             CertificateStore::defaultFolder() + QStringLiteral("/LOJA.crt"), arquivo});
        pr.waitForFinished(60000);
        *saida = QString::fromLocal8Bit(pr.readAll());
        // A crash has no meaningful exit code, so the normal end is asked for as well as the zero.
        return pr.exitStatus() == QProcess::NormalExit && pr.exitCode() == 0;
    }
    void validaEsquema(const QString &xml, const QString &xsd)
    {
        // The schema's own messages are kept in the validator and not in the exception, so the
        // same object has to live until they are read. QFAIL leaves only this helper, and the test
        // goes on.
        TzovVerUdidu u;
        try {
            u.ValidateSchema(xml, kNs, QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(xsd));
        } catch (const PdvError &e) {
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'))));
        }
    }
    // Ends in a slash so that a file name can be appended. configura() gives the component the
    // same folder without the slash.
    QString xmlDest() const { return p(QStringLiteral("xmldest/")); }

private slots:
    void initTestCase()
    {
        // The two roots are set before the first call that asks where the certificates are kept,
        // so the run does not depend on the user's own folders.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        QString erro;
        QDir().mkpath(CertificateStore::defaultFolder());
        // The subject given here is the one that statusDoServico() expects the stub to see on the
        // connection. The certificate is made anew in each run, so the check of its expiry against
        // the system clock holds.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"), kSenha, &erro),
                 qPrintable(erro));
        // The component looks up its schemas through a mapping file in this folder, and
        // semMapping() shows that no request leaves without it.
        QVERIFY(SefazStub::montaEsquemas(p(QStringLiteral("Esquemas"))));
        m_sefaz = std::make_unique<SefazStub>();
        // The authority judges the fixture's notes on their own day.
        m_sefaz->autoridade().defineRelogio(QDateTime(QDate(2026, 12, 14), QTime(10, 1)));
        QVERIFY(m_sefaz->start());
    }
    void init()
    {
        // QtTest calls this before every test function and every data row. A test may therefore
        // overwrite the lists, and the next row starts from the plain ones again, without the QR
        // code addresses.
        escreveServidores();
        limpaLogs();
    }

    void ufETemplates()
    {
        TzovNFCe c;
        c.SetUF(QStringLiteral("sp"));
        QCOMPARE(c.UF(), QStringLiteral("SP"));
        QCOMPARE(c.GetCodigoUFLocal(), QStringLiteral("35"));
        esperaFalha([&] { c.SetUF(QStringLiteral("XX")); }, QStringLiteral("a sigla da UF XX, é inválida."), "EzovNFCeCheckParamsException");
        // The refused value has not replaced the one set before: the check comes ahead of the
        // assignment.
        QCOMPARE(c.UF(), QStringLiteral("SP"));

        QDir().mkpath(p(QStringLiteral("app/Templates/vm50")));
        // Whatever version folder ends the path, in either case and with or without the slash, it
        // gives way to that of the manual in force. Setting the plain parent folder, or an already
        // complete one, leads to the same place.
        for (const char *pasta : {"app/Templates", "app/Templates/vm50", "app/Templates/vm50/", "app/Templates/VM60"}) {
            c.SetDiretorioTemplates(p(QLatin1String(pasta)));
            QCOMPARE(c.DiretorioTemplates(), p(QStringLiteral("app/Templates/vm60/")));
        }
        QCOMPARE(c.GetDiretorioTemplatesUF(), p(QStringLiteral("app/Templates/vm60/SP/")));
        // An empty log folder falls back to "Log/" under the current folder.
        c.SetDiretorioLog(QString());
        QCOMPARE(c.DiretorioLog(), GetDiretorioAtual() + QStringLiteral("Log/"));

        // The test creates no vm60 folder under app/Templates, yet the status template loads for
        // that manual. For the manual set next, the missing file is reported with the full path
        // where it was looked for.
        QVERIFY(c.LoadTemplate(QStringLiteral("pedido_status.xml")).startsWith(QStringLiteral("<consStatServ")));
        c.SetVersaoManual(vm50);
        esperaFalha([&] { c.LoadTemplate(QStringLiteral("pedido_status.xml")); },
                    QStringLiteral("Arquivo de template não encontrado: ") + p(QStringLiteral("app/Templates/vm50/SP/pedido_status.xml")),
                    "EzovTemplateNotFoundException");
        // The packages accepted depend on the manual. With vm50 in force pl_009o is refused, and
        // the message lists the ones that fit. converterLote() has the opposite case.
        esperaFalha([&] { c.ValidarVersaoEsquema(QStringLiteral("pl_009o")); },
                    QStringLiteral("Versão esquema não condiz com a versão manual definida, utilize ( pl_006n, pl_006p, pl_006q, pl_006r, pl_007a )."),
                    "EzovNFCeVersaoEsquemaInvalidaException");
    }

    void checkConfig_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem UF") << "uf" << "O campo UF está vazio.";
        QTest::newRow("sem CNPJ") << "cnpj" << "O campo CNPJ está vazio.";
        QTest::newRow("CNPJ de 13") << "cnpj13" << "O CNPJ não possui 14 digitos. 1234567800010";
        QTest::newRow("homologação sem a lista de homologação") << "semhom" << "Caminho dos servidores de Homologação inválido. %1";
        // An empty message means that the configuration must pass. The missing production list
        // does not matter while the component is in homologation, and the row after it shows that
        // the same gap is refused in production.
        QTest::newRow("homologação sem a de produção") << "semprod" << "";
        QTest::newRow("produção sem a de produção") << "prodsemprod" << "Caminho dos servidores de Produção inválido. %2";
        QTest::newRow("lote zero") << "lote" << "O tamanho máximo para o lote está com valor menor que um.";
        QTest::newRow("pasta de logs não criável") << "log" << "O diretório para salvar os Logs, é inválido. %3";
    }
    void checkConfig()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        // Neither the file nor its folder exists. The markers %1 and %2 of the expected messages
        // are replaced by this path.
        const QString faltando = p(QStringLiteral("nao/existe.ini"));
        if (caso == QLatin1String("uf"))
            c.SetUF(QString());
        else if (caso == QLatin1String("cnpj"))
            c.SetCNPJ(QString());
        else if (caso == QLatin1String("cnpj13"))
            c.SetCNPJ(QStringLiteral("1234567800010"));
        else if (caso == QLatin1String("semhom"))
            c.SetArquivoServidoresHom(faltando);
        else if (caso == QLatin1String("semprod"))
            c.SetArquivoServidoresProd(faltando);
        else if (caso == QLatin1String("prodsemprod")) {
            // Both steps are needed: the missing list alone passes, as the row before shows, and
            // becomes a failure once the environment is production.
            c.SetArquivoServidoresProd(faltando);
            c.SetAmbiente(akProducao);
        } else if (caso == QLatin1String("lote"))
            c.MaxSizeLoteEnvio = 0;
        else if (caso == QLatin1String("log"))
            c.SetDiretorioLog(p(QStringLiteral("a/b/c")));
        // The log folder's message shows the path with a slash at the end although it was set
        // without one, because the setter adds it. Rows without markers are left as they are.
        mensagem.replace(QStringLiteral("%1"), faltando).replace(QStringLiteral("%2"), faltando).replace(QStringLiteral("%3"), p(QStringLiteral("a/b/c/")));
        if (mensagem.isEmpty()) {
            c.CheckConfig();
            return;
        }
        esperaFalha([&] { c.CheckConfig(); }, mensagem, "EzovNFCeCheckParamsException");
    }

    void certificados()
    {
        // This component has not been through configura(), so the password and the name are set
        // step by step and each refusal can be seen alone.
        TzovNFCe c;
        esperaFalha([&] { c.ListarCertificados(nullptr); }, QStringLiteral("A lista do certificado não foi instanciada. "),
                    "EzovNFCeCheckParamsException");
        QVERIFY(c.ListarCertificados().contains(QStringLiteral("LOJA")));
        // The call must throw. If it returned, QFAIL would end the test, so the empty handler
        // below is the path that passes.
        c.SenhaCertificado = QStringLiteral("errada");
        try {
            c.SetNomeCertificado(QStringLiteral("LOJA"));
            QFAIL("wrong password accepted");
        } catch (const NfeComponentError &) {
            // Expected: the wrong password is refused.
        }
        c.SenhaCertificado = kSenha;
        // With the right password the same name is accepted, which shows that the refusal above
        // came from the password and left the component usable.
        c.SetNomeCertificado(QStringLiteral("LOJA"));
        QVERIFY(c.GetVencimentoCertificado() > QDateTime::currentDateTime());
        QCOMPARE(c.TipoCertificado(), ckFile);
        QCOMPARE(c.HttpLibs(), QStringLiteral("wininet,sbb"));
        try {
            c.SetTipoCertificado(::TipoCertificado::CartaoInteligente);
            QFAIL("smart card accepted");
        } catch (const NfeComponentError &) {
            // Expected: the smart card is refused.
        }
        try {
            c.SetVersaoEsquema(QStringLiteral("pl_010"), p(QStringLiteral("logerro")));
            QFAIL("unknown package accepted");
        } catch (const NfeComponentError &) {
            // Expected: the unknown package is refused.
        }
    }

    void printSettings()
    {
        TzovNFCe c;
        configura(c);
        // Rewrites the production list alone, with a QR code address. The homologation list is the
        // plain one from init(), and for want of an address its entry carries the state's
        // initials: "URLSefazHom=SP".
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), {},
                                   {QStringLiteral("SP_6.0=https://www.fazenda.sp.gov.br/nfce/qrcode")});
        c.DanfceSettings().SetLineDelimiter(QStringLiteral("|"));
        c.DanfceSettings().SetExibirDetalhamento(true);
        const QStringList linhas = c.MontarPrintSettings();
        QVERIFY(linhas.contains(QStringLiteral("URLSefazHom=SP")));
        QVERIFY(linhas.contains(QStringLiteral("URLSefazProd=https://www.fazenda.sp.gov.br/nfce/qrcode")));
        // True is written as -1 and false as 0.
        QVERIFY(linhas.contains(QStringLiteral("ExibirDetalhamento=-1")));
        QVERIFY(linhas.contains(QStringLiteral("ImprimirFrete=0")));
        // The first and the last entries are pinned to catch a change in the order of the list,
        // beyond the presence of the entries checked above.
        QCOMPARE(linhas.first(), QStringLiteral("QtdeCopias=1"));
        QCOMPARE(linhas.last(), QStringLiteral("UFConfigIni=SP"));
        QVERIFY(!linhas.join(QLatin1Char('\n')).contains(QStringLiteral("TokenNFCe=")));  // empty entries leave
        // The addresses are read from the list when the settings are put together, so a path that
        // has gone missing shows up here and not when it is set.
        c.SetArquivoServidoresProd(p(QStringLiteral("nao/existe.ini")));
        esperaFalha([&] { c.MontarPrintSettings(); },
                    QStringLiteral("O arquivo de servidores informado não existe: ") + p(QStringLiteral("nao/existe.ini")),
                    "EzovFileNotFoundException");
    }

    void statusDoServico()
    {
        TzovNFCe c;
        configura(c);
        // The stub keeps the requests of earlier tests, so the check is for one more than before
        // and not for a total of one.
        const int antes = int(m_sefaz->requests().size());
        const QString retorno = c.StatusDoServico();
        QVERIFY2(retorno.startsWith(QStringLiteral("<retConsStatServ")), qPrintable(retorno));
        QVERIFY(retorno.endsWith(QStringLiteral("</retConsStatServ>")));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("107"));

        const QList<StubServer::Request> r = m_sefaz->requests();
        QCOMPARE(int(r.size()), antes + 1);
        QCOMPARE(r.last().path, QByteArray("/ws/NfeStatusServico4.asmx"));
        QCOMPARE(SefazStub::acao(r.last()), QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico4/nfeStatusServicoNF4"));
        // The server saw the shop's certificate on the connection: the client authenticates itself
        // as well as the server.
        QCOMPARE(r.last().clientCertificateSubject, QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"));
        TzovVerUdidu u;
        QString pedido;
        // The request sits inside a SOAP envelope with namespaces of its own. Matching on the
        // local name finds the element whatever prefix it has.
        QVERIFY(u.XPathSelectSingleNode(QString::fromUtf8(r.last().body), QStringLiteral("//*[local-name()=\"consStatServ\"]"), &pedido));
        QCOMPARE(u.GetValueTag(QStringLiteral("tpAmb"), pedido), QStringLiteral("2"));
        QCOMPARE(u.GetValueTag(QStringLiteral("cUF"), pedido), QStringLiteral("35"));
        QVERIFY(pedido.contains(QStringLiteral("versao=\"4.00\"")));
        // Throws when the request does not fit the schema, and with nothing to catch it here the
        // test fails.
        u.ValidateSchema(pedido, c.GetNamespaceNFe(), QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("consStatServ_v4.00.xsd")));

        const QStringList logs = arquivos(pastaLog());
        QCOMPARE(logs.size(), 2);
        // The reply's name ends in "-sta.xml", and so does the request's "-ped-sta.xml". The digit
        // required in the second pattern keeps the two apart.
        QVERIFY(logs.filter(QRegularExpression(QStringLiteral("-ped-sta\\.xml$"))).size() == 1);
        QVERIFY(logs.filter(QRegularExpression(QStringLiteral("\\d-sta\\.xml$"))).size() == 1);
        const QString logRetorno = logs.filter(QRegularExpression(QStringLiteral("\\d-sta\\.xml$"))).first();
        // The log holds the extracted reply, character for character what the caller received, and
        // not the envelope that came over the wire.
        QCOMPARE(leArquivo(pastaLog() + logRetorno), retorno);
    }

    void statusNomesDaLista_data()
    {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QStringList>("extras");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("acao");
        const QString w = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");
        // The older manual mixes two numbers: the address ends in 3 while the action belongs to
        // the service numbered 2. Both come from the component, since the row adds nothing to the
        // list.
        QTest::newRow("5.0b") << "vm50b" << QStringList() << "/ws/NfeStatusServico3.asmx" << w + "NfeStatusServico2/nfeStatusServicoNF2";
        // A SoapActionStatus line in the list takes the place of the built-in action. The last row
        // leaves its value empty, and the built-in action is used again.
        QTest::newRow("ação da lista") << "vm60" << QStringList{QStringLiteral("SoapActionStatus=") + w + "NfeStatusServico4/outra"}
                                       << "/ws/NfeStatusServico4.asmx" << w + "NfeStatusServico4/outra";
        QTest::newRow("ação vazia na lista") << "vm60" << QStringList{QStringLiteral("SoapActionStatus=")} << "/ws/NfeStatusServico4.asmx"
                                             << w + "NfeStatusServico4/nfeStatusServicoNF4";
    }
    void statusNomesDaLista()
    {
        QFETCH(QString, manual);
        QFETCH(QStringList, extras);
        QFETCH(QString, caminho);
        QFETCH(QString, acao);
        escreveServidores(extras);
        // The answer is registered under the action the row expects, so the status 107 comes back
        // when the component asks with exactly that action.
        m_sefaz->resposta(acao, SefazStub::retConsStatServ());
        TzovNFCe c;
        c.SetVersaoManual(manual);
        configura(c);
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), c.StatusDoServico()), QStringLiteral("107"));
        const StubServer::Request r = m_sefaz->requests().last();
        QCOMPARE(QString::fromUtf8(r.path), caminho);
        QCOMPARE(SefazStub::acao(r), acao);
        if (manual == QLatin1String("vm50b")) {
            // The older envelope carries the state's code in its header.
            QVERIFY(QString::fromUtf8(r.body).contains(QStringLiteral("<nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2\"><cUF>35</cUF>")));
            QVERIFY(QString::fromUtf8(r.body).contains(QStringLiteral("versao=\"3.10\"")));
        }
    }

    void servicoSemEndereco()
    {
        QFile f(servidores());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The section has an address, but for another service. The status service finds none, and
        // the failure names both the service and the file to look in.
        f.write("[SP]\r\nNfeConsulta4=https://127.0.0.1:1/ws\r\n");
        f.close();
        TzovNFCe c;
        configura(c);
        esperaFalha([&] { c.StatusDoServico(); }, QStringLiteral("Servidor para NfeStatusServico4 não definido no arquivo: ") + servidores(),
                    "EzovNFCeAddressException");
        // The request was logged, the missing address named; no reply log.
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-sta.xml")).size(), 1);
        QVERIFY(arquivos(pastaLog()).first().endsWith(QStringLiteral("-ped-sta.xml")));
    }

    void semMapping()
    {
        TzovNFCe c;
        configura(c);
        // The folder lacks the mapping file that leads to the schemas. The request is checked
        // against its schema before it is logged, so the failure leaves no log behind.
        c.SetDiretorioEsquemas(p(QStringLiteral("vazio/")));
        esperaFalha([&] { c.StatusDoServico(); },
                    QStringLiteral("Arquivo %1 utilizado na validação de esquema, não foi encontrado").arg(p(QStringLiteral("vazio/vm60/Mapping.txt"))),
                    "EzovFileNotFoundException");
        QVERIFY(arquivos(pastaLog()).isEmpty());
    }

    void extrairRetorno_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("esperado");  // "*" the reply itself
        QTest::addColumn<int>("linhasLog");
        const QString soap = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
        // The first arg call fills %1 and leaves %2 open. Each row then calls arg again with the
        // reason, which goes into the lowest marker still there.
        const QString fault = QStringLiteral("<soap:Fault xmlns:soap=\"%1\"><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                                             "<soap:Reason><soap:Text xml:lang=\"pt\">%2</soap:Text></soap:Reason></soap:Fault>")
                                  .arg(soap);
        const QString status = SefazStub::retConsStatServ();
        QTest::newRow("envelope com retConsStatServ") << SefazStub::envelope(status) << status << 0;
        QTest::newRow("corpo sem elemento conhecido")
            << QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body><outro xmlns=\"urn:x\">1</outro></soap:Body></soap:Envelope>").arg(soap)
            << "<outro xmlns=\"urn:x\">1</outro>" << 0;
        QTest::newRow("texto simples") << "Servico indisponivel" << "*" << 0;
        // A fault whose reason speaks of an error, in English or Portuguese and in either case, is
        // returned whole and logged as an exception. Another reason gives just its text element
        // and leaves no line in the log.
        QTest::newRow("falha com Error") << fault.arg(QStringLiteral("Server Error in application")) << "*" << 1;
        QTest::newRow("falha com ERRO maiúsculo") << fault.arg(QStringLiteral("ERRO interno")) << "*" << 1;
        QTest::newRow("falha com outro motivo") << fault.arg(QStringLiteral("Servico paralisado"))
                                                << "~Servico paralisado" << 0;
        QTest::newRow("falha dentro do envelope")
            << QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body>%2</soap:Body></soap:Envelope>").arg(soap, fault.arg(QStringLiteral("Erro de schema")))
            << "*" << 1;
    }
    void extrairRetorno()
    {
        QFETCH(QString, resposta);
        QFETCH(QString, esperado);
        QFETCH(int, linhasLog);
        TzovNFCe c;
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        const QString obtido = c.ExtrairRetorno(resposta);
        // The mark "~" asks for the reason element: the start and the end are compared, leaving
        // out the attributes between them.
        if (esperado.startsWith(QLatin1Char('~'))) {
            // The reason element itself.
            QVERIFY2(obtido.startsWith(QStringLiteral("<soap:Text")) && obtido.endsWith(esperado.mid(1) + QStringLiteral("</soap:Text>")),
                     qPrintable(obtido));
        } else {
            QCOMPARE(obtido, esperado == QLatin1String("*") ? resposta : esperado);
        }
        // The log was removed before this row, so the count belongs to this row alone. When
        // nothing was logged the file is missing and the count is 0.
        const QString log = leArquivo(p(QStringLiteral("logerro/nfce_exception.log")));
        QCOMPARE(int(log.count(QStringLiteral("EzovNFCeException :"))), linhasLog);
    }

    void consultas()
    {
        TzovNFCe c;
        configura(c);
        // One digit short and one digit over, with 14 and 16, so the length is held from both
        // sides. Neither attempt gets as far as a log.
        for (const QString &recibo : {QStringLiteral("35100000000000"), QStringLiteral("3510000000000001")})
            esperaFalha([&] { c.ConsultarRecibo(recibo); }, QStringLiteral("Número do Recibo deve ter exatamente 15 dígitos: ") + recibo,
                        "EzovNFCeCheckParamsException");
        QVERIFY(arquivos(pastaLog()).isEmpty());

        const QString recibo = c.ConsultarRecibo(QStringLiteral("351000000000001"));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), recibo), QStringLiteral("104"));
        QCOMPARE(SefazStub::acao(m_sefaz->requests().last()),
                 QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4/nfeRetAutorizacaoLote4"));
        // The receipt's number is part of both file names, the request's and the reply's.
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("351000000000001")).size(), 2);

        limpaLogs();
        // With the logs off the query still returns its reply, but neither the log folder nor the
        // recipient's folder gets a file.
        c.SalvarLogsEmDisco = false;
        const QString sit = c.ConsultarNF(kChave);
        QVERIFY(sit.startsWith(QStringLiteral("<retConsSitNFe")));
        // A key the authority never authorised.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), sit), QStringLiteral("217"));
        QVERIFY(arquivos(pastaLog()).isEmpty());
        QVERIFY(arquivos(p(QStringLiteral("xmldest"))).isEmpty());
        esperaFalha([&] { c.ConsultarNF(QStringLiteral("3526121234567800010065001000000001112345678á")); },
                    QStringLiteral("ID da Nota não pode conter acentos: 3526121234567800010065001000000001112345678á"),
                    "EzovNFCeCheckParamsException");
    }

    void consultaServidorFora()
    {
        TzovNFCe c;
        configura(c);
        QFile f(servidores());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No server is expected on that local port, so the connection fails at once without
        // leaving the machine.
        f.write("[SP]\r\nNfeConsulta4=https://127.0.0.1:1/ws/NfeConsulta4.asmx\r\n");
        f.close();
        try {
            c.ConsultarNF(kChave);
            QFAIL("no failure");
        } catch (const EzovNFCeConsultaException &e) {
            // The query wraps the connection failure in an exception class of its own, with its
            // own opening words. Only that opening is compared, because the rest depends on the
            // system's network message.
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao enviar pedido de consulta: ")), qPrintable(e.message()));
        }
    }

    void respostasDoFixtureValidam_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("xsd");
        // The stub's ready-made replies are checked against the authority's schemas, so that the
        // other tests do not rest on answers it could never give.
        QTest::newRow("status") << SefazStub::retConsStatServ() << "retConsStatServ_v4.00.xsd";
        QTest::newRow("situação") << SefazStub::retConsSitNFe(kChave) << "retConsSitNFe_v4.00.xsd";
        QTest::newRow("recibo") << SefazStub::retConsReciNFe(QStringLiteral("351000000000001")) << "retConsReciNFe_v4.00.xsd";
        QTest::newRow("cancelamento registrado") << SefazStub::retEnvEvento(kChave) << "retEnvEventoCancNFe_v1.00.xsd";
        QTest::newRow("cancelamento recusado") << SefazStub::retEnvEvento(kChave, QStringLiteral("573")) << "retEnvEventoCancNFe_v1.00.xsd";
        QTest::newRow("inutilização homologada") << SefazStub::retInutNFe() << "retInutNFe_v4.00.xsd";
        QTest::newRow("inutilização recusada") << SefazStub::retInutNFe(QStringLiteral("563")) << "retInutNFe_v4.00.xsd";
    }
    void respostasDoFixtureValidam()
    {
        QFETCH(QString, xml);
        QFETCH(QString, xsd);
        TzovVerUdidu u;
        try {
            u.ValidateSchema(xml, QStringLiteral("http://www.portalfiscal.inf.br/nfe"), QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(xsd));
        } catch (const EFiscalXmlError &e) {
            QFAIL(qPrintable(e.message() + u.ValidatorErrors().join(QLatin1Char('\n'))));
        }
    }

    void loadConfigDeUmEmissorNfce()
    {
        MessageRecorder recorder;
        // The component is later expected to use this folder with "vm60/" added, so the parent is
        // put in place first.
        QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe/Templates"));
        const QString banco = p(QStringLiteral("emissor.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbConnectParams params;
        params.database = banco;
        params.password = QStringLiteral("masterkey");
        FbDatabase db;
        db.attach(params);
        // The emitter is found by its code, 7, which is also the first argument of LoadConfig()
        // below. The last value is the name the certificate has in the store.
        db.executeImmediate(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_TPC, DOF_CER) values (7, '65', '0', 'LOJA')"));
        const QString sys = TSistema::GetInstance()->GetPathDataSistema();
        QDir().mkpath(sys);
        // The lists go under the system folder, where the loaded configuration looks for them, and
        // not where configura() would point the component.
        m_sefaz->escreveServidores(sys + QStringLiteral("nfceServidoresHom.ini"), QStringLiteral("SP"));
        m_sefaz->escreveServidores(sys + QStringLiteral("nfceServidoresProd.ini"), QStringLiteral("SP"));
        TClientDataSet prop;
        for (const char *f : {"PRS_IPDA", "PRS_CDET"})
            prop.AddField(QLatin1String(f), ftString, 1);
        for (const char *f : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB", "PRS_QTCD", "PRS_CQTC"})
            prop.AddField(QLatin1String(f), ftInteger);
        // The data set is created only after all its fields are declared. The values of the record
        // below follow the order of the two loops: two texts first, then five whole numbers.
        prop.CreateDataSet();
        prop.AppendRecord({QStringLiteral("N"), QStringLiteral("N"), 0, 0, 2, 1, 1});

        RecordingNfeComponent nfe;
        TzovNFCe nfce;
        // The password is given by hand before the load, because the load selects the certificate
        // by name.
        nfce.SenhaCertificado = kSenha;
        const LoadConfigResult r =
            FiscalNoteConfig(*TSistema::GetInstance(), db, prop, nfe, nfce)
                .LoadConfig(QStringLiteral("7"), QStringLiteral("12345678000100"), QStringLiteral("sp"), {});
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The state was given in lower case, so this also shows that the load goes through the
        // same setter that ufETemplates() tests.
        QCOMPARE(nfce.UF(), QStringLiteral("SP"));
        QCOMPARE(nfce.Ambiente(), akHomologacao);
        QCOMPARE(nfce.NomeCertificado(), QStringLiteral("LOJA"));
        QCOMPARE(nfce.VersaoEsquema(), pl_009o);
        // The loaded configuration has to pass the component's own check, and a failure would
        // throw here.
        nfce.CheckConfig();
        QCOMPARE(nfce.DiretorioTemplates(), TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe/Templates/vm60/"));
    }

    // ---- the Integrador ---------------------------------------------------------------------

    void nomesEDatasDoIntegrador()
    {
        TzovNFCe c;
        c.Integrador().NumeroSessao = 111111;
        // The milliseconds are written without padding, "7" and not "007", followed by the session
        // number and the kind of log.
        QCOMPARE(c.NomeLogIntegrador(QStringLiteral("rec"), QDateTime(QDate(2026, 12, 14), QTime(14, 6, 46, 7))),
                 QStringLiteral("2026-12-14-14-06-46-7-111111-rec-nfce.xml"));
        // The digits are taken as they stand in the text and the offset is dropped: 14:06:46-03:00
        // ends in 140646, with no conversion to UTC. dhEvento serves when there is no dhEmi.
        QCOMPARE(TzovNFCe::DataHoraIntegrador(QStringLiteral("<ide><dhEmi>2026-12-14T14:06:46-03:00</dhEmi></ide>")), QStringLiteral("20261214140646"));
        QCOMPARE(TzovNFCe::DataHoraIntegrador(QStringLiteral("<evento><dhEvento>2026-01-02T03:04:05-03:00</dhEvento></evento>")),
                 QStringLiteral("20260102030405"));
        // Without either date there are still 14 digits. Only the length is checked, since the
        // value is not fixed by the input.
        QCOMPARE(TzovNFCe::DataHoraIntegrador(QStringLiteral("<x/>")).size(), 14);

        // In homologation the method's name gets an "H" in front. In production, set next, the
        // name goes as it was given.
        c.SetAmbiente(akHomologacao);
        QVERIFY(c.MontarIntegradorConsulta(QStringLiteral("ZGFkb3M="), QStringLiteral("4.00"), QStringLiteral("NfeConsulta2Soap12"))
                    .contains(QStringLiteral("<Metodo Nome=\"HNfeConsulta2Soap12\">")));
        c.SetAmbiente(akProducao);
        const QString envio = c.MontarIntegradorEnvio(QStringLiteral("ZA=="), QStringLiteral("4.00"), QStringLiteral("NfeAutorizacaoLote12"),
                                                      kChave, QStringLiteral("10.00"), QStringLiteral("20261214140646"), QStringLiteral("23"));
        QVERIFY(envio.contains(QStringLiteral("<Identificador><Valor>111111</Valor></Identificador>")));
        QVERIFY(envio.contains(QStringLiteral("<Metodo Nome=\"NfeAutorizacaoLote12\">")));
        QVERIFY(envio.contains(QStringLiteral("<Nome>ValorNFCe</Nome><Valor>10.00</Valor>")));
        QVERIFY(TzovVerUdidu::IsValidXml(envio));
    }

    void desempacotar_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("esperado");
        const QString reply = QStringLiteral("<retConsStatServ>\n<cStat>107</cStat>\n</retConsStatServ>");
        // The payload is built with plain line feeds, and the first row expects them back as CR
        // LF.
        const QString sucesso = IntegradorEmulator::retorno(QStringLiteral("111111"), reply);
        QTest::newRow("sucesso, linhas em CR LF") << sucesso << "<retConsStatServ>\r\n<cStat>107</cStat>\r\n</retConsStatServ>";
        // Without the success phrase in the answer nothing is unpacked: the caller receives the
        // whole text and can see what the Integrador said.
        QTest::newRow("sem a frase de sucesso") << IntegradorEmulator::retorno(QStringLiteral("111111"), reply, false) << "*";
        // The answer is split at the bars. Counting from 1, the phrase is field 6 and the payload
        // field 7. Here the payload is empty, and so is the result.
        QTest::newRow("campo 7 vazio") << "NF111111|0|1|1|0|Enviado com sucesso + Retorno SEFAZ-CE|" << "";
    }
    void desempacotar()
    {
        QFETCH(QString, resposta);
        QFETCH(QString, esperado);
        TzovNFCe c;
        QCOMPARE(c.DesempacotarRespostaIntegrador(resposta), esperado == QLatin1String("*") ? resposta : esperado);
    }

    void desempacotarErroDoServidor()
    {
        TzovNFCe c;
        // The phrase says success, but the payload is a server error and not a reply. That is
        // raised as a failure and not handed on as if it came from the authority.
        const QString campo = QStringLiteral("500 Internal Server Error");
        esperaFalha([&] { c.DesempacotarRespostaIntegrador(QStringLiteral("NF111111|0|1|1|0|Enviado com sucesso + Retorno SEFAZ-CE|") + campo); },
                    QStringLiteral("Integrador não respondeu corretamente, resposta: ") + campo, "EzovNFCeIntegradorException");
    }

    void respostaPeloIdentificador()
    {
        const QString entrada = p(QStringLiteral("id/input"));
        const QString saida = p(QStringLiteral("id/output"));
        IntegradorEmulator emulador(entrada, saida);
        // This answer has no fields between bars, just an XML file, and it is matched to the
        // request by the number in its Identificador element.
        const QString arquivo = QStringLiteral("<Integrador><Identificador><Valor>222222</Valor></Identificador>"
                                               "<IntegradorResposta><Codigo>EE</Codigo><Valor>Metodo desconhecido</Valor></IntegradorResposta></Integrador>");
        IntegradorEmulator::Resposta bruta;
        bruta.modo = IntegradorEmulator::Resposta::Modo::Bruta;
        // The emulator writes the XML declaration in front of the text, and the comparison below
        // is with the text without it, so the component must drop the declaration.
        bruta.texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + arquivo;
        emulador.roteiro(bruta);
        emulador.start();
        TzovNFCe c;
        c.SetDiretorioLog(pastaLog());
        c.Integrador().Ativar = true;
        c.Integrador().SetDiretorioEntrada(entrada);
        c.Integrador().SetDiretorioSaida(saida);
        QCOMPARE(c.ComunicarIntegrador(QStringLiteral("<Integrador/>"), QStringLiteral("222222")), arquivo);
        // An answer that was matched leaves the output folder, so the next request cannot pick it
        // up again.
        QVERIFY(arquivos(saida).isEmpty());
        emulador.stop();
    }

    void integradorSemPrograma()
    {
        TzovNFCe c;
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetDiretorioLog(pastaLog());
        QDir().mkpath(p(QStringLiteral("int/input")));
        QDir().mkpath(p(QStringLiteral("int/output")));
        c.Integrador().Ativar = true;
        c.Integrador().SetDiretorioEntrada(p(QStringLiteral("int/input")));
        c.Integrador().SetDiretorioSaida(p(QStringLiteral("int/output")));
        // With no time to wait, the failure comes at once and the test does not have to sit
        // through a real timeout.
        c.Integrador().TimeOut = 0;
        esperaFalha([&] { c.ComunicarIntegrador(QStringLiteral("<Integrador/>"), QStringLiteral("111111")); },
                    QStringLiteral("Ocorreu um problema ao comunicar com Integrador: Não obteve retorno do Integrador, verifique se o mesmo "
                                   "está executando na máquina ou se as propriedades DiretorioEntrada e DiretorioSaida foram configurados "
                                   "corretamente."),
                    "EzovNFCeIntegradorException");
        // The request stays in the input folder, named after its session. The program's absence is
        // noticed by the missing answer and not by the writing.
        QCOMPARE(arquivos(p(QStringLiteral("int/input"))).size(), 1);
        QVERIFY(arquivos(p(QStringLiteral("int/input"))).first().endsWith(QStringLiteral("_111111.xml")));
        // A text of blanks counts as empty and is refused with another class, since the fault lies
        // with the caller and not with the Integrador.
        esperaFalha([&] { c.ComunicarIntegrador(QStringLiteral("  "), QStringLiteral("111111")); },
                    QStringLiteral("Xml de comunicação não pode ser vazio."), "EzovNFCeCheckParamsException");
    }

    void statusPeloIntegrador()
    {
        const QString entrada = p(QStringLiteral("ce/input"));
        const QString saida = p(QStringLiteral("ce/output"));
        IntegradorEmulator emulador(entrada, saida);
        const QString reply = SefazStub::retConsStatServ(QStringLiteral("107"), QStringLiteral("23"));
        IntegradorEmulator::Resposta outra;
        outra.modo = IntegradorEmulator::Resposta::Modo::OutraSessao;
        outra.texto = reply;
        IntegradorEmulator::Resposta tarde;
        tarde.texto = reply;
        // The answer comes after 1.2 seconds, within the limit of 3 set below, so the component
        // has to keep looking and not give up after its first try.
        tarde.atrasoMs = 1200;
        // The emulator plays its script in order: the first request is answered for another
        // session, the second correctly but late.
        emulador.roteiro(outra);
        emulador.roteiro(tarde);
        emulador.start();

        TzovNFCe c;
        configura(c);
        // configura() set the state to SP, so the state is changed after it, and the server list
        // is written again for the new one.
        c.SetUF(QStringLiteral("CE"));
        m_sefaz->escreveServidores(servidores(), QStringLiteral("CE"));
        c.Integrador().Ativar = true;
        c.Integrador().SetDiretorioEntrada(entrada);
        c.Integrador().SetDiretorioSaida(saida);
        c.Integrador().NumeroSessao = 111111;
        c.Integrador().TimeOut = 3;
        const int postsAntes = int(m_sefaz->requests().size());

        // An answer for another session is not this request's.
        try {
            c.StatusDoServico();
            QFAIL("another session's answer taken");
        } catch (const EzovNFCeIntegradorException &) {
            // Expected: another session's answer is refused.
        }
        // The session number moved on although the request failed. An answer to the failed request
        // that turns up late can then no longer match the next one.
        QCOMPARE(c.Integrador().NumeroSessao, 111112);
        // The next request has its own session; its answer comes late but within the time.
        const QString retorno = c.StatusDoServico();
        QCOMPARE(retorno, reply);
        QCOMPARE(int(m_sefaz->requests().size()), postsAntes);  // nothing went to the web service

        const QStringList pedidos = emulador.pedidos();
        QCOMPARE(pedidos.size(), 2);
        QVERIFY(pedidos.at(1).contains(QStringLiteral("<Metodo Nome=\"HNfeStatusServico2Soap12\">")));
        QVERIFY(pedidos.at(1).contains(QStringLiteral("<Nome>numeroSessao</Nome><!--string--><Valor>111112</Valor>")));
        // 23 is the code of the state set above, so the request follows the component's state and
        // not the one configura() started with.
        QVERIFY(pedidos.at(1).contains(QStringLiteral("<Nome>cUF</Nome><!--string--><Valor>23</Valor>")));
        // The matched answer moved to the logs; the other session's answer was left alone until
        // the next request cleared the folder.
        QVERIFY(arquivos(saida).isEmpty());
        const QStringList logs = arquivos(pastaLog());
        // The file name is the one the emulator gave its last answer: the component moves the file
        // under the same name and writes its own logs beside it.
        QVERIFY(logs.contains(emulador.respostasEscritas().last()));
        QCOMPARE(logs.filter(QStringLiteral("-111112-ped-sta-nfce.xml")).size(), 1);
        QCOMPARE(logs.filter(QStringLiteral("-111112-sta-nfce.xml")).size(), 1);
        emulador.stop();
    }

    // ---- signing and QR code ----------------------------------------------------------------------

    void assinarRecusas_data()
    {
        QTest::addColumn<Valores>("daNota");
        QTest::addColumn<int>("notas");
        QTest::addColumn<QString>("csrt");
        QTest::addColumn<QString>("mensagem");
        // The technical responsible's data is what calls for the hash of the CSRT. Without this
        // group the short CSRT in the last row would not come into play.
        const Valores respTec{{"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "SUPORTE"}, {"email_ZD05", "suporte@sh.com.br"},
                              {"fone_ZD06", "1133334444"}};
        const Valores contingencia{{"tpEmis_B22", "9"}, {"dhCont_B28", "2026-12-14T09:00:00-03:00"}};
        QTest::newRow("51 notas") << Valores{} << 51 << QString() << "O Lote não pode possuir mais de 50 notas.";
        QTest::newRow("nenhuma nota") << Valores{} << 0 << QString() << "Não foi possível encontrar notas fiscais no arquivo";
        QTest::newRow("normal com justificativa")
            << Valores{{"dhCont_B28", "2026-12-14T09:00:00-03:00"}, {"xJust_B29", "Falha na comunicacao com a SEFAZ"}} << 1 << QString()
            << "556 - Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal";
        // The text has exactly 14 characters, one below the minimum of 15 that the message names.
        QTest::newRow("contingência com 14") << contingencia + Valores{{"xJust_B29", "Falha na rede."}} << 1 << QString()
                                             << "A justificativa para entrada em contingência deve ter no mínimo 15 dígitos.";
        // This row gives neither the time nor the reason of the contingency and gets code 557. The
        // row above gives a reason that is too short, and its message has no code.
        QTest::newRow("contingência sem justificativa") << Valores{{"tpEmis_B22", "9"}} << 1 << QString()
                                                        << "557 - Rejeição: A Justificativa de entrada em contingência deve ser informada";
        QTest::newRow("tipo 8") << Valores{{"tpEmis_B22", "8"}} << 1 << QString() << "Tipo de Emissão 8 é inválido. Utilize (1,2,3,4,5,6,7 e 9)";
        // The note is good, but the CSRT is one character short, so the failure comes from
        // building its hash.
        QTest::newRow("CSRT de 35") << respTec << 1 << kCSRT.left(35) << "aCSRT inválida para gerar a HashCSRT.";
    }
    void assinarRecusas()
    {
        QFETCH(Valores, daNota);
        QFETCH(int, notas);
        QFETCH(QString, csrt);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configuraAssinatura(c);
        c.IdCSRT = QStringLiteral("01");
        c.CSRT = csrt;
        // With no notes the text is an empty NFe element, which must not count as a note. The loop
        // below still adds it once, so the component receives a lot that is not blank.
        const QString uma = notas > 0 ? nota(daNota) : QStringLiteral("<NFe/>");
        QString lote;
        // The same note is repeated 51 times. The limit on the count is what must answer, so the
        // repeated key does not matter.
        for (int i = 0; i < qMax(notas, 1); ++i)
            lote += uma;
        try {
            c.AssinarNota(lote);
            QFAIL("no failure");
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    // Production, version 2 of the QR code, the technical responsible's hash: the authority's
    // schema and xmlsec1 take the signed note.
    void assinaturaComQrCode()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        // The environment is set to production and the note's tpAmb_B24 to "1", so that the two
        // agree.
        c.SetAmbiente(akProducao);
        c.IdCSRT = QStringLiteral("01");
        c.CSRT = kCSRT;
        const QString xml = nota({{"tpAmb_B24", "1"}, {"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "SUPORTE"},
                                  {"email_ZD05", "suporte@sh.com.br"}, {"fone_ZD06", "1133334444"}});
        const QString chave = GetChaveIdInfNFe(xml);
        const QString assinada = c.AssinarNota(xml);
        // Shows that the signed text has no line break in it. On failure the message shows the 80
        // characters before the first line feed.
        QVERIFY2(!assinada.contains(QLatin1Char('\n')) && !assinada.contains(QLatin1Char('\r')),
                 qPrintable(assinada.mid(qMax(qsizetype(0), assinada.indexOf(QLatin1Char('\n')) - 80), 160)));
        QVERIFY2(assinada.startsWith(QStringLiteral("<NFe xmlns=\"%1\"><infNFe Id=\"NFe%2\"").arg(kNs, chave)), qPrintable(assinada.left(120)));
        const qsizetype fim = assinada.indexOf(QLatin1String("</infNFe>"));
        // "</infNFe>" has 9 characters, so the supplement must start exactly where the signed
        // element ends. The signature then follows the supplement.
        QCOMPARE(assinada.indexOf(QLatin1String("<infNFeSupl><qrCode><![CDATA[")), fim + 9);
        QVERIFY(assinada.indexOf(QLatin1String("</infNFeSupl><Signature ")) > fim);
        QVERIFY(assinada.endsWith(QLatin1String("</Signature></NFe>")));
        const QString qr = entre(assinada, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>"));
        // The parts after the key are the QR code's version, the environment and the token's
        // number, whose zeros are dropped: "000001" becomes "1". The hash covers the parts joined
        // by bars with the CSC straight after them. The CSC itself does not appear in the address.
        QCOMPARE(qr, QStringLiteral("https://prod.sp/qrcode?p=") + chave + QStringLiteral("|2|1|1|") + sha1Hex(chave + QStringLiteral("|2|1|1") + kCSC));
        QVERIFY(assinada.contains(QStringLiteral("]]></qrCode><urlChave>https://prod.sp/consulta</urlChave></infNFeSupl>")));
        // The CSRT comes before the key, and the raw digest goes into Base64, not its hexadecimal
        // text.
        const QString hash = QString::fromLatin1(QCryptographicHash::hash((kCSRT + chave).toUtf8(), QCryptographicHash::Sha1).toBase64());
        QVERIFY(assinada.contains(QStringLiteral("<fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>%1</hashCSRT></infRespTec>").arg(hash)));
        QString saida;
        // The supplement with the QR code stands outside infNFe, so adding it does not disturb the
        // signature. The hash of the CSRT is inside and has to be in place before signing.
        QVERIFY2(verifica(assinada, &saida), qPrintable(saida));
        validaEsquema(assinada, QStringLiteral("nfe_v4.00.xsd"));

        QCOMPARE(c.CalcularHashCSRT(chave, kCSRT), hash);
        // The same address can be read back from a signed note, so what is printed later agrees
        // with what was sent.
        QCOMPARE(c.GetLinkQRCode(assinada), qr);
        esperaFalha([&] { c.GetLinkQRCode(QString()); }, QStringLiteral("Arquivo xml informado vazio"), "EzovNFCeGetLinkQRCodeException");
        // Production never hashes without the shop's CSC.
        c.DanfceSettings().SetTokenNFCe(QString());
        esperaFalha([&] { c.AssinarNota(xml); },
                    QStringLiteral("Ocorreu um erro na geração do link do QRCode com a seguinte mensagem: "
                                   "O CSC (TokenNFCe) não foi configurado para o ambiente de produção."),
                    "EzovNFCeSignatureException");
    }

    // Each note of a lot gets its own QR code and keeps its own supplement; version 1.00 writes
    // raw "&" inside the CDATA; an address's "&" becomes "&amp;".
    void loteComQrCodeProprio()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        // The model of the QR code is one entry in a list separated by semicolons. An unrelated
        // entry comes first, to show that the setting is found by its name and not by its place.
        c.DanfceSettings().SetParamsAvancados(QStringLiteral("Outro=1;ModeloQrCode=100"));
        // The token's number is left empty, and the expected parameters below still end in
        // cIdToken=000001.
        c.DanfceSettings().SetIdTokenNFCe(QString());
        const QString primeira = nota({{"nNF_B08", "11"}});
        const QString segunda = nota({{"nNF_B08", "12"}, {"urlChave_ZX03", "https://propria.sp/consulta"}});
        // The second note brings its own query address, so its text already ends in a supplement.
        // Signing must add the QR code to that supplement and not write another one.
        QVERIFY(segunda.endsWith(QLatin1String("</infNFeSupl>")));
        const QString lote = c.AssinarNota(primeira + segunda);
        QCOMPARE(lote.count(QStringLiteral("<NFe ")), 2);
        // The search starts at 1 to pass over the first note's opening tag, so it finds where the
        // second note begins.
        const qsizetype corte = lote.indexOf(QLatin1String("<NFe "), 1);
        const QStringList notas{lote.left(corte), lote.mid(corte)};
        for (int i = 0; i < 2; ++i) {
            const QString chave = GetChaveIdInfNFe(i == 0 ? primeira : segunda);
            const QString &n = notas.at(i);
            const QString qr = entre(n, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>"));
            // The digest is read from the signed note, because the QR code carries it. The
            // component therefore has to sign first and build the address afterwards.
            const QString digest = entre(n, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
            // The issue time and the digest go in as the hexadecimal of their text. The digest is
            // already Base64, and its characters are encoded as they stand, not decoded first.
            const QString params = QStringLiteral("chNFe=%1&nVersao=100&tpAmb=2&cDest=12345678909&dhEmi=%2&vNF=10.00&vICMS=1.80&digVal=%3&cIdToken=000001")
                                       .arg(chave, QString::fromLatin1(QByteArray("2026-12-14T10:00:00-03:00").toHex()),
                                            QString::fromLatin1(digest.toLatin1().toHex()));
            // The hash covers the whole query string up to the token's number, with the CSC
            // appended without a separator, and is added as the last parameter.
            QCOMPARE(qr, QStringLiteral("https://hom.sp/qrcode?") + params + QStringLiteral("&cHashQRCode=") + sha1Hex(params + kCSC));
            QString saida;
            // Each note is verified cut out of the lot, as it will be stored later, so its
            // signature must not lean on anything around it.
            QVERIFY2(verifica(n, &saida), qPrintable(saida));
            validaEsquema(n, QStringLiteral("nfe_v4.00.xsd"));
        }
        // The address stands in an ordinary element, where a bare "&" would not be valid XML. The
        // QR code may keep its own because it sits in a CDATA section.
        QVERIFY(notas.at(0).contains(QStringLiteral("<urlChave>https://hom.sp/consulta?a=1&amp;b=2</urlChave>")));
        QVERIFY(notas.at(1).contains(QStringLiteral("]]></qrCode><urlChave>https://propria.sp/consulta</urlChave></infNFeSupl>")));
        QCOMPARE(notas.at(1).count(QStringLiteral("<urlChave>")), 1);
    }

    // Contingency notes take the offline form of version 2; homologation without a CSC builds
    // its substitute from the CNPJ, the year and the suffix setting.
    void qrCodeContingenciaEHomologacao_data()
    {
        QTest::addColumn<QString>("tpEmis");
        QTest::addColumn<QString>("sufixo");
        // Both rows expect the offline form, so it depends on the note being in contingency and
        // not on one particular emission type.
        QTest::newRow("offline 9") << "9" << "0000";
        QTest::newRow("contingência 5, outro sufixo") << "5" << "7777";
    }
    void qrCodeContingenciaEHomologacao()
    {
        QFETCH(QString, tpEmis);
        QFETCH(QString, sufixo);
        TzovNFCe c;
        configuraAssinatura(c);
        // Without the CSC homologation works with a substitute, while assinaturaComQrCode() shows
        // that production refuses.
        c.DanfceSettings().SetTokenNFCe(QString());
        c.SufixoCSCHomologacao = sufixo;
        const QString xml = nota({{"tpEmis_B22", tpEmis}, {"dhCont_B28", "2026-12-14T09:00:00-03:00"}, {"xJust_B29", "Falha na comunicacao com a SEFAZ"}});
        const QString chave = GetChaveIdInfNFe(xml);
        const QString assinada = c.AssinarNota(xml);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        // Compared with the online form, this one adds the day of issue, the note's total and the
        // digest in hexadecimal. In order: key, version 2, environment 2, day 14, 10.00, digest,
        // token 1.
        const QString params = QStringList{chave, "2", "2", "14", "10.00", QString::fromLatin1(digest.toLatin1().toHex()), "1"}.join(QLatin1Char('|'));
        // The substitute is the first 8 digits of the CNPJ, the year and the suffix. The year
        // comes from the system clock and not from the note, so the expected value is worked out
        // from today's.
        const QString csc = QStringLiteral("12345678") + QString::number(QDate::currentDate().year()) + sufixo;
        QCOMPARE(entre(assinada, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>")),
                 QStringLiteral("https://hom.sp/qrcode?p=") + params + QLatin1Char('|') + sha1Hex(params + csc));
    }

    // ---- validation and the synchronous send --------------------------------------------------

    void validarLote()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(nota());
        // Prepared this way the lot says indSinc 0. The synchronous send writes 1, as
        // envioSincronoAutorizado() checks.
        const QString pedido = c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada);
        QVERIFY(pedido.contains(QStringLiteral("<idLote>1</idLote><indSinc>0</indSinc>") + assinada + QStringLiteral("</enviNFe>")));
        c.ValidarEsquemaAntesEnvio = true;
        c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada);
        validaEsquema(pedido, QStringLiteral("enviNFe_v4.00.xsd"));

        // Blanks bring the text to exactly 600000 characters. The message calls that 600 KB, so a
        // KB is counted as 1000 here.
        const QString espacos(600000 - assinada.size(), QLatin1Char(' '));
        c.ValidarEsquemaAntesEnvio = false;
        esperaFalha([&] { c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada + espacos); },
                    QStringLiteral("O Lote de NFCes possui 600 KB ultrapassando o limite de 500 KB."), "EzovNFCeMaxSizeException");
        c.MaxSizeLoteEnvio = 600;  // exactly the limit passes
        c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada + espacos);
        c.MaxSizeLoteEnvio = 500;
        // An oversize lot gets every other check first.
        esperaFalha([&] { c.ValidarLoteParaEnvio(QStringLiteral("1"), nota() + espacos); }, QStringLiteral("A nota não possui assinatura"),
                    "EzovSignatureException");
        // The lot's number is checked for accents before it goes into the XML, and the message
        // repeats the value.
        esperaFalha([&] { c.ValidarLoteParaEnvio(QStringLiteral("lóte"), assinada); }, QStringLiteral("Numero do Lote não pode conter acento: lóte"),
                    "EzovNFCeCheckParamsException");
        esperaFalha([&] { c.ValidarLoteParaEnvio(QStringLiteral("1"), QStringLiteral("  ")); }, QStringLiteral("Favor preencher o parâmetro aLoteNotas"),
                    "EzovNFCeCheckParamsException");
    }

    // Each note's header and each item checked apart, the failures one line each.
    void validarLoteItem()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        QString xml = nota({}, 2);
        // The second item is located first, so that the change below touches its NCM and leaves
        // the first item's alone.
        const qsizetype segundo = xml.indexOf(QLatin1String("<det nItem=\"2\">"));
        // "<NCM>61091000</NCM>" has 19 characters: 5, 8 and 6. The replacement has a code of 4
        // digits, which the schema refuses.
        xml.replace(xml.indexOf(QLatin1String("<NCM>61091000</NCM>"), segundo), 19, QStringLiteral("<NCM>6109</NCM>"));
        c.ValidarLoteItem(QStringLiteral("1"), xml);  // the schema check off: nothing collected
        QVERIFY(c.ErrosValidador().isEmpty());
        c.ValidarEsquemaAntesEnvio = true;
        // The untouched note is checked as well, to show that the list stays empty with the check
        // on and that the errors below come from the changes.
        c.ValidarLoteItem(QStringLiteral("1"), nota({}, 2));
        QVERIFY(c.ErrosValidador().isEmpty());
        xml.replace(QStringLiteral("<natOp>VENDA</natOp>"), QStringLiteral("<natOp></natOp>"));
        esperaFalha([&] { c.ValidarLoteItem(QStringLiteral("1"), xml); },
                    QStringLiteral("O arquivo contém 1 ou mais erros no de validação de esquema."), "EzovSchemaValidationException");
        const QStringList erros = c.ErrosValidador();
        // One error for the header and one for the item. The header's line names just the lot,
        // while the item's also gives its number, so the operator can find the line to correct.
        QCOMPARE(erros.size(), 2);
        QVERIFY2(erros.at(0).startsWith(QStringLiteral("Lote: 1 - ")) && erros.at(0).contains(QStringLiteral("natOp")), qPrintable(erros.at(0)));
        QVERIFY2(erros.at(1).startsWith(QStringLiteral("Lote: 1 - Item: 2 - ")) && erros.at(1).contains(QStringLiteral("NCM")), qPrintable(erros.at(1)));
    }

    // What the authority itself refuses, each with its code and text: the sums of the items
    // against the totals, payments and change, the signature, the key, the QR code's hash, a
    // number already authorised. Only what it authorised is in its ledger.
    void autoridadeJulga_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("motivo");
        // Each row has its own note number, because the authority's ledger lasts from row to row.
        // The number 212 is passed over, since row 211 writes it into a note whose key says 211. A
        // change reads as kind, colon, old text, equals sign, new text.
        QTest::newRow("nota certa") << "201" << "" << 100 << "Autorizado o uso da NF-e";
        QTest::newRow("total dos produtos") << "202" << "total:<vProd>10.00=<vProd>11.00" << 564
                                            << "Rejeicao: Total do Produto / Servico difere do somatorio dos itens";
        QTest::newRow("desconto") << "203" << "total:<vDesc>0.00=<vDesc>1.00" << 537 << "Rejeicao: Total do Desconto difere do somatorio dos itens";
        QTest::newRow("ICMS") << "204" << "total:<vICMS>1.80=<vICMS>1.98" << 532 << "Rejeicao: Total do ICMS difere do somatorio dos itens";
        QTest::newRow("base do ICMS") << "205" << "total:<vBC>10.00=<vBC>11.00" << 531 << "Rejeicao: Total da BC ICMS difere do somatorio dos itens";
        QTest::newRow("total da nota") << "206" << "total:<vNF>10.00=<vNF>11.00" << 610
                                       << "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF";
        QTest::newRow("pagamento abaixo da nota") << "207" << "total:<vPag>50.00=<vPag>5.00" << 865
                                                  << "Rejeicao: Total dos pagamentos menor que o total da nota";
        // One item of 10.00 paid with 50.00 gives a change of 40.00. This row states 30.00, and
        // the next removes the element by leaving nothing after the equals sign.
        QTest::newRow("troco errado") << "208" << "total:<vTroco>40.00=<vTroco>30.00" << 869 << "Rejeicao: Valor do troco incorreto";
        QTest::newRow("sem troco") << "209" << "total:<vTroco>40.00</vTroco>=" << 866
                                   << "Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior que o total da nota";
        // The change is made after signing, so the signed digest no longer matches the content.
        // The "total" and "nota" rows change the text before signing, and their signature is good.
        QTest::newRow("nota mudada depois de assinada") << "210" << "assinada:CAMISETA 1=CAMISETA 9" << 297
                                                        << "Rejeicao: Assinatura difere do calculado";
        QTest::newRow("número fora da chave") << "211" << "nota:<nNF>211</nNF>=<nNF>212</nNF>" << 502
                                              << "Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde";
        QTest::newRow("dígito da chave") << "213" << "digito" << 253 << "Rejeicao: Digito Verificador da chave de acesso composta invalida";
        QTest::newRow("QR code com outro CSC") << "214" << "csc" << 464 << "Rejeicao: Codigo de Hash no QR-Code difere do calculado";
        // The reason goes on with the earlier protocol's number, which differs from run to run.
        // The test compares the beginning of the text.
        QTest::newRow("mesma nota outra vez") << "215" << "mesmaChave" << 204 << "Rejeicao: Duplicidade de NF-e [nProt:";
        QTest::newRow("número já autorizado, outra chave") << "216" << "outraChave" << 539
                                                           << "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso";
    }
    void autoridadeJulga()
    {
        QFETCH(QString, numero);
        QFETCH(QString, alteracao);
        QFETCH(int, cStat);
        QFETCH(QString, motivo);
        // Instead of a fixed reply, the stub's authority judges what arrives under this action.
        m_sefaz->respostaDaAutoridade(kAcaoSinc);
        TzovNFCe c;
        configuraAssinatura(c);
        // Replaces the first match found from the given position. The part after the first equals
        // sign is kept whole, so a new text may contain that sign itself. When the old text is
        // missing the result is empty, which the check before signing turns into a failure naming
        // the change.
        const auto troca = [](QString xml, const QString &troca, qsizetype desde) {
            const QString de = troca.section(QLatin1Char('='), 0, 0), para = troca.section(QLatin1Char('='), 1);
            const qsizetype i = xml.indexOf(de, desde);
            return i < 0 ? QString() : xml.replace(i, de.size(), para);
        };
        // The note is still unsigned here, so its amounts can be changed and then signed as if the
        // till had made the mistake.
        QString xml = nota({{"nNF_B08", numero}});
        const QString tipo = alteracao.section(QLatin1Char(':'), 0, 0), mudanca = alteracao.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("total"))
            xml = troca(xml, mudanca, xml.indexOf(QLatin1String("<total>")));
        else if (tipo == QLatin1String("nota"))
            xml = troca(xml, mudanca, 0);
        else if (tipo == QLatin1String("digito")) {
            const QString chave = GetChaveIdInfNFe(xml);
            // Adds one to the check digit, and 9 goes round to 0, so the new digit is certain to
            // be wrong.
            const QString errado = QString::number((chave.right(1).toInt() + 1) % 10);
            // The digit is changed both in the Id and in cDV. With one of them alone the key and
            // the field would disagree, and another rule might answer first.
            xml.replace(QStringLiteral("NFe") + chave, QStringLiteral("NFe") + chave.left(43) + errado);
            xml.replace(QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)), QStringLiteral("<cDV>%1</cDV>").arg(errado));
        } else if (tipo == QLatin1String("csc"))
            c.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-QUE-A-SEFAZ-NAO-TEM"));
        QVERIFY2(!xml.isEmpty(), qPrintable(alteracao));
        QString assinada = c.AssinarNota(xml);
        if (tipo == QLatin1String("assinada"))
            assinada = troca(assinada, mudanca, 0);
        // The note goes in once and must be authorised, so that the send under test is a true
        // repetition of the same key.
        if (tipo == QLatin1String("mesmaChave"))
            QCOMPARE(GetValorTag(QStringLiteral("cStat"), c.EnviarNFSincrono(QStringLiteral("1"), assinada, false), QStringLiteral("infProt")),
                     QStringLiteral("100"));
        if (tipo == QLatin1String("outraChave")) {
            // Another numeric code gives another key for the same number and series. That note is
            // authorised first, so the one under test meets its number already taken.
            const QString primeira = c.AssinarNota(nota({{"nNF_B08", numero}, {"cNF_B03", "987"}}));
            QCOMPARE(GetValorTag(QStringLiteral("cStat"), c.EnviarNFSincrono(QStringLiteral("1"), primeira, false), QStringLiteral("infProt")),
                     QStringLiteral("100"));
        }
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
        // The status is read inside infProt: the lot has a cStat of its own, and a plain search
        // would find that one first.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), r, QStringLiteral("infProt")), QString::number(cStat));
        QVERIFY2(GetValorTag(QStringLiteral("xMotivo"), r, QStringLiteral("infProt")).startsWith(motivo), qPrintable(r));
        const QString chave = GetChaveIdInfNFe(assinada);
        const QList<SefazAutoridade::NotaAutorizada> ledger = m_sefaz->autoridade().autorizadas();
        const bool noLedger = std::any_of(ledger.cbegin(), ledger.cend(), [&](const SefazAutoridade::NotaAutorizada &a) { return a.chave == chave; });
        // The repeated note was authorised by its first sending, so its key is in the ledger
        // although the second one is refused. In the "outraChave" row the ledger holds the other
        // key, not this one.
        QCOMPARE(noLedger, cStat == 100 || tipo == QLatin1String("mesmaChave"));
        // Only an authorised note leaves the recipient's file.
        QCOMPARE(QFileInfo::exists(xmlDest() + chave + QStringLiteral("-nfce.xml")), noLedger);
        // The recipient's files and the logs are removed when the row is done.
        limpaLogs();
    }

    // The authority's signature check on a signed note and on what a forger would change around
    // the signature: the signed element, which element carries the Id, where the key comes from.
    void autoridadeConfereAssinatura_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("para");
        QTest::addColumn<bool>("valida");
        QTest::newRow("como assinada") << ""
                                       << "" << true;
        // The certificate stands outside the signed element, so a line break inside it changes
        // neither the digest nor the signature.
        QTest::newRow("certificado em linhas") << "<X509Certificate>"
                                               << "<X509Certificate>\n"
                                               << true;
        QTest::newRow("item mudado") << "CAMISETA 1"
                                     << "CAMISETA 9" << false;
        QTest::newRow("outra referência") << "URI=\"#NFe"
                                          << "URI=\"#NFx" << false;
        QTest::newRow("Id noutro atributo") << " Id=\"NFe"
                                            << " Ix=\"NFe" << false;
        // "dobra" and "SemX509Data" are not texts to insert but marks for the two changes that a
        // simple replacement cannot make.
        QTest::newRow("Id repetido") << "infNFe"
                                     << "dobra" << false;
        QTest::newRow("nome da chave além do certificado") << "<X509Data>"
                                                           << "<KeyName>LOJA</KeyName><X509Data>" << true;
        QTest::newRow("só o nome da chave") << "X509Data"
                                            << "SemX509Data" << false;
        // A key name alone does not say which certificate signed. The row before adds the same
        // name beside the certificate, and that passes.
        QTest::newRow("assinatura sem transformação envelopada")
            << "http://www.w3.org/2000/09/xmldsig#enveloped-signature"
            << "http://www.w3.org/TR/2001/REC-xml-c14n-20010315" << false;
        QTest::newRow("documento cortado") << "</NFe>"
                                           << "" << false;
    }
    void autoridadeConfereAssinatura()
    {
        QFETCH(QString, de);
        QFETCH(QString, para);
        QFETCH(bool, valida);
        TzovNFCe c;
        configuraAssinatura(c);
        QString assinada = c.AssinarNota(nota({{"nNF_B08", "230"}}));
        if (para == QLatin1String("dobra")) {
            // The signed element twice, one Id on both.
            const qsizetype inicio = assinada.indexOf(QLatin1String("<infNFe"));
            // The 9 is the length of "</infNFe>", so the copy includes the closing tag and goes in
            // straight after the original.
            const qsizetype fim = assinada.indexOf(QLatin1String("</infNFe>")) + 9;
            assinada.insert(fim, assinada.mid(inicio, fim - inicio));
        } else if (para == QLatin1String("SemX509Data")) {
            // The key information left with a name alone.
            const qsizetype inicio = assinada.indexOf(QLatin1String("<X509Data>"));
            // The 11 is the length of "</X509Data>". The whole block is replaced, certificate
            // included.
            const qsizetype fim = assinada.indexOf(QLatin1String("</X509Data>")) + 11;
            assinada.replace(inicio, fim - inicio, QStringLiteral("<KeyName>LOJA</KeyName>"));
        } else if (!de.isEmpty()) {
            // Makes sure the text to change is there. If the signer wrote something else, indexOf
            // would give -1 and the row would no longer test what it says.
            QVERIFY2(assinada.contains(de), qPrintable(de));
            assinada.replace(assinada.indexOf(de), de.size(), para);
        }
        QCOMPARE(SefazAutoridade::assinaturaValida(assinada.toUtf8(), QStringLiteral("infNFe")), valida);
    }

    // A lot the schema refuses never reaches the kit's send (it checks first); the authority
    // refuses it all the same.
    void autoridadeRecusaEsquema()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        QString assinada = c.AssinarNota(nota({{"nNF_B08", "220"}}));
        // Changed after signing, so the signature is wrong as well. The answer expected is the
        // schema's, which shows that the authority looks at the form first.
        assinada.replace(QStringLiteral("<natOp>VENDA</natOp>"), QStringLiteral("<natOp></natOp>"));
        // The envelope is written by hand, because the component would stop this note itself
        // before posting it.
        const QString envelope = QStringLiteral("<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                                                "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">"
                                                "<enviNFe xmlns=\"%1\" versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>%2</enviNFe>"
                                                "</nfeDadosMsg></soap12:Body></soap12:Envelope>")
                                     .arg(kNs, assinada);
        const QString r = m_sefaz->autoridade().autoriza(envelope.toUtf8());
        // Read without naming a parent element: the lot as a whole is refused, and the status sits
        // at the top of the reply.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), r), QStringLiteral("225"));
        QVERIFY2(GetValorTag(QStringLiteral("xMotivo"), r).startsWith(QStringLiteral("Rejeicao: Falha no Schema XML da NFe")), qPrintable(r));
        // The refusal itself has to be a reply that the real schema accepts.
        validaEsquema(r, QStringLiteral("retEnviNFe_v4.00.xsd"));
    }

    // A name typed with what looks like references and markup: the note signs, the authority
    // takes it, and the name reads back as typed.
    void nomeDigitadoComoEsta()
    {
        m_sefaz->respostaDaAutoridade(kAcaoSinc);
        // "&D;" looks like an entity, "&nbsp;" is one that XML does not define, and "<azul>" looks
        // like an element. Each has to be escaped as text. Left as typed, they would make the note
        // unreadable or change its meaning.
        const QString nome = QStringLiteral("Camisa R&D; &nbsp; <azul>");
        auto n = CriarLayout(pl_009o);
        n->SetDiretorioLogErro(p(QStringLiteral("logerro")));
        n->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        // The note is put together here and not by nota(), because nota() has no way to set fields
        // of an item.
        preencheNotaDoConsole(*n, pl_009o, 1, {{"xProd_I04", nome}}, {{"nNF_B08", "230"}, {"xNome_E04", nome}});
        n->Salvar();
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(n->LoteNFCe().last());
        validaEsquema(assinada, QStringLiteral("nfe_v4.00.xsd"));
        QString saida;
        QVERIFY2(verifica(assinada, &saida), qPrintable(saida));
        QCOMPARE(TzovVerUdidu().GetValueTag(QStringLiteral("xProd"), assinada), nome);
        // The parent is named because the issuer has an xNome too, and it comes first in the note.
        QCOMPARE(TzovVerUdidu().GetValueTag(QStringLiteral("xNome"), assinada, QStringLiteral("dest")), nome);
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), r, QStringLiteral("infProt")), QStringLiteral("100"));
        limpaLogs();
    }

    // Authorised: the marker goes, "<key>-nfce.xml" holds the note as sent and its protocol.
    void envioSincronoAutorizado()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        // The reply must carry the note's own digest. The component compares the two before it
        // writes the recipient's file, as destinatarioELogs() shows with a different one.
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        m_sefaz->resposta(kAcaoSinc, retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"), digest)));
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
        // The lot's status is 104 and the note's 100, so the parent element decides which one is
        // read.
        QCOMPARE(TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), r, QStringLiteral("infProt")), QStringLiteral("100"));
        QCOMPARE(GetValorTag(QStringLiteral("nProt"), r), QStringLiteral("135260000000001"));
        const StubServer::Request post = m_sefaz->requests().last();
        QCOMPARE(SefazStub::acao(post), kAcaoSinc);
        QVERIFY(post.body.contains("<indSinc>1</indSinc>"));
        // The signed note went out byte for byte. Any change of spacing or encoding on the way
        // would break its signature.
        QVERIFY(post.body.contains(assinada.toUtf8()));

        // The list has one entry: the marker, a file named by the bare key, was replaced by the
        // finished file.
        QCOMPARE(arquivos(xmlDest()), QStringList{chave + QStringLiteral("-nfce.xml")});
        const QString proc = leArquivo(xmlDest() + chave + QStringLiteral("-nfce.xml"));
        // The note stands in the file exactly as it was signed, with the protocol directly after
        // it.
        QVERIFY2(proc.contains(QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"%1\">").arg(kNs) + assinada + QStringLiteral("<protNFe ")),
                 qPrintable(proc.left(300)));
        QVERIFY(proc.contains(QStringLiteral("<nProt>135260000000001</nProt><digVal>%1</digVal><cStat>100</cStat>").arg(digest)));
        validaEsquema(proc, QStringLiteral("procNFe_v4.00.xsd"));
        QString saida;
        QVERIFY2(verifica(proc, &saida), qPrintable(saida));
        // The list starts with an old entry, to show that the check empties it and does not add to
        // it.
        QStringList erros{QStringLiteral("velho")};
        QVERIFY2(c.ValidarArquivoXmlDestinatario(proc, &erros), qPrintable(erros.join(QLatin1Char('\n'))));
        QVERIFY(erros.isEmpty());

        QStringList logs;
        c.ListarLogs(&logs, lfEnvSincLot);
        QCOMPARE(logs.size(), 1);
        // The last argument narrows the list to the logs whose name has this key, and the reply's
        // log is found that way.
        c.ListarLogs(&logs, lfEnvSincRet, chave);
        QCOMPARE(logs.size(), 1);
    }

    void envioSincronoSemArquivo_data()
    {
        QTest::addColumn<bool>("logs");
        QTest::addColumn<QString>("cStatLote");
        QTest::addColumn<QString>("cStatNota");
        QTest::addColumn<QStringList>("esperados");  // "chave": the marker
        // The last column lists what must remain in the recipient's folder. The word "chave" is
        // replaced by the note's real key in the test, since the key is known only once the note
        // is made.
        QTest::newRow("duplicada 204") << true << "204" << "" << QStringList{"chave"};
        QTest::newRow("denegada 301 pelo envio") << true << "104" << "301" << QStringList{"chave"};
        // The note is authorised, yet with the logs off neither a marker nor a finished file is
        // written.
        QTest::newRow("logs desligados") << false << "104" << "100" << QStringList{};
        QTest::newRow("falha SOAP devolvida como texto") << true << "fault" << "" << QStringList{"chave"};
    }
    void envioSincronoSemArquivo()
    {
        QFETCH(bool, logs);
        QFETCH(QString, cStatLote);
        QFETCH(QString, cStatNota);
        QFETCH(QStringList, esperados);
        TzovNFCe c;
        configuraAssinatura(c);
        c.SalvarLogsEmDisco = logs;
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        // The fault is given raw, envelope included. Its reason does not speak of an error, so by
        // the rule seen in extrairRetorno() it comes back as text and is not raised.
        if (cStatLote == QLatin1String("fault"))
            m_sefaz->respostaBruta(kAcaoSinc, "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
                                              "<soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text "
                                              "xml:lang=\"pt\">Servidor ocupado</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>");
        else
            m_sefaz->resposta(kAcaoSinc, retEnviNFe(cStatLote, cStatNota.isEmpty() ? QString() : protNFe(chave, cStatNota, digest)));
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
        if (cStatLote == QLatin1String("fault"))
            QVERIFY2(r.contains(QStringLiteral("Servidor ocupado")), qPrintable(r));
        esperados.replaceInStrings(QStringLiteral("chave"), chave);
        // The finished file must not be there, and the marker must be unless the logs are off. The
        // marker keeps the note open for a later query.
        QCOMPARE(arquivos(xmlDest()), esperados);
        // The marker's content begins with "env-lot=", 8 characters, followed by the name of the
        // send's log.
        if (logs)
            QCOMPARE(leArquivo(xmlDest() + chave).left(8), QStringLiteral("env-lot="));
        else
            QVERIFY(arquivos(pastaLog()).isEmpty());
    }

    void envioCompactadoERecusas()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        m_sefaz->resposta(kAcaoSincZip, retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"), digest)));
        // Blanks after the note bring it above the limit of 500 KB without touching what was
        // signed. The component then compresses the lot and does not refuse it.
        const QString grande = assinada + QString(600000 - assinada.size(), QLatin1Char(' '));
        c.EnviarNFSincrono(QStringLiteral("1"), grande, false);
        const StubServer::Request post = m_sefaz->requests().last();
        QCOMPARE(SefazStub::acao(post), kAcaoSincZip);
        // The compressed lot travels as Base64 text in the element's content. It is decoded and
        // unpacked to look at what the authority would read.
        const QByteArray base64 = QRegularExpression(QStringLiteral("nfeDadosMsgZip>([^<]+)<")).match(QString::fromUtf8(post.body)).captured(1).toLatin1();
        const QByteArray corpo = gunzip(QByteArray::fromBase64(base64));
        QVERIFY(corpo.contains("<idLote>1</idLote><indSinc>1</indSinc><NFe "));
        QVERIFY(QFileInfo::exists(xmlDest() + chave + QStringLiteral("-nfce.xml")));

        limpaLogs();
        const int posts = int(m_sefaz->requests().size());
        // The synchronous service takes one note. The same note twice is enough, as the count is
        // what gets checked.
        esperaFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), assinada + assinada, false); },
                    QStringLiteral("O lote de notas para envio síncrono deve conter somente uma NFCe"),
                    "EzovNFCeQuantidadeNotasEnviarSincronoException");
        esperaFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), QStringLiteral(" "), false); },
                    QStringLiteral("Favor preencher o parâmetro aXmlNota"), "EzovNFCeCheckParamsException");
        esperaFalha([&] { c.EnviarNF(QStringLiteral("1"), assinada, false); },
                    QStringLiteral("Envio assíncrono desativado pela SEFAZ devido à implantação da nota técnica 2023.002"), "EzovNFCeException");
        // The three refusals above left nothing behind: no request, no log and no marker.
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        QVERIFY(arquivos(pastaLog()).isEmpty());
        QVERIFY(arquivos(xmlDest()).isEmpty());
    }

    // A post that never reaches the authority, then a reply that is not XML: the send log and
    // the marker stay; the later query writes the recipient's file from them.
    void envioCaidoEConsultaDepois()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        QString lista = leArquivo(servidores());
        // One address in the list is replaced by a local port where no server is expected, so the
        // send itself fails while the rest of the configuration stays good.
        lista.replace(m_sefaz->url(QStringLiteral("NfeRecepcao4")), QStringLiteral("https://127.0.0.1:9/ws/NfeRecepcao4.asmx"));
        QFile f(servidores());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lista.toLatin1());
        f.close();
        try {
            c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
            QFAIL("no failure");
        } catch (const EzovNFCeException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Falha na comunicação com o servidor https://127.0.0.1:9/")), qPrintable(e.message()));
        }
        QStringList envios;
        c.ListarLogs(&envios, lfEnvSincLot);
        QCOMPARE(envios.size(), 1);
        QCOMPARE(arquivos(xmlDest()), QStringList{chave});
        // The marker holds only the log's file name, without its folder. It is written before the
        // post, so it is there even though the connection failed.
        QCOMPARE(leArquivo(xmlDest() + chave), QStringLiteral("env-lot=") + QFileInfo(envios.first()).fileName());

        // The list with good addresses is put back, so the second attempt reaches the stub and
        // fails for another reason: the reply is cut off in its closing tag.
        escreveServidoresQr();
        m_sefaz->respostaBruta(kAcaoSinc, "<html>Servico indisponivel</html");
        esperaFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), assinada, false); },
                    QStringLiteral("A resposta do servidor da SEFAZ não é um XML válido: <html>Servico indisponivel</html"), "EzovNFCeException");
        // The second failure also leaves just the marker, because an unreadable reply does not say
        // whether the note was authorised.
        QCOMPARE(arquivos(xmlDest()), QStringList{chave});

        const QString sit = QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>"
                                           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF>"
                                           "<dhRecbto>2026-12-14T10:00:06-03:00</dhRecbto><chNFe>%2</chNFe>%3</retConsSitNFe>")
                                .arg(kNs, chave, protNFe(chave, QStringLiteral("100"), digest));
        // A disputed digest is no failure: the reply comes back and the "Erro-" file names both digests.
        QString disputada = sit;
        // Changes the digest in the protocol and nothing else, so the reply still says authorised,
        // but for a content other than the one sent.
        disputada.replace(QStringLiteral("<digVal>%1</digVal>").arg(digest), QStringLiteral("<digVal>outrodigest</digVal>"));
        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4"), disputada);
        const QString resposta = c.ConsultarNF(chave);
        QVERIFY2(resposta.contains(QStringLiteral("<cStat>100</cStat>")) && resposta.contains(QStringLiteral("outrodigest")), qPrintable(resposta));
        // The marker is gone and the "Erro-" file has taken its place, so a note in dispute is not
        // taken for one still waiting.
        QCOMPARE(arquivos(xmlDest()), QStringList{QStringLiteral("Erro-") + chave});
        QCOMPARE(leArquivo(xmlDest() + QStringLiteral("Erro-") + chave),
                 QStringLiteral("O digVal encontrado no Xml de Envio %1 difere do digVal de processamento outrodigest ").arg(digest));
        // The dispute used up the marker. It is written again by hand, with the same log name, so
        // that the next query starts from the state a failed send leaves.
        QFile::remove(xmlDest() + QStringLiteral("Erro-") + chave);
        TzovVerUdidu::SaveToFile(xmlDest() + chave, QStringLiteral("env-lot=") + QFileInfo(envios.first()).fileName());

        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4"), sit);
        c.ConsultarNF(chave);
        QCOMPARE(arquivos(xmlDest()), QStringList{chave + QStringLiteral("-nfce.xml")});
        const QString proc = leArquivo(xmlDest() + chave + QStringLiteral("-nfce.xml"));
        // The note comes from the send's log and the protocol from the query, and together they
        // make the same file as a send that had gone well.
        QVERIFY(proc.contains(assinada + QStringLiteral("<protNFe ")));
        validaEsquema(proc, QStringLiteral("procNFe_v4.00.xsd"));
        // Asked again, nothing is written twice.
        QFile::remove(xmlDest() + chave + QStringLiteral("-nfce.xml"));
        c.ConsultarNF(chave);
        QVERIFY(arquivos(xmlDest()).isEmpty());
        // Later tests rely on the usual answer to this action, so it is put back.
        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4"), SefazStub::retConsSitNFe(kChave));
    }

    // A processed lot: two authorised notes and one denied, each to its file; the receipt's
    // marker goes.
    void reciboComTresNotas()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        QString lote;
        QStringList chaves, digests;
        for (const char *n : {"11", "12", "13"}) {
            const QString assinada = c.AssinarNota(nota({{"nNF_B08", QLatin1String(n)}}));
            lote += assinada;
            // The key and the digest are taken per note, in the order of the lot, and the reply
            // below pairs them by index.
            chaves << GetChaveIdInfNFe(assinada);
            digests << entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        }
        const QString recibo = QStringLiteral("351000000000001");
        const QString nomeEnvio = QStringLiteral("20261214100000000-1-env-lot.xml");
        // The folder was removed by init(), and the send's log is put there by hand, since the
        // test starts from a lot already sent.
        QDir().mkpath(pastaLog());
        TzovVerUdidu::SaveToFileUtf8(pastaLog() + nomeEnvio, c.ValidarLoteParaEnvio(QStringLiteral("1"), lote));
        // For a lot the marker is named after the receipt and not after a key. Its content leads
        // to the log from which the three notes are read back.
        TzovVerUdidu::SaveToFile(xmlDest() + recibo, QStringLiteral("env-lot=") + nomeEnvio);
        const QString resposta =
            QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><nRec>%2</nRec>"
                           "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>"
                           "%3%4%5</retConsReciNFe>")
                .arg(kNs, recibo, protNFe(chaves[0], QStringLiteral("100"), digests[0]), protNFe(chaves[1], QStringLiteral("301"), digests[1]),
                     protNFe(chaves[2], QStringLiteral("100"), digests[2]));
        const QString acao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4/nfeRetAutorizacaoLote4");
        // The answer stays set for just the one query and is replaced by the usual one straight
        // after it.
        m_sefaz->resposta(acao, resposta);
        c.ConsultarRecibo(recibo);
        m_sefaz->resposta(acao, SefazStub::retConsReciNFe(recibo));
        // The denied note is stored too, under the ending "-den.xml", with its protocol. The
        // receipt's marker is missing from the list because it must be gone.
        QStringList esperados{chaves[0] + QStringLiteral("-nfce.xml"), chaves[1] + QStringLiteral("-den.xml"), chaves[2] + QStringLiteral("-nfce.xml")};
        // The folder's listing comes sorted by name, so the expected names are sorted before the
        // comparison.
        esperados.sort();
        QCOMPARE(arquivos(xmlDest()), esperados);
        for (const QString &arquivo : esperados)
            validaEsquema(leArquivo(xmlDest() + arquivo), QStringLiteral("procNFe_v4.00.xsd"));
    }

    // Ceará's Integrador carries the synchronous send; the recipient's file follows as on the
    // web service.
    void envioSincronoPeloIntegrador()
    {
        const QString entrada = p(QStringLiteral("ce/input"));
        const QString saida = p(QStringLiteral("ce/output"));
        IntegradorEmulator emulador(entrada, saida);
        TzovNFCe c;
        configura(c);
        c.SetUF(QStringLiteral("CE"));
        // The lines continue the list: the QR code address first, then the section with the query
        // address. The note itself is the usual one of SP. The component's state decides which
        // addresses apply.
        const QStringList qr{QStringLiteral("CE=https://hom.ce/qrcode"), QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("CE=https://hom.ce/consulta")};
        m_sefaz->escreveServidores(servidores(), QStringLiteral("CE"), {}, qr);
        c.DanfceSettings().SetTokenNFCe(kCSC);
        // The note is signed before the Integrador is switched on: signing needs no exchange, and
        // the digest is needed to write the scripted answer.
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        IntegradorEmulator::Resposta r;
        r.texto = retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"), digest));
        emulador.roteiro(r);
        emulador.start();
        c.Integrador().Ativar = true;
        c.Integrador().SetDiretorioEntrada(entrada);
        c.Integrador().SetDiretorioSaida(saida);
        c.Integrador().NumeroSessao = 222222;
        c.Integrador().TimeOut = 5;
        const int posts = int(m_sefaz->requests().size());
        const QString retorno = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
        emulador.stop();
        QCOMPARE(TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), retorno, QStringLiteral("infProt")), QStringLiteral("100"));
        // The count of web requests has not moved, so the note travelled through the Integrador
        // alone.
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        QCOMPARE(c.Integrador().NumeroSessao, 222223);
        const QStringList pedidos = emulador.pedidos();
        QCOMPARE(pedidos.size(), 1);
        QVERIFY(pedidos.first().contains(QStringLiteral("<Metodo Nome=\"HNfeAutorizacaoLote12\">")));
        // The request holds several values. Asking for at least 200 Base64 characters picks out
        // the payload and passes over the short ones. Here the lot is encoded but not compressed.
        const QString base64 = QRegularExpression(QStringLiteral("<Valor>([A-Za-z0-9+/=]{200,})</Valor>")).match(pedidos.first()).captured(1);
        QVERIFY(QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1())).contains(QStringLiteral("<indSinc>1</indSinc>")));
        QCOMPARE(arquivos(xmlDest()), QStringList{chave + QStringLiteral("-nfce.xml")});
        validaEsquema(leArquivo(xmlDest() + chave + QStringLiteral("-nfce.xml")), QStringLiteral("procNFe_v4.00.xsd"));
        // The session in the log's name is the one the request went out with, 222222, although the
        // counter has already moved on.
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-222222-rec-nfce.xml")).size(), 1);
    }

    void converterLote()
    {
        TzovNFCe c;
        configura(c);
        const QString conversor = p(QStringLiteral("Templates/vm60/Conversor/"));
        QDir().mkpath(conversor);
        // QFile::copy does not overwrite, so a file from earlier would make the copy fail.
        QFile::remove(conversor + QStringLiteral("NFCeDataSets.xml"));
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"), conversor + QStringLiteral("NFCeDataSets.xml")));
        // The text format gives one command or one field=value per line. The item's fields stand
        // between INCLUIRITEM and SALVARITEM, and SALVAR closes the note.
        const QString tx2 = QStringLiteral("INCLUIR\r\nversao_A02=4.00\r\ncUF_B02=35\r\ncNF_B03=123\r\nnatOp_B04=VENDA\r\nmod_B06=65\r\nserie_B07=1\r\n"
                                           "nNF_B08=9\r\ndhEmi_B09=2026-12-14T10:00:00-03:00\r\ntpEmis_B22=1\r\ntpAmb_B24=2\r\n"
                                           "CNPJ_C02=12345678000195\r\nINCLUIRITEM\r\nnItem_H02=1\r\ncProd_I02=P1\r\nSALVARITEM\r\nSALVAR\r\n");
        const QString xml = c.ConverterLoteParaXml(tx2, 1, pl_009o);
        QCOMPARE(ContarNotas(xml), 1);
        QVERIFY(xml.contains(QStringLiteral("<cProd>P1</cProd>")));
        // The same text with an older package is refused, and the message lists the packages that
        // go with the manual in force.
        esperaFalha([&] { c.ConverterLoteParaXml(tx2, 1, pl_006n); },
                    QStringLiteral("Versão esquema não condiz com a versão manual definida, utilize ( pl_009, pl_009g, pl_009k, pl_009m, "
                                   "pl_009n, pl_009o )."),
                    "EzovNFCeVersaoEsquemaInvalidaException");
    }

    // ---- recipient files and logs ---------------------------------------------------------------

    void destinatarioELogs()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        TzovNFCeXmlDestinatario d(p(QStringLiteral("logerro")));
        // A receipt has 15 digits and a key 44. This number has 14, so it can be neither.
        esperaFalha([&] { d.GerarXmlDestinatario(QStringLiteral("35100000000000")); },
                    QStringLiteral("O Número informado: 35100000000000 não se refere nem a um Recibo e nem a uma Chave de NFce"),
                    "EzovNFCeXmlDestinatarioException");
        // A name without a folder that is not found comes back as it was given. The same case with
        // a folder in the name raises an exception, since it was clearly meant as a file.
        QCOMPARE(TzovNFCeXMLLogs::LoadLog(QStringLiteral("nao-existe-env-lot.xml"), pastaLog(), {}), QStringLiteral("nao-existe-env-lot.xml"));
        esperaFalha([&] { TzovNFCeXMLLogs::LoadLog(p(QStringLiteral("nao/existe.xml")), pastaLog(), {}); },
                    QStringLiteral("Arquivo de Log %1 não existe.").arg(p(QStringLiteral("nao/existe.xml"))), "EzovNFCeLogNotFoundException");

        QDir().mkpath(pastaLog());
        // Two requests, one reply and an unrelated file, so each listing below has something to
        // leave out.
        for (const char *nome : {"1-caneve-env.xml", "1-caneve-ret.xml", "2-caneve-env.xml", "notas.txt"})
            TzovVerUdidu::SaveToFile(pastaLog() + QLatin1String(nome), QStringLiteral("<a/>"));
        QCOMPARE(TzovNFCeXMLLogs::LoadLog(QStringLiteral("1-caneve-env.xml"), pastaLog(), {}), QStringLiteral("<a/>"));
        QStringList lista;
        c.ListarLogs(&lista, lfCaneveEnv);
        lista.sort();
        QCOMPARE(lista, (QStringList{pastaLog() + QStringLiteral("1-caneve-env.xml"), pastaLog() + QStringLiteral("2-caneve-env.xml")}));
        // With the custom kind the last argument is a file mask. With the other kinds it is a part
        // of the name to look for.
        c.ListarLogs(&lista, lfCustom, QStringLiteral("*.txt"));
        QCOMPARE(lista, QStringList{pastaLog() + QStringLiteral("notas.txt")});
        c.ListarLogs(&lista, lfCaneveEnv, QStringLiteral("1"));
        QCOMPARE(lista, QStringList{pastaLog() + QStringLiteral("1-caneve-env.xml")});
        esperaFalha([&] { c.ListarLogs(nullptr, lfXml); }, QStringLiteral("Parâmetro aList não foi instanciado (nil)."),
                    "EzovNFCeCheckParamsException");
        // The file holds "<a/>", yet reading it through LerLog gives an empty string.
        QCOMPARE(c.LerLog(pastaLog() + QStringLiteral("notas.txt")), QString());

        // Unsigned, or a protocol of another digest: told, never accepted.
        const QString semAssinatura = FormatMsg(c.LoadTemplate(QStringLiteral("envioxml_dest.xml")),
                                                {QStringLiteral("<NFe xmlns=\"%1\">").arg(kNs) + nota() + QStringLiteral("</NFe>"),
                                                 QStringLiteral("<infProt><digVal>x</digVal></infProt>")});
        QStringList erros;
        QVERIFY(!c.ValidarArquivoXmlDestinatario(semAssinatura, &erros));
        // Both messages are in the list: the check does not stop at its first finding.
        QVERIFY(erros.contains(QStringLiteral("A nota não possui assinatura")));
        QVERIFY(erros.contains(QStringLiteral("O DigestValue da nota assinada, difere do digVal do protocolo processado")));

        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString envio = c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada);
        const QString retorno = retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"), QStringLiteral("outrodigest")));
        // A disputed digest is no failure: the caller gets the message, also left as the "Erro-" file.
        const QString mensagem = QStringLiteral("O digVal encontrado no Xml de Envio %1 difere do digVal de processamento outrodigest ")
                                     .arg(entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>")));
        // The message is returned in place of the XML. A caller that treats any text as a finished
        // file has to tell the two apart.
        QCOMPARE(c.GerarXMLEnvioDestinatario(chave, envio, retorno, xmlDest() + QStringLiteral("errado.xml")), mensagem);
        QCOMPARE(leArquivo(xmlDest() + QStringLiteral("Erro-") + chave), mensagem);
        QVERIFY(!QFileInfo::exists(xmlDest() + QStringLiteral("errado.xml")));
        const QString certo = retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"),
                                                                        entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"))));
        const QString proc = c.GerarXMLEnvioDestinatario(chave, envio, certo, xmlDest() + QStringLiteral("copia.xml"));
        // What is returned and what is written to the given path are the same text.
        QCOMPARE(leArquivo(xmlDest() + QStringLiteral("copia.xml")), proc);
        // The list of errors is optional: without it the answer is just yes or no.
        QVERIFY(c.ValidarArquivoXmlDestinatario(proc, nullptr));
    }

    // The recipient's file of a cancellation from its request and reply; other events and the
    // financial conciliation (only an authorised one).
    void eventosDestinatario_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("homologado") << "ok" << "";
        QTest::newRow("substituição") << "sub" << "";
        QTest::newRow("chave do retorno difere")
            << "chave" << "A chave do log de pedido de cancelamento não confere com a chave do log de retorno de cancelamento.";
        QTest::newRow("rejeitado 573") << "573" << "Não se trata de cancelamento de NF-e homologado.";
        QTest::newRow("pedido sem evento") << "semevento" << "";
    }
    void eventosDestinatario()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configuraAssinatura(c);
        const QString tipo = caso == QLatin1String("sub") ? QStringLiteral("110112") : QStringLiteral("110111");
        // Another complete key of 44 digits, so the refusal comes from the comparison of the two
        // keys and not from a malformed one.
        const QString outra = QStringLiteral("35261212345678000195650010000000121000001236");
        const QString pedido = QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><evento versao=\"1.00\"><infEvento Id=\"%4\">"
                                              "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>%3</chNFe>"
                                              "<dhEvento>2026-12-14T10:10:00-03:00</dhEvento><tpEvento>%2</tpEvento><nSeqEvento>1</nSeqEvento>"
                                              "</infEvento></evento></envEvento>")
                                   .arg(kNs, tipo, kChave, QStringLiteral("ID") + tipo + kChave + QStringLiteral("01"));
        // The lot's status is 128 in every case. The event's own status, inside infEvento, is what
        // changes and what decides.
        const QString retorno = QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><cStat>128</cStat><retEvento versao=\"1.00\">"
                                               "<infEvento><tpAmb>2</tpAmb><cStat>%2</cStat><xMotivo>Evento registrado</xMotivo><chNFe>%3</chNFe>"
                                               "</infEvento></retEvento></retEnvEvento>")
                                    .arg(kNs, caso == QLatin1String("573") ? QStringLiteral("573") : QStringLiteral("135"),
                                         caso == QLatin1String("chave") ? outra : kChave);
        const QString arquivo = xmlDest() + kChave + QStringLiteral("-caneve.xml");
        // A request with the right root but no event in it raises nothing. The result is an empty
        // string.
        const QString pedidoUsado = caso == QLatin1String("semevento") ? QStringLiteral("<envEvento xmlns=\"%1\"/>").arg(kNs) : pedido;
        if (!mensagem.isEmpty()) {
            esperaFalha([&] { c.GerarXMLCancelamentoDestinatario(kChave, pedidoUsado, retorno, arquivo); }, mensagem, "EzovNFCeCheckParamsException");
            // The refusal comes before the writing, so no file is left that could pass for a
            // registered cancellation.
            QVERIFY(!QFileInfo::exists(arquivo));
            return;
        }
        const QString proc = c.GerarXMLCancelamentoDestinatario(kChave, pedidoUsado, retorno, arquivo);
        if (caso == QLatin1String("semevento")) {
            QVERIFY(proc.isEmpty());
            return;
        }
        QVERIFY2(proc.contains(QStringLiteral("<procEventoNFe xmlns=\"%1\" versao=\"1.00\"><evento ").arg(kNs)), qPrintable(proc));
        // The request stands before the reply in the file, and the signed event is kept as it was
        // sent.
        QVERIFY(proc.indexOf(QLatin1String("<tpEvento>") + tipo) < proc.indexOf(QLatin1String("<retEvento ")));
        QVERIFY(proc.endsWith(QLatin1String("</retEvento></procEventoNFe>")));
        QCOMPARE(leArquivo(arquivo), proc);

        // Any event with its reply; a conciliation only once the authority took it.
        const QString evento = c.GerarXMLEventoDestinatario(QStringLiteral("ID110750"), pedido, retorno, {});
        QVERIFY(evento.contains(QStringLiteral("<evento ")) && evento.contains(QStringLiteral("<retEvento ")));
        QVERIFY(c.CheckXmlAutorizado(retorno));
        // The same input gives the same XML by both ways. The conciliation adds just the condition
        // that the authority accepted the event.
        QCOMPARE(c.GerarXMLConciliacaoFinanceiraDestinatario(QStringLiteral("ID110750"), pedido, retorno, {}), evento);
        QString recusado = retorno;
        recusado.replace(QStringLiteral("<cStat>135</cStat>"), QStringLiteral("<cStat>573</cStat>"));
        QVERIFY(!c.CheckXmlAutorizado(recusado));
        esperaFalha([&] { c.GerarXMLConciliacaoFinanceiraDestinatario(QStringLiteral("ID110750"), pedido, recusado, {}); },
                    QStringLiteral("Não foi possível gerar o XML Destinatário: A Conciliação Financeira não está autorizada."),
                    "EzovNFCeEventoXmlDestinatario");
        esperaFalha([&] { c.GerarXMLEventoDestinatario(QStringLiteral("ID110750"), {}, retorno, {}); },
                    QStringLiteral("Log de envio do evento não informado"), "EzovNFCeEventoCheckParams");
    }

    // ---- fiscal events ------------------------------------------------------------------------------

    // The event lot the stub received in its last post.
    QString ultimoLote() const
    {
        // The lot is cut out of the SOAP envelope by its local name. If the last post held no
        // event lot the result would be empty, and the checks on its content would fail.
        QString lote;
        TzovVerUdidu().XPathSelectSingleNode(QString::fromUtf8(m_sefaz->requests().last().body),
                                             QStringLiteral("//*[local-name()=\"envEvento\"]"), &lote);
        return lote;
    }
    // The cancellation, the substitution, the conciliation and the EPEC share this action, so an
    // answer set for one would also serve the others. They differ in the address and in the
    // event's type.
    static QString acaoEvento() { return QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento/nfeRecepcaoEvento"); }

    // The cancellation posted, schema-checked and signed; the registered ones leave the
    // recipient's file, and one whose file cannot be built still returns the reply.
    void cancelamento_data()
    {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("chaveDoRetorno");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("arquivo");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("xJust");
        // The statuses 135, 155 and 136 all count as registered for a cancellation and leave the
        // recipient's file, while 573 does not.
        QTest::newRow("registrado 135") << "vm60" << 1 << "135" << kChave << "/ws/nfeRecepcaoEvento4.asmx" << true << QString() << QString();
        // What the operator types stays text inside the signed event.
        QTest::newRow("justificativa com marcação") << "vm60" << 1 << "135" << kChave << "/ws/nfeRecepcaoEvento4.asmx" << true
                                                    << "Troca <cliente> & loja" << "Troca &lt;cliente&gt; &amp; loja";
        QTest::newRow("registrado fora do prazo 155") << "vm60" << 1 << "155" << kChave << "/ws/nfeRecepcaoEvento4.asmx" << true << QString() << QString();
        QTest::newRow("registrado sem vínculo 136") << "vm60" << 1 << "136" << kChave << "/ws/nfeRecepcaoEvento4.asmx" << true << QString() << QString();
        QTest::newRow("rejeitado 573") << "vm60" << 1 << "573" << kChave << "/ws/nfeRecepcaoEvento4.asmx" << false << QString() << QString();
        QTest::newRow("sequência 7") << "vm60" << 7 << "573" << kChave << "/ws/nfeRecepcaoEvento4.asmx" << false << QString() << QString();
        // The older manual changes the address alone: the action and the event remain the same.
        QTest::newRow("manual 5.0b") << "vm50b" << 1 << "135" << kChave << "/ws/nfeRecepcaoEvento3.asmx" << true << QString() << QString();
        // The authority registered the event, but its reply names another key. The cancellation is
        // valid all the same, so the call returns the reply and reports the problem with the file
        // apart.
        QTest::newRow("registrado, arquivo falha") << "vm60" << 1 << "135" << QStringLiteral("35261212345678000100650010000000021123456781")
                                                   << "/ws/nfeRecepcaoEvento4.asmx" << false << QString() << QString();
    }
    void cancelamento()
    {
        QFETCH(QString, manual);
        QFETCH(int, sequencia);
        QFETCH(QString, cStat);
        QFETCH(QString, chaveDoRetorno);
        QFETCH(QString, caminho);
        QFETCH(bool, arquivo);
        QFETCH(QString, justificativa);
        QFETCH(QString, xJust);
        // Rows without a reason of their own take this one. It goes in with accents and must come
        // out without them: "digitação" becomes "digitacao".
        if (justificativa.isEmpty()) {
            justificativa = QStringLiteral("Cancelamento por erro de digitação");
            xJust = QStringLiteral("Cancelamento por erro de digitacao");
        }
        TzovNFCe c;
        configura(c);
        c.SetVersaoManual(manual);
        m_sefaz->resposta(acaoEvento(), SefazStub::retEnvEvento(chaveDoRetorno, cStat));
        // The time zone and the lot's number are left empty. The checks below expect the offset
        // -03:00 and the lot 1, and the date, typed day first, rewritten in the order XML uses.
        const QString retorno = c.CancelarNF(kChave, QStringLiteral("135260000000001"), justificativa, QStringLiteral("14/12/2026 14:06:46"),
                                             sequencia, QString(), QString());
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno, QStringLiteral("infEvento")), cStat);
        const StubServer::Request post = m_sefaz->requests().last();
        QCOMPARE(post.path, caminho.toUtf8());
        QCOMPARE(SefazStub::acao(post), acaoEvento());
        const QString lote = ultimoLote();
        // The sequence has two digits in the Id, so 7 becomes "07", but stands without the zero in
        // nSeqEvento.
        const QString seq = QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0'));
        QVERIFY2(lote.contains(QStringLiteral("<idLote>1</idLote>")), qPrintable(lote));
        QVERIFY(lote.contains(QStringLiteral("<infEvento Id=\"ID110111%1%2\">").arg(kChave, seq)));
        QVERIFY(lote.contains(QStringLiteral("<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000100</CNPJ>")));
        QVERIFY(lote.contains(QStringLiteral("<dhEvento>2026-12-14T14:06:46-03:00</dhEvento>")));
        QVERIFY(lote.contains(QStringLiteral("<nSeqEvento>%1</nSeqEvento>").arg(sequencia)));
        QVERIFY2(lote.contains(QStringLiteral("<xJust>%1</xJust>").arg(xJust)), qPrintable(lote));
        // This is the cancellation's own schema. It also checks the event's details, which the
        // general schema of the event lot lets through, as epecDeDuasNotas() shows.
        validaEsquema(lote, QStringLiteral("envEventoCancNFe_v1.00.xsd"));
        QString saida;
        QVERIFY2(verifica(lote, &saida, "infEvento"), qPrintable(saida));
        const QStringList logs = arquivos(pastaLog());
        QCOMPARE(logs.filter(QRegularExpression(QStringLiteral("-%1-caneve-env\\.xml$").arg(kChave))).size(), 1);
        QCOMPARE(logs.filter(QRegularExpression(QStringLiteral("-%1-caneve-ret\\.xml$").arg(kChave))).size(), 1);

        const QString destino = xmlDest() + kChave + QStringLiteral("-caneve.xml");
        QCOMPARE(QFileInfo::exists(destino), arquivo);
        if (arquivo) {
            // An empty text means that the file was written without trouble. The last branch
            // expects it empty too: after a refusal no file was due, so its absence is no failure.
            QVERIFY(c.FalhaArquivoDestinatario().isEmpty());
            validaEsquema(leArquivo(destino), QStringLiteral("procEventoCancNFe_v1.00.xsd"));
        } else if (chaveDoRetorno != kChave) {
            QCOMPARE(c.FalhaArquivoDestinatario(),
                     QStringLiteral("A chave do log de pedido de cancelamento não confere com a chave do log de retorno de cancelamento."));
        } else {
            QVERIFY(c.FalhaArquivoDestinatario().isEmpty());
        }
    }

    // Every refusal comes before anything is signed, logged or posted.
    void cancelamentoRecusas_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("dataHora");
        QTest::addColumn<QString>("fuso");
        QTest::addColumn<QString>("mensagem");
        const QString just = QStringLiteral("Cancelamento por erro de digitacao");
        const QString prot = QStringLiteral("135260000000001");
        QTest::newRow("protocolo vazio") << kChave << "" << just << "" << "" << "Código do Protocolo não pode ser vazio.";
        QTest::newRow("fuso sem sinal") << kChave << prot << just << "" << "03:00"
                                        << "Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM";
        // The date is well formed but that day does not exist, so the calendar is checked and not
        // just the pattern.
        QTest::newRow("data inválida") << kChave << prot << just << "31/02/2026 10:00:00" << "" << "Data/Hora do evento inválida";
        QTest::newRow("chave vazia") << "  " << prot << just << "" << "" << "Chave da NF-e está vazia";
        QTest::newRow("chave de 43") << kChave.left(43) << prot << just << "" << "" << "Chave da NF-e deve conter exatamente 44 dígitos";
        // The reason has exactly 14 characters, one below the minimum. The protocol two rows down
        // is also one digit short.
        QTest::newRow("justificativa de 14") << kChave << prot << "Erro de digita" << "" << ""
                                             << "Justificativa deve ter no mínimo 15 dígitos";
        QTest::newRow("protocolo de 14") << kChave << prot.left(14) << just << "" << "" << "Número do protocolo deve ter 15 dígitos";
        // Still 44 characters long, so it passes the length check and is stopped by the one for
        // digits.
        QTest::newRow("chave com letra") << QStringLiteral("A") + kChave.mid(1) << prot << just << "" << ""
                                         << "Chave da NF-e deve conter apenas números";
    }
    void cancelamentoRecusas()
    {
        QFETCH(QString, chave);
        QFETCH(QString, protocolo);
        QFETCH(QString, justificativa);
        QFETCH(QString, dataHora);
        QFETCH(QString, fuso);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        const int posts = int(m_sefaz->requests().size());
        esperaFalha([&] { c.CancelarNF(chave, protocolo, justificativa, dataHora, 1, fuso, QStringLiteral("1")); }, mensagem,
                    "EzovNFCeCheckParamsException");
        // The same bad values go through the substitution too, with the other arguments good, so
        // both ways must refuse them with the same message.
        esperaFalha([&] {
            c.CancelarNFSubstituicao(chave, protocolo, justificativa, dataHora, 1, fuso, QStringLiteral("35"), QStringLiteral("PDV 1.0"),
                                     kChave, taEmpresaEmitente, QStringLiteral("1"));
        }, mensagem, "EzovNFCeCheckParamsException");
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        // No log either: a file of a request that was never sent would mislead whoever looks for
        // the event later.
        QVERIFY(arquivos(pastaLog()).isEmpty());
    }

    // The substitution names the note that replaces the cancelled one; before the manual 6.0
    // the request is built and logged, then refused without a post.
    void cancelamentoPorSubstituicao()
    {
        const QString outra = QStringLiteral("35261212345678000100650010000000021123456781");
        TzovNFCe c;
        configura(c);
        // The first key is good, and the key of the replacing note is one digit short. Its message
        // names the referenced note, so the operator knows which of the two to correct.
        esperaFalha([&] {
            c.CancelarNFSubstituicao(kChave, QStringLiteral("135260000000001"), QStringLiteral("Nota substituida por outra"), {}, 1, {},
                                     QStringLiteral("35"), QStringLiteral("PDV 1.0"), outra.left(43), taEmpresaEmitente, {});
        }, QStringLiteral("Chave da NF-e referenciada deve conter exatamente 44 dígitos"), "EzovNFCeCheckParamsException");
        // The reply carries the event type 110112, like the request. The plain cancellation is
        // 110111.
        m_sefaz->resposta(acaoEvento(), SefazStub::retEnvEvento(kChave, QStringLiteral("135"), QStringLiteral("110112")));
        c.CancelarNFSubstituicao(kChave, QStringLiteral("135260000000001"), QStringLiteral("Nota substituida por outra"), {}, 1, {},
                                 QStringLiteral("35"), QStringLiteral("PDV 1.0"), outra, taEmpresaEmitente, {});
        const QString lote = ultimoLote();
        QVERIFY(lote.contains(QStringLiteral("<infEvento Id=\"ID110112%1\">").arg(kChave + QStringLiteral("01"))));
        QVERIFY(lote.contains(QStringLiteral("<cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>PDV 1.0</verAplic>"
                                             "<nProt>135260000000001</nProt><xJust>Nota substituida por outra</xJust><chNFeRef>%1</chNFeRef>")
                                  .arg(outra)));
        validaEsquema(lote, QStringLiteral("envEventoCancSubst_v1.00.xsd"));
        // The file has the same ending as that of a plain cancellation, so for one note there is a
        // single place to look.
        QVERIFY(QFileInfo::exists(xmlDest() + kChave + QStringLiteral("-caneve.xml")));

        limpaLogs();
        c.SetVersaoManual(vm50b);
        const int posts = int(m_sefaz->requests().size());
        // The refusal is caught as PdvError and compared by its text, without asking for a class
        // name.
        try {
            c.CancelarNFSubstituicao(kChave, QStringLiteral("135260000000001"), QStringLiteral("Nota substituida por outra"), {}, 1, {},
                                     QStringLiteral("35"), QStringLiteral("PDV 1.0"), outra, taEmpresaEmitente, {});
            QFAIL("substitution before 6.0 accepted");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cancelamento por substituição disponível somente para NFCe a partir versão 4.00"));
        }
        // The request was built and logged but did not leave the machine. The log's own ending,
        // "-caneve-sub-env.xml", tells it from a plain cancellation.
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-caneve-sub-env.xml")).size(), 1);
    }

    // Ceará's Integrador carries the cancellation; the recipient's file follows.
    void cancelamentoPeloIntegrador()
    {
        const QString entrada = p(QStringLiteral("canc/input"));
        const QString saida = p(QStringLiteral("canc/output"));
        IntegradorEmulator emulador(entrada, saida);
        IntegradorEmulator::Resposta r;
        r.texto = SefazStub::retEnvEvento(kChave);
        emulador.roteiro(r);
        emulador.start();
        TzovNFCe c;
        configura(c);
        // The state is still SP here. The switch alone sends the event through the Integrador.
        c.Integrador().Ativar = true;
        c.Integrador().SetDiretorioEntrada(entrada);
        c.Integrador().SetDiretorioSaida(saida);
        c.Integrador().NumeroSessao = 333333;
        c.Integrador().TimeOut = 5;
        const int posts = int(m_sefaz->requests().size());
        const QString retorno = c.CancelarNF(kChave, QStringLiteral("135260000000001"), QStringLiteral("Cancelamento por erro de digitacao"),
                                             {}, 1, {}, {});
        emulador.stop();
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno, QStringLiteral("infEvento")), QStringLiteral("135"));
        // The event went by file, so the stub saw no new request.
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        QCOMPARE(c.Integrador().NumeroSessao, 333334);
        const QStringList pedidos = emulador.pedidos();
        QCOMPARE(pedidos.size(), 1);
        QVERIFY(pedidos.first().contains(QStringLiteral("<Metodo Nome=\"HRecepcaoEvento\">")));
        QVERIFY(pedidos.first().contains(QStringLiteral("<Nome>NumeroNFCe</Nome><Valor>%1</Valor>").arg(kChave)));
        const QString base64 = QRegularExpression(QStringLiteral("<Valor>([A-Za-z0-9+/=]{200,})</Valor>")).match(pedidos.first()).captured(1);
        // The payload is the event lot in Base64, readable once decoded. The type shows that it is
        // the plain cancellation.
        QVERIFY(QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1())).contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
        QVERIFY(QFileInfo::exists(xmlDest() + kChave + QStringLiteral("-caneve.xml")));
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-333333-caneve-ret-nfce.xml")).size(), 1);
    }

    // The conciliation records how the sale was paid; its group carries only what was given.
    void conciliacao_data()
    {
        QTest::addColumn<QStringList>("pagamento");  // tPag, vPag, dPag, indPag, CNPJIF, tBand, cAut, CNPJPag, UFPag
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("detPag");
        QTest::addColumn<bool>("arquivo");
        QTest::newRow("só obrigatórios, 135") << QStringList{"03", "30.00", "2026-12-14"} << "135"
                                              << "<detPag><tPag>03</tPag><vPag>30.00</vPag><dPag>2026-12-14</dPag></detPag>" << true;
        // The reply's status and the expected group are not reached in this row: the empty value
        // is refused before anything is posted.
        QTest::newRow("valor vazio") << QStringList{"03", "", "2026-12-14"} << "573"
                                     << "<detPag><tPag>03</tPag><vPag></vPag><dPag>2026-12-14</dPag></detPag>" << false;
        // Status 136 leaves no file for the conciliation, although it does for a cancellation and
        // for an EPEC. The group's order is the schema's and not that of the column's list.
        QTest::newRow("cartão, 136") << QStringList{"03", "30.00", "2026-12-14", "1", "11222333000181", "01", "123456", "12345678000100", "SP"}
                                     << "136"
                                     << "<detPag><indPag>1</indPag><tPag>03</tPag><vPag>30.00</vPag><dPag>2026-12-14</dPag>"
                                        "<CNPJPag>12345678000100</CNPJPag><UFPag>SP</UFPag><CNPJIF>11222333000181</CNPJIF><tBand>01</tBand>"
                                        "<cAut>123456</cAut></detPag>"
                                     << false;
    }
    void conciliacao()
    {
        QFETCH(QStringList, pagamento);
        QFETCH(QString, cStat);
        QFETCH(QString, detPag);
        QFETCH(bool, arquivo);
        // Rows give as many values as they need. Filling the list up to 9 makes the missing ones
        // empty strings, so that at() can be used for each position, and empty values must not
        // appear in the group.
        pagamento.resize(9);
        TzovNFCe c;
        configura(c);
        m_sefaz->resposta(acaoEvento(), SefazStub::retEnvEvento(kChave, cStat, QStringLiteral("110750")));
        // The order of the arguments differs from that of the column, so the values are picked by
        // index: 3 is indPag, 0 is tPag, 1 is vPag, 2 is dPag, and so on as the column's note
        // lists them.
        const auto enviar = [&] {
            c.EnviarConciliacaoFinanceira(kChave, QStringLiteral("PDV 1.0"), QStringLiteral("2026-12-14T14:06:46"), {}, {}, 1, pagamento.at(3),
                                          pagamento.at(0), {}, pagamento.at(1), pagamento.at(2), pagamento.at(7), pagamento.at(8), pagamento.at(4), pagamento.at(5),
                                          pagamento.at(6), {}, {});
        };
        if (pagamento.at(1).isEmpty()) {
            // The authority's schema wants a value: the empty element is there, and refused.
            const int posts = int(m_sefaz->requests().size());
            try {
                enviar();
                QFAIL("an empty payment value passed the schema");
            } catch (const EzovSchemaValidationException &) {
                // Expected: the schema refuses the empty value.
            }
            // The messages stay in the component after the exception. They must name the field and
            // show the empty value in quotes.
            const QString erros = c.ErrosValidador().join(QLatin1Char('\n'));
            QVERIFY2(erros.contains(QStringLiteral("vPag")) && erros.contains(QStringLiteral("''")), qPrintable(erros));
            // The conciliation is checked against its schema without ValidarEsquemaAntesEnvio
            // being set, and the check comes before the post.
            QCOMPARE(int(m_sefaz->requests().size()), posts);
            return;
        }
        enviar();
        const QString lote = ultimoLote();
        QVERIFY2(lote.contains(detPag), qPrintable(lote));
        QVERIFY(lote.contains(QStringLiteral("<infEvento Id=\"ID110750%1\">").arg(kChave + QStringLiteral("01"))));
        validaEsquema(lote, QStringLiteral("envEventoEConf_v1.00.xsd"));
        QCOMPARE(QFileInfo::exists(xmlDest() + kChave + QStringLiteral("-econf.xml")), arquivo);
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-%1-1-econf-env.xml").arg(kChave)).size(), 1);
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-%1-1-econf-ret.xml").arg(kChave)).size(), 1);

        // Its cancellation names the conciliation's protocol.
        m_sefaz->resposta(acaoEvento(), SefazStub::retEnvEvento(kChave, QStringLiteral("135"), QStringLiteral("110751"), QStringLiteral("2")));
        // The cancellation has its own lot, 7, and its own sequence, 2. It points at the protocol
        // of the conciliation and not at that of the note.
        c.CancelarConciliacaoFinanceira(kChave, QStringLiteral("PDV 1.0"), {}, QStringLiteral("7"), {}, 2, QStringLiteral("135260000000077"));
        const QString cancelamento = ultimoLote();
        QVERIFY(cancelamento.contains(QStringLiteral("<idLote>7</idLote>")));
        QVERIFY(cancelamento.contains(QStringLiteral("<nProtEvento>135260000000077</nProtEvento>")));
        validaEsquema(cancelamento, QStringLiteral("envEventoCancEConf_v1.00.xsd"));
        // The file has an ending of its own, so it does not overwrite that of the conciliation it
        // cancels.
        QVERIFY(QFileInfo::exists(xmlDest() + kChave + QStringLiteral("-canceconf.xml")));
    }

    void conciliacaoRecusas_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("CNPJ de 12") << "123456780001" << kChave << 1 << "vm60" << "CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF.";
        // Eleven digits satisfy the event's own check, which allows a CPF. The component's
        // configuration wants 14 and stops it afterwards with another message.
        QTest::newRow("CPF passa as verificações do evento") << "12345678909" << kChave << 1 << "vm60" << "O CNPJ não possui 14 digitos. 12345678909";
        QTest::newRow("chave com letra") << "12345678000100" << QStringLiteral("X") + kChave.mid(1) << 1 << "vm60"
                                         << "Chave da NFC-e deve conter apenas números.";
        // The sequence has two places in the event's Id, so 99 is the last one that fits.
        QTest::newRow("sequência 100") << "12345678000100" << kChave << 100 << "vm60" << "Sequência mínima de 1 e máxima de 99.";
        QTest::newRow("manual 5.0b") << "12345678000100" << kChave << 1 << "vm50b"
                                     << "Envio de Conciliação Financeira disponível somente para NFCe a partir da versão 6.00";
    }
    void conciliacaoRecusas()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, chave);
        QFETCH(int, sequencia);
        QFETCH(QString, manual);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        // Set after configura(), which would otherwise put the usual CNPJ back.
        c.SetCNPJ(cnpj);
        c.SetVersaoManual(manual);
        const int posts = int(m_sefaz->requests().size());
        // The failures here come from different checks and may differ in class, so the common base
        // is caught and just the text is compared.
        try {
            c.EnviarConciliacaoFinanceira(chave, QStringLiteral("PDV 1.0"), {}, {}, {}, sequencia, {}, QStringLiteral("03"), {},
                                          QStringLiteral("30.00"), QStringLiteral("2026-12-14"), {}, {}, {}, {}, {}, {}, {});
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), mensagem);
        }
        QCOMPARE(int(m_sefaz->requests().size()), posts);
    }

    // ---- EPEC ---------------------------------------------------------------------------------------

    void epecDestinatario_data()
    {
        QTest::addColumn<QString>("destinatario");  // the note's dest group in place of the console's
        QTest::addColumn<QString>("esperado");      // the event's, or the failure's text
        const QString erro = QStringLiteral("Não foi possível montar o EPEC da nota porque o xml de entrada é inválido. Erro: ");
        // Without an address the recipient has no state of its own, and the event carries SP, the
        // state of the issuer. The expected text also shows that the group stands between the
        // issuer's IE and the total.
        QTest::newRow("CPF sem endereço") << "<dest><CPF>12345678909</CPF><xNome>MARIA</xNome><indIEDest>9</indIEDest></dest>"
                                          << "<IE>111222333444</IE><dest><UF>SP</UF><CPF>12345678909</CPF></dest><vNF>";
        // "ISENTO" is a word and not a number, so the event leaves the IE out. The next row has a
        // number, and there it stays.
        QTest::newRow("CNPJ isento") << "<dest><CNPJ>11222333000181</CNPJ><enderDest><UF>RJ</UF></enderDest><IE>ISENTO</IE></dest>"
                                     << "<dest><UF>RJ</UF><CNPJ>11222333000181</CNPJ></dest>";
        QTest::newRow("CNPJ com IE") << "<dest><CNPJ>11222333000181</CNPJ><enderDest><UF>SP</UF></enderDest><IE>123456789</IE></dest>"
                                     << "<dest><UF>SP</UF><CNPJ>11222333000181</CNPJ><IE>123456789</IE></dest>";
        // The foreign document's element is written empty although the note has a value for it.
        // The state is EX.
        QTest::newRow("estrangeiro") << "<dest><idEstrangeiro>AB123456</idEstrangeiro><enderDest><UF>EX</UF></enderDest></dest>"
                                     << "<dest><UF>EX</UF><idEstrangeiro></idEstrangeiro></dest>";
        QTest::newRow("sem destinatário") << "" << "<IE>111222333444</IE><vNF>";
        // Ten digits fit neither a CPF nor a CNPJ. The message is the failure's, with the fixed
        // opening that every fault of the input note has.
        QTest::newRow("CPF de 10") << "<dest><CPF>1234567890</CPF></dest>" << erro + "CNPJ/CPF do destinatário é inválido";
    }
    void epecDestinatario()
    {
        QFETCH(QString, destinatario);
        QFETCH(QString, esperado);
        TzovNFCe c;
        configura(c);
        QString n = nota();
        // The pattern takes everything between the tags, which works because the note has one
        // recipient and no line breaks, at which the dot would stop. An empty replacement removes
        // the group.
        n.replace(QRegularExpression(QStringLiteral("<dest>.*</dest>")), destinatario);
        try {
            const QString lote = c.MontarEPEC(QStringLiteral("1"), n, QStringLiteral("2026-12-14T14:06:46-03:00"));
            QVERIFY2(lote.contains(esperado), qPrintable(lote));
        } catch (const EzovException &e) {
            // A row that expects a failure ends here, and so does a row whose event could not be
            // built. In that case the comparison shows the unexpected message.
            QCOMPARE(e.message(), esperado);
            QCOMPARE(QByteArray(e.ClassName()), QByteArray("EzovNFCeEventoCheckParams"));
        }
    }

    // Two signed notes, one event each in one lot; signed, it satisfies the authority's schema
    // and xmlsec1. A note without a recipient after one with it carries none.
    void epecDeDuasNotas()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        // Another number and another code give the second note a key of its own, which the check
        // for two different keys below relies on.
        QString semDest = nota({{"nNF_B08", "11"}, {"cNF_B03", "124"}});
        semDest.replace(QRegularExpression(QStringLiteral("<dest>.*</dest>")), QString());
        QString comDest = nota();
        comDest.replace(QRegularExpression(QStringLiteral("<dest>.*</dest>")),
                        QStringLiteral("<dest><CNPJ>11222333000181</CNPJ><IE>123456789</IE></dest>"));
        // The recipients are changed before signing, since they are part of what the signature
        // covers. The note with a recipient goes first, to show that its data does not carry over
        // to the one without.
        const QString assinadas = c.AssinarNota(comDest + semDest);
        QCOMPARE(ContarNotas(assinadas), 2);
        const QString lote = c.MontarEPEC(QStringLiteral("1"), assinadas, QStringLiteral("2026-12-14T14:06:46-03:00"));
        QCOMPARE(lote.count(QStringLiteral("<evento ")), 2);
        QCOMPARE(lote.count(QStringLiteral("<dest>")), 1);
        const QString primeira = GetChaveIdInfNFe(assinadas);
        // The search for the second key starts at the end of the first note. From the start of the
        // text it would find the first key again.
        const QString segunda = GetChaveIdInfNFe(assinadas.mid(assinadas.indexOf(QLatin1String("</NFe>"))));
        QVERIFY(primeira != segunda);
        // The event's CNPJ is that of the note's issuer, ending in 0195, and not the one set in
        // the component. The Id joins the type 110140, the key and the sequence 01.
        for (const QString &chave : {primeira, segunda})
            QVERIFY(lote.contains(QStringLiteral("<infEvento Id=\"ID110140%1\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"
                                                 "<chNFe>%2</chNFe><dhEvento>2026-12-14T14:06:46-03:00</dhEvento>")
                                      .arg(chave + QStringLiteral("01"), chave)));
        const QString assinado = c.AssinarEPEC(lote);
        QCOMPARE(assinado.count(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")), 2);
        // The event lot's schema lets any details through; the NFC-e EPEC schema checks them,
        // and it wants a recipient: the note without one cannot go in EPEC.
        validaEsquema(assinado, QStringLiteral("envEvento_v1.00.xsd"));
        QStringList detalhes = TzovVerUdidu().XPathSelectNodes(assinado, QStringLiteral("//*[local-name()=\"detEvento\"]"));
        QCOMPARE(detalhes.size(), 2);
        // Cut out of the lot, the element may have lost the namespace it took from its parent, and
        // without it the schema would not recognise it. The position 10 is just after
        // "<detEvento".
        for (QString &d : detalhes)
            if (!d.contains(QLatin1String("xmlns=")))
                d.insert(10, QStringLiteral(" xmlns=\"%1\"").arg(kNs));
        validaEsquema(detalhes.at(0), QStringLiteral("e110140NFCe_v1.00.xsd"));
        TzovVerUdidu u;
        // A recipient is required by the details' schema, so the second event is refused there
        // although the lot's schema let it pass.
        QVERIFY_THROWS_EXCEPTION(PdvError, u.ValidateSchema(detalhes.at(1), kNs, QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(
                                                                                      QStringLiteral("e110140NFCe_v1.00.xsd"))));
        QString saida;
        QVERIFY2(verifica(assinado, &saida, "infEvento"), qPrintable(saida));

        // Without idLote the signed lot takes "1".
        QString semLote = lote;
        semLote.replace(QStringLiteral("<idLote>1</idLote>"), QStringLiteral("<idLote></idLote>"));
        QVERIFY(c.AssinarEPEC(semLote).contains(QStringLiteral("<idLote>1</idLote>")));

        // The note is unsigned and its issuer's CNPJ is one digit short. Building the event does
        // not ask for a signature, so the check of the CNPJ is what answers.
        QString emitente13 = comDest;
        emitente13.replace(QStringLiteral("<CNPJ>12345678000195</CNPJ>"), QStringLiteral("<CNPJ>1234567800019</CNPJ>"));
        esperaFalha([&] { c.MontarEPEC(QStringLiteral("1"), emitente13, QStringLiteral("2026-12-14T14:06:46-03:00")); },
                    QStringLiteral("Não foi possível montar o EPEC da nota porque o xml de entrada é inválido. Erro: CNPJ/CPF do emitente é inválido"),
                    "EzovNFCeEventoCheckParams");
        // A text without a usable note fails as a whole with another class and message than a note
        // with one bad field.
        esperaFalha([&] { c.MontarEPEC(QStringLiteral("1"), QStringLiteral("<NFe/>"), QStringLiteral("2026-12-14T14:06:46-03:00")); },
                    QStringLiteral("Um problema foi encontrado durante a geração do XML de evento EPEC: \"Xml inválido para montar o evento EPEC.\""),
                    "EzovNFCeEventoException");
        esperaFalha([&] { c.MontarEPEC(QStringLiteral("L1"), comDest, QStringLiteral("2026-12-14T14:06:46-03:00")); },
                    QStringLiteral("idLote deve conter apenas números."), "EzovNFCeEventoException");
        esperaFalha([&] { c.AssinarEPEC({}); }, QStringLiteral("Xml para assinar não pode ser vazio."), "EzovNFCeEventoException");
    }

    // Events of notes the authority authorised, judged by it: the cancellation with the note's
    // protocol is registered once; the EPEC of a recipient by CNPJ with its IE passes the NFC-e
    // EPEC schema, here and at the authority.
    void eventosJulgadosPelaAutoridade_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<int>("cStat");
        // The numbers differ from those of autoridadeJulga(), since both write to the same ledger
        // and a number already taken would be refused as a duplicate.
        QTest::newRow("cancelamento") << "241" << "cancela" << 135;
        QTest::newRow("cancelamento com outro protocolo") << "242" << "protocoloErrado" << 222;
        QTest::newRow("cancelamento repetido") << "243" << "duasVezes" << 573;
        QTest::newRow("EPEC de destinatário com CNPJ e IE") << "244" << "epec" << 136;
        QTest::newRow("inutilização de número autorizado") << "245" << "inutiliza" << 241;
    }
    void eventosJulgadosPelaAutoridade()
    {
        QFETCH(QString, numero);
        QFETCH(QString, evento);
        QFETCH(int, cStat);
        // Both actions are given to the authority, so the note and its event are judged against
        // the same ledger.
        m_sefaz->respostaDaAutoridade(kAcaoSinc);
        m_sefaz->respostaDaAutoridade(acaoEvento());
        TzovNFCe c;
        configuraAssinatura(c);
        c.ValidarEsquemaAntesEnvio = true;
        QString retorno;
        QString xml = nota({{"nNF_B08", numero}});
        if (evento == QLatin1String("epec")) {
            // The recipient is changed before signing, and its IE goes with indIEDest 1. The lot
            // is then checked for the IE, which the EPEC has to carry over.
            xml.replace(QRegularExpression(QStringLiteral("<dest>.*</dest>")),
                        QStringLiteral("<dest><CNPJ>11222333000181</CNPJ><xNome>LOJA CLIENTE</xNome><indIEDest>1</indIEDest>"
                                       "<IE>123456789</IE></dest>"));
            const QString assinada = c.AssinarNota(xml);
            const QString lote = c.AssinarEPEC(c.MontarEPEC(QStringLiteral("5"), assinada, QStringLiteral("2026-12-14T14:06:46-03:00")));
            QVERIFY(lote.contains(QStringLiteral("<CNPJ>11222333000181</CNPJ><IE>123456789</IE></dest>")));
            retorno = c.EnviarEPEC(lote);
            // The authority keeps its events as type, colon and key. There must be exactly one for
            // this note.
            QCOMPARE(m_sefaz->autoridade().eventos().filter(QStringLiteral("110140:") + GetChaveIdInfNFe(assinada)).size(), 1);
        } else {
            const QString assinada = c.AssinarNota(xml);
            const QString chave = GetChaveIdInfNFe(assinada);
            const QString r = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
            QCOMPARE(GetValorTag(QStringLiteral("cStat"), r, QStringLiteral("infProt")), QStringLiteral("100"));
            // The protocol is made by the authority for this run, so it has to be read from the
            // reply: the cancellation is accepted with that one.
            const QString nProt = GetValorTag(QStringLiteral("nProt"), r);
            const auto cancela = [&](const QString &protocolo) {
                return c.CancelarNF(chave, protocolo, QStringLiteral("Cancelamento por erro de digitação"), QStringLiteral("14/12/2026 14:06:46"), 1,
                                    QString(), QString());
            };
            if (evento == QLatin1String("inutiliza")) {
                const QString acaoInut = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao4/nfeInutilizacaoNF4");
                m_sefaz->respostaDaAutoridade(acaoInut);
                // The year of the voiding is taken from the system clock, in two digits.
                const QString ano = QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
                const QString r = c.InutilizarNF({}, ano, QStringLiteral("12345678000195"), QStringLiteral("65"), QStringLiteral("1"), numero,
                                                 numero, QStringLiteral("Numeracao pulada pelo sistema"));
                QCOMPARE(GetValorTag(QStringLiteral("cStat"), r), QString::number(cStat));
                // The number belongs to an authorised note, so the voiding is refused and must not
                // be recorded either.
                QVERIFY(m_sefaz->autoridade().inutilizacoes().isEmpty());
                limpaLogs();
                return;
            }
            // The first cancellation must be registered, so that the one under test is a true
            // repetition.
            if (evento == QLatin1String("duasVezes"))
                QCOMPARE(GetValorTag(QStringLiteral("cStat"), cancela(nProt), QStringLiteral("infEvento")), QStringLiteral("135"));
            retorno = cancela(evento == QLatin1String("protocoloErrado") ? QStringLiteral("135269999999999") : nProt);
            const QList<SefazAutoridade::NotaAutorizada> ledger = m_sefaz->autoridade().autorizadas();
            const auto nota = std::find_if(ledger.cbegin(), ledger.cend(), [&](const SefazAutoridade::NotaAutorizada &a) { return a.chave == chave; });
            QVERIFY(nota != ledger.cend());
            // After the repeated cancellation the note is still cancelled: the refusal of the
            // second does not undo the first. With the wrong protocol the note stays valid.
            QCOMPARE(nota->cancelada, evento != QLatin1String("protocoloErrado"));
        }
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno, QStringLiteral("infEvento")), QString::number(cStat));
        limpaLogs();
    }

    // The signed EPEC goes to its own address; 136 leaves "<key>-epec.xml".
    void enviarEpec_data()
    {
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<bool>("arquivo");
        QTest::newRow("vinculado 136") << "136" << true;
        QTest::newRow("rejeitado 573") << "573" << false;
    }
    void enviarEpec()
    {
        QFETCH(QString, cStat);
        QFETCH(bool, arquivo);
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString lote = c.AssinarEPEC(c.MontarEPEC(QStringLiteral("3"), assinada, QStringLiteral("2026-12-14T14:06:46-03:00")));
        // The same lot without the signature is refused before any post. Its building is part of
        // the call, so the only difference from the good one is the signing.
        esperaFalha([&] { c.EnviarEPEC(c.MontarEPEC(QStringLiteral("3"), assinada, QStringLiteral("2026-12-14T14:06:46-03:00"))); },
                    QStringLiteral("A nota não possui assinatura"), "EzovNFCeEventoInvalidSigner");
        m_sefaz->resposta(acaoEvento(), SefazStub::retEnvEvento(chave, cStat, QStringLiteral("110140")));
        const QString retorno = c.EnviarEPEC(lote);
        QVERIFY(retorno.contains(QStringLiteral("<cStat>%1</cStat>").arg(cStat)));
        // The action is that of the other events, but the address is the EPEC's own, so the path
        // is what tells them apart here.
        QCOMPARE(m_sefaz->requests().last().path, QByteArray("/ws/NfeRecepcaoEPEC.asmx"));
        QVERIFY(m_sefaz->requests().last().body.contains("<cUF>35</cUF>"));
        // The 3 in the names is the lot's number given when the event was built.
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-3-epec-env.xml")).size(), 1);
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-3-epec-ret.xml")).size(), 1);
        // For the EPEC, 136 is the status that leaves the file.
        QCOMPARE(QFileInfo::exists(xmlDest() + chave + QStringLiteral("-epec.xml")), arquivo);
        if (arquivo)
            QVERIFY(leArquivo(xmlDest() + chave + QStringLiteral("-epec.xml")).contains(QStringLiteral("<retEvento ")));
    }

    void parametrosEpec_data()
    {
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("dataHora");
        QTest::addColumn<QString>("mensagem");
        // The full form has 25 characters, 19 for the date and time and 6 for the offset. Without
        // the offset it is refused.
        QTest::newRow("com fuso, 25") << "135260000000001" << "2026-12-14T14:06:46-03:00" << "";
        QTest::newRow("sem fuso, 19") << "135260000000001" << "2026-12-14T14:06:46"
                                      << "Data Hora do EPEC está em um formato inválido. Formato correto: YYYY-MM-DDThh:mm:ss-XX:XX";
        QTest::newRow("sem protocolo") << "" << "2026-12-14T14:06:46-03:00" << "Número de Protocolo do EPEC não foi informado";
        QTest::newRow("sem data") << "135260000000001" << "" << "Data Hora do EPEC não foi informado";
    }
    void parametrosEpec()
    {
        QFETCH(QString, protocolo);
        QFETCH(QString, dataHora);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        try {
            c.ValidarParametrosEPEC(protocolo, dataHora);
            // Reached when the check lets the values pass, which is right only for a row with no
            // message. A refused row goes to the handler, where an unexpected failure would be
            // compared with the empty text.
            QVERIFY(mensagem.isEmpty());
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    // ---- number voiding ---------------------------------------------------------------------------

    void inutilizacao_data()
    {
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<bool>("arquivo");
        QTest::newRow("homologada 102") << "102" << "15" << "15" << true;
        QTest::newRow("já inutilizada 563") << "563" << "15" << "15" << false;
        // The limit applies to the difference between the two numbers. From 1 to 10001 it is 10000
        // and passes, and the refusal test has 10002.
        QTest::newRow("10000 números a mais, no limite") << "102" << "1" << "10001" << true;
    }
    void inutilizacao()
    {
        QFETCH(QString, cStat);
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(bool, arquivo);
        TzovNFCe c;
        configura(c);
        // The year has to lie between 06 and the current one, so the tests take it from the clock.
        // A fixed year would not suit every day the tests run.
        const QString ano = QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao4/nfeInutilizacaoNF4"),
                          SefazStub::retInutNFe(cStat, ano, QStringLiteral("12345678000100"), QStringLiteral("1"), inicial, final));
        const QString retorno = c.InutilizarNF({}, ano, QStringLiteral("12345678000100"), QStringLiteral("65"), QStringLiteral("1"),
                                               inicial, final, QStringLiteral("Numeracao pulada pelo sistema"));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), cStat);
        // The Id has the state, the year, the CNPJ, the model, the series in 3 digits and the two
        // numbers in 9 each: 2, 2, 14, 2, 3, 9 and 9 digits, 41 in all.
        const QString id = QStringLiteral("35") + ano + QStringLiteral("12345678000100") + QStringLiteral("65001")
            + inicial.rightJustified(9, QLatin1Char('0')) + final.rightJustified(9, QLatin1Char('0'));
        // One row is also compared with a written-out text, so that a mistake in putting the
        // expected value together here would show. The first 4 digits are left out because the
        // year changes.
        if (inicial == QLatin1String("15"))
            QCOMPARE(id.mid(4), QStringLiteral("1234567800010065001000000015000000015"));
        QCOMPARE(c.CalculaChaveInutilizacao(ano, QStringLiteral("12345678000100"), QStringLiteral("65"), QStringLiteral("1"), inicial, final), id);
        const StubServer::Request post = m_sefaz->requests().last();
        QCOMPARE(post.path, QByteArray("/ws/NfeInutilizacao4.asmx"));
        QString pedido;
        QVERIFY(TzovVerUdidu().XPathSelectSingleNode(QString::fromUtf8(post.body), QStringLiteral("//*[local-name()=\"inutNFe\"]"), &pedido));
        QVERIFY2(pedido.contains(QStringLiteral("<infInut Id=\"ID%1\">").arg(id)), qPrintable(pedido));
        // The padding is for the Id alone: the elements have the series and the numbers as they
        // were given.
        QVERIFY(pedido.contains(QStringLiteral("<serie>1</serie><nNFIni>%1</nNFIni><nNFFin>%2</nNFFin>").arg(inicial, final)));
        validaEsquema(pedido, QStringLiteral("inutNFe_v4.00.xsd"));
        QString saida;
        QVERIFY2(verifica(pedido, &saida, "infInut"), qPrintable(saida));
        const QStringList logs = arquivos(pastaLog());
        QCOMPARE(logs.filter(QStringLiteral("-ped-inu.xml")).size(), 1);
        // "-ped-inu.xml" also ends in "-inu.xml", so the reply's log is found by the digit before
        // the ending.
        QCOMPARE(logs.filter(QRegularExpression(QStringLiteral("\\d-inu\\.xml$"))).size(), 1);
        const QString destino = xmlDest() + id + QStringLiteral("-inut.xml");
        QCOMPARE(QFileInfo::exists(destino), arquivo);
        if (arquivo)
            validaEsquema(leArquivo(destino), QStringLiteral("procInutNFe_v4.00.xsd"));
    }

    void inutilizacaoRecusas_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("mensagem");
        // The last year allowed is the current one, so the message in the second row has to be
        // built with it.
        const QString atual = QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
        // The difference here is 10001, one above the limit.
        QTest::newRow("10001 números") << atual << "1" << "10002"
                                       << "[I04]: 201 - Rejeição: Número máximo de numeração a inutilizar ultrapassou o limite (10000).";
        QTest::newRow("ano 05") << "05" << "1" << "1" << QStringLiteral("O Ano deve ser entre 06 e ") + atual;
        // Compared as numbers, 20 is above 15. The message quotes both, and the quotes are part of
        // it.
        QTest::newRow("inicial maior que final") << atual << "20" << "15"
                                                 << "O Número da Nota Fiscal Inicial \"20\" não pode ser maior que o número final \"15\"";
        QTest::newRow("ano de um dígito") << "7" << "1" << "1" << "O Ano informado na Inutilização deve possuir exatamente 2 dígitos.";
        // The accent is looked for ahead of the digits, so the answer speaks of the accent
        // although the value is no number either.
        QTest::newRow("ano com acento") << "2é" << "1" << "1" << "O Ano não pode conter acento: 2é";
    }
    void inutilizacaoRecusas()
    {
        QFETCH(QString, ano);
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        const int posts = int(m_sefaz->requests().size());
        esperaFalha([&] {
            c.InutilizarNF({}, ano, QStringLiteral("12345678000100"), QStringLiteral("65"), QStringLiteral("1"), inicial, final,
                           QStringLiteral("Numeracao pulada pelo sistema"));
        }, mensagem, "EzovNFCeCheckParamsException");
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        QVERIFY(arquivos(pastaLog()).isEmpty());
    }

    // The voiding's file is the shop's record: a failure to write it is told, the reply and both
    // logs stay.
    void inutilizacaoSemArquivo()
    {
        TzovNFCe c;
        configura(c);
        const QString ano = QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
        const QString id = c.CalculaChaveInutilizacao(ano, QStringLiteral("12345678000100"), QStringLiteral("65"), QStringLiteral("1"),
                                                      QStringLiteral("16"), QStringLiteral("20"));
        // A folder already has the name the file needs, so the writing fails whatever rights the
        // user running the tests has.
        QVERIFY(QDir().mkpath(xmlDest() + id + QStringLiteral("-inut.xml")));  // a folder where the file must go
        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao4/nfeInutilizacaoNF4"),
                          SefazStub::retInutNFe(QStringLiteral("102"), ano, QStringLiteral("12345678000100"), QStringLiteral("1"),
                                                QStringLiteral("16"), QStringLiteral("20")));
        const QString retorno = c.InutilizarNF({}, ano, QStringLiteral("12345678000100"), QStringLiteral("65"), QStringLiteral("1"),
                                               QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("Numeracao pulada pelo sistema"));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("102"));
        // The authority's answer counts as the result, and the trouble with the file is told
        // through this text. A caller that looks only at the reply would miss it.
        QVERIFY(!c.FalhaArquivoDestinatario().isEmpty());
        // The ending matches both the request's log and the reply's, hence two.
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-inu.xml")).size(), 2);
    }

    void chaveInutilizacao_data()
    {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("esperado");
        // A CPF is filled with zeros on the left to the 14 places of a CNPJ, so that the Id keeps
        // its length.
        QTest::newRow("CPF") << "vm60" << "12345678909" << "15" << "0001234567890965001000000015000000020";
        QTest::newRow("manual 5.0b") << "vm50b" << "12345678000100" << "15"
                                     << "Cálculo da ID de Inutilização não foi implementada para a versão (5.0b).";
        QTest::newRow("inicial maior") << "vm60" << "12345678000100" << "21"
                                       << "O Número da Nota Fiscal Inicial \"21\" não pode ser maior que o número final \"20\"";
        // The value is checked to be a whole number. Without that check the comparison with the
        // final number would have nothing to compare.
        QTest::newRow("inicial não numérico") << "vm60" << "12345678000100" << "1A"
                                              << "O Número da Nota Fiscal Inicial \"1A\" deve ser um número Inteiro.";
    }
    void chaveInutilizacao()
    {
        QFETCH(QString, manual);
        QFETCH(QString, documento);
        QFETCH(QString, inicial);
        QFETCH(QString, esperado);
        TzovNFCe c;
        configura(c);
        c.SetVersaoManual(manual);
        const QString ano = QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
        try {
            // The last column serves two purposes: the Id without its first 4 digits when the call
            // succeeds, or the failure's message. An Id built where a failure was due would not
            // match the message, so the row would fail.
            QCOMPARE(c.CalculaChaveInutilizacao(ano, documento, QStringLiteral("65"), QStringLiteral("1"), inicial, QStringLiteral("20")),
                     QStringLiteral("35") + ano + esperado);
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), esperado);
        }
    }

    // A reply that is not XML raises; the request's log stays.
    void respostaDoEventoQueNaoEXml()
    {
        TzovNFCe c;
        configura(c);
        // The text is sent without an envelope. extrairRetorno() lets plain text through, so it is
        // the later check for XML that has to stop it.
        m_sefaz->respostaBruta(acaoEvento(), "Servico indisponivel");
        try {
            c.CancelarNF(kChave, QStringLiteral("135260000000001"), QStringLiteral("Cancelamento por erro de digitacao"), {}, 1, {}, {});
            QFAIL("a text that is not XML taken as a reply");
        } catch (const EzovNFCeException &e) {
            QCOMPARE(e.message(), QStringLiteral("A resposta do servidor da SEFAZ não é um XML válido: Servico indisponivel"));
        }
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-caneve-env.xml")).size(), 1);
        // No log for the reply: a text that is no reply is not stored as one, while the request's
        // log stays as proof of what was sent.
        QVERIFY(arquivos(pastaLog()).filter(QStringLiteral("-caneve-ret.xml")).isEmpty());
        // Other tests use the same action, so the usual answer goes back in place.
        m_sefaz->resposta(acaoEvento(), SefazStub::retEnvEvento(kChave));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code is included below,
// where the whole class is already known.
PDV_TEST_GUILESS_MAIN(TstZovNFCe)
#include "tst_zovnfce.moc"
