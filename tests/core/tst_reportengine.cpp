// The report datasets as JSON and the document-template engine: the JSON's shape with a master and
// its details, the layout of a template on the page's grid, template faults, and the PDF, HTML and
// text outputs.
#include <core/clientdataset.h>
#include <core/code128.h>
#include <core/datasetjson.h>
#include <core/reportengine.h>
#include <platform/pdverror.h>
#include <tests/support/testsupport.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// The tests go along the engine's path: datasets become JSON, ReportData reads that text, a parsed
// ReportTemplate lays it out as pages of items, and ReportOutput turns the pages into PDF, HTML,
// text or a painted image. Later tests fill ReportData by hand, to try the layout without
// datasets.
class TstReportEngine : public QObject {
    Q_OBJECT

    // "Dados" with two notes and "DadosItens" on nNF: two items of the first, one of the second.
    struct Notas {
        // The two detail sets hold a pointer to dados as their master, so the struct has to undo
        // the links itself when it ends.
        TClientDataSet dados, itens, vazio;
        Notas()
        {
            dados.SetName(QStringLiteral("Dados"));
            dados.AddField(QStringLiteral("nNF"), ftString, 255);
            dados.AddField(QStringLiteral("EmitNome"), ftString, 255);
            dados.CreateDataSet();
            itens.SetName(QStringLiteral("DadosItens"));
            itens.AddField(QStringLiteral("nNF"), ftString, 255);
            itens.AddField(QStringLiteral("ItemDescricao"), ftString, 120);
            itens.CreateDataSet();
            itens.SetIndexFieldNames(QStringLiteral("nNF"));
            // Links the items to the note through nNF on both sides; this makes the JSON place
            // them inside the note's record instead of beside it.
            itens.SetMasterSource(&dados, QStringLiteral("nNF"), QStringLiteral("nNF"));
            vazio.SetName(QStringLiteral("DadosCobranca"));
            vazio.AddField(QStringLiteral("nNF"), ftString, 255);
            vazio.CreateDataSet();
            // Linked like the items but left without rows, to show what an empty detail becomes.
            vazio.SetMasterSource(&dados, QStringLiteral("nNF"), QStringLiteral("nNF"));
            // The number is written into both the note and its items, since nNF alone decides
            // which note an item belongs to.
            for (const auto &[nota, nome, descricoes] : {std::tuple{"000000010", "LOJA & CIA", QStringList{"CAMISETA", "BERMUDA"}},
                                                         std::tuple{"000000011", "LOJA & CIA", QStringList{"MEIA"}}}) {
                dados.AppendRecord({QString::fromLatin1(nota), QString::fromLatin1(nome)});
                for (const QString &d : descricoes)
                    itens.AppendRecord({QString::fromLatin1(nota), d});
            }
        }
        ~Notas()
        {
            // A destructor's body runs before the members are destroyed, so both details are
            // unlinked while dados is still whole.
            itens.SetMasterSource(nullptr, {}, {});
            vazio.SetMasterSource(nullptr, {}, {});
        }
    };

