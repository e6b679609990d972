#include <platform/relogio.h>

#include <QtCore/QTimeZone>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstRelogio : public QObject {
    Q_OBJECT

private slots:
    // Every reading of a fixed clock names the same moment, the epoch counts included: the
    // printer's tape takes its times from the milliseconds, a note from the local time.
    void fixedClockReadEveryWay()
    {
        const QDateTime momento(QDate(2026, 3, 9), QTime(23, 59, 58, 250), QTimeZone(-3 * 3600));
        const RelogioFixo relogio(momento, true);
        QCOMPARE(Relogio::msDesdeEpoca(), momento.toMSecsSinceEpoch());
        QCOMPARE(Relogio::segundosDesdeEpoca(), momento.toSecsSinceEpoch());
        QCOMPARE(Relogio::agoraUtc(), momento.toUTC());
        QCOMPARE(Relogio::agoraUtc().timeSpec(), Qt::UTC);
        QCOMPARE(Relogio::agora(), momento);
    }

    // Without a fixed clock the readings follow the machine's, and the clock found before a
    // fixed one comes back with it.
    void machineClockBackAfterFixed()
    {
        {
            const RelogioFixo relogio(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), true);
            QCOMPARE(Relogio::hoje(), QDate(2001, 1, 1));
        }
        const qint64 antes = QDateTime::currentMSecsSinceEpoch();
        const qint64 ms = Relogio::msDesdeEpoca();
        const qint64 s = Relogio::segundosDesdeEpoca();
        const QDateTime utc = Relogio::agoraUtc();
        const qint64 depois = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(antes <= ms && ms <= depois);
        QVERIFY(antes / 1000 <= s && s <= depois / 1000);
        QVERIFY(antes <= utc.toMSecsSinceEpoch() && utc.toMSecsSinceEpoch() <= depois);
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(Relogio::agora().toMSecsSinceEpoch() - depois) < 60 * 1000);
    }
};

PDV_TEST_GUILESS_MAIN(TstRelogio)
#include "tst_relogio.moc"
