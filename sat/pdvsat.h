// The SAT component: every SAT CF-e command through one frame of session, log, reply and check.
#pragma once

#include <sat/cfe.h>
#include <sat/cfecanc.h>
#include <platform/mail/pdvmail.h>
#include <sat/pdvsatarquivos.h>
#include <sat/pdvsatclass.h>
#include <sat/rede.h>

#include <QtCore/QIODevice>

#include <memory>

class TPdvIntegrador;
class TPdvSAT;
class TPdvSATExtratoClass;

// What the program answers to the component: the activation code and the application's signature, a
// session number of its own, log lines, a reply in place of the device's, the tax authority's messages.
// Every handler does nothing by default.
class TPdvSATEventos {
public:
    virtual ~TPdvSATEventos() = default;
    virtual void GetcodigoDeAtivacao(QByteArray &Chave) { Q_UNUSED(Chave) }
    virtual void GetsignAC(QByteArray &Chave) { Q_UNUSED(Chave) }
    virtual void GetNumeroSessao(int &NumeroSessao) { Q_UNUSED(NumeroSessao) }
    // Tratado keeps the line out of the log file.
    virtual void GravarLog(const QString &ALogLine, bool &Tratado) { Q_UNUSED(ALogLine) Q_UNUSED(Tratado) }
    virtual void AguardandoRespostaChange(TPdvSAT &Sender) { Q_UNUSED(Sender) }
    // A non-empty ARetorno is taken as the device's reply and the device is not called.
    virtual void EnviarDadosVenda(const QString &ADados, QString &ARetorno) { Q_UNUSED(ADados) Q_UNUSED(ARetorno) }
    virtual void CancelarUltimaVenda(const QString &ADados, QString &ARetorno) { Q_UNUSED(ADados) Q_UNUSED(ARetorno) }
    virtual void ConsultarNumeroSessao(const QString &ADados, QString &ARetorno) { Q_UNUSED(ADados) Q_UNUSED(ARetorno) }
    virtual void ConsultaStatusOperacional(QString &ARetorno) { Q_UNUSED(ARetorno) }
    virtual void ExtrairLogs(QString &ARetorno) { Q_UNUSED(ARetorno) }
    virtual void ConsultarSAT(QString &ARetorno) { Q_UNUSED(ARetorno) }
    virtual void ConsultarUltimaSessaoFiscal(QString &ARetorno) { Q_UNUSED(ARetorno) }
    virtual void MensagemSEFAZ(int ACod, const QString &AMensagem) { Q_UNUSED(ACod) Q_UNUSED(AMensagem) }
    // The folder computed for a CF-e file, which the program may change; CNPJ and Data as the rule used them.
    virtual void CalcPath(QString &APath, const QString &CNPJ, const QDateTime &Data)
    {
        Q_UNUSED(APath) Q_UNUSED(CNPJ) Q_UNUSED(Data)
    }
};

// TPdvSAT holds the active driver (Modelo), its settings, the CF-e and the cancellation in memory, the
// network document, the last reply and the device status. Each command draws a random session number,
// refuses to start while another awaits its reply, logs what it sends and gets, asks the program's handler
// first where the command has one, calls the driver, parses the reply and checks that it belongs to the
// session sent, querying the device for the sent session when ValidarNumeroSessaoResposta is on. A reply
// that reports a rejection is no error: the command returns and the caller reads Resposta. Failures raise
// EPdvSATErro; the busy flag is off again whatever happens. Used from the user-interface thread only.
class TPdvSAT {
public:
    // pastaDados: the installation's data folder, under which the CF-e folders left empty lie.
    explicit TPdvSAT(TPdvSATEventos *eventos = nullptr, const QString &pastaDados = {});
    ~TPdvSAT();
    TPdvSAT(const TPdvSAT &) = delete;
    TPdvSAT &operator=(const TPdvSAT &) = delete;

    QString PastaDados() const { return m_pastaDados; }
    TPdvSATModelo Modelo() const { return m_modelo; }
    void SetModelo(TPdvSATModelo AValue);
    QString NomeDLL() const { return m_nomeDLL; }
    // Trimmed; a text naming no file (empty, or a folder) gets "SAT.DLL" appended.
    void SetNomeDLL(const QString &AValue);
    QString ArqLOG;
    bool ValidarNumeroSessaoResposta = false;
    int NumeroTentativasValidarSessao = 1;
    TPdvSATConfig Config;
    TPdvSATConfigArquivos ConfigArquivos{this};
    TRede Rede;
    // The program's mail sender, not owned; none leaves EnviarEmail refusing.
    TPdvMail *MAIL = nullptr;
    // The MF-e integrator, not owned: Modelo mfe_Integrador_XML needs it.
    TPdvIntegrador *Integrador = nullptr;

    TPdvSATClass &SAT() { return *m_sat; }
    // The receipt linked to this component (set from the receipt's side), not owned.
    TPdvSATExtratoClass *Extrato() const { return m_extrato; }
    void SetExtrato(TPdvSATExtratoClass *AValue);
    bool Inicializado() const { return m_inicializado; }
    void SetInicializado(bool AValue) { AValue ? Inicializar() : DesInicializar(); }
    QString ModeloStr() const { return m_sat->GetModeloStr(); }
    int numeroSessao() const { return m_numeroSessao; }
    QByteArray codigoDeAtivacao() const;
    QByteArray signAC() const;
    QString RespostaComando() const { return m_respostaComando; }
    bool AguardandoResposta() const { return m_aguardandoResposta; }
    TCFe CFe;
    TCFeCanc CFeCanc;
    // The documents of the batch file read last.
    TLoteCFeCollection LoteCFe;
    TLoteCFeCancCollection LoteCFeCanc;
    TPdvSATStatus Status;
    TPdvSATResposta Resposta;
    QString PrefixoCFe = QStringLiteral("CFe");
    QString GetNomeModeloCFe() const { return PrefixoCFe; }

