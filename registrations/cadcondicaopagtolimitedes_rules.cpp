/*
 * Supplies the statement, defaults, save check and display texts for the discount caps of a
 * payment condition. The price-list kinds arrive as a quoted SQL list such as 'V','A', which both
 * filters the list and decides the kind a new cap starts with. Only NovoRegistro touches the
 * database, to get the next code; the rest works on its arguments alone.
 */
#include <registrations/cadcondicaopagtolimitedes_rules.h>

#include <core/clientdataset.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>

CadCondicaoPagtoLimiteDesRules::CadCondicaoPagtoLimiteDesRules(FbDatabase &conexao)
    : m_qry(std::make_unique<TSQLQuery>(conexao))
{
}

CadCondicaoPagtoLimiteDesRules::~CadCondicaoPagtoLimiteDesRules() = default;

// The kinds are joined into the statement as text, since one parameter cannot stand for a list.
// Hence only the exact texts 'V' and 'A' are taken over; everything else, an empty text included,
// becomes both kinds.
QString CadCondicaoPagtoLimiteDesRules::SQLLista(const QString &pautas)
{
    QString tipos = pautas.trimmed();
    if (tipos != QLatin1String("'V'") && tipos != QLatin1String("'A'"))
        tipos = QStringLiteral("'V','A'");
    return QStringLiteral("select CONDICAOPAGTOLIMITEDESC.*, cast('' as varchar(30)) as FORMAS, "
                          "cast('' as varchar(10)) as PAUTA from CONDICAOPAGTOLIMITEDESC"
                          " where CLD_CDP = :CDP   and CLD_FLJ = :FLJ   and CLD_TIP in (")
           + tipos + QLatin1Char(')');
}

// Quotes are dropped before the first letter is read: 'V','A' becomes V,A and gives V, while 'A'
// gives A. An empty list also gives V.
QString CadCondicaoPagtoLimiteDesRules::PrimeiraPauta(const QString &pautas)
{
    const QString letras = QString(pautas).remove(QLatin1Char('\'')).trimmed();
    return letras.startsWith(QLatin1Char('A')) ? QStringLiteral("A") : QStringLiteral("V");
}

// A blank description gives an empty title, which the screen replaces with its general one.
QString CadCondicaoPagtoLimiteDesRules::Titulo(const QString &descricao)
{
    return descricao.trimmed().isEmpty() ? QString()
                                         : QStringLiteral("Limite da condição (") + descricao + QLatin1Char(')');
}

// Condition and method come from the parameter, not from the user, so the new cap matches the
// filter of the open list.
void CadCondicaoPagtoLimiteDesRules::NovoRegistro(TClientDataSet &ds, const TParametroLimite &p)
{
    QVariant codigo;
    MaxCodigo(QStringLiteral("CONDICAOPAGTOLIMITEDESC"), QStringLiteral("CLD_COD"), *m_qry, codigo, true);
    ds.FieldByName(QStringLiteral("CLD_COD"))->SetAsInteger(codigo.toInt());
    ds.FieldByName(QStringLiteral("CLD_CDP"))->SetAsInteger(p.FCondicao);
    ds.FieldByName(QStringLiteral("CLD_FLJ"))->SetAsInteger(p.FFormaLoja);
    ds.FieldByName(QStringLiteral("CLD_TIP"))->SetAsString(PrimeiraPauta(p.FPauta));
}

// Currency() is zero, so zero and negative values are both refused. The amount is tested first,
// and only one refusal is reported at a time.
Recusa CadCondicaoPagtoLimiteDesRules::VerificaGravacao(const Currency &valor, const Currency &percentual)
{
    if (valor <= Currency())
        return RecusaCadastro(QStringLiteral("Valor inválido, favor verificar!"), false, QStringLiteral("DBEValor"));
    if (percentual <= Currency())
        return RecusaCadastro(QStringLiteral("Percentual inválido, favor verificar!"), false,
                              QStringLiteral("DBEPercentual"));
    return std::nullopt;
}

QString CadCondicaoPagtoLimiteDesRules::TextoForma(int forma)
{
    // The index is the method code. Adding a text means raising the upper bound below as well,
    // which keeps other codes from reading past the array and gives them an empty text.
    static const char *const textos[] = {"Nenhuma",       "1 - Dinheiro",  "2 - Cheque", "3 - Cartão",
                                         "4 - Crediário", "5 - Cred Shop", "6 - Folha",  "7 - Boleto / Dep. Bancário"};
    return forma >= 0 && forma <= 7 ? QString::fromUtf8(textos[forma]) : QString();
}

QString CadCondicaoPagtoLimiteDesRules::TextoPauta(const QString &tipo)
{
    // Any kind other than V, a blank included, reads as Atacado.
    return tipo.trimmed() == QLatin1String("V") ? QStringLiteral("Varejo") : QStringLiteral("Atacado");
}
