// F11 of the counter sale: the pieces a customer keeps out of consignment shipments are sold in
// the open sale, linked to their consignment stock rows, and the sale header names the shipments.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class TClientDataSet;
class TFrmDM;
class VendaEmCurso;
struct TParametroProduto;

// How the sale adapts the settlement form to its sale mode.
struct TAcertoVendaTextos {
    QString BtnGrava = QStringLiteral("Gera venda");
    QString Caption = QStringLiteral("Venda de remessa consignada");
    QString LblVlr = QStringLiteral("Valor. acertado");
    QString LblQtde = QStringLiteral("Qtde. acertada");
    QString QTD = QStringLiteral("Qtde acertada");
    QString VLR = QStringLiteral("Vlr acertado");
    bool GrpCodBarraVisivel = false;
    bool EdtCodBarraHabilitado = false;
};

// The consignment settlement form in sale mode (parameter "V"). Its list holds one row per
// shipment line: SELECAO, MOV_COD, MOV_OB2, MOV_FUN, FUN_NOM, MOV_CNV, CNV_DES, MOV_VAV, MOV_EPT,
// ETE_COD, ETE_PRO, ETE_GRD, ETE_PRU, ETE_TPC, ETE_INC, QTD, VLR, Q01..Q14; LblSelecao is the
// chosen customer's name. The list stays readable until the form is gone.
class AcertoConsignado {
public:
    virtual ~AcertoConsignado() = default;
    // Shown modally; true when the operator confirmed the settlement.
    virtual bool Executa(const TAcertoVendaTextos &textos) = 0;
    virtual TClientDataSet &CDSCadastro() = 0;
    virtual QString LblSelecao() const = 0;
};

// TMovVendaConsignado: BtnConsignadoClick of one sale screen over its rules' header. Items go
// through the item road (TVisao::Produto); on the counter sale it stores each one on its own and
// the header is stored here in its own transaction. Errors are shown as error boxes; it never leaves the input blocked.
class TMovVendaConsignado {
public:
    // What F11 asks of the sale screen: the settlement form, the item road, the occurrences list
    // and what the screen shows. Given at construction; it outlives this object.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        virtual std::unique_ptr<AcertoConsignado> CriaAcerto() = 0;
        // One settled line into the sale through the item road; true when the item went in.
        virtual bool Produto(const TParametroProduto &p) = 0;
        // The occurrences list: (caption, text, whether "F7-Libera" is offered) -> released.
        virtual bool Ocorrencias(const QString &titulo, const QString &texto, bool libera) = 0;
        virtual void MostraCliente(const QString &rotulo) = 0;
        virtual void AtualizaQtdVenda() = 0;
        virtual void HabilitaBotao() = 0;
        virtual void BloqueiaEntrada(bool bloqueia) = 0;
        virtual void Cursor(bool ampulheta) = 0;
        // The station's default price list into a sale without one (price-list shops); false when
        // the chooser was needed and cancelled.
        virtual bool CarregaPautaPadrao() = 0;
    };

    TMovVendaConsignado(TFrmDM &dm, VendaEmCurso &venda, TVisao &visao);

    void BtnConsignadoClick();

    // The fiscal-note sale: the header waits in memory for F8 (nothing is stored here), the price
    // list comes from the first shipment or the station's default, the shipments' guide goes with
    // the sale when they share it, and each piece keeps its shipment's promotion flag.
    bool NotaFiscal = false;

private:
    // The shipment of the first selected line whose settled pieces are no longer all open in
    // the database (settled or returned on another till); empty when every line still holds.
    QString remessaAcertadaEmOutroCaixa(TClientDataSet &lista);
    // The selected lines' shipments taken for this station in a committed transaction
    // (REMESSARESERVA), before any piece reaches the printer; the first one another station
    // holds comes back and nothing is taken. A failure of the database is thrown.
    QString tomaRemessas(TClientDataSet &lista);
    void liberaRemessas();
    void executa();

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    TVisao &m_visao;
    // This station, the holder of the shipments it settles; and those it holds now.
    QString m_estacao;
    QList<int> m_remessas;
};
