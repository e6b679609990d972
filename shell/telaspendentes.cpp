/*
 * Looks screen names up in a table that holds only its end entry, so `pendente` now answers false
 * for every name.
 */
#include "telaspendentes.h"

namespace {

const TelaPendente kPendentes[] = {
    // Movements.
    // Queries and reports.
    // Tools.
    // Fiscal menu.
    {nullptr, nullptr},
};

} // namespace

namespace TelasPendentes {

const TelaPendente *lista() { return kPendentes; }

bool pendente(const QString &tela)
{
    // The comparison is exact and case-sensitive; the null name stops the walk.
    for (const TelaPendente *p = kPendentes; p->tela; ++p)
        if (tela == QLatin1String(p->tela))
            return true;
    return false;
}

QString aviso(const QString &caption)
{
    return QStringLiteral("%1: esta função ainda não está disponível nesta versão do sistema.").arg(caption);
}

} // namespace TelasPendentes
