/*
 * Supplies the municipality screen with its statements, the defaults of a new record and the
 * checks before a save or a delete. The statements share one base select, and the only typed or
 * chosen value in them, the state, is bound as UF. NovoRegistro proposes a code, and
 * ValidaGravacao later confirms it or raises it into the foreign range; both reuse the one query
 * object the class owns. Refusals come back as Result values, while database errors leave as
 * exceptions.
 */
#include <registrations/cadmunicipio_rules.h>

#include <core/clientdataset.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <algorithm>

namespace {

// The left join keeps a municipality whose state has no row in ESTADO; its EST_NOM is then null.
// An inner join would drop it from the list.
const QString kBaseMunicipio = QStringLiteral("select MUNICIPIO.*, EST_NOM from MUNICIPIO "
                                              "left join ESTADO on EST_SIG = MUN_EST");

} // namespace

CadMunicipioRules::CadMunicipioRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadMunicipioRules::~CadMunicipioRules() = default;

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. The order follows the abbreviation, not the name: AM comes before AP, so "AMAZONAS"
// precedes "AMAPÁ".
const QList<QPair<QString, QString>> &CadMunicipioRules::Estados()
{
    static const QList<QPair<QString, QString>> estados{
        {QStringLiteral("ACRE"), QStringLiteral("AC")},
        {QStringLiteral("ALAGOAS"), QStringLiteral("AL")},
        {QStringLiteral("AMAZONAS"), QStringLiteral("AM")},
        {QStringLiteral("AMAPÁ"), QStringLiteral("AP")},
        {QStringLiteral("BAHIA"), QStringLiteral("BA")},
        {QStringLiteral("CEARÁ"), QStringLiteral("CE")},
        {QStringLiteral("DISTRITO FEDERAL"), QStringLiteral("DF")},
        {QStringLiteral("ESPIRITO SANTO"), QStringLiteral("ES")},
        {QStringLiteral("EXTERIOR"), QStringLiteral("EX")},
        {QStringLiteral("GOIÁS"), QStringLiteral("GO")},
        {QStringLiteral("MARANHÃO"), QStringLiteral("MA")},
        {QStringLiteral("MINAS GERAIS"), QStringLiteral("MG")},
        {QStringLiteral("MATO GROSSO DO SUL"), QStringLiteral("MS")},
        {QStringLiteral("MATO GROSSO"), QStringLiteral("MT")},
        {QStringLiteral("PARÁ"), QStringLiteral("PA")},
        {QStringLiteral("PARAÍBA"), QStringLiteral("PB")},
        {QStringLiteral("PERNANBUCO"), QStringLiteral("PE")},
        {QStringLiteral("PIAUÍ"), QStringLiteral("PI")},
        {QStringLiteral("PARANÁ"), QStringLiteral("PR")},
        {QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ")},
        {QStringLiteral("RIO GRANDE DO NORTE"), QStringLiteral("RN")},
        {QStringLiteral("RONDONIA"), QStringLiteral("RO")},
        {QStringLiteral("RORAIMA"), QStringLiteral("RR")},
        {QStringLiteral("RIO GRANDE DO SUL"), QStringLiteral("RS")},
        {QStringLiteral("SANTA CATARINA"), QStringLiteral("SC")},
        {QStringLiteral("SERGIPE"), QStringLiteral("SE")},
        {QStringLiteral("SÃO PAULO"), QStringLiteral("SP")},
        {QStringLiteral("TOCANTINS"), QStringLiteral("TO")},
    };
    return estados;
}

// A blank state gives the base statement with no parameters. Otherwise the state is trimmed and
// raised to capitals before it is bound, so " sp " searches for "SP".
CadMunicipioRules::Lista CadMunicipioRules::SQLPesquisa(const QString &uf)
{
    if (uf.trimmed().isEmpty())
        return {kBaseMunicipio, {}};
    return {kBaseMunicipio + QStringLiteral(" where MUN_EST = :UF"), {{QStringLiteral("UF"), uf.trimmed().toUpper()}}};
}

QString CadMunicipioRules::SQLVazia()
{
    // The condition keeps the columns of the real search, so the dataset opens with all its fields
    // while the list shows nothing.
    return kBaseMunicipio + QStringLiteral(" where MUN_COD is null");
}

// The code is fetched before any field is set, so a failing query leaves the record without any of
// these defaults.
void CadMunicipioRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("MUNICIPIO"), QStringLiteral("MUN_COD"), *m_qry, codigo, true);
    ds.FieldByName(QStringLiteral("MUN_COD"))->SetAsInteger(codigo.toInt());
    ds.FieldByName(QStringLiteral("MUN_IBG"))->SetAsString(QStringLiteral("9999999"));
    ds.FieldByName(QStringLiteral("MUN_EST"))->SetAsString(QStringLiteral("EX"));
    ds.FieldByName(QStringLiteral("MUN_BNC"))->SetAsString(QStringLiteral("N"));
    // EST_NOM belongs to the join and may be missing from the dataset, hence FindField. The MUN_
    // columns are required, so they go through FieldByName.
    if (TField *nome = ds.FindField(QStringLiteral("EST_NOM")))
        nome->SetAsString(QStringLiteral("EXTERIOR"));
}

// The checks run in a fixed order that decides which message appears: a code that is a number,
// then a free code, then a foreign state. The last two apply to inserts alone.
Result<int> CadMunicipioRules::ValidaGravacao(const QVariant &codigo, const QString &estado, bool inclusao)
{
    bool numero = false;
    const int cod = codigo.toString().trimmed().toInt(&numero);
    if (codigo.isNull() || !numero)
        return Failure(QStringLiteral("Favor Informar Código!"));
    const bool exterior = estado.trimmed().toUpper() == QLatin1String("EX");
    if (inclusao) {
        if (locateSqlBound(QStringLiteral("MUNICIPIO"), *m_qry, {QStringLiteral("MUN_COD")}, {cod}))
            return Failure(QStringLiteral("Código do Município Já Cadastrado!"));
        if (!exterior)
            return Failure(QStringLiteral("Permitido incluir apenas Exterior!"));
    }
    // Only a new foreign municipality is numbered here: a changed code would have to cascade
    // through every address that points at it.
    if (!inclusao || !exterior)
        return cod;
    // The highest code is read again at the save instead of relying on the one proposed earlier.
    // If the next code is 5571 the result is 15000, and if it is 15004 the result is 15004.
    QVariant maior;
    MaxCodigo(QStringLiteral("MUNICIPIO"), QStringLiteral("MUN_COD"), *m_qry, maior, true);
    return std::max(kPrimeiroExterior, maior.toInt());
}

// Spaces and case do not matter, so " ex " passes, while an empty state is refused like a
// Brazilian one. No query is needed, which lets the method be static.
Result<void> CadMunicipioRules::ValidaExclusao(const QString &estado)
{
    if (estado.trimmed().toUpper() != QLatin1String("EX"))
        return Failure(QStringLiteral("Permitido excluir apenas município do exterior!"));
    return {};
}
