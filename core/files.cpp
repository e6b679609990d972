/*
 * Measures files, computes MD5 digests, writes numbers and dates as regional text, and packs or
 * unpacks zip archives through libzip, on disk and in memory. A file that cannot be opened for its
 * digest or its size in KB throws EFOpenError, while the zip functions hand failures back as a
 * Result. An archive being written takes shape only at zip_close, which reads the queued sources;
 * a return before that discards it. The two text digests are not interchangeable, since they feed
 * different bytes to MD5.
 */
#include "files.h"

#include <core/currency.h>
#include <core/messages.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <zip.h>

#include <memory>

namespace {

// Builds the exception and leaves the throwing to the caller. The reason comes from the file
// object, so it must still hold its last error.
EFOpenError openError(const QFile &file)
{
    return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

// Serves a failed zip_open, which leaves a code but no archive to ask. The text belongs to the
// error object, so it is copied before zip_error_fini.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The archive owns the text, so this copy must be taken before the archive is discarded.
QString archiveErrorText(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// Leaving scope drops pending changes and writes nothing. A successful zip_close has already freed
// the handle, so the owner must then release() it or it would be freed twice.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

Failure failed(const QString &prefix, const QString &reason, bool show)
{
    const QString text = prefix + QLatin1Char('\n') + reason;
    if (show)
        Messages::error(text);
    return Failure(text);
}

// The place an entry is written to, or empty when its name climbs out of the folder
// or is absolute (an archive from outside must not write anywhere else).
QString entryTarget(const QDir &folder, const QString &name)
{
    // Drive letters and leading backslashes are tested by hand because isAbsolutePath knows only
    // the running platform's forms: outside Windows, "C:\x" counts as relative.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return QString();
    const QString root = QDir::cleanPath(folder.absolutePath());
    // Backslashes become slashes first so that cleanPath resolves every "..": under /dados,
    // "a\..\b.txt" gives /dados/b.txt and "../x" gives /x.
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // The slash after root matters: without it "../dados2/x" under /dados would pass, as /dados2
    // also starts with /dados.
    if (!target.startsWith(root + QLatin1Char('/')))
        return QString();
    return target;
}

} // namespace

// Rounds down to whole kilobytes: 1023 bytes give 0 and 2047 give 1.
qint64 TamanhoArquivoKB(const QString &arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw openError(file);
    return file.size() / 1024;
}

// Never throws: a missing path or a folder gives 0, the same as an empty file.
qint64 TamanhoArquivoBytes(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    return info.exists() && info.isFile() ? info.size() : 0;
}

// With ehTexto the argument is the text itself, otherwise the path of the file whose content is
// hashed. Both ways give upper-case hex.
QString CalculaMD5(const QString &texto, bool ehTexto)
{
    if (ehTexto) {
        // Every register row and product digest comes this way: the bytes and the upper-case
        // hex are written in place, with no copy made by appending or converting.
        QByteArray bytes(texto.size(), Qt::Uninitialized);
        char *b = bytes.data();
        // Each UTF-16 unit gives one byte, and from 128 up it becomes '?', so "pão" has the digest
        // of "p?o". Another conversion would change the digest of every accented text.
        for (QChar c : texto)
            *b++ = c.unicode() < 128 ? char(c.unicode()) : '?';
        const QByteArray digesto = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
        static const char hex[] = "0123456789ABCDEF";
        QString out(digesto.size() * 2, Qt::Uninitialized);
        QChar *o = out.data();
        // Without the uchar cast a byte from 0x80 up could be negative and index before the table.
        for (const char byte : digesto) {
            *o++ = QLatin1Char(hex[uchar(byte) >> 4]);
            *o++ = QLatin1Char(hex[uchar(byte) & 0xf]);
        }
        return out;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    {
        QFile file(texto);
        if (!file.open(QIODevice::ReadOnly))
            throw openError(file);
        if (!hash.addData(&file))
            throw openError(file);
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

namespace {

// The MD5 rounds over whole 64-byte blocks.
struct Md5Estado {
    // Each block starts from the state the one before left, so an object serves a single message
    // and its blocks must go in order.
    quint32 a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;

    void bloco(const uchar *p)
    {
        static const quint32 k[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static const int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        quint32 w[16];
        // Words are built low byte first whatever the host's byte order: bytes 01 02 00 00 give
        // 513.
        for (int i = 0; i < 16; ++i)
            w[i] = quint32(p[4 * i]) | quint32(p[4 * i + 1]) << 8 | quint32(p[4 * i + 2]) << 16
                | quint32(p[4 * i + 3]) << 24;
        quint32 aa = a, bb = b, cc = c, dd = d;
        for (int i = 0; i < 64; ++i) {
            quint32 f;
            int g;
            // Each group of 16 steps has its own mixing function and its own order of reading the
            // words: steps 16, 17 and 18 take words 1, 6 and 11.
            if (i < 16) {
                f = (bb & cc) | (~bb & dd);
                g = i;
            } else if (i < 32) {
                f = (dd & bb) | (~dd & cc);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = bb ^ cc ^ dd;
                g = (3 * i + 5) % 16;
            } else {
                f = cc ^ (bb | ~dd);
                g = (7 * i) % 16;
            }
            const quint32 t = dd;
            dd = cc;
            cc = bb;
            // aa is read here before it takes over the old dd kept in t. The sums must wrap at 32
            // bits, hence the unsigned type; no r[i] is 0, so neither shift reaches 32.
            const quint32 x = aa + f + k[i] + w[g];
            bb = bb + ((x << r[i]) | (x >> (32 - r[i])));
            aa = t;
        }
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
};

} // namespace

// Hashes stored earlier depend on the steps below, which depart from plain MD5 of the text, so a
// library call cannot replace them. The result is lower-case hex.
QString MD5Texto(const QString &texto)
{
    const qsizetype n = texto.size();
    const QByteArray utf16(reinterpret_cast<const char *>(texto.utf16()), n * 2);
    QByteArray m;
    // Padding adds at most 72 bytes (the 0x80, 63 zeros and 8 of length), so one reservation is
    // enough.
    m.reserve(n + 128);
    // Of every 128 bytes of the UTF-16 form only the first 64 enter, n bytes in all.
    for (qsizetype j = 0; 64 * j < n; ++j) {
        // For 100 characters, 200 bytes in UTF-16, the first turn takes bytes 0 to 63 and the
        // second, with k = 36, bytes 128 to 163.
        const qsizetype k = std::min<qsizetype>(64, n - 64 * j);
        m += utf16.mid(128 * j, k);
    }
    const int resto = int(n % 64);
    m += char(0x80);
    // Stops 8 bytes short of a block's end to leave room for the length. With a rest of 56 or more
    // that room is gone, and the zeros run on into an extra block.
    while (m.size() % 64 != 56)
        m += char(0);
    if (resto >= 56 && resto <= 59) {
        // The stored hashes end their extra block with part of "0123" before the length.
        static const char zeroUmDoisTres[] = {0x30, 0, 0x31, 0, 0x32, 0, 0x33, 0};
        // A rest of 56, 57, 58 or 59 overwrites the last 8, 6, 4 or 2 zeros, so the size stays the
        // same. With 57, bytes 50 to 55 of the extra block hold "0", "1" and "2", each followed by
        // a zero byte.
        const int quantos = 8 - 2 * (resto - 56);
        for (int i = 0; i < quantos; ++i)
            m[m.size() - quantos + i] = zeroUmDoisTres[i];
    }
    // The length counts the n bytes fed in, not the 2n of the UTF-16 form, and goes low byte
    // first. It completes the last block, as the loop below needs.
    const quint64 bits = quint64(n) * 8;
    for (int i = 0; i < 8; ++i)
        m += char((bits >> (8 * i)) & 0xff);
    Md5Estado e;
    for (qsizetype i = 0; i < m.size(); i += 64)
        e.bloco(reinterpret_cast<const uchar *>(m.constData() + i));
    QByteArray digesto;
    for (quint32 v : {e.a, e.b, e.c, e.d})
        for (int i = 0; i < 4; ++i)
            digesto += char((v >> (8 * i)) & 0xff);
    return QString::fromLatin1(digesto.toHex());
}

// Null and invalid values give an empty text, and a value that does not convert to a number comes
// back as its own text.
QString PerfilRegionalHash::decimal(const QVariant &valor) const
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    QString t;
    if (valor.userType() == qMetaTypeId<Currency>()) {
        t = valor.value<Currency>().toPlainString();
    } else {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (!ok)
            return valor.toString();
        // Keeps six decimals at most: 1234.5 becomes "1234.500000" and is trimmed below, while
        // 0.0000004 ends as "0".
        t = QString::number(d, 'f', 6);
    }
    // Only a text with a point is trimmed, or "100" would shrink to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A tiny negative such as -0.0000001 arrives here as "-0" after rounding and trimming.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    // Comes last because the trimming above looks for a point.
    t.replace(QLatin1Char('.'), separadorDecimal);
    return t;
}

QString PerfilRegionalHash::dataHora(const QDateTime &momento) const
{
    if (!momento.isValid())
        return QString();
    // Exactly midnight gives the date alone; one second later gives both parts.
    if (momento.time() == QTime(0, 0))
        return momento.date().toString(dataCurta);
    return momento.date().toString(dataCurta) + QLatin1Char(' ') + momento.time().toString(horaLonga);
}

// pasta is joined to arquivo as it stands, so it must end in a separator. nomeZip carries its path
// but no extension: "C:/b/caixa" writes "C:/b/caixa.zip". Every failure also goes to
// Messages::error.
Result<> CompactaArquivo(const QString &pasta, const QString &arquivo, const QString &nomeZip)
{
    static const QString prefix = QStringLiteral("Erro ao compactar o arquivo: ");
    const QString source = pasta + arquivo;
    const QString archivePath = (nomeZip.isEmpty() ? pasta : nomeZip) + QStringLiteral(".zip");

    QFile input(source);
    // A missing path or a folder never reaches open(), so error() stays NoError and selects the
    // message that the file does not exist. Opening here finds an unreadable file early, since
    // libzip reads it only at zip_close.
    if (!QFileInfo(source).isFile() || !input.open(QIODevice::ReadOnly))
        return failed(prefix,
                      QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(source), input.error() == QFileDevice::NoError
                                                                     ? QStringLiteral("O arquivo não existe.")
                                                                     : input.errorString()),
                      true);
    input.close();

    int code = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        return failed(prefix, zipErrorText(code), true);

    zip_source_t *data = zip_source_file(archive.get(), QFile::encodeName(source).constData(), 0, -1);
    if (!data)
        return failed(prefix, archiveErrorText(archive.get()), true);
    const QByteArray entryName = QFileInfo(source).fileName().toUtf8();
    const zip_int64_t index = zip_file_add(archive.get(), entryName.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // Once added, the source belongs to the archive; when adding fails it is still ours to free.
    if (index < 0) {
        zip_source_free(data);
        return failed(prefix, archiveErrorText(archive.get()), true);
    }
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0)
        return failed(prefix, archiveErrorText(archive.get()), true);
    // zip_close writes a temporary file and renames it over the target, so a failure
    // leaves any previous archive untouched.
    if (zip_close(archive.get()) < 0)
        return failed(prefix, archiveErrorText(archive.get()), true);
    archive.release();
    return {};
}

Result<> CompactaArquivos(const QStringList &pastas, const QString &arquivoZip)
{
    static const QString prefix = QStringLiteral("Erro ao compactar o arquivo: ");
    int code = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        return failed(prefix, zipErrorText(code), false);
    const QString destino = QFileInfo(arquivoZip).absoluteFilePath();
    for (const QString &pasta : pastas) {
        // Entry names are relative to the folder's parent and so keep the folder's name:
        // /d/fotos/a/1.jpg is stored as fotos/a/1.jpg. If two folders yield the same name, the
        // later file replaces the earlier.
        QDir raiz(pasta);
        raiz.cdUp();
        QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            // An archive lying inside one of the folders must not pack its own earlier copy.
            if (QFileInfo(arquivo).absoluteFilePath() == destino)
                continue;
            zip_source_t *data = zip_source_file(archive.get(), QFile::encodeName(arquivo).constData(), 0, -1);
            if (!data)
                return failed(prefix, archiveErrorText(archive.get()), false);
            const QByteArray nome = raiz.relativeFilePath(arquivo).toUtf8();
            const zip_int64_t index =
                zip_file_add(archive.get(), nome.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(data);
                return failed(prefix, archiveErrorText(archive.get()), false);
            }
            if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0)
                return failed(prefix, archiveErrorText(archive.get()), false);
        }
    }
    // The listed files are read here, not in the loop, so they must stay in place until this
    // returns.
    if (zip_close(archive.get()) < 0)
        return failed(prefix, archiveErrorText(archive.get()), false);
    archive.release();
    return {};
}

// Unpacks into the archive's own folder, replacing files of the same name, and returns the first
// entry's name as stored, empty when there are no entries. A failure stops the work, but files
// already written stay.
Result<QString> DescompactaArquivo(const QString &arquivo, bool mostraErro)
{
    static const QString prefix = QStringLiteral("Erro ao descompactar o arquivo: ");
    QString archivePath = arquivo;
    if (!archivePath.contains(QLatin1String(".zip"), Qt::CaseInsensitive))
        archivePath += QStringLiteral(".zip");

    QString firstName;
    int code = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return failed(prefix, zipErrorText(code), mostraErro);
    const QDir folder = QFileInfo(archivePath).absoluteDir();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return failed(prefix, archiveErrorText(archive.get()), mostraErro);
        const QString name = QString::fromUtf8(rawName);
        if (i == 0)
            firstName = name;
        const QString target = entryTarget(folder, name);
        if (target.isEmpty())
            return failed(prefix, QStringLiteral("Nome inválido no arquivo compactado: ") + name, mostraErro);
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(target);
            continue;
        }
        // An archive may hold files without entries for their folders, so the parent is created
        // here too.
        QDir().mkpath(QFileInfo(target).absolutePath());
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        QSaveFile out(target);
        if (!entry || !out.open(QIODevice::WriteOnly))
            return failed(prefix, entry ? out.errorString() : archiveErrorText(archive.get()), mostraErro);
        char buffer[65536];
        zip_int64_t read;
        // A short write leaves the loop with read still positive; QSaveFile remembers the error
        // and makes commit() fail.
        while ((read = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read)
                break;
        }
        // Returning without commit() drops the temporary file, so an existing target keeps its
        // content.
        if (read < 0)
            return failed(prefix, QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry.get()))), mostraErro);
        if (!out.commit())
            return failed(prefix, out.errorString(), mostraErro);
    }
    return firstName;
}

