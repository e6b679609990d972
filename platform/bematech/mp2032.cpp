/*
 * Hands out one FormataTX library for the run: the real DLL when it loads and has the entry,
 * otherwise an emulator that records the calls. Callers reach it through mp2032(), which picks the
 * library at its first use and keeps it, unless setMp2032 has put another in front.
 */
#include "mp2032.h"

#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

namespace {

Mp2032 *g_biblioteca = nullptr;

class Mp2032Carregada final : public Mp2032 {
public:
    using Entrada = int (*)(const char *, int, int, int, int, int);
    Mp2032Carregada(std::unique_ptr<QLibrary> lib, Entrada e) : m_lib(std::move(lib)), m_entrada(e) {}
    // Destroying a QLibrary does not unload it, so the unload is explicit; it runs before m_lib
    // goes, and m_entrada is dead from then on.
    ~Mp2032Carregada() override { m_lib->unload(); }
    int FormataTX(const QByteArray &texto, int a, int b, int c, int d, int e) override
    {
        return m_entrada(texto.constData(), a, b, c, d, e);
    }

private:
    std::unique_ptr<QLibrary> m_lib;
    Entrada m_entrada;
};

} // namespace

Mp2032::~Mp2032() = default;

std::unique_ptr<Mp2032> Mp2032::carrega(const QString &arquivo)
{
    if (!QFileInfo::exists(arquivo))
        return nullptr;
    auto lib = std::make_unique<QLibrary>();
    lib->setFileNameAndVersion(arquivo, QString());
    if (!lib->load())
        return nullptr;
    auto entrada = reinterpret_cast<Mp2032Carregada::Entrada>(lib->resolve("FormataTX"));
    // A library without the entry is unloaded here, as dropping the QLibrary object would leave it
    // in memory.
    if (!entrada) {
        lib->unload();
        return nullptr;
    }
    return std::make_unique<Mp2032Carregada>(std::move(lib), entrada);
}

Mp2032Emulator::Mp2032Emulator(const QString &arquivoCaptura) : m_arquivo(arquivoCaptura) {}

int Mp2032Emulator::FormataTX(const QByteArray &texto, int tipoLetra, int italico, int sublinhado, int expandido,
                              int enfatizado)
{
    m_chamadas.append({texto, tipoLetra, italico, sublinhado, expandido, enfatizado});
    if (!m_arquivo.isEmpty()) {
        QDir().mkpath(QFileInfo(m_arquivo).absolutePath());
        QFile f(m_arquivo);
        if (f.open(QIODevice::Append)) {
            // The text "AB" with 1, 0, 0, 0, 0 becomes the line "FormataTX 4142 1 0 0 0 0"; hex
            // keeps control bytes from breaking the line.
            f.write("FormataTX " + texto.toHex() + ' ' + QByteArray::number(tipoLetra) + ' ' + QByteArray::number(italico)
                    + ' ' + QByteArray::number(sublinhado) + ' ' + QByteArray::number(expandido) + ' '
                    + QByteArray::number(enfatizado) + '\n');
        }
    }
    return 1;
}

QByteArray Mp2032Emulator::bytes() const
{
    QByteArray b;
    for (const Chamada &c : m_chamadas)
        b += c.texto;
    return b;
}

Mp2032 &mp2032()
{
    // Looked at on every call and before the static, so a replacement set early keeps the DLL from
    // being loaded at all.
    if (g_biblioteca)
        return *g_biblioteca;
    static std::unique_ptr<Mp2032> programa = [] {
        std::unique_ptr<Mp2032> lib = Mp2032::carrega(PlatformRoots::programFolder() + QStringLiteral("MP2032.DLL"));
        if (!lib)
            lib = std::make_unique<Mp2032Emulator>(PlatformRoots::allUsersData() + QStringLiteral("mp2032/FormataTX.txt"));
        return lib;
    }();
    return *programa;
}

void setMp2032(Mp2032 *biblioteca) { g_biblioteca = biblioteca; }
