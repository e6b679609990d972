// The posts of gift cards and cashback that a stored sale still owes its services.
#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

class FbDatabase;
class ServicoSaldoVenda;

// TRepostagemSaldos: the due posts the closing transactions kept (OPERACAOEXTERNA), sent again
// with the sale's code as their key until each service takes them. Run by the start-up checks
// and by the main frame's timer while the till runs.
// A post the service fails to answer stays due and is logged; one it refuses stays due too and
// is listed for the cashier (Recusados); a sale cancelled since its post waited is not posted at all.
// A cancelled sale's reversal its cancel could not post is sent again the same way; refused, it
// is listed with its cards and amounts, and unanswered too (Pendentes): the cashier may never
// have heard of it when a kill came before the cancel's post.
class TRepostagemSaldos {
public:
    TRepostagemSaldos(FbDatabase &db, QList<ServicoSaldoVenda *> servicos);
    // How many posts the services took.
    int Executa();
    // One line per post the service refused in the last Executa: the sale, the amount, the
    // service's text and what the cashier must do.
    QStringList Recusados() const { return m_recusados; }
    // One line per reversal the service left unanswered in the last Executa.
    QStringList Pendentes() const { return m_pendentes; }

private:
    int estornos(ServicoSaldoVenda &s);

    FbDatabase &m_db;
    QList<ServicoSaldoVenda *> m_servicos;
    QStringList m_recusados;
    QStringList m_pendentes;
};
