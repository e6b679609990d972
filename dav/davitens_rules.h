// The lines of a DAV being written: their prices (price list or the product's columns, per size
// and promotion), the surcharge and discount kept in step as value and percentage, the totals, the
// code entry by barcode, own code, reference, unique piece or RFID reading, the item panel with
// its size grid and the cancel of a line.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QString>

#include <array>
#include <memory>

class FbDatabase;
class PortaoVenda;
class QObject;
class TClientDataSet;
class TLibProdutoPreco;
class TSistema;
struct ConfigDav;

// Where the editor puts the focus after an entry.
enum class FocoItemDav { Nenhum, CodigoBarras, Grade, Vendedor, Cliente, Pauta, Produto, Quantidade, Tamanho };

// One reading of the RFID reader: tag, product key, size position ("00" none) and product line.
struct LeituraRfidDav {
    QString epc;
    int produto = 0;
    QString tamanho;
    QString linha;
};

// DavItensRules: made by the DAV editor over its header list, its sale/cancelled lines and its
// returned lines, with the settings, the gate (inactive products) and the editor as the screen the
// unique-piece check names. Every look-up binds its values. It never opens a box itself except
// through the price service and the unique-piece check, which show their own refusals; the other
// refusals come back as the system's text for the product warning, the focus in `foco`.
class DavItensRules {
public:
    // `sistema`: where the product warning finds its sound.
    DavItensRules(FbDatabase &db, const TClientDataSet &propriedade, const ConfigDav &config, PortaoVenda &portao,
                  const TSistema &sistema, const QObject *tela, TClientDataSet &lista, TClientDataSet &itens,
                  TClientDataSet &devolucao);
    ~DavItensRules();

    // The DAV's lists of RFID tags (MOE_CEC, MOE_MOI, MOE_SIT) and unique codes (MOB_CBA, MOB_MOI, MOB_SIT).
    TClientDataSet &CDSEpc() const { return *m_epc; }
    TClientDataSet &CDSUnico() const { return *m_unico; }
    void CarregaListaEPC();
    void CarregaListaCodigoUnico();

    // --- prices, surcharge, discount and totals ---
    // The price kind a new DAV gets and its price-list percentages (PRS_TPP 'P').
    void NovoDav();
    // A stored DAV entering edit: the percentages of its kind, whatever PRS_TPP says.
    void EntraEdicao();
    // Both kinds in use: the user picks it per DAV (PnlPauta).
    bool EscolheTipo() const;
    // The kind the product columns are read by: DAV_VAV when the user picks it, else by PRS_UPV/PRS_UPA.
    QString TipoPreco() const;
    // DAV_TOP and DAV_TOT.
    void CalculaTotais();
    // DAV_DES and DAV_ACR from the percentages.
    void CalculaDescontoAcrescimo();
    // A typed discount or surcharge value: its percentage, or the price-list value back with
    // "Valor do desconto não pode ser inferior ao desconto da pauta!" (or the surcharge's text).
    Result<void> DescontoDigitado(const Currency &valor);
    Result<void> AcrescimoDigitado(const Currency &valor);
    // A change of DBCbxPauta: percentages, condition and every line re-priced by the new kind.
    void TrocaTipoPreco(const QString &tipo);
    // The default price list of a new DAV (section "Venda", Pauta_Padrao, of the station file).
    void CarregaPautaPadrao(int pautaPadrao);
    // The typed or chosen price list: refusals "A pauta informada possui validade vencida, favor
    // verificar!" (typed) or "... vencida! Favor Verificar!" (chosen), the list emptied; a typed
    // list not found answers false in `encontrada` (the search opens). A product of the DAV
    // missing from the new list keeps the old one (`avisoProduto`: its text is a product
    // warning). A valid list is set and the lines re-priced.
    Result<void> InformaPauta(int codigo, bool digitada, bool &encontrada, bool &avisoProduto);
    // Every line's product in list `pauta`; the first one missing gives its text.
    Result<void> ValidaProdutosPauta(int pauta) const;
    // The lines rebuilt one per size at the prices of the DAV's list.
    void AtualizaPrecosPauta();

