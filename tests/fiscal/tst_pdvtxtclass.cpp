// The PAF line writer: the fill rules, Add and the buffer written (and appended) to a file.
#include <fiscal/paf/pdvtxtclass.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

class TstPdvTXTClass : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void textos_data()
    {
        QTest::addColumn<QString>("obtido");
        QTest::addColumn<QString>("esperado");
        TPdvTXTClass t;
        const QChar b = QLatin1Char(' '), q = QLatin1Char('?'), z = QLatin1Char('0');
        QTest::newRow("RFill preenche") << t.RFill("ABC", 5, b) << "ABC  ";
        QTest::newRow("RFill corta") << t.RFill("ABCDEF", 5, b) << "ABCDE";
        QTest::newRow("RFill vazio marcado") << t.RFill("", 3, q) << "???";
        QTest::newRow("RFill marca brancos internos") << t.RFill("A B", 5, q) << "A?B??";
        QTest::newRow("RFill modelo") << t.RFill("MP 4000 TH FI", 20, q) << "MP?4000?TH?FI???????";
        QTest::newRow("LFill texto") << t.LFill(QStringLiteral("123"), 6, false, z) << "000123";
        QTest::newRow("LFill texto corta à direita") << t.LFill(QStringLiteral("1234567"), 6, false, z) << "123456";
        QTest::newRow("LFill vazio nulo") << t.LFill(QString(), 4, true, z) << "";
        QTest::newRow("LFill vazio") << t.LFill(QString(), 4, false, z) << "0000";
        QTest::newRow("inteiro nulo") << t.LFill(qint64(0), 3, true, z) << "";
        QTest::newRow("inteiro") << t.LFill(qint64(0), 3, false, z) << "000";
        QTest::newRow("valor") << t.LFill(Currency::fromDouble(4.5), 13, 2, false, z, QString()) << "0000000000450";
        QTest::newRow("valor double") << t.LFill(4.5, 13, 2, false, z, QString()) << "0000000000450";
        QTest::newRow("negativo") << t.LFill(Currency::fromDouble(-4.5), 6, 2, false, z, QString()) << "00-450";
        QTest::newRow("negativo double") << t.LFill(-4.5, 6, 2, false, z, QString()) << "00-450";
        QTest::newRow("zero") << t.LFill(Currency(), 4, 2, false, z, QString()) << "0000";
        QTest::newRow("zero nulo") << t.LFill(Currency(), 4, 2, true, z, QString()) << "";
        QTest::newRow("quase zero nulo") << t.LFill(0.001, 4, 2, true, z, QString()) << "";
        QTest::newRow("quase zero") << t.LFill(0.001, 4, 2, false, z, QString()) << "0000";
        QTest::newRow("inteiro arredonda")
            << t.LFill(Currency::fromDouble(1.6), 7, 0, false, z, QString()) << "0000002";
        QTest::newRow("dígitos além da largura") << t.LFill(Currency(123456), 6, 2, false, z, QString()) << "123456";
        QTest::newRow("data") << t.LFill(QDate(2024, 3, 1), "yyyymmdd", true) << "20240301";
        QTest::newRow("data e hora") << t.LFill(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)), "yyyymmddhhnnss", true)
                                     << "20240301090507";
        QTest::newRow("hora") << t.LFill(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 1)), "hhnnss", true) << "235901";
        // A fixed-width file keeps an empty date's width, so the fields after it stay in place.
        QTest::newRow("data zero nula sem delimitador") << t.LFill(QDate(), "yyyymmdd", true) << "00000000";
        QTest::newRow("data e hora zero nula sem delimitador")
            << t.LFill(QDateTime(), "yyyymmddhhnnss", true) << "00000000000000";
        QTest::newRow("DFill") << t.DFill(12.5, 2, false) << "12,50";
        QTest::newRow("VDFill nulo") << t.VDFill(QVariant(), 2) << "";
        QTest::newRow("VLFill") << t.VLFill(QVariant(12.5), 6, 2, z, QString()) << "001250";
    }
    void textos()
    {
        QFETCH(QString, obtido);
        QFETCH(QString, esperado);
        QCOMPARE(obtido, esperado);
    }

    void delimitadorEAparo()
    {
        TPdvTXTClass t;
        t.Delimitador = QStringLiteral("|");
        t.ReplaceDelimitador = true;
        t.TrimString = true;
        QCOMPARE(t.LFill(QStringLiteral(" a|b "), 0, false, QLatin1Char(' ')), QStringLiteral("|ab"));
        QCOMPARE(t.RFill(QStringLiteral(" x "), 3, QLatin1Char(' ')), QStringLiteral("|x  "));
        QCOMPARE(t.LFill(QString(), 3, true, QLatin1Char('0')), QStringLiteral("|"));
        QCOMPARE(t.LFill(QDate(), QStringLiteral("yyyymmdd"), true), QStringLiteral("|"));
        QVERIFY_THROWS_EXCEPTION(EPdvTXTClassErro, t.VLFill(QVariant(QStringLiteral("12")), 6, 2, u'0', QString()));
    }

    void addEBuffer()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/txt-XXXXXX"));
        TPdvTXTClass t;
        QCOMPARE(t.Add(QString(), true), -1);
        t.TrimString = true;
        QCOMPARE(t.Add(QStringLiteral("   "), true), -1);
        QCOMPARE(t.Add(QStringLiteral("A2  "), true), 0);
        QCOMPARE(t.Conteudo, QStringList{QStringLiteral("A2")});
        // No file name: the write refuses and the buffer keeps its lines.
        QVERIFY_THROWS_EXCEPTION(EPdvTXTClassErro, t.WriteBuffer());
        QVERIFY_THROWS_EXCEPTION(EPdvTXTClassErro, t.LoadFromFile());
        QCOMPARE(t.Conteudo.size(), 1);

        TPdvTXTClass b;
        b.NomeArquivo = dir.filePath(QStringLiteral("b.txt"));
        b.SetLinhasBuffer(2);
        QStringList apos;
        for (int i = 1; i <= 5; ++i) {
            b.Add(QStringLiteral("L%1").arg(i), true);
            apos << QString::fromLatin1(read(b.NomeArquivo));
        }
        QCOMPARE(apos.at(0), QString());
        QCOMPARE(apos.at(1), QStringLiteral("L1\r\nL2\r\n"));
        QCOMPARE(apos.at(2), apos.at(1));
        QCOMPARE(apos.at(3), QStringLiteral("L1\r\nL2\r\nL3\r\nL4\r\n"));
        QCOMPARE(apos.at(4), apos.at(3));
        b.WriteBuffer();
        QCOMPARE(read(b.NomeArquivo), QByteArray("L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n"));
        b.LoadFromFile();
        QCOMPARE(b.Conteudo.size(), 5);

        // Without a threshold the lines stay, and a second write appends them again.
        TPdvTXTClass s;
        s.NomeArquivo = dir.filePath(QStringLiteral("s.txt"));
        s.SetLinhasBuffer(-3);
        QCOMPARE(s.LinhasBuffer(), 0);
        s.Add(QStringLiteral("Ç1"), true);
        s.WriteBuffer();
        s.WriteBuffer();
        QCOMPARE(read(s.NomeArquivo), QByteArray("\xC7"
                                                 "1\r\n\xC7"
                                                 "1\r\n"));
        s.Reset();
        QVERIFY(!QFile::exists(s.NomeArquivo));
        QVERIFY(s.Conteudo.isEmpty());
    }

    void check()
    {
        TPdvTXTClass t;
        t.Check(false, QStringLiteral("sem evento")); // dropped
        QStringList erros;
        t.OnError = [&](const QString &m) { erros << m; };
        t.Check(true, QStringLiteral("ok"));
        t.Check(false, QStringLiteral("O CNPJ \"%1\" digitado é inválido!"), {QStringLiteral("123")});
        QCOMPARE(erros, QStringList{QStringLiteral("O CNPJ \"123\" digitado é inválido!")});
    }
};

PDV_TEST_MAIN(TstPdvTXTClass)
#include "tst_pdvtxtclass.moc"
