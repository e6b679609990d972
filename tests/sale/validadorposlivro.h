// The MF-e validator's calls answered by the validator stand-in of a till's folder, so the
// station's POS client runs against a ledger a test reconciles.
#pragma once

#include <payment/movvendapagtomulticartao_rules.h>
#include <platform/integrador/validadorposemulator.h>
#include <platform/tef/pdvtefd.h>

#include <cmath>

class ValidadorPosLivro : public TMFePagamentoPos {
public:
    explicit ValidadorPosLivro(ValidadorPosEmulator &validador) : m_validador(validador) {}

    int EnviarPagamento(const QString &serial, const Currency &valor) override
    {
        return m_validador.EnviarPagamento(serial, qint64(std::llround(valor.toDouble() * 100)));
    }
    std::optional<TStatus> VerificarStatus(int idPagamento) override
    {
        const std::optional<ValidadorPosEmulator::Pagamento> p = m_validador.Status(idPagamento);
        if (!p)
            return std::nullopt;
        TStatus s;
        s.idFila = p->id;
        if (p->pago > 0) {
            s.codigoPagamento = p->nsu;
            s.codigoAutorizacao = QStringLiteral("AUT") + p->nsu;
            s.valorPagamento = double(p->pago) / 100;
            s.parcelas = 1;
        }
        return s;
    }
    void RespostaFiscal(int idPagamento, const QString &, const QString &, const QString &documento) override
    {
        const RespostaServico r = m_validador.RespostaFiscal(idPagamento, documento);
        if (!r.ok)
            throw ETefError(r.erro);
    }
    void Estorna(int idPagamento) override
    {
        // Never paid on the terminal: there is nothing to give back.
        if (const std::optional<ValidadorPosEmulator::Pagamento> p = m_validador.Status(idPagamento); p && p->pago <= 0)
            return;
        const RespostaServico r = m_validador.Estorna(idPagamento);
        if (!r.ok)
            throw ETefError(r.erro);
    }

private:
    ValidadorPosEmulator &m_validador;
};
