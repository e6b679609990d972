// The rules of the economic-group registration "Grupo econômico": groups of customers that
// belong together, with their discount; never deleted, only inactivated and activated again.
#pragma once

#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// Which groups the search lists ("Ativos", "Inativos", "Todos").
enum class SituacaoGrupo { Ativos, Inativos, Todos };

// CadGrupoClienteRules: the list statements, a new group's defaults and F4's question and
// situation flip. Statement texts are fixed. It never shows a box.
class CadGrupoClienteRules {
public:
    explicit CadGrupoClienteRules(FbDatabase &conexao);
    ~CadGrupoClienteRules();

    static QString SQLInicial();
    static QString SQLSituacao(SituacaoGrupo situacao);
    // While the selection is being chosen the list stays empty.
    static QString SQLVazia();
    // The point-of-sale mode: the customer screen's picker, Parametro "PDV".
    static bool ModoPDV(const QString &parametro) { return parametro.trimmed() == QLatin1String("PDV"); }
    // The button panel of the point-of-sale mode shows only in a shop that keeps its own
    // registrations; without that mode it always shows.
    static bool BotoesVisiveis(bool modoPDV, const QString &prsOff);

    // Highest code + 1, active, white. Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);
    // F4's question for the group's situation.
    static QString PerguntaSituacao(const QString &situacao);
    // "A" becomes "I" and anything else "A".
    static QString SituacaoInvertida(const QString &situacao);

    static constexpr int CorBranca = 16777215;

private:
    std::unique_ptr<TSQLQuery> m_qry;
};
