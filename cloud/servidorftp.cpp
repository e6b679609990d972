/*
 * Decides which FTP server and login are used. setServidor asks the cloud service, and seleciona
 * splits the answer into a server number and optional server fields; Host, Usuario, UsuarioNFE and
 * Senha then choose between those fields and the installation's settings through valor. They read
 * what the last selection stored, so setServidor comes first.
 */
#include <cloud/servidorftp.h>

#include <cloud/webservice.h>
#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QStringList>

ServidorFTPConfig ServidorFTPConfig::daInstalacao()
{
    const auto c = [](const char *chave) { return configuracaoInstalacao(QLatin1String(chave)).trimmed(); };
    ServidorFTPConfig r;
    r.hostPrinc = c("FTP_HOST_PRINCIPAL");
    r.usuarioPrinc = c("FTP_USUARIO_PRINCIPAL");
    r.usuarioNFEPrinc = c("FTP_USUARIO_NFE_PRINCIPAL");
    // Passwords are read without trimming, because a space at either end may belong to them.
    r.senhaPrinc = configuracaoInstalacao(QStringLiteral("FTP_SENHA_PRINCIPAL"));
    r.hostSec = c("FTP_HOST_SECUNDARIO");
    r.usuarioSec = c("FTP_USUARIO_SECUNDARIO");
    r.usuarioNFESec = c("FTP_USUARIO_NFE_SECUNDARIO");
    r.senhaSec = configuracaoInstalacao(QStringLiteral("FTP_SENHA_SECUNDARIO"));
    return r;
}

// Works on UTF-8 bytes, so one accented letter gives two codes: "a#b" becomes "a%23b" and "é"
// becomes "%C3%A9".
QString CodificaSenhaFTP(const QString &senha)
{
    static const QByteArray especiais("*<>#%\"{}|\\^[]`=");
    QString r;
    for (const char c : senha.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 33 || b > 127 || especiais.contains(c))
            r += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else
            r += QLatin1Char(c);
    }
    return r;
}

TServerFTP::TServerFTP(ServidorFTPConfig config, Servico servico)
    : m_config(std::move(config)), m_servico(std::move(servico))
{
}

void TServerFTP::setServidor(bool ServicoAlternativo)
{
    seleciona([](dodedadorezevSoap &s) { return s.GetServidorFTP(); }, ServicoAlternativo, true);
}

void TServerFTP::setServidor(const QString &Contrato)
{
    seleciona([&Contrato](dodedadorezevSoap &s) { return s.GetServidorDados(Contrato); }, false, false);
}

// An answer "2;h;u;n;p;S;" gives server 2 and the fields h, u, n, p and S at indexes 0 to 4. A
// number that can't be read counts as 1.
void TServerFTP::seleciona(const std::function<QString(dodedadorezevSoap &)> &pergunta, bool alternativo, bool ftp)
{
    QStringList campos;
    try {
        const std::shared_ptr<dodedadorezevSoap> servico = m_servico ? m_servico() : nullptr;
        if (!servico)
            throw PdvError(QStringLiteral("Serviço em nuvem não instalado."));
        // Each field ends with ";": the last piece of the split is what follows the last one.
        campos = pergunta(*servico).split(QLatin1Char(';'));
        if (!campos.isEmpty())
            campos.removeLast();
        bool numero = false;
        const int servidor = campos.isEmpty() ? 1 : campos.first().trimmed().toInt(&numero);
        fServidor = numero ? servidor : 1;
        if (!campos.isEmpty())
            campos.removeFirst();
    } catch (const std::exception &e) {
        // The primary server serves whenever the cloud cannot say.
        qWarning().noquote() << "Servidor FTP: sem resposta do serviço em nuvem:" << errorText(e);
        fServidor = 1;
        campos.clear();
    }
    // Set after the catch, so the alternative server holds even when the cloud gave no answer.
    if (alternativo)
        fServidor = 2;
    // A number other than 1 or 2 leaves fDetalhar as it was.
    if (fServidor == 1 || fServidor == 2)
        fDetalhar = fServidor == 1;
    if (campos.isEmpty() || (!ftp && fServidor == 3))
        return;
    const auto campo = [&campos](int i) { return i < campos.size() ? campos.at(i) : QString(); };
    fHostPers = campo(0);
    fUsuarioPers = campo(1);
    fUsuarioNFEPers = campo(2);
    // The FTP question's password is encoded when stored, since Senha returns fSenhaPers
    // unchanged.
    fSenhaPers = ftp ? CodificaSenhaFTP(campo(3)) : campo(3);
    if (!fHostPers.isEmpty())
        fDetalhar = campo(4) == QLatin1String("S");
}

// One test on fHostPers governs each field, so host and login come from the same source. Server 1
// ignores the stored fields, and a number other than 1 or 2 gives nullopt.
std::optional<QString> TServerFTP::valor(const QString &princ, const QString &sec, const QString &pers) const
{
    if (fServidor == 1)
        return princ;
    if (fServidor == 2)
        return fHostPers.isEmpty() ? sec : pers;
    return std::nullopt;
}

std::optional<QString> TServerFTP::Host() const
{
    return valor(m_config.hostPrinc, m_config.hostSec, fHostPers);
}

std::optional<QString> TServerFTP::Usuario() const
{
    return valor(m_config.usuarioPrinc, m_config.usuarioSec, fUsuarioPers);
}

std::optional<QString> TServerFTP::UsuarioNFE() const
{
    return valor(m_config.usuarioNFEPrinc, m_config.usuarioNFESec, fUsuarioNFEPers);
}

std::optional<QString> TServerFTP::Senha() const
{
    return valor(CodificaSenhaFTP(m_config.senhaPrinc), m_config.senhaSec, fSenhaPers);
}
