/*
 * Checks identity numbers and e-mail addresses: a number is reduced to its significant characters,
 * its check digits are worked out again and compared. The private helpers calculate, and the
 * public checkers pass a failure to refuse, which fills the caller's text, may open a box and
 * returns false so that it can end the checker. The state registration goes to a rule library
 * instead and leaves its outcome in a file-wide flag, which InscricaoEstadualInvalida reads later.
 */
#include "validators.h"

#include <core/messages.h>

#include <platform/inscricaoestadual/dllinsce32.h>
#include <platform/roots.h>

#include <QtCore/QFileInfo>
#include <QtCore/QOperatingSystemVersion>

#include <algorithm>

namespace {

// Cleared at the start of ValidaInscricaoEstadual and set on a refusal alone, so it stays false
// when the library could not be loaded.
bool s_inscricaoEstadualInvalida = false;

QString onlyDigits(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        // Compared with '0' to '9' because QChar::isDigit also takes digits of other scripts,
        // which asciiDigit could not turn into 0 to 9.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

bool oneRepeatedDigit(const QString &digits)
{
    if (digits.isEmpty() || !digits.at(0).isDigit())
        return false;
    for (QChar c : digits) {
        if (c != digits.at(0))
            return false;
    }
    return true;
}

// 11 - (sum mod 11), where 10 and 11 become 0: the rule of both CPF and CNPJ.
int checkDigit(int sum)
{
    // A sum of 162 leaves 8 and gives 3. Remainders 0 and 1 would give 11 and 10, which are not
    // single digits.
    const int dv = 11 - sum % 11;
    return dv >= 10 ? 0 : dv;
}

int asciiDigit(const QString &digits, int i)
{
    return digits.at(i).unicode() - '0';
}

bool cpfDigitsOk(const QString &digits)
{
    if (digits.size() != 11)
        return false;
    int s1 = 0, s2 = 0;
    // For 111444777 s1 is 162 and the first check digit 3; s2 is 198, and 2 * 3 more makes 204,
    // remainder 6, second digit 5. The number is right when it ends in 35.
    for (int i = 0; i < 9; ++i) {
        s1 += asciiDigit(digits, i) * (10 - i);
        s2 += asciiDigit(digits, i) * (11 - i);
    }
    const int d1 = checkDigit(s1);
    const int d2 = checkDigit(s2 + 2 * d1);
    return asciiDigit(digits, 9) == d1 && asciiDigit(digits, 10) == d2;
}

// Letters and digits only, letters upper-cased: the alphanumeric company number
// keeps its letters while the mask goes.
QString cnpjCharacters(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        // The limit of 128 drops accented letters, which would otherwise pass as letters and bring
        // codes outside A to Z into the sums.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            kept += c.toUpper();
    }
    return kept;
}

bool cnpjCharactersOk(const QString &chars)
{
    if (chars.size() != 14)
        return false;
    if (!chars.at(12).isDigit() || !chars.at(13).isDigit())
        return false;
    // w2 is w1 moved one place to the right behind a 6; the 2 that falls off the end is the weight
    // d1 gets when it joins the second sum.
    static const int w1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i) {
        // '0' to '9' count 0 to 9 and 'A' to 'Z' count 17 to 42, so numbers with and without
        // letters share one calculation.
        const int value = chars.at(i).unicode() - '0';
        s1 += value * w1[i];
        s2 += value * w2[i];
    }
    const int d1 = checkDigit(s1);
    const int d2 = checkDigit(s2 + 2 * d1);
    return asciiDigit(chars, 12) == d1 && asciiDigit(chars, 13) == d2;
}

bool refuse(bool mostra, QString *mensagem, const QString &text)
{
    if (mensagem)
        *mensagem = text;
    if (mostra)
        Messages::information(text);
    return false;
}

