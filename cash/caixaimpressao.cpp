/*
 * Prints a till's statement for one date and period in several layouts: a 160-column page, a
 * 75-column roll, a 64-character Bematech text and the narrow Daruma and Epson rolls.
 * SelecaoImpressao must run first, since it opens the queries that the layouts share; the page
 * layout also runs queries of its own while it prints. Flags in the shop's settings decide which
 * sections go out, and the four roll layouts take those decisions from one helper class. Sections
 * write at a running line counter that each one leaves ready for the next. The layouts that print
 * through the shared document put its printer mapping back on every way out, a cancelled set-up
 * and an exception included, while the Bematech text goes straight to the printer's library.
 */
#include <cash/caixaimpressao.h>
#include <platform/relogio.h>

#include <cloud/zeltonuvemapi.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/gridhelpers.h>
#include <core/movimentocaixa.h>
#include <core/sqlliteral.h>
#include <core/sqlquery.h>
#include <core/textpage.h>
#include <core/screenhelpers.h>
#include <core/textutils.h>
#include <platform/bematech/mp2032.h>

#include <functional>

namespace {

// The page layout counts its columns in Comp20 letters, 160 to a line. A Normal letter takes two
// of those columns, which is why a full-width title is 80 letters long in Normal and 159 in
// Comp20. Changing the face of a text therefore changes how many columns it covers.
constexpr TextFaces kComp20 = TextFace::Comp20;
constexpr TextFaces kComp17 = TextFace::Comp17;
constexpr TextFaces kComp12 = TextFace::Comp12;
constexpr TextFaces kNormal = TextFace::Normal;
constexpr TextFaces kNegrito = TextFace::Negrito | TextFace::Normal;
// The last line a section writes before it turns the page.
constexpr int kUltimaLinha = 59;

// Padded with blanks and cut to n.
QString pad(const QString &texto, int n) { return (texto + Espacos(n)).left(n); }
QString zeros(int n, qint64 v) { return PreencherZeros(n, true, v); }
// FormatarMoeda mode 1: the mask's length, filled with blanks in front.
QString moeda(const QString &mascara, Currency v) { return FormatarMoeda(mascara, 1, true, v); }
// The name, one blank and then '=' up to the width, so a title is as long as the rule of the same
// width: "RESUMO" at 80 gets 80 - 6 - 1 = 73 signs. The name has to be shorter than the width to
// keep that length.
QString titulo(const QString &t, int largura = 80) { return t + QLatin1Char(' ') + QString(largura - t.size() - 1, QLatin1Char('=')); }
QString regra(int largura = 80) { return QString(largura, QLatin1Char('-')); }

// Tells whether something such as the closing has happened. Both an invalid date, as a null column
// gives, and 30/12/1899 at midnight, the zero of Delphi's date type, count as "not yet".
bool depoisDoZero(const QDateTime &d) { return d.isValid() && d > QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// A column that is missing from the query and one that is null both read as zero. Sums over no
// rows come back null from the database, so the totals and the stock arithmetic depend on this.
Currency moedaDe(const TSQLQuery &q, const char *campo)
{
    const TField *f = q.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}
QString textoDe(const TSQLQuery &q, const char *campo)
{
    const TField *f = q.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}
// The value goes through text, so numeric and character columns are read alike: "4" gives 4, while
// a null, a blank or a text like "4.5" gives 0. Callers use that 0 as "no mark" or "no number".
int inteiroDe(const TSQLQuery &q, const char *campo)
{
    const TField *f = q.FindField(QLatin1String(campo));
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const int v = f->AsString().trimmed().toInt(&ok);
    return ok ? v : 0;
}
// Missing and null columns come back as an invalid date. The code that counts days between two
// dates tests isValid on both before it subtracts.
QDateTime dataDe(const TSQLQuery &q, const char *campo)
{
    const TField *f = q.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsDateTime() : QDateTime();
}

// Whole days between two dates, halves of the average going to the even number.
qint64 mediaPar(qint64 soma, qint64 quantidade)
{
    // An empty list has an average of zero; without this test the division below would be by zero.
    if (quantidade <= 0)
        return 0;
    qint64 q = soma / quantidade;
    const qint64 r = soma % quantidade;
    // The remainder is doubled instead of halving the divisor, so no fraction is lost. 8 days over
    // 3 cheques: quotient 2, remainder 2, and 4 > 3 gives 3. A tie looks at the quotient: 5 over 2
    // stays at 2, 7 over 2 goes from 3 to 4.
    if (2 * r > quantidade || (2 * r == quantidade && (q % 2) != 0))
        ++q;
    return q;
}

// The other-movements section names the stock kinds as the summary does, the rest as the till.
QString rotuloOutrosMovimentos(int tipo) { return tipo >= 9 && tipo <= 12 ? cashKindShortName(tipo) : cashKindName(tipo); }

} // namespace

// Reads one till's row with its employee's name, for the layouts that print from the list's row
// instead of querying the till again. When there is no till for the date and period, the caller
// gets an object with its default values, not an error.
CaixaDaLista CaixaDaLista::Le(FbDatabase &conexao, const QDate &data, int periodo)
{
    CaixaDaLista c;
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select CXA.CXA_DTA, CXA.CXA_PER, CXA.CXA_DHA, CXA.CXA_DHF, CXA.CXA_DHT, CXA.CXA_FUN, "
                                  "FUN.FUN_NOM, CXA.CXA_OB1, CXA.CXA_OB2, CXA.CXA_OB3, CXA.CXA_QTD from CAIXA CXA "
                                  "left outer join FUNCIONARIO FUN on FUN.FUN_COD = CXA.CXA_FUN "
                                  "where CXA.CXA_DTA = :D and CXA.CXA_PER = :P"));
    st.setParam(QStringLiteral("D"), data);
    st.setParam(QStringLiteral("P"), periodo);
    st.execute();
    if (!st.next())
        return c;
    // The values are taken by position in the select list above. A column inserted in the middle
    // of that list shifts every index after it, so a new one belongs at the end.
    c.MCX_DTA = st.value(0).toDate();
    c.MCX_PER = st.value(1).toInt();
    c.CXA_DHA = st.value(2).toDateTime();
    c.CXA_DHF = st.value(3).toDateTime();
    c.CXA_DHT = st.value(4).toDateTime();
    c.CXA_FUN = st.value(5).toInt();
    c.FUN_NOM = st.value(6).toString();
    c.CXA_OB1 = st.value(7).toString();
    c.CXA_OB2 = st.value(8).toString();
    c.CXA_OB3 = st.value(9).toString();
    c.CXA_QTD = Currency::fromVariant(st.value(10));
    return c;
}

// No query is opened here. SelecaoImpressao has to be called before a statement is printed,
// because the sections go through the query pointers that it fills.
TCaixaImpressao::TCaixaImpressao(FbDatabase &Con, TTextPageDocument &RDP, const CaixaDaLista &CDS,
                                 const TClientDataSet &QryProp, const QDate &DataB, int Per, bool CaixaF,
                                 const QString &LicS, const QString &Mas)
    : m_conexao(Con), m_documento(RDP), m_lista(CDS), m_propriedade(QryProp), m_data(DataB), m_periodo(Per),
      m_caixaFechado(CaixaF), m_licenca(LicS), m_mascara(Mas)
{
}

TCaixaImpressao::~TCaixaImpressao() = default;

// Opens the eight result sets the layouts share. The roll layouts take their rows from here alone,
// while the page layout uses the stock, receipt, payment, cheque and product sets and builds its
// summary and sales queries itself. Calling it again replaces every set with a fresh reading.
void TCaixaImpressao::SelecaoImpressao()
{
    // The till's date and period are the only values in these texts.
    const QString D = SqlLiteral::date(m_data);
    const QString P = QString::number(m_periodo);
    // Assigning the new query to the pointer destroys the previous one, so references to an older
    // result set must not be kept across a second call.
    const auto abre = [this](std::unique_ptr<TSQLQuery> &q, const QString &sql) {
        q = std::make_unique<TSQLQuery>(m_conexao);
        q->SetCommandText(sql);
        q->Open();
    };
    // One row for each kind of cash entry, for the roll layouts. Entries of zero value are left
    // out here; the page's own summary query differs in that it also keeps the zero entries of
    // type 6.
    abre(m_resumo, QStringLiteral("select MCX_TIP, sum(MCX_DIN) as TOTDIN, sum(MCX_CHQ) as TOTCHQ, sum(MCX_CRT) as TOTCRT, "
                                  "sum(MCX_RCB) as TOTCRD, sum(MCX_VLR) as TOTAL from MOVIMENTOCAIXA "
                                  "where MCX_DTA = %1 and MCX_PER = %2 and MCX_VLR <> 0 group by MCX_TIP order by MCX_TIP")
                       .arg(D, P));
    // Builds one conditional column, so that a single pass over the items gives every stock
    // figure. Its own two placeholders are filled before the result goes into the larger text,
    // hence no placeholder of one is taken for the other's.
    const auto soma = [](const char *condicao, const char *nome) {
        return QStringLiteral("sum(case when %1 then MOI.MOI_QTD else 0 end) as %2")
            .arg(QLatin1String(condicao), QLatin1String(nome));
    };
    // Nine values go into the first arg call and the two left over, %10 and %11, into the second.
    // There is no group by, so exactly one row comes back even for a till without movements, with
    // null sums that moedaDe reads as zero. The test on MOI_DTE drops movements that have no
    // items.
    abre(m_estoque,
         QStringLiteral("select %3, %4, %5, %6, %7, %8, %9, %10, %11 from MOVIMENTO MOV "
                        "left outer join MOVIMENTOITENS MOI on MOI.MOI_MOV = MOV.MOV_COD "
                        "where MOV.MOV_DTF = %1 and MOV.MOV_PEF = %2 and MOI.MOI_DTE is not null")
             .arg(D, P, soma("MOV.MOV_MOT = 1 and MOI.MOI_SIT = 'S'", "VENDAS"),
                  soma("MOV.MOV_MOT = 1 and MOI.MOI_SIT = 'R'", "REMESSACONSIGNADA"),
                  soma("MOV.MOV_MOT = 1 and MOI.MOI_SIT = 'V'", "ACERTO_CONSIGNADO"), soma("MOV.MOV_MOT = 4", "TRANSFSAIDA"),
                  soma("MOV.MOV_MOT = 6 or (MOV.MOV_MOT = 9 and MOV.MOV_SIT = 'S')", "OUTRASSAIDAS"),
                  soma("(MOV.MOV_MOT in (5, 12) and MOI.MOI_SIT <> 'D') or (MOV.MOV_MOT = 9 and MOV.MOV_SIT = 'E')",
                       "OUTRASENTRADAS"),
                  soma("MOV.MOV_MOT = 11 and MOI.MOI_SIT = 'D'", "DEVOLUCAOCONSIGNADA"))
             .arg(soma("MOV.MOV_MOT = 3", "TRANSFENTRADA"), soma("MOV.MOV_MOT = 8 and MOI.MOI_SIT = 'E'", "DEVOLUCAO")));
    // Receipts are the type 2 entries with MCX_MCX null. Cards and store credit stay out: the
    // total is cash plus cheque.
    abre(m_receber, QStringLiteral("select MCX_COD as LANCTO, MCX_DHE as EMISSAO, MCX_HIS as HISTORICO, MCX_DIN as DINHEIRO, "
                                   "MCX_CHQ as CHEQUE, MCX_DIN + MCX_CHQ as TOTAL from MOVIMENTOCAIXA "
                                   "where MCX_DTA = %1 and MCX_PER = %2 and MCX_TIP = 2 and MCX_MCX is null order by MCX_COD")
                        .arg(D, P));
    // The factor -1 turns the stored sign round: a payment kept as -50.00 comes out as 50.00. The
    // sections can then print and add payments exactly as they do receipts.
    abre(m_pagto, QStringLiteral("select MCX_COD as LANCTO, MCX_DHE as EMISSAO, MCX_HIS as HISTORICO, MCX_DIN as DINHEIRO, "
                                 "MCX_CHQ as CHEQUE, (MCX_DIN + MCX_CHQ) * -1 as TOTAL from MOVIMENTOCAIXA "
                                 "where MCX_DTA = %1 and MCX_PER = %2 and MCX_TIP in (3, 15) and MCX_MCX is null "
                                 "order by MCX_COD")
                      .arg(D, P));
    // The sales of the roll layouts. The condition on MOV_SIT sits in the where clause, so an
    // entry without a matching movement compares as null and drops out despite the outer join.
    // ACR_DES is additions less discounts, negative when the discounts win, and the returned
    // pieces come from the motive 8 movement tied to the same cash entry.
    abre(m_vendas,
         QStringLiteral(
             "select MCX.MCX_COD as LANCTO, MCX.MCX_DHE as DATA_HORA, "
             "cast(coalesce(CLI.CLI_RAZ, MOV.MOV_OBS) as varchar(60)) as CLIENTE, "
             "coalesce((select sum(I.MOI_QTD) from MOVIMENTOITENS I where I.MOI_MOV = MOV.MOV_COD and I.MOI_SIT = 'S'), 0) as PECAS, "
             "coalesce((select sum(I.MOI_QTD) from MOVIMENTOITENS I where I.MOI_MOV = MOV.MOV_COD and I.MOI_SIT = 'V'), 0) as ACERTO, "
             "coalesce((select sum(I.MOI_QTD) from MOVIMENTO D join MOVIMENTOITENS I on I.MOI_MOV = D.MOV_COD "
             "where D.MOV_MOT = 8 and I.MOI_SIT = 'E' and D.MOV_DTF = MCX.MCX_DTA and D.MOV_PEF = MCX.MCX_PER "
             "and D.MOV_MCF = MCX.MCX_COD), 0) as DEVOL, "
             "CDP.CDP_NOM as CONDICAO, FUN.FUN_NOM as VENDEDOR, coalesce(MOV.MOV_TOP, 0) - coalesce(MOV.MOV_DEV, 0) as VENDA, "
             "(coalesce(MOV.MOV_ACR, 0) + coalesce(MOV.MOV_VFR, 0)) - (coalesce(MOV.MOV_DES, 0) + coalesce(MOV.MOV_DAD, 0) "
             "+ coalesce(MOV.MOV_DSP, 0)) as ACR_DES, coalesce(MOV.MOV_TOT, 0) - coalesce(MOV.MOV_DEV, 0) as TOTAL, "
             "MCX.MCX_DIN as DINHEIRO, MCX.MCX_CHQ as CHEQUE, MCX.MCX_CRT as CARTAO, MCX.MCX_RCB as CREDIARIO, "
             "MOV.MOV_FPA as FORMA from MOVIMENTOCAIXA MCX "
             "left outer join MOVIMENTO MOV on MOV.MOV_DTF = MCX.MCX_DTA and MOV.MOV_PEF = MCX.MCX_PER "
             "and MOV.MOV_MCF = MCX.MCX_COD and MOV.MOV_MOT = 1 "
             "left outer join CLIENTE CLI on CLI.CLI_TIP = MOV.MOV_TPC and CLI.CLI_INF = MOV.MOV_INC "
             "left outer join CONDICAOPAGTO CDP on CDP.CDP_COD = MOV.MOV_CDP and CDP.CDP_FLJ = MOV.MOV_FLJ "
             "left outer join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
             "where MCX.MCX_DTA = %1 and MCX.MCX_PER = %2 and MCX.MCX_TIP = 8 and MOV.MOV_SIT <> 'R'")
             .arg(D, P));
    // The sort is by position: "order by 3" means the VENDA column, best sellers first. Reordering
    // the select list would change the order of the printed products without an error.
    abre(m_produtos,
         QStringLiteral("select PRO.PRO_CCP, PRO.PRO_NOM, "
                        "sum(case when MOV.MOV_MOT = 1 and MOI.MOI_SIT in ('S', 'V') then MOI.MOI_QTD else 0 end) as VENDA, "
                        "sum(case when MOV.MOV_MOT = 8 and MOI.MOI_SIT = 'E' then MOI.MOI_QTD else 0 end) as DEVOLUCAO, "
                        "sum(case when MOV.MOV_MOT = 1 and MOI.MOI_SIT = 'R' then MOI.MOI_QTD else 0 end) as REMESSACONSIGNADA, "
                        "sum(case when MOV.MOV_MOT = 11 and MOI.MOI_SIT = 'D' then MOI.MOI_QTD else 0 end) as DEVOLUCAOCONSIGNADA "
                        "from MOVIMENTO MOV left outer join MOVIMENTOITENS MOI on MOI.MOI_MOV = MOV.MOV_COD "
                        "left outer join PRODUTO PRO on PRO.PRO_COD = MOI.MOI_PRO "
                        "where MOV.MOV_DTF = %1 and MOV.MOV_PEF = %2 and (MOV.MOV_MOT = 1 or MOV.MOV_MOT = 8 "
                        "or (MOV.MOV_MOT = 11 and MOV.MOV_SIT = 'D')) and MOI.MOI_DTE is not null "
                        "group by PRO.PRO_CCP, PRO.PRO_NOM order by 3 desc")
             .arg(D, P));
    // One text serves both cheque lists; the third placeholder takes the condition that tells them
    // apart. That condition has its own date and period filled in first. A null CHQ_BKP counts as
    // 'N', so such cheques are listed.
    const QString cheques = QStringLiteral(
        "select CHQ.*, MOV.MOV_COD, CLI.CLI_RAZ from CHEQUE CHQ "
        "left outer join MOVIMENTO MOV on MOV.MOV_DTF = CHQ.CHQ_DTA and MOV.MOV_PEF = CHQ.CHQ_PER "
        "and MOV.MOV_MCF = CHQ.CHQ_MCX and MOV.MOV_MOT = 1 "
        "left outer join CLIENTE CLI on CLI.CLI_TIP = CHQ.CHQ_TPC and CLI.CLI_INF = CHQ.CHQ_INF "
        "where CHQ.CHQ_BDT = %1 and CHQ.CHQ_BPE = %2 and %3 and coalesce(CHQ.CHQ_BKP, 'N') = 'N' "
        "order by CHQ.CHQ_DTA, CHQ.CHQ_PER, CHQ.CHQ_MCX, CHQ.CHQ_DTV, CHQ.CHQ_COD");
    // A till closed twice has two closing rows: the cheques of the latest one were sent.
    abre(m_cheques, cheques.arg(D, P,
                                QStringLiteral("CHQ.CHQ_BMC = (select max(MCX_COD) from MOVIMENTOCAIXA where MCX_DTA = %1 "
                                               "and MCX_PER = %2 and MCX_TIP = 99)")
                                    .arg(D, P)));
    // Here CHQ_BMC may point to any type 3 entry of the till, so the list gathers the cheques of
    // several payments, where the list above follows one closing entry.
    abre(m_chequesPagto, cheques.arg(D, P,
                                     QStringLiteral("CHQ.CHQ_BMC in (select MCX_COD from MOVIMENTOCAIXA where MCX_DTA = %1 "
                                                    "and MCX_PER = %2 and MCX_TIP = 3)")
                                         .arg(D, P)));
}

