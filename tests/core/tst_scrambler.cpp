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

    // Texts scrambled with no filler between symbols, so all but the leading filler is fixed: the
    // rotating key across many characters, keys longer than 16 symbols and characters past ASCII.
    void textosConhecidos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("embaralhado");
        QTest::addColumn<QString>("lido");
        const QString padrao = QStringLiteral("5F0K8RZ2WD7QM1XA");
        const QString vinte = QStringLiteral("ZYXWVUTSRQPONMLKJIHG");
        QTest::newRow("grande total") << "1234567,89" << padrao << "NF055AXXM17MWQZXKW025"
                                      << "1234567,89";
        QTest::newRow("numero de serie") << "EM010000000000000001" << padrao
                                         << "4RKQFMXQMW7ZW8Z0850X5MX7MW7ZW8Z0850X5MXQM"
                                         << "EM010000000000000001";
        QTest::newRow("latin-1") << "Olá, Zé" << padrao << "4AK7K1DZQWD571F"
                                 << "Olá, Zé";
        QTest::newRow("fora do latin-1") << "R€" << padrao << "40815"
                                         << "R?";
        QTest::newRow("chave de 20") << "1234567,89" << vinte << "FYXZZGHHJILJNKPHSNTOV"
                                     << "1234567,89";
        QTest::newRow("chave do alfabeto inteiro sem preenchimento")
            << "ÿ~ " << QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "FEC4WX"
            << "ÿ~ ";
    }
    void textosConhecidos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, key);
        QFETCH(QString, embaralhado);
        QFETCH(QString, lido);
        const QString novo = EmbaralhaTexto(texto, key, 0, 1);
        const qsizetype frente = embaralhado.size() - 2 * texto.size();
        QCOMPARE(novo.size(), embaralhado.size());
        QCOMPARE(novo.mid(frente), embaralhado.mid(frente));
        for (QChar c : novo.left(frente))
            QVERIFY(!key.contains(c));
        QCOMPARE(EmbaralhaBytes(texto, key, 0, 1).mid(frente), embaralhado.mid(frente).toLatin1());
        QCOMPARE(DesembaralhaTexto(embaralhado, key), lido);
        QCOMPARE(DesembaralhaBytes(embaralhado.toLatin1(), key), lido);
    }

    // A key of more than 16 symbols has positions past 15, which no scrambled text holds.
    void chaveLongaPosicaoAlem15_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("primeiro e segundo no inicio") << "ZZ" << QString(QChar(16));
        QTest::newRow("simbolo na posicao 19") << "GG" << falhaDesembaralha();
        QTest::newRow("o ultimo volta ao inicio ao girar") << "ZG" << QString(QChar(0));
        QTest::newRow("alem de 15 so depois de girar") << "ZK" << falhaDesembaralha();
    }
    void chaveLongaPosicaoAlem15()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        const QString vinte = QStringLiteral("ZYXWVUTSRQPONMLKJIHG");
        QCOMPARE(DesembaralhaTexto(texto, vinte), esperado);
        QCOMPARE(DesembaralhaBytes(texto.toLatin1(), vinte), esperado);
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
