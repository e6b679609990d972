/*
 * Turns typed or scanned text into a product search, loads the product, and works out its price
 * per payment condition and per size. A search built by Resolve is what Carrega takes, and the
 * list filled by Condicoes is what Calcula completes in place, from base prices such as those
 * PrecoBase returns. The configuration read by Le decides which tables, markups and rounding
 * apply. The queries shown are selects on the connection's read transaction, so nothing is written
 * here.
 */
#include <queries/conprecoproduto_rules.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>

namespace {

// Pads to two digits, 3 giving "03", because the size and day columns end in 01, 02 and so on.
// Calcula uses it too for the installment text.
QString doisDigitos(int t)
{
    return QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
}

Currency valorPreco(const QVariant &v)
{
    return Currency::fromVariant(v);
}

} // namespace

ConfigPrecoProduto ConfigPrecoProduto::Le(const Propriedades &prop)
{
    ConfigPrecoProduto c;
    c.tpta = prop.texto(QStringLiteral("PRS_TPTA"));
    c.tppl = prop.texto(QStringLiteral("PRS_TPPL"));
    c.ppdt = prop.texto(QStringLiteral("PRS_PPDT"));
    c.off = prop.texto(QStringLiteral("PRS_OFF"));
    c.upv = prop.texto(QStringLiteral("PRS_UPV"));
    c.upa = prop.texto(QStringLiteral("PRS_UPA"));
    c.tpp = prop.texto(QStringLiteral("PRS_TPP"));
    c.tdpp = prop.texto(QStringLiteral("PRS_TDPP"));
    c.dfp = prop.texto(QStringLiteral("PRS_DFP"));
    c.dpv = Currency::fromVariant(prop.valor(QStringLiteral("PRS_DPV")));
    c.dpa = Currency::fromVariant(prop.valor(QStringLiteral("PRS_DPA")));
    // A null setting means two decimal places, while a stored 0 is kept and rounds to whole units.
    // That is why null is tested before the conversion.
    const QVariant cde = prop.valor(QStringLiteral("PRS_CDE"));
    c.cde = cde.isNull() ? 2 : cde.toInt();
    c.dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    c.dmd = prop.inteiro(QStringLiteral("PRS_DMD"));
    return c;
}

ConPrecoProdutoRules::ConPrecoProdutoRules(FbDatabase &conexao, const ConfigPrecoProduto &config)
    : m_db(conexao), m_config(config)
{
}

// Tries the registered bar codes first, then the 13-character layout, then the text as it stands.
// With PRS_DFP "M" the search may go by PRO_COD or PRO_CCP; otherwise it ends as a PRO_CCP.
// Finding a value here doesn't prove the product exists: Carrega settles that.
std::optional<BuscaProduto> ConPrecoProdutoRules::Resolve(const QString &texto) const
{
    FbTransaction &t = m_db.readTransaction();
    const QString T = texto;
    const bool layout13 = m_config.dcs + m_config.dmd > 0 || m_config.off == QLatin1String("N");
    if (m_config.dfp == QLatin1String("M")) {
        if (!T.trimmed().isEmpty()) {
            // A registered bar code wins over the layout, so a 13-character code found here is
            // never cut into pieces below.
            FbStatement st(t, QStringLiteral("select CBA_PRO from CODIGOBARRAS where CBA_COD = ?"));
            st.setParam(0, T.trimmed());
            st.execute();
            if (st.next())
                return BuscaProduto{QStringLiteral("PRO_COD"), st.value(0), T};
        }
        // The first character tells how to cut the code. "1000012345678" starts with 1, so the
        // eight characters after it, "00001234", become PRO_COD 1234.
        if (T.size() == 13 && layout13) {
            if (T.startsWith(QLatin1Char('1')))
                return BuscaProduto{QStringLiteral("PRO_COD"), T.mid(1, 8).toInt(), T};
            // With a size set in PRS_DCS, a code starting with 9 gives five characters from the
            // third on: "9012345678901" gives "12345". Any other start searches for a single blank
            // instead of the text.
            if (m_config.dcs > 0)
                return BuscaProduto{QStringLiteral("PRO_CCP"),
                                    T.startsWith(QLatin1Char('9')) ? T.mid(2, 5) : QStringLiteral(" "), T};
            // Reached when PRS_DCS is not above zero. The eight characters stay text, so leading
            // zeros remain part of PRO_CCP.
            return BuscaProduto{QStringLiteral("PRO_CCP"), T.mid(1, 8), T};
        }
        return BuscaProduto{QStringLiteral("PRO_CCP"), T, T};
    }
    QString campo = T;
    bool barras = false;
    if (!T.trimmed().isEmpty()) {
        // Here the bar code is exchanged for the product's PRO_CCP, since this branch searches by
        // that column alone.
        FbStatement st(t,
                       QStringLiteral("select PRO_CCP from CODIGOBARRAS left outer join PRODUTO on PRO_COD = CBA_PRO "
                                      "where CBA_COD = ?"));
        st.setParam(0, T.trimmed());
        st.execute();
        if (st.next()) {
            campo = st.value(0).toString();
            barras = true;
        }
    }
    // Short codes are filled with zeros up to PRS_DCS: with 6, "123" becomes "000123". A code that
    // came from a bar code is left as stored, hence the flag.
    if (!barras && campo.size() < m_config.dcs)
        campo = QStringLiteral("%1").arg(campo.trimmed().toLongLong(), m_config.dcs, 10, QLatin1Char('0'));
    // The internal code inside a 13-character text is exchanged for PRO_CCP. If no product has it,
    // the text goes on unchanged as the search value.
    if (campo.size() == 13 && layout13 && campo.startsWith(QLatin1Char('1'))) {
        FbStatement st(t, QStringLiteral("select PRO_CCP from PRODUTO where PRO_COD = ?"));
        st.setParam(0, campo.mid(1, 8).toLongLong());
        st.execute();
        if (st.next())
            campo = st.value(0).toString();
    }
    return BuscaProduto{QStringLiteral("PRO_CCP"), campo, campo};
}

