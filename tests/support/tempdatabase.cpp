#include "tempdatabase.h"

#include "templatedatabase.h"
#include "testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace TestSupport {

void useTestLockFolder()
{
    const QString folder = tempRoot() + QStringLiteral("/firebird-lock");
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    // The injected conflicts wait on their own attachment: a second, not the engine's ten.
    if (!qEnvironmentVariableIsSet("PDV_FB_DEADLOCK_TIMEOUT"))
        qputenv("PDV_FB_DEADLOCK_TIMEOUT", "1");
}

TempDatabase::TempDatabase(const QString &fileName)
    : m_dir(tempRoot() + QStringLiteral("/db-XXXXXX"))
    , m_path(m_dir.filePath(fileName))
    , m_db(std::make_unique<FbDatabase>())
{
    useTestLockFolder();
    if (!m_dir.isValid())
        throw FbError(QStringLiteral("Não foi possível criar a pasta temporária em %1.").arg(tempRoot()));
    // A copy of one empty database made per run: creating one costs the engine several times an attach.
    QString erro;
    if (!TemplateDatabase::copyEmptyTo(m_path, &erro))
        throw FbError(erro);
    m_db->attach(params());
}

TempDatabase::~TempDatabase()
{
    m_db.reset();
}

FbConnectParams TempDatabase::params() const
{
    FbConnectParams p;
    p.database = m_path;
    p.password = QStringLiteral("masterkey");
    p.forcedWrites = forcedWrites();
    return p;
}

std::unique_ptr<FbDatabase> TempDatabase::attachNew() const
{
    auto db = std::make_unique<FbDatabase>();
    db->attach(params());
    return db;
}

} // namespace TestSupport
