// What every SAT device driver shares: the driver base, the error, the settings, the parsed reply and the
// device status.
#pragma once

#include <sat/conversao.h>

#include <platform/pdverror.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QLibrary;
class TPdvSAT;

// Every failure of the SAT component and its drivers.
class EPdvSATErro : public PdvError {
public:
    using PdvError::PdvError;
};

enum TPdvSATModelo { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

// The device driver: one virtual operation per SAT command, each returning the device's reply unparsed.
// The base drives no device: every command raises the not-implemented error. The library path, the
// activation code and the session number are read from the owner at each use, never kept.
class TPdvSATClass {
public:
    // Raises "Essa Classe deve ser instanciada por TPdvSAT" without an owner.
    explicit TPdvSATClass(TPdvSAT *AOwner);
    virtual ~TPdvSATClass();
    TPdvSATClass(const TPdvSATClass &) = delete;
    TPdvSATClass &operator=(const TPdvSATClass &) = delete;

    QString ModeloStr = QStringLiteral("Não Definido");

    virtual QString GetModeloStr() const { return ModeloStr; }
    virtual void LoadDLLFunctions();
    // Releases the library the owner's NomeDLL names, when one is loaded.
    virtual void UnLoadDLLFunctions();
    // Binds one export into the slot; an already bound slot is left as it is.
    void LoadDLLFunction(const QString &nome, void *&slot);
    virtual void Inicializar() { LoadDLLFunctions(); }
    virtual void DesInicializar() { UnLoadDLLFunctions(); }

    virtual QString AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs);
    virtual QString AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF);
    virtual QString AtualizarSoftwareSAT();
    virtual QString BloquearSAT();
    virtual QString CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento);
    virtual QString ComunicarCertificadoICPBRASIL(const QByteArray &certificado);
    virtual QString ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao);
    virtual QString ConsultarNumeroSessao(int cNumeroDeSessao);
    virtual QString ConsultarSAT();
    virtual QString ConsultarStatusOperacional();
    virtual QString DesbloquearSAT();
    virtual QString EnviarDadosVenda(const QByteArray &dadosVenda);
    virtual QString ExtrairLogs();
    virtual QString TesteFimAFim(const QByteArray &dadosVenda);
    virtual QString TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                           const QByteArray &novoCodigo);
    virtual QString ConsultarUltimaSessaoFiscal();

protected:
    [[noreturn]] void ErroNaoImplementado(const QString &procedure) const;
    QString NomeDLL() const;
    QByteArray codigoDeAtivacao() const;
    int numeroSessao() const;

    TPdvSAT *fpOwner;

private:
    std::unique_ptr<QLibrary> m_library;
};

// The component's settings; Clear gives the defaults (PaginaDeCodigo excepted).
class TPdvSATConfig {
public:
    TPdvSATConfig() { Clear(); }

    double infCFe_versaoDadosEnt = 0.07;
    QString ide_CNPJ;
    int ide_numeroCaixa = 0;
    TfisTipoAmbiente ide_tpAmb = taHomologacao;
    QString emit_CNPJ, emit_IE, emit_IM;
    TfisRegTrib emit_cRegTrib = RTSimplesNacional;
    TfisRegTribISSQN emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
    TfisindRatISSQN emit_indRatISSQN = irSim;
    // Code page of the device's replies; 0 is the system's own (1252).
    quint16 PaginaDeCodigo = 0;
    QString ArqSchema;

    bool EhUTF8() const { return PaginaDeCodigo == 65001; }
    // False resets only UTF-8 to the system's code page and keeps any other.
    void SetEhUTF8(bool valor);
    void Clear();
};

// A device reply split at "|": session, return code, the optional four-digit error code, the message and
// the tax authority's code and message. A reply it can't read leaves the numbers 0 and the whole text as
// the message.
class TPdvSATResposta {
public:
    int numeroSessao = 0;
    int codigoDeRetorno = 0;
    int codigoDeErro = 0;
    QString mensagemRetorno;
    int codigoSEFAZ = 0;
    QString mensagemSEFAZ;
    QStringList RetornoLst;

    QString RetornoStr() const { return m_retornoStr; }
    void SetRetornoStr(const QString &AValue);
    void Clear();

private:
    QString m_retornoStr;
};

enum TPdvSATStatusLan { lanCONECTADO, lanNAO_CONECTADO };
enum TPdvSATNivelBateria { batALTO, batMEDIO, batBAIXO };
enum TPdvSATEstadoOperacao : int { opDESBLOQUEADO, opBLOQUEIO_SEFAZ, opBLOQUEIO_CONTRIBUINTE, opBLOQUEIO_AUTONOMO,
                             opBLOQUEIO_DESATIVACAO };

// The operational status the device last reported.
class TPdvSATStatus {
public:
    TPdvSATStatus() { Clear(); }

    QString NSERIE, LAN_MAC, MT_TOTAL, MT_USADA, VER_SB, VER_LAYOUT, ULTIMO_CFe, LISTA_INICIAL, LISTA_FINAL;
    TPdvSATStatusLan STATUS_LAN = lanCONECTADO;
    TPdvSATNivelBateria NIVEL_BATERIA = batALTO;
    // A numeric state beyond the known ones is kept as its number.
    TPdvSATEstadoOperacao ESTADO_OPERACAO = opDESBLOQUEADO;
    QDateTime DH_ATUAL, DH_CFe, DH_ULTIMA, CERT_EMISSAO, CERT_VENCIMENTO;

    void Clear();
};

QString StatusLanToStr(TPdvSATStatusLan t);
// "CONECTADO" in any case; anything else is not connected.
TPdvSATStatusLan StrToStatusLan(bool &ok, const QString &s);
QString NivelBateriaToStr(TPdvSATNivelBateria t);
TPdvSATNivelBateria StrToNivelBateria(bool &ok, const QString &s);
QString EstadoOperacaoToStr(TPdvSATEstadoOperacao t);
TPdvSATEstadoOperacao StrToEstadoOperacao(bool &ok, const QString &s);

// The rejection code of a sale or a cancellation reply as the operator's text; "Erro não identificado"
// for a code not listed.
QString DescricaoErroVenda(int codigo);
QString DescricaoErroCancelamento(int codigo);
