// The start-up check of the fiscal-note kit: each kit library the program ships must be the one
// its installer puts in place; otherwise the kit's installer is fetched and started and the
// program ends.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <optional>

class TSistema;

// One kit entry, chosen by its kind code.
struct KitFiscal {
    int tipo = 0;
    QString descricao;   // the message text, "A Nfe 4.00 14"
    QString instalador;  // "NFE_v4.00_14.exe"
    QString biblioteca;  // "zovNfeLibUNICODE.dll"
};

// Starting the kit's installer. The default goes through platform/processes.h; tests record.
class KitProcessos {
public:
    virtual ~KitProcessos() = default;
    virtual bool start(const QString &programa, const QStringList &argumentos) = 0;
    // True when a process runs whose executable file name is the given one (case ignored).
    virtual bool executando(const QString &executavel) = 0;
    virtual void espera(int ms) = 0;
};

// DocFiscaisAmbiente: where the check looks and what it uses, given at construction.
class DocFiscaisAmbiente {
public:
    virtual ~DocFiscaisAmbiente();

    // Both folders end with the separator.
    virtual QString pastaKit() = 0;
    virtual QString pastaDados() = 0;
    // The expected digest of a kind, 32 upper-case hexadecimal digits; empty when this build
    // ships no kit of that kind (nothing is checked then).
    virtual QString md5Esperado(int tipo) = 0;
    // Fetches the installer into pastaDados; true when it arrived whole.
    virtual bool download(const QString &instalador) = 0;
    virtual KitProcessos &processos() = 0;
};

// The program's, over the system given: the kit lives in the program's own folder, installers in
// the data folder, the expected digests come with the build (CMake cache entries PDV_KIT_NFE_MD5,
// PDV_KIT_NFCE_MD5, PDV_KIT_CFE_MD5), the download is the download dialog and the processes are
// the platform's.
class DocFiscaisAmbientePrograma : public DocFiscaisAmbiente {
public:
    explicit DocFiscaisAmbientePrograma(const TSistema &sistema);
    ~DocFiscaisAmbientePrograma() override;
    QString pastaKit() override;
    QString pastaDados() override;
    QString md5Esperado(int tipo) override;
    bool download(const QString &instalador) override;
    KitProcessos &processos() override;

private:
    const TSistema &m_sistema;
    std::unique_ptr<KitProcessos> m_processos;
};

// TDocFiscais: run once by the program's entry with the kinds 1 and 2. It only reads the kit
// libraries of the kit folder, deletes only a damaged installer of its own in the data folder
// and starts that installer; other programs' files and processes are never touched, and only
// this copy ends. Messages go through the message service.
class TDocFiscais {
public:
    // The files' digests and sizes through the system given.
    TDocFiscais(const TSistema &sistema, DocFiscaisAmbiente &ambiente);

    // Checks each kind in the order given. False when the program must end now: the installer was
    // started, it is already running, or its download failed (after telling the user). A failure
    // of the check itself is ignored (true).
    bool validaVersao(const QList<int> &TipoDocto);

    static std::optional<KitFiscal> entrada(int tipo);

private:
    // nullopt: go on with the next kind; a value: the program must end (false) or not.
    std::optional<bool> valida(const KitFiscal &kit);

    const TSistema &m_sistema;
    DocFiscaisAmbiente &m_ambiente;
};
