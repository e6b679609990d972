/*
 * Small aids for building forms: the development caption, a button for a dialog's row, and a
 * switchable overlay of document codes on combo boxes. The overlay's state is one flag for the
 * process, while its labels are children of each combo and are found again by object name.
 */
#include <framework/formhelpers.h>

#include <core/clientdataset.h>
#include <core/sistema.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace {

bool s_mostraValorCampo = false;
const char *const kOverlayName = "PdvMostraValorCampo";

} // namespace

void PreparaFormulario(QWidget *form, const TSistema &sistema)
{
    if (form)
        sistema.SetCaptionDesenvolvimento(form);
}

bool MostraValorCampoAtivo()
{
    return s_mostraValorCampo;
}

void MostraValorCampo(const QString &tipoDocumento, QWidget *form)
{
    if (!form)
        return;
    // Flipped once before the loop, so all combos of the form follow the same new state. Calling
    // it for a second form flips the flag again and does not turn the overlay on there.
    s_mostraValorCampo = !s_mostraValorCampo;
    const auto combos = form->findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        auto *lista = qobject_cast<TClientDataSet *>(combo->property("ListDataSet").value<QObject *>());
        if (!lista)
            continue;
        // Repainting the box without the overlay is what takes the text away.
        const auto antigos = combo->findChildren<QLabel *>(QLatin1String(kOverlayName));
        for (QLabel *l : antigos)
            delete l;
        combo->update();
        // Old labels are already gone here, so a closed dataset leaves the combo without an
        // overlay.
        if (!s_mostraValorCampo || !lista->Active())
            continue;
        const TField *cod = lista->FindField(QStringLiteral("DOC_COD"));
        const TField *dot = lista->FindField(QStringLiteral("DOC_DOT"));
        if (!cod || !dot)
            continue;
        auto *label = new QLabel(combo);
        label->setObjectName(QLatin1String(kOverlayName));
        label->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setText(QStringLiteral("Código: ") + cod->AsString() + QStringLiteral(" Tipo documento: ")
                       + (tipoDocumento.isEmpty() ? dot->AsString() : tipoDocumento));
        label->adjustSize();
        // Starts 190 pixels from the right edge, so x is 110 in a combo 300 wide. It is computed
        // once and does not follow a later resize.
        label->move(combo->width() - 190, 2);
        label->show();
    }
}

QPushButton *botaoBarra(QWidget *pai, QLayout *layout, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}
