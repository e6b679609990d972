/*
 * Supplies the group screen with its statement texts, the defaults of a new record and the
 * question and value for switching the situation. NovoRegistro alone uses the query made in the
 * constructor; the other functions depend only on their arguments.
 */
#include <registrations/cadgrupocliente_rules.h>

#include <core/clientdataset.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <QtCore/QVariant>

CadGrupoClienteRules::CadGrupoClienteRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadGrupoClienteRules::~CadGrupoClienteRules() = default;

QString CadGrupoClienteRules::SQLInicial()
{
    return SQLSituacao(SituacaoGrupo::Ativos);
}

QString CadGrupoClienteRules::SQLSituacao(SituacaoGrupo situacao)
{
    const QString base = QStringLiteral("select * from GRUPOCLIENTE ");
    switch (situacao) {
    case SituacaoGrupo::Ativos: return base + QStringLiteral(" where GRC_SIT = 'A' ");
    case SituacaoGrupo::Inativos: return base + QStringLiteral(" where GRC_SIT = 'I' ");
    // Leaves the switch for the bare statement, so groups of both situations are listed.
    case SituacaoGrupo::Todos: break;
    }
    return base;
}

QString CadGrupoClienteRules::SQLVazia()
{
    // Opens with the table's columns but no rows, since NovoRegistro gives each new group a code;
    // the grid can keep its titles.
    return QStringLiteral("select * from GRUPOCLIENTE  where GRC_COD is null");
}

bool CadGrupoClienteRules::BotoesVisiveis(bool modoPDV, const QString &prsOff)
{
    return !modoPDV || prsOff.trimmed() == QLatin1String("S");
}

void CadGrupoClienteRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    // With 41 as the highest code the new group gets 42.
    MaxCodigo(QStringLiteral("GRUPOCLIENTE"), QStringLiteral("GRC_COD"), *m_qry, codigo, true);
    ds.FieldByName(QStringLiteral("GRC_COD"))->SetAsInteger(codigo.toInt());
    ds.FieldByName(QStringLiteral("GRC_SIT"))->SetAsString(QStringLiteral("A"));
    // The colour column may be absent from the list and is then skipped, while code and situation
    // are fetched as required fields.
    if (TField *cor = ds.FindField(QStringLiteral("GRC_CLG")))
        cor->SetAsInteger(CorBranca);
}

QString CadGrupoClienteRules::PerguntaSituacao(const QString &situacao)
{
    return situacao.trimmed() == QLatin1String("I") ? QStringLiteral("Deseja ativar o grupo econômico?")
                                                    : QStringLiteral("Deseja inativar o grupo econômico?");
}

QString CadGrupoClienteRules::SituacaoInvertida(const QString &situacao)
{
    return situacao.trimmed() == QLatin1String("A") ? QStringLiteral("I") : QStringLiteral("A");
}
