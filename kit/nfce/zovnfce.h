// The NFC-e (model 65) component: its configuration and folders, certificates, request templates,
// the print parameters of the DANFCE, and the road to the tax authority's web services (status,
// note and receipt queries), or through Ceará's Integrador folders. Synchronous: every call runs
// on the caller's thread; one object serves one thread at a time.
#pragma once

#include <core/dmcomponents.h>
#include <platform/relogio.h>
#include <core/nfecomponents.h>
#include <kit/nfce/zovnfcetype.h>
#include <kit/nfce/zovnfcexmllogs.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>

#include <QtCore/QDateTime>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TzovNFCeDataSets;
class ReportDevice;
class TCustomIniFile;
class TPdvMailSMTP;

struct _xmlNode;

namespace nfce {
class TzovNFCeConverter;
class TzovNFCeDanfce;
}

namespace nfce {

class TzovNFCe : public NfeComponent, public NFCeComponent {
public:
    // arquivoChaveProtecao: the installation's key file of the protected values (the program gives
    // "ChaveNFCe.key" of its data folder, ArquivoChaveNFCe() in zovnfcefabrica.h).
    explicit TzovNFCe(const CertificateStore &store = CertificateStore(), const QString &arquivoChaveProtecao = {});
    ~TzovNFCe() override;
    TzovNFCe(const TzovNFCe &) = delete;
    TzovNFCe &operator=(const TzovNFCe &) = delete;

    // Properties ---------------------------------------------------------------------------------
    TVersaoManual VersaoManual() const { return fVersaoManual; }
    void SetVersaoManual(TVersaoManual v);
    QString UF() const { return FUF; }
    // A state of the list (any case), stored in upper case.
    void SetUF(const QString &uf) override;
    QString CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString &cnpj) override { FCNPJ = cnpj; }
    TAmbienteKind Ambiente() const { return FAmbiente; }
    void SetAmbiente(TAmbienteKind a) { FAmbiente = a; }
    QString ArquivoServidoresHom() const;
    QString ArquivoServidoresProd() const;
    void SetArquivoServidoresHom(const QString &arquivo) override { FArquivoServidoresHom = arquivo; }
    void SetArquivoServidoresProd(const QString &arquivo) override { FArquivoServidoresProd = arquivo; }
    // Empty: the program's folder + "Log/"; always with its final separator.
    QString DiretorioLog();
    void SetDiretorioLog(const QString &pasta) override { FDiretorioLog = pasta; }
    QString DiretorioLogErro() const { return FDiretorioLogErro; }
    void SetDiretorioLogErro(const QString &pasta) override;
    // The folder with the current manual's folder ("vm60/") in place of any other.
    QString DiretorioTemplates();
    void SetDiretorioTemplates(const QString &pasta) override { FDiretorioTemplates = pasta; }
    QString DiretorioEsquemas();
    void SetDiretorioEsquemas(const QString &pasta) override { FDiretorioEsquemas = pasta; }
    QString GetDiretorioTemplatesUF();
    QString DiretorioXmlDestinatario();
    void SetDiretorioXmlDestinatario(const QString &pasta) override;
    QString DiretorioTemporario();
    void SetDiretorioTemporario(const QString &pasta);
    // Accented characters the signing and the lot checks replace by plain letters.
    QString CaracteresRemoverAcentos = QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª");
    // The technical responsible's CSRT: its id and its 36-character code.
    QString IdCSRT, CSRT;
    // Homologation without a CSC: the code is the CNPJ's first eight digits, the year and this.
    QString SufixoCSCHomologacao = QStringLiteral("0000");
    int MaxSizeLoteEnvio = 500;
    bool SalvarLogsEmDisco = true;
    bool ValidarEsquemaAntesEnvio = false;
    bool AtualizarArquivoServidores = true;
    bool IgnoreInvalidCertificates = false;
    bool ConexaoSegura = false;
    int TimeOut = 0;  // milliseconds; 0 keeps the posting service's own
    QString Proxy, Usuario, Senha, PinCode;
    QString CaminhoCertificado, SenhaCertificado, HashCertificado;
    // A CA file the authority's server is verified against, besides the system's store.
    QString ArquivoCA;
    QString HttpLibs() const { return FHttpLibs; }
    void SetHttpLibs(const QString &v) { FHttpLibs = v; }
    TCertificadoKind TipoCertificado() const { return FTipoCertificado; }
    QString NomeCertificado() override;
    // Pushes the name to the signer and checks a non-empty one (EzovCertStoreException).
    void SetNomeCertificadoTexto(const QString &nome);
    QString CNPJSoftwareHouse() const { return FCNPJSoftwareHouse; }
    QString XMLDicionario() const { return FXMLDicionario; }
    QString DiretorioDownloads() const { return FDiretorioDownloads; }
    TVersaoEsquema VersaoEsquema() const { return FVersaoEsquema; }
    ModoOperacaoNfe ModoOperacao() const { return FModoOperacao; }
    QStringList ErrosValidador() const { return FErrosValidador; }
    QStringList PrintSettings() const { return FPrintSettings; }
    TDanfceSettings &DanfceSettings() { return FDanfceSettings; }
    TEscPosSettings &EscPosSettings() { return FEscPosSettings; }
    TzovEmailSettings &EmailSettings() { return FEmailSettings; }
    TzovIntegrador &Integrador() { return FIntegrador; }
    QString GetNamespaceNFe() const { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }
    // The state's IBGE code from the list; empty for a state outside it.
    QString GetCodigoUFLocal() const;

