// The approximate-tax table: reading its lines (the bad ones reported and skipped), the five
// exports, the tables of the run by state and version with the download from the update storage,
// and the IBPT web queries, against stand-in servers over HTTPS.
#include <cloud/webservice.h>
#include <fiscal/tributos/ibpt.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/stubserver.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

const QString kCabecalho = QStringLiteral(
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;"
    "versao;fonte");
const QString kCerveja =
    QStringLiteral("22030000;;0;Cerveja;13,45;17,60;18,00;0,00;01/01/2024;30/06/2024;K1;24.1.A;IBPT");

struct Evento {
    QString linha, erro;
};

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString &caminho, const QByteArray &texto)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

QByteArray tabelaCsv(const QString &codigo, const QString &versao)
{
    return (kCabecalho + QStringLiteral("\r\n") + codigo
            + QStringLiteral(";;0;Camisetas;13,45;21,10;17,00;0;01/01/2024;30/06/2024;K9;%1;IBPT\r\n").arg(versao))
        .toLatin1();
}

// The cloud's answer to the table version, or its failure when `falha` is set.
struct TstIbptNuvem : dodedadorezevSoap {
    QString resposta;
    bool falha = false;
    QString token;
    QString GetAzureVersaoIBPT(const QString &t) override
    {
        token = t;
        if (falha)
            throw PdvError(QStringLiteral("serviço fora do ar"));
        return resposta;
    }
    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &) override { return {}; }
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &c) override { return c; }
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &) override { return {}; }
};

} // namespace

class TstIbpt : public QObject {
    Q_OBJECT

    static TPdvIBPTax tabela(const QStringList &dados, QList<Evento> *eventos = nullptr)
    {
        TPdvIBPTax t;
        if (eventos)
            t.OnErroImportacao = [eventos](const QString &l, const QString &e) { eventos->append({l, e}); };
        const QStringList texto = QStringList{kCabecalho} + dados;
        t.AbrirTabela(&texto);
        return t;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void linhaDeDados()
    {
        const TPdvIBPTax t = tabela({kCerveja});
        QString ex, descricao, tipo;
        double nac = -1, imp = -1, est = -1, mun = -1;
        QVERIFY(t.Procurar(QStringLiteral(" 22030000 "), ex, descricao, tipo, nac, imp, est, mun, false));
        QCOMPARE(nac, 13.45);
        QCOMPARE(imp, 17.6);
        QCOMPARE(est, 18.0);
        QCOMPARE(mun, 0.0);
        QCOMPARE(descricao, QStringLiteral("Cerveja"));
        QCOMPARE(t.VersaoArquivo(), QStringLiteral("24.1.A"));
        QCOMPARE(t.VigenciaInicio(), QDate(2024, 1, 1));
        QCOMPARE(t.VigenciaFim(), QDate(2024, 6, 30));
        QCOMPARE(t.ChaveArquivo(), QStringLiteral("K1"));
        QCOMPARE(t.Fonte, QStringLiteral("IBPT"));
    }

    void taxas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("milhar e virgula") << "1.234,56" << 1234.56;
        QTest::newRow("virgula") << "13,45" << 13.45;
        QTest::newRow("ponto") << " 13.45 " << 13.45;
        QTest::newRow("vazio") << "" << 0.0;
        QTest::newRow("texto") << "abc" << 0.0;
    }
    void taxas()
    {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(TPdvIBPTax::LeTaxa(texto), valor);
    }

