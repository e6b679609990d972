// The storage services' emulators the cloud storage tests talk REST to: Azurite (Azure blobs and
// tables) and s3rver (S3), npm packages that scripts/pdv installs into the build folder. Each
// runs as a child of the test on free loopback ports with a data folder of its own and is
// stopped by its process id.
#pragma once

#include <QtCore/QString>

#include <memory>

class QProcess;

class StoragePeer {
public:
    enum class Kind { Azurite, S3rver };
    StoragePeer(Kind kind, const QString &folder);
    ~StoragePeer();
    StoragePeer(const StoragePeer &) = delete;
    StoragePeer &operator=(const StoragePeer &) = delete;

    // False with the reason when the package is not installed or the service did not come up.
    bool start(QString *why);
    void stop();

    // The account the service knows: Azurite's is made for the run with a random key; s3rver
    // knows only its own fixed test credentials.
    QString account() const { return m_account; }
    QString key() const { return m_key; }
    // Base addresses: the blob (or S3) service and, for Azurite, the table service.
    QString url() const;
    QString tableUrl() const;

private:
    Kind m_kind;
    QString m_folder;
    QString m_account, m_key;
    quint16 m_port = 0, m_tablePort = 0;
    std::unique_ptr<QProcess> m_process;
};