// Builds a one-entry archive in a growing memory buffer, which zip_close fills and the end of the
// function reads back.
Result<QByteArray> CompactaEmMemoria(const QString &entrada, const QByteArray &dados)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        const QString texto = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Failure(texto);
    }
    // The archive is written into the buffer source, which outlives the archive's close.
    zip_source_keep(buffer);
    const auto falha = [&](const QString &texto) {
        zip_source_free(buffer);
        zip_error_fini(&error);
        return Failure(texto);
    };
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        return falha(QString::fromUtf8(zip_error_strerror(&error)));
    // libzip reads the entry's bytes at close time: they stay alive until then.
    zip_source_t *conteudo = zip_source_buffer(archive, dados.constData(), zip_uint64_t(dados.size()), 0);
    const zip_int64_t index =
        conteudo ? zip_file_add(archive, entrada.toUtf8().constData(), conteudo, ZIP_FL_ENC_UTF_8) : -1;
    // The tests stop at the first failure, so zip_close runs last. Its success frees the archive,
    // which must not be touched afterwards.
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0
        || zip_close(archive) < 0) {
        const QString texto = archiveErrorText(archive);
        // Content that was never added is freed by hand; once added, zip_discard frees it with the
        // archive.
        if (conteudo && index < 0)
            zip_source_free(conteudo);
        zip_discard(archive);
        return falha(texto);
    }
    // A buffer that does not read back is no archive: it must not go out as an empty one.
    if (zip_source_open(buffer) != 0)
        return falha(QString::fromUtf8(zip_error_strerror(zip_source_error(buffer))));
    QByteArray zip;
    char bloco[8192];
    zip_int64_t lidos = 0;
    while ((lidos = zip_source_read(buffer, bloco, sizeof bloco)) > 0)
        zip.append(bloco, int(lidos));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return zip;
}

