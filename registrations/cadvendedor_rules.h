// The rules of the employee and salesperson registration "Funcionários" / "Vendedores", which the
// sale, payment, till and operator screens also open as pick lists.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// Which employees the situation filter lists.
enum class SituacaoFuncionario { Ativo, Inativo, Ambos };

// What F4 does on the current employee.
enum class ExclusaoFuncionario {
    Nada,              // no right to change employees here
    DesmarcaVendedor,  // a shop linked to the head office only takes the salesperson mark away
    ExcluiRegistro,    // the shop keeps its own registrations: the row goes
};

// CadVendedorRules: the list statements by mode and situation, the new employee's defaults, the
// password check of a save and F4's unmarking. Statement texts are fixed: no typed value reaches them;
// the unmarking binds the code. It never shows a box.
class CadVendedorRules {
public:
    // vendedores: the salespeople mode (Parametro "S"); semBloqueados: employees barred from
    // selling are left out (a non-empty Parametro3, the sale's choosers).
    CadVendedorRules(FbDatabase &conexao, bool vendedores, bool semBloqueados);
    ~CadVendedorRules();

    bool Vendedores() const { return m_vendedores; }
    QString Titulo() const;

    // The list on opening: the active ones of the mode.
    QString SQLInicial() const;
    // "F12-Consulta" with the situation chosen.
    QString SQLSituacao(SituacaoFuncionario situacao) const;
    // While the situation is being chosen the list stays empty.
    QString SQLVazia() const;

    // A new employee: the next code, a salesperson in the salespeople mode, "CPF", active, not
    // barred. Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);
    // Before the save: a typed password replaces the stored one (none typed keeps it); a
    // salesperson left without one is refused with "Favor Informar a Senha do Vendedor!".
    // Other employees may have none. The password is stored as the shop's other programs read it.
    static Result<void> AntesGravar(TClientDataSet &ds, const QString &senhaDigitada);

    static ExclusaoFuncionario Exclusao(bool vendedores, const QString &prsOff);
    // Takes the salesperson mark off FUN_COD = codigo in a transaction of its own; a failure is
    // rolled back and reaches the caller.
    void DesmarcaVendedor(int codigo);

private:
    QString base() const;
    QString juncao() const;
    FbDatabase &m_conexao;
    bool m_vendedores;
    bool m_semBloqueados;
    std::unique_ptr<TSQLQuery> m_qry;
};
