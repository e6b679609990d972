// The customer history screen as the cashier uses it: opened from a sale with the customer, the
// head office out of reach, the shop's history on its tab, and the printed pages with their header.
#include <queries/conhistoricocliente.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>
#include <tests/support/textpagerecorder.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <tests/support/testmain.h>

// Drives the real history screen against a fresh copy of the shop's database and records what it
// would show or print. Before each test and each data row, init builds a data module, points its
// printer at a recorder and replaces the settings dataset with one record in memory. A test
// changes that record before it creates the screen, because the tabs and the use of the head
// office depend on it. Message boxes go to a MessageRecorder, and printed pages are read back by
// page and line.
class TstConHistoricoCliente : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Created by init and released by cleanup, so the sql helper works only between the two.
    std::unique_ptr<TFrmDM> m_dm;
    TestSupport::TextPageRecorder m_impressora;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(m_dm->Conexao(), texto, params); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/historico-tela-XXXXXX"));
        // Set before the data module is created, so that the user folder lies inside the temporary
        // one; cleanup removes the variable again.
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_dir->filePath(QStringLiteral("usuario"))));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        // Factories is static and outlives each TFrmDM, so its default is put back before a new
        // data module is made.
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        // The recorder lives as long as the test object. Without clearing it, the counts of
        // outputs and pages would include earlier tests.
        m_impressora.saidas.clear();
        m_impressora.dialogos.clear();
        // The document keeps working with this recorder by pointer; cleanup destroys m_dm first,
        // while the recorder still exists.
        m_dm->RDPDocumento().SetDispositivo(&m_impressora);
        // The settings are rebuilt as a dataset in memory with just the fields added here. The old
        // fields must be cleared before new ones are added, and the dataset created before a
        // record can be appended.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_OFF", "PRS_CLC", "PRS_APIW", "FIL_APE"})
            p.AddField(QLatin1String(c), ftString, 20);
        p.AddField(QStringLiteral("PRS_COD"), ftInteger);
        p.CreateDataSet();
        p.Append();
        // With "N" the shop works with a head office. None can be reached in these tests, which is
        // what the first test relies on; imprimeCompras switches to "S" to avoid it.
        p.FieldByName(QStringLiteral("PRS_OFF"))->SetValue(QStringLiteral("N"));
        p.FieldByName(QStringLiteral("PRS_COD"))->SetValue(2);
        p.Post();
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_LTC) values ('CPF', '52998224725', "
                           "'MARIA TESTE', 500)"));
        // Enough open instalments for a second page.
        for (int i = 1; i <= 70; ++i)
            sql(QStringLiteral("insert into RECEBER (REC_COD, REC_TIP, REC_TPC, REC_INF, REC_DTE, REC_DTV, REC_VLR, "
                               "REC_VTP, REC_SLD) values (?, 1, 'CPF', '52998224725', ?, ?, 10, 0, 10)"),
                {i, QDate::currentDate().addDays(-30), QDate::currentDate().addDays(i)});
    }
    void cleanup()
    {
        // The data module goes first so that the database file is closed before its folder is
        // deleted.
        m_dm.reset();
        m_dir.reset();
        qunsetenv("PDV_USER_ROOT");
    }

    void abertoDaVendaComMatrizForaDoAr()
    {
        MessageRecorder rec;
        TParametro parametro;
        parametro.Parametro = QStringLiteral("CPF");
        parametro.Parametro2 = QStringLiteral("52998224725");
        // Passing the customer makes the screen run its query on opening. No key is pressed before
        // the result is checked, unlike in vaziaSoComF12.
        TFrmConHistoricoCliente tela(nullptr, *m_dm, &parametro);
        tela.resize(1366, 768);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.EdtSelecao->text(), QStringLiteral("52998224725"));
        QCOMPARE(tela.PagHistorico->currentWidget(), tela.TabGeral);
        // The failure is written into the history text itself, so the box is not empty although
        // there is no history.
        QVERIFY2(tela.RETexto->toPlainText().startsWith(QStringLiteral("Não foi possível acessar o banco de dados!")),
                 qPrintable(tela.RETexto->toPlainText()));
        // The failed text is not printed.
        tela.ImprimeHistorico(tela.RETexto);
        // The refusal comes as an information message and no output reaches the printer.
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Consulta não efetuada! Favor Verificar!")});
        QVERIFY(m_impressora.saidas.isEmpty());
        // The shop's own history is built when its tab is first opened.
        QVERIFY(tela.RETextoLocal->toPlainText().isEmpty());
        // Selecting the tab is the trigger: the text was empty one line above and is complete
        // right after.
        tela.PagHistorico->setCurrentWidget(tela.TabLocal);
        const QString local = tela.RETextoLocal->toPlainText();
        QVERIFY2(local.contains(QStringLiteral("MARIA TESTE")) && local.contains(QStringLiteral("PAGAMENTOS EM ABERTO")),
                 qPrintable(local));
        // Printed: the first four lines head every page; the body starts on line 5.
        rec.clear();
        tela.ImprimeHistorico(tela.RETextoLocal);
        // Passing from the failed text to a valid one must print without any message.
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_impressora.saidas.size(), 1);
        // The 70 instalments alone exceed the 60 body lines of one page, and the whole text has to
        // fit in two.
        QCOMPARE(m_impressora.paginas(), 2);
        const QStringList linhas = local.split(QLatin1Char('\n'));
        // Page 2 must repeat the text's first four lines. They are cut to 95 characters before
        // comparing, as a line of the 96-column page may not hold a longer one, and trimmed
        // because padding does not matter.
        for (int pagina = 1; pagina <= 2; ++pagina)
            for (int l = 1; l <= 4; ++l)
                QCOMPARE(m_impressora.texto(pagina, l).trimmed(), linhas.at(l - 1).left(95).trimmed());
        QCOMPARE(m_impressora.texto(1, 5).trimmed(), linhas.at(4).trimmed());
        // Page 2 resumes after 4 header lines and 60 body lines, which is index 64 of the text. A
        // line lost or repeated at the page break would show here.
        QCOMPARE(m_impressora.texto(2, 5).trimmed(), linhas.at(4 + 60).trimmed());
        QCOMPARE(m_impressora.ultimo().opcoes.colunas, 96);
        // HIST_GRAB names a file in which to keep the picture of the screen. Otherwise it goes to
        // the temporary folder and disappears in cleanup.
        tela.grab().save(qEnvironmentVariable("HIST_GRAB", m_dir->filePath(QStringLiteral("historico.png"))));
    }

    // The sale screen and the payment form open it by class name with the sale's customer.
    void abertoPeloNomeDaClasse()
    {
        RegistraTelaConHistoricoCliente(*m_dm);
        MessageRecorder rec;
        QString tipo, documento, titulo;
        // The callback runs while the modal form is open. It copies the values out because the
        // form is already deleted when they are compared.
        rec.queueForm([&](QDialog *form) {
            auto *tela = qobject_cast<TFrmConHistoricoCliente *>(form);
            // Another kind of form leaves the three strings empty, and the comparisons below then
            // fail.
            if (!tela)
                return 0;
            tipo = tela->mTipoCliente;
            documento = tela->EdtSelecao->text();
            titulo = tela->windowTitle();
            return 0;
        });
        TParametro parametro;
        parametro.Modal = true;
        // The trailing blank is deliberate: the screen must hold the type as "CPF" without it.
        parametro.Parametro = QStringLiteral("CPF ");
        parametro.Parametro2 = QStringLiteral("52998224725");
        TFormulario formulario;
        formulario.SetFormClass(QStringLiteral("TFrmConHistoricoCliente"));
        formulario.SetModal(true);
        formulario.SetParametro(&parametro);
        QVERIFY(formulario.RegistrarClasse());
        // With the modal flag set, the queued callback has to run during Criar; the object it
        // returns belongs to the caller.
        delete formulario.Criar();
        QCOMPARE(tipo, QStringLiteral("CPF"));
        QCOMPARE(documento, QStringLiteral("52998224725"));
        QCOMPARE(titulo, QStringLiteral("Histórico do cliente"));
    }

    void vaziaSoComF12()
    {
        MessageRecorder rec;
        TFrmConHistoricoCliente tela(nullptr, *m_dm);
        tela.show();
        tela.activateWindow();
        // The steps below depend on focus changes, and those need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QVERIFY(tela.RETexto->toPlainText().isEmpty());
        // The Resumo tab needs the head office; the local tabs are all there.
        QVERIFY(tela.PagHistorico->indexOf(tela.TabResumo) >= 0);
        // TabOnline belongs to on-line consultation, which the settings of init do not turn on.
        QVERIFY(tela.PagHistorico->indexOf(tela.TabOnline) < 0);
        tela.EdtSelecao->setFocus();
        QTest::keyClicks(tela.EdtSelecao, QStringLiteral("529.982.247-25"));
        // Leaving the field is what normalises the document: "529.982.247-25" becomes its 11
        // digits and the type is set to CPF. It does not start a query, as the empty text below
        // confirms.
        tela.PagHistorico->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(tela.EdtSelecao->text(), QStringLiteral("52998224725"));
        QCOMPARE(tela.mTipoCliente, QStringLiteral("CPF"));
        QVERIFY(tela.RETexto->toPlainText().isEmpty());
        QTest::keyClick(&tela, Qt::Key_F12);
        // Any text will do here: with the head office out of reach, F12 writes the failure
        // message.
        QVERIFY(!tela.RETexto->toPlainText().isEmpty());
        // Another document clears what was shown of the previous customer.
        tela.EdtSelecao->setFocus();
        tela.EdtSelecao->setText(QStringLiteral("11144477735"));
        // The clearing is also tied to leaving the field, so setText alone is not enough to test
        // it.
        tela.PagHistorico->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(tela.RETexto->toPlainText().isEmpty());
        // A from-date takes the period box off; emptying it gives it back.
        tela.DEApartir->setFocus();
        tela.DEApartir->setDate(QDate::currentDate().addDays(-10));
        // The date takes effect on the period box when the focus leaves it, so the focus moves on
        // before the box is checked.
        tela.EdtSelecao->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!tela.CBPeriodo->isEnabled());
        tela.DEApartir->setFocus();
        // Delete empties the date, which setDate cannot do with a valid date; the period box
        // returns once the focus moves away.
        QTest::keyClick(tela.DEApartir, Qt::Key_Delete);
        tela.EdtSelecao->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(tela.CBPeriodo->isEnabled());
    }

    // "Última Compra" prints only the newest purchase under the customer's header; "Todas as
    // Compras" prints them all.
    void paginaDoHistorico_data()
    {
        QTest::addColumn<int>("corpo");
        QTest::addColumn<int>("paginas");
        QTest::newRow("60 linhas numa página") << 60 << 1;
        QTest::newRow("a 61a abre a segunda") << 61 << 2;
    }
    // A page of a history text: the four header lines on 1 to 4, then 60 body lines; the next
    // body line starts a page with the header again.
    void paginaDoHistorico()
    {
        QFETCH(int, corpo);
        QFETCH(int, paginas);
        MessageRecorder rec;
        TParametro parametro;
        TFrmConHistoricoCliente tela(nullptr, *m_dm, &parametro);
        QStringList linhas;
        for (int i = 1; i <= 4; ++i)
            linhas << QStringLiteral("CABECALHO %1").arg(i);
        for (int i = 1; i <= corpo; ++i)
            linhas << QStringLiteral("LINHA %1").arg(i);
        // The text is placed directly in the box, so the number of body lines is exact and does
        // not depend on how a query's result is laid out.
        tela.RETextoLocal->setPlainText(linhas.join(QLatin1Char('\n')));
        tela.ImprimeHistorico(tela.RETextoLocal);
        QCOMPARE(m_impressora.paginas(), paginas);
        QCOMPARE(m_impressora.texto(1, 4).trimmed(), QStringLiteral("CABECALHO 4"));
        QCOMPARE(m_impressora.texto(1, 5).trimmed(), QStringLiteral("LINHA 1"));
        QCOMPARE(m_impressora.texto(1, 64).trimmed(), QStringLiteral("LINHA 60"));
        if (paginas == 2) {
            for (int l = 1; l <= 4; ++l)
                QCOMPARE(m_impressora.texto(2, l).trimmed(), QStringLiteral("CABECALHO %1").arg(l));
            QCOMPARE(m_impressora.texto(2, 5).trimmed(), QStringLiteral("LINHA 61"));
        }
    }

    void imprimeCompras_data()
    {
        // The number of seller lines stands for the number of purchases printed, since each
        // purchase has one.
        QTest::addColumn<bool>("ultima");
        QTest::addColumn<int>("vendedores");
        QTest::newRow("ultima compra") << true << 1;
        QTest::newRow("todas as compras") << false << 3;
    }
    void imprimeCompras()
    {
        QFETCH(bool, ultima);
        QFETCH(int, vendedores);
        // Own data only, so that the screen reads the purchases below from the shop and does not
        // try the head office.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QStringLiteral("PRS_OFF"))->SetValue(QStringLiteral("S"));
        p.Post();
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'JOAO')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (2, '1002', 'CINTO')"));
        // Purchase 1 is dated yesterday and purchase 3 three days ago, which makes the first one
        // inserted the newest.
        for (int i = 1; i <= 3; ++i) {
            sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MCF, MOV_MOT, MOV_SIT, MOV_TPC, MOV_INC, MOV_TOT, "
                               "MOV_TOP, MOV_DTE, MOV_DTF, MOV_PEF, MOV_FUN) values (?, ?, 1, 'S', 'CPF', "
                               "'52998224725', 10, 10, ?, ?, 1, 1)"),
                {i, i, QDate::currentDate().addDays(-i), QDate::currentDate().addDays(-i)});
            sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_QTD, MOI_PRU) values "
                               "(?, ?, 2, 1, 10)"),
                {i, i});
        }
        MessageRecorder rec;
        TParametro parametro;
        parametro.Parametro = QStringLiteral("CPF");
        parametro.Parametro2 = QStringLiteral("52998224725");
        TFrmConHistoricoCliente tela(nullptr, *m_dm, &parametro);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.PagHistorico->setCurrentWidget(tela.TabUltimaCompra);
        // The tab shows all three purchases in both rows; the choice between the last and all of
        // them is made when printing.
        QCOMPARE(tela.REUltimaCompra->toPlainText().count(QStringLiteral("Vendedor: JOAO")), 3);
        tela.ImprimeCompras(ultima);
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_impressora.saidas.size(), 1);
        QCOMPARE(m_impressora.onde(QStringLiteral("Vendedor: JOAO")).size(), vendedores);
        // The caption of the print set-up must name the choice made, so the flag decides both the
        // content and the title.
        QCOMPARE(m_impressora.ultimo().opcoes.captionSetup,
                 ultima ? QStringLiteral("Última Compra") : QStringLiteral("Todas as Compras"));
        if (ultima) {
            QVERIFY(m_impressora.acha(QStringLiteral("529.982.247-25"), 1));
            // The document is stored as plain digits but printed with its punctuation, and a list
            // of one position means that it appears once.
            QCOMPARE(m_impressora.onde(QStringLiteral("529.982.247-25")), QStringList{QStringLiteral("1:2:12")});
            QCOMPARE(m_impressora.onde(QStringLiteral("MARIA TESTE")), QStringList{QStringLiteral("1:2:31")});
            // A single seller line at this position shows that no second purchase followed the
            // newest one.
            QCOMPARE(m_impressora.onde(QStringLiteral("Vendedor: JOAO")), QStringList{QStringLiteral("1:11:1")});
        }
    }

    // Which tabs a shop sees: on-line consultation keeps only its own history, the purchase
    // texts and, with the head office, its summary.
    void abasPorConfiguracao_data()
    {
        // "O" in clc replaces the general and local tabs with TabOnline and drops the occurrences.
        // "N" in off adds TabResumo in either case.
        QTest::addColumn<QString>("clc");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QStringList>("abas");
        QTest::newRow("matriz") << "" << "N"
                                << QStringList{"TabGeral", "TabLocal", "TabUltimaCompra", "TabPreVenda",
                                               "TabOcorrencias", "TabResumo"};
        QTest::newRow("dados proprios") << "" << "S"
                                        << QStringList{"TabGeral", "TabLocal", "TabUltimaCompra", "TabPreVenda",
                                                       "TabOcorrencias"};
        QTest::newRow("on-line") << "O" << "N"
                                 << QStringList{"TabOnline", "TabUltimaCompra", "TabPreVenda", "TabResumo"};
    }
    void abasPorConfiguracao()
    {
        QFETCH(QString, clc);
        QFETCH(QString, off);
        QFETCH(QStringList, abas);
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        // Written before the screen is created, because the tabs are checked straight after its
        // constructor.
        p.FieldByName(QStringLiteral("PRS_CLC"))->SetValue(clc);
        p.FieldByName(QStringLiteral("PRS_OFF"))->SetValue(off);
        p.Post();
        MessageRecorder rec;
        TFrmConHistoricoCliente tela(nullptr, *m_dm);
        QStringList vistas;
        for (int i = 0; i < tela.PagHistorico->count(); ++i)
            vistas << tela.PagHistorico->widget(i)->objectName();
        // Names and order are compared together, so a tab that is missing, extra or out of place
        // fails the row.
        QCOMPARE(vistas, abas);
        QCOMPARE(tela.PagHistorico->currentWidget()->objectName(), abas.first());
        // The window is not shown in this test, so isVisible would be false for the panel in every
        // case. isVisibleTo tells whether the panel itself was hidden, which is expected for
        // on-line consultation.
        QCOMPARE(tela.findChild<QWidget *>(QStringLiteral("PnlPeriodo"))->isVisibleTo(&tela), clc != "O");
        // On-line: F12 writes the status and identification of the shop's record.
        if (clc == QLatin1String("O")) {
            tela.EdtSelecao->setText(QStringLiteral("52998224725"));
            // The click starts the query without showing the window. The instalments from init
            // fall due from tomorrow on, so this customer has open debts but none overdue.
            tela.BtnGrava->click();
            const QString t = tela.RETextoOnline->toPlainText();
            QVERIFY2(t.contains(QStringLiteral("CLIENTE SEM RESTRIÇÕES")) && t.contains(QStringLiteral("MARIA TESTE")),
                     qPrintable(t));
        }
    }
};

// As in the other test, the moc output is included below because the Q_OBJECT class lives in this
// .cpp file.
PDV_TEST_MAIN(TstConHistoricoCliente)
#include "tst_conhistoricocliente.moc"
