// Cheque printers: the port functions of the three libraries the till drives (PertoChek,
// Bematech DP-20, PertoPay) behind one interface, and the emulator used where no device exists.
#pragma once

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
};

// ChequePrinterEmulator: a cheque printer on one port setting (empty: none attached). Every
// call is kept as "Name(argument)" so tests see the order of the attempts.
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

private:
    int abre(const QString &nome, const QString &configuracao, bool soPorta);
    int fecha(const QString &nome);

    QString m_atendida;
    QString m_aberta;
    bool m_ocupada = false;
    QStringList m_chamadas;
};

// The program's cheque-printer library (an emulator with no device until one is set).
ChequePrinterPorts &chequePrinterPorts();
// Replaces it for the run (null: back to the built-in emulator); the caller keeps ownership.
void setChequePrinterPorts(ChequePrinterPorts *portas);
