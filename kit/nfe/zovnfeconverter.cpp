#include <kit/nfe/zovnfeconverter.h>

#include <kit/nfce/zovnfceconverter.h>
#include <kit/nfe/zovnfeconvdic.h>
#include <kit/nfe/zovnfeconvtxtdataset.h>
#include <kit/nfe/zovnfeconvxmltodataset.h>
#include <kit/nfe/zovnfeexception.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>

namespace nfe {

TzovNFeConverter::TzovNFeConverter() = default;
TzovNFeConverter::~TzovNFeConverter() = default;

TzovVerUdidu &TzovNFeConverter::GetUtils()
{
    if (!FUtils)
        FUtils = std::make_unique<TzovVerUdidu>();
    return *FUtils;
}

void TzovNFeConverter::SetDiretorioTemplates(const QString &aPasta)
{
    fDiretorioTemplates = aPasta;
    if (!aPasta.isEmpty() && !aPasta.endsWith(QLatin1Char('/')) && !aPasta.endsWith(QLatin1Char('\\')))
        fDiretorioTemplates += QLatin1Char('/');
}

QString TzovNFeConverter::ArquivoConversor(const QString &aNome) const
{
    const QString caminho = TzovVerUdidu::ExpandPath(fDiretorioTemplates + QStringLiteral("Conversor/") + aNome);
    if (!QFileInfo(caminho).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(
            QStringLiteral("Arquivo de template do conversor não encontrado: %s"), {caminho}, fDiretorioLogErro);
    return caminho;
}

QString TzovNFeConverter::dicionario(bool aExportacao) const
{
    return ArquivoConversor(aExportacao ? QStringLiteral("NFeDataSets_Exportacao.xml")
                                        : QStringLiteral("NFeDataSets.xml"));
}

QString TzovNFeConverter::ConvertToXml(const QString &aArqTxt, const QString &Versao, int aLayotConv,
                                       TVersaoEsquema aVersaoEsquema, bool aExportacao)
{
    const bool arquivo = !aArqTxt.isEmpty() && QFileInfo(aArqTxt).isFile();
    switch (aLayotConv) {
    case lkTXTDic: {
        TzovNFeConvDic dic;
        dic.SetDiretorioTemplates(fDiretorioTemplates);
        dic.SetDiretorioLogErro(fDiretorioLogErro);
        dic.SetArquivo(aArqTxt);
        return dic.Converter(false, Versao);
    }
    case lkTXTDataSet:
    case lkTXTJson: {
        QString texto = aArqTxt;
        if (aLayotConv == lkTXTJson)
            texto =
                nfce::GerarJsonParaTx2(arquivo ? TzovVerUdidu::LoadFromFileUTF8(aArqTxt) : aArqTxt, fDiretorioLogErro);
        TzovNFeConvTXTDataSet tx2;
        tx2.SetVersaoEsquema(aVersaoEsquema);
        tx2.SetDiretorioLogErro(fDiretorioLogErro);
        tx2.SetUsarDatasetExportacao(aExportacao);
        tx2.SetXMLDicionario(dicionario(aExportacao));
        tx2.SetTXT(texto);
        return tx2.Converter();
    }
    case lkTXTRec: {
        TzovNFeRecToDs rec;
        rec.SetVersaoEsquema(aVersaoEsquema);
        rec.SetDiretorioLogErro(fDiretorioLogErro);
        rec.SetUsarDatasetExportacao(aExportacao);
        rec.SetXMLDicionario(dicionario(aExportacao));
        rec.SetTXT(arquivo ? TzovVerUdidu::LoadFromFile(aArqTxt) : aArqTxt);
        return rec.ConverterXML();
    }
    default: throw EzovNFEConvertDateException(QStringLiteral("Layout de Conversão Inválido."), fDiretorioLogErro);
    }
}

std::unique_ptr<TzovNFeDataSets> TzovNFeConverter::ConvertXmlToDataSet(const QString &aXML, const QString &Versao,
                                                                       TVersaoEsquema aVersaoEsquema, bool aExportacao)
{
    Q_UNUSED(Versao);
    return ConvertXmlToDataSet(aXML, aVersaoEsquema, aExportacao, nullptr);
}

std::unique_ptr<TzovNFeDataSets> TzovNFeConverter::ConvertXmlToDataSet(const QString &aXML,
                                                                       TVersaoEsquema aVersaoEsquema, bool aExportacao,
                                                                       QStringList *aDadosAutorizacao)
{
    TzovNFeConvXmlToDataset leitor(&GetUtils());
    leitor.SetDiretorioLogErro(fDiretorioLogErro);
    leitor.SetVersaoEsquema(aVersaoEsquema);
    leitor.SetUsarDatasetExportacao(aExportacao);
    leitor.SetXmlDicionario(dicionario(aExportacao));
    leitor.SetXml(aXML);
    auto ds = leitor.ConvertDataset();
    if (aDadosAutorizacao)
        *aDadosAutorizacao = leitor.DadosAutorizacao();
    return ds;
}

QString TzovNFeConverter::GeraNFs_Random(int Qtde, const QString &UF, const QString &CNPJ, const QString &Versao)
{
    TzovNFeConvDic dic;
    dic.SetDiretorioTemplates(fDiretorioTemplates);
    dic.SetDiretorioLogErro(fDiretorioLogErro);
    return dic.GeraNFs_Random(Qtde, UF, CNPJ, Versao);
}

} // namespace nfe
