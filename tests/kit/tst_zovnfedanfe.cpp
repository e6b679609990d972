// The DANFE of the NF-e: the data per manual version (the authorisation checks, the protocol by
// emission type, the contingency barcode, traceability and import declarations), the print
// component's parameters and kinds of document, and the component's print, preview and export
// roads into the program's templates.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedanfe.h>
#include <kit/nfe/zovnfedanfedados.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/reportengine.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/pdverror.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

namespace {

// Goes on the root of each document the helpers below build, and once more on the NFe element
// inside nfeProc.
const QString kNsDanfe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Builds the XML of a one-item note from its fields. The defaults give an authorised note in
// normal emission that prints without error. A test copies it and changes the fields its case
// needs, then calls xml() for the processed document or infNFe() for the bare group. The strings
// are computed at each call, so a field changed later does not reach XML already taken.
struct NotaDanfe {
    // 44 digits that already hold the issuer's CNPJ, the series and the number: 33 2612
    // 12345678000195 55 001 000000042 1 00000042 1. Nothing recomputes the key from the other
    // fields, so a test that changes nNF sets the key as well.
    QString chave = QStringLiteral("33261212345678000195550010000000421000000421");
    QString versao = QStringLiteral("4.00");
    QString tpEmis = QStringLiteral("1");
    QString tpImp = QStringLiteral("1");
    QString tpNF = QStringLiteral("1");
    QString nNF = QStringLiteral("42");
    QString cStat = QStringLiteral("100");
    QString nProt = QStringLiteral("133260000000001");
    // False leaves the whole protNFe out, which differs from an empty nProt, where the group is
    // there with an empty number.
    bool protocolo = true;
    QString modFrete = QStringLiteral("9");
    // The ICMS base of the totals and that of the item are separate fields so that a test can make
    // them disagree and see which one the code reads.
    QString vBCTotal = QStringLiteral("10.00"), vBCSTTotal = QStringLiteral("0.00"), vBCItem = QStringLiteral("10.00");
    QString icmsItem; // replaces the item's ICMS group
    QString prodExtra; // inside the item's prod group
    // ideExtra closes the ide group, after tpAmb. extra goes at the end of infNFe, after transp.
    QString ideExtra, extra;
    // Adds a Signature with an empty SignedInfo: enough for a check that looks for the element,
    // with nothing in it to verify.
    bool assinada = false;

    // The group without NFe, signature or protocol, which is the form PreverDanfe takes. The one
    // item is 2.0000 x 625.03 = 1250.06, the same amount the totals carry in vProd and vNF.
    QString infNFe() const
    {
        const QString data = versao == QLatin1String("2.00")
                                 ? QStringLiteral("<dEmi>2026-12-14</dEmi>")
                                 : QStringLiteral("<dhEmi>2026-12-14T10:00:00-03:00</dhEmi>");
        const QString icms = icmsItem.isEmpty()
                                 ? QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><vBC>%1</vBC><pICMS>18.00</pICMS>"
                                                  "<vICMS>1.80</vICMS></ICMS00>")
                                       .arg(vBCItem)
                                 : icmsItem;
        // The first arg call takes nine texts and fills %1 to %9 in one pass, leaving %10 as the
        // lowest marker for the second call. The totals are a separate template with numbering of
        // its own, so a new marker in one half does not shift the other.
        return QStringLiteral(
                   "<infNFe Id=\"NFe%1\" "
                   "versao=\"%2\"><ide><cUF>33</cUF><natOp>VENDA</natOp><serie>1</serie><nNF>%3</nNF>%4"
                   "<tpNF>%5</tpNF><tpImp>%6</tpImp><tpEmis>%7</tpEmis><tpAmb>1</tpAmb>%8</ide>"
                   "<emit><CNPJ>12345678000195</CNPJ><xNome>LOJA DA PRACA LTDA</xNome><enderEmit><xLgr>RUA DAS "
                   "FLORES</xLgr>"
                   "<nro>120</nro><xBairro>CENTRO</xBairro><xMun>RIO DE "
                   "JANEIRO</xMun><UF>RJ</UF></enderEmit><IE>86123456</IE></emit>"
                   "<dest><CPF>12345678909</CPF><xNome>MARIA DAVILA</xNome><enderDest><xLgr>RUA B</xLgr><nro>45</nro>"
                   "<UF>RJ</UF></enderDest></dest>"
                   "<det nItem=\"1\"><prod><cProd>1</cProd><xProd>CAMISA "
                   "POLO</xProd><NCM>61091000</NCM><CFOP>5102</CFOP>"
                   "<uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>625.03</vUnCom><vProd>1250.06</vProd>%9</prod>"
                   "<imposto><ICMS>%10</ICMS></imposto></det>")
                   .arg(chave, versao, nNF, data, tpNF, tpImp, tpEmis, ideExtra, prodExtra)
                   .arg(icms)
               + QStringLiteral(
                     "<total><ICMSTot><vBC>%1</vBC><vICMS>1.80</vICMS><vBCST>%2</vBCST><vProd>1250.06</vProd>"
                     "<vNF>1250.06</vNF></ICMSTot></total><transp><modFrete>%3</modFrete></transp>%4</infNFe>")
                     .arg(vBCTotal, vBCSTTotal, modFrete, extra);
    }
    // Nests the parts as nfeProc, then NFe with infNFe and the optional signature, then the
    // optional protNFe beside NFe. The protocol repeats the note's key and is received at
    // 10:01:00, one minute after emission, so a test can tell the two times apart on paper.
    QString xml() const
    {
        const QString assinatura = assinada ? QStringLiteral("<Signature><SignedInfo/></Signature>") : QString();
        const QString prot =
            protocolo
                ? QStringLiteral("<protNFe versao=\"%1\"><infProt><chNFe>%2</chNFe>"
                                 "<dhRecbto>2026-12-14T10:01:00-03:00</dhRecbto><nProt>%3</nProt>"
                                 "<cStat>%4</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                      .arg(versao, chave, nProt, cStat)
                : QString();
        return QStringLiteral("<nfeProc xmlns=\"%1\" versao=\"%2\"><NFe xmlns=\"%1\">%3%4</NFe>%5</nfeProc>")
            .arg(kNsDanfe, versao, infNFe(), assinatura, prot);
    }
};

// The processed cancellation event of a note. It holds two protocol numbers: the one in detEvento
// is the note's authorisation, equal to the default nProt of NotaDanfe, and the one ending in 999
// belongs to the event itself. With comRetorno false the retEvento is left out and the second
// number goes with it.
QString cancelamentoDanfe(const QString &chave, bool comRetorno = true)
{
    const QString ret =
        comRetorno
            ? QStringLiteral(
                  "<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
                  "<chNFe>%1</chNFe><tpEvento>110111</tpEvento><dhRegEvento>2026-12-15T09:08:07-03:00</dhRegEvento>"
                  "<nProt>133260000000999</nProt></infEvento></retEvento>")
                  .arg(chave)
            : QString();
    // The event Id is "ID", the event type 110111, the key and the two-digit sequence 01, so %2
    // receives the key with "01" added while %4 receives the key alone.
    return QStringLiteral(
               "<procEventoNFe xmlns=\"%1\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111%2\">"
               "<cOrgao>33</cOrgao><chNFe>%4</chNFe><dhEvento>2026-12-15T09:00:00-03:00</dhEvento><tpEvento>110111</"
               "tpEvento>"
               "<nSeqEvento>1</nSeqEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
               "<nProt>133260000000001</nProt><xJust>Venda desfeita pelo "
               "cliente</xJust></detEvento></infEvento></evento>%3"
               "</procEventoNFe>")
        .arg(kNsDanfe, chave + QStringLiteral("01"), ret, chave);
}

// A processed correction letter. autor is a whole element, CNPJ or CPF with its tags, and an empty
// text leaves the author out.
QString cceDanfe(const QString &chave, int seq, const QString &correcao, const QString &autor)
{
    // Filled in three steps: the first call takes %1 to %4, the next puts seq in both the sequence
    // number and the last digit of the protocol, and the correction goes in last, so a percent
    // sign in its text is not read as a marker. For seq 3 the Id ends in "03" and the protocol is
    // 133260000001003.
    return QStringLiteral(
               "<procEventoNFe xmlns=\"%1\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110110%2%3\">"
               "<cOrgao>33</cOrgao>%4<chNFe>%2</chNFe><tpEvento>110110</tpEvento><nSeqEvento>%5</nSeqEvento>"
               "<detEvento versao=\"1.00\"><xCorrecao>%6</xCorrecao></detEvento></infEvento></evento>"
               "<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
               "<dhRegEvento>2026-12-16T08:00:00-03:00</dhRegEvento><nProt>13326000000100%5</nProt>"
               "<CPFDest>12345678909</CPFDest></infEvento></retEvento></procEventoNFe>")
        .arg(kNsDanfe, chave, QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0')), autor)
        .arg(seq)
        .arg(correcao);
}

// A summary as the distribution service gives it. Key and amount are inserted as they come, so a
// test may pass a short label such as A1 or an amount that is not a number.
QString resumoDanfe(const QString &chave, const QString &vNF)
{
    return QStringLiteral(
               "<resNFe xmlns=\"%1\" "
               "versao=\"1.01\"><chNFe>%2</chNFe><CNPJ>12345678000195</CNPJ><xNome>FORNECEDOR</xNome>"
               "<IE>111</IE><dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>%3</vNF><digVal>abc=</digVal>"
               "<dhRecbto>2026-12-10T10:01:00-03:00</dhRecbto><nProt>133260000000777</nProt><cSitNFe>1</cSitNFe></"
               "resNFe>")
        .arg(kNsDanfe, chave, vNF);
}

// Reads from the record the dataset stands on, so the caller positions it first.
QString campoDanfe(TClientDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome))->AsString();
}

