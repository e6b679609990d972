/*
 * Turns the screen's mode, its situation filter and the exclusion of barred employees into
 * statements on FUNCIONARIO, and holds the rules for adding, saving and removing an employee. Two
 * flags fixed at construction shape each list: base() starts the statement and juncao() gives the
 * word that must follow it. AntesGravar and Exclusao are static and decide from their arguments
 * alone, while DesmarcaVendedor writes to the database itself.
 */
#include <registrations/cadvendedor_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>

#include <QtCore/QVariant>

CadVendedorRules::CadVendedorRules(FbDatabase &conexao, bool vendedores, bool semBloqueados)
    : m_conexao(conexao), m_vendedores(vendedores), m_semBloqueados(semBloqueados),
      m_qry(std::make_unique<TSQLQuery>(conexao))
{
}

CadVendedorRules::~CadVendedorRules() = default;

QString CadVendedorRules::Titulo() const
{
    return m_vendedores ? QStringLiteral("Vendedores") : QStringLiteral("Funcionários");
}

QString CadVendedorRules::base() const
{
    return m_vendedores ? QStringLiteral("Select * from FUNCIONARIO Where FUN_VND = 'S'")
                        : QStringLiteral("Select * from FUNCIONARIO ");
}

QString CadVendedorRules::juncao() const
{
    // Must agree with base(): the salespeople statement already has its Where, so conditions
    // continue with "and"; the other one still needs "where".
    return m_vendedores ? QStringLiteral(" and ") : QStringLiteral(" where ");
}

QString CadVendedorRules::SQLInicial() const
{
    return SQLSituacao(SituacaoFuncionario::Ativo);
}

// Salespeople, active and without the barred ones gives FUN_VND = 'S' and FUN_SIT = 'A' and
// coalesce(FUN_BRV, 'N') = 'N'. The coalesce counts a null FUN_BRV as not barred.
QString CadVendedorRules::SQLSituacao(SituacaoFuncionario situacao) const
{
    QString sql = base();
    QString cond;
    switch (situacao) {
    case SituacaoFuncionario::Ativo:
        cond = QStringLiteral("FUN_SIT = 'A' ");
        break;
    case SituacaoFuncionario::Inativo:
        cond = QStringLiteral("FUN_SIT = 'I' ");
        break;
    case SituacaoFuncionario::Ambos:
        break;
    }
    // The sale's choosers never offer an employee barred from selling, whatever the filter.
    if (m_semBloqueados)
        cond += (cond.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("coalesce(FUN_BRV, 'N') = 'N' ");
    // "Ambos" with barred employees allowed leaves no condition; adding the joining word anyway
    // would end the statement in a bare "where" or "and".
    if (!cond.isEmpty())
        sql += juncao() + cond;
    return sql;
}

QString CadVendedorRules::SQLVazia() const
{
    // Matches no row as long as each employee has a code, yet the dataset still opens with all its
    // columns.
    return base() + juncao() + QStringLiteral("FUN_COD is null");
}

void CadVendedorRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    // The next code comes back through the codigo argument. This runs before any field is set, so
    // an exception leaves the new record without these defaults.
    MaxCodigo(QStringLiteral("FUNCIONARIO"), QStringLiteral("FUN_COD"), *m_qry, codigo, true);
    ds.FieldByName(QStringLiteral("FUN_COD"))->SetAsInteger(codigo.toInt());
    ds.FieldByName(QStringLiteral("FUN_VND"))->SetAsString(m_vendedores ? QStringLiteral("S") : QStringLiteral("N"));
    ds.FieldByName(QStringLiteral("FUN_TIP"))->SetAsString(QStringLiteral("CPF"));
    ds.FieldByName(QStringLiteral("FUN_SIT"))->SetAsString(QStringLiteral("A"));
    ds.FieldByName(QStringLiteral("FUN_BRV"))->SetAsString(QStringLiteral("N"));
}

Result<void> CadVendedorRules::AntesGravar(TClientDataSet &ds, const QString &senhaDigitada)
{
    TField *senha = ds.FieldByName(QStringLiteral("FUN_SEN"));
    const bool vendedor = ds.FieldByName(QStringLiteral("FUN_VND"))->AsString().trimmed() == QLatin1String("S");
    // The sale screens ask a salesperson's password: the code in its place would let anyone
    // who knows the code sell in his name.
    if (vendedor && senhaDigitada.isEmpty() && senha->AsString().trimmed().isEmpty())
        return Failure(QStringLiteral("Favor Informar a Senha do Vendedor!"));
    // Only reached once the check has passed, so a refusal leaves FUN_SEN untouched.
    if (!senhaDigitada.isEmpty())
        senha->SetAsString(senhaDigitada);
    return {};
}

ExclusaoFuncionario CadVendedorRules::Exclusao(bool vendedores, const QString &prsOff)
{
    const QString off = prsOff.trimmed();
    // "S" allows the deletion in either mode. With "N" the salespeople mode unmarks and the
    // employee mode does nothing, as does any other value, an empty one included.
    if (off == QLatin1String("S"))
        return ExclusaoFuncionario::ExcluiRegistro;
    if (vendedores && off == QLatin1String("N"))
        return ExclusaoFuncionario::DesmarcaVendedor;
    return ExclusaoFuncionario::Nada;
}

void CadVendedorRules::DesmarcaVendedor(int codigo)
{
    TransactionGuard guarda(m_conexao);
    FbStatement st(guarda.transaction(), QStringLiteral("update FUNCIONARIO set FUN_VND = 'N' where FUN_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    // Without this commit the guard would roll the update back; an exception from execute skips it
    // and so undoes the change.
    guarda.commit();
}
