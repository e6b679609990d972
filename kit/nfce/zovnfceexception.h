// The NFC-e kit's failures: one tree of classes, each construction appending one line to the
// error log of its family in the folder the raiser gives.
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QString>
#include <QtCore/QVariantList>

namespace nfce {

// Delphi's Format for the kit's messages: %s, %d, %u, %x, %f, %n, %e, %g and %% with optional
// width and precision ("%5.2f", "%-10s"); a placeholder without a value is left empty.
QString FormatMsg(const QString &aFormat, const QVariantList &aArgs);

// The root of the kit's tree. EzovException itself and EzovDataSetException write no log; the
// NFC-e family writes "nfce_exception.log", the datasets' family "nfceDataSets_exception.log",
// each line "[dd/mm/YYYY hh:MM:ss:zzz] <thread id> - <class> : <message>". The folder is
// aPathLog (Windows paths through the platform roots), the program's folder when empty. A log
// that cannot be written is reported on stderr and in the program's log; the exception being
// raised is never replaced by it.
class EzovException : public PdvError {
public:
    explicit EzovException(const QString &Msg, const QString &aPathLog = {});
    static EzovException CreateFmt(const QString &Msg, const QVariantList &Args, const QString &aPathLog = {});
    virtual QString GetNomeArquivoLog() const { return {}; }
    virtual const char *ClassName() const { return "EzovException"; }

protected:
    struct LogSpec {
        const char *className;
        const char *fileName;  // empty: no log
    };
    EzovException(const QString &Msg, const QString &aPathLog, const LogSpec &spec);
};

// A class of the tree: its constructors (plain and CreateFmt) log under its own name into the
// family file given.
#define NFCE_EXCEPTION_CLASS(Name, Base, File)                                                                   \
    class Name : public Base {                                                                                   \
    public:                                                                                                      \
        explicit Name(const QString &Msg, const QString &aPathLog = {}) : Base(Msg, aPathLog, LogSpec{#Name, File}) \
        {                                                                                                        \
        }                                                                                                        \
        static Name CreateFmt(const QString &Msg, const QVariantList &Args, const QString &aPathLog = {})         \
        {                                                                                                        \
            return Name(FormatMsg(Msg, Args), aPathLog);                                                         \
        }                                                                                                        \
        QString GetNomeArquivoLog() const override { return QString::fromLatin1(File); }                       \
        const char *ClassName() const override { return #Name; }                                                 \
                                                                                                                 \
    protected:                                                                                                   \
        Name(const QString &Msg, const QString &aPathLog, const LogSpec &spec) : Base(Msg, aPathLog, spec) {}    \
    }

#define NFCE_LOG "nfce_exception.log"
#define NFCE_DATASETS_LOG "nfceDataSets_exception.log"

NFCE_EXCEPTION_CLASS(EzovNFCeException, EzovException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeDataSetsException, EzovNFCeException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetException, EzovException, "");
NFCE_EXCEPTION_CLASS(EzovNFCeCheckParamsException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeMaxSizeException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeVersaoManualException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeQuantidadeNotasEnviarSincronoException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeFormatoDanfceInvalidoException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeRegraDeNegocioException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeConvertDateException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeRuleException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeAddressException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeCheckTXT, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeSignatureException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeLogNotFoundException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeXmlDestinatarioException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeReportException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeDirNotFoundException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeConsultaException, EzovNFCeException, NFCE_LOG);
// The authority's server gave no answer to a post (see EFiscalSemResposta).
NFCE_EXCEPTION_CLASS(EzovNFCeSemRespostaException, EzovNFCeException, NFCE_LOG);
// No connection to it at all: the post never left (see EFiscalSemConexao).
NFCE_EXCEPTION_CLASS(EzovNFCeSemConexaoException, EzovNFCeSemRespostaException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeVersaoEsquemaInvalidaException, EzovNFCeDataSetsException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeConvTX2Exception, EzovNFCeDataSetsException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeDataSetConfigException, EzovNFCeDataSetsException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovTemplateNotFoundException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovCertStoreException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovFileNotFoundException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovSchemaValidationException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeConfigException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovConfigINIException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovSignatureException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetLoadTemplateException, EzovNFCeDataSetsException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetFileNotFoundException, EzovNFCeDataSetsException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetFieldNotFoundException, EzovNFCeDataSetsException, NFCE_DATASETS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEventoException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEventoCheckParams, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEventoInvalidSigner, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEventoLogNotFoundException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEventoXmlDestinatario, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEpecProtocoVazioException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEpecDataHoraVazioException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeEpecDataHoraInvalidaException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeValidarArquivoXmlDestinatarioException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeGetLinkQRCodeException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeCarregarLoteNotasImpressaoException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeIntegradorException, EzovNFCeException, NFCE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFCeAutoUpdaterException, EzovNFCeException, NFCE_LOG);

#undef NFCE_LOG
#undef NFCE_DATASETS_LOG

} // namespace nfce
