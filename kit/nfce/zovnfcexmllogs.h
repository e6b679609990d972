// The recipient's XML of a note (the signed note joined with the authority's protocol, nfeProc)
// rebuilt from the step logs, the pending markers that tie a key or a receipt to its send log,
// and the readers that find a note or a protocol inside a log.
#pragma once

#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace nfce {

// Which step logs ListarLogs lists.
enum TLogFilter {
    lfXml, lfNFCe, lfEnvLot, lfRec, lfPedRec, lfProRec, lfDen, lfCaneveEnv, lfCaneveRet, lfCaneveSubEnv, lfCaneveSubRet,
    lfPedInu, lfInu, lfPedSit, lfSit, lfPedSta, lfSta, lfCustom, lfEnvSincLot, lfEnvSincRet
};
// "*-nfce.xml" and the others; lfCustom gives "".
QString PadraoLogFilter(TLogFilter aFilter);

// Occurrences of "<infNFe " in the text.
int ContarInfNFe(const QString &aXml);

// What both kits' log readers and recipient builders share; each kit raises its own failures.
namespace logs {
// A full path (absolute or with a drive letter), not a bare name nor the XML itself.
bool PareceCaminho(const QString &aLog);
// The folder expanded, ending with its separator.
QString ComBarra(const QString &aPasta);
// The log's text: a path's file (none when that file is not there), a name found in aLogDir, else
// the text itself; the byte-order mark is dropped.
std::optional<QString> Ler(const QString &aLog, const QString &aLogDir);
// The NFe elements of a send log; none when it is not XML.
QStringList Notas(const QString &aLog);
// The protocol of a situation reply rebuilt as infProt, opened by aAbertura.
QString InfProtDaSituacao(const QString &aSit, const QString &aAbertura);
// Trimmed and without the layout's default namespace: the protocol goes inside the nfeProc.
QString SemNamespace(QString aProt);
// The XML declarations dropped: the texts go inside the recipient's document.
QString SemDeclaracoes(QString aXml);
// The event's Id with its "ID" prefix.
QString ComPrefixoID(const QString &aId);
} // namespace logs

// Class operations only. A log is a full path, a bare name in aLogDir, or the XML itself.
class TzovNFCeXMLLogs {
public:
    // A path (absolute) must exist (EzovNFCeLogNotFoundException); a name found in the folder is
    // read; anything else is taken as the XML. The byte-order mark is dropped.
    static QString LoadLog(const QString &aLog, const QString &aLogDir, const QString &aPathLogErro);
    // The signed NFe element of the key in a send log; empty when it is not there.
    static QString AchaNFCeAssinadaLogEnvio(const QString &aIdNFCe, const QString &aLogEnvLote, const QString &aLogDir,
                                            const QString &aPathLogErro);
    // The infProt of the key in a receipt reply; empty when it is not there.
    static QString AchaInfProtLogConsRec(const QString &aIdNFCe, const QString &aLogConsRecibo, const QString &aLogDir,
                                         const QString &aPathLogErro);
    // The first infProt of a situation or synchronous-send reply.
    static QString AchaInfProtLogConsNF(const QString &aIdNFCe, const QString &aLogConsNF, const QString &aLogDir,
                                        const QString &aPathLogErro);
    // The keys of the receipt reply's protNFe whose cStat is the one given, in order.
    static void ListaChavesLogRecibo(const QString &aLogConsRecibo, int cStat, QStringList *aListOut, const QString &aLogDir,
                                     const QString &aPathLogErro);
    // The keys of the notes of a send log, in order.
    static void ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir, const QString &aPathLogErro);
};

// Builds and saves the recipient files of a key or of a receipt.
class TzovNFCeXmlDestinatario {
public:
    explicit TzovNFCeXmlDestinatario(const QString &aDiretorioLogErro) : DiretorioLogErro(aDiretorioLogErro) {}

    QString LogConsRec, LogEnvio, SalvarComo, LogConsChave, DiretorioXmlDestinatario, DiretorioLog, ChaveNFCe, Template;
    bool SalvarLogsEmDisco = true;
    QString DiretorioLogErro;

    // One note: the nfeProc text, saved as SalvarComo. A protocol whose digVal differs from the
    // note's digest gives the mismatch's message instead, saved as the "Erro-" file.
    QString GerarXmlDestinatario();
    // A 15-character receipt or a 44-character key through its pending marker; the result is
    // always empty, the documents go to their files. No marker: nothing is written.
    QString GerarXmlDestinatario(const QString &aNumDoc);

    // The send log's file name in the marker of a key or receipt; empty when there is none.
    static QString LerMarcador(const QString &aPasta, const QString &aNumDoc);

private:
    void removerMarcador(const QString &aNumDoc) const;
};

// The event logs' readers: the same loading, with the events' own failures.
class TzovEventosXMLLogs {
public:
    static QString LoadLog(const QString &aLog, const QString &aLogDir, const QString &aPathLogErro);
    // The first retEnvEvento of the log that holds the event Id; empty when none.
    static QString AchaInfChaveLogConsRec(const QString &aIdEvento, const QString &aLogConsRecibo, const QString &aLogDir,
                                          const QString &aPathLogErro);
    // The first infNFe Id: whole with aLiteralNFE, else the key.
    static QString getIDNotaXPath(const QString &aXmlNota, bool aLiteralNFE);
    // The key of each infEvento of an existing log file.
    static void ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir, const QString &aPathLogErro);
};

// The request and reply logs of a cancellation, as both kits' builders hold them; each builder's
// setters check what it accepts.
class TLogsCancelamento {
public:
    QString LogPedCanc() const { return fLogPedCanc; }
    QString LogRetCanc() const { return fLogRetCanc; }

protected:
    QString fLogPedCanc, fLogRetCanc;
};

// A cancellation (or cancellation by substitution) request with its homologated reply, as the
// recipient's procEventoNFe.
class TzovNFCeEventoXmlCancelamentoDestinatario : public TLogsCancelamento {
public:
    explicit TzovNFCeEventoXmlCancelamentoDestinatario(const QString &aDiretorioLogErro) : DiretorioLogErro(aDiretorioLogErro) {}
    QString IdNFCe, Template, DiretorioLogErro;
    // Only a cancellation request (110111 or 110112) / only an event reply.
    void SetLogPedCanc(const QString &aLog);
    void SetLogRetCanc(const QString &aLog);
    QString GerarXmlCancelamentoDestinatario();
};

// Any other event with its reply, as the recipient's procEventoNFe.
class TzovEventosXmlDestinatario {
public:
    explicit TzovEventosXmlDestinatario(const QString &aDiretorioLogErro) : DiretorioLogErro(aDiretorioLogErro) {}
    QString LogConsRec, LogEnvio, SalvarComo, LogConsChave, DiretorioXmlDestinatario, DiretorioLog, IdEvento, Template;
    QString DiretorioLogErro;
    // The first evento of LogEnvio and the first retEvento of LogConsRec in the template; saved
    // as SalvarComo when it is set.
    QString GerarXmlDestinatario();
};

// The recipient's XML of a cancellation from its request and reply logs (names in the log folder
// or the XML); empty when the request holds no event. Saved as aSalvarComo when it is set.
QString GerarXmlCancDestinatario(const QString &aIdNFCe, const QString &aLogPedCanc, const QString &aLogRetCanc, const QString &aDiretorioLog,
                                 const QString &aDiretorioTemplates, const QString &aUF, const QString &aDiretorioXmlDestinatario,
                                 const QString &aSalvarComo, TVersaoManual aVersaoManual, const QString &aPathLog);

} // namespace nfce
