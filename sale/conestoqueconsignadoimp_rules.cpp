/*
 * Decides which consignment prints may be chosen and prepares their data.
 * OpcoesImpressaoConsignado is a small state object: Inicial enables options from the grouping and
 * balance, and Escolhe moves between them and sets what each one allows.
 * TConEstoqueConsignadoImpRules mostly returns statements, some written here and some wrapped
 * around those of the query screen's rules, so a print follows the same filter as the screen.
 * MontaSaldoRemessa goes further and fills two datasets, while ImprimeMovimentos writes text pages
 * from a dataset already loaded. The size columns run from 01 to 14 throughout, and one helper
 * expands them.
 */
#include <sale/conestoqueconsignadoimp_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/gridhelpers.h>
#include <core/textpage.h>

#include <QtCore/QStringList>

namespace {

// Repeats a pattern for sizes 01 to 14, joined by commas. QString::arg replaces every %1 in the
// pattern, so "max(GRD.GRD_G%1) GRD_G%1" starts with "max(GRD.GRD_G01) GRD_G01" and each column
// keeps its own alias.
QString tamanhosImpConsignado(const QString &padrao)
{
    QStringList l;
    for (int i = 1; i <= 14; ++i)
        l << padrao.arg(i, 2, 10, QLatin1Char('0'));
    return l.join(QStringLiteral(", "));
}

const QString kRegraMovimentos = QString(105, QLatin1Char('-'));
// The plus signs stand in the columns where ImprimeMovimentos prints its bars; change both
// together.
const QString kSeparadorMovimentos = QStringLiteral(
    "-------------------------------------------------------------+----------+----------+----------+---------+");

} // namespace

// --- the options ---

QString OpcoesImpressaoConsignado::Tipos(int agrupamento)
{
    // The detailed type of this grouping plus the types that TiposDocumento returns for the other
    // options. A type missing here could not be offered later, as the dialog only narrows this
    // set.
    return TConEstoqueConsignadoRules::TipoDocumento(agrupamento) + QStringLiteral(",81,211");
}

// Sets the enabled flags before calling Escolhe, which refuses a disabled option. Options not
// assigned here keep the defaults of the struct.
OpcoesImpressaoConsignado OpcoesImpressaoConsignado::Inicial(int agrupamento, const Currency &saldoTotal)
{
    OpcoesImpressaoConsignado o;
    // Only whole pieces count: a total of 0.75 truncates to 0 and is treated as no balance, while
    // a negative total such as -2 still counts as one.
    const bool saldo = saldoTotal.truncTo(0) != Currency();
    o.habilitada[Detalhada] = saldo;
    o.habilitada[SaldoProdutos] = saldo;
    o.habilitada[SaldoRemessa] = agrupamento == FiltroConsignado::Remessa;
    o.Escolhe(saldo ? Detalhada : Resumida);
    return o;
}

// Changes the option together with everything that depends on it. Each accepted call also resets
// registro, so picking the current option again drops an earlier "Somente selecionado".
void OpcoesImpressaoConsignado::Escolhe(int nova)
{
    // A refused choice leaves the whole state as it was, so the caller can redraw from it without
    // checking a result.
    if (nova < Detalhada || nova > Personalizado || !habilitada[nova])
        return;
    opcao = nova;
    registroHabilitado = opcao == Detalhada || opcao == SaldoProdutos;
    documentoHabilitado = opcao != SaldoRemessa;
    // SaldoProdutos starts with Nenhum although the record choice is enabled, which is how the
    // dialog shows both buttons clear. SaldoRemessa also gets Nenhum, but with the choice
    // disabled.
    if (opcao == Detalhada || opcao == Resumida || opcao == Personalizado)
        registro = Todos;
    else
        registro = Nenhum;
}

QString OpcoesImpressaoConsignado::TiposDocumento(int) const
{
    switch (opcao) {
    // All four detailed types can be listed whatever the grouping: the dataset was loaded with
    // Tipos, which holds just one of them, so the filter leaves that one.
    case Detalhada: return QStringLiteral("77,217,218,219");
    case Resumida: return QStringLiteral("211");
    default: return QStringLiteral("81");
    }
}

// --- the prints ---

TConEstoqueConsignadoImpRules::TConEstoqueConsignadoImpRules(FbDatabase &conexao,
                                                             const TConEstoqueConsignadoRules &consulta)
    : m_conexao(conexao), m_consulta(consulta)
{
}

