// The U, A, P, E, D and J register writers: widths per layout, fields, marks, order and tests.
#include <fiscal/paf/pdvpaf.h>
#include <fiscal/paf/pdvpafdj.h>
#include <fiscal/paf/pdvpafuape.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// The tests accept this CNPJ as valid; changing its last digit from 1 to 0 gives the number that
// the P1 test expects to be rejected.
const QString CnpjReg = QStringLiteral("11222333000181");
const QDate DiaReg(2024, 3, 31);

// Every record gets the same date and payment text, so a test that changes one of them knows which
// sort key it is exercising. Passing false for valido asks for the marked form of the line.
TRegistroA2 novoA2(double vl, bool valido = true)
{
    TRegistroA2 a;
    a.DT = DiaReg;
    a.MEIO_PGTO = QStringLiteral("1 - DINHEIRO");
    a.TIPO_DOC = QStringLiteral("1");
    a.VL = Currency::fromDouble(vl);
    a.RegistroValido = valido;
    a.CNPJ = CnpjReg;
    a.NUMDOCUMENTO = QStringLiteral("77");
    return a;
}

// Uses a fresh writer per call, so the first line of Conteudo is this record's. If nothing was
// written, value(0) gives an empty string and the caller's width check fails instead of an index
// going out of range.
QString linhaA2(const TRegistroA2 &r, TLayoutPAF layout)
{
    TPAF_A w;
    w.RegistroA2.New() = r;
    w.WriteRegistroA2(layout);
    return w.Conteudo.value(0);
}

QString linhaP2(double aliq, TLayoutPAF layout)
{
    TPAF_P w;
    // The P2 line takes its CNPJ from the P1 record, so P1 must be filled even though its own line
    // is not written here. Without it the writer reports an error and fills the field with zeros.
    w.RegistroP1.CNPJ = CnpjReg;
    TRegistroP2 &p = w.RegistroP2.New();
    p.COD_MERC_SERV = QStringLiteral("10");
    p.DESC_MERC_SERV = QStringLiteral("CAMISA");
    p.UN_MED = QStringLiteral("UN");
    p.ALIQ = Currency::fromDouble(aliq);
    // Two decimals are kept without a separator: 59.90 becomes 5990, padded to 12 digits in the
    // ECF layout and to 14 in the NFC-e one.
    p.VL_UNIT = Currency::fromDouble(59.9);
    w.WriteRegistroP2(layout);
    return w.Conteudo.value(0);
}

// The two moments share a day but not an hour, and the NFC-e fields print just the day. A null
// estoque stands for a stock date that was not given.
QString linhaE2(double qtde, TLayoutPAF layout, QDateTime estoque = QDateTime(DiaReg, QTime(10, 0)))
{
    TPAF_E w;
    w.RegistroE1.CNPJ = CnpjReg;
    TRegistroE2 &e = w.RegistroE2.New();
    e.COD_MERC = QStringLiteral("10");
    e.UN_MED = QStringLiteral("UN");
    e.QTDE_EST = Currency::fromDouble(qtde);
    e.DATAEMISSAO = QDateTime(DiaReg, QTime(9, 0));
    e.DATAESTOQUE = estoque;
    w.WriteRegistroE2(layout);
    return w.Conteudo.value(0);
}

} // namespace

