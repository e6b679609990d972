// The printer's open coupon against the open sale: read back, store or cancel, then the file.
#include <fiscal/ecf/dm_conciliacupom.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <optional>

namespace {

// A value the printer answered, at the decimals the driver sends it with.
Currency daImpressora(double v, int decimais) { return Currency::fromDouble(v).roundTo(std::clamp(decimais, 0, 4)); }

// Each arg() call fills the lowest-numbered marker still in the text, so the list must follow the
// marker order: {7, 3, 2} turns "a venda %1 tem %2 itens e o cupom %3" into sale 7 with 3 items
// against a coupon of 2.
QString texto(const QString &t, const QVariantList &args)
{
    QString r = t;
    for (const QVariant &a : args)
        r = r.arg(a.toString());
    return r;
}

} // namespace

// One line of the open sale, in the order it was sold.
struct ConciliacaoCupom::LinhaVenda {
    int MOI_COD = 0;
    int MOI_PRO = 0;
    // Comes from a left join with PRODUTO, so it is empty when the line's product row no longer
    // exists; gravaR05Faltantes relies on that.
    QString PRO_CCP;
    QString MOI_SIT;
    Currency qtd, pru;
    bool cancelada() const { return MOI_SIT == QLatin1String("C"); }
};

// A product that a printer item names by its code.
struct ConciliacaoCupom::ProdutoItem {
    int PRO_COD = 0;
    // True when PRO_GRD is above zero: the stock of such a product is kept by size.
    bool grade = false;
    // The two candidates for MOI_PDP of an inserted line; gravaItensImpressora picks one by the
    // sale's MOV_VAV.
    QString PRO_PDPV, PRO_PDPA;
};

// The working picture of one run. itens[i] is printer item i + 1 and linhas[i] is the sale line
// sold in the same position; every comparison rests on that pairing. The steps also write their
// changes back here (Cancelado, MOI_SIT, r05, linhas), because later steps decide from this
// picture and do not read the printer or the tables again.
struct ConciliacaoCupom::Leitura {
    TPdvECFEstado estado = TPdvECFEstado::estDesconhecido;
    int coo = 0, cro = 0, ccf = 0;
    QList<TPdvECFItemCupom> itens;
    Currency grandeTotal;
    // Stays zero unless the coupon is already in payment, the only state in which leCupom works it
    // out.
    Currency acrescimoSubtotal;
    int MOV_COD = 0;
    // The open sale as stored, with its register rows.
    QList<LinhaVenda> linhas;
    QHash<int, QString> r05; // printer item -> R05_IDC
    bool temR04 = false; // the coupon's header register, which every R05 row hangs on
    QHash<int, ProdutoItem> produtos; // printer item -> product, for the items the sale lacks
};

// Transaction, printer, auxiliary file, settings and services are kept by reference and must
// outlive this object. The serial is cut to 20 characters once here, and the cut form is the key
// used against MOV_NFE, R05_NFE and R04_NFE.
ConciliacaoCupom::ConciliacaoCupom(FbTransaction &gravacao, TPdvECF &ecf, PafAuxiliaryFile &auxiliar,
                                   const TClientDataSet &propriedade, const QString &serie20, int modeloImpressora,
                                   CouponCancelServices &servicos)
    : m_gravacao(gravacao), m_ecf(ecf), m_auxiliar(auxiliar), m_prop(propriedade), m_serie(serie20.left(20)),
      m_modelo(modeloImpressora), m_servicos(servicos)
{
}

QString ConciliacaoCupom::prop(const char *campo) const
{
    return m_prop.Active() ? Propriedades(m_prop).texto(QLatin1String(campo)).trimmed() : QString();
}

// Tells whether the difference is exactly the sum of the last values, one or more, taken from the
// end backwards. With 10.00, 5.00 and 3.00 a difference of 8.00 is explained (3.00 + 5.00), but
// 5.00 is not, since the running sums are 3.00, 8.00 and 18.00. Zero or a negative difference is
// never explained.
bool ConciliacaoCupom::DiferencaExplicada(Currency diferenca, const QList<Currency> &valores)
{
    if (diferenca <= Currency())
        return false;
    Currency soma;
    for (qsizetype i = valores.size() - 1; i >= 0; --i) {
        soma += valores.at(i);
        if (soma == diferenca)
            return true;
    }
    return false;
}

