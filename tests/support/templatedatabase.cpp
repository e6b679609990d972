/*
 * Hands tests their database files by copying a template that the first process to need it builds.
 * copyTo() and copyEmptyTo() share copyReady() and differ only in the template's name and the
 * function that builds it. VersaoRecorder stands in for the user during an upgrade: it keeps what
 * the engine says and replies with a preset answer.
 */
#include "templatedatabase.h"

#include "tempdatabase.h"
#include "testsupport.h"

#include <core/sistema.h>
#include <schema/progressoversao.h>
#include <schema/steplibrary.h>
#include <schema/versaosistema.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLockFile>

namespace TestSupport {

// The name carries the first 16 characters of the schema's fingerprint and the page size, so a
// template made for another schema or page size is never picked up.
QString TemplateDatabase::templatePath()
{
    const QString dir = tempRoot() + QStringLiteral("/template-db");
    return dir + QStringLiteral("/template-") + QString::fromLatin1(Schema::schemaFingerprint().left(16))
           + QStringLiteral("-%1.fdb").arg(FbDatabase::kPageSize);
}

namespace {

// Copies the ready file target to path, building it first with build(file) when no process has;
// a copy gets forced writes when the run asks for them.
bool copyReady(const QString &target, void (*build)(const QString &file), const QString &path, QString *error)
{
    useTestLockFolder();
    QDir().mkpath(QFileInfo(target).absolutePath());
    QLockFile lock(target + QStringLiteral(".lock"));
    // Held until return, so the copying is serialised too. A build must take less than these ten
    // minutes, after which a waiting process may treat the lock as stale; QLockFile's default is
    // 30 seconds.
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.lock()) {
        if (error)
            *error = QStringLiteral("template lock failed");
        return false;
    }
    if (!QFile::exists(target)) {
        // With process id 1234, "empty-4096.fdb" is built as "empty-4096.fdb.1234.tmp"; a leftover
        // under that name goes first.
        const QString building =
            target + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp");
        QFile::remove(building);
        try {
            build(building);
        } catch (const std::exception &e) {
            QFile::remove(building);
            if (error) {
                auto fb = dynamic_cast<const FbError *>(&e);
                *error = fb ? fb->message() : QString::fromUtf8(e.what());
            }
            return false;
        }
        // The final name appears only once the build has succeeded, so the exists() test above
        // never takes a half-built file for a template.
        if (!QFile::rename(building, target)) {
            if (error)
                *error = QStringLiteral("cannot rename the template");
            return false;
        }
    }
    // QFile::copy() refuses to overwrite, so a file already at path is removed first.
    QFile::remove(path);
    const bool ok = QFile::copy(target, path);
    // The copy takes over the template's permissions; the test needs to write to its own.
    if (ok)
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (ok && forcedWrites()) {
        try {
            FbServices(QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")).setForcedWrites(path, true);
        } catch (const FbError &e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    if (!ok && error)
        *error = QStringLiteral("cannot copy the template to ") + path;
    return ok;
}

void createEmpty(const QString &file)
{
    FbDatabase db;
    FbConnectParams params;
    params.database = file;
    params.password = QStringLiteral("masterkey");
    params.forcedWrites = false;  // copies say whether they want it
    db.create(params);
    // The file must be closed before it is renamed or opened by the upgrade engine.
    db.detach();
}

void createUpgraded(const QString &file)
{
    createEmpty(file);
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.SetUrlConexao(file);
    engine.SetVersaoSistema();
    engine.FreeConexao();
}

} // namespace

bool TemplateDatabase::copyTo(const QString &path, QString *error)
{
    return copyReady(templatePath(), createUpgraded, path, error);
}

bool TemplateDatabase::copyEmptyTo(const QString &path, QString *error)
{
    return copyReady(tempRoot() + QStringLiteral("/template-db/empty-%1.fdb").arg(FbDatabase::kPageSize), createEmpty,
                     path, error);
}

bool VersaoRecorder::confirm(const QString &text)
{
    confirms << text;
    return answer;
}

void VersaoRecorder::information(const QString &text)
{
    informations << text;
}

void VersaoRecorder::error(const QString &text)
{
    errors << text;
}

// Blocks until the worker ends, and reads its texts only then. progressTexts and finalText are
// replaced by each run, while progressRuns keeps counting.
bool VersaoRecorder::runProgress(TVersao &engine)
{
    ++progressRuns;
    TProcessoVersaoRun run(engine);
    run.start();
    const bool ok = run.wait();
    progressTexts = run.texts();
    finalText = ok ? run.rules().concluido() : run.rules().errorText();
    return ok;
}

} // namespace TestSupport
