// Check digits of barcodes, internal codes and cheques, the RFID tag to barcode
// conversion and the bit helpers they share.
#pragma once

#include <QtCore/QString>

// EAN-13 check digit of 12 digits. Any other length shows "Erro:Informe os 12 Dígitos do
// Código! Informado: " + the code and gives "0". A character that is not a digit throws
// EConvertError.
QString DigitoEAN13(const QString &codigo);
// Modulo 11 over the code's digits, weights 9 down to 2 from the right (repeating); a remainder
// of 0 or 1 gives 0. With doisDigitos a second digit over the digits and the first one.
QString DigitoModulo11(const QString &codigo, bool doisDigitos = false);
// Modulo 10 of the IBGE municipality codes (and of the fiscal kits): weights 1, 2, 1, 2... from
// the left, a product above 9 counting the sum of its digits, 10 - (sum mod 10), 0 for 10. The
// check digit of a municipality is this over its first six digits. A character that is not a
// digit throws EConvertError.
QString DigitoModulo10(const QString &codigo);
// Whether a text is a national (IBGE) municipality code: 9999999 (abroad), or seven digits whose
// first two are a state code, whose digits three to six are not 0000 and whose last one is the
// check digit; a few municipalities created outside the rule pass as they are.
bool CodigoMunicipioValido(const QString &codigo);
// Control digit of a cheque field: weights n+1 down to 2 from the left, ((S*10) mod 11) mod 10.
QString DigitoControleCheque(const QString &campo);

// The product barcode of a 24-hex-digit EPC: company prefix (7 digits) and item reference;
// an SGTIN-96 tag ("3074...") gives the 13 digits with check digit, any other the 7 + 6 digits.
// A text that is not 24 hexadecimal digits throws EConvertError.
QString EPCParaEAN(const QString &epc);

// Binary digits of a positive value (none for 0 or less); with tamanho > 0 left-padded with
// zeros and cut to the rightmost tamanho digits.
QString IntToBin(int tamanho, qint64 valor);
qint64 BinToInt(const QString &texto);
// Whether the bit selected by the power of two `mascara` is set in the low ten bits of valor.
bool BitLigado(qint64 valor, qint64 mascara);
