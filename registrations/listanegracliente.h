// The release list of blocked customers (PRS_ELNE): a customer the head office marked blocked
// buys again once nothing at the head office, nor an overdue title of this shop, holds it back.
#pragma once

#include <QtCore/QDate>
#include <platform/relogio.h>
#include <QtCore/QString>

#include <functional>
#include <memory>

class FbDatabase;

using ConectaMatrizListaNegra = std::function<std::unique_ptr<FbDatabase>()>;

// The customer's 20-character entry of the list: the trimmed type followed by the number,
// padded with blanks and cut to 20.
QString EntradaListaNegra(const QString &Tipo, const QString &Inscricao);

// Whether the list holds the customer's whole entry: the list is read in 20-character entries, so
// an "EX" code that is the start of a listed one is not taken for it. The last entry may have lost
// its blanks when the setting was read.
bool ListaNegraContem(const QString &lista, const QString &Tipo, const QString &Inscricao);

// The list with the customer's entry once (released) or with none of its entries (not released).
QString ListaNegraAtualizada(const QString &lista, const QString &entrada, bool liberado);

// Re-evaluates a customer marked blocked and writes PRS_ELNE in one transaction; true when the
// list changed. Nothing is done when the customer is not marked blocked, with PRS_APIW "S" or
// PRS_CLC "O", or when the head office cannot be reached (`conectaMatriz` gives none and says
// why). Database errors reach the caller, with nothing written.
bool AtualizaListaNegraCliente(FbDatabase &Conexao, const QString &Tipo, const QString &Inscricao,
                               const ConectaMatrizListaNegra &conectaMatriz, const QDate &hoje = Relogio::hoje());
