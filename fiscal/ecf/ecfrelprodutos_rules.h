// "Vendas por ECF": quantity and value per product and day of one printer, from its Z reductions
// and coupon registers, each item's value after the coupon's discount and surcharge are spread.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class TextReportPrinter;

struct LinhaVendaEcf {
    QDate data;
    QString situacao;
    QString produto;
    Currency quantidade;
    Currency valor;
    QString terceiros;
    QString descricao;
};

// One coupon item as the spread takes it.
struct ItemCupomEcf {
    int item = 0;
    QString produto;
    QString descricao;
    QString terceiros;
    QString situacao;
    Currency quantidade;
    Currency unitario;
    Currency base;
};

class VendasPorEcf {
public:
    explicit VendasPorEcf(FbDatabase &conexao) : m_conexao(conexao) {}

    // The serials present in the Z reductions.
    QStringList Impressoras();
    // The day table of a printer and period, in the order the lines were first met.
    QList<LinhaVendaEcf> MontaDiario(const QString &serie, const QDate &inicio, const QDate &fim);
    // Spreads a coupon's discount and surcharge over its items (sets each `base`): each item's
    // share truncated to cents, the rounding left on the largest item (discount) or the smallest
    // (surcharge).
    static void RateiaCupom(QList<ItemCupomEcf> &itens, Currency subtotal, Currency desconto, Currency acrescimo);
    // The report's pages on `documento` (already open).
    static void Imprime(TextReportPrinter &documento, const QList<LinhaVendaEcf> &linhas, const QString &loja,
                        const QString &serie, const QDate &inicio, const QDate &fim, const QString &mascaraProduto);

private:
    FbDatabase &m_conexao;
};