// Qt Test runs the private slots as test functions, and campos_data feeds campos. Each test builds
// its own writers, so no test relies on another having run.
class TstPafRegistros : public QObject {
    Q_OBJECT

private slots:
    // Each case: the line, the start (1-based) and the expected field; length -1 skips the width.
    void campos_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QString>("campo");
        const auto ecf = TLayoutPAF::lpPAFECF, nfce = TLayoutPAF::lpPAFNFCe;
        TPAF_U u;
        // Aggregate initialisation follows the member order of the record, so reordering its
        // members would break this silently or not compile. The closing true is what makes the
        // name come out marked.
        u.RegistroU1 = {QStringLiteral("SP"),     CnpjReg, QStringLiteral("110042490114"), {},
                        QStringLiteral("LOJA X"), true};
        u.WriteRegistroU1();
        // A marked field has its blanks replaced by question marks, padding included: LOJA X takes
        // 6 characters and 44 marks fill the rest of the 50, from position 45 to 94.
        QTest::newRow("U1 razão marcada")
            << u.Conteudo.value(0) << 94 << 45 << QStringLiteral("LOJA?X") + QString(44, u'?');
        // 1234.50 is written as 123450 in 12 digits, positions 37 to 48, which closes the ECF
        // line.
        QTest::newRow("A2 valor") << linhaA2(novoA2(1234.5), ecf) << 48 << 37 << "000000123450";
        QTest::newRow("A2 marcado") << linhaA2(novoA2(1, false), ecf) << 48 << 11 << "1?-?DINHEIRO?????????????";
        // The NFC-e line goes on after the value: 14 characters of CNPJ and the document number in
        // 10 digits fill positions 49 to 72.
        QTest::newRow("A2 NFC-e") << linhaA2(novoA2(1), nfce) << 72 << 49 << CnpjReg + "0000000077";
        // The rate has two implied decimals in four digits, so 18 gives 1800 and 7 gives 0700. The
        // unit value follows it directly, up to position 120.
        QTest::newRow("P2 alíquota 18") << linhaP2(18, ecf) << 120 << 105 << "1800000000005990";
        QTest::newRow("P2 alíquota 7") << linhaP2(7, ecf) << 120 << 105 << "0700";
        QTest::newRow("P2 alíquota 0") << linhaP2(0, ecf) << 120 << 105 << "0000";
        QTest::newRow("P2 NFC-e valor") << linhaP2(7, nfce) << 122 << 109 << "00000000005990";
        // The sign takes a position of its own before nine digits with three implied decimals: -3
        // gives a minus and 000003000. Zero carries a plus.
        QTest::newRow("E2 negativo") << linhaE2(-3, ecf) << 111 << 102 << "-000003000";
        QTest::newRow("E2 zero") << linhaE2(0, ecf) << 111 << 102 << "+000000000";
        QTest::newRow("E2 NFC-e datas") << linhaE2(1, nfce) << 127 << 112 << "2024033120240331";
        // A missing stock date is written as eight zeros, which keeps the line at 127 characters.
        QTest::newRow("E2 NFC-e sem data de estoque") << linhaE2(1, nfce, QDateTime()) << 127 << 112 << "2024033100000000";
        TPAF_E e3;
        // Here the validity flag is the first member and false marks the model, unlike U1 above,
        // where a closing true does it.
        e3.RegistroE3 = {false,
                         QStringLiteral("BE0001"),
                         QStringLiteral("A"),
                         QStringLiteral("ECF-IF"),
                         QStringLiteral("BEMATECH"),
                         QStringLiteral("MP 4000 TH FI"),
                         QDateTime(DiaReg, QTime(23, 59, 1))};
        e3.WriteRegistroE3();
        QTest::newRow("E3 modelo marcado") << e3.Conteudo.value(0) << 84 << 51 << "MP?4000?TH?FI???????20240331235901";
    }
    void campos()
    {
        QFETCH(QString, linha);
        QFETCH(int, tamanho);
        QFETCH(int, inicio);
        QFETCH(QString, campo);
        QCOMPARE(linha.size(), tamanho);
        // The positions in the table are 1-based and mid() counts from 0, hence the minus one.
        // Comparing the width first shows a shifted or shortened line before its field is looked
        // at.
        QCOMPARE(linha.mid(inicio - 1, campo.size()), campo);
    }

    void testesDeIdentificacao()
    {
        QStringList erros;
        // Captures the list by reference, so all the writers below report into the same one; it is
        // cleared before each new case.
        const auto anota = [&](const QString &m) { erros << m; };
        TPAF_P p;
        p.OnError = anota;
        p.RegistroP2.New().COD_MERC_SERV = QStringLiteral("1");
        p.WriteRegistroP2(TLayoutPAF::lpPAFECF);
        QCOMPARE(erros, QStringList{QStringLiteral("(P1) Não tem CNPJ")});
        // The error does not stop the writer: the line still appears, with 14 zeros after the
        // two-character code, and it is counted in P9.
        QCOMPARE(p.Conteudo.value(0).mid(2, 14), QString(14, u'0'));
        QCOMPARE(p.RegistroP9.TOT_REG, 1);

        erros.clear();
        p.RegistroP1 = {QStringLiteral("SP"), QStringLiteral("11222333000180"), QStringLiteral("123"), {}, {}, false};
        p.WriteRegistroP1();
        QCOMPARE(
            erros,
            (QStringList{QStringLiteral("(P1) ESTABELECIMENTO: O CNPJ \"11222333000180\" digitado é inválido!"),
                         QStringLiteral("(P1) ESTABELECIMENTO: A Inscrição Estadual \"123\" digitada é inválida!")}));
        // Index 1, because the same writer still holds the P2 line from above: writing P1 appends
        // to Conteudo and does not replace it.
        QCOMPARE(p.Conteudo.value(1).size(), 94);

        erros.clear();
        TPAF_U u;
        u.OnError = anota;
        // The state and the state registration stay empty and bring no message of their own; the
        // CNPJ is the one complaint expected.
        u.RegistroU1.CNPJ = QStringLiteral("123");
        u.WriteRegistroU1();
        QCOMPARE(erros, QStringList{QStringLiteral("(U1) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!")});
        QCOMPARE(u.Conteudo.size(), 1); // written anyway

        erros.clear();
        TPAF_J j;
        j.OnError = anota;
        j.RegistroJ1.New().CNPJ = CnpjReg;
        // The first J1 is valid and the second is not, so the single message shows that the check
        // goes beyond the first record.
        j.RegistroJ1.New().CNPJ = QStringLiteral("1");
        j.WriteRegistroJ1(TLayoutPAF::lpPAFECF);
        QCOMPARE(erros, QStringList{QStringLiteral("(J1) ESTABELECIMENTO: O CNPJ \"1\" digitado é inválido!")});
    }

    void ordem()
    {
        TPAF_A a;
        TRegistroA2 &x = a.RegistroA2.New() = novoA2(1);
        // Changed before the next New(), so the test does not depend on this reference surviving a
        // later insertion.
        x.MEIO_PGTO = QStringLiteral("2 - cheque");
        a.RegistroA2.New() = novoA2(2);
        TRegistroA2 &y = a.RegistroA2.New() = novoA2(3);
        y.DT = DiaReg.addDays(-1);
        a.WriteRegistroA2(TLayoutPAF::lpPAFECF);
        QStringList valores;
        for (const QString &l : a.Conteudo)
            valores << l.right(3);
        // The date sorts first, then the means of payment. The 3.00 record is a day earlier and
        // leads; of the other two, "1 - DINHEIRO" comes before "2 - cheque". The last three digits
        // of each value identify the record.
        QCOMPARE(valores, (QStringList{"300", "200", "100"}));

        TPAF_E e;
        for (const char *cod : {"b", "A", "C"}) {
            e.RegistroE2.New().COD_MERC = QLatin1String(cod);
        }
        e.WriteRegistroE2(TLayoutPAF::lpPAFECF);
        QStringList codigos;
        for (const QString &l : e.Conteudo)
            codigos << l.mid(16, 1);
        // Letter case is ignored in the order: by character code, the lower-case b would come
        // after C. Offset 16 is where the code starts, after the two-character type and the 14 of
        // the CNPJ.
        QCOMPARE(codigos, (QStringList{"A", "b", "C"}));
        QCOMPARE(e.RegistroE9.TOT_REG, 3);
    }

    void dav()
    {
        TPAF_D d;
        d.RegistroD1.CNPJ = CnpjReg;
        for (const char *num : {"0000000000100", "0000000000012", "ABC"}) {
            TRegistroD2 &r = d.RegistroD2.New();
            r.NUM_DAV = QLatin1String(num);
            r.DT_DAV = QDateTime(DiaReg, QTime(8, 0));
            // Item 2 is inserted before item 1, so the order found in the output must come from
            // the writer's sorting.
            TRegistroD3 &i2 = r.RegistroD3.New();
            i2.NUM_ITEM = 2;
            i2.DT_INCLUSAO = r.DT_DAV;
            i2.QTDE_ITEM = Currency::fromDouble(1.5);
            i2.DEC_QTDE_ITEM = 3;
            i2.DEC_VL_UNIT = 2;
            i2.IND_CANC = QStringLiteral("N");
            TRegistroD3 &i1 = r.RegistroD3.New();
            i1.NUM_ITEM = 1;
            i1.DT_INCLUSAO = r.DT_DAV;
            i1.QTDE_ITEM = Currency::fromDouble(1.6);
            i1.IND_CANC = QStringLiteral("N");
            TRegistroD4 &alt = r.RegistroD4.New();
            alt.NUM_DAV = r.NUM_DAV;
            alt.DT_ALT = QDateTime(DiaReg, QTime(9, 0));
            alt.TIP_ALT = QStringLiteral("A");
            alt.IND_CANC = QStringLiteral("S");
        }
        d.WriteRegistroD2(TLayoutPAF::lpPAFECF);
        // This is a reference to the writer's own list, not a copy, so clearing Conteudo further
        // down empties it too.
        const QStringList &l = d.Conteudo;
        QCOMPARE(l.size(), 3 + 6 + 3);
        QStringList codigos, davs;
        for (const QString &x : l) {
            codigos << x.left(2);
            if (x.startsWith(QLatin1String("D2")))
                davs << x.mid(93, 13).trimmed();
        }
        QCOMPARE(codigos, (QStringList{"D2", "D2", "D2", "D3", "D3", "D3", "D3", "D3", "D3", "D4", "D4", "D4"}));
        // Plain text order would put ABC last, as digits sort before letters; the expected order
        // has it first, followed by 12 and 100.
        QCOMPARE(davs, (QStringList{"ABC", "0000000000012", "0000000000100"}));
        QCOMPARE(l.at(0).size(), 218);
        QCOMPARE(l.at(3).size(), 196);
        QCOMPARE(l.at(9).size(), 200);
        // Items by number within their DAV; the quantity with its own decimals.
        QCOMPARE(l.at(3).mid(23, 3), QStringLiteral("001"));
        // 1.6 with the number of decimals left unset is rounded to 2, not cut to 1. The next item
        // has 1.5 with three decimals and gives 1500.
        QCOMPARE(l.at(3).mid(140, 7), QStringLiteral("0000002"));
        QCOMPARE(l.at(4).mid(140, 7), QStringLiteral("0001500"));
        QCOMPARE(l.at(4).right(2), QStringLiteral("32"));
        QCOMPARE(d.RegistroD9.TOT_REG_D2, 3);
        QCOMPARE(d.RegistroD9.TOT_REG_D3, 6);
        // The total adds the D2 and D3 lines, 3 + 6 = 9, and leaves out the three D4 lines
        // although they were written.
        QCOMPARE(d.RegistroD9.TOT_REG, 9);

        d.Conteudo.clear();
        d.WriteRegistroD2(TLayoutPAF::lpPAFNFCe);
        QCOMPARE(d.Conteudo.at(0).size(), 129);
        QCOMPARE(d.Conteudo.at(3).size(), 172);
        QCOMPARE(d.Conteudo.at(9).size(), 176);
    }

    void notas()
    {
        TPAF_J j;
        TRegistroJ1 &n = j.RegistroJ1.New();
        n.CNPJ = CnpjReg;
        n.DATA_EMISSAO = DiaReg;
        // The letter is there to be dropped: a valid J1 writes this type as 02.
        n.TIPO_DOC = QStringLiteral("2X");
        n.SERIE_NOTA = QStringLiteral("1");
        TRegistroJ2 &i = n.RegistroJ2.New();
        i.CNPJ = QStringLiteral("99999999000191");
        i.DATA_EMISSAO = DiaReg;
        i.TIPO_DOC = QStringLiteral("2");
        i.RegistroValido = false;
        TRegistroJ1 &s = j.RegistroJ1.New(); // no items: its J1 line only
        s.CNPJ = CnpjReg;
        s.DATA_EMISSAO = DiaReg;
        s.RegistroValido = false;
        j.WriteRegistroJ1(TLayoutPAF::lpPAFECF);
        QCOMPARE(j.Conteudo.size(), 3);
        QCOMPARE(j.Conteudo.at(0).size(), 208);
        QCOMPARE(j.Conteudo.at(0).right(2), QStringLiteral("02"));
        QCOMPARE(j.Conteudo.at(1).right(2), QStringLiteral("??"));
        // The item line carries the CNPJ of its parent note, not the different one set on the item
        // itself. It also comes after both J1 lines, not right behind its own note.
        QVERIFY(j.Conteudo.at(2).startsWith(QStringLiteral("J2") + CnpjReg));
        QCOMPARE(j.Conteudo.at(2).size(), 257);
        // In a marked line the type is padded with a mark instead of a zero, so 2 becomes ?2; the
        // empty type of the second J1 becomes two marks.
        QCOMPARE(j.Conteudo.at(2).right(2), QStringLiteral("?2"));

        j.Conteudo.clear();
        j.WriteRegistroJ1(TLayoutPAF::lpPAFNFCe);
        QCOMPARE(j.Conteudo.at(0).size(), 152);
        QCOMPARE(j.Conteudo.at(1).mid(135, 3), QStringLiteral("???"));
        QCOMPARE(j.Conteudo.at(2).size(), 255);
        QCOMPARE(j.Conteudo.at(2).mid(208, 3), QStringLiteral("???"));
    }

    // The register file takes its groups from the writers, in file order, and passes their checks on.
    void arquivoDeRegistros()
    {
        TPdvPAF paf;
        paf.SetLayout(TPdvPAF::TLayout::lpPAFNFCe);
        QStringList erros;
        paf.OnError = [&](const QString &m) { erros << m; };
        paf.RegistroU1.CNPJ = QStringLiteral("1");
        // A serial number alone does not produce an E3 line; the date and time set near the end of
        // the test do.
        paf.RegistroE3.NUM_FAB = QStringLiteral("SEM DATA");
        TRegistroD2 &d = paf.RegistroD2.New();
        d.NUM_DAV = QStringLiteral("5");
        d.RegistroD3.New().NUM_ITEM = 1;
        paf.RegistroJ1.New().CNPJ = CnpjReg;
        paf.RegistroR01.New();
        QStringList codigos;
        for (const QString &l : paf.Linhas())
            codigos << l.left(2);
        // No E3 without its moment; no R group in this layout.
        QCOMPARE(codigos, (QStringList{"U1", "D2", "D3", "J1"}));
        QCOMPARE(erros, QStringList{QStringLiteral("(U1) ESTABELECIMENTO: O CNPJ \"1\" digitado é inválido!")});
        paf.RegistroE3.DT_EST = QDateTime(DiaReg, QTime(8, 0));
        // Linhas() builds its result anew from the registers as they stand: were the lines kept
        // from the first call, D2 would still be at index 1.
        QCOMPARE(paf.Linhas().at(1).left(2), QStringLiteral("E3"));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is declared in a .cpp file;
// without it the class would lack its meta-object code at link time.
PDV_TEST_MAIN(TstPafRegistros)
#include "tst_pafregistros.moc"
