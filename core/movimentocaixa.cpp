// The till's records: kind names, tender columns, the open till and the movement writer.
#include <core/movimentocaixa.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>

#include <QtCore/QVariant>

#include <iterator>

namespace {

// One kind number with its UTF-8 name, for the main list and for the summary's own labels. Lookups
// scan the rows and compare the number, so the numbering may have gaps, such as the jump from 33
// to 99.
struct KindName {
    int kind;
    const char *name;
};

// Kinds and names as every list and statement of the till shows them.
const KindName kKinds[] = {
    {1, "Abertura do caixa"},
    {2, "Recebimento manual"},
    {3, "Pagamento manual"},
    {4, "Cheque manual"},
    {5, "Contas a receber"},
    {6, "Recebimento crediário"},
    {7, "Estorno do crediário"},
    {8, "Venda"},
    {9, "Entrada por transferência"},
    {10, "Saída por transferência"},
    {11, "Outras entradas (estoque)"},
    {12, "Outras saídas (estoque)"},
    {13, "Estorno de movimentos"},
    {14, "Venda cancelada"},
    {15, "Contas a pagar"},
    {16, "Devolução de venda"},
    {17, "Estorno pagar"},
    {18, "Crédito crediário"},
    {19, "Estorno crédito crediário"},
    {20, "Ajuste de caixa"},
    {21, "Manutenção de título"},
    {22, "Estorno troca controle pagamento"},
    {23, "Lançamento de pagar"},
    {24, "Pagamento comissão guia"},
    {25, "Estorno pagamento comissão guia"},
    {26, "Estorno recebimento/pagamento manual"},
    {27, "Estorno financeiro"},
    {28, "Estorno recebimento/pagamento fiscal"},
    {29, "Devolução de compra"},
    {30, "Receber títulos online"},
    {31, "Ativação/recarga cartão presente"},
    {32, "Estorno cartão presente"},
    {33, "Estorno Receber títulos online"},
    {99, "Fechamento do caixa"},
};

// A default QVariant is bound as SQL null. Zero therefore cannot be stored through this helper; it
// means that there is no value.
QVariant nullWhenZero(int value)
{
    return value == 0 ? QVariant() : QVariant(value);
}

// Each amount is rounded on its own just before it is bound. The total is not recomputed from the
// rounded tenders, so the caller has to supply amounts that already agree.
QVariant cents(Currency value)
{
    return QVariant::fromValue(value.roundTo(2));
}

} // namespace

// The local table holds only the kinds whose short name differs from the main list or is missing
// there; the rest fall through to cashKindName. Kind 8 gives "Vendas" from the table, kind 1 gives
// "Abertura do caixa" from the main list, and kind 36, found in neither, gives an empty string.
QString cashKindShortName(int kind)
{
    struct Curto {
        int kind;
        const char *name;
    };
    static const Curto curtos[] = {{8, "Vendas"},
                                   {9, "Entrada transferência"},
                                   {10, "Saída transferência"},
                                   {11, "Outras entradas"},
                                   {12, "Outras saídas"},
                                   {13, "Estorno de movtos"},
                                   {21, "Troca controle pagamento"},
                                   {22, "Est. troca controle pagto"},
                                   {25, "Estorno pagto comissão guia"},
                                   {26, "Estorno rec/pag manual"},
                                   {28, "Estorno rec/pag fiscal"},
                                   {29, "Devolução compra"},
                                   {30, "Receber títulos on-line"},
                                   {31, "Ativação cartão presente"},
                                   {33, "Estorno receber títulos on-line"},
                                   {34, "Reparcelamento"},
                                   {35, "Estorno reparcelamento"},
                                   {41, "Manutenção de título pagar"},
                                   {99, "Fechamento (RETIRADA)"}};
    // The names are raw UTF-8 bytes, so they are decoded with fromUtf8; a Latin-1 conversion would
    // break the accented letters.
    for (const Curto &c : curtos)
        if (c.kind == kind)
            return QString::fromUtf8(c.name);
    return cashKindName(kind);
}

// Same scheme as cashKindShortName but with its own table, and the two differ on purpose of use:
// kind 8 has no row here and reads "Venda", not "Vendas", while kind 16 reads "Devolução". Kinds
// 36 to 40 are named only here, so a change to one table does not carry over to the other.
QString cashKindSummaryName(int kind)
{
    static const KindName proprios[] = {{9, "Entrada transferência"},
                                        {10, "Saída transferência"},
                                        {11, "Outras entradas"},
                                        {12, "Outras saídas"},
                                        {16, "Devolução"},
                                        {30, "Receber cloud"},
                                        {33, "Estorno receber títulos on-line"},
                                        {34, "Reparcelamento"},
                                        {35, "Estorno reparcelamento"},
                                        {36, "Compra"},
                                        {37, "Adiantamento de cliente"},
                                        {38, "Estorno adiantamento de cliente"},
                                        {39, "Devolução adiantamento de cliente"},
                                        {40, "Estorno devolução adiantamento cliente"},
                                        {41, "Manutenção de título pagar"},
                                        {99, "Fechamento (RETIRADA)"}};
    for (const KindName &p : proprios)
        if (p.kind == kind)
            return QString::fromUtf8(p.name);
    return cashKindName(kind);
}

