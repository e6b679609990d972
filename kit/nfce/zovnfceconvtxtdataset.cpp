/*
 * Runs TX2 lines against an entry component and collects the XML of the notes they save. SetTXT
 * loads and splits the text, converter() configures the component, empties its lot and plays the
 * lines, and the two Converter overloads give back either the joined XML or the component itself.
 * The dictionary and the schema version must be set before converting, since they are passed on at
 * that moment.
 */
#include <kit/nfce/zovnfceconvtxtdataset.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

namespace nfce {

namespace {

// UTF-8 when the bytes are (a BOM dropped), else the Windows code page the text files of shops use.
QString lerTexto(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held for a next call, so such a text takes the Windows-1252 branch.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (!utf8.hasError())
        return TzovVerUdidu::RemoveBOM(texto);
    return TzovVerUdidu::fromWindows1252(bytes);
}

} // namespace

QStringList LinhasTX2(const QString &aValor)
{
    const QString texto = !aValor.isEmpty() && QFileInfo(aValor).isFile() ? lerTexto(aValor) : aValor;
    if (texto.isEmpty())
        return {};
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString &l : linhas) {
        // Accepts both LF and CR LF endings. Blank lines stay in the list, so the indexes still
        // match the text.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return linhas;
}

TzovNFCeConvTXTDataSet::TzovNFCeConvTXTDataSet()
{
    CriarDataSet();
    fDiretorioLogErro.clear();
}

TzovNFCeConvTXTDataSet::~TzovNFCeConvTXTDataSet() = default;

void TzovNFCeConvTXTDataSet::CriarDataSet() { fDataSet = std::make_unique<TzovNFCeDataSets>(); }

void TzovNFCeConvTXTDataSet::SetTXT(const QString &aValor)
{
    QStringList linhas = LinhasTX2(aValor);
    if (linhas.isEmpty())
        throw EzovNFCeDataSetsException(QStringLiteral("Conteúdo a ser convertido é inválido."), fDiretorioLogErro);
    // Stored only after the check, so a refused value leaves the earlier lines and text in place.
    fLines = std::move(linhas);
    fTXT = aValor;
}

void TzovNFCeConvTXTDataSet::converter()
{
    TzovNFCeDataSets &ds = *fDataSet;
    ds.SetVersaoEsquema(int(fVersaoEsquema));
    ds.SetXMLDicionario(fXMLDicionario);
    ds.SetDiretorioLogErro(fDiretorioLogErro);
    // Without this a second conversion would return the earlier notes again.
    ds.LoteNFCe().clear();
    ExecutarLinhasTX2(ds, fLines, false,
                      [&](qsizetype i, const QString &linha, const QString &nome, const QString &valor) {
                          // Only field lines get their index, counted from 0, and their text added
                          // to the error; a failing command such as SALVAR raises its own.
                          try {
                              ds.Campo(nome).SetAsString(TratarCaracteresEspeciaisXml(valor.trimmed()));
                          } catch (const PdvError &e) {
                              throw EzovNFCeConvTX2Exception::CreateFmt(
                                  QStringLiteral("Não foi possível converter a Linha: [%s] %s\rErro: %s"),
                                  {QString::number(i), linha, e.message()}, fDiretorioLogErro);
                          }
                      });
    // A text that opens a note with INCLUIR and ends without SALVAR or CANCELAR stops here, so the
    // note is not lost unnoticed.
    if (ds.State() == dsEdit || ds.State() == dsInsert)
        throw EzovNFCeDataSetsException(QStringLiteral("NFCe não foi Salva."), ds.DataSetAtivo().DiretorioLogErro());
}

QString TzovNFCeConvTXTDataSet::Converter()
{
    converter();
    QString r;
    for (const QString &xml : fDataSet->LoteNFCe())
        r += xml + QStringLiteral("\r\n");
    return r;
}

void TzovNFCeConvTXTDataSet::Converter(TzovNFCeDataSets *&aDataSet)
{
    converter();
    // The pointer is borrowed: it is good while this converter lives, and the next conversion
    // refills the same component.
    aDataSet = fDataSet.get();
}

} // namespace nfce
