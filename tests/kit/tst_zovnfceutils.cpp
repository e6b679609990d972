// The kit's free routines: the access key and its checks (numeric and alphanumeric CNPJ), the
// check digits, GTIN, event Ids, tag readers, value escaping and the delimited-text parser.
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <core/validators.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <functional>

using namespace nfce;

namespace {

// Splits as 35 | 2405 | 12345678000100 | 65 | 001 | 000000123 | 1 | 12345678 | 6: state, year and
// month, CNPJ, model, series, number, tpEmis, cNF and check digit, 44 characters in all. With
// weights 2 to 9 from the right, the first 43 digits sum to 588; 588 mod 11 is 5, and 11 - 5 gives
// the final 6. Changing one digit here means working out the last one again.
const QString kUtilsChave = QStringLiteral("35240512345678000100650010000001231123456786");

// A valid alphanumeric CNPJ: twelve characters and the two digits computed from code - 48.
QString utilsCnpjAlfanumerico()
{
    // The first digit comes from a sum of 459, remainder 8, so 3. With that 3 appended the sum is
    // 424, remainder 6, so 5. The full value is 12ABC34501DE35.
    const QString base = QStringLiteral("12ABC34501DE");
    // Works the digits out without calling the kit, so the test does not check the kit's
    // arithmetic against itself.
    const auto digito = [](const QString &s) {
        int soma = 0;
        int peso = 2;
        for (qsizetype i = s.size() - 1; i >= 0; --i) {
            // Code minus 48 leaves '0' to '9' at 0 to 9 and puts 'A' at 17, so one formula covers
            // digits and letters.
            soma += (s.at(i).unicode() - 48) * peso;
            // Weights run 2 to 9 from the rightmost character and then start again at 2.
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        // Remainders 0 and 1 would give 11 and 10, which do not fit in one character, so both
        // become 0.
        return QString::number(r < 2 ? 0 : 11 - r);
    };
    const QString d1 = digito(base);
    // The second digit is computed over the base with the first digit already appended, so the two
    // cannot be swapped or worked out independently.
    return base + d1 + digito(base + d1);
}

} // namespace

// QtTest runs the private slots as tests and pairs a slot with the _data slot of the same name,
// running it once per row. Renaming one of a pair without the other leaves the test with no rows
// to fetch from.
class TstZovNFCeUtils : public QObject {
    Q_OBJECT

private slots:
    void chave()
    {
        // Series "1" and number "123" go in unpadded; the key holds them as 001 and 000000123. Of
        // the date only year and month are used, as 2405.
        QCOMPARE(MontarChaveNFCe(QStringLiteral("2024-05-17"), QStringLiteral("35"), QStringLiteral("12345678000100"), QStringLiteral("65"),
                                 QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("1"), QStringLiteral("12345678")),
                 kUtilsChave);
        QVERIFY(ValidarDigitoChaveNFCe(kUtilsChave));
        QString errada = kUtilsChave;
        // Index 43 is the last of the 44 characters, the check digit. A wrong digit makes the
        // function return false; only a wrong length throws, as chaveDe43 shows.
        errada[43] = QLatin1Char('7');
        QVERIFY(!ValidarDigitoChaveNFCe(errada));
        const TzovDecodeChaveNFCe d = DecodeChaveNFCe(kUtilsChave);
        QCOMPARE(d.cUF, QStringLiteral("35"));
        QCOMPARE(d.AAMM, QStringLiteral("2405"));
        QCOMPARE(d.CNPJ, QStringLiteral("12345678000100"));
        // Decoding returns the fields as they stand in the key, so the number keeps its leading
        // zeros and is not the "123" that was passed in.
        QCOMPARE(d.nNF, QStringLiteral("000000123"));
        QCOMPARE(d.cNF, QStringLiteral("12345678"));
        QCOMPARE(d.cDV, QStringLiteral("6"));
    }

