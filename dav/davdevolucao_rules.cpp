/*
 * Keeps the in-memory list of products returned in a DAV, with price, pieces per size and
 * subtotal. The item editor opens a row with Inclui or Altera, fills it through CarregaProduto and
 * the size and quantity steps, and closes it with Grava; a read code or tag goes through entra,
 * which prices and posts one piece at once. Both ways add to a row with the same product, tag and
 * unique code, and sometimes the same price, before making a new one. Tags and unique codes sit in
 * two further lists that point to their row by DAI_COD, so removal must treat both sides.
 */
#include <dav/davcampos.h>
#include <platform/relogio.h>
#include <dav/davdevolucao_rules.h>
#include <dav/davproduto.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sqlquery.h>
#include <dav/movvendadav_rules.h>
#include <sale/entradaproduto.h>
#include <sale/produtoinativo.h>
#include <sale/produtopreco.h>
#include <sale/produtoprecoretorno.h>
#include <sale/servicosvenda.h>
#include <sale/tiporetorno.h>

#include <QtCore/QDate>

namespace {

const QString kNaoEncontrado = QStringLiteral("Produto não encontrado!");

} // namespace

// Defined outside the class, so the class itself needs no more than the name. It adds nothing to
// ProdutoDav and can be handed to LeProdutoDav as it is.
struct DavDevolucaoRules::Produto : ProdutoDav {};

DavDevolucaoRules::DavDevolucaoRules(FbDatabase &db, const TClientDataSet &propriedade, const ConfigDav &config,
                                     PortaoVenda &portao, const TSistema &sistema, const TClientDataSet &cabecalho,
                                     TClientDataSet &devolucao, TClientDataSet &epc, TClientDataSet &unico)
    : m_db(db),
      m_prop(propriedade),
      m_config(config),
      m_portao(portao),
      m_sistema(sistema),
      m_cab(cabecalho),
      m_dev(devolucao),
      m_epc(epc),
      m_unico(unico)
{
    m_preco = TLibProdutoPreco::New(db, sistema);
    // Any setting other than "M" reaches the price library as "S".
    m_preco->SetTipoPauta(config.tipoPauta == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("S"));
    m_preco->SetTrabalhaPrecoPromocional(StrToRetorno(config.tppl));
    // A default text would be empty, neither "S" nor "N"; Grava copies these marks into DAI_PMO.
    mPromo.fill(QStringLiteral("N"));
}

DavDevolucaoRules::~DavDevolucaoRules() = default;

QString DavDevolucaoRules::propriedade(const char *campo) const
{
    return Propriedades(m_prop).texto(QLatin1String(campo)).trimmed();
}

QString DavDevolucaoRules::mascara(const QString &ccp) const
{
    return MaskApply(GetMascaraProduto(Propriedades(m_prop)), ccp).trimmed();
}

bool DavDevolucaoRules::Editando() const
{
    return itEditando(m_cab);
}

Currency DavDevolucaoRules::Total() const
{
    // The list is created with the first item, so until then it may be closed and the total is
    // zero.
    return m_dev.Active() ? Currency::fromVariant(m_dev.Sum(QStringLiteral("SUBTOTAL"))) : Currency();
}

Currency DavDevolucaoRules::Quantidade() const
{
    return m_dev.Active() ? Currency::fromVariant(m_dev.Sum(QStringLiteral("DAI_QTD"))) : Currency();
}

// --- products and their prices ---

bool DavDevolucaoRules::leProduto(const QString &campo, const QVariant &valor, Produto &p) const
{
    return LeProdutoDav(m_db, campo, valor, p);
}

