// F8 of the fiscal-note sale: the checks, the condition and payment dialogs, the one closing
// transaction that stores the whole sale, and the note and services that follow the commit.
#pragma once

#include <core/currency.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_finaliza.h>

#include <QtCore/QString>

#include <memory>
#include <optional>

class TMovVendaNotaFiscalRules;

// TMovVendaNotaFiscalFechamento: made once per fiscal-note sale screen with its rules, the
// program's services and the screen's view. The sale reaches the database only inside one
// transaction on the data module's write transaction: a failure rolls all of it back and leaves
// the sale on the screen as typed, its change log kept for the next F8. After the commit nothing
// undoes the sale: each step keeps its own errors.
class TMovVendaNotaFiscalFechamento {
public:
    // What the close shows on the sale screen besides the counter close's view.
    class TVisao : public TMovVendaFechamento::TVisao {
    public:
        // The item grid takes the focus.
        virtual void FocaItens() = 0;
        // The screen emptied for the next sale: buttons by state, the price-list panel as at showing.
        virtual void TelaVazia() = 0;
    };

    TMovVendaNotaFiscalFechamento(TFrmDM &dm, TMovVendaNotaFiscalRules &venda, TMovVendaFinaliza::TServicos &servicos,
                                  TVisao &visao);
    ~TMovVendaNotaFiscalFechamento();

    // Parado: a check or a dialog stopped, nothing written; Erro: the transaction failed and was
    // rolled back, the sale stays; Gravada: the sale is stored.
    TFimPagamento BtnPagamentoClick(PagamentoVenda &pagamento);

    // Attempts of an outside service's post after the commit.
    int TentativasPost = 3;

    // The cash entry and the note of the last sale stored (0 and empty without).
    int UltimoMCX() const { return m_mcx; }
    QString UltimaNota() const { return m_nota; }

private:
    bool verificaAntes();
    void gravaTransacao();
    void liquidaCabecalho();
    void aplicaCabecalho();
    // Every failure inside the transaction: rolled back, the outside money given up, the sale kept.
    void desfaz();
    void aposCommit(int mov);
    void notaFiscal(int mov);
    void registrosA02(int mov);
    void abreNota();
    void imprimeCarne(int mov);
    void comprovantesCartao();
    QString prop(const char *campo) const;

    TFrmDM &m_dm;
    TMovVendaNotaFiscalRules &m_venda;
    TMovVendaFinaliza::TServicos &m_servicos;
    TVisao &m_visao;
    Currency m_totalPagar;
    int m_mcx = 0;
    // The outside operations the sale's commit made due (OperacoesExternas::Vence).
    int m_vencidas = 0;
    QString m_nota;
    // The stored note's model as read after the commit; none when no note was read or made.
    std::optional<QString> m_modeloNota;
    QList<int> m_cartaoLoja;
    std::unique_ptr<TSaldosVenda> m_saldos;
};
