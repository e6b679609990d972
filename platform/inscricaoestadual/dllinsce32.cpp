/*
 * Routes one check call to either a function resolved from a loaded library or the rules compiled
 * in, through a single function pointer.
 */
#include "dllinsce32.h"
#include "regras.h"

#include <QtCore/QLibrary>

namespace {

int builtInEntry(const char *inscricao, const char *uf)
{
    return InscricaoEstadualRegras::consiste(inscricao ? inscricao : "", uf ? uf : "");
}

} // namespace

DllInscE32::~DllInscE32()
{
    // Destroying a QLibrary leaves the file loaded, so the unload is explicit. The built-in
    // variant holds no library and skips it.
    if (m_library)
        m_library->unload();
}

std::unique_ptr<DllInscE32> DllInscE32::open(const QString &fileName, LoadError *error)
{
    auto library = std::make_unique<QLibrary>(fileName);
    // The file keeps the Windows name ("DllInscE32.Dll"), so no suffix is guessed.
    library->setFileNameAndVersion(fileName, QString());
    if (!library->load()) {
        if (error)
            *error = LoadError::CannotLoad;
        return nullptr;
    }
    auto entry = reinterpret_cast<Entry>(library->resolve("ConsisteInscricaoEstadual"));
    if (!entry) {
        library->unload();
        if (error)
            *error = LoadError::NoEntryPoint;
        return nullptr;
    }
    std::unique_ptr<DllInscE32> dll(new DllInscE32);
    // The entry point lives in the loaded library's code, so the object takes ownership to keep
    // m_entry callable for its whole life.
    dll->m_library = std::move(library);
    dll->m_entry = entry;
    if (error)
        *error = LoadError::None;
    return dll;
}

std::unique_ptr<DllInscE32> DllInscE32::builtIn()
{
    std::unique_ptr<DllInscE32> dll(new DllInscE32);
    dll->m_entry = builtInEntry;
    return dll;
}

int DllInscE32::ConsisteInscricaoEstadual(const QByteArray &inscricao, const QByteArray &uf) const
{
    return m_entry(inscricao.constData(), uf.constData());
}
