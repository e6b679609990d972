/*
 * Provides helpers for XML queries, schema validation, text encoding, files, compression and
 * protected values. XML methods take the document as text, parse it anew on each call and hand
 * back copied text, so no node outlives the call. Malformed XML, unreadable files, refused schemas
 * and failed cryptography are raised as EFiscalXmlError. Validations share one process-wide schema
 * cache behind a mutex, while each object keeps the error list of its latest validation, cleared
 * when the next one starts. File loads, saves and appends first resolve their path through
 * ExpandPath.
 */
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/relogio.h>

#include <platform/fiscalxml/xmldocument.h>
#include <platform/roots.h>

#include <algorithm>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five unassigned codes.
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QByteArray readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscalXmlError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, f.errorString()));
    return f.readAll();
}

// QSaveFile writes to a temporary file and replaces the target only at commit, so a failed write
// leaves the earlier file whole and a reader does not meet a half-written one.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    const QFileInfo info(fileName);
    QDir().mkpath(info.absolutePath());
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFiscalXmlError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, f.errorString()));
}

// Parsed schemas by path: parsing the note's schema takes long and a parsed one can be shared
// by validations on several threads.
struct SchemaCache {
    // Held for lookups and inserts alike. Entries are not removed, so a schema file changed on
    // disk is read again only by a new process.
    std::mutex mutex;
    QHash<QString, std::shared_ptr<xmlSchema>> schemas;
};

SchemaCache &schemaCache()
{
    static SchemaCache cache;
    return cache;
}

// Callback for libxml2, for schema parsing as well as validation: userData must be a QStringList
// that lives until that run ends. The messages come with a line break at the end, hence the trim.
void collectError(void *userData, xmlErrorPtr error)
{
    auto *errors = static_cast<QStringList *>(userData);
    if (error && error->message)
        errors->append(QStringLiteral("linha %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

// Returns the cached schema or parses and stores it. The lock is held during the parse, so threads
// asking for the same schema parse it once and the others wait. A failed parse is not stored, and
// the next call tries again; errors is filled only when a parse takes place.
std::shared_ptr<xmlSchema> loadSchema(const QString &path, QStringList *errors)
{
    SchemaCache &cache = schemaCache();
    // The absolute path is the key, so a relative and a full spelling of one file share an entry.
    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(cache.mutex);
    if (auto found = cache.schemas.value(key))
        return found;
    if (!QFileInfo::exists(key))
        throw EFiscalXmlError(QStringLiteral("Arquivo de esquema não encontrado: %1").arg(path));
    const QByteArray file = QFile::encodeName(key);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.constData());
    xmlSchemaSetParserStructuredErrors(parser, collectError, errors);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema)
        throw EFiscalXmlError(QStringLiteral("Não foi possível ler o esquema %1: %2").arg(path, errors->value(0)));
    std::shared_ptr<xmlSchema> shared(schema, xmlSchemaFree);
    cache.schemas.insert(key, shared);
    return shared;
}

// Evaluates an XPath with the prefixes of aNamespace; calls visit for every node found.
template <typename Visit>
void evalXPath(const XmlDocument &doc, const QString &xpath, const QString &aNamespace, Visit visit)
{
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc.doc());
    // Relative paths (".//x") start at the document.
    ctx->node = reinterpret_cast<xmlNodePtr>(doc.doc());
    // Only prefixed declarations count: xmlns:n="urn:x" lets the query say //n:item. A default
    // xmlns="urn:x" registers nothing, and in XPath 1.0 an unprefixed name matches only elements
    // without a namespace.
    static const QRegularExpression decl(QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*[\"']([^\"']*)[\"']"));
    for (auto it = decl.globalMatch(aNamespace); it.hasNext();) {
        const auto m = it.next();
        xmlXPathRegisterNs(ctx, BAD_CAST m.captured(1).toUtf8().constData(), BAD_CAST m.captured(2).toUtf8().constData());
    }
    const QByteArray expr = xpath.toUtf8();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expr.constData(), ctx);
    if (!result) {
        xmlXPathFreeContext(ctx);
        throw EFiscalXmlError(QStringLiteral("Expressão XPath inválida: %1").arg(xpath));
    }
    // An expression that yields a number, text or boolean, such as count(//item), is valid but
    // visits nothing, so callers see it as no match.
    if (result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            visit(result->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
}

// Elements of a local name in document order.
void collectByName(xmlNodePtr node, const QByteArray &name, QList<xmlNodePtr> *out)
{
    // Walks the node and its following siblings, each element before its children. Namespaces are
    // ignored, and an element nested in another of the same name is listed too.
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            if (name == reinterpret_cast<const char *>(n->name))
                out->append(n);
            collectByName(n->children, name, out);
        }
    }
}

