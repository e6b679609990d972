// The layouts of the NFC-e per schema package, from "pl_006n" to "pl_009o". Each class follows one
// package and overrides only the group writers whose tags, fields or order changed in it; the XML
// of a package is the base layout plus every change down the chain to its class.
#pragma once

#include <kit/nfce/zovnfcecustomdataset.h>
#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QHash>

#include <memory>
#include <vector>

namespace nfce {

// "pl_006n" .. "pl_006r".
class TzovDS_pl006n_NFCe : public TzovNFCeCustomDataSet {
public:
    void MontarIdNFe() override;
    QString ConvPartB() override;
    QString ConvPartC() override;
    QString ConvPartE() override;
    QString ConvPartRef() override;
    QString ConvPartItens() override;
    QString ConvPartI() override;
    QString ConvPartL1() override;
    QString ConvPartN() override;
    QString ConvPartO() override;
    QString ConvPartQ() override;
    QString ConvPartS() override;
    QString ConvPartX() override;
    QString ConvPartY() override;
    QString ConvPartZ() override;
    virtual QString ConvPartPag();

    // The field lists of the ICMS groups of one family member.
    struct MembroIcms;

protected:
    void AddDataSetsListaNFE() override;
    void CarregarDicionario() override;

    static QStringList Nomes(const char *lista);
    // The fields of the group's current record, in list order; missing fields are skipped.
    QString Lista(const char *grupo, const char *lista) const;
    // The same through the field lookup of the whole set, which raises for a missing field.
    QString PorNome(const char *lista) const;
    QString Valor(const char *grupo, const char *campo) const;
    QString Cana();
    QString Dest(const char *cauda);
    QString Referencias(bool novas);
    // One "det" per item around the item's tax groups.
    QString Itens(const std::function<QString()> &impostos);
    QString Icms(const MembroIcms &membro);
    QString Total(const char *icmsTot, bool icmsTotPorNome, const char *issqnTot);
    QString Pagamentos(const char *principal, const char *cartao, const char *tag);

private:
    // The fields of one ICMS group of a family member, worked out once per dictionary.
    const std::vector<TzovNFCeXMLField *> &CamposIcms(const MembroIcms &membro, const char *grupo, const char *campos) const;

    mutable QHash<const char *, std::vector<TzovNFCeXMLField *>> fPorNome;
    mutable QHash<int, QHash<std::pair<const void *, const void *>, std::vector<TzovNFCeXMLField *>>> fCamposIcms;
};

class TzovDS_pl007a_NFCe : public TzovDS_pl006n_NFCe {
public:
    QString ConvPartItens() override;
    QString ConvPartW() override;
    virtual QString ConvPartM();
};

class TzovDS_pl008a_NFCe : public TzovDS_pl007a_NFCe {
public:
    QString ConverterAuto() override;
    QString ConvExporta() override;
    QString ConvPartE() override;
    QString ConvPartI() override;
    QString ConvPartL1() override;
    QString ConvPartN() override;
    QString ConvPartRef() override;
    QString ConvPartW() override;

protected:
    void AddDataSetsListaItemNFCe() override;
    void AddDataSetsListaNFE() override;
    QString Combustivel(const char *produto, bool encerrante);
};

// "pl_008b" .. "pl_008f" write what "pl_008a" writes.
class Tzov_pl008b_NFCe : public TzovDS_pl008a_NFCe {};
class Tzov_pl008c_NFCe : public Tzov_pl008b_NFCe {};
class Tzov_pl008d_NFCe : public Tzov_pl008c_NFCe {};
class Tzov_pl008e_NFCe : public Tzov_pl008d_NFCe {};
class Tzov_pl008f_NFCe : public Tzov_pl008e_NFCe {};

class Tzov_pl008g_NFCe : public Tzov_pl008f_NFCe {
public:
    QString ConverterAuto() override;
    QString ConvPartL1() override;
    QString ConvPartY() override;
    virtual QString ConvPartYA();
    virtual QString ConvPartZX();

protected:
    void AddDataSetsListaNFE() override;
    QString AntesDosItens();
};

// "pl_008h", "pl_008i", "pl_008i1".
class Tzov_pl008h_NFCe : public Tzov_pl008g_NFCe {
public:
    QString ConvPartI() override;
    QString ConvPartItens() override;
    QString ConvPartW() override;
    virtual QString ConvPartICMSUFDest();

protected:
    void AddDataSetsListaItemNFCe() override;
    void MapeaDataSetsParaPropriedades() override;
};

class Tzov_pl009_NFCe : public Tzov_pl008h_NFCe {
public:
    QString ConverterAuto() override;
    QString ConvPartB() override;
    QString ConvPartI() override;
    QString ConvPartICMSUFDest() override;
    QString ConvPartL1() override;
    QString ConvPartN() override;
    QString ConvPartW() override;
    QString ConvPartYA() override;
    QString ConvPartZX() override;
    virtual QString ConvPartI80();
    virtual QString ConvPartK();
    virtual QString ConvPartYA01();
    virtual QString ConvPartYB();
    virtual QString ConvPartZD();

protected:
    void AddDataSetsListaItemNFCe() override;
    void AddDataSetsListaNFE() override;
    // "prod" from its first field lists and what follows the line-item fields.
    QString Produto(const char *inicio, const QString &meio, const char *fim);
    QString ProdutoFim();
};

class Tzov_pl009g_NFCe : public Tzov_pl009_NFCe {
public:
    QString ConvPartI() override;
    QString ConvPartN() override;
    QString ConvPartR() override;
    QString ConvPartT() override;
};

class Tzov_pl009k_NFCe : public Tzov_pl009g_NFCe {
public:
    QString ConvPartL1() override;
    QString ConvPartN() override;
    QString ConvPartW() override;
    virtual QString ConvPartLA18();

protected:
    void AddDataSetsListaItemNFCe() override;
};

class TzovDS_pl009m_NFCe : public Tzov_pl009k_NFCe {
public:
    QString ConvPartI() override;
    QString ConvPartN() override;
    QString ConvPartYA() override;
    virtual QString ConvPartI05G();

protected:
    void AddDataSetsListaItemNFCe() override;
};

class TzovDS_pl009n_NFCe : public TzovDS_pl009m_NFCe {
public:
    QString ConvPartI05G() override;
};

class TzovDS_pl009o_NFCe : public TzovDS_pl009n_NFCe {};

// A new set of the layout class of the schema package.
std::unique_ptr<TzovNFCeCustomDataSet> CriarLayout(TVersaoEsquema aVersao);
// The class's name, for the checks of the entry component.
QString NomeLayout(const TzovNFCeCustomDataSet &aLayout);

} // namespace nfce
