/*
 * Checks the receipts printed for a SAT sale, its summary and its cancellation, in two forms:
 * ESC/POS bytes for a roll printer and a report written to HTML or PDF or sent to a report device.
 * Most tests build a sale with the shared fixtures, change the few fields or options they are
 * about, print, and then examine what came out. On the ESC/POS side that is the driver's captured
 * bytes, compared raw or first reduced to plain text lines; on the report side it is the written
 * file, or the pages kept by a recording device. Slots ending in _data fill the table whose rows
 * run the slot of the same name. Documents, printers and reports are local to a slot or a table
 * row, so options changed in one test do not reach the next.
 */
#include <core/codepage1252.h>
#include <sat/pdvsat.h>
#include <sat/pdvsatextrato.h>

#include "cfeteste.h"
#include <tests/support/reportrecorder.h>

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <functional>
#include <memory>

namespace {

// A sale issued by the device, in the test or the production environment.
void cfeEmitido(TCFe &cfe, TfisTipoAmbiente amb = taHomologacao)
{
    CfeTeste::venda(cfe);
    CfeTeste::emitido(cfe);
    // Set last, so the environment asked for stands whatever the two fixture calls wrote. It
    // decides much of the header: the test environment prints number 000000 and a warning block,
    // production prints the real number.
    cfe.ide.tpAmb = amb;
}

// Fills a cancellation that differs from the sale in the values the tests look for: number 12
// instead of 11, a key ending in 122222227 instead of 111111111, and 14:40:00 instead of 14:30:05.
// A receipt that took a value from the wrong document therefore fails the comparison.
void cancEmitido(TCFeCanc &canc)
{
    // The identifier is the letters CFe followed by the 44-digit key; receipts, barcodes and file
    // names are expected to show the digits only, in groups or halves.
    canc.infCFe.ID = QStringLiteral("CFe35150811222333000181599000026310000122222227");
    canc.ide.nserieSAT = 900002631;
    canc.ide.nCFe = 12;
    canc.ide.SetdEmi(QDate(2015, 8, 20));
    canc.ide.SethEmi(QTime(14, 40, 0));
    canc.ide.assinaturaQRCODE = QStringLiteral("QRC");
    canc.Total.vCFe = Currency(10);
}

// The printed text: the ESC/POS commands the driver sends skipped by their lengths, so a command
// of the wrong length shows as stray text.
QString textoImpresso(const QByteArray &b)
{
    QByteArray texto;
    int i = 0;
    const int n = int(b.size());
    // Reads past the end give 0, so a command cut short at the end of the buffer only moves the
    // index beyond n and ends the loop.
    auto u = [&b](int k) { return k < b.size() ? uchar(b[k]) : 0; };
    while (i < n) {
        const uchar c = uchar(b[i]);
        if (c == 0x1B) {
            const uchar x = u(i + 1);
            // ESC commands have no length field, so the size comes from the command letter: two
            // bytes for the ones without a parameter, ten for W with its eight bytes of print
            // area, three for the rest, such as ESC E 1 for bold.
            i += (x == '@' || x == 'L' || x == 'S' || x == 0x0C) ? 2 : x == 'W' ? 10 : 3;
        } else if (c == 0x1D) {
            // GS ( carries a two-byte little-endian length after its function letter: with 158 and
            // 1 the step is 5 + 158 + 256 = 419 bytes. GS k has a one-byte count in its fourth
            // byte, so a barcode with 4 data bytes takes 8. The cut takes four bytes and the
            // remaining settings, such as height and width, take three.
            const uchar x = u(i + 1);
            if (x == '(')
                i += 5 + u(i + 3) + 256 * u(i + 4);
            else if (x == 'V')
                i += 4;
            else if (x == 'k')
                i += 4 + u(i + 3);
            else
                i += 3;
        } else {
            // Bytes are collected as they are and decoded once at the end; line feeds pass through
            // here too, and they are what linhas() splits on.
            texto += char(c);
            ++i;
        }
    }
    return CodePage1252::decode(texto);
}

// The roll printer that keeps what it would print: the buffer is read before the print empties it.
struct Bobina {
    // Declared before the receipt that points to it: members are destroyed in reverse order, so
    // the receipt goes while its printer still exists.
    TPdvPosPrinter impressora;
    TPdvSATExtratoESCPOS extrato;
    Bobina(int normal, int condensada)
    {
        impressora.ColunasFonteNormal = normal;
        impressora.ColunasFonteCondensada = condensada;
        extrato.SetPosPrinter(&impressora);
        // Both side-by-side layouts are turned off so that the text comes out as plain consecutive
        // lines that can be compared whole; semModoPagina() covers the layouts that use page mode.
        extrato.ImprimeQRCodeLateral = false;
        extrato.ImprimeLogoLateral = false;
    }
    // The lines of one receipt, as the print got them.
    QStringList linhas() const
    {
        return textoImpresso(impressora.Capturado).split(QLatin1Char('\n'));
    }
};

} // namespace

// One slot per behaviour. QCOMPARE and QVERIFY return from the slot at the first failure, so later
// checks in a slot may rely on the earlier ones, such as a size checked before first() is called.
class TstSatExtrato : public QObject {
    Q_OBJECT

private slots:
    // Pins the text inside the QR code: key, date and time as yyyyMMddhhmmss, value with a point
    // and two decimals, the consumer's document and the signature, joined by bars.
    // qrCodeNosBytes() builds its expected bytes with the same function, so the format itself is
    // proved only here.
    void conteudoQRCode()
    {
        const QString sig = QStringLiteral("sig");
        // Without a consumer the field stays empty but keeps its bar, hence the two bars in a row
        // after 5.00. The single-digit hour, minute and second show the padding: 9:03:07 becomes
        // 090307.
        QCOMPARE(TPdvSATExtratoClass::CalcularConteudoQRCode(QStringLiteral("ID"),
                                                             QDateTime(QDate(2024, 5, 17), QTime(9, 3, 7)),
                                                             Currency(5), QString(), sig),
                 QStringLiteral("ID|20240517090307|5.00||sig"));
        // The blanks around the consumer's document are trimmed, and 123456 with two decimals
        // becomes 1234.56, without a thousands separator.
        QCOMPARE(TPdvSATExtratoClass::CalcularConteudoQRCode(QStringLiteral("ID"),
                                                             QDateTime(QDate(2024, 5, 17), QTime(9, 3, 0)),
                                                             Currency::fromDecimal(123456, 2),
                                                             QStringLiteral(" 11144477735 "), sig),
                 QStringLiteral("ID|20240517090300|1234.56|11144477735|sig"));
    }

