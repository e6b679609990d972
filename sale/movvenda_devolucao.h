// Goods taken back inside a counter sale: the F6 entry, the checks that decide whether a return
// needs a release, the return price of a product, the returned-pieces counter, and the rows the
// closing transaction writes for the returned goods and the customer credits used.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>

class FbDatabase;
class FbTransaction;
class PortaoVenda;
class TClientDataSet;
class TFrmDM;
class VendaEmCurso;
struct OpenTill;

// The return price of a product for the sale's customer; owned by the caller.
class TValorDev {
public:
    Currency Valor;
    QString Promocao = QStringLiteral("N");
    // True when the price was found in an earlier sale to the customer or in the price list.
    bool Retorno = false;
    // Position 1..14 at index 0..13.
    std::array<Currency, 14> PrecoTam{};
};

// TMovVendaDevolucao: the sale screen's side of returns, one per sale screen over its rules'
// datasets. The return dialog, the payment form and the inclusion from other documents call
// CarregaPrecoDevolucao, ValidaDevolucao, VerificaDevolucao and AtualizaQtdDevolucao through it.
// Boxes go through the message service; the screens of other parts (customer, return dialog,
// occurrences list, head office) are the sale screen's (TVisao) and the manager password and the
// gate are the sale's (PortaoVenda), both given at construction. It writes nothing to the database.
class TMovVendaDevolucao {
public:
    // What the returns ask of the sale screen. Given at construction; it outlives this object.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The customer identification; true with a customer on the header.
        virtual bool IdentificaCliente() = 0;
        // Reads the customer's cashback balance (PRS_PCSB, MOV_INC) into the screen.
        virtual void CarregaSaldoCashback(const QString &plataforma, const QString &inscricao) = 0;
        // The return dialog, shown modally.
        virtual void MostraDialogo() = 0;
        // The occurrences list: (caption, lines, whether "F7-Libera" is offered) -> released.
        virtual bool Ocorrencias(const QString &titulo, const QString &texto, bool libera) = 0;
        // A connection to the head-office database, or none when the station works without one.
        virtual std::unique_ptr<FbDatabase> ConectaMatriz() = 0;
        virtual void MostraQtdDevolucao(const QString &texto) = 0;
        virtual void Cursor(bool ampulheta) = 0;
    };

    TMovVendaDevolucao(TFrmDM &dm, VendaEmCurso &venda, PortaoVenda &portao, TVisao &visao);
    ~TMovVendaDevolucao();
    TMovVendaDevolucao(const TMovVendaDevolucao &) = delete;
    TMovVendaDevolucao &operator=(const TMovVendaDevolucao &) = delete;

    // The sale's gate, which the return dialog asks too.
    PortaoVenda &Portao() const { return m_portao; }
    // Hooks the return list's insert and post events.
    void Liga();

    // F6: true when the return dialog was shown.
    bool BtnDevolucaoClick();
    void CDSDevolucaoAfterInsert(TClientDataSet &ds);
    // Marks a typed row that has no purchase behind it or is past the deadline (NR 1, ERRO).
    void CDSDevolucaoBeforePost(TClientDataSet &ds);
    // Customer-level check: true lets the return go on.
    bool ValidaDevolucao();
    // False when the customer still holds returned goods on consignment and no one released it.
    bool VerificaDevolucao(const QString &Tipo, const QString &Inscricao);
    // mTam 1..14, 0 or less for any size.
    std::unique_ptr<TValorDev> CarregaPrecoDevolucao(int mProduto, int mGrade, int mTam);
    // "Devolução : " and the pieces, shown through MostraQtdDevolucao.
    QString AtualizaQtdDevolucao();

    // The fiscal-note sale: its own wording of the purchase-record and deadline messages.
    bool NotaFiscal = false;

private:
    QString propriedade(const char *campo) const;
    int propriedadeInteiro(const char *campo) const;
    void precoPauta(TValorDev &r, bool achouAntes, int mProduto, int mGrade, int mTam);
    QDate ultimaCompraLocal(int produto, const QString &tpc, const QString &inc, bool &achou);
    QDate ultimaCompraMatriz(int produto, const QString &tpc, const QString &inc, bool &achou);

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    PortaoVenda &m_portao;
    TVisao &m_visao;
};

// The closing transaction's rows for the goods taken back in the sale (a return movement with
// its items, the product digests, the RFID tags and unique-piece codes) and for the customer
// credits used (the abatement cash entry and one settlement per credit). Runs inside the close's
// open transaction after the header's finishing fields, before the header is applied; writes
// nothing when the sale has no return (MOV_DEV) and no credit used (MOV_ABT). Database errors
// reach the close, which rolls back.
void GravaDevolucaoCreditos(TFrmDM &dm, FbTransaction &tr, VendaEmCurso &venda, const OpenTill &caixa,
                            int MCX_COD);
