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
#include <QtTest/QTest>
#include <zlib.h>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

const QString kChave = QStringLiteral("35261212345678000100650010000000011123456780");
const QString kSenha = QStringLiteral("segredo-123");

QStringList arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files);
}

QString leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");  // 36 characters
const QString kCSC = QStringLiteral("CSC-DE-TESTE-0123456789");

QByteArray gunzip(const QByteArray &dados)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray out;
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

QString sha1Hex(const QString &texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString entre(const QString &texto, const QString &abre, const QString &fecha)
{
    const qsizetype i = texto.indexOf(abre);
    const qsizetype f = i < 0 ? -1 : texto.indexOf(fecha, i + abre.size());
    return f < 0 ? QString() : texto.mid(i + abre.size(), f - i - abre.size());
}

QString protNFe(const QString &chave, const QString &cStat, const QString &digVal, const QString &nProt = QStringLiteral("135260000000001"))
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%4\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>%1</chNFe>"
                          "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>%4</nProt><digVal>%3</digVal><cStat>%2</cStat>"
                          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(chave, cStat, digVal, nProt);
}

// The synchronous reply: the lot's status and, when given, the note's protocol.
QString retEnviNFe(const QString &cStat, const QString &prot)
{
    return QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>%2</cStat>"
                          "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>%3</retEnviNFe>")
        .arg(kNs, cStat, prot);
}

const QString kAcaoSinc = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLote");
const QString kAcaoSincZip = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLoteZip");

} // namespace

