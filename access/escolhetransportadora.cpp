/*
 * Opens the carrier registration as a pick list and hands back the code and trimmed name of the
 * row chosen there.
 */
#include <access/escolhetransportadora.h>

#include <core/clientdataset.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>

#include <memory>

bool escolheTransportadora(QWidget *owner, const QString &busca, TransportadoraEscolhida &escolhida)
{
    const std::unique_ptr<TFrmCadastro> lista =
        EscolheNoCadastro(QStringLiteral("TFrmCadTransportadora"), owner, busca,
                          "Transportadoras: a lista de transportadoras não está disponível neste programa.");
    if (!lista)
        return false;
    // `lista` destroys the form on return, so the caller gets copies; without a choice `escolhida`
    // is untouched.
    const TClientDataSet &ds = *lista->CDSCadastro;
    escolhida.TSP_COD = ds.FieldByName(QStringLiteral("TSP_COD"))->AsInteger();
    escolhida.TSP_RAZ = ds.FieldByName(QStringLiteral("TSP_RAZ"))->AsString().trimmed();
    return true;
}
