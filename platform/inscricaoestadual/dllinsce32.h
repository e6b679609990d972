// The state-registration check library that the registration screens call.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

class QLibrary;

// DllInscE32 is the seam to the library that knows each state's registration rules.
// open() loads a shared library from a file and binds its entry point
// "ConsisteInscricaoEstadual" (two single-byte texts in, 1 for refused); builtIn()
// answers with our own rules, used when no library file was installed. The library is
// released when the object goes. It never shows anything.
class DllInscE32 {
public:
    ~DllInscE32();
    DllInscE32(const DllInscE32 &) = delete;
    DllInscE32 &operator=(const DllInscE32 &) = delete;

    enum class LoadError { None, CannotLoad, NoEntryPoint };

    // Loads the file; on failure answers null and sets error.
    static std::unique_ptr<DllInscE32> open(const QString &fileName, LoadError *error);
    static std::unique_ptr<DllInscE32> builtIn();

    // 1 = refused, anything else = accepted.
    int ConsisteInscricaoEstadual(const QByteArray &inscricao, const QByteArray &uf) const;

private:
    DllInscE32() = default;
    using Entry = int (*)(const char *, const char *);
    std::unique_ptr<QLibrary> m_library;
    Entry m_entry = nullptr;
};
