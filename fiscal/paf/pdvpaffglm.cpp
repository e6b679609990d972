/*
 * Turns the F, G, L and M record lists into fixed-width text lines. Each writer sorts its list in
 * place and then hands one line per record to Add, so the caller's list stays in the written order
 * afterwards. The sorts compare text: keys are joined from record fields, with dates year first
 * and counters zero-padded, so that text order follows time and number. The two ticket writers
 * share the first part of their key through chaveBilhete. The writers do not call each other, so
 * the order of the groups in the output is the order in which the caller runs them.
 */
#include <fiscal/paf/pdvpaffglm.h>

namespace {

bool menorTextoFGLM(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Pads but never cuts: a value longer than largura keeps its full length inside the key.
QString esquerdaFGLM(const QString &v, int largura)
{
    return v.leftJustified(largura, QLatin1Char(' '));
}

// Zero padding makes text order agree with number order from 0 to 999999: 99 becomes 000099 and
// comes before 000100.
QString seisDigitos(qint64 v)
{
    return QString::number(v).rightJustified(6, QLatin1Char('0'));
}

// Year first and a 24-hour clock, so comparing the text compares the moments down to the second.
// An invalid date gives an empty text, which sorts before a valid one when it ends the key, as in
// F2.
QString momentoFGLM(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMddhhmmss")) : QString();
}

// Takes the base record, so L2 and M2 tickets both fit. The padding keeps the parts aligned: line
// "12" takes eight positions, so its digits never run into the date that follows.
QString chaveBilhete(const TRegistroBilhete &b)
{
    return b.CNPJ + esquerdaFGLM(b.ID_LINHA, 8) + momentoFGLM(b.DT_VIA) + esquerdaFGLM(b.NUM_FAB, 20);
}

} // namespace

void TPAF_F::LimpaRegistros()
{
    RegistroF2.Clear();
    RegistroF3.Clear();
    RegistroF4.Clear();
}

void TPAF_F::WriteRegistroF2()
{
    // The key starts with the company, while the written line starts with the public body
    // (CNPJ_ORG); the two orders are independent.
    const auto chave = [](const TRegistroF2 &f) {
        return f.CNPJ_EMP + esquerdaFGLM(f.COD_LOCAL, 20) + esquerdaFGLM(f.ID_LINHA, 8) + momentoFGLM(f.DT_PART);
    };
    RegistroF2.Sort(
        [&chave](const TRegistroF2 &a, const TRegistroF2 &b) { return menorTextoFGLM(chave(a), chave(b)); });
    // Index 0 exists only in a filled list. The test runs after the sort, so the record tested is
    // the one with the lowest key, not the first one inserted.
    if (RegistroF2.Count() > 0) {
        const TRegistroF2 &primeiro = RegistroF2[0];
        Check(CNPJValido(primeiro.CNPJ_EMP),
              QStringLiteral("(F2) MANIFESTO VIAGEM (CPNJ Empresa): O CNPJ \"%1\" digitado é inválido!"),
              {primeiro.CNPJ_EMP});
        Check(CNPJValido(primeiro.CNPJ_ORG),
              QStringLiteral("(F2) MANIFESTO VIAGEM (CPNJ Órgão): O CNPJ \"%1\" digitado é inválido!"),
              {primeiro.CNPJ_ORG});
    }
    for (const TRegistroF2 &f : RegistroF2)
        Add(Literal("F2") + Z(f.CNPJ_ORG, 14) + Z(f.CNPJ_EMP, 14) + Z(f.COD_LOCAL, 20) + Z(f.ID_LINHA, 8)
                + V(f.DESC_LINHA, 80, f.RegistroValido) + DataHora(f.DT_PART) + Z(f.COD_VIAGEM, 2),
            true);
}

void TPAF_F::WriteRegistroF3()
{
    const auto chave = [](const TRegistroF3 &f) { return f.NUM_FAB + seisDigitos(f.CCF) + seisDigitos(f.COO); };
    RegistroF3.Sort(
        [&chave](const TRegistroF3 &a, const TRegistroF3 &b) { return menorTextoFGLM(chave(a), chave(b)); });
    for (const TRegistroF3 &f : RegistroF3) {
        // The mark goes into the filled positions only.
        const QChar marca = f.RegistroValido ? QLatin1Char(' ') : QLatin1Char('?');
        // NUM_USU shows the record's state through its fill character, unlike F2, where V receives
        // the flag together with DESC_LINHA.
        Add(Literal("F3") + T(f.NUM_FAB, 20) + T(f.MF_ADICIONAL, 1) + T(f.MODELO_ECF, 20)
                + LFill(QString::number(f.NUM_USU), 2, false, marca) + I(f.CCF, 6) + I(f.COO, 6) + Z(f.COD_ORIG, 20)
                + Z(f.COD_DEST, 20) + N(f.VL_DOC, 14, 2) + T(f.ST, 1) + Z(f.COD_TSER, 2) + I(f.POLTRONA, 2),
            true);
    }
}

void TPAF_F::WriteRegistroF4()
{
    // The codes are compared as plain text without padding, so "10" comes before "9".
    RegistroF4.Sort([](const TRegistroF4 &a, const TRegistroF4 &b) { return menorTextoFGLM(a.COD_TSER, b.COD_TSER); });
    for (const TRegistroF4 &f : RegistroF4) {
        const QChar marca = f.RegistroValido ? QLatin1Char(' ') : QLatin1Char('?');
        Add(Literal("F4") + LFill(f.COD_TSER, 2, false, marca) + I(f.QTDE_TOTAL, 4), true);
    }
}

void TPAF_G::WriteRegistroG2()
{
    // Only the day is compared: two booths on the same day are equal to this comparison, and a
    // record without a valid date comes first.
    RegistroG2.Sort([](const TRegistroG2 &a, const TRegistroG2 &b) {
        const auto dia = [](const QDate &d) {
            return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
        };
        return menorTextoFGLM(dia(a.DT), dia(b.DT));
    });
    for (const TRegistroG2 &g : RegistroG2) {
        QString linha = Literal("G2") + Z(g.CNPJ, 14) + T(g.NUM_FAB, 20) + T(g.MF_ADICIONAL, 1) + T(g.TIPO_ECF, 7)
                        + T(g.MARCA_ECF, 20) + T(g.MODELO_ECF, 20) + I(g.NUM_CAB, 2) + Data(g.DT) + I(g.COO_INI, 6)
                        + I(g.COO_FIN, 6) + I(g.CCF_INI, 6) + I(g.CCF_FIN, 6);
        // The order inside the braces is the order of the columns in the line, so moving a name
        // moves its column. Each value takes nine positions with two decimals.
        for (const Currency &v :
             {g.VL_2EIX_SIMPLES, g.VL_2EIX_SIMPLES_MOTO, g.VL_2EIX_DUPLA, g.VL_3EIX_SIMPLES, g.VL_3EIX_DUPLA,
              g.VL_4EIX_SIMPLES, g.VL_4EIX_DUPLA, g.VL_5EIX_DUPLA, g.VL_6EIX_DUPLA, g.VL_OUTROS})
            linha += N(v, 9, 2);
        // The day's total is written as the record holds it, not summed from the values above, and
        // is one position wider than they are.
        linha += N(g.VL_TOTAL_DIA, 10, 2) + I(g.QTDE_VEIC_ISENTO, 6) + T(g.LOCALIZACAO, 250);
        Add(linha, true);
    }
}

void TPAF_L::WriteRegistroL2()
{
    // GNF, GRG and COO decide only between tickets that agree in company, line, trip and printer.
    // The key is rebuilt at each comparison, so it must depend on the record alone.
    const auto chave = [](const TRegistroL2 &l) {
        return chaveBilhete(l) + seisDigitos(l.GNF) + seisDigitos(l.GRG) + seisDigitos(l.COO);
    };
    RegistroL2.Sort(
        [&chave](const TRegistroL2 &a, const TRegistroL2 &b) { return menorTextoFGLM(chave(a), chave(b)); });
    // The line follows the M2 layout except in two places: GNF and GRG stand after COO where M2
    // has CCF before it, and there is no tax rate. A change to a shared column has to be made in
    // both writers.
    for (const TRegistroL2 &l : RegistroL2)
        Add(Literal("L2") + Z(l.CNPJ, 14) + T(l.IE, 14) + T(l.IM, 14) + T(l.NUM_FAB, 20) + T(l.MF_ADICIONAL, 1)
                + T(l.TIPO_ECF, 7) + T(l.MARCA_ECF, 20) + T(l.MODELO_ECF, 20) + I(l.NUM_USU, 2) + I(l.COO, 6)
                + I(l.GNF, 6) + I(l.GRG, 6) + DataHora(l.DT_EMI) + Z(l.COD_MOD, 2) + Z(l.COD_CAT, 2) + T(l.ID_LINHA, 8)
                + T(l.COD_ORIG, 20) + T(l.COD_DEST, 20) + Z(l.COD_TSER, 2) + DataHora(l.DT_VIA) + Z(l.TIP_VIA, 2)
                + I(l.POLTRONA, 7) + T(l.PLATAFORMA, 15) + Z(l.COD_DESC, 2) + N(l.VL_TARIFA, 8, 2)
                + N(l.VL_PEDAGIO, 8, 2) + N(l.VL_TAXA, 8, 2) + N(l.VL_TOTAL, 8, 2) + Z(l.FORM_PAG, 2)
                + N(l.VL_PAGO, 8, 2) + T(l.NOME_PAS, 50) + T(l.NDOC_PAS, 20) + T(l.SAC, 10) + T(l.AGENCIA, 30),
            true);
}

void TPAF_M::WriteRegistroM2()
{
    // The fiscal ticket has CCF in place of GNF and GRG, so its key is one counter shorter than
    // that of L2.
    const auto chave = [](const TRegistroM2 &m) { return chaveBilhete(m) + seisDigitos(m.CCF) + seisDigitos(m.COO); };
    RegistroM2.Sort(
        [&chave](const TRegistroM2 &a, const TRegistroM2 &b) { return menorTextoFGLM(chave(a), chave(b)); });
    // ALIQ stands between the fare and the toll, four positions wide, and so shifts every later
    // column against L2.
    for (const TRegistroM2 &m : RegistroM2)
        Add(Literal("M2") + Z(m.CNPJ, 14) + T(m.IE, 14) + T(m.IM, 14) + T(m.NUM_FAB, 20) + T(m.MF_ADICIONAL, 1)
                + T(m.TIPO_ECF, 7) + T(m.MARCA_ECF, 20) + T(m.MODELO_ECF, 20) + I(m.NUM_USU, 2) + I(m.CCF, 6)
                + I(m.COO, 6) + DataHora(m.DT_EMI) + Z(m.COD_MOD, 2) + Z(m.COD_CAT, 2) + T(m.ID_LINHA, 8)
                + T(m.COD_ORIG, 20) + T(m.COD_DEST, 20) + Z(m.COD_TSER, 2) + DataHora(m.DT_VIA) + Z(m.TIP_VIA, 2)
                + I(m.POLTRONA, 7) + T(m.PLATAFORMA, 15) + Z(m.COD_DESC, 2) + N(m.VL_TARIFA, 8, 2) + N(m.ALIQ, 4, 2)
                + N(m.VL_PEDAGIO, 8, 2) + N(m.VL_TAXA, 8, 2) + N(m.VL_TOTAL, 8, 2) + Z(m.FORM_PAG, 2)
                + N(m.VL_PAGO, 8, 2) + T(m.NOME_PAS, 50) + T(m.NDOC_PAS, 20) + T(m.SAC, 10) + T(m.AGENCIA, 30),
            true);
}