    // Configuration and certificates -------------------------------------------------------------
    // Raises EzovNFCeCheckParamsException on the first thing missing.
    void CheckConfig();
    QStringList ListarCertificados() override;
    // The same into a list the caller owns; null raises before the store is asked.
    void ListarCertificados(QStringList *aList);
    bool RemoverCertificado(const QString &aNome) override;
    QDateTime GetVencimentoCertificado() override;
    QString GetNomeCertificadoViaCaminho(const QString &aCaminho, const QString &aSenha);
    // The schema package must belong to the manual version.
    void ValidarVersaoEsquema(const QString &aNome);

    // Templates and print parameters -------------------------------------------------------------
    QString LoadTemplate(const QString &aXMLFileName);
    // "name=value" lines for the DANFCE, also kept in PrintSettings. The CSC is not among them:
    // the component builds a missing QR code itself.
    QStringList MontarPrintSettings();
    QString EncodeBase64(const QString &aXml) const { return TzovVerUdidu::EncodeBase64(aXml); }
    QString DecodeBase64(const QString &aXml) const { return TzovVerUdidu::DecodeBase64(aXml); }

    // The web services ---------------------------------------------------------------------------
    QString StatusDoServico();
    QString ConsultarNF(const QString &aNotaID);
    QString ConsultarRecibo(const QString &aNumRecibo);
    // The authority's element of a reply (or the fault's reason, or the reply itself).
    QString ExtrairRetorno(const QString &aRetorno);
    // The address of a service key in the state's section of the current list.
    QString GetUrlServico(const QString &aChave);
    // A value of the state's section, or aPadrao when missing or empty.
    QString GetNomeSoap(const QString &aChave, const QString &aPadrao);
    QString GetServidoresIni() const;  // the current environment's list file

    // Signing and QR code -------------------------------------------------------------------------
    // Each note of the lot text signed inside NFe with its QR-code supplement and technical
    // responsible's hash, concatenated, one line each. Any failure raises and returns nothing.
    QString AssinarNota(const QString &aXML);
    // The QR-code text of one signed note.
    QString GetLinkQRCode(const QString &aXML);
    QString CalculaChaveNFCe(const QString &aDtEmissao, const QString &aUF, const QString &aCNPJ, const QString &aModelo,
                             const QString &aSerie, const QString &aNRNota, const QString &aCodSistema, const QString &aTpEmis);
    // Base64 of the SHA-1 of the 36-character code followed by the key.
    QString CalcularHashCSRT(const QString &aIDNFCe, const QString &aCSRT);
    // An event reply (or the file of one) whose retEvento has cStat 135 or 136.
    bool CheckXmlAutorizado(const QString &aXMLRet);

