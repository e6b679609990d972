// The sale summary of a fixture sale: the whole text with items, a returned item and instalments
// (with and without the cheque columns), the column layout of product lines, the titles, the
// customer line, and what the text leaves out.
#include <queries/montaresumovenda.h>

#include <core/clientdataset.h>
#include <core/currency.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <memory>

namespace {

// Builds a sale in memory as four datasets (header, items, returns, instalments), passes them to
// MontaResumoVenda and compares the text that comes back, mostly line by line. Venda carries the
// data: its constructor opens the datasets, the small writers fill them, and texto() or linhas()
// runs the summary on what they hold at that moment. A test therefore sets fields and rows first
// and asks for the lines last. The day below anchors the dates: the header carries it and
// instalments are given as days away from it, so 30 becomes 14/04/2026.
const QDate kEmissao(2026, 3, 15);
// A product line is 100 characters wide: code 13 and a blank, name 41, then quantity, unit price
// and line total right-aligned in 15 each (14 + 41 + 45). This rule and the titles share that
// width.
const QString kSeparador(100, QLatin1Char('-'));
const QString kCabecalhoItens = QStringLiteral(
    "Código        Produto                                       Quantidade       Unitário          Total");

// A test that needs a full sale makes a new Venda, so no rows or cursor positions carry over
// between cases. Header fields that a test does not set stay null, which is how the missing
// discount, total and payment condition are tried.
struct Venda {
    std::unique_ptr<TClientDataSet> cab = std::make_unique<TClientDataSet>();
    std::unique_ptr<TClientDataSet> itens = std::make_unique<TClientDataSet>();
    std::unique_ptr<TClientDataSet> devolucao = std::make_unique<TClientDataSet>();
    std::unique_ptr<TClientDataSet> parcelas = std::make_unique<TClientDataSet>();

    // `devolucaoDaVenda`: returns as the sale keeps them (DEV_*), else as item rows.
    explicit Venda(bool cheque = false, bool devolucaoDaVenda = true)
    {
        TClientDataSet &c = *cab;
        c.AddField(QStringLiteral("MOV_ORI"), ftInteger);
        c.AddField(QStringLiteral("MOV_FPA"), ftInteger);
        for (const char *f : {"GUI_RAZ", "MOV_INC", "MOV_TPC", "COL_RAZ", "CDP_NOM"})
            c.AddField(QLatin1String(f), ftString, 120);
        for (const char *f : {"MOV_DES", "MOV_ACR", "MOV_VFR", "MOV_TOT"})
            c.AddField(QLatin1String(f), ftCurrency);
        c.AddField(QStringLiteral("MOV_DTE"), ftDate);
        c.CreateDataSet();
        // The header has a single record, appended here with just the date. cabecalho() edits that
        // record, so it has to exist before a test sets a field.
        c.Append();
        c.FieldByName(QStringLiteral("MOV_DTE"))->SetAsDate(kEmissao);
        c.Post();

        itens->AddField(QStringLiteral("PRO_CCP"), ftString, 14);
        itens->AddField(QStringLiteral("PRO_NOM"), ftString, 120);
        itens->AddField(QStringLiteral("MOI_QTD"), ftFloat);
        itens->AddField(QStringLiteral("MOI_PRU"), ftCurrency);
        itens->CreateDataSet();

        const char *campos[] = {"DEV_CCP", "PRO_NOM", "DEV_QTD", "DEV_VLR"};
        const char *camposItem[] = {"PRO_CCP", "PRO_NOM", "MOI_QTD", "MOI_PRU"};
        // Both lists run code, name, quantity, price, so devolvido() can append by position
        // whichever one is chosen. The flag itself does not reach the summary, which has to tell
        // the two kinds of returns apart by their columns.
        const char *const *d = devolucaoDaVenda ? campos : camposItem;
        devolucao->AddField(QLatin1String(d[0]), ftString, 14);
        devolucao->AddField(QLatin1String(d[1]), ftString, 120);
        devolucao->AddField(QLatin1String(d[2]), ftCurrency);
        devolucao->AddField(QLatin1String(d[3]), ftCurrency);
        devolucao->CreateDataSet();

        parcelas->AddField(QStringLiteral("MOP_NRO"), ftInteger);
        parcelas->AddField(QStringLiteral("MOP_FPA"), ftInteger);
        parcelas->AddField(QStringLiteral("MOP_DTV"), ftDate);
        parcelas->AddField(QStringLiteral("MOP_VLR"), ftCurrency);
        // Leaving the cheque columns out is not the same as leaving them null: with null columns
        // the instalment line is still padded to 100 characters, without the columns it stops at
        // 56.
        if (cheque) {
            for (const char *f : {"CHQ_BCO", "CHQ_AGE", "CHQ_CTA"})
                parcelas->AddField(QLatin1String(f), ftString, 10);
            parcelas->AddField(QStringLiteral("CHQ_NRO"), ftInteger);
        }
        parcelas->CreateDataSet();
    }

