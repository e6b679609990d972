// The check of what cannot happen, which logs and recovers instead of ending the program.
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QtGlobal>

// Logs "check failed: <condition> (<file>:<line>)" as a critical message, which the program's
// log (core/log.h ProgramLog) keeps.
void pdvCheckFailed(const char *condition, const char *file, int line);

// PDV_CHECK(cond, action): when cond is false, logs where and runs action (return, continue,
// break, a fallback value); a till in the middle of a sale must not abort for a fault of ours.
// PDV_CHECK(c != nullptr, return false);
#define PDV_CHECK(cond, action)                                                                    \
    if (Q_LIKELY(cond)) {                                                                          \
    } else {                                                                                       \
        ::pdvCheckFailed(#cond, __FILE__, __LINE__);                                               \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (false)

// ServicoAusente: a service the program's wiring must give and did not, refused at the point that
// needs it instead of skipping what it would have checked or written. Its text tells the operator
// which service is missing; the wiring test counts these as failures.
class ServicoAusente : public PdvError {
public:
    explicit ServicoAusente(const QString &servico);
    QString servico() const { return m_servico; }

private:
    QString m_servico;
};

// Logs "service not wired: <servico> (<file>:<line>)" as a critical message and throws
// ServicoAusente. PDV_SERVICO_AUSENTE("NFC-e") at the point of use.
[[noreturn]] void servicoAusente(const char *servico, const char *file, int line);
#define PDV_SERVICO_AUSENTE(servico) ::servicoAusente(servico, __FILE__, __LINE__)