// One pass of ImprimeCaixa: the line, the page, the layout switches and the sections.
class TCaixaImpressao::Pagina {
public:
    // D and P are finished SQL text, the date as a literal and the period as digits. Every query
    // of the pass is built with them, which keeps all sections on the same till.
    Pagina(TCaixaImpressao &ci, bool detalhar)
        : c(ci), doc(ci.m_documento), prop(ci.m_propriedade), m_detalhar(detalhar), D(SqlLiteral::date(ci.m_data)),
          P(QString::number(ci.m_periodo))
    {
    }

    void imprime(bool permiteImprimir);

private:
    QString flag(const char *campo) const { return prop.texto(QLatin1String(campo)); }
    // A switch is on when its setting is exactly "S"; a blank or any other text leaves it off.
    bool sim(const char *campo) const { return flag(campo) == QLatin1String("S"); }
    // Returns the query already open and owned by the caller, so it goes away at the end of the
    // section that asked for it.
    std::unique_ptr<TSQLQuery> consulta(const QString &sql) const
    {
        auto q = std::make_unique<TSQLQuery>(c.m_conexao);
        q->SetCommandText(sql);
        q->Open();
        return q;
    }

    // Prints the head of a page and returns the line where the body goes on. The caller must store
    // that value in Linha.
    int cabecalho(bool comObservacao);
    void novaPagina()
    {
        doc.Novapagina();
        Linha = cabecalho(false);
    }
    // The test at the start of a section, then its blank line and its headings.
    void abreSecao(const std::function<void()> &cabecalhos)
    {
        if (Linha > kUltimaLinha)
            novaPagina();
        ++Linha;
        cabecalhos();
    }
    // The next body row's line, on a new page with the headings again when this one is full.
    void proximaLinha(const std::function<void()> &cabecalhos)
    {
        ++Linha;
        if (Linha > kUltimaLinha) {
            novaPagina();
            cabecalhos();
            ++Linha;
        }
    }
    void linhaTitulo(const QString &t) { doc.ImpF(Linha, 1, titulo(t), kNormal); }
    void linhaRegra() { doc.ImpF(Linha, 1, regra(), kNormal); }

    void resumo();
    void estoque();
    void lancamentos(TSQLQuery &q, bool pagamentos);
    void cheques(TSQLQuery &q, bool pagamentos);
    void outrosMovimentos(TSQLQuery &q);
    QString sqlVendas(int secao) const;
    void vendas(TSQLQuery &q, int secao);
    void totalizacaoCondicao();
    void totalizacaoForma();
    void crediarioAberto(TSQLQuery &q);
    void preVendas(TSQLQuery &q);
    void produtos(TSQLQuery &q);

    TCaixaImpressao &c;
    TTextPageDocument &doc;
    const Propriedades prop;
    // Affects the summary alone: with it on, that section prints in smaller letters and splits the
    // credit into six columns.
    const bool m_detalhar;
    const QString D, P;
    // The shared line counter. Each section takes over where the one before stopped and leaves its
    // own gap after itself, so a change in a section's last step moves everything below it.
    int Linha = 0;
    // The number the next page head will print; cabecalho raises it after use.
    int m_pagina = 1;
    // Column corrections for the sales table, worked out once in imprime. s pulls the first
    // columns left, v pulls the amounts left, and g makes the one-column adjustments needed when
    // the guide and document columns are both there.
    int s = 0, v = 0, g = 0;
    // N is the setting PRS_INCR, which adds the document number column; G tells whether the table
    // GUIA has rows, which adds the guide column.
    bool N = false, G = false;
};

// Besides printing, it counts the page and refreshes m_caixaFechado from the till's row. The
// result depends on the page: 7 on later pages, 6 on a first page without observations, and
// further down when there are some.
int TCaixaImpressao::Pagina::cabecalho(bool comObservacao)
{
    ImprimeCabecalhoRDprint(doc, QStringLiteral("LOJA ") + flag("PRS_COD") + QLatin1Char(' ') + flag("FIL_APE"), 1, 160,
                            m_pagina, QStringLiteral("EXTRATO DO CAIXA"));
    ++m_pagina;
    // Listed licences get a head with the period in place of the period and number pair. The same
    // answer has to govern both the headings here and the values below, or they would stand in
    // different columns.
    const bool periodo = contratoListado("CONTRATOS_EXTRATO_PERIODO", c.m_licenca);
    doc.ImpF(4, 1, QStringLiteral("CAIXA"), kNegrito);
    if (periodo) {
        doc.ImpF(4, 26, QStringLiteral("PERIODO"), kNegrito);
    } else {
        doc.ImpF(4, 23, QStringLiteral("PER"), kNegrito);
        doc.ImpF(4, 32, QStringLiteral("NUMERO"), kNegrito);
    }
    doc.ImpF(4, 46, QStringLiteral("ABERTURA"), kComp17);
    doc.ImpF(4, 69, QStringLiteral("FUNCIONARIO"), kComp17);
    doc.ImpF(4, 120, QStringLiteral("FECHAMENTO"), kComp17);
    doc.ImpF(4, 142, QStringLiteral("TRANSMISSAO"), kComp17);

    // The till is read again for each page head instead of being taken from the list's row, so the
    // head shows its state at printing time. The outer join keeps a till whose employee is not on
    // file.
    FbStatement st(c.m_conexao.readTransaction(),
                   QStringLiteral("select CXA.CXA_DTA, CXA.CXA_PER, CXA.CXA_NRO, CXA.CXA_DHA, CXA.CXA_FUN, FUN.FUN_NOM, "
                                  "CXA.CXA_DHF, CXA.CXA_DHT, CXA.CXA_OB1, CXA.CXA_OB2, CXA.CXA_OB3, CXA.CXA_OB4, CXA.CXA_OB5 "
                                  "from CAIXA CXA left outer join FUNCIONARIO FUN on FUN.FUN_COD = CXA.CXA_FUN "
                                  "where CXA.CXA_DTA = :D and CXA.CXA_PER = :P"));
    st.setParam(QStringLiteral("D"), c.m_data);
    st.setParam(QStringLiteral("P"), c.m_periodo);
    st.execute();
    if (!st.next())
        return comObservacao ? 6 : 7; // no till row: the body starts where it would without observations
    const auto dataHora = [](const QVariant &v) { return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), v.toDateTime()); };
    doc.ImpF(5, 1, FormatDateTime(QStringLiteral("dd/mm/yyyy"), st.value(0).toDate()), kNegrito);
    if (periodo) {
        doc.ImpF(5, 32, st.value(1).toString(), kNegrito);
    } else {
        doc.ImpF(5, 25, st.value(1).toString(), kNegrito);
        doc.ImpD(5, 45, st.value(2).isNull() ? QString() : st.value(2).toString(), kNegrito);
    }
    doc.ImpF(5, 46, dataHora(st.value(3)), kComp17);
    doc.ImpF(5, 69, zeros(5, st.value(4).toInt()) + QStringLiteral(" - ") + st.value(5).toString().left(40), kComp20);
    // The summary reads this flag later to choose between "SALDO PROXIMO CAIXA" and "SALDO ATUAL",
    // so the head must be printed before the summary.
    c.m_caixaFechado = depoisDoZero(st.value(6).toDateTime());
    if (c.m_caixaFechado)
        doc.ImpF(5, 120, dataHora(st.value(6)), kComp17);
    if (depoisDoZero(st.value(7).toDateTime()))
        doc.ImpF(5, 142, dataHora(st.value(7)), kComp17);
    if (!comObservacao)
        return 7;
    QStringList observacoes;
    // Columns 8 to 12 of the select are the five observation texts. Blank ones are skipped, so the
    // remaining texts close up without gaps.
    for (int k = 8; k <= 12; ++k)
        if (!st.value(k).toString().trimmed().isEmpty())
            observacoes << st.value(k).toString();
    if (observacoes.isEmpty())
        return 6;
    doc.ImpF(6, 1, QStringLiteral("OBSERVACAO..: "), kNormal);
    int l = 6;
    for (const QString &o : std::as_const(observacoes))
        doc.ImpF(l++, 29, o, kNormal);
    return l + 1;
}

// Runs the whole pass: switches, printer options, opening of the document, first head, then the
// sections in their printed order. Each section depends on its own setting and, apart from the
// summary and the stock table, on having rows. After the document is open, an exception discards
// it and goes on to the caller.
void TCaixaImpressao::Pagina::imprime(bool permiteImprimir)
{
    // These switches must be set before the sales section, because its headings and all its column
    // positions are derived from them. With PRS_INCR on, the number, time and code columns move 2
    // to the left and the amounts 8, which frees room at the right edge.
    N = sim("PRS_INCR");
    s = N ? 2 : 0;
    v = N ? 8 : 0;
    // One row in GUIA is enough; the test is on the whole table, not on the sales of this till.
    G = consulta(QStringLiteral("select count(*) as QTD from GUIA"))->FieldByName(QStringLiteral("QTD"))->AsInteger() > 0;
    // The extra correction applies only to the tightest layout, the one with both optional
    // columns.
    g = (N && G) ? 1 : 0;

    // A head that finds no till row returns before it sets the flag. Cleared here, it cannot keep
    // the answer of an earlier printing.
    c.m_caixaFechado = false;
    doc.SelecionaImpressoraPadrao();
    // The installed printers are listed only when the setting asks for it; otherwise an empty list
    // goes along.
    const QStringList instaladas = flag("PRS_MIBC") == QLatin1String("S") ? doc.ImpressorasInstaladas() : QStringList();
    // When the configuration call returns false, the printer model is set here to Bobina.
    if (!ConfiguraImpressoraRDprint(doc, true, flag("PRS_MIBC"), instaladas))
        doc.Opcoes().impressora = TextPrinterModel::Bobina;
    // The options belong to the shared document and are all set before it is opened. The page has
    // 66 lines while rows stop at 59: the seven left over take the rule and totals that sections
    // write without testing for the end of the page.
    TextPageOptions &o = doc.Opcoes();
    o.fontePadrao = TextFontSize::S20cpp;
    o.colunas = 160;
    o.linhas = 66;
    o.linhasPorPolegada = 6;
    o.preview = false;
    o.previewZoom = -1;
    o.captionSetup = QStringLiteral("Extrato do Caixa");
    o.captionPreview = QStringLiteral("Extrato do Caixa");
    // View only: the preview is forced on, and the buttons to print, set up, save, load and search
    // are switched off.
    if (!permiteImprimir) {
        o.botaoImprimir = o.botaoSetup = o.botaoGravar = o.botaoLer = o.botaoProcurar = false;
        o.preview = true;
    }
    // Puts the shared document's printer mapping back. It is called on all three ways out: set-up
    // cancelled, exception and normal end.
    const auto restaura = [this] { ConfiguraImpressoraRDprint(doc, false, flag("PRS_MIBC"), {}); };
    doc.Abrir();
    // The set-up dialog belongs to printing, so a view-only pass skips it. A cancelled set-up
    // closes the document before a head or a section has been written.
    if (permiteImprimir && !doc.Setup()) {
        doc.Fechar();
        restaura();
        return;
    }
    try {
        m_pagina = 1;
        Linha = cabecalho(true);
        if (sim("PRS_IRMC"))
            resumo();
        // The stock table needs a closed till, judged by the list's row: its opening stock is
        // worked back from that row's CXA_QTD.
        if (sim("PRS_IMEC") && depoisDoZero(c.m_lista.CXA_DHF))
            estoque();
        // The cheques handed out are printed right under the payments they belong to, and only if
        // there are payments.
        if (sim("PRS_IPRC")) {
            if (!c.m_receber->IsEmpty())
                lancamentos(*c.m_receber, false);
            if (!c.m_pagto->IsEmpty()) {
                lancamentos(*c.m_pagto, true);
                if (!c.m_chequesPagto->IsEmpty())
                    cheques(*c.m_chequesPagto, true);
                // Neither the payments' cheques nor their total leaves the gap that the next
                // section expects after this group, so it is added once here for both cases.
                Linha += 2;
            }
        }
        // The entries that belong to none of the sections above or below, plus type 8 entries
        // whose movement is a consignment shipment (MOV_SIT 'R'). Type 14 is not in the list,
        // because the sales query reads it together with type 8.
        if (sim("PRS_IOMC")) {
            auto q = consulta(QStringLiteral(
                                  "select MCX.MCX_COD, MCX.MCX_DHE, coalesce(MOV.MOV_COD, 0) as MOV_COD, MCX.MCX_HIS, "
                                  "MOV.MOV_OBS, MCX.MCX_TIP from MOVIMENTOCAIXA MCX left outer join MOVIMENTO MOV "
                                  "on MOV.MOV_DTF = MCX.MCX_DTA and MOV.MOV_PEF = MCX.MCX_PER and MOV.MOV_MCF = MCX.MCX_COD "
                                  "where MCX.MCX_DTA = %1 and MCX.MCX_PER = %2 and (MCX.MCX_TIP in (4, 5, 6, 7, 9, 10, 11, "
                                  "12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27) or (MCX.MCX_TIP = 8 and "
                                  "MOV.MOV_SIT = 'R')) order by MCX.MCX_DTA, MCX.MCX_PER, MCX.MCX_COD")
                                  .arg(D, P));
            if (!q->IsEmpty())
                outrosMovimentos(*q);
        }
        // PRS_IVED works only under PRS_IVEC. With it on, cancelled sales and consignment
        // shipments each get a section; with it off, cancelled sales appear inside the sales list
        // and shipments appear in neither.
        if (sim("PRS_IVEC")) {
            auto q = consulta(sqlVendas(0));
            if (!q->IsEmpty())
                vendas(*q, 0);
            if (sim("PRS_IVED")) {
                for (int secao : {1, 2}) {
                    auto r = consulta(sqlVendas(secao));
                    if (!r->IsEmpty())
                        vendas(*r, secao);
                }
            }
        }
        // Lists older debts of the customers who bought in this till: the balance must not be
        // zero, and REC_DTA must differ from the till's date, which keeps the day's own credit
        // out.
        if (sim("PRS_ICAC")) {
            auto q = consulta(QStringLiteral(
                                  "select CLI.CLI_RAZ, REC.REC_DTE, REC.REC_DTV, REC.REC_PER, REC.REC_MCX, REC.REC_COD, "
                                  "FUN.FUN_NOM, REC.REC_SLD from RECEBER REC left outer join CLIENTE CLI on CLI.CLI_TIP = "
                                  "REC.REC_TPC and CLI.CLI_INF = REC.REC_INF left outer join FUNCIONARIO FUN on FUN.FUN_COD "
                                  "= REC.REC_FUN where REC.REC_DTA <> %1 and REC.REC_TIP = 1 and REC.REC_SLD <> 0 and "
                                  "REC.REC_CTL = 2 and REC.REC_INF in (select distinct MOV_INC from MOVIMENTO where "
                                  "MOV_DTF = %1 and MOV_PEF = %2 and MOV_INC is not null) "
                                  "order by CLI.CLI_RAZ, REC.REC_DTE, REC.REC_COD")
                                  .arg(D, P));
            if (!q->IsEmpty())
                crediarioAberto(*q);
        }
        // Pre-sales are chosen by date alone, without the period. On a day with two tills, both
        // statements list the same pre-sales.
        if (sim("PRS_IPVC")) {
            auto q = consulta(QStringLiteral(
                                  "select cast(coalesce(CLI.CLI_RAZ, MOV.MOV_OBS) as varchar(60)) as CLIENTE, "
                                  "coalesce((select sum(I.MOI_QTD) from MOVIMENTOITENS I where I.MOI_MOV = MOV.MOV_COD "
                                  "and I.MOI_SIT = 'S'), 0) as PECAS, coalesce((select sum(I.MOI_QTD) from MOVIMENTOITENS I "
                                  "where I.MOI_MOV = MOV.MOV_COD and I.MOI_SIT = 'E'), 0) as DEVOL, CDP.CDP_NOM as CONDICAO, "
                                  "FUN.FUN_NOM as VENDEDOR, GUI.GUI_RAZ as GUIA, coalesce(MOV.MOV_TOT, 0) - "
                                  "coalesce(MOV.MOV_DEV, 0) as TOTAL, MOV.MOV_COD from MOVIMENTO MOV "
                                  "left outer join CLIENTE CLI on CLI.CLI_TIP = MOV.MOV_TPC and CLI.CLI_INF = MOV.MOV_INC "
                                  "left outer join GUIA GUI on GUI.GUI_TIP = MOV.MOV_TPG and GUI.GUI_INF = MOV.MOV_ING "
                                  "left outer join CONDICAOPAGTO CDP on CDP.CDP_COD = MOV.MOV_CDP and CDP.CDP_FLJ = MOV.MOV_FLJ "
                                  "left outer join FUNCIONARIO FUN on FUN.FUN_COD = MOV.MOV_FUN "
                                  "where MOV.MOV_MOT = 2 and MOV.MOV_DTE = %1 order by MOV.MOV_COD")
                                  .arg(D));
            if (!q->IsEmpty())
                preVendas(*q);
        }
        if (sim("PRS_ICHC") && !c.m_cheques->IsEmpty())
            cheques(*c.m_cheques, false);
        if (sim("PRS_IPV") && !c.m_produtos->IsEmpty())
            produtos(*c.m_produtos);
    } catch (...) {
        // The shared document must not keep this statement's half for the next report.
        doc.Descarta();
        restaura();
        throw;
    }
    doc.Fechar();
    restaura();
}

