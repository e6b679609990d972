// The TEF API dialogs driven offscreen as the operator uses them: typed fields by kind and mask,
// the length limits, the message that closes by itself, the menu's shortcut digits; opened by
// the program's view of the client's events.
#include <payment/movtefapi.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <tests/support/testmain.h>

// Drives the TEF dialogs by simulated keys and clicks and compares what they show with what they
// answer. Tests that go through TVisaoTefApiTelas first queue a callback in the message recorder;
// the call then opens the dialog, the callback works it, and the result returns through the call.
// The other tests build the dialog themselves and read its state directly. The field type is
// registered as a metatype here because the data table of campo carries it in a column.
Q_DECLARE_METATYPE(TTefApiEventosDM::TTipoCampo)

class TstMovTefApi : public QObject {
    Q_OBJECT

    MessageRecorder *m_msgs = nullptr;

private slots:
    // A new recorder for each test and data row keeps queued callbacks and recorded messages from
    // reaching the next one.
    void init() { m_msgs = new MessageRecorder; }
    void cleanup()
    {
        // Qt Test calls cleanup even after a failed check, so the recorder is released when a test
        // returns early.
        delete m_msgs;
        m_msgs = nullptr;
    }

    void campo_data()
    {
        using T = TTefApiEventosDM::TTipoCampo;
        QTest::addColumn<T>("tipo");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("resposta");
        // The typed digits fill from the cents: 1234 is shown as 12,34. The answer drops the
        // currency sign and grouping and uses a decimal point. A maximo of 0 sets no limit, so the
        // next row takes all six digits.
        QTest::newRow("moeda") << T::tcoCurrency << "" << 0 << "1234" << "R$ 12,34" << "12.34";
        QTest::newRow("moeda com milhar") << T::tcoCurrency << "" << 0 << "123456" << "R$ 1.234,56" << "1234.56";
        QTest::newRow("decimal") << T::tcoDecimal << "" << 0 << "1234" << "12,34" << "12.34";
        // With a maximum of 3 the field still takes four digits, 12,34, and refuses the fifth.
        QTest::newRow("decimal no limite") << T::tcoDecimal << "" << 3 << "12345" << "12,34" << "12.34";
        QTest::newRow("numérico recusa letras") << T::tcoNumeric << "" << 0 << "12a3" << "123" << "123";
        // The digit is refused and the letters are raised to capitals: ab1c becomes ABC.
        QTest::newRow("letras em maiúsculas") << T::tcoAlfa << "" << 0 << "ab1c" << "ABC" << "ABC";
        QTest::newRow("alfanumérico") << T::tcoAlfaNum << "" << 0 << "a1-b" << "A1B" << "A1B";
        // Each @ is one position to fill, so the mask itself limits the length and the fifth digit
        // is refused.
        QTest::newRow("máscara de quatro posições") << T::tcoNumeric << "@@@@" << 0 << "12345" << "1234" << "1234";
        // The slash is shown but is not part of the answer: 1225 reads 12/25 and returns 1225.
        QTest::newRow("máscara com barra") << T::tcoNumeric << "@@/@@" << 0 << "1225" << "12/25" << "1225";
    }
    void campo()
    {
        QFETCH(TTefApiEventosDM::TTipoCampo, tipo);
        QFETCH(QString, mascara);
        QFETCH(int, maximo);
        QFETCH(QString, teclas);
        QFETCH(QString, mostrado);
        QFETCH(QString, resposta);
        QString visto;
        // The callback must be queued before Campo is called, since the dialog opens inside that
        // call. It captures locals by reference, which are still alive then.
        m_msgs->queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovTEFAPIObtemCampo *>(d);
            // A dialog of another class is rejected, so the test fails at the check on Campo and
            // not on a null pointer.
            if (!f)
                return int(QDialog::Rejected);
            f->resize(1366 / 3, 140);
            f->show();
            QTest::keyClicks(f->edtResposta, teclas);
            // The text is read before Enter, while it is still the masked form the operator sees;
            // the answer is compared separately.
            visto = f->edtResposta->text();
            QTest::keyClick(f->edtResposta, Qt::Key_Return);
            return f->result();
        });
        TTefApiEventosDM::TCampo c;
        c.titulo = QStringLiteral("Informe o valor");
        c.tipo = tipo;
        c.mascara = mascara;
        c.tamanhoMaximo = maximo;
        TVisaoTefApiTelas visao;
        QString r;
        QVERIFY(visao.Campo(c, r));
        QCOMPARE(visto, mostrado);
        QCOMPARE(r, resposta);
    }

    // Four capture positions and no lengths: four are needed; Enter waits, OK explains.
    void tamanhoMinimoDaMascara()
    {
        TFrmMovTEFAPIObtemCampo f(nullptr);
        f.TipoCampo = TTefApiEventosDM::TTipoCampo::tcoNumeric;
        f.SetMascara(QStringLiteral("@@@@"));
        f.show();
        // Both limits come from counting the four @ of the mask, as no length was set.
        QCOMPARE(f.TamanhoMinimo, 4);
        QCOMPARE(f.TamanhoMaximo, 4);
        QTest::keyClicks(f.edtResposta, QStringLiteral("12"));
        QTest::keyClick(f.edtResposta, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QTest::mouseClick(f.btOk, Qt::LeftButton);
        QVERIFY(f.isVisible());
        // One message after both attempts shows that Enter on the short field stayed silent and
        // only OK explained.
        QCOMPARE(m_msgs->texts(MessageKind::Information),
                 QStringList{QStringLiteral("O Tamanho Mínimo para este campo e: 4")});
        // The refusal keeps what was typed, so two more digits complete 1234.
        QTest::keyClicks(f.edtResposta, QStringLiteral("34"));
        QTest::mouseClick(f.btOk, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.Resposta(), QStringLiteral("1234"));
    }

    void mensagemComTempo()
    {
        TFrmMovTEFAPIExibeMensagem f(nullptr);
        f.SetMensagem(QStringLiteral("Retire o cartão"));
        f.SetTempoEspera(2500);
        f.show();
        // Read before the event loop runs again, so the countdown has not yet touched the label.
        QCOMPARE(f.btOk->text(), QStringLiteral("OK"));
        // The checks follow the countdown in order: 2500 ms shows 2, then 1, then the dialog
        // closes as accepted. Each label lasts only a while, so a check moved later could miss it.
        QTRY_COMPARE_WITH_TIMEOUT(f.btOk->text(), QStringLiteral("OK (2)"), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(f.btOk->text(), QStringLiteral("OK (1)"), 1500);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 1500);
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    void cliqueParaAContagem()
    {
        TFrmMovTEFAPIExibeMensagem f(nullptr);
        f.SetMensagem(QStringLiteral("Aguarde"));
        f.SetTempoEspera(2500);
        f.show();
        // Waiting for the number proves the countdown was running before the click stops it.
        QTRY_COMPARE_WITH_TIMEOUT(f.btOk->text(), QStringLiteral("OK (2)"), 1500);
        QTest::mouseClick(f.lMensagem, Qt::LeftButton);
        QCOMPARE(f.btOk->text(), QStringLiteral("OK"));
        // qWait keeps processing events, so a countdown still alive would go on and change the
        // dialog during the wait.
        QTest::qWait(2200);
        QVERIFY(f.isVisible());
    }

    // With shortcut keys a digit picks its option and confirms; "Voltar" answers −2.
    void menu()
    {
        // Starts at a value the menu does not give, so the 0 checked later proves the callback
        // read the initial selection.
        int teclado = -9;
        m_msgs->queueForm([&](QDialog *d) {
            auto *m = qobject_cast<TFrmMovTEFAPIMenuTEF *>(d);
            if (!m)
                return int(QDialog::Rejected);
            m->show();
            teclado = m->ItemSelecionado();
            // The digit alone closes the menu. The answer is the zero-based position, so key 2
            // gives 1.
            QTest::keyClick(m->lbOpcoes, Qt::Key_2);
            return m->result();
        });
        TVisaoTefApiTelas visao;
        const QStringList opcoes{QStringLiteral("1 - Crédito"), QStringLiteral("2 - Débito"), QStringLiteral("3 - Voucher")};
        QCOMPARE(visao.Menu(QStringLiteral("Forma"), opcoes, 0, true, false), 1);
        QCOMPARE(teclado, 0);

        m_msgs->queueForm([](QDialog *d) {
            auto *m = qobject_cast<TFrmMovTEFAPIMenuTEF *>(d);
            if (!m)
                return int(QDialog::Rejected);
            m->show();
            QTest::mouseClick(m->btVoltar, Qt::LeftButton);
            return m->result();
        });
        QCOMPARE(visao.Menu(QStringLiteral("Forma"), opcoes, 0, false, true), -2);
        // A plain rejection answers -1, which lets the caller tell leaving the menu from the -2 of
        // "Voltar".
        m_msgs->queueForm(QDialog::Rejected);
        QCOMPARE(visao.Menu(QStringLiteral("Forma"), opcoes, 0, false, false), -1);
    }
};

PDV_TEST_MAIN(TstMovTefApi)
#include "tst_movtefapi.moc"