// The \G and the anchored match tie the test to this very position. Without them, the bare
// ampersand in "A & B &lt;" would pass on the strength of the entity further along.
bool isEntityStart(const QString &text, qsizetype at)
{
    static const QRegularExpression entity(QStringLiteral("\\G&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z_][\\w.-]*);"));
    return entity.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

// Canonical decomposition splits "ç" into "c" and a combining cedilla, and dropping the mark
// leaves "c". A character with no such decomposition, such as "€", comes back as it is.
QString plainLetter(QChar c)
{
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar d : decomposed) {
        if (d.category() != QChar::Mark_NonSpacing)
            out += d;
    }
    return out;
}

// With only null, every non-ASCII character is treated; otherwise just those listed in it, and the
// rest are copied untouched.
QString removeAccentsOf(const QString &text, const QString *only)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;  // a note is nearly always plain ASCII already
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80 || (only && !only->contains(c))) {
            out += c;
            continue;
        }
        // The ordinal signs º and ª have no canonical decomposition, so plainLetter would leave
        // them in: "Nº 1ª" becomes "No 1a".
        if (c == QChar(0x00BA))
            out += QLatin1Char('o');
        else if (c == QChar(0x00AA))
            out += QLatin1Char('a');
        else
            out += plainLetter(c);
    }
    return out;
}

} // namespace

// ---- step logs --------------------------------------------------------------------------------

QString TzovVerUdidu::GetLogFileName(const QString &aSufix, const QString &aId) const
{
    // The time comes first, down to the millisecond, so names sort in the order they were made. An
    // empty id drops its part together with its hyphen.
    QString name = Relogio::agora().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    if (!aId.isEmpty())
        name += QLatin1Char('-') + aId;
    return name + QLatin1Char('-') + aSufix + QStringLiteral(".xml");
}

QString TzovVerUdidu::Log(const QString &aContent, const QString &aSufix, const QString &aId, const QString &aFilename,
                          const QString &aLogFolder)
{
    // With logging off nothing is written, and the empty result tells the caller that there is no
    // file.
    if (!m_saveLogToFile)
        return {};
    const QString name = aFilename.isEmpty() ? GetLogFileName(aSufix, aId) : aFilename;
    const QString folder = aLogFolder.isEmpty() ? PlatformRoots::programFolder() + QStringLiteral("Log") : ExpandPath(aLogFolder);
    // Only the last part of the name is kept: a folder inside aFilename is dropped, and the log
    // goes to aLogFolder or, when that is empty, to Log under the program's folder.
    const QString path = QDir(folder).filePath(QFileInfo(ExpandPath(name)).fileName());
    writeFile(path, aContent.toUtf8());
    return path;
}

// ---- XPath and tags ---------------------------------------------------------------------------

bool TzovVerUdidu::XPathSelectSingleNode(const QString &aXml, const QString &aXpath, QString *aValue,
                                         const QString &aNamespace, bool aTextContent) const
{
    const XmlDocument doc(aXml);
    bool found = false;
    evalXPath(doc, aXpath, aNamespace, [&](xmlNodePtr node) {
        // evalXPath visits every node and cannot be stopped, so the nodes after the first are
        // passed over here.
        if (found)
            return;
        found = true;
        if (aValue)
            *aValue = aTextContent ? XmlDocument::nodeText(node) : XmlDocument::nodeXml(node);
    });
    // Clears the caller's variable so that a value left from an earlier query is not taken for
    // this one's result.
    if (!found && aValue)
        aValue->clear();
    return found;
}

QStringList TzovVerUdidu::XPathSelectNodes(const QString &aXml, const QString &aXpath, const QString &aNamespace,
                                           bool aTextContent) const
{
    const XmlDocument doc(aXml);
    QStringList out;
    evalXPath(doc, aXpath, aNamespace, [&](xmlNodePtr node) {
        out << (aTextContent ? XmlDocument::nodeText(node) : XmlDocument::nodeXml(node));
    });
    return out;
}