// One row per kind of entry and a balance line, then the amount withdrawn at closing, the split of
// the credit and the overdue credit. It runs its own query because the shared one leaves out the
// zero entries of type 6 and lacks the detail columns.
void TCaixaImpressao::Pagina::resumo()
{
    std::unique_ptr<TSQLQuery> q;
    if (m_detalhar)
        q = consulta(QStringLiteral(
                         "select MCX.MCX_TIP, sum(MCX.MCX_DIN) as TOTDIN, sum(MCX.MCX_CHQ) as TOTCHQ, sum(MCX.MCX_CRT) as "
                         "TOTCRT, sum(MCX.MCX_RCB) as TOTCRD, sum(MCX.MCX_VLR) as TOTAL, sum(coalesce(MCX.MCX_CDV, 0) + "
                         "coalesce(MCX.MCX_CRM, 0) + coalesce(MCX.MCX_TCR, 0)) as CREDITO, sum(coalesce(MCX.MCX_CRD, 0)) "
                         "as CREDIARIO, sum(coalesce(MCX.MCX_CRS, 0)) as CREDSHOP, sum(coalesce(MCX.MCX_FLH, 0)) as FOLHA, "
                         "sum(coalesce(MCX.MCX_BLT, 0)) as BOLETO, sum(coalesce(MCX.MCX_DPT, 0)) as DEPOSITO "
                         "from MOVIMENTOCAIXA MCX left outer join MOVIMENTO MOV on MOV.MOV_DTF = MCX.MCX_DTA and "
                         "MOV.MOV_PEF = MCX.MCX_PER and MOV.MOV_MCF = MCX.MCX_COD and MOV.MOV_MOT = 1 "
                         "where MCX.MCX_DTA = %1 and MCX.MCX_PER = %2 and (MCX.MCX_VLR <> 0 or (MCX.MCX_VLR = 0 and "
                         "MCX.MCX_TIP = 6)) group by MCX.MCX_TIP order by MCX.MCX_TIP")
                         .arg(D, P));
    else
        q = consulta(QStringLiteral("select MCX_TIP, sum(MCX_DIN) as TOTDIN, sum(MCX_CHQ) as TOTCHQ, sum(MCX_CRT) as TOTCRT, "
                                    "sum(MCX_RCB) as TOTCRD, sum(MCX_VLR) as TOTAL from MOVIMENTOCAIXA where MCX_DTA = %1 "
                                    "and MCX_PER = %2 and (MCX_VLR <> 0 or (MCX_VLR = 0 and MCX_TIP = 6)) "
                                    "group by MCX_TIP order by MCX_TIP")
                         .arg(D, P));
    // The detailed table squeezes six more columns in, so it uses the smaller face and other
    // positions for the same four amounts. The values below are placed by their right edge.
    const TextFaces f = m_detalhar ? kComp20 : kNormal;
    // The order here is the printed order and must match the headings. Entry k ends at column 76 +
    // 12k, so CREDIARIO ends at 76, FOLHA at 100 and DEPOSITO at 136.
    const char *const creditos[] = {"CREDIARIO", "CREDSHOP", "FOLHA", "CREDITO", "BOLETO", "DEPOSITO"};
    const int colDin = m_detalhar ? 40 : 66, colChq = m_detalhar ? 52 : 90, colCrt = m_detalhar ? 64 : 114,
              colCrd = m_detalhar ? 148 : 136;
    // The headings sit in a lambda so that proximaLinha can print them again on a new page. They
    // leave Linha on the rule, from where the next row advances.
    const auto cabecalhos = [&] {
        if (m_detalhar) {
            doc.ImpF(Linha, 1, titulo(QStringLiteral("RESUMO"), 159), kComp20);
            ++Linha;
            const std::pair<int, const char *> colunas[] = {{1, "Movimento"}, {32, "Dinheiro"},  {46, "Cheque"},
                                                            {58, "Cartao"},   {67, "Crediario"}, {80, "CredShop"},
                                                            {95, "Folha"},    {105, "Credito"},  {118, "Boleto"},
                                                            {128, "Deposito"}, {139, "A Receber"}, {155, "Total"}};
            for (const auto &[coluna, texto] : colunas)
                doc.ImpF(Linha, coluna, QString::fromLatin1(texto), kComp20);
            ++Linha;
            doc.ImpF(Linha, 1, regra(159), kComp20);
        } else {
            linhaTitulo(QStringLiteral("RESUMO"));
            ++Linha;
            const std::pair<int, const char *> colunas[] = {{1, "Movimento"}, {50, "Dinheiro"},  {78, "Cheque"},
                                                            {102, "Cartao"},  {118, "Crediario"}, {150, "Total"}};
            for (const auto &[coluna, texto] : colunas)
                doc.ImpF(Linha, coluna, QString::fromLatin1(texto), kNormal);
            ++Linha;
            linhaRegra();
        }
    };
    const QString m = QStringLiteral("###,##0.00");
    // Called directly, without the page test of abreSecao, because the summary is the first
    // section after the first head.
    cabecalhos();
    Currency din, chq, crt, crd, retirada;
    Currency somaCreditos[6];
    const bool isc = sim("PRS_ISC");
    for (q->First(); !q->Eof(); q->Next()) {
        proximaLinha(cabecalhos);
        const int tipo = q->FieldByName(QStringLiteral("MCX_TIP"))->AsInteger();
        const Currency tDin = moedaDe(*q, "TOTDIN"), tChq = moedaDe(*q, "TOTCHQ"), tCrt = moedaDe(*q, "TOTCRT"),
                       tCrd = moedaDe(*q, "TOTCRD");
        // The opening's store credit is shown only where the shop counts it (PRS_ISC).
        const bool aberturaSemCredito = tipo <= 1 && !isc;
        doc.ImpF(Linha, 1, cashKindShortName(tipo), f);
        doc.ImpD(Linha, colDin, moeda(m, tDin), f);
        doc.ImpD(Linha, colChq, moeda(m, tChq), f);
        doc.ImpD(Linha, colCrt, moeda(m, tCrt), f);
        if (m_detalhar)
            for (int k = 0; k < 6; ++k) {
                const Currency cv = moedaDe(*q, creditos[k]);
                // The sums take the opening's credit even when its cell is printed as zero. That
                // does not show on the balance line, which prints these sums only with PRS_ISC on
                // and zeros otherwise.
                somaCreditos[k] += cv;
                doc.ImpD(Linha, 76 + 12 * k, moeda(m, aberturaSemCredito ? Currency() : cv), f);
            }
        doc.ImpD(Linha, colCrd, moeda(m, aberturaSemCredito ? Currency() : tCrd), f);
        // The row's total is the sum of the parts it prints, as the balance line's is: a settlement of
        // store credit brings its cash in and takes the same credit out, so it adds nothing.
        doc.ImpD(Linha, 160, moeda(m, tDin + tChq + tCrt + (aberturaSemCredito ? Currency() : tCrd)), f);
        // Plain signed sums: entries that take money out lower them, so after a closing the result
        // is what the next till starts with.
        din += tDin;
        chq += tChq;
        crt += tCrt;
        crd += tCrd;
        // Kept apart for the line under the table that shows what the closing took out. Store
        // credit is not part of it.
        if (tipo == CashKind::Fechamento)
            retirada += tDin + tChq + tCrt;
    }
    ++Linha;
    if (m_detalhar)
        doc.ImpF(Linha, 1, regra(159), kComp20);
    else
        linhaRegra();
    ++Linha;
    const QString m2 = QStringLiteral("####,##0.00");
    doc.ImpF(Linha, 1, c.m_caixaFechado ? QStringLiteral("SALDO PROXIMO CAIXA") : QStringLiteral("SALDO ATUAL"), f);
    doc.ImpD(Linha, colDin, moeda(m2, din), f);
    doc.ImpD(Linha, colChq, moeda(m2, chq), f);
    doc.ImpD(Linha, colCrt, moeda(m2, crt), f);
    // The balance cells use the same 76 + 12k positions as the rows, which keeps them under their
    // columns.
    if (m_detalhar)
        for (int k = 0; k < 6; ++k)
            doc.ImpD(Linha, 76 + 12 * k, moeda(m, isc ? somaCreditos[k] : Currency()), f);
    doc.ImpD(Linha, colCrd, isc ? moeda(m2, crd) : moeda(m, Currency()), f);
    // With PRS_ISC off the credit is left out of the balance. For 100.00 in cash, 50.00 in
    // cheques, 30.00 in cards and 20.00 in credit the total is 200.00 with the setting on and
    // 180.00 with it off.
    doc.ImpD(Linha, 160, moeda(m2, isc ? din + chq + crt + crd : din + chq + crt), f);
    // Nothing is printed for a till without a closing amount. The sign is dropped, since the text
    // already says that it is a withdrawal total.
    if (!retirada.isZero()) {
        Linha += 2;
        doc.ImpF(Linha, 1, QStringLiteral("TOTAL DINHEIRO/CHEQUE/CARTAO: ") + moeda(m2, retirada.abs()), kNormal);
    }
    // The split is worth a query only when there is credit to split. It reads the instalments of
    // the till's movements and leaves out those with MOV_SIT 'C'.
    if (crd > Currency()) {
        auto p = consulta(QStringLiteral("select MOP.MOP_FPA, sum(MOP.MOP_VLR) as VALOR from MOVIMENTO MOV "
                                         "left outer join MOVIMENTOPARCELAS MOP on MOP.MOP_MOV = MOV.MOV_COD "
                                         "where MOV.MOV_DTF = %1 and MOV.MOV_PEF = %2 and MOV.MOV_SIT <> 'C' and "
                                         "MOP.MOP_FPA in (4, 5, 6, 7, 8) group by MOP.MOP_FPA order by MOP.MOP_FPA")
                              .arg(D, P));
        QString detalhe;
        for (p->First(); !p->Eof(); p->Next()) {
            static const char *const rotulos[] = {"Cred Proprio ", "Credishop ", "Folha ", "Boleto ", "Dep Bancario "};
            const int fpa = inteiroDe(*p, "MOP_FPA");
            // Payment forms 4 to 8 index the labels from 0, so form 7 takes entry 3, "Boleto ".
            // The range test protects the array should the list in the query ever grow.
            const QString rotulo = fpa >= 4 && fpa <= 8 ? QString::fromLatin1(rotulos[fpa - 4]) : QString();
            // Every part is padded to 25 letters, so the amounts line up across the single line
            // they share.
            detalhe += pad(rotulo + FormatCurr(m2, moedaDe(*p, "VALOR")), 25);
        }
        Linha += 2;
        doc.ImpF(Linha, 1, QStringLiteral("Detalhar valores do crediario ->  ") + detalhe, kComp17);
    }
    // These two sums run over the whole RECEBER table, not over this till. Listed licences do not
    // get them.
    if (!contratoListado("CONTRATOS_SEM_CREDIARIO_VENCIDO", c.m_licenca)) {
        const auto vencido = [this](const QDate &antes) {
            FbStatement st(c.m_conexao.readTransaction(),
                           QStringLiteral("select coalesce(sum(REC_SLD), 0) from RECEBER where REC_DTV < :D"));
            st.setParam(QStringLiteral("D"), antes);
            st.execute();
            return st.next() ? Currency::fromVariant(st.value(0)) : Currency();
        };
        // Read once, so that both limits come from the same day even if the pass crosses midnight.
        const QDate hoje = Relogio::hoje();
        Linha += 2;
        // "Above 30 days" means due before today less 30: on 31 March, instalments due before 1
        // March. The second sum, due before today, includes the first.
        doc.ImpF(Linha, 1, QStringLiteral("Crediario em Aberto acima de 30 dias: ") + FormatCurr(m2, vencido(hoje.addDays(-30))),
                 kNormal);
        ++Linha;
        doc.ImpF(Linha, 1, QStringLiteral("Crediario Vencido                   : ") + FormatCurr(m2, vencido(hoje)), kNormal);
    }
    Linha += 2;
}

// Prints the stock movement on one line, opening stock to closing stock. The query has a single
// row, so there is no loop and no page test between the lines.
void TCaixaImpressao::Pagina::estoque()
{
    TSQLQuery &e = *c.m_estoque;
    e.First();
    const auto q = [&e](const char *campo) { return moedaDe(e, campo); };
    const Currency final = c.m_lista.CXA_QTD;
    // The opening stock is not stored, it is worked back from the closing one: what went out is
    // added and what came in is taken off. With 100 at the end, 10 sold and 5 received by
    // transfer, it is 100 + 10 - 5 = 105.
    const Currency inicial = final + q("VENDAS") + q("TRANSFSAIDA") + q("REMESSACONSIGNADA") + q("OUTRASSAIDAS")
        - q("DEVOLUCAO") - q("TRANSFENTRADA") - q("DEVOLUCAOCONSIGNADA") - q("OUTRASENTRADAS");
    const QString m = QStringLiteral("###,0");
    linhaTitulo(QStringLiteral("ESTOQUE"));
    ++Linha;
    doc.ImpF(Linha, 1, QStringLiteral("   Saldo |          S A I D A S         |        E N T R A D A S       |   Saldo"), kNormal);
    ++Linha;
    doc.ImpF(Linha, 1, QStringLiteral(" Inicial | Vendas  Transf  Consig Outras|  Devol  Transf  Consig Outras|   Final"), kNormal);
    ++Linha;
    linhaRegra();
    ++Linha;
    // The bar is part of the text, so the right edge given here is the bar's and the number ends
    // before it. Moving a column means moving its bar in both heading lines as well.
    doc.ImpD(Linha, 21, FormatCurr(m, inicial) + QStringLiteral(" |"), kNormal);
    doc.ImpD(Linha, 35, FormatCurr(m, q("VENDAS")), kNormal);
    doc.ImpD(Linha, 51, FormatCurr(m, q("TRANSFSAIDA")), kNormal);
    doc.ImpD(Linha, 67, FormatCurr(m, q("REMESSACONSIGNADA")), kNormal);
    doc.ImpD(Linha, 83, FormatCurr(m, q("OUTRASSAIDAS")) + QLatin1Char('|'), kNormal);
    doc.ImpD(Linha, 97, FormatCurr(m, q("DEVOLUCAO")), kNormal);
    doc.ImpD(Linha, 113, FormatCurr(m, q("TRANSFENTRADA")), kNormal);
    doc.ImpD(Linha, 129, FormatCurr(m, q("DEVOLUCAOCONSIGNADA")), kNormal);
    doc.ImpD(Linha, 145, FormatCurr(m, q("OUTRASENTRADAS")) + QLatin1Char('|'), kNormal);
    doc.ImpD(Linha, 160, FormatCurr(m, final), kNormal);
    ++Linha;
    linhaRegra();
    Linha += 2;
}

// Serves receipts and payments, which arrive with the same column names and with payments already
// turned positive by the query. Only the title and the total's label and position differ.
void TCaixaImpressao::Pagina::lancamentos(TSQLQuery &q, bool pagamentos)
{
    const auto cabecalhos = [&] {
        linhaTitulo(pagamentos ? QStringLiteral("PAGAMENTOS") : QStringLiteral("RECEBIMENTOS"));
        ++Linha;
        doc.ImpF(Linha, 1,
                 QStringLiteral("Lancto Emissao          Historico                                          Valor")
                     + (pagamentos ? QStringLiteral(" ") : QString()),
                 kNormal);
        ++Linha;
        linhaRegra();
    };
    abreSecao(cabecalhos);
    Currency soma;
    for (q.First(); !q.Eof(); q.Next()) {
        proximaLinha(cabecalhos);
        doc.ImpF(Linha, 1, zeros(6, inteiroDe(q, "LANCTO")), kNormal);
        doc.ImpF(Linha, 15, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), dataDe(q, "EMISSAO")), kNormal);
        doc.ImpF(Linha, 49, pad(textoDe(q, "HISTORICO"), 40), kNormal);
        doc.ImpD(Linha, 160, FormatCurr(QStringLiteral("##,0.00"), moedaDe(q, "TOTAL")), kNormal);
        // The total is added from the rows as they are printed, so the last line agrees with the
        // column above it.
        soma += moedaDe(q, "TOTAL");
    }
    ++Linha;
    linhaRegra();
    ++Linha;
    if (pagamentos)
        doc.ImpF(Linha, 90, QStringLiteral("TOTAL DOS PAGAMENTOS:"), kNormal);
    else
        doc.ImpF(Linha, 86, QStringLiteral("TOTAL DOS RECEBIMENTOS:"), kNormal);
    doc.ImpD(Linha, 160, FormatCurr(QStringLiteral("###,0.00"), soma), kNormal);
    Linha += 2;
}

// Serves both the cheques sent at closing and those handed out in payments. For payments it leaves
// Linha on its last written line, because the caller adds the gap itself.
void TCaixaImpressao::Pagina::cheques(TSQLQuery &q, bool pagamentos)
{
    QString colunas = QStringLiteral("Banco  Agencia  Conta       Numero       Valor  Vencimento  ")
        + (pagamentos ? QStringLiteral("Lancto Responsavel") : QStringLiteral("Venda  Responsavel"));
    // The document column exists only with PRS_INCR on. The two blank runs differ because the word
    // before them starts in a different place in each heading.
    if (N)
        colunas += pagamentos ? QStringLiteral("                  NFS/DOC") : QStringLiteral("                         NFS/DOC");
    const auto cabecalhos = [&] {
        linhaTitulo(pagamentos ? QStringLiteral("CHEQUES UTILIZADOS NOS PAGAMENTOS") : QStringLiteral("CHEQUES ENVIADOS"));
        ++Linha;
        doc.ImpF(Linha, 1, colunas, kComp17);
    };
    abreSecao(cabecalhos);
    Currency valor;
    qint64 dias = 0, quantidade = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        proximaLinha(cabecalhos);
        doc.ImpF(Linha, 1, textoDe(q, "CHQ_BCO"), kComp17);
        doc.ImpF(Linha, 9, textoDe(q, "CHQ_AGE"), kComp17);
        doc.ImpF(Linha, 20, textoDe(q, "CHQ_CTA"), kComp17);
        doc.ImpF(Linha, 34, textoDe(q, "CHQ_NRO"), kComp17);
        doc.ImpD(Linha, pagamentos ? 55 : 54, moeda(QStringLiteral("###,##0.00"), moedaDe(q, "CHQ_VLR")), kComp17);
        const QDate vencimento = dataDe(q, "CHQ_DTV").date();
        doc.ImpF(Linha, 57, FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencimento), kComp17);
        // In the payments' list the number is the cash entry that used the cheque; in the list of
        // sent cheques it is the code of the sale that brought it in.
        doc.ImpF(Linha, 71, pagamentos ? zeros(6, inteiroDe(q, "CHQ_BMC")) : textoDe(q, "MOV_COD"), kComp17);
        QString responsavel = textoDe(q, "CLI_RAZ");
        // A cheque of a third party is shown under its issuer: CHQ_ENO when filled, else CHQ_EIN.
        // With both blank the customer's name stays. The roll layouts apply the same rule through
        // responsavel.
        if (textoDe(q, "CHQ_TER") == QLatin1String("S")) {
            if (!textoDe(q, "CHQ_ENO").isEmpty())
                responsavel = textoDe(q, "CHQ_ENO");
            else if (!textoDe(q, "CHQ_EIN").isEmpty())
                responsavel = textoDe(q, "CHQ_EIN");
        }
        doc.ImpF(Linha, 80, responsavel.left(34), kComp17);
        if (N) {
            // Only 1 and 2 have a mark; a null or any other value leaves the column blank.
            const int tif = inteiroDe(q, "CHQ_TIF");
            if (tif == 1 || tif == 2)
                doc.ImpF(Linha, 122, tif == 1 ? QStringLiteral("NFS") : QStringLiteral("DOC"), kComp17);
        }
        valor += moedaDe(q, "CHQ_VLR");
        const QDate entrada = dataDe(q, "CHQ_DTE").date();
        // Days from the cheque's entry to its due date. A cheque lacking one of the dates adds no
        // days, yet it still counts in the quantity that divides them.
        if (entrada.isValid() && vencimento.isValid())
            dias += entrada.daysTo(vencimento);
        ++quantidade;
    }
    ++Linha;
    linhaRegra();
    ++Linha;
    // Whole days with ties to the even number: cheques of 30 and 15 days add up to 45, and 45 over
    // 2 prints 22. An empty list gives 0.
    const Currency media = Currency(int(mediaPar(dias, quantidade)));
    const QString mascara = QStringLiteral("###,##0");
    doc.ImpF(Linha, 1,
             QStringLiteral("MEDIA: ") + (pagamentos ? FormatCurr(mascara, media) : moeda(mascara, media))
                 + QStringLiteral(" DIAS"),
             kNormal);
    doc.ImpD(Linha, 85, QStringLiteral("TOTAL: ") + moeda(QStringLiteral("###,##0.00"), valor), kNegrito);
    doc.ImpF(Linha, 92, QStringLiteral("QTIDADE de CHEQUE ") + zeros(3, quantidade), kNormal);
    // One line more for the sent cheques, which have no caller adding a gap after them.
    if (!pagamentos)
        ++Linha;
}

