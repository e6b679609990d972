/*
 * Turns a lot given as JSON or TX2 text into the XML of its notes, and an XML note back into a
 * filled set of tables. JSON is first rewritten as TX2 lines, so both inputs share one road
 * through TzovNFCeConvTXTDataSet. Each conversion builds its own short-lived converter and hands
 * it the schema version, the dictionary path and the error log folder. The templates folder must
 * lead to an existing dictionary before either conversion is called, or the conversion raises.
 */
#include <kit/nfce/zovnfceconverter.h>

#include <kit/nfce/zovnfceconvtxtdataset.h>
#include <kit/nfce/zovnfceconvxmltodataset.h>
#include <kit/nfce/zovnfceexception.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace nfce {

QString GerarJsonParaTx2(const QString &aJson, const QString &aPathLog)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(aJson.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw EzovNFCeDataSetsException::CreateFmt(QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: %s (posição %s)"),
                                                   {erro.errorString(), QString::number(erro.offset)}, aPathLog);
    if (!doc.isArray())
        throw EzovNFCeDataSetsException(QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: o JSON deve ser uma lista de linhas."), aPathLog);
    QStringList linhas;
    const QJsonArray a = doc.array();
    for (qsizetype i = 0; i < a.size(); ++i) {
        // toObject gives an empty object for any other kind of value. Two members in one object
        // are refused too, since QJsonObject does not keep the order they were written in and TX2
        // lines depend on order.
        const QJsonObject o = a.at(i).toObject();
        if (!a.at(i).isObject() || o.size() != 1)
            throw EzovNFCeDataSetsException::CreateFmt(QStringLiteral("Conteúdo a ser convertido é inválido.\rErro: a linha %s deve ter um só campo."),
                                                       {QString::number(i)}, aPathLog);
        const QString nome = o.begin().key();
        const QJsonValue v = o.begin().value();
        // true becomes 1 and false 0, and the number 35 becomes the text 35. Null, arrays and
        // nested objects give an empty value.
        const QString valor = v.isString() ? v.toString() : v.isBool() ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                              : v.isDouble()                          ? v.toVariant().toString()
                                                                      : QString();
        // {"INCLUIR": ""} gives "INCLUIR=", which still runs as a command because the key is the
        // text before the equals sign.
        linhas << nome + QLatin1Char('=') + valor;
    }
    return linhas.join(QStringLiteral("\r\n"));
}

TzovNFCeConverter::TzovNFCeConverter() = default;
TzovNFCeConverter::~TzovNFCeConverter() = default;

TzovVerUdidu &TzovNFCeConverter::utils()
{
    // Created on first use and kept for the converter's life, so the pointer lent to the XML
    // reader stays valid while it runs.
    if (!FUtils)
        FUtils = std::make_unique<TzovVerUdidu>();
    return *FUtils;
}

void TzovNFCeConverter::SetDiretorioTemplates(const QString &aPasta)
{
    fDiretorioTemplates = aPasta;
    if (!aPasta.isEmpty() && !aPasta.endsWith(QLatin1Char('/')) && !aPasta.endsWith(QLatin1Char('\\')))
        fDiretorioTemplates += QLatin1Char('/');
}

QString TzovNFCeConverter::ArquivoDicionario() const
{
    const QString caminho = TzovVerUdidu::ExpandPath(fDiretorioTemplates + QStringLiteral("Conversor/NFCeDataSets.xml"));
    if (!QFileInfo(caminho).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template do conversor não encontrado: %s"), {caminho},
                                                       fDiretorioLogErro);
    return caminho;
}

QString TzovNFCeConverter::ConvertToXml(const QString &aArqTxt, const QString &Versao, int aLayotConv, TVersaoEsquema aVersaoEsquema)
{
    Q_UNUSED(Versao);
    QString texto = aArqTxt;
    if (aLayotConv == lkTXTJson) {
        // Only the JSON road opens a file here; TX2 goes on as given, and SetTXT makes its own
        // check for a file name.
        if (!aArqTxt.isEmpty() && QFileInfo(aArqTxt).isFile())
            texto = TzovVerUdidu::LoadFromFileUTF8(aArqTxt);
        texto = GerarJsonParaTx2(texto, fDiretorioLogErro);
    } else if (aLayotConv != lkTXTDataSet) {
        throw EzovNFCeConvertDateException(QStringLiteral("Layout de Conversão Inválido."), fDiretorioLogErro);
    }
    TzovNFCeConvTXTDataSet tx2;
    tx2.SetVersaoEsquema(aVersaoEsquema);
    tx2.SetXMLDicionario(ArquivoDicionario());
    tx2.SetDiretorioLogErro(fDiretorioLogErro);
    // Comes after the setters because it raises on empty text and passes the log folder to that
    // error.
    tx2.SetTXT(texto);
    return tx2.Converter();
}

std::unique_ptr<TzovNFCeDataSets> TzovNFCeConverter::ConvertXmlToDataSet(const QString &aXML, const QString &Versao, TVersaoEsquema aVersaoEsquema)
{
    Q_UNUSED(Versao);
    TzovNFCeConvXmlToDataset leitor(&utils());
    leitor.SetDiretorioLogErro(fDiretorioLogErro);
    leitor.SetVersaoEsquema(aVersaoEsquema);
    leitor.SetXmlDicionario(ArquivoDicionario());
    leitor.SetXml(aXML);
    return leitor.ConvertDataset();
}

} // namespace nfce
