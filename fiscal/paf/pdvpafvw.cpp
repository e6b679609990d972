/*
 * Writes the V and W files as identification lines, a list of detail lines and, except in the
 * electronic-note V file, a closing total. TPafArquivoSimples supplies the identification and
 * total lines; TPAF_V and TPAF_W choose columns and register codes by layout. The total counters
 * rise while details are written and are reset by LimpaRegistros, so clear the records before
 * filling them for another file.
 */
#include <fiscal/paf/pdvpafvw.h>

namespace {

const QString Usuario = QStringLiteral("IDENTIFICAÇÃO DO USUÁRIO DO PAF-ECF: ");
const QString Desenvolvedora = QStringLiteral("IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF: ");
const QString Totalizacao = QStringLiteral("TOTALIZAÇÃO: ");

// Gives "(V1) " followed by the block title, so a reported problem names its register.
QString prefixo(const char *codigo, const QString &texto)
{
    return QStringLiteral("(%1) ").arg(QLatin1String(codigo)) + texto;
}

} // namespace

QString TPafArquivoSimples::identificacao(const char *codigo, const TRegistroX1 &r, const QString &texto,
                                          bool maiusculas) const
{
    const QString p = prefixo(codigo, texto);
    Check(CNPJValido(r.CNPJ), p + QStringLiteral("O CNPJ \"%1\" digitado é inválido!"), {r.CNPJ});
    Check(IEValida(r.IE, r.UF), p + QStringLiteral("A Inscrição Estadual \"%1\" digitada é inválida!"), {r.IE});
    // Accents go first because PafMaiusculas changes a to z only: ç becomes c here and then C,
    // where the reverse order would leave a small c.
    const QString nome = PafSimples(r.RAZAOSOCIAL);
    return Literal(codigo) + Z(PafDigitos(r.CNPJ), 14) + T(PafDigitos(r.IE), 14) + T(PafDigitos(r.IM), 14)
           + T(maiusculas ? PafMaiusculas(nome) : nome, 50);
}

QString TPafArquivoSimples::totalizacao(const char *codigo, const TRegistroX1 &desenvolvedor, const QString &texto,
                                        int total) const
{
    const QString p = prefixo(codigo, texto);
    Check(CNPJValido(desenvolvedor.CNPJ), p + QStringLiteral("O CNPJ \"%1\" digitado é inválido!"),
          {desenvolvedor.CNPJ});
    Check(IEValida(desenvolvedor.IE, desenvolvedor.UF),
          p + QStringLiteral("A Inscrição Estadual \"%1\" digitada é inválida!"), {desenvolvedor.IE});
    // The total carries the developer's CNPJ and IE, not the user's.
    return Literal(codigo) + Z(PafDigitos(desenvolvedor.CNPJ), 14) + T(PafDigitos(desenvolvedor.IE), 14) + I(total, 6);
}

void TPAF_V::LimpaRegistros()
{
    RegistroV1 = {};
    RegistroV2 = {};
    RegistroV3 = {};
    RegistrosV2.Clear();
    RegistrosV3.Clear();
    RegistroV4 = {};
    RegistrosV4.Clear();
    RegistroV9 = {};
}

void TPAF_V::WriteRegistroV1(TLayoutPAF Layout)
{
    // The same codes hold different data per layout: V2 and V3 are the developer and program
    // records for printers, but dated DAV numbers in the other layout, read from RegistrosV2 and
    // RegistrosV3.
    const bool ecf = Layout == TLayoutPAF::lpPAFECF;
    Add(identificacao("V1", RegistroV1, Usuario, false), true);
    if (ecf) {
        Add(identificacao("V2", RegistroV2, Desenvolvedora, false), true);
        Add(Literal("V3") + T(RegistroV3.LAUDO, 10) + T(RegistroV3.NOME, 50) + T(RegistroV3.VERSAO, 10), true);
        for (const TRegistroV4 &v : RegistrosV4) {
            Add(Literal("V4") + Z(PafDigitos(v.NUMUMEROFABRICACAO), 20) + Z(v.MFADICIONAL, 1)
                    + Z(PafDigitos(v.MARCAECF), 20) + Z(PafDigitos(v.MODELOECF), 20),
                true);
            ++RegistroV9.TOT_REG;
        }
        Add(totalizacao("V9", RegistroV2, Totalizacao, RegistroV9.TOT_REG), true);
        return;
    }
    for (const TRegistroV2 &v : RegistrosV2)
        Add(Literal("V2") + Data(v.DATA) + I(v.DAV, 13), true);
    for (const TRegistroV3 &v : RegistrosV3)
        Add(Literal("V3") + Data(v.DATA) + I(v.DAV, 13), true);
    // This layout ends on the V4 date, without a total, and RegistroV9 is not touched.
    Add(Literal("V4") + Data(RegistroV4.DATA), true);
}

void TPAF_W::LimpaRegistros()
{
    RegistroW1 = {};
    RegistroW2 = {};
    RegistroW3 = {};
    RegistroW4.Clear();
    RegistroW9 = {};
}

void TPAF_W::WriteRegistroW1(TLayoutPAF Layout)
{
    const bool ecf = Layout == TLayoutPAF::lpPAFECF;
    Add(identificacao("W1", RegistroW1, Usuario, true), true);
    Add(identificacao("W2", RegistroW2, Desenvolvedora, true), true);
    QString w3 = Literal("W3");
    if (ecf)
        w3 += T(PafMaiusculas(RegistroW3.LAUDO), 10);
    Add(w3 + T(PafMaiusculas(RegistroW3.NOME), 50) + T(PafMaiusculas(RegistroW3.VERSAO), 10), true);
    for (const TRegistroW4 &w : RegistroW4) {
        QString linha = Literal("W4") + T(PafMaiusculas(PafSimples(w.ORIGEMDARE)), 20)
                        + T(PafMaiusculas(w.STATUSDARE), 1) + Z(w.CRE, 9) + Z(w.DAV, 13) + Z(w.PREVENDA, 10);
        // The value sits at a different place in each layout: after CCF for printers, after the
        // 40-character order identification for electronic notes.
        if (ecf)
            linha += I(w.CCF, 9) + N(w.VALORTOTALDARE, 14, 2) + T(PafDigitos(w.NUMEROFABRICACAO), 20);
        else
            linha += T(w.IDENTIFICACAOPEDIDO, 40) + N(w.VALORTOTALDARE, 14, 2);
        Add(linha, true);
        ++RegistroW9.TOT_REG;
    }
    Add(totalizacao(ecf ? "W9" : "W5", RegistroW2, Totalizacao, RegistroW9.TOT_REG), true);
}
