/*
 * Stateless rules behind the account screen: they turn the mask setting into an edit mask, convert
 * the accounting code between its stored and displayed forms, and choose the index for a title
 * click from the index currently in use.
 */
#include <registrations/cadplano_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/formats.h>

QString CadPlanoRules::SQLLista()
{
    return QStringLiteral("select PLANODECONTAS.*, case when PLA_TIP = 'S' then 'Sintética' else 'Analítica' end "
                          "as TIPO from PLANODECONTAS");
}

// "9.9.99" becomes "9.9.99;0;". A blank setting gives an empty string, which both conversions
// below take as "no mask".
QString CadPlanoRules::MascaraContabil(const QString &mascara)
{
    const QString m = mascara.trimmed();
    return m.isEmpty() ? QString() : m + QStringLiteral(";0;");
}

QString CadPlanoRules::ContabilGravado(const QString &mascara, const QString &texto)
{
    return mascara.isEmpty() ? texto.trimmed() : MaskStrip(mascara, texto).trimmed();
}

// A blank code is returned as it is, so that the list doesn't show the bare literals of the mask.
QString CadPlanoRules::ContabilExibido(const QString &mascara, const QString &gravado)
{
    return mascara.isEmpty() || gravado.trimmed().isEmpty()
               ? gravado
               : MaskApply(mascara, gravado.trimmed(), QLatin1Char(' ')).trimmed();
}

// Only the ascending index turns into the descending one; coming from any other order, the
// accounting code starts ascending.
OrdemPlano CadPlanoRules::Ordem(const QString &campo, const QString &indiceAtual)
{
    if (campo.compare(QLatin1String("PLA_CTB"), Qt::CaseInsensitive) == 0) {
        if (indiceAtual == QLatin1String("CrescentePLA_CTB"))
            return {QStringLiteral("DecrescentePLA_CTB"), QStringLiteral("PLA_CTB"), true};
        return {QStringLiteral("CrescentePLA_CTB"), QStringLiteral("PLA_CTB"), false};
    }
    return {QStringLiteral("CrescentePLA_CTBNOM"), QStringLiteral("PLA_CTB;PLA_NOM"), false};
}

bool CadPlanoRules::DestacaLinhaAtual(const TClientDataSet &propriedade)
{
    return Propriedades(propriedade).texto(QStringLiteral("PRS_GSCL")).trimmed() == QLatin1String("S");
}

QString CadPlanoRules::TextoTipo(const QString &tipo)
{
    return tipo.trimmed() == QLatin1String("S") ? QStringLiteral("Sintética") : QStringLiteral("Analítica");
}
