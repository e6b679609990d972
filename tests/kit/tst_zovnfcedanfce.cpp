// The DANFCE: its report datasets from notes signed by the component and authorised by the tax
// authority's stand-in, the formats, phrases and splits of the values, the input loader with the
// cancellation stamp, printing, preview, export (PDF text read back), the template designer, and the
// ESC/POS library's calls and bytes.
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedanfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <tests/kit/notadoconsole.h>

#include <core/check.h>
#include <core/reportengine.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

using DanfceValores = QHash<QString, QString>;

// The stub server, the certificate and the files under m_dir live for the whole run, while the
// recorder starts afresh for each test function and data row. A test that changes a shared file
// has to put it back, as designer() does with the template.
class TstZovNFCeDanfce : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/danfce-XXXXXX")};
    // Null until initTestCase() creates it. configura() reads its certificate path, so no
    // component can be configured earlier.
    std::unique_ptr<SefazStub> m_sefaz;
    // configura() hands the component this member's address. init() assigns a new value in place,
    // so the address stays valid, and the components, local to the tests, are gone before it.
    TestSupport::ReportRecorder m_rec;

    static inline const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    static inline const QString kSenha = QStringLiteral("segredo-123");
    // The SOAP action under which notaAutorizadaPeloEnvio() files its prepared answer in the stub.
    static inline const QString kAcaoSinc = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLote");

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // The template that configura() sets for both the normal and the electronic-message format.
    // Retrato_texto.rtm must lie in the same folder, because the text export looks for it there.
    QString modelo() const { return p(QStringLiteral("Templates/vm60/Danfce/Retrato.rtm")); }

    // Gives the text between the first abre and the next fecha after it, or an empty string when
    // either is missing. For "[x]" with the two brackets, i is 0 and f is 2, so mid(1, 1) gives
    // "x".
    static QString entre(const QString &texto, const QString &abre, const QString &fecha)
    {
        const qsizetype i = texto.indexOf(abre);
        const qsizetype f = i < 0 ? -1 : texto.indexOf(fecha, i + abre.size());
        return f < 0 ? QString() : texto.mid(i + abre.size(), f - i - abre.size());
    }
    // Replaces the whole file. The folder must exist already, since QFile creates none, and the
    // destructor closes the file, so the content is on disk when the caller goes on. QVERIFY
    // returns from this helper alone, not from the test that called it.
    static void grava(const QString &arquivo, const QString &texto)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static QString le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Gives a component what the tests here need: the stub's server lists, the certificate made in
    // initTestCase(), the template and the recorder. Tests that need another state, device or
    // template change it after this call, as the later setter wins.
    void configura(TzovNFCe &c)
    {
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetUF(QStringLiteral("SP"));
        c.SetCNPJ(QStringLiteral("12345678000195"));
        c.SetArquivoServidoresHom(p(QStringLiteral("nfceServidoresHom.ini")));
        c.SetArquivoServidoresProd(p(QStringLiteral("nfceServidoresProd.ini")));
        c.SetDiretorioLog(p(QStringLiteral("log/")));
        c.SetDiretorioXmlDestinatario(p(QStringLiteral("xmldest")));
        // The stub serves with its own certificate, so that certificate is given as the authority
        // file; the connection could not be verified otherwise.
        c.ArquivoCA = m_sefaz->certificatePath();
        // Password and name must match the PKCS #12 file that initTestCase() creates under the
        // name LOJA.
        c.SenhaCertificado = kSenha;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA"));
        c.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-DE-TESTE-0123456789"));
        c.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
        c.DanfceSettings().SetModeloDanfce(modelo());
        c.DanfceSettings().SetModeloDanfceMensagemEletronica(modelo());
        c.DanfceSettings().SetFraseContingencia(QStringLiteral("Em contingência"));
        c.DanfceSettings().SetFraseHomologacao(QStringLiteral("SEM VALOR FISCAL"));
        // The bar is what the rows of valores_data() use to break lines in infCpl and TextoLivre.
        c.DanfceSettings().SetLineDelimiter(QStringLiteral("|"));
        // Output goes to the recorder instead of a printer or a window; the tests then read
        // m_rec.saidas.
        c.SetDispositivoRelatorio(&m_rec);
    }

    // A note of the console signed by the component (number nNF, its own fields on top).
    QString assinada(TzovNFCe &c, const QString &nNF, int itens = 1, const Valores &daNota = {})
    {
        // The layout object lives only for this call: it is filled, saved and read once. Its
        // dictionary is the real one of the build, not a small one made for the test, and must be
        // loaded before the fields are filled.
        auto n = CriarLayout(pl_009o);
        n->SetDiretorioLogErro(p(QStringLiteral("logerro")));
        n->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        Valores v{{QStringLiteral("nNF_B08"), nNF}};
        v << daNota;
        preencheNotaDoConsole(*n, pl_009o, itens, {}, v);
        // Salvar() is what adds the XML to LoteNFCe(); before it, last() would have nothing to
        // return.
        n->Salvar();
        return c.AssinarNota(n->LoteNFCe().last());
    }
    // The recipient's form of an authorised note: the note and the authority's protocol.
    static QString autorizada(const QString &nota, const QString &cStat = QStringLiteral("100"), const QString &xMsg = {})
    {
        // Key and digest are read from the note itself, so the protocol belongs to it. A note
        // without a DigestValue would give an empty digVal.
        const QString chave = GetChaveIdInfNFe(nota);
        const QString digest = entre(nota, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        // The six values go in by one call of arg(), which replaces the marks in a single pass.
        // With chained calls, a percent sign followed by a digit inside the note could be taken
        // for a mark. xMsg is left out altogether when empty.
        return QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"%1\">%2<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
                              "<verAplic>SP_NFCE</verAplic><chNFe>%3</chNFe><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>"
                              "<nProt>135260000000001</nProt><digVal>%4</digVal><cStat>%5</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>%6"
                              "</infProt></protNFe></nfeProc>")
            .arg(kNs, nota, chave, digest, cStat, xMsg.isEmpty() ? QString() : QStringLiteral("<xMsg>%1</xMsg>").arg(xMsg));
    }
    // An event together with the authority's answer to it. The key stands in both halves, and the
    // default type 110111 is the one the loader takes as a cancellation; carregador() passes
    // 110750 for an event that does not cancel.
    static QString cancelamento(const QString &chave, const QString &tpEvento = QStringLiteral("110111"))
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" xmlns=\"%1\"><evento versao=\"1.00\">"
                              "<infEvento Id=\"ID%3%201\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>%2</chNFe>"
                              "<dhEvento>2026-12-14T11:00:00-03:00</dhEvento><tpEvento>%3</tpEvento><nSeqEvento>1</nSeqEvento>"
                              "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"
                              "<xJust>Venda desfeita pelo cliente</xJust></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
                              "<cStat>135</cStat><chNFe>%2</chNFe><tpEvento>%3</tpEvento></infEvento></retEvento></procEventoNFe>")
            .arg(kNs, chave, tpEvento);
    }

    // A hand-written note for the report component alone, with its values given by name.
    static QString notaSimples(QHash<QString, QString> v)
    {
        // Fills in a default only where the caller gave no value, so a given empty text, such as
        // supl in previsaoEUfComQrCode(), stays empty. v is a copy, so the caller's map does not
        // change.
        const auto d = [&](const char *nome, const char *padrao) {
            if (!v.contains(QLatin1String(nome)))
                v.insert(QLatin1String(nome), QLatin1String(padrao));
        };
        d("tpEmis", "1");
        d("tpAmb", "2");
        d("qCom", "1.0000");
        d("vUnCom", "10.00");
        d("vProd", "10.00");
        d("pag", "<detPag><tPag>01</tPag><vPag>10.00</vPag></detPag>");
        d("transp", "<modFrete>9</modFrete>");
        d("infCpl", "Obrigado");
        d("extraIde", "");
        d("extraNota", "");
        d("supl", "<infNFeSupl><qrCode>https://hom.sp/qrcode?p=1</qrCode><urlChave>https://hom.sp/consulta</urlChave></infNFeSupl>");
        d("extraTotal", "");
        // The total follows the product value and so must come after the default of vProd. With
        // vProd 1234567.8 given alone, vNF is 1234567.8 too; acrescimoEDesconto() gives its own
        // 9.75.
        if (!v.contains(QStringLiteral("vNF")))
            v.insert(QStringLiteral("vNF"), v["vProd"]);
        // The Id is fixed, so changing tpEmis or a value leaves the key as it is. The first arg()
        // call fills marks 1 to 9 and the second marks 10 to 13; the second scans the text already
        // put in, so those first nine values must not contain a percent sign followed by a digit.
        return QStringLiteral(
                   "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35261212345678000195650010000000101000001231\" versao=\"4.00\">"
                   "<ide><cUF>35</cUF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>10</nNF><dhEmi>2026-12-14T10:00:00-03:00</dhEmi>"
                   "<tpNF>1</tpNF><tpImp>4</tpImp><tpEmis>%1</tpEmis><tpAmb>%2</tpAmb>%3</ide>"
                   "<emit><CNPJ>12345678000195</CNPJ><xNome>Loja &amp; Cia</xNome><enderEmit><xLgr>RUA A</xLgr><nro>10</nro>"
                   "<xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><UF>SP</UF></enderEmit><IE>111222333444</IE></emit>"
                   "<det nItem=\"1\"><prod><cProd>P1</cProd><xProd>CAMISETA</xProd><uCom>UN</uCom><qCom>%4</qCom><vUnCom>%5</vUnCom>"
                   "<vProd>%6</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>10.00</vBC><pICMS>18.00</pICMS>"
                   "<vICMS>1.80</vICMS></ICMS00></ICMS></imposto></det>"
                   "<total><ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vProd>%6</vProd>%12<vNF>%13</vNF></ICMSTot></total>"
                   "<transp>%7</transp><pag>%8</pag><infAdic><infCpl>%9</infCpl></infAdic>%10</infNFe>%11</NFe>")
            .arg(v["tpEmis"], v["tpAmb"], v["extraIde"], v["qCom"], v["vUnCom"], v["vProd"], v["transp"], v["pag"], v["infCpl"])
            .arg(v["extraNota"], v["supl"], v["extraTotal"], v["vNF"]);
    }
    // One preview run of the report component with the parameters given on top; its datasets.
    ReportData relatorio(TzovNFCe &c, const QString &xml, const QString &params)
    {
        // Drives the report component directly, without the component's own checks of a lot.
        // Params and XML have to be set before Visualizar(), and ReportDataJson() is read after
        // it, when the datasets have been built.
        TzovNFCeDanfce &d = c.GetDanfce();
        // arg() is applied to the fixed text before params is added, so a percent sign in params
        // is left alone. The caller's lines stand before the closing ValidarRegrasNegocio=0;
        // recusas() counts on its own ValidarRegrasNegocio=1 taking effect from there.
        d.Params = QStringLiteral("VersaoManual=6.0\r\nModeloDanfce=%1\r\nUFConfigIni=SP\r\nFraseContingencia=Em contingência\r\n"
                                  "FraseHomologacao=SEM VALOR FISCAL\r\nLineDelimiter=|\r\n")
                       .arg(modelo())
            + params + QStringLiteral("\r\nValidarRegrasNegocio=0");
        d.XML = xml;
        d.Visualizar();
        return ReportData::fromJson(d.ReportDataJson());
    }
    // Runs f and compares the whole message, not just a part. PdvError and the classes derived
    // from it are caught; another exception escapes to the test framework. QFAIL and QCOMPARE
    // return from this helper alone, so the calling test still runs its next lines.
    template <typename F>
    void esperaFalha(F &&f, const QString &mensagem)
    {
        try {
            f();
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

private slots:
    void initTestCase()
    {
        // Both roots are set before the certificate folder is asked for below, so that program
        // data falls inside the temporary folder. escPos() later finds the emulator's log under
        // this data root.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        QString erro;
        QDir().mkpath(CertificateStore::defaultFolder());
        // The name LOJA and the password are the ones configura() gives to the component, and the
        // CNPJ in the subject is the issuer's in the notes.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000195"), kSenha, &erro),
                 qPrintable(erro));
        m_sefaz = std::make_unique<SefazStub>();
        // The authority judges the fixture's notes on their own day.
        m_sefaz->autoridade().defineRelogio(QDateTime(QDate(2026, 12, 14), QTime(10, 1)));
        QVERIFY(m_sefaz->start());
        // Lines of an ini file, so their order counts: the QR code address first, then a section
        // header, then the consultation address that belongs to that section.
        const QStringList qr{QStringLiteral("SP_6.0=https://hom.sp/qrcode"), QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("SP=https://hom.sp/consulta")};
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresHom.ini")), QStringLiteral("SP"), {}, qr);
        m_sefaz->escreveServidores(p(QStringLiteral("nfceServidoresProd.ini")), QStringLiteral("SP"), {}, qr);
        const QDir fonte(TestSupport::buildPath("PDV_DANFCE_MODELOS"));
        // QFile::copy() creates no folders, so the path has to be made first.
        QDir().mkpath(QFileInfo(modelo()).path());
        for (const QString &m : {QStringLiteral("Retrato.rtm"), QStringLiteral("Retrato_texto.rtm")})
            QVERIFY(QFile::copy(fonte.filePath(m), QFileInfo(modelo()).path() + QLatin1Char('/') + m));
    }
    // Assigning a fresh recorder also clears the chosen file name and the template edits that
    // exportacao() and designer() leave in it.
    void init() { m_rec = TestSupport::ReportRecorder(); }

    // The road of the console: signed, sent, authorised; the recipient's file prints.
    void notaAutorizadaPeloEnvio()
    {
        TzovNFCe c;
        configura(c);
        // Two items, so that the printed text can be checked for the second one, CAMISETA 2.
        const QString nota = assinada(c, QStringLiteral("10"), 2);
        const QString chave = GetChaveIdInfNFe(nota);
        const QString digest = entre(nota, QStringLiteral("<DigestValue>"), QStringLiteral("</DigestValue>"));
        // The answer has to be in place before the note is sent. It repeats the key and digest of
        // this very note, and its protocol number ends in 9, unlike the one autorizada() writes,
        // so the printed number can only come from this exchange.
        m_sefaz->resposta(kAcaoSinc,
                          QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
                                         "<cUF>35</cUF><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%2</chNFe>"
                                         "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>135260000000009</nProt><digVal>%3</digVal>"
                                         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retEnviNFe>")
                              .arg(kNs, chave, digest));
        c.EnviarNFSincrono(QStringLiteral("1"), nota, false);
        // Sending leaves the recipient's file in the folder set by SetDiretorioXmlDestinatario(),
        // named by the key plus "-nfce.xml"; the print below starts from that file, not from the
        // text in memory.
        const QString arquivo = p(QStringLiteral("xmldest/")) + chave + QStringLiteral("-nfce.xml");
        QVERIFY(QFile::exists(arquivo));
        c.DanfceSettings().SetQtdeCopias(2);
        c.DanfceSettings().SetParamsAvancados(QStringLiteral("ValorRecebido=50.00"));
        c.ImprimirDanfce(QStringLiteral("1"), arquivo, {}, QStringLiteral("Caixa 1"));
        // Two copies are one output with copias 2, not two outputs.
        QCOMPARE(m_rec.saidas.size(), 1);
        QCOMPARE(m_rec.saidas.first().tipo, QStringLiteral("imprime"));
        QCOMPARE(m_rec.saidas.first().impressora, QStringLiteral("Caixa 1"));
        QCOMPARE(m_rec.saidas.first().copias, 2);
        const QStringList linhas = m_rec.ultimoTexto();
        const QString texto = linhas.join(QLatin1Char('\n'));
        QVERIFY2(texto.contains(QStringLiteral("Loja & Cia")) && texto.contains(QStringLiteral("CAMISETA 2")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Protocolo de autorização: 135260000000009")));
        QVERIFY(texto.contains(QStringLiteral("NFC-e nº 000000010 Série 1 14/12/2026 10:00:00")));
        // The exact blanks are part of the check: this 17-character line is set in by 15 columns,
        // and the payment lines below have the label at the left and the value at the right.
        QVERIFY(linhas.contains(QString(15, QLatin1Char(' ')) + QStringLiteral("12345678909 MARIA")));
        QVERIFY(linhas.contains(QStringLiteral("Dinheiro                                   50,00")));
        QVERIFY(linhas.contains(QStringLiteral("Troco R$                                   30,00")));
        // The QR code is the note's own, drawn as one.
        const QString qr = entre(nota, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>"));
        const auto &itens = m_rec.saidas.first().paginas.first().itens;
        QVERIFY(std::any_of(itens.cbegin(), itens.cend(), [&](const ReportItem &i) { return i.tipo == ReportItem::Tipo::QrCode && i.texto == qr; }));
        // The CSC never travels with the report's parameters.
        QVERIFY(!c.GetDanfce().Params.contains(QStringLiteral("CSC-DE-TESTE")));
        // The leading line break makes sure Barcode is a parameter on a line of its own and not
        // the tail of another name.
        QVERIFY(c.GetDanfce().Params.contains(QStringLiteral("\r\nBarcode=") + qr));
        // value(0) gives a blank record when the dataset is empty, so a missing record shows up as
        // a failed comparison and not as a crash.
        const ReportRecord dados = ReportData::fromJson(c.GetDanfce().ReportDataJson()).datasets.value("Dados").value(0);
        QCOMPARE(dados.campos.value("URLQRCode"), qr);
        // Payments are not a top-level dataset: they hang as a detail under the record of their
        // note in Dados.
        QCOMPARE(dados.detalhes.value("DadosPagamentos").value(0).campos.value("valorRecebido"), QStringLiteral("50,00"));
        QCOMPARE(dados.campos.value("digestValue"), digest);
        QCOMPARE(dados.campos.value("URLChave"), QStringLiteral("https://hom.sp/consulta"));
    }

    // Two notes in one lot: a record each, each detail showing its own note's rows.
    void loteDeDuasNotas()
    {
        TzovNFCe c;
        configura(c);
        // One XML declaration followed by two root elements, with nothing around them, so the
        // loader has to split the text into notes by itself.
        const QString lote = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + autorizada(assinada(c, QStringLiteral("10"), 2))
            + autorizada(assinada(c, QStringLiteral("11"), 1));
        c.VisualizarDanfce(QStringLiteral("1"), lote, {});
        // Each note starts a page of its own.
        QCOMPARE(m_rec.saidas.last().paginas.size(), 2);
        const QList<ReportRecord> dados = ReportData::fromJson(c.GetDanfce().ReportDataJson()).datasets.value("Dados");
        QCOMPARE(dados.size(), 2);
        QCOMPARE(dados[0].campos.value("nNF"), QStringLiteral("000000010"));
        QCOMPARE(dados[1].campos.value("nNF"), QStringLiteral("000000011"));
        QCOMPARE(dados[0].detalhes.value("DadosItens").size(), 2);
        QCOMPARE(dados[1].detalhes.value("DadosItens").size(), 1);
        // The item record repeats the number of its note, which shows that it was filed under the
        // right one.
        QCOMPARE(dados[1].detalhes.value("DadosItens").first().campos.value("nNF"), QStringLiteral("000000011"));
        // The first note has two item rows but shows 3 here, so this value is not the number of
        // its rows.
        QCOMPARE(dados[0].campos.value("QuantidadeItensNota"), QStringLiteral("3"));
        const QString json = c.GetDanfce().ReportDataJson();
        // The text itself is compared, not the parsed JSON, so the order of the keys is fixed as
        // well: Items comes first and Name closes the dataset.
        QVERIFY(json.startsWith(QStringLiteral("[{\"Items\":[[{\"Name\":\"CodBarra\"")));
        QVERIFY(json.endsWith(QStringLiteral("\"Name\":\"Dados\"}]")));
    }

    void valores_data()
    {
        QTest::addColumn<DanfceValores>("xml");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        using H = QHash<QString, QString>;
        // Unit values and quantities show at least four decimals. Surplus zeros are cut
        // (10.0000000000 gives 10,0000), significant digits are kept (seven in the next row), and
        // a short number is filled up (1.5 gives 1,5000).
        QTest::newRow("vUnCom dez casas") << H{{"vUnCom", "10.0000000000"}} << "" << "DadosItens" << "ItemVUnit" << "10,0000";
        QTest::newRow("vUnCom sete casas") << H{{"vUnCom", "0.1234567"}} << "" << "DadosItens" << "ItemVUnit" << "0,1234567";
        QTest::newRow("qCom uma casa") << H{{"qCom", "1.5"}} << "" << "DadosItens" << "ItemQuantidade" << "1,5000";
        QTest::newRow("vProd com milhar") << H{{"vProd", "1234.50"}} << "" << "DadosItens" << "ItemVTotal" << "1.234,50";
        // The total gets its thousands separators but keeps the decimals as they came: one digit
        // stays one digit. notaSimples() takes vNF from vProd here.
        QTest::newRow("total com milhar") << H{{"vProd", "1234567.8"}} << "" << "Dados" << "ValorTotNota" << "1.234.567,8";
        QTest::newRow("cartão de crédito") << H{{"pag", "<detPag><tPag>03</tPag><vPag>10.00</vPag></detPag>"}} << "" << "DadosPagamentos"
                                           << "descricaoFormaPagamento" << "Cartão de Crédito";
        // A payment code without a phrase of its own prints as the code itself, while 99 prints
        // the text the note gives in xPag.
        QTest::newRow("código sem texto") << H{{"pag", "<detPag><tPag>07</tPag><vPag>10.00</vPag></detPag>"}} << "" << "DadosPagamentos"
                                          << "descricaoFormaPagamento" << "07";
        QTest::newRow("outros com o texto") << H{{"pag", "<detPag><tPag>99</tPag><xPag>Vale da loja</xPag><vPag>10.00</vPag></detPag>"}} << ""
                                            << "DadosPagamentos" << "descricaoFormaPagamento" << "Vale da loja";
        // ParamsAvancados is one parameter line that holds several name=value pairs parted by
        // semicolons. 3.5 in the option comes out as 3,50.
        QTest::newRow("valor recebido") << H{} << "ParamsAvancados=ValorRecebido=50.00;ValorTroco=3.5" << "DadosPagamentos" << "valorRecebido"
                                        << "50,00";
        QTest::newRow("troco das opções") << H{} << "ParamsAvancados=ValorRecebido=50.00;ValorTroco=3.5" << "DadosPagamentos" << "valorTroco"
                                          << "3,50";
        // The change written in the note, 40.00, wins over the 3.5 given in the options.
        QTest::newRow("troco da nota") << H{{"pag", "<detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>40.00</vTroco>"}}
                                       << "ParamsAvancados=ValorTroco=3.5" << "DadosPagamentos" << "valorTroco" << "40,00";
        QTest::newRow("sem troco") << H{} << "" << "DadosPagamentos" << "valorTroco" << "0,00";
        // The preview phrase is put in front of the configured FraseHomologacao, with a carriage
        // return before it.
        QTest::newRow("frase de previsão") << H{} << "" << "Dados" << "FraseHomologacao" << "\rPREVISÃO DE DANFCE. SEM VALOR FISCAL";
        // The reason from xJust is added in square brackets after the configured phrase.
        QTest::newRow("contingência offline")
            << H{{"tpEmis", "9"}, {"extraIde", "<dhCont>2026-12-14T09:00:00-03:00</dhCont><xJust>Sem acesso a internet</xJust>"}} << ""
            << "Dados" << "FraseContingencia" << "Em contingência [Sem acesso a internet]";
        QTest::newRow("justificativa") << H{{"tpEmis", "9"}, {"extraIde", "<xJust>Sem acesso a internet</xJust>"}} << "" << "Dados"
                                       << "JustContingencia" << "Sem acesso a internet";
        // In TextoLivre the bar turns into a single carriage return, whereas in infCpl, further
        // down, it turns into carriage return and line feed.
        QTest::newRow("texto livre") << H{} << "ParamsAvancados=TextoLivre=Troca em 30 dias|Guarde o cupom" << "Dados" << "TextoLivre"
                                     << "Troca em 30 dias\rGuarde o cupom";
        QTest::newRow("via com espaços") << H{} << "ParamsAvancados=IdentificacaoVia=Via  do cliente" << "Dados" << "IdentificacaoVia"
                                         << "Via  do cliente";
        QTest::newRow("tarja") << H{} << "ImprimirTarjaCancelada=1" << "Dados" << "TarjaCancelada" << "NOTA CANCELADA";
        // The stamp is asked for with exactly 1; another non-zero number such as -1 does not count
        // as yes.
        QTest::newRow("tarja só com 1") << H{} << "ImprimirTarjaCancelada=-1" << "Dados" << "TarjaCancelada" << "";
        // Ten lines, of which seven fit the first field. The row after this one finds l8, l9 and
        // l10 in the continuation field, under its own heading.
        QTest::newRow("dez linhas em sete") << H{{"infCpl", "l1|l2|l3|l4|l5|l6|l7|l8|l9|l10"}} << "" << "Dados" << "ObsContribuinte"
                                            << "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7";
        QTest::newRow("continuação") << H{{"infCpl", "l1|l2|l3|l4|l5|l6|l7|l8|l9|l10"}} << "" << "Dados" << "ContinuaObsContribuinte"
                                     << "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES\r\nl8\r\nl9\r\nl10";
        // With no bar to break at, the text is cut at 68 columns: 150 gives 68 + 68 + 14.
        const QString longa = QString(150, QLatin1Char('x'));
        QTest::newRow("150 caracteres em 68") << H{{"infCpl", longa}} << "" << "Dados" << "ObsContribuinte"
                                              << QString(68, 'x') + "\r\n" + QString(68, 'x') + "\r\n" + QString(14, 'x');
        // A width of zero must not loop forever: the text goes on one character a row, and the
        // limit of three rows ends it after c.
        QTest::newRow("coluna zero termina") << H{{"infCpl", "abcdefghij"}} << "InfCplMaxCol=0\r\nInfCplMaxRow=3" << "Dados" << "ObsContribuinte"
                                             << "a\r\nb\r\nc";
        // Breaking by words within 12 columns: "uma duas " has 9 and the next word would pass the
        // limit, "tres quatro " fits with exactly 12, and "cinco " is left for the last row. The
        // blank after each word and the final line break are part of the value.
        QTest::newRow("por palavras") << H{{"infCpl", "uma duas tres quatro cinco"}} << "InfCplQuebrarLinhaAut=1\r\nInfCplMaxCol=12" << "Dados"
                                      << "ObsContribuinte" << "uma duas \r\ntres quatro \r\ncinco \r\n";
        // With two volumes the single-value fields cannot show both, so they point to the
        // complementary information; the row "volumes nas informações" checks that the details are
        // listed there.
        QTest::newRow("dois volumes")
            << H{{"transp", "<modFrete>0</modFrete><vol><qVol>1</qVol><esp>CAIXA</esp><marca>M1</marca><nVol>1</nVol><pesoB>1500.000</pesoB></vol>"
                            "<vol><qVol>2</qVol><esp>SACO</esp><marca>M2</marca><nVol>2</nVol><pesoB>700.000</pesoB></vol>"}}
            << "ImprimirVolume=1" << "Dados" << "VolEspecie" << "VER INF. COMP.";
        // Weights are added up over the volumes: 1500.000 + 700.000 gives 2200, shown as 2.200
        // with the dot parting thousands.
        QTest::newRow("peso somado")
            << H{{"transp", "<modFrete>0</modFrete><vol><qVol>1</qVol><esp>CAIXA</esp><pesoB>1500.000</pesoB></vol>"
                            "<vol><qVol>2</qVol><esp>SACO</esp><pesoB>700.000</pesoB></vol>"}}
            << "ImprimirVolume=1" << "Dados" << "VolPesoBruto" << "2.200";
        // The volumes go in front of the note's own text, one line each.
        QTest::newRow("volumes nas informações")
            << H{{"transp", "<modFrete>0</modFrete><vol><qVol>1</qVol><esp>CAIXA</esp><marca>M1</marca><nVol>1</nVol></vol>"
                            "<vol><qVol>2</qVol><esp>SACO</esp><marca>M2</marca><nVol>2</nVol></vol>"},
                 {"infCpl", "Obrigado"}}
            << "ImprimirVolume=1" << "Dados" << "ObsContribuinte" << "Esp.: CAIXA Marca: M1 Num.: 1\r\nEsp.: SACO Marca: M2 Num.: 2\r\nObrigado";
        QTest::newRow("um volume") << H{{"transp", "<modFrete>0</modFrete><vol><qVol>3</qVol><esp>CAIXA</esp></vol>"}} << "ImprimirVolume=1"
                                   << "Dados" << "VolEspecie" << "CAIXA";
        // Fifteen digits, close to the limit of what a double holds exactly in decimal, must come
        // out without rounding. The insurance value alone counts as surcharge here.
        QTest::newRow("acréscimo no maior valor") << H{{"extraTotal", "<vSeg>9999999999999.99</vSeg>"}} << "" << "Dados"
                                                  << "ValorAcrescimo" << "9.999.999.999.999,99";
        QTest::newRow("frete do emitente") << H{{"transp", "<modFrete>0</modFrete>"}} << "" << "Dados" << "TraDescMod" << "0-Emitente";
        // The reference is to an electronic note, not to a receipt. The receipt dataset still has
        // a record, because valores() demands one, but its number is empty; the next row finds the
        // key in its own dataset.
        QTest::newRow("referência só de NF-e")
            << H{{"extraIde", "<NFref><refNFe>35261212345678000195550010000000011000000012</refNFe></NFref>"}} << "" << "DadosCupomFiscalReferenciado"
            << "NumeroCOOCupomFiscalRef" << "";
        QTest::newRow("chave referenciada")
            << H{{"extraIde", "<NFref><refNFe>35261212345678000195550010000000011000000012</refNFe></NFref>"}} << "" << "DadosNFeReferenciada"
            << "ChaveNFeRef" << "35261212345678000195550010000000011000000012";
    }
    void valores()
    {
        QFETCH(DanfceValores, xml);
        QFETCH(QString, params);
        QFETCH(QString, dataset);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        TzovNFCe c;
        configura(c);
        // The note is wrapped in a plain root with no protocol beside it, which is why the preview
        // phrase shows up in these rows.
        const ReportData d = relatorio(c, QStringLiteral("<root xmlns=\"%1\">%2</root>").arg(kNs, notaSimples(xml)), params);
        const ReportRecord nota = d.datasets.value("Dados").value(0);
        // Dados is the top-level dataset; another name is looked up among the details of its first
        // record. The const reference keeps the temporary list alive to the end of the function.
        const auto &registros = dataset == QLatin1String("Dados") ? d.datasets.value("Dados") : nota.detalhes.value(dataset);
        // Without this check, an expected empty value could not be told from a dataset with no
        // records.
        QVERIFY2(!registros.isEmpty(), qPrintable(dataset));
        QCOMPARE(registros.first().campos.value(campo), esperado);
    }

    // The authority's message: its second piece, or the second and third.
    void mensagemDoFisco_data()
    {
        QTest::addColumn<QString>("xMsg");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("inteira") << "Mensagem do fisco" << "Mensagem do fisco";
        // A text without a bar shows whole. With one, the first piece is dropped, and when two
        // pieces remain they are joined by a blank.
        QTest::newRow("dois pedaços") << "123|Mensagem do fisco" << "Mensagem do fisco";
        QTest::newRow("três pedaços") << "123|Primeira|Segunda" << "Primeira Segunda";
    }
    void mensagemDoFisco()
    {
        QFETCH(QString, xMsg);
        QFETCH(QString, esperado);
        TzovNFCe c;
        configura(c);
        c.VisualizarDanfce(QStringLiteral("1"), autorizada(assinada(c, QStringLiteral("10")), QStringLiteral("100"), xMsg), {});
        QCOMPARE(ReportData::fromJson(c.GetDanfce().ReportDataJson()).datasets.value("Dados").value(0).campos.value("xMsg"), esperado);
    }

    void recusas_data()
    {
        // The number picks the branch of the switch in recusas(), so a new row needs a new case
        // there.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("denegada") << 0 << "Danfce não autorizada para Impressão.";
        QTest::newRow("sem protocolo") << 1 << "O Xml não é válido para impressão em modo Normal";
        QTest::newRow("EPEC sem protocolo") << 2 << "Protocolo de EPEC não foi informado";
        QTest::newRow("UF de outro estado") << 3
                                            << "A UF do emitente no XML é diferente da UF configurada. Valide a configuração e tente realizar novamente.";
        // The message holds the cleaned path of the file, so the expected text is built with
        // cleanPath() from the run's own temporary folder.
        QTest::newRow("modelo ausente") << 4 << QStringLiteral("Arquivo \"%1\" não encontrado.").arg(QDir::cleanPath(m_dir.path() + "/nao.rtm"));
        QTest::newRow("tpImp desconhecido") << 5 << "Formato de DANFCE desconhecido [Utilizar: 4 - Normal ou 5 - Mensagem Eletrônica]";
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        const auto simples = [&](QHash<QString, QString> v) { return QStringLiteral("<root xmlns=\"%1\">%2</root>").arg(kNs, notaSimples(v)); };
        switch (caso) {
        case 0:
            // The protocol is there and well formed, but its status is 110 instead of 100.
            esperaFalha([&] { c.VisualizarDanfce(QStringLiteral("1"), autorizada(assinada(c, QStringLiteral("10")), QStringLiteral("110")), {}); },
                        mensagem);
            break;
        case 1:
            // A signed note that was not sent yet: signing is not enough for the normal print.
            esperaFalha([&] { c.VisualizarDanfce(QStringLiteral("1"), assinada(c, QStringLiteral("10")), {}); }, mensagem);
            break;
        case 2:
            // relatorio() switches the business rules off by default, and the demand for an EPEC
            // protocol is one of them, so this case switches them on.
            esperaFalha([&] { relatorio(c, simples({{"tpEmis", "4"}}), QStringLiteral("ValidarRegrasNegocio=1")); }, mensagem);
            break;
        case 3:  // without its own QR code the component would build one for another state
            c.SetUF(QStringLiteral("RJ"));
            esperaFalha([&] { c.PreverDanfce(notaSimples({{"supl", ""}}), {}); }, mensagem);
            break;
        case 4:
            esperaFalha([&] { c.VisualizarDanfce(QStringLiteral("1"), autorizada(assinada(c, QStringLiteral("10"))), p(QStringLiteral("nao.rtm"))); },
                        mensagem);
            break;
        case 5: {
            // A copy that can be changed, since replace() alters the string in place before it is
            // handed on.
            QString nota = notaSimples({});
            esperaFalha([&] { c.PreverDanfce(nota.replace(QStringLiteral("<tpImp>4</tpImp>"), QStringLiteral("<tpImp>2</tpImp>")), {}); }, mensagem);
            break;
        }
        }
        // Whichever the refusal, nothing may have reached the device before the error.
        QVERIFY(m_rec.saidas.isEmpty());
    }

    void autorizadaForaDePrazo()
    {
        TzovNFCe c;
        configura(c);
        // Status 150 prints like 100, so the check for an authorised note must accept both.
        c.VisualizarDanfce(QStringLiteral("1"), autorizada(assinada(c, QStringLiteral("10")), QStringLiteral("150")), {});
        QCOMPARE(m_rec.saidas.size(), 1);
    }

    // The note's discount and surcharge totals print only when the shop switches the option on;
    // the component starts with it off, and so does the program.
    void acrescimoEDesconto_data()
    {
        QTest::addColumn<int>("opcao");  // -1 left as the component starts
        QTest::addColumn<bool>("impressos");
        QTest::newRow("opção como o componente nasce") << -1 << false;
        QTest::newRow("opção desligada") << 0 << false;
        QTest::newRow("opção ligada") << 1 << true;
    }
    void acrescimoEDesconto()
    {
        QFETCH(int, opcao);
        QFETCH(bool, impressos);
        TzovNFCe c;
        configura(c);
        // With -1 the setter is not called at all, which leaves the component's starting value to
        // be tested and not an explicit false.
        if (opcao >= 0)
            c.DanfceSettings().SetExibirAcrescimoEDesconto(opcao == 1);
        // The values agree with each other: 10.00 - 1.00 + 0.75 = 9.75. The amount to pay is
        // printed in the three rows; only the two lines that explain it depend on the option.
        c.PreverDanfce(notaSimples({{"extraTotal", "<vDesc>1.00</vDesc><vOutro>0.75</vOutro>"}, {"vNF", "9.75"}}), {});
        const QString texto = m_rec.ultimoTexto().join(QLatin1Char('\n'));
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Valor a Pagar R\\$ +9,75"))), qPrintable(texto));
        // Comparing the presence of the line with impressos tests both ways: it must be there with
        // the option on and absent with it off.
        QCOMPARE(texto.contains(QRegularExpression(QStringLiteral("Descontos R\\$ +1,00"))), impressos);
        QCOMPARE(texto.contains(QRegularExpression(QStringLiteral("Acréscimos R\\$ +0,75"))), impressos);
    }

    // A note whose items cannot be read is not printed without them: the print fails and says
    // why. Here the authorised note's body has lost its namespace, so the look-ups of its items
    // and payments find no body to read.
    void itensIlegiveisNaoImprimem()
    {
        TzovNFCe c;
        configura(c);
        QString nota = assinada(c, QStringLiteral("10"), 2);
        // An empty xmlns takes infNFe and what is inside it out of the default namespace, while
        // the outer NFe and the protocol added by autorizada() stay in it.
        nota.replace(QStringLiteral("<infNFe "), QStringLiteral("<infNFe xmlns=\"\" "));
        // The type of the exception is checked here, not its message.
        QVERIFY_THROWS_EXCEPTION(PdvError, c.VisualizarDanfce(QStringLiteral("1"), autorizada(nota), {}));
        QVERIFY(m_rec.saidas.isEmpty());
    }

    void previsaoEUfComQrCode()
    {
        TzovNFCe c;
        configura(c);
        c.SetUF(QStringLiteral("RJ"));  // the note's own QR code prints whatever the state
        c.PreverDanfce(notaSimples({}), {});
        const QString texto = m_rec.ultimoTexto().join(QLatin1Char('\n'));
        // A preview has no protocol, so the phrase takes its place and the protocol line must be
        // absent.
        QVERIFY2(texto.contains(QStringLiteral("PREVISÃO DE DANFCE. SEM VALOR FISCAL")), qPrintable(texto));
        QVERIFY(!texto.contains(QStringLiteral("Protocolo de autorização")));
        // Without one, the component builds it for its own state.
        c.SetUF(QStringLiteral("SP"));
        c.PreverDanfce(notaSimples({{"supl", ""}}), {});
        const auto &itens = m_rec.saidas.last().paginas.first().itens;
        QVERIFY(std::any_of(itens.cbegin(), itens.cend(), [](const ReportItem &i) {
            // Only the start is compared: the address from the ini file and the note's key with
            // the first fields after it. What the component adds behind that is left open.
            return i.tipo == ReportItem::Tipo::QrCode && i.texto.startsWith(QStringLiteral("https://hom.sp/qrcode?p=35261212345678000195650010000000101000001231|2|2|"));
        }));
    }

    void carregador_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("mensagem");
        const QString prefixo = QStringLiteral("Problema ao carregar lote de notas para impressão: ");
        // An empty message means that the load succeeds. File names are joined by commas, with
        // blanks around them allowed and in either order; the prefix "texto:" marks rows that pass
        // the XML itself instead of files.
        QTest::newRow("nota e cancelamento") << "nota.xml, canc.xml" << "";
        QTest::newRow("cancelamento e nota") << "canc.xml , nota.xml" << "";
        QTest::newRow("cancelamento de outra nota") << "nota.xml,outra.xml" << "Os XMLs de envio e cancelamento informados não pertencem a mesma NFC-e";
        QTest::newRow("nota e evento que não cancela") << "nota.xml,conciliacao.xml"
                                                       << prefixo + "Não foi informado um XML de autorização ou cancelamento válido.";
        QTest::newRow("só o evento") << "canc.xml" << prefixo + "Não foi informado um XML de autorização válido.";
        QTest::newRow("texto com evento que não cancela") << "texto:conciliacao"
                                                          << prefixo + "Não foi informado um XML de cancelamento autorizado válido.";
        QTest::newRow("texto que não é nota") << "texto:<a/>" << prefixo + "Não foi informado um XML de autorização válido.";
    }
    void carregador()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        const QString chave = GetChaveIdInfNFe(nota);
        grava(p(QStringLiteral("nota.xml")), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nota);
        grava(p(QStringLiteral("canc.xml")), cancelamento(chave));
        // Positions 40 to 43 are the last four of the key's 44 digits. Changing them is enough to
        // make the event belong to another note.
        grava(p(QStringLiteral("outra.xml")), cancelamento(QString(chave).replace(40, 4, QStringLiteral("9999"))));
        // Same key and same shape as the cancellation; the event type is the one thing that
        // differs, so the refusal rests on it.
        grava(p(QStringLiteral("conciliacao.xml")), cancelamento(chave, QStringLiteral("110750")));
        QString lote;
        if (entrada == QLatin1String("texto:conciliacao"))
            lote = nota + cancelamento(chave, QStringLiteral("110750"));
        else if (entrada.startsWith(QLatin1String("texto:")))
            lote = entrada.mid(6);
        else
            lote = entrada.replace(QStringLiteral("nota.xml"), p(QStringLiteral("nota.xml")))
                       .replace(QStringLiteral("canc.xml"), p(QStringLiteral("canc.xml")))
                       .replace(QStringLiteral("outra.xml"), p(QStringLiteral("outra.xml")))
                       .replace(QStringLiteral("conciliacao.xml"), p(QStringLiteral("conciliacao.xml")));
        if (!mensagem.isEmpty()) {
            esperaFalha([&] { c.VisualizarDanfce(QStringLiteral("1"), lote, {}); }, mensagem);
            QVERIFY(m_rec.saidas.isEmpty());
            return;
        }
        c.VisualizarDanfce(QStringLiteral("1"), lote, {});
        // The stamp is on the very first printed line.
        QVERIFY(m_rec.ultimoTexto().first().contains(QStringLiteral("NOTA CANCELADA")));
        // The event marks the note as cancelled but does not add a record of its own.
        QCOMPARE(ReportData::fromJson(c.GetDanfce().ReportDataJson()).datasets.value("Dados").size(), 1);
    }

    void exportacao()
    {
        TzovNFCe c;
        configura(c);
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        const QString pdf = p(QStringLiteral("saida/danfce.pdf"));
        // The export is given a folder that exists already.
        QDir().mkpath(p(QStringLiteral("saida")));
        c.ExportarDanfce(QStringLiteral("0000"), nota, {}, 1, pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes.
        QVERIFY(f.read(5) == "%PDF-");
        QProcess texto;
        // The text is read back by an outside program, so the test checks what a reader of the PDF
        // would get, not what was sent to the writer. A hyphen as output file sends the text to
        // standard output.
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(texto.waitForFinished(30000) && texto.exitCode() == 0, "pdftotext (poppler-utils) is needed");
        const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(lido.contains(QStringLiteral("de Consumidor Eletrônica"))
                     && lido.contains(QStringLiteral("NFC-e nº 000000010")) && lido.contains(QStringLiteral("CAMISETA 1")),
                 qPrintable(lido));

        // Text: the "_texto" variant of the template beside it.
        const QString txt = p(QStringLiteral("saida/danfce.txt"));
        // The format numbers used here are 1 for PDF, 2 for HTML and 3 for text. The template is
        // given as Retrato.rtm, and ReportFile() tells which file was really used.
        c.ExportarDanfce(QStringLiteral("1"), nota, modelo(), 3, txt);
        QVERIFY(c.GetDanfce().ReportFile().endsWith(QStringLiteral("/Retrato_texto.rtm")));
        QVERIFY(le(txt).contains(QStringLiteral("QR Code:\r\nhttps://hom.sp/qrcode?p=")));
        const QString html = p(QStringLiteral("saida/danfce.html"));
        c.ExportarDanfce(QStringLiteral("1"), nota, {}, 2, html);
        // The ampersand of the issuer's name has to be escaped in HTML.
        QVERIFY(le(html).contains(QStringLiteral("<b>Loja &amp; Cia</b>")));

        // No file: the dialog asks; left, nothing is written and nothing fails.
        c.ExportarDanfce(QStringLiteral("1"), nota, {}, 2, {});
        QCOMPARE(m_rec.filtros, QStringList{QStringLiteral("Arquivo HTML (*.html)|*.html")});
        // 7 is not one of the formats: the call ends quietly and no second dialog is asked, so the
        // list of filters still has one entry.
        c.ExportarDanfce(QStringLiteral("1"), nota, {}, 7, {});
        QCOMPARE(m_rec.filtros.size(), 1);
        // From here on the recorder answers the dialog with this path, as if the user had chosen
        // it.
        m_rec.arquivoEscolhido = p(QStringLiteral("saida/escolhido.pdf"));
        c.ExportarDanfce(QStringLiteral("1"), nota, {}, 1, {});
        QVERIFY(QFile::exists(m_rec.arquivoEscolhido));
        // danfce.pdf, danfce.txt, danfce.html and escolhido.pdf: the calls that ended without a
        // file name left nothing behind.
        QCOMPARE(QDir(p(QStringLiteral("saida"))).entryList(QDir::Files).size(), 4);
        QVERIFY(m_rec.saidas.isEmpty());
    }

    void designer()
    {
        TzovNFCe c;
        configura(c);
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        // Kept in memory to compare with after each edit and to restore the file at the end.
        const QString original = le(modelo());
        c.EditarModeloDanfce(QStringLiteral("1"), nota, {});
        QCOMPARE(m_rec.saidas.last().tipo, QStringLiteral("edita"));
        QCOMPARE(le(modelo()), original);  // left without saving
        m_rec.salvaModelo = true;
        // A band without its closing "fim". The template must be checked before it is written,
        // because the file on disk has to be the old one after the failure.
        m_rec.modeloEditado = QStringLiteral("banda Dados\n  texto : {EmitNome}\n");
        esperaFalha([&] { c.EditarModeloDanfce(QStringLiteral("1"), nota, {}); }, QStringLiteral("Modelo de relatório inválido: falta \"fim\""));
        QCOMPARE(le(modelo()), original);
        // The original plus one comment line is still a valid template, yet differs from the file,
        // so the save can be seen.
        m_rec.modeloEditado = original + QStringLiteral("\n# revisto\n");
        c.EditarModeloDanfce(QStringLiteral("1"), nota, {});
        QCOMPARE(le(modelo()), m_rec.modeloEditado);
        // The other tests print with this same file.
        grava(modelo(), original);
    }

    // The note printed can be read back into the entry datasets, from its file too.
    void notaDeVoltaAosDataSets()
    {
        TzovNFCe c;
        configura(c);
        // The conversion looks for its dictionary in vm60/Conversor under the template folder, so
        // the build's dictionary is copied there under the expected name.
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        QDir().mkpath(p(QStringLiteral("Templates/vm60/Conversor")));
        QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"), p(QStringLiteral("Templates/vm60/Conversor/NFCeDataSets.xml")));
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        grava(p(QStringLiteral("volta.xml")), nota);
        // The argument may be a file path, as here, or the XML text itself, as in the failing call
        // below.
        const auto ds = c.ConverteXmlparaDataSet(p(QStringLiteral("volta.xml")), pl_009o);
        QCOMPARE(ds->Campo(QStringLiteral("nNF_B08")).AsString(), QStringLiteral("10"));
        QCOMPARE(ds->Campo(QStringLiteral("xProd_I04")).AsString(), QStringLiteral("CAMISETA 1"));
        try {
            c.ConverteXmlparaDataSet(QStringLiteral("<isto não é xml"), pl_009o);
            QFAIL("no failure");
        } catch (const EzovException &e) {
            // The parser's own words follow this fixed beginning, so only the beginning is
            // compared.
            QVERIFY(e.message().startsWith(QStringLiteral("Ocorreu um erro durante a conversão do XML com a seguinte mensagem: ")));
            // The exception is caught through its base class, and ClassName() still names the
            // actual one.
            QCOMPARE(QByteArray(e.ClassName()), QByteArray("EzovNFCeDataSetsException"));
        }
    }

    // A note issued in EPEC contingency printed, previewed or exported with its protocol; the
    // protocol and date-time are checked before anything is printed or written.
    void epec_data()
    {
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("dataHora");
        QTest::addColumn<QString>("mensagem");
        const QString prot = QStringLiteral("135260000000077");
        const QString dh = QStringLiteral("2026-12-14T10:00:05-03:00");
        QTest::newRow("impressão") << 0 << prot << dh << "";
        QTest::newRow("preview") << 1 << prot << dh << "";
        QTest::newRow("exportação") << 2 << prot << dh << "";
        QTest::newRow("sem protocolo") << 0 << "" << dh << "Número de Protocolo do EPEC não foi informado";
        QTest::newRow("sem data") << 1 << prot << "" << "Data Hora do EPEC não foi informado";
        // These 19 characters lack the offset; the valid form, with -03:00 at the end, has 25.
        QTest::newRow("data de 19 caracteres") << 2 << prot << "2026-12-14T10:00:05"
                                               << "Data Hora do EPEC está em um formato inválido. Formato correto: YYYY-MM-DDThh:mm:ss-XX:XX";
    }
    void epec()
    {
        QFETCH(int, operacao);
        QFETCH(QString, protocolo);
        QFETCH(QString, dataHora);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        configura(c);
        // tpEmis 4 marks the note as issued in EPEC contingency. It has no protocol of its own:
        // number and date-time come from the caller.
        const QString nota = notaSimples({{"tpEmis", "4"}});
        const QString pdf = p(QStringLiteral("epec/danfce.pdf"));
        QDir().mkpath(p(QStringLiteral("epec")));
        // The folder is shared by the rows, so the file of an earlier export has to go before the
        // failing row can claim that nothing was written.
        QFile::remove(pdf);
        // The same call serves the rows that fail and the rows that succeed; operacao picks
        // printing, preview or export.
        const auto roda = [&]() {
            if (operacao == 0)
                c.ImprimirEPEC(nota, protocolo, dataHora, {}, QStringLiteral("Caixa 1"));
            else if (operacao == 1)
                c.VisualizarEPEC(nota, protocolo, dataHora, {});
            else
                c.ExportarEPEC(nota, protocolo, dataHora, {}, 1, pdf);
        };
        if (!mensagem.isEmpty()) {
            esperaFalha(roda, mensagem);
            QVERIFY(m_rec.saidas.isEmpty());
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        roda();
        const ReportRecord dados = ReportData::fromJson(c.GetDanfce().ReportDataJson()).datasets.value("Dados").value(0);
        // The two values given by the caller have to reach the datasets unchanged.
        QCOMPARE(dados.campos.value("nProtEpec"), protocolo);
        QCOMPARE(dados.campos.value("dhRecbto"), dataHora);
        // An export writes its file and leaves the recorder with no output, so this row ends here.
        if (operacao == 2) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(5) == "%PDF-");
            QVERIFY(m_rec.saidas.isEmpty());
            return;
        }
        QCOMPARE(m_rec.saidas.size(), 1);
        QCOMPARE(m_rec.saidas.first().tipo, operacao == 0 ? QStringLiteral("imprime") : QStringLiteral("mostra"));
        if (operacao == 0)
            QCOMPARE(m_rec.saidas.first().impressora, QStringLiteral("Caixa 1"));
        // The lines are joined and runs of blanks reduced to one, so the check holds wherever the
        // protocol line is broken on the paper.
        const QString texto = m_rec.ultimoTexto().join(QLatin1Char(' ')).simplified();
        QVERIFY2(texto.contains(QStringLiteral("Protocolo EPEC: 135260000000077 2026-12-14T10:00:05-03:00")), qPrintable(texto));
    }

    // The issuer's logo of the settings is drawn at the top; a file that does not read is left out.
    void logotipo()
    {
        TzovNFCe c;
        configura(c);
        QImage logo(64, 32, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(p(QStringLiteral("logo.png"))));
        c.DanfceSettings().SetLogotipoEmitente(p(QStringLiteral("logo.png")));
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        c.VisualizarDanfce(QStringLiteral("1"), nota, {});
        // A copy of the page, not a reference: more outputs are recorded below, and the iterator
        // into its items is used in between.
        const ReportPage pagina = m_rec.saidas.last().paginas.first();
        const auto imagem = std::find_if(pagina.itens.cbegin(), pagina.itens.cend(), [](const ReportItem &i) { return i.tipo == ReportItem::Tipo::Imagem; });
        QVERIFY(imagem != pagina.itens.cend());
        QCOMPARE(imagem->linha, 0);
        QCOMPARE(imagem->imagem.size(), logo.size());
        // The PDF draws it beside the QR code's picture.
        const auto imagensNoPdf = [&]() {
            const QString pdf = p(QStringLiteral("logo.pdf"));
            c.ExportarDanfce(QStringLiteral("1"), nota, {}, 1, pdf);
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count("/Subtype /Image") : -1;
        };
        // Has to be counted before the logo's path is changed below.
        const qsizetype comLogo = imagensNoPdf();

        c.DanfceSettings().SetLogotipoEmitente(p(QStringLiteral("nao-existe.png")));
        c.VisualizarDanfce(QStringLiteral("1"), nota, {});
        const auto &itens = m_rec.saidas.last().paginas.first().itens;
        QVERIFY(std::none_of(itens.cbegin(), itens.cend(), [](const ReportItem &i) { return i.tipo == ReportItem::Tipo::Imagem; }));
        const qsizetype semLogo = imagensNoPdf();
        // The QR code accounts for at least one picture in both files, and the logo for exactly
        // one more.
        QVERIFY2(semLogo >= 1 && comLogo == semLogo + 1, qPrintable(QStringLiteral("%1 %2").arg(comLogo).arg(semLogo)));
    }

    // A copy replaces the target; a copy that cannot be made names the target, and a missing source
    // leaves the target alone.
    void copiaDeArquivo()
    {
        TzovNFCe c;
        configura(c);
        grava(p(QStringLiteral("origem.xml")), QStringLiteral("<novo/>"));
        grava(p(QStringLiteral("destino.xml")), QStringLiteral("<antigo/>"));
        // The target exists already. QFile::copy() by itself refuses to overwrite, so the
        // component has to replace the file on its own.
        c.CopiarArquivo(p(QStringLiteral("origem.xml")), p(QStringLiteral("destino.xml")));
        QCOMPARE(le(p(QStringLiteral("destino.xml"))), QStringLiteral("<novo/>"));
        const QString fora = p(QStringLiteral("nao/existe/destino.xml"));
        // Neither the folder nor its parent exists, so the target cannot be created.
        esperaFalha([&] { c.CopiarArquivo(p(QStringLiteral("origem.xml")), fora); },
                    QStringLiteral("A cópia do arquivo no local ") + fora + QStringLiteral(" não encontrado"));
        esperaFalha([&] { c.CopiarArquivo(p(QStringLiteral("sumiu.xml")), p(QStringLiteral("destino.xml"))); },
                    QStringLiteral("A cópia do arquivo no local ") + p(QStringLiteral("destino.xml")) + QStringLiteral(" não encontrado"));
        // The last good copy is kept.
        QCOMPARE(le(p(QStringLiteral("destino.xml"))), QStringLiteral("<novo/>"));
    }

    void semDispositivo()
    {
        TzovNFCe c;
        configura(c);
        // Takes back the recorder that configura() set.
        c.SetDispositivoRelatorio(nullptr);
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, c.ImprimirDanfce(QStringLiteral("1"), nota, {}, {}));
        // Without a file name the export needs the device for its dialog, so it fails in the same
        // way as printing.
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, c.ExportarDanfce(QStringLiteral("1"), nota, {}, 1, {}));
    }

    void escPos()
    {
        TzovNFCe c;
        configura(c);
        const QString nota = autorizada(assinada(c, QStringLiteral("10")));
        grava(p(QStringLiteral("nota.xml")), nota);
        const QString porta = p(QStringLiteral("porta.bin"));
        // With this switch on, the print goes through the ESC/POS library named below and not
        // through the report, which the empty recorder confirms further down.
        c.UtilizarEscPOS = true;
        c.ArquivoEscPos = TestSupport::buildPath("ESCPOS_MODULE");
        // The port is a plain file, so the bytes sent to the printer can be read back.
        c.EscPosSettings().SetPortaEscPos(porta);
        const QString log = p(QStringLiteral("data/escpos-emulator/chamadas.log"));
        // Removes what an earlier run of the library may have logged, since the calls are counted
        // below.
        QFile::remove(log);
        QFile::remove(porta);
        c.ImprimirDanfce(QStringLiteral("1"), p(QStringLiteral("nota.xml")), {}, {});
        const QStringList chamadas = le(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // 20 settings, then POS_Ativar, POS_Imprimir and POS_Desativar: 23 calls, one a line, with
        // the arguments parted by tabs.
        QCOMPARE(chamadas.size(), 23);
        for (int i = 0; i < 20; ++i)
            QVERIFY(chamadas[i].startsWith(QStringLiteral("POS_ConfigGravarValor\t")));
        QCOMPARE(chamadas[0], QStringLiteral("POS_ConfigGravarValor\tPosPrinter\tModelo\t1"));
        QCOMPARE(chamadas[1], QStringLiteral("POS_ConfigGravarValor\tPosPrinter\tPorta\t") + porta);
        QCOMPARE(chamadas[19], QStringLiteral("POS_ConfigGravarValor\tDanfe\tImprimeNomeFantasia\t0"));
        QCOMPARE(chamadas[20], QStringLiteral("POS_Ativar"));
        const QStringList imprimir = chamadas[21].split(QLatin1Char('\t'));
        // The name of the call and eight arguments. After the XML and the QR code, mid(3) holds
        // the remaining six: protocol, date-time, digest, consultation address and two values of
        // 1.
        QCOMPARE(imprimir.size(), 9);
        QCOMPARE(imprimir[0], QStringLiteral("POS_Imprimir"));
        QVERIFY(imprimir[1].startsWith(QStringLiteral("<nfeProc versao=\"4.00\"")));
        QCOMPARE(imprimir[2], entre(nota, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>")));
        QCOMPARE(imprimir.mid(3), (QStringList{"135260000000001", "2026-12-14T10:00:05-03:00",
                                               entre(nota, QStringLiteral("<digVal>"), QStringLiteral("</digVal>")), "https://hom.sp/consulta", "1", "1"}));
        QCOMPARE(chamadas[22], QStringLiteral("POS_Desativar"));
        // The bytes at the port: reset, the issuer, the QR code, the cut; no report was made.
        QFile f(porta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The literal is cut into pieces because a and E are hexadecimal digits: written together,
        // the escape before them would swallow the letter.
        QVERIFY(bytes.startsWith("\x1B@\x1B" "a\x01\x1B" "E\x01Loja & Cia"));
        // The text goes out in one byte a character: E7 and E3 are ç and ã in Latin-1, not UTF-8.
        QVERIFY(bytes.contains("Protocolo de autoriza\xE7\xE3o: 135260000000001"));
        // The start of the ESC/POS command that selects the QR code model. The length 4, 0 is
        // added as single characters, because a zero byte inside a literal would end the string
        // there.
        QVERIFY(bytes.contains(QByteArray("\x1D(k") + char(4) + char(0) + "1A2"));
        QVERIFY(bytes.contains(entre(nota, QStringLiteral("<qrCode><![CDATA["), QStringLiteral("]]></qrCode>")).toLatin1()));
        // The size 5 is given for the same reason: the cut command has a zero byte before the
        // final line feed.
        QVERIFY(bytes.endsWith(QByteArray("\x1DV\x42\x00\n", 5)));
        QVERIFY(m_rec.saidas.isEmpty());

        // A port that cannot be written: the library says so and nothing reads as printed.
        c.EscPosSettings().SetPortaEscPos(p(QStringLiteral("nao/existe/porta")));
        // The library loads but cannot open the port, and its return value has to appear in the
        // error.
        esperaFalha([&] { c.ImprimirDanfce(QStringLiteral("1"), p(QStringLiteral("nota.xml")), {}, {}); },
                    QStringLiteral("A impressora ESC/POS não imprimiu o DANFCE: POS_Ativar retornou -2."));
        // A second component, so that the library is looked up anew and the one loaded above plays
        // no part.
        TzovNFCe semBiblioteca;
        configura(semBiblioteca);
        semBiblioteca.UtilizarEscPOS = true;
        semBiblioteca.ArquivoEscPos = p(QStringLiteral("naoexiste"));
        try {
            semBiblioteca.ImprimirDanfce(QStringLiteral("1"), p(QStringLiteral("nota.xml")), {}, {});
            QFAIL("no failure");
        } catch (const EzovException &e) {
            // Only the beginning is compared, since the reason that the system gives for the
            // failed load may follow it.
            QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível carregar a DLL zovNFCeEscPos.")));
        }
    }
};

PDV_TEST_MAIN(TstZovNFCeDanfce)
#include "tst_zovnfcedanfce.moc"
