// The NF-e (model 55) component: its settings with the model's defaults (manual 6.0, homologation,
// the 28-line state list, an issuer of 11 or 14 digits), the check of what cannot work, the request
// and reply logs with their listing, and the request templates per manual. The data module
// configures it for the note's issuer; the fiscal e-mail asks it for the recipient-XML folder, the
// note's situation and the DANFE as PDF. Every service posts through the adapter of its manual;
// the signer, the XML utilities and the mail sender are the NFC-e kit's, kept inside and handed
// the NF-e's settings.
#pragma once

#include <core/dmcomponents.h>
#include <core/nfecomponents.h>
#include <kit/nfe/zovnfesettings.h>
#include <kit/nfe/zovnfetemplates.h>
#include <kit/nfe/zovnfetype.h>
#include <platform/certificados/certificatestore.h>
#include <platform/nfecadastro/consultacadastro.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class ReportDevice;
class TCustomIniFile;
class TIniFile;
class TSistema;
class TzovNFeDataSets;
class TzovVerUdidu;
class TzovVirA;

namespace nfce {
class TzovNFCe;
}

namespace nfe {

class TzovNFEInterface;
class TzovNFeConverter;
class TzovNFeDanfe;
class TzovNFeEventos;
class TzovValidadorClientX;

class TzovNFe : public NfeComponent, public NFeComponent, public NfeConsultaCadastro {
public:
    // arquivoChaveProtecao: the installation's key file, its internal NFC-e part's.
    explicit TzovNFe(const CertificateStore &store = CertificateStore(), const QString &arquivoChaveProtecao = {});
    ~TzovNFe() override;
    TzovNFe(const TzovNFe &) = delete;
    TzovNFe &operator=(const TzovNFe &) = delete;

    // Settings ---------------------------------------------------------------------------------
    QString Versao() const { return QStringLiteral("14.1.1.6"); }
    TVersaoManual VersaoManual() const { return fVersaoManual; }
    void SetVersaoManual(TVersaoManual aVersao);
    QString UF() const { return FUF; }
    // A state of the list (any case), stored in upper case; another raises EzovCheckParams.
    void SetUF(const QString &uf) override;
    // "AC=12" ... "AN=91", the national environment last.
    const QStringList &ListaUF() const { return FLocalList; }
    QString GetCodigoUFLocal() const;
    QString CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString &cnpj) override;
    TAmbienteKind Ambiente() const { return FAmbiente; }
    void SetAmbiente(TAmbienteKind aAmbiente);
    TModoOperacao ModoOperacao() const { return FModoOperacao; }
    void SetModoOperacao(TModoOperacao aModo) { FModoOperacao = aModo; }
    TCertificadoKind TipoCertificado() const { return FTipoCertificado; }
    // Expanded; "" when not set.
    QString ArquivoServidoresHom() const;
    QString ArquivoServidoresProd() const;
    // The program's folder + "Log/" unless set; expanded, with its final separator.
    QString DiretorioLog() const;
    // The program's folder + "LogErro/" unless set; the setter creates the folder and falls back to
    // the default when it cannot.
    QString DiretorioLogErro() const { return FDiretorioLogErro; }
    // The folder with the manual's own subfolder ("vm60/"; "vm30/" for 2.0.2a) in place of any other.
    QString DiretorioTemplates() const;
    QString DiretorioEsquemas() const;
    // The template folder of the state: DiretorioTemplates() + UF + "/".
    QString PastaTemplatesUF() const;
    // The recipient files' folder (default "XmlDestinatario/" in the program's folder), created
    // when missing; always with its final separator.
    QString GetDiretorioXmlDestinatario();
    QString DiretorioDownloads();
    QString CaracteresRemoverAcentos = QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª");
    int MaxSizeLoteEnvio = 500; // KB of the lot's text
    bool SalvarLogsEmDisco = true;
    bool AnexarDanfePDF = true;
    bool AtualizarArquivoServidores = true;
    bool ValidarEsquemaAntesEnvio = false;
    bool IgnoreInvalidCertificates = false;
    bool ConexaoSegura = false;
    bool DanfeSimplificado = false;
    int TimeOut = 0;
    QString Proxy, Usuario, PinCode, CaminhoCertificado, IdCSRT, CSRT, HttpLibs;
    // Secrets: handed to the road, never logged nor shown.
    QString Senha, SenhaCertificado;
    TDanfeSettings &DanfeSettings() { return FDanfeSettings; }
    TzovEmailSettings &EmailSettings();
    TAuditorSettings *AuditorSettings = nullptr; // kept, never owned
    // After a log file is written: its kind, id and full path.
    std::function<void(const QString &aNome, const QString &aID, const QString &aFileName)> OnLog;
    // The settings handed to the templates and the road, filled from the properties.
    const TNFeData &PreencherNFeData();

