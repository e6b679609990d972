// The NF-e's events component: every event is checked (nothing is built, signed or logged when a
// check fails), built from its template, each infEvento signed, the lot checked and sent by its
// road, and the reply returned whatever its status; an accepted event writes its recipient file.
// The NF-e component copies its settings into it before handing it out.
#pragma once

#include <kit/nfe/zovnfeeventosbase.h>
#include <kit/nfe/zovnfexmllogs.h>

#include <QtCore/QVariantList>

#include <functional>

namespace nfe {

class TzovNFeDanfe;

// The correction letter's print settings; setters only store.
class TzovImpressaoCCeSettings {
public:
    QString LogotipoEmitente;
    // Empty: the default template below the templates folder.
    QString ModeloRTM;
    int QtdeCopias = 1;
    QString SalvarComo;
    QString Impressora; // stored only
    QString LineDelimiter;
    // "ModeloRTM=", "LogotipoEmitente=" and "QtdeCopias=" lines, each ended by CR LF.
    QString GetParams() const;
};

class TzovNFeEventos : public TzovEventos {
public:
    TzovNFeEventos(TzovVirA &aGov, TzovVerUdidu &aUtils, TzovEmailSettings *aEmailSettings,
                   const QString &aDiretorioLogErro);

    QString GetTpEvento() const override { return FTpEvento; }
    QString DiretorioDownloads;
    // Recipient files of EPEC only when on; the NF-e component copies its own value.
    bool SalvarLogsEmDisco = true;
    std::function<void(const QString &aFileName)> OnDownloadNFe;
    std::function<void(const QString &aFileName)> OnXmlCanDestinatario;
    TzovAdicionaPedidoProrrogacao &ItensQuantidade() { return FItensQuantidade; }
    // Why the last accepted event left no recipient file; the reply was returned all the same.
    QString FalhaArquivoDestinatario() const { return m_falhaArquivoDestinatario; }
    // The correction letter's mail attaches its PDF too.
    bool AnexarDanfePDF = true;
    // Where the mail's PDF is written; with its final separator.
    QString DiretorioTemporario;
    TzovImpressaoCCeSettings &ImpressaoCCeSettings() { return FImpressaoCCeSettings; }
    // The NF-e component's DANFE component, its save dialog and its mail road; never owned.
    TzovNFeDanfe *Danfe = nullptr;
    std::function<bool(QString &aArquivo)> EscolherArquivoExportacao;
    std::function<void(const QString &aEndereco, const QStringList &aAnexos)> EnviarEmail;

    // The pieces of the checks -------------------------------------------------------------------
    // Every character a digit; "" counts as digits.
    static bool SomenteNumeros(const QString &aTexto);
    // "+HH:MM" or "-HH:MM", six characters.
    static bool ValidarFusoHorario(const QString &aTexto);
    // Empty (now is used), "yyyy-mm-ddThh:nn:ss", or a Brazilian "dd/mm/yyyy hh:nn:ss" whatever the
    // machine's locale.
    static bool ValidarDataHora(const QString &aTexto);
    static bool CodigoOrgaoValido(int aCodigo);
    // The event's date as the XML writes it: the text when it has that form, else the Brazilian
    // form read, else now; without the zone.
    QString FormatarDataHoraEvento(const QString &aDataHora) const;
    // The issuer as an element (CPF for 11 characters, else CNPJ) with manual 6.0 or aSempre;
    // the bare document before.
    QString MontarTagCNPJCPF(bool aSempre = false) const;

    // Cancellation (110111) -------------------------------------------------------------------------
    QString CancelarNFeEvento(const QString &aIdLote, const QString &aNotaID, const QString &aNumProtocolo,
                              const QString &aJustificativa, const QString &aDataHoraEvento, int aSequenciaEvento,
                              const QString &aFusoHorario);

    // Correction letter (110110): 15 characters at least, sequence 1 to 20 --------------------------
    QString MontarXmlCCe(const QString &aChaveNFe, const QString &aTextoCorrecao, const QString &aDataHoraEvento,
                         const QString &aOrgao, int aSequenciaEvento, const QString &aFusoHorario);
    QString AssinarCCe(const QString &aXmlCCe);
    QString EnviarCCe(const QString &aChaveNFe, const QString &aTextoCorrecao, const QString &aDataHoraEvento,
                      const QString &aOrgao, const QString &aIdLote, int aSequenciaEvento, const QString &aFusoHorario);
    QString EnviarCCe(const QString &aIdLote, const QString &aXmlCCe);

