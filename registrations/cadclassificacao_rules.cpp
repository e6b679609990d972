/*
 * Describes each classification registration as data, a ClassificacaoDef, and applies one set of
 * rules to whichever description it receives. The functions of Classificacoes build each
 * definition once, on first call, and return the same static object afterwards.
 * CadClassificacaoRules turns the definition into the list SQL and its parameters, fills a new
 * record, and checks inclusion, save and delete. A check returns nullopt to let the operation go
 * on, or a RecusaCadastro with the message to show. Empty texts in a definition switch the
 * matching step off, and the database look-ups share one query, so each look-up replaces the
 * result of the one before.
 */
#include <registrations/cadclassificacao_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/textutils.h>

namespace Classificacoes {

namespace {

// Field names come from the prefix: "MAR" gives MAR_COD, MAR_NOM and MAR_SIT. The filters built
// here open with "where", so sqlBase must not have a where clause of its own; a select that has
// one needs its own filters, as in Modelo.
ClassificacaoDef comSituacao(const char *classe, const char *caption, const char *tabela, const char *prefixo,
                             const char *campoProduto, const char *sqlBase)
{
    ClassificacaoDef d;
    d.classe = QLatin1String(classe);
    // The captions and the select are decoded as UTF-8 because they may hold accents, as
    // "Coleções" does; the class, table and field names are plain ASCII, for which QLatin1String
    // is enough.
    d.caption = QString::fromUtf8(caption);
    d.tabela = QLatin1String(tabela);
    const QString p = QLatin1String(prefixo);
    d.chave = p + QStringLiteral("_COD");
    // The code the user types is the numeric key itself, which makes ValidaGrava compare it as an
    // integer.
    d.codigo = d.chave;
    d.nome = p + QStringLiteral("_NOM");
    d.situacao = p + QStringLiteral("_SIT");
    d.campoProduto = QLatin1String(campoProduto);
    d.sqlBase = QString::fromUtf8(sqlBase);
    d.filtroAtivos = QStringLiteral(" where ") + d.situacao + QStringLiteral(" = 'A' ");
    d.filtroInativos = QStringLiteral(" where ") + d.situacao + QStringLiteral(" = 'I' ");
    d.msgCodigoVazio = QStringLiteral("Favor informar código!");
    return d;
}

// A sub-registration is identified by its parent and its code together, so the same code may exist
// under two parents. There is no situation field to filter by, and the list is narrowed by the
// parent instead.
ClassificacaoDef sub(const char *classe, const char *caption, const char *tabela, const char *prefixo,
                     const char *pai, const char *campoProduto, const char *campoProdutoSub)
{
    ClassificacaoDef d;
    d.classe = QLatin1String(classe);
    d.caption = QString::fromUtf8(caption);
    d.tabela = QLatin1String(tabela);
    const QString p = QLatin1String(prefixo);
    d.chave = p + QStringLiteral("_COD");
    d.codigo = d.chave;
    d.pai = QLatin1String(pai);
    d.nome = p + QStringLiteral("_NOM");
    d.campoProduto = QLatin1String(campoProduto);
    d.campoProdutoSub = QLatin1String(campoProdutoSub);
    // The name :PAI must stay equal to the key that ParametrosLista returns, otherwise the parent
    // is not bound.
    d.sqlBase = QStringLiteral("select * from ") + d.tabela + QStringLiteral(" where ") + d.pai + QStringLiteral(" = :PAI");
    d.tamanhoCodigo = 6;
    d.refrescaAposGravar = false;
    return d;
}

} // namespace

// The static local is built on the first call and lives until the program ends, so the returned
// reference can be kept.
const ClassificacaoDef &Modelista()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d;
        d.classe = QStringLiteral("TFrmCadModelista");
        d.caption = QStringLiteral("Modelistas");
        d.tabela = QStringLiteral("MODELISTA");
        d.chave = d.codigo = QStringLiteral("MLT_COD");
        d.nome = QStringLiteral("MLT_NOM");
        d.sqlBase = QStringLiteral("Select * from MODELISTA");
        d.msgCodigoVazio = QStringLiteral("Favor Informar Código!");
        d.msgDuplicado = QStringLiteral("Modelista já Cadastrado!");
        // With no message here ValidaExclui returns at once, so a pattern maker is deleted without
        // a search in PRODUTO.
        d.msgEmUso.clear();
        d.tamanhoCodigo = 3;
        d.refrescaAposGravar = false;
        return d;
    }();
    return d;
}