// The meaning of aIndex depends on aParentTag. Without a parent it picks the nth aTag of the whole
// document; with one it picks the nth parent and then the first aTag inside it. So ("xProd", xml,
// "det", 1) reads the second det, and gives an empty text if that det has no xProd instead of
// sliding on to a later one. Indexes start at 0, and one out of range gives an empty text.
QString TzovVerUdidu::GetValueTag(const QString &aTag, const QString &aXml, const QString &aParentTag, int aIndex) const
{
    const XmlDocument doc(aXml);
    QList<xmlNodePtr> nodes;
    if (aParentTag.isEmpty()) {
        collectByName(doc.root(), aTag.toUtf8(), &nodes);
        return aIndex >= 0 && aIndex < nodes.size() ? XmlDocument::nodeText(nodes.at(aIndex)) : QString();
    }
    QList<xmlNodePtr> parents;
    collectByName(doc.root(), aParentTag.toUtf8(), &parents);
    if (aIndex < 0 || aIndex >= parents.size())
        return {};
    // The search starts at the parent's children: starting at the parent itself would also run
    // through its following siblings and find their tags.
    collectByName(parents.at(aIndex)->children, aTag.toUtf8(), &nodes);
    return nodes.isEmpty() ? QString() : XmlDocument::nodeText(nodes.first());
}

QString TzovVerUdidu::GetXMLNamespace(const QString &aXml) const
{
    const XmlDocument doc(aXml);
    const xmlNodePtr root = doc.root();
    return root->ns && root->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(root->ns->href)) : QString();
}

// ---- schemas ----------------------------------------------------------------------------------

void TzovVerUdidu::ValidateSchema(const QString &aXml, const QString &aURI, const QString &aXsdFileName)
{
    m_validatorErrors.clear();
    const XmlDocument doc(aXml);
    const xmlNodePtr root = doc.root();
    const QString ns = root->ns && root->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(root->ns->href)) : QString();
    // A wrong namespace is reported before the schema is loaded, as one clear message. An empty
    // aURI skips this check and leaves the matter to the schema.
    if (!aURI.isEmpty() && ns != aURI) {
        m_validatorErrors << QStringLiteral("linha %1: o elemento %2 não está no namespace %3")
                                 .arg(doc.root()->line)
                                 .arg(XmlDocument::localName(doc.root()), aURI);
        throw EFiscalXmlError(QStringLiteral("XML inválido pelo esquema %1:\n%2")
                                  .arg(QFileInfo(aXsdFileName).fileName(), m_validatorErrors.join(QLatin1Char('\n'))));
    }
    // Problems in the schema file are collected apart from m_validatorErrors, which is kept for
    // what is wrong with the document.
    QStringList parseErrors;
    const std::shared_ptr<xmlSchema> schema = loadSchema(ExpandPath(aXsdFileName), &parseErrors);
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema.get());
    xmlSchemaSetValidStructuredErrors(valid, collectError, &m_validatorErrors);
    const int result = xmlSchemaValidateDoc(valid, doc.doc());
    xmlSchemaFreeValidCtxt(valid);
    // A positive result means an invalid document and a negative one a failure inside the
    // validator; both are refused. The list gets a general line when the library reported nothing,
    // so a refusal by the schema always leaves at least one entry.
    if (result != 0) {
        if (m_validatorErrors.isEmpty())
            m_validatorErrors << QStringLiteral("linha 0: documento recusado pelo esquema");
        throw EFiscalXmlError(QStringLiteral("XML inválido pelo esquema %1:\n%2")
                                  .arg(QFileInfo(aXsdFileName).fileName(), m_validatorErrors.join(QLatin1Char('\n'))));
    }
}

