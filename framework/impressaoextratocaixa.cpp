/*
 * Gathers the data of a cash register statement: the register's own row and one dataset per
 * section. The helpers in the unnamed namespace only compose SQL text or labels; DadosExtratoCaixa
 * reads the register, takes its date and period, and runs each section's query with them as :DTA
 * and :PER. Switches read from the properties decide which sections are queried, and a
 * switched-off one stays as an empty dataset. At the end every section is hung under the
 * register's row, so that step has to come last. Column aliases act as field names, and some
 * queries and label steps build on the aliases of others.
 */
#include <framework/impressaoextratocaixa.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/movimentocaixa.h>
#include <core/reportengine.h>
#include <framework/impressao.h>

#include <QtCore/QDate>
#include <QtCore/QVariantMap>

#include <functional>

namespace {

// Pairs a movement kind, as stored in MCX_TIP, with its printed label. The label is decoded as
// UTF-8, so the accented texts need this source to be compiled with that encoding.
struct Rotulo {
    int tipo;
    const char *nome;
};

// The other-movements section's own labels.
const Rotulo kRotulosOutros[] = {
    {1, "Abertura do Caixa"},
    {2, "Recebimentos"},
    {3, "Pagamentos"},
    {4, "Cheque"},
    {5, "Contas a Receber"},
    {6, "Recebimento Crediário"},
    {7, "Estorno do Crediário"},
    {8, "Remessa Consignada"},
    {9, "Entrada por Transferência"},
    {10, "Saida por Transferência"},
    {11, "Outras Entradas (Estoque)"},
    {12, "Outras Saídas (Estoque)"},
    {13, "Estorno de Movtos"},
    {14, "Venda Cancelada"},
    {15, "Contas a Pagar"},
    {16, "Devolução"},
    {17, "Estorno do Contas a Pagar"},
    {18, "Crédito Crediário"},
    {19, "Estorno Crédito Crediário"},
    {20, "Ajuste de Caixa"},
    {21, "Troca Controle Pagamento"},
    {22, "Est Troca Controle Pagto"},
    {23, "Lançamento de Pagar"},
    {24, "Pagamento Comissão Guia"},
    {25, "Estorno Pagamento Comissão Guia"},
    {99, "Fechamento do Caixa"},
};

// Looks a kind up in a label table whose size the compiler deduces, so entries can be added
// without a count to maintain. "20" gives "Ajuste de Caixa"; a code outside the table, or text
// that is no number, gives an empty string.
template <std::size_t N>
QString rotulo(const Rotulo (&tabela)[N], const QString &codigo)
{
    // A failed conversion yields 0, so the flag is what tells bad text from a real kind 0.
    bool ok = false;
    const int tipo = codigo.toInt(&ok);
    for (const Rotulo &r : tabela)
        if (ok && r.tipo == tipo)
            return QString::fromUtf8(r.nome);
    return QString();
}

// The summary's label of a kind, as the statement templates print it.
QString rotuloResumo(const QString &codigo)
{
    // Text that is no number gives an empty label here instead of asking for the name of kind 0.
    bool ok = false;
    const int tipo = codigo.toInt(&ok);
    return ok ? cashKindSummaryName(tipo) : QString();
}

// The summary read from the instalments names the renegotiations after the receivables, and has
// no label for the kinds from 39 on.
QString rotuloParcelas(const QString &codigo)
{
    // No flag is needed here: a failed conversion gives 0, which meets none of the special cases,
    // and rotuloResumo then returns the empty label.
    const int tipo = codigo.toInt();
    if (tipo == 34)
        return QStringLiteral("Reparcelamento contas a receber");
    if (tipo == 35)
        return QStringLiteral("Estorno reparcelamento contas a receber");
    // Just 39, 40 and 41 are left blank; 38 or 42 goes on to the common summary names.
    if (tipo >= 39 && tipo <= 41)
        return QString();
    return rotuloResumo(codigo);
}

// Each section's kind label beside its code column.
void rotula(QList<ReportRecord> &linhas, const char *codigo, const char *campo, const std::function<QString(const QString &)> &nome)
{
    // The records are changed in place. Since secao hands over a reference to the stored list, the
    // label lands in the dataset itself and needs no copying back.
    for (ReportRecord &r : linhas)
        r.campos.insert(QLatin1String(campo), nome(r.campos.value(QLatin1String(codigo))));
}

// Builds a null-proof sum, because in SQL a single null operand would turn the whole total into
// null. MCX_CDV and MCX_CRM give "coalesce(MCX_CDV, 0) + coalesce(MCX_CRM, 0)"; a single column
// gives just its own coalesce.
QString somas(const QStringList &colunas)
{
    QStringList partes;
    for (const QString &c : colunas)
        partes << QStringLiteral("coalesce(%1, 0)").arg(c);
    return partes.join(QLatin1String(" + "));
}

// The summary per kind. The store-credit columns come from the tender columns when the till
// keeps them (PRS_CSC), otherwise from the instalments of the movement's sale.
QString sqlResumo(bool colunasCaixa)
{
    // Adds up the instalments of one payment method for the sale joined to the movement. MOV_COD
    // comes from the enclosing query; a movement without a sale has it null, so nothing matches
    // and the result is 0. With :ISC = 'N' the movements of kind 1 count 0 as well. This is the
    // sole place that uses :ISC, so the parameter exists only in the instalment form of the query.
    const auto parcelas = [](int forma) {
        return QStringLiteral("case when MCX_TIP = 1 and :ISC = 'N' then 0 else (select coalesce(sum(MOP_VLR), 0) "
                              "from MOVIMENTOPARCELAS where MOP_MOV = MOV_COD and MOP_FPA = %1) end")
            .arg(forma);
    };
    // Both forms yield the same column names, so whoever reads the section need not know which
    // source was used. CREDITO is the one that joins three tender columns, against the single
    // method -1 among the instalments.
    const QList<QPair<const char *, QString>> credito = {
        {"CREDITO", colunasCaixa ? somas({QStringLiteral("MCX_CDV"), QStringLiteral("MCX_CRM"), QStringLiteral("MCX_TCR")})
                                 : parcelas(-1)},
        {"CREDIARIO", colunasCaixa ? somas({QStringLiteral("MCX_CRD")}) : parcelas(4)},
        {"CREDSHOP", colunasCaixa ? somas({QStringLiteral("MCX_CRS")}) : parcelas(5)},
        {"FOLHA", colunasCaixa ? somas({QStringLiteral("MCX_FLH")}) : parcelas(6)},
        {"BOLETO", colunasCaixa ? somas({QStringLiteral("MCX_BLT")}) : parcelas(7)},
        {"DEPOSITO", colunasCaixa ? somas({QStringLiteral("MCX_DPT")}) : parcelas(8)},
        {"PIX", colunasCaixa ? somas({QStringLiteral("MCX_PIX")}) : parcelas(9)},
    };
    // These totals come from the movement's own columns in both forms. VALOR_CREDITO_DEVOLUCAO,
    // VALOR_CREDITO_MANUAL and VALOR_TROCO_CREDITO are the parts of the tender-column CREDITO, so
    // adding them to it would count the credit twice.
    const QList<QPair<const char *, const char *>> totais = {
        {"TOTAL_DINHEIRO", "MCX_DIN"},        {"TOTAL_CHEQUE", "MCX_CHQ"},
        {"TOTAL_CARTAO", "MCX_CRT"},          {"TOTAL_CREDIARIO", "MCX_CRD"},
        {"TOTAL_GERAL", "MCX_VLR"},           {"VALOR_CREDITO_DEVOLUCAO", "MCX_CDV"},
        {"VALOR_CREDITO_MANUAL", "MCX_CRM"},  {"VALOR_TROCO_CREDITO", "MCX_TCR"},
        {"CARTAO_PRESENTE", "MCX_CRP"},       {"DEPOSITO_MATRIZ", "MCX_DPM"},
    };
    // The two lists grow in step: the inner select names a value for each movement, and the outer
    // one sums that name per kind. A column added to one list alone either fails in the outer
    // select or is never returned.
    QStringList internas{QStringLiteral("MCX_TIP")};
    QStringList externas{QStringLiteral("MCX_TIP as CODIGO")};
    for (const auto &[nome, coluna] : totais) {
        internas << QStringLiteral("coalesce(%1, 0) as %2").arg(QLatin1String(coluna), QLatin1String(nome));
        // The marker appears twice and arg fills both, so the sum keeps the name of the column it
        // adds up.
        externas << QStringLiteral("cast(sum(%1) as numeric(15,2)) as %1").arg(QLatin1String(nome));
    }
    // The first movement carries the payables left open by earlier registers.
    internas << QStringLiteral(
        "case when MCX_COD = 1 then (select coalesce(sum(PAG_SLD), 0) from PAGAR where PAG_DTA < MCX_DTA "
        "or (PAG_DTA = MCX_DTA and PAG_PER < MCX_PER)) else (select coalesce(sum(PAG_SLD), 0) from PAGAR "
        "where PAG_DTA = MCX_DTA and PAG_PER = MCX_PER and PAG_MCX = MCX_COD) end as CONTAS_A_PAGAR");
    // For period 2 of a day, movement 1 brings the open balance of all earlier days and of that
    // day's period 1, while movement 5 brings the payables whose PAG_MCX is 5. Taking the old
    // balance on a single movement keeps it from being added once per movement.
    externas << QStringLiteral("cast(sum(CONTAS_A_PAGAR) as numeric(15,2)) as CONTAS_A_PAGAR");
    for (const auto &[nome, expressao] : credito) {
        internas << QStringLiteral("%1 as %2").arg(expressao, QLatin1String(nome));
        externas << QStringLiteral("cast(sum(%1) as numeric(15,2)) as %1").arg(QLatin1String(nome));
    }
    // Movements without value are dropped, except kinds 6, 7 and 23, which stay even at zero. The
    // left join keeps movements that have no sale. The totals rely on it finding at most one sale
    // per movement, since a second match would repeat the movement's amounts in the sums.
    return QStringLiteral("select %1 from (select %2 from MOVIMENTOCAIXA left join MOVIMENTO on MOV_DTF = MCX_DTA "
                          "and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT = 1 where MCX_DTA = :DTA "
                          "and MCX_PER = :PER and (coalesce(MCX_VLR, 0) <> 0 or MCX_TIP in (6, 7, 23))) "
                          "group by MCX_TIP order by MCX_TIP")
        .arg(externas.join(QLatin1String(", ")), internas.join(QLatin1String(", ")));
}

// The pieces moved in the period, and the stock it opened with.
QString sqlEstoque()
{
    // Sums the item quantity where the condition holds. A row that fails it gives null, which sum
    // ignores, and coalesce turns the null of "no row at all" into 0, so the stock arithmetic over
    // these columns never meets a null.
    const auto soma = [](const char *condicao, const char *nome) {
        return QStringLiteral("cast(coalesce(sum(case when %1 then MOI_QTD end), 0) as numeric(15,5)) as %2")
            .arg(QLatin1String(condicao), QLatin1String(nome));
    };
    // With no group by, the inner query returns one row even when nothing moved, all zeros beside
    // the register's CXA_QTD. The opening stock is worked backwards from that figure: what left is
    // added and what entered is taken off. With 100 pieces at the end, 10 sold and 2 returned,
    // SALDO_INICIAL is 100 + 10 - 2 = 108. The aliases are used by name in that formula, so a
    // renamed column has to change there too.
    const QStringList colunas = {
        soma("MOV_MOT = 1 and MOI_SIT = 'S'", "VENDAS"),
        soma("MOV_MOT = 1 and MOI_SIT = 'R'", "REMESSACONSIGNADA"),
        soma("MOV_MOT = 1 and MOI_SIT = 'V'", "ACERTO_CONSIGNADO"),
        soma("MOV_MOT = 4", "TRANSFSAIDA"),
        soma("MOV_MOT = 6 or (MOV_MOT = 9 and MOV_SIT = 'S')", "OUTRASSAIDAS"),
        soma("(MOV_MOT = 5 and MOI_SIT <> 'D') or (MOV_MOT = 9 and MOV_SIT = 'E')", "OUTRASENTRADAS"),
        soma("MOV_MOT = 11 and MOI_SIT = 'D'", "DEVOLUCAOCONSIGNADA"),
        soma("MOV_MOT = 3", "TRANSFENTRADA"),
        soma("MOV_MOT = 8 and MOI_SIT = 'E'", "DEVOLUCAO"),
        QStringLiteral("cast(coalesce((select max(CXA_QTD) from CAIXA where CXA_DTA = :DTA and CXA_PER = :PER), 0) "
                       "as numeric(15,5)) as SALDO_FINAL"),
    };
    // Consignment settlements take no part in the opening stock.
    return QStringLiteral(
               "select E.*, cast(SALDO_FINAL + VENDAS + TRANSFSAIDA + REMESSACONSIGNADA + OUTRASSAIDAS - DEVOLUCAO "
               "- TRANSFENTRADA - DEVOLUCAOCONSIGNADA - OUTRASENTRADAS as numeric(15,5)) as SALDO_INICIAL from "
               "(select %1 from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = MOV_COD where MOV_DTF = :DTA "
               "and MOV_PEF = :PER and MOI_DTE is not null) E")
        .arg(colunas.join(QLatin1String(", ")));
}

// Cheques written off in the period by the movements the condition on MCX selects.
QString sqlCheques(const QString &movimentos, bool autenticacao)
{
    // A cheque is chosen by the movement that wrote it off (CHQ_BDT, CHQ_BPE, CHQ_BMC), but its
    // sale is found through the movement that brought it in (CHQ_DTA, CHQ_PER, CHQ_MCX), which may
    // belong to another day. For CHQ_TER = 'S' the responsible name is CHQ_ENO, then CHQ_EIN, then
    // the customer, with blanks counting as missing. DIAS is 30 for a cheque issued on 1 March and
    // due on 31 March. The movimentos text is pasted in as SQL, so it must be a condition on
    // MOVIMENTOCAIXA columns.
    return QStringLiteral(
               "select CHQ_BCO as BANCO, CHQ_AGE as AGENCIA, CHQ_CTA as CONTA, CHQ_NRO as NUMERO, CHQ_VLR as VALOR, "
               "CHQ_DTE as EMISSAO, CHQ_DTV as VENCIMENTO, MOV_COD as VENDA, case CHQ_TIF when 1 then 'NFS' "
               "when 2 then 'DOC' end as NFS_DOC, case when CHQ_TER = 'S' then coalesce(nullif(trim(CHQ_ENO), ''), "
               "nullif(trim(CHQ_EIN), ''), CLI_RAZ) else CLI_RAZ end as RESPONSAVEL, "
               "datediff(day from CHQ_DTE to CHQ_DTV) as DIAS%1 from CHEQUE left join MOVIMENTO on "
               "MOV_DTF = CHQ_DTA and MOV_PEF = CHQ_PER and MOV_MCF = CHQ_MCX and MOV_MOT = 1 left join CLIENTE "
               "on CLI_TIP = CHQ_TPC and CLI_INF = CHQ_INF where CHQ_BDT = :DTA and CHQ_BPE = :PER and "
               "CHQ_BKP = 'N' and CHQ_BMC in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = :DTA and "
               "MCX_PER = :PER and %2) order by CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_DTV, CHQ_COD")
        .arg(autenticacao ? QStringLiteral(", MOV_ATT as AUTENTICACAO") : QString(), movimentos);
}

// Lists the movements of one kind that have no MCX_MCX. Kind 3 also brings the account plan's code
// and name through a join that the other kinds leave out.
QString sqlManuais(int tipo)
{
    const bool pagamento = tipo == 3;
    // The first arg call fills the two optional pieces together, and the second puts the number in
    // the remaining %3. This order works because neither piece contains a marker of its own.
    return QStringLiteral("select MCX_COD as LANCTO, MCX_DHE as EMISSAO, MCX_HIS as HISTORICO, MCX_DIN as DINHEIRO, "
                          "MCX_CHQ as CHEQUE, cast(coalesce(MCX_DIN, 0) + coalesce(MCX_CHQ, 0) as numeric(15,2)) "
                          "as TOTAL%1 from MOVIMENTOCAIXA%2 where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = %3 "
                          "and MCX_MCX is null order by MCX_COD")
        .arg(pagamento ? QStringLiteral(", PLA_CTB as COD_PLANO_CONTAS, PLA_NOM as NOME_PLANO_CONTAS") : QString(),
             pagamento ? QStringLiteral(" left join PLANODECONTAS on PLA_COD = MCX_PLA") : QString())
        .arg(tipo);
}

// The sale of a cash movement (a sale or a cancelled sale) with its customer, guide, seller,
// releasing operator, cash operator and sales channel; the condition joins the payment condition.
QString deVendas(const char *condicaoPagto)
{
    // The inner join drops movements that have no sale or cancelled sale. FUNCIONARIO is joined
    // three times, as VEN, LIB and OPE, so its columns must be qualified in the select list. The
    // text begins and ends with a space because callers glue the column list before it and a where
    // or a further join after it.
    return QStringLiteral(" from MOVIMENTOCAIXA join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and "
                          "MOV_MCF = MCX_COD and MOV_MOT in (1, 7) left join CLIENTE on CLI_TIP = MOV_TPC and "
                          "CLI_INF = MOV_INC left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING left join "
                          "CONDICAOPAGTO on %1 left join FUNCIONARIO VEN on VEN.FUN_COD = MOV_FUN left join "
                          "FUNCIONARIO LIB on LIB.FUN_COD = MOV_OLV left join FUNCIONARIO OPE on OPE.FUN_COD = "
                          "MCX_FUN left join CANALVENDA on CNV_COD = MOV_CNV ")
        .arg(QLatin1String(condicaoPagto));
}

// Matches the payment condition by its code and by CDP_FLJ. The sales, instalment and consignment
// queries pass this to deVendas; the one for cancelled sales joins on the code alone.
const char kPagtoFilial[] = "CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ";

// The pieces of the sale in one item state, and those its cash movement took back in returns.
QString pecasVenda(const char *situacao)
{
    // MOV_COD belongs to the enclosing query, so this fits any select that has MOVIMENTO under its
    // own name, the pre-sales included. The state goes between quotes as it stands, which suits
    // the fixed letters the callers pass. A sale without such items gives 0.
    return QStringLiteral("cast((select coalesce(sum(MOI_QTD), 0) from MOVIMENTOITENS where MOI_MOV = MOV_COD and "
                          "MOI_SIT = '%1') as numeric(15,5))")
        .arg(QLatin1String(situacao));
}
QString pecasDevolvidas()
{
    return QStringLiteral("cast((select coalesce(sum(I.MOI_QTD), 0) from MOVIMENTO D join MOVIMENTOITENS I on "
                          "I.MOI_MOV = D.MOV_COD where D.MOV_DTF = MCX_DTA and D.MOV_PEF = MCX_PER and D.MOV_MCF = "
                          "MCX_COD and D.MOV_MOT = 8 and I.MOI_SIT = 'E') as numeric(15,5))");
}

// A money value, 0 for a cancelled sale when `zera`.
QString valorVenda(const QString &expressao, bool zera)
{
    // With zera, a sale of 250.00 whose MOV_SIT is 'C' prints 0.00 and any other prints 250.00.
    // The expression is not protected against nulls: a null operand leaves the value null.
    return zera ? QStringLiteral("cast(case when MOV_SIT = 'C' then 0 else %1 end as numeric(15,2))").arg(expressao)
                : QStringLiteral("cast(%1 as numeric(15,2))").arg(expressao);
}

// A cancelled sale (kind 7) shows the history text of its cash movement. Otherwise the customer's
// name is used, and a missing or blank name falls back to MOV_OBS.
QString clienteVenda()
{
    return QStringLiteral("case when MOV_MOT = 7 then MCX_HIS else coalesce(nullif(trim(CLI_RAZ), ''), MOV_OBS) end");
}

// The columns from LANCTO to TOTAL of every sales section.
QStringList colunasVenda(bool zera)
{
    // VENDA is products less returns, ACRESCIMO_DESCONTO is surcharge and freight less the three
    // discounts, and TOTAL is the sale's total less returns. With MOV_ACR 5, MOV_VFR 10 and
    // MOV_DES 3, the other discounts being 0, ACRESCIMO_DESCONTO is 15 - 3 = 12. sqlCanalVenda
    // sums six of these columns by alias, so renaming one breaks that query.
    return {QStringLiteral("MCX_COD as LANCTO"),
            QStringLiteral("MCX_DHE as DATA_HORA"),
            clienteVenda() + QStringLiteral(" as CLIENTE"),
            pecasVenda("S") + QStringLiteral(" as PECAS"),
            pecasVenda("V") + QStringLiteral(" as ACERTO"),
            pecasDevolvidas() + QStringLiteral(" as DEVOLUCAO"),
            QStringLiteral("CDP_NOM as CONDICAO"),
            QStringLiteral("VEN.FUN_NOM as VENDEDOR"),
            QStringLiteral("GUI_RAZ as GUIA"),
            valorVenda(QStringLiteral("MOV_TOP - MOV_DEV"), zera) + QStringLiteral(" as VENDA"),
            valorVenda(QStringLiteral("(MOV_ACR + MOV_VFR) - (MOV_DES + MOV_DAD + MOV_DSP)"), zera)
                + QStringLiteral(" as ACRESCIMO_DESCONTO"),
            valorVenda(QStringLiteral("MOV_TOT - MOV_DEV"), zera) + QStringLiteral(" as TOTAL")};
}

// Needs the LIB alias that deVendas provides. NOTAFISCAL_CUPOM takes MOV_ECF unless it is 0 or
// null, and then MOV_NTF. TIPO is a letter for payment methods 4, 5 and 6 and empty for the rest.
QStringList colunasMovimentoVenda()
{
    return {QStringLiteral("cast(coalesce(MOV_FPA, 0) as varchar(11)) as FORMA"),
            QStringLiteral("MOV_COD as MOVIMENTO_CODIGO"),
            QStringLiteral("MOV_CPV as CODIGO_PREVENDAS"),
            QStringLiteral("MOV_MOT as MOVIMENTO_TIPO"),
            QStringLiteral("MOV_OLV as OPERADOR_LIBEROU_VENDA"),
            QStringLiteral("LIB.FUN_NOM as OPERADOR_LIBEROU_VENDA_NOME"),
            QStringLiteral("coalesce(nullif(MOV_ECF, 0), MOV_NTF) as NOTAFISCAL_CUPOM"),
            QStringLiteral("trim(case MOV_FPA when 4 then 'P' when 5 then 'S' when 6 then 'F' else '' end) as TIPO")};
}

// The sales of the period, no consignment shipment among them; with the cancelled sales in a
// section of their own, only the sales proper.
QString condicaoVendas(bool canceladasAParte)
{
    // Without the separate section, cancelled sales stay in the list, since deVendas also joins
    // kind 7. The text carries no order by, so that callers can add further conditions or an order
    // of their own after it.
    return QStringLiteral("where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP in (8, 14) and MOV_SIT <> 'R'")
           + (canceladasAParte ? QStringLiteral(" and MOV_MOT = 1") : QString());
}

// Returned without an order by because it serves twice: DadosExtratoCaixa appends kOrdemVendas for
// the printed section, and sqlCanalVenda wraps the bare select as a derived table. Amounts of
// sales in state 'C' are already zeroed here, so the channel totals leave them out too.
QString sqlVendas(bool canceladasAParte)
{
    QStringList c = colunasVenda(true);
    // Captures the column list by reference, so each call appends one zeroable amount and the
    // order of the calls is the order of the columns.
    const auto dinheiro = [&c](const char *expressao, const char *nome) {
        c << valorVenda(QLatin1String(expressao), true) + QStringLiteral(" as ") + QLatin1String(nome);
    };
    dinheiro("MCX_DIN", "DINHEIRO");
    dinheiro("MCX_CHQ", "CHEQUE");
    dinheiro("MCX_CRT", "CARTAO");
    dinheiro("MCX_CRD", "CREDIARIO_PROPRIO");
    // In this query CREDIARIO is MCX_RCB, while MCX_CRD goes out as CREDIARIO_PROPRIO. The
    // cancelled and consignment sections, and the totals per channel, give the name CREDIARIO to
    // MCX_CRD.
    dinheiro("MCX_RCB", "CREDIARIO");
    // Credits of 20 and 5 with no change credit give 25 here. The same three columns also go out
    // singly further down, so a sum over all tender columns must not include both.
    dinheiro("MCX_CDV + MCX_CRM + MCX_TCR", "CREDITO");
    dinheiro("MCX_CRS", "CREDSHOP");
    dinheiro("MCX_FLH", "FOLHA");
    dinheiro("MCX_BLT", "BOLETO");
    dinheiro("MCX_DPT", "DEPOSITO");
    dinheiro("MCX_CDV", "VALOR_CREDITO_DEVOLUCAO");
    dinheiro("MCX_CRM", "VALOR_CREDITO_MANUAL");
    dinheiro("MCX_TCR", "VALOR_TROCO_CREDITO");
    dinheiro("MCX_PIX", "PIX");
    c << colunasMovimentoVenda();
    // Sales in state 'D' are identified by MOV_SEQ instead of MOV_COD.
    c << QStringLiteral("case when MOV_SIT = 'D' then MOV_SEQ else MOV_COD end as ROMANEIO")
      << QStringLiteral("MOV_CNV as CANAL_VENDA_CODIGO") << QStringLiteral("CNV_DES as CANAL_VENDA_DESCRICAO")
      << QStringLiteral("MCX_FUN as OPERADOR") << QStringLiteral("OPE.FUN_NOM as OPERADOR_NOME")
      << QStringLiteral("MOV_OB2") << QStringLiteral("MOV_OBA");
    return QStringLiteral("select ") + c.join(QLatin1String(", ")) + deVendas(kPagtoFilial)
           + condicaoVendas(canceladasAParte);
}

// The leading space lets it follow a where clause directly. sqlVendaParcelas extends it with one
// more key, so the text must end in a column name.
const char kOrdemVendas[] = " order by MCX_DTA, MCX_PER, MCX_COD";

// Cancelled sales (with their notes) or consignment shipments, at their full values.
QString sqlVendasAParte(bool canceladas)
{
    // False keeps the real amounts: with zeroing on, a sale in state 'C' would show as 0 in the
    // very section meant to list it.
    QStringList c = colunasVenda(false);
    c << valorVenda(QStringLiteral("MCX_DIN"), false) + QStringLiteral(" as DINHEIRO")
      << valorVenda(QStringLiteral("MCX_CHQ"), false) + QStringLiteral(" as CHEQUE")
      << valorVenda(QStringLiteral("MCX_CRT"), false) + QStringLiteral(" as CARTAO")
      << valorVenda(QStringLiteral("MCX_CRD"), false) + QStringLiteral(" as CREDIARIO") << colunasMovimentoVenda();
    if (canceladas)
        c << QStringLiteral("MOV_OB2") << QStringLiteral("MOV_OBA");
    // Kind 7 makes up the cancelled section, and kind 1 in state 'R' the consignment one.
    // condicaoVendas leaves 'R' out and, with the separate section on, kind 7 as well, so no sale
    // then shows up in two of the three sections.
    return QStringLiteral("select ") + c.join(QLatin1String(", "))
           + deVendas(canceladas ? "CDP_COD = MOV_CDP" : kPagtoFilial)
           + QStringLiteral("where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP in (8, 14) and ")
           + (canceladas ? QStringLiteral("MOV_MOT = 7") : QStringLiteral("MOV_MOT = 1 and MOV_SIT = 'R'"))
           + QLatin1String(kOrdemVendas);
}

QString sqlVendaParcelas(bool canceladasAParte)
{
    // One row per instalment; the inner join leaves out sales that have none. An instalment above
    // the sale's total is cut to it: 120.00 on a sale of 100.00 prints as 100.00. The arg call
    // binds to the first literal alone, before the joins and conditions are appended.
    return QStringLiteral("select substring(FPA_NOM from 1 for 3) as FORMA_PAGTO, FPA_NOM as DESC_FORMA_PAGTO, "
                          "MOV_COD as NOTA_FISCAL, MOV_SEQ as SERIE, MOP_NRO as PARCELA, %1 as CLIENTE, MOP_DTV as "
                          "VENCIMENTO, cast(case when MOP_VLR > MOV_TOT then MOV_TOT else MOP_VLR end as "
                          "numeric(15,2)) as VALOR_PARCELA")
               .arg(clienteVenda())
           + deVendas(kPagtoFilial)
           + QStringLiteral("join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD left join FORMAPAGTO on FPA_COD = MOP_FPA ")
           + condicaoVendas(canceladasAParte) + QLatin1String(kOrdemVendas) + QStringLiteral(", MOP_NRO");
}

// Per sales channel, over the rows of the sales section (a cancelled sale counts 0 there).
QString sqlCanalVenda(bool canceladasAParte)
{
    // This local list hides the function of the same name inside this method.
    QStringList somas;
    for (const char *c : {"PECAS", "ACERTO", "DEVOLUCAO"})
        somas << QStringLiteral("cast(sum(%1) as numeric(15,5)) as %1").arg(QLatin1String(c));
    for (const char *c : {"VENDA", "ACRESCIMO_DESCONTO", "TOTAL", "DINHEIRO", "CHEQUE", "CARTAO"})
        somas << QStringLiteral("cast(sum(%1) as numeric(15,2)) as %1").arg(QLatin1String(c));
    // The sales query calls this column CREDIARIO_PROPRIO, so it is summed apart from the loop to
    // go out under another name.
    somas << QStringLiteral("cast(sum(CREDIARIO_PROPRIO) as numeric(15,2)) as CREDIARIO");
    // The derived table carries :DTA and :PER with it, so this query takes the same parameters as
    // the sales section. Sales without a channel form one group of their own, with null code and
    // description.
    return QStringLiteral("select CANAL_VENDA_CODIGO, CANAL_VENDA_DESCRICAO, %1 from (%2) group by "
                          "CANAL_VENDA_CODIGO, CANAL_VENDA_DESCRICAO order by CANAL_VENDA_CODIGO")
        .arg(somas.join(QLatin1String(", ")), sqlVendas(canceladasAParte));
}

// Spreads one amount over six columns by its card transaction type; both arguments are column
// names. An amount of 300.00 with type 11 lands in CREDITO_PARCELADO_LOJA and adds 0 to the other
// five. A type outside the list adds to none of them.
QString somaTransacao(const char *valor, const char *tipo)
{
    const QList<QPair<int, const char *>> tipos = {{10, "CREDITO_A_VISTA"},       {11, "CREDITO_PARCELADO_LOJA"},
                                                   {12, "CREDITO_PARCELADO_ADM"}, {20, "DEBITO_A_VISTA"},
                                                   {21, "DEBITO_PRE_DATADO"},     {22, "DEBITO_PARCELADO"}};
    QStringList c;
    // The args fill %1 and %2 one after the other, then %3 and %4 together, so the calls must keep
    // the order of the markers.
    for (const auto &[codigo, nome] : tipos)
        c << QStringLiteral("cast(sum(case when %1 = %2 then %3 else 0 end) as numeric(15,2)) as %4")
                 .arg(QLatin1String(tipo))
                 .arg(codigo)
                 .arg(QLatin1String(valor), QLatin1String(nome));
    return c.join(QLatin1String(", "));
}

// The card instalments of the period's sales by network, brand, NSU and authorization.
QString sqlCartao()
{
    // The group by goes by position: four identifying columns, then the six sums of somaTransacao
    // as 5 to 10, which puts MOP_NSU and MOP_AUT at 11 and 12. A transaction type added to that
    // list, or a column inserted before these two, shifts the numbers and they have to follow.
    return QStringLiteral("select MOP_ADC, ADC_NOM, MOP_BAN, BDC_NOM, %1, MOP_NSU, MOP_AUT from MOVIMENTOCAIXA join "
                          "MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT in "
                          "(1, 7) join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD and MOP_FPA = 3 left join "
                          "ADMINISTRADORACARTAO on ADC_COD = MOP_ADC left join BANDEIRACARTAO on BDC_COD = MOP_BAN "
                          "where MCX_DTA = :DTA and MCX_PER = :PER group by 1, 2, 3, 4, 11, 12 order by MOP_ADC, "
                          "MOP_BAN")
        .arg(somaTransacao("MOP_VLR", "MOP_TCT"));
}

// Every sale of the period with each of its numbered instalments, but those of methods 10 and 11.
QString sqlVendaPagto()
{
    // Sale columns repeat on each instalment row: a sale of 300.00 in three instalments shows
    // TOTAL_GERAL 300.00 three times, so sums over rows must use VALOR. Columns ending in _1
    // describe the instalment's payment method, and their namesakes without it the sale's. For
    // method 3 the name is refined by the card transaction type, falling back to plain "CARTÃO".
    const QStringList c = {
        QStringLiteral("MOV_COD as CHAVE"),
        QStringLiteral("MOV_COD as NUMERO"),
        QStringLiteral("MOV_DTF as CAIXA_DATA"),
        QStringLiteral("MOV_PEF as CAIXA_PERIODO"),
        QStringLiteral("MOV_MCF as CAIXA_LANCAMENTO"),
        QStringLiteral("trim(case MOV_MOT when 1 then 'Venda' when 2 then 'Pré Venda' when 3 then 'Entrada por "
                       "Transferência' when 4 then 'Saída por Transferência' when 5 then 'Outras Entradas' when 6 "
                       "then 'Outras Saídas' when 7 then 'Venda Cancelada' when 8 then 'Devolução' when 9 then "
                       "'Balanço' end) as TIPO_VENDA"),
        QStringLiteral("trim(case MOV_SIT when 'E' then 'Entrada' when 'S' then 'Saída' when 'C' then 'Cancelada' when "
                       "'R' then 'Consignado' end) as SITUACAO"),
        QStringLiteral("MOV_DTE as EMISSAO"),
        QStringLiteral("MOV_NTF as NOTA_FISCAL"),
        QStringLiteral("MOV_ECF as CUPOM_FISCAL"),
        QStringLiteral("MOV_TPC as CLIENTE_TIPO"),
        QStringLiteral("MOV_INC as CLIENTE_INSCRICAO"),
        QStringLiteral("case when MOV_TIC = '1' then CLI_RAZ else FCL.FUN_NOM end as CLIENTE_RAZAO"),
        QStringLiteral("CLI_END as CLIENTE_ENDERECO"),
        QStringLiteral("CLI_NRO as CLIENTE_NUMERO"),
        QStringLiteral("CLI_BAI as CLIENTE_BAIRRO"),
        QStringLiteral("CLI_CEP as CLIENTE_CEP"),
        QStringLiteral("CLI_CPL as CLIENTE_COMPLEMENTO"),
        QStringLiteral("CLI_DDD as CLIENTE_DDD"),
        QStringLiteral("CLI_FON as CLIENTE_FONE"),
        QStringLiteral("CLI_DDC as CLIENTE_DDC"),
        QStringLiteral("CLI_CEL as CLIENTE_CEL"),
        QStringLiteral("CLI_EMA as CLIENTE_EMAIL"),
        QStringLiteral("CLI_INE as CLIENTE_INSCRICAO_ESTADUAL"),
        QStringLiteral("MUN_NOM as CLIENTE_MUNICIPIO"),
        QStringLiteral("MUN_EST as CLIENTE_UF"),
        QStringLiteral("MOV_TPG as GUIA_TIPO"),
        QStringLiteral("MOV_ING as GUIA_INSCRICAO"),
        QStringLiteral("GUI_RAZ as GUIA_RAZAO"),
        QStringLiteral("GUI_CTD as GUIA_COD_DUVERURIRER"),
        QStringLiteral("MOV_CDP as CONDICAOPAGTO_COD"),
        QStringLiteral("CDP_NOM as CONDICAOPAGTO_NOME"),
        QStringLiteral("MOV_FPA as FORMAPAGTO_COD"),
        QStringLiteral("trim(case MOV_FPA when 1 then '1 - Dinheiro' when 2 then '2 - Cheque' when 3 then '3 - Cartão' "
                       "when 4 then '4 - Crediário' when 5 then '5 - Cred Shop' when 6 then '6 - Folha' when 7 "
                       "then '7 - Boleto' when 8 then '8 - Consignado' when 9 then '9 - Pré Venda' end) as "
                       "FORMAPAGTO_NOME"),
        QStringLiteral("MOV_FUN as VENDEDOR_COD"),
        QStringLiteral("VEN.FUN_NOM as VENDEDOR_NOME"),
        QStringLiteral("MOV_TOP as TOTAL_PRODUTOS"),
        QStringLiteral("MOV_DEV as TOTAL_DEVOLUCAO"),
        QStringLiteral("cast(MOV_TOT - MOV_DEV as numeric(15,2)) as TOTAL_GERAL"),
        QStringLiteral("MOV_PAC as ACRESCIMO_PERCENTUAL"),
        QStringLiteral("MOV_ACR as ACRESCIMO_VALOR"),
        QStringLiteral("MOV_VFR as TOTAL_FRETE"),
        QStringLiteral("MOV_PDS as DESCONTO_ESPECIAL_PERCENTUAL"),
        QStringLiteral("MOV_DSP as DESCONTO_ESPECIAL_VALOR"),
        QStringLiteral("MOV_PDE as DESCONTO_CONDICAO_PERCENTUAL"),
        QStringLiteral("MOV_DES as DESCONTO_CONDICAO_VALOR"),
        QStringLiteral("MOV_PDA as DESCONTO_ADICIONAL_PERCENTUAL"),
        QStringLiteral("MOV_DAD as DESCONTO_ADICIONAL_VALOR"),
        QStringLiteral("MOV_DTT as TRANSMISSAO"),
        QStringLiteral("MOV_ATT as AUTENTICACAO"),
        QStringLiteral("MOV_OBS as OBSERVACAO_1"),
        QStringLiteral("MOV_OB2 as OBSERVACAO_2"),
        QStringLiteral("MOV_OB3 as OBSERVACAO_3"),
        QStringLiteral("MOV_OBA as OBSERVACAO_ADICIONAL"),
        QStringLiteral("MOV_MOT as TIPO"),
        QStringLiteral("MOV_CNV as CANAL_VENDA_CODIGO"),
        QStringLiteral("CNV_DES as CANAL_VENDA_DESCRICAO"),
        QStringLiteral("CLI_NCS as CODIGO_CLIENTE_SHOPPING"),
        QStringLiteral("MOV_TDS as VALOR_SUFRAMA"),
        QStringLiteral("MOV_EPT as CODIGO_PAUTA"),
        QStringLiteral("EPT_NOM as DESCRICAO_PAUTA"),
        QStringLiteral("OPE.FUN_COD as OPERADOR_CODIGO"),
        QStringLiteral("OPE.FUN_NOM as OPERADOR_NOME"),
        QStringLiteral("NFS_VID as VALOR_DIFAL_NFE"),
        QStringLiteral("MOP_NRO as PARCELA"),
        QStringLiteral("MOP_DTV as VENCIMENTO"),
        QStringLiteral("MOP_VLR as VALOR"),
        QStringLiteral("datediff(day from MOV_DTE to MOP_DTV) as DIAS"),
        QStringLiteral("MOP_FPA as FORMAPAGTO_COD_1"),
        QStringLiteral("trim(case MOP_FPA when -5 then 'CARTÃO PRESENTE' when -4 then 'DEPÓSITO MATRIZ' when -1 then "
                       "'CRÉDITO' when 0 then 'DEVOLUÇÃO' when 1 then 'DINHEIRO' when 2 then 'CHEQUE' when 3 then "
                       "case MOP_TCT when 10 then 'CRÉDITO À VISTA' when 11 then 'CRÉDITO PARCELADO LOJA' when 12 "
                       "then 'CRÉDITO PARCELADO ADMIN' when 20 then 'DÉBITO À VISTA' when 21 then 'DÉBITO PRÉ "
                       "DATADO' when 22 then 'DÉBITO PARCELADO' else 'CARTÃO' end when 4 then 'CREDIÁRIO' when 5 "
                       "then 'CRED SHOP' when 6 then 'DÉBITO FOLHA' when 7 then 'BOLETO' when 8 then 'DEPÓSITO "
                       "BANCÁRIO' end) as FORMAPAGTO_NOME_1"),
        QStringLiteral("CHQ_BCO as CHEQUE_BANCO"),
        QStringLiteral("CHQ_AGE as CHEQUE_AGENCIA"),
        QStringLiteral("CHQ_CTA as CHEQUE_CONTA"),
        QStringLiteral("CHQ_NRO as CHEQUE_NUMERO"),
        QStringLiteral("CHQ_CMP as CHEQUE_COMPENSACAO"),
        QStringLiteral("coalesce(AP.ADC_NOM, AV.ADC_NOM) as REDE"),
        QStringLiteral("coalesce(BP.BDC_NOM, BV.BDC_NOM) as BANDEIRA"),
    };
    // MOV_TIC decides who the customer is: '1' joins CLIENTE, '2' joins FUNCIONARIO as FCL.
    // Network and brand come from the instalment first and from the sale otherwise, and brands are
    // joined for card instalments alone. The exclusion of 10 and 11 tests the sale's MOV_FPA, not
    // the instalment's method; coalesce turns a null there into an empty text, without which "not
    // in" would drop the row.
    return QStringLiteral("select ") + c.join(QLatin1String(", "))
           + QStringLiteral(
               " from MOVIMENTOCAIXA join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD "
               "left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC and MOV_TIC = '1' left join MUNICIPIO "
               "on MUN_COD = CLI_MUN left join PAUTA on EPT_PAT = MOV_EPT left join CONDICAOPAGTO on CDP_COD = "
               "MOV_CDP and CDP_FLJ = MOV_FLJ left join FUNCIONARIO FCL on FCL.FUN_TIP = MOV_TPC and FCL.FUN_INF = "
               "MOV_INC and MOV_TIC = '2' left join FUNCIONARIO VEN on VEN.FUN_COD = MOV_FUN left join FUNCIONARIO "
               "OPE on OPE.FUN_COD = MCX_FUN left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING left join "
               "CANALVENDA on CNV_COD = MOV_CNV left join NOTAFISCAL on NFS_MOV = MOV_COD join MOVIMENTOPARCELAS on "
               "MOP_MOV = MOV_COD and MOP_NRO <> 0 left join ADMINISTRADORACARTAO AP on AP.ADC_COD = MOP_ADC left "
               "join BANDEIRACARTAO BP on BP.BDC_COD = MOP_BAN and MOP_FPA = 3 left join ADMINISTRADORACARTAO AV on "
               "AV.ADC_COD = MOV_ADC left join BANDEIRACARTAO BV on BV.BDC_COD = MOV_BAN and MOP_FPA = 3 left join "
               "CHEQUE on CHQ_DTA = MCX_DTA and CHQ_PER = MCX_PER and CHQ_MCX = MCX_COD and CHQ_COD = MOP_NRO where "
               "MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 8 and coalesce(trim(cast(MOV_FPA as varchar(11))), "
               "'') not in ('10', '11') order by MCX_COD, MOP_NRO");
}

} // namespace

