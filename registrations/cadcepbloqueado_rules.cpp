#include <registrations/cadcepbloqueado_rules.h>

QString CadCepBloqueadoRules::Titulo(const QString &municipio)
{
    return QStringLiteral("CEPs bloqueados - ") + municipio;
}

QString CadCepBloqueadoRules::SQLLista()
{
    return QStringLiteral("select * from CEPBLOQUEIO where CEP_MUN = :MUN");
}

bool CadCepBloqueadoRules::Editavel(const QString &prsOff)
{
    return prsOff.trimmed() == QLatin1String("S");
}

Result<QString> CadCepBloqueadoRules::ValidaCep(const QString &cep)
{
    const QString c = cep.trimmed();
    // The customer check compares the customer's CEP digits with the row: a hyphen cut to fit
    // the column ("12345-67") would block nothing.
    bool digitos = c.size() == 8;
    for (QChar ch : c)
        digitos = digitos && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!digitos)
        return Failure(QStringLiteral("Cep inválido. Favor verificar!"));
    return c;
}