// Joins the filters in use into one line for the print, each closed by "; ". Grouping and
// situation always appear: given "Cliente" and "Todas" with nothing else set, the result is
// "Agrupar por: Cliente; Situação: Todas; " followed by textoSelecao.
QString TConEstoqueConsignadoImpRules::DescricaoFiltros(const FiltroConsignado &f, const QString &agrupamento,
                                                        const QString &situacao, const QString &nomeCliente,
                                                        const QString &produtoCodigo, const QString &produtoNome,
                                                        const QString &textoSelecao)
{
    QString d;
    if (f.inicio.isValid() || f.fim.isValid()) {
        d += QStringLiteral("Remessa: ");
        if (f.inicio.isValid())
            d += QStringLiteral("de: ") + f.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("; ");
        if (f.fim.isValid())
            d += QStringLiteral("de: ") + f.fim.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("; ");
    }
    d += QStringLiteral("Agrupar por: ") + agrupamento + QStringLiteral("; ");
    if (!f.cliente.trimmed().isEmpty())
        d += QStringLiteral("Cliente: ") + f.tipo + QLatin1Char(' ') + f.cliente.trimmed() + QLatin1Char(' ')
             + nomeCliente + QStringLiteral("; ");
    d += QStringLiteral("Situação: ") + situacao + QStringLiteral("; ");
    // The test uses the product key from the filter, but the text shows the code and name passed
    // in by the caller.
    if (f.produto > 0)
        d += QStringLiteral("Produto: ") + produtoCodigo + QLatin1Char(' ') + produtoNome + QStringLiteral("; ");
    return d + textoSelecao;
}

