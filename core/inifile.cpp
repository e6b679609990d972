#include "inifile.h"

#include <core/formats.h>

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

// The lines of one INI file with the lookups and edits the Windows profile calls make.
class IniDocument {
public:
    QStringList lines;
    bool utf8Bom = false;

    static bool isHeader(const QString &line, QString *name)
    {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char('[')))
            return false;
        const int close = int(t.indexOf(QLatin1Char(']')));
        if (close < 0)
            return false;
        if (name)
            *name = t.mid(1, close - 1).trimmed();
        return true;
    }

    static bool isKey(const QString &line, QString *key, QString *value)
    {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            return false;
        const int eq = int(t.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            return false;
        if (key)
            *key = t.left(eq).trimmed();
        if (value)
            *value = t.mid(eq + 1).trimmed();
        return true;
    }

    static bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    // isKey on views of the line: a look-up walks every line of the section, and copies of
    // each key and value cost it more than the file's reading.
    static bool keyView(const QString &line, QStringView *key, QStringView *value)
    {
        const QStringView t = QStringView(line).trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            return false;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        *key = t.left(eq).trimmed();
        *value = t.mid(eq + 1).trimmed();
        return true;
    }

    static bool headerLine(const QString &line)
    {
        const QStringView t = QStringView(line).trimmed();
        return t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) >= 0;
    }

    int findSection(const QString &section, int from = 0) const
    {
        QString name;
        for (int i = from; i < lines.size(); ++i) {
            if (isHeader(lines.at(i), &name) && same(name, section))
                return i;
        }
        return -1;
    }

    int sectionEnd(int header) const
    {
        for (int i = header + 1; i < lines.size(); ++i) {
            if (headerLine(lines.at(i)))
                return i;
        }
        return int(lines.size());
    }

    int findKey(int header, const QString &ident, QString *value = nullptr) const
    {
        if (header < 0)
            return -1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i) {
            QStringView key, rest;
            if (keyView(lines.at(i), &key, &rest) && key.size() == ident.size()
                && key.compare(ident, Qt::CaseInsensitive) == 0) {
                if (value)
                    *value = rest.toString();
                return i;
            }
        }
        return -1;
    }

    bool value(const QString &section, const QString &ident, QString *value) const
    {
        return findKey(findSection(section), ident, value) >= 0;
    }

    QStringList keys(const QString &section) const
    {
        QStringList out;
        const int header = findSection(section);
        if (header < 0)
            return out;
        QString key;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i) {
            if (isKey(lines.at(i), &key, nullptr) && !out.contains(key, Qt::CaseInsensitive))
                out << key;
        }
        return out;
    }

    QStringList sections() const
    {
        QStringList out;
        QString name;
        for (const QString &line : lines) {
            if (isHeader(line, &name) && !out.contains(name, Qt::CaseInsensitive))
                out << name;
        }
        return out;
    }

    bool setValue(const QString &section, const QString &ident, const QString &value)
    {
        const int header = findSection(section);
        if (header < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']');
            lines << ident + QLatin1Char('=') + value;
            return true;
        }
        const int at = findKey(header, ident);
        if (at >= 0) {
            QString key;
            isKey(lines.at(at), &key, nullptr);
            lines[at] = key + QLatin1Char('=') + value;
            return true;
        }
        // After the section's last non-blank line, so a blank line before the next section stays.
        int insertAt = sectionEnd(header);
        while (insertAt > header + 1 && lines.at(insertAt - 1).trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, ident + QLatin1Char('=') + value);
        return true;
    }

    bool eraseSection(const QString &section)
    {
        bool changed = false;
        for (int header = findSection(section); header >= 0; header = findSection(section, header)) {
            lines.erase(lines.begin() + header, lines.begin() + sectionEnd(header));
            changed = true;
        }
        return changed;
    }

    bool deleteKey(const QString &section, const QString &ident)
    {
        const int header = findSection(section);
        bool changed = false;
        for (int at = findKey(header, ident); at >= 0; at = findKey(header, ident)) {
            lines.removeAt(at);
            changed = true;
        }
        return changed;
    }

    void setText(const QString &text)
    {
        lines.clear();
        QString current;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                lines << current;
                current.clear();
                if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
            } else {
                current += c;
            }
        }
        if (!current.isEmpty())
            lines << current;
    }
};

TCustomIniFile::TCustomIniFile(const QString &fileName, IniEncoding encoding)
    : m_fileName(fileName), m_encoding(encoding)
{
}

TCustomIniFile::~TCustomIniFile() = default;

std::shared_ptr<IniDocument> TCustomIniFile::loadFile() const
{
    auto doc = std::make_shared<IniDocument>();
    QFile file(m_fileName);
    if (!file.exists())
        return doc;
    if (!file.open(QIODevice::ReadOnly)) {
        setLastError(QStringLiteral("Não foi possível ler %1: %2").arg(m_fileName, file.errorString()));
        return doc;
    }
    QByteArray bytes = file.readAll();
    // A file saved by an editor as UTF-8 with a mark is read as UTF-8 whatever was asked.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc->utf8Bom = true;
        doc->setText(QString::fromUtf8(bytes.mid(3)));
    } else if (m_encoding == IniEncoding::Utf8) {
        doc->setText(QString::fromUtf8(bytes));
    } else {
        doc->setText(QString::fromLatin1(bytes));
    }
    return doc;
}

