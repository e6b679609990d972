/*
 * Two steps give every path: a root is taken from its environment variable or from a default, and
 * mapWindowsPath() hangs the rest of a Windows path under one of those roots. The variables are
 * read again on each call, so a changed one takes effect at once.
 */
#include "roots.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

QString withSlash(QString path)
{
    path = QDir::cleanPath(path);
    // cleanPath drops a trailing slash except on "/" itself, so the test keeps the root from
    // becoming "//".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString envOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    // A variable set to nothing counts as unset.
    return withSlash(value.isEmpty() ? fallback : value);
}

QString xdgHome(const char *var, const char *fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(var);
    if (!value.isEmpty())
        return value;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

} // namespace

namespace PlatformRoots {

QString allUsersData()
{
    return envOr("PDV_DATA_ROOT", xdgHome("XDG_DATA_HOME", ".local/share") + QStringLiteral("/zelto-pdv/ProgramData"));
}

QString userProfile()
{
    return envOr("PDV_USER_ROOT", xdgHome("XDG_CONFIG_HOME", ".config") + QStringLiteral("/zelto-pdv/User"));
}

QString publicDocuments()
{
    return envOr("PDV_DOCUMENTS_ROOT", xdgHome("XDG_DATA_HOME", ".local/share") + QStringLiteral("/zelto-pdv/PublicDocuments"));
}

QString programFolder()
{
    // applicationDirPath() needs the application object; before it exists the current folder
    // stands in.
    QString fallback = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return envOr("PDV_PROGRAM_ROOT", fallback);
}

QString mapWindowsPath(const QString &windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):/"));
    const auto m = drive.match(p);
    if (!m.hasMatch())
        return p;
    QString rest = p.mid(3);
    const auto stripPrefix = [&rest](const QString &prefix) {
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
            rest = rest.mid(prefix.size());
            return true;
        }
        return false;
    };
    // Tested before the user folders, whose pattern would also take "Users/Public/". The second
    // form catches the folder named without its final slash.
    if (stripPrefix(QStringLiteral("Users/Public/Documents/")) || stripPrefix(QStringLiteral("Users/Public/Documents")))
        return publicDocuments() + rest;
    if (stripPrefix(QStringLiteral("ProgramData/")))
        return allUsersData() + rest;
    static const QRegularExpression userDir(QStringLiteral("^Users/[^/]+/?"), QRegularExpression::CaseInsensitiveOption);
    const auto um = userDir.match(rest);
    if (um.hasMatch())
        return userProfile() + rest.mid(um.capturedLength());
    // "c:\MONITOR\x.txt" becomes "C/MONITOR/x.txt" under the data root; the upper-case letter
    // keeps "c:" and "C:" in one folder where file names are case-sensitive.
    return allUsersData() + m.captured(1).toUpper() + QLatin1Char('/') + rest;
}

} // namespace PlatformRoots
