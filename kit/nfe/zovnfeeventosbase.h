// The events component's base: the settings the NF-e component copies into it before every
// event call, the service addresses of the servers files (the state's section, or the national
// one through UFWS), the event templates, the signing of every infEvento of a lot, the schema
// check by command, the post with one more try after a 404, the logs of both sides and the
// recipient XML; and the queries that share that road (note situation, destined notes, DF-e
// distribution, download). Synchronous; one object serves one call at a time.
#pragma once

#include <kit/nfe/zovnfetype.h>
#include <platform/relogio.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TIniFile;
class TzovVerUdidu;
class TzovVirA;

namespace nfe {

class TzovEmailSettings;

class TzovEventos {
public:
    // The signing and utility objects and the mail settings are the NF-e component's, not owned.
    TzovEventos(TzovVirA &aGov, TzovVerUdidu &aUtils, TzovEmailSettings *aEmailSettings);
    virtual ~TzovEventos();
    TzovEventos(const TzovEventos &) = delete;
    TzovEventos &operator=(const TzovEventos &) = delete;

    // Settings --------------------------------------------------------------------------------
    bool ValidarEsquemaAntesEnvio = false;
    // After each log written: its kind, id and full path.
    std::function<void(const QString &aNome, const QString &aID, const QString &aFileName)> OnLog;
    QString CNPJ;
    QString ArquivoServidoresProd, ArquivoServidoresHom;
    QString DiretorioEsquemas, DiretorioLog, DiretorioTemplates, DiretorioXmlDestinatario, DiretorioLogErro;
    TAmbienteKind Ambiente = akHomologacao;
    TVersaoManual VersaoManual = vm60;
    TModoOperacao ModoOperacao = moNormal;
    QDateTime DataHoraEvento;
    int SeqEvento = 1;
    QString Orgao;
    // The state whose servers section gives the addresses ("AN": the national environment).
    QString UFWS;
    virtual QString GetUF() const { return FUF; }
    virtual void SetUF(const QString &aUF) { FUF = aUF; }
    TzovEmailSettings *EmailSettings() const { return FEmailSettings; }
    // UF and UFWS become "AN".
    void ConfigurarWsNacional();
    QString GetNamespaceNFe() const { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }
    QString GetDiretorioTemplatesUF() const;
    // "SP" gives "35", "AN" "91"; "" for a state outside the list.
    QString GetCodigoUF(const QString &aUF) const;

    // Ids and lots ----------------------------------------------------------------------------
    // The type of the event being built, six digits.
    virtual QString GetTpEvento() const = 0;
    // "ID" + type + key + the sequence in two digits at least.
    virtual QString GerarIdEvento(const QString &aChaveNFe, int aSeqEvento) const;
    // "#" + the 54 characters of the first infEvento Id; none raises EzovEventosException.
    virtual QString ObterIdEvento(const QString &aXml) const;
    virtual int ObterNumEventos(const QString &aLote) const;
    virtual QString ObterEvento(int aIndex, const QString &aLote) const;
    // A lot above aLimiteKB thousand characters raises EzovEventoMaxSizeException.
    virtual bool ValidarTamanhoLote(const QString &aTexto, int aLimiteKB) const;
    // Inside KeyInfo and SignatureValue every pair of blanks is removed until none is left.
    virtual QString NormalizarAssinatura(const QString &aXml) const;

    // Addresses and templates -----------------------------------------------------------------
    TIniFile &GetServersIni();
    virtual QString GetWSAddress(const QString &aNome);
    virtual bool ExisteWS(const QString &aNome);
    QString LoadTemplate(const QString &aNome);

    // Signing and checks -----------------------------------------------------------------------
    // Every infEvento of the lot signed in its own evento, joined. The certificate is checked
    // first; an empty or unreadable lot raises EzovEventoCheckParams.
    virtual QString AssinarEventos(const QString &aLote);
    void VerificarCertificado();
    virtual QString ObterArquivoEsquema(const QString &aComando);
    // Any refusal, also of the map, raises EzovSchemaValidationException.
    virtual void ValidarEsquema(const QString &aTexto, const QString &aComando);
    // Certificate, signature present, schema.
    void ValidarEventoAssinado(const QString &aLote, const QString &aComando);

    // Sending ---------------------------------------------------------------------------------
    // The lot of the template with (aIdLote, aXml), checked signed against the command's
    // schema, logged, posted, the reply unwrapped and logged; empty suffixes "env-lot" / "rec".
    QString EnviarEventoLogs(const QString &aIdLote, const QString &aTemplate, const QString &aComando,
                             const QString &aXml, const QString &aSufixoEnvio, const QString &aSufixoRetorno,
                             QString *aLogEnvio, QString *aLogRetorno);
    QString EnviarEvento(const QString &aIdLote, const QString &aTemplate, const QString &aComando, const QString &aXml,
                         const QString &aSufixoEnvio, const QString &aSufixoRetorno);
    // The cancellation lot; any failure raises EzovNFeException "Erro ao cancelar NF-e por evento: ".
    QString EnviarCancelamentoEvento(const QString &aIdLote, const QString &aNotaID, const QString &aXmlAssinado,
                                     const QString &aSufixoEnvio = {}, const QString &aSufixoRetorno = {});
    // The escaped lot to the event service; a 404 is tried once more.
    virtual QString PostarEvento(const QString &aLoteEscapado);
    virtual QString PostarEventoServico(const QString &aLoteEscapado, const QString &aServico);

    // Queries ---------------------------------------------------------------------------------
    virtual QString ConsultarNF(const QString &aChave);
    QString ConsultarNFDestinadas(const QString &aXml, const QString &aSufixoEnvio = {},
                                  const QString &aSufixoRetorno = {});
    QString ConsultarDistribuicaoDFe(const QString &aXml, const QString &aSufixoEnvio = {},
                                     const QString &aSufixoRetorno = {});
    QString DownloadNFe(const QString &aXml, const QString &aSufixoEnvio = {}, const QString &aSufixoRetorno = {});

    // The recipient's XML of an event from its two logs; the template "envioxml_dest.xml" when
    // none is named.
    virtual QString GerarXmlDestinatario(const QString &aIdEvento, const QString &aLogEnvio, const QString &aLogConsRec,
                                         const QString &aSalvarComo, const QString &aTemplate = {});

protected:
    // The events' dates come from the program's one clock.
    static QDateTime Agora() { return Relogio::agora(); }
    // Writes a request or reply into DiretorioLog and tells OnLog; the path written.
    QString GravarLog(const QString &aConteudo, const QString &aSufixo, const QString &aId, const QString &aNome);
    QString LimparXmlAssinado(const QString &aXml) const;
    // The posted event's reply out of its envelope; a reply without the event's answer (a server's
    // page, a fault, no XML) raises with what came.
    QString RetornoEvento(const QString &aRespostaSoap) const;
    TzovVirA &FGov;
    TzovVerUdidu &FUtils;

private:
    struct Consulta;
    QString postar(const Consulta &c, const QString &aEnvelope);
    QString consultarComLogs(const Consulta &c, const QString &aXml, const QString &aComando,
                             const QString &aSufixoEnvio, const QString &aSufixoRetorno);
    QString montarEnvelope(const QString &aModelo, const QString &aPedido, bool aComUF);
    QString secaoServidores() const;

    TzovEmailSettings *FEmailSettings = nullptr;
    QString FUF;
    QStringList FLocalList;
    std::unique_ptr<TIniFile> FServersIni;
    QString FServersIniPath;
};

} // namespace nfe