    // Each call is a complete Edit and Post, so the header is never left in edit mode when the
    // summary reads it. A later call for the same field replaces the earlier value.
    void cabecalho(const char *campo, const QVariant &valor)
    {
        cab->Edit();
        cab->FieldByName(QLatin1String(campo))->SetValue(valor);
        cab->Post();
    }
    void item(const QString &ccp, const QString &nome, double qtd, double pru)
    {
        // An empty name is stored as null, so the case without a name covers a null PRO_NOM. The
        // values follow the order of the AddField calls in the constructor; a column added in the
        // middle would shift them.
        itens->AppendRecord({ccp, nome.isEmpty() ? QVariant() : QVariant(nome), qtd, pru});
    }
    void devolvido(const QString &ccp, const QString &nome, double qtd, double vlr)
    {
        devolucao->AppendRecord({ccp, nome, qtd, vlr});
    }
    // Takes the due date as days from the sale's date; 0 and negative numbers are allowed. The
    // cheque values are appended to the row, so they must come as bank, branch, account, number,
    // and be passed when the Venda was made with cheque columns.
    void parcela(int nro, int forma, int dias, double valor, const QVariantList &cheque = {})
    {
        parcelas->AppendRecord(QVariantList{nro, forma, kEmissao.addDays(dias), valor} + cheque);
    }
    // Being const does not protect the datasets: the pointers are const here, not what they point
    // to, so the summary receives them modifiable and may move their cursors. Without a mask the
    // product code prints as stored.
    QString texto(const QString &mascara = QString()) const
    {
        return MontaResumoVenda(*cab, *itens, *devolucao, *parcelas, mascara);
    }
    // The lines without the CR LF that ends each of them.
    QStringList linhas(const QString &mascara = QString()) const
    {
        const QString t = texto(mascara);
        // A text without the final line end comes back as a marker plus the raw text, so the
        // comparison in the test fails and shows what was produced.
        if (!t.endsWith(QStringLiteral("\r\n")))
            return {QStringLiteral("<sem CR LF final>"), t};
        QStringList l = t.split(QStringLiteral("\r\n"));
        // The text ends with the separator, so split leaves an empty last element: a CR LF b CR LF
        // gives a, b and an empty string. Only that element is dropped; blank lines inside the
        // summary stay.
        l.removeLast();
        return l;
    }
};

// The first product line of a summary: two lines below the column header.
QString primeiroProduto(const QStringList &linhas)
{
    const qsizetype i = linhas.indexOf(kCabecalhoItens);
    // The separator sits between the column header and the first product, hence 2. With the header
    // missing (-1) or too few lines the result is an empty string, which fails the comparison
    // instead of indexing out of range.
    return i >= 0 && i + 2 < linhas.size() ? linhas[i + 2] : QString();
}

// Returns the first line with the given beginning, or an empty string when there is none, so a
// missing line shows up as a failed comparison.
QString comecando(const QStringList &linhas, const QString &inicio)
{
    for (const QString &l : linhas)
        if (l.startsWith(inicio))
            return l;
    return QString();
}

} // namespace

