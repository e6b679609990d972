// The remote authorization request: an employee identifies, the request goes to the cloud hub
// and the hub is polled until a manager elsewhere releases or refuses it.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class AutorizacaoHub;
class FbDatabase;
class TClientDataSet;
class TParametroSenhaGerenteAutorizacao;
class TSistema;

// The result the dialog ends with after a refusal (OK closes it "with Close").
constexpr int mrFechado = 8;

// What the request needs besides the database.
struct SolicitaAutorizacaoServicos {
    AutorizacaoHub *hub = nullptr;  // not owned
    QString contrato;
    int filial = 0;                 // PRS_COD
    QString filialApelido;          // FIL_APE
    QString mac;                    // the station's network card address
    std::function<QDateTime()> agora;
    int intervaloConsultaMs = 5000;

    // The installation's hub client (at the address for the system's workstation), contract and
    // poll interval, the branch of the given settings row (none: 0 and no name), the station's
    // address and clock.
    static SolicitaAutorizacaoServicos padrao(const TSistema &sistema, const TClientDataSet *propriedade);
};

// TSolicitaAutorizacaoRules: the request dialog without widgets. States: typing -> waiting
// (posted, polling) -> released or refused; Cancela leaves typing or waiting (posting "C" while
// waiting). mProtocolo and mRetorno are what the gate records; mProtocolo stays 0 until an answer.
class TSolicitaAutorizacaoRules {
public:
    enum class Estado { Digitando, Aguardando, Autorizado, Negado };

    TSolicitaAutorizacaoRules(FbDatabase &db, SolicitaAutorizacaoServicos servicos,
                              const TParametroSenhaGerenteAutorizacao *parametro);

    int mTipo = 0;
    QString mDescricao;
    int mFuncionario = 0;
    QString mResumoVenda;
    QString mDescricaoJson;
    int mCodigo = 0;
    QString mStatus;
    int mProtocolo = 0;
    QString mRetorno;

    Estado estado() const { return m_estado; }
    // The status lines and the approver's answer as the dialog shows them.
    QString LblStatus;
    QString LblStatus1;
    QString Resposta;
    int intervaloConsultaMs() const { return m_servicos.intervaloConsultaMs; }

    // Leaving the employee field: an active employee; false means the chooser is to open.
    bool LocalizaFuncionario(int codigo, QString *nome) const;

    // "F8-Solicita autorização": empty when the request is waiting on the hub, else the messages
    // to show in order ("Favor informar o operador!", "Senha inválida!", or the hub's failure and
    // "Erro ao processar a solicitação, tente novamente!").
    QStringList Solicita(const QString &codigo, const QString &nomeFuncionario, const QString &senha,
                     const QString &adicional);
    // One poll of the hub. Failures of the hub throw PdvError; the state is unchanged.
    void Consulta();
    // "Cancela" after the user confirmed: posts the cancellation of a pending request; an error of
    // that post is ignored.
    void Cancela();
    // The result "OK" closes with: mrOk once released, mrFechado after a refusal.
    int ResultadoOk() const;

private:
    FbDatabase &m_db;
    SolicitaAutorizacaoServicos m_servicos;
    Estado m_estado = Estado::Digitando;
};
