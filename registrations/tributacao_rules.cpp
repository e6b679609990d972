/*
 * Decides which situation codes, rates and open fields a tax table's state row may have, and
 * refuses a row that breaks those rules. A regime string drives it: "3" selects the CST rules, and
 * the other value produced here, "1", the CSOSN rules. A chosen code first goes through an
 * AplicaRegra method, which rewrites the line's values and the set of open controls together; a
 * ValidaLinha method later checks the three lines as they stand. Checks return an empty result
 * when the data passes, otherwise a message with, in most cases, the field to focus. Nothing is
 * kept between calls, and the database is touched only to find the regime and a starting rate.
 */
#include <registrations/tributacao_rules.h>

#include <core/calculations.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

namespace {

// The match is exact, so a code with padding would fall outside its group; callers trim it first.
bool em(const QString &c, std::initializer_list<const char *> lista)
{
    for (const char *x : lista)
        if (c == QLatin1String(x))
            return true;
    return false;
}

// Serves both as the top of the allowed percentage range and as the full base reduction that
// exempt codes are given and then checked against.
const Currency cem = Currency::fromDouble(100);

QString letra(LinhaTributacao l)
{
    switch (l) {
    case LinhaTributacao::Saida: return QStringLiteral("S");
    case LinhaTributacao::NaoContribuinte: return QStringLiteral("N");
    case LinhaTributacao::Entrada: break;
    }
    // Entry is handled after the switch, so the function returns a letter on every path.
    return QStringLiteral("E");
}

// The focus key joins the line letter and the field name: a missing exit rate gives "S:aliquota",
// a non-contributor modality "N:modalidade". Code that moves the focus depends on this exact form.
Recusa recusa(const char *texto, LinhaTributacao l, const char *campo)
{
    return RecusaCadastro(QString::fromUtf8(texto), false, letra(l) + QLatin1Char(':') + QLatin1String(campo));
}

const char *const kAliquota = "Para situação tributária informada obrigatório informar a alíquota do ICMS!";
const char *const kZero = "Para situação tributária informada a alíquota do ICMS deve ser 0 (zero)!";
const char *const kCem = "Para situação tributária informada a redução da base deve ser 100%!";
const char *const kModalidade = "Para situação tributária informada favor definir a modalidade!";

// Lists built from this table keep its order, so a new code belongs at its numeric place. The
// first column is compared as text, which makes the leading zero significant: "1" does not find
// "01".
const char *const kPisCofins[][2] = {
    {"01", "01-Tributável-Base de Cálculo = Alíquota Normal"},
    {"02", "02-Tributável-Base de Cálculo = Alíquota Diferenciada"},
    {"03", "03-Tributável-Base de Cálculo = Quantidade Vendida x Alíquota por Unidade de Produto"},
    {"04", "04-Tributável-Tributação Monofásica (Alíquota Zero)"},
    {"05", "05-Tributável-Substituição Tributária"},
    {"06", "06-Tributável-Alíquota Zero"},
    {"07", "07-Operação Isenta da Contribuição"},
    {"08", "08-Operação sem Incidência da Contribuição"},
    {"09", "09-Operação com Suspensão da Contribuição"},
    {"49", "49-Outras Operações de Saída"},
    {"50", "50-Crédito-Vinculada Exclusivamente a Receita Tributada no Mercado Interno"},
    {"51", "51-Crédito-Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno"},
    {"52", "52-Crédito-Vinculada Exclusivamente a Receita de Exportação"},
    {"53", "53-Crédito-Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"},
    {"54", "54-Crédito-Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"},
    {"55", "55-Crédito-Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação"},
    {"56", "56-Crédito-Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno e de Exportação"},
    {"60", "60-Crédito Presumido-Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno"},
    {"61", "61-Crédito Presumido-Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno"},
    {"62", "62-Crédito Presumido-Aquisição Vinculada Exclusivamente a Receita de Exportação"},
    {"63", "63-Crédito Presumido-Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"},
    {"64", "64-Crédito Presumido-Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"},
    {"65", "65-Crédito Presumido-Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação"},
    {"66", "66-Crédito Presumido-Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno e de Exportação"},
    {"67", "67-Crédito Presumido-Outras Operações"},
    {"70", "70-Operação de Aquisição sem Direito a Crédito"},
    {"71", "71-Operação de Aquisição com Isenção"},
    {"72", "72-Operação de Aquisição com Suspensão"},
    {"73", "73-Operação de Aquisição a Alíquota Zero"},
    {"74", "74-Operação de Aquisição sem Incidência da Contribuição"},
    {"75", "75-Operação de Aquisição por Substituição Tributária"},
    {"98", "98-Outras Operações de Entrada"},
    {"99", "99-Outras Operações"},
};

} // namespace