    // The app message depends on the state code, 35 or another, and only while the caller has
    // given no message: the third row has code 35 but keeps its own text.
    void mensagemApp_data()
    {
        QTest::addColumn<int>("cUF");
        QTest::addColumn<QString>("dada");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("SP") << 35 << QString()
                            << QStringLiteral("Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível "
                                              "na AppStore (Apple) e PlayStore (Android)");
        QTest::newRow("outro estado") << 23 << QString()
                                      << QStringLiteral("Consulte o QR Code pelo aplicativo  \"Sua Nota Tem Valor\", "
                                                        "disponível na AppStore (Apple) e PlayStore (Android)");
        QTest::newRow("dada pelo chamador") << 35 << QStringLiteral("Use o app da loja")
                                            << QStringLiteral("Use o app da loja");
    }
    void mensagemApp()
    {
        QFETCH(int, cUF);
        QFETCH(QString, dada);
        QFETCH(QString, esperada);
        TCFe cfe;
        cfeEmitido(cfe);
        cfe.ide.cUF = cUF;
        Bobina b(48, 48);
        // An empty value asks the receipt to choose the message. The choice is written back to the
        // same property, which is why the test reads it from there after printing.
        b.extrato.MsgAppQRCode = dada;
        b.extrato.ImprimirExtrato(&cfe);
        QCOMPARE(b.extrato.MsgAppQRCode, esperada);
        // Kept for the next receipt, whatever its state.
        cfe.ide.cUF = cUF == 35 ? 23 : 35;
        // The state was switched to the other one, 35 to 23 or the reverse. Since the property is
        // no longer empty, the second print has to leave it alone; choosing again would give the
        // other state's message.
        b.extrato.ImprimirExtrato(&cfe);
        QCOMPARE(b.extrato.MsgAppQRCode, esperada);
    }

