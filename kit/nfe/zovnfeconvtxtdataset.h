// Notes written as text turned into the NF-e entry component: the TX2 text (one command or one
// "field=value" a line) and the receipt text (one pipe-separated record a line, placed in the
// fields by their "rec" positions).
#pragma once

#include <kit/nfe/zovnfedatasets.h>

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace nfe {

class TzovNFeConvTXTDataSet {
public:
    TzovNFeConvTXTDataSet();
    virtual ~TzovNFeConvTXTDataSet();
    TzovNFeConvTXTDataSet(const TzovNFeConvTXTDataSet &) = delete;
    TzovNFeConvTXTDataSet &operator=(const TzovNFeConvTXTDataSet &) = delete;

    QString XMLDicionario() const { return fXMLDicionario; }
    void SetXMLDicionario(const QString &v) { fXMLDicionario = v; }
    QString TXT() const { return fTXT; }
    // A file's name loads the file (UTF-8); any other value is the text itself. Empty raises.
    void SetTXT(const QString &aValor);
    TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    void SetVersaoEsquema(TVersaoEsquema v) { fVersaoEsquema = v; }
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }
    bool UsarDatasetExportacao() const { return fUsarDatasetExportacao; }
    void SetUsarDatasetExportacao(bool v) { fUsarDatasetExportacao = v; }

    // The lot: one note's XML a line. A note begun and not saved raises "NFe não foi Salva.".
    QString Converter();
    // The filled component, which stays the converter's.
    void Converter(TzovNFeDataSets *&aDS);

protected:
    virtual void CriarNFeDataSets();

private:
    void converter();

    QStringList fLines;
    QString fTXT, fXMLDicionario, fDiretorioLogErro;
    TVersaoEsquema fVersaoEsquema = pl_009q;
    bool fUsarDatasetExportacao = false;
    std::unique_ptr<TzovNFeDataSets> fDataSet;
};

struct TRecElements {
    QString Group;
    int Index = 0;
    QString Value;
};

// Splits the receipt text into records: the group id first, then the values by position.
class TzovRecParser {
public:
    using onGroupSelected = std::function<void(const QString &aGroup, const QList<TRecElements> &aElements)>;

    QString REC() const { return FRec; }
    // A file's name loads the file (Windows code page); any other value is the text itself.
    void SetREC(const QString &aValor);
    onGroupSelected OnGroupSelected;

    // One call of OnGroupSelected per line that is not blank; a record without values gives an
    // empty group and no elements.
    void Execute();

private:
    QString FRec;
};

// Places each receipt record in the fields whose "rec" lists its group and position; a value
// that a field refuses, or a position no field lists, goes to ErrorList and the run goes on.
class TzovNFeRecToDs {
public:
    TzovNFeRecToDs();

    QString XMLDicionario() const { return fXMLDicionario; }
    void SetXMLDicionario(const QString &v) { fXMLDicionario = v; }
    QString TXT() const { return fTXT; }
    void SetTXT(const QString &v) { fTXT = v; }
    TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    void SetVersaoEsquema(TVersaoEsquema v) { fVersaoEsquema = v; }
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }
    bool UsarDatasetExportacao() const { return fUsarDatasetExportacao; }
    void SetUsarDatasetExportacao(bool v) { fUsarDatasetExportacao = v; }
    const QStringList &ErrorList() const { return FErrorList; }
    // Group ids to pass over, any case; "NOTA FISCAL" and "NOTAFISCAL" from the start.
    QStringList &IgnoreList() { return FIgnoreTags; }

    // Fills the caller's component from TXT; a note still open at the end is saved.
    void Converter(TzovNFeDataSets *aDS);
    // A component of its own filled and its lot returned, one note's XML a line.
    QString ConverterXML();

private:
    void RecParserGroupSelected(const QString &aGroup, const QList<TRecElements> &aElements);
    void fecharParte(const QString &aParte);

    TzovRecParser FRecParser;
    TVersaoEsquema fVersaoEsquema = pl_009q;
    QString fXMLDicionario, fTXT, fDiretorioLogErro;
    TzovNFeDataSets *FDataset = nullptr;
    QStringList FErrorList;
    QStringList FIgnoreTags;
    bool fUsarDatasetExportacao = false;
};

} // namespace nfe
