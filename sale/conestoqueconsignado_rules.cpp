/*
 * Builds the queries behind the consignment list, its balance lines and its movements, defines the
 * columns of the datasets that receive them, and loads the one into the other. The queries share
 * one set of joins around ESTOQUETERCEIROS, so conditions can use the same table aliases
 * everywhere. A dataset has to be defined before it is loaded, because columns and query results
 * meet by field name. The grouping in the filter ties several methods together: it decides what
 * Lista fills in, which fields link balances to a list row, and which conditions narrow the
 * movements. Lateness is worked out from the settings PRS_TBRM and PRS_PARC and from one
 * replaceable source of today's date, used by both the SQL and the row checks.
 */
#include <sale/conestoqueconsignado_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/validators.h>

namespace {

// "ETE.ETE_Q01, …" for the fourteen sizes: pattern with %1 for "01" … "14".
QString tamanhosConsignado(const QString &padrao, const QString &separador = QStringLiteral(", "))
{
    // QString::arg replaces every %1 in the pattern, so a pattern may name the size more than
    // once: for i = 3, "coalesce(sum(ETE.ETE_Q%1), 0) SAL_Q%1" becomes "coalesce(sum(ETE.ETE_Q03),
    // 0) SAL_Q03". The width of 2 with a '0' fill is what makes the number match the two-digit
    // column names.
    QStringList partes;
    for (int i = 1; i <= 14; ++i)
        partes << padrao.arg(i, 2, 10, QLatin1Char('0'));
    return partes.join(separador);
}

// A settled or returned piece's items, one row per consignment row: the pieces sold and given
// back, the sizes given back and the net amount of the sales. A sale whose total is 0 has no
// discount to share, so its factor is 1 instead of a division by nothing.
QString baixasConsignado()
{
    // The items are summed by MOI_ETE inside the subquery, so the join adds at most one row per
    // consignment row. Joining the items directly would repeat the shipped and remaining
    // quantities once per sale or return and inflate their sums. Worked example of the net amount:
    // a sale with MOV_TOP 200 and MOV_DES 20 has the factor 1 - 20 / 200 = 0.9, so 2 pieces at 50
    // count as 90. The casts to double precision keep the division from being cut to a few
    // decimals.
    return QStringLiteral("left join (select X.MOI_ETE, "
                          "sum(case when X.MOI_SIT = 'V' then X.MOI_QTD else 0 end) VEN, "
                          "sum(case when X.MOI_SIT = 'D' then X.MOI_QTD else 0 end) DEV, ")
           + tamanhosConsignado(QStringLiteral("sum(case when X.MOI_SIT = 'D' then X.MOI_Q%1 else 0 end) DEV_Q%1"))
           + QStringLiteral(", sum(case when X.MOI_SIT = 'V' then X.MOI_QTD else 0 end) QVEN, "
                            "sum(case when X.MOI_SIT = 'V' then cast(X.MOI_QTD as double precision) * X.MOI_PRU * "
                            "(case when coalesce(S.MOV_TOP, 0) = 0 then 1 else 1 - (coalesce(S.MOV_DES, 0) + "
                            "coalesce(S.MOV_DSP, 0) + coalesce(S.MOV_DAD, 0) - coalesce(S.MOV_ACR, 0)) / "
                            "cast(S.MOV_TOP as double precision) end) else 0 end) LIQ "
                            "from MOVIMENTOITENS X left join MOVIMENTO S on S.MOV_COD = X.MOI_MOV "
                            "where X.MOI_ETE is not null and X.MOI_SIT in ('V', 'D') group by X.MOI_ETE) BX "
                            "on BX.MOI_ETE = ETE.ETE_COD ");
}

// The joins common to the list, balance and movement queries. The item and the shipment are inner
// joins, so a consignment row without them, or whose item has MOI_SIT 'C', is left out; the other
// tables are left joins, so a missing client, guide, seller or product name does not remove the
// pieces. The text ends in a space, because callers append more joins or the conditions straight
// after it.
QString origemConsignado()
{
    return QStringLiteral("from ESTOQUETERCEIROS ETE "
                          "join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI and MOI.MOI_SIT <> 'C' "
                          "join MOVIMENTO MOV on MOV.MOV_COD = MOI.MOI_MOV "
                          "left join CLIENTE CLI on CLI.CLI_TIP = ETE.ETE_TPC and CLI.CLI_INF = ETE.ETE_INC "
                          "left join PAUTA EPT on EPT.EPT_PAT = MOV.MOV_EPT "
                          "left join GUIA GUI on GUI.GUI_TIP = MOV.MOV_TPG and GUI.GUI_INF = MOV.MOV_ING "
                          "left join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
                          "left join PRODUTO PRO on PRO.PRO_COD = ETE.ETE_PRO ")
           + baixasConsignado();
}

// The discount share of a piece: the item's discount over its quantity, for what is still out.
const char *const kDescontoConsignado =
    "(case when MOI.MOI_DES > 0 then cast(MOI.MOI_DES as double precision) / MOI.MOI_QTD * ETE.ETE_QTD else 0 end)";
// A shipment without a guide is read as the guide "EX" "00".
const char *const kGuiaTipoConsignado = "coalesce(nullif(trim(MOV.MOV_TPG), ''), 'EX')";
// Null, empty and blank values all end up as '00'. Lista and Saldos select this same expression
// and condicaoLinha compares against it, so a change must reach all of them through this constant;
// otherwise rows without a guide would stop matching their balances and movements.
const char *const kGuiaNumeroConsignado = "coalesce(nullif(trim(MOV.MOV_ING), ''), '00')";

// Sets heading, format and visibility in one call. An empty format leaves the field's own display
// untouched, and hidden columns usually pass their field name as the heading because nobody sees
// it.
TField *campoConsignado(TClientDataSet &ds, const char *nome, TFieldType tipo, const QString &titulo, int tamanho = 0,
                        const QString &formato = QString(), bool visivel = true)
{
    TField *f = ds.AddField(QLatin1String(nome), tipo, tamanho);
    f->SetDisplayLabel(titulo);
    if (!formato.isEmpty())
        f->SetDisplayFormat(formato);
    f->SetVisible(visivel);
    return f;
}

// Piece counts are shown without decimals; money and percentages use the two-decimal format below.
const QString kInteiroConsignado = QStringLiteral(",0");
const QString kValorConsignado = QStringLiteral(",0.00");

} // namespace

