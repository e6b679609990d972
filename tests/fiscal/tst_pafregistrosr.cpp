// The R register writer: the order of the printers' lines, widths, fields, marks and tests.
#include <fiscal/paf/pdvpafr.h>

#include <tests/support/testmain.h>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

const QDate DiaR(2024, 3, 31);

// Suits the small amounts used here; the 16-digit case further down is built from an integer so
// that no digit depends on floating-point rounding.
Currency valor(double v)
{
    return Currency::fromDouble(v);
}

// A printer with one reduction (two totalizers), one coupon (two items, one payment) and one
// other document (one payment).
TRegistroR01 &impressora(TPAF_R &w, int seq, const QString &serie)
{
    // The returned reference lets a test alter the printer after it is filled. The same seq goes
    // into the printer's sequence number and the user number of its documents.
    TRegistroR01 &r = w.RegistroR01.New();
    r.NUM_FAB = serie;
    r.MF_ADICIONAL = QStringLiteral("A");
    r.TIPO_ECF = QStringLiteral("ECF-IF");
    r.MARCA_ECF = QStringLiteral("MARCA");
    r.MODELO_ECF = QStringLiteral("MP 4000 TH FI");
    r.VERSAO_SB = QStringLiteral("01.00.00");
    r.DT_INST_SB = DiaR.addYears(-1);
    r.HR_INST_SB = QTime(10, 20, 30);
    r.NUM_SEQ_ECF = seq;
    r.CNPJ = QStringLiteral("11222333000181");
    r.CNPJ_SH = QStringLiteral("11444777000161");
    r.NOME_SH = QStringLiteral("SOFT HOUSE");
    r.NOME_PAF = QStringLiteral("PDV");
    r.VER_PAF = QStringLiteral("1.0");
    r.COD_MD5 = QString(32, QLatin1Char('A'));
    r.DT_INI = DiaR;
    r.DT_FIN = DiaR;
    r.ER_PAF_ECF = QStringLiteral("0210");
    TRegistroR02 &z = r.RegistroR02.New();
    z.NUM_USU = seq;
    z.CRZ = 5;
    z.COO = 100;
    z.CRO = 1;
    z.DT_MOV = DiaR;
    z.DT_EMI = DiaR;
    z.HR_EMI = QTime(23, 0, 0);
    z.VL_VBD = valor(150);
    z.PAR_ECF = QStringLiteral("N");
    // F1 is added before 01T1800, and the items below as 2 then 1, so that insertion order differs
    // from the order the writer must produce.
    z.RegistroR03.New().TOT_PARCIAL = QStringLiteral("F1");
    z.RegistroR03.New().TOT_PARCIAL = QStringLiteral("01T1800");
    TRegistroR04 &c = r.RegistroR04.New();
    c.NUM_USU = seq;
    c.NUM_CONT = 7;
    c.COO = 90;
    c.DT_INI = DiaR;
    c.VL_TOT = valor(100);
    c.CNPJ_CPF = QStringLiteral("12345678909");
    for (int item : {2, 1}) {
        TRegistroR05 &i = c.RegistroR05.New();
        // The item's own counter stays unset, which makes the writer use the coupon's NUM_CONT, 7.
        i.NUM_ITEM = item;
        i.QTDE_ITEM = valor(1);
        i.VL_UNIT = valor(50);
    }
    TRegistroR07 &pc = c.RegistroR07.New();
    pc.COO = 90;
    pc.CCF = 7;
    pc.MP = QStringLiteral("Dinheiro");
    pc.VL_PAGTO = valor(100);
    TRegistroR06 &o = r.RegistroR06.New();
    o.NUM_USU = seq;
    // A lower COO than the coupon's 90, so this document's payment must be written before the
    // coupon's although its parent comes later in the file.
    o.COO = 80;
    o.GNF = 3;
    o.DENOM = QStringLiteral("CN");
    o.DT_FIN = DiaR;
    o.HR_FIN = QTime(9, 0, 0);
    TRegistroR07 &po = o.RegistroR07.New();
    po.COO = 80;
    po.GNF = 3;
    po.MP = QStringLiteral("Cartao");
    po.VL_PAGTO = valor(50);
    return r;
}