    // Checks -----------------------------------------------------------------------------------
    // Raises on the first setting that cannot work: UF, CNPJ (11 or 14 digits), the log folder,
    // the servers files (production's only in production), the recipient folder, the lot size.
    void CheckConfig();

    // Logs and templates -----------------------------------------------------------------------
    // Writes a request or reply (CR LF lines, UTF-8) as aNome, or the name the kind and id give,
    // into the log folder and tells OnLog; nothing while SalvarLogsEmDisco is off.
    void GravarLog(const QString &aConteudo, const QString &aTipo, const QString &aNome, const QString &aId);
    // The full paths of the logs of a kind, narrowed by aCustomFilter ("*<filter>-nfe.xml").
    void ListarLogs(QStringList *aList, TLogFilter aFilter, const QString &aCustomFilter = {});
    // A log's text; a relative path is taken from the program's folder.
    QString LerLog(const QString &aPathArquivoLog);
    // The built-in template of the manual and state from 5.0a on; before, the file of the state's
    // template folder.
    QString LoadTemplate(const QString &aXMLFileName);

    // The data module's settings -----------------------------------------------------------------
    void SetModoOperacao(ModoOperacaoNfe modo) override;
    // "vm202a" ... "vm60" in any case.
    void SetVersaoManual(const QString &versao) override;
    // The package of the datasets linked to the component.
    void SetVersaoEsquema(const QString &pacote, const QString &pastaErro) override;
    void SetXMLDicionario(const QString &arquivo) override;
    void SetDiretorioEsquemas(const QString &pasta) override;
    void SetDiretorioTemplates(const QString &pasta) override;
    void SetArquivoServidoresHom(const QString &arquivo) override;
    void SetArquivoServidoresProd(const QString &arquivo) override;
    void SetDiretorioDownloads(const QString &pasta) override;
    void SetDiretorioXmlDestinatario(const QString &pasta) override;
    void SetDiretorioLog(const QString &pasta) override;
    void SetDiretorioLogErro(const QString &pasta) override;
    void SetAmbiente(AmbienteNfe ambiente) override;
    QStringList ListarCertificados() override;
    ::TipoCertificado GetTipoCertificado() const override;
    // Only file certificates: the chip card raises NfeComponentError.
    void SetTipoCertificado(::TipoCertificado tipo) override;
    void SetNomeCertificado(const QString &nome) override;
    QString NomeCertificado() override;
    bool RemoverCertificado(const QString &nome) override;
    QDateTime GetVencimentoCertificado() override;
    NfeEmailSettings &GetEmailSettings() override;
    NfeDanfeSettings &GetDanfeSettings() override;
    void ConfigurarSoftwareHouse(const QString &cnpj) override;
    QString VersaoEsquema() const { return FVersaoEsquema; }
    QString XMLDicionario() const { return FXMLDicionario; }
    void LigarDataSets(const std::shared_ptr<TzovNFeDataSets> &aDataSets) { m_dataSets = aDataSets; }

