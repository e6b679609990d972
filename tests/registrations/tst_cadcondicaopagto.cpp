// The payment-condition registration: the exit checks of the day columns, the kind switch, the
// situation filters of PRS_TPTA, PRS_UPV and PRS_UPA, the save checks, and a saved fixed
// condition turned into instalments by the sale's builder.
#include <registrations/cadcondicaopagto.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

// Tests the payment-condition registration at two levels: the rule functions are called directly
// with plain values, and the real screen is filled by keys and clicks while MessageRecorder
// collects what it says. Helpers insert conditions by SQL, read back the codes the list shows and
// type into a day column as far as leaving it. The fixture's database is built once and shared, so
// init empties the tables and restores the settings before each test. The saving test goes on to
// feed the stored condition to DmRules and check the due dates.
class TstCadCondicaoPagto : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Inserts a fixed condition straight into the table, past the screen's checks. The code
    // replaces both places of %1, and the three-argument arg then fills %2 to %4 in one pass. dias
    // goes in unquoted, so it must be a number or null.
    void condicao(int cod, const char *sit, const char *sia, const QString &dias = QStringLiteral("30"))
    {
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_SIT, CDP_SIA, "
                                "CDP_C01) values (%1, 'CONDICAO %1', 'F', 1, '%2', '%3', %4)")
                     .arg(cod)
                     .arg(QLatin1String(sit), QLatin1String(sia), dias));
    }
    // Returns what the current filter lets through and leaves the cursor at the end. Sorting makes
    // the comparison independent of the list's order; it sorts as text, which suits the one-digit
    // codes used here.
    static QStringList codigos(TClientDataSet *ds)
    {
        QStringList l;
        for (ds->First(); !ds->Eof(); ds->Next())
            l << ds->FieldByName(QStringLiteral("CDP_COD"))->AsString();
        l.sort();
        return l;
    }
    // Typed into the column's editor and left for the next control, as the operator does.
    static void digita(QWidget *proximo, TDBEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        // Typing an empty text would send no key and leave the old value, so the selected text is
        // deleted instead.
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        // Losing the focus runs the exit check; after a refusal the tests expect to find the focus
        // back on e.
        proximo->setFocus();
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    // Runs before each test and each data row. The caps carry their condition's code, so they go
    // before the conditions. The settings return to "S" because situacoes and novaCondicao store
    // other values in the shared database.
    void init()
    {
        for (const char *t : {"CONDICAOPAGTOLIMITEDESC", "CONDICAOPAGTO"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.propriedades({{QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                          {QStringLiteral("PRS_UPA"), QStringLiteral("S")},
                          {QStringLiteral("PRS_TPTA"), QStringLiteral("S")}});
    }

    // Leaving a day column with the columns as typed (empty text: an empty column).
    void colunasDias_data()
    {
        // Entry 0 of colunas is column 1; sai is the 1-based number of the column being left, and
        // foco the control the refusal points to.
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<int>("sai");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString informe = QStringLiteral("Favor informar um valor para a parcela!");
        const QString menor = QStringLiteral("O valor informado é menor que a parcela anterior!");
        QTest::newRow("primeira vazia") << QStringList{""} << 1 << informe << "DBEPar01";
        QTest::newRow("primeira no dia da venda") << QStringList{"0"} << 1 << ""
                                                  << "";
        // Zero passes in column 1, as the row above shows, but not in column 2. As 0 after 0 does
        // not grow either, the zero check has to win over the comparison with the column before.
        QTest::newRow("segunda zero") << QStringList{"0", "0"} << 2
                                      << "O valor informado necessita ser diferente de zero!"
                                      << "DBEPar02";
        QTest::newRow("igual à anterior") << QStringList{"0", "30", "30"} << 3 << menor << "DBEPar03";
        QTest::newRow("menor que a anterior") << QStringList{"0", "30", "20"} << 3 << menor << "DBEPar03";
        // The gap is in column 2 while column 3 is being left, so the focus goes to the gap and
        // not to the column left.
        QTest::newRow("anterior vazia") << QStringList{"0", "", "60"} << 3
                                        << "Favor informar um valor para a parcela anterior!"
                                        << "DBEPar02";
        // The same columns seen from the gap itself: column 2 cannot stay empty while column 3
        // holds 60. The next row accepts an empty column when nothing follows it.
        QTest::newRow("vazia com a seguinte preenchida") << QStringList{"0", "", "60"} << 2 << informe << "DBEPar02";
        QTest::newRow("vazia no fim") << QStringList{"0", "30", ""} << 3 << ""
                                      << "";
        QTest::newRow("crescente") << QStringList{"0", "30", "60"} << 3 << ""
                                   << "";
        // Fills 36 columns with 0, 30, 60 and so on up to 35 * 30 = 1050, then leaves the last
        // one, which has no following column to look at.
        QStringList trinta;
        for (int n = 0; n < 36; ++n)
            trinta << QString::number(n * 30);
        QTest::newRow("trigésima sexta") << trinta << 36 << ""
                                         << "";
    }
    void colunasDias()
    {
        QFETCH(QStringList, colunas);
        QFETCH(int, sai);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // Starts with kColunas null values, which stand for empty columns; a row must not list
        // more entries than that.
        QVector<QVariant> c(CadCondicaoPagtoRules::kColunas);
        for (int i = 0; i < colunas.size(); ++i)
            if (!colunas.at(i).isEmpty())
                c[i] = colunas.at(i).toInt();
        const Recusa r = CadCondicaoPagtoRules::SaiColuna(sai, c);
        // No refusal compares as an empty text and an empty focus.
        QCOMPARE(r ? r->texto : QString(), mensagem);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    // On the screen, by keys: 30 after 30 is refused with the focus kept, column 2 emptied under
    // a 60 in column 3 too; "Mensal" clears the 36 columns for one instalment and "Fixo" puts the
    // sale day back in column 1.
    void diasNaTela()
    {
        MessageRecorder rec;
        TFrmCadCondicaoPagto tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.activateWindow();
        // Qt moves the keyboard focus in an active window only, and both the exit checks and
        // focusWidget below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.BtnInclui->click();
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CDP_C01"))->AsInteger(), 0);
        // DBEPar counts from 0, so at(2) is the editor of column 3. It stays disabled until column
        // 2 has a value.
        QVERIFY(!tela.DBEPar.at(2)->isEnabled());
        digita(tela.DBEPar.at(2), tela.DBEPar.at(1), QStringLiteral("30"));
        QVERIFY(tela.DBEPar.at(2)->isEnabled());
        digita(tela.DBEPar.at(3), tela.DBEPar.at(2), QStringLiteral("30"));
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{"O valor informado é menor que a parcela anterior!"});
        QCOMPARE(QApplication::focusWidget(), tela.DBEPar.at(2));
        digita(tela.DBEPar.at(3), tela.DBEPar.at(2), QStringLiteral("60"));
        // Messages pile up until cleared; the next comparison must see the following refusal
        // alone.
        rec.clear();
        digita(tela.DBEPar.at(3), tela.DBEPar.at(1), QString());
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{"Favor informar um valor para a parcela!"});
        QCOMPARE(QApplication::focusWidget(), tela.DBEPar.at(1));
        // Fills the gap again; otherwise leaving column 2 for the kind box would raise the refusal
        // once more.
        digita(tela.DBEPar.at(2), tela.DBEPar.at(1), QStringLiteral("30"));

        rec.clear();
        tela.DBCTipo->setFocus();
        QTest::keyClick(tela.DBCTipo, Qt::Key_Down);
        TClientDataSet *ds = tela.CDSCadastro;
        QCOMPARE(ds->FieldByName(QStringLiteral("CDP_TIP"))->AsString(), QStringLiteral("M"));
        QCOMPARE(ds->FieldByName(QStringLiteral("CDP_NRP"))->AsInteger(), 1);
        // Tested with IsNull because column 1 held 0 until now, and a 0 left there would still
        // mean the sale day.
        for (int n = 1; n <= 36; ++n)
            QVERIFY2(ds->FieldByName(CadCondicaoPagtoRules::Coluna(n))->IsNull(), qPrintable(QString::number(n)));
        QVERIFY(tela.PnlMensal->isEnabled());
        QVERIFY(!tela.PnlFixo->isEnabled());
        digita(tela.DBEApelido, tela.DBENumeroParcelas, QStringLiteral("0"));
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{"Favor informar o número de parcela mensal!"});
        tela.DBCTipo->setFocus();
        QTest::keyClick(tela.DBCTipo, Qt::Key_Up);
        QCOMPARE(ds->FieldByName(QStringLiteral("CDP_C01"))->AsInteger(), 0);
        QVERIFY(ds->FieldByName(QStringLiteral("CDP_NRP"))->IsNull());
        QVERIFY(tela.PnlFixo->isEnabled());
    }

    // C01 0, C02 30, C03 60 typed and saved: the sale's builder makes the sale day, +30 and +60.
    void gravaEGeraParcelas()
    {
        MessageRecorder rec;
        TFrmCadCondicaoPagto tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.BtnInclui->click();
        QTest::keyClicks(tela.DBEApelido, QStringLiteral("3x"));
        // Leaving the name passes the typed text on to the field, where it is found in capitals.
        // Column 1 is not typed in, as a new condition already has 0 there.
        tela.DBEPar.at(0)->setFocus();
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"))->AsString(), QStringLiteral("3X"));
        digita(tela.DBEPar.at(2), tela.DBEPar.at(1), QStringLiteral("30"));
        digita(tela.DBEPar.at(3), tela.DBEPar.at(2), QStringLiteral("60"));
        tela.DBCForma->setFocus();
        QTest::keyClick(tela.DBCForma, Qt::Key_Down);
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // A null in an SQL concatenation makes the whole text null, so the empty fourth column is
        // turned into -1. The text reads: days 0, 30 and 60, no fourth day, method 1, active in
        // retail (CDP_SIT) and wholesale (CDP_SIA). The code is 1 because init emptied the table.
        QCOMPARE(m_f.scalar(QStringLiteral("select CDP_C01 || '/' || CDP_C02 || '/' || CDP_C03 || '/' || "
                                           "coalesce(CDP_C04, -1) || '/' || CDP_FLJ || '/' || CDP_SIT || CDP_SIA "
                                           "from CONDICAOPAGTO where CDP_COD = 1"))
                     .toString(),
                 QStringLiteral("0/30/60/-1/1/AA"));

        TClientDataSet venda;
        venda.AddField(QStringLiteral("MOV_COD"), ftInteger);
        venda.AddField(QStringLiteral("MOV_DTE"), ftDate);
        venda.AddField(QStringLiteral("MOV_CDP"), ftInteger);
        venda.AddField(QStringLiteral("MOV_FLJ"), ftInteger);
        for (const char *f : {"MOV_CRP", "MOV_ADT", "MOV_ABT", "MOV_DEV"})
            venda.AddField(QLatin1String(f), ftCurrency, 2);
        venda.CreateDataSet();
        const QDate dia(2025, 3, 10);
        // The values follow the order of the AddField calls: sale 5, its date, the condition just
        // saved, method 1 and four zero amounts.
        venda.AppendRecord({5, dia, 1, 1, QVariant::fromValue(Currency()), QVariant::fromValue(Currency()),
                            QVariant::fromValue(Currency()), QVariant::fromValue(Currency())});
        TClientDataSet parcelas;
        for (const char *f : {"MOP_NRO", "MOP_MOV", "MOP_FPA"})
            parcelas.AddField(QLatin1String(f), ftInteger);
        parcelas.AddField(QStringLiteral("MOP_VLR"), ftCurrency, 2);
        parcelas.AddField(QStringLiteral("MOP_DTV"), ftDate);
        parcelas.AddField(QStringLiteral("MOP_NFE"), ftString, 2);
        parcelas.AddField(QStringLiteral("CHQ_TER"), ftString, 1);
        parcelas.CreateDataSet();
        const UsuarioAtual usuario;
        DmRules(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), usuario).GeraParcelas(venda, parcelas, 1, Currency(90));
        QList<QDate> vencimentos;
        for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
            vencimentos << parcelas.FieldByName(QStringLiteral("MOP_DTV"))->AsDate();
        // Days are added, not calendar months, and the order counts: the sale day, then 30 and 60
        // days after it.
        QCOMPARE(vencimentos, (QList<QDate>{dia, dia.addDays(30), dia.addDays(60)}));
    }

    // Which conditions the list opens with and the search's "Inativo" of retail, by the settings;
    // the terms and situations show only with PRS_TPTA "S".
    void situacoes_data()
    {
        // abertura holds the codes listed on opening, varejoInativo those left after a click on
        // retail's "Inativo". Condition 1 is active in retail, 2 in wholesale, 3 in neither.
        QTest::addColumn<QString>("tpta");
        QTest::addColumn<QString>("upv");
        QTest::addColumn<QString>("upa");
        QTest::addColumn<QStringList>("abertura");
        QTest::addColumn<QStringList>("varejoInativo");
        // Without the situations even condition 3 is listed. The test returns before it reads this
        // row's last column.
        QTest::newRow("sem situações") << "N"
                                       << "S"
                                       << "S" << QStringList{"1", "2", "3"} << QStringList{};
        // Active in one kind is enough to be listed, so only 3 is missing. Retail's "Inativo" goes
        // by CDP_SIT, so 2 is listed there although it is active in wholesale.
        QTest::newRow("varejo e atacado") << "S"
                                          << "S"
                                          << "S" << QStringList{"1", "2"} << QStringList{"2", "3"};
        QTest::newRow("só varejo") << "S"
                                   << "S"
                                   << "N" << QStringList{"1"} << QStringList{"2", "3"};
        QTest::newRow("só atacado") << "S"
                                    << "N"
                                    << "S" << QStringList{"2"} << QStringList{};
    }
    void situacoes()
    {
        QFETCH(QString, tpta);
        QFETCH(QString, upv);
        QFETCH(QString, upa);
        QFETCH(QStringList, abertura);
        QFETCH(QStringList, varejoInativo);
        m_f.propriedades(
            {{QStringLiteral("PRS_UPV"), upv}, {QStringLiteral("PRS_UPA"), upa}, {QStringLiteral("PRS_TPTA"), tpta}});
        condicao(1, "A", "I");
        condicao(2, "I", "A");
        condicao(3, "I", "I");
        MessageRecorder rec;
        TFrmCadCondicaoPagto tela(nullptr, *m_f.dm, false);
        tela.show();
        QCOMPARE(codigos(tela.CDSCadastro), abertura);
        // isHidden tells the box's own state, while isVisible would also depend on its parents
        // being shown.
        QCOMPARE(!tela.GrbVarejo->isHidden(), tpta == QLatin1String("S"));
        if (tpta != QLatin1String("S") || !tela.RbVarejoInativo->isEnabled())
            return;
        tela.RbVarejoInativo->click();
        QCOMPARE(codigos(tela.CDSCadastro), varejoInativo);
    }

    // A new condition starts active where the shop sells; its caps work on those kinds.
    void novaCondicao_data()
    {
        // situacoes joins CDP_SIT and CDP_SIA, so "AI" is active in retail and inactive in
        // wholesale; pautas is the quoted list of kinds for the caps, V for retail and A for
        // wholesale.
        QTest::addColumn<QString>("upv");
        QTest::addColumn<QString>("upa");
        QTest::addColumn<QString>("situacoes");
        QTest::addColumn<QString>("pautas");
        QTest::newRow("varejo e atacado") << "S"
                                          << "S"
                                          << "AA"
                                          << "'V','A'";
        QTest::newRow("só varejo") << "S"
                                   << "N"
                                   << "AI"
                                   << "'V'";
        QTest::newRow("só atacado") << "N"
                                    << "S"
                                    << "IA"
                                    << "'A'";
        // Active in neither kind, the caps fall back to both instead of an empty list.
        QTest::newRow("nenhum") << "N"
                                << "N"
                                << "II"
                                << "'V','A'";
    }
    void novaCondicao()
    {
        QFETCH(QString, upv);
        QFETCH(QString, upa);
        QFETCH(QString, situacoes);
        QFETCH(QString, pautas);
        m_f.propriedades({{QStringLiteral("PRS_UPV"), upv}, {QStringLiteral("PRS_UPA"), upa}});
        condicao(7, "A", "A");
        MessageRecorder rec;
        TFrmCadCondicaoPagto tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        TClientDataSet *ds = tela.CDSCadastro;
        QCOMPARE(ds->FieldByName(QStringLiteral("CDP_COD"))->AsInteger(), 8);
        const QString sit = ds->FieldByName(QStringLiteral("CDP_SIT"))->AsString();
        const QString sia = ds->FieldByName(QStringLiteral("CDP_SIA"))->AsString();
        QCOMPARE(sit + sia, situacoes);
        QCOMPARE(CadCondicaoPagtoRules::PautasLimite(sit, sia), pautas);
        // Found by its object name, so renaming the control in the screen breaks this check.
        QCOMPARE(tela.findChild<QWidget *>(QStringLiteral("DBEDescontoVarejo"))->isEnabled(),
                 upv == QLatin1String("S"));
    }

    // F8 without a code, or with a code that is there already, keeps the record in insert.
    void gravacaoRecusada()
    {
        condicao(1, "A", "A");
        MessageRecorder rec;
        TFrmCadCondicaoPagto tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.BtnInclui->click();
        tela.CDSCadastro->FieldByName(QStringLiteral("CDP_COD"))->Clear();
        tela.BtnGrava->click();
        tela.CDSCadastro->FieldByName(QStringLiteral("CDP_COD"))->SetAsInteger(1);
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(MessageKind::Information),
                 (QStringList{"Favor informar código!", "Condição de pagamento já cadastrada!"}));
        // A refused record stays in insert, ready to be corrected and saved again, and the table
        // keeps just the row inserted by SQL.
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QCOMPARE(m_f.conta(QStringLiteral("CONDICAOPAGTO")), 1);
    }
};

PDV_TEST_MAIN(TstCadCondicaoPagto)
#include "tst_cadcondicaopagto.moc"
