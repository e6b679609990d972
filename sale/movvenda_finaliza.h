// F8 of the sale screen: binds BtnPagamento of TFrmMovVenda to the finish of the sale.
#pragma once

#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

class TFrmMovVenda;
class TFrmMovVendaNotaFiscal;
class PagamentoVenda;

// TMovVendaFinaliza lives as a child of the sale screen (LigaPagamento) and goes with it. It owns
// the instalment rules and the finish of that screen, and is the finish's view of the screen; the
// payment side, the outside money services and the main frame's coupon cancel come from the
// program's services given at construction.
class TMovVendaFinaliza : public QObject, private TMovVendaFechamento::TVisao {
    Q_OBJECT
public:
    // The close's services and the payment form of each F8.
    class TServicos : public TMovVendaFechamento::TServicos, public TRedistribuiParcelas {
    public:
        // The payment screens of one F8 (the program's are the payment library's).
        virtual std::unique_ptr<PagamentoVenda> Pagamento(TFrmMovVenda &tela) = 0;
        // The payment screens of one F8 of the fiscal-note sale screen.
        virtual std::unique_ptr<PagamentoVenda> PagamentoNotaFiscal(TFrmMovVendaNotaFiscal &tela) = 0;
        // After the fiscal-note sale's commit: its note built from the stored sale (NFS_COD; raises
        // the database's refusal), the note's issuing screen (model "55" NF-e, "65" NFC-e console)
        // and one TEF API receipt on the ordinary printer.
        virtual QString GeraNotaFiscalVenda(const TNotaFiscalVenda &nota) = 0;
        virtual void AbreNotaEletronica(const QString &modelo, const QString &NFS_COD, const QString &origem) = 0;
        virtual void ImprimeComprovanteTefApi(const QStringList &comprovante) = 0;
    };

    TMovVendaFinaliza(TFrmMovVenda &tela, TServicos &servicos);
    ~TMovVendaFinaliza() override;

    TMovVendaParcelas &Parcelas() const { return *m_parcelas; }
    TMovVendaFechamento &Fechamento() const { return *m_fechamento; }

private slots:
    void BtnPagamentoClick();

private:
    void fimPagamento();
    // TMovVendaFechamento::TVisao
    void MensagemSistema(const QString &texto) override;
    void MostraHistorico() override;
    void BloqueiaEntrada(bool bloquear) override;
    void MostraCashback(const QString &texto) override;
    bool VerificaDevolucao(const QString &tpc, const QString &inc) override;

    TFrmMovVenda &m_tela;
    TServicos &m_servicos;
    std::unique_ptr<TMovVendaParcelas> m_parcelas;
    std::unique_ptr<TMovVendaFechamento> m_fechamento;
};

// Made by TFrmMovVenda once its rules exist, with the program's services; a screen made without
// them gets services that refuse every check and write of F8 and say so in the log.
void LigaPagamento(TFrmMovVenda &tela, TMovVendaFinaliza::TServicos *servicos);
