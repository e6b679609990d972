// The one routine that keeps an instalment grid consistent after the operator changed one cell.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class TClientDataSet;

// AtualizaParcelas: after one cell of an instalment grid was posted (DataSet positioned on that
// row), spreads a changed value ("PAR_VLR", "MOP_VLR") over the other instalments so they still add
// up to Total, checks a changed due date ("PAR_DTV", "MOP_DTV") against Emissao and the
// neighbouring instalments, and clears the cheque columns of a line whose payment code ("MOP_FPA")
// is no longer cheque; any other column changes nothing. Forma is the document's payment form
// (2 cheque, 3 card change the spreading); CampoNumero the instalment-number column ("PAR_COD",
// "MOP_NRO", 0 for the down payment); AceitaZero lets an instalment be zero. `cartaoPorFaixa` is
// the setting PRS_GAUP "N" (card lines share what the other lines leave). Each changed row is
// posted, so the caller keeps its own after-post handling off meanwhile; the corrections are told
// in information boxes and never stop the operator. Only the dataset is touched.
void AtualizaParcelas(TClientDataSet &DataSet, const QString &Campo, int Forma, Currency Total, const QDate &Emissao,
                      const QString &CampoNumero, bool AceitaZero, bool cartaoPorFaixa,
                      const QString &simboloMoeda = QStringLiteral("R$"));
