// The NF-e note as group tables: the field with the NF-e's XML rules (escaped on assignment, cut
// to the layout's size, placed in the TX2 records by "rec") and the set every schema package's
// class derives from, which starts, posts, saves and abandons notes and items.
#pragma once

#include <kit/nfce/zovxmldataset.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace nfe {

using TXmlDataSetNFe = nfce::TXmlDataSetNFCe;

// A field of an NF-e group. With PermiteEscapar every assignment is escaped once for XML, tabs
// removed, and the text cut to TamanhoMapeadoDataSet unless escaping made it longer.
class TzovNFeXMLField : public nfce::TzovNFCeXMLField {
public:
    TzovNFeXMLField(TField &campo, const QString &aDiretorioLogErro);

    void SetAsString(const QString &v) { Field().SetAsString(v); }
    int TamanhoMapeadoDataSet() const { return FTamanhoMapeadoDataSet; }
    void SetTamanhoMapeadoDataSet(int v) { FTamanhoMapeadoDataSet = v; }
    bool PermiteEscapar() const { return FPermiteEscapar; }
    void SetPermiteEscapar(bool v) { FPermiteEscapar = v; }
    // A value outside the allowed ones raises EzovDataSetException (an empty value passes).
    void ValidarConteudo() const { ValidarConteudo(AsString()); }
    void ValidarConteudo(const QString &valor) const;
    // " Dica: " and the hint, or nothing.
    QString TextoDica() const;

private:
    void EscaparValorCampo();

    int FTamanhoMapeadoDataSet = 0;
    bool FPermiteEscapar = false;
    bool FEscapouValor = false;
};

class TzovNFeCustomDataSet : public nfce::TzovXMLDataSetNFCe {
public:
    TzovNFeCustomDataSet();
    ~TzovNFeCustomDataSet() override;

    QStringList &LoteNFe() { return fLoteNFe; }
    TDataSetState State() const { return fState; }
    TDataSetState StateItem() const { return fStateItem; }
    TVersaoManual VersaoManual() const { return fVersaoManual; }
    void SetVersaoManual(TVersaoManual v) { fVersaoManual = v; }
    bool UsarDatasetExportacao() const { return fUsarDatasetExportacao; }
    void SetUsarDatasetExportacao(bool v) { fUsarDatasetExportacao = v; }
    const std::vector<TXmlDataSetNFe *> &PartsNFe() const { return fPartsNFe; }
    const std::vector<TXmlDataSetNFe *> &PartsNFeItem() const { return fPartsNFeItem; }

