// The schema and the signature of a stored fiscal document, through the authority stand-in's own
// checks (libxml2 and the xmlsec1 program), so the test proves what the authority would refuse.
#include "documentofiscal.h"

#include <platform/autoridade/sefazautoridade.h>

#include <QtCore/QRegularExpression>

namespace TestSupport {

namespace {

// The document's root element, without prefix.
QString raizDocumentoFiscal(const QString &xml)
{
    static const QRegularExpression raiz(QStringLiteral("<(?:[A-Za-z0-9_]+:)?([A-Za-z][A-Za-z0-9_]*)[\\s>/]"));
    qsizetype i = 0;
    // Past the declaration and any comment.
    while (true) {
        const QRegularExpressionMatch m = raiz.match(xml, i);
        if (!m.hasMatch())
            return {};
        if (xml.at(m.capturedStart() + 1) != QLatin1Char('?') && xml.at(m.capturedStart() + 1) != QLatin1Char('!'))
            return m.captured(1);
        i = m.capturedEnd();
    }
}

// The schemas of an event's kinds, by its tpEvento: the event alone, in its lot, registered.
struct EsquemasEvento {
    const char *tipo, *evento, *lote, *processado;
};
const EsquemasEvento kEsquemasEvento[] = {
    {"110110", "CCe_v1.00.xsd", "envCCe_v1.00.xsd", "procCCeNFe_v1.00.xsd"},
    {"110111", "eventoCancNFe_v1.00.xsd", "envEventoCancNFe_v1.00.xsd", "procEventoCancNFe_v1.00.xsd"},
    {"110112", "eventoCancSubst_v1.00.xsd", "envEventoCancSubst_v1.00.xsd", "procEventoCancSubst_v1.00.xsd"},
    {"110140", "eventoEPEC_v1.00.xsd", "envEPEC_v1.00.xsd", "procEPEC_v1.00.xsd"},
};

// The schema for an event document (`forma`: 0 alone, 1 in its lot, 2 registered); for a kind
// not listed, the general lot and registration schemas, and none for the event alone. The
// NFC-e's contingency event has a layout of its own that only the general schemas take.
QString esquemaEvento(const QString &xml, int forma)
{
    static const QRegularExpression tipo(QStringLiteral("<(?:[A-Za-z0-9_]+:)?tpEvento>(\\d+)<"));
    static const QRegularExpression chave(QStringLiteral("<(?:[A-Za-z0-9_]+:)?chNFe>(\\d{44})<"));
    const QString t = tipo.match(xml).captured(1);
    const bool nfce = chave.match(xml).captured(1).mid(20, 2) == QLatin1String("65");
    for (const EsquemasEvento &e : kEsquemasEvento)
        if (t == QLatin1String(e.tipo) && !(nfce && t == QLatin1String("110140")))
            return QString::fromLatin1(forma == 0 ? e.evento : forma == 1 ? e.lote : e.processado);
    return forma == 0   ? QString()
           : forma == 1 ? QStringLiteral("envEvento_v1.00.xsd")
                        : QStringLiteral("procEventoNFe_v1.00.xsd");
}

} // namespace

QString verificaDocumentoFiscal(const QString &xml)
{
    const QString texto = xml.trimmed();
    if (texto.isEmpty())
        return QStringLiteral("documento fiscal vazio");
    const QString raiz = raizDocumentoFiscal(texto);
    QString esquema, assinado;
    if (raiz == QLatin1String("nfeProc")) {
        esquema = QStringLiteral("procNFe_v4.00.xsd");
        assinado = QStringLiteral("infNFe");
    } else if (raiz == QLatin1String("NFe")) {
        esquema = QStringLiteral("nfe_v4.00.xsd");
        assinado = QStringLiteral("infNFe");
    } else if (raiz == QLatin1String("enviNFe")) {
        esquema = QStringLiteral("enviNFe_v4.00.xsd");
        assinado = QStringLiteral("infNFe");
    } else if (raiz == QLatin1String("procEventoNFe")) {
        esquema = esquemaEvento(texto, 2);
        assinado = QStringLiteral("infEvento");
    } else if (raiz == QLatin1String("envEvento")) {
        esquema = esquemaEvento(texto, 1);
        assinado = QStringLiteral("infEvento");
    } else if (raiz == QLatin1String("evento")) {
        esquema = esquemaEvento(texto, 0);
        assinado = QStringLiteral("infEvento");
    } else if (raiz == QLatin1String("ProcInutNFe")) {
        esquema = QStringLiteral("procInutNFe_v4.00.xsd");
        assinado = QStringLiteral("infInut");
    } else if (raiz == QLatin1String("inutNFe")) {
        esquema = QStringLiteral("inutNFe_v4.00.xsd");
        assinado = QStringLiteral("infInut");
    }
    if (esquema.isEmpty())
        return QStringLiteral("documento fiscal de tipo desconhecido (%1): %2").arg(raiz, texto.left(200));
    const QByteArray bytes = texto.toUtf8();
    const QStringList erros = SefazAutoridade::errosEsquema(bytes, esquema);
    if (!erros.isEmpty())
        return QStringLiteral("%1 recusado pelo esquema %2:\n%3").arg(raiz, esquema, erros.join(QLatin1Char('\n')));
    if (!SefazAutoridade::assinaturaValida(bytes, assinado))
        return QStringLiteral("%1: a assinatura de %2 não confere (xmlsec1)").arg(raiz, assinado);
    return {};
}

} // namespace TestSupport
