// The Bloco X documents (Z reduction, stock, the signed requests), their signature, and the
// reception service's operations against its stand-in over TLS: what goes on the wire and what
// the replies give.
#include <fiscal/blocox/fisretenvblocox.h>
#include <fiscal/blocox/pdvblocox.h>
#include <fiscal/blocox/pdvblocox_webservices.h>

#include <core/files.h>
#include <tests/support/recepcaoblocox.h>
#include <tests/support/stubserver.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The document tests need no server: they fill a component, generate and compare text. The
// transmission tests start a TLS stub, point a component at its port and its certificate, and
// check both sides, the fields the service object filled in and what the stub received. All
// signing rests on the certificate made once in initTestCase.
class TstPdvBlocoX : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/blocox-XXXXXX")};
    // Filled in by initTestCase and read by componente. The component picks its certificate by
    // this serial number, so nothing can be signed before it is set.
    QString m_serie;

    // A component signing with the test certificate, its services on `base`.
    std::unique_ptr<TPdvBlocoX> componente(const QString &base = {}, const QString &ca = {})
    {
        // The store is the folder where initTestCase put the certificate. With no address given,
        // the component can still generate and sign documents, which is all the document tests
        // need.
        auto b = std::make_unique<TPdvBlocoX>(CertificateStore(m_dir.filePath(QStringLiteral("certificados"))));
        b->Configuracoes.VersaoER = TVersaoER::erv0205;
        b->Configuracoes.Certificados.NumeroSerie = m_serie;
        b->Configuracoes.Certificados.Senha = "segredo-1";
        // Both environments get the same address, so a test need not care which one is in use.
        // consultasEReprocessamento sets them apart on purpose.
        b->Configuracoes.WebServices.UrlProducao = base;
        b->Configuracoes.WebServices.UrlHomologacao = base;
        // The stub's own certificate goes in here, so that the TLS connection to it can be
        // verified instead of having the check turned off.
        b->Configuracoes.WebServices.CaFile = ca;
        b->Configuracoes.WebServices.TimeOut = 5000;
        b->Estabelecimento.Ie = QStringLiteral("255123456");
        b->PafECF.NumeroCredenciamento = QStringLiteral("123456789012345");
        b->ECF.NumeroFabricacao = QStringLiteral("BE091010100011234567");
        return b;
    }
    // An independent judge: the document goes to the xmlsec1 program, so a mistake made alike in
    // signing and in checking within the component would still show. Exit code 0 from a normal end
    // means that the signature holds.
    bool xmlsecConfere(const QString &xml)
    {
        const QString arquivo = m_dir.filePath(QStringLiteral("verifica.xml"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // The bytes must be those the declaration announces, UTF-8; the file is then closed so
        // that the other process sees all of them.
        f.write(xml.toUtf8());
        f.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // --insecure leaves out the certificate chain, which a test certificate does not have. The
        // digest and the signature are still checked, with the key from the X509 data inside the
        // document.
        p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--insecure"),
                                            QStringLiteral("--enabled-key-data"), QStringLiteral("x509"), arquivo});
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Fixed codes, unit and price, so that the rows differ only in what the tests look at.
    // Assigning the result replaces the whole item, so other fields have to be set after the
    // assignment.
    static TPdvBlocoX_Produto produto(const QString &nome, double qtd, TPdvBlocoX_SitTributaria st, double aliquota)
    {
        TPdvBlocoX_Produto p;
        p.Descricao = nome;
        p.Codigo.CodigoProprio = QStringLiteral("1010");
        p.Codigo.CodigoNCMSH = QStringLiteral("61091000");
        p.Quantidade = qtd;
        p.Unidade = QStringLiteral("UN");
        p.ValorUnitario = 59.9;
        p.SituacaoTributaria = st;
        p.Aliquota = aliquota;
        return p;
    }
    // The reply the service writes: the document escaped inside the operation's result.
    static QByteArray resposta(const QString &op, const QString &documento)
    {
        // The escaping turns the inner document into plain text for the outer parser, so it takes
        // a second parse to read. Both arguments go into one arg call, so a percent sign followed
        // by a digit in the document is not taken for a placeholder.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                              "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><%1Response "
                              "xmlns=\"x\"><%1Result>%2</%1Result></%1Response></soap:Body></soap:Envelope>")
            .arg(op, documento.toHtmlEscaped())
            .toUtf8();
    }