    // --- code entry ---
    enum class Modo { Inclusao, Estorno };
    // Enter in the barcode field: one piece added or taken off. A refusal's text is empty when
    // the unique-piece check or the price service has shown its own.
    Result<void> EntraCodigo(const QString &texto, Modo modo, FocoItemDav &foco);
    // One RFID reading as an entry in "Inclusão", then its tag on the list.
    Result<void> EntraLeitura(const LeituraRfidDav &leitura, FocoItemDav &foco);
    // Seller and customer before the reader or a new line: "Favor informar o vendedor!", "Favor informar o cliente!".
    Result<void> PodeIncluir(FocoItemDav &foco) const;

    // --- the item panel ---
    // "F2-Inclui": the checks above and "Favor informar a pauta!", then a new line.
    Result<void> NovaLinha(FocoItemDav &foco);
    // The product code left in the panel; false in `buscar` when the product search must open.
    Result<void> ProdutoDigitado(const QString &texto, const QString &entrada, bool &buscar, FocoItemDav &foco);
    // The product chosen in the search.
    Result<void> ProdutoEscolhido(int PRO_COD, FocoItemDav &foco);
    // Which of the 14 size fields take a quantity; disabled sizes lose theirs.
    std::array<bool, 14> HabilitaCamposGrade();
    // Entering size field `posicao` (1..14): its price as unit price with PRS_PPDT 'S'.
    void AtribuiPrecoTamanho(int posicao);
    // DAI_QTD from the sizes and the line's total.
    void CalculaQuantidadeItem();
    // "F8-Grava": "Favor informar a quantidade para o item!", "Favor definir o preço unitário
    // para o item!"; with PRS_PPDT 'S' the line split into one per size.
    Result<void> GravaLinha(FocoItemDav &foco);
    // "F4-Cancela" after the confirmation: the line stays with DAI_SIT 'C'.
    void CancelaLinha();

    // The 14 prices and flags of the line in the panel (mPrecoTam, mPromo) and mPautaTam.
    Currency PrecoTamanho(int posicao) const;
    QString PautaTamanho() const { return m_pautaTam; }

private:
    struct Preco {
        Currency valor;
        bool promocao = false;
        bool foraDaPauta = false;
    };
    struct Produto;
    bool leProduto(const QString &campo, const QVariant &valor, Produto &p) const;
    Preco precoNovoItem(const Produto &p, int posicao, bool rfidLinha2);
    Preco precoServico(const Produto &p, int posicao, const QString &tipo, bool tamanhos);
    Preco precoColunas(const Produto &p, const QString &tipo) const;
    bool precoTamanhoLinha(int produto, const QString &tipo, int posicao, Preco &preco) const;
    Result<void> estorna(const Produto &p, int posicao, const QString &codigoUnico, const QString &tipoCodigo,
                         FocoItemDav &foco);
    Result<void> inclui(const Produto &p, int posicao, const QString &codigoUnico, const QString &epc, bool rfidLinha2,
                        FocoItemDav &foco);
    Result<void> verificaInativo(const Produto &p);
    void preencheProduto(const Produto &p);
    void totaisItens(Currency &top, Currency &baseDesconto) const;
    void repreciaTipo(TClientDataSet &ds, const QString &tipo);
    void recriaLinhas(TClientDataSet &ds, TClientDataSet *epc, TClientDataSet *unico);
    int davCod() const;

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    const ConfigDav &m_config;
    PortaoVenda &m_portao;
    const TSistema &m_sistema;
    const QObject *m_tela;
    TClientDataSet &m_lista;
    TClientDataSet &m_itens;
    TClientDataSet &m_devolucao;
    std::unique_ptr<TClientDataSet> m_epc, m_unico;
    std::shared_ptr<TLibProdutoPreco> m_preco;
    std::array<Currency, 14> m_precoTam{};
    std::array<bool, 14> m_promo{};
    Currency m_precoBase;
    bool m_promoBase = false;
    QString m_pautaTam = QStringLiteral("V");
    QString m_obs;
};
