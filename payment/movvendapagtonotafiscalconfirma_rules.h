// "F8-Confirma" of the fiscal-note sale's payment form: the rules that sale must pass, in its own
// order, then its cards, PIX charges, operator and the fiscal document chosen in "Finaliza venda".
#pragma once

#include <payment/movvendapagtoconfirma_rules.h>

class TMovVendaNotaFiscalRules;
class TMovVendaPagtoNotaFiscalRules;

// What "Finaliza venda" opens with: the customer's carrier, the recipient, whether a note is
// checked at all (not for a sale of returned goods alone), the export panel of a customer
// abroad, the freight and the items' weights.
struct TFinalizaNotaFiscal {
    QString transportador, transportadora;
    QString tipo, cliente, nome;
    bool validaNotaFiscal = true;
    bool exterior = false;
    // 0 freight by the issuer (the sale has freight), 1 by the recipient.
    int frete = 1;
    Currency valorFrete, pesoBruto, pesoLiquido;
};

// What "Finaliza venda" gave back on OK.
struct TDocumentoEscolhido {
    QString modelo;
    // DOF_COD of the fiscal document, 0 for none.
    int docFiscal = 0;
    QString numeroNF;
    Currency quantidade, valorFrete, pesoBruto, pesoLiquido;
    QString especie, marca, transportador, placa, placaUF, tipo, cliente, localEmbarque, ufEmbarque, inscricao;
    int frete = 0, indicador = 0;
};

// TMovVendaPagtoNotaFiscalConfirmaRules: one per showing of the fiscal-note sale's payment form,
// over that sale (TMovVendaNotaFiscalRules) and the form's rules. The rules the counter sale
// states alike are the counter's; a refused attempt keeps what the rules before it wrote and a
// later one asks the same releases again. Nothing is stored: on success the sale's instalments,
// fiscal document and transport data are set in memory for the closing.
class TMovVendaPagtoNotaFiscalConfirmaRules : public TMovVendaPagtoConfirmaRules {
public:
    TMovVendaPagtoNotaFiscalConfirmaRules(TFrmDM &dm, TMovVendaNotaFiscalRules &venda, TMovVendaParcelas &parcelas,
                                          ServicosVenda &servicos, TMovVendaPagtoNotaFiscalRules &pagto,
                                          TMovVendaCliente &cliente, TMovVendaDevolucao &devolucao, TVisao &visao);

    // The sale's rules in order, the first refusal ending them; the instalments are not rebuilt
    // while they are walked.
    Result<> Confirma() override;
    // The operator of the sale (the card administrator was set by the rules).
    Result<> Operador() override;
    // "Finaliza venda" filled from the sale.
    TFinalizaNotaFiscal DadosFinaliza() const;
    // The document chosen: the register on the sale's date, the card and gift-card rows, the
    // checks of the model against the customer (NF-e and NFC-e data through the program's
    // check), then the document, note number and transport data handed to the sale.
    Result<> Documento(const TDocumentoEscolhido &escolha);

private:
    Result<> devolucoes();
    Result<> emitente();
    Result<> credShop();
    Result<> zeradas();
    Result<> totaisNota();
    Result<> confereModelo(const TDocumentoEscolhido &escolha);

    TMovVendaNotaFiscalRules &m_nota;
};
