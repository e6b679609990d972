// The rules of the fiscal-note sale screen of the electronic-note mode: the sale's datasets kept in
// memory until F8, its totals, its button states, the customer removal and the cancellation of a
// sale in progress with its cancelled-sale record.
#pragma once

#include <core/currency.h>
#include <core/dm_rules.h>
#include <core/result.h>
#include <sale/entradaproduto.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_devolucao.h>
#include <sale/vendadatasets.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>

#include <functional>
#include <memory>

class PagamentoVenda;
class RegistroCaixaPaf;
class ServicosVenda;
class TClientDataSet;
class TDataSetProvider;
class TFrmDM;
class TField;
class TMovVendaParcelas;
class TRedistribuiParcelas;
struct TItemVendaDialogo;

// What DSItensStateChange decided, in the order the screen applies it.
struct TBotoesNotaFiscal {
    bool inclui = false;
    bool altera = false;
    bool exclui = false;
    bool devolucao = false;
    bool dav = false;
    bool pagamento = false;
    bool consignado = false;
    bool historico = false;
    bool removeCliente = false;
    // "Informa Cliente", the retail and wholesale boxes and the price-list field.
    bool cliente = false;
    bool apartir = false;
};

// The price-list panel and menu as the set-up leaves them (at showing and after each sale).
struct TPainelPauta {
    // The retail/wholesale panel.
    bool painelVisivel = false;
    // "Default Atacado" and "Desabilitar atalho Pauta" shown, "Define pauta padrão" hidden.
    bool menusVarejoAtacado = false;
    // The boxes follow `atacado`; in price-list mode they are left as they are.
    bool escolhe = false;
    bool atacado = false;
};

// How an Esc on a sale in progress ended, after the operator said Yes to "Deseja cancelar a venda?".
enum class TCancelamentoVenda {
    Cancelada,
    // The gate or the operator dialog refused; they showed their own messages.
    Mantida,
};

// TMovVendaNotaFiscalRules: one per open fiscal-note sale screen (TFrmMovVendaNotaFiscal), made
// with the data module, the program's sale services and the receivables' re-spreading of
// instalments. It owns the sale's datasets: nothing of the sale reaches the database while items
// are typed; only the cancellation writes its record here (the closing writes the sale). It never
// opens a box itself: the gate, the manager password and the operator dialog are the services'.
class TMovVendaNotaFiscalRules : public VendaComDataSets, public EntradaItensVenda {
public:
    TMovVendaNotaFiscalRules(TFrmDM &dm, ServicosVenda &servicos, TRedistribuiParcelas &redistribui);
    ~TMovVendaNotaFiscalRules() override;
    TMovVendaNotaFiscalRules(const TMovVendaNotaFiscalRules &) = delete;
    TMovVendaNotaFiscalRules &operator=(const TMovVendaNotaFiscalRules &) = delete;

    TFrmDM &Dm() const override { return m_dm; }
    TMovVendaParcelas &Parcelas() const { return *m_parcelas; }

    // The creation of the screen: settings, sellers, the payment methods, the in-memory datasets
    // and the header opened empty.
    void Carrega();
    // The header select without its where clause.
    QString mSQLEntrada;
    // The header appended (and posted once, which draws its code) when no sale is in progress.
    bool AbreCupom(bool Consignado = false) override;
    // Opens the header empty again, with empty items and instalments.
    void RecarregaVenda(int vendaNova = 0) override;
    // The header totals through the sale's shared totals (CalculaTotais of the screen).
    void CalculaTotalVenda() override;
    QString GetResumoVenda() const override;
    // A sale is in progress while its header is being inserted or edited.
    bool VendaEmAndamento() const;