const ClassificacaoDef &Marca()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = comSituacao("TFrmCadMarca", "Marcas", "MARCA", "MAR", "PRO_MAR",
                                         "select MARCA.*, case MAR_SIT when 'A' then 'Ativo' else 'Inativo' end as "
                                         "SITUACAO from MARCA");
        // Opens the list with its columns but no rows, as long as every brand has a code.
        d.filtroVazio = QStringLiteral(" Where MAR_COD is null");
        d.msgDuplicado = QStringLiteral("Marca já cadastrada!");
        return d;
    }();
    return d;
}

const ClassificacaoDef &SubMarca()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = sub("TFrmCadSubMarca", "Submarca (", "SUBMARCA", "SMR", "SMR_MAR", "PRO_MAR", "PRO_SMR");
        d.msgCodigoVazio = QStringLiteral("Favor informar o código!");
        d.msgDuplicado = QStringLiteral("Submarca já cadastrada!");
        d.msgEmUso = QStringLiteral("Submarca vinculado ao produto, favor verificar!");
        // Makes ValidaExclui add the code and name of the product it found to the message.
        d.msgEmUsoNomeiaProduto = true;
        return d;
    }();
    return d;
}

const ClassificacaoDef &Grupo()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = comSituacao("TFrmCadGrupo", "Grupos", "GRUPO", "GRU", "PRO_GRU",
                                         "select GRUPO.*, case GRU_SIT when 'A' then 'Ativo' else 'Inativo' end as "
                                         "SITUACAO from GRUPO");
        d.filtroVazio = QStringLiteral(" where GRU_COD is null");
        d.msgDuplicado = QStringLiteral("Grupo já cadastrado!");
        return d;
    }();
    return d;
}

const ClassificacaoDef &SubGrupo()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = sub("TFrmCadSubGrupo", "Subgrupo (", "SUBGRUPO", "SGR", "SGR_GRU", "PRO_GRU", "PRO_SGR");
        d.msgCodigoVazio = QStringLiteral("Favor Informar Código!");
        d.msgDuplicado = QStringLiteral("SubGrupo já Cadastrado!");
        d.msgEmUso = QStringLiteral("SubGrupo Vinculado ao Produto, Favor Verificar!");
        return d;
    }();
    return d;
}

const ClassificacaoDef &Colecao()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = comSituacao("TFrmCadColecao", "Coleções", "COLECAO", "CLO", "PRO_CLO",
                                         "select COLECAO.*, case CLO_SIT when 'A' then 'Ativo' else 'Inativo' end as "
                                         "SITUACAO from COLECAO ");
        d.filtroVazio = QStringLiteral(" where CLO_COD IS NULL ");
        d.msgDuplicado = QStringLiteral("Código da coleção já cadastrada!");
        d.tamanhoCodigo = 5;
        d.tagBotoes = -9;
        return d;
    }();
    return d;
}

const ClassificacaoDef &SubColecao()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d =
            sub("TFrmCadSubColecao", "Subcoleção (", "SUBCOLECAO", "SCL", "SCL_CLO", "PRO_CLO", "PRO_SCL");
        d.msgCodigoVazio = QStringLiteral("Favor informar código!");
        d.msgDuplicado = QStringLiteral("Subcoleção já cadastrada!");
        d.msgEmUso = QStringLiteral("Subcoleção vinculado ao produto, favor verificar!");
        return d;
    }();
    return d;
}

// The key and the typed code are different columns here: MDL_COD is the number that NovoRegistro
// fills, MDL_CCP the text the user enters. Duplicates are therefore searched by text.
const ClassificacaoDef &Modelo()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d;
        d.classe = QStringLiteral("TFrmCadModelo");
        d.caption = QStringLiteral("Modelos");
        d.tabela = QStringLiteral("MODELO");
        d.chave = QStringLiteral("MDL_COD");
        d.codigo = QStringLiteral("MDL_CCP");
        d.nome = QStringLiteral("MDL_NOM");
        d.situacao = QStringLiteral("MDL_SIT");
        d.campoProduto = QStringLiteral("PRO_MDL");
        d.sqlBase = QStringLiteral("select MODELO.*, \r       case MDL_SIT when 'A' then 'Ativo' else 'Inativo' end as "
                                   "SITUACAO \rfrom MODELO \rwhere MDL_COD > 0 \r");
        // These filters start with "and" because sqlBase already ends in a where clause, which
        // also keeps keys of zero or less out of every list.
        d.filtroAtivos = QStringLiteral("  and MDL_SIT = 'A' \r");
        d.filtroInativos = QStringLiteral("  and MDL_SIT = 'I' \r");
        // Added to MDL_COD > 0 this can never be true, so the list comes back empty.
        d.filtroVazio = QStringLiteral(" and MDL_COD is null");
        d.msgCodigoVazio = QStringLiteral("Favor informar código!");
        d.msgDuplicado = QStringLiteral("Modelo já cadastrado!");
        d.tamanhoCodigo = 10;
        return d;
    }();
    return d;
}