    // The road ---------------------------------------------------------------------------------
    // The unsigned notes (at most 50) without accents, with the technical responsible's CSRT
    // hash, each signed over its infNFe; joined with nothing between them.
    QString AssinarNota(const QString &aXML);
    // The signed lot sent for later processing; the reply holds the receipt (nRec) to query.
    // The send log and a reference file per key and per receipt tie the later answer to it.
    QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado);
    // One signed note sent for an immediate answer (manual 5.0a on); an authorised protocol
    // writes "<key>-nfe.xml".
    QString EnviarNFSincrono(const QString &aNumLote, const QString &aLoteNota, bool aCompactado);
    // The result of a receipt (15 digits); a processed lot writes each note's recipient file.
    QString ConsultarRecibo(const QString &aNumRecibo);
    // The authority's situation reply for the access key (retConsSitNFe, with the registered
    // events of a cancelled note); an authorised note sent from here writes its recipient file.
    // Configuration, certificate and transport failures raise.
    QString ConsultarNF(const QString &aNotaID);
    // Documents of a DF-e distribution reply, unpacked and filed by kind.
    QString DescompactarXMLZip(const QString &aXML);
    void TratarXMLRetornoDFe(const QString &aXML, const QString &aDiretorio);
    // Why the last send or query left no recipient file although the authority answered; empty
    // when the file was written or none was due. The reply is returned all the same.
    QString FalhaArquivoDestinatario() const { return m_falhaArquivoDestinatario; }
    // The nfeProc of a key from the send log and a receipt, situation or synchronous reply (file
    // names in the log folder, paths or texts), saved as aSalvarComo when given. A build that
    // fails returns its reason and leaves *aSucesso false.
    QString GerarXMLEnvioDestinatario(const QString &aIdNFe, const QString &aLogEnvLote,
                                      const QString &aLogConsReciboOuChave, const QString &aSalvarComo,
                                      bool *aSucesso = nullptr);
    // Mails the note (from the logs, else the recipient folder's file) with, under AnexarDanfePDF,
    // its DANFE as PDF to the configured recipient, through the road's mail sender (its
    // ArquivoCAEmail and temporary folder); the temporary copies are removed on every path.
    void EnviarNotaDestinatario(const QString &aIDNFe, const QString &aLogEnvio, const QString &aLogRecibo);
    // A lot written as TX2, receipt records, JSON or the older block text (text or file) into
    // its NF-e XML, by the converter over this component's templates folder; the version of the
    // notes is the send template's. A package outside VersaoManual raises first.
    QString ConverterLoteParaXml(const QString &ArquivoLoteTxt, TLayoutConvKind aLayoutConv,
                                 TVersaoEsquema aVersaoEsquema, bool aExportacao);
    // The converter, made on first use; it follows the templates and error folders.
    TzovNFeConverter &GetConversor();
    // After each recipient file written by a receipt or key build: its path.
    std::function<void(const QString &aFileName)> OnXmlDestinatario;

    // The DANFE ----------------------------------------------------------------------------------
    // aLoteNotas is the note's XML (a batch, a note with its cancellation event, a lone event or
    // summary) or the path of its file; aNumLote is not used. An empty aArquivoModelo takes the
    // templates of DanfeSettings, else those of the template folder's "Danfe/"; a template found
    // nowhere raises before anything is printed.
    // Where printing, the preview, the designer and the save dialog go: the program's desktop.
    void SetDispositivoRelatorio(ReportDevice *aDispositivo) { m_dispositivoRelatorio = aDispositivo; }
    TzovNFeDanfe &GetDanfe();
    void ImprimirDanfe(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo,
                       const QString &aImpressora);
    void VisualizarDanfe(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo);
    // True when the operator saved the template.
    bool EditarModeloDanfe(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo);
    // A note not yet authorised, previewed without the business checks.
    void PreverDanfe(const QString &aLoteNotas, const QString &aArquivoModelo);
    // Writes the DANFE to aExportarParaArquivo in aFormato (1 PDF, 2 HTML); an empty name asks the
    // save dialog, and a dialog left exports nothing.
    void ExportarDanfe(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo, int aFormato,
                       const QString &aExportarParaArquivo, bool aCnpjDeTerceiro = false);
    // As PreverDanfe into a PDF; failures raise EzovNFeExportarPreverDanfeException.
    void ExportarPreverDanfe(const QString &aLoteNotas, const QString &aArquivoModelo,
                             const QString &aLocalNomeArquivo);
    // Prints, or with aExportarArquivoPara exports as PDF there, every XML file of the folder and
    // its sub-folders; a file that fails is logged and the others go on. The failed files come back.
    QStringList ImprimirDanfeXmlDiretorio(const QString &aDiretorioXml, const QString &aArquivoModelo,
                                          const QString &aExportarArquivoPara, const QString &aImpressora);
    // The DANFE of a note issued in EPEC contingency, with the event's protocol and date-time.
    void VisualizarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC,
                        const QString &aArquivoModelo);
    void ImprimirEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC,
                      const QString &aArquivoModelo, const QString &aImpressora);
    void ExportarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC,
                      const QString &aArquivoModelo, int aFormato, const QString &aExportarParaArquivo);
    // Withdrawn: always raise EzovNFeDeprecatedException.
    void EmailDanfe(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo);
    void VisualizarDanfeLog(const QString &aPathArquivoLog);
    // The parameters and the document handed to the DANFE component, its kind's template chosen.
    void PreparaImpressao(const QString &aLoteNotas, const QString &aArquivoModelo, bool aCnpjDeTerceiro);
    // The print parameters of the last preparation, one Name=value a line.
    QString ParametrosImpressao() const { return FPrintSettings.join(QStringLiteral("\r\n")); }

    // The tax authority's services ----------------------------------------------------------------
    // The adapter of VersaoManual; a new one when the manual changed since the last.
    void AtualizarInterfaceVersao();
    // The adapter every service posts through, once the current environment's servers file is
    // named and exists (EzovNFeConfigException otherwise).
    TzovNFEInterface &ObterInterfaceVersao();
    // Where the two server lists are downloaded from (HTTPS, a setting of the installation);
    // empty: the lists are kept as they are.
    QString EnderecoServidores;
    // The lists 4 hours old fetched again through the road's refresh with the NF-e's files; a
    // failure keeps the old ones and never raises.
    void UpdateIniServidores();
    // The certificate the signer holds; a refusal raises EzovCertStoreException.
    void VerificarCertificado();
    // The authority's retConsStatServ. Transport failures raise "Erro ao consultar status do
    // serviço: " and the reason, the request logged and no reply.
    QString StatusDoServico();

    // Validation, audit and update ---------------------------------------------------------------
    // The enviNFe of the signed notes, checked: certificate, batch number, size, every note's
    // signature and, with ValidarEsquemaAntesEnvio, the schema.
    QString ValidarLoteParaEnvio(const QString &aNumLote, const QString &aLoteNotas);
    // Empty, or above MaxSizeLoteEnvio thousand characters: EzovNFeMaxSizeException.
    void ValidarTamanhoArquivoEnvio(const QString &aLoteNotas);
    // Withdrawn: always raises EzovNFeDeprecatedException.
    void ValidarLoteItem(const QString &aNumLote, const QString &aLoteNotas);
    // The request against its schema: by folder when it names a schema location, else the XSD the
    // command maps to in the schema folder's Mapping.txt. A refusal's lines are in ErrosValidador.
    void ValidarEsquemaPedido(const QString &aXml, const QString &aComando);
    // The emission type against the contingency justification (manuals 4.0 on) and the operation
    // mode (every manual).
    void ValidarTipoEmissao(const QString &aXml);
    QStringList ErrosValidador() const { return FErrosValidador; }
    // The outside auditor, assigned by the application; never owned.
    TzovValidadorClientX *ComponenteAuditor = nullptr;
    QString AuditarXml(const QString &aXml, const QString &aDelimitador, const QString &aServidor, bool aExibirRegra,
                       bool aExibirHtml, const QString &aParams = {});
    // The local updater asked for the schemas, templates and lists of aVersao ("n.n.n.n");
    // aOpcoes: TAutoUpdaterNFeOption values as bits (1 << option). True when it answered.
    bool AtualizarVersao(const QString &aVersao, int aOpcoes = 0);

    // The events through the component ------------------------------------------------------------
    // Each copies this component's settings into the events component first; the sends whose
    // comment names a prefix raise EzovNFeException with it + the failure's message.
    // "Erro ao enviar CCe: "; accents of CaracteresRemoverAcentos removed from the text.
    QString EnviarCCe(const QString &aNotaID, const QString &aTextoCorrecao, const QString &aDataHoraEvento,
                      const QString &aOrgao, const QString &aIdLote, int aSequenciaEvento, const QString &aFusoHorario);
    QString EnviarCCe(const QString &aIdLote, const QString &aXmlCCe);
    // The justification without accents and escaped once.
    QString CancelarNFeEvento(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa,
                              const QString &aDataHoraEvento, int aSequenciaEvento, const QString &aFusoHorario,
                              const QString &aIdLote);
    // Through the national service; aCOrgao is not used.
    QString EnviarManifestacaoDestinatario(int aTpEvento, const QString &aNotaID, const QString &aCNPJCPF,
                                           const QString &aJustificativa, const QString &aDataHoraEvento,
                                           int aSequenciaEvento, const QString &aFusoHorario, const QString &aCOrgao);
    QString EnviarAtorInteressado(const QString &aIdLote, const QString &aXmlAtorInteressado);
    // Author type 1 to 3 (0: no code), authorisation type 0 or 1.
    QString EnviarAtorInteressado(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                  const QString &aIdLote, const QString &aOrgaoAutor, const QString &aCnpjCpfAutorizado,
                                  const QString &aVersaoAplicativo, int aSequenciaEvento, int aTpAutor,
                                  int aTpAutorizacao, const QString &aFusoHorario);
    QString CancelarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe, const QString &aNumProtocolo,
                                      const QString &aDataHoraEvento, TTipoCancelamentoPedidoProrrogacao aTpEvento,
                                      int aSequenciaEvento, const QString &aFusoHorario);
    QString EnviarComprovanteEntrega(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                     const QString &aIdLote, const QString &aOrgaoAutor,
                                     const QString &aDataHoraEntrega, const QString &aVersaoAplicativo,
                                     const QString &aFusoHorario, const QString &aNumDocIdent,
                                     const QString &aNomeAssinanteComp, const QString &aLatitude,
                                     const QString &aLongitude, const QString &aPathImagemEntrega, int aSequenciaEvento,
                                     int aTpAutor);
    QString EnviarComprovanteEntrega(const QString &aIdLote, const QString &aXmlComprovanteEntrega);
    QString CancelarComprovanteEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                       const QString &aNumProtocoloEvento, const QString &aOrgao,
                                       const QString &aOrgaoAutor, const QString &aVersaoAplicativo,
                                       const QString &aDataHoraEvento, const QString &aFusoHorario,
                                       int aSequenciaEvento, int aTpAutor);
    QString CancelarComprovanteEntrega(const QString &aIdLote, const QString &aXmlCancelamentoComprovanteEntrega);
    // The failed delivery and the reconciliation go to the contingency service SVC-RS for that one
    // call; the next event goes in the configured mode.
    QString EnviarInsucessoEntrega(const QString &aChaveNFe, const QString &aOrgao, const QString &aDataHoraEvento,
                                   const QString &aIdLote, const QString &aOrgaoAutor,
                                   const QString &aDataHoraTentativaEntrega, const QString &aVersaoAplicativo,
                                   const QString &aFusoHorario, const QString &aNumTentativa, const QString &aLatitude,
                                   const QString &aLongitude, const QString &aPathImagemTentativaEntrega,
                                   const QString &aJustMotivo, int aSequenciaEvento, int aTpMotivo);
    QString EnviarInsucessoEntrega(const QString &aIdLote, const QString &aXmlInsucessoEntrega);
    QString CancelarInsucessoEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                     const QString &aNumProtocoloEvento, const QString &aOrgao,
                                     const QString &aOrgaoAutor, const QString &aVersaoAplicativo,
                                     const QString &aDataHoraEvento, const QString &aFusoHorario, int aSequenciaEvento);
    QString CancelarInsucessoEntrega(const QString &aIdLote, const QString &aXmlCancelamentoInsucessoEntrega);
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
    // The items added by AdicionarItens go with the next field form, which then empties the list.
    QString EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe, const QString &aNumProtocolo,
                                    const QString &aDataHoraEvento, const QString &aOrgao,
                                    TTipoPedidoProrrogacao aTpEvento, int aSequenciaEvento,
                                    const QString &aFusoHorario);
    QString EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aXmlPedProrrogacao);
    void AdicionarItens(const QString &aNumItens, const QString &aQtdeItens);
    QString EnviarEPEC(const QString &aXMLEpecAssinado);
    QString MontarEPEC(const QString &aIdLote, const QString &aXmlEnvio, const QString &aDHEvento,
                       const QString &aFusoHorario);
    QString MontarXmlCCe(const QString &aChaveNFe, const QString &aTextoCorrecao, const QString &aDataHoraEvento,
                         const QString &aOrgao, int aSequenciaEvento, const QString &aFusoHorario);
    // Signing needs no servers file; the EPEC's lot does.
    QString AssinarCCe(const QString &aXmlCCe);
    QString AssinarEPEC(const QString &aXMLEpec);
    // "ID110110" + the key (44 characters) + the sequence (1 on) in two digits at least.
    virtual QString GerarIdCCe(const QString &aChaveNFe, int aSeqEvento);
    // aCCe: the letter's file, else a key whose "<key>-cce.xml" is in the recipient folder.
    void EnviarCCeDestinatario(const QString &aCCe);
    // The events component's recipient files, its settings copied first; the EPEC's without a
    // byte-order mark.
    QString GerarXMLCCeDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                    const QString &aSalvarComo);
    QString GerarXMLEPECDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                     const QString &aSalvarComo);
    // A cancellation (its request and reply logs, paths or texts) as the recipient's file, saved as
    // aSalvarComo when given.
    QString GerarXMLCancelamentoDestinatario(const QString &aIDNFe, const QString &aContentLogPedCanc,
                                             const QString &aContentLogRetCanc, const QString &aSalvarComo);
    QString GerarXMLManifestoDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                          const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLAtorInteressadoDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLComprovanteEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                   const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLCancelamentoComprovanteEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                               const QString &aLogRetEvento,
                                                               const QString &aSalvarComo);
    QString GerarXMLInsucessoEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                 const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLCancelamentoInsucessoEntregaDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                             const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLConciliacaoFinanceiraDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                      const QString &aLogRetEvento, const QString &aSalvarComo);
    QString GerarXMLCancelamentoConciliacaoFinanceiraDestinatario(const QString &aIDEvento, const QString &aLogEvento,
                                                                  const QString &aLogRetEvento,
                                                                  const QString &aSalvarComo);
    // aXmlCCe: the letter's procEventoNFe or its file.
    virtual void ImprimirCCe(const QString &aXmlCCe, const QString &aImpressora);
    virtual void VisualizarCCe(const QString &aXmlCCe);
    virtual void EditarModeloCCe(const QString &aXmlCCe);
    virtual void ExportarCCe(const QString &aXmlCCe, const QString &aSalvarComo);
    QString ConsultarDistribuicaoDFe(const QString &aCodigoUF, const QString &aCNPJCPF, const QString &aNSU,
                                     TNSUKind aTipoNSU);
    QString ConsultarDistribuicaoDFeChave(const QString &aCodigoUF, const QString &aCNPJCPF, const QString &aChave);
    // Withdrawn: always raise EzovNFeDeprecatedException.
    QString ConsultarNFeDestinadas(int aIndNFe, int aIndEmi, const QString &aUltNSU);
    QString DownloadNFe(const QString &aChaves, const QString &aCOrgao);
    // After an accepted cancellation's recipient file is written: its path.
    std::function<void(const QString &aFileName)> OnXmlCanDestinatario;
    std::function<void(const QString &aFileName)> OnDownloadNFe;

    // Certificates and identification codes ---------------------------------------------------------
    // A null list raises EzovCheckParams; no certificate leaves it empty.
    void ListarCertificados(QStringList *aList);
    QString GetNomeCertificadoViaCaminho(const QString &aCaminho, const QString &aSenha);
    QDateTime GetValidadeInicialCertificado();
    // The access key by the manual's adapter (4.0 on).
    QString CalculaChaveNFe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJCPF,
                            const QString &aModelo, const QString &aSerie, const QString &aNRNota,
                            const QString &aCodSistema, const QString &aTpEmis);
    // The voiding Id: the state's code, the year (left out before manual 4.0), the issuer (a CPF
    // with "000" in front), the model, the series in 3 digits and the range in 9 digits each.
    QString CalculaChaveInutilizacao(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo,
                                     const QString &aSerie, const QString &aNFIni, const QString &aNFFin);
    // The data barcode of a note issued in contingency.
    QString CalcularCodigoBarrasNFeOffline(const QString &aXmlEnvio);
    // The IBGE code of one of the 27 states, as written (upper case); another raises EzovNFeException.
    int ObterCodigoUF(const QString &aUF) const;

    // Voiding, registry, GTIN, e-mail ----------------------------------------------------------------
    // The authority's retInutNFe; a voided range (102) leaves "<id>-inut.xml" in the recipient folder.
    // A CPF issuer's request is not checked against the schema.
    QString InutilizarNF(const QString &aNotaID, const QString &aAno, const QString &aCNPJCPF, const QString &aModelo,
                         const QString &aSerie, const QString &aNFIni, const QString &aNFFin,
                         const QString &aJustificativa);
    // aTpDocumento "CNPJ", "CPF" or "IE" as written; aUF empty: the component's. The component's UF
    // and settings are the same afterwards, also after a failure.
    QString ConsultarCadastro(const QString &aDocumento, const QString &aTpDocumento, const QString &aUF) override;
    QString ConsultarGTIN(const QString &aGTIN);
    // A test mail to the recipient: empty, or "Erro ao testar configurações de email: " + why.
    QString TestarEmailConfig();
    // aOutros: more files separated by commas.
    void EnviarNotaDestinatarioAnexos(const QString &aArquivoPDF, const QString &aArquivoXML, const QString &aOutros);
    // OAuth2 of the mail through the road's sender with EmailSettings pushed first, the tokens
    // copied back after: the consent page's address, and the code it gave exchanged for tokens.
    QString OAuth2AuthorizationRequest(const QString &aRedirectionEndpoint);
    void OAuth2AuthCodeToTokens(const QString &aAuthCode);
    // Withdrawn: always raises EzovNFeDeprecatedException.
    void CancelarNF(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa);

    // The component's own INI ------------------------------------------------------------------------
    // The main section; "NFE" when empty.
    QString SectionINI = QStringLiteral("NFE");
    // Empty: "nfeConfig.ini" in the program's folder; an existing file; an existing folder's
    // "nfeConfig.ini"; a name in an existing folder; a name found in, or given for, the program's folder.
    QString ResolverArquivoConfig(const QString &aConfigFile) const;
    // Every setting through its setter, the sections NFE, DANFE and MAIL; the file is read, never
    // written. A failure raises EzovNFeConfigException "Erro ao carregar configurações: " + why,
    // the keys read before it applied.
    void LoadConfig(const QString &aConfigFile);
    // The caller's object stays the caller's; ConfigINI is an empty one afterwards.
    void LoadConfig(TCustomIniFile *aIniContent);
    // The secrets (passwords, PIN, CSRT, tokens, client secret) with the installation's key.
    void SaveConfig(const QString &aConfigFile = {});
    void SaveConfig(TCustomIniFile *aIniContent);
    TCustomIniFile &ConfigINI();

    // The road to the authority, for its own settings (CA file, time-out, proxy).
    nfce::TzovNFCe &Via() { return *m_via; }
    // The events component, made on first use over this component's signer, with this
    // component's settings copied in on every call (UFWS becomes UF: the caller switches to "AN").
    TzovNFeEventos &Eventos();

