/*
 * Composes the queries, starting values and texts for the price lists and their payment
 * conditions. The query builders are static and return text alone: a caller that asks for a filter
 * by parameter must also set :GNF or :PAT on its dataset. The database is reached in three places:
 * numbering a new list, looking for a single matching list and reading a condition's name. States
 * such as "A" are trimmed before comparison.
 */
#include <registrations/cadpauta_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

#include <QtCore/QDate>

CadPautaRules::CadPautaRules(FbDatabase &conexao) : m_qry(std::make_unique<TSQLQuery>(conexao)) {}

CadPautaRules::~CadPautaRules() = default;

namespace {

// A list without an expiry date doesn't expire. The comparison is strict, so one with today's date
// in EPT_DTV is already hidden.
const char kValidadePauta[] = " and (EPT_DTV is null or EPT_DTV > cast('now' as date))";

} // namespace

// The opening query shows active lists alone. The one parameter :GNF is compared with both EPT_GNF
// and EPT_PTC.
QString CadPautaRules::SQLAbertura(bool comParametro, bool comExpiradas)
{
    QString sql = QStringLiteral("select * from PAUTA where EPT_SIT = 'A' ");
    if (comParametro)
        sql += QStringLiteral(" and EPT_GNF = cast(:GNF as varchar(60)) and EPT_PTC = cast(:GNF as varchar(60))");
    if (!comExpiradas)
        sql += QLatin1String(kValidadePauta);
    return sql;
}

// Returns the code and state of the matching list if exactly one exists. Two rows are enough to
// tell: none or a second one gives nullopt, so the caller can't take an arbitrary list among
// several.
std::optional<std::pair<int, QString>> CadPautaRules::UnicaPauta(FbDatabase &conexao, const QString &gnf)
{
    FbStatement st(conexao.readTransaction(), QStringLiteral("select first 2 EPT_PAT, EPT_SIT from (")
                                                  + SQLAbertura(true, false) + QStringLiteral(")"));
    st.setParam(QStringLiteral("GNF"), gnf.trimmed());
    st.execute();
    if (!st.next())
        return std::nullopt;
    std::pair<int, QString> unica{st.value(0).toInt(), st.value(1).toString().trimmed()};
    if (st.next())
        return std::nullopt;
    return unica;
}

QString CadPautaRules::SQLPesquisa(SituacaoPauta situacao, bool comParametro, bool comExpiradas)
{
    QString sql = QStringLiteral("select * from PAUTA");
    bool onde = false;
    const auto junta = [&sql, &onde](const QString &condicao) {
        sql += (onde ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condicao;
        onde = true;
    };
    if (situacao == SituacaoPauta::Ativos)
        junta(QStringLiteral("EPT_SIT = 'A' "));
    else if (situacao == SituacaoPauta::Inativos)
        junta(QStringLiteral("EPT_SIT = 'I' "));
    if (comParametro)
        junta(QStringLiteral("EPT_GNF = cast(:GNF as varchar(60))"));
    if (!comExpiradas)
        junta(QStringLiteral("(EPT_DTV is null or EPT_DTV > cast('now' as date))"));
    return sql;
}

// Keeps the columns of PAUTA, so the grid and the editors still find their fields while there is
// no row.
QString CadPautaRules::SQLVazia()
{
    return QStringLiteral("select * from PAUTA where EPT_PAT is null");
}

// Builds up to two rows without a table, each from RDB$DATABASE, which has a single row. They
// carry the column names of PAUTA that the screen uses, so the same fields work in both modes.
// With both flags set and codes 2 and 1 the result is "ATACADO" with 2 and "VAREJO" with 1.
QString CadPautaRules::SQLFixas(const PautasFixas &f)
{
    const auto linha = [](int codigo, const char *nome) {
        return QStringLiteral("select cast(%1 as integer) as EPT_PAT, cast('%2' as varchar(60)) as EPT_NOM, "
                              "cast(null as date) as EPT_DTE, cast(null as date) as EPT_DTV, "
                              "cast('' as varchar(200)) as EPT_OBS, cast('N' as char(1)) as EPT_GNF, "
                              "cast('A' as char(1)) as EPT_SIT, cast('N' as char(1)) as EPT_PDR, "
                              "cast(0.00 as numeric(6,2)) as EPT_PMD from RDB$DATABASE")
            .arg(codigo)
            .arg(QLatin1String(nome));
    };
    QStringList partes;
    if (f.atacado)
        partes << linha(f.codigoAtacado, "ATACADO");
    if (f.varejo)
        partes << linha(f.codigoVarejo, "VAREJO");
    // No list in use still needs a valid query with the same columns, hence a row that the false
    // condition removes.
    if (partes.isEmpty())
        return linha(0, "") + QStringLiteral(" where 1 = 0");
    return partes.join(QStringLiteral(" union all "));
}

void CadPautaRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("PAUTA"), QStringLiteral("EPT_PAT"), *m_qry, codigo, true);
    // A field absent from the opened query is skipped instead of stopping the insert.
    const auto poe = [&ds](const char *campo, const QVariant &v) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    poe("EPT_PAT", codigo.toInt());
    poe("EPT_SIT", QStringLiteral("A"));
    poe("EPT_GNF", QStringLiteral("N"));
    poe("EPT_DTE", Relogio::hoje());
    poe("EPT_PMD", QVariant::fromValue(Currency(100)));
}

