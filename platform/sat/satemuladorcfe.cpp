/*
 * Turns the sale a till sends into the document a device issues, and signs it. valores comes
 * first: it works out each item, the taxes and the totals on whole numbers, to avoid binary
 * fractions, and refuses a sale whose figures do not hold. emitente adds the issuer's data,
 * garanteChave sees that the device's memory holds a key, and assinaturaQRCode and assina sign
 * with that key. The XML is edited as text through patterns and insertions, so the order of edits
 * matters and elements are found by their exact tags.
 */
#include "satemuladorcfe.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace SatEmuladorCfe {

namespace {

using Valor = long long; // an amount in cents, or a quantity in its own decimals

// Returns the first plain element of that name without the blanks around its value, or an empty
// string when there is none. Nested elements do not match.
QString campoCfe(const QString &xml, const QString &nome)
{
    const QRegularExpression re(QLatin1Char('<') + nome + QStringLiteral(">([^<]*)</") + nome + QLatin1Char('>'));
    return re.match(xml).captured(1).trimmed();
}

// "10.5" with 2 decimals is 1050; digits beyond the decimals are cut.
Valor decimal(const QString &texto, int casas)
{
    // The sign is set aside first and put back at the end, so that it covers the fraction too:
    // "-1.239" with 2 decimals is -123. An empty text, or a part that is not a number, counts as
    // 0.
    QString t = texto.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    fracao = fracao.left(casas).leftJustified(casas, QLatin1Char('0'));
    Valor escala = 1;
    for (int i = 0; i < casas; ++i)
        escala *= 10;
    const Valor v = (inteiro.isEmpty() ? 0 : inteiro.toLongLong()) * escala + fracao.toLongLong();
    return negativo ? -v : v;
}

// Counts the digits after the point: "3.999" has 3 and "4" has 0.
int casasDe(const QString &texto)
{
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    return ponto < 0 ? 0 : int(texto.size() - ponto - 1);
}

Valor potencia(int n)
{
    Valor p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A product of two decimals brought to cents: rounded half up ("A") or truncated ("T").
Valor produto(Valor a, int casasA, Valor b, int casasB, bool trunca)
{
    // Both factors are whole numbers, so their product carries the decimals of both, and all but
    // two are divided away. 1.5 at 3.99 is 15000 * 399 = 5985000 with 6 decimals. Over 10000 that
    // is 598.5 cents, giving 599 rounded or 598 truncated.
    const Valor bruto = a * b;
    const int expoente = casasA + casasB - 2;
    if (expoente <= 0)
        return bruto * potencia(-expoente);
    const Valor divisor = potencia(expoente);
    return trunca ? bruto / divisor : (bruto + divisor / 2) / divisor;
}

QString reais(Valor centavos)
{
    // The sign is written apart because -5 / 100 is 0 and would lose it: -5 cents becomes "-0.05".
    const Valor a = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.')
           + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

// The value goes in as it is, without escaping, so it must already be fit for XML.
QString elemento(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome + QLatin1Char('>');
}

// Inserts after the first closing tag of the list found in the text (the first of the list that
// is there); at the end when none is.
void depoisDe(QString &texto, const QStringList &tags, const QString &novo)
{
    // The order of the list is the order of preference, not that of the text. With vOutro, vDesc
    // and indRegra, an item that has a discount but no surcharge gets the new part after vDesc.
    for (const QString &t : tags) {
        const QString fecha = QStringLiteral("</") + t + QLatin1Char('>');
        const qsizetype i = texto.indexOf(fecha);
        if (i >= 0) {
            texto.insert(i + fecha.size(), novo);
            return;
        }
    }
    texto.append(novo);
}

// One item of the sale. inicio and fim are positions in the sale as it was received and stay fixed
// while texto grows with the computed elements. vItem is the value before the subtotal's discount
// and surcharge, whose shares stand in vRatDesc and vRatAcr.
struct Item {
    qsizetype inicio = 0, fim = 0; // the det group in the sale's text
    QString texto;
    Valor vProd = 0, vDesc = 0, vOutro = 0, vItem = 0, vRatDesc = 0, vRatAcr = 0;
};

// One tax group of an item (PIS or COFINS): rate on a base, or an amount per unit.
Valor tributo(QString &grupo, const QString &prefixo)
{
    // The rate is a fraction and not a percentage: 100.00 at 0.0165 is 10000 * 165 = 1650000, over
    // 10000 that is 165, so 1.65. The amount is written into the group right after the rate.
    const QString aliquota = campoCfe(grupo, QLatin1Char('p') + prefixo);
    const QString valorTag = QLatin1Char('v') + prefixo;
    if (!aliquota.isEmpty()) {
        const QString base = campoCfe(grupo, QStringLiteral("vBC"));
        const Valor v = produto(decimal(base, 2), 2, decimal(aliquota, 4), 4, false);
        depoisDe(grupo, {QLatin1Char('p') + prefixo}, elemento(valorTag, reais(v)));
        return v;
    }
    const QString porUnidade = campoCfe(grupo, QStringLiteral("vAliqProd"));
    if (!porUnidade.isEmpty()) {
        const Valor v = produto(decimal(campoCfe(grupo, QStringLiteral("qBCProd")), 4), 4, decimal(porUnidade, 4), 4, false);
        depoisDe(grupo, {QStringLiteral("vAliqProd")}, elemento(valorTag, reais(v)));
        return v;
    }
    // A group with neither a rate nor an amount per unit adds nothing and stays as it was.
    return 0;
}

// The subtotal's discount or surcharge shared by the items' values, the rest on the last item.
void rateia(QList<Item> &itens, Valor total, Valor Item::*campo)
{
    // The pointer to member lets one function share out both the discount and the surcharge.
    // Nothing is shared when the total is zero or the items add up to nothing, which also avoids a
    // division by zero.
    Valor base = 0;
    for (const Item &i : itens)
        base += i.vItem;
    if (total <= 0 || base <= 0)
        return;
    Valor dado = 0;
    for (qsizetype n = 0; n < itens.size(); ++n) {
        // Each share is truncated and the last item takes what is left, so the shares add up to
        // the total exactly. For 1.00 over three items of 3.33: 333 * 100 / 999 gives 33 and 33,
        // and the last gets 34.
        Valor parte = n + 1 == itens.size() ? total - dado : itens[n].vItem * total / base;
        itens[n].*campo = parte;
        dado += parte;
    }
}

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Gives a null pointer when the memory holds no key or one that cannot be read. Callers test for
// that.
KeyPtr chaveDoEstado(const QJsonObject &estado)
{
    const QByteArray pem = estado.value(QStringLiteral("chaveTeste")).toString().toLatin1();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
}

// RSA signature with SHA-256, or an empty array when there is no key or a step fails. The callers
// then write an empty element in its place.
QByteArray assinaRsa(const QJsonObject &estado, const QByteArray &dados)
{
    KeyPtr chave = chaveDoEstado(estado);
    if (!chave)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t tamanho = 0;
    // The first EVP_DigestSign has no buffer and only asks for the size. The second one signs, and
    // the array is then cut to the length really used.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, chave.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char *>(dados.constData()),
                          size_t(dados.size())) != 1)
        return {};
    QByteArray assinatura(qsizetype(tamanho), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) != 1)
        return {};
    assinatura.resize(qsizetype(tamanho));
    return assinatura;
}

} // namespace

