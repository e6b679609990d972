// The NF-e kit's free routines: the 44-character access key (the older layout of manuals 2.0.2a
// and 3.0 too), the contingency data code, the state codes and the XML escaping of a field value.
// The check digits and validators are the NFC-e kit's, shared.
#pragma once

#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace nfe {

using nfce::CalcularDigitoModulo11;
using nfce::DividirString;
using nfce::GetChaveIdInfNFe;
using nfce::GetCodigoUF;
using nfce::GetNRec;
using nfce::IsEnderecoIP;
using nfce::IsInteiroNaoNegativo;
using nfce::IsXmlAssinado;
using nfce::MontarTagCNPJCPF;
using nfce::ValidarCodigoMunicipio;
using nfce::ValidarDigestValue;
using nfce::ValidarGTIN;
using nfce::ValorDentroTolerancia;

// The parts of an access key, by position; tpEmis is empty and cNF has nine digits in the older
// layout.
struct TzovDecodeChaveNFe {
    QString cUF, AAMM, CNPJ, Modelo, Serie, nNF, tpEmis, cNF, cDV;
};

// The key of manuals 4.0 on. A CPF (11 characters) is written as "000" + CPF; a CNPJ may be the
// alphanumeric one. Any failure raises EzovNFeCheckParams "Falha ao montar chave da NFe - Motivo: "
// + the reason.
QString MontarChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                       const QString &aSerie, const QString &aNRNota, const QString &aTpEmis,
                       const QString &aCodSistema, const QString &aPathLog = {});
// The positions of the manual's layout; a key of another length raises EzovCheckParams.
TzovDecodeChaveNFe DecodeChaveNFe(const QString &aChave, TVersaoManual aVersaoManual = vm60,
                                  const QString &aPathLog = {});
// The key rebuilt from its parts (first day of its month) carries the same last digit.
bool ValidarDigitoChaveNFe(const QString &aChave, TVersaoManual aVersaoManual = vm60, const QString &aPathLog = {});
// The note-data code of a DANFE printed in contingency, with its modulo 11 digit.
QString GerarCodigoDadosNFe(const QString &aUF, const QString &aTpEmis, const QString &aCNPJ, const QString &avNF,
                            const QString &aDestaqueICMS, const QString &aDestaqueICMSST, const QString &aDiaEmissao,
                            const QString &aPathLog = {});
// One "SP=35" line per state and "AN=91".
void CarregarCodigosUF(QStringList &aLista);
// The weights 1, 2, 1, 2... from the left; a non-digit raises EzovNFeCheckParams.
QString CalcularDigitoModulo10(const QString &aNumero, const QString &aPathLog = {});

// The XML's dates and times; a text that does not convert raises EzovNFEConvertDateException
// "Erro na conversão de datas: ..." or EzovNFEConvertHoraException "Erro na conversão de horas: ...".
// "" and blanks give "". "2024-05-17" gives "17/05/2024".
QString ConverterDataXml(const QString &aData, const QString &aPathLog = {});
// As ConverterDataXml, the length the layout version asks: "2.00" 10, "3.10" 25, others any.
QString ConverterDataXmlVersao(const QString &aData, const QString &aVersao, const QString &aPathLog = {});
// "10:20:30" of "2024-05-17T10:20:30-03:00".
QString ConverterHoraXml(const QString &aDataHora, const QString &aPathLog = {});
QDate ConverterDataXmlParaDateTime(const QString &aData, const QString &aPathLog = {});

// The reply pickers: plain text search, first occurrence, "" when nothing is found. GetValorTag
// first drops the message namespace from the opening tags; an element whose opening tag still
// carries attributes reads from near the text's start up to the first closing tag, as the callers
// of the receipt and protocol readers expect.
QString GetValorTag(const QString &aTag, const QString &aXml);
QString GetValorTagFilho(const QString &aTagPai, const QString &aTag, const QString &aXml);
QString GetChNFe(const QString &aXml); // the 44 characters after "<chNFe>"
QString GetNProt(const QString &aXml); // the 15 characters after "<nProt>"
QString GetCStat(const QString &aXml); // the 3 characters after "<cStat>"

// A field value made safe for XML: ' " < > & as entities (< and > kept inside a CDATA text), the
// five entities already there kept, so escaping twice changes nothing.
QString TratarCaracteresEspeciaisXml(const QString &aTexto);
// The text holds &apos; &quot; &lt; &gt; or &amp; in any case.
bool ContemEntidadeXml(const QString &aTexto);

} // namespace nfe
