// The NFC-e kit's free routines: plain tag readers, the 44-character access key and its check
// digits, GTIN, event Ids, XML escaping of a value and the delimited-text parser.
#pragma once

#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QString>

namespace nfce {

// The parts of an access key, by position.
struct TzovDecodeChaveNFCe {
    QString cUF, AAMM, CNPJ, Modelo, Serie, nNF, tpEmis, cNF, cDV;
};

// Plain text search, no parsing: the text between the first "<Tag>" and the first "</Tag>";
// an element written with attributes or a prefix is not found.
QString GetValorTagSimples(const QString &Tag, const QString &Xml);
QString GetValorTagFilho(const QString &TagPai, const QString &Tag, const QString &Xml);
QString GetValorTag(const QString &Tag, const QString &Xml, const QString &TagPai = {});

// Weights 2..PesoMaximo from the right; 11 - r, or "0" when r is 0 or 1; r itself with
// RestoPuro. Each character counts its code minus 48, so the letters of an alphanumeric CNPJ
// take part as the authority defines; plain digits count as before.
QString CalcularDigitoModulo11(const QString &Numero, int PesoMaximo = 9, bool RestoPuro = false);
QString CalcularDigitoModulo10(const QString &Numero);

// The 44-character key; raises EzovNFCeCheckParamsException for the checks, in their order:
// CNPJ (numeric, or an alphanumeric CNPJ that ValidarCNPJ accepts), cNF length, tpEmis length,
// date length, required fields.
QString MontarChaveNFCe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                        const QString &aSerie, const QString &aNRNota, const QString &aTpEmis, const QString &aCodSistema,
                        const QString &aPathLog = {});
// "A Chave da NFCe %s deve possuir exatamente 44 dígitos." for any other length.
TzovDecodeChaveNFCe DecodeChaveNFCe(const QString &aChave, TVersaoManual aVersaoManual = vm60, const QString &aPathLog = {});
bool ValidarDigitoChaveNFCe(const QString &aChave, TVersaoManual aVersaoManual = vm60, const QString &aPathLog = {});

// GTIN-8/12/13/14 and 18: empty is valid, all zeros is not.
bool ValidarGTIN(const QString &GTIN);

// Event kinds of the Id: 0 cancellation, 1 EPEC, 2 cancellation by substitution, 3 financial
// conciliation, 4 its cancellation.
enum TTipoEventoNFCe { teCancelamento, teEPEC, teCancelamentoSubstituicao, teConciliacaoFinanceira, teCancelamentoConciliacao };
// "ID" + event code + key + the sequence in two digits; empty for an unknown kind.
QString MontarIdEvento(const QString &aChave, int aSequencia, int aTipoEvento);

// Escapes ', ", <, > and &, leaving entities already there as they are.
QString TratarCaracteresEspeciaisXml(const QString &Texto);

// A text of items, each ended by the delimiter (";" unless set); items counted from 1.
class TzovStringParse {
public:
    virtual ~TzovStringParse() = default;
    QString Delimiter() const { return fDelimiter; }
    void SetDelimiter(const QString &value) { fDelimiter = value; }
    QString Text() const { return fText; }
    // Stored with a final delimiter added when missing.
    void SetText(const QString &value);
    int Count() const;
    // Item 1 is the first; 0 and positions past the last give "".
    QString GetItem(int aPosicao) const;

protected:
    virtual QString ExtrairItem(const QString &Delimitador, const QString &Texto, int aPosicao) const;

private:
    QString fDelimiter = QStringLiteral(";");
    QString fText;
};

} // namespace nfce
