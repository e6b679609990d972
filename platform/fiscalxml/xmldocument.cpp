/*
 * Parses a text into a libxml2 tree that the object owns, and turns nodes back into text.
 * Construction either ends with a document that has a root element or throws, so the other methods
 * can count on a root. The static helpers return copied strings and give an empty one for a null
 * node, so their results outlive the tree.
 */
#include <platform/fiscalxml/xmldocument.h>

#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QRegularExpression>

#include <libxml/parser.h>

#include <mutex>

namespace {

void initLibxml()
{
    // Several threads may build their first document at once; the flag lets one of them start the
    // parser while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

XmlDocument::XmlDocument(const QString &xml)
{
    initLibxml();
    static const QRegularExpression decl(QStringLiteral("^\\s*(<\\?xml[^>]*\\?>)"));
    const auto m = decl.match(xml);
    if (m.hasMatch())
        m_declaration = m.captured(1);
    const QByteArray utf8 = xml.toUtf8();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw EFiscalXmlError(QStringLiteral("XML mal formado: memória insuficiente"));
    m_doc = xmlCtxtReadMemory(ctxt, utf8.constData(), int(utf8.size()), "documento.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!m_doc || !xmlDocGetRootElement(m_doc)) {
        // The error belongs to the context, so its message and line are copied out before the
        // context is freed.
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        QString reason = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("documento vazio");
        const int line = e ? e->line : 0;
        xmlFreeParserCtxt(ctxt);
        if (m_doc)
            xmlFreeDoc(m_doc);
        // A constructor that throws gets no destructor call, so the document is released here.
        m_doc = nullptr;
        throw EFiscalXmlError(QStringLiteral("XML mal formado: %1 (linha %2)").arg(reason).arg(line));
    }
    xmlFreeParserCtxt(ctxt);
}

XmlDocument::~XmlDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

QString XmlDocument::nodeXml(xmlNodePtr node)
{
    if (!node)
        return {};
    if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return nodeText(node);
    // A copy of its own declares the namespaces the node takes from its ancestors, so the
    // element read out of an envelope stands as a document by itself.
    xmlDocPtr single = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr copy = xmlDocCopyNode(node, single, 1);
    if (node->type == XML_ELEMENT_NODE && copy)
        xmlDocSetRootElement(single, copy);
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, single, copy, 0, 0);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    // Only an element was linked into the new document and goes with it; a copied comment, for
    // instance, has no parent and needs its own release.
    if (copy && !copy->parent)
        xmlFreeNode(copy);
    xmlFreeDoc(single);
    return out;
}

QString XmlDocument::nodeText(xmlNodePtr node)
{
    if (!node)
        return {};
    xmlChar *text = xmlNodeGetContent(node);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return out;
}

QString XmlDocument::localName(xmlNodePtr node)
{
    return node && node->name ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : QString();
}

QString XmlDocument::toString() const
{
    // Only the root element is dumped, so comments or instructions outside it are not written
    // back.
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, m_doc, root(), 0, 0);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return m_declaration + out;
}
