// INI files as the shop's stations keep them: Windows semantics, Latin-1 text, CR LF lines.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class IniDocument;

enum class IniEncoding { Latin1, Utf8 };

// Common reading and writing of an INI file. Section and key names compare without case; spaces
// around names and values are dropped, values are otherwise kept exactly as written (no quoting,
// no escapes). The first of duplicate sections or keys wins. Lines starting with ';' are comments.
// Updating a key keeps the order of the other lines and their comments. A write that cannot be
// done (folder missing, read-only file, a text that the file's encoding cannot hold, a line break in
// a name or value) returns false and leaves the file as it was; lastError() says why.
class TCustomIniFile {
public:
    explicit TCustomIniFile(const QString &fileName, IniEncoding encoding = IniEncoding::Latin1);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    QString FileName() const { return m_fileName; }
    IniEncoding encoding() const { return m_encoding; }
    // A file that holds secrets (the installation's Credenciais.ini): written readable by its
    // owner only, also when it exists already with wider rights.
    void SetSomenteDono(bool somenteDono) { m_somenteDono = somenteDono; }
    QString lastError() const { return m_lastError; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Decimal, "$1F" or "0x1F"; anything else gives the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // An integer other than 0 is true ("1"/"0" as written); text that is not a number gives the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // Brazilian separators, "1234,5"; anything else gives the default.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    bool WriteString(const QString &section, const QString &ident, const QString &value);
    bool WriteInteger(const QString &section, const QString &ident, int value);
    bool WriteBool(const QString &section, const QString &ident, bool value);
    bool WriteFloat(const QString &section, const QString &ident, double value);

    // Key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    // "key=value" lines of a section.
    QStringList ReadSectionValues(const QString &section) const;
    // True when the section has at least one key.
    virtual bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &ident);
    // Writes pending changes; nothing to do for a file that is written on every call.
    virtual bool UpdateFile() = 0;

protected:
    // The document to read: the file as it is now, or the one held in memory.
    virtual std::shared_ptr<const IniDocument> current() const = 0;
    // Applies a change; returns false with lastError set when it cannot be kept.
    virtual bool change(const std::function<bool(IniDocument &)> &edit) = 0;

    std::shared_ptr<IniDocument> loadFile() const;
    bool saveFile(const IniDocument &doc);
    void setLastError(const QString &text) const { m_lastError = text; }

private:
    bool checkNames(const QString &section, const QString &ident, const QString &value);

    QString m_fileName;
    IniEncoding m_encoding;
    bool m_somenteDono = false;
    mutable QString m_lastError;
};

// Reads the file again on every call and writes it at once, through a temporary file renamed over
// it, so other programs of the station see each change and the file is never left half written.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString &fileName, IniEncoding encoding = IniEncoding::Latin1);
    bool UpdateFile() override { return true; }

protected:
    std::shared_ptr<const IniDocument> current() const override;
    bool change(const std::function<bool(IniDocument &)> &edit) override;
};

// Reads the file once; changes stay in memory until UpdateFile().
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const QString &fileName, IniEncoding encoding = IniEncoding::Latin1);
    ~TMemIniFile() override;

    bool UpdateFile() override;
    // True when the section header is present, keys or not.
    bool SectionExists(const QString &section) const override;
    // The whole content as lines, and replacing it (the file is written by UpdateFile only).
    QStringList GetStrings() const;
    void SetStrings(const QStringList &lines);
    void Clear();

protected:
    std::shared_ptr<const IniDocument> current() const override;
    bool change(const std::function<bool(IniDocument &)> &edit) override;

private:
    std::shared_ptr<IniDocument> m_doc;
};
