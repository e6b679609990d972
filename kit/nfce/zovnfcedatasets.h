// The entry component of the NFC-e datasets: the program fills a note field by field, item by item
// and payment by payment, saves it and takes its XML from LoteNFCe. It owns one layout set, of
// the class of its schema package, and forwards nearly everything to it.
#pragma once

#include <kit/nfce/zovnfcecustomdataset.h>
#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// Declared by name in the data module, which holds it.
class TzovNFCeDataSets {
public:
    TzovNFCeDataSets();
    virtual ~TzovNFCeDataSets();
    TzovNFCeDataSets(const TzovNFCeDataSets &) = delete;
    TzovNFCeDataSets &operator=(const TzovNFCeDataSets &) = delete;

    // The active set's lot; writing replaces it.
    QStringList &LoteNFCe();
    void SetLoteNFCe(const QStringList &aLote) { LoteNFCe() = aLote; }
    nfce::TVersaoEsquema VersaoEsquema() const { return fVersaoEsquema; }
    // A new, empty set of the package's class (tables, records and lot go); above "pl_009o"
    // raises and leaves the component without a set.
    virtual void SetVersaoEsquema(int aVersao);
    QString XMLDicionario() const;
    // A new set of the current package, then its tables from the dictionary.
    void SetXMLDicionario(const QString &aArquivo);
    QString DiretorioLogErro() const { return fDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &aPasta);
    TDataSetState State() const { return ativo().State(); }
    TDataSetState StateItem() const { return ativo().StateItem(); }
    const std::vector<std::unique_ptr<nfce::TXmlDataSetNFCe>> &ListDataSets() const { return ativo().ListDataSets(); }
    bool ValidaRegrasNegocio() const { return fValidaRegrasNegocio; }
    void SetValidaRegrasNegocio(bool v) { fValidaRegrasNegocio = v; }
    bool ValidaRegrasNegocioBrevan() const { return fValidaRegrasNegocioBrevan; }
    void SetValidaRegrasNegocioBrevan(bool v) { fValidaRegrasNegocioBrevan = v; }
    QString ExcecoesDeRegras() const { return fExcecoesDeRegras; }
    void SetExcecoesDeRegras(const QString &v) { fExcecoesDeRegras = v; }

    // The group tables by name; null while no dictionary was given.
    nfce::TXmlDataSetNFCe *Grupo(const char *aNome) const;
    nfce::TXmlDataSetNFCe *A() const { return Grupo("A"); }
    nfce::TXmlDataSetNFCe *B() const { return Grupo("B"); }
    nfce::TXmlDataSetNFCe *C() const { return Grupo("C"); }
    nfce::TXmlDataSetNFCe *E() const { return Grupo("E"); }
    nfce::TXmlDataSetNFCe *H() const { return Grupo("H"); }
    nfce::TXmlDataSetNFCe *I() const { return Grupo("I"); }
    nfce::TXmlDataSetNFCe *N() const { return Grupo("N"); }
    nfce::TXmlDataSetNFCe *W() const { return Grupo("W"); }
    nfce::TXmlDataSetNFCe *X() const { return Grupo("X"); }
    nfce::TXmlDataSetNFCe *Y() const { return Grupo("Y"); }
    nfce::TXmlDataSetNFCe *YA01() const { return Grupo("YA01"); }
    nfce::TXmlDataSetNFCe *YA() const { return Grupo("YA"); }
    nfce::TXmlDataSetNFCe *Z() const { return Grupo("Z"); }

    // The layout set itself (its class follows VersaoEsquema).
    nfce::TzovNFCeCustomDataSet &DataSetAtivo() const { return ativo(); }

    nfce::TzovNFCeXMLField &Campo(const QString &aNome) const { return ativo().Campo(aNome); }
    // The field whose "rec" pairs hold group=position, for positional records.
    nfce::TzovNFCeXMLField &Campo(const QString &aGrupo, int aPosicao) const;
    nfce::TXmlDataSetNFCe &FindDataSet(const QString &aName) const { return ativo().FindDataSet(aName); }
    virtual void Incluir() { ativo().Incluir(); }
    void IncluirItem() { ativo().IncluirItem(); }
    void SalvarItem() { ativo().SalvarItem(); }
    void IncluirPart(const QString &aPartXml) { ativo().IncluirPart(aPartXml); }
    void SalvarPart(const QString &aPartXml) { ativo().SalvarPart(aPartXml); }
    void IncluirCobranca() { ativo().IncluirCobranca(); }
    void SalvarCobranca() { ativo().SalvarCobranca(); }
    // Saves the note, then runs the business rules when a switch is on; the note joins LoteNFCe
    // only when both passed.
    virtual void Salvar();
    void Cancelar() { ativo().Cancelar(); }

protected:
    virtual void ValidarRegras(bool aBrevan);

private:
    nfce::TzovNFCeCustomDataSet &ativo() const;

    std::unique_ptr<nfce::TzovNFCeCustomDataSet> fActiveDSVersao;
    nfce::TVersaoEsquema fVersaoEsquema = nfce::pl_006n;
    bool fValidaRegrasNegocio = false;
    QString fExcecoesDeRegras;
    bool fValidaRegrasNegocioBrevan = false;
    QString fDiretorioLogErro;
};

namespace nfce {
using ::TzovNFCeDataSets;
} // namespace nfce
