/*
 * Simulates one cheque printer in memory for the calls of three libraries, and hands out the port
 * object the program talks to. An opening call checks the setting asked for against the one
 * attended and records it; sending and printing look at that record, so a port has to be opened
 * first. EnvComm prepares the reply that the next RecComm takes, while ProcessaComando gives its
 * reply at once. Calls are logged before any check, so refused ones show up too.
 */
#include "impressoracheque.h"

ChequePrinterPorts::~ChequePrinterPorts() = default;

ChequePrinterEmulator::ChequePrinterEmulator(const QString &configuracaoAtendida)
    : m_atendida(configuracaoAtendida)
{
}

// The three opening calls end here. With "COM1:2400,N,8,1" attended, a library that takes the port
// only has to ask for "COM1", in upper or lower case. A refused attempt leaves a port opened
// earlier as it was.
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

// Closing answers 1 whether or not a port was open.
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
    // A closed port answers busy as well, so a caller that waits for 0 must put a limit on its
    // wait.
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

QString ChequePrinterEmulator::resposta(const QString &comando)
{
    // The first character picks the script; an empty command uses the null character as its key.
    const QChar chave = comando.isEmpty() ? QChar() : comando.at(0);
    // The index operator adds an empty list for a command without a script, which then gets the
    // default status.
    QStringList &fila = m_respostas[chave];
    if (fila.isEmpty())
        return QStringLiteral("0000");
    // Replies are used up in order until one is left, which then repeats: "A" and "B" scripted
    // give A, B, B.
    return fila.size() > 1 ? fila.takeFirst() : fila.first();
}

bool ChequePrinterEmulator::EnvComm(const QString &comando)
{
    m_chamadas << QStringLiteral("EnvComm(%1)").arg(comando);
    // The reply to the command before is dropped first, so a refused send cannot leave an older
    // reply for RecComm to pick up.
    m_haPendente = false;
    const QChar chave = comando.isEmpty() ? QChar() : comando.at(0);
    if (m_aberta.isEmpty() || m_falhaEnvio.contains(chave))
        return false;
    // The send itself succeeds here and it is RecComm that will answer false. The scripted replies
    // of the command are not used up.
    if (m_falhaRecepcao.contains(chave)) {
        m_pendente.clear();
        m_haPendente = false;
        return true;
    }
    m_pendente = resposta(comando);
    m_haPendente = true;
    return true;
}

bool ChequePrinterEmulator::RecComm(int tempo, QString &resposta)
{
    m_chamadas << QStringLiteral("RecComm(%1)").arg(tempo);
    if (!m_haPendente)
        return false;
    // One send pays for one reception: a second RecComm without a new EnvComm answers false.
    m_haPendente = false;
    resposta = m_pendente.left(256);
    return true;
}

bool ChequePrinterEmulator::ProcessaComando(const QString &comando, QString &saida)
{
    m_chamadas << QStringLiteral("ProcessaComando(%1)").arg(comando);
    const QChar chave = comando.isEmpty() ? QChar() : comando.at(0);
    if (m_aberta.isEmpty() || m_falhaEnvio.contains(chave))
        return false;
    saida = resposta(comando).left(256);
    return true;
}

int ChequePrinterEmulator::Bematech_DP_ImprimeCheque(const QString &banco, const QString &valor,
                                                     const QString &favorecido, const QString &cidade,
                                                     const QString &data, const QString &mensagem)
{
    m_chamadas << QStringLiteral("Bematech_DP_ImprimeCheque(%1|%2|%3|%4|%5|%6)")
                      .arg(banco, valor, favorecido, cidade, data, mensagem);
    // A closed port looks like a communication error, whatever result was set for the test.
    return m_aberta.isEmpty() ? 0 : m_resultadoBematech;
}

int ChequePrinterEmulator::Bematech_DP_ConfiguraImpressora(int chancela, int caracter, int velocidade, int bits,
                                                           int paridade, int centavos)
{
    m_chamadas << QStringLiteral("Bematech_DP_ConfiguraImpressora(%1|%2|%3|%4|%5|%6)")
                      .arg(chancela).arg(caracter).arg(velocidade).arg(bits).arg(paridade).arg(centavos);
    // The arguments are judged before the port, so a wrong one answers -2 even with the port
    // closed.
    const bool valido = caracter >= 0 && caracter <= 9 && QList<int>{9, 4, 2, 1}.contains(velocidade) &&
                        (bits == 7 || bits == 8) && (paridade == 0 || paridade == 1) && (centavos == 0 || centavos == 1);
    if (!valido)
        return -2;
    return m_aberta.isEmpty() ? 0 : m_resultadoConfiguracao;
}

