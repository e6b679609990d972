#include "impressoracheque.h"

ChequePrinterPorts::~ChequePrinterPorts() = default;

ChequePrinterEmulator::ChequePrinterEmulator(const QString &configuracaoAtendida)
    : m_atendida(configuracaoAtendida)
{
}

int ChequePrinterEmulator::abre(const QString &nome, const QString &configuracao, bool soPorta)
{
    m_chamadas << nome + QLatin1Char('(') + configuracao + QLatin1Char(')');
    if (m_atendida.isEmpty())
        return 0;
    // The Bematech library takes the port only; the others the whole line setting.
    const QString atendida = soPorta ? m_atendida.section(QLatin1Char(':'), 0, 0) : m_atendida;
    if (configuracao.compare(atendida, Qt::CaseInsensitive) != 0)
        return 0;
    m_aberta = configuracao;
    return 1;
}

int ChequePrinterEmulator::fecha(const QString &nome)
{
    m_chamadas << nome + QStringLiteral("()");
    m_aberta.clear();
    return 1;
}

int ChequePrinterEmulator::IniComm(const QString &configuracao) { return abre(QStringLiteral("IniComm"), configuracao, false); }
int ChequePrinterEmulator::EndComm() { return fecha(QStringLiteral("EndComm")); }

int ChequePrinterEmulator::SerialBusy(int valor)
{
    m_chamadas << QStringLiteral("SerialBusy(%1)").arg(valor);
    return (m_aberta.isEmpty() || m_ocupada) ? 1 : 0;
}

int ChequePrinterEmulator::Bematech_DP_IniciaPorta(const QString &porta)
{
    return abre(QStringLiteral("Bematech_DP_IniciaPorta"), porta, true);
}
int ChequePrinterEmulator::Bematech_DP_FechaPorta() { return fecha(QStringLiteral("Bematech_DP_FechaPorta")); }
int ChequePrinterEmulator::IniciaPorta(const QString &configuracao)
{
    return abre(QStringLiteral("IniciaPorta"), configuracao, false);
}
int ChequePrinterEmulator::FechaPorta() { return fecha(QStringLiteral("FechaPorta")); }

namespace {
ChequePrinterPorts *g_portas = nullptr;
}

ChequePrinterPorts &chequePrinterPorts()
{
    static ChequePrinterEmulator semDispositivo;
    return g_portas ? *g_portas : semDispositivo;
}

void setChequePrinterPorts(ChequePrinterPorts *portas) { g_portas = portas; }