// Must agree with SituacaoInvertida: both treat anything other than "A" as inactive, so the
// question names the change that follows.
QString CadPautaRules::PerguntaSituacao(const QString &situacao)
{
    return QStringLiteral("Deseja ")
           + (situacao.trimmed() == QLatin1String("A") ? QStringLiteral("Inativar") : QStringLiteral("Ativar"))
           + QStringLiteral(" a pauta?");
}

QString CadPautaRules::SituacaoInvertida(const QString &situacao)
{
    return situacao.trimmed() == QLatin1String("A") ? QStringLiteral("I") : QStringLiteral("A");
}

QString CadPautaRules::TextoSituacao(SituacaoPauta situacao)
{
    switch (situacao) {
    case SituacaoPauta::Ativos: return QStringLiteral("F4-Inativar");
    case SituacaoPauta::Inativos: return QStringLiteral("F4-Ativar");
    case SituacaoPauta::Todos: break;
    }
    return QStringLiteral("F4-Ativ/Inat");
}

QString CadPautaRules::MensagemSemPauta()
{
    return QStringLiteral("Sistema não pode encontrar a pauta, favor entrar em contato com a fábrica para reenviar "
                          "os malotes!");
}

CadPautaCondicaoRules::CadPautaCondicaoRules(FbDatabase &conexao) : m_db(conexao) {}

CadPautaCondicaoRules::~CadPautaCondicaoRules() = default;

// The left join keeps a condition whose code and form have no row in CONDICAOPAGTO; its CDP_NOM is
// then null. A given clause replaces the whole filter, including the one on active rows, and the
// query then has no :PAT to set.
QString CadPautaCondicaoRules::SQLLista(const QString &whereOrigem)
{
    QString sql = QStringLiteral(
        "select PTC_PAT, PTC_COD, PTC_FPA, PTC_ACR, PTC_TAC, PTC_DES, PTC_LIB, PTC_LDV, PTC_TPV, PTC_LUV, PTC_PMD, "
        "PTC_PDE, PTC_AUT, PTC_SIT, CDP_NOM, "
        "cast(case PTC_FPA when 0 then 'Nenhuma' when 1 then '1 - Dinheiro' when 2 then '2 - Cheque' "
        "when 3 then '3 - Cartão' when 4 then '4 - Crediário' when 5 then '5 - Cred Shop' when 6 then '6 - Folha' "
        "when 7 then '7 - Boleto' when 8 then '8 - Depósito bancário' when 9 then '9 - Pix' end as varchar(30)) "
        "as FPA_NOM, "
        "cast(case PTC_TAC when 'T' then 'Total' when 'S' then 'Juros simples' when 'C' then 'Juros compostos' end "
        "as varchar(20)) as SITUACAO "
        "from PAUTACONDICAO left join CONDICAOPAGTO on CDP_COD = PTC_COD and CDP_FLJ = PTC_FPA ");
    if (!whereOrigem.trimmed().isEmpty())
        return sql + QStringLiteral(" where ") + whereOrigem;
    return sql + QStringLiteral("where PTC_PAT = :PAT and PTC_SIT = 'A' ");
}