// Filters the table by numeric ranges instead of keeping two lists. Of the 33 codes, the exit list
// gets 10 and the entry list 31: only 05 is in neither, and 49 is the one that exits have and
// entries do not.
QList<CodigoDescrito> TributacaoRules::SituacoesPisCofins(bool entrada)
{
    QList<CodigoDescrito> lista;
    for (const auto &i : kPisCofins) {
        const int c = QString::fromLatin1(i[0]).toInt();
        // The codes both directions share; the ranges below add what belongs to one direction.
        const bool comum = (c >= 1 && c <= 9 && c != 5) || c == 99;
        const bool ok = entrada ? comum || (c >= 50 && c <= 56) || (c >= 60 && c <= 67) || (c >= 70 && c <= 75) || c == 98
                                : comum || c == 49;
        if (ok)
            lista.append({QString::fromLatin1(i[0]), QString::fromUtf8(i[1])});
    }
    return lista;
}

// Searches the whole table, not the filtered lists, so a stored 05 still gets its text although no
// list offers it.
QString TributacaoRules::DescricaoPisCofins(const QString &codigo)
{
    for (const auto &i : kPisCofins)
        if (codigo.trimmed() == QLatin1String(i[0]))
            return QString::fromUtf8(i[1]);
    return {};
}

Recusa TributacaoRules::ValidaPercentual(const Currency &valor)
{
    // Both ends are accepted: 0 and 100 pass, -0.01 and 100.01 are refused. No focus field is
    // given, because the same check can serve several rates.
    if (valor < Currency() || cem < valor)
        return RecusaCadastro(QStringLiteral("Informe um valor entre 0 e 100!"));
    return std::nullopt;
}

QString TributacaoRules::PrefixoCfop(bool contribuinte, const QString &ufDestino, const QString &ufLoja)
{
    if (!contribuinte)
        return QStringLiteral("5");
    // Case and outer spaces are ignored, so "sp " against "SP" gives 5, while "RJ" against "SP"
    // gives 6. Two blank states also compare equal and give 5.
    return ufDestino.trimmed().compare(ufLoja.trimmed(), Qt::CaseInsensitive) == 0 ? QStringLiteral("5")
                                                                                    : QStringLiteral("6");
}

Recusa TributacaoRules::ValidaNovoBeneficio(const QString &descricao)
{
    if (descricao.trimmed().isEmpty())
        return RecusaCadastro(QString::fromUtf8("Favor definir a descrição!"), false, QStringLiteral("descricao"));
    return std::nullopt;
}

Recusa TributacaoRules::ValidaBeneficio(const QString &cnpj, int informacao)
{
    if (cnpj.trimmed().isEmpty())
        return RecusaCadastro(QStringLiteral("Informe o CNPJ!"), false, QStringLiteral("cnpj"));
    if (informacao == 0)
        return RecusaCadastro(QString::fromUtf8("Informe o código da informação fiscal!"), false, QStringLiteral("informacao"));
    return std::nullopt;
}

