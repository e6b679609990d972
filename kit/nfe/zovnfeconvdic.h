// The older block text of NF-e notes (header "C|", detail "D|" and footer "R|" blocks of value
// lines) turned straight into XML by the dictionary file of each block, and the test notes made
// from the converter's template.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace nfe {

class TzovNFeConvDic {
public:
    QString DiretorioTemplates() const { return fDiretorioTemplates; }
    // Kept with a final separator; empty stays empty.
    void SetDiretorioTemplates(const QString &aPasta);
    QString Arquivo() const { return fArquivo; }
    void SetArquivo(const QString &v) { fArquivo = v; }
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &v) { fDiretorioLogErro = v; }

    // The XML of the file Arquivo; the access key of normal emission in its Id and cDV.
    // aFlagEmit is not used: the issuer's part always comes first.
    QString Converter(bool aFlagEmit, const QString &Versao);
    // Qtde notes of "template.txt" for the state and CNPJ given, each with a number of its own.
    QString GeraNFs_Random(int Qtde, const QString &UF, const QString &CNPJ, const QString &Versao);

private:
    // A file of "Conversor/" under the templates folder.
    QString arquivoConversor(const QString &aNome) const;
    void carregarDicionario(const QString &aMarcador);
    void escreverValores(const QString &aLinha, const QStringList &aNomes);

    QStringList fDicCampo;
    bool fFlagEmit = true;
    QString fDtEmissao, fUF, fCNPJ, fModelo, fSerie, fNRNota, fCodigo;
    QString fSxml;
    QString fDiretorioTemplates, fArquivo, fDiretorioLogErro;
};

} // namespace nfe
