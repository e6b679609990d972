// Searching while typing, sorting by a column and the HTML export of a grid's rows,
// and the header and printer mapping of text reports.
#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/gridhelpers.h>
#include <widgets/gridhelpers_view.h>

#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>
#include <memory>

namespace {

// Builds the open dataset the tests share in form but not in content: each call gives a fresh one,
// owned by the caller. The rows are in order of code but not of name (ANA stands before ABEL), so
// a sort by name visibly moves them.
std::unique_ptr<TClientDataSet> clientes()
{
    auto ds = std::make_unique<TClientDataSet>();
    // The export uses this name for the page title and, when no file name is given, for the file.
    ds->SetName(QStringLiteral("CDSVenda"));
    ds->AddField(QStringLiteral("CLI_COD"), ftInteger)->SetDisplayLabel(QStringLiteral("Código"));
    ds->AddField(QStringLiteral("CLI_NOM"), ftString, 60)->SetDisplayLabel(QStringLiteral("Nome"));
    ds->AddField(QStringLiteral("CLI_NAS"), ftDate)->SetDisplayLabel(QStringLiteral("Nascimento"));
    ds->AddField(QStringLiteral("CLI_LIM"), ftCurrency, 2)->SetDisplayLabel(QStringLiteral("Limite"));
    ds->AddField(QStringLiteral("CLI_OBS"), ftMemo);
    ds->AddField(QStringLiteral("CLI_FOT"), ftBlob);
    // The fields must be defined before this call, and the values appended below follow the order
    // in which they were added.
    ds->CreateDataSet();
    ds->AppendRecord({100, QStringLiteral("ANA"), QDate(1980, 1, 5), QVariant::fromValue(Currency(1500)), QString(), QVariant()});
    ds->AppendRecord({120, QStringLiteral("ABEL"), QDate(1990, 6, 1), QVariant::fromValue(Currency(20)), QString(), QVariant()});
    // The name holds markup characters to test the escaping in the HTML export, and the limit is a
    // zero that must still print as money.
    ds->AppendRecord({125, QStringLiteral("BRUNO <b>&"), QDate(2001, 3, 12), QVariant::fromValue(Currency(0)), QString(), QVariant()});
    ds->AppendRecord({200, QStringLiteral("CARLA"), QDate(1975, 12, 31), QVariant::fromValue(Currency(9)), QString(), QVariant()});
    return ds;
}

// Stands in for the printer and records what is printed as text, "line,column" followed by ":" for
// Imp and ">" for ImpD, so a test can tell which of the two was called.
class Pagina : public TextReportPrinter {
public:
    QStringList linhas;
    // Begins with one entry, so a mapping that was left alone can be told from one that was filled
    // or replaced.
    QStringList mapa{QStringLiteral("ANTES=EPSON")};
    QString impressora;
    void Imp(int l, int c, const QString &t) override { linhas << QStringLiteral("%1,%2:%3").arg(l).arg(c).arg(t); }
    void ImpD(int l, int c, const QString &t) override { linhas << QStringLiteral("%1,%2>%3").arg(l).arg(c).arg(t); }
    // The forms with a fourth argument drop it and record the same text as the short ones, so a
    // test can't tell them apart.
    void ImpF(int l, int c, const QString &t, unsigned) override { Imp(l, c, t); }
    void ImpD(int l, int c, const QString &t, unsigned) override { ImpD(l, c, t); }
    void Novapagina() override {}
    QStringList Mapeamento() const override { return mapa; }
    void SetMapeamento(const QStringList &m) override { mapa = m; }
    void SelecionaImpressora(const QString &n) override { impressora = n; }
};

} // namespace

class TstGridHelpers : public QObject {
    Q_OBJECT

    // Types the keys, returns the caption and leaves the dataset where the search put it.
    static QString digita(TClientDataSet &ds, const QString &teclas, TFieldType tipo, const QString &campo)
    {
        // The caption goes in with the window's title and is rewritten at each key. The search
        // part is replaced, not appended: after three keys it reads "Clientes Código: 123".
        QString caption = QStringLiteral("Clientes");
        for (QChar c : teclas)
            PesquisaIncremental(&ds, caption, c, tipo, campo);
        return caption;
    }

private slots:
    // The typed text is kept between calls, outside the dataset and the caption. Without this
    // reset, keys left by one row would become the start of the next row's search.
    void init() { ReiniciaPesquisa(); }

