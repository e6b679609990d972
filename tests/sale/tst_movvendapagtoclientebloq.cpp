// The operator release of a restricted customer ("Libera cliente"): only an active
// salesperson's code with its password confirms it.
#include <sale/movvendapagtoclientebloq.h>

#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Fills in the release dialog and presses its button without showing it, then compares the message
// and the dialog's result. The database is built once for all rows, since the test only reads the
// two employees inserted here. One is active and the other inactive, both with a known password,
// so each refusal has a single cause.
class TstMovVendaPagtoClienteBloq : public QObject, private VendaItensFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        QString erro;
        QVERIFY2(monta(QStringLiteral("clientebloq"), &erro), qPrintable(erro));
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                            "values (5, 'ANA', 'ABC123', 'S', 'A')"));
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                            "values (6, 'RUI', 'XYZ', 'S', 'I')"));
    }
    void cleanupTestCase() { desmonta(); }

    void confirma_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem operador") << "" << "ABC123" << "Favor informar o operador!";
        QTest::newRow("senha errada") << "5" << "ABC" << "Senha inválida!";
        // The password is the right one for employee 6, so only the inactive situation can cause
        // the refusal. The message is the same as for a wrong password.
        QTest::newRow("operador inativo") << "6" << "XYZ" << "Senha inválida!";
        // Quotes in the typed text must count as ordinary characters of a password that does not
        // match.
        QTest::newRow("senha com aspas") << "5" << "' or '1'='1" << "Senha inválida!";
        QTest::newRow("operador e senha certos") << "5" << "ABC123" << "";
    }
    void confirma()
    {
        QFETCH(QString, operador);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        MessageRecorder msgs;
        TFrmMovVendaPagtoClienteBloq d(nullptr, m_dm->Conexao());
        QCOMPARE(d.windowTitle(), QStringLiteral("Libera cliente"));
        d.EdtOperador->setText(operador);
        // Called by hand because the dialog is never shown, so no focus change would trigger it.
        // The name checked at the end is expected in PnlOperador.
        d.EdtOperadorExit();
        d.EdtSenha->setText(senha);
        d.BtnGrava->click();
        // An empty expected text means no message at all, not an empty one.
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(d.result() == QDialog::Accepted, mensagem.isEmpty());
        if (mensagem.isEmpty()) {
            QCOMPARE(d.Operador(), 5);
            QCOMPARE(d.PnlOperador->text(), QStringLiteral("ANA"));
        }
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoClienteBloq)
#include "tst_movvendapagtoclientebloq.moc"
