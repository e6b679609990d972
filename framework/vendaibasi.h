// The sale report to the shopping mall's sales system: the record sent, the client that carries
// it to the mall (an outside program; the till installs its own) and the filling from a stored sale.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;

// One payment of the reported sale.
struct TParcelaIbasi {
    int FForma = 0;
    int FNumero = 0;
    Currency FValor;
    QDate FVencimento;
    QString FBanco, FAgencia, FConta;
    int FCheque = 0;
    QString FInscricao, FNome;
    QString FCedente, FNossoNro;
};

// The mall's answer: Status "OK" with the authentication code, anything else with its detail.
struct MallSaleReply {
    QString Status;
    QString Autenticacao;
    QString Detalhe;
};

// The mall's client program. Throws (a std::exception) when it cannot be reached.
class MallSaleClient {
public:
    virtual ~MallSaleClient();
    // False: the mall's program is not on this station.
    virtual bool Instalado() const = 0;
    virtual MallSaleReply EnviaVenda(const class TVendaIbasi &venda) = 0;
};

class TVendaIbasi {
public:
    int FCodigo = 0;
    QString FInscricao;
    QDate FEmissao;
    int FVendedor = 0;
    QString FFuncionario;
    Currency FTotal, FDevolucao, FCredito, FTroco;
    QList<TParcelaIbasi> FParcelas;

    // Sent through `cliente`, the program's mall client its caller's services give (null: the
    // report fails with a message). The authentication text of an "OK" answer; otherwise shows
    // "Erro ao enviar atenticação para a IBASI!" with the detail (or, without one, that the mall
    // returned none) and gives an empty text. The sale itself is never touched.
    QString EnviaVenda(MallSaleClient *cliente) const;
};

// The report of the look-up's current sale: header row (MOV_* and COL_RAZ), its instalments
// in MOP_NRO order (instalment -1 is customer credit) and the cheques read from the database.
TVendaIbasi MontaVendaIbasi(const TClientDataSet &cabecalho, TClientDataSet &parcelas, FbDatabase &db, Currency troco);
