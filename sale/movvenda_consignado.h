// F11 of the counter sale: the pieces a customer keeps out of consignment shipments are sold in
// the open sale, linked to their consignment stock rows, and the sale header names the shipments.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class TClientDataSet;
class TFrmDM;
class TMovVendaRules;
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
// through the item road (Produto), which stores each one on its own; the header is stored here
// in its own transaction. Errors are shown as error boxes; it never leaves the input blocked.
class TMovVendaConsignado {
public:
    TMovVendaConsignado(TFrmDM &dm, TMovVendaRules &venda);

    void BtnConsignadoClick();

    // --- screens and services of other parts ---
    std::function<std::unique_ptr<AcertoConsignado>()> CriaAcerto;
    std::function<bool(const TParametroProduto &)> Produto;
    // The occurrences list: (caption, text, whether "F7-Libera" is offered) -> released.
    std::function<bool(const QString &titulo, const QString &texto, bool libera)> Ocorrencias;
    std::function<void(const QString &rotulo)> MostraCliente;
    std::function<void()> AtualizaQtdVenda;
    std::function<void()> HabilitaBotao;
    std::function<void(bool)> BloqueiaEntrada;
    std::function<void(bool ampulheta)> Cursor;

private:
    void executa();

    TFrmDM &m_dm;
    TMovVendaRules &m_venda;
};