// Quantity times unit price in whole cents, truncated or rounded half up by `arredonda`. 1.5 x
// 2.33 is 15000 x 23300 = 349500000, which gives 3.49 truncated and 3.50 rounded. Integer
// arithmetic keeps a binary fraction from tipping a cent.
Currency ConciliacaoCupom::TotalItemECF(Currency quantidade, Currency unitario, bool arredonda)
{
    // Ten-thousandths times ten-thousandths: hundred-millionths of a real, exact in 128 bits.
    const __int128 produto = __int128(quantidade.raw()) * unitario.raw();
    // With a scale of 10000 this is 1000000 product units to the cent.
    constexpr __int128 porCentavo = __int128(Currency::Scale) * Currency::Scale / 100;
    __int128 centavos = produto / porCentavo;
    // Doubling the remainder tests for half a cent without a fraction: in the 3.495 case the
    // remainder is 500000, twice that reaches 1000000, and the cent goes up.
    if (arredonda && (produto % porCentavo) * 2 >= porCentavo)
        ++centavos;
    return Currency::fromDecimal(int64_t(centavos), 2);
}

// Reads the coupon, finds its sale, and then takes one of four ways out: no sale (cancel the
// coupon), coupon in payment (settle only the grand total), sale and coupon that cannot be matched
// (cancel both), or a match, where each side receives what only the other one has.
TConciliacaoCupom ConciliacaoCupom::Concilia()
{
    TConciliacaoCupom r;
    Leitura l;
    // In any other state there is no open coupon to reconcile, and the default result goes back
    // with nothing read or changed.
    l.estado = m_ecf.Estado();
    if (l.estado != TPdvECFEstado::estVenda && l.estado != TPdvECFEstado::estPagamento)
        return r;
    leCupom(l);
    r.COO = l.coo;

    leVendaAberta(l);
    r.MOV_COD = l.MOV_COD;

    if (l.MOV_COD == 0) {
        // The printer opened the coupon and the program died before its sale was stored.
        acertaGrandeTotal(l, r);
        // The grand total was settled first from figures leCupom took while the coupon was still
        // open; the cancel comes last on both cancelling paths.
        cancelaCupom(l, r, QStringLiteral("não há venda gravada para ele"));
        return r;
    }
    if (l.estado == TPdvECFEstado::estPagamento) {
        // A coupon in payment takes no item: what the sale does with it is the screen's.
        acertaGrandeTotal(l, r);
        return r;
    }

    // Must run before motivoDivergencia, which compares these lines and looks up products only for
    // the items beyond them.
    leItensVenda(l);
    const QString motivo = motivoDivergencia(l);
    if (!motivo.isEmpty()) {
        // The coupon goes with its sale; the items the printer registered keep their register rows.
        gravaR05Faltantes(l, r);
        acertaGrandeTotal(l, r);
        cancelaCupom(l, r, motivo);
        return r;
    }

    // The printer goes first: its cancel sets Cancelado on the item, and gravaConciliacao then
    // marks that item's R05 row in the same run. A database rollback cannot undo a printer cancel,
    // but a later run finds the item cancelled on both sides and has only the register left to
    // complete.
    cancelaNaImpressora(l, r);
    gravaConciliacao(l, r);
    if (r.itensGravados || r.cancelamentosGravados || r.cancelamentosImpressora || r.registrosR05)
        qWarning().noquote() << QStringLiteral(
                                    "Cupom %1 da venda %2 conferido com a impressora: %3 item(ns) gravado(s), "
                                    "%4 cancelamento(s) gravado(s), %5 cancelado(s) na impressora, %6 R05.")
                                    .arg(l.coo)
                                    .arg(l.MOV_COD)
                                    .arg(r.itensGravados)
                                    .arg(r.cancelamentosGravados)
                                    .arg(r.cancelamentosImpressora)
                                    .arg(r.registrosR05);
    acertaGrandeTotal(l, r);
    return r;
}

