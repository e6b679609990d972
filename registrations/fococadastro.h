// The focus routing of the registrations with a document, a city and a company name (the guide
// and the partners: suppliers, carriers, salespeople): what happens when the operator enters the
// document or leaves one of the three while the record is being edited.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class QEvent;
class QObject;
class TClientDataSet;
class TDBEdit;

struct CamposFocoCadastro {
    TDBEdit *documento = nullptr, *municipio = nullptr, *razao = nullptr;
    QString colunaRazao, colunaFantasia;
    std::function<void()> saiDocumento, saiMunicipio;
};

// Entering the document: the screen's own filter, then the field shows its stored form. Leaving
// any field (unless `procurando`): the screen's own filter first; when the operator moved the
// focus while editing, the document's or the city's check, and a new record's empty trade name
// takes the company name; the document shows its stored form again. What `filtroBase` answered;
// nothing for an event of another kind, which the caller handles.
std::optional<bool> roteiaFocoCadastro(QObject *watched, QEvent *event, const TClientDataSet &cds, bool procurando,
                                       const CamposFocoCadastro &campos, const std::function<bool()> &filtroBase);
