// The converters over the project's pl_009o dictionary: TX2 lines (commands, field lines, their
// errors with the line's index), the JSON lot of the same note, the front's layout kinds and
// dictionary, and XML notes read back into datasets (protocol data, versions, every repeated
// group under its own parent) so that saving them again writes the same note.
#include <kit/nfce/zovnfceconverter.h>
#include <kit/nfce/zovnfceconvtxtdataset.h>
#include <kit/nfce/zovnfceconvxmltodataset.h>
#include <kit/nfce/zovnfceexception.h>

#include <platform/fiscalxml/zovverudidu.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

// One pl_009o note in TX2: issuer, two items, a cash payment.
const char kConverterNota[] =
    "INCLUIR\r\n"
    "versao_A02=4.00\r\n"
    "cUF_B02=35\r\ncNF_B03=123\r\nnatOp_B04=VENDA\r\nmod_B06=65\r\nserie_B07=1\r\nnNF_B08=9\r\n"
    "dhEmi_B09=2026-12-14T10:00:00-03:00\r\ntpNF_B11=1\r\nidDest_B11a=1\r\ncMunFG_B12=3550308\r\ntpImp_B21=4\r\ntpEmis_B22=1\r\n"
    "tpAmb_B24=2\r\nfinNFe_B25=1\r\nindFinal_B25a=1\r\nindPres_B25b=1\r\nprocEmi_B26=0\r\nverProc_B27=PDV\r\n"
    "CNPJ_C02=12345678000195\r\nxNome_C03=Loja & Cia \r\nCRT_C21=1\r\n"
    "INCLUIRITEM\r\nnItem_H02=1\r\ncProd_I02=P1\r\nxProd_I04=CAMISETA\r\norig_N11=0\r\nCSOSN_N12a=102\r\nSALVARITEM\r\n"
    "INCLUIRITEM\r\nnItem_H02=2\r\ncProd_I02=P2\r\nxProd_I04=BERMUDA\r\norig_N11=0\r\nCSOSN_N12a=102\r\nSALVARITEM\r\n"
    "vNF_W16=20.00\r\nmodFrete_X02=9\r\ninfCpl_Z03=a=b\r\n"
    "INCLUIRPARTE=YA\r\ntPag_YA02=01\r\nvPag_YA03=20.00\r\nSALVARPARTE=YA\r\n"
    "vTroco_YA09=0.00\r\n"
    "   SALVAR   \r\n";

} // namespace

