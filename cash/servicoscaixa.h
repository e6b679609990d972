// What the till's screens need of the program: the printer station, the PAF auxiliary file, the
// manager password and the choosers of the registrations.
#pragma once

#include <QtCore/QString>

class EcfStation;
class PafAuxiliaryFile;
class PesVendaServicos;
class QDateTime;
class QWidget;

// A row chosen in a registration screen opened for selection.
struct PlanoEscolhido {
    int PLA_COD = 0;
    QString PLA_NOM;
    QString PLA_TIP;
};
struct ClienteCheque {
    QString CLI_TIP;
    QString CLI_INF;
    QString CLI_RAZ;
};
struct VendedorEscolhido {
    int FUN_COD = 0;
    QString FUN_NOM;
};

// ServicosCaixa: built once by the program (shell/) and handed to the till's screens when they
// are registered; it outlives every screen. A chooser whose registration screen the program
// lacks answers "cancelled", tells the operator and writes it to the log; it never answers as if
// a row had been chosen.
class ServicosCaixa {
public:
    virtual ~ServicosCaixa() = default;

    virtual EcfStation &estacao() = 0;
    virtual PafAuxiliaryFile &arquivoAuxiliar() = 0;
    // The manager password box; true when the right password was typed.
    virtual bool pedeSenhaGerente(const QString &titulo) = 0;
    // The daily stock snapshot screen for the printer's date and time (the day has none yet).
    virtual void abreEstoqueDiario(const QDateTime &dataHoraECF) = 0;

    // The chart of accounts, the customers and the salespeople in selection mode.
    virtual bool selecionaPlano(QWidget *owner, PlanoEscolhido &escolhido) = 0;
    virtual bool selecionaCliente(QWidget *owner, ClienteCheque &escolhido) = 0;
    virtual bool selecionaVendedor(QWidget *owner, VendedorEscolhido &escolhido) = 0;

    // The program's side of the sale look-up opened on a sale of the till.
    virtual PesVendaServicos &pesVenda() = 0;
};