    // The group by its name in upper case; "Parte X não encontrada." otherwise.
    TXmlDataSetNFe &FindDataSet(const QString &aName) const;
    // The first group's field of that name, case ignored; "Campo X não encontrado" otherwise.
    TzovNFeXMLField &Campo(const QString &aNome) const;
    void IncluirPart(const QString &aPartXml);
    void SalvarPart(const QString &aPartXml);
    // Every group emptied, one record in each note-level group; the note state insert.
    void Incluir() override;
    // A pending item is posted first; then one record in each item-level group.
    void IncluirItem();
    void SalvarItem();
    void IncluirCobranca() { IncluirPart(QStringLiteral("DUP")); }
    void SalvarCobranca() { SalvarPart(QStringLiteral("DUP")); }
    // Posts what is pending, converts the note and adds it to LoteNFe.
    void Salvar();
    void Cancelar();

protected:
    int TamanhoArmazenado(const QHash<QString, QString> &atributos, int tamanho) const override;
    std::unique_ptr<nfce::TzovNFCeXMLField> CriarCampo(TField &campo) const override;
    void LerAtributosCampo(const QHash<QString, QString> &atributos, nfce::TzovNFCeXMLField &campo) override;
    void CarregarDicionario() override;
    void ValidarCampos(TXmlDataSetNFe &T) override;
    // The groups of a note and of an item, in the order they are started and posted.
    virtual QStringList AddDataSetsListaNFE() const;
    virtual QStringList AddDataSetsListaItemNFe() const;
    // The note's infNFe text (no declaration, no namespace) in the layout of the oldest package,
    // one writer per part; each newer package replaces the writers whose layout changed.
    virtual QString ConverterAuto();
    // Every group's current record in list order: the form of the packages whose writers are not
    // built yet.
    QString ConverterGrupos();

public:
    // A field as written: "NULL" in any case, an empty one without GeraTagVazia or a field that is
    // not visible gives nothing; the value goes as stored (it was escaped when assigned).
    QString ConvCampo(const nfce::TzovNFCeXMLField *F) const override;
    // The named fields of the group in that order; a name the group lacks raises
    // EzovDataSetFieldNotFoundException.
    QString ConvCamposObrigatorios(const TXmlDataSetNFe &T, const QStringList &aNomes) const;
    QString ConvRegistro(const TXmlDataSetNFe &T) const { return ConvGrupo(T); }
    QString ExpandirModelo(const QString &aModelo) const { return ConvTemplate(aModelo); }

protected:
    // "<%1>%2</%1>" when the inner text is not empty, else nothing.
    static QString SeHouver(const char *aTag, const QString &aInterno);
    // The head B, which every note must fill: empty, it raises EzovNFeDataSetException.
    TXmlDataSetNFe &CabecalhoPreenchido() const;
    // The document the older layouts' key carries: the pickup's CNPJ when both it and the issuer's
    // CPF are there, else the issuer's CNPJ.
    QString DocumentoDaChave() const;
    // Each item of H as its det: nItem, the product, aImpostos inside imposto, then aDepois; both
    // write the current item.
    QString ConverterItens(const std::function<QString()> &aImpostos, const std::function<QString()> &aDepois);
    // The access key into "Id_A03" and its digit into "cDV_B23"; the oldest layouts' key has no
    // emission type and a nine-digit code.
    virtual void MontarChave();
    virtual QString ConvPartA();
    virtual QString ConvPartB();
    virtual QString ConvPartC();
    virtual QString ConvPartE();
    virtual QString ConvPartD();
    virtual QString ConvPartF();
    virtual QString ConvPartG();
    virtual QString ConvPartItens();
    virtual QString ConvPartJ();
    virtual QString ConvPartMed();
    virtual QString ConvPartArma();
    virtual QString ConvPartL1();
    virtual QString ConvPartL2();
    virtual QString ConvPartN();
    virtual QString ConvPartO();
    virtual QString ConvPartP();
    virtual QString ConvPartQ();
    virtual QString ConvPartR();
    virtual QString ConvPartS();
    virtual QString ConvPartT();
    virtual QString ConvPartU();
    virtual QString ConvPartV();
    virtual QString ConvPartObsItem();
    virtual QString ConvPartI();
    virtual QString ConvPartW();
    virtual QString ConvPartX();
    // What the layout writes between the trailers and the volumes of the transport.
    virtual QString ConvPartXTrailers();
    virtual QString ConvPartY();
    virtual QString ConvPartZ();
    virtual QString ConvPartRef();
    virtual QString ConvPartICMSComb();
    virtual QString ConvPartDI();
    virtual QString ConvPartAdi();
    virtual QString ConvPartCompra();
    virtual QString ConvExporta();
    virtual QString ConvPartProcRef();
    virtual QString ConvPartObsCont();
    virtual QString ConvPartObsFisco();
    virtual QString ConvPartAutXML();
    virtual QString ConvPartDetExport();
    // The PIS or COFINS element by its CST: the lists of the layout that writes it.
    QString ConvPartPISCOFINS(bool aPIS, const QStringList &aNT, const QStringList &aOutr);

private:
    void verificarDicionario() const;
    void atribuirGrupos();

    std::vector<TXmlDataSetNFe *> fPartsNFe, fPartsNFeItem;
    // The fields of a group's list of names, found once: by the group and the list's shared
    // text, which the entry keeps (so no other list can take its place while it lives).
    struct CamposDaListaNFe {
        QStringList nomes;
        std::vector<const nfce::TzovNFCeXMLField *> campos;
    };
    mutable QHash<std::pair<const void *, const void *>, CamposDaListaNFe> fCamposDasListas;
    QStringList fLoteNFe;
    TDataSetState fState = dsInactive;
    TDataSetState fStateItem = dsInactive;
    TVersaoManual fVersaoManual = vm60;
    bool fUsarDatasetExportacao = false;
};

} // namespace nfe
