// The column chooser's and picker's list movers and the joined-table checks.
#include <framework/colunasrules.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {
// Three columns with distinct widths, so a test can tell by key and width which column moved and
// which kept its size.
ListaColunasRules tres(ListaColunasRules::Modo modo)
{
    ListaColunasRules r(modo);
    r.visiveis = {{"A", "Alfa", 100}, {"B", "Beta", 80}, {"C", "Gama", 60}};
    return r;
}
} // namespace

class TstColunasRules : public QObject {
    Q_OBJECT

private slots:
    // The default mode keeps at least one visible column, while Picker mode may be emptied.
    void ultimaColunaNuncaSai()
    {
        // With only A visible, both Remove(0) and RemoveTodos leave the list at one column. After
        // AdicionaTodos brings in B, removal is allowed again, yet RemoveTodos still keeps the
        // first column, A.
        ListaColunasRules r;
        r.visiveis = {{"A", "Alfa", 100}};
        r.disponiveis = {{"B", "Beta", -1}};
        QVERIFY(!r.PodeRemover());
        r.Remove(0);
        r.RemoveTodos();
        QCOMPARE(r.visiveis.size(), 1);
        r.AdicionaTodos();
        QVERIFY(r.PodeRemover());
        r.RemoveTodos();
        QCOMPARE(r.GetCamposAdicionado(), QStringLiteral("A"));

        // The same RemoveTodos call empties a Picker list, and PodeRemover then turns false
        // because nothing is left to take out.
        ListaColunasRules p = tres(ListaColunasRules::Modo::Picker);
        p.RemoveTodos();
        QVERIFY(p.visiveis.isEmpty());
        QVERIFY(!p.PodeRemover());
    }

    void moverPerdeALargura()
    {
        ListaColunasRules r = tres(ListaColunasRules::Modo::Seletor);
        QVERIFY(!r.PodeSubir(0));
        QVERIFY(!r.PodeDescer(2));
        // C moves from index 2 to 1 and its width goes from 60 to -1. B is only pushed down and
        // keeps 80, so just the moved column loses its width.
        r.Sobe(2);
        QCOMPARE(r.GetCamposAdicionado(), QStringLiteral("A;C;B"));
        QCOMPARE(r.visiveis[1].tamanho, -1);
        QCOMPARE(r.visiveis[2].tamanho, 80);
        // The target index counts positions before the dragged column is taken out: in A;C;B,
        // dropping A at 2 places it in front of B, giving C;A;B.
        r.Solta(0, 2);
        QCOMPARE(r.GetCamposAdicionado(), QStringLiteral("C;A;B"));
        // A stored width of -1 leaves Colunas as 0, so the 100 that A started with is gone after
        // the drop.
        QCOMPARE(r.Colunas()[1].Width, 0);
        QCOMPARE(r.Colunas()[2].Width, 80);
    }

    void tituloCurto()
    {
        // A one-letter title says too little, so the field name is appended in lower case. Two
        // letters, as in "Qt", are enough to stay as they are.
        QCOMPARE(ListaColunasRules::DescricaoCampo(QStringLiteral("Q"), QStringLiteral("MOI_Q01")), QStringLiteral("Q - moi_q01"));
        QCOMPARE(ListaColunasRules::DescricaoCampo(QStringLiteral("Qt"), QStringLiteral("MOI_Q01")), QStringLiteral("Qt"));
    }

    void tabelaLigacao_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("ligacao");
        QTest::addColumn<QString>("mensagem");
        // The first three rows blank one argument each, and the expected text shows which argument
        // is reported. The last two compare the number of keys split by semicolons: 2 against 1 is
        // refused, 2 against 2 gives the empty text that means valid.
        QTest::newRow("sem tabela") << "" << "A" << "B" << "Favor informar a tabela de ligação!";
        QTest::newRow("sem campo") << "COR" << "" << "B" << "Favor informar o campo!";
        QTest::newRow("sem campo de ligação") << "COR" << "A" << "" << "Favor informar o campo de ligação!";
        QTest::newRow("duas contra uma") << "COR" << "A;B" << "C" << "Chaves incompatíveis. Favor verificar!";
        QTest::newRow("pares iguais") << "COR" << "A;B" << "C;D" << "";
    }
    void tabelaLigacao()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, campos);
        QFETCH(QString, ligacao);
        QFETCH(QString, mensagem);
        QCOMPARE(ValidaTabelaLigacao(tabela, campos, ligacao), mensagem);
    }

    void configuracaoGravada()
    {
        QList<CampoEditor> campos{
            {"GRU_OBS", "OBS", "ftString", 40, 0, 3, "Obs", "GRUPO", "ALIAS_TAB"},
            {"GRU_NOM", "NOME", "ftString", 30, 0, 0, "", "GRUPO", "TAB_PRINCIPAL"},
            {"COR_NOM", "COR", "ftString", 30, 0, 2, "Cor", "COR", "COR_ALIAS"},
        };
        // Both joins carry the same alias on purpose: COR and CORES get equal results from
        // AliasTabela, as asserted below.
        QList<TabelaLigacaoEditor> tabelas{{"COR_ALIAS", "GRU_COR", "COR", "COR_COD", "COR_NOM"},
                                           {"COR_ALIAS", "GRU_CR2", "CORES", "COR_COD", ""}};
        const TRootFieldsGrid root = MontaConfiguracao(campos, tabelas);
        QCOMPARE(root.tableLeft[0].left, QStringLiteral(" left outer join COR COR_ALIAS on COR_ALIAS.COR_COD = TAB_PRINCIPAL.GRU_COR"));
        QCOMPARE(GridFieldsJson::AliasTabela(QStringLiteral("CORES")), GridFieldsJson::AliasTabela(QStringLiteral("COR")));
        // Three fields give only two tables, and COR comes first although its field is last in the
        // list.
        QCOMPARE(root.tables.size(), 2);
        QCOMPARE(root.tables[0].name, QStringLiteral("COR"));
        QCOMPARE(root.tables[1].fields.size(), 1);
        QCOMPARE(MontaConfiguracao({}, {}).tables.size(), 0);
        // An empty configuration still writes both arrays, so a reader finds the keys present with
        // no elements.
        QCOMPARE(GridFieldsJson::Escreve(MontaConfiguracao({}, {})), QByteArray("{\"tableLeft\":[],\"tables\":[]}"));
    }
};

PDV_TEST_MAIN(TstColunasRules)
#include "tst_colunasrules.moc"