int ChequePrinterEmulator::Bematech_DP_ConfiguraModeloImpressora(int modelo)
{
    m_chamadas << QStringLiteral("Bematech_DP_ConfiguraModeloImpressora(%1)").arg(modelo);
    if (modelo != 0 && modelo != 1)
        return -2;
    return m_resultadoConfiguracao;
}

QString ChequeDeviceStatusText(int codigo)
{
    static const QHash<int, QString> textos{
        {0, "Sucesso na execução do comando."},
        {1, "Mensagem com dados inválidos."},
        {2, "Tamanho de mensagem inválido."},
        {5, "Leitura dos caracteres magnéticos inválida."},
        {6, "Problemas no acionamento do motor 1."},
        {8, "Problemas no acionamento do motor 2."},
        {9, "Banco diferente do solicitado."},
        {11, "Sensor 1 obstruído."},
        {12, "Sensor 2 obstruído."},
        {13, "Sensor 4 obstruído."},
        {14, "Erro no posicionamento da cabeça de impressão (relativo a S4)."},
        {16, "Dígito verificador do cheque não confere."},
        {17, "Ausência de caracteres magnéticos ou cheque na posição errada."},
        {18, "Tempo esgotado."},
        {19, "Documento mal inserido."},
        {20, "Cheque preso durante o alinhamento (S1 e S2 desobstruídos)."},
        {21, "Cheque preso durante o alinhamento (S1 obstruído e S2 desobstruído)."},
        {22, "Cheque preso durante o alinhamento (S1 desobstruído e S2 obstruído)."},
        {23, "Cheque preso durante o alinhamento (S1 e S2 obstruídos)."},
        {24, "Cheque preso durante o preenchimento (S1 e S2 desobstruídos)."},
        {25, "Cheque preso durante o preenchimento (S1 obstruído e S2 desobstruído)."},
        {26, "Cheque preso durante o preenchimento (S1 desobstruído e S2 obstruído)."},
        {27, "Cheque preso durante o preenchimento (S1 e S2 obstruídos)."},
        {28, "Caractere inexistente."},
        {30, "Não há cheques na memória."},
        {31, "Lista negra interna cheia"},
        {42, "Cheque ausente."},
        {43, "PINPad ou teclado ausente."},
        {50, "Erro de transmissão."},
        {51, "Erro de transmissão: Impressora offline, desconectada ou ocupada."},
        {52, "Erro no pin pad."},
        {60, "Cheque na lista negra."},
        {73, "Cheque não encontrado na lista negra."},
        {74, "Comando cancelado."},
        {84, "Arquivo de layout´s cheio"},
        {85, "Layout inexistente na memória."},
        {91, "Leitura de cartão inválida."},
        {92, "Erro na leitura da trilha 1 (somente para leitora 2 trilhas)"},
        {93, "Erro na leitura da trilha 2 (somente para leitora 2 trilhas)"},
        {94, "Erro na leitura da trilha 3 (somente para leitora 2 trilhas)"},
        {97, "Cheque na posição errada."},
        {111, "PINPad não retornou EOT."},
        {150, "PINPad não retornou ACK."},
        {155, "PINPad não responder."},
        {171, "Tempo esgotado na resposta do PINPad."},
        {253, "Erro em equipamento fiscal (Sem cidade, Falta redução Z, etc....)"},
        {255, "Comando inexistente."},
    };
    // A code missing from the table, such as 3, gives an empty QString.
    return textos.value(codigo);
}

namespace {
// Not owned: whoever sets it must keep the object alive, or set null again, for as long as
// chequePrinterPorts() can be called.
ChequePrinterPorts *g_portas = nullptr;
}

ChequePrinterPorts &chequePrinterPorts()
{
    // Built on the first call with an empty setting, so its opening calls answer 0 unless it is
    // given a setting later.
    static ChequePrinterEmulator semDispositivo;
    return g_portas ? *g_portas : semDispositivo;
}

void setChequePrinterPorts(ChequePrinterPorts *portas) { g_portas = portas; }
