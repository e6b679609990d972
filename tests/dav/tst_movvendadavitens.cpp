// F10 of the counter sale as the cashier uses it, offscreen with the emulated fiscal printer: the
// DAV editor opens in mode "V", the DAV is marked and F7 opens its item selection, F6 and F8 put
// the chosen lines on the coupon and the DAV is finished; a DAV already sold is refused.
#include <tests/support/testmain.h>

#include <dav/davitens_rules.h>
#include <dav/movvendadav.h>
#include <dav/movvendadavitens.h>
#include <dav/movvendadavitens_rules.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/rfid/rfidmonitor.h>
#include <sale/leitorrfid.h>
#include <sale/movvenda.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Every form here opens modally from inside a key press, so a test queues one handler per form in
// MessageRecorder before pressing F10; the handlers run in queue order, the DAV editor first and
// its item selection second.
class TstMovVendaDavItens : public QObject, private VendaItensFixture {
    Q_OBJECT

    // The DAV editor's part of F10: the one open DAV marked, then F7.
    static void marcaEGera(QDialog *d)
    {
        auto *dav = qobject_cast<TFrmMovVendaDAV *>(d);
        // A failed QVERIFY returns from this helper alone; the queued handler still goes on to
        // hand back the dialog's result.
        QVERIFY(dav);
        dav->show();
        QVERIFY(dav->CDSCadastro->Locate(QStringLiteral("DAV_COD"), 40));
        // RecNo counts from 1 and model rows from 0: DAV 40, the one record, has RecNo 1 and sits
        // in row 0. The Locate above has to come first, since RecNo is that of the current record.
        const QModelIndex celula = dav->DBGPesquisa->model()->index(dav->CDSCadastro->RecNo() - 1, 0);
        QTest::mouseClick(dav->DBGPesquisa->viewport(), Qt::LeftButton, {},
                          dav->DBGPesquisa->visualRect(celula).center());
        // The click on the first column is what marks the DAV; an enabled button proves the mark
        // took before F7 is sent.
        QVERIFY(dav->BtnGeraVenda->isEnabled());
        QTest::keyClick(dav->DBGPesquisa, Qt::Key_F7);
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("davf10"), &erro), qPrintable(erro));
        RegistraTelaMovVendaDAV(*m_dm, m_servicos);
        setProp(QStringLiteral("PRS_BEIV"), QStringLiteral("N"));
        // Grants each authorization request, so no step of the sale stops at a permission.
        m_servicos.autoriza = [](const QString &, int, const QString &, const QString &, TListaOcorrencia *) {
            return true;
        };
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_VND) values (3, 'VENDEDOR', 'S')"));
        // The key is 40 and the number shown to the cashier is 7, which the selection's title pads
        // to thirteen digits. DAV_SIT 'A' is the open state; a finished DAV reads 'F'.
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT) "
                            "values (40, 2, 7, ?, 3, 'A')"),
             {QDate::currentDate()});
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU) "
                            "values (1, 40, 10, 2, 14)"));
        // The size columns must add up to DAI_QTD: 1 in DAI_Q02 and 2 in DAI_Q03 make 3. The line
        // becomes two rows in the selection, one per size.
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_GRD, DAI_Q02, "
                            "DAI_Q03, DAI_QTD, DAI_PRU) values (2, 40, 1234, 1, 1, 2, 3, 75)"));
        // A cancelled line stays out of the rows and totals of the selection, yet it still goes
        // through the coupon and is cancelled there.
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, "
                            "DAI_SIT) values (3, 40, 10, 1, 14, 'C')"));
    }
    void cleanup() { desmonta(); }

    void f10GeraVendaDoDav()
    {
        MessageRecorder msgs;
        msgs.queueForm([](QDialog *d) {
            marcaEGera(d);
            return d->result();
        });
        msgs.queueForm([&msgs](QDialog *d) {
            auto *itens = qobject_cast<TFrmMovVendaDavItens *>(d);
            // QVERIFY and QCOMPARE expand to a bare return, which a lambda returning int does not
            // accept. The inner void lambda takes them, and the dialog's result is returned even
            // when a check fails.
            [&] {
                QVERIFY(itens);
                itens->show();
                QCOMPARE(itens->windowTitle(), QStringLiteral("Itens documento auxiliar venda (0000000000007)"));
                // One row for product 10 and two for the sizes of product 1234; the cancelled line
                // is not among them.
                QCOMPARE(itens->Rules().Linhas().RecordCount(), 3);
                // 2 x 14 + 3 x 75 = 28 + 225 = 253; the cancelled piece at 14 is left out.
                QCOMPARE(itens->CeValorVenda->text(), QStringLiteral("253,00"));
                // F6 on the first row unchooses it and takes it off the totals; F6 again chooses it.
                itens->Rules().Linhas().First();
                QTest::keyClick(itens->DBGPesquisa, Qt::Key_F6);
                // The first row holds two pieces, so the count goes from 5 to 3 and back to 5.
                QCOMPARE(itens->CeItensVenda->text(), QStringLiteral("3"));
                QTest::keyClick(itens->DBGPesquisa, Qt::Key_F6);
                QCOMPARE(itens->CeItensVenda->text(), QStringLiteral("5"));
                // The answer has to be queued before F8, because the question is asked while that
                // key press is still being handled.
                msgs.queueReply(MessageReply::Yes);
                QTest::keyClick(itens->DBGPesquisa, Qt::Key_F8);
            }();
            return d->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        // This one key press runs the whole chain, both queued handlers included, so the checks
        // below can follow it directly.
        QTest::keyClick(&tela, Qt::Key_F10);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(msgs.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Deseja realizar a venda?")});
        // list() has no order of its own, so the inner select sorts by MOI_COD first. The
        // cancelled line comes last, with situation C.
        QCOMPARE(valor(QStringLiteral("select list(MOI_PRO || ':' || MOI_SIT || ':' || cast(MOI_QTD as integer), ' ') "
                                      "from (select * from MOVIMENTOITENS order by MOI_COD)"))
                     .toString(),
                 QStringLiteral("10:S:2 1234:S:1 1234:S:2 10:C:1"));
        // Three sold rows go on the coupon ahead of the cancelled line, which makes it item 004.
        QVERIFY(m_ecf->tape().join(QLatin1Char('\n')).contains(QStringLiteral("cancelamento item 004")));
        QCOMPARE(valor(QStringLiteral("select DAV_SIT || '/' || DAV_MOV from DOCUMENTOAUXILIARVENDA")).toString(),
                 QStringLiteral("F/%1").arg(valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toInt()));
        QCOMPARE(tela.Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 2);
    }

    void rfidNoDav();

    // A DAV already in a sale: the refusal comes whatever the answer to the question was.
    void davJaUsadoMesmoComNao()
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_DTE, MOV_MOT, MOV_SIT) values (900, ?, 1, 'S')"),
             {QDate::currentDate()});
        // DAV_SIT stays 'A', so the editor still lets the DAV be marked; the link in DAV_MOV alone
        // brings the refusal.
        exec(QStringLiteral("update DOCUMENTOAUXILIARVENDA set DAV_MOV = 900"));
        MessageRecorder msgs;
        msgs.queueForm([](QDialog *d) {
            marcaEGera(d);
            return d->result();
        });
        msgs.queueForm([&msgs](QDialog *d) {
            auto *itens = qobject_cast<TFrmMovVendaDavItens *>(d);
            // The cast is tested with a plain if because this lambda returns int. Were another
            // form to come up, F8 would not be pressed and the missing message would fail the test
            // below.
            if (itens) {
                itens->show();
                msgs.queueReply(MessageReply::No);
                QTest::keyClick(itens->DBGPesquisa, Qt::Key_F8);
            }
            return d->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClick(&tela, Qt::Key_F10);
        QCOMPARE(msgs.texts(MessageKind::Information), QStringList{QStringLiteral("DAV já utilizada em uma venda!")});
        // The refusal comes before anything is registered: the sale has no items and the DAV is
        // still open.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA")).toString(), QStringLiteral("A"));
    }
};

// The reader on the DAV editor: a tag of product line "2" priced with PRS_PDSL off, a tag of a
// size, each on a line of its own with its tag.
void TstMovVendaDavItens::rfidNoDav()
{
    setProp(QStringLiteral("PRS_RFID"), QStringLiteral("S"));
    // Ten percent off for line "2": 15.50 - 1.55 = 13.95 for the first tag. The second tag is of
    // line '1' and keeps the full 80.
    setProp(QStringLiteral("PRS_PDSL"), QStringLiteral("10"));
    exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                        "values ('E28011700000020A0000A001', 10, 0, '2', '0')"));
    exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                        "values ('E28011700000020A0000A002', 1234, 2, '1', '0')"));
    RfidMonitorEmulator antena;
    antena.setTags({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000A002")});
    MessageRecorder msgs;
    msgs.queueForm([&](QDialog *d) {
        auto *leitor = qobject_cast<TFrmLeitorRFID *>(d);
        if (!leitor)
            return 0;
        // The reader's wait is replaced by a poll of the emulated antenna, so tags arrive without
        // real time passing.
        leitor->Rules().aguarda = [&] { antena.poll(); };
        leitor->BtnInicia->click();
        antena.poll();
        leitor->BtnFinaliza->click();
        // Accepts only when the reading left something to confirm; otherwise the editor gets a
        // refusal and the line check below fails.
        return leitor->BtnConfirma->isEnabled() ? int(QDialog::Accepted) : 0;
    });
    TParametro parametro;
    parametro.Parametro = QStringLiteral("2");
    TAberturaTela abertura;
    // Neither modal nor shown by Abre, so the call returns at once and the test drives the form
    // itself; the unique_ptr then owns it.
    abertura.modal = false;
    abertura.abrirTela = false;
    std::unique_ptr<TFrmMovVendaDAV> tela(
        qobject_cast<TFrmMovVendaDAV *>(TFormulario::Abre(QStringLiteral("TFrmMovVendaDAV"), parametro, abertura)));
    QVERIFY(tela);
    tela->show();
    QTest::keyClick(tela->DBGPesquisa, Qt::Key_F2);
    QVERIFY(tela->BtnRFID->isVisible());
    tela->DBEVendedor->setFocus();
    QTest::keyClicks(tela->DBEVendedor, QStringLiteral("3"));
    QTest::keyClick(tela->DBEVendedor, Qt::Key_Return);
    // The reader opens and closes within this click, so the DAV lines are complete when it
    // returns.
    tela->BtnRFID->click();
    QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
    QStringList linhas;
    TClientDataSet &itens = *tela->CDSItens;
    for (itens.First(); !itens.Eof(); itens.Next())
        linhas << QStringLiteral("%1 %2 %3")
                      .arg(itens.FieldByName(QStringLiteral("DAI_PRO"))->AsInteger())
                      .arg(itens.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency().toPlainString(),
                           itens.FieldByName(QStringLiteral("DAI_CEC"))->AsString().trimmed());
    QCOMPARE(linhas, (QStringList{"10 13.95 E28011700000020A0000A001", "1234 80 E28011700000020A0000A002"}));
    QCOMPARE(tela->ItensRegras().CDSEpc().RecordCount(), 2);
    // 13.95 + 80 = 93.95.
    QCOMPARE(tela->LblTotalProdutos->text(), QStringLiteral("93,95"));
}

// The class with Q_OBJECT lives in a .cpp, so its moc output has to be included here, after the
// class is complete.
PDV_TEST_MAIN(TstMovVendaDavItens)
#include "tst_movvendadavitens.moc"
