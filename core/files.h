// File sizes, MD5 digests and single-file zip archives.
#pragma once

#include <core/result.h>
#include <platform/pdverror.h>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// A file could not be opened: "Cannot open file "<name>". <reason>".
class EFOpenError : public PdvError {
public:
    using PdvError::PdvError;
};

// Size in KB (bytes div 1024). A missing or unreadable file throws EFOpenError.
qint64 TamanhoArquivoKB(const QString &arquivo);
// Size in bytes; 0 when the file does not exist.
qint64 TamanhoArquivoBytes(const QString &arquivo);

// MD5 in 32 upper-case hexadecimal digits, of the text itself (`ehTexto`) or of the
// bytes of the file it names. A text is hashed as 7-bit ASCII, any other character
// counting as "?", so digests match the ones the shop's database already holds.
// The PAF and product digest columns store this form. A file that cannot be opened
// throws EFOpenError.
QString CalculaMD5(const QString &texto, bool ehTexto);

// The registration's digest of a text (the product hash PRO_MD5 of the product screen, the
// pre-sale documents): 32 lower-case hexadecimal digits of MD5 rounds over n bytes taken from
// the text's UTF-16LE form (n its length in characters: of each 128 bytes the first 64), padded
// as MD5 except when n mod 64 is 56 to 59, where the last block carries the first 8, 6, 4 or 2
// bytes of "0123" in UTF-16LE before the length. Stored hashes were written this way.
QString MD5Texto(const QString &texto);

// How numbers and moments are written into a text that is hashed: the station's regional decimal
// separator (no thousands separator), short date and long time. The defaults are the Brazilian
// ones (",", "dd/MM/yyyy", "hh:mm:ss"); every writer and checker of one hash must use the same.
struct PerfilRegionalHash {
    QChar separadorDecimal = QLatin1Char(',');
    QString dataCurta = QStringLiteral("dd/MM/yyyy");
    QString horaLonga = QStringLiteral("hh:mm:ss");

    // The shortest plain text: 17.00 is "17", 12.50 "12,5", 0.5 "0,5", -3.25 "-3,25".
    QString decimal(const QVariant &valor) const;
    // The short date, a blank and the long time; the date alone at exactly midnight.
    QString dataHora(const QDateTime &momento) const;
};

// Writes nomeZip + ".zip" (pasta + ".zip" when nomeZip is empty), a new archive that
// replaces any old one, holding the file pasta + arquivo deflated under its own file
// name. On failure shows "Erro ao compactar o arquivo: " + line break + the reason as
// an error box and answers that text; an old archive of that name is then left as it was.
Result<> CompactaArquivo(const QString &pasta, const QString &arquivo, const QString &nomeZip);
// Every file of each folder of `pastas` (with its subfolders, deflated) into `arquivoZip`, each
// entry named by its path below the folder's parent. No box is shown; a failure answers the reason.
Result<> CompactaArquivos(const QStringList &pastas, const QString &arquivoZip);

// Opens `arquivo` (".zip" appended when its name lacks it), extracts every entry into
// the archive's own folder and answers the name of the first entry. Entries whose
// names would land outside that folder are refused. On failure, with `mostraErro`,
// shows "Erro ao descompactar o arquivo: " + line break + the reason as an error box,
// and answers that text; entries extracted before the failure stay on disk.
Result<QString> DescompactaArquivo(const QString &arquivo, bool mostraErro);

// A zip archive in memory with one deflated entry, or the reason it could not be made.
Result<QByteArray> CompactaEmMemoria(const QString &entrada, const QByteArray &dados);
// The first entry of an in-memory archive.
struct EntradaCompactada {
    QString nome;
    QByteArray dados;
};
// The first entry's name and bytes, or the reason when the archive does not read (an empty
// entry gives empty bytes).
Result<EntradaCompactada> DescompactaPrimeiraEntrada(const QByteArray &zip);
