// The rules of the payment-condition registration "Condições de pagamento": how a sale's balance
// is split (fixed day columns or monthly instalments), the retail and wholesale terms, and the
// price-list kinds handed to the condition's discount caps.
#pragma once

#include <registrations/recusacadastro.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TSQLQuery;

// What one situation group of the search filters on; Nenhum while the group is disabled.
enum class FiltroSituacao { Nenhum, Ativo, Inativo };

// CadCondicaoPagtoRules: the list statements, a new condition's defaults, the kind switch, the exit
// checks of the 36 day columns and of the monthly count, and the save checks. Statement texts are
// fixed. It never shows a box.
class CadCondicaoPagtoRules {
public:
    explicit CadCondicaoPagtoRules(FbDatabase &conexao);
    ~CadCondicaoPagtoRules();

    static constexpr int kColunas = 36;
    // "CDP_C01" ... "CDP_C36".
    static QString Coluna(int n);
    // "DBEPar01" ... "DBEPar36".
    static QString EditorColuna(int n);

    // At opening: with PRS_TPTA "S" only the conditions active in a group that is enabled.
    static QString SQLAbertura(bool tiposPauta, bool varejo, bool atacado);
    // F12: the situation chosen in each enabled group.
    static QString SQLPesquisa(FiltroSituacao varejo, FiltroSituacao atacado);

    // Highest code + 1, fixed days from the sale day, both situations after PRS_UPV / PRS_UPA.
    // Throws LookupSqlError.
    void NovoRegistro(TClientDataSet &ds, bool usaVarejo, bool usaAtacado);
    // "M" monthly: one instalment and every day column cleared; anything else fixed: column 1 the
    // sale day, no monthly count, no entry instalment.
    static void AplicaTipo(TClientDataSet &ds, const QString &tipo);

    // Leaving day column `n` (1 ... 36) with the columns' present values (null: empty).
    static Recusa SaiColuna(int n, const QVector<QVariant> &colunas);
    // Column n (2 ... 36) may be typed in only after column n-1 holds a value.
    static bool ColunaHabilitada(int n, const QVector<QVariant> &colunas, bool editando);
    // Leaving the monthly count: empty or 0 refused.
    static Recusa SaiNumeroParcelas(const QString &texto);

    // F8: an empty code, or in an insert a code already there. Throws LookupSqlError.
    Recusa VerificaGravacao(const QVariant &codigo, bool insere);

    // The method combo's texts for 0 ... 9, and the grid's "Forma de pagamento".
    static QStringList TextosForma();
    static QString TextoFormaGrid(int forma);
    // The price-list kinds the discount caps work on: "'V','A'", "'V'" or "'A'".
    static QString PautasLimite(const QString &situacaoVarejo, const QString &situacaoAtacado);

private:
    std::unique_ptr<TSQLQuery> m_qry;
};
