#include <sat/gerador.h>
#include <sat/leitor.h>

#include <platform/pdverror.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

const QString leitorTesteCFe = QStringLiteral(
    "<CFe><infCFe versao=\"0.08\" Id=\"CFe35261211111111111111590000000010000010000017\">"
    "<ide><cUF>35</cUF><dEmi>20261216</dEmi><hEmi>090807</hEmi></ide>"
    "<det nItem=\"1\"><prod><xProd>Camisa &amp; Cia</xProd><vItem>49.90</vItem></prod>"
    "<imposto><ICMS><ICMS00><Orig>0</Orig><CST>00</CST></ICMS00></ICMS><vBC>5.00</vBC></imposto></det>"
    "<det nItem=\"2\"><prod><xProd>Cal&ccedil;a</xProd><vItem>1.234,56</vItem></prod></det>"
    "<total><vCFe>1284.46</vCFe></total></infCFe></CFe>");

} // namespace

class TstLeitor : public QObject {
    Q_OBJECT
private slots:
    void gruposPorNivel()
    {
        TLeitor leitor;
        leitor.Arquivo = leitorTesteCFe;
        QVERIFY(leitor.rExtrai(1, "CFe").startsWith(QLatin1String("<CFe><infCFe")));
        QVERIFY(leitor.rExtrai(2, "infCFe").startsWith(QLatin1String("<infCFe versao")));
        QCOMPARE(leitor.rExtrai(3, "ide"),
                 QStringLiteral("<ide><cUF>35</cUF><dEmi>20261216</dEmi><hEmi>090807</hEmi></ide>"));
        QCOMPARE(leitor.rCampo(tcInt, "cUF").toInt(), 35);
        QCOMPARE(leitor.rCampo(tcDatCFe, "dEmi").toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
        QCOMPARE(leitor.rCampo(tcHorCFe, "hEmi").toTime(), QTime(9, 8, 7));

        QVERIFY(leitor.rExtrai(3, "det", "", 1).contains(QLatin1String("nItem=\"1\"")));
        QCOMPARE(leitor.rExtrai(4, "prod"),
                 QStringLiteral("<prod><xProd>Camisa &amp; Cia</xProd><vItem>49.90</vItem></prod>"));
        QCOMPARE(leitor.rCampo(tcStr, "xProd").toString(), QStringLiteral("Camisa & Cia"));
        QCOMPARE(leitor.rCampo(tcEsp, "xProd").toString(), QStringLiteral("Camisa &amp; Cia"));
        QCOMPARE(leitor.rExtrai(4, "imposto").left(9), QStringLiteral("<imposto>"));
        QCOMPARE(leitor.rExtrai(5, "ICMS"),
                 QStringLiteral("<ICMS><ICMS00><Orig>0</Orig><CST>00</CST></ICMS00></ICMS>"));

        QVERIFY(leitor.rExtrai(3, "det", "", 2).contains(QLatin1String("nItem=\"2\"")));
        leitor.rExtrai(4, "prod");
        QCOMPARE(leitor.rCampo(tcStr, "xProd").toString(), QStringLiteral("Calça"));
        QCOMPARE(leitor.rCampo(tcDe2, "vItem").toDouble(), 1234.56);

        QCOMPARE(leitor.rExtrai(3, "det", "", 3), QString());
        QCOMPARE(leitor.Grupo, QString());
        QCOMPARE(leitor.rExtrai(3, "emit"), QString());
        QCOMPARE(leitor.rCampo(tcInt, "cUF").toInt(), 0);
    }

    void grupoFechadoComDoisPontos()
    {
        TLeitor leitor;
        leitor.Arquivo = QStringLiteral("<retorno><dados>7</dados></retorno:ok>");
        QCOMPARE(leitor.rExtrai(1, "retorno"), QStringLiteral("<retorno><dados>7</dados></retorno:"));
        QCOMPARE(leitor.rCampo(tcInt, "dados").toInt(), 7);
    }

    void numeros_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<double>("valor");
        QTest::newRow("vírgula decimal e ponto de milhar") << int(tcDe2) << "1.234,56" << 1234.56;
        QTest::newRow("vírgula decimal") << int(tcDe2) << "1234,56" << 1234.56;
        QTest::newRow("ponto decimal") << int(tcDe2) << "1234.56" << 1234.56;
        QTest::newRow("vírgula de milhar e ponto decimal") << int(tcDe3) << "1,234.567" << 1234.567;
        QTest::newRow("decimal vazio") << int(tcDe2) << "" << 0.0;
        QTest::newRow("decimal ilegível") << int(tcDe4) << "abc" << 0.0;
        QTest::newRow("inteiro perde o sinal") << int(tcInt) << "-12" << 12.0;
        QTest::newRow("inteiro perde o ponto") << int(tcInt) << "1.234" << 1234.0;
        QTest::newRow("inteiro vazio") << int(tcInt) << "" << 0.0;
        QTest::newRow("inteiro grande demais") << int(tcInt) << "99999999999" << 0.0;
        QTest::newRow("inteiro de 64 bits") << int(tcInt64) << "99999999999" << 99999999999.0;
    }
    void numeros()
    {
        QFETCH(int, tipo);
        QFETCH(QString, conteudo);
        QFETCH(double, valor);
        TLeitor leitor;
        leitor.Grupo = QStringLiteral("<g><v>") + conteudo + QStringLiteral("</v></g>");
        QCOMPARE(leitor.rCampo(TfisTipoCampo(tipo), "v").toDouble(), valor);
    }

