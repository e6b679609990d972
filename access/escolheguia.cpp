/*
 * Opens the guide registration as a pick list and copies four columns of the row chosen there into
 * the caller's struct, as trimmed text.
 */
#include <access/escolheguia.h>

#include <core/clientdataset.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>
#include <QtWidgets/QDialog>

#include <memory>

bool escolheGuia(QWidget *owner, const QString &busca, GuiaEscolhido &escolhido)
{
    // The guide registration is a screen of the registrations, above this library.
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(
        QStringLiteral("TFrmCadGuia"), owner, busca, "Guias: a lista de guias não está disponível neste programa.");
    // Nothing was chosen, so `escolhido` keeps what the caller had in it.
    if (!lista)
        return false;
    // The dataset is reached through the form, so the values are copied while `lista` is still
    // alive.
    const TClientDataSet &ds = *lista->CDSCadastro;
    escolhido.GUI_TIP = ds.FieldByName(QStringLiteral("GUI_TIP"))->AsString().trimmed();
    escolhido.GUI_INF = ds.FieldByName(QStringLiteral("GUI_INF"))->AsString().trimmed();
    escolhido.GUI_RAZ = ds.FieldByName(QStringLiteral("GUI_RAZ"))->AsString().trimmed();
    escolhido.GUI_CTD = ds.FieldByName(QStringLiteral("GUI_CTD"))->AsString().trimmed();
    return true;
}