QStringList escreve(TPAF_R &w, QStringList *erros = nullptr)
{
    // The pointer is captured by value and the handler stays on the writer, so a list passed here
    // must outlive any later write. With a null pointer the messages are dropped.
    w.OnError = [erros](const QString &m) {
        if (erros)
            *erros << m;
    };
    w.WriteRegistroR01();
    // Returned by value, so a later write to the same writer does not change the lines a test
    // already holds.
    return w.Conteudo;
}

// "R0n" and the printer's serial of each line.
QStringList tiposESeries(const QStringList &linhas)
{
    // Works for any R line because the serial sits in the same 20 characters right after the
    // three-character code; trimming removes the padding.
    QStringList r;
    for (const QString &l : linhas)
        r << l.left(3) + QLatin1Char(':') + l.mid(3, 20).trimmed();
    return r;
}

} // namespace

class tst_pafregistrosr : public QObject {
    Q_OBJECT

private slots:
    void ordemELarguras()
    {
        TPAF_R w;
        // The printer with the higher sequence number goes in first, so AA can lead only through
        // sorting. Each printer gives 1 + 1 + 2 + 1 + 2 + 1 + 2 = 10 lines, grouped by type across
        // both printers.
        impressora(w, 2, QStringLiteral("BB"));
        impressora(w, 1, QStringLiteral("AA"));
        const QStringList l = escreve(w);
        const QStringList esperado = {
            QStringLiteral("R01:AA"), QStringLiteral("R01:BB"), QStringLiteral("R02:AA"), QStringLiteral("R02:BB"),
            QStringLiteral("R03:AA"), QStringLiteral("R03:AA"), QStringLiteral("R03:BB"), QStringLiteral("R03:BB"),
            QStringLiteral("R04:AA"), QStringLiteral("R04:BB"), QStringLiteral("R05:AA"), QStringLiteral("R05:AA"),
            QStringLiteral("R05:BB"), QStringLiteral("R05:BB"), QStringLiteral("R06:AA"), QStringLiteral("R06:BB"),
            QStringLiteral("R07:AA"), QStringLiteral("R07:AA"), QStringLiteral("R07:BB"), QStringLiteral("R07:BB")};
        QCOMPARE(tiposESeries(l), esperado);
        // A prefix missing from this table yields width 0, so a line of an unexpected type fails
        // the check too.
        const QHash<QString, int> larguras{{QStringLiteral("R01"), 310}, {QStringLiteral("R02"), 104},
                                           {QStringLiteral("R03"), 72},  {QStringLiteral("R04"), 197},
                                           {QStringLiteral("R05"), 274}, {QStringLiteral("R06"), 87},
                                           {QStringLiteral("R07"), 112}};
        for (const QString &linha : l)
            QVERIFY2(linha.size() == larguras.value(linha.left(3)), qPrintable(linha));
        // Totalizers by code, items by number, payments by the parent's COO whatever its kind.
        QCOMPARE(l.at(4).mid(52, 7), QStringLiteral("01T1800"));
        QCOMPARE(l.at(5).mid(52, 7), QStringLiteral("F1     "));
        QCOMPARE(l.at(10).mid(64, 3), QStringLiteral("001"));
        QCOMPARE(l.at(11).mid(64, 3), QStringLiteral("002"));
        // The R07 lines start at index 16. COO 80 belongs to the R06 document and 90 to the
        // coupon, so the payments of both kinds are sorted together.
        QCOMPARE(l.at(16).mid(46, 9), QStringLiteral("000000080"));
        QCOMPARE(l.at(17).mid(46, 9), QStringLiteral("000000090"));
        QCOMPARE(w.RegistroR03Count, 4);
        QCOMPARE(w.RegistroR05Count, 4);
        // The counters keep growing over a second write until the registers are emptied.
        w.WriteRegistroR01();
        QCOMPARE(w.RegistroR05Count, 8);
        w.LimpaRegistros();
        QCOMPARE(w.RegistroR01.Count(), 0);
        QCOMPARE(w.RegistroR03Count + w.RegistroR05Count + w.RegistroR07Count, 0);
    }

