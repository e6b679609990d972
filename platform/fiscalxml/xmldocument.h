// A parsed XML text for the fiscal XML service: libxml2 behind a small owner, parsed without
// network access nor entity expansion, so outside input cannot reach files or hosts.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <libxml/tree.h>

class XmlDocument {
public:
    // Parses the text as UTF-8 whatever its declaration says; raises EFiscalXmlError
    // "XML mal formado: <reason> (linha N)" for malformed text.
    explicit XmlDocument(const QString &xml);
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    xmlDocPtr doc() const { return m_doc; }
    xmlNodePtr root() const { return xmlDocGetRootElement(m_doc); }
    // The XML declaration the text started with, empty when it had none.
    QString declaration() const { return m_declaration; }

    static QString nodeXml(xmlNodePtr node);
    static QString nodeText(xmlNodePtr node);
    static QString localName(xmlNodePtr node);
    // The text's own declaration followed by the root element.
    QString toString() const;

private:
    xmlDocPtr m_doc = nullptr;
    QString m_declaration;
};