Result<void> DavDevolucaoRules::aceita(const Produto &p, bool entradaCodigo) const
{
    // The failure carries no text here; callers must treat an empty text as a refusal too, not as
    // success.
    if (!VerificaProdutoInativo(m_db, m_prop, p.cod, nullptr, nullptr, QString(), m_portao, m_sistema))
        return Failure(QString());
    const QString codigo = mascara(p.ccp);
    // 30 December 1899 is day zero of Delphi dates, so a column holding zero counts as no limit. A
    // limit that falls today still passes; the refusal starts the day after.
    if (propriedade("PRS_DFPC") != QLatin1String("S") && p.validadeColecao.isValid()
        && p.validadeColecao > QDate(1899, 12, 30) && p.validadeColecao < Relogio::hoje())
        return Failure(QStringLiteral("Produto ") + codigo + QStringLiteral(" - ") + p.nom
                       + QStringLiteral(" está fora do prazo de validade da coleção para devolução, favor verificar!"));
    if (propriedade("PRS_DVCR") != QLatin1String("N") && p.corBloqueada == QLatin1String("S"))
        return Failure(QStringLiteral("Produto ") + codigo
                       + QStringLiteral(" com cor bloqueada para devolução, favor verificar!"));
    // The settings differ in what an empty value means: the collection date and the blocked colour
    // are checked unless switched off with "S" and "N", while the inactive product is refused here
    // only on an explicit "N".
    if (propriedade("PRS_BMPI") == QLatin1String("N") && p.sit == QLatin1String("I"))
        return Failure(entradaCodigo ? QStringLiteral("Produto ") + codigo
                                           + QStringLiteral(" definido como \"inativo\", favor verificar!")
                                     : QStringLiteral("Produto Definido como \"Inativo\"! Favor verificar!"));
    return {};
}

DavDevolucaoRules::Preco DavDevolucaoRules::precoColunas(const Produto &p) const
{
    // Anything but "V" in the header, an empty value included, takes the atacado columns.
    const bool atacado = itTexto(m_cab, QStringLiteral("DAV_VAV")) != QLatin1String("V");
    const Currency promocional = atacado ? p.vpa : p.vpv;
    // A promotional price of zero means there is none: with vpv 0 and vlr 50.00 the answer is
    // 50.00 without the promotion mark.
    if (m_config.tppl == QLatin1String("S") && promocional > Currency())
        return {promocional.roundTo(2), true, false};
    return {atacado ? p.vla : p.vlr, false, false};
}

bool DavDevolucaoRules::precosTamanho(int PRO_COD, std::array<Currency, 14> &precos, std::array<bool, 14> &promo) const
{
    FbStatement st(m_db.readTransaction(), QStringLiteral("select PMT_TAM, PMT_PRU, PMT_PRP from PRODUTOPAUTATAMANHO "
                                                          "where PMT_PRO = ? and PMT_PAT = ?"));
    st.setParam(0, PRO_COD);
    st.setParam(1, itTexto(m_cab, QStringLiteral("DAV_VAV")));
    st.execute();
    bool achou = false;
    while (st.next()) {
        const int tam = st.value(0).toInt();
        // The size is used as an array index below, so a row outside 1 to 14 is passed over and
        // does not count as found.
        if (tam < 1 || tam > 14)
            continue;
        achou = true;
        const Currency pru = Currency::fromVariant(st.value(1));
        const Currency prp = Currency::fromVariant(st.value(2));
        const bool promocional = m_config.tppl == QLatin1String("S") && prp > Currency();
        // Only sizes with a row are written, and the others keep what the caller put there, so the
        // caller must clear the arrays first. For size 3 with PMT_PRU 80.00 and PMT_PRP 0,
        // precos[2] becomes 80.00 and promo[2] false.
        precos[size_t(tam - 1)] = promocional ? prp : pru;
        promo[size_t(tam - 1)] = promocional;
    }
    return achou;
}

DavDevolucaoRules::Preco DavDevolucaoRules::precoPauta(const Produto &p, int posicao, bool tamanhos)
{
    // The price object lives as long as this class, so all its inputs are set again on each call;
    // a value left over from the previous product or header would price this one wrongly.
    m_preco->SetCodigoPauta(itInteiro(m_cab, QStringLiteral("DAV_EPT")));
    m_preco->SetCodigoProduto(p.cod);
    m_preco->SetGrade(p.grd);
    // An empty position asks for the product as a whole; CarregaProduto does this because no size
    // is chosen yet.
    m_preco->SetPosicaoGrade(posicao > 0 ? QString::number(posicao) : QString());
    m_preco->SetPautaVarejoAtacado(itTexto(m_cab, QStringLiteral("DAV_VAV")));
    const auto r = m_preco->GetValor();
    // No answer and a product outside the price table end alike, with semPauta set. Callers must
    // test it before using the price, which is zero here.
    if (!r || r->ProdutoPauta() == rtNao)
        return {Currency(), false, true};
    Preco preco{r->Valor().roundTo(2), r->Promocao() == rtSim, false};
    // The size's own price replaces the general one only when the table prices by size and has a
    // value above zero for it; the promotion mark then comes from the size as well.
    if (posicao > 0 && r->IsPrecoTamanho() == rtSim && r->PrecoTamanho(posicao) > Currency()) {
        preco.valor = r->PrecoTamanho(posicao).roundTo(2);
        preco.promocao = r->IsPromocao(posicao) == rtSim;
    }
    // Fills the editor's size arrays. entra passes false, since it posts its row at once and needs
    // a single price.
    if (tamanhos)
        for (int i = 1; i <= 14; ++i) {
            mPrecoTam[size_t(i - 1)] = r->PrecoTamanho(i);
            mPromo[size_t(i - 1)] = r->IsPromocao(i) == rtSim ? QStringLiteral("S") : QStringLiteral("N");
        }
    return preco;
}

