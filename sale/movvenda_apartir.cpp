/*
 * Fills the sale in progress from documents already stored: earlier movements picked in the sales
 * query, or a DAV. Chosen rows are loaded by CarregaDocumentoOrigem into TDocumentoOrigem values,
 * and IncluiAPartir then opens the coupon, settles the header and its price list, and sends the
 * items one by one through EntradaItensVenda::Produto. The DAV road reads its own tables but
 * registers through the same Produto call. The state they share is VendaEmCurso: the header, item
 * and return datasets, the price library and the header values waiting for a DAV. The header comes
 * before the items because pricing reads the price list from it.
 */
#include <sale/camposvenda.h>
#include <platform/relogio.h>
#include <sale/movvenda_apartir.h>
#include <sale/vendadatasets.h>

#include <core/checkdigits.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/textutils.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/produtopreco.h>

#include <QtCore/QDebug>
#include <QtWidgets/QApplication>

using namespace CamposVenda;

namespace {

// A column the map lacks reads as empty text here and as 0 in inteiro, so the callers' tests treat
// an absent column, a null and an empty value alike.
QString texto(const QVariantMap &m, const char *c) { return m.value(QLatin1String(c)).toString().trimmed(); }
int inteiro(const QVariantMap &m, const char *c) { return m.value(QLatin1String(c)).toInt(); }

// Makes the record writable while keeping an insert or edit already pending. The header is
// sometimes left open and sometimes posted between steps, so the callers need not know which.
void edita(TClientDataSet &ds)
{
    if (ds.State() != dsEdit && ds.State() != dsInsert)
        ds.Edit();
}

// A sale source whose sale was cancelled: its returns no longer stand anywhere.
bool vendaCancelada(const QVariantMap &cab)
{
    // Either sign is enough: reason 7 counts as cancelled whatever the situation says, and
    // situation 'C' counts whatever the reason says.
    return inteiro(cab, "MOV_MOT") == 7 || texto(cab, "MOV_SIT") == QLatin1String("C");
}

} // namespace

