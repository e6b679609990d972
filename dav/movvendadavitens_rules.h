// The rules of "Itens documento auxiliar venda (DAV)": the lines of one DAV per size, the choice
// of the lines that go into the sale, the totals, the checks before a fiscal note, and the DAV
// turned into the open counter sale.
#pragma once

#include <QtCore/QStringList>

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class FbDatabase;
class TClientDataSet;
class TDataSetProvider;
class TVendaDav;
class TVendaNotaFiscalDav;
struct ConfigDav;

// MovVendaDavItensRules: made by the selection screen with the DAV's code, number, the editor's
// mode ("V", "VN", "N") and the DAV's surcharge and discount. Every statement binds its values.
// It opens no box: refusals come back as the system's text; the sale's item road, stock check and
// item cancel show their own.
class MovVendaDavItensRules {
public:
    struct Totais {
        Currency itensVenda, valorVenda, itensDev, valorDev, itensSaldo, valorSaldo;
    };

    MovVendaDavItensRules(FbDatabase &db, const ConfigDav &config, int davCod, qint64 davSeq, const QString &modo,
                          const Currency &acrescimo, const Currency &desconto, const QString &estacao);
    ~MovVendaDavItensRules();

    // One row per line and size (ORDEM 1..14, 15 a line without grid); cancelled lines left
    // out, only sale lines in mode "N"; `cancelados` the cancelled lines of mode "V".
    static QString SQLLinhas(const QString &modo, bool cancelados);
    void Carrega();
    TClientDataSet &Linhas() const { return *m_linhas; }
    TClientDataSet &Canceladas() const { return *m_canceladas; }
    QString Caption() const;

    // F6 on the current row; the number of chosen rows; the totals over them.
    void Marca();
    // F7 (RFID, a conditional DAV whose tagged pieces come back): each "Venda" row whose EPC
    // (DAI_CEC) was read gets F6, so a piece read again in a later F7 is chosen again.
    void MarcaEtiquetas(const QStringList &epcs);
    int Marcados() const;
    Totais CalculaTotais() const;

    // Mode "N": "Cliente não informado ou CPF/CNPJ inválido, favor verificar! ", "Nota fiscal não
    // pode ser emitida para consumidor final!", "Contribuinte sem inscrição estadual não pode ser
    // emitido nota fiscal!". `cpf` tells the caller to ask "Nota fiscal para cliente CPF! Continuar? ".
    static Result<void> ValidaNotaFiscal(FbDatabase &db, const QString &tipo, const QString &documento, bool &cpf);

    // Mode "N": the weights of every row, chosen or not (each product and sum to four places).
    struct Pesos {
        Currency bruto, liquido;
    };
    Pesos PesosNota() const;
    // Mode "N": the product of every row, chosen or not, in grid order.
    QList<int> ProdutosNota() const;
    // The products whose first line is marked: those the note made from the DAV carries.
    QList<int> ProdutosMarcados() const;
    // The customer's carrier (CLIENTE's CLI_TSP): false when the customer or its carrier is not found.
    static bool TransportadoraCliente(FbDatabase &db, const QString &tipo, const QString &documento, int &TSP_COD,
                                      QString &TSP_RAZ);

    // The DAV already in a sale: "DAV já utilizada em uma venda!".
    Result<void> VerificaVendaDav() const;
    // The checks after "Deseja realizar a venda?": the till, then each chosen sale row's stock.
    bool ConfereVenda(TVendaDav &venda);
    // The header fields of the new sale from the DAV's header row; the fiscal-note sale's ("VN")
    // also the DAV's code, the salesperson's and customer's names, and not the price list (the
    // conversion puts that on the sale itself).
    static QList<QPair<QString, QVariant>> CabecalhoVenda(const TClientDataSet &dav, const ConfigDav &config,
                                                          const QString &modo = QStringLiteral("V"));
    // Mode "V": the chosen rows on the open coupon (lines already on it are not registered
    // again), the cancelled lines registered and cancelled, the returned rows into the sale's
    // return list, and the DAV finished with the coupon's COO and CCF and the sale's code in one
    // transaction. `escolhePauta` is the price-list picker of a sale without a list (false:
    // cancelled, the coupon stays open, the DAV open; a list of 0 leaves the sale without one). A failure of the
    // database or the printer is logged with its step and comes back with its own text.
    // Before its first line reaches the printer the DAV is taken for this station in a committed
    // transaction (DAV_MAC), so a second till is refused with nothing rung; a conversion that
    // stops gives it back, the DAV still open.
    Result<void> GeraVenda(TVendaDav &venda, const QList<QPair<QString, QVariant>> &cabecalho,
                           const std::function<bool(int &EPT_PAT)> &escolhePauta);
    // The DAV held for this station's sale, or the reason another till or state refuses it.
    Result<void> TomaDav();
    void LiberaDav();

    // Mode "VN", after "Deseja realizar a venda nota fiscal?": the till, then each chosen sale
    // row through the fiscal-note sale's stock check.
    bool ConfereVendaNota(TVendaNotaFiscalDav &venda);
    // Mode "VN": the chosen rows into the fiscal-note sale in memory (its header appended with the
    // DAV's when it has none, the DAV's price list or the sale's prompt under kind "M", every sale
    // row through the sale's Produto, the returned rows into its return list). Nothing is written:
    // the sale's closing finishes the DAV. A refusal comes back with an empty text (shown already);
    // a failure is logged with its step and comes back with its own text.
    Result<void> GeraVendaNota(TVendaNotaFiscalDav &venda, const QList<QPair<QString, QVariant>> &cabecalho,
                               int DAV_EPT, const QString &EPT_NOM);

private:
    // Each chosen sale row through a sale's stock check, in grid order; false at the first refusal.
    bool
    confereEstoque(const std::function<bool(int PRO_COD, const QString &posicao, const Currency &quantidade)> &estoque);
    // The current "Devolução" row into a sale's return list, tag and unique-piece lists.
    void devolve(TClientDataSet &dev, TClientDataSet &epc, TClientDataSet &unico, bool notaFiscal);

    FbDatabase &m_db;
    const ConfigDav &m_config;
    int m_davCod;
    qint64 m_davSeq;
    QString m_modo;
    // This station's address, the DAV's holder while the sale takes it.
    QString m_estacao;
    Currency m_acrescimo, m_desconto;
    std::unique_ptr<TDataSetProvider> m_dspLinhas, m_dspCanceladas;
    std::unique_ptr<TClientDataSet> m_linhas, m_canceladas;
};