    // Bad lines are told with their place (the header is line 0) and skipped; the good ones stay.
    void linhasRuins_data()
    {
        QTest::addColumn<QStringList>("dados");
        QTest::addColumn<QStringList>("erros");
        QTest::addColumn<QStringList>("lidos");
        const QString doze = QStringLiteral("61091000;;0;Camisetas;1;2;3;4;01/01/2024;30/06/2024;K1;24.1.A");
        QTest::newRow("12 colunas na linha 1")
            << QStringList{doze, kCerveja}
            << QStringList{QStringLiteral(
                   "Linha 1: Registro inválido, quantidade de colunas \"12\" diferente do esperado \"13\"!")}
            << QStringList{QStringLiteral("22030000")};
        QTest::newRow("14 colunas") << QStringList{kCerveja, kCerveja + QStringLiteral(";extra")}
                                    << QStringList{QStringLiteral("Linha 2: Registro inválido, quantidade de colunas "
                                                                  "\"14\" diferente do esperado \"13\"!")}
                                    << QStringList{QStringLiteral("22030000")};
        QTest::newRow("tipo em branco") << QStringList{kCerveja, QStringLiteral("61091000;; ;Camisetas;1;2;3;4;;;;;")}
                                        << QStringList{QStringLiteral(
                                               "Linha 2: Registro inválido, registro em branco!")}
                                        << QStringList{QStringLiteral("22030000")};
        QTest::newRow("tipo nao inteiro: a linha mais um")
            << QStringList{kCerveja, QStringLiteral("61091000;;X;Camisetas;1;2;3;4;;;;;")}
            << QStringList{QStringLiteral("Linha 3: 'X' is not a valid integer value")}
            << QStringList{QStringLiteral("22030000")};
        QTest::newRow("aliquota negativa")
            << QStringList{kCerveja, QStringLiteral("61091000;;0;Camisetas;-1;2;3;4;;;;;")}
            << QStringList{QStringLiteral("Linha 2: Alíquota negativa \"-1\"!")}
            << QStringList{QStringLiteral("22030000")};
        QTest::newRow("aliquota que nao e numero")
            << QStringList{kCerveja, QStringLiteral("61091000;;0;Camisetas;1;abc;3;4;;;;;")}
            << QStringList{QStringLiteral("Linha 2: Alíquota inválida \"abc\"!")}
            << QStringList{QStringLiteral("22030000")};
        QTest::newRow("data de vigencia invalida")
            << QStringList{kCerveja, QStringLiteral("61091000;;0;Camisetas;1;2;3;4;31/02/2024;;;;")}
            << QStringList{QStringLiteral("Linha 2: Data de vigência inválida \"31/02/2024\"!")}
            << QStringList{QStringLiteral("22030000")};
        QTest::newRow("NUL na descricao") << QStringList{kCerveja, QStringLiteral("61091000;;0;Cami") + QChar(0)
                                                                       + QStringLiteral("setas;1;2;3;4;;;;;")}
                                          << QStringList{QStringLiteral("Linha 2: Caractere de controle no registro!")}
                                          << QStringList{QStringLiteral("22030000")};
        QTest::newRow("Ex entre aspas na descricao")
            << QStringList{kCerveja, QStringLiteral("22021000;01;0;\"Ex\" 01 - Aguas;1;2;3;4;;;;;")} << QStringList()
            << QStringList{QStringLiteral("22030000"), QStringLiteral("22021000")};
        QTest::newRow("linha vazia encerra")
            << QStringList{kCerveja, QString(), QStringLiteral("61091000;;0;Camisetas;1;2;3;4;;;;;")} << QStringList()
            << QStringList{QStringLiteral("22030000")};
        QTest::newRow("aspas dobradas e ; no fim")
            << QStringList{QStringLiteral("61091000;;0;\"Camisa \"\"polo\"\"\";1;2;3;4;;;;;")} << QStringList()
            << QStringList{QStringLiteral("61091000")};
    }
    void linhasRuins()
    {
        QFETCH(QStringList, dados);
        QFETCH(QStringList, erros);
        QFETCH(QStringList, lidos);
        QList<Evento> eventos;
        const TPdvIBPTax t = tabela(dados, &eventos);
        QStringList recebidos;
        for (const Evento &e : eventos)
            recebidos << e.erro;
        QCOMPARE(recebidos, erros);
        QStringList codigos;
        for (int i = 0; i < t.Itens().Count(); ++i)
            codigos << t.Itens().GetItem(i).NCM;
        QCOMPARE(codigos, lidos);
        if (QByteArray(QTest::currentDataTag()).startsWith("aspas"))
            QCOMPARE(t.Itens().GetItem(0).Descricao, QStringLiteral("Camisa \"polo\""));
    }

