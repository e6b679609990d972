// The answer of the price service: the unit price and everything a sale screen shows or stores
// about it (promotion, normal and promotional prices, prices per size, discount allowed).
#pragma once

#include <core/currency.h>
#include <sale/tiporetorno.h>

#include <QtCore/QString>

#include <array>

// TLibProdutoPrecoRetorno: filled by TLibProdutoPreco::GetValor and read-only for the caller,
// who owns it. Size positions are 1 to 14. Amounts are exact; nothing here is rounded.
class TLibProdutoPrecoRetorno {
public:
    static constexpr int Tamanhos = 14;

    Currency Valor() const { return FValor; }
    TRetorno Promocao() const { return FPromocao; }
    Currency ValorNormal() const { return FValorNormal; }
    Currency ValorPromocao() const { return FValorPromocao; }
    // Position 1..14; anything else reads 0 / rtNao.
    Currency PrecoTamanho(int posicao) const { return at(FPrecoTamanho, posicao); }
    Currency PrecoPromocaoTamanho(int posicao) const { return at(FPrecoPromocaoTamanho, posicao); }
    Currency PrecoOriginalTamanho(int posicao) const { return at(FPrecoOriginalTamanho, posicao); }
    TRetorno IsPromocao(int posicao) const
    {
        return posicao >= 1 && posicao <= Tamanhos ? FIsPromocao[size_t(posicao - 1)] : rtNao;
    }
    TRetorno IsPrecoTamanho() const { return FIsPrecoTamanho; }
    TRetorno ProdutoPauta() const { return FProdutoPauta; }
    QString PermiteDesconto() const { return FPermiteDesconto; }

private:
    friend class TLibProdutoPreco;
    using Precos = std::array<Currency, Tamanhos>;
    static Currency at(const Precos &p, int posicao)
    {
        return posicao >= 1 && posicao <= Tamanhos ? p[size_t(posicao - 1)] : Currency();
    }

    Currency FValor;
    TRetorno FPromocao = rtSim;
    Currency FValorNormal;
    Currency FValorPromocao;
    Precos FPrecoTamanho{};
    Precos FPrecoPromocaoTamanho{};
    Precos FPrecoOriginalTamanho{};
    std::array<TRetorno, Tamanhos> FIsPromocao{rtNao, rtNao, rtNao, rtNao, rtNao, rtNao, rtNao,
                                               rtNao, rtNao, rtNao, rtNao, rtNao, rtNao, rtNao};
    TRetorno FIsPrecoTamanho = rtNao;
    TRetorno FProdutoPauta = rtSim;
    QString FPermiteDesconto;
};
