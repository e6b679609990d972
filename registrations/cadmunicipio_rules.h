// The rules of the municipality registration "Municípios", which the address screens (customers,
// guides, carriers, suppliers, fiscal documents, the CEP look-up) also open as a pick list.
#pragma once

#include <core/result.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// CadMunicipioRules: the search statements (the state bound), a new municipality's defaults, and
// the checks and code of a save and of a delete. Brazilian municipalities come with the system;
// the shop adds and removes only foreign ones (state "EX"), numbered from 15000 on. A code is
// allotted when the municipality is inserted and never changes afterwards: other tables refer
// to it. It never shows a box.
class CadMunicipioRules {
public:
    struct Lista {
        QString sql;
        QVariantMap params;
    };

    explicit CadMunicipioRules(FbDatabase &conexao);
    ~CadMunicipioRules();

    // The first code of a foreign municipality.
    static constexpr int kPrimeiroExterior = 15000;

    // The state box's items in their order: the name shown and the state's abbreviation.
    static const QList<QPair<QString, QString>> &Estados();
    // Every municipality with its state's name; with a state, only that state's.
    static Lista SQLPesquisa(const QString &uf = QString());
    // The screen opens on an empty list until the search runs.
    static QString SQLVazia();

    // A new municipality: the next code, IBGE "9999999", state "EX" ("EXTERIOR"), not blocked.
    // Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);
    // The code to store, or the refusal: "Favor Informar Código!", on insert "Código do Município
    // Já Cadastrado!" and "Permitido incluir apenas Exterior!". A foreign municipality being
    // inserted gets the greater of 15000 and the highest code + 1; any other keeps its code.
    // Database failures reach the caller.
    Result<int> ValidaGravacao(const QVariant &codigo, const QString &estado, bool inclusao);
    // "Permitido excluir apenas município do exterior!" for a Brazilian one.
    static Result<void> ValidaExclusao(const QString &estado);

private:
    std::unique_ptr<TSQLQuery> m_qry;
};
