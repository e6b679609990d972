/*
 * Builds the D and J register lines from record lists the caller has filled, handing each finished
 * line to Add. For D, RegistroD1 supplies the establishment data for the D1, D2 and D9 lines, and
 * WriteRegistroD2 raises the counters that WriteRegistroD9 prints, so D9 has to be written after
 * D2. The J writer keeps no totals and takes the CNPJ from each J1. In both, the layout argument
 * decides which columns a line has, and a failed Check does not stop the line from being written.
 */
#include <fiscal/paf/pdvpafdj.h>

namespace {

// Text that is not a whole number counts as 0 and so sorts ahead of the positive numbers.
qint64 numeroDav(const QString &numero)
{
    bool ok = false;
    const qint64 n = numero.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString chaveD4(const TRegistroD4 &d)
{
    // Padding to 13, the width of the field on the line, keeps a short number from running into
    // the date digits. An entry without a date sorts before the dated ones of the same DAV.
    return d.NUM_DAV.leftJustified(13, QLatin1Char(' '))
           + (d.DT_ALT.isValid() ? d.DT_ALT.toString(QStringLiteral("yyyyMMddhhmmss")) : QString());
}

} // namespace

void TPAF_D::LimpaRegistros()
{
    // Resetting RegistroD9 matters as much as clearing the list: WriteRegistroD2 only adds to its
    // counters, so a second run without this would include the first run's lines.
    RegistroD1 = {};
    RegistroD2.Clear();
    RegistroD9 = {};
}

void TPAF_D::WriteRegistroD1()
{
    const TRegistroX1 &r = RegistroD1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(D1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(D1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    // V gets the negated InclusaoExclusao as its validity flag, whereas the detail lines pass
    // RegistroValido directly.
    Add(Literal("D1") + Z(r.CNPJ, 14) + T(r.IE, 14) + T(r.IM, 14) + V(r.RAZAOSOCIAL, 50, !r.InclusaoExclusao), true);
}

void TPAF_D::WriteRegistroD2(TLayoutPAF Layout)
{
    // Needs RegistroD1 filled beforehand, since the D2 records have no establishment CNPJ of their
    // own.
    const QString cnpj = RegistroD1.CNPJ;
    const bool ecf = Layout == TLayoutPAF::lpPAFECF;
    Check(CNPJValido(cnpj), QStringLiteral("(D2) DAV EMITIDOS: O CNPJ \"%1\" digitado é inválido!"), {cnpj});
    // Compares as numbers, so DAV "9" comes before "10". The sort reorders the caller's list
    // itself, and the D3 and D4 passes below follow that same order.
    RegistroD2.Sort(
        [](const TRegistroD2 &a, const TRegistroD2 &b) { return numeroDav(a.NUM_DAV) < numeroDav(b.NUM_DAV); });
    for (const TRegistroD2 &d : RegistroD2) {
        QString linha = Literal("D2") + Z(cnpj, 14);
        // The printer columns sit in the middle of the line, which is why it is assembled in
        // stages instead of having them appended at the end.
        if (ecf)
            linha += T(d.NUM_FAB, 20) + T(d.MF_ADICIONAL, 1) + T(d.TIPO_ECF, 7) + T(d.MARCA_ECF, 20)
                     + V(d.MODELO_ECF, 20, d.RegistroValido) + Z(d.COO, 9);
        linha += T(d.NUM_DAV, 13) + Data(d.DT_DAV) + T(d.TIT_DAV, 30) + N(d.VLT_DAV, 8, 2);
        if (ecf)
            linha += Z(d.COO_DFV, 9) + Z(d.NUMERO_ECF, 3);
        linha += T(d.NOME_CLIENTE, 40) + Z(d.CPF_CNPJ, 14);
        Add(linha, true);
        ++RegistroD9.TOT_REG_D2;
        ++RegistroD9.TOT_REG;
    }
    // Unit price width for both D3 and D4; the two must stay equal within a layout.
    const int larguraUnit = ecf ? 8 : 14;
    for (TRegistroD2 &d : RegistroD2) {
        d.RegistroD3.Sort([](const TRegistroD3 &a, const TRegistroD3 &b) { return a.NUM_ITEM < b.NUM_ITEM; });
        for (const TRegistroD3 &i : d.RegistroD3) {
            // A D3 record has no DAV number and takes its parent's; a D4 record carries its own.
            QString linha = Literal("D3") + T(d.NUM_DAV, 13) + Data(i.DT_INCLUSAO) + N(Currency(i.NUM_ITEM), 3, 0)
                            + T(i.COD_ITEM, 14) + V(i.DESC_ITEM, 100, i.RegistroValido)
                            + N(i.QTDE_ITEM, 7, i.DEC_QTDE_ITEM) + T(i.UNI_ITEM, 3)
                            + N(i.VL_UNIT, larguraUnit, i.DEC_VL_UNIT);
            if (ecf)
                linha += N(i.VL_DESCTO, 8, 2) + N(i.VL_ACRES, 8, 2) + N(i.VL_TOTAL, 14, 2);
            // The line closes with the decimal counts that were passed to N for quantity and unit
            // price, so the two must come from the same fields.
            linha += T(i.SIT_TRIB, 1) + N(i.ALIQ, 4, 2) + LFill(i.IND_CANC, 0, false, QLatin1Char(' '))
                     + I(i.DEC_QTDE_ITEM, 1) + I(i.DEC_VL_UNIT, 1);
            Add(linha, true);
            ++RegistroD9.TOT_REG_D3;
            ++RegistroD9.TOT_REG;
        }
    }
    for (TRegistroD2 &d : RegistroD2) {
        d.RegistroD4.Sort([](const TRegistroD4 &a, const TRegistroD4 &b) {
            // Ignores case in the DAV number; for equal numbers the fixed-width yyyyMMddhhmmss
            // text puts the changes in time order.
            return QString::compare(chaveD4(a), chaveD4(b), Qt::CaseInsensitive) < 0;
        });
        for (const TRegistroD4 &i : d.RegistroD4) {
            QString linha = Literal("D4") + T(i.NUM_DAV, 13) + DataHora(i.DT_ALT) + T(i.COD_ITEM, 14)
                            + V(i.DESC_ITEM, 100, i.RegistroValido) + N(i.QTDE_ITEM, 7, i.DEC_QTDE_ITEM)
                            + T(i.UNI_ITEM, 3) + N(i.VL_UNIT, larguraUnit, i.DEC_VL_UNIT);
            if (ecf)
                linha += N(i.VL_DESCTO, 8, 2) + N(i.VL_ACRES, 8, 2) + N(i.VL_TOTAL, 14, 2);
            linha += T(i.SIT_TRIB, 1) + N(i.ALIQ, 4, 2) + LFill(i.IND_CANC, 0, false, QLatin1Char(' '))
                     + I(i.DEC_QTDE_ITEM, 1) + I(i.DEC_VL_UNIT, 1) + T(i.TIP_ALT, 1);
            Add(linha, true);
        }
    }
}

// Prints the D2 and D3 counts gathered by WriteRegistroD2; called before it on cleared records, it
// reports zero for both.
void TPAF_D::WriteRegistroD9()
{
    const TRegistroX1 &r = RegistroD1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(D9) TOTALIZAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), QStringLiteral("(D9) TOTALIZAÇÃO: A Inscrição Estadual \"%1\" digitada é inválida!"),
          {r.IE});
    Add(Literal("D9") + Z(r.CNPJ, 14) + T(r.IE, 14) + N(Currency(RegistroD9.TOT_REG_D2), 6, 0)
            + N(Currency(RegistroD9.TOT_REG_D3), 6, 0),
        true);
}

void TPAF_J::WriteRegistroJ1(TLayoutPAF Layout)
{
    const bool ecf = Layout == TLayoutPAF::lpPAFECF;
    // The closing document type of the ECF layout: its first character, "0" (or the mark) in front.
    auto tipoDoc = [this](const QString &tipo, bool valido) {
        // Type "1" gives "01", or "?1" when the record is not valid; of a longer code only the
        // first character is used.
        return LFill(tipo.left(1), 2, false, valido ? QLatin1Char('0') : QLatin1Char('?'));
    };
    // No sorting here, so the caller's order decides the order of the notes and, in the second
    // pass, of their items.
    for (const TRegistroJ1 &j : RegistroJ1) {
        Check(CNPJValido(j.CNPJ), QStringLiteral("(J1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {j.CNPJ});
        QString linha = Literal("J1") + Z(j.CNPJ, 14) + Data(j.DATA_EMISSAO) + N(j.SUBTOTAL, 14, 2)
                        + N(j.DESC_SUBTOTAL, 13, 2) + T(j.INDICADOR_DESC, 1) + N(j.ACRES_SUBTOTAL, 13, 2)
                        + T(j.INDICADOR_ACRES, 1) + N(j.VALOR_LIQUIDO, 14, 2);
        // The layouts differ in column order as well as content, and in which column shows an
        // invalid record: the document type for ECF, the series otherwise.
        if (ecf)
            linha += T(j.INDICADOR_CANC, 1) + N(j.VAL_CANC_ACRES, 13, 2) + T(j.ORDEM_APLIC_DES_ACRES, 1)
                     + T(j.NOME_CLIENTE, 40) + Z(j.CPFCNPJ_CLIENTE, 14) + Z(j.NUMERO_NOTA, 10) + T(j.SERIE_NOTA, 3)
                     + Z(j.CHAVE_NF, 44) + tipoDoc(j.TIPO_DOC, j.RegistroValido);
        else
            linha += T(j.TIPOEMISSAO, 1) + Z(j.CHAVE_NF, 44) + Z(j.NUMERO_NOTA, 10)
                     + V(j.SERIE_NOTA, 3, j.RegistroValido) + Z(j.CPFCNPJ_CLIENTE, 14);
        Add(linha, true);
    }
    for (const TRegistroJ1 &j : RegistroJ1)
        for (const TRegistroJ2 &i : j.RegistroJ2) {
            // The CNPJ is the parent note's, so the check made for its J1 line covers the item
            // lines too.
            QString linha = Literal("J2") + Z(j.CNPJ, 14) + Data(i.DATA_EMISSAO) + Z(i.NUMERO_ITEM, 3)
                            + T(i.CODIGO_PRODUTO, 14) + T(i.DESCRICAO, 100) + N(i.QUANTIDADE, 7, 2) + T(i.UNIDADE, 3)
                            + N(i.VALOR_UNITARIO, 8, 2) + N(i.DESCONTO_ITEM, 8, 2) + N(i.ACRESCIMO_ITEM, 8, 2)
                            + N(i.VALOR_LIQUIDO, 14, 2) + T(i.TOTALIZADOR_PARCIAL, 7) + T(i.CASAS_DECIMAIS_QTDE, 1)
                            + T(i.CASAS_DECIMAIS_VAL_UNIT, 1) + Z(i.NUMERO_NOTA, 10);
            // As in J1, the invalid mark goes on the document type for ECF and on the series
            // otherwise, but here the series precedes the key in both layouts.
            if (ecf)
                linha += T(i.SERIE_NOTA, 3) + Z(i.CHAVE_NF, 44) + tipoDoc(i.TIPO_DOC, i.RegistroValido);
            else
                linha += V(i.SERIE_NOTA, 3, i.RegistroValido) + Z(i.CHAVE_NF, 44);
            Add(linha, true);
        }
}
