// The base layout of the NFC-e: the group tables of one note with its life cycle (note, items,
// save into LoteNFCe) and the group writers that produce its "infNFe" element.
#pragma once

#include <kit/nfce/zovxmldataset.h>

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>

namespace nfce {

class TzovNFCeCustomDataSet : public TzovXMLDataSetNFCe {
public:
    TzovNFCeCustomDataSet();

    QStringList &LoteNFCe() { return fLoteNFCe; }
    TDataSetState State() const { return fState; }
    TDataSetState StateItem() const { return fStateItem; }
    // The note-level and item-level tables the life cycle opens and posts together.
    const QList<TXmlDataSetNFCe *> &PartsNFCe() const { return fPartsNFCe; }
    const QList<TXmlDataSetNFCe *> &PartsNFCeItem() const { return fPartsNFCeItem; }

    void Incluir() override;
    // Raises "Item não salvo" while an item is open.
    void IncluirItem();
    void SalvarItem();
    // Posts the note and adds its XML to LoteNFCe; every failure reaches the caller and then
    // nothing is added.
    void Salvar();
    void Cancelar();
    void IncluirCobranca() { IncluirPart(QStringLiteral("DUP")); }
    void SalvarCobranca() { SalvarPart(QStringLiteral("DUP")); }

    // The access key into "Id_A03", with "cNF_B03" in 9 digits and "cDV_B23" its check digit.
    virtual void MontarIdNFe();
    // The whole "infNFe" of the current note.
    virtual QString ConverterAuto();

    virtual QString ConvPartA();
    virtual QString ConvPartB();
    virtual QString ConvPartRef();
    virtual QString ConvPartC();
    virtual QString ConvPartD();
    virtual QString ConvPartE();
    virtual QString ConvPartF();
    virtual QString ConvPartG();
    virtual QString ConvPartItens();
    virtual QString ConvPartI();
    virtual QString ConvPartJ();
    virtual QString ConvPartMed();
    virtual QString ConvPartL();
    virtual QString ConvPartL1();
    virtual QString ConvPartICMSComb(const TXmlDataSetNFCe &L1);
    virtual QString ConvPartN();
    virtual QString ConvPartO();
    virtual QString ConvPartP();
    virtual QString ConvPartQ();
    virtual QString ConvPartR();
    virtual QString ConvPartS();
    virtual QString ConvPartT();
    virtual QString ConvPartU();
    virtual QString ConvPartV();
    virtual QString ConvPartW();
    virtual QString ConvPartX();
    virtual QString ConvPartY();
    virtual QString ConvPartZ();
    virtual QString ConvExporta();
    virtual QString ConvPartDetExport();
    virtual QString ConvPartExportInd();
    virtual QString ConvPartAutXML();
    QString ConvPartDI();
    QString ConvPartAdi();
    QString ConvPartObsCont();
    QString ConvPartObsFisco();
    QString ConvPartProcRef();
    QString ConvPartCompra();

protected:
    // The base load, then the single-letter groups (all 26 must be there) and the two lists.
    void CarregarDicionario() override;
    virtual void MapeaDataSetsParaPropriedades();
    virtual void AddDataSetsListaNFE();
    virtual void AddDataSetsListaItemNFCe();
    // The group by a literal name, looked up once per dictionary.
    TXmlDataSetNFCe &G(const char *nome) const;
    // What every layout's key starts from: B on its first record, A in edit, and the issuer's
    // document (the CNPJ, else the CPF with three leading zeros), which it returns.
    QString PrepararChave();
    // Fragment wrapped in the tag when it is not empty.
    static QString Envolver(const QString &tag, const QString &conteudo);
    // Each record of the group through f, concatenated.
    QString PorRegistro(TXmlDataSetNFCe &T, const std::function<QString()> &f);

    // "<transp>" with the carrier, retention, vehicle and trailers; then the volumes with their seals.
    QString ConvTranspInicio();
    QString ConvTranspVolumes();

    QList<TXmlDataSetNFCe *> fPartsNFCe, fPartsNFCeItem;
    TXmlDataSetNFCe *fLetras[26] = {};
    TXmlDataSetNFCe *fICMSUFDest = nullptr;

private:
    mutable QHash<const char *, TXmlDataSetNFCe *> fPorLiteral;
    QStringList fLoteNFCe;
    TDataSetState fStateItem = dsInactive;
    TDataSetState fState = dsInactive;
};

} // namespace nfce
