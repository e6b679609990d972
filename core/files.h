// File sizes, MD5 digests and single-file zip archives.
#pragma once

#include <QtCore/QString>
#include <platform/pdverror.h>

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

// Writes nomeZip + ".zip" (pasta + ".zip" when nomeZip is empty), a new archive that
// replaces any old one, holding the file pasta + arquivo deflated under its own file
// name. On failure shows "Erro ao compactar o arquivo: " + line break + the reason as
// an error box, hands that text to `erro` when given, and answers false; an old
// archive of that name is then left as it was.
bool CompactaArquivo(const QString &pasta, const QString &arquivo, const QString &nomeZip,
                     QString *erro = nullptr);

// Opens `arquivo` (".zip" appended when its name lacks it), extracts every entry into
// the archive's own folder and answers the name of the first entry. Entries whose
// names would land outside that folder are refused. On failure, with `mostraErro`,
// shows "Erro ao descompactar o arquivo: " + line break + the reason as an error box;
// the answer then holds what was read before the failure (empty when the archive
// could not be opened).
QString DescompactaArquivo(const QString &arquivo, bool mostraErro, QString *erro = nullptr);