// Reads entry 0 and ignores any others. The source uses the caller's bytes without copying them,
// so they must stay alive until the archive is discarded on return.
Result<EntradaCompactada> DescompactaPrimeiraEntrada(const QByteArray &zip)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t *archive = buffer ? zip_open_from_source(buffer, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const QString texto = QString::fromUtf8(zip_error_strerror(&error));
        // A failed open leaves the buffer to us; after a successful one the archive owns it, and
        // dono releases both.
        if (buffer)
            zip_source_free(buffer);
        zip_error_fini(&error);
        return Failure(texto);
    }
    zip_error_fini(&error);
    ArchivePtr dono(archive);
    if (zip_get_num_entries(archive, 0) < 1)
        return Failure(QStringLiteral("arquivo compactado vazio"));
    EntradaCompactada entrada;
    entrada.nome = QString::fromUtf8(zip_get_name(archive, 0, ZIP_FL_ENC_GUESS));
    zip_file_t *f = zip_fopen_index(archive, 0, 0);
    if (!f)
        return Failure(archiveErrorText(archive));
    char bloco[8192];
    zip_int64_t lidos = 0;
    while ((lidos = zip_fread(f, bloco, sizeof bloco)) > 0)
        entrada.dados.append(bloco, int(lidos));
    zip_fclose(f);
    return entrada;
}
