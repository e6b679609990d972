/*
 * Calls two functions of a DLL that is loaded at run time, so the program can start without it and
 * gets -1 from the wrappers instead. Each wrapper first asks VerificaDLL(), which swaps libraries
 * when MP2100 and MP2100Loaded disagree, then looks its function up by name and keeps the pointer.
 * Those pointers belong to the loaded library, so LiberaDLL() must run before another one is
 * loaded.
 */
#include "bemamfd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>


namespace {

const QString kBemaMFD = QStringLiteral("BemaMFD.dll");
const QString kBemaMFD2 = QStringLiteral("BemaMFD2.dll");

// The result points into the string's own zero-terminated UTF-16 data, so it holds only while that
// QString lives unchanged.
const char16_t *texto16(const QString &s) { return reinterpret_cast<const char16_t *>(s.utf16()); }

} // namespace

TDLLBemaMFD::TDLLBemaMFD(const QString &pasta) : m_pasta(pasta)
{
    CarregaDLL(kBemaMFD);
}

TDLLBemaMFD::~TDLLBemaMFD() { LiberaDLL(); }

TDLLBemaMFD &TDLLBemaMFD::instancia()
{
    // Built on the first call, which is also when the library is first looked for.
    static TDLLBemaMFD unica;
    return unica;
}

void TDLLBemaMFD::CarregaDLL(const QString &nome)
{
    const QString pasta = m_pasta.isEmpty() ? QCoreApplication::applicationDirPath() : m_pasta;
    const QString arquivo = QDir(pasta).filePath(nome);
    DLLLoaded = false;
    m_lib.reset();
    // A missing file leaves DLLLoaded false without a load attempt; the next VerificaDLL() looks
    // again.
    if (!QFileInfo::exists(arquivo))
        return;
    auto lib = std::make_unique<QLibrary>();
    lib->setFileNameAndVersion(arquivo, QString());
    if (!lib->load())
        return;
    m_lib = std::move(lib);
    DLLLoaded = true;
}

void TDLLBemaMFD::LiberaDLL()
{
    if (!DLLLoaded)
        return;
    // Cleared before unloading, since a kept pointer would lead into code that is no longer there.
    m_geraRegistrosTipoE = nullptr;
    m_geraTxtPorCOO = nullptr;
    // Destroying a QLibrary does not unload it, so the reset below would not be enough.
    if (m_lib && !m_lib->unload())
        qWarning().noquote() << "BemaMFD: falha ao liberar a biblioteca:" << m_lib->errorString();
    m_lib.reset();
    DLLLoaded = false;
}

bool TDLLBemaMFD::VerificaDLL()
{
    // If the second library fails to load, MP2100Loaded stays false, the caller gets -1 and each
    // later call tries again. Once it is loaded, both flags are true and calls go straight to the
    // return.
    if (MP2100 && !MP2100Loaded) {
        LiberaDLL();
        CarregaDLL(kBemaMFD2);
        MP2100Loaded = DLLLoaded;
    } else if (!MP2100 && (MP2100Loaded || !DLLLoaded)) {
        // Also when nothing is loaded: after a failed switch to the MP-2100 library the
        // standard one is looked for again rather than left unloaded for the run.
        LiberaDLL();
        CarregaDLL(kBemaMFD);
        MP2100Loaded = false;
    }
    return DLLLoaded;
}

int TDLLBemaMFD::BemaGeraRegistrosTipoE(const QString &MemFileName, const QString &ReportFileName,
                                        const QString &DataInicial, const QString &DataFinal,
                                        const QString &RazaoSocial, const QString &Endereco, const QString &Modelo,
                                        const QString &Cmd, const QString &CRZ, const QString &CRO,
                                        const QString &COO, const QString &GNF, const QString &CCF,
                                        const QString &CVC, const QString &CBP, const QString &GRG,
                                        const QString &CMV, const QString &CFD, const QString &GT,
                                        const QString &NECF, const QString &BP)
{
    if (!VerificaDLL())
        return -1;
    // Looked up on first use and again after a library change, because LiberaDLL() clears it.
    if (!m_geraRegistrosTipoE)
        m_geraRegistrosTipoE = reinterpret_cast<void *>(m_lib->resolve("BemaGeraRegistrosTipoE"));
    if (!m_geraRegistrosTipoE)
        return -1;
    using T = const char16_t *;
    using Entrada = int (*)(T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T, T);
    // The cast turns off type checking: the order and number of the 21 strings must match the
    // DLL's function.
    auto f = reinterpret_cast<Entrada>(m_geraRegistrosTipoE);
    return f(texto16(MemFileName), texto16(ReportFileName), texto16(DataInicial), texto16(DataFinal),
             texto16(RazaoSocial), texto16(Endereco), texto16(Modelo), texto16(Cmd), texto16(CRZ), texto16(CRO),
             texto16(COO), texto16(GNF), texto16(CCF), texto16(CVC), texto16(CBP), texto16(GRG), texto16(CMV),
             texto16(CFD), texto16(GT), texto16(NECF), texto16(BP));
}

int TDLLBemaMFD::BemaGeraTxtPorCOO(const QString &MfdFileName, const QString &TxtFileName, int Usuario,
                                   int COOInicial, int COOFinal)
{
    if (!VerificaDLL())
        return -1;
    if (!m_geraTxtPorCOO)
        m_geraTxtPorCOO = reinterpret_cast<void *>(m_lib->resolve("BemaGeraTxtPorCOO"));
    // Here -1 means no library or no such function; otherwise the DLL's own result is passed on
    // unchanged.
    if (!m_geraTxtPorCOO)
        return -1;
    using Entrada = int (*)(const char16_t *, const char16_t *, int, int, int);
    return reinterpret_cast<Entrada>(m_geraTxtPorCOO)(texto16(MfdFileName), texto16(TxtFileName), Usuario, COOInicial,
                                                      COOFinal);
}