    // Looks a field up by name in a record, which the JSON holds as an array of field objects. A
    // missing field gives a marker text, not an empty one, so it cannot pass for a field whose
    // value is empty.
    static QString valor(const QJsonArray &registro, const QString &campo)
    {
        for (const QJsonValue &v : registro)
            if (v.toObject().value(QStringLiteral("Name")).toString() == campo)
                return v.toObject().value(QStringLiteral("Value")).toString();
        return QStringLiteral("<ausente>");
    }

private slots:
    void jsonDeMestreEDetalhes()
    {
        Notas n;
        const QJsonDocument doc = QJsonDocument::fromJson(GerarJsonDataSets({&n.dados, &n.itens, &n.vazio}).toUtf8());
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), 1);  // the details live inside their master's records
        const QJsonObject dados = doc.array().first().toObject();
        QCOMPARE(dados.keys(), (QStringList{"Items", "Name"}));
        QCOMPARE(dados.value("Name").toString(), QStringLiteral("Dados"));
        const QJsonArray registros = dados.value("Items").toArray();
        QCOMPARE(registros.size(), 2);
        // A record lists its own fields first and then its details: nNF and EmitNome at 0 and 1,
        // DadosItens at 2, DadosCobranca at 3. The positions used below rest on that order.
        const QJsonArray primeiro = registros.first().toArray();
        QCOMPARE(primeiro.first().toObject(), (QJsonObject{{"Name", "nNF"}, {"Value", "000000010"}, {"Size", 255}, {"Type", "string"}}));
        QCOMPARE(valor(primeiro, "EmitNome"), QStringLiteral("LOJA & CIA"));
        const QJsonObject itens = primeiro.at(2).toObject();
        QCOMPARE(itens.value("Type").toString(), QStringLiteral("dataset"));
        QCOMPARE(itens.value("Name").toString(), QStringLiteral("DadosItens"));
        QCOMPARE(itens.value("IndexFieldNames").toString(), QStringLiteral("nNF"));
        QCOMPARE(itens.value("MasterFields").toString(), QStringLiteral("nNF"));
        // The master stands at its first note, whose two items are the rows expected here.
        QCOMPARE(itens.value("Items").toArray().size(), 2);
        QCOMPARE(valor(itens.value("Items").toArray().at(1).toArray(), "ItemDescricao"), QStringLiteral("BERMUDA"));
        // Each note shows only its own rows.
        const QJsonObject itensDoSegundo = registros.at(1).toArray().at(2).toObject();
        QCOMPARE(itensDoSegundo.value("Items").toArray().size(), 1);
        QCOMPARE(valor(itensDoSegundo.value("Items").toArray().first().toArray(), "ItemDescricao"), QStringLiteral("MEIA"));
        // An empty detail still gives one record of empty values.
        const QJsonArray cobranca = primeiro.at(3).toObject().value("Items").toArray();
        QCOMPARE(cobranca.size(), 1);
        QCOMPARE(valor(cobranca.first().toArray(), "nNF"), QString());
        // No datasets give an empty text, not an empty JSON array.
        QVERIFY(GerarJsonDataSets({}).isEmpty());
        // The engine reads that text back, leaving out the empty record.
        const ReportData d = ReportData::fromJson(GerarJsonDataSets({&n.dados, &n.itens, &n.vazio}));
        QCOMPARE(d.datasets.value("Dados").size(), 2);
        QCOMPARE(d.datasets.value("Dados").first().detalhes.value("DadosItens").size(), 2);
        QVERIFY(d.datasets.value("Dados").first().detalhes.value("DadosCobranca").isEmpty());
    }

    void leiaute()
    {
        Notas n;
        const ReportData d = ReportData::fromJson(GerarJsonDataSets({&n.dados, &n.itens}));
        // One template with most of the layout commands. "Nada" is a field the data does not have,
        // so its "se" block is dropped and its "senao" block is kept.
        const ReportTemplate t = ReportTemplate::parse(QStringLiteral("# comentário\npagina colunas=20 largura=40 margem=2\nbanda Dados\n"
                                                                       "  texto c n : {EmitNome}\n  linha\n  detalhe DadosItens\n"
                                                                       "    par : {ItemDescricao} | 10,00\n  fim\n  se Nada\n    texto : nunca\n  fim\n"
                                                                       "  senao Nada\n    texto d : nota {nNF}\n  fim\n  qrcode 10 : http://x/{nNF}\nfim\n"));
        const QList<ReportPage> paginas = t.render(d);
        // The band is laid out once for each of its records, and each record gets a page of its
        // own.
        QCOMPARE(paginas.size(), 2);
        const ReportPage &p = paginas.first();
        QCOMPARE(p.colunas, 20);
        QCOMPARE(p.larguraMm, 40.0);
        // The lines fill a grid of 20 columns. "LOJA & CIA" has 10 characters, so it is centred
        // behind 5 spaces; "par" puts 7 spaces between the 8 characters on its left and the 5 on
        // its right; "nota 000000010" has 14, so aligned right it gets 6.
        QCOMPARE(p.linhasTexto(), (QStringList{"     LOJA & CIA", "--------------------", "CAMISETA       10,00", "BERMUDA        10,00",
                                              "      nota 000000010", "http://x/000000010"}));
        const ReportItem &titulo = p.itens.first();
        QCOMPARE(titulo.coluna, 5);
        QVERIFY(titulo.negrito);
        const ReportItem &qr = p.itens.last();
        // Centred like a text: 10 columns wide on a page of 20 starts at column 5. A line is as
        // tall as two columns are wide, so the square code needs 5 lines.
        QCOMPARE(qr.tipo, ReportItem::Tipo::QrCode);
        QCOMPARE(qr.coluna, 5);
        QCOMPARE(qr.linhas, 5);
        // Title, rule, two items and the note's number take 5 lines, and the QR code another 5.
        QCOMPARE(p.linhas, 10);
        // The second page shows the second note's item in the place where the first has CAMISETA.
        QCOMPARE(paginas.at(1).linhasTexto().at(2), QStringLiteral("MEIA           10,00"));
    }

    // A record on cut sheets: its body flows over sheets of the template's length, the title on
    // the first, the header with "{Folha}" on each, the footer at each bottom, a detail record's
    // lines never parted; on a roll the same template is one page.
    void folhasCortadas_data()
    {
        QTest::addColumn<QString>("altura");
        QTest::addColumn<QList<QStringList>>("folhas"); // each sheet's texts, line by line from its top
        QTest::addColumn<int>("rodape");                // the footer's line on each sheet
        QTest::newRow("duas folhas de 10 linhas")
            << " altura=44"
            << QList<QStringList>{{"TITULO", "CAB 1/2", "I1", "-", "I2", "-", "I3", "-", "RODAPE"},
                                  {"CAB 2/2", "I4", "-", "I5", "-", "I6", "-", "I7", "-", "RODAPE"}}
            << 9;
        QTest::newRow("bobina: uma página só")
            << ""
            << QList<QStringList>{{"TITULO", "CAB 1/1", "I1", "-", "I2", "-", "I3", "-", "I4", "-", "I5", "-", "I6", "-",
                                   "I7", "-", "RODAPE"}}
            << 16;
    }
    void folhasCortadas()
    {
        QFETCH(QString, altura);
        QFETCH(QList<QStringList>, folhas);
        QFETCH(int, rodape);
        // Built by hand with the same shape fromJson gives: fields by name, and details as lists
        // of records.
        ReportRecord nota;
        for (int i = 1; i <= 7; ++i) {
            ReportRecord item;
            item.campos.insert(QStringLiteral("Item"), QStringLiteral("I%1").arg(i));
            nota.detalhes[QStringLiteral("Itens")] << item;
        }
        ReportData d;
        d.datasets[QStringLiteral("Dados")] << nota;
        // The height option is put into the page line through %1; empty text there makes the page
        // a roll.
        const ReportTemplate t = ReportTemplate::parse(
            QStringLiteral("pagina colunas=20 largura=40 margem=2%1\nbanda Dados\n  titulo\n    texto : TITULO\n  fim\n"
                           "  cabecalho\n    texto : CAB {Folha}\n  fim\n  rodape\n    texto : RODAPE\n  fim\n"
                           "  detalhe Itens\n    texto : {Item}\n    texto : -\n  fim\nfim\n")
                .arg(altura));
        const QList<ReportPage> paginas = t.render(d);
        QCOMPARE(paginas.size(), folhas.size());
        for (qsizetype n = 0; n < paginas.size(); ++n) {
            QStringList textos;
            // Blank lines are left out of this comparison, so the gap above the footer does not
            // show in it. The footer's line is therefore checked on its own below.
            for (const QString &l : paginas.at(n).linhasTexto())
                if (!l.trimmed().isEmpty())
                    textos << l.trimmed();
            QCOMPARE(textos, folhas.at(n));
            for (const ReportItem &i : paginas.at(n).itens)
                if (i.texto == QLatin1String("RODAPE"))
                    QCOMPARE(i.linha, rodape);
            // A cut sheet keeps its full length even where its lines do not fill it, as on the
            // first sheet.
            if (!altura.isEmpty())
                QCOMPARE(paginas.at(n).alturaPaginaMm(), 44.0);
        }
    }

    // Every symbol a pair of digits gives is 11 modules with an even bar total (the symbology's own
    // parity) and differs from every other: a mistyped width in the table shows here.
    void code128Simbolos()
    {
        QSet<QString> vistos;
        for (int v = 0; v < 100; ++v) {
            const QList<int> l = Code128::larguras(QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')), Code128::Subconjunto::C);
            // Start, one data symbol and check have 6 widths each and the stop has 7, which makes
            // 25.
            QCOMPARE(l.size(), 4 * 6 + 1);
            // Skips the 6 widths of the start symbol to reach the one for the digit pair.
            const QList<int> s = l.mid(6, 6);
            QCOMPARE(Code128::modulos(s), 11);
            // Widths alternate bar and space beginning with a bar, so the even positions are the
            // bars.
            QCOMPARE((s[0] + s[2] + s[4]) % 2, 0);
            QString chave;
            for (int w : s)
                chave += QString::number(w);
            // Each width is a single digit, so joining them gives a key that cannot be the same
            // for two different patterns.
            QVERIFY2(!vistos.contains(chave), qPrintable(chave));
            vistos << chave;
        }
    }

    void code128_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("soC");
        // Symbols have 11 modules and the stop has 13. In subset C two digits share a symbol, so
        // the first row's 22 digits give 11 symbols, 13 with start and check: 13 * 11 + 13 = 156.
        QTest::addColumn<int>("modulos");  // 0: refused
        // Start, the symbols, check, stop.
        QTest::newRow("meia chave em C") << "3515081122233300018159" << true << 11 * 13 + 13;
        QTest::newRow("texto em B") << "CFe-1" << false << 11 * 7 + 13;
        // In subset B a character takes a whole symbol: 3 digits with start and check make 5
        // symbols, 5 * 11 + 13 = 68 modules.
        QTest::newRow("dígitos ímpares em B") << "123" << false << 11 * 5 + 13;
        // Subset C holds digits in pairs, so with three of them one would be left over; asking for
        // C here is refused instead of falling back to B.
        QTest::newRow("dígitos ímpares pedindo C") << "123" << true << 0;
        QTest::newRow("letra pedindo C") << "12AB" << true << 0;
        QTest::newRow("acento") << "AÇÃO" << false << 0;
        QTest::newRow("vazio") << "" << false << 0;
    }

    void code128()
    {
        QFETCH(QString, texto);
        QFETCH(bool, soC);
        QFETCH(int, modulos);
        // Without soC the encoder picks the subset itself; the rows here that it accepts this way
        // must begin with start B.
        const auto sub = soC ? Code128::Subconjunto::C : Code128::Subconjunto::Automatico;
        if (modulos == 0) {
            QVERIFY_THROWS_EXCEPTION(PdvError, Code128::larguras(texto, sub));
            return;
        }
        const QList<int> l = Code128::larguras(texto, sub);
        QCOMPARE(Code128::modulos(l), modulos);
        // Start C is 211232, start B 211214; the stop ends in a bar.
        QCOMPARE(l.mid(0, 6), texto.size() % 2 == 0 && texto.at(0).isDigit() ? (QList<int>{2, 1, 1, 2, 3, 2}) : (QList<int>{2, 1, 1, 2, 1, 4}));
        // The stop is the one pattern with 7 widths: 2 + 3 + 3 + 1 + 1 + 1 + 2 = 13 modules.
        QCOMPARE(l.mid(l.size() - 7), (QList<int>{2, 3, 3, 1, 1, 1, 2}));
    }

    // A barcode takes the page's width and its lines; its text reads on the first; a text no barcode
    // holds is refused at the layout, and the outputs draw it.
    void barrasNoLeiaute()
    {
        ReportData d;
        // K has an even number of digits, which a barcode can hold; R has accented letters, which
        // it cannot.
        d.datasets["D"] = {ReportRecord{{{"K", "12345678"}, {"R", "ÁÉ"}}, {}}};
        const QList<ReportPage> p = ReportTemplate::parse("pagina colunas=20\nbanda D\nbarras 3 : {K}\ntexto : fim\nfim").render(d);
        const ReportItem &b = p.first().itens.first();
        QCOMPARE(b.tipo, ReportItem::Tipo::Barras);
        QCOMPARE(b.colunas, 20);
        QCOMPARE(b.linhas, 3);
        // 3 lines of bars and 1 of text. The text form below still has just two entries, since the
        // barcode's lower lines add no empty ones.
        QCOMPARE(p.first().linhas, 4);
        QCOMPARE(p.first().linhasTexto(), (QStringList{"12345678", "fim"}));
        QVERIFY(ReportOutput::html(p).contains(QStringLiteral("alt=\"12345678\"")));
        QImage img(400, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter must end before the pixels are read, hence the inner block.
            QPainter painter(&img);
            ReportOutput::desenha(painter, p.first(), 4);
        }
        // The bars are drawn across the barcode's lines: some column of the first line is black.
        const double y = (p.first().margemMm + p.first().alturaLinhaMm()) * 4;
        // Looks for any dark pixel along one row, because the exact place of a bar depends on the
        // margins and the scale.
        bool preto = false;
        for (int x = 0; x < img.width() && !preto; ++x)
            preto = qGray(img.pixel(x, int(y))) < 64;
        QVERIFY(preto);
        // Fails in render(), as the field's value is not known before. The missing height in the
        // next check is a fault of the template itself, so parse() alone already throws.
        QVERIFY_THROWS_EXCEPTION(PdvError, ReportTemplate::parse("pagina colunas=20\nbanda D\nbarras 2 : {R}\nfim").render(d));
        QVERIFY_THROWS_EXCEPTION(PdvError, ReportTemplate::parse("pagina colunas=20\nbanda D\nbarras : {K}\nfim"));
    }

    // Pictures, the columns beside a picture or a QR code, and texts drawn smaller to keep to a line.
    void figurasEAjuste()
    {
        ReportData d;
        // The texts are sized for a page of 20 columns: Cnpj has 28 characters and can be shrunk
        // to fit, while Longo has 44 and is too long even at the smallest size.
        d.datasets["D"] = {ReportRecord{{{"Nome", "LOJA"}, {"Cnpj", "CNPJ:12.345.678/0001-95 IE:1"},
                                         {"Longo", "EXTRATO N° 000011 do CUPOM FISCAL ELETRONICO"}, {"Url", "http://q/1"}},
                                        {}}};
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::black);
        // The single picture given. The template also asks for "Nenhuma", which has no picture, to
        // show what a missing one does to the layout.
        d.imagens["Logo"] = logo;
        const ReportTemplate t = ReportTemplate::parse(
            "pagina colunas=20 largura=40\nbanda D\nlado imagem 6 3 : Logo\ntexto c : {Nome}\nfim\nimagem 6 2 : Nenhuma\n"
            "texto c a : {Cnpj}\ntexto c a : {Longo}\nlado qrcode 8 bom : {Url}\ntexto : ao lado\nfim\nlado imagem 6 3 : Nenhuma\n"
            "texto c : sem logo\nfim\ntexto : depois\nfim");
        const ReportPage p = t.render(d).first();
        QCOMPARE(p.linhasTexto(), (QStringList{"           LOJA", "CNPJ:12.345.678/0001-95 IE:1", " EXTRATO N° 000011 do CUPOM FISCAL",
                                              "       ELETRONICO", "http://q/1", "         ao lado", "      sem logo", "depois"}));
        const ReportItem &img = p.itens.at(0);
        QCOMPARE(img.tipo, ReportItem::Tipo::Imagem);
        // The picture's box is exactly what the template asked for, 6 columns by 3 lines, whatever
        // the picture's own size.
        QCOMPARE((QList<int>{img.linha, img.coluna, img.colunas, img.linhas}), (QList<int>{0, 0, 6, 3}));
        QCOMPARE(img.imagem, logo);
        // Beside the picture: the region's own centre; below it once the picture ends.
        QCOMPARE((QList<int>{p.itens.at(1).linha, p.itens.at(1).coluna}), (QList<int>{0, 11}));
        const ReportItem &cnpj = p.itens.at(2);
        QCOMPARE((QList<int>{cnpj.linha, cnpj.coluna, cnpj.colunas}), (QList<int>{3, 0, 20}));
        // Shrunk just as far as needed: 28 characters in 20 columns give a scale of 20 / 28.
        QVERIFY(qAbs(cnpj.escala - 20.0 / 28) < 1e-9);
        // Too long even at the smallest size: wrapped at it.
        QVERIFY(qAbs(p.itens.at(3).escala - 6.0 / 11) < 1e-9);
        // At 6 / 11 a line of 20 columns holds 36 characters. The first words take 33 and the last
        // one would make 44, so it goes to the next line at the same scale.
        QCOMPARE(p.itens.at(4).linha, 5);
        const ReportItem &qr = p.itens.at(5);
        QCOMPARE(qr.tipo, ReportItem::Tipo::QrCode);
        // The option "bom" of the command sets this mark on the item.
        QVERIFY(qr.marcaUtf8);
        QCOMPARE((QList<int>{qr.linha, qr.coluna, qr.colunas, qr.linhas}), (QList<int>{6, 0, 8, 4}));
        // One column stays free beside the block: 8 + 1 = 9 here. By the same rule the picture's
        // text has columns 7 to 19, and "LOJA" centred in those 13 starts at 7 + 4 = 11.
        QCOMPARE((QList<int>{p.itens.at(6).linha, p.itens.at(6).coluna}), (QList<int>{6, 9}));
        // No picture of that name: the block takes the whole width, below the QR code.
        QCOMPARE((QList<int>{p.itens.at(7).linha, p.itens.at(7).coluna}), (QList<int>{10, 6}));
        // Picture 3, Cnpj 1, Longo 2, QR code 4, and one line for each of the last two texts.
        QCOMPARE(p.linhas, 12);

        // The HTML keeps the texts beside their picture and marks the smaller ones.
        const QString html = ReportOutput::html({p});
        // The indent is counted from the edge of the picture or code, not of the page: 11 - 6 = 5
        // spaces before "LOJA" and 9 - 8 = 1 before "ao lado".
        QVERIFY2(html.contains(QStringLiteral("<td><pre>     LOJA\n")) && html.contains(QStringLiteral("<td><pre> ao lado\n")), qPrintable(html));
        // 20 / 28 is 0,714, written as 71 percent.
        QVERIFY(html.contains(QStringLiteral("<span style=\"font-size:71%\">CNPJ:12.345.678/0001-95 IE:1</span>")));
        // The logo and the QR code; the two pictures that were not found leave no image in the
        // HTML.
        QCOMPARE(html.count(QStringLiteral("src=\"data:image/png;base64,")), 2);
        // The picture is drawn in its box: black where the logo lies, white beside the QR code's text.
        QImage pintura(int(p.larguraPaginaMm() * 4), int(p.alturaPaginaMm() * 4), QImage::Format_RGB32);
        pintura.fill(Qt::white);
        {
            QPainter painter(&pintura);
            ReportOutput::desenha(painter, p, 4);
        }
        // Column width, line height and margin in pixels, at the 4 pixels per millimetre used for
        // the painting, so that points can be named by their place on the grid.
        const double col = p.larguraColunaMm() * 4, lin = p.alturaLinhaMm() * 4, m = p.margemMm * 4;
        QCOMPARE(qGray(pintura.pixel(int(m + 3 * col), int(m + 0.5 * lin))), 0);
        // The logo is twice as wide as it is high. Kept in proportion across 6 columns it covers
        // 1,5 of its 3 lines from the top, so the third line of the box stays white.
        QCOMPARE(qGray(pintura.pixel(int(m + 3 * col), int(m + 2.5 * lin))), 255);
        // The mark changes the code itself, so the same text gives two different images.
        QVERIFY(ReportOutput::qrCode(QStringLiteral("ID|1"), true) != ReportOutput::qrCode(QStringLiteral("ID|1")));
    }

    void quebraDeTexto()
    {
        ReportData d;
        d.datasets["D"] = {ReportRecord{{{"T", "uma palavra muitolongademaisparacaber fim\r\nsegunda"}}, {}}};
        const QList<ReportPage> p = ReportTemplate::parse("pagina colunas=12\nbanda D\ntexto : {T}\ntexto x : expandido!\nfim").render(d);
        // Lines break at spaces. A word longer than the 12 columns is cut at 12, and its last
        // letter shares a line with the next word; a line end in the data also starts a new line.
        // Expanded letters take two columns, so 6 of them fill a line.
        QCOMPARE(p.first().linhasTexto(), (QStringList{"uma palavra", "muitolongade", "maisparacabe", "r fim", "segunda", "expand", "ido!"}));
        // Width is counted in columns, not letters: the 4 characters of "ido!" take 8.
        QCOMPARE(p.first().itens.last().colunas, 8);
    }

    void modelosComFalha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem banda") << "pagina colunas=40" << "Modelo de relatório inválido: sem banda";
        // The one "fim" closes the "se" block, so the band is still open when the text ends.
        // Faults found at the end, like this one and a missing band, have no line number in their
        // message.
        QTest::newRow("sem fim") << "banda D\nse X\ntexto : a\nfim" << "Modelo de relatório inválido: falta \"fim\"";
        QTest::newRow("comando desconhecido") << "banda D\nnegrito : a\nfim" << "Modelo de relatório inválido na linha 2: comando \"negrito\" desconhecido";
        QTest::newRow("par sem barra") << "banda D\npar : a\nfim" << "Modelo de relatório inválido na linha 2: \"par\" sem \"|\"";
        // The line number counts from 1, and the message quotes the option as it was written.
        QTest::newRow("colunas zero") << "pagina colunas=0\nbanda D\nfim" << "Modelo de relatório inválido na linha 1: valor inválido em \"colunas=0\"";
        QTest::newRow("fora da banda") << "banda D\nfim\ntexto : a" << "Modelo de relatório inválido na linha 3: comando depois do fim da banda";
        QTest::newRow("lado de um texto") << "banda D\nlado texto 5 : a\nfim\nfim" << "Modelo de relatório inválido na linha 2: \"lado\" pede \"qrcode\" ou \"imagem\"";
        QTest::newRow("imagem sem altura") << "banda D\nimagem 5 : Logo\nfim" << "Modelo de relatório inválido na linha 2: \"imagem\" sem a altura em linhas";
        // Option "a", the shrinking to one line, is known to "texto" but not to "par": options are
        // checked command by command.
        QTest::newRow("ajuste num par") << "banda D\npar a : a | b\nfim" << "Modelo de relatório inválido na linha 2: opção \"a\" desconhecida";
    }
    void modelosComFalha()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        // Caught by hand, since the message has to be compared and not just the exception's type.
        try {
            ReportTemplate::parse(texto);
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    void saidas()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/relatorio-XXXXXX"));
        ReportData d;
        // The first value has characters that are special in HTML and the second an accent, so
        // escaping and encoding are checked in the outputs; two records also give two pages.
        d.datasets["D"] = {ReportRecord{{{"N", "Camiseta <azul> & cia"}}, {}}, ReportRecord{{{"N", "Segunda página"}}, {}}};
        const QList<ReportPage> p = ReportTemplate::parse("pagina colunas=32 largura=72\nbanda D\ntexto n : {N}\nqrcode 16 : http://sefaz/qr?p=1\nfim")
                                        .render(d);
        const QString pdf = dir.filePath(QStringLiteral("saida.pdf"));
        ReportOutput::pdf(p, pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The signature a PDF file begins with.
        QVERIFY(f.read(5) == "%PDF-");
        f.close();
        // Reading the text back with an outside tool shows that it is stored in the PDF as text
        // and not as a drawing. The test fails where pdftotext is not installed.
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(texto.waitForFinished(30000) && texto.exitCode() == 0, "pdftotext (poppler-utils) is needed");
        const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(lido.contains(QStringLiteral("Camiseta <azul> & cia")) && lido.contains(QStringLiteral("Segunda página")), qPrintable(lido));
        // pdftotext ends each page with a form feed, so this counts the pages.
        QCOMPARE(lido.count(QLatin1Char('\f')), 2);
        // The same PDF into a stream, titled; a cut-sheet page keeps its least length.
        QBuffer fluxo;
        // This form of pdf() writes to a device that the caller has opened.
        fluxo.open(QIODevice::WriteOnly);
        ReportOutput::pdf(p, fluxo, QStringLiteral("Extrato"));
        QVERIFY(fluxo.data().startsWith("%PDF-"));
        // The title is stored in the PDF with two bytes per letter, so 7 letters give 14 bytes.
        // The length must be given, because QByteArray would otherwise stop at the first zero
        // byte.
        QVERIFY(fluxo.data().contains(QByteArray("\0E\0x\0t\0r\0a\0t\0o", 14)));
        // A copy, so that the pages compared below keep their own height.
        ReportPage folha = p.first();
        folha.alturaMinimaMm = 297;
        QCOMPARE(folha.alturaPaginaMm(), 297.0);

        const QString html = ReportOutput::html(p);
        // The option "n" becomes bold, and the special characters of the value are escaped.
        QVERIFY(html.contains(QStringLiteral("<b>Camiseta &lt;azul&gt; &amp; cia</b>")));
        QVERIFY(html.contains(QStringLiteral("src=\"data:image/png;base64,")));
        // Lines end in CR LF. The form feed stands between the pages, so there is none after the
        // last, and a QR code is given by its text.
        QCOMPARE(ReportOutput::texto(p), QStringLiteral("Camiseta <azul> & cia\r\nhttp://sefaz/qr?p=1\r\n\fSegunda página\r\nhttp://sefaz/qr?p=1\r\n"));

        // A folder that does not exist: the failure is told, nothing half written.
        try {
            ReportOutput::pdf(p, dir.filePath(QStringLiteral("nao/existe.pdf")));
            QFAIL("no failure");
        } catch (const PdvError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nao/existe.pdf"))));
    }
};

// Painting texts and writing the PDF need fonts, which Qt provides with a QGuiApplication, so the
// guiless main would not do here.
PDV_TEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"
