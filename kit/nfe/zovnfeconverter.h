// The front the NF-e component uses to turn a lot written as TX2, receipt records, JSON or the
// older block text into NF-e XML, to read an NF-e XML back into the entry component, and to make
// test notes; the dictionaries and converter files under its templates folder's "Conversor/".
#pragma once

#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfetype.h>

#include <memory>

class TzovVerUdidu;

namespace nfe {

class TzovNFeConverter {
public:
    TzovNFeConverter();
    ~TzovNFeConverter();
    TzovNFeConverter(const TzovNFeConverter &) = delete;
    TzovNFeConverter &operator=(const TzovNFeConverter &) = delete;

    QString DiretorioTemplates() const { return fDiretorioTemplates; }
    // Kept with a final separator; empty stays empty.
    void SetDiretorioTemplates(const QString &aPasta);
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }

    // A file of "Conversor/" under the templates folder; raises when it is not there.
    QString ArquivoConversor(const QString &aNome) const;
    // The lot (text or file) of the layout kind into its XML; another kind raises "Layout de
    // Conversão Inválido.". aExportacao takes the export dictionary.
    QString ConvertToXml(const QString &aArqTxt, const QString &Versao, int aLayotConv, TVersaoEsquema aVersaoEsquema,
                         bool aExportacao = false);
    // The note read back into a new component, which the caller owns; Versao is not used.
    std::unique_ptr<TzovNFeDataSets> ConvertXmlToDataSet(const QString &aXML, const QString &Versao,
                                                         TVersaoEsquema aVersaoEsquema, bool aExportacao = false);
    // As ConvertXmlToDataSet, with the protocol's authorisation lines into aDadosAutorizacao.
    std::unique_ptr<TzovNFeDataSets> ConvertXmlToDataSet(const QString &aXML, TVersaoEsquema aVersaoEsquema,
                                                         bool aExportacao, QStringList *aDadosAutorizacao);
    QString GeraNFs_Random(int Qtde, const QString &UF, const QString &CNPJ, const QString &Versao);

private:
    TzovVerUdidu &GetUtils();
    QString dicionario(bool aExportacao) const;

    std::unique_ptr<TzovVerUdidu> FUtils;
    QString fDiretorioTemplates;
    QString fDiretorioLogErro;
};

} // namespace nfe
