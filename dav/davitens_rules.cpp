/*
 * Keeps the lines of a DAV while it is edited: it takes scanned codes, tag readings and typed
 * products, prices them, and recalculates discount, surcharge and totals. It works on the caller's
 * three datasets, the header m_lista, the sale lines m_itens and the returned lines m_devolucao,
 * and on two in-memory lists that tie tags and unique codes to a line's DAI_COD. A scan runs from
 * EntraCodigo or EntraLeitura through inclui to a posted line, while the item panel runs from
 * NovaLinha through ProdutoDigitado or ProdutoEscolhido to GravaLinha. Prices come from the
 * product's columns, the per-size table or the price service, depending on the settings. Posted
 * changes end in CalculaDescontoAcrescimo, which does nothing unless the header is in edit state.
 */
#include <dav/davcampos.h>
#include <dav/davitens_rules.h>
#include <dav/davproduto.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <dav/davregistros.h>
#include <dav/movvendadav_rules.h>
#include <sale/codigounico.h>
#include <sale/entradaproduto.h>
#include <sale/produtoinativo.h>
#include <sale/produtopreco.h>

#include <QtCore/QScopeGuard>

#include <optional>

namespace {

const QString kCodigoInvalido = QStringLiteral("Código de barras inválido!");

// The percentage of a value over a base, 0 over a zero base (returns equal to the products).
Currency itPercentual(const Currency &parte, const Currency &base)
{
    // The base loses its sign before dividing, so the result keeps the sign of the part: 5 over
    // -50 gives 10, not -10.
    const Currency divisor = base < Currency() ? -base : base;
    if (divisor.isZero())
        return Currency();
    // Rounded twice, once on the product and once on the quotient: 10 over 30 is 1000.00 / 30,
    // stored as 33.33.
    return ((parte * Currency(100)).roundTo(2) / divisor).roundTo(2);
}

// Walks every line of a dataset whatever page filter it shows, and puts filter and row back.
template<typename F> void itPercorre(TClientDataSet &ds, F &&f)
{
    // An inactive dataset is left alone and `f` does not run, so callers that add up amounts keep
    // their starting zero.
    if (!ds.Active())
        return;
    const bool filtrado = ds.Filtered();
    const QString filtro = ds.Filter();
    const TBookmark marca = ds.GetBookmark();
    ds.DisableControls();
    // The guard runs on any way out of the walk, an exception in `f` included, so the screen is
    // not left unfiltered or with its controls disabled. The filter goes back before the bookmark,
    // because the row is to be found again among the lines that filter shows.
    auto volta = qScopeGuard([&] {
        ds.SetFilter(filtro);
        ds.SetFiltered(filtrado);
        if (ds.BookmarkValid(marca))
            ds.GotoBookmark(marca);
        ds.EnableControls();
    });
    // With the filter off the walk also meets lines the current page hides, such as cancelled
    // ones. Callbacks that want a single situation have to test DAI_SIT themselves.
    ds.SetFiltered(false);
    // The loop moves the dataset's own cursor, so `f` may edit and post the current row but must
    // not move, append or delete. recriaLinhas copies its lines out first for this reason.
    for (ds.First(); !ds.Eof(); ds.Next())
        f();
}

} // namespace

// Adds no field to ProdutoDav, so leProduto can pass it to LeProdutoDav as it is.
struct DavItensRules::Produto : ProdutoDav {};

// The price service gets its options here once; precoServico and recriaLinhas later set just the
// list, product, grid, size and type of each query. The two side lists are created empty and need
// CarregaListaEPC and CarregaListaCodigoUnico before they reflect the lines of an existing DAV.
DavItensRules::DavItensRules(FbDatabase &db, const TClientDataSet &propriedade, const ConfigDav &config,
                             PortaoVenda &portao, const TSistema &sistema, const QObject *tela, TClientDataSet &lista,
                             TClientDataSet &itens, TClientDataSet &devolucao)
    : m_db(db),
      m_prop(propriedade),
      m_config(config),
      m_portao(portao),
      m_sistema(sistema),
      m_tela(tela),
      m_lista(lista),
      m_itens(itens),
      m_devolucao(devolucao)
{
    // One record per tag: MOE_CEC is the tag, MOE_MOI the DAI_COD of its line, and MOE_SIT is "S"
    // for a sale line or "E" for a returned one.
    m_epc = std::make_unique<TClientDataSet>();
    m_epc->SetName(QStringLiteral("CDSEpc"));
    m_epc->AddField(QStringLiteral("MOE_CEC"), ftString, 24);
    m_epc->AddField(QStringLiteral("MOE_MOI"), ftInteger);
    m_epc->AddField(QStringLiteral("MOE_SIT"), ftString, 1);
    m_epc->CreateDataSet();
    // The same shape for unique codes: MOB_CBA is the code and MOB_MOI the DAI_COD of the line
    // that holds it. estorna finds the exact line to reduce through this pair.
    m_unico = std::make_unique<TClientDataSet>();
    m_unico->SetName(QStringLiteral("CDSUnico"));
    m_unico->AddField(QStringLiteral("MOB_CBA"), ftString, 25);
    m_unico->AddField(QStringLiteral("MOB_MOI"), ftInteger);
    m_unico->AddField(QStringLiteral("MOB_SIT"), ftString, 1);
    m_unico->CreateDataSet();
    m_preco = TLibProdutoPreco::New(db, sistema);
    // The editor's settings row decides, as for the product columns.
    m_preco->SetTipoPauta(config.tipoPauta == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("S"));
    m_preco->SetTrabalhaPrecoPromocional(StrToRetorno(config.tppl));
    m_preco->SetTrabalhaPrecoPorTamanho(StrToRetorno(config.ppdt));
    m_preco->SetDiferencaPauta(config.tpp);
}

DavItensRules::~DavItensRules() = default;

int DavItensRules::davCod() const
{
    return itInteiro(m_lista, QStringLiteral("DAV_COD"));
}

// Rebuilds the tag list from the lines themselves. The list is emptied first, so repeated calls do
// not duplicate records; it is left untouched unless the rfid setting is "S".
void DavItensRules::CarregaListaEPC()
{
    if (m_config.rfid != QLatin1String("S"))
        return;
    m_epc->EmptyDataSet();
    for (auto [ds, sit] : {std::pair{&m_itens, "S"}, std::pair{&m_devolucao, "E"}})
        itPercorre(*ds, [&, ds = ds, sit = sit] {
            const QString tag = itTexto(*ds, QStringLiteral("DAI_CEC"));
            if (!tag.isEmpty() && itTexto(*ds, QStringLiteral("DAI_SIT")) == QLatin1String(sit))
                m_epc->AppendRecord({tag, itInteiro(*ds, QStringLiteral("DAI_COD")), QLatin1String(sit)});
        });
}

void DavItensRules::CarregaListaCodigoUnico()
{
    // This setting is off at "N" and on for other values, unlike the tag setting, which is on at
    // "S" alone. AtualizaPrecosPauta repeats both tests the same way.
    if (m_config.cuni == QLatin1String("N"))
        return;
    m_unico->EmptyDataSet();
    for (auto [ds, sit] : {std::pair{&m_itens, "S"}, std::pair{&m_devolucao, "E"}})
        itPercorre(*ds, [&, ds = ds, sit = sit] {
            const QString codigo = itTexto(*ds, QStringLiteral("DAI_CBA"));
            if (!codigo.isEmpty() && itTexto(*ds, QStringLiteral("DAI_SIT")) == QLatin1String(sit))
                m_unico->AppendRecord({codigo, itInteiro(*ds, QStringLiteral("DAI_COD")), QLatin1String(sit)});
        });
}

// --- prices, surcharge, discount and totals ---

bool DavItensRules::EscolheTipo() const
{
    // The user has a choice just when the shop sells at both retail and wholesale; DAV_VAV is
    // consulted by TipoPreco in that case alone.
    return m_config.upv == QLatin1String("S") && m_config.upa == QLatin1String("S");
}

// The result is "V" or "A" and is not empty, so it can go straight into a query. With both types
// enabled an empty DAV_VAV reads as "V"; with wholesale alone the result is "A" whatever the
// header says; with neither it falls back to "V".
QString DavItensRules::TipoPreco() const
{
    if (EscolheTipo()) {
        const QString vav = itTexto(m_lista, QStringLiteral("DAV_VAV"));
        return vav == QLatin1String("A") ? vav : QStringLiteral("V");
    }
    if (m_config.upv == QLatin1String("S"))
        return QStringLiteral("V");
    if (m_config.upa == QLatin1String("S"))
        return QStringLiteral("A");
    return QStringLiteral("V");
}

