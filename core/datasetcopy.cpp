/*
 * Copies records between client datasets, either into a new dataset built to match the source or
 * into an existing one by field name. Both ways walk the source from first to last with its
 * controls disabled, and enable them again on success and on error.
 */
#include "datasetcopy.h"

#include "clientdataset.h"

std::unique_ptr<TClientDataSet> CopiaDataSet(TClientDataSet &Origem)
{
    auto copy = std::make_unique<TClientDataSet>();
    for (int i = 0; i < Origem.FieldCount(); ++i) {
        const TField *src = Origem.Fields(i);
        TField *f = copy->AddField(src->FieldName(), src->DataType(), src->Size());
        f->SetDisplayLabel(src->DisplayLabel());
        f->SetTag(src->Tag());
        f->SetVisible(src->Visible());
        f->SetDisplayWidth(src->DisplayWidth());
        f->SetEditMask(src->EditMask());
    }
    // The fields have to be defined before this call, which opens the dataset for the appends
    // below.
    copy->CreateDataSet();
    // A closed source still gives its structure: an open copy without records.
    if (!Origem.Active())
        return copy;
    Origem.DisableControls();
    try {
        Origem.First();
        while (!Origem.Eof()) {
            copy->Append();
            // The index fits both sides because the copy's fields were added in the order of
            // Origem.
            for (int i = 0; i < Origem.FieldCount(); ++i)
                copy->Fields(i)->SetValue(Origem.Fields(i)->Value());
            copy->Post();
            Origem.Next();
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        Origem.EnableControls();
        throw;
    }
    Origem.EnableControls();
    copy->First();
    return copy;
}

void CopiaRegistrosDataSet(TClientDataSet &Origem, TClientDataSet &Destino)
{
    const int recNo = Origem.RecNo();
    Origem.DisableControls();
    auto restore = [&] {
        if (recNo > 0 && Origem.Active())
            Origem.SetRecNo(recNo);
        Origem.EnableControls();
    };
    try {
        // The pairs are matched once, before the loop. Fields that Destino lacks, or holds as
        // anything but fkData, are left out.
        std::vector<std::pair<TField *, TField *>> pairs;
        for (int i = 0; i < Origem.FieldCount(); ++i) {
            TField *dst = Destino.FindField(Origem.Fields(i)->FieldName());
            if (dst && dst->FieldKind() == fkData)
                pairs.push_back({Origem.Fields(i), dst});
        }
        Origem.First();
        while (!Origem.Eof()) {
            Destino.Append();
            for (const auto &[src, dst] : pairs) {
                if (src->AsString().isEmpty())
                    dst->Clear();
                else
                    dst->SetValue(src->Value());
            }
            Destino.Post();
            Origem.Next();
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        if (Destino.State() == dsInsert)
            Destino.Cancel();
        restore();
        throw;
    }
    restore();
}