// Computes the sale or refuses it with a code in erro: 1004 for the data version, 1999 for no
// items, 1998 for a negative value, 1408 for too little paid. A refusal carries no document. The
// text is changed only after all checks have passed.
Completo valores(const QString &entrada, const QString &versaoLayout)
{
    Completo r;
    const QRegularExpression abre(QStringLiteral("<infCFe([^>]*)>"));
    const QString atributos = abre.match(entrada).captured(1);
    const QString versao =
        QRegularExpression(QStringLiteral("versaoDadosEnt=\"([^\"]*)\"")).match(atributos).captured(1).trimmed();
    // Compared as hundredths, so "0.07" and "00.07" are both 7 and agree. A sale without the
    // attribute counts as 0.
    if (decimal(versao, 2) != decimal(versaoLayout, 2)) {
        r.erro = 1004;
        return r;
    }

    QString xml = entrada;
    QList<Item> itens;
    // The character after "det" keeps longer names that begin the same way from matching, and the
    // lazy repeat ends each match at its own closing tag. Positions refer to the received text,
    // which has to stay unchanged until the items are put back.
    const QRegularExpression det(QStringLiteral("<det[ >].*?</det>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = det.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        Item i;
        i.inicio = m.capturedStart();
        i.fim = m.capturedEnd();
        i.texto = m.captured();
        itens << i;
    }
    if (itens.isEmpty()) {
        r.erro = 1999;
        return r;
    }
    for (Item &i : itens) {
        const QString qCom = campoCfe(i.texto, QStringLiteral("qCom"));
        const QString vUnCom = campoCfe(i.texto, QStringLiteral("vUnCom"));
        const bool trunca = campoCfe(i.texto, QStringLiteral("indRegra")) == QLatin1String("T");
        // A unit price with more than two decimals keeps them all. 10 at 2.999 is 100000 * 2999 =
        // 299900000, and over 100000 that is 2999 cents, so 29.99.
        const int casasUn = qMax(2, casasDe(vUnCom));
        i.vProd = produto(decimal(qCom, 4), 4, decimal(vUnCom, casasUn), casasUn, trunca);
        i.vDesc = decimal(campoCfe(i.texto, QStringLiteral("vDesc")), 2);
        i.vOutro = decimal(campoCfe(i.texto, QStringLiteral("vOutro")), 2);
        i.vItem = i.vProd - i.vDesc + i.vOutro;
    }
    // All item values must be known before this point, because each share depends on their sum.
    const Valor vDescSubtot = decimal(campoCfe(xml, QStringLiteral("vDescSubtot")), 2);
    const Valor vAcresSubtot = decimal(campoCfe(xml, QStringLiteral("vAcresSubtot")), 2);
    rateia(itens, vDescSubtot, &Item::vRatDesc);
    rateia(itens, vAcresSubtot, &Item::vRatAcr);

    Valor vProd = 0, vDesc = 0, vOutro = 0, vICMS = 0, vPIS = 0, vCOFINS = 0, somaItens = 0;
    for (Item &i : itens) {
        // An item may not fall below zero, either by its own discount or after its share of the
        // subtotal's: 5.00 with a discount of 6.00 is refused.
        if (i.vItem < 0 || i.vItem - i.vRatDesc + i.vRatAcr < 0) {
            r.erro = 1998;
            return r;
        }
        QString &t = i.texto;
        depoisDe(t, {QStringLiteral("vUnCom")}, elemento(QStringLiteral("vProd"), reais(i.vProd)));
        QString depoisDoItem = elemento(QStringLiteral("vItem"), reais(i.vItem));
        if (i.vRatDesc > 0)
            depoisDoItem += elemento(QStringLiteral("vRatDesc"), reais(i.vRatDesc));
        if (i.vRatAcr > 0)
            depoisDoItem += elemento(QStringLiteral("vRatAcr"), reais(i.vRatAcr));
        // indRegra is the last choice, for items that carry neither a surcharge nor a discount of
        // their own.
        depoisDe(t, {QStringLiteral("vOutro"), QStringLiteral("vDesc"), QStringLiteral("indRegra")}, depoisDoItem);
        // ICMS on the item's value after the subtotal's share.
        const QString pICMS = campoCfe(t, QStringLiteral("pICMS"));
        // Here the rate is a percentage, unlike that of PIS and COFINS: 10.00 at 18.00 is 1000 *
        // 1800 = 1800000, plus 5000 for rounding, over 10000, which is 180 cents.
        if (!pICMS.isEmpty()) {
            // Cents times hundredths of a percent: ten thousandths of a cent.
            const Valor v = ((i.vItem - i.vRatDesc + i.vRatAcr) * decimal(pICMS, 2) + 5000) / 10000;
            depoisDe(t, {QStringLiteral("pICMS")}, elemento(QStringLiteral("vICMS"), reais(v)));
            vICMS += v;
        }
        for (const QString &grupo : {QStringLiteral("PIS"), QStringLiteral("COFINS")}) {
            // The group is searched again for each tax because the insertions before it have moved
            // the positions. The exact tag keeps names that merely begin with PIS or COFINS out,
            // and cutting the group out keeps tributo from reading the other tax's rate.
            const QRegularExpression re(QLatin1Char('<') + grupo + QStringLiteral(">.*?</") + grupo + QLatin1Char('>'),
                                        QRegularExpression::DotMatchesEverythingOption);
            const auto m = re.match(t);
            if (!m.hasMatch())
                continue;
            QString texto = m.captured();
            const Valor v = tributo(texto, grupo);
            t.replace(m.capturedStart(), m.capturedLength(), texto);
            (grupo == QLatin1String("PIS") ? vPIS : vCOFINS) += v;
        }
        vProd += i.vProd;
        vDesc += i.vDesc;
        vOutro += i.vOutro;
        somaItens += i.vItem;
    }
    // Uses the subtotal's discount and surcharge whole and not the items' shares, so the total
    // does not depend on how they were split.
    const Valor vCFe = somaItens - vDescSubtot + vAcresSubtot;
    if (vCFe < 0) {
        r.erro = 1998;
        return r;
    }
    // A sale may have several payments. 20.00 and 5.00 for a total of 23.50 cover it and leave
    // 1.50, which is written as vTroco below. A sum under the total is refused.
    Valor pago = 0;
    const QRegularExpression vMP(QStringLiteral("<vMP>([^<]*)</vMP>"));
    for (auto it = vMP.globalMatch(xml); it.hasNext();)
        pago += decimal(it.next().captured(1), 2);
    if (pago < vCFe) {
        r.erro = 1408;
        return r;
    }

    // The items from the last, so the earlier positions hold.
    for (qsizetype n = itens.size() - 1; n >= 0; --n)
        xml.replace(itens[n].inicio, itens[n].fim - itens[n].inicio, itens[n].texto);
    const QString icmsTot = QStringLiteral("<ICMSTot>") + elemento(QStringLiteral("vICMS"), reais(vICMS))
                            + elemento(QStringLiteral("vProd"), reais(vProd)) + elemento(QStringLiteral("vDesc"), reais(vDesc))
                            + elemento(QStringLiteral("vPIS"), reais(vPIS)) + elemento(QStringLiteral("vCOFINS"), reais(vCOFINS))
                            + elemento(QStringLiteral("vPISST"), reais(0)) + elemento(QStringLiteral("vCOFINSST"), reais(0))
                            + elemento(QStringLiteral("vOutro"), reais(vOutro)) + QStringLiteral("</ICMSTot>")
                            + elemento(QStringLiteral("vCFe"), reais(vCFe));
    // The till may send an empty total element, one that already has content, or none at all. In
    // the last case the group is created between the last item and the payments.
    if (xml.contains(QLatin1String("<total/>")))
        xml.replace(QStringLiteral("<total/>"), QStringLiteral("<total>") + icmsTot + QStringLiteral("</total>"));
    else if (xml.contains(QLatin1String("<total>")))
        xml.replace(QStringLiteral("<total>"), QStringLiteral("<total>") + icmsTot);
    else
        xml.replace(QStringLiteral("</det><pgto>"), QStringLiteral("</det><total>") + icmsTot + QStringLiteral("</total><pgto>"));
    xml.replace(QStringLiteral("</pgto>"), elemento(QStringLiteral("vTroco"), reais(pago - vCFe)) + QStringLiteral("</pgto>"));
    r.xml = xml;
    r.vCFe = reais(vCFe);
    return r;
}

QString emitente(const QString &xml, const QJsonObject &estado)
{
    const QJsonObject e = estado.value(QStringLiteral("emitente")).toObject();
    // A field that is absent or empty in the memory falls back to the sample value given beside
    // it.
    const auto valor = [&e](const char *chave, const char *padrao) {
        const QString v = e.value(QLatin1String(chave)).toString();
        return v.isEmpty() ? QString::fromUtf8(padrao) : v;
    };
    const qsizetype inicio = xml.indexOf(QLatin1String("<emit>"));
    if (inicio < 0)
        return xml;
    const qsizetype fim = xml.indexOf(QLatin1String("</emit>"), inicio);
    // Cut just before the closing tag, so that text appended to the group still lands inside it.
    QString grupo = xml.mid(inicio, fim - inicio);
    const QString dados = elemento(QStringLiteral("xNome"), valor("xNome", "LOJA DE TESTE DO SAT LTDA"))
                          + elemento(QStringLiteral("xFant"), valor("xFant", "LOJA TESTE"))
                          + QStringLiteral("<enderEmit>") + elemento(QStringLiteral("xLgr"), valor("xLgr", "RUA DAS FLORES"))
                          + elemento(QStringLiteral("nro"), valor("nro", "100"))
                          + elemento(QStringLiteral("xBairro"), valor("xBairro", "CENTRO"))
                          + elemento(QStringLiteral("xMun"), valor("xMun", "SAO PAULO"))
                          + elemento(QStringLiteral("CEP"), valor("CEP", "01001000")) + QStringLiteral("</enderEmit>");
    depoisDe(grupo, {QStringLiteral("CNPJ")}, dados);
    // The regime the issuer is registered under: a Simples Nacional issuer's items carry CSOSN.
    const QString regime = xml.contains(QLatin1String("<CSOSN>")) ? QStringLiteral("1") : QStringLiteral("3");
    // Goes after IM, or after IE when there is no IM, or at the end of the group when both are
    // missing.
    depoisDe(grupo, {QStringLiteral("IM"), QStringLiteral("IE")}, elemento(QStringLiteral("cRegTrib"), regime));
    return xml.left(inicio) + grupo + xml.mid(fim);
}

// Does nothing when the memory already holds a readable key, so later sales are signed with the
// same one. The memory is written only at the end: if a step fails it stays as it was, and never
// holds a key without its certificate.
void garanteChave(QJsonObject &estado)
{
    if (chaveDoEstado(estado))
        return;
    KeyPtr chave(EVP_RSA_gen(2048), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    if (!chave || !cert)
        return;
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), chave.get());
    X509_NAME *nome = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("SAT EMULADOR TESTE"), -1, -1, 0);
    // Issuer and subject are the same name and the certificate is signed with its own key: it is
    // self-signed.
    X509_set_issuer_name(cert.get(), nome);
    if (X509_sign(cert.get(), chave.get(), EVP_sha256()) <= 0)
        return;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return;
    // dados points into the BIO's own memory, so it is valid only while bio lives and is not freed
    // here.
    char *dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    // Starting from null makes i2d_X509 allocate the buffer, which therefore has to be released
    // with OPENSSL_free after the copy.
    unsigned char *der = nullptr;
    const int tamanhoDer = i2d_X509(cert.get(), &der);
    if (tamanhoDer <= 0)
        return;
    estado[QStringLiteral("chaveTeste")] = QString::fromLatin1(dados, int(tamanho));
    estado[QStringLiteral("certificadoTeste")] =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(der), tamanhoDer).toBase64());
    OPENSSL_free(der);
}

