// The TX2 text of NFC-e notes: command lines that drive the entry component (INCLUIR, SALVAR ...)
// and "field=value" lines; the result is the lot's XML or the filled component.
#pragma once

#include <kit/nfce/zovnfcedatasets.h>

#include <QtCore/QStringList>

#include <memory>

namespace nfce {

class TzovNFCeConvTXTDataSet {
public:
    TzovNFCeConvTXTDataSet();
    virtual ~TzovNFCeConvTXTDataSet();

    QString XMLDicionario() const { return fXMLDicionario; }
    void SetXMLDicionario(const QString &v) { fXMLDicionario = v; }
    QString TXT() const { return fTXT; }
    // A file's name loads the file; any other value is the text itself. Empty raises.
    void SetTXT(const QString &aValor);
    TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    void SetVersaoEsquema(TVersaoEsquema v) { fVersaoEsquema = v; }
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }

    // The lot: one note's XML a line.
    QString Converter();
    // The filled component, which stays the converter's.
    void Converter(TzovNFCeDataSets *&aDataSet);

protected:
    virtual void CriarDataSet();

private:
    void converter();

    QStringList fLines;
    QString fTXT;
    QString fXMLDicionario;
    TVersaoEsquema fVersaoEsquema = pl_009o;
    QString fDiretorioLogErro;
    std::unique_ptr<TzovNFCeDataSets> fDataSet;
};

} // namespace nfce