// One row per entry, with the code and the observation of the movement linked to it when there is
// one.
void TCaixaImpressao::Pagina::outrosMovimentos(TSQLQuery &q)
{
    const auto cabecalhos = [&] {
        linhaTitulo(QStringLiteral("OUTROS MOVIMENTOS DO CAIXA"));
        ++Linha;
        const std::pair<int, const char *> colunas[] = {{1, "Lancto"}, {11, "Hora"},  {19, "Historico"},
                                                        {69, "Codigo"}, {81, "Tipo"}, {111, "Observacao"}};
        for (const auto &[coluna, texto] : colunas)
            doc.ImpF(Linha, coluna, QString::fromLatin1(texto), kComp17);
        ++Linha;
        linhaRegra();
    };
    abreSecao(cabecalhos);
    for (q.First(); !q.Eof(); q.Next()) {
        proximaLinha(cabecalhos);
        doc.ImpF(Linha, 1, zeros(6, inteiroDe(q, "MCX_COD")), kComp17);
        doc.ImpF(Linha, 11, FormatDateTime(QStringLiteral("hh:nn"), dataDe(q, "MCX_DHE")), kComp17);
        doc.ImpF(Linha, 19, pad(textoDe(q, "MCX_HIS"), 40), kComp17);
        // The query turns a missing movement into 0, so entries made directly in the till print a
        // code of zeros here.
        doc.ImpF(Linha, 69, zeros(6, inteiroDe(q, "MOV_COD")), kComp17);
        doc.ImpF(Linha, 81, pad(rotuloOutrosMovimentos(inteiroDe(q, "MCX_TIP")), 25), kComp17);
        doc.ImpF(Linha, 111, pad(textoDe(q, "MOV_OBS"), 40), kComp17);
    }
    ++Linha;
    linhaRegra();
    Linha += 2;
}

// 0 the sales, 1 the cancelled sales, 2 the consignment shipments.
QString TCaixaImpressao::Pagina::sqlVendas(int secao) const
{
    // The additions and discounts column counts MOV_VFR for cancelled sales and shipments; for the
    // sales themselves it takes MOV_ACR alone.
    const QString acrDes = secao == 0 ? QStringLiteral("coalesce(MOV.MOV_ACR, 0)")
                                      : QStringLiteral("(coalesce(MOV.MOV_ACR, 0) + coalesce(MOV.MOV_VFR, 0))");
    // Without PRS_IVED the sales list has no test on the motive, so the cancelled ones, motive 7,
    // come in the same query as the sales of motive 1. The printing method tells them apart by
    // MOV_MOT.
    QString condicao;
    if (secao == 0)
        condicao = sim("PRS_IVED") ? QStringLiteral("MOV.MOV_MOT = 1 and MOV.MOV_SIT <> 'R'") : QStringLiteral("MOV.MOV_SIT <> 'R'");
    else if (secao == 1)
        condicao = QStringLiteral("MOV.MOV_MOT = 7");
    else
        condicao = QStringLiteral("MOV.MOV_MOT = 1 and MOV.MOV_SIT = 'R'");
    // All three conditions look at the movement, so cash entries without one drop out although the
    // join is an outer one. For cancelled sales the payment condition is matched by its code
    // alone, without CDP_FLJ. The five values are filled in one arg call, so none of them is
    // searched for placeholders.
    return QStringLiteral(
               "select MCX.MCX_COD as LANCTO, MCX.MCX_DHE as DATA_HORA, "
               "cast(coalesce(CLI.CLI_RAZ, MOV.MOV_OBS) as varchar(60)) as CLIENTE, "
               "coalesce((select sum(I.MOI_QTD) from MOVIMENTOITENS I where I.MOI_MOV = MOV.MOV_COD and I.MOI_SIT = 'S'), 0) as PECAS, "
               "coalesce((select sum(I.MOI_QTD) from MOVIMENTOITENS I where I.MOI_MOV = MOV.MOV_COD and I.MOI_SIT = 'V'), 0) as ACERTO, "
               "coalesce((select sum(I.MOI_QTD) from MOVIMENTO D join MOVIMENTOITENS I on I.MOI_MOV = D.MOV_COD "
               "where D.MOV_MOT = 8 and I.MOI_SIT = 'E' and D.MOV_DTF = MCX.MCX_DTA and D.MOV_PEF = MCX.MCX_PER "
               "and D.MOV_MCF = MCX.MCX_COD), 0) as DEVOL, "
               "CDP.CDP_NOM as CONDICAO, coalesce(MOV.MOV_TOP, 0) - coalesce(MOV.MOV_DEV, 0) as VENDA, "
               "coalesce(MOV.MOV_TOT, 0) - coalesce(MOV.MOV_DEV, 0) as TOTAL, MCX.MCX_DIN as DINHEIRO, "
               "MCX.MCX_CHQ as CHEQUE, MCX.MCX_CRT as CARTAO, MCX.MCX_RCB as CREDIARIO, MCX.MCX_HIS as HISTORICO, "
               "VEN.FUN_NOM as VENDEDOR, GUI.GUI_RAZ as GUIA, MOV.MOV_FPA as FORMA, MOV.MOV_COD, MOV.MOV_CPV, "
               "MOV.MOV_MOT, MOV.MOV_OLV, LIB.FUN_NOM, MOV.MOV_NTF, MOV.MOV_ECF, "
               "%3 - (coalesce(MOV.MOV_DES, 0) + coalesce(MOV.MOV_DAD, 0) + coalesce(MOV.MOV_DSP, 0)) as ACR_DES "
               "from MOVIMENTOCAIXA MCX left outer join MOVIMENTO MOV on MOV.MOV_DTF = MCX.MCX_DTA and "
               "MOV.MOV_PEF = MCX.MCX_PER and MOV.MOV_MCF = MCX.MCX_COD and MOV.MOV_MOT in (1, 7) "
               "left outer join CLIENTE CLI on CLI.CLI_TIP = MOV.MOV_TPC and CLI.CLI_INF = MOV.MOV_INC "
               "left outer join GUIA GUI on GUI.GUI_TIP = MOV.MOV_TPG and GUI.GUI_INF = MOV.MOV_ING "
               "left outer join CONDICAOPAGTO CDP on CDP.CDP_COD = MOV.MOV_CDP%4 "
               "left outer join FUNCIONARIO VEN on VEN.FUN_COD = MOV.MOV_FUN "
               "left outer join FUNCIONARIO LIB on LIB.FUN_COD = MOV.MOV_OLV "
               "where MCX.MCX_DTA = %1 and MCX.MCX_PER = %2 and MCX.MCX_TIP in (8, 14) and %5 "
               "order by MCX.MCX_DTA, MCX.MCX_PER, MCX.MCX_COD")
        .arg(D, P, acrDes, secao == 1 ? QString() : QStringLiteral(" and CDP.CDP_FLJ = MOV.MOV_FLJ"), condicao);
}

// Prints one of the three sales lists. Four headings exist, one for each mix of the document and
// guide columns, and the shifts s, v and g move the cells to match them. A change to a heading
// text therefore needs the same change in the column arithmetic below.
void TCaixaImpressao::Pagina::vendas(TSQLQuery &q, int secao)
{
    QString colunas;
    if (!G && !N)
        colunas = QStringLiteral("Lanct Hora  Codigo Cliente                |Ven Vco Dev|Condicao      Vendedor          |     Venda Des/Acr      Total| Dinheiro     Cheque    Cartão Crediário/T");
    else if (!G)
        colunas = QStringLiteral("Lct Hora  Codigo Cliente                |Ven Vco Dev|Condicao      Vendedor    |     Venda Des/Acr      Total| Dinheiro     Cheque    Cartão Crediário/T NF/CF ");
    else if (!N)
        colunas = QStringLiteral("Lanct Hora  Codigo Cliente                |Ven Vco Dev|Condicao      Vendedor Guia     |     Venda Des/Acr      Total| Dinheiro     Cheque    Cartão Crediário/T");
    else
        colunas = QStringLiteral("Lct Hora  Codigo Cliente               |Ven Vco Dev|Condicao   Vendedor Guia    |     Venda Des/Acr      Total| Dinheiro     Cheque    Cartão Crediário/T NF/CF ");
    const QString nomeSecao = secao == 0 ? QStringLiteral("VENDAS") : secao == 1 ? QStringLiteral("VENDAS CANCELADAS")
                                                                                   : QStringLiteral("REMESSA CONSIGNADA");
    // Title, headings and rule, repeated on each new page with the same section name.
    const auto cabecalhos = [&] {
        linhaTitulo(nomeSecao);
        ++Linha;
        doc.ImpF(Linha, 1, colunas, kComp20);
        ++Linha;
        linhaRegra();
    };
    abreSecao(cabecalhos);
    const QString mVenda = QStringLiteral("###,##0.00"), mAcr = QStringLiteral("###0.00"), mTotal = QStringLiteral("###,##0.00"),
                  mDin = QStringLiteral("##,##0.00"), mChq = QStringLiteral("###,##0.00"), mCrt = QStringLiteral("##,##0.00"),
                  mCrd = QStringLiteral("##,##0.00");
    Currency venda, acrDes, total, dinheiro, cheque, cartao, crediario;
    int vendidas = 0, canceladas = 0;
    // Rows and totals go through the same positions, which keeps the totals under their columns.
    // With PRS_INCR on and no guides, g - v is -8: the credit column ends at 151 instead of 159,
    // which leaves room for the payment mark at 152 and the document number at 154.
    const auto valores = [&](Currency a, Currency b, Currency t, Currency d, Currency ch, Currency ct, Currency cr) {
        doc.ImpD(Linha, 99 + g - v, moeda(mVenda, a), kComp20);
        doc.ImpD(Linha, 107 + g - v, moeda(mAcr, b), kComp20);
        doc.ImpD(Linha, 119 + g - v, moeda(mTotal, t) + QLatin1Char('|'), kComp20);
        doc.ImpD(Linha, 128 + g - v, moeda(mDin, d), kComp20);
        doc.ImpD(Linha, 139 + g - v, moeda(mChq, ch), kComp20);
        doc.ImpD(Linha, 149 + g - v, moeda(mCrt, ct), kComp20);
        doc.ImpD(Linha, 159 + g - v, moeda(mCrd, cr), kComp20);
    };
    for (q.First(); !q.Eof(); q.Next()) {
        proximaLinha(cabecalhos);
        const bool cancelada = inteiroDe(q, "MOV_MOT") == 7;
        // With s at 2 the entry number shrinks from 5 to 3 digits, and the time, code and name
        // start at columns 5, 11 and 18 instead of 7, 13 and 20.
        doc.ImpF(Linha, 1, zeros(5 - s, inteiroDe(q, "LANCTO")), kComp20);
        doc.ImpF(Linha, 7 - s, FormatDateTime(QStringLiteral("hh:nn"), dataDe(q, "DATA_HORA")), kComp20);
        doc.ImpF(Linha, 13 - s, zeros(6, inteiroDe(q, "MOV_COD")), kComp20);
        // A cancelled sale shows the cash entry's history in bold where the customer's name would
        // stand. Both texts are padded to the same width, so the bar after them does not move.
        if (cancelada)
            doc.ImpF(Linha, 20 - s, pad(textoDe(q, "HISTORICO"), 23 - g) + QLatin1Char('|'), TextFace::Negrito | kComp20);
        else
            doc.ImpF(Linha, 20 - s, pad(textoDe(q, "CLIENTE"), 23 - g) + QLatin1Char('|'), kComp20);
        const char *const pecas[] = {"PECAS", "ACERTO", "DEVOL"};
        for (int k = 0; k < 3; ++k) {
            const Currency n = moedaDe(q, pecas[k]);
            // Zero counts are left blank, so a plain sale shows one number. The right edges are
            // 47, 51 and 55 before the shifts.
            if (n > Currency())
                doc.ImpD(Linha, 47 + 4 * k - s - g, CurrToStr(n), kComp20);
        }
        // In the tightest layout the condition's name gives up three letters, 13 down to 10, and
        // the seller and guide columns move 4 to the left to use the space.
        doc.ImpF(Linha, 55 - s - g, QLatin1Char('|') + pad(textoDe(q, "CONDICAO"), 13 - 3 * g), kComp20);
        // Without guides the seller has the whole field, 18 letters or 12 beside the document
        // column. With them it is cut to 8 and the guide takes the rest.
        if (!G) {
            doc.ImpF(Linha, 70 - s, pad(textoDe(q, "VENDEDOR"), N ? 12 : 18) + QLatin1Char('|'), kComp20);
        } else {
            doc.ImpF(Linha, 70 - s - 4 * g, textoDe(q, "VENDEDOR").left(8), kComp20);
            doc.ImpF(Linha, 79 - s - 4 * g, pad(textoDe(q, "GUIA"), 9 - g) + QLatin1Char('|'), kComp20);
        }
        const Currency a = moedaDe(q, "VENDA"), b = moedaDe(q, "ACR_DES"), t = moedaDe(q, "TOTAL"), d = moedaDe(q, "DINHEIRO"),
                       ch = moedaDe(q, "CHEQUE"), ct = moedaDe(q, "CARTAO"), cr = moedaDe(q, "CREDIARIO");
        valores(a, b, t, d, ch, ct, cr);
        // A blank or unreadable payment form is no mark, not the end of the statement.
        const int forma = inteiroDe(q, "FORMA");
        // The letter stands right after the credit amount, which ends one column before it, and
        // tells which credit was used. The other forms have no letter.
        if (forma >= 4 && forma <= 6)
            doc.Imp(Linha, 160 + g - v, forma == 4 ? QStringLiteral("P") : forma == 5 ? QStringLiteral("S") : QStringLiteral("F"));
        if (N) {
            // One number fits in the column: MOV_ECF wins, and MOV_NTF is printed only when there
            // is no ECF number.
            const int ecf = inteiroDe(q, "MOV_ECF"), ntf = inteiroDe(q, "MOV_NTF");
            if (ecf >= 1)
                doc.Imp(Linha, 154 + g, QString::number(ecf));
            else if (ntf > 0)
                doc.Imp(Linha, 154 + g, QString::number(ntf));
        }
        if (sim("PRS_IPVC") && !textoDe(q, "MOV_CPV").isEmpty()) {
            ++Linha;
            doc.Imp(Linha, 1, QStringLiteral("Ref. Pre-Venda: ") + textoDe(q, "MOV_CPV"));
        }
        // Names who released the sale. It needs the setting PRS_BLC at "V" and a filled MOV_OLV.
        if (flag("PRS_BLC") == QLatin1String("V") && !textoDe(q, "MOV_OLV").isEmpty()) {
            ++Linha;
            doc.Imp(Linha, 1, QStringLiteral("Venda Liberada Por: ") + textoDe(q, "MOV_OLV") + QStringLiteral(" - ")
                                  + textoDe(q, "FUN_NOM"));
        }
        // A cancelled sale is printed and counted but adds nothing to the totals. This is what
        // keeps the totals right when cancelled and normal sales share the list.
        if (cancelada) {
            ++canceladas;
            continue;
        }
        ++vendidas;
        venda += a;
        acrDes += b;
        total += t;
        dinheiro += d;
        cheque += ch;
        cartao += ct;
        crediario += cr;
    }
    ++Linha;
    linhaRegra();
    ++Linha;
    // Only the sales list closes with amounts. The other two end with a count of their rows.
    if (secao == 0) {
        doc.ImpF(Linha, 1, QStringLiteral("VENDAS:"), kComp20);
        doc.ImpD(Linha, 12, zeros(3, vendidas), kComp17);
        if (canceladas > 0) {
            doc.ImpF(Linha, 20, QStringLiteral("CANCELAMENTOS:"), kComp20);
            doc.ImpD(Linha, 38, QString::number(canceladas), kComp17);
        }
        doc.ImpF(Linha, 71 + g - v, QStringLiteral("TOTAL DAS VENDAS:"), kComp20);
        valores(venda, acrDes, total, dinheiro, cheque, cartao, crediario);
        Linha += 2;
        // Listed licences get two more tables, by payment condition and by payment form, after the
        // sales totals.
        if (contratoListado("CONTRATOS_TOTALIZACAO_PAGAMENTO", c.m_licenca)) {
            totalizacaoCondicao();
            totalizacaoForma();
        }
        return;
    }
    if (secao == 1) {
        doc.ImpF(Linha, 1, QStringLiteral("CANCELAMENTOS:"), kComp20);
        // Every row of this section is a cancelled sale, so vendidas stays at 0 and the number
        // printed is the query's row count.
        doc.ImpD(Linha, 18, zeros(3, q.RecordCount()), kComp17);
    } else {
        doc.ImpF(Linha, 1, QStringLiteral("REMESSA:"), kComp20);
        doc.ImpD(Linha, 10, zeros(3, q.RecordCount()), kComp17);
    }
    Linha += 2;
}

