// The selection catalogue of the till, its conditions and the "F6-Seleção" button.
#include <framework/buttonselecao.h>
#include <framework/selecao.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Checks how chosen codes become SQL conditions and how the selection button reflects them. A test
// usually takes a parameter from the filter, gives it a database field, passes chosen and unchosen
// codes to Seleciona, and reads the text left in Retornos.Selecao. FinalizaSelecao then gathers
// the conditions into fSelecaoGeral, and the button turns bold while one remains. No database is
// opened here: the SQL is compared as text, so spacing and brackets matter.
class TstSelecao : public QObject {
    Q_OBJECT

private slots:
    void botaoNovoTemOCatalogoCompleto()
    {
        TButtonSelecaoPDV botao(nullptr);
        QCOMPARE(botao.text(), QStringLiteral("F6-Seleção"));
        QVERIFY(!botao.font().bold());
        QVERIFY(botao.AbrirTela());
        // The order is part of the check, since names are compared by position. A new catalogue
        // entry needs its name at the same index here, and the size below and the fixed index 23
        // for Vendedor may need to follow.
        const QStringList chaves{"Cliente", "Forma", "Municipio", "Estado", "CFOP", "Grupo", "Marca", "OPComercial",
                                 "DocFiscal", "Produto", "Funcionario", "Localizacao", "LocalizacaoProduto",
                                 "TipoMovimento", "IntermediadorEcommerce", "Ecommerce", "Tags", "Filial", "Operador",
                                 "Cor", "Colecao", "Guia", "CanalVenda", "Vendedor", "Artigo", "Modelo",
                                 "GrupoEconomico", "Modelista", "Pauta"};
        const auto &lista = botao.Filtros()->ListaParametros();
        // A failed comparison leaves the test at once, so a longer catalogue cannot make the loop
        // read past the end of chaves.
        QCOMPARE(lista.size(), 29);
        for (int i = 0; i < lista.size(); ++i) {
            QCOMPARE(lista[i]->NomeComponente(), chaves[i]);
            QVERIFY(!lista[i]->AtivaTab());
            // A new parameter has no field yet, so its tab is off and its condition is empty; the
            // other tests switch it on with SetCampoSelecao.
            QVERIFY(lista[i]->Retornos.Selecao.isEmpty());
            QCOMPARE(lista[i]->Situacao, tsTodos);
            QCOMPARE(lista[i]->Condicao, cOr);
            QVERIFY(lista[i]->FiltroTela);
        }
        TFiltroParametro *vendedor = lista[23];
        QCOMPARE(vendedor, botao.Filtros()->Vendedor());
        // The three pieces must join into one valid statement with a single where. Pauta, checked
        // further down, has an addition that brings its own where instead of continuing one with
        // and.
        QCOMPARE(vendedor->SQL + vendedor->Where + vendedor->WhereAdicionalAtivo,
                 QStringLiteral("Select FUN_COD, FUN_NOM, 0 as NMARCA from FUNCIONARIO Where FUN_VND = 'S' and FUN_SIT = 'A'"));
        QCOMPARE(botao.Filtros()->Cor()->NomeTelaCadastro, QStringLiteral("TFrmCadCor"));
        QVERIFY(botao.Filtros()->Cliente() != nullptr);
        QVERIFY(botao.Filtros()->Cliente()->RetornoString);
        QVERIFY(botao.Filtros()->Grupo() != nullptr);
        QCOMPARE(botao.Filtros()->Grupo()->CampoPadraoIntegracao(), QStringLiteral("SGR_GRU"));
        QCOMPARE(botao.Filtros()->Produto()->CampoPadraoCodImpressao, QStringLiteral("PRO_CCP"));
        QCOMPARE(botao.Filtros()->Estado()->CampoPadraoCodImpressao, QStringLiteral("EST_SIG"));
        QCOMPARE(botao.Filtros()->Pauta()->WhereAdicionalAtivo, QStringLiteral(" where EPT_SIT = 'A'"));
    }