    // Each row holds an action and the exact message it must raise, so different calls and set-ups
    // share one checking slot.
    void erros_data()
    {
        QTest::addColumn<std::function<void()>>("acao");
        QTest::addColumn<QString>("mensagem");
        // Shared by the rows' actions, freed with the last of them.
        const auto documento = std::make_shared<TCFe>();
        cfeEmitido(*documento);
        TCFe *cfe = documento.get();
        // Wraps an action so that it gets a fresh receipt with a printer attached when the row
        // runs, not when the table is built. The wrapper captures the shared document by value:
        // the actions hold only the raw pointer, which would dangle after this function returns if
        // no closure kept the document alive.
        auto comBobina = [documento](std::function<void(TPdvSATExtratoESCPOS &)> f) {
            return std::function<void()>([documento, f]() {
                TPdvPosPrinter impressora;
                TPdvSATExtratoESCPOS e;
                e.SetPosPrinter(&impressora);
                f(e);
            });
        };
        const QString stream = QStringLiteral("Este componente de impressão não da suporte a impressão em Stream");
        // A typed null pointer is enough to select the overloads that take a stream. The ESC/POS
        // receipt must refuse them with its own message although there is no stream behind the
        // pointer.
        QBuffer *buf = nullptr;
        QTest::newRow("stream completo") << comBobina([cfe, buf](auto &e) { e.ImprimirExtrato(buf, cfe); }) << stream;
        QTest::newRow("stream resumido") << comBobina([cfe, buf](auto &e) { e.ImprimirExtratoResumido(buf, cfe); })
                                         << stream;
        QTest::newRow("stream cancelamento")
            << comBobina([cfe, buf](auto &e) { e.ImprimirExtratoCancelamento(buf, cfe, nullptr); }) << stream;
        // Does not go through comBobina because the missing printer is the point of the row. It
        // captures the document itself for the same lifetime reason.
        QTest::newRow("sem impressora") << std::function<void()>([documento, cfe]() {
            TPdvSATExtratoESCPOS e;
            e.ImprimirExtrato(cfe);
        }) << QStringLiteral("Componente PosPrinter não associado");
        // Without a document argument the receipt takes the sale from its linked SAT component, so
        // the missing link is what gets reported.
        QTest::newRow("sem documento nem SAT") << comBobina([](auto &e) { e.ImprimirExtrato(); })
                                               << QStringLiteral("Componente PdvSAT não atribuído");
        // The sale is given but the cancellation is not, so the SAT component is needed for it and
        // its absence is the error.
        QTest::newRow("cancelamento sem SAT") << comBobina([cfe](auto &e) { e.ImprimirExtratoCancelamento(cfe); })
                                              << QStringLiteral("Componente PdvSAT não atribuído");
        QTest::newRow("MF-e sem chave") << comBobina([](auto &e) {
            TCFe vazio;
            e.GerarImpressaoFiscalMFe(&vazio);
        }) << QStringLiteral("Nenhum CFe carregado na memória");
    }
    void erros()
    {
        QFETCH(std::function<void()>, acao);
        QFETCH(QString, mensagem);
        try {
            acao();
            // Reached only when the action raised nothing. An exception of another type is not
            // caught below, so it cannot pass for the expected error.
            QFAIL("no error");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    // The receipt follows the SAT component it is linked to, both ways, until either goes.
    void ligacaoComSAT()
    {
        TPdvPosPrinter impressora;
        // Held by a smart pointer so that it can be destroyed in the middle of the test, while the
        // receipt linked to it is still alive.
        auto sat = std::make_unique<TPdvSAT>();
        cfeEmitido(sat->CFe);
        // A description found nowhere else in this test proves that the print without arguments
        // read the sale owned by the component.
        sat->CFe.Det.Items(0)->Prod.xProd = QStringLiteral("BERMUDA DO SAT");
        TPdvSATExtratoESCPOS extrato;
        extrato.SetPosPrinter(&impressora);
        extrato.SetPdvSAT(sat.get());
        // Linking from the receipt's side must set the pointer on the component's side too.
        QCOMPARE(sat->Extrato(), &extrato);
        extrato.ImprimirExtrato();
        QVERIFY(impressora.Capturado.contains("BERMUDA DO SAT"));
        QCOMPARE(extrato.CFe(), &sat->CFe);

        TPdvSATExtratoESCPOS outro;
        // Replacing the receipt from the component's side has to undo the old link as well as make
        // the new one; otherwise the first receipt would still point to a component that no longer
        // knows it.
        sat->SetExtrato(&outro);
        QCOMPARE(extrato.PdvSAT(), nullptr);
        QCOMPARE(outro.PdvSAT(), sat.get());
        // Destroying the component must clear the pointer in the receipt that outlives it; a stale
        // one would be used by the next print without arguments.
        sat.reset();
        QCOMPARE(outro.PdvSAT(), nullptr);

        // The driver freed leaves the receipt without one.
        auto *solta = new TPdvPosPrinter;
        outro.SetPosPrinter(solta);
        delete solta;
        QCOMPARE(outro.PosPrinter(), nullptr);
    }

    // In the test environment the receipt shows number 000000 and a marked block, so it cannot be
    // taken for a valid one. In production it shows the sale's number, 000011, and no block.
    void cabecalhoDoAmbiente()
    {
        TCFe cfe;
        cfeEmitido(cfe, taHomologacao);
        Bobina teste(48, 48);
        teste.extrato.ImprimirExtrato(&cfe);
        const QStringList t = teste.linhas();
        QVERIFY(t.contains(QStringLiteral("EXTRATO No. 000000 do CUPOM FISCAL ELETRÔNICO - SAT")));
        const int i = int(t.indexOf(QStringLiteral(" = T E S T E =")));
        QVERIFY(i >= 0);
        // The five lines after the title are compared as a block: a blank line, three lines of >
        // across the 48 columns, and another blank line. The order and the width are thus checked
        // together.
        QCOMPARE(t.mid(i + 1, 5), (QStringList{QStringLiteral(" "), QString(48, QLatin1Char('>')),
                                              QString(48, QLatin1Char('>')), QString(48, QLatin1Char('>')),
                                              QStringLiteral(" ")}));

        cfeEmitido(cfe, taProducao);
        Bobina producao(48, 48);
        producao.extrato.ImprimirExtrato(&cfe);
        const QStringList p = producao.linhas();
        // The count is exactly one, so a header printed twice would fail as well.
        QVERIFY(p.filter(QStringLiteral("EXTRATO No. 000011 do CUPOM")).size() == 1);
        QVERIFY(!p.contains(QStringLiteral(" = T E S T E =")));
    }

    // The description takes what the rest of the line leaves. Of 48 columns, "001 123 " takes 8
    // and " 1 UN X 10,00 10,00" takes 19, which leaves 21: a longer description is cut there, a
    // shorter one is padded with blanks, so the values stay in the same columns.
    void itemEmUmaLinha_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("impressa");
        QTest::newRow("longa cortada") << QStringLiteral("CAMISETAS MANGA LONGA ALGODAO EGIPCIO")
                                       << QStringLiteral("CAMISETAS MANGA LONGA");
        QTest::newRow("curta completada") << QStringLiteral("MEIA") << QStringLiteral("MEIA                 ");
        // Looks like the tag for bold. It must be printed as its six characters and then padded by
        // 15, which shows that the width is counted on the printed text and not on any escaped
        // form.
        QTest::newRow("sinal de menor como texto") << QStringLiteral("<n>KIT") << QStringLiteral("<n>KIT               ");
    }
    void itemEmUmaLinha()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, impressa);
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        cfe.Det.Items(0)->Prod.xProd = descricao;
        Bobina b(48, 48);
        b.extrato.ImprimirExtrato(&cfe);
        // The item is found by its sequence number and product code, which the test leaves
        // unchanged; only the description varies by row.
        const QStringList item = b.linhas().filter(QStringLiteral("001 123 "));
        QCOMPARE(item.size(), 1);
        QCOMPARE(item.first().size(), 48);
        QCOMPARE(item.first(), QStringLiteral("001 123 ") + impressa + QStringLiteral(" 1 UN X 10,00 10,00"));
        // Text from the sale never becomes a printer command.
        QVERIFY(!b.impressora.Capturado.contains("\x1B" "E\x01KIT"));
    }

    void resumidoSemItens()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        // A tax amount for the whole sale, 1,35, so that the summary has a line for it: the
        // summary drops the note about the items' taxes but has to keep the sale's own amount.
        cfe.Total.vCFeLei12741 = Currency::fromDecimal(135, 2);
        Bobina completo(48, 48);
        completo.extrato.ImprimirExtrato(&cfe);
        QCOMPARE(completo.linhas().filter(QStringLiteral("001 123 CAMISETA")).size(), 1);
        QVERIFY(completo.linhas().contains(QStringLiteral("*Valor aproximado dos tributos do item")));

        Bobina resumido(48, 48);
        resumido.extrato.ImprimirExtratoResumido(&cfe);
        const QStringList r = resumido.linhas();
        // Not only the item lines but also their column legend and the footnote that explains them
        // must go, since they would refer to nothing.
        QVERIFY(r.filter(QStringLiteral("CAMISETA")).isEmpty());
        QVERIFY(r.filter(QStringLiteral("VL ITEM R$")).isEmpty());
        QVERIFY(!r.contains(QStringLiteral("*Valor aproximado dos tributos do item")));
        QVERIFY(r.contains(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE")));
        QVERIFY(!r.filter(QStringLiteral("Valor aproximado dos tributos deste cupom R$")).isEmpty());
    }

    // The 44-digit key goes into one barcode or into two of 22 digits. In automatic mode 48
    // columns give one and 42 give two; the explicit modes override the width in both directions.
    void chaveEmCodigoDeBarras_data()
    {
        QTest::addColumn<int>("colunas");
        QTest::addColumn<TAutoSimNao>("modo");
        QTest::addColumn<bool>("subsetCNaoSuportado");
        QTest::addColumn<QStringList>("barras");
        const QString k = QStringLiteral("35150811222333000181599000026310000111111111");
        const QString um = QStringLiteral("<code128c>") + k + QStringLiteral("</code128c>");
        const QStringList dois{QStringLiteral("<code128c>") + k.left(22) + QStringLiteral("</code128c>"),
                               QStringLiteral("<code128c>") + k.mid(22) + QStringLiteral("</code128c>")};
        QTest::newRow("auto 48") << 48 << rAuto << false << QStringList{um};
        QTest::newRow("auto 42") << 42 << rAuto << false << dois;
        QTest::newRow("sim 42") << 42 << rSim << false << QStringList{um};
        QTest::newRow("nao 48") << 48 << rNao << false << dois;
        // When the printer lacks the compact numeric code, the general one is used instead, and
        // the key is split although 48 columns would otherwise hold it in one.
        QTest::newRow("auto 48 sem subset C")
            << 48 << rAuto << true
            << QStringList{QStringLiteral("<code128>") + k.left(22) + QStringLiteral("</code128>"),
                           QStringLiteral("<code128>") + k.mid(22) + QStringLiteral("</code128>")};
    }
    void chaveEmCodigoDeBarras()
    {
        QFETCH(int, colunas);
        QFETCH(TAutoSimNao, modo);
        QFETCH(bool, subsetCNaoSuportado);
        QFETCH(QStringList, barras);
        TCFe cfe;
        cfeEmitido(cfe);
        TPdvPosPrinter impressora;
        impressora.ColunasFonteNormal = colunas;
        // The driver lists the tags a printer lacks. It has to be filled before printing, because
        // the receipt picks the barcode form during the print.
        if (subsetCNaoSuportado)
            impressora.TagsNaoSuportadas << QStringLiteral("<code128c>");
        TPdvSATExtratoESCPOS extrato;
        extrato.SetPosPrinter(&impressora);
        extrato.ImprimeChaveEmUmaLinha = modo;
        extrato.ImprimirExtrato(&cfe);
        for (const QString &b : barras)
            QVERIFY2(impressora.Capturado.contains(impressora.TraduzirTags(b)), qPrintable(b));
        // The loop above proves that the expected barcodes are there; counting the barcode command
        // proves that there are no others, for example a whole key printed as well as its halves.
        QCOMPARE(impressora.Capturado.count(QByteArray("\x1D" "k" "\x49")), qsizetype(barras.size()));
    }

    // The bytes the printer gets for the tags the receipt uses.
    void bytesDasTags_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        // Sizes are given explicitly in this table because several sequences contain or end in a
        // zero byte, where the constructor without a size would stop.
        QTest::newRow("reset") << QStringLiteral("</reset>") << QByteArray("\x1B@", 2);
        // The literal is split because a hex escape takes in as many hex digits as follow: written
        // together, \x1B and E, or \x01 and A, would be read as one longer number.
        QTest::newRow("negrito") << QStringLiteral("<n>A</n>") << QByteArray("\x1B" "E\x01" "A\x1B" "E\x00", 7);
        QTest::newRow("centro condensado") << QStringLiteral("</ce><c>X") << QByteArray("\x1B" "a\x01\x1B!\x01X", 7);
        // The rule fills the line at the current font, so the 48 dashes follow from the normal
        // font being selected first.
        QTest::newRow("linha simples normal") << QStringLiteral("</fn></linha_simples>")
                                              << QByteArray("\x1B!\x00", 3) + QByteArray(48, '-') + "\n";
        // Height, width and text position come first, then the barcode with a count of 4: two
        // bytes for the {C that selects the numeric subset and one for each pair of digits, 12 as
        // 0x0C and 34 as 0x22. The ending line feed brings the total to 18 bytes.
        QTest::newRow("code128c") << QStringLiteral("<code128c>1234</code128c>")
                                  << QByteArray("\x1Dh\x32\x1Dw\x02\x1DH\x02\x1Dk\x49\x04{C\x0C\x22\n", 18);
        QTest::newRow("corte") << QStringLiteral("</corte>") << QByteArray("\x1DV\x42\x00", 4);
        // The tag </lt> stands for a literal <, which is how text from a sale can contain
        // something like <n> without turning bold. A < that opens no complete tag passes through
        // as text.
        QTest::newRow("texto com menor") << QStringLiteral("a</lt>n>b <x") << QByteArray("a<n>b <x");
        QTest::newRow("acento em 1252") << QStringLiteral("É") << QByteArray("\xC9");
    }
    void bytesDasTags()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        TPdvPosPrinter impressora;
        QCOMPARE(impressora.TraduzirTags(texto), bytes);
    }

    void qrCodeNosBytes()
    {
        TCFe cfe;
        cfeEmitido(cfe);
        Bobina b(48, 48);
        b.extrato.ImprimirExtrato(&cfe);
        // Rebuilds the expected content from the sale's values: the key without its letters, the
        // date and time of issue, 10.00, no consumer and a signature of 344 characters. It comes
        // to 44 + 14 + 5 + 0 + 344 characters and four bars, 411 in all.
        const QByteArray conteudo = TPdvSATExtratoClass::CalcularConteudoQRCode(
            QStringLiteral("35150811222333000181599000026310000111111111"), QDateTime(QDate(2015, 8, 20), QTime(14, 30, 5)),
            Currency(10), QString(), QString(344, QLatin1Char('Q'))).toLatin1();
        // The length field also counts the three bytes "1P0" before the content: 411 + 3 = 414,
        // sent low byte first as 158 and 1. A wrong count would make the printer take content as
        // text or text as content.
        const int n = int(conteudo.size()) + 3;
        QVERIFY(b.impressora.Capturado.contains(QByteArray("\x1D(k") + char(n % 256) + char(n / 256) + "1P0" + conteudo));
        // Two copies print the receipt twice; the receipt starts with a reset and ends cut and reset.
        const QByteArray uma = b.impressora.Capturado;
        QVERIFY(uma.startsWith("\x1B@"));
        QVERIFY(uma.endsWith(QByteArray("\x1DV\x42\x00\n\x1B@\n", 8)));
        // Emptied so that the capture holds only the second print, which can then be compared in
        // full.
        b.impressora.Capturado.clear();
        b.extrato.NumCopias = 2;
        b.extrato.ImprimirExtrato(&cfe);
        // Byte equality shows that the second copy is complete, with its own reset and cut, and
        // that the earlier print left nothing behind that changes a later one.
        QCOMPARE(b.impressora.Capturado, uma + uma);
    }

    void cancelamento()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        TCFeCanc canc;
        cancEmitido(canc);
        // Condensed 64 columns: the grouped key fits; at 48 only its digits would.
        Bobina b(48, 64);
        b.extrato.ImprimirExtratoCancelamento(&cfe, &canc);
        const QStringList l = b.linhas();
        QVERIFY(!l.filter(QStringLiteral("EXTRATO No. 000012 do CUPOM")).isEmpty());
        QVERIFY(!l.filter(QStringLiteral("CANCELAMENTO")).isEmpty());
        // A cancellation shows the total of the cancelled sale but not its items.
        QVERIFY(l.filter(QStringLiteral("CAMISETA")).isEmpty());
        QVERIFY(!l.filter(QStringLiteral("TOTAL R$ 10,00")).isEmpty());
        // The grouped key has 44 digits and 10 blanks, 54 characters: too wide for 48 columns,
        // within the 64 of the condensed font.
        QVERIFY(!l.filter(QStringLiteral("3515 0811 2223 3300 0181 5990 0002 6310 0001 2222 2227")).isEmpty());
        // The cancellation has a QR code of its own, with its time of 14:40:00, its total and its
        // signature; the empty field is the consumer, absent here.
        QVERIFY(b.impressora.Capturado.contains("|20150820144000|10.00||QRC"));
    }

    // Without page mode the side-by-side header and QR code are printed one below the other.
    void semModoPagina()
    {
        TCFe cfe;
        cfeEmitido(cfe);
        TPdvPosPrinter impressora;
        // Created without Bobina, which turns the side layouts off: the defaults are needed here,
        // as the first print must use page mode for the second to show its absence.
        TPdvSATExtratoESCPOS extrato;
        extrato.SetPosPrinter(&impressora);
        extrato.ImprimirExtrato(&cfe);
        QVERIFY(impressora.Capturado.contains("\x1BL"));
        impressora.Capturado.clear();
        // Declares page mode as unsupported on the same printer and receipt, so the only
        // difference between the two prints is this tag.
        impressora.TagsNaoSuportadas << QStringLiteral("<mp>");
        extrato.ImprimirExtrato(&cfe);
        QVERIFY(!impressora.Capturado.contains("\x1BL"));
        // The command that sets the print area belongs to page mode and must go with it; on its
        // own it would be meaningless to such a printer.
        QVERIFY(!impressora.Capturado.contains("\x1BW"));
        // The fragment stops before the accented letter: the capture holds it in code page 1252,
        // while the source literal would hold its UTF-8 bytes.
        QVERIFY(impressora.Capturado.contains("CPF/CNPJ do Consumidor: CONSUMIDOR N"));
    }

    void textoFiscalMFe()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        // Two cases in one text: the semicolon, which must come out as a line break, and a
        // tag-like piece, which must leave no < in the result.
        cfe.InfAdic.infCpl = QStringLiteral("troca em 30 dias;<e>obrigado");
        TPdvPosPrinter impressora;
        TPdvSATExtratoESCPOS extrato;
        extrato.SetPosPrinter(&impressora);
        const QString texto = extrato.GerarImpressaoFiscalMFe(&cfe);
        QVERIFY(!texto.contains(QLatin1Char('<')));
        // A run of Q occurs in the sale's signature, so its absence shows that the QR code content
        // did not get into the text.
        QVERIFY(!texto.contains(QStringLiteral("QQQQ")));
        QVERIFY(texto.contains(QStringLiteral("001 123 CAMISETA")));
        QVERIFY(texto.contains(QStringLiteral("troca em 30 dias\n")));
        // The option reads true after the call although the text has no QR code: the caller's
        // setting must survive, or the next receipt would print without it.
        QVERIFY(extrato.ImprimeQRCode);
        // Making the text borrows the printer's formatting but must neither send it nor leave it
        // queued, where it would come out with the next print.
        QVERIFY(impressora.Buffer.isEmpty());
        QVERIFY(impressora.Capturado.isEmpty());

        // Restored also when the text cannot be made.
        extrato.SetPosPrinter(nullptr);
        QVERIFY_THROWS_EXCEPTION(EPdvSATErro, extrato.GerarImpressaoFiscalMFe(&cfe));
        // The error path needs its own check, since a reset placed only after the text is made
        // would be skipped by the exception.
        QVERIFY(extrato.ImprimeQRCode);
    }

    void relatorioArquivos_data()
    {
        QTest::addColumn<TPdvSATExtratoFiltro>("filtro");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("inicio");
        // The default file name is a prefix and the key in groups of four joined by underscores;
        // only the extension follows the output format.
        const QString nome = QStringLiteral("CFe-3515_0811_2223_3300_0181_5990_0002_6310_0001_1111_1111");
        QTest::newRow("HTML") << fiHTML << nome + QStringLiteral(".html") << QByteArray("<!DOCTYPE html>");
        QTest::newRow("PDF") << fiPDF << nome + QStringLiteral(".pdf") << QByteArray("%PDF-");
    }
    void relatorioArquivos()
    {
        QFETCH(TPdvSATExtratoFiltro, filtro);
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, inicio);
        QTemporaryDir dir;
        TCFe cfe;
        cfeEmitido(cfe);
        TPdvSATExtratoFortes extrato;
        extrato.Filtro = filtro;
        // Neither this folder nor the SAT folder below it exists in the new temporary directory,
        // so the report has to create both before it can write the file.
        extrato.PathPDF = dir.filePath(QStringLiteral("pdf"));
        extrato.UsaSeparadorPathPDF = true;
        extrato.ImprimirExtrato(&cfe);
        const QString esperado = dir.filePath(QStringLiteral("pdf/SAT/")) + arquivo;
        QCOMPARE(extrato.ArquivoPDF, esperado);
        QFile f(esperado);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dados = f.readAll();
        QVERIFY(dados.startsWith(inicio));
        // The text can be sought directly only in HTML; for a PDF this test stops at the
        // signature, and relatorioPdfLido() reads its texts with an outside program.
        if (filtro == fiHTML) {
            const QString html = QString::fromUtf8(dados);
            QVERIFY(html.contains(QStringLiteral("EXTRATO N° 000000 do CUPOM FISCAL ELETRÔNICO - SAT")));
            QVERIFY(html.contains(QStringLiteral("data:image/png;base64,")));
        }

        // A name of its own, with a folder, keeps that folder and takes the output's extension.
        extrato.NomeDocumento = dir.filePath(QStringLiteral("outra/recibo.txt"));
        extrato.ImprimirExtrato(&cfe);
        // The extension is taken from the row's file name, from its last point on: recibo.txt
        // becomes recibo.html or recibo.pdf. The report gives the name it really used in
        // ArquivoPDF.
        QCOMPARE(QFileInfo(extrato.ArquivoPDF).fileName(),
                 QStringLiteral("recibo") + arquivo.mid(arquivo.lastIndexOf(QLatin1Char('.'))));
        QVERIFY(QFile::exists(extrato.ArquivoPDF));
    }

    void relatorioStreamEFormatos()
    {
        TCFe cfe;
        cfeEmitido(cfe);
        TPdvSATExtratoFortes extrato;
        extrato.Filtro = fiHTML;
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        // A stream receives a PDF even while the filter says HTML, and the filter must read the
        // same afterwards, so a later print to a file is not affected.
        extrato.ImprimirExtrato(&buf, &cfe);
        QVERIFY(buf.data().startsWith("%PDF-"));
        QCOMPARE(extrato.Filtro, fiHTML);

        // Formats the report cannot make are refused, not silently skipped.
        for (TPdvSATExtratoFiltro f : {fiSVG, fiPNG}) {
            extrato.Filtro = f;
            QVERIFY_THROWS_EXCEPTION(EPdvSATErro, extrato.ImprimirExtrato(&cfe));
        }
        // Without a file format the report goes to a device, and none is set here, so this print
        // is refused as well.
        extrato.Filtro = fiNenhum;
        QVERIFY_THROWS_EXCEPTION(EPdvSATErro, extrato.ImprimirExtrato(&cfe));
    }

    void relatorioConteudo()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        cfe.Det.Items(0)->Prod.xProd = QStringLiteral("CAMISA <b>P</b>");
        TCFeCanc canc;
        cancEmitido(canc);
        QTemporaryDir dir;
        TPdvSATExtratoFortes extrato;
        extrato.Filtro = fiHTML;
        extrato.PathPDF = dir.path();
        // Reads the file of the latest print. Prints of the same document reuse the file name, so
        // the contents have to be taken before the next one. A file that does not open gives an
        // empty string, which fails the counts and the searches for text.
        auto html = [&extrato]() {
            QFile f(extrato.ArquivoPDF);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        extrato.ImprimirExtrato(&cfe);
        const QString completo = html();
        QVERIFY(completo.contains(QStringLiteral("EXTRATO N° 000011 do")));
        QVERIFY(completo.contains(QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$")));
        // Markup in a description is escaped, so the browser shows it as typed instead of applying
        // it.
        QVERIFY(completo.contains(QStringLiteral("CAMISA &lt;b&gt;P&lt;/b&gt;")));
        // The key's two barcodes and the QR code, embedded; the logo when there is one.
        QCOMPARE(completo.count(QStringLiteral("src=\"data:image/png;base64,")), 3);
        QImage logo(20, 10, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before use.
        logo.fill(Qt::black);
        extrato.PictureLogo = logo;
        extrato.ImprimirExtrato(&cfe);
        // The embedded images serve as a tally: 2 barcodes, 1 QR code and 1 logo make 4. Hiding
        // the logo gives 3, and dropping the QR code as well gives 2.
        QCOMPARE(html().count(QStringLiteral("src=\"data:image/png;base64,")), 4);
        extrato.LogoVisible = false;
        extrato.ImprimirExtrato(&cfe);
        QCOMPARE(html().count(QStringLiteral("src=\"data:image/png;base64,")), 3);
        extrato.ImprimeQRCode = false;
        extrato.ImprimirExtrato(&cfe);
        QCOMPARE(html().count(QStringLiteral("src=\"data:image/png;base64,")), 2);
        // Turned on again for the cancellation below, whose image count includes the QR codes; the
        // logo stays hidden.
        extrato.ImprimeQRCode = true;

        extrato.ImprimirExtratoResumido(&cfe);
        const QString resumido = html();
        QVERIFY(!resumido.contains(QStringLiteral("VL ITEM R$")));
        QVERIFY(!resumido.contains(QStringLiteral("CAMISA")));
        QVERIFY(resumido.contains(QStringLiteral("TOTAL R$")));

        extrato.ImprimirExtratoCancelamento(&cfe, &canc);
        const QString cancelado = html();
        QVERIFY(extrato.ArquivoPDF.endsWith(QStringLiteral("CFeCan-3515_0811_2223_3300_0181_5990_0002_6310_0001_2222_2227.html")));
        // The report prints the cancellation's number without padding, unlike the sale's 000011
        // and unlike the ESC/POS receipt, which shows 000012.
        QVERIFY(cancelado.contains(QStringLiteral("EXTRATO N° 12 do")));
        QVERIFY(cancelado.contains(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO")));
        // Both documents appear, with two barcodes and one QR code for each: 2 * 2 + 2 = 6.
        QCOMPARE(cancelado.count(QStringLiteral("src=\"data:image/png;base64,")), 6);
    }

    // ---- the report on paper and in the preview, through the program's report device ----------

    void relatorioNoDispositivo_data()
    {
        // The layout travels as an int, so the rows cast the enumerators: the value put in a row
        // must have the type its column was declared with.
        QTest::addColumn<int>("leiaute");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("itens");
        QTest::addColumn<int>("barras");
        QTest::newRow("completo na impressora") << int(lCompleto) << false << "000011" << true << 2;
        QTest::newRow("completo no preview") << int(lCompleto) << true << "000011" << true << 2;
        QTest::newRow("resumido") << int(lResumido) << false << "000011" << false << 2;
        QTest::newRow("cancelamento") << int(lCancelamento) << false << "12" << false << 4;
    }

    void relatorioNoDispositivo()
    {
        QFETCH(int, leiaute);
        QFETCH(bool, preview);
        QFETCH(QString, numero);
        QFETCH(bool, itens);
        QFETCH(int, barras);
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        cfe.Det.Items(0)->Prod.xProd = QStringLiteral("CAMISA <b>P</b> {xFant}");
        TCFeCanc canc;
        cancEmitido(canc);
        // Stands in for the printer and the preview: it keeps the outputs instead of producing
        // them. Declared before the report that points to it, so it is destroyed after it.
        TestSupport::ReportRecorder dispositivo;
        TPdvSATExtratoFortes extrato;
        extrato.SetDispositivo(&dispositivo);
        extrato.MostraPreview = preview;
        extrato.Impressora = QStringLiteral("Bobina do caixa");
        extrato.NumCopias = 2;
        extrato.Sistema = QStringLiteral("Zelto");
        if (leiaute == lCompleto)
            extrato.ImprimirExtrato(&cfe);
        else if (leiaute == lResumido)
            extrato.ImprimirExtratoResumido(&cfe);
        else
            extrato.ImprimirExtratoCancelamento(&cfe, &canc);

        // Two copies are still a single output: the copy count is handed to the device, in
        // contrast to the ESC/POS receipt, which repeats its bytes.
        QCOMPARE(dispositivo.saidas.size(), 1);
        const auto &saida = dispositivo.saidas.first();
        QCOMPARE(saida.tipo, preview ? QStringLiteral("mostra") : QStringLiteral("imprime"));
        if (!preview) {
            QCOMPARE(saida.impressora, QStringLiteral("Bobina do caixa"));
            QCOMPARE(saida.copias, 2);
        }
        // On continuous paper the receipt is one page, however long it gets.
        QCOMPARE(saida.paginas.size(), 1);
        const ReportPage &pg = saida.paginas.first();
        // 302 pixels are 80 mm of paper, less the margins of 2 mm.
        QCOMPARE(pg.colunas, 48);
        QCOMPARE(pg.larguraMm, 76.0);
        const QString texto = dispositivo.ultimoTexto().join(QLatin1Char('\n'));
        QVERIFY2(texto.contains(QStringLiteral("EXTRATO N° %1 do CUPOM FISCAL").arg(numero)), qPrintable(texto));
        QCOMPARE(texto.contains(QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*|")), itens);
        // A description is printed as typed: no markup, no field of the template.
        QCOMPARE(texto.contains(QStringLiteral("001 123 CAMISA <b>P</b> {xFant}")), itens);
        QCOMPARE(texto.contains(QStringLiteral("CANCELAMENTO")), leiaute == lCancelamento);
        // The grouped key has 54 characters and wraps between groups: nine groups take 44 columns
        // and a tenth would need 49 of the 48. The last two go to the next line, centred with (48
        // - 9) / 2 = 19 blanks.
        QVERIFY(texto.contains(QStringLiteral("3515 0811 2223 3300 0181 5990 0002 6310 0001\n                   1111 1111")));
        QVERIFY(texto.contains(QStringLiteral("Zelto")));
        QStringList chaves;
        int qr = 0;
        for (const ReportItem &i : pg.itens) {
            if (i.tipo == ReportItem::Tipo::Barras)
                chaves << i.texto;
            // The comparison gives 0 or 1, so adding it counts the QR codes.
            qr += i.tipo == ReportItem::Tipo::QrCode;
        }
        QCOMPARE(chaves.size(), barras);
        // The halves are compared in order, the sale's first. In a cancellation the first half of
        // the second key is equal, as the two keys differ only near their end.
        QCOMPARE(chaves.mid(0, 2), (QStringList{"3515081122233300018159", "9000026310000111111111"}));
        if (barras == 4)
            QCOMPARE(chaves.mid(2), (QStringList{"3515081122233300018159", "9000026310000122222227"}));
        // Two barcodes and one QR code go with each document, so the sale alone has one and a
        // cancellation has two.
        QCOMPARE(qr, barras / 2);
        // The page draws and writes as the engine's other reports do.
        QTemporaryDir dir;
        ReportOutput::pdf(saida.paginas, dir.filePath(QStringLiteral("extrato.pdf")));
        QFile f(dir.filePath(QStringLiteral("extrato.pdf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
    }

    // The side layout has no room beside the QR code on the grid: the consumer and the SAT number
    // follow it; without the QR code there is none, the barcodes stay.
    void relatorioLateralESemQRCode()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        TestSupport::ReportRecorder dispositivo;
        TPdvSATExtratoFortes extrato;
        extrato.SetDispositivo(&dispositivo);
        extrato.MostraPreview = false;
        // A short message of the test's own, so it can be sought in a single printed line.
        extrato.MsgAppQRCode = QStringLiteral("Consulte o QR Code pelo aplicativo");
        extrato.ImprimirExtrato(&cfe);
        QStringList lateral = dispositivo.ultimoTexto();
        QVERIFY(!lateral.filter(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")).isEmpty());
        QVERIFY(!lateral.filter(QStringLiteral("N° Série SAT 900.002.631")).isEmpty());
        // The side layout has its own wording for the consumer; finding the other label would mean
        // that the data was printed in the form meant for the plain layout.
        QVERIFY(lateral.filter(QStringLiteral("CPF/CNPJ Consumidor")).isEmpty());

        extrato.ImprimeQRCodeLateral = false;
        extrato.ImprimeQRCode = false;
        extrato.ImprimirExtrato(&cfe);
        const QStringList semQR = dispositivo.ultimoTexto();
        QVERIFY(!semQR.filter(QStringLiteral("CPF/CNPJ Consumidor: CONSUMIDOR NÃO IDENTIFICADO")).isEmpty());
        QVERIFY(!semQR.filter(QStringLiteral("SAT N°: 900.002.631")).isEmpty());
        // The app message does not depend on the QR code option and is still printed without it.
        QVERIFY(!semQR.filter(QStringLiteral("Consulte o QR Code pelo aplicativo")).isEmpty());
        int qr = 0, barras = 0;
        // The recorder still holds the first print, so the count looks at the last output.
        for (const ReportItem &i : dispositivo.saidas.last().paginas.first().itens) {
            qr += i.tipo == ReportItem::Tipo::QrCode;
            barras += i.tipo == ReportItem::Tipo::Barras;
        }
        QCOMPARE(qr, 0);
        QCOMPARE(barras, 2);
    }

    // The printer dialog before printing: opened on the receipt's printer, the operator's choice
    // prints, leaving it prints nothing.
    void relatorioComDialogoDaImpressora_data()
    {
        // An empty type stands for no output. The last row shows that the dialog opens before a
        // preview too, and that the preview is still what follows.
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("escolhida") << true << false << "imprime";
        QTest::newRow("deixada") << false << false << "";
        QTest::newRow("com preview") << true << true << "mostra";
    }
    void relatorioComDialogoDaImpressora()
    {
        QFETCH(bool, aceita);
        QFETCH(bool, preview);
        QFETCH(QString, tipo);
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        TestSupport::ReportRecorder dispositivo;
        // The recorder answers the dialog in the operator's place: accepted or left, and with
        // which printer and number of copies.
        dispositivo.configuraAceita = aceita;
        dispositivo.impressoraConfigurada = QStringLiteral("Bobina 2");
        dispositivo.copiasConfiguradas = 3;
        TPdvSATExtratoFortes extrato;
        extrato.SetDispositivo(&dispositivo);
        extrato.MostraSetup = true;
        extrato.MostraPreview = preview;
        extrato.Impressora = QStringLiteral("Bobina do caixa");
        extrato.ImprimirExtrato(&cfe);
        // Comparing the whole list shows that the dialog opened once and was offered the receipt's
        // printer.
        QCOMPARE(dispositivo.configuracoes, QStringList{QStringLiteral("Bobina do caixa")});
        // With nothing recorded this compares a null QString with the row's empty one, which are
        // equal; it also avoids calling first() on an empty list.
        QCOMPARE(dispositivo.saidas.isEmpty() ? QString() : dispositivo.saidas.first().tipo, tipo);
        if (tipo == QLatin1String("imprime")) {
            QCOMPARE(dispositivo.saidas.first().impressora, QStringLiteral("Bobina 2"));
            QCOMPARE(dispositivo.saidas.first().copias, 3);
        }
        // The receipt's own printer is not changed by the dialog.
        QCOMPARE(extrato.Impressora, QStringLiteral("Bobina do caixa"));
    }

    // The logo above the names or beside them, hidden when LogoVisible is off; the lines that must
    // stay whole are drawn smaller instead of wrapping; the QR code with the consumer beside it.
    void relatorioLogoEAjustes()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        // Lengthens the line with the registrations to 55 characters, more than the 48 columns, so
        // that it has to be drawn smaller.
        cfe.Emit.IM = QStringLiteral("123456789");
        cfe.Emit.xFant = QStringLiteral("FLORES MODA");
        TestSupport::ReportRecorder dispositivo;
        TPdvSATExtratoFortes extrato;
        extrato.SetDispositivo(&dispositivo);
        extrato.MostraPreview = false;
        QImage logo(77, 50, QImage::Format_RGB32);
        logo.fill(Qt::black);
        extrato.PictureLogo = logo;
        // Prints and returns a copy of the page. A reference into the recorder's list could dangle
        // once the next print adds an output.
        const auto imprime = [&]() {
            extrato.ImprimirExtrato(&cfe);
            return dispositivo.saidas.last().paginas.first();
        };
        // Returns the first item of a type, or a default item when there is none. The default's
        // type is Texto, which the check for a hidden logo further down relies on.
        const auto achar = [](const ReportPage &p, ReportItem::Tipo tipo) {
            for (const ReportItem &i : p.itens)
                if (i.tipo == tipo)
                    return i;
            return ReportItem{};
        };
        const auto textoCom = [](const ReportPage &p, const QString &trecho) {
            for (const ReportItem &i : p.itens)
                if (i.tipo == ReportItem::Tipo::Texto && i.texto.contains(trecho))
                    return i;
            return ReportItem{};
        };

        // Beside the names: the logo at the left, the trade name centred in the columns beside it.
        ReportPage p = imprime();
        ReportItem img = achar(p, ReportItem::Tipo::Imagem);
        QCOMPARE(img.tipo, ReportItem::Tipo::Imagem);
        QCOMPARE((QList<int>{img.linha, img.coluna}), (QList<int>{0, 0}));
        QCOMPARE(img.imagem, logo);
        // 77 x 50 pixels are 20 x 13 mm: 13 columns and 4 lines of the 48-column roll.
        QCOMPARE((QList<int>{img.colunas, img.linhas}), (QList<int>{13, 4}));
        const ReportItem fantasia = textoCom(p, cfe.Emit.xFant);
        QCOMPARE(fantasia.linha, 0);
        // The trade name shares the first line with the logo, so it has to start to the right of
        // the logo's last column.
        QVERIFY(fantasia.coluna > img.colunas);
        // The number line keeps to one line, drawn smaller.
        const ReportItem numero = textoCom(p, QStringLiteral("EXTRATO N° 000011 do CUPOM FISCAL ELETRÔNICO - SAT"));
        // The line has 50 characters for 48 columns, a scale of about 48 / 50 = 0.96. The lower
        // limit guards against text shrunk more than the fit needs.
        QVERIFY(numero.escala < 1 && numero.escala > 0.9);
        QCOMPARE(numero.colunas, 48);
        const ReportItem cnpj = textoCom(p, QStringLiteral("CNPJ:11.222.333/0001-81 IE:111.111.111.111 IM:123456789"));
        QVERIFY(cnpj.escala < 1);
        // Only the names go beside the logo; this line uses the full width and so must start below
        // it.
        QVERIFY(cnpj.linha >= img.linhas);
        const ReportItem legenda = textoCom(p, QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"));
        QVERIFY(legenda.escala < 1);
        // The consumer and the SAT number beside the QR code, on its lines.
        const ReportItem qr = achar(p, ReportItem::Tipo::QrCode);
        QVERIFY(qr.marcaUtf8);
        const ReportItem serie = textoCom(p, QStringLiteral("N° Série SAT 900.002.631"));
        QVERIFY(serie.negrito);
        // Strictly greater leaves at least one free column between the code and the text, and a
        // reader needs a blank margin around a QR code.
        QVERIFY(serie.coluna > qr.coluna + qr.colunas);
        QVERIFY(serie.linha >= qr.linha && serie.linha < qr.linha + qr.linhas);
        QVERIFY(textoCom(p, QStringLiteral("* Valor Aproximado dos Tributos dos Itens")).linha > qr.linha);

        // Above the names: centred, the names below it.
        extrato.ImprimeLogoLateral = false;
        p = imprime();
        img = achar(p, ReportItem::Tipo::Imagem);
        // Integer division: 35 / 2 gives column 17.
        QCOMPARE((QList<int>{img.linha, img.coluna}), (QList<int>{0, (48 - 13) / 2}));
        QCOMPARE(textoCom(p, cfe.Emit.xFant).linha, 4);
        // A logo file that reads is preferred; one that does not is ignored.
        QTemporaryDir dir;
        QImage arquivo(30, 30, QImage::Format_RGB32);
        arquivo.fill(Qt::red);
        QVERIFY(arquivo.save(dir.filePath(QStringLiteral("logo.png"))));
        extrato.Logo = dir.filePath(QStringLiteral("logo.png"));
        // Red against the black of PictureLogo: one pixel is enough to tell which of the two was
        // used.
        QCOMPARE(achar(imprime(), ReportItem::Tipo::Imagem).imagem.pixel(0, 0), arquivo.pixel(0, 0));
        extrato.Logo = dir.filePath(QStringLiteral("nao-existe.png"));
        // The path leads to no file, so the report falls back on PictureLogo without raising an
        // error.
        QCOMPARE(achar(imprime(), ReportItem::Tipo::Imagem).imagem, logo);
        extrato.LogoVisible = false;
        QCOMPARE(achar(imprime(), ReportItem::Tipo::Imagem).tipo, ReportItem::Tipo::Texto);
        // The hidden logo must give its lines back, so the name moves up to the first line. The
        // page is the one just printed, not a new print.
        QCOMPARE(textoCom(dispositivo.saidas.last().paginas.first(), cfe.Emit.xFant).linha, 0);

        // The end space and cut-sheet paper.
        const double altura = dispositivo.saidas.last().paginas.first().alturaPaginaMm();
        extrato.EspacoFinal = 48;
        const ReportPage comEspaco = imprime();
        QVERIFY(comEspaco.alturaPaginaMm() > altura);
        extrato.FormularioContinuo = false;
        // Off the roll the page has the fixed height of an A4 sheet, whatever the length of the
        // receipt.
        QCOMPARE(imprime().alturaPaginaMm(), 297.0);
    }

    // The PDF is the page the printer gets: its texts read back from the file.
    void relatorioPdfLido()
    {
        TCFe cfe;
        cfeEmitido(cfe, taProducao);
        QTemporaryDir dir;
        TPdvSATExtratoFortes extrato;
        extrato.Filtro = fiPDF;
        extrato.PathPDF = dir.path();
        extrato.ImprimirExtrato(&cfe);
        QProcess texto;
        // The final dash sends the text to standard output, and -layout keeps the pieces of a
        // printed line together, so that whole lines can be sought.
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), extrato.ArquivoPDF, QStringLiteral("-")});
        // A program that is absent or does not end within 30 seconds also lands here: the test
        // then fails with the name of what is needed, and is not skipped.
        QVERIFY2(texto.waitForFinished(30000) && texto.exitCode() == 0, "pdftotext (poppler-utils) is needed");
        const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(lido.contains(QStringLiteral("EXTRATO N° 000011 do CUPOM FISCAL ELETRÔNICO - SAT")), qPrintable(lido));
        QVERIFY(lido.contains(QStringLiteral("TOTAL R$")));
        QVERIFY(lido.contains(QStringLiteral("3515 0811 2223 3300 0181 5990 0002 6310 0001")));
    }

    void relatorioSemDispositivo()
    {
        TCFe cfe;
        cfeEmitido(cfe);
        // No filter and no device are set. The default filter writes no file, so the receipt has
        // nowhere to go and must say so instead of returning as if it had printed.
        TPdvSATExtratoFortes extrato;
        try {
            extrato.ImprimirExtrato(&cfe);
            QFAIL("sem dispositivo o extrato não pode ser impresso");
        } catch (const EPdvSATErro &e) {
            QCOMPARE(e.message(), QStringLiteral("Nenhum dispositivo de impressão associado ao extrato"));
        }
    }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a source file:
// it brings in the generated code through which Qt Test finds the slots.
PDV_TEST_MAIN(TstSatExtrato)
#include "tst_satextrato.moc"