// Returns nothing when no product matches; otherwise the first row, with stock and labels for the
// 14 sizes and the names of its classifications. The left join keeps products that have no grid,
// whose labels then come out empty.
std::optional<ProdutoPreco> ConPrecoProdutoRules::Carrega(const BuscaProduto &busca) const
{
    FbTransaction &t = m_db.readTransaction();
    // The order of these lists fixes the column positions read further down, so both must run from
    // 01 to 14.
    QStringList rotulos, estoque;
    for (int i = 1; i <= 14; ++i) {
        rotulos << QStringLiteral("GRD_G") + doisDigitos(i);
        estoque << QStringLiteral("PRO_Q") + doisDigitos(i);
    }
    const bool porCodigo = busca.campo == QLatin1String("PRO_COD");
    FbStatement st(t, QStringLiteral("select PRO_COD, PRO_CCP, PRO_NOM, PRO_CLO, PRO_SCL, PRO_GRU, PRO_SGR, PRO_MAR, "
                                     "PRO_GRD, PRO_MDL, PRO_ATG, PRO_COR, PRO_EAN, PRO_QTD, PRO_VLR, PRO_VPV, PRO_VLA, "
                                     "PRO_VPA, %1, %2 from PRODUTO left join GRADE on GRD_COD = PRO_GRD where %3")
                          .arg(rotulos.join(QStringLiteral(", ")), estoque.join(QStringLiteral(", ")),
                               porCodigo ? QStringLiteral("PRO_COD = ?") : QStringLiteral("upper(PRO_CCP) = ?")));
    // PRO_CCP is compared in upper case on both sides, so "ab1" finds "AB1". PRO_COD is bound as
    // it came.
    st.setParam(0, porCodigo ? busca.valor : QVariant(busca.valor.toString().toUpper()));
    st.execute();
    if (!st.next())
        return std::nullopt;
    ProdutoPreco p;
    p.cod = st.value(0).toInt();
    p.ccp = st.value(1).toString();
    p.nom = st.value(2).toString();
    p.clo = st.value(3).toInt();
    p.scl = st.value(4).toInt();
    p.gru = st.value(5).toInt();
    p.sgr = st.value(6).toInt();
    p.mar = st.value(7).toInt();
    p.grd = st.value(8).toInt();
    p.mdl = st.value(9).toInt();
    p.atg = st.value(10).toInt();
    p.cor = st.value(11).toInt();
    p.ean = st.value(12).toString();
    p.qtd = valorPreco(st.value(13));
    p.vlr = valorPreco(st.value(14));
    p.vpv = valorPreco(st.value(15));
    p.vla = valorPreco(st.value(16));
    p.vpa = valorPreco(st.value(17));
    // The select has 18 fixed columns, 0 to 17, so labels take 18 to 31 and stock 32 to 45. A
    // column added before them shifts both offsets.
    for (int i = 0; i < 14; ++i) {
        p.rotulos[size_t(i)] = st.value(18 + i).toString();
        p.estoque[size_t(i)] = st.value(32 + i).toLongLong();
    }
    // The whole row is already copied into the product, so the cursor can be closed before the
    // name queries start on the same transaction.
    st.close();
    // Keys are bound in list order, which must match the question marks in the SQL. A missing
    // record gives an empty name, not an error.
    const auto nome = [&t](const QString &sql, const QVariantList &chaves) {
        FbStatement n(t, sql);
        for (int i = 0; i < chaves.size(); ++i)
            n.setParam(i, chaves.at(i));
        n.execute();
        return n.next() ? n.value(0).toString() : QString();
    };
    // A code of zero, which is also what a null column gives, skips the query and leaves the name
    // unset. The same holds for the other classifications below.
    if (p.clo > 0)
        p.cloNom = nome(QStringLiteral("select CLO_NOM from COLECAO where CLO_COD = ?"), {p.clo});
    // A subcollection is identified by its collection plus its own code, so both are passed,
    // collection first. Subgroups work the same way with their group.
    if (p.scl > 0)
        p.sclNom =
            nome(QStringLiteral("select SCL_NOM from SUBCOLECAO where SCL_CLO = ? and SCL_COD = ?"), {p.clo, p.scl});
    if (p.gru > 0)
        p.gruNom = nome(QStringLiteral("select GRU_NOM from GRUPO where GRU_COD = ?"), {p.gru});
    if (p.sgr > 0)
        p.sgrNom =
            nome(QStringLiteral("select SGR_NOM from SUBGRUPO where SGR_GRU = ? and SGR_COD = ?"), {p.gru, p.sgr});
    if (p.mar > 0)
        p.marNom = nome(QStringLiteral("select MAR_NOM from MARCA where MAR_COD = ?"), {p.mar});
    if (p.mdl > 0)
        p.mdlNom = nome(QStringLiteral("select MDL_NOM from MODELO where MDL_COD = ?"), {p.mdl});
    if (p.atg > 0)
        p.atgNom = nome(QStringLiteral("select ATG_NOM from ARTIGO where ATG_COD = ?"), {p.atg});
    if (p.cor > 0)
        p.corNom = nome(QStringLiteral("select COR_NOM from COR where COR_COD = ?"), {p.cor});
    return p;
}