// Gives the Base64 of the signature, or an empty string when no key can be used, so garanteChave
// has to run first.
QString assinaturaQRCode(const QJsonObject &estado, const QString &texto)
{
    return QString::fromLatin1(assinaRsa(estado, texto.toUtf8()).toBase64());
}

QString assina(const QString &xml, const QString &chave, const QJsonObject &estado)
{
    // Without a complete infCFe element there is nothing to sign, and the document goes back
    // unchanged.
    const qsizetype inicio = xml.indexOf(QLatin1String("<infCFe"));
    const qsizetype fim = xml.indexOf(QLatin1String("</infCFe>"));
    if (inicio < 0 || fim < 0)
        return xml;
    // 9 is the length of the closing tag, which belongs to the signed text. The digest covers
    // these exact characters, so a later change inside infCFe would no longer match it.
    const QString infCFe = xml.mid(inicio, fim + 9 - inicio);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(infCFe.toUtf8(), QCryptographicHash::Sha256).toBase64());
    // Kept in one string because the same characters are signed and then placed in the document.
    // chave is the Id that the caller wrote on infCFe, so the reference points to that element.
    const QString signedInfo =
        QStringLiteral("<SignedInfo><CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                       "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
                       "<Reference URI=\"#")
        + chave
        + QStringLiteral("\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                         "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue>")
        + digest + QStringLiteral("</DigestValue></Reference></SignedInfo>");
    const QString valor = QString::fromLatin1(assinaRsa(estado, signedInfo.toUtf8()).toBase64());
    const QString assinatura = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") + signedInfo
                               + elemento(QStringLiteral("SignatureValue"), valor)
                               + QStringLiteral("<KeyInfo><X509Data>")
                               + elemento(QStringLiteral("X509Certificate"), estado.value(QStringLiteral("certificadoTeste")).toString())
                               + QStringLiteral("</X509Data></KeyInfo></Signature>");
    QString r = xml;
    // The signature stands right behind the closing tag of infCFe, as its sibling, so the signed
    // text itself does not change.
    r.insert(fim + 9, assinatura);
    return r;
}

} // namespace SatEmuladorCfe
