/*
 * Finds a product, prices it through the sale's price service and keeps the item's values while
 * the dialog edits them. A load replaces those values as a whole, and a product counts as loaded
 * only when its price was found too. Changing an existing item is a normal load with the item's
 * own figures laid over it. The total and the confirmation then work purely on the stored values,
 * so the caller must copy its fields in first.
 */
#include <sale/movvendaproduto_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <sale/produtopreco.h>
#include <sale/camposvenda.h>

namespace {

bool valida(int posicao) { return posicao >= 1 && posicao <= 14; }

} // namespace

TMovVendaProdutoRules::TMovVendaProdutoRules(FbDatabase &db, const TClientDataSet &propriedade,
                                             std::shared_ptr<TLibProdutoPreco> preco, int codigoPauta,
                                             const QString &varejoAtacado, TTelaItemVenda tela)
    : m_db(db), m_prop(propriedade), m_preco(std::move(preco)), m_codigoPauta(codigoPauta),
      m_varejoAtacado(varejoAtacado), m_tela(tela)
{
}

bool TMovVendaProdutoRules::TamanhoHabilitado(int posicao) const
{
    // Rotulo is also empty for a position outside 1 to 14, so this test guards the index below as
    // well.
    if (Rotulo(posicao).isEmpty())
        return false;
    // An item holding 3 pieces of the second size and none of the others leaves only position 2
    // open.
    if (m_altera && m_precoPorTamanho && m_tela == TTelaItemVenda::NotaFiscal)
        return m_gradeItem[size_t(posicao - 1)] > 0;
    return true;
}

TMovVendaProdutoRules::Carga TMovVendaProdutoRules::Altera(int PRO_COD, const Currency &valor,
                                                           const Currency &quantidade,
                                                           const std::array<int, 14> &grade)
{
    // The load resets the values and sets the list price, so the item's own figures must come
    // after it; the change mode is entered only if it succeeds.
    const Carga c = CarregaProduto(PRO_COD);
    if (c != Carga::Ok)
        return c;
    m_altera = true;
    m_gradeItem = grade;
    m_valores.valor = valor;
    // With a grid the quantity passed in is ignored and taken from the pieces: 2 and 3 give 5.
    if (TemGrade()) {
        m_valores.grade = grade;
        SomaGrade();
    } else {
        m_valores.quantidade = quantidade;
    }
    return c;
}

TMovVendaProdutoRules::~TMovVendaProdutoRules() = default;

QString TMovVendaProdutoRules::CodigoDigitado(const QString &texto) const
{
    const QString t = texto.trimmed();
    const int dcs = Propriedades(m_prop).inteiro(QStringLiteral("PRS_DCS"));
    if (t.size() >= dcs)
        return t;
    // The conversion takes the whole text or nothing: with PRS_DCS at 6, "123" gives "000123" but
    // "12A" gives "000000".
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return PreencherZeros(dcs, true, ok ? n : 0);
}

