// The check of what cannot happen, which logs and recovers instead of ending the program.
#pragma once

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
