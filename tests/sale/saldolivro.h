// A gift-card or cashback stand-in for the crash tests: its posts land in a ledger file of the
// till's folder, one line per sale, and a post repeated under the same sale is taken once, as the
// service takes it.
#pragma once

#include <sale/movvenda_fechamento.h>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

class SaldoLivro : public ServicoSaldoVenda {
public:
    SaldoLivro(const QString &arquivo, const QString &servico) : m_arquivo(arquivo), m_servico(servico) {}

    QString Reserva(TMovVendaRules &) override { return {}; }
    void Posta(int MOV_COD) override { PostaPedido(MOV_COD, Pedido(MOV_COD)); }
    void Libera() override {}
    QString Servico() const override { return m_servico; }
    QByteArray Pedido(int MOV_COD) override { return QByteArray("debito ") + QByteArray::number(MOV_COD); }
    void PostaPedido(int, const QByteArray &pedido) override
    {
        if (Lancamentos().contains(QString::fromLatin1(pedido)))
            return;
        QFile f(m_arquivo);
        if (!f.open(QIODevice::Append))
            throw std::runtime_error("livro do servico");
        f.write(pedido + '\n');
        f.flush();
    }
    QStringList Lancamentos() const
    {
        QFile f(m_arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString m_arquivo;
    QString m_servico;
};
