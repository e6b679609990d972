// What the till's screens need of the program: the printer station, the PAF auxiliary file, the
// manager password and the choosers of the registrations.
#pragma once

#include <QtCore/QString>

class EcfStation;
class QDate;
struct NotaVendaCaixa;
struct VerificacaoNotaCaixa;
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

    // The promissory notes of a till movement on the ordinary printer.
    virtual void imprimeNotaPromissoria(int periodo, int caixa, const QDate &data) = 0;
    // The issuing screen of note NFS_COD (origin "2"): the NF-e's for model "55", the NFC-e
    // console for "65".
    virtual void abreNotaFiscal(const QString &modelo, int NFS_COD) = 0;
    // The note editor's check of the data a note of that model would be made of: the number of
    // problems found, which it has shown the operator.
    virtual int verificaCamposNota(const QString &modelo, const VerificacaoNotaCaixa &dados) = 0;
    // The sale turned into a fiscal note in the generator's own transaction: the new NFS_COD, 0
    // when none was made (a refusal has been shown). Failures reach the caller.
    virtual int geraNotaFiscal(const NotaVendaCaixa &nota) = 0;
    // The warning about PIX charges the customers paid whose sales are not stored, with their
    // ids; empty when there is none.
    virtual QString pixSemVenda() = 0;
};