// Splits the till's sales by payment condition: gross from the items, net with additions and
// discounts, and the difference. Returns are not tied to a condition, so they come as one row of
// their own and are taken off both totals.
void TCaixaImpressao::Pagina::totalizacaoCondicao()
{
    // Used in both queries below, so sales and returns are valued in the same way: quantity times
    // price over the items that have MOI_DTE filled. A movement without items is worth 0 instead
    // of null.
    const QString itens = QStringLiteral("coalesce((select sum(I.MOI_QTD * I.MOI_PRU) from MOVIMENTOITENS I "
                                         "where I.MOI_MOV = MOV.MOV_COD and I.MOI_DTE is not null), 0)");
    auto q = consulta(QStringLiteral("select V.MOV_CDP, V.CDP_NOM, cast(coalesce(sum(V.BRUTO), 0) as numeric(15,2)) as "
                                     "VENDA_BRUTA, cast(coalesce(sum(V.BRUTO + V.AJUSTE), 0) as numeric(15,2)) as VENDA_LIQUIDA "
                                     "from (select MOV.MOV_CDP, CDP.CDP_NOM, %3 as BRUTO, coalesce(MOV.MOV_ACR, 0) + "
                                     "coalesce(MOV.MOV_VFR, 0) - coalesce(MOV.MOV_DSP, 0) - coalesce(MOV.MOV_DES, 0) - "
                                     "coalesce(MOV.MOV_DAD, 0) as AJUSTE from MOVIMENTO MOV left outer join CONDICAOPAGTO CDP "
                                     "on CDP.CDP_COD = MOV.MOV_CDP and CDP.CDP_FLJ = MOV.MOV_FLJ where MOV.MOV_DTF = %1 and "
                                     "MOV.MOV_PEF = %2 and MOV.MOV_MOT = 1 and MOV.MOV_SIT <> 'R') V "
                                     "group by V.MOV_CDP, V.CDP_NOM order by V.MOV_CDP")
                          .arg(D, P, itens));
    const QString m = QStringLiteral("###,##0.00");
    const auto cabecalhos = [&] { linhaTitulo(QStringLiteral("TOTALIZACAO POR CONDICAO DE PAGAMENTO")); };
    cabecalhos();
    Currency bruto, liquido;
    // The difference is passed in and not worked out here, because the returns row shows the same
    // amount in both columns and a difference of zero.
    const auto linha = [&](const QString &codigo, const QString &nome, Currency b, Currency l, Currency diferenca) {
        doc.ImpF(Linha, 1, codigo, kNormal);
        doc.ImpF(Linha, 6, nome.left(30), kNormal);
        doc.ImpD(Linha, 98, FormatCurr(m, b) + QStringLiteral("  -"), kNormal);
        doc.ImpD(Linha, 125, FormatCurr(m, l) + QStringLiteral(" = "), kNormal);
        doc.ImpD(Linha, 143, FormatCurr(m, diferenca), kNormal);
    };
    for (q->First(); !q->Eof(); q->Next()) {
        proximaLinha(cabecalhos);
        const Currency b = moedaDe(*q, "VENDA_BRUTA"), l = moedaDe(*q, "VENDA_LIQUIDA");
        // Net less gross, so a discount shows as negative: 100.00 gross and 90.00 net print
        // -10.00.
        linha(textoDe(*q, "MOV_CDP"), textoDe(*q, "CDP_NOM"), b, l, l - b);
        bruto += b;
        liquido += l;
    }
    // An aggregate without group by always has one row, so the value can be read without a test;
    // with no returns it is 0.00 and the row below is skipped.
    auto d = consulta(QStringLiteral("select cast(coalesce(sum(%3), 0) as numeric(15,2)) as DEVOLUCAO from MOVIMENTO MOV "
                                     "where MOV.MOV_DTF = %1 and MOV.MOV_PEF = %2 and MOV.MOV_MOT = 8 and MOV.MOV_SIT = 'E'")
                          .arg(D, P, itens));
    const Currency devolucao = moedaDe(*d, "DEVOLUCAO");
    if (devolucao > Currency()) {
        ++Linha;
        linha(QStringLiteral("00"), QStringLiteral("DEVOLUCAO"), -devolucao, -devolucao, Currency());
    }
    ++Linha;
    doc.ImpF(Linha, 56, QString(46, QLatin1Char('-')), kNormal);
    ++Linha;
    doc.ImpD(Linha, 68, QStringLiteral("Total "), kNormal);
    doc.ImpD(Linha, 98, FormatCurr(m, bruto - devolucao) + QStringLiteral("  -"), kNormal);
    doc.ImpD(Linha, 125, FormatCurr(m, liquido - devolucao) + QStringLiteral(" = "), kNormal);
    // The returns leave the difference alone, because they come off both sides. With 100.00 gross,
    // 90.00 net and 20.00 returned the line reads 80.00 - 70.00 = -10.00.
    doc.ImpD(Linha, 143, FormatCurr(m, liquido - bruto), kNormal);
    ++Linha;
}

// Splits the sales by payment form in two columns, instalments due on the till's day and
// instalments due later. Each column comes from one query that returns a single row with five
// sums.
void TCaixaImpressao::Pagina::totalizacaoForma()
{
    const auto parcelas = [this](const char *vencimento) {
        // This template has its own %1, filled with a condition before the finished text enters
        // the larger query, where %1 means the date. Filling them in the other order would put the
        // date inside the conditions.
        const QString soma = QStringLiteral("coalesce(sum(case when %1 then MOP.MOP_VLR else 0 end), 0)");
        return consulta(
            QStringLiteral("select %4 as DIN, %5 as CHQ, %6 as CRT_DEB, %7 as CRT_CRD, %8 as CRD from MOVIMENTO MOV "
                           "left outer join MOVIMENTOPARCELAS MOP on MOP.MOP_MOV = MOV.MOV_COD where MOV.MOV_DTF = %1 and "
                           "MOV.MOV_PEF = %2 and MOV.MOV_MOT = 1 and MOV.MOV_SIT <> 'R' and MOP.MOP_DTV %3 %1")
                .arg(D, P, QLatin1String(vencimento), soma.arg(QStringLiteral("MOP.MOP_FPA = 1")),
                     soma.arg(QStringLiteral("MOP.MOP_FPA = 2")),
                     soma.arg(QStringLiteral("MOP.MOP_FPA = 3 and MOV.MOV_TCT in (20, 21, 22)")),
                     soma.arg(QStringLiteral("MOP.MOP_FPA = 3 and MOV.MOV_TCT in (10, 11, 12, 30)")),
                     soma.arg(QStringLiteral("MOP.MOP_FPA in (4, 6, 7, 8)"))));
    };
    // The same query runs twice with another comparison: "=" for what fell due on the day and ">"
    // for what falls due later. An instalment due before the till's date enters neither.
    auto vista = parcelas("=");
    auto prazo = parcelas(">");
    // Sales whose returned goods are worth more than the goods taken give a negative rest: 80.00
    // taken against 100.00 returned adds -20.00. The payment form is compared as trimmed text, so
    // the lists passed in must be quoted.
    const auto sobra = [this](const char *formas) {
        auto q = consulta(QStringLiteral("select coalesce(sum(case when MOV.MOV_DEV > MOV.MOV_TOP then MOV.MOV_TOP - "
                                         "MOV.MOV_DEV else 0 end), 0) as SOBRA from MOVIMENTO MOV where MOV.MOV_DTF = %1 "
                                         "and MOV.MOV_PEF = %2 and MOV.MOV_MOT = 1 and MOV.MOV_SIT <> 'R' and "
                                         "trim(cast(MOV.MOV_FPA as varchar(10))) in (%3)")
                              .arg(D, P, QLatin1String(formas)));
        return moedaDe(*q, "SOBRA");
    };
    const Currency sobraDinheiro = sobra("'1'"), sobraCrediario = sobra("'4', '6', '7', '8', '9'");
    const auto cabecalhos = [&] {
        linhaTitulo(QStringLiteral("TOTALIZACAO POR FORMA DE PAGAMENTO"));
        ++Linha;
        doc.ImpF(Linha, 1, QStringLiteral("A Vista ------------------------------| A Prazo --------------------------------"), kNormal);
    };
    ++Linha;
    cabecalhos();
    const QString m = QStringLiteral("###,##0.00");
    // One entry per printed row: the label with the text of both halves, the field in the two
    // queries, and which of the rests applies. The rests go with cash and store credit and with no
    // other form.
    const struct {
        const char *rotulo;
        const char *campo;
        bool sobraDinheiro, sobraCrediario;
    } linhas[] = {{"Dinheiro                              | Dinheiro", "DIN", true, false},
                  {"Cheque                                | Cheque", "CHQ", false, false},
                  {"Cartao Debito                         | Cartao Debito", "CRT_DEB", false, false},
                  {"Cartao Credito                        | Cartao Credito", "CRT_CRD", false, false},
                  {"Crediario                             | Crediario", "CRD", false, true}};
    for (const auto &l : linhas) {
        // The rest corrects the on-the-day side alone. Cash of 150.00 with a rest of -20.00 prints
        // 130.00.
        const Currency aVista = moedaDe(*vista, l.campo)
            + (l.sobraDinheiro ? sobraDinheiro : l.sobraCrediario ? sobraCrediario : Currency());
        const Currency aPrazo = moedaDe(*prazo, l.campo);
        // A form with nothing on either side takes no line. The test comes before proximaLinha, so
        // a skipped form cannot leave a blank row or turn the page.
        if (aVista.isZero() && aPrazo.isZero())
            continue;
        proximaLinha(cabecalhos);
        doc.ImpF(Linha, 1, QString::fromUtf8(l.rotulo), kNormal);
        doc.ImpD(Linha, 75, FormatCurr(m, aVista), kNormal);
        doc.ImpD(Linha, 155, FormatCurr(m, aPrazo), kNormal);
    }
    ++Linha;
}

// One row per open instalment, ordered by customer and issue date in the query, with the name
// repeated on each. There is no total: the list is a reminder of older debts, not part of the
// till's balance.
void TCaixaImpressao::Pagina::crediarioAberto(TSQLQuery &q)
{
    const auto cabecalhos = [&] {
        linhaTitulo(QStringLiteral("CREDIARIO EM ABERTO DOS CLIENTES COM VENDA NO DIA"));
        ++Linha;
        const std::pair<int, const char *> colunas[] = {{1, "Cliente"}, {39, "Emissao"}, {53, "Vencto"}, {67, "Per"},
                                                        {73, "Lacto"},  {83, "Par"},     {89, "Vendedor"}};
        for (const auto &[coluna, texto] : colunas)
            doc.ImpF(Linha, coluna, QString::fromLatin1(texto), kComp17);
        doc.ImpD(Linha, 137, QStringLiteral("Saldo Devedor"), kComp17);
        ++Linha;
        linhaRegra();
    };
    abreSecao(cabecalhos);
    for (q.First(); !q.Eof(); q.Next()) {
        proximaLinha(cabecalhos);
        doc.ImpF(Linha, 1, textoDe(q, "CLI_RAZ").left(30), kComp17);
        doc.ImpF(Linha, 39, FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataDe(q, "REC_DTE").date()), kComp17);
        doc.ImpF(Linha, 53, FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataDe(q, "REC_DTV").date()), kComp17);
        doc.ImpF(Linha, 67, zeros(3, inteiroDe(q, "REC_PER")), kComp17);
        doc.ImpF(Linha, 73, zeros(5, inteiroDe(q, "REC_MCX")), kComp17);
        doc.ImpF(Linha, 83, zeros(3, inteiroDe(q, "REC_COD")), kComp17);
        doc.ImpF(Linha, 89, textoDe(q, "FUN_NOM").left(20), kComp17);
        doc.ImpD(Linha, 137, FormatCurr(QStringLiteral("###,##0.00"), moedaDe(q, "REC_SLD")), kComp20);
    }
    ++Linha;
    linhaRegra();
    Linha += 2;
}

// Lists pre-sales, which are not yet in the till's amounts, so nothing is added up. The rows use
// the 12-pitch face, except the seller and guide names, set smaller to fit between the condition
// and the total.
void TCaixaImpressao::Pagina::preVendas(TSQLQuery &q)
{
    const auto cabecalhos = [&] {
        linhaTitulo(QStringLiteral("PRE-VENDAS"));
        ++Linha;
        doc.ImpF(Linha, 1, QStringLiteral("Codigo Cliente                         |Pecas Devol|Condicao      Vendedor Guia            Total"),
                 kComp12);
        ++Linha;
        linhaRegra();
    };
    abreSecao(cabecalhos);
    for (q.First(); !q.Eof(); q.Next()) {
        proximaLinha(cabecalhos);
        doc.ImpF(Linha, 1, zeros(6, inteiroDe(q, "MOV_COD")), kComp12);
        doc.ImpF(Linha, 13, pad(textoDe(q, "CLIENTE"), 32) + QLatin1Char('|'), kComp12);
        // Pieces and returns are printed only above zero, as in the sales table.
        if (moedaDe(q, "PECAS") > Currency())
            doc.ImpD(Linha, 76, CurrToStr(moedaDe(q, "PECAS")), kComp12);
        if (moedaDe(q, "DEVOL") > Currency())
            doc.ImpD(Linha, 86, CurrToStr(moedaDe(q, "DEVOL")), kComp12);
        doc.ImpF(Linha, 86, QLatin1Char('|') + pad(textoDe(q, "CONDICAO"), 13), kComp12);
        doc.ImpF(Linha, 111, (textoDe(q, "VENDEDOR") + Espacos(10)).left(12), kComp20);
        doc.ImpF(Linha, 125, (textoDe(q, "GUIA") + Espacos(14)).left(18), kComp20);
        doc.ImpD(Linha, 160, FormatCurr(QStringLiteral("###,##0.00"), moedaDe(q, "TOTAL")), kComp12);
    }
    ++Linha;
    linhaRegra();
    Linha += 2;
}

// The last section of the page layout. It leaves no rule, total or gap, so a section added after
// it would have to make its own space.
void TCaixaImpressao::Pagina::produtos(TSQLQuery &q)
{
    const auto cabecalhos = [&] {
        linhaTitulo(QStringLiteral("PRODUTOS"));
        ++Linha;
        doc.ImpF(Linha, 1, QStringLiteral("Codigo         Descricao                              Venda Dv.Ven Consig Dv.Con"), kNormal);
    };
    abreSecao(cabecalhos);
    // From here on Linha is the next free line, not the last one written as in the other sections.
    // That is why the loop tests it before writing and advances at its end, and why proximaLinha
    // is not used.
    ++Linha;
    const QString m = QStringLiteral("###,##0");
    for (q.First(); !q.Eof(); q.Next()) {
        if (Linha > kUltimaLinha) {
            novaPagina();
            cabecalhos();
            ++Linha;
        }
        const QString codigo = textoDe(q, "PRO_CCP");
        // Without a mask the code is printed as it is stored.
        doc.ImpF(Linha, 1, c.m_mascara.isEmpty() ? codigo : MaskApply(c.m_mascara, codigo, QLatin1Char(' ')), kNormal);
        doc.ImpF(Linha, 31, textoDe(q, "PRO_NOM").left(36), kNormal);
        doc.ImpD(Linha, 119, FormatCurr(m, moedaDe(q, "VENDA")), kNormal);
        doc.ImpD(Linha, 133, FormatCurr(m, moedaDe(q, "DEVOLUCAO")), kNormal);
        doc.ImpD(Linha, 147, FormatCurr(m, moedaDe(q, "REMESSACONSIGNADA")), kNormal);
        doc.ImpD(Linha, 161, FormatCurr(m, moedaDe(q, "DEVOLUCAOCONSIGNADA")), kNormal);
        ++Linha;
    }
}

void TCaixaImpressao::ImprimeCaixa(bool PermiteImprimir, bool Detalhar)
{
    // A new Pagina for every call, so the line, the page number and the column shifts start
    // afresh.
    Pagina(*this, Detalhar).imprime(PermiteImprimir);
}

// The roll printers' layouts: the 75-column page and the 64-, 45- and 42-character lines.
namespace {

constexpr TextFaces kCondensado = TextFace::Comp17;
constexpr TextFaces kNegritoCondensado = TextFace::Negrito | TextFace::Comp17;

// F:mask, blanks in front to the mask's length; F~mask, no fill.
QString cheio(const QString &mascara, Currency v) { return moeda(mascara, v); }
QString curto(const QString &mascara, Currency v) { return FormatCurr(mascara, v); }
QString data(const QString &picture, const QDateTime &d) { return FormatDateTime(picture, d); }
QString hoje()
{
    // The clock is read once for both halves; two readings around midnight could join one day's
    // date to the next day's time.
    const QDateTime agora = Relogio::agora();
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), agora) + QLatin1Char(' ') + FormatDateTime(QStringLiteral("hh:nn:ss"), agora);
}

// Collects value, days and count while a roll layout goes through its cheque rows, and prints the
// average from them. One object belongs to one list and is never reset.
struct Cheques {
    Currency valor;
    qint64 dias = 0, quantidade = 0;
    QString media() const { return curto(QStringLiteral("###,##0"), Currency(int(mediaPar(dias, quantidade)))); }
    void soma(const TSQLQuery &q)
    {
        valor += moedaDe(q, "CHQ_VLR");
        const QDate dte = dataDe(q, "CHQ_DTE").date(), dtv = dataDe(q, "CHQ_DTV").date();
        // The distance counts as positive whichever date comes first. A row without both dates
        // adds no days but is still counted.
        if (dte.isValid() && dtv.isValid())
            dias += qAbs(dte.daysTo(dtv));
        ++quantidade;
    }
};

// The person responsible for a cheque paid out: the customer, or a third party's issuer.
QString responsavel(const TSQLQuery &q)
{
    // For a third party's cheque CHQ_ENO comes first and CHQ_EIN stands in when it is blank. If
    // both are blank, the customer's name is used after all.
    if (textoDe(q, "CHQ_TER") == QLatin1String("S")) {
        if (!textoDe(q, "CHQ_ENO").isEmpty())
            return textoDe(q, "CHQ_ENO");
        if (!textoDe(q, "CHQ_EIN").isEmpty())
            return textoDe(q, "CHQ_EIN");
    }
    return textoDe(q, "CLI_RAZ");
}

} // namespace

// What the four layouts share: the till of the list, the settings and the section plan.
class TCaixaImpressao::Rolo {
public:
    explicit Rolo(TCaixaImpressao &ci) : c(ci), prop(ci.m_propriedade) {}

