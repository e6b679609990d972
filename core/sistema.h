// What the till knows about itself and its workstation: names, folders, feature
// switches, the database administrator password and the process and file helpers.
#pragma once

#include <QtCore/QString>

#include <functional>

class TClientDataSet;

class QObject;

// Named values of the installation that other parts of the program read to reach their
// services. None is built into the program: each comes from the environment variable
// PDV_<KEY>, else from the key of the same name in section [Credenciais] of
// "Credenciais.ini" in the system's data folder, else from its default (the server's own
// default administrator password "masterkey" for the three database passwords, "587" for
// the relay ports, the public ViaCEP address for the postal-code service, empty otherwise). Values are never logged nor shown.
enum class InstallationCredential {
    SysdbaPassword,              // key SYSDBA_PASSWORD
    SysdbaPasswordAuthenticated, // key SYSDBA_PASSWORD_AUTH
    SysdbaPasswordServer,        // key SYSDBA_PASSWORD_SERVER
    SupportPassword,             // key SUPPORT_PASSWORD
    LayoutPassword,              // key LAYOUT_PASSWORD
    FiscalMailPassword,          // key FISCAL_MAIL_PASSWORD
    CloudToken,                  // key CLOUD_TOKEN
    PixBaseAddress,              // key PIX_BASE_ADDRESS
    MailRelay1User,              // key MAIL_RELAY1_USER
    MailRelay1Key,               // key MAIL_RELAY1_KEY
    MailRelay1Host,              // key MAIL_RELAY1_HOST
    MailRelay1Port,              // key MAIL_RELAY1_PORT
    MailRelay2User,              // key MAIL_RELAY2_USER
    MailRelay2Key,               // key MAIL_RELAY2_KEY
    MailRelay2Host,              // key MAIL_RELAY2_HOST
    MailRelay2Port,              // key MAIL_RELAY2_PORT
    BackOfficeUser,              // key BACKOFFICE_USER
    BackOfficePassword,          // key BACKOFFICE_PASSWORD
    BackOfficeToken,             // key BACKOFFICE_TOKEN
    // The storage accounts of the fiscal XML, one per kind of document: account name and key.
    AzureXmlNfeAccount,          // key AZURE_XMLNFE_ACCOUNT
    AzureXmlNfeKey,              // key AZURE_XMLNFE_KEY
    AzureXmlNfeCancAccount,      // key AZURE_XMLNFECANC_ACCOUNT (cancellations and voided numbers)
    AzureXmlNfeCancKey,          // key AZURE_XMLNFECANC_KEY
    AzureXmlNfeCceAccount,       // key AZURE_XMLNFECCE_ACCOUNT (correction letters)
    AzureXmlNfeCceKey,           // key AZURE_XMLNFECCE_KEY
    AzureXmlNfeDenAccount,       // key AZURE_XMLNFEDEN_ACCOUNT (denials)
    AzureXmlNfeDenKey,           // key AZURE_XMLNFEDEN_KEY
    TefApiSoftwareHouse,         // key TEFAPI_SOFTWARE_HOUSE: the name the TEF API host knows
    TefApiSoftwareHouseCnpj,     // key TEFAPI_SOFTWARE_HOUSE_CNPJ
    TefApiAplicacao,             // key TEFAPI_APLICACAO: the application's name
    // The postal-code service: base address (default "https://viacep.com.br/ws/") and extra
    // certificates (PEM) to trust for it.
    CepBaseAddress,              // key CEP_BASE_ADDRESS
    CepCaFile,                   // key CEP_CA_FILE
};

QString installationCredential(InstallationCredential credential);
// Any named value of the installation by its key, found as the credentials are; the default
// when neither the environment nor the file has it.
QString installationValue(const QString &key, const QString &defaultValue = QString());

// A top-level window of this program or of one it started, known by the process that owns it.
struct WindowHandle {
    qint64 processId = 0;
};

