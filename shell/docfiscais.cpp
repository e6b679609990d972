#include "docfiscais.h"

#include <core/messages.h>
#include <core/sistema.h>
#include <platform/processes.h>
#include <schema/downloadcdn.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#ifndef PDV_KIT_NFE_MD5
#define PDV_KIT_NFE_MD5 ""
#endif
#ifndef PDV_KIT_NFCE_MD5
#define PDV_KIT_NFCE_MD5 ""
#endif
#ifndef PDV_KIT_CFE_MD5
#define PDV_KIT_CFE_MD5 ""
#endif

namespace {

class PlatformKitProcessos : public KitProcessos {
public:
    explicit PlatformKitProcessos(const TSistema &sistema) : m_sistema(sistema) {}
    bool start(const QString &programa, const QStringList &argumentos) override
    {
        return PlatformProcesses::startDetached(programa, argumentos) != 0;
    }
    bool executando(const QString &executavel) override { return m_sistema.FindProcess(executavel); }
    void espera(int ms) override { QThread::msleep(ulong(ms)); }

private:
    const TSistema &m_sistema;
};

QString md5DoBuild(int tipo)
{
    switch (tipo) {
    case 1: return QStringLiteral(PDV_KIT_NFE_MD5).toUpper();
    case 2: return QStringLiteral(PDV_KIT_NFCE_MD5).toUpper();
    case 3: return QStringLiteral(PDV_KIT_CFE_MD5).toUpper();
    default: return QString();
    }
}

} // namespace

DocFiscaisAmbiente::~DocFiscaisAmbiente() = default;

DocFiscaisAmbientePrograma::DocFiscaisAmbientePrograma(const TSistema &sistema)
    : m_sistema(sistema), m_processos(std::make_unique<PlatformKitProcessos>(sistema))
{
}

DocFiscaisAmbientePrograma::~DocFiscaisAmbientePrograma() = default;

QString DocFiscaisAmbientePrograma::pastaKit()
{
    return m_sistema.GetPathSistema();
}
QString DocFiscaisAmbientePrograma::pastaDados()
{
    return m_sistema.GetPathData();
}
QString DocFiscaisAmbientePrograma::md5Esperado(int tipo)
{
    return md5DoBuild(tipo);
}

bool DocFiscaisAmbientePrograma::download(const QString &instalador)
{
    return runDownloadDialog(ProgramUpdateSettings::fromSystem(m_sistema), instalador, QString(), QString());
}

KitProcessos &DocFiscaisAmbientePrograma::processos()
{
    return *m_processos;
}

TDocFiscais::TDocFiscais(const TSistema &sistema, DocFiscaisAmbiente &ambiente)
    : m_sistema(sistema), m_ambiente(ambiente)
{
}

std::optional<KitFiscal> TDocFiscais::entrada(int tipo)
{
    switch (tipo) {
    case 1:
        return KitFiscal{1, QStringLiteral("A Nfe 4.00 14"), QStringLiteral("NFE_v4.00_14.exe"),
                         QStringLiteral("zovNfeLibUNICODE.dll")};
    case 2:
        return KitFiscal{2, QStringLiteral("A NFCe 6.00 10"), QStringLiteral("NFCE_v6.00_10.exe"),
                         QStringLiteral("zovNFCeDataSetLib.dll")};
    case 3:
        return KitFiscal{3, QStringLiteral("A CFe 4.00 12"), QStringLiteral("NFCE_v4.00_12.exe"),
                         QStringLiteral("zovNFCeDataSetLib.dll")};
    default:
        return std::nullopt;
    }
}

bool TDocFiscais::validaVersao(const QList<int> &TipoDocto)
{
    try {
        for (int tipo : TipoDocto) {
            const std::optional<KitFiscal> kit = entrada(tipo);
            if (!kit)
                continue;
            if (const std::optional<bool> fim = valida(*kit))
                return *fim;
        }
    } catch (const std::exception &e) {
        // The check must never keep the till from starting.
        qWarning("TDocFiscais: %s", qUtf8Printable(errorText(e)));
    }
    return true;
}

std::optional<bool> TDocFiscais::valida(const KitFiscal &kit)
{
    const QString esperado = m_ambiente.md5Esperado(kit.tipo);
    if (esperado.isEmpty())
        return std::nullopt;

    const QString biblioteca = m_ambiente.pastaKit() + kit.biblioteca;
    const QString md5 = QFileInfo::exists(biblioteca) ? m_sistema.MD5(biblioteca, 0) : QString();
    if (!md5.isEmpty() && md5 == esperado)
        return std::nullopt;

    const QString instalador = m_ambiente.pastaDados() + kit.instalador;
    if (!QFileInfo::exists(instalador) || m_sistema.tamanhoArquivo(instalador) == 0) {
        if (!m_ambiente.download(kit.instalador)) {
            Messages::error(QStringLiteral("Arquivo ") + kit.instalador +
                            QStringLiteral(" corrompido, favor baixar novamente!"));
            QFile::remove(instalador);
            return false;
        }
        if (m_ambiente.processos().executando(kit.instalador))
            return false;
    }

    Messages::information(kit.descricao + QStringLiteral(", será atualizada! ") + QLatin1Char('\r') +
                          QStringLiteral("Diretório Windows = ") + m_ambiente.pastaKit() + QLatin1Char('\r') +
                          QStringLiteral("Arquivo de validação = ") + kit.biblioteca);

    if (!QFileInfo::exists(instalador))
        return std::nullopt;
    m_ambiente.processos().start(instalador, {QStringLiteral("/SILENT")});
    m_ambiente.processos().espera(1000);
    return false;
}
