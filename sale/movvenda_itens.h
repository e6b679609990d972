// Ringing up items of the counter sale: a typed, scanned or read code becomes an item line, the
// first one opening the coupon on the fiscal printer; each item is sold on the printer, gets its
// PAF item register and the auxiliary file's grand total, and is stored in its own transaction.
#pragma once

#include <core/currency.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_conciliacupom.h>
#include <fiscal/ecf/registrocaixa.h>
#include <sale/entradaproduto.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EcfStation;
class FbStatement;
class FbTransaction;
class PafAuxiliaryFile;
class TFrmDM;
class TSQLQuery;
class TSistema;
struct TItemVendaDialogo;

// What the sale screen shows of the last item stored.
struct TItemMostrado {
    QString descricao;   // PnlDescricao
    QString unidade;     // LblUnidade
    QString quantidade;  // PnlQtde
    QString unitario;    // PnlUnitario
    QString total;       // PnlPrecoTotal
    QString totalCupom;  // PnlTotalCupom
};

// TMovVendaItens: the item road of one sale screen, beside TMovVendaRules (whose datasets it
// fills and to which it gives itself as the sale's item road, TMovVendaRules::TItens) over the data
// module's connection and printer, the printer station and the PAF auxiliary file. The program's
// services (gate, manager password, price lists, cashback) and the screen's view (customer, price
// kind, buyer document, product warning, the panels and the tape) come at construction. Boxes go
// through the message service. It never loops on the printer without end: a step that keeps
// failing gives up after MaxTentativas, tells why and releases the input block.
class TMovVendaItens : public TMovVendaRules::TItens, public EntradaItensVenda {
public:
    // What the item road asks of the sale screen and shows on it.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // Customer identification of the sale (true when a customer was set).
        virtual bool IdentificaCliente() = 0;
        // Retail/wholesale chooser: preselect wholesale; answers "V", "A" or "C" (cancelled).
        virtual QString EscolheVarejoAtacado(bool atacado) = 0;
        // The buyer-document dialog of the branch's state ("SP"/"RS"): the document, empty when none.
        virtual QString DocumentoComprador(const QString &uf) = 0;
        // The product warning, OK only.
        virtual void AvisoProduto(const QString &mensagem) = 0;
        // The promotional-price dialog (installation option PromocaoItemSemValor): 0 when none.
        virtual Currency ValorPromocaoItem(const QString &nome, Currency preco) = 0;
        // Lines the tape memo shows now; the tape is rebuilt after a coupon opens when below 2.
        virtual int LinhasFita() = 0;
        // The tape memo filled with these lines, and the customer strip of the sale shown again.
        virtual void MostraBobina(const QStringList &linhas) = 0;
        virtual void MostraItem(const TItemMostrado &item) = 0;
        virtual void MostraStatusCupom(const QString &estado) = 0;
        // The sold-pieces counter shown again; the screen counts the lines itself.
        virtual void MostraQtdVenda() = 0;
        virtual void LimpaCodigo() = 0;
        virtual void LimpaTela() = 0;
        virtual void HabilitaBotao(const QString &estado) = 0;
    };

    TMovVendaItens(TFrmDM &dm, EcfStation &estacao, PafAuxiliaryFile &auxiliar, TMovVendaRules &venda,
                   ServicosVenda &servicos, TVisao &visao);
    ~TMovVendaItens() override;
    TMovVendaItens(const TMovVendaItens &) = delete;
    TMovVendaItens &operator=(const TMovVendaItens &) = delete;

    // Hooks the item list's insert events.
    void Liga();

    // Enter in the code field: "Produto não encontrado!" when the code was not recognised; the
    // input block is released on every way out. False when nothing was handled (empty text).
    bool EdtProdutoEnter(const QString &texto);
    // 0 when the code was recognised and handed on, 1 when not.
    int LocalizaProduto(const QString &Prod);
    // Registers one product; true when an item line was added and stored.
    bool Produto(const TParametroProduto &Parametro) override;
    // True when the inclusion may go on (stock present or shortage released).
    bool VerificaEstoque(const QString &Situacao, const QString &PosGrade, int PRO_COD, Currency MOI_QTD);
    // Makes sure the sale has an open coupon and a stored header; true = go on with the item.
    // confereAntesDeAbrir: the item's checks that must pass before a coupon is opened for it.
    bool AbreCupom(bool Consignado, const std::function<bool()> &confereAntesDeAbrir);
    bool AbreCupom(bool Consignado) override { return AbreCupom(Consignado, {}); }
    TPautaRetorno EscolhePauta();

    // "FF", "II", "NN", the rate as "00,00" for "T", empty otherwise.
    static QString AliquotaECF(const QString &PRO_TRI, Currency PRO_ICM);
    // The printer's open coupon reconciled with this printer's open sale (ConciliacaoCupom).
    TConciliacaoCupom ConciliaCupom() override;
    // The item sold on the printer whose database write failed, already cancelled there.
    void RegistraFalhaItem(int COO, int CRO, int Item);
    // The on-screen copy of the printed tape of the open sale, rebuilt from its item lines:
    // header of the branch, then two lines per item (and the cancel note of a cancelled one).
    // Also sets the printer's tape item counter and shows the last item.
    QStringList RefazBobina();
    // The tape of RefazBobina shown on the screen.
    void RefazBobinaTela() override;
    // The sale's RFID tags and unique codes (CarregaEpcVenda, CarregaCodigoUnicoVenda).
    void CarregaEpcUnico() override;
    // "Produtos    : " and the pieces sold (items 'S' and 'V').
    QString AtualizaQtdVenda() const;
    void CarregaEpcVenda();
    void CarregaCodigoUnicoVenda();
    // Digest check of the product being entered (mProduto) before an item row is inserted.
    void CDSItensBeforeInsert();
    // The product-row digest over the current row of a statement or query on PRODUTO.
    static QString DigestoProduto(const QVariant &ccp, const QVariant &ces, const QVariant &cfi, const QVariant &nom,
                                  const QVariant &tri, const QVariant &icm, const QVariant &vlr, const QVariant &qtd,
                                  const QDateTime &dem);
    // The RFID button after the reader dialog's OK: every valid tag (EPC, LINHA, CODPRO, CODTAM) of
    // the reading becomes an item, and the tags of the items added join the sale's list CDSEpc.
    // Returns the number of items added.
    int IncluiEtiquetas(TClientDataSet &validas);
    // The gate of this sale: a release is noted in the sale's occurrence list with its summary.
    bool AutorizaNaVenda(const QString &chave, int tipo, const QString &descricao);
    PortaoVenda &Portao() const { return m_servicos; }
    // MOI_COD of the last item line added by Produto, 0 when none.
    int UltimoItem() const { return m_ultimoItem; }

    // Customer identification through the screen (the item entry, the manual inclusion).
    bool IdentificaCliente() { return m_visao.IdentificaCliente(); }
    // The cashback balance of the customer, fetched after identification.
    void CarregaSaldoCashback(const QString &inscricao) { m_servicos.carregaSaldoCashback(inscricao); }

    // The item dialog of the manual inclusion while it is open: its pieces, prices and flags
    // replace the price look-up and the request's quantity.
    const TItemVendaDialogo *ItemDialogo = nullptr;
    // A DAV is being turned into this sale: no stock check, no price-list choice, the DAV line's quantity.
    bool DavImportando = false;
    Currency QuantidadeDav;
    void LinhaDav(bool importando, Currency quantidade) override
    {
        DavImportando = importando;
        QuantidadeDav = quantidade;
    }
    // Installation option: the colour name after the item text.
    static bool &DescricaoItemComCor();
    // How many times a printer step is tried before the road gives up.
    int MaxTentativas = 5;
    // A write that meets another till's (the stock of the same product, a shared counter) is
    // done again in a new transaction before anything is undone on the printer.
    ConflictRetry Conflitos;

