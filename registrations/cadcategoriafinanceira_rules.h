// The rules of the financial-category registration "Categoria financeira": the credit rules a
// customer falls under (limit on the open total, blocks for overdue receivables).
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// CadCategoriaFinanceiraRules: the list statement, a new category's defaults, what unticking a
// rule clears, and the checks of a save and a delete in the screen's order. Typed values reach
// SQL bound. It never shows a box: a refusal comes back with the control to focus.
class CadCategoriaFinanceiraRules {
public:
    explicit CadCategoriaFinanceiraRules(FbDatabase &conexao);
    ~CadCategoriaFinanceiraRules();

    // "Select * from CATEGORIAFINANCEIRA " + the opening condition.
    static QString SQL(const QString &whereOrigem);
    // Highest code + 1, both rules on, receivables and cheques counted, one overdue title.
    // Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);
    // The limit rule switched off: no limit, nothing counted.
    static void LimpaLimite(TClientDataSet &ds);
    // The days rule switched off: no days.
    static void LimpaDias(TClientDataSet &ds);

    // The save's checks on the row being edited; `foco` names the control to correct.
    Result<> ValidaGravacao(const TClientDataSet &ds, bool inserindo, QString *foco);
    // The delete's checks of the current category.
    Result<> ValidaExclusao(const TClientDataSet &ds);

private:
    int escalar(const QString &sql, int codigo);
    FbDatabase &m_conexao;
    std::unique_ptr<TSQLQuery> m_qry;
};