void ConciliacaoCupom::leCupom(Leitura &l)
{
    bool ok = false;
    l.coo = m_ecf.NumCupom().toInt();
    l.cro = m_ecf.NumCRO().toInt();
    l.ccf = m_ecf.NumCCF().toInt(&ok);
    if (!ok)
        l.ccf = 0;
    // Printer items count from 1 and the list from 0, hence the i + 1 and item - 1 conversions in
    // the rest of the code.
    const int n = m_ecf.NumUltItem();
    Currency liquido;
    for (int i = 1; i <= n; ++i) {
        l.itens << m_ecf.ItemCupom(i);
        const TPdvECFItemCupom &it = l.itens.last();
        // Cancelled items are left out because the net sum is compared with the printer's subtotal
        // below.
        if (!it.Cancelado)
            liquido += Currency::fromDouble(it.ValorBruto - it.Desconto + it.Acrescimo).roundTo(2);
    }
    l.grandeTotal = Currency::fromDouble(m_ecf.GrandeTotal()).roundTo(2);
    // What the subtotal has beyond the net items is a surcharge on the whole coupon: subtotal
    // 105.00 over items of 100.00 gives 5.00. A discount on the subtotal would make the difference
    // negative, so it is held at zero.
    if (l.estado == TPdvECFEstado::estPagamento)
        l.acrescimoSubtotal = std::max(Currency(), Currency::fromDouble(m_ecf.Subtotal()).roundTo(2) - liquido);
}

// The open sale is the newest type 1 movement with no MOV_DTF that carries this printer's serial
// and this coupon number. With none, MOV_COD stays 0, which Concilia takes as a coupon without a
// sale.
void ConciliacaoCupom::leVendaAberta(Leitura &l)
{
    TransactionGuard g(m_gravacao);
    FbStatement st(g.transaction(), QStringLiteral("select first 1 MOV_COD from MOVIMENTO where MOV_MOT = 1 and "
                                                   "MOV_DTF is null and MOV_NFE = ? and MOV_ECF = ? "
                                                   "order by MOV_COD desc"));
    st.setParam(0, m_serie);
    st.setParam(1, l.coo);
    st.execute();
    if (st.next())
        l.MOV_COD = st.value(0).toInt();
    st.close();
    g.commit();
}

void ConciliacaoCupom::leItensVenda(Leitura &l)
{
    TransactionGuard g(m_gravacao);
    // The order by MOI_COD is what pairs line i with printer item i + 1; without it the comparison
    // would set unrelated items side by side. The left join keeps a line whose product is gone, so
    // the positions after it do not shift.
    FbStatement st(g.transaction(), QStringLiteral("select MOI_COD, MOI_PRO, PRO_CCP, MOI_SIT, MOI_QTD, MOI_PRU "
                                                   "from MOVIMENTOITENS left join PRODUTO on PRO_COD = MOI_PRO "
                                                   "where MOI_MOV = ? order by MOI_COD"));
    st.setParam(0, l.MOV_COD);
    st.execute();
    while (st.next()) {
        LinhaVenda v;
        v.MOI_COD = st.value(0).toInt();
        v.MOI_PRO = st.value(1).toInt();
        v.PRO_CCP = st.value(2).toString().trimmed();
        v.MOI_SIT = st.value(3).toString().trimmed();
        v.qtd = Currency::fromVariant(st.value(4));
        v.pru = Currency::fromVariant(st.value(5));
        l.linhas << v;
    }
    st.close();
    // Rows already in the register are keyed by printer item, so that a later step writes only the
    // absent ones and marks only those not yet at "S".
    FbStatement rr(g.transaction(), QStringLiteral("select R05_ITE, R05_IDC from RELATORIOR05 where R05_NFE = ? and "
                                                   "R05_COO = ?"));
    rr.setParam(0, m_serie);
    rr.setParam(1, l.coo);
    rr.execute();
    while (rr.next())
        l.r05.insert(rr.value(0).toInt(), rr.value(1).toString().trimmed());
    rr.close();
    FbStatement r4(g.transaction(),
                   QStringLiteral("select count(*) from RELATORIOR04 where R04_NFE = ? and R04_COO = ?"));
    r4.setParam(0, m_serie);
    r4.setParam(1, l.coo);
    r4.execute();
    l.temR04 = r4.next() && r4.value(0).toInt() > 0;
    r4.close();
    g.commit();
}