const ClassificacaoDef &Artigo()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = comSituacao("TFrmCadArtigo", "Artigos", "ARTIGO", "ATG", "PRO_ATG",
                                         "Select ARTIGO.*, case ATG_SIT when 'A' then 'Ativo' else 'Inativo' end as "
                                         "SITUACAO from ARTIGO");
        d.filtroVazio = QStringLiteral(" Where ATG_COD is null ");
        d.msgDuplicado = QStringLiteral("Artigo já cadastrado!");
        return d;
    }();
    return d;
}

const ClassificacaoDef &Cor()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d = comSituacao("TFrmCadCor", "Cores", "COR", "COR", "PRO_COR",
                                         "Select COR.*, case COR_SIT when 'A' then 'Ativo' else 'Inativo' end as "
                                         "SITUACAO from COR");
        d.filtroVazio = QStringLiteral(" Where COR_COD is null ");
        d.msgDuplicado = QStringLiteral("Cor já cadastrada!");
        return d;
    }();
    return d;
}

const ClassificacaoDef &Localizacao()
{
    static const ClassificacaoDef d = [] {
        ClassificacaoDef d;
        d.classe = QStringLiteral("TFrmCadLocalizacao");
        d.caption = QStringLiteral("Localização");
        d.tabela = QStringLiteral("LOCALIZACAO");
        d.chave = QStringLiteral("LOC_COD");
        d.codigo = QStringLiteral("LOC_CCP");
        d.nome = QStringLiteral("LOC_NOM");
        d.situacao = QStringLiteral("LOC_SIT");
        d.campoProduto = QStringLiteral("PRO_LOC");
        d.sqlBase = QStringLiteral("select LOC_COD, LOC_CCP, LOC_NOM, LOC_SIT,        case LOC_SIT             when 'A' "
                                   "then 'Ativo'             when 'I' then 'Inativo'        end as SITUACAO from "
                                   "LOCALIZACAO ");
        d.filtroAtivos = QStringLiteral(" where LOC_SIT = 'A'");
        d.filtroInativos = QStringLiteral(" where LOC_SIT = 'I'");
        // "All" here still means situation A or I; a location with another value, or null, is not
        // listed.
        d.filtroTodos = QStringLiteral(" where LOC_SIT in ('A','I')");
        // Has no leading space, so it relies on the space that closes sqlBase; without that, the
        // table name and "where" would run together.
        d.filtroVazio = QStringLiteral("where LOC_COD is null ");
        // Look-ups find a location by its code, so a second one with the same code is refused.
        d.msgDuplicado = QStringLiteral("Localização já cadastrada!");
        d.tamanhoCodigo = 10;
        return d;
    }();
    return d;
}

} // namespace Classificacoes

CadClassificacaoRules::CadClassificacaoRules(const ClassificacaoDef &def, FbDatabase &conexao, const Config &config,
                                             const QString &parametroPai)
    : m_def(def), m_conexao(conexao), m_config(config), m_qry(std::make_unique<TSQLQuery>(conexao))
{
    // Only a sub-registration reads the parent. " 12 " gives 12, while "", "abc" or a number too
    // large for an int leaves m_pai invalid; the other methods then use null or -1 in its place.
    if (!m_def.pai.isEmpty()) {
        bool ok = false;
        const int pai = parametroPai.trimmed().toInt(&ok);
        if (ok)
            m_pai = pai;
    }
}

// Defined here, where sqlquery.h is included, because unique_ptr needs the complete TSQLQuery type
// to delete it.
CadClassificacaoRules::~CadClassificacaoRules() = default;

// Joins the base select and one filter as plain text, so spacing and the where/and choice belong
// to the definition. For Marca, Ativos gives the select followed by " where MAR_SIT = 'A' ".
QString CadClassificacaoRules::SQLLista(SituacaoLista situacao) const
{
    // Without a situation field the requested situation is ignored and the whole list is returned.
    if (m_def.situacao.isEmpty())
        return m_def.sqlBase;
    switch (situacao) {
    case SituacaoLista::Ativos:
        return m_def.sqlBase + m_def.filtroAtivos;
    case SituacaoLista::Inativos:
        return m_def.sqlBase + m_def.filtroInativos;
    case SituacaoLista::Todos:
        break;
    }
    return m_def.sqlBase + m_def.filtroTodos;
}

