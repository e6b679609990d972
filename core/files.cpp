#include "files.h"

#include <core/messages.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <zip.h>

#include <memory>

namespace {

EFOpenError openError(const QFile &file)
{
    return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString archiveErrorText(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

bool failed(const QString &prefix, const QString &reason, bool show, QString *erro)
{
    const QString text = prefix + QLatin1Char('\n') + reason;
    if (erro)
        *erro = text;
    if (show)
        Messages::error(text);
    return false;
}

// The place an entry is written to, or empty when its name climbs out of the folder
// or is absolute (an archive from outside must not write anywhere else).
QString entryTarget(const QDir &folder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return QString();
    const QString root = QDir::cleanPath(folder.absolutePath());
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!target.startsWith(root + QLatin1Char('/')))
        return QString();
    return target;
}

} // namespace

qint64 TamanhoArquivoKB(const QString &arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw openError(file);
    return file.size() / 1024;
}

qint64 TamanhoArquivoBytes(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    return info.exists() && info.isFile() ? info.size() : 0;
}

QString CalculaMD5(const QString &texto, bool ehTexto)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (ehTexto) {
        QByteArray bytes;
        bytes.reserve(texto.size());
        for (QChar c : texto)
            bytes += c.unicode() < 128 ? char(c.unicode()) : '?';
        hash.addData(bytes);
    } else {
        QFile file(texto);
        if (!file.open(QIODevice::ReadOnly))
            throw openError(file);
        if (!hash.addData(&file))
            throw openError(file);
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

bool CompactaArquivo(const QString &pasta, const QString &arquivo, const QString &nomeZip, QString *erro)
{
    static const QString prefix = QStringLiteral("Erro ao compactar o arquivo: ");
    const QString source = pasta + arquivo;
    const QString archivePath = (nomeZip.isEmpty() ? pasta : nomeZip) + QStringLiteral(".zip");

    QFile input(source);
    if (!QFileInfo(source).isFile() || !input.open(QIODevice::ReadOnly))
        return failed(prefix, QStringLiteral("Cannot open file \"%1\". %2")
                                  .arg(QDir::toNativeSeparators(source),
                                       input.error() == QFileDevice::NoError ? QStringLiteral("O arquivo não existe.")
                                                                              : input.errorString()),
                      true, erro);
    input.close();

    int code = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        return failed(prefix, zipErrorText(code), true, erro);

    zip_source_t *data = zip_source_file(archive.get(), QFile::encodeName(source).constData(), 0, -1);
    if (!data)
        return failed(prefix, archiveErrorText(archive.get()), true, erro);
    const QByteArray entryName = QFileInfo(source).fileName().toUtf8();
    const zip_int64_t index = zip_file_add(archive.get(), entryName.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        return failed(prefix, archiveErrorText(archive.get()), true, erro);
    }
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0)
        return failed(prefix, archiveErrorText(archive.get()), true, erro);
    // zip_close writes a temporary file and renames it over the target, so a failure
    // leaves any previous archive untouched.
    if (zip_close(archive.get()) < 0)
        return failed(prefix, archiveErrorText(archive.get()), true, erro);
    archive.release();
    return true;
}

QString DescompactaArquivo(const QString &arquivo, bool mostraErro, QString *erro)
{
    static const QString prefix = QStringLiteral("Erro ao descompactar o arquivo: ");
    QString archivePath = arquivo;
    if (!archivePath.contains(QLatin1String(".zip"), Qt::CaseInsensitive))
        archivePath += QStringLiteral(".zip");

    QString firstName;
    int code = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        failed(prefix, zipErrorText(code), mostraErro, erro);
        return firstName;
    }
    const QDir folder = QFileInfo(archivePath).absoluteDir();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            failed(prefix, archiveErrorText(archive.get()), mostraErro, erro);
            return firstName;
        }
        const QString name = QString::fromUtf8(rawName);
        if (i == 0)
            firstName = name;
        const QString target = entryTarget(folder, name);
        if (target.isEmpty()) {
            failed(prefix, QStringLiteral("Nome inválido no arquivo compactado: ") + name, mostraErro, erro);
            return firstName;
        }
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        QSaveFile out(target);
        if (!entry || !out.open(QIODevice::WriteOnly)) {
            failed(prefix, entry ? out.errorString() : archiveErrorText(archive.get()), mostraErro, erro);
            return firstName;
        }
        char buffer[65536];
        zip_int64_t read;
        while ((read = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read)
                break;
        }
        if (read < 0) {
            failed(prefix, QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry.get()))), mostraErro, erro);
            return firstName;
        }
        if (!out.commit()) {
            failed(prefix, out.errorString(), mostraErro, erro);
            return firstName;
        }
    }
    return firstName;
}
