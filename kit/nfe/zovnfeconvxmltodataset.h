// An NF-e XML (a signed note, or an authorised one with its protocol) read back group by group
// into a new entry component, so the note can be shown, edited or written again, with the
// protocol's authorisation data.
#pragma once

#include <kit/nfe/zovnfedatasets.h>

#include <QtCore/QStringList>

#include <memory>

class TzovVerUdidu;

namespace nfe {

class TzovNFeConvXmlToDataset {
public:
    // The utility object stays the caller's.
    explicit TzovNFeConvXmlToDataset(TzovVerUdidu *aUtils);
    virtual ~TzovNFeConvXmlToDataset();
    TzovNFeConvXmlToDataset(const TzovNFeConvXmlToDataset &) = delete;
    TzovNFeConvXmlToDataset &operator=(const TzovNFeConvXmlToDataset &) = delete;

    QString XmlDicionario() const { return FXmlDicionario; }
    void SetXmlDicionario(const QString &v);
    TVersaoEsquema VersaoEsquema() const { return FVersaoEsquema; }
    void SetVersaoEsquema(TVersaoEsquema v);
    QString Xml() const { return FXml; }
    void SetXml(const QString &v) { FXml = v; }
    void SetXmlDestinatario(bool v) { fXmlDestinatario = v; }
    // "tpAmb=" .. "xMotivo=" of the protocol; values empty without one.
    const QStringList &DadosAutorizacao() const { return fDadosAutorizacao; }
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }
    bool UsarDatasetExportacao() const { return fUsarDatasetExportacao; }
    void SetUsarDatasetExportacao(bool v);

    // A new component holding the note, saved into its lot; the caller owns it. A text that is
    // not well-formed raises with the parser's text.
    std::unique_ptr<TzovNFeDataSets> ConvertDataset();

protected:
    virtual void ConverterXml();

private:
    struct Documento;

    TzovVerUdidu *FUtils;
    TVersaoEsquema FVersaoEsquema = pl_009q;
    QStringList fDadosAutorizacao;
    QString fDiretorioLogErro;
    bool fUsarDatasetExportacao = false;
    TzovNFeDataSets *DS = nullptr;
    std::unique_ptr<TzovNFeDataSets> fProprio;
    QString FXml;
    bool fXmlDestinatario = false;
    QString FXmlDicionario;
    Documento *fDoc = nullptr;
};

} // namespace nfe
