// The NF-e kit's failures: the NFC-e kit's root with two families of its own, each construction
// appending one line to its family's log in the folder the raiser gives (the program's folder
// when empty); a log that cannot be written never replaces the failure.
#pragma once

#include <kit/nfce/zovnfceexception.h>

namespace nfe {

using nfce::EzovException;
using nfce::FormatMsg;

// Macros ignore namespaces, so both names are undefined again at the end of this header and cannot
// be used by files that include it.
#define NFE_LOG "nfe_exception.log"
#define NFE_EVENTOS_LOG "nfeeventos_exception.log"

// Root of the note family. A handler for it also receives the classes below that derive from it
// through another class, but none of the events family. A base has to be declared above the
// classes that name it.
NFCE_EXCEPTION_CLASS(EzovNFeException, EzovException, NFE_LOG);
// A sibling of EzovNFeException, not a child: code that must handle both families needs two
// handlers or one for EzovException.
NFCE_EXCEPTION_CLASS(EzovNFeEventosException, EzovException, NFE_EVENTOS_LOG);

NFCE_EXCEPTION_CLASS(EzovNFeConfigException, EzovNFeException, NFE_LOG);
// The authority's server gave no answer to the note's post (see EFiscalSemResposta): it may
// have received it.
NFCE_EXCEPTION_CLASS(EzovNFeSemRespostaException, EzovNFeException, NFE_LOG);
// No connection to it at all: the post never left (see EFiscalSemConexao).
NFCE_EXCEPTION_CLASS(EzovNFeSemConexaoException, EzovNFeSemRespostaException, NFE_LOG);
// Derives from the family root and not from EzovNFeReportException further down, so a handler for
// that class does not receive it.
NFCE_EXCEPTION_CLASS(EzovNFeReportNotFoundException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeLogException, EzovNFeException, NFE_LOG);
// Not a kind of EzovNFeLogException. TzovEventosXMLLogs::LoadLog catches exactly this class and
// raises EzovEventoLogNotFoundException in its place, so a change of its name or base affects that
// translation.
NFCE_EXCEPTION_CLASS(EzovNFeLogNotFoundException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeAddressException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeMaxSizeException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEnviarNotaDestinatarioException, EzovNFeException, NFE_LOG);
// EzovCheckParams and EzovEventoCheckParams are separate classes with no link to this one beyond
// their family roots; catching one does not catch the others.
NFCE_EXCEPTION_CLASS(EzovNFeCheckParams, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeXmlDestinatario, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeNotaCanceladaDestinatario, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEnviarNotaCanceladaDestinatario, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEnviarManifestacaoDestinatario, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeVersaoManualException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeVersaoEsquemaException, EzovNFeException, NFE_LOG);
// This name and the next are written with NFE in capitals, unlike their neighbours, and C++ tells
// the two spellings apart.
NFCE_EXCEPTION_CLASS(EzovNFEConvertDateException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFEConvertHoraException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeCheckTXT, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovChaveNFeException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeIDInutilizacao, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeRuleException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeModoOperacaoException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDirNotFoundException, EzovNFeException, NFE_LOG);
// Base of the data set group below. A handler for one of those classes must stand before a handler
// for this one, or it is not reached.
NFCE_EXCEPTION_CLASS(EzovNFeDataSetException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeGerarIdCCeException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeExportarPreverDanfeException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovFileNotFoundException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovCheckParams, EzovNFeException, NFE_LOG);
// TzovEventosXMLUtils::LoadTemplate raises this class although it serves events, so a missing
// template is logged with the notes and passes by a handler for EzovNFeEventosException.
NFCE_EXCEPTION_CLASS(EzovTemplateNotFoundException, EzovNFeException, NFE_LOG);
// Separate from EzovNFeLogException; the two share only EzovNFeException and its bases.
NFCE_EXCEPTION_CLASS(EzovLogException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovSchemaValidationException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovCertStoreException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovSignatureException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovConfigINIException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDeprecatedException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeAutoUpdaterException, EzovNFeException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeReportException, EzovNFeException, NFE_LOG);

// In spite of its general name this is a leaf: the other data set classes derive from
// EzovNFeDataSetException, so that is the one to catch for the whole group.
NFCE_EXCEPTION_CLASS(EzovDataSetException, EzovNFeDataSetException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetLoadTemplateException, EzovNFeDataSetException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetFileNotFoundException, EzovNFeDataSetException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNfeDataSetConfigException, EzovNFeDataSetException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovDataSetFieldNotFoundException, EzovNFeDataSetException, NFE_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeConvTX2, EzovNFeDataSetException, NFE_LOG);

// The CNPJ, CPF and combined CNPJCPF classes are siblings, so a handler for the combined one does
// not receive the other two.
NFCE_EXCEPTION_CLASS(EzovNFeEventosCNPJInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosCPFInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosCNPJCPFInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosIndNFeInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosIndEmiInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosUltNSUInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosFusoHorarioInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosDataHoraInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosChaveInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosJustificativaInvalidException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosTipoEventoException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeEventosNumeroProtException, EzovNFeEventosException, NFE_EVENTOS_LOG);
// Has to stay above EzovNFeEventoDownloadLimitNotasException, which derives from it.
NFCE_EXCEPTION_CLASS(EzovNFeEventoDownloadNFeException, EzovNFeEventosException, NFE_EVENTOS_LOG);
// The DFe classes with a specific cause derive from the family root, not from EzovNFeDFeException,
// so catching that one leaves them out.
NFCE_EXCEPTION_CLASS(EzovNFeDFeUFInvalidaException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDFeCNPJInvalidoException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDFeChaveInvalidaException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDFeCPFInvalidoException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDFeNSUInvalidaException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDescompactarXMLException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovNFeDFeException, EzovNFeEventosException, NFE_EVENTOS_LOG);
// A leaf despite its name; the root of this family is EzovNFeEventosException.
NFCE_EXCEPTION_CLASS(EzovEventosException, EzovNFeEventosException, NFE_EVENTOS_LOG);
// ListaChavesLogEnv raises it when the caller passes a null list.
NFCE_EXCEPTION_CLASS(EzovEventoCheckParams, EzovNFeEventosException, NFE_EVENTOS_LOG);
// ListaChavesLogEnv raises it when the log is found neither as a path nor in the log folder,
// before LoadLog runs; EzovEventoLogNotFoundException comes from LoadLog itself.
NFCE_EXCEPTION_CLASS(EzovEventoFileNotFoundException, EzovNFeEventosException, NFE_EVENTOS_LOG);
// Raised while the recipient XML is being built, when the send log holds no evento; nothing has
// been saved by then.
NFCE_EXCEPTION_CLASS(EzovEventoXmlDestinatario, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovEventoMaxSizeException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovEventoInvalidSigner, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovEventosAddressException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovEventoLogNotFoundException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovEventoRetException, EzovNFeEventosException, NFE_EVENTOS_LOG);
NFCE_EXCEPTION_CLASS(EzovCCeReportException, EzovNFeEventosException, NFE_EVENTOS_LOG);
// Two steps below the family root, so it also reaches handlers for
// EzovNFeEventoDownloadNFeException; code that treats the limit differently must catch it first.
NFCE_EXCEPTION_CLASS(EzovNFeEventoDownloadLimitNotasException, EzovNFeEventoDownloadNFeException, NFE_EVENTOS_LOG);

#undef NFE_LOG
#undef NFE_EVENTOS_LOG

} // namespace nfe