// --- the item editor ---

Result<void> DavDevolucaoRules::Inclui()
{
    if (!Editando())
        return Failure(QString());
    // The list is created on first use; creating it again when already open would not keep the
    // rows entered so far.
    if (!m_dev.Active())
        m_dev.CreateDataSet();
    mAltera = false;
    // Leaves the new row open in insert state, which CarregaProduto requires.
    m_dev.Append();
    return {};
}

Result<void> DavDevolucaoRules::ProdutoDigitado(const QString &codigo)
{
    Produto p;
    if (codigo.trimmed().isEmpty() || !leProduto(QStringLiteral("PRO_CCP"), codigo.trimmed(), p))
        return Failure(kNaoEncontrado);
    // The code serves only to find the key. CarregaProduto reads the product again, so that
    // acceptance and pricing are done in one place for typed and chosen products.
    return CarregaProduto(p.cod);
}

void DavDevolucaoRules::carregaLinha(const Produto &p)
{
    itAtribui(m_dev, QStringLiteral("DAI_PRO"), p.cod);
    itAtribui(m_dev, QStringLiteral("PRO_CCP"), p.ccp);
    itAtribui(m_dev, QStringLiteral("PRO_NOM"), p.nom);
    itAtribui(m_dev, QStringLiteral("PRO_UND"), p.und);
    itAtribui(m_dev, QStringLiteral("COR_NOM"), p.cor);
    // A product without a grid is stored as null and not as 0; itInteiro reads both as 0, so tests
    // for a grid compare with > 0.
    itAtribui(m_dev, QStringLiteral("PRO_GRD"), p.grd > 0 ? QVariant(p.grd) : QVariant());
    itAtribui(m_dev, QStringLiteral("DAI_GRD"), p.grd > 0 ? QVariant(p.grd) : QVariant());
    for (int i = 1; i <= 14; ++i)
        itAtribui(m_dev, QStringLiteral("PRO_G") + itPos(i), p.rotulos[size_t(i - 1)]);
}

Result<void> DavDevolucaoRules::CarregaProduto(int PRO_COD)
{
    if (m_dev.State() != dsInsert)
        return Failure(QString());
    Produto p;
    if (!leProduto(QStringLiteral("PRO_COD"), PRO_COD, p))
        return Failure(kNaoEncontrado);
    // On a refusal the code is blanked but the row stays in insert state, so another product can
    // be loaded into it.
    if (const Result<void> r = aceita(p, false); !r) {
        itAtribui(m_dev, QStringLiteral("PRO_CCP"), QVariant());
        return r;
    }
    mAltera = false;
    // Must come before pricing: precosTamanho writes only the sizes it finds, and prices left from
    // the previous product would otherwise enter the subtotal and the saved rows.
    mPrecoTam.fill(Currency());
    mPromo.fill(QStringLiteral("N"));
    carregaLinha(p);
    for (int i = 1; i <= 14; ++i)
        itAtribui(m_dev, QStringLiteral("DAI_Q") + itPos(i), 0);
    // Without a grid the row starts with one piece. With a grid it starts at zero, because
    // SaiTamanho adds the total up from the sizes.
    itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(p.grd > 0 ? Currency() : Currency(1)));
    Preco preco;
    if (m_config.tipoPauta == QLatin1String("M")) {
        preco = precoPauta(p, 0, true);
        if (preco.semPauta) {
            itAtribui(m_dev, QStringLiteral("PRO_CCP"), QVariant());
            return Failure(QString());
        }
    } else {
        preco = precoColunas(p);
        if (m_config.ppdt == QLatin1String("S")) {
            std::array<bool, 14> promo{};
            if (precosTamanho(p.cod, mPrecoTam, promo)) {
                for (int i = 0; i < 14; ++i)
                    mPromo[size_t(i)] = promo[size_t(i)] ? QStringLiteral("S") : QStringLiteral("N");
            } else {
                // With no price per size, all sizes take the product's price; SaiTamanho
                // multiplies by this array and would otherwise arrive at a subtotal of zero.
                mPrecoTam.fill(preco.valor);
            }
        }
    }
    itAtribui(m_dev, QStringLiteral("DAI_PRU"), itMoeda(preco.valor));
    itAtribui(m_dev, QStringLiteral("DAI_PMO"), preco.promocao ? QStringLiteral("S") : QStringLiteral("N"));
    // Gives the new row its first subtotal; 1 piece at 12.50 shows 12.50 before the user touches
    // anything.
    SaiQuantidade();
    return {};
}

