#include <kit/nfe/zovnfeconvtxtdataset.h>

#include <kit/nfce/zovnfceconvtxtdataset.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>

namespace nfe {

namespace {

// The lot's XML, one note a line.
QString ctxLote(const QStringList &aLote)
{
    QString r;
    for (const QString &xml : aLote)
        r += xml + QStringLiteral("\r\n");
    return r;
}

bool ctxAberto(TDataSetState s)
{
    return s == dsEdit || s == dsInsert;
}

} // namespace

// ---- TX2 ----------------------------------------------------------------------------------------

TzovNFeConvTXTDataSet::TzovNFeConvTXTDataSet()
{
    CriarNFeDataSets();
}

TzovNFeConvTXTDataSet::~TzovNFeConvTXTDataSet() = default;

void TzovNFeConvTXTDataSet::CriarNFeDataSets()
{
    fDataSet = std::make_unique<TzovNFeDataSets>();
}

void TzovNFeConvTXTDataSet::SetTXT(const QString &aValor)
{
    QStringList linhas = nfce::LinhasTX2(aValor);
    if (linhas.isEmpty())
        throw EzovNFeDataSetException(QStringLiteral("Conteúdo a ser convertido é inválido."), fDiretorioLogErro);
    fLines = std::move(linhas);
    fTXT = aValor;
}

void TzovNFeConvTXTDataSet::converter()
{
    TzovNFeDataSets &ds = *fDataSet;
    ds.LoteNFe().clear();
    ds.SetVersaoEsquema(fVersaoEsquema);
    ds.SetUsarDatasetExportacao(fUsarDatasetExportacao);
    ds.SetXMLDicionario(fXMLDicionario);
    // The dictionary made a new set: the export choice goes to it as well.
    ds.SetUsarDatasetExportacao(fUsarDatasetExportacao);
    ds.SetDiretorioLogErro(fDiretorioLogErro);
    nfce::ExecutarLinhasTX2(ds, fLines, true,
                            [&](qsizetype, const QString &, const QString &aNome, const QString &aValor) {
                                // The name as written: "cUF_B02 " is another field, which the dictionary lacks.
                                ds.Campo(aNome).SetAsString(aValor.trimmed().remove(QLatin1Char('\t')));
                            });
    if (ctxAberto(ds.State()))
        throw EzovNFeDataSetException(QStringLiteral("NFe não foi Salva."), fDiretorioLogErro);
}

QString TzovNFeConvTXTDataSet::Converter()
{
    converter();
    return ctxLote(fDataSet->LoteNFe());
}

void TzovNFeConvTXTDataSet::Converter(TzovNFeDataSets *&aDS)
{
    converter();
    aDS = fDataSet.get();
}

// ---- receipt records ----------------------------------------------------------------------------

void TzovRecParser::SetREC(const QString &aValor)
{
    FRec = !aValor.isEmpty() && QFileInfo(aValor).isFile() ? TzovVerUdidu::LoadFromFile(aValor) : aValor;
}

void TzovRecParser::Execute()
{
    static const QString fim = QStringLiteral("end_of_line");
    const QStringList linhas = FRec.split(QLatin1Char('\n'));
    for (const QString &l : linhas) {
        QString linha = l.trimmed();
        if (linha.isEmpty())
            continue;
        if (!linha.endsWith(QLatin1Char('|')))
            linha += QLatin1Char('|');
        // Escaped before it is split: an apostrophe arrives as its entity.
        linha = TratarCaracteresEspeciaisXml(linha) + fim + QLatin1Char('|');
        const QStringList pos = linha.split(QLatin1Char('|'));
        QList<TRecElements> elementos;
        const QString grupo = pos.value(0).toUpper();
        for (int i = 1; i < pos.size() && pos.at(i) != fim; ++i)
            elementos.append({grupo, i + 1, pos.at(i).trimmed()});
        if (OnGroupSelected)
            OnGroupSelected(elementos.isEmpty() ? QString() : elementos.constFirst().Group, elementos);
    }
}

TzovNFeRecToDs::TzovNFeRecToDs() : FIgnoreTags{QStringLiteral("NOTA FISCAL"), QStringLiteral("NOTAFISCAL")}
{
    FRecParser.OnGroupSelected = [this](const QString &g, const QList<TRecElements> &e) {
        RecParserGroupSelected(g, e);
    };
}

void TzovNFeRecToDs::Converter(TzovNFeDataSets *aDS)
{
    FErrorList.clear();
    FDataset = aDS;
    struct Soltar {
        TzovNFeDataSets *&ds;
        ~Soltar() { ds = nullptr; }
    } soltar{FDataset};
    FRecParser.SetREC(fTXT);
    FRecParser.Execute();
    if (aDS && aDS->State() == dsInsert)
        aDS->Salvar();
}

QString TzovNFeRecToDs::ConverterXML()
{
    TzovNFeDataSets ds;
    ds.SetVersaoEsquema(fVersaoEsquema);
    ds.SetUsarDatasetExportacao(fUsarDatasetExportacao);
    ds.SetXMLDicionario(fXMLDicionario);
    ds.SetUsarDatasetExportacao(fUsarDatasetExportacao);
    ds.SetDiretorioLogErro(fDiretorioLogErro);
    Converter(&ds);
    return ctxLote(ds.LoteNFe());
}

void TzovNFeRecToDs::fecharParte(const QString &aParte)
{
    if (FDataset->FindDataSet(aParte).State() == dsInsert)
        FDataset->SalvarPart(aParte);
}

void TzovNFeRecToDs::RecParserGroupSelected(const QString &aGroup, const QList<TRecElements> &aElements)
{
    if (!FDataset)
        throw PdvError(QStringLiteral("Não foi definido um dataset para executar a conversão."));
    const QString g = aGroup.toUpper();
    for (const QString &i : FIgnoreTags) {
        if (i.toUpper() == g)
            return;
    }
    TzovNFeDataSets &ds = *FDataset;
    static const QHash<QString, QString> partes{
        {QStringLiteral("I80"), QStringLiteral("I80")},      {QStringLiteral("I18"), QStringLiteral("DI")},
        {QStringLiteral("I25"), QStringLiteral("ADI")},      {QStringLiteral("K"), QStringLiteral("K")},
        {QStringLiteral("L"), QStringLiteral("L")},          {QStringLiteral("L01"), QStringLiteral("L1")},
        {QStringLiteral("X22"), QStringLiteral("REBOQUE")},  {QStringLiteral("X26"), QStringLiteral("VOL")},
        {QStringLiteral("X33"), QStringLiteral("LACRE")},    {QStringLiteral("Y07"), QStringLiteral("DUP")},
        {QStringLiteral("YA"), QStringLiteral("YA")},        {QStringLiteral("Z04"), QStringLiteral("OBSCONT")},
        {QStringLiteral("Z07"), QStringLiteral("OBSFISCO")}, {QStringLiteral("Z10"), QStringLiteral("PROCREF")},
        {QStringLiteral("ZC01"), QStringLiteral("CANA")},    {QStringLiteral("ZC04"), QStringLiteral("FORDIA")},
        {QStringLiteral("ZC10"), QStringLiteral("DEDUC")},   {QStringLiteral("I05A"), QStringLiteral("NVE")},
        {QStringLiteral("LA18"), QStringLiteral("LA18")},    {QStringLiteral("I05G"), QStringLiteral("I05G")},
        {QStringLiteral("GA02"), QStringLiteral("AUTXML")},  {QStringLiteral("GA03"), QStringLiteral("AUTXML")}};
    static const QStringList referencias{QStringLiteral("B13"),  QStringLiteral("B14"),  QStringLiteral("B20A"),
                                         QStringLiteral("B20B"), QStringLiteral("B20I"), QStringLiteral("B20J"),
                                         QStringLiteral("BA02"), QStringLiteral("BA03"), QStringLiteral("BA10"),
                                         QStringLiteral("BA20")};
    if (g == QLatin1String("A")) {
        if (ds.State() == dsInsert)
            ds.Salvar();
        ds.Incluir();
    } else if (referencias.contains(g)) {
        fecharParte(QStringLiteral("NREF"));
        ds.IncluirPart(QStringLiteral("NREF"));
    } else if (g == QLatin1String("C")) {
        fecharParte(QStringLiteral("NREF"));
    } else if (g == QLatin1String("H")) {
        if (fXMLDicionario.contains(QLatin1String("\\vm50a\\")) || fXMLDicionario.contains(QLatin1String("/vm50a/")))
            fecharParte(QStringLiteral("AUTXML"));
        if (ds.H().State() == dsInsert)
            ds.SalvarItem();
        ds.IncluirItem();
    } else if (g == QLatin1String("I50")) {
        fecharParte(QStringLiteral("DETEXPORT"));
        ds.IncluirPart(QStringLiteral("DETEXPORT"));
    } else if (g == QLatin1String("I52")) {
        fecharParte(QStringLiteral("EXPORTIND"));
        ds.IncluirPart(QStringLiteral("EXPORTIND"));
    } else if (g == QLatin1String("M")) {
        fecharParte(QStringLiteral("EXPORTIND"));
        fecharParte(QStringLiteral("DETEXPORT"));
    } else if (g == QLatin1String("W")) {
        ds.SalvarItem();
    } else if (partes.contains(g)) {
        ds.IncluirPart(partes.value(g));
    }
    for (const TRecElements &e : aElements) {
        try {
            ds.Campo(e.Group, e.Index).SetAsString(e.Value);
        } catch (const nfce::EzovException &x) {
            FErrorList << QStringLiteral("EXCEPTION, %1, %2").arg(QLatin1String(x.ClassName()), x.message());
        } catch (const PdvError &x) {
            FErrorList << QStringLiteral("EXCEPTION, PdvError, %1").arg(x.message());
        }
    }
}

} // namespace nfe
