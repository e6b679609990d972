// The buyer document of a coupon: only a valid CPF or CNPJ stays in the field, shown masked.
#include <sale/movvendanf.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLineEdit>

// Checks the document prompt twice over: once by calling its exit handler directly, and once
// through real key events on a shown window. Both tests are table-driven, so a new case is one
// more row in the matching _data slot. Each row builds its own form and its own MessageRecorder,
// so no text, focus or recorded message passes from one row to the next.
class TstMovVendaNf : public QObject {
    Q_OBJECT

private slots:
    void documento_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("vazio") << "" << true << "" << "";
        QTest::newRow("CPF com pontos e traco") << "529.982.247-25" << true << "529.982.247-25" << "";
        QTest::newRow("CPF so digitos") << "52998224725" << true << "529.982.247-25" << "";
        QTest::newRow("CNPJ") << "11222333000181" << true << "11.222.333/0001-81" << "";
        // Twelve digits fit neither the 11 of a CPF nor the 14 of a CNPJ, so this row gets the
        // general message. The next row has a CPF's length but ends in 4 where the check digit is
        // 5, and gets the CPF's own message.
        QTest::newRow("doze digitos") << "529982247251" << false << "" << "CPF/CNPJ inválido, Favor Verificar!";
        QTest::newRow("CPF com digito errado") << "52998224724" << false << "" << "CPF Incorreto. Favor Verificar !";
    }
    void documento()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, aceito);
        QFETCH(QString, campo);
        QFETCH(QString, mensagem);
        MessageRecorder msgs;
        TFrmMovVendaNf f;
        // setText does not emit editingFinished, so the exit handler is called by hand on the next
        // line.
        f.EdtINF->setText(digitado);
        QCOMPARE(f.EdtINFExit(), aceito);
        QCOMPARE(f.EdtINF->text(), campo);
        QCOMPARE(msgs.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // The scanner types the document and sends Enter: that Enter alone ends the prompt, unless
    // the document is refused, which keeps the prompt open on an empty field.
    void enterConfirma_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("documento");
        QTest::newRow("CPF lido") << "52998224725" << int(QDialog::Accepted) << "529.982.247-25";
        QTest::newRow("sem CPF") << "" << int(QDialog::Accepted) << "";
        // -1 marks a prompt that must stay open. It cannot clash with a real result, since
        // QDialog::Rejected is 0 and QDialog::Accepted is 1.
        QTest::newRow("CPF errado") << "52998224724" << -1 << "";
        QTest::newRow("doze digitos") << "529982247251" << -1 << "";
    }
    void enterConfirma()
    {
        QFETCH(QString, digitado);
        QFETCH(int, resultado);
        QFETCH(QString, documento);
        MessageRecorder msgs;
        TFrmMovVendaNf f;
        QSignalSpy fim(&f, &QDialog::finished);
        f.show();
        f.activateWindow();
        // The focus check below holds only in an active window, so the keys wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.EdtINF->setFocus();
        QTest::keyClicks(f.EdtINF, digitado);
        QTest::keyClick(f.EdtINF, Qt::Key_Return);
        if (resultado < 0) {
            QCOMPARE(fim.count(), 0);
            QVERIFY(f.EdtINF->hasFocus());
        } else {
            // Exactly one finished signal: the Enter must not be handled twice.
            QCOMPARE(fim.count(), 1);
            QCOMPARE(fim.first().first().toInt(), resultado);
        }
        QCOMPARE(f.EdtINF->text(), documento);
    }
};

PDV_TEST_MAIN(TstMovVendaNf)
#include "tst_movvendanf.moc"
