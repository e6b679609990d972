/*
 * Creates combo boxes and check boxes tied to one field of a dataset. The dataset's signals redraw
 * the widget from the field, and the operator's choice goes back through ligadoGravavel, which
 * decides whether the record may be written. Redrawing blocks the widget's signals, so showing a
 * value is not taken for a choice.
 */
#include <registrations/camposligados.h>

#include <core/clientdataset.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

namespace {

// True means the field may be written now. The call can change the dataset: with entraEmEdicao, an
// open list that has rows is put into editing first.
bool ligadoGravavel(TClientDataSet *ds, bool entraEmEdicao)
{
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        return true;
    if (!entraEmEdicao || !ds->Active() || ds->IsEmpty())
        return false;
    ds->Edit();
    return true;
}

template <typename Caixa, typename Mostra>
void ligadoAcompanha(TClientDataSet *ds, Caixa *c, Mostra mostra)
{
    // The widget is the context of each connection, so Qt drops them when it is destroyed and
    // mostra does not run on a dead widget.
    QObject::connect(ds, &TClientDataSet::stateChanged, c, mostra);
    QObject::connect(ds, &TClientDataSet::currentChanged, c, mostra);
    QObject::connect(ds, &TClientDataSet::dataSetChanged, c, mostra);
    QObject::connect(ds, &TClientDataSet::rowChanged, c, mostra);
    mostra();
}

} // namespace

QComboBox *ComboLigado(QWidget *pai, TClientDataSet *ds, const QString &nome, const QString &campo,
                       const QList<QPair<QString, QString>> &itens, bool entraEmEdicao)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    for (const auto &[valor, texto] : itens)
        c->addItem(texto, valor);
    ligadoAcompanha(ds, c, [c, ds, campo] {
        const TField *f = ds->Active() ? ds->FindField(campo) : nullptr;
        // An insert counts as having a record even while the dataset is still empty.
        const bool ha = f && (ds->State() == dsInsert || !ds->IsEmpty());
        const QSignalBlocker b(c);
        // findData gives -1 for a value that is not among the items, so an unlisted value shows as
        // no selection.
        c->setCurrentIndex(ha ? c->findData(f->AsString().trimmed()) : -1);
    });
    // activated is sent only for the operator's choice, not for setCurrentIndex.
    QObject::connect(c, &QComboBox::activated, c, [c, ds, campo, entraEmEdicao](int i) {
        const QString valor = c->itemData(i).toString();
        if (ligadoGravavel(ds, entraEmEdicao))
            ds->FieldByName(campo)->SetAsString(valor);
    });
    return c;
}

QCheckBox *CaixaLigada(QWidget *pai, TClientDataSet *ds, const QString &nome, const QString &campo,
                       const QString &texto, bool entraEmEdicao)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    ligadoAcompanha(ds, c, [c, ds, campo] {
        const TField *f = ds->Active() ? ds->FindField(campo) : nullptr;
        const QSignalBlocker b(c);
        // Only "S" ticks the box; null, empty and other values show it unticked.
        c->setChecked(f && (ds->State() == dsInsert || !ds->IsEmpty()) && f->AsString().trimmed() == QLatin1String("S"));
    });
    QObject::connect(c, &QCheckBox::clicked, c, [c, ds, campo, entraEmEdicao](bool marcado) {
        if (ligadoGravavel(ds, entraEmEdicao))
            ds->FieldByName(campo)->SetAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
        else {
            // Qt has already toggled the box when clicked arrives, so a refused write must turn it
            // back to match the field.
            const QSignalBlocker b(c);
            c->setChecked(!marcado);
        }
    });
    return c;
}