namespace {

// The retail/wholesale difference: above 0 a surcharge, 0 or below a discount.
void itDiferenca(TClientDataSet &lista, const Currency &diferenca)
{
    // Both fields are written each time, so the side that does not apply is cleared: 5 gives
    // DAV_PAP 5 and DAV_PDP 0, and -3 gives DAV_PAP 0 and DAV_PDP 3. The two are therefore not
    // both above zero after this call.
    itAtribui(lista, QStringLiteral("DAV_PAP"), itMoeda(diferenca > Currency() ? diferenca : Currency()));
    itAtribui(lista, QStringLiteral("DAV_PDP"), itMoeda(diferenca > Currency() ? Currency() : -diferenca));
}

} // namespace

// A shop with a single price type has it written into the header at once. With both enabled, or
// neither, DAV_VAV is left as it is and TipoPreco decides how to read it.
void DavItensRules::NovoDav()
{
    if (m_config.upv == QLatin1String("S") && m_config.upa != QLatin1String("S"))
        itAtribui(m_lista, QStringLiteral("DAV_VAV"), QStringLiteral("V"));
    else if (m_config.upv != QLatin1String("S") && m_config.upa == QLatin1String("S"))
        itAtribui(m_lista, QStringLiteral("DAV_VAV"), QStringLiteral("A"));
    // m_pautaTam remembers the type the per-size prices were read with. GravaLinha queries the
    // size table with it, so it has to follow changes of type.
    m_pautaTam = TipoPreco();
    if (m_config.tpp == QLatin1String("P"))
        itDiferenca(m_lista, TipoPreco() == QLatin1String("A") ? m_config.dpa : m_config.dpv);
}

// The difference is written before the recalculation, because CalculaDescontoAcrescimo reads
// DAV_PAP and DAV_PDP from the header. The side lists are rebuilt here too, so a later scan or
// reversal can find the tags and codes of lines that already exist.
void DavItensRules::EntraEdicao()
{
    itDiferenca(m_lista, TipoPreco() == QLatin1String("A") ? m_config.dpa : m_config.dpv);
    m_pautaTam = TipoPreco();
    CarregaListaEPC();
    CarregaListaCodigoUnico();
    CalculaDescontoAcrescimo();
}

void DavItensRules::totaisItens(Currency &top, Currency &baseDesconto) const
{
    top = Currency();
    baseDesconto = Currency();
    itPercorre(m_itens, [&] {
        if (itTexto(m_itens, QStringLiteral("DAI_SIT")) != QLatin1String("S"))
            return;
        // Each line is rounded before it is added, as CalculaQuantidadeItem does for SUBTOTAL, so
        // the sum agrees with the subtotals the lines show.
        const Currency sub =
            (itValor(m_itens, QStringLiteral("DAI_QTD")) * itValor(m_itens, QStringLiteral("DAI_PRU"))).roundTo(2);
        top += sub;
        if (itTexto(m_itens, QStringLiteral("DAI_PMO")) != QLatin1String("S"))
            baseDesconto += sub;
    });
}

void DavItensRules::CalculaTotais()
{
    MovVendaDavRules::CalculaTotais(m_lista, m_itens);
}

// Turns the header's percentages into amounts. With lines of 200, 150 of them not promotional,
// returns of 50, DAV_PDP 10, DAV_PDE 5, DAV_PAC 2 and `tdpp` not "S": b is 100 and n is 150, dp is
// 10, the discount is 5% of 90 plus 10, or 14.50, and the surcharge is 2% of 140, or 2.80.
void DavItensRules::CalculaDescontoAcrescimo()
{
    if (!itEditando(m_lista))
        return;
    Currency top, naoPromo;
    totaisItens(top, naoPromo);
    const Currency dev = itValor(m_lista, QStringLiteral("DAV_DEV"));
    // The discount base takes in promotional lines just when `tdpp` is "S"; the surcharge base n
    // has them in both cases. Returned goods come off both bases.
    const Currency b = (m_config.tdpp == QLatin1String("S") ? top : naoPromo) - dev;
    const Currency n = top - dev;
    const Currency sp = (n * itValor(m_lista, QStringLiteral("DAV_PAP")) / 100).roundTo(2);
    const Currency dp = (b * itValor(m_lista, QStringLiteral("DAV_PDP")) / 100).roundTo(2);
    // The percentages of the retail/wholesale difference apply first, and DAV_PDE and DAV_PAC work
    // on what they leave. DAV_DES and DAV_ACR therefore include dp and sp, which is why
    // DescontoDigitado and AcrescimoDigitado subtract them before finding a percentage.
    const Currency des = (itValor(m_lista, QStringLiteral("DAV_PDE")) * (b + sp - dp) / 100 + dp).roundTo(2);
    const Currency acr = (itValor(m_lista, QStringLiteral("DAV_PAC")) * (n + sp - dp) / 100 + sp).roundTo(2);
    itAtribui(m_lista, QStringLiteral("DAV_DES"), itMoeda(des));
    itAtribui(m_lista, QStringLiteral("DAV_ACR"), itMoeda(acr));
    CalculaTotais();
}

// Goes the opposite way from CalculaDescontoAcrescimo: the amount is given and DAV_PDE is worked
// out. With b 100, dp 10 and no surcharge, typing 14.50 leaves 4.50 over 90, so DAV_PDE becomes
// 5.00.
Result<void> DavItensRules::DescontoDigitado(const Currency &valor)
{
    if (!itEditando(m_lista))
        return {};
    Currency top, naoPromo;
    totaisItens(top, naoPromo);
    const Currency dev = itValor(m_lista, QStringLiteral("DAV_DEV"));
    const Currency b = (m_config.tdpp == QLatin1String("S") ? top : naoPromo) - dev;
    const Currency n = top - dev;
    // A refusal is kept here and returned at the end, because the row is corrected and the totals
    // are recalculated in that case too. The caller must expect a changed header along with the
    // failure.
    Result<void> r;
    // The amount is stored as typed and is not derived again from the rounded percentage: 10 over
    // a base of 30 keeps 10 beside 33.33%.
    itAtribui(m_lista, QStringLiteral("DAV_DES"), itMoeda(valor));
    if (b > Currency()) {
        const Currency sp = (n * itValor(m_lista, QStringLiteral("DAV_PAP")) / 100).roundTo(2);
        const Currency dp = (b * itValor(m_lista, QStringLiteral("DAV_PDP")) / 100).roundTo(2);
        if (dp >= valor) {
            // With no difference discount there is nothing to protect, so typing zero clears the
            // discount without a message. With dp at 10, typing 8 gives the message and puts
            // DAV_DES back to 10, rounded to `cde` decimals.
            if (dp > Currency())
                r = Failure(QStringLiteral("Valor do desconto não pode ser inferior ao desconto da pauta!"));
            itAtribui(m_lista, QStringLiteral("DAV_PDE"), itMoeda(Currency()));
            itAtribui(m_lista, QStringLiteral("DAV_DES"), itMoeda(dp.roundTo(m_config.cde)));
        } else {
            itAtribui(m_lista, QStringLiteral("DAV_PDE"), itMoeda(itPercentual(valor - dp, b + sp - dp)));
        }
    } else {
        // Nothing to weigh the value against: it stays as typed, with no percentage.
        itAtribui(m_lista, QStringLiteral("DAV_PDE"), itMoeda(Currency()));
    }
    CalculaTotais();
    return r;
}

// The surcharge counterpart of DescontoDigitado, with the difference surcharge sp as its floor.
// With n 150 and DAV_PAP 10, sp is 15; typing 31.50 leaves 16.50 over 165, so DAV_PAC becomes
// 10.00. Typing 12 is refused and DAV_ACR goes back to 15.
Result<void> DavItensRules::AcrescimoDigitado(const Currency &valor)
{
    if (!itEditando(m_lista))
        return {};
    Currency top, naoPromo;
    totaisItens(top, naoPromo);
    const Currency n = top - itValor(m_lista, QStringLiteral("DAV_DEV"));
    Result<void> r;
    itAtribui(m_lista, QStringLiteral("DAV_ACR"), itMoeda(valor));
    if (top > Currency()) {
        const Currency sp = (n * itValor(m_lista, QStringLiteral("DAV_PAP")) / 100).roundTo(2);
        const Currency dp = (n * itValor(m_lista, QStringLiteral("DAV_PDP")) / 100).roundTo(2);
        if (sp >= valor) {
            if (sp > Currency())
                r = Failure(QStringLiteral("Valor do acréscimo não pode ser inferior ao acréscimo da pauta!"));
            itAtribui(m_lista, QStringLiteral("DAV_PAC"), itMoeda(Currency()));
            itAtribui(m_lista, QStringLiteral("DAV_ACR"), itMoeda(sp.roundTo(m_config.cde)));
        } else {
            itAtribui(m_lista, QStringLiteral("DAV_PAC"), itMoeda(itPercentual(valor - sp, sp + n - dp)));
        }
    } else {
        itAtribui(m_lista, QStringLiteral("DAV_PAC"), itMoeda(Currency()));
    }
    CalculaTotais();
    return r;
}