// Loads one movement with its items and, for a sale, the items returned in it. An empty result
// means success; otherwise the result is the message to show. The letter picks the kind of
// movement accepted, so a code that exists but is of another kind is reported as not found.
QString CarregaDocumentoOrigem(FbDatabase &db, int MOV_COD, const QString &letra, TDocumentoOrigem &doc)
{
    // Emptied first, so that a reused `doc` cannot mix its earlier items with the new ones.
    doc = TDocumentoOrigem();
    QString condicao;
    // The letters are those of LetraOrigemInclusao. "A" and "P" have no branch of their own and
    // fall to the last one, which takes sales.
    if (letra == QLatin1String("E"))
        condicao = QStringLiteral("MOV_MOT = 3");
    else if (letra == QLatin1String("DC"))
        condicao = QStringLiteral("MOV_MOT = 11 and MOV_SIT = 'D'");
    else if (letra == QLatin1String("DV"))
        condicao = QStringLiteral("MOV_MOT = 8");
    else
        // As the sales query lists them: closed in a till (date, period and cash row), with or
        // without a fiscal printer (the fiscal-note sale has none).
        condicao = QStringLiteral("MOV_MOT in (1, 7) and MOV_SIT in ('C', 'S') and MOV_DTF is not null "
                                  "and MOV_MCF is not null and MOV_PEF is not null");
    FbTransaction &t = db.readTransaction();
    {
        // The header as the sale screens read theirs: the condition's days and instalments and the
        // price list's name come with it.
        FbStatement st(t, sqlEntradaVenda(QStringLiteral("MOVIMENTO.*"), QStringLiteral("EPT_NOM, "))
                              + QStringLiteral("where MOV_COD = ? and ") + condicao);
        st.setParam(0, MOV_COD);
        st.execute();
        if (!st.next())
            return QStringLiteral("Movimento %1 não encontrado para esta inclusão!").arg(MOV_COD);
        // Each column is kept under its own name, which lets copiaCabecalho tell a column that was
        // not queried from one that came back null.
        for (int i = 0; i < st.columnCount(); ++i)
            doc.cabecalho.insert(st.columns().at(i).name, st.value(i));
    }
    // Decided before the items are read, because the filter on item situation depends on it.
    const bool cancelada = vendaCancelada(doc.cabecalho);
    {
        // The values are read back by position: six fixed columns at 0 to 5, then the fourteen
        // sizes from 6 to 19. A column added here shifts the indexes below.
        QString sql = QStringLiteral("select MOI_PRO, MOI_GRD, MOI_QTD, MOI_PRU, MOI_PMO, MOI_ETE");
        for (int s = 1; s <= 14; ++s)
            sql += QStringLiteral(", MOI_Q") + pos2(s);
        // A cancelled sale keeps its items as cancelled; one that stands brings only what it sold.
        sql += QStringLiteral(" from MOVIMENTOITENS where MOI_MOV = ?")
               + (cancelada ? QString() : QStringLiteral(" and MOI_SIT <> 'C'")) + QStringLiteral(" order by MOI_COD");
        FbStatement st(t, sql);
        st.setParam(0, MOV_COD);
        st.execute();
        while (st.next()) {
            TItemOrigem i;
            i.MOI_PRO = st.value(0).toInt();
            i.MOI_GRD = st.value(1).toInt();
            i.MOI_QTD = moeda(st.value(2));
            i.MOI_PRU = moeda(st.value(3));
            i.MOI_PMO = st.value(4).toString().trimmed();
            i.MOI_ETE = st.value(5).toInt();
            for (int s = 0; s < 14; ++s)
                i.MOI_Q[size_t(s)] = st.value(6 + s).toInt();
            doc.itens << i;
        }
    }
    // The returned items of a sale: the return movement written with its cash entry.
    const QVariant dtf = doc.cabecalho.value(QStringLiteral("MOV_DTF"));
    // Only a sale with a positive returned amount and a closing date gets here; the letters E, DC
    // and DV never set devolucaoAberta. The flag goes up before the query, so it can be true with
    // an empty list of returned items.
    if (letra != QLatin1String("E") && letra != QLatin1String("DC") && letra != QLatin1String("DV")
        && moeda(doc.cabecalho.value(QStringLiteral("MOV_DEV"))) > Currency() && !dtf.isNull()) {
        doc.devolucaoAberta = true;
        QString sql = QStringLiteral("select MOI_PRO, PRO_CCP, PRO_NOM, MOI_QTD, MOI_GRD, MOI_PRU, "
                                     "cast(MOI_PRU * MOI_QTD as numeric(15,2)) as SUBTOTAL, MOI_PMO");
        for (int s = 1; s <= 14; ++s)
            sql += QStringLiteral(", MOI_Q%1, PRO_G%1").arg(pos2(s));
        // The return movement is found by the closing date, period and cash row it shares with the
        // sale, not by the sale's code. The left join keeps a returned item whose product row is
        // gone, with its code, name and size labels empty.
        sql += QStringLiteral(" from MOVIMENTO join MOVIMENTOITENS on MOI_MOV = MOV_COD "
                              "left join PRODUTO on PRO_COD = MOI_PRO "
                              "where MOV_DTF = ? and MOV_PEF = ? and MOV_MCF = ? and MOV_MOT = 8 order by MOI_COD");
        FbStatement st(t, sql);
        st.setParam(0, dtf);
        st.setParam(1, doc.cabecalho.value(QStringLiteral("MOV_PEF")));
        st.setParam(2, doc.cabecalho.value(QStringLiteral("MOV_MCF")));
        st.execute();
        while (st.next()) {
            TDevolvidoOrigem d;
            d.MOI_PRO = st.value(0).toInt();
            d.PRO_CCP = st.value(1).toString().trimmed();
            d.PRO_NOM = st.value(2).toString().trimmed();
            d.MOI_QTD = moeda(st.value(3));
            d.MOI_GRD = st.value(4).toInt();
            d.MOI_PRU = moeda(st.value(5));
            d.SUBTOTAL = moeda(st.value(6));
            d.MOI_PMO = st.value(7).toString().trimmed();
            for (int s = 0; s < 14; ++s) {
                // Quantity and label alternate after the eight fixed columns: size 1 is at 8 and
                // 9, size 2 at 10 and 11, size 14 at 34 and 35. The select above must keep these
                // pairs together.
                d.MOI_Q[size_t(s)] = st.value(8 + 2 * s).toInt();
                d.PRO_G[size_t(s)] = st.value(9 + 2 * s).toString().trimmed();
            }
            doc.devolvidos << d;
        }
    }
    return QString();
}

TMovVendaIncluiAPartir::TMovVendaIncluiAPartir(TFrmDM &dm, VendaEmCurso &venda, EntradaItensVenda &itens, TVisao &visao)
    : m_dm(dm), m_venda(venda), m_itens(itens), m_visao(visao)
{
}

// Turns a menu mode into the letter that the sales query and CarregaDocumentoOrigem understand. An
// unknown mode gives an empty string, which IncluiAPartir treats as nothing chosen.
QString TMovVendaIncluiAPartir::LetraOrigemInclusao(int modo)
{
    switch (modo) {
    case 0: return QStringLiteral("DC");
    case 1: return QStringLiteral("A");
    case 2: return QStringLiteral("P");
    case 3: return QStringLiteral("DV");
    case 4: return QStringLiteral("E");
    default: return QString();
    }
}

// Lists the modes switched on in PRS_PIVA. The result follows the order of the table, not that of
// the bits: with bits 8 and 1 on, it is mode 0 and then mode 2.
QList<int> TMovVendaIncluiAPartir::ModosOferecidos(int PRS_PIVA)
{
    // Menu order with the bit of each entry.
    static const std::pair<int, int> entradas[] = {{0, 8}, {1, 2}, {2, 1}, {3, 4}, {4, 16}};
    QList<int> modos;
    for (const auto &[modo, bit] : entradas)
        if (BitLigado(PRS_PIVA, bit))
            modos << modo;
    return modos;
}