private slots:
    void initTestCase()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("certificados"));
        QDir().mkpath(pasta);
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:11222333000181"),
                                         QStringLiteral("segredo-1"), &erro),
                 qPrintable(erro));
        // Leaves a single file for this certificate in the store. If the file is not there, remove
        // returns false, which does not matter here.
        QFile::remove(pasta + QStringLiteral("/LOJA-legacy.p12"));
        CertificateInfo info;
        // The serial is read back through the store instead of being assumed, which also proves
        // that file and password work before any test signs.
        QVERIFY(CertificateStore(pasta).read(QStringLiteral("LOJA"), "segredo-1", &info, &erro));
        m_serie = info.serie;
    }

    void reducaoZ()
    {
        auto b = componente();
        TPdvBlocoX_ReducaoZ &z = b->ReducoesZ;
        z.DataReferencia = QDate(2024, 3, 9);
        // Issued just after midnight for the day before, so the two dates differ and neither can
        // be written in place of the other.
        z.DataHoraEmissaoReducaoZ = QDateTime(QDate(2024, 3, 10), QTime(0, 5, 7));
        // The counters are padded with zeros to a fixed width: 12 becomes 0012 and 345 becomes
        // 000345, while 1234 already fills its four places.
        z.CRZ = 12;
        z.COO = 345;
        z.CRO = 1234;
        // Amounts go out as cents without a separator: 1234.5 becomes 123450 filled to 14 digits,
        // and 98765.43 becomes 9876543 filled to 18.
        z.VendaBrutaDiaria = 1234.5;
        z.GT = 98765.43;
        // False means without signing; the text is left in XMLOriginal. Each call builds it anew
        // from the current fields, which the second half of this test relies on.
        z.GerarXML(false);
        const QString x = z.XMLOriginal;
        QVERIFY2(
            x.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ReducaoZ Versao=\"1.0\"><Mensagem>"
                                        "<Estabelecimento><Ie>255123456</Ie></Estabelecimento><PafEcf>"
                                        "<NumeroCredenciamento>123456789012345</NumeroCredenciamento></PafEcf><Ecf>"
                                        "<NumeroFabricacao>BE091010100011234567</NumeroFabricacao><DadosReducaoZ>"
                                        "<DataReferencia>2024-03-09</DataReferencia>"
                                        "<DataHoraEmissao>2024-03-10T00:05:07</DataHoraEmissao>")),
            qPrintable(x));
        QVERIFY(x.contains(
            QStringLiteral("<CRZ>0012</CRZ><COO>000345</COO><CRO>1234</CRO>"
                           "<VendaBrutaDiaria>00000000123450</VendaBrutaDiaria><GT>000000000009876543</GT>")));
        // Without totalizers the whole group is left out, in contrast to a totalizer without
        // items, checked further down.
        QVERIFY(!x.contains(QStringLiteral("TotalizadoresParciais")));
        QVERIFY(x.endsWith(QStringLiteral("</DadosReducaoZ></Ecf></Mensagem></ReducaoZ>")));

        // A totalizer without items keeps its empty group; the 09/09 agreement widens the COO.
        z.ConvenioECF = TPdvBlocoX_ConvenioECF::cecfICMS0909;
        // A day without sales still gives the full fourteen zeros, not an empty element.
        z.VendaBrutaDiaria = 0;
        TPdvBlocoX_Totalizador &t = z.TotalizadoresParciais.Add();
        t.Identificacao = QStringLiteral("Can-T");
        TPdvBlocoX_Totalizador &t2 = z.TotalizadoresParciais.Add();
        t2.Identificacao = QStringLiteral("01T1700");
        t2.Valor = 59.9;
        TPdvBlocoX_Produto &p = t2.Produtos.Add();
        p = produto(QStringLiteral("Camisa Pólo"), 2.5, TPdvBlocoX_SitTributaria::stTributado, 17);
        // Set after the assignment above, which would have reset it. It is 2.5 times 59.90.
        p.ValorTotalLiquido = 149.75;
        TPdvBlocoX_Servico &s = t2.Servicos.Add();
        s = produto(QStringLiteral("Ajuste"), 1, TPdvBlocoX_SitTributaria::stISSQN, 5);
        z.GerarXML(false);
        const QString y = z.XMLOriginal;
        QVERIFY(y.contains(QStringLiteral("<COO>000000345</COO>")));
        QVERIFY(y.contains(QStringLiteral("<VendaBrutaDiaria>00000000000000</VendaBrutaDiaria>")));
        QVERIFY(y.contains(QStringLiteral("<TotalizadorParcial><Nome>Can-T</Nome><Valor>0,00</Valor><ProdutosServicos>"
                                          "</ProdutosServicos></TotalizadorParcial>")));
        // Accents are dropped, so Pólo becomes Polo; quantities have three decimals and amounts
        // two. Codes without a value stay as empty elements in a product, while a service goes
        // from its description straight to its own code.
        QVERIFY2(
            y.contains(QStringLiteral("<Produto><Descricao>Camisa Polo</Descricao><CodigoGTIN/><CodigoCEST/>"
                                      "<CodigoNCMSH>61091000</CodigoNCMSH><CodigoProprio>1010</CodigoProprio>"
                                      "<Quantidade>2,500</Quantidade><Unidade>UN</Unidade><ValorDesconto>0,00"
                                      "</ValorDesconto><ValorAcrescimo>0,00</ValorAcrescimo><ValorCancelamento>0,00"
                                      "</ValorCancelamento><ValorTotalLiquido>149,75</ValorTotalLiquido></Produto>"
                                      "<Servico><Descricao>Ajuste</Descricao><CodigoProprio>1010</CodigoProprio>")),
            qPrintable(y));
    }

    void estoque()
    {
        auto b = componente();
        TPdvBlocoX_Estoque &e = b->Estoque;
        e.DataReferencia = QDate(2023, 12, 31);
        e.GerarXML(false);
        // As with the totalizers, an empty product list adds no group: the reference date is
        // directly followed by the closing tags.
        QVERIFY(e.XMLOriginal.endsWith(QStringLiteral("<DadosEstoque><DataReferencia>2023-12-31</DataReferencia>"
                                                      "</DadosEstoque></Mensagem></Estoque>")));
        // The sign is not written with the quantity: -3 goes out as 3,000 and the minus becomes
        // the Negativo stock situation.
        e.Produtos.Add() = produto(QStringLiteral("Camisa"), -3, TPdvBlocoX_SitTributaria::stTributado, 17);
        e.Produtos.Add() = produto(QStringLiteral("Boné"), 2.5, TPdvBlocoX_SitTributaria::stIsento, 0);
        // An exempt item with a rate above zero still has the rate written, as 7,00. Boné, exempt
        // with rate 0, gets an empty Aliquota instead.
        e.Produtos.Add() = produto(QStringLiteral("Meia"), 0, TPdvBlocoX_SitTributaria::stIsento, 7);
        // Item 1 is Boné. Item 0 keeps the defaults, so both values of each field, Terceiros and
        // Proprio, false and true, show up in one document.
        e.Produtos.Items(1).Ippt = TPdvBlocoX_Ippt::ipptProprio;
        e.Produtos.Items(1).IndicadorArredondamento = true;
        // True fills both texts: XMLOriginal with the plain document and XMLAssinado with the
        // signed one.
        e.GerarXML(true);
        const QString x = e.XMLOriginal;
        QVERIFY2(x.contains(QStringLiteral("<Quantidade>3,000</Quantidade><QuantidadeTotalAquisicao>0,000"
                                           "</QuantidadeTotalAquisicao><Unidade>UN</Unidade><ValorUnitario>59,900"
                                           "</ValorUnitario>")),
                 qPrintable(x));
        QVERIFY(x.contains(QStringLiteral("<SituacaoTributaria>Tributado pelo ICMS</SituacaoTributaria><Aliquota>17,00"
                                          "</Aliquota><IsArredondado>false</IsArredondado><Ippt>Terceiros</Ippt>"
                                          "<SituacaoEstoque>Negativo</SituacaoEstoque>")));
        QVERIFY(x.contains(QStringLiteral("<Descricao>Bone</Descricao>")));
        QVERIFY(x.contains(QStringLiteral("<Quantidade>2,500</Quantidade>")));
        QVERIFY(x.contains(
            QStringLiteral("<SituacaoTributaria>Isento</SituacaoTributaria><Aliquota/><IsArredondado>true"
                           "</IsArredondado><Ippt>Proprio</Ippt><SituacaoEstoque>Positivo</SituacaoEstoque>")));
        QVERIFY(x.contains(QStringLiteral("<SituacaoTributaria>Isento</SituacaoTributaria><Aliquota>7,00</Aliquota>")));

        // Signed over the whole document, the signature after "Mensagem"; the outside check agrees.
        const QString s = e.XMLAssinado;
        QVERIFY(s.startsWith(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Estoque Versao=\"1.0\"><Mensagem>")));
        QVERIFY(s.indexOf(QStringLiteral("</Mensagem><Signature")) > 0);
        QVERIFY(xmlsecConfere(s));
        QString adulterado = s;
        // One quantity is changed and nothing else. If this passed the outside check, the
        // agreement just before would prove nothing about the content.
        adulterado.replace(QStringLiteral("<Quantidade>3,000</Quantidade>"),
                           QStringLiteral("<Quantidade>1,000</Quantidade>"));
        QVERIFY(!xmlsecConfere(adulterado));

        // Saved signed or unsigned, each with CR LF after it.
        const QString arquivo = m_dir.filePath(QStringLiteral("estoque.xml"));
        e.SaveToFile(arquivo, true);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), (e.XMLAssinado + QStringLiteral("\r\n")).toLatin1());
        f.close();
        // The same name is written again and the longer signed text must leave nothing behind.
        // Saving unsigned also empties XMLAssinado, so the document has to be generated again
        // before it can be sent.
        e.SaveToFile(arquivo, false);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), (e.XMLOriginal + QStringLiteral("\r\n")).toLatin1());
        QVERIFY(e.XMLAssinado.isEmpty());
        // The folder is not created on the way: a save that cannot open its file raises instead of
        // passing unnoticed.
        QVERIFY_THROWS_EXCEPTION(EPdvBlocoXException,
                                 e.SaveToFile(m_dir.filePath(QStringLiteral("nao/existe/estoque.xml")), false));
    }

    // An empty serial in a row means that the right one from componente is kept; the row with a
    // single blank really sets a blank serial.
    void falhasDaAssinatura_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QByteArray>("senha");
        QTest::newRow("série desconhecida") << "0ABC" << QByteArray("segredo-1");
        QTest::newRow("senha errada") << "" << QByteArray("outra");
        QTest::newRow("sem série") << " " << QByteArray("segredo-1");
    }
    void falhasDaAssinatura()
    {
        QFETCH(QString, serie);
        QFETCH(QByteArray, senha);
        auto b = componente();
        if (!serie.isEmpty())
            b->Configuracoes.Certificados.NumeroSerie = serie;
        b->Configuracoes.Certificados.Senha = senha;
        b->Estoque.DataReferencia = QDate(2023, 12, 31);
        // Any of the three faults must stop the signing, and XMLAssinado must be empty afterwards,
        // so no unsigned or partly signed text can be sent by mistake.
        QVERIFY_THROWS_EXCEPTION(EPdvBlocoXException, b->Estoque.GerarXML(true));
        QVERIFY(b->Estoque.XMLAssinado.isEmpty());

        // The base class has no document of its own, so generating raises even when no signature
        // is asked for. A derived document has to supply its own.
        TPdvBlocoX_BaseFile base(b.get());
        QVERIFY_THROWS_EXCEPTION(EPdvBlocoXException, base.GerarXML(false));
    }

    // The stand-in judges each transmission: it sees the production action, the archive of one
    // entry, a valid signature; a second file of the same day is refused.
    void transmissao()
    {
        StubServer stub(StubServer::Mode::Https);
        stub.setMaxLifetime(120000);
        RecepcaoBlocoX recepcao(stub);
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        const QString base = QStringLiteral("https://127.0.0.1:%1").arg(stub.port());
        // This can be told to the service only after the start, when the port is known. The action
        // it expects contains this address.
        recepcao.setProducao(base);
        auto b = componente(base, stub.certificatePath());
        b->Estoque.DataReferencia = QDate(2023, 12, 31);
        b->Estoque.Produtos.Add() = produto(QStringLiteral("Camisa"), 2.5, TPdvBlocoX_SitTributaria::stTributado, 17);
        b->Estoque.GerarXML(true);
        TTransmitirArquivoBlocoX &ws = b->WebServices().TransmitirArquivoBlocoX;
        ws.SetXML(b->Estoque.XMLAssinado);
        // Kept to compare after the sending: as long as the document does not change, the same
        // archive must be given back, not a newly made one.
        const QString compactado = ws.XMLCompactado();
        QVERIFY(ws.Executar());
        QCOMPARE(ws.XMLCompactado(), compactado);
        QVERIFY(!ws.Recibo.isEmpty());
        QCOMPARE(ws.SituacaoProcCod, 0);
        QCOMPARE(recepcao.arquivos().size(), 1);
        QCOMPARE(recepcao.arquivos().first().recibo, ws.Recibo);

        // The request as the stub received it. The operation is named in the query, and the action
        // travels inside Content-Type, as SOAP 1.2 has it.
        const StubServer::Request r = stub.requests().first();
        QCOMPARE(r.path, QByteArray("/wsDfeSiv/BlocoX.asmx"));
        QCOMPARE(r.query, QByteArray("op=TransmitirArquivo"));
        QVERIFY(r.header("Content-Type").contains(("action=\"" + base + "/wsDfeSiv/TransmitirArquivo\"").toUtf8()));
        // The body is the Base64 of a zip whose one entry is named after the operation.
        const QString corpo = QString::fromUtf8(r.body);
        // 16 is the length of "<pXmlCompactado>", so ini is the first character after the tag.
        const qsizetype ini = corpo.indexOf(QStringLiteral("<pXmlCompactado>")) + 16;
        const QByteArray zip =
            QByteArray::fromBase64(corpo.mid(ini, corpo.indexOf(QStringLiteral("</pXmlCompactado>")) - ini).toLatin1());
        const Result<EntradaCompactada> entrada = DescompactaPrimeiraEntrada(zip);
        QVERIFY2(entrada, qPrintable(entrada.message()));
        // The entry must hold the signed document byte for byte; any change of encoding or line
        // ends on the way would break the signature.
        QCOMPARE(entrada->dados, b->Estoque.XMLAssinado.toUtf8());
        QCOMPARE(entrada->nome, QStringLiteral("TransmitirArquivo.xml"));

        // The same day again: read, but no receipt; a changed document is archived anew.
        b->Estoque.Produtos.Items(0).Quantidade = 3;
        b->Estoque.GerarXML(true);
        ws.SetXML(b->Estoque.XMLAssinado);
        QVERIFY(ws.XMLCompactado() != compactado);
        // Executar says only that an answer was read. The refusal shows in the empty receipt, in
        // code 2 and in the message, so a caller has to look at those as well.
        QVERIFY(ws.Executar());
        QVERIFY(ws.Recibo.isEmpty());
        QCOMPARE(ws.SituacaoProcCod, 2);
        QVERIFY(ws.Mensagem.startsWith(QStringLiteral("1004")));
        QCOMPARE(recepcao.arquivos().size(), 1);

        // A document the service cannot verify.
        b->Estoque.DataReferencia = QDate(2024, 1, 31);
        b->Estoque.GerarXML(true);
        QString adulterado = b->Estoque.XMLAssinado;
        // Makes sure that the text to be replaced is there; otherwise replace would change nothing
        // and a valid document would be sent.
        QVERIFY(adulterado.contains(QStringLiteral("<Quantidade>3,000</Quantidade>")));
        ws.SetXML(adulterado.replace(QStringLiteral("<Quantidade>3,000</Quantidade>"),
                                     QStringLiteral("<Quantidade>9,000</Quantidade>")));
        QVERIFY(ws.Executar());
        QVERIFY(ws.Mensagem.startsWith(QStringLiteral("1001")));
        QVERIFY(recepcao.recusas().contains(QStringLiteral("TransmitirArquivo:1001")));
    }

    // Queries and reprocessing as the driver sends them: signed, without the declaration, in a
    // CDATA section or as markup; in homologation only the address changes.
    void consultasEReprocessamento()
    {
        StubServer stub(StubServer::Mode::Https);
        stub.setMaxLifetime(120000);
        RecepcaoBlocoX recepcao(stub);
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        const QString base = QStringLiteral("https://127.0.0.1:%1").arg(stub.port());
        recepcao.setProducao(base);
        auto b = componente(base, stub.certificatePath());
        // The same stub under another host name, so that the two addresses can be told apart in
        // the checks of URL and SoapAction below.
        b->Configuracoes.WebServices.UrlHomologacao = QStringLiteral("https://localhost:%1").arg(stub.port());
        b->Configuracoes.WebServices.Ambiente = TBlocoXAmbiente::taHomologacao;
        b->Estoque.DataReferencia = QDate(2023, 12, 31);
        b->Estoque.GerarXML(true);
        TTransmitirArquivoBlocoX &tx = b->WebServices().TransmitirArquivoBlocoX;
        tx.SetXML(b->Estoque.XMLAssinado);
        QVERIFY(tx.Executar());
        const QString recibo = tx.Recibo;
        // In homologation the request goes to that environment's address, while the action keeps
        // the production one.
        QCOMPARE(tx.URL(),
                 QStringLiteral("https://localhost:%1/wsDfeSiv/BlocoX.asmx?op=TransmitirArquivo").arg(stub.port()));
        QCOMPARE(tx.SoapAction(), base + QStringLiteral("/wsDfeSiv/TransmitirArquivo"));

        TPdvBlocoX_ConsultarProcessamentoArquivo &req = b->ConsultarProcessamentoArquivo;
        req.Recibo = recibo;
        req.GerarXML(true);
        QVERIFY(req.XMLAssinado.startsWith(QStringLiteral("<Manutencao Versao=\"1.0\"><Mensagem><Recibo>")));
        TConsultarProcessamentoArquivoBlocoX &consulta = b->WebServices().ConsultarProcessamentoArquivoBlocoX;
        // The same signed request is sent in both forms and must give the same answers; the
        // envelope check at the end makes sure that the switch really changed what was sent.
        for (bool cdata : {true, false}) {
            consulta.UsarCData = cdata;
            consulta.SetXML(req.XMLAssinado);
            QVERIFY(consulta.Executar());
            // There are two codes: SituacaoOperCod for the query itself and SituacaoProcCod for
            // the file asked about. Here both are 0.
            QCOMPARE(consulta.SituacaoOperCod, 0);
            QCOMPARE(consulta.Recibo, recibo);
            QCOMPARE(consulta.SituacaoProcCod, 0);
            QCOMPARE(consulta.Envelope().contains(QStringLiteral("<pXml><![CDATA[<Manutencao")), cdata);
        }
        // Refused by the service, then reprocessed: only a file in error may be.
        TPdvBlocoX_ReprocessarArquivo &rep = b->ReprocessarArquivo;
        rep.Recibo = recibo;
        rep.Motivo = QStringLiteral("Correção do estoque");
        rep.GerarXML(true);
        TReprocessarArquivoBlocoX &reprocessa = b->WebServices().ReprocessarArquivoBlocoX;
        reprocessa.UsarCData = true;
        reprocessa.SetXML(rep.XMLAssinado);
        QVERIFY(reprocessa.Executar());
        // The file is not in error yet, so the operation is refused with 1006. The refusal is
        // again an answer that was read, with Executar true.
        QCOMPARE(reprocessa.SituacaoOperCod, 1006);
        // Puts the file in error on the stub's side. The same signed request then goes through
        // without another SetXML.
        recepcao.processa(recibo, 2);
        QVERIFY(reprocessa.Executar());
        QCOMPARE(reprocessa.SituacaoOperCod, 0);
        // The order shows that the refused attempt left no event on the file; only the accepted
        // one did.
        QCOMPARE(recepcao.arquivos().first().eventos,
                 (QStringList{QStringLiteral("Recebido"), QStringLiteral("Erro"), QStringLiteral("Reprocessado")}));
        // An unknown receipt.
        req.Recibo = QStringLiteral("00000000-0000-4000-8000-999999999999");
        req.GerarXML(true);
        consulta.SetXML(req.XMLAssinado);
        QVERIFY(consulta.Executar());
        QCOMPARE(consulta.SituacaoOperCod, 1005);

        // The taxpayer's pending items: the stock file still pending, its receipt listed.
        TPdvBlocoX_ConsultarPendenciasContribuinte &pend = b->ConsultarPendenciasContribuinte;
        // It must be the registration under which the stock file was sent, since the pending items
        // are looked up by it.
        pend.InscricaoEstadual = b->Estabelecimento.Ie;
        pend.GerarXML(true);
        TConsultarPendenciasContribuinteBlocoX &pendencias = b->WebServices().ConsultarPendenciasContribuinteBlocoX;
        pendencias.UsarCData = true;
        pendencias.SetXML(pend.XMLAssinado);
        QVERIFY(pendencias.Executar());
        QCOMPARE(pendencias.IE, b->Estabelecimento.Ie);
        QVERIFY(pendencias.BlocoXRetorno.TransmiteEstoque);
        QCOMPARE(pendencias.BlocoXRetorno.Estoques.QtdPendencias, 1);
        QCOMPARE(pendencias.BlocoXRetorno.Estoques.size(), 1);
        QCOMPARE(pendencias.BlocoXRetorno.Estoques.first().DataReferencia, QDate(2023, 12, 31));
        // The receipt sits two levels down, under the pending item of the stock file, and must be
        // the one given at the first transmission.
        QCOMPARE(pendencias.BlocoXRetorno.Estoques.first().Pendencias.first().Recibos.first().Recibo, recibo);
    }

    void respostas_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("executou");
        QTest::addColumn<QString>("recibo");
        QTest::newRow("documento escapado") << resposta(
            QStringLiteral("TransmitirArquivo"),
            QStringLiteral(
                "<Resposta><Recibo>R1</Recibo><SituacaoProcessamentoCodigo>0</SituacaoProcessamentoCodigo></Resposta>"))
                                            << 200 << true << "R1";
        // The element names are matched regardless of case, at both levels, and neither namespaces
        // nor the situation code are needed for the receipt to be read.
        QTest::newRow("resultado em outra caixa")
            << QByteArray("<Envelope><Body><transmitirarquivoresult>&lt;Resposta&gt;&lt;RECIBO&gt;R2&lt;/RECIBO&gt;"
                          "&lt;/Resposta&gt;</transmitirarquivoresult></Body></Envelope>")
            << 200 << true << "R2";
        QTest::newRow("sem o elemento do resultado")
            << QByteArray("<Envelope><Body><Outro/></Body></Envelope>") << 200 << false << "";
        // The result is there and the document is well formed, but its root is not Resposta. The
        // receipt R3 must not be taken from it.
        QTest::newRow("documento ilegível")
            << resposta(QStringLiteral("TransmitirArquivo"), QStringLiteral("<Outra><Recibo>R3</Recibo></Outra>"))
            << 200 << false << "";
        QTest::newRow("falha SOAP") << QByteArray("<Envelope><Body><Fault><Reason>x</Reason></Fault></Body></Envelope>")
                                    << 500 << false << "";
    }
    // What each reply gives; a reply without its result, or whose document does not read, is no
    // answer (Executar false), so the caller keeps its file pending.
    void respostas()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        QFETCH(bool, executou);
        QFETCH(QString, recibo);
        StubServer stub(StubServer::Mode::Https);
        stub.setMaxLifetime(60000);
        // A fixed reply in place of the simulated service, whatever is sent. Body and status are
        // captured by value, so the handler holds copies of its own.
        stub.route("POST", "/wsDfeSiv/BlocoX.asmx",
                   [corpo, status](const StubServer::Request &) { return StubServer::Response::xml(corpo, status); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        auto b = componente(QStringLiteral("https://127.0.0.1:%1").arg(stub.port()), stub.certificatePath());
        TTransmitirArquivoBlocoX &ws = b->WebServices().TransmitirArquivoBlocoX;
        // A bare document is enough: Executar does not ask for a signature, and the fixed reply
        // does not depend on what was sent.
        ws.SetXML(QStringLiteral("<Estoque/>"));
        QCOMPARE(ws.Executar(), executou);
        // Where Executar is false the receipt must be empty, so a caller that looks only at the
        // receipt cannot take the file for delivered.
        QCOMPARE(ws.Recibo, recibo);
    }

    void textoParaBooleano_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valor");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("um") << "1" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("true") << " true " << true;
        // Text that is neither a zero nor false counts as true, even if it means nothing. A caller
        // that needs to refuse unknown text has to do so before the call.
        QTest::newRow("outro texto") << "abc" << true;
    }
    void textoParaBooleano()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valor);
        QCOMPARE(BlocoXTextoParaBooleano(texto), valor);
    }

    // Plain http, no address, and a refused connection: nothing is sent as if it went.
    void enderecosRecusados()
    {
        // The address is refused for its scheme, with an exception instead of the false that an
        // unreadable answer gives.
        auto b = componente(QStringLiteral("http://127.0.0.1:9"));
        TTransmitirArquivoBlocoX &ws = b->WebServices().TransmitirArquivoBlocoX;
        ws.SetXML(QStringLiteral("<Estoque/>"));
        QVERIFY_THROWS_EXCEPTION(EPdvBlocoXException, ws.Executar());
        b->Configuracoes.WebServices.UrlProducao.clear();
        QVERIFY_THROWS_EXCEPTION(EPdvBlocoXException, ws.Executar());
        quint16 porta = 0;
        {
            // Starting a server and stopping it gives a port that was free a moment ago and has no
            // listener now, which is surer than a fixed number.
            StubServer fechado(StubServer::Mode::Https);
            QVERIFY(fechado.start());
            porta = fechado.port();
            fechado.stop();
            // The port may be used only after the server has really ended; before that the
            // connection could still be accepted.
            QVERIFY(fechado.waitForStopped(5000));
        }
        b->Configuracoes.WebServices.UrlProducao = QStringLiteral("https://127.0.0.1:%1").arg(porta);
        // Here the address is valid and the connection fails, so the more general PdvError is
        // expected. The receipt stays empty, as nothing was delivered.
        QVERIFY_THROWS_EXCEPTION(PdvError, ws.Executar());
        QVERIFY(ws.Recibo.isEmpty());
    }
};

PDV_TEST_MAIN(TstPdvBlocoX)
#include "tst_pdvblocox.moc"
