/*
 * Opens the template dialog unshown and drives it through its dataset, showing it only when the
 * choice isn't settled. The dialog is created by class name, so its dataset is reached with
 * findChild and its print method is invoked by name. The row the dataset stands on, the lone one
 * or the operator's choice, supplies the codes written to the job. The dialog has to stay alive
 * until the print call returns.
 */
#include <framework/impressaodocumento.h>

#include <core/clientdataset.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialog>

#include <memory>

namespace ImpressaoDocumento {

Resultado Imprime(QWidget *owner, const QString &tipoDocto, TConfiguraImpressao &job)
{
    const QString classe = QStringLiteral("TFrmImpressao");
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning().noquote() << "Impressão de documento: a tela" << classe << "não está neste programa; documento tipo"
                             << tipoDocto << "não impresso.";
        Messages::information(QStringLiteral("Imprimir: esta função ainda não está disponível nesta versão do sistema."));
        return Resultado::Indisponivel;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives back the wait cursor on every return path. The flag keeps an early restaura() and the
    // destructor from popping Qt's override stack twice.
    struct Cursor {
        bool ativo = true;
        void restaura()
        {
            if (ativo)
                QGuiApplication::restoreOverrideCursor();
            ativo = false;
        }
        ~Cursor() { restaura(); }
    } cursor;
    TParametro parametro;
    parametro.AOwner = owner;
    parametro.Modal = true;
    parametro.Parametro = tipoDocto;
    TAberturaTela semMostrar;
    semMostrar.abrirTela = false;
    std::unique_ptr<QWidget> dialogo(TFormulario::Abre(classe, parametro, semMostrar));
    if (!dialogo)
        return Resultado::Indisponivel;
    TClientDataSet *modelos = dialogo->findChild<TClientDataSet *>(QStringLiteral("CDSRelatorio"));
    // An empty list has nothing to choose from.
    if (modelos && modelos->Active() && modelos->IsEmpty()) {
        cursor.restaura();
        Messages::information(QStringLiteral("Documento %1 não cadastrado!").arg(tipoDocto));
        return Resultado::NaoCadastrado;
    }
    // One row skips the dialog; three rows, or a dataset that is missing or closed, show it.
    bool escolhido = modelos && modelos->Active() && modelos->RecordCount() == 1;
    if (!escolhido) {
        auto *janela = qobject_cast<QDialog *>(dialogo.get());
        cursor.restaura();
        escolhido = janela && Messages::execModal(janela) == QDialog::Accepted;
        // The wait cursor comes back for the printing, and the flag is raised again so that the
        // destructor removes it.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        cursor.ativo = true;
    }
    if (!escolhido || !modelos || !modelos->Active() || modelos->IsEmpty())
        return Resultado::Desistiu;
    job.fCodigoDocto = modelos->FieldByName(QStringLiteral("DOC_DOT"))->AsInteger();
    job.fCodigoRelatorio = modelos->FieldByName(QStringLiteral("DOC_COD"))->AsInteger();
    // A direct call finishes before invokeMethod returns, so the pointer to the caller's job stays
    // valid throughout.
    QMetaObject::invokeMethod(dialogo.get(), "ImprimeDocumento", Qt::DirectConnection,
                              Q_ARG(TConfiguraImpressao *, &job), Q_ARG(bool, false));
    return Resultado::Impresso;
}

} // namespace ImpressaoDocumento