// Looks up the price of one size for one type. False means the size has no row, and `preco` is
// then untouched, so precoNovoItem keeps the column price it put there beforehand. Null prices
// read as zero, and the promotional one counts just above zero and with `tppl` at "S".
bool DavItensRules::precoTamanhoLinha(int produto, const QString &tipo, int posicao, Preco &preco) const
{
    FbStatement st(m_db.readTransaction(), QStringLiteral("select PMT_PRU, PMT_PRP from PRODUTOPAUTATAMANHO "
                                                          "where PMT_PRO = ? and PMT_PAT = ? and PMT_TAM = ?"));
    st.setParam(0, produto);
    st.setParam(1, tipo);
    st.setParam(2, posicao);
    st.execute();
    if (!st.next())
        return false;
    const Currency pru = st.isNull(0) ? Currency() : Currency::fromVariant(st.value(0));
    const Currency prp = st.isNull(1) ? Currency() : Currency::fromVariant(st.value(1));
    st.close();
    if (m_config.tppl == QLatin1String("S") && prp > Currency())
        preco = {prp, true, false};
    else
        preco = {pru, false, false};
    return true;
}

// Rewrites the unit price of the dataset's lines for another type. A line whose product can no
// longer be read keeps its old price.
void DavItensRules::repreciaTipo(TClientDataSet &ds, const QString &tipo)
{
    itPercorre(ds, [&] {
        Produto p;
        if (!leProduto(QStringLiteral("PRO_COD"), itInteiro(ds, QStringLiteral("DAI_PRO")), p))
            return;
        ds.Edit();
        const Preco base = precoColunas(p, tipo);
        Currency pru = base.valor;
        // The column price is the starting point, and a size with quantity and a price above zero
        // replaces it. A line has one unit price, so the highest such size decides: sizes 2 at 30
        // and 5 at 32 give 32.
        if (m_config.ppdt == QLatin1String("S"))
            for (int i = 1; i <= 14; ++i) {
                if (itInteiro(ds, QStringLiteral("DAI_Q") + itPos(i)) <= 0)
                    continue;
                FbStatement st(m_db.readTransaction(),
                               QStringLiteral("select PMT_PRU, PMT_PRP from PRODUTOPAUTATAMANHO "
                                              "where PMT_PRO = ? and PMT_PAT = ? and PMT_TAM = ?"));
                st.setParam(0, p.cod);
                st.setParam(1, tipo);
                st.setParam(2, i);
                st.execute();
                if (!st.next())
                    continue;
                const Currency pmu = st.isNull(0) ? Currency() : Currency::fromVariant(st.value(0));
                const Currency pmp = st.isNull(1) ? Currency() : Currency::fromVariant(st.value(1));
                if (pmp > Currency())
                    pru = pmp;
                else if (pmu > Currency())
                    pru = pmu;
            }
        itAtribui(ds, QStringLiteral("DAI_PRU"), itMoeda(pru));
        ds.Post();
    });
}

// Switches the DAV between retail and wholesale. The order matters: the header's percentages are
// settled first, then the lines are repriced, then DAV_DEV is added up from the new prices, and
// last the discount and surcharge are calculated from both.
void DavItensRules::TrocaTipoPreco(const QString &tipo)
{
    if (!itEditando(m_lista))
        return;
    itAtribui(m_lista, QStringLiteral("DAV_VAV"), tipo);
    // Cleared before the test on `tpp`, so that with a setting other than "P" no difference from
    // the former type stays in the header.
    itAtribui(m_lista, QStringLiteral("DAV_PAP"), itMoeda(Currency()));
    itAtribui(m_lista, QStringLiteral("DAV_PDP"), itMoeda(Currency()));
    if (m_config.tpp == QLatin1String("P"))
        itDiferenca(m_lista, tipo == QLatin1String("A") ? m_config.dpa : m_config.dpv);

    // The condition of the code without a payment-form part.
    const int cdp = itInteiro(m_lista, QStringLiteral("DAV_CDP"));
    bool achou = false;
    if (cdp > 0) {
        FbStatement st(
            m_db.readTransaction(),
            QStringLiteral("select CDP_DES, CDP_ACR from CONDICAOPAGTO where CDP_COD = ? and CDP_FLJ is null"));
        st.setParam(0, cdp);
        st.execute();
        if (st.next()) {
            achou = true;
            // The condition's own percentages replace what was typed in DAV_PDE and DAV_PAC, with
            // null read as zero.
            itAtribui(m_lista, QStringLiteral("DAV_PDE"),
                      itMoeda(st.isNull(0) ? Currency() : Currency::fromVariant(st.value(0))));
            itAtribui(m_lista, QStringLiteral("DAV_PAC"),
                      itMoeda(st.isNull(1) ? Currency() : Currency::fromVariant(st.value(1))));
        }
        st.close();
    }
    // A condition that is absent or has CDP_FLJ filled does not survive the change of type. Its
    // code and name are emptied, while DAV_PDE and DAV_PAC stay as they were.
    if (!achou) {
        itAtribui(m_lista, QStringLiteral("DAV_CDP"), QVariant());
        itAtribui(m_lista, QStringLiteral("CDP_NOM"), QVariant());
    }
    m_pautaTam = tipo;
    repreciaTipo(m_itens, tipo);
    repreciaTipo(m_devolucao, tipo);
    Currency dev;
    // repreciaTipo changes the lines but not the header, so the value of returned goods is added
    // up again: 2 pieces now at 15.00 make DAV_DEV 30.00.
    itPercorre(m_devolucao, [&] {
        dev += (itValor(m_devolucao, QStringLiteral("DAI_QTD")) * itValor(m_devolucao, QStringLiteral("DAI_PRU")))
                   .roundTo(2);
    });
    itAtribui(m_lista, QStringLiteral("DAV_DEV"), itMoeda(dev));
    CalculaDescontoAcrescimo();
}

void DavItensRules::CarregaPautaPadrao(int pautaPadrao)
{
    if (m_config.tipoPauta != QLatin1String("M"))
        return;
    TSQLQuery q(m_db);
    // A number other than zero asks for that price list; zero takes the lowest numbered one marked
    // as default. With no match the header stays as it was, and no line is repriced here.
    q.SetCommandText(pautaPadrao != 0
                         ? QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_PAT = :PAT")
                         : QStringLiteral("select EPT_PAT, EPT_NOM from PAUTA where EPT_PDR = 'S' order by EPT_PAT"));
    if (pautaPadrao != 0)
        q.SetParam(QStringLiteral("PAT"), pautaPadrao);
    q.Open();
    if (q.IsEmpty())
        return;
    itAtribui(m_lista, QStringLiteral("DAV_EPT"), q.FieldByName(QStringLiteral("EPT_PAT"))->AsInteger());
    itAtribui(m_lista, QStringLiteral("EPT_NOM"), q.FieldByName(QStringLiteral("EPT_NOM"))->AsString());
}

// Checks that the price list covers the DAV and names the first product it lacks. Sale lines are
// checked before returned ones; of the sale lines just those of situation "S" count, so a
// cancelled product does not block the list.
Result<void> DavItensRules::ValidaProdutosPauta(int pauta) const
{
    const QString mascara = GetMascaraProduto(Propriedades(m_prop));
    for (auto [ds, texto] : {std::pair{&m_itens, " da venda não encontrado na pauta."},
                             std::pair{&m_devolucao, " da devolução não encontrado na pauta."}}) {
        // An optional rather than a plain string, so a missing product whose code comes out empty
        // still counts as missing.
        std::optional<QString> falta;
        itPercorre(*ds, [&, ds = ds] {
            // itPercorre cannot be stopped halfway, so once a product is missing the remaining
            // rows pass without a query.
            if (falta || (ds == &m_itens && itTexto(*ds, QStringLiteral("DAI_SIT")) != QLatin1String("S")))
                return;
            FbStatement st(m_db.readTransaction(),
                           QStringLiteral("select EPP_PRO from PAUTAPRODUTO where EPP_PAT = ? and EPP_PRO = ?"));
            st.setParam(0, pauta);
            st.setParam(1, itInteiro(*ds, QStringLiteral("DAI_PRO")));
            st.execute();
            if (!st.next())
                falta = MaskApply(mascara, itTexto(*ds, QStringLiteral("PRO_CCP"))).trimmed();
            st.close();
        });
        if (falta)
            return Failure(QStringLiteral("Produto ") + *falta + QString::fromUtf8(texto));
    }
    return {};
}

