// The dataset sets of the schema packages pl_005a to pl_006r, one class per package in the chain
// of the national layout: each writes what its parent writes but for the parts whose layout
// changed. CriarLayout makes the set of a package; the later packages' writers are not built yet
// and write every group's current record as it stands.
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

// The set of the package.
std::unique_ptr<TzovNFeCustomDataSet> CriarLayout(TVersaoEsquema aVersao);

} // namespace nfe
