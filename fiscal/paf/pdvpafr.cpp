/*
 * Writes a tree of printer records as flat lines R01 to R07. WriteRegistroR01 is the single public
 * writer and drives the private ones, register by register across all printers, so the tree must
 * be filled completely before the call. Each step sorts its own list in place, and the later steps
 * that walk a parent list rely on the order left by the step before. The R03 and R05 counters add
 * up across calls until LimpaRegistros.
 */
#include <fiscal/paf/pdvpafr.h>

#include <algorithm>
#include <vector>

namespace {

// The sort keys compare as text, so 100 comes before 99 as it did in the files already handed in.
QString d2(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Also used for counters that are written nine positions wide; past six digits the key simply
// grows longer.
QString d6(int v)
{
    return QString::number(v).rightJustified(6, QLatin1Char('0'));
}

// Sorts the caller's list itself, not a copy. chave runs twice per comparison, so it must be cheap
// and depend only on the record.
template<typename T, typename Chave> void ordena(TPdvPAFLista<T> &lista, Chave chave)
{
    lista.Sort([&](const T &a, const T &b) { return QString::compare(chave(a), chave(b), Qt::CaseInsensitive) < 0; });
}

// One payment on its way to the common R07 list. The record stays in its parent's list and is only
// pointed to, so those lists must not change while the pointers are in use. The parent's NUM_USU
// travels along because the payment has none.
struct PagamentoR07 {
    TRegistroR07 *registro;
    int numUsuPai;
    QString chave;
};

} // namespace

void TPAF_R::LimpaRegistros()
{
    // The R02 to R07 records live inside the R01 ones, so clearing this list drops the whole tree.
    RegistroR01.Clear();
    RegistroR03Count = 0;
    RegistroR05Count = 0;
    RegistroR07Count = 0;
}

// The common start of the R02 to R07 lines. The printer's data comes from r01, but valido is the
// state of the child record, so a changed coupon is marked in its own line and not in those of its
// siblings.
QString TPAF_R::cabecalho(const char *codigo, const TRegistroR01 &r01, bool valido) const
{
    return Literal(codigo) + T(r01.NUM_FAB, 20) + T(r01.MF_ADICIONAL, 1) + V(r01.MODELO_ECF, 20, valido);
}

QString TPAF_R::hora(const QTime &v, bool nulo) const
{
    // LFill is given a date with the time; the day is arbitrary and does not reach the line, as
    // the format has only time parts. An invalid time goes in as an invalid QDateTime, with nulo
    // passed on for that case.
    return LFill(v.isValid() ? QDateTime(QDate(2000, 1, 1), v) : QDateTime(), QStringLiteral("hhnnss"), nulo);
}

void TPAF_R::WriteRegistroR01()
{
    // Has to come first: every later loop walks the printers in this order, and the test below
    // takes the one that sorts to the front.
    ordena(RegistroR01, [](const TRegistroR01 &r) { return d2(r.NUM_SEQ_ECF); });
    if (RegistroR01.Count() > 0) {
        const TRegistroR01 &p = RegistroR01[0];
        Check(CNPJValido(p.CNPJ), QStringLiteral("(R01) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"),
              {p.CNPJ});
        Check(CNPJValido(p.CNPJ_SH), QStringLiteral("(R01) SOFTHOUSE: O CNPJ \"%1\" digitado é inválido!"),
              {p.CNPJ_SH});
    }
    // Two marks are independent here: RegistroValido acts on MODELO_ECF, InclusaoExclusao on
    // NOME_SH. The latter is negated because V expects true for a valid record.
    for (const TRegistroR01 &r : RegistroR01)
        Add(Literal("R01") + T(r.NUM_FAB, 20) + T(r.MF_ADICIONAL, 1) + T(r.TIPO_ECF, 7) + T(r.MARCA_ECF, 20)
                + V(r.MODELO_ECF, 20, r.RegistroValido) + T(r.VERSAO_SB, 10) + Data(r.DT_INST_SB)
                + hora(r.HR_INST_SB, true) + I(r.NUM_SEQ_ECF, 3) + Z(r.CNPJ, 14) + T(r.IE, 14) + Z(r.CNPJ_SH, 14)
                + T(r.IE_SH, 14) + T(r.IM_SH, 14) + V(r.NOME_SH, 40, !r.InclusaoExclusao) + T(r.NOME_PAF, 40)
                + T(r.VER_PAF, 10) + T(r.COD_MD5, 32) + Data(r.DT_INI) + Data(r.DT_FIN) + T(r.ER_PAF_ECF, 4),
            true);
    // One loop per register keeps the lines grouped by type: with two printers, the R02 lines of
    // both come before the first R03 line.
    for (TRegistroR01 &r : RegistroR01)
        WriteRegistroR02(r);
    // Must follow the R02 loop, which has sorted each RegistroR02; the R03 groups then come in the
    // same order as their parents' lines.
    for (TRegistroR01 &r : RegistroR01)
        for (TRegistroR02 &z : r.RegistroR02)
            WriteRegistroR03(z, r);
    for (TRegistroR01 &r : RegistroR01)
        WriteRegistroR04(r);
    // Depends in the same way on the coupon order set by WriteRegistroR04.
    for (TRegistroR01 &r : RegistroR01)
        for (TRegistroR04 &c : r.RegistroR04)
            WriteRegistroR05(c, r);
    for (TRegistroR01 &r : RegistroR01)
        WriteRegistroR06(r);
    for (TRegistroR01 &r : RegistroR01)
        WriteRegistroR07(r);
}

void TPAF_R::WriteRegistroR02(TRegistroR01 &r01)
{
    ordena(r01.RegistroR02, [](const TRegistroR02 &r) { return d2(r.NUM_USU) + d6(r.CRZ) + d6(r.CRO); });
    for (const TRegistroR02 &r : r01.RegistroR02)
        Add(cabecalho("R02", r01, r.RegistroValido) + I(r.NUM_USU, 2) + I(r.CRZ, 6) + I(r.COO, 9) + I(r.CRO, 6)
                + Data(r.DT_MOV) + Data(r.DT_EMI) + hora(r.HR_EMI, false) + N(r.VL_VBD, 14, 2) + T(r.PAR_ECF, 1),
            true);
}

void TPAF_R::WriteRegistroR03(TRegistroR02 &r02, const TRegistroR01 &r01)
{
    // Padding to the seven positions of the column makes a shorter code compare as if filled with
    // spaces.
    ordena(r02.RegistroR03, [](const TRegistroR03 &r) { return r.TOT_PARCIAL.leftJustified(7, QLatin1Char(' ')); });
    for (const TRegistroR03 &r : r02.RegistroR03)
        Add(cabecalho("R03", r01, r.RegistroValido) + I(r02.NUM_USU, 2) + I(r02.CRZ, 6) + T(r.TOT_PARCIAL, 7)
                + N(r.VL_ACUM, 13, 2),
            true);
    // Added once per reduction, so the field ends as the sum over all printers.
    RegistroR03Count += r02.RegistroR03.Count();
}

void TPAF_R::WriteRegistroR04(TRegistroR01 &r01)
{
    // Coupons are ordered by NUM_CONT, whereas their payments in R07 follow the coupon's COO.
    ordena(r01.RegistroR04, [](const TRegistroR04 &r) { return d2(r.NUM_USU) + d6(r.NUM_CONT); });
    for (const TRegistroR04 &r : r01.RegistroR04)
        Add(cabecalho("R04", r01, r.RegistroValido) + I(r.NUM_USU, 2) + I(r.NUM_CONT, 9) + I(r.COO, 9) + Data(r.DT_INI)
                + N(r.SUB_DOCTO, 14, 2) + N(r.SUB_DESCTO, 13, 2) + T(r.TP_DESCTO, 1) + N(r.SUB_ACRES, 13, 2)
                + T(r.TP_ACRES, 1) + N(r.VL_TOT, 14, 2) + T(r.CANC, 1) + N(r.VL_CA, 13, 2) + T(r.ORDEM_DA, 1)
                + T(r.NOME_CLI, 40) + Z(r.CNPJ_CPF, 14),
            true);
}

void TPAF_R::WriteRegistroR05(TRegistroR04 &r04, const TRegistroR01 &r01)
{
    // Compared as numbers, unlike the text keys, so item 100 comes after item 99.
    r04.RegistroR05.Sort([](const TRegistroR05 &a, const TRegistroR05 &b) { return a.NUM_ITEM < b.NUM_ITEM; });
    // NUM_USU and COO come from the coupon. An item NUM_CONT of -1 takes the coupon's too, while 0
    // is written as 0. QTDE_DECIMAL and VL_DECIMAL set the decimals of quantity and unit price and
    // are repeated at the end of the line, so the two fields can be interpreted.
    for (const TRegistroR05 &r : r04.RegistroR05)
        Add(cabecalho("R05", r01, r.RegistroValido) + I(r04.NUM_USU, 2) + I(r04.COO, 9)
                + I(r.NUM_CONT == -1 ? r04.NUM_CONT : r.NUM_CONT, 9) + I(r.NUM_ITEM, 3) + T(r.COD_ITEM, 14)
                + T(r.DESC_ITEM, 100) + N(r.QTDE_ITEM, 7, r.QTDE_DECIMAL) + T(r.UN_MED, 3)
                + N(r.VL_UNIT, 8, r.VL_DECIMAL) + N(r.DESCTO_ITEM, 8, 2) + N(r.ACRES_ITEM, 8, 2)
                + N(r.VL_TOT_ITEM, 14, 2) + T(r.COD_TOT_PARC, 7) + T(r.IND_CANC, 1) + N(r.QTDE_CANC, 7, 2)
                + N(r.VL_CANC, 13, 2) + N(r.VL_CANC_ACRES, 13, 2) + T(r.IAT, 1) + T(r.IPPT, 1) + I(r.QTDE_DECIMAL, 1)
                + I(r.VL_DECIMAL, 1),
            true);
    RegistroR05Count += r04.RegistroR05.Count();
}

void TPAF_R::WriteRegistroR06(TRegistroR01 &r01)
{
    ordena(r01.RegistroR06, [](const TRegistroR06 &r) { return d2(r.NUM_USU) + d6(r.COO); });
    for (const TRegistroR06 &r : r01.RegistroR06)
        Add(cabecalho("R06", r01, r.RegistroValido) + I(r.NUM_USU, 2) + I(r.COO, 9) + I(r.GNF, 6) + I(r.GRG, 6)
                + I(r.CDC, 4) + T(r.DENOM, 2) + Data(r.DT_FIN) + hora(r.HR_FIN, true),
            true);
}

void TPAF_R::WriteRegistroR07(TRegistroR01 &r01)
{
    // The payments of coupons and of other documents are written as one list, by their parents'
    // order counter whatever the parent's kind.
    std::vector<PagamentoR07> todos;
    // Generic because coupons and other documents are unrelated types that share NUM_USU, COO and
    // RegistroR07. NUM_USU 1, COO 123, GNF 0 and CCF 45 give the key 01 000123 000000 000045,
    // without the spaces, followed by MP padded to 15.
    const auto junta = [&](auto &pais) {
        // The loops must go by reference: the stored pointers would dangle if they pointed into
        // copies.
        for (auto &pai : pais)
            for (TRegistroR07 &p : pai.RegistroR07)
                todos.push_back(
                    {&p, pai.NUM_USU,
                     d2(pai.NUM_USU) + d6(pai.COO) + d6(p.GNF) + d6(p.CCF) + p.MP.leftJustified(15, QLatin1Char(' '))});
    };
    junta(r01.RegistroR04);
    junta(r01.RegistroR06);
    // Stable, so payments with equal keys keep their collected order, those of coupons ahead of
    // those of other documents.
    std::stable_sort(todos.begin(), todos.end(), [](const PagamentoR07 &a, const PagamentoR07 &b) {
        return QString::compare(a.chave, b.chave, Qt::CaseInsensitive) < 0;
    });
    for (const PagamentoR07 &g : todos) {
        const TRegistroR07 &r = *g.registro;
        // COO here is the payment's own field, while the position in the list came from the
        // parent's COO.
        Add(cabecalho("R07", r01, r.RegistroValido) + I(g.numUsuPai, 2) + I(r.COO, 9) + I(r.CCF, 9) + I(r.GNF, 6)
                + T(r.MP, 15) + N(r.VL_PAGTO, 13, 2) + T(r.IND_EST, 1) + N(r.VL_EST, 13, 2),
            true);
    }
}