DavDevolucaoRules::Grade DavDevolucaoRules::HabilitaGrade() const
{
    Grade g;
    if (!Editando() || !m_dev.Active())
        return g;
    const bool grade = itInteiro(m_dev, QStringLiteral("DAI_GRD")) > 0;
    // Sizes and total quantity are never open together: with a grid the total follows from the
    // sizes, and a position without a label does not exist for the product.
    for (int i = 1; i <= 14; ++i)
        g.tamanho[size_t(i - 1)] = grade && !itTexto(m_dev, QStringLiteral("PRO_G") + itPos(i)).isEmpty();
    g.quantidade = !grade;
    return g;
}

void DavDevolucaoRules::EntraTamanho(int posicao)
{
    // Shows the price of the size being entered. Grava takes the prices by size from mPrecoTam,
    // not from what this leaves in DAI_PRU.
    if (m_config.ppdt == QLatin1String("S") && posicao >= 1 && posicao <= 14 && itEditando(m_dev))
        itAtribui(m_dev, QStringLiteral("DAI_PRU"), itMoeda(mPrecoTam[size_t(posicao - 1)]));
}

void DavDevolucaoRules::SaiTamanho()
{
    if (!itEditando(m_dev))
        return;
    int total = 0;
    Currency valor;
    for (int i = 1; i <= 14; ++i) {
        const int q = itInteiro(m_dev, QStringLiteral("DAI_Q") + itPos(i));
        total += q;
        // Two pieces at 10.00 and one at 12.50 give a total of 3 and a value of 32.50. That value
        // is used when prices go by size; otherwise the subtotal is the 3 pieces times DAI_PRU.
        valor += Currency::fromDecimal(q, 0) * mPrecoTam[size_t(i - 1)];
    }
    itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(Currency::fromDecimal(total, 0)));
    itAtribui(m_dev, QStringLiteral("SUBTOTAL"),
              itMoeda(m_config.ppdt == QLatin1String("S")
                          ? valor.roundTo(2)
                          : (Currency::fromDecimal(total, 0) * itValor(m_dev, QStringLiteral("DAI_PRU"))).roundTo(2)));
}

void DavDevolucaoRules::SaiQuantidade()
{
    if (itEditando(m_dev))
        itAtribui(
            m_dev, QStringLiteral("SUBTOTAL"),
            itMoeda(
                (itValor(m_dev, QStringLiteral("DAI_QTD")) * itValor(m_dev, QStringLiteral("DAI_PRU"))).roundTo(2)));
}

