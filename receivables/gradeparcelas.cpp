/*
 * Wires a grid and its dataset so that a posted edit runs the caller's recalculation once.
 */
#include <receivables/gradeparcelas.h>

#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <framework/dbgrid.h>

#include <QtCore/QItemSelectionModel>
#include <QtCore/QScopeGuard>

void GradeParcelas::Arma(TDBGrid *grade, TClientDataSet &parcelas, QString &campoAlterado,
                         std::function<void(TClientDataSet &)> aoGravar)
{
    grade->SetCamposEditaveis({QStringLiteral("PAR_VLR"), QStringLiteral("PAR_DTV")});
    // The name is written through a reference, so the caller's string must live as long as the
    // grid. Entering another column keeps the last name.
    QObject::connect(
        grade->selectionModel(), &QItemSelectionModel::currentChanged, grade,
        [grade, &campoAlterado](const QModelIndex &atual) {
            if (const TField *f = grade->ColumnField(atual.column());
                f && (f->FieldName() == QLatin1String("PAR_VLR") || f->FieldName() == QLatin1String("PAR_DTV")))
                campoAlterado = f->FieldName();
        });
    parcelas.AfterPost = [aoGravar = std::move(aoGravar)](TClientDataSet &ds) {
        if (ds.Tag() != 1)
            return;
        ds.SetTag(0);
        // The guard restores the tag even when the callback throws; otherwise later edits would be
        // ignored.
        const auto rearma = qScopeGuard([&ds] { ds.SetTag(1); });
        aoGravar(ds);
    };
    parcelas.BeforeInsert = [](TClientDataSet &ds) {
        if (ds.Tag() == 1)
            throw EAbort();
    };
}
