/*
 * Builds the list statements of the payment conditions, fills and switches their records and
 * judges what was typed, without showing anything itself. Checks return a Recusa holding the
 * message and the object name of the editor to focus, or nullopt when the value passes. Column
 * checks work on a plain vector of values, so they need neither the dataset nor the connection.
 * Only the next code and the duplicate check query the database, through the one shared m_qry. A
 * new record is filled first and then passed through AplicaTipo, the same step that serves a later
 * change of kind.
 */
#include <registrations/cadcondicaopagto_rules.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

CadCondicaoPagtoRules::CadCondicaoPagtoRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadCondicaoPagtoRules::~CadCondicaoPagtoRules() = default;

// Pads the number to two digits, so 7 gives CDP_C07 and 36 gives CDP_C36.
QString CadCondicaoPagtoRules::Coluna(int n)
{
    return QStringLiteral("CDP_C%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString CadCondicaoPagtoRules::EditorColuna(int n)
{
    return QStringLiteral("DBEPar%1").arg(n, 2, 10, QLatin1Char('0'));
}

namespace {

QString sqlBaseCondicao()
{
    return QStringLiteral("select CONDICAOPAGTO.*, cast('' as varchar(20)) as FORMAS from CONDICAOPAGTO");
}

} // namespace

// Without tiposPauta both group flags are ignored and the whole list comes back. With both groups
// on, the filter reads CDP_SIT = 'A' or CDP_SIA = 'A', so being active in one group is enough.
QString CadCondicaoPagtoRules::SQLAbertura(bool tiposPauta, bool varejo, bool atacado)
{
    QString sql = sqlBaseCondicao();
    if (!tiposPauta)
        return sql;
    if (varejo)
        sql += QStringLiteral(" Where CDP_SIT = 'A'");
    // The second test must know whether the first already wrote the Where; otherwise the statement
    // would get two of them or none.
    if (atacado)
        sql += varejo ? QStringLiteral(" or CDP_SIA = 'A'") : QStringLiteral(" Where CDP_SIA = 'A'");
    return sql;
}

// Each group filters by its own letter, so retail Ativo with wholesale Inativo gives CDP_SIT = 'A'
// or CDP_SIA = 'I'. The two are alternatives, not joint conditions, and Nenhum in both leaves the
// list unfiltered.
QString CadCondicaoPagtoRules::SQLPesquisa(FiltroSituacao varejo, FiltroSituacao atacado)
{
    const auto letra = [](FiltroSituacao f) {
        return f == FiltroSituacao::Ativo ? QStringLiteral("'A'") : QStringLiteral("'I'");
    };
    QString sql = sqlBaseCondicao();
    if (varejo != FiltroSituacao::Nenhum)
        sql += QStringLiteral(" Where CDP_SIT = ") + letra(varejo);
    if (atacado != FiltroSituacao::Nenhum)
        sql +=
            (varejo != FiltroSituacao::Nenhum ? QStringLiteral(" or CDP_SIA = ") : QStringLiteral(" Where CDP_SIA = "))
            + letra(atacado);
    return sql;
}

void CadCondicaoPagtoRules::NovoRegistro(TClientDataSet &ds, bool usaVarejo, bool usaAtacado)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("CONDICAOPAGTO"), QStringLiteral("CDP_COD"), *m_qry, codigo, true);
    // A field the dataset lacks is skipped here, whereas AplicaTipo below fetches its fields by
    // name without that test.
    const auto poe = [&ds](const char *campo, const QVariant &v) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    poe("CDP_COD", codigo.toInt());
    poe("CDP_TIP", QStringLiteral("F"));
    poe("CDP_CEN", QStringLiteral("N"));
    poe("CDP_TAC", QStringLiteral("T"));
    poe("CDP_COL", 0);
    poe("CDP_SIT", usaVarejo ? QStringLiteral("A") : QStringLiteral("I"));
    poe("CDP_SIA", usaAtacado ? QStringLiteral("A") : QStringLiteral("I"));
    poe("CDP_TPV", QStringLiteral("P"));
    poe("CDP_TPA", QStringLiteral("P"));
    poe("CDP_FLJ", 0);
    // The terms are required columns: a new condition starts without surcharge, discount or
    // commission, offered from any value, with the table's postponement limits.
    for (const char *c : {"CDP_ACR", "CDP_DES", "CDP_COM", "CDP_LIB", "CDP_ACA", "CDP_DEA", "CDP_COA", "CDP_LIA"})
        poe(c, QVariant::fromValue(Currency()));
    poe("CDP_LDV", 1000);
    poe("CDP_LDA", 1000);
    // Runs last because it completes the fixed kind set above: the monthly count is cleared and
    // column 1 becomes 0.
    AplicaTipo(ds, QStringLiteral("F"));
}

// Going to monthly wipes all the day columns, so switching to M and back to fixed leaves just
// column 1 with 0. Applying the fixed kind to a record that is already fixed keeps columns 2
// onwards as they are.
void CadCondicaoPagtoRules::AplicaTipo(TClientDataSet &ds, const QString &tipo)
{
    if (tipo.trimmed() == QLatin1String("M")) {
        ds.FieldByName(QStringLiteral("CDP_NRP"))->SetAsInteger(1);
        for (int n = 1; n <= kColunas; ++n)
            ds.FieldByName(Coluna(n))->Clear();
        return;
    }
    ds.FieldByName(QStringLiteral("CDP_NRP"))->Clear();
    ds.FieldByName(QStringLiteral("CDP_CEN"))->SetAsString(QStringLiteral("N"));
    ds.FieldByName(Coluna(1))->SetAsInteger(0);
}

