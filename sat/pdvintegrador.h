// The station's side of the state's MF-e integrator program: requests written into its input folder,
// replies read from its output folder.
#pragma once

#include <sat/gerador.h>

#include <platform/pdverror.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

class TPdvIntegrador;
class TEnviarPagamento;
class TRespostaPagamento;
class TStatusPagamento;
class TRespostaStatusPagamento;
class TVerificarStatusValidador;
class TRespostaVerificarStatusValidador;
class TRespostaFiscal;
class TRetornoRespostaFiscal;

// A failure of a request as a whole: no method, an empty result.
class EIntegradorException : public PdvError {
public:
    using PdvError::PdvError;
};

// A failure of the file exchange: a request file not written or not renamed, no reply in time.
class EComandoIntegradorException : public PdvError {
public:
    using PdvError::PdvError;
};

// What the program answers to the integrator: a session number of its own (0 or less keeps the drawn one)
// and the log lines (Tratado keeps a line out of ArqLOG). Both do nothing by default.
class TPdvIntegradorEventos {
public:
    virtual ~TPdvIntegradorEventos() = default;
    virtual void GetNumeroSessao(int &NumeroSessao) { Q_UNUSED(NumeroSessao) }
    virtual void GravarLog(const QString &ALogLine, bool &Tratado) { Q_UNUSED(ALogLine) Q_UNUSED(Tratado) }
};

// Who shows that a request waits for the integrator: told on every look at the output folder
// (seconds waited, the limit) and once the wait is over, answered or not. Not owned.
class TEsperaIntegrador {
public:
    virtual ~TEsperaIntegrador() = default;
    virtual void AguardandoIntegrador(const QString &metodo, int segundos, int limite) = 0;
    virtual void FimEsperaIntegrador() = 0;
};

// The integrator's own answer in a reply: the session answered and its code ("EE": the whole reply is the result).
class TIntegradorResposta {
public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;

    void Clear();
    // Only what the text holds is read; the rest keeps its value.
    void LerResposta(const QString &texto);
};

// The request writers, each over the caller's XML writer. In their own namespace: the screens'
// parameter record is also called TParametro, and both live in the program.
namespace Integrador {

class TMetodo {
public:
    explicit TMetodo(TGerador &gerador) : m_gerador(gerador) {}
    // Off in the validator's messages, which open their parameters after the constructor group.
    bool AdicionarParametros = true;
    // <Integrador>, the session, <Componente Nome>, <Metodo Nome> and, when AdicionarParametros, <Parametros>.
    void GerarMetodo(int Identificador, const QString &Componente, const QString &Metodo);
    void FinalizarMetodo();

private:
    TGerador &m_gerador;
};

class TParametro {
public:
    explicit TParametro(TGerador &gerador) : m_gerador(gerador) {}
    // One <Parametro>: name and value as mandatory fields of 1 to 99 characters (longer ones kept whole).
    void GerarParametro(const QString &Nome, const QVariant &Valor, bool ParseTextoXML = true, TfisTipoCampo Tipo = tcStr);

private:
    TGerador &m_gerador;
};

class TConstrutor {
public:
    explicit TConstrutor(TGerador &gerador) : m_gerador(gerador) {}
    void GerarConstructor(const QString &Nome, const QString &Valor);

private:
    TGerador &m_gerador;
};

} // namespace Integrador

// TComandoIntegrador: one request and its reply through the folders. The request is written under a
// temporary name and renamed, so the integrator never reads half of it; a request not taken within 5 s is
// written again; the reply is the output file whose Identificador is this session's, which is consumed.
// A reply of the same session left in the output folder by an earlier exchange is moved aside before the
// request goes, so it is never taken as this request's answer. Secrets never reach the log or the backup.
class TComandoIntegrador {
public:
    explicit TComandoIntegrador(TPdvIntegrador *AOwner);

    // Folders as Windows paths of the program (mapped onto this machine's roots when used) or local paths;
    // stored trimmed and ending with a separator.
    QString PastaInput() const { return m_pastaInput; }
    void SetPastaInput(const QString &AValue);
    QString PastaOutput() const { return m_pastaOutput; }
    void SetPastaOutput(const QString &AValue);
    // Empty: no copies.
    QString PastaBackup;
    // Seconds; what a request waits is never under 25.
    int Timeout = 30;
    // The length of one second of the exchange's clock; the tests shorten it.
    int MilissegundosPorSegundo = 1000;

    QString Erro;
    bool ErroTimeout = false;
    QString Resposta;
    TIntegradorResposta IntegradorResposta;