// The result is empty only if the definition supplies filtroVazio; with a blank one this is the
// full select.
QString CadClassificacaoRules::SQLListaVazia() const { return m_def.sqlBase + m_def.filtroVazio; }

QVariantMap CadClassificacaoRules::ParametrosLista() const
{
    if (m_def.pai.isEmpty())
        return {};
    // A parent that is not a number is bound as null: no row matches.
    return {{QStringLiteral("PAI"), m_pai.isValid() ? m_pai : QVariant(QMetaType::fromType<int>())}};
}

// The configuration overrides the definition in two cases: colours when tcp is "C", and models. A
// dmd of 6 gives models 6 characters; a dmd of 0 falls back to 10.
int CadClassificacaoRules::TamanhoCodigo() const
{
    if (m_def.tabela == QLatin1String("COR") && m_config.tcp == QLatin1String("C"))
        return m_config.dco;
    if (m_def.tabela == QLatin1String("MODELO"))
        return m_config.dmd > 0 ? m_config.dmd : 10;
    return m_def.tamanhoCodigo;
}

// Only fills fields; it neither appends nor posts, so the caller must already have ds on the new
// record.
void CadClassificacaoRules::NovoRegistro(TClientDataSet &ds)
{
    QVariant proximo;
    if (m_def.pai.isEmpty())
        MaxCodigo(m_def.tabela, m_def.chave, qry(), proximo, true);
    else
        MaxCodigo(m_def.tabela, m_def.chave, qry(), proximo, true, QString(), {m_pai.isValid() ? m_pai.toInt() : -1},
                  {m_def.pai});
    // Writes the key, not the typed code: for models and locations MDL_CCP and LOC_CCP stay as
    // they were, for the user to fill.
    ds.FieldByName(m_def.chave)->SetAsInteger(proximo.toInt());
    // With an invalid parent the field is left untouched; the -1 used for numbering above is not
    // written to the record.
    if (!m_def.pai.isEmpty() && m_pai.isValid())
        ds.FieldByName(m_def.pai)->SetAsInteger(m_pai.toInt());
    if (!m_def.situacao.isEmpty()) {
        ds.FieldByName(m_def.situacao)->SetAsString(QStringLiteral("A"));
        // SITUACAO is calculated by the select, so a row not yet read from the database has to
        // receive its text here. FindField allows for a list without that column.
        if (TField *s = ds.FindField(QStringLiteral("SITUACAO")))
            s->SetAsString(TextoSituacao(QStringLiteral("A")));
    }
    // FieldByName expects both columns in the list, which COLECAO.* in the select provides.
    if (m_def.tabela == QLatin1String("COLECAO")) {
        ds.FieldByName(QStringLiteral("CLO_PDE"))->SetAsString(QStringLiteral("S"));
        ds.FieldByName(QStringLiteral("CLO_PMD"))->SetAsCurrency(Currency());
    }
}

// Measures the key that ds holds at the moment of the call. With a limit of 3, code 999 passes and
// 1000 is refused. Registrations other than colours are not limited here.
Recusa CadClassificacaoRules::ValidaInclusao(const TClientDataSet &ds) const
{
    if (m_def.tabela != QLatin1String("COR"))
        return std::nullopt;
    if (ds.FieldByName(m_def.chave)->AsString().size() > TamanhoCodigo())
        return RecusaCadastro{QStringLiteral("Não é possível incluir! Código ultrapassou o tamanho permitido!"), false,
                              QStringLiteral("DBGPesquisa")};
    return std::nullopt;
}

