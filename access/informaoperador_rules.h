// Who is at the till when an operation must be tied to a person: the employee look-ups by code
// and by password, and the rules of the operator dialog.
#pragma once

#include <QtCore/QString>

#include <functional>

class FbDatabase;

// Employee look-ups on FUNCIONARIO. Codes and passwords are always bound as statement
// parameters; passwords are compared as stored (FUN_SEN, the column the shop's other programs
// share) and never logged nor handed back. Database errors reach the caller.
namespace Funcionarios {
// FUN_COD = codigo and FUN_SIT "A" (and FUN_VND "S" with somenteVendedores); its FUN_NOM in *nome.
bool Localiza(FbDatabase &db, int codigo, bool somenteVendedores, QString *nome);
// Any employee with that code and FUN_VND "S" (active or not), for the password change.
bool LocalizaVendedor(FbDatabase &db, int codigo, QString *nome);
// FUN_COD = codigo, FUN_SEN = senha, FUN_SIT "A".
bool ConfereSenha(FbDatabase &db, int codigo, const QString &senha);
// The first active employee (lowest code) whose FUN_SEN is senha; 0 when none or senha is empty.
int PorSenha(FbDatabase &db, const QString &senha, QString *nome);
// FUN_SEN of that employee trimmed, for the salesperson's own password change only.
bool SenhaAtualConfere(FbDatabase &db, int codigo, const QString &senha);
} // namespace Funcionarios

// The employee chosen in the employee registration opened as a pick list.
struct FuncionarioEscolhido {
    int FUN_COD = 0;
    QString FUN_NOM;
    QString FUN_TIP;
    QString FUN_INF;
};

// The salesperson chooser: the employee registration "TFrmCadVendedor" opened modally by class
// name as a pick list. somenteVendedores lists salespeople only ("Vendedores"), otherwise every
// active employee ("Funcionários"); semBloqueados leaves out those barred from selling (the
// sale's own choosers). True with the chosen row; false when cancelled, or when the program has
// no such screen (the log says so).
bool escolheFuncionario(bool somenteVendedores, bool semBloqueados, FuncionarioEscolhido &escolhido);
bool escolheFuncionario(bool somenteVendedores, int *codigo, QString *nome);

// The installation's choice of identifying the operator by the password alone (setting
// IDENTIFICA_OPERADOR_POR_SENHA = "S"; off by default).
bool identificaOperadorPorSenha();

// TInformaOperadorRules: the operator dialog without widgets. paramer not empty: any active
// employee may identify; empty: salespeople only (and, with identification by password alone,
// the password is all that is asked).
class TInformaOperadorRules {
public:
    enum class Confirmacao { Ok, SemOperador, SenhaInvalida };

    TInformaOperadorRules(FbDatabase &db, const QString &paramer, bool porSenha = identificaOperadorPorSenha());

    bool OperadorVisivel() const { return m_operadorVisivel; }
    int Altura() const { return m_operadorVisivel ? 122 : 94; }
    bool SomenteVendedores() const { return m_paramer.isEmpty(); }

    // Leaving the code: true with the name; false means the chooser is to open.
    bool LocalizaOperador(int codigo, QString *nome) const;
    // "F8-Confirma": with the operator panel the code and its password; without it the password
    // alone, giving the employee's code in *codigo.
    Confirmacao Confirma(const QString &codigo, const QString &senha, int *codigoEncontrado, QString *nome) const;
    // "Favor informar o operador!" / "Senha inválida!".
    static QString Mensagem(Confirmacao c);

private:
    FbDatabase &m_db;
    QString m_paramer;
    bool m_operadorVisivel = true;
};