// Whether the printer's items can be the sale's: the lines both hold must be the same, and
// every item the sale lacks must name one product whose stock needs no size. Empty when they can.
QString ConciliacaoCupom::motivoDivergencia(Leitura &l)
{
    const QList<LinhaVenda> &linhas = l.linhas;
    QString motivo;
    const int decQtd = m_ecf.DecimaisQtd(), decPreco = m_ecf.DecimaisPreco();
    // A sale with more lines than the coupon cannot be matched. The check also protects the loop
    // below, which indexes the printer's items by sale line and does not run once a reason is set.
    if (linhas.size() > l.itens.size())
        motivo = texto(QStringLiteral("a venda %1 tem %2 itens e o cupom %3"),
                       {l.MOV_COD, linhas.size(), l.itens.size()});
    // Both sides are rounded to the printer's own decimals before comparing: at two decimals a
    // stored price of 2.504 equals a printed 2.50. Whether a line is cancelled is not compared
    // here, since that difference can be settled later on either side.
    for (qsizetype i = 0; motivo.isEmpty() && i < linhas.size(); ++i) {
        const LinhaVenda &v = linhas.at(i);
        const TPdvECFItemCupom &it = l.itens.at(i);
        if (v.PRO_CCP != it.Codigo.trimmed() || v.qtd.roundTo(decQtd) != daImpressora(it.Qtd, decQtd)
            || v.pru.roundTo(decPreco) != daImpressora(it.ValorUnitario, decPreco))
            motivo = texto(QStringLiteral("o item %1 do cupom (código %2) difere do item da venda"), {i + 1, it.Codigo});
    }
    // Answers a product only when exactly one row has the code. Two rows with the same code count
    // as none, because nothing tells which one was sold.
    const auto produtoDe = [this](const QString &codigo) -> std::optional<ProdutoItem> {
        TransactionGuard g(m_gravacao);
        FbStatement st(g.transaction(), QStringLiteral("select PRO_COD, PRO_GRD, PRO_PDPV, PRO_PDPA from PRODUTO "
                                                       "where PRO_CCP = ?"));
        st.setParam(0, codigo);
        st.execute();
        std::optional<ProdutoItem> p;
        int achados = 0;
        while (st.next()) {
            ++achados;
            p = ProdutoItem{st.value(0).toInt(), st.value(1).toInt() > 0, st.value(2).toString().trimmed(),
                            st.value(3).toString().trimmed()};
        }
        st.close();
        g.commit();
        if (achados != 1)
            return std::nullopt;
        return p;
    };
    // Goes on through all the remaining items even after a reason was found: gravaR05Faltantes
    // needs the products in l.produtos to write register rows for a coupon about to be cancelled.
    for (qsizetype i = linhas.size(); i < l.itens.size(); ++i) {
        const TPdvECFItemCupom &it = l.itens.at(i);
        const std::optional<ProdutoItem> p = produtoDe(it.Codigo.trimmed());
        if (!p) {
            if (motivo.isEmpty())
                motivo = texto(QStringLiteral("o item %1 do cupom (código %2) não tem produto cadastrado"),
                               {i + 1, it.Codigo});
            continue;
        }
        l.produtos.insert(int(i + 1), *p);
        // The printer keeps no size: a live item of a product with sizes cannot move its stock.
        if (motivo.isEmpty() && p->grade && !it.Cancelado)
            motivo = texto(QStringLiteral("o item %1 do cupom (código %2) é de produto com grade e o tamanho não "
                                          "ficou gravado"),
                           {i + 1, it.Codigo});
    }
    return motivo;
}

void ConciliacaoCupom::escreveR05(FbTransaction &t, Leitura &l, TConciliacaoCupom &r, int item, int PRO_COD)
{
    // Without the header row the item row is only logged: it is not counted and not entered in
    // l.r05.
    if (!l.temR04) {
        qWarning().noquote() << "Cupom" << l.coo << "sem R04: R05 do item" << item << "não gravado.";
        return;
    }
    const TPdvECFItemCupom &it = l.itens.at(item - 1);
    const Currency qtd = daImpressora(it.Qtd, 3), pru = daImpressora(it.ValorUnitario, 3);
    PafRegisters paf(t, m_ecf, m_serie);
    paf.setModeloImpressora(m_modelo);
    paf.RelatorioR05(item, PRO_COD, qtd, pru, it.Aliquota, l.coo, l.ccf, l.cro);
    // Entered as not cancelled, even for an item the printer cancelled; the loop in
    // gravaConciliacao sees "N" next to Cancelado and then calls marcaR05.
    l.r05.insert(item, QStringLiteral("N"));
    ++r.registrosR05;
}

