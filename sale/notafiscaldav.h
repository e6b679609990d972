// A fiscal note made from a pre-sale document (DAV) at the fiscal note editor's F7: the transport
// and shipping data collected for it and the NF-e data check it goes through.
#pragma once

#include <fiscal/notas/notafiscalorigem.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

// What the invoice-data dialog collected, preset on the note editor's fields of the same names.
struct TDadosNotaDav : TDadosNotaOrigem {};

// The NF-e data check of a DAV's note: origin "D", every product of the DAV, its customer, the
// carrier code as typed, the fiscal-document code and the DAV's date.
struct TVerificaNFeDav {
    QString origem = QStringLiteral("D");
    QList<int> produtos;
    QString tipo, documento;
    QString transportadora;
    QString docFiscal;
    QDate data;
};

// The note editor's sub-parameter when it is opened on a DAV (first parameter the DAV's code,
// second "0", third "D").
class TParametroNotaDav : public TParametroNotaOrigem {};
