// The dataset sets of the schema packages pl_005a to pl_010b, one class per package in the chain
// of the national layout: each writes what its parent writes but for the parts whose layout
// changed. CriarLayout makes the set of a package.
#pragma once

#include <kit/nfe/zovnfecustomdataset.h>
#include <kit/nfe/zovnfetype.h>

#include <memory>

namespace nfe {

class TzovDS_pl005a : public TzovNFeCustomDataSet {};
class TzovDS_pl005b : public TzovDS_pl005a {};

// ICMS by templates of its own fields; the fuel's ICMS as ICMSComb.
class TzovDS_pl005c : public TzovDS_pl005b {
protected:
    QString ConvPartN() override;
    QString ConvPartICMSComb() override;
};

class TzovDS_pl005d : public TzovDS_pl005c {};

// PIS and COFINS with the longer CST list, "05" left out.
class TzovDS_pl005f : public TzovDS_pl005d {
protected:
    QString ConvPartQ() override;
    QString ConvPartS() override;
};

// The layout of manual 4.0: the key with the emission type, the Simples Nacional ICMS, the
// sugar-cane part; PIS and COFINS stay those of the oldest layout.
class TzovDS_pl006e : public TzovDS_pl005d {
protected:
    QStringList AddDataSetsListaNFE() const override;
    void MontarChave() override;
    QString ConvPartB() override;
    QString ConvPartC() override;
    QString ConvPartE() override;
    QString ConvPartItens() override;
    QString ConvPartL1() override;
    QString ConvPartN() override;
    QString ConvPartO() override;
    QString ConvPartI() override;
    QString ConvPartXTrailers() override;
    QString ConvPartZ() override;
    QString ConvPartRef() override;

private:
    QString ConvPartCana();
};

class TzovDS_pl006f : public TzovDS_pl006e {};

// PIS and COFINS with the longer CST list, "05" among the untaxed.
class TzovDS_pl006g : public TzovDS_pl006f {
protected:
    QString ConvPartQ() override;
    QString ConvPartS() override;
};

class TzovDS_pl006i : public TzovDS_pl006g {};
class TzovDS_pl006j : public TzovDS_pl006i {};
class TzovDS_pl006m : public TzovDS_pl006j {};
class TzovDS_pl006n : public TzovDS_pl006m {};
class TzovDS_pl006p : public TzovDS_pl006n {};
class TzovDS_pl006q : public TzovDS_pl006p {};

// The approximate total of taxes: first inside each item's imposto and last in ICMSTot.
class TzovDS_pl006r : public TzovDS_pl006q {
public:
    // The fragment of "vTotTrib_M02" of the current item.
    QString ConvPartM();

protected:
    QString ConvPartItens() override;
    QString ConvPartW() override;
};

// The packages of layout 2.00's last manual, the base of layout 3.10.
class TzovDS_pl006s : public TzovDS_pl006r {};
class TzovDS_pl006t : public TzovDS_pl006s {};
class TzovDS_pl006u : public TzovDS_pl006t {};
class TzovDS_pl006v : public TzovDS_pl006u {};

// Layout 3.10 (pl_008a to pl_008i2) and, through TzovDS_pl009, 4.00 (pl_009 to pl_009q): the note's
// groups in the layout's order, the items looped. Values are escaped by the shared field writer,
// keeping the entities a free text got when it was set. Each class knows its package, and the
// writers whose fields grew over the packages take the fields of it.
class TzovDS_pl008a : public TzovDS_pl006s {
public:
    // The NVE codes of the current item.
    QString ConvPartNVE();

