// The other-movements screen driven through its widgets as a clerk would: opened by class name
// with the menu's kind, a sale return typed with a scanner and saved with F8, deleted with F4;
// the refusals on the way and the keys' enabling by kind and by the caller's restriction.
#include <movements/movoutrosmovtos.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

namespace {

// Drives the movements screen against a database built afresh for each test: opens it by class
// name with a kind, sends keys and text to its widgets, then checks the widgets, the recorded
// messages and the stored rows. The fixture in m_f is the shared state; init builds it and
// registers the screen, and cleanup takes it down. A test creates a MessageRecorder, opens the
// screen through abre, and types with digita or redigita. Expected messages are compared as whole
// lists, so the recorder has to be cleared between one refusal and the next check.
const QString kCpf = QStringLiteral("12345678909");

} // namespace

// QtTest runs init before and cleanup after each test function and each data row, so quantities
// and codes start from the same values and tests don't depend on their order. Tests hold the
// screen in a local variable, which destroys it before cleanup dismounts the database under it.
class TstMovOutrosMovtos : public QObject {
    Q_OBJECT

    VendaFixture m_f;

    // Returns an owned screen, or null when Abre yields no object of this class. The opening is
    // non-modal and with abrirTela off, so control comes back to the test and the window is shown
    // here. Pending events are processed before returning, because the tests go on to check focus
    // and visibility. An empty where leaves the choice of records to the kind alone.
    std::unique_ptr<TFrmMovOutrosMovtos> abre(const QString &tipo, const QString &where = QString())
    {
        TParametro parametro;
        parametro.Parametro = tipo;
        parametro.WhereOrigem = where;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<TFrmMovOutrosMovtos> tela(qobject_cast<TFrmMovOutrosMovtos *>(
            TFormulario::Abre(QStringLiteral("TFrmMovOutrosMovtos"), parametro, abertura)));
        if (tela) {
            tela->show();
            QApplication::processEvents();
        }
        return tela;
    }
    QVariant valor(const QString &sql) const { return m_f.scalar(sql); }
    // Types at the cursor without selecting what the field holds, so it suits fields that are
    // empty; redigita is for those already showing a value. The closing Return stands for the
    // clerk's or the scanner's Enter.
    static void digita(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // A field typed over: what it showed is replaced.
    static void redigita(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // Joins the recorded messages with '|' so that a failed check prints the unexpected ones
    // instead of just "false".
    static QString erros(const MessageRecorder &rec) { return rec.texts().join(QLatin1Char('|')); }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // The order matters: camposTexto is filled before monta, and the registration dereferences
    // m_f.dm, so it follows a successful monta. The settings and rows come last because they need
    // the mounted database.
    void init()
    {
        m_f.camposTexto = QStringList{QStringLiteral("PRS_OFF"), QStringLiteral("PRS_DVL"), QStringLiteral("PRS_NFS"),
                                      QStringLiteral("PRS_VQE"), QStringLiteral("PRS_DMD"), QStringLiteral("PRS_COD"),
                                      QStringLiteral("PRS_GSCL")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        RegistraTelaMovOutrosMovtos(*m_f.dm, m_f.servicos);
        m_f.abreCaixa();
        m_f.setting("PRS_DVL", QStringLiteral("1"));
        m_f.setting("PRS_OFF", QStringLiteral("S"));
        m_f.setting("PRS_DCS", 6);
        // Matching on FUN_COD makes this work whether or not employee 7 already exists. The name
        // ANA is what the tests expect to see as the responsible.
        m_f.exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (7, 'ANA', 'S') "
                                "matching (FUN_COD)"));
        m_f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLQ) values ('CPF', ?, 'MARIA', "
                                "'N')"),
                 {kCpf});
        // The base of the sums in the tests: product 10 has price 50, wholesale price 40 and stock
        // 10. Changing any of them changes expected totals and stock figures further down.
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, "
                                "PRO_QTD) values (10, '000010', 'MEIA', 'S', 0, 50, 40, 10)"));
    }
    void cleanup() { m_f.desmonta(); }

    // From the menu's route: F2, the customer's CPF, two pieces read by the scanner, F8; the list
    // shows the return, the till and the stock have it; F4 takes it back.
    void devolucaoPeloTeclado()
    {
        // Created before the screen so that messages raised while opening are caught as well, and,
        // being declared first, it outlives the screen.
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("8"));
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Devolução"));
        QCOMPARE(tela->EdtDataInicial->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!tela->BtnAltera->isEnabled());
        QVERIFY(!tela->BtnExporta->isEnabled());
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->mModo, 1);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        QCOMPARE(tela->DBTResponsavel->text(), QStringLiteral("ANA"));
        QVERIFY(!tela->BtnInclui->isEnabled());
        // Index 0 is the CPF kind; the saved movement confirms it below with 'CPF' in MOV_TPC. The
        // kind is set before the number is typed because the number is checked under its kind.
        tela->DBCTipoColaborador->setCurrentIndex(0);
        digita(tela->DBEColaborador, kCpf);
        // Focus moves out of the document field before the name looked up from the CPF is checked,
        // and the F8 that follows is sent from this field.
        tela->DBEObs->setFocus();
        QCOMPARE(tela->DBTColaborador->text(), QStringLiteral("MARIA"));
        // Without pieces the save refuses and the movement stays open.
        QTest::keyClick(tela->DBEObs, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar itens!")});
        QCOMPARE(tela->mModo, 1);
        rec.clear();
        QTest::keyClick(tela->DBEObs, Qt::Key_F11);
        // F11 moves to the scanner field. While it has the focus the save button is disabled, yet
        // F8 pressed in that field still saves, as the end of this test shows; the key and the
        // button are not enabled alike.
        QCOMPARE(QApplication::focusWidget(), tela->EdtCodBarra);
        QVERIFY(!tela->BtnGrava->isEnabled());
        // Two reads of the same code make one row with quantity 2, not two rows: 2 x 50 = 100,00.
        // digita does not clear the field, so the second read also shows that the screen takes a
        // new code after the first.
        digita(tela->EdtCodBarra, QStringLiteral("10"));
        digita(tela->EdtCodBarra, QStringLiteral("10"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->DBGItens->rowCount(), 1);
        QCOMPARE(tela->DBGItens->item(0, 0)->text(), QStringLiteral("000010"));
        QCOMPARE(tela->DBGItens->item(0, 3)->text(), QStringLiteral("2,000")); // PRS_CDQ 3
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("100,00"));
        QTest::keyClick(tela->EdtCodBarra, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->mModo, 0);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed(),
                 QStringLiteral("MARIA"));
        const int cod = tela->CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        // The three columns are joined into one text: 'E' for the situation, 'CPF' for the
        // document kind, then the number. The number is stored as bare digits, without the mask
        // the field shows.
        QCOMPARE(
            valor(QStringLiteral("select MOV_SIT || MOV_TPC || MOV_INC from MOVIMENTO where MOV_COD = %1").arg(cod))
                .toString(),
            QStringLiteral("ECPF") + kCpf);
        // A movement points to its cash entry by three columns together: MOV_DTF, MOV_PEF and
        // MOV_MCF match MCX_DTA, MCX_PER and MCX_COD. Joining by the code alone could pick an
        // entry of another day or period.
        const QString caixa = QStringLiteral("select MCX_TIP || ' ' || MCX_HIS from MOVIMENTOCAIXA X join MOVIMENTO M "
                                             "on X.MCX_DTA = M.MOV_DTF and X.MCX_PER = M.MOV_PEF and X.MCX_COD = "
                                             "M.MOV_MCF where M.MOV_COD = %1")
                                  .arg(cod);
        QCOMPARE(valor(caixa).toString(), QStringLiteral("16 DEVOLUCAO DE VENDA"));
        // The return puts its two pieces back in stock: 10 + 2 = 12. The second argument of
        // fromDecimal is the number of decimal places.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(12, 0));
        QVERIFY(tela->BtnAltera->isEnabled());
        QVERIFY(tela->BtnExclui->isEnabled());

        // The cash entry's code is read before the deletion, since the movement that holds it will
        // be gone afterwards.
        const QString mcx =
            valor(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = %1").arg(cod)).toString();
        // The answer has to be queued before F4, because the question is asked and answered while
        // the key is being handled.
        rec.queueReply(MessageReply::Yes);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Confirma a exclusão?")});
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTO where MOV_COD = %1").arg(cod)).toInt(), 0);
        // Deleting the movement does not remove its cash entry: a row with that code is still
        // there, with type 13 in place of 16. The stock goes back from 12 to 10.
        QCOMPARE(valor(QStringLiteral("select MCX_TIP from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)).toInt(), 13);
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(10, 0));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 0);
    }

    // Lines typed in the entry panel of an other entry: continuous entry, a second line of the
    // same product adding to the first at its price, Esc ending it; the save books the pieces.
    void itensDigitados()
    {
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("5"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela->mModo, 1);
        // The same F2 that opened a movement from the search grid opens a line when pressed in the
        // item grid. While a line is being edited the header and the movement's save are locked,
        // so a half-typed line can't be saved with the movement.
        QTest::keyClick(tela->DBGItens, Qt::Key_F2);
        QVERIFY(tela->EditandoItem());
        QVERIFY(!tela->BtnGrava->isEnabled());
        QVERIFY(!tela->PnlCabecalho->isEnabled());
        digita(tela->DBEProduto, QStringLiteral("10"));
        QCOMPARE(tela->DBTProduto->text(), QStringLiteral("MEIA"));
        QCOMPARE(QApplication::focusWidget(), tela->DBEQtdade);
        // Selecting first makes the typed 3 replace whatever quantity the field proposes instead
        // of being added to its digits. F8 inside the panel saves the line, not the movement.
        tela->DBEQtdade->selectAll();
        QTest::keyClicks(tela->DBEQtdade, QStringLiteral("3"));
        QTest::keyClick(tela->DBEQtdade, Qt::Key_F8);
        // Continuous entry: the next line is already open; its price is changed before saving.
        QVERIFY(tela->EditandoItem());
        digita(tela->DBEProduto, QStringLiteral("10"));
        tela->DBEQtdade->selectAll();
        QTest::keyClicks(tela->DBEQtdade, QStringLiteral("2"));
        // The price 1,00 is put in to prove that it is dropped. The second line joins the first at
        // the first one's price: 3 + 2 = 5 pieces at 50,00 give 250,00, where keeping the new
        // price would give 152,00.
        tela->DBEPrecoUnitario->setText(QStringLiteral("1,00"));
        QTest::keyClick(tela->DBEQtdade, Qt::Key_F8);
        // Saving the second line has already opened a third, empty one; Esc discards it and ends
        // the entry, leaving the one merged row.
        QTest::keyClick(tela->DBEProduto, Qt::Key_Escape);
        QVERIFY(!tela->EditandoItem());
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->DBGItens->rowCount(), 1);
        QCOMPARE(tela->DBGItens->item(0, 3)->text(), QStringLiteral("5,000"));
        QCOMPARE(tela->DBGItens->item(0, 4)->text(), QStringLiteral("50,00"));
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("250,00"));
        // A line without quantity is refused and ends continuous entry.
        QTest::keyClick(tela->DBGItens, Qt::Key_F2);
        QTest::keyClick(tela->DBEProduto, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Informar a Quantidade para o item!")});
        // The refused line stays open for correction. One cancel then closes the panel without
        // opening another line, which shows that continuous entry had ended.
        QVERIFY(tela->EditandoItem());
        tela->BtnItensCancela->click();
        QVERIFY(!tela->EditandoItem());
        rec.clear();
        QTest::keyClick(tela->DBGItens, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(tela->mModo, 0);
        // The five typed pieces enter the stock: 10 + 5 = 15. Nothing is booked for the line that
        // was refused and cancelled.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 10")).value<Currency>(),
                 Currency::fromDecimal(15, 0));
        QCOMPARE(valor(QStringLiteral("select MCX_TIP from MOVIMENTOCAIXA X join MOVIMENTO M on X.MCX_DTA = "
                                      "M.MOV_DTF and X.MCX_PER = M.MOV_PEF and X.MCX_COD = M.MOV_MCF where "
                                      "M.MOV_MOT = 5"))
                     .toInt(),
                 11);
    }

    // Pieces read before the counterparty and the responsible are known, by kind.
    void codigoSemContraparte_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("semResponsavel");
        QTest::addColumn<QString>("mensagem");
        // The first two kinds need a counterparty before a piece can be read. Kind 5 does not, so
        // its row empties the responsible to reach that refusal instead.
        QTest::newRow("devolução sem cliente") << "8" << false << "Favor informar Cliente!";
        QTest::newRow("transferência sem filial") << "4" << false << "Favor informar Filial!";
        QTest::newRow("outras entradas sem responsável") << "5" << true << "Favor informar Responsável!";
    }
    void codigoSemContraparte()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, semResponsavel);
        QFETCH(QString, mensagem);
        MessageRecorder rec;
        auto tela = abre(tipo);
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela->mModo, 1);
        if (semResponsavel)
            tela->DBEResponsavel->clear();
        tela->EdtCodBarra->setFocus();
        QTest::keyClicks(tela->EdtCodBarra, QStringLiteral("10"));
        QTest::keyClick(tela->EdtCodBarra, Qt::Key_Return);
        // Comparing the whole list proves that one message is shown and no second refusal follows
        // it; the read code leaves no row behind.
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(tela->DBGItens->rowCount(), 0);
    }

    // An other entry read by the scanner, repriced by the price list, a line typed with a
    // Brazilian price, and the percent and value pairs of "Outras informações": what the screen
    // shows is what the save stores.
    void precosEDescontos()
    {
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, "
                                "PRO_QTD) values (11, '000011', 'LUVA', 'S', 0, 9, 8, 0)"));
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("5"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QVERIFY(tela->DBCPauta->isVisible());
        QTest::keyClick(tela->DBEObs, Qt::Key_F11);
        digita(tela->EdtCodBarra, QStringLiteral("10"));
        digita(tela->EdtCodBarra, QStringLiteral("10"));
        QCOMPARE(tela->LblProdutos->text(), QStringLiteral("100,00"));
        QTest::keyClick(tela->EdtCodBarra, Qt::Key_Escape);
        // "Atacado" reprices the listed line from the wholesale price.
        tela->DBCPauta->setFocus();
        // One step down from the initial price list selects the entry whose data is "A". The row
        // already listed changes from 50,00 to 40,00, so two pieces go from 100,00 to 80,00.
        QTest::keyClick(tela->DBCPauta, Qt::Key_Down);
        QCOMPARE(tela->DBCPauta->currentData().toString(), QStringLiteral("A"));
        QCOMPARE(tela->DBGItens->item(0, 4)->text(), QStringLiteral("40,00"));
        QCOMPARE(tela->LblProdutos->text(), QStringLiteral("80,00"));
        // A typed line with its own price "1.234,56": the subtotal follows the fields.
        QTest::keyClick(tela->DBGItens, Qt::Key_F2);
        digita(tela->DBEProduto, QStringLiteral("11"));
        redigita(tela->DBEQtdade, QStringLiteral("2"));
        // The dot separates thousands and the comma decimals: 2 x 1.234,56 = 2.469,12. Added to
        // the 80,00 already listed, this gives 2.549,12 for four pieces.
        redigita(tela->DBEPrecoUnitario, QStringLiteral("1.234,56"));
        QCOMPARE(tela->DBTSubTotal->text(), QStringLiteral("2.469,12"));
        QTest::keyClick(tela->DBEPrecoUnitario, Qt::Key_F8);
        QTest::keyClick(tela->DBEProduto, Qt::Key_Escape);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
        QCOMPARE(tela->LblProdutos->text(), QStringLiteral("2.549,12"));
        QCOMPARE(tela->LblQuantidade->text(), QStringLiteral("4,000"));

        tela->PagItens->setCurrentWidget(tela->TabOutras);
        // Each pair fills its other half from the products total of 2.549,12, not from the running
        // total. 10% is 254,912, shown as 254,91; 100,00 is 3,92%; 0,12 is under 0,005% and shows
        // 0,00; 1% is 25,49, while on the total already discounted it would be less.
        redigita(tela->DBEPerDesconto, QStringLiteral("10"));
        QCOMPARE(tela->DBEDesconto->text(), QStringLiteral("254,91"));
        redigita(tela->DBEAcrescimo, QStringLiteral("100,00"));
        QCOMPARE(tela->DBEPerAcrescimo->text(), QStringLiteral("3,92"));
        redigita(tela->DBEDescontoEspecial, QStringLiteral("0,12"));
        QCOMPARE(tela->DBEPerDescontoEspecial->text(), QStringLiteral("0,00"));
        redigita(tela->DBEPerDescontoAdicional, QStringLiteral("1"));
        QCOMPARE(tela->DBEDescontoAdicional->text(), QStringLiteral("25,49"));
        // 2.549,12 + 100,00 - 254,91 - 0,12 - 25,49
        QCOMPARE(tela->LblTotal->text(), QStringLiteral("2.368,60"));
        QTest::keyClick(tela->DBEPerDescontoAdicional, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
        QCOMPARE(tela->mModo, 0);
        // The percent is stored as 3.92000000, so the rounded figure on the screen is what is
        // saved, not the longer quotient of 100,00 by 2.549,12.
        QCOMPARE(valor(QStringLiteral("select MOV_VAV || ' ' || MOV_TOP || ' ' || MOV_DES || ' ' || MOV_PAC || ' ' || "
                                      "MOV_ACR || ' ' || MOV_DSP || ' ' || MOV_DAD || ' ' || MOV_TOT from MOVIMENTO "
                                      "where MOV_MOT = 5"))
                     .toString(),
                 QStringLiteral("A 2549.12 254.91 3.92000000 100.00 0.12 25.49 2368.60"));
        QCOMPARE(Currency::fromVariant(valor(QStringLiteral("select MOI_PRU from MOVIMENTOITENS where MOI_PRO = 11"))),
                 Currency::fromString(QStringLiteral("1234.56")));
    }

    // An other entry of yesterday's till without an electronic note: F3 opens only the paper
    // note; the save writes it alone (no cash entry, the stock and digest as they were). Any
    // other kind from another till is refused.
    void alteracaoDeOutroCaixa()
    {
        const QDate ontem = QDate::currentDate().addDays(-1);
        // A marker that is no real digest: if the save recalculated it, the comparison at the end
        // would fail.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = 'X' where PRO_COD = 10"));
        // Creates movements 905 and 906, alike but for the kind. MOV_DTE is today, so the screen's
        // default date finds them, while MOV_DTF is yesterday, which ties them to another till.
        for (int tipo : {5, 6})
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_SIT, MOV_DTE, MOV_DTF, "
                                    "MOV_PEF, MOV_MCF, MOV_TIC, MOV_TPC, MOV_INC, MOV_FUN, MOV_OBS) values (?, ?, 1, "
                                    "'E', current_date, ?, 1, 55, '1', 'CPF', ?, 7, 'FABRICA')"),
                     {900 + tipo, tipo, ontem, kCpf});
        // Gives movement 905 three pieces, so that a save which wrongly booked the items again
        // would show in the stock.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                "MOI_DTE) values (9000, 905, 10, 'E', 3, 20, current_date)"));
        const QString estoque = QStringLiteral("select PRO_QTD || PRO_MD5 from PRODUTO where PRO_COD = 10");
        const QString antes = valor(estoque).toString();
        const int lancamentos = valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt();
        MessageRecorder rec;
        {
            auto tela = abre(QStringLiteral("6"));
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral(
                                      "Permitido Alteração somente para Lançamento Originado do mesmo Caixa!")});
            QCOMPARE(tela->mModo, 0);
        }
        rec.clear();
        auto tela = abre(QStringLiteral("5"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F3);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
        // The mode stays 0 although the save button is enabled: this is not the ordinary edit.
        // Header, items and discounts are locked, leaving the note field to receive the focus and
        // the text.
        QCOMPARE(tela->mModo, 0);
        QCOMPARE(tela->PagItens->currentWidget(), tela->TabOutras);
        QCOMPARE(QApplication::focusWidget(), tela->DBENotaBloco);
        QVERIFY(!tela->PnlCabecalho->isEnabled());
        QVERIFY(!tela->TabItens->isEnabled());
        QVERIFY(!tela->PnlDescontos->isEnabled());
        QVERIFY(tela->BtnGrava->isEnabled());
        QTest::keyClicks(tela->DBENotaBloco, QStringLiteral("4521"));
        QTest::keyClick(tela->DBENotaBloco, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        // Besides the new note number, this checks that the movement keeps its till: still
        // yesterday's date and code 55, not moved to the till open today.
        QCOMPARE(valor(QStringLiteral("select MOV_NTF || ' ' || MOV_DTF || ' ' || MOV_MCF from MOVIMENTO where "
                                      "MOV_COD = 905"))
                     .toString(),
                 QStringLiteral("4521 ") + ontem.toString(Qt::ISODate) + QStringLiteral(" 55"));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), lancamentos);
        QCOMPARE(valor(estoque).toString(), antes);
    }

    // The counterparty's document under its kind's mask and check digits, and the search by
    // date and product group.
    void documentoEGrupo()
    {
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM) values (3, 'MEIAS')"));
        m_f.exec(QStringLiteral("update PRODUTO set PRO_GRU = 3 where PRO_COD = 10"));
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD) "
                                "values (11, '000011', 'LUVA', 'S', 0, 9, 0)"));
        // Two returns, one piece each: 910 with product 10, which is in group 3, and 911 with
        // product 11, which has no group. The group search must therefore keep just 910.
        for (int i = 0; i < 2; ++i) {
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SEQ, MOV_SIT, MOV_DTE) values (?, 8, "
                                    "?, 'E', current_date)"),
                     {910 + i, i + 1});
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                                    "values (?, ?, ?, 'E', 1, 5)"),
                     {9100 + i, 910 + i, 10 + i});
        }
        MessageRecorder rec;
        auto tela = abre(QStringLiteral("8"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 2);
        QVERIFY(tela->EdtGrupo->isVisible());
        digita(tela->EdtGrupo, QStringLiteral("3"));
        QCOMPARE(tela->LblGrupo->text(), QStringLiteral("MEIAS"));
        QVERIFY(!tela->BtnInclui->isEnabled()); // a selection in use
        QTest::keyClick(tela->EdtGrupo, Qt::Key_F12);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsInteger(), 910);
        // A search without a date is refused before it touches the list, which still shows the one
        // record of the previous search.
        tela->EdtDataInicial->clear();
        tela->BtnConsulta->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor Informar a data!")});
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        rec.clear();
        tela->EdtDataInicial->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        tela->EdtGrupo->clear();
        tela->BtnConsulta->click();
        QCOMPARE(tela->CDSCadastro->RecordCount(), 2);

        // With the group field emptied the inclusion is possible again; it was disabled while a
        // selection was in use.
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
        QCOMPARE(tela->DBCTipoColaborador->currentText(), QStringLiteral("CNPJ"));
        tela->DBCTipoColaborador->setFocus();
        QTest::keyClick(tela->DBCTipoColaborador, Qt::Key_Up);
        QCOMPARE(tela->DBCTipoColaborador->currentText(), QStringLiteral("CPF"));
        // A CPF whose check digits are wrong keeps the focus in the field.
        digita(tela->DBEColaborador, QStringLiteral("12345678900"));
        QCOMPARE(tela->DBEColaborador->text(), QStringLiteral("123.456.789-00"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("CPF Incorreto. Favor Verificar !")});
        QCOMPARE(QApplication::focusWidget(), tela->DBEColaborador);
        QVERIFY(tela->DBTColaborador->text().isEmpty());
        rec.clear();
        // The rejected text is still in the field with its mask, so it has to be replaced, not
        // added to. The right check digits for 123456789 are 09, which is why 00 was refused.
        redigita(tela->DBEColaborador, kCpf);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
        QCOMPARE(tela->DBTColaborador->text(), QStringLiteral("MARIA"));
    }

    // An exit by transfer shows its identification with check digits; a sale reached through a
    // link shows its instalments by payment form and the return booked in its cash entry.
    void codigoFaturaEDevolucao()
    {
        m_f.setting("PRS_COD", QStringLiteral("4"));
        // The expected identification is built from these values: store 4 as 004, the till date as
        // day, month and year, period 2, code 37 as 0037, then two check digits. MOV_COD does not
        // appear in it.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                                "values (920, 4, 'S', current_date, '2026-03-05', 2, 37)"));
        MessageRecorder rec;
        {
            auto tela = abre(QStringLiteral("4"));
            tela->PagPrincipal->setCurrentWidget(tela->TabCadastro);
            QCOMPARE(tela->DBTCodigoDV->text(), QStringLiteral("004.05032026.2.0037-55"));
            QVERIFY(!tela->PagItens->isTabVisible(tela->PagItens->indexOf(tela->TabFatura)));
        }
        const QDate hoje = QDate::currentDate();
        m_f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                "PRO_GRD, PRO_G01, PRO_G02, PRO_G03) values (12, '000012', 'SAIA', 'S', 0, 30, 0, 1, "
                                "'P', 'M', 'G')"));
        // The sale and the return below share till date, period 1 and code 70; the Devolução tab
        // finds the return by that cash entry. The amounts agree: 160 in products less 60 returned
        // leaves 100 to pay.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                                "MOV_DEV, MOV_TOP, MOV_TOT) values (950, 1, 'S', ?, ?, 1, 70, 60, 160, 100)"),
                 {hoje, hoje});
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                                "values (951, 8, 'E', ?, ?, 1, 70)"),
                 {hoje, hoje});
        // Two pieces at 30 make the 60 returned. The grid quantities split them into one of the
        // second size and one of the third, M and G in the product's labels.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                "MOI_GRD, MOI_Q02, MOI_Q03) values (9500, 951, 12, 'E', 2, 30, 1, 1, 1)"));
        // The instalments add up to the sale's 100: 30 due today by form 1 and 70 due in 30 days
        // by form 4. The screen totals them as cash and credit, with nothing on card.
        for (int n : {1, 2})
            m_f.exec(
                QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) values "
                               "(950, ?, ?, ?, ?)"),
                {n, hoje.addDays(n == 1 ? 0 : 30), n == 1 ? 30 : 70, n == 1 ? 1 : 4});
        auto tela = abre(QStringLiteral("1"), QStringLiteral(" where MOV_COD = 950"));
        tela->PagPrincipal->setCurrentWidget(tela->TabCadastro);
        QVERIFY(tela->PagItens->isTabVisible(tela->PagItens->indexOf(tela->TabFatura)));
        QCOMPARE(tela->DBGParcelas->rowCount(), 2);
        // Rows and columns count from zero, so this is the second instalment; the 30 is its term
        // in days, not the amount of the first one.
        QCOMPARE(tela->DBGParcelas->item(1, 2)->text(), QStringLiteral("30"));
        QCOMPARE(tela->DBGParcelas->item(1, 3)->text(), QStringLiteral("Crediário"));
        QCOMPARE(tela->DBGParcelas->item(1, 7)->text(), QStringLiteral("70,00"));
        QCOMPARE(tela->LblTotDinheiro->text(), QStringLiteral("30,00"));
        QCOMPARE(tela->LblTotCredito->text(), QStringLiteral("70,00"));
        QCOMPARE(tela->LblTotCartao->text(), QStringLiteral("0,00"));
        QVERIFY(tela->PagItens->isTabVisible(tela->PagItens->indexOf(tela->TabDevolucao)));
        QCOMPARE(tela->DBGDevolucao->rowCount(), 1);
        QCOMPARE(tela->DBGDevolucao->item(0, 1)->text(), QStringLiteral("SAIA"));
        QCOMPARE(tela->DBGDevolucao->item(0, 5)->text(), QStringLiteral("60,00"));
        QCOMPARE(tela->DBGDevolucaoGrade->horizontalHeaderItem(1)->text(), QStringLiteral("M"));
        QCOMPARE(tela->DBGDevolucaoGrade->item(0, 2)->text(), QStringLiteral("1"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(erros(rec)));
    }

    // The keys by kind and by a caller's restriction: exports only on exits by transfer, no
    // inclusion on pre-sales, the later functions hidden under a restriction.
    void teclasPorTipo()
    {
        // One record for each kind under test: some keys are enabled only with a record to act on,
        // and 901 is also reached through a restriction further down.
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (900, 4, 'S', "
                                "current_date)"));
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (901, 2, 'S', "
                                "current_date)"));
        MessageRecorder rec;
        {
            auto tela = abre(QStringLiteral("4"));
            QCOMPARE(tela->windowTitle(), QStringLiteral("Saídas por Transferência"));
            QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
            QVERIFY(tela->BtnExporta->isEnabled());
            QVERIFY(tela->BtnImprime->isEnabled());
            QVERIFY(!tela->BtnGeraNF->isEnabled()); // PRS_NFS is not 'S'
            // F6 reaches the export, which refuses a transfer without a destination branch.
            QTest::keyClick(tela->DBGPesquisa, Qt::Key_F6);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Transfência não pode ser enviada!")});
        }
        {
            auto tela = abre(QStringLiteral("2"));
            QVERIFY(!tela->BtnInclui->isEnabled());
            QVERIFY(!tela->BtnAltera->isEnabled());
            QVERIFY(tela->BtnExclui->isEnabled());
        }
        {
            // The screen is opened as kind 4 but restricted to 901, which is of kind 2. The record
            // is listed all the same, so the caller's restriction takes the place of the choice by
            // kind.
            auto tela = abre(QStringLiteral("4"), QStringLiteral(" where MOV_COD = 901"));
            QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
            QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("MOV_MOT"))->AsInteger(), 2);
            for (QPushButton *b : {tela->BtnExporta, tela->BtnGeraNF, tela->BtnImprime})
                QVERIFY(!b->isVisible());
            QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
            // isVisible is also false when the whole window is hidden. Finding the grid visible
            // shows that the three buttons were hidden on their own.
            QVERIFY(tela->DBGPesquisa->isVisible());
        }
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc output is included right after; without that
// include its meta-object would be undefined at link time.
PDV_TEST_MAIN(TstMovOutrosMovtos)
#include "tst_movoutrosmovtos.moc"
