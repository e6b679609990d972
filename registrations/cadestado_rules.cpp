#include <registrations/cadestado_rules.h>

#include <core/clientdataset.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <QtCore/QVariant>

CadEstadoRules::CadEstadoRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadEstadoRules::~CadEstadoRules() = default;

QString CadEstadoRules::SQLLista()
{
    // REGIAO is computed on the screen, never written back.
    return QStringLiteral("select ESTADO.*, cast('' as varchar(20)) as REGIAO from ESTADO");
}

QString CadEstadoRules::NomeRegiao(const QString &regiao)
{
    bool ok = false;
    const int n = regiao.trimmed().toInt(&ok);
    if (!ok)
        return QString();
    switch (n) {
    case 1: return QStringLiteral("Norte");
    case 2: return QStringLiteral("Nordeste");
    case 3: return QStringLiteral("Centro-Oeste");
    case 4: return QStringLiteral("Sudeste");
    case 5: return QStringLiteral("Sul");
    case 6: return QStringLiteral("Exterior");
    default: return QString();
    }
}

bool CadEstadoRules::TeclaSigla(QChar tecla)
{
    const char16_t c = tecla.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == 8 || c == 13;
}

void CadEstadoRules::NovoRegistro(TClientDataSet &ds)
{
    ds.FieldByName(QStringLiteral("EST_REG"))->SetAsString(QStringLiteral("1"));
}

Result<void> CadEstadoRules::ValidaGravacao(const QString &sigla, bool inclusao)
{
    const QString s = sigla.trimmed().toUpper();
    if (s.isEmpty())
        return Failure(QStringLiteral("Favor Informar Sigla!"));
    if (inclusao && locateSqlBound(QStringLiteral("ESTADO"), *m_qry, {QStringLiteral("EST_SIG")}, {s}))
        return Failure(QStringLiteral("Estado Já Cadastrado!"));
    return {};
}