// The cheques written off by the period's movements of kind 99, the one kRotulosOutros calls the
// closing, with the sale's authentication included. Callers must bind :DTA and :PER.
QString SqlChequesEntregues()
{
    return sqlCheques(QStringLiteral("MCX_TIP = 99"), true);
}

// One row per instalment of method 9, the one sqlResumo counts as PIX. VALOR and ID_PIX come from
// the cash movement, while the account and the receipt come from the instalment. An instalment
// without a known account still appears, with a null account name. Callers must bind :DTA and
// :PER.
QString SqlPixCaixa()
{
    return QStringLiteral("select MOP_CTA as PIX_DEPOSITO_CONTA, CTA_APE as PIX_DEPOSITO_CONTA_NOME, MCX_COD as "
                          "PIX_LANCAMENTO_CAIXA, MOP_IPX as PIX_COMPROVANTE, MCX_PIX as VALOR, MCX_IPX as ID_PIX from "
                          "MOVIMENTOCAIXA join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = "
                          "MCX_COD and MOV_MOT in (1, 7) join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD and MOP_FPA = 9 "
                          "left join CONTA on CTA_COD = MOP_CTA and MOP_FPA in (8, 9) where MCX_DTA = :DTA and "
                          "MCX_PER = :PER order by MCX_COD, MOP_NRO");
}

