/*
 * Tests a CNPJ and an IE: an empty CNPJ passes, a blank IE fails, and otherwise the shared
 * validators decide.
 */
#include <fiscal/pdvpafregistros.h>

#include <core/validators.h>

bool CNPJValido(const QString &cnpj)
{
    return cnpj.isEmpty() || ValidarCNPJ(cnpj);
}

bool IEValida(const QString &ie, const QString &uf)
{
    if (ie.trimmed().isEmpty())
        return false;
    QString mensagem;
    return ValidaInscricaoEstadual(ie, uf, QStringLiteral("N"), mensagem) != InscricaoEstadualResultado::Recusada;
}