Result<void> DavDevolucaoRules::Grava()
{
    // With no row open there is nothing to save, and that counts as success.
    if (!itEditando(m_dev))
        return {};
    const Currency qtd = itValor(m_dev, QStringLiteral("DAI_QTD"));
    if (!(qtd > Currency()))
        return Failure(QStringLiteral("Favor informar a quantidade!"));
    std::array<int, 14> q{};
    int soma = 0;
    for (int i = 1; i <= 14; ++i) {
        q[size_t(i - 1)] = itInteiro(m_dev, QStringLiteral("DAI_Q") + itPos(i));
        soma += q[size_t(i - 1)];
    }
    const bool grade = itInteiro(m_dev, QStringLiteral("DAI_GRD")) > 0;
    // The total is a column of its own that can be out of step with the sizes, so both are
    // compared before anything is changed; a failure leaves the row open for correction.
    if (grade && Currency::fromDecimal(soma, 0) != qtd)
        return Failure(QStringLiteral("A quantidade informada na grade difere da quantidade total!"));
    const int pro = itInteiro(m_dev, QStringLiteral("DAI_PRO"));
    const QString cec = itTexto(m_dev, QStringLiteral("DAI_CEC"));
    const QString cba = itTexto(m_dev, QStringLiteral("DAI_CBA"));
    const bool porTamanho = m_config.ppdt == QLatin1String("S") && grade;
    // What the open row holds, before it is merged or split.
    QList<QVariant> rotulos;
    for (int i = 1; i <= 14; ++i)
        rotulos << m_dev.FieldByName(QStringLiteral("PRO_G") + itPos(i))->Value();
    const QList<QVariant> linha = {
        m_dev.FieldByName(QStringLiteral("PRO_CCP"))->Value(), m_dev.FieldByName(QStringLiteral("PRO_NOM"))->Value(),
        m_dev.FieldByName(QStringLiteral("PRO_UND"))->Value(), m_dev.FieldByName(QStringLiteral("COR_NOM"))->Value(),
        m_dev.FieldByName(QStringLiteral("DAI_GRD"))->Value()};
    const Currency preco = itValor(m_dev, QStringLiteral("DAI_PRU"));
    const QString pmo = itTexto(m_dev, QStringLiteral("DAI_PMO"));
    const bool editando = m_dev.State() == dsEdit;
    const int atual = itInteiro(m_dev, QStringLiteral("DAI_COD"));
    // From here on the row lives only in the copies taken above: Cancel throws away the open edit,
    // and a row that already existed is deleted and built anew, because its pieces may now belong
    // to another row or to several. No tag or unique code loses its row by this, as Altera refuses
    // rows that carry one.
    m_dev.Cancel();
    if (editando && m_dev.Locate(QStringLiteral("DAI_COD"), atual))
        m_dev.Delete();

    // Finds the row of the same key, else appends one with the product and its labels.
    const auto linhaDe = [&](const Currency &valor, bool comPreco) {
        for (m_dev.First(); !m_dev.Eof(); m_dev.Next())
            if (itInteiro(m_dev, QStringLiteral("DAI_PRO")) == pro && itTexto(m_dev, QStringLiteral("DAI_CEC")) == cec
                && itTexto(m_dev, QStringLiteral("DAI_CBA")) == cba
                && (!comPreco || itValor(m_dev, QStringLiteral("DAI_PRU")) == valor)) {
                m_dev.Edit();
                return;
            }
        m_dev.Append();
        itAtribui(m_dev, QStringLiteral("DAI_PRO"), pro);
        itAtribui(m_dev, QStringLiteral("PRO_CCP"), linha.at(0));
        itAtribui(m_dev, QStringLiteral("PRO_NOM"), linha.at(1));
        itAtribui(m_dev, QStringLiteral("PRO_UND"), linha.at(2));
        itAtribui(m_dev, QStringLiteral("COR_NOM"), linha.at(3));
        itAtribui(m_dev, QStringLiteral("DAI_GRD"), linha.at(4));
        for (int i = 1; i <= 14; ++i) {
            itAtribui(m_dev, QStringLiteral("PRO_G") + itPos(i), rotulos.at(i - 1));
            // Set to zero and not left null, as soma1 adds to what is there.
            itAtribui(m_dev, QStringLiteral("DAI_Q") + itPos(i), 0);
        }
        itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(Currency()));
        itAtribui(m_dev, QStringLiteral("DAI_PRU"), itMoeda(valor));
        itAtribui(m_dev, QStringLiteral("DAI_CEC"), cec.isEmpty() ? QVariant() : QVariant(cec));
        itAtribui(m_dev, QStringLiteral("DAI_CBA"), cba.isEmpty() ? QVariant() : QVariant(cba));
    };
    // Adds to the row linhaDe left open and posts it. Position 0 changes the total alone, for a
    // caller that has already written the sizes. A row of 2 pieces at 10.00 that gets 3 more ends
    // with 5 and 50.00.
    const auto soma1 = [&](int posicao, int pecas, const Currency &quantidade, const QString &promocao) {
        if (posicao > 0) {
            const QString c = QStringLiteral("DAI_Q") + itPos(posicao);
            itAtribui(m_dev, c, itInteiro(m_dev, c) + pecas);
        }
        itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(itValor(m_dev, QStringLiteral("DAI_QTD")) + quantidade));
        itAtribui(m_dev, QStringLiteral("DAI_PMO"), promocao);
        itAtribui(
            m_dev, QStringLiteral("SUBTOTAL"),
            itMoeda(
                (itValor(m_dev, QStringLiteral("DAI_QTD")) * itValor(m_dev, QStringLiteral("DAI_PRU"))).roundTo(2)));
        m_dev.Post();
    };
    if (porTamanho) {
        // One pass per size, so the item may split: 2 pieces of size 1 and 1 of size 2 at 10.00,
        // with 1 of size 3 at 12.50, give one row of 3 pieces and 30.00 and another of 1 piece and
        // 12.50.
        for (int i = 1; i <= 14; ++i) {
            const int pecas = q[size_t(i - 1)];
            if (pecas <= 0)
                continue;
            linhaDe(mPrecoTam[size_t(i - 1)], true);
            soma1(i, pecas, Currency::fromDecimal(pecas, 0), mPromo[size_t(i - 1)]);
        }
    } else {
        // The price is not part of the key here. An existing row keeps its own DAI_PRU, the
        // subtotal is worked out with that, and preco matters for a new row alone.
        linhaDe(preco, false);
        for (int i = 1; i <= 14; ++i)
            if (q[size_t(i - 1)] > 0) {
                const QString c = QStringLiteral("DAI_Q") + itPos(i);
                itAtribui(m_dev, c, itInteiro(m_dev, c) + q[size_t(i - 1)]);
            }
        soma1(0, 0, qtd, pmo.isEmpty() ? QStringLiteral("N") : pmo);
    }
    return {};
}

