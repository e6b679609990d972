// The NFC-e kit's free routines: plain tag readers, the 44-character access key and its check
// digits, GTIN, event Ids, XML escaping of a value and the delimited-text parser.
#pragma once

#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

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

// "<Tag>Valor</Tag>"; empty when not Obrigatorio and Valor is empty.
QString MontarTag(const QString &Tag, const QString &Valor, bool Obrigatorio = true);
// With FormatarTag: 11 characters "<CPF>..</CPF>", else "<CNPJ>..</CNPJ>"; without, as given.
QString MontarTagCNPJCPF(bool FormatarTag, const QString &Documento);
// The first Id attribute; none raises EzovNFCeException "Campo Id não encontrado para nota fiscal".
QString GetIdNota(const QString &Xml, const QString &aPathLog = {});
// The infNFe Id (without "NFe" unless ComPrefixo); empty when absent.
QString GetIdNotaXPath(const QString &Xml, bool ComPrefixo);
// The 44 characters after Id="NFe; empty when absent.
QString GetChaveIdInfNFe(const QString &Xml);
// The Indice-th (from 0) nfeProc (Aprovada) or infNFe; empty when fewer.
QString GetNotaXPath(int Indice, const QString &Xml, bool Aprovada, bool ComNamespace);
QString GetTagXPath(int Indice, const QString &Xml, const QString &Tag, bool ComNamespace);
QString ObterElementoRaiz(const QString &Xml);
QString GetInfEvento(int Indice, const QString &Xml);
int GetNumInfEventos(const QString &Xml);
QString GetNRec(const QString &Xml);
bool IsXmlAssinado(const QString &Xml);
// The note's DigestValue equals the protocol's digVal.
bool ValidarDigestValue(const QString &XmlNota, const QString &XmlProtocolo);
QString RemoverCDATA(const QString &Texto);

// Folders. Windows forms ("Templates\", "C:\...") go through the platform roots; a relative
// path is taken from the program's folder.
bool DiretorioExiste(const QString &Caminho);
// Adds the final separator to a non-empty path.
void IncluirBarraDiretorio(QString &Caminho);
// The program's folder with its final separator; missing raises EzovNFCeDirNotFoundException.
QString GetDiretorioAtual();
QString LocalizarCaminho(const QString &Caminho);
// Empty stays empty; "Log\" gives the program's folder + "Log/".
QString ExpandirDiretorio(const QString &Caminho);
// Index (from 1) of the manual folder ("/VM60", "/VM50A", "/VM50B", "/VM50") in the path; 0 when none.
int PosVersaoManualDiretorio(const QString &Caminho);
// Cuts the manual folder off and adds the final separator.
void RemoverVersaoDiretorio(QString &Caminho);

// Weights 2..PesoMaximo from the right; 11 - r, or "0" when r is 0 or 1; r itself with
// RestoPuro. Each character counts its code minus 48, so the letters of an alphanumeric CNPJ
// take part as the authority defines; plain digits count as before.
QString CalcularDigitoModulo11(const QString &Numero, int PesoMaximo = 9, bool RestoPuro = false);
// Weights 1, 2, 1, 2... from the left (core's DigitoModulo10); a non-digit raises
// EzovNFCeCheckParamsException.
QString CalcularDigitoModulo10(const QString &Numero, const QString &aPathLog = {});

// The municipality code: its seventh digit the modulo 10 of the first six, or one of the codes
// the IBGE issued without that rule. Empty or not a number: false.
bool ValidarCodigoMunicipio(const QString &cMun, const QString &aPathLog = {});
// "SP" gives "35", "AN" "91"; an unknown abbreviation gives "".
QString GetCodigoUF(const QString &UF);
bool IsCodigoOrgaoValido(int Codigo);
bool IsSomenteDigitos(const QString &Texto);
bool ValorDentroTolerancia(double Valor, double Referencia, double Tolerancia);
bool IsInteiroNaoNegativo(const QString &Texto);
bool IsEnderecoIP(const QString &Texto);
bool IsUrl(const QString &Texto);
// "#" a digit, "&" a lower-case letter, "@" an upper-case letter, anything else itself.
bool ValidarMascara(const QString &Texto, const QString &Mascara);
// The pieces between any of the delimiter characters, empty ones kept; "" gives none.
QStringList DividirString(const QString &Texto, const QString &Delimitadores);

// Dates of the XML ("2024-05-17", "2024-05-17T10:20:30-03:00"); failures raise
// EzovNFCeConvertDateException "Erro na conversão de datas: ..." / "Erro na conversão de horas: ...".
QDate ConverterDataXmlParaDateTime(const QString &aData, const QString &aPathLog = {});
// "17/05/2024" or "17/05/2024 10:20:30"; "" stays "".
QString ConverterDataXml(const QString &aData, const QString &aPathLog = {});
// "10:20:30" of a full date-time; "" stays "".
QString ConverterHoraXml(const QString &aDataHora, const QString &aPathLog = {});
bool IsDataHoraXml(const QString &Texto);
bool ValidarDataHora(const QString &Texto);
// "yyyy-MM-ddThh:mm:ss": now for "", a Brazilian date-time converted, an XML one as it is. The
// Brazilian form is read as such whatever the machine's locale, so one text is one date.
QString FormatarDataHoraXml(const QString &Texto);
QString FormatarDataHoraXml(const QString &Texto, const QDateTime &aAgora);
// An event's date as FormatarDataHoraXml gives it, followed by the zone. A date that already
// carries its own offset keeps it: a second one would make the date invalid for the authority.
QString DataHoraEventoXml(const QString &aDataHora, const QString &aFuso, const QDateTime &aAgora);

// The 44-character key; raises EzovNFCeCheckParamsException for the checks, in their order:
// CNPJ (numeric, or an alphanumeric CNPJ that ValidarCNPJ accepts), cNF length, tpEmis length,
// date length, required fields.
QString MontarChaveNFCe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                        const QString &aSerie, const QString &aNRNota, const QString &aTpEmis, const QString &aCodSistema,
                        const QString &aPathLog = {});
// "A Chave da NFCe %s deve possuir exatamente 44 dígitos." for any other length.
TzovDecodeChaveNFCe DecodeChaveNFCe(const QString &aChave, TVersaoManual aVersaoManual = vm60, const QString &aPathLog = {});
// The pieces every layout's 44-digit key holds in the same places, for both models' decoded keys:
// state, year and month, issuer, model, series and number.
template<class Decodificada> void DecodificarInicioChave(const QString &aChave, Decodificada &d)
{
    d.cUF = aChave.mid(0, 2);
    d.AAMM = aChave.mid(2, 4);
    d.CNPJ = aChave.mid(6, 14);
    d.Modelo = aChave.mid(20, 2);
    d.Serie = aChave.mid(22, 3);
    d.nNF = aChave.mid(25, 9);
}
// The older layout's key: no tpEmis, a nine-digit cNF.
QString MontarChaveNFCeSemTpEmis(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                                 const QString &aSerie, const QString &aNRNota, const QString &aCodSistema, const QString &aPathLog = {});
// The contingency data code printed on the DANFCE.
QString GerarCodigoDadosNFe(const QString &aUF, const QString &aTpEmis, const QString &aCNPJ, const QString &avNF,
                            const QString &aDestaqueICMS, const QString &aDestaqueICMSST, const QString &aDiaEmissao,
                            const QString &aPathLog = {});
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