// The R05 row of a cancelled item carries the mark and its digest renewed with it.
void ConciliacaoCupom::marcaR05(FbTransaction &t, Leitura &l, int item)
{
    // The picture changes only when the stored row was really marked.
    if (PafRegisters::MarcaR05Cancelado(t, m_serie, l.coo, l.cro, item))
        l.r05.insert(item, QStringLiteral("S"));
}

void ConciliacaoCupom::gravaR05Faltantes(Leitura &l, TConciliacaoCupom &r)
{
    TransactionGuard g(m_gravacao);
    for (qsizetype i = 0; i < l.itens.size(); ++i) {
        const int item = int(i + 1);
        // A line whose product row is gone has no register to point at.
        const int pro = i < l.linhas.size() ? (l.linhas.at(i).PRO_CCP.isEmpty() ? 0 : l.linhas.at(i).MOI_PRO)
                                            : l.produtos.value(item).PRO_COD;
        // An item without a known product yields code 0 here, from the default ProdutoItem or the
        // empty PRO_CCP, and is passed over.
        if (!l.r05.contains(item) && pro > 0)
            escreveR05(g.transaction(), l, r, item, pro);
    }
    g.commit();
}

// An item the sale cancelled and the printer did not (its cancel failed there) goes off the printer.
void ConciliacaoCupom::cancelaNaImpressora(Leitura &l, TConciliacaoCupom &r)
{
    // Runs only after motivoDivergencia found no reason, so there are never more lines than
    // printer items and the index is valid.
    for (qsizetype i = 0; i < l.linhas.size(); ++i) {
        // Taken by reference, so that the flag set below stays in l.itens for the R05 step.
        TPdvECFItemCupom &it = l.itens[i];
        if (l.linhas.at(i).cancelada() && !it.Cancelado) {
            m_ecf.CancelaItemVendido(int(i + 1));
            it.Cancelado = true;
            ++r.cancelamentosImpressora;
        }
    }
}

namespace {

// A product's stock digest as its row stands now; `gravado` gets the digest stored with it.
QString digestoEstoqueProduto(FbTransaction &t, int pro, QString *gravado)
{
    // The selected columns are handed on by position, 0 to 8, in the order PafDigest::produto
    // takes them; a column added in the middle would change the digest. An absent product gives an
    // empty string.
    FbStatement st(t, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                                     "PRO_QTD, PRO_DEM, PRO_MD5 from PRODUTO where PRO_COD = ?"));
    st.setParam(0, pro);
    st.execute();
    if (!st.next())
        return QString();
    if (gravado)
        *gravado = st.value(9).toString().trimmed();
    return PafDigest::produto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5), st.value(6),
                              st.value(7), st.value(8).toDateTime());
}

} // namespace

void ConciliacaoCupom::gravaConciliacao(Leitura &l, TConciliacaoCupom &r)
{
    bool mudouVenda = false;
    TransactionGuard g(m_gravacao);
    FbTransaction &t = g.transaction();
    // Must come before any line is changed: once the stock has moved, the stored digest no longer
    // matches and a sound one could not be told from a broken one.
    const QList<int> saos = produtosComDigestoSao(t, l);

    // The sale's own date and MOV_VAV, which the inserted lines take over.
    QDate dte;
    QString vav;
    {
        FbStatement st(t, QStringLiteral("select MOV_DTE, MOV_VAV from MOVIMENTO where MOV_COD = ?"));
        st.setParam(0, l.MOV_COD);
        st.execute();
        if (st.next()) {
            dte = st.value(0).toDate();
            vav = st.value(1).toString().trimmed();
        }
    }
    if (gravaCancelamentosImpressora(t, l, r))
        mudouVenda = true;
    // After this call the sale has a line for every printer item, so the loop below may index
    // l.linhas by printer item. The cancellations go first, while l.linhas holds only lines that
    // were already stored.
    if (gravaItensImpressora(t, l, r, dte, vav))
        mudouVenda = true;
    // Every printer item has its register row, marked when the printer cancelled it.
    for (qsizetype i = 0; i < l.itens.size(); ++i) {
        const int item = int(i + 1);
        if (!l.r05.contains(item))
            escreveR05(t, l, r, item, l.linhas.at(i).MOI_PRO);
        if (l.itens.at(i).Cancelado && l.r05.value(item) != QLatin1String("S"))
            marcaR05(t, l, item);
    }
    // When only register rows were added, the lines and the stock are as before, and total and
    // digests are left alone.
    if (mudouVenda)
        gravaTotalVenda(t, l, saos);
    g.commit();
}

