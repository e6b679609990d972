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
