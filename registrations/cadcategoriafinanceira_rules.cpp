/*
 * Holds the statements, defaults and checks behind the financial-category screen, without touching
 * a control. The defaults and the two clearing methods write straight into the dataset's current
 * row, while the checks only read it and ask the database for counts through escalar().
 * ValidaGravacao() and ValidaExclusao() together keep a default category in place: a save can't
 * leave the table without one, and the default itself can't be deleted.
 */
#include <registrations/cadcategoriafinanceira_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <QtCore/QVariant>

CadCategoriaFinanceiraRules::CadCategoriaFinanceiraRules(FbDatabase &conexao)
    : m_conexao(conexao), m_qry(std::make_unique<TSQLQuery>(conexao))
{
}

CadCategoriaFinanceiraRules::~CadCategoriaFinanceiraRules() = default;

QString CadCategoriaFinanceiraRules::SQL(const QString &whereOrigem)
{
    return QStringLiteral("Select * from CATEGORIAFINANCEIRA ") + whereOrigem;
}

void CadCategoriaFinanceiraRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    // Fetched first: if this throws, no default has been written to the row yet.
    MaxCodigo(QStringLiteral("CATEGORIAFINANCEIRA"), QStringLiteral("CTF_COD"), *m_qry, codigo, true);
    // A column missing from the dataset is skipped here, unlike in the clearing methods, which use
    // FieldByName().
    const auto poe = [&ds](const char *campo, const QVariant &v) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    poe("CTF_COD", codigo.toInt());
    poe("CTF_CKL", QStringLiteral("S"));
    poe("CTF_LIM", 0);
    poe("CTF_LCR", QStringLiteral("S"));
    poe("CTF_LCC", QStringLiteral("S"));
    poe("CTF_LCVC", QStringLiteral("N"));
    poe("CTF_CKD", QStringLiteral("S"));
    poe("CTF_TOL", 0);
    poe("CTF_NRO", 1);
    poe("CTF_BCS", QStringLiteral("N"));
    poe("CTF_PAD", QStringLiteral("N"));
}

void CadCategoriaFinanceiraRules::LimpaLimite(TClientDataSet &ds)
{
    ds.FieldByName(QStringLiteral("CTF_LIM"))->SetValue(0);
    for (const char *c : {"CTF_LCR", "CTF_LCC", "CTF_LCVC"})
        ds.FieldByName(QLatin1String(c))->SetAsString(QStringLiteral("N"));
}

void CadCategoriaFinanceiraRules::LimpaDias(TClientDataSet &ds)
{
    // CTF_NRO must not be zeroed along with the days: ValidaGravacao() refuses a value below 1
    // even with the rule off.
    ds.FieldByName(QStringLiteral("CTF_DIA"))->SetValue(0);
}

// Runs a one-parameter count and returns its first column, or 0 when no row comes back. The code
// is bound as parameter 0, so the statement must hold exactly one "?".
int CadCategoriaFinanceiraRules::escalar(const QString &sql, int codigo)
{
    FbStatement st(m_conexao.readTransaction(), sql);
    st.setParam(0, codigo);
    st.execute();
    const int n = st.next() ? st.value(0).toInt() : 0;
    st.close();
    return n;
}

Result<> CadCategoriaFinanceiraRules::ValidaGravacao(const TClientDataSet &ds, bool inserindo, QString *foco)
{
    const TField *codigo = ds.FieldByName(QStringLiteral("CTF_COD"));
    const auto recusa = [foco](const char *controle, const QString &texto) {
        if (foco)
            *foco = QLatin1String(controle);
        return Failure(texto);
    };
    if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty())
        return recusa("DBECodigo", QStringLiteral("Favor informar código!"));
    if (ds.FieldByName(QStringLiteral("CTF_NOM"))->AsString().trimmed().isEmpty())
        return recusa("DBENome", QStringLiteral("Favor informar descrição!"));
    // Converted only after the empty check, so that a blank code is not taken for a number.
    const int cod = codigo->AsInteger();
    if (inserindo && escalar(QStringLiteral("select count(*) from CATEGORIAFINANCEIRA where CTF_COD = ?"), cod) > 0)
        return recusa("DBECodigo", QStringLiteral("Código da categoria já cadastrado!"));
    // Counts the defaults among the other categories. With category 3 as the only default, saving
    // it unticked counts 0 and is refused; saving category 5 unticked counts 1 and passes.
    const int padroes =
        escalar(QStringLiteral("SELECT cast(COALESCE(COUNT(*),0) as integer) QTD FROM CATEGORIAFINANCEIRA "
                               "WHERE CTF_PAD = 'S'   AND CTF_COD <> ?"),
                cod);
    if (padroes == 0 && ds.FieldByName(QStringLiteral("CTF_PAD"))->AsString().trimmed() != QLatin1String("S"))
        return recusa("DBCPadrao",
                      QStringLiteral("Não foi definido nenhuma categoria financeira padrão, favor verificar!"));
    if (ds.FieldByName(QStringLiteral("CTF_NRO"))->AsInteger() < 1)
        return recusa("DBETitulos", QStringLiteral("Favor informar a quantidade a partir de 1!"));
    return {};
}

Result<> CadCategoriaFinanceiraRules::ValidaExclusao(const TClientDataSet &ds)
{
    if (ds.FieldByName(QStringLiteral("CTF_PAD"))->AsString().trimmed() == QLatin1String("S"))
        return Failure(QStringLiteral("Para excluir defina outra categoria como padrão!"));
    // Runs after the default check, so a default category in use is refused for being the default
    // first.
    if (escalar(QStringLiteral("select count(*) from CLIENTE where CLI_CTF = ?"),
                ds.FieldByName(QStringLiteral("CTF_COD"))->AsInteger())
        > 0)
        return Failure(QStringLiteral("Altere a categoria dos clientes antes de excluir!"));
    return {};
}