// Sets the DAV's price list. A code that finds nothing is reported through `encontrada` with a
// successful result, and `avisoProduto` marks the failure that comes from an uncovered product, so
// the caller has to look at both flags besides the result.
Result<void> DavItensRules::InformaPauta(int codigo, bool digitada, bool &encontrada, bool &avisoProduto)
{
    encontrada = true;
    avisoProduto = false;
    const auto esvazia = [this] {
        itAtribui(m_lista, QStringLiteral("DAV_EPT"), QVariant());
        itAtribui(m_lista, QStringLiteral("EPT_NOM"), QVariant());
    };
    if (!itEditando(m_lista))
        return {};
    // A code of zero or less empties the list in the header and fails with no text, so there is no
    // message to show.
    if (codigo <= 0) {
        esvazia();
        return Failure(QString());
    }
    TSQLQuery q(m_db);
    // A typed code must match an active list with EPT_GNF at "N", otherwise it counts as not
    // found. A code that was not typed is read whatever its situation and is filtered below.
    q.SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM, EPT_SIT, EPT_DTV from PAUTA where EPT_PAT = :PAT")
                     + (digitada ? QStringLiteral(" and EPT_SIT = 'A' and EPT_GNF = 'N'") : QString()));
    q.SetParam(QStringLiteral("PAT"), codigo);
    q.Open();
    if (q.IsEmpty()) {
        encontrada = false;
        return {};
    }
    // For a code that was not typed, an inactive list or the one the DAV already has ends here
    // with nothing changed, which also spares recreating the lines.
    if (!digitada
        && (q.FieldByName(QStringLiteral("EPT_SIT"))->AsString().trimmed() != QLatin1String("A")
            || codigo == itInteiro(m_lista, QStringLiteral("DAV_EPT"))))
        return {};
    const TField *dtv = q.FieldByName(QStringLiteral("EPT_DTV"));
    const QDate emissao = m_lista.FieldByName(QStringLiteral("DAV_DTE"))->AsDate();
    // The list is still good on its last day: valid until the 10th, it serves a DAV issued on the
    // 10th and is refused for one issued on the 11th. A null date sets no limit.
    if (!dtv->IsNull() && dtv->AsDate() < emissao) {
        esvazia();
        return Failure(digitada ? QStringLiteral("A pauta informada possui validade vencida, favor verificar!")
                                : QStringLiteral("A pauta informada possui validade vencida! Favor Verificar!"));
    }
    // The coverage comes first, so a refused list leaves the DAV as it was.
    const Result<void> cobre = ValidaProdutosPauta(codigo);
    if (!cobre) {
        avisoProduto = true;
        return cobre;
    }
    // The header must have the new list before AtualizaPrecosPauta runs, because recriaLinhas
    // reads the list number from DAV_EPT.
    itAtribui(m_lista, QStringLiteral("DAV_EPT"), codigo);
    itAtribui(m_lista, QStringLiteral("EPT_NOM"), q.FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed());
    AtualizaPrecosPauta();
    return {};
}

// Replaces the lines of a dataset with new ones priced from the DAV's list. A line with several
// sizes is split, since each size can have its own price: 3 pieces of size 2 and 1 of size 4
// become two lines, of 3 and of 1. The new lines have their own DAI_COD, so the side lists are
// corrected afterwards.
void DavItensRules::recriaLinhas(TClientDataSet &ds, TClientDataSet *epc, TClientDataSet *unico)
{
    struct Linha {
        int cod = 0, pro = 0;
        QVariant grd;
        QString ccp, nom, und, cor, sit, cec, cba;
        std::array<int, 14> q{};
        std::array<QString, 14> rot;
        Currency qtd;
    };
    QList<Linha> copia;
    // The lines are copied in full before the first deletion, because the copy is the sole source
    // for the new ones. DAI_SIT goes along, so a cancelled line comes back cancelled.
    itPercorre(ds, [&] {
        Linha l;
        l.cod = itInteiro(ds, QStringLiteral("DAI_COD"));
        l.pro = itInteiro(ds, QStringLiteral("DAI_PRO"));
        l.grd = ds.FieldByName(QStringLiteral("DAI_GRD"))->Value();
        l.ccp = itTexto(ds, QStringLiteral("PRO_CCP"));
        l.nom = itTexto(ds, QStringLiteral("PRO_NOM"));
        l.und = itTexto(ds, QStringLiteral("PRO_UND"));
        l.cor = itTexto(ds, QStringLiteral("COR_NOM"));
        l.sit = itTexto(ds, QStringLiteral("DAI_SIT"));
        l.cec = itTexto(ds, QStringLiteral("DAI_CEC"));
        l.cba = itTexto(ds, QStringLiteral("DAI_CBA"));
        l.qtd = itValor(ds, QStringLiteral("DAI_QTD"));
        for (int i = 1; i <= 14; ++i) {
            l.q[size_t(i - 1)] = itInteiro(ds, QStringLiteral("DAI_Q") + itPos(i));
            l.rot[size_t(i - 1)] = itTexto(ds, QStringLiteral("PRO_G") + itPos(i));
        }
        copia << l;
    });
    if (copia.isEmpty())
        return;
    {
        // The filter is off during the deletion so that hidden lines go too; they were copied as
        // well and would otherwise appear twice.
        const bool filtrado = ds.Filtered();
        ds.SetFiltered(false);
        for (ds.Last(); !ds.IsEmpty();) {
            ds.Delete();
            ds.Last();
        }
        ds.SetFiltered(filtrado);
    }
    const int pauta = itInteiro(m_lista, QStringLiteral("DAV_EPT"));
    for (const Linha &l : copia) {
        const bool porTamanho = std::any_of(l.q.cbegin(), l.q.cend(), [](int q) { return q > 0; });
        int ultimo = 0;
        const auto nova = [&](int posicao) {
            ds.Append();
            itAtribui(ds, QStringLiteral("DAI_DAV"), davCod());
            itAtribui(ds, QStringLiteral("DAI_PRO"), l.pro);
            itAtribui(ds, QStringLiteral("DAI_GRD"), l.grd);
            for (auto [campo, valor] :
                 {std::pair{"PRO_CCP", &l.ccp}, std::pair{"PRO_NOM", &l.nom}, std::pair{"PRO_UND", &l.und},
                  std::pair{"COR_NOM", &l.cor}, std::pair{"DAI_SIT", &l.sit}})
                itAtribui(ds, QLatin1String(campo), *valor);
            if (!l.cec.isEmpty())
                itAtribui(ds, QStringLiteral("DAI_CEC"), l.cec);
            if (!l.cba.isEmpty())
                itAtribui(ds, QStringLiteral("DAI_CBA"), l.cba);
            // A line without sizes keeps its quantity; for a size the quantity is that of its own
            // column.
            Currency qtd = l.qtd;
            if (posicao > 0) {
                const int q = l.q[size_t(posicao - 1)];
                itAtribui(ds, QStringLiteral("DAI_Q") + itPos(posicao), q);
                itAtribui(ds, QStringLiteral("PRO_G") + itPos(posicao), l.rot[size_t(posicao - 1)]);
                qtd = Currency(q);
            }
            itAtribui(ds, QStringLiteral("DAI_QTD"), itMoeda(qtd));
            // The service is shared and keeps its settings between calls, so all five are set for
            // each new line, with an empty size or type where none applies.
            m_preco->SetCodigoPauta(pauta);
            m_preco->SetCodigoProduto(l.pro);
            m_preco->SetGrade(l.grd.toInt());
            m_preco->SetPosicaoGrade(posicao > 0 ? QString::number(posicao) : QString());
            m_preco->SetPautaVarejoAtacado(QString());
            const auto r = m_preco->GetValor();
            itAtribui(ds, QStringLiteral("DAI_PRU"), itMoeda(r->Valor()));
            itAtribui(ds, QStringLiteral("DAI_PMO"), RetornoToStr(r->Promocao()));
            ds.Post();
            // The line number is read after Post and the last one wins, which is the line the side
            // lists will point to.
            ultimo = itInteiro(ds, QStringLiteral("DAI_COD"));
        };
        if (porTamanho) {
            for (int i = 1; i <= 14; ++i)
                if (l.q[size_t(i - 1)] > 0)
                    nova(i);
        } else {
            nova(0);
        }
        // The tags and unique pieces of the replaced line follow its last new line.
        for (auto [lista, campo] : {std::pair{epc, "MOE_MOI"}, std::pair{unico, "MOB_MOI"}}) {
            // A null list means that kind of tracking is turned off.
            if (!lista)
                continue;
            lista->First();
            while (!lista->Eof()) {
                // Records are matched by the old line number; without a new number the record
                // keeps the old one rather than being set to 0.
                if (itInteiro(*lista, QLatin1String(campo)) == l.cod && ultimo != 0) {
                    lista->Edit();
                    itAtribui(*lista, QLatin1String(campo), ultimo);
                    lista->Post();
                }
                lista->Next();
            }
        }
    }
}