// Product balance under the screen's filter, for all rows when linha is null or only for the
// pieces behind that list row. Conditions collect in c and their values in q.params, so each named
// parameter has to be added in both places.
ConsultaConsignado TConEstoqueConsignadoImpRules::SaldoProdutos(const FiltroConsignado &f,
                                                                const TClientDataSet *linha) const
{
    ConsultaConsignado q;
    QStringList c;
    // Every branch adds a condition, so the where clause is never empty when the list is joined.
    switch (f.situacao) {
    case FiltroConsignado::EmAberto: c << QStringLiteral("ETE.ETE_QTD > 0"); break;
    case FiltroConsignado::Finalizadas: c << QStringLiteral("ETE.ETE_QTD = 0"); break;
    default: c << QStringLiteral("ETE.ETE_QTD >= 0"); break;
    }
    const auto param = [&q](const char *nome, const QVariant &v) { q.params.insert(QLatin1String(nome), v); };
    if (f.inicio.isValid()) {
        c << QStringLiteral("ETE.ETE_DTE >= :DTI");
        param("DTI", f.inicio);
    }
    if (f.fim.isValid()) {
        c << QStringLiteral("ETE.ETE_DTE <= :DTF");
        param("DTF", f.fim);
    }
    if (!f.cliente.trimmed().isEmpty()) {
        c << QStringLiteral("ETE.ETE_TPC = :TPC") << QStringLiteral("ETE.ETE_INC = :INC");
        param("TPC", f.tipo);
        param("INC", f.cliente.trimmed());
    }
    if (f.produto > 0) {
        c << QStringLiteral("ETE.ETE_PRO = :PRO");
        param("PRO", f.produto);
    }
    // The row's conditions are added to the filter's, not swapped for them. Their parameters start
    // with L so that a filter customer in :TPC and :INC can stand beside the row's :LTPC and
    // :LINC.
    if (linha) {
        c << QStringLiteral("ETE.ETE_TPC = :LTPC") << QStringLiteral("ETE.ETE_INC = :LINC");
        param("LTPC", linha->FieldByName(QStringLiteral("ETE_TPC"))->AsString());
        param("LINC", linha->FieldByName(QStringLiteral("ETE_INC"))->AsString());
        if (f.agrupamento == FiltroConsignado::ClienteEmissao) {
            c << QStringLiteral("ETE.ETE_DTE = :LDTE");
            param("LDTE", linha->FieldByName(QStringLiteral("ETE_DTE"))->AsDate());
        } else if (f.agrupamento == FiltroConsignado::ClienteVendedorGuia) {
            const int vendedor = linha->FieldByName(QStringLiteral("FUN_COD"))->AsInteger();
            // A row without a salesperson reads as 0 here, and comparing MOV_FUN with a number
            // would never match null, hence the separate test.
            if (vendedor < 1) {
                c << QStringLiteral("MOV.MOV_FUN is null");
            } else {
                c << QStringLiteral("MOV.MOV_FUN = :LFUN");
                param("LFUN", vendedor);
            }
            // A blank or null guide compares as 'EX' and '00', so the list row must carry these
            // same placeholders in MOV_TPG and MOV_ING for its movements to be found.
            c << QStringLiteral("coalesce(nullif(trim(MOV.MOV_TPG), ''), 'EX') = :LTPG")
              << QStringLiteral("coalesce(nullif(trim(MOV.MOV_ING), ''), '00') = :LING");
            param("LTPG", linha->FieldByName(QStringLiteral("MOV_TPG"))->AsString());
            param("LING", linha->FieldByName(QStringLiteral("MOV_ING"))->AsString());
        } else if (f.agrupamento == FiltroConsignado::Remessa) {
            c << QStringLiteral("MOI.MOI_MOV = :LMOV");
            param("LMOV", linha->FieldByName(QStringLiteral("MOI_MOV"))->AsInteger());
        }
    }
    // The filter is skipped when the database has no release flag, since naming MOI_STC would then
    // make the statement fail.
    if (m_consulta.TemStatus() && f.status != FiltroConsignado::Ambos) {
        c << QStringLiteral("MOI.MOI_STC = :STC");
        param("STC", f.status == FiltroConsignado::Liberada ? QStringLiteral("S") : QStringLiteral("N"));
    }
    // One line per product, customer, guide and salesperson, the six columns grouped by position:
    // a column inserted among them shifts the group by and order by numbers. The grid and its
    // labels are not grouped, so they go through max(). VALOR is rounded to cents once, after
    // summing. The selection text follows the joined conditions and has to bring its own "and".
    q.sql = QStringLiteral("select PRO.PRO_CCP, PRO.PRO_NOM, PRO.PRO_APE, CLI.CLI_RAZ, GUI.GUI_RAZ, FUN.FUN_NOM, "
                           "max(ETE.ETE_GRD) ETE_GRD, ")
            + tamanhosImpConsignado(QStringLiteral("max(GRD.GRD_G%1) GRD_G%1")) + QStringLiteral(", ")
            + tamanhosImpConsignado(QStringLiteral("sum(ETE.ETE_Q%1) ETE_Q%1"))
            + QStringLiteral(", sum(ETE.ETE_QTD) ETE_QTD, cast(sum(ETE.ETE_QTD * ETE.ETE_PRU) as numeric(15,2)) VALOR "
                             "from ESTOQUETERCEIROS ETE "
                             "join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI and MOI.MOI_SIT <> 'C' "
                             "join MOVIMENTO MOV on MOV.MOV_COD = MOI.MOI_MOV "
                             "left join CLIENTE CLI on CLI.CLI_TIP = MOV.MOV_TPC and CLI.CLI_INF = MOV.MOV_INC "
                             "left join GUIA GUI on GUI.GUI_TIP = MOV.MOV_TPG and GUI.GUI_INF = MOV.MOV_ING "
                             "left join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
                             "left join PRODUTO PRO on PRO.PRO_COD = ETE.ETE_PRO "
                             "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD where ")
            + c.join(QStringLiteral(" and ")) + QLatin1Char(' ') + f.selecao.trimmed()
            + QStringLiteral(" group by 1, 2, 3, 4, 5, 6 order by 1, 4");
    return q;
}

