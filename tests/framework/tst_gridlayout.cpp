// Grid layouts: the stored JSON, its reading, who may arrange grids and the TELA rows per user.
#include <core/clientdataset.h>
#include <framework/gridlayout.h>
#include <schema/steplibrary.h>

#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Picks the TELA table and whatever mentions GEN_TEL_COD out of the product's own base statements,
// so the test runs on the real definition and not on a copy of it. The space after the table name
// matters: without it, a table whose name merely starts with TELA would match too. The statements
// run in the order of the list.
void criaTela(FbDatabase &db)
{
    for (const QString &sql : Schema::baseStatements())
        if (sql.contains(QLatin1String("CREATE TABLE TELA ")) || sql.contains(QLatin1String("GEN_TEL_COD")))
            db.executeImmediate(sql);
}

// Builds a one-row user record with just the fields a test names, since the absence of a field is
// itself a case to check. The values must come in the same order as the field names.
std::unique_ptr<TClientDataSet> usuario(const QVariantList &valores, const QStringList &campos)
{
    auto ds = std::make_unique<TClientDataSet>();
    for (const QString &c : campos)
        ds->AddField(c, c == QLatin1String("USU_COL") ? ftInteger : ftString, 1);
    // The fields have to be declared before this call, and the record can be appended only after
    // it.
    ds->CreateDataSet();
    ds->AppendRecord(valores);
    return ds;
}

} // namespace

class TstGridLayout : public QObject {
    Q_OBJECT

private slots:
    void escritaExata()
    {
        const QByteArray json = GridLayout::EscreveJson(
            GridLayout::ElementosDasColunas({{QStringLiteral("COR_NOM"), QStringLiteral("Descrição"), 120, true},
                                             {QString(), QStringLiteral("sem campo"), 50, true}}));
        QCOMPARE(json, QByteArray("{\"fields\":[{\"displayName\":\"Descri\\u00E7\\u00E3o\",\"displayWidth\":-1,"
                                  "\"fieldName\":\"COR_NOM\",\"width\":120}]}"));
    }

    void escapes()
    {
        // The \x01 is followed by g on purpose: a C++ hex escape takes in every hex digit after
        // it, so a letter from a to f there would change the character. The slash is escaped on
        // writing as well, and reading has to undo it.
        const QByteArray json =
            GridLayout::EscreveJson({{QStringLiteral("a\"b\\c/d\te\nf\x01g"), -1, QStringLiteral("X"), 1}});
        QVERIFY(json.contains("a\\\"b\\\\c\\/d\\te\\nf\\u0001g"));
        const Result<QList<TFieldsDTO>> lidos = GridLayout::LeJson(json);
        QVERIFY(lidos);
        QCOMPARE(lidos.value().first().displayName, QStringLiteral("a\"b\\c/d\te\nf\x01g"));
    }

