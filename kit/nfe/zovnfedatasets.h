// The entry component of the NF-e datasets: the program sets the schema package, gives the
// dictionary and fills a note field by field, item by item and part by part, saves it and takes
// its infNFe text from LoteNFe. It owns one set for the package and forwards to it.
#pragma once

#include <kit/nfe/zovnfecustomdataset.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// Declared by name in the data module, which holds it.
class TzovNFeDataSets {
public:
    TzovNFeDataSets();
    virtual ~TzovNFeDataSets();
    TzovNFeDataSets(const TzovNFeDataSets &) = delete;
    TzovNFeDataSets &operator=(const TzovNFeDataSets &) = delete;

    QStringList &LoteNFe() { return fActiveDSVersao->LoteNFe(); }
    void SetLoteNFe(const QStringList &aLote) { LoteNFe() = aLote; }
    nfe::TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    // A new, empty set: its tables, records and lot go with the old one.
    void SetVersaoEsquema(nfe::TVersaoEsquema aVersao);
    QString XMLDicionario() const { return fActiveDSVersao->XMLDicionario(); }
    // A new set of the current package, then its tables from the dictionary.
    void SetXMLDicionario(const QString &aArquivo);
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    // A folder that does not exist is created.
    void SetDiretorioLogErro(const QString &aPasta);
    TDataSetState State() const { return fActiveDSVersao->State(); }
    TDataSetState StateItem() const { return fActiveDSVersao->StateItem(); }
    const std::vector<std::unique_ptr<nfe::TXmlDataSetNFe>> &ListDataSets() const
    {
        return fActiveDSVersao->ListDataSets();
    }
    bool ValidaRegrasNegocio() const { return fValidaRegrasNegocio; }
    void SetValidaRegrasNegocio(bool v) { fValidaRegrasNegocio = v; }
    bool ValidaRegrasNegocioQuarm() const { return fValidaRegrasNegocioQuarm; }
    void SetValidaRegrasNegocioQuarm(bool v) { fValidaRegrasNegocioQuarm = v; }
    QString ExcecoesDeRegras() const { return fExcecoesDeRegras; }
    void SetExcecoesDeRegras(const QString &v) { fExcecoesDeRegras = v; }
    bool UsarDatasetExportacao() const { return fActiveDSVersao->UsarDatasetExportacao(); }
    void SetUsarDatasetExportacao(bool v) { fActiveDSVersao->SetUsarDatasetExportacao(v); }