bool emailAddressOk(const QString &a)
{
    const int at = a.indexOf(QLatin1Char('@'));
    const int dot = a.indexOf(QLatin1Char('.'));
    if (at < 0 || dot < 0)
        return false;
    if (a.startsWith(QLatin1Char('@')) || a.endsWith(QLatin1Char('@')))
        return false;
    if (dot == 0 || dot == a.size() - 1 || a.contains(QLatin1Char(' ')))
        return false;
    // Refuses a first dot right beside the at sign, on either side: a.@b and a@.b both fail.
    if (qAbs(at - dot) == 1)
        return false;
    static const QString forbidden = QStringLiteral("!#$%¨&*()+=§¬¢¹²³£´`çÇ;,:<>~^?/|[]{}ºª°");
    for (QChar c : a) {
        if (forbidden.contains(c))
            return false;
    }
    if (a.contains(QLatin1String("..")) || a.count(QLatin1Char('@')) >= 2 || a.endsWith(QLatin1Char('.')))
        return false;
    if (a.startsWith(QLatin1Char('.')) || a.startsWith(QLatin1Char('_')) || a.startsWith(QLatin1Char('-')))
        return false;
    // Finds an empty domain name that an earlier dot hid from the neighbour test above: in
    // a.b@.com the first dot is at 1 and the at sign at 3, but ".com" starts at 4.
    const int com = a.indexOf(QLatin1String(".com"));
    if (com >= 0 && qAbs(at - com) == 1)
        return false;
    const int dash = a.indexOf(QLatin1Char('-'));
    if (dash >= 0 && qAbs(at - dash) == 1)
        return false;
    if (at + 1 < a.size() && a.at(at + 1) == QLatin1Char('_'))
        return false;
    return true;
}

} // namespace

bool ValidarCPF(const QString &cpf, bool mostra, QString *mensagem)
{
    if (cpfDigitsOk(onlyDigits(cpf)))
        return true;
    return refuse(mostra, mensagem, QStringLiteral("CPF Incorreto. Favor Verificar !"));
}

bool ValidarCNPJ(const QString &cnpj, bool mostra, QString *mensagem)
{
    if (cnpjCharactersOk(cnpjCharacters(cnpj)))
        return true;
    return refuse(mostra, mensagem, QStringLiteral("CNPJ Incorreto. Favor Verificar !"));
}

bool ValidarRUC(const QString &ruc, bool mostra, QString *mensagem)
{
    const QString trimmed = ruc.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("0"))
        return false;
    const QString digits = onlyDigits(trimmed);
    if (!digits.isEmpty()) {
        const int last = digits.size() - 1;
        // Weights grow without limit from the right; the sum is kept small by the
        // modulus so that a long text cannot overflow it.
        int sum = 0;
        // For 123-6 the sum is 3*2 + 2*3 + 1*4 = 16, remainder 5, and 11 - 5 gives the 6. Taking
        // the weight modulo 11 as well does not change the remainder.
        for (int i = last - 1, weight = 2; i >= 0; --i, ++weight)
            sum = (sum + asciiDigit(digits, i) * (weight % 11)) % 11;
        if (asciiDigit(digits, last) == checkDigit(sum))
            return true;
    }
    return refuse(mostra, mensagem, QStringLiteral("RUC incorreto, favor verificar!"));
}

bool ValidarEX(const QString &ex, bool mostra, QString *mensagem)
{
    if (onlyDigits(ex).size() <= 9)
        return true;
    return refuse(mostra, mensagem, QStringLiteral("EX Incorreto!\rTamanho excedeu o número máximo de 9 casas! Favor Verificar!"));
}

bool ValidaCPFouCNPJ(const QString &numero)
{
    bool ok = true;
    if (numero.size() == 14)
        ok = ValidarCNPJ(numero);
    else if (numero.size() == 11)
        ok = ValidarCPF(numero);
    // A CNPJ is one repeated digit only when all fourteen are: 00.000.000/0001-91 is real.
    const QString repeated = numero.size() == 14 ? numero : numero.left(11);
    // Needed because repeated digits can satisfy the CPF rule: for eleven ones s1 is 54, remainder
    // 10, digit 1, and s2 is 63 + 2 = 65, digit 1 again.
    if (numero.size() >= 11 && oneRepeatedDigit(repeated))
        return false;
    return ok;
}

