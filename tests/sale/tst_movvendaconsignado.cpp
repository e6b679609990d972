// The consignment settlement screen driven through its widgets as a cashier would: the customer
// typed, shipments clicked, F8 and Esc, and by product the F2 code dialog with its warnings and the
// barcode field.
#include <sale/movvendaconsignado.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <sale/movvendaconsignadoselcodigobarras.h>
#include <sale/movvendaconsignadoselcodigobarrasaviso.h>
#include <tests/sale/consignadofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// Used for the customer, for both shipments and for the text typed on the screen; they must agree
// or the search finds nothing.
const QString kTelaCpf = QStringLiteral("12345678909");

} // namespace

// Each test opens the real screen over the same small stock of data and works it with keys and
// clicks. init writes one customer with two shipments, and MessageRecorder answers the questions
// and dialogs. Those answers are queued before the key that raises them, because the key press
// does not return until the dialog is closed.
class TstFrmMovVendaConsignado : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;

    // Builds the one property row in memory. Closing and clearing the fields first allows a second
    // call: porProduto replaces the "S" from init with "N". PRS_BAAC is the one value that differs
    // between the tests.
    void telaPropriedades(const QString &baac)
    {
        TClientDataSet &p = m_f.dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        for (const char *c : {"PRS_BAAC", "PRS_TPTA", "PRS_CUNI", "PRS_OFF", "PRS_RFID"})
            p.AddField(QLatin1String(c), ftString, 5);
        for (const char *c : {"PRS_DCS", "PRS_DMD", "PRS_PPDC", "PRS_QPDC"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        // The values go by position, so they must follow the order of the two loops: five texts,
        // then four integers.
        p.AppendRecord(
            {baac, QStringLiteral("V"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N"), 0, 0, 100, 100});
    }
    // One character per row, "x" for checked and "." for not, so "x." means that the first of two
    // rows is checked.
    static QString telaMarcadas(QTableWidget *g)
    {
        QString m;
        for (int r = 0; r < g->rowCount(); ++r)
            m += g->item(r, 0)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
        return m;
    }
    // Sends real key events and then Return, so that the screen's own handlers run; setting the
    // text directly would skip them.
    static void telaDigita(QLineEdit *e, const QString &texto)
    {
        e->clear();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The third size has an empty label. The barcode inserted further down points to that
        // size, which is what brings up the invalid size warning.
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', "
                                "'P', 'M', '')"));
        m_f.produto(1, QStringLiteral("BLUSA"));
        m_f.produto(2, QStringLiteral("VESTIDO"), true);
        m_f.cliente(QStringLiteral("CPF"), kTelaCpf, QStringLiteral("MARIA"));
        // Dates are counted back from today, so shipment 10 is older than shipment 12 on whatever
        // day the test runs.
        const QDate h = QDate::currentDate();
        m_f.remessa(10, kTelaCpf, h.addDays(-9));
        m_f.remessa(12, kTelaCpf, h.addDays(-2));
        // Shipment 10 holds 2 blouses at 10 and 3 dresses of size M at 40: 5 pieces, 140. Shipment
        // 12 holds 2 dresses of size M at 40: 2 pieces, 80. The totals in both tests come from
        // these figures.
        m_f.item(101, 10, 1, QStringLiteral("R"), 2, 10, h.addDays(-9));
        m_f.itemGrade(102, 10, 2, QStringLiteral("R"), 0, 3, 0, 40, h.addDays(-9));
        m_f.itemGrade(121, 12, 2, QStringLiteral("R"), 0, 2, 0, 40, h.addDays(-2));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT) "
                                "values ('7890000000031', 2, 3, 'N', 'S')"));
        telaPropriedades(QStringLiteral("S"));
    }
    void cleanup() { m_f.desmonta(); }

    // By shipment: the typed document lists the shipments; one shipment per settlement; F8 with
    // a closed cash register and Esc with settled pieces keep the screen open.
    void porRemessa()
    {
        MessageRecorder msgs;
        TFrmMovVendaConsignado tela(nullptr, *m_f.dm, QStringLiteral("V"));
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QVERIFY(!tela.BtnGrava->isEnabled());
        telaDigita(tela.EdtSelecao, kTelaCpf);
        QCOMPARE(tela.LblSelecao(), QStringLiteral("MARIA"));
        QCOMPARE(tela.DBGRemessa->rowCount(), 2);
        // Both shipments together: 5 + 2 = 7 pieces and 140 + 80 = 220.
        QCOMPARE(tela.CEQtde->text(), QStringLiteral("7"));
        QCOMPARE(tela.CEVlr->text(), QStringLiteral("220,00"));
        tela.DBGRemessaCellClick(0, 0);
        // With the first shipment marked, the second click is refused with a message and its box
        // stays empty.
        tela.DBGRemessaCellClick(1, 0);
        QCOMPARE(telaMarcadas(tela.DBGRemessa), QStringLiteral("x."));
        QCOMPARE(
            msgs.texts(MessageKind::Information),
            QStringList{QStringLiteral("Não é permitido acerto agrupado de remessa de consignado, favor verificar!")});
        // Shipment 10 alone, so the refused click added nothing to the settled totals.
        QCOMPARE(tela.CEQtdeAcertada->text(), QStringLiteral("5"));
        QCOMPARE(tela.CEVlrAcertada->text(), QStringLiteral("140,00"));

        // Back in the selection with pieces settled: Não keeps the list.
        msgs.clear();
        // Queued before setFocus, since gaining the focus is what raises the question.
        msgs.queueReply(MessageReply::No);
        tela.EdtSelecao->setFocus();
        QCOMPARE(msgs.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Deseja realmente fazer uma nova consulta?\nVocê perderá a seleção de "
                                            "todos os itens!")});
        QCOMPARE(telaMarcadas(tela.DBGRemessa), QStringLiteral("x."));

        // Cleared so that the count below sees just what F8 brings up.
        msgs.clear();
        QVERIFY(tela.BtnGrava->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY(tela.isVisible());
        QCOMPARE(msgs.texts().size(), 1); // the cash register's own refusal

        msgs.clear();
        msgs.queueReply(MessageReply::No);
        QTest::keyClick(&tela, Qt::Key_Escape);
        QVERIFY(tela.isVisible());
        QCOMPARE(msgs.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Deseja realmente sair do acerto consignado?\nVocê perderá a seleção de "
                                            "todos os itens!")});
        // The second Esc asks again; this time Sim closes the screen even though pieces are still
        // settled.
        msgs.queueReply(MessageReply::Yes);
        QTest::keyClick(&tela, Qt::Key_Escape);
        QVERIFY(!tela.isVisible());
    }

    // By product: F2 with a product code settles 4 of size M over the two shipments, oldest first;
    // a barcode of a size without label warns (beep, Right arrow, red window), and after
    // "Continuar" the balance question is asked until Sim.
    void porProduto()
    {
        // Done before the screen is created, so that it opens with the new property row.
        telaPropriedades(QStringLiteral("N"));
        MessageRecorder msgs;
        TFrmMovVendaConsignado tela(nullptr, *m_f.dm, QStringLiteral("V"));
        QStringList sinais;
        // Both signals are replaced by recorders writing to one list, which shows their order and
        // keeps the test from sounding a beep or sending a key.
        tela.Regras().beep = [&sinais](int t) { sinais << QString::number(t); };
        tela.Regras().setaDireita = [&sinais] { sinais << QStringLiteral("->"); };
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // Switched to the view by product before the customer is typed, so the search fills the
        // product grid.
        tela.CBAcerto->setCurrentIndex(1);
        telaDigita(tela.EdtSelecao, kTelaCpf);
        // One row for each shipment item, 101, 102 and 121: the same dress in two shipments is not
        // merged.
        QCOMPARE(tela.DBGPesquisa->rowCount(), 3);
        QVERIFY(tela.GrpCodBarra->isVisible());
        // Enter moved on to the barcode field, where F2 is off; Esc goes back to the grid.
        QCOMPARE(QApplication::focusWidget(), tela.EdtCodBarra);
        QVERIFY(!tela.BtnIncluiCod->isEnabled());
        QTest::keyClick(tela.EdtCodBarra, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), tela.DBGPesquisa);
        QVERIFY(tela.BtnIncluiCod->isEnabled());

        QString vistos;
        msgs.queueForm([&vistos](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaConsignadoSelCodigoBarras *>(d);
            // Another kind of dialog is closed with 0, and the checks after the key press then
            // fail instead of the test crashing on a null pointer.
            if (!f)
                return 0;
            f->EdtCodigo->setText(QStringLiteral("000002"));
            f->EdtCodigoEnter();
            // Index 1 is size M. Its balance is read before the quantity is entered and joins both
            // shipments: 3 + 2 = 5.
            vistos = f->LblGrade[1]->text() + QLatin1Char('=') + QString::number(f->CEGradeSld[1]->value());
            f->CEGrade[1]->setValue(4);
            f->BtnOkClick();
            return f->result();
        });
        QTest::keyClick(&tela, Qt::Key_F2);
        QCOMPARE(vistos, QStringLiteral("M=5"));
        // The 4 pieces take all 3 from shipment 10 and 1 of the 2 from shipment 12. The blouse
        // stays unmarked, and a row settled in part is shown as checked.
        QCOMPARE(telaMarcadas(tela.DBGPesquisa), QStringLiteral(".xx"));
        QCOMPARE(tela.CEQtdeAcertada->text(), QStringLiteral("4"));

        QString aviso;
        // Entering the barcode opens the warning on top of this dialog, so the answers for both
        // windows are queued before F2, the outer one first.
        msgs.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaConsignadoSelCodigoBarras *>(d);
            if (!f)
                return 0;
            f->EdtCodigo->setText(QStringLiteral("7890000000031"));
            f->EdtCodigoEnter();
            return f->result();
        });
        msgs.queueForm([&aviso](QDialog *d) {
            auto *a = qobject_cast<TFrmMovVendaConsignadoSelCodigoBarrasAviso *>(d);
            if (!a)
                return 0;
            aviso = a->LblMensagem->text();
            a->RbContinuar->setChecked(true);
            a->BtnOk->click();
            return a->result();
        });
        // Não makes the balance question come back and Sim ends it, hence the two confirmations
        // counted below.
        msgs.queueReplies({MessageReply::No, MessageReply::Yes});
        QTest::keyClick(&tela, Qt::Key_F2);
        QCOMPARE(aviso, QStringLiteral("Código de barras com tamanho inválido!"));
        QCOMPARE(msgs.texts(MessageKind::Confirmation).size(), 2);
        // The list was not cleared after the first F2, so this also shows that settling by a valid
        // product code gave no signal.
        QCOMPARE(sinais, (QStringList{"24", "->", "5000", "5000"}));
        // Still the 4 from before: the barcode with the invalid size settled nothing.
        QCOMPARE(tela.CEQtdeAcertada->text(), QStringLiteral("4"));

        // The product code typed in the barcode field opens F2 with it.
        QString preenchido;
        // Notes the code the dialog opened with and closes it with 0. If another dialog came up,
        // the text would be empty and the comparison would fail.
        msgs.queueForm([&preenchido](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaConsignadoSelCodigoBarras *>(d);
            preenchido = f ? f->EdtCodigo->text() : QString();
            return 0;
        });
        QTest::keyClick(&tela, Qt::Key_F11);
        telaDigita(tela.EdtCodBarra, QStringLiteral("000001"));
        QCOMPARE(preenchido, QStringLiteral("000001"));
        // The rules still hold the typed code after the dialog was closed without being confirmed.
        QCOMPARE(tela.Regras().CodCCP(), QStringLiteral("000001"));
    }
};

// As the Q_OBJECT class lives in this .cpp, its moc output has to be included after it.
PDV_TEST_MAIN(TstFrmMovVendaConsignado)
#include "tst_movvendaconsignado.moc"
