// The rules of the shop's bank accounts ("Conta bancária") and sales channels ("Canal de
// venda") registrations, which the payment form also opens as pick lists.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// CadContaRules: the list of active accounts (and the opener's further condition), the new
// account's code and defaults. It never shows a box.
class CadContaRules {
public:
    explicit CadContaRules(FbDatabase &conexao);
    ~CadContaRules();

    // "select * from CONTA where CTA_SIT = 'A' " and the opener's condition, the program's own text.
    static QString SQLLista(const QString &condicao);
    // A new account: the next code, active, allowed for deposits and PIX. Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);

private:
    std::unique_ptr<TSQLQuery> m_qry;
};

// Which channels the list shows.
enum class SituacaoCanal { Ativos, Inativos, Ambos };

// CadCanalVendaRules: the channel lists by situation, the new channel's code and defaults, and
// F4, which never deletes: the default channel (1) stays, any other switches between active and
// inactive after the question. It never shows a box.
class CadCanalVendaRules {
public:
    explicit CadCanalVendaRules(FbDatabase &conexao);
    ~CadCanalVendaRules();

    static QString SQLLista(SituacaoCanal situacao);
    // The list while the selection group is being chosen: no rows.
    static QString SQLListaVazia();
    // A new channel: the next code, active, origin 1 "Manual". Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);
    // F4 on the channel `codigo` of situation `situacao`: the question to ask, or the refusal
    // "Canal de venda padrão não pode ser excluído! Favor verificar!" for the default channel.
    static Result<QString> PerguntaInativa(int codigo, const QString &situacao);
    // The situation after F4 answered Yes.
    static QString SituacaoTrocada(const QString &situacao);

private:
    std::unique_ptr<TSQLQuery> m_qry;
};
