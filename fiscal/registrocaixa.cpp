/*
 * Runs the R01 step for the period in CXA_PER when a printer is present and active, and otherwise
 * returns silently. Without the auxiliary record the serial is empty; without the field the period
 * is 0.
 */
#include <fiscal/registrocaixa.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>

void RegistroCaixaPaf::RelatorioR01(TClientDataSet &cdsCaixa)
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf || !ecf->Ativo())
        return;
    const TArquivoAuxiliar *registro = m_dm.pArquivoAuxiliar();
    const TField *periodo = cdsCaixa.FindField(QStringLiteral("CXA_PER"));
    PafRegisters(m_dm.writeTransaction(), *ecf, registro ? registro->NumeroSerie20() : QString())
        .RelatorioR01(periodo ? periodo->AsInteger() : 0);
}
