// The front the component uses to turn a lot in TX2 text or JSON into XML, and an XML note back
// into datasets, with the dictionary of its templates folder.
#pragma once

#include <kit/nfce/zovnfcedatasets.h>

#include <memory>

class TzovVerUdidu;

namespace nfce {

enum TLayoutConvKind { lkTXTDic, lkTXTDataSet, lkTXTRec, lkTXTJson };

// The TX2 text of a JSON lot. The JSON is an array of objects, one object per TX2 line, each with
// one member: the command or field name and its value (text, number or boolean), for example
// [{"INCLUIR": ""}, {"cUF_B02": "35"}, {"INCLUIRPARTE": "YA"}, {"SALVAR": ""}]. A text that does
// not parse, or is not such an array, raises with the parser's text.
QString GerarJsonParaTx2(const QString &aJson, const QString &aPathLog = {});

class TzovNFCeConverter {
public:
    TzovNFCeConverter();
    ~TzovNFCeConverter();

    QString DiretorioTemplates() const { return fDiretorioTemplates; }
    // Kept with a final separator; empty stays empty.
    void SetDiretorioTemplates(const QString &aPasta);
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }

    // "Conversor/NFCeDataSets.xml" of the templates folder; raises when it is not there.
    QString ArquivoDicionario() const;
    // A TX2 (kind 1) or JSON (kind 3) lot, as text or file, into the lot's XML.
    QString ConvertToXml(const QString &aArqTxt, const QString &Versao, int aLayotConv, TVersaoEsquema aVersaoEsquema);
    std::unique_ptr<TzovNFCeDataSets> ConvertXmlToDataSet(const QString &aXML, const QString &Versao, TVersaoEsquema aVersaoEsquema);

private:
    TzovVerUdidu &utils();

    std::unique_ptr<TzovVerUdidu> FUtils;
    QString fDiretorioTemplates;
    QString fDiretorioLogErro;
};

} // namespace nfce
