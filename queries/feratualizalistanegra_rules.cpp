/*
 * Recognises a customer's document, finds the registered name and hands the update to
 * AtualizaListaNegraCliente. The class keeps references to the connection and the look-up dataset,
 * so both must outlive it.
 */
#include <queries/feratualizalistanegra_rules.h>

#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/validators.h>

TFerAtualizaListaNegraRules::TFerAtualizaListaNegraRules(FbDatabase &conexao, TSQLQuery &pesquisa,
                                                         ConectaMatrizListaNegra conectaMatriz)
    : m_conexao(conexao), m_pesquisa(pesquisa), m_conectaMatriz(std::move(conectaMatriz))
{
}

QStringList TFerAtualizaListaNegraRules::Tipos()
{
    return {QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("RUC"), QStringLiteral("EX")};
}

QString TFerAtualizaListaNegraRules::Mascara(const QString &tipo)
{
    if (tipo == QLatin1String("CPF"))
        return QStringLiteral("999.999.999-99;0; ");
    if (tipo == QLatin1String("CNPJ"))
        return QStringLiteral("99.999.999/9999-99;0; ");
    if (tipo == QLatin1String("EX"))
        return QStringLiteral("999999;0; ");
    return QString();
}

DocumentoListaNegra TFerAtualizaListaNegraRules::Reconhece(const QString &texto, const QString &tipoEscolhido)
{
    DocumentoListaNegra d{tipoEscolhido, texto.trimmed()};
    // A reference, so the tests below see the trimmed number and not the text as typed.
    const QString &t = d.inscricao;
    // Check digits decide before length alone: six characters mean a foreign code only after the
    // RUC test has failed. When nothing matches, the chosen type stands.
    if (t.size() == 14 && ValidarCNPJ(t))
        d.tipo = QStringLiteral("CNPJ");
    else if (t.size() == 11 && ValidarCPF(t))
        d.tipo = QStringLiteral("CPF");
    else if (ValidarRUC(t))
        d.tipo = QStringLiteral("RUC");
    else if (t.size() == 6)
        d.tipo = QStringLiteral("EX");
    // Reached with a short number only when EX was chosen and no test above matched. "42" becomes
    // "000042"; text that is no number, or a negative one, becomes "000000".
    if (d.tipo == QLatin1String("EX") && t.size() < 6) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        d.inscricao = QString::number(ok && n >= 0 ? n : 0).rightJustified(6, QLatin1Char('0'));
    }
    return d;
}

std::optional<QString> TFerAtualizaListaNegraRules::NomeCliente(const DocumentoListaNegra &documento)
{
    if (!locateSqlBound(QStringLiteral("CLIENTE"), m_pesquisa, {QStringLiteral("CLI_TIP"), QStringLiteral("CLI_INF")},
                        {documento.tipo, documento.inscricao}))
        return std::nullopt;
    // Reads the row the search has just left current, so nothing may move m_pesquisa in between.
    return m_pesquisa.FieldByName(QStringLiteral("CLI_RAZ"))->AsString();
}

bool TFerAtualizaListaNegraRules::Atualiza(const DocumentoListaNegra &documento)
{
    return AtualizaListaNegraCliente(m_conexao, documento.tipo, documento.inscricao, m_conectaMatriz);
}
