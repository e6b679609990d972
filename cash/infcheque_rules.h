// The rules of the cheque-entry dialog "Cheques": the cheques held in memory, their checks, the
// CMC7 line and the cheque printed on the station's device.
#pragma once

#include <cash/movopnaofiscal_rules.h>
#include <platform/relogio.h>
#include <core/opcoescheque.h>
#include <core/result.h>

#include <QtCore/QDate>

#include <functional>

class ChequePrinterPorts;
class FbDatabase;
class TClientDataSet;

// TInfChequeRules: nothing is written; the caller stores the cheques after its payment. A refusal
// names the field to focus in Foco() ("CHQ_VLR", "CHQ_INF", "CHQ_BCO", ...).
class TInfChequeRules {
public:
    TInfChequeRules(const TClientDataSet &propriedade, const TOpcoesCheque &opcoes, FbDatabase *conexao = nullptr,
                    const QDate &hoje = Relogio::hoje());

    // Set by the caller before each showing.
    QDate mData;
    int mPeriodo = 0;
    int mFuncionario = 0;
    QString mCOL_RAZ;
    // The customer of the payment (type and document), empty from the cash screens.
    QString Parametro, Parametro2;

    const QList<ChequeInformado> &cheques() const { return m_cheques; }
    Currency CETotal() const;
    const TOpcoesCheque &Opcoes() const { return m_opcoes; }

    // A new row as include starts it.
    ChequeInformado Novo() const;
    // The CMC7 line left: bank, agency, clearing, number and account from its digits.
    static void Captura(ChequeInformado &c, const QString &linha);
    // Bank, agency, account, number and clearing are typed only while no line was captured.
    static bool DadosBancariosEditaveis(const ChequeInformado &c) { return c.CAPTURA.trimmed().isEmpty(); }
    // The customer document left: its kind by the check digits, then the registered name. False
    // when the look-up found no customer open for sale under that document (the picker follows).
    bool SaiDocumento(ChequeInformado &c) const;

    // F8: the row checked and kept at `linha` (-1: appended).
    Result<> Grava(const ChequeInformado &c, int linha);
    // The refusal of one row, empty when it may be kept.
    static QString recusaCheque(const ChequeInformado &c, const TClientDataSet &propriedade);
    void Exclui(int linha);
    QString Foco() const { return m_foco; }

    // F9 is offered on the PertoChek and PertoPay devices only.
    bool ImprimeDisponivel() const;
    // F9 on `c`: the device's prompts go to `rotulo`; what the device read lands in `c`. A
    // refusal with an empty text was already shown on the label.
    Result<> Imprime(ChequeInformado &c, ChequePrinterPorts &porta, const std::function<void(const QString &)> &rotulo);

private:
    const TClientDataSet &m_propriedade;
    TOpcoesCheque m_opcoes;
    FbDatabase *m_conexao;
    QDate m_hoje;
    QList<ChequeInformado> m_cheques;
    QString m_foco;
};