// Wraps the screen's list in an outer select that renames its columns for custom templates. The
// list's parameters stay in q.params because its text is still part of the statement.
ConsultaConsignado TConEstoqueConsignadoImpRules::Personalizado(const FiltroConsignado &f) const
{
    ConsultaConsignado q = m_consulta.Lista(f);
    // The list ends in its order: the derived table takes the statement without it.
    const int ordem = q.sql.lastIndexOf(QLatin1String("order by"));
    const QString lista = ordem > 0 ? q.sql.left(ordem) : q.sql;
    // REMESSA here is the shipment number, while the list's own REMESSA, the quantity sent,
    // becomes QTD_REMESSA. Percentages are of that quantity: 3 pieces left of 12 give 3 * 100.0 /
    // 12 = 25.00, and a row with nothing sent gives 0 instead of a division by zero.
    q.sql = QStringLiteral("select L.MOI_MOV REMESSA, L.ETE_TPC TIPO, L.ETE_INC INSCRICAO, L.CLI_RAZ RAZAO_SOCIAL, "
                           "L.FUN_NOM VENDEDOR, L.GUI_APE GUIA, L.ABERTO ULTIMO_ABERTO, L.DIAS_ABERTO, "
                           "L.ETE_DTE EMISSAO, L.REMESSA QTD_REMESSA, L.ETE_QTD SALDO, L.VALOR VALOR_SALDO, "
                           "cast(case when L.REMESSA > 0 then L.ETE_QTD * 100.0 / L.REMESSA else 0 end as "
                           "numeric(15,2)) PERCENTUAL_SALDO, L.QTDE_VENDA ACERTO, "
                           "cast(case when L.REMESSA > 0 then L.QTDE_VENDA * 100.0 / L.REMESSA else 0 end as "
                           "numeric(15,2)) PERCENTUAL_ACERTO, L.QTDE_DEVOLUCAO DEVOLUCAO, "
                           "cast(case when L.REMESSA > 0 then L.QTDE_DEVOLUCAO * 100.0 / L.REMESSA else 0 end as "
                           "numeric(15,2)) PERCENTUAL_DEVOLUCAO, L.CLI_DDD DDD_FONE, L.CLI_FON FONE, "
                           "L.CLI_DDC DDD_CELULAR, L.CLI_CEL CELULAR from (")
            + lista + QStringLiteral(") L order by 4, 2, 3");
    return q;
}

// Header rows for the movements print: the list again, narrowed to the customer of linha. Only the
// customer is compared, so a grouping that splits customers can return several rows.
ConsultaConsignado TConEstoqueConsignadoImpRules::CabecalhoMovimentosRemessa(const FiltroConsignado &f,
                                                                             const TClientDataSet &linha) const
{
    ConsultaConsignado q = m_consulta.Lista(f);
    // The search is for lower-case text and takes the last match, so an order by inside a subquery
    // survives. Without a match the statement is used whole.
    const int ordem = q.sql.lastIndexOf(QLatin1String("order by"));
    const QString lista = ordem > 0 ? q.sql.left(ordem) : q.sql;
    q.sql = QStringLiteral("select L.ETE_TPC TIPO, L.ETE_INC INSCRICAO, L.CLI_RAZ CLIENTE_RAZAO, L.ABERTO, "
                           "L.DIAS_ABERTO, L.REMESSA, L.ETE_QTD SALDO, L.VALOR VALOR_SALDO, L.FUN_NOM FUNCIONARIO, "
                           "L.GUI_APE GUIA, L.QTDE_VENDA, L.QTDE_DEVOLUCAO, L.STATUS from (")
            + lista + QStringLiteral(") L where L.ETE_TPC = :CTPC and L.ETE_INC = :CINC");
    // These join the list's own parameters in one map, where insert overwrites an equal key; the
    // names must differ from those Lista uses.
    q.params.insert(QStringLiteral("CTPC"), linha.FieldByName(QStringLiteral("ETE_TPC"))->AsString());
    q.params.insert(QStringLiteral("CINC"), linha.FieldByName(QStringLiteral("ETE_INC"))->AsString());
    return q;
}

// Lines for the same print, from the statement behind the shipment tab. Only names and order
// change: SAL_Q01 becomes SALDO_01, and rows sort by shipment, date and product code through their
// positions 2, 1 and 3.
ConsultaConsignado TConEstoqueConsignadoImpRules::ItensMovimentosRemessa(const FiltroConsignado &f,
                                                                         const TClientDataSet &linha) const
{
    ConsultaConsignado q = m_consulta.MovimentosRemessa(f, linha);
    const int ordem = q.sql.lastIndexOf(QLatin1String("order by"));
    const QString base = ordem > 0 ? q.sql.left(ordem) : q.sql;
    q.sql =
        QStringLiteral("select M.ETE_DTE EMISSAO, M.MOI_MOV CODIGO, M.PRO_CCP PRODUTO_CODIGO, M.PRO_NOM PRODUTO_NOME, "
                       "M.PRO_GRD PRODUTO_GRADE, ")
        + tamanhosImpConsignado(QStringLiteral("M.GRD_G%1 GRADE_%1")) + QStringLiteral(", ")
        + tamanhosImpConsignado(QStringLiteral("M.SAL_Q%1 SALDO_%1")) + QStringLiteral(", M.SALDO, ")
        + tamanhosImpConsignado(QStringLiteral("M.REM_Q%1 REMESSA_%1")) + QStringLiteral(", M.REMESSA, ")
        + tamanhosImpConsignado(QStringLiteral("M.DEV_Q%1 DEVOLUCAO_%1")) + QStringLiteral(", M.DEVOLUCAO, ")
        + tamanhosImpConsignado(QStringLiteral("M.VEN_Q%1 VENDA_%1"))
        + QStringLiteral(", M.VENDA, M.VALOR_REMESSA, M.TOTAL_REMESSA, M.VALOR_VENDA, M.TOTAL_VENDA from (") + base
        + QStringLiteral(") M order by 2, 1, 3");
    return q;
}