// Asks the data module's rules whether the current till accepts a movement today. The user, the
// cash register record and the rules are built for this one call, so a change of user or till is
// seen the next time.
bool TMovVendaIncluiAPartir::PodeIncluir()
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(m_dm);
    DmRules regras(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro);
    return regras.ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje());
}

// Builds the text of the customer strip from the sale's header: the masked document, cut at 52
// characters, a space and the name. Empty when the header has no customer, which copiaCabecalho
// uses to tell that there is none.
QString TMovVendaIncluiAPartir::rotuloCliente() const
{
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString inc = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    if (inc.isEmpty())
        return QString();
    return MascaraCPFCNPJ(inc, cab.FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed()).left(52)
           + QStringLiteral(" ") + cab.FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed();
}

// Copies the header of the source into the sale, group by group. Each group hangs on its key
// field: when the source lacks the key, the whole group is skipped and what the sale already had
// stays, so a code never ends up beside the name of another record.
void TMovVendaIncluiAPartir::copiaCabecalho(const TDocumentoOrigem &doc)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const QVariantMap &o = doc.cabecalho;
    // Only what the source has: a column the query did not bring keeps the sale's value.
    const auto copia = [&](std::initializer_list<const char *> campos) {
        for (const char *c : campos) {
            const QString nome = QLatin1String(c);
            // A column that was queried but came back null clears the sale's field; only a column
            // missing from the map is left alone.
            if (o.contains(nome))
                poeOuLimpa(cab, nome, o.value(nome));
        }
    };
    edita(cab);
    if (!texto(o, "MOV_INC").isEmpty())
        copia({"MOV_TPC", "MOV_INC", "COL_RAZ", "CLI_BLQ"});
    if (!texto(o, "MOV_ING").isEmpty())
        copia({"MOV_TPG", "MOV_ING", "GUI_RAZ", "GUI_CTD"});
    if (inteiro(o, "MOV_FUN") != 0)
        copia({"MOV_FUN", "FUN_NOM"});
    if (inteiro(o, "MOV_CDP") != 0)
        copia({"MOV_CDP", "MOV_FLJ", "CDP_NOM", "MOV_FPA", "CDP_ACR", "CDP_DES", "CDP_DIAS", "CDP_LDV", "CDP_TPV",
               "CDP_LUV", "CDP_VEZ"});
    if (moeda(o.value(QStringLiteral("GRC_DST"))) != Currency())
        copia({"GRC_DST"});
    if (inteiro(o, "MOV_CNV") > 0)
        copia({"MOV_CNV", "CNV_DES"});
    // These have no key to test, so they replace the sale's values even when the source has them
    // empty.
    copia({"MOV_ADC", "MOV_TCT", "MOV_OBS", "MOV_OB2", "MOV_OB3"});
    cab.Post();
    // Read from the header after the copy, so the strip also shows a customer who was in the sale
    // before and whom the source did not replace.
    const QString rotulo = rotuloCliente();
    if (rotulo.isEmpty())
        m_venda.pAdverteCliente.clear();
    m_visao.MostraCliente(rotulo);
}

// Sends one line of the source through the normal item entry, found by product code. `situacao` is
// "S" for a plain sale or "V" for pieces taken from the consignment row of the item; `tamanho` is
// 1 to 14, or 0 for an item without sizes. Returns what Produto answers.
bool TMovVendaIncluiAPartir::registra(int modo, const TItemOrigem &item, const QString &situacao, Currency quantidade,
                                      int tamanho)
{
    TParametroProduto p;
    p.FCampo = QStringLiteral("PRO_COD");
    p.FCodigo = QString::number(item.MOI_PRO);
    p.FSituacao = situacao;
    p.FQuantidade = quantidade;
    if (tamanho > 0)
        p.FPosicaoGrade = pos2(tamanho);
    // Only a "V" line names the consignment row (MOI_ETE) and turns FEcfEstoque off; an "S" line
    // leaves both at their defaults.
    if (situacao == QLatin1String("V")) {
        p.FEcfEstoque = false;
        p.FEstoqueTerceiros = item.MOI_ETE;
    }
    // Mode 1 alone carries the price and promotion mark of the source. In the other modes FValor
    // and FPromocao stay at their defaults.
    if (modo == 1) {
        p.FValor = item.MOI_PRU;
        p.FPromocao = item.MOI_PMO;
    }
    return m_itens.Produto(p);
}

TPrecoDevolucao TMovVendaIncluiAPartir::precoDevolucao(int pro, int grd, int tamanho)
{
    return m_visao.CarregaPrecoDevolucao(pro, grd, tamanho);
}

