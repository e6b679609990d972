// The NF-e access key (built, decoded and checked in both layouts, refused with the reason
// wrapped), and the enumerations' and validators' conversions as one table.
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfetype.h>
#include <kit/nfe/zovnfeutils.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

// Inside the namespace: the folder's tests share a build unit with the NFC-e kit's.
namespace nfe {

namespace {

// Checks the NF-e key from both ends, building it from its parts and taking it apart again, and
// then a set of small converters and validators through one table. The helper below builds each
// key from a few defaults, so a test changes just the part it is about; the building, refusal and
// decoding slots all go through it. The converters are called by the name written in each row, and
// a leading "!" in the expected text marks an input that must raise. The check digit is tested
// both against known keys and by recomputing it.
const QString kData = QStringLiteral("2024-03-15T10:20:30-03:00");

// The defaults describe one ordinary note: series 1, number 123, emission type 1, model 55. The
// parameters are ordered by how often the tests change them, not by their place in the key, so
// compare names when passing several.
QString chave(const QString &cnpj, const QString &cNF = QStringLiteral("12345678"),
              const QString &serie = QStringLiteral("1"), const QString &tpEmis = QStringLiteral("1"),
              const QString &data = kData, const QString &nNF = QStringLiteral("123"),
              const QString &modelo = QStringLiteral("55"))
{
    // The state is fixed at 35. With the defaults and CNPJ 11222333000181 the parts become 35,
    // 2403, the CNPJ, 55, 001, 000000123, 1 and 12345678, 43 digits in all, and the check digit
    // makes 44.
    return MontarChaveNFe(data, QStringLiteral("35"), cnpj, modelo, serie, nNF, tpEmis, cNF,
                          TestSupport::tempRoot() + QStringLiteral("/nfeutils/"));
}

} // namespace

class TstZovNFeUtils : public QObject {
    Q_OBJECT

private slots:
    void montarChave_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("esperada");
        // The final 8 can be traced by hand: weights 2 to 9 repeated from the right over the 43
        // digits give 476, which leaves 3 when divided by 11, and 11 - 3 = 8.
        QTest::newRow("CNPJ") << "11222333000181"
                              << "35240311222333000181550010000001231123456788";
        // An 11-digit CPF takes the CNPJ's 14 places with three zeros in front, so the later
        // fields keep their positions.
        QTest::newRow("CPF com 000 à frente") << "12345678909"
                                              << "35240300012345678909550010000001231123456781";
        // The alphanumeric CNPJ counts each character as its code minus 48.
        QTest::newRow("CNPJ alfanumérico") << "12ABC34501DE35"
                                           << "";
    }
    void montarChave()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, esperada);
        const QString c = chave(cnpj);
        // The length is settled first, because the checks below index position 43 directly.
        QCOMPARE(c.size(), 44);
        // The issuer starts at position 6, after two digits of state and four of year and month.
        QCOMPARE(c.mid(6, 14), cnpj.size() == 11 ? QStringLiteral("000") + cnpj : cnpj);
        // Recomputes the digit over the first 43 characters. For the row with letters this
        // consistency is what is checked, as it gives no literal key.
        QCOMPARE(c.right(1), CalcularDigitoModulo11(c.left(43), 9, false));
        if (!esperada.isEmpty())
            QCOMPARE(c, esperada);
        QVERIFY(ValidarDigitoChaveNFe(c, vm60));
        QString errada = c;
        // Moves the last digit up by one, with 9 wrapping to 0, so the result is always a digit
        // and always the wrong one: 8 becomes 9.
        errada[43] = QChar(u'0' + (c.at(43).digitValue() + 1) % 10);
        QVERIFY(!ValidarDigitoChaveNFe(errada, vm60));
    }

    void chaveRecusada_data()
    {
        QTest::addColumn<QString>("cNF");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("tpEmis");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("nNF");
        QTest::addColumn<QString>("motivo");
        // The code has eight places because the emission type takes one of the nine it had in the
        // older layout; decodificar reads both layouts.
        QTest::newRow("cNF de 9 dígitos")
            << "123456789"
            << "1"
            << "1" << kData << "123"
            << "O Código da nota(cNF) \"123456789\", excede o máximo de 8 dígitos (Manual 4.01)";
        // The series has three places in the key; 1000 would push every later field one position
        // to the right.
        QTest::newRow("série acima de 999") << "12345678"
                                            << "1000"
                                            << "1" << kData << "123"
                                            << "A série não pode ser maior que 999";
        QTest::newRow("tpEmis de 2 caracteres") << "12345678"
                                                << "1"
                                                << "12" << kData << "123"
                                                << "O valor do tipo de emissão(tpEmis) \"12\" é inesperado.";
        // Ten characters but not the XML form: it once gave a key holding slashes.
        QTest::newRow("data brasileira")
            << "12345678"
            << "1"
            << "1"
            << "15/03/2024"
            << "123"
            << "15/03/2024 Data de Emissão no Formato inválido.Utilizar YYYY-MM-DD para NF-e 2.0 ou "
               "YYYY-MM-DDTHH:mm:ssTZD para NF-e 3.10 e 4.00";
        // The number is refused as text that is not an integer, before it could be padded to nine
        // places.
        QTest::newRow("número não inteiro") << "12345678"
                                            << "1"
                                            << "1" << kData << "12A"
                                            << "O Número da Nota Fiscal \"12A\" deve ser um número Inteiro.";
    }
    void chaveRecusada()
    {
        QFETCH(QString, cNF);
        QFETCH(QString, serie);
        QFETCH(QString, tpEmis);
        QFETCH(QString, data);
        QFETCH(QString, nNF);
        QFETCH(QString, motivo);
        // The whole message is compared, prefix included, so the wrapping must happen exactly once
        // around each reason. A key that gets built despite the bad part ends in QFAIL.
        try {
            chave(QStringLiteral("11222333000181"), cNF, serie, tpEmis, data, nNF);
            QFAIL("key built");
        } catch (const EzovNFeCheckParams &e) {
            QCOMPARE(e.message(), QStringLiteral("Falha ao montar chave da NFe - Motivo: ") + motivo);
        }
    }

    void decodificar()
    {
        // March 2024, series 1 and number 123 go in; the decoder must return them as they stand in
        // the key, padded, and not as first given.
        const QString atual = chave(QStringLiteral("11222333000181"));
        const TzovDecodeChaveNFe d = DecodeChaveNFe(atual, vm60);
        // Comparing the fields as one list makes a shifted boundary visible at once, since a cut
        // in the wrong place alters two neighbours.
        QCOMPARE(QStringList({d.cUF, d.AAMM, d.CNPJ, d.Modelo, d.Serie, d.nNF, d.tpEmis, d.cNF, d.cDV}),
                 QStringList({"35", "2403", "11222333000181", "55", "001", "000000123", "1", "12345678", "8"}));
        // Manuals 2.0.2a and 3.0: no tpEmis, a nine-digit cNF, the digit over those 43.
        const QString base = QStringLiteral("3510031122233300018155001000000123123456789");
        // The older key also has 44 characters, so length does not tell the layouts apart; the
        // caller must name the right manual for the decoder to cut it properly.
        const QString antiga = base + CalcularDigitoModulo11(base, 9, false);
        for (TVersaoManual v : {vm202a, vm30}) {
            // Under these manuals position 34 is the first digit of the code, not an emission
            // type: that field comes back empty and the code has all nine digits.
            const TzovDecodeChaveNFe o = DecodeChaveNFe(antiga, v);
            QCOMPARE(o.tpEmis, QString());
            QCOMPARE(o.cNF, QStringLiteral("123456789"));
            QVERIFY(ValidarDigitoChaveNFe(antiga, v));
        }
        QVERIFY(!ValidarDigitoChaveNFe(base + QString::number((antiga.right(1).toInt() + 1) % 10), vm30));
        try {
            // One character short, the key is refused before any field is cut, and the message
            // quotes the text received.
            DecodeChaveNFe(atual.left(43), vm60);
            QFAIL("43 characters decoded");
        } catch (const EzovCheckParams &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("A Chave da NFe %1 deve possuir exatamente 44 dígitos.").arg(atual.left(43)));
        }
    }

    void conversores_data()
    {
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperado"); // "!" and the end of the message when it raises
        QTest::newRow("manual 5.0a") << "StrToVersaoManual"
                                     << "5.0a"
                                     << "5.0a";
        // Manual names are compared exactly, so the capital A is refused. The schema, mode and TLS
        // converters further down accept another case and return the canonical spelling.
        QTest::newRow("manual 5.0A: a caixa conta") << "StrToVersaoManual"
                                                    << "5.0A"
                                                    << "!Utilize: 2.0.2a, 3.0, 4.0, 5.0, 5.0a ou 6.0";
        QTest::newRow("manual 2.0.2a") << "StrToVersaoManual"
                                       << "2.0.2a"
                                       << "2.0.2a";
        QTest::newRow("esquema em maiúsculas") << "StrToVersaoEsquema"
                                               << "PL_009O"
                                               << "pl_009o";
        // The message lists the accepted names, and this row repeats the list in full: a schema
        // name added after the first one has to be added here too.
        QTest::newRow("esquema desconhecido")
            << "StrToVersaoEsquema"
            << "pl_011a"
            << "!pl_005a, pl_005b, pl_005c, pl_005d, pl_005f, "
               "pl_006e, pl_006f, pl_006g, pl_006i, pl_006j, pl_006m, pl_006n, pl_006p, pl_006q, pl_006r, "
               "pl_006s, pl_006t, pl_006u, pl_006v, pl_008a, pl_008b, pl_008c, pl_008d, pl_008e, pl_008f, "
               "pl_008g, pl_008h, pl_008i, pl_008i1, pl_008i2, pl_009, pl_009g, pl_009i, pl_009j, pl_009k, "
               "pl_009m, pl_009n, pl_009o, pl_009p, pl_009q, pl_010a, pl_010b";
        // The input goes through two converters, text to schema and schema to manual. This row and
        // the three after it sample the different ranges; pl_008i2 and pl_009 are neighbours in
        // the list above and sit on either side of the step from 5.0a to 6.0.
        QTest::newRow("pl_005f: manual 3.0") << "VersaoEsquemaToVersaoManual"
                                             << "pl_005f"
                                             << "3.0";
        QTest::newRow("pl_006m: manual 5.0") << "VersaoEsquemaToVersaoManual"
                                             << "pl_006m"
                                             << "5.0";
        QTest::newRow("pl_008i2: manual 5.0a") << "VersaoEsquemaToVersaoManual"
                                               << "pl_008i2"
                                               << "5.0a";
        QTest::newRow("pl_009: manual 6.0") << "VersaoEsquemaToVersaoManual"
                                            << "pl_009"
                                            << "6.0";
        QTest::newRow("modo em minúsculas") << "StrToModoOperacao"
                                            << "svcan"
                                            << "SVCAN";
        QTest::newRow("modo desconhecido") << "StrToModoOperacao"
                                           << "SCAN"
                                           << "!Utilize: Normal, EPEC, SVCAN ou SVCRS";
        // An absent setting is no error here: empty text means a certificate from a file.
        QTest::newRow("certificado vazio: arquivo") << "StrToCertificadoKind"
                                                    << ""
                                                    << "FILE";
        QTest::newRow("certificado em minúsculas") << "StrToCertificadoKind"
                                                   << "smartcard"
                                                   << "SMARTCARD";
        // This converter falls back to the disabled value for unknown text, where the mode and TLS
        // converters raise.
        QTest::newRow("frente e verso desconhecido") << "StrToImprimirFrenteVersoKind"
                                                     << "diagonal"
                                                     << "DESABILITADO";
        QTest::newRow("TLS em maiúsculas") << "StrToUseTLS"
                                           << "USEEXPLICITTLS"
                                           << "UseExplicitTLS";
        QTest::newRow("TLS desconhecido") << "StrToUseTLS"
                                          << "SSL"
                                          << "!Utilize: NoTLSSupport, UseImplicitTLS, UseRequireTLS ou UseExplicitTLS";
        // The code 4 is not among the accepted authors and gives empty text, while 9 in the next
        // row is accepted: the set has gaps, so a simple range test would not do.
        QTest::newRow("autor 4: fora do conjunto") << "TipoAutorToStr"
                                                   << "4"
                                                   << "";
        QTest::newRow("autor 9") << "TipoAutorToStr"
                                 << "9"
                                 << "9";
        // One of the codes that does not follow the check digit rule: 520396 would call for 3, not
        // 2. It has to be accepted as an exception.
        QTest::newRow("IBGE 5203962 sem a regra") << "ValidarCodigoMunicipio"
                                                  << "5203962"
                                                  << "true";
        // Weights 1 and 2 alternate over 355030, and the digits of each product are added: 3 + 1 +
        // 5 + 0 + 3 + 0 = 12, so the digit is 8. The next row ends in 7 and fails.
        QTest::newRow("IBGE de São Paulo") << "ValidarCodigoMunicipio"
                                           << "3550308"
                                           << "true";
        QTest::newRow("IBGE com dígito errado") << "ValidarCodigoMunicipio"
                                                << "3550307"
                                                << "false";
        // Empty text passes, as a product may have no GTIN; the caller must check for presence
        // separately where a code is required.
        QTest::newRow("GTIN vazio") << "ValidarGTIN"
                                    << ""
                                    << "true";
        // Eight zeros have a valid length and a sum of 0 that agrees with the last digit, so this
        // refusal needs a rule of its own beyond the arithmetic.
        QTest::newRow("GTIN de zeros") << "ValidarGTIN"
                                       << "00000000"
                                       << "false";
        // Ten digits is not a GTIN length; the standard has 8, 12, 13 and 14.
        QTest::newRow("GTIN de 10 dígitos") << "ValidarGTIN"
                                            << "7891234567"
                                            << "false";
        QTest::newRow("IP com 999") << "IsEnderecoIP"
                                    << "999.1.1.1"
                                    << "true";
        QTest::newRow("IP de três partes") << "IsEnderecoIP"
                                           << "10.0.1"
                                           << "false";
        QTest::newRow("data do XML") << "ConverterDataXml"
                                     << "2024-05-17"
                                     << "17/05/2024";
        // Blank text gives an empty date without raising, unlike the malformed one in the next
        // row.
        QTest::newRow("data vazia") << "ConverterDataXml"
                                    << "  "
                                    << "";
        QTest::newRow("data de 9 caracteres") << "ConverterDataXml"
                                              << "2024-5-17"
                                              << "!Erro na conversão de datas: data inválida";
        // The form is right and the day does not exist, so checking length and separators is not
        // enough for this converter.
        QTest::newRow("30 de fevereiro") << "ConverterDataXmlParaDateTime"
                                         << "2024-02-30"
                                         << "!Erro na conversão de datas: data inválida";
        // The time is taken as written; the -03:00 offset is dropped, not applied.
        QTest::newRow("hora do XML") << "ConverterHoraXml"
                                     << "2024-05-17T10:20:30-03:00"
                                     << "10:20:30";
        QTest::newRow("hora de uma data") << "ConverterHoraXml"
                                          << "2024-05-17"
                                          << "!Erro na conversão de horas: hora inválida";
        // 6 times weight 2 is 12, which leaves 1; 11 - 1 = 10 does not fit in one digit, so the
        // result is 0.
        QTest::newRow("módulo 11 de resto 0 ou 1") << "CalcularDigitoModulo11"
                                                   << "6"
                                                   << "0";
    }
    void conversores()
    {
        QFETCH(QString, rotina);
        QFETCH(QString, entrada);
        QFETCH(QString, esperado);
        // A new folder for each row, removed when the slot ends, takes whatever the converters
        // write while refusing an input.
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfeconv-XXXXXX"));
        const QString log = dir.path() + QLatin1Char('/');
        // Each entry turns its result into text, so a single column can hold every expected value.
        // Enumerations make the round trip from text and back, which shows the canonical spelling.
        // The lambdas capture the row's variables by reference, so the table must not outlive this
        // slot.
        const QHash<QString, std::function<QString()>> rotinas{
            {"StrToVersaoManual", [&] { return VersaoManualToStr(StrToVersaoManual(entrada, log)); }},
            {"StrToVersaoEsquema", [&] { return VersaoEsquemaToStr(StrToVersaoEsquema(entrada, log)); }},
            {"VersaoEsquemaToVersaoManual",
             [&] { return VersaoManualToStr(VersaoEsquemaToVersaoManual(StrToVersaoEsquema(entrada, log), log)); }},
            {"StrToModoOperacao", [&] { return ModoOperacaoToStr(StrToModoOperacao(entrada, log)); }},
            {"StrToCertificadoKind", [&] { return CertificadoKindToStr(StrToCertificadoKind(entrada)); }},
            {"StrToImprimirFrenteVersoKind",
             [&] { return ImprimirFrenteVersoKindToStr(StrToImprimirFrenteVersoKind(entrada)); }},
            {"StrToUseTLS", [&] { return UseTLSToStr(StrToUseTLS(entrada, log)); }},
            {"TipoAutorToStr", [&] { return TipoAutorToStr(entrada.toInt()); }},
            {"ValidarCodigoMunicipio",
             [&] { return QString::fromLatin1(ValidarCodigoMunicipio(entrada) ? "true" : "false"); }},
            {"ValidarGTIN", [&] { return QString::fromLatin1(ValidarGTIN(entrada) ? "true" : "false"); }},
            {"IsEnderecoIP", [&] { return QString::fromLatin1(IsEnderecoIP(entrada) ? "true" : "false"); }},
            {"CalcularDigitoModulo11", [&] { return CalcularDigitoModulo11(entrada, 9, false); }},
            {"ConverterDataXml", [&] { return ConverterDataXml(entrada, log); }},
            {"ConverterDataXmlParaDateTime",
             [&] { return ConverterDataXmlParaDateTime(entrada, log).toString(Qt::ISODate); }},
            {"ConverterHoraXml", [&] { return ConverterHoraXml(entrada, log); }},
        };
        // Guards against a misspelt name in a row: value() would return an empty function, and
        // calling it would raise std::bad_function_call instead of naming the routine.
        QVERIFY2(rotinas.contains(rotina), qPrintable(rotina));
        if (!esperado.startsWith(QLatin1Char('!'))) {
            // Runs outside the try block, so an unexpected exception in a row that should succeed
            // fails the test instead of being taken for a refusal.
            QCOMPARE(rotinas.value(rotina)(), esperado);
            return;
        }
        try {
            rotinas.value(rotina)();
            QFAIL("nothing raised");
        } catch (const EzovNFeException &e) {
            // mid(1) drops the "!" mark. Only the end of the message is compared, because what
            // comes before it varies with the converter and the input.
            QVERIFY2(e.message().endsWith(esperado.mid(1)), qPrintable(e.message()));
            // The converters of the settings' texts name the text refused.
            if (rotina.startsWith(QLatin1String("Str")))
                QVERIFY2(e.message().contains(entrada), qPrintable(e.message()));
        }
    }
};

} // namespace nfe

using TstZovNFeUtilsGlobal = nfe::TstZovNFeUtils;
PDV_TEST_GUILESS_MAIN(TstZovNFeUtilsGlobal)
#include "tst_zovnfeutils.moc"
