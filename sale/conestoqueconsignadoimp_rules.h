// What the consignment stock query prints: the choices of the print-options dialog, the filter
// description every document job carries, the balance of products, the balance printout of one
// shipment and the text listing of the movements per product. No widgets.
#pragma once

#include <core/currency.h>
#include <sale/conestoqueconsignado_rules.h>

#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;
class TextReportPrinter;

// The options of "Imprime" and what each enables.
struct OpcoesImpressaoConsignado {
    enum Opcao { Detalhada = 0, Resumida, SaldoProdutos, SaldoRemessa, Personalizado };
    enum Registro { Nenhum = -1, Todos = 0, Selecionado = 1 };

    bool habilitada[5] = {true, true, true, true, true};
    int opcao = Resumida;
    bool registroHabilitado = false;
    int registro = Todos;
    bool documentoHabilitado = true;

    // The document types the dialog lists for a grouping: its detailed type, 81 and 211.
    static QString Tipos(int agrupamento);
    // Before showing: a list with a balance starts on "Detalhada", one without on "Resumida" with
    // the two balances of pieces out of reach; the shipment balance only when grouped by shipment.
    static OpcoesImpressaoConsignado Inicial(int agrupamento, const Currency &saldoTotal);
    // A click on an option.
    void Escolhe(int nova);
    // The document types of the box for the option chosen.
    QString TiposDocumento(int agrupamento) const;
};

// TConEstoqueConsignadoImpRules: every statement binds its values, the filters of the screen's
// query included; the rows reach the document jobs as datasets.
class TConEstoqueConsignadoImpRules {
public:
    TConEstoqueConsignadoImpRules(FbDatabase &conexao, const TConEstoqueConsignadoRules &consulta);

    // "Remessa: de: …; Agrupar por: …; Cliente: …; Situação: …; Produto: …; " and the F6 text.
    static QString DescricaoFiltros(const FiltroConsignado &f, const QString &agrupamento, const QString &situacao,
                                    const QString &nomeCliente, const QString &produtoCodigo,
                                    const QString &produtoNome, const QString &textoSelecao);

    // "Saldo dos produtos": one row per product, customer, guide and salesperson, of every listed
    // row or, `linha` given, of the list's current row only.
    ConsultaConsignado SaldoProdutos(const FiltroConsignado &f, const TClientDataSet *linha) const;
    // "Documento personalizado": the list's statement as a derived table with the template's columns.
    ConsultaConsignado Personalizado(const FiltroConsignado &f) const;
    // Type 24: the head (the current row's customer in the list's statement).
    ConsultaConsignado CabecalhoMovimentosRemessa(const FiltroConsignado &f, const TClientDataSet &linha) const;
    // Type 24: the per-shipment rows with the template's column names.
    ConsultaConsignado ItensMovimentosRemessa(const FiltroConsignado &f, const TClientDataSet &linha) const;

    // The balance printout of one shipment: the header row (the shipment with its customer) and one
    // item line per size with pieces out ("UND" for a product without grid). False, with both
    // empty, when the customer has no piece out there. `status` "S", "N" or empty for both.
    bool MontaSaldoRemessa(TClientDataSet &cabecalho, TClientDataSet &itens, const QString &tipo,
                           const QString &inscricao, const QString &status, int remessa) const;

    // "ESTOQUE CONSIGNADO POR MOVIMENTO": the movements per product on an open document, 106
    // columns, with the tab's totals; `mascara` the product code's.
    static void ImprimeMovimentos(TextReportPrinter &documento, TClientDataSet &movimentos, const QString &filial,
                                  const QString &mascara);

    // Runs a statement into a dataset whose fields it makes.
    void Carrega(TClientDataSet &destino, const ConsultaConsignado &consulta) const;

private:
    FbDatabase &m_conexao;
    const TConEstoqueConsignadoRules &m_consulta;
};