    QString ConvCampo(const nfce::TzovNFCeXMLField *F) const override;

protected:
    virtual TVersaoEsquema Pacote() const { return pl_008a; }
    bool Desde(TVersaoEsquema aPacote) const { return Pacote() >= aPacote; }
    QStringList AddDataSetsListaNFE() const override;
    QStringList AddDataSetsListaItemNFe() const override;
    QString ConverterAuto() override;
    QString ConvPartA() override;
    QString ConvPartB() override;
    QString ConvPartE() override;
    QString ConvPartF() override;
    QString ConvPartG() override;
    QString ConvPartRef() override;
    QString ConvPartItens() override;
    QString ConvPartI() override;
    QString ConvPartL1() override;
    QString ConvPartL2() override;
    QString ConvPartN() override;
    QString ConvPartQ() override;
    QString ConvPartS() override;
    QString ConvPartW() override;
    QString ConvExporta() override;
    virtual QString ConvPartUA();
    // From pl_008g.
    virtual QString convPartNA();
    // From pl_009.
    virtual QString ConvPartI80();
    virtual QString ConvPartK();
    virtual QString ConvPartYA01();
    virtual QString ConvPartYA();
    virtual QString ConvPartYB();
    virtual QString ConvPartZD();
    // From pl_009k, pl_009m and pl_009p.
    virtual QString ConvPartLA18();
    virtual QString ConvPartI05G();
    virtual QString ConvPartZF();
    // From pl_010a: the item's IS and IBS/CBS, its value and referenced document; from pl_010b the
    // advance payments.
    virtual QString ConvPartUB();
    virtual QString ConvPartVB();
    virtual QString ConvPartVC();
    virtual QString ConvPartBB();
    // ISTot, IBSCBSTot and vNFTot of the totals.
    QString ConvTotaisIBSCBS();

private:
    // The text of F or G: its fields, "<tag><CNPJ/>" when it names no document.
    QString localRetiradaEntrega(const char *aGrupo, const char *aTag, const QStringList &aCampos);
    // An ICMS group by its element name, with the fields of the package.
    QString grupoICMS(const QString &aElemento);
};

// clang-format off
#define NFE_DS_PACOTE(classe, base, pacote)                                                                    \
    class classe : public base {                                                                               \
    protected:                                                                                                 \
        TVersaoEsquema Pacote() const override { return pacote; }                                              \
    }
NFE_DS_PACOTE(TzovDS_pl008b, TzovDS_pl008a, pl_008b);
NFE_DS_PACOTE(TzovDS_pl008c, TzovDS_pl008b, pl_008c);
NFE_DS_PACOTE(TzovDS_pl008d, TzovDS_pl008c, pl_008d);
NFE_DS_PACOTE(TzovDS_pl008e, TzovDS_pl008d, pl_008e);
NFE_DS_PACOTE(TzovDS_pl008f, TzovDS_pl008e, pl_008f);
NFE_DS_PACOTE(TzovDS_pl008g, TzovDS_pl008f, pl_008g);
NFE_DS_PACOTE(TzovDS_pl008h, TzovDS_pl008g, pl_008h);
NFE_DS_PACOTE(TzovDS_pl008i, TzovDS_pl008h, pl_008i);
NFE_DS_PACOTE(TzovDS_pl008i1, TzovDS_pl008i, pl_008i1);
NFE_DS_PACOTE(TzovDS_pl008i2, TzovDS_pl008i1, pl_008i2);
// clang-format on

// Layout 4.00: payment, intermediary and technical responsible after the billing and the additional
// information; IPI without the legal class.
class TzovDS_pl009 : public TzovDS_pl008i2 {
protected:
    TVersaoEsquema Pacote() const override { return pl_009; }
    QString ConvPartO() override;
    QString ConvPartR() override;
    QString ConvPartT() override;
};

// clang-format off
NFE_DS_PACOTE(TzovDS_pl009g, TzovDS_pl009, pl_009g);
NFE_DS_PACOTE(TzovDS_pl009i, TzovDS_pl009g, pl_009i);
NFE_DS_PACOTE(TzovDS_pl009j, TzovDS_pl009i, pl_009j);
NFE_DS_PACOTE(TzovDS_pl009k, TzovDS_pl009j, pl_009k);
NFE_DS_PACOTE(TzovDS_pl009m, TzovDS_pl009k, pl_009m);
NFE_DS_PACOTE(TzovDS_pl009n, TzovDS_pl009m, pl_009n);
NFE_DS_PACOTE(TzovDS_pl009o, TzovDS_pl009n, pl_009o);
NFE_DS_PACOTE(TzovDS_pl009p, TzovDS_pl009o, pl_009p);
NFE_DS_PACOTE(TzovDS_pl009q, TzovDS_pl009p, pl_009q);
// Layout 010: IBS, CBS and IS per item and in the totals, the government purchase; pl_010b adds
// the advance payments, the government rates, credit transfers and the free-zone credit.
NFE_DS_PACOTE(TzovDS_pl010a, TzovDS_pl009q, pl_010a);
NFE_DS_PACOTE(TzovDS_pl010b, TzovDS_pl010a, pl_010b);
// clang-format on
#undef NFE_DS_PACOTE

// The set of the package.
std::unique_ptr<TzovNFeCustomDataSet> CriarLayout(TVersaoEsquema aVersao);

} // namespace nfe
