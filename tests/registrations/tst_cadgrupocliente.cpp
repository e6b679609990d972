// The economic-group registration: F4 that inactivates and activates after its question, the
// search by situation, and the customer screen's picker in the point-of-sale mode of a shop
// linked to the head office (no buttons, only Esc and Enter, Enter hands the group back).
#include <registrations/cadcliente.h>
#include <registrations/cadgrupocliente.h>

#include <core/clientdataset.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

// Each test starts from the same three groups, 1 and 2 active and 3 inactive, because init mounts
// the fixture and inserts them again and cleanup dismounts it. A test may therefore inactivate or
// add groups without touching the next one.
class TstCadGrupoCliente : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Walks the whole dataset, so the current record ends up past the last row: a test has to
    // Locate its group again before it clicks anything that acts on the current row. The codes are
    // sorted as text, which hides the order of the list and would put "10" before "2".
    static QStringList codigosGrupo(const TFrmCadGrupoCliente &tela)
    {
        QStringList l;
        TClientDataSet *ds = tela.CDSCadastro;
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(QStringLiteral("GRC_COD"))->AsString();
        l.sort();
        return l;
    }
    // Reads the table and not the screen's dataset, so a match proves that the change reached the
    // database. The text is trimmed so that padding in the column cannot fail the comparison.
    QString situacao(int codigo) const
    {
        return m_f.scalar(QStringLiteral("select GRC_SIT from GRUPOCLIENTE where GRC_COD = %1").arg(codigo))
            .toString()
            .trimmed();
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Takes the fixture's data module, so it has to come after monta and is repeated for every
        // test.
        RegistraTelaCadGrupoCliente(*m_f.dm);
        m_f.exec(QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_DES, GRC_SIT) values (1, 'REDE NORTE', 'A')"));
        m_f.exec(
            QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_DES, GRC_SIT) values (2, 'FAMILIA SILVA', 'A')"));
        m_f.exec(QStringLiteral("insert into GRUPOCLIENTE (GRC_COD, GRC_DES, GRC_SIT) values (3, 'ANTIGO', 'I')"));
    }
    void cleanup() { m_f.desmonta(); }

    void consulta_data()
    {
        // The column "situacao" is the index set in CbbSituacao: 0 lists the active groups, 1 the
        // inactive ones, 2 both.
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("ativos") << 0 << QStringList{"1", "2"};
        QTest::newRow("inativos") << 1 << QStringList{"3"};
        QTest::newRow("todos") << 2 << QStringList{"1", "2", "3"};
    }
    void consulta()
    {
        QFETCH(int, situacao);
        QFETCH(QStringList, codigos);
        MessageRecorder rec;
        TFrmCadGrupoCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        // The list is already filled when the screen is shown, with the active groups only. The
        // row "ativos" thus checks that an explicit search gives the same list as the opening one.
        QCOMPARE(codigosGrupo(tela), (QStringList{"1", "2"}));
        tela.CbbSituacao->setCurrentIndex(situacao);
        tela.BtnConsulta->click();
        QCOMPARE(codigosGrupo(tela), codigos);
    }

    // F4 on an active group inactivates it and drops it from the list; "Inativos" shows it and F4
    // there activates it again. "No" changes nothing.
    void inativaEAtiva()
    {
        MessageRecorder rec;
        TFrmCadGrupoCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        QCOMPARE(tela.BtnExclui->text(), QStringLiteral("F4-Inativa"));
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("GRC_COD"), 1));
        // The answer is queued before the click because the question is asked and answered inside
        // it.
        rec.queueReply(MessageReply::No);
        tela.BtnExclui->click();
        QCOMPARE(situacao(1), QStringLiteral("A"));
        rec.queueReply(MessageReply::Yes);
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("GRC_COD"), 1));
        tela.BtnExclui->click();
        // The recorder was not cleared between the two clicks, so the question answered "No" and
        // the one answered "Yes" are both expected.
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 (QStringList{"Deseja inativar o grupo econômico?", "Deseja inativar o grupo econômico?"}));
        QCOMPARE(situacao(1), QStringLiteral("I"));
        // Group 1 has left the list without a new search, and group 3 was inactive from the start,
        // so only 2 remains.
        QCOMPARE(codigosGrupo(tela), QStringList{"2"});

        // Drops the two earlier questions; otherwise the check below would find three texts where
        // it expects the activation question alone.
        rec.clear();
        tela.CbbSituacao->setCurrentIndex(1);
        tela.BtnConsulta->click();
        QCOMPARE(codigosGrupo(tela), (QStringList{"1", "3"}));
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("GRC_COD"), 1));
        rec.queueReply(MessageReply::Yes);
        // The key goes to the grid this time, so the shortcut is covered as well as the button. On
        // an inactive row the same action asks the opposite question.
        QTest::keyClick(tela.DBGPesquisa, Qt::Key_F4);
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{"Deseja ativar o grupo econômico?"});
        QCOMPARE(situacao(1), QStringLiteral("A"));
        QCOMPARE(codigosGrupo(tela), QStringList{"3"});
    }

    // A new group: the next code, active, white; saved with its name in capitals.
    void novoGrupo()
    {
        MessageRecorder rec;
        TFrmCadGrupoCliente tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet *ds = tela.CDSCadastro;
        // The inactive group counts for the numbering: the list shows only 1 and 2, but the
        // highest code in the table is 3, so the new one is 4.
        QCOMPARE(ds->FieldByName(QStringLiteral("GRC_COD"))->AsInteger(), 4);
        QCOMPARE(ds->FieldByName(QStringLiteral("GRC_SIT"))->AsString(), QStringLiteral("A"));
        QCOMPARE(ds->FieldByName(QStringLiteral("GRC_CLG"))->AsInteger(), 16777215);
        QTest::keyClicks(tela.DBEDescricao, QStringLiteral("rede sul"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // In SQL a null operand makes the whole concatenation null, so this one comparison also
        // proves that none of the three columns was left null.
        QCOMPARE(m_f.scalar(QStringLiteral("select trim(GRC_DES) || '/' || GRC_SIT || '/' || GRC_CLG from GRUPOCLIENTE "
                                           "where GRC_COD = 4"))
                     .toString(),
                 QStringLiteral("REDE SUL/A/16777215"));
    }

    // The customer screen's group button opens the registration in the point-of-sale mode; linked
    // to the head office it has no buttons, ignores every key but Esc and Enter, and Enter in the
    // list hands the current group back to the customer.
    void pickerDoCliente()
    {
        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        // The customer screen needs a record to change, because the group is picked while that
        // customer is being edited.
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        MessageRecorder rec;
        FakeAutorizacao portao(*m_f.dm);
        // The checks inside the dialog are only noted here and verified after the click returns:
        // QVERIFY leaves its function with a bare return, which a lambda returning int cannot do.
        // All four start as false, so the test also fails if the picker never opens.
        bool semBotoes = false, semFaixas = false, f2Ignorado = false, f12Ignorado = false;
        rec.queueForm([&](QDialog *d) {
            auto *tela = qobject_cast<TFrmCadGrupoCliente *>(d);
            if (!tela)
                return int(QDialog::Rejected);
            tela->show();
            // Means something only because the screen was shown just before: on a hidden window
            // isVisible is false for every child.
            semBotoes = !tela->PnlBotao->isVisible();
            semFaixas = !tela->DBEFaixaInicial->isVisibleTo(tela) && !tela->BtnLegenda->isVisibleTo(tela);
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
            f2Ignorado = tela->CDSCadastro->State() == dsBrowse;
            // Situation 2 would list all three groups. The count still being 2 after F12 shows
            // that the key did not run the search.
            tela->CbbSituacao->setCurrentIndex(2);
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F12);
            f12Ignorado = tela->CDSCadastro->RecordCount() == 2;
            tela->CDSCadastro->Locate(QStringLiteral("GRC_COD"), 2);
            tela->DBGPesquisa->setFocus();
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_Return);
            // Returns what the Enter key itself left as the result. A fixed Accepted here would
            // let the test pass even if Enter did nothing.
            return tela->result();
        });
        TFrmCadCliente cliente(nullptr, *m_f.dm, false);
        cliente.show();
        cliente.BtnAltera->click();
        auto *botao = cliente.findChild<QToolButton *>(QStringLiteral("BtnGrupoCliente"));
        QVERIFY(botao);
        botao->click();
        QVERIFY(semBotoes);
        QVERIFY(semFaixas);
        QVERIFY(f2Ignorado);
        QVERIFY(f12Ignorado);
        // Both halves of the hand-over are checked: the code 2 in the editor and the name
        // belonging to it in the label.
        QCOMPARE(static_cast<QLineEdit *>(cliente.Editor(QStringLiteral("CLI_GRC")))->text(), QStringLiteral("2"));
        QCOMPARE(cliente.findChild<QLabel *>(QStringLiteral("LblGrupo"))->text(), QStringLiteral("FAMILIA SILVA"));
    }

    // The shop that keeps its own registrations sees the buttons in the picker too.
    void pdvComCadastroProprio()
    {
        MessageRecorder rec;
        TFrmCadGrupoCliente tela(nullptr, *m_f.dm, true, QStringLiteral("PDV"));
        tela.show();
        QVERIFY(tela.PnlBotao->isVisible());
        // The controls hidden here are also hidden in the linked shop; what differs between the
        // two shops is the button panel and F2, which starts an insertion here.
        QVERIFY(!tela.DBEFaixaInicial->isVisibleTo(&tela));
        QTest::keyClick(tela.DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
    }
};

PDV_TEST_MAIN(TstCadGrupoCliente)
#include "tst_cadgrupocliente.moc"
