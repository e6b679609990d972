// The rules of "Consulta Check Express": the data of a query to the cheque-information service
// about a customer and a cheque, checked before it goes, and captured from the cheque's CMC7
// line with the station's reader.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class ChequePrinterPorts;
class FbDatabase;
class TClientDataSet;
class TVisaoCheque;

// The kinds of query, in the order the dialog offers them.
enum class TConsultaChequeExpress { Bacen, Plus, Dividas, Parametrizada, DVB, Cartorial, Completa, Captura };

// The dialog's fields.
struct TDadosChequeExpress {
    QString documento, tipo, nome, ddd, fone, cep;
    QString banco, agencia, conta, numero, digito, captura;
    QDate vencimento;
    Currency valor;
};

// TConChequeExpressRules: one per showing of the dialog. The settings row decides the kinds of
// query offered; the station's reader (model 1 the serial reader, 4 the PertoPay terminal)
// captures the CMC7 line. The service's logon and password are kept here only to tell whether
// they are set; they are never shown or logged. It never opens a box itself.
class TConChequeExpressRules {
public:
    TConChequeExpressRules(FbDatabase &conexao, const TClientDataSet &propriedades, ChequePrinterPorts &leitor,
                           int modeloLeitor, const QString &logon, const QString &senha,
                           const QDate &hoje = Relogio::hoje());

    // The fields emptied, the due date today.
    TDadosChequeExpress Novo() const;
    // The kinds whose setting is "S", in the dialog's order.
    QList<TConsultaChequeExpress> Habilitadas() const;
    bool Habilitada(TConsultaChequeExpress tipo) const { return Habilitadas().contains(tipo); }
    // "Favor Informar o Logon e Senha antes de gerar a consulta!" when neither is set, else empty.
    QString AvisoLogon() const;
    // The capture button is offered: the station has a reader this dialog drives.
    bool CapturaDisponivel() const { return m_modelo == 1 || m_modelo == 4; }

    // The document left: its kind by the check digits and the customer's name, area code,
    // telephone and postal code when registered. Refused with the fields cleared.
    Result<> SaiDocumento(TDadosChequeExpress &d) const;
    // A customer chosen in the registration: its document (kind as above) and its data.
    void ClienteEscolhido(TDadosChequeExpress &d, const QString &documento, const QString &nome, const QString &ddd,
                          const QString &fone) const;
    // The cheque number left: its control digit, or none without a number.
    static void SaiNumero(TDadosChequeExpress &d);
    // F7: the cheque read by the station's reader into the cheque fields; failures are on the
    // status label (an empty Failure) or in the Failure's text. The input is never left blocked.
    Result<> Captura(TDadosChequeExpress &d, TVisaoCheque &status);
    // F8: the checks of a query of the given kind. The failure's field is Foco().
    Result<> Consulta(const TDadosChequeExpress &d, TConsultaChequeExpress tipo);
    QString Foco() const { return m_foco; }

private:
    Result<> recusa(const QString &texto, const char *foco);

    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedades;
    ChequePrinterPorts &m_leitor;
    int m_modelo;
    bool m_temLogon;
    QDate m_hoje;
    QString m_foco;
};