// Applies the list in DAV_EPT to sale and returned lines, in the price-list mode alone. DAV_DEV is
// added up again before the final recalculation, which subtracts it from both bases.
void DavItensRules::AtualizaPrecosPauta()
{
    if (m_config.tipoPauta != QLatin1String("M"))
        return;
    recriaLinhas(m_itens, m_config.rfid == QLatin1String("S") ? m_epc.get() : nullptr,
                 m_config.cuni != QLatin1String("N") ? m_unico.get() : nullptr);
    recriaLinhas(m_devolucao, m_config.rfid == QLatin1String("S") ? m_epc.get() : nullptr,
                 m_config.cuni != QLatin1String("N") ? m_unico.get() : nullptr);
    if (m_devolucao.Active()) {
        Currency dev;
        itPercorre(m_devolucao, [&] {
            dev += (itValor(m_devolucao, QStringLiteral("DAI_QTD")) * itValor(m_devolucao, QStringLiteral("DAI_PRU")))
                       .roundTo(2);
        });
        itAtribui(m_lista, QStringLiteral("DAV_DEV"), itMoeda(dev));
    }
    // The former rows were deleted, so the cursor is put on the first of the new ones.
    if (m_itens.Active())
        m_itens.First();
    CalculaDescontoAcrescimo();
}

// --- products and their prices ---

bool DavItensRules::leProduto(const QString &campo, const QVariant &valor, Produto &p) const
{
    return LeProdutoDav(m_db, campo, valor, p);
}

// Picks between four columns of the product by type and promotion. With vlr 20 and vpv 15, retail
// gives 15 marked as promotional when `tppl` is "S", and 20 otherwise; a promotional price of zero
// means there is none.
DavItensRules::Preco DavItensRules::precoColunas(const Produto &p, const QString &tipo) const
{
    const bool atacado = tipo == QLatin1String("A");
    const Currency promocional = atacado ? p.vpa : p.vpv;
    if (m_config.tppl == QLatin1String("S") && promocional > Currency())
        return {promocional, true, false};
    return {atacado ? p.vla : p.vlr, false, false};
}

// Asks the price service for one product. `foraDaPauta` comes back true when the service says the
// product is not in the list, and callers must then drop the line. With `tamanhos` the 14 sizes
// are stored too, for AtribuiPrecoTamanho and GravaLinha.
DavItensRules::Preco DavItensRules::precoServico(const Produto &p, int posicao, const QString &tipo, bool tamanhos)
{
    m_preco->SetCodigoPauta(itInteiro(m_lista, QStringLiteral("DAV_EPT")));
    m_preco->SetCodigoProduto(p.cod);
    m_preco->SetGrade(p.grd);
    m_preco->SetPosicaoGrade(posicao > 0 ? QString::number(posicao) : QString());
    m_preco->SetPautaVarejoAtacado(tipo);
    const auto r = m_preco->GetValor();
    Preco preco{r->Valor(), r->Promocao() == rtSim, r->ProdutoPauta() == rtNao};
    if (tamanhos)
        for (int i = 1; i <= 14; ++i) {
            m_precoTam[size_t(i - 1)] = r->PrecoTamanho(i);
            m_promo[size_t(i - 1)] = r->IsPromocao(i) == rtSim;
        }
    return preco;
}

// Prices a scanned piece. In the price-list mode the service's answer is final; otherwise the
// column price is taken first and the size's price replaces it if there is one.
DavItensRules::Preco DavItensRules::precoNovoItem(const Produto &p, int posicao, bool rfidLinha2)
{
    if (m_config.tipoPauta == QLatin1String("M"))
        return precoServico(p, posicao, QString(), false);
    const QString tipo = TipoPreco();
    m_pautaTam = tipo;
    Preco preco = precoColunas(p, tipo);
    if (m_config.ppdt == QLatin1String("S") && posicao > 0)
        precoTamanhoLinha(p.cod, tipo, posicao, preco);
    // Takes the `pdsl` percentage off the price found so far, size price included: 50 with `pdsl`
    // 10 becomes 45.
    if (rfidLinha2)
        preco.valor = preco.valor * (Currency(100) - m_config.pdsl) / 100;
    return preco;
}

// --- code entry ---

Result<void> DavItensRules::PodeIncluir(FocoItemDav &foco) const
{
    // The salesperson is asked for before the customer. `foco` is written on a refusal alone, so
    // the caller's value stands when the line may be added.
    if (itInteiro(m_lista, QStringLiteral("DAV_FUN")) <= 0) {
        foco = FocoItemDav::Vendedor;
        return Failure(QStringLiteral("Favor informar o vendedor!"));
    }
    const QString frm = itTexto(m_lista, QStringLiteral("DAV_FRM"));
    // A missing customer matters just for DAV_FRM "P" or "C", and DAV_FPA "1" lifts the demand.
    if (itTexto(m_lista, QStringLiteral("DAV_INC")).isEmpty()
        && (frm == QLatin1String("P") || frm == QLatin1String("C"))
        && itTexto(m_lista, QStringLiteral("DAV_FPA")) != QLatin1String("1")) {
        foco = FocoItemDav::Cliente;
        return Failure(QStringLiteral("Favor informar o cliente!"));
    }
    return {};
}

// Reduces what was read to a product field, a value, a size and a unique code, then hands them to
// estorna or inclui. The defaults suit a reading that gives PRO_COD; an internal code names its
// own field instead.
Result<void> DavItensRules::EntraCodigo(const QString &texto, Modo modo, FocoItemDav &foco)
{
    foco = FocoItemDav::Grade;
    const TCodigoLido lido = LeCodigoProduto(m_db, Propriedades(m_prop), texto);
    QString campo = QStringLiteral("PRO_COD");
    QString valor;
    int posicao = 0;
    QString tipoCodigo = QStringLiteral("N");
    QString barras;
    switch (lido.tipo) {
    case TCodigoLido::NaoEncontrado:
    case TCodigoLido::Ignorado: return Failure(kCodigoInvalido);
    case TCodigoLido::CodigoProduto:
        // A reference names no size: only a product without grid is taken by it.
        if (lido.PRO_GRD > 0)
            return Failure(kCodigoInvalido);
        valor = QString::number(lido.PRO_COD);
        break;
    case TCodigoLido::CodigoBarras: {
        valor = lido.p.FCodigo;
        posicao = lido.p.FPosicaoGrade.toInt();
        tipoCodigo = lido.tipoCodigo;
        barras = lido.barras.codigo;
        // The unique code is checked before the product is read, so a refused one changes no line.
        // The refusal has no text of its own and sends the focus back to the barcode.
        TCodigoUnico unico(m_config.cuni, m_sistema);
        unico.CodigoMovimento = itInteiro(m_lista, QStringLiteral("DAV_MOV"));
        unico.CodigoBarras = barras;
        unico.OrigemMovimento = 0;
        unico.TipoMovimento = itInteiro(m_lista, QStringLiteral("DAV_MOT"));
        unico.UltimoTipoMovimento = lido.CBA_TMO;
        unico.Tela = m_tela;
        unico.Conexao = &m_db;
        unico.Situacao = modo == Modo::Inclusao ? QStringLiteral("S") : QStringLiteral("E");
        unico.TipoCodigo = tipoCodigo;
        // The list of codes already in the DAV goes along for an inclusion; for a reversal estorna
        // looks the code up in it.
        unico.CDSUnicos = modo == Modo::Inclusao ? m_unico.get() : nullptr;
        if (!unico.VerificaCodigoUnico()) {
            foco = FocoItemDav::CodigoBarras;
            return Failure(QString());
        }
        break;
    }
    case TCodigoLido::Interno:
        campo = lido.p.FCampo;
        valor = lido.p.FCodigo;
        posicao = lido.p.FPosicaoGrade.toInt();
        break;
    }
    Produto p;
    if (!leProduto(campo, valor, p))
        return Failure(QStringLiteral("Código do produto inválido!"));
    // Barcodes of a type other than "U" go on as an empty string, which keeps inclui from
    // recording them as unique pieces.
    const QString unicoLido = tipoCodigo == QLatin1String("U") ? barras : QString();
    if (modo == Modo::Estorno)
        return estorna(p, posicao, unicoLido, tipoCodigo, foco);
    return inclui(p, posicao, unicoLido, QString(), false, foco);
}

// Adds the piece of a tag reading. An empty or non-numeric size becomes 0, which inclui refuses
// for a product with grid; a reading from line "2" gets the price reduction of precoNovoItem.
Result<void> DavItensRules::EntraLeitura(const LeituraRfidDav &leitura, FocoItemDav &foco)
{
    Produto p;
    foco = FocoItemDav::Grade;
    if (!leProduto(QStringLiteral("PRO_COD"), leitura.produto, p))
        return Failure(QStringLiteral("Código do produto inválido!"));
    const QString epc = leitura.epc.trimmed();
    const Result<void> r =
        inclui(p, leitura.tamanho.toInt(), QString(), epc, leitura.linha.trimmed() == QLatin1String("2"), foco);
    // A refused reading has no line of its own: its tag would name another piece.
    if (r)
        m_epc->AppendRecord({epc, itInteiro(m_itens, QStringLiteral("DAI_COD")), QStringLiteral("S")});
    return r;
}