// Qt Test calls a slot ending in _data before the test of the same name and then runs the test
// once per row, so column names and types in addColumn must match the QFETCH calls.
class TstMontaResumoVenda : public QObject {
    Q_OBJECT

private slots:
    void vendaCompleta_data()
    {
        QTest::addColumn<bool>("cheque");
        QTest::addColumn<QStringList>("parcelas");
        QTest::newRow("parcelas sem cheque")
            << false
            << QStringList{QStringLiteral("001 30   14/04/2026         647,15 Crediário            "),
                           QStringLiteral("002 60   14/05/2026         647,15 Cheque               ")};
        // The widths are number 4, days 5, date 10, value 15, a blank and payment form 21, which
        // makes 56. Bank 7, branch 11, account 13 and cheque number 13 add 44 and bring the line
        // to 100, even when they are null as in the first instalment.
        QTest::newRow("parcelas com cheque")
            << true
            << QStringList{QStringLiteral("001 30   14/04/2026         647,15 Crediário                  "
                                          "                                      "),
                           QStringLiteral("002 60   14/05/2026         647,15 Cheque                   341"
                                          "       1234      56789-0       100200")};
    }
    // The amounts agree with each other: 2 x 49,90 + 1.234,50 = 1.334,30 for the products, less
    // 30,00 returned and 10,00 discount gives 1.294,30, which is two instalments of 647,15.
    // Changing one of them means changing the expected lines too.
    void vendaCompleta()
    {
        QFETCH(bool, cheque);
        QFETCH(QStringList, parcelas);
        Venda v(cheque);
        v.cabecalho("GUI_RAZ", QStringLiteral("GUIA TURISMO"));
        v.cabecalho("MOV_TPC", QStringLiteral("CPF"));
        v.cabecalho("MOV_INC", QStringLiteral("52998224725"));
        v.cabecalho("COL_RAZ", QStringLiteral("MARIA DA SILVA"));
        v.cabecalho("MOV_DES", 10.0);
        v.cabecalho("MOV_TOT", 1294.30);
        v.cabecalho("CDP_NOM", QStringLiteral("30/60"));
        v.item(QStringLiteral("000123"), QStringLiteral("CAMISA POLO"), 2, 49.90);
        v.item(QStringLiteral("000456"), QStringLiteral("CALCA JEANS"), 1, 1234.50);
        v.devolvido(QStringLiteral("000789"), QStringLiteral("BLUSA"), 1, 30);
        if (cheque) {
            v.parcela(1, 4, 30, 647.15, {QVariant(), QVariant(), QVariant(), QVariant()});
            v.parcela(2, 2, 60, 647.15, {QStringLiteral("341"), QStringLiteral("1234"), QStringLiteral("56789-0"), 100200});
        } else {
            v.parcela(1, 4, 30, 647.15);
            v.parcela(2, 2, 60, 647.15);
        }
        // The two cursors are parked at opposite ends, so a summary that left its datasets at the
        // first or at the last record would fail one of the RecNo checks below.
        v.itens->First();
        v.parcelas->Last();

        const QStringList esperado = QStringList{
            QString(), QString(), QString(),
            QStringLiteral("                                         RESUMO DA VENDA                                            "),
            kSeparador,
            QStringLiteral("Guia....: GUIA TURISMO"),
            QStringLiteral("Cliente.: MARIA DA SILVA                                                   CPF.: 529.982.247-25"),
            QString(),
            kCabecalhoItens,
            kSeparador,
            QStringLiteral("000-123       CAMISA POLO                                            2          49,90          99,80"),
            QStringLiteral("000-456       CALCA JEANS                                            1       1.234,50       1.234,50"),
            QStringLiteral("DEVOLUÇÃO"),
            QStringLiteral("000-789       BLUSA                                                  1          30,00          30,00"),
            kSeparador,
            QStringLiteral("Quantidade de peças.: 3                    Peças devolvidas: 1Total dos produtos:           1.334,30"),
            QStringLiteral("                                                                 (-) Devolucao..:              30,00"),
            QStringLiteral("                                                                 (-) Desconto...:              10,00"),
            QStringLiteral("                                                                 (=) Total geral:           1.294,30"),
            QString(),
            QStringLiteral("Condição de pagamento: 30/60"),
            QString(),
            QStringLiteral("Par Dias Vencimento          Valor Forma pagamento        Banco    Agência        Conta       Número"),
        } + parcelas;
        // The mask puts the dash into the stored code, so 000123 prints as 000-123. It applies to
        // returned items as well.
        const QStringList obtido = v.linhas(QStringLiteral("999-999;0; "));
        QCOMPARE(obtido, esperado);
        // The caller's cursors stay where they were.
        QCOMPARE(v.itens->RecNo(), 1);
        QCOMPARE(v.parcelas->RecNo(), 2);
    }

