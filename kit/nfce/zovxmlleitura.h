// Reading a fiscal XML back by element names, whatever the prefixes: the first or every element
// of a name below a node, its text (or inner XML when it holds elements), its attributes. Shared
// by the readers of both models' notes.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <libxml/tree.h>

namespace nfce::leitura {

// A parsed text, freed with the object. A text that is not well-formed leaves raiz() empty and
// the parser's message and line in erro and linha.
class DocumentoXml {
public:
    explicit DocumentoXml(const QString &aXml);
    ~DocumentoXml();
    DocumentoXml(const DocumentoXml &) = delete;
    DocumentoXml &operator=(const DocumentoXml &) = delete;

    xmlNodePtr raiz() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }
    QString erro;
    int linha = 0;

private:
    xmlDocPtr m_doc = nullptr;
};

// The node itself when so named, then its descendants so named, in document order.
QList<xmlNodePtr> todos(xmlNodePtr de, const QString &nome);
xmlNodePtr primeiro(xmlNodePtr de, const QString &nome);
// The text of the first element so named, or its inner XML when it holds elements; empty when
// there is none.
QString valorTag(xmlNodePtr de, const QString &tag);
QString primeiroAtributo(xmlNodePtr n);
QString atributo(xmlNodePtr n, const char *aNome);
// The tag of a field: its name up to the first "_"; empty for a name without one.
QString tagDoCampo(const QString &nome);

} // namespace nfce::leitura