protected:
    virtual void CarregarConfiguracoes(TCustomIniFile &aIni);
    virtual void SalvarConfiguracoes(TCustomIniFile &aIni);
    // The print parameters from DanfeSettings; the logo left out for another party's CNPJ.
    virtual void MontarParametrosImpressao(bool aCnpjDeTerceiro);
    // The configured file, else the name under the template folder's "Danfe/", else the default
    // there; none found raises EzovNFeException naming aRotulo. An empty value gives "".
    virtual QString ResolverModelo(const QString &aRotulo, const QString &aValor, const QString &aPadrao);

private:
    class EmailAdapter;
    class DanfeAdapter;

    void AplicarModelo(const QString &aArquivoModelo, const QString &aXml);
    QString XmlOuArquivo(const QString &aTexto) const;
    void DefinirParametro(const QString &aNome, const QString &aValor);
    void DefinirSalvarComo(const QString &aArquivo);
    QString ParametroImpressao(const QString &aNome) const;
    // The file the operator chooses when none is given; false when the dialog is left.
    bool EscolherArquivoExportacao(QString &aArquivo);
    void VerificarParametrosEPEC(const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aLoteNotas);
    void RodarDanfe(int aOperacao, const QString &aXml);

    // The signing and posting object; its first use makes the certificate a file one.
    TzovVirA &servicos();
    QString pastaComVersao(const QString &campo, const char *padrao) const;
    // The settings the road needs, pushed before each use.
    void passarParaVia();
    // A reference file (named by a key or a receipt) holding "env-lot=" + the send log.
    void GravarReferenciaEnvio(const QString &aNome, const QString &aLogEnvio);
    void GravarReferenciasLote(const QString &aLogEnvio);
    void GerarXmlDestinatarioRecibo(const QString &aNumRecibo, const QString &aNomeLog);
    void GerarXmlDestinatarioChave(const QString &aChave, const QString &aNomeLog);
    // A recipient build after the authority answered: its failure is kept, never raised.
    void destinatarioSemPerderRetorno(const std::function<void()> &aGerar);
    QString prepararLoteAssinatura(const QString &aXML);
    // Raises when the package does not belong to VersaoManual (manual 2.0.2a takes every one).
    void VerificarVersaoEsquema(const QString &aNome);
    // The mail settings copied into the road's sender.
    void ConfigurarEmail();
    // The tokens the road's sender refreshed, back into EmailSettings.
    void AtualizarTokensEmail();
    // The first empty setting a mail needs raises EzovNFeException naming it.
    void VerificarConfiguracaoEmail();
    // The events component after the adapter's checks (manual, servers file).
    TzovNFeEventos &eventosComAdaptador();

    std::unique_ptr<nfce::TzovNFCe> m_via;
    std::weak_ptr<TzovNFeDataSets> m_dataSets;
    TVersaoManual fVersaoManual = vm60;
    QString FUF, FCNPJ;
    TAmbienteKind FAmbiente = akHomologacao;
    TModoOperacao FModoOperacao = moNormal;
    TCertificadoKind FTipoCertificado = ckMemory;
    bool m_servicosCriados = false;
    QString m_nomeNaVia; // the certificate name the road last got
    QStringList FLocalList;
    QString FArquivoServidoresHom, FArquivoServidoresProd;
    QString FDiretorioLog, FDiretorioLogErro, FDiretorioTemplates, FDiretorioEsquemas;
    QString fDiretorioXmlDestinatario, FDiretorioDownloads;
    QString FVersaoEsquema, FXMLDicionario;
    TzovCertStringNFe FNomeCertificado;
    TDanfeSettings FDanfeSettings;
    std::unique_ptr<TzovEmailSettings> FEmailSettings;
    std::unique_ptr<EmailAdapter> m_email;
    std::unique_ptr<DanfeAdapter> m_danfe;
    std::unique_ptr<TIniFile> FServersIni;
    std::unique_ptr<TCustomIniFile> FConfigINI;
    TNFeData fNFeData;
    std::unique_ptr<TzovNFEInterface> fNFe;
    std::unique_ptr<TzovNFeEventos> m_eventos;
    TVersaoManual fVersaoInterface = vm60;
    QStringList FErrosValidador;
    QString m_falhaArquivoDestinatario;
    QStringList FPrintSettings;
    std::unique_ptr<TzovNFeDanfe> FDanfe;
    std::unique_ptr<TzovNFeConverter> m_conversor;
    ReportDevice *m_dispositivoRelatorio = nullptr;
};

// The program's factory; the key file from `sistema`.
std::shared_ptr<TzovNFe> CriaComponenteNFe(const NfeDesignSettings &design, const TSistema &sistema);

} // namespace nfe
