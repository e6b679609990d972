// The NF-e's DANFE as the program draws it: the fields read from the note's XML in the shop's
// formats, the cancelled and homologation bands, and the PDF export.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedanfe.h>

#include <platform/pdverror.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

const QString kChaveDanfeNFe = QStringLiteral("33261212345678000195550010000000421000000421");

QString notaDanfeNFe(const QString &tpAmb, const QString &depois = {})
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
               "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><natOp>VENDA</natOp><serie>1</serie><nNF>42</nNF>"
               "<dhEmi>2026-12-14T10:00:00-03:00</dhEmi><tpNF>1</tpNF><tpAmb>%2</tpAmb></ide>"
               "<emit><CNPJ>12345678000195</CNPJ><xNome>LOJA DA PRACA LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>120</nro>"
               "<xBairro>CENTRO</xBairro><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF></enderEmit><IE>86123456</IE></emit>"
               "<dest><CPF>12345678909</CPF><xNome>MARIA DAVILA</xNome><enderDest><xLgr>RUA B</xLgr><nro>45</nro></enderDest></dest>"
               "<det nItem=\"1\"><prod><cProd>1</cProd><xProd>CAMISA POLO</xProd><uCom>UN</uCom><qCom>2.0000</qCom>"
               "<vUnCom>617.2800000000</vUnCom><vProd>1234.56</vProd></prod></det>"
               "<det nItem=\"2\"><prod><cProd>2</cProd><xProd>MEIA</xProd><uCom>PR</uCom><qCom>1.5000</qCom>"
               "<vUnCom>10.0000</vUnCom><vProd>15.00</vProd></prod></det>"
               "<total><ICMSTot><vProd>1249.56</vProd><vDesc>0.00</vDesc><vFrete>3.50</vFrete><vNF>1253.06</vNF></ICMSTot></total>"
               "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><dhRecbto>2026-12-14T10:01:00-03:00</dhRecbto>"
               "<nProt>133260000000001</nProt></infProt></protNFe></nfeProc>%3")
        .arg(kChaveDanfeNFe, tpAmb, depois);
}

} // namespace

class TstZovNFeDanfe : public QObject {
    Q_OBJECT

private slots:
    void dados_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        const QString cancelada = QStringLiteral("<procEventoNFe><retEvento><infEvento><tpEvento>110111</tpEvento></infEvento></retEvento></procEventoNFe>");
        QTest::newRow("chave em grupos") << notaDanfeNFe("1") << "ChaveFormatada" << "3326 1212 3456 7800 0195 5500 1000 0000 4210 0000 0421";
        QTest::newRow("número") << notaDanfeNFe("1") << "Numero" << "42";
        QTest::newRow("emitente") << notaDanfeNFe("1") << "EmitDocumento" << "CNPJ: 12.345.678/0001-95";
        QTest::newRow("destinatário") << notaDanfeNFe("1") << "DestDocumento" << "CPF: 123.456.789-09";
        QTest::newRow("total com milhar") << notaDanfeNFe("1") << "ValorNota" << "1.253,06";
        QTest::newRow("frete") << notaDanfeNFe("1") << "ValorFrete" << "3,50";
        QTest::newRow("desconto zero some") << notaDanfeNFe("1") << "ValorDesconto" << "";
        QTest::newRow("emissão") << notaDanfeNFe("1") << "DataEmissao" << "14/12/2026 10:00:00";
        QTest::newRow("protocolo") << notaDanfeNFe("1") << "Protocolo" << "133260000000001";
        QTest::newRow("produção sem frase") << notaDanfeNFe("1") << "FraseHomologacao" << "";
        QTest::newRow("homologação") << notaDanfeNFe("2") << "FraseHomologacao" << "SEM VALOR FISCAL";
        QTest::newRow("cancelada") << notaDanfeNFe("1", cancelada) << "TarjaCancelada" << "NOTA CANCELADA";
    }
    void dados()
    {
        QFETCH(QString, xml);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        const ReportData d = nfe::TzovNFeDanfe::Dados(QStringLiteral("<root>") + xml.mid(xml.indexOf(QLatin1String("?>")) + 2) + QStringLiteral("</root>"));
        QCOMPARE(d.datasets.value(QStringLiteral("Dados")).value(0).campos.value(campo), esperado);
    }

    void itens()
    {
        const ReportData d = nfe::TzovNFeDanfe::Dados(notaDanfeNFe(QStringLiteral("1")));
        const QList<ReportRecord> itens = d.datasets.value(QStringLiteral("Dados")).value(0).detalhes.value(QStringLiteral("DadosItens"));
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens[0].campos.value(QStringLiteral("ItemDescricao")), QStringLiteral("CAMISA POLO"));
        QCOMPARE(itens[0].campos.value(QStringLiteral("ItemQuantidade")), QStringLiteral("2"));
        QCOMPARE(itens[0].campos.value(QStringLiteral("ItemVUnit")), QStringLiteral("617,28"));
        QCOMPARE(itens[0].campos.value(QStringLiteral("ItemVTotal")), QStringLiteral("1.234,56"));
        QCOMPARE(itens[1].campos.value(QStringLiteral("ItemQuantidade")), QStringLiteral("1,5"));
        QVERIFY_THROWS_EXCEPTION(PdvError, nfe::TzovNFeDanfe::Dados(QStringLiteral("<retConsSitNFe><cStat>217</cStat></retConsSitNFe>")));
    }

    // The component exports from the note's file; no file name exports nothing; only PDF is made.
    void exportarDanfe()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/danfe-XXXXXX"));
        qputenv("PDV_PROGRAM_ROOT", dir.path().toUtf8());
        nfe::TzovNFe c;
        const QString xml = dir.filePath(QStringLiteral("nota.xml")), pdf = dir.filePath(QStringLiteral("nota.pdf"));
        {
            QFile f(xml);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(notaDanfeNFe(QStringLiteral("1")).toUtf8());
        }
        c.ExportarDanfe(QStringLiteral("1"), xml, QString(), 1, pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF-"));
        c.ExportarDanfe(QStringLiteral("1"), xml, QString(), 1, QString());
        QVERIFY_THROWS_EXCEPTION(PdvError, c.ExportarDanfe(QStringLiteral("1"), xml, QString(), 2, dir.filePath(QStringLiteral("n.html"))));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.html")}).size(), 0);
        // The recipient folder beside the program, made when missing.
        QCOMPARE(c.GetDiretorioXmlDestinatario(), dir.path() + QStringLiteral("/XmlDestinatario/"));
        QVERIFY(QDir(dir.filePath(QStringLiteral("XmlDestinatario"))).exists());
        qunsetenv("PDV_PROGRAM_ROOT");
    }
};

PDV_TEST_MAIN(TstZovNFeDanfe)
#include "tst_zovnfedanfe.moc"