    // Enter in the product code field: barcode, internal EAN-13 label or product code. False when
    // the text was left in the field (empty, or too long to be a code). Every refusal is shown here.
    // Without an item yet the till must be open for today; its refusal ends the entry.
    bool EdtProduto(const QString &texto);
    // "F2-Inclui": the till, PRS_ISB and the gate, the customer, then the item dialog opened empty;
    // with `automatico` ("F2-Automático") and PRS_ISB 'N' it comes back after each product until
    // cancelled. Answers how many products were included.
    int BtnIncluiClick(bool automatico);
    // The last entry, price-list exit or F2 was stopped by the till check (the grid takes the focus).
    bool CaixaRecusado() const { return m_caixaRecusado; }
    // Adds or merges the product's line(s) in memory. False when no product matches or a line was
    // refused (the refusal has been shown); true also after refusals that add no line.
    bool Produto(const TParametroProduto &Parametro) override;
    // Stock of the current item line (MOI_QTD = 0) or of a pre-sale quantity; a shortage is
    // released under PRS_VQE, `Grava` marking the line's ESTOQUE with '*'.
    bool Estoque(int PRO_COD, const QString &Situacao, bool Grava, const QString &PosGrade, Currency MOI_QTD);
    // The stock of `produtos` read in one statement for the checks of every line that follow
    // (F8's), until EsqueceEstoques: a product without a size grid whose stock covers its line
    // is then passed without a read of its own; any other goes through Estoque's own read.
    void LeEstoques(const QList<int> &produtos);
    void EsqueceEstoques() { m_estoquesLidos.clear(); }
    // The item dialog for a product with a size grid (its code), or empty for F2 (PRO_COD 0): false
    // when cancelled. Set by the screen; unset, such a product cannot be rung up.
    std::function<bool(int PRO_COD, const QString &PRO_CCP, TItemVendaDialogo &item)> AbreItemDialogo;
    // The product warning (OK only); the screen's dialog unless a caller replaces it.
    std::function<void(const QString &mensagem)> AvisoProduto;
    // The promotional value dialog (installation option): 0 when none.
    std::function<Currency(const QString &nome, Currency preco)> PedeValorPromocao;
    // A pre-sale document is being turned into the sale (its quantities are checked).
    bool DavImportando = false;
    void LinhaDav(bool importando, Currency quantidade) override
    {
        DavImportando = importando;
        m_quantidadeDav = quantidade;
    }
    // One pre-sale line at its own quantity: the MOI_COD of the line it went into (a merged line
    // keeps its code), 0 when refused (the refusal has been shown).
    int ProdutoDav(const TParametroProduto &Parametro, Currency quantidade);

    // The price-list field left with `texto` (`entrada` its text when entered). An expired list:
    // "A pauta informada possui validade vencida, favor verificar!". Not an active list: the chooser.
    // False when the till refused a sale without items yet: the field is emptied and the grid focused.
    bool SaiPauta(const QString &texto, const QString &entrada);
    // The chooser: true when a new list was taken.
    bool CarregaPauta();
    // The station's (or the marked) default list into a sale without one.
    bool CarregaPautaPadrao();
    // Retail (false) or wholesale (true) chosen in the boxes; refused while unique pieces lock it.
    // A real change reprices the sale; undone by a rule, it fails with no text (already shown).
    Result<> EscolheVarejoAtacado(bool atacado);
    // Whether the sale is wholesale by the boxes (the basis of prices and of a new header).
    bool Atacado() const;
    QString VarejoAtacado() const override { return m_atacado ? QStringLiteral("A") : QStringLiteral("V"); }
    // The boxes follow a header that a settlement or a DAV gave "V" or "A" (other values leave them).
    void SincronizaVarejoAtacado();
    // The panel and menu set-up with the menu's "Default Atacado"; the choice is kept for the
    // next header without running the box rules.
    TPainelPauta PainelPauta(bool defaultAtacado);
    // "Define pauta padrão" after its click toggled it: unchecked clears the station's default;
    // checked asks the chooser and keeps the chosen list (Cancel leaves the key as it was).
    void DefinePautaPadrao(bool marcado);
    // The items and returned lines rebuilt at the list now in the sale after a change from
    // (`EPT_PAT`, `EPT_NOM`): every product must be in the new list ("Produto <code> da venda
    // não encontrado na pauta." / "... da devolução ..."); tags and unique pieces follow their
    // items. False when refused or undone: the sale and its old list are as before.
    bool RecalculaPauta(int EPT_PAT, const QString &EPT_NOM);
    // The same after a change of the retail/wholesale basis (no list check), ending with
    // "Valores dos itens atualizados com sucesso!". False when undone: the old basis is back.
    bool RecalculaVarejoAtacado();
    // Whether a key typed in the item grid jumps to the product field: only digits while the
    // retail/wholesale panel is shown with its Alt shortcuts, else '0' to 'z'.
    static bool SaltaParaProduto(QChar c, bool painelVisivel, bool atalho);
    // The text the price-list field shows: the sale's list, empty when none.
    QString CampoPauta() const;