// Takes one piece back from the sale lines. A unique code leads to its own line through m_unico;
// other codes use the first line of the product that still has the size.
Result<void> DavItensRules::estorna(const Produto &p, int posicao, const QString &codigoUnico,
                                    const QString &tipoCodigo, FocoItemDav &foco)
{
    foco = FocoItemDav::CodigoBarras;
    const bool filtrado = m_itens.Filtered();
    const QString filtro = m_itens.Filter();
    // The page the user was on comes back on each way out, the refusals included.
    auto volta = qScopeGuard([&] {
        m_itens.SetFilter(filtro);
        m_itens.SetFiltered(filtrado);
    });
    m_itens.SetFilter(MovVendaDavRules::FiltroPagina(false));
    m_itens.SetFiltered(true);
    const auto guarda = [&](int cod) { return m_itens.Locate(QStringLiteral("DAI_COD"), cod); };
    // Tells whether the current line can give up the piece. A line without grid just needs a
    // quantity; one with grid needs pieces in that size, and the range test keeps the column name
    // between 1 and 14.
    const auto temTamanho = [&] {
        if (itValor(m_itens, QStringLiteral("DAI_QTD")) <= Currency())
            return false;
        if (itInteiro(m_itens, QStringLiteral("DAI_GRD")) <= 0)
            return true;
        return posicao >= 1 && posicao <= 14 && itInteiro(m_itens, QStringLiteral("DAI_Q") + itPos(posicao)) > 0;
    };
    if (tipoCodigo == QLatin1String("U")) {
        if (!m_itens.Locate(QStringLiteral("DAI_PRO"), p.cod))
            return Failure(QStringLiteral("Produto não encontrado no movimento!"));
        // The code must be in the list and its line must still be among those shown by the sale
        // page, otherwise the item is reported as not found.
        const QVariant moi = m_unico->Lookup(QStringLiteral("MOB_CBA"), {codigoUnico}, QStringLiteral("MOB_MOI"));
        if (moi.isNull() || !guarda(moi.toInt()))
            return Failure(QStringLiteral("Item não encontrado no movimento!"));
        if (!temTamanho())
            return Failure(QStringLiteral("Produto/tamanho não encontrado no movimento!"));
    } else {
        // The first line of the product that still holds the size: each scan has a line of its own.
        int achada = 0;
        bool algum = false;
        // The loop steps to the next row before it notices the match, so the line's number is kept
        // and `guarda` goes back to it.
        for (m_itens.First(); !m_itens.Eof() && achada == 0; m_itens.Next())
            if (itInteiro(m_itens, QStringLiteral("DAI_PRO")) == p.cod) {
                algum = true;
                if (temTamanho())
                    achada = itInteiro(m_itens, QStringLiteral("DAI_COD"));
            }
        // `algum` separates the two messages: the product is not in the sale at all, or it is
        // there without a piece of this size.
        if (!algum)
            return Failure(QStringLiteral("Produto não encontrado no movimento!"));
        if (achada == 0 || !guarda(achada))
            return Failure(QStringLiteral("Produto/tamanho não encontrado no movimento!"));
    }
    // The last piece removes the line, so no line of zero is left. Otherwise size and total go
    // down together: 3 pieces with 2 in size 4 become 2 with 1 in size 4.
    if (itValor(m_itens, QStringLiteral("DAI_QTD")) == Currency(1)) {
        m_itens.Delete();
    } else {
        m_itens.Edit();
        if (itInteiro(m_itens, QStringLiteral("DAI_GRD")) > 0) {
            const QString q = QStringLiteral("DAI_Q") + itPos(posicao);
            itAtribui(m_itens, q, itInteiro(m_itens, q) - 1);
        }
        itAtribui(m_itens, QStringLiteral("DAI_QTD"),
                  itMoeda(itValor(m_itens, QStringLiteral("DAI_QTD")) - Currency(1)));
        m_itens.Post();
    }
    // The code leaves the list with its piece, or it would still point to a line that no longer
    // has it.
    if (!codigoUnico.isEmpty() && m_unico->Locate(QStringLiteral("MOB_CBA"), codigoUnico))
        m_unico->Delete();
    CalculaDescontoAcrescimo();
    return {};
}

// Applies the inactive-product rules before a line is filled. VerificaProdutoInativo receives the
// note by pointer and may change it, so a copy is kept to write DAV_OBS back just when it differs,
// cut to 50 characters.
Result<void> DavItensRules::verificaInativo(const Produto &p)
{
    QString obs = itTexto(m_lista, QStringLiteral("DAV_OBS"));
    const QString antes = obs;
    if (!VerificaProdutoInativo(m_db, m_prop, p.cod, &obs, nullptr, QString(), m_portao, m_sistema))
        return Failure(QString());
    if (obs != antes)
        itAtribui(m_lista, QStringLiteral("DAV_OBS"), obs.left(50));
    // With `bmpi` at "N" an inactive product passes while `qtd` is above zero: at 1 it is
    // accepted, at 0 it is refused.
    if (m_config.bmpi == QLatin1String("N") && p.sit == QLatin1String("I") && p.qtd <= Currency())
        return Failure(QStringLiteral("Produto inativo, favor verificar!"));
    return {};
}

// Fills in what identifies the product and leaves quantity, price and promotion to the caller. It
// needs m_itens in insert or edit state.
void DavItensRules::preencheProduto(const Produto &p)
{
    itAtribui(m_itens, QStringLiteral("DAI_DAV"), davCod());
    itAtribui(m_itens, QStringLiteral("DAI_PRO"), p.cod);
    itAtribui(m_itens, QStringLiteral("PRO_CCP"), p.ccp);
    itAtribui(m_itens, QStringLiteral("PRO_NOM"), p.nom);
    itAtribui(m_itens, QStringLiteral("PRO_UND"), p.und);
    itAtribui(m_itens, QStringLiteral("COR_NOM"), p.cor);
    // A product without grid stores null here while PRO_GRD gets the number itself. The labels
    // below are emptied as well, so a line whose product was changed does not keep the former
    // one's sizes.
    itAtribui(m_itens, QStringLiteral("DAI_GRD"), p.grd > 0 ? QVariant(p.grd) : QVariant());
    itAtribui(m_itens, QStringLiteral("PRO_GRD"), p.grd);
    for (int i = 1; i <= 14; ++i)
        itAtribui(m_itens, QStringLiteral("PRO_G") + itPos(i), p.grd > 0 ? p.rotulos[size_t(i - 1)] : QString());
}

// Adds a line of one piece. The checks that need no row come before Append; the price comes after
// it, so a product outside the list has to cancel the pending row.
Result<void> DavItensRules::inclui(const Produto &p, int posicao, const QString &codigoUnico, const QString &epc,
                                   bool rfidLinha2, FocoItemDav &foco)
{
    foco = FocoItemDav::CodigoBarras;
    // A piece of a product with grid needs a size it has.
    if (p.grd > 0 && (posicao < 1 || posicao > 14 || p.rotulos[size_t(posicao - 1)].isEmpty()))
        return Failure(QStringLiteral("Código de barras com grade inválida, favor verificar!"));
    if (const Result<void> inativo = verificaInativo(p); !inativo)
        return inativo;
    // A scan always adds to the sale lines, also from the cancelled page.
    m_itens.SetFilter(MovVendaDavRules::FiltroPagina(false));
    // Unlike estorna, this leaves the sale page showing, so the new line is in view.
    m_itens.SetFiltered(true);
    m_itens.Append();
    preencheProduto(p);
    itAtribui(m_itens, QStringLiteral("DAI_QTD"), itMoeda(Currency(1)));
    if (!epc.isEmpty())
        itAtribui(m_itens, QStringLiteral("DAI_CEC"), epc);
    if (!codigoUnico.isEmpty())
        itAtribui(m_itens, QStringLiteral("DAI_CBA"), codigoUnico);
    const Preco preco = precoNovoItem(p, posicao, rfidLinha2);
    if (preco.foraDaPauta) {
        m_itens.Cancel();
        foco = FocoItemDav::Grade;
        return Failure(QString());
    }
    if (p.grd > 0)
        itAtribui(m_itens, QStringLiteral("DAI_Q") + itPos(posicao), 1);
    itAtribui(m_itens, QStringLiteral("DAI_PRU"), itMoeda(preco.valor));
    itAtribui(m_itens, QStringLiteral("DAI_PMO"), preco.promocao ? QStringLiteral("S") : QStringLiteral("N"));
    m_itens.Post();
    // Recorded after Post, when the line has the number the list must point to, and not at all for
    // a refused piece.
    if (!codigoUnico.isEmpty())
        m_unico->AppendRecord({codigoUnico, itInteiro(m_itens, QStringLiteral("DAI_COD")), QStringLiteral("S")});
    CalculaDescontoAcrescimo();
    return {};
}