    // In these rows displayWidth is what field A ends up with in the dataset. A is created with
    // size 10, so 10 means that the layout left it alone.
    void leitura_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QList<int>>("larguras");
        QTest::addColumn<int>("displayWidth");
        // The first fields array is empty and the second holds A, so a reader that kept the first
        // would return no column.
        QTest::newRow("membro repetido vale o ultimo")
            << QByteArray(R"({"fields":[],"outro":1,"fields":[{"fieldName":"A","displayName":"a","displayWidth":-1,"width":70}]})")
            << true << QStringList{QStringLiteral("A")} << QList<int>{70} << 10;
        QTest::newRow("elemento sem campo nao gera coluna")
            << QByteArray(R"({"fields":[{"fieldName":"","width":5},{"fieldName":"A","displayWidth":-1,"width":9,"x":1}]})")
            << true << QStringList{QStringLiteral("A")} << QList<int>{9} << 10;
        // A displayWidth of 12 goes to the dataset field, and the column gets width 0 instead of
        // 300. With -1, as in the rows above, it is the other way round: the column takes width
        // and the field keeps its 10.
        QTest::newRow("displayWidth positivo ignora width")
            << QByteArray(R"({"fields":[{"fieldName":"A","displayName":"a","displayWidth":12,"width":300}]})")
            << true << QStringList{QStringLiteral("A")} << QList<int>{0} << 12;
        // A missing displayWidth reads as 0 and not as -1, so it counts as a given value and the
        // field goes from 10 to 0.
        QTest::newRow("membros ausentes valem zero")
            << QByteArray(R"({"fields":[{"fieldName":"A"}]})") << true << QStringList{QStringLiteral("A")}
            << QList<int>{0} << 0;
        QTest::newRow("json quebrado") << QByteArray("{\"fields\":[") << false << QStringList{} << QList<int>{} << 10;
        QTest::newRow("nao e objeto") << QByteArray("[1,2]") << false << QStringList{} << QList<int>{} << 10;
    }

    void leitura()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valido);
        QFETCH(QStringList, campos);
        QFETCH(QList<int>, larguras);
        QFETCH(int, displayWidth);
        TClientDataSet ds;
        ds.AddField(QStringLiteral("A"), ftString, 10);
        ds.CreateDataSet();
        const Result<QList<TFieldsDTO>> lido = GridLayout::LeJson(json);
        QCOMPARE(lido.ok(), valido);
        // A failed read is turned into an empty list, so the invalid rows run through the same
        // checks and show that no column appears and the field stays untouched. The dataset is
        // passed because the layout also writes to its fields.
        const QList<TColumn> colunas = GridLayout::ColunasDoLayout(lido ? lido.value() : QList<TFieldsDTO>(), &ds);
        QStringList nomes;
        QList<int> ws;
        for (const TColumn &c : colunas) {
            nomes << c.FieldName;
            ws << c.Width;
        }
        QCOMPARE(nomes, campos);
        QCOMPARE(ws, larguras);
        QCOMPARE(ds.FieldByName(QStringLiteral("A"))->DisplayWidth(), displayWidth);
    }

    // Writes two columns and reads them back, with accents in the titles. No dataset is given
    // here, so ColunasDoLayout has to build the columns from the elements alone.
    void idaEVolta()
    {
        const QList<TColumn> colunas = {{QStringLiteral("COR_COD"), QStringLiteral("Código"), 60, true},
                                        {QStringLiteral("COR_NOM"), QStringLiteral("Descrição ção"), 220, true}};
        const Result<QList<TFieldsDTO>> lidos =
            GridLayout::LeJson(GridLayout::EscreveJson(GridLayout::ElementosDasColunas(colunas)));
        QVERIFY(lidos);
        const QList<TColumn> volta = GridLayout::ColunasDoLayout(lidos.value(), nullptr);
        // QCOMPARE leaves the test when it fails, so the loop below cannot index past the end of a
        // shorter list.
        QCOMPARE(volta.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(volta[i].FieldName, colunas[i].FieldName);
            QCOMPARE(volta[i].Title, colunas[i].Title);
            QCOMPARE(volta[i].Width, colunas[i].Width);
        }
    }

    void chaveEPermissao_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<bool>("supervisor");
        QTest::addColumn<int>("chave");
        QTest::addColumn<bool>("pode");
        // The key is the user's code, with 1 taking the place of zero, an empty value or a missing
        // field. Permission comes from either side: USU_CTP equal to S is enough here, and the
        // supervisor flag is enough in the third row although USU_CTP is N.
        QTest::newRow("usuario 7 que arruma") << QStringList{"USU_COL", "USU_CTP"} << QVariantList{7, "S"} << false << 7 << true;
        QTest::newRow("usuario zero vale um") << QStringList{"USU_COL", "USU_CTP"} << QVariantList{0, "N"} << false << 1 << false;
        QTest::newRow("sem USU_COL vale um") << QStringList{"USU_CTP"} << QVariantList{"N"} << true << 1 << true;
        QTest::newRow("codigo vazio vale um") << QStringList{"USU_COL"} << QVariantList{QVariant()} << false << 1 << false;
    }

    void chaveEPermissao()
    {
        QFETCH(QStringList, campos);
        QFETCH(QVariantList, valores);
        QFETCH(bool, supervisor);
        auto ds = usuario(valores, campos);
        QTEST(GridLayout::ChaveUsuario(ds.get()), "chave");
        QTEST(GridLayout::PodeConfigurarGrid(supervisor, ds.get()), "pode");
    }

    void linhasPorUsuario()
    {
        TestSupport::TempDatabase db;
        criaTela(db.db());
        TelaLayoutStore store(db.db());
        // Before the first save the look-up reports that nothing was found, which is how a caller
        // tells a missing row from an empty layout.
        QVERIFY(!store.Le(QStringLiteral("TFrmCadCor"), QStringLiteral("DBGPesquisa"), 1).encontrada);
        store.Grava(QStringLiteral("TFrmCadCor"), QStringLiteral("DBGPesquisa"), 1, "{\"fields\":[]}", QStringLiteral("COR_NOM"),
                    QStringLiteral("D"));
        store.Grava(QStringLiteral("TFrmCadCor"), QStringLiteral("DBGPesquisa"), 2, "{\"fields\":[1]}", QString(), QStringLiteral("C"));
        // A second save of one user replaces his row only.
        store.Grava(QStringLiteral("TFrmCadCor"), QStringLiteral("DBGPesquisa"), 1, "{\"fields\":[2]}", QStringLiteral("COR_NOM"),
                    QStringLiteral("D"));
        const auto um = store.Le(QStringLiteral("TFrmCadCor"), QStringLiteral("DBGPesquisa"), 1);
        QVERIFY(um.encontrada);
        QCOMPARE(um.ccu, QByteArray("{\"fields\":[2]}"));
        QCOMPARE(um.ind, QStringLiteral("COR_NOM"));
        QCOMPARE(um.tpi, QStringLiteral("D"));
        QCOMPARE(store.Le(QStringLiteral("TFrmCadCor"), QStringLiteral("DBGPesquisa"), 2).ccu, QByteArray("{\"fields\":[1]}"));
        FbTransaction tr(db.db());
        // Three saves were made for two users, so two rows must remain. A store that inserted on
        // each save would leave three.
        FbStatement st(tr, QStringLiteral("select count(*) from TELA"));
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), 2);
    }
};

PDV_TEST_GUILESS_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"
