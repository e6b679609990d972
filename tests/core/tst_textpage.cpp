// The text-page document: placements by line and column in the type faces, where a right-aligned
// text ends, pages, raw printer codes, and printing or previewing through the device.
#include <core/check.h>
#include <core/textpage.h>
#include <tests/support/textpagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstTextPage : public QObject {
    Q_OBJECT

private slots:
    // Each row gives where a text starts and ends, counted in columns of the document's default
    // pitch. The end is the column just after the last character, so end minus start is the width.
    void larguras_data()
    {
        QTest::addColumn<int>("padrao");
        QTest::addColumn<unsigned>("fontes");
        QTest::addColumn<bool>("direita");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("inicio");
        QTest::addColumn<double>("fim");
        // Twelve characters of one column each, ending at 161: 161 - 12 = 149.
        QTest::newRow("comp20 à direita na página de 160") << int(TextFontSize::S20cpp) << unsigned(TextFace::Comp20) << true << 161
                                                           << "Pagina: 0001" << 149.0 << 161.0;
        QTest::newRow("normal ocupa duas colunas") << int(TextFontSize::S20cpp) << unsigned(TextFace::Normal) << false << 1
                                                   << "CAIXA" << 1.0 << 11.0;
        // One digit in the normal face takes two columns of the 20 cpi grid, so it starts at 45 -
        // 2 = 43.
        QTest::newRow("negrito normal à direita") << int(TextFontSize::S20cpp) << unsigned(TextFace::Negrito | TextFace::Normal)
                                                  << true << 45 << "3" << 43.0 << 45.0;
        // The four leading blanks count as characters: ten in all, 34 - 10 = 24.
        QTest::newRow("condensado no rolo de 17") << int(TextFontSize::S17cpp) << unsigned(TextFace::Comp17) << true << 34
                                                  << "    100,00" << 24.0 << 34.0;
        // With no face set, each character takes one column of the default pitch, so four letters
        // go from 1 to 5.
        QTest::newRow("tipo padrão") << int(TextFontSize::S10cpp) << 0u << false << 1 << "LOJA" << 1.0 << 5.0;
    }
    void larguras()
    {
        QFETCH(int, padrao);
        QFETCH(unsigned, fontes);
        QFETCH(bool, direita);
        QFETCH(int, coluna);
        QFETCH(QString, texto);
        QFETCH(double, inicio);
        QFETCH(double, fim);
        const TextPlacement p{1, coluna, texto, fontes, direita ? TextAlign::Direita : TextAlign::Esquerda, {}};
        QCOMPARE(p.inicio(TextFontSize(padrao)), inicio);
        QCOMPARE(p.fim(TextFontSize(padrao)), fim);
    }

    void paginasEDestino()
    {
        // Declared before the document, which is given its address, so that it is destroyed after
        // it.
        TestSupport::TextPageRecorder rec;
        TTextPageDocument doc;
        doc.SetDispositivo(&rec);
        doc.Opcoes().captionPreview = QStringLiteral("Extrato do Caixa");
        doc.Abrir();
        doc.ImpF(1, 1, QStringLiteral("LOJA"), TextFace::Normal);
        // The codes are written in decimal: 27 and 64 are the bytes 1b and 40 in hexadecimal.
        doc.ImpASCII(1, 1, QStringLiteral("27 64"));
        doc.Novapagina();
        doc.ImpD(3, 80, QStringLiteral("fim"));
        QCOMPARE(doc.PaginaAtual(), 2);
        doc.Fechar();
        QVERIFY(!doc.Aberto());
        // Both pages go out as one job when the document is closed.
        QCOMPARE(rec.saidas.size(), 1);
        QVERIFY(!rec.saidas.first().preview);
        QCOMPARE(rec.paginas(), 2);
        QCOMPARE(rec.codigos(), QByteArray("\x1b\x40"));
        // Each entry reads page:line:column, then < for left, > for right or # for raw codes, the
        // face number in brackets, and the text or the bytes in hexadecimal.
        QCOMPARE(rec.lista(), (QStringList{QStringLiteral("1:1:1<[8] LOJA"), QStringLiteral("1:1:1#[0] 1b 40"),
                                           QStringLiteral("2:3:80>[0] fim")}));
        doc.Fechar(); // not open: nothing more goes out
        QCOMPARE(rec.saidas.size(), 1);
        doc.Opcoes().preview = true;
        doc.Abrir();
        doc.Imp(1, 1, QStringLiteral("x"));
        doc.Fechar();
        QVERIFY(rec.saidas.last().preview);
        // Set before the first opening, so the options outlast closing and reopening.
        QCOMPARE(rec.ultimo().opcoes.captionPreview, QStringLiteral("Extrato do Caixa"));
        doc.Abrir();
        doc.Imp(1, 1, QStringLiteral("meio"));
        // Closes without sending anything, so the recorder still holds two jobs.
        doc.Descarta();
        QVERIFY(!doc.Aberto());
        QCOMPARE(rec.saidas.size(), 2);
    }

    // The printers are the program's: without a device the report is refused, not lost.
    void semDispositivo()
    {
        TTextPageDocument doc;
        doc.Abrir();
        // Placing text needs no device; the refusal comes at Fechar, when the pages would go out.
        doc.Imp(1, 1, QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, doc.Fechar());
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, doc.Setup());
    }
};

PDV_TEST_MAIN(TstTextPage)
#include "tst_textpage.moc"