void TzovVerUdidu::ValidateSchemaByDirectory(const QString &aXml, const QString &aSchemaDirectory)
{
    // Cleared here too, since the parse below can throw before ValidateSchema gets to clear the
    // list.
    m_validatorErrors.clear();
    QString xsd;
    QString versao;
    QString root;
    QString ns;
    {
        const XmlDocument doc(aXml);
        root = XmlDocument::localName(doc.root());
        if (xmlChar *v = xmlGetProp(doc.root(), BAD_CAST "versao")) {
            versao = QString::fromUtf8(reinterpret_cast<const char *>(v));
            xmlFree(v);
        }
        // schemaLocation holds pairs of namespace and file. The last entry is taken and cut to its
        // file name, so "urn:x pasta/nota_v4.00.xsd" gives nota_v4.00.xsd, which is then looked up
        // in aSchemaDirectory whatever folder the document named.
        if (xmlChar *loc = xmlGetNsProp(doc.root(), BAD_CAST "schemaLocation",
                                        BAD_CAST "http://www.w3.org/2001/XMLSchema-instance")) {
            const QStringList parts = QString::fromUtf8(reinterpret_cast<const char *>(loc)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            xmlFree(loc);
            if (!parts.isEmpty())
                xsd = QFileInfo(parts.last()).fileName();
        }
        ns = doc.root()->ns && doc.root()->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(doc.root()->ns->href)) : QString();
    }
    // Without a schemaLocation the name is built from the root and its version: root NFe with
    // versao 4.00 gives NFe_v4.00.xsd. The case of the root's name is kept, which matters on a
    // case-sensitive file system.
    if (xsd.isEmpty())
        xsd = root + QStringLiteral("_v") + versao + QStringLiteral(".xsd");
    // The namespace passed is the document's own, so the check in ValidateSchema cannot fail here
    // and the schema alone judges it.
    ValidateSchema(aXml, ns, QDir(ExpandPath(aSchemaDirectory)).filePath(xsd));
}

bool TzovVerUdidu::IsValidXml(const QString &aXml)
{
    try {
        const XmlDocument doc(aXml);
        return true;
    } catch (const EFiscalXmlError &) {
        // The question is only whether it parses.
        return false;
    }
}

// ---- text -------------------------------------------------------------------------------------

QString TzovVerUdidu::RemoveAccents(const QString &aText)
{
    return removeAccentsOf(aText, nullptr);
}

QString TzovVerUdidu::DynamicRemoveAccents(const QString &aText, const QString &aCharacters)
{
    return removeAccentsOf(aText, &aCharacters);
}

