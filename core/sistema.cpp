#include "sistema.h"

#include <core/clientdataset.h>
#include <core/files.h>
#include <core/inifile.h>
#include <core/machineaddress.h>
#include <core/scrambler.h>
#include <platform/pdverror.h>
#include <platform/processes.h>
#include <platform/roots.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QVariant>

#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Folder getters create their folder and ignore a failure.
QString created(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

bool marker(const char *windowsPath)
{
    return QFileInfo::exists(PlatformRoots::mapWindowsPath(QString::fromLatin1(windowsPath)));
}

// The folder rules the installation's credentials share with TSistema: facts of the executable
// and the platform roots, the same for every system object.
QString formatPath(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString executavelSistema()
{
    const QString overridden = qEnvironmentVariable("PDV_SYSTEM_NAME");
    if (!overridden.isEmpty())
        return overridden;
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                     : PlatformProcesses::ownExecutable();
    return QFileInfo(exe).fileName();
}

QString extraiNomeSistema(const QString &sistema)
{
    const QString normal = formatPath(sistema);
    QString name = normal.mid(normal.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name;
    const QString extension = name.mid(dot);
    name.remove(name.indexOf(extension), extension.size());
    return name;
}

QString pastaDados()
{
    return created(PlatformRoots::allUsersData() + QStringLiteral("Zelto/"));
}

QString pastaDadosSistema()
{
    return created(pastaDados() + extraiNomeSistema(executavelSistema()) + QLatin1Char('/'));
}

struct CredentialKey {
    InstallationCredential credential;
    const char *key;
    const char *defaultValue;
};

const CredentialKey credentialKeys[] = {
    {InstallationCredential::SysdbaPassword, "SYSDBA_PASSWORD", "masterkey"},
    {InstallationCredential::SysdbaPasswordAuthenticated, "SYSDBA_PASSWORD_AUTH", "masterkey"},
    {InstallationCredential::SysdbaPasswordServer, "SYSDBA_PASSWORD_SERVER", "masterkey"},
    {InstallationCredential::SupportPassword, "SUPPORT_PASSWORD", ""},
    {InstallationCredential::LayoutPassword, "LAYOUT_PASSWORD", ""},
    {InstallationCredential::FiscalMailPassword, "FISCAL_MAIL_PASSWORD", ""},
    {InstallationCredential::CloudToken, "CLOUD_TOKEN", ""},
    {InstallationCredential::PixBaseAddress, "PIX_BASE_ADDRESS", ""},
    {InstallationCredential::MailRelay1User, "MAIL_RELAY1_USER", ""},
    {InstallationCredential::MailRelay1Key, "MAIL_RELAY1_KEY", ""},
    {InstallationCredential::MailRelay1Host, "MAIL_RELAY1_HOST", ""},
    {InstallationCredential::MailRelay1Port, "MAIL_RELAY1_PORT", "587"},
    {InstallationCredential::MailRelay2User, "MAIL_RELAY2_USER", ""},
    {InstallationCredential::MailRelay2Key, "MAIL_RELAY2_KEY", ""},
    {InstallationCredential::MailRelay2Host, "MAIL_RELAY2_HOST", ""},
    {InstallationCredential::MailRelay2Port, "MAIL_RELAY2_PORT", "587"},
    {InstallationCredential::BackOfficeUser, "BACKOFFICE_USER", ""},
    {InstallationCredential::BackOfficePassword, "BACKOFFICE_PASSWORD", ""},
    {InstallationCredential::BackOfficeToken, "BACKOFFICE_TOKEN", ""},
    {InstallationCredential::AzureXmlNfeAccount, "AZURE_XMLNFE_ACCOUNT", ""},
    {InstallationCredential::AzureXmlNfeKey, "AZURE_XMLNFE_KEY", ""},
    {InstallationCredential::AzureXmlNfeCancAccount, "AZURE_XMLNFECANC_ACCOUNT", ""},
    {InstallationCredential::AzureXmlNfeCancKey, "AZURE_XMLNFECANC_KEY", ""},
    {InstallationCredential::AzureXmlNfeCceAccount, "AZURE_XMLNFECCE_ACCOUNT", ""},
    {InstallationCredential::AzureXmlNfeCceKey, "AZURE_XMLNFECCE_KEY", ""},
    {InstallationCredential::AzureXmlNfeDenAccount, "AZURE_XMLNFEDEN_ACCOUNT", ""},
    {InstallationCredential::AzureXmlNfeDenKey, "AZURE_XMLNFEDEN_KEY", ""},
    {InstallationCredential::TefApiSoftwareHouse, "TEFAPI_SOFTWARE_HOUSE", ""},
    {InstallationCredential::TefApiSoftwareHouseCnpj, "TEFAPI_SOFTWARE_HOUSE_CNPJ", ""},
    {InstallationCredential::TefApiAplicacao, "TEFAPI_APLICACAO", ""},
    {InstallationCredential::CepBaseAddress, "CEP_BASE_ADDRESS", "https://viacep.com.br/ws/"},
    {InstallationCredential::CepCaFile, "CEP_CA_FILE", ""},
};

// "x.exe" names the Linux executable "x" as well.
bool sameProgram(const QString &wanted, const QString &candidate)
{
    if (wanted.compare(candidate, Qt::CaseInsensitive) == 0)
        return true;
    static const QString exe = QStringLiteral(".exe");
    return wanted.endsWith(exe, Qt::CaseInsensitive)
        && wanted.chopped(exe.size()).compare(candidate, Qt::CaseInsensitive) == 0;
}

bool hasFolder(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

// Windows masks: "*.*" is every name, and names compare without case.
QStringList maskFilter(const QString &mask)
{
    if (mask.isEmpty() || mask == QLatin1String("*.*"))
        return {QStringLiteral("*")};
    return {mask};
}

QString desktopFolder()
{
    return PlatformRoots::userProfile() + QStringLiteral("Desktop/");
}

QString runCapturing(const QString &command, const std::function<void(const QString &)> &onChunk)
{
    const QStringList parts = QProcess::splitCommand(command + QLatin1Char(' '));
    if (parts.isEmpty())
        return QString();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(parts.first(), parts.mid(1), QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return QString();
    QStringDecoder decode(QStringDecoder::System);
    QString result;
    const auto drain = [&] {
        const QByteArray bytes = process.readAll();
        if (bytes.isEmpty())
            return;
        const QString chunk = decode(bytes);
        result += chunk;
        if (onChunk)
            onChunk(chunk);
    };
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        drain();
    }
    drain();
    return result;
}

} // namespace

QString installationValue(const QString &key, const QString &defaultValue)
{
    const QByteArray envName = QByteArrayLiteral("PDV_") + key.toLatin1();
    if (qEnvironmentVariableIsSet(envName.constData()))
        return qEnvironmentVariable(envName.constData());
    const QString iniPath = pastaDadosSistema() + QStringLiteral("Credenciais.ini");
    if (QFileInfo::exists(iniPath))
        return TIniFile(iniPath).ReadString(QStringLiteral("Credenciais"), key, defaultValue);
    return defaultValue;
}

QString installationCredential(InstallationCredential credential)
{
    for (const CredentialKey &entry : credentialKeys)
        if (entry.credential == credential)
            return installationValue(QString::fromLatin1(entry.key), QString::fromLatin1(entry.defaultValue));
    return QString();
}

TSistema *TSistema::GetInstance()
{
    static std::unique_ptr<TSistema> instance;
    if (!instance)
        instance.reset(new TSistema);
    return instance.get();
}

void TSistema::Create(const QString &msg)
{
    throw PdvError(QStringLiteral("Para criar o objeto utilise a função [GetInstance]") + msg);
}

QString TSistema::SenhaSYSDBA() const
{
    return installationCredential(m_autenticaSYSDBA ? InstallationCredential::SysdbaPasswordAuthenticated
                                                    : InstallationCredential::SysdbaPassword);
}

QString TSistema::SenhaSYSDBALoja() const
{
    return installationCredential(m_autenticaSYSDBA ? InstallationCredential::SysdbaPasswordAuthenticated
                                                    : InstallationCredential::SysdbaPasswordServer);
}

bool TSistema::MultiTela() { return marker("C:\\Users\\Public\\Documents\\multitela.dsm"); }
bool TSistema::ValidarVersaoBD() { return !marker("C:\\Users\\Public\\Documents\\ValidarVersaoBD.dsm"); }
bool TSistema::SetorDesenvolvimento() { return marker("C:\\Users\\Public\\Documents\\desenv.zlt"); }
bool TSistema::SetorImplantacao() { return marker("C:\\Users\\Public\\Documents\\implantacao.zlt"); }
bool TSistema::SetorSuporte() { return marker("C:\\Users\\Public\\Documents\\suporte.zlt"); }
bool TSistema::TituloOnlineLocalHost() { return marker("C:\\Users\\Public\\Documents\\titulosonlinelocalhost.dsm"); }
bool TSistema::StoreLocalHost() { return marker("C:\\Users\\Public\\Documents\\storelocalhost.dsm"); }
bool TSistema::UtilizaMaloteJson() { return marker("C:\\Users\\Public\\Documents\\UtilizaMaloteJson.dsm"); }

bool TSistema::GetVerificaSetorTeste(const QString &mUsuario)
{
    return mUsuario == QLatin1String("1") && marker("C:\\Users\\Public\\Documents\\acessoteste.dsm");
}

bool TSistema::GetRestauraGrid() { return marker("C:\\Users\\Public\\Documents\\restauragrid.dsm"); }

QString TSistema::GetPathNomeSistema() const { return executavelSistema(); }
QString TSistema::GetExtraiNomeSistema(const QString &sistema) const { return extraiNomeSistema(sistema); }

QString TSistema::GetNomeSistema() const { return GetExtraiNomeSistema(GetPathNomeSistema()); }
QString TSistema::GetNomeSistemaMinusculo() const { return GetNomeSistema().toLower(); }
QString TSistema::GetNomeSistemaMaiusculo() const { return GetNomeSistema().toUpper(); }

QString TSistema::GetVersaoArq() const
{
    QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString TSistema::GetExtractWindowsDir() const
{
    return withSlash(PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Windows\\")));
}

QString TSistema::GetFormatPath(const QString &path) const { return formatPath(path); }

QString TSistema::GetPathSistema() const { return withSlash(PlatformRoots::programFolder()); }

QString TSistema::GetPathGeral() const
{
    QString path = GetPathSistema();
    const QString own = GetNomeSistema() + QLatin1Char('/');
    const int at = path.indexOf(own, 0, Qt::CaseInsensitive);
    if (at >= 0)
        path.remove(at, own.size());
    return path;
}

QString TSistema::GetPathXmlNfeLoja() const { return GetPathSistema() + QStringLiteral("XmlNfeLoja/"); }
QString TSistema::GetPathMagentoImagem() const { return GetPathSistema() + QStringLiteral("MagentoImagem/"); }
QString TSistema::GetPathEcommerceImagem() const { return GetPathSistema() + QStringLiteral("EcommerceImagem/"); }
QString TSistema::GetPathMapaImagem() const { return created(GetPathSistema() + QStringLiteral("Mapa/")); }
QString TSistema::GetPathLogTef() const { return GetPathSistema() + QStringLiteral("TEF/log.txt"); }

QString TSistema::GetPathData() const { return pastaDados(); }
QString TSistema::GetPathDataIBPT() const { return created(GetPathData() + QStringLiteral("IBPT/")); }
QString TSistema::GetPathStoreImagem() const { return created(GetPathData() + QStringLiteral("StoreImagem/")); }
QString TSistema::GetPathChromium() const { return GetPathData() + QStringLiteral("Chromium/"); }
QString TSistema::GetPathPellwick() const { return created(GetPathData() + QStringLiteral("ZeltoPellwick/")); }
QString TSistema::GetPathDataSistema() const { return pastaDadosSistema(); }
QString TSistema::GetPathDataSistemaLog() const { return created(GetPathDataSistema() + QStringLiteral("Log/")); }
QString TSistema::GetPathDataSistemaXMLDestinatario() const { return created(GetPathDataSistema() + QStringLiteral("XMLDestinatario/")); }
QString TSistema::GetPathDataSistemaXmlTomadorServico() const { return created(GetPathDataSistema() + QStringLiteral("XmlTomadorServico/")); }
QString TSistema::GetPathDataSistemaXmlDestinatarioMDFe() const { return created(GetPathDataSistema() + QStringLiteral("XmlDestinatarioMDFe/")); }
QString TSistema::GetPathDataSistemaErroXML() const { return created(GetPathDataSistema() + QStringLiteral("ErroXML/")); }
QString TSistema::GetPathDataSistemacteErroXML() const { return created(GetPathDataSistema() + QStringLiteral("cteErroXML/")); }

QString TSistema::GetPathUser() const
{
    return created(PlatformRoots::userProfile() + QStringLiteral("AppData/Roaming/Zelto/"));
}

QString TSistema::GetPathUserSistema() const { return created(GetPathUser() + GetNomeSistema() + QLatin1Char('/')); }
QString TSistema::GetPathUserSistemaFileIni() const { return GetPathUserSistema() + QStringLiteral("ZeltoLocal"); }
QString TSistema::GetPathUserSistemaReport() const { return created(GetPathUserSistema() + QStringLiteral("Relatorio/")); }
QString TSistema::GetPathUserSistemaLog() const { return created(GetPathUserSistema() + QStringLiteral("Log/")); }

QString TSistema::GetPathUserSistemaDocments() const
{
    return created(PlatformRoots::userProfile() + QStringLiteral("Documents/Zelto/"));
}

QString TSistema::GetPathUserSistemaDocmentsNfce() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Nfce/")); }
QString TSistema::GetPathUserSistemaDocmentsNfe() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Nfe/")); }
QString TSistema::GetPathUserSistemaDocmentsCte() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Cte/")); }
QString TSistema::GetPathUserSistemaDocmentsMDFe() const { return created(GetPathUserSistemaDocments() + QStringLiteral("MDFe/")); }
QString TSistema::GetPathUserSistemaDocmentsInformativo() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Informativo/")); }
QString TSistema::GetPathUserSistemaDocmentsTemp() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Temp/")); }
QString TSistema::GetPathUserSistemaDocmentsMalote() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Malote/")); }
QString TSistema::GetPathUserSistemaDocmentsTransferencia() const { return created(GetPathUserSistemaDocments() + QStringLiteral("Transferencia/")); }

QString TSistema::GetDiretorioOk(const QString &diretorio) const
{
    const QString path = withSlash(GetFormatPath(diretorio));
    if (!QDir().mkpath(path))
        throw PdvError(QStringLiteral("Erro ao criar o diretório!"));
    return path;
}

bool TSistema::IsServidorBanco(const QString &strConexao) const
{
    const QString ip = GetIPMaquinaLocal().section(QLatin1Char('|'), 0, 0);
    QString path;
    // Host names are matched as the connection lists write them; the path keeps its case,
    // because this file system tells "BASE.FDB" from "base.fdb".
    if (!strConexao.contains(QLatin1String("/305"))) {
        if (strConexao.left(9) == QLatin1String("LOCALHOST"))
            path = strConexao.mid(10);
        else if (!ip.isEmpty() && strConexao.startsWith(ip))
            path = strConexao.mid(ip.size() + 1);
        else
            path = strConexao;
    } else {
        if (strConexao.left(13) == QLatin1String("LOCALHOST/305"))
            path = strConexao.mid(15);
        else if (!ip.isEmpty() && strConexao.startsWith(ip + QLatin1String("/305")))
            path = strConexao.mid(ip.size() + 6);
    }
    if (path.isEmpty())
        return false;
    const QFileInfo file(PlatformRoots::mapWindowsPath(path));
    return file.exists() && file.isFile();
}

bool TSistema::FindProcess(const QString &processName) const
{
    return FindProcess(QStringList{processName});
}

bool TSistema::FindProcess(const QStringList &processNames) const
{
    QList<std::pair<QString, bool>> wanted;
    for (const QString &name : processNames)
        wanted.append({GetFormatPath(name), hasFolder(name)});
    for (const auto &p : PlatformProcesses::reachable()) {
        const QString file = QFileInfo(p.executable).fileName();
        for (const auto &[name, byPath] : std::as_const(wanted))
            if (sameProgram(name, file) || (byPath && sameProgram(name, p.executable)))
                return true;
    }
    return false;
}

bool TSistema::KillProcess(const QString &sFile) const
{
    const bool byPath = hasFolder(sFile);
    const QString wanted = GetFormatPath(sFile);
    const qint64 self = qint64(::getpid());
    bool ended = false;
    bool includesSelf = false;
    for (const auto &p : PlatformProcesses::reachable()) {
        const QString candidate = byPath ? p.executable : QFileInfo(p.executable).fileName();
        if (!sameProgram(wanted, candidate))
            continue;
        if (p.pid == self) {
            includesSelf = true;
            continue;
        }
        ended = PlatformProcesses::terminate(p.pid) || ended;
    }
    if (includesSelf)
        PlatformProcesses::terminate(self);
    return ended;
}

bool TSistema::KillProcess(WindowHandle window) const
{
    PlatformProcesses::terminate(window.processId, 5000);
    return true;
}

bool TSistema::Executa(const QString &app, const QString &comando, bool esperaResultado) const
{
    const QString program = GetFormatPath(app);
    const QStringList arguments = QProcess::splitCommand(comando);
    if (esperaResultado)
        return PlatformProcesses::startAndWait(program, arguments);
    return PlatformProcesses::startDetached(program, arguments) > 0;
}

QString TSistema::ExecuteAndWait(const QString &aCommand, bool ignoraLog, bool ignoraErro) const
{
    Q_UNUSED(ignoraLog);
    Q_UNUSED(ignoraErro);
    return runCapturing(aCommand, {});
}

QString TSistema::ExecuteAndWaitMemo(const QString &aCommand, bool ignoraLog,
                                     const std::function<void(const QString &)> &aoLer, bool ignoraErro) const
{
    Q_UNUSED(ignoraLog);
    Q_UNUSED(ignoraErro);
    return runCapturing(aCommand, aoLer);
}

void TSistema::TrimAppMemorySize() const
{
    ::malloc_trim(0);
}

void TSistema::AtualizaZeltoBackup() const
{
    const QString installed = GetPathData() + QStringLiteral("ZeltoBackup.exe");
    const QString delivered = GetPathSistema() + QStringLiteral("ZeltoBackup.exe");
    const QString old = installed + QStringLiteral(".old");
    try {
        if (QFileInfo::exists(delivered)) {
            QFile::remove(old);
            const bool wasRunning = FindProcess(QStringLiteral("ZeltoBackup.exe"));
            if (wasRunning)
                KillProcess(QStringLiteral("ZeltoBackup.exe"));
            if (QFileInfo::exists(installed)) {
                if (!QFile::rename(installed, old) || !QFile::rename(delivered, installed))
                    throw PdvError(QStringLiteral("backup program not replaced"));
            } else {
                QFile::remove(delivered);
            }
            if (QFileInfo::exists(installed) && wasRunning)
                Executa(installed, QString(), false);
        }
        QFile::remove(old);
    } catch (...) {
        // The old copy goes back in place so the shop keeps a working backup program.
        if (QFileInfo::exists(old)) {
            QFile::remove(installed);
            QFile::rename(old, installed);
        }
        if (QFileInfo::exists(installed))
            Executa(installed, QString(), false);
    }
}

qint64 TSistema::GetFileSize(const QString &fileName) const
{
    const QFileInfo info(GetFormatPath(fileName));
    return info.isFile() ? info.size() : -1;
}

qint64 TSistema::tamanhoArquivo(const QString &arquivo) const
{
    return TamanhoArquivoBytes(GetFormatPath(arquivo));
}

QString TSistema::MD5(const QString &texto, int tipo) const
{
    if (tipo == 0)
        return CalculaMD5(GetFormatPath(texto), false);
    if (tipo == 1)
        return CalculaMD5(texto, true);
    return QString();
}

void TSistema::DelTree(const QString &diretorio, const QString &arquivos, bool apagaDiretorio) const
{
    const QString folder = withSlash(GetFormatPath(diretorio));
    if (!QFileInfo(folder).isDir())
        return;
    static const char *const protectedFolders[] = {"C:\\", "C:\\Windows\\", "C:\\Program Files\\",
                                                   "C:\\Program Files (x86)\\", "C:\\Program Files (x86)\\Zelto\\"};
    QStringList refused{QStringLiteral("/")};
    for (const char *p : protectedFolders)
        refused.append(withSlash(PlatformRoots::mapWindowsPath(QString::fromLatin1(p))));
    const QString clean = withSlash(QDir::cleanPath(folder));
    for (const QString &r : refused) {
        if (clean.compare(withSlash(QDir::cleanPath(r)), Qt::CaseInsensitive) == 0)
            return;
    }

    QDir dir(folder);
    dir.setNameFilters(maskFilter(arquivos));
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // Only plain entries go, as on Windows only "directory" and "archive" ones do.
        if (entry.isSymLink() || entry.isHidden())
            continue;
        if (entry.isDir()) {
            if (entry.isWritable())
                DelTree(entry.absoluteFilePath(), QStringLiteral("*.*"), true);
        } else if (entry.isFile() && entry.isWritable()) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
    if (apagaDiretorio)
        QDir().rmdir(folder);
}

void TSistema::CopyLineCDS(const TClientDataSet &cdsOrigem, TClientDataSet &cdsDestino, bool adicionaLinha) const
{
    bool posta = false;
    if (adicionaLinha) {
        cdsDestino.Append();
        posta = true;
    } else if (cdsDestino.State() == dsBrowse) {
        cdsDestino.Edit();
        posta = true;
    }
    for (int i = 0; i < cdsDestino.FieldCount(); ++i) {
        TField *destino = cdsDestino.Fields(i);
        if (destino->Calculated())
            continue;
        if (const TField *origem = cdsOrigem.FindField(destino->FieldName()))
            destino->SetValue(origem->Value());
    }
    if (posta)
        cdsDestino.Post();
}

void TSistema::DeletaArquivos(const QString &diretorio, const QString &arquivo) const
{
    QDir dir(GetFormatPath(diretorio));
    dir.setNameFilters(maskFilter(arquivo));
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(entry.absoluteFilePath());
}

bool TSistema::CriarAtalho(const QString &aNomeArquivo, const QString &aParametros, const QString &aPastaDoAtalho,
                           const QString &aNomedoAtalho, const QString &aDiretorioInicial) const
{
    Q_UNUSED(aPastaDoAtalho);
    const auto quoted = [](QString text) {
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        for (const char c : {'"', '`', '$'})
            text.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    QDir().mkpath(desktopFolder());
    QSaveFile file(desktopFolder() + aNomedoAtalho + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString exec = quoted(GetFormatPath(aNomeArquivo));
    if (!aParametros.isEmpty())
        exec += QLatin1Char(' ') + aParametros;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\n")
                              .arg(aNomedoAtalho, exec, GetFormatPath(aDiretorioInicial));
    file.write(entry.toUtf8());
    return file.commit();
}

void TSistema::ApagarAtalho(const QString &fileName) const
{
    const QString path = desktopFolder() + fileName + QStringLiteral(".desktop");
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

QString TSistema::EncodePWDEx(const QString &data, int minV, int maxV) const
{
    return EmbaralhaTexto(data, chaveEmbaralhamento(), minV, maxV);
}

QString TSistema::DecodePWDEx(const QString &data) const
{
    return DesembaralhaTexto(data, chaveEmbaralhamento());
}

void TSistema::SetCaptionDesenvolvimento(QObject *form) const
{
    if (!form || !SetorDesenvolvimento())
        return;
    const QString title = form->property("windowTitle").toString();
    form->setProperty("windowTitle", title + QStringLiteral(" - ") + QString::fromLatin1(form->metaObject()->className()));
}