// Nets the quantities of a product over movements and auxiliary sales documents, per size and in
// total. Items with situation 'S' add and others subtract: 5 with 'S' and 2 with another give 3.
ReservaPreco ConPrecoProdutoRules::Reservas(int produto) const
{
    QStringList fora, mov, dav;
    for (int i = 1; i <= 14; ++i) {
        const QString n = doisDigitos(i);
        // The union matches columns by position, so the two inner lists must keep the same size
        // order, and the outer sums rely on the PV aliases.
        fora << QStringLiteral("sum(PV%1) as PV%1").arg(n);
        mov << QStringLiteral("coalesce(iif(MOI_SIT = 'S', MOI_Q%1, -MOI_Q%1), 0) as PV%1").arg(n);
        dav << QStringLiteral("coalesce(iif(DAI_SIT = 'S', DAI_Q%1, -DAI_Q%1), 0) as PV%1").arg(n);
    }
    // "union all" matters: a plain union would merge two items with equal quantities and lose one
    // of them. The status test treats a null DAV_SIT as an empty text.
    const QString sql =
        QStringLiteral(
            "select %1, sum(PREV) as PREV from (select %2, coalesce(iif(MOI_SIT = 'S', MOI_QTD, -MOI_QTD), 0) "
            "as PREV from MOVIMENTOITENS left join MOVIMENTO on MOV_COD = MOI_MOV where MOV_MOT = 2 and MOI_PRO "
            "= ? and MOV_ORI in (1, 2) union all select %3, coalesce(iif(DAI_SIT = 'S', DAI_QTD, -DAI_QTD), 0) "
            "as PREV from DOCUMENTOAUXILIARVENDAITENS left join DOCUMENTOAUXILIARVENDA on DAV_COD = DAI_DAV "
            "where DAI_PRO = ? and DAV_MOT = 2 and DAI_SIT <> 'C' and DAV_FRM = 'C' and coalesce(DAV_SIT, '') "
            "= 'A')")
            .arg(fora.join(QStringLiteral(", ")), mov.join(QStringLiteral(", ")), dav.join(QStringLiteral(", ")));
    FbStatement st(m_db.readTransaction(), sql);
    // The product is bound twice, once for each half of the union.
    st.setParam(0, produto);
    st.setParam(1, produto);
    st.execute();
    ReservaPreco r;
    // An aggregate without grouping gives one row even when nothing matches; its sums are then
    // null, and the sizes read as 0.
    if (st.next()) {
        for (int i = 0; i < 14; ++i)
            r.tamanho[size_t(i)] = st.value(i).toLongLong();
        r.total = valorPreco(st.value(14));
    }
    return r;
}

