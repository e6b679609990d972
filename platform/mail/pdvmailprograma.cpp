/*
 * Hands a message to a desktop mail program as command-line arguments: Argumentos builds the list,
 * and Envia takes its first entry as the program, runs it and turns a failed start, a timeout or a
 * bad exit into PdvError.
 */
#include "pdvmailprograma.h"

#include <platform/pdverror.h>

#include <QtCore/QProcess>

QStringList TPdvMailPrograma::Argumentos() const
{
    QStringList r = QProcess::splitCommand(Comando);
    r << QStringLiteral("--utf8");
    for (const QString &e : CopiasOcultas)
        if (!e.trimmed().isEmpty())
            r << QStringLiteral("--bcc") << e.trimmed();
    r << QStringLiteral("--subject") << Assunto << QStringLiteral("--body") << Corpo;
    if (!Anexo.isEmpty())
        r << QStringLiteral("--attach") << Anexo;
    return r;
}

void TPdvMailPrograma::Envia() const
{
    QStringList args = Argumentos();
    // Argumentos adds its options even to a blank Comando, so the list alone would not show it;
    // without the second test "--utf8" would be started as the program.
    if (args.size() < 2 || Comando.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Programa de e-mail não configurado."));
    const QString programa = args.takeFirst();
    QProcess p;
    p.start(programa, args);
    if (!p.waitForStarted(TimeoutMs))
        throw PdvError(QStringLiteral("Não foi possível abrir o programa de e-mail: ") + p.errorString());
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        throw PdvError(QStringLiteral("O programa de e-mail não respondeu."));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw PdvError(QStringLiteral("O programa de e-mail recusou a mensagem: ")
                       + QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
}
