// The multi-kind selection form's rules on a small database: the marking limit, the sub-select
// for large choices and its return, payment forms, fiscal documents, states, guides and groups.
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <framework/selecaoform_rules.h>

#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

// Runs the rules behind the selection form against a small database, without a window. A test
// offers kinds through a TFiltro, calls Cria to load the datasets, moves a dataset's cursor and
// marks the current row, then calls Confirma, which fills mSelCod and the printed text. Several
// tests feed that result into a second filter and expect the same marks, since callers keep the
// choice only as text. The tables are shared by the whole class; CLIENTE alone is refilled, by the
// tests that need many rows.
class TstSelecaoFormRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    // Usable only after initTestCase has created the database.
    FbDatabase &db() { return m_db->db(); }

    // Replaces the clients with n rows keyed C00001, C00002 and so on. The delete comes first
    // because CLI_INF is the primary key and the tests reuse the same codes. The loop runs inside
    // the database engine as one block, which spares up to 2000 separate statements.
    void clientes(int n)
    {
        db().executeImmediate(QStringLiteral("DELETE FROM CLIENTE"));
        db().executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO CLIENTE VALUES ('F', 'C' || LPAD(:I, 5, '0'), 'CLIENTE ' || :I, ''); I = I + 1; END END")
                                  .arg(n));
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        for (const char *sql :
             {"CREATE TABLE CLIENTE (CLI_TIP CHAR(1), CLI_INF VARCHAR(14) NOT NULL PRIMARY KEY, CLI_RAZ VARCHAR(60), CLI_APE VARCHAR(30))",
              "CREATE TABLE ESTADO (EST_SIG CHAR(2) NOT NULL PRIMARY KEY, EST_NOM VARCHAR(30), EST_REG VARCHAR(20), EST_ALQ NUMERIC(15,2))",
              "CREATE TABLE DOCUMENTOFISCAL (DOF_COD INTEGER NOT NULL PRIMARY KEY, DOF_TIP CHAR(1), DOF_MOD VARCHAR(3), DOF_SER VARCHAR(3), DOF_SUB VARCHAR(3), DOF_NRA INTEGER)",
              "CREATE TABLE GUIA (GUI_TIP CHAR(1), GUI_INF VARCHAR(14), GUI_RAZ VARCHAR(60), GUI_APE VARCHAR(30))",
              "CREATE TABLE GRUPO (GRU_COD INTEGER NOT NULL PRIMARY KEY, GRU_NOM VARCHAR(30), GRU_SIT CHAR(1))",
              "CREATE TABLE SUBGRUPO (SGR_GRU INTEGER, SGR_COD INTEGER, SGR_NOM VARCHAR(30))"})
            db().executeImmediate(QString::fromLatin1(sql));
        for (const char *sql : {"INSERT INTO ESTADO VALUES ('SP', 'SAO PAULO', 'SE', 18)",
                                "INSERT INTO ESTADO VALUES ('RJ', 'RIO', 'SE', 20)",
                                "INSERT INTO ESTADO VALUES ('MG', 'MINAS', 'SE', 18)",
                                "INSERT INTO DOCUMENTOFISCAL VALUES (7, 'N', '55', '1', '', 100)",
                                "INSERT INTO DOCUMENTOFISCAL VALUES (12, 'N', '65', '1', '', 10)",
                                "INSERT INTO GUIA VALUES ('F', '111', 'GUIA UM', '')",
                                "INSERT INTO GUIA VALUES ('F', '222', 'GUIA DOIS', '')",
                                "INSERT INTO GRUPO VALUES (5, 'CAMISAS', 'A')",
                                "INSERT INTO GRUPO VALUES (7, 'CALCAS', 'A')"})
            db().executeImmediate(QString::fromLatin1(sql));
        // Group 5 gets five subgroups and group 7 gets one, whose code 1 also exists in group 5. A
        // subgroup code is therefore not unique without its group. The single arg call fills both
        // %1 markers.
        for (int s = 1; s <= 5; ++s)
            db().executeImmediate(QStringLiteral("INSERT INTO SUBGRUPO VALUES (5, %1, 'SUB %1')").arg(s));
        db().executeImmediate(QStringLiteral("INSERT INTO SUBGRUPO VALUES (7, 1, 'SUB 7-1')"));
    }

    void limiteNaMarca()
    {
        clientes(1600);
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Cliente, QString());
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        TClientDataSet *ds = rules.CDS(TipoSelecao::Cliente);
        QCOMPARE(ds->RecordCount(), 1600);
        // Marca works on the current row and does not advance, so the loop moves on itself. An
        // empty return means the mark was accepted.
        for (int i = 0; i < 1500; ++i) {
            QVERIFY(rules.Marca(TipoSelecao::Cliente).isEmpty());
            ds->Next();
        }
        QCOMPARE(rules.Marcados(TipoSelecao::Cliente), 1500);
        // The cursor now stands on the 1501st row. The mark is refused with the limit message and
        // the count stays at 1500.
        QCOMPARE(rules.Marca(TipoSelecao::Cliente), SelecaoFormRules::MensagemLimite());
        QCOMPARE(rules.Marcados(TipoSelecao::Cliente), 1500);
    }

    void selecaoGeralVoltaComAsMesmasMarcas()
    {
        clientes(2000);
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Cliente, QString());
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        // Marks every row at once, here 2000, without the limit that applies to marking one by
        // one. From then on Marca on a marked row takes the mark off and still returns an empty
        // text.
        rules.SelecionaGeral(TipoSelecao::Cliente);
        TClientDataSet *ds = rules.CDS(TipoSelecao::Cliente);
        for (const char *c : {"C00002", "C00010", "C01999"}) {
            QVERIFY(ds->Locate(QStringLiteral("CLI_INF"), QString::fromLatin1(c)));
            QVERIFY(rules.Marca(TipoSelecao::Cliente).isEmpty());
        }
        rules.Confirma();
        // With 1997 rows marked the result is a sub-select naming the three left out. The exact
        // text matters, because it is what gets parsed when the choice comes back.
        const QString sub = QStringLiteral("select cli_inf from CLIENTE where cli_inf not in ('C00002','C00010','C01999')");
        QCOMPARE(rules.mSelCod(TipoSelecao::Cliente), sub);
        QVERIFY(rules.mSelCod(TipoSelecao::Estado).isEmpty());

        TFiltro volta;
        volta.SetValor(TipoSelecao::Cliente, sub);
        SelecaoFormRules outra(volta, db());
        outra.Cria();
        // Mode 1 is the select-all state, recognised from the sub-select text. The three
        // exclusions are restored as unmarked rows, giving 2000 - 3 = 1997, and confirming again
        // must reproduce the same text.
        QCOMPARE(outra.Modo(TipoSelecao::Cliente), 1);
        QCOMPARE(outra.Marcados(TipoSelecao::Cliente), 1997);
        // This working list keeps a comma after its last code; the confirmed text above does not.
        QCOMPARE(outra.ListaNaoSelecionados(TipoSelecao::Cliente), QStringLiteral("'C00002','C00010','C01999',"));
        outra.Confirma();
        QCOMPARE(outra.mSelCod(TipoSelecao::Cliente), sub);
    }

    // Unmarks below the limit count too: the result names every unmarked row.
    void selecaoGeralCruzandoOLimite()
    {
        // Two rows above the limit, so the three unmarks take the count from 1502 down to 1499 and
        // the result changes from a sub-select to a plain list.
        clientes(1502);
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Cliente, QString());
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        rules.SelecionaGeral(TipoSelecao::Cliente);
        TClientDataSet *ds = rules.CDS(TipoSelecao::Cliente);
        for (const char *c : {"C00001", "C00700", "C01502"}) {
            QVERIFY(ds->Locate(QStringLiteral("CLI_INF"), QString::fromLatin1(c)));
            QVERIFY(rules.Marca(TipoSelecao::Cliente).isEmpty());
        }
        rules.Confirma();
        // 1499 codes are separated by 1498 commas. C00001 was unmarked while the count was still
        // above the limit, and it must be missing from the list too.
        QCOMPARE(rules.mSelCod(TipoSelecao::Cliente).count(QLatin1Char(',')), 1498);
        QVERIFY(!rules.mSelCod(TipoSelecao::Cliente).contains(QLatin1String("'C00001'")));
    }

    void selecaoGeralSemDesmarcados()
    {
        clientes(1600);
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Cliente, QString());
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        rules.SelecionaGeral(TipoSelecao::Cliente);
        rules.Confirma();
        // With nothing unmarked there is no where clause, and the text ends in a space.
        QCOMPARE(rules.mSelCod(TipoSelecao::Cliente), QStringLiteral("select cli_inf from CLIENTE "));
        // Calling it again undoes the general selection: all marks go and the mode returns to 0.
        rules.SelecionaGeral(TipoSelecao::Cliente);
        QCOMPARE(rules.Marcados(TipoSelecao::Cliente), 0);
        QCOMPARE(rules.Modo(TipoSelecao::Cliente), 0);
    }

    void formasDePagamento()
    {
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::FormaPagto, QStringLiteral("1,3"));
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        TClientDataSet *ds = rules.CDS(TipoSelecao::FormaPagto);
        // None of the tables created above holds payment forms, yet eight rows are listed, so this
        // kind does not depend on them.
        QCOMPARE(ds->RecordCount(), 8);
        QStringList marcadas;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("MARCSQL"))->AsInteger() == 1)
                marcadas << ds->FieldByName(QStringLiteral("FPA_NOM"))->AsString();
        QCOMPARE(marcadas, (QStringList{QStringLiteral("DINHEIRO"), QStringLiteral("CARTÃO")}));
        // Marca toggles: 1 and 3 arrived marked through the filter and are switched off, 2 is
        // switched on, so only 2 remains.
        for (int cod : {1, 3, 2}) {
            QVERIFY(ds->Locate(QStringLiteral("FPA_COD"), cod));
            rules.Marca(TipoSelecao::FormaPagto);
        }
        rules.Confirma();
        QCOMPARE(rules.mSelCod(TipoSelecao::FormaPagto), QStringLiteral("2"));
        QCOMPARE(rules.mSelImpressao, QStringLiteral("Forma de Pagamento: 2 - CHEQUE; "));
    }

    // Each kind writes its result in its own way. States are quoted, document 7 is padded to
    // "007", and a guide becomes a condition pairing its code with its type. Guide 111 is marked
    // twice, which cancels out, so only 222 is left.
    void listasDeTexto_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariantList>("codigos");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("estados") << int(TipoSelecao::Estado) << "EST_SIG" << QVariantList{"SP", "RJ"} << "'SP','RJ'";
        QTest::newRow("documento fiscal") << int(TipoSelecao::DocFiscal) << "DOF_COD" << QVariantList{7} << "007";
        QTest::newRow("guias") << int(TipoSelecao::Guia) << "GUI_INF" << QVariantList{"111", "222", "111"}
                               << " and ((MOV_ING = '222' and MOV_TPG = 'F'))";
    }
    void listasDeTexto()
    {
        QFETCH(int, tipo);
        QFETCH(QString, campo);
        QFETCH(QVariantList, codigos);
        QFETCH(QString, resultado);
        const TipoSelecao t = TipoSelecao(tipo);
        TFiltro filtro;
        filtro.SetValor(t, QString());
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        for (const QVariant &c : codigos) {
            // Locate must succeed first, since Marca would otherwise act on whatever row is
            // current.
            QVERIFY(rules.CDS(t)->Locate(campo, c));
            QVERIFY(rules.Marca(t).isEmpty());
        }
        rules.Confirma();
        QCOMPARE(rules.mSelCod(t), resultado);
    }

    // A guide condition comes back written with the sale's columns, which the GUIA table does not
    // have. Cria rewrites it in the filter itself: MOV_ING becomes GUI_INF, MOV_TPG becomes
    // GUI_TIP and the leading "and" goes, leaving two spaces. The caller's filter is therefore
    // changed by the call.
    void guiaVolta()
    {
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Guia, QStringLiteral(" and ((MOV_ING = '222' and MOV_TPG = 'F'))"));
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        QCOMPARE(rules.Marcados(TipoSelecao::Guia), 1);
        QCOMPARE(filtro.Valor(TipoSelecao::Guia), QStringLiteral("  ((GUI_INF = '222' and GUI_TIP = 'F'))"));
    }

    // A partly marked group lists its subgroups, as in 5[2, 4]. When all five are marked both
    // texts shrink to the group alone, so the condition no longer names any subgroup.
    void gruposComSubgrupos_data()
    {
        QTest::addColumn<QVariantList>("subgrupos");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("dois de cinco") << QVariantList{2, 4} << " (PRO_GRU = 5 and PRO_SGR in (2, 4)) " << "5[2, 4] ";
        QTest::newRow("todos os cinco") << QVariantList{1, 2, 3, 4, 5} << " (PRO_GRU = 5) " << "5";
    }
    void gruposComSubgrupos()
    {
        QFETCH(QVariantList, subgrupos);
        QFETCH(QString, condicao);
        QFETCH(QString, descricao);
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Grupo, QString());
        filtro.SetValor(TipoSelecao::SubGrupo, QString());
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        TClientDataSet *sub = rules.CDSSubGrupo();
        QCOMPARE(sub->RecordCount(), 6);
        for (const QVariant &s : subgrupos) {
            // Both fields are needed to find the row, as subgroup 1 exists in groups 5 and 7.
            QVERIFY(sub->Locate(QStringLiteral("SGR_GRU;SGR_COD"), {5, s}));
            rules.MarcaSubGrupo();
        }
        // Marking subgroups also marks their group, once, however many of them are chosen.
        QCOMPARE(rules.Marcados(TipoSelecao::Grupo), 1);
        rules.Confirma();
        // The SQL condition is returned under SubGrupo, while Grupo carries only the short
        // description.
        QCOMPARE(rules.mSelCod(TipoSelecao::SubGrupo), condicao);
        QCOMPARE(rules.mSelCod(TipoSelecao::Grupo), descricao);

        // Passed back, the same subgroups arrive marked.
        TFiltro volta;
        // Both texts are passed back together, as they were returned.
        volta.SetValor(TipoSelecao::Grupo, descricao);
        volta.SetValor(TipoSelecao::SubGrupo, condicao);
        SelecaoFormRules outra(volta, db());
        outra.Cria();
        QCOMPARE(outra.Marcados(TipoSelecao::Grupo), 1);
        // MARCSQL is 1 on a marked row, so its sum counts the marks. In the second row all five
        // must return marked although the condition says only PRO_GRU = 5.
        QCOMPARE(outra.CDSSubGrupo()->Sum(QStringLiteral("MARCSQL")).toInt(), int(subgrupos.size()));
    }

    // Only the kind set in the filter is offered. A kind left out is not visible, and after
    // Confirma its result is empty and it adds nothing to the printed text, which holds the state
    // alone.
    void tipoNaoOferecidoFicaVazio()
    {
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Estado, QStringLiteral("'SP'"));
        SelecaoFormRules rules(filtro, db());
        rules.Cria();
        QVERIFY(!rules.Visivel(TipoSelecao::Cliente));
        QCOMPARE(rules.Marcados(TipoSelecao::Estado), 1);
        rules.Confirma();
        QCOMPARE(rules.mSelCod(TipoSelecao::Estado), QStringLiteral("'SP'"));
        QVERIFY(rules.mSelCod(TipoSelecao::Cliente).isEmpty());
        QCOMPARE(rules.mSelImpressao, QStringLiteral("Estado: SP - SAO PAULO; "));
    }
};

PDV_TEST_MAIN(TstSelecaoFormRules)
#include "tst_selecaoform_rules.moc"
