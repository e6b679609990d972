// The cash closing's built-in datasets (document type 10): the register with the period's totals,
// its payment methods, the money received, the sellers and the card, PIX, consignment, channel
// and cheque sections.
#pragma once

#include <QtCore/QString>

class FbDatabase;
class Propriedades;
struct ReportData;

// The register the condition text selects (appended to the register's select on CAIXA) as
// "FechamentoCaixa", always one row: a register that does not exist gives empty texts, zeros, the
// zero date and period 0, and every other section is empty. The other sections are its details.
ReportData DadosFechamentoCaixa(FbDatabase &db, const QString &whereCampos, const Propriedades &prop);