// Reads the active conditions from one of three sources: those tied to the price list, the
// wholesale ones, or the retail ones. With price lists on, `venda` is not looked at; without them,
// `pauta` is not, and any sale other than wholesale gets the retail set.
QList<CondicaoPreco> ConPrecoProdutoRules::Condicoes(int pauta, VendaPreco venda) const
{
    QStringList dias;
    for (int i = 1; i <= 36; ++i)
        dias << QStringLiteral("CDP_C") + doisDigitos(i);
    // All three queries start with these columns and end with surcharge and discount, so one loop
    // can read them by position. The wholesale query renames its own two columns to fit.
    const QString colunas = QStringLiteral("CDP_COD, CDP_NOM, CDP_APE, CDP_TIP, ") + dias.join(QStringLiteral(", "))
                            + QStringLiteral(", CDP_NRP, CDP_CEN, CDP_TAC, ");
    QString sql;
    if (m_config.porPauta())
        sql = QStringLiteral("select %1CDP_ACR, CDP_DES from PAUTACONDICAO left outer join CONDICAOPAGTO on CDP_COD = "
                             "PTC_COD where PTC_PAT = ? and PTC_SIT = 'A' and CDP_COD is not null order by CDP_COD")
                  .arg(colunas);
    else if (venda == VendaPreco::Atacado)
        sql = QStringLiteral("select %1CDP_ACA as CDP_ACR, CDP_DEA as CDP_DES from CONDICAOPAGTO where CDP_SIA = 'A' "
                             "order by CDP_COD")
                  .arg(colunas);
    else
        sql = QStringLiteral("select %1CDP_ACR, CDP_DES from CONDICAOPAGTO where CDP_SIT = 'A' order by CDP_COD")
                  .arg(colunas);
    FbStatement st(m_db.readTransaction(), sql);
    // Only the price-list query has a question mark, so this test must agree with the one that
    // chose the SQL.
    if (m_config.porPauta())
        st.setParam(0, pauta);
    st.execute();
    QList<CondicaoPreco> l;
    while (st.next()) {
        CondicaoPreco c;
        c.cod = st.value(0).toInt();
        c.nom = st.value(1).toString();
        c.ape = st.value(2).toString();
        // Trimmed because Calcula compares the type with single letters, and a blank-padded column
        // would not match.
        c.tip = st.value(3).toString().trimmed();
        // Days are kept as variants so that null stays apart from 0: Calcula counts a day 0 as an
        // installment and a null as none.
        for (int i = 0; i < 36; ++i)
            c.dias[size_t(i)] = st.value(4 + i);
        c.nrp = st.value(40).toInt();
        c.cen = st.value(41).toString().trimmed();
        c.tac = valorPreco(st.value(42));
        c.acr = valorPreco(st.value(43));
        c.des = valorPreco(st.value(44));
        l << c;
    }
    return l;
}

// Applies the retail or wholesale percentage when PRS_TPP is "P" and no price list is in use;
// otherwise both prices pass unchanged. With 50 percent, 10.00 becomes 15.00. In the percentage
// case, no sale type chosen gives zero prices.
std::pair<Currency, Currency> ConPrecoProdutoRules::PrecoBase(Currency preco, Currency promocao, VendaPreco venda) const
{
    if (m_config.porPauta() || m_config.tpp != QLatin1String("P"))
        return {preco, promocao};
    if (venda == VendaPreco::Nenhuma)
        return {Currency(), Currency()};
    const Currency fator = Currency(1) + (venda == VendaPreco::Varejo ? m_config.dpv : m_config.dpa) / 100;
    return {Arredonda(preco * fator, 2), Arredonda(promocao * fator, 2)};
}

