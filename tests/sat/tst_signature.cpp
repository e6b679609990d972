/*
 * Checks the XML signature element that TSignature builds. The setters hold the values, GerarXML
 * writes them, and the tests read the text from Gerador.ArquivoFormatoXML and the warnings from
 * Gerador.ListaDeAlertas. The full element is compared as one exact string and then read back
 * through TLeitor, so writer and reader must agree on tag names and values.
 */
#include <sat/leitor.h>
#include <sat/signature.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstSignature : public QObject {
    Q_OBJECT
private slots:
    void valoresVazios()
    {
        TSignature assinatura;
        // Empty values are no error: the result is true and the three tags checked below are still
        // written with nothing inside.
        QVERIFY(assinatura.GerarXML());
        const QString xml = assinatura.Gerador.ArquivoFormatoXML;
        QVERIFY(xml.contains(QLatin1String("<DigestValue></DigestValue>")));
        QVERIFY(xml.contains(QLatin1String("<SignatureValue></SignatureValue>")));
        QVERIFY(xml.contains(QLatin1String("<X509Certificate></X509Certificate>")));
    }

    void elementoCompleto()
    {
        TSignature assinatura;
        assinatura.SetURI(QStringLiteral("#CFe35261211111111111111590000000010000010000017"));
        // The spaces around this value must not reach the XML, where the expected text holds
        // ab+c/d== alone; the +, / and = of Base64 must pass unescaped.
        assinatura.SetDigestValue(QStringLiteral(" ab+c/d== "));
        assinatura.SetSignatureValue(QStringLiteral("Zm9v+/=="));
        assinatura.SetX509Certificate(QStringLiteral("MIIC+x/y="));
        QVERIFY(assinatura.GerarXML());
        const QString esperado = QStringLiteral(
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
            "<Reference URI=\"#CFe35261211111111111111590000000010000010000017\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
            "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
            "<DigestValue>ab+c/d==</DigestValue></Reference></SignedInfo>"
            "<SignatureValue>Zm9v+/==</SignatureValue>"
            "<KeyInfo><X509Data><X509Certificate>MIIC+x/y=</X509Certificate></X509Data></KeyInfo></Signature>");
        QCOMPARE(assinatura.Gerador.ArquivoFormatoXML, esperado);
        // A second call must give the same text, so each call has to start the document anew and
        // not append to the last one.
        QVERIFY(assinatura.GerarXML());
        QCOMPARE(assinatura.Gerador.ArquivoFormatoXML, esperado);

        TLeitor leitor;
        leitor.Arquivo = esperado;
        leitor.rExtrai(1, "Signature");
        QCOMPARE(leitor.rAtributo("URI", "Reference"), assinatura.URI());
        // Set with spaces around it, so the literal is compared here and not the getter.
        QCOMPARE(leitor.rCampo(tcStr, "DigestValue").toString(), QStringLiteral("ab+c/d=="));
        QCOMPARE(leitor.rCampo(tcStr, "SignatureValue").toString(), assinatura.SignatureValue());
        QCOMPARE(leitor.rCampo(tcStr, "X509Certificate").toString(), assinatura.X509Certificate());
    }

    void valorLongoDemaisAlertaDaiEmDiante()
    {
        TSignature assinatura;
        const QString certificado(1200, QLatin1Char('A'));
        assinatura.SetX509Certificate(certificado);
        // One value over the limit turns the result false and leaves one alert, yet the 1200
        // characters are written whole and not cut.
        QVERIFY(!assinatura.GerarXML());
        QVERIFY(assinatura.Gerador.ArquivoFormatoXML.contains(certificado));
        QCOMPARE(assinatura.Gerador.ListaDeAlertas.size(), 1);
        QVERIFY(assinatura.Gerador.ListaDeAlertas.first().contains(
            QStringLiteral("Tamanho maior que o máximo permitido")));
        assinatura.SetX509Certificate(QStringLiteral("curto"));
        // A short value does not bring the result back to true: the alert from the first call
        // still counts on the same object.
        QVERIFY(!assinatura.GerarXML());
    }

    void copiaELimpa()
    {
        TSignature origem;
        origem.SetURI("#a");
        origem.SetDigestValue("d");
        origem.SetSignatureValue("s");
        origem.SetX509Certificate("c");
        TSignature copia;
        copia.Assign(origem);
        QCOMPARE(copia.URI(), QStringLiteral("#a"));
        QCOMPARE(copia.DigestValue(), QStringLiteral("d"));
        QCOMPARE(copia.SignatureValue(), QStringLiteral("s"));
        QCOMPARE(copia.X509Certificate(), QStringLiteral("c"));
        copia.Clear();
        QVERIFY(copia.URI().isEmpty() && copia.DigestValue().isEmpty() && copia.SignatureValue().isEmpty()
                && copia.X509Certificate().isEmpty());
    }
};

PDV_TEST_GUILESS_MAIN(TstSignature)
#include "tst_signature.moc"
