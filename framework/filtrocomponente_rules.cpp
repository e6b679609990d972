/*
 * Builds the two texts the option search needs, a dataset filter and a location caption, from
 * plain strings without touching any state.
 */
#include "filtrocomponente_rules.h"

#include <core/textutils.h>

namespace FiltroComponenteRules {

QString Filtro(const QString &busca, QString *limpo)
{
    if (busca.trimmed().size() < 3)
        return QString();
    const QString texto = LimpaTexto(busca.trimmed()).trimmed();
    if (limpo)
        *limpo = texto;
    QString filtro;
    // Cleaned text carries no quotes, so the words go into the filter as they are.
    for (const QString &palavra : texto.toUpper().split(QLatin1Char(' '))) {
        // Also drops the empty pieces that double spaces leave. Words NOTA, DE and SAIDA give the
        // conditions like '%NOTA%' or like '%SAIDA%'.
        if (palavra.size() <= 2)
            continue;
        filtro += filtro.isEmpty() ? QStringLiteral(" LABELTEXT like '%") : QStringLiteral(" or LABELTEXT like '%");
        filtro += palavra + QStringLiteral("%' ");
    }
    return filtro;
}

QString Local(const QStringList &captionsDeFora)
{
    QStringList partes;
    for (const QString &c : captionsDeFora)
        if (!c.trimmed().isEmpty())
            partes << c.trimmed();
    QString local = partes.join(QStringLiteral(" => "));
    // Blank captions were skipped above, so pages without a caption also end up under "Geral".
    if (local.isEmpty())
        local = QStringLiteral("Geral");
    return local.remove(QLatin1Char('&'));
}

} // namespace FiltroComponenteRules