    bool sim(const char *campo) const { return prop.texto(QLatin1String(campo)) == QLatin1String("S"); }
    QString texto(const char *campo) const { return prop.texto(QLatin1String(campo)); }
    // Taken from the list's row. The flag m_caixaFechado is no use to the rolls, since the page
    // layout's head is what sets it.
    bool fechado() const { return depoisDoZero(c.m_lista.CXA_DHF); }
    // There is no test for rows: with the setting on, the summary prints its headings and a zero
    // balance even for a till without entries.
    bool resumo() const { return sim("PRS_IRMC"); }
    bool estoque() const { return sim("PRS_IMEC") && fechado(); }
    // The setting is tested before the query, here and in the methods below, so a section that is
    // switched off does not touch its result set.
    bool receber() const { return sim("PRS_IPRC") && !c.m_receber->IsEmpty(); }
    bool pagar() const { return sim("PRS_IPRC") && !c.m_pagto->IsEmpty(); }
    // Built on pagar, so the cheques handed out cannot appear without the payments above them.
    bool chequesPagto() const { return pagar() && !c.m_chequesPagto->IsEmpty(); }
    bool vendas() const { return sim("PRS_IVEC") && !c.m_vendas->IsEmpty(); }
    bool produtos() const { return sim("PRS_IPV") && !c.m_produtos->IsEmpty(); }
    bool cheques() const { return sim("PRS_ICHC") && !c.m_cheques->IsEmpty(); }
    QString loja() const { return QStringLiteral("LOJA ") + texto("PRS_COD") + QLatin1Char(' ') + texto("FIL_APE"); }
    QString codigo(const TSQLQuery &q) const
    {
        const QString ccp = textoDe(q, "PRO_CCP");
        return c.m_mascara.isEmpty() ? ccp : MaskApply(c.m_mascara, ccp, QLatin1Char(' '));
    }
    // The same reckoning as in the page's stock table: closing stock plus what went out, less what
    // came in. A new kind of movement has to enter both places with the same sign, or the layouts
    // would disagree.
    Currency inicial() const
    {
        TSQLQuery &e = *c.m_estoque;
        e.First();
        const auto q = [&e](const char *campo) { return moedaDe(e, campo); };
        return c.m_lista.CXA_QTD + q("VENDAS") + q("TRANSFSAIDA") + q("REMESSACONSIGNADA") + q("OUTRASSAIDAS") - q("DEVOLUCAO")
            - q("TRANSFENTRADA") - q("DEVOLUCAOCONSIGNADA") - q("OUTRASENTRADAS");
    }
    Currency estoqueDe(const char *campo) const
    {
        // Goes back to the single row on each call, so the figures can be asked for in any order.
        c.m_estoque->First();
        return moedaDe(*c.m_estoque, campo);
    }
    // The document's printer mapping back, for the next report of the system.
    void restauraMapeamento() const { ConfiguraImpressoraRDprint(c.m_documento, false, texto("PRS_MIBC"), {}); }
    // Maps the shared document to the printer for a roll. Whoever calls it owes a
    // restauraMapeamento on every way out.
    void mapeiaBobina() const
    {
        TTextPageDocument &doc = c.m_documento;
        const QStringList instaladas = sim("PRS_MIBC") ? doc.ImpressorasInstaladas() : QStringList();
        if (!ConfiguraImpressoraRDprint(doc, true, texto("PRS_MIBC"), instaladas))
            doc.Opcoes().impressora = TextPrinterModel::Bobina;
    }

    TCaixaImpressao &c;
    const Propriedades prop;
};

// The 75-column roll statement's text, section by section from the line after the header.
class TCaixaImpressao::Bobina {
public:
    // Works with the caller's Rolo, which must outlive this object.
    Bobina(TCaixaImpressao &ci, const Rolo &rolo) : m_caixa(ci), r(rolo), doc(ci.m_documento) {}

    void imprime();

private:
    void cabecalho();
    void resumo();
    void estoque();
    void lancamentos(TSQLQuery &q, bool pagamentos);
    void chequesPagto();
    void vendas();
    void produtos();
    void cheques();

    TCaixaImpressao &m_caixa;
    const Rolo &r;
    TTextPageDocument &doc;
    // Runs on without page breaks, because the caller sets the page length from the row counts
    // before printing. The summary and the stock table start on this line; the other sections
    // first skip one.
    int Linha = 0;
};

void TCaixaImpressao::Bobina::imprime()
{
    cabecalho();
    // The head is printed at fixed lines, the last possible one being 9, so the body starts at 11
    // whether or not the observations are filled.
    Linha = 11;

    if (r.resumo())
        resumo();
    if (r.estoque())
        estoque();
    if (r.receber())
        lancamentos(*m_caixa.m_receber, false);
    if (r.pagar()) {
        lancamentos(*m_caixa.m_pagto, true);
        if (r.chequesPagto())
            chequesPagto();
        // The gap after the payments group, whether or not it ended with cheques.
        Linha += 2;
    }
    if (r.vendas())
        vendas();
    if (r.produtos()) {
        produtos();
    } else if (r.sim("PRS_IPV")) {
        // With the section switched on but no products sold, two lines are still left before the
        // cheques.
        Linha += 2;
    }
    if (r.cheques())
        cheques();
}

// Taken wholly from the list's row, without a query. The page number is a fixed text, since the
// roll is printed as a single page.
void TCaixaImpressao::Bobina::cabecalho()
{
    const CaixaDaLista &l = m_caixa.m_lista;
    doc.ImpF(1, 2, r.loja(), kCondensado);
    doc.ImpD(1, 75, hoje(), kCondensado);
    doc.ImpF(2, 2, QStringLiteral("EXTRATO DO CAIXA"), kCondensado);
    doc.ImpD(2, 75, QStringLiteral("Pagina: 0001"), kCondensado);
    doc.ImpF(4, 2, QStringLiteral("CAIXA"), kNegritoCondensado);
    doc.ImpF(4, 14, QStringLiteral("PER"), kNegritoCondensado);
    doc.ImpF(4, 19, QStringLiteral("ABERTURA"), kCondensado);
    doc.ImpF(4, 39, QStringLiteral("FECHAMENTO"), kCondensado);
    doc.ImpF(4, 59, QStringLiteral("TRANSMISSAO"), kCondensado);
    doc.ImpF(5, 2, FormatDateTime(QStringLiteral("dd/mm/yyyy"), l.MCX_DTA), kNegritoCondensado);
    doc.ImpF(5, 14, QString::number(l.MCX_PER), kNegritoCondensado);
    doc.ImpF(5, 19, data(QStringLiteral("dd/mm/yyyy hh:nn"), l.CXA_DHA), kCondensado);
    // A closing or transmission that has not happened leaves its column blank instead of printing
    // the zero date.
    if (depoisDoZero(l.CXA_DHF))
        doc.ImpF(5, 39, data(QStringLiteral("dd/mm/yyyy hh:nn"), l.CXA_DHF), kCondensado);
    if (depoisDoZero(l.CXA_DHT))
        doc.ImpD(5, 75, data(QStringLiteral("dd/mm/yyyy hh:nn"), l.CXA_DHT), kCondensado);
    doc.ImpF(6, 2, QStringLiteral("Funcionario.: ") + zeros(5, l.CXA_FUN) + QStringLiteral(" - ") + l.FUN_NOM.left(40),
             kCondensado);
    doc.ImpF(7, 2, QStringLiteral("OBSERVACAO..: ") + l.CXA_OB1, kCondensado);
    // Column 16 puts the text right under the first observation, which follows a 14-letter label
    // that starts at column 2.
    if (!l.CXA_OB2.trimmed().isEmpty())
        doc.ImpF(8, 16, l.CXA_OB2, kCondensado);
    if (!l.CXA_OB3.trimmed().isEmpty())
        doc.ImpF(9, 16, l.CXA_OB3, kCondensado);
}

// The roll's summary: one credit column, and rows read from the shared query. Sales and closing
// rows are in bold.
void TCaixaImpressao::Bobina::resumo()
{
    doc.ImpF(Linha, 2, titulo(QStringLiteral("RESUMO"), 73), kNegritoCondensado);
    ++Linha;
    const std::pair<int, const char *> cab[] = {{2, "Movimento"}, {26, "Dinheiro"}, {39, "Cheque"},
                                                {48, "Cartao"},   {55, "Crediario"}, {70, "Total"}};
    for (const auto &[coluna, t] : cab)
        doc.ImpF(Linha, coluna, QString::fromLatin1(t), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    const bool isc = r.sim("PRS_ISC");
    Currency din, chq, crt, crd, total;
    for (m_caixa.m_resumo->First(); !m_caixa.m_resumo->Eof(); m_caixa.m_resumo->Next()) {
        ++Linha;
        const int tipo = int(inteiroDe(*m_caixa.m_resumo, "MCX_TIP"));
        const Currency tDin = moedaDe(*m_caixa.m_resumo, "TOTDIN"), tChq = moedaDe(*m_caixa.m_resumo, "TOTCHQ"),
                       tCrt = moedaDe(*m_caixa.m_resumo, "TOTCRT"), tCrd = moedaDe(*m_caixa.m_resumo, "TOTCRD");
        // Store credit carried in by the opening shows as zero unless the shop counts it, and it
        // then stays out of the row's total too.
        const bool semCredito = tipo == CashKind::Abertura && !isc;
        const TextFaces valores = tipo == CashKind::Venda || tipo == CashKind::Fechamento ? kNegritoCondensado : kCondensado;
        doc.ImpF(Linha, 2, cashKindRollLabel(tipo, CashStatementRoll::Bobina),
                 tipo == CashKind::Fechamento ? kNegritoCondensado : kCondensado);
        doc.ImpD(Linha, 34, cheio(QStringLiteral("###,##0.00"), tDin), valores);
        doc.ImpD(Linha, 45, cheio(QStringLiteral("###,##0.00"), tChq), valores);
        doc.ImpD(Linha, 54, cheio(QStringLiteral("#,##0.00"), tCrt), valores);
        doc.ImpD(Linha, 64, cheio(QStringLiteral("##,##0.00"), semCredito ? Currency() : tCrd), valores);
        // The sum of the row's parts, so the column adds up to the balance line's total.
        const Currency tTot = tDin + tChq + tCrt + (semCredito ? Currency() : tCrd);
        doc.ImpD(Linha, 75, cheio(QStringLiteral("###,##0.00"), tTot), valores);
        din += tDin;
        chq += tChq;
        crt += tCrt;
        // The credit sum takes the opening's part in any case; the balance line prints it only
        // with PRS_ISC on, when no row had it hidden.
        crd += tCrd;
        total += tTot;
    }
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, r.fechado() ? QStringLiteral("SALDO PROXIMO CAIXA") : QStringLiteral("SALDO ATUAL"), kNegritoCondensado);
    doc.ImpD(Linha, 34, cheio(QStringLiteral("###,##0.00"), din), kNegritoCondensado);
    doc.ImpD(Linha, 45, cheio(QStringLiteral("###,##0.00"), chq), kNegritoCondensado);
    doc.ImpD(Linha, 54, cheio(QStringLiteral("#,##0.00"), crt), kNegritoCondensado);
    doc.ImpD(Linha, 64, cheio(QStringLiteral("##,##0.00"), isc ? crd : Currency()), kNegritoCondensado);
    // With PRS_ISC off the balance is cash, cheque and card alone, so the credit of the sales rows
    // above is not in it.
    doc.ImpD(Linha, 75, cheio(QStringLiteral("###,##0.00"), isc ? total : din + chq + crt), kNegritoCondensado);
    Linha += 2;
}

// The page's stock table at the roll's width, on a single row of figures.
void TCaixaImpressao::Bobina::estoque()
{
    const QString m = QStringLiteral("###,0");
    doc.ImpF(Linha, 2, titulo(QStringLiteral("ESTOQUE"), 73), kNegritoCondensado);
    ++Linha;
    doc.ImpF(Linha, 4, QStringLiteral("Saldo |"), kCondensado);
    doc.ImpF(Linha, 21, QStringLiteral("S A I D A S      |"), kCondensado);
    doc.ImpF(Linha, 47, QStringLiteral("E N T R A D A S    |"), kCondensado);
    doc.ImpF(Linha, 70, QStringLiteral("Saldo"), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("Inicial |Vendas Transf Consig Outras| Devol Transf Consig Outras|   Final |"), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    ++Linha;
    // The bar is joined to the number, so the right edge given is the bar's column; the same holds
    // for the other cells that end in a bar.
    doc.ImpD(Linha, 11, cheio(m, r.inicial()) + QLatin1Char('|'), kCondensado);
    doc.ImpD(Linha, 17, cheio(m, r.estoqueDe("VENDAS")), kCondensado);
    doc.ImpD(Linha, 24, cheio(m, r.estoqueDe("TRANSFSAIDA")), kCondensado);
    doc.ImpD(Linha, 31, cheio(m, r.estoqueDe("REMESSACONSIGNADA")), kCondensado);
    doc.ImpD(Linha, 39, cheio(m, r.estoqueDe("OUTRASSAIDAS")) + QLatin1Char('|'), kCondensado);
    doc.ImpD(Linha, 45, cheio(m, r.estoqueDe("DEVOLUCAO")), kCondensado);
    doc.ImpD(Linha, 52, cheio(m, r.estoqueDe("TRANSFENTRADA")), kCondensado);
    doc.ImpD(Linha, 59, cheio(m, r.estoqueDe("DEVOLUCAOCONSIGNADA")), kCondensado);
    doc.ImpD(Linha, 67, cheio(m, r.estoqueDe("OUTRASENTRADAS")) + QLatin1Char('|'), kCondensado);
    doc.ImpD(Linha, 75, cheio(m, m_caixa.m_lista.CXA_QTD), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    Linha += 2;
}

// The same receipts and payments as on the page, with the date without the time, to fit the 75
// columns.
void TCaixaImpressao::Bobina::lancamentos(TSQLQuery &q, bool pagamentos)
{
    ++Linha;
    doc.ImpF(Linha, 2, titulo(pagamentos ? QStringLiteral("PAGAMENTOS") : QStringLiteral("RECEBIMENTOS"), 73), kNegritoCondensado);
    ++Linha;
    const std::pair<int, const char *> cab[] = {{2, "Lancto"}, {9, "Emissao"}, {20, "Historico"}, {70, "Valor"}};
    for (const auto &[coluna, t] : cab)
        doc.ImpF(Linha, coluna, QString::fromLatin1(t), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    Currency soma;
    for (q.First(); !q.Eof(); q.Next()) {
        ++Linha;
        doc.ImpF(Linha, 2, zeros(6, inteiroDe(q, "LANCTO")), kCondensado);
        doc.ImpF(Linha, 9, data(QStringLiteral("dd/mm/yyyy"), dataDe(q, "EMISSAO")), kCondensado);
        doc.ImpF(Linha, 20, pad(textoDe(q, "HISTORICO"), 40), kCondensado);
        doc.ImpD(Linha, 75, curto(QStringLiteral("##,0.00"), moedaDe(q, "TOTAL")), kCondensado);
        soma += moedaDe(q, "TOTAL");
    }
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 40, pagamentos ? QStringLiteral("TOTAL DOS PAGAMENTOS:") : QStringLiteral("TOTAL DOS RECEBIMENTOS:"),
             kNegritoCondensado);
    doc.ImpD(Linha, 75, curto(QStringLiteral("###,0.00"), soma), kNegritoCondensado);
    Linha += 2;
}

// Adds the entry number and the responsible person to the cheque columns. The name is cut at 12
// letters: it starts at column 63 and must end before the roll's edge.
void TCaixaImpressao::Bobina::chequesPagto()
{
    ++Linha;
    doc.ImpF(Linha, 2, titulo(QStringLiteral("CHEQUES UTILIZADOS NOS PAGAMENTOS"), 73), kNegritoCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("Banco Agencia Conta      Numero      Valor Vencimento Lancto Responsavel"),
             kCondensado);
    Cheques ch;
    TSQLQuery &q = *m_caixa.m_chequesPagto;
    for (q.First(); !q.Eof(); q.Next()) {
        ++Linha;
        doc.ImpF(Linha, 2, textoDe(q, "CHQ_BCO"), kCondensado);
        doc.ImpF(Linha, 8, textoDe(q, "CHQ_AGE"), kCondensado);
        doc.ImpF(Linha, 16, textoDe(q, "CHQ_CTA"), kCondensado);
        doc.ImpF(Linha, 27, textoDe(q, "CHQ_NRO"), kCondensado);
        doc.ImpD(Linha, 44, curto(QStringLiteral("###,0.00"), moedaDe(q, "CHQ_VLR")), kCondensado);
        doc.ImpF(Linha, 45, data(QStringLiteral("dd/mm/yyyy"), dataDe(q, "CHQ_DTV")), kCondensado);
        doc.ImpF(Linha, 56, zeros(6, inteiroDe(q, "CHQ_BMC")), kCondensado);
        doc.ImpF(Linha, 63, responsavel(q).left(12), kCondensado);
        ch.soma(q);
    }
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("MEDIA: ") + ch.media() + QStringLiteral(" DIAS"), kNegritoCondensado);
    doc.ImpD(Linha, 44, QStringLiteral("TOTAL: ") + curto(QStringLiteral("###,##0.00"), ch.valor), kNegritoCondensado);
    doc.ImpD(Linha, 75, QStringLiteral("QTIDADE de CHEQUE ") + zeros(3, ch.quantidade), kNegritoCondensado);
    Linha += 2;
}

// One line per sale with goods, additions or discounts and total; the payment split of the page
// layout does not fit. Shipments on consignment are already out of the shared query.
void TCaixaImpressao::Bobina::vendas()
{
    ++Linha;
    doc.ImpF(Linha, 2, titulo(QStringLiteral("VENDAS"), 73), kNegritoCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("Lancto Cliente                    |Ven Aco Dev|    Venda Des/Ac     Total"), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("----------------------------------+-----------+--------------------------"), kCondensado);
    Currency venda, acr, total;
    int n = 0;
    TSQLQuery &q = *m_caixa.m_vendas;
    for (q.First(); !q.Eof(); q.Next()) {
        ++Linha;
        doc.ImpF(Linha, 2, zeros(6, inteiroDe(q, "LANCTO")), kCondensado);
        doc.ImpF(Linha, 9, pad(textoDe(q, "CLIENTE"), 27) + QLatin1Char('|'), kCondensado);
        const char *const pecas[] = {"PECAS", "ACERTO", "DEVOL"};
        for (int k = 0; k < 3; ++k)
            if (moedaDe(q, pecas[k]) > Currency())
                doc.ImpD(Linha, 40 + 4 * k, CurrToStr(moedaDe(q, pecas[k])), kCondensado);
        doc.ImpF(Linha, 48, QStringLiteral("|"), kCondensado);
        doc.ImpD(Linha, 58, curto(QStringLiteral("###,0.00"), moedaDe(q, "VENDA")), kCondensado);
        doc.ImpD(Linha, 65, curto(QStringLiteral("###,0.00"), moedaDe(q, "ACR_DES")), kCondensado);
        doc.ImpD(Linha, 75, curto(QStringLiteral("###,0.00"), moedaDe(q, "TOTAL")), kCondensado);
        venda += moedaDe(q, "VENDA");
        acr += moedaDe(q, "ACR_DES");
        total += moedaDe(q, "TOTAL");
        ++n;
    }
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("VENDAS:"), kCondensado);
    doc.ImpD(Linha, 13, zeros(3, n), kCondensado);
    doc.ImpF(Linha, 41, QStringLiteral("TOTAL:"), kCondensado);
    doc.ImpD(Linha, 58, curto(QStringLiteral("###,0.00"), venda), kCondensado);
    doc.ImpD(Linha, 65, curto(QStringLiteral("###,0.00"), acr), kCondensado);
    doc.ImpD(Linha, 75, curto(QStringLiteral("###,0.00"), total), kCondensado);
    Linha += 2;
}

void TCaixaImpressao::Bobina::produtos()
{
    ++Linha;
    doc.ImpF(Linha, 2, titulo(QStringLiteral("PRODUTOS"), 73), kNegritoCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("Codigo            Descricao                                    Quantidade"), kCondensado);
    TSQLQuery &q = *m_caixa.m_produtos;
    for (q.First(); !q.Eof(); q.Next()) {
        ++Linha;
        doc.ImpF(Linha, 2, r.codigo(q), kCondensado);
        doc.ImpF(Linha, 20, pad(textoDe(q, "PRO_NOM"), 45), kCondensado);
        // The net quantity: 5 sold and 2 returned print 3. The consigned quantities of the query
        // are not shown on the rolls.
        doc.ImpD(Linha, 75, curto(QStringLiteral("###,##0"), moedaDe(q, "VENDA") - moedaDe(q, "DEVOLUCAO")), kCondensado);
    }
    Linha += 3;
}