    void colunasProduto_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<QString>("linha");
        QTest::newRow("sem máscara, centavos")
            << QStringLiteral("ABC") << QString() << QStringLiteral("X") << 1.0 << 0.5
            << QStringLiteral("ABC           X                                                      1           0,50           0,50");
        // The code is cut at 13 characters and the name at 41. The quantity prints without
        // decimals, 2.5 as 3, but the total still uses the stored value: 2.5 x 10,00 = 25,00, not
        // 30,00.
        QTest::newRow("código e nome cortados, quantidade fracionada")
            << QStringLiteral("00012345678901") << QString()
            << QStringLiteral("CAMISETA MANGA LONGA ESTAMPADA ALGODAO PENTEADO") << 2.5 << 10.0
            << QStringLiteral("0001234567890 CAMISETA MANGA LONGA ESTAMPADA ALGODAO PE              3          10,00          25,00");
        QTest::newRow("milhares, sem nome")
            << QStringLiteral("12345") << QString() << QString() << 1500.0 << 1234.56
            << QStringLiteral("12345                                                            1.500       1.234,56   1.851.840,00");
        // 0.335 x 3,00 is 1.005, which must print as 1,01. The product is not exact in binary
        // floating point, so rounding it straight to two places could give 1,00. The quantity
        // itself rounds to 0 on the line.
        QTest::newRow("total de linha em quatro casas")
            << QStringLiteral("000001") << QStringLiteral("999999;0; ") << QStringLiteral("LINHA") << 0.335 << 3.0
            << QStringLiteral("000001        LINHA                                                  0           3,00           1,01");
    }
    void colunasProduto()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, mascara);
        QFETCH(QString, nome);
        QFETCH(double, quantidade);
        QFETCH(double, unitario);
        QFETCH(QString, linha);
        Venda v;
        v.item(codigo, nome, quantidade, unitario);
        const QString obtida = primeiroProduto(v.linhas(mascara));
        QCOMPARE(obtida, linha);
        // Checks the expected width as well, since an error in the hand-typed blanks is hard to
        // see.
        QCOMPARE(obtida.size(), 100);
    }

    void titulo_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("titulo");
        const QString b29(29, QLatin1Char(' '));
        // With form 10 the origin decides: 3 gives the settlement title, 1 gives the consignment
        // one.
        QTest::newRow("acerto consignado vence a remessa")
            << 3 << 10 << b29 + QStringLiteral("RESUMO DA VENDA (ACERTO CONSIGNADO)") + QString(36, QLatin1Char(' '));
        QTest::newRow("remessa consignada")
            << 1 << 10 << b29 + QStringLiteral("RESUMO DA VENDA (REMESSA CONSIGNADA)") + QString(35, QLatin1Char(' '));
        QTest::newRow("pré-venda")
            << 1 << 11 << QString(35, QLatin1Char(' ')) + QStringLiteral("RESUMO DA VENDA (PRÉ-VENDA)")
                              + QString(38, QLatin1Char(' '));
        // The margins are part of the expected text and are not exact centring: 41 + 15 + 44 =
        // 100, where centring would give 42 or 43 on the left.
        QTest::newRow("venda")
            << 0 << 1 << QString(41, QLatin1Char(' ')) + QStringLiteral("RESUMO DA VENDA") + QString(44, QLatin1Char(' '));
    }
    void titulo()
    {
        QFETCH(int, origem);
        QFETCH(int, forma);
        QFETCH(QString, titulo);
        Venda v;
        v.cabecalho("MOV_ORI", origem);
        v.cabecalho("MOV_FPA", forma);
        // The sale needs an item, because without items and returns the summary has no title at
        // all.
        v.item(QStringLiteral("1"), QStringLiteral("A"), 1, 1);
        const QStringList l = v.linhas();
        // The title is the fourth line, after three blank ones. The check stops the test before
        // the index if the text is shorter.
        QVERIFY(l.size() > 4);
        QCOMPARE(l[3], titulo);
        QCOMPARE(titulo.size(), 100);
    }

    void cliente_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("linha");
        // With no document type and number the customer counts as an anonymous consumer, and the
        // name is dropped even though one is stored.
        QTest::newRow("consumidor final") << QString() << QString() << QStringLiteral("IGNORADO")
                                          << QStringLiteral("Cliente.: CONSUMIDOR FINAL");
        // The name column holds 65 characters, so 5 of the 70 are lost and the document label
        // follows with no blank between them.
        QTest::newRow("nome longo cortado antes do CPF")
            << QStringLiteral("CPF") << QStringLiteral("52998224725") << QString(70, QLatin1Char('N'))
            << QStringLiteral("Cliente.: ") + QString(65, QLatin1Char('N')) + QStringLiteral("CPF.: 529.982.247-25");
        QTest::newRow("CNPJ")
            << QStringLiteral("CNPJ") << QStringLiteral("11222333000181") << QStringLiteral("EMPRESA LTDA")
            << QStringLiteral("Cliente.: EMPRESA LTDA                                                     CNPJ.: 11.222.333/0001-81");
        // Only the CPF and CNPJ cases expect punctuation; this type prints its number unchanged.
        QTest::newRow("estrangeiro como gravado")
            << QStringLiteral("EX") << QStringLiteral("123456") << QStringLiteral("JUAN")
            << QStringLiteral("Cliente.: JUAN                                                             EX.: 123456");
    }
    void cliente()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, inscricao);
        QFETCH(QString, nome);
        QFETCH(QString, linha);
        Venda v;
        v.cabecalho("MOV_TPC", tipo);
        v.cabecalho("MOV_INC", inscricao);
        v.cabecalho("COL_RAZ", nome);
        v.item(QStringLiteral("1"), QStringLiteral("A"), 1, 1);
        const QStringList l = v.linhas();
        QCOMPARE(comecando(l, QStringLiteral("Cliente.: ")), linha);
        // Without a guide the customer comes right under the separator.
        QCOMPARE(l.indexOf(linha), 5);
    }

    // Items and returns decide whether there is anything to print. A total and an instalment alone
    // do not, and the result is a single line end rather than an empty string.
    void vendaVaziaEhUmaLinhaVazia()
    {
        Venda v;
        v.cabecalho("MOV_TOT", 100.0);
        v.parcela(1, 1, 0, 100);
        QCOMPARE(v.texto(), QStringLiteral("\r\n"));
    }

    void soDevolucao()
    {
        // Returns kept as item rows, as the other sale screens hand them.
        Venda v(false, false);
        v.devolvido(QStringLiteral("000789"), QStringLiteral("BLUSA"), 2, 30);
        const QStringList l = v.linhas();
        const qsizetype devolucao = l.indexOf(QStringLiteral("DEVOLUÇÃO"));
        // With no items sold, the returns heading takes the place of the first product, right
        // after the separator.
        QCOMPARE(devolucao, l.indexOf(kCabecalhoItens) + 2);
        QCOMPARE(l[devolucao + 1],
                 QStringLiteral("000789        BLUSA                                                  2          30,00          60,00"));
        // Returned pieces are counted apart and do not reduce the sold ones: 0 sold, 2 returned.
        // The products total stays 0,00 and the 2 x 30,00 shows up as the deduction checked next.
        QCOMPARE(comecando(l, QStringLiteral("Quantidade de peças.: ")),
                 QStringLiteral("Quantidade de peças.: 0                    Peças devolvidas: 2Total dos produtos:               0,00"));
        QCOMPARE(comecando(l, QString(65, QLatin1Char(' ')) + QStringLiteral("(-) Devolucao")),
                 QString(65, QLatin1Char(' ')) + QStringLiteral("(-) Devolucao..:              60,00"));
    }

    void ajustesZeradosSaem()
    {
        Venda v;
        v.item(QStringLiteral("1"), QStringLiteral("A"), 1, 50);
        v.cabecalho("MOV_ACR", 5.0);
        v.cabecalho("MOV_VFR", 1234.5);
        v.parcela(1, 1, 0, 50);
        const QStringList l = v.linhas();
        const qsizetype totais = l.indexOf(
            QStringLiteral("Quantidade de peças.: 1                                       Total dos produtos:              50,00"));
        // A line that was not found gives -1, and the slices below would then start at the top of
        // the text and compare unrelated lines. The expected line also shows that, with no
        // returns, their count is left blank and the products total keeps its column.
        QVERIFY(totais > 0);
        // No discount, no total: only the surcharge and freight, then the blank line; no condition.
        QCOMPARE(l.mid(totais + 1, 3),
                 (QStringList{QString(65, QLatin1Char(' ')) + QStringLiteral("(+) Acrescimo..:               5,00"),
                              QString(65, QLatin1Char(' ')) + QStringLiteral("(+) Frete nota.:           1.234,50"),
                              QString()}));
        // An instalment due on the sale's day; without cheque columns the line ends at the form.
        QCOMPARE(l.mid(totais + 4),
                 (QStringList{QString(),
                              QStringLiteral("Par Dias Vencimento          Valor Forma pagamento        Banco    Agência        "
                                             "Conta       Número"),
                              QStringLiteral("001 0    15/03/2026          50,00 Dinheiro             ")}));
    }

    void formasDePagamento_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("nome");
        // Cheque (2), Crediário (4) and Dinheiro (1) are covered by the tests above; these are
        // further codes, negative ones included. A new payment form needs a row here.
        const std::pair<int, const char *> formas[] = {
            {0, "Devolução"}, {3, "Cartão"}, {5, "Cred Shop"}, {6, "Débito Folha"}, {7, "Boleto"},
            {8, "Dep. Bancário"}, {9, "Pix"}, {10, "Cartão TEF"}, {-5, "Cartão presente"}, {-4, "Depósito matriz"},
            {-1, "Crédito"}};
        for (const auto &[f, n] : formas)
            QTest::newRow(n) << f << QString::fromUtf8(n);
    }
    void formasDePagamento()
    {
        QFETCH(int, forma);
        QFETCH(QString, nome);
        Venda v;
        v.item(QStringLiteral("1"), QStringLiteral("A"), 1, 1);
        // Due two days before the sale: the date goes back to 13/03/2026 but the days column shows
        // 2, without the sign.
        v.parcela(7, forma, -2, 1);
        // Instalments close the summary, so the last line is this one. leftJustified pads the name
        // to 21 characters and would not cut a longer one.
        QCOMPARE(v.linhas().constLast(), QStringLiteral("007 2    13/03/2026           1,00 ") + nome.leftJustified(21));
    }

    void cabecalhoIncompletoDaTextoVazio()
    {
        // A header without the customer fields cannot be summarised: the release goes without it.
        TClientDataSet cab, itens, vazio;
        cab.AddField(QStringLiteral("MOV_ORI"), ftInteger);
        cab.AddField(QStringLiteral("MOV_FPA"), ftInteger);
        cab.CreateDataSet();
        cab.AppendRecord({0, 1});
        itens.AddField(QStringLiteral("PRO_CCP"), ftString, 14);
        itens.CreateDataSet();
        // The item is needed to tell this case from the empty sale: with something to print, the
        // missing header fields are what leads to an empty text instead of a lone line end.
        itens.AppendRecord({QStringLiteral("1")});
        QCOMPARE(MontaResumoVenda(cab, itens, vazio, vazio, QString()), QString());
    }
};

PDV_TEST_MAIN(TstMontaResumoVenda)
#include "tst_montaresumovenda.moc"
