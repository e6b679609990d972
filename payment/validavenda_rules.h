// The small rules a sale's payment asks before it is finished, shared by the counter sale and the
// fiscal-note sale: the discount tiers of a payment condition, the release of a discount above
// the employees' maximum and the employees' purchase limits.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QString>

class ServicosVenda;
class TClientDataSet;
class TFrmDM;
class TListaOcorrencia;

// What the condition's discount tiers are checked against.
struct TDadosVenda {
    QString Pauta;      // MOV_VAV: "V" retail, else wholesale
    Currency VlrLiquido; // LIQUIDO
    Currency PercDesconto;
    int Condicao = 0;   // MOV_CDP
    int Forma = 0;      // MOV_FLJ
};

// The employee limit asked: the credit limit or the annual purchase limit.
enum class TLimiteFuncionario { Credito, CompraAnual };

// What the employee limit answered: over it (Bloqueado) with the system's text.
struct TRetornoSaldoFuncionario {
    bool Bloqueado = false;
    QString Mensagem;
};

// TValidaVendaRules: made for one payment over the data module, the program's gate and operator
// dialog and the sale's occurrence list (releases are noted there, the sale stores them). It never
// opens a box: refusals are results with the system's text; the gate, the password and the
// operator dialog explain their own. Database errors reach the caller.
class TValidaVendaRules {
public:
    TValidaVendaRules(TFrmDM &dm, ServicosVenda &servicos, TListaOcorrencia &ocorrencias);

    // The condition's tiers (CONDICAOPAGTOLIMITEDESC) by threshold: the tier of the highest
    // threshold the net value reaches holds, whatever order the rows were stored in. No tier for
    // the condition: any discount. Above the tier: "Desconto acima de 5,00 % não é permitido.
    // Favor verificar os limites das condições de pagamento!", or with no tier reached "Não é
    // permitido desconto nessa venda. Favor verificar os limites das condições de pagamento!".
    Result<> ValidaDesconto(const TDadosVenda &dados) const;

    // A discount above the employees' maximum by PRS_BPMF: "S" refuses; "L" the manager password;
    // "V" the operator's identification; "F" or "J" the gate; any other letter lets it pass. Only
    // an accepted password or operator is noted. Failure: refused (no text of its own).
    Result<> LiberaDescontoFuncionario(const QString &resumo);

    // The employee of the customer's document over a limit, by the balance of the last load from
    // the back office less what was used since (PRS_DUC / PRS_PUC of PROPRIEDADE): the annual
    // limit (FUN_LIM, FUN_SLD) against `totalVenda`, the credit limit (FUN_LCA, FUN_SDL) against
    // the payroll instalments. An employee without that limit, or no employee, is never blocked.
    TRetornoSaldoFuncionario Excedido(TLimiteFuncionario limite, TClientDataSet &parcelas, const QString &tpc,
                                      const QString &inc, const Currency &totalVenda) const;

private:
    TFrmDM &m_dm;
    ServicosVenda &m_servicos;
    TListaOcorrencia &m_ocorrencias;
};