    // The groups by name; a group the dictionary lacks raises "Parte X não encontrada.".
    nfe::TXmlDataSetNFe &A() const { return FindDataSet(QStringLiteral("A")); }
    nfe::TXmlDataSetNFe &B() const { return FindDataSet(QStringLiteral("B")); }
    nfe::TXmlDataSetNFe &C() const { return FindDataSet(QStringLiteral("C")); }
    nfe::TXmlDataSetNFe &D() const { return FindDataSet(QStringLiteral("D")); }
    nfe::TXmlDataSetNFe &E() const { return FindDataSet(QStringLiteral("E")); }
    nfe::TXmlDataSetNFe &F() const { return FindDataSet(QStringLiteral("F")); }
    nfe::TXmlDataSetNFe &G() const { return FindDataSet(QStringLiteral("G")); }
    nfe::TXmlDataSetNFe &H() const { return FindDataSet(QStringLiteral("H")); }
    nfe::TXmlDataSetNFe &I() const { return FindDataSet(QStringLiteral("I")); }
    nfe::TXmlDataSetNFe &I80() const { return FindDataSet(QStringLiteral("I80")); }
    nfe::TXmlDataSetNFe &I05G() const { return FindDataSet(QStringLiteral("I05G")); }
    nfe::TXmlDataSetNFe &J() const { return FindDataSet(QStringLiteral("J")); }
    nfe::TXmlDataSetNFe &K() const { return FindDataSet(QStringLiteral("K")); }
    nfe::TXmlDataSetNFe &L() const { return FindDataSet(QStringLiteral("L")); }
    nfe::TXmlDataSetNFe &M() const { return FindDataSet(QStringLiteral("M")); }
    nfe::TXmlDataSetNFe &N() const { return FindDataSet(QStringLiteral("N")); }
    nfe::TXmlDataSetNFe &NA() const { return FindDataSet(QStringLiteral("NA")); }
    nfe::TXmlDataSetNFe &O() const { return FindDataSet(QStringLiteral("O")); }
    nfe::TXmlDataSetNFe &P() const { return FindDataSet(QStringLiteral("P")); }
    nfe::TXmlDataSetNFe &Q() const { return FindDataSet(QStringLiteral("Q")); }
    nfe::TXmlDataSetNFe &R() const { return FindDataSet(QStringLiteral("R")); }
    nfe::TXmlDataSetNFe &S() const { return FindDataSet(QStringLiteral("S")); }
    nfe::TXmlDataSetNFe &T() const { return FindDataSet(QStringLiteral("T")); }
    nfe::TXmlDataSetNFe &U() const { return FindDataSet(QStringLiteral("U")); }
    nfe::TXmlDataSetNFe &V() const { return FindDataSet(QStringLiteral("V")); }
    nfe::TXmlDataSetNFe &W() const { return FindDataSet(QStringLiteral("W")); }
    nfe::TXmlDataSetNFe &X() const { return FindDataSet(QStringLiteral("X")); }
    nfe::TXmlDataSetNFe &Y() const { return FindDataSet(QStringLiteral("Y")); }
    nfe::TXmlDataSetNFe &YA01() const { return FindDataSet(QStringLiteral("YA01")); }
    nfe::TXmlDataSetNFe &YA() const { return FindDataSet(QStringLiteral("YA")); }
    nfe::TXmlDataSetNFe &Z() const { return FindDataSet(QStringLiteral("Z")); }
    nfe::TXmlDataSetNFe &CompraGov() const { return FindDataSet(QStringLiteral("GCOMPRAGOV")); }
    nfe::TXmlDataSetNFe &ZF() const { return FindDataSet(QStringLiteral("ZF")); }

    nfe::TzovNFeCustomDataSet &DataSetAtivo() const { return *fActiveDSVersao; }

    nfe::TzovNFeXMLField &Campo(const QString &aNome) const { return fActiveDSVersao->Campo(aNome); }
    // The field whose "rec" pairs hold group=position of the TX2 records.
    nfe::TzovNFeXMLField &Campo(const QString &aGrupo, int aPosicao) const;
    nfe::TXmlDataSetNFe &FindDataSet(const QString &aName) const { return fActiveDSVersao->FindDataSet(aName); }
    virtual void Incluir();
    void IncluirItem() { fActiveDSVersao->IncluirItem(); }
    void SalvarItem() { fActiveDSVersao->SalvarItem(); }
    void IncluirPart(const QString &aPartXml) { fActiveDSVersao->IncluirPart(aPartXml); }
    void SalvarPart(const QString &aPartXml) { fActiveDSVersao->SalvarPart(aPartXml); }
    void IncluirCobranca() { fActiveDSVersao->IncluirCobranca(); }
    void SalvarCobranca() { fActiveDSVersao->SalvarCobranca(); }
    // With ValidaRegrasNegocioQuarm the kit's adjustments first, then the save into LoteNFe, then
    // with ValidaRegrasNegocio the manual's rules of the package; a refusal raises out of here.
    virtual void Salvar();
    void Cancelar() { fActiveDSVersao->Cancelar(); }

private:
    void passarDiretorioLogErro();
    void ValidarRegras(int aTipoRegra);

    std::unique_ptr<nfe::TzovNFeCustomDataSet> fActiveDSVersao;
    nfe::TVersaoEsquema fVersaoEsquema = nfe::pl_010b;
    bool fValidaRegrasNegocio = false;
    QString fExcecoesDeRegras;
    bool fValidaRegrasNegocioQuarm = false;
    QString fDiretorioLogErro;
};

namespace nfe {
using ::TzovNFeDataSets;

// Copies what "<aPastaPrograma>/NFe" brings (the dictionary under "Templates/vm60/Conversor") and
// "<aPastaData>" lacks, keeping what the shop already has; how many files were copied.
int InstalarArquivosNFe(const QString &aPastaPrograma, const QString &aPastaData);
} // namespace nfe