// The stock digests that are sound now are renewed after the items move the stock.
QList<int> ConciliacaoCupom::produtosComDigestoSao(FbTransaction &t, const Leitura &l)
{
    const QList<LinhaVenda> &linhas = l.linhas;
    QSet<int> tocados;
    for (qsizetype i = 0; i < l.itens.size(); ++i) {
        // Picks the products whose stock this run will move: for a stored line, one the printer
        // cancelled and the sale still sells; for an item to be inserted, a live one. An item that
        // enters already cancelled moves nothing. The set keeps a product sold twice from being
        // checked twice.
        if (i < linhas.size() ? (l.itens.at(i).Cancelado && !linhas.at(i).cancelada()) : !l.itens.at(i).Cancelado)
            tocados.insert(i < linhas.size() ? linhas.at(i).MOI_PRO : l.produtos.value(int(i + 1)).PRO_COD);
    }
    QList<int> saos;
    for (int pro : std::as_const(tocados)) {
        QString gravado;
        const QString agora = digestoEstoqueProduto(t, pro, &gravado);
        // A digest that already disagrees with its row stays out of the list, and so is not
        // renewed later: renewing it would hide that the row had been changed by other means.
        if (!agora.isEmpty() && agora == gravado)
            saos << pro;
    }
    return saos;
}

// The printer cancelled what the sale still sells: the item cancel that did not reach the commit.
bool ConciliacaoCupom::gravaCancelamentosImpressora(FbTransaction &t, Leitura &l, TConciliacaoCupom &r)
{
    bool mudouVenda = false;
    for (qsizetype i = 0; i < l.linhas.size(); ++i) {
        LinhaVenda &v = l.linhas[i];
        if (!l.itens.at(i).Cancelado || v.cancelada())
            continue;
        // The line itself is kept as cancelled, so the positions still match the coupon; its rows
        // in MOVIMENTOEPC and MOVIMENTOBARRAS are removed. All three statements take the line's
        // MOI_COD.
        for (const QString &sql : {QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null "
                                                  "where MOI_COD = ?"),
                                   QStringLiteral("delete from MOVIMENTOEPC where MOE_MOI = ?"),
                                   QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOI = ?")}) {
            FbStatement st(t, sql);
            st.setParam(0, v.MOI_COD);
            st.execute();
        }
        // Without this gravaTotalVenda, which adds from memory, would still count the line.
        v.MOI_SIT = QStringLiteral("C");
        ++r.cancelamentosGravados;
        mudouVenda = true;
    }
    return mudouVenda;
}

