// The component's signing and QR code, lot validation and sending, and the recipient XML drivers.
#include <kit/nfce/zovnfce.h>
#include <platform/relogio.h>

#include <core/inifile.h>
#include <kit/nfce/zovnfceconverter.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceoperacao_p.h>
#include <kit/nfce/zovnfceutils.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QVarLengthArray>

#include <platform/fiscalxml/xmldocument.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace nfce {

namespace {

// Where aAgulha first occurs in aTexto from aDe on, as QString::indexOf finds it. A note is
// 60,000 characters of tags: a search that skips by the character under the needle's end
// (Horspool's) reads a fraction of them, where a plain one stops at every '<' of a tag.
qsizetype procurar(QStringView aTexto, QStringView aAgulha, qsizetype aDe = 0)
{
    const qsizetype m = aAgulha.size(), n = aTexto.size();
    // An empty needle has no last character to compare, one character gains nothing from a skip
    // table, and a negative start counts from the end in Qt's search, so these go to Qt.
    if (aDe < 0 || m == 0 || m == 1)
        return aTexto.indexOf(aAgulha, aDe);
    // Shifts by the low byte of a character: characters that share it take the smallest.
    std::array<qsizetype, 256> salto;
    // A character that the needle does not hold lets the window jump its whole length.
    salto.fill(m);
    const char16_t *agulha = aAgulha.utf16();
    // The last character is left out, so no shift is ever zero and the search moves on. For "<det
    // " the shifts are 4 for "<", 3 for "d", 2 for "e" and 1 for "t"; the final space keeps 5.
    for (qsizetype i = 0; i + 1 < m; ++i)
        salto[agulha[i] & 0xFF] = m - 1 - i;
    const char16_t *texto = aTexto.utf16();
    const char16_t ultimo = agulha[m - 1];
    for (qsizetype i = aDe; i + m <= n;) {
        const char16_t c = texto[i + m - 1];
        // The last character is compared first and settles most windows cheaply; memcmp then needs
        // only the m - 1 characters before it.
        if (c == ultimo && std::memcmp(texto + i, agulha, size_t(m - 1) * sizeof(char16_t)) == 0)
            return i;
        i += salto[c & 0xFF];
    }
    return -1;
}

// The same search case-blind, as QString's: characters compared by their case folding.
char16_t dobrado(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    return QChar::toCaseFolded(c);
}

// The needle is folded once, the text as it is read. Positions refer to the unfolded text, so the
// callers can cut and insert with them directly.
qsizetype procurarSemCaixa(QStringView aTexto, QStringView aAgulha, qsizetype aDe = 0)
{
    const qsizetype m = aAgulha.size(), n = aTexto.size();
    // Folding goes one 16-bit unit at a time, which would not do for surrogate pairs; a needle
    // with anything beyond ASCII is left to Qt.
    if (aDe < 0 || m < 2 || std::any_of(aAgulha.begin(), aAgulha.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return aTexto.indexOf(aAgulha, aDe, Qt::CaseInsensitive);
    QVarLengthArray<char16_t, 32> agulha(m);
    for (qsizetype i = 0; i < m; ++i)
        agulha[i] = dobrado(aAgulha.at(i).unicode());
    std::array<qsizetype, 256> salto;
    salto.fill(m);
    for (qsizetype i = 0; i + 1 < m; ++i)
        salto[agulha[i] & 0xFF] = m - 1 - i;
    const char16_t *texto = aTexto.utf16();
    for (qsizetype i = aDe; i + m <= n;) {
        // The shift is looked up with the folded character, as the table was built. With a raw "D"
        // the entry of "d" would be missed and the jump could pass over a match.
        const char16_t c = dobrado(texto[i + m - 1]);
        if (c == agulha[m - 1]) {
            qsizetype k = 0;
            while (k + 1 < m && dobrado(texto[i + k]) == agulha[k])
                ++k;
            // The loop stops at m - 1 when all the characters before the last agree; the last was
            // compared above.
            if (k + 1 == m)
                return i;
        }
        i += salto[c & 0xFF];
    }
    return -1;
}

bool contem(QStringView aTexto, QLatin1String aAgulha)
{
    return procurar(aTexto, QString(aAgulha)) >= 0;
}

const QString kNsNFe = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// The text with aTexto at aPos, made in one piece (a copy of the note detached and then grown
// would be copied twice).
QString inserirEm(const QString &aXml, qsizetype aPos, const QString &aTexto)
{
    QString s;
    s.reserve(aXml.size() + aTexto.size());
    s.append(QStringView(aXml).left(aPos)).append(aTexto).append(QStringView(aXml).mid(aPos));
    return s;
}

// Inserts aTexto right after the first aMarca (any case); the text unchanged when it is missing.
QString inserirApos(const QString &aXml, const QString &aMarca, const QString &aTexto)
{
    const qsizetype at = procurarSemCaixa(aXml, aMarca);
    return at < 0 ? aXml : inserirEm(aXml, at + aMarca.size(), aTexto);
}

// The counterpart of inserirApos: the text goes right before the first mark, and a missing mark
// leaves the XML as it was.
QString inserirAntes(const QString &aXml, const QString &aMarca, const QString &aTexto)
{
    const qsizetype at = procurarSemCaixa(aXml, aMarca);
    return at < 0 ? aXml : inserirEm(aXml, at, aTexto);
}

// The content of the infNFeSupl that follows the note ending at aFim in the lot text; empty
// when the note has none.
QString suplementoDaNota(const QString &aLote, qsizetype aFim)
{
    // Only white space may stand between the note and its supplement. Anything else ends the
    // search at once, so the supplement of a later note is not taken for this one.
    qsizetype i = aFim;
    while (i < aLote.size() && aLote.at(i).isSpace())
        ++i;
    const QLatin1String abre("<infNFeSupl>");
    if (aLote.mid(i, abre.size()).compare(abre, Qt::CaseInsensitive) != 0)
        return {};
    // An opening tag that is never closed counts as no supplement.
    const qsizetype fim = aLote.indexOf(QLatin1String("</infNFeSupl>"), i, Qt::CaseInsensitive);
    return fim < 0 ? QString() : aLote.mid(i + abre.size(), fim - i - abre.size());
}

// libxml2 keeps a namespace prefix apart from the name, so "ds:Signature" and "Signature" both
// match "Signature" here.
bool nomeLocal(xmlNodePtr n, const char *nome)
{
    return n->name && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>(nome)) == 0;
}

// Climbs through the parents and stops at the document node, which is not an element.
bool temAncestral(xmlNodePtr n, const char *nome)
{
    for (xmlNodePtr p = n->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent) {
        if (nomeLocal(p, nome))
            return true;
    }
    return false;
}

// The elements the QR code is made of, in document order: ide, emit, dest, total and the
// DigestValue of a signature's reference (one walk of the note, no XPath evaluation).
void gruposDoQrCode(xmlNodePtr n, QList<xmlNodePtr> *out)
{
    // Siblings by loop, depth by recursion; a node is added before its children, which gives
    // document order. The list holds borrowed pointers that are valid only while the document
    // lives.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // A DigestValue counts only with a Reference, a SignedInfo and a Signature above it, so an
        // element of that name elsewhere is passed over.
        if (nomeLocal(n, "ide") || nomeLocal(n, "emit") || nomeLocal(n, "dest") || nomeLocal(n, "total")
            || (nomeLocal(n, "DigestValue") && temAncestral(n, "Reference") && temAncestral(n, "SignedInfo") && temAncestral(n, "Signature")))
            out->append(n);
        gruposDoQrCode(n->children, out);
    }
}

// The text of the first element of the name in document order (the value a tag reading gives).
QString textoDoPrimeiro(xmlNodePtr n, const char *nome)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (nomeLocal(n, nome))
            return XmlDocument::nodeText(n);
        const QString t = textoDoPrimeiro(n->children, nome);
        // Null stands for "not found" and lets the search go on to the next sibling; a text that
        // is empty but not null ends it.
        if (!t.isNull())
            return t;
    }
    return {};
}

