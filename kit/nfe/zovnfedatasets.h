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
    const std::vector<std::unique_ptr<nfe::TXmlDataSetNFe>> &ListDataSets() const { return fActiveDSVersao->ListDataSets(); }
    bool ValidaRegrasNegocio() const { return fValidaRegrasNegocio; }
    void SetValidaRegrasNegocio(bool v) { fValidaRegrasNegocio = v; }
    bool ValidaRegrasNegocioQuarm() const { return fValidaRegrasNegocioQuarm; }
    void SetValidaRegrasNegocioQuarm(bool v) { fValidaRegrasNegocioQuarm = v; }
    QString ExcecoesDeRegras() const { return fExcecoesDeRegras; }
    void SetExcecoesDeRegras(const QString &v) { fExcecoesDeRegras = v; }
    bool UsarDatasetExportacao() const { return fActiveDSVersao->UsarDatasetExportacao(); }
    void SetUsarDatasetExportacao(bool v) { fActiveDSVersao->SetUsarDatasetExportacao(v); }

    // The groups by name; a group the dictionary lacks raises "Parte X não encontrada.".
#define NFE_GRUPO(Nome, Texto)                                                                 \
    nfe::TXmlDataSetNFe &Nome() const { return FindDataSet(QStringLiteral(Texto)); }
    NFE_GRUPO(A, "A") NFE_GRUPO(B, "B") NFE_GRUPO(C, "C") NFE_GRUPO(D, "D") NFE_GRUPO(E, "E") NFE_GRUPO(F, "F")
    NFE_GRUPO(G, "G") NFE_GRUPO(H, "H") NFE_GRUPO(I, "I") NFE_GRUPO(I80, "I80") NFE_GRUPO(I05G, "I05G") NFE_GRUPO(J, "J")
    NFE_GRUPO(K, "K") NFE_GRUPO(L, "L") NFE_GRUPO(M, "M") NFE_GRUPO(N, "N") NFE_GRUPO(NA, "NA") NFE_GRUPO(O, "O")
    NFE_GRUPO(P, "P") NFE_GRUPO(Q, "Q") NFE_GRUPO(R, "R") NFE_GRUPO(S, "S") NFE_GRUPO(T, "T") NFE_GRUPO(U, "U")
    NFE_GRUPO(V, "V") NFE_GRUPO(W, "W") NFE_GRUPO(X, "X") NFE_GRUPO(Y, "Y") NFE_GRUPO(YA01, "YA01") NFE_GRUPO(YA, "YA")
    NFE_GRUPO(Z, "Z") NFE_GRUPO(CompraGov, "GCOMPRAGOV") NFE_GRUPO(ZF, "ZF")
#undef NFE_GRUPO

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
    virtual void Salvar();
    void Cancelar() { fActiveDSVersao->Cancelar(); }

private:
    void passarDiretorioLogErro();

    std::unique_ptr<nfe::TzovNFeCustomDataSet> fActiveDSVersao;
    nfe::TVersaoEsquema fVersaoEsquema = nfe::pl_010b;
    bool fValidaRegrasNegocio = false;
    QString fExcecoesDeRegras;
    bool fValidaRegrasNegocioQuarm = false;
    QString fDiretorioLogErro;
};

namespace nfe {
using ::TzovNFeDataSets;
} // namespace nfe