// The one object that knows where the program lives and how this station is set up. Every
// answer is computed again when asked (marker files and folders take effect at once); the
// only state is AutenticaSYSDBA. Reached through GetInstance only.
//
// Folders are the Windows ones mapped onto the platform roots (platform/roots.h): the data
// folder is the all-users root + "Zelto/", the user folder the user root + "AppData/Roaming/
// Zelto/", the documents folder the user root + "Documents/Zelto/". Folder getters end with
// "/". The system name is the executable's file name without its extension; PDV_SYSTEM_NAME,
// when set, stands for that file name (tests run under another executable).
//
// Process helpers reach only the processes this program started and the running copies of its
// own executable (platform/processes.h), never another program's.
class TSistema {
public:
    static TSistema *GetInstance();
    // Always throws "Para criar o objeto utilise a função [GetInstance]" + msg.
    [[noreturn]] static void Create(const QString &msg);

    TSistema(const TSistema &) = delete;
    TSistema &operator=(const TSistema &) = delete;

    // Set by the head-office connection from PRS_ASS before it connects.
    bool AutenticaSYSDBA() const { return m_autenticaSYSDBA; }
    void SetAutenticaSYSDBA(bool value) { m_autenticaSYSDBA = value; }
    // The authenticated password when AutenticaSYSDBA, else the normal one.
    QString SenhaSYSDBA() const;
    // The authenticated password when AutenticaSYSDBA, else the server's default one.
    QString SenhaSYSDBALoja() const;

    // Marker files in the public documents folder, tested by existence at each call: facts of the
    // machine, the same for every system on it, so helpers without one ask them too.
    static bool MultiTela();
    static bool ValidarVersaoBD(); // true unless its marker exists
    static bool SetorDesenvolvimento();
    static bool SetorImplantacao();
    static bool SetorSuporte();
    static bool TituloOnlineLocalHost();
    static bool StoreLocalHost();
    static bool UtilizaMaloteJson();
    // True only for the user code "1" with the test marker present.
    static bool GetVerificaSetorTeste(const QString &mUsuario);
    static bool GetRestauraGrid();

    QString GetNomeSistema() const;
    QString GetNomeSistemaMinusculo() const;
    QString GetNomeSistemaMaiusculo() const;
    // The executable's file name with its extension.
    QString GetPathNomeSistema() const;
    // The system-name rule applied to a path: file name with the first occurrence of its
    // extension removed.
    QString GetExtraiNomeSistema(const QString &sistema) const;
    // major.minor.release.build of the program.
    QString GetVersaoArq() const;
    QString GetExtractWindowsDir() const;
    // Separators turned into this platform's one.
    QString GetFormatPath(const QString &path) const;

    QString GetPathSistema() const;
    QString GetPathGeral() const;
    QString GetPathXmlNfeLoja() const;
    QString GetPathMagentoImagem() const;
    QString GetPathEcommerceImagem() const;
    QString GetPathMapaImagem() const;
    QString GetPathLogTef() const; // a file
    QString GetPathData() const;
    QString GetPathDataIBPT() const;
    QString GetPathStoreImagem() const;
    QString GetPathChromium() const;
    QString GetPathPellwick() const;
    QString GetPathDataSistema() const;
    QString GetPathDataSistemaLog() const;
    QString GetPathDataSistemaXMLDestinatario() const;
    QString GetPathDataSistemaXmlTomadorServico() const;
    QString GetPathDataSistemaXmlDestinatarioMDFe() const;
    QString GetPathDataSistemaErroXML() const;
    QString GetPathDataSistemacteErroXML() const;
    QString GetPathUser() const;
    QString GetPathUserSistema() const;
    QString GetPathUserSistemaFileIni() const; // a file
    QString GetPathUserSistemaReport() const;
    QString GetPathUserSistemaLog() const;
    QString GetPathUserSistemaDocments() const;
    QString GetPathUserSistemaDocmentsNfce() const;
    QString GetPathUserSistemaDocmentsNfe() const;
    QString GetPathUserSistemaDocmentsCte() const;
    QString GetPathUserSistemaDocmentsMDFe() const;
    QString GetPathUserSistemaDocmentsInformativo() const;
    QString GetPathUserSistemaDocmentsTemp() const;
    QString GetPathUserSistemaDocmentsMalote() const;
    QString GetPathUserSistemaDocmentsTransferencia() const;
    // The folder with a trailing separator, created when missing; throws
    // PdvError("Erro ao criar o diretório!") when it cannot be.
    QString GetDiretorioOk(const QString &diretorio) const;

