/*
 * Checks how TRede turns a network setup into XML and reads it back. The tests fill the fields,
 * get the text from AsXMLString, from a TRedeW or through a saved file, and compare it with the
 * tags or values expected. Which groups of tags appear depends on tipoInter, seg, tipoLan and
 * proxy, so values left in an unselected group must stay out. Reading replaces the whole state of
 * the object, and text that is too long raises alerts in which codes and passwords are not shown.
 */
#include <sat/rede.h>

#include "cfeteste.h"

#include <platform/pdverror.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

// QtTest runs the private slots in the order they are declared. A slot ending in _data is no test
// of its own: it fills the table from which the slot of the same name runs once per row.
class TstRede : public QObject {
    Q_OBJECT
private slots:
    void semFio()
    {
        TRede rede;
        rede.tipoInter = infWIFI;
        rede.SSID = QStringLiteral("Loja Centro");
        rede.seg = segWPA2;
        rede.codigo = QStringLiteral("s3nh@ forte");
        rede.tipoLan = lanDHCP;
        // An address left over from a fixed-IP setup. With lanDHCP it must not be written, which
        // is why the expected text has no lanIP tag.
        rede.lanIP = QStringLiteral("10.0.0.9");
        const QByteArray xml = rede.AsXMLString();
        // Compared byte by byte, so the three-space indent, the CRLF after each line and the one
        // at the end are all part of the format.
        QCOMPARE(xml, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<config>\r\n"
                                 "   <tipoInter>WIFI</tipoInter>\r\n"
                                 "   <SSID>Loja Centro</SSID>\r\n"
                                 "   <seg>WPA2</seg>\r\n"
                                 "   <codigo>s3nh@ forte</codigo>\r\n"
                                 "   <tipoLan>DHCP</tipoLan>\r\n"
                                 "   <proxy>0</proxy>\r\n"
                                 "</config>\r\n"));
        QVERIFY(CfeTeste::bemFormado(xml));
    }

    // Each row gives the choices and the exact tags they should produce, in order. The enums
    // travel as int, which the test table stores without any type being registered.
    void grupos_data()
    {
        QTest::addColumn<int>("tipoInter");
        QTest::addColumn<int>("seg");
        QTest::addColumn<int>("tipoLan");
        QTest::addColumn<int>("proxy");
        QTest::addColumn<QStringList>("tags");

        // A cable connection drops seg even though segWPA is chosen, so this row reads back as
        // segNONE.
        QTest::newRow("cabo, DHCP, sem proxy") << int(infETHE) << int(segWPA) << int(lanDHCP) << 0
                                               << QStringList{"tipoInter", "tipoLan", "proxy"};
        // With segNONE the seg tag is left out, but codigo is still written.
        QTest::newRow("sem fio sem segurança") << int(infWIFI) << int(segNONE) << int(lanDHCP) << 0
                                               << QStringList{"tipoInter", "SSID", "codigo", "tipoLan", "proxy"};
        QTest::newRow("IP fixo sem DNS alternativo")
            << int(infETHE) << int(segNONE) << int(lanIPFIX) << 0
            << QStringList{"tipoInter", "tipoLan", "lanIP", "lanMask", "lanGW", "lanDNS1", "proxy"};
        QTest::newRow("PPPoE logo após o tipo de rede")
            << int(infETHE) << int(segNONE) << int(lanPPPoE) << 0
            << QStringList{"tipoInter", "tipoLan", "usuario", "senha", "proxy"};
        // The user name is left empty by grupos, so proxy_user is missing between proxy_porta and
        // proxy_senha. In the rows with proxy 0 the other proxy values are filled too, yet none is
        // written.
        QTest::newRow("proxy transparente sem usuário")
            << int(infETHE) << int(segNONE) << int(lanDHCP) << 2
            << QStringList{"tipoInter", "tipoLan", "proxy", "proxy_ip", "proxy_porta", "proxy_senha"};
    }
    void grupos()
    {
        QFETCH(int, tipoInter);
        QFETCH(int, seg);
        QFETCH(int, tipoLan);
        QFETCH(int, proxy);
        QFETCH(QStringList, tags);

        // Every group is filled whatever the row says, so a missing tag comes from the row's
        // choices. The exceptions are lanDNS2 and proxy_user, left empty to show that an empty
        // optional field has no tag.
        TRede rede;
        rede.tipoInter = TTipoInterface(tipoInter);
        rede.SSID = QStringLiteral("rede");
        rede.seg = TSegSemFio(seg);
        rede.codigo = QStringLiteral("chave");
        rede.tipoLan = TTipoLan(tipoLan);
        rede.lanIP = QStringLiteral("192.168.0.10");
        rede.lanMask = QStringLiteral("255.255.255.0");
        rede.lanGW = QStringLiteral("192.168.0.1");
        rede.lanDNS1 = QStringLiteral("8.8.8.8");
        rede.usuario = QStringLiteral("loja");
        rede.senha = QStringLiteral("segredo");
        rede.proxy = proxy;
        rede.proxy_ip = QStringLiteral("192.168.0.2");
        rede.proxy_porta = 3128;
        rede.proxy_senha = QStringLiteral("px");

        const QByteArray xml = rede.AsXMLString();
        QStringList escritas;
        QXmlStreamReader leitor(xml);
        while (leitor.readNextStartElement()) {
            // Going on without skipping keeps the reader inside config, so the next call finds its
            // first child.
            if (leitor.name() == QLatin1String("config"))
                continue;
            escritas << leitor.name().toString();
            // Moves past the text and end tag of this child. Otherwise the next
            // readNextStartElement would meet that end tag, return false and stop the loop after
            // one name.
            leitor.skipCurrentElement();
        }
        QCOMPARE(escritas, tags);

        // Read back, every field written comes back as it was; the others come back empty.
        TRede lida;
        // A value from before the read. In the cable rows, which write no SSID, it must be gone
        // afterwards.
        lida.SSID = QStringLiteral("de antes");
        lida.SetXMLString(xml);
        QCOMPARE(int(lida.tipoInter), tipoInter);
        QCOMPARE(int(lida.tipoLan), tipoLan);
        QCOMPARE(lida.proxy, proxy);
        QCOMPARE(lida.SSID, tags.contains("SSID") ? rede.SSID : QString());
        QCOMPARE(int(lida.seg), tags.contains("seg") ? seg : int(segNONE));
        QCOMPARE(lida.codigo, tags.contains("codigo") ? rede.codigo : QString());
        QCOMPARE(lida.lanIP, tags.contains("lanIP") ? rede.lanIP : QString());
        QCOMPARE(lida.lanDNS1, tags.contains("lanDNS1") ? rede.lanDNS1 : QString());
        QVERIFY(lida.lanDNS2.isEmpty());
        QCOMPARE(lida.senha, tags.contains("senha") ? rede.senha : QString());
        QCOMPARE(lida.proxy_porta, tags.contains("proxy_porta") ? rede.proxy_porta : 0);
        QCOMPARE(lida.proxy_senha, tags.contains("proxy_senha") ? rede.proxy_senha : QString());
        QVERIFY(lida.proxy_user.isEmpty());
        // Writing what was read gives the same bytes, so a load followed by a save changes
        // nothing.
        QCOMPARE(lida.AsXMLString(), xml);
    }

    void textos()
    {
        TRede rede;
        rede.tipoInter = infWIFI;
        // Outer spaces go, inner runs shrink to one space and accents are dropped on the way
        // through the XML, so the text read back differs from the text typed.
        rede.SSID = QStringLiteral("  Café   da Praça ");
        rede.seg = segWPA_ENTERPRISE;
        TRede lida;
        lida.SetXMLString(rede.AsXMLString());
        QCOMPARE(lida.SSID, QStringLiteral("Cafe da Praca"));
        QCOMPARE(lida.seg, segWPA_ENTERPRISE);

        // The names of the options are accepted in lower case too.
        lida.SetXMLString("<config><tipoInter>wifi</tipoInter><seg>wpa2</seg><tipoLan>pppoe</tipoLan></config>");
        QCOMPARE(lida.tipoInter, infWIFI);
        QCOMPARE(lida.seg, segWPA2);
        QCOMPARE(lida.tipoLan, lanPPPoE);
        // Unknown names do not fail; they fall back to cable, no security and DHCP, replacing the
        // values read just before.
        lida.SetXMLString("<config><tipoInter>FIBRA</tipoInter><seg>WPA3</seg><tipoLan>X</tipoLan></config>");
        QCOMPARE(lida.tipoInter, infETHE);
        QCOMPARE(lida.seg, segNONE);
        QCOMPARE(lida.tipoLan, lanDHCP);
        // A document with another root still resets the object: proxy goes from 1 back to 0.
        lida.proxy = 1;
        lida.SetXMLString("<outro/>");
        QCOMPARE(lida.proxy, 0);
    }

    void segredosForaDosAlertas()
    {
        TRede rede;
        rede.tipoInter = infWIFI;
        // One character repeated makes any leak into the alerts easy to find. The lengths 65, 70
        // and 33 each exceed their field's limit, giving the three alerts counted below.
        rede.codigo = QString(65, QLatin1Char('k'));
        rede.tipoLan = lanPPPoE;
        rede.senha = QString(70, QLatin1Char('p'));
        rede.SSID = QString(33, QLatin1Char('s'));
        TRedeW w(rede);
        QVERIFY(!w.GerarXml());
        const QString alertas = w.Gerador.ListaDeAlertas.join(QLatin1Char('\n'));
        QCOMPARE(w.Gerador.ListaDeAlertas.size(), 3);
        QVERIFY(alertas.contains(QStringLiteral("ID:C04/codigo(Frase ou chave de acesso à rede sem fio) - Tamanho maior que o máximo permitido.")));
        QVERIFY(alertas.contains(QStringLiteral("ID:C12/senha(")));
        // The SSID is no secret, so its alert quotes the value in full, unlike the two after it.
        QVERIFY(alertas.contains(QString(33, QLatin1Char('s'))));
        QVERIFY(!alertas.contains(QStringLiteral("kkkk")));
        QVERIFY(!alertas.contains(QStringLiteral("pppp")));
        // The device still gets what was typed.
        QVERIFY(w.Gerador.ArquivoFormatoXML.contains(QString(65, QLatin1Char('k'))));
    }

    void arquivos()
    {
        // The XXXXXX is replaced by a unique suffix, and the folder is removed with its files when
        // pasta goes out of scope.
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/rede-XXXXXX"));
        QVERIFY(pasta.isValid());
        TRede rede;
        rede.tipoLan = lanIPFIX;
        rede.lanIP = QStringLiteral("10.1.1.5");
        const QString nome = pasta.filePath(QStringLiteral("rede.xml"));
        QVERIFY(rede.SaveToFile(nome, true));
        TRede lida;
        QVERIFY(lida.LoadFromFile(nome));
        QCOMPARE(lida.tipoLan, lanIPFIX);
        QCOMPARE(lida.lanIP, QStringLiteral("10.1.1.5"));
        // A missing file raises PdvError instead of making LoadFromFile return false.
        QVERIFY_THROWS_EXCEPTION(PdvError, lida.LoadFromFile(pasta.filePath(QStringLiteral("nenhum.xml"))));
    }
};

PDV_TEST_GUILESS_MAIN(TstRede)
#include "tst_rede.moc"
