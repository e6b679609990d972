// The working tables of the sales-of-period screen that the SPED file reads: the items of one
// fiscal note with their running totals, their summary by CST, CFOP and rate, the products the
// file names, and the default CFOP of printer items.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class FbDatabase;
class TClientDataSet;

struct VendasPeriodoItem {
    QString COD_ITEM, UNID, IND_MOV, CST_ICMS, CFOP, IND_APUR, CST_IPI, CST_PIS, CST_COFINS, SITUACAO, TERCEIROS;
    Currency QTD, VL_ITEM, VL_DESC, VL_FRETE, VL_SEGURO, VL_DESPESA, VL_BC_ICMS, ALIQ_ICMS, VL_RED_BC, VL_ICMS,
        VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST, VL_BC_IPI, ALIQ_IPI, VL_IPI, VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_RS,
        VL_PIS, VL_PIS_ST, VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_RS, VL_COFINS, VL_COFINS_ST;
    int ITEM = 0;
};

struct VendasPeriodoResumo {
    QString CST_ICMS, CFOP;
    Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI;
};

struct VendasPeriodoProduto {
    QString PRO_CCP, PRO_NOM, PRO_UND, PRO_TER, PRO_CFI, PRO_CES;
    Currency PRO_ICM, PRO_QTD, PRO_PRC;
};

class VendasPeriodoTabelas {
public:
    explicit VendasPeriodoTabelas(FbDatabase &conexao) : m_conexao(conexao) {}

    // Emptied by the caller before each note.
    QList<VendasPeriodoItem> CDSItens;
    // Kept in ascending order of (CST_ICMS, CFOP, ALIQ_ICMS).
    QList<VendasPeriodoResumo> CDSResumo;
    // In "CODIGO" order (PRO_CCP).
    QList<VendasPeriodoProduto> CDSProduto;

    void Esvazia();
    // Appends the note's items and adds them into the summary.
    void GravaItens(qint64 codigo);
    // The products of the period's coupons of printer `serie`, of its own notes and of the stock
    // at `inventario`, each once.
    void GravaProdutos(const QDate &inicio, const QDate &fim, const QString &serie, const QDate &inventario);
    // "5101", the setting's operation CFOP when it has one, "5102" when any issuer has DOF_ERC 'S'.
    QString CfopPadrao(const TClientDataSet &propriedade);

    // Sums over the item table; null (invalid) over an empty one.
    enum class Total { Desconto, Mercadorias, Frete, Seguro, Despesa, Pis, Cofins, PisST, CofinsST };
    std::optional<Currency> Soma(Total total) const;

private:
    FbDatabase &m_conexao;
};
