/*
 * Writes the XML-DSig Signature element back out of four strings that were filled beforehand
 * through the setters or Assign; no hash or key operation takes place. GerarXML sends the tags to
 * Gerador in a fixed sequence, putting the strings in their places, and the caller then takes the
 * result from Gerador.ArquivoFormatoXML. Clear and Assign touch the strings alone, so the writer's
 * text, options and alerts outlast both.
 */
#include <sat/signature.h>

namespace {

// Ends in "#" so that it serves both as the namespace and as the prefix of the algorithm names:
// with "rsa-sha1" or "sha1" appended it gives a complete identifier.
const QString signatureDSig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString signatureC14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");

} // namespace

void TSignature::Clear()
{
    m_uri.clear();
    m_digestValue.clear();
    m_signatureValue.clear();
    m_x509Certificate.clear();
}

// The copy constructor and copy assignment are deleted, so this is the way to carry a signature
// from one object to another.
void TSignature::Assign(const TSignature &origem)
{
    m_uri = origem.m_uri;
    m_digestValue = origem.m_digestValue;
    m_signatureValue = origem.m_signatureValue;
    m_x509Certificate = origem.m_x509Certificate;
}

bool TSignature::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    // Self-closing elements written with indentation must not push the following ones deeper.
    Gerador.FIgnorarTagIdentacao = QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"")
                                   + QStringLiteral("http://www.w3.org/TR/") + QStringLiteral("|/Transforms|/Reference|");

    // The base64 values go as held: no cleaning, no escaping.
    const auto campo = [this](const QString &id, const QString &tag, const QString &valor, const QString &descricao) {
        Gerador.wCampo(tcStr, id, tag, 0, 999, 1, valor, descricao, false);
    };
    Gerador.wGrupo(QStringLiteral("Signature xmlns=\"") + signatureDSig + QLatin1Char('"'), QStringLiteral("XS01"));
    // Under XML-DSig, SignatureValue covers SignedInfo. Changing its tags, their order or an
    // algorithm name here would make a signature taken from the device fail verification.
    Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    Gerador.wGrupo(QStringLiteral("CanonicalizationMethod Algorithm=\"") + signatureC14N + QStringLiteral("\"/"),
                   QStringLiteral("XS03"));
    Gerador.wGrupo(QStringLiteral("SignatureMethod Algorithm=\"") + signatureDSig + QStringLiteral("rsa-sha1\"/"),
                   QStringLiteral("XS05"));
    Gerador.wGrupo(QStringLiteral("Reference URI=\"") + m_uri + QLatin1Char('"'), QStringLiteral("XS07"));
    Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=\"") + signatureDSig + QStringLiteral("enveloped-signature\"/"),
                   QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=\"") + signatureC14N + QStringLiteral("\"/"),
                   QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("/Transforms"));
    Gerador.wGrupo(QStringLiteral("DigestMethod Algorithm=\"") + signatureDSig + QStringLiteral("sha1\"/"),
                   QStringLiteral("XS15"));
    campo(QStringLiteral("XS17"), QStringLiteral("DigestValue"), m_digestValue, QStringLiteral("Digest Value"));
    Gerador.wGrupo(QStringLiteral("/Reference"));
    Gerador.wGrupo(QStringLiteral("/SignedInfo"));
    campo(QStringLiteral("XS18"), QStringLiteral("SignatureValue"), m_signatureValue, QStringLiteral("Signature Value"));
    // KeyInfo stands outside SignedInfo, so SignatureValue does not cover the certificate text.
    Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    campo(QStringLiteral("XS21"), QStringLiteral("X509Certificate"), m_x509Certificate,
          QStringLiteral("X509 Certificate"));
    Gerador.wGrupo(QStringLiteral("/X509Data"));
    Gerador.wGrupo(QStringLiteral("/KeyInfo"));
    Gerador.wGrupo(QStringLiteral("/Signature"));
    // Alerts from an earlier call count too: after one overlong value, a later run with short
    // values still returns false until the list is emptied.
    return Gerador.ListaDeAlertas.isEmpty();
}
