/*
 * Decides where the warning's text starts by its number of lines and finds the alert sound file,
 * without touching a widget.
 */
#include <sale/feravisoproduto_rules.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace AvisoProduto {

int topoMensagem(const QString &mensagem)
{
    // Line breaks are what count: an empty message is one line, and a trailing break adds one.
    const qsizetype linhas = mensagem.split(QLatin1Char('\n')).size();
    if (linhas <= 1)
        return 152;
    if (linhas <= 3)
        return 120;
    return 32;
}

QString arquivoSom(const QString &pastaDados)
{
    const QString arquivo = QDir(pastaDados).filePath(QStringLiteral("Erro.wav"));
    return QFileInfo::exists(arquivo) ? arquivo : QString();
}

} // namespace AvisoProduto