QString TzovVerUdidu::RemoveBOM(const QString &aText)
{
    QString out = aText;
    // Several marks in a row at the start are all removed; one further inside the text stays.
    while (out.startsWith(QChar(0xFEFF)))
        out.remove(0, 1);
    // A BOM read as Windows-1252 bytes.
    if (out.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
        out.remove(0, 3);
    return out;
}

// Makes the text plain ASCII outside CDATA sections and comments: characters from 0x80 up become
// decimal references and a lone ampersand becomes an entity, so "Pão & Cia" turns into "P&#227;o
// &amp; Cia". Angle brackets and quotes are kept, so it can take a whole document but does not
// turn a raw "<" into text. References already present are recognised, so a second pass changes
// nothing.
QString TzovVerUdidu::Escape(const QString &aText)
{
    QString out;
    out.reserve(aText.size() + aText.size() / 8);
    qsizetype i = 0;
    const qsizetype n = aText.size();
    // Copies up to and including the end mark. When the mark is missing it takes the rest of the
    // text, so the main loop still moves forward and ends.
    const auto copyUntil = [&](const QString &end) {
        const qsizetype stop = aText.indexOf(end, i);
        const qsizetype to = stop < 0 ? n : stop + end.size();
        out += aText.mid(i, to - i);
        i = to;
    };
    const QChar *d = aText.constData();
    while (i < n) {
        // Plain text goes over in runs: a note is tens of thousands of characters.
        qsizetype j = i;
        // A run stops at "<" only when "!" follows, as CDATA sections and comments open that way.
        // Any other "<!" falls to the last lines of the loop and is copied as a plain character.
        while (j < n && d[j] != QLatin1Char('&') && d[j].unicode() < 0x80
               && (d[j] != QLatin1Char('<') || (j + 1 < n && d[j + 1] != QLatin1Char('!'))))
            ++j;
        if (j > i) {
            out += QStringView(aText).mid(i, j - i);
            i = j;
            continue;
        }
        const QStringView rest = QStringView(aText).mid(i);
        // References are not interpreted inside CDATA, so writing them there would change the
        // content; the section is copied as it stands.
        if (rest.startsWith(u"<![CDATA[")) {
            copyUntil(QStringLiteral("]]>"));
            continue;
        }
        if (rest.startsWith(u"<!--")) {
            copyUntil(QStringLiteral("-->"));
            continue;
        }
        const QChar c = aText.at(i);
        if (c == QLatin1Char('&')) {
            out += isEntityStart(aText, i) ? QStringLiteral("&") : QStringLiteral("&amp;");
            ++i;
            continue;
        }
        if (c.unicode() >= 0x80) {
            char32_t code = c.unicode();
            // A character beyond 0xFFFF takes two QChars and must give one reference: D83D DE00
            // becomes &#128512;. The extra step skips the second half.
            if (c.isHighSurrogate() && i + 1 < n && aText.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, aText.at(i + 1));
                ++i;
            }
            out += QStringLiteral("&#%1;").arg(quint32(code));
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Undoes the numeric references of Escape. Those below 0x80 stay as written, because decoding
// &#60; or &#38; would put bare markup characters into the XML; named entities stay too.
QString TzovVerUdidu::Unescape(const QString &aText)
{
    static const QRegularExpression ref(QStringLiteral("&#([0-9]+|[xX][0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = ref.globalMatch(aText); it.hasNext();) {
        const auto m = it.next();
        const QString num = m.captured(1);
        bool ok = false;
        const uint code = num.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ? num.mid(1).toUInt(&ok, 16) : num.toUInt(&ok, 10);
        out += aText.mid(last, m.capturedStart() - last);
        // A number too large for uint clears ok, and one above 0x10FFFF is no Unicode character;
        // either way the reference is copied back unchanged.
        if (ok && code >= 0x80 && code <= 0x10FFFF) {
            const char32_t c = code;
            out += QString::fromUcs4(&c, 1);
        } else {
            out += m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += aText.mid(last);
    return out;
}

// Touches only ampersands that do not open a reference: in "A & B &lt; C" just the first is
// replaced. Unlike Escape it leaves accented letters alone and makes no exception for CDATA or
// comments.
QString TzovVerUdidu::ReplaceAmpersandToEntity(const QString &aValue)
{
    static const QRegularExpression referencia(QStringLiteral("^&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"));
    QString out;
    out.reserve(aValue.size());
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const QChar c = aValue.at(i);
        if (c == QLatin1Char('&') && !referencia.match(QStringView(aValue).mid(i)).hasMatch())
            out += QStringLiteral("&amp;");
        else
            out += c;
    }
    return out;
}

// Adds the separator the path already uses: "a/b" becomes "a/b/", while a path with a backslash,
// or with no separator at all, gets a backslash. An empty path stays empty instead of turning into
// a root.
QString TzovVerUdidu::FixSlash(const QString &aPath)
{
    if (aPath.isEmpty() || aPath.endsWith(QLatin1Char('\\')) || aPath.endsWith(QLatin1Char('/')))
        return aPath;
    const bool soBarras = aPath.contains(QLatin1Char('/')) && !aPath.contains(QLatin1Char('\\'));
    return aPath + (soBarras ? QLatin1Char('/') : QLatin1Char('\\'));
}

// Pads on the left and never cuts: "7" with length 3 gives "007", and "1234" with length 3 stays
// "1234".
QString TzovVerUdidu::Czro(const QString &aText, int aLength)
{
    return aText.size() >= aLength ? aText : QString(aLength - aText.size(), QLatin1Char('0')) + aText;
}

QString TzovVerUdidu::EncodeBase64(const QByteArray &aData)
{
    return QString::fromLatin1(aData.toBase64());
}

QString TzovVerUdidu::DecodeBase64(const QString &aBase64)
{
    return QString::fromUtf8(QByteArray::fromBase64(aBase64.toLatin1()));
}

QByteArray TzovVerUdidu::DecodeBase64Bytes(const QString &aBase64)
{
    // Returns raw bytes for binary content such as compressed data, which a passage through UTF-8
    // text, as in DecodeBase64, could alter.
    return QByteArray::fromBase64(aBase64.trimmed().toLatin1());
}

QString TzovVerUdidu::DecompressBase64Gz(const QString &aBase64)
{
    return QString::fromUtf8(GUnzip(DecodeBase64Bytes(aBase64)));
}

QByteArray TzovVerUdidu::GZipString(const QString &aText)
{
    const QByteArray in = aText.toUtf8();
    z_stream z{};
    // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer instead of its
    // own format.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EFiscalXmlError(QStringLiteral("Não foi possível compactar o texto"));
    // Sized by deflateBound so that a single deflate call with Z_FINISH can complete; any answer
    // but Z_STREAM_END is therefore a failure.
    QByteArray out(int(deflateBound(&z, uLong(in.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const auto produced = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EFiscalXmlError(QStringLiteral("Não foi possível compactar o texto"));
    out.truncate(int(produced));
    return out;
}

QByteArray TzovVerUdidu::GUnzip(const QByteArray &aData)
{
    z_stream z{};
    // Adding 32 to the window bits makes zlib recognise a gzip or a zlib header by itself, so both
    // are accepted.
    if (inflateInit2(&z, 15 + 32) != Z_OK)
        throw EFiscalXmlError(QStringLiteral("Não foi possível descompactar o texto"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(aData.constData()));
    z.avail_in = uInt(aData.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    // Each round empties one chunk into out: 40000 bytes come in rounds of 16384, 16384 and 7232.
    // Input that stops early ends in Z_BUF_ERROR, which leaves the loop without Z_STREAM_END and
    // is raised below, so partial text is not returned. Empty input fails the same way.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, int(sizeof chunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EFiscalXmlError(QStringLiteral("Não foi possível descompactar o texto: dados inválidos"));
    return out;
}

QString TzovVerUdidu::HashSha1(const QString &aText)
{
    return QString::fromLatin1(QCryptographicHash::hash(aText.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString TzovVerUdidu::HashSha1Base64(const QString &aText)
{
    return QString::fromLatin1(QCryptographicHash::hash(aText.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

bool TzovVerUdidu::RegexIsMatch(const QString &aText, const QString &aPattern)
{
    // Finds the pattern anywhere in the text, so one meant for the whole text must bring its own ^
    // and $. An invalid pattern matches nothing and does not raise.
    return QRegularExpression(aPattern).match(aText).hasMatch();
}

bool TzovVerUdidu::RegexIsMatchInsensitive(const QString &aText, const QString &aPattern)
{
    return QRegularExpression(aPattern, QRegularExpression::CaseInsensitiveOption).match(aText).hasMatch();
}

QString TzovVerUdidu::RegexMatch(const QString &aText, const QString &aPattern)
{
    return QRegularExpression(aPattern).match(aText).captured(0);
}

bool TzovVerUdidu::IsNumber(const QString &aText)
{
    // Takes one decimal mark, point or comma, and digits on at least one side of it: "1.", ",5"
    // and "-3,20" pass, while "1.234,56", a lone sign and an empty text do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    return number.match(aText.trimmed()).hasMatch();
}

bool TzovVerUdidu::ValidateTimeZone(const QString &aText)
{
    static const QRegularExpression zone(QStringLiteral("^([+-])([0-9]{2}):([0-9]{2})$"));
    const auto m = zone.match(aText);
    if (!m.hasMatch())
        return false;
    // Compared in whole minutes so that the limits hold to the minute: "-12:00" is 720 and passes,
    // "-12:30" is 750 and fails, "+14:00" is 840 and passes.
    const int minutes = m.captured(2).toInt() * 60 + m.captured(3).toInt();
    if (m.captured(3).toInt() >= 60)
        return false;
    return m.captured(1) == QLatin1String("-") ? minutes <= 12 * 60 : minutes <= 14 * 60;
}

QStringList TzovVerUdidu::ParseString(const QString &aText, const QString &aDelimiter)
{
    // Splitting an empty text would give a list with one empty entry; this gives none. Empty parts
    // inside a text are kept, so "a;;b" yields three.
    if (aText.isEmpty())
        return {};
    return aDelimiter.isEmpty() ? QStringList{aText} : aText.split(aDelimiter);
}

QString TzovVerUdidu::GetValueParam(const QString &aParams, const QString &aName)
{
    // The pair \r\n comes first in the pattern, so a Windows line end counts as one break.
    static const QRegularExpression lines(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : aParams.split(lines)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The name is trimmed and compared without case, and the first matching line wins.
        // Everything after the first "=" is returned untrimmed, so "Url=a=b" gives "a=b". A
        // missing name and an empty value both read as empty.
        if (eq > 0 && line.left(eq).trimmed().compare(aName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// ---- files ------------------------------------------------------------------------------------

QString TzovVerUdidu::ExpandPath(const QString &aPath)
{
    // An empty path means that none was given; going on would turn it into the program's folder.
    if (aPath.isEmpty())
        return aPath;
    // cleanPath drops a closing slash, so whether the path named a folder is noted first and the
    // slash put back at the end, for callers that append a file name.
    const bool folder = aPath.endsWith(QLatin1Char('\\')) || aPath.endsWith(QLatin1Char('/'));
    QString p = PlatformRoots::mapWindowsPath(aPath);
    // The folder and the path are joined without a separator, as in Log, so programFolder() has to
    // end in a slash.
    if (QDir::isRelativePath(p))
        p = PlatformRoots::programFolder() + p;
    p = QDir::cleanPath(p);
    if (folder && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString TzovVerUdidu::GetTempDir()
{
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TzovVerUdidu::LoadFromFile(const QString &aFileName)
{
    // Counterpart of SaveToFile, in Windows-1252; the UTF-8 methods form the other pair. Reading a
    // file with the wrong one of the two garbles its accented letters.
    return fromWindows1252(readFile(ExpandPath(aFileName)));
}

QString TzovVerUdidu::LoadFromFileUTF8(const QString &aFileName)
{
    return RemoveBOM(QString::fromUtf8(readFile(ExpandPath(aFileName))));
}

void TzovVerUdidu::SaveToFile(const QString &aFileName, const QString &aText)
{
    writeFile(ExpandPath(aFileName), toWindows1252(aText));
}

void TzovVerUdidu::SaveToFileUtf8(const QString &aFileName, const QString &aText)
{
    writeFile(ExpandPath(aFileName), aText.toUtf8());
}

void TzovVerUdidu::AppendToFile(const QString &aContent, const QString &aFileName)
{
    // One mutex for every file orders the threads of this process; the flock below does the same
    // between processes.
    static std::mutex threads;
    const QString path = ExpandPath(aFileName);
    const QByteArray line = aContent.toUtf8() + '\n';
    std::lock_guard lock(threads);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    // O_APPEND puts each write at the file's current end, even when another process has made it
    // longer since the open.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EFiscalXmlError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Other processes of the till append to the same error logs.
    ::flock(fd, LOCK_EX);
    qsizetype done = 0;
    int error = 0;
    // A write may take only some of the bytes or be interrupted by a signal, so it goes on from
    // done until the whole line is out, all under one lock.
    while (done < line.size()) {
        const ssize_t w = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            // Saved at once, since flock and close may change errno before the message is built.
            error = errno;
            break;
        }
        done += w;
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    if (error)
        throw EFiscalXmlError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

QByteArray TzovVerUdidu::toWindows1252(const QString &aText)
{
    QByteArray out;
    out.reserve(aText.size());
    for (QChar c : aText) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        // A character with no place in Windows-1252 becomes "?", so saving can lose text. For the
        // others the table index gives the byte: "€" is entry 0 and is written as 0x80.
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] && kCp1252High[i] == u) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

QString TzovVerUdidu::fromWindows1252(const QByteArray &aBytes)
{
    QString out;
    out.reserve(aBytes.size());
    for (char ch : aBytes) {
        const uchar b = uchar(ch);
        // An unassigned code becomes U+FFFD, which toWindows1252 writes as "?", so such a byte
        // does not survive a load and a save.
        if (b >= 0x80 && b <= 0x9F)
            out += QChar(kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : char16_t(0xFFFD));
        else
            out += QChar(b);
    }
    return out;
}

// ---- protected values ------------------------------------------------------------------------

namespace {
// Marks a protected value; what follows is the Base64 of nonce, encrypted text and tag, in that
// order.
const QLatin1String kPrefixoProtegido("ZOV1:");
// Decrypt cuts the stored bytes by these two sizes, so changing either makes values already stored
// unreadable.
constexpr int kNonceGcm = 12;
constexpr int kTagGcm = 16;
} // namespace

// Returns the 32-byte key kept in aFile as 64 hexadecimal digits, creating it when the file does
// not exist. If the file is lost, a new key takes its place and values protected with the old one
// can no longer be read.
QByteArray TzovVerUdidu::InstallationKey(const QString &aFile)
{
    if (!QFileInfo::exists(aFile)) {
        // First use on this installation: a key of its own, readable by its owner only.
        QByteArray chave(32, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char *>(chave.data()), int(chave.size())) != 1)
            throw EFiscalXmlError(QStringLiteral("Não foi possível gerar a chave de proteção ") + aFile);
        QDir().mkpath(QFileInfo(aFile).absolutePath());
        QFile f(aFile);
        // NewOnly refuses a file that another process created since the check above, so that key
        // is not overwritten but read below. Any other failure to open also surfaces at that read.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            const QByteArray hex = chave.toHex();
            if (f.write(hex) != hex.size() || !f.flush()) {
                f.close();
                // An incomplete file left behind would pass for an existing key and make every
                // later call fail; removing it lets the next call generate one.
                f.remove();
                throw EFiscalXmlError(QStringLiteral("Não foi possível gravar a chave de proteção ") + aFile);
            }
        }
    }
    // The key is read back even when just generated, so what is returned is what the file holds
    // and not the bytes in memory.
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscalXmlError(QStringLiteral("Não foi possível ler a chave de proteção ") + aFile);
    const QByteArray chave = QByteArray::fromHex(f.readAll().trimmed());
    if (chave.size() != 32)
        throw EFiscalXmlError(QStringLiteral("Chave de proteção inválida: ") + aFile);
    return chave;
}

bool TzovVerUdidu::IsEncrypted(const QString &aText)
{
    return aText.startsWith(kPrefixoProtegido);
}

// Encrypts with AES-256-GCM under a fresh random nonce, which GCM needs to be unique for each use
// of a key. The same text therefore gives a different result each time, so compare decrypted
// values, not stored ones. A text of 5 bytes makes 12 + 5 + 16 = 33 bytes, 44 characters in Base64
// and 49 with the prefix. A value already protected is wrapped again, and Decrypt removes one
// layer per call.
QString TzovVerUdidu::Encrypt(const QString &aText, const QByteArray &aKey)
{
    if (aKey.size() != 32)
        throw EFiscalXmlError(QStringLiteral("Chave de proteção inválida."));
    const QByteArray claro = aText.toUtf8();
    QByteArray nonce(kNonceGcm, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceGcm) != 1)
        throw EFiscalXmlError(QStringLiteral("Não foi possível proteger o valor."));
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray cifrado(claro.size() + 16, '\0');
    QByteArray tag(kTagGcm, '\0');
    int n = 0, fim = 0;
    const auto *chave = reinterpret_cast<const unsigned char *>(aKey.constData());
    // The order is fixed: the tag covers the whole text and exists only after the final step. A
    // null context stops the chain at its first term.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave,
                                              reinterpret_cast<const unsigned char *>(nonce.constData())) == 1
                    && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cifrado.data()), &n,
                                         reinterpret_cast<const unsigned char *>(claro.constData()), int(claro.size())) == 1
                    && EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cifrado.data()) + n, &fim) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagGcm, tag.data()) == 1;
    if (!ok)
        throw EFiscalXmlError(QStringLiteral("Não foi possível proteger o valor."));
    cifrado.truncate(n + fim);
    return kPrefixoProtegido + QString::fromLatin1((nonce + cifrado + tag).toBase64());
}

QString TzovVerUdidu::Decrypt(const QString &aText, const QByteArray &aKey)
{
    // Text without the prefix comes back unchanged, before the key is even looked at, so settings
    // stored in plain form can go through the same call.
    if (!IsEncrypted(aText))
        return aText;
    if (aKey.size() != 32)
        throw EFiscalXmlError(QStringLiteral("Chave de proteção inválida."));
    const QByteArray dados = QByteArray::fromBase64(aText.mid(kPrefixoProtegido.size()).trimmed().toLatin1());
    // Nonce and tag alone, 28 bytes, are the least possible and stand for an empty text. A shorter
    // value would give the length for mid below a negative number, which is no valid cut.
    if (dados.size() < kNonceGcm + kTagGcm)
        throw EFiscalXmlError(QStringLiteral("Valor protegido inválido."));
    const QByteArray nonce = dados.left(kNonceGcm);
    QByteArray tag = dados.right(kTagGcm);
    const QByteArray cifrado = dados.mid(kNonceGcm, dados.size() - kNonceGcm - kTagGcm);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray claro(cifrado.size() + 16, '\0');
    int n = 0, fim = 0;
    // The tag must be set before the final step, which is where it is compared. The update has by
    // then already written text that is not yet verified, so claro may be used only once ok is
    // true.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(aKey.constData()),
                                              reinterpret_cast<const unsigned char *>(nonce.constData())) == 1
                    && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(claro.data()), &n,
                                         reinterpret_cast<const unsigned char *>(cifrado.constData()), int(cifrado.size())) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagGcm, tag.data()) == 1
                    && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(claro.data()) + n, &fim) == 1;
    // A wrong key or an altered value fails the tag: never a garbled secret.
    if (!ok)
        throw EFiscalXmlError(QStringLiteral("Valor protegido não pode ser lido com a chave desta instalação."));
    claro.truncate(n + fim);
    return QString::fromUtf8(claro);
}