bool TCustomIniFile::saveFile(const IniDocument &doc)
{
    QString text;
    for (const QString &line : doc.lines)
        text += line + QLatin1String("\r\n");
    QByteArray bytes;
    if (doc.utf8Bom || m_encoding == IniEncoding::Utf8) {
        if (doc.utf8Bom)
            bytes = "\xEF\xBB\xBF";
        bytes += text.toUtf8();
    } else {
        for (QChar c : text) {
            if (c.unicode() > 0xFF) {
                setLastError(QStringLiteral("O caractere '%1' não pode ser gravado em %2").arg(c, m_fileName));
                return false;
            }
        }
        bytes = text.toLatin1();
    }
    // Windows does not create the folder of a profile file either.
    if (!QFileInfo(m_fileName).absoluteDir().exists()) {
        setLastError(QStringLiteral("Não foi possível gravar %1: pasta inexistente").arg(m_fileName));
        return false;
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)
        || (m_somenteDono && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || file.write(bytes) != bytes.size() || !file.commit()) {
        setLastError(QStringLiteral("Não foi possível gravar %1: %2").arg(m_fileName, file.errorString()));
        return false;
    }
    return true;
}

bool TCustomIniFile::checkNames(const QString &section, const QString &ident, const QString &value)
{
    // A line break, or a name that reads back as another line, would change other keys of the file.
    auto hasBreak = [](const QString &s) {
        return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    };
    const QString key = ident.trimmed();
    if (hasBreak(section) || section.contains(QLatin1Char(']')) || hasBreak(ident) || hasBreak(value)
        || key.isEmpty() || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('['))
        || key.startsWith(QLatin1Char(';'))) {
        setLastError(QStringLiteral("Seção, chave ou valor inválido para %1").arg(m_fileName));
        return false;
    }
    return true;
}

QString TCustomIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    QString value;
    return current()->value(section, ident, &value) ? value : defaultValue;
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    QString text = ReadString(section, ident, QString());
    bool ok = false;
    int value = 0;
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        text.remove(0, 1);
        base = 16;
    } else if (text.size() > 2 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text.remove(0, 2);
        base = 16;
    }
    if (base == 16 && (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))))
        return defaultValue;
    if (base == 16) {
        // Hexadecimal is a 32-bit pattern, so "$FFFFFFFF" is -1.
        const uint u = text.toUInt(&ok, 16);
        value = int(u);
    } else {
        value = text.toInt(&ok, 10);
    }
    return ok ? value : defaultValue;
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    const QString text = ReadString(section, ident, QString());
    return text.isEmpty() ? defaultValue : StrToFloatDef(text, defaultValue);
}

bool TCustomIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (!checkNames(section, ident, value))
        return false;
    const QString key = ident.trimmed();
    return change([&](IniDocument &doc) { return doc.setValue(section.trimmed(), key, value); });
}

bool TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    return WriteString(section, ident, FloatToStr(value));
}

QStringList TCustomIniFile::ReadSection(const QString &section) const
{
    return current()->keys(section);
}

QStringList TCustomIniFile::ReadSections() const
{
    return current()->sections();
}

QStringList TCustomIniFile::ReadSectionValues(const QString &section) const
{
    const auto doc = current();
    QStringList out;
    for (const QString &key : doc->keys(section)) {
        QString value;
        doc->value(section, key, &value);
        out << key + QLatin1Char('=') + value;
    }
    return out;
}

bool TCustomIniFile::SectionExists(const QString &section) const
{
    return !ReadSection(section).isEmpty();
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return current()->value(section, ident, nullptr);
}

bool TCustomIniFile::EraseSection(const QString &section)
{
    return change([&](IniDocument &doc) { return doc.eraseSection(section); });
}

bool TCustomIniFile::DeleteKey(const QString &section, const QString &ident)
{
    return change([&](IniDocument &doc) { return doc.deleteKey(section, ident); });
}

TIniFile::TIniFile(const QString &fileName, IniEncoding encoding) : TCustomIniFile(fileName, encoding) {}

std::shared_ptr<const IniDocument> TIniFile::current() const
{
    return loadFile();
}

bool TIniFile::change(const std::function<bool(IniDocument &)> &edit)
{
    const auto doc = loadFile();
    if (!edit(*doc))
        return true;
    return saveFile(*doc);
}

TMemIniFile::TMemIniFile(const QString &fileName, IniEncoding encoding)
    : TCustomIniFile(fileName, encoding), m_doc(loadFile())
{
}

TMemIniFile::~TMemIniFile() = default;

bool TMemIniFile::UpdateFile()
{
    return saveFile(*m_doc);
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return m_doc->findSection(section) >= 0;
}

QStringList TMemIniFile::GetStrings() const
{
    return m_doc->lines;
}

void TMemIniFile::SetStrings(const QStringList &lines)
{
    m_doc->setText(lines.join(QLatin1Char('\n')));
}

void TMemIniFile::Clear()
{
    m_doc->lines.clear();
}

std::shared_ptr<const IniDocument> TMemIniFile::current() const
{
    return m_doc;
}

bool TMemIniFile::change(const std::function<bool(IniDocument &)> &edit)
{
    edit(*m_doc);
    return true;
}
