// Cheque printers: the port, read and print functions of the three libraries the till drives
// (PertoChek, Bematech DP-20, PertoPay) behind one interface, the devices' status texts, and the
// emulator used where no device exists.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// ChequePrinterPorts: what the program asks of a cheque-printer library. Answers follow the
// libraries: 1 when a port opened, 0 when it did not; SerialBusy answers 0 when the device
// is idle. The program holds one for the run (chequePrinterPorts()).
class ChequePrinterPorts {
public:
    virtual ~ChequePrinterPorts();
    // PertoChek: settings text "COM1:2400,N,8,1".
    virtual int IniComm(const QString &configuracao) = 0;
    virtual int EndComm() = 0;
    virtual int SerialBusy(int valor) = 0;
    // Bematech DP-20: the port name.
    virtual int Bematech_DP_IniciaPorta(const QString &porta) = 0;
    virtual int Bematech_DP_FechaPorta() = 0;
    // PertoPay: the same settings text as PertoChek.
    virtual int IniciaPorta(const QString &configuracao) = 0;
    virtual int FechaPorta() = 0;

    // PertoChek: one command sent (true on success), then its reply received within `tempo`
    // (tenths of a second) into `resposta` (at most 256 characters).
    virtual bool EnvComm(const QString &comando) = 0;
    virtual bool RecComm(int tempo, QString &resposta) = 0;
    // PertoPay: one command and its reply in one call.
    virtual bool ProcessaComando(const QString &comando, QString &resposta) = 0;
    // Bematech DP-20: prints a whole cheque. Positive on success, 0 communication error, -2 an
    // invalid parameter, -3 the bank is not in the device's bank file.
    virtual int Bematech_DP_ImprimeCheque(const QString &banco, const QString &valor, const QString &favorecido,
                                          const QString &cidade, const QString &data, const QString &mensagem) = 0;
    // Bematech DP-20 set-up: the device's configuration (stamp number, filler character 0..9,
    // speed 9/4/2/1, bits 8/7, parity 0/1, cents 1/0) and its model (0 without keyboard, 1 with).
    // 1 on success, 0 communication or file failure, -2 an invalid parameter.
    virtual int Bematech_DP_ConfiguraImpressora(int chancela, int caracter, int velocidade, int bits, int paridade,
                                                int centavos) = 0;
    virtual int Bematech_DP_ConfiguraModeloImpressora(int modelo) = 0;
};

// The text of a reader's status code, empty for a code the devices do not use.
QString ChequeDeviceStatusText(int codigo);

// ChequePrinterEmulator: a cheque printer on one port setting (empty: none attached). Every
// call is kept as "Name(argument)" so tests see the order of the attempts. Replies are scripted
// per command (the first character of what is sent); a command without a script answers the
// success status "0000". A command set to fail is refused when sent.
class ChequePrinterEmulator final : public ChequePrinterPorts {
public:
    explicit ChequePrinterEmulator(const QString &configuracaoAtendida = {});

    void setConfiguracaoAtendida(const QString &configuracao) { m_atendida = configuracao; }
    void setOcupada(bool ocupada) { m_ocupada = ocupada; }
    const QStringList &chamadas() const { return m_chamadas; }
    void limpaChamadas() { m_chamadas.clear(); }
    bool portaAberta() const { return !m_aberta.isEmpty(); }

    int IniComm(const QString &configuracao) override;
    int EndComm() override;
    int SerialBusy(int valor) override;
    int Bematech_DP_IniciaPorta(const QString &porta) override;
    int Bematech_DP_FechaPorta() override;
    int IniciaPorta(const QString &configuracao) override;
    int FechaPorta() override;
    bool EnvComm(const QString &comando) override;
    bool RecComm(int tempo, QString &resposta) override;
    bool ProcessaComando(const QString &comando, QString &resposta) override;
    int Bematech_DP_ImprimeCheque(const QString &banco, const QString &valor, const QString &favorecido,
                                  const QString &cidade, const QString &data, const QString &mensagem) override;
    int Bematech_DP_ConfiguraImpressora(int chancela, int caracter, int velocidade, int bits, int paridade,
                                        int centavos) override;
    int Bematech_DP_ConfiguraModeloImpressora(int modelo) override;

    // The reply to the next commands starting with `comando` (in order; the last one stays).
    void setResposta(QChar comando, const QString &resposta) { m_respostas[comando] = {resposta}; }
    void adicionaResposta(QChar comando, const QString &resposta) { m_respostas[comando] << resposta; }
    // Sending a command starting with `comando` fails; receiving its reply fails with `recepcao`.
    void setFalha(QChar comando, bool recepcao = false) { (recepcao ? m_falhaRecepcao : m_falhaEnvio).insert(comando); }
    void setResultadoBematech(int resultado) { m_resultadoBematech = resultado; }
    // What the two DP-20 set-up calls answer (1 unless set); an out-of-range argument answers -2.
    void setResultadoConfiguracao(int resultado) { m_resultadoConfiguracao = resultado; }

private:
    QString resposta(const QString &comando);

    int abre(const QString &nome, const QString &configuracao, bool soPorta);
    int fecha(const QString &nome);

    QString m_atendida;
    QString m_aberta;
    bool m_ocupada = false;
    QStringList m_chamadas;
    QHash<QChar, QStringList> m_respostas;
    QSet<QChar> m_falhaEnvio, m_falhaRecepcao;
    QString m_pendente;
    bool m_haPendente = false;
    int m_resultadoBematech = 1;
    int m_resultadoConfiguracao = 1;
};

// The program's cheque-printer library (an emulator with no device until one is set).
ChequePrinterPorts &chequePrinterPorts();
// Replaces it for the run (null: back to the built-in emulator); the caller keeps ownership.
void setChequePrinterPorts(ChequePrinterPorts *portas);