    // Code -99 means "not defined": it stays in the list and also adds a test for null, because an
    // in list does not match null in SQL. Text codes are quoted with apostrophes doubled, so O'B
    // becomes 'O''B', while a numeric kind drops whatever is not a number. Unchosen codes, such as
    // 4 in the first row, leave no trace in these short lists.
    void condicao_data()
    {
        QTest::addColumn<QString>("propriedade");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("escolhidos");
        QTest::addColumn<QStringList>("naoEscolhidos");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tres grupos") << "Grupo" << "PRO_GRU" << QStringList{"1", "2", "3"} << QStringList{"4"} << 0
                                     << " and (PRO_GRU in (1,2,3) )";
        QTest::newRow("grupo não definido") << "Grupo" << "PRO_GRU" << QStringList{"1", "-99"} << QStringList{} << 0
                                            << " and (PRO_GRU in (1,-99)  or PRO_GRU is null)";
        QTest::newRow("vendedor não definido") << "Vendedor" << "MOV_FUN" << QStringList{"-99"} << QStringList{"5"} << 0
                                               << " and (MOV_FUN in (-99)  or MOV_FUN is null)";
        QTest::newRow("cliente com apóstrofo") << "Cliente" << "CLI_INF" << QStringList{"12", "O'B"} << QStringList{} << 0
                                               << " and (CLI_INF in ('12','O''B') )";
        QTest::newRow("código não numérico fica fora") << "Grupo" << "PRO_GRU" << QStringList{"1", "1) or (1=1"}
                                                       << QStringList{} << 0 << " and (PRO_GRU in (1) )";
    }
    void condicao()
    {
        QFETCH(QString, propriedade);
        QFETCH(QString, campo);
        QFETCH(QStringList, escolhidos);
        QFETCH(QStringList, naoEscolhidos);
        QFETCH(int, situacao);
        QFETCH(QString, esperado);
        TFiltroPDV filtro;
        TFiltroParametro *p = filtro.Parametro(propriedade);
        // Parametro finds the parameter by its name; stopping here on a wrong name avoids using a
        // null pointer below.
        QVERIFY(p);
        p->SetCampoSelecao(campo);
        p->Situacao = TSituacao(situacao);
        p->Seleciona(escolhidos, naoEscolhidos);
        QCOMPARE(p->Retornos.Selecao, esperado);
    }

    // Up to 1500 chosen codes are written out as a list. From 1501 the condition turns into a
    // sub-select that excludes the unchosen codes, here 1502 and 1503, so its length depends on
    // what was left out. With situacao 1 the sub-select also requires GRU_SIT = 'A', and the
    // exclusion is then joined with and.
    void limiteDaListaESubConsulta_data()
    {
        QTest::addColumn<int>("escolhidos");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::newRow("1.500 em lista") << 1500 << 0 << " and (PRO_GRU in (1,2," << ",1500) )";
        QTest::newRow("1.501 em sub-consulta") << 1501 << 0 << " and (PRO_GRU in ( select GRU_COD from GRUPO Where GRU_COD not in (1502,1503))"
                                             << "not in (1502,1503)))";
        QTest::newRow("sub-consulta só ativos") << 1501 << 1
                                              << " and (PRO_GRU in ( select GRU_COD from GRUPO where GRU_SIT = 'A' and GRU_COD not in (1502,1503)))"
                                              << "1503)))";
    }
    void limiteDaListaESubConsulta()
    {
        QFETCH(int, escolhidos);
        QFETCH(int, situacao);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        TFiltroPDV filtro;
        TFiltroParametro *p = filtro.Grupo();
        p->SetCampoSelecao(QStringLiteral("PRO_GRU"));
        p->Situacao = TSituacao(situacao);
        QStringList sim, nao{QStringLiteral("1502"), QStringLiteral("1503")};
        for (int i = 1; i <= escolhidos; ++i)
            sim << QString::number(i);
        p->Seleciona(sim, nao);
        // Only the two ends are compared because the list row holds 1500 codes; a failure prints
        // the first 120 characters.
        QVERIFY2(p->Retornos.Selecao.startsWith(inicio), qPrintable(p->Retornos.Selecao.left(120)));
        QVERIFY(p->Retornos.Selecao.endsWith(fim));
        // The count is of the codes chosen, even when the condition no longer lists them.
        QCOMPARE(p->Retornos.QtdSelecionada, escolhidos);
    }

