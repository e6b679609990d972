// The grid model of the client dataset in an offscreen QTableView: titles,
// display formats, hidden fields, title-click sorting and the current record.
#include <core/clientdataset.h>
#include <core/datasetmodel.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <memory>

namespace {

// Builds five fields and three records. MOI_COD is hidden, so the model has four columns and the
// date is column 3, not 4. The names are appended in descending order, which makes an ascending
// sort visibly reverse them. The caller owns the dataset and must keep it alive for as long as a
// model uses it.
std::unique_ptr<TClientDataSet> makeItens()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->AddField(QStringLiteral("PRO_CCP"), ftString, 14)->SetDisplayLabel(QString::fromUtf8("Código"));
    ds->AddField(QStringLiteral("PRO_NOM"), ftString, 120)->SetDisplayLabel(QStringLiteral("Produto"));
    TField *vlr = ds->AddField(QStringLiteral("SUBTOTAL"), ftCurrency, 2);
    vlr->SetDisplayLabel(QStringLiteral("Valor"));
    vlr->SetDisplayFormat(QStringLiteral("#,##0.00"));
    ds->AddField(QStringLiteral("MOI_COD"), ftInteger)->SetVisible(false);
    ds->AddField(QStringLiteral("MOI_DTE"), ftDate)->SetDisplayFormat(QStringLiteral("dd/mm/yy"));
    ds->CreateDataSet();
    // fromDecimal takes the digits and the number of decimals: 123456 with 2 is 1234.56.
    ds->AppendRecord({QStringLiteral("100"), QStringLiteral("Camisa"), QVariant::fromValue(Currency::fromDecimal(123456, 2)), 1,
                      QDate(2024, 3, 5)});
    ds->AppendRecord({QStringLiteral("200"), QStringLiteral("Bermuda"), QVariant::fromValue(Currency::fromDecimal(-50, 2)), 2,
                      QVariant()});
    ds->AppendRecord({QStringLiteral("300"), QStringLiteral("Agasalho"), QVariant::fromValue(Currency(99)), 3, QVariant()});
    // Puts the cursor on the first record, so that a later Last() is a real move for the view to
    // follow.
    ds->First();
    return ds;
}

} // namespace

// Each test builds its own dataset and a TDataSetModel over it. The dataset is declared first and
// so is destroyed last, after the model that points to it.
class TstDataSetModel : public QObject {
    Q_OBJECT

private slots:
    void shownInTableView()
    {
        auto ds = makeItens();
        TDataSetModel model(ds.get());
        QTableView view;
        view.setModel(&model);
        // This links the view's current row with the dataset's current record in both directions.
        // The cursor checks further down depend on it.
        model.bindSelection(view.selectionModel());
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
        QCOMPARE(model.columnOf(QStringLiteral("MOI_COD")), -1);
        // The "#,##0.00" pattern comes out with Brazilian separators, 1.234,56, and the null date
        // of the second record becomes an empty text.
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("1.234,56"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("-0,50"));
        QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("99,00"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("05/03/24"));
        QCOMPARE(model.index(1, 3).data().toString(), QString());
        QCOMPARE(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Wider for 120 characters than for 14.
        QVERIFY(model.columnWidth(1) > model.columnWidth(0));
        QCOMPARE(view.horizontalHeader()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Produto"));

        // The view follows the dataset, and the dataset follows the view.
        ds->Last();
        QCOMPARE(view.currentIndex().row(), 2);
        view.setCurrentIndex(model.index(1, 1));
        // Model rows count from 0 and RecNo from 1, so row 1 is record 2.
        QCOMPARE(ds->RecNo(), 2);
        QCOMPARE(ds->FieldByName(QStringLiteral("PRO_NOM"))->AsString(), QStringLiteral("Bermuda"));

        // An edit shows at once; an appended row appears.
        ds->Edit();
        ds->FieldByName(QStringLiteral("SUBTOTAL"))->SetAsString(QStringLiteral("2500"));
        // The cell shows the value while the record is still in edit, before Post(). Likewise an
        // appended record counts as a fourth row until Cancel() takes it away.
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("2.500,00"));
        ds->Post();
        ds->Append();
        QCOMPARE(model.rowCount(), 4);
        ds->Cancel();
        QCOMPARE(model.rowCount(), 3);
    }

    // Repeated clicks on one title switch the direction, and the dataset's index name records it:
    // "Crescente" or "Decrescente" followed by the field name.
    void titleClickSorts()
    {
        auto ds = makeItens();
        TDataSetModel model(ds.get());
        const int nome = model.columnOf(QStringLiteral("PRO_NOM"));
        QCOMPARE(model.clickTitle(nome), Qt::AscendingOrder);
        QCOMPARE(ds->IndexName(), QStringLiteral("CrescentePRO_NOM"));
        QCOMPARE(model.index(0, nome).data().toString(), QStringLiteral("Agasalho"));
        QCOMPARE(model.clickTitle(nome), Qt::DescendingOrder);
        QCOMPARE(ds->IndexName(), QStringLiteral("DecrescentePRO_NOM"));
        QCOMPARE(model.index(0, nome).data().toString(), QStringLiteral("Camisa"));
        QCOMPARE(model.clickTitle(nome), Qt::AscendingOrder);
        // Another title starts ascending.
        const int valor = model.columnOf(QStringLiteral("SUBTOTAL"));
        QCOMPARE(model.clickTitle(valor), Qt::AscendingOrder);
        QCOMPARE(model.index(0, valor).data().toString(), QStringLiteral("-0,50"));
        // The view's sort goes the same way.
        model.sort(valor, Qt::DescendingOrder);
        // The order is by value and not by displayed text: as text "99,00" would come before
        // "1.234,56" in a descending sort.
        QCOMPARE(model.index(0, valor).data().toString(), QStringLiteral("1.234,56"));

        TClientDataSet calc;
        calc.AddField(QStringLiteral("A"), ftInteger);
        calc.AddCalcField(QStringLiteral("B"), ftInteger);
        calc.CreateDataSet();
        TDataSetModel calcModel(&calc);
        // A calculated field cannot be sorted by. The call must return false and leave the dataset
        // without an index.
        QVERIFY(!calcModel.sortByField(QStringLiteral("B"), false));
        QVERIFY(calc.IndexName().isEmpty());
    }

    // Cells are read-only until setEditable(true). setData() then moves the dataset to the cell's
    // record and puts it in edit, but does not post.
    void editingThroughModel()
    {
        auto ds = makeItens();
        TDataSetModel model(ds.get());
        QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
        model.setEditable(true);
        QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
        QSignalSpy errors(&model, &TDataSetModel::editError);
        QVERIFY(model.setData(model.index(2, 2), QStringLiteral("10,5")));
        QCOMPARE(ds->State(), dsEdit);
        QCOMPARE(ds->RecNo(), 3);
        // A refused value returns false and reports through editError. The edit stays open with
        // the earlier 10,5 intact, as the Post() and the last check show.
        QVERIFY(!model.setData(model.index(2, 3), QStringLiteral("40/40/2024")));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("'40/40/2024' is not a valid date"));
        ds->Post();
        QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("10,50"));
    }
};

PDV_TEST_MAIN(TstDataSetModel)
#include "tst_datasetmodel.moc"