// Prices a product, grid and size by the sale's current price list. Valor, Promocao and Retorno
// are filled only when the library gives an answer; otherwise the default result goes back, so a
// caller should look at Retorno before using the price.
TPrecoDevolucao TMovVendaIncluiAPartir::PrecoPauta(int pro, int grd, int tamanho)
{
    TPrecoDevolucao r;
    // The library object is kept in the sale and used again by later calls. The list type is set
    // only when it is made here.
    std::shared_ptr<TLibProdutoPreco> lib = m_venda.LibProdutoPreco;
    if (!lib) {
        lib = TLibProdutoPreco::New(m_dm.Conexao(), m_dm.Sistema());
        lib->SetTipoPauta(m_venda.TipoPauta);
        m_venda.LibProdutoPreco = lib;
    }
    const TClientDataSet &cab = m_venda.CDSCadastro();
    // Every input is set on each call, the empty size and the zero value included, because the
    // shared object would otherwise still hold those of the product priced before.
    lib->SetCodigoPauta(cab.FieldByName(QStringLiteral("MOV_EPT"))->AsInteger());
    lib->SetCodigoProduto(pro);
    lib->SetGrade(grd);
    lib->SetPosicaoGrade(tamanho > 0 ? pos2(tamanho) : QString());
    lib->SetValor(Currency());
    lib->SetPautaVarejoAtacado(cab.FieldByName(QStringLiteral("MOV_VAV"))->AsString());
    if (const std::unique_ptr<TLibProdutoPrecoRetorno> p = lib->GetValor()) {
        r.Valor = p->Valor();
        // Two different tests: the promotion mark is "S" only on a plain yes, while Retorno is
        // true for any answer other than no.
        r.Promocao = p->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N");
        r.Retorno = p->ProdutoPauta() != rtNao;
    }
    return r;
}

// Writes the sum of the return dataset into MOV_DEV and posts the header. An empty dataset or a
// null sum is stored as zero, so an amount left from before does not remain.
void TMovVendaIncluiAPartir::gravaDevolucaoNoCabecalho()
{
    TClientDataSet &dev = m_venda.CDSDevolucao();
    TClientDataSet &cab = m_venda.CDSCadastro();
    edita(cab);
    const QVariant total = dev.IsEmpty() ? QVariant() : dev.AggregateValue(QStringLiteral("AgrTot"));
    cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(total.isNull() ? Currency() : total.value<Currency>());
    cab.Post();
}

// Brings the returned items of a source sale into the return dataset of the current one. Mode 1
// copies the rows with their original prices; the other modes price each piece again and merge
// equal lines. Does nothing unless CarregaDocumentoOrigem marked the document with
// devolucaoAberta.
void TMovVendaIncluiAPartir::incluiDevolvidos(int modo, const TDocumentoOrigem &doc)
{
    if (!doc.devolucaoAberta)
        return;
    // The returns of a sale that still stands were already credited in it.
    if ((modo == 1 || modo == 2) && !vendaCancelada(doc.cabecalho))
        return;
    TClientDataSet &dev = m_venda.CDSDevolucao();
    // Created on first use; when the dataset is already active, returns entered earlier stay and
    // the new ones join them.
    if (!dev.Active())
        dev.CreateDataSet();
    for (const TDevolvidoOrigem &d : doc.devolvidos) {
        if (modo == 1) {
            dev.Append();
            poeOuLimpa(dev, QStringLiteral("DEV_PRO"), d.MOI_PRO);
            poeOuLimpa(dev, QStringLiteral("DEV_CCP"), d.PRO_CCP);
            poeOuLimpa(dev, QStringLiteral("PRO_NOM"), d.PRO_NOM);
            poeOuLimpa(dev, QStringLiteral("DEV_QTD"), QVariant::fromValue(d.MOI_QTD));
            poeOuLimpa(dev, QStringLiteral("DEV_GRD"), d.MOI_GRD);
            for (int s = 1; s <= 14; ++s) {
                poeOuLimpa(dev, QStringLiteral("DEV_Q") + pos2(s), d.MOI_Q[size_t(s - 1)]);
                poeOuLimpa(dev, QStringLiteral("DEV_G") + pos2(s), d.PRO_G[size_t(s - 1)]);
            }
            poeOuLimpa(dev, QStringLiteral("DEV_VLR"), QVariant::fromValue(d.MOI_PRU));
            poeOuLimpa(dev, QStringLiteral("SUBTOT"), QVariant::fromValue(d.SUBTOTAL));
            poeOuLimpa(dev, QStringLiteral("PROMO"), d.MOI_PMO);
            dev.Post();
        } else {
            // By size at the return price; an item without sizes counts as one line of its quantity.
            QList<std::pair<int, Currency>> partes;
            if (d.MOI_GRD > 0) {
                for (int s = 1; s <= 14; ++s)
                    if (d.MOI_Q[size_t(s - 1)] > 0)
                        partes << std::pair{s, Currency::fromDecimal(d.MOI_Q[size_t(s - 1)], 0)};
            } else if (d.MOI_QTD > Currency()) {
                partes << std::pair{0, d.MOI_QTD};
            }
            // Example: a product returned as 2 pieces of size 3 and 1 of size 5, both priced
            // 10.00, ends as one row with DEV_QTD 3, DEV_Q03 2, DEV_Q05 1 and SUBTOT 30.00. If
            // size 5 were priced 12.00, it would get a row of its own.
            for (const auto &[s, q] : partes) {
                const TPrecoDevolucao preco = precoDevolucao(d.MOI_PRO, d.MOI_GRD, s);
                const QString coluna = s > 0 ? QStringLiteral("DEV_Q") + pos2(s) : QString();
                // Product and price together are the key. A row already in the dataset, even one
                // from another document, takes the pieces when both match.
                if (dev.Locate(QStringLiteral("DEV_PRO;DEV_VLR"), {d.MOI_PRO, QVariant::fromValue(preco.Valor)})) {
                    dev.Edit();
                    dev.FieldByName(QStringLiteral("DEV_QTD"))
                        ->SetAsCurrency(dev.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency() + q);
                    if (!coluna.isEmpty())
                        dev.FieldByName(coluna)->SetAsInteger(dev.FieldByName(coluna)->AsInteger() + int(q.toDouble()));
                } else {
                    dev.Append();
                    poeOuLimpa(dev, QStringLiteral("DEV_PRO"), d.MOI_PRO);
                    poeOuLimpa(dev, QStringLiteral("DEV_CCP"), d.PRO_CCP);
                    poeOuLimpa(dev, QStringLiteral("DEV_QTD"), QVariant::fromValue(q));
                    poeOuLimpa(dev, QStringLiteral("DEV_VLR"), QVariant::fromValue(preco.Valor));
                    poeOuLimpa(dev, QStringLiteral("PROMO"), preco.Promocao);
                    poeOuLimpa(dev, QStringLiteral("DEV_GRD"), d.MOI_GRD);
                    poeOuLimpa(dev, QStringLiteral("PRO_NOM"), d.PRO_NOM);
                    if (!coluna.isEmpty())
                        poeOuLimpa(dev, coluna, int(q.toDouble()));
                    // The labels of all fourteen sizes go in with the new row, not just that of
                    // this size, since later sizes may be added to the same row.
                    for (int g = 1; g <= 14; ++g)
                        poeOuLimpa(dev, QStringLiteral("DEV_G") + pos2(g), d.PRO_G[size_t(g - 1)]);
                }
                // Worked out again from the stored price and the new quantity, for a new row and a
                // merged one alike, and rounded to cents.
                dev.FieldByName(QStringLiteral("SUBTOT"))
                    ->SetAsCurrency((dev.FieldByName(QStringLiteral("DEV_VLR"))->AsCurrency()
                                     * dev.FieldByName(QStringLiteral("DEV_QTD"))->AsCurrency())
                                        .roundTo(2));
                dev.Post();
            }
        }
        gravaDevolucaoNoCabecalho();
    }
}