    // The customer road, over the screen's view (set once by the screen).
    void LigaCliente(TMovVendaCliente::TVisao &visao);
    TMovVendaCliente *Cliente() const { return m_cliente.get(); }
    bool InformaCliente();
    bool ExigeCliente(bool Devolucao);

    // F8's payment condition: the chooser over the sale value (products less returns), then the
    // chosen condition copied into the header, the totals again and the method the condition
    // fixes (a cash method dropped under a condition with days). False: no condition was chosen.
    bool CondicaoPagamento(PagamentoVenda &pagamento);

    // The returns, over the screen's view (set once by the screen, after the customer road).
    void LigaDevolucao(TMovVendaDevolucao::TVisao &visao);
    TMovVendaDevolucao *Devolucao() const { return m_devolucao.get(); }
    // "F6-Devolução": the till open for today and the customer the returns need, then the shared
    // return road (the return-limit rule when no row is there yet, the return dialog). True when
    // the dialog was shown.
    bool BtnDevolucaoClick();
    // What the return dialog leaves once confirmed: MOV_DEV from the returned rows, totals again.
    void TotalDevolucao();

    // "F3-Altera" of the current line: refused for a line read by RFID.
    Result<> PodeAlterar() const;
    // The item dialog's quantities on the current line at its price; false when the stock
    // refused them (the line is as it was).
    bool AlteraItem(Currency quantidade, const std::array<int, 14> &grade);
    // "F4-Exclui": the release of removing the current line under PRS_BEIV (its messages shown).
    bool LiberaExclusao();
    // "Item selecionado", once confirmed: the current line with its tags and unique pieces.
    void ExcluiItem();
    // "Leitura código único": one piece of the sale off its line (the line goes with its last
    // piece). False when the code is no unique piece of this sale ("Código de barras único não
    // informado no movimento!") or its line or barcode is gone.
    bool ExcluiCodigoUnico(const QString &codigo);
    // The tags the reader confirmed ("L"), each read through Produto as a product code and size;
    // a line added or merged gets the tag, a refused product none. The number of tags taken.
    int IncluiEtiquetas(TClientDataSet &validas);
    // "Leitura RFID" of F4 (reader situation "Y"): one piece off its line per read tag of this
    // sale (the line goes with its last piece), the tag row with it. The number of tags removed.
    int ExcluiEtiquetas(TClientDataSet &validas);
    // Whether the sale holds tags or unique pieces (the F4 menu's entries).
    bool TemEtiquetas() const;
    bool TemCodigosUnicos() const;
    // The reading's preconditions: the till open for today, then under PRS_OCV 'S' a customer
    // ("Favor informar o cliente na venda!" and the customer road). False: no reading.
    bool PodeLerRfid();

    TBotoesNotaFiscal Botoes() const;
    // "Remove Cliente": done (also when there is nothing to do), or the refusal to show.
    Result<> RemoveCliente();
    // Steps of Esc once the operator confirmed: PRS_BCVE 'S' refuses, 'G' asks the manager
    // password, then the gate and, for 'V', the operator; the cancelled-sale record (unless 'N')
    // with the sale's occurrences in one transaction, and the screen empty for the next sale.
    // Failure: "Cancelamento da inclusão da venda não permitido!". A database failure throws and
    // leaves the sale on the screen and nothing written.
    Result<TCancelamentoVenda> CancelaVenda();

