// The owning lists of the fiscal document models (items, payments, observations, batches).
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QString>

#include <memory>
#include <vector>

// TColecao owns its items: New creates one with its defaults, appends it and returns it; Clear frees
// them all. An index outside the list is the caller's fault and throws PdvError, as the models' lists
// are walked by count and never read past their end on purpose.
template <typename T>
class TColecao {
public:
    TColecao() = default;
    TColecao(const TColecao &) = delete;
    TColecao &operator=(const TColecao &) = delete;

    T *New()
    {
        m_itens.push_back(std::make_unique<T>());
        return m_itens.back().get();
    }
    T *Add() { return New(); }
    T *Items(int indice) const
    {
        if (indice < 0 || indice >= Count())
            throw PdvError(QStringLiteral("Índice fora dos limites da lista (%1).").arg(indice));
        return m_itens[size_t(indice)].get();
    }
    T *operator[](int indice) const { return Items(indice); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<T>> m_itens;
};
