#include <access/escolhetransportadora.h>

#include <core/clientdataset.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>

#include <memory>

bool escolheTransportadora(QWidget *owner, const QString &busca, TransportadoraEscolhida &escolhida)
{
    const QString classe = QStringLiteral("TFrmCadTransportadora");
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning() << "Transportadoras: a lista de transportadoras não está disponível neste programa.";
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
    escolhida.TSP_COD = ds.FieldByName(QStringLiteral("TSP_COD"))->AsInteger();
    escolhida.TSP_RAZ = ds.FieldByName(QStringLiteral("TSP_RAZ"))->AsString().trimmed();
    return true;
}