    void pesquisa_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("codigoAchado");
        // There is no code 123, so the search stops at 125, the next one up. Numbers are compared
        // as numbers, not as prefixes: "12" alone would stop at 100.
        QTest::newRow("inteiro vai ao mais próximo") << "CLI_COD" << int(ftInteger) << "123" << "123"
                                                     << "Clientes Código: 123" << 125;
        // The "x" empties the search and takes its part out of the caption. The record is 100 with
        // "12" typed and stays 100 after the clearing.
        QTest::newRow("letra num inteiro limpa") << "CLI_COD" << int(ftInteger) << "12x" << "" << "Clientes" << 100;
        // "ab" finds ABEL, and the backspace leaves "A", for which ABEL is still the first match
        // by name. Typed letters are turned into upper case.
        QTest::newRow("texto com retrocesso") << "CLI_NOM" << int(ftString) << "ab\b" << "A" << "Clientes Nome: A" << 120;
        QTest::newRow("texto minúsculo") << "CLI_NOM" << int(ftString) << "br" << "BR" << "Clientes Nome: BR" << 125;
        // The eighth digit completes the date: the record is found and the search empties itself,
        // so that a new date can be typed at once.
        QTest::newRow("data de oito dígitos recomeça") << "CLI_NAS" << int(ftDate) << "01061990" << "" << "Clientes" << 120;
        // Four digits are no date yet, so the record stays where First() put it: CARLA, born in
        // 1975, is the earliest. The caption already shows the separators.
        QTest::newRow("data incompleta") << "CLI_NAS" << int(ftDate) << "0106" << "0106" << "Clientes Nascimento: 01/06/" << 200;
        QTest::newRow("enter encerra") << "CLI_NOM" << int(ftString) << "c\r" << "" << "Clientes" << 200;
    }
    void pesquisa()
    {
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(QString, teclas);
        QFETCH(QString, busca);
        QFETCH(QString, caption);
        QFETCH(int, codigoAchado);
        auto ds = clientes();
        // The search relies on the index, so the dataset is sorted by the searched field before
        // the first key.
        ds->SetIndexFieldNames(campo);
        ds->First();
        QCOMPARE(digita(*ds, teclas, TFieldType(tipo), campo), caption);
        QCOMPARE(TextoPesquisa(), busca);
        QCOMPARE(ds->FieldByName(QStringLiteral("CLI_COD"))->AsInteger(), codigoAchado);
        // Controls that the search switches off must be back on when it returns, or the grid would
        // stop following the dataset.
        QVERIFY(!ds->ControlsDisabled());
    }

    void pesquisaForaDeNavegacao()
    {
        auto ds = clientes();
        ds->SetIndexFieldNames(QStringLiteral("CLI_COD"));
        QString caption = QStringLiteral("Clientes");
        PesquisaIncremental(ds.get(), caption, QLatin1Char('1'), ftInteger, QStringLiteral("CLI_COD"));
        // Once the dataset is being edited, a key no longer searches: moving would leave the
        // record being edited. The text already typed is dropped and the caption goes back to its
        // plain title.
        ds->Edit();
        PesquisaIncremental(ds.get(), caption, QLatin1Char('2'), ftInteger, QStringLiteral("CLI_COD"));
        QCOMPARE(TextoPesquisa(), QString());
        QCOMPARE(caption, QStringLiteral("Clientes"));
    }

    void pesquisaSelecao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("decrescente");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("codigoAchado");
        QTest::newRow("texto") << "CLI_NOM" << int(ftString) << false << "ca" << "Seleção - [ Nome: CA ]" << 200;
        QTest::newRow("texto em ordem decrescente") << "CLI_NOM" << int(ftString) << true << "ab"
                                                    << "Seleção - [ Nome: AB ]" << 120;
        // The comma is accepted as the decimal sign. The limits in order are 0, 9, 20 and 1500, so
        // 19,5 stops at 20, which belongs to code 120.
        QTest::newRow("decimal com vírgula") << "CLI_LIM" << int(ftCurrency) << false << "19,5"
                                             << "Seleção - [ Limite: 19,5 ]" << 120;
        // Eight digits that form no date clear the search. The 0 in the last column is not a code:
        // rows whose caption is the bare title are compared with the starting record instead.
        QTest::newRow("data inválida limpa") << "CLI_NAS" << int(ftDate) << false << "99999999" << "Seleção" << 0;
        QTest::newRow("letra em inteiro") << "CLI_COD" << int(ftInteger) << false << "1a" << "Seleção" << 0;
    }
    void pesquisaSelecao()
    {
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(bool, decrescente);
        QFETCH(QString, teclas);
        QFETCH(QString, caption);
        QFETCH(int, codigoAchado);
        auto ds = clientes();
        // The last argument sets the direction, 1 for ascending and 2 for descending. With 0, as
        // in ordenaAlternando, repeated calls alternate.
        OrdenaDataSet(*ds, campo, 0, QString(), decrescente ? 2 : 1);
        ds->First();
        if (decrescente)
            ds->Last();
        // Remembered because a cleared search must leave the dataset on the record it started
        // from.
        const int inicio = ds->FieldByName(QStringLiteral("CLI_COD"))->AsInteger();
        QString texto;
        for (QChar c : teclas)
            PesquisaIncrementalGrid(texto, QStringLiteral("Seleção"), c, TFieldType(tipo), campo, ds.get());
        // The text ends up as the whole caption, title included, though the title is passed in
        // anew with each key.
        QCOMPARE(texto, caption);
        const int achado = ds->FieldByName(QStringLiteral("CLI_COD"))->AsInteger();
        QCOMPARE(achado, caption == QStringLiteral("Seleção") ? inicio : codigoAchado);
    }

    void ordenaAlternando()
    {
        auto ds = clientes();
        // Dataset, model and view are declared in this order so that they are destroyed in
        // reverse: the view goes before the model it points to, and the model before the dataset.
        TDataSetModel model(ds.get());
        QTableView grid;
        grid.setModel(&model);
        QVERIFY(OrdenaGrid(grid, QStringLiteral("CLI_NOM"), 0, QString(), 0));
        QCOMPARE(ds->IndexName(), QStringLiteral("CrescenteCLI_NOM"));
        ds->First();
        QCOMPARE(ds->FieldByName(QStringLiteral("CLI_NOM"))->AsString(), QStringLiteral("ABEL"));
        // The same call again turns the order round. The direction can be read from the prefix of
        // the index name, Crescente or Decrescente, followed by the field.
        QVERIFY(OrdenaGrid(grid, QStringLiteral("CLI_NOM"), 0, QString(), 0));
        QCOMPARE(ds->IndexName(), QStringLiteral("DecrescenteCLI_NOM"));
        ds->First();
        QCOMPARE(ds->FieldByName(QStringLiteral("CLI_NOM"))->AsString(), QStringLiteral("CARLA"));
        QCOMPARE(ds->Tag(), 1);
        // The grid's current cell moves to the sorted column; CLI_NOM is the second field, so
        // column 1.
        QCOMPARE(grid.currentIndex().column(), 1);
        // The ascending index is gone after the second sort, so repeated sorting doesn't pile up
        // indexes.
        QCOMPARE(ds->IndexNames(), QStringList{QStringLiteral("DecrescenteCLI_NOM")});
    }

    void ordenaCampoExtra()
    {
        auto ds = clientes();
        // The third argument places the extra field: 2 puts it before the main field, so it leads
        // the sort, and 1 puts it after, where it just breaks ties.
        QVERIFY(OrdenaDataSet(*ds, QStringLiteral("CLI_NOM"), 2, QStringLiteral("CLI_COD"), 1));
        QCOMPARE(ds->IndexFields(), (QStringList{QStringLiteral("CLI_COD"), QStringLiteral("CLI_NOM")}));
        QVERIFY(OrdenaDataSet(*ds, QStringLiteral("CLI_NOM"), 1, QStringLiteral("CLI_COD"), 2));
        QCOMPARE(ds->IndexFields(), (QStringList{QStringLiteral("CLI_NOM"), QStringLiteral("CLI_COD")}));
    }

    void ordenaMemoNaoOrdena()
    {
        auto ds = clientes();
        TDataSetModel model(ds.get());
        QTableView grid;
        grid.setModel(&model);
        // A memo field can't be sorted by. The call answers false and leaves the dataset without
        // an index.
        QVERIFY(!OrdenaGrid(grid, QStringLiteral("CLI_OBS"), 0, QString(), 0));
        QCOMPARE(ds->IndexName(), QString());
        // This dataset was never opened and has no field X. The answer has to be false, not an
        // exception.
        TClientDataSet fechado;
        QVERIFY(!OrdenaDataSet(fechado, QStringLiteral("X"), 0, QString(), 0));
    }

    // Which rows the selection box marks; values that are no flag leave the row unmarked.
    void selecaoMarcada_data()
    {
        // The type number tells how the column is read: 3 as an integer, where just 1 marks the
        // row, and 1 as text, where S, X or A in upper case do. Type 2 marks nothing, even with an
        // "S" in the column.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("marcada");
        QTest::newRow("inteiro 1") << "NMARCA" << 3 << QVariant(1) << true;
        QTest::newRow("inteiro 0") << "NMARCA" << 3 << QVariant(0) << false;
        QTest::newRow("inteiro 2") << "NMARCA" << 3 << QVariant(2) << false;
        QTest::newRow("inteiro nulo") << "NMARCA" << 3 << QVariant() << false;
        QTest::newRow("texto S") << "FLAG" << 1 << QVariant(QStringLiteral("S")) << true;
        QTest::newRow("texto X") << "FLAG" << 1 << QVariant(QStringLiteral("X")) << true;
        QTest::newRow("texto A") << "FLAG" << 1 << QVariant(QStringLiteral("A")) << true;
        QTest::newRow("texto N") << "FLAG" << 1 << QVariant(QStringLiteral("N")) << false;
        QTest::newRow("texto minusculo") << "FLAG" << 1 << QVariant(QStringLiteral("s")) << false;
        QTest::newRow("texto nulo") << "FLAG" << 1 << QVariant() << false;
        // The column's own type doesn't decide: the text "1" read as an integer marks the row,
        // while the integer 1 read as text is "1", none of the marking letters.
        QTest::newRow("texto 1 como inteiro") << "FLAG" << 3 << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("texto que nao e numero") << "FLAG" << 3 << QVariant(QStringLiteral("S")) << false;
        QTest::newRow("inteiro 1 como texto") << "NMARCA" << 1 << QVariant(1) << false;
        QTest::newRow("outro tipo") << "FLAG" << 2 << QVariant(QStringLiteral("S")) << false;
        QTest::newRow("coluna ausente") << "OUTRA" << 3 << QVariant(1) << false;
    }
    void selecaoMarcada()
    {
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(QVariant, valor);
        QFETCH(bool, marcada);
        TClientDataSet ds;
        ds.AddField(QStringLiteral("NMARCA"), ftInteger);
        ds.AddField(QStringLiteral("FLAG"), ftString, 1);
        ds.CreateDataSet();
        ds.Append();
        // For the missing column the value goes into NMARCA, so the row does hold a 1 and the
        // answer false can come from nothing but the unknown name.
        ds.FieldByName(campo == QLatin1String("OUTRA") ? QStringLiteral("NMARCA") : campo)->SetValue(valor);
        ds.Post();
        QCOMPARE(SelecaoMarcada(ds, 0, campo, tipo), marcada);
        // Rows that are not there, and a closed dataset, are never marked.
        QVERIFY(!SelecaoMarcada(ds, 1, campo, tipo));
        QVERIFY(!SelecaoMarcada(ds, -1, campo, tipo));
        // Closing comes last, since the checks above need the open dataset with its one row.
        ds.Close();
        QVERIFY(!SelecaoMarcada(ds, 0, campo, tipo));
    }

    void exportaHtml()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/html-XXXXXX"));
        auto ds = clientes();
        // The sort gives the export an order to name in its header, where "Ordem" shows CLI_COD.
        OrdenaDataSet(*ds, QStringLiteral("CLI_COD"), 0, QString(), 1);
        // The export has to walk through the rows, so the dataset is put on the third one and into
        // edit mode first. Both the position and the pending edit must survive.
        ds->SetRecNo(3);
        ds->Edit();
        QString gravado;
        // The spaces around the path are trimmed and the extension is replaced by ".html". The
        // path really written comes back through the last argument, so callers should use that
        // one.
        QVERIFY(ExportaHTML(*ds, QStringLiteral("  ") + dir.path() + QStringLiteral("/clientes.txt "), &gravado));
        QCOMPARE(gravado, dir.path() + QStringLiteral("/clientes.html"));
        QCOMPARE(ds->RecNo(), 3);
        QCOMPARE(ds->State(), dsEdit);
        ds->Cancel();
        QFile f(gravado);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.startsWith(QStringLiteral(" <!DOCTYPE html> <html> <head>\r\n<title>CDSVenda</title></head>\r\n<body>"
                                               "<table border=\"2\" style=\"width:20%\">\t  <tr>    <th>Emissão:</th>    <td>")));
        // Without a filter the header says so instead of leaving the cell empty.
        QVERIFY(html.contains(QStringLiteral("    <th>Filtro:</th>    <td> Sem Filtro </td>  <tr>    <th>Ordem:</th>    <td>CLI_COD </td>\r\n")));
        QVERIFY(html.contains(QStringLiteral("<table border=\"1\" style=\"width:100%\">\t<tr><th>CLI_COD</th><th>CLI_NOM</th>"
                                             "<th>CLI_NAS</th><th>CLI_LIM</th><th>CLI_OBS</th></tr>\r\n")));
        // Two heading rows are written: the field names first, then the display labels.
        QVERIFY(html.contains(QStringLiteral("<tr><th>Código</th><th>Nome</th>")));
        // Record 125 in full: markup in the name is escaped, the date is written day first, money
        // is right-aligned with its symbol, and the empty memo still takes up its cell.
        QVERIFY(html.contains(QStringLiteral("<tr><td>125</td><td>BRUNO &lt;b&gt;&amp;</td><td>12/03/2001</td><td align=\"right\">R$ 0,00<td></td></tr>\r\n")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"right\">R$ 1.500,00")));
        // The blob column is left out altogether, while the memo keeps its column.
        QVERIFY(!html.contains(QStringLiteral("CLI_FOT")));
        QVERIFY(html.endsWith(QStringLiteral("</table></body></html>\r\n")));
    }

    void exportaHtmlSemNome()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/htmlroot-XXXXXX"));
        // With no file name the export writes below the data root, so the root is pointed at a
        // temporary directory before the call.
        qputenv("PDV_DATA_ROOT", dir.path().toUtf8());
        auto ds = clientes();
        QString gravado;
        QVERIFY(ExportaHTML(*ds, QString(), &gravado));
        // The file name comes from the dataset, here CDSVenda, inside a folder named C.
        QVERIFY2(gravado.endsWith(QStringLiteral("C/CDSVenda.html")), qPrintable(gravado));
        QVERIFY(QFileInfo::exists(gravado));
    }

    void cabecalho()
    {
        Pagina p;
        // The arguments after the title are the line, the width, the page number and the text for
        // the second line. Left-hand texts start at column 1 and right-hand ones are given column
        // 80, one past the width of 79. The page number is padded to four digits: 7 becomes 0007.
        ImprimeCabecalhoRDprint(p, QStringLiteral("Caixa"), 3, 79, 7, QStringLiteral("Loja 1"));
        QCOMPARE(p.linhas.size(), 4);
        QCOMPARE(p.linhas[0], QStringLiteral("3,1:Caixa"));
        // Just the position is compared, as the text printed here is not among the arguments.
        QVERIFY(p.linhas[1].startsWith(QStringLiteral("3,80>")));
        QCOMPARE(p.linhas[2], QStringLiteral("4,1:Loja 1"));
        QCOMPARE(p.linhas[3], QStringLiteral("4,80>Pagina: 0007"));
    }

    void mapeamento_data()
    {
        QTest::addColumn<bool>("bobina");
        QTest::addColumn<QString>("habilitado");
        QTest::addColumn<QStringList>("instaladas");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<int>("entradas");
        // With "N" the mapping is left as it was, with its single entry.
        QTest::newRow("desabilitado") << false << "N" << QStringList{} << false << 1;
        // The installed name merely contains "Bobina", and that is enough: "Bobina 80mm" matches.
        // The mapping is then replaced by one entry and that printer is selected.
        QTest::newRow("bobina instalada") << true << "S" << QStringList{QStringLiteral("Epson"), QStringLiteral("Bobina 80mm")} << true << 1;
        QTest::newRow("bobina ausente") << true << "S" << QStringList{QStringLiteral("Epson")} << false << 1;
        // The answer is false here too, although the mapping has been filled with 25 entries. True
        // is expected just when the Bobina printer was found and selected.
        QTest::newRow("mapa completo") << false << "S" << QStringList{} << false << 25;
    }
    void mapeamento()
    {
        QFETCH(bool, bobina);
        QFETCH(QString, habilitado);
        QFETCH(QStringList, instaladas);
        QFETCH(bool, resposta);
        QFETCH(int, entradas);
        Pagina p;
        QCOMPARE(ConfiguraImpressoraRDprint(p, bobina, habilitado, instaladas), resposta);
        QCOMPARE(p.mapa.size(), entradas);
        if (resposta) {
            QCOMPARE(p.mapa, QStringList{QStringLiteral("Bobina=Bobina")});
            QCOMPARE(p.impressora, QStringLiteral("Bobina"));
        }
        // The first and last entries pin the order of the list as well as its ends.
        if (entradas == 25) {
            QCOMPARE(p.mapa.first(), QStringLiteral("GRAFICO=GRAFICO"));
            QCOMPARE(p.mapa.last(), QStringLiteral("BEMATECH=BOBINA"));
        }
    }
};

// The grid tests create a QTableView, which needs a QApplication, so this test can't use the
// GUI-less main of the other two.
PDV_TEST_MAIN(TstGridHelpers)
#include "tst_gridhelpers.moc"
