// The sale screen offscreen, driven through its widgets: items rung up by code, by the RFID reader
// and by the F2 item dialog appear on the tape and in the totals; a resumed sale shows its tape and
// customer; the promotional price, the tag statement and the menu's default price list.
#include <sale/movvenda.h>
#include <sale/movvenda_entrada.h>
#include <sale/conextratoepc.h>
#include <sale/leitorrfid.h>
#include <sale/movvenda_itens.h>
#include <sale/feravisoproduto.h>
#include <sale/movvendadialogos.h>
#include <sale/movvendanf.h>
#include <sale/movvendaproduto.h>
#include <sale/movvendavaloritem.h>
#include <platform/rfid/rfidmonitor.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtGui/QAction>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

// Each test rings up or resumes a sale on a real TFrmMovVenda over a fresh fixture, then checks
// both what the widgets show and what reached the database through valor(). Two exceptions are the
// price list test, which only triggers a menu action, and the tag statement test, which builds the
// reader window on its own. Dialogs opened along the way are answered by handlers queued on a
// MessageRecorder. A handler must be queued before the click or key that opens its dialog, and it
// reports back through locals captured by reference. Settings, services and rows that a screen
// depends on are put in place before the action that uses them.
class TstMovVendaEntrada : public QObject, private VendaItensFixture {
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the lock folder is already switched when the first
    // fixture is built.
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // Qt Test calls this before every test function and again before each data row, so no row sees
    // the items of the row before it. When monta() fails, its text in erro becomes the failure
    // message.
    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("entrada"), &erro), qPrintable(erro));
        // The services receive a plain pointer while m_estacao keeps the ownership, which is why
        // cleanup() must clear it before the fixture goes down.
        m_servicos.estacaoVenda = m_estacao.get();
    }

    // Undoes init() in reverse. The pointer is cleared first, so the services never hold a station
    // that desmonta() has taken away. The promotion option is reached through a function returning
    // a reference and outlives the test that sets it, so it is put back here, where a failed check
    // in the test body cannot skip it.
    void cleanup()
    {
        m_servicos.estacaoVenda = nullptr;
        PromocaoItemSemValor() = false;
        desmonta();
    }

    // Three codes for two products: 12 is the MEIA SOQUETE at 15,50 and the other two both ring up
    // a CAMISA POLO at 80,00. The total is therefore 15,50 + 80,00 + 80,00 = 175,50, and the
    // description label keeps the last item.
    void tresItensNaFita()
    {
        MessageRecorder msgs;
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        for (const char *codigo : {"12", "1000012340035", "7891000000003"}) {
            tela.EdtProduto->setFocus();
            QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
            QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
            // An empty, enabled field after Return is what lets the next code be typed. Text left
            // behind would be joined to the following code.
            QVERIFY(tela.EdtProduto->text().isEmpty());
            QVERIFY(tela.EdtProduto->isEnabled());
        }
        // Checked before the counts, so that a refused item fails with the recorded messages
        // rather than with a bare wrong number.
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 3);
        const QString fita = tela.MmCupom->toPlainText();
        QVERIFY2(fita.contains(QStringLiteral("MEIA SOQUETE")), qPrintable(fita));
        QCOMPARE(fita.count(QStringLiteral("CAMISA POLO")), 2);
        QCOMPARE(tela.LblDescricao->text(), QStringLiteral("CAMISA POLO"));
        QCOMPARE(tela.PnlTotalCupom->text().trimmed(), QStringLiteral("175,50"));
        QCOMPARE(tela.LblStatusCupom->text().isEmpty(), false);
    }

    // "Cód. barras": each code read in the window goes through the item road and the window stays
    // open for the next one; a code the shop does not know leaves the window ready.
    void janelaDeCodigoDeBarras()
    {
        MessageRecorder msgs;
        // One entry per code in the form "empty:enabled". "1:1" means that the field was cleared
        // and accepts typing, while "0:1" would mean that the code was left in it.
        QStringList depoisDeCada;
        msgs.queueForm([&](QDialog *d) {
            auto *janela = qobject_cast<TFrmMovVendaCodigoBarras *>(d);
            if (!janela)
                return 0;
            // The unknown code sits between two known ones, so the third also proves that the
            // window goes on working after the notice.
            for (const char *codigo : {"12", "999999", "7891000000003"}) {
                QTest::keyClicks(janela->EdtCodigo, QString::fromLatin1(codigo));
                QTest::keyClick(janela->EdtCodigo, Qt::Key_Return);
                depoisDeCada << QStringLiteral("%1:%2").arg(janela->EdtCodigo->text().isEmpty()).arg(
                    janela->EdtCodigo->isEnabled());
            }
            // The window does not close by itself after a code, so the handler ends it. Rejected
            // does not undo the items already rung up, as the count of 2 below shows.
            return int(QDialog::Rejected);
        });
        QString aviso;
        // The notice opens while the handler above is still typing its second code, so this one
        // has to be queued before the button is clicked. It keeps the text for a check made after
        // both dialogs are gone.
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmFerAvisoProduto *>(d);
            if (!f)
                return 0;
            aviso = f->LblMensagem->toPlainText();
            return int(QDialog::Accepted);
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.BtnCodigoBarras->click();
        QCOMPARE(depoisDeCada, (QStringList{QStringLiteral("1:1"), QStringLiteral("1:1"), QStringLiteral("1:1")}));
        QCOMPARE(aviso, QStringLiteral("Produto não encontrado!"));
        // Three codes were read but 999999 adds no row, which leaves 2.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        const QString fita = tela.MmCupom->toPlainText();
        QVERIFY2(fita.contains(QStringLiteral("MEIA SOQUETE")) && fita.contains(QStringLiteral("CAMISA POLO")),
                 qPrintable(fita));
    }

    // Reads tags through an emulated antenna and confirms them into the sale. The list repeats the
    // tag ending in A001: the sale must end with 2 items and 2 tag rows, and 1 reading must count
    // as invalid.
    void leitorRfidIncluiEtiquetas()
    {
        exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                            "values ('E28011700000020A0000A001', 10, 0, '1', '0')"));
        exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                            "values ('E28011700000020A0000A002', 1234, 2, '1', '0')"));
        RfidMonitorEmulator antena;
        antena.setTags({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000A002"),
                        QStringLiteral("E28011700000020A0000A001")});
        MessageRecorder msgs;
        // Starts at -1 so that a handler that never ran cannot be mistaken for a reading with no
        // invalid tags.
        int invalidas = -1;
        msgs.queueForm([&](QDialog *d) {
            auto *leitor = qobject_cast<TFrmLeitorRFID *>(d);
            if (!leitor)
                return 0;
            // The hook is replaced before the reading starts, so whenever the reader waits it
            // polls the emulator for tags.
            leitor->Rules().aguarda = [&] { antena.poll(); };
            leitor->BtnInicia->click();
            antena.poll();
            leitor->BtnFinaliza->click();
            // Taken inside the handler, while the reader dialog and its data set still exist.
            invalidas = leitor->Rules().CDSInvalidas().RecordCount();
            // A disabled confirm button makes the handler return 0, the value of
            // QDialog::Rejected, instead of accepting a reading that the cashier could not
            // confirm.
            return leitor->BtnConfirma->isEnabled() ? int(QDialog::Accepted) : 0;
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto *entrada = TMovVendaEntrada::De(&tela);
        QVERIFY(entrada && entrada->BtnRFID);
        entrada->BtnRFID->click();
        QCOMPARE(invalidas, 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOEPC")).toInt(), 2);
        // The screen's own tag set must agree with the 2 rows in MOVIMENTOEPC.
        QCOMPARE(tela.Rules().CDSEpc().RecordCount(), 2);
    }

    // The inner block destroys the first screen with its sale unfinished. Database and printer
    // belong to the fixture and survive it, so the second screen has to rebuild the tape from
    // them.
    void vendaRetomadaRefazFita()
    {
        MessageRecorder msgs;
        {
            TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
            tela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tela));
            for (const char *codigo : {"12", "7891000000003"}) {
                QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
                QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
            }
        }
        // The screen opens again on the coupon still open on the printer.
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        const QStringList fita = tela.MmCupom->toPlainText().split(QLatin1Char('\n'));
        QVERIFY2(fita.contains(QStringLiteral("CUPOM FISCAL")), qPrintable(fita.join(QLatin1Char('\n'))));
        // Positions are counted from the header line, and each item takes two lines: the first
        // item is at +4 and +5, the second at +6 and +7. QStringList::value() gives an empty
        // string past the end, so a short tape fails the comparison instead of crashing.
        const int cab = fita.indexOf(QStringLiteral("CUPOM FISCAL"));
        QVERIFY(fita.value(cab + 4).startsWith(QStringLiteral("001 000012         ##MEIA SOQUETE")));
        QVERIFY(fita.value(cab + 6).startsWith(QStringLiteral("002 001234         ##CAMISA POLO (M)")));
        QCOMPARE(fita.value(cab + 7),
                 QStringLiteral("       1 UN x 80,00         07,00          80,00"));
        // Still 2 after resuming, one for each code typed on the first screen.
        QCOMPARE(m_ecf->MemoItens(), 2);
        QCOMPARE(tela.LblDescricao->text(), QStringLiteral("CAMISA POLO"));
    }

    // The customer is written straight to the tables between the two screens, so the second can
    // only learn of it by loading the sale.
    void vendaRetomadaMostraCliente()
    {
        MessageRecorder msgs;
        {
            TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
            tela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tela));
            QTest::keyClicks(tela.EdtProduto, QStringLiteral("12"));
            QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
        }
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA')"));
        // There is no where clause: the update touches every sale, which suits a fixture holding
        // just the one opened above.
        exec(QStringLiteral("update MOVIMENTO set MOV_TPC = 'CPF', MOV_INC = '52998224725'"));
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // The table holds bare digits. The label adds the punctuation and then the name, so
        // 52998224725 becomes 529.982.247-25 MARIA.
        QCOMPARE(tela.LblCliente->text(), QStringLiteral("529.982.247-25 MARIA"));
        QVERIFY(tela.PnlCli->isVisible());
        // The customer counts as warned: choosing it again asks nothing more.
        QCOMPARE(tela.Rules().pAdverteCliente, QStringLiteral("52998224725"));
    }

    // Drives the item dialog from the keyboard shortcut through to the tape. Two units at 15,50
    // give the total of 31,00.
    void f2IncluiPeloDialogoDoItem()
    {
        // Grants every authorisation request, so no permission question comes between the key and
        // the dialog.
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) { return true; };
        MessageRecorder msgs;
        QString titulo;
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaProduto *>(d);
            if (!f)
                return 0;
            titulo = f->windowTitle();
            f->EdtProduto->setText(QStringLiteral("12"));
            // QLineEdit::setText() does not emit editingFinished, so the signal is sent by hand to
            // make the dialog react as if the cashier had left the field. The quantity is set only
            // afterwards.
            emit f->EdtProduto->editingFinished();
            f->CEQuantidade->setValue(2);
            f->BtnGrava->click();
            // The dialog's own result is passed on. If saving is refused it is not Accepted, and
            // the item count below fails.
            return f->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.MenF2->setChecked(false);
        QTest::keyClick(&tela, Qt::Key_F2);
        QCOMPARE(titulo, QStringLiteral("Item da Venda"));
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select cast(MOI_QTD as integer) from MOVIMENTOITENS")).toInt(), 2);
        QVERIFY(tela.MmCupom->toPlainText().contains(QStringLiteral("MEIA SOQUETE")));
        QCOMPARE(tela.PnlTotalCupom->text().trimmed(), QStringLiteral("31,00"));
    }

    // The item dialog on the screen: a code it does not know goes to the product chooser; a grid
    // product takes its quantity from the sizes typed.
    void dialogoDoItem_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("tamanho"); // 0: no size typed
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<int>("tecla"); // how the cashier leaves the code field
        QTest::newRow("codigo desconhecido escolhido na lista") << "999" << 0 << 10 << 1 << int(Qt::Key_Tab);
        QTest::newRow("grade pelas pecas do tamanho") << "1234" << 3 << 1234 << 2 << int(Qt::Key_Tab);
        QTest::newRow("grade aberta pelo Enter") << "1234" << 3 << 1234 << 2 << int(Qt::Key_Return);
        QTest::newRow("grade aberta pelo Enter do teclado numerico") << "1234" << 3 << 1234 << 2 << int(Qt::Key_Enter);
        QTest::newRow("codigo desconhecido pelo Enter") << "999" << 0 << 10 << 1 << int(Qt::Key_Return);
    }
    void dialogoDoItem()
    {
        QFETCH(QString, codigo);
        QFETCH(int, tamanho);
        QFETCH(int, produto);
        QFETCH(int, quantidade);
        QFETCH(int, tecla);
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) { return true; };
        // Stands in for the product chooser: it hands back product 10 through the reference and
        // reports that a choice was made. The rows with code 999 expect exactly this product.
        m_servicos.produto = [](int &cod) {
            cod = 10;
            return true;
        };
        MessageRecorder msgs;
        // Starts true because rows without a size never open the grid and must still pass the
        // check. An early return from the handler is caught by the product query instead, as no
        // item is saved.
        bool foiNaGrade = true;
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaProduto *>(d);
            if (!f)
                return 0;
            // Typed as the cashier does: the code, then Tab or Enter.
            f->show();
            if (!QTest::qWaitForWindowExposed(f))
                return 0;
            // QApplication::focusWidget() answers only for the active window, and both the key
            // press and the grid check below depend on it.
            QApplication::setActiveWindow(f);
            f->EdtProduto->setFocus();
            QTest::keyClicks(f->EdtProduto, codigo);
            // The key goes to whichever widget has the focus, as a real one would, and to the code
            // field only when nothing has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f->EdtProduto,
                            Qt::Key(tecla));
            if (!f->isVisible() || f->result() == QDialog::Accepted)
                return 0; // the key confirmed the dialog before a size was typed
            if (tamanho > 0) {
                // A grid product must have its single quantity field disabled, since the total
                // comes from the sizes. If it is still enabled, the handler gives up and the item
                // is never saved.
                if (f->CEQuantidade->isEnabled())
                    return 0;
                // The grid is open with the cursor on its first size.
                QWidget *primeiro = nullptr;
                // Size boxes can be disabled, so the cursor is expected on the first enabled one,
                // not necessarily on the first of the list.
                for (QSpinBox *e : f->CEGrade)
                    if (!primeiro && e->isEnabled())
                        primeiro = e;
                foiNaGrade = primeiro && QApplication::focusWidget() == primeiro;
                // Sizes count from 1 and the boxes from 0, so size 3 is CEGrade[2].
                f->CEGrade[size_t(tamanho - 1)]->setValue(quantidade);
            }
            f->BtnGrava->click();
            return f->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.MenF2->setChecked(false);
        tela.BtnInclui->click();
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        // Stricter than the line above: a message of any kind fails the row, not just an error.
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QVERIFY(foiNaGrade);
        QCOMPARE(valor(QStringLiteral("select MOI_PRO from MOVIMENTOITENS")).toInt(), produto);
        QCOMPARE(valor(QStringLiteral("select cast(MOI_QTD as integer) from MOVIMENTOITENS")).toInt(), quantidade);
        // The size is padded to two digits to form the column name, so size 3 reads MOI_Q03. Its
        // quantity must equal the item's total, as no other size was filled.
        if (tamanho > 0)
            QCOMPARE(valor(QStringLiteral("select MOI_Q%1 from MOVIMENTOITENS").arg(tamanho, 2, 10, QLatin1Char('0'))).toInt(),
                     quantidade);
    }

    // Branches in "SP" and "RS" ask the buyer document of every new coupon; cancelling opens it
    // without one.
    void documentoDoComprador_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("documento");
        QTest::newRow("paulista com CPF") << "SP" << "529.982.247-25" << "Nota fiscal paulista" << "52998224725";
        QTest::newRow("gaucha cancelada") << "RS" << "" << "Nota fiscal gaúcha" << "";
        QTest::newRow("outro estado sem pergunta") << "MG" << "" << "" << "";
    }
    void documentoDoComprador()
    {
        QFETCH(QString, uf);
        QFETCH(QString, digitado);
        QFETCH(QString, grupo);
        QFETCH(QString, documento);
        // The state is set before the screen is built, so that the first item already opens the
        // coupon under the rule of that state.
        setProp(QStringLiteral("MUN_EST"), uf);
        MessageRecorder msgs;
        // Stays empty when the dialog never opens, which is what the MG row compares against.
        QString visto;
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaNf *>(d);
            if (!f)
                return 0;
            visto = f->GBNf->title();
            if (digitado.isEmpty())
                return 0;
            f->EdtINF->setText(digitado);
            f->BtnGrava->click();
            return f->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClicks(tela.EdtProduto, QStringLiteral("12"));
        QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
        QCOMPARE(visto, grupo);
        // Holds for all rows: cancelling the question must not lose the item that opened the
        // coupon.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 1);
        const QString fita = m_ecf->tape().join(QLatin1Char('\n'));
        // Works in both directions. With a document, its line must be on the tape, the line break
        // ruling out extra digits after it; without one, the label followed by nothing must not be
        // printed either.
        QCOMPARE(fita.contains(QStringLiteral("CPF/CNPJ consumidor: ") + documento + QLatin1Char('\n')), !documento.isEmpty());
    }

    // With the option on, ringing up an item first asks for its promotional price. The item must
    // be stored at the 9,90 typed, not at its usual 15,50.
    void promocaoPedidaComAOpcao()
    {
        PromocaoItemSemValor() = true;
        MessageRecorder msgs;
        QString produto;
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaValorItem *>(d);
            if (!f)
                return 0;
            produto = f->EdtProduto->text();
            f->CEPromocao->setValue(9.90);
            f->BtnConfirma->click();
            return f->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClicks(tela.EdtProduto, QStringLiteral("12"));
        QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
        QCOMPARE(produto, QStringLiteral("MEIA SOQUETE"));
        // The price is multiplied by 100 before the cast, so cents survive the integer comparison:
        // 9,90 reads as 990.
        QCOMPARE(valor(QStringLiteral("select cast(MOI_PRU * 100 as integer) from MOVIMENTOITENS")).toInt(), 990);
    }

    // Follows the stored default through three clicks of the menu item: 3 stays 3 when the chooser
    // is cancelled, becomes 0 when the item is unticked, and becomes 7 when a list is chosen.
    void pautaPadraoDoMenu()
    {
        MessageRecorder msgs;
        bool escolhe = false;
        int posicionada = -1;
        // One callback serves both cases, since it reads escolhe at the time of the call. It fills
        // in list 7 even when it returns false, so the first step also proves that a cancelled
        // choice is ignored. posicionada records the list the chooser was asked to start on.
        m_servicos.listaPreco = [&](int codigo, int &pat, QString &sit) {
            posicionada = codigo;
            pat = 7;
            sit = QStringLiteral("A");
            return escolhe;
        };
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.MenPautaPadrao->setVisible(true);
        tela.MenPautaPadrao->setChecked(false);
        // Stored after the mark is cleared, so that whatever clearing it does cannot overwrite the
        // 3.
        PautaPadrao::Grava(m_dm->Sistema(), 3);
        // Ticked, the list chooser cancelled: the mark stays and the stored default does not change.
        tela.MenPautaPadrao->trigger();
        QVERIFY(tela.MenPautaPadrao->isChecked());
        QCOMPARE(posicionada, 3);
        QCOMPARE(PautaPadrao::Le(m_dm->Sistema()), 3);
        // Unticked: no default.
        tela.MenPautaPadrao->trigger();
        QCOMPARE(PautaPadrao::Le(m_dm->Sistema()), 0);
        escolhe = true;
        tela.MenPautaPadrao->trigger();
        QCOMPARE(PautaPadrao::Le(m_dm->Sistema()), 7);
    }

    // The tag is registered and tied to sale 500 before it is read, so it lands in the invalid
    // grid and its statement has a movement to show.
    void colunaEpcAbreOExtrato()
    {
        exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                            "values ('E28011700000020A0000A001', 10, 0, '2', '1')"));
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP) "
                            "values (500, 1, 'S', ?, ?, 10)"),
             {QDate::currentDate(), VendaItensFixture::serie()});
        exec(QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT) values (500, 'E28011700000020A0000A001', 'S')"));
        MessageRecorder msgs;
        QStringList vistos;
        msgs.queueForm([&](QDialog *d) {
            auto *x = qobject_cast<TFrmConExtratoEPC *>(d);
            if (!x)
                return 0;
            // The first movement's third cell must read Venda, from the sale inserted above, and
            // the line label 2º Linha comes from CEC_LIN '2'.
            vistos << x->windowTitle() << x->LblCodigo->text() << x->LblLinha->text()
                   << x->DBGMovimentos->item(0, 2)->text().trimmed();
            return 0;
        });
        TFrmLeitorRFID leitor(nullptr, m_dm->Conexao(), m_dm->QryPropriedade(), m_servicos, false, QStringLiteral("S"),
                              nullptr, nullptr, false, QString(), QString());
        leitor.Rules().LeCodigoEPC(QStringLiteral("E28011700000020A0000A001"));
        QTableView *grade = leitor.GrdInvalidas;
        int epc = -1, outra = -1;
        // Columns are found by their header text, so reordering the grid does not break the test.
        // The check after the loop stops a missing column from being used as index -1.
        for (int c = 0; c < grade->model()->columnCount(); ++c) {
            const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
            if (titulo == QStringLiteral("Etiquetas Inválidas"))
                epc = c;
            else if (titulo == QStringLiteral("L"))
                outra = c;
        }
        QVERIFY(epc >= 0 && outra >= 0);
        // Another column opens nothing; the EPC column the tag's statement.
        emit grade->doubleClicked(grade->model()->index(0, outra));
        QVERIFY(vistos.isEmpty());
        emit grade->doubleClicked(grade->model()->index(0, epc));
        QCOMPARE(vistos, (QStringList{QStringLiteral("Extrado EPC"), QStringLiteral("E28011700000020A0000A001"),
                                      QStringLiteral("2º Linha"), QStringLiteral("Venda")}));
    }
};

// The generated moc code is included below because the Q_OBJECT class is defined in a .cpp file;
// without it the class would not link.
PDV_TEST_MAIN(TstMovVendaEntrada)
#include "tst_movvenda_entrada.moc"