QString cashKindRollLabel(int kind, CashStatementRoll layout)
{
    // One label per printer layout, returned exactly as written, with no padding or trimming, so
    // an edited label must keep its width. Count characters, not bytes: "Saída transf.  " is 15
    // characters wide but takes 16 bytes in UTF-8.
    struct Rotulo {
        int kind;
        const char *bematech, *daruma, *epson;
    };
    // Kind 16 is the sale return and 17 the payable reversal, as the till names them.
    static const Rotulo rotulos[] = {
        {1, "Saldo inicial  ", "Sld Ini      ", "Sld Ini   "},
        {2, "Recebimentos   ", "Receb.       ", "Receb.    "},
        {3, "Pagamentos     ", "Pgmtos       ", "Pagtos    "},
        {4, "Cheque         ", "Cheque       ", "Cheque    "},
        {5, "Receber        ", "Receber      ", "Receber   "},
        {6, "Receb. cred.   ", "Rec Crd      ", "Rec Crd   "},
        {7, "Estor. cred.   ", "Est Crd      ", "Est Crd   "},
        {8, "Vendas         ", "Vendas       ", "Vendas    "},
        {9, "Ent. transf.   ", "Ent Tf       ", "Ent Tf    "},
        {10, "Saída transf.  ", "Sai Tf       ", "Sai Tf    "},
        {11, "Outras entradas", "Out Ent      ", "Out Ent   "},
        {12, "Outras saídas  ", "Out Sai      ", "Out Sai   "},
        {13, "Estorno movtos ", "Est Mvt      ", "Est Mvt   "},
        {14, "Venda cancelada", "Vnd Can      ", "Vnd Can   "},
        {15, "Contas a pagar ", "Pagar        ", "Pagar     "},
        {16, "Devolução      ", "Devolução    ", "Devolução "},
        {17, "Estorno pagar  ", "Est Pag      ", "Est Pag   "},
        {18, "Crédito credi. ", "Crédito Cred.", "Créd Cred."},
        {19, "Est. crediário ", "Est. Cred.   ", "Est Cred. "},
        {20, "Ajuste de caixa", "Ajuste de Cxa", "Ajus. Cxa "},
        {21, "Troca CTL pagto", "Trc Ctl Pgto ", "Tc Ctl Pg "},
        {22, "Est tc CTL pgto", "Est Tr Ctl Pg", "E Tc Ct Pg"},
        {23, "Lancto pagar   ", "Lancto Pagar ", "Lct Pagar "},
        {24, "Pagto com. guia", "Pagto com. gu", "Pag. guia "},
        {25, "Est p com. guia", "Est p com. gu", "Est. guia "},
        {26, "Est rec/pag man", "Est rec/pag m", "Es rec/pag"},
        {27, "Est financeiro ", "Es financeiro", "Est financ"},
        {28, "Est rec/pag fis", "Es rec/pag fi", "Est fiscal"},
        {29, "Devol. compra  ", "Devol. compra", "Dev compra"},
        {30, "Receber on-line", "Receber on-li", "Rec online"},
        {31, "Ativ cartão pre", "Ativ cart pre", "At car pre"},
        {32, "Est. cartão pre", "Est. cart pre", "Es car pre"},
        {33, "Est rec on-line", "Est rec on-li", "Es rec on "},
        {34, "Reparcelamento ", "Reparcel.    ", "Reparcel. "},
        {35, "Est. Reparcel. ", "Est. Reparcel", "Es Repar  "},
        {41, "Man. tít. pag.", "Man. tít. pag.", "Man. tít. pag."},
        {99, "Fech. RETIRADA ", "Fechamento   ", "Fechamento"},
    };
    // Bobina has no column in the table, so it leaves first; its names are not padded, and an
    // unknown kind gives an empty string. The choices below rely on this exit, as they treat
    // whatever is neither Bematech nor Daruma as Epson.
    if (layout == CashStatementRoll::Bobina)
        return cashKindShortName(kind);
    for (const Rotulo &r : rotulos)
        if (r.kind == kind)
            return QString::fromUtf8(layout == CashStatementRoll::Bematech ? r.bematech
                                     : layout == CashStatementRoll::Daruma ? r.daruma
                                                                           : r.epson);
    // Blanks instead of an empty string keep the text printed after the label in its column: kind
    // 36 gives 15 of them for Bematech, 13 for Daruma and 10 for Epson.
    return QString(layout == CashStatementRoll::Bematech ? 15 : layout == CashStatementRoll::Daruma ? 13 : 10,
                   QLatin1Char(' '));
}