// A null description leaves the title at the code; an empty one still adds " - ".
QString CadPautaCondicaoRules::Titulo(const QString &codigo, const QString &descricao)
{
    QString t = QStringLiteral("Condições de pagamento da pauta ") + codigo;
    if (!descricao.isNull())
        t += QStringLiteral(" - ") + descricao.trimmed();
    return t;
}

// The zero amounts and codes are set explicitly, so a new record doesn't start with nulls in them.
// PTC_SIT "A" is what lets the saved row appear in SQLLista.
void CadPautaCondicaoRules::NovoRegistro(TClientDataSet &ds, int pauta)
{
    const auto poe = [&ds](const char *campo, const QVariant &v) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    poe("PTC_PAT", pauta);
    poe("PTC_FPA", 0);
    for (const char *c : {"PTC_ACR", "PTC_DES", "PTC_PMD", "PTC_LIB"})
        poe(c, QVariant::fromValue(Currency()));
    poe("PTC_LDV", 0);
    poe("PTC_LUV", 0);
    poe("PTC_TAC", QStringLiteral("T"));
    poe("PTC_TPV", QStringLiteral("T"));
    poe("PTC_PDE", QStringLiteral("S"));
    poe("PTC_SIT", QStringLiteral("A"));
}

// Writes to the record, so the caller must have it in edit or insert. Any value other than "S",
// blank included, sets both discounts to zero.
void CadPautaCondicaoRules::AplicaPermiteDesconto(TClientDataSet &ds)
{
    if (ds.FieldByName(QStringLiteral("PTC_PDE"))->AsString().trimmed() == QLatin1String("S"))
        return;
    ds.FieldByName(QStringLiteral("PTC_DES"))->SetValue(QVariant::fromValue(Currency()));
    ds.FieldByName(QStringLiteral("PTC_PMD"))->SetValue(QVariant::fromValue(Currency()));
}

// Returns null when no row has the code. SQLLista matches CDP_FLJ as well, but here the code alone
// decides, so one of possibly several rows gives the name.
QString CadPautaCondicaoRules::NomeCondicao(int codigo)
{
    FbTransaction &tr = m_db.readTransaction();
    FbStatement st(tr, QStringLiteral("select first 1 CDP_NOM from CONDICAOPAGTO where CDP_COD = ?"));
    st.setParam(0, codigo);
    st.execute();
    const QString nome = st.next() ? st.value(0).toString() : QString();
    st.close();
    return nome;
}

// The position is the code of PTC_FPA and has to agree with the case in SQLLista: index 9 is "9 -
// Pix" in both. A text inserted in the middle would shift the codes stored from the combo.
QStringList CadPautaCondicaoRules::TextosForma()
{
    return {QStringLiteral("Nenhuma"),    QStringLiteral("1 - Dinheiro"),  QStringLiteral("2 - Cheque"),
            QStringLiteral("3 - Cartão"), QStringLiteral("4 - Crediário"), QStringLiteral("5 - Cred Shop"),
            QStringLiteral("6 - Folha"),  QStringLiteral("7 - Boleto "),   QStringLiteral("8 - Depósito bancário"),
            QStringLiteral("9 - Pix")};
}
