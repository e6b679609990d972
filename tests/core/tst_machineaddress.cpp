#include <core/machineaddress.h>

#include <QtCore/QRegularExpression>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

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