QString inscricaoEstadualLibraryPath()
{
    return PlatformRoots::allUsersData() + QStringLiteral("Zelto/DllInscE32.Dll");
}

InscricaoEstadualResultado ValidaInscricaoEstadual(const QString &inscricao, const QString &uf,
                                                   const QString &zeroInvalido, QString &mensagem,
                                                   bool mostra)
{
    s_inscricaoEstadualInvalida = false;
    if (inscricao.trimmed().compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return InscricaoEstadualResultado::Aceita;

    const QString digits = onlyDigits(inscricao);
    bool refused = false;
    // all_of is true for an empty range, so a text without any digit counts as only zeros.
    const bool onlyZeros = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    if (zeroInvalido == QLatin1String("S") && onlyZeros) {
        refused = true;
    } else {
        // An installed library wins; without one the program's own rules answer.
        std::unique_ptr<DllInscE32> dll;
        const QString path = inscricaoEstadualLibraryPath();
        if (QFileInfo::exists(path)) {
            DllInscE32::LoadError error = DllInscE32::LoadError::None;
            dll = DllInscE32::open(path, &error);
            if (!dll) {
                mensagem = error == DllInscE32::LoadError::NoEntryPoint
                    ? QStringLiteral("Entrypoint Download não encontrado na Dll")
                    : QStringLiteral("Função Teste de Inscrição Estadual Não Encontrada !");
                return InscricaoEstadualResultado::NaoVerificada;
            }
        } else {
            dll = DllInscE32::builtIn();
        }
        // The answer 1 alone means refused. The library gets bare digits, without the mask.
        refused = dll->ConsisteInscricaoEstadual(digits.toLatin1(), uf.toLatin1()) == 1;
    }

    // Cleared after the library's early return, whose text explaining the missing check must reach
    // the caller.
    mensagem.clear();
    if (!refused)
        return InscricaoEstadualResultado::Aceita;
    mensagem = QStringLiteral("Inscrição Inválida para ") + uf;
    s_inscricaoEstadualInvalida = true;
    if (mostra) {
        Messages::information(uf == QLatin1String("GO")
            ? QStringLiteral("Inscrição inválida para ") + uf + QLatin1Char('!')
            : QStringLiteral("Inscrição inválida para ") + uf
                  + QStringLiteral("! Informe a inscrição estadual ou a expressão ISENTO para contribuintes sem inscrição estadual."));
    }
    return InscricaoEstadualResultado::Recusada;
}

bool InscricaoEstadualInvalida()
{
    return s_inscricaoEstadualInvalida;
}

bool SistemaOperacionalNaoSuportado(bool mostra)
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() != QOperatingSystemVersion::Windows)
        return false;
    const int major = os.majorVersion();
    const int minor = os.minorVersion();
    // 5.1, 5.2 and 6.0 are too old; 6.1 and 10.0 are not.
    const bool tooOld = (major == 6 && minor == 0) || (major < 6 && minor < 3);
    if (tooOld && mostra)
        Messages::information(QStringLiteral("Versão do sistema operacional não suportada!"));
    return tooOld;
}

bool ValidaEmail(const QString &email, bool mostra, bool vazioValido, QString *mensagem)
{
    if (email.isEmpty())
        return vazioValido;
    bool ok = true;
    QString rest = email;
    for (;;) {
        QString address;
        const int separator = rest.indexOf(QLatin1Char(';'));
        if (separator >= 1) {
            address = rest.left(separator);
            rest = rest.mid(separator + 1);
        } else {
            address = rest;
            rest.clear();
        }
        if (address.isEmpty())
            break;
        if (!emailAddressOk(address))
            ok = false;
    }
    if (!ok)
        return refuse(mostra, mensagem, QStringLiteral("Email Inválido!"));
    return true;
}