// The first refusal wins: blank code, then duplicate. Locations are checked for duplicates on
// every save, the others only when inserting.
Recusa CadClassificacaoRules::ValidaGrava(const TClientDataSet &ds, bool inserindo)
{
    // Trimmed first, so a code made only of blanks counts as empty.
    const QString codigo = ds.FieldByName(m_def.codigo)->AsString().trimmed();
    if (!m_def.msgCodigoVazio.isEmpty() && codigo.isEmpty())
        return RecusaCadastro{m_def.msgCodigoVazio, false, QStringLiteral("DBECodigo")};
    if (m_def.msgDuplicado.isEmpty())
        return std::nullopt;
    if (m_def.tabela == QLatin1String("LOCALIZACAO")) {
        // Another location with the typed code, inserting or not.
        const QVariant cod = ds.FieldByName(m_def.chave)->Value();
        // Leaves the record itself out of the search: saving location 7 adds "LOC_COD <> 7", so
        // keeping its own code is not taken for a duplicate. A null key has no row to leave out.
        const QString outra = cod.isNull() ? QString() : QStringLiteral("LOC_COD <> %1").arg(cod.toInt());
        if (!codigo.isEmpty() && existe(m_def.tabela, {m_def.codigo}, {codigo}, outra))
            return RecusaCadastro{m_def.msgDuplicado, false, QStringLiteral("DBECodigo")};
        return std::nullopt;
    }
    // A record being changed is already in the table and would be found as its own duplicate.
    if (!inserindo)
        return std::nullopt;
    bool numero = false;
    const int n = codigo.toInt(&numero);
    // A code that is the key is compared as a number, so "007" finds 7; text that is not a number
    // is searched as -1. For models the text is compared as typed, and "007" differs from "7".
    const QVariant valor = m_def.codigo == m_def.chave ? (numero ? QVariant(n) : QVariant(-1)) : QVariant(codigo);
    QStringList campos{m_def.codigo};
    QVariantList valores{valor};
    // The search stays within the parent: code 1 under brand 2 does not clash with code 1 under
    // brand 3.
    if (!m_def.pai.isEmpty()) {
        campos << m_def.pai;
        valores << (m_pai.isValid() ? m_pai.toInt() : -1);
    }
    if (existe(m_def.tabela, campos, valores))
        return RecusaCadastro{m_def.msgDuplicado, false, QStringLiteral("DBECodigo")};
    return std::nullopt;
}

// Refuses while a product still uses the record. A definition lacking the product field or the
// message skips the search.
Recusa CadClassificacaoRules::ValidaExclui(const TClientDataSet &ds)
{
    if (m_def.campoProduto.isEmpty() || m_def.msgEmUso.isEmpty())
        return std::nullopt;
    QStringList campos;
    QVariantList valores;
    if (m_def.pai.isEmpty()) {
        campos << m_def.campoProduto;
        valores << ds.FieldByName(m_def.chave)->AsInteger();
    } else {
        // Both fields are needed because sub codes repeat between parents: sub-group 4 of group 2
        // is in use only where PRO_GRU = 2 and PRO_SGR = 4. The parent comes from the row in ds,
        // not from m_pai.
        campos << m_def.campoProduto << m_def.campoProdutoSub;
        valores << ds.FieldByName(m_def.pai)->AsInteger() << ds.FieldByName(m_def.chave)->AsInteger();
    }
    if (!locateSqlBound(QStringLiteral("PRODUTO"), qry(), campos, valores, QStringLiteral("PRO_COD")))
        return std::nullopt;
    QString texto = m_def.msgEmUso;
    // The shared query still holds the product just found; another look-up before this point would
    // replace it.
    if (m_def.msgEmUsoNomeiaProduto)
        texto += QLatin1Char('\r') + qry().FieldByName(QStringLiteral("PRO_CCP"))->AsString() + QStringLiteral(" - ")
            + qry().FieldByName(QStringLiteral("PRO_NOM"))->AsString();
    return RecusaCadastro{texto, true, QStringLiteral("DBGPesquisa")};
}

// Anything but "A", an empty text included, reads as inactive.
QString CadClassificacaoRules::TextoSituacao(const QString &situacao)
{
    return situacao == QLatin1String("A") ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
}

// Trims before completing, so blanks around the typed text do not count as part of the code.
QString CadClassificacaoRules::CompletaCodigoModelo(const QString &digitado) const
{
    return CompletaZeros(digitado.trimmed(), m_config.dmd, m_config.dma);
}

// Compares the text exactly as received, so pass the code already completed by
// CompletaCodigoModelo. No record is left out of the search: a saved model's own code is refused
// too. An empty code passes here and is refused by ValidaGrava.
Recusa CadClassificacaoRules::ValidaCodigoModelo(const QString &codigo)
{
    if (codigo.isEmpty() || !existe(QStringLiteral("MODELO"), {QStringLiteral("MDL_CCP")}, {codigo}))
        return std::nullopt;
    return RecusaCadastro{QStringLiteral("Modelo já cadastrado!"), false, QStringLiteral("DBECodigo")};
}

// Fields and values pair up by position and must have the same length. The values are passed
// separately from the SQL, but condicao is SQL text, so build it only from converted numbers, as
// ValidaGrava does.
bool CadClassificacaoRules::existe(const QString &tabela, const QStringList &campos, const QVariantList &valores,
                                   const QString &condicao)
{
    return locateSqlBound(tabela, qry(), campos, valores, QString(), condicao);
}
