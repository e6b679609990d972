// Signing and posting: a note's infNFe signed by Id with the store's certificate (current and
// legacy files) checked by the xmlsec1 command, tampering caught, bad input refused with a clear
// text; SOAP 1.2 posts to a TLS stub asking for the client certificate, an untrusted server
// refused before anything is sent.
#include <platform/espera.h>
#include <platform/fiscalxml/zovvira.h>

#include <tests/support/stubserver.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

namespace {

// The Id on infNFe is the text assinaPorId asks for and then expects after the "#" of the
// Reference. The xNome text is what it alters to break the signature, so the three change
// together. The "id ausente" row also needs NFe999 to stay out of this note.
const QString kViraNota = QStringLiteral(
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe35240512345678000100650010000001231123456786\">"
    "<ide><cUF>35</cUF><natOp>VENDA</natOp></ide><emit><xNome>LOJA DE ROUPAS</xNome></emit></infNFe></NFe>");

// Compared byte for byte with what PostSOAP returns, so a space or line break added between the
// elements has to come back too. The inner retConsStatServ declares a namespace of its own,
// different from the one on nfeResultMsg; the checks on extracted elements look for that
// declaration.
const QByteArray kViraRetorno =
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
    "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>107</cStat>"
    "<xMotivo>Servico em Operacao</xMotivo></retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";

// The program's wait as a post tells it: each call, and the end.
class TstZovViraEspera : public TEsperaExterna {
public:
    QStringList vistos;
    int fins = 0;
    void Aguardando(const QString &oQue, int segundos, int limite) override
    {
        vistos << QStringLiteral("%1 %2/%3").arg(oQue).arg(segundos).arg(limite);
    }
    void FimEspera() override { ++fins; }
};

} // namespace

