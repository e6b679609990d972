// The cashback platform's client for the crash tests: the sale's post goes to the cashback
// stand-in of the till's folder, keyed by the sale's code, so a post repeated under the same sale
// is taken once, as the platform takes it.
#pragma once

#include <platform/pdverror.h>
#include <platform/saldos/saldosemulator.h>
#include <sale/movvenda_fechamento.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

class SaldoLivro : public ServicoSaldoVenda {
public:
    SaldoLivro(const QString &pasta, const QString &servico) : m_plataforma(pasta), m_servico(servico) {}

    QString Reserva(VendaEmCurso &) override { return {}; }
    void Posta(int MOV_COD) override { PostaPedido(MOV_COD, Pedido(MOV_COD)); }
    void Libera() override {}
    QString Servico() const override { return m_servico; }
    QByteArray Pedido(int MOV_COD) override { return QByteArray("venda ") + QByteArray::number(MOV_COD); }
    void PostaPedido(int MOV_COD, const QByteArray &) override
    {
        const RespostaServico r = m_plataforma.GravaVenda(QString::number(MOV_COD), kCliente, 0);
        if (!r.ok)
            throw PdvError(r.erro);
    }
    // The sales the platform took, by code.
    QStringList Lancamentos() const
    {
        QStringList r;
        for (const LancamentoServico &l : m_plataforma.Lancamentos())
            if (l.operacao == QLatin1String("venda"))
                r << l.chave;
        return r;
    }
    CashbackEmulator &Plataforma() { return m_plataforma; }

    static inline const QString kCliente = QStringLiteral("12345678909");

private:
    CashbackEmulator m_plataforma;
    QString m_servico;
};