// The last resort of the short and summary names. Kinds 34 to 41 have no row in the main list, so
// they come back empty from here.
QString cashKindName(int kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.name);
    return {};
}

// Follows the main list row by row, so a kind added there appears here at the same place. Kinds
// known only to the other label tables, such as 34 and 41, are not offered.
QList<int> cashKinds()
{
    QList<int> kinds;
    for (const KindName &k : kKinds)
        kinds.append(k.kind);
    return kinds;
}

const QList<CashTenderColumn> &cashTenderColumns()
{
    // Built on the first call and kept for the run, so the returned reference stays valid. This is
    // screen order, not the order of the insert in recordCashMovement: MCX_PIX is ninth here but
    // comes last among the tenders there, so match columns by name and not by position.
    static const QList<CashTenderColumn> columns = {
        {QStringLiteral("MCX_DIN"), QStringLiteral("Dinheiro")},
        {QStringLiteral("MCX_CHQ"), QStringLiteral("Cheque")},
        {QStringLiteral("MCX_CRT"), QStringLiteral("Cartão")},
        {QStringLiteral("MCX_CRD"), QStringLiteral("Crediário")},
        {QStringLiteral("MCX_CRS"), QStringLiteral("CredShop")},
        {QStringLiteral("MCX_FLH"), QStringLiteral("Folha")},
        {QStringLiteral("MCX_BLT"), QStringLiteral("Boleto")},
        {QStringLiteral("MCX_DPT"), QStringLiteral("Depósito")},
        {QStringLiteral("MCX_PIX"), QStringLiteral("Pix")},
        {QStringLiteral("MCX_CRP"), QStringLiteral("Cartão presente")},
        {QStringLiteral("MCX_CDV"), QStringLiteral("Créd. dev.")},
        {QStringLiteral("MCX_CRM"), QStringLiteral("Créd. manual")},
        {QStringLiteral("MCX_TCR"), QStringLiteral("Créd. troco")},
    };
    return columns;
}

OpenTill readOpenTill(FbTransaction &transaction)
{
    OpenTill till;
    // The value() indexes below follow this column order, from 0 for CXA_DTA to 8 for CXA_CRD; a
    // column added in the middle shifts all those after it.
    FbStatement st(transaction, QStringLiteral("select CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS, CXA_DIN, CXA_CHQ, "
                                               "CXA_CRT, CXA_CRD from CAIXA where CXA_DHF is null"));
    st.execute();
    // Only the first row is read. Without a row the defaults stand, with aberto false, which
    // recordCashMovement turns into its refusal.
    if (st.next()) {
        till.aberto = true;
        till.CXA_DTA = st.value(0).toDate();
        till.CXA_PER = st.value(1).toInt();
        till.CXA_FUN = st.value(2).toInt();
        till.CXA_DHA = st.value(3).toDateTime();
        till.CXA_STS = st.value(4).toInt();
        till.CXA_DIN = st.value(5).value<Currency>();
        till.CXA_CHQ = st.value(6).value<Currency>();
        till.CXA_CRT = st.value(7).value<Currency>();
        till.CXA_CRD = st.value(8).value<Currency>();
    }
    st.close();
    return till;
}

// Builds the same record as readOpenTill without a query, from the dataset's current row. CXA_DHF
// is not looked at, so the dataset must hold the open till and not a closed one.
OpenTill openTillFrom(const TClientDataSet &cdsCaixa)
{
    OpenTill till;
    if (!cdsCaixa.Active() || cdsCaixa.IsEmpty())
        return till;
    const auto field = [&](const char *name) { return cdsCaixa.FindField(QLatin1String(name)); };
    const TField *dta = field("CXA_DTA");
    const TField *per = field("CXA_PER");
    // Date and period are what a movement is filed under, so without these fields, or with a null
    // date, the till is reported as not open.
    if (!dta || !per || dta->IsNull())
        return till;
    till.aberto = true;
    till.CXA_DTA = dta->AsDate();
    till.CXA_PER = per->AsInteger();
    // The remaining fields are optional: a dataset opened without one of them still gives an open
    // till, with that member at its default.
    if (const TField *f = field("CXA_FUN"))
        till.CXA_FUN = f->AsInteger();
    if (const TField *f = field("CXA_DHA"))
        till.CXA_DHA = f->AsDateTime();
    if (const TField *f = field("CXA_STS"))
        till.CXA_STS = f->AsInteger();
    if (const TField *f = field("CXA_DIN"))
        till.CXA_DIN = f->AsCurrency();
    if (const TField *f = field("CXA_CHQ"))
        till.CXA_CHQ = f->AsCurrency();
    if (const TField *f = field("CXA_CRT"))
        till.CXA_CRT = f->AsCurrency();
    if (const TField *f = field("CXA_CRD"))
        till.CXA_CRD = f->AsCurrency();
    return till;
}