class TstZovVirA : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/zovvira-XXXXXX")};

    // The default password is the one initTestCase puts on the certificates; recusas passes
    // another to provoke the refusal. The name carries no extension: the store opened on m_dir
    // finds the file for it.
    SignerSettings signer(const QString &name, const QByteArray &password = "segredo-123") const
    {
        SignerSettings s;
        s.certificateName = name;
        s.certificatePassword = password;
        return s;
    }

    // True only when xmlsec1 ends normally with exit code 0. The output, errors included, goes to
    // the caller to be shown if the check fails; it is left as it was when the file cannot be
    // written.
    bool verify(const QString &xml, QString *output)
    {
        const QString file = m_dir.filePath(QStringLiteral("assinado.xml"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // The note has no XML declaration, so a parser reads it as UTF-8. Another encoding here
        // would change any accented character and, with it, the digest.
        f.write(xml.toUtf8());
        f.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // With no DTD, the parser does not know that Id is an identifier, and "#NFe..." would
        // point to nothing; --id-attr names the attribute and the element, with its namespace.
        // Both rows of assinaPorId are checked against the same LOJA.crt, so the legacy file has
        // to sign with a certificate that this one vouches for.
        p.start(QStringLiteral("xmlsec1"), {"--verify", "--id-attr:Id", "http://www.portalfiscal.inf.br/nfe:infNFe", "--trusted-pem",
                                            m_dir.filePath(QStringLiteral("LOJA.crt")), file});
        p.waitForFinished(60000);
        *output = QString::fromLocal8Bit(p.readAll());
        // The exit code means nothing after a crash, so the way the process ended is asked first.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        // Runs once, before every test. The subject name given here is expected again by
        // postaSoap, as the client the server saw, and by certificado, as the name read from the
        // .p12.
        QVERIFY2(TestSupport::makePkcs12(m_dir.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"),
                                         QStringLiteral("segredo-123"), &erro),
                 qPrintable(erro));
    }

    void assinaPorId_data()
    {
        QTest::addColumn<QString>("certificado");
        QTest::newRow("arquivo atual") << "LOJA";
        QTest::newRow("arquivo antigo") << "LOJA-legacy";
    }
    void assinaPorId()
    {
        QFETCH(QString, certificado);
        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(certificado));
        const QString assinado = vira.SignXmlById(kViraNota, QStringLiteral("NFe35240512345678000100650010000001231123456786"));
        QVERIFY(assinado.contains(QStringLiteral("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>")));
        QVERIFY(assinado.contains(QStringLiteral("<Reference URI=\"#NFe35240512345678000100650010000001231123456786\">")));
        // Both transforms are matched as one string, so their order and the absence of space
        // between them are pinned as well as their names.
        QVERIFY(assinado.contains(QStringLiteral("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                                                 "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>")));
        QVERIFY(assinado.contains(QStringLiteral("<X509Certificate>")));
        // The signature follows infNFe inside NFe.
        QVERIFY(assinado.indexOf(QStringLiteral("</infNFe><Signature")) > 0);
        QString saida;
        // This success gives the failure below its meaning: the same tool and arguments accept the
        // untouched note, so only the changed letter can be to blame.
        QVERIFY2(verify(assinado, &saida), qPrintable(saida));

        QString alterado = assinado;
        // One letter inside infNFe, with the length kept: the XML stays well formed and only the
        // digest of the signed element stops matching.
        alterado.replace(QStringLiteral("LOJA DE ROUPAS"), QStringLiteral("LOJA DE ROUPAZ"));
        QVERIFY2(!verify(alterado, &saida), qPrintable(saida));
    }

    void assinaDocumento()
    {
        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        const QString assinado = vira.SignXml(QStringLiteral("<menuFiscal><arquivo>x</arquivo></menuFiscal>"));
        // An empty URI refers to the whole document, so no Id is needed. The Signature then sits
        // inside what it signs, as the last child of the root, unlike the note, where it stands
        // beside infNFe.
        QVERIFY(assinado.contains(QStringLiteral("<Reference URI=\"\">")));
        QVERIFY(assinado.endsWith(QStringLiteral("</Signature></menuFiscal>")));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("senha");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inicio");
        // The Id is there in the text, but infNFe is never closed: the parser has to fail before
        // any search for the element.
        QTest::newRow("xml mal formado") << "<NFe><infNFe Id=\"NFe1\"></NFe>" << "NFe1" << QByteArray("segredo-123") << "ckFile"
                                         << "XML mal formado";
        QTest::newRow("id ausente") << kViraNota << "NFe999" << QByteArray("segredo-123") << "ckFile"
                                    << "Elemento com Id NFe999 não encontrado";
        // NFe1 is not in kViraNota either, yet the password is what must be reported. This row
        // therefore also fixes the order: the certificate is opened before the Id is looked for.
        // The smart card row below relies on the same order.
        QTest::newRow("senha errada") << kViraNota << "NFe1" << QByteArray("senha-errada") << "ckFile"
                                      << "Senha do certificado incorreta: LOJA";
        QTest::newRow("cartão inteligente") << kViraNota << "NFe1" << QByteArray("segredo-123") << "ckSmartCard"
                                            << "Tipo de certificado não disponível";
    }
    void recusas()
    {
        QFETCH(QString, xml);
        QFETCH(QString, id);
        QFETCH(QByteArray, senha);
        QFETCH(QString, tipo);
        QFETCH(QString, inicio);
        TzovVirA vira{CertificateStore(m_dir.path())};
        SignerSettings s = signer(QStringLiteral("LOJA"), senha);
        s.certificateKind = tipo;
        vira.setSignerSettings(s);
        try {
            vira.SignXmlById(xml, id);
            // Reached only if a signature was made. QFAIL records the failure and leaves the test,
            // so a row that signs cannot pass for a refused one.
            QFAIL("signed");
        } catch (const EFiscalXmlError &e) {
            QVERIFY2(e.message().startsWith(inicio), qPrintable(e.message()));
            // Holds for every row, with the right password or the wrong one: the text may name the
            // certificate, never the password used.
            QVERIFY(!e.message().contains(QString::fromLatin1(senha)));
        }
    }

    void postaSoap()
    {
        StubServer stub(StubServer::Mode::Https);
        // A TLS client sends its certificate only if the server asks for it; without this line
        // there would be no subject to compare further down.
        stub.setRequestClientCertificate(true);
        stub.route("POST", "/ws/NFeStatusServico4.asmx", [](const StubServer::Request &) {
            return StubServer::Response::xml(kViraRetorno);
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));

        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        // The stub's own certificate becomes the authority for this post. Without it the post ends
        // as in servidorNaoConfiavel. The settings come by reference, so the assignment acts on
        // vira itself.
        vira.httpSettings().caFile = stub.certificatePath();
        const QString envelope = QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                                                "<consStatServ/></soap:Body></soap:Envelope>");
        // With the element name left empty, the reply comes back whole, envelope included, which
        // is what the next comparison expects.
        const QString resposta = vira.PostSOAP(QString::fromUtf8(stub.url("/ws/NFeStatusServico4.asmx")), envelope,
                                               QStringLiteral("nfeStatusServicoNF"), {},
                                               QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"));
        QCOMPARE(resposta.toUtf8(), kViraRetorno);
        const QList<StubServer::Request> recebidos = stub.requests();
        QCOMPARE(recebidos.size(), 1);
        QCOMPARE(recebidos.first().body, envelope.toUtf8());
        // SOAP 1.2 carries the action inside Content-Type instead of a SOAPAction header. The
        // action is the namespace, a slash and the operation: ".../wsdl/NFeStatusServico4" and
        // "nfeStatusServicoNF" give ".../wsdl/NFeStatusServico4/nfeStatusServicoNF".
        QCOMPARE(recebidos.first().header("Content-Type"),
                 QByteArray("application/soap+xml;charset=UTF-8;action=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\""));
        QCOMPARE(recebidos.first().clientCertificateSubject, QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"));

        // The element the caller names comes out alone.
        const QString resultado = vira.PostSOAP(QString::fromUtf8(stub.url("/ws/NFeStatusServico4.asmx")), envelope,
                                                QStringLiteral("nfeStatusServicoNF"), QStringLiteral("nfeResultMsg"));
        // Naming nfeResultMsg gives what is inside it: the text starts at retConsStatServ, with
        // its own xmlns, and the wrapper's tag is gone.
        QVERIFY2(resultado.startsWith(QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\"")), qPrintable(resultado));

        QString retorno;
        TzovVerUdidu udidu;
        // The element lives in a default namespace, and a bare name in XPath 1.0 matches only
        // elements with none; local-name() finds it without registering a prefix.
        QVERIFY(udidu.XPathSelectSingleNode(resposta, QStringLiteral("//*[local-name()=\"retConsStatServ\"]"), &retorno));
        QVERIFY2(retorno.startsWith(QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")),
                 qPrintable(retorno));
        QVERIFY(retorno.endsWith(QStringLiteral("</retConsStatServ>")));
        QCOMPARE(udidu.GetValueTag(QStringLiteral("cStat"), retorno), QStringLiteral("107"));
    }

    void enderecoInexistente()
    {
        // A service the server does not have is told by the HTTP status, not by a reply to read.
        StubServer stub(StubServer::Mode::Https);
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        // The certificate check is turned off so that the exchange gets as far as HTTP. Otherwise
        // the refusal would be about the server's certificate and the 404 would never be seen.
        vira.Configure(QStringLiteral("IgnoreInvalidCertificates"), QStringLiteral("true"));
        try {
            vira.PostSOAP(QString::fromUtf8(stub.url("/nao-existe")), QStringLiteral("<a/>"), QStringLiteral("acao"));
            QFAIL("a missing service answered");
        } catch (const EFiscalXmlError &e) {
            QVERIFY2(e.message().endsWith(QStringLiteral(" código HTTP 404 - Not Found.")), qPrintable(e.message()));
        }
    }

    void servidorNaoConfiavel()
    {
        StubServer stub(StubServer::Mode::Https);
        // The route exists and would answer, so nothing but the certificate can stop this post.
        stub.route("POST", "/ws", [](const StubServer::Request &) { return StubServer::Response::xml(kViraRetorno); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        try {
            vira.PostSOAP(QString::fromUtf8(stub.url("/ws")), QStringLiteral("<a/>"), QStringLiteral("acao"));
            QFAIL("posted to an untrusted server");
        } catch (const EFiscalXmlError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("O certificado do servidor ")), qPrintable(e.message()));
        }
        // An empty list shows that the refusal came before the request: neither the envelope nor
        // its headers reached the server.
        QVERIFY(stub.requests().isEmpty());

        // Only the setting turns the check off.
        vira.Configure(QStringLiteral("IgnoreInvalidCertificates"), QStringLiteral("true"));
        // Same object, same address, same body: the setting is the only difference between the
        // refusal above and this reply, and it takes effect on an object that has already failed
        // once.
        QCOMPARE(vira.PostSOAP(QString::fromUtf8(stub.url("/ws")), QStringLiteral("<a/>"), QStringLiteral("acao")).toUtf8(), kViraRetorno);
    }

    // A post to a silent server says each second after the first what it waits for and until
    // when, then ends the wait; a quick answer shows no wait at all.
    void esperaDoServidor_data()
    {
        QTest::addColumn<bool>("calado");
        QTest::addColumn<int>("fins");
        // The second column counts calls of FimEspera: one for a wait that was shown, none when no
        // wait was ever announced.
        QTest::newRow("servidor calado") << true << 1;
        QTest::newRow("resposta na hora") << false << 0;
    }
    void esperaDoServidor()
    {
        QFETCH(bool, calado);
        QFETCH(int, fins);
        TstZovViraEspera espera;
        TEsperaExterna::DefinePrograma(&espera);
        // The program's wait is a plain pointer to a local object. The guard is declared after
        // espera, so it runs first on the way out, even when a failed check returns early, and no
        // later test finds a pointer to a dead object.
        const auto semEspera = qScopeGuard([] { TEsperaExterna::DefinePrograma(nullptr); });
        // Listening, never answering: the system takes the connection and the request, and
        // nothing comes back.
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        StubServer stub(StubServer::Mode::Http);
        stub.route("POST", "/ws", [](const StubServer::Request &) { return StubServer::Response::xml(kViraRetorno); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        const QString url = calado ? QStringLiteral("http://127.0.0.1:%1/ws").arg(mudo.serverPort())
                                   : QString::fromUtf8(stub.url("/ws"));
        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        // 2500 ms is announced as a limit of 3, the next whole second, hence the "/3" expected
        // below. It is also long enough for at least one call before the post gives up.
        vira.httpSettings().timeoutMs = 2500;
        try {
            const QString r =
                vira.PostSOAP(url, QStringLiteral("<a/>"), QStringLiteral("nfeStatusServicoNF"), {},
                              QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"));
            // A reply is right only for the quick server; the silent one has to end in
            // EFiscalSemResposta, and any other exception type fails the test.
            QVERIFY(!calado);
            QCOMPARE(r.toUtf8(), kViraRetorno);
        } catch (const EFiscalSemResposta &e) {
            QVERIFY2(calado, qPrintable(e.message()));
        }
        // libcurl calls back about once a second while the server is silent: the seconds shown
        // go up within the limit, each with what is awaited.
        int antes = 0;
        for (const QString &visto : espera.vistos) {
            const QString segundos = visto.section(QLatin1Char(' '), -1);
            QCOMPARE(visto.chopped(segundos.size()), QStringLiteral("resposta de 127.0.0.1 (nfeStatusServicoNF) "));
            QVERIFY2(segundos.endsWith(QLatin1String("/3")), qPrintable(visto));
            const int agora = segundos.section(QLatin1Char('/'), 0, 0).toInt();
            // Starting from 0, each value must be larger than the one before: a second told twice
            // fails as much as one past the limit.
            QVERIFY2(agora > antes && agora <= 3, qPrintable(espera.vistos.join(QLatin1Char('|'))));
            antes = agora;
        }
        // Works in both directions: the silent server must have been announced at least once, the
        // quick one not at all.
        QCOMPARE(espera.vistos.isEmpty(), !calado);
        QCOMPARE(espera.fins, fins);
    }

    void conexaoRecusada()
    {
        TzovVirA vira{CertificateStore(m_dir.path())};
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        vira.httpSettings().timeoutMs = 5000;
        try {
            // Nothing is expected to listen on port 1 of the local machine, so the connection is
            // refused at once; the 5 s limit only bounds the test if it is not.
            vira.PostSOAP(QStringLiteral("https://127.0.0.1:1/ws"), QStringLiteral("<a/>"), QStringLiteral("acao"));
            QFAIL("posted");
        } catch (const EFiscalXmlError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Falha na comunicação com o servidor https://127.0.0.1:1/ws")), qPrintable(e.message()));
        }
    }

    void certificado()
    {
        TzovVirA vira{CertificateStore(m_dir.path())};
        QStringList nomes = vira.ListCertificates();
        // Sorted because the order of the listing is no part of what is tested. Other files in the
        // folder, such as LOJA.crt, must not show up among the names.
        nomes.sort();
        QCOMPARE(nomes, (QStringList{QStringLiteral("LOJA"), QStringLiteral("LOJA-legacy")}));
        vira.setSignerSettings(signer(QStringLiteral("LOJA")));
        vira.CheckCertificate();
        QVERIFY(vira.CertificateExpiration() > QDateTime::currentDateTimeUtc().addDays(20));
        // Made now for 30 days: valid from about now, 30 days before it expires.
        const QDateTime inicio = vira.CertificateValidFrom();
        // The start may lie up to two days back, but not ahead of now: a certificate not yet valid
        // would fail here.
        QVERIFY(inicio <= QDateTime::currentDateTimeUtc() && inicio > QDateTime::currentDateTimeUtc().addDays(-2));
        QCOMPARE(inicio.daysTo(vira.CertificateExpiration()), 30);
        // The file is given by path with its password, and the name returned is the certificate's
        // subject, not "LOJA-legacy".
        QCOMPARE(vira.CertificateNameByPath(m_dir.filePath(QStringLiteral("LOJA-legacy.p12")), "segredo-123"),
                 QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"));
    }
};

// The class is declared in this .cpp, so the moc output has to be included below, after the class;
// without it the meta-object would be missing at link time.
PDV_TEST_GUILESS_MAIN(TstZovVirA)
#include "tst_zovvira.moc"
