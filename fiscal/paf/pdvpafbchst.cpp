/*
 * Turns the records of the B, C, H, S and T groups into fixed-width lines. The detail writers sort
 * their list in place, then build each line from width helpers in the order the layout fixes and
 * hand it to Add. In B, C, H and T the detail method raises a total in the group's 9 record and
 * the 9 method prints it, so the 9 method has to run last; LimpaRegistros resets that total.
 * Failed identity checks are only reported: the line is added all the same.
 */
#include <fiscal/paf/pdvpafbchst.h>

namespace {

// A strict "less than", as a sort needs: texts that differ only in case count as equal, and
// neither goes before the other.
bool menorTextoBCHST(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Year first, so that comparing the texts compares the dates: "20240131" comes before "20240201".
// An invalid date gives an empty text, and a sort key then begins with the next field.
QString diaBCHST(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString horaBCHST(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hhmmss")) : QString();
}

// Drops punctuation so that a formatted number fits its field: "1.2-3" becomes "123". Only the
// ASCII digits pass, and a text without them gives an empty result.
QString digitosBCHST(const QString &v)
{
    QString r;
    for (QChar c : v)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

// Sorts by pump, then nozzle, then opening reading. The zeros make text order follow number order:
// 10.5 gives 1050 and 100 gives 10000, and without padding "10000" would come before "1050".
// Readings that differ only beyond the second decimal, such as 10.501 and 10.509, get the same
// key.
QString chaveC2(const TRegistroC2 &c)
{
    // The reading in hundredths, truncated: 10.5 sorts before 100.
    const qint64 centesimos = c.ENCERRANTE_INICIAL.raw() / 100;
    return c.BOMBA + c.BICO + QString::number(centesimos).rightJustified(15, QLatin1Char('0'));
}

} // namespace

// The shared first line of the B, C and T groups. marca is true when the record must carry the
// mark, while V takes the opposite, true for a valid record, hence the negation.
void TPafEstabelecimentoBCT::linhaEstabelecimento(const char *codigo, const TRegistroX1 &r, bool marca)
{
    Add(Literal(codigo) + Z(r.CNPJ, 14) + T(r.IE, 14) + T(r.IM, 14) + V(r.RAZAOSOCIAL, 50, !marca), true);
}

void TPAF_B::LimpaRegistros()
{
    // Assigning a default record also clears InclusaoExclusao, so a mark from an earlier file does
    // not pass to the next.
    RegistroB1 = {};
    RegistroB2.Clear();
    RegistroB9 = {};
}

void TPAF_B::WriteRegistroB1()
{
    const TRegistroB1 &r = RegistroB1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(B1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(B1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    linhaEstabelecimento("B1", r, r.InclusaoExclusao);
}

// The CNPJ of every line comes from B1, so B1 must be filled even when WriteRegistroB1 is not
// called. The total grows with each call: two runs over 3 records leave 6 unless LimpaRegistros
// comes between.
void TPAF_B::WriteRegistroB2(TLayoutPAF Layout)
{
    const QString cnpj = RegistroB1.CNPJ;
    Check(CNPJValido(cnpj),
          QStringLiteral("(B2) REGISTRO DE SUBSTITUIÇÃO DA PLACA ELETRÓNICA DE GERENCIAMENTO DE BOMBA DE "
                         "COMBUSTIVEL: O CNPJ \"%1\" digitado é inválido!"),
          {cnpj});
    // By day, then pump, then nozzle; the hour takes no part in the key.
    RegistroB2.Sort([](const TRegistroB2 &a, const TRegistroB2 &b) {
        return menorTextoBCHST(diaBCHST(a.DATA) + a.BOMBA + a.BICO, diaBCHST(b.DATA) + b.BOMBA + b.BICO);
    });
    const bool nfce = Layout == TLayoutPAF::lpPAFNFCe;
    for (const TRegistroB2 &b : RegistroB2) {
        QString linha = Literal("B2") + Z(cnpj, 14) + T(b.BOMBA, 3) + T(b.BICO, 3);
        // The two layouts differ in two places: the electronic-note one adds the 2-character TIPO
        // here and leaves out the two 15-character seal numbers further down.
        if (nfce)
            linha += T(b.TIPO, 2);
        linha += Data(b.DATA) + horaBCHST(b.HORA) + V(b.MOTIVO, 50, b.RegistroValido) + Z(b.CNPJ_EMPRESA, 14)
                 + Z(b.CPF_TECNICO, 11);
        if (!nfce)
            linha += T(b.NRO_LACRE_ANTES, 15) + T(b.NRO_LACRE_APOS, 15);
        linha += N(b.ENCERRANTE_ANTES, 15, 2) + N(b.ENCERRANTE_APOS, 15, 2);
        Add(linha, true);
        ++RegistroB9.TOT_REG;
    }
}

void TPAF_B::WriteRegistroB9()
{
    const TRegistroB1 &r = RegistroB1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(B9) TOTALIZAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), QStringLiteral("(B9) TOTALIZAÇÃO: A Inscrição Estadual \"%1\" digitada é inválida!"),
          {r.IE});
    // TOT_REG is whatever WriteRegistroB2 has counted on this same writer; before that call it
    // still has its start value.
    Add(Literal("B9") + Z(r.CNPJ, 14) + T(r.IE, 14) + I(RegistroB9.TOT_REG, 6), true);
}

void TPAF_C::LimpaRegistros()
{
    RegistroC1 = {};
    RegistroC2.Clear();
    RegistroC9 = {};
}

void TPAF_C::WriteRegistroC1()
{
    const TRegistroC1 &r = RegistroC1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(C1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(C1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    linhaEstabelecimento("C1", r, r.InclusaoExclusao);
}

// The layouts share the pump, nozzle, date, hour and readings, but the printers' one adds the
// supply number, tank, fuel, status, document and volume. A field added to one branch does not
// reach the other.
void TPAF_C::WriteRegistroC2(TLayoutPAF Layout)
{
    const QString cnpj = RegistroC1.CNPJ;
    Check(CNPJValido(cnpj),
          QStringLiteral("(C2) CONTROLE DE ABASTECIMENTO E ENCERRANTE: O CNPJ \"%1\" digitado é inválido!"), {cnpj});
    RegistroC2.Sort([](const TRegistroC2 &a, const TRegistroC2 &b) { return menorTextoBCHST(chaveC2(a), chaveC2(b)); });
    // The bars keep neighbouring statuses apart, so a text running from the end of one into the
    // next finds no match.
    static const QString emitidos = QStringLiteral("|EMITIDOCFN|EMITIDOCFM|EMITIDOCFA|EMITIDOCFC|");
    for (const TRegistroC2 &c : RegistroC2) {
        QString linha = Literal("C2") + Z(cnpj, 14);
        if (Layout == TLayoutPAF::lpPAFNFCe) {
            linha += T(c.BOMBA, 3) + T(c.BICO, 3) + T(c.TIPOEVENTO, 2) + Data(c.DATA_ABASTECIMENTO)
                     + horaBCHST(c.HORA_ABASTECIMENTO) + N(c.ENCERRANTE_INICIAL, 15, 2) + N(c.ENCERRANTE_FINAL, 15, 2);
        } else {
            linha += Z(c.ID_ABASTECIMENTO, 15) + T(c.TANQUE, 3) + T(c.BOMBA, 3) + T(c.BICO, 3)
                     + V(c.COMBUSTIVEL, 20, c.RegistroValido) + Data(c.DATA_ABASTECIMENTO)
                     + horaBCHST(c.HORA_ABASTECIMENTO) + N(c.ENCERRANTE_INICIAL, 15, 2) + N(c.ENCERRANTE_FINAL, 15, 2)
                     + T(c.STATUS_ABASTECIMENTO, 10);
            // The test for an empty status is needed because contains is true for an empty text.
            // For a status outside the list, the serial number is written as 20 blanks, the date
            // as 8 zeros and the hour as 6, so the columns after them do not move.
            if (!c.STATUS_ABASTECIMENTO.isEmpty() && emitidos.contains(c.STATUS_ABASTECIMENTO))
                linha += T(c.NRO_SERIE_ECF, 20) + Data(c.DATA) + horaBCHST(c.HORA);
            else
                linha += QString(20, QLatin1Char(' ')) + QStringLiteral("00000000") + QStringLiteral("000000");
            linha += I(c.COO, 9) + I(c.NRO_NOTA_FISCAL, 6) + N(c.VOLUME, 10, 3);
        }
        Add(linha, true);
        ++RegistroC9.TOT_REG;
    }
}

void TPAF_C::WriteRegistroC9()
{
    const TRegistroC1 &r = RegistroC1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(C9) TOTALIZAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), QStringLiteral("(C9) TOTALIZAÇÃO: A Inscrição Estadual \"%1\" digitada é inválida!"),
          {r.IE});
    Add(Literal("C9") + Z(r.CNPJ, 14) + T(r.IE, 14) + I(RegistroC9.TOT_REG, 6), true);
}

void TPAF_H::LimpaRegistros()
{
    RegistroH1 = {};
    RegistroH2.Clear();
    RegistroH9 = {};
}

void TPAF_H::WriteRegistroH1()
{
    const TRegistroH1 &r = RegistroH1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(H1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(H1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    // Unlike B1 and C1, this line also names the printer and can carry two marks: InclusaoExclusao
    // governs the company name, RegistroValido the model. The CNPJ is reduced to digits before it
    // is padded.
    Add(Literal("H1") + Z(digitosBCHST(r.CNPJ), 14) + T(r.IE, 14) + T(r.IM, 14)
            + V(r.RAZAOSOCIAL, 50, !r.InclusaoExclusao) + T(r.NUM_FAB, 20) + T(r.MF_ADICIONAL, 1) + T(r.TIPO_ECF, 7)
            + T(r.MARCA_ECF, 20) + V(r.MODELO_ECF, 20, r.RegistroValido),
        true);
}

void TPAF_H::WriteRegistroH2()
{
    // Has to come first, since the check below reads item 0.
    if (RegistroH2.Count() == 0)
        return;
    RegistroH2.Sort([](const TRegistroH2 &a, const TRegistroH2 &b) { return a.COO < b.COO; });
    Check(CNPJValido(RegistroH1.CNPJ), QStringLiteral("(H2) ESTOQUE: O CNPJ \"%1\" digitado é inválido!"),
          {RegistroH1.CNPJ});
    // The list is already sorted, so item 0 is the record with the lowest COO: with 30 and 12 it
    // is the CNPJ of 12 that gets tested.
    Check(CNPJValido(RegistroH2[0].CNPJ),
          QStringLiteral("(H2) RECEBEDORA DA DOAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {RegistroH2[0].CNPJ});
    for (const TRegistroH2 &h : RegistroH2) {
        Add(Literal("H2") + Z(digitosBCHST(h.CNPJ_CRED_CARTAO), 14) + T(h.NUM_FAB, 20) + T(h.MF_ADICIONAL, 1)
                + T(h.TIPO_ECF, 7) + T(h.MARCA_ECF, 20) + V(h.MODELO_ECF, 20, h.RegistroValido) + I(h.COO, 9)
                + I(h.CCF, 9) + N(h.VLR_TROCO, 13, 2) + Data(h.DT_TROCO) + Z(digitosBCHST(h.CPF), 14) + I(h.Titulo, 7)
                + Z(digitosBCHST(h.CNPJ), 14),
            true);
        ++RegistroH9.TOT_REG;
    }
}

void TPAF_H::WriteRegistroH9()
{
    const TRegistroH1 &r = RegistroH1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(H9) TOTALIZAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), QStringLiteral("(H9) TOTALIZAÇÃO: A Inscrição Estadual \"%1\" digitada é inválida!"),
          {r.IE});
    Add(Literal("H9") + Z(digitosBCHST(r.CNPJ), 14) + T(r.IE, 14) + T(r.IM, 14) + I(RegistroH9.TOT_REG, 6), true);
}

void TPAF_S::WriteRegistroS2(TLayoutPAF Layout)
{
    // Tables go in order of opening time, compared in the same text form that the lines carry.
    RegistroS2.Sort(
        [this](const TRegistroS2 &a, const TRegistroS2 &b) { return DataHora(a.DT_ABER) < DataHora(b.DT_ABER); });
    for (const TRegistroS2 &s : RegistroS2) {
        QString linha = Literal("S2") + Z(s.CNPJ, 14) + DataHora(s.DT_ABER) + V(s.NUM_MESA, 13, s.RegistroValido)
                        + N(s.VL_TOT, 13, 2) + T(s.COO_CM, 9);
        if (Layout == TLayoutPAF::lpPAFECF)
            linha += T(s.NUM_FAB_CM, 20);
        Add(linha, true);
    }
    // A second pass, so all S2 lines come before the first S3; the items follow in the same table
    // order.
    for (const TRegistroS2 &s : RegistroS2)
        WriteRegistroS3(s);
}

// The CNPJ and opening time come from the table, the table number and mark from the item itself.
// Each item has its own number of decimals, and the last two digits of the line state them so that
// a reader can place the decimal point.
void TPAF_S::WriteRegistroS3(const TRegistroS2 &mesa)
{
    for (const TRegistroS3 &i : mesa.RegistroS3)
        Add(Literal("S3") + Z(mesa.CNPJ, 14) + DataHora(mesa.DT_ABER) + V(i.NUM_MESA, 13, i.RegistroValido)
                + T(i.COD_ITEM, 14) + T(i.DESC_ITEM, 100) + N(i.QTDE_ITEM, 7, i.QTDE_DECIMAL) + T(i.UNI_ITEM, 3)
                + N(i.VL_UNIT, 8, i.VL_DECIMAL) + I(i.QTDE_DECIMAL, 1) + I(i.VL_DECIMAL, 1),
            true);
}

void TPAF_T::LimpaRegistros()
{
    RegistroT1 = {};
    RegistroT2.Clear();
    RegistroT9 = {};
}

void TPAF_T::WriteRegistroT1()
{
    const TRegistroT1 &r = RegistroT1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(T1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(T1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    // The ticket establishment never carries the mark.
    linhaEstabelecimento("T1", r, false);
}

void TPAF_T::WriteRegistroT2()
{
    // Day, document type, series and printer number joined into one text, so a later part counts
    // only when the earlier ones are equal.
    const auto chave = [](const TRegistroT2 &t) { return diaBCHST(t.DT_MOV) + t.TP_DOCTO + t.SERIE + t.NUM_ECF; };
    RegistroT2.Sort(
        [&chave](const TRegistroT2 &a, const TRegistroT2 &b) { return menorTextoBCHST(chave(a), chave(b)); });
    const QString cnpj = RegistroT1.CNPJ;
    for (const TRegistroT2 &t : RegistroT2) {
        Add(Literal("T2") + Z(cnpj, 14) + Data(t.DT_MOV) + V(t.TP_DOCTO, 10, t.RegistroValido) + T(t.SERIE, 2)
                + I(t.NUM_BILH_I, 6) + I(t.NUM_BILH_F, 6) + T(t.NUM_ECF, 20) + I(t.CRZ, 6) + T(t.CFOP, 4)
                + N(t.VL_CONT, 13, 2) + N(t.VL_BASECALC, 13, 2) + N(t.ALIQ, 4, 2) + N(t.VL_IMPOSTO, 13, 2)
                + N(t.VL_ISENTAS, 13, 2) + N(t.VL_OUTRAS, 13, 2),
            true);
        ++RegistroT9.TOT_REG;
    }
}

// No check is made here, and the line has no IM field, unlike the one that closes the H group.
void TPAF_T::WriteRegistroT9()
{
    const TRegistroT1 &r = RegistroT1;
    Add(Literal("T9") + Z(r.CNPJ, 14) + T(r.IE, 14) + I(RegistroT9.TOT_REG, 6), true);
}