Result<void> DavDevolucaoRules::Altera()
{
    if (!Editando() || !m_dev.Active() || m_dev.IsEmpty())
        return Failure(QString());
    // Such a row stands for one physical piece recorded in the tag or unique code list; a changed
    // quantity or a rebuilt row would no longer agree with that list.
    if (!itTexto(m_dev, QStringLiteral("DAI_CEC")).isEmpty())
        return Failure(QStringLiteral("Não é possível alterar itens incluidos com RFID!"));
    if (!itTexto(m_dev, QStringLiteral("DAI_CBA")).isEmpty())
        return Failure(QStringLiteral("Não é possível alterar itens incluidos com código único!"));
    mAltera = true;
    if (m_config.ppdt == QLatin1String("S")) {
        // The arrays may still hold another product's prices. A saved row has a single price, so
        // that price and its promotion mark go under all sizes before SaiTamanho and Grava use
        // them.
        mPrecoTam.fill(itValor(m_dev, QStringLiteral("DAI_PRU")));
        mPromo.fill(itTexto(m_dev, QStringLiteral("DAI_PMO")) == QLatin1String("S") ? QStringLiteral("S")
                                                                                    : QStringLiteral("N"));
    }
    m_dev.Edit();
    return {};
}

void DavDevolucaoRules::Cancela()
{
    if (itEditando(m_dev))
        m_dev.Cancel();
    mAltera = false;
}

// --- code entry ---

Result<void> DavDevolucaoRules::EntraCodigo(const QString &texto)
{
    // Refused while the editor has a row open, because entra walks through the same list and would
    // move off that row.
    if (!Editando() || itEditando(m_dev))
        return Failure(QString());
    const TCodigoLido lido = LeCodigoProduto(m_db, Propriedades(m_prop), texto);
    // Kept for product codes and barcodes, which lead to the key; an internal code names its own
    // search column below.
    QString campo = QStringLiteral("PRO_COD");
    QString valor;
    int posicao = 0;
    QString barras;
    switch (lido.tipo) {
    case TCodigoLido::NaoEncontrado:
    case TCodigoLido::Ignorado: return Failure(kNaoEncontrado);
    case TCodigoLido::CodigoProduto: valor = QString::number(lido.PRO_COD); break;
    case TCodigoLido::CodigoBarras:
        valor = lido.p.FCodigo;
        posicao = lido.p.FPosicaoGrade.toInt();
        // Only type "U" keeps the text read. A non-empty barras is what later makes the piece a
        // unique one, with a row and a list entry of its own.
        if (lido.tipoCodigo == QLatin1String("U"))
            barras = lido.barras.codigo;
        break;
    case TCodigoLido::Interno:
        campo = lido.p.FCampo;
        valor = lido.p.FCodigo;
        posicao = lido.p.FPosicaoGrade.toInt();
        break;
    }
    Produto p;
    if (!leProduto(campo, valor, p))
        return Failure(kNaoEncontrado);
    // A grid product named by its shop code has no size: the item editor takes it.
    if (lido.tipo == TCodigoLido::CodigoProduto && p.grd > 0) {
        // The result can be ignored: Inclui fails only when the header is not being edited, which
        // was tested on entry.
        Inclui();
        return CarregaProduto(p.cod);
    }
    // Tested before entra so that a second reading of the same piece leaves the list untouched.
    if (!barras.isEmpty() && m_unico.Active() && m_unico.Locate(QStringLiteral("MOB_CBA"), barras))
        return Failure(QStringLiteral("Código de barras único já informado!"));
    return entra(p, posicao, QString(), barras);
}

