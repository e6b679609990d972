// The rules of the return dialog inside a DAV: the goods the customer gives back kept as DAV lines
// of situation 'E', priced from the DAV's price list or the product's own prices, with the few
// checks of a returned product and the piece limit at closing.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QString>

#include <array>
#include <memory>

class FbDatabase;
class PortaoVenda;
class TSistema;
class TClientDataSet;
class TLibProdutoPreco;
struct ConfigDav;

// DavDevolucaoRules: one per showing of the dialog, over the DAV editor's header, its returned
// lines (CDSDevolucao, DAI_ fields) and its tag and unique-piece lists (linked by DAI_COD). It
// writes nothing to the database: the editor stores the lines with the DAV. Refusals come back as
// the system's text (empty when the check showed its own); the manager password is the portão's.
class DavDevolucaoRules {
public:
    // `sistema`: where the product warning finds its sound.
    DavDevolucaoRules(FbDatabase &db, const TClientDataSet &propriedade, const ConfigDav &config, PortaoVenda &portao,
                      const TSistema &sistema, const TClientDataSet &cabecalho, TClientDataSet &devolucao,
                      TClientDataSet &epc, TClientDataSet &unico);
    ~DavDevolucaoRules();

    // The DAV header is being inserted or edited: the buttons and the code entry work only then.
    bool Editando() const;

    // Enter in the code field: a barcode, a shop code of a product without grid or an internal
    // code; one piece added to its row. "Produto não encontrado!", "Código da grade inválido para o
    // produto!" and the product checks refuse.
    Result<void> EntraCodigo(const QString &texto);
    // One tag of an RFID reading (product key, size position 0..14).
    Result<void> EntraEtiqueta(const QString &epc, int PRO_COD, int tamanho);

    // F2: a new row at the end of the list, waiting for its product.
    Result<void> Inclui();
    // The product field of the open row left with a shop code, or a product chosen: the checks,
    // then the product and its price in the row.
    Result<void> ProdutoDigitado(const QString &codigo);
    Result<void> CarregaProduto(int PRO_COD);
    // Which size positions may be typed (the product's labels), and whether the quantity may.
    struct Grade {
        std::array<bool, 14> tamanho{};
        bool quantidade = true;
    };
    Grade HabilitaGrade() const;
    // Entering size edit `posicao` (1..14): its price with prices per size.
    void EntraTamanho(int posicao);
    // A size edit or the quantity edit left: DAI_QTD and SUBTOTAL.
    void SaiTamanho();
    void SaiQuantidade();
    // F8: "Favor informar a quantidade!", "A quantidade informada na grade difere da quantidade
    // total!"; then merged into a row of the same product, tag and unique piece (per size position
    // and price with prices per size).
    Result<void> Grava();
    // F3: refused for a row read by RFID or by unique code.
    Result<void> Altera();
    void Cancela();

    // The current row with its tags and unique codes.
    void ExcluiSelecionado();
    // One piece by its unique code or its tag; false when no row has it.
    bool ExcluiCodigoUnico(const QString &codigo);
    bool ExcluiEtiqueta(const QString &epc);

    // The closing: a row left open is cancelled; above PRS_MPDV pieces the manager password
    // "Devolução acima do limite de peças"; false keeps the dialog open.
    bool Fecha();
    // AgrTot and AgrQtd.
    Currency Total() const;
    Currency Quantidade() const;

    bool mAltera = false;
    std::array<Currency, 14> mPrecoTam{};
    std::array<QString, 14> mPromo;

private:
    struct Produto;
    struct Preco {
        Currency valor;
        bool promocao = false;
        bool semPauta = false;
    };
    QString propriedade(const char *campo) const;
    bool leProduto(const QString &campo, const QVariant &valor, Produto &p) const;
    Result<void> aceita(const Produto &p, bool entradaCodigo) const;
    Preco precoColunas(const Produto &p) const;
    // PRODUTOPAUTATAMANHO of the product for the DAV's kind; false when it has none.
    bool precosTamanho(int PRO_COD, std::array<Currency, 14> &precos, std::array<bool, 14> &promo) const;
    Preco precoPauta(const Produto &p, int posicao, bool tamanhos);
    void carregaLinha(const Produto &p);
    Result<void> entra(const Produto &p, int posicao, const QString &epc, const QString &barras);
    void removeUm();
    QString mascara(const QString &ccp) const;

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    const ConfigDav &m_config;
    PortaoVenda &m_portao;
    const TSistema &m_sistema;
    const TClientDataSet &m_cab;
    TClientDataSet &m_dev;
    TClientDataSet &m_epc;
    TClientDataSet &m_unico;
    std::shared_ptr<TLibProdutoPreco> m_preco;
};
