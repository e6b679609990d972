// The free receipt over the upgraded database and the text-page recorder: the issuer taken from
// the shop's branch, the page line by line with and without the payer's municipality, the amount
// in words with its filler, and a printer setup left.
#include <receivables/manrecibo_rules.h>

#include <core/dm.h>
#include <core/textpage.h>
#include <tests/receivables/receberfixture.h>
#include <tests/support/textpagerecorder.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// Runs the receipt rules against one database, set up once for all the tests, with a recorder in
// place of the printer. recibo() gets the issuer, place and date from NovoReciboLivre and adds a
// payer; ImprimeReciboLivre sends the page to the recorder, and the tests read it back line by
// line. The shop property and the recorder are shared, so the shop is put back after a change and
// init() resets the recorder.
class TstManReciboRules : public QObject {
    Q_OBJECT

    ReceberFixture m_f;
    TestSupport::TextPageRecorder m_papel;

    // Depends on the shop that PRS_COD selects at the moment of the call: the issuer fields stay
    // as NovoReciboLivre filled them, and just the payer, amount and reference are set here.
    ReciboLivre recibo()
    {
        ReciboLivre r = NovoReciboLivre(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), QDate(2024, 3, 17));
        // This amount exercises the thousands separator, the cents and the wrap: its words run
        // past the 59 characters of the first line.
        r.RCB_VLR = Currency::fromDouble(1234.56);
        r.RCB_CNO = QStringLiteral("MARIA DA SILVA");
        r.RCB_CIN = QStringLiteral("11111111111");
        r.RCB_RF1 = QStringLiteral("Pa Vencto");
        r.RCB_RF2 = QStringLiteral("01 01/02/24 ");
        return r;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_f.propriedades({{"PRS_COD", 3}});
        // "update or insert" works whether or not the database already holds this municipality.
        // FIL_MUN below carries the same code, which is where the receipt's "FLORIANOPOLIS SC"
        // comes from.
        m_f.exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) "
                                "values (4205407, 'FLORIANOPOLIS', 'SC')"));
        m_f.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_TIP, FIL_INF, FIL_RAZ, FIL_MUN) "
                                "values (3, 'CNPJ', '12345678000199', 'LOJA CENTRO LTDA', 4205407)"));
        m_f.dm->RDPDocumento().SetDispositivo(&m_papel);
    }
    void cleanupTestCase() { m_f.desmonta(); }
    // Qt runs this before each data row as well as each test, so the second row of pageLineByLine
    // also finds exactly one output. The recorded dialogs are not cleared.
    void init()
    {
        m_papel.respostaSetup = true;
        m_papel.saidas.clear();
    }

    void issuerIsTheShopsBranch()
    {
        const ReciboLivre r = recibo();
        QCOMPARE(r.RCB_ERA, QStringLiteral("LOJA CENTRO LTDA"));
        QCOMPARE(r.RCB_EIN, QStringLiteral("12345678000199"));
        QCOMPARE(r.tipoEmitente, QStringLiteral("CNPJ"));
        QCOMPARE(r.RCB_LOC, QStringLiteral("FLORIANOPOLIS SC"));
        QCOMPARE(r.RCB_DIA, 17);
        QCOMPARE(r.RCB_ANO, 2024);

        // No FILIAL row is inserted for shop 8, so the issuer comes back empty. The property
        // returns to 3 before the checks, because a failing QVERIFY leaves the function at once
        // and would hand shop 8 to the later tests.
        m_f.propriedades({{"PRS_COD", 8}});
        const ReciboLivre semFilial = NovoReciboLivre(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), QDate(2024, 3, 17));
        m_f.propriedades({{"PRS_COD", 3}});
        QVERIFY(semFilial.RCB_ERA.isEmpty());
        QVERIFY(semFilial.RCB_EME.isEmpty());
    }

    void pageLineByLine_data()
    {
        QTest::addColumn<QString>("municipio");
        QTest::addColumn<int>("d");
        QTest::newRow("sem municipio") << QString() << 0;
        QTest::newRow("com municipio") << QStringLiteral("JOINVILLE") << 1;
    }
    void pageLineByLine()
    {
        QFETCH(QString, municipio);
        QFETCH(int, d);
        ReciboLivre r = recibo();
        r.RCB_CMU = municipio;
        r.RCB_CES = municipio.isEmpty() ? QString() : QStringLiteral("SC");
        QVERIFY(ImprimeReciboLivre(m_f.dm->RDPDocumento(), r));
        QCOMPARE(m_papel.saidas.size(), 1);
        const TextPageOptions &o = m_papel.ultimo().opcoes;
        QCOMPARE(o.linhas, 33);
        QCOMPARE(o.colunas, 80);
        QCOMPARE(o.captionSetup, QStringLiteral("RECIBO"));
        QCOMPARE(m_papel.paginas(), 1);

        const QString hifens = QStringLiteral(" ") + QString(79, QLatin1Char('-'));
        const QString filler = QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x");
        // The expected second line is cut from this literal with left(50), so its length is
        // checked first: 30 x's and 29 hyphens.
        QCOMPARE(filler.size(), 59);
        const QString pad19(19, QLatin1Char(' '));
        // Keyed by page line. The words break after "seis", exactly 59 characters; " centavos" is
        // nine with its space, and 50 of filler bring the second line to 59 again.
        const QMap<int, QString> esperado{
            {2, hifens},
            {3, QStringLiteral(" ")
                    + QStringLiteral("                                    RECIBO              R$ (          "
                                     "1.234,56)")},
            {4, hifens},
            {6, QStringLiteral(" Recebi(emos) de.: MARIA DA SILVA")},
            {7, QStringLiteral(" CPF/CPNJ........: 11111111111")},
            {8, municipio.isEmpty() ? QString() : pad19 + QStringLiteral("JOINVILLE-SC")},
            {9 + d, hifens},
            {11 + d, QStringLiteral(" A Importancia de: ")
                         + QStringLiteral("um mil, duzentos e trinta e quatro reais e cinquenta e seis")},
            {12 + d, pad19 + QStringLiteral("centavos") + filler.left(50)},
            {14 + d, hifens},
            {16 + d, QStringLiteral(" Referente.......: Pa Vencto")},
            {17 + d, pad19 + QStringLiteral("01 01/02/24")},
            {19 + d, hifens},
            {23 + d, QString::fromUtf8(" FLORIANOPOLIS-SC, 17 de MARçO de 2024")},
            {29 + d, QString(38, QLatin1Char(' ')) + QString(40, QLatin1Char('-'))},
            {30 + d, QString(38, QLatin1Char(' ')) + QStringLiteral("LOJA CENTRO LTDA")},
            {31 + d, QString(38, QLatin1Char(' ')) + QStringLiteral("CPF/CPNJ: 12345678000199")},
            {32 + d, hifens},
        };
        // A line missing from the map yields an empty string, so this also proves that the
        // unlisted lines are blank. trimmed() hides the indentation, hence the column checks that
        // follow.
        for (int l = 1; l <= 33; ++l)
            QCOMPARE(m_papel.texto(1, l).trimmed(), esperado.value(l).trimmed());
        // Columns as placed: the amount ends at 79, inside the parenthesis.
        QCOMPARE(m_papel.texto(1, 3).left(80), esperado.value(3));
        QCOMPARE(m_papel.texto(1, 6).left(esperado.value(6).size()), esperado.value(6));
        QCOMPARE(m_papel.texto(1, 31 + d).left(esperado.value(31 + d).size()), esperado.value(31 + d));
    }

    void longAmountInWordsWrapsOntoTheSecondLine()
    {
        const QString filler = QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x");
        // 70 letters split into 59 and 11, and the 11 are filled up with 48 characters of filler
        // to 59.
        const QString palavras = QString(70, QLatin1Char('a'));
        const QPair<QString, QString> l = LinhasExtensoReciboLivre(palavras);
        QCOMPARE(l.first, QString(59, QLatin1Char('a')));
        QCOMPARE(l.second, QString(11, QLatin1Char('a')) + filler.left(48));
        QCOMPARE(l.second.size(), 59);
    }

    void setupLeftPrintsNothing()
    {
        m_papel.respostaSetup = false;
        QVERIFY(!ImprimeReciboLivre(m_f.dm->RDPDocumento(), recibo()));
        QVERIFY(m_papel.saidas.isEmpty());
        // The setup dialog was still opened, under the receipt's caption. last() is needed because
        // dialogs of earlier tests are still in the list.
        QCOMPARE(m_papel.dialogos.last().captionSetup, QStringLiteral("RECIBO"));
    }
};

PDV_TEST_GUILESS_MAIN(TstManReciboRules)
#include "tst_manrecibo_rules.moc"