Result<void> DavDevolucaoRules::EntraEtiqueta(const QString &epc, int PRO_COD, int tamanho)
{
    if (!Editando() || itEditando(m_dev))
        return Failure(QString());
    Produto p;
    if (!leProduto(QStringLiteral("PRO_COD"), PRO_COD, p))
        return Failure(kNaoEncontrado);
    return entra(p, tamanho, epc.trimmed(), QString());
}

Result<void> DavDevolucaoRules::entra(const Produto &p, int posicao, const QString &epc, const QString &barras)
{
    if (const Result<void> r = aceita(p, true); !r)
        return r;
    // The range test comes first because it protects the index into the labels. A product without
    // a grid passes with any position.
    if (p.grd > 0 && (posicao < 1 || posicao > 14 || p.rotulos[size_t(posicao - 1)].isEmpty()))
        return Failure(QStringLiteral("Código da grade inválido para o produto!"));
    Preco preco;
    // Tells whether the price is part of the row's key; it is cleared when the price comes from
    // the product's columns, so that such readings join a row whatever its price.
    bool comPreco = true;
    if (m_config.tipoPauta == QLatin1String("M")) {
        preco = precoPauta(p, posicao, false);
        if (preco.semPauta)
            return Failure(QString());
    } else {
        std::array<Currency, 14> precos{};
        std::array<bool, 14> promo{};
        // A size without a price above zero falls back to the product's columns.
        if (m_config.ppdt == QLatin1String("S") && posicao >= 1 && precosTamanho(p.cod, precos, promo)
            && precos[size_t(posicao - 1)] > Currency()) {
            preco = {precos[size_t(posicao - 1)], promo[size_t(posicao - 1)], false};
        } else {
            preco = precoColunas(p);
            comPreco = false;
        }
    }
    if (!m_dev.Active())
        m_dev.CreateDataSet();
    bool achou = false;
    // itTexto reads a null column as empty, so readings without tag and unique code meet in one
    // row, while a piece that has either matches only a row bearing the same one.
    for (m_dev.First(); !m_dev.Eof(); m_dev.Next())
        if (itInteiro(m_dev, QStringLiteral("DAI_PRO")) == p.cod && itTexto(m_dev, QStringLiteral("DAI_CEC")) == epc
            && itTexto(m_dev, QStringLiteral("DAI_CBA")) == barras
            && (!comPreco || itValor(m_dev, QStringLiteral("DAI_PRU")) == preco.valor)) {
            achou = true;
            break;
        }
    if (achou) {
        m_dev.Edit();
    } else {
        m_dev.Append();
        carregaLinha(p);
        // The new row starts with zero pieces because the steps below add the piece read to new
        // and existing rows alike.
        for (int i = 1; i <= 14; ++i)
            itAtribui(m_dev, QStringLiteral("DAI_Q") + itPos(i), 0);
        itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(Currency()));
        itAtribui(m_dev, QStringLiteral("DAI_PRU"), itMoeda(preco.valor));
        itAtribui(m_dev, QStringLiteral("DAI_PMO"), preco.promocao ? QStringLiteral("S") : QStringLiteral("N"));
        itAtribui(m_dev, QStringLiteral("DAI_CEC"), epc.isEmpty() ? QVariant() : QVariant(epc));
        itAtribui(m_dev, QStringLiteral("DAI_CBA"), barras.isEmpty() ? QVariant() : QVariant(barras));
    }
    if (p.grd > 0) {
        const QString c = QStringLiteral("DAI_Q") + itPos(posicao);
        itAtribui(m_dev, c, itInteiro(m_dev, c) + 1);
    }
    // A second reading of an article at 12.50 takes the quantity from 1 to 2 and the subtotal to
    // 25.00.
    itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(itValor(m_dev, QStringLiteral("DAI_QTD")) + Currency(1)));
    itAtribui(
        m_dev, QStringLiteral("SUBTOTAL"),
        itMoeda((itValor(m_dev, QStringLiteral("DAI_QTD")) * itValor(m_dev, QStringLiteral("DAI_PRU"))).roundTo(2)));
    m_dev.Post();
    // The tag and unique code lists store this number; the deletions find the row of a piece, or
    // the pieces of a row, by it.
    const int cod = itInteiro(m_dev, QStringLiteral("DAI_COD"));
    if (!epc.isEmpty()) {
        if (!m_epc.Active())
            m_epc.CreateDataSet();
        m_epc.AppendRecord({epc, cod, QStringLiteral("E")});
    }
    if (!barras.isEmpty()) {
        if (!m_unico.Active())
            m_unico.CreateDataSet();
        m_unico.AppendRecord({barras, cod, QStringLiteral("E")});
    }
    return {};
}