// --- the item panel ---

Result<void> DavItensRules::NovaLinha(FocoItemDav &foco)
{
    if (const Result<void> pode = PodeIncluir(foco); !pode)
        return pode;
    // In the price-list mode a line cannot be priced without a list, so it is asked for before the
    // row is opened.
    if (m_config.tipoPauta == QLatin1String("M") && itInteiro(m_lista, QStringLiteral("DAV_EPT")) <= 0) {
        foco = FocoItemDav::Pauta;
        return Failure(QStringLiteral("Favor informar a pauta!"));
    }
    m_itens.Last();
    m_itens.Append();
    itAtribui(m_itens, QStringLiteral("DAI_DAV"), davCod());
    // The prices and promotions of the former line are cleared, or GravaLinha could use them for
    // this one.
    m_precoTam.fill(Currency());
    m_promo.fill(false);
    m_precoBase = Currency();
    m_promoBase = false;
    foco = FocoItemDav::Produto;
    return {};
}

// Fills the line being edited from a typed product code. A code that is not found is no failure:
// `buscar` becomes true and the line stays as it was.
Result<void> DavItensRules::ProdutoDigitado(const QString &texto, const QString &entrada, bool &buscar,
                                            FocoItemDav &foco)
{
    buscar = false;
    foco = FocoItemDav::Produto;
    if (!itEditando(m_itens))
        return {};
    QString ccp = texto.trimmed();
    // Text shorter than `dcs` goes through PreencherZeros as a number, and as 0 if it is not one;
    // longer text is looked up as typed.
    if (ccp.size() < m_config.dcs) {
        bool ok = false;
        const qint64 n = ccp.toLongLong(&ok);
        ccp = PreencherZeros(m_config.dcs, true, ok ? n : 0);
    }
    Produto p;
    if (!leProduto(QStringLiteral("PRO_CCP"), ccp, p)) {
        buscar = true;
        return {};
    }
    if (const Result<void> inativo = verificaInativo(p); !inativo)
        return inativo;
    preencheProduto(p);
    m_precoTam.fill(Currency());
    m_promo.fill(false);
    // Size quantities belong to the former product and may have no label under the new grid.
    for (int i = 1; i <= 14; ++i)
        itAtribui(m_itens, QStringLiteral("DAI_Q") + itPos(i), 0);
    if (p.grd <= 0) {
        // One piece is proposed on a new line when the code differs from `entrada`, so confirming
        // the same code again keeps the quantity already there. An existing line keeps its
        // quantity too.
        if (m_itens.State() == dsInsert && ccp != entrada.trimmed())
            itAtribui(m_itens, QStringLiteral("DAI_QTD"), itMoeda(Currency(1)));
    } else {
        itAtribui(m_itens, QStringLiteral("DAI_QTD"), itMoeda(Currency()));
    }
    const QString tipo =
        m_config.tipoPauta == QLatin1String("M") ? itTexto(m_lista, QStringLiteral("DAV_VAV")) : TipoPreco();
    m_pautaTam = TipoPreco();
    const Preco preco = precoServico(p, 0, tipo, true);
    if (preco.foraDaPauta) {
        // Just the product's identification is emptied; the line stays open for another code.
        for (const char *c : {"DAI_PRO", "PRO_CCP", "PRO_NOM"})
            itAtribui(m_itens, QLatin1String(c), QVariant());
        return Failure(QString());
    }
    // The product's own price is kept apart from DAI_PRU, which AtribuiPrecoTamanho may replace
    // with the price of a size.
    m_precoBase = preco.valor;
    m_promoBase = preco.promocao;
    itAtribui(m_itens, QStringLiteral("DAI_PRU"), itMoeda(preco.valor));
    itAtribui(m_itens, QStringLiteral("DAI_PMO"), preco.promocao ? QStringLiteral("S") : QStringLiteral("N"));
    CalculaQuantidadeItem();
    foco = p.grd > 0 ? FocoItemDav::Tamanho : FocoItemDav::Quantidade;
    return {};
}

// Fills the line from a product picked by its number. Outside the price-list mode it reads the
// columns and the size table itself, where ProdutoDigitado asks the service.
Result<void> DavItensRules::ProdutoEscolhido(int PRO_COD, FocoItemDav &foco)
{
    foco = FocoItemDav::Produto;
    Produto p;
    if (!itEditando(m_itens) || !leProduto(QStringLiteral("PRO_COD"), PRO_COD, p))
        return {};
    preencheProduto(p);
    m_precoTam.fill(Currency());
    m_promo.fill(false);
    if (p.grd > 0)
        itAtribui(m_itens, QStringLiteral("DAI_QTD"), itMoeda(Currency()));
    Preco preco;
    if (m_config.tipoPauta == QLatin1String("M")) {
        preco = precoServico(p, 0, QString(), true);
        if (preco.foraDaPauta) {
            for (const char *c : {"DAI_PRO", "PRO_CCP", "PRO_NOM"})
                itAtribui(m_itens, QLatin1String(c), QVariant());
            return Failure(QString());
        }
    } else {
        const QString tipo = TipoPreco();
        m_pautaTam = tipo;
        preco = precoColunas(p, tipo);
        bool algum = false;
        if (m_config.ppdt == QLatin1String("S")) {
            FbStatement st(m_db.readTransaction(),
                           QStringLiteral("select PMT_TAM, PMT_PRU, PMT_PRP from PRODUTOPAUTATAMANHO "
                                          "where PMT_PRO = ? and PMT_PAT = ?"));
            st.setParam(0, p.cod);
            st.setParam(1, tipo);
            st.execute();
            while (st.next()) {
                // One row in the size table is enough to count the product as priced by size.
                // Sizes without a row then stay at zero here, and GravaLinha gathers them at the
                // product's price.
                algum = true;
                const int tam = st.value(0).toInt();
                if (tam < 1 || tam > 14)
                    continue;
                const Currency pru = st.isNull(1) ? Currency() : Currency::fromVariant(st.value(1));
                const Currency prp = st.isNull(2) ? Currency() : Currency::fromVariant(st.value(2));
                const bool promo = m_config.tppl == QLatin1String("S") && prp > Currency();
                m_precoTam[size_t(tam - 1)] = promo ? prp : pru;
                m_promo[size_t(tam - 1)] = promo;
            }
        }
        // With no size rows, the 14 sizes share the product's price and promotion.
        if (!algum) {
            m_precoTam.fill(preco.valor);
            m_promo.fill(preco.promocao);
        }
    }
    m_precoBase = preco.valor;
    m_promoBase = preco.promocao;
    itAtribui(m_itens, QStringLiteral("DAI_PRU"), itMoeda(preco.valor));
    itAtribui(m_itens, QStringLiteral("DAI_PMO"), preco.promocao ? QStringLiteral("S") : QStringLiteral("N"));
    CalculaQuantidadeItem();
    foco = p.grd > 0 ? FocoItemDav::Tamanho : FocoItemDav::Quantidade;
    return {};
}

// A size is open when the line has a label for it. While the line is edited, a quantity under a
// size without label is set to zero, so that CalculaQuantidadeItem does not count pieces of a size
// the product lacks.
std::array<bool, 14> DavItensRules::HabilitaCamposGrade()
{
    std::array<bool, 14> habilitado{};
    for (int i = 1; i <= 14; ++i) {
        habilitado[size_t(i - 1)] = !itTexto(m_itens, QStringLiteral("PRO_G") + itPos(i)).isEmpty();
        const QString q = QStringLiteral("DAI_Q") + itPos(i);
        if (!habilitado[size_t(i - 1)] && itEditando(m_itens) && itInteiro(m_itens, q) > 0)
            itAtribui(m_itens, q, 0);
    }
    return habilitado;
}

Currency DavItensRules::PrecoTamanho(int posicao) const
{
    return posicao >= 1 && posicao <= 14 ? m_precoTam[size_t(posicao - 1)] : Currency();
}

// Shows the price of the size in hand on the line. This is for display and for a single posted
// line; when GravaLinha splits by size it takes each price from m_precoTam.
void DavItensRules::AtribuiPrecoTamanho(int posicao)
{
    if (m_config.ppdt != QLatin1String("S") || !itEditando(m_itens) || posicao < 1 || posicao > 14)
        return;
    itAtribui(m_itens, QStringLiteral("DAI_PRU"), itMoeda(m_precoTam[size_t(posicao - 1)]));
    itAtribui(m_itens, QStringLiteral("DAI_PMO"),
              m_promo[size_t(posicao - 1)] ? QStringLiteral("S") : QStringLiteral("N"));
}

