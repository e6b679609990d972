// The price-list registration: the lists of PRS_TPTA "M" by validity and look-up parameter, the
// fixed lists of the other modes that cannot be saved, F4's situation, the list a look-up stands
// on, the conditions of a list, and the customer screen's price-list button.
#include <registrations/cadcliente.h>
#include <registrations/cadpauta.h>
#include <registrations/cadpauta_rules.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/parametro.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

// The helpers stay outside the private slots, since QtTest would run a slot as a test. The
// database is mounted once, but init rebuilds the rows, so a test may change or delete price lists
// freely.
class TstCadPauta : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Inserts one price list. The validity goes into the statement unquoted, as an SQL expression,
    // so both "null" and "current_date + 1" work. The value of gnf fills two columns, EPT_GNF and
    // EPT_PTC: "S" for list 6 marks both.
    void pauta(int cod, const char *nome, const QString &validade = QStringLiteral("null"), const char *sit = "A",
               const char *gnf = "N", const char *pdr = "N")
    {
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_DTV, EPT_SIT, EPT_GNF, EPT_PTC, EPT_PDR) "
                                "values (%1, '%2', %3, '%4', '%5', '%5', '%6')")
                     .arg(cod)
                     .arg(QLatin1String(nome), validade, QLatin1String(sit), QLatin1String(gnf), QLatin1String(pdr)));
    }
    // Opens the screen with the given look-up parameters. The settings in the database must be in
    // place before this call. The TParametro is a local, so the form can't rely on its address
    // once this returns.
    std::unique_ptr<TFrmCadPauta> tela(const QString &parametro = QString(), const QString &parametro2 = QString(),
                                       const QString &parametro3 = QString())
    {
        TParametro p;
        p.Parametro = parametro;
        p.Parametro2 = parametro2;
        p.Parametro3 = parametro3;
        auto t = std::make_unique<TFrmCadPauta>(nullptr, *m_f.dm, &p);
        t->show();
        return t;
    }
    // Turns the dataset into lines such as "4 VENCE AMANHA". Sorting makes the comparison
    // independent of the query's order. The walk leaves the dataset at its end, so a test that
    // needs a certain row must call Locate afterwards.
    static QStringList linhas(TClientDataSet *ds)
    {
        QStringList l;
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(QStringLiteral("EPT_PAT"))->AsString() + QLatin1Char(' ')
                     + ds->FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed();
        l.sort();
        return l;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaCadPauta(*m_f.dm);
        RegistraTelaCadPautaCondicao(*m_f.dm);
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Rows that refer to others go first: PAUTACONDICAO holds the codes of a list and a
        // condition, and CLIENTE the code of a list, so PAUTA comes last.
        for (const char *t : {"PAUTACONDICAO", "CONDICAOPAGTO", "CLIENTE", "PAUTA"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Runs before each data row too, and puts back the mode that fixas changes to "S".
        m_f.propriedades({{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}});
        pauta(1, "SEM VALIDADE");
        // The dates are worked out by the database from the current day, so yesterday, today and
        // tomorrow hold whenever the tests run.
        pauta(2, "VENCEU ONTEM", QStringLiteral("current_date - 1"));
        pauta(3, "VENCE HOJE", QStringLiteral("current_date"));
        // The only list with EPT_PDR "S", which makes it the default that posicao expects.
        pauta(4, "VENCE AMANHA", QStringLiteral("current_date + 1"), "A", "N", "S");
        pauta(5, "INATIVA", QStringLiteral("null"), "I");
        pauta(6, "TRANSFERENCIA", QStringLiteral("null"), "A", "S");
    }

    // Which lists open, by the look-up parameter (bound, never part of the statement) and by
    // Parametro3, which lets expired lists in.
    void abertura_data()
    {
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("parametro3");
        QTest::addColumn<QStringList>("lista");
        // List 3 is missing because a list that expires today already counts as expired: only an
        // empty date or a later one is valid. List 5 is inactive and appears in none of the rows,
        // not even with the expired ones.
        QTest::newRow("válidas") << ""
                                 << "" << QStringList{"1 SEM VALIDADE", "4 VENCE AMANHA", "6 TRANSFERENCIA"};
        QTest::newRow("com as vencidas") << ""
                                         << "S"
                                         << QStringList{"1 SEM VALIDADE", "2 VENCEU ONTEM", "3 VENCE HOJE",
                                                        "4 VENCE AMANHA", "6 TRANSFERENCIA"};
        QTest::newRow("look-up das comuns") << "N"
                                            << "" << QStringList{"1 SEM VALIDADE", "4 VENCE AMANHA"};
        QTest::newRow("de transferência") << "S"
                                          << "" << QStringList{"6 TRANSFERENCIA"};
        // Pasted into the statement, these quotes would end the literal and add a condition that
        // is true for active lists. As a bound value the whole text is compared with the column,
        // matches nothing, and the list stays empty.
        QTest::newRow("parâmetro com aspas") << "N' or 'A' = 'A"
                                             << "" << QStringList{};
    }
    void abertura()
    {
        QFETCH(QString, parametro);
        QFETCH(QString, parametro3);
        QFETCH(QStringList, lista);
        MessageRecorder rec;
        auto t = tela(parametro, QString(), parametro3);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(linhas(t->CDSCadastro), lista);
    }

    // The sale asks for no price list when the look-up would offer one only: that one is the
    // sale's; two on offer, or none, leave the question to the look-up.
    void unicaPauta_data()
    {
        QTest::addColumn<QString>("apaga");
        QTest::addColumn<int>("unica");
        QTest::newRow("duas comuns: pergunta") << "" << 0;
        // With 4 deleted, lists 1, 2 and 3 are still ordinary and active, but 2 and 3 have
        // expired, so 1 is the only one on offer.
        QTest::newRow("uma comum válida: sem pergunta") << "4" << 1;
        // -1 is just a mark for this case: the test looks only at whether the number is above
        // zero, so both 0 and -1 mean no single list.
        QTest::newRow("nenhuma comum válida") << "1, 4" << -1;
    }
    void unicaPauta()
    {
        QFETCH(QString, apaga);
        QFETCH(int, unica);
        // An empty text would give "in ()", which is not valid SQL, so the row that deletes
        // nothing skips the statement.
        if (!apaga.isEmpty())
            m_f.exec(QStringLiteral("delete from PAUTA where EPT_PAT in (%1)").arg(apaga));
        const auto r = CadPautaRules::UnicaPauta(m_f.dm->Conexao(), QStringLiteral("N"));
        QCOMPARE(r.has_value(), unica > 0);
        if (r) {
            QCOMPARE(r->first, unica);
            QCOMPARE(r->second, QStringLiteral("A"));
        }
    }

    // A look-up stands on the list asked for, or else on the default one.
    void posicao_data()
    {
        QTest::addColumn<QString>("parametro2");
        QTest::addColumn<int>("atual");
        QTest::newRow("pedida") << "6" << 6;
        // "0" matches no list, so the screen falls back to the default, list 4. It is neither the
        // first nor the last code, so a cursor left at either end would not pass.
        QTest::newRow("padrão") << "0" << 4;
    }
    void posicao()
    {
        QFETCH(QString, parametro2);
        QFETCH(int, atual);
        MessageRecorder rec;
        auto t = tela(QString(), parametro2);
        QCOMPARE(t->CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsInteger(), atual);
    }

    // Outside the "M" mode the lists are the settings' own: wholesale with PRS_PTA, retail with
    // PRS_PAT, as the shop sells; F8 refuses to save them and nothing reaches PAUTA.
    void fixas_data()
    {
        QTest::addColumn<QString>("upv");
        QTest::addColumn<QString>("upa");
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("só varejo") << "S"
                                   << "N" << QStringList{"7 VAREJO"};
        QTest::newRow("varejo e atacado") << "S"
                                          << "S" << QStringList{"7 VAREJO", "8 ATACADO"};
        QTest::newRow("nenhuma") << "N"
                                 << "N" << QStringList{};
    }
    void fixas()
    {
        QFETCH(QString, upv);
        QFETCH(QString, upa);
        QFETCH(QStringList, lista);
        // Codes 7 and 8 lie outside the 1 to 6 that init stores, so a line showing them can only
        // come from the settings, not from PAUTA.
        m_f.propriedades({{QStringLiteral("PRS_TPTA"), QStringLiteral("S")},
                          {QStringLiteral("PRS_UPV"), upv},
                          {QStringLiteral("PRS_UPA"), upa},
                          {QStringLiteral("PRS_PAT"), 7},
                          {QStringLiteral("PRS_PTA"), 8}});
        MessageRecorder rec;
        auto t = tela(QStringLiteral("N"));
        QCOMPARE(linhas(t->CDSCadastro), lista);
        QTest::keyClick(t->DBGPesquisa, Qt::Key_F2);
        // Insertion itself is allowed in this mode; the refusal comes only when the record is
        // saved.
        QCOMPARE(t->CDSCadastro->State(), dsInsert);
        t->DBEDescricao->setText(QStringLiteral("NOVA"));
        t->BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Error),
                 QStringList{"Sistema não pode encontrar a pauta, favor entrar em contato com a fábrica para "
                             "reenviar os malotes!"});
        // The six lists are those stored by init, so the refused record added nothing.
        QCOMPARE(m_f.conta(QStringLiteral("PAUTA")), 6);
    }

    // F4 asks and flips the situation; the active list leaves the "Ativos" search and the caption
    // follows the search. No changes the lists and no buttons when linked to the head office.
    void situacao()
    {
        MessageRecorder rec;
        auto t = tela();
        QCOMPARE(t->BtnExclui->text(), QStringLiteral("F4-Inativar"));
        // F4 acts on the current row, so the cursor has to be placed on list 1 first.
        QVERIFY(t->CDSCadastro->Locate(QStringLiteral("EPT_PAT"), 1));
        // The reply is queued before the key is pressed, because the question is asked and
        // answered while the key is being handled.
        rec.queueReply(MessageReply::Yes);
        QTest::keyClick(t->DBGPesquisa, Qt::Key_F4);
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{"Deseja Inativar a pauta?"});
        QCOMPARE(m_f.scalar(QStringLiteral("select EPT_SIT from PAUTA where EPT_PAT = 1")).toString(),
                 QStringLiteral("I"));
        // The search isn't run again by the test, so the screen itself must drop the list from
        // view after the change.
        QVERIFY(!linhas(t->CDSCadastro).contains(QStringLiteral("1 SEM VALIDADE")));
        // Choosing the other situation is followed by a click on the search button before the
        // caption and rows are compared. The result then holds list 5 from init and list 1, just
        // made inactive.
        t->CbbSituacao->setCurrentIndex(1);
        t->BtnConsulta->click();
        QCOMPARE(t->BtnExclui->text(), QStringLiteral("F4-Ativar"));
        QCOMPARE(linhas(t->CDSCadastro), (QStringList{"1 SEM VALIDADE", "5 INATIVA"}));

        m_f.propriedades(
            {{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}, {QStringLiteral("PRS_OFF"), QStringLiteral("N")}});
        // A second screen is opened so that the changed setting is in force from its start; the
        // first one was created before the change.
        auto ligada = tela();
        QVERIFY(!ligada->GRBSelecao->isVisible());
        QVERIFY(!ligada->BtnInclui->isEnabled());
        QVERIFY(!ligada->BtnExclui->isEnabled());
    }

    // F7 opens the list's conditions: a condition whose method differs from the condition's own
    // shows no description; "Permite desconto" "Não" zeroes and locks both discounts.
    void condicoesDaPauta()
    {
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_FLJ, CDP_TIP, CDP_C01) values (1, "
                                "'A VISTA', 1, 'F', 0)"));
        // The discounts start at 5 and 10 so that zeroing them can be seen. This row and the next
        // share list and condition and differ in PTC_FPA: 1 shows "A VISTA" and 3 shows an empty
        // name.
        m_f.exec(QStringLiteral(
            "insert into PAUTACONDICAO (PTC_PAT, PTC_COD, PTC_FPA, PTC_DES, PTC_PMD) values (1, 1, 1, 5, 10)"));
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_PAT, PTC_COD, PTC_FPA) values (1, 1, 3)"));
        MessageRecorder rec;
        QString titulo;
        QStringList descricoes;
        QString descontos;
        bool travados = false;
        // The script runs inside the F7 key press and only collects values in the locals above.
        // The checks wait until the dialog is over, since a failing QCOMPARE executes a plain
        // return, which can't compile in a lambda that returns int.
        rec.queueForm([&](QDialog *form) {
            auto *c = qobject_cast<TFrmCadPautaCondicao *>(form);
            if (!c)
                return int(QDialog::Rejected);
            c->show();
            titulo = c->windowTitle();
            TClientDataSet *ds = c->CDSCadastro;
            for (ds->First(); !ds->Eof(); ds->Next())
                descricoes << ds->FieldByName(QStringLiteral("PTC_FPA"))->AsString() + QLatin1Char(':')
                                  + ds->FieldByName(QStringLiteral("CDP_NOM"))->AsString().trimmed();
            // The loop ended past the last row, so the cursor is brought back to the row with
            // discounts before editing starts.
            ds->Locate(QStringLiteral("PTC_FPA"), 1);
            c->BtnAltera->click();
            c->DBCPermiteDesconto->setFocus();
            // The down arrow moves the combo box to its next item as a user would, so the change
            // passes through the screen's own handling rather than being set on the dataset.
            QTest::keyClick(c->DBCPermiteDesconto, Qt::Key_Down);
            descontos = ds->FieldByName(QStringLiteral("PTC_DES"))->AsString() + QLatin1Char('/')
                        + ds->FieldByName(QStringLiteral("PTC_PMD"))->AsString();
            travados = !c->DBEDesconto->isEnabled() && !c->DBEMaximoDesconto->isEnabled();
            c->BtnGrava->click();
            // The save was made by the form's own button, so rejecting the dialog afterwards
            // doesn't undo it; the select at the end reads the stored row.
            return int(QDialog::Rejected);
        });
        auto t = tela();
        QVERIFY(t->CDSCadastro->Locate(QStringLiteral("EPT_PAT"), 1));
        QTest::keyClick(t->DBGPesquisa, Qt::Key_F7);
        QCOMPARE(titulo, QStringLiteral("Condições de pagamento da pauta 1 - SEM VALIDADE"));
        descricoes.sort();
        QCOMPARE(descricoes, (QStringList{"1:A VISTA", "3:"}));
        QCOMPARE(descontos, QStringLiteral("0/0"));
        QVERIFY(travados);
        // The three columns are joined without separators: "N" for no discount allowed, then 0.00
        // and 0.00, give "N0.000.00".
        QCOMPARE(m_f.scalar(QStringLiteral("select PTC_PDE || PTC_DES || PTC_PMD from PAUTACONDICAO where PTC_FPA = 1"))
                     .toString(),
                 QStringLiteral("N0.000.00"));
    }

    // The customer screen's price-list button opens the registration as the look-up of the
    // ordinary lists; the list chosen with Enter becomes the customer's.
    void botaoDoCliente()
    {
        // The customer is stored without a price list, so the 4 found at the end can only come
        // from the look-up.
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'ANA')"));
        MessageRecorder rec;
        FakeAutorizacao portao(*m_f.dm);
        QString parametro;
        rec.queueForm([&](QDialog *form) {
            auto *p = qobject_cast<TFrmCadPauta *>(form);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            parametro = p->Parametro;
            p->CDSCadastro->Locate(QStringLiteral("EPT_PAT"), 4);
            p->DBGPesquisa->setFocus();
            QTest::keyClick(p->DBGPesquisa, Qt::Key_Return);
            // The result set by the Enter key is returned as it is. A fixed Accepted here would
            // hide an Enter that failed to choose the list.
            return p->result();
        });
        TFrmCadCliente cliente(nullptr, *m_f.dm, false);
        cliente.show();
        // The customer must be in edition before the button is used, because the chosen list is
        // written to CLI_PAT of the current record.
        cliente.BtnAltera->click();
        // The button and the label are found by object name, so renaming either in the screen
        // breaks this test. The check that follows stops the test before a null button is clicked.
        auto *botao = cliente.findChild<QToolButton *>(QStringLiteral("BtnPauta"));
        QVERIFY(botao);
        botao->click();
        QCOMPARE(parametro, QStringLiteral("N"));
        // Both ends of the choice are checked: the code in the record, and the name shown to the
        // user beside it.
        QCOMPARE(cliente.CDSCadastro->FieldByName(QStringLiteral("CLI_PAT"))->AsInteger(), 4);
        QCOMPARE(cliente.findChild<QLabel *>(QStringLiteral("LblPauta"))->text(), QStringLiteral("VENCE AMANHA"));
    }
};

PDV_TEST_MAIN(TstCadPauta)
#include "tst_cadpauta.moc"
