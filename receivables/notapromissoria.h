// The promissory note of a credit sale with the list of its instalments, printed through the
// stored templates of document type "7": the data go to the template as literal rows.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

class FbDatabase;
class QWidget;
class TClientDataSet;

// The two statements the template reads: one header row and one row per instalment, each a
// select of literals from RDB$DATABASE (the items joined by "union all"; empty without
// receivables).
struct NotaPromissoriaSql {
    QString campos;
    QString itens;
};

namespace NotaPromissoria {

// The amount in words followed by the "-x" filler, cut into two lines of 80.
QPair<QString, QString> ValorExtenso(const QString &palavras);
// "quinze dias do mês de março de dois mil e vinte e quatro".
QString VencimentoExtenso(const QDate &data);

// The statements for the receivables of one cash entry (date, period, entry), the payee being
// the shop's branch of the settings row. The header takes the latest due date and the charges of
// all the entry's receivables. Database errors reach the caller.
NotaPromissoriaSql Monta(FbDatabase &conexao, const TClientDataSet &propriedade, const QDate &data, int periodo,
                         int caixa);

} // namespace NotaPromissoria

// TNotaPromissoria: Imprime chooses the template of kind "7" (at once when there is one) and
// prints it; leaving the chooser prints nothing.
class TNotaPromissoria {
public:
    TNotaPromissoria(FbDatabase &conexao, const TClientDataSet &propriedade) : m_conexao(conexao), m_prop(propriedade)
    {
    }
    void Imprime(QWidget *owner, const QDate &data, int periodo, int caixa);

private:
    FbDatabase &m_conexao;
    const TClientDataSet &m_prop;
};
