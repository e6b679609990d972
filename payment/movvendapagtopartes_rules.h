// The parties of a sale on the payment form: the customer, the seller and the guide typed in
// their fields, looked up on leaving them.
#pragma once

#include <core/dm_rules.h>
#include <core/result.h>

#include <QtCore/QString>

#include <functional>

class ServicosVenda;
class TFrmDM;
class TMovVendaPagtoRules;
class VendaEmCurso;

// What leaving a party field asks of the form: nothing more, or the pick list of customers,
// employees ("Funcionários", a payroll sale) or guides searching the typed text.
enum class TListaParte { Nenhuma, Clientes, Funcionarios, Guias };

// TMovVendaPagtoPartesRules: one per showing of the payment form, over the sale screen's header
// and the payment's rules (the discount base, the restriction marks, the discount again when the
// customer's group changed). Typed documents and codes are bound in every look-up; the seller's
// password is compared by Funcionarios::ConfereSenha and never kept. A Failure's text is shown
// by the form, which empties the field when Limpa() says so and focuses Foco().
class TMovVendaPagtoPartesRules {
public:
    TMovVendaPagtoPartesRules(TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos, TMovVendaPagtoRules &pagto);

    // The kind of a typed document: "CNPJ" (14 characters, valid), "CPF" (11, valid), else "EX"
    // for a six-character customer code or any guide; empty for any other customer text.
    static QString TipoDocumento(const QString &documento, bool guia);

    // Leaving the customer field, `entrada` the document it held on entering: the kind, the
    // customer (or, on payroll, the active employee) with its name, guide, seller and group
    // discount, the restriction marks, their explanation once per customer, the discount again.
    Result<TListaParte> SaiCliente(const QString &entrada);
    // The CPF or CNPJ the buyer gave at the coupon's opening becomes the sale's customer when the
    // sale has none yet and it is a registered customer, so the cashier does not type it again;
    // true when it was put in (the customer field's exit then brings the customer in).
    bool AssumeDocumentoComprador();
    // The employee chosen in the "Funcionários" list of a payroll sale becomes the customer: its
    // document, kind and name, and the group discount of the customer with that document (0
    // when none). An employee whose registration lacks mandatory data stays off (the check
    // explains); one without a document stays off too.
    Result<> PoeFuncionarioFolha(const QString &tipo, const QString &inscricao, const QString &nome);
    // Leaving the guide field: the kind, a short numeric code padded to three digits, the guide.
    Result<TListaParte> SaiGuia();
    // The guide chosen in the guide list.
    void PoeGuia(const QString &tipo, const QString &inscricao, const QString &nome, const QString &codigoAdm);
    // The seller typed: an active seller not barred from selling; with PRS_IOVV "S" and a new
    // code the seller's password is asked through `senha` (false: cancelled) and must match.
    // Not found: the seller list (true in the answer).
    Result<bool> SaiVendedor(const QString &entrada, const std::function<bool(QString &senha)> &senha);
    // Leaving the account of a deposit or PIX instalment (the current one): an empty account of
    // a PIX instalment under PRS_OUDB "S" is cleared; an active account is taken with its name;
    // any other code asks for the account list (true).
    Result<bool> SaiConta(const QString &codigo);
    // The account chosen in the list goes into the current instalment.
    void PoeConta(int codigo, const QString &nome);
    // "F4-Cartão Fidelidade" before its dialog: the customer and the customer's card; the card
    // to offer.
    Result<int> CartaoFidelidade();

    QString Foco() const { return m_foco; }
    bool Limpa() const { return m_limpa; }
    // The last SaiCliente warned a new customer under PRS_VHCA "S": the form opens the history.
    bool Historico() const { return m_historico; }

    // The dialogs of the customer registration check (mandatory data, PRS_BCL) that a new
    // customer goes through on leaving its field; the form gives the sale screen's. Unset: the
    // check's dialogs count as cancelled.
    ClienteIncompletoDialogos DialogosCliente;

private:
    QString texto(const char *campo) const;
    QString prop(const char *campo) const;
    template<typename T>
    Result<T> recusa(const QString &mensagem, const QString &foco, bool limpa);

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    ServicosVenda &m_servicos;
    TMovVendaPagtoRules &m_pagto;
    QString m_foco;
    bool m_limpa = false;
    bool m_historico = false;
};