TMovVendaProdutoRules::Carga TMovVendaProdutoRules::LocalizaProduto(const QString &texto)
{
    TSQLQuery q(m_db);
    q.SetCommandText(QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = :CCP"));
    q.SetParam(QStringLiteral("CCP"), CodigoDigitado(texto));
    q.Open();
    if (q.IsEmpty())
        return Carga::NaoEncontrado;
    return CarregaProduto(q.FieldByName(QStringLiteral("PRO_COD"))->AsInteger());
}

TMovVendaProdutoRules::Carga TMovVendaProdutoRules::CarregaProduto(int PRO_COD)
{
    TSQLQuery q(m_db);
    q.SetCommandText(QStringLiteral("select * from PRODUTO where PRO_COD = :COD"));
    q.SetParam(QStringLiteral("COD"), PRO_COD);
    q.Open();
    // Leaves before any member changes, so a product loaded earlier stays loaded.
    if (q.IsEmpty())
        return Carga::NaoEncontrado;
    // Zero until the price is found: if the price list refuses the product, Carregado answers
    // false although name, unit and sizes are already the new ones.
    m_PRO_COD = 0;
    m_valores = TItemVendaDialogo();
    m_valores.codigo = q.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed();
    m_nome = q.FieldByName(QStringLiteral("PRO_NOM"))->AsString().trimmed();
    const QString und = q.FieldByName(QStringLiteral("PRO_UND"))->AsString().trimmed();
    m_unidade = und.isEmpty() ? QStringLiteral("UN") : und.left(2);
    // A missing column and a null value both mean no grid.
    TField *grd = q.FindField(QStringLiteral("PRO_GRD"));
    m_grade = grd && !grd->IsNull() ? grd->AsInteger() : 0;
    for (int s = 1; s <= 14; ++s) {
        TField *g = q.FindField(QStringLiteral("PRO_G") + CamposVenda::pos2(s));
        m_rotulos[size_t(s - 1)] = m_grade > 0 && g ? g->AsString().trimmed() : QString();
    }
    m_precoPorTamanho = m_grade > 0 && Propriedades(m_prop).texto(QStringLiteral("PRS_PPDT")).trimmed() == QLatin1String("S");
    // Without a grid the item starts at one piece; with one it starts at zero until sizes are
    // filled in.
    if (m_grade <= 0)
        m_valores.quantidade = Currency::fromDecimal(1, 0);

    // The price service is a shared object, so every input is set again, blank ones included, to
    // keep an earlier request from affecting this one.
    m_preco->SetCodigoPauta(m_codigoPauta);
    m_preco->SetCodigoProduto(PRO_COD);
    m_preco->SetGrade(m_grade);
    m_preco->SetPosicaoGrade(QString());
    m_preco->SetValor(Currency());
    m_preco->SetPautaVarejoAtacado(m_varejoAtacado);
    const std::unique_ptr<TLibProdutoPrecoRetorno> r = m_preco->GetValor();
    if (!r || r->ProdutoPauta() == rtNao)
        return Carga::ForaDaPauta;
    m_valores.valor = r->Valor();
    m_valores.permiteDesconto = r->PermiteDesconto();
    m_valores.emPromocao = r->Promocao() == rtSim ? QStringLiteral("S") : QStringLiteral("N");
    // Size prices are stored whatever the setting says; m_precoPorTamanho decides whether they are
    // used.
    for (int s = 1; s <= 14; ++s) {
        m_valores.precoTam[size_t(s - 1)] = r->PrecoTamanho(s);
        m_valores.precoPromo[size_t(s - 1)] = r->IsPromocao(s) == rtSim;
    }
    m_PRO_COD = PRO_COD;
    return Carga::Ok;
}

int TMovVendaProdutoRules::CasasQuantidade() const
{
    // A setting outside the range is pulled to its nearest end, so 6 gives 4, the precision the
    // dialog rounds to.
    return qBound(0, Propriedades(m_prop).inteiro(QStringLiteral("PRS_CDQ")), 4);
}

QString TMovVendaProdutoRules::Rotulo(int posicao) const
{
    return valida(posicao) ? m_rotulos[size_t(posicao - 1)] : QString();
}

void TMovVendaProdutoRules::SomaGrade()
{
    int soma = 0;
    for (int q : m_valores.grade)
        soma += q;
    m_valores.quantidade = Currency::fromDecimal(soma, 0);
}

void TMovVendaProdutoRules::EntraTamanho(int posicao)
{
    if (m_precoPorTamanho && valida(posicao))
        m_valores.valor = m_valores.precoTam[size_t(posicao - 1)];
}

Currency TMovVendaProdutoRules::Total() const
{
    if (!m_precoPorTamanho)
        return m_valores.quantidade * m_valores.valor;
    // The unit price plays no part here: 2 pieces at 10.00 and 1 at 12.00 make 32.00, whichever
    // size price is on show.
    Currency total;
    for (size_t i = 0; i < 14; ++i)
        total += m_valores.precoTam[i] * int64_t(m_valores.grade[i]);
    return total;
}

TMovVendaProdutoRules::Confirmacao TMovVendaProdutoRules::Confirma() const
{
    // The first problem found is the one reported, so a quantity fault hides a missing price.
    if (m_valores.quantidade.isZero())
        return Confirmacao::SemQuantidade;
    // Refused here, before the printer: its field would keep only part of the number.
    if (m_valores.quantidade > Currency::fromDecimal(kQuantidadeMaxima, 0))
        return Confirmacao::QuantidadeExcede;
    if (TemGrade()) {
        int soma = 0;
        for (int q : m_valores.grade) {
            if (q > kQuantidadeMaxima)
                return Confirmacao::QuantidadeExcede;
            soma += q;
        }
        // Rounding to two places forgives a tiny remainder: against 5 pieces, 5.004 passes and
        // 5.01 is refused.
        if (m_valores.quantidade.roundTo(2) != Currency::fromDecimal(soma, 0))
            return Confirmacao::GradeDifere;
    }
    if (m_valores.valor <= Currency())
        return Confirmacao::SemValor;
    return Confirmacao::Ok;
}

QString TMovVendaProdutoRules::Mensagem(Confirmacao c)
{
    switch (c) {
    case Confirmacao::SemQuantidade: return QStringLiteral("Favor Informar a Quantidade!");
    case Confirmacao::GradeDifere: return QStringLiteral("A Quantidade Informada na Grade Difere da Quantidade Total!");
    case Confirmacao::SemValor: return QStringLiteral("Valor Unitário deve ser maior que zero!");
    case Confirmacao::QuantidadeExcede: return QStringLiteral("Quantidade máxima por item: 9.999!");
    case Confirmacao::Ok: break;
    }
    return QString();
}