// Fills totals, installments and their count in each condition of the given list, and returns the
// cash and term summary.
ResumoPreco ConPrecoProdutoRules::Calcula(QList<CondicaoPreco> &condicoes, Currency normal, Currency promo) const
{
    ResumoPreco r;
    const int k = m_config.cde;
    // Surcharge and discount are both taken on the starting price, not one on top of the other:
    // 100 with 10 and 5 percent gives 100 + 10 - 5 = 105.
    const auto total = [k](Currency p, const CondicaoPreco &c) {
        return Arredonda(p + p * c.acr / 100 - p * c.des / 100, k);
    };
    for (CondicaoPreco &c : condicoes) {
        c.totalNormal = total(normal, c);
        // The promotion takes the condition's surcharge and discount only when PRS_TDPP is "S";
        // otherwise it is just rounded and is equal in every condition.
        c.totalPromo = m_config.tdpp == QLatin1String("S") ? total(promo, c) : Arredonda(promo, k);
        int n = 0;
        bool avista = false;
        // The filled days give the number of installments: 30, 60 and 90 make 3, shown as "03 X",
        // and none filled counts as 1. A single installment of type "F" on day 0 is cash; on day
        // 30 it is not.
        if (c.tip != QLatin1String("M")) {
            for (const QVariant &d : c.dias)
                n += d.isNull() ? 0 : 1;
            const int d = c.dias[0].toInt() + c.dias[1].toInt();
            n = n == 0 ? 1 : n;
            avista = n == 1 && c.tip == QLatin1String("F") && d == 0;
        } else {
            // Type "M" carries its installment count in a column of its own, with 0 taken as 1,
            // which also keeps the division below from dividing by zero.
            n = c.nrp == 0 ? 1 : c.nrp;
            avista = n == 1 && c.cen == QLatin1String("S");
        }
        c.vez = doisDigitos(n) + QStringLiteral(" X");
        // Each installment is rounded by itself, so they need not add up to the total: 100.00 in 3
        // gives 33.33, which sums to 99.99.
        c.parcelaNormal = Arredonda(c.totalNormal / n, 2);
        c.parcelaPromo = Arredonda(c.totalPromo / n, 2);
        if (avista) {
            // Keeps the lowest cash total: 95 and then 90 leaves 90. Zero stands for "none yet",
            // so the first cash condition is accepted whatever its value.
            if (c.totalNormal < r.avista || r.avista == Currency())
                r.avista = c.totalNormal;
            if (c.totalPromo < r.avistaPromo || r.avistaPromo == Currency())
                r.avistaPromo = c.totalPromo;
        }
        // Takes the highest total over all conditions, cash ones included, so a lone cash
        // condition fills this value too.
        if (c.totalNormal > r.aprazo)
            r.aprazo = c.totalNormal;
        if (c.totalPromo > r.aprazoPromo || c.totalPromo == Currency())
            r.aprazoPromo = c.totalPromo;
    }
    return r;
}

// Lists the prices per size, from the price-list table or the other one, with the same formula as
// Calcula. `preco` and `promocao` may be null and are written only when a price for size 0
// replaces the list; the result is then empty, as it is when there are no rows.
QList<PrecoTamanho> ConPrecoProdutoRules::PrecosTamanho(int produto, const QVariant &pauta,
                                                        const std::array<QString, 14> &rotulos, Currency acr,
                                                        Currency des, Currency *preco, Currency *promocao) const
{
    const bool lista = m_config.porPauta();
    FbStatement st(m_db.readTransaction(),
                   lista
                       ? QStringLiteral("select PPT_TAM, PPT_PRU, PPT_PRP, GRADE.* from PAUTAPRODUTOTAMANHO left outer "
                                        "join PRODUTO on PRO_COD = PPT_PRO left outer join GRADE on GRD_COD = PRO_GRD "
                                        "where PPT_PRO = ? and PPT_PAT = ? order by PPT_TAM")
                       : QStringLiteral("select PMT_TAM, PMT_PRU, PMT_PRP, GRADE.* from PRODUTOPAUTATAMANHO left outer "
                                        "join PRODUTO on PRO_COD = PMT_PRO left outer join GRADE on GRD_COD = PRO_GRD "
                                        "where PMT_PRO = ? and PMT_PAT = ? order by PMT_TAM"));
    st.setParam(0, produto);
    st.setParam(1, pauta);
    st.execute();
    QList<PrecoTamanho> l;
    const int k = m_config.cde;
    const auto f = [&](Currency p) { return Arredonda(p + p * acr / 100 - p * des / 100, k); };
    bool primeira = true;
    while (st.next()) {
        const int tam = st.value(0).toInt();
        const Currency pru = valorPreco(st.value(1));
        const Currency prp = valorPreco(st.value(2));
        // Only the first row is tested, which works because the query orders by size and puts 0
        // ahead of 1. The price goes out without surcharge or discount.
        if (primeira && lista && tam == 0 && (pru > Currency() || prp > Currency())) {
            // One price for every size.
            if (preco)
                *preco = pru;
            if (promocao)
                *promocao = prp;
            return {};
        }
        primeira = false;
        // Skips sizes outside 1 to 14 and those without a label. The range is tested first, since
        // it guards the array index.
        if (tam < 1 || tam > 14 || rotulos[size_t(tam - 1)].isEmpty())
            continue;
        PrecoTamanho p;
        p.tam = tam;
        // Read by name because the columns of GRADE.* have no position fixed in this query.
        p.grade = st.value(QStringLiteral("GRD_G") + doisDigitos(tam)).toString();
        // Cash and term get the same value, as a single surcharge and discount pair comes in; the
        // unadjusted prices are kept beside them.
        p.avista = p.aprazo = f(pru);
        p.avistaPromo = p.aprazoPromo = f(prp);
        p.preco = pru;
        p.promocao = prp;
        l << p;
    }
    return l;
}

