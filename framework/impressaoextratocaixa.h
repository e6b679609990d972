// The cash statement's built-in datasets (document type 2): the register and its cash movements,
// its sales and payments, one pipeline per section, each switched by a print setting.
#pragma once

#include <QtCore/QString>

class FbDatabase;
class Propriedades;
struct ReportData;

// The register the condition text selects (appended to the register's select on CAIXA) as
// "plCaixaExtrato", and every section of its date and period. A section whose setting does not
// hold 'S', or a register that does not exist, gives its pipeline with no rows: a template always
// finds every pipeline it names.
ReportData DadosExtratoCaixa(FbDatabase &db, const QString &whereCampos, const Propriedades &prop);

// Selects shared with the cash closing, over the parameters DTA and PER: the cheques handed over
// by every closing movement of the period, and the PIX instalments of its sales.
QString SqlChequesEntregues();
QString SqlPixCaixa();
