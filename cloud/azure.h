// The one entry to the maker's blob and table storage: one object per content kind and container.
#pragma once

#include <platform/nuvem/cloudpopulator.h>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// One social-media contact of a person or company.
struct TMidiasSociais {
    QString CpfCnpj, Codigo, TipoMidia, Descricao, Contato;
};

// TAzure: set Container, NomeContainer and the options, then call one operation; the uploads,
// listings and table operations connect first and do nothing (False, empty) when the object is
// already connected, so callers use a fresh object for each. Each kind has its own storage
// account, an installation setting (the fiscal XML kinds only; the others have none here), and
// reaches the service over REST when its addresses are set (AZURE_<KIND>_BLOB_URL and
// AZURE_<KIND>_TABLE_URL, AZURE_CA_FILE), else the emulator. Its
// log lines and progress come as signals, queued to the thread the object lives on, so a screen
// may show them. It shows no box itself except the list upload's "Erro: " message.
class TAzure : public QObject, private CloudLogSink {
    Q_OBJECT
public:
    enum class TContainer {
        ctMalote, ctUpdateSistema, ctBackupCloud, ctRelatorios, ctImagemModelo, ctZeltoImagem, ctBackupHQBird,
        ctStoreImagem, ctTestStoreImagem, ctBackupMongo, ctZeltoInterno, ctGerenciadorDependencia,
        ctBackupContratoZelto, ctImagemErrosSistema, ctXMLNfe, ctXMLNfeCanc, ctXMLNfecce, ctXMLNfeDen,
        ctBackupContrato2005a2010, ctBackupContrato2011a2015, ctBackupContrato2016, ctBackupContrato2017,
        ctBackupContrato2018, ctBackupContrato2019, ctBackupContrato2020, ctBackupContrato2021, ctBackupContrato2022,
        ctBackupContrato2023, ctBackupContrato2024, ctBackupContrato2025, ctBackupContrato2026, ctBackupContrato2027,
        ctBackupContrato2028, ctBackupContrato2029, ctBackupContrato2030,
    };
    enum class TBlobAccess { baPrivate, baContainer, baBlob };
    enum class TTableName { tnNenhuma, tnMidiaSocial };

    // Part size of the single-file upload.
    static constexpr qint64 kTamanhoParte = 4194304;

    explicit TAzure(QObject *parent = nullptr);
    ~TAzure() override;

    TContainer Container = TContainer::ctMalote;
    TBlobAccess BlobAccess = TBlobAccess::baPrivate;
    TTableName TableName = TTableName::tnNenhuma;
    QString NomeContainer;
    int Marca = 0;
    QString SubPasta;
    QString PrefixoGaleria;

    // The list upload of whole files; True when every file was found in the container by the
    // third verification pass.
    bool SendFileAzure(const QStringList &Lista);
    bool SendFileAzure(const QStringList &Lista, const QString &Prefixo);
    // One large file in parts of kTamanhoParte bytes with a manifest; false when a part still
    // misses after the verification passes.
    bool SendFileAzure(const QString &Path);
    bool SendFileAzure(const QString &Path, const QString &Prefixo);
    bool SendFileContainerBlob(const QString &Path);
    QStringList SendFileAzureMonitor(const QStringList &Path, int Threads);

    QList<TCloudFile> GetListFile(const QString &Tipo);
    // The object keeps the answer.
    const QMap<QString, TCloudFile> &GetFilesPrefixo(const QString &Container, const QString &Path, const QString &Prefixo);
    bool DownloadFile(const QString &FilePath, const QString &Diretorio);
    bool DownloadListFile(const QStringList &Lista, const QString &Diretorio);
    bool DeleteFile(const QString &FilePath);
    bool CriarContainer(const QString &pContrato);
    // The parts (PathDestino + name + ".0001" …) and then the manifest PathDestino + "FMD_" +
    // base name + ".FMD", one part name a line.
    static QStringList DivideArquivo(const QString &FileName, qint64 SizeofFiles, const QString &PathDestino);

    bool CreateRowTable(const TMidiasSociais &Midia);
    bool UpdateRowTable(const TMidiasSociais &Midia);
    bool DeleteRowTable(const TMidiasSociais &Midia);
    // Empty when the table of the environment does not exist.
    QList<TMidiasSociais> GetRowTable(const TMidiasSociais &Midia, bool AmbienteProducao);

signals:
    void statusChanged(const QString &texto);
    void progressoIniciado(int maximo);
    void progressoAvancou();

private:
    bool ConexaoAzure();
    void LogHook(const QString &Msg, TCloudLoggerType Tipo) override;
    bool UploadSelectedLocalFiles(const QStringList &Lista);
    bool UploadSelectedLocalFiles(const QString &Path);
    void listaContainer(QMap<QString, TCloudFile> &destino, const QString &prefixo);
    static void esperaJobs(int limite, int intervaloMs);
    TCloudEntity linha(const TMidiasSociais &Midia) const;

    std::unique_ptr<TCloudPopulator> m_populator;
    std::shared_ptr<TCloudLogger> m_logger;
    QMap<QString, TCloudFile> m_arquivosNuvem;
    QMap<QString, TLocalFile> m_arquivosLocais;
    QString m_prefixoArquivo;
    QString m_caminhoLocal;
};
