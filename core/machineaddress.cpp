/*
 * Turns the network interfaces and host name reported by Qt into texts that identify this station.
 * GetIdentificacaoEstacao builds on GetMacAddress, while GetIPMaquinaLocal walks the interfaces
 * itself with a looser filter, because it may need the loopback address. Nothing is kept between
 * calls, so each one reads the interfaces again.
 */
#include "machineaddress.h"

#include <platform/roots.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>

#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkInterface>

namespace {

bool usable(const QNetworkInterface &nic)
{
    const auto flags = nic.flags();
    return nic.isValid() && flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack);
}

} // namespace

QString GetMacAddress()
{
    // Interfaces in the order the system lists them, so the answer stays the same
    // from one call to the next.
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        if (!usable(nic))
            continue;
        // Six two-digit pairs and five separators make the 17 characters tested below.
        const QString address = nic.hardwareAddress();
        // Six pairs only; tunnels and the like give other forms or zeros.
        if (address.size() != 17 || address == QLatin1String("00:00:00:00:00:00"))
            continue;
        return address.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return QString();
}

QString GetIdentificacaoEstacao()
{
    // cleanPath drops a trailing or doubled slash, so different spellings of one folder give the
    // same digest. Without a usable card the text starts at "/" and the folder alone tells
    // stations apart.
    const QByteArray pasta = QDir::cleanPath(PlatformRoots::allUsersData()).toUtf8();
    return GetMacAddress() + QLatin1Char('/')
           + QString::fromLatin1(QCryptographicHash::hash(pasta, QCryptographicHash::Sha1).toHex().left(8)).toUpper();
}

QString GetIPMaquinaLocal()
{
    QString address;
    QString loopback;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        if (!nic.isValid() || !nic.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (ip.isLoopback()) {
                if (loopback.isEmpty())
                    loopback = ip.toString();
            } else if (address.isEmpty()) {
                address = ip.toString();
            }
        }
    }
    // With no IPv4 address at all, loopback is empty too and the result starts with "|".
    if (address.isEmpty())
        address = loopback;
    return address + QLatin1Char('|') + QHostInfo::localHostName();
}
