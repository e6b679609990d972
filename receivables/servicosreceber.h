// What the receivables screens need of the program beyond the till's services: the workstation's
// day, the station's TEF clients and the customer checks of the registrations.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

class ServicosCaixa;
class TPdvTEFD;

// ServicosReceber: built once by the program (shell/) and handed to the receivables screen when
// it is registered; it outlives every screen. The registrations come after this library, so the
// customer checks reach it only through here.
class ServicosReceber {
public:
    virtual ~ServicosReceber() = default;

    virtual ServicosCaixa &caixa() = 0;
    // The day the charges count to and the settlement's payments are dated (the workstation's).
    virtual QDate hoje() = 0;
    // The station's card clients as one (the TEF payments of a settlement wait in it until the
    // settlement is stored); null when the station has none.
    virtual TPdvTEFD *tef() = 0;
    // TValidaCliente.ListaNegra with the data module's released customer, no messages.
    virtual bool clienteBarrado(const QString &tipo, const QString &inscricao) = 0;
    // Whether the release list PRS_ELNE holds the customer's whole entry.
    virtual bool naListaLiberacao(const QString &tipo, const QString &inscricao) = 0;
    // AtualizaListaNegraCliente with the head office. Database errors reach the caller.
    virtual void atualizaListaNegra(const QString &tipo, const QString &inscricao) = 0;
};
