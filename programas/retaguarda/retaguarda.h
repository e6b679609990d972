// The back office's part of a station, as a stand-in: what the head office writes for a till
// and the till never writes itself.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantList>

class FbDatabase;
class FbTransaction;
class TSistema;

// RetaguardaEmulator: run by the back-office tool (vezidazozo-retaguarda) on the station's
// database, never by the till. It opens a till (the CAIXA row and its opening movement of kind 1),
// closes the open one (CXA_DHF and state 2), writes the settings row's values into PROPRIEDADE,
// and loads registrations from CSV files. Every command is one transaction: it fully lands or
// leaves nothing. Names that reach the SQL text (tables, columns, settings) are checked against
// the database catalogue or the settings row first; every value is bound.
class RetaguardaEmulator {
public:
    explicit RetaguardaEmulator(FbDatabase &db);

    // Opens the till of `data` and `periodo` (0: the first period of the day not used yet) for
    // the employee, with `valor` as the opening cash. Answers the till as "dd/mm/yyyy período n".
    Result<QString> AbreCaixa(const QDate &data, int periodo, int funcionario, const Currency &valor);
    // Closes the open till now. Answers it as AbreCaixa does.
    Result<QString> FechaCaixa();
    // "NOME=VALOR" lines (blank lines and lines starting with '#' are skipped); a name that is
    // not a field of the settings row, or a value its type cannot read, refuses the whole file.
    // Answers how many settings were written.
    Result<int> GravaPropriedades(const QString &texto);
    // A CSV text separated by ';' whose first line names the columns; each line is written by
    // the table's primary key (update or insert). Only the registrations the back office sends
    // are accepted. Answers how many lines were written.
    Result<int> Carrega(const QString &tabela, const QString &csv);

    // The tables Carrega accepts.
    static QStringList TabelasCarga();

    // The station file CFESAT.ini (the SAT or MF-e of the station) from "CHAVE=VALOR" lines
    // (blank lines and '#' skipped): a key that is not one of the file's refuses the whole text;
    // the file is replaced whole, its secrets encoded before it takes the file's name. Answers
    // how many keys were written. Needs no database; `sistema` encodes the secrets.
    static Result<int> GravaCFeSAT(const TSistema &sistema, const QString &texto, const QString &arquivo);
    // An approximate-tax table of the IBPT ("TabelaIBPTax" + state + version + ".csv") put in
    // the station's IBPT folder once it reads with at least one row; answers the file written.
    static Result<QString> InstalaIBPT(const QString &tabela, const QString &pasta);

private:
    void carimbaProdutos(FbTransaction &tr, const QVariantList &codigos);
    FbDatabase &m_db;
};