    // Lot validation and sending ------------------------------------------------------------------
    // The enviNFe request of the signed notes, checked: certificate, lot number, signature, the
    // schema when ValidarEsquemaAntesEnvio, and the size last.
    QString ValidarLoteParaEnvio(const QString &aNumLote, const QString &aLoteNotas);
    void ValidarTamanhoArquivoEnvio(const QString &aLoteNotas);
    // The schema check of each note's header and of each item apart (when
    // ValidarEsquemaAntesEnvio); the failures stay in ErrosValidador, one line each, and raise.
    void ValidarLoteItem(const QString &aNumLote, const QString &aLoteNotas);
    // Authorises one signed note synchronously (web service or Integrador); the authority's reply.
    // With SalvarLogsEmDisco the pending marker is written before the post and the recipient XML
    // after an authorisation.
    QString EnviarNFSincrono(const QString &aNumLote, const QString &aXmlNota, bool aCompactado);
    // The asynchronous send, refused since the authority turned it off.
    QString EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado);
    // A TX2 or JSON lot into the lot's XML, in a schema package of the manual in use.
    QString ConverterLoteParaXml(const QString &ArquivoLoteTxt, int aLayoutConv, TVersaoEsquema aVersaoEsquema);

    // Fiscal events -----------------------------------------------------------------------------------
    // Each checks its values (EzovNFCeCheckParamsException before anything is signed or logged),
    // builds and signs the event, checks the lot against its schema, logs it, posts it and
    // returns the authority's reply. A registered event writes its recipient file; when only
    // that file fails, the reply is still returned and the failure is in FalhaArquivoDestinatario.
    // Cancellation (110111); with Integrador().Ativar through Ceará's Integrador.
    QString CancelarNF(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa, const QString &aDataHoraEvento,
                       int aSequenciaEvento, const QString &aFusoHorario, const QString &aIdLote);
    // Cancellation by substitution (110112): the manual 6.0 only; older ones raise after the log.
    QString CancelarNFSubstituicao(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa,
                                   const QString &aDataHoraEvento, int aSequenciaEvento, const QString &aFusoHorario,
                                   const QString &aOrgaoAutor, const QString &aVersaoAplicativo, const QString &aNotaIDReferenciada,
                                   TTipoAutor aTipoAutor, const QString &aIdLote);
    // The payment data learnt after the sale (110750) and its cancellation (110751): records
    // only, no money moves. The manual 6.0 only.
    QString EnviarConciliacaoFinanceira(const QString &aChaveNFCe, const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                        const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                        const QString &aIndicadorPagamento, const QString &aTipoPagamento, const QString &aDescricaoPagamento,
                                        const QString &aValorPagamento, const QString &aDataPagamento, const QString &aCNPJPagamento,
                                        const QString &aUFPagamento, const QString &aCNPJInstituicaoFinanceira, const QString &aBandeira,
                                        const QString &aNumeroAutorizacao, const QString &aCNPJRecebedor, const QString &aUFRecebedor);
    QString CancelarConciliacaoFinanceira(const QString &aChaveNFCe, const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                          const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                          const QString &aNumProtocoloEvento);
    // The EPEC contingency event of every signed note of aXmlEnvio, in one unsigned lot.
    QString MontarEPEC(const QString &aIdLote, const QString &aXmlEnvio, const QString &aDHEvento);
    QString AssinarEPEC(const QString &aXMLEpec);
    // The reply as posted (not extracted); 136 writes "<key>-epec.xml".
    QString EnviarEPEC(const QString &aXmlEPECAssinado);
    // The checks the EPEC prints run first.
    void ValidarParametrosEPEC(const QString &aProtEPEC, const QString &aDataHoraEPEC);

    // Number voiding -----------------------------------------------------------------------------------
    // Voids aNFIni..aNFFin of the series; 102 writes "<Id>-inut.xml" (manuals 5.0b and 6.0).
    QString InutilizarNF(const QString &aNotaID, const QString &aAno, const QString &aCNPJ, const QString &aModelo, const QString &aSerie,
                         const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa);
    // The voiding Id without "ID"; a CPF takes "000" in front.
    QString CalculaChaveInutilizacao(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                     const QString &aNFIni, const QString &aNFFin);
    QString GerarxmlDestinatarioInutilizacao(const QString &aRetornoInutilizacao, const QString &aEnvioInutilizacao);
    // Why the last event or voiding left no recipient file although the authority took it;
    // empty when the file was written or none was due.
    QString FalhaArquivoDestinatario() const { return m_falhaArquivoDestinatario; }

    // Recipient XML and step logs -------------------------------------------------------------------
    QString GerarXMLEnvioDestinatario(const QString &aIdNFCe, const QString &aLogEnvLote, const QString &aLogConsReciboOuChave,
                                      const QString &aSalvarComo);
    // Signature, schema (XMLDESTINATARIO of Mapping.txt) and digest of a recipient XML; the
    // messages go to aErrorList when given.
    bool ValidarArquivoXmlDestinatario(const QString &aXml, QStringList *aErrorList);
    // An event (its send log) with its reply as procEventoNFe, saved as aSalvarComo when given.
    QString GerarXMLEventoDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                       const QString &aSalvarComo);
    QString GerarXMLCancelamentoDestinatario(const QString &aIDNFCe, const QString &aContentLogPedCanc, const QString &aContentLogRetCanc,
                                             const QString &aSalvarComo);
    // Only an authorised conciliation (retEvento 135 or 136).
    QString GerarXMLConciliacaoFinanceiraDestinatario(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,
                                                      const QString &aSalvarComo);
    void ListarLogs(QStringList *aList, TLogFilter aFilter, const QString &aCustomFilter = {});
    QString LerLog(const QString &) { return {}; }

    // The DANFCE ----------------------------------------------------------------------------------
    // aLoteNotas: the XML text, the path of one file, or two paths separated by a comma (a note and
    // its cancellation, printed with "NOTA CANCELADA"). aArquivoModelo empty: the template of
    // DanfceSettings. aNumLote is not used. Failures raise.
    // With UtilizarEscPOS the note goes to the receipt printer's library instead of the report.
    bool UtilizarEscPOS = false;
    // The ESC/POS library; empty: "zovNFCeEscPos" in the program's folder.
    QString ArquivoEscPos;
    // Where printing, preview, the designer and the save dialog go (the program's desktop device).
    void SetDispositivoRelatorio(ReportDevice *aDispositivo) { m_dispositivoRelatorio = aDispositivo; }
    void ImprimirDanfce(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo, const QString &aImpressora);
    void VisualizarDanfce(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo);
    // A note not yet authorised: no authorisation check, the preview phrase.
    void PreverDanfce(const QString &aLoteNotas, const QString &aArquivoModelo);
    // aFormato 1 PDF, 2 HTML, 3 text (the "_texto" variant of the template); without a file the
    // save dialog asks, and a cancelled dialog exports nothing.
    void ExportarDanfce(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo, int aFormato,
                        const QString &aExportarParaArquivo);
    void ExportarPreverDanfce(const QString &aLoteNotas, const QString &aArquivoModelo, const QString &aLocalNomeArquivo);
    // The template designer with the note's data; the saved text replaces the template file.
    void EditarModeloDanfce(const QString &aNumLote, const QString &aLoteNotas, const QString &aArquivoModelo);
    // A note issued in EPEC contingency (the XML text, not loaded) printed, previewed or exported
    // with its EPEC protocol and date-time ("YYYY-MM-DDThh:mm:ss-XX:XX"), checked before anything
    // else. The export writes aExportarParaArquivo without asking.
    void ImprimirEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aArquivoModelo,
                      const QString &aImpressora);
    void VisualizarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aArquivoModelo);
    void ExportarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aArquivoModelo,
                      int aFormato, const QString &aExportarParaArquivo);
    TzovNFCeDanfce &GetDanfce();
    // The loaded text; any failure raises EzovNFCeCarregarLoteNotasImpressaoException.
    QString CarregarLoteNotasImpressao(const QString &aLoteNotas);
    bool EhNotaFiscal(const QString &aXml) const;
    bool EhEventoCancelamento(const QString &aXml) const;
    bool PossuiNotaCancelada(const QString &aXml) const;
    // The note's nfeProc after checking that the cancellation is of its key.
    QString ObterNotaCancelada(const QString &aXml);
    // A note (text or file, with or without its protocol) read back into new entry datasets the
    // caller owns; failures raise EzovNFCeDataSetsException.
    std::unique_ptr<TzovNFCeDataSets> ConverteXmlparaDataSet(const QString &aXml, TVersaoEsquema aVersaoEsquema);
    // Copies aOrigem over aDestino (deleted first); a missing source, or a copy that is not there
    // afterwards, raises EzovNFCeXmlDestinatarioException naming the target (a missing source leaves
    // the target as it was). For the recipient's e-mail and the server lists' backups.
    void CopiarArquivo(const QString &aOrigem, const QString &aDestino);

    // The configuration file ---------------------------------------------------------------------
    // The main section of the file; INTEGRADOR, MAIL, DANFCE and ESCPOS are fixed.
    QString SectionINI = QStringLiteral("NFCE");
    // Empty: "nfceConfig.ini" in the program's folder; an existing file; a folder (its folder part);
    // else that name in the program's folder when it exists, else the default.
    QString ResolverArquivoConfig(const QString &aConfigFile) const;
    // Reads every setting (EzovNFCeConfigException "Erro ao carregar configurações: ..."); the file
    // becomes ConfigINI. A missing file raises EzovConfigINIException.
    void LoadConfig(const QString &aConfigFile);
    // The caller's object is read and stays the caller's; ConfigINI is an empty one afterwards.
    void LoadConfig(TCustomIniFile *aIniContent);
    void SaveConfig(const QString &aConfigFile = {});
    void SaveConfig(TCustomIniFile *aIniContent);
    TCustomIniFile &ConfigINI();
    // The passwords, PIN, CSRT and CSC stand in the file protected with this installation's key
    // (made on first use, readable by its owner only); none given, they are refused as a service the
    // wiring did not give.
    QString ArquivoChaveProtecao;
    QString Encrypt(const QString &aValor);
    // A value in plain comes back as it stands.
    QString Decrypt(const QString &aValor);
    // The installation's key itself, for the NF-e component's mail secrets.
    QByteArray ChaveProtecao();

    // Server lists and the local updater ----------------------------------------------------------
    // The HTTPS address the two lists are downloaded from (a setting of the installation); empty:
    // the lists are kept as they are.
    QString EnderecoServidores;
    // Whose lists and updates these are: "nfce" fetches "/ini-servidores/nfce/nfceServidoresProd.zip"
    // and asks the updater for "NFCE"; the NF-e component's road says "nfe".
    QString ModeloListas = QStringLiteral("nfce");
    // Lists 4 hours old are fetched again, checked (the portal's marker, the state's section, every
    // service address https), and replace the old ones only both together; any failure restores
    // them. Never raises.
    void UpdateIniServidores();
    enum TAutoUpdaterNFCeOption { auNFCeReiniciarAplicacao = 1, auNFCeNaoAtualizarRTMs = 2, auNFCeNaoMostrarProgresso = 4 };
    // The local updater service (loopback only) and how long its answer is waited for, in seconds.
    QString EnderecoAtualizador = QStringLiteral("http://127.0.0.1:3210");
    int TimeOutAtualizador = 60;
    // aOpcoes: TAutoUpdaterNFCeOption values or-ed. True when the updater answered.
    bool AtualizarVersao(const QString &aVersao, int aOpcoes = 0);

    // Recipient e-mail ----------------------------------------------------------------------------
    // The CA of the shop's mail server when it is not in the system's store.
    QString ArquivoCAEmail;
    // The recipient XML (built from the logs, or found in the recipient folder) and, with
    // AnexarDanfcePDF, the DANFCE as PDF, to EmailSettings().EmailDestinatario().
    void EnviarNotaDestinatario(const QString &aIDNFCe, const QString &aLogEnvio = {}, const QString &aLogRecibo = {});
    void EnviarNotaCanceladaDestinatario(const QString &aIDNFCe, const QString &aLogPedCanc = {}, const QString &aLogRetCanc = {},
                                         const QString &aEmailDestinatario = {});
    // The files to the addresses (";" or "," between them) through the mail settings, retried as
    // they say; the NF-e component mails through it too.
    void SendEmail(const QString &aEndereco, const QStringList &aAnexos);
    // The temporary folder of the mail's copies, the default one when none was set.
    QString PastaTrabalhoEmail();
    // OAuth2 of the mail with the identity platform ProvedorOAuth names: Microsoft's (empty,
    // "Microsoft", "Office365" or "Outlook"; TenantId, else "common") or Google's ("Google" or
    // "Gmail"); any other name raises. The two addresses replace the platform's when set (HTTPS only).
    QString EnderecoAutorizacaoOAuth2, EnderecoTokenOAuth2;
    // The consent page's address for ClientId, to come back to aRedirecionamento with a code.
    QString OAuth2AuthorizationRequest(const QString &aRedirecionamento);
    // The code exchanged at the token address (the last redirection given, else "http://localhost")
    // for the tokens, kept in EmailSettings with ExpireIn the UTC moment the access ends. A failure
    // changes no token. With UseOAuth2, SendEmail first renews an access that ends within a minute.
    void OAuth2AuthCodeToTokens(const QString &aCodigo);
    // aArquivoXML: a file or the XML text; aOutros: more files separated by ",".
    void EnviarNotaDestinatarioAnexos(const QString &aArquivoPDF, const QString &aArquivoXML, const QString &aOutros = {});

    // GTIN and the fiscal-menu file -----------------------------------------------------------------
    // The national GTIN service's host, for its built-in SOAP action.
    QString EnderecoGTIN = QStringLiteral("https://dfe-servico.svrs.rs.gov.br");
    QString ConsultarGTIN(const QString &aGTIN);
    // Santa Catarina only; the file carried in Base64, signed when asked, saved when aSalvarComo.
    QString GerarXMLMenuFiscal(const QString &aNroArquivo, const QString &aArquiteturaBD, const QString &aArquiteturaSistema,
                               const QString &aArquivo, bool aAssinar, const QString &aSalvarComo = {});

    // The Integrador -----------------------------------------------------------------------------
    // Writes the request, waits for the answer of that session and returns it.
    QString ComunicarIntegrador(const QString &aXml, const QString &aNumeroSessao);
    QString DesempacotarRespostaIntegrador(const QString &aResposta);
    QString NomeLogIntegrador(const QString &aSufixo) const { return NomeLogIntegrador(aSufixo, Relogio::agora()); }
    QString NomeLogIntegrador(const QString &aSufixo, const QDateTime &aAgora) const;
    QString MontarIntegradorEvento(const QString &dados, const QString &versaoDados, const QString &NumeroNFCe,
                                   const QString &ValorNFCe, const QString &DataHoraNFCeGerado, const QString &cUF);
    QString MontarIntegradorEnvio(const QString &dados, const QString &versaoDados, const QString &metodo, const QString &NumeroNFCe,
                                  const QString &ValorNFCe, const QString &DataHoraNFCeGerado, const QString &cUF);
    QString MontarIntegradorConsulta(const QString &dados, const QString &versaoDados, const QString &metodo);
    QString MontarIntegradorStatus(const QString &dados, const QString &versaoDados, const QString &cUF, const QString &metodo);
    static QString DataHoraIntegrador(const QString &aXml);

    // The posting and utility objects, configured on every call.
    TzovVirA &GetGov();
    TzovVerUdidu &GetUtils();

    // The entry datasets the data module holds beside this component: the schema package, the
    // dictionary and the error-log folder set here reach them too.
    void LigarDataSets(const std::shared_ptr<TzovNFCeDataSets> &aDataSets) { m_dataSets = aDataSets; }
    std::shared_ptr<TzovNFCeDataSets> DataSets() const { return m_dataSets.lock(); }

    // What the data module sets --------------------------------------------------------------------
    void SetModoOperacao(ModoOperacaoNfe modo) override { FModoOperacao = modo; }
    void SetVersaoManual(const QString &versao) override;
    void SetVersaoEsquema(const QString &pacote, const QString &pastaErro) override;
    // Also the entry datasets' dictionary, when datasets are linked; their errors come as
    // NfeComponentError.
    void SetXMLDicionario(const QString &arquivo) override;
    void SetDiretorioDownloads(const QString &pasta) override { FDiretorioDownloads = pasta; }
    void SetAmbiente(AmbienteNfe ambiente) override;
    ::TipoCertificado GetTipoCertificado() const override;
    void SetTipoCertificado(::TipoCertificado tipo) override;
    void SetNomeCertificado(const QString &nome) override;
    NfeEmailSettings &GetEmailSettings() override;
    NfeDanfeSettings &GetDanfeSettings() override;
    void ConfigurarSoftwareHouse(const QString &cnpj) override { FCNPJSoftwareHouse = cnpj; }

