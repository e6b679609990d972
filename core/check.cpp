/*
 * Logs a failed check and returns to its caller, while a service missing from the wiring is logged
 * and then thrown, so the operation that needed it stops.
 */
#include "check.h"

#include <QtCore/QDebug>

void pdvCheckFailed(const char *condition, const char *file, int line)
{
    QMessageLogger().critical("check failed: %s (%s:%d)", condition, file, line);
}

ServicoAusente::ServicoAusente(const QString &servico)
    : PdvError(QStringLiteral("Serviço não configurado nesta instalação do sistema: %1.").arg(servico)),
      m_servico(servico)
{
}

void servicoAusente(const char *servico, const char *file, int line)
{
    QMessageLogger().critical("service not wired: %s (%s:%d)", servico, file, line);
    throw ServicoAusente(QString::fromUtf8(servico));
}
