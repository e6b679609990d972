// The Sintegra record writers: field forms, line widths, key order, the totals of record 90, and
// the valuation of coupon items with the spread of discount and surcharge.
#include <fiscal/tributos/relsintegra_rules.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// Takes the amount as text, so no binary floating-point value comes between a literal such as
// 0.135 and the Currency built from it; the half-way rounding rows depend on that exactness. The
// text must be plain ASCII.
Currency sintegraRs(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Latin-1 decoding turns each byte into one QChar, so the size() checks of 126 measure bytes in
// the file, accented letters of the company name included. A file that ends in a line end would
// yield an extra empty last element, which a line count then exposes.
QStringList sintegraLinhas(const QByteArray &arquivo)
{
    return QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
}

// The state registration carries punctuation and the company name carries accents: the first shows
// up in the records as bare digits, the second puts non-ASCII letters through the width checks.
// Tests that need another address change their own copy.
SintegraFilial sintegraFilialTeste()
{
    SintegraFilial f;
    f.cnpj = QStringLiteral("12345678000195");
    f.inscricaoEstadual = QStringLiteral("123.456.789.012");
    f.razaoSocial = QStringLiteral("CONFECÇÕES MODELO LTDA");
    f.endereco = QStringLiteral("RUA DAS FLORES");
    f.numero = QStringLiteral("120");
    f.municipio = QStringLiteral("CURITIBA");
    f.bairro = QStringLiteral("CENTRO");
    f.uf = QStringLiteral("PR");
    f.cep = QStringLiteral("80000000");
    f.dddFax = QStringLiteral("41");
    f.fax = QStringLiteral("33334444");
    return f;
}

} // namespace

// QtTest runs the private slots as tests and pairs each slot with the one of the same name plus
// "_data", calling the test once per row. Renaming one half of a pair breaks that link.
class TstRelSintegraRules : public QObject {
    Q_OBJECT

private slots:
    void formas_data()
    {
        QTest::addColumn<QString>("obtido");
        QTest::addColumn<QString>("esperado");
        // The sign takes one of the 13 positions: 5.00 becomes 500 cents, padded to twelve digits
        // behind the minus.
        QTest::newRow("valor negativo") << SintegraArquivo::V(sintegraRs("-5"), 13) << "-000000000500";
        // Exact halves go to the even cent: 0.125 is 12.5 cents and gives 12, while 0.135 in the
        // next row is 13.5 cents and gives 14. Both rows are needed, since rounding half up would
        // pass the second and fail the first.
        QTest::newRow("metade para o par abaixo") << SintegraArquivo::V(sintegraRs("0.125"), 4) << "0012";
        QTest::newRow("metade para o par acima") << SintegraArquivo::V(sintegraRs("0.135"), 4) << "0014";
        // The third argument sets the number of decimals: 1.5 with three decimals is 1500, padded
        // to eleven digits. The rows above leave it out and get two.
        QTest::newRow("quantidade") << SintegraArquivo::V(sintegraRs("1.5"), 11, 3) << "00000001500";
        // N pads but does not cut, so a number too large for its field would widen the line. A
        // writer with a six-digit field has to reduce the number first, as the note numbers in
        // ordemETotais show. X, by contrast, cuts as well as pads.
        QTest::newRow("número maior que o campo") << SintegraArquivo::N(1234567, 6) << "1234567";
        QTest::newRow("zero") << SintegraArquivo::N(0, 4) << "0000";
        QTest::newRow("texto cortado") << SintegraArquivo::X(QStringLiteral("ABCDEF"), 4) << "ABCD";
        QTest::newRow("texto completado") << SintegraArquivo::X(QStringLiteral("AB"), 4) << "AB  ";
    }
    void formas()
    {
        QFETCH(QString, obtido);
        QFETCH(QString, esperado);
        QCOMPARE(obtido, esperado);
    }