    // The fiscal document chosen at payment with its recipient and transport data ("Finaliza
    // venda"), read by the closing. mDOF_MOD "01", "02", "55" or "65"; mFrete the note's freight
    // mode (1 to 5, 9 without freight); pCLI_INF the document typed in the dialog, digits only.
    Currency mQuantidade, mValorFrete, mPesoBruto, mPesoLiquido;
    QString mEspecie, mMarca, mDOF_MOD, mPlaca, mPlacaUF, mCLI_TPC, mCLI_INF, mLocalEmbarque, mUFLocalEmbarque,
        pCLI_INF;
    int mTransportador = 0, mFrete = 0, mIndicador = 0;

    // Recompute totals after each item post; other parts switch it off during bulk changes.
    bool mCalculaTotais = true;
    int mMOV_CDP = 0, mMOV_FLJ = 0;
    Currency mPreVendaDesconto, mPreVendaAcrescimo;
    bool rfidVisivel = false;
    // The main frame's pre-sale item (MenMovDocumentoAuxiliarVenda) is shown on the same setting.
    bool davVisivel = false;

private:
    QString propriedade(const char *campo) const;
    // PRO_COD -> PRO_GRD and PRO_QTD, as LeEstoques read them.
    struct EstoqueLido {
        int grade = 0;
        QVariant quantidade;
    };
    QHash<int, EstoqueLido> m_estoquesLidos;
    // The open till valid for today (its refusal shown), checked before the first item.
    bool caixaValido();
    bool semItens() const;
    // The rebuild shared by both repricings; false when a rule refused and all was undone.
    bool refazItensEDevolucoes();
    // The list taken into the header, the sale repriced when it changed; false when refused.
    bool trocaPauta(int EPT_PAT, const QString &EPT_NOM);
    bool verificaItensPauta(int EPT_PAT);
    // A list past its validity (EPT_DTV before the sale's date): "A pauta informada possui validade
    // vencida, favor verificar!" and the sale left without a list.
    bool pautaVencida(const TField &validade);
    // One F2 inclusion; `confirmado` when the dialog was confirmed.
    bool incluiUma(bool &confirmado);
    void montaDatasets();
    // One line with the prepared price, flags and quantities; false when refused and cancelled.
    bool IncluiItem(const TParametroProduto &p, const TClientDataSet &produto, Currency preco, const QString &promocao,
                    const QString &permiteDesconto, const std::array<int, 14> &q, Currency quantidade);
    // The price list taken: header field and name.
    void poePauta(int EPT_PAT, const QString &EPT_NOM);
    bool m_caixaRecusado = false;
    // Lines put back as they were keep their item codes.
    bool m_restaurando = false;
    Currency m_quantidadeDav;
    // The wholesale box is checked.
    bool m_atacado = false;
    // A refusal shown by the last Produto (no "Produto não encontrado!" after it).
    bool m_recusaMostrada = false;
    // MOI_COD of the line the last IncluiItem posted.
    int m_ultimoItem = 0;
    void novoCabecalho(TClientDataSet &ds);
    void aposCancelarCabecalho(TClientDataSet &ds);
    void esvaziaMemoria();
    // The cancelled-sale record, occurrences included, in one transaction.
    void gravaVendaCancelada(bool registro);

    TFrmDM &m_dm;
    ServicosVenda &m_servicos;
    UsuarioAtual m_usuario;
    std::unique_ptr<RegistroCaixaPaf> m_registroCaixa;
    std::unique_ptr<DmRules> m_dmRules;
    std::unique_ptr<TMovVendaParcelas> m_parcelas;
    std::unique_ptr<TMovVendaCliente> m_cliente;
    std::unique_ptr<TMovVendaDevolucao> m_devolucao;
    const TItemVendaDialogo *m_itemDialogo = nullptr;
};