    // The keys compare as text: 100 before 99, and 1000000 before 999999.
    void chavesDeTexto()
    {
        TPAF_R w;
        impressora(w, 99, QStringLiteral("NOVENTA"));
        TRegistroR01 &cem = impressora(w, 100, QStringLiteral("CEM"));
        // Alters the R06 that impressora() already added, so this printer ends up with two
        // documents on either side of the change from six to seven digits.
        cem.RegistroR06[0].COO = 999999;
        TRegistroR06 &o = cem.RegistroR06.New();
        o.NUM_USU = 100;
        o.COO = 1000000;
        const QStringList l = escreve(w);
        QCOMPARE(l.at(0).mid(3, 20).trimmed(), QStringLiteral("CEM"));
        const QStringList r06 = l.filter(QRegularExpression(QStringLiteral("^R06")));
        // The key is not the printed field: in nine padded digits 000999999 would come first,
        // whereas as unpadded text 1000000 does, since 1 sorts before 9.
        QCOMPARE(r06.at(0).mid(46, 9), QStringLiteral("001000000"));
        QCOMPARE(r06.at(1).mid(46, 9), QStringLiteral("000999999"));
    }

    // The alteracao number picks a case in the switch of campos(), so the two must be kept in
    // step; 0 matches no case and leaves the sample unchanged.
    void campos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("alteracao");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("largura");
        // inicio is 1-based, as the layouts give it; largura: the line's length after the change.
        QTest::newRow("R05 -1 takes the coupon's counter") << "R05" << 0 << 56 << "000000007" << 274;
        // Zero is a counter in its own right and is printed as such; it does not fall back to the
        // coupon's 7.
        QTest::newRow("R05 own counter 0") << "R05" << 1 << 56 << "000000000" << 274;
        QTest::newRow("quantity 1.5, 3 decimals") << "R05" << 2 << 182 << "0001500" << 274;
        QTest::newRow("quantity 2, no decimals") << "R05" << 3 << 182 << "0000002" << 274;
        // The line ends with two one-digit decimal counts: the 3 set for the quantity and a second
        // one left at 0.
        QTest::newRow("decimals closing the item") << "R05" << 2 << 273 << "30" << 274;
        // An empty date keeps its width in zeros: the fields after it stay where the layout puts them.
        QTest::newRow("zero movement date") << "R02" << 4 << 68 << "0000000020240331" << 104;
        // The movement date takes 68 to 75, the issue date 76 to 83 and this time 84 to 89, with
        // the value starting at 90. A null time must therefore still fill six positions.
        QTest::newRow("zero issue time written") << "R02" << 5 << 84 << "000000" << 104;
        QTest::newRow("invalid model marked") << "R02" << 6 << 25 << "MP?4000?TH?FI???????" << 104;
        // In R01 it is InclusaoExclusao that marks, and the field is the developer's name: 10
        // characters plus 30 marks make its 40.
        QTest::newRow("developer name marked")
            << "R01" << 7 << 169 << "SOFT?HOUSE" + QString(30, QLatin1Char('?')) << 310;
        // Three fields in a row: the install date a year before DiaR, six zeros for the null time
        // and the sequence number 001. They end at position 98, just before the CNPJ.
        QTest::newRow("zero install time") << "R01" << 8 << 82 << "20230331000000001" << 310;
        QTest::newRow("long value cut, leading digits kept") << "R02" << 9 << 90 << "12345678901234" << 104;
    }

    void campos()
    {
        QFETCH(QString, tipo);
        QFETCH(int, alteracao);
        QFETCH(int, inicio);
        QFETCH(QString, esperado);
        QFETCH(int, largura);
        TPAF_R w;
        TRegistroR01 &r = impressora(w, 1, QStringLiteral("AA"));
        TRegistroR05 &i = r.RegistroR04[0].RegistroR05[1]; // item 1, written first
        TRegistroR02 &z = r.RegistroR02[0];
        switch (alteracao) {
        case 1: i.NUM_CONT = 0; break;
        case 2:
            i.QTDE_ITEM = valor(1.5);
            i.QTDE_DECIMAL = 3;
            break;
        case 3: i.QTDE_ITEM = valor(2); break;
        case 4: z.DT_MOV = QDate(); break;
        case 5: z.HR_EMI = QTime(); break;
        case 6: z.RegistroValido = false; break;
        case 7: r.InclusaoExclusao = true; break;
        case 8: r.HR_INST_SB = QTime(); break;
        // This is 12345678901234.56, 16 digits for a field of 14. The last two are lost and the
        // first 14 stay, so the closing character of the line keeps its place.
        case 9: z.VL_VBD = Currency::fromDecimal(1234567890123456, 2); break;
        default: break;
        }
        const QStringList l = escreve(w);
        // Looks at the first line of the type, so each change above has to touch the record that
        // is written first. With no such line the result is empty and fails the width check.
        const QString linha = l.filter(QRegularExpression(QLatin1Char('^') + tipo)).value(0);
        QCOMPARE(linha.size(), largura);
        QCOMPARE(linha.mid(inicio - 1, esperado.size()), esperado);
    }

    // The mark follows the line's own record, though the marked field is the printer's model.
    void marcaDoProprioRegistro()
    {
        TPAF_R w;
        TRegistroR01 &r = impressora(w, 1, QStringLiteral("AA"));
        // Index 1 is the insertion order; in the output this totalizer comes before F1.
        r.RegistroR02[0].RegistroR03[1].RegistroValido = false; // the "01T1800" totalizer
        const QStringList l = escreve(w);
        QStringList marcadas;
        for (const QString &linha : l)
            if (linha.mid(24, 20).contains(QLatin1Char('?')))
                marcadas << linha.left(3) + linha.mid(52, 7);
        // Neither the parent R02 nor the sibling F1 is marked, so the flag does not spread up or
        // sideways.
        QCOMPARE(marcadas, QStringList{QStringLiteral("R0301T1800")});
        // R01 holds the model at offset 51 instead of 24, so the loop above does not look at it
        // and it is checked here. The blanks, padding included, must have stayed.
        QVERIFY(l.at(0).mid(51, 20).startsWith(QLatin1String("MP 4000 TH FI ")));
    }

    void testesDoPrimeiroR01()
    {
        {
            TPAF_R w;
            QStringList erros;
            // With no printer there is no first R01 to test: no lines and no messages, rather than
            // an error.
            QVERIFY(escreve(w, &erros).isEmpty());
            QVERIFY(erros.isEmpty());
        }
        TPAF_R w;
        impressora(w, 1, QStringLiteral("AA")).CNPJ = QStringLiteral("11222333000100");
        // This value is not a valid CNPJ either, yet it brings no message: one error is expected,
        // from the first printer's CNPJ.
        impressora(w, 2, QStringLiteral("BB")).CNPJ_SH = QStringLiteral("123");
        QStringList erros;
        const QStringList l = escreve(w, &erros);
        QCOMPARE(erros,
                 QStringList{QStringLiteral("(R01) ESTABELECIMENTO: O CNPJ \"11222333000100\" digitado é inválido!")});
        QCOMPARE(l.at(0).mid(98, 14), QStringLiteral("11222333000100"));
        // Both wrong values still reach the file, the short one padded with zeros on the left to
        // 14 digits.
        QCOMPARE(l.at(1).mid(126, 14), QStringLiteral("00000000000123"));
    }
};

PDV_TEST_MAIN(tst_pafregistrosr)
#include "tst_pafregistrosr.moc"
