// The PAF register R01 of the fiscal printer, written when the till check accepts a movement.
#pragma once

#include <core/dm_rules.h>

class TFrmDM;

// RegistroCaixaPaf: the till check's services over the data module. While the module's fiscal
// printer is in use, an accepted movement writes that printer's R01 row of the day (once a
// day, on the module's write transaction, with the serial of the auxiliary-file record); with
// the printer out of use it writes nothing. Whoever checks the till through DmRules makes one
// over the same data module, which outlives it. A conflict with another till's write is tried
// again; any other failure reaches the caller, so the check refuses the movement.
class RegistroCaixaPaf : public DmRules::TServicos {
public:
    explicit RegistroCaixaPaf(TFrmDM &dm) : m_dm(dm) {}

    void RelatorioR01(TClientDataSet &cdsCaixa) override;

private:
    TFrmDM &m_dm;
};

// Several stations ring into the shop's one register, each on its own printer. A receipt of
// receivables or its reversal (kinds 6 and 7) is the statement's of one station: the station
// whose sale it abates the credit of, or whose printer printed its receipt; one linked to
// neither (entered by the back office) is every station's, as before. The SQL condition on the
// movement table (or alias) `mcx`, `serie` the placeholder of the station's printer serial,
// which the condition takes twice.
QString recebimentoDaEstacao(const QString &mcx, const QString &serie);