private:
    struct Trabalho;
    class LinhaProduto;
    // Product column and line field of each product column the item line carries.
    const std::vector<std::pair<int, int>> &colunasDoProduto(const TClientDataSet &it, const LinhaProduto &prod);
    bool registraItem(Trabalho &t, int posicao);
    bool gravaItem(Trabalho &t);
    // Another till took the pieces the entry check counted: the stock there was before this line.
    struct FaltaNaGravacao {
        Currency estoque;
    };
    void estoqueNaGravacao(const Trabalho &t, FbTransaction &tr);
    void gravaR05(Trabalho &t, FbTransaction &tr);
    void gravaR05Avulso(Trabalho &t);
    bool precoPorTabela(Trabalho &t, int posicao);
    void falhaGravacao(Trabalho &t, const QString &erro);
    // The lines (MOI_COD, printer item) kept as cancelled, with their R05 marks, in one commit.
    void registraFalhas(int COO, int CRO, const QList<std::pair<int, int>> &linhas);
    bool vendeNaImpressora(Trabalho &t);
    bool abreCupomImpressora(QString &estado);
    bool gravaCabecalho(const QString &estado);
    // The product a decoded label points at is registered (PRO_COD or PRO_CCP, bound).
    bool produtoExiste(const TParametroProduto &p);
    // The stock check on the stock columns read (PRO_CCP, PRO_GRD, PRO_QTD, then PRO_Qnn, PRO_Gnn
    // and GRD_Gnn of each size, by position).
    bool confereEstoque(const QString &PosGrade, Currency MOI_QTD, const std::vector<QVariant> &linha);
    // A taxed product's rate the printer has not programmed: refused before the coupon or the
    // line, with the rate and the product named. A printer that does not answer passes here
    // and fails on the item itself.
    bool confereAliquota(const LinhaProduto &prod);
    void gravaCodigosUnicos();
    void atualizaMd5(int PRO_COD);
    QString estado();
    QString propriedade(const char *campo) const;
    void aviso(const QString &mensagem);
    void bloqueia(bool b);
    void relerAuxiliar(Currency grandeTotal, bool escreve);
    void mostraUltimoItem();
    TClientDataSet &cab() const;
    TClientDataSet &itens() const;

    TFrmDM &m_dm;
    EcfStation &m_estacao;
    PafAuxiliaryFile &m_auxiliar;
    TMovVendaRules &m_venda;
    // Stock shortages and inactive products are released through its gate, with the sale's
    // summary and occurrence list; the price list of a new coupon is chosen in its chooser.
    ServicosVenda &m_servicos;
    TVisao &m_visao;
    RegistroCaixaPaf m_registroCaixa{m_dm};
    std::unique_ptr<DmRules> m_dmRules;
    UsuarioAtual m_usuario;
    int m_ultimoItem = 0;
    // Set when the last stock check let a shortage through (manager, gate or rule).
    bool m_faltaLiberada = false;
    // The look-up of the code being handled has just matched serial and grand total with the file.
    bool m_auxiliarConferido = false;
    std::vector<std::pair<int, int>> m_colunasDoProduto;
    // The product row Produto read for the code being handled, null outside that call.
    const LinhaProduto *m_produtoLido = nullptr;
    // The row the code's look-up read whole, for the Produto call that follows it.
    std::unique_ptr<LinhaProduto> m_linhaLida;
};

// The station's default price list: [Venda] Pauta_Padrao of ZeltoLocal in the data folder
// (0 = none), written by the sale screen's "Define pauta padrão".
namespace PautaPadrao {
QString arquivo(const TSistema &sistema);
int Le(const TSistema &sistema);
void Grava(const TSistema &sistema, int EPT_PAT);
} // namespace PautaPadrao
