// Lookup descriptors, the type choosers and the lookup edit resolving a code or CPF to a person.
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/editpesquisazelto.h>
#include <framework/pesquisa.h>

#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>

class TstPesquisa : public QObject {
    Q_OBJECT

private slots:
    void configuracaoPorTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("formulario");
        // The join texts begin with a space because they are meant to be put straight after other
        // SQL. Leaving it out would glue two words together.
        QTest::newRow("cliente") << int(ptCliente) << "CLIENTE" << "CLI_COL" << "COL_INF"
                                 << QStringList{" left outer join COLABORADOR on CLI_COL = COL_COD"} << "TFrmCadCliente";
        // This type has no document field, so the expected value is an empty string, and its join
        // is an inner one, unlike those of the other types here.
        QTest::newRow("cobrador") << int(ptCobrador) << "CHEQUE" << "CHQ_CRD" << ""
                                  << QStringList{" inner join COLABORADOR on COL_COD = CHQ_CRD"}
                                  << "TFrmMovChequeAcertoCobrancaCobrador";
        // The order of the joins is part of the expectation: COLABORADOR is matched through
        // COE_COL from the first join, and MUNICIPIO through COL_MUN from the second.
        QTest::newRow("transportador")
            << int(ptTransportador) << "TRANSPORTADOR" << "TRA_COL" << "COL_INF"
            << QStringList{" left outer join COLABORADOREMPRESA on COE_EMP = TRA_EMP and COE_COL = TRA_COL",
                           " left outer join COLABORADOR on COL_COD = COE_COL",
                           " left outer join MUNICIPIO on MUN_COD = COL_MUN"}
            << "TFrmCadTransportador";
        QTest::newRow("unidade") << int(ptUnidade) << "UNIDADE" << "UND_COD" << "" << QStringList{} << "TFrmCadUnidade";
    }

    void configuracaoPorTipo()
    {
        QFETCH(int, tipo);
        TPesquisaEdit p;
        p.SetTipo(TPesquisaTipo(tipo));
        QTEST(p.TabelaConsulta(), "tabela");
        QTEST(p.CampoCodigo(), "codigo");
        QTEST(p.CampoCPFCNPJ(), "documento");
        QTEST(p.LeftConsulta(), "left");
        QTEST(p.NomeFormulario(), "formulario");
        QCOMPARE(p.Tipo(), TPesquisaTipo(tipo));
        // Of the types tested, ptUnidade alone names a situation field. The others must leave it
        // empty.
        QCOMPARE(p.CampoSituacao(), tipo == ptUnidade ? QStringLiteral("UND_SIT") : QString());
    }

    // Types that SetTipo turns down once the system is psViduRID. Transportador is accepted in the
    // test above, where no system is set, so the refusal depends on SetSistema having been called
    // first. The value 42 matches no known type and gets the general message.
    void recusasNoPdv_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("fornecedor") << int(ptFornecedor)
                                    << "Tipo fornecedor não foi implementado para o PDV. Favor implementar!";
        QTest::newRow("colaborador") << int(ptColaborador) << "Tipo colaborador não faz parte do sistema PDV!";
        QTest::newRow("transportador") << int(ptTransportador) << "Tipo Transportador não faz parte do sistema PDV!";
        QTest::newRow("fora da lista") << 42 << "Não foi criado as configurações da classe selecionada";
    }

    void recusasNoPdv()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        TPesquisaEdit p;
        p.SetSistema(psViduRID);
        try {
            p.SetTipo(TPesquisaTipo(tipo));
            QFAIL("no refusal");
        } catch (const EPesquisa &e) {
            QCOMPARE(e.message(), mensagem);
        }
        // The refusal must happen before anything is filled in: the descriptor still has no type
        // and no table, not half of a configuration.
        QCOMPARE(p.Tipo(), ptNenhum);
        QVERIFY(p.TabelaConsulta().isEmpty());
    }

    // A table set by hand survives the choice of a type, so SetTipo fills in a descriptor only
    // when none is there yet. Setting ptNenhum is what clears it, the handmade values included.
    void descritorFeitoAMaoFica()
    {
        TPesquisaEdit p;
        p.SetTabelaConsulta(QStringLiteral("MINHA"));
        p.SetCampoCodigo(QStringLiteral("MIN_COD"));
        p.SetTipo(ptCliente);
        QCOMPARE(p.TabelaConsulta(), QStringLiteral("MINHA"));
        p.SetTipo(ptNenhum);
        QVERIFY(p.TabelaConsulta().isEmpty());
    }

    void escolhaDoTipo()
    {
        TEditPesquisaZelto edit(nullptr, nullptr);
        TComboBoxPesquisaZelto combo;
        combo.SetEditPesquisaZelto(&edit);
        // An item is given as name, underscore and number. Adding it twice keeps one entry, and
        // passing false takes it out again.
        combo.SetItem(QStringLiteral("Colaborador_1"), true);
        combo.SetItem(QStringLiteral("Colaborador_1"), true);
        QCOMPARE(combo.count(), 1);
        combo.SetItem(QStringLiteral("Colaborador_1"), false);
        QCOMPARE(combo.count(), 0);
        combo.SetItem(QStringLiteral("Cliente_2"), true);
        combo.SetItem(QStringLiteral("Transportador_7"), true);
        combo.setCurrentIndex(1);
        // The list shows the parts the other way round, so Transportador_7 reads as
        // 7-Transportador. Choosing it sets the type of the linked edit.
        QCOMPARE(combo.currentText(), QStringLiteral("7-Transportador"));
        QCOMPARE(edit.Pesquisa()->Tipo(), ptTransportador);

        // The same edit is linked to a second combo whose entries are plain names without a
        // number. Choosing Funcionário must leave the type set by the first combo as it was.
        TComboBoxPesquisaZelto agenda;
        agenda.addItems({QStringLiteral("Cliente"), QStringLiteral("Funcionário")});
        agenda.SetEditPesquisaZelto(&edit);
        agenda.setCurrentIndex(1);
        QCOMPARE(edit.Pesquisa()->Tipo(), ptTransportador);

        TDBEditPesquisaZelto dbEdit(nullptr, nullptr);
        TRxDbComboBoxPesquisaZelto rx;
        rx.SetDBEditPesquisaZelto(&dbEdit);
        rx.SetItem(QStringLiteral("Cliente_2"), true);
        rx.SetItem(QStringLiteral("Transportador_7"), true);
        // Here the numbers are kept apart in Values, in the order of the items, and SetValor
        // selects by that number. Removing an item has to remove its value too, or the two lists
        // would no longer line up.
        QCOMPARE(rx.Values, (QStringList{QStringLiteral("2"), QStringLiteral("7")}));
        rx.SetValor(QStringLiteral("7"));
        QCOMPARE(dbEdit.Pesquisa()->Tipo(), ptTransportador);
        rx.SetItem(QStringLiteral("Cliente_2"), false);
        QCOMPARE(rx.Values, QStringList{QStringLiteral("7")});
    }

    void consultaNoBanco_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("retorno");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("codigo curto") << "12" << true << "12" << "12" << "MARIA DA SILVA";
        // Nine characters are still taken as a code, leading zeros and all: the code found is 12,
        // while the text stays as typed.
        QTest::newRow("nove caracteres sao codigo") << "000000012" << true << "12" << "000000012" << "MARIA DA SILVA";
        // Eleven digits are looked up as a CPF, and the edit then shows the person's code in place
        // of the document.
        QTest::newRow("cpf valido") << "52998224725" << true << "12" << "12" << "MARIA DA SILVA";
        // The check digits for 123456789 are 09, so 00 fails. The call returns false and both the
        // text and the code keep what was typed.
        QTest::newRow("cpf invalido") << "12345678900" << false << "12345678900" << "12345678900" << "";
        // An unknown code still returns true. The caller can tell the miss from the empty code and
        // the empty description, not from the return value.
        QTest::newRow("codigo sem cadastro") << "99" << true << "" << "99" << "";
    }

    void consultaNoBanco()
    {
        QFETCH(QString, digitado);
        TestSupport::TempDatabase db;
        // The person needs a row in both tables, since the ptCliente look-up starts from CLIENTE
        // and joins COLABORADOR for the name and the document.
        for (const char *sql : {
                 "CREATE TABLE COLABORADOR (COL_COD INTEGER NOT NULL PRIMARY KEY, COL_RAZ VARCHAR(60), "
                 "COL_APE VARCHAR(30), COL_INF VARCHAR(20), COL_TIP CHAR(1))",
                 "CREATE TABLE CLIENTE (CLI_COL INTEGER NOT NULL PRIMARY KEY, CLI_EMP INTEGER)",
                 "INSERT INTO COLABORADOR VALUES (12, 'MARIA DA SILVA', 'MARIA', '52998224725', 'F')",
                 "INSERT INTO CLIENTE VALUES (12, 1)"})
            db.db().executeImmediate(QString::fromLatin1(sql));
        // The controls look up through the data module's connection they were given.
        TFrmDM dm(*TSistema::GetInstance());
        // The data module opens the same database by its path, so the tables and rows have to be
        // in place before the look-up runs.
        dm.Conectar(db.path());
        TEditPesquisaZelto edit(nullptr, &dm);
        QLabel descricao;
        edit.Pesquisa()->LblDescricao = &descricao;
        edit.Pesquisa()->SetTipo(ptCliente);
        edit.setText(digitado);
        QTEST(edit.GetConsulta(&edit, false), "retorno");
        QTEST(edit.Pesquisa()->ValorCampo(), "codigo");
        QTEST(edit.text(), "mostrado");
        QTEST(descricao.text(), "descricao");
    }
};

PDV_TEST_MAIN(TstPesquisa)
#include "tst_pesquisa.moc"