// Takes the connection, the settings dataset and the source of today's date, and finds out once
// which optional column the database has.
TConEstoqueConsignadoRules::TConEstoqueConsignadoRules(FbDatabase &conexao, const TClientDataSet &propriedade,
                                                       std::function<QDate()> hoje)
    : m_conexao(conexao), m_propriedade(propriedade), m_hoje(std::move(hoje))
{
    // Calling an empty std::function throws, so the program's clock takes its place here. Every
    // date rule below goes through m_hoje, which lets a caller fix the day.
    if (!m_hoje)
        m_hoje = [] { return Relogio::hoje(); };
    // Some databases may not have the column MOI_STC, and naming a missing column would make the
    // whole statement fail. The answer is kept in m_temStatus: without the column, Lista leaves
    // STATUS blank and the status filter is ignored. It is read only here, so an object made
    // before the column is added does not notice it.
    FbTransaction tr(m_conexao, true, true);
    FbStatement st(tr, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                      "'MOVIMENTOITENS' and RDB$FIELD_NAME = 'MOI_STC'"));
    st.execute();
    m_temStatus = st.next() && st.value(0).toInt() > 0;
    st.close();
    tr.commit();
}

QStringList TConEstoqueConsignadoRules::Agrupamentos()
{
    return {QStringLiteral("Cliente"), QStringLiteral("Cliente/Emissão"), QStringLiteral("Cliente/Vendedor/Guia"),
            QStringLiteral("Remessa")};
}

QStringList TConEstoqueConsignadoRules::Situacoes()
{
    return {QStringLiteral("Em aberto"), QStringLiteral("Finalizadas"), QStringLiteral("Vencidos"),
            QStringLiteral("Todas")};
}

QStringList TConEstoqueConsignadoRules::ListaStatus()
{
    return {QStringLiteral("Ambos"), QStringLiteral("Liberada"), QStringLiteral("Pendente")};
}

// Names the fields that tie a balance line to its list row; CarregaSaldos uses the same text for
// both sides, so each name must exist in both datasets. Only fields that Lista really fills for
// the grouping may appear: grouped by client, MOI_MOV is null in the list, and linking by it would
// match no balance line. Grouped by client and date, a client with shipments on 3 and 10 May has
// two rows, each showing only that date's lines.
QString TConEstoqueConsignadoRules::CamposLigacao(int agrupamento)
{
    switch (agrupamento) {
    case FiltroConsignado::ClienteEmissao: return QStringLiteral("ETE_TPC;ETE_INC;ETE_DTE");
    case FiltroConsignado::ClienteVendedorGuia: return QStringLiteral("ETE_TPC;ETE_INC;FUN_COD;MOV_TPG;MOV_ING");
    case FiltroConsignado::Remessa: return QStringLiteral("ETE_TPC;ETE_INC;MOI_MOV");
    default: return QStringLiteral("ETE_TPC;ETE_INC");
    }
}

// The grouping is used as an index into the table, so the order of the entries matters; they are
// not in numerical order (index 1 gives "218", index 2 gives "217"). Any index outside 0 to 3,
// such as -1 from a combo box with nothing chosen, gives the first entry.
QString TConEstoqueConsignadoRules::TipoDocumento(int agrupamento)
{
    static const char *const tipos[] = {"77", "218", "217", "219"};
    return QLatin1String(tipos[agrupamento >= 0 && agrupamento < 4 ? agrupamento : 0]);
}

// The first date that is not overdue; the queries compare with "less than", so the day returned
// here is itself still in time. With rule "D" and 15 days, on 20 March it returns 5 March, and a
// shipment of 4 March is overdue.
QDate TConEstoqueConsignadoRules::Corte() const
{
    const Propriedades prop(m_propriedade);
    const QDate hoje = m_hoje();
    if (prop.texto(QStringLiteral("PRS_TBRM")) == QLatin1String("D"))
        return hoje.addDays(-prop.inteiro(QStringLiteral("PRS_PARC")));
    // Any other rule uses the start of the current month: on 20 March the limit is 1 March, so
    // shipments up to the end of February count as overdue.
    return QDate(hoje.year(), hoje.month(), 1);
}

// The same test as the overdue filter, but for a date already in memory, such as a grid row. A
// null date arrives as an invalid QDate and is not late.
bool TConEstoqueConsignadoRules::Atrasado(const QDate &data) const
{
    if (!data.isValid())
        return false;
    const Propriedades prop(m_propriedade);
    const QString regra = prop.texto(QStringLiteral("PRS_TBRM"));
    const QDate hoje = m_hoje();
    if (regra == QLatin1String("D")) {
        const int dias = prop.inteiro(QStringLiteral("PRS_PARC"));
        // A limit of zero or fewer days means that no limit is set, so nothing is late. The
        // comparison is strict: with 15 days, on 20 March the 5th is in time and the 4th is late.
        return dias > 0 && data < hoje.addDays(-dias);
    }
    // Year and month are joined into one number so that the turn of the year compares correctly:
    // on 1 January 2024, a shipment of 31 December 2023 gives 202312 < 202401 and is late.
    // Comparing the months alone would give 12 < 1 and miss it. Within the current month nothing
    // is late.
    if (regra == QLatin1String("M"))
        return data.year() * 100 + data.month() < hoje.year() * 100 + hoje.month();
    // With neither rule set there is no limit, and AvisoAtraso returns no text either.
    return false;
}

// Gives a text in exactly the settings where Atrasado can answer true, and an empty string
// otherwise. The two sets of conditions have to change together, or the screen would explain a
// limit that marks nothing, or mark rows without explaining why.
QString TConEstoqueConsignadoRules::AvisoAtraso() const
{
    const Propriedades prop(m_propriedade);
    const QString regra = prop.texto(QStringLiteral("PRS_TBRM"));
    if (regra == QLatin1String("D") && prop.inteiro(QStringLiteral("PRS_PARC")) > 0)
        return QStringLiteral("Limite para acerto consignado é de ")
               + QString::number(prop.inteiro(QStringLiteral("PRS_PARC"))) + QStringLiteral(" dias.");
    if (regra == QLatin1String("M"))
        return QStringLiteral("Limite para acerto consignado considera último dia do mês.");
    return QString();
}

// Tells whether at least one row of the view is late. Rows are read by position instead of by
// moving through the dataset, so the user's current row stays where it is. A closed dataset
// answers false, and the loop stops at the first late row.
bool TConEstoqueConsignadoRules::AlgumAtrasado(const TClientDataSet &ds, const QString &campoData) const
{
    if (!ds.Active())
        return false;
    const int campo = ds.fieldIndex(campoData);
    for (int i = 0; i < ds.viewRowCount(); ++i)
        if (Atrasado(ds.valueAt(i, campo).toDate()))
            return true;
    return false;
}

// Describes the sizes of the current balance line. A piece without a size grid (ETE_GRD zero or
// less) gives an empty text. Only sizes with a label are listed, but a labelled size with quantity
// 0 still appears: labels P and M with 2 and 0 pieces give "P: 2   M: 0".
QString TConEstoqueConsignadoRules::TamanhosSaldo(const TClientDataSet &saldos)
{
    if (!saldos.Active() || saldos.IsEmpty() || saldos.FieldByName(QStringLiteral("ETE_GRD"))->AsInteger() <= 0)
        return QString();
    QStringList tamanhos;
    for (int i = 1; i <= 14; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString rotulo = saldos.FieldByName(QStringLiteral("GRD_G") + n)->AsString();
        if (!rotulo.isEmpty())
            tamanhos << rotulo + QStringLiteral(": ") + saldos.FieldByName(QStringLiteral("ETE_Q") + n)->AsString();
    }
    return tamanhos.join(QStringLiteral("   "));
}

