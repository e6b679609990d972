/*
 * Exercises the rule that lets one copy of a program run at a time, mostly with two
 * TInstaciaSistema objects standing for two copies. Objects that share a name and a folder compete
 * for one lock; another name, or a lock already released, brings no conflict. One case starts the
 * real program as the second copy. The roots exported once at the start hold for the whole run,
 * while the marker file that allows a second copy is removed before each test.
 */
#include <shell/instancia.h>

#include <core/sistema.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

class TstInstancia : public QObject {
    Q_OBJECT

    QTemporaryDir m_roots{TestSupport::tempRoot() + QStringLiteral("/instancia-XXXXXX")};

    // The marker lies under the documents root that initTestCase exports. Its presence alone is
    // the switch: the test creates it empty.
    QString multiTela() const { return m_roots.filePath(QStringLiteral("docs/multitela.dsm")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_roots.isValid());
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_roots.filePath(QStringLiteral("data"))));
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_roots.filePath(QStringLiteral("user"))));
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots.filePath(QStringLiteral("docs"))));
        // QTemporaryDir creates its own top folder only, and opening a file for writing does not
        // create missing parents, so docs has to exist before segundaCopia writes the marker.
        QDir().mkpath(m_roots.filePath(QStringLiteral("docs")));
    }
    // Qt Test calls init before each data row as well, so the marker of the second row cannot
    // reach the tests that follow. A missing file is no error here, as the result is ignored.
    void init() { QFile::remove(multiTela()); }

    void segundaCopia_data()
    {
        QTest::addColumn<bool>("comMultiTela");
        QTest::addColumn<bool>("segundaSegue");
        QTest::newRow("sem multitela a segunda encerra e traz a primeira") << false << false;
        QTest::newRow("com multitela as duas rodam") << true << true;
    }
    void segundaCopia()
    {
        QFETCH(bool, comMultiTela);
        QFETCH(bool, segundaSegue);
        if (comMultiTela) {
            QFile f(multiTela());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/lock-XXXXXX"));
        TInstaciaSistema primeira(*TSistema::GetInstance(), QStringLiteral("vezidazozo"), pasta.path());
        QVERIFY(primeira.CodigoHandle() != 0);
        QVERIFY(!primeira.jaExiste());
        QVERIFY(primeira.Validacao());
        // The spy is connected before segunda exists, because the request may come as soon as
        // segunda.Validacao() runs.
        QSignalSpy trazer(&primeira, &TInstaciaSistema::raiseRequested);

        TInstaciaSistema segunda(*TSistema::GetInstance(), QStringLiteral("vezidazozo"), pasta.path());
        QVERIFY(segunda.CodigoHandle() != 0);
        QVERIFY(segunda.jaExiste());
        QCOMPARE(segunda.Validacao(), segundaSegue);
        if (segundaSegue) {
            // Absence needs time to show: the event loop runs for 200 ms and the count must still
            // be 0.
            QTest::qWait(200);
            QCOMPARE(trazer.count(), 0);
        } else {
            QVERIFY(trazer.wait(5000));
            QCOMPARE(trazer.count(), 1);
        }
    }

    void outroSistemaNaoConflita()
    {
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/lock-XXXXXX"));
        TInstaciaSistema a(*TSistema::GetInstance(), QStringLiteral("vezidazozo"), pasta.path());
        TInstaciaSistema b(*TSistema::GetInstance(), QStringLiteral("vidurid"), pasta.path());
        QVERIFY(a.Validacao());
        QVERIFY(!b.jaExiste());
        QVERIFY(b.Validacao());
    }

    void depoisQueAPrimeiraTerminaANovaEhPrimeira()
    {
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/lock-XXXXXX"));
        {
            // The inner scope destroys primeira before nova is made. The lock must go with the
            // object, or nova would be second in the same folder.
            TInstaciaSistema primeira(*TSistema::GetInstance(), QStringLiteral("vezidazozo"), pasta.path());
            QVERIFY(primeira.Validacao());
        }
        TInstaciaSistema nova(*TSistema::GetInstance(), QStringLiteral("vezidazozo"), pasta.path());
        QVERIFY(!nova.jaExiste());
        QVERIFY(nova.Validacao());
    }

    // Without a folder given, the lock and the socket live in the program's user root, not in a
    // folder of the desktop session.
    void travaNaRaizDoUsuario()
    {
        TInstaciaSistema padrao(*TSistema::GetInstance(), QStringLiteral("vezidazozo"));
        QVERIFY(padrao.CodigoHandle() != 0);
        QVERIFY(padrao.Validacao());
        const QString raiz = m_roots.filePath(QStringLiteral("user"));
        QVERIFY(QFile::exists(QDir(raiz).filePath(QStringLiteral("vezidazozo.lock"))));
        QCOMPARE(QFileInfo(padrao.nomeServidor()).absolutePath(), QFileInfo(raiz).absoluteFilePath());
    }

    void programaRealEncerraSemJanela()
    {
        // The user root is where the program keeps its lock and socket.
        QTemporaryDir runtime(TestSupport::tempRoot() + QStringLiteral("/runtime-XXXXXX"));
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test process holds the lock in the folder that the child receives as PDV_USER_ROOT,
        // so the child finds itself second.
        TInstaciaSistema primeira(*TSistema::GetInstance(), QStringLiteral("vezidazozo"), runtime.path());
        QVERIFY(primeira.Validacao());
        QSignalSpy trazer(&primeira, &TInstaciaSistema::raiseRequested);

        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_USER_ROOT"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("PDV_SYSTEM_NAME"));
        programa.setProcessEnvironment(env);
        programa.start(TestSupport::buildPath("PDV_PROGRAMA"), {});
        QVERIFY(programa.waitForStarted(10000));
        QVERIFY(trazer.wait(20000));
        // It may have ended already while the raise request was awaited.
        if (programa.state() != QProcess::NotRunning && !programa.waitForFinished(20000)) {
            // QFAIL leaves the function at once, so the child is ended and waited for first.
            programa.kill();
            programa.waitForFinished();
            QFAIL("the second copy did not end");
        }
        // It says why it did not open, and its exit code says it did not run.
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 1);
        QVERIFY2(QString::fromLocal8Bit(programa.readAllStandardError())
                     .contains(TextoCopiaEmExecucao(QStringLiteral("vezidazozo"))),
                 "no word on the standard error");
    }
};

PDV_TEST_GUILESS_MAIN(TstInstancia)
#include "tst_instancia.moc"