    void chaveRecusada_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("tpEmis");
        QTest::addColumn<QString>("cNF");
        QTest::addColumn<QString>("mensagem");
        // This row breaks two rules at once, a nine-digit cNF and a date in the wrong format.
        // Expecting the cNF message fixes the order of the checks: cNF is tested before the date.
        QTest::newRow("cNF de nove dígitos antes da data")
            << "17/05/2024" << "12345678000100" << "1" << "123456789"
            << "O Código da nota(cNF) \"123456789\", excede o máximo de 8 dígitos (Manual 4.01)";
        // The same bad date with a valid eight-digit cNF, so the call gets past the first check
        // and reaches the date message.
        QTest::newRow("data fora do formato")
            << "17/05/2024" << "12345678000100" << "1" << "12345678"
            << "17/05/2024 Data de Emissão no Formato inválido. Utilizar AAAA-MM-DD para versão manual 4.0ou "
               "AAAA-MM-DDThh:mm:ssTZD para versão manual 5.0";
        QTest::newRow("CNPJ com lixo") << "2024-05-17" << "12.345.678/0001" << "1" << "12345678"
                                       << "O CNPJ/CPF do Emitente \"12.345.678/0001\" deve ser um número Inteiro.";
        // The twelve-character base is the one in utilsCnpjAlfanumerico, whose digits are 35, so
        // the ending 00 is wrong. An alphanumeric CNPJ with bad check digits gets the same message
        // as one with punctuation in it.
        QTest::newRow("alfanumérico inválido") << "2024-05-17" << "12ABC34501DE00" << "1" << "12345678"
                                               << "O CNPJ/CPF do Emitente \"12ABC34501DE00\" deve ser um número Inteiro.";
        QTest::newRow("tpEmis vazio") << "2024-05-17" << "12345678000100" << "" << "12345678"
                                      << "O valor do tipo de emissão(tpEmis) \"\" é inesperado.";
    }
    void chaveRecusada()
    {
        QFETCH(QString, data);
        QFETCH(QString, cnpj);
        QFETCH(QString, tpEmis);
        QFETCH(QString, cNF);
        QFETCH(QString, mensagem);
        // Each row has its own temporary folder, handed to the call as its last argument; whatever
        // is written there is deleted when dir goes out of scope.
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/chave-XXXXXX"));
        try {
            MontarChaveNFCe(data, QStringLiteral("35"), cnpj, QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("123"), tpEmis, cNF,
                            dir.path());
            // Reached only when no exception came; without it, a call that wrongly builds a key
            // would let the row pass.
            QFAIL("key built");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    void chaveDe43()
    {
        try {
            // Dropping the check digit leaves 43 characters. Length is a precondition here, so the
            // caller gets an exception that quotes the key, not a false.
            ValidarDigitoChaveNFCe(kUtilsChave.left(43));
            QFAIL("accepted");
        } catch (const EzovNFCeCheckParamsException &e) {
            QCOMPARE(e.message(), QStringLiteral("A Chave da NFCe %1 deve possuir exatamente 44 dígitos.").arg(kUtilsChave.left(43)));
        }
    }

    void chaveComCnpjAlfanumerico()
    {
        const QString cnpj = utilsCnpjAlfanumerico();
        QVERIFY(ValidarCNPJ(cnpj));
        // The date may carry time and offset, and the four-digit cNF "4321" is filled up to its
        // eight places, which is what keeps the size at 44.
        const QString chave = MontarChaveNFCe(QStringLiteral("2026-08-03T10:00:00-03:00"), QStringLiteral("35"), cnpj, QStringLiteral("65"),
                                              QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("4321"));
        QCOMPARE(chave.size(), 44);
        // The CNPJ starts at offset 6, after two characters of state and four of year and month,
        // and its letters are stored unchanged.
        QCOMPARE(chave.mid(6, 14), cnpj);
        QVERIFY(ValidarDigitoChaveNFCe(chave));
        const TzovDecodeChaveNFCe d = DecodeChaveNFCe(chave);
        // Builds the key again from its own decoded parts. AAMM "2608" becomes 2026-08-01, not the
        // original third of August, yet the key is equal because the day is not part of it.
        // Series, number and cNF go back in already padded, so padding must leave full-width
        // values alone.
        const QString refeita = MontarChaveNFCe(QStringLiteral("20") + d.AAMM.left(2) + QLatin1Char('-') + d.AAMM.right(2) + QStringLiteral("-01"),
                                                d.cUF, d.CNPJ, d.Modelo, d.Serie, d.nNF, d.tpEmis, d.cNF);
        QCOMPARE(refeita, chave);
        QVERIFY(ValidarDigitoChaveNFCe(refeita));
        QString errada = chave;
        // The right digit is not written in the test, so the replacement is chosen to differ from
        // whatever it is: 0 becomes 1 and anything else becomes 0.
        errada[43] = errada[43] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QVERIFY(!ValidarDigitoChaveNFCe(errada));
    }

    void digitos_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("restoPuro");
        QTest::addColumn<QString>("esperado");
        // 3 x 2 + 2 x 3 + 1 x 4 = 16, remainder 5, and 11 - 5 = 6. With restoPuro set, the
        // remainder 5 itself is returned, as the last row expects.
        QTest::newRow("exemplo 123") << "123" << false << "6";
        // The sum is 0, so 11 - 0 would be 11; the result is the single character 0.
        QTest::newRow("resto 0 dá 0") << "0" << false << "0";
        QTest::newRow("resto puro") << "123" << true << "5";
    }
    void digitos()
    {
        QFETCH(QString, numero);
        QFETCH(bool, restoPuro);
        QFETCH(QString, esperado);
        // The 9 is the highest weight before the cycle goes back to 2.
        QCOMPARE(CalcularDigitoModulo11(numero, 9, restoPuro), esperado);
    }

    void restoUm()
    {
        // 6 x 2 = 12, remainder 1: digit 0, not 10.
        QCOMPARE(CalcularDigitoModulo11(QStringLiteral("6"), 9, true), QStringLiteral("1"));
        QCOMPARE(CalcularDigitoModulo11(QStringLiteral("6"), 9, false), QStringLiteral("0"));
    }

    void gtin_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<bool>("valido");
        // Weights 1 and 3 alternate over the first twelve digits and give 135; 5 more reaches the
        // next multiple of ten, hence the final 5.
        QTest::newRow("EAN-13 certo") << "7891234567895" << true;
        QTest::newRow("EAN-13 último dígito trocado") << "7891234567896" << false;
        // The arithmetic alone would accept this value, since a sum of 0 asks for check digit 0.
        // It has to be refused by a rule of its own.
        QTest::newRow("oito zeros") << "00000000" << false;
        // An empty GTIN counts as valid, so a caller that needs one present must test for that
        // separately.
        QTest::newRow("vazio") << "" << true;
        QTest::newRow("EAN-8") << "96385074" << true;
        // The digits of the EAN-13 above with a 1 in front. The weights are counted from the
        // right, so the added digit takes weight 3, the sum rises from 135 to 138 and the check
        // digit becomes 2.
        QTest::newRow("GTIN-14") << "17891234567892" << true;
        QTest::newRow("tamanho 10") << "7891234567" << false;
        QTest::newRow("letra") << "789123456789X" << false;
    }
    void gtin()
    {
        QFETCH(QString, gtin);
        QFETCH(bool, valido);
        QCOMPARE(ValidarGTIN(gtin), valido);
    }