private:
    struct Operacao;
    class EmailAdapter;
    class DanfeAdapter;

    QString AssinarEventos(const QString &aXml);
    void ValidarEnvio(const QString &aLote, const QString &aComando);
    // The shared steps of the four events after the checks: sign, lot, schema, log, post.
    QString enviarEvento(const QString &aInfEvento, const QString &aIdLote, const QString &aComando, const QString &aSufixo,
                         const QString &aIdArquivo, const QString &aIdLog, const QString &aIdRetorno, const QString &aBloqueio,
                         QString *aLote);
    void checarCancelamento(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa,
                            const QString &aDataHoraEvento, const QString &aFuso, const QString *aNotaIDReferenciada);
    QString justificativaXml(const QString &aJustificativa);
    void checarConciliacao(const QString &aChaveNFCe, int aSequenciaEvento, const QString &aDataHoraEvento, const QString &aFuso);
    QString enviarConciliacao(const QString &aModelo, const QString &aTipo, int aTipoEvento, const QString &aChaveNFCe,
                              const QString &aVersaoAplicativo, const QString &aDataHoraEvento, const QString &aIdLote,
                              const QString &aFusoHorario, int aSequenciaEvento, const QString &aDetalhe, const QString &aComando,
                              const QString &aSufixo, const QString &aBloqueio, const QString &aSufixoArquivo);
    // One note's EPEC event from the template.
    QString eventoEPEC(const QString &aNota, const QString &aModelo, const QString &aDHEvento);
    void exigirRespostaXml(const QString &aResposta);
    void falhaArquivoDestinatario(const QString &aMensagem);
    QString postarEvento(const QString &aLote, bool aCancelamento);
    QString eventoPeloIntegrador(const QString &aLote, const QString &aNotaID);
    void gravarDestinatarioCancelamento(const QString &aNotaID, const QString &aLote, const QString &aRetorno);
    void gravarDestinatarioEvento(const QString &aIdEvento, const QString &aLote, const QString &aRetorno, const QString &aArquivo);
    // Writes the request into the Integrador's folder with the current session, takes its
    // answer and moves to the next session, whatever happens; *aNomeRetorno is the answer's log
    // name under the request's session.
    QString trocaIntegrador(const QString &aEnvelope, const QString &aSufixoRetorno, QString *aNomeRetorno);
    QString executar(const Operacao &op, const QString &pedido, const QString &id, const QString &prefixoFalha = {},
                     QString *nomeRetorno = nullptr);
    QString viaIntegrador(const Operacao &op, const QString &pedido);
    QString postarSoap(const Operacao &op, const QString &corpo);
    void ValidarEsquemaComando(const QString &aXml, const QString &aComando);
    QString lerServidor(const QString &arquivo, const QString &secao, const QString &chave, const QString &padrao) const;
    QString pastaComVersao(QString &campo, const QString &padrao);
    QString lerRespostaIntegrador(const QString &aNome, const QString &aSessao);
    void ConfigurarGov();
    void VerificarCertificado();
    // A value of the authority's reply (inside the first aPai when given); a fault's plain text
    // is searched as text.
    QString valorDoRetorno(const QString &aTag, const QString &aRetorno, const QString &aPai = {});
    void ValidarContingencia(const QString &aNota);
    void ValidarContingencia(const QString &aNota, _xmlNode *aRaiz);
    // The QR-code text from the groups already read of the note (null: read from aXML) and the
    // digest of its signature when the groups hold none.
    QString linkQRCode(const QString &aXML, const QStringList *aGrupos, const QString &aDigest);
    void ValidarQuantidadeNotas(const QString &aXml);
    QString AtualizarRespTec(const QString &aNota, const QString &aChave);
    QString CSC(const QString &aTpAmb, const QString &aCNPJ);
    QString montarPedidoLote(const QString &aNumLote, const QString &aLoteNotas);
    QString XsdParaComando(const QString &aComando);
    void MarcarChavesLote(const QString &aNomeLog);
    void MarcarRecibo(const QString &aNRec, const QString &aNomeLog);
    void GerarXmlDestinatarioRecibo(const QString &aRecibo, const QString &aNomeLog);
    void GerarXmlDestinatarioChave(const QString &aChave, const QString &aNomeLog);

    void LerConfiguracoes(TCustomIniFile &ini);
    void GravarConfiguracoes(TCustomIniFile &ini);
    void ConfigurarEmail(TPdvMailSMTP &aMail);
    // The token address's answer to the form, stored in EmailSettings.
    void TokensOAuth2(const QList<QPair<QString, QString>> &aCampos);
    QString m_redirecionamentoOAuth2;

    struct EscPosBiblioteca;
    // The converter, configured with the current folders.
    TzovNFCeConverter &GetConversor();
    void DefinirParametro(const QString &aNome, const QString &aValor);
    void DefinirModeloDanfce(const QString &aArquivoModelo, int aFormato);
    void AplicarTarjaCancelada(QString &aLote);
    // 0 print, 1 preview, 2 export, 3 designer.
    void RodarDanfce(int aOperacao, const QString &aTexto);
    bool SelecionarArquivoExportacao(int aFormato, QString &aArquivo);
    void LoadDLLFunctions();
    void ConferirEscPos(const char *aEntrada, int aRetorno);
    void ConfigurarEscPos();
    QString ObterQrCodeLote(const QString &aLote);
    void ImprimirEscPos(const QString &aLote);

    CertificateStore m_store;
    std::unique_ptr<TzovVirA> FGov;
    std::unique_ptr<TzovVerUdidu> FUtils;
    TVersaoManual fVersaoManual = vm60;
    TVersaoEsquema FVersaoEsquema = pl_009o;
    ModoOperacaoNfe FModoOperacao = ModoOperacaoNfe::Normal;
    QString FUF, FCNPJ, FCNPJSoftwareHouse;
    TAmbienteKind FAmbiente = akHomologacao;
    QString FArquivoServidoresHom, FArquivoServidoresProd;
    QString FDiretorioLog, FDiretorioLogErro, FDiretorioTemplates, FDiretorioEsquemas, fDirTemp;
    QString fDiretorioXmlDestinatario = QStringLiteral("XmlDestinatario\\");
    QString FXMLDicionario, FDiretorioDownloads;
    QString FHttpLibs;
    TCertificadoKind FTipoCertificado = ckMemory;
    QString FNomeCertificado;
    QStringList FErrosValidador, FPrintSettings;
    TDanfceSettings FDanfceSettings;
    TEscPosSettings FEscPosSettings;
    TzovEmailSettings FEmailSettings;
    TzovIntegrador FIntegrador;
    std::weak_ptr<TzovNFCeDataSets> m_dataSets;
    std::unique_ptr<EmailAdapter> m_email;
    std::unique_ptr<DanfeAdapter> m_danfe;
    std::unique_ptr<TzovNFCeConverter> FConverter;
    QString m_falhaArquivoDestinatario;
    std::shared_ptr<TzovNFCeDanfce> FDanfce;
    std::shared_ptr<EscPosBiblioteca> FEscPos;
    ReportDevice *m_dispositivoRelatorio = nullptr;
    std::unique_ptr<TCustomIniFile> FConfigINI;
    QByteArray m_chaveProtecao;
};