// Runs the whole inclusion for one menu mode. The documents are chosen before the coupon is
// opened, so giving up in the query opens nothing. Returns true when at least one line was
// registered, even if others were refused. The buttons are refreshed on every way out, the
// exception included.
bool TMovVendaIncluiAPartir::IncluiAPartir(int modo)
{
    const QString letra = LetraOrigemInclusao(modo);
    QList<TDocumentoOrigem> documentos;
    if (letra.isEmpty() || !m_visao.ConsultaVendas(letra, documentos)) {
        m_visao.HabilitaBotao();
        return false;
    }
    bool incluiu = false;
    try {
        if (!m_itens.AbreCupom(false)) {
            m_visao.HabilitaBotao();
            return false;
        }
        TClientDataSet &cab = m_venda.CDSCadastro();
        const bool primeiro = !documentos.isEmpty();
        // With several documents only the first gives its header; the items of all of them are
        // registered.
        if ((modo == 1 || modo == 2) && primeiro)
            copiaCabecalho(documentos.first());
        // The price list must be in the header before the first item, because PrecoPauta reads
        // MOV_EPT from there. This applies only when the sale's list type is "M".
        if (NotaFiscal && m_venda.TipoPauta == QLatin1String("M") && primeiro) {
            // The earlier movement's list, else the station's default; without one nothing goes in.
            const int ept = inteiro(documentos.first().cabecalho, "MOV_EPT");
            edita(cab);
            if (ept >= 1) {
                cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(ept);
                poeOuLimpa(cab, QStringLiteral("EPT_NOM"),
                           documentos.first().cabecalho.value(QStringLiteral("EPT_NOM")));
            } else if (!m_visao.CarregaPautaPadrao()) {
                // The pending header change is dropped only while the sale has no items; a sale
                // already under way keeps its header open.
                if (m_venda.CDSItens().IsEmpty())
                    cab.Cancel();
                m_visao.HabilitaBotao();
                return false;
            }
        } else if (m_venda.TipoPauta == QLatin1String("M") && primeiro) {
            // The counter sale prefers the source's list, then the one held in mPautaRetorno. With
            // neither, MOV_EPT keeps its value and the inclusion goes on, unlike the fiscal-note
            // branch above, which stops.
            const int ept = inteiro(documentos.first().cabecalho, "MOV_EPT");
            edita(cab);
            if (ept >= 1)
                cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(ept);
            else if (m_venda.mPautaRetorno.CodigoPauta > 0)
                cab.FieldByName(QStringLiteral("MOV_EPT"))->SetAsInteger(m_venda.mPautaRetorno.CodigoPauta);
            cab.Post();
        }
        // In modes 0 and 3 the consignment row is not looked up, so every line goes in as "S".
        const bool ligaConsignado = modo == 1 || modo == 2 || modo == 4;
        for (const TDocumentoOrigem &doc : documentos) {
            bool consignado = false;
            for (const TItemOrigem &item : doc.itens) {
                // Pieces the customer still holds in the consignment row the item was sold out of.
                bool ligado = false;
                Currency emPoder;
                std::array<int, 14> emPoderTam{};
                // Queried for each item as its turn comes, after the earlier ones were registered.
                // When the row no longer exists, `ligado` stays false and the item is sold as "S".
                if (ligaConsignado && item.MOI_ETE > 0) {
                    FbTransaction &t = m_dm.Conexao().readTransaction();
                    QString sql = QStringLiteral("select ETE_QTD");
                    for (int s = 1; s <= 14; ++s)
                        sql += QStringLiteral(", ETE_Q") + pos2(s);
                    FbStatement st(t, sql + QStringLiteral(" from ESTOQUETERCEIROS where ETE_COD = ?"));
                    st.setParam(0, item.MOI_ETE);
                    st.execute();
                    if (st.next()) {
                        ligado = true;
                        consignado = true;
                        emPoder = moeda(st.value(0));
                        for (int s = 0; s < 14; ++s)
                            emPoderTam[size_t(s)] = st.value(1 + s).toInt();
                    }
                }
                const Currency um = Currency::fromDecimal(1, 0);
                if (item.MOI_GRD < 1) {
                    const Currency q = item.MOI_QTD;
                    // Splits the quantity between consignment and plain sale. With 5 sold and 3
                    // still held: 3 go as "V" and 2 as "S". With 5 or more held, all 5 go as "V".
                    // With 0.5 held, less than one piece and less than the quantity, all 5 go as
                    // "S". The `|=` still calls registra after an earlier success, so no line is
                    // skipped.
                    if (!ligado || (emPoder < q && emPoder < um)) {
                        incluiu |= registra(modo, item, QStringLiteral("S"), q, 0);
                    } else if (emPoder >= q) {
                        incluiu |= registra(modo, item, QStringLiteral("V"), q, 0);
                    } else {
                        incluiu |= registra(modo, item, QStringLiteral("V"), emPoder, 0);
                        incluiu |= registra(modo, item, QStringLiteral("S"), q - emPoder, 0);
                    }
                } else {
                    for (int s = 1; s <= 14; ++s) {
                        const int q = item.MOI_Q[size_t(s - 1)];
                        if (q <= 0)
                            continue;
                        const int e = emPoderTam[size_t(s - 1)];
                        int pecasV = 0;
                        if (ligado && e >= q)
                            pecasV = q;
                        else if (ligado && e >= 1)
                            pecasV = e;
                        // Sizes are registered one piece per call, the consigned ones first. With
                        // 3 sold and 2 held in this size: two calls as "V", then one as "S".
                        for (int n = 0; n < q; ++n)
                            incluiu |= registra(modo, item, n < pecasV ? QStringLiteral("V") : QStringLiteral("S"), um, s);
                    }
                }
                m_venda.CalculaTotalVenda();
            }
            // One item tied to a consignment row is enough to mark the origin of the whole sale as
            // 3.
            if (consignado) {
                edita(cab);
                cab.FieldByName(QStringLiteral("MOV_ORI"))->SetAsInteger(3);
                cab.Post();
            }
            incluiDevolvidos(modo, doc);
        }
        // The fiscal-note sale stays in progress in memory.
        if (NotaFiscal)
            edita(cab);
        // Needed again after the loop: the total taken after each item came before
        // incluiDevolvidos changed MOV_DEV for that document.
        m_venda.CalculaTotalVenda();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        m_visao.HabilitaBotao();
        throw;
    }
    BloqueiaEntradaUsuario(false);
    m_visao.HabilitaBotao();
    return incluiu;
}