namespace {

// A position outside the vector counts as empty, so callers may ask about a neighbouring column
// without checking the bounds first. Zero is a value, not empty.
bool vazioCondicao(const QVector<QVariant> &c, int n)
{
    return n < 1 || n > c.size() || c.at(n - 1).isNull() || c.at(n - 1).toString().trimmed().isEmpty();
}

} // namespace

// Keeps the day columns gapless and strictly rising. With 0, 30, 60 every column passes; with 0,
// 30, 30 column 3 is refused, since an equal day fails just like a smaller one.
Recusa CadCondicaoPagtoRules::SaiColuna(int n, const QVector<QVariant> &colunas)
{
    const QString informe = QStringLiteral("Favor informar um valor para a parcela!");
    if (vazioCondicao(colunas, n)) {
        // An empty column is accepted only as the end of the list: column 1 must be filled, and a
        // later one may stay empty only while the next is empty too. Column 36 has no next column
        // to test.
        if (n == 1 || (n < kColunas && !vazioCondicao(colunas, n + 1)))
            return RecusaCadastro(informe, false, EditorColuna(n));
        return std::nullopt;
    }
    // Column 1 may hold 0, the sale day, and has no predecessor to compare with. Returning here
    // also keeps the n - 2 index below from going negative.
    if (n == 1)
        return std::nullopt;
    const int valor = colunas.at(n - 1).toInt();
    if (valor == 0)
        return RecusaCadastro(QStringLiteral("O valor informado necessita ser diferente de zero!"), false,
                              EditorColuna(n));
    // Focus goes to the previous column, because that is the one to be filled.
    if (vazioCondicao(colunas, n - 1))
        return RecusaCadastro(QStringLiteral("Favor informar um valor para a parcela anterior!"), false,
                              EditorColuna(n - 1));
    if (valor <= colunas.at(n - 2).toInt())
        return RecusaCadastro(QStringLiteral("O valor informado é menor que a parcela anterior!"), false,
                              EditorColuna(n));
    return std::nullopt;
}

// Only the presence of the previous value counts, so a 0 in column 1 already opens column 2.
bool CadCondicaoPagtoRules::ColunaHabilitada(int n, const QVector<QVariant> &colunas, bool editando)
{
    return editando && (n == 1 || !vazioCondicao(colunas, n - 1));
}

Recusa CadCondicaoPagtoRules::SaiNumeroParcelas(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return RecusaCadastro(QStringLiteral("Favor informar o número de parcela mensal!"), false,
                              QStringLiteral("DBENumeroParcelas"));
    return std::nullopt;
}

Recusa CadCondicaoPagtoRules::VerificaGravacao(const QVariant &codigo, bool insere)
{
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return RecusaCadastro(QStringLiteral("Favor informar código!"), false, QStringLiteral("DBECodigo"));
    // The duplicate search is limited to inserts, because in an edit it would find the record's
    // own row. The empty test above comes first, so a blank code is never searched for as 0.
    if (insere
        && locateSqlBound(QStringLiteral("CONDICAOPAGTO"), *m_qry, {QStringLiteral("CDP_COD")}, {codigo.toInt()}))
        return RecusaCadastro(QStringLiteral("Condição de pagamento já cadastrada!"), false,
                              QStringLiteral("DBECodigo"));
    return std::nullopt;
}

// The position in the list is the method code, and TextoFormaGrid indexes it directly, so entries
// must not be reordered.
QStringList CadCondicaoPagtoRules::TextosForma()
{
    return {QStringLiteral("Nenhuma"),    QStringLiteral("1 - Dinheiro"),  QStringLiteral("2 - Cheque"),
            QStringLiteral("3 - Cartão"), QStringLiteral("4 - Crediário"), QStringLiteral("5 - Cred Shop"),
            QStringLiteral("6 - Folha"),  QStringLiteral("7 - Boleto"),    QStringLiteral("8- Depósito"),
            QStringLiteral("9- Pix")};
}

QString CadCondicaoPagtoRules::TextoFormaGrid(int forma)
{
    // Codes 8 and 9 are spelled differently in the grid than in the combo, so they are answered
    // before the shared list is used. Any code outside 0 to 9 gives an empty text.
    if (forma == 8)
        return QStringLiteral("8 - Depósito");
    if (forma == 9)
        return QStringLiteral("9 - Pix");
    return forma >= 0 && forma <= 7 ? TextosForma().at(forma) : QString();
}

QString CadCondicaoPagtoRules::PautasLimite(const QString &situacaoVarejo, const QString &situacaoAtacado)
{
    const bool v = situacaoVarejo.trimmed() == QLatin1String("A");
    const bool a = situacaoAtacado.trimmed() == QLatin1String("A");
    if (v && !a && situacaoAtacado.trimmed() == QLatin1String("I"))
        return QStringLiteral("'V'");
    if (a && !v && situacaoVarejo.trimmed() == QLatin1String("I"))
        return QStringLiteral("'A'");
    return QStringLiteral("'V','A'");
}