// The Id of the first infNFe that has one, in document order.
QString idDaNota(xmlNodePtr n)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // An infNFe without the attribute does not end the search: its children and the following
        // siblings are looked at too.
        if (nomeLocal(n, "infNFe")) {
            if (xmlAttrPtr id = xmlHasProp(n, BAD_CAST "Id"))
                return XmlDocument::nodeText(reinterpret_cast<xmlNodePtr>(id));
        }
        const QString id = idDaNota(n->children);
        if (!id.isNull())
            return id;
    }
    return {};
}

// Turns the nodes into text at once. AssinarNota relies on it: it takes the groups before signing
// and uses them afterwards, when the document may have changed.
QStringList textosDosGrupos(xmlNodePtr raiz)
{
    QList<xmlNodePtr> grupos;
    gruposDoQrCode(raiz, &grupos);
    QStringList nos;
    for (xmlNodePtr g : grupos)
        nos << XmlDocument::nodeXml(g);
    return nos;
}

// A decimal of the note for the QR code: the XML form as it is; a Brazilian form ("1.234,56")
// loses its thousands marks and takes "." for its decimal mark.
QString decimalQr(const QString &aValor)
{
    if (!aValor.contains(QLatin1Char(',')))
        return aValor;
    QString v = aValor;
    // The thousands marks must go first: "1.234,56" becomes "1234,56", then "1234.56". In the
    // other order the new decimal point would be removed too.
    v.remove(QLatin1Char('.'));
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    return v;
}

// What the two link forms are built from. It is passed by value, so each builder adjusts the token
// number and the address in its own copy. The csc enters the hash only and must not appear in the
// link itself.
struct DadosQr {
    QString chNFe, cDest, dhEmi, dhEmiHex, vNF, vICMS, tpAmb, tpEmis, digestHex;
    QString idToken, csc, url;
};

// Raises unless the value has exactly the given number of characters, naming the field in the
// message.
void exigirTamanho(const QString &campo, const QString &valor, int tamanho, const QString &log)
{
    if (valor.size() != tamanho)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Campo %s deve conter %d caracteres para geração do QRCode."),
                                                      {campo, tamanho}, log);
}

// The older link, with named parameters. The hash is taken over the parameter text followed by the
// CSC, so their order and spelling are part of the result: a reordered parameter gives another
// hash.
QString MontarQRCodeV1(DadosQr d, const QString &log)
{
    if (d.idToken.isEmpty())
        d.idToken = QStringLiteral("000001");
    if (!d.url.contains(QLatin1Char('?')))
        d.url += QLatin1Char('?');
    // A SHA-1 digest has 20 bytes, which are 28 characters in Base64 and 56 in the hexadecimal of
    // those characters. An absent digest is let through and leaves digVal empty.
    if (!d.digestHex.isEmpty())
        exigirTamanho(QStringLiteral("digestValue"), d.digestHex, 56, log);
    exigirTamanho(QStringLiteral("chNFe"), d.chNFe, 44, log);
    const QString versao = QStringLiteral("100");
    exigirTamanho(QStringLiteral("nVersao"), versao, 3, log);
    exigirTamanho(QStringLiteral("tpAmb"), d.tpAmb, 1, log);
    QString params = QStringLiteral("chNFe=%1&nVersao=%2&tpAmb=%3").arg(d.chNFe, versao, d.tpAmb);
    // Present only when the consumer is identified; a blank parameter would change the hashed
    // text.
    if (!d.cDest.isEmpty())
        params += QStringLiteral("&cDest=") + d.cDest;
    params += QStringLiteral("&dhEmi=%1&vNF=%2&vICMS=%3&digVal=%4&cIdToken=%5")
                  .arg(d.dhEmiHex, decimalQr(d.vNF), decimalQr(d.vICMS), d.digestHex, d.idToken);
    const QString hash = TzovVerUdidu::HashSha1(params + d.csc);
    // SHA-1 in hexadecimal: 20 bytes, 40 characters.
    exigirTamanho(QStringLiteral("cHashQRCode"), hash, 40, log);
    return d.url + params + QStringLiteral("&cHashQRCode=") + hash;
}

// The newer link: one parameter "p" whose values are joined by "|" and carry no names, so their
// order alone tells them apart. The hash covers these values followed by the CSC, without a "|"
// between the two.
QString MontarQRCodeV2(DadosQr d, const QString &log)
{
    // The leading zeros go: "000001" becomes "1". An empty number also becomes "1", and one that
    // is not numeric becomes "0".
    d.idToken = d.idToken.isEmpty() ? QStringLiteral("1") : QString::number(d.idToken.trimmed().toInt());
    // An address ending in "qr?" becomes "qr?p=", and one without a question mark gets "?p=" at
    // its end.
    if (d.url.contains(QLatin1Char('?')))
        d.url.replace(QLatin1Char('?'), QStringLiteral("?p="));
    else
        d.url += QStringLiteral("?p=");
    QString params;
    // A note issued online needs only its key, the version, the environment and the token number.
    // The contingency form adds the day of issue, total and digest; the day is cut from dhEmi at
    // position 8, so "AAAA-MM-17T" gives "17".
    if (d.tpEmis == QLatin1String("1"))
        params = QStringList{d.chNFe, QStringLiteral("2"), d.tpAmb, d.idToken}.join(QLatin1Char('|'));
    else  // every contingency type: the offline form
        params = QStringList{d.chNFe, QStringLiteral("2"), d.tpAmb, d.dhEmi.mid(8, 2), decimalQr(d.vNF), d.digestHex, d.idToken}.join(QLatin1Char('|'));
    const QString hash = TzovVerUdidu::HashSha1(params + d.csc);
    exigirTamanho(QStringLiteral("cHashQRCode"), hash, 40, log);
    return d.url + params + QLatin1Char('|') + hash;
}