// Runs the register query first, then the sections in turn, each query fed with the period found.
// The whereCampos text is pasted straight after the joins, so it must bring its own "where" and
// may use columns of CAIXA, FUNCIONARIO and FILIAL. No parameter besides :FIL is bound for it.
ReportData DadosExtratoCaixa(FbDatabase &db, const QString &whereCampos, const Propriedades &prop)
{
    ReportData dados;
    const QString sqlExtrato =
        QStringLiteral("select FIL_COD as FILIAL_CODIGO, FIL_APE as FILIAL_APELIDO, FIL_RAZ as FILIAL_RAZAO, "
                       "CXA_DTA as DATA, CXA_PER as PERIODO, CXA_NRO as NUMERO, CXA_DHA as ABERTURA, "
                       "CXA_DHF as FECHAMENTO, CXA_DHT as TRANSMISSAO, CXA_FUN as FUNCIONARIO_CODIGO, "
                       "FUN_NOM as FUNCIONARIO_NOME, coalesce(CXA_OB1, '') || '#13' || coalesce(CXA_OB2, '') || "
                       "'#13' || coalesce(CXA_OB3, '') || '#13' || coalesce(CXA_OB4, '') || '#13' || "
                       "coalesce(CXA_OB5, '') as OBSERVACAO from CAIXA left join FUNCIONARIO on FUN_COD = CXA_FUN "
                       "left join FILIAL on FIL_COD = :FIL ")
        + whereCampos;
    // The branch is the one in PRS_COD, not one read from the register: FILIAL is joined on this
    // value alone, so each register row shows the same branch.
    const QVariantMap filial{{QStringLiteral("FIL"), prop.inteiro(QStringLiteral("PRS_COD"))}};
    dados.datasets.insert(QStringLiteral("plCaixaExtrato"), LinhasRelatorio(db, sqlExtrato, filial));

    // The period of the register's first row; none gives no date, so every section is empty.
    QVariantMap periodo{{QStringLiteral("DTA"), QVariant(QMetaType(QMetaType::QDate))},
                        {QStringLiteral("PER"), 0}};
    {
        // The same query runs again to read DATA and PERIODO straight from the statement. When
        // whereCampos selects several registers, the first row fetched sets the period for all
        // sections.
        FbStatement st(db.readTransaction(), sqlExtrato);
        st.setParam(QStringLiteral("FIL"), filial.value(QStringLiteral("FIL")));
        st.execute();
        if (st.next()) {
            periodo[QStringLiteral("DTA")] = st.value(QStringLiteral("DATA"));
            periodo[QStringLiteral("PER")] = st.value(QStringLiteral("PERIODO"));
        }
        st.close();
    }

    // A switch is on when its text is exactly "S" after trimming. " S " counts as on; "s", "N" and
    // blank count as off.
    const auto ligada = [&prop](const char *chave) {
        return prop.texto(QLatin1String(chave)).trimmed() == QLatin1String("S");
    };
    // Runs one section and returns its stored list, so that rotula can add labels to it at once. A
    // null chave means the section has no switch and is always queried.
    const auto secao = [&](const char *nome, const char *chave, const QString &sql,
                           const QVariantMap &extras = {}) -> QList<ReportRecord> & {
        // The entry is created before the switch is looked at. A section turned off therefore
        // still exists, empty, and reaches the register's details like the others.
        QList<ReportRecord> &linhas = dados.datasets[QLatin1String(nome)];
        if (chave && !ligada(chave))
            return linhas;
        // Works on a copy, so extras and removals of one section don't reach the next. Parameters
        // that the SQL doesn't mention are taken out before the query runs. The test is a plain
        // text search, in which a parameter name that begins another one would also be found, so
        // new names must not share a beginning.
        QVariantMap parametros = periodo;
        parametros.insert(extras);
        // The day's pre-sales take the date alone.
        parametros.removeIf([&sql](const auto &p) { return !sql.contains(QLatin1Char(':') + p.key()); });
        linhas = LinhasRelatorio(db, sql, parametros);
        return linhas;
    };

    // Read once because three things have to agree on it: the form of the summary SQL, the
    // presence of :ISC and the choice of labels.
    const bool colunasCaixa = ligada("PRS_CSC");
    QVariantMap resumo;
    if (!colunasCaixa)
        resumo.insert(QStringLiteral("ISC"), prop.texto(QStringLiteral("PRS_ISC")).trimmed());
    // The labels go to a new TIPO field and leave CODIGO as it was. The tender-column form uses
    // the common names, the instalment form its own variants for kinds 34, 35 and 39 to 41.
    rotula(secao("plCaixaResumo", "PRS_IRMC", sqlResumo(colunasCaixa), resumo), "CODIGO", "TIPO",
           [colunasCaixa](const QString &c) { return colunasCaixa ? rotuloResumo(c) : rotuloParcelas(c); });
    secao("plCaixaEstoque", "PRS_IMEC", sqlEstoque());
    // One switch, PRS_IPRC, governs receipts, payments and the cheques used in payments, so the
    // three appear or vanish together.
    secao("plCaixaRecebimento", "PRS_IPRC", sqlManuais(2));
    secao("plCaixaPagamento", "PRS_IPRC", sqlManuais(3));
    // The condition repeats the one sqlManuais(3) applies, so the cheques listed are those of the
    // payments shown in plCaixaPagamento. If one changes, the other has to follow.
    secao("plCaixaPagtoCheque", "PRS_IPRC", sqlCheques(QStringLiteral("MCX_TIP = 3 and MCX_MCX is null"), false));
    // Kind 8 comes in only with MOV_SIT 'R', which is why its label can read "Remessa Consignada"
    // though ordinary sales share the kind. The table's entries for 1, 2, 3, 14 and 99 aren't
    // reached from here, as the query doesn't select those kinds.
    rotula(secao("plCaixaOutros", "PRS_IOMC",
                 QStringLiteral("select MCX_COD as CODIGO_CAIXA, MCX_DHE as EMISSAO, MOV_COD as CODIGO_MOVTO, "
                                "MCX_HIS as HISTORICO, MOV_OBS as OBSERVACAO, MCX_TIP as ORDEM from MOVIMENTOCAIXA "
                                "left join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD "
                                "where MCX_DTA = :DTA and MCX_PER = :PER and (MCX_TIP in (4, 5, 6, 7, 9, 10, 11, 12, "
                                "13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25) or (MCX_TIP = 8 and MOV_SIT = 'R')) "
                                "order by MCX_DTA, MCX_PER, MCX_COD")),
           "ORDEM", "TIPO_MOVTO", [](const QString &c) { return rotulo(kRotulosOutros, c); });
    // Shows what the period's customers still owe from other dates: REC_DTA must differ from the
    // register's date and the balance must not be zero. The period restricts which customers are
    // looked at, not which debts are listed.
    secao("plCaixaCrediario", "PRS_ICAC",
          QStringLiteral("select CLI_RAZ as CLIENTE, REC_DTE as EMISSAO, REC_DTV as VENCIMENTO, REC_PER as PERIODO, "
                         "REC_MCX as LANCAMENTO, REC_COD as PARCELA, REC_SLD as SALDO_DEVEDOR, FUN_NOM as VENDEDOR "
                         "from RECEBER left join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF left join "
                         "FUNCIONARIO on FUN_COD = REC_FUN where REC_DTA <> :DTA and coalesce(REC_SLD, 0) <> 0 and "
                         "REC_CTL = 2 and REC_INF in (select MOV_INC from MOVIMENTO where MOV_DTF = :DTA and "
                         "MOV_PEF = :PER) order by CLI_RAZ, REC_DTE, REC_COD"));
    // Every closing movement of the period hands its cheques over.
    secao("plCaixaCheque", "PRS_ICHC", SqlChequesEntregues());
    // Any user type other than 'G', null included, prints as VENDEDOR. The trim removes the
    // padding the shorter of the two words can be given.
    secao(
        "plCaixaOcorrencia", "PRS_IMXO",
        QStringLiteral("select MXO_MCX as LANCAMENTO, MXO_DTE as EMISSAO, MXO_DES as DESCRICAO, trim(case when MXO_TUS "
                       "= 'G' then 'GERENTE' else 'VENDEDOR' end) as TIPO_USUARIO from MOVIMENTOCAIXAOCORRENCIA "
                       "where MXO_DTA = :DTA and MXO_PER = :PER order by MXO_MCX, MXO_COD"));
    // Receivables created by the period's movements of kind 5. The subquery needs both date and
    // period, since MCX_COD alone doesn't tell one register from another.
    secao("plCaixaContasAReceber", "PRS_IRLC",
          QStringLiteral("select REC_DTA, REC_PER, REC_MCX, REC_COD, REC_TPC, REC_INF, REC_FUN, REC_DTE, REC_DTV, "
                         "REC_ECF, REC_NTF, REC_VLT, REC_VLR, REC_VMU, REC_VJU, REC_VDE, REC_VAD, REC_VTP, REC_DTP, "
                         "REC_SLD, REC_OB1, CLI_RAZ, CLI_APE, FUN_NOM from RECEBER left join CLIENTE on CLI_TIP = "
                         "REC_TPC and CLI_INF = REC_INF left join FUNCIONARIO on FUN_COD = REC_FUN where REC_DTA = "
                         ":DTA and REC_PER = :PER and REC_MCX in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = "
                         ":DTA and MCX_PER = :PER and MCX_TIP = 5) order by REC_MCX, REC_DTA"));
    // A payment carries two references: PRE_DTA, PRE_PER and PRE_MCX lead to the debt being paid,
    // PRE_DTB, PRE_PEB and PRE_MCB to the cash movement that received the money. The section is
    // chosen by the second, so CAIXA and PERIODO can show an older register. The test on MCX_TIP
    // also drops payments whose movement isn't found, despite the left join.
    secao("plCaixaRecCrediario", "PRS_IRCC",
          QStringLiteral("select PRE_DTA as CAIXA, PRE_PER as PERIODO, PRE_MCX as LANCAMENTO, PRE_REC as PARCELA, "
                         "CLI_TIP as CLIENTE_TIPO_INSCRICAO, CLI_INF as CLIENTE_CPF_CNPJ, CLI_RAZ as CLIENTE_RAZAO, "
                         "CLI_RAZ as CLIENTE_APELIDO, PRE_VLP as VALOR_PAGTO, PRE_MUL as MULTA, PRE_JUR as JURO, "
                         "PRE_DES as DESCONTO, REC_NTF as NOTAFISCAL, REC_ECF as CUPOM, MCX_FUN as OPERADOR, "
                         "FUN_NOM as OPERADOR_NOME, MCX_COD as LANCTO_CAIXA, MCX_DHE as EMISSAO from RECEBERPAGTO "
                         "left join RECEBER on REC_DTA = PRE_DTA and REC_PER = PRE_PER and REC_MCX = PRE_MCX and "
                         "REC_COD = PRE_REC left join CLIENTE on CLI_TIP = REC_TPC and CLI_INF = REC_INF left join "
                         "MOVIMENTOCAIXA on MCX_DTA = PRE_DTB and MCX_PER = PRE_PEB and MCX_COD = PRE_MCB left join "
                         "FUNCIONARIO on FUN_COD = MCX_FUN where PRE_DTB = :DTA and PRE_PEB = :PER and MCX_TIP = 6 "
                         "order by PRE_MCX, PRE_DTA"));
    // Payables entered by movements of kind 23 in this period; the payments made on payables are a
    // section of their own, found through kind 15.
    secao("plCaixaContasAPagar", "PRS_IRLP",
          QStringLiteral("select PAG_DTA, PAG_PER, PAG_MCX, PAG_COD, FOR_TIP, FOR_INF, FOR_RAZ, FOR_APE, PAG_FUN, "
                         "FUN_NOM, PAG_DTE, PAG_DTV, PAG_VLT, PAG_VLR, PAG_VMU, PAG_VJU, PAG_VDE, PAG_VTP, PAG_DTP, "
                         "PAG_SLD, PAG_OB1, PAG_PLA, PLA_NOM from PAGAR left join FORNECEDOR on FOR_TIP = PAG_TPC and "
                         "FOR_INF = PAG_INF left join FUNCIONARIO on FUN_COD = PAG_FUN left join PLANODECONTAS on "
                         "PLA_COD = PAG_PLA where PAG_DTA = :DTA and PAG_PER = :PER and PAG_MCX in (select MCX_COD "
                         "from MOVIMENTOCAIXA where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 23) "
                         "order by PAG_MCX, PAG_DTA"));
    // Selected by the movement that paid (BPA_DTB, BPA_PEB, BPA_MCB), so the payable itself may
    // have been entered in any earlier register.
    secao("plCaixaPagtoPagar", "PRS_IRPP",
          QStringLiteral("select BPA_PAG, BPA_COD, BPA_MUL, BPA_JUR, BPA_DES, BPA_VLP, BPA_DTP, BPA_DTB, BPA_PEB, "
                         "BPA_MCB, FOR_TIP, FOR_INF, FOR_RAZ, FOR_APE from PAGARBAIXA left join PAGAR on PAG_COD = "
                         "BPA_PAG left join FORNECEDOR on FOR_TIP = PAG_TPC and FOR_INF = PAG_INF where BPA_DTB = :DTA "
                         "and BPA_PEB = :PER and BPA_MCB in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = :DTA "
                         "and MCX_PER = :PER and MCX_TIP = 15) order by BPA_MCB, BPA_DTB"));
    // With cancelled sales printed apart, the sales section lists the sales proper.
    const bool canceladasAParte = ligada("PRS_IVED");
    // The order is added here because sqlVendas leaves it out for the sake of sqlCanalVenda.
    secao("plCaixaVenda", "PRS_IVEC", sqlVendas(canceladasAParte) + QLatin1String(kOrdemVendas));
    secao("plCaixaVendaParcelas", "PRS_IVEC", sqlVendaParcelas(canceladasAParte));
    // PRS_IVED turns on both separate sections, cancelled sales and consignment shipments, and the
    // same switch takes the cancelled ones out of plCaixaVenda.
    secao("plCaixaVendaCancelada", "PRS_IVED", sqlVendasAParte(true));
    secao("plCaixaConsignado", "PRS_IVED", sqlVendasAParte(false));
    // VENDA joins item states 'S' and 'V', which the stock section keeps apart: 5 pieces sold and
    // 2 settled from consignment count 7 here, but 5 in VENDAS and 2 in ACERTO_CONSIGNADO there.
    // The groups go by position over the first four columns, and the order is by the third, the
    // colour code, descending.
    secao("plCaixaProduto", "PRS_IPV",
          QStringLiteral("select PRO_CCP as PRODUTO_CODIGO, PRO_NOM as PRODUTO_NOME, PRO_COR as PRODUTO_COR_COD, "
                         "COR_NOM as PRODUTO_COR_NOME, cast(sum(case when MOV_MOT = 1 and MOI_SIT in ('S', 'V') then "
                         "MOI_QTD else 0 end) as numeric(15,5)) as VENDA, cast(sum(case when MOV_MOT = 8 and MOI_SIT "
                         "= 'E' then MOI_QTD else 0 end) as numeric(15,5)) as DEVOLUCAO, cast(sum(case when MOV_MOT "
                         "= 1 and MOI_SIT = 'R' then MOI_QTD else 0 end) as numeric(15,5)) as REMESSACONSIGNADA, "
                         "cast(sum(case when MOV_MOT = 11 and MOI_SIT = 'D' then MOI_QTD else 0 end) as "
                         "numeric(15,5)) as DEVOLUCAOCONSIGNADA from MOVIMENTO left join MOVIMENTOITENS on MOI_MOV = "
                         "MOV_COD left join PRODUTO on PRO_COD = MOI_PRO left join COR on COR_COD = PRO_COR where "
                         "MOV_DTF = :DTA and MOV_PEF = :PER and MOI_DTE is not null and (MOV_MOT in (1, 8) or "
                         "(MOV_MOT = 11 and MOV_SIT = 'D')) group by 1, 2, 3, 4 order by 3 desc"));
    // Pre-sales have no cash movement yet, so they are found by issue date, and each period of the
    // same day lists the same ones. For that reason returns are counted with pecasVenda("E") on
    // the pre-sale's own items, as pecasDevolvidas needs MCX columns.
    secao("plCaixaPreVenda", "PRS_IPVC",
          QStringLiteral("select coalesce(nullif(trim(CLI_RAZ), ''), MOV_OBS) as CLIENTE, %1 as PECAS, %2 as "
                         "DEVOLUCAO, CDP_NOM as CONDICAO, FUN_NOM as VENDEDOR, GUI_RAZ as GUIA, cast(MOV_TOP - "
                         "MOV_DEV as numeric(15,2)) as VENDA, cast((MOV_ACR + MOV_VFR) - (MOV_DES + MOV_DAD + "
                         "MOV_DSP) as numeric(15,2)) as ACRESCIMO_DESCONTO, cast(MOV_TOT - MOV_DEV as "
                         "numeric(15,2)) as TOTAL, MOV_COD as MOVIMENTO_CODIGO from MOVIMENTO left join CLIENTE on "
                         "CLI_TIP = MOV_TPC and CLI_INF = MOV_INC left join GUIA on GUI_TIP = MOV_TPG and GUI_INF = "
                         "MOV_ING left join CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ left join "
                         "FUNCIONARIO on FUN_COD = MOV_FUN where MOV_MOT = 2 and MOV_DTE = :DTA order by MOV_COD")
              .arg(pecasVenda("S"), pecasVenda("E")));
    // The channels' totals print whatever the switches say.
    secao("plCaixaCanalVenda", nullptr, sqlCanalVenda(canceladasAParte));
    // Counts instalments of cancelled sales (kind 7) too, so its totals can exceed the card
    // amounts of the sales section.
    secao("plCaixaCartao", "PRS_IDCR", sqlCartao());
    secao("plCaixaPix", "PRS_IDPX", SqlPixCaixa());
    secao("VendaPagto", "PRS_IRVP", sqlVendaPagto());
    // Kinds 24 and 25 are the guide commission payment and its reversal in kRotulosOutros. They
    // are also among the kinds plCaixaOutros lists, so with both switches on they print in both
    // sections.
    secao("plComissaoGuia", "PRS_IPCG",
          QStringLiteral("select MCX_COD as LANCTO, MCX_DHE as EMISSAO, MCX_HIS as HISTORICO, MCX_DIN as DINHEIRO, "
                         "MCX_CHQ as CHEQUE, cast(coalesce(MCX_DIN, 0) + coalesce(MCX_CHQ, 0) as numeric(15,2)) as "
                         "TOTAL from MOVIMENTOCAIXA where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP in (24, 25) "
                         "order by MCX_COD"));
    // The register's band prints every section as its details.
    QList<ReportRecord> &caixas = dados.datasets[QStringLiteral("plCaixaExtrato")];
    // Has to run after the last section, since each register receives the lists as they stand at
    // this point. The register's own dataset is skipped so that it isn't nested inside itself.
    // With no register found the loop does nothing, and the sections remain as plain datasets.
    for (ReportRecord &c : caixas)
        for (auto it = dados.datasets.cbegin(); it != dados.datasets.cend(); ++it)
            if (it.key() != QLatin1String("plCaixaExtrato"))
                c.detalhes.insert(it.key(), it.value());
    return dados;
}
