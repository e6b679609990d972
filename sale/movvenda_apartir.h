// Filling a new counter sale from another document: the items of an earlier sale, a sale return,
// a consignment return or a transfer entry registered again in the open coupon, and the import of
// a pre-sale document (DAV).
#pragma once

#include <core/currency.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <array>

class FbDatabase;
class TFrmDM;
class VendaEmCurso;
class EntradaItensVenda;
struct TItemMostrado;

// One item of a source document, as the sales query lists it.
struct TItemOrigem {
    int MOI_PRO = 0;
    int MOI_GRD = 0;
    Currency MOI_QTD;
    std::array<int, 14> MOI_Q{};   // pieces per size position 1..14
    Currency MOI_PRU;
    QString MOI_PMO;
    int MOI_ETE = 0;               // consignment stock row the piece was sold out of, 0 none
};

// One item returned in a source document (the sales query's returned items).
struct TDevolvidoOrigem {
    int MOI_PRO = 0;
    QString PRO_CCP;
    QString PRO_NOM;
    Currency MOI_QTD;
    int MOI_GRD = 0;
    std::array<int, 14> MOI_Q{};
    std::array<QString, 14> PRO_G;  // size labels
    Currency MOI_PRU;
    Currency SUBTOTAL;
    QString MOI_PMO;
};

// One document chosen in the sales query: its header columns by name (MOV_COD, MOV_MOT, MOV_SIT,
// MOV_INC, COL_RAZ, MOV_EPT ...), its items and, when the query opened them, its returned items.
// A sale brings its returned items only when MOV_MOT 7 or MOV_SIT 'C' says it was cancelled: the
// returns of a sale that stands were credited in it already.
struct TDocumentoOrigem {
    QVariantMap cabecalho;
    QList<TItemOrigem> itens;
    bool devolucaoAberta = false;
    QList<TDevolvidoOrigem> devolvidos;
};

// The return price of a product for the sale's customer (size position 1..14, 0 any size).
struct TPrecoDevolucao {
    Currency Valor;
    QString Promocao = QStringLiteral("N");
    bool Retorno = false;
};

// Reads one movement as the sales query opened with `letra` would list it: empty when it is
// listed (documento filled), else why not. Used by the small stand-in of the query screen.
QString CarregaDocumentoOrigem(FbDatabase &db, int MOV_COD, const QString &letra, TDocumentoOrigem &documento);
// The movements a sales query picked: for the two kinds of return ("DC", "DV") every row of
// `lista` with NMARCA 1, otherwise its current row; each read with CarregaDocumentoOrigem. The
// first failure's reason, empty when all were read.
QString DocumentosEscolhidos(FbDatabase &db, TClientDataSet &lista, const QString &letra,
                             QList<TDocumentoOrigem> &documentos);

// TMovVendaIncluiAPartir: "Inclui a partir" and "F10-DAV" of one sale screen, beside its VendaEmCurso
// (whose header and return list it fills) and TMovVendaItens (every item goes through Produto,
// which sells it on the printer and stores it). The query screen and the DAV screen of other parts
// are the sale screen's (TVisao, given at construction). Errors while registering items surface
// through Produto; items registered before an error stay in the sale.
class TMovVendaIncluiAPartir {
public:
    // What the inclusion asks of the sale screen. Given at construction; it outlives this object.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The sales query in selection mode: false when not confirmed, else the marked documents in order.
        virtual bool ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos) = 0;
        // The DAV screen in its "turn into a sale" mode; true on its OK.
        virtual bool TelaDav() = 0;
        // The return price of the sale's returns part (PrecoPauta where the shop has no rule).
        virtual TPrecoDevolucao CarregaPrecoDevolucao(int MOI_PRO, int MOI_GRD, int tamanho) = 0;
        // The customer strip: the label, empty to clear it (and its pictures).
        virtual void MostraCliente(const QString &rotulo) = 0;
        virtual void AtualizaQtdDevolucao() = 0;
        virtual void HabilitaBotao() = 0;
        // The station's default price list into a sale without one (the fiscal-note sale's
        // price-list shops); false when the chooser was needed and cancelled.
        virtual bool CarregaPautaPadrao() = 0;
    };

    TMovVendaIncluiAPartir(TFrmDM &dm, VendaEmCurso &venda, EntradaItensVenda &itens, TVisao &visao);
    // The fiscal-note sale: the sale lives in memory, so a DAV's items are not read back after it.
    bool NotaFiscal = false;

    // 0 "DC", 1 "A", 2 "P", 3 "DV", 4 "E"; any other mode no letter.
    static QString LetraOrigemInclusao(int modo);
    // The entries of the menu that PRS_PIVA offers, in menu order (modes 0, 1, 2, 3, 4).
    static QList<int> ModosOferecidos(int PRS_PIVA);
    // Whether the menu may open: the till is open and valid for today.
    bool PodeIncluir();

    // The inclusion with a mode; false when nothing was included (query cancelled, coupon not opened).
    bool IncluiAPartir(int modo);

    // "F10-DAV": the DAV screen turns a DAV into this sale; after its OK the sale is reloaded and
    // marked as coming from a DAV (header left in edit). False when the screen was not confirmed.
    bool ImportaDav(TItemMostrado &mostrado);
    // The screens' ConsultaVendas: the sales query "TFrmConVenda" opened modally by name with the
    // letter; after its OK the picked movements read with DocumentosEscolhidos. False when it
    // was closed without a pick, the program has no such screen or a movement failed (told).
    bool EscolheVendas(const QString &letra, QList<TDocumentoOrigem> &documentos);
    // The stand-in of the DAV screen for the screens' TelaDav: the DAV's number typed in an input
    // box and ImportaDavPorCodigo; false when cancelled or not found (told).
    bool TelaDavPorCodigo();
    // The small stand-in of the DAV screen: registers the open DAV's lines in the sale at the
    // DAV's prices. False when there is no such open DAV or no line went in.
    bool ImportaDavPorCodigo(int DAV_COD);

    // The product's price in the sale's price list (the return price where no rule is given).
    TPrecoDevolucao PrecoPauta(int MOI_PRO, int MOI_GRD, int tamanho);

private:
    void copiaCabecalho(const TDocumentoOrigem &doc);
    bool registra(int modo, const TItemOrigem &item, const QString &situacao, Currency quantidade, int tamanho);
    void incluiDevolvidos(int modo, const TDocumentoOrigem &doc);
    TPrecoDevolucao precoDevolucao(int pro, int grd, int tamanho);
    void gravaDevolucaoNoCabecalho();
    QString rotuloCliente() const;

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    EntradaItensVenda &m_itens;
    TVisao &m_visao;
};
