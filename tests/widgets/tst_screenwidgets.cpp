/*
 * Checks the helpers that restyle a form's controls from outside, each on widgets built in the
 * slot and read back through palette, focus, child frames or view width. Two slots show the form
 * and wait for it to be exposed, since focus only reaches a widget in an active window. The colour
 * and frame helpers are called again after each change of focus or field value, before the result
 * is looked at.
 */
#include <core/clientdataset.h>
#include <widgets/screenwidgets.h>

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstScreenWidgets : public QObject {
    Q_OBJECT

    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }

private slots:
    void focusedEditColour()
    {
        QWidget form;
        auto *plain = new QLineEdit(&form);
        auto *tagged = new QLineEdit(&form);
        tagged->setProperty("Tag", 1);
        auto *other = new QLineEdit(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Taken before the first DestacaControleAtivo, so these are the resting colours.
        const QColor window = base(other);
        const QColor taggedBefore = base(tagged);

        plain->setFocus();
        DestacaControleAtivo(&form);
        QVERIFY(base(plain) != window);
        QCOMPARE(base(other), window);

        // Moving on to the edit whose Tag is 1 must do two things at once: leave that edit in its
        // own colour and give plain its resting one back.
        tagged->setFocus();
        DestacaControleAtivo(&form);
        QCOMPARE(base(tagged), taggedBefore);
        QCOMPARE(base(plain), window);
    }

    void speedButtonHandsFocusToParent_data()
    {
        QTest::addColumn<Qt::FocusPolicy>("politica");
        QTest::newRow("painel que aceita o clique") << Qt::StrongFocus;
        // Qt itself would leave the focus in the box: only the filter moves it.
        QTest::newRow("painel sem foco próprio") << Qt::NoFocus;
    }

    void speedButtonHandsFocusToParent()
    {
        QFETCH(Qt::FocusPolicy, politica);
        QWidget form;
        auto *edit = new QLineEdit(&form);
        auto *panel = new QWidget(&form);
        panel->setFocusPolicy(politica);
        auto *button = new QToolButton(panel);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        edit->setFocus();
        ConfiguraFocoSpeedButtons(&form);
        QTest::mousePress(button, Qt::LeftButton);
        // Looked at with the button still down: the focus has to move on the press, ahead of the
        // release and the click.
        QCOMPARE(QApplication::focusWidget(), panel);
        QTest::mouseRelease(button, Qt::LeftButton);
    }

    void requiredFramesFollowTheField()
    {
        TClientDataSet ds;
        ds.AddField(QStringLiteral("CLI_NOM"), ftString, 60, true);
        ds.CreateDataSet();
        ds.Append();
        QWidget form;
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("EdtNome"));
        edit->setGeometry(10, 20, 100, 22);
        edit->setProperty("DataSource", QVariant::fromValue<QObject *>(&ds));
        edit->setProperty("DataField", QStringLiteral("CLI_NOM"));
        auto frames = [&] {
            QStringList names;
            for (QFrame *f : form.findChildren<QFrame *>())
                if (f->objectName().startsWith(QLatin1String("BRDZELTO")))
                    names << f->objectName();
            names.sort();
            return names;
        };
        QVERIFY(MarcaCamposObrigatorios(&form));
        QCOMPARE(frames(), (QStringList{"BRDZELTO1EdtNome", "BRDZELTO2EdtNome", "BRDZELTO3EdtNome", "BRDZELTO4EdtNome"}));
        // The third frame is the right edge, one pixel wide inside the edit: 10 + 100 - 1 = 109,
        // with the edit's own top and height.
        QCOMPARE(form.findChild<QFrame *>(QStringLiteral("BRDZELTO3EdtNome"))->geometry(), QRect(109, 20, 1, 22));
        QVERIFY(MarcaCamposObrigatorios(&form));
        // Counted with no event loop turn since the second call, so frames merely handed to
        // deleteLater would still be found and make eight.
        QCOMPARE(frames().size(), 4);

        ds.FieldByName(QStringLiteral("CLI_NOM"))->SetAsString(QStringLiteral("ANA"));
        QVERIFY(MarcaCamposObrigatorios(&form));
        QVERIFY(frames().isEmpty());
    }

    void comboDropDownWidth()
    {
        QComboBox combo;
        combo.resize(40, 22);
        combo.addItems({QStringLiteral("A"), QStringLiteral("Um item de descrição bem comprida")});
        AjustaLarguraCombo(&combo);
        // The box is only 40 wide; the list under it must exceed the longest text, not just match
        // it.
        QVERIFY(combo.view()->minimumWidth() > combo.fontMetrics().horizontalAdvance(combo.itemText(1)));
    }
};

PDV_TEST_MAIN(TstScreenWidgets)
#include "tst_screenwidgets.moc"
