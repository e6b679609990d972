// The sale screen offscreen with its item cancel and its inclusion from other documents: F4 opens
// "Cancela item", the marked item is cancelled and the panels show it; "Valor da venda original"
// and F10 fill a new coupon through the stand-ins of the sales query and the DAV screen.
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <queries/convenda.h>
#include <sale/entradaproduto.h>
#include <sale/movvenda.h>
#include <sale/movvenda_apartirtela.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvendacancela.h>
#include <sale/vendadav.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

// Drives the real screen through key presses and clicks, with the database, services and station
// coming from the privately inherited fixture. Answers and form handlers are queued before the key
// or action that needs them, since the dialogs open and finish inside that call. A handler gets
// the opened dialog, works in it and returns its result; 0 means nothing was done. QObject stays
// the first base, as moc requires.
class TstMovVendaCancela : public QObject, private VendaItensFixture {
    Q_OBJECT

    void ringUp(TFrmMovVenda &tela, const QString &codigo)
    {
        // The code must be typed into the focused product field; Return then submits it as the
        // cashier would.
        tela.EdtProduto->setFocus();
        QTest::keyClicks(tela.EdtProduto, codigo);
        QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("cancelatela"), &erro), qPrintable(erro));
        // The services only borrow the station, which belongs to the fixture; cleanup() takes the
        // pointer back before desmonta().
        m_servicos.estacaoVenda = m_estacao.get();
        // The item cancel's gate releases; the other gates of the sale refuse.
        m_servicos.autoriza = [](const QString &chave, int, const QString &, const QString &, TListaOcorrencia *) {
            // Answers by the key of the gate, so a test that runs into some other authorization is
            // refused instead of passing unnoticed.
            return chave == QLatin1String("PRS_BEIV");
        };
        setProp(QStringLiteral("PRS_BEIV"), QStringLiteral("N"));
    }

    void cleanup()
    {
        m_servicos.estacaoVenda = nullptr;
        desmonta();
    }

    void f4CancelaItemMarcado()
    {
        MessageRecorder msgs;
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        ringUp(tela, QStringLiteral("12"));
        ringUp(tela, QStringLiteral("1000012340035"));
        QVERIFY(tela.BtnCancelaItem->isEnabled());
        // Starts at -1 to tell a form that never opened from one that opened with an empty list.
        int listados = -1;
        msgs.queueReply(MessageReply::Yes);
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaCancela *>(d);
            // If another form opens, nothing is touched and listados stays -1, which fails the
            // comparison below.
            if (!f)
                return 0;
            f->show();
            listados = f->GrdCadastro->model()->rowCount();
            // Nothing is marked yet, so the save button must still be disabled. If it is enabled
            // the handler leaves without cancelling, and the checks after F4 fail.
            if (f->BtnGrava->isEnabled())
                return 0;
            f->BtnMarca->click();
            f->BtnGrava->click();
            return f->result();
        });
        // The whole cancel, with form and confirmation, runs inside this key press, so the results
        // can be compared straight after it.
        QTest::keyClick(&tela, Qt::Key_F4);
        QCOMPARE(listados, 2);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(msgs.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Deseja cancelar o(s) item(ns) selecionado(s)?")});
        // Two items were rung up and one marked, so exactly one may be cancelled in the table.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'C'")).toInt(), 1);
        QCOMPARE(tela.LblDescricao->text(), QStringLiteral("CANCELADO ITEM 001"));
        // Only the item left over counts: the total falls to 80,00 and the product counter to 1,
        // while the coupon stays open in VENDA.
        QCOMPARE(tela.PnlTotalCupom->text().trimmed(), QStringLiteral("80,00"));
        QCOMPARE(tela.LblStatusCupom->text(), QStringLiteral("VENDA"));
        QCOMPARE(tela.LblQtdVenda->text(), QStringLiteral("Produtos    : 1"));
    }

    void vendaOriginalEncheOCupom()
    {
        const QDate hoje = QDate::currentDate();
        // The finished sale to copy from. Its code 500 is what later separates its line from those
        // of the new coupon.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, "
                            "MOV_ECF, MOV_TOP, MOV_FUN) values (500, 1, 'S', ?, ?, 1, 9, 33, 31, 0)"),
             {hoje, hoje});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) "
                            "values (5001, 500, 10, 'S', 2, 14.90)"));
        // Registers the sales query so that the menu action can open it; the handler queued below
        // then works in that form.
        RegistraTelaConVenda(*m_dm);
        MessageRecorder msgs;
        msgs.queueForm([](QDialog *d) {
            auto *consulta = qobject_cast<TFrmConVenda *>(d);
            // The cursor has to stand on sale 500 before F8 picks the current record. Another form
            // or a missing sale gives 0, and no line is copied.
            if (!consulta || !consulta->CDSCadastro->Locate(QStringLiteral("MOV_COD"), 500))
                return 0;
            QTest::keyClick(consulta, Qt::Key_F8);
            return consulta->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QVERIFY(tela.BtnIncluiAPartir->isEnabled());
        tela.findChild<QAction *>(QStringLiteral("MenIncluiVenda"))->trigger();
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        // Excludes the source sale, so the count is the lines written to the new coupon: one, as
        // in the original.
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_MOV <> 500")).toInt(), 1);
        // Scaled to whole cents to compare integers: 14.90 * 100 = 1490. The new line keeps the
        // price of the original sale.
        QCOMPARE(valor(QStringLiteral("select cast(MOI_PRU * 100 as integer) from MOVIMENTOITENS "
                                      "where MOI_MOV <> 500")).toInt(),
                 1490);
        // The coupon is open now, so including from another document is no longer offered.
        QVERIFY(!tela.BtnIncluiAPartir->isEnabled());
    }

    void davEncheOCupom()
    {
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (3, 'VENDEDOR')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN) "
                            "values (40, 1, 1, ?, 3)"),
             {QDate::currentDate()});
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU) "
                            "values (1, 40, 10, 3, 14)"));
        MessageRecorder msgs;
        // F10 opens the DAV editor by class name over this sale; here a small one that puts the
        // DAV's line on the coupon through the sale it is given.
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovVendaDAV"), &QDialog::staticMetaObject,
                                      [](QWidget *owner, TParametro *p) -> QWidget * {
                                          auto *d = new QDialog(owner);
                                          // Carries the sale to the queued handler, which receives
                                          // only the dialog and not the parameter object.
                                          d->setProperty("venda", QVariant::fromValue<void *>(p->SubParametro));
                                          return d;
                                      });
        msgs.queueForm([](QDialog *d) {
            // The cast goes back through TSubParametro first, the type the pointer was stored as,
            // and only then down to TVendaDav. A direct cast from void to the derived type could
            // give a wrong address.
            auto *venda = static_cast<TVendaDav *>(static_cast<TSubParametro *>(d->property("venda").value<void *>()));
            // The sale is used in a fixed order: Inicia with the header values, AbreCupom,
            // Registra and then Termina.
            venda->Inicia({{QStringLiteral("MOV_FUN"), 3}});
            TParametroProduto p;
            p.FCampo = QStringLiteral("PRO_COD");
            p.FCodigo = QStringLiteral("10");
            p.FValor = Currency(14);
            // The line is registered only if the coupon opened. Otherwise moi stays 0 and the
            // dialog ends as rejected, though Termina still runs.
            const int moi = venda->AbreCupom() ? venda->Registra(p, Currency(3)) : 0;
            venda->Termina();
            d->setResult(moi > 0 ? QDialog::Accepted : QDialog::Rejected);
            return d->result();
        });
        TFrmMovVenda tela(nullptr, *m_dm, m_servicos);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QVERIFY(tela.BtnDAV->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F10);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(valor(QStringLiteral("select cast(sum(MOI_QTD) as integer) from MOVIMENTOITENS where MOI_SIT = 'S'"))
                     .toInt(),
                 3);
        QCOMPARE(tela.LblDescricao->text(), QStringLiteral("MEIA SOQUETE"));
        // 3 units at 14.00 make 42,00.
        QCOMPARE(tela.PnlTotalCupom->text().trimmed(), QStringLiteral("42,00"));
        QCOMPARE(tela.Rules().CDSCadastro().FieldByName(QStringLiteral("MOV_ORI"))->AsInteger(), 2);
        TFormulario::DesregistrarClasse(QStringLiteral("TFrmMovVendaDAV"));
    }
};

PDV_TEST_MAIN(TstMovVendaCancela)
#include "tst_movvendacancela.moc"