// The last section of this roll, so it leaves no gap after its totals.
void TCaixaImpressao::Bobina::cheques()
{
    ++Linha;
    doc.ImpF(Linha, 2, titulo(QStringLiteral("CHEQUES ENVIADOS"), 73), kNegritoCondensado);
    ++Linha;
    const std::pair<int, const char *> cab[] = {{2, "Banco"},   {8, "Agencia"}, {16, "Conta"},
                                                {27, "Numero"}, {39, "Valor"},  {45, "Vencimento"}};
    for (const auto &[coluna, t] : cab)
        doc.ImpF(Linha, coluna, QString::fromLatin1(t), kCondensado);
    Cheques ch;
    TSQLQuery &q = *m_caixa.m_cheques;
    for (q.First(); !q.Eof(); q.Next()) {
        ++Linha;
        doc.ImpF(Linha, 2, textoDe(q, "CHQ_BCO"), kCondensado);
        doc.ImpF(Linha, 8, textoDe(q, "CHQ_AGE"), kCondensado);
        doc.ImpF(Linha, 16, textoDe(q, "CHQ_CTA"), kCondensado);
        doc.ImpF(Linha, 27, textoDe(q, "CHQ_NRO"), kCondensado);
        doc.ImpD(Linha, 44, curto(QStringLiteral("###,0.00"), moedaDe(q, "CHQ_VLR")), kCondensado);
        doc.ImpF(Linha, 45, data(QStringLiteral("dd/mm/yyyy"), dataDe(q, "CHQ_DTV")), kCondensado);
        ch.soma(q);
    }
    ++Linha;
    doc.ImpF(Linha, 2, regra(73), kCondensado);
    ++Linha;
    doc.ImpF(Linha, 2, QStringLiteral("MEDIA: ") + ch.media() + QStringLiteral(" DIAS"), kNegritoCondensado);
    doc.ImpD(Linha, 44, QStringLiteral("TOTAL: ") + curto(QStringLiteral("###,##0.00"), ch.valor), kNegritoCondensado);
}

// Works out the page length from the row counts, sets the shared document up for it and lets
// Bobina write the text. The count has to be finished before the document is opened, since the
// length is one of its options.
void TCaixaImpressao::ImprimeCaixaBobina()
{
    const Rolo r(*this);
    TTextPageDocument &doc = m_documento;
    // 26 is the base for the head and the space around the sections; each section then adds its
    // rows and a fixed number of lines. With three kinds of entry in the summary it becomes 26 + 3
    // + 6 = 35. A section that gains a heading line needs its figure raised here.
    int linhas = 26;
    if (r.resumo())
        linhas += m_resumo->RecordCount() + 6;
    if (r.estoque())
        linhas += 7;
    if (r.receber())
        linhas += m_receber->RecordCount() + 7;
    if (r.pagar())
        linhas += m_pagto->RecordCount() + 7;
    if (r.vendas())
        linhas += m_vendas->RecordCount() + 7;
    if (r.produtos())
        linhas += m_produtos->RecordCount() + 4;
    if (r.cheques())
        linhas += m_cheques->RecordCount() + 4;

    doc.SelecionaImpressoraPadrao();
    r.mapeiaBobina();
    TextPageOptions &o = doc.Opcoes();
    o.fontePadrao = TextFontSize::S17cpp;
    o.colunas = 75;
    o.linhas = linhas;
    o.linhasPorPolegada = 6;
    o.preview = false;
    o.previewZoom = -1;
    o.captionSetup = o.captionPreview = QStringLiteral("Extrato do Caixa");
    o.copias = 1;
    doc.Abrir();
    // A cancelled set-up still has to close the document and give the mapping back before leaving.
    if (!doc.Setup()) {
        doc.Fechar();
        r.restauraMapeamento();
        return;
    }
    try {
        Bobina(*this, r).imprime();
    } catch (...) {
        // The shared document must not stay open or mapped to the roll printer for the next report.
        doc.Descarta();
        r.restauraMapeamento();
        throw;
    }
    doc.Fechar();
    r.restauraMapeamento();
}

namespace {

// The narrow layouts' lines, each with the empty lines before it and its type.
struct LinhaRolo {
    // Counted before the text, so the gap belongs to the line that follows it.
    int brancas = 0;
    QString texto;
    // Chooses the condensed face, for rows that are longer than the paper's normal width.
    bool condensado = false;
    QByteArray codigos; // raw printer codes sent before the line's text
    // Marks an entry that sends its codes and takes no line of paper.
    bool soCodigos = false;
};

} // namespace

// Builds the whole statement as a list of texts and sends it to the printer's library at the end.
// A query that fails on the way therefore leaves nothing on the paper. The shared document is used
// only to select the default printer.
void TCaixaImpressao::ImprimeCaixaBematech()
{
    Rolo r(*this);
    m_documento.SelecionaImpressoraPadrao();
    Mp2032 &biblioteca = mp2032();
    const CaixaDaLista &l = m_lista;
    QStringList linhas;
    linhas << pad(r.loja(), 46) + hoje() << QStringLiteral("EXTRATO DO CAIXA") << QString()
           << QStringLiteral("CAIXA     PER   ABERTURA         FECHAMENTO       TRANSMISSAO")
           << FormatDateTime(QStringLiteral("dd/mm/yy"), l.MCX_DTA) + QStringLiteral("   ") + QString::number(l.MCX_PER)
                  + QStringLiteral("    ") + data(QStringLiteral("dd/mm/yy hh:nn"), l.CXA_DHA) + QStringLiteral("   ")
                  + (depoisDoZero(l.CXA_DHF) ? data(QStringLiteral("dd/mm/yy hh:nn"), l.CXA_DHF) : Espacos(14))
                  + QStringLiteral("   ")
                  + (depoisDoZero(l.CXA_DHT) ? data(QStringLiteral("dd/mm/yy hh:nn"), l.CXA_DHT) : Espacos(14))
           << QString() << QStringLiteral("FUNCIONARIO: ") + zeros(5, l.CXA_FUN) + QStringLiteral(" - ") + l.FUN_NOM.left(40)
           << QStringLiteral("OBSERVACAO.: ") + l.CXA_OB1;
    // 13 blanks are the length of the label above, so the further observations line up under the
    // first. Blank ones take no line.
    for (const QString &o : {l.CXA_OB2, l.CXA_OB3})
        if (!o.trimmed().isEmpty())
            linhas << Espacos(13) + o;
    const int w = 64;
    if (r.resumo()) {
        linhas << titulo(QStringLiteral("RESUMO"), w) << QStringLiteral("Movimento         Dinheiro    Cheque   Cartao  Crediario      Total");
        Currency din, chq, crt, crd, total;
        // PRS_ISC is not consulted in this layout: the opening's credit counts in its row, in the
        // credit column and in the balance.
        for (m_resumo->First(); !m_resumo->Eof(); m_resumo->Next()) {
            // The row's total is the sum of its parts, as the balance line's.
            const Currency a = moedaDe(*m_resumo, "TOTDIN"), b = moedaDe(*m_resumo, "TOTCHQ"),
                           c = moedaDe(*m_resumo, "TOTCRT"), d = moedaDe(*m_resumo, "TOTCRD"), t = a + b + c + d;
            // There are no column positions here. The cells line up because moeda fills each
            // amount to the length of its mask, so changing a mask shifts every cell to its right.
            linhas << cashKindRollLabel(int(inteiroDe(*m_resumo, "MCX_TIP")), CashStatementRoll::Bematech) + QLatin1Char(' ')
                          + cheio(QStringLiteral("##,##0.00"), a) + QLatin1Char(' ') + cheio(QStringLiteral("##,##0.00"), b)
                          + QLatin1Char(' ') + cheio(QStringLiteral("#,##0.00"), c) + QLatin1Char(' ')
                          + cheio(QStringLiteral("##,##0.00"), d) + QLatin1Char(' ') + cheio(QStringLiteral("###,##0.00"), t);
            din += a;
            chq += b;
            crt += c;
            crd += d;
            total += t;
        }
        // Both labels are 17 letters long, the same width on either side of the choice, so the
        // amounts stay in place.
        linhas << regra(w)
               << (r.fechado() ? QStringLiteral("SALDO SEGUINTE   ") : QStringLiteral("SALDO ATUAL      "))
                      + cheio(QStringLiteral("##,##0.00"), din) + QLatin1Char(' ') + cheio(QStringLiteral("##,##0.00"), chq)
                      + QLatin1Char(' ') + cheio(QStringLiteral("#,##0.00"), crt) + QLatin1Char(' ')
                      + cheio(QStringLiteral("##,##0.00"), crd) + QLatin1Char(' ') + cheio(QStringLiteral("###,##0.00"), total);
    }
    if (r.estoque()) {
        // Five letters per cell, to match the five-letter words in the heading.
        const QString m = QStringLiteral("####0");
        linhas << QString() << titulo(QStringLiteral("ESTOQUE"), w)
               << QStringLiteral("   Saldo|      S A I D A S      |    E N T R A D A S    |  Saldo")
               << QStringLiteral(" Inicial|Venda Trans Consi Outra|Devol Trans Consi Outra|  Final") << regra(w)
               << cheio(QStringLiteral("####,##0"), r.inicial()) + QLatin1Char('|') + cheio(m, r.estoqueDe("VENDAS"))
                      + QLatin1Char(' ') + cheio(m, r.estoqueDe("TRANSFSAIDA")) + QLatin1Char(' ')
                      + cheio(m, r.estoqueDe("REMESSACONSIGNADA")) + QLatin1Char(' ') + cheio(m, r.estoqueDe("OUTRASSAIDAS"))
                      + QLatin1Char('|') + cheio(m, r.estoqueDe("DEVOLUCAO")) + QLatin1Char(' ')
                      + cheio(m, r.estoqueDe("TRANSFENTRADA")) + QLatin1Char(' ') + cheio(m, r.estoqueDe("DEVOLUCAOCONSIGNADA"))
                      + QLatin1Char(' ') + cheio(m, r.estoqueDe("OUTRASENTRADAS")) + QLatin1Char('|')
                      + cheio(QStringLiteral("###,##0"), l.CXA_QTD)
               << regra(w);
    }
    // Written once for receipts and payments. The two total labels differ in their leading blanks,
    // so that the amounts end in the same place.
    const auto lancamentos = [&](TSQLQuery &q, bool pagamentos) {
        linhas << QString() << titulo(pagamentos ? QStringLiteral("PAGAMENTOS") : QStringLiteral("RECEBIMENTOS"), w)
               << QStringLiteral("Lancto Historico                                           Valor");
        Currency soma;
        for (q.First(); !q.Eof(); q.Next()) {
            linhas << zeros(6, inteiroDe(q, "LANCTO")) + QLatin1Char(' ') + pad(textoDe(q, "HISTORICO"), 49)
                          + cheio(QStringLiteral("##,##0.00"), moedaDe(q, "TOTAL"));
            soma += moedaDe(q, "TOTAL");
        }
        linhas << regra(w)
               << (pagamentos ? QStringLiteral("                                 TOTAL DOS PAGAMENTOS: ")
                              : QStringLiteral("                               TOTAL DOS RECEBIMENTOS: "))
                      + cheio(QStringLiteral("##,##0.00"), soma);
    };
    // The heading is matched by widths: 6, 8, 11 and 7 letters for bank, branch, account and
    // number, then 10 for the value. Longer texts are cut by pad, so they cannot push the value
    // aside.
    const auto cheques = [&](TSQLQuery &q, const QString &nome) {
        linhas << QString() << titulo(nome, w) << QStringLiteral("Banco Agencia Conta      Numero      Valor Vencimento");
        Cheques ch;
        for (q.First(); !q.Eof(); q.Next()) {
            linhas << pad(textoDe(q, "CHQ_BCO"), 6) + pad(textoDe(q, "CHQ_AGE"), 8) + pad(textoDe(q, "CHQ_CTA"), 11)
                          + pad(textoDe(q, "CHQ_NRO"), 7) + cheio(QStringLiteral("###,##0.00"), moedaDe(q, "CHQ_VLR"))
                          + QLatin1Char(' ') + data(QStringLiteral("dd/mm/yyyy"), dataDe(q, "CHQ_DTV"));
            ch.soma(q);
        }
        linhas << regra(w)
               << pad(QStringLiteral("MEDIA: ") + ch.media() + QStringLiteral(" DIAS"), 25) + QStringLiteral("TOTAL: ")
                      + cheio(QStringLiteral("###,##0.00"), ch.valor);
    };
    if (r.receber())
        lancamentos(*m_receber, false);
    if (r.pagar()) {
        lancamentos(*m_pagto, true);
        if (r.chequesPagto())
            cheques(*m_chequesPagto, QStringLiteral("CHEQUES UTILIZADOS NOS PAGAMENTOS"));
        // Separates the payments group from what follows, on top of the empty line each section
        // brings itself.
        linhas << QString() << QString();
    }
    if (r.vendas()) {
        linhas << QString() << titulo(QStringLiteral("VENDAS"), w)
               << QStringLiteral("Lancto Cliente            Ven Vco Dev     Venda Des/Ac     Total");
        Currency venda, acr, total;
        int n = 0;
        TSQLQuery &q = *m_vendas;
        for (q.First(); !q.Eof(); q.Next()) {
            linhas << zeros(6, inteiroDe(q, "LANCTO")) + QLatin1Char(' ') + pad(textoDe(q, "CLIENTE"), 19) + QLatin1Char(' ')
                          + cheio(QStringLiteral("###"), moedaDe(q, "PECAS")) + QLatin1Char(' ')
                          + cheio(QStringLiteral("###"), moedaDe(q, "ACERTO")) + QLatin1Char(' ')
                          + cheio(QStringLiteral("###"), moedaDe(q, "DEVOL")) + QLatin1Char(' ')
                          + cheio(QStringLiteral("##,##0.00"), moedaDe(q, "VENDA")) + QLatin1Char(' ')
                          + cheio(QStringLiteral("##0.00"), moedaDe(q, "ACR_DES")) + QLatin1Char(' ')
                          + cheio(QStringLiteral("##,##0.00"), moedaDe(q, "TOTAL"));
            // Goods, additions or discounts and totals are added row by row for the closing line,
            // together with the count.
            venda += moedaDe(q, "VENDA");
            acr += moedaDe(q, "ACR_DES");
            total += moedaDe(q, "TOTAL");
            ++n;
        }
        linhas << regra(w)
               << QStringLiteral("VENDAS: ") + zeros(3, n) + QStringLiteral("                    TOTAL: ")
                      + cheio(QStringLiteral("##,##0.00"), venda) + QLatin1Char(' ') + cheio(QStringLiteral("##0.00"), acr)
                      + QLatin1Char(' ') + cheio(QStringLiteral("##,##0.00"), total);
    }
    if (r.produtos()) {
        linhas << QString() << titulo(QStringLiteral("PRODUTOS"), w)
               << QStringLiteral("Codigo         Descricao                                  Qtdade");
        TSQLQuery &q = *m_produtos;
        for (q.First(); !q.Eof(); q.Next())
            linhas << pad(r.codigo(q), 15) + pad(textoDe(q, "PRO_NOM"), 42)
                          + cheio(QStringLiteral("###,##0"), moedaDe(q, "VENDA") - moedaDe(q, "DEVOLUCAO"));
    }
    if (r.cheques())
        cheques(*m_cheques, QStringLiteral("CHEQUES ENVIADOS"));
    // Empty lines that feed the paper after the last section.
    for (int k = 0; k < 8; ++k)
        linhas << QString();
    // One call per line in the system's 8-bit code page, condensed letters without styles.
    for (const QString &linha : std::as_const(linhas))
        biblioteca.FormataTX(linha.toLatin1() + "\r\n", 1, 0, 0, 0, 0);
}

void TCaixaImpressao::ImprimeCaixaDarumaDR700() { imprimeRoloEstreito(false); }

void TCaixaImpressao::ImprimeCaixaEpsonTM88()
{
    // Keyboard and mouse stay blocked for the pass and come back on every way out.
    BloqueiaEntradaUsuario(true);
    // The block is lifted on both ways out, by hand: any new return inside the try would have to
    // lift it too.
    try {
        imprimeRoloEstreito(true);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        throw;
    }
    BloqueiaEntradaUsuario(false);
}

// The narrow rolls' statement, Daruma DR700 (45 columns) or Epson TM-88 (42): its lines first,
// each with the empty lines before it and the printer codes it needs, then one pass on the printer.
class TCaixaImpressao::Estreito {
public:
    // Members are initialised in the order of their declaration, so epson has to stay declared
    // before w, wl, layout, cupom and hist, which are all chosen by it. The length 2 is given for
    // the code bytes explicitly, so it does not depend on a terminator.
    Estreito(TCaixaImpressao &ci, bool comEpson)
        : m_caixa(ci),
          r(ci),
          doc(ci.m_documento),
          epson(comEpson),
          w(epson ? 42 : 45),
          wl(epson ? 43 : 46),
          layout(epson ? CashStatementRoll::Epson : CashStatementRoll::Daruma),
          l(ci.m_lista),
          inicializa("\x1b\x40", 2),
          cupom(epson ? pad(QStringLiteral("    C U P O M   N A O   F I S C A L     "), 43)
                      : pad(QStringLiteral("     C U P O M    N A O    F I S C A L     "), 45)),
          hist(epson ? 26 : 29)
    {
    }

    // Fills the list of lines and must run before imprime, which only goes through that list.
    void monta();
    void imprime();

private:
    void linha(int brancas, const QString &t, bool condensado = false, const QByteArray &codigos = {})
    {
        // The last field is false: an entry made here has text to print, even if that text is
        // empty, and so takes a line.
        linhas.append({brancas, t, condensado, codigos, false});
    }
    // Each section's title goes with the printer's initialisation before it.
    void secao(int brancas, const QString &nome) { linha(brancas, titulo(nome, w), false, inicializa); }
    void cabecalho();
    void resumo();
    void estoque();
    void lancamentos(TSQLQuery &q, bool pagamentos);
    void cheques(TSQLQuery &q, const QString &nome);
    void vendas();
    void produtos();

    TCaixaImpressao &m_caixa;
    const Rolo r;
    TTextPageDocument &doc;
    const bool epson;
    const int w;
    // One letter more than w, for the head's lines; titles and rules keep to w.
    const int wl;
    const CashStatementRoll layout;
    const CaixaDaLista &l;
    // The statement in printing order. The position on the paper is worked out from it later, so
    // the sections need no line counter.
    QList<LinhaRolo> linhas;
    const QByteArray inicializa;
    const QString cupom;
    // The history's width is what the row has left: 6 digits, a blank and a 9-letter amount make
    // 16, and 26 more give the Epson's 42, 29 more the Daruma's 45.
    const int hist;
};

