// An NFC-e XML document (a plain note or one with its protocol) read back, group by group, into a
// new entry component, with the protocol's authorisation data.
#pragma once

#include <kit/nfce/zovnfcedatasets.h>

#include <QtCore/QStringList>

#include <memory>

class TzovVerUdidu;

namespace nfce {

class TzovNFCeConvXmlToDataset {
public:
    // The utility object stays the caller's.
    explicit TzovNFCeConvXmlToDataset(TzovVerUdidu *aUtils);
    virtual ~TzovNFCeConvXmlToDataset();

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

    // A new component holding the note, saved into its lot; the caller owns it. A document that
    // is not well-formed raises with the parser's text.
    std::unique_ptr<TzovNFCeDataSets> ConvertDataset();

protected:
    virtual void ConverterGrupos();

private:
    struct Documento;

    TzovVerUdidu *FUtils;
    TVersaoEsquema FVersaoEsquema = pl_009o;
    QStringList fDadosAutorizacao;
    QString fDiretorioLogErro;
    TzovNFCeDataSets *DS = nullptr;
    std::unique_ptr<TzovNFCeDataSets> fProprio;
    QString FXml;
    bool fXmlDestinatario = false;
    QString FXmlDicionario;
    Documento *fDoc = nullptr;
};

} // namespace nfce
