// The checks before an NF-e or NFC-e is issued: the data the document will carry tested against
// the faults the tax authority rejects, each fault one line (the note's prefix and the fault's
// text). Nothing is written and no box is shown; the caller shows the lines and does not issue
// while one exists.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class TClientDataSet;
class TSistema;

// What is checked: a stored note ("N", by NotaFiscal), the sale of a cash movement ("C", by its
// date, period and code), a sale being paid ("V") or a DAV ("D"), the last three with the
// dialog's issuer, carrier and customer and, for "V" and "D", the products typed.
struct TDadosVerificaNota {
    QString NotaFiscal;
    QString Origem;
    QDate CXA_DTE;
    QString CXA_PER, CXA_COD;
    int MOV_MOT = 1;
    int DocFiscal = 0;
    QString Transportadora, CLI_TIP, CLI_INF;
    QStringList mPRO_COD;
};

namespace VerificaCamposNota {

// "Série.: 1   Sub Série.: 2   Num.: 3"; the number follows "  Venda: " for the types "C" and
// "V" and is left out for any type but "N", "C" and "V".
QString Nota(const QString &serie, const QString &subSerie, const QString &numero, const QString &tipo);
// " --> Erro: [207] - CNPJ do Emitente Inválido" and the other rejection texts; empty for a code
// without one.
QString Rejeicao(int codigo);

// The faults of the NF-e (model 55) and of the NFC-e (model 65), appended to `achados` in the
// order of the checks; the result is how many were appended. A database error raises with the
// lines found so far already appended. `sistema`: the data folder of the approximate-tax tables.
int VerificaCamposNFe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                      const TDadosVerificaNota &dados, QStringList &achados);
int VerificaCamposNFCe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                       const TDadosVerificaNota &dados, QStringList &achados);

} // namespace VerificaCamposNota
