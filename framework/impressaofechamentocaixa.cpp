/*
 * Builds the cash closing's datasets in three stages. DadosFechamentoCaixa first reads the
 * register, then uses that row's date and period as the parameters of the section selects. The
 * helpers write into shared results: the register's record r collects the totals as text, while
 * two lists of LinhaTotal stay numeric until the last amount has been added. Order matters in two
 * places: crediarioFechamento merges into the lines formasFechamento has left, and the register's
 * record takes its copy of the sections once they are in the dataset map.
 */
#include <framework/impressaofechamentocaixa.h>

#include <core/currency.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/reportengine.h>
#include <framework/impressao.h>
#include <framework/impressaoextratocaixa.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

namespace {

// The date a register that does not exist shows.
const QDate kDataZero(1899, 12, 30);

// Counts and piece quantities go through this as well as money, so they print in the same
// two-decimal pattern.
QString textoMoeda(Currency v)
{
    return FormatFloat(QStringLiteral(",0.00"), v);
}

// An invalid date gives an empty string, so a caller that must show something substitutes
// kDataZero first.
QString textoData(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoMomento(const QDateTime &dt)
{
    // Midnight is taken to mean that no time was recorded. 05/03/2024 00:00:00 prints as
    // "05/03/2024", while 14:30 on that day prints as "05/03/2024 14:30:00".
    return dt.time() == QTime(0, 0) ? textoData(dt.date()) : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

Currency moeda(const QVariant &v)
{
    return Currency::fromVariant(v);
}

// The rows of a statement as values by column name.
QList<QVariantMap> linhasValores(FbDatabase &db, const QString &sql, const QVariantMap &parametros)
{
    QList<QVariantMap> linhas;
    FbStatement st(db.readTransaction(), sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    const QList<FbColumn> colunas = st.columns();
    while (st.next()) {
        // Keys are upper-cased here, so lookups by column name must be in capitals whatever case
        // the driver reports. Two result columns with one name would leave the later value in the
        // map, which is why computed columns need distinct aliases.
        QVariantMap l;
        for (int i = 0; i < colunas.size(); ++i)
            l.insert(colunas[i].name.toUpper(), st.value(i));
        linhas << l;
    }
    st.close();
    return linhas;
}

// Returns the first row, or an empty map when there is none. Reading a missing key from that map
// gives an invalid QVariant, which turns into 0, an empty string or an invalid date; the
// register's fields rely on this when no register is found. An aggregate without "group by" yields
// one row even over no data.
QVariantMap umaLinha(FbDatabase &db, const QString &sql, const QVariantMap &parametros)
{
    const QList<QVariantMap> linhas = linhasValores(db, sql, parametros);
    return linhas.isEmpty() ? QVariantMap() : linhas.first();
}

// Pieces of the movement's items in one state.
QString pecasFechamento(const char *situacoes)
{
    // A correlated subquery: MOV_COD is left unqualified and comes from the select it is pasted
    // into, which must therefore read MOVIMENTO at that level. The argument is a list already in
    // SQL quotes, such as "'S', 'V'". The coalesce makes a movement without matching items count
    // 0, so that sums of two states, like PS + PV, don't turn null.
    return QStringLiteral("(select coalesce(sum(MOI_QTD), 0) from MOVIMENTOITENS where MOI_MOV = MOV_COD and "
                          "MOI_SIT in (%1))")
        .arg(QLatin1String(situacoes));
}

// Pieces of the returns tied to the same cash movement.
const char kPecasDevolvidasFechamento[] =
    "(select coalesce(sum(I.MOI_QTD), 0) from MOVIMENTO D join MOVIMENTOITENS I on I.MOI_MOV = D.MOV_COD where "
    "D.MOV_DTF = MCX_DTA and D.MOV_PEF = MCX_PER and D.MOV_MCF = MCX_COD and D.MOV_MOT = 8 and I.MOI_SIT = 'E')";

// A cash movement's sale; a consignment shipment is none.
const char kVendaDoCaixa[] = " from MOVIMENTOCAIXA join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and "
                             "MOV_MCF = MCX_COD and MOV_MOT = 1 ";

// The period's gift-card activations and top-ups that are no sale.
QString cartoesPresente(const char *juncao = "")
{
    // The juncao text lands directly after the alias C, so it has to start with a space. The cash
    // movement's columns are qualified with C so that the inner select compares against the outer
    // row. A card sold together with a sale is left out here.
    return QStringLiteral(" from MOVIMENTOCAIXA C%1 where C.MCX_DTA = :DTA and C.MCX_PER = :PER and C.MCX_TIP = 31 "
                          "and not exists (select 1 from MOVIMENTO where MOV_DTF = C.MCX_DTA and MOV_PEF = C.MCX_PER "
                          "and MOV_MCF = C.MCX_COD and MOV_MOT = 1)")
        .arg(QLatin1String(juncao));
}

// The label is also a key: crediarioFechamento finds an existing line by comparing it, so both
// sides must take it from here. An unlisted code gives an empty label, and its line still prints
// with its amounts.
QString rotuloForma(int forma)
{
    switch (forma) {
    case -5: return QStringLiteral("CARTÃO PRESENTE");
    case -4: return QStringLiteral("DEPÓSITO MATRIZ");
    case -1: return QStringLiteral("CRÉDITO");
    case 1: return QStringLiteral("DINHEIRO");
    case 2: return QStringLiteral("CHEQUE");
    case 3: return QStringLiteral("CARTÃO");
    case 4: return QStringLiteral("CREDIARIO");
    case 5: return QStringLiteral("CRED SHOP");
    case 6: return QStringLiteral("FOLHA");
    case 7: return QStringLiteral("BOLETO");
    case 8: return QStringLiteral("DEPÓSITO");
    case 9: return QStringLiteral("PIX");
    default: return QString();
    }
}

// One printed total while it can still change. Amounts are kept as Currency because later steps
// add to them, which formatted text would not allow; registroTotal turns them into text at the
// end.
struct LinhaTotal {
    QString descricao;
    Currency quantidade;
    Currency total;
};

ReportRecord registroTotal(const LinhaTotal &l)
{
    ReportRecord r;
    r.campos.insert(QStringLiteral("DESCRICAO"), l.descricao);
    r.campos.insert(QStringLiteral("QUANTIDADE"), textoMoeda(l.quantidade));
    r.campos.insert(QStringLiteral("TOTAL"), textoMoeda(l.total));
    return r;
}

// Builds six pivot columns, one per transaction type, for a select that groups by card. With "TCT"
// and "VLR" the first is "cast(coalesce(sum(case when TCT = 10 then VLR end), 0) as numeric(15,2))
// as CREDITO_A_VISTA". A type with no rows gives 0, and a type outside the list adds to none of
// the columns.
QString somasTransacao(const char *tipo, const char *valor)
{
    const QList<QPair<int, const char *>> tipos = {{10, "CREDITO_A_VISTA"},       {11, "CREDITO_PARCELADO_LOJA"},
                                                   {12, "CREDITO_PARCELADO_ADM"}, {20, "DEBITO_A_VISTA"},
                                                   {21, "DEBITO_PRE_DATADO"},     {22, "DEBITO_PARCELADO"}};
    QStringList c;
    for (const auto &[codigo, nome] : tipos)
        c << QStringLiteral("cast(coalesce(sum(case when %1 = %2 then %3 end), 0) as numeric(15,2)) as %4")
                 .arg(QLatin1String(tipo))
                 .arg(codigo)
                 .arg(QLatin1String(valor), QLatin1String(nome));
    return c.join(QLatin1String(", "));
}


// The register's own fields; one that does not exist shows the zero date.
ReportRecord registroFechamento(const QVariantMap &caixa, const QDate &data, int periodo)
{
    const auto texto = [&caixa](const char *c) { return caixa.value(QLatin1String(c)).toString().trimmed(); };
    const auto inteiro = [&caixa](const char *c) { return QString::number(caixa.value(QLatin1String(c)).toInt()); };
    // Closing and transmission may not have happened yet: a null, or a date not later than the
    // zero date, prints as blank. The opening below differs, falling back to the zero date itself.
    const auto momento = [&caixa](const char *c) {
        const QDateTime dt = caixa.value(QLatin1String(c)).toDateTime();
        return dt.isValid() && dt.date() > kDataZero ? textoMomento(dt) : QString();
    };
    ReportRecord r;
    r.campos.insert(QStringLiteral("FILIAL_CODIGO"), inteiro("FIL_COD"));
    r.campos.insert(QStringLiteral("FILIAL_APELIDO"), texto("FIL_APE"));
    r.campos.insert(QStringLiteral("FILIAL_RAZAO"), texto("FIL_RAZ"));
    r.campos.insert(QStringLiteral("DATA"), textoData(data.isValid() ? data : kDataZero));
    r.campos.insert(QStringLiteral("PERIODO"), QString::number(periodo));
    r.campos.insert(QStringLiteral("NUMERO"), inteiro("CXA_NRO"));
    const QDateTime abertura = caixa.value(QStringLiteral("CXA_DHA")).toDateTime();
    // The empty time becomes midnight next to a valid date, so textoMomento prints the fallback as
    // "30/12/1899" without a time.
    r.campos.insert(QStringLiteral("ABERTURA"), textoMomento(abertura.isValid() ? abertura : QDateTime(kDataZero, {})));
    r.campos.insert(QStringLiteral("FECHAMENTO"), momento("CXA_DHF"));
    r.campos.insert(QStringLiteral("TRANSMISSAO"), momento("CXA_DHT"));
    r.campos.insert(QStringLiteral("FUNCIONARIO_CODIGO"), inteiro("CXA_FUN"));
    r.campos.insert(QStringLiteral("FUNCIONARIO_NOME"), texto("FUN_NOM"));
    r.campos.insert(QStringLiteral("OBSERVACAO"), caixa.isEmpty() ? QString() : texto("OBSERVACAO"));
    r.campos.insert(QStringLiteral("QTD_ANT_CONSIG"), textoMoeda(moeda(caixa.value(QStringLiteral("CXA_QTC")))));
    r.campos.insert(QStringLiteral("VLR_ANT_CONSIG"), textoMoeda(moeda(caixa.value(QStringLiteral("CXA_VLC")))));
    return r;
}

// The period's sale, return, cancellation and consignment totals on the register.
void totaisFechamento(FbDatabase &db, ReportRecord &r, const QString &venda, const QVariantMap &p, int periodo,
                      Currency presenteCartao)
{
    // The inner select works out the piece counts of each movement, and the outer one spreads them
    // over the totals by MOV_MOT and MOV_SIT in a single pass. DESCONTOS is surcharge and freight
    // less the discounts: 5 + 10 against discounts of 20 gives -5. A consignment counts as sold
    // when it is in state 'S' and has at least one item in state 'V' (NV > 0), and its value takes
    // those items alone.
    const QVariantMap t = umaLinha(
        db,
        QStringLiteral(
            "select count(*) as N, sum(case when %1 then MOV_TOP end) as TOTAL_VENDA, sum(case when %1 then "
            "MOV_ACR + MOV_VFR end) - sum(case when %1 then MOV_DES + MOV_DAD + MOV_DSP end) as DESCONTOS, sum(case "
            "when %1 then MOV_DEV end) as DEVOLUCOES, count(case when %1 then 1 end) as QUANTIDADE_VENDA, sum(case "
            "when MOV_MOT = 1 then PS + PV end) as PECAS_VENDIDAS, sum(case when MOV_MOT = 8 then PE end) as "
            "PECAS_DEVOLVIDAS, count(case when MOV_MOT = 7 and MOV_SIT = 'C' then 1 end) as "
            "VENDA_CANCELADA_QUANTIDADE, sum(case when MOV_MOT = 7 then PC end) as VENDA_CANCELADA_PECAS, sum(case "
            "when MOV_MOT = 7 and MOV_SIT = 'C' then MOV_TOP end) as VENDA_CANCELADA_TOTAL, sum(case when MOV_MOT = "
            "1 and MOV_SIT = 'R' then MOV_TOP end) as TOTAL_CONSIGNADO, count(case when MOV_MOT = 1 and MOV_SIT = "
            "'R' then 1 end) as QUANTIDADE_CONSIGNADO, sum(case when MOV_MOT = 1 then PR end) as PECA_CONSIGNADO, "
            "sum(case when MOV_MOT = 11 and MOV_SIT = 'D' then MOV_TOP end) as TOTAL_DEV_CONSIGNADO, count(case "
            "when MOV_MOT = 11 and MOV_SIT = 'D' then 1 end) as QUANTIDADE_DEV_CONSIGNADO, sum(case when MOV_MOT = "
            "11 then PD end) as PECA_DEV_CONSIGNADO, sum(case when MOV_MOT = 1 and MOV_SIT = 'S' then VV end) as "
            "TOTAL_VEN_CONSIGNADO, count(case when MOV_MOT = 1 and MOV_SIT = 'S' and NV > 0 then 1 end) as "
            "QUANTIDADE_VEN_CONSIGNADO, sum(case when MOV_MOT = 1 then PV end) as PECA_VEN_CONSIGNADO, sum(MOV_CSB) "
            "as CASHBACK from (select MOV_MOT, MOV_SIT, MOV_TOP, MOV_ACR, MOV_VFR, MOV_DES, MOV_DAD, MOV_DSP, "
            "MOV_DEV, MOV_CSB, %2 as PS, %3 as PV, %4 as PE, %5 as PC, %6 as PR, %7 as PD, (select "
            "coalesce(sum(MOI_QTD * MOI_PRU), 0) from MOVIMENTOITENS where MOI_MOV = MOV_COD and MOI_SIT = 'V') "
            "as VV, (select count(*) "
            "from MOVIMENTOITENS where MOI_MOV = MOV_COD and MOI_SIT = 'V') as NV from MOVIMENTO where MOV_DTF = "
            ":MOV_DTF and MOV_PEF = :MOV_PEF)")
            .arg(venda, pecasFechamento("'S'"), pecasFechamento("'V'"), pecasFechamento("'E'"), pecasFechamento("'C'"),
                 pecasFechamento("'R'"), pecasFechamento("'D'")),
        {{QStringLiteral("MOV_DTF"), p.value(QStringLiteral("DTA"))}, {QStringLiteral("MOV_PEF"), periodo}});
    const bool temMovimentos = t.value(QStringLiteral("N")).toLongLong() > 0;
    // Without movements the sums come back null, so zero is supplied here instead of converting
    // them.
    const auto total = [&](const char *campo) {
        return temMovimentos ? moeda(t.value(QLatin1String(campo))) : Currency();
    };
    r.campos.insert(QStringLiteral("TOTAL_VENDA"),
                    textoMoeda(temMovimentos ? total("TOTAL_VENDA") + presenteCartao : Currency()));
    r.campos.insert(QStringLiteral("DESCONTOS"), textoMoeda(total("DESCONTOS")));
    // Returns and cashback take away from the period's takings.
    r.campos.insert(QStringLiteral("DEVOLUCOES"), textoMoeda(-total("DEVOLUCOES")));
    r.campos.insert(QStringLiteral("CASHBACK"), textoMoeda(-total("CASHBACK")));
    for (const char *campo :
         {"QUANTIDADE_VENDA", "PECAS_VENDIDAS", "PECAS_DEVOLVIDAS", "VENDA_CANCELADA_QUANTIDADE",
          "VENDA_CANCELADA_PECAS", "VENDA_CANCELADA_TOTAL", "TOTAL_CONSIGNADO", "QUANTIDADE_CONSIGNADO",
          "PECA_CONSIGNADO", "TOTAL_DEV_CONSIGNADO", "QUANTIDADE_DEV_CONSIGNADO", "PECA_DEV_CONSIGNADO",
          "TOTAL_VEN_CONSIGNADO", "PECA_VEN_CONSIGNADO"})
        r.campos.insert(QLatin1String(campo), textoMoeda(total(campo)));
    // This count prints as a plain integer, such as "3", and so stays out of the loop above, which
    // would give it two decimals.
    r.campos.insert(
        QStringLiteral("QUANTIDADE_VEN_CONSIGNADO"),
        QString::number(temMovimentos ? t.value(QStringLiteral("QUANTIDADE_VEN_CONSIGNADO")).toLongLong() : 0));
}

// Gift cards, receivables and payables moved at the till.
void totaisCaixaFechamento(FbDatabase &db, ReportRecord &r, const QVariantMap &p)
{
    // The abs is applied to the net sum, not to each movement: receipts of -100 and a reversal of
    // 20 give 80. The gift-card sum keeps its sign. The coalesce covers a period with no cash
    // movement.
    const QVariantMap caixaTotais = umaLinha(
        db,
        QStringLiteral("select coalesce(sum(case when MCX_TIP in (31, 32) then MCX_VLR end), 0) as PRESENTE, "
                       "abs(coalesce(sum(case when MCX_TIP in (6, 7) and MCX_CRD <> 0 then MCX_CRD end), 0)) as "
                       "RECEBER, abs(coalesce(sum(case when MCX_TIP in (15, 17) then MCX_VLR end), 0)) as PAGAR from "
                       "MOVIMENTOCAIXA where MCX_DTA = :DTA and MCX_PER = :PER"),
        p);
    r.campos.insert(QStringLiteral("TOTAL_CARTAO_PRESENTE"),
                    textoMoeda(moeda(caixaTotais.value(QStringLiteral("PRESENTE")))));
    r.campos.insert(QStringLiteral("TOTAL_RECEBER"), textoMoeda(moeda(caixaTotais.value(QStringLiteral("RECEBER")))));
    r.campos.insert(QStringLiteral("TOTAL_PAGAR"), textoMoeda(moeda(caixaTotais.value(QStringLiteral("PAGAR")))));
}

// Fills both lists from the same rows. Store credit (form 4) goes to pagamentos but not to
// recebiveis, because the sale brings in no money; what is later received on it arrives through
// crediarioFechamento. Lines are appended without looking for an existing label, so this must run
// first.
void formasFechamento(FbDatabase &db, const QString &venda, const QVariantMap &p, int periodo, Currency presenteQtd,
                      Currency presenteCartao, QList<LinhaTotal> &pagamentos, QList<LinhaTotal> &recebiveis)
{
    // TROCO is what all instalments of a sale add up to beyond MOV_TOT, and it is charged to the
    // cash instalment. For a sale of 80 paid with 50 by card and 50 in cash, TROCO is 100 - 80 =
    // 20, so cash ends at 30 and card stays at 50. Forms -1 and 0 are filtered out; the remaining
    // negative codes sort ahead of cash.
    const QList<QVariantMap> formas = linhasValores(
        db,
        QStringLiteral("select MOP_FPA, count(*) as QUANTIDADE, sum(MOP_VLR) as TOTAL, sum(TROCO) as TROCO from "
                       "(select MOP_FPA, MOP_VLR, case when MOP_FPA = 1 then (select coalesce(sum(P.MOP_VLR), 0) "
                       "from MOVIMENTOPARCELAS P where P.MOP_MOV = MOV_COD) - MOV_TOT else 0 end as TROCO from "
                       "MOVIMENTO join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD where MOV_DTF = :MOV_DTF and MOV_PEF = "
                       ":MOV_PEF and ")
            + venda + QStringLiteral(" and MOP_FPA not in (-1, 0)) group by MOP_FPA order by MOP_FPA"),
        {{QStringLiteral("MOV_DTF"), p.value(QStringLiteral("DTA"))}, {QStringLiteral("MOV_PEF"), periodo}});
    for (const QVariantMap &f : formas) {
        const int forma = f.value(QStringLiteral("MOP_FPA")).toInt();
        LinhaTotal l{rotuloForma(forma), moeda(f.value(QStringLiteral("QUANTIDADE"))),
                     moeda(f.value(QStringLiteral("TOTAL")))};
        if (forma == 1)
            l.total = l.total - moeda(f.value(QStringLiteral("TROCO")));
        // Gift cards sold without a sale were paid by card.
        if (forma == 3) {
            // TOTAL_VENDA on the register includes the same presenteCartao, so the two additions
            // have to change together.
            l.total = l.total + presenteCartao;
            l.quantidade = l.quantidade + presenteQtd;
        }
        pagamentos << l;
        if (forma != 4)
            recebiveis << l;
    }
    // The left join keeps a cash movement that has no sale. Its MOV_SIT is then null, and the
    // coalesce lets it pass the test against 'R', which a bare comparison with null would fail.
    // This credit goes to pagamentos only, as it is no money received.
    const QVariantMap devolucao = umaLinha(
        db,
        QStringLiteral("select count(*) as QUANTIDADE, coalesce(sum(MCX_CDV), 0) as TOTAL from MOVIMENTOCAIXA left "
                       "join MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT = "
                       "1 where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 8 and MCX_CDV <> 0 and "
                       "coalesce(MOV_SIT, '') <> 'R'"),
        p);
    if (devolucao.value(QStringLiteral("QUANTIDADE")).toLongLong() > 0)
        pagamentos << LinhaTotal{QStringLiteral("CREDITO DEVOLUCAO"),
                                 moeda(devolucao.value(QStringLiteral("QUANTIDADE"))),
                                 moeda(devolucao.value(QStringLiteral("TOTAL")))};
}

void crediarioFechamento(FbDatabase &db, const QVariantMap &p, QList<LinhaTotal> &recebiveis)
{
    // The cash movement holds one column per tender, so the select returns a single row of sums,
    // and the list below pairs each column with the label of its payment form.
    const QVariantMap crediario = umaLinha(
        db,
        QStringLiteral("select coalesce(sum(MCX_DIN), 0) as DIN, coalesce(sum(MCX_CHQ), 0) as CHQ, "
                       "coalesce(sum(MCX_CRT), 0) as CRT, coalesce(sum(MCX_BLT), 0) as BLT, coalesce(sum(MCX_DPT), 0) "
                       "as DPT, coalesce(sum(MCX_PIX), 0) as PIX from MOVIMENTOCAIXA where MCX_DTA = :DTA and MCX_PER "
                       "= :PER and MCX_TIP in (6, 7) and MCX_CRD <> 0"),
        p);
    const QList<QPair<const char *, QString>> tenders = {{"DIN", rotuloForma(1)}, {"CHQ", rotuloForma(2)},
                                                         {"CRT", rotuloForma(3)}, {"BLT", rotuloForma(7)},
                                                         {"DPT", rotuloForma(8)}, {"PIX", rotuloForma(9)}};
    for (const auto &[coluna, rotulo] : tenders) {
        const Currency v = moeda(crediario.value(QLatin1String(coluna)));
        if (v.isZero())
            continue;
        // Receipts join the line that sales already opened for the tender, or open a new one at
        // the end of the list. Cash sales of 500 in 10 instalments plus 300 of receipts become 800
        // and 11: the tender's receipts in the period add 1 to the quantity, however many there
        // were.
        auto it = std::find_if(recebiveis.begin(), recebiveis.end(),
                               [&rotulo](const LinhaTotal &l) { return l.descricao == rotulo; });
        if (it == recebiveis.end()) {
            recebiveis << LinhaTotal{rotulo, Currency(1), v};
        } else {
            it->quantidade = it->quantidade + Currency(1);
            it->total = it->total + v;
        }
    }
}

// Appends the result of two selects without merging them, so someone who made sales and also sold
// gift cards alone appears twice under the same CODIGO. Both selects must return the same column
// names, because one lambda reads them; the second supplies literal zeros for pieces and returns.
QList<ReportRecord> vendedoresFechamento(FbDatabase &db, const QVariantMap &p)
{
    QList<ReportRecord> vendedores;
    const auto vendedor = [&vendedores](const QVariantMap &v) {
        ReportRecord s;
        s.campos.insert(QStringLiteral("CODIGO"), QString::number(v.value(QStringLiteral("CODIGO")).toInt()));
        s.campos.insert(QStringLiteral("NOME"), v.value(QStringLiteral("NOME")).toString().trimmed());
        for (const char *c : {"QUANTIDADE_VENDAS", "TOTAL", "QUANTIDADE_PECAS", "QUANTIDADE_DEVOLUCAO"})
            s.campos.insert(QLatin1String(c), textoMoeda(moeda(v.value(QLatin1String(c)))));
        vendedores << s;
    };
    // VENDA is the net value of a sale: 200 gross, less 30 returned and 10 discount, plus 15
    // freight, gives 175. The subqueries for pieces and returns need MOV_COD and the MCX_ columns,
    // so they are evaluated in the inner select, before the grouping by seller.
    for (const QVariantMap &v : linhasValores(
             db,
             QStringLiteral("select MOV_FUN as CODIGO, FUN_NOM as NOME, count(*) as QUANTIDADE_VENDAS, sum(VENDA) as "
                            "TOTAL, sum(PECAS) as QUANTIDADE_PECAS, sum(DEV) as QUANTIDADE_DEVOLUCAO from (select "
                            "MOV_FUN, MOV_TOP - MOV_DEV - MOV_DES - MOV_DAD - MOV_DSP + MOV_ACR + MOV_VFR as VENDA, ")
                 + pecasFechamento("'S', 'V'") + QStringLiteral(" as PECAS, ") + kPecasDevolvidasFechamento
                 + QStringLiteral(" as DEV") + kVendaDoCaixa
                 + QStringLiteral("where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 8 and coalesce(MOV_SIT, '') "
                                  "<> 'R') left join FUNCIONARIO on FUN_COD = MOV_FUN group by MOV_FUN, FUN_NOM order "
                                  "by MOV_FUN"),
             p))
        vendedor(v);
    for (const QVariantMap &v : linhasValores(
             db,
             QStringLiteral("select C.MCX_FUN as CODIGO, FUN_NOM as NOME, count(*) as QUANTIDADE_VENDAS, "
                            "coalesce(sum(C.MCX_CRT), 0) as TOTAL, 0 as QUANTIDADE_PECAS, 0 as QUANTIDADE_DEVOLUCAO")
                 + cartoesPresente(" left join FUNCIONARIO on FUN_COD = C.MCX_FUN")
                 + QStringLiteral(" group by C.MCX_FUN, FUN_NOM order by C.MCX_FUN"),
             p))
        vendedor(v);
    return vendedores;
}

// The sections listed row by row: cards, PIX, consignment, sales channels and cheques handed over.
void listasFechamento(FbDatabase &db, const Propriedades &prop, const QVariantMap &p, ReportData &dados)
{
    // "group by 1, 2, 3, 4" refers to column positions, so the four card columns must stay ahead
    // of the sums. The left joins keep payments whose card administrator or brand is not
    // registered. Cancelled sales are left out here, unlike in CartaoGeral.
    dados.datasets.insert(
        QStringLiteral("plCartao"),
        LinhasRelatorio(db,
                        QStringLiteral("select MOP_ADC, ADC_NOM, MOP_BAN, BDC_NOM, %1 from MOVIMENTOCAIXA join "
                                       "MOVIMENTO on MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and "
                                       "MOV_MOT in (1, 7) join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD left join "
                                       "ADMINISTRADORACARTAO on ADC_COD = MOP_ADC left join BANDEIRACARTAO on BDC_COD "
                                       "= MOP_BAN where MCX_DTA = :DTA and MCX_PER = :PER and MOP_FPA = 3 and "
                                       "MOV_SIT <> 'C' group by 1, 2, 3, 4 order by MOP_ADC, MOP_BAN")
                            .arg(somasTransacao("MOP_TCT", "MOP_VLR")),
                        p));
    // With the setting off the pipeline is still inserted, with no rows, so a template that names
    // it finds it.
    dados.datasets.insert(QStringLiteral("plCaixaPix"),
                          prop.texto(QStringLiteral("PRS_IDPX")).trimmed() == QLatin1String("S")
                              ? LinhasRelatorio(db, SqlPixCaixa(), p)
                              : QList<ReportRecord>());
    // Card sales, cancelled ones included, and the card receipts taken at the till.
    dados.datasets.insert(
        QStringLiteral("CartaoGeral"),
        LinhasRelatorio(
            db,
            QStringLiteral(
                "select ADC as MOP_ADC, ADC_NOM, BAN as MOP_BAN, BDC_NOM, %1 from (select MOP_ADC as ADC, MOP_BAN as "
                "BAN, MOP_TCT as TCT, MOP_VLR as VLR from MOVIMENTOCAIXA join MOVIMENTO on "
                "MOV_DTF = MCX_DTA and MOV_PEF = MCX_PER and MOV_MCF = MCX_COD and MOV_MOT in "
                "(1, 7) join MOVIMENTOPARCELAS on MOP_MOV = MOV_COD and MOP_FPA = 3 where "
                "MCX_DTA = :DTA and MCX_PER = :PER union all select MCRC_ADC, MCRC_BAN, "
                "MCRC_TCT, MCRC_VLR from MOVIMENTOCAIXARECEBERCARTAO where MCRC_DTA = :DTA and "
                "MCRC_PER = :PER) left join ADMINISTRADORACARTAO on ADC_COD = ADC left join "
                "BANDEIRACARTAO on BDC_COD = BAN group by 1, 2, 3, 4 order by 1, 3")
                .arg(somasTransacao("TCT", "VLR")),
            p));
    // Pieces are counted per movement in the inner select, and the outer one adds up movements by
    // customer. A customer is matched on type and code together, and the left join keeps a
    // shipment whose customer is not found.
    dados.datasets.insert(
        QStringLiteral("DetalhamentoConsignado"),
        LinhasRelatorio(db,
                        QStringLiteral("select MOV_TPC, MOV_INC, CLI_RAZ, CLI_APE, cast(sum(MOV_TOP) as numeric(15,2)) "
                                       "as VALOR, cast(sum(PECAS) as numeric(15,5)) as PECAS from (select MOV_TPC, "
                                       "MOV_INC, MOV_TOP, ")
                            + pecasFechamento("'R'") + QStringLiteral(" as PECAS") + kVendaDoCaixa
                            + QStringLiteral("where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 8 and MOV_SIT = "
                                             "'R') left join CLIENTE on CLI_TIP = MOV_TPC and CLI_INF = MOV_INC group "
                                             "by 1, 2, 3, 4 order by 1, 2"),
                        p));
    // The output column MOV_DES adds three kinds of discount, while MOV_TOT subtracts them one by
    // one. With gross 500, returns 50, discounts 20 + 5 + 5 and freight 10, MOV_DES is 30 and
    // MOV_TOT is 430. This is the net formula vendedoresFechamento uses, so a change to one
    // belongs in the other if their totals are to agree.
    dados.datasets.insert(
        QStringLiteral("CanalVenda"),
        LinhasRelatorio(db,
                        QStringLiteral("select MOV_CNV, CNV_DES, count(*) as QTD_VEN, cast(sum(MOV_TOP) as "
                                       "numeric(15,2)) as MOV_TOP, cast(sum(MOV_DES + MOV_DSP + MOV_DAD) as "
                                       "numeric(15,2)) as MOV_DES, cast(sum(MOV_ACR) as numeric(15,2)) as MOV_ACR, "
                                       "cast(sum(MOV_VFR) as numeric(15,2)) as MOV_VFR, cast(sum(MOV_TOP - MOV_DEV - "
                                       "MOV_DES - MOV_DAD - MOV_DSP + MOV_ACR + MOV_VFR) as numeric(15,2)) as "
                                       "MOV_TOT, cast(sum(MOV_DEV) as numeric(15,2)) as MOV_DEV, cast(sum(PECAS) as "
                                       "numeric(15,5)) as MOV_QTD, cast(sum(DEV) as numeric(15,5)) as DEV_QTD from "
                                       "(select MOV_CNV, MOV_TOP, MOV_DES, MOV_DSP, MOV_DAD, MOV_ACR, MOV_VFR, "
                                       "MOV_DEV, ")
                            + pecasFechamento("'S', 'V'") + QStringLiteral(" as PECAS, ") + kPecasDevolvidasFechamento
                            + QStringLiteral(" as DEV") + kVendaDoCaixa
                            + QStringLiteral("where MCX_DTA = :DTA and MCX_PER = :PER and MCX_TIP = 8 and "
                                             "coalesce(MOV_SIT, '') <> 'R') left join CANALVENDA on CNV_COD = MOV_CNV "
                                             "group by MOV_CNV, CNV_DES order by MOV_CNV"),
                        p));
    // Every closing movement of the period hands its cheques over.
    dados.datasets.insert(QStringLiteral("plCheque"), LinhasRelatorio(db, SqlChequesEntregues(), p));
}

} // namespace

// whereCampos is appended right after the join condition on FILIAL, so it has to bring its own
// "where". FIL is the one parameter bound to that select, so the text can't use another. The
// branch comes from the setting PRS_COD, not from the register, yet it shows as 0 and blank when
// no register is found, since then there is no row at all.
ReportData DadosFechamentoCaixa(FbDatabase &db, const QString &whereCampos, const Propriedades &prop)
{
    ReportData dados;

    // The register, one row whether it exists or not.
    const QVariantMap caixa = umaLinha(
        db,
        QStringLiteral("select FIL_COD, FIL_APE, FIL_RAZ, CXA_DTA, CXA_PER, CXA_NRO, CXA_DHA, CXA_DHF, CXA_DHT, "
                       "CXA_FUN, FUN_NOM, coalesce(CXA_OB1, '') || '#13' || coalesce(CXA_OB2, '') || '#13' || "
                       "coalesce(CXA_OB3, '') || '#13' || coalesce(CXA_OB4, '') || '#13' || coalesce(CXA_OB5, '') "
                       "as OBSERVACAO, CXA_QTC, CXA_VLC from CAIXA left join FUNCIONARIO on FUN_COD = CXA_FUN left "
                       "join FILIAL on FIL_COD = :FIL ")
            + whereCampos,
        {{QStringLiteral("FIL"), prop.inteiro(QStringLiteral("PRS_COD"))}});
    const QDate data = caixa.value(QStringLiteral("CXA_DTA")).toDate();
    const int periodo = caixa.value(QStringLiteral("CXA_PER")).toInt();
    ReportRecord r = registroFechamento(caixa, data, periodo);

    // No register: no date, so every section below finds nothing.
    const QVariantMap p{
        {QStringLiteral("DTA"), data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate))},
        {QStringLiteral("PER"), periodo}};

    // Read ahead of the totals because both totaisFechamento and formasFechamento need the card
    // amount.
    const QVariantMap presente = umaLinha(
        db, QStringLiteral("select count(*) as QTD, coalesce(sum(C.MCX_CRT), 0) as CRT") + cartoesPresente(), p);
    const Currency presenteQtd = moeda(presente.value(QStringLiteral("QTD")));
    const Currency presenteCartao = moeda(presente.value(QStringLiteral("CRT")));

    // The period's totals; a period without movements leaves them all at 0.
    const QString venda = QStringLiteral("MOV_MOT = 1 and coalesce(MOV_SIT, '') <> 'R'");
    // The condition in venda is pasted into "case when" tests and, in formasFechamento, between
    // other terms joined by "and". An "or" added to it would need its own parentheses. Its
    // coalesce keeps sales whose MOV_SIT is null.
    totaisFechamento(db, r, venda, p, periodo, presenteCartao);

    totaisCaixaFechamento(db, r, p);

    // Payment methods of the sales; cash counts what stayed after the change.
    QList<LinhaTotal> pagamentos;
    QList<LinhaTotal> recebiveis;
    formasFechamento(db, venda, p, periodo, presenteQtd, presenteCartao, pagamentos, recebiveis);

    // Store-credit receipts add to the money received, by tender.
    crediarioFechamento(db, p, recebiveis);

    // Sellers, then the operators who sold gift cards with no sale.
    const QList<ReportRecord> vendedores = vendedoresFechamento(db, p);

    // Asking for the entry creates it, so the section exists even when no line follows. Both lists
    // are turned into text only now that crediarioFechamento has added its amounts.
    QList<ReportRecord> &pagto = dados.datasets[QStringLiteral("FechamentoCaixaPagto")];
    for (const LinhaTotal &l : pagamentos)
        pagto << registroTotal(l);
    QList<ReportRecord> &recebidos = dados.datasets[QStringLiteral("FechamentoCaixaRecebiveis")];
    for (const LinhaTotal &l : recebiveis)
        recebidos << registroTotal(l);
    dados.datasets.insert(QStringLiteral("plFechamentoCaixaVendedor"), vendedores);

    listasFechamento(db, prop, p, dados);

    // The register's band prints every section as its details.
    for (auto it = dados.datasets.cbegin(); it != dados.datasets.cend(); ++it)
        r.detalhes.insert(it.key(), it.value());
    // Inserted after the loop so that the register does not become a detail of itself, and so that
    // the record stored already carries its details. A new section has to enter the map before
    // that loop, or the register's band won't have it.
    dados.datasets.insert(QStringLiteral("FechamentoCaixa"), {r});
    return dados;
}
