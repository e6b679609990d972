// Which of the maker's FTP servers the till uses and with which credentials: the primary, the
// secondary, or the personal server the maker's cloud service hands out to the installation.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class dodedadorezevSoap;

// The maker's two servers, installation settings (never logged nor shown): host, user, user of
// the fiscal XML and password of each (FTP_HOST_PRINCIPAL, FTP_USUARIO_PRINCIPAL,
// FTP_USUARIO_NFE_PRINCIPAL, FTP_SENHA_PRINCIPAL and the same with _SECUNDARIO).
struct ServidorFTPConfig {
    QString hostPrinc, usuarioPrinc, usuarioNFEPrinc, senhaPrinc;
    QString hostSec, usuarioSec, usuarioNFESec, senhaSec;

    static ServidorFTPConfig daInstalacao();
};

// A password as an FTP address carries it: each UTF-8 byte below 33 or above 127, and each of
// * < > # % " { } | \ ^ [ ] ` =, as "%" and two hexadecimal digits.
QString CodificaSenhaFTP(const QString &senha);

// TServerFTP: made once by the data module (ServidorFTP()); setServidor asks the cloud service
// through a fresh handle of `servico` each time and never fails: any failure selects the primary
// server. The getters give the selected server's values; server 3 (or another number) gives none.
class TServerFTP {
public:
    using Servico = std::function<std::shared_ptr<dodedadorezevSoap>()>;

    TServerFTP(ServidorFTPConfig config, Servico servico);

    // GetServidorFTP; with ServicoAlternativo the secondary (or personal) server.
    void setServidor(bool ServicoAlternativo);
    // GetServidorDados of a contract; its password as received.
    void setServidor(const QString &Contrato);

    std::optional<QString> Host() const;
    std::optional<QString> Usuario() const;
    std::optional<QString> UsuarioNFE() const;
    std::optional<QString> Senha() const;
    bool Detalhar() const { return fDetalhar; }
    int Servidor() const { return fServidor; }

private:
    void seleciona(const std::function<QString(dodedadorezevSoap &)> &pergunta, bool alternativo, bool ftp);
    std::optional<QString> valor(const QString &princ, const QString &sec, const QString &pers) const;

    ServidorFTPConfig m_config;
    Servico m_servico;
    int fServidor = 1;
    bool fDetalhar = true;
    QString fHostPers, fUsuarioPers, fUsuarioNFEPers, fSenhaPers;
};
