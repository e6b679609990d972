// What a SAT device computes and adds to the sale the till sends before it issues the CF-e: item
// values and apportioned subtotal discount, tax amounts, totals, change, the issuer's registered
// name and address, the tax regime, the QR-code signature and the document's signature. Used by
// the device emulator only.
#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace SatEmuladorCfe {

struct Completo {
    QString xml;
    int erro = 0; // the rejection code of the device's 06010 reply; 0 when filled
    QString vCFe; // "10.00"
};

// The application form's values completed; nothing is added when a rule refuses the sale.
// `versaoLayout` is the data version the device takes ("0.07").
Completo valores(const QString &xml, const QString &versaoLayout);

// The issuer's registered data (`emitente` of the device's memory, test values by default) and
// the tax regime after the issuer's CNPJ.
QString emitente(const QString &xml, const QJsonObject &estado);

// The device's test key and certificate, made once and kept in its memory.
void garanteChave(QJsonObject &estado);

// B13: base64 RSA-SHA256 of "key|date time|vCFe|buyer|signAC" with the device's key (344 characters).
QString assinaturaQRCode(const QJsonObject &estado, const QString &texto);

// The enveloped signature of infCFe (SHA-256 digest, RSA-SHA256, the test certificate), placed
// before the closing of CFe.
QString assina(const QString &xml, const QString &chave, const QJsonObject &estado);

} // namespace SatEmuladorCfe