// Lays out the current shipment row as a small table in plain text: tabs between cells, line
// breaks between rows. Whoever displays it has to split it by the same two characters.
QString TConEstoqueConsignadoRules::GradeRemessa(const TClientDataSet &r)
{
    if (!r.Active() || r.IsEmpty())
        return QString();
    // The positions that have a label are collected once and reused for each quantity row, which
    // keeps the columns aligned even with gaps: with labels only in 01 and 03, every row shows the
    // quantities of 01 and 03 and then the total.
    QList<int> usados;
    // The empty first cell stands above the row titles, so the size labels start over the first
    // quantity.
    QStringList cabecalho{QString()};
    for (int i = 1; i <= 14; ++i) {
        const QString rotulo = r.FieldByName(QStringLiteral("GRD_G%1").arg(i, 2, 10, QLatin1Char('0')))->AsString();
        if (!rotulo.isEmpty()) {
            usados << i;
            cabecalho << rotulo;
        }
    }
    cabecalho << QStringLiteral("Total");
    // Builds one quantity row from a field prefix and a total field. The total comes from the
    // query's own column rather than from adding up the cells, so pieces held in a size without a
    // label still count in it.
    const auto linha = [&](const QString &titulo, const char *prefixo, const char *total) {
        QStringList l{titulo};
        for (int i : usados)
            l << FormatFloat(kInteiroConsignado, r.FieldByName(QLatin1String(prefixo)
                                                               + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')))
                                                     ->AsCurrency());
        l << FormatFloat(kInteiroConsignado, r.FieldByName(QLatin1String(total))->AsCurrency());
        return l.join(QLatin1Char('\t'));
    };
    // The rows follow the sum they express: shipped, less returned, less sold, gives the balance.
    // The prefixes must match the hidden fields that DefineMovimentosRemessa creates.
    return QStringList{cabecalho.join(QLatin1Char('\t')), linha(QStringLiteral("(+) Remessa"), "REM_Q", "REMESSA"),
                       linha(QStringLiteral("(-) Devolução"), "DEV_Q", "DEVOLUCAO"),
                       linha(QStringLiteral("(-) Venda"), "VEN_Q", "VENDA"),
                       linha(QStringLiteral("(=) Saldo"), "SAL_Q", "SALDO")}
        .join(QLatin1Char('\n'));
}

// Defines the list's columns. Apart from the three calculated percentages, each name here is an
// alias in Lista's select, so renaming one means changing both.
void TConEstoqueConsignadoRules::DefineLista(TClientDataSet &l) const
{
    l.Close();
    l.ClearFields();
    // In the order the grid shows them; the hidden keys last.
    campoConsignado(l, "MOI_MOV", ftInteger, QStringLiteral("Código"));
    campoConsignado(l, "ETE_TPC", ftString, QStringLiteral("Tipo"), 4);
    campoConsignado(l, "ETE_INC", ftString, QStringLiteral("Inscrição"), 14);
    campoConsignado(l, "CLI_RAZ", ftString, QStringLiteral("Razão social"), 60);
    campoConsignado(l, "FUN_NOM", ftString, QStringLiteral("Vendedor"), 60);
    campoConsignado(l, "GUI_APE", ftString, QStringLiteral("Guia"), 60);
    campoConsignado(l, "ABERTO", ftDate, QStringLiteral("Último aberto"));
    campoConsignado(l, "DIAS_ABERTO", ftInteger, QStringLiteral("Dias aberto"));
    campoConsignado(l, "ETE_DTE", ftDate, QStringLiteral("Emissão"));
    campoConsignado(l, "REMESSA", ftCurrency, QStringLiteral("Remessa"), 0, kInteiroConsignado);
    campoConsignado(l, "ETE_QTD", ftCurrency, QStringLiteral("Saldo"), 0, kInteiroConsignado);
    campoConsignado(l, "VALOR", ftCurrency, QStringLiteral("Valor saldo"), 0, kValorConsignado);
    // The percentages are calculated fields because the query does not return them; each is
    // created right after its quantity so that the two stand side by side in the grid.
    l.AddCalcField(QStringLiteral("PSALDO"), ftCurrency)->SetDisplayLabel(QStringLiteral("% saldo"));
    campoConsignado(l, "QTDE_VENDA", ftCurrency, QStringLiteral("Acerto"), 0, kInteiroConsignado);
    l.AddCalcField(QStringLiteral("PACERTO"), ftCurrency)->SetDisplayLabel(QStringLiteral("% acerto"));
    campoConsignado(l, "QTDE_DEVOLUCAO", ftCurrency, QStringLiteral("Devolução"), 0, kInteiroConsignado);
    l.AddCalcField(QStringLiteral("PDEVOLUCAO"), ftCurrency)->SetDisplayLabel(QStringLiteral("% devolução"));
    for (const char *c : {"PSALDO", "PACERTO", "PDEVOLUCAO"})
        l.FieldByName(QLatin1String(c))->SetDisplayFormat(kValorConsignado);
    campoConsignado(l, "CLI_DDD", ftString, QStringLiteral("DDD"), 4);
    campoConsignado(l, "CLI_FON", ftString, QStringLiteral("Fone"), 15);
    campoConsignado(l, "CLI_DDC", ftString, QStringLiteral("DDD"), 4);
    campoConsignado(l, "CLI_CEL", ftString, QStringLiteral("Celular"), 15);
    campoConsignado(l, "MOV_OB2", ftString, QStringLiteral("Observação"), 80);
    campoConsignado(l, "STATUS", ftString, QStringLiteral("Status"), 10);
    campoConsignado(l, "CLI_NCS", ftString, QStringLiteral("Código Shopping"), 15);
    campoConsignado(l, "EPT_NOM", ftString, QStringLiteral("Pauta"), 60);
    campoConsignado(l, "FUN_COD", ftInteger, QStringLiteral("FUN_COD"), 0, QString(), false);
    campoConsignado(l, "MOV_TPG", ftString, QStringLiteral("MOV_TPG"), 4, QString(), false);
    campoConsignado(l, "MOV_ING", ftString, QStringLiteral("MOV_ING"), 14, QString(), false);
    campoConsignado(l, "MOV_EPT", ftInteger, QStringLiteral("MOV_EPT"), 0, QString(), false);
    // The hidden keys still reach the documents, which tie the balance lines to their row by them.
    for (const char *c : {"FUN_COD", "MOV_TPG", "MOV_ING"})
        l.FieldByName(QLatin1String(c))->SetTag(-99);
    // Works out each row's percentages of the shipped quantity: with 100 shipped, 30 still out, 50
    // sold and 20 returned, the row shows 30, 50 and 20. A row with nothing shipped shows 0, since
    // Percentual does not divide by zero.
    l.OnCalcFields = [](TClientDataSet &ds) {
        const Currency remessa = ds.FieldByName(QStringLiteral("REMESSA"))->AsCurrency();
        for (const auto &[calc, campo] : {std::pair{"PSALDO", "ETE_QTD"}, std::pair{"PACERTO", "QTDE_VENDA"},
                                          std::pair{"PDEVOLUCAO", "QTDE_DEVOLUCAO"}})
            ds.FieldByName(QLatin1String(calc))
                ->SetAsCurrency(Percentual(ds.FieldByName(QLatin1String(campo))->AsCurrency(), remessa));
    };
    // Running totals of the list. PercentuaisTotais looks up TOTREM, TOTQTD, TOTVENDA and TOTDEV
    // by these names, so they must stay the same in both places.
    for (const auto &[nome, campo] :
         {std::pair{"TOTREM", "REMESSA"}, std::pair{"TOTQTD", "ETE_QTD"}, std::pair{"TOTVLR", "VALOR"},
          std::pair{"TOTVENDA", "QTDE_VENDA"}, std::pair{"TOTDEV", "QTDE_DEVOLUCAO"}})
        l.AddAggregate(QLatin1String(nome), QStringLiteral("sum(%1)").arg(QLatin1String(campo)));
    l.SetAggregatesActive(true);
}

// Defines the balance lines, one per consignment row. The hidden columns are needed too: the list
// link uses the client, seller and guide keys, and TamanhosSaldo reads ETE_GRD, the size labels
// and the size quantities.
void TConEstoqueConsignadoRules::DefineSaldos(TClientDataSet &s) const
{
    s.Close();
    s.ClearFields();
    campoConsignado(s, "ETE_DTE", ftDate, QStringLiteral("Emissão"));
    campoConsignado(s, "DIAS", ftInteger, QStringLiteral("Dias"));
    campoConsignado(s, "MOI_MOV", ftInteger, QStringLiteral("Remessa"));
    campoConsignado(s, "PRO_CCP", ftString, QStringLiteral("Produto"), 20);
    campoConsignado(s, "PRO_NOM", ftString, QStringLiteral("Descrição"), 120);
    campoConsignado(s, "EPT_NOM", ftString, QStringLiteral("Pauta"), 60);
    campoConsignado(s, "ETE_QTD", ftCurrency, QStringLiteral("Quantidade"), 0, kInteiroConsignado);
    campoConsignado(s, "ETE_PRU", ftCurrency, QStringLiteral("Valor unitário"), 0, kValorConsignado);
    campoConsignado(s, "MOV_DAD", ftCurrency, QStringLiteral("Desconto"), 0, kValorConsignado);
    campoConsignado(s, "MOI_DES", ftCurrency, QStringLiteral("Desconto item"), 0, kValorConsignado);
    campoConsignado(s, "VALOR", ftCurrency, QStringLiteral("Valor total"), 0, kValorConsignado);
    for (const char *c :
         {"ETE_COD", "ETE_MOI", "ETE_PRO", "ETE_GRD", "ETE_UAT", "FUN_COD", "PRO_CLO", "PRO_SCL", "COR_COD"})
        campoConsignado(s, c, ftInteger, QLatin1String(c), 0, QString(), false);
    campoConsignado(s, "ETE_TPC", ftString, QStringLiteral("ETE_TPC"), 4, QString(), false);
    campoConsignado(s, "ETE_INC", ftString, QStringLiteral("ETE_INC"), 14, QString(), false);
    campoConsignado(s, "MOV_TPG", ftString, QStringLiteral("MOV_TPG"), 4, QString(), false);
    campoConsignado(s, "MOV_ING", ftString, QStringLiteral("MOV_ING"), 14, QString(), false);
    campoConsignado(s, "PRO_APE", ftString, QStringLiteral("PRO_APE"), 60, QString(), false);
    // The client's type and number carry the tag here as well, because in this dataset they are
    // hidden, while in the list they are visible columns.
    for (const char *c : {"ETE_TPC", "ETE_INC", "FUN_COD", "MOV_TPG", "MOV_ING"})
        s.FieldByName(QLatin1String(c))->SetTag(-99);
    campoConsignado(s, "CLO_NOM", ftString, QStringLiteral("CLO_NOM"), 60, QString(), false);
    campoConsignado(s, "SCL_NOM", ftString, QStringLiteral("SCL_NOM"), 60, QString(), false);
    campoConsignado(s, "COR_NOM", ftString, QStringLiteral("COR_NOM"), 60, QString(), false);
    // Creates the quantity and the label of each size as a pair with the same two-digit suffix,
    // which is how TamanhosSaldo puts them back together.
    for (int i = 1; i <= 14; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        s.AddField(QStringLiteral("ETE_Q") + n, ftInteger)->SetVisible(false);
        s.AddField(QStringLiteral("GRD_G") + n, ftString, 10)->SetVisible(false);
    }
}

// Defines the movements by product, in quantities only. The columns stand in the order of the sum:
// shipped, less returned, less sold, gives the balance, and each of the four has a total.
void TConEstoqueConsignadoRules::DefineMovimentos(TClientDataSet &m) const
{
    m.Close();
    m.ClearFields();
    campoConsignado(m, "PRO_CCP", ftString, QStringLiteral("Código"), 20);
    campoConsignado(m, "PRO_NOM", ftString, QStringLiteral("Descrição"), 120);
    campoConsignado(m, "REMESSA", ftCurrency, QStringLiteral("(+) Remessa"), 0, kInteiroConsignado);
    campoConsignado(m, "DEVOLUCAO", ftCurrency, QStringLiteral("(-) Devolução"), 0, kInteiroConsignado);
    campoConsignado(m, "VENDA", ftCurrency, QStringLiteral("(-) Venda"), 0, kInteiroConsignado);
    campoConsignado(m, "SALDO", ftCurrency, QStringLiteral("(=) Saldo"), 0, kInteiroConsignado);
    for (const auto &[nome, campo] : {std::pair{"AGRREM", "REMESSA"}, std::pair{"AGRDEV", "DEVOLUCAO"},
                                      std::pair{"AGRVEN", "VENDA"}, std::pair{"AGRSAL", "SALDO"}})
        m.AddAggregate(QLatin1String(nome), QStringLiteral("sum(%1)").arg(QLatin1String(campo)));
    m.SetAggregatesActive(true);
}

// Defines the movements by shipment and product, with money columns and a hidden set of sizes for
// GradeRemessa.
void TConEstoqueConsignadoRules::DefineMovimentosRemessa(TClientDataSet &r) const
{
    r.Close();
    r.ClearFields();
    campoConsignado(r, "ETE_DTE", ftDate, QStringLiteral("Emissão"));
    campoConsignado(r, "MOI_MOV", ftInteger, QStringLiteral("Remessa"));
    campoConsignado(r, "PRO_CCP", ftString, QStringLiteral("Código"), 20);
    campoConsignado(r, "PRO_NOM", ftString, QStringLiteral("Descrição"), 120);
    campoConsignado(r, "REMESSA", ftCurrency, QStringLiteral("(+)Remessa"), 0, kInteiroConsignado);
    campoConsignado(r, "VALOR_REMESSA", ftCurrency, QStringLiteral("Valor remessa"), 0, kValorConsignado);
    campoConsignado(r, "TOTAL_REMESSA", ftCurrency, QStringLiteral("Total remessa"), 0, kValorConsignado);
    campoConsignado(r, "DEVOLUCAO", ftCurrency, QStringLiteral("(-)Devolução"), 0, kInteiroConsignado);
    campoConsignado(r, "VENDA", ftCurrency, QStringLiteral("(-) Venda"), 0, kInteiroConsignado);
    campoConsignado(r, "VALOR_VENDA", ftCurrency, QStringLiteral("Valor venda"), 0, kValorConsignado);
    campoConsignado(r, "TOTAL_VENDA", ftCurrency, QStringLiteral("Total venda"), 0, kValorConsignado);
    campoConsignado(r, "SALDO", ftCurrency, QStringLiteral("(=) Saldo"), 0, kInteiroConsignado);
    campoConsignado(r, "PRO_GRD", ftInteger, QStringLiteral("PRO_GRD"), 0, QString(), false);
    // Each size has one label and four quantities: balance, shipped, returned and sold. The
    // prefixes are the aliases that MovimentosRemessa selects and the ones GradeRemessa asks for.
    for (int i = 1; i <= 14; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        r.AddField(QStringLiteral("GRD_G") + n, ftString, 10)->SetVisible(false);
        for (const char *p : {"SAL_Q", "REM_Q", "DEV_Q", "VEN_Q"})
            r.AddField(QLatin1String(p) + n, ftCurrency)->SetVisible(false);
    }
    // Only quantities and line totals are summed. VALOR_REMESSA and VALOR_VENDA are unit values,
    // and adding them over several products would give a meaningless figure.
    for (const auto &[nome, campo] :
         {std::pair{"AGRREM", "REMESSA"}, std::pair{"AGRDEV", "DEVOLUCAO"}, std::pair{"AGRVEN", "VENDA"},
          std::pair{"AGRSAL", "SALDO"}, std::pair{"AGRTRE", "TOTAL_REMESSA"}, std::pair{"AGRTVE", "TOTAL_VENDA"}})
        r.AddAggregate(QLatin1String(nome), QStringLiteral("sum(%1)").arg(QLatin1String(campo)));
    r.SetAggregatesActive(true);
}

// Turns the filter into a where clause and puts the values in params. Each parameter is added in
// the same branch as the condition that names it, so text and values stay in step. With saldos
// true the clause is meant for the balance lines, which changes only the case of all situations.
QString TConEstoqueConsignadoRules::condicoes(const FiltroConsignado &f, QVariantMap &params, bool saldos) const
{
    QStringList c;
    switch (f.situacao) {
    case FiltroConsignado::Finalizadas: c << QStringLiteral("ETE.ETE_QTD = 0"); break;
    // Overdue needs both conditions: a fully settled piece has nothing left to settle, however old
    // it is.
    case FiltroConsignado::Vencidos:
        c << QStringLiteral("ETE.ETE_QTD > 0") << QStringLiteral("ETE.ETE_DTE < :CORTE");
        params.insert(QStringLiteral("CORTE"), Corte());
        break;
    case FiltroConsignado::Todas:
        // The balance lines are the pieces still out, whatever the list shows.
        c << (saldos ? QStringLiteral("ETE.ETE_QTD > 0") : QStringLiteral("ETE.ETE_QTD >= 0"));
        break;
    default: c << QStringLiteral("ETE.ETE_QTD > 0"); break;
    }
    // Both ends of the period are included, and an invalid date leaves its side open.
    if (f.inicio.isValid()) {
        c << QStringLiteral("ETE.ETE_DTE >= :DTI");
        params.insert(QStringLiteral("DTI"), f.inicio);
    }
    if (f.fim.isValid()) {
        c << QStringLiteral("ETE.ETE_DTE <= :DTF");
        params.insert(QStringLiteral("DTF"), f.fim);
    }
    // The client's type matters only together with a number; with a blank number both are ignored
    // and every client is listed.
    if (!f.cliente.trimmed().isEmpty()) {
        c << QStringLiteral("ETE.ETE_TPC = :TPC") << QStringLiteral("ETE.ETE_INC = :INC");
        params.insert(QStringLiteral("TPC"), f.tipo);
        params.insert(QStringLiteral("INC"), f.cliente.trimmed());
    }
    // Without the column the chosen status has no effect. Any status other than Ambos and Liberada
    // is searched as 'N'.
    if (m_temStatus && f.status != FiltroConsignado::Ambos) {
        c << QStringLiteral("MOI.MOI_STC = :STC");
        params.insert(QStringLiteral("STC"),
                      f.status == FiltroConsignado::Liberada ? QStringLiteral("S") : QStringLiteral("N"));
    }
    if (f.produto > 0) {
        c << QStringLiteral("ETE.ETE_PRO = :PRO");
        params.insert(QStringLiteral("PRO"), f.produto);
    }
    // Every branch of the situation adds at least one condition, so "where" is never left without
    // one. The selection's text is appended as it stands, so it has to bring its own leading
    // "and"; the final space separates it from the group by or order by that follows.
    return QStringLiteral("where ") + c.join(QStringLiteral(" and ")) + QLatin1Char(' ') + f.selecao.trimmed()
           + QLatin1Char(' ');
}

// Builds the list query. The select has the same 26 columns in every grouping: those that do not
// belong to the chosen one become a constant blank, null or 0, so the dataset's fields always
// exist and the constants do not split the groups. With vazia the added "1 = 0" returns the
// columns without any row.
ConsultaConsignado TConEstoqueConsignadoRules::Lista(const FiltroConsignado &f, bool vazia) const
{
    const int g = f.agrupamento;
    const bool g2 = g == FiltroConsignado::ClienteVendedorGuia, g3 = g == FiltroConsignado::Remessa;
    const QString texto = QStringLiteral("cast('' as varchar(1))");
    // The oldest date that still has pieces out. The case has no else, so settled rows give null
    // and min skips them. With pieces out from 3 and 10 March, on 20 March ABERTO is 3 March and
    // DIAS_ABERTO is 17; a group with everything settled has null in both.
    const QString aberto = QStringLiteral("min(case when ETE.ETE_QTD > 0 then ETE.ETE_DTE end)");
    ConsultaConsignado q;
    // The group by and order by below refer to columns by position. Positions 5 to 9, 23 and 24
    // are sums or minimums and are left out of the group by, so adding, removing or moving a
    // column means renumbering both lists. VALOR takes off the discount for the pieces still out:
    // of 10 pieces with an item discount of 20, 4 remaining at 50 are worth 200 - 20 / 10 * 4 =
    // 192.
    q.sql =
        QStringLiteral("select ")
        + (g == FiltroConsignado::ClienteEmissao ? QStringLiteral("ETE.ETE_DTE") : QStringLiteral("cast(null as date)"))
        + QStringLiteral(" ETE_DTE, ETE.ETE_TPC, ETE.ETE_INC, CLI.CLI_RAZ, ") + aberto
        + QStringLiteral(" ABERTO, cast(:HOJE as date) - ") + aberto
        + QStringLiteral(" DIAS_ABERTO, sum(MOI.MOI_QTD) REMESSA, sum(ETE.ETE_QTD) ETE_QTD, "
                         "cast(sum(ETE.ETE_QTD * ETE.ETE_PRU - ")
        + QLatin1String(kDescontoConsignado) + QStringLiteral(") as numeric(15,5)) VALOR, ")
        + (g2 ? QStringLiteral("FUN.FUN_NOM") : texto) + QStringLiteral(" FUN_NOM, ")
        + (g2 ? QStringLiteral("coalesce(nullif(trim(GUI.GUI_APE), ''), nullif(trim(substring(GUI.GUI_RAZ from 1 "
                               "for 15)), ''), 'SEM GUIA')")
              : texto)
        + QStringLiteral(" GUI_APE, ") + (g2 ? QStringLiteral("coalesce(MOV.MOV_FUN, 0)") : QStringLiteral("0"))
        + QStringLiteral(" FUN_COD, ") + (g2 ? QLatin1String(kGuiaTipoConsignado) : texto)
        + QStringLiteral(" MOV_TPG, ") + (g2 ? QLatin1String(kGuiaNumeroConsignado) : texto)
        + QStringLiteral(" MOV_ING, ") + (g3 ? QStringLiteral("MOI.MOI_MOV") : QStringLiteral("cast(null as integer)"))
        + QStringLiteral(" MOI_MOV, ") + (g3 ? QStringLiteral("MOV.MOV_EPT") : QStringLiteral("cast(null as integer)"))
        + QStringLiteral(" MOV_EPT, ") + (g3 ? QStringLiteral("EPT.EPT_NOM") : texto) + QStringLiteral(" EPT_NOM, ")
        + (g3 ? QStringLiteral("MOV.MOV_OB2") : texto)
        + QStringLiteral(" MOV_OB2, CLI.CLI_DDD, CLI.CLI_FON, CLI.CLI_DDC, CLI.CLI_CEL, "
                         "coalesce(sum(BX.VEN), 0) QTDE_VENDA, coalesce(sum(BX.DEV), 0) QTDE_DEVOLUCAO, ")
        + (g3 && m_temStatus ? QStringLiteral("case upper(MOI.MOI_STC) when 'S' then 'Liberada' when 'N' then "
                                              "'Pendente' else '' end")
                             : texto)
        + QStringLiteral(" STATUS, CLI.CLI_NCS ") + origemConsignado() + condicoes(f, q.params, false)
        + (vazia ? QStringLiteral("and 1 = 0 ") : QString())
        + QStringLiteral("group by 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 26 "
                         "order by 4, 2, 3, 1, 10, 11, 15");
    // Today's date is passed in from m_hoje instead of being read from the database server, so the
    // days shown agree with the rows that Atrasado marks.
    q.params.insert(QStringLiteral("HOJE"), m_hoje());
    return q;
}

// Selects the balance lines for the whole filter at once, without grouping; the link set in
// CarregaSaldos then shows those of the current list row, so moving through the list needs no new
// query. Guide and seller are given the same replacement values as in Lista, because the link
// compares them. ETE_COD closes the order by so that lines of the same shipment keep a fixed
// order.
ConsultaConsignado TConEstoqueConsignadoRules::Saldos(const FiltroConsignado &f) const
{
    ConsultaConsignado q;
    q.sql =
        QStringLiteral("select ETE.ETE_COD, ETE.ETE_MOI, ETE.ETE_TPC, ETE.ETE_INC, ETE.ETE_PRO, ETE.ETE_DTE, "
                       "ETE.ETE_GRD, ")
        + tamanhosConsignado(QStringLiteral("ETE.ETE_Q%1"))
        + QStringLiteral(", ETE.ETE_QTD, ETE.ETE_PRU, ETE.ETE_UAT, PRO.PRO_CCP, PRO.PRO_NOM, cast(ETE.ETE_QTD * "
                         "ETE.ETE_PRU - ")
        + QLatin1String(kDescontoConsignado)
        + QStringLiteral(" as numeric(18,2)) VALOR, MOV.MOV_DAD, MOI.MOI_MOV, cast(:HOJE as date) - ETE.ETE_DTE DIAS, "
                         "PRO.PRO_APE, PRO.PRO_CLO, CLO.CLO_NOM, PRO.PRO_SCL, SCL.SCL_NOM, coalesce(MOV.MOV_FUN, 0) "
                         "FUN_COD, ")
        + QLatin1String(kGuiaTipoConsignado) + QStringLiteral(" MOV_TPG, ") + QLatin1String(kGuiaNumeroConsignado)
        + QStringLiteral(" MOV_ING, PRO.PRO_COR COR_COD, COR.COR_NOM, MOI.MOI_DES, EPT.EPT_NOM, ")
        + tamanhosConsignado(QStringLiteral("GRD.GRD_G%1")) + QLatin1Char(' ') + origemConsignado()
        + QStringLiteral("left join COLECAO CLO on CLO.CLO_COD = PRO.PRO_CLO "
                         "left join SUBCOLECAO SCL on SCL.SCL_CLO = PRO.PRO_CLO and SCL.SCL_COD = PRO.PRO_SCL "
                         "left join COR on COR.COR_COD = PRO.PRO_COR "
                         "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD ")
        + condicoes(f, q.params, true) + QStringLiteral("order by ETE.ETE_DTE, MOI.MOI_MOV, ETE.ETE_COD");
    // Used for DIAS, the age of each line, counted from the same day as the list's open days.
    q.params.insert(QStringLiteral("HOJE"), m_hoje());
    return q;
}

// Builds the conditions that limit the movements to the list's current row. Parameters starting
// with L, such as LTPC, hold values of that row; the others come from the filter. The filter
// passed in should be the one the list was loaded with, or the movements would not explain the
// figures of the row.
QString TConEstoqueConsignadoRules::condicaoLinha(const FiltroConsignado &f, const TClientDataSet &linha,
                                                  QVariantMap &params, bool vendedorGuia) const
{
    QStringList c;
    c << QStringLiteral("ETE.ETE_TPC = :LTPC") << QStringLiteral("ETE.ETE_INC = :LINC");
    params.insert(QStringLiteral("LTPC"), linha.FieldByName(QStringLiteral("ETE_TPC"))->AsString());
    params.insert(QStringLiteral("LINC"), linha.FieldByName(QStringLiteral("ETE_INC"))->AsString());
    switch (f.situacao) {
    case FiltroConsignado::EmAberto: c << QStringLiteral("ETE.ETE_QTD > 0"); break;
    case FiltroConsignado::Finalizadas: c << QStringLiteral("ETE.ETE_QTD = 0"); break;
    case FiltroConsignado::Vencidos:
        c << QStringLiteral("ETE.ETE_QTD > 0") << QStringLiteral("ETE.ETE_DTE < :CORTE");
        params.insert(QStringLiteral("CORTE"), Corte());
        break;
    // For all situations no condition on the balance is needed, so settled and open pieces both
    // enter the sums.
    default: break;
    }
    // Lista fills ETE_DTE only when grouping by client and date; in the other groupings it is null
    // and the date here is invalid. A valid date already lies inside the filter's period, so it
    // takes the period's place; otherwise the period itself has to be applied.
    const QDate emissao = linha.FieldByName(QStringLiteral("ETE_DTE"))->AsDate();
    if (emissao.isValid()) {
        c << QStringLiteral("ETE.ETE_DTE = :LDTE");
        params.insert(QStringLiteral("LDTE"), emissao);
    } else {
        if (f.inicio.isValid()) {
            c << QStringLiteral("ETE.ETE_DTE >= :DTI");
            params.insert(QStringLiteral("DTI"), f.inicio);
        }
        if (f.fim.isValid()) {
            c << QStringLiteral("ETE.ETE_DTE <= :DTF");
            params.insert(QStringLiteral("DTF"), f.fim);
        }
    }
    // Movimentos asks for these conditions and MovimentosRemessa does not, so the shipment tab is
    // not narrowed by status, seller or guide.
    if (vendedorGuia) {
        if (m_temStatus && f.status != FiltroConsignado::Ambos) {
            c << QStringLiteral("MOI.MOI_STC = :STC");
            params.insert(QStringLiteral("STC"),
                          f.status == FiltroConsignado::Liberada ? QStringLiteral("S") : QStringLiteral("N"));
        }
        if (f.agrupamento == FiltroConsignado::ClienteVendedorGuia) {
            const int vendedor = linha.FieldByName(QStringLiteral("FUN_COD"))->AsInteger();
            // Lista shows a shipment without a seller as 0. Here 0 is turned back into "is null",
            // because comparing a null column with a number is never true in SQL.
            if (vendedor < 1) {
                c << QStringLiteral("MOV.MOV_FUN is null");
            } else {
                c << QStringLiteral("MOV.MOV_FUN = :LFUN");
                params.insert(QStringLiteral("LFUN"), vendedor);
            }
            // The row carries the replaced values, for instance 'EX' and '00' when the shipment
            // has no guide, so the comparison uses the same expressions. Comparing the bare
            // columns would find nothing for those rows.
            c << QLatin1String(kGuiaTipoConsignado) + QStringLiteral(" = :LTPG")
              << QLatin1String(kGuiaNumeroConsignado) + QStringLiteral(" = :LING");
            params.insert(QStringLiteral("LTPG"), linha.FieldByName(QStringLiteral("MOV_TPG"))->AsString());
            params.insert(QStringLiteral("LING"), linha.FieldByName(QStringLiteral("MOV_ING"))->AsString());
        }
    }
    return QStringLiteral("where ") + c.join(QStringLiteral(" and ")) + QLatin1Char(' ') + f.selecao.trimmed()
           + QLatin1Char(' ');
}

// Sums the movements of the list row by product. VENDA is what remains after returns and balance,
// so the four columns always add up: 10 shipped, 2 returned and 5 still out give 3 sold.
ConsultaConsignado TConEstoqueConsignadoRules::Movimentos(const FiltroConsignado &f, const TClientDataSet &linha) const
{
    ConsultaConsignado q;
    q.sql = QStringLiteral("select PRO.PRO_CCP, PRO.PRO_NOM, coalesce(sum(MOI.MOI_QTD), 0) REMESSA, "
                           "coalesce(sum(BX.DEV), 0) DEVOLUCAO, coalesce(sum(ETE.ETE_QTD), 0) SALDO, "
                           "coalesce(sum(MOI.MOI_QTD), 0) - coalesce(sum(BX.DEV), 0) - coalesce(sum(ETE.ETE_QTD), 0) "
                           "VENDA ")
            + origemConsignado() + condicaoLinha(f, linha, q.params, true)
            + QStringLiteral("group by PRO.PRO_CCP, PRO.PRO_NOM order by PRO.PRO_CCP");
    return q;
}

ConsultaConsignado TConEstoqueConsignadoRules::MovimentosRemessa(const FiltroConsignado &f,
                                                                 const TClientDataSet &linha) const
{
    // Sizes follow the same rule as the totals: what was shipped in a size, less returns and
    // balance, counts as sold. VALOR_VENDA instead comes from the sale items, as net amount over
    // quantity: 3 pieces with a net amount of 270 give 90 each, and a product without sales gives
    // 0 rather than a division by zero.
    ConsultaConsignado q;
    // Totals are sums of each row's own product: a shipment with the same product twice must
    // not multiply one sum by the other. The unit value is the one that gives that total.
    q.sql =
        QStringLiteral("select ETE.ETE_DTE, MOI.MOI_MOV, PRO.PRO_CCP, PRO.PRO_NOM, PRO.PRO_GRD, ")
        + tamanhosConsignado(QStringLiteral("GRD.GRD_G%1")) + QStringLiteral(", ")
        + tamanhosConsignado(QStringLiteral("coalesce(sum(ETE.ETE_Q%1), 0) SAL_Q%1"))
        + QStringLiteral(", coalesce(sum(ETE.ETE_QTD), 0) SALDO, ")
        + tamanhosConsignado(QStringLiteral("coalesce(sum(MOI.MOI_Q%1), 0) REM_Q%1"))
        + QStringLiteral(", coalesce(sum(MOI.MOI_QTD), 0) REMESSA, ")
        + tamanhosConsignado(QStringLiteral("coalesce(sum(BX.DEV_Q%1), 0) DEV_Q%1"))
        + QStringLiteral(", coalesce(sum(BX.DEV), 0) DEVOLUCAO, ")
        + tamanhosConsignado(QStringLiteral("coalesce(sum(MOI.MOI_Q%1), 0) - coalesce(sum(BX.DEV_Q%1), 0) - "
                                            "coalesce(sum(ETE.ETE_Q%1), 0) VEN_Q%1"))
        + QStringLiteral(", coalesce(sum(MOI.MOI_QTD), 0) - coalesce(sum(BX.DEV), 0) - coalesce(sum(ETE.ETE_QTD), 0) "
                         "VENDA, "
                         "cast(case when sum(MOI.MOI_QTD) > 0 then sum(cast(ETE.ETE_PRU as double precision) * "
                         "MOI.MOI_QTD) / sum(MOI.MOI_QTD) else sum(ETE.ETE_PRU) end as numeric(18,5)) VALOR_REMESSA, "
                         "cast(sum((cast(ETE.ETE_PRU as double precision) - coalesce(MOI.MOI_DES, 0)) * MOI.MOI_QTD) "
                         "as numeric(15,5)) TOTAL_REMESSA, "
                         "cast(case when sum(BX.QVEN) > 0 then sum(BX.LIQ) / sum(BX.QVEN) else 0 end as numeric(18,5)) "
                         "VALOR_VENDA, cast(coalesce(sum(BX.LIQ), 0) as numeric(18,5)) TOTAL_VENDA ")
        + origemConsignado() + QStringLiteral("left join GRADE GRD on GRD.GRD_COD = PRO.PRO_GRD ")
        + condicaoLinha(f, linha, q.params, false) + QStringLiteral("group by ") +
        [] {
            // Groups by the first 19 positions of the select: date, shipment, product code, name
            // and grid, then the fourteen size labels. Everything from position 20 on is a sum, so
            // a new plain column must go before it and the 19 must grow with it.
            QStringList n;
            for (int i = 1; i <= 19; ++i)
                n << QString::number(i);
            return n.join(QStringLiteral(", "));
        }()
        + QStringLiteral(" order by 2, 1, 3");
    // The rows are ordered by shipment, then date, then product code, again by position in the
    // select.
    return q;
}

// Runs a query into a dataset whose columns are already defined and leaves it on the first row.
// The provider lives only during this call, so the dataset must let go of it on every way out.
void TConEstoqueConsignadoRules::Carrega(TClientDataSet &destino, const ConsultaConsignado &consulta) const
{
    TDataSetProvider provider(m_conexao, consulta.sql);
    destino.Close();
    // Parameters of an earlier query are removed first, since the new one may not use them:
    // :CORTE, for example, exists only for the overdue situation.
    destino.ClearParams();
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        destino.SetParam(it.key(), it.value());
    destino.SetProvider(&provider);
    try {
        destino.Open();
    } catch (...) {
        // When Open fails, the provider is about to be destroyed as the exception leaves the
        // function; without this line the dataset would keep a pointer to it. The error itself is
        // passed on to the caller.
        destino.SetProvider(nullptr);
        throw;
    }
    destino.SetProvider(nullptr);
    destino.First();
}

// Loads the balance lines and ties them to the list. The list should be loaded with the same
// filter, because the fields used for the link depend on its grouping.
void TConEstoqueConsignadoRules::CarregaSaldos(TClientDataSet &saldos, TClientDataSet &lista,
                                               const FiltroConsignado &filtro) const
{
    // The old link goes first: its fields belong to the previous grouping and must not act while
    // the new lines are being loaded.
    saldos.SetMasterSource(nullptr, QString(), QString());
    Carrega(saldos, Saldos(filtro));
    const QString campos = CamposLigacao(filtro.agrupamento);
    saldos.SetMasterSource(&lista, campos, campos);
}

// Gives the percentages for the totals under the list, worked out from the sums and not as an
// average of the rows. Rows with 10 sold of 100 and 10 sold of 20 give 20 of 120, or 16.67,
// whereas the average of 10 and 50 would be 30.
TConEstoqueConsignadoRules::Percentuais TConEstoqueConsignadoRules::PercentuaisTotais(const TClientDataSet &lista)
{
    Percentuais p;
    if (!lista.Active())
        return p;
    const QVariant rem = lista.AggregateValue(QStringLiteral("TOTREM"));
    // Without a shipped total, as when the list has no rows, all three texts stay empty instead of
    // showing a zero.
    if (rem.isNull())
        return p;
    const Currency total = Currency::fromVariant(rem);
    const auto texto = [&](const char *agregado) {
        const QVariant v = lista.AggregateValue(QLatin1String(agregado));
        return v.isNull() ? QString() : FormatFloat(kValorConsignado, Percentual(Currency::fromVariant(v), total));
    };
    p.acerto = texto("TOTVENDA");
    p.devolucao = texto("TOTDEV");
    p.saldo = texto("TOTQTD");
    return p;
}

// A total of zero gives zero. Multiplying before dividing keeps the rounding of the quotient from
// being enlarged a hundred times: 1 of 3 is worked out as 100 / 3.
Currency TConEstoqueConsignadoRules::Percentual(const Currency &parte, const Currency &total)
{
    if (total == Currency())
        return Currency();
    return parte * Currency(100) / total;
}

// Finds the client's type from the number alone. The checks run in a fixed order and the first
// that accepts the number decides; whatever none of the three accepts is taken as "EX".
QString TConEstoqueConsignadoRules::TipoInscricao(const QString &numero)
{
    if (ValidarCPF(numero))
        return QStringLiteral("CPF");
    if (ValidarCNPJ(numero))
        return QStringLiteral("CNPJ");
    if (ValidarRUC(numero))
        return QStringLiteral("RUC");
    return QStringLiteral("EX");
}

// Looks up the client's name by type and number together, the same pair that joins CLIENTE in the
// queries. The result is an empty string when there is no such client, so the caller can use it as
// the test for an unknown one.
QString TConEstoqueConsignadoRules::NomeCliente(const QString &tipo, const QString &inscricao) const
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = :TIP and CLI_INF = :INF"));
    st.setParam(QStringLiteral("TIP"), tipo);
    st.setParam(QStringLiteral("INF"), inscricao.trimmed());
    st.execute();
    QString nome;
    if (st.next())
        nome = st.value(0).toString().trimmed();
    st.close();
    return nome;
}

// Finds a product by the code the user types (PRO_CCP) and returns its internal number, which is
// what the filter's produto expects. A blank code returns an unfilled Produto without going to the
// database, and so does a code that is not found.
TConEstoqueConsignadoRules::Produto TConEstoqueConsignadoRules::ProdutoPorCodigo(const QString &codigo) const
{
    Produto p;
    if (codigo.trimmed().isEmpty())
        return p;
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select PRO_COD, PRO_NOM from PRODUTO where PRO_CCP = :CCP"));
    st.setParam(QStringLiteral("CCP"), codigo.trimmed());
    st.execute();
    // Only the first row is read, so if a code were shared by several products, just one of them
    // would be returned.
    if (st.next()) {
        p.codigo = st.value(0).toInt();
        p.nome = st.value(1).toString().trimmed();
    }
    st.close();
    return p;
}
