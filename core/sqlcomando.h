// One statement read or written with its values bound: a value, a row, whether a row exists, a write.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <initializer_list>

class FbDatabase;
class FbStatement;
class FbTransaction;

// The short statements the rules classes run once and forget, so none of them keeps its own copy
// of "prepare, bind, execute, read the first row". Values always travel as parameters, never as
// text. Each call takes either the caller's transaction (it runs there and leaves commit to the
// caller) or the database: then a plain select reads on the database's read transaction and any
// other statement runs in a transaction of its own, committed when it worked and rolled back when
// it failed. Failures reach the caller as FbError with the engine's text; nothing is shown.
namespace Sql {

// ":NAME" -> value; the name with or without its colon.
using Nomeados = QList<QPair<QString, QVariant>>;

// The statement's values: by position ("?", in order) or by name (":NAME").
class Parametros {
public:
    Parametros() = default;
    Parametros(std::initializer_list<QVariant> porPosicao) : m_posicao(porPosicao) {}
    Parametros(const QVariantList &porPosicao) : m_posicao(porPosicao) {}
    Parametros(const Nomeados &porNome) : m_nome(porNome) {}
    Parametros(std::initializer_list<QPair<QString, QVariant>> porNome) : m_nome(porNome) {}
    static Parametros porNome(const QVariantMap &valores);

    // Throws FbError when the statement has fewer places or lacks a name.
    void liga(FbStatement &st) const;

private:
    QVariantList m_posicao;
    Nomeados m_nome;
};

// The first column of the first row; a null QVariant without rows (or when the value is null).
QVariant valor(FbTransaction &t, const QString &sql, const Parametros &params = {});
QVariant valor(FbDatabase &db, const QString &sql, const Parametros &params = {});

// The first row, its columns in order; empty without rows.
QVariantList linha(FbTransaction &t, const QString &sql, const Parametros &params = {});
QVariantList linha(FbDatabase &db, const QString &sql, const Parametros &params = {});

// The first row by column name (the statement's alias, upper-case; a name given twice keeps its
// first column); empty without rows.
QVariantMap linhaPorNome(FbTransaction &t, const QString &sql, const Parametros &params = {});
QVariantMap linhaPorNome(FbDatabase &db, const QString &sql, const Parametros &params = {});

// Every row by column name.
QList<QVariantMap> linhasPorNome(FbTransaction &t, const QString &sql, const Parametros &params = {});
QList<QVariantMap> linhasPorNome(FbDatabase &db, const QString &sql, const Parametros &params = {});

// True when the statement gives a row, whatever its values.
bool existe(FbTransaction &t, const QString &sql, const Parametros &params = {});
bool existe(FbDatabase &db, const QString &sql, const Parametros &params = {});

// Runs a statement that writes and answers the rows it touched.
int executa(FbTransaction &t, const QString &sql, const Parametros &params = {});
int executa(FbDatabase &db, const QString &sql, const Parametros &params = {});

} // namespace Sql