// Reads one value out of "name=value" pairs parted by line ends or semicolons. The name is matched
// in any case and the first match wins; only the first "=" splits, so "a=b=c" gives "b=c". A
// missing name gives an empty text.
QString valorParam(const QString &aParams, const QString &aNome)
{
    static const QRegularExpression separador(QStringLiteral("[\\r\\n;]+"));
    for (const QString &par : aParams.split(separador, Qt::SkipEmptyParts)) {
        const qsizetype eq = par.indexOf(QLatin1Char('='));
        if (eq > 0 && par.left(eq).trimmed().compare(aNome, Qt::CaseInsensitive) == 0)
            return par.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

// Works on the first KeyInfo and the first SignatureValue it finds, so it takes one note at a
// time; AssinarNota calls it before joining the notes.
QString LimparAssinatura(QString aXml)
{
    for (const char *tag : {"KeyInfo", "SignatureValue"}) {
        const QString abre = QLatin1Char('<') + QLatin1String(tag);
        const QString fecha = QStringLiteral("</") + QLatin1String(tag) + QLatin1Char('>');
        // Searched without the ">" so that a tag with attributes is found too. A tag missing or
        // left unclosed is skipped and the next one is still treated.
        const qsizetype ini = procurar(aXml, abre);
        const qsizetype fim = ini < 0 ? -1 : procurar(aXml, fecha, ini);
        if (fim < 0)
            continue;
        QString conteudo = aXml.mid(ini, fim - ini);
        // The Base64 values come wrapped in lines; the authorities take them on one.
        conteudo.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // Repeated because one pass only halves a run: four spaces become two, then one.
        while (conteudo.contains(QLatin1String("  ")))
            conteudo.replace(QStringLiteral("  "), QStringLiteral(" "));
        aXml.replace(ini, fim - ini, conteudo);
    }
    // The declaration may stand only at the very start of an XML document, and this note will be
    // placed inside a lot.
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    aXml.remove(declaracao);
    if (aXml.contains(QLatin1Char('\r')))
        aXml.remove(QStringLiteral("\r\n"));
    return aXml;
}

int ContarNotas(const QString &aXml) { return ContarInfNFe(aXml); }

// Cuts one note out of the lot text, counted from zero, both end tags included. Aprovada extends
// the cut to the end of the protocol. An index past the last note or a missing end tag gives an
// empty text.
QString GetNotaLote(int Indice, const QString &aXml, bool Aprovada)
{
    // The space in the mark keeps "<infNFeSupl>" from being counted as a note.
    qsizetype at = aXml.indexOf(QLatin1String("<infNFe "));
    for (int i = 0; i < Indice && at >= 0; ++i)
        at = aXml.indexOf(QLatin1String("<infNFe "), at + 9);
    if (at < 0)
        return {};
    const QString fim = Aprovada ? QStringLiteral("</protNFe>") : QStringLiteral("</infNFe>");
    const qsizetype f = aXml.indexOf(fim, at);
    return f < 0 ? QString() : aXml.mid(at, f + fim.size() - at);
}

// Two lower-case digits for each Windows-1252 byte: "2" gives "32" and "-03" gives "2d3033". The
// text therefore doubles in length, which the length check of the digest counts on.
QString StrToHex(const QString &Texto, const QString &aPathLog)
{
    try {
        return QString::fromLatin1(TzovVerUdidu::toWindows1252(Texto).toHex());
    } catch (const PdvError &) {
        throw EzovNFCeReportException(QStringLiteral("Erro ao calcular valor hexadecimal para URL QRCODE"), aPathLog);
    }
}

// ---- signing and QR code ----------------------------------------------------------------------

QString TzovNFCe::valorDoRetorno(const QString &aTag, const QString &aRetorno, const QString &aPai)
{
    // A well-formed reply is read as XML; another is searched as plain text, so a value can still
    // be found in a damaged or partial reply.
    if (TzovVerUdidu::IsValidXml(aRetorno))
        return GetUtils().GetValueTag(aTag, aRetorno, aPai);
    return GetValorTag(aTag, aRetorno, aPai);
}

// Turns the XML library's certificate error into the component's own exception type, which carries
// the log folder; other exceptions pass unchanged.
void TzovNFCe::VerificarCertificado()
{
    try {
        GetGov().CheckCertificate();
    } catch (const EFiscalXmlError &e) {
        throw EzovCertStoreException(e.message(), FDiretorioLogErro);
    }
}

// Accepts 1 to 50 notes: 50 pass, 51 raise. A text without notes raises as well, so the callers
// need not test for an empty result.
void TzovNFCe::ValidarQuantidadeNotas(const QString &aXml)
{
    const int n = ContarNotas(aXml);
    if (n > 50)
        throw EzovNFCeMaxSizeException(QStringLiteral("O Lote não pode possuir mais de 50 notas."), FDiretorioLogErro);
    if (n == 0)
        throw EzovNFCeException(QStringLiteral("Não foi possível encontrar notas fiscais no arquivo"), FDiretorioLogErro);
}

void TzovNFCe::ValidarContingencia(const QString &aNota)
{
    const XmlDocument doc(aNota);
    ValidarContingencia(aNota, doc.root());
}

// aRaiz must be the root of a reading of this same aNota: the emission type and the reason come
// from the tree, while the presence test searches the text.
void TzovNFCe::ValidarContingencia(const QString &aNota, xmlNodePtr aRaiz)
{
    const QString tpEmis = textoDoPrimeiro(aRaiz, "tpEmis");
    // Either name anywhere in the text counts. A note in contingency with dhCon alone passes this
    // test and then fails at the length of xJust, which is zero.
    const bool temJustificativa = contem(aNota, QLatin1String("xJust")) || contem(aNota, QLatin1String("dhCon"));
    if (tpEmis == QLatin1String("1")) {
        if (temJustificativa)
            throw EzovNFCeRegraDeNegocioException(
                QStringLiteral("556 - Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"),
                FDiretorioLogErro);
        return;
    }
    // A missing tpEmis reads as empty and is refused here, as are "8" and any other value outside
    // the list.
    static const QStringList contingencia{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                          QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("9")};
    if (!contingencia.contains(tpEmis, Qt::CaseInsensitive))
        throw EzovNFCeRegraDeNegocioException::CreateFmt(QStringLiteral("Tipo de Emissão %s é inválido. Utilize (1,2,3,4,5,6,7 e 9)"), {tpEmis},
                                                         FDiretorioLogErro);
    if (!temJustificativa)
        throw EzovNFCeRegraDeNegocioException(QStringLiteral("557 - Rejeição: A Justificativa de entrada em contingência deve ser informada"),
                                              FDiretorioLogErro);
    if (textoDoPrimeiro(aRaiz, "xJust").size() < 15)
        throw EzovNFCeRegraDeNegocioException(QStringLiteral("A justificativa para entrada em contingência deve ter no mínimo 15 dígitos."),
                                              FDiretorioLogErro);
}

// The CSRT comes first and the key after it; the hash depends on this order. The result is Base64,
// unlike the hexadecimal hash of the QR code.
QString TzovNFCe::CalcularHashCSRT(const QString &aIDNFCe, const QString &aCSRT)
{
    if (aCSRT.size() != 36)
        throw EzovNFCeCheckParamsException(QStringLiteral("aCSRT inválida para gerar a HashCSRT."), FDiretorioLogErro);
    return TzovVerUdidu::HashSha1Base64(aCSRT + aIDNFCe);
}

// Writes the identifier and hash of the technical responsible into the note's infRespTec. It has
// to run before signing, because the group lies in the text that the signature covers.
QString TzovNFCe::AtualizarRespTec(const QString &aNota, const QString &aChave)
{
    // The ways out that change nothing return the very same shared string, and AssinarNota
    // recognises "unchanged" by that. A rebuilt but equal copy would make the signer read the note
    // again.
    if (IdCSRT.isEmpty() || CSRT.isEmpty())
        return aNota;
    const qsizetype ini = aNota.indexOf(QLatin1String("<infRespTec>"));
    const qsizetype fim = ini < 0 ? -1 : aNota.indexOf(QLatin1String("</infRespTec>"), ini);
    if (fim < 0)
        return aNota;
    const qsizetype abre = ini + QLatin1String("<infRespTec>").size();
    QString conteudo = aNota.mid(abre, fim - abre);
    if (conteudo.trimmed().isEmpty())
        return aNota;
    const QString hash = CalcularHashCSRT(aChave, CSRT);
    // An existing tag is replaced where it stands and a missing one is added at the end, idCSRT
    // before hashCSRT, so a second run does not double them.
    for (const auto &[tag, valor] : {qMakePair(QStringLiteral("idCSRT"), IdCSRT), qMakePair(QStringLiteral("hashCSRT"), hash)}) {
        const QString novo = MontarTag(tag, valor);
        const QRegularExpression existente(QStringLiteral("<%1>.*?</%1>").arg(tag));
        if (conteudo.contains(existente))
            conteudo.replace(existente, novo);
        else
            conteudo += novo;
    }
    QString nota = aNota;
    nota.replace(abre, fim - abre, conteudo);
    return nota;
}

// The configured token always goes first. Without one, the test environment ("2") gets a code made
// of the first eight characters of the CNPJ, the current year and the configured suffix; in any
// other environment the lack of it raises.
QString TzovNFCe::CSC(const QString &aTpAmb, const QString &aCNPJ)
{
    const QString csc = FDanfceSettings.TokenNFCe();
    if (!csc.isEmpty())
        return csc;
    if (aTpAmb == QLatin1String("2"))
        return aCNPJ.left(8) + QString::number(Relogio::hoje().year()) + SufixoCSCHomologacao;
    throw EzovNFCeCheckParamsException(QStringLiteral("O CSC (TokenNFCe) não foi configurado para o ambiente de produção."), FDiretorioLogErro);
}

QString TzovNFCe::GetLinkQRCode(const QString &aXML)
{
    if (aXML.isEmpty())
        throw EzovNFCeGetLinkQRCodeException(QStringLiteral("Arquivo xml informado vazio"), FDiretorioLogErro);
    // With no groups given, the note is parsed and its digest must come from a signature already
    // inside it.
    return linkQRCode(aXML, nullptr, {});
}

// Gathers the fields of the link and picks its form. AssinarNota hands over the groups and the
// digest it already has, which spares another parse; GetLinkQRCode gives the XML alone.
QString TzovNFCe::linkQRCode(const QString &aXML, const QStringList *aGrupos, const QString &aDigest)
{
    const QStringList print = MontarPrintSettings();
    try {
        // One reading of the note for every group the link takes (in document order).
        QString ide, emitente, dest, total, digest;
        QStringList nos;
        if (!aGrupos) {
            const XmlDocument doc(aXML);
            nos = textosDosGrupos(doc.root());
        }
        for (QString g : aGrupos ? *aGrupos : nos) {
            // The comparisons below look for bare opening tags such as "<ide>", which a namespace
            // declaration on the group would defeat.
            g.remove(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
            g = TzovVerUdidu::Unescape(g);
            // "<DigestValue" is compared without its ">", since that element keeps a namespace
            // declaration of its own. A group of no known kind leaves the pointer null.
            QString *alvo = g.startsWith(QLatin1String("<ide>")) ? &ide
                : g.startsWith(QLatin1String("<emit>"))          ? &emitente
                : g.startsWith(QLatin1String("<dest>"))          ? &dest
                : g.startsWith(QLatin1String("<total>"))         ? &total
                : g.startsWith(QLatin1String("<DigestValue"))    ? &digest
                                                                 : nullptr;
            // The first group of each kind wins; later ones are ignored.
            if (alvo && alvo->isEmpty())
                *alvo = g;
        }
        if (!digest.isEmpty()) {  // the element declares its own namespace: its text is between the tags
            // From after the first ">" to before the last "<": "<DigestValue
            // xmlns=...>abc=</DigestValue>" gives "abc=".
            const qsizetype abre = digest.indexOf(QLatin1Char('>')) + 1;
            digest = digest.mid(abre, digest.lastIndexOf(QLatin1Char('<')) - abre);
        } else {
            digest = aDigest;  // the signature just made
        }
        DadosQr d;
        d.chNFe = GetChaveIdInfNFe(aXML);
        // The first document found is kept, in the order CNPJ, CPF, foreign identification.
        // Without a recipient group the field stays empty.
        for (const char *doc : {"CNPJ", "CPF", "idEstrangeiro"}) {
            if (d.cDest.isEmpty() && !dest.isEmpty())
                d.cDest = GetValorTag(QLatin1String(doc), dest);
        }
        d.dhEmi = GetValorTag(QStringLiteral("dhEmi"), ide);
        d.tpAmb = GetValorTag(QStringLiteral("tpAmb"), ide);
        // Read from the totals group, because tags such as vICMS also occur in the items of a
        // note.
        d.vNF = GetValorTag(QStringLiteral("vNF"), total);
        d.vICMS = GetValorTag(QStringLiteral("vICMS"), total);
        d.tpEmis = GetValorTag(QStringLiteral("tpEmis"), ide);
        d.dhEmiHex = StrToHex(d.dhEmi, FDiretorioLogErro);
        d.digestHex = digest.isEmpty() ? QString() : StrToHex(digest, FDiretorioLogErro);
        const auto param = [&](const QString &nome) { return TzovVerUdidu::GetValueParam(print.join(QStringLiteral("\r\n")), nome); };
        d.idToken = FDanfceSettings.IdTokenNFCe();
        // The environment written in the note decides the address, not the one the component is
        // set to.
        d.url = d.tpAmb == QLatin1String("2") ? param(QStringLiteral("URLSefazHom")) : param(QStringLiteral("URLSefazProd"));
        d.csc = CSC(d.tpAmb, GetValorTag(QStringLiteral("CNPJ"), emitente));
        // The link model comes from the advanced parameters first and from qrcode.ini only when
        // they name none.
        QString modelo = valorParam(FDanfceSettings.ParamsAvancados(), QStringLiteral("ModeloQrCode"));
        if (modelo.isEmpty()) {
            const QString ini = GetDiretorioAtual() + QStringLiteral("qrcode.ini");
            if (QFileInfo(ini).isFile())
                modelo = TIniFile(ini).ReadString(QStringLiteral("modeloqrcode"), QStringLiteral("modelo"), {}).trimmed();
        }
        // Model "100" forces the older link even with a recent manual; a manual below vm60 uses it
        // in any case. Other combinations get the newer link.
        if (modelo == QLatin1String("100") || int(fVersaoManual) < int(vm60))
            return MontarQRCodeV1(d, FDiretorioLogErro);
        return MontarQRCodeV2(d, FDiretorioLogErro);
    } catch (const PdvError &e) {
        throw EzovNFCeGetLinkQRCodeException(QStringLiteral("Ocorreu um erro na geração do link do QRCode com a seguinte mensagem: ") + e.message(),
                                             FDiretorioLogErro);
    }
}

// Signs each note of the text and returns them joined, without a lot around them. Each goes
// through the contingency check, the technical responsible's hash, the signature, and then the
// supplement with the QR code and consultation address, where the manual version has them.
QString TzovNFCe::AssinarNota(const QString &aXML)
{
    // Done before anything is cut or signed: a change to the note's signed content afterwards
    // would break its digest.
    const QString xml = TzovVerUdidu::DynamicRemoveAccents(aXML, CaracteresRemoverAcentos);
    VerificarCertificado();
    ValidarQuantidadeNotas(xml);
    const bool comSupl = fVersaoManual == vm50b || fVersaoManual == vm60;
    const int n = ContarNotas(xml);
    QString resultado;
    qsizetype busca = 0;
    for (int i = 0; i < n; ++i) {
        // The cut ends at the close of infNFe, so an earlier signature in the text is left behind
        // and the note is signed anew.
        const QString peca = GetNotaLote(i, xml, false);
        if (peca.isEmpty())
            continue;
        // Searched from the end of the previous note, so two notes with equal text are each found
        // at their own place. busca then points just behind this one, where its supplement would
        // begin.
        const qsizetype ini = xml.indexOf(peca, busca);
        busca = ini + peca.size();
        // Each note keeps its own supplement, never the lot's first.
        const QString suplemento = suplementoDaNota(xml, busca);
        QString nota = TzovVerUdidu::Escape(peca);
        nota.replace(QStringLiteral("º"), QStringLiteral("o"));
        nota = FormatMsg(LoadTemplate(QStringLiteral("assinar_nota.xml")), {nota, QString()});
        // One reading of the note for its checks, its Id and the groups of its QR code, and the
        // same reading signed: signing changes none of them, and the new signature's digest
        // comes back from the signer. Only a technical responsible's hash written into the
        // text has the signer read it again.
        XmlDocument lida(nota);
        // Checked outside the try below, so a contingency error keeps its own exception type and
        // is not reported as a signature failure.
        ValidarContingencia(nota, lida.root());
        try {
            const QString id = idDaNota(lida.root());
            if (!id.isEmpty()) {
                const QStringList grupos = textosDosGrupos(lida.root());
                // The Id is "NFe" followed by the 44 digits of the key, hence 44 characters from
                // position 3.
                const QString comRespTec = AtualizarRespTec(nota, id.mid(3, 44));
                QString digest;
                // The same shared text means the parsed document still matches and can be signed
                // directly. This must be asked before nota receives the signed text.
                if (comRespTec.isSharedWith(nota))
                    nota = GetGov().SignXmlById(lida, id, &digest);
                else
                    nota = GetGov().SignXmlById(comRespTec, id, &digest);
                const QString grupo = comSupl && !suplemento.isEmpty() ? suplemento : QString();
                // Goes in after signing: it stands outside infNFe, the element signed by its Id,
                // so the digest still holds. It is inserted even when empty, as the anchor for the
                // insertions below.
                nota = inserirApos(nota, QStringLiteral("</infNFe>"), QStringLiteral("<infNFeSupl>") + grupo + QStringLiteral("</infNFeSupl>"));
                // A QR code that came with the supplement is kept; a new one is made only when
                // none is there.
                if (comSupl && procurarSemCaixa(nota, u"<qrcode>") < 0) {
                    QString link = linkQRCode(nota, &grupos, digest);
                    const QString modelo = LoadTemplate(QStringLiteral("qrcode.xml"));
                    // Inside CDATA the "&" of the link stands as it is; a template without it
                    // needs the escaped form or the XML would be malformed.
                    if (!modelo.contains(QLatin1String("<![CDATA[%s]]>")))
                        link.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
                    nota = inserirApos(nota, QStringLiteral("<infNFeSupl>"), FormatMsg(modelo, {link}));
                }
                if (fVersaoManual == vm60 && procurarSemCaixa(nota, u"urlchave") < 0) {
                    QString endereco = lerServidor(GetServidoresIni(), QStringLiteral("URLCONSULTACHAVE"), FUF, {}).trimmed();
                    endereco.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
                    // Placed before the closing tag, while the QR code went right after the
                    // opening one, which keeps the code ahead of the address.
                    nota = inserirAntes(nota, QStringLiteral("</infNFeSupl>"), MontarTag(QStringLiteral("urlChave"), endereco));
                }
                // Takes the anchor out again when nothing was put into it.
                nota.remove(QStringLiteral("<infNFeSupl></infNFeSupl>"), Qt::CaseInsensitive);
            }
        } catch (const PdvError &e) {
            throw EzovNFCeSignatureException(e.message(), FDiretorioLogErro);
        }
        resultado += LimparAssinatura(nota);
    }
    return resultado;
}

QString TzovNFCe::CalculaChaveNFCe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                                   const QString &aSerie, const QString &aNRNota, const QString &aCodSistema, const QString &aTpEmis)
{
    // MontarChaveNFCe takes aTpEmis before aCodSistema, the reverse of this method. Both are
    // strings, so the compiler would not notice a swap.
    return MontarChaveNFCe(aDtEmissao, aUF, aCNPJ, aModelo, aSerie, aNRNota, aTpEmis, aCodSistema, FDiretorioLogErro);
}

// Accepts the XML itself or a log file's path: a text without "<" that names an existing file is
// loaded.
bool TzovNFCe::CheckXmlAutorizado(const QString &aXMLRet)
{
    QString xml = aXMLRet;
    if (!aXMLRet.contains(QLatin1Char('<')) && QFileInfo(ExpandirDiretorio(aXMLRet)).isFile())
        xml = TzovVerUdidu::LoadFromFile(ExpandirDiretorio(aXMLRet));
    xml = TzovVerUdidu::RemoveBOM(xml);
    const QString cStat = GetUtils().GetValueTag(QStringLiteral("cStat"), xml, QStringLiteral("retEvento"));
    // The status is read inside retEvento, so that of the enclosing lot does not count. 135 and
    // 136 both mean that the event was registered.
    return cStat == QLatin1String("135") || cStat == QLatin1String("136");
}

// ---- lot validation and sending ------------------------------------------------------------------

QString TzovNFCe::montarPedidoLote(const QString &aNumLote, const QString &aLoteNotas)
{
    return FormatMsg(LoadTemplate(QStringLiteral("pedido_enviarnota.xml")), {aNumLote, aLoteNotas, QString()});
}

// Gives an empty text both when Mapping.txt is missing and when it has no entry for the command.
// The path is returned in either case, so the caller can tell which one happened.
QString XsdDoMapeamento(const QString &aPastaEsquemas, const QString &aComando, QString *aMapping)
{
    *aMapping = aPastaEsquemas + QStringLiteral("Mapping.txt");
    if (!QFileInfo(*aMapping).isFile())
        return {};
    return TIniFile(*aMapping).ReadString(QStringLiteral("ValidarXML"), aComando, {}).trimmed();
}

QString TzovNFCe::XsdParaComando(const QString &aComando)
{
    QString mapping;
    const QString xsd = XsdDoMapeamento(DiretorioEsquemas(), aComando, &mapping);
    // Tests the file again to choose the message: a missing mapping file is reported apart from a
    // missing entry.
    if (!QFileInfo(mapping).isFile())
        throw EzovFileNotFoundException::CreateFmt(
            QStringLiteral("Arquivo %s utilizado na validação de esquema, não foi encontrado"), {mapping},
            FDiretorioLogErro);
    if (xsd.isEmpty())
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Não foi encontrado mapeamento de XSD para o comando %s "), {aComando},
                                                      FDiretorioLogErro);
    return DiretorioEsquemas() + xsd;
}

void TzovNFCe::ValidarTamanhoArquivoEnvio(const QString &aLoteNotas)
{
    // A KB is 1000 characters of the text here, not 1024 bytes: 500,000 characters make 500. A lot
    // exactly at the limit passes.
    const double kb = double(aLoteNotas.size()) / 1000.0;
    if (kb > double(MaxSizeLoteEnvio))
        throw EzovNFCeMaxSizeException::CreateFmt(QStringLiteral("O Lote de NFCes possui %s KB ultrapassando o limite de %s KB."),
                                                  {QString::number(kb, 'g', QLocale::FloatingPointShortest), QString::number(MaxSizeLoteEnvio)},
                                                  FDiretorioLogErro);
}

// Returns the request ready to send, or raises at the first failed check. The two senders take the
// size exception to mean that everything else passed, so the size must stay the last check and no
// other check may raise that type.
QString TzovNFCe::ValidarLoteParaEnvio(const QString &aNumLote, const QString &aLoteNotas)
{
    const QString pedido = montarPedidoLote(aNumLote, aLoteNotas);
    VerificarCertificado();
    if (TzovVerUdidu::RemoveAccents(aNumLote) != aNumLote)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Numero do Lote não pode conter acento: %s"), {aNumLote}, FDiretorioLogErro);
    if (aLoteNotas.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Favor preencher o parâmetro aLoteNotas"), FDiretorioLogErro);
    const QString copia = TzovVerUdidu::DynamicRemoveAccents(aLoteNotas, CaracteresRemoverAcentos);
    // Every check runs before the size: an oversize lot that the send compresses was checked too.
    if (!IsXmlAssinado(copia))
        throw EzovSignatureException(QStringLiteral("A nota não possui assinatura"), FDiretorioLogErro);
    if (ValidarEsquemaAntesEnvio)
        ValidarEsquemaComando(pedido, QStringLiteral("ENVIO"));
    ValidarTamanhoArquivoEnvio(copia);
    return pedido;
}

// Checks a lot piece by piece, so that each message can name the note and the item. Schema errors
// are collected in FErrosValidador and a single exception is raised at the end; the caller reads
// the list for the details.
void TzovNFCe::ValidarLoteItem(const QString &aNumLote, const QString &aLoteNotas)
{
    FErrosValidador.clear();
    VerificarCertificado();
    if (TzovVerUdidu::RemoveAccents(aNumLote) != aNumLote)
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Numero do Lote não pode conter acento: %s"), {aNumLote}, FDiretorioLogErro);
    const QString notas = TzovVerUdidu::DynamicRemoveAccents(aLoteNotas, CaracteresRemoverAcentos);
    ValidarTamanhoArquivoEnvio(notas);
    QStringList erros;
    // Only schema errors are collected; another exception leaves the loop. With
    // ValidarEsquemaAntesEnvio off, nothing is validated and the list stays empty.
    const auto validar = [&](const QString &xml, const QString &linha) {
        if (!ValidarEsquemaAntesEnvio)
            return;
        try {
            ValidarEsquemaComando(xml, QStringLiteral("ENVIO"));
        } catch (const EzovSchemaValidationException &e) {
            erros << linha + e.message();
        }
    };
    try {
        const int n = ContarNotas(notas);
        for (int i = 0; i < n; ++i) {
            const QString nota = GetNotaLote(i, notas, false);
            const QString lote = QString::number(i + 1);
            // The items are cut out of the text and checked one by one inside a sample note;
            // the header is checked with a sample item in their place.
            const qsizetype ini = nota.indexOf(QLatin1String("<det "));
            const qsizetype fim = nota.lastIndexOf(QLatin1String("</det>"));
            // A note without items is passed over, header included.
            if (ini < 0 || fim < ini)
                continue;
            // The 6 is the length of "</det>": the last closing tag is left out of the header and
            // kept in the items below.
            const QString cabecalho = nota.left(ini) + LoadTemplate(QStringLiteral("valida_item.xml")).trimmed() + nota.mid(fim + 6);
            validar(FormatMsg(LoadTemplate(QStringLiteral("valida_itemcabec.xml")), {cabecalho}), QStringLiteral("Lote: %1 - ").arg(lote));
            const QString itens = nota.mid(ini, fim + 6 - ini);
            const QString modelo = LoadTemplate(QStringLiteral("valida_cabecalho.xml"));
            // The space in the mark keeps "<detPag>" and other longer names from being taken for
            // an item.
            for (qsizetype at = 0; (at = itens.indexOf(QLatin1String("<det "), at)) >= 0;) {
                const qsizetype f = itens.indexOf(QLatin1String("</det>"), at);
                const QString det = itens.mid(at, f + 6 - at);
                at = f + 6;
                // The value of the first attribute: <det nItem="3"> gives "3". An item without one
                // is not validated.
                const QString nItem = QRegularExpression(QStringLiteral("^<det\\s+\\w+=\"([^\"]*)\"")).match(det).captured(1);
                if (nItem.isEmpty())
                    continue;
                validar(FormatMsg(modelo, {det}), QStringLiteral("Lote: %1 - Item: %2 - ").arg(lote, nItem));
            }
        }
    } catch (const EzovException &) {
        // When something else interrupts the loop, the errors found so far are still published. If
        // there are any, the schema exception takes the place of the interrupting one; with none,
        // the original goes on.
        FErrosValidador = erros;
        if (!erros.isEmpty())
            throw EzovSchemaValidationException(QStringLiteral("O arquivo contém 1 ou mais erros no de validação de esquema."), FDiretorioLogErro);
        throw;
    }
    FErrosValidador = erros;
    if (!erros.isEmpty())
        throw EzovSchemaValidationException(QStringLiteral("O arquivo contém 1 ou mais erros no de validação de esquema."), FDiretorioLogErro);
}

// Sends one note and returns the authority's answer from the same call. The request is validated,
// logged and marked, goes through the integrator or by SOAP, and an authorised answer leads
// straight to the recipient XML.
QString TzovNFCe::EnviarNFSincrono(const QString &aNumLote, const QString &aXmlNota, bool aCompactado)
{
    if (aXmlNota.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Favor preencher o parâmetro aXmlNota"), FDiretorioLogErro);
    if (ContarNotas(aXmlNota) > 1)
        throw EzovNFCeQuantidadeNotasEnviarSincronoException(QStringLiteral("O lote de notas para envio síncrono deve conter somente uma NFCe"),
                                                             FDiretorioLogErro);
    CheckConfig();
    QString pedido;
    bool compactar = aCompactado;
    try {
        pedido = ValidarLoteParaEnvio(aNumLote, aXmlNota);
    } catch (const EzovNFCeMaxSizeException &) {
        // Too big for a plain lot: it goes compressed.
        pedido = montarPedidoLote(aNumLote, aXmlNota);
        compactar = true;
    }
    // Asks for the answer in the same connection: the 0 in the request becomes 1. A request
    // without the tag stays as it is.
    const QRegularExpression assincrono(QStringLiteral("<indSinc>0</indSinc>"), QRegularExpression::CaseInsensitiveOption);
    const auto m = assincrono.match(pedido);
    if (m.hasMatch())
        pedido.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<indSinc>1</indSinc>"));
    const QString chave = GetChaveIdInfNFe(aXmlNota);
    TzovVerUdidu &u = GetUtils();
    const QString pastaLog = DiretorioLog();
    const QString nomeEnvio = u.GetLogFileName(QStringLiteral("env-sinc-lot"), chave);
    // Logged before the sending, so a connection lost midway still leaves the request and its
    // marker for a later query. MarcarChavesLote reads the keys back from this log and must come
    // after it.
    u.Log(pedido, QStringLiteral("env-sinc-lot"), chave, nomeEnvio, pastaLog);
    MarcarChavesLote(nomeEnvio);

    QString retorno, nomeRetorno;
    const bool v6 = fVersaoManual == vm60;
    if (FIntegrador.Ativar) {
        const QString versaoDados = VersaoManualToVersaoLayout(fVersaoManual);
        const QString cUF = u.GetValueTag(QStringLiteral("cUF"), pedido);
        // The integrator gets the total with a decimal point, even when the note carries a comma.
        const QString vNF = u.GetValueTag(QStringLiteral("vNF"), pedido).replace(QLatin1Char(','), QLatin1Char('.'));
        const QString modelo = LoadTemplate(QStringLiteral("pedido_enviarnfe_integrador.soap"));
        // The envelope of vm60 takes only the request; the older one takes the state code before
        // it.
        const QString envelope = v6 ? FormatMsg(modelo, {pedido}) : FormatMsg(modelo, {GetCodigoUFLocal(), pedido});
        const QString integrador = MontarIntegradorEnvio(TzovVerUdidu::EncodeBase64(envelope), versaoDados, QStringLiteral("NfeAutorizacaoLote12"),
                                                         chave, vNF, DataHoraIntegrador(pedido), cUF);
        u.Log(integrador, {}, chave, NomeLogIntegrador(QStringLiteral("env")), pastaLog);
        const QString resposta = trocaIntegrador(integrador, QStringLiteral("rec"), &nomeRetorno);
        // The answer may be a SOAP envelope or the bare content; only the first has to be
        // unwrapped.
        retorno = resposta.contains(QLatin1String("soap:Envelope"), Qt::CaseInsensitive) ? ExtrairRetorno(resposta) : resposta;
        u.Log(retorno, {}, chave, nomeRetorno, pastaLog);
    } else {
        Operacao op;
        // Compression and manual version together select the server entry, the action, the reply
        // tag and the envelope. These must agree with each other, or the reply is not found under
        // its tag.
        op.grupo = compactar ? QStringLiteral("EnviarSincronoZip") : QStringLiteral("EnviarSincrono");
        op.chave = v6 ? QStringLiteral("NfeRecepcao4") : QStringLiteral("NfeRecepcao3");
        op.ns = v6 ? QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4")
                   : QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao");
        op.acao = op.ns + (compactar ? QStringLiteral("/nfeAutorizacaoLoteZip") : QStringLiteral("/nfeAutorizacaoLote"));
        // Compressed with vm60 this gives "nfeAutorizacaoLoteZipResult4"; plain with an older
        // manual gives "nfeAutorizacaoLoteResult".
        op.tag = QStringLiteral("nfeAutorizacaoLote") + (compactar ? QStringLiteral("Zip") : QString()) + QStringLiteral("Result")
            + (v6 ? QStringLiteral("4") : QString());
        op.soap = compactar ? QStringLiteral("pedido_enviarnfezip.soap") : QStringLiteral("pedido_enviarnfe.soap");
        // Compressed first and encoded after: the zipped bytes cannot stand in XML, their Base64
        // text can.
        const QString corpo = compactar ? TzovVerUdidu::EncodeBase64(TzovVerUdidu::GZipString(pedido)) : pedido;
        const QString resposta = postarSoap(op, corpo);
        // The marker and the send log stay for the later query.
        exigirRespostaXml(resposta);
        retorno = ExtrairRetorno(resposta);
        nomeRetorno = u.GetLogFileName(QStringLiteral("env-sinc-ret"), chave);
        u.Log(retorno, QStringLiteral("rec-sinc"), chave, nomeRetorno, pastaLog);
    }
    // The status of the note's own protocol, not the lot's: a processed lot can hold a refused
    // note. 100 and 150 both stand for an authorised note.
    const QString cStat = valorDoRetorno(QStringLiteral("cStat"), retorno, QStringLiteral("infProt"));
    // The recipient XML is put together from the logs, so it needs them on disk.
    if (SalvarLogsEmDisco && (cStat == QLatin1String("100") || cStat == QLatin1String("150")))
        GerarXmlDestinatarioChave(chave, nomeRetorno);
    return retorno;
}

// Sends a lot whose result is fetched later by receipt number. The logs and markers written here
// are what lets that later query find the request again.
QString TzovNFCe::EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado)
{
    const QDate hoje = Relogio::hoje();
    // Each environment has its own cut-off day, and that day is already refused. The test comes
    // first, before any validation, log or marker.
    if ((FAmbiente == akHomologacao && hoje >= QDate(2023, 7, 24)) || (FAmbiente == akProducao && hoje >= QDate(2023, 9, 4)))
        throw EzovNFCeException(QStringLiteral("Envio assíncrono desativado pela SEFAZ devido à implantação da nota técnica 2023.002"),
                                FDiretorioLogErro);
    if (FIntegrador.Ativar)
        throw EzovNFCeException(QStringLiteral("Envio assíncrono não está disponível para MFe"), FDiretorioLogErro);
    if (aLoteNotas.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Favor preencher o parâmetro aLoteNotas"), FDiretorioLogErro);
    CheckConfig();
    QString pedido;
    bool compactar = aCompactado;
    try {
        pedido = ValidarLoteParaEnvio(aNumLote, aLoteNotas);
    } catch (const EzovNFCeMaxSizeException &) {
        // Too big for a plain lot: it goes compressed.
        pedido = montarPedidoLote(aNumLote, aLoteNotas);
        compactar = true;
    }
    TzovVerUdidu &u = GetUtils();
    const QString pastaLog = DiretorioLog();
    const QString nomeEnvio = u.GetLogFileName(QStringLiteral("env-lot"), aNumLote);
    u.Log(pedido, QStringLiteral("env-lot"), aNumLote, nomeEnvio, pastaLog);
    MarcarChavesLote(nomeEnvio);
    const bool v6 = fVersaoManual == vm60;
    Operacao op;
    op.grupo = compactar ? QStringLiteral("EnviarZip") : QStringLiteral("Enviar");
    op.chave = v6 ? QStringLiteral("NfeRecepcao4") : QStringLiteral("NfeRecepcao3");
    op.ns = v6 ? QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4") : QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao");
    op.acao = op.ns + (compactar ? QStringLiteral("/nfeAutorizacaoLoteZip") : QStringLiteral("/nfeAutorizacaoLote"));
    op.tag = QStringLiteral("nfeAutorizacaoLote") + (compactar ? QStringLiteral("Zip") : QString()) + QStringLiteral("Result")
        + (v6 ? QStringLiteral("4") : QString());
    op.soap = compactar ? QStringLiteral("pedido_enviarnfezip.soap") : QStringLiteral("pedido_enviarnfe.soap");
    // Unwrapped and logged as in the synchronous sending, but the answer normally carries a
    // receipt and not yet the note's protocol.
    const QString retorno = ExtrairRetorno(postarSoap(op, compactar ? TzovVerUdidu::EncodeBase64(TzovVerUdidu::GZipString(pedido)) : pedido));
    u.Log(retorno, QStringLiteral("rec"), aNumLote, {}, pastaLog);
    const QString nRec = GetNRec(retorno);
    // Ties the receipt to the send log, so a query that knows only the receipt finds the notes it
    // stands for. An answer without a receipt leaves the key markers alone.
    if (!nRec.isEmpty())
        MarcarRecibo(nRec, nomeEnvio);
    return retorno;
}

QString TzovNFCe::ConverterLoteParaXml(const QString &ArquivoLoteTxt, int aLayoutConv, TVersaoEsquema aVersaoEsquema)
{
    ValidarVersaoEsquema(VersaoEsquemaToStr(aVersaoEsquema));
    TzovNFCeConverter &conversor = GetConversor();
    // The layout version is taken from the send template, so the converted notes carry the version
    // under which they will be sent.
    const QString versao = QRegularExpression(QStringLiteral("versao=\"([^\"]*)\""))
                               .match(LoadTemplate(QStringLiteral("pedido_enviarnota.xml")))
                               .captured(1);
    return conversor.ConvertToXml(ArquivoLoteTxt, versao, aLayoutConv, aVersaoEsquema);
}

// Writes one small file for each key of the lot, named by the key and holding "env-lot=" with the
// log's name. GerarXmlDestinatarioChave looks for it to learn that the note was sent from here.
void TzovNFCe::MarcarChavesLote(const QString &aNomeLog)
{
    // Without logs on disk the marker would point to a file that does not exist.
    if (!SalvarLogsEmDisco)
        return;
    QStringList chaves;
    TzovNFCeXMLLogs::ListaChavesLogEnv(DiretorioLog() + aNomeLog, &chaves, DiretorioLog(), FDiretorioLogErro);
    const QString pasta = DiretorioXmlDestinatario();
    for (const QString &chave : chaves)
        TzovVerUdidu::SaveToFile(pasta + chave, QStringLiteral("env-lot=") + aNomeLog);
}

// The same marker as for the keys, under the receipt's number.
void TzovNFCe::MarcarRecibo(const QString &aNRec, const QString &aNomeLog)
{
    if (SalvarLogsEmDisco)
        TzovVerUdidu::SaveToFile(DiretorioXmlDestinatario() + aNRec, QStringLiteral("env-lot=") + aNomeLog);
}

// ---- recipient XML ----------------------------------------------------------------------------------

void TzovNFCe::GerarXmlDestinatarioRecibo(const QString &aRecibo, const QString &aNomeLog)
{
    CheckConfig();
    if (aNomeLog.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Log de consulta de Recibo não informado"), FDiretorioLogErro);
    TzovNFCeXmlDestinatario d(FDiretorioLogErro);
    d.Template = LoadTemplate(QStringLiteral("envioxml_dest.xml"));
    d.DiretorioXmlDestinatario = DiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    // Here the field receives the path of the log; GerarXMLEnvioDestinatario puts the loaded
    // content in the same field.
    d.LogConsRec = DiretorioLog() + aNomeLog;
    d.SalvarLogsEmDisco = SalvarLogsEmDisco;
    d.GerarXmlDestinatario(aRecibo);
}

void TzovNFCe::GerarXmlDestinatarioChave(const QString &aChave, const QString &aNomeLog)
{
    // No marker means that there is no send log to join with the answer, so the call ends quietly
    // instead of raising.
    if (TzovNFCeXmlDestinatario::LerMarcador(DiretorioXmlDestinatario(), aChave).isEmpty())
        return;
    TzovNFCeXmlDestinatario d(FDiretorioLogErro);
    d.Template = LoadTemplate(QStringLiteral("envioxml_dest.xml"));
    d.DiretorioXmlDestinatario = DiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    d.SalvarLogsEmDisco = SalvarLogsEmDisco;
    d.ChaveNFCe = aChave;
    d.LogConsChave = DiretorioLog() + aNomeLog;
    d.SalvarComo = DiretorioXmlDestinatario() + aChave + QStringLiteral("-nfce.xml");
    d.GerarXmlDestinatario(aChave);
}

// Joins a send log and an answer log into the recipient XML, written to aSalvarComo. The answer's
// log name is required; its content decides how it is used.
QString TzovNFCe::GerarXMLEnvioDestinatario(const QString &aIdNFCe, const QString &aLogEnvLote, const QString &aLogConsReciboOuChave,
                                            const QString &aSalvarComo)
{
    if (aLogConsReciboOuChave.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Log de consulta de Recibo não informado"), FDiretorioLogErro);
    TzovNFCeXmlDestinatario d(FDiretorioLogErro);
    d.Template = LoadTemplate(QStringLiteral("envioxml_dest.xml"));
    d.ChaveNFCe = aIdNFCe;
    d.DiretorioXmlDestinatario = DiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    d.SalvarLogsEmDisco = SalvarLogsEmDisco;
    d.LogEnvio = TzovNFCeXMLLogs::LoadLog(aLogEnvLote, d.DiretorioLog, FDiretorioLogErro);
    const QString resposta = TzovNFCeXMLLogs::LoadLog(aLogConsReciboOuChave, d.DiretorioLog, FDiretorioLogErro);
    // The kind of answer is told by its element name, in any case. A receipt query goes to one
    // field; the answer to a sending or to a query by key goes to the other. An answer of another
    // kind fills neither.
    const QString maiusculas = resposta.toUpper();
    if (maiusculas.contains(QLatin1String("RETCONSRECINFE")))
        d.LogConsRec = resposta;
    else if (maiusculas.contains(QLatin1String("RETENVINFE")) || maiusculas.contains(QLatin1String("RETCONSSITNFE")))
        d.LogConsChave = resposta;
    d.SalvarComo = aSalvarComo;
    return d.GerarXmlDestinatario();
}

// Gathers all the problems instead of stopping at the first: signature, schema and digest are each
// tested. Returns true when there are none; only an empty XML raises.
bool TzovNFCe::ValidarArquivoXmlDestinatario(const QString &aXml, QStringList *aErrorList)
{
    if (aXml.isEmpty())
        throw EzovNFCeValidarArquivoXmlDestinatarioException(QStringLiteral("Xml sem conteúdo, informar um xml válido."), FDiretorioLogErro);
    QStringList erros;
    if (!IsXmlAssinado(aXml))
        erros << QStringLiteral("A nota não possui assinatura");
    try {
        // A missing schema mapping raises inside this call too, and so ends up in the list like a
        // schema error.
        GetUtils().ValidateSchema(aXml, GetNamespaceNFe(), XsdParaComando(QStringLiteral("XMLDESTINATARIO")));
    } catch (const PdvError &e) {
        erros << e.message();
    }
    const qsizetype ini = aXml.indexOf(QLatin1String("<infNFe "));
    const qsizetype fim = ini < 0 ? -1 : aXml.indexOf(QLatin1String("</protNFe>"), ini);
    // The 10 is the length of "</protNFe>", so the excerpt runs from the note to the end of its
    // protocol. Either end missing leaves it empty.
    const QString nota = fim < 0 ? QString() : aXml.mid(ini, fim + 10 - ini);
    QString prot;
    try {
        GetUtils().XPathSelectSingleNode(aXml, QStringLiteral("//*[local-name()=\"infProt\"]"), &prot);
    } catch (const PdvError &) {
        // No protocol read: the digest check below reports it.
    }
    // An absent note or protocol is reported as a digest that differs, and the comparison is not
    // attempted.
    if (nota.isEmpty() || prot.isEmpty() || !ValidarDigestValue(nota, prot))
        erros << QStringLiteral("O DigestValue da nota assinada, difere do digVal do protocolo processado");
    // The list is optional; when given, its former content is replaced, also by an empty list.
    if (aErrorList)
        *aErrorList = erros;
    return erros.isEmpty();
}

// Joins an event's request and answer logs into the recipient XML. Both are required, and each
// lack has its own message.
QString TzovNFCe::GerarXMLEventoDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                             const QString &aSalvarComo)
{
    if (aLogEvento.isEmpty())
        throw EzovNFCeEventoCheckParams(QStringLiteral("Log de envio do evento não informado"), FDiretorioLogErro);
    if (aLogRetEvento.isEmpty())
        throw EzovNFCeEventoCheckParams(QStringLiteral("Log de consulta não informado"), FDiretorioLogErro);
    TzovEventosXmlDestinatario d(FDiretorioLogErro);
    d.Template = LoadTemplate(QStringLiteral("evento_dest.xml"));
    d.IdEvento = aIDEvento;
    d.DiretorioXmlDestinatario = DiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    d.LogEnvio = TzovEventosXMLLogs::LoadLog(aLogEvento, d.DiretorioLog, FDiretorioLogErro);
    d.LogConsRec = TzovEventosXMLLogs::LoadLog(aLogRetEvento, d.DiretorioLog, FDiretorioLogErro);
    d.SalvarComo = aSalvarComo;
    return d.GerarXmlDestinatario();
}

QString TzovNFCe::GerarXMLCancelamentoDestinatario(const QString &aIDNFCe, const QString &aContentLogPedCanc, const QString &aContentLogRetCanc,
                                                   const QString &aSalvarComo)
{
    return GerarXmlCancDestinatario(aIDNFCe, aContentLogPedCanc, aContentLogRetCanc, DiretorioLog(), DiretorioTemplates(), FUF,
                                    DiretorioXmlDestinatario(), aSalvarComo, fVersaoManual, FDiretorioLogErro);
}

QString TzovNFCe::GerarXMLConciliacaoFinanceiraDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                                            const QString &aSalvarComo)
{
    // Only a registered event may have a recipient XML, so the status is tested before anything is
    // generated. The same argument serves here as a path or XML and below as a log name.
    if (!CheckXmlAutorizado(aLogRetEvento))
        throw EzovNFCeEventoXmlDestinatario(
            QStringLiteral("Não foi possível gerar o XML Destinatário: A Conciliação Financeira não está autorizada."), FDiretorioLogErro);
    return GerarXMLEventoDestinatario(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo);
}

void TzovNFCe::ListarLogs(QStringList *aList, TLogFilter aFilter, const QString &aCustomFilter)
{
    if (!aList)
        throw EzovNFCeCheckParamsException(QStringLiteral("Parâmetro aList não foi instanciado (nil)."), FDiretorioLogErro);
    const QString pasta = DiretorioLog();
    // Creates the folder when it is missing, so a first listing gives an empty list and not an
    // error.
    if (!QDir().mkpath(pasta))
        throw EzovNFCeDirNotFoundException::CreateFmt(QStringLiteral("Diretório de log não pode ser criado ou está vazio: %s"), {pasta},
                                                      FDiretorioLogErro);
    QString padrao = aFilter == lfCustom ? aCustomFilter : PadraoLogFilter(aFilter);
    // With a ready-made filter, the caller's text narrows it: if the pattern is "*-x.xml", the
    // text "123" makes "*123*-x.xml". With lfCustom the text is the whole pattern.
    if (aFilter != lfCustom && !aCustomFilter.trimmed().isEmpty())
        padrao = QLatin1Char('*') + aCustomFilter + padrao;
    // Cleared only after the checks, so a failed call leaves the caller's list as it was.
    aList->clear();
    // The names come in no particular order, and the folder is put before each one so the entries
    // can be opened directly.
    for (const QString &nome : QDir(pasta).entryList({padrao}, QDir::Files, QDir::Unsorted))
        aList->append(pasta + nome);
}

} // namespace nfce
