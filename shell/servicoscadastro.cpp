#include <shell/servicoscadastro.h>

#include <core/check.h>
#include <shell/principal.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>

QString ServicosCadastroPrograma::UtilizaMaloteJson() { PDV_SERVICO_AUSENTE("nuvem: malote JSON"); }

bool ServicosCadastroPrograma::MenuProdutoVisivel() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<TFrmPrincipalPAF *>(w))
            if (QAction *a = frame->acao(QStringLiteral("MenCadProduto")))
                return a->isVisible();
    return true;
}
