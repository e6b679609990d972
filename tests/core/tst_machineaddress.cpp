#include <core/machineaddress.h>

#include <tests/support/testmain.h>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtTest/QTest>

class TstMachineAddress : public QObject {
    Q_OBJECT
private slots:
    void macAddressForm()
    {
        const QString mac = GetMacAddress();
        // Empty on a machine without a network card; otherwise six upper-case pairs.
        if (!mac.isEmpty())
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$")).match(mac).hasMatch(), qPrintable(mac));
        QCOMPARE(GetMacAddress(), mac);
    }

    // Two stations on one machine, each with its own data folder, hold records apart; one
    // station keeps its identity from one start to the next, also with no network card.
    void stationIdentityPerDataFolder()
    {
        const QByteArray antes = qgetenv("PDV_DATA_ROOT");
        qputenv("PDV_DATA_ROOT", "/srv/estacao1/data");
        const QString um = GetIdentificacaoEstacao();
        QCOMPARE(GetIdentificacaoEstacao(), um);
        qputenv("PDV_DATA_ROOT", "/srv/estacao1/data/");
        QCOMPARE(GetIdentificacaoEstacao(), um);
        qputenv("PDV_DATA_ROOT", "/srv/estacao2/data");
        const QString dois = GetIdentificacaoEstacao();
        if (antes.isEmpty())
            qunsetenv("PDV_DATA_ROOT");
        else
            qputenv("PDV_DATA_ROOT", antes);
        QVERIFY(um != dois);
        for (const QString &id : {um, dois}) {
            QVERIFY2(id.startsWith(GetMacAddress() + QLatin1Char('/')) && id.size() == GetMacAddress().size() + 9,
                     qPrintable(id));
            QVERIFY(id.size() <= 60);
        }
    }

    void addressAndHostName()
    {
        const QString identity = GetIPMaquinaLocal();
        const int bar = identity.indexOf(QLatin1Char('|'));
        QVERIFY2(bar > 0, qPrintable(identity));
        QHostAddress address;
        QVERIFY(address.setAddress(identity.left(bar)));
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        QCOMPARE(identity.mid(bar + 1), QHostInfo::localHostName());
    }
};

PDV_TEST_GUILESS_MAIN(TstMachineAddress)
#include "tst_machineaddress.moc"
