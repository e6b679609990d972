/*
 * Answers the registration screens from the running program: the cloud question goes to a client
 * built for that call, and the main frame is looked up among the application's top-level widgets
 * each time, so no pointer to a closed frame is kept.
 */
#include <shell/servicoscadastro.h>

#include <cloud/webservicenuvem.h>
#include <cloud/zeltonuvemapi.h>
#include <core/sistema.h>
#include <shell/principal.h>

#include <core/fbdatabase.h>

#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>

QString ServicosCadastroPrograma::UtilizaMaloteJson()
{
    // A handle of its own for the one question.
    return TWebServiceNuvem(WebServiceNuvemConfig::daInstalacao())
        .GetAzureUtilizaMaloteJson(installationCredential(InstallationCredential::CloudToken), contratoInstalacao());
}

bool ServicosCadastroPrograma::MenuProdutoVisivel() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<TFrmPrincipalPAF *>(w))
            if (QAction *a = frame->acao(QStringLiteral("MenCadProduto")))
                return a->isVisible();
    // Also reached when a frame is open but has no action of that name, so a missing item counts
    // as visible.
    return true;
}

std::unique_ptr<FbDatabase> ServicosCadastroPrograma::ConectaMatriz()
{
    qWarning("Picture viewer: this station has no head-office connection");
    return nullptr;
}

void ServicosCadastroPrograma::AbreArquivo(const QString &caminho)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)))
        qWarning("The desktop could not open the picture file");
}

void ServicosCadastroPrograma::MostraTarefasPrincipal(int qtd)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<TFrmPrincipalPAF *>(w)) {
            // The first frame found takes the count; with none open it is dropped.
            frame->MostraTarefasPrincipal(qtd);
            return;
        }
}
