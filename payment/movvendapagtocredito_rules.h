// The customer's credit on the payment form: the credits the customer may deduct (this shop's
// receivables with a credit balance and the deposit kept at the head office) and the sale's
// deductions MOV_ABT and MOV_ADT taken from the credits marked in "Saldo em créditos para abater".
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>
#include <core/result.h>
#include <payment/cadsaldoabatimento_rules.h>

#include <QtCore/QDate>

class FbDatabase;
class ServicosVenda;
class TFrmDM;
class TMovVendaPagtoRules;
class VendaEmCurso;

// TMovVendaPagtoCreditoRules: one per payment form, over the sale screen's credit list
// (CDSAbtDevolucao), which lives as long as the sale. The head office is asked through the
// sale's services; it being unreachable, or failing half-way, adds no deposit row. It writes
// nothing to the database: the sale's finishing settles the credits taken.
class TMovVendaPagtoCreditoRules {
public:
    TFrmDM &Dm() const { return m_dm; }
    TMovVendaPagtoCreditoRules(TFrmDM &dm, VendaEmCurso &venda, TMovVendaPagtoRules &pagto, ServicosVenda &servicos,
                               const QDate &hoje = Relogio::hoje());

    // "Crédito disponível" is shown (PRS_PGCT "S").
    bool PainelVisivel() const;
    // "Atenção, matriz inacessível! ": the head-office deposit is wanted and the station is off it.
    bool MatrizInacessivel() const;
    // The credit list loaded for the header's customer (again only when the customer changed),
    // the head-office deposit added, then the instalments again when deductions are involved.
    void GetSaldoAbatimento();
    // The customer's whole credit ("Total geral"), 0 without a list.
    Currency CreditoDisponivel() const;
    // "Utiliza" may be pressed.
    bool CreditoHabilitado() const { return CreditoDisponivel() > Currency(); }

    // "Utiliza": refused without a customer ("DBEColaborador" takes the focus); otherwise the list
    // again and the dialog's parameter.
    Result<TParametroSaldoAbatimento> Utiliza();
    // The dialog closed: with OK the deductions from the marked amounts (head-office deposit into
    // MOV_ADT, the rest into MOV_ABT), otherwise the marks put back as last confirmed; in both
    // cases the instalments and the total again.
    void Confirma(bool ok);

private:
    // The deposit left at the head office after what this shop used since the head office's
    // last cash; 0 when it cannot be read in full.
    Currency depositoMatriz(FbDatabase &matriz, const QString &tipo, const QString &inscricao) const;
    void carregaLocais(const QString &tipo, const QString &inscricao);
    void refazParcelas();
    QString prop(const char *campo) const;

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    TMovVendaPagtoRules &m_pagto;
    ServicosVenda &m_servicos;
    QDate m_hoje;
};