    void leituraSemDados()
    {
        TPdvIBPTax t;
        QStringList vazio;
        QVERIFY_THROWS_EXCEPTION(EPdvIBPTax, t.AbrirTabela(&vazio));
        const QStringList soCabecalho{kCabecalho};
        QVERIFY_THROWS_EXCEPTION(EPdvIBPTax, t.AbrirTabela(&soCabecalho));
        QVERIFY_THROWS_EXCEPTION(PdvError, t.AbrirTabela(static_cast<const QStringList *>(nullptr)));
        try {
            t.AbrirTabela(QStringLiteral("/nao/existe.csv"));
            QFAIL("arquivo inexistente");
        } catch (const EPdvIBPTax &e) {
            QCOMPARE(e.message(), QStringLiteral("Arquivo informado \"/nao/existe.csv\" não encontrando!"));
        }
        QByteArray bytes = (kCabecalho + QStringLiteral("\r\n") + kCerveja + QStringLiteral("\r\n")).toLatin1();
        QBuffer fluxo(&bytes);
        fluxo.open(QIODevice::ReadOnly);
        QVERIFY(t.AbrirTabela(fluxo));
    }

    void exportacoes()
    {
        QTemporaryDir dir;
        TPdvIBPTax vazia;
        try {
            vazia.Exportar(dir.filePath(QStringLiteral("v.txt")), exTXT);
            QFAIL("exportou uma tabela vazia");
        } catch (const EPdvIBPTax &e) {
            QCOMPARE(e.message(), QStringLiteral("Tabela de itens ainda não foi aberta!"));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("v.txt"))));

        const TPdvIBPTax t = tabela({QStringLiteral("22030000;;0;Cerveja <lata> & cia;13,45;17,6;18;0;;;;;")});
        const QString txt = dir.filePath(QStringLiteral("t.txt"));
        t.Exportar(txt, exTXT);
        const QByteArray linha = le(txt);
        QCOMPARE(linha.size(), 429 + 2);
        QCOMPARE(linha.left(29), QByteArray("22030000    01345176018000000"));
        QVERIFY(linha.endsWith("\r\n"));

        t.Exportar(dir.filePath(QStringLiteral("t.csv")), exCSV);
        QCOMPARE(le(dir.filePath(QStringLiteral("t.csv"))),
                 QByteArray("\"22030000\";\"\";\"0\";\"13.45\";\"17.6\";\"18\";\"0\";\"Cerveja <lata> & cia\";\r\n"));
        t.Exportar(dir.filePath(QStringLiteral("t.dsv")), exDSV);
        QCOMPARE(le(dir.filePath(QStringLiteral("t.dsv"))),
                 QByteArray("\"22030000\",\"\",\"0\",\"13.45\",\"17.6\",\"18\",\"0\",\"Cerveja <lata> & cia\"\r\n"));
        t.Exportar(dir.filePath(QStringLiteral("t.xml")), exXML);
        QCOMPARE(
            le(dir.filePath(QStringLiteral("t.xml"))),
            QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax><imposto><ncm>22030000</ncm><ex></ex>"
                       "<tabela>0</tabela><aliqFedNac>13.45</aliqFedNac><aliqFedImp>17.6</aliqFedImp><aliqEst>18"
                       "</aliqEst><aliqMun>0</aliqMun><descricao>Cerveja &lt;lata&gt; &amp; cia</descricao>"
                       "</imposto></IBPTax>\r\n"));
        t.Exportar(dir.filePath(QStringLiteral("t.html")), exHTML);
        const QByteArray html = le(dir.filePath(QStringLiteral("t.html")));
        QVERIFY(html.contains("<title>Tabela Imposto no Cupom</title>"));
        QVERIFY(html.contains("#DCDCDC"));
        QVERIFY(html.contains("<td>13,45</td>\r\n<td>17,6</td>\r\n<td>18</td>")); // the machine's separator
        QVERIFY(html.contains("Exce\xE7\xE3o")); // code page 1252
        QVERIFY(html.endsWith("</html>\r\n\r\n"));
    }

    // The tables of a run: the greater local version, one table per state, the download of a
    // missing one, and the failures that save nothing.
    // The version of the run's tables is the cloud's; a failure or an answer that cannot name a
    // file is no version (the newest table of the folder then serves).
    void versaoDaNuvem_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<QString>("versao");
        QTest::newRow("versão da nuvem") << " 24.2.B " << false << "24.2.B";
        QTest::newRow("serviço fora do ar") << "" << true << "";
        QTest::newRow("caminho na resposta") << "../../etc/x" << false << "";
        QTest::newRow("resposta vazia") << "" << false << "";
    }
    void versaoDaNuvem()
    {
        QFETCH(QString, resposta);
        QFETCH(bool, falha);
        TstIbptNuvem nuvem;
        nuvem.resposta = resposta;
        nuvem.falha = falha;
        if (falha || resposta.contains(QLatin1Char('/')))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^IBPT: versão")));
        QTEST(TLibIBPT::VersaoNuvem(nuvem, QStringLiteral("TK")), "versao");
        QCOMPARE(nuvem.token, QStringLiteral("TK"));
    }

    void tabelasDoRun()
    {
        QTemporaryDir dir;
        StubServer armazenamento(StubServer::Mode::Https);
        std::atomic<int> status{200};
        std::atomic<bool> semLinhas{false};
        armazenamento.route("GET", "/updatesistema/IBPT/*", [&](const StubServer::Request &r) {
            if (semLinhas)
                return StubServer::Response::text(kCabecalho.toLatin1() + "\r\n;;;\r\n");
            if (status != 200)
                return StubServer::Response::text("sem tabela", status);
            const QByteArray nome = r.path.mid(r.path.lastIndexOf('/') + 1);
            return StubServer::Response::text(
                tabelaCsv(QStringLiteral("62034200"), QString::fromLatin1(nome.mid(14, 6))));
        });
        QVERIFY(armazenamento.start());
        qputenv("PDV_IBPT_UPDATE_URL", armazenamento.url("/"));
        qputenv("PDV_IBPT_CA_FILE", QFile::encodeName(armazenamento.certificatePath()));

        grava(dir.filePath(QStringLiteral("TabelaIBPTaxSC24.1.A.csv")),
              tabelaCsv(QStringLiteral("61091000"), QStringLiteral("24.1.A")));
        grava(dir.filePath(QStringLiteral("TabelaIBPTaxSC24.2.B.csv")),
              tabelaCsv(QStringLiteral("61091000"), QStringLiteral("24.2.B")));
        TLibIBPT lib(QString(), dir.path());
        QCOMPARE(lib.GetTable(QStringLiteral("SC")).VersaoArquivo(), QStringLiteral("24.2.B"));
        QCOMPARE(lib.Versao(), QStringLiteral("24.2.B"));
        QVERIFY(armazenamento.requests().isEmpty());

        // PR has no file: fetched, saved under its name, and its own table.
        const TPdvIBPTax &pr = lib.GetTable(QStringLiteral("PR"));
        QCOMPARE(armazenamento.requests().size(), 1);
        QCOMPARE(armazenamento.requests().first().path, QByteArray("/updatesistema/IBPT/TabelaIBPTaxPR24.2.B.csv"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TabelaIBPTaxPR24.2.B.csv"))));
        QString ex, d, tipo;
        double a = 0, b = 0, c = 0, m = 0;
        QVERIFY(pr.Procurar(QStringLiteral("62034200"), ex, d, tipo, a, b, c, m, false));
        QVERIFY(!pr.Procurar(QStringLiteral("61091000"), ex, d, tipo, a, b, c, m, false));
        QVERIFY(
            lib.GetTable(QStringLiteral("SC")).Procurar(QStringLiteral("61091000"), ex, d, tipo, a, b, c, m, false));
        lib.GetTable(QStringLiteral("PR"));
        QCOMPARE(armazenamento.requests().size(), 1); // kept for the run

        // A refused download and a body with no row: an error, nothing saved, tried again next time.
        TLibIBPT outra(QStringLiteral("25.1.A"), dir.path());
        status = 404;
        QVERIFY_THROWS_EXCEPTION(PdvError, outra.GetTable(QStringLiteral("RS")));
        semLinhas = true;
        QVERIFY_THROWS_EXCEPTION(EPdvIBPTax, outra.GetTable(QStringLiteral("RS")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("TabelaIBPTaxRS25.1.A.csv"))));
        semLinhas = false;
        status = 200;
        QCOMPARE(outra.GetTable(QStringLiteral("RS")).VersaoArquivo(), QStringLiteral("25.1.A"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TabelaIBPTaxRS25.1.A.csv"))));

        // Bad lines of a table reach the log and, once, the operator with their place.
        grava(dir.filePath(QStringLiteral("TabelaIBPTaxMG24.2.B.csv")),
              tabelaCsv(QStringLiteral("61091000"), QStringLiteral("24.2.B"))
                  + "61091000;; ;Camisetas;1;2;3;4;;;;;\r\n");
        {
            MessageRecorder rec;
            QTest::ignoreMessage(QtWarningMsg,
                                 "IBPT: TabelaIBPTaxMG24.2.B.csv Linha 2: Registro inválido, registro em branco!");
            QVERIFY(!lib.GetTable(QStringLiteral("MG")).Vazia());
            QCOMPARE(rec.texts(MessageKind::Warning),
                     QStringList{QStringLiteral("Tabela IBPT TabelaIBPTaxMG24.2.B.csv: linhas inválidas ignoradas.\r"
                                                "Linha 2: Registro inválido, registro em branco!")});
            lib.GetTable(QStringLiteral("MG"));
            QCOMPARE(rec.texts().size(), 1);
        }

        // No storage set: the empty table answers, as when the file is missing.
        qunsetenv("PDV_IBPT_UPDATE_URL");
        TLibIBPT semArmazenamento(QString(), dir.path());
        QVERIFY(semArmazenamento.GetTable(QStringLiteral("AM")).Vazia());
        qunsetenv("PDV_IBPT_CA_FILE");
    }

    void consultaProduto_data()
    {
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("10,5") << 10.5 << "10.5";
        QTest::newRow("10") << 10.0 << "10";
        QTest::newRow("3,456") << 3.456 << "3.46";
    }
    void consultaProduto()
    {
        QFETCH(double, preco);
        QFETCH(QString, enviado);
        StubServer api(StubServer::Mode::Https);
        api.route("GET", "/api/v1/produtos", [](const StubServer::Request &) {
            return StubServer::Response::json(
                R"({"Codigo":"22030000","UF":"SC","EX":0,"Descricao":"Cerveja","Nacional":13.45,"Estadual":18,)"
                R"("Municipal":0,"Importado":17.6,"VigenciaInicio":"01/01/2024","VigenciaFim":"30/06/2024",)"
                R"("Chave":"K1","Versao":"24.1.A","Fonte":"IBPT","Valor":10.5,"ValorTributoNacional":1.41236,)"
                R"("ValorTributoEstadual":1.89,"ValorTributoMunicipal":0,"ValorTributoImportado":0})");
        });
        QVERIFY(api.start());
        TPdvIBPTax t;
        t.URLApi = QString::fromLatin1(api.url("/"));
        t.ArquivoCA = api.certificatePath();
        t.Token = QStringLiteral("tok en");
        t.CNPJEmpresa = QStringLiteral("11.222.333/0001-81");
        const TPdvIBPTaxProdutoDTO r = t.API_ConsultarProduto(
            QStringLiteral("22030000"), QStringLiteral("SC"), 0, QString(), QStringLiteral("Cerveja lata"),
            QStringLiteral("UN"), preco, QStringLiteral("7891234567895"));
        QCOMPARE(api.requests().size(), 1);
        const QUrlQuery q(QString::fromLatin1(api.requests().first().query));
        QCOMPARE(q.queryItemValue(QStringLiteral("valor")), enviado);
        QCOMPARE(q.queryItemValue(QStringLiteral("ex")), QStringLiteral("0"));
        QCOMPARE(q.queryItemValue(QStringLiteral("cnpj")), QStringLiteral("11222333000181"));
        QCOMPARE(q.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), QStringLiteral("tok en"));
        QVERIFY(!q.hasQueryItem(QStringLiteral("codigoInterno")));
        QCOMPARE(q.queryItems().first().first, QStringLiteral("token"));
        QCOMPARE(r.Codigo, QStringLiteral("22030000"));
        QCOMPARE(r.Nacional, 13.45);
        QCOMPARE(r.Importado, 17.6);
        QCOMPARE(r.VigenciaFim, QDate(2024, 6, 30));
        QCOMPARE(r.ValorTributoNacional, Currency::fromString(QStringLiteral("1,4124")));
        QVERIFY(r.JSON.contains(QStringLiteral("\"Versao\":\"24.1.A\"")));
    }

    void consultaRecusada_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("ex");
        QTest::addColumn<QString>("mensagem");
        const QString cnpj = QStringLiteral("11222333000181");
        QTest::newRow("ex negativo") << "t" << cnpj << -1
                                     << "Informe 0 quando não houver exceção ou o código da exceção.";
        QTest::newRow("sem token") << " " << cnpj << 0 << "Token não foi configurado no componente PdvIBPTax.";
        QTest::newRow("sem cnpj") << "t"
                                  << "" << 0 << "CNPJ não foi configurado no componente PdvIBPTax.";
        QTest::newRow("cnpj invalido") << "t"
                                       << "11222333000182" << 0 << "CNPJ configurado é inválido.";
    }
    void consultaRecusada()
    {
        QFETCH(QString, token);
        QFETCH(QString, cnpj);
        QFETCH(int, ex);
        QFETCH(QString, mensagem);
        TPdvIBPTax t;
        t.URLApi = QStringLiteral("https://127.0.0.1:9"); // nothing may be sent
        t.Token = token;
        t.CNPJEmpresa = cnpj;
        try {
            t.API_ConsultarProduto(QStringLiteral("22030000"), QStringLiteral("SC"), ex, QStringLiteral("P1"),
                                   QString(), QString(), 1, QString());
            QFAIL("consulta aceita");
        } catch (const EPdvIBPTax &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    void consultaServico()
    {
        StubServer api(StubServer::Mode::Https);
        api.route("GET", "/api/v1/servicos", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"Codigo":"0107","UF":"SC","Descricao":"Conserto","Tipo":"LC116",)"
                                              R"("Nacional":"13,45","Estadual":0,"Municipal":2})");
        });
        QVERIFY(api.start());
        TPdvIBPTax t;
        t.URLApi = QString::fromLatin1(api.url("/"));
        t.ArquivoCA = api.certificatePath();
        t.Token = QStringLiteral("t");
        t.CNPJEmpresa = QStringLiteral("11222333000181");
        QVERIFY_THROWS_EXCEPTION(EPdvIBPTax,
                                 t.API_ConsultarServico(QString(), QStringLiteral("SC"), QString(), QString(), 1));
        const TPdvIBPTaxServicoDTO r =
            t.API_ConsultarServico(QStringLiteral("0107"), QStringLiteral("SC"), QStringLiteral("Conserto de máquina"),
                                   QStringLiteral("UN"), 50);
        QCOMPARE(r.Tipo, QStringLiteral("LC116"));
        QCOMPARE(r.Municipal, 2.0);
        const QUrlQuery q(QString::fromLatin1(api.requests().first().query));
        QStringList chaves;
        for (const auto &i : q.queryItems())
            chaves << i.first;
        QCOMPARE(chaves, (QStringList{QStringLiteral("token"), QStringLiteral("cnpj"), QStringLiteral("codigo"),
                                      QStringLiteral("uf"), QStringLiteral("descricao"),
                                      QStringLiteral("unidadeMedida"), QStringLiteral("valor")}));
        // Sent in code page 1252, percent-encoded.
        QVERIFY2(api.requests().first().query.contains("descricao=Conserto%20de%20m%E1quina"),
                 api.requests().first().query.constData());
    }
};

PDV_TEST_GUILESS_MAIN(TstIbpt)
#include "tst_ibpt.moc"