// The items the printer registered after the last commit.
bool ConciliacaoCupom::gravaItensImpressora(FbTransaction &t, Leitura &l, TConciliacaoCupom &r, const QDate &dte,
                                            const QString &vav)
{
    bool mudouVenda = false;
    // Starts at the first item with no stored line. Each pass appends one line to l.linhas, so
    // line and item positions stay equal.
    for (qsizetype i = l.linhas.size(); i < l.itens.size(); ++i) {
        const TPdvECFItemCupom &it = l.itens.at(i);
        const ProdutoItem p = l.produtos.value(int(i + 1));
        int moi = 0;
        {
            // The key comes from the generator before the insert because the line in memory needs
            // it too. Generators stand outside transactions: a rollback leaves a gap in the codes,
            // never a repeated one.
            FbStatement st(t, QStringLiteral("select gen_id(GEN_MOI_COD, 1) from RDB$DATABASE"));
            st.execute();
            st.next();
            moi = st.value(0).toInt();
        }
        LinhaVenda v;
        v.MOI_COD = moi;
        v.MOI_PRO = p.PRO_COD;
        v.PRO_CCP = it.Codigo.trimmed();
        v.MOI_SIT = it.Cancelado ? QStringLiteral("C") : QStringLiteral("S");
        v.qtd = daImpressora(it.Qtd, 3);
        v.pru = daImpressora(it.ValorUnitario, 3);
        // MOV_VAV "A" takes the product's PRO_PDPA and any other value PRO_PDPV; a blank choice
        // becomes "S".
        QString pdp = vav == QLatin1String("A") ? p.PRO_PDPA : p.PRO_PDPV;
        if (pdp.isEmpty())
            pdp = QStringLiteral("S");
        // MOI_GRD can be null because motivoDivergencia has refused a live item of a product with
        // sizes; only a cancelled one can get this far.
        FbStatement ins(t, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                          "MOI_DTE, MOI_GRD, MOI_PRU, MOI_PMO, MOI_PDP, MOI_DAF, MOI_VLQ) values "
                                          "(?, ?, ?, ?, ?, ?, null, ?, 'N', ?, 0, 0)"));
        ins.setParam(0, moi);
        ins.setParam(1, l.MOV_COD);
        ins.setParam(2, p.PRO_COD);
        ins.setParam(3, v.MOI_SIT);
        ins.setParam(4, QVariant::fromValue(v.qtd));
        // A cancelled line carries no date, the same form gravaCancelamentosImpressora gives to a
        // stored line it cancels.
        ins.setParam(5, it.Cancelado ? QVariant() : QVariant(dte));
        ins.setParam(6, QVariant::fromValue(v.pru));
        ins.setParam(7, pdp);
        ins.execute();
        l.linhas << v;
        ++r.itensGravados;
        mudouVenda = true;
    }
    return mudouVenda;
}

// The sale's total from its live lines, and the sound stock digests renewed after the stock moved.
void ConciliacaoCupom::gravaTotalVenda(FbTransaction &t, const Leitura &l, const QList<int> &saos)
{
    // Each line is rounded to cents before it is added: three lines of 0.333 at 1.00 give 0.33
    // each and 0.99 in all, where rounding only the sum would give 1.00.
    Currency total;
    for (const LinhaVenda &v : std::as_const(l.linhas))
        if (!v.cancelada())
            total += (v.qtd * v.pru).roundTo(2);
    FbStatement st(t, QStringLiteral("update MOVIMENTO set MOV_TOP = ?, MOV_TOT = ? where MOV_COD = ?"));
    st.setParam(0, QVariant::fromValue(total));
    st.setParam(1, QVariant::fromValue(total));
    st.setParam(2, l.MOV_COD);
    st.execute();
    // Computed from the row as it stands inside the same transaction, so the new digest covers the
    // stock after the item changes and is committed together with them.
    for (int pro : std::as_const(saos)) {
        FbStatement up(t, QStringLiteral("update PRODUTO set PRO_MD5 = ? where PRO_COD = ?"));
        up.setParam(0, digestoEstoqueProduto(t, pro, nullptr));
        up.setParam(1, pro);
        up.execute();
    }
}