    void Inicializar();
    void DesInicializar();

    QString AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs);
    QString AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF);
    QString AtualizarSoftwareSAT();
    QString BloquearSAT();
    // Sends the cancellation of the CF-e in memory.
    QString CancelarUltimaVenda();
    QString CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento);
    QString ComunicarCertificadoICPBRASIL(const QByteArray &certificado);
    // Empty data sends Rede; given data is loaded into Rede first.
    QString ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao = {});
    QString ConsultarNumeroSessao(int cNumeroDeSessao);
    QString ConsultarSAT();
    QString ConsultarStatusOperacional();
    QString ConsultarUltimaSessaoFiscal();
    QString DesbloquearSAT();
    // Sends the CF-e in memory in its application form.
    QString EnviarDadosVenda();
    QString EnviarDadosVenda(const QByteArray &dadosVenda);
    // The device's log as it sent it; left as it was when the device sends none.
    void ExtrairLogs(QByteArray &ALog);
    void ExtrairLogs(QStringList &AStringList);
    void ExtrairLogs(const QString &NomeArquivo);
    QString TesteFimAFim(const QByteArray &dadosVenda);
    QString TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                   const QByteArray &novoCodigo);

    // Checks the sale data against the schema file Config.ArqSchema, without the device; the
    // schema's complaints go to msgErro.
    bool ValidarDadosVenda(const QByteArray &dadosVenda, QString &msgErro);
    double VerificarVersaoSAT(double VersaoLayout = 0);
    // The component's CFe when none is given.
    void InicializaCFe(TCFe *ACFe = nullptr);
    void CFe2CFeCanc();
    void DoLog(const QString &AString);
    void DoCalcPath(QString &APath, const QString &CNPJ, const QDateTime &Data);

    // The full path of a sale (cancellation) file in the folder CalcPath gives for the document in memory,
    // which is created when missing; an empty name is the prefix and the document's key, of which only
    // letters and digits are taken, so that a name never leaves its folder.
    QString CalcCFeNomeArq(const QString &Pasta, const QString &NomeArquivo = {}, const QString &Sufixo = {},
                           const QString &Extensao = QStringLiteral(".xml"));
    QString CalcCFeCancNomeArq(const QString &Pasta, const QString &NomeArquivo = {}, const QString &Sufixo = {},
                               const QString &Extensao = QStringLiteral(".xml"));
    // Splits a batch file (LoteCFe, or LoteCFeCanc) into its documents, with AGravarXml also filing each
    // under its default name. False when the file holds no batch; a missing file throws PdvError.
    bool LerLoteCFe(const QString &AFileName, bool AGravarXml = false);
    // The CF-e in memory as INI text (numbers with a decimal comma, dates "dd/MM/yyyy hh:mm:ss").
    QString GerarCFeIni();
    // Mails the message through MAIL: the body as given and without its tags as the plain one, StreamCFe
    // attached as NomeArq, then the files of Anexos and the copies of sCC.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QString &NomeArq, const QString &sMensagem,
                     const QStringList &sCC = {}, const QStringList &Anexos = {}, QIODevice *StreamCFe = nullptr);
    // Mails the CF-e in memory as "AD" + its key + ".xml". Lists go as QStringList: a braced list in the
    // fourth place would pick the form above.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QString &sMensagem,
                     const QStringList &sCC = {}, const QStringList &Anexos = {});

private:
    void VerificarInicializado() const;
    void GerarnumeroSessao();
    void IniciaComando();
    // verificarSessao false: an XML reply of the validator, which carries no session to check.
    QString FinalizaComando(const QString &AResult, bool verificarSessao = true);
    QString DecodificarResposta(const QString &AResult) const;
    void SetAguardandoResposta(bool AValue);
    void DecodificaRetorno6000();
    void DecodificaRetorno7000();
    void DecodificaStatus();
    QString PastaArquivo(const QString &Pasta, const QString &CNPJ, const QDate &Data);
    QString NomeArqEnvio() const;
    void GravaEnvio(const QString &ANomeArq, const QByteArray &ADados, const QString &AQual);
    // Runs the device call between IniciaComando and FinalizaComando, the latter also when it fails.
    template<typename F>
    QString Comando(F chamada, int sessaoAVerificar = 0);

    friend class TPdvSATExtratoClass;
    friend class TPdvSATMFe_integrador_XML;
    TPdvSATExtratoClass *m_extrato = nullptr;
    TPdvSATEventos *m_eventos;
    QString m_pastaDados;
    TPdvSATModelo m_modelo = satNenhum;
    std::unique_ptr<TPdvSATClass> m_sat;
    QString m_nomeDLL;
    bool m_inicializado = false;
    int m_numeroSessao = 0;
    QString m_respostaComando;
    bool m_aguardandoResposta = false;
    QString fsComandoLog;
    int fsSessaoAVerificar = 0;
    int fsErrosSessaoCount = 0;
};