// Three helpers feed the tests: tx2() converts TX2 text, notaCompleta() builds a note through the
// dataset calls, and ler() reads XML back into a dataset. They all need the dictionary paths that
// initTestCase() fills in, which Qt Test runs before the first test. The work files live in the
// QTemporaryDir, which by default is deleted along with the test object.
class TstZovNFCeConverter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfceconv-XXXXXX")};
    // Two dictionaries: notaCompleta() and ler() take the first for packages from pl_009 on and
    // the second for older ones, so a note is written and read back with the same one.
    QString m_dicionario, m_dicionarioAntigo;
    QString m_templates;

    // The two forms return different text: with ds the notes of the lot are joined with nothing
    // between them, without it the converter's own result comes back, where a CRLF follows the
    // note. A caller that wants to look into the dataset afterwards passes conv too, as tx2Nota()
    // does, because the local converter is gone on return.
    QString tx2(const QString &texto, TzovNFCeDataSets **ds = nullptr, TzovNFCeConvTXTDataSet *conv = nullptr)
    {
        TzovNFCeConvTXTDataSet proprio;
        TzovNFCeConvTXTDataSet &c = conv ? *conv : proprio;
        c.SetVersaoEsquema(pl_009o);
        c.SetXMLDicionario(m_dicionario);
        c.SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erro")));
        c.SetTXT(texto);
        if (ds) {
            c.Converter(*ds);
            return (*ds)->LoteNFCe().join(QString());
        }
        return c.Converter();
    }
    static void set(TzovNFCeDataSets &ds, const QString &campo, const QString &valor) { ds.Campo(campo).SetAsString(valor); }

    // A note with every repeated group twice, written by the layout of the package.
    QString notaCompleta(TVersaoEsquema v, bool cana = false)
    {
        // Relies on the enum being in package order: pl_009g and pl_009o fall on the 4.00 side,
        // pl_006r on the 2.00 side.
        const bool v4 = v >= pl_009;
        TzovNFCeDataSets ds;
        ds.SetVersaoEsquema(int(v));
        ds.SetXMLDicionario(v4 ? m_dicionario : m_dicionarioAntigo);
        ds.Incluir();
        for (const auto &[c, valor] : QList<QPair<const char *, const char *>>{
                 {"versao_A02", v4 ? "4.00" : "2.00"}, {"cUF_B02", "35"}, {"cNF_B03", "123"}, {"natOp_B04", "VENDA"}, {"mod_B06", "65"},
                 {"serie_B07", "1"}, {"nNF_B08", "9"}, {"dhEmi_B09", "2026-12-14T10:00:00-03:00"}, {"tpNF_B11", "1"}, {"tpEmis_B22", "1"},
                 {"tpAmb_B24", "2"}, {"CNPJ_C02", "12345678000195"}, {"xNome_C03", "Loja & Cia"}, {"xLgr_C06", "RUA A"}, {"CRT_C21", "1"},
                 {"CPF_E03", "12345678909"}, {"xNome_E04", "MARIA"}, {"vNF_W16", "20.00"}, {"vProd_W07", "20.00"}, {"modFrete_X02", "1"},
                 {"xNome_X06", "TRANSPORTES"}, {"placa_X19", "ABC1234"}, {"infCpl_Z03", "Obrigado"}, {"nFat_Y03", "F1"}}) {
            set(ds, QLatin1String(c), QString::fromUtf8(valor));
        }
        // A part is opened, filled and saved before the next one starts, so two rounds with the
        // same name give two records. The first holds a 44-digit access key.
        ds.IncluirPart(QStringLiteral("NREF"));
        set(ds, v4 ? "refNFe_BA02" : "refNFe_B13", QStringLiteral("35261212345678000195650010000000011000000010"));
        ds.SalvarPart(QStringLiteral("NREF"));
        ds.IncluirPart(QStringLiteral("NREF"));
        // The 4.00 note refers to its second document by state and number, which comes out as a
        // refNF group instead of refNFe, so both shapes of NFref are read back. The older note
        // uses a second key.
        if (v4) {
            set(ds, "cUF_BA04", "35");
            set(ds, "nNF_BA09", "5");
        } else {
            set(ds, "refNFe_B13", QStringLiteral("35261212345678000195650010000000021000000020"));
        }
        ds.SalvarPart(QStringLiteral("NREF"));
        // Values carry the item's number (P1, P2, 1.00, 2.00), so items that were swapped or
        // merged on reading would change the saved XML.
        for (int i = 1; i <= 2; ++i) {
            ds.IncluirItem();
            const QString n = QString::number(i);
            set(ds, "nItem_H02", n);
            set(ds, "cProd_I02", "P" + n);
            set(ds, "xProd_I04", "ITEM " + n);
            set(ds, "orig_N11", "0");
            set(ds, "CST_N12", "00");
            set(ds, "vBC_N15", n + ".00");
            set(ds, "CST_Q06", "07");
            set(ds, "infAdProd_V01", "obs " + n);
            if (v4) {
                set(ds, "vTotTrib_M02", n + ".50");
                // Item 1 gets one batch (L1-1) and item 2 gets two (L2-1, L2-2). With unequal
                // counts, a batch read under the wrong item shows up in the comparison.
                for (int l = 1; l <= i; ++l) {
                    ds.IncluirPart(QStringLiteral("I80"));
                    set(ds, "nLote_I81", QStringLiteral("L%1-%2").arg(i).arg(l));
                    set(ds, "qLote_I82", "1");
                    ds.SalvarPart(QStringLiteral("I80"));
                }
            }
            // Comes after the batches: they have to be added while their item is still open.
            ds.SalvarItem();
        }
        for (int i = 1; i <= 2; ++i) {
            ds.IncluirPart(QStringLiteral("VOL"));
            set(ds, "qVol_X27", QString::number(i));
            // The count runs down here: volume 1 gets 3 - 1 = 2 seals (S1-1, S1-2) and volume 2
            // gets 3 - 2 = 1 (S2-1).
            for (int l = 1; l <= 3 - i; ++l) {
                ds.IncluirPart(QStringLiteral("LACRE"));
                set(ds, "nLacre_X34", QStringLiteral("S%1-%2").arg(i).arg(l));
                ds.SalvarPart(QStringLiteral("LACRE"));
            }
            // The volume is saved after its seals, so LACRE parts are nested inside the open VOL
            // part.
            ds.SalvarPart(QStringLiteral("VOL"));
        }
        ds.IncluirPart(QStringLiteral("DUP"));
        set(ds, "nDup_Y08", "001");
        ds.SalvarPart(QStringLiteral("DUP"));
        ds.IncluirPart(QStringLiteral("OBSCONT"));
        set(ds, "xCampo_Z05", "loja");
        set(ds, "xTexto_Z06", "filial 2");
        ds.SalvarPart(QStringLiteral("OBSCONT"));
        if (v4) {
            // Two payment records, the count that leituraComProtocolo() expects in YA. The change
            // and the CNPJ that follow are set once, outside the YA part.
            for (const char *t : {"01", "03"}) {
                ds.IncluirPart(QStringLiteral("YA"));
                set(ds, "tPag_YA02", t);
                set(ds, "vPag_YA03", "10.00");
                set(ds, "cAut_YA07", "A1");
                ds.SalvarPart(QStringLiteral("YA"));
            }
            set(ds, "vTroco_YA09", "1.00");
            set(ds, "CNPJ_ZD02", "11222333000181");
        } else {
            ds.IncluirPart(QStringLiteral("YA"));
            set(ds, "tPag_YA02", "01");
            set(ds, "vPag_YA03", "20.00");
            ds.SalvarPart(QStringLiteral("YA"));
        }
        // Unlike the seals, FORDIA and DEDUC are opened after CANA has been saved, and still come
        // out inside its cana element: leituraVersao3() expects forDia between safra and qTotGer,
        // and deduc after the total.
        if (cana) {
            ds.IncluirPart(QStringLiteral("CANA"));
            set(ds, "safra_ZC02", "2026/2027");
            set(ds, "qTotGer_ZC09", "100");
            ds.SalvarPart(QStringLiteral("CANA"));
            ds.IncluirPart(QStringLiteral("FORDIA"));
            set(ds, "dia_ZC05", "3");
            set(ds, "qtde_ZC06", "10");
            ds.SalvarPart(QStringLiteral("FORDIA"));
            ds.IncluirPart(QStringLiteral("DEDUC"));
            set(ds, "xDed_ZC11", "FRETE");
            set(ds, "vDed_ZC12", "1.00");
            ds.SalvarPart(QStringLiteral("DEDUC"));
        }
        ds.Salvar();
        // Salvar() puts the finished note into the lot; last() needs a list that isn't empty, so
        // it can't come before the save.
        return ds.LoteNFCe().last();
    }
    // Reads XML into a dataset that the caller owns and that outlives the reader. The
    // authorisation lines belong to the reader, so they are copied out here, after the conversion,
    // when dados is given.
    std::unique_ptr<TzovNFCeDataSets> ler(const QString &xml, TVersaoEsquema v, QStringList *dados = nullptr)
    {
        TzovVerUdidu u;
        TzovNFCeConvXmlToDataset leitor(&u);
        leitor.SetVersaoEsquema(v);
        leitor.SetXmlDicionario(v >= pl_009 ? m_dicionario : m_dicionarioAntigo);
        leitor.SetXml(xml);
        auto ds = leitor.ConvertDataset();
        if (dados)
            *dados = leitor.DadosAutorizacao();
        return ds;
    }
    // Keeps the note up to and including its closing infNFe tag, which is 9 characters long, and
    // drops the supplement behind it. Without that tag indexOf() gives -1 and the result is the
    // first 8 characters, so a comparison with a whole note fails.
    static QString semSupl(const QString &xml) { return xml.left(xml.indexOf(QStringLiteral("</infNFe>")) + 9); }

