/*
 * Asks for the support password in a masked box and compares the answer with the installation
 * credential, ignoring case and outer spaces.
 */
#include <access/senhasuporte.h>

#include <core/messages.h>
#include <core/sistema.h>

bool pedeSenhaSuporteInput(const QString &titulo)
{
    InputRequest pedido;
    pedido.caption = titulo;
    pedido.prompt = QStringLiteral("Digite a senha da Zelto:");
    pedido.passwordChar = QLatin1Char('*');
    const InputReply resposta = Messages::input(pedido);
    const QString senha = resposta.text.toUpper().left(8).trimmed();
    const QString esperada = installationCredential(InstallationCredential::SupportPassword).trimmed().toUpper();
    // An unset credential must match nothing; without the first test an empty answer would equal
    // it and pass.
    if (!esperada.isEmpty() && senha == esperada)
        return true;
    if (!senha.isEmpty())
        Messages::information(QStringLiteral("Senha inválida!"));
    return false;
}
