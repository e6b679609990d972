// Who may change the customer screen's mandatory-field marks, and the field list as the picker
// shows it.
#pragma once

#include <framework/parametro.h>
#include <registrations/cadcliente_rules.h>

#include <QtCore/QList>
#include <QtCore/QString>

class TClientDataSet;

// What the customer screen hands to its picker: its field list, which the picker marks.
class TParametroCamposObrigatorios : public TParametro {
public:
    TClientDataSet *CDSCampos = nullptr;
};

// CadClienteCamposObrigatoriosRules: the picker's marks; no widgets, no database.
class CadClienteCamposObrigatoriosRules {
public:
    // Only a manager of a shop that keeps its own registrations (PRS_OFF "S") changes marks.
    static bool PodeAlterar(const QString &prsOff, bool gerente);
    // "X" becomes " " and anything else "X".
    static QString Inverte(const QString &obrig);
    // CDSCampos with CODIGO, CAMPO, DESC ("Campo") and OBRIG ("X" or " ", untitled), filled
    // from the list in its order.
    static void Monta(TClientDataSet &campos, const QList<CampoObrigatorio> &lista);
    // The list back with the marks as they stand, in the list's own order whatever the grid's.
    static QList<CampoObrigatorio> Marcados(TClientDataSet &campos, const QList<CampoObrigatorio> &lista);
};
