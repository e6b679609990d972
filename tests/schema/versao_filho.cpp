// One upgrade run in a process of its own, for the kill test: brings the database named by the
// first argument to the current version through the start-up check, answering its question
// with Yes. Exit 0 when the database ends up to date; 1 with the engine's messages on stderr.
#include <core/sistema.h>
#include <schema/versaosistema.h>

#include <tests/support/templatedatabase.h>

#include <QtCore/QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    TestSupport::VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setInteraction(&rec);
    // PDV_VERSAO_TRACE=1 prints the engine's trace, to follow a run that failed.
    if (qEnvironmentVariableIsSet("PDV_VERSAO_TRACE")) {
        engine.SetLog([](const QString &line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); });
        engine.setBeforeStepHook(
            [](const QString &number) { std::fprintf(stderr, "step %s\n", qUtf8Printable(number)); });
    }
    const int result = engine.Atualiza(app.arguments().at(1));
    for (const QString &e : rec.errors + rec.informations)
        std::fprintf(stderr, "%s\n", qUtf8Printable(e));
    return result == 1 || result == 3 ? 0 : 1;
}