    void idEvento_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("esperado");
        // An Id is "ID", the six-digit event code, the 44-character key and the sequence on two
        // places: 2 + 6 + 44 + 2 = 54 characters. Sequence 1 is written 01.
        QTest::newRow("cancelamento") << 0 << 1 << "ID110111" + kUtilsChave + "01";
        QTest::newRow("conciliação") << 3 << 12 << "ID110750" + kUtilsChave + "12";
        QTest::newRow("EPEC") << 1 << 1 << "ID110140" + kUtilsChave + "01";
        // A type with no event code yields an empty string and no exception, so the caller has to
        // look at the result.
        QTest::newRow("tipo desconhecido") << 9 << 1 << "";
    }
    void idEvento()
    {
        QFETCH(int, tipo);
        QFETCH(int, sequencia);
        QFETCH(QString, esperado);
        QCOMPARE(MontarIdEvento(kUtilsChave, sequencia, tipo), esperado);
    }

    void tags()
    {
        const QString retorno = QStringLiteral("<retEnviNFe><cStat>104</cStat><protNFe><infProt><cStat>100</cStat></infProt></protNFe></retEnviNFe>");
        // The reply holds two cStat tags. Naming infProt as the third argument limits the search
        // to that element and finds 100, the status of the note; without it the first one in the
        // text wins, 104, the status of the batch.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno, QStringLiteral("infProt")), QStringLiteral("100"));
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("104"));
        // The opening tag is matched literally: one that carries an attribute is not found, and
        // the result is empty just as for an absent tag.
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), QStringLiteral("<cStat xmlns=\"x\">1</cStat>")), QString());
        QCOMPARE(GetValorTag(QStringLiteral("nProt"), retorno), QString());
    }

    void escapaValor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The & of an entity already present stays as it is, so text that was escaped before can
        // be passed again without turning into &amp;amp;. A lone &, as in the last row, is still
        // escaped.
        QTest::newRow("sem escapar duas vezes") << "a &amp; b < c" << "a &amp; b &lt; c";
        QTest::newRow("aspas") << "d'água \"x\" >" << "d&apos;água &quot;x&quot; &gt;";
        QTest::newRow("& solto") << "A & B" << "A &amp; B";
    }
    void escapaValor()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(TratarCaracteresEspeciaisXml(texto), esperado);
    }

    void municipio_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        // Weights 1 and 2 alternate over the first six digits, and the digits of each product are
        // added: 3 + 1 + 5 + 0 + 3 + 0 = 12. The distance to 20 is 8, the last digit.
        QTest::newRow("São Paulo") << "3550308" << true;
        QTest::newRow("dígito errado") << "3550309" << false;
        // The usual sum is 2 + 4 + 0 + 2 + 9 + 2 = 19, which asks for 1 and not 9. The code passes
        // only as a listed exception, so the list must be consulted as well as the formula.
        QTest::newRow("exceção da lista") << "2201919" << true;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("não numérico") << "35503A8" << false;
        QTest::newRow("curto") << "355030" << false;
    }
    void municipio()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QCOMPARE(ValidarCodigoMunicipio(codigo), valido);
    }

    void datas_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("hora");
        QTest::newRow("data e hora") << "2024-05-17T10:20:30-03:00" << "17/05/2024 10:20:30" << "10:20:30";
        QTest::newRow("só data") << "2024-05-17" << "17/05/2024" << "Erro na conversão de horas: hora inválida";
        // Blank input is not an error for either converter; both return an empty string.
        QTest::newRow("vazio") << "  " << "" << "";
        // Ten characters long, so the length check lets it through; the error comes from "17/0"
        // standing where the year should be.
        QTest::newRow("formato brasileiro") << "17/05/2024" << "Erro na conversão de datas: ano inválido"
                                            << "Erro na conversão de horas: hora inválida";
        QTest::newRow("dia que não é número") << "2024-05-xx" << "Erro na conversão de datas: dia inválido"
                                              << "Erro na conversão de horas: hora inválida";
        QTest::newRow("tamanho errado") << "2024-5-17" << "Erro na conversão de datas: data inválida"
                                        << "Erro na conversão de horas: hora inválida";
        // The date converter copies the time part without checking it, so 10:xx:30 comes through;
        // only the time converter objects to the minute.
        QTest::newRow("minuto inválido") << "2024-05-17T10:xx:30-03:00" << "17/05/2024 10:xx:30"
                                         << "Erro na conversão de horas: minuto inválido";
    }
    void datas()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, data);
        QFETCH(QString, hora);
        // Folds the two outcomes into one string, the converted value or the exception's message,
        // so a single column can hold either.
        const auto texto = [](const std::function<QString()> &f) {
            try {
                return f();
            } catch (const EzovNFCeConvertDateException &e) {
                return e.message();
            }
        };
        QCOMPARE(texto([&] { return ConverterDataXml(entrada); }), data);
        QCOMPARE(texto([&] { return ConverterHoraXml(entrada); }), hora);
    }

    void dataParaData_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("erro");
        QTest::newRow("válida") << "2024-02-29" << "";
        // 2023 is not a leap year. The parts are all numbers, so the refusal comes from the
        // calendar and reads "data inválida", unlike the short day below, which is reported as a
        // bad day.
        QTest::newRow("29 de fevereiro sem bissexto") << "2023-02-29" << "Erro na conversão de datas: data inválida";
        QTest::newRow("mês 13") << "2024-13-01" << "Erro na conversão de datas: data inválida";
        QTest::newRow("dia curto") << "2024-05-1" << "Erro na conversão de datas: dia inválido";
    }
    void dataParaData()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, erro);
        try {
            // The date is fixed because just one row is meant to convert. The isEmpty check after
            // it fails a row that expected an error but got this date.
            QCOMPARE(ConverterDataXmlParaDateTime(entrada), QDate(2024, 2, 29));
            QVERIFY(erro.isEmpty());
        } catch (const EzovNFCeConvertDateException &e) {
            QCOMPARE(e.message(), erro);
        }
    }

    void dataHoraXml()
    {
        QVERIFY(IsDataHoraXml(QStringLiteral("2024-05-17T10:20:30")));
        QVERIFY(IsDataHoraXml(QStringLiteral("2024-05-17T10:20:30-03:00")));
        QVERIFY(!IsDataHoraXml(QStringLiteral("2024-05-17 10:20:30")));
        QCOMPARE(FormatarDataHoraXml(QStringLiteral("17/05/2024 10:20:30")), QStringLiteral("2024-05-17T10:20:30"));
        QCOMPARE(FormatarDataHoraXml(QStringLiteral(" 2024-05-17T10:20:30-03:00 ")), QStringLiteral("2024-05-17T10:20:30-03:00"));
        // Empty input is turned into a valid date and time, not into empty text, and
        // ValidarDataHora accepts empty input too.
        QVERIFY(IsDataHoraXml(FormatarDataHoraXml(QString())));
        QVERIFY(ValidarDataHora(QString()));
        QVERIFY(!ValidarDataHora(QStringLiteral("31/02/2024")));
        QVERIFY_THROWS_EXCEPTION(EzovNFCeConvertDateException, FormatarDataHoraXml(QStringLiteral("ontem")));
    }

    void pastas()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/pastas-XXXXXX"));
        const QByteArray antes = qgetenv("PDV_PROGRAM_ROOT");
        // The folder is read from the environment, so the old value is kept in antes and put back
        // after the checks. The trailing slash matters: the root is expected to end in a
        // separator.
        qputenv("PDV_PROGRAM_ROOT", dir.path().toUtf8() + '/');
        // A relative name is placed under the program root and its backslash becomes a slash.
        QCOMPARE(ExpandirDiretorio(QStringLiteral("Log\\")), dir.path() + QStringLiteral("/Log/"));
        QCOMPARE(ExpandirDiretorio(QString()), QString());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Templates/vm60"))));
        // An existing folder gets its separator.
        QCOMPARE(ExpandirDiretorio(QStringLiteral("Templates\\vm60")), dir.path() + QStringLiteral("/Templates/vm60/"));
        QCOMPARE(ExpandirDiretorio(dir.filePath(QStringLiteral("Templates"))), dir.path() + QStringLiteral("/Templates/"));
        if (antes.isEmpty())
            qunsetenv("PDV_PROGRAM_ROOT");
        else
            qputenv("PDV_PROGRAM_ROOT", antes);

        QString caminho = QStringLiteral("/app/NFCe/Templates/vm50");
        // 20 is the length of "/app/NFCe/Templates/", the part that RemoverVersaoDiretorio then
        // leaves in place. The search takes either separator and ignores case, and 0 means that
        // the path has no version folder.
        QCOMPARE(PosVersaoManualDiretorio(caminho), 20);
        // Changes its argument in place, so caminho must be a variable.
        RemoverVersaoDiretorio(caminho);
        QCOMPARE(caminho, QStringLiteral("/app/NFCe/Templates/"));
        QCOMPARE(PosVersaoManualDiretorio(QStringLiteral("C:\\app\\Templates\\Vm60\\")), 17);
        QCOMPARE(PosVersaoManualDiretorio(QStringLiteral("/app/Templates/")), 0);
    }

    void xmlDaNota()
    {
        const QString nota = QStringLiteral(
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide/></infNFe>"
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/><DigestValue>abc=</DigestValue></Signature></NFe>")
                                 .arg(kUtilsChave);
        QCOMPARE(GetIdNota(nota), QStringLiteral("NFe") + kUtilsChave);
        // The flag decides whether the "NFe" prefix of the Id is kept; without it the bare
        // 44-character key is left.
        QCOMPARE(GetIdNotaXPath(nota, false), kUtilsChave);
        QCOMPARE(GetIdNotaXPath(nota, true), QStringLiteral("NFe") + kUtilsChave);
        QCOMPARE(GetChaveIdInfNFe(nota), kUtilsChave);
        QVERIFY(GetNotaXPath(0, nota, false, true).startsWith(QStringLiteral("<infNFe")));
        // The index counts from zero, so 1 asks for a second note that the text does not have;
        // that gives an empty string, not an exception.
        QVERIFY(GetNotaXPath(1, nota, false, true).isEmpty());
        QVERIFY(ObterElementoRaiz(nota).startsWith(QStringLiteral("<NFe")));
        QVERIFY(IsXmlAssinado(nota));
        // Compares the DigestValue in the note's signature with the digVal of the protocol; both
        // are abc= here.
        QVERIFY(ValidarDigestValue(nota, QStringLiteral("<protNFe><infProt><digVal>abc=</digVal></infProt></protNFe>")));
        QVERIFY_THROWS_EXCEPTION(EzovNFCeException, GetIdNota(QStringLiteral("<NFe/>")));
        QCOMPARE(MontarTag(QStringLiteral("xNome"), QString(), false), QString());
        // The length of the number picks the tag: 11 digits make a CPF, 14 a CNPJ.
        QCOMPARE(MontarTagCNPJCPF(true, QStringLiteral("11144477735")), QStringLiteral("<CPF>11144477735</CPF>"));
        QCOMPARE(MontarTagCNPJCPF(true, QStringLiteral("12345678000100")), QStringLiteral("<CNPJ>12345678000100</CNPJ>"));
        QCOMPARE(RemoverCDATA(QStringLiteral("<q><![cdata[x]]></q>")), QStringLiteral("<q>x</q>"));
        const QString eventos = QStringLiteral("<envEvento><evento><infEvento Id=\"a\"/></evento><evento><infEvento Id=\"b\"/></evento></envEvento>");
        QCOMPARE(GetNumInfEventos(eventos), 2);
        // Malformed XML counts as zero events and does not throw.
        QCOMPARE(GetNumInfEventos(QStringLiteral("<quebrado")), 0);
        QCOMPARE(GetInfEvento(1, eventos), QStringLiteral("<infEvento Id=\"b\"/>"));
    }

    void codigos()
    {
        QCOMPARE(GetCodigoUF(QStringLiteral("SP")), QStringLiteral("35"));
        QCOMPARE(GetCodigoUF(QStringLiteral("AN")), QStringLiteral("91"));
        QCOMPARE(GetCodigoUF(QStringLiteral("XX")), QString());
        QVERIFY(IsCodigoOrgaoValido(35) && IsCodigoOrgaoValido(91) && !IsCodigoOrgaoValido(34) && !IsCodigoOrgaoValido(18));
        QVERIFY(IsEnderecoIP(QStringLiteral("192.168.0.10")) && !IsEnderecoIP(QStringLiteral("192.168.0")));
        QVERIFY(IsUrl(QStringLiteral("https://www.fazenda.sp.gov.br/nfce/qrcode")) && !IsUrl(QStringLiteral("sem url")));
        // In the mask & stands for a lower-case letter, @ for an upper-case one and # for a digit,
        // while - stands for itself. "AB1-" fails on its first character.
        QVERIFY(ValidarMascara(QStringLiteral("aB1-"), QStringLiteral("&@#-")) && !ValidarMascara(QStringLiteral("AB1-"), QStringLiteral("&@#-")));
        // Each character of the second argument is a separator by itself, and two in a row give an
        // empty item. Empty text gives an empty list, not a list with one empty item.
        QCOMPARE(DividirString(QStringLiteral("a;b,,c"), QStringLiteral(";,")), (QStringList{"a", "b", "", "c"}));
        QVERIFY(DividirString(QString(), QStringLiteral(";")).isEmpty());
        // A difference equal to the tolerance is still inside it: 0.01 passes and 0.02 does not.
        QVERIFY(ValorDentroTolerancia(10.01, 10.0, 0.01) && !ValorDentroTolerancia(10.02, 10.0, 0.01));
        // The older layout's key: nine-digit cNF, no tpEmis.
        const QString antiga = MontarChaveNFCeSemTpEmis(QStringLiteral("2024-05-17"), QStringLiteral("35"), QStringLiteral("12345678000100"),
                                                        QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("12345678"));
        QCOMPARE(antiga.size(), 44);
        // The cNF starts at 34, after 2 + 4 + 14 + 2 + 3 + 9 characters. Having nine places, it
        // takes the room tpEmis would use, so the size stays 44 and the check digit still covers
        // the first 43.
        QCOMPARE(antiga.mid(34, 9), QStringLiteral("012345678"));
        QCOMPARE(antiga.right(1), CalcularDigitoModulo11(antiga.left(43)));
    }

    void stringParse()
    {
        TzovStringParse p;
        QCOMPARE(p.Delimiter(), QStringLiteral(";"));
        p.SetDelimiter(QStringLiteral("|"));
        p.SetText(QStringLiteral("um|dois|três"));
        // SetText adds a closing delimiter when the text has none, and the count stays 3, so the
        // added one does not open a fourth item.
        QCOMPARE(p.Text(), QStringLiteral("um|dois|três|"));
        QCOMPARE(p.Count(), 3);
        QCOMPARE(p.GetItem(1), QStringLiteral("um"));
        QCOMPARE(p.GetItem(2), QStringLiteral("dois"));
        QCOMPARE(p.GetItem(3), QStringLiteral("três"));
        QCOMPARE(p.GetItem(4), QString());
        // Items count from 1. Index 0 and indexes past the end return an empty string, so a loop
        // has to run from 1 to Count().
        QCOMPARE(p.GetItem(0), QString());
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its generated .moc has to be included
// after the class in this same file.
PDV_TEST_GUILESS_MAIN(TstZovNFCeUtils)
#include "tst_zovnfceutils.moc"
