// ArqMD5.txt: fixed-width lines N1, N2, N3 per program file, N9, then the EAD line.
#include <fiscal/dm_md5paf.h>

#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/pdvead.h>

#include <core/files.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <platform/ecf/pdvecf.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>

namespace {

// A file the list names is missing: the program may not go on without it.
struct ArquivoAusente {
    // Shown as it stands by GeraMD5PAFECF. The struct does not derive from std::exception, so it
    // needs the catch of its own there.
    QString mensagem;
};

// Pads on the right and cuts what is too long, so the next field keeps its column: at width 5,
// "ABC" gets two spaces and "ABCDEFG" becomes "ABCDE".
QString campo(const QString &texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

// Expects bare digits: "191" gives 00000000000191, while text with dots or a slash is not a number
// and gives fourteen zeros.
QString cnpj14(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return QString::number(ok && n >= 0 ? n : 0).rightJustified(14, QLatin1Char('0'));
}

// A setting of the installation: the environment first, then the credentials file.
QString configuracao(const char *variavel, const char *chave)
{
    // A variable that is set but empty counts as absent, and the credentials file is read.
    const QString valor = qEnvironmentVariable(variavel);
    if (!valor.isEmpty())
        return valor;
    const TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("Credenciais.ini"));
    return ini.ReadString(QStringLiteral("Credenciais"), QLatin1String(chave), QString());
}

// The PEM text of a setting that holds either the key or the path of its file.
QByteArray chaveDe(const QString &valor)
{
    if (valor.contains(QLatin1String("-----BEGIN")))
        return valor.toLatin1();
    // A file that cannot be opened gives an empty key, which chavePublicaEAD treats as having
    // none.
    QFile file(valor.trimmed());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QString caminhoChavePrivadaEADPadrao()
{
    return TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ChavePrivadaEAD.pem");
}

// A configured key always wins: if it points to an unreadable file the result is empty, and no key
// is generated in its place.
QByteArray chavePrivadaEAD()
{
    const QString valor = configuracao("PDV_EAD_PRIVATE_KEY", "EAD_PRIVATE_KEY");
    if (!valor.isEmpty())
        return chaveDe(valor);
    const QString arquivo = caminhoChavePrivadaEADPadrao();
    if (!QFileInfo::exists(arquivo)) {
        // First use on this installation: a key of its own, readable by its owner only.
        try {
            const QByteArray pem = TPdvEAD::GerarChavePrivada(1024);
            QDir().mkpath(QFileInfo(arquivo).absolutePath());
            QFile file(arquivo);
            // NewOnly makes the open fail when the file appeared after the exists test; the key
            // already there is then read instead of being overwritten.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return chaveDe(arquivo);
            // A truncated key left on disk would be taken as the installation's own at the next
            // call, so the file goes.
            if (file.write(pem) != pem.size()) {
                file.remove();
                return {};
            }
        } catch (const EPdvEADException &) {
            return {};
        }
    }
    return chaveDe(arquivo);
}

QByteArray chavePublicaEAD()
{
    const QString valor = configuracao("PDV_EAD_PUBLIC_KEY", "EAD_PUBLIC_KEY");
    if (!valor.isEmpty())
        return chaveDe(valor);
    // Derived from the private key so that the two match; on a new installation this call is also
    // what creates that key.
    const QByteArray privada = chavePrivadaEAD();
    if (privada.isEmpty())
        return {};
    try {
        return TPdvEAD::ChavePublicaDe(privada);
    } catch (const EPdvEADException &) {
        return {};
    }
}

PafMd5List::PafMd5List()
    : m_arquivo(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ArqMD5.txt")),
      m_pasta(QCoreApplication::applicationDirPath()),
      m_executavel(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
{
}

void PafMd5List::PdvEADGetChavePrivada(QByteArray &Chave)
{
    Chave = chavePrivadaEAD();
}

void PafMd5List::PdvEADGetChavePublica(QByteArray &Chave)
{
    Chave = chavePublicaEAD();
}

// A supplied function is asked each time; the digest calculated here is kept, so the executable is
// normally read once per object.
QString PafMd5List::md5Exe()
{
    if (m_md5Exe)
        return m_md5Exe();
    if (m_md5ExeCalculado.isEmpty())
        m_md5ExeCalculado = CalculaMD5(QDir(m_pasta).filePath(m_executavel), false).toLower();
    return m_md5ExeCalculado;
}

// The second pattern catches versioned names. Links are skipped so that a library reached through
// libx.so and libx.so.1 is listed once, and the order by name keeps the list the same between
// runs.
QStringList PafMd5List::bibliotecas() const
{
    // A given list replaces the scan even when it is empty.
    if (m_bibliotecasDadas)
        return m_bibliotecas;
    QStringList nomes;
    const QFileInfoList arquivos =
        QDir(m_pasta).entryInfoList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : arquivos)
        if (!info.isSymLink())
            nomes.append(info.fileName());
    return nomes;
}

// The printer signs when it can, otherwise the program's own signer. With neither, the exception
// makes GeraMD5PAFECF remove the unsigned file.
void PafMd5List::assina()
{
    if (m_ecf && m_ecf->TemEAD())
        m_ecf->AssinaArquivoComEAD(m_arquivo);
    else if (m_ead)
        m_ead->AssinarArquivoComEAD(m_arquivo, true);
    else
        throw EPdvEADException(QStringLiteral("EAD não configurado no ECF."));
}

// Returns the digest of the signed list. After a failure it returns an empty text, with the
// program already told to end.
QString PafMd5List::GeraMD5PAFECF(const TArquivoAuxiliar &registro)
{
    // The executable's digest alone decides whether the existing list is kept; md5Exe calculates
    // it in lower case, so the registered one has to be in lower case too.
    if (registro.MD5 == md5Exe() && QFileInfo::exists(m_arquivo))
        return CalculaMD5(m_arquivo, false);

    try {
        if (m_atualiza)
            m_atualiza();
        const QString cnpj = cnpj14(registro.CNPJZelto);
        QStringList linhas;
        linhas << QStringLiteral("N1") + cnpj + campo(registro.IncricaoEstadualZelto, 14)
                      + campo(registro.IncricaoMunicipalZelto, 14) + campo(registro.RazaoSocialZelto, 50);
        linhas << QStringLiteral("N2") + campo(registro.NumLaudo, 10) + campo(registro.Aplicativo, 50)
                      + campo(registro.Versao, 10);
        const QDir pasta(m_pasta);
        for (const QString &nome : bibliotecas()) {
            if (!QFileInfo::exists(pasta.filePath(nome)))
                throw ArquivoAusente{QStringLiteral("Arquivo ") + nome + QStringLiteral(" não encontrado no diretorio padrão!")};
            linhas << QStringLiteral("N3") + campo(nome, 50) + CalculaMD5(pasta.filePath(nome), false);
        }
        if (!QFileInfo::exists(pasta.filePath(m_executavel)))
            throw ArquivoAusente{QStringLiteral("Arquivo ") + m_executavel
                                 + QStringLiteral(" não encontrado no diretorio padrão!")};
        linhas << QStringLiteral("N3") + campo(m_executavel, 50) + md5Exe();
        // The size is read before N9 is added, and N1 and N2 are taken off: three libraries and
        // the executable make six lines so far, so the total is 000004.
        linhas << QStringLiteral("N9") + cnpj + campo(registro.IncricaoEstadualZelto, 14)
                      + QString::number(linhas.size() - 2).rightJustified(6, QLatin1Char('0'));

        QFile file(m_arquivo);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(file.errorString().toStdString());
        // Latin-1 gives one byte per character, which keeps the widths in bytes as well as in
        // characters. The last line also ends in CRLF, so the signature starts on a line of its
        // own.
        const QByteArray dados = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        if (file.write(dados) != dados.size())
            throw std::runtime_error(file.errorString().toStdString());
        // Closed first so that the whole text is on disk when the signer opens the file by its
        // path.
        file.close();
        assina();
        return CalculaMD5(m_arquivo, false);
    } catch (const ArquivoAusente &e) {
        // A half-written or unsigned list must not stay, or the test at the top could accept it on
        // the next run.
        QFile::remove(m_arquivo);
        BloqueiaEntradaUsuario(false);
        Messages::error(e.mensagem);
    } catch (const std::exception &) {
        QFile::remove(m_arquivo);
        BloqueiaEntradaUsuario(false);
        Messages::error(QString());
    }
    // Reached only after a failure. quit() returns to its caller, so the empty result below is
    // still delivered.
    if (m_encerra)
        m_encerra();
    else
        QCoreApplication::quit();
    return {};
}
