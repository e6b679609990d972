// Entry of the till program.
#include "mainwindow.h"

#include <platform/roots.h>

#include <QtWidgets/QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vezidazozo"));
    const QString dbPath = PlatformRoots::allUsersData() + QStringLiteral("Zelto/vezidazozo/vezidazozo.fdb");
    MainWindow window;
    window.openDatabase(dbPath);
    window.show();
    return app.exec();
}