private slots:
    void initTestCase()
    {
        m_templates = m_dir.filePath(QStringLiteral("Templates/vm60"));
        // QFile::copy() doesn't create folders, so the path has to exist first. The Conversor
        // subfolder and the file name are what the front looks for below its template folder in
        // json().
        QVERIFY(QDir().mkpath(m_templates + QStringLiteral("/Conversor")));
        m_dicionario = m_templates + QStringLiteral("/Conversor/NFCeDataSets.xml");
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"), m_dicionario));
        // The older packages' reference key.
        QFile f(m_dicionario);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(f.readAll());
        // Adds refNFe_B13 in front of refNFe_BA02 and keeps the latter. If the dictionary no
        // longer held this exact text, replace() would change nothing and the older notes would
        // lack the field that notaCompleta() sets.
        texto.replace(QStringLiteral("<campo nome=\"refNFe_BA02\""), QStringLiteral("<campo nome=\"refNFe_B13\" tamanho=\"44\" visible=\"s\" tpnode=\"elemento\"/>"
                                                                                    "<campo nome=\"refNFe_BA02\""));
        m_dicionarioAntigo = m_dir.filePath(QStringLiteral("NFCeDataSetsAntigo.xml"));
        QFile antigo(m_dicionarioAntigo);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        // The file is flushed and closed when antigo goes out of scope, before the first test
        // reads it.
        antigo.write(texto.toUtf8());
    }

    void tx2Nota()
    {
        TzovNFCeDataSets *ds = nullptr;
        // Declared here and handed to tx2() so that the converter is still alive while ds is
        // examined below.
        TzovNFCeConvTXTDataSet conv;
        const QString xml = tx2(QString::fromUtf8(kConverterNota), &ds, &conv);
        QVERIFY(xml.startsWith(QStringLiteral("<infNFe Id=\"NFe")));
        // The code 123 is padded with zeros to eight digits.
        QCOMPARE(ds->Campo(QStringLiteral("cNF_B03")).AsString(), QStringLiteral("00000123"));
        // The text has a trailing space and a bare ampersand. The field already holds the trimmed
        // and escaped value, before any XML is written.
        QCOMPARE(ds->Campo(QStringLiteral("xNome_C03")).AsString(), QStringLiteral("Loja &amp; Cia"));
        // The line is split at its first equals sign, so later ones stay in the value.
        QCOMPARE(ds->Campo(QStringLiteral("infCpl_Z03")).AsString(), QStringLiteral("a=b"));
        QVERIFY(xml.contains(QStringLiteral("<xNome>Loja &amp; Cia</xNome>")));
        // The space in the search text matters: it matches det with its attribute but not detPag.
        QCOMPARE(xml.count(QStringLiteral("<det ")), 2);
        QVERIFY(TzovVerUdidu::IsValidXml(xml));
        // The first form gives the lot, a note a line; the file of the text converts alike.
        QCOMPARE(tx2(QString::fromUtf8(kConverterNota)), xml + QStringLiteral("\r\n"));
        const QString arquivo = m_dir.filePath(QStringLiteral("lote.tx2"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The accented letter goes into the file as UTF-8, so this also checks how the file's
        // bytes are decoded.
        f.write(QByteArray(kConverterNota).replace("Loja & Cia", "Lojá & Cia"));
        // Closed before the conversion, as buffered bytes might otherwise not be on disk when the
        // converter opens the path.
        f.close();
        QVERIFY(tx2(arquivo).contains(QStringLiteral("<xNome>Lojá &amp; Cia</xNome>")));
    }

    void tx2Erros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // Commands are case-sensitive: the lower-case word is taken for a field name. The index
        // counts from zero, so INCLUIR is 0, cUF_B02 is 1 and salvar is 2.
        QTest::newRow("comando em minúsculas") << "INCLUIR\r\ncUF_B02=35\r\nsalvar"
                                               << "Não foi possível converter a Linha: [2] salvar\rErro: Campo salvar não encontrado";
        // The name isn't trimmed before the equals sign, hence the two spaces in the message: one
        // from the name, one from the sentence. The lines here end in LF alone, which also splits
        // them.
        QTest::newRow("espaço antes do igual") << "INCLUIR\ncUF_B02 =35\n"
                                               << "Não foi possível converter a Linha: [1] cUF_B02 =35\rErro: Campo cUF_B02  não encontrado";
        QTest::newRow("nota não salva") << "INCLUIR\r\ncUF_B02=35" << "NFCe não foi Salva.";
        QTest::newRow("vazio") << "" << "Conteúdo a ser convertido é inválido.";
    }
    void tx2Erros()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        try {
            // QFAIL behind the call ends the test if nothing is thrown; an exception of another
            // type isn't caught here and fails it as well.
            tx2(texto);
            QFAIL("converted");
        } catch (const EzovNFCeDataSetsException &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    void json()
    {
        const QString tx = QString::fromUtf8(kConverterNota);
        QString j = QStringLiteral("[");
        // Turns the TX2 lines into an array of one-key objects in the same order. SkipEmptyParts
        // drops the empty piece behind the last CRLF, which would otherwise become an object with
        // an empty name.
        for (const QString &linha : tx.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const qsizetype i = linha.indexOf(QLatin1Char('='));
            // Commands without an equals sign become keys with an empty value, and INCLUIRPARTE=YA
            // becomes the key INCLUIRPARTE with the value YA. Trimming turns the padded SALVAR
            // into the plain command.
            const QString nome = (i < 0 ? linha : linha.left(i)).trimmed();
            // Nothing is escaped for JSON, so the sample note must not contain quotes or
            // backslashes.
            j += QStringLiteral("{\"%1\": \"%2\"},").arg(nome, i < 0 ? QString() : linha.mid(i + 1));
        }
        // Removes the comma after the last object, which JSON doesn't allow.
        j.chop(1);
        j += QLatin1Char(']');
        // One value is sent as a JSON number, which must give the same XML as the quoted text.
        j.replace(QStringLiteral("\"nNF_B08\": \"9\""), QStringLiteral("\"nNF_B08\": 9"));
        TzovNFCeConverter front;
        front.SetDiretorioTemplates(m_templates);
        front.SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erro")));
        QCOMPARE(front.ConvertToXml(j, QStringLiteral("4.00"), lkTXTJson, pl_009o), tx2(tx));
        QCOMPARE(front.ConvertToXml(tx, QStringLiteral("4.00"), lkTXTDataSet, pl_009o), tx2(tx));
        try {
            front.ConvertToXml(QStringLiteral("[{\"INCLUIR\": \"\"},"), {}, lkTXTJson, pl_009o);
            QFAIL("bad JSON converted");
        } catch (const EzovNFCeDataSetsException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: ")), qPrintable(e.message()));
        }
        // The note is the one converted above, so the refusal can come from the layout kind alone.
        // It has an exception type of its own, unlike the content errors.
        for (int tipo : {int(lkTXTDic), int(lkTXTRec)}) {
            try {
                front.ConvertToXml(tx, {}, tipo, pl_009o);
                QFAIL("layout kind accepted");
            } catch (const EzovNFCeConvertDateException &e) {
                QCOMPARE(e.message(), QStringLiteral("Layout de Conversão Inválido."));
            }
        }
        TzovNFCeConverter semPasta;
        semPasta.SetDiretorioTemplates(m_dir.filePath(QStringLiteral("nada")));
        try {
            semPasta.ConvertToXml(tx, {}, lkTXTDataSet, pl_009o);
            QFAIL("converted without dictionary");
        } catch (const EzovTemplateNotFoundException &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Arquivo de template do conversor não encontrado: ")));
        }
    }

    void leituraComProtocolo()
    {
        const QString nota = notaCompleta(pl_009g);
        // The key is cut out of the note itself: the opening of infNFe up to and including the NFe
        // prefix takes 15 characters, and the 44 digits follow.
        const QString proc = QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>%1</NFe>"
                                            "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><chNFe>%2</chNFe>"
                                            "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>abc=</digVal>"
                                            "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                                 .arg(nota, nota.mid(15, 44));
        QStringList dados;
        const auto ds = ler(proc, pl_009g, &dados);
        QCOMPARE(ds->Campo(QStringLiteral("versao_A02")).AsString(), QStringLiteral("4.00"));
        // The order of the lines counts, and the digest keeps its own trailing equals sign.
        QCOMPARE(dados, (QStringList{"tpAmb=2", "verAplic=SP_1", "chNFe=" + nota.mid(15, 44), "dhRecbto=2026-12-14T10:00:05-03:00",
                                     "nProt=135260000000001", "digVal=abc=", "cStat=100", "xMotivo=Autorizado o uso da NF-e"}));
        QCOMPARE(ds->FindDataSet(QStringLiteral("YA")).RecordCount(), 2);
        QCOMPARE(ds->FindDataSet(QStringLiteral("YA01")).RecordCount(), 1);
        // notaCompleta() was called without cana, so the group must stay empty rather than gain a
        // blank record.
        QVERIFY(ds->FindDataSet(QStringLiteral("CANA")).IsEmpty());
        // Saved again, the note read back is the note: references, items with their own batches,
        // volumes with their own seals, payments.
        QCOMPARE(semSupl(ds->LoteNFCe().last()), nota);
        QVERIFY(nota.contains(QStringLiteral("<NFref><refNF><cUF>35</cUF><nNF>5</nNF></refNF></NFref>")));
        QVERIFY(nota.contains(QStringLiteral("<rastro><nLote>L2-1</nLote><qLote>1</qLote></rastro><rastro><nLote>L2-2</nLote>")));
        QVERIFY(nota.contains(QStringLiteral("<vol><qVol>1</qVol><lacres><nLacre>S1-1</nLacre></lacres><lacres><nLacre>S1-2</nLacre></lacres></vol>"
                                             "<vol><qVol>2</qVol><lacres><nLacre>S2-1</nLacre></lacres></vol>")));
        // Without qrCode the supplement holds an empty CDATA section.
        QCOMPARE(ds->Campo(QStringLiteral("qrCode_ZX02")).AsString(), QStringLiteral("<![CDATA[]]>"));
        QVERIFY(ds->LoteNFCe().last().endsWith(QStringLiteral("</infNFe><infNFeSupl><qrCode><![CDATA[]]></qrCode></infNFeSupl>")));
    }

    void leituraSemProtocolo()
    {
        QStringList dados;
        ler(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1</NFe>").arg(notaCompleta(pl_009o)), pl_009o, &dados);
        // Without protNFe the eight lines still come, in the same order, with nothing behind the
        // equals sign.
        QCOMPARE(dados.size(), 8);
        for (const QString &l : dados)
            QVERIFY2(l.endsWith(QLatin1Char('=')), qPrintable(l));
        QCOMPARE(dados.first(), QStringLiteral("tpAmb="));
        QCOMPARE(dados.last(), QStringLiteral("xMotivo="));
    }

    void leituraVersao3()
    {
        const QString nota = notaCompleta(pl_006r, true);
        QVERIFY(nota.contains(QStringLiteral("<cana><safra>2026/2027</safra><forDia dia=\"3\"><qtde>10</qtde></forDia><qTotGer>100</qTotGer>"
                                             "<deduc><xDed>FRETE</xDed><vDed>1.00</vDed></deduc></cana>")));
        // The note goes in bare, with infNFe as the root element and no NFe around it.
        const auto ds = ler(nota, pl_006r);
        QCOMPARE(ds->Campo(QStringLiteral("versao_A02")).AsString(), QStringLiteral("2.00"));
        // Compared whole, without semSupl(): no supplement is added to a note of this package.
        QCOMPARE(ds->LoteNFCe().last(), nota);
    }

    void xmlMalFormado()
    {
        try {
            ler(QStringLiteral("<NFe><infNFe></NFe>"), pl_009o);
            QFAIL("read");
        } catch (const EzovNFCeDataSetsException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: ")), qPrintable(e.message()));
            // The fixed start of the message is 44 characters long, so a size above 50 means that
            // at least 7 characters of detail follow it.
            QVERIFY2(e.message().size() > 50, qPrintable(e.message()));
        }
    }
};

// The moc include has to stay below the class, because Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
PDV_TEST_GUILESS_MAIN(TstZovNFCeConverter)
#include "tst_zovnfceconverter.moc"