// ---------------------------------------------------------------------------------------------
// The sales query

QString DocumentosEscolhidos(FbDatabase &db, TClientDataSet &lista, const QString &letra,
                             QList<TDocumentoOrigem> &documentos)
{
    documentos.clear();
    if (!lista.Active() || lista.IsEmpty())
        return QString();
    QList<int> codigos;
    // These two letters allow several choices and take the rows whose NMARCA is 1, in the order
    // shown; with none marked the result is empty. The other letters take only the row the cursor
    // is on.
    if (letra == QLatin1String("DC") || letra == QLatin1String("DV")) {
        for (int r = 0; r < lista.viewRowCount(); ++r) {
            const int marca = lista.fieldIndex(QStringLiteral("NMARCA"));
            const int cod = lista.fieldIndex(QStringLiteral("MOV_COD"));
            if (marca >= 0 && cod >= 0 && lista.valueAt(r, marca).toInt() == 1)
                codigos << lista.valueAt(r, cod).toInt();
        }
    } else {
        codigos << lista.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    }
    for (int cod : codigos) {
        TDocumentoOrigem doc;
        const QString erro = CarregaDocumentoOrigem(db, cod, letra, doc);
        if (!erro.isEmpty()) {
            documentos.clear();
            return erro;
        }
        documentos << doc;
    }
    return QString();
}