// Tests only that a row exists, and skips the query when prices per size are off. True doesn't
// promise a filled list from PrecosTamanho, which drops size 0 and sizes without a label.
bool ConPrecoProdutoRules::TemPrecoTamanho(int produto, const QVariant &pauta) const
{
    if (!m_config.porTamanho())
        return false;
    FbStatement st(m_db.readTransaction(),
                   m_config.porPauta()
                       ? QStringLiteral("select first 1 1 from PAUTAPRODUTOTAMANHO where PPT_PRO = ? and PPT_PAT = ?")
                       : QStringLiteral("select first 1 1 from PRODUTOPAUTATAMANHO where PMT_PRO = ? and PMT_PAT = ?"));
    st.setParam(0, produto);
    st.setParam(1, pauta);
    st.execute();
    return st.next();
}

// The expiry day itself still counts: a list valid to the 10th passes on the 10th and fails on the
// 11th. One without a date doesn't expire.
Result<PautaPreco> ConPrecoProdutoRules::ValidaValidade(const PautaPreco &p, const QDate &hoje)
{
    if (p.validade.isValid() && hoje > p.validade)
        return Failure(QStringLiteral("A pauta informada possui validade vencida, favor verificar!"));
    return p;
}

// Has three outcomes to tell apart: a failure for an expired list, an empty value for text that is
// no number or matches no eligible list, and the list itself.
Result<std::optional<PautaPreco>> ConPrecoProdutoRules::ValidaPauta(const QString &texto, const QDate &hoje) const
{
    bool ok = false;
    const int codigo = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::optional<PautaPreco>();
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select EPT_PAT, EPT_NOM, EPT_DTV from PAUTA where EPT_PAT = ? "
                                  "and EPT_SIT = 'A' and EPT_GNF = 'N'"));
    st.setParam(0, codigo);
    st.execute();
    if (!st.next())
        return std::optional<PautaPreco>();
    const PautaPreco p{st.value(0).toInt(), st.value(1).toString(), st.value(2).toDate()};
    const Result<PautaPreco> valida = ValidaValidade(p, hoje);
    if (!valida)
        return Failure(valida.message());
    return std::optional<PautaPreco>(p);
}

// Tries the given number, or the list marked as default when the number is 0, and then falls back
// to the lowest EPT_PAT of all. Nothing is returned only when both queries come back empty. The
// expiry date goes along, so ValidaValidade can be applied to the result.
std::optional<PautaPreco> ConPrecoProdutoRules::PautaPadrao(int padrao) const
{
    for (int passo = 0; passo < 2; ++passo) {
        QString sql = QStringLiteral("select EPT_PAT, EPT_NOM, EPT_DTV from PAUTA ");
        if (passo == 0)
            sql += padrao != 0 ? QStringLiteral(" where EPT_PAT = ? ") : QStringLiteral(" where EPT_PDR = 'S' ");
        sql += QStringLiteral("Order by EPT_PAT");
        FbStatement st(m_db.readTransaction(), sql);
        // The question mark exists only on the first pass with a number given, so the binding
        // repeats exactly that condition.
        if (passo == 0 && padrao != 0)
            st.setParam(0, padrao);
        st.execute();
        if (st.next())
            return PautaPreco{st.value(0).toInt(), st.value(1).toString(), st.value(2).toDate()};
    }
    return std::nullopt;
}
