// Sample rows the template designer shows where a document has no data of its own.
#pragma once

#include <core/reportengine.h>

#include <QtCore/QList>
#include <QtCore/QString>

class TClientDataSet;
struct FbColumn;

struct CampoAmostra {
    enum class Tipo { Inteiro, Decimal, Data, Texto, Outro };
    QString nome;
    Tipo tipo = Tipo::Outro;
    int tamanho = 0;
};

QList<CampoAmostra> CamposAmostra(const QList<FbColumn> &colunas);
QList<CampoAmostra> CamposAmostra(const TClientDataSet &ds);

// `linhas` rows; row i (from 0) holds i + 2 in integers, (i + 1) x 2 in amounts, today plus
// i + 1 days in dates and times, and X repeated to the field's size in texts.
QList<ReportRecord> LinhasAmostra(const QList<CampoAmostra> &campos, int linhas);
