/*
 * Builds the fixed-width lines of the U, A, P and E registers out of records the caller fills
 * beforehand. Where a Write method tests documents, it reports through Check and still passes the
 * line to Add. The P2 and E2 writers borrow the CNPJ of P1 and E1 and raise the count that P9 and
 * E9 print, so details have to be written before their totals.
 */
#include <fiscal/paf/pdvpafuape.h>

namespace {

bool menorTexto(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Sort key with the day first as yyyyMMdd, so text order is date order. Padding the means of
// payment to 25 keeps the document type at the same position for names up to that length.
QString chaveA2(const TRegistroA2 &a)
{
    return (a.DT.isValid() ? a.DT.toString(QStringLiteral("yyyyMMdd")) : QString())
           + a.MEIO_PGTO.leftJustified(25, QLatin1Char(' ')) + a.TIPO_DOC.leftJustified(1, QLatin1Char(' '));
}

} // namespace

void TPAF_U::WriteRegistroU1()
{
    const TRegistroX1 &r = RegistroU1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(U1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    // A record with InclusaoExclusao set reaches V as not valid, which is how the name gets its
    // mark.
    Add(Literal("U1") + Z(r.CNPJ, 14) + T(r.IE, 14) + T(r.IM, 14) + V(r.RAZAOSOCIAL, 50, !r.InclusaoExclusao), true);
}

void TPAF_A::WriteRegistroA2(TLayoutPAF Layout)
{
    RegistroA2.Sort([](const TRegistroA2 &a, const TRegistroA2 &b) { return menorTexto(chaveA2(a), chaveA2(b)); });
    for (const TRegistroA2 &a : RegistroA2) {
        QString linha =
            Literal("A2") + Data(a.DT) + V(a.MEIO_PGTO, 25, a.RegistroValido) + T(a.TIPO_DOC, 1) + N(a.VL, 12, 2);
        if (Layout == TLayoutPAF::lpPAFNFCe)
            linha += T(a.CNPJ, 14) + Z(a.NUMDOCUMENTO, 10);
        Add(linha, true);
    }
}

void TPAF_P::LimpaRegistros()
{
    // P9 must go back to zero with the list, because WriteRegistroP2 adds to the count and does
    // not restart it.
    RegistroP1 = {};
    RegistroP2.Clear();
    RegistroP9 = {};
}

void TPAF_P::WriteRegistroP1()
{
    const TRegistroX1 &r = RegistroP1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(P1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(P1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    Add(Literal("P1") + Z(r.CNPJ, 14) + T(r.IE, 14) + T(r.IM, 14) + V(r.RAZAOSOCIAL, 50, !r.InclusaoExclusao), true);
}

void TPAF_P::WriteRegistroP2(TLayoutPAF Layout)
{
    const QString cnpj = RegistroP1.CNPJ;
    Check(CNPJValido(cnpj), QStringLiteral("(P2) ESTOQUE: O CNPJ \"%1\" digitado é inválido!"), {cnpj});
    // CNPJValido lets an empty number pass, so a missing P1 CNPJ needs this second test.
    Check(!cnpj.trimmed().isEmpty(), QStringLiteral("(P1) Não tem CNPJ"));
    RegistroP2.Sort(
        [](const TRegistroP2 &a, const TRegistroP2 &b) { return menorTexto(a.COD_MERC_SERV, b.COD_MERC_SERV); });
    // The unit price is two digits wider in the NFC-e layout, 14 against 12, which lengthens the
    // whole line.
    const int largura = Layout == TLayoutPAF::lpPAFNFCe ? 14 : 12;
    for (const TRegistroP2 &p : RegistroP2) {
        Add(Literal("P2") + Z(cnpj, 14) + T(p.COD_MERC_SERV, 14) + T(p.CEST, 7) + T(p.NCM, 8) + T(p.DESC_MERC_SERV, 50)
                + V(p.UN_MED, 6, p.RegistroValido) + T(p.IAT, 1) + T(p.IPPT, 1) + T(p.ST, 1) + N(p.ALIQ, 4, 2)
                + N(p.VL_UNIT, largura, 2),
            true);
        ++RegistroP9.TOT_REG;
    }
}

void TPAF_P::WriteRegistroP9()
{
    const TRegistroX1 &r = RegistroP1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(P9) TOTALIZAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), QStringLiteral("(P9) TOTALIZAÇÃO: A Inscrição Estadual \"%1\" digitada é inválida!"),
          {r.IE});
    Add(Literal("P9") + Z(r.CNPJ, 14) + T(r.IE, 14) + N(Currency(RegistroP9.TOT_REG), 6, 0), true);
}

void TPAF_E::LimpaRegistros()
{
    RegistroE1 = {};
    RegistroE2.Clear();
    RegistroE3 = {};
    RegistroE9 = {};
}

void TPAF_E::WriteRegistroE1()
{
    const TRegistroE1 &r = RegistroE1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(E1) ESTABELECIMENTO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF),
          QStringLiteral("(E1) ESTABELECIMENTO: A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    Add(Literal("E1") + Z(r.CNPJ, 14) + T(r.IE, 14) + T(r.IM, 14) + V(r.RAZAOSOCIAL, 50, !r.InclusaoExclusao)
            + T(r.NUM_FAB, 20) + T(r.MF_ADICIONAL, 1) + T(r.TIPO_ECF, 7) + T(r.MARCA_ECF, 20)
            + V(r.MODELO_ECF, 20, r.RegistroValido) + DataHora(r.DT_EST),
        true);
}

void TPAF_E::WriteRegistroE2(TLayoutPAF Layout)
{
    const QString cnpj = RegistroE1.CNPJ;
    Check(CNPJValido(cnpj), QStringLiteral("(E2) ESTOQUE: O CNPJ \"%1\" digitado é inválido!"), {cnpj});
    // This reorders the caller's list itself, and codes that differ only in letter case keep their
    // insertion order.
    RegistroE2.Sort([](const TRegistroE2 &a, const TRegistroE2 &b) { return menorTexto(a.COD_MERC, b.COD_MERC); });
    for (const TRegistroE2 &e : RegistroE2) {
        // The sign has a column of its own and N gets the magnitude: -2.5 gives "-" and 2.5, zero
        // gives "+".
        QString linha = Literal("E2") + Z(cnpj, 14) + T(e.COD_MERC, 14) + T(e.CEST, 7) + T(e.NCM, 8)
                        + T(e.DESC_MERC, 50) + V(e.UN_MED, 6, e.RegistroValido)
                        + (e.QTDE_EST < Currency() ? QStringLiteral("-") : QStringLiteral("+"))
                        + N(e.QTDE_EST.abs(), 9, 3);
        if (Layout == TLayoutPAF::lpPAFNFCe)
            linha += Data(e.DATAEMISSAO) + Data(e.DATAESTOQUE);
        Add(linha, true);
        ++RegistroE9.TOT_REG;
    }
}

void TPAF_E::WriteRegistroE3()
{
    const TRegistroE3 &r = RegistroE3;
    // Unlike E1, this line has no CNPJ or IE, so nothing is tested, and it does not count in E9.
    Add(Literal("E3") + T(r.NUM_FAB, 20) + T(r.MF_ADICIONAL, 1) + T(r.TIPO_ECF, 7) + T(r.MARCA_ECF, 20)
            + V(r.MODELO_ECF, 20, r.RegistroValido) + DataHora(r.DT_EST),
        true);
}

void TPAF_E::WriteRegistroE9()
{
    const TRegistroE1 &r = RegistroE1;
    Check(CNPJValido(r.CNPJ), QStringLiteral("(E9) TOTALIZAÇÃO: O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), QStringLiteral("(E9) TOTALIZAÇÃO: A Inscrição Estadual \"%1\" digitada é inválida!"),
          {r.IE});
    Add(Literal("E9") + Z(r.CNPJ, 14) + T(r.IE, 14) + N(Currency(RegistroE9.TOT_REG), 6, 0), true);
}
