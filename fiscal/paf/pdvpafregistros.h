// What every PAF register writer shares: the two file layouts, the owning record list, the
// establishment, program and totalization record bases and the document tests.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

#include <algorithm>
#include <deque>

enum class TLayoutPAF { lpPAFECF, lpPAFNFCe };

// A register list: New appends a fresh record and returns it (earlier records stay where they
// are), Clear empties the list.
template<typename T> class TPdvPAFLista {
public:
    T &New() { return m_itens.emplace_back(); }
    void Clear() { m_itens.clear(); }
    int Count() const { return int(m_itens.size()); }
    T &operator[](int i) { return m_itens[size_t(i)]; }
    const T &operator[](int i) const { return m_itens[size_t(i)]; }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }
    auto begin() { return m_itens.begin(); }
    auto end() { return m_itens.end(); }
    // Sorted in place; the writers write their lists in this order.
    template<typename Menor> void Sort(Menor menor) { std::stable_sort(m_itens.begin(), m_itens.end(), menor); }

private:
    std::deque<T> m_itens;
};

// The establishment of U1, P1, E1, D1 and the like. InclusaoExclusao: rows of the PAF tables
// were found inserted or deleted outside the program; the company name then carries the mark.
struct TRegistroX1 {
    QString UF;
    QString CNPJ;
    QString IE;
    QString IM;
    QString RAZAOSOCIAL;
    bool InclusaoExclusao = false;
};

// The PAF program itself.
struct TRegistroX3 {
    QString LAUDO;
    QString NOME;
    QString VERSAO;
};

// The detail-line count of a totalization register.
struct TRegistroX9 {
    int TOT_REG = 0;
};

// The forms of a value the Z, V and W files write: digits (".", "-", "/" and "," dropped, anything
// else kept), plain (ASCII letters for the accented ones, blanks for what is not printable) and
// upper case (a to z only).
QString PafDigitos(QString v);
QString PafSimples(const QString &v);
QString PafMaiusculas(QString v);

// An empty CNPJ passes; anything else must be a valid CNPJ.
bool CNPJValido(const QString &cnpj);
// An empty IE fails; a number the state's rules could not check passes.
bool IEValida(const QString &ie, const QString &uf);

inline QChar IfThenChar(bool condicao, QChar sim, QChar nao)
{
    return condicao ? sim : nao;
}
inline Currency IfThenCurrency(bool condicao, Currency sim, Currency nao)
{
    return condicao ? sim : nao;
}
