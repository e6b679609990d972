// The till payment dialog driven as the cashier does: cash typed with change, a short payment
// refused at F8, F6 taking the cheque form's total, and Esc with a TEF card asking first.
#include <receivables/movbaixa.h>

#include <cash/infcheque.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/messagerecorder.h>
#include <widgets/currencyedit.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

// Drives the real payment dialog through key presses and reads its fields, result and messages.
// Unlike a fixture kept for the whole class, this one is built and torn down around each test and
// data row, so nothing carries over. Every test shows the dialog and waits for it to become active
// before sending keys, because focus depends on the active window. A MessageRecorder collects the
// messages and supplies queued answers, so no box waits for a person.
class TstMovBaixa : public QObject {
    Q_OBJECT

    ReceberFixture m_f;

    // Ctrl+A makes the typing replace the amount already in the field, and Tab leaves it, so the
    // dialog has taken the new value before it is checked.
    static void digita(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
    }

private slots:
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    void dinheiro_data()
    {
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QStringList>("mostra"); // Falta, Troco
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QStringList>("mensagens");
        // With nothing typed the dialog already proposes the full 100 in cash, so F8 passes at
        // once.
        QTest::newRow("de imediato") << "" << QStringList{"0,00", "0,00"} << 1 << QStringList{};
        QTest::newRow("troco") << "150,00" << QStringList{"0,00", "50,00"} << 1 << QStringList{};
        // 40 of 100 leaves 60 missing and shows the change as -60; F8 is refused and the result
        // stays 0.
        QTest::newRow("inferior") << "40,00" << QStringList{"60,00", "-60,00"} << 0
                                  << QStringList{"Valor Informado para o Pagamento é Inferior ao Total da Baixa!"};
    }
    void dinheiro()
    {
        QFETCH(QString, dinheiro);
        QFETCH(int, resultado);
        MessageRecorder mensagens;
        TFrmMovBaixa f(nullptr, *m_f.dm, QStringLiteral("MARIA"), Currency::fromString(QStringLiteral("100")),
                       QString(), nullptr);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.EdtHistorico->text(), QStringLiteral("REC. CRED. MARIA"));
        if (!dinheiro.isEmpty())
            digita(f.CEDinheiro, dinheiro);
        // QTEST fetches the expected column by its name, which is why "mostra" and "mensagens"
        // have no QFETCH.
        QTEST((QStringList{f.CEFaltaPagto->text(), f.CETroco->text()}), "mostra");
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(f.result(), resultado);
        QTEST(mensagens.texts(), "mensagens");
        // The cash received is net of change: 150 typed less 50 returned is 100. After a refusal
        // the cashier is put back in the cash field.
        if (resultado == 1)
            QCOMPARE(f.Rules().DinheiroRecebido(), Currency::fromString(QStringLiteral("100")));
        else
            QVERIFY(f.CEDinheiro->hasFocus());
    }

    // F6: the cheques typed in the cheque form leave cash the rest; cheques kept at no value refuse.
    void cheques()
    {
        MessageRecorder mensagens;
        // Declared before the payment dialog, which receives its address, so it is destroyed after
        // it.
        TFrmInfCheque cheques(nullptr, m_f.dm->QryPropriedade(), TOpcoesCheque(), nullptr, QStringLiteral("CPF"),
                              QStringLiteral("52998224725"));
        // Queued before F6, because the cheque form opens inside that key press and the test gets
        // control back after it closes. The function plays the cashier in the form: 30,00 typed,
        // then F8 and Esc.
        mensagens.queueForm([](QDialog *d) {
            d->show();
            d->activateWindow();
            QTest::qWaitForWindowActive(d);
            auto *valor = d->findChild<QLineEdit *>(QStringLiteral("DBEValor"));
            valor->setFocus();
            valor->selectAll();
            QTest::keyClicks(valor, QStringLiteral("30,00"));
            QTest::keyClick(d, Qt::Key_F8);
            QTest::keyClick(d, Qt::Key_Escape);
            return 0;
        });
        TFrmMovBaixa f(nullptr, *m_f.dm, QStringLiteral("MARIA"), Currency::fromString(QStringLiteral("100")),
                       QString(), &cheques);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F6);
        // 100 due less 30 in cheques leaves 70 in cash and no change.
        QCOMPARE((QStringList{f.CECheque->text(), f.CEDinheiro->text(), f.CETroco->text()}),
                 (QStringList{"30,00", "70,00", "0,00"}));
        QCOMPARE(cheques.cheques().size(), 1);
        // This name was given to the payment dialog and not to the cheque form's constructor, so
        // it must have been passed on when the form opened.
        QCOMPARE(cheques.cheques().first().CLI_RAZ, QStringLiteral("MARIA"));
    }

    // With a TEF card charged, leaving asks first: No stays, Yes leaves with 2.
    void escComTef()
    {
        MessageRecorder mensagens;
        TFrmMovBaixa f(nullptr, *m_f.dm, QString(), Currency::fromString(QStringLiteral("100")), QString(), nullptr);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        ParcelaCartaoBaixa p;
        p.CRT_VLR = p.VALOR = Currency::fromString(QStringLiteral("40"));
        p.CRT_NSU = QStringLiteral("000123");
        // The card goes in the list of charged ones, which is what makes Esc ask.
        f.Rules().Cartoes(true, {}, {p});
        // One answer for each Esc below; the question is asked afresh each time, hence the same
        // text twice at the end.
        mensagens.queueReplies({MessageReply::No, MessageReply::Yes});
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), 2);
        QCOMPARE(mensagens.texts(), QStringList(2, "Existe pagamento com Cartão TEF. Deseja cancelar a transação?"));
    }
};

PDV_TEST_MAIN(TstMovBaixa)
#include "tst_movbaixa.moc"