// For a product with grid the quantity is the sum of its sizes, and a typed total is overwritten;
// without grid the typed quantity stands. 3 pieces at 12.35 give a SUBTOTAL of 37.05.
void DavItensRules::CalculaQuantidadeItem()
{
    if (!itEditando(m_itens))
        return;
    if (itInteiro(m_itens, QStringLiteral("DAI_GRD")) > 0) {
        int soma = 0;
        for (int i = 1; i <= 14; ++i)
            soma += itInteiro(m_itens, QStringLiteral("DAI_Q") + itPos(i));
        itAtribui(m_itens, QStringLiteral("DAI_QTD"), itMoeda(Currency(soma)));
    }
    itAtribui(
        m_itens, QStringLiteral("SUBTOTAL"),
        itMoeda(
            (itValor(m_itens, QStringLiteral("DAI_QTD")) * itValor(m_itens, QStringLiteral("DAI_PRU"))).roundTo(2)));
}

// Posts the line of the panel, or with per-size prices replaces it with one line per size. Sizes
// 1, 3 and 5 with 2, 1 and 4 pieces, where 1 and 3 have prices, give lines of 2 and 1 and a last
// one of 4 at the product's price.
Result<void> DavItensRules::GravaLinha(FocoItemDav &foco)
{
    if (!itEditando(m_itens))
        return {};
    const bool grade = itInteiro(m_itens, QStringLiteral("DAI_GRD")) > 0;
    if (itValor(m_itens, QStringLiteral("DAI_QTD")).isZero()) {
        foco = grade ? FocoItemDav::Tamanho : FocoItemDav::Quantidade;
        return Failure(QStringLiteral("Favor informar a quantidade para o item!"));
    }
    if (itValor(m_itens, QStringLiteral("DAI_PRU")).isZero()) {
        foco = FocoItemDav::Quantidade;
        return Failure(QStringLiteral("Favor definir o preço unitário para o item!"));
    }
    foco = FocoItemDav::Grade;
    // Quantities and labels are copied now, because the row they come from is cancelled before the
    // new lines are made.
    std::array<int, 14> q{};
    std::array<QString, 14> rotulos;
    for (int i = 1; i <= 14; ++i) {
        q[size_t(i - 1)] = itInteiro(m_itens, QStringLiteral("DAI_Q") + itPos(i));
        rotulos[size_t(i - 1)] = itTexto(m_itens, QStringLiteral("PRO_G") + itPos(i));
    }
    const bool temTamanhos = std::any_of(q.cbegin(), q.cend(), [](int n) { return n > 0; });
    // One line is enough when prices do not vary by size, the product has no grid, or no size has
    // pieces.
    if (m_config.ppdt != QLatin1String("S") || !grade || !temTamanhos) {
        m_itens.Post();
        CalculaDescontoAcrescimo();
        return {};
    }
    // The sizes that get a line of their own, in the order the per-size prices read.
    QList<int> tamanhos;
    if (m_config.tipoPauta != QLatin1String("M")) {
        FbStatement st(m_db.readTransaction(),
                       QStringLiteral("select PMT_TAM from PRODUTOPAUTATAMANHO where PMT_PRO = ? and PMT_PAT = ? "
                                      "order by PMT_TAM"));
        st.setParam(0, itInteiro(m_itens, QStringLiteral("DAI_PRO")));
        // Uses the type remembered when the prices were loaded, so the sizes listed match the
        // prices in m_precoTam.
        st.setParam(1, m_pautaTam);
        st.execute();
        while (st.next())
            if (const int t = st.value(0).toInt(); t >= 1 && t <= 14 && !tamanhos.contains(t))
                tamanhos << t;
        st.close();
        // A product without size rows has one price for the whole grid and stays on a single line.
        if (tamanhos.isEmpty()) {
            m_itens.Post();
            CalculaDescontoAcrescimo();
            return {};
        }
    } else {
        // The service gave a price for each of the 14 sizes, so none is left for the shared line.
        for (int i = 1; i <= 14; ++i)
            tamanhos << i;
    }
    QVariantMap mantido;
    for (const char *c : {"DAI_PRO", "DAI_GRD", "PRO_CCP", "PRO_NOM", "PRO_UND", "COR_NOM", "DAI_SIT", "PRO_GRD"})
        mantido.insert(QLatin1String(c), m_itens.FieldByName(QLatin1String(c))->Value());
    // DAI_PRU may show the price of the last size visited, so the product's own price is
    // preferred. It is zero when an existing line is edited without entering the product again,
    // and the line's price serves then.
    const Currency precoLinha = m_precoBase > Currency() ? m_precoBase : itValor(m_itens, QStringLiteral("DAI_PRU"));
    const bool promoLinha =
        m_precoBase > Currency() ? m_promoBase : itTexto(m_itens, QStringLiteral("DAI_PMO")) == QLatin1String("S");
    // A line being edited exists in the dataset, so its changes are dropped and the row is
    // deleted; a new one vanishes with Cancel alone. Deleting after Cancel on a new line would
    // remove some other row.
    if (m_itens.State() == dsEdit) {
        m_itens.Cancel();
        m_itens.Delete();
    } else {
        m_itens.Cancel();
    }
    // Makes one line from the given sizes, with their sum as quantity. `mantido` supplies the
    // product and DAI_SIT, so the situation of the replaced line carries over.
    const auto nova = [&](const QList<int> &posicoes, const Currency &preco, bool promo) {
        m_itens.Append();
        itAtribui(m_itens, QStringLiteral("DAI_DAV"), davCod());
        for (auto it = mantido.cbegin(); it != mantido.cend(); ++it)
            itAtribui(m_itens, it.key(), it.value());
        int soma = 0;
        for (int t : posicoes) {
            itAtribui(m_itens, QStringLiteral("DAI_Q") + itPos(t), q[size_t(t - 1)]);
            itAtribui(m_itens, QStringLiteral("PRO_G") + itPos(t), rotulos[size_t(t - 1)]);
            soma += q[size_t(t - 1)];
        }
        itAtribui(m_itens, QStringLiteral("DAI_QTD"), itMoeda(Currency(soma)));
        itAtribui(m_itens, QStringLiteral("DAI_PRU"), itMoeda(preco));
        itAtribui(m_itens, QStringLiteral("DAI_PMO"), promo ? QStringLiteral("S") : QStringLiteral("N"));
        m_itens.Post();
    };
    QList<int> semPreco;
    // Gathers the sizes with pieces and a label that have no price row.
    for (int i = 1; i <= 14; ++i) {
        if (q[size_t(i - 1)] <= 0 || rotulos[size_t(i - 1)].isEmpty())
            continue;
        if (!tamanhos.contains(i))
            semPreco << i;
    }
    for (int t : tamanhos)
        if (q[size_t(t - 1)] > 0 && !rotulos[size_t(t - 1)].isEmpty())
            nova({t}, m_precoTam[size_t(t - 1)], m_promo[size_t(t - 1)]);
    // Sizes without a price of their own stay on one line at the product's price: no piece is lost.
    if (!semPreco.isEmpty())
        nova(semPreco, precoLinha, promoLinha);
    CalculaDescontoAcrescimo();
    return {};
}

// The line is not deleted: it changes to situation "C", which takes it out of the sums and off the
// sale page.
void DavItensRules::CancelaLinha()
{
    if (!m_itens.Active() || m_itens.IsEmpty())
        return;
    const int cod = itInteiro(m_itens, QStringLiteral("DAI_COD"));
    m_itens.Edit();
    {
        // The comparison uses the row stored in the database, not the edited one in the dataset. A
        // line not stored yet has no row here, and a digest that does not match is left as it is.
        FbStatement st(m_db.readTransaction(),
                       QStringLiteral("select DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT, DAI_MD5 "
                                      "from DOCUMENTOAUXILIARVENDAITENS where DAI_COD = ?"));
        st.setParam(0, cod);
        st.execute();
        // A digest that still vouches for the stored line is given up: the line changes now.
        if (st.next() && !st.isNull(5)
            && st.value(5).toString().trimmed()
                   == DavDigest::Item(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4)))
            itAtribui(m_itens, QStringLiteral("DAI_MD5"), QVariant());
        st.close();
    }
    itAtribui(m_itens, QStringLiteral("DAI_SIT"), QStringLiteral("C"));
    // The tag and the unique code are released with the line. The lists are rebuilt after Post,
    // when the walk already sees "C" and skips it.
    itAtribui(m_itens, QStringLiteral("DAI_CEC"), QVariant());
    itAtribui(m_itens, QStringLiteral("DAI_CBA"), QVariant());
    m_itens.Post();
    CarregaListaEPC();
    CarregaListaCodigoUnico();
    CalculaDescontoAcrescimo();
}
