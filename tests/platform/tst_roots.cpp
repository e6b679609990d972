/*
 * Checks how PlatformRoots takes its folders from environment variables and maps Windows paths to
 * folders under them. QTest runs init() before each test function and data row, so the variable
 * unset in defaultsUnderXdg() is back for the mapping rows.
 */
#include <platform/roots.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstRoots : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        qputenv("PDV_DATA_ROOT", "/srv/dados");
        qputenv("PDV_USER_ROOT", "/home/caixa/perfil");
        // This value ends in a slash and the data root does not, yet both results must end in
        // exactly one.
        qputenv("PDV_DOCUMENTS_ROOT", "/srv/docs/");
    }

    void rootsFromEnvironment()
    {
        QCOMPARE(PlatformRoots::allUsersData(), QStringLiteral("/srv/dados/"));
        QCOMPARE(PlatformRoots::publicDocuments(), QStringLiteral("/srv/docs/"));
    }

    void defaultsUnderXdg()
    {
        qunsetenv("PDV_DATA_ROOT");
        qputenv("XDG_DATA_HOME", "/tmp/xdg");
        QCOMPARE(PlatformRoots::allUsersData(), QStringLiteral("/tmp/xdg/zelto-pdv/ProgramData/"));
    }

    void mapWindowsPath_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marcador em documentos públicos") << "C:\\Users\\Public\\Documents\\desenv.zlt" << "/srv/docs/desenv.zlt";
        QTest::newRow("dados de todos os usuários") << "C:\\ProgramData\\Zelto\\x.ini" << "/srv/dados/Zelto/x.ini";
        // The prefix matches in lower case too, and the user name "joao" is dropped.
        QTest::newRow("perfil do usuário") << "c:\\users\\joao\\AppData\\a.txt" << "/home/caixa/perfil/AppData/a.txt";
        // The drive letter becomes a folder, C, under the data root.
        QTest::newRow("outra pasta do disco") << "C:\\MONITOR\\Leitura.txt" << "/srv/dados/C/MONITOR/Leitura.txt";
        QTest::newRow("caminho relativo") << "TEF\\log.txt" << "TEF/log.txt";
    }

    void mapWindowsPath()
    {
        QFETCH(QString, windows);
        QFETCH(QString, expected);
        QCOMPARE(PlatformRoots::mapWindowsPath(windows), expected);
    }
};

PDV_TEST_GUILESS_MAIN(TstRoots)
#include "tst_roots.moc"
