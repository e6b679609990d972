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
    const QString classe = QStringLiteral("TFrmCadGuia");
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning() << "Guias: a lista de guias não está disponível neste programa.";
        return false;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = owner;
    parametro.Parametro = QStringLiteral("N");
    parametro.Parametro2 = busca;
    TFormulario f;
    f.SetFormClass(classe);
    f.SetModal(true);
    f.SetParametro(&parametro);
    std::unique_ptr<QWidget> tela(f.Criar());
    auto *lista = qobject_cast<TFrmCadastro *>(tela.get());
    if (!lista || lista->result() != QDialog::Accepted || !lista->CDSCadastro->Active() || lista->CDSCadastro->IsEmpty())
        return false;
    const TClientDataSet &ds = *lista->CDSCadastro;
    escolhido.GUI_TIP = ds.FieldByName(QStringLiteral("GUI_TIP"))->AsString().trimmed();
    escolhido.GUI_INF = ds.FieldByName(QStringLiteral("GUI_INF"))->AsString().trimmed();
    escolhido.GUI_RAZ = ds.FieldByName(QStringLiteral("GUI_RAZ"))->AsString().trimmed();
    escolhido.GUI_CTD = ds.FieldByName(QStringLiteral("GUI_CTD"))->AsString().trimmed();
    return true;
}
