// A date typed into a date edit is taken, however the edit was entered.
#include <widgets/dataedit.h>

#include <tests/support/testmain.h>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

// Enters the date edit by Tab, Shift+Tab or a click, types a whole date at once and checks the
// date held after the focus leaves.
class TstDataEdit : public QObject {
    Q_OBJECT

private slots:
    void digitada_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("esperada");
        // Eight digits with no separator have to run through day, month and year by themselves:
        // 01, 12, 2026.
        QTest::newRow("tab, só dígitos") << "tab"
                                         << "01122026" << QDate(2026, 12, 1);
        QTest::newRow("tab, com barras") << "tab"
                                         << "05/11/2026" << QDate(2026, 11, 5);
        QTest::newRow("clique no dia") << "clique dia"
                                       << "01122026" << QDate(2026, 12, 1);
        // One-digit day and month: the typed bar has to end each section, since a second digit
        // never comes.
        QTest::newRow("tab, dia de um dígito com barras") << "tab"
                                                          << "1/2/2027" << QDate(2027, 2, 1);
        QTest::newRow("voltando com shift+tab") << "backtab"
                                                << "01122026" << QDate(2026, 12, 1);
    }
    void digitada()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, digitado);
        QFETCH(QDate, esperada);
        QWidget janela;
        // Creation order is also the Tab order, so the date edit must stay between the two line
        // edits for both key entries to reach it.
        auto *antes = new QLineEdit(&janela);
        auto *data = new QDateEdit(&janela);
        auto *depois = new QLineEdit(&janela);
        auto *layout = new QVBoxLayout(&janela);
        for (QWidget *w : {static_cast<QWidget *>(antes), static_cast<QWidget *>(data), static_cast<QWidget *>(depois)})
            layout->addWidget(w);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        data->setCalendarPopup(true);
        // Differs from every expected date, so a row cannot pass with the typing ignored. Its day
        // 30 also does not exist in February, the month one row types.
        data->setDate(QDate(2026, 12, 30));
        AceitaDataDigitada(data);
        janela.show();
        janela.activateWindow();
        // Focus changes take effect only in an active window, so the entry has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QLineEdit *linha = data->findChild<QLineEdit *>();
        if (entrada == QLatin1String("tab")) {
            antes->setFocus();
            QTest::keyClick(antes, Qt::Key_Tab);
        } else if (entrada == QLatin1String("backtab")) {
            depois->setFocus();
            QTest::keyClick(depois, Qt::Key_Backtab);
        } else {
            // The caret lands between the digits of the section clicked.
            const int posicao = 1;
            // Just past the first character, inside the day "30". A click there would normally
            // leave a bare caret between the 3 and the 0.
            const QPoint ponto(linha->fontMetrics().horizontalAdvance(linha->text().left(posicao)) + 2,
                               linha->height() / 2);
            QTest::mouseClick(linha, Qt::LeftButton, {}, ponto);
        }
        // The cashier's next key comes after the events of entering the edit.
        QCoreApplication::processEvents();
        // Typing starts only once something is selected, because the first digit must replace old
        // text and not squeeze in beside it.
        QTRY_VERIFY(!linha->selectedText().isEmpty());
        QTest::keyClicks(data, digitado);
        // Leaving the edit ends the typing, so the date is read as the next field would find it.
        depois->setFocus();
        QCOMPARE(data->date(), esperada);
    }
};

PDV_TEST_MAIN(TstDataEdit)
#include "tst_dataedit.moc"
