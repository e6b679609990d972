// The sales query's statements and rules: the movements of one kind, their items, instalments,
// returned items and cheques, the marks and the pick button.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

namespace ConVendaRules {

// "E", "DC", "DV", "OE"; anything else lists the finished sales.
QString Titulo(const QString &tipo);
// The kind's statement, ready for " and ..." conditions.
QString SqlEntrada(const QString &tipo);
// The mark column is shown, and rows are marked one by one, for the two kinds of return.
bool Marcavel(const QString &tipo);

struct Filtro {
    QDate de, ate;
    QString tipoCliente; // CBTipo's text
    QString inscricao; // the typed digits; empty: every customer
    QString extra; // the creator's condition, appended as given
    QString origem; // the creator's origin condition (creation only)
};
// The creation's condition: the dates (both set, no origin condition), the extra, the origin.
QString CondicaoCriacao(const Filtro &f, QVariantMap &params);
// The search's condition: the dates, the customer (type and inscription), the extra.
QString CondicaoConsulta(const Filtro &f, QVariantMap &params);

// The quantity columns' format: ",0." and one "0" per decimal place (at most eight).
QString FormatoQuantidade(int casas);

// "F8-Gera Venda": for the returns a marked row is needed, for the others any row.
bool GeraVendaHabilitada(const QString &tipo, bool navegando, bool temLinhas, const QVariant &somaMarcas);

// The movement's items (:MOV_COD); a cancelled sale's cancelled items stay.
QString SqlItens(bool vendaCancelada);
// The payment forms (code, name) the instalments are named by.
QList<QPair<int, QString>> FormasPagamento();
// The movement's instalments (:MOV_COD) with their days, payment form, card network and brand
// (the instalment's, else the movement's) and amounts per tender.
QString SqlParcelas();
// The items of the returns finished in the sale's closing (:DTF, :PEF, :MCF).
QString SqlDevolucao();
// The cheques of the sale's closing (:DTF, :PEF, :MCF).
QString SqlCheques();

// Which document the typed digits are: "CNPJ", "CPF", "RUC", or empty when none.
QString TipoInscricao(const QString &digitos);

} // namespace ConVendaRules