    // EPEC (110140): one event per signed note of aXmlEnvio, through the national organ -----------
    QString MontarXmlEPEC(const QString &aIdLote, const QString &aXmlEnvio, const QString &aDHEvento,
                          const QString &aFusoHorario);
    QString AssinarEPEC(const QString &aXmlEPEC);
    QString EnviarEPEC(const QString &aXmlEPECAssinado);

    // The recipient's manifestation: 1 confirmed, 2 known, 3 disowned, 4 not performed -------------
    QString ManifestacaoDestinatario(int aTpEvento, const QString &aChaveNFe, const QString &aCNPJCPF,
                                     const QString &aJustificativa, const QString &aDHEvento,
                                     const QString &aFusoHorario, int aSequenciaEvento);

    // Delivery proof (110130) and its cancellation (110131) ---------------------------------------
    // The image: an existing file, or its content in Base64.
    QString EnviarComprovanteEntrega(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                     const QString &aIdLote, const QString &aOrgaoAutor,
                                     const QString &aDataHoraEntrega, const QString &aVersaoAplicativo,
                                     const QString &aTpAutor, const QString &aFusoHorario, const QString &aNumDocIdent,
                                     const QString &aNomeAssinanteComp, const QString &aLatitude,
                                     const QString &aLongitude, const QString &aPathImagemEntrega,
                                     int aSequenciaEvento);
    QString EnviarComprovanteEntrega(const QString &aIdLote, const QString &aXmlComprovanteEntrega);
    QString CancelarComprovanteEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                       const QString &aNumProtocoloEvento, const QString &aOrgao,
                                       const QString &aDataHoraEvento, const QString &aOrgaoAutor,
                                       const QString &aVersaoAplicativo, const QString &aTpAutor,
                                       const QString &aFusoHorario, int aSequenciaEvento);
    QString CancelarComprovanteEntrega(const QString &aIdLote, const QString &aXmlCancelaComprovanteEntrega);
    // Base64(SHA-1(key + the image's Base64 in 76-character CR LF lines)).
    QString CalcularHashComprovante(const QString &aChaveNFe, const QString &aImagem) const;