// Turns a failure into its message so that a table can hold it as a column, with the empty text
// standing for success. Exceptions that are not a PdvError pass through and fail the test.
QString falhaDanfe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

// A file that cannot be opened reads as empty text, so a check such as startsWith("%PDF-") fails
// for a missing file just as it does for a wrong one.
QString leDanfe(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Creates the parent folders first, since QFile does not. QVERIFY returns from the function it
// stands in, which must therefore be void; after a failure here the test is marked failed but its
// caller goes on.
void gravaDanfe(const QString &arquivo, const QString &texto)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

// The first record of "Dados" of the last run's data.
ReportRecord primeiroDanfe(const nfe::TzovNFeDanfe &d)
{
    // A missing or empty dataset gives a default record, whose fields read as empty text. A check
    // that expects an empty field therefore does not by itself prove that a record was there.
    return ReportData::fromJson(d.Configuracao().DataJson).datasets.value(QStringLiteral("Dados")).value(0);
}

} // namespace

// Works at three levels: the data objects from CriarDanfeDados, the print component TzovNFeDanfe
// fed by Params and XML, and the operations of TzovNFe on top of it. The tests share one temporary
// folder with copies of the templates, and files written by one test stay there for the next, so
// each keeps to its own names. Device calls go to the recorder. QtTest calls initTestCase first
// and init before each test, wherever they are declared.
class TstZovNFeDanfe : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/danfe-XXXXXX")};
    // Handed over by address to components that are local to the tests, so it has to outlive them;
    // as a member it does.
    TestSupport::ReportRecorder m_rec;

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // configura gives the component the Templates folder alone, and the component finds its models
    // in vm60/Danfe beneath it. The two have to agree or a bare model name is not found.
    QString modelos() const { return p(QStringLiteral("Templates/vm60/Danfe/")); }
    QString modelo(const char *nome) const { return modelos() + QLatin1String(nome); }

    // Sets up TzovNFe for a test: the error log and the templates inside the temporary folder, the
    // recorder in place of the desktop. The manual version is left as the component has it.
    void configura(nfe::TzovNFe &c)
    {
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        c.SetDispositivoRelatorio(&m_rec);
    }
    // Parameters as Name=value lines ended by CRLF. extra is appended after the paths are filled
    // in, so a percent sign in it stays as it is; as the last line it may come without its CRLF.
    QString paramsDanfe(const QString &extra = {}) const
    {
        return QStringLiteral("ModeloRetrato=%1\r\nModeloPaisagem=%2\r\nVersaoManual=6.0\r\n")
                   .arg(modelo("Retrato.rtm"), modelo("Paisagem.rtm"))
               + extra;
    }
    // The rendered text of the last run's data in its template.
    static QStringList textoDanfe(const nfe::TzovNFeDanfe &d)
    {
        // Renders the data again from the run's template and JSON instead of asking the recorder,
        // so it also serves after an export to a file.
        QStringList linhas;
        for (const ReportPage &pg :
             ReportTemplate::load(d.Configuracao().ReportFile).render(ReportData::fromJson(d.Configuracao().DataJson)))
            linhas << pg.linhasTexto();
        return linhas;
    }

    // A tool of poppler-utils over a PDF: its output, empty when it failed.
    static QString poppler(const QString &programa, const QStringList &argumentos)
    {
        // A program that is not installed, runs longer than 60 seconds, crashes or ends with a
        // code other than zero gives empty text, and the caller's checks then fail.
        QProcess p;
        p.start(programa, argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    // A long note on A4 sheets, read back from its PDF: the items go on over the sheets, each
    // with the header, "FOLHA n/m" and the key in blocks of four; the receipt stub on the first;
    // dates as dd/mm/aaaa hh:mm:ss.
    void danfeEmFolhasA4()
    {
        // The note has the usual header and one item, which is repeated below until it fills
        // several sheets.
        nfe::TzovNFe c;
        configura(c);
        NotaDanfe n;
        QString xml = n.xml();
        // Cuts out the item with both its tags; the 6 is the length of the closing tag, so fim
        // lies just past it.
        const qsizetype ini = xml.indexOf(QLatin1String("<det nItem=\"1\">"));
        const qsizetype fim = xml.indexOf(QLatin1String("</det>")) + 6;
        const QString item = xml.mid(ini, fim - ini);
        QString itens;
        // The copies differ in nItem and in the number after the product name, 01 to 80.
        // QString(item) makes a copy for replace to change, keeping the original for the next
        // turn. The totals are not adjusted and stay those of one item.
        for (int i = 1; i <= 80; ++i)
            itens += QString(item)
                         .replace(QLatin1String("nItem=\"1\""), QStringLiteral("nItem=\"%1\"").arg(i))
                         .replace(QLatin1String("CAMISA POLO"), QStringLiteral("CAMISA POLO %1").arg(i, 2, 10, QLatin1Char('0')));
        xml.replace(ini, fim - ini, itens);
        const QString arquivo = p(QStringLiteral("notas/longa.xml")), pdf = p(QStringLiteral("saida/longa.pdf"));
        // The declaration names UTF-8, the encoding in which gravaDanfe writes.
        gravaDanfe(arquivo, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml);
        QDir().mkpath(p(QStringLiteral("saida")));
        // The note goes in by file path here. The same argument takes the XML text itself, as
        // other tests pass it.
        c.ExportarDanfe(QStringLiteral("1"), arquivo, QString(), 1, pdf, false);

        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(!info.isEmpty(), qPrintable(pdf));
        const QRegularExpressionMatch paginas = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        // With no match the captured text is empty and the count becomes 0, so the next check
        // fails and shows the pdfinfo output.
        const int folhas = paginas.captured(1).toInt();
        QVERIFY2(folhas >= 3, qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("(A4)")), qPrintable(info));
        // The final "-" sends the text to standard output, and -layout keeps what is printed side
        // by side on one line, as the searches below need. pdftotext ends each page with a form
        // feed, so the empty piece after the last one is dropped and the number of pieces matches
        // the number of pages.
        const QStringList texto = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(texto.size(), folhas);
        QStringList chave;
        // 44 digits make 11 blocks, beginning 3326 1212 3456.
        for (int i = 0; i < 44; i += 4)
            chave << n.chave.mid(i, 4);
        int itensLidos = 0;
        for (int f = 0; f < folhas; ++f) {
            const QString folha = texto.at(f);
            QVERIFY2(folha.contains(QStringLiteral("FOLHA %1/%2").arg(f + 1).arg(folhas)), qPrintable(folha));
            QVERIFY2(folha.contains(chave.join(QLatin1Char(' '))), qPrintable(folha));
            QVERIFY(folha.contains(QLatin1String("LOJA DA PRACA LTDA")));
            QVERIFY2(folha.contains(QLatin1String("14/12/2026 10:00:00")), qPrintable(folha));
            QVERIFY(folha.contains(QLatin1String("14/12/2026 10:01:00")));
            QCOMPARE(folha.contains(QLatin1String("RECEBEMOS DE")), f == 0);
            // The space after the name ties the count to the numbered descriptions. Added up over
            // the sheets it has to give 80, so an item lost or printed twice at a sheet break
            // shows.
            itensLidos += int(folha.count(QLatin1String("CAMISA POLO ")));
        }
        QCOMPARE(itensLidos, 80);
        QVERIFY(texto.constLast().contains(QLatin1String("CAMISA POLO 80")));
        // The date has to appear in its printed form and not also as the raw text of the XML.
        QVERIFY(!texto.constFirst().contains(QLatin1String("2026-12-14T")));
    }

    // Copies the models of the build into the folder layout the component expects, so the tests
    // print with the program's own templates and can add files beside them.
    void initTestCase()
    {
        const QDir fonte(TestSupport::buildPath("PDV_DANFE_MODELOS"));
        QDir().mkpath(modelos());
        const QStringList todos = fonte.entryList({QStringLiteral("*.rtm")});
        // Fails at once when the source folder is wrong or empty; otherwise the loop would copy
        // nothing and later tests would fail for a less obvious reason.
        QVERIFY(todos.contains(QStringLiteral("Retrato.rtm")) && todos.contains(QStringLiteral("CCe.rtm")));
        for (const QString &m : todos) {
            QVERIFY(QFile::copy(fonte.filePath(m), modelos() + m));
            // Every built-in template reads.
            ReportTemplate::load(modelos() + m);
        }
    }
    // Runs before each row of a table as well, so outputs, dialog filters and the chosen file of
    // one row are not counted in the next. The object keeps its address.
    void init() { m_rec = TestSupport::ReportRecorder(); }

    // ---- the data per manual version ---------------------------------------------------------

    void versoes_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        NotaDanfe n;
        // The 2.0.2a data refuses a note without a signature, so the note shared by the rows
        // carries one.
        n.assinada = true;
        // The note has tpNF 1. The 2.0.2a data turns it into 2, while 3.0 and 6.0 pass the 1 on,
        // so a template has to match the version of the data it reads.
        QTest::newRow("2.0.2a: saída é 2") << int(nfe::vm202a) << n.xml() << "nTpNF"
                                           << "2";
        QTest::newRow("3.0: tpNF como está") << int(nfe::vm30) << n.xml() << "nTpNF"
                                             << "1";
        QTest::newRow("6.0: tpNF como está") << int(nfe::vm60) << n.xml() << "nTpNF"
                                             << "1";
        // One variable serves several rows. Each row stores the XML as text when it is added, so
        // the changes that follow do not touch the earlier ones.
        NotaDanfe f = n;
        f.modFrete = QStringLiteral("0");
        QTest::newRow("2.0.2a: modalidade do XML") << int(nfe::vm202a) << f.xml() << "TraModFrete"
                                                   << "0";
        f.modFrete = QStringLiteral("3");
        QTest::newRow("4.0: frete 3 em nota 4.00") << int(nfe::vm40) << f.xml() << "TraDescMod"
                                                   << "3 - Rem.";
        f.modFrete = QStringLiteral("9");
        QTest::newRow("6.0: sem frete") << int(nfe::vm60) << f.xml() << "TraDescMod"
                                        << "9-Sem Frete";
        // The same manual version 4.0 describes freight 3 for a note of layout 4.00 and leaves it
        // blank for layout 3.10, so the description depends on the layout of the note as well as
        // on the manual.
        f.versao = QStringLiteral("3.10");
        f.modFrete = QStringLiteral("3");
        QTest::newRow("4.0: frete 3 em nota 3.10 sem descrição") << int(nfe::vm40) << f.xml() << "TraDescMod"
                                                                 << "";
        f.modFrete = QStringLiteral("0");
        QTest::newRow("4.0: frete 0 em nota 3.10") << int(nfe::vm40) << f.xml() << "TraDescMod"
                                                   << "0-Emitente";
        QTest::newRow("normal: protocolo da autorização") << int(nfe::vm60) << n.xml() << "nProt"
                                                          << "133260000000001";
        // The copy keeps its protNFe. The empty nProt expected below therefore shows that the
        // protocol is held back for this emission type, not that it was absent.
        NotaDanfe c = n;
        c.tpEmis = QStringLiteral("2");
        c.ideExtra = QStringLiteral("<dhCont>2026-12-14T09:00:00-03:00</dhCont><xJust>SEFAZ FORA DO AR</xJust>");
        QTest::newRow("contingência: sem protocolo algum") << int(nfe::vm60) << c.xml() << "nProt"
                                                           << "";
        QTest::newRow("contingência: justificativa") << int(nfe::vm40) << c.xml() << "JustContingencia"
                                                     << "SEFAZ FORA DO AR";
        // The phrase comes from FraseContingencia, set in versoes(). The 6.0 data adds the xJust
        // of the note in square brackets, and the 3.0 data leaves the phrase alone.
        QTest::newRow("contingência: frase com justificativa") << int(nfe::vm60) << c.xml() << "FraseContingencia"
                                                               << "DANFE EM CONTINGENCIA [SEFAZ FORA DO AR]";
        QTest::newRow("3.0: sem frase de justificativa") << int(nfe::vm30) << c.xml() << "FraseContingencia"
                                                         << "DANFE EM CONTINGENCIA";
        NotaDanfe s = n;
        // hSaida is expected to hold just the time as written, 15:30:00, without the date or the
        // offset.
        s.ideExtra = QStringLiteral("<dhSaiEnt>2026-12-14T15:30:00-03:00</dhSaiEnt>");
        QTest::newRow("4.0: hora de saída") << int(nfe::vm40) << s.xml() << "hSaida"
                                            << "15:30:00";
        NotaDanfe cs = n;
        // This group has a CSOSN and no CST. The 4.0 data puts the CSOSN in the CST column of the
        // item, and the 3.0 data leaves the column empty.
        cs.icmsItem = QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>");
        QTest::newRow("4.0: CSOSN no item") << int(nfe::vm40) << cs.xml() << "Itens.ItemCST"
                                            << "102";
        QTest::newRow("3.0: sem CSOSN") << int(nfe::vm30) << cs.xml() << "Itens.ItemCST"
                                        << "";
    }
    void versoes()
    {
        QFETCH(int, versao);
        QFETCH(QString, xml);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        const auto d = nfe::CriarDanfeDados(nfe::TVersaoManual(versao));
        // Confirms that the factory made the data of the version asked for; otherwise a row could
        // test the wrong rules.
        QCOMPARE(d->GetVersaoManual(), nfe::TVersaoManual(versao));
        // Has to be set before PopulaDataSet, which copies the phrase into the record.
        d->FraseContingencia = QStringLiteral("DANFE EM CONTINGENCIA");
        d->Xml = xml;
        d->PopulaDataSet();
        TClientDataSet *ds = campo.startsWith(QLatin1String("Itens.")) ? d->DataSourceItens() : d->DataSource();
        ds->First();
        // section with -1 takes the part after the last dot: "Itens.ItemCST" gives "ItemCST", and
        // a name without a dot is kept whole.
        QCOMPARE(ds->FieldByName(campo.section(QLatin1Char('.'), -1))->AsString(), esperado);
    }

    // The protocol of an EPEC or DPEC contingency note from the parameters.
    void protocoloContingencia()
    {
        // The note has no protNFe, so each number found in the record comes from the properties.
        NotaDanfe n;
        n.tpEmis = QStringLiteral("4");
        n.protocolo = false;
        nfe::TzovNFeDanfeDados60 d;
        // Both numbers are given at first. The EPEC one wins: it goes to nProtEpec and nProt stays
        // empty, with DataHoraEPEC copied unformatted to dhRecbto. Once the EPEC number is
        // cleared, the DPEC number goes to nProt.
        d.ProtocoloDPEC = QStringLiteral("DPEC1");
        d.ProtocoloEPEC = QStringLiteral("EPEC1");
        d.DataHoraEPEC = QStringLiteral("2026-12-14T11:00:00-03:00");
        d.Xml = n.xml();
        d.PopulaDataSet();
        QCOMPARE(campoDanfe(d.DataSource(), "nProtEpec"), QStringLiteral("EPEC1"));
        QCOMPARE(campoDanfe(d.DataSource(), "nProt"), QString());
        QCOMPARE(campoDanfe(d.DataSource(), "dhRecbto"), QStringLiteral("2026-12-14T11:00:00-03:00"));
        // The second run reuses the same object, so it also shows that nothing of the EPEC number
        // stays behind in its place.
        d.ProtocoloEPEC.clear();
        d.Xml = n.xml();
        d.PopulaDataSet();
        QCOMPARE(campoDanfe(d.DataSource(), "nProt"), QStringLiteral("DPEC1"));
    }

    void validarNota_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("erro");
        NotaDanfe n;
        // The same refusals are expected of the oldest and the newest version listed here. The
        // suffix keeps the row names apart, since a row is picked by its name on the command line.
        for (const int v : {int(nfe::vm30), int(nfe::vm60)}) {
            const QString s = v == nfe::vm30 ? QStringLiteral(" (3.0)") : QStringLiteral(" (6.0)");
            NotaDanfe sem = n;
            sem.protocolo = false;
            QTest::newRow(qPrintable("sem protNFe" + s))
                << v << sem.xml() << "O Xml não é válido para impressão em modo Normal / SCAN";
            NotaDanfe rej = n;
            rej.cStat = QStringLiteral("110");
            QTest::newRow(qPrintable("cStat 110" + s)) << v << rej.xml() << "Danfe não autorizada para Impressão.";
            // 150 prints like 100, so the status check accepts more than one code.
            NotaDanfe tarde = n;
            tarde.cStat = QStringLiteral("150");
            QTest::newRow(qPrintable("cStat 150 imprime" + s)) << v << tarde.xml() << "";
            // Clearing nProt leaves an empty element in a protocol whose status is 100. The status
            // check passes, and the missing number is reported with a message of its own.
            NotaDanfe semNumero = n;
            semNumero.nProt.clear();
            QTest::newRow(qPrintable("sem número de protocolo" + s))
                << v << semNumero.xml() << "Número de Protocolo não encontrado.";
        }
        // In this emission type the note is issued before it is authorised, so a missing protNFe
        // is no error.
        NotaDanfe cont = n;
        cont.tpEmis = QStringLiteral("2");
        cont.protocolo = false;
        QTest::newRow("contingência sem protocolo imprime") << int(nfe::vm60) << cont.xml() << "";
        // The rows below join two complete nfeProc documents in one text. Each note is judged by
        // its own tpEmis and protocol, so the contingency note coming first does not exempt the
        // normal one after it.
        NotaDanfe normal = n;
        normal.chave = QStringLiteral("33261212345678000195550010000000431000000437");
        normal.nNF = QStringLiteral("43");
        normal.protocolo = false;
        QTest::newRow("lote: a primeira em contingência não dispensa a segunda")
            << int(nfe::vm60) << cont.xml() + normal.xml() << "O Xml não é válido para impressão em modo Normal / SCAN";
        NotaDanfe autorizada = normal;
        autorizada.protocolo = true;
        QTest::newRow("lote: contingência e normal autorizada")
            << int(nfe::vm60) << cont.xml() + autorizada.xml() << "";
        // The protocol is in order, so the signature is the one thing this version finds missing.
        QTest::newRow("2.0.2a sem assinatura") << int(nfe::vm202a) << n.xml() << "A Nota não possui Assinatura";
    }
    void validarNota()
    {
        QFETCH(int, versao);
        QFETCH(QString, xml);
        QFETCH(QString, erro);
        const auto d = nfe::CriarDanfeDados(nfe::TVersaoManual(versao));
        d->Xml = xml;
        QCOMPARE(falhaDanfe([&] { d->PopulaDataSet(); }), erro);
        // A run without error must also leave a record, or data that silently skipped the note
        // would pass.
        if (erro.isEmpty())
            QVERIFY(d->DataSource()->RecordCount() >= 1);
    }

    // The data barcode of a contingency note: the totals' ICMS and ST bases, not the first item's.
    void codigoBarrasContingencia()
    {
        NotaDanfe n;
        n.tpEmis = QStringLiteral("2");
        n.protocolo = false;
        // The totals have no ICMS base but a base of 5.00 for ST, while the item has 10.00. Read
        // from the totals, the two flags are 2 and 1; read from the item, the first would be 1.
        n.vBCTotal = QStringLiteral("0.00");
        n.vBCSTTotal = QStringLiteral("5.00");
        n.vBCItem = QStringLiteral("10.00");
        // The arguments follow the note: state 33, emission 2, the recipient's CPF padded to 14
        // digits, 1250.06 without its decimal point, the two flags and day 14 of the emission.
        // With the amount padded to 14 the parts have 2+1+14+14+1+1+2 = 35 digits, and the check
        // digit makes 36.
        const QString esperado = nfe::GerarCodigoDadosNFe(
            QStringLiteral("33"), QStringLiteral("2"), QStringLiteral("00012345678909"), QStringLiteral("125006"),
            QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("14"));
        QCOMPARE(esperado.size(), 36);
        nfe::TzovNFeDanfeDados30 d;
        // The 3.0 object is asked directly, with Xml set and no PopulaDataSet. The 6.0 object
        // below delivers the same code through its record, next to CodBarra, which remains the
        // access key.
        d.Xml = n.xml();
        QCOMPARE(d.CodigoBarrasNFeOffline(), esperado);
        nfe::TzovNFeDanfeDados60 d60;
        d60.Xml = n.xml();
        d60.PopulaDataSet();
        QCOMPARE(campoDanfe(d60.DataSource(), "CodBarraDadosNFe"), esperado);
        QCOMPARE(campoDanfe(d60.DataSource(), "CodBarra"), n.chave);
        // A normal note has none; an empty text is refused.
        NotaDanfe normal;
        d.Xml = normal.xml();
        QCOMPARE(d.CodigoBarrasNFeOffline(), QString());
        d.Xml.clear();
        QCOMPARE(falhaDanfe([&] { d.CodigoBarrasNFeOffline(); }),
                 QStringLiteral("XML informado para o cálculo do código de barras está vazio."));
    }

    // Expected rows are written as two fields joined by a bar: lot and manufacturing date, or
    // declaration and addition.
    void rastreabilidadeEImportacao_data()
    {
        QTest::addColumn<QString>("prod");
        QTest::addColumn<QStringList>("lotes");
        QTest::addColumn<QStringList>("declaracoes");
        // One number fills the addition, its sequence and the manufacturer, so a row shows which
        // addition it came from.
        const auto adi = [](int n) {
            return QStringLiteral("<adi><nAdicao>%1</nAdicao><nSeqAdic>%1</nSeqAdic><cFabricante>FAB%1</cFabricante>"
                                  "<vDescDI>1000.5</vDescDI></adi>")
                .arg(n);
        };
        const auto di = [](const QString &n, const QString &adicoes) {
            return QStringLiteral(
                       "<DI><nDI>%1</nDI><dDI>2026-11-02</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>"
                       "<dDesemb>2026-11-05</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>25.00</vAFRMM>"
                       "<tpIntermedio>1</tpIntermedio><cExportador>EXP</cExportador>%2</DI>")
                .arg(n, adicoes);
        };
        // Without lots or declarations each detail still has one blank record, written here as a
        // lone bar.
        QTest::newRow("sem rastro nem DI: uma linha vazia de cada")
            << QString() << QStringList{"|"} << QStringList{"|"};
        QTest::newRow("dois lotes") << QStringLiteral(
            "<rastro><nLote>L1</nLote><qLote>1.000</qLote><dFab>2026-01-02</dFab>"
            "<dVal>2027-01-02</dVal></rastro><rastro><nLote>L2</nLote><qLote>2.000</qLote>"
            "<dFab>2026-02-03</dFab><dVal>2027-02-03</dVal></rastro>")
                                    << QStringList{"L1|02/01/2026", "L2|03/02/2026"} << QStringList{"|"};
        // There is one row per addition, with the data of the declaration repeated on each.
        QTest::newRow("uma DI de três adições") << di(QStringLiteral("DI1"), adi(1) + adi(2) + adi(3))
                                                << QStringList{"|"} << QStringList{"DI1|1", "DI1|2", "DI1|3"};
        // The additions are numbered 1 to 4 across both declarations, so one attached to the wrong
        // declaration would show in the pair.
        QTest::newRow("duas DI de duas adições")
            << di(QStringLiteral("DI1"), adi(1) + adi(2)) + di(QStringLiteral("DI2"), adi(3) + adi(4))
            << QStringList{"|"} << QStringList{"DI1|1", "DI1|2", "DI2|3", "DI2|4"};
        // A declaration without additions keeps its row, with the addition left empty.
        QTest::newRow("DI sem adição") << di(QStringLiteral("DI9"), QString()) << QStringList{"|"}
                                       << QStringList{"DI9|"};
    }
    void rastreabilidadeEImportacao()
    {
        QFETCH(QString, prod);
        QFETCH(QStringList, lotes);
        QFETCH(QStringList, declaracoes);
        NotaDanfe n;
        n.prodExtra = prod;
        nfe::TzovNFeDanfeDados60 d;
        // In the 6.0 data the lots come through DataSourceRastro, and DataSourceMed gives null.
        QVERIFY(!d.DataSourceMed());
        d.Xml = n.xml();
        d.PopulaDataSet();
        // The items stand on their first record while the lots and declarations are read.
        d.DataSourceItens()->First();
        QStringList l, di;
        TClientDataSet *r = d.DataSourceRastro();
        for (r->First(); !r->Eof(); r->Next()) {
            // The item number has five digits and is set on the blank row too, as this check runs
            // for each row.
            QCOMPARE(campoDanfe(r, "Item"), QStringLiteral("00001"));
            l << campoDanfe(r, "nLote") + QLatin1Char('|') + campoDanfe(r, "dFab");
        }
        TClientDataSet *i = d.DataSourceDeclaracoesImportacao();
        for (i->First(); !i->Eof(); i->Next()) {
            di << campoDanfe(i, "nDI") + QLatin1Char('|') + campoDanfe(i, "nAdicao");
            // The blank row has no date or amount to format, so these checks apply to real
            // declarations.
            if (!campoDanfe(i, "nDI").isEmpty()) {
                QCOMPARE(campoDanfe(i, "dDesemb"), QStringLiteral("05/11/2026"));
                QCOMPARE(campoDanfe(i, "vAFRMM"), QStringLiteral("25,00"));
            }
            // 1000.5 becomes 1.000,5: the thousands are separated and the decimals stay as many as
            // the XML gave, here one.
            if (!campoDanfe(i, "nAdicao").isEmpty())
                QCOMPARE(campoDanfe(i, "vDescDI"), QStringLiteral("1.000,5"));
        }
        QCOMPARE(l, lotes);
        QCOMPARE(di, declaracoes);
    }

    // ---- the print component -----------------------------------------------------------------

    // The JSON of a note: one "Dados" with its details nested in the order the reports expect.
    void jsonDaDanfe()
    {
        nfe::TzovNFeDanfe d;
        d.SetVersao(nfe::vm60);
        d.SetDispositivo(&m_rec);
        d.Params = paramsDanfe();
        d.XML = NotaDanfe().xml();
        d.Visualizar();
        // The outer array lists the main datasets. A dataset's Items is an array of records, and
        // each record is an array of nodes, either fields or nested datasets told apart by Type.
        // That is why the loops below go through at(0) twice.
        const QJsonArray topo = QJsonDocument::fromJson(d.Configuracao().DataJson.toUtf8()).array();
        QCOMPARE(topo.size(), 1);
        QCOMPARE(topo.at(0).toObject().value(QStringLiteral("Name")).toString(), QStringLiteral("Dados"));
        QStringList detalhes, detalhesItem;
        for (const QJsonValue &v : topo.at(0).toObject().value(QStringLiteral("Items")).toArray().at(0).toArray())
            if (v.toObject().value(QStringLiteral("Type")) == QLatin1String("dataset"))
                detalhes << v.toObject().value(QStringLiteral("Name")).toString();
        // Goes one level deeper, into the first record of DadosItens, for the details of an item.
        for (const QJsonValue &v : topo.at(0).toObject().value(QStringLiteral("Items")).toArray().at(0).toArray())
            if (v.toObject().value(QStringLiteral("Name")) == QLatin1String("DadosItens"))
                for (const QJsonValue &w : v.toObject().value(QStringLiteral("Items")).toArray().at(0).toArray())
                    if (w.toObject().value(QStringLiteral("Type")) == QLatin1String("dataset"))
                        detalhesItem << w.toObject().value(QStringLiteral("Name")).toString();
        // Comparing QStringLists checks the order too, so a dataset that is renamed, added or
        // moved fails here.
        QCOMPARE(detalhesItem,
                 QStringList({"DadosDeclaracoesImportacao", "DadosVeiculosNovos", "DadosLotesRastreabilidade"}));
        QCOMPARE(detalhes, QStringList({"DadosObsCont", "DadosLocalEntrega", "DadosLocalRetirada", "DadosPagamento",
                                        "DadosFatura", "DadosCobranca", "DadosItens", "DadosCTeReferenciado",
                                        "DadosCupomFiscalReferenciado", "DadosNFProdutorRuralReferenciada",
                                        "DadosNF1AReferenciada", "DadosNFeReferenciada", "vol"}));
        QCOMPARE(m_rec.saidas.size(), 1);
        QVERIFY(m_rec.ultimoTexto().join(QLatin1Char('\n')).contains(NotaDanfe().chave));
        // The datasets are emptied after the run.
        QCOMPARE(d.Dados()->DataSource()->RecordCount(), 0);
    }

    void parametros_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("erro");
        NotaDanfe n;
        NotaDanfe paisagem = n;
        paisagem.tpImp = QStringLiteral("2");
        // Both models are always in paramsDanfe; the tpImp of the note decides which one is used.
        QTest::newRow("retrato") << paramsDanfe() << n.xml() << "Retrato.rtm"
                                 << "";
        QTest::newRow("paisagem pelo tpImp 2") << paramsDanfe() << paisagem.xml() << "Paisagem.rtm"
                                               << "";
        QTest::newRow("sem ModeloRetrato")
            << QStringLiteral("ModeloPaisagem=%1\r\n").arg(modelo("Paisagem.rtm")) << n.xml() << ""
            << "Arquivo RTM não definido.";
        QTest::newRow("modelo inexistente")
            << QStringLiteral("ModeloRetrato=%1\r\n").arg(p(QStringLiteral("nao.rtm"))) << n.xml() << ""
            << QStringLiteral("Arquivo RTM \"%1\" não encontrado.").arg(p(QStringLiteral("nao.rtm")));
        // The message quotes the value and the name of the parameter, so a typing error can be
        // found in a long list of them.
        QTest::newRow("booleano inválido") << paramsDanfe(QStringLiteral("ImprimirVolume=talvez\r\n")) << n.xml() << ""
                                           << "'talvez' não é um valor Booleano válido (ImprimirVolume).";
        // ModeloRetrato is given, but a correction letter does not fall back on it and needs
        // ArquivoRtm.
        QTest::newRow("CC-e sem ArquivoRtm")
            << paramsDanfe() << cceDanfe(n.chave, 1, QStringLiteral("X"), QString()) << ""
            << "Arquivo RTM não definido.";
        QTest::newRow("XML vazio") << paramsDanfe() << QString() << ""
                                   << "XML para impressão da Danfe está vazio.";
    }
    void parametros()
    {
        QFETCH(QString, params);
        QFETCH(QString, xml);
        QFETCH(QString, modelo);
        QFETCH(QString, erro);
        nfe::TzovNFeDanfe d;
        d.SetVersao(nfe::vm60);
        d.SetDispositivo(&m_rec);
        d.DiretorioLogErro = p(QStringLiteral("logerro"));
        d.Params = params;
        d.XML = xml;
        QCOMPARE(falhaDanfe([&] { d.Imprimir(); }), erro);
        if (erro.isEmpty()) {
            QCOMPARE(QFileInfo(d.Configuracao().ReportFile).fileName(), modelo);
            QCOMPARE(m_rec.saidas.size(), 1);
        } else {
            // A refusal has to come before the device is used, so no half-made output reaches the
            // printer.
            QVERIFY(m_rec.saidas.isEmpty());
        }
    }

    // Only "1" stamps the band; with it even a cancellation event prints as a DANFE.
    void tarjaCancelada_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("tarja");
        QTest::newRow("-1 é desligado") << "-1"
                                        << "";
        QTest::newRow("1 carimba") << "1"
                                   << "CANCELADA";
        QTest::newRow("ausente") << ""
                                 << "";
    }
    void tarjaCancelada()
    {
        QFETCH(QString, valor);
        QFETCH(QString, tarja);
        NotaDanfe n;
        nfe::TzovNFeDanfe d;
        d.SetVersao(nfe::vm60);
        d.SetDispositivo(&m_rec);
        // An empty value leaves the parameter out altogether instead of passing it without a
        // value.
        d.Params = paramsDanfe(valor.isEmpty() ? QString() : QStringLiteral("ImprimirTarjaCancelada=") + valor);
        // The cancellation sits in the same text as the note, yet at this level it does not stamp
        // the band: the rows without "1" expect it empty. VisualizarDanfe stamps the same pair
        // without being told, as tiposDeDocumento shows.
        d.XML = n.xml() + cancelamentoDanfe(n.chave);
        d.Visualizar();
        QCOMPARE(primeiroDanfe(d).campos.value(QStringLiteral("TarjaCancelada")), tarja);
        // A lone cancellation event.
        d.XML = cancelamentoDanfe(n.chave);
        d.Params = paramsDanfe(valor.isEmpty() ? QString() : QStringLiteral("ImprimirTarjaCancelada=") + valor);
        d.Visualizar();
        // The field names show which kind of document was built. The closing quote is part of the
        // search, so CodBarraDadosNFe does not count as CodBarra. The two checks are opposites:
        // one kind or the other, not both.
        QCOMPARE(d.Configuracao().DataJson.contains(QLatin1String("\"CodBarra\"")),
                 tarja == QLatin1String("CANCELADA"));
        QCOMPARE(d.Configuracao().DataJson.contains(QLatin1String("\"ChaveCancelamento\"")),
                 tarja != QLatin1String("CANCELADA"));
    }

    // A file with the letters 1, 3 and 2 of a note prints the 3rd, its lines split at the delimiter.
    void cartaDeCorrecao()
    {
        NotaDanfe n;
        const QString arquivo = p(QStringLiteral("cce/cartas.xml"));
        // The three letters follow one another in the file in the order 1, 3, 2, so taking either
        // the first or the last would give the wrong one.
        gravaDanfe(
            arquivo,
            cceDanfe(n.chave, 1, QStringLiteral("primeira"), QStringLiteral("<CNPJ>12345678000195</CNPJ>"))
                + cceDanfe(n.chave, 3, QStringLiteral("Endereço: Rua B|Número: 45"),
                           QStringLiteral("<CPF>98765432100</CPF>"))
                + cceDanfe(n.chave, 2, QStringLiteral("segunda"), QStringLiteral("<CNPJ>12345678000195</CNPJ>")));
        nfe::TzovNFeDanfe d;
        d.SetVersao(nfe::vm60);
        d.SetDispositivo(&m_rec);
        d.Params = paramsDanfe(QStringLiteral("ArquivoRtm=%1\r\nLineDelimiter=|\r\n").arg(modelo("CCe.rtm")));
        // The property takes a file path as well as the XML text.
        d.XML = arquivo;
        d.Visualizar();
        const ReportRecord r = primeiroDanfe(d);
        QCOMPARE(r.campos.value(QStringLiteral("nSeqEvento")), QStringLiteral("3"));
        // The bar given as LineDelimiter becomes a CRLF inside the field, so the template prints
        // two lines.
        QCOMPARE(r.campos.value(QStringLiteral("xCorrecao")), QStringLiteral("Endereço: Rua B\r\nNúmero: 45"));
        // The CNPJ field holds the author's CPF when the letter came from a person. The
        // recipient's document in the next check comes from the answer, retEvento, and not from
        // the event.
        QCOMPARE(r.campos.value(QStringLiteral("CNPJ")), QStringLiteral("98765432100"));
        QCOMPARE(r.campos.value(QStringLiteral("CPFCNPJDest")), QStringLiteral("12345678909"));
        QCOMPARE(r.campos.value(QStringLiteral("dhRegEvento")), QStringLiteral("16/12/2026 08:00:00"));
        QCOMPARE(QFileInfo(d.Configuracao().ReportFile).fileName(), QStringLiteral("CCe.rtm"));
        QVERIFY(m_rec.ultimoTexto().join(QLatin1Char('\n')).contains(QStringLiteral("Número: 45")));
    }

    void cancelamentoEResumo()
    {
        NotaDanfe n;
        nfe::TzovNFeDanfe d;
        d.SetVersao(nfe::vm60);
        d.SetDispositivo(&m_rec);
        // Without the authority's answer the event still prints, with no protocol of its own.
        d.Params = QStringLiteral("ModeloRetrato=%1\r\n").arg(modelo("RetratoCanc.rtm"));
        d.XML = cancelamentoDanfe(n.chave, false);
        d.Visualizar();
        ReportRecord r = primeiroDanfe(d);
        // ChaveCancelamento is the Id of the event, with its prefix and sequence, and not the
        // 44-digit key of the note.
        QCOMPARE(r.campos.value(QStringLiteral("ChaveCancelamento")),
                 QStringLiteral("ID110111") + n.chave + QStringLiteral("01"));
        QCOMPARE(r.campos.value(QStringLiteral("NumProtAutorizacaoNFe")), QStringLiteral("133260000000001"));
        QCOMPARE(r.campos.value(QStringLiteral("Justificativa")), QStringLiteral("Venda desfeita pelo cliente"));
        QCOMPARE(r.campos.value(QStringLiteral("NumProtCancelamento")), QString());
        // The parameters of the first run still serve; just the XML changes, now with the answer
        // that carries the event's own protocol.
        d.XML = cancelamentoDanfe(n.chave);
        d.Visualizar();
        QCOMPARE(primeiroDanfe(d).campos.value(QStringLiteral("NumProtCancelamento")),
                 QStringLiteral("133260000000999"));
        // Three summaries: three pages in document order, amounts in the printed form.
        d.Params = QStringLiteral("ModeloRetrato=%1\r\n").arg(modelo("Resumo.rtm"));
        // The three summaries share one root. Their amounts cover a value with one decimal, a
        // whole one and one that is not a number, which prints as 0,00 instead of stopping the
        // run.
        d.XML = QStringLiteral("<retDistDFeInt>") + resumoDanfe(QStringLiteral("A1"), QStringLiteral("1500.5"))
                + resumoDanfe(QStringLiteral("A2"), QStringLiteral("20"))
                + resumoDanfe(QStringLiteral("A3"), QStringLiteral("x")) + QStringLiteral("</retDistDFeInt>");
        d.Visualizar();
        const QList<ReportRecord> resumos =
            ReportData::fromJson(d.Configuracao().DataJson).datasets.value(QStringLiteral("Dados"));
        QCOMPARE(resumos.size(), 3);
        QCOMPARE(resumos[0].campos.value(QStringLiteral("vNF")), QStringLiteral("1.500,50"));
        QCOMPARE(resumos[1].campos.value(QStringLiteral("chNFe")), QStringLiteral("A2"));
        QCOMPARE(resumos[2].campos.value(QStringLiteral("vNF")), QStringLiteral("0,00"));
        // The three summaries make one output of three pages, not three outputs.
        QCOMPARE(m_rec.saidas.constLast().paginas.size(), 3);
    }

    // The format and the file of an export carry over only when not given; a given "1" is a PDF.
    void exportacaoEntreExecucoes()
    {
        nfe::TzovNFeDanfe d;
        d.SetVersao(nfe::vm60);
        d.SetDispositivo(&m_rec);
        d.XML = NotaDanfe().xml();
        const QString html = p(QStringLiteral("exp/nota.html")), pdf = p(QStringLiteral("exp/nota.pdf"));
        QDir().mkpath(p(QStringLiteral("exp")));
        // Format 2 writes HTML. The logo file does not exist, and the configuration then holds an
        // empty LogoFile instead of a path that cannot be read.
        d.Params = paramsDanfe(
            QStringLiteral("FormatoExportacao=2\r\nSalvarComo=%1\r\nImpressora=HP\r\nLogotipoEmitente=%2\r\n")
                .arg(html, p(QStringLiteral("sem-logo.png"))));
        d.Exportar();
        QVERIFY(leDanfe(html).contains(QLatin1String("<html"), Qt::CaseInsensitive));
        QCOMPARE(d.Configuracao().ExportFormat, 2);
        QCOMPARE(d.Configuracao().PrinterName, QStringLiteral("HP"));
        QCOMPARE(d.Configuracao().LogoFile, QString());
        d.Params = paramsDanfe(QStringLiteral("FormatoExportacao=1\r\nSalvarComo=%1\r\n").arg(pdf));
        d.Exportar();
        QVERIFY(leDanfe(pdf).startsWith(QLatin1String("%PDF-")));
        // The printer was left out of the new parameters and is empty again, so it does not carry
        // over as the format and the file do.
        QCOMPARE(d.Configuracao().PrinterName, QString());
        // Without this the check after the next export would find the PDF of the run before and
        // prove nothing.
        QFile::remove(pdf);
        // Neither format nor file is given, so both come from the second run, and the PDF appears
        // again under the same name.
        d.Params = paramsDanfe();
        d.Exportar();
        QVERIFY(leDanfe(pdf).startsWith(QLatin1String("%PDF-")));
        // Printing and preview need the desktop; the export does not.
        d.SetDispositivo(nullptr);
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, d.Imprimir());
    }

    // ---- the component's operations ----------------------------------------------------------

    void exportarDanfe()
    {
        nfe::TzovNFe c;
        configura(c);
        const QString xml = p(QStringLiteral("notas/nota.xml")), pdf = p(QStringLiteral("saida/n.pdf"));
        gravaDanfe(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + NotaDanfe().xml());
        QDir().mkpath(p(QStringLiteral("saida")));
        c.ExportarDanfe(QStringLiteral("1"), xml, QString(), 1, pdf, false);
        QVERIFY(leDanfe(pdf).startsWith(QLatin1String("%PDF-")));
        // No filter recorded means that the save dialog was not opened, as the file was named.
        QVERIFY(m_rec.filtros.isEmpty());
        QVERIFY(textoDanfe(c.GetDanfe()).join(QLatin1Char('\n')).contains(NotaDanfe().chave));
        QCOMPARE(QFileInfo(c.GetDanfe().Configuracao().ReportFile).fileName(), QStringLiteral("Retrato.rtm"));
        // No file named: the dialog asks; left, nothing is written.
        QFile::remove(pdf);
        // With arquivoEscolhido empty the recorder answers as a user who leaves the dialog. The
        // call then ends without an error and without a file.
        c.ExportarDanfe(QStringLiteral("1"), xml, QString(), 1, QString(), false);
        QCOMPARE(m_rec.filtros, QStringList{QStringLiteral("Arquivo PDF (*.pdf)|*.pdf")});
        QVERIFY(!QFileInfo::exists(pdf));
        // From here the recorder answers the dialog with this path, and the same call writes the
        // PDF.
        m_rec.arquivoEscolhido = pdf;
        c.ExportarDanfe(QStringLiteral("1"), xml, QString(), 1, QString(), false);
        QVERIFY(QFileInfo::exists(pdf));
    }

    void tiposDeDocumento_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("arquivoModelo");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        NotaDanfe n;
        NotaDanfe denegada = n;
        // A note with status 302 prints with a band, unlike status 110, which the data refuses in
        // validarNota. The band joins a fixed line and the xMotivo of the protocol with a CRLF;
        // the text of that xMotivo is the same for each status in NotaDanfe.
        denegada.cStat = QStringLiteral("302");
        QTest::newRow("denegada") << denegada.xml() << QString() << "Retrato.rtm"
                                  << "TarjaDenegada"
                                  << "NFe SEM VALOR FISCAL\r\nAutorizado o uso da NF-e";
        QTest::newRow("nota com seu cancelamento") << n.xml() + cancelamentoDanfe(n.chave) << QString() << "Retrato.rtm"
                                                   << "TarjaCancelada"
                                                   << "CANCELADA";
        // With no model given, the kind of document picks it: RetratoCanc.rtm for a lone
        // cancellation and Resumo.rtm for a summary.
        QTest::newRow("cancelamento só") << cancelamentoDanfe(n.chave) << QString() << "RetratoCanc.rtm"
                                         << "ChaveNFe" << n.chave;
        // A model passed in the call takes the place of the one the kind of document would pick,
        // while the fields remain those of the cancellation.
        QTest::newRow("cancelamento com modelo dado")
            << cancelamentoDanfe(n.chave) << modelo("RetratoSimplificado.rtm") << "RetratoSimplificado.rtm"
            << "ChaveNFe" << n.chave;
        QTest::newRow("resumo") << resumoDanfe(n.chave, QStringLiteral("10.00")) << QString() << "Resumo.rtm"
                                << "vNF"
                                << "10,00";
        // The printed number is padded with zeros to nine digits: 42 becomes 000000042.
        QTest::newRow("modelo dado vale para a nota")
            << n.xml() << modelo("RetratoSimplificado.rtm") << "RetratoSimplificado.rtm"
            << "nNF"
            << "000000042";
    }
    void tiposDeDocumento()
    {
        QFETCH(QString, xml);
        QFETCH(QString, arquivoModelo);
        QFETCH(QString, modelo);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        nfe::TzovNFe c;
        configura(c);
        c.VisualizarDanfe(QStringLiteral("1"), xml, arquivoModelo);
        QCOMPARE(QFileInfo(c.GetDanfe().Configuracao().ReportFile).fileName(), modelo);
        QCOMPARE(primeiroDanfe(c.GetDanfe()).campos.value(campo), valor);
        QCOMPARE(m_rec.saidas.size(), 1);
        // "mostra" is what the recorder notes for a preview; a print is noted as "imprime".
        QCOMPARE(m_rec.saidas[0].tipo, QStringLiteral("mostra"));
    }

    // caso is an index into the array casos in recusas(), so a new refusal needs its row and its
    // function at the same position.
    void recusas_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("erro");
        QTest::newRow("cancelamento de outra nota")
            << 0 << "Os XMLs de envio e cancelamento informados não pertencem a mesma NF-e";
        QTest::newRow("simplificado em contingência 9")
            << 1 << "Uso do Modelo RTM Danfe Simplificado apenas para NFe em modo Normal ou Scan.";
        QTest::newRow("modelo configurado em lugar nenhum")
            << 2 << "Arquivo de Modelo Retrato não encontrado: \"Nenhum.rtm\"";
        QTest::newRow("EPEC sem protocolo") << 3 << "Número de Protocolo do EPEC não foi informado";
        QTest::newRow("EPEC sem nota") << 4 << "O XML informado de EPEC é inválido";
        QTest::newRow("EmailDanfe obsoleto")
            << 5
            << "O método EmailDanfe está obsoleto. Utilize: EnviarNotaDestinatario ou EnviarNotaDestinatarioAnexos";
        QTest::newRow("pasta de exportação inexistente") << 6 << "Diretório inválido ou inexistente.";
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QString, erro);
        nfe::TzovNFe c;
        configura(c);
        NotaDanfe n;
        NotaDanfe outra = n;
        outra.chave = QStringLiteral("33261212345678000195550010000000991000000990");
        NotaDanfe contingencia = n;
        contingencia.tpEmis = QStringLiteral("9");
        // The functions capture the locals by reference and the one chosen by the row runs alone,
        // so the settings changed inside one case do not reach the others.
        const std::function<void()> casos[] = {
            [&] { c.VisualizarDanfe(QStringLiteral("1"), n.xml() + cancelamentoDanfe(outra.chave), {}); },
            [&] {
                // The model exists and is configured, so the emission type 9 is what gets refused.
                // modelosConfigurados prints the simplified model with type 3.
                c.DanfeSimplificado = true;
                c.DanfeSettings().SetModeloDanfeSimplificado(modelo("RetratoSimplificado.rtm"));
                c.VisualizarDanfe(QStringLiteral("1"), contingencia.xml(), {});
            },
            [&] {
                // The template folder does not exist and the model is a bare name, so there is
                // nowhere to find it. The message repeats the name as configured.
                c.SetDiretorioTemplates(p(QStringLiteral("SemModelos/")));
                c.DanfeSettings().SetModeloRetrato(QStringLiteral("Nenhum.rtm"));
                c.VisualizarDanfe(QStringLiteral("1"), n.xml(), {});
            },
            [&] { c.VisualizarEPEC(n.xml(), QString(), QStringLiteral("2026-12-14T10:00:00-03:00"), {}); },
            [&] {
                // A protocol and a date are given, but the document is a summary and holds no note
                // to print.
                c.VisualizarEPEC(resumoDanfe(n.chave, QStringLiteral("1")), QStringLiteral("EPEC1"),
                                 QStringLiteral("2026-12-14T10:00:00-03:00"), {});
            },
            [&] { c.EmailDanfe(QStringLiteral("1"), n.xml(), {}); },
            [&] { c.ImprimirDanfeXmlDiretorio(p(QStringLiteral("notas")), {}, p(QStringLiteral("nao-existe")), {}); },
        };
        QCOMPARE(falhaDanfe(casos[caso]), erro);
        QVERIFY(m_rec.saidas.isEmpty());
    }

    // Templates by name under the template folder; the simplified DANFE for normal and SCAN notes;
    // another party's CNPJ prints without the issuer's logo.
    void modelosConfigurados()
    {
        nfe::TzovNFe c;
        configura(c);
        // Puts a model under a name the component does not know by itself, next to the standard
        // ones.
        QFile::copy(modelo("Retrato.rtm"), modelo("MeuRetrato.rtm"));
        // A bare name is looked up in the template folder; the simplified model further down is
        // given by its full path.
        c.DanfeSettings().SetModeloRetrato(QStringLiteral("MeuRetrato.rtm"));
        c.DanfeSettings().SetLogotipoEmitente(p(QStringLiteral("logo.png")));
        NotaDanfe scan;
        // Emission type 3 counts with the normal one for the simplified model.
        scan.tpEmis = QStringLiteral("3");
        c.ImprimirDanfe(QStringLiteral("1"), scan.xml(), {}, QStringLiteral("Laser da loja"));
        QCOMPARE(c.GetDanfe().Configuracao().ReportFile, modelo("MeuRetrato.rtm"));
        QCOMPARE(m_rec.saidas.constLast().tipo, QStringLiteral("imprime"));
        QCOMPARE(m_rec.saidas.constLast().impressora, QStringLiteral("Laser da loja"));
        QVERIFY(c.ParametrosImpressao().contains(QStringLiteral("LogotipoEmitente=") + p(QStringLiteral("logo.png"))));
        c.DanfeSimplificado = true;
        c.DanfeSettings().SetModeloDanfeSimplificado(modelo("RetratoSimplificado80mm.rtm"));
        c.ExportarDanfe(QStringLiteral("1"), scan.xml(), {}, 1, p(QStringLiteral("simplificado.pdf")), true);
        QCOMPARE(QFileInfo(c.GetDanfe().Configuracao().ReportFile).fileName(),
                 QStringLiteral("RetratoSimplificado80mm.rtm"));
        // The CRLF on both sides shows that the line is present with an empty value, where a
        // search for the name alone would also match a line with a path.
        QVERIFY(c.ParametrosImpressao().contains(QStringLiteral("\r\nLogotipoEmitente=\r\n")));
        QVERIFY(leDanfe(p(QStringLiteral("simplificado.pdf"))).startsWith(QLatin1String("%PDF-")));
    }

    // A folder with a broken file exports the others and tells which one failed.
    void pastaDeNotas()
    {
        nfe::TzovNFe c;
        configura(c);
        // b gets a key of its own but keeps the default number; the PDFs are named after the
        // files, not after the notes.
        NotaDanfe a, b;
        b.chave = QStringLiteral("33261212345678000195550010000000431000000437");
        gravaDanfe(p(QStringLiteral("pasta/a.xml")), a.xml());
        // A subfolder and an extension in capitals: both have to be picked up.
        gravaDanfe(p(QStringLiteral("pasta/sub/b.XML")), b.xml());
        // Unclosed tags, so the file is not well-formed XML and cannot be read as a note.
        gravaDanfe(p(QStringLiteral("pasta/quebrado.xml")), QStringLiteral("<nfeProc><NFe>"));
        gravaDanfe(p(QStringLiteral("pasta/leia-me.txt")), QStringLiteral("não é nota"));
        QDir().mkpath(p(QStringLiteral("pdfs")));
        // Failures come back as a list of paths instead of an exception, so the files after the
        // broken one are still handled.
        const QStringList falhas = c.ImprimirDanfeXmlDiretorio(
            p(QStringLiteral("pasta")), modelo("RetratoSimplificado.rtm"), p(QStringLiteral("pdfs")), {});
        QCOMPARE(falhas, QStringList{p(QStringLiteral("pasta/quebrado.xml"))});
        // The PDFs lie flat in the target folder: sub/b.XML becomes b.pdf, without its subfolder,
        // and leia-me.txt left no trace.
        QCOMPARE(QDir(p(QStringLiteral("pdfs"))).entryList(QDir::Files), QStringList({"a.pdf", "b.pdf"}));
        QVERIFY(leDanfe(p(QStringLiteral("pdfs/a.pdf"))).startsWith(QLatin1String("%PDF-")));
        QCOMPARE(QFileInfo(c.GetDanfe().Configuracao().ReportFile).fileName(),
                 QStringLiteral("RetratoSimplificado.rtm"));
        QVERIFY(
            leDanfe(p(QStringLiteral("logerro/nfe_exception.log")))
                .contains(QStringLiteral("Arquivo %1 com problema(s): ").arg(p(QStringLiteral("pasta/quebrado.xml")))));
        // Printing: the good ones go to the printer.
        m_rec = TestSupport::ReportRecorder();
        // Without an export folder the same call prints, here on the printer named in the last
        // argument.
        c.ImprimirDanfeXmlDiretorio(p(QStringLiteral("pasta")), {}, {}, QStringLiteral("HP"));
        // Three XML files give two outputs, because the broken one does not reach the device.
        QCOMPARE(m_rec.saidas.size(), 2);
        QCOMPARE(m_rec.saidas[0].impressora, QStringLiteral("HP"));
    }

    // Previews of notes not yet authorised and the EPEC DANFE with the event's protocol.
    void previaEEpec()
    {
        nfe::TzovNFe c;
        configura(c);
        NotaDanfe semProtocolo;
        semProtocolo.protocolo = false;
        // The bare infNFe goes in, with no signature and no protocol. The data would refuse such a
        // note in normal emission, but the preview accepts it and marks the page as having no
        // fiscal value through FraseHomologacao.
        c.PreverDanfe(semProtocolo.infNFe(), {});
        QCOMPARE(primeiroDanfe(c.GetDanfe()).campos.value(QStringLiteral("FraseHomologacao")),
                 QStringLiteral("PREVISÃO DE DANFE. SEM VALOR FISCAL"));
        c.ExportarPreverDanfe(semProtocolo.infNFe(), {}, p(QStringLiteral("previa.pdf")));
        QVERIFY(leDanfe(p(QStringLiteral("previa.pdf"))).startsWith(QLatin1String("%PDF-")));
        NotaDanfe epec;
        // The note has no protocol of its own; the number and time of the event come in as
        // arguments and reach the page through nProtEpec.
        epec.tpEmis = QStringLiteral("4");
        epec.protocolo = false;
        c.VisualizarEPEC(epec.xml(), QStringLiteral("891260000000123"), QStringLiteral("2026-12-14T10:05:00-03:00"),
                         {});
        QCOMPARE(primeiroDanfe(c.GetDanfe()).campos.value(QStringLiteral("nProtEpec")),
                 QStringLiteral("891260000000123"));
        c.ExportarEPEC(epec.xml(), QStringLiteral("891260000000123"), QStringLiteral("2026-12-14T10:05:00-03:00"), {},
                       1, p(QStringLiteral("epec.pdf")));
        QVERIFY(leDanfe(p(QStringLiteral("epec.pdf"))).startsWith(QLatin1String("%PDF-")));
        // A preview that fails names the preview.
        QVERIFY(falhaDanfe([&] {
                    // The empty XML makes the export fail. The cause follows the fixed beginning
                    // of the message, and just that beginning is compared.
                    c.ExportarPreverDanfe(QString(), {}, p(QStringLiteral("vazia.pdf")));
                }).startsWith(QStringLiteral("Falha ao Exportar o PDF de previsão: ")));
    }
};

// Supplies the main function that runs the class. The class is declared in a .cpp with Q_OBJECT,
// so the moc output has to be included after it, or the program does not link.
PDV_TEST_MAIN(TstZovNFeDanfe)
#include "tst_zovnfedanfe.moc"
