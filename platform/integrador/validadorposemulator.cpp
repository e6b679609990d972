// The validator's books: one ledger line per announcement, payment, fiscal answer and reversal.
#include <platform/integrador/validadorposemulator.h>

// The ledger is the only state: this replays its lines in order and folds them into one record per
// payment. The lines registrado 1001 with 5000, pago 1001 with 5000 and confirmado 1001 give a
// single record with pedido 5000, pago 5000 and documento set.
QList<ValidadorPosEmulator::Pagamento> ValidadorPosEmulator::Pagamentos() const
{
    QList<Pagamento> r;
    const auto de = [&r](const QString &chave) -> Pagamento * {
        for (Pagamento &p : r)
            if (QString::number(p.id) == chave)
                return &p;
        return nullptr;
    };
    for (const LancamentoServico &l : Lancamentos()) {
        if (l.operacao == QLatin1String("registrado")) {
            r << Pagamento{l.chave.toInt(), l.conta, l.centavos, 0, {}, {}, false};
            continue;
        }
        // A later line changes only a payment that an earlier registrado line opened; a line with
        // another key is passed over.
        Pagamento *p = de(l.chave);
        if (!p)
            continue;
        if (l.operacao == QLatin1String("pago")) {
            p->pago = l.centavos;
            p->nsu = l.conta;
        } else if (l.operacao == QLatin1String("confirmado")) {
            p->documento = l.conta;
        } else if (l.operacao == QLatin1String("estornado")) {
            p->estornado = true;
        }
    }
    return r;
}

std::optional<ValidadorPosEmulator::Pagamento> ValidadorPosEmulator::Status(int id) const
{
    for (const Pagamento &p : Pagamentos())
        if (p.id == id)
            return p;
    return std::nullopt;
}

int ValidadorPosEmulator::EnviarPagamento(const QString &serial, qint64 centavos)
{
    RespostaServico r;
    if (recusaOrdenada(r) || serial.trimmed().isEmpty() || centavos <= 0)
        return 0;
    // Ids count up from 1001, so with two payments booked the next is 1003. A reversal adds a line
    // instead of removing one, so the count does not fall and an id is not given twice by it.
    const int id = 1001 + int(Pagamentos().size());
    return lanca({QStringLiteral("registrado"), QString::number(id), serial.trimmed(), centavos}, r) ? id : 0;
}

RespostaServico ValidadorPosEmulator::PagaNoTerminal(int id, qint64 centavos)
{
    const std::optional<Pagamento> p = Status(id);
    if (!p)
        return {false, QStringLiteral("Pagamento %1 não encontrado").arg(id), {}};
    if (p->pago > 0)
        return {false, QStringLiteral("Pagamento %1 já efetuado").arg(id), {}};
    RespostaServico r;
    const QString nsu = QStringLiteral("POS%1").arg(id);
    // A negative amount means "as asked", so the default of -1 books the payment's own pedido.
    lanca({QStringLiteral("pago"), QString::number(id), nsu, centavos < 0 ? p->pedido : centavos}, r);
    r.autenticacao = nsu;
    return r;
}

RespostaServico ValidadorPosEmulator::RespostaFiscal(int id, const QString &documento)
{
    RespostaServico r;
    if (recusaOrdenada(r))
        return r;
    const std::optional<Pagamento> p = Status(id);
    if (!p || p->pago <= 0)
        return {false, QStringLiteral("Pagamento %1 não efetuado").arg(id), {}};
    if (p->estornado)
        return {false, QStringLiteral("Pagamento %1 estornado").arg(id), {}};
    // The same document again answers ok with the NSU and books nothing, so a till may repeat its
    // answer after a lost reply.
    if (!p->documento.isEmpty()) {
        if (p->documento == documento)
            return {true, {}, p->nsu};
        return {false, QStringLiteral("Pagamento %1 já vinculado ao documento %2").arg(id).arg(p->documento), {}};
    }
    if (documento.trimmed().isEmpty())
        return {false, QStringLiteral("Resposta fiscal sem documento"), {}};
    lanca({QStringLiteral("confirmado"), QString::number(id), documento.trimmed(), p->pago}, r);
    r.autenticacao = p->nsu;
    return r;
}

RespostaServico ValidadorPosEmulator::Estorna(int id)
{
    RespostaServico r;
    if (recusaOrdenada(r))
        return r;
    const std::optional<Pagamento> p = Status(id);
    if (!p || p->pago <= 0)
        return {false, QStringLiteral("Pagamento %1 não efetuado").arg(id), {}};
    // A terminal gives back any payment it took: one tied to a coupon the shop cancelled too.
    if (p->estornado)
        return {true, {}, p->nsu};
    // The reversal is booked as a negative amount, -5000 for a payment of 5000. Pagamentos only
    // sets estornado from it and leaves pago as it was, which is how a second Estorna gets past
    // the check for an unpaid one and answers ok.
    lanca({QStringLiteral("estornado"), QString::number(id), p->nsu, -p->pago}, r);
    return r;
}
