#include "check.h"

#include <QtCore/QDebug>

void pdvCheckFailed(const char *condition, const char *file, int line)
{
    QMessageLogger().critical("check failed: %s (%s:%d)", condition, file, line);
}
