// The NF-e kit's readers of its step logs (a signed note in a send log, a protocol in a receipt or
// situation reply, the keys of a reply) and the recipient files built from them: the authorised or
// denied note (nfeProc), the cancellation in both request forms, the recipient's manifestation and
// the voiding of a number range. Each builder checks that request and reply belong together.
#pragma once

#include <kit/nfce/zovnfcexmllogs.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace nfe {

// The readers of a lot or reply that need attributes or lists of elements; class operations only.
class TzovNFeXmlUtils {
public:
    // The first infNFe's Id: whole ("NFe" + key) with aLiteralNFE, else the key; "" when none.
    static QString getIDNotaXPath(const QString &aXmlNota, bool aLiteralNFE);
    // The attribute of the first element of that local name; "" when none. An XML the reader
    // cannot take raises EzovNFeException.
    static QString GetXMLAttribute(const QString &aXml, const QString &aTag, const QString &aAttribute,
                                   const QString &aPathLog = {});
    // Some infEvento of the text carries the key and the cancellation's tpEvento (110111).
    static bool NFeIsCancelado(const QString &aChaveNFe, const QString &aXML);
    // The Index-th (from 0) note by text search: from its "<infNFe" to the first "</protNFe>"
    // (bolAprovada) or "</infNFe>" after it, both included; "" when there are fewer notes.
    static QString GetNota(int Index, const QString &aLote, bool bolAprovada);
    // The Index-th nfeProc (bolAprovada) or infNFe element; "" when out of range.
    static QString getNotaXPath(int Index, const QString &aLote, bool bolAprovada);
    static int GetNumNotas(const QString &aLote);
    static int GetNumNotasXPath(const QString &aLote);
};

// The first Id attribute of the XML; none raises EzovNFeException "Campo Id não encontrado para nota fiscal".
QString GetIdNota(const QString &aXml, const QString &aPathLog = {});

// The items and quantities of an ICMS-suspension extension request, read in parallel.
class TzovAdicionaPedidoProrrogacao {
public:
    QStringList itens;
    QStringList quantidade;
    void AdicionarItens(const QString &aPedido, const QString &aQuantidade);
    void LimparLista();
};

// Class operations only. A log is a full path, a bare name in aLogDir, or the XML itself.
class TzovNFeXMLLogs {
public:
    // A path must exist (EzovNFeLogNotFoundException "Arquivo de Log %s não existe."); a name found
    // in the folder is read; anything else is taken as the XML. The byte-order mark is dropped.
    static QString LoadLog(const QString &aLog, const QString &aLogDir, const QString &aPathLog = {});
    // The signed NFe element of the key in a send log; "" when no note carries it.
    static QString AchaNFeAssinadaLogEnvio(const QString &aIdNFe, const QString &aLogEnvLote, const QString &aLogDir,
                                           const QString &aPathLog = {});
    // The infProt of the key in a receipt reply; "" when none holds it.
    static QString AchaInfProtLogConsRec(const QString &aIdNFe, const QString &aLogConsRecibo, const QString &aLogDir,
                                         const QString &aPathLog = {});
    // The first infProt of a situation reply, else its retEnviNFe when that is a denial.
    static QString AchaInfProtLogConsNF(const QString &aIdNFe, const QString &aLogConsNF, const QString &aLogDir,
                                        const QString &aPathLog = {});
    // The chNFe of each protNFe whose cStat is cStat, in document order.
    static void ListaChavesLogRecibo(const QString &aLogConsRecibo, int cStat, QStringList *aListOut,
                                     const QString &aLogDir, const QString &aPathLog = {});
    // The key of each note of a send log, in document order.
    static void ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir,
                                  const QString &aPathLog = {});
};

// The nfeProc of a key, or of every note of a receipt, from the send log and the reply.
class TzovNFeXmlDestinatario {
public:
    QString LogEnvio, LogConsRec, LogConsChave, SalvarComo, DiretorioLog, DiretorioXmlDestinatario, ChaveNFe, Template;
    bool SalvarLogsEmDisco = true;
    QString PathLog; // error-log folder
    std::function<void(const QString &aFileName)> OnXmlDestinatario;
    // The last build gave an nfeProc (authorised or denied), not a reason.
    bool Sucesso = false;

    // One note: the nfeProc text (authorised or denied), saved as SalvarComo. A protocol whose
    // digVal differs from the note's DigestValue, or that neither authorises nor denies, gives
    // its message instead, saved as "Erro-" + the key; "" when there is no protocol.
    QString GerarXmlDestinatario();
    // A 15-character receipt or a 44-character key through its send-batch index file; the files
    // are written, the result is "". No index file, or a receipt or key that is not all digits
    // (a log line): nothing is built. A reply's key that is not 44 digits names no file.
    QString GerarXmlDestinatario(const QString &aNumDoc, const QString &aPathLog);

private:
    void removerIndice(const QString &aNumDoc) const;
    QString pasta() const;
};

// The older cancellation request (infCanc) with its reply, as procCancNFe.
class TzovNFeXmlCancelamentoDestinatario : public nfce::TLogsCancelamento {
public:
    QString IdNFe, PathLog, Template;
    void SetLogPedCanc(const QString &aLog);
    void SetLogRetCanc(const QString &aLog);
    QString GerarXmlCancelamentoDestinatario();
};

// The cancellation event with its reply, as procEventoNFe.
class TzovNFeEventoXmlCancelamentoDestinatario : public nfce::TLogsCancelamento {
public:
    QString IdNFe, PathLog, Template;
    void SetLogPedCanc(const QString &aLog);
    void SetLogRetCanc(const QString &aLog);
    QString GerarXmlCancelamentoDestinatario();
};

// The recipient's manifestation (210200, 210210, 210220, 210240) with its reply. Set TipoEvento
// before the request.
class TzovNFeEventoXmlManifestacaoDestinatario {
public:
    QString IdNFe, PathLog, Template, TipoEvento;
    QString LogPedMan() const { return fLogPedMan; }
    QString LogRetMan() const { return fLogRetMan; }
    void SetLogPedMan(const QString &aLog);
    void SetLogRetMan(const QString &aLog);
    QString GerarXmlManifestacaoDestinatario(const QString &aPathLog);

private:
    QString fLogPedMan, fLogRetMan;
};

// The voiding of a number range with its reply, as ProcInutNFe.
class TzovNFeInutilizacaoDestinatario {
public:
    QString IdInut, LogPedInut, LogRetInut, Template;
    QString GerarXmlInutilizacaoDestinatario(const QString &aPathLog);
};

// The recipient's file of a cancellation: the event form when the request holds an evento, else
// the older one; saved as aSalvarComo when given. Logs are files, names in aDiretorioLog or texts.
QString GerarXmlCancDestinatario(const QString &aIdNFe, const QString &aLogPedCanc, const QString &aLogRetCanc,
                                 const QString &aDiretorioLog, const QString &aDiretorioTemplates, const QString &aUF,
                                 const QString &aSalvarComo, TVersaoManual aVersaoManual, const QString &aPathLog);
// The recipient's ProcInutNFe of a voiding, the same way.
QString GerarXmlInutDestinatario(const QString &aIdInut, const QString &aLogPedInut, const QString &aLogRetInut,
                                 const QString &aDiretorioLog, const QString &aDiretorioTemplates, const QString &aUF,
                                 const QString &aSalvarComo, TVersaoManual aVersaoManual, const QString &aPathLog);

} // namespace nfe
