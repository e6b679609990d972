// The base data screen's rules: sort direction, export checks, the worksheet file and the
// rows by size grid.
#include <core/clientdataset.h>
#include <framework/formzelto_rules.h>
#include <framework/xlsxwriter.h>

#include <QtCore/QRegularExpression>

#include <tests/support/testmain.h>
#include <tests/support/xlsxteste.h>
#include <QtTest/QTest>

class TstFormZeltoRules : public QObject {
    Q_OBJECT

private slots:
    void tresCliquesNoMesmoTitulo_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QList<bool>>("esperado");
        // The stored letter decides only the first click, C for ascending and D for descending;
        // each later click on the same title reverses the order.
        QTest::newRow("guardada crescente") << "C" << QList<bool>{false, true, false};
        QTest::newRow("guardada decrescente") << "D" << QList<bool>{true, false, true};
    }

    void tresCliquesNoMesmoTitulo()
    {
        QFETCH(QString, guardada);
        QFETCH(QList<bool>, esperado);
        TClientDataSet ds;
        ds.AddField(QStringLiteral("COR_NOM"), ftString, 20);
        ds.AddField(QStringLiteral("COR_COD"), ftInteger);
        ds.CreateDataSet();
        ds.AppendRecord({QStringLiteral("B"), 1});
        ds.AppendRecord({QStringLiteral("A"), 2});
        // The counter outlives the clicks, so the stored direction is used for the first one only.
        int primeiraVez = 0;
        QList<bool> obtido;
        for (int i = 0; i < 3; ++i) {
            // The current index name must be read before AplicaOrdem replaces it, since it tells
            // whether the same title was clicked again.
            const bool desc = FormZeltoRules::OrdemDescendente(primeiraVez, guardada, ds.IndexName(), QStringLiteral("COR_NOM"));
            FormZeltoRules::AplicaOrdem(ds, QStringLiteral("COR_NOM"), desc);
            obtido << desc;
            ds.First();
            // Checks the rows as well as the flag: descending puts B first, ascending puts A
            // first.
            QCOMPARE(ds.FieldByName(QStringLiteral("COR_NOM"))->AsString(), desc ? QStringLiteral("B") : QStringLiteral("A"));
        }
        QCOMPARE(obtido, esperado);
        // Another title then starts ascending; the index list stays short.
        QVERIFY(!FormZeltoRules::OrdemDescendente(primeiraVez, guardada, ds.IndexName(), QStringLiteral("COR_COD")));
        // Repeated sorting must reuse or replace its indexes; one more for each click would exceed
        // two here.
        QVERIFY(ds.IndexNames().size() <= 2);
    }

    void verificacoesDeExportacao()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("A"), ftString, 5);
        ds.CreateDataSet();
        // The checks return the message to show, and an empty text means the export may go on.
        QCOMPARE(FormZeltoRules::VerificaDadosExportacao(&ds), QStringLiteral("Sem informações para exportar."));
        ds.AppendRecord({QStringLiteral("x")});
        QVERIFY(FormZeltoRules::VerificaDadosExportacao(&ds).isEmpty());
        // A record being edited blocks the export with the same message as an empty dataset,
        // although a row is there.
        ds.Edit();
        QCOMPARE(FormZeltoRules::VerificaDadosExportacao(&ds), QStringLiteral("Sem informações para exportar."));
        ds.Cancel();

        TClientDataSet usuario;
        usuario.AddField(QStringLiteral("USU_EXEL"), ftString, 1);
        usuario.CreateDataSet();
        // N refuses the export and S allows it.
        usuario.AppendRecord({QStringLiteral("N")});
        QCOMPARE(FormZeltoRules::VerificaPermissaoExportacao(&usuario),
                 QStringLiteral("Usuário sem permissão para exportação de dados!"));
        usuario.Edit();
        usuario.FieldByName(QStringLiteral("USU_EXEL"))->SetAsString(QStringLiteral("S"));
        usuario.Post();
        QVERIFY(FormZeltoRules::VerificaPermissaoExportacao(&usuario).isEmpty());
        // A user dataset without the USU_EXEL field is allowed to export, so a missing field does
        // not count as a refusal.
        TClientDataSet semCampo;
        semCampo.AddField(QStringLiteral("USU_COL"), ftInteger);
        semCampo.CreateDataSet();
        QVERIFY(FormZeltoRules::VerificaPermissaoExportacao(&semCampo).isEmpty());
    }

    void nomeDaPlanilha()
    {
        const QString titulo = QStringLiteral("Cadastro de cores: consulta geral [loja] #1 e mais");
        QCOMPARE(titulo.size() > 30, true);
        // The title is cut at 30 characters and then loses the colon: the first 30 end in "ge",
        // and 29 remain. Removing the colon before the cut would have left "ger". Excel refuses
        // colons and brackets in a sheet name and takes at most 31 characters.
        QCOMPARE(FormZeltoRules::NomePlanilha(titulo), QStringLiteral("Cadastro de cores consulta ge"));
    }

    void planilhaComNegritos()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("NOME"), ftString, 20)->SetDisplayLabel(QStringLiteral("Descrição"));
        ds.AddField(QStringLiteral("VALOR"), ftCurrency);
        // This hidden field is not exported as a column; a value in it makes the row bold.
        ds.AddField(QStringLiteral("GRUPOEXCEL"), ftString, 20)->SetVisible(false);
        ds.CreateDataSet();
        // The first record has the marker and must come out bold; the second has a null there and
        // stays plain.
        ds.AppendRecord({QStringLiteral("Grade"), QVariant(), QStringLiteral("Grade")});
        ds.AppendRecord({QStringLiteral("Camisa <M>"), QStringLiteral("12,5"), QVariant()});
        XlsxWriter planilha;
        planilha.SetNomePlanilha(FormZeltoRules::NomePlanilha(QStringLiteral("Cores")));
        FormZeltoRules::PreencheExcel(ds, planilha);
        // One title row plus the two records, so record n is in row n + 1 counting from zero.
        QCOMPARE(planilha.Linhas(), 3);
        QVERIFY(planilha.Negrito(0));
        QVERIFY(planilha.Negrito(1));
        QVERIFY(!planilha.Negrito(2));

        // The X's are replaced to make a unique name, and the folder is deleted with its contents
        // when the object goes out of scope.
        QTemporaryDir dir(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath()) + QStringLiteral("/xlsx-XXXXXX"));
        const QString arquivo = dir.filePath(QStringLiteral("cores.xlsx"));
        QVERIFY(planilha.Grava(arquivo));
        const QByteArray folha = TestSupport::parteXlsx(arquivo, "xl/worksheets/sheet1.xml");
        // Inline texts; the space-keeping mark is optional where a text has no blanks at its ends.
        const auto texto = [&folha](const char *celula, const char *estilo, const QString &valor) {
            // Only the value is escaped for the pattern, so it must be passed in the form it has
            // in the XML, with entities already in place. The cell and style go in as they are.
            const QString padrao = QStringLiteral("<c r=\"%1\"%2 t=\"inlineStr\"><is><t( xml:space=\"preserve\")?>%3</t>")
                                       .arg(QLatin1String(celula), QLatin1String(estilo), QRegularExpression::escape(valor));
            return QRegularExpression(padrao).match(QString::fromUtf8(folha)).hasMatch();
        };
        // Style 1 is expected on the bold title cell, while A3 must have no style at all.
        QVERIFY(texto("A1", " s=\"1\"", QStringLiteral("Descrição")));
        QVERIFY(texto("A3", "", QStringLiteral("Camisa &lt;M&gt;")));
        // The value entered as "12,5" is stored as a number with a point and no text type, so a
        // spreadsheet can calculate with it.
        QVERIFY(folha.contains("<c r=\"B3\"><v>12.5</v></c>"));
        QVERIFY(TestSupport::parteXlsx(arquivo, "xl/workbook.xml").contains("<sheet name=\"Cores\""));
        QVERIFY(TestSupport::parteXlsx(arquivo, "[Content_Types].xml").contains("spreadsheetml.sheet.main+xml"));
        QVERIFY(TestSupport::parteXlsx(arquivo, "xl/styles.xml").contains("<b/>"));
    }

    void exportacaoPorGrade()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("PRO_NOM"), ftString, 20)->SetDisplayLabel(QStringLiteral("Produto"));
        // Each size has a label field and a quantity field, numbered 01 to 14 with a leading zero.
        for (int t = 1; t <= 14; ++t) {
            const QString n = QString::number(t).rightJustified(2, QLatin1Char('0'));
            ds.AddField(QStringLiteral("GRD_G") + n, ftString, 5);
            ds.AddField(QStringLiteral("PRO_Q") + n, ftInteger);
        }
        ds.AddField(QStringLiteral("PRO_GRD"), ftInteger);
        ds.CreateDataSet();
        // Fills the sizes in order from 01 and leaves the rest null. A quantity list shorter than
        // the labels would give 0 for the missing ones.
        auto linha = [&](const QString &nome, const QStringList &rotulos, const QList<int> &qtd) {
            ds.Append();
            ds.FieldByName(QStringLiteral("PRO_NOM"))->SetAsString(nome);
            for (int t = 0; t < rotulos.size(); ++t) {
                const QString n = QString::number(t + 1).rightJustified(2, QLatin1Char('0'));
                ds.FieldByName(QStringLiteral("GRD_G") + n)->SetAsString(rotulos[t]);
                ds.FieldByName(QStringLiteral("PRO_Q") + n)->SetAsInteger(qtd.value(t));
            }
            ds.Post();
        };
        linha(QStringLiteral("Camisa"), {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G")}, {1, 0, 3});
        // This product has other sizes and stands between two that share P, M and G, so the rows
        // must be regrouped and not just copied.
        linha(QStringLiteral("Calça"), {QStringLiteral("38"), QStringLiteral("40")}, {2, 5});
        linha(QStringLiteral("Blusa"), {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G")}, {0, 4, 0});
        QVERIFY(FormZeltoRules::TemGrade(ds, 0));

        TClientDataSet grade;
        // The listed columns are carried over, and the size columns are added with the quantities
        // under their labels.
        FormZeltoRules::MontaDataSetGrade(ds, {{QStringLiteral("PRO_NOM"), QStringLiteral("Produto"), 0, true}}, grade);
        // "38-40-..." sorts before "P--M--G--": the first group's labels are the titles.
        QCOMPARE(grade.FieldByName(QStringLiteral("GRD_G01"))->DisplayLabel(), QStringLiteral("38"));
        // The first group has only two sizes, so the third title is a blank placeholder.
        QCOMPARE(grade.FieldByName(QStringLiteral("GRD_G03"))->DisplayLabel(), QStringLiteral("  "));
        // Each row is flattened to marker, product, first size and second size, so content and
        // order are compared together.
        QStringList linhas;
        grade.First();
        while (!grade.Eof()) {
            linhas << grade.FieldByName(QStringLiteral("GRUPOEXCEL"))->AsString() + QLatin1Char('|')
                    + grade.FieldByName(QStringLiteral("PRO_NOM"))->AsString() + QLatin1Char('|')
                    + grade.FieldByName(QStringLiteral("GRD_G01"))->AsString() + QLatin1Char('|')
                    + grade.FieldByName(QStringLiteral("GRD_G02"))->AsString();
            grade.Next();
        }
        // The group 38/40 needs no heading row because its labels are already the titles. The next
        // group starts with a "Grade" row that carries P and M in the size columns; PreencheExcel
        // prints such a marked row in bold. Camisa and Blusa follow in their original order, and a
        // quantity of 0 becomes an empty cell: Camisa has 1, 0, 3 and shows nothing under M.
        QCOMPARE(linhas, (QStringList{QStringLiteral("|Calça|2|5"), QStringLiteral("Grade||P|M"),
                                      QStringLiteral("|Camisa|1|"), QStringLiteral("|Blusa||4")}));
    }
};

PDV_TEST_GUILESS_MAIN(TstFormZeltoRules)
#include "tst_formzelto_rules.moc"
