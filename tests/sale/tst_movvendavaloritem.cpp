// The promotional price of an item ("Promoção"): the value and the percent follow each other,
// a value of 0 is refused, and without the installation option no dialog opens.
#include <sale/movvendavaloritem.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Checks the two conversions between value and percent as plain functions, then the whole request
// through ValorPromocaoItem(). Whether that function opens a dialog depends on the flag returned
// by PromocaoItemSemValor(), which is shared by the tests. The dialog is operated by a function
// queued in the MessageRecorder, which runs in place of a user.
class TstMovVendaValorItem : public QObject {
    Q_OBJECT

private slots:
    // Runs even when a check ends a test early, so the flag switched on by the dialog test cannot
    // reach another one.
    void cleanup() { PromocaoItemSemValor() = false; }

    void calculo_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("promocao");
        QTest::newRow("dez por cento") << "59.90" << "10" << "53.91";
        // Half of 0.25 is 0.125, which has to become 0.13 and not 0.12.
        QTest::newRow("arredonda meio centavo para cima") << "0.25" << "50" << "0.13";
        QTest::newRow("sem desconto") << "80" << "0" << "80";
    }
    void calculo()
    {
        QFETCH(QString, original);
        QFETCH(QString, percentual);
        QFETCH(QString, promocao);
        QCOMPARE(TFrmMovVendaValorItem::ValorPorPercentual(Currency::fromString(original), Currency::fromString(percentual)),
                 Currency::fromString(promocao));
    }

    void percentualPeloValor()
    {
        // 20 off 80 is 25 percent. In the next case 1 off 3 is 33.333..., kept with two decimals.
        QCOMPARE(TFrmMovVendaValorItem::PercentualPorValor(Currency::fromString(QStringLiteral("80")),
                                                           Currency::fromString(QStringLiteral("60"))),
                 Currency::fromString(QStringLiteral("25")));
        QCOMPARE(TFrmMovVendaValorItem::PercentualPorValor(Currency::fromString(QStringLiteral("3")),
                                                           Currency::fromString(QStringLiteral("2"))),
                 Currency::fromString(QStringLiteral("33.33")));
        // With an original price of zero there is nothing to divide by, so the percent is zero.
        QVERIFY(TFrmMovVendaValorItem::PercentualPorValor(Currency(), Currency::fromString(QStringLiteral("2"))).isZero());
    }

    void semOpcaoNaoAbreDialogo()
    {
        MessageRecorder msgs;
        bool abriu = false;
        // Queued only to notice a dialog: it would accept at once and set abriu.
        msgs.queueForm([&](QDialog *) {
            abriu = true;
            return int(QDialog::Accepted);
        });
        QVERIFY(ValorPromocaoItem(nullptr, QStringLiteral("CAMISA"), Currency::fromString(QStringLiteral("80"))).isZero());
        QVERIFY(!abriu);
    }

    void dialogoDaPromocao()
    {
        PromocaoItemSemValor() = true;
        MessageRecorder msgs;
        QString produto;
        double original = 0;
        msgs.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmMovVendaValorItem *>(d);
            // Another kind of dialog is answered as cancelled, which makes the comparison with 60
            // fail.
            if (!f)
                return 0;
            produto = f->EdtProduto->text();
            original = f->CEPromocao->value();
            // Zero is refused and the dialog stays; then a real value confirms it.
            f->CEPromocao->setValue(0);
            f->BtnConfirma->click();
            // Had zero been accepted, returning 0 here would end the run as a cancellation and
            // fail the test.
            if (f->result() == QDialog::Accepted)
                return 0;
            f->CEDesconto->setValue(25);
            // setValue() does not emit editingFinished, so it is sent by hand to make the value
            // follow the percent: 80 less 25 percent is 60.
            emit f->CEDesconto->editingFinished();
            f->BtnConfirma->click();
            return f->result();
        });
        QCOMPARE(ValorPromocaoItem(nullptr, QStringLiteral("CAMISA"), Currency::fromString(QStringLiteral("80"))),
                 Currency::fromString(QStringLiteral("60")));
        QCOMPARE(produto, QStringLiteral("CAMISA"));
        QCOMPARE(original, 80.0);
        QCOMPARE(msgs.texts(MessageKind::Information), QStringList{QStringLiteral("Valor deve ser superior 0,00!")});
        // Cancelled: no promotion.
        msgs.queueForm(0);
        QVERIFY(ValorPromocaoItem(nullptr, QStringLiteral("CAMISA"), Currency::fromString(QStringLiteral("80"))).isZero());
    }
};

PDV_TEST_MAIN(TstMovVendaValorItem)
#include "tst_movvendavaloritem.moc"
