/*
 * Routes focus events of a registration screen to its base filter and field checks. The filter
 * runs before any check, and its answer is what the caller gets back. An empty result means the
 * event was not taken here.
 */
#include <registrations/fococadastro.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>

std::optional<bool> roteiaFocoCadastro(QObject *watched, QEvent *event, const TClientDataSet &cds, bool procurando,
                                       const CamposFocoCadastro &campos, const std::function<bool()> &filtroBase)
{
    if (event->type() == QEvent::FocusIn && watched == campos.documento) {
        const bool r = filtroBase();
        campos.documento->Refresh();
        return r;
    }
    if (event->type() != QEvent::FocusOut || procurando)
        return std::nullopt;
    // The checks need both an operator's move and a record in edit or insert. Both saiDocumento
    // and saiMunicipio must be set, as calling an empty std::function throws.
    const bool saida = FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event));
    const bool r = filtroBase();
    if (saida && (cds.State() == dsEdit || cds.State() == dsInsert)) {
        if (watched == campos.documento) {
            campos.saiDocumento();
        } else if (watched == campos.municipio) {
            campos.saiMunicipio();
        } else if (watched == campos.razao && cds.State() == dsInsert) {
            TField *fantasia = cds.FieldByName(campos.colunaFantasia);
            if (fantasia->AsString().trimmed().isEmpty())
                fantasia->SetAsString(cds.FieldByName(campos.colunaRazao)->AsString());
        }
    }
    if (watched == campos.documento)
        campos.documento->Refresh();
    return r;
}
