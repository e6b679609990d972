// The fiscal components' XML and file utilities (XPath, tag values, schema validation, step logs,
// text, hash, Base64, gzip and file helpers): the in-process stand-in for the utility object of
// the signing and posting server the components were written against.
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What the XML service raises: malformed XML, a schema that refuses a document, a file that
// cannot be read or written, a failed post. message() is the text for the operator.
class EFiscalXmlError : public PdvError {
public:
    using PdvError::PdvError;
};

// A post the server never answered (no connection, or the time ran out): whether the request
// reached it is unknown, so what it carried may stand at the server.
class EFiscalSemResposta : public EFiscalXmlError {
public:
    using EFiscalXmlError::EFiscalXmlError;
};

// No connection to the server at all (its name not found, the connection refused): the request
// never left, so nothing it carried can stand at the server.
class EFiscalSemConexao : public EFiscalSemResposta {
public:
    using EFiscalSemResposta::EFiscalSemResposta;
};

// A post the server refused with an HTTP status (404 when the address has no service there).
class EFiscalHttpError : public EFiscalXmlError {
public:
    EFiscalHttpError(const QString &aMessage, int aStatus) : EFiscalXmlError(aMessage), m_status(aStatus) {}
    int status() const { return m_status; }

private:
    int m_status = 0;
};

// One object per caller; no state is shared between objects but the file lock of AppendToFile
// and the cache of parsed schemas. Outside XML is parsed without network access nor entity
// expansion. Texts are UTF-8 unless a helper says Windows-1252 ("ANSI").
class TzovVerUdidu {
public:
    // Step logs --------------------------------------------------------------------------------
    bool SaveLogToFile() const { return m_saveLogToFile; }
    void SetSaveLogToFile(bool save) { m_saveLogToFile = save; }
    // "yyyyMMddhhmmsszzz[-id]-sufix.xml".
    QString GetLogFileName(const QString &aSufix, const QString &aId = {}) const;
    // Writes aContent (UTF-8) into aLogFolder as aFilename, or as GetLogFileName names it, while
    // SaveLogToFile is on; returns the path written, empty when off. The folder is created.
    QString Log(const QString &aContent, const QString &aSufix, const QString &aId = {}, const QString &aFilename = {},
                const QString &aLogFolder = {});

    // XPath and tags ---------------------------------------------------------------------------
    // aNamespace declares prefixes as attributes do: xmlns:tec="http://...". True with the
    // node's XML (its text with aTextContent) in *aValue when a node matches.
    bool XPathSelectSingleNode(const QString &aXml, const QString &aXpath, QString *aValue, const QString &aNamespace = {},
                               bool aTextContent = false) const;
    QStringList XPathSelectNodes(const QString &aXml, const QString &aXpath, const QString &aNamespace = {},
                                 bool aTextContent = false) const;
    // Text of the first element named aTag (any namespace), inside the aIndex-th (from 0)
    // element named aParentTag when given, else the aIndex-th aTag of the document; empty when
    // absent.
    QString GetValueTag(const QString &aTag, const QString &aXml, const QString &aParentTag = {}, int aIndex = 0) const;
    // Namespace of the root element.
    QString GetXMLNamespace(const QString &aXml) const;

    // Schemas ----------------------------------------------------------------------------------
    // Raise EFiscalXmlError when the document does not satisfy the schema; the libxml2 messages
    // are then in ValidatorErrors ("linha N: text"), cleared at each call.
    void ValidateSchema(const QString &aXml, const QString &aURI, const QString &aXsdFileName);
    // The schema named by the document's schemaLocation, else "<root>_v<versao>.xsd", in the folder.
    void ValidateSchemaByDirectory(const QString &aXml, const QString &aSchemaDirectory);
    QStringList ValidatorErrors() const { return m_validatorErrors; }
    static bool IsValidXml(const QString &aXml);