// Brings the auxiliary file's grand total up to the printer's, but only when the open coupon's
// last items account for the gap. Any other gap leaves the file untouched and nothing is logged
// here.
void ConciliacaoCupom::acertaGrandeTotal(const Leitura &l, TConciliacaoCupom &r)
{
    if (m_auxiliar.TipoPDV() != 0 || !QFile::exists(m_auxiliar.arquivo()))
        return;
    const TArquivoAuxiliar registro = m_auxiliar.ArquivoAuxiliar(1, Currency());
    if (!registro.Ok)
        return;
    Currency gravado;
    // A total that cannot be read as a number counts as zero; the printer's whole grand total must
    // then be explained by the items, or the file stays as it is.
    if (!TryStrToCurr(registro.GrandeTotal.trimmed(), &gravado))
        gravado = Currency();
    gravado = gravado.roundTo(2);
    QList<Currency> valores;
    // Cancelled items are included and discounts are not taken off, unlike the net sum in leCupom:
    // the values here are the gross amounts as registered.
    for (const TPdvECFItemCupom &it : l.itens)
        valores << Currency::fromDouble(it.ValorBruto + it.Acrescimo).roundTo(2);
    // Added last because the surcharge follows the items, and DiferencaExplicada adds from the
    // end.
    if (l.acrescimoSubtotal > Currency())
        valores << l.acrescimoSubtotal;
    // Equal totals end here as well, since a zero difference is not explained, so a file already
    // up to date is not written again.
    if (!DiferencaExplicada(l.grandeTotal - gravado, valores))
        return;
    if (!m_auxiliar.ArquivoAuxiliar(0, l.grandeTotal).Ok)
        return;
    r.grandeTotalAcertado = true;
    qWarning().noquote() << QStringLiteral("Grande total do arquivo auxiliar acertado de %1 para %2 pelos itens do "
                                           "cupom %3 aberto na impressora.")
                                .arg(CurrToStr(gravado), CurrToStr(l.grandeTotal))
                                .arg(l.coo);
}

void ConciliacaoCupom::cancelaCupom(Leitura &l, TConciliacaoCupom &r, const QString &motivo)
{
    // What the customer saw rung up: the amount the cashier rings again.
    Currency registrado;
    // Read before the cancel, while the coupon still has its subtotal. A failed reading does not
    // stop the cancel: the amount stays zero and the message leaves it out.
    try {
        registrado = Currency::fromDouble(m_ecf.Subtotal()).roundTo(2);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Subtotal do cupom" << l.coo << "não lido:" << errorText(e);
    }
    bool cancelado = false;
    // With a stored sale the cancel goes through CouponCancellation, so that sale and coupon are
    // undone together; with no view given it works without a screen. Without a sale only the
    // printer has something to cancel.
    if (l.MOV_COD > 0) {
        CouponCancellation cancelamento(m_gravacao, m_ecf, m_prop, m_serie, m_servicos);
        // Only ECancelaMovimento is turned into "not cancelled"; another exception leaves this
        // method before the result and the message are set. A plain false answer also counts as
        // not cancelled.
        try {
            cancelado = cancelamento.CancelaCupom(QString(), l.MOV_COD);
        } catch (const ECancelaMovimento &e) {
            qWarning().noquote() << "Cancelamento do cupom" << l.coo << ":" << e.message();
        }
    } else {
        try {
            m_ecf.CancelaCupom();
            cancelado = true;
        } catch (const EPdvECFError &e) {
            qWarning().noquote() << "Cancelamento do cupom" << l.coo << ":" << e.message();
        }
    }
    r.cupomCancelado = cancelado;
    const QString qual = l.MOV_COD > 0 ? texto(QStringLiteral("O cupom nº %1 da venda %2"), {l.coo, l.MOV_COD})
                                       : texto(QStringLiteral("O cupom nº %1"), {l.coo});
    const QString valor = FormatFloat(QStringLiteral("###,###,##0.00"), registrado);
    // Closes the message of a coupon that was cancelled: the amount is named only when the
    // subtotal was read and is above zero.
    const QString proximo = registrado > Currency()
                                ? QStringLiteral(" Valor cancelado: R$ %1; registre a venda novamente.").arg(valor)
                                : QStringLiteral(" Registre a venda novamente.");
    // The coupon stays open: opening the sale tries its cancel again, and nothing is sold before.
    const QString aindaAberto =
        (registrado > Currency() ? QStringLiteral(" Valor no cupom: R$ %1.").arg(valor) : QString())
        + QStringLiteral(" Verifique a impressora e abra a venda, que tenta cancelá-lo outra vez; só depois registre a "
                         "venda novamente.");
    // The same reason ends up in either text, and the text goes both to the caller, in r.mensagem,
    // and to the log.
    r.mensagem =
        cancelado ? qual + QStringLiteral(" aberto na impressora foi cancelado: ") + motivo + QLatin1Char('.') + proximo
                  : qual + QStringLiteral(" aberto na impressora não pôde ser cancelado: ") + motivo + QLatin1Char('.')
                        + aindaAberto;
    qWarning().noquote() << r.mensagem;
}
