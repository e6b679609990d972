// Checks of the identity numbers that customers, suppliers, carriers, branches and
// fiscal documents carry, and of e-mail addresses.
#pragma once

#include <QtCore/QString>

// Each checker answers true or false and never raises. When the answer is false it
// shows its own text as an information box (through the message service) when `mostra`
// is set, and hands the text to `mensagem` when given, for rules that show it later.

// Individual taxpayer number: mask characters are dropped, 11 digits with both check
// digits right. One digit repeated eleven times passes here (ValidaCPFouCNPJ refuses it). "CPF Incorreto. Favor Verificar !"
bool ValidarCPF(const QString &cpf, bool mostra = false, QString *mensagem = nullptr);

// Company number: mask characters are dropped, 14 characters with both check digits
// right. The first twelve may be letters (the alphanumeric numbers issued since
// 2026), each counting as its character code minus 48; the check digits are digits.
// "CNPJ Incorreto. Favor Verificar !"
bool ValidarCNPJ(const QString &cnpj, bool mostra = false, QString *mensagem = nullptr);

// Paraguayan taxpayer number: the last digit checks the others, weighted 2, 3, 4, ...
// from the right. An empty text or "0" is refused without a message.
// "RUC incorreto, favor verificar!"
bool ValidarRUC(const QString &ruc, bool mostra = false, QString *mensagem = nullptr);

// Number of a foreign customer: at most 9 digits (empty is fine).
bool ValidarEX(const QString &ex, bool mostra = false, QString *mensagem = nullptr);

// CPF for 11 characters, CNPJ for 14 (after dropping mask characters), any other
// length passes; one digit repeated throughout a CNPJ, or over the first 11 characters
// of any other number, is refused.
bool ValidaCPFouCNPJ(const QString &numero);

enum class InscricaoEstadualResultado {
    Aceita,
    Recusada,
    // The check library could not be loaded or lacks its entry point: the number was
    // not checked and `mensagem` says why.
    NaoVerificada,
};

// State tax registration of the state `uf`. "ISENTO" is accepted and leaves `mensagem`
// as it was. With `zeroInvalido` "S" a number without digits other than zeros is
// refused without asking the library. Refused: `mensagem` = "Inscrição Inválida para "
// + UF, and with `mostra` the box "Inscrição inválida para " + UF + "!..." is shown;
// accepted: `mensagem` empty.
// The check library is the file DllInscE32.Dll of the data folder when one is
// installed there, else the program's own rules.
InscricaoEstadualResultado ValidaInscricaoEstadual(const QString &inscricao, const QString &uf,
                                                   const QString &zeroInvalido, QString &mensagem,
                                                   bool mostra = false);

// True after the last ValidaInscricaoEstadual refused the number.
bool InscricaoEstadualInvalida();

// Where ValidaInscricaoEstadual looks for the check library.
QString inscricaoEstadualLibraryPath();

// True when this operating system is too old for the embedded browser of the
// registry look-ups (Windows XP and older, and Windows 6.0).
// "Versão do sistema operacional não suportada!"
bool SistemaOperacionalNaoSuportado(bool mostra = false);

// One address or a list separated by ";", every one of which must pass.
// An empty text answers `vazioValido`. "Email Inválido!"
bool ValidaEmail(const QString &email, bool mostra, bool vazioValido, QString *mensagem = nullptr);
