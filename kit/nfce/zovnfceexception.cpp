/*
 * Builds the kit's exception messages and appends a line to a log file while an exception object
 * is being constructed. A printf-like formatter turns a pattern and a list of variants into text,
 * which CreateFmt hands to the public constructor. Every construction ends in the protected
 * constructor, whose LogSpec decides whether a line is written and under which class name. Logging
 * therefore follows construction, not throwing: an exception that is built but never thrown still
 * leaves its line.
 */
#include <kit/nfce/zovnfceexception.h>
#include <platform/relogio.h>

#include <platform/fiscalxml/zovverudidu.h>
#include <platform/roots.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QLocale>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace nfce {

namespace {

QString formatOne(QChar kind, const QVariant &value, int precision)
{
    // Both cases of a letter act alike. Precision counts only for the floating kinds here; 'f'
    // prints 1234.5 as "1234.50", while 'n' prints "1.234,50" with Brazilian separators.
    switch (kind.toLower().unicode()) {
    case 'd':
        return QString::number(value.toLongLong());
    case 'u':
        return QString::number(value.toULongLong());
    case 'x':
        return QString::number(value.toULongLong(), 16).toUpper();
    case 'f':
        return QString::number(value.toDouble(), 'f', precision < 0 ? 2 : precision);
    case 'e':
        return QString::number(value.toDouble(), 'E', precision < 0 ? 15 : precision);
    case 'g':
        return QString::number(value.toDouble(), 'g', precision < 0 ? 15 : precision);
    case 'n':
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value.toDouble(), 'f', precision < 0 ? 2 : precision);
    default:
        return value.toString();
    }
}

// The number of the calling thread, as the error logs of the shop's other tills carry it.
long threadNumber()
{
    return long(::syscall(SYS_gettid));
}

} // namespace

QString FormatMsg(const QString &aFormat, const QVariantList &aArgs)
{
    QString out;
    int next = 0;
    const qsizetype n = aFormat.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = aFormat.at(i);
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out += c;
            continue;
        }
        // An escaped percent is settled before any width is read and uses up no argument.
        if (aFormat.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool left = false;
        if (j < n && aFormat.at(j) == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = 0;
        while (j < n && aFormat.at(j).isDigit())
            width = width * 10 + aFormat.at(j++).digitValue();
        int precision = -1;
        if (j < n && aFormat.at(j) == QLatin1Char('.')) {
            precision = 0;
            ++j;
            while (j < n && aFormat.at(j).isDigit())
                precision = precision * 10 + aFormat.at(j++).digitValue();
        }
        // An unknown letter or a cut-off placeholder yields just the percent sign. As i has not
        // moved, the characters after it are then copied as ordinary text, and no argument is
        // consumed.
        if (j >= n || !QStringLiteral("sduxfengSDUXFENG").contains(aFormat.at(j))) {
            out += c;
            continue;
        }
        const QChar kind = aFormat.at(j);
        // With the arguments used up the text is empty, yet it is still padded to the width below.
        QString text = next < aArgs.size() ? formatOne(kind, aArgs.at(next), precision) : QString();
        ++next;
        // For strings the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
        if (kind.toLower() == QLatin1Char('s') && precision >= 0)
            text.truncate(precision);
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
        // Resumes at the conversion letter, which the loop's increment then skips.
        i = j;
    }
    return out;
}

EzovException::EzovException(const QString &Msg, const QString &aPathLog) : EzovException(Msg, aPathLog, LogSpec{"EzovException", ""})
{
}

EzovException EzovException::CreateFmt(const QString &Msg, const QVariantList &Args, const QString &aPathLog)
{
    return EzovException(FormatMsg(Msg, Args), aPathLog);
}

// The class name arrives in spec because a virtual ClassName() called during base construction
// would not reach the derived override.
EzovException::EzovException(const QString &Msg, const QString &aPathLog, const LogSpec &spec) : PdvError(Msg)
{
    if (!spec.fileName || !*spec.fileName)
        return;
    const QString folder = aPathLog.isEmpty() ? PlatformRoots::programFolder() : TzovVerUdidu::ExpandPath(aPathLog);
    // Folder and name joined as paths: a folder given without its final separator still
    // gets the log inside it.
    const QString file = QDir(folder).filePath(QString::fromLatin1(spec.fileName));
    // Class name and message go in through one two-argument call, so a "%1" inside the message
    // stays literal instead of being replaced.
    const QString line = QStringLiteral("[%1] %2 - %3 : %4")
                             .arg(Relogio::agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")))
                             .arg(threadNumber())
                             .arg(QString::fromLatin1(spec.className), Msg);
    try {
        TzovVerUdidu::AppendToFile(line, file);
    } catch (const std::exception &e) {
        // The raiser's failure is what the operator must see; a log that cannot be written
        // is told apart.
        const QByteArray text = QStringLiteral("Não foi possível gravar o log de erro %1: %2\n").arg(file, errorText(e)).toUtf8();
        std::fputs(text.constData(), stderr);
        qWarning("%s", text.trimmed().constData());
    }
}

} // namespace nfce