QString TributacaoRules::RegimeDaOpcao(const QString &dofOsf, bool achado)
{
    const QString o = dofOsf.trimmed().toUpper();
    // The option counts only when an issuer was found; without one the result is "1" whatever text
    // arrives.
    return achado && (o == QLatin1String("N") || o == QLatin1String("S")) ? QStringLiteral("3") : QStringLiteral("1");
}

QString TributacaoRules::Regime(FbDatabase &conexao, const QString &cnpjFilial)
{
    TSQLQuery q(conexao);
    // A blank CNPJ skips the query altogether. The && also guarantees that DOF_OSF is read below
    // only from a query that was run and found a row.
    const bool achado = !cnpjFilial.trimmed().isEmpty()
        && locateSqlBound(QStringLiteral("DOCUMENTOFISCAL"), q, {QStringLiteral("DOF_INF"), QStringLiteral("DOF_SIT")},
                          {cnpjFilial.trimmed(), QStringLiteral("A")});
    const QString osf = achado ? q.FieldByName(QStringLiteral("DOF_OSF"))->AsString() : QString();
    return RegimeDaOpcao(osf, achado);
}

// The order is significant: exit, non-contributor, entry. Any regime other than "3" receives the
// Simples codes.
QStringList TributacaoRules::CodigosNovaLinha(const QString &regime)
{
    if (regime == QLatin1String("3"))
        return {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00")};
    return {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("400")};
}

Currency TributacaoRules::AliquotaNovaLinha(FbDatabase &conexao, const QString &ufLoja, const QString &ufDestino)
{
    return GetAliquotaICMS(ufLoja, ufDestino, QString(), QString(), QString(), aliquotaEstadoDoBanco(conexao));
}

// Compares only with the list it is given, so the caller must pass the rows of one regime; a state
// may exist once under each. An empty list accepts any state.
Recusa TributacaoRules::ValidaEstadoNovo(const QStringList &estadosDoRegime, const QString &uf)
{
    for (const QString &e : estadosDoRegime)
        if (e.trimmed().compare(uf.trimmed(), Qt::CaseInsensitive) == 0)
            return RecusaCadastro(QString::fromUtf8("Estado já cadastrado, Favor Verificar!"));
    return std::nullopt;
}

// Works by code groups that overlap on purpose, each adjusting only its own fields, so the result
// is the sum of the blocks that match. Rate and reduction controls are never touched here and stay
// as the caller set them. Example in edit: code 40 with rate 18 and reduction 0 ends with rate 0,
// reduction 100, the ST fields closed at zero and modality "6"; code 10 keeps the 18, sets
// reduction 0 and opens the ST fields.
void TributacaoRules::AplicaRegraCST(LinhaIcms &l, HabilitacaoLinha &h, bool emEdicao)
{
    const QString c = l.cst.trimmed();
    if (c.isEmpty())
        return;
    // Codes without ST lose their ST amounts even outside edit; only rate, reduction and modality
    // wait for emEdicao.
    if (em(c, {"00", "20", "40", "41", "50", "51"})) {
        h.modalidade = h.aliquotaSt = h.mva = h.valorSt = false;
        l.aliquotaSt = l.mva = l.valorSt = Currency();
    }
    // 51 is also in the group above: it has no ST but does keep its deferral. For every other code
    // except 90 the deferral is cleared.
    h.diferimento = em(c, {"51", "90"});
    if (!h.diferimento)
        l.diferimento = Currency();
    if (em(c, {"10", "30", "70", "90"}))
        h.modalidade = h.aliquotaSt = h.mva = h.valorSt = true;
    // 60 keeps a single ST field open, the amount; its own rate becomes zero and its base fully
    // reduced while in edit.
    if (c == QLatin1String("60")) {
        h.modalidade = h.aliquotaSt = h.mva = false;
        h.valorSt = true;
        l.aliquotaSt = l.mva = Currency();
        if (emEdicao)
            l.aliquota = Currency(), l.reducao = cem;
    }
    if (emEdicao && em(c, {"00", "10", "70"}))
        l.reducao = Currency();
    if (emEdicao && em(c, {"30", "40", "41", "50"})) {
        // 30 shares the 100% reduction with the exempt codes but keeps the rate it had.
        if (c != QLatin1String("30"))
            l.aliquota = Currency();
        l.reducao = cem;
    }
    // Must come last, since it depends on what the blocks above decided about the modality.
    // Resetting it to "6" stops a value chosen under an earlier code from surviving in a closed
    // control.
    if (emEdicao && !h.modalidade)
        l.modalidade = QStringLiteral("6");
}

// The CSOSN counterpart, where the rate and reduction controls also follow the code. The three
// groups do not overlap, so at most one applies; a code outside them changes only the deferral
// control and, if the modality arrived closed, the modality.
void TributacaoRules::AplicaRegraCSOSN(LinhaIcms &l, HabilitacaoLinha &h, bool emEdicao)
{
    const QString c = l.cst.trimmed();
    if (c.isEmpty())
        return;
    h.diferimento = false;
    // These codes carry no ICMS amounts on the line, so every amount cleared here is cleared
    // outside edit too.
    if (em(c, {"101", "102", "103", "300", "400"})) {
        h.modalidade = h.aliquotaSt = h.mva = h.valorSt = h.aliquota = h.reducao = false;
        l.aliquotaSt = l.mva = l.valorSt = l.aliquota = l.reducao = Currency();
    }
    if (em(c, {"201", "202", "203", "900"}))
        h.modalidade = h.aliquotaSt = h.mva = h.valorSt = h.aliquota = h.reducao = true;
    // Closes the ST calculation fields but leaves the ST amount, the rate and the reduction open,
    // with their values kept.
    if (c == QLatin1String("500")) {
        h.modalidade = h.aliquotaSt = h.mva = false;
        l.aliquotaSt = l.mva = Currency();
        h.valorSt = h.aliquota = h.reducao = true;
    }
    if (emEdicao && !h.modalidade)
        l.modalidade = QStringLiteral("6");
}

// Computes controls only and changes no value, unlike the AplicaRegra methods. Example: in the
// normal regime, code 00 inside the shop's state leaves rate and reduction open and the ST fields
// closed; the same code for another state closes them all.
HabilitacaoLinha TributacaoRules::HabilitacaoNaoContribuinte(const QString &regime, const QString &cst, bool estadoDaLoja)
{
    HabilitacaoLinha h;
    const QString c = cst.trimmed();
    const bool normal = regime == QLatin1String("3");
    h.aliquota = h.reducao = normal ? estadoDaLoja : h.aliquota;
    h.diferimento = normal && estadoDaLoja && em(c, {"51", "90"});
    if (c.isEmpty())
        return h;
    if (normal) {
        h.modalidade = h.aliquotaSt = estadoDaLoja && em(c, {"10", "30", "70", "90"});
        h.mva = h.valorSt = estadoDaLoja && em(c, {"10", "30", "60", "70", "90"});
    } else {
        h.modalidade = h.aliquotaSt = estadoDaLoja && em(c, {"201", "202", "203", "900"});
        h.mva = h.valorSt = estadoDaLoja && em(c, {"201", "202", "203", "500", "900"});
        h.aliquota = h.reducao = estadoDaLoja && !em(c, {"101", "102", "103", "300", "400"});
    }
    return h;
}

// Checks rates, deferral and reductions line by line, and modalities only after all of those. A
// row with no exit modality and a zero entry rate under code 00 is therefore refused for the entry
// rate first. Codes 20 and 90 are in none of the groups and pass with any values.
Recusa TributacaoRules::ValidaLinhaNormal(const LinhaIcms &s, const LinhaIcms &n, const LinhaIcms &e, bool estadoDaLoja)
{
    using L = LinhaTributacao;
    const QString cs = s.cst.trimmed(), cn = n.cst.trimmed(), ce = e.cst.trimmed();
    if (em(cs, {"00", "10", "70"}) && s.aliquota.isZero())
        return recusa(kAliquota, L::Saida, "aliquota");
    if (cs == QLatin1String("51") && s.diferimento.isZero())
        return recusa("Para situação tributária informada obrigatório informar a alíquota diferencial de ICMS!", L::Saida,
                      "diferimento");
    if (em(cs, {"00", "10"}) && s.reducao > Currency())
        return recusa("Para situação tributária informada a redução da base deve ser 0%!!", L::Saida, "reducao");
    if (em(cs, {"40", "41", "50", "60"}) && s.aliquota > Currency())
        return recusa(kZero, L::Saida, "aliquota");
    // Requires exactly 100: a reduction of 99.99 is refused just as 0 is.
    if (em(cs, {"30", "40", "41", "50", "60"}) && !(s.reducao == cem))
        return recusa(kCem, L::Saida, "reducao");
    if (estadoDaLoja) {
        if (em(cn, {"00", "10", "70"}) && n.aliquota.isZero())
            return recusa(kAliquota, L::NaoContribuinte, "aliquota");
        if (em(cn, {"00", "10"}) && n.reducao > Currency())
            return recusa("Para situação tributária informada a redução da base deve ser 0%!", L::NaoContribuinte, "reducao");
        if (em(cn, {"30", "40", "41", "50", "60"}) && n.aliquota > Currency())
            return recusa(kZero, L::NaoContribuinte, "aliquota");
        if (em(cn, {"30", "40", "41", "50", "60"}) && !(n.reducao == cem))
            return recusa(kCem, L::NaoContribuinte, "reducao");
    }
    if (em(ce, {"00", "10", "70"}) && e.aliquota.isZero())
        return recusa(kAliquota, L::Entrada, "aliquota");
    if (em(ce, {"00", "10"}) && e.reducao > Currency())
        return recusa("Para situação tributária informada a redução da base deve ser 0%!", L::Entrada, "reducao");
    if (em(ce, {"30", "40", "41", "50"}) && e.aliquota > Currency())
        return recusa(kZero, L::Entrada, "aliquota");
    if (em(ce, {"30", "40", "41", "50"}) && !(e.reducao == cem))
        return recusa(kCem, L::Entrada, "reducao");
    // "6" stands for no modality chosen, which these ST codes cannot be accepted with.
    if (em(cs, {"10", "30", "70"}) && s.modalidade.trimmed() == QLatin1String("6"))
        return recusa(kModalidade, L::Saida, "modalidade");
    // Another state's non-contributor line is disabled: its modality cannot be set there.
    if (estadoDaLoja && em(cn, {"10", "30", "70"}) && n.modalidade.trimmed() == QLatin1String("6"))
        return recusa(kModalidade, L::NaoContribuinte, "modalidade");
    if (em(ce, {"10", "30", "70"}) && e.modalidade.trimmed() == QLatin1String("6"))
        return recusa(kModalidade, L::Entrada, "modalidade");
    return std::nullopt;
}

// Only the modality is checked, for the codes that open it, apart from 500, which closes it. Rates
// are not tested in this regime.
Recusa TributacaoRules::ValidaLinhaSimples(const LinhaIcms &s, const LinhaIcms &n, const LinhaIcms &e, bool estadoDaLoja)
{
    using L = LinhaTributacao;
    // The array fixes the order of the checks, so an exit refusal is reported before an entry one.
    const std::pair<const LinhaIcms *, L> linhas[] = {{&s, L::Saida}, {&n, L::NaoContribuinte}, {&e, L::Entrada}};
    for (const auto &[l, qual] : linhas) {
        // The same as the normal regime: another state's non-contributor modality is closed.
        if (qual == L::NaoContribuinte && !estadoDaLoja)
            continue;
        if (em(l->cst.trimmed(), {"201", "202", "203", "900"}) && l->modalidade.trimmed() == QLatin1String("6"))
            return recusa(kModalidade, qual, "modalidade");
    }
    return std::nullopt;
}