    void datas_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<QDateTime>("valor");
        const QDateTime momento(QDate(2026, 12, 16), QTime(9, 8, 7));
        const QDateTime dia(QDate(2026, 12, 16), QTime(0, 0));
        QTest::newRow("data") << int(tcDat) << "2026-12-16" << dia;
        QTest::newRow("data e hora com fuso") << int(tcDatHor) << "2026-12-16T09:08:07-03:00" << momento;
        QTest::newRow("data e hora brasileira") << int(tcDatHor) << "16/12/2026 09:08:07" << momento;
        QTest::newRow("data e hora brasileira sem separador") << int(tcDatHor) << "16/12/202609:08:07" << momento;
        QTest::newRow("segundos ilegíveis contam zero") << int(tcDatHor) << "2026-12-16T09:08:xx"
                                                        << QDateTime(QDate(2026, 12, 16), QTime(9, 8, 0));
        QTest::newRow("data e hora CF-e") << int(tcDatHorCFe) << "20261216090807" << momento;
        QTest::newRow("vencimento") << int(tcDatVcto) << "16/12/2026" << dia;
        QTest::newRow("boleto") << int(tcDatBol) << "16122026" << dia;
        QTest::newRow("vazia é a data zero") << int(tcDat) << "" << DataHoraZero();
    }
    void datas()
    {
        QFETCH(int, tipo);
        QFETCH(QString, conteudo);
        QFETCH(QDateTime, valor);
        TLeitor leitor;
        leitor.Grupo = QStringLiteral("<d>") + conteudo + QStringLiteral("</d>");
        QCOMPARE(leitor.rCampo(TfisTipoCampo(tipo), "d").toDateTime(), valor);
    }

    void datasInvalidasLevantamErro()
    {
        TLeitor leitor;
        leitor.Grupo = QStringLiteral("<d>2026-1x-16</d><e>2026-02-30</e><h>25:00:00</h>");
        QVERIFY_THROWS_EXCEPTION(PdvError, leitor.rCampo(tcDat, "d"));
        QVERIFY_THROWS_EXCEPTION(PdvError, leitor.rCampo(tcDat, "e"));
        QVERIFY_THROWS_EXCEPTION(PdvError, leitor.rCampo(tcHor, "h"));
    }

    void tiposQueNaoSeLeem_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("número em texto") << int(tcNumStr);
        QTest::newRow("booleano") << int(tcBoolStr);
        QTest::newRow("texto original") << int(tcStrOrig);
    }
    void tiposQueNaoSeLeem()
    {
        QFETCH(int, tipo);
        TLeitor leitor;
        leitor.Grupo = QStringLiteral("<nItem>12</nItem>");
        try {
            leitor.rCampo(TfisTipoCampo(tipo), "nItem");
            QFAIL("no exception");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Tag <NITEM> com conteúdo inválido. 12"));
        }
    }

    void campoPorTexto()
    {
        TLeitor leitor;
        leitor.Grupo = QStringLiteral("<det><prod><vBC>1.00</vBC></prod><imposto><vBC>5.00</vBC></imposto></det>");
        QCOMPARE(leitor.rCampo(tcDe2, "vbc").toDouble(), 1.0);
        leitor.Grupo = QStringLiteral("<det><prod><x>1</x></prod><imposto><vBC>5.00</vBC></imposto></det>");
        QCOMPARE(leitor.rCampo(tcDe2, "vBC", "imposto").toDouble(), 0.0);
        QCOMPARE(leitor.rCampo(tcDe2, "vBC").toDouble(), 5.0);
        leitor.Grupo = QStringLiteral("<g><vItem12741 a=\"1\">3.50</vItem12741><v/></g>");
        QCOMPARE(leitor.rCampo(tcDe2, "vItem12741").toDouble(), 3.5);
        QCOMPARE(leitor.rCampo(tcStr, "v").toString(), QString());
        leitor.Grupo = QStringLiteral("<g><CNPJ></CNPJ><CPF>11144477735</CPF></g>");
        QCOMPARE(leitor.rCampoCNPJCPF(), QStringLiteral("11144477735"));
    }

    void entidades_data()
    {
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("e comercial") << "Pão &amp; Cia" << "Pão & Cia";
        QTest::newRow("sinais e aspas") << "&lt;a&gt; &quot;b&quot; &#39;c&#39;" << "<a> \"b\" 'c'";
        QTest::newRow("referências numéricas") << "&#65;&#x42;&#X43;" << "ABC";
        QTest::newRow("letras acentuadas") << "&Ccedil;&atilde;&Eacute;&ocirc;&uuml;&Agrave;" << "ÇãÉôüÀ";
        QTest::newRow("símbolos") << "&euro;&copy;&reg;&nbsp;&pound;" << "€©® £";
        QTest::newRow("desconhecida fica") << "&foo; & &#zz;" << "&foo; & &#zz;";
    }
    void entidades()
    {
        QFETCH(QString, conteudo);
        QFETCH(QString, texto);
        TLeitor leitor;
        leitor.Grupo = QStringLiteral("<t>") + conteudo + QStringLiteral("</t>");
        QCOMPARE(leitor.rCampo(tcStr, "t").toString(), texto);
    }

    void atributos_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("atributo");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("valor");
        QTest::newRow("aspas duplas") << "<infCFe versao=\"0.08\" Id=\"CFe35\">" << "Id" << "infCFe" << "CFe35";
        QTest::newRow("aspas simples") << "<infCFe versao='0.08' Id='CFe35'>" << "Id" << "infCFe" << "CFe35";
        QTest::newRow("atributo da tag pedida vence") << "<a Id=\"X\"><infCFe Id=\"Y\">" << "Id" << "infCFe" << "Y";
        QTest::newRow("nome com igual") << "<Reference URI=\"#CFe35\">" << "Reference URI=" << "" << "#CFe35";
        QTest::newRow("entidades decodificadas") << "<x v=\"a &amp; b &#x41;\">" << "v" << "" << "a & b A";
        QTest::newRow("CDATA") << "<x v=\"<![CDATA[a&b]]>\">" << "v" << "" << "a&b";
        QTest::newRow("ausente") << "<x v=\"1\">" << "w" << "" << "";
        QTest::newRow("sem aspas de fecho") << "<x v=\"1>" << "v" << "" << "";
    }
    void atributos()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, atributo);
        QFETCH(QString, tag);
        QFETCH(QString, valor);
        TLeitor leitor;
        leitor.Grupo = grupo;
        QCOMPARE(leitor.rAtributo(atributo, tag), valor);
    }

    void posLastEPilha()
    {
        QCOMPARE(TLeitor::PosLast("aa", "aaaa"), 3);
        QCOMPARE(TLeitor::PosLast("b", "aaaa"), 0);
        TLeitor leitor;
        leitor.Arquivo = QStringLiteral("<doc/>");
        leitor.GroupRestore(true);
        QCOMPARE(leitor.Grupo, QStringLiteral("<doc/>"));
        leitor.Grupo = QStringLiteral("g1");
        leitor.GroupStore();
        leitor.Grupo = QStringLiteral("g2");
        leitor.GroupRestore(false);
        QCOMPARE(leitor.Grupo, QStringLiteral("g1"));
        leitor.Grupo = QStringLiteral("g3");
        leitor.GroupRestore(true);
        QCOMPARE(leitor.Grupo, QStringLiteral("g1"));
        leitor.GroupRestore(true);
        QCOMPARE(leitor.Grupo, QStringLiteral("<doc/>"));
    }

    void carregaArquivo()
    {
        QTemporaryDir pasta;
        QFile ansi(pasta.filePath("ansi.xml"));
        QVERIFY(ansi.open(QIODevice::WriteOnly));
        ansi.write("<t>Cal\xE7" "a \x80</t>\n<u/>");
        ansi.close();
        TLeitor leitor;
        QVERIFY(leitor.CarregarArquivo(ansi.fileName()));
        QCOMPARE(leitor.Arquivo, QStringLiteral("<t>Calça €</t>\r\n<u/>\r\n"));

        QFile utf8(pasta.filePath("utf8.xml"));
        QVERIFY(utf8.open(QIODevice::WriteOnly));
        utf8.write("\xEF\xBB\xBF<t>Cal\xC3\xA7" "a</t>\r\n");
        utf8.close();
        QVERIFY(leitor.CarregarArquivo(utf8.fileName()));
        QCOMPARE(leitor.Arquivo, QStringLiteral("<t>Calça</t>\r\n"));

        QByteArray bytes("<v>1</v>");
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(leitor.CarregarArquivo(buffer));
        QCOMPARE(leitor.Arquivo, QStringLiteral("<v>1</v>\r\n"));
        QVERIFY_THROWS_EXCEPTION(PdvError, leitor.CarregarArquivo(pasta.filePath("falta.xml")));
    }

    void leOQueOEscritorEscreve()
    {
        TGerador gerador;
        gerador.wGrupo(QStringLiteral("envio Id=\"A&B\""));
        gerador.wCampo(tcStr, "X01", "xNome", 1, 60, 1, QStringLiteral("Loja \"Bela\" & Cia <filial>"));
        gerador.wCampo(tcDe2, "X02", "vPag", 1, 15, 1, 1234.5);
        gerador.wCampo(tcDatHor, "X03", "dh", 19, 19, 1, QDateTime(QDate(2026, 12, 16), QTime(9, 8, 7)));
        gerador.wGrupo(QStringLiteral("/envio"));
        TLeitor leitor;
        leitor.Arquivo = gerador.ArquivoFormatoXML;
        leitor.rExtrai(1, "envio");
        QCOMPARE(leitor.rAtributo("Id", "envio"), QStringLiteral("A&B"));
        QCOMPARE(leitor.rCampo(tcStr, "xNome").toString(), QStringLiteral("Loja \"Bela\" & Cia <filial>"));
        QCOMPARE(leitor.rCampo(tcDe2, "vPag").toDouble(), 1234.5);
        QCOMPARE(leitor.rCampo(tcDatHor, "dh").toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(9, 8, 7)));
    }
};

PDV_TEST_GUILESS_MAIN(TstLeitor)
#include "tst_leitor.moc"