CashMovement CashMovement::negated() const
{
    CashMovement r = *this;
    // The total and the 13 tenders change sign together, so a sale of 50 paid as 30 in cash and 20
    // by card becomes -50, -30 and -20. The list is written by hand: a new tender column must be
    // added here as well as to the struct and the insert, or reversals would keep its sign.
    for (Currency *c : {&r.MCX_VLR, &r.MCX_DIN, &r.MCX_CHQ, &r.MCX_CRT, &r.MCX_CRD, &r.MCX_CRS, &r.MCX_FLH, &r.MCX_BLT,
                        &r.MCX_DPT, &r.MCX_CDV, &r.MCX_CRM, &r.MCX_TCR, &r.MCX_CRP, &r.MCX_PIX})
        *c = -*c;
    // Zero makes recordCashMovement draw a new code; the copied one would give the reversal the
    // code of the row it reverses.
    r.MCX_COD = 0;
    r.MCX_TRO = Currency(); // a reversal hands back no change
    return r;
}

Result<RecordedCashMovement> recordCashMovement(FbTransaction &transaction, const OpenTill &till,
                                                const CashMovement &movement, const QDateTime &agora)
{
    // Checked before a code is drawn or a statement is prepared. The refusal is returned, not
    // thrown, so callers have to look at the result.
    if (!till.aberto)
        return Failure(NoOpenTillError::text());
    RecordedCashMovement result;

    // Drawn inside the writer's transaction, right before the insert, so the code is
    // never taken by a movement that was not written.
    if (movement.MCX_COD > 0) {
        result.MCX_COD = movement.MCX_COD;
    } else {
        result.MCX_COD = int(transaction.generatorValue(QStringLiteral("GEN_MCX_COD")));
    }
    // Date and period come from the till, not from the clock: in a till dated the 10th, a movement
    // made after midnight keeps MCX_DTA on the 10th while MCX_DHE shows the 11th.
    result.MCX_DTA = till.CXA_DTA;
    result.MCX_PER = till.CXA_PER;
    result.MCX_DHE = agora;

    // The column list, the placeholders and the array below must stay in step. Null handling
    // differs by column: MCX_PLA and MCX_TRO are null only when the optional is empty, so a 0 in
    // them is stored as 0, whereas MCX_FUN and MCX_MCX turn 0 into null.
    FbStatement ins(transaction,
                    QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_DHE, MCX_TIP, MCX_VLR, "
                                   "MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, MCX_DPT, MCX_CDV, "
                                   "MCX_CRM, MCX_TCR, MCX_CRP, MCX_PIX, MCX_HIS, MCX_PLA, MCX_FUN, MCX_MCX, MCX_TRO) values "
                                   "(:DTA, :PER, :COD, :DHE, :TIP, :VLR, :DIN, :CHQ, :CRT, :CRD, :CRS, :FLH, :BLT, "
                                   ":DPT, :CDV, :CRM, :TCR, :CRP, :PIX, :HIS, :PLA, :FUN, :MCX, :TRO)"));
    // By position, in the order of the values above.
    const QVariant valores[] = {till.CXA_DTA,
                                till.CXA_PER,
                                result.MCX_COD,
                                agora,
                                movement.MCX_TIP,
                                cents(movement.MCX_VLR),
                                cents(movement.MCX_DIN),
                                cents(movement.MCX_CHQ),
                                cents(movement.MCX_CRT),
                                cents(movement.MCX_CRD),
                                cents(movement.MCX_CRS),
                                cents(movement.MCX_FLH),
                                cents(movement.MCX_BLT),
                                cents(movement.MCX_DPT),
                                cents(movement.MCX_CDV),
                                cents(movement.MCX_CRM),
                                cents(movement.MCX_TCR),
                                cents(movement.MCX_CRP),
                                cents(movement.MCX_PIX),
                                movement.MCX_HIS.left(50),
                                movement.MCX_PLA ? QVariant(*movement.MCX_PLA) : QVariant(),
                                nullWhenZero(movement.MCX_FUN),
                                nullWhenZero(movement.MCX_MCX),
                                movement.MCX_TRO ? cents(*movement.MCX_TRO) : QVariant()};
    // Parameters count from 0, so :DTA is 0 and :TRO is 23. Swapping two amounts in the array
    // would raise no error, as they share a type, and would book money under the wrong tender.
    for (int i = 0; i < int(std::size(valores)); ++i)
        ins.setParam(i, valores[i]);
    // Nothing is committed here; the caller's transaction decides. If execute throws, the result
    // is not returned, so a caller that receives one knows the insert went through.
    ins.execute();
    return result;
}
