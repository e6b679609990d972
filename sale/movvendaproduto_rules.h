// The item dialog of the manual inclusion ("Item da Venda") without widgets: the product typed or
// chosen, its price by the open sale's price list, the pieces per size and the confirmation.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

#include <array>
#include <memory>

class FbDatabase;
class TClientDataSet;
class TLibProdutoPreco;

// What the item registration reads while the dialog is open (its edits and fields).
struct TItemVendaDialogo {
    QString codigo;                      // EdtProduto: PRO_CCP
    Currency quantidade;                 // CEQuantidade
    Currency valor;                      // CEValor
    std::array<int, 14> grade{};         // CEGrade01..CEGrade14
    std::array<Currency, 14> precoTam{}; // mPrecoTam
    std::array<bool, 14> precoPromo{};   // mPrecoPromo
    QString permiteDesconto;             // mPermiteDesconto
    QString emPromocao = QStringLiteral("N");
};

// The sale screens that open the item dialog.
enum class TTelaItemVenda { Balcao, NotaFiscal, PreVenda };

// TMovVendaProdutoRules: made by TFrmMovVendaProduto with the connection, the settings row, the
// sale's price service and its price list and retail/wholesale kind. Product look-ups are bound;
// a product missing from the price list has already been told by the price service. It never
// opens a box: the confirmation answers what is wrong.
class TMovVendaProdutoRules {
public:
    enum class Carga { Ok, NaoEncontrado, ForaDaPauta };
    enum class Confirmacao { Ok, SemQuantidade, GradeDifere, SemValor, QuantidadeExcede };
    // The most one item may carry: the fiscal printer's quantity field holds four whole digits.
    static constexpr int kQuantidadeMaxima = 9999;

    TMovVendaProdutoRules(FbDatabase &db, const TClientDataSet &propriedade, std::shared_ptr<TLibProdutoPreco> preco,
                          int codigoPauta, const QString &varejoAtacado,
                          TTelaItemVenda tela = TTelaItemVenda::Balcao);
    ~TMovVendaProdutoRules();

    // A text shorter than PRS_DCS becomes its whole value zero-padded to PRS_DCS digits (0 when
    // it is not a number).
    QString CodigoDigitado(const QString &texto) const;
    // Leaving the product field: the product of that display code, loaded.
    Carga LocalizaProduto(const QString &texto);
    // Loads a product by PRO_COD: name, unit, size labels, price (per size too).
    Carga CarregaProduto(int PRO_COD);

    bool Carregado() const { return m_PRO_COD != 0; }
    int PRO_COD() const { return m_PRO_COD; }
    bool TemGrade() const { return m_grade > 0; }
    QString Nome() const { return m_nome; }
    // "UN" when the product has none, else its first two characters.
    QString Unidade() const { return m_unidade; }
    // PRO_G01..PRO_G14 (empty for a product without grid).
    QString Rotulo(int posicao) const;
    // A size edit is enabled when its label is not empty; changing an item of the fiscal-note
    // sale with per-size prices, only the sizes the item holds.
    bool TamanhoHabilitado(int posicao) const;
    // Changing an item already in the sale (mAltera): the product fixed, loaded with the item's
    // unit price and pieces per size (MOI_Q01..MOI_Q14) or quantity.
    Carga Altera(int PRO_COD, const Currency &valor, const Currency &quantidade, const std::array<int, 14> &grade);
    bool mAltera() const { return m_altera; }
    TTelaItemVenda Tela() const { return m_tela; }
    // Only the counter sale checks the fiscal printer before confirming.
    bool ConfereImpressora() const { return m_tela == TTelaItemVenda::Balcao; }
    bool PrecoPorTamanho() const { return m_precoPorTamanho; }
    // Decimal places of the quantity (PRS_CDQ).
    int CasasQuantidade() const;

    // Leaving a size edit: the quantity becomes the sum of the sizes.
    void SomaGrade();
    // Entering size edit n: with per-size prices the unit price shows that size's price.
    void EntraTamanho(int posicao);
    // Quantity x unit price, or the sum over the sizes of pieces x size price with per-size prices.
    Currency Total() const;
    Confirmacao Confirma() const;
    // "Favor Informar a Quantidade!", "A Quantidade Informada na Grade Difere da Quantidade
    // Total!", "Valor Unitário deve ser maior que zero!", "Quantidade máxima por item: 9.999!".
    static QString Mensagem(Confirmacao c);

    TItemVendaDialogo &Valores() { return m_valores; }
    const TItemVendaDialogo &Valores() const { return m_valores; }

private:
    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    std::shared_ptr<TLibProdutoPreco> m_preco;
    int m_codigoPauta;
    QString m_varejoAtacado;
    TTelaItemVenda m_tela;
    bool m_altera = false;
    std::array<int, 14> m_gradeItem{};
    int m_PRO_COD = 0;
    int m_grade = 0;
    QString m_nome, m_unidade;
    std::array<QString, 14> m_rotulos;
    bool m_precoPorTamanho = false;
    TItemVendaDialogo m_valores;
};
