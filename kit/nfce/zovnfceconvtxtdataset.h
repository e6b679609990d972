// The TX2 text of NFC-e notes: command lines that drive the entry component (INCLUIR, SALVAR ...)
// and "field=value" lines; the result is the lot's XML or the filled component.
#pragma once

#include <kit/nfce/zovnfcedatasets.h>

#include <QtCore/QStringList>

#include <memory>

namespace nfce {

// The lines of a TX2 text, or of the file it names (UTF-8 first, else the Windows code page the
// shops' text files use); empty when there is no text.
QStringList LinhasTX2(const QString &aValor);

// The TX2 lines run on an entry component of either model: the key (the text before the first
// "=", trimmed; in capitals with aMaiusculas) selects a command, any other line that is not blank
// goes to aCampo(index, line, name, value) with the name as written.
template<class DataSets, class FnCampo>
void ExecutarLinhasTX2(DataSets &ds, const QStringList &aLinhas, bool aMaiusculas, FnCampo &&aCampo)
{
    for (qsizetype i = 0; i < aLinhas.size(); ++i) {
        const QString &linha = aLinhas.at(i);
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        QString chave = (igual < 0 ? linha : linha.left(igual)).trimmed();
        if (aMaiusculas)
            chave = chave.toUpper();
        const QString resto = igual < 0 ? QString() : linha.mid(igual + 1);
        if (chave == QLatin1String("INCLUIR"))
            ds.Incluir();
        else if (chave == QLatin1String("INCLUIRITEM"))
            ds.IncluirItem();
        else if (chave == QLatin1String("SALVARITEM"))
            ds.SalvarItem();
        else if (chave == QLatin1String("INCLUIRCOBRANCA"))
            ds.IncluirCobranca();
        else if (chave == QLatin1String("SALVARCOBRANCA"))
            ds.SalvarCobranca();
        else if (chave == QLatin1String("SALVAR"))
            ds.Salvar();
        else if (chave == QLatin1String("CANCELAR"))
            ds.Cancelar();
        else if (chave == QLatin1String("INCLUIRPARTE"))
            ds.IncluirPart(resto);
        else if (chave == QLatin1String("SALVARPARTE"))
            ds.SalvarPart(resto);
        else if (!linha.trimmed().isEmpty())
            aCampo(i, linha, igual < 0 ? linha : linha.left(igual), resto);
    }
}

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
