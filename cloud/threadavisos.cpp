/*
 * Polls the hub for current notices in a loop and sleeps between polls on a condition variable, so
 * that Termina can wake it; the mutex guards m_termina.
 */
#include <cloud/threadavisos.h>
#include <platform/relogio.h>

#include <QtCore/QDeadlineTimer>

#include <utility>

ThreadAvisos::ThreadAvisos(QString sistema, TControllerAviso controller, int intervaloMs)
    : m_sistema(std::move(sistema)),
      m_controller(std::move(controller)),
      m_intervaloMs(intervaloMs)
{
}

ThreadAvisos::~ThreadAvisos()
{
    // A QThread must not be destroyed while it runs, so the flag goes first and wait() then joins
    // it.
    Termina();
    wait();
}

void ThreadAvisos::Termina()
{
    QMutexLocker l(&m_mutex);
    m_termina = true;
    m_acorda.wakeAll();
}

void ThreadAvisos::run()
{
    for (;;) {
        {
            QMutexLocker l(&m_mutex);
            if (m_termina)
                return;
        }
        try {
            const QDate hoje = Relogio::hoje();
            emit temAvisos(!m_controller.Lista(filtroAvisos(m_sistema, QStringLiteral("aviso"), hoje)).isEmpty());
        } catch (...) {
            // The icon stays as it was until a poll answers.
        }
        QMutexLocker l(&m_mutex);
        QDeadlineTimer prazo(m_intervaloMs);
        // A wake-up before the deadline without the flag just resumes the remaining wait.
        while (!m_termina && !prazo.hasExpired())
            m_acorda.wait(&m_mutex, prazo);
        if (m_termina)
            return;
    }
}