    // Text -------------------------------------------------------------------------------------
    static QString RemoveAccents(const QString &aText);
    // Replaces only the accented characters listed in aCharacters by their plain letters.
    static QString DynamicRemoveAccents(const QString &aText, const QString &aCharacters);
    static QString RemoveBOM(const QString &aText);
    // Makes XML text safe to send: a bare "&" (one that starts no entity or character reference)
    // becomes "&amp;" and every non-ASCII character a numeric reference. Markup, existing
    // entities, CDATA sections and comments are left alone, so a whole note or envelope keeps
    // its meaning.
    static QString Escape(const QString &aText);
    // Numeric references of non-ASCII characters back into the characters.
    static QString Unescape(const QString &aText);
    // Every "&" that starts no entity or character reference becomes "&amp;".
    static QString ReplaceAmpersandToEntity(const QString &aValue);
    // Left zeros up to aLength; a longer text is kept.
    static QString Czro(const QString &aText, int aLength);
    static QString EncodeBase64(const QByteArray &aData);
    static QString EncodeBase64(const QString &aText) { return EncodeBase64(aText.toUtf8()); }
    // The decoded bytes as UTF-8 text.
    static QString DecodeBase64(const QString &aBase64);
    static QByteArray DecodeBase64Bytes(const QString &aBase64);
    // Base64, then gzip: the documents of the DF-e replies (docZip); UTF-8 text.
    static QString DecompressBase64Gz(const QString &aBase64);
    // The text in UTF-8, gzip-compressed (the compressed lot content).
    static QByteArray GZipString(const QString &aText);
    static QByteArray GUnzip(const QByteArray &aData);
    static QString HashSha1(const QString &aText);        // lower-case hex of the UTF-8 bytes
    static QString HashSha1Base64(const QString &aText);  // the digest in Base64
    static bool RegexIsMatch(const QString &aText, const QString &aPattern);
    static bool RegexIsMatchInsensitive(const QString &aText, const QString &aPattern);
    static QString RegexMatch(const QString &aText, const QString &aPattern);  // first match, empty when none
    static bool IsNumber(const QString &aText);
    // "-03:00", "+00:00": an offset from -12:00 to +14:00.
    static bool ValidateTimeZone(const QString &aText);
    static QStringList ParseString(const QString &aText, const QString &aDelimiter);
    // The value of "name=value" in a text of lines; empty when missing.
    static QString GetValueParam(const QString &aParams, const QString &aName);

    // Protection of stored secrets: AES-256-GCM under a key of the installation (32 bytes), the
    // result "ZOV1:" + Base64 of nonce, text and tag. Decrypt gives a text without that prefix back
    // unchanged (a value written in plain) and raises on a protected text it cannot open.
    static QString Encrypt(const QString &aText, const QByteArray &aKey);
    static QString Decrypt(const QString &aText, const QByteArray &aKey);
    static bool IsEncrypted(const QString &aText);
    // The installation's protection key kept in `aFile` (hex), made at first use and written
    // owner-only; raises when it cannot be made or read.
    static QByteArray InstallationKey(const QString &aFile);

    // Files and folders ------------------------------------------------------------------------
    // Windows paths through the platform roots; a relative path from the program's folder.
    static QString ExpandPath(const QString &aPath);
    static QString GetTempDir();
    // The folder with its final separator (a backslash, or "/" when the path already uses them).
    static QString FixSlash(const QString &aPath);
    static QString LoadFromFile(const QString &aFileName);      // Windows-1252
    static QString LoadFromFileUTF8(const QString &aFileName);  // a BOM is dropped
    static void SaveToFile(const QString &aFileName, const QString &aText);
    static void SaveToFileUtf8(const QString &aFileName, const QString &aText);
    // Appends aContent and a line end as one write, serialised between threads and processes.
    static void AppendToFile(const QString &aContent, const QString &aFileName);

    static QByteArray toWindows1252(const QString &aText);
    static QString fromWindows1252(const QByteArray &aBytes);

private:
    bool m_saveLogToFile = true;
    QStringList m_validatorErrors;
};