void TCaixaImpressao::imprimeRoloEstreito(bool epson)
{
    // All data is read in monta, before the document is mapped or opened. A failure there leaves
    // the shared document untouched.
    Estreito e(*this, epson);
    e.monta();
    e.imprime();
}

// Decides the order of the sections. No gaps are added between them here, because each title
// carries its own empty line before it.
void TCaixaImpressao::Estreito::monta()
{
    cabecalho();
    if (r.resumo())
        resumo();
    if (r.estoque())
        estoque();
    if (r.receber())
        lancamentos(*m_caixa.m_receber, false);
    if (r.pagar()) {
        lancamentos(*m_caixa.m_pagto, true);
        if (r.chequesPagto())
            cheques(*m_caixa.m_chequesPagto, QStringLiteral("CHEQUES UTILIZADOS NOS PAGAMENTOS"));
    }
    if (r.vendas())
        vendas();
    // The setting alone is tested, not r.produtos(), because the section still has something to
    // send when it has no rows.
    if (r.sim("PRS_IPV"))
        produtos();
    if (r.cheques())
        cheques(*m_caixa.m_cheques, QStringLiteral("CHEQUES ENVIADOS"));
    // The notice that this is no fiscal coupon closes the statement as it opened it, and the entry
    // with nine empty lines feeds the paper out.
    linha(2, cupom);
    linha(9, QStringLiteral(" \n\r"));
}

// The two printers differ in the blanks between the texts, in the year of the opening date and in
// the way observations are laid out. Closing and transmission get a line only once they have
// happened.
void TCaixaImpressao::Estreito::cabecalho()
{
    linha(0, cupom);
    linha(1, pad(r.loja(), wl));
    linha(0, pad(QStringLiteral("EXTRATO DO CAIXA") + Espacos(epson ? 7 : 10) + hoje(), wl));
    linha(1, pad(QStringLiteral("CAIXA.......: ") + FormatDateTime(QStringLiteral("dd/mm/yy"), l.MCX_DTA) + Espacos(epson ? 13 : 16)
                     + QStringLiteral("PER.: ") + QString::number(l.MCX_PER),
                 wl));
    linha(0, QStringLiteral("ABERTURA....: ") + data(epson ? QStringLiteral("dd/mm/yy hh:nn") : QStringLiteral("dd/mm/yyyy hh:nn"), l.CXA_DHA));
    if (depoisDoZero(l.CXA_DHF))
        linha(0, QStringLiteral("FECHAMENTO..: ") + data(QStringLiteral("dd/mm/yy hh:nn"), l.CXA_DHF));
    if (depoisDoZero(l.CXA_DHT))
        linha(0, QStringLiteral("TRANSMISSAO.: ") + data(QStringLiteral("dd/mm/yy hh:nn"), l.CXA_DHT));
    linha(1, pad(QStringLiteral("FUNCIONARIO: ") + zeros(5, l.CXA_FUN) + QStringLiteral(" - ") + l.FUN_NOM.left(40), wl));
    if (epson) {
        const QStringList obs{l.CXA_OB1, l.CXA_OB2, l.CXA_OB3};
        // On the Epson the label has a line of its own, printed when at least one observation has
        // text. The empty line after the block comes in either case.
        if (!(l.CXA_OB1 + l.CXA_OB2 + l.CXA_OB3).trimmed().isEmpty())
            linha(0, QStringLiteral("OBSERVACAO.: "));
        for (const QString &o : obs)
            if (!o.trimmed().isEmpty())
                linha(0, pad(QStringLiteral("  ") + o, 43));
        linha(0, QString());
    } else {
        // On the Daruma the first observation shares the line with its label, which is printed
        // even when the text is blank.
        linha(0, QStringLiteral("OBSERVACAO.: ") + l.CXA_OB1);
        for (const QString &o : {l.CXA_OB2, l.CXA_OB3})
            if (!o.trimmed().isEmpty())
                linha(0, pad(QStringLiteral("  ") + o, 46));
    }
}

// The Epson prints the credit as a column, in condensed letters. The Daruma has no room for it,
// but the credit is still in the row's total: 10.00, 5.00 and 3.00 shown with 2.00 of credit give
// 20.00.
void TCaixaImpressao::Estreito::resumo()
{
    secao(0, QStringLiteral("RESUMO"));
    if (epson)
        linha(0, QStringLiteral("Movimento     Dinheiro      Cheque      Cartao   Crediario         Total"), true);
    else
        linha(0, QStringLiteral("Movimento        Din  Cheque Cartao     Total"));
    Currency din, chq, crt, crd, total;
    // Masks of 11 and 13 letters. The balance line of the Epson adds up to 11 + 4 x 11 + 4 blanks
    // + 13 = 72 letters, far over the 42 of a normal line, which is why these rows are condensed.
    const QString m11 = QStringLiteral("####,##0.00"), m13 = QStringLiteral("##,###,##0.00");
    for (m_caixa.m_resumo->First(); !m_caixa.m_resumo->Eof(); m_caixa.m_resumo->Next()) {
        const Currency a = moedaDe(*m_caixa.m_resumo, "TOTDIN"), b = moedaDe(*m_caixa.m_resumo, "TOTCHQ"),
                       c = moedaDe(*m_caixa.m_resumo, "TOTCRT"), d = moedaDe(*m_caixa.m_resumo, "TOTCRD"),
                       t = a + b + c + d; // the sum of its parts, as the balance line's
        const QString rotulo = cashKindRollLabel(int(inteiroDe(*m_caixa.m_resumo, "MCX_TIP")), layout);
        if (epson)
            linha(0, rotulo + QLatin1Char(' ') + cheio(m11, a) + QLatin1Char(' ') + cheio(m11, b) + QLatin1Char(' ') + cheio(m11, c)
                         + QLatin1Char(' ') + cheio(m11, d) + QLatin1Char(' ') + cheio(m13, t),
                  true);
        else
            linha(0, rotulo + cheio(QStringLiteral("###0.00"), a) + QLatin1Char(' ') + cheio(QStringLiteral("###0.00"), b)
                         + QLatin1Char(' ') + cheio(QStringLiteral("##0.00"), c) + QLatin1Char(' ')
                         + cheio(QStringLiteral("#####0.00"), t));
        din += a;
        chq += b;
        crt += c;
        crd += d;
        total += t;
    }
    linha(0, regra(w));
    // The label is as wide as a row's label with the blank after it. On the Daruma it has 13
    // letters, and the four amounts with their blanks take 32, which fills the 45.
    if (epson)
        linha(0, (r.fechado() ? QStringLiteral("SALDO SEG  ") : QStringLiteral("SLD ATUAL  ")) + cheio(m11, din) + QLatin1Char(' ')
                     + cheio(m11, chq) + QLatin1Char(' ') + cheio(m11, crt) + QLatin1Char(' ') + cheio(m11, crd)
                     + QLatin1Char(' ') + cheio(m13, total),
              true);
    else
        linha(0, (r.fechado() ? QStringLiteral("SALDO SEG    ") : QStringLiteral("SLD ATUAL    "))
                     + cheio(QStringLiteral("###0.00"), din) + QLatin1Char(' ') + cheio(QStringLiteral("###0.00"), chq)
                     + QLatin1Char(' ') + cheio(QStringLiteral("##0.00"), crt) + QLatin1Char(' ')
                     + cheio(QStringLiteral("#####0.00"), total));
}

// The stock movement in blocks under each other, since one row of nine figures does not fit a
// narrow roll.
void TCaixaImpressao::Estreito::estoque()
{
    const QString m = QStringLiteral("####,##0");
    // The gap that fills the line: a blank, four cells of 8 letters and three gaps of 3 make 42 on
    // the Epson, and gaps of 4 make 45 on the Daruma.
    const QString junta = epson ? QStringLiteral("   ") : QStringLiteral("    ");
    secao(1, QStringLiteral("ESTOQUE"));
    linha(0, QStringLiteral(" Saldo Inicial.: ") + cheio(m, r.inicial()));
    linha(0, QStringLiteral(" S A I D A S"));
    linha(0, epson ? QStringLiteral("   Vendas   Transfer Consignado     Outras") : QStringLiteral("   Vendas    Transfer  Consignado      Outras"));
    linha(0, QLatin1Char(' ') + QStringList{cheio(m, r.estoqueDe("VENDAS")), cheio(m, r.estoqueDe("TRANSFSAIDA")),
                                            cheio(m, r.estoqueDe("REMESSACONSIGNADA")), cheio(m, r.estoqueDe("OUTRASSAIDAS"))}
                                    .join(junta));
    linha(0, QStringLiteral(" E N T R A D A S"));
    linha(0, epson ? QStringLiteral("Devolucao   Transfer Consignado     Outras") : QStringLiteral("Devolucao    Transfer  Consignado      Outras"));
    linha(0, QLatin1Char(' ') + QStringList{cheio(m, r.estoqueDe("DEVOLUCAO")), cheio(m, r.estoqueDe("TRANSFENTRADA")),
                                            cheio(m, r.estoqueDe("DEVOLUCAOCONSIGNADA")), cheio(m, r.estoqueDe("OUTRASENTRADAS"))}
                                    .join(junta));
    linha(0, QStringLiteral(" Saldo Final.: ") + cheio(QStringLiteral("###,##0"), l.CXA_QTD));
    linha(0, regra(w));
}

// Number, history and amount; the date is left out for lack of width. Payments arrive already
// positive from the query.
void TCaixaImpressao::Estreito::lancamentos(TSQLQuery &q, bool pagamentos)
{
    secao(1, pagamentos ? QStringLiteral("PAGAMENTOS") : QStringLiteral("RECEBIMENTOS"));
    linha(0, epson ? QStringLiteral("Lancto Historico                     Valor") : QStringLiteral("Lancto Historico                        Valor"));
    Currency soma;
    for (q.First(); !q.Eof(); q.Next()) {
        linha(0, zeros(6, inteiroDe(q, "LANCTO")) + QLatin1Char(' ') + pad(textoDe(q, "HISTORICO"), hist)
                     + cheio(QStringLiteral("##,##0.00"), moedaDe(q, "TOTAL")));
        soma += moedaDe(q, "TOTAL");
    }
    linha(0, regra(w));
    QString rotulo;
    // The leading blanks bring each label to 33 letters on the Epson and 36 on the Daruma, so the
    // 9-letter total ends at the edge of the roll, under the amounts.
    if (pagamentos)
        rotulo = epson ? QStringLiteral("           TOTAL DOS PAGAMENTOS: ") : QStringLiteral("              TOTAL DOS PAGAMENTOS: ");
    else
        rotulo = epson ? QStringLiteral("         TOTAL DOS RECEBIMENTOS: ") : QStringLiteral("            TOTAL DOS RECEBIMENTOS: ");
    linha(0, rotulo + cheio(QStringLiteral("##,##0.00"), soma));
}

// Serves both cheque lists, told apart by the title alone. Account widths of 8 and 11 are what
// makes the row 42 or 45 letters long.
void TCaixaImpressao::Estreito::cheques(TSQLQuery &q, const QString &nome)
{
    secao(1, nome);
    linha(0, epson ? QStringLiteral("Bco Ag    Conta   Numero    Valor     Vcto") : QStringLiteral("Bco Ag    Conta      Numero    Valor     Vcto"));
    Cheques ch;
    for (q.First(); !q.Eof(); q.Next()) {
        QString conta = textoDe(q, "CHQ_CTA");
        if (epson) {
            // The Epson statement prints the account as a number: separators and letters give 0.
            bool ok = false;
            const qint64 n = conta.toLongLong(&ok);
            // As a number the account also loses its leading zeros: "00123" prints 123. The result
            // is then cut or padded to 8 letters.
            conta = pad(QString::number(ok ? n : 0), 8);
        } else {
            conta = pad(conta, 11);
        }
        linha(0, pad(textoDe(q, "CHQ_BCO"), 4) + pad(textoDe(q, "CHQ_AGE"), 6) + conta + pad(textoDe(q, "CHQ_NRO"), 7)
                     + cheio(QStringLiteral("#,##0.00"), moedaDe(q, "CHQ_VLR")) + QLatin1Char(' ')
                     + data(QStringLiteral("dd/mm/yy"), dataDe(q, "CHQ_DTV")));
        ch.soma(q);
    }
    linha(0, regra(w));
    // The average is padded to 25 or 28 letters, which with the 7 of the label and the 10 of the
    // value fills the roll's width.
    linha(0, pad(QStringLiteral("MEDIA: ") + ch.media() + QStringLiteral(" DIAS"), epson ? 25 : 28) + QStringLiteral("TOTAL: ")
                 + cheio(QStringLiteral("###,##0.00"), ch.valor));
}

// Each sale shows its total only: 4 digits, a blank, the name, three blanks and 9 letters of
// amount fill the width. Goods and additions or discounts are still added up, and appear in the
// closing line.
void TCaixaImpressao::Estreito::vendas()
{
    secao(1, QStringLiteral("VENDAS"));
    linha(0, epson ? QStringLiteral("Lcto Cliente                         Total") : QStringLiteral("Lcto Cliente                            Total"));
    Currency venda, acr, total;
    int n = 0;
    TSQLQuery &q = *m_caixa.m_vendas;
    for (q.First(); !q.Eof(); q.Next()) {
        linha(0, zeros(4, inteiroDe(q, "LANCTO")) + QLatin1Char(' ') + pad(textoDe(q, "CLIENTE"), epson ? 25 : 28)
                     + QStringLiteral("   ") + cheio(QStringLiteral("##,##0.00"), moedaDe(q, "TOTAL")));
        venda += moedaDe(q, "VENDA");
        acr += moedaDe(q, "ACR_DES");
        total += moedaDe(q, "TOTAL");
        ++n;
    }
    linha(0, regra(w));
    if (epson) {
        // The Epson's first closing line doubles as the heading for the three amounts under it;
        // the Daruma prints them without names.
        linha(0, QStringLiteral("VENDAS: ") + zeros(3, n) + QStringLiteral("   Venda    Acr/Des       Total"));
        linha(0, QStringLiteral("TOTAL.: ") + cheio(QStringLiteral("####,##0.00"), venda) + QLatin1Char(' ')
                     + cheio(QStringLiteral("###,##0.00"), acr) + QLatin1Char(' ') + cheio(QStringLiteral("####,##0.00"), total));
    } else {
        linha(0, QStringLiteral("VENDAS: ") + zeros(3, n));
        linha(0, QStringLiteral("TOTAL.: ") + cheio(QStringLiteral("##,##0.00"), venda) + QLatin1Char(' ')
                     + cheio(QStringLiteral("##0.00"), acr) + QLatin1Char(' ') + cheio(QStringLiteral("##,##0.00"), total));
    }
}

void TCaixaImpressao::Estreito::produtos()
{
    // 15 letters of code, 20 or 23 of name and 7 of net quantity fill the width. The empty case
    // sends codes without taking a line.
    if (r.produtos()) {
        secao(1, QStringLiteral("PRODUTOS"));
        linha(0, epson ? QStringLiteral("Codigo         Descricao            Qtdade") : QStringLiteral("Codigo         Descricao               Qtdade"));
        TSQLQuery &q = *m_caixa.m_produtos;
        for (q.First(); !q.Eof(); q.Next())
            linha(0, pad(r.codigo(q), 15) + pad(textoDe(q, "PRO_NOM"), epson ? 20 : 23)
                         + cheio(QStringLiteral("###,##0"), moedaDe(q, "VENDA") - moedaDe(q, "DEVOLUCAO")));
    } else {
        // The initialisation goes out for the products section also when it has no rows.
        linhas.append({0, QString(), false, inicializa, true});
    }
}

// Sends the prepared lines through the shared document, without a set-up dialog. Once the document
// is open, every way out passes through termina, which closes or discards it and resets the
// options this pass changed.
void TCaixaImpressao::Estreito::imprime()
{
    r.mapeiaBobina();
    TextPageOptions &o = doc.Opcoes();
    o.fontePadrao = TextFontSize::S10cpp;
    o.colunas = 46;
    o.linhas = 1;
    o.linhasPorPolegada = 6;
    // Accents are switched off for this pass only; termina puts Transliterate back.
    o.acentuacao = TextAccents::SemAcento;
    o.preview = false;
    o.previewZoom = -1;
    o.captionSetup = o.captionPreview = QStringLiteral("Caixa");
    if (epson)
        o.titulo = QStringLiteral("Caixa");
    doc.Abrir();
    // Closing keeps the work and discarding drops it; the rest is the same for both. The options
    // go back to fixed values, not to the ones found on entry, so the next report finds a known
    // state.
    const auto termina = [&](bool imprime) {
        r.restauraMapeamento();
        if (imprime)
            doc.Fechar();
        else
            doc.Descarta();
        o.copias = 1;
        o.impressora = TextPrinterModel::Epson;
        o.acentuacao = TextAccents::Transliterate;
    };
    try {
        int Linha = 1;
        // The same two bytes as inicializa, written in decimal: hexadecimal 1b and 40 are 27 and
        // 64.
        doc.ImpASCII(1, 1, QStringLiteral("27 64"));
        for (const LinhaRolo &e : std::as_const(linhas)) {
            Linha += e.brancas;
            if (!e.codigos.isEmpty()) {
                // The codes are passed on as decimal numbers separated by blanks. The cast to
                // uchar matters where char is signed: a byte above 127 would otherwise be written
                // as a negative number.
                QStringList n;
                for (char b : e.codigos)
                    n << QString::number(uchar(b));
                doc.ImpASCII(1, 1, n.join(QLatin1Char(' ')));
            }
            // An entry with codes alone ends here, before Linha is advanced, so it takes no room
            // on the paper.
            if (e.soCodigos)
                continue;
            if (e.condensado)
                doc.ImpF(Linha, 1, e.texto, TextFace::Comp17);
            else
                doc.Imp(Linha, 1, e.texto);
            ++Linha;
        }
        if (epson) {
            // The paper cut goes on the last line; a printer that refuses it still ends the pass.
            try {
                // The loop leaves Linha one past the last text, hence the - 1.
                doc.ImpASCII(Linha - 1, 1, QStringLiteral("29 86 1"));
            } catch (const std::exception &) {
                // The cut is optional: the statement is already on the paper.
            }
            // Listed licences get one more code after the cut. It stands outside the inner try, so
            // a failure here goes to the outer handler and the document is discarded.
            if (contratoListado("CONTRATOS_CORTE_ESC_I", m_caixa.m_licenca))
                doc.ImpASCII(Linha - 1, 1, QStringLiteral("27 105"));
        } else {
            // The Daruma's closing code goes on the line after the last text, not on it.
            doc.ImpASCII(Linha, 1, QStringLiteral("27 109"));
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        termina(false);
        throw;
    }
    // Stays outside the try, so an exception raised while closing cannot run termina a second
    // time.
    termina(true);
}