    // Failed delivery (110192) and its cancellation (110193): organ 92, sequence 1 to 99 ---------
    QString EnviarInsucessoEntrega(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                   const QString &aIdLote, const QString &aOrgaoAutor,
                                   const QString &aDataHoraTentativaEntrega, const QString &aVersaoAplicativo,
                                   const QString &aFusoHorario, const QString &aNumTentativa, const QString &aLatitude,
                                   const QString &aLongitude, const QString &aPathImagemTentativaEntrega,
                                   const QString &aTpMotivo, const QString &aJustMotivo, int aSequenciaEvento);
    QString EnviarInsucessoEntrega(const QString &aIdLote, const QString &aXmlInsucessoEntrega);
    QString CancelarInsucessoEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                     const QString &aNumProtocoloEvento, const QString &aOrgao,
                                     const QString &aOrgaoAutor, const QString &aVersaoAplicativo,
                                     const QString &aDataHoraEvento, const QString &aFusoHorario, int aSequenciaEvento);
    QString CancelarInsucessoEntrega(const QString &aIdLote, const QString &aXmlCancelamentoInsucessoEntrega);

    // Interested actor (110150) --------------------------------------------------------------------
    QString EnviarAtorInteressado(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                  const QString &aIdLote, const QString &aOrgaoAutor, const QString &aCnpjCpfAutorizado,
                                  const QString &aTpAutor, const QString &aTpAutorizacao,
                                  const QString &aVersaoAplicativo, int aSequenciaEvento, const QString &aFusoHorario);
    QString EnviarAtorInteressado(const QString &aIdLote, const QString &aXmlAtorInteressado);

    // Financial reconciliation (110750) and its cancellation (110751): payment data only ----------
    QString EnviarConciliacaoFinanceira(const QString &aChaveNFe, const QString &aOrgao,
                                        const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                        const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                        const QString &aIndicadorPagamento, const QString &aTipoPagamento,
                                        const QString &aDescricaoPagamento, const QString &aValorPagamento,
                                        const QString &aDataPagamento, const QString &aCNPJPagamento,
                                        const QString &aUFPagamento, const QString &aCNPJInstituicaoFinanceira,
                                        const QString &aBandeira, const QString &aNumeroAutorizacao,
                                        const QString &aCNPJRecebedor, const QString &aUFRecebedor);
    QString EnviarConciliacaoFinanceira(const QString &aIdLote, const QString &aXmlConciliacaoFinanceira);
    QString CancelarConciliacaoFinanceira(const QString &aChaveNFe, const QString &aOrgao,
                                          const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                          const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                          const QString &aNumProtocoloEvento);
    QString CancelarConciliacaoFinanceira(const QString &aIdLote, const QString &aXmlConciliacaoFinanceira);

    // Prorogation request (111500, 111501; items from ItensQuantidade) and its cancellation -------
    QString EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe, const QString &aNumProtocolo,
                                    const QString &aDataHoraEvento, const QString &aOrgao, const QString &aTpEvento,
                                    int aSequenciaEvento, const QString &aFusoHorario);
    QString EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aXmlPedProrrogacao);
    QString CancelarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe, const QString &aNumProtocolo,
                                      const QString &aDataHoraEvento, const QString &aTpEvento, int aSequenciaEvento,
                                      const QString &aFusoHorario);
    QString CancelarPedidoProrrogacao(const QString &aIdLote, const QString &aXmlCancelamentoPedProrrogacao);

    // Recipient files and the correction letter's print ------------------------------------------------
    // The reply log is on disk in the log folder, or its name says it is a reply.
    bool LogRetornoDisponivel(const QString &aLogRetorno) const;
    // The first cStat under retEvento of the text or of the file it names is 135 or 136.
    bool EventoAutorizado(const QString &aLogRetEvento) const;
    // The procEventoNFe of an accepted event rebuilt from its logs (file names in the log folder,
    // paths or texts), saved as aSalvarComo when given; not accepted raises EzovEventoXmlDestinatario.
    QString GerarXMLCCeDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                    const QString &aSalvarComo);
    QString GerarXMLDestinatarioAtorInteressado(const QString &aIDEvento, const QString &aLogEvento,
                                                const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLDestinatarioComprovanteEntrega(const QString &aIDEvento, const QString &aLogEvento,
                                                   const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLDestinatarioCancelamentoComprovanteEntrega(const QString &aIDEvento, const QString &aLogEvento,
                                                               const QString &aLogRetEvento,
                                                               const QString &aSalvarComo);
    QString GerarXMLDestinatarioInsucessoEntrega(const QString &aIDEvento, const QString &aLogEvento,
                                                 const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLDestinatarioCancelamentoInsucessoEntrega(const QString &aIDEvento, const QString &aLogEvento,
                                                             const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLDestinatarioConciliacaoFinanceira(const QString &aIDEvento, const QString &aLogEvento,
                                                      const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLDestinatarioCancelamentoConciliacaoFinanceira(const QString &aIDEvento, const QString &aLogEvento,
                                                                  const QString &aLogRetEvento,
                                                                  const QString &aSalvarComo);
    QString GerarXMLEPECDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                     const QString &aSalvarComo);
    QString GerarXMLManifestoDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                          const QString &aLogRetEvento, const QString &aSalvarComo);
    // Mails the letter's file and, with AnexarDanfePDF, its PDF to the configured recipient; any
    // failure raises EzovNFeException "Erro ao enviar CCe ao destinatario: " + why.
    void EnviarCCeDestinatario(const QString &aFileName);
    // aXmlCCe: the letter's procEventoNFe or a file holding it; one not accepted is refused.
    virtual void ImprimirCCe(const QString &aXmlCCe, const QString &aImpressora);
    virtual void VisualizarCCe(const QString &aXmlCCe);
    virtual void EditarModeloCCe(const QString &aXmlCCe);
    // An empty name asks the save dialog (left: nothing); ".htm" and ".html" export HTML.
    virtual void ExportarCCe(const QString &aXmlCCe, const QString &aSalvarComo);

    // DF-e ---------------------------------------------------------------------------------------------
    // By NSU or by key; by key, the note of a docZip is filed in DiretorioDownloads as
    // "<key>-nfe.xml", summaries and events as the DF-e filing names them.
    QString ConsultarDistribuicaoDFe(const QString &aCodigoUF, const QString &aCNPJCPF, const QString &aNSU,
                                     TNSUKind aTipoNSU, const QString &aChaveConsultada);
    // Only a company CNPJ runs it.
    QString ConsultarNFeDestinadas(int aIndNFe, int aIndEmi, const QString &aUltNSU);
    // Up to 10 keys (commas or blanks between them); each note received as "<chNFe>-NFe.xml" in
    // DiretorioDownloads, OnDownloadNFe told of each.
    QString DownloadNFe(const QString &aChavesNFe);

protected:
    // The senders of route A: each event kind's command and log suffixes.
    enum class Membro {
        CCe,
        ComprovanteEntrega,
        CancComprovanteEntrega,
        InsucessoEntrega,
        CancInsucessoEntrega,
        AtorInteressado,
        PedidoProrrogacao,
        ConciliacaoFinanceira,
        CancConciliacaoFinanceira
    };
    // Route A: the component's own lot send of a signed event; the reply and the two log names.
    QString EnviarLoteEvento(Membro aMembro, const QString &aIdLote, const QString &aXmlAssinado, QString *aLogEnvio,
                             QString *aLogRetorno);
    // Route D: the prorogation request's cancellation, the reply as posted.
    QString EnviarCancelamentoPedidoProrrogacao(const QString &aIdLote, const QString &aXml);
    // Route E: a signed EPEC lot, the reply as posted.
    QString EnviarLoteEPEC(const QString &aXmlEPECAssinado);
    QString GetCaminhoEsquema(const QString &aNome) const;

    // The checks' raisers.
    void VerificarParametro(bool aCondicao, const QString &aMensagem) const;
    void ChecarChave(const QString &aChave) const;
    void ChecarEmitente() const;
    void ChecarOrgao(const QString &aOrgao, const std::function<bool(int)> &aRegra, bool aAutor = false) const;
    void ChecarSequencia(int aSequencia, int aMaximo) const;
    QString abrirEvento(const QString &aTipo, const QString &aChaveNFe, const QString &aOrgao,
                        const std::function<bool(int)> &aOrgaos, const QString *aOrgaoAutor, int aMaximoSequencia,
                        int aSequencia, const QString &aDataHoraEvento, const QString &aFuso,
                        const QString &aOutraData = {}, const QString &aMsgOutraData = {});
    void ValidarParametrosEvento(const QString &aDataHora, const QString &aChave, const QString &aFuso) const;
    // "<infEvento>" reply's first cStat / the first cStat under retEvento, namespaces ignored.
    static QString StatusInfEvento(const QString &aRetorno);
    static QString StatusRetEvento(const QString &aRetorno, bool aSoInfEvento = false);
    // A recipient file after the authority took the event: a failure is kept and logged, never
    // raised, so the reply still reaches the caller.
    void destinatarioSemPerderRetorno(const std::function<void()> &aGerar);
    // A third party's key names files only as 44 digits.
    static bool ChaveValida(const QString &aChave);

    // A signed event of route A or B sent; an accepted one (135) files its recipient XML as
    // "<chNFe>" + aSufixoArquivo (the key read from the reply, used only as 44 digits).
    QString enviarComDestinatario(Membro aMembro, const QString &aIdLote, const QString &aXml,
                                  const QString &aSufixoArquivo);
    void gravarDestinatario(const QString &aXml, const QString &aLote, const QString &aRetorno, const QString &aSufixo,
                            const QString &aModelo, bool aCCe = false);
    // A builder's template filled; any failure becomes EzovEventosException aErro + the message in quotes.
    QString montar(const QString &aModelo, const QVariantList &aValores, const QString &aErro);
    QString modeloCCe(const QString &aNome);
    QString pastaDownloads() const;
    QString gerarDestinatarioAutorizado(const QString &aIDEvento, const QString &aLogEvento,
                                        const QString &aLogRetEvento, const QString &aSalvarComo,
                                        const QString &aModelo, const QString &aMensagem);
    void VerificarCCeAutorizada(const QString &aXmlCCe);
    QStringList MontarPrintSettingsCCe() const;
    void rodarCCe(int aOperacao, const QString &aXmlCCe, const QStringList &aParams);
    void EnviarEmailCCe(const QString &aFileName);
    QString FTpEvento;
    TzovImpressaoCCeSettings FImpressaoCCeSettings;
    TzovAdicionaPedidoProrrogacao FItensQuantidade;
    QString m_falhaArquivoDestinatario;
};

} // namespace nfe
