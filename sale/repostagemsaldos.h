// The posts of gift cards and cashback that a stored sale still owes its services.
#pragma once

#include <QtCore/QList>

class FbDatabase;
class ServicoSaldoVenda;

// TRepostagemSaldos: the due posts the closing transactions kept (OPERACAOEXTERNA), sent again
// with the sale's code as their key until each service takes them. Run by the start-up checks
// and by the main frame's timer while the till runs.
// A post the service refuses stays due and is logged; a sale cancelled since its post waited
// is not posted at all.
class TRepostagemSaldos {
public:
    TRepostagemSaldos(FbDatabase &db, QList<ServicoSaldoVenda *> servicos);
    // How many posts the services took.
    int Executa();

private:
    FbDatabase &m_db;
    QList<ServicoSaldoVenda *> m_servicos;
};
