// The NFC-e component: configuration and folders, certificates, print parameters, the road to the
// tax authority (a local HTTPS stand-in answering by SOAP action, the authority's schemas) and the
// Integrador exchange against its emulator.
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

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
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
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

// A schema folder per manual: the authority's package linked in, with its Mapping.txt.
void montaEsquemas(const QString &raiz)
{
    const QDir xsd(TestSupport::buildPath("PDV_XSD_DIR"));
    const QList<QPair<QString, QString>> manuais{{QStringLiteral("vm60"), QStringLiteral("4.00")}, {QStringLiteral("vm50b"), QStringLiteral("3.10")}};
    for (const auto &[manual, versao] : manuais) {
        const QString pasta = raiz + QLatin1Char('/') + manual + QLatin1Char('/');
        QDir().mkpath(pasta);
        for (const QString &nome : xsd.entryList({QStringLiteral("*.xsd")}, QDir::Files))
            QFile::link(xsd.filePath(nome), pasta + nome);
        QFile m(pasta + QStringLiteral("Mapping.txt"));
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write(QStringLiteral("[ValidarXML]\r\nSTATUS=consStatServ_v%1.xsd\r\nCONSULTANF=consSitNFe_v%1.xsd\r\n"
                               "CONSULTARECIBO=consReciNFe_v%1.xsd\r\n")
                    .arg(versao)
                    .toLatin1());
    }
}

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
        montaEsquemas(p(QStringLiteral("Esquemas")));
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
};

PDV_TEST_GUILESS_MAIN(TstZovNFCe)
#include "tst_zovnfce.moc"