// --- deleting ---

void DavDevolucaoRules::ExcluiSelecionado()
{
    if (!Editando() || !m_dev.Active() || m_dev.IsEmpty() || itEditando(m_dev))
        return;
    const int cod = itInteiro(m_dev, QStringLiteral("DAI_COD"));
    // The entries go before the row, so that no tag or unique code stays behind pointing to a
    // deleted item and blocking a new reading.
    for (TClientDataSet *lista : {&m_epc, &m_unico}) {
        if (!lista->Active())
            continue;
        const QString campo = lista == &m_epc ? QStringLiteral("MOE_MOI") : QStringLiteral("MOB_MOI");
        // Moves on only when nothing was deleted: Delete makes the following record the current
        // one, and a further Next would skip it.
        for (lista->First(); !lista->Eof();)
            if (itInteiro(*lista, campo) == cod)
                lista->Delete();
            else
                lista->Next();
    }
    m_dev.Delete();
}

void DavDevolucaoRules::removeUm()
{
    // Works on the current row, which both callers have located. The piece is taken from the first
    // size that has any; 0 means a row without sizes.
    const int posicao = [&] {
        for (int i = 1; i <= 14; ++i)
            if (itInteiro(m_dev, QStringLiteral("DAI_Q") + itPos(i)) > 0)
                return i;
        return 0;
    }();
    // The last piece takes the whole row with it, so no row with quantity zero remains.
    if (itValor(m_dev, QStringLiteral("DAI_QTD")) <= Currency(1)) {
        m_dev.Delete();
        return;
    }
    m_dev.Edit();
    itAtribui(m_dev, QStringLiteral("DAI_QTD"), itMoeda(itValor(m_dev, QStringLiteral("DAI_QTD")) - Currency(1)));
    if (posicao > 0) {
        const QString c = QStringLiteral("DAI_Q") + itPos(posicao);
        itAtribui(m_dev, c, itInteiro(m_dev, c) - 1);
    }
    itAtribui(
        m_dev, QStringLiteral("SUBTOTAL"),
        itMoeda((itValor(m_dev, QStringLiteral("DAI_QTD")) * itValor(m_dev, QStringLiteral("DAI_PRU"))).roundTo(2)));
    m_dev.Post();
}

bool DavDevolucaoRules::ExcluiCodigoUnico(const QString &codigo)
{
    if (!Editando() || !m_unico.Active() || !m_unico.Locate(QStringLiteral("MOB_CBA"), codigo.trimmed()))
        return false;
    const int cod = itInteiro(m_unico, QStringLiteral("MOB_MOI"));
    // The row is looked for before the entry is deleted, so a failed search changes neither list.
    if (!m_dev.Locate(QStringLiteral("DAI_COD"), cod))
        return false;
    m_unico.Delete();
    removeUm();
    return true;
}

bool DavDevolucaoRules::ExcluiEtiqueta(const QString &epc)
{
    if (!Editando() || !m_epc.Active() || !m_epc.Locate(QStringLiteral("MOE_CEC"), epc.trimmed()))
        return false;
    const int cod = itInteiro(m_epc, QStringLiteral("MOE_MOI"));
    if (!m_dev.Locate(QStringLiteral("DAI_COD"), cod))
        return false;
    m_epc.Delete();
    removeUm();
    return true;
}

bool DavDevolucaoRules::Fecha()
{
    // An item still open in the editor is dropped first, so it does not count towards the limit.
    Cancela();
    const int limite = Propriedades(m_prop).inteiro(QStringLiteral("PRS_MPDV"));
    // A limit of 0 means none. With a limit of 10, ten pieces pass and eleven need the manager's
    // password, whose outcome becomes the answer.
    if (limite > 0 && Quantidade() > Currency::fromDecimal(limite, 0))
        return m_portao.pedeSenhaGerente(QStringLiteral("Devolução acima do limite de peças"));
    return true;
}