// Fills the header by statement and builds the item rows in memory, one per size with a balance.
// Returns false when the header finds nothing; itens is then open but empty.
bool TConEstoqueConsignadoImpRules::MontaSaldoRemessa(TClientDataSet &cab, TClientDataSet &itens, const QString &tipo,
                                                      const QString &inscricao, const QString &status,
                                                      int remessa) const
{
    // The same fragment goes into both statements below, and an empty status adds neither the
    // condition nor its parameter.
    const QString condicaoStatus = status.isEmpty() ? QString() : QStringLiteral(" and MOI.MOI_STC = :STC");
    ConsultaConsignado c;
    c.sql = QStringLiteral(
                "select MOV.MOV_COD, MOV.MOV_DTE, MOV.MOV_OBS, MOV.MOV_OB2, MOV.MOV_TPC ETE_TPC, MOV.MOV_INC ETE_INC, "
                "CLI.CLI_RAZ, CLI.CLI_END, CLI.CLI_NRO, CLI.CLI_BAI, CLI.CLI_CEP, MUN.MUN_NOM, MUN.MUN_EST, "
                "CLI.CLI_CPL, CLI.CLI_INE, CLI.CLI_DDD, CLI.CLI_FON, CLI.CLI_EMA, CLI.CLI_WEB, FUN.FUN_NOM "
                "from MOVIMENTO MOV "
                "join CLIENTE CLI on CLI.CLI_TIP = MOV.MOV_TPC and CLI.CLI_INF = MOV.MOV_INC "
                "left join MUNICIPIO MUN on MUN.MUN_COD = CLI.CLI_MUN "
                "left join GUIA GUI on GUI.GUI_TIP = MOV.MOV_TPG and GUI.GUI_INF = MOV.MOV_ING "
                "left join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
                "where MOV.MOV_COD = :MOV and exists (select 1 from ESTOQUETERCEIROS ETE join MOVIMENTOITENS MOI on "
                "MOI.MOI_COD = ETE.ETE_MOI where ETE.ETE_TPC = :TPC and ETE.ETE_INC = :INC and ETE.ETE_QTD > 0")
            + condicaoStatus + QStringLiteral(")");
    c.params = {{QStringLiteral("MOV"), remessa}, {QStringLiteral("TPC"), tipo}, {QStringLiteral("INC"), inscricao}};
    if (!status.isEmpty())
        c.params.insert(QStringLiteral("STC"), status);
    Carrega(cab, c);
    const QList<std::pair<const char *, const char *>> titulos = {
        {"MOV_COD", "Remessa"}, {"MOV_DTE", "Emissão"},     {"MOV_OBS", "OBS"},     {"MOV_OB2", "OBS 2"},
        {"ETE_TPC", "Tipo"},    {"ETE_INC", "Inscrição"},   {"CLI_RAZ", "Cliente"}, {"CLI_END", "Endereço"},
        {"CLI_NRO", "Número"},  {"CLI_BAI", "Bairro"},      {"CLI_CEP", "Cep"},     {"MUN_NOM", "Municipio"},
        {"MUN_EST", "UF"},      {"CLI_CPL", "Complemento"}, {"CLI_INE", "IE"},      {"CLI_DDD", "DDD"},
        {"CLI_FON", "Fone"},    {"CLI_EMA", "Email"},       {"FUN_NOM", "Vendedor"}};
    // Runs after loading, when the fields exist; a name missing from the result is skipped.
    for (const auto &[campo, titulo] : titulos)
        if (TField *f = cab.FindField(QLatin1String(campo)))
            f->SetDisplayLabel(QString::fromUtf8(titulo));
    // Old fields are dropped first so that calling again with the same dataset does not define
    // them twice. The order of the AddField calls is the order of the values given to
    // AppendRecord.
    itens.Close();
    itens.ClearFields();
    itens.AddField(QStringLiteral("PRO_CCP"), ftString, 20)->SetDisplayLabel(QStringLiteral("Codigo"));
    itens.AddField(QStringLiteral("PRO_NOM"), ftString, 120)->SetDisplayLabel(QStringLiteral("Produto"));
    itens.AddField(QStringLiteral("PRO_APE"), ftString, 60)->SetDisplayLabel(QStringLiteral("Apelido"));
    itens.AddField(QStringLiteral("ETE_PRU"), ftCurrency)->SetDisplayLabel(QStringLiteral("Unitário"));
    itens.FieldByName(QStringLiteral("ETE_PRU"))->SetDisplayFormat(QStringLiteral(",0.00"));
    itens.AddField(QStringLiteral("TAM_GRD"), ftString, 10)->SetDisplayLabel(QStringLiteral("Tamanho"));
    itens.AddField(QStringLiteral("ETE_QTD"), ftCurrency)->SetDisplayLabel(QStringLiteral("Quantidade"));
    itens.FieldByName(QStringLiteral("ETE_QTD"))->SetDisplayFormat(QStringLiteral(",0"));
    itens.AddField(QStringLiteral("ETE_TOT"), ftCurrency)->SetDisplayLabel(QStringLiteral("Total"));
    itens.FieldByName(QStringLiteral("ETE_TOT"))->SetDisplayFormat(QStringLiteral(",0.00"));
    itens.CreateDataSet();
    if (cab.IsEmpty())
        return false;
    // Columns are read by position below: 0 to 4 are product, grid and price, 5 to 18 the size
    // labels, 19 to 32 the size quantities and 33 the total. Price is part of the group, so one
    // product held at two prices gives separate rows.
    FbStatement st(
        m_conexao.readTransaction(),
        QStringLiteral("select PRO.PRO_CCP, PRO.PRO_NOM, PRO.PRO_APE, ETE.ETE_GRD, ETE.ETE_PRU, ")
            + tamanhosImpConsignado(QStringLiteral("GRD.GRD_G%1")) + QStringLiteral(", ")
            + tamanhosImpConsignado(QStringLiteral("sum(ETE.ETE_Q%1)"))
            + QStringLiteral(", sum(ETE.ETE_QTD) from ESTOQUETERCEIROS ETE "
                             "join MOVIMENTOITENS MOI on MOI.MOI_COD = ETE.ETE_MOI "
                             "left join PRODUTO PRO on PRO.PRO_COD = ETE.ETE_PRO "
                             "left join GRADE GRD on GRD.GRD_COD = ETE.ETE_GRD "
                             "where MOI.MOI_MOV = :MOV and ETE.ETE_TPC = :TPC and ETE.ETE_INC = :INC and "
                             "ETE.ETE_QTD > 0")
            + condicaoStatus + QStringLiteral(" group by 1, 2, 3, 4, 5, ") +
            [] {
                // Positions in SQL count from 1, so the labels at value indexes 5 to 18 are
                // columns 6 to 19.
                QStringList n;
                for (int i = 6; i <= 19; ++i)
                    n << QString::number(i);
                return n.join(QStringLiteral(", "));
            }()
            + QStringLiteral(" order by 1, 5"));
    // The header's parameters are reused as they are, so a parameter added to one statement must
    // also appear in the other.
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    while (st.next()) {
        const Currency pru = Currency::fromVariant(st.value(4));
        // Adds one item row with its total rounded to cents: 3 pieces at 3.333 make 9.999, stored
        // as 10.00.
        const auto linha = [&](const QString &tamanho, const Currency &qtd) {
            itens.AppendRecord({st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
                                st.value(2).toString().trimmed(), QVariant::fromValue(pru), tamanho,
                                QVariant::fromValue(qtd), QVariant::fromValue((qtd * pru).roundTo(2))});
        };
        // A product with a grid is split by size: P with 2 and M with 1 at 10.00 become two rows
        // totalling 20.00 and 10.00. Sizes at zero or below are left out.
        if (st.value(3).toInt() > 0) {
            for (int t = 0; t < 14; ++t) {
                const Currency q = Currency::fromVariant(st.value(19 + t));
                if (q > Currency())
                    linha(st.value(5 + t).toString().trimmed(), q);
            }
        } else {
            // Without a grid there are no size labels to use, so the whole quantity goes on a
            // single "UND" row.
            linha(QStringLiteral("UND"), Currency::fromVariant(st.value(33)));
        }
    }
    st.close();
    itens.First();
    return true;
}