    void Clear();
    // Writes the request, waits for its reply and returns the result (the whole reply for code "EE").
    // Throws EComandoIntegradorException.
    QString EnviaComando(int numeroSessao, const QString &Nome, const QString &Comando, int TimeOutComando = 0);
    QString ExtrairRetorno(const QString &resposta);
    // The request with the secret parameters' values emptied, as the log and the backup keep it.
    static QString OcultaSegredos(const QString &comando);

private:
    QString CriarArquivoComando(const QString &base, const QString &comando);
    QString AguardaArqResposta(int numeroSessao);
    void AfastaRespostasAntigas(int numeroSessao);
    void SalvarCopiaBackup(const QString &nome, const QString &texto);
    QString pastaLocal(const QString &pasta) const;
    [[noreturn]] void falha(const QString &mensagem);

    TPdvIntegrador *m_owner;
    QString m_pastaInput;
    QString m_pastaOutput;
};

// TPdvIntegrador: the generic MF-e request (Enviar: NomeComponente, NomeMetodo, Parametros as name=value
// lines) and the four payment-validator messages. Each call blocks the caller until the reply or the
// time-out; one exchange at a time. Used by the SAT component's MF-e driver and by the station wrapper.
class TPdvIntegrador {
public:
    TPdvIntegrador();
    ~TPdvIntegrador();
    TPdvIntegrador(const TPdvIntegrador &) = delete;
    TPdvIntegrador &operator=(const TPdvIntegrador &) = delete;

    TComandoIntegrador &ComandoIntegrador() { return m_comando; }
    QString NomeMetodo;
    QString NomeComponente;
    QStringList Parametros;
    QStringList Respostas() const { return m_respostas; }
    int NumeroSessao() const { return m_numeroSessao; }
    // Empty: no log file of its own.
    QString ArqLOG;
    // The program's answers, not owned; may be swapped by a driver that takes the integrator over.
    TPdvIntegradorEventos *Eventos = nullptr;
    // The screen that shows the wait; none: the program's own wait window (EsperaPrograma).
    TEsperaIntegrador *Espera = nullptr;
    // The program's wait window, given by its composition before any integrator is made; a
    // request with no screen of its own shows its wait there, never on a silent screen.
    static TEsperaIntegrador *EsperaPrograma();
    static void DefineEsperaPrograma(TEsperaIntegrador *espera);
    // The validator's test access key: with it the sale's total goes with a decimal comma.
    QString ChaveAcessoValidadorTeste = QStringLiteral("A7D1C3B5-2E64-4F80-9B1A-3C5D7E9F0B24");

    QString PastaInput() const { return m_comando.PastaInput(); }
    void SetPastaInput(const QString &v) { m_comando.SetPastaInput(v); }
    QString PastaOutput() const { return m_comando.PastaOutput(); }
    void SetPastaOutput(const QString &v) { m_comando.SetPastaOutput(v); }
    QString PastaBackup() const { return m_comando.PastaBackup; }
    void SetPastaBackup(const QString &v) { m_comando.PastaBackup = v; }
    int Timeout() const { return m_comando.Timeout; }
    void SetTimeout(int v) { m_comando.Timeout = v; }
    bool ErroTimeout() const { return m_comando.ErroTimeout; }
    QString ErroResposta() const { return m_comando.Erro; }
    QString UltimaResposta() const { return m_comando.Resposta; }

    // Clears method, component, parameters and the session number.
    void Clear();
    int GerarNumeroSessao();
    // AdicionarNumeroSessao puts "numeroSessao=" + the session first among the parameters.
    QString Enviar(bool AdicionarNumeroSessao = true);

    // The caller owns the returned reply; a failed exchange throws and returns none.
    TRespostaPagamento *EnviarPagamento(TEnviarPagamento &Pagamento);
    TRespostaStatusPagamento *EnviarStatusPagamento(TStatusPagamento &StatusPagamento);
    TRespostaVerificarStatusValidador *VerificarStatusValidador(TVerificarStatusValidador &AVerificarStatusValidador);
    TRetornoRespostaFiscal *RespostaFiscal(TRespostaFiscal &ARespostaFiscal);

    void DoLog(const QString &AString);

private:
    friend class TComandoIntegrador;
    template<typename R, typename M>
    R *EnviaMensagem(M &mensagem, const QString &metodo);

    TGerador m_gerador;
    TComandoIntegrador m_comando{this};
    QStringList m_respostas;
    int m_numeroSessao = 0;
};
