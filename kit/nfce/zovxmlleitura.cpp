/*
 * Parses a fiscal XML with libxml2 and searches the tree by local name, so namespace prefixes
 * never matter. A DocumentoXml owns the tree: the node pointers the searches return point into it
 * and die with it. The two searches look at the starting node first and then share one depth-first
 * walk, and valorTag builds on them. Texts come back as Qt copies, after libxml's own buffers are
 * freed.
 */
#include <kit/nfce/zovxmlleitura.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace nfce::leitura {

DocumentoXml::DocumentoXml(const QString &aXml)
{
    const QByteArray bytes = aXml.toUtf8();
    // Clears the last libxml error, so that the one read below belongs to this text.
    xmlResetLastError();
    // The "UTF-8" argument overrides the encoding named in the XML declaration, since toUtf8 has
    // already converted the text.
    m_doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!m_doc) {
        const xmlError *e = xmlGetLastError();
        erro = e && e->message ? QString::fromUtf8(e->message).trimmed() : QString();
        linha = e ? e->line : 0;
    }
}

DocumentoXml::~DocumentoXml()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

namespace {

QString xlNomeLocal(xmlNodePtr n)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(n->name));
}

// Elements so named among the nodes and their descendants, in document order.
void xlColetar(xmlNodePtr filhos, const QString &nome, QList<xmlNodePtr> &saida, bool soPrimeiro)
{
    for (xmlNodePtr c = filhos; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (xlNomeLocal(c) == nome) {
            saida << c;
            if (soPrimeiro)
                return;
        }
        // Goes into a matching element too, so nested elements of the same name are found.
        xlColetar(c->children, nome, saida, soPrimeiro);
        // Relies on saida being empty at the first call: anything in it ends the search.
        if (soPrimeiro && !saida.isEmpty())
            return;
    }
}

} // namespace

QList<xmlNodePtr> todos(xmlNodePtr de, const QString &nome)
{
    QList<xmlNodePtr> r;
    if (!de)
        return r;
    if (de->type == XML_ELEMENT_NODE && xlNomeLocal(de) == nome)
        r << de;
    xlColetar(de->children, nome, r, false);
    return r;
}

xmlNodePtr primeiro(xmlNodePtr de, const QString &nome)
{
    if (!de)
        return nullptr;
    if (de->type == XML_ELEMENT_NODE && xlNomeLocal(de) == nome)
        return de;
    QList<xmlNodePtr> r;
    xlColetar(de->children, nome, r, true);
    return r.value(0);
}

static bool xlTemFilhoElemento(xmlNodePtr n)
{
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            return true;
    }
    return false;
}

// The text of the first element so named, or its inner XML when it holds elements.
QString valorTag(xmlNodePtr de, const QString &tag)
{
    xmlNodePtr n = primeiro(de, tag);
    if (!n)
        return {};
    // Plain text comes back with entities resolved ("&amp;" as "&"); the inner XML below keeps
    // them escaped.
    if (!xlTemFilhoElemento(n)) {
        xmlChar *t = xmlNodeGetContent(n);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(t));
        xmlFree(t);
        return s;
    }
    QString r;
    xmlBufferPtr buf = xmlBufferCreate();
    for (xmlNodePtr c = n->children; c; c = c->next) {
        // xmlNodeDump appends, so without this each child would repeat the earlier ones.
        xmlBufferEmpty(buf);
        xmlNodeDump(buf, n->doc, c, 0, 0);
        r += QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buf)));
    }
    xmlBufferFree(buf);
    return r;
}

QString primeiroAtributo(xmlNodePtr n)
{
    if (!n || !n->properties || !n->properties->children)
        return {};
    xmlChar *v = xmlNodeListGetString(n->doc, n->properties->children, 1);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

QString tagDoCampo(const QString &nome)
{
    // "cNF_B03" gives "cNF".
    const qsizetype i = nome.indexOf(QLatin1Char('_'));
    return i < 0 ? QString() : nome.left(i);
}

QString atributo(xmlNodePtr n, const char *aNome)
{
    if (!n)
        return {};
    xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(aNome));
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

} // namespace nfce::leitura
