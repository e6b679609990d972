// The XML signature element of a signed fiscal document, carried as text (the SAT device signs).
#pragma once

#include <sat/gerador.h>

#include <QtCore/QString>

// TSignature holds the values of the enveloped XML-DSig element that the SAT device put in a CF-e or its
// cancellation, so the document writers can write the element again. It never signs nor computes a digest.
class TSignature {
public:
    TSignature() = default;
    TSignature(const TSignature &) = delete;
    TSignature &operator=(const TSignature &) = delete;

    // The element's own writer; its alert list is kept between calls.
    TGerador Gerador;

    QString URI() const { return m_uri; }
    void SetURI(const QString &valor) { m_uri = valor; }
    QString DigestValue() const { return m_digestValue; }
    void SetDigestValue(const QString &valor) { m_digestValue = valor; }
    QString SignatureValue() const { return m_signatureValue; }
    void SetSignatureValue(const QString &valor) { m_signatureValue = valor; }
    QString X509Certificate() const { return m_x509Certificate; }
    void SetX509Certificate(const QString &valor) { m_x509Certificate = valor; }

    void Clear();
    // Copies the four values, not the writer.
    void Assign(const TSignature &origem);
    // Writes the element into Gerador.ArquivoFormatoXML (replacing it), one line; true when the writer
    // holds no alert. A value over 999 characters is written whole and alerts.
    bool GerarXML();

private:
    QString m_uri;
    QString m_digestValue;
    QString m_signatureValue;
    QString m_x509Certificate;
};
