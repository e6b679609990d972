// The shopping mall's sales system reached through its own client program: a request file
// "ISHOPP.ENV" in the client's folder, the client started, and its reply "ISHOPP.RET" awaited.
#pragma once

#include <fiscal/ecf/dm_cancelacupom.h>
#include <framework/vendaibasi.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

// The request lines of a sale; throws PdvError "Favor verificar as informações do cheque..."
// for a cheque without bank, branch, account or number. Amounts in cents, ties to even.
QStringList IbasiRequisicaoVenda(const TVendaIbasi &venda);
QStringList IbasiRequisicaoCancelamento(const TCancelaVendaIbasi &venda);

// A reply file's lines as the sale report reads them: status from line 1 ("ERRO" when it is not
// "00-01"), the authentication or the error text from line 2 without its key.
MallSaleReply IbasiRespostaVenda(const QStringList &linhas);

// TClienteIbasi: the program's mall client (main installs it for the sale screens and the coupon
// cancel). The client's folder (IBASI_PASTA) and command line (IBASI_COMANDO) are installation
// settings. Each report removes old files first, writes the request, starts the client without
// waiting for it and looks for the reply once a second up to ten times, blocking the till as
// the mall's client expects. It deletes only the request and reply files it handles.
class TClienteIbasi : public MallSaleClient, public MallSalesService {
public:
    TClienteIbasi();

    QString Pasta;
    QString Comando;
    int Tentativas = 10;
    int IntervaloMs = 1000;

    QString Programa() const;
    QString ArquivoEnvio() const;
    QString ArquivoRetorno() const;

    bool Instalado() const override;
    // A missing reply is a reply without status or text.
    MallSaleReply EnviaVenda(const TVendaIbasi &venda) override;
    // Raises when the client is not installed, gives no reply or answers other than "OK"; the
    // keyboard and mouse stay blocked while it waits.
    ServiceAnswer EnviaCancelamento(const TCancelaVendaIbasi &venda) override;

private:
    // The reply's lines, or none after the wait.
    QStringList troca(const QStringList &requisicao) const;
};
