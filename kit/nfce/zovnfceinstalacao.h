// The NFC-e files the program brings in its own folder ("NFCe/": the field dictionary under
// "Templates/vm60/Conversor", the schema package under "Esquemas/vm60") copied into the data
// folder where the issuer configuration looks for them.
#pragma once

#include <QtCore/QString>

namespace nfce {

// Copies every file of "<aPastaPrograma>/NFCe" missing from "<aPastaData>/NFCe", keeping what the
// shop already has; returns how many were copied. A copy that fails is logged and the others go on
// (the configuration then names the missing file).
int InstalarArquivosNFCe(const QString &aPastaPrograma, const QString &aPastaData);
// The same from any folder of the program's into a folder of the data's.
int InstalarArquivosDaPasta(const QString &aOrigem, const QString &aDestino);
// The folder that holds the program's own folder `aNome` ("NFCe", "NFe", "DadosSistema"): the
// program folder when it has it, else the folder of the executable, where the build and the
// installation put them (a station whose program folder is set elsewhere). When neither has it,
// a warning names both and the program folder is returned (the configuration then refuses).
QString PastaComArquivosDoPrograma(const QString &aPastaPrograma, const QString &aNome);

} // namespace nfce
