// The digital-marketing post of a finished sale: one JSON POST per sale to the shop's service,
// sent after the sale's commit. Its failure never reaches the sale: it answers false and the
// caller goes on.
#pragma once

#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

// One sale as the service reads it. Dates left unset go out as the zero date (1899-12-30).
struct TVODivulgaDigitalVenda {
    QString CartaoId;
    QString CPFCNPJ;
    QDate DataPedido;
    QString Email;
    QDate Nascimento;
    QString NomeCliente;
    int NumeroPedido = 0;
    QString Celular = QStringLiteral("99999959999");
    Currency ValorTransacao;
};

// Where to post and with which bearer token (PRS_DDUR, PRS_DDTK). The token is never logged.
// Certificates are verified against the system's roots, plus `arquivoCA` when given (the
// installation's DIVULGA_DIGITAL_CA_FILE).
struct TVOParametroDivulgaDigital {
    QString URL;
    QString Token;
    TVODivulgaDigitalVenda Venda;
    QString arquivoCA;
    int timeoutMs = 60000;
};

class TEndpointDivulgaDigitalVenda {
public:
    // The wire body: every value a string, dates "yyyy-mm-dd", the amount "0.00".
    static QByteArray Json(const TVODivulgaDigitalVenda &venda);
    // True only when the service answered 200. Plain http is refused: the token would travel in
    // clear.
    static bool Grava(const TVOParametroDivulgaDigital &parametro);
};

class TControllerDivulgaDigital {
public:
    static bool Grava(const TVOParametroDivulgaDigital &parametro);
};
