/*
 * Finds the price of a product, its promotional price, its discount permission and, where asked,
 * its prices by size. The constructor reads the shop's settings once, the caller then sets the
 * question through the setters, and GetValor answers it in a new result object. Setting PRS_TPTA
 * picks the source: M reads the price table rows, S the product's own columns. Both paths choose
 * between normal and promotional price through regraPromocao. The question stays in the object
 * between calls, so whoever reuses it must set again whatever differs.
 */
#include <sale/produtopreco.h>

#include <core/fbdatabase.h>
#include <core/sqlquery.h>
#include <sale/feravisoproduto_rules.h>

namespace {

// A field absent from the result reads as empty, and trimming drops the padding of fixed-width
// columns, so the text can be compared with single letters.
QString texto(const TSQLQuery &q, const char *campo)
{
    TField *f = q.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

Currency valor(const TSQLQuery &q, const char *campo)
{
    TField *f = q.FindField(QLatin1String(campo));
    return f ? f->AsCurrency() : Currency();
}

int inteiro(const TSQLQuery &q, const char *campo)
{
    TField *f = q.FindField(QLatin1String(campo));
    return f ? f->AsInteger() : 0;
}

} // namespace

TLibProdutoPreco::TLibProdutoPreco(FbDatabase &Conexao, const TSistema &Sistema)
    : m_db(Conexao), m_sistema(Sistema), m_qry(std::make_unique<TSQLQuery>(Conexao))
{
    // The PRS_TPTA row drives the select and the other settings hang on it as subselects: without
    // that row nothing comes back and all four settings read as empty.
    m_qry->SetCommandText(QStringLiteral(
        "select P.PRP_CHA as PRS_TPTA, "
        "(select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_TPPL') as PRS_TPPL, "
        "(select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_PPDT') as PRS_PPDT, "
        "(select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_TPP') as PRS_TPP "
        "from PROPRIEDADE P where P.PRP_COD = 'PRS_TPTA'"));
    m_qry->Open();
    const bool linha = !m_qry->IsEmpty();
    FTipoPauta = linha ? texto(*m_qry, "PRS_TPTA") : QString();
    FTrabalhaPrecoPromocional = StrToRetorno(linha ? texto(*m_qry, "PRS_TPPL") : QString());
    FTrabalhaPrecoPorTamanho = StrToRetorno(linha ? texto(*m_qry, "PRS_PPDT") : QString());
    FDiferencaPauta = linha ? texto(*m_qry, "PRS_TPP") : QString();
    m_qry->Close();
}

// Defined where TSQLQuery is a complete type, as the unique_ptr needs in order to delete it.
TLibProdutoPreco::~TLibProdutoPreco() = default;

// The promotional price wins when it is above zero, promotions are not switched off and the goods
// do not leave on consignment. Normal 10.00 with promotional 8.00 gives 8.00 flagged rtSim; with
// promotional 0.00 it gives 10.00 flagged rtNao. The two prices are not compared with each other.
TLibProdutoPreco::Preco TLibProdutoPreco::regraPromocao(Currency normal, Currency promocional) const
{
    if (FTrabalhaPrecoPromocional == rtNao || FRemessaConsignada == rtSim || promocional <= Currency())
        return {normal, rtNao};
    return {promocional, rtSim};
}

// Flags a typed price as promotional when it reaches the promotional price: with 8.00 on
// promotion, 9.00 gives rtSim and 7.50 gives rtNao.
TRetorno TLibProdutoPreco::regraValorInformado(Currency informado, Currency promocional) const
{
    return FTrabalhaPrecoPromocional == rtSim && FRemessaConsignada == rtNao && promocional > Currency()
                   && informado >= promocional
               ? rtSim
               : rtNao;
}

// Answers 0 for text that is empty, not a number or outside 1 to Tamanhos; callers take 0 as no
// single size chosen and read them all.
int TLibProdutoPreco::posicaoInformada() const
{
    bool ok = false;
    const int p = FPosicaoGrade.trimmed().toInt(&ok);
    return ok && p >= 1 && p <= TLibProdutoPrecoRetorno::Tamanhos ? p : 0;
}

// The collection is asked only when the product itself allows the discount, so it can withdraw a
// permission but not grant one. A collection code without a row answers empty, not S.
QString TLibProdutoPreco::permiteDescontoColecao(const QString &permite, int colecao)
{
    if (permite != QLatin1String("S") || colecao <= 0)
        return permite;
    TSQLQuery q(m_db);
    q.SetCommandText(QStringLiteral("select CLO_PDE from COLECAO where CLO_COD = :CLO"));
    q.SetParam(QStringLiteral("CLO"), colecao);
    q.Open();
    return q.IsEmpty() ? QString() : texto(q, "CLO_PDE");
}

std::unique_ptr<TLibProdutoPrecoRetorno> TLibProdutoPreco::GetValor()
{
    // With a setting other than M or S the result goes back as it was constructed.
    auto r = std::make_unique<TLibProdutoPrecoRetorno>();
    if (FTipoPauta == QLatin1String("M"))
        precoPauta(*r);
    else if (FTipoPauta == QLatin1String("S"))
        precoProduto(*r);
    // Good for one question only.
    FPrecosLidos.reset();
    return r;
}

void TLibProdutoPreco::precoPauta(TLibProdutoPrecoRetorno &r)
{
    TSQLQuery q(m_db);
    // This mode takes PRO_PRC alone and returns before promotions, discount permission and sizes
    // are looked at.
    if (FBuscaPrecoPor == 1) {
        q.SetCommandText(QStringLiteral("select PRO_PRC from PRODUTO where PRO_COD = :PRO"));
        q.SetParam(QStringLiteral("PRO"), FCodigoProduto);
        q.Open();
        r.FValor = q.IsEmpty() ? Currency() : valor(q, "PRO_PRC");
        return;
    }

    // The left join keeps the price table row even when the product row is missing.
    q.SetCommandText(QStringLiteral("select EPP_PRV, EPP_PRP, EPP_PDP, PRO_CLO from PAUTAPRODUTO "
                                    "left join PRODUTO on PRO_COD = EPP_PRO "
                                    "where EPP_PAT = :PAT and EPP_PRO = :PRO"));
    q.SetParam(QStringLiteral("PAT"), FCodigoPauta);
    q.SetParam(QStringLiteral("PRO"), FCodigoProduto);
    q.Open();
    const bool achou = !q.IsEmpty();
    // The price typed by the user, zero when there is none; it takes precedence over the prices
    // read below.
    const Currency informado = FValor;
    // A typed price lets a product outside the table through, since the sale then has a value to
    // work with.
    if (!achou && FValidaProdutoPauta == rtSim && informado <= Currency()) {
        ExibeAvisoProduto(m_sistema, QStringLiteral("Produto não encontrado na pauta!"), 0);
        r.FProdutoPauta = rtNao;
        r.FValor = Currency();
        return;
    }
    const Currency normal = achou ? valor(q, "EPP_PRV") : Currency();
    const Currency promocional = achou ? valor(q, "EPP_PRP") : Currency();
    const QString pdp = achou ? texto(q, "EPP_PDP") : QString();
    const int colecao = achou ? inteiro(q, "PRO_CLO") : 0;
    q.Close();

    // An empty permission in the price table counts as allowed before the collection has its say.
    r.FPermiteDesconto = permiteDescontoColecao(pdp.isEmpty() ? QStringLiteral("S") : pdp, colecao);

    // A price query reports the normal and the promotional price side by side, without choosing
    // between them.
    if (FConsultaPreco == rtSim) {
        r.FValorPromocao = promocional;
        r.FValor = normal;
    } else {
        r.FValorPromocao = promocional;
        r.FValorNormal = normal;
        const Preco p = regraPromocao(normal, promocional);
        r.FValor = p.valor;
        r.FPromocao = p.promocao;
        if (informado > Currency()) {
            r.FValor = informado;
            // A product without a table price takes the typed one as its normal price too, so that
            // price is not left at zero.
            if (r.FValorNormal.isZero())
                r.FValorNormal = informado;
            r.FPromocao = FRemessaConsignada == rtSim
                              ? rtNao
                              : (promocional > Currency() && informado >= promocional ? rtSim : rtNao);
        }
    }

    if (FBuscaPrecoPorTamanho == rtSim) {
        // With a typed price the size tables are not read. The promotion flag is set again here by
        // the rule that also requires promotions to be switched on.
        if (informado > Currency()) {
            r.FValor = informado;
            r.FPromocao = regraValorInformado(informado, promocional);
            return;
        }
        if (FTrabalhaPrecoPorTamanho == rtSim && FGrade > 0)
            tamanhosPauta(r);
    }
}

void TLibProdutoPreco::tamanhosPauta(TLibProdutoPrecoRetorno &r)
{
    constexpr int N = TLibProdutoPrecoRetorno::Tamanhos;
    // These start at zero, and zero is what the last loop takes as a size without a price of its
    // own.
    TLibProdutoPrecoRetorno::Precos preco{}, promo{}, normal{};
    std::array<TRetorno, N> flag;
    flag.fill(rtNao);
    const int posicao = posicaoInformada();

    // The size-0 row first, so single sizes read after it keep their own prices.
    auto consulta = [&](TSQLQuery &q, int tamanho, bool soTamanho) {
        q.SetCommandText(QStringLiteral("select PPT_TAM, PPT_PRU, PPT_PRP from PAUTAPRODUTOTAMANHO "
                                        "where PPT_PAT = :PAT and PPT_PRO = :PRO")
                         + (soTamanho ? QStringLiteral(" and PPT_TAM = :TAM") : QString())
                         + QStringLiteral(" order by PPT_TAM"));
        q.SetParam(QStringLiteral("PAT"), FCodigoPauta);
        q.SetParam(QStringLiteral("PRO"), FCodigoProduto);
        if (soTamanho)
            q.SetParam(QStringLiteral("TAM"), tamanho);
        q.Open();
    };
    TSQLQuery q(m_db);
    consulta(q, posicao, posicao > 0);
    // A chosen size without a row falls back to the size-0 row, which holds the price for all
    // sizes.
    if (q.IsEmpty())
        consulta(q, 0, true);

    if (!q.IsEmpty()) {
        r.FIsPrecoTamanho = rtSim;
        if (posicao > 0) {
            const Currency pru = valor(q, "PPT_PRU");
            const Currency prp = valor(q, "PPT_PRP");
            const Preco p = regraPromocao(pru, prp);
            r.FValor = p.valor;
            r.FPromocao = p.promocao;
            r.FValorPromocao = prp;
            r.FValorNormal = pru;
            preco.fill(pru);
            promo.fill(prp);
            normal.fill(pru);
        } else {
            for (q.First(); !q.Eof(); q.Next()) {
                const int tam = inteiro(q, "PPT_TAM");
                const Currency pru = valor(q, "PPT_PRU");
                const Currency prp = valor(q, "PPT_PRP");
                const bool umTamanho = tam >= 1 && tam <= N;
                // A price query keeps the raw prices: size 0 becomes the overall price and the
                // other sizes fill their own slots.
                if (FConsultaPreco == rtSim) {
                    if (tam == 0) {
                        r.FValor = pru;
                        r.FValorNormal = pru;
                        r.FValorPromocao = prp;
                    } else if (umTamanho) {
                        preco[size_t(tam - 1)] = pru;
                        promo[size_t(tam - 1)] = prp;
                    }
                    continue;
                }
                const Preco p = regraPromocao(pru, prp);
                // Size 0 fills every slot and later rows overwrite theirs. With size 0 at 10.00
                // and size 3 at 12.00, index 2 ends at 12.00 and the others stay at 10.00.
                if (tam == 0) {
                    preco.fill(p.valor);
                    normal.fill(pru);
                    flag.fill(p.promocao);
                    r.FValor = p.valor;
                    r.FPromocao = p.promocao;
                } else if (umTamanho) {
                    preco[size_t(tam - 1)] = p.valor;
                    flag[size_t(tam - 1)] = p.promocao;
                }
                r.FValorPromocao = prp;
                r.FValorNormal = pru;
            }
        }
    }

    for (int i = 0; i < N; ++i) {
        // A slot still at zero takes the overall price, promotional price, normal price and flag
        // together, so its four values agree. When no size row was found this gives every size the
        // price from the table.
        if (preco[size_t(i)].isZero()) {
            preco[size_t(i)] = r.FValor;
            promo[size_t(i)] = r.FValorPromocao;
            normal[size_t(i)] = r.FValorNormal;
            flag[size_t(i)] = r.FPromocao;
        }
    }
    r.FPrecoTamanho = preco;
    r.FPrecoPromocaoTamanho = promo;
    r.FPrecoOriginalTamanho = normal;
    r.FIsPromocao = flag;
}

// Prices from the product's own columns; a typed price in FValor plays no part on this path.
void TLibProdutoPreco::precoProduto(TLibProdutoPrecoRetorno &r)
{
    constexpr int N = TLibProdutoPrecoRetorno::Tamanhos;
    const bool varejo = FPautaVarejoAtacado == QLatin1String("V");
    // With P in FDiferencaPauta the PRO_VLR and PRO_VPV prices serve both kinds of sale, while the
    // discount permission further down still follows varejo alone.
    const bool colunasVarejo = FDiferencaPauta == QLatin1String("P") || varejo;
    // The product's price columns (PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA, PRO_PDPV, PRO_PDPA, PRO_CLO),
    // handed by the caller that just read the row or read here by one statement with the
    // collection's flag; a missing product or a null column reads as empty or zero.
    std::array<QVariant, 7> c;
    // Stays unset when the caller handed the row over, which tells an unread collection flag from
    // one read as empty.
    std::optional<QString> descontoColecao;
    std::optional<PrecosLidos> lidos;
    // The swap takes the handed row out of the object, so it cannot answer a later question.
    lidos.swap(FPrecosLidos);
    // A row handed over for another product is dropped and the product is read afresh.
    if (lidos && lidos->produto == FCodigoProduto) {
        c = lidos->colunas;
    } else {
        FbStatement st(m_db.readTransaction(),
                       QStringLiteral("select PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA, PRO_PDPV, PRO_PDPA, PRO_CLO, CLO_PDE "
                                      "from PRODUTO left join COLECAO on CLO_COD = PRO_CLO where PRO_COD = ?"));
        st.setParam(0, FCodigoProduto);
        st.execute();
        const bool linha = st.next();
        for (int i = 0; i < 7; ++i)
            c[size_t(i)] = linha ? st.value(i) : QVariant();
        // Set on this path even when empty, which spares a second query for the collection.
        descontoColecao = linha && !st.isNull(7) ? st.value(7).toString().trimmed() : QString();
    }
    const auto textoDe = [&](int i) { return c[size_t(i)].isNull() ? QString() : c[size_t(i)].toString().trimmed(); };
    const auto valorDe = [&](int i) { return c[size_t(i)].isNull() ? Currency() : Currency::fromVariant(c[size_t(i)]); };
    QString permite = textoDe(varejo ? 4 : 5);
    if (permite.isEmpty())
        permite = QStringLiteral("S");
    const int colecao = c[6].isNull() ? 0 : c[6].toInt();
    // A product marked S in a collection whose CLO_PDE is N ends at N; a product that refuses the
    // discount is not overruled by its collection.
    if (permite == QLatin1String("S") && colecao > 0)
        permite = descontoColecao ? *descontoColecao : permiteDescontoColecao(permite, colecao);
    // Indexes follow the column order of the select: 0 and 1 are PRO_VLR and PRO_VPV, 2 and 3 are
    // PRO_VLA and PRO_VPA. Changing that order means changing these numbers, and the caller that
    // hands rows over must keep to it as well.
    const Currency normal = valorDe(colunasVarejo ? 0 : 2);
    const Currency promocional = valorDe(colunasVarejo ? 1 : 3);
    r.FPermiteDesconto = permite;
    if (FConsultaPreco == rtSim) {
        r.FValorPromocao = promocional;
        r.FValor = normal;
    } else {
        const Preco p = regraPromocao(normal, promocional);
        r.FValor = p.valor;
        r.FPromocao = p.promocao;
    }

    // Without size pricing or a size grid the answer ends here and the size arrays are left as
    // constructed.
    if (FTrabalhaPrecoPorTamanho != rtSim || FGrade <= 0)
        return;
    const int posicao = posicaoInformada();
    TSQLQuery q(m_db);
    q.SetCommandText(QStringLiteral("select PMT_TAM, PMT_PRU, PMT_PRP from PRODUTOPAUTATAMANHO "
                                    "where PMT_PRO = :PRO and PMT_PAT = :PAT")
                     + (posicao > 0 ? QStringLiteral(" and PMT_TAM = :TAM") : QString())
                     + QStringLiteral(" order by PMT_TAM"));
    q.SetParam(QStringLiteral("PRO"), FCodigoProduto);
    q.SetParam(QStringLiteral("PAT"), FPautaVarejoAtacado);
    if (posicao > 0)
        q.SetParam(QStringLiteral("TAM"), posicao);
    q.Open();

    TLibProdutoPrecoRetorno::Precos preco{}, promo{};
    std::array<TRetorno, N> flag;
    // Each slot starts from the product's price, so a size without a row keeps it.
    preco.fill(r.FValor);
    promo.fill(r.FValorPromocao);
    flag.fill(r.FPromocao);
    if (!q.IsEmpty()) {
        r.FIsPrecoTamanho = rtSim;
        // Unlike the price table path, a chosen size without a row does not fall back to size 0;
        // it keeps the product's price.
        if (posicao > 0) {
            const Preco p = regraPromocao(valor(q, "PMT_PRU"), valor(q, "PMT_PRP"));
            r.FValor = p.valor;
            r.FPromocao = p.promocao;
            preco.fill(p.valor);
            flag.fill(p.promocao);
        } else {
            // The ordering by PMT_TAM brings size 0 first; read later, its fill would wipe out the
            // single sizes. Sizes outside 0 to N are ignored, and the overall price stays the
            // product's.
            for (q.First(); !q.Eof(); q.Next()) {
                const int tam = inteiro(q, "PMT_TAM");
                const Preco p = regraPromocao(valor(q, "PMT_PRU"), valor(q, "PMT_PRP"));
                if (tam == 0) {
                    preco.fill(p.valor);
                    flag.fill(p.promocao);
                } else if (tam >= 1 && tam <= N) {
                    preco[size_t(tam - 1)] = p.valor;
                    flag[size_t(tam - 1)] = p.promocao;
                }
            }
        }
    }
    r.FPrecoTamanho = preco;
    r.FPrecoPromocaoTamanho = promo;
    r.FIsPromocao = flag;
}

// Asks for a product's price as a plain query, with no size chosen. The settings made here remain
// in lib afterwards, and those not touched, such as the consignment flag, keep the caller's
// values.
Currency PrecoReferenciaDocumento(TLibProdutoPreco &lib, int pauta, int produto, int grade,
                                  const QString &varejoAtacado)
{
    lib.SetCodigoPauta(pauta);
    lib.SetCodigoProduto(produto);
    lib.SetGrade(grade);
    lib.SetPosicaoGrade(QString());
    lib.SetPautaVarejoAtacado(varejoAtacado);
    // A typed price left over from an earlier question could replace the price looked up.
    lib.SetValor(Currency());
    lib.SetConsultaPreco(rtSim);
    // Keeps the warning box away; a product missing from the price table then yields zero without
    // notice.
    lib.SetValidaProdutoPauta(rtNao);
    return lib.GetValor()->Valor();
}
