// The fiscal-note sale screen driven through its widgets, offscreen: opened by class name, items
// typed in the product line and totalled, the item dialog, the price-list panel and menu, Esc and
// the window's close on a sale in progress.
#include <sale/feravisoproduto.h>
#include <sale/leitorrfid.h>
#include <sale/movvenda.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendaconsignado.h>
#include <sale/movvendadevolucao.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/movvendaproduto.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testmain.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/rfid/rfidmonitor.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

// Runs the sale screen against a fixture that init builds anew for each test and each data row. A
// test first arranges settings, table rows and service callbacks, then opens the screen with abre
// and works it by keys and clicks. Modal dialogs block the call that opens them, so their answers
// are queued in the MessageRecorder before the key or click. Results are read from the labels,
// from the in-memory datasets behind Rules() and, where storage matters, from the tables through
// m_f.
class TstMovVendaNotaFiscal : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;
    // Handed to RegistraTelasVenda in init. It is reset by assignment rather than replaced, so the
    // same object serves the whole run without carrying state from one test to the next.
    FakeFechamento m_fechamento;

    // The screen as the main frame's opener makes it, shown.
    std::unique_ptr<TFrmMovVendaNotaFiscal> abre()
    {
        // Builds the screen from its class name, so a missing registration shows up as a null
        // result. The caller owns the screen and must check the pointer before use. QVERIFY cannot
        // be used here because on failure it returns without a value, and this function has to
        // return a pointer.
        TFormulario formulario;
        TParametro parametro;
        formulario.SetFormClass(QStringLiteral("TFrmMovVendaNotaFiscal"));
        formulario.SetParametro(&parametro);
        // Creation and showing are kept apart: the screen is shown below, where its exposure can
        // be waited for.
        formulario.SetAbrirTela(false);
        std::unique_ptr<TFrmMovVendaNotaFiscal> tela(qobject_cast<TFrmMovVendaNotaFiscal *>(formulario.Criar()));
        if (tela) {
            tela->show();
            if (!QTest::qWaitForWindowExposed(tela.get()))
                return nullptr;
        }
        return tela;
    }
    static void digita(TFrmMovVendaNotaFiscal &tela, const char *codigo)
    {
        // Types a code as the cashier does, ending in Enter. The focus is set first because after
        // an item the keyboard is back on the grid.
        tela.EdtProduto->setFocus();
        QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
        QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
    }
    static Currency campo(const TFrmMovVendaNotaFiscal &tela, const char *nome)
    {
        // Reads the sale header held in memory, not a stored row, so it also works while nothing
        // has been saved.
        return tela.Rules().CDSCadastro().FieldByName(QLatin1String(nome))->AsCurrency();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        // The fixture must be up before the screens are registered, since registration takes its
        // data module and services.
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_fechamento = FakeFechamento();
        RegistraTelasVenda(*m_f.dm, m_f.servicos, m_fechamento);
    }
    void cleanup() { m_f.desmonta(); }

    // The cashier types a price list and names the customer through the screen's controls.
    void pautaECliente()
    {
        m_f.setting("PRS_TPTA", QStringLiteral("M"));
        // List 5 expires today and list 6 expired yesterday. The test accepts 5 and refuses 6,
        // which fixes the boundary: a list is still good on its expiry date.
        for (const auto &[pat, nome, dias] : {std::tuple{5, "LOJA", 0}, std::tuple{6, "VELHA", -1}})
            m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_DTV) "
                                    "values (?, ?, 'A', 'N', ?)"),
                     {pat, QString::fromLatin1(nome), QDate::currentDate().addDays(dias)});
        // Stands in for the customer chooser. Returning true means a customer was picked; the
        // document is given as bare digits.
        m_f.servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("FULANO")};
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->EdtPauta->isVisible());
        tela->EdtPauta->setFocus();
        QTest::keyClicks(tela->EdtPauta, QStringLiteral("6"));
        QTest::keyClick(tela->EdtPauta, Qt::Key_Return);
        QCOMPARE(msgs.texts(),
                 QStringList{QStringLiteral("A pauta informada possui validade vencida, favor verificar!")});
        // A refused list must not stay in the field, or the next digits would be added to it.
        QCOMPARE(tela->EdtPauta->text(), QString());
        // Drops the warning about list 6, so that the empty list expected below speaks for list 5
        // alone.
        msgs.clear();
        tela->EdtPauta->setFocus();
        QTest::keyClicks(tela->EdtPauta, QStringLiteral("5"));
        QTest::keyClick(tela->EdtPauta, Qt::Key_Return);
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_EPT"))->AsInteger(), 5);
        QCOMPARE(tela->EdtPauta->text(), QStringLiteral("5"));

        QTest::mouseClick(tela->BtnInformaCliente, Qt::LeftButton);
        // The label shows the document masked, while the header field checked next keeps the bare
        // digits.
        QCOMPARE(tela->LblCliente->text(), QStringLiteral("123.456.789-09 FULANO"));
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_INC"))->AsString(),
                 QStringLiteral("12345678909"));
        QCOMPARE(m_f.linhasVenda(), 0);
    }

    // Items of 200,00 with the retail surcharge of 5 %, the condition's 2 % and the group's 3 %,
    // all in memory: no row reaches the tables while the sale is typed.
    void totais()
    {
        // These settings turn on the retail price and its 5 % surcharge, and are written before
        // the screen opens.
        m_f.setting("PRS_UPV", QStringLiteral("S"));
        m_f.setting("PRS_DPV", QVariant::fromValue(Currency(5)));
        m_f.setting("PRS_TPP", QStringLiteral("V"));
        const int antes = m_f.linhasVenda();
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Vendas"));
        // With no item yet there is nothing to pay, so payment starts disabled.
        QVERIFY(!tela->BtnPagamento->isEnabled());
        digita(*tela, "101");
        TClientDataSet &cab = tela->Rules().CDSCadastro();
        // The two percentages are put in the header between the items, so typing 102 has to
        // recalculate the whole sale. If the new rates reached just the second item, the surcharge
        // and discount checked below would come out smaller.
        cab.FieldByName(QStringLiteral("CDP_ACR"))->SetAsCurrency(Currency(2));
        cab.FieldByName(QStringLiteral("GRC_DST"))->SetAsCurrency(Currency(3));
        digita(*tela, "102");
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));

        QCOMPARE(campo(*tela, "MOV_TOP"), Currency(200));
        // The 5 % on 200,00 gives 10,00 and a base of 210,00. The condition's 2 % of that base is
        // 4,20, so the surcharge is 14,20.
        QCOMPARE(campo(*tela, "MOV_ACR"), Currency::fromString(QStringLiteral("14.20")));
        // The group's 3 % is also taken on the 210,00, giving 6,30. The total is then 200,00 +
        // 14,20 - 6,30 = 207,90.
        QCOMPARE(campo(*tela, "MOV_DES"), Currency::fromString(QStringLiteral("6.30")));
        QCOMPARE(campo(*tela, "MOV_TOT"), Currency::fromString(QStringLiteral("207.90")));
        // The two surcharge percentages are added as they are, 5 + 2, although the amounts are
        // compounded.
        QCOMPARE(campo(*tela, "MOV_PAC"), Currency(7));
        // The labels show the sum of the item prices, without the surcharge and discount that the
        // header already carries.
        QCOMPARE(tela->LblValor->text(), QStringLiteral("200,00"));
        QCOMPARE(tela->LblQtdPecas->text(), QStringLiteral("2"));
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("200,00"));
        QCOMPARE(tela->LblProduto->text(), QStringLiteral("BERMUDA"));
        // The list shows money with its cents.
        const QModelIndex unitario = tela->DBGItens->model()->index(1, 4);
        QVERIFY(unitario.data().toString().endsWith(QStringLiteral(",00")));
        QVERIFY(tela->DBGItens->model()->index(1, 5).data().toString().endsWith(QStringLiteral(",00")));
        // The sale buttons wait while the product line has the keyboard.
        tela->EdtProduto->setFocus();
        // The button follows the focus with a delay, so both checks poll instead of reading it
        // once.
        QTRY_VERIFY(!tela->BtnPagamento->isEnabled());
        tela->DBGItens->setFocus();
        QTRY_VERIFY(tela->BtnPagamento->isEnabled());
        QCOMPARE(m_f.linhasVenda(), antes);

        // An unknown code is refused and the sale stays as it was.
        QString aviso;
        // The refusal comes in a dialog of its own, not a plain message box, so a form handler
        // reads its text. If some other dialog opened, aviso would stay empty and the comparison
        // below would fail.
        msgs.queueForm([&aviso](QDialog *d) {
            if (auto *f = qobject_cast<TFrmFerAvisoProduto *>(d))
                aviso = f->LblMensagem->toPlainText();
            return 1;
        });
        digita(*tela, "999");
        QCOMPARE(aviso, QStringLiteral("Produto não encontrado!"));
        QCOMPARE(campo(*tela, "MOV_TOP"), Currency(200));
    }

    // A sized product typed by code opens the item dialog, whose sizes make the line; F2 opens it
    // empty and takes the code typed in it.
    void dialogoDoItem()
    {
        m_f.exec(
            QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G03) values (1, 'ROUPA', 'P', 'M')"));
        // Sizes sit in slots 01 and 03 of the grid, with slot 02 left unused. The stock of 10 is
        // split 5 and 5 between them.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_UND, PRO_GRD, PRO_G01, PRO_G03, PRO_Q01, PRO_Q03) "
                                "values (4, '104', 'CAMISETA', 'T', 0, 40, 10, 'UN', 1, 'P', 'M', 5, 5)"));
        // Grants whatever authorisation is asked for, so the test depends on the dialog alone.
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        MessageRecorder msgs;
        QStringList abertos;
        // Plays the cashier in the item dialog. The title and code are recorded before anything is
        // touched, which shows whether the dialog came up already filled in.
        msgs.queueForm([&abertos](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaProduto *>(d);
            if (!f)
                return 0;
            abertos << f->windowTitle() + QLatin1Char(' ') + f->EdtProduto->text();
            // For a sized product the total quantity must be locked, because it comes from the
            // sizes. If it is open, the handler gives up with 0 and no line is made, so the record
            // count below fails.
            if (f->CEQuantidade->isEnabled())
                return 0;
            f->CEGrade[0]->setValue(1);
            // CEGrade counts from 0 and the dataset fields from 1, so index 2 is the size stored
            // in MOI_Q03.
            f->CEGrade[2]->setValue(2);
            f->BtnGrava->click();
            return f->result();
        });
        auto tela = abre();
        QVERIFY(tela);
        tela->MenF2->setChecked(false);
        digita(*tela, "104");
        QCOMPARE(abertos, QStringList{QStringLiteral("Item da Venda 104")});
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char(124))));
        TClientDataSet &itens = tela->Rules().CDSItens();
        QCOMPARE(itens.RecordCount(), 1);
        // The quantity is the sum of the sizes, 1 + 2 = 3, and at 40,00 each the line is worth
        // 120,00.
        QCOMPARE(itens.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency(), Currency(3));
        QCOMPARE(itens.FieldByName(QStringLiteral("MOI_Q01"))->AsInteger(), 1);
        QCOMPARE(itens.FieldByName(QStringLiteral("MOI_Q03"))->AsInteger(), 2);
        QCOMPARE(tela->LblValor->text(), QStringLiteral("120,00"));
        QVERIFY(tela->PnlGrade->isVisible());

        msgs.queueForm([&abertos](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaProduto *>(d);
            if (!f)
                return 0;
            abertos << f->windowTitle() + QLatin1Char(' ') + f->EdtProduto->text();
            f->EdtProduto->setText(QStringLiteral("102"));
            // Setting the text from code does not emit editingFinished, so the signal is sent by
            // hand to make the dialog look up the product before the quantity is entered.
            emit f->EdtProduto->editingFinished();
            f->CEQuantidade->setValue(2);
            f->BtnGrava->click();
            return f->result();
        });
        tela->DBGItens->setFocus();
        // The add button is enabled only some time after the grid gets the focus, so the test
        // waits for it before sending F2.
        QTRY_VERIFY(tela->BtnInclui->isEnabled());
        QTest::keyClick(tela->DBGItens, Qt::Key_F2);
        // The trailing space is the separator followed by an empty product field: F2 brings no
        // code over from the first item. Reading with value(1) gives an empty string, not a crash,
        // if the dialog never opened.
        QCOMPARE(abertos.value(1), QStringLiteral("Item da Venda "));
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(itens.RecordCount(), 2);
        // Two pieces of 102 at 80,00 add 160,00 to the 120,00 already there.
        QCOMPARE(tela->LblValor->text(), QStringLiteral("280,00"));
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 0);
    }

    // The retail/wholesale panel at showing: its visibility, the box the new sale starts with,
    // and MOV_VAV of its header.
    void painelDaPauta_data()
    {
        // The panel shows when retail and wholesale are both in use and PRS_TPP is V. The stored
        // default chooses the box only where both prices are in use; with one of them off, the
        // other is taken whatever the default says.
        QTest::addColumn<QString>("upv");
        QTest::addColumn<QString>("upa");
        QTest::addColumn<QString>("tpp");
        QTest::addColumn<bool>("defaultAtacado");
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<bool>("atacado");
        QTest::addColumn<QString>("vav");
        QTest::newRow("atacado por padrão") << "S"
                                            << "S"
                                            << "V" << true << true << true << "A";
        QTest::newRow("varejo") << "S"
                                << "S"
                                << "V" << false << true << false << "V";
        QTest::newRow("sem varejo em uso") << "N"
                                           << "S"
                                           << "V" << false << false << true << "A";
        QTest::newRow("atacado fora de uso ignora o padrão") << "S"
                                                             << "N"
                                                             << "V" << true << false << false << "V";
        // Here the box still follows the default and the price is the wholesale one, but the
        // header's MOV_VAV stays blank.
        QTest::newRow("painel nunca mostrado") << "S"
                                               << "S"
                                               << "P" << true << false << true << "";
    }
    void painelDaPauta()
    {
        QFETCH(QString, upv);
        QFETCH(QString, upa);
        QFETCH(QString, tpp);
        QFETCH(bool, defaultAtacado);
        QFETCH(bool, visivel);
        QFETCH(bool, atacado);
        QFETCH(QString, vav);
        m_f.setting("PRS_UPV", upv);
        m_f.setting("PRS_UPA", upa);
        m_f.setting("PRS_TPP", tpp);
        // Gives every product the same wholesale price of 100, distinct from the 120 retail price
        // of product 101, so the price of the line tells which list was used.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_VLA = 100"));
        // The default belongs to the station's own file, not to the settings table. It is written
        // before opening because the new sale takes its starting box from it.
        TIniFile(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ZeltoLocal"))
            .WriteString(QStringLiteral("Venda"), QStringLiteral("MenDefaultAtacado_Checked"),
                         defaultAtacado ? QStringLiteral("True") : QStringLiteral("False"));
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QCOMPARE(tela->PnlPauta->isVisible(), visivel);
        QVERIFY(tela->MenDefaultAtacado->isVisible());
        QVERIFY(!tela->MenPautaPadrao->isVisible());
        QCOMPARE(tela->CBAtacado->isChecked(), atacado);
        QCOMPARE(tela->CBVarejo->isChecked(), !atacado);
        digita(*tela, "101");
        // Trimmed so that padding in the stored text does not matter to the comparison.
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_VAV"))->AsString().trimmed(), vav);
        // The price must agree with the checked box in every row, including those where the panel
        // is hidden.
        QCOMPARE(tela->Rules().CDSItens().FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency(),
                 Currency(atacado ? 100 : 120));
    }

    // A key typed in the item grid: with the panel's Alt shortcuts on only a digit jumps to the
    // product field; with them off a letter does too.
    void saltoParaProduto()
    {
        m_f.setting("PRS_UPA", QStringLiteral("S"));
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->PnlPauta->isVisible());
        // The ampersand is what gives the box its Alt shortcut, so its presence in the text shows
        // that the shortcuts are on.
        QCOMPARE(tela->CBVarejo->text(), QStringLiteral("&Varejo"));
        tela->DBGItens->setFocus();
        QTest::keyClick(tela->DBGItens, Qt::Key_A);
        QVERIFY(tela->EdtProduto->text().isEmpty());
        QTest::keyClick(tela->DBGItens, Qt::Key_1);
        QVERIFY(tela->EdtProduto->hasFocus());
        // The digit that causes the jump must itself land in the field; otherwise a scanned code
        // would lose its first character.
        QCOMPARE(tela->EdtProduto->text(), QStringLiteral("1"));

        tela->MenDesabilitaratalhoPauta->trigger();
        QCOMPARE(tela->CBVarejo->text(), QStringLiteral("Varejo"));
        QCOMPARE(tela->CBAtacado->text(), QStringLiteral("Atacado"));
        tela->DBGItens->setFocus();
        QTest::keyClick(tela->DBGItens, Qt::Key_A);
        QVERIFY(tela->EdtProduto->hasFocus());
        // The field held "1" from the earlier jump. Finding just "a" shows that a jump starts a
        // new code instead of adding to what was left there.
        QCOMPARE(tela->EdtProduto->text(), QStringLiteral("a"));
    }

    // A scanner types the code and Enter into whatever has the keyboard: after each item the
    // grid has it, the next code's first digit brings the product field back, F8 is at hand, and
    // no code lands in the price-list field (which would open its chooser).
    void leitorDeCodigos_data()
    {
        QTest::addColumn<QString>("tpta");
        QTest::addColumn<QString>("upa");
        QTest::newRow("pauta manual, campo da pauta à vista") << "M"
                                                              << "N";
        QTest::newRow("varejo e atacado com atalhos") << "S"
                                                      << "S";
        QTest::newRow("sem painel de pauta") << "S"
                                             << "N";
    }
    void leitorDeCodigos()
    {
        QFETCH(QString, tpta);
        QFETCH(QString, upa);
        m_f.setting("PRS_TPTA", tpta);
        m_f.setting("PRS_UPA", upa);
        // A default list with the products' own retail prices, so the totals below are the same in
        // all three modes.
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_PDR) "
                                "values (5, 'LOJA', 'A', 'N', 'S')"));
        for (int pro : {1, 2, 3})
            m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) "
                                    "select 5, PRO_COD, PRO_VLR, 0 from PRODUTO where PRO_COD = ?"),
                     {pro});
        int escolhas = 0;
        // Counts the openings of the price-list chooser and answers as if it were cancelled. The
        // count must stay at 0, since a code landing in the price-list field would open it.
        m_f.servicos.listaPreco = [&escolhas](int, int &, QString &) {
            ++escolhas;
            return false;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        tela->DBGItens->setFocus();
        const auto bipa = [&tela](const QString &codigo) {
            // The focused widget is looked up again for each character. The first digit goes to
            // the grid and moves the focus to the product field, where the rest must follow; a
            // widget fixed at the start would send the whole code to the grid.
            for (const QChar c : codigo)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        // The repeated 101 joins its first line instead of making a new one: three scans leave 2
        // lines and 3 pieces, worth 120 + 80 + 120 = 320.
        for (const char *codigo : {"101", "102", "101"}) {
            bipa(QString::fromLatin1(codigo));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tela->DBGItens));
            QVERIFY(tela->EdtProduto->text().isEmpty());
        }
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(escolhas, 0);
        TClientDataSet &itens = tela->Rules().CDSItens();
        QCOMPARE(itens.RecordCount(), 2);
        QCOMPARE(campo(*tela, "MOV_TOP"), Currency(320));
        QCOMPARE(tela->LblQtdPecas->text(), QStringLiteral("3"));
        QTRY_VERIFY(tela->BtnPagamento->isEnabled());
        // On the shop's 1366x768 screen every column the cashier reads is in view.
        tela->resize(1366, 768);
        QTRY_COMPARE(tela->width(), 1366);
        for (const char *campo : {"MOI_QTD", "MOI_PRU", "SUBTOTAL", "PRO_UND"}) {
            int c = 0;
            while (c < tela->DBGItens->Columns().size()
                   && tela->DBGItens->Columns().at(c).FieldName != QLatin1String(campo))
                ++c;
            // The column's right edge, its position in the viewport plus its width, must not pass
            // the viewport's own, so the cashier never has to scroll sideways.
            QVERIFY2(tela->DBGItens->columnViewportPosition(c) + tela->DBGItens->columnWidth(c)
                         <= tela->DBGItens->viewport()->width(),
                     campo);
        }
        // Without consignment and RFID their columns are not shown at all.
        for (const TColumn &c : tela->DBGItens->Columns())
            QVERIFY2(c.FieldName != QLatin1String("TIPO") && c.FieldName != QLatin1String("RFID"),
                     qPrintable(c.FieldName));
    }

    // In price-list mode the menu offers "Define pauta padrão": unchecking it clears the station's
    // default, checking it keeps the list chosen.
    void pautaPadrao()
    {
        m_f.setting("PRS_TPTA", QStringLiteral("M"));
        // A default already stored is what makes the menu item come up checked, so that the first
        // trigger unchecks it.
        PautaPadrao::Grava(m_f.dm->Sistema(), 3);
        int escolhas = 0;
        // The chooser answers with list 5, different from the 3 stored at first, so the final
        // value can only come from this choice.
        m_f.servicos.listaPreco = [&escolhas](int, int &pat, QString &sit) {
            ++escolhas;
            pat = 5;
            sit = QStringLiteral("A");
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->MenPautaPadrao->isVisible());
        QVERIFY(!tela->MenDefaultAtacado->isVisible());
        QVERIFY(!tela->MenDesabilitaratalhoPauta->isVisible());
        QVERIFY(!tela->PnlPauta->isVisible());
        QVERIFY(tela->MenPautaPadrao->isChecked());
        tela->MenPautaPadrao->trigger();
        // Zero stands for no default. Clearing it must not open the chooser, hence the count of 0
        // on the next line.
        QCOMPARE(PautaPadrao::Le(m_f.dm->Sistema()), 0);
        QCOMPARE(escolhas, 0);
        tela->MenPautaPadrao->trigger();
        QCOMPARE(PautaPadrao::Le(m_f.dm->Sistema()), 5);
        // Checking the item asks for the list exactly once.
        QCOMPARE(escolhas, 1);
    }

    // F11 opens the settlement screen in sale mode on the sale's customer; cancelled, the sale is
    // as it was.
    void f11Cancelado()
    {
        m_f.exec(
            QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '12345678909', 'FULANO')"));
        m_f.servicos.cliente = [](const QString &, TClienteEscolhido &c) {
            c = {QStringLiteral("CPF"), QStringLiteral("12345678909"), QStringLiteral("FULANO")};
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        digita(*tela, "101");
        QTest::mouseClick(tela->BtnInformaCliente, Qt::LeftButton);
        QString visto;
        // Joins the title, the selected document and the button text into one string, so a single
        // comparison covers them. Returning 0 cancels the dialog.
        msgs.queueForm([&visto](QDialog *d) {
            if (auto *f = qobject_cast<TFrmMovVendaConsignado *>(d))
                visto = f->windowTitle() + QLatin1Char('|') + f->EdtSelecao->text() + QLatin1Char('|')
                        + f->BtnGrava->text();
            return 0;
        });
        tela->DBGItens->setFocus();
        QTRY_VERIFY(tela->BtnConsignado->isEnabled());
        QTest::keyClick(tela->DBGItens, Qt::Key_F11);
        // The customer's document passes to the settlement screen as bare digits, not in the
        // masked form of the label.
        QCOMPARE(visto, QStringLiteral("Venda de remessa consignada|12345678909|Gera venda"));
        QCOMPARE(tela->Rules().CDSItens().RecordCount(), 1);
        QCOMPARE(tela->Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 1);
        QVERIFY(tela->BtnInformaCliente->isEnabled());
        QCOMPARE(tela->LblValor->text(), QStringLiteral("120,00"));
    }

    // F4 on a sale without tags or unique pieces asks at once and removes the line.
    void f4SemPecasUnicas()
    {
        m_f.setting("PRS_BEIV", QStringLiteral("N"));
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        digita(*tela, "101");
        digita(*tela, "102");
        tela->DBGItens->setFocus();
        QTRY_VERIFY(tela->BtnExclui->isEnabled());
        // The answer is queued before F4, because the question is asked and answered inside the
        // key event.
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGItens, Qt::Key_F4);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Confirma a exclusão?")});
        // The grid stands on the last item typed, so 102 goes and the 120,00 of 101 is left.
        QCOMPARE(tela->Rules().CDSItens().RecordCount(), 1);
        QCOMPARE(tela->LblValor->text(), QStringLiteral("120,00"));
    }

    // The RFID button reads a batch of tags into one line (an unknown tag refused by the reader),
    // and F4's "Leitura RFID" takes one piece off by its tag.
    void rfidLeituraEExclusao()
    {
        m_f.setting("PRS_RFID", QStringLiteral("S"));
        m_f.setting("PRS_BEIV", QStringLiteral("N"));
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        // Registers two tags for product 1. The third one put before the antenna later, ending in
        // B999, is left out on purpose, to be the unknown tag.
        for (const char *epc : {"E28011700000020A0000B001", "E28011700000020A0000B002"})
            m_f.exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                                    "values (?, 1, 0, '1', '0')"),
                     {QString::fromLatin1(epc)});
        RfidMonitorEmulator antena;
        MessageRecorder msgs;
        // Starts at -1 so that a reader that never opened is not mistaken for one that found no
        // invalid tag.
        int invalidas = -1;
        QStringList titulos;
        // Queues the handling of one opening of the reader, so it is called once before each. The
        // handler runs after this lambda has returned, but what it captures by reference belongs
        // to the test itself and is still alive then.
        const auto leitura = [&] {
            msgs.queueForm([&](QDialog *d) {
                auto *leitor = qobject_cast<TFrmLeitorRFID *>(d);
                if (!leitor)
                    return 0;
                titulos << leitor->windowTitle();
                // Polls the emulated antenna wherever the reader would wait for tags.
                leitor->Rules().aguarda = [&] { antena.poll(); };
                // Reading is started only if it is not already under way, which is recognised by
                // the finish button being enabled.
                if (!leitor->BtnFinaliza->isEnabled())
                    leitor->BtnInicia->click();
                antena.poll();
                leitor->BtnFinaliza->click();
                invalidas = leitor->Rules().CDSInvalidas().RecordCount();
                // Accepts just when the reader itself allows confirming, so a reading without
                // usable tags ends as a cancel.
                return leitor->BtnConfirma->isEnabled() ? int(QDialog::Accepted) : 0;
            });
        };
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->BtnRFID->isVisible());
        antena.setTags({QStringLiteral("E28011700000020A0000B001"), QStringLiteral("E28011700000020A0000B002"),
                        QStringLiteral("E28011700000020A0000B999")});
        leitura();
        tela->BtnRFID->click();
        QCOMPARE(invalidas, 1);
        TClientDataSet &itens = tela->Rules().CDSItens();
        QCOMPARE(itens.RecordCount(), 1);
        // Both tags belong to the same product, so they make one line of 2 pieces, 240,00, while
        // CDSEpc keeps one record for each tag.
        QCOMPARE(itens.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency(), Currency(2));
        QCOMPARE(tela->Rules().CDSEpc().RecordCount(), 2);
        QCOMPARE(tela->LblValor->text(), QStringLiteral("240,00"));

        antena.setTags({QStringLiteral("E28011700000020A0000B002")});
        leitura();
        tela->DBGItens->setFocus();
        QTRY_VERIFY(tela->BtnExclui->isEnabled());
        QTest::keyClick(tela->DBGItens, Qt::Key_F4);
        // With tags in the sale, F4 opens a menu instead of asking at once. The piece-code entry
        // is hidden because no unique piece was sold.
        QTRY_VERIFY(tela->PMNExclui->isVisible());
        QVERIFY(tela->MenExcluiRfid->isVisible());
        QVERIFY(!tela->MenExcluiCUni->isVisible());
        // The popup is closed and its action triggered directly, so the reader does not open from
        // inside the menu.
        tela->PMNExclui->close();
        tela->MenExcluiRfid->trigger();
        QCOMPARE(itens.RecordCount(), 1);
        // The line stays with one piece fewer, and the tag that was read, B002, is the one that
        // leaves CDSEpc.
        QCOMPARE(itens.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency(), Currency(1));
        QCOMPARE(tela->Rules().CDSEpc().RecordCount(), 1);
        QCOMPARE(tela->Rules().CDSEpc().FieldByName(QStringLiteral("MOE_CEC"))->AsString().trimmed(),
                 QStringLiteral("E28011700000020A0000B001"));
        QCOMPARE(tela->LblValor->text(), QStringLiteral("120,00"));
        QCOMPARE(titulos.size(), 2);
    }

    // Esc on an empty screen closes it without a question; on a sale in progress it asks, and Yes
    // with the manager password leaves the record and an empty screen.
    void esc()
    {
        MessageRecorder msgs;
        {
            // The inner scope destroys the first screen before the settings change and the second
            // one opens.
            auto tela = abre();
            QVERIFY(tela);
            QTest::keyClick(tela->DBGItens, Qt::Key_Escape);
            QVERIFY(!tela->isVisible());
            QVERIFY(msgs.shown().isEmpty());
        }
        m_f.setting("PRS_BCVE", QStringLiteral("G"));
        // Accepts the manager password that this cancel setting asks for.
        m_f.servicos.senhaGerente = [](const QString &) { return true; };
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        auto tela = abre();
        QVERIFY(tela);
        digita(*tela, "101");
        tela->DBGItens->setFocus();
        // Esc in the product line only goes back to the grid.
        tela->EdtProduto->setFocus();
        QTest::keyClick(tela->EdtProduto, Qt::Key_Escape);
        QVERIFY(msgs.shown().isEmpty());
        QVERIFY(tela->DBGItens->hasFocus());

        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGItens, Qt::Key_Escape);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja cancelar a venda?")});
        // Unlike closing the window, a confirmed Esc leaves the screen open and ready for the next
        // sale.
        QVERIFY(tela->isVisible());
        QVERIFY(!tela->Rules().VendaEmAndamento());
        QVERIFY(tela->LblTotal->text().isEmpty());
        QVERIFY(!tela->BtnPagamento->isEnabled());
        // The cancelled sale leaves exactly one row, marked C, although nothing was stored while
        // it was being typed.
        QCOMPARE(
            m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 7 and MOV_SIT = 'C'")).toInt(), 1);
    }

    // Closing the window otherwise never drops a sale in progress without its record.
    void fechaJanela_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("não: a venda fica") << false;
        QTest::newRow("sim: cancelada com registro") << true;
    }
    void fechaJanela()
    {
        QFETCH(bool, confirma);
        // Another cancel setting than in the Esc test; no manager password callback is given here.
        m_f.setting("PRS_BCVE", QStringLiteral("L"));
        m_f.servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        MessageRecorder msgs;
        auto tela = abre();
        QVERIFY(tela);
        digita(*tela, "103");
        msgs.queueReply(confirma ? MessageReply::Yes : MessageReply::No);
        tela->close();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja cancelar a venda?")});
        // One flag drives the three checks. On No the window and the sale both stay and nothing is
        // recorded; on Yes both go and one record is left.
        QCOMPARE(tela->isVisible(), !confirma);
        QCOMPARE(tela->Rules().VendaEmAndamento(), !confirma);
        QCOMPARE(m_f.valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 7")).toInt(),
                 confirma ? 1 : 0);
    }
};

// The test class is declared in this source file, so its moc file is included right below; without
// it the meta-object would be undefined at link time.
PDV_TEST_MAIN(TstMovVendaNotaFiscal)
#include "tst_movvendanotafiscal.moc"
