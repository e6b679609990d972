#include <core/scrambler.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {
const QString chave = QStringLiteral("0123456789ABCDEF");
const QString filler = QStringLiteral("GHIJKLMNOPQRSTUVWXYZ");
} // namespace

class TstScrambler : public QObject {
    Q_OBJECT
private slots:
    void idaEVolta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("minV");
        QTest::addColumn<int>("maxV");
        QTest::newRow("contagem") << "1234" << 0 << 1;
        QTest::newRow("zero") << "0" << 0 << 1;
        QTest::newRow("texto com acento") << "Olá, Zé" << 0 << 1;
        QTest::newRow("preenchimento maior") << "98765" << 2 << 6;
        QTest::newRow("limites trocados") << "42" << 6 << 2;
        QTest::newRow("limite acima do alfabeto") << "7" << 0 << 100;
        QTest::newRow("vazio") << "" << 0 << 1;
    }
    void idaEVolta()
    {
        QFETCH(QString, texto);
        QFETCH(int, minV);
        QFETCH(int, maxV);
        for (const QString &key : {chave, chaveEmbaralhamento(), QStringLiteral("ZYXWVUTSRQPONMLKJIHG")}) {
            const QString scrambled = EmbaralhaTexto(texto, key, minV, maxV);
            QVERIFY(!scrambled.isEmpty());
            QCOMPARE(DesembaralhaTexto(scrambled, key), texto);
        }
    }

    // Two key symbols per character from a rotating key; one filler in front.
    void valoresConhecidos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nucleo");
        QTest::newRow("um") << "1" << "12";
        QTest::newRow("doze") << "12" << "1200";
        QTest::newRow("vazio") << "" << "";
    }
    void valoresConhecidos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, nucleo);
        const QString scrambled = EmbaralhaTexto(texto, chave, 0, 1);
        QCOMPARE(scrambled.size(), 1 + 2 * texto.size());
        QVERIFY(filler.contains(scrambled.at(0)));
        QCOMPARE(scrambled.mid(1), nucleo);
    }

    void fillerEntreSimbolos()
    {
        const QString scrambled = EmbaralhaTexto(QStringLiteral("12"), chave, 2, 3);
        // One leading group of 3, then each core symbol followed by a group of 2.
        QCOMPARE(scrambled.size(), 3 + 4 * (1 + 2));
        QString core;
        for (QChar c : scrambled) {
            if (chave.contains(c))
                core += c;
        }
        QCOMPARE(core, QStringLiteral("1200"));
    }

    void mesmoValorTextosDiferentes()
    {
        QSet<QString> seen;
        for (int i = 0; i < 60; ++i) {
            const QString scrambled = EmbaralhaTexto(QStringLiteral("37"), chave, 0, 1);
            QCOMPARE(DesembaralhaTexto(scrambled, chave), QStringLiteral("37"));
            seen.insert(scrambled);
        }
        QVERIFY(seen.size() > 1);
    }

    void chaveInvalida_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("quinze símbolos") << "0123456789ABCDE";
        QTest::newRow("símbolo repetido") << "0123456789ABCDE0";
        QTest::newRow("minúscula") << "0123456789ABCDEf";
        QTest::newRow("vazia") << "";
    }
    void chaveInvalida()
    {
        QFETCH(QString, key);
        QCOMPARE(EmbaralhaTexto(QStringLiteral("12"), key, 0, 1), QString());
        QCOMPARE(DesembaralhaTexto(EmbaralhaTexto(QStringLiteral("12"), chave, 0, 1), key), falhaDesembaralha());
    }

    void desembaralha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("ignora minúsculas e separadores") << "g1-2 x0.0z" << "12";
        QTest::newRow("contagem ímpar falha") << "G120" << falhaDesembaralha();
        QTest::newRow("só preenchimento dá vazio") << "GHZ" << "";
        QTest::newRow("vazio dá vazio") << "" << "";
    }
    void desembaralha()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(DesembaralhaTexto(texto, chave), esperado);
    }

    void chaveDaInstalacao()
    {
        QVERIFY(!EmbaralhaTexto(QStringLiteral("1"), chaveEmbaralhamento(), 0, 1).isEmpty());
        qputenv("PDV_TEXT_KEY", "FEDCBA9876543210");
        QCOMPARE(chaveEmbaralhamento(), QStringLiteral("FEDCBA9876543210"));
        qunsetenv("PDV_TEXT_KEY");
        QVERIFY(chaveEmbaralhamento() != QStringLiteral("FEDCBA9876543210"));
    }

    void sorteia_data()
    {
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<int>("tamanho");
        QTest::newRow("três") << 3 << 3;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negativo") << -2 << 0;
        QTest::newRow("mais que o alfabeto") << 25 << 20;
    }
    void sorteia()
    {
        QFETCH(int, quantidade);
        QFETCH(int, tamanho);
        const QString drawn = SorteiaCaracteres(filler, quantidade);
        QCOMPARE(drawn.size(), tamanho);
        QSet<QChar> unique;
        for (QChar c : drawn) {
            QVERIFY(filler.contains(c));
            unique.insert(c);
        }
        QCOMPARE(unique.size(), tamanho);
    }
};

PDV_TEST_GUILESS_MAIN(TstScrambler)
#include "tst_scrambler.moc"
