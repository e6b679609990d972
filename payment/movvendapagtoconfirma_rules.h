// "F8-Confirma" of the payment form: the rules a counter sale must pass, in their order, before
// its tenders are finished and the form closes with OK.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QString>

#include <functional>

class ServicosVenda;
class TClientDataSet;
class TFrmDM;
class TMovVendaPagtoRules;
class TMovVendaParcelas;
class TMovVendaRules;

// TMovVendaPagtoConfirmaRules: one per confirmation, over the sale screen's header, items,
// returns and instalments, the payment form's rules (the discount base) and the program's gate,
// manager password and operator dialog. Each rule passes, refuses with the system's text and the
// control that takes the focus (Foco(), the control's name; empty: none), or is released by its
// setting's letter; releases are noted in the sale's occurrences as payment releases and stay
// there when a later rule refuses. It writes nothing to the database; the one warning that lets
// the sale go on (open store credit under "A") goes through the message service.
class TMovVendaPagtoConfirmaRules {
public:
    TMovVendaPagtoConfirmaRules(TFrmDM &dm, TMovVendaRules &venda, TMovVendaParcelas &parcelas,
                                ServicosVenda &servicos, const TMovVendaPagtoRules &pagto);

    // Every rule in order; the first refusal ends them. A refusal with an empty text was
    // explained by the gate, the password or the operator dialog.
    Result<> Confirma();
    // The control to focus after the last refusal.
    QString Foco() const { return m_foco; }

    // After the rules: the first active card contract on a card sale (PRS_CMV "S"), then the
    // operator of the sale: typed in the operator dialog with PRS_ISVV "S" (Cancel: Failure with
    // no text), else the open register's. 
    Result<> Operador();
    // "Autenticação da Venda" is offered in "Finaliza": PRS_UTDS "3" and a method sorting before
    // "7" as text.
    bool OfereceAutenticacao() const;
    // What "Finaliza" answered: OK (`ecf`) or Ignore, the manual note number typed and the mall
    // authentication ticked. The register must take a movement on the sale's date (it explains
    // a refusal); a manual note needs a customer ("Informe o cliente para nota fiscal manual!");
    // then the TEF card lines become card instalments, the gift-card line becomes one line per
    // card, the header learns ECF and the manual note, and the mall is told of the sale when
    // the shop reports to it (an empty answer refuses, focus on the method).
    Result<> Finaliza(bool ecf, const QString &notaManual, bool autentica);

private:
    Result<> recusa(const QString &texto, const QString &foco);
    QString prop(const char *campo) const;
    Currency propMoeda(const char *campo) const;
    Currency agregado(const char *nome) const;
    Currency moeda(const char *campo) const;
    QString texto(const char *campo) const;
    bool devolucao() const;
    bool funcionarioAtivo(const QString &tpc, const QString &inc) const;
    bool parcelaCom(int forma, const std::function<bool(const TClientDataSet &)> &condicao) const;
    // Open (atraso false) or overdue store credit of the customer, by PRS_BCR / PRS_BREA.
    Result<> crediario(bool atraso);
    Result<> descontos();
    Result<> cheques();
    Result<> totais();
    void renumera(const std::function<bool(int forma)> &conta);

    TFrmDM &m_dm;
    TMovVendaRules &m_venda;
    TMovVendaParcelas &m_parcelas;
    ServicosVenda &m_servicos;
    const TMovVendaPagtoRules &m_pagto;
    QString m_foco;
};
