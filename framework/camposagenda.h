// What a screen hands the task agenda when it opens it for one of its rows.
#pragma once

#include <framework/parametro.h>

#include <QtCore/QString>

// Where a task comes from, and its AGT_ORI.
enum class TOrigem { oriManual = 1, oriColaboradorOcorrencia = 2, oriReceberOcorrencia = 3 };

// What a caller opens the agenda for: its origin row, the text a new task starts with and the
// customer. Made and freed by the caller; handed over as the screen's sub-parameter. The agenda is
// opened by name ("TFrmMovAgendadorTarefas"), so a caller below the registrations needs only this.
class TCamposAgenda : public TSubParametro {
public:
    TOrigem FOrigem = TOrigem::oriManual;
    int FIntegracao = 0;
    QString FDescricao, FTipoCliente, FInscricaoCliente;
};