    void segundoNivel()
    {
        TFiltroPDV filtro;
        TFiltroParametroSubSelecao *g = filtro.Grupo();
        g->SetCampoSelecao(QStringLiteral("PRO_GRU"));
        g->CampoSubSelecao = QStringLiteral("PRO_SGR");
        // Subgroups are given before Seleciona, which builds the text from both levels. Group 1
        // has 10 and -99, so its subgroup test also accepts null; group 2 has only 20; group 3 has
        // none and becomes a plain equality; group -99 becomes PRO_GRU is null.
        g->SelecionaSub(1, {QStringLiteral("10"), QStringLiteral("-99")});
        g->SelecionaSub(2, {QStringLiteral("20")});
        g->Seleciona({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-99")}, {});
        QCOMPARE(g->Retornos.Selecao,
                 QStringLiteral(" and ( (PRO_GRU = 1 and (PRO_SGR in (10,-99) or PRO_SGR is null)) or  (PRO_GRU = 2 and "
                                "(PRO_SGR in (20))) or  PRO_GRU = 3 or (PRO_GRU is null)) "));
        // With this flag set the subgroups given earlier for group 1 are ignored, and the
        // condition falls back to the simple list form.
        g->NaoRetornarSubSelecao = true;
        g->Seleciona({QStringLiteral("1")}, {});
        QCOMPARE(g->Retornos.Selecao, QStringLiteral(" and (PRO_GRU in (1) )"));
    }

    void limpezaTiraSoAPrimeiraOcorrenciaENegrito()
    {
        TButtonSelecaoPDV botao(nullptr);
        TFiltroPDV *f = botao.Filtros();
        f->Grupo()->SetCampoSelecao(QStringLiteral("PRO_GRU"));
        f->Marca()->SetCampoSelecao(QStringLiteral("PRO_MAR"));
        f->Grupo()->Seleciona({QStringLiteral("1")}, {});
        f->Marca()->Seleciona({QStringLiteral("7")}, {});
        f->FinalizaSelecao();
        QVERIFY(botao.font().bold());
        const QString cond = f->Grupo()->Retornos.Selecao;
        // The same condition is placed twice with an X between. Clearing the group must remove
        // only the first copy, leaving X followed by the second; a replace of every occurrence
        // would leave X alone.
        f->fSelecaoGeral = cond + QStringLiteral("X") + cond;
        f->Grupo()->ClearRetornos();
        QCOMPARE(f->fSelecaoGeral, QStringLiteral("X") + cond);
        QVERIFY2(botao.font().bold(), "Marca still holds a condition");
        f->Marca()->ClearRetornos();
        QVERIFY(!botao.font().bold());
    }

    // Taking the field away hides the page but keeps its result, which FinalizaSelecao still
    // includes. ClearRetornosSelecaoTela then empties the hidden Cor and leaves Grupo, whose page
    // is still offered. Giving the field back shows the tab again.
    void paginaEscondidaGuardaOResultado()
    {
        TFiltroPDV f;
        f.Cor()->SetCampoSelecao(QStringLiteral("PRO_COR"));
        f.Cor()->Seleciona({QStringLiteral("3")}, {}, {{QStringLiteral("3"), QStringLiteral("AZUL 'CLARO'")}});
        f.Grupo()->SetCampoSelecao(QStringLiteral("PRO_GRU"));
        f.Grupo()->Seleciona({QStringLiteral("1")}, {});
        f.Cor()->SetCampoSelecao(QString());
        QVERIFY(!f.Cor()->AtivaTab());
        f.FinalizaSelecao();
        QVERIFY(f.fSelecaoGeral.contains(QStringLiteral("PRO_COR in (3)")));
        // The apostrophes of the description are dropped from the printed text. Grupo was selected
        // without descriptions and adds nothing to it.
        QCOMPARE(f.fImpressaoGeral, QStringLiteral("Cor: 3 - AZUL CLARO; \r"));
        f.ClearRetornosSelecaoTela();
        QVERIFY(f.Cor()->Retornos.Selecao.isEmpty());
        QVERIFY(!f.Grupo()->Retornos.Selecao.isEmpty());
        f.Cor()->SetCampoSelecao(QStringLiteral("PRO_COR"));
        QVERIFY(f.Cor()->AtivaTab());
    }

    // Clearing goes through the button's own click handler: LimpaRetornosSelecaoTela triggers a
    // click with AbrirTela() false, so a handler that tests it clears instead of opening. The flag
    // must be true again afterwards, or the next real click would clear too.
    void limparSemAbrirODialogo()
    {
        TButtonSelecaoPDV botao(nullptr);
        int abertos = 0, limpezas = 0;
        // Stands in for the real dialog, so ExecutaSelecao can be counted without a window waiting
        // for input.
        botao.SetDialogo([&](TButtonSelecaoPDV *) {
            ++abertos;
            return true;
        });
        connect(&botao, &QPushButton::clicked, this, [&] {
            if (botao.AbrirTela())
                TButtonSelecaoPDV::ExecutaSelecao(&botao);
            else {
                ++limpezas;
                botao.Filtros()->ClearRetornosSelecaoTela();
            }
        });
        botao.LimpaRetornosSelecaoTela();
        QCOMPARE(abertos, 0);
        QCOMPARE(limpezas, 1);
        QVERIFY(botao.AbrirTela());
        botao.click();
        QCOMPARE(abertos, 1);
    }

    // In this mode the listing reads CLI_EMA and keeps only clients that have an address; coalesce
    // makes a null address count as an empty one.
    void modoEmailDoCliente()
    {
        TFiltroPDV f;
        f.Cliente()->Email = true;
        QCOMPARE(f.Cliente()->SQLListagem(),
                 QStringLiteral("Select CLI_TIP, CLI_INF, CLI_RAZ, CLI_APE, CLI_EMA, 0 as NMARCA from CLIENTE "));
        QCOMPARE(f.Cliente()->WhereListagem(), QStringLiteral(" where coalesce(CLI_EMA,'') <> '' "));
    }
};

PDV_TEST_MAIN(TstSelecao)
#include "tst_selecao.moc"
