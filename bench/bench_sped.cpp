// The SPED EFD file of a busy shop's month (3,000 coupons of 10 items, a Z a day, profile B,
// the inventory at the month's end) beside its floor: isql-fb reading once the rows the file
// is made of (the month's Z reductions and totalizers, its coupons with their items, the
// catalogue and the movements after the inventory date, grouped by product as the file reads them), by
// the plans the engine should use: the month's coupons and each day's first one by the date index.
#include "bancaperiodo.h"

#include <core/clientdataset.h>
#include <fiscal/tributos/ecfvendasperiodo_rules.h>
#include <fiscal/tributos/ecfvendasperiodo_sped.h>

#include <stdexcept>

int main(int argc, char *argv[])
{
    const QString leitura = QStringLiteral(
        "select A.*, (select min(C.R04_COO) from RELATORIOR04 C where C.R04_NFE = A.R02_NFE and C.R04_DTE = "
        "A.R02_DTM PLAN (C INDEX (IDX_R04_DTE))) from RELATORIOR02 A where A.R02_NFE = :SERIE and A.R02_DTM between "
        ":INICIO and :FIM;\n"
        "select R.* from RELATORIOR03 R join RELATORIOR02 Z on Z.R02_NFE = R.R03_NFE and Z.R02_CRZ = R.R03_CRZ "
        "where Z.R02_NFE = :SERIE and Z.R02_DTM between :INICIO and :FIM;\n"
        "select C.R04_COO, C.R04_IDC, C.R04_DST, C.R04_AST, C.R04_STD, C.R04_DTE, C.R04_INC, C.R04_NOM, I.R05_ITE, "
        "I.R05_PRO, I.R05_QTD, I.R05_PRU, I.R05_CTP, I.R05_IDC from RELATORIOR04 C join RELATORIOR05 I on "
        "I.R05_NFE = C.R04_NFE and I.R05_COO = C.R04_COO where C.R04_NFE = :SERIE and C.R04_DTE between :INICIO "
        "and :FIM PLAN JOIN (C INDEX (IDX_R04_DTE), I INDEX (FK_R05_R04));\n"
        "select PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TER, PRO_CFI, PRO_ICM, PRO_CES, PRO_PRC, PRO_QTD, PRO_ORI, "
        "PRO_TPC from PRODUTO;\n"
        "select MOI_PRO, sum(case when MOI_SIT in ('E', 'D') then MOI_QTD else -MOI_QTD end) from MOVIMENTOITENS "
        "where MOI_DTE > :FIM and MOI_SIT in ('E', 'D', 'S', 'R') group by MOI_PRO;\n");
    return BancaPeriodo::executa("SPED EFD", argc, argv, leitura, [](FbDatabase &db, const BancaPeriodo::Mes &mes) {
        TClientDataSet propriedade;
        for (const char *c : {"PRS_COD", "PRS_OPV", "PRS_CFNF"})
            propriedade.AddField(QLatin1String(c), ftString, 10);
        propriedade.CreateDataSet();
        propriedade.AppendRecord({QStringLiteral("1"), QString(), QStringLiteral("N")});
        VendasPeriodoTabelas tabelas(db);
        ParametrosSped p;
        p.inicio = mes.inicio;
        p.fim = mes.fim;
        p.inventario = mes.fim;
        p.serieEcf = mes.serie;
        p.codigoReceita = QStringLiteral("046-2");
        tabelas.GravaProdutos(p.inicio, p.fim, p.serieEcf, p.inventario);
        SpedEfd sped(db, propriedade, tabelas);
        const Result<QByteArray> r = sped.Gera(p);
        if (!r)
            throw std::runtime_error(r.message().toStdString());
        return r.value();
    });
}
