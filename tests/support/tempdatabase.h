// A fresh embedded database file per test.
#pragma once

#include <core/fbdatabase.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <memory>

namespace TestSupport {

// Points FIREBIRD_LOCK at one folder under PDV_TEST_TMP, so every test process
// that opens the same file shares the embedded engine's lock tables. Call before
// the first attach (TempDatabase does).
void useTestLockFolder();

// Gives an empty database (a copy of one made by the layer's own create: page size 4096,
// ISO8859_1) in a temporary folder under PDV_TEST_TMP and keeps an attachment to it. The
// folder and the file go away with the object.
class TempDatabase {
public:
    explicit TempDatabase(const QString &fileName = QStringLiteral("test.fdb"));
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    FbConnectParams params() const;
    FbDatabase &db() { return *m_db; }
    // A second, independent attachment to the same file.
    std::unique_ptr<FbDatabase> attachNew() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<FbDatabase> m_db;
};

} // namespace TestSupport