// Prints the rows of m in 105 columns with a separator between them, then a line of totals. An
// empty dataset prints nothing, not even a heading.
void TConEstoqueConsignadoImpRules::ImprimeMovimentos(TextReportPrinter &doc, TClientDataSet &m, const QString &filial,
                                                      const QString &)
{
    int pagina = 0;
    // Starts beyond the limit of 59 so that the first row triggers the heading, which puts linha
    // back to 5, just below the four heading lines.
    int linha = 64;
    int impressos = 0;
    const auto cabecalho = [&] {
        // Novapagina is called only from the second page on, so the first heading goes on the page
        // already open.
        ++pagina;
        if (pagina > 1)
            doc.Novapagina();
        ImprimeCabecalhoRDprint(doc, filial, 1, 105, pagina, QStringLiteral("ESTOQUE CONSIGNADO POR MOVIMENTO"));
        doc.Imp(3, 1, kRegraMovimentos);
        doc.Imp(4, 1,
                QStringLiteral("CODIGO         DESCRICAO                                     |   REMESSA| DEVOLUCAO|"
                               "     VENDA|    SALDO|"));
        linha = 5;
    };
    const auto valores = [&](const Currency &rem, const Currency &dev, const Currency &ven, const Currency &sal,
                             unsigned faces) {
        // These columns line up with the bars of the heading and with kSeparadorMovimentos.
        const int fim[] = {73, 84, 95, 105};
        const Currency v[] = {rem, dev, ven, sal};
        for (int i = 0; i < 4; ++i)
            doc.ImpD(linha, fim[i], FormatFloat(QStringLiteral(",0.##"), v[i]), faces);
        for (int c : {62, 73, 84, 95, 105})
            doc.Imp(linha, c, QStringLiteral("|"));
    };
    for (m.First(); !m.Eof(); m.Next()) {
        // The separator belongs to the row that follows it, so none is printed before the first
        // row or after the last.
        if (impressos > 0) {
            ++linha;
            if (linha > 59)
                cabecalho();
            else
                doc.Imp(linha, 1, kSeparadorMovimentos);
        }
        ++linha;
        if (linha > 59)
            cabecalho();
        doc.Imp(linha, 1, m.FieldByName(QStringLiteral("PRO_CCP"))->DisplayText());
        doc.Imp(linha, 16, m.FieldByName(QStringLiteral("PRO_NOM"))->AsString().trimmed().left(40));
        valores(m.FieldByName(QStringLiteral("REMESSA"))->AsCurrency(),
                m.FieldByName(QStringLiteral("DEVOLUCAO"))->AsCurrency(),
                m.FieldByName(QStringLiteral("VENDA"))->AsCurrency(),
                m.FieldByName(QStringLiteral("SALDO"))->AsCurrency(), TextFace::Comp17);
        ++impressos;
    }
    if (impressos == 0)
        return;
    ++linha;
    doc.Imp(linha, 1, kRegraMovimentos);
    ++linha;
    doc.Imp(linha, 1, QStringLiteral("TOTAIS"));
    // Totals come from the dataset's aggregates rather than from the loop, so m must define these
    // four; a null aggregate prints as zero.
    const auto total = [&m](const char *agregado) {
        const QVariant v = m.AggregateValue(QLatin1String(agregado));
        return v.isNull() ? Currency() : Currency::fromVariant(v);
    };
    valores(total("AGRREM"), total("AGRDEV"), total("AGRVEN"), total("AGRSAL"), TextFace::Negrito);
    // The loop left the cursor at the end; this returns it to the first row.
    m.First();
}

void TConEstoqueConsignadoImpRules::Carrega(TClientDataSet &destino, const ConsultaConsignado &consulta) const
{
    // Removing the old fields keeps a dataset reused for another print from carrying over columns
    // of the earlier statement.
    destino.Close();
    destino.ClearFields();
    m_consulta.Carrega(destino, consulta);
}
