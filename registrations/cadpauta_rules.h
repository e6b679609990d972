// The rules of the price-list registration "Pauta" and of the conditions of one price list
// "Condições de pagamento da pauta". With PRS_TPTA "M" the lists are rows of PAUTA; in any other
// mode there are at most the two fixed lists "ATACADO" (PRS_PTA) and "VAREJO" (PRS_PAT) made of
// the settings, which cannot be changed.
#pragma once

#include <optional>
#include <utility>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// Which lists the search shows ("Ativos", "Inativos", "Todos").
enum class SituacaoPauta { Ativos, Inativos, Todos };

// What the fixed lists are made of.
struct PautasFixas {
    bool varejo = false; // PRS_UPV "S"
    bool atacado = false; // PRS_UPA "S"
    int codigoVarejo = 0; // PRS_PAT
    int codigoAtacado = 0; // PRS_PTA
};

// CadPautaRules: the list statements of both modes (the look-up's parameter bound as :GNF), a new
// list's defaults, F4's question and flip. The parameter is compared as text of any length, so
// one longer than the flag matches nothing. It never shows a box.
class CadPautaRules {
public:
    explicit CadPautaRules(FbDatabase &conexao);
    ~CadPautaRules();

    static bool ModoPautas(const QString &prsTpta) { return prsTpta.trimmed() == QLatin1String("M"); }
    // Mode "M" at opening: active lists; with a parameter only those whose EPT_GNF and EPT_PTC are
    // :GNF; without Parametro3 only lists still valid after today.
    static QString SQLAbertura(bool comParametro, bool comExpiradas);
    // The one list the sale's look-up with parameter `gnf` would offer (code and situation), or
    // nothing when it offers none or several: a shop with one price list is not asked for it.
    static std::optional<std::pair<int, QString>> UnicaPauta(FbDatabase &conexao, const QString &gnf);
    // Mode "M", F12.
    static QString SQLPesquisa(SituacaoPauta situacao, bool comParametro, bool comExpiradas);
    // While the selection is being chosen the list stays empty.
    static QString SQLVazia();
    // The other modes: the fixed lists, wholesale first.
    static QString SQLFixas(const PautasFixas &f);

    // Highest code + 1, active, not for transfer notes, issued today, 100 % discount ceiling.
    // Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds);
    static QString PerguntaSituacao(const QString &situacao);
    static QString SituacaoInvertida(const QString &situacao);
    // F4's caption after the search's situation.
    static QString TextoSituacao(SituacaoPauta situacao);
    static QString MensagemSemPauta();

private:
    std::unique_ptr<TSQLQuery> m_qry;
};

// CadPautaCondicaoRules: the conditions of one price list (or of a given where clause), a new
// row's defaults, the "Permite desconto" rule and the condition look-up.
class CadPautaCondicaoRules {
public:
    explicit CadPautaCondicaoRules(FbDatabase &conexao);
    ~CadPautaCondicaoRules();

    // Parameter :PAT; with a where clause of the program's own, that clause instead.
    static QString SQLLista(const QString &whereOrigem);
    static QString Titulo(const QString &codigo, const QString &descricao);
    static void NovoRegistro(TClientDataSet &ds, int pauta);
    // "N": discount and maximum discount 0 (the editors locked).
    static void AplicaPermiteDesconto(TClientDataSet &ds);
    // CDP_NOM of the condition, empty when there is none.
    QString NomeCondicao(int codigo);
    static QStringList TextosForma();

private:
    FbDatabase &m_db;
};