// Occurrences of "<infNFe " in a lot text.
int ContarNotas(const QString &aXml);
// The (Indice+1)-th note: from its "<infNFe " to the next "</infNFe>" ("</protNFe>" when
// Aprovada); empty when there are fewer.
QString GetNotaLote(int Indice, const QString &aXml, bool Aprovada);
// Signature values lose their doubled blanks; no declaration nor line breaks are left.
QString LimparAssinatura(QString aXml);
// The schema file (its name) that aPastaEsquemas's Mapping.txt maps the command to; "" when the
// map or the command is missing. *aMapping: the map's path, for the caller's message.
QString XsdDoMapeamento(const QString &aPastaEsquemas, const QString &aComando, QString *aMapping);
// Each infEvento of the text signed in its own wrapper (aModelo, "%s%s": the event and nothing),
// as the signer wrote it; an empty one is skipped. A refusal of the signer goes to aRecusa,
// which raises the caller's own failure.
QStringList AssinarInfEventos(TzovVirA &aGov, const QString &aModelo, const QString &aXml, const QString &aPathLog,
                              const std::function<void(const QString &)> &aRecusa);
// The text's Windows-1252 bytes in lower-case hexadecimal.
QString StrToHex(const QString &Texto, const QString &aPathLog = {});

} // namespace nfce
