// The cloud's gift-card calls answered by the gift-card stand-in of a till's folder, so the
// program's own gift-card service runs its reservation and its post against a ledger a test
// reconciles. A movement is keyed by the branch, the till date, its period and its cash entry.
#pragma once

#include <cloud/webservice.h>
#include <platform/pdverror.h>
#include <platform/saldos/saldosemulator.h>

#include <QtCore/QMap>

#include <cmath>

class CartaoPresenteLivro : public dodedadorezevSoap {
public:
    explicit CartaoPresenteLivro(const QString &pasta) : m_servico(pasta) {}
    CartaoPresenteEmulator &Servico() { return m_servico; }

    AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p) override { return p; }
    AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &m) override
    {
        QMap<QString, qint64> cartoes;
        for (const AzureCartaoPresenteItem &i : m.listaCartaoPresente)
            cartoes[i.codigo] += qint64(std::llround(i.valor * 100));
        const AzureCartaoPresente &c = m.cartaoPresente;
        const QString chave = QStringLiteral("%1/%2/%3/%4/%5")
                                  .arg(c.filial.codigo)
                                  .arg(c.data.date().toString(Qt::ISODate))
                                  .arg(c.periodo)
                                  .arg(c.movimentoCaixa)
                                  .arg(c.tipo);
        const RespostaServico r = m_servico.Movimenta(chave, cartoes);
        // An ordered failure or a lost answer is a call that failed; any other refusal is the
        // cloud's own answer, as the real service gives it.
        if (!r.ok && (r.ordenada || r.erro == LivroServicoEmulator::kSemResposta))
            throw PdvError(r.erro);
        if (!r.ok)
            return {1, r.erro};
        return {};
    }
    AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &c) override
    {
        AzureCartaoPresente r;
        const qint64 saldo = m_servico.Saldo(c.codigoCartao);
        if (saldo < 0)
            r.controle = {1, QStringLiteral("Cartão não encontrado!")};
        else
            r.valorCartao = double(saldo) / 100;
        return r;
    }
    // The card's lines of the ledger, each with the branch, till date, period, entry and type of
    // its key (an activation has none).
    QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &c) override
    {
        QList<AzureCartaoPresente> r;
        for (const LancamentoServico &l : m_servico.Lancamentos()) {
            if (l.conta != c.codigoCartao)
                continue;
            const QStringList k = l.chave.split(QLatin1Char('/'));
            AzureCartaoPresente a;
            a.codigoCartao = l.conta;
            if (k.size() == 5) {
                a.filial.codigo = k.at(0).toInt();
                a.data = QDateTime(QDate::fromString(k.at(1), Qt::ISODate), QTime(0, 0), Qt::UTC);
                a.periodo = k.at(2).toInt();
                a.movimentoCaixa = k.at(3).toInt();
                a.tipo = k.at(4);
            } else {
                a.tipo = QStringLiteral("1");
            }
            a.valorCartao = double(l.centavos) / 100;
            r << a;
        }
        return r;
    }

private:
    CartaoPresenteEmulator m_servico;
};