class TstZovNFCe : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfce-XXXXXX")};
    std::unique_ptr<SefazStub> m_sefaz;

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    QString pastaLog() const { return p(QStringLiteral("log/")); }

    // A component ready for the road: SP, homologation, the stub's lists, the test certificate.
    void configura(TzovNFCe &c)
    {
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetUF(QStringLiteral("SP"));
        c.SetCNPJ(QStringLiteral("12345678000100"));
        c.SetArquivoServidoresHom(p(QStringLiteral("nfceServidoresHom.ini")));
        c.SetArquivoServidoresProd(p(QStringLiteral("nfceServidoresProd.ini")));
        c.SetDiretorioLog(pastaLog());
        c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        c.SetDiretorioXmlDestinatario(p(QStringLiteral("xmldest")));
        c.ArquivoCA = m_sefaz->certificatePath();
        c.SenhaCertificado = kSenha;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA"));
    }
    void limpaLogs()
    {
        QDir(pastaLog()).removeRecursively();
        QDir(p(QStringLiteral("xmldest"))).removeRecursively();
        QFile::remove(p(QStringLiteral("logerro/nfce_exception.log")));
    }
    QString servidores() const { return p(QStringLiteral("nfceServidoresHom.ini")); }
    void escreveServidores(const QStringList &extras = {}) const
    {
        m_sefaz->escreveServidores(servidores(), QStringLiteral("SP"), extras);
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), extras);
    }
    void esperaFalha(const std::function<void()> &f, const QString &mensagem, const char *classe)
    {
        try {
            f();
            QFAIL("no failure");
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), mensagem);
            QCOMPARE(QByteArray(e.ClassName()), QByteArray(classe));
        }
    }

    // An unsigned note of the console (pl_009o), with the fields given on top.
    QString nota(const Valores &daNota = {}, int itens = 1)
    {
        auto n = CriarLayout(pl_009o);
        n->SetDiretorioLogErro(p(QStringLiteral("logerro")));
        n->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        preencheNotaDoConsole(*n, pl_009o, itens, {}, daNota);
        n->Salvar();
        return n->LoteNFCe().last();
    }
    // A list with the QR-code and query addresses of both environments.
    void escreveServidoresQr()
    {
        m_sefaz->escreveServidores(servidores(), QStringLiteral("SP"), {},
                                   {QStringLiteral("SP_6.0=https://hom.sp/qrcode"), QStringLiteral("SP=https://hom.sp/qrcode"),
                                    QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("SP=https://hom.sp/consulta?a=1&b=2")});
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), {},
                                   {QStringLiteral("SP_6.0=https://prod.sp/qrcode"), QStringLiteral("SP=https://prod.sp/qrcode"),
                                    QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("SP=https://prod.sp/consulta")});
    }
    void configuraAssinatura(TzovNFCe &c)
    {
        configura(c);
        escreveServidoresQr();
        c.DanfceSettings().SetTokenNFCe(kCSC);
        c.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
    }
    bool verifica(const QString &xml, QString *saida)
    {
        const QString arquivo = p(QStringLiteral("assinado.xml"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(xml.toUtf8());
        f.close();
        QProcess pr;
        pr.setProcessChannelMode(QProcess::MergedChannels);
        pr.start(QStringLiteral("xmlsec1"), {"--verify", "--id-attr:Id", "http://www.portalfiscal.inf.br/nfe:infNFe", "--trusted-pem",
                                             CertificateStore::defaultFolder() + QStringLiteral("/LOJA.crt"), arquivo});
        pr.waitForFinished(60000);
        *saida = QString::fromLocal8Bit(pr.readAll());
        return pr.exitStatus() == QProcess::NormalExit && pr.exitCode() == 0;
    }
    void validaEsquema(const QString &xml, const QString &xsd)
    {
        TzovVerUdidu u;
        try {
            u.ValidateSchema(xml, kNs, QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(xsd));
        } catch (const PdvError &e) {
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'))));
        }
    }
    QString xmlDest() const { return p(QStringLiteral("xmldest/")); }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        QString erro;
        QDir().mkpath(CertificateStore::defaultFolder());
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"), kSenha, &erro),
                 qPrintable(erro));
        QVERIFY(SefazStub::montaEsquemas(p(QStringLiteral("Esquemas"))));
        m_sefaz = std::make_unique<SefazStub>();
        QVERIFY(m_sefaz->start());
    }
    void init()
    {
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
        QCOMPARE(c.UF(), QStringLiteral("SP"));

        QDir().mkpath(p(QStringLiteral("app/Templates/vm50")));
        for (const char *pasta : {"app/Templates", "app/Templates/vm50", "app/Templates/vm50/", "app/Templates/VM60"}) {
            c.SetDiretorioTemplates(p(QLatin1String(pasta)));
            QCOMPARE(c.DiretorioTemplates(), p(QStringLiteral("app/Templates/vm60/")));
        }
        QCOMPARE(c.GetDiretorioTemplatesUF(), p(QStringLiteral("app/Templates/vm60/SP/")));
        c.SetDiretorioLog(QString());
        QCOMPARE(c.DiretorioLog(), GetDiretorioAtual() + QStringLiteral("Log/"));

        QVERIFY(c.LoadTemplate(QStringLiteral("pedido_status.xml")).startsWith(QStringLiteral("<consStatServ")));
        c.SetVersaoManual(vm50);
        esperaFalha([&] { c.LoadTemplate(QStringLiteral("pedido_status.xml")); },
                    QStringLiteral("Arquivo de template não encontrado: ") + p(QStringLiteral("app/Templates/vm50/SP/pedido_status.xml")),
                    "EzovTemplateNotFoundException");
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
            c.SetArquivoServidoresProd(faltando);
            c.SetAmbiente(akProducao);
        } else if (caso == QLatin1String("lote"))
            c.MaxSizeLoteEnvio = 0;
        else if (caso == QLatin1String("log"))
            c.SetDiretorioLog(p(QStringLiteral("a/b/c")));
        mensagem.replace(QStringLiteral("%1"), faltando).replace(QStringLiteral("%2"), faltando).replace(QStringLiteral("%3"), p(QStringLiteral("a/b/c/")));
        if (mensagem.isEmpty()) {
            c.CheckConfig();
            return;
        }
        esperaFalha([&] { c.CheckConfig(); }, mensagem, "EzovNFCeCheckParamsException");
    }

    void certificados()
    {
        TzovNFCe c;
        esperaFalha([&] { c.ListarCertificados(nullptr); }, QStringLiteral("A lista do certificado não foi instanciada. "),
                    "EzovNFCeCheckParamsException");
        QVERIFY(c.ListarCertificados().contains(QStringLiteral("LOJA")));
        c.SenhaCertificado = QStringLiteral("errada");
        try {
            c.SetNomeCertificado(QStringLiteral("LOJA"));
            QFAIL("wrong password accepted");
        } catch (const NfeComponentError &) {
        }
        c.SenhaCertificado = kSenha;
        c.SetNomeCertificado(QStringLiteral("LOJA"));
        QVERIFY(c.GetVencimentoCertificado() > QDateTime::currentDateTime());
        QCOMPARE(c.TipoCertificado(), ckFile);
        QCOMPARE(c.HttpLibs(), QStringLiteral("wininet,sbb"));
        try {
            c.SetTipoCertificado(::TipoCertificado::CartaoInteligente);
            QFAIL("smart card accepted");
        } catch (const NfeComponentError &) {
        }
        try {
            c.SetVersaoEsquema(QStringLiteral("pl_010"), p(QStringLiteral("logerro")));
            QFAIL("unknown package accepted");
        } catch (const NfeComponentError &) {
        }
    }

    void printSettings()
    {
        TzovNFCe c;
        configura(c);
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), {},
                                   {QStringLiteral("SP_6.0=https://www.fazenda.sp.gov.br/nfce/qrcode")});
        c.DanfceSettings().SetLineDelimiter(QStringLiteral("|"));
        c.DanfceSettings().SetExibirDetalhamento(true);
        const QStringList linhas = c.MontarPrintSettings();
        QVERIFY(linhas.contains(QStringLiteral("URLSefazHom=SP")));
        QVERIFY(linhas.contains(QStringLiteral("URLSefazProd=https://www.fazenda.sp.gov.br/nfce/qrcode")));
        QVERIFY(linhas.contains(QStringLiteral("ExibirDetalhamento=-1")));
        QVERIFY(linhas.contains(QStringLiteral("ImprimirFrete=0")));
        QCOMPARE(linhas.first(), QStringLiteral("QtdeCopias=1"));
        QCOMPARE(linhas.last(), QStringLiteral("UFConfigIni=SP"));
        QVERIFY(!linhas.join(QLatin1Char('\n')).contains(QStringLiteral("TokenNFCe=")));  // empty entries leave
        c.SetArquivoServidoresProd(p(QStringLiteral("nao/existe.ini")));
        esperaFalha([&] { c.MontarPrintSettings(); },
                    QStringLiteral("O arquivo de servidores informado não existe: ") + p(QStringLiteral("nao/existe.ini")),
                    "EzovFileNotFoundException");
    }

    void statusDoServico()
    {
        TzovNFCe c;
        configura(c);
        const int antes = int(m_sefaz->requests().size());
        const QString retorno = c.StatusDoServico();
        QVERIFY2(retorno.startsWith(QStringLiteral("<retConsStatServ")), qPrintable(retorno));
        QVERIFY(retorno.endsWith(QStringLiteral("</retConsStatServ>")));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("107"));

        const QList<StubServer::Request> r = m_sefaz->requests();
        QCOMPARE(int(r.size()), antes + 1);
        QCOMPARE(r.last().path, QByteArray("/ws/NfeStatusServico4.asmx"));
        QCOMPARE(SefazStub::acao(r.last()), QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico4/nfeStatusServicoNF4"));
        QCOMPARE(r.last().clientCertificateSubject, QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"));
        TzovVerUdidu u;
        QString pedido;
        QVERIFY(u.XPathSelectSingleNode(QString::fromUtf8(r.last().body), QStringLiteral("//*[local-name()=\"consStatServ\"]"), &pedido));
        QCOMPARE(u.GetValueTag(QStringLiteral("tpAmb"), pedido), QStringLiteral("2"));
        QCOMPARE(u.GetValueTag(QStringLiteral("cUF"), pedido), QStringLiteral("35"));
        QVERIFY(pedido.contains(QStringLiteral("versao=\"4.00\"")));
        u.ValidateSchema(pedido, c.GetNamespaceNFe(), QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("consStatServ_v4.00.xsd")));

        const QStringList logs = arquivos(pastaLog());
        QCOMPARE(logs.size(), 2);
        QVERIFY(logs.filter(QRegularExpression(QStringLiteral("-ped-sta\\.xml$"))).size() == 1);
        QVERIFY(logs.filter(QRegularExpression(QStringLiteral("\\d-sta\\.xml$"))).size() == 1);
        const QString logRetorno = logs.filter(QRegularExpression(QStringLiteral("\\d-sta\\.xml$"))).first();
        QCOMPARE(leArquivo(pastaLog() + logRetorno), retorno);
    }

    void statusNomesDaLista_data()
    {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QStringList>("extras");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("acao");
        const QString w = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");
        QTest::newRow("5.0b") << "vm50b" << QStringList() << "/ws/NfeStatusServico3.asmx" << w + "NfeStatusServico2/nfeStatusServicoNF2";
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
        const QString fault = QStringLiteral("<soap:Fault xmlns:soap=\"%1\"><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                                             "<soap:Reason><soap:Text xml:lang=\"pt\">%2</soap:Text></soap:Reason></soap:Fault>")
                                  .arg(soap);
        const QString status = SefazStub::retConsStatServ();
        QTest::newRow("envelope com retConsStatServ") << SefazStub::envelope(status) << status << 0;
        QTest::newRow("corpo sem elemento conhecido")
            << QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body><outro xmlns=\"urn:x\">1</outro></soap:Body></soap:Envelope>").arg(soap)
            << "<outro xmlns=\"urn:x\">1</outro>" << 0;
        QTest::newRow("texto simples") << "Servico indisponivel" << "*" << 0;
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
        if (esperado.startsWith(QLatin1Char('~'))) {
            // The reason element itself.
            QVERIFY2(obtido.startsWith(QStringLiteral("<soap:Text")) && obtido.endsWith(esperado.mid(1) + QStringLiteral("</soap:Text>")),
                     qPrintable(obtido));
        } else {
            QCOMPARE(obtido, esperado == QLatin1String("*") ? resposta : esperado);
        }
        const QString log = leArquivo(p(QStringLiteral("logerro/nfce_exception.log")));
        QCOMPARE(int(log.count(QStringLiteral("EzovNFCeException :"))), linhasLog);
    }

    void consultas()
    {
        TzovNFCe c;
        configura(c);
        for (const QString &recibo : {QStringLiteral("35100000000000"), QStringLiteral("3510000000000001")})
            esperaFalha([&] { c.ConsultarRecibo(recibo); }, QStringLiteral("Número do Recibo deve ter exatamente 15 dígitos: ") + recibo,
                        "EzovNFCeCheckParamsException");
        QVERIFY(arquivos(pastaLog()).isEmpty());

        const QString recibo = c.ConsultarRecibo(QStringLiteral("351000000000001"));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), recibo), QStringLiteral("104"));
        QCOMPARE(SefazStub::acao(m_sefaz->requests().last()),
                 QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4/nfeRetAutorizacaoLote4"));
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("351000000000001")).size(), 2);

        limpaLogs();
        c.SalvarLogsEmDisco = false;
        const QString sit = c.ConsultarNF(kChave);
        QVERIFY(sit.startsWith(QStringLiteral("<retConsSitNFe")));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), sit), QStringLiteral("100"));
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
        f.write("[SP]\r\nNfeConsulta4=https://127.0.0.1:1/ws/NfeConsulta4.asmx\r\n");
        f.close();
        try {
            c.ConsultarNF(kChave);
            QFAIL("no failure");
        } catch (const EzovNFCeConsultaException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao enviar pedido de consulta: ")), qPrintable(e.message()));
        }
    }

    void respostasDoFixtureValidam_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("xsd");
        QTest::newRow("status") << SefazStub::retConsStatServ() << "retConsStatServ_v4.00.xsd";
        QTest::newRow("situação") << SefazStub::retConsSitNFe(kChave) << "retConsSitNFe_v4.00.xsd";
        QTest::newRow("recibo") << SefazStub::retConsReciNFe(QStringLiteral("351000000000001")) << "retConsReciNFe_v4.00.xsd";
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
        QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe/Templates"));
        const QString banco = p(QStringLiteral("emissor.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbConnectParams params;
        params.database = banco;
        params.password = QStringLiteral("masterkey");
        FbDatabase db;
        db.attach(params);
        db.executeImmediate(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_TPC, DOF_CER) values (7, '65', '0', 'LOJA')"));
        const QString sys = TSistema::GetInstance()->GetPathDataSistema();
        QDir().mkpath(sys);
        m_sefaz->escreveServidores(sys + QStringLiteral("nfceServidoresHom.ini"), QStringLiteral("SP"));
        m_sefaz->escreveServidores(sys + QStringLiteral("nfceServidoresProd.ini"), QStringLiteral("SP"));
        TClientDataSet prop;
        for (const char *f : {"PRS_IPDA", "PRS_CDET"})
            prop.AddField(QLatin1String(f), ftString, 1);
        for (const char *f : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB", "PRS_QTCD", "PRS_CQTC"})
            prop.AddField(QLatin1String(f), ftInteger);
        prop.CreateDataSet();
        prop.AppendRecord({QStringLiteral("N"), QStringLiteral("N"), 0, 0, 2, 1, 1});

        RecordingNfeComponent nfe;
        TzovNFCe nfce;
        nfce.SenhaCertificado = kSenha;
        const LoadConfigResult r = FiscalNoteConfig(db, prop, nfe, nfce)
                                       .LoadConfig(QStringLiteral("7"), QStringLiteral("12345678000100"), QStringLiteral("sp"), {});
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(nfce.UF(), QStringLiteral("SP"));
        QCOMPARE(nfce.Ambiente(), akHomologacao);
        QCOMPARE(nfce.NomeCertificado(), QStringLiteral("LOJA"));
        QCOMPARE(nfce.VersaoEsquema(), pl_009o);
        nfce.CheckConfig();
        QCOMPARE(nfce.DiretorioTemplates(), TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe/Templates/vm60/"));
    }

    // ---- the Integrador ---------------------------------------------------------------------

    void nomesEDatasDoIntegrador()
    {
        TzovNFCe c;
        c.Integrador().NumeroSessao = 111111;
        QCOMPARE(c.NomeLogIntegrador(QStringLiteral("rec"), QDateTime(QDate(2026, 12, 14), QTime(14, 6, 46, 7))),
                 QStringLiteral("2026-12-14-14-06-46-7-111111-rec-nfce.xml"));
        QCOMPARE(TzovNFCe::DataHoraIntegrador(QStringLiteral("<ide><dhEmi>2026-12-14T14:06:46-03:00</dhEmi></ide>")), QStringLiteral("20261214140646"));
        QCOMPARE(TzovNFCe::DataHoraIntegrador(QStringLiteral("<evento><dhEvento>2026-01-02T03:04:05-03:00</dhEvento></evento>")),
                 QStringLiteral("20260102030405"));
        QCOMPARE(TzovNFCe::DataHoraIntegrador(QStringLiteral("<x/>")).size(), 14);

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
        const QString sucesso = IntegradorEmulator::retorno(QStringLiteral("111111"), reply);
        QTest::newRow("sucesso, linhas em CR LF") << sucesso << "<retConsStatServ>\r\n<cStat>107</cStat>\r\n</retConsStatServ>";
        QTest::newRow("sem a frase de sucesso") << IntegradorEmulator::retorno(QStringLiteral("111111"), reply, false) << "*";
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
        const QString campo = QStringLiteral("500 Internal Server Error");
        esperaFalha([&] { c.DesempacotarRespostaIntegrador(QStringLiteral("NF111111|0|1|1|0|Enviado com sucesso + Retorno SEFAZ-CE|") + campo); },
                    QStringLiteral("Integrador não respondeu corretamente, resposta: ") + campo, "EzovNFCeIntegradorException");
    }

    void respostaPeloIdentificador()
    {
        const QString entrada = p(QStringLiteral("id/input"));
        const QString saida = p(QStringLiteral("id/output"));
        IntegradorEmulator emulador(entrada, saida);
        const QString arquivo = QStringLiteral("<Integrador><Identificador><Valor>222222</Valor></Identificador>"
                                               "<IntegradorResposta><Codigo>EE</Codigo><Valor>Metodo desconhecido</Valor></IntegradorResposta></Integrador>");
        IntegradorEmulator::Resposta bruta;
        bruta.modo = IntegradorEmulator::Resposta::Modo::Bruta;
        bruta.texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + arquivo;
        emulador.roteiro(bruta);
        emulador.start();
        TzovNFCe c;
        c.SetDiretorioLog(pastaLog());
        c.Integrador().Ativar = true;
        c.Integrador().SetDiretorioEntrada(entrada);
        c.Integrador().SetDiretorioSaida(saida);
        QCOMPARE(c.ComunicarIntegrador(QStringLiteral("<Integrador/>"), QStringLiteral("222222")), arquivo);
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
        c.Integrador().TimeOut = 0;
        esperaFalha([&] { c.ComunicarIntegrador(QStringLiteral("<Integrador/>"), QStringLiteral("111111")); },
                    QStringLiteral("Ocorreu um problema ao comunicar com Integrador: Não obteve retorno do Integrador, verifique se o mesmo "
                                   "está executando na máquina ou se as propriedades DiretorioEntrada e DiretorioSaida foram configurados "
                                   "corretamente."),
                    "EzovNFCeIntegradorException");
        QCOMPARE(arquivos(p(QStringLiteral("int/input"))).size(), 1);
        QVERIFY(arquivos(p(QStringLiteral("int/input"))).first().endsWith(QStringLiteral("_111111.xml")));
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
        tarde.atrasoMs = 1200;
        emulador.roteiro(outra);
        emulador.roteiro(tarde);
        emulador.start();

        TzovNFCe c;
        configura(c);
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
        }
        QCOMPARE(c.Integrador().NumeroSessao, 111112);
        // The next request has its own session; its answer comes late but within the time.
        const QString retorno = c.StatusDoServico();
        QCOMPARE(retorno, reply);
        QCOMPARE(int(m_sefaz->requests().size()), postsAntes);  // nothing went to the web service

        const QStringList pedidos = emulador.pedidos();
        QCOMPARE(pedidos.size(), 2);
        QVERIFY(pedidos.at(1).contains(QStringLiteral("<Metodo Nome=\"HNfeStatusServico2Soap12\">")));
        QVERIFY(pedidos.at(1).contains(QStringLiteral("<Nome>numeroSessao</Nome><!--string--><Valor>111112</Valor>")));
        QVERIFY(pedidos.at(1).contains(QStringLiteral("<Nome>cUF</Nome><!--string--><Valor>23</Valor>")));
        // The matched answer moved to the logs; the other session's answer was left alone until
        // the next request cleared the folder.
        QVERIFY(arquivos(saida).isEmpty());
        const QStringList logs = arquivos(pastaLog());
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
        const Valores respTec{{"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "SUPORTE"}, {"email_ZD05", "suporte@sh.com.br"},
                              {"fone_ZD06", "1133334444"}};
        const Valores contingencia{{"tpEmis_B22", "9"}, {"dhCont_B28", "2026-12-14T09:00:00-03:00"}};
        QTest::newRow("51 notas") << Valores{} << 51 << QString() << "O Lote não pode possuir mais de 50 notas.";
        QTest::newRow("nenhuma nota") << Valores{} << 0 << QString() << "Não foi possível encontrar notas fiscais no arquivo";
        QTest::newRow("normal com justificativa")
            << Valores{{"dhCont_B28", "2026-12-14T09:00:00-03:00"}, {"xJust_B29", "Falha na comunicacao com a SEFAZ"}} << 1 << QString()
            << "556 - Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal";
        QTest::newRow("contingência com 14") << contingencia + Valores{{"xJust_B29", "Falha na rede."}} << 1 << QString()
                                             << "A justificativa para entrada em contingência deve ter no mínimo 15 dígitos.";
        QTest::newRow("contingência sem justificativa") << Valores{{"tpEmis_B22", "9"}} << 1 << QString()
                                                        << "557 - Rejeição: A Justificativa de entrada em contingência deve ser informada";
        QTest::newRow("tipo 8") << Valores{{"tpEmis_B22", "8"}} << 1 << QString() << "Tipo de Emissão 8 é inválido. Utilize (1,2,3,4,5,6,7 e 9)";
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
        const QString uma = notas > 0 ? nota(daNota) : QStringLiteral("<NFe/>");
        QString lote;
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
        c.SetAmbiente(akProducao);
        c.IdCSRT = QStringLiteral("01");
        c.CSRT = kCSRT;
        const QString xml = nota({{"tpAmb_B24", "1"}, {"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "SUPORTE"},
                                  {"email_ZD05", "suporte@sh.com.br"}, {"fone_ZD06", "1133334444"}});
        const QString chave = GetChaveIdInfNFe(xml);
        const QString assinada = c.AssinarNota(xml);
        QVERIFY2(!assinada.contains(QLatin1Char('\n')) && !assinada.contains(QLatin1Char('\r')),
                 qPrintable(assinada.mid(qMax(qsizetype(0), assinada.indexOf(QLatin1Char('\n')) - 80), 160)));
        QVERIFY2(assinada.startsWith(QStringLiteral("<NFe xmlns=\"%1\"><infNFe Id=\"NFe%2\"").arg(kNs, chave)), qPrintable(assinada.left(120)));
        const qsizetype fim = assinada.indexOf(QLatin1String("</infNFe>"));
        QCOMPARE(assinada.indexOf(QLatin1String("<infNFeSupl><qrCode><![CDATA[")), fim + 9);
        QVERIFY(assinada.indexOf(QLatin1String("</infNFeSupl><Signature ")) > fim);
        QVERIFY(assinada.endsWith(QLatin1String("</Signature></NFe>")));
        const QString qr = entre(assinada, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>"));
        QCOMPARE(qr, QStringLiteral("https://prod.sp/qrcode?p=") + chave + QStringLiteral("|2|1|1|") + sha1Hex(chave + QStringLiteral("|2|1|1") + kCSC));
        QVERIFY(assinada.contains(QStringLiteral("]]></qrCode><urlChave>https://prod.sp/consulta</urlChave></infNFeSupl>")));
        const QString hash = QString::fromLatin1(QCryptographicHash::hash((kCSRT + chave).toUtf8(), QCryptographicHash::Sha1).toBase64());
        QVERIFY(assinada.contains(QStringLiteral("<fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>%1</hashCSRT></infRespTec>").arg(hash)));
        QString saida;
        QVERIFY2(verifica(assinada, &saida), qPrintable(saida));
        validaEsquema(assinada, QStringLiteral("nfe_v4.00.xsd"));

        QCOMPARE(c.CalcularHashCSRT(chave, kCSRT), hash);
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
        c.DanfceSettings().SetParamsAvancados(QStringLiteral("Outro=1;ModeloQrCode=100"));
        c.DanfceSettings().SetIdTokenNFCe(QString());
        const QString primeira = nota({{"nNF_B08", "11"}});
        const QString segunda = nota({{"nNF_B08", "12"}, {"urlChave_ZX03", "https://propria.sp/consulta"}});
        QVERIFY(segunda.endsWith(QLatin1String("</infNFeSupl>")));
        const QString lote = c.AssinarNota(primeira + segunda);
        QCOMPARE(lote.count(QStringLiteral("<NFe ")), 2);
        const qsizetype corte = lote.indexOf(QLatin1String("<NFe "), 1);
        const QStringList notas{lote.left(corte), lote.mid(corte)};
        for (int i = 0; i < 2; ++i) {
            const QString chave = GetChaveIdInfNFe(i == 0 ? primeira : segunda);
            const QString &n = notas.at(i);
            const QString qr = entre(n, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>"));
            const QString digest = entre(n, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
            const QString params = QStringLiteral("chNFe=%1&nVersao=100&tpAmb=2&cDest=12345678909&dhEmi=%2&vNF=30.00&vICMS=5.40&digVal=%3&cIdToken=000001")
                                       .arg(chave, QString::fromLatin1(QByteArray("2026-12-14T10:00:00-03:00").toHex()),
                                            QString::fromLatin1(digest.toLatin1().toHex()));
            QCOMPARE(qr, QStringLiteral("https://hom.sp/qrcode?") + params + QStringLiteral("&cHashQRCode=") + sha1Hex(params + kCSC));
            QString saida;
            QVERIFY2(verifica(n, &saida), qPrintable(saida));
            validaEsquema(n, QStringLiteral("nfe_v4.00.xsd"));
        }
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
        QTest::newRow("offline 9") << "9" << "0000";
        QTest::newRow("contingência 5, outro sufixo") << "5" << "7777";
    }
    void qrCodeContingenciaEHomologacao()
    {
        QFETCH(QString, tpEmis);
        QFETCH(QString, sufixo);
        TzovNFCe c;
        configuraAssinatura(c);
        c.DanfceSettings().SetTokenNFCe(QString());
        c.SufixoCSCHomologacao = sufixo;
        const QString xml = nota({{"tpEmis_B22", tpEmis}, {"dhCont_B28", "2026-12-14T09:00:00-03:00"}, {"xJust_B29", "Falha na comunicacao com a SEFAZ"}});
        const QString chave = GetChaveIdInfNFe(xml);
        const QString assinada = c.AssinarNota(xml);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        const QString params = QStringList{chave, "2", "2", "14", "30.00", QString::fromLatin1(digest.toLatin1().toHex()), "1"}.join(QLatin1Char('|'));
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
        const QString pedido = c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada);
        QVERIFY(pedido.contains(QStringLiteral("<idLote>1</idLote><indSinc>0</indSinc>") + assinada + QStringLiteral("</enviNFe>")));
        c.ValidarEsquemaAntesEnvio = true;
        c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada);
        validaEsquema(pedido, QStringLiteral("enviNFe_v4.00.xsd"));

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
        const qsizetype segundo = xml.indexOf(QLatin1String("<det nItem=\"2\">"));
        xml.replace(xml.indexOf(QLatin1String("<NCM>61091000</NCM>"), segundo), 19, QStringLiteral("<NCM>6109</NCM>"));
        c.ValidarLoteItem(QStringLiteral("1"), xml);  // the schema check off: nothing collected
        QVERIFY(c.ErrosValidador().isEmpty());
        c.ValidarEsquemaAntesEnvio = true;
        c.ValidarLoteItem(QStringLiteral("1"), nota({}, 2));
        QVERIFY(c.ErrosValidador().isEmpty());
        xml.replace(QStringLiteral("<natOp>VENDA</natOp>"), QStringLiteral("<natOp></natOp>"));
        esperaFalha([&] { c.ValidarLoteItem(QStringLiteral("1"), xml); },
                    QStringLiteral("O arquivo contém 1 ou mais erros no de validação de esquema."), "EzovSchemaValidationException");
        const QStringList erros = c.ErrosValidador();
        QCOMPARE(erros.size(), 2);
        QVERIFY2(erros.at(0).startsWith(QStringLiteral("Lote: 1 - ")) && erros.at(0).contains(QStringLiteral("natOp")), qPrintable(erros.at(0)));
        QVERIFY2(erros.at(1).startsWith(QStringLiteral("Lote: 1 - Item: 2 - ")) && erros.at(1).contains(QStringLiteral("NCM")), qPrintable(erros.at(1)));
    }

    // Authorised: the marker goes, "<key>-nfce.xml" holds the note as sent and its protocol.
    void envioSincronoAutorizado()
    {
        TzovNFCe c;
        configuraAssinatura(c);
        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString digest = entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        m_sefaz->resposta(kAcaoSinc, retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"), digest)));
        const QString r = c.EnviarNFSincrono(QStringLiteral("1"), assinada, false);
        QCOMPARE(TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), r, QStringLiteral("infProt")), QStringLiteral("100"));
        QCOMPARE(GetValorTag(QStringLiteral("nProt"), r), QStringLiteral("135260000000001"));
        const StubServer::Request post = m_sefaz->requests().last();
        QCOMPARE(SefazStub::acao(post), kAcaoSinc);
        QVERIFY(post.body.contains("<indSinc>1</indSinc>"));
        QVERIFY(post.body.contains(assinada.toUtf8()));

        QCOMPARE(arquivos(xmlDest()), QStringList{chave + QStringLiteral("-nfce.xml")});
        const QString proc = leArquivo(xmlDest() + chave + QStringLiteral("-nfce.xml"));
        QVERIFY2(proc.contains(QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"%1\">").arg(kNs) + assinada + QStringLiteral("<protNFe ")),
                 qPrintable(proc.left(300)));
        QVERIFY(proc.contains(QStringLiteral("<nProt>135260000000001</nProt><digVal>%1</digVal><cStat>100</cStat>").arg(digest)));
        validaEsquema(proc, QStringLiteral("procNFe_v4.00.xsd"));
        QString saida;
        QVERIFY2(verifica(proc, &saida), qPrintable(saida));
        QStringList erros{QStringLiteral("velho")};
        QVERIFY2(c.ValidarArquivoXmlDestinatario(proc, &erros), qPrintable(erros.join(QLatin1Char('\n'))));
        QVERIFY(erros.isEmpty());

        QStringList logs;
        c.ListarLogs(&logs, lfEnvSincLot);
        QCOMPARE(logs.size(), 1);
        c.ListarLogs(&logs, lfEnvSincRet, chave);
        QCOMPARE(logs.size(), 1);
    }

    void envioSincronoSemArquivo_data()
    {
        QTest::addColumn<bool>("logs");
        QTest::addColumn<QString>("cStatLote");
        QTest::addColumn<QString>("cStatNota");
        QTest::addColumn<QStringList>("esperados");  // "chave": the marker
        QTest::newRow("duplicada 204") << true << "204" << "" << QStringList{"chave"};
        QTest::newRow("denegada 301 pelo envio") << true << "104" << "301" << QStringList{"chave"};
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
        QCOMPARE(arquivos(xmlDest()), esperados);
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
        const QString grande = assinada + QString(600000 - assinada.size(), QLatin1Char(' '));
        c.EnviarNFSincrono(QStringLiteral("1"), grande, false);
        const StubServer::Request post = m_sefaz->requests().last();
        QCOMPARE(SefazStub::acao(post), kAcaoSincZip);
        const QByteArray base64 = QRegularExpression(QStringLiteral("nfeDadosMsgZip>([^<]+)<")).match(QString::fromUtf8(post.body)).captured(1).toLatin1();
        const QByteArray corpo = gunzip(QByteArray::fromBase64(base64));
        QVERIFY(corpo.contains("<idLote>1</idLote><indSinc>1</indSinc><NFe "));
        QVERIFY(QFileInfo::exists(xmlDest() + chave + QStringLiteral("-nfce.xml")));

        limpaLogs();
        const int posts = int(m_sefaz->requests().size());
        esperaFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), assinada + assinada, false); },
                    QStringLiteral("O lote de notas para envio síncrono deve conter somente uma NFCe"),
                    "EzovNFCeQuantidadeNotasEnviarSincronoException");
        esperaFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), QStringLiteral(" "), false); },
                    QStringLiteral("Favor preencher o parâmetro aXmlNota"), "EzovNFCeCheckParamsException");
        esperaFalha([&] { c.EnviarNF(QStringLiteral("1"), assinada, false); },
                    QStringLiteral("Envio assíncrono desativado pela SEFAZ devido à implantação da nota técnica 2023.002"), "EzovNFCeException");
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
        QCOMPARE(leArquivo(xmlDest() + chave), QStringLiteral("env-lot=") + QFileInfo(envios.first()).fileName());

        escreveServidoresQr();
        m_sefaz->respostaBruta(kAcaoSinc, "<html>Servico indisponivel</html");
        esperaFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), assinada, false); },
                    QStringLiteral("A resposta do servidor da SEFAZ não é um XML válido: <html>Servico indisponivel</html"), "EzovNFCeException");
        QCOMPARE(arquivos(xmlDest()), QStringList{chave});

        const QString sit = QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>"
                                           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF>"
                                           "<dhRecbto>2026-12-14T10:00:06-03:00</dhRecbto><chNFe>%2</chNFe>%3</retConsSitNFe>")
                                .arg(kNs, chave, protNFe(chave, QStringLiteral("100"), digest));
        m_sefaz->resposta(QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4"), sit);
        c.ConsultarNF(chave);
        QCOMPARE(arquivos(xmlDest()), QStringList{chave + QStringLiteral("-nfce.xml")});
        const QString proc = leArquivo(xmlDest() + chave + QStringLiteral("-nfce.xml"));
        QVERIFY(proc.contains(assinada + QStringLiteral("<protNFe ")));
        validaEsquema(proc, QStringLiteral("procNFe_v4.00.xsd"));
        // Asked again, nothing is written twice.
        QFile::remove(xmlDest() + chave + QStringLiteral("-nfce.xml"));
        c.ConsultarNF(chave);
        QVERIFY(arquivos(xmlDest()).isEmpty());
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
            chaves << GetChaveIdInfNFe(assinada);
            digests << entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        }
        const QString recibo = QStringLiteral("351000000000001");
        const QString nomeEnvio = QStringLiteral("20261214100000000-1-env-lot.xml");
        QDir().mkpath(pastaLog());
        TzovVerUdidu::SaveToFileUtf8(pastaLog() + nomeEnvio, c.ValidarLoteParaEnvio(QStringLiteral("1"), lote));
        TzovVerUdidu::SaveToFile(xmlDest() + recibo, QStringLiteral("env-lot=") + nomeEnvio);
        const QString resposta =
            QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><nRec>%2</nRec>"
                           "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>"
                           "%3%4%5</retConsReciNFe>")
                .arg(kNs, recibo, protNFe(chaves[0], QStringLiteral("100"), digests[0]), protNFe(chaves[1], QStringLiteral("301"), digests[1]),
                     protNFe(chaves[2], QStringLiteral("100"), digests[2]));
        const QString acao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4/nfeRetAutorizacaoLote4");
        m_sefaz->resposta(acao, resposta);
        c.ConsultarRecibo(recibo);
        m_sefaz->resposta(acao, SefazStub::retConsReciNFe(recibo));
        QStringList esperados{chaves[0] + QStringLiteral("-nfce.xml"), chaves[1] + QStringLiteral("-den.xml"), chaves[2] + QStringLiteral("-nfce.xml")};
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
        const QStringList qr{QStringLiteral("CE=https://hom.ce/qrcode"), QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("CE=https://hom.ce/consulta")};
        m_sefaz->escreveServidores(servidores(), QStringLiteral("CE"), {}, qr);
        c.DanfceSettings().SetTokenNFCe(kCSC);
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
        QCOMPARE(int(m_sefaz->requests().size()), posts);
        QCOMPARE(c.Integrador().NumeroSessao, 222223);
        const QStringList pedidos = emulador.pedidos();
        QCOMPARE(pedidos.size(), 1);
        QVERIFY(pedidos.first().contains(QStringLiteral("<Metodo Nome=\"HNfeAutorizacaoLote12\">")));
        const QString base64 = QRegularExpression(QStringLiteral("<Valor>([A-Za-z0-9+/=]{200,})</Valor>")).match(pedidos.first()).captured(1);
        QVERIFY(QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1())).contains(QStringLiteral("<indSinc>1</indSinc>")));
        QCOMPARE(arquivos(xmlDest()), QStringList{chave + QStringLiteral("-nfce.xml")});
        validaEsquema(leArquivo(xmlDest() + chave + QStringLiteral("-nfce.xml")), QStringLiteral("procNFe_v4.00.xsd"));
        QCOMPARE(arquivos(pastaLog()).filter(QStringLiteral("-222222-rec-nfce.xml")).size(), 1);
    }

    void converterLote()
    {
        TzovNFCe c;
        configura(c);
        const QString conversor = p(QStringLiteral("Templates/vm60/Conversor/"));
        QDir().mkpath(conversor);
        QFile::remove(conversor + QStringLiteral("NFCeDataSets.xml"));
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"), conversor + QStringLiteral("NFCeDataSets.xml")));
        const QString tx2 = QStringLiteral("INCLUIR\r\nversao_A02=4.00\r\ncUF_B02=35\r\ncNF_B03=123\r\nnatOp_B04=VENDA\r\nmod_B06=65\r\nserie_B07=1\r\n"
                                           "nNF_B08=9\r\ndhEmi_B09=2026-12-14T10:00:00-03:00\r\ntpEmis_B22=1\r\ntpAmb_B24=2\r\n"
                                           "CNPJ_C02=12345678000195\r\nINCLUIRITEM\r\nnItem_H02=1\r\ncProd_I02=P1\r\nSALVARITEM\r\nSALVAR\r\n");
        const QString xml = c.ConverterLoteParaXml(tx2, 1, pl_009o);
        QCOMPARE(ContarNotas(xml), 1);
        QVERIFY(xml.contains(QStringLiteral("<cProd>P1</cProd>")));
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
        esperaFalha([&] { d.GerarXmlDestinatario(QStringLiteral("35100000000000")); },
                    QStringLiteral("O Número informado: 35100000000000 não se refere nem a um Recibo e nem a uma Chave de NFce"),
                    "EzovNFCeXmlDestinatarioException");
        QCOMPARE(TzovNFCeXMLLogs::LoadLog(QStringLiteral("nao-existe-env-lot.xml"), pastaLog(), {}), QStringLiteral("nao-existe-env-lot.xml"));
        esperaFalha([&] { TzovNFCeXMLLogs::LoadLog(p(QStringLiteral("nao/existe.xml")), pastaLog(), {}); },
                    QStringLiteral("Arquivo de Log %1 não existe.").arg(p(QStringLiteral("nao/existe.xml"))), "EzovNFCeLogNotFoundException");

        QDir().mkpath(pastaLog());
        for (const char *nome : {"1-caneve-env.xml", "1-caneve-ret.xml", "2-caneve-env.xml", "notas.txt"})
            TzovVerUdidu::SaveToFile(pastaLog() + QLatin1String(nome), QStringLiteral("<a/>"));
        QCOMPARE(TzovNFCeXMLLogs::LoadLog(QStringLiteral("1-caneve-env.xml"), pastaLog(), {}), QStringLiteral("<a/>"));
        QStringList lista;
        c.ListarLogs(&lista, lfCaneveEnv);
        lista.sort();
        QCOMPARE(lista, (QStringList{pastaLog() + QStringLiteral("1-caneve-env.xml"), pastaLog() + QStringLiteral("2-caneve-env.xml")}));
        c.ListarLogs(&lista, lfCustom, QStringLiteral("*.txt"));
        QCOMPARE(lista, QStringList{pastaLog() + QStringLiteral("notas.txt")});
        c.ListarLogs(&lista, lfCaneveEnv, QStringLiteral("1"));
        QCOMPARE(lista, QStringList{pastaLog() + QStringLiteral("1-caneve-env.xml")});
        esperaFalha([&] { c.ListarLogs(nullptr, lfXml); }, QStringLiteral("Parâmetro aList não foi instanciado (nil)."),
                    "EzovNFCeCheckParamsException");
        QCOMPARE(c.LerLog(pastaLog() + QStringLiteral("notas.txt")), QString());

        // Unsigned, or a protocol of another digest: told, never accepted.
        const QString semAssinatura = FormatMsg(c.LoadTemplate(QStringLiteral("envioxml_dest.xml")),
                                                {QStringLiteral("<NFe xmlns=\"%1\">").arg(kNs) + nota() + QStringLiteral("</NFe>"),
                                                 QStringLiteral("<infProt><digVal>x</digVal></infProt>")});
        QStringList erros;
        QVERIFY(!c.ValidarArquivoXmlDestinatario(semAssinatura, &erros));
        QVERIFY(erros.contains(QStringLiteral("A nota não possui assinatura")));
        QVERIFY(erros.contains(QStringLiteral("O DigestValue da nota assinada, difere do digVal do protocolo processado")));

        const QString assinada = c.AssinarNota(nota());
        const QString chave = GetChaveIdInfNFe(assinada);
        const QString envio = c.ValidarLoteParaEnvio(QStringLiteral("1"), assinada);
        const QString retorno = retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"), QStringLiteral("outrodigest")));
        esperaFalha([&] { c.GerarXMLEnvioDestinatario(chave, envio, retorno, {}); },
                    QStringLiteral("O digVal encontrado no Xml de Envio %1 difere do digVal de processamento outrodigest ")
                        .arg(entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"))),
                    "EzovNFCeXmlDestinatarioException");
        QVERIFY(leArquivo(xmlDest() + QStringLiteral("Erro-") + chave).startsWith(QStringLiteral("O digVal encontrado")));
        const QString certo = retEnviNFe(QStringLiteral("104"), protNFe(chave, QStringLiteral("100"),
                                                                        entre(assinada, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"))));
        const QString proc = c.GerarXMLEnvioDestinatario(chave, envio, certo, xmlDest() + QStringLiteral("copia.xml"));
        QCOMPARE(leArquivo(xmlDest() + QStringLiteral("copia.xml")), proc);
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
        const QString outra = QStringLiteral("35261212345678000195650010000000121000001236");
        const QString pedido = QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><evento versao=\"1.00\"><infEvento Id=\"%4\">"
                                              "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>%3</chNFe>"
                                              "<dhEvento>2026-12-14T10:10:00-03:00</dhEvento><tpEvento>%2</tpEvento><nSeqEvento>1</nSeqEvento>"
                                              "</infEvento></evento></envEvento>")
                                   .arg(kNs, tipo, kChave, QStringLiteral("ID") + tipo + kChave + QStringLiteral("01"));
        const QString retorno = QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><cStat>128</cStat><retEvento versao=\"1.00\">"
                                               "<infEvento><tpAmb>2</tpAmb><cStat>%2</cStat><xMotivo>Evento registrado</xMotivo><chNFe>%3</chNFe>"
                                               "</infEvento></retEvento></retEnvEvento>")
                                    .arg(kNs, caso == QLatin1String("573") ? QStringLiteral("573") : QStringLiteral("135"),
                                         caso == QLatin1String("chave") ? outra : kChave);
        const QString arquivo = xmlDest() + kChave + QStringLiteral("-caneve.xml");
        const QString pedidoUsado = caso == QLatin1String("semevento") ? QStringLiteral("<envEvento xmlns=\"%1\"/>").arg(kNs) : pedido;
        if (!mensagem.isEmpty()) {
            esperaFalha([&] { c.GerarXMLCancelamentoDestinatario(kChave, pedidoUsado, retorno, arquivo); }, mensagem, "EzovNFCeCheckParamsException");
            QVERIFY(!QFileInfo::exists(arquivo));
            return;
        }
        const QString proc = c.GerarXMLCancelamentoDestinatario(kChave, pedidoUsado, retorno, arquivo);
        if (caso == QLatin1String("semevento")) {
            QVERIFY(proc.isEmpty());
            return;
        }
        QVERIFY2(proc.contains(QStringLiteral("<procEventoNFe xmlns=\"%1\" versao=\"1.00\"><evento ").arg(kNs)), qPrintable(proc));
        QVERIFY(proc.indexOf(QLatin1String("<tpEvento>") + tipo) < proc.indexOf(QLatin1String("<retEvento ")));
        QVERIFY(proc.endsWith(QLatin1String("</retEvento></procEventoNFe>")));
        QCOMPARE(leArquivo(arquivo), proc);

        // Any event with its reply; a conciliation only once the authority took it.
        const QString evento = c.GerarXMLEventoDestinatario(QStringLiteral("ID110750"), pedido, retorno, {});
        QVERIFY(evento.contains(QStringLiteral("<evento ")) && evento.contains(QStringLiteral("<retEvento ")));
        QVERIFY(c.CheckXmlAutorizado(retorno));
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
};

PDV_TEST_GUILESS_MAIN(TstZovNFCe)
#include "tst_zovnfce.moc"
