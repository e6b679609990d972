// The Bloco X reception service's SOAP interface as the program registers it at start: its
// namespace, encoding, style, default action and each operation's return element. The program's
// own Bloco X exchanges go through the reception services of pdvblocox_webservices.h; nothing is
// sent through this description.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

struct OperacaoSoap {
    QString nome;
    QList<QPair<QString, QString>> parametros; // name, type ("string", "base64Binary", "boolean")
    QString resultado;
    QString elementoRetorno;
};

struct InterfaceSoap {
    QString nome;
    QString espacoNomes;
    QString codificacao;
    bool estiloDocumento = true;
    QList<OperacaoSoap> operacoes;
    // The namespace followed by the operation's name.
    QString acaoPadrao(const QString &operacao) const { return espacoNomes + operacao; }
    const OperacaoSoap *operacao(const QString &nome) const;
};

namespace Recepcao {
// Registers "RecepcaoSoap" once; later calls change nothing.
void RegistraRecepcaoSoap();
// A registered interface by name, null when none.
const InterfaceSoap *InterfaceRegistrada(const QString &nome);
} // namespace Recepcao