// Opens the sales query modally and loads the choice. Returns true only with at least one
// document, so closing the query, marking nothing and a failed load all look alike to the caller;
// only the failed load shows a message.
bool TMovVendaIncluiAPartir::EscolheVendas(const QString &letra, QList<TDocumentoOrigem> &documentos)
{
    documentos.clear();
    // The query screen is opened by its class name and may not be registered in the program; that
    // is logged and treated as nothing chosen.
    if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmConVenda"))) {
        qWarning().noquote() << "Venda a partir de movimentos sem a consulta de vendas";
        return false;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = QApplication::activeWindow();
    parametro.Parametro = letra;
    std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(QStringLiteral("TFrmConVenda"), parametro);
    if (!lista)
        return false;
    const QString erro = DocumentosEscolhidos(m_dm.Conexao(), *lista->CDSCadastro, letra, documentos);
    if (!erro.isEmpty()) {
        Messages::information(erro);
        return false;
    }
    return !documentos.isEmpty();
}

// Asks for the DAV number and imports it. A cancelled box and a text that is not a whole number
// both end quietly; the message appears only when the import itself brings nothing in.
bool TMovVendaIncluiAPartir::TelaDavPorCodigo()
{
    InputRequest pedido;
    pedido.caption = QStringLiteral("Documento auxiliar de venda (DAV)");
    pedido.prompt = QStringLiteral("Informe o número do DAV");
    const InputReply resposta = Messages::input(pedido);
    bool ok = false;
    const int dav = resposta.text.trimmed().toInt(&ok);
    if (!resposta.accepted || !ok)
        return false;
    if (!ImportaDavPorCodigo(dav)) {
        Messages::information(QStringLiteral("DAV %1 não encontrado ou sem itens!").arg(dav));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// DAV

bool TMovVendaIncluiAPartir::ImportaDav(TItemMostrado &m)
{
    if (!m_visao.TelaDav())
        return false;
    TClientDataSet &cab = m_venda.CDSCadastro();
    // The counter sale stored the DAV's items with the printer; read them back.
    if (!NotaFiscal) {
        // Changes pending in memory are dropped before the reload, so the stored rows are what
        // remains.
        cab.CancelUpdates();
        m_venda.RecarregaVenda();
    }
    TClientDataSet &it = m_venda.CDSItens();
    m = TItemMostrado();
    // The counter screen's product line shows the last item and the coupon's total.
    if (!NotaFiscal && it.Active() && !it.IsEmpty()) {
        it.Last();
        // A cancelled last item shows its number in the printer instead of the product name,
        // padded to three digits: 7 gives "CANCELADO ITEM 007". Without a printer object the
        // number is 000.
        if (it.FieldByName(QStringLiteral("MOI_SIT"))->AsString() == QLatin1String("C")) {
            int ultimo = 0;
            if (TPdvECF *ecf = m_dm.ECF())
                ultimo = ecf->NumUltItem();
            m.descricao = QStringLiteral("CANCELADO ITEM ") + QStringLiteral("%1").arg(ultimo, 3, 10, QLatin1Char('0'));
        } else {
            m.descricao = it.FieldByName(QStringLiteral("PRO_NOM"))->AsString().left(25);
        }
        m.unidade = it.FieldByName(QStringLiteral("PRO_UND"))->AsString().left(2);
        const QString formato = m_venda.mFormatItens.isEmpty() ? QStringLiteral("##0") : m_venda.mFormatItens;
        m.quantidade = FormatFloat(formato, it.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency()) + QStringLiteral("  ");
        m.unitario = FormatFloat(QStringLiteral(",0.00"), it.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency())
                     + QStringLiteral(" ");
        m.total = FormatFloat(QStringLiteral(",0.00"), it.FieldByName(QStringLiteral("SUBTOTAL"))->AsCurrency())
                  + QStringLiteral(" ");
        const QVariant tc = it.AggregateValue(QStringLiteral("AgrSubTotalCupom"));
        m.totalCupom = FormatFloat(QStringLiteral(",0.00"), tc.isNull() ? Currency() : tc.value<Currency>())
                       + QStringLiteral(" ");
    }
    TClientDataSet &dev = m_venda.CDSDevolucao();
    if (dev.Active() && !cab.IsEmpty()) {
        const QVariant total = dev.AggregateValue(QStringLiteral("AgrTot"));
        // A null sum leaves MOV_DEV untouched here, whereas gravaDevolucaoNoCabecalho would write
        // zero.
        if (!total.isNull()) {
            edita(cab);
            cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(total.value<Currency>());
            cab.Post();
        }
    }
    m_visao.HabilitaBotao();
    if (!cab.IsEmpty()) {
        // The header stays in edit and is stored with the sale.
        edita(cab);
        cab.FieldByName(QStringLiteral("MOV_ORI"))->SetAsInteger(2);
        m_venda.pAdverteCliente = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
        m_visao.MostraCliente(rotuloCliente());
        m_venda.CalculaTotalVenda();
    }
    m_visao.AtualizaQtdDevolucao();
    return true;
}

// Registers the items of an open DAV (situation 'A') into the sale without any screen. Returns
// false when the DAV is not found or when no item was accepted, which is why the message of
// TelaDavPorCodigo names both cases.
bool TMovVendaIncluiAPartir::ImportaDavPorCodigo(int DAV_COD)
{
    struct Linha {
        int pro = 0, grd = 0;
        Currency qtd, pru;
        std::array<int, 14> q{};
    };
    QVariantMap dav;
    QList<Linha> linhas;
    {
        FbTransaction &t = m_dm.Conexao().readTransaction();
        FbStatement st(t, QStringLiteral("select DAV_TIC, DAV_VAV, DAV_FUN, DAV_TPC, DAV_INC, DAV_OBS from "
                                         "DOCUMENTOAUXILIARVENDA where DAV_COD = ? and DAV_SIT = 'A'"));
        st.setParam(0, DAV_COD);
        st.execute();
        if (!st.next())
            return false;
        for (int i = 0; i < st.columnCount(); ++i)
            dav.insert(st.columns().at(i).name, st.value(i));
        st.close();
        QString sql = QStringLiteral("select DAI_PRO, DAI_GRD, DAI_QTD, DAI_PRU");
        for (int s = 1; s <= 14; ++s)
            sql += QStringLiteral(", DAI_Q") + pos2(s);
        FbStatement it(t, sql + QStringLiteral(" from DOCUMENTOAUXILIARVENDAITENS where DAI_DAV = ? order by DAI_COD"));
        it.setParam(0, DAV_COD);
        it.execute();
        while (it.next()) {
            Linha l;
            l.pro = it.value(0).toInt();
            l.grd = it.value(1).toInt();
            l.qtd = moeda(it.value(2));
            l.pru = moeda(it.value(3));
            for (int s = 0; s < 14; ++s)
                l.q[size_t(s)] = it.value(4 + s).toInt();
            linhas << l;
        }
    }
    // The new header takes the DAV's; no price-list question and no stock check while it goes in.
    QList<QPair<QString, QVariant>> cabecalho;
    const std::pair<const char *, const char *> campos[] = {{"MOV_TIC", "DAV_TIC"}, {"MOV_VAV", "DAV_VAV"},
                                                             {"MOV_FUN", "DAV_FUN"}, {"MOV_TPC", "DAV_TPC"},
                                                             {"MOV_INC", "DAV_INC"}, {"MOV_OBS", "DAV_OBS"}};
    // Null columns are left out, so they do not override what the new header would hold by itself.
    for (const auto &[mov, d] : campos)
        if (!dav.value(QLatin1String(d)).isNull())
            cabecalho.append({QLatin1String(mov), dav.value(QLatin1String(d))});
    // The fiscal-note sale keeps the DAV's code with the sale in memory for the closing's link.
    if (NotaFiscal)
        cabecalho.append({QStringLiteral("MOV_DAV"), DAV_COD});
    // Has to be set before the first Produto call, as the header is made while the items go in.
    // Together with LinhaDav it is a temporary mode of the sale, and both must be undone on every
    // way out or the next ordinary item would still be taken as a DAV line.
    m_venda.CabecalhoDav = cabecalho;
    m_itens.LinhaDav(true, Currency());
    int registrados = 0;
    try {
        for (const Linha &l : linhas) {
            TParametroProduto p;
            p.FCampo = QStringLiteral("PRO_COD");
            p.FCodigo = QString::number(l.pro);
            p.FValor = l.pru;
            if (l.grd > 0) {
                // An item with a grid goes in by size, one call per size with the whole quantity
                // of that size: 1 of size 2 and 3 of size 4 make two calls, with 1 and 3. DAI_QTD
                // is used only for items without a grid.
                for (int s = 1; s <= 14; ++s) {
                    if (l.q[size_t(s - 1)] <= 0)
                        continue;
                    p.FPosicaoGrade = pos2(s);
                    // The quantity travels through LinhaDav, not in the parameters, so it must be
                    // set again just before each Produto call.
                    m_itens.LinhaDav(true, Currency::fromDecimal(l.q[size_t(s - 1)], 0));
                    registrados += m_itens.Produto(p) ? 1 : 0;
                }
            } else {
                m_itens.LinhaDav(true, l.qtd);
                registrados += m_itens.Produto(p) ? 1 : 0;
            }
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_itens.LinhaDav(false, Currency());
        m_venda.CabecalhoDav.reset();
        throw;
    }
    m_itens.LinhaDav(false, Currency());
    m_venda.CabecalhoDav.reset();
    return registrados > 0;
}