    // True when the connection text ("LOCALHOST:path", "LOCALHOST/3050:path", "<ip>:path",
    // a plain path) names an existing database file on this machine.
    bool IsServidorBanco(const QString &strConexao) const;

    // By executable file name or full path, case ignored ("x.exe" also matches "x").
    bool FindProcess(const QString &processName) const;
    // Any of the names, in one walk of the process list.
    bool FindProcess(const QStringList &processNames) const;
    // Ends every matching process (this one last) and answers whether any was ended.
    bool KillProcess(const QString &sFile) const;
    // Asks the window's process to end, forces it after 5 seconds; always true.
    bool KillProcess(WindowHandle window) const;
    // Starts app with its parameter text; with esperaResultado waits until it ends. False when
    // it could not start.
    bool Executa(const QString &app, const QString &comando, bool esperaResultado) const;
    // Runs the command line and returns everything it printed on its output and error
    // channels. ignoraLog and ignoraErro change nothing.
    QString ExecuteAndWait(const QString &aCommand, bool ignoraLog = false, bool ignoraErro = false) const;
    // The same, handing every chunk read to aoLer as it arrives (a screen's bar and memo).
    QString ExecuteAndWaitMemo(const QString &aCommand, bool ignoraLog,
                               const std::function<void(const QString &chunk)> &aoLer,
                               bool ignoraErro = false) const;
    // Gives unused heap memory back to the system; errors ignored.
    void TrimAppMemorySize() const;
    // Replaces the backup program of the data folder by the copy shipped beside the executable.
    void AtualizaZeltoBackup() const;

    // Bytes; -1 when no such file.
    qint64 GetFileSize(const QString &fileName) const;
    // Bytes; 0 when no such file.
    qint64 tamanhoArquivo(const QString &arquivo) const;
    // Upper-case hex MD5 of the file named texto (tipo 0) or of the text (tipo 1); empty for any
    // other tipo. A file that cannot be opened throws EFOpenError (core/files.h).
    QString MD5(const QString &texto, int tipo) const;
    // Deletes the files matching the mask (all when empty) and the sub-folders of a folder, and
    // the folder itself when asked. The file-system root, the Windows and program-files folders
    // are never touched; hidden, read-only and linked entries are left in place.
    void DelTree(const QString &diretorio, const QString &arquivos, bool apagaDiretorio) const;
    // Deletes the files of the folder (ending with a separator) that match the mask.
    void DeletaArquivos(const QString &diretorio, const QString &arquivo) const;
    // Desktop entries ("<name>.desktop" in the user's desktop folder) in place of shell links.
    bool CriarAtalho(const QString &aNomeArquivo, const QString &aParametros, const QString &aPastaDoAtalho,
                     const QString &aNomedoAtalho, const QString &aDiretorioInicial) const;
    void ApagarAtalho(const QString &fileName) const;

    // The current record of cdsOrigem into cdsDestino, field by field by the destination's field
    // names (a field the source lacks is left alone). adicionaLinha: a new record, posted;
    // otherwise a destination in browse is edited and posted, one in edit or insert only filled.
    void CopyLineCDS(const TClientDataSet &cdsOrigem, TClientDataSet &cdsDestino, bool adicionaLinha) const;

    // The stored-password encoder with the installation key (core/scrambler.h).
    QString EncodePWDEx(const QString &data, int minV, int maxV) const;
    // The failure mark (the character with code 1) when the text does not decode.
    QString DecodePWDEx(const QString &data) const;

    // On a development workstation appends " - " and the form's class name to its title.
    void SetCaptionDesenvolvimento(QObject *form) const;

private:
    TSistema() = default;
    bool m_autenticaSYSDBA = false;
};
