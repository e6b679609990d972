// The cheque data of a CMC7 line and of a cheque printer's reading, and the command exchange that
// prints a cheque on the PertoChek and PertoPay devices. Shared by every screen that takes cheques.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <optional>

class ChequePrinterPorts;

// Bank data of one cheque as the line or the device gives it.
struct DadosCheque {
    QString banco, agencia, compensacao, conta;
    int numero = 0;
};

// A CMC7 line: its digits cut by position (bank 1-3, agency 4-7, clearing 9-11, number 12-17,
// account 20-29); digits 8, 18, 19 and 30 are check digits nobody verifies here.
DadosCheque DivideCMC7(const QString &linha);

// A reader's reply to "=": bank 5-7, agency 8-11, account 12-21, number 22-27, clearing 28-30.
// Nothing when it holds 26 characters or fewer.
std::optional<DadosCheque> LeituraCheque(const QString &resposta);

// "Erro nº 5 Leitura dos caracteres magnéticos inválida."
QString TextoErroLeitorCheque(int codigo);

// One failed step of an exchange: a fixed text, or a device status to be shown through
// TextoErroLeitorCheque (status >= 0). `impressao` tells the print command from those before it.
struct FalhaCheque {
    QString texto;
    int status = -1;
    bool impressao = false;
};

// One command and its reply. PertoChek: EnvComm, then RecComm(50) whose characters 2-4 are the
// status. PertoPay: ProcessaComando, whose reply from its second character must be "000" unless
// `julgaStatus` is false.
std::optional<FalhaCheque> ComandoPertoChek(ChequePrinterPorts &porta, const QString &comando, QString *resposta);
std::optional<FalhaCheque> ComandoPertoPay(ChequePrinterPorts &porta, const QString &comando, QString *resposta,
                                           bool julgaStatus = true);

// What a cheque print needs: the cheque's date, the optional extra line with its date, the
// municipality, payee and value, the device's label, and where the cheque read goes (it answers
// the bank the value command carries).
struct RoteiroCheque {
    bool pertoPay = false;
    QDate data;
    QString mencao;
    QDate dataMencao;
    QString municipio;
    QString favorecido;
    qint64 centavos = 0;
    QString insira = QStringLiteral("Insira o Cheque");
    QString retire = QStringLiteral("Retire o Cheque");
    std::function<void(const QString &)> rotulo;
    // The raw reply of a reading too short to use.
    std::function<void(const QString &)> respostaCurta;
    std::function<QString(const DadosCheque &)> lido;
};

// "!" date, "+" extra line, "#" municipality, "=" reading, ";" payee + value + bank, in this order;
// stops at the first failure. A short reading shows "Erro na leitura! Tente novamente." on the
// label and fails with an empty text.
std::optional<FalhaCheque> ImprimeChequePerto(ChequePrinterPorts &porta, const RoteiroCheque &roteiro);
