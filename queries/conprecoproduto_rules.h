// The rules of "Consulta preço de venda": a typed or scanned code resolved to a product, its stock
// per size net of open pre-sales and DAVs, its price and the totals under every payment condition.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>
#include <optional>

class FbDatabase;
class Propriedades;

struct ConfigPrecoProduto {
    QString tpta, tppl, ppdt, off, upv, upa, tpp, tdpp, dfp;
    Currency dpv, dpa;
    int cde = 2, dcs = 0, dmd = 0;

    static ConfigPrecoProduto Le(const Propriedades &prop);
    bool porPauta() const { return tpta != QLatin1String("S"); }
    bool promocao() const { return tppl == QLatin1String("S"); }
    bool porTamanho() const { return ppdt == QLatin1String("S"); }
};

enum class VendaPreco { Varejo, Atacado, Nenhuma };

// Where a typed code leads: the column and value to load by, the text the code field takes, or the
// product search.
struct BuscaProduto {
    QString campo; // "PRO_COD" or "PRO_CCP"
    QVariant valor;
    QString texto; // the code field after the resolution
};

struct ProdutoPreco {
    int cod = 0, grd = 0, mdl = 0, clo = 0, scl = 0, gru = 0, sgr = 0, mar = 0, atg = 0, cor = 0;
    QString ccp, nom, ean;
    QString cloNom, sclNom, gruNom, sgrNom, marNom, mdlNom, atgNom, corNom;
    std::array<QString, 14> rotulos;
    std::array<qint64, 14> estoque{};
    Currency qtd, vlr, vpv, vla, vpa;
};

struct ReservaPreco {
    std::array<qint64, 14> tamanho{};
    Currency total;
};

struct CondicaoPreco {
    int cod = 0, nrp = 0;
    QString nom, ape, tip, cen;
    std::array<QVariant, 36> dias;
    Currency tac, acr, des;
    // Computed.
    QString vez;
    Currency parcelaNormal, totalNormal, parcelaPromo, totalPromo;
};

struct ResumoPreco {
    Currency avista, aprazo, avistaPromo, aprazoPromo;
};

struct PrecoTamanho {
    int tam = 0;
    QString grade;
    Currency avista, aprazo, avistaPromo, aprazoPromo;
    Currency preco, promocao;
};

struct PautaPreco {
    int codigo = 0;
    QString nome;
    QDate validade;
};

class ConPrecoProdutoRules {
public:
    ConPrecoProdutoRules(FbDatabase &conexao, const ConfigPrecoProduto &config);
    const ConfigPrecoProduto &Config() const { return m_config; }

    // The typed code by the shop's code scheme (PRS_DFP "M": bar code, then the 13-character
    // layouts; otherwise bar code to reference, zero-filled reference, internal code); none when
    // the product search is to open.
    std::optional<BuscaProduto> Resolve(const QString &texto) const;
    // The product by that column, with its names; none when there is none.
    std::optional<ProdutoPreco> Carrega(const BuscaProduto &busca) const;
    // The pieces reserved by open pre-sales (out positive, others negative) and open DAVs.
    ReservaPreco Reservas(int produto) const;
    // The active conditions of the price list (bound), or with the product's own prices those of
    // the sale kind.
    QList<CondicaoPreco> Condicoes(int pauta, VendaPreco venda) const;
    // The base prices of the product's own columns: the kind's columns, with the difference
    // percentage applied when PRS_TPP is "P".
    std::pair<Currency, Currency> PrecoBase(Currency preco, Currency promocao, VendaPreco venda) const;
    // Each condition's totals and instalments, and the summary: the lowest cash total, the
    // highest total.
    ResumoPreco Calcula(QList<CondicaoPreco> &condicoes, Currency preco, Currency promocao) const;
    // The prices per size with the surcharge and discount of a condition; a size-0 list row with a
    // price replaces both prices of every size (preco, promocao) and gives no rows.
    QList<PrecoTamanho> PrecosTamanho(int produto, const QVariant &pauta, const std::array<QString, 14> &rotulos,
                                      Currency acr, Currency des, Currency *preco, Currency *promocao) const;
    // Whether the per-size grid has rows to show for the product (retail/wholesale or the list).
    bool TemPrecoTamanho(int produto, const QVariant &pauta) const;
    // The price list typed (a whole number): none (the search opens) when it is no number, inactive,
    // unknown or for notes only; refused with the message when it has expired.
    Result<std::optional<PautaPreco>> ValidaPauta(const QString &texto, const QDate &hoje) const;
    static Result<PautaPreco> ValidaValidade(const PautaPreco &p, const QDate &hoje);
    // The default price list: the station's Pauta_Padrao, else the list marked default, else the
    // first one.
    std::optional<PautaPreco> PautaPadrao(int padrao) const;

    static Currency Arredonda(Currency valor, int decimais) { return valor.roundTo(decimais); }

private:
    FbDatabase &m_db;
    ConfigPrecoProduto m_config;
};
