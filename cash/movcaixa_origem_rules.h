// What F5 of the till screen opens for a movement: the document behind it.
#pragma once

#include <cash/movcaixa_rules.h>

#include <QtCore/QString>

class FbDatabase;

// The screen behind a movement, opened modally on that movement only.
struct OrigemCaixa {
    enum class Tela { Nenhuma, Cadastro, Venda };
    Tela tela = Tela::Nenhuma;
    QString classe;    // the registered screen's class
    QString titulo;    // its caption
    QString where;     // the opener condition
    QString parametro; // the first parameter ("Outros Movtos": the movement class)
    QString aviso;     // shown instead of a screen when nothing is left behind the movement
};

class MovCaixaOrigemRules {
public:
    explicit MovCaixaOrigemRules(FbDatabase &db) : m_db(db) {}

    // Kinds with a document behind them.
    static bool TemOrigem(int tipo);
    // The movement class of "Outros Movtos" for kinds 10, 11, 12, 14 and 16; 0 otherwise.
    static int ClasseOutrosMovtos(int tipo);

    // What to open for the movement; Nenhuma (with or without a notice) when nothing.
    OrigemCaixa Origem(const LinhaCaixa &l) const;

private:
    bool existe(const QString &sql, const LinhaCaixa &l, int classe = 0) const;

    FbDatabase &m_db;
};
