// "Status remessa consignado": the release of a customer's consignment shipments that still have
// pieces out, and its undoing. No widgets.
#pragma once

#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;

// TFerStatusConsignadoRules: the list of TFrmFerStatusConsignado, one row per shipment, date and
// item status of the customer's pieces with a balance, and the one write of the tool: the
// shipment's flag MOV_STC and every item's MOI_STC, 'S' released and 'N' pending.
class TFerStatusConsignadoRules {
public:
    explicit TFerStatusConsignadoRules(FbDatabase &conexao);

    // The list statement, the customer bound as :TPC and :INC.
    static QString Sql();
    // The list's fields with their titles and formats (a closed dataset).
    static void DefineLista(TClientDataSet &lista);

    // "Liberada" for 'S', "Pendente" for 'N', else empty.
    static QString Status(const QString &flag);
    // The button's caption over a row whose shipment has that MOV_STC.
    static QString Legenda(const QString &MOV_STC);
    // The question before writing, by the shipment's MOV_STC.
    static QString Pergunta(const QString &MOV_STC);

    // The header first, then all its items, in one transaction: a failure leaves both as they were
    // and reaches the caller.
    void Grava(int MOV_COD, bool liberada);
    // The list's rows of the shipment show the written flag (no new query), kept on the current row.
    static void MarcaLinhas(TClientDataSet &lista, int MOV_COD, bool liberada);

private:
    FbDatabase &m_conexao;
};
