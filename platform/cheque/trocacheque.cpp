/*
 * Cuts cheque data out of CMC7 digits or a device reading, and takes a PertoChek or PertoPay
 * device through the printing of one cheque. ImprimeChequePerto sends its commands through one of
 * the two exchange functions, which return nothing on success and a FalhaCheque otherwise, so the
 * first failure goes straight back to the caller. The bank found by the reading goes into the
 * final value command.
 */
#include "trocacheque.h"

#include "impressoracheque.h"

namespace {

const QString kTransmissaoTroca = QStringLiteral("Erro na transmissão do comando!");
const QString kRecepcaoTroca = QStringLiteral("Erro na recepção do comando!");
const QString kLeituraTroca = QStringLiteral("Erro na leitura! Tente novamente.");
// A device that never frees itself must not hang the till.
constexpr int kEsperaMaximaTroca = 200;

QString digitosTroca(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

int statusTroca(const QString &resposta)
{
    // The status starts at the second character: "0050" gives "050" and so 50. Text that is no
    // number gives 0.
    return resposta.mid(1, 3).trimmed().toInt();
}

} // namespace

DadosCheque DivideCMC7(const QString &linha)
{
    // A line with too few digits gives short or empty fields and number 0, not a failure.
    const QString d = digitosTroca(linha);
    DadosCheque c;
    c.banco = d.mid(0, 3);
    c.agencia = d.mid(3, 4);
    c.compensacao = d.mid(8, 3);
    c.numero = d.mid(11, 6).toInt();
    c.conta = d.mid(19, 10);
    return c;
}

std::optional<DadosCheque> LeituraCheque(const QString &r)
{
    if (r.size() <= 26)
        return std::nullopt;
    DadosCheque c;
    c.banco = r.mid(4, 3);
    c.agencia = r.mid(7, 4);
    c.conta = r.mid(11, 10);
    bool ok = false;
    const int numero = r.mid(21, 6).trimmed().toInt(&ok);
    c.numero = ok ? numero : 0;
    // A reply of exactly 27 characters passes the test above and leaves this field empty.
    c.compensacao = r.mid(27, 3);
    return c;
}

QString TextoErroLeitorCheque(int codigo)
{
    return QStringLiteral("Erro nº ") + QString::number(codigo) + QLatin1Char(' ') + ChequeDeviceStatusText(codigo);
}

std::optional<FalhaCheque> ComandoPertoChek(ChequePrinterPorts &porta, const QString &comando, QString *resposta)
{
    if (!porta.EnvComm(comando))
        return FalhaCheque{kTransmissaoTroca};
    QString r;
    if (!porta.RecComm(50, r))
        return FalhaCheque{kRecepcaoTroca};
    if (statusTroca(r) >= 1)
        return FalhaCheque{QString(), statusTroca(r)};
    if (resposta)
        *resposta = r;
    return std::nullopt;
}

std::optional<FalhaCheque> ComandoPertoPay(ChequePrinterPorts &porta, const QString &comando, QString *resposta,
                                           bool julgaStatus)
{
    QString r;
    if (!porta.ProcessaComando(comando, r))
        return FalhaCheque{kTransmissaoTroca};
    // The text itself is compared, so a reply too short to hold three zeros fails as well.
    if (julgaStatus && r.mid(1, 3) != QLatin1String("000"))
        return FalhaCheque{QString(), statusTroca(r)};
    if (resposta)
        *resposta = r;
    return std::nullopt;
}

std::optional<FalhaCheque> ImprimeChequePerto(ChequePrinterPorts &porta, const RoteiroCheque &ro)
{
    const auto rotulo = [&ro](const QString &t) {
        if (ro.rotulo)
            ro.rotulo(t);
    };
    const auto comando = [&](const QString &c, QString *r = nullptr, bool julga = true) {
        return ro.pertoPay ? ComandoPertoPay(porta, c, r, julga) : ComandoPertoChek(porta, c, r);
    };
    if (auto f = comando(QStringLiteral("!") + ro.data.toString(QStringLiteral("ddMMyy"))))
        return f;
    if (!ro.mencao.isEmpty())
        if (auto f = comando(QStringLiteral("+") + ro.mencao + QLatin1Char(' ')
                             + ro.dataMencao.toString(QStringLiteral("dd/MM/yyyy"))))
            return f;
    if (auto f = comando(QStringLiteral("#") + ro.municipio.left(20)))
        return f;
    rotulo(ro.insira);
    QString leitura;
    // PertoPay's reading is judged by its length alone.
    if (auto f = comando(QStringLiteral("="), &leitura, false))
        return f;
    // For PertoPay the blanks around the reply do not count towards the length that makes a
    // reading usable.
    const std::optional<DadosCheque> lido = LeituraCheque(ro.pertoPay ? leitura.trimmed() : leitura);
    if (!lido) {
        if (ro.respostaCurta)
            ro.respostaCurta(leitura);
        rotulo(kLeituraTroca);
        return FalhaCheque{QString()};
    }
    const QString bancoTexto = ro.lido ? ro.lido(*lido) : lido->banco;
    bool ok = false;
    const int banco = bancoTexto.trimmed().toInt(&ok);
    // Value in 12 digits, then bank in 3: 12345 cents and bank 33 give 000000012345033. A bank
    // text that is no number goes out as 001.
    if (auto f = comando(QStringLiteral(";") + ro.favorecido
                         + QStringLiteral("%1").arg(ro.centavos, 12, 10, QLatin1Char('0'))
                         + QStringLiteral("%1").arg(ok ? banco : 1, 3, 10, QLatin1Char('0')))) {
        f->impressao = true;
        return f;
    }
    rotulo(ro.retire);
    if (!ro.pertoPay)
        for (int i = 0; i < kEsperaMaximaTroca && porta.SerialBusy(50) != 0; ++i) {}
    rotulo(QString());
    return std::nullopt;
}