    void situacao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("cancelado");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("numero");
        // The four digits after the T are the situation, and its number keeps them as an integer:
        // 1800 for 18 %, not 18.
        QTest::newRow("alíquota") << "01T1800"
                                  << "N"
                                  << "1800" << 1800;
        // Blanks around the code are ignored, and the leading zero stays in the text "0700" but
        // vanishes from the number 700.
        QTest::newRow("alíquota com brancos") << " 02T0700 "
                                              << "N"
                                              << "0700" << 700;
        // Letter situations are filled with blanks to four characters, and their number is 0, as
        // there is no rate to read.
        QTest::newRow("substituição") << "F1"
                                      << "N"
                                      << "F   " << 0;
        QTest::newRow("isento") << "I1"
                                << "N"
                                << "I   " << 0;
        QTest::newRow("não tributado") << "N1"
                                       << "N"
                                       << "N   " << 0;
        QTest::newRow("cancelamento") << "Can-T"
                                      << "N"
                                      << "CANC" << 0;
        QTest::newRow("desconto") << "DT"
                                  << "N"
                                  << "DESC" << 0;
        // The item's cancel flag wins over its totalizer code: the same 01T1800 that gives "1800"
        // above gives "CANC" here.
        QTest::newRow("item cancelado") << "01T1800"
                                        << "S"
                                        << "CANC" << 0;
        // An unrecognised code gives an empty text, not four blanks, and still converts to 0
        // without failing.
        QTest::newRow("outro código") << "AT"
                                      << "N"
                                      << "" << 0;
    }
    void situacao()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, cancelado);
        QFETCH(QString, situacao);
        QFETCH(int, numero);
        const QString s = SintegraArquivo::SituacaoTributaria(codigo, cancelado);
        QCOMPARE(s, situacao);
        QCOMPARE(SintegraArquivo::SituacaoNumero(s), Currency(numero));
    }

    // Only 10, 11 and 90: three lines of 126 characters, "99" counting three, no final line end;
    // the chosen purpose goes into record 10.
    void arquivoVazio()
    {
        SintegraArquivo a;
        const SintegraFilial f = sintegraFilialTeste();
        a.Registro_10(f, QDate(2026, 11, 1), QDate(2026, 11, 30), 2);
        a.Registro_11(f, QStringLiteral("MARIA"), QStringLiteral("41"), QStringLiteral("3333-4444"));
        const QByteArray arquivo = a.Arquivo(f.cnpj, f.inscricaoEstadual);
        QVERIFY(!arquivo.endsWith("\r\n"));
        const QStringList l = sintegraLinhas(arquivo);
        QCOMPARE(l.size(), 3);
        for (const QString &x : l)
            QCOMPARE(x.size(), 126);
        // Type "10", then 14 digits of CNPJ, then the registration stripped to its 12 digits and
        // padded to 14, which makes the 30 characters compared.
        QCOMPARE(l.at(0).left(30), QStringLiteral("1012345678000195123456789012  "));
        QCOMPARE(l.at(0).mid(95, 12), QStringLiteral("PR4133334444"));
        // Start date, end date and three single digits; the last one is the 2 passed as purpose.
        QCOMPARE(l.at(0).right(19), QStringLiteral("2026110120261130332"));
        QCOMPARE(l.at(1).mid(36, 5), QStringLiteral("00120"));
        // The area code is padded to four digits, "0041", and the hyphen of "3333-4444" is
        // dropped, which leaves 4 + 8 = 12 characters at the end of the line.
        QCOMPARE(l.at(1).right(12), QStringLiteral("004133334444"));
        // 30 characters of heading, 95 of totals and the closing "1" add up to 126. The "99" group
        // counts the records 10 and 11 and this record 90 itself.
        QCOMPARE(l.at(2), QStringLiteral("9012345678000195123456789012  ")
                              + SintegraArquivo::X(QStringLiteral("9900000003"), 95) + QStringLiteral("1"));
        // The same object can be asked for its file again; with the third argument true, the last
        // line gets its line end too.
        QVERIFY(a.Arquivo(f.cnpj, f.inscricaoEstadual, true).endsWith("1\r\n"));
    }

    // Without a number and a complement the address says "S/N"; an over-long phone number is cut
    // with the line at 126.
    void registro11()
    {
        SintegraFilial f = sintegraFilialTeste();
        f.numero = QStringLiteral("S/N");
        SintegraArquivo a;
        a.Registro_11(f, QStringLiteral("MARIA"), QStringLiteral("41"), QStringLiteral("9999988887777"));
        const QStringList l = sintegraLinhas(a.Arquivo(f.cnpj, f.inscricaoEstadual));
        // "S/N" is not numeric, so the five-digit number field is zero and the text moves into the
        // complement right after it. With no record 10 written, record 11 is the first line.
        QCOMPARE(l.at(0).mid(36, 8), QStringLiteral("00000S/N"));
        QCOMPARE(l.at(0).size(), 126);
        // "0041" plus 13 phone digits would need 17 positions where 12 remain, so the line keeps
        // "99999888" and loses the final "87777".
        QCOMPARE(l.at(0).right(12), QStringLiteral("004199999888"));
    }

    // Lines come out by key (50 by date, the 60 group by date and serial with 60M first), every
    // record type counted in record 90; a 60A of zero is not written.
    void ordemETotais()
    {
        SintegraArquivo a;
        const SintegraFilial f = sintegraFilialTeste();
        // d1 is the later day. The calls below run roughly backwards, by type and by date, so the
        // expected order can come from the sorting alone and not from the order of the calls.
        const QDate d1(2026, 11, 3), d2(2026, 11, 2);
        // The unit is passed empty on purpose; the line is checked further down for the default
        // "UN".
        a.Registro_75(d1, d1, QStringLiteral("100"), QStringLiteral("CAMISA"), QString(), QStringLiteral("61091000"),
                      sintegraRs("18"));
        a.Registro_60I(d1, QStringLiteral("EM01"), 5, 1, QStringLiteral("100"), sintegraRs("1"), sintegraRs("10"),
                       sintegraRs("10"), QStringLiteral("F   "), Currency());
        // The zero total is left out. If it were written, there would be two 60A lines, five lines
        // of type 60 and 14 in all.
        a.Registro_60A(d1, QStringLiteral("EM01"), QStringLiteral("1800"), Currency());
        a.Registro_60A(d1, QStringLiteral("EM01"), QStringLiteral("F   "), sintegraRs("10"));
        a.Registro_60M(d1, QStringLiteral("EM01"), 1, QStringLiteral("2D"), 5, 5, 7, 1, sintegraRs("10"),
                       sintegraRs("1000"));
        a.Registro_60M(d2, QStringLiteral("EM02"), 1, QStringLiteral("2D"), 1, 4, 3, 1, sintegraRs("10"),
                       sintegraRs("500"));
        // An empty registration with contributor "S" must still give "ISENTO", and the total of
        // 100 against a base of 80 leaves 20 for the writer to place by itself.
        a.Registro_50(QStringLiteral("98765432000198"), QString(), QStringLiteral("S"), d1, QStringLiteral("SP"),
                      QStringLiteral("55"), QStringLiteral("1"), 1234567, QStringLiteral("6102"), QStringLiteral("P"),
                      sintegraRs("100"), sintegraRs("80"), sintegraRs("14.4"), sintegraRs("18"), QStringLiteral("N"));
        a.Registro_50(QStringLiteral("98765432000198"), QStringLiteral("1234"), QStringLiteral("S"), d2,
                      QStringLiteral("SP"), QStringLiteral("55"), QStringLiteral("1"), 12, QStringLiteral("6102"),
                      QStringLiteral("P"), sintegraRs("100"), sintegraRs("100"), sintegraRs("18"), sintegraRs("18"),
                      QStringLiteral("N"));
        a.Registro_54(QStringLiteral("98765432000198"), QStringLiteral("55"), QStringLiteral("1"), 1234567,
                      QStringLiteral("6102"), QStringLiteral("000"), 1, QStringLiteral("100"), sintegraRs("2"),
                      sintegraRs("100"), Currency(), sintegraRs("80"), sintegraRs("18"));
        // The last number is passed as 0, and the first one exceeds six digits, so both rules for
        // the number range are met in one line.
        a.Registro_61(d2, QStringLiteral("65"), QStringLiteral("1"), QString(), 1000001, 0, sintegraRs("50"),
                      sintegraRs("40"), sintegraRs("7.2"), sintegraRs("18"));
        a.Registro_74(d1, QStringLiteral("100"), sintegraRs("3"), sintegraRs("30"));
        a.Registro_10(f, d2, d1, 1);
        a.Registro_11(f, QStringLiteral("MARIA"), QStringLiteral("41"), QStringLiteral("33334444"));
        const QStringList l = sintegraLinhas(a.Arquivo(f.cnpj, f.inscricaoEstadual));
        QStringList tipos;
        for (const QString &x : l) {
            QCOMPARE(x.size(), 126);
            tipos << (x.startsWith(QLatin1String("60")) ? x.left(3) : x.left(2));
        }
        QCOMPARE(tipos,
                 (QStringList{"10", "11", "50", "50", "54", "60M", "60M", "60A", "60I", "61", "74", "75", "90"}));
        // The earlier day comes first among the notes and among the printer days.
        QCOMPARE(l.at(2).mid(30, 8), QStringLiteral("20261102"));
        QCOMPARE(l.at(5).mid(11, 4), QStringLiteral("EM02"));
        // A note number above 999,999 keeps its last six digits in 50 and in 54.
        QCOMPARE(l.at(3).mid(45, 6), QStringLiteral("234567"));
        QCOMPARE(l.at(4).mid(21, 6), QStringLiteral("234567"));
        QCOMPARE(l.at(3).mid(16, 14), QStringLiteral("ISENTO        "));
        // This amount is not an argument of Registro_50: it is the total of 100.00 less the base
        // of 80.00, written as 2000 cents in 13 digits.
        QCOMPARE(l.at(3).mid(108, 13), QStringLiteral("0000000002000"));
        // Record 61 with no last number repeats the first one's last six digits.
        QCOMPARE(l.at(9).mid(45, 12), QStringLiteral("000001000001"));
        QCOMPARE(l.at(11).mid(93, 6), QStringLiteral("UN    "));
        QCOMPARE(l.at(12).mid(30, 95).trimmed(), QStringLiteral("5000000002"
                                                                "5400000001"
                                                                "6000000004"
                                                                "6100000001"
                                                                "7400000001"
                                                                "7500000001"
                                                                "9900000013"));
    }

    void ieDoParticipante_data()
    {
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("contribuinte");
        QTest::addColumn<QString>("campo");
        // Punctuation is removed before the field is padded to 14. The other rows each break one
        // condition: the contributor flag, a state other than "EX", and at least one digit in the
        // registration.
        QTest::newRow("contribuinte") << "12.345-6"
                                      << "SP"
                                      << "S"
                                      << "123456        ";
        QTest::newRow("não contribuinte") << "123456"
                                          << "SP"
                                          << "N"
                                          << "ISENTO        ";
        QTest::newRow("exterior") << "123456"
                                  << "EX"
                                  << "S"
                                  << "ISENTO        ";
        QTest::newRow("sem dígitos") << "ISENTA"
                                     << "SP"
                                     << "S"
                                     << "ISENTO        ";
    }
    void ieDoParticipante()
    {
        QFETCH(QString, ie);
        QFETCH(QString, uf);
        QFETCH(QString, contribuinte);
        QFETCH(QString, campo);
        SintegraArquivo a;
        a.Registro_50(QStringLiteral("1"), ie, contribuinte, QDate(2026, 11, 1), uf, QStringLiteral("01"),
                      QStringLiteral("1"), 1, QStringLiteral("5102"), QStringLiteral("P"), sintegraRs("1"),
                      sintegraRs("1"), Currency(), Currency(), QStringLiteral("N"));
        // Record 50 is the first line because no 10 or 11 was written; the field starts at 16,
        // after the type and the 14 positions of the CNPJ. The empty heading arguments affect
        // record 90, not this line.
        QCOMPARE(sintegraLinhas(a.Arquivo(QString(), QString())).at(0).mid(16, 14), campo);
    }

    // The worked coupon: 3 × 3.33 at 18 % and 1 × 5.00 in substitution, subtotal 14.99, discount 1.00;
    // the cent left over goes to the larger item.
    void cupomComDesconto()
    {
        QList<GeradorSintegra::ItemCupom> itens(2);
        itens[0].item = 1;
        itens[0].qtd = sintegraRs("3");
        itens[0].unitario = sintegraRs("3.33");
        itens[0].codigoTotalizador = QStringLiteral("01T1800");
        itens[0].cancelado = QStringLiteral("N");
        itens[1].item = 2;
        itens[1].qtd = sintegraRs("1");
        itens[1].unitario = sintegraRs("5");
        itens[1].codigoTotalizador = QStringLiteral("F1");
        itens[1].cancelado = QStringLiteral("N");
        // The second argument is the coupon number, used in the failure message. The items are
        // valued in place, so the checks below read the same list.
        QVERIFY(GeradorSintegra::ValoraCupom(itens, 10, false, sintegraRs("14.99"), sintegraRs("1"), Currency()));
        // The base of 9.32 over 3 units is 3.1066, and the expected unit value is 3.10.
        // Multiplying it back gives 9.30, so the base cannot be rebuilt from the unit value.
        QCOMPARE(itens[0].valor, sintegraRs("3.10"));
        // 9.99 gross less 0.67 of the discount; the other item takes 0.33, and the two shares add
        // up to exactly 1.00.
        QCOMPARE(itens[0].base, sintegraRs("9.32"));
        // 18 % of 9.32 is 1.6776 and is cut to 1.67; rounding would give 1.68.
        QCOMPARE(itens[0].icms, sintegraRs("1.67"));
        QCOMPARE(itens[1].valor, sintegraRs("4.67"));
        QCOMPARE(itens[1].base, sintegraRs("4.67"));
        QCOMPARE(itens[1].icms, Currency());
        QCOMPARE(itens[1].situacao, QStringLiteral("F   "));
    }

    // Each case: items as "quantity × unit [C]" (C: cancelled on the coupon), the coupon's subtotal,
    // discount, surcharge and cancel flag, and the item values that come out.
    void rateio_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("acrescimo");
        QTest::addColumn<bool>("cancelado");
        QTest::addColumn<QStringList>("bases");
        QTest::newRow("cupom cancelado fica bruto") << QStringList{"1×10", "2×5"} << "20"
                                                    << "2"
                                                    << "0" << true << QStringList{"10", "10"};
        // With no subtotal there is no proportion, so the whole amounts are left over: the
        // discount of 3 goes to the larger item (10 to 7) and the surcharge of 1 to the smaller (5
        // to 6).
        QTest::newRow("subtotal zero: tudo fica como sobra") << QStringList{"1×10", "1×5"} << "0"
                                                             << "3"
                                                             << "1" << false << QStringList{"7", "6"};
        // Each share of the discount is 0.33, together 0.99; the missing cent lowers the first
        // item to 9.66, so the bases add up to 29.00.
        QTest::newRow("empate no maior: o primeiro leva a sobra")
            << QStringList{"1×10", "1×10", "1×10"} << "30"
            << "1"
            << "0" << false << QStringList{"9.66", "9.67", "9.67"};
        // A surcharge leftover goes to the smallest item, unlike a discount leftover, and again
        // the first wins a tie: 10.34 + 10.33 + 10.33 = 31.00.
        QTest::newRow("empate no menor: o primeiro leva a sobra")
            << QStringList{"1×10", "1×10", "1×10"} << "30"
            << "0"
            << "1" << false << QStringList{"10.34", "10.33", "10.33"};
        QTest::newRow("todos cancelados: sobra descartada") << QStringList{"1×10 C", "1×5 C"} << "15"
                                                            << "1"
                                                            << "0" << false << QStringList{"10", "5"};
        // The cancelled item keeps its gross 4 and takes no share, so the other one bears the full
        // discount of 1. The subtotal of 10 does not include it.
        QTest::newRow("item cancelado fora do rateio") << QStringList{"1×10", "1×4 C"} << "10"
                                                       << "1"
                                                       << "0" << false << QStringList{"9", "4"};
    }
    void rateio()
    {
        QFETCH(QStringList, itens);
        QFETCH(QString, subtotal);
        QFETCH(QString, desconto);
        QFETCH(QString, acrescimo);
        QFETCH(bool, cancelado);
        QFETCH(QStringList, bases);
        QList<GeradorSintegra::ItemCupom> l;
        for (const QString &t : itens) {
            const QStringList partes = t.split(QLatin1Char(' '));
            // 0x00D7 is the multiplication sign used in the rows, not the letter x; a row typed
            // with "x" would not split, and at(1) would then be out of range.
            const QStringList qu = partes.at(0).split(QChar(0x00D7));
            GeradorSintegra::ItemCupom it;
            it.item = int(l.size()) + 1;
            it.qtd = Currency::fromString(qu.at(0));
            it.unitario = Currency::fromString(qu.at(1));
            it.codigoTotalizador = QStringLiteral("01T1800");
            it.cancelado = partes.size() > 1 ? QStringLiteral("S") : QStringLiteral("N");
            l.append(it);
        }
        QVERIFY(GeradorSintegra::ValoraCupom(l, 1, cancelado, Currency::fromString(subtotal),
                                             Currency::fromString(desconto), Currency::fromString(acrescimo)));
        QStringList r;
        for (const GeradorSintegra::ItemCupom &it : l)
            r << it.base.toPlainString();
        QCOMPARE(r, bases);
        // Cancelling the coupon overrides items that are themselves marked "N" and carry an 18 %
        // code: their situation becomes "CANC" and the tax is zero, while the base stays gross.
        if (cancelado)
            for (const GeradorSintegra::ItemCupom &it : l) {
                QCOMPARE(it.situacao, QStringLiteral("CANC"));
                QCOMPARE(it.icms, Currency());
            }
    }

    // A sold item of quantity 0 stops the valuation, naming the coupon and the item.
    void quantidadeZero()
    {
        // The quantity is left unset, and its default of zero is what this case depends on; unit
        // price, code and cancel flag are filled so that nothing else is missing.
        QList<GeradorSintegra::ItemCupom> l(1);
        l[0].item = 3;
        l[0].unitario = sintegraRs("10");
        l[0].codigoTotalizador = QStringLiteral("01T1800");
        l[0].cancelado = QStringLiteral("N");
        const Result<> r = GeradorSintegra::ValoraCupom(l, 42, false, sintegraRs("10"), Currency(), Currency());
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Cupom COO 42, item 3 com quantidade zero: arquivo não gerado."));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the class
// definition, or the Q_OBJECT members stay undefined at link time.
PDV_TEST_GUILESS_MAIN(TstRelSintegraRules)
#include "tst_relsintegra_rules.moc"
