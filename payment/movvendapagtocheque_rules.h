// The cheques of the payment form: the cheque data of each cheque instalment, typed, captured
// from the CMC7 line or read by the station's cheque device, the cheque printed on it, the
// outside issuer of a cheque and the sale's issuer, each screened for returned cheques.
#pragma once

#include <core/opcoescheque.h>
#include <platform/relogio.h>
#include <core/result.h>
#include <platform/cheque/trocacheque.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class ChequePrinterPorts;
class ServicosVenda;
class TClientDataSet;
class TFrmDM;
class VendaEmCurso;
class TTextPageDocument;

// What the cheque rules show while a device works. The payment form's labels.
class TVisaoCheque {
public:
    virtual ~TVisaoCheque() = default;
    // LblMensImpressora: what the operator must do, or the device's status text.
    virtual void MensagemImpressora(const QString &texto) = 0;
    // LblResposta: the device's raw reply to a read that could not be parsed.
    virtual void Resposta(const QString &texto) = 0;
};

// TMovVendaPagtoChequeRules: one per payment form, over the sale screen's header and
// instalments, the station's cheque device (its port opened by the main frame) and the data
// module's text-page document for dot-matrix cheques. A refusal is a Failure with the system's
// text (an empty text: already shown on the labels); the keyboard and mouse are blocked only
// during a device exchange and always released.
class TMovVendaPagtoChequeRules {
public:
    TMovVendaPagtoChequeRules(TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos, TTextPageDocument &documento,
                              TVisaoCheque &visao, const TOpcoesCheque &opcoes,
                              const QDate &hoje = Relogio::hoje());

    const TOpcoesCheque &Opcoes() const { return m_opcoes; }
    // "Erro nº 5 Leitura dos caracteres magnéticos inválida."
    static QString TextoErroLeitorCheque(int codigo);
    // The device's status code shown: on the label, or (without one) in a box ending in "!".
    void ExibeErroLeitorCheque(int codigo, bool naEtiqueta);

    // The current instalment is a cheque (method 2).
    bool ParcelaCheque() const;
    // Bank, agency and account of the cheque at `linha` (1-based) copied to every later cheque
    // without a number, which get the next numbers in turn; the cursor returns to `linha`.
    void CopiaDadosCheque(int linha);
    // A typed or scanned CMC7 line: more than 30 characters fill bank, agency, number and
    // account from its digits and move to the next instalment (true); a shorter one is dropped.
    bool Captura(const QString &texto);
    // "F7-Leitura": the cheque read by the station's reader into the current instalment.
    Result<> Leitura();
    // "F9-Imprime": the current cheque printed on the station's device.
    Result<> Imprime();

    // PRS_ACHD for an issuer with returned cheques: "N" does not look, "A" warns, "S" warns and
    // refuses, "L" the manager password then the gate, any other letter the gate. False: the
    // sale may not go on with this issuer. `papel` names the issuer ("Emitente", "Terceiro").
    bool VerificaChequeDevolvido(const QString &tipo, const QString &documento, const QString &papel);
    // The cheques numbered on take the clearing code too (the fiscal-note sale's form).
    void SetCopiaCompensacao(bool copia) { m_copiaCompensacao = copia; }

    // The outside issuer's kind chosen (0 "CNPJ", 1 "CPF") with its caption ("Insc. Est.", "RG").
    void TipoTerceiro(int indice);
    // The outside issuer's document left: kind by its check digits (else it is cleared), the
    // customer's data when registered, then the screening; a refusal focuses "DBEInscricao".
    Result<> SaiInscricaoTerceiro();
    // The sale's issuer document left: kind by its check digits ("Inscrição CPF/CNPJ inválida!"
    // otherwise), the name when registered, then the screening ("DBEEmitente").
    Result<> SaiEmitente();
    // A customer chosen in the customer list as the outside issuer ("...", "Terceiros"): the
    // issuer's data from the registration, then the screening.
    Result<> TerceiroEscolhido(const QString &tipo, const QString &documento, const QString &nome);
    // A customer chosen as the sale's issuer: MOV_TPE, MOV_INE, MOV_NME, then the warnings of the
    // screening without the pictures again.
    Result<> EmitenteEscolhido(const QString &tipo, const QString &documento, const QString &nome);
    // The control the last refusal points at.
    QString Foco() const { return m_foco; }
    // The restriction pictures of the outside issuer and of the sale's issuer.
    struct Marcas {
        bool alerta = false, adverte = false;
        QString aviso;  // the store-credit warning, shown once per document
    };
    const Marcas &MarcasTerceiro() const { return m_marcasTerceiro; }
    const Marcas &MarcasEmitente() const { return m_marcasEmitente; }

private:
    struct DatasCheque {
        QDate data;
        QDate segunda;
        QString mencao;
    };
    DatasCheque datas() const;
    TClientDataSet &parcelas() const;
    void proxima();
    bool leCheque(const QString &resposta, bool compensacao);
    void guardaLido(const DadosCheque &c, bool compensacao);
    Result<> falha(const std::optional<FalhaCheque> &f);
    void esperaDispositivo();
    Result<> imprimeMatricial();
    Result<> imprimeBematech();
    Result<> imprimePerto(bool pertoPay);
    Result<> triagem(const QString &tipo, const QString &documento, bool terceiro, bool marcas = true);
    void dadosTerceiro(const QString &tipo, const QString &documento);
    QString prop(const char *campo) const;

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    bool m_copiaCompensacao = false;
    ServicosVenda &m_servicos;
    TTextPageDocument &m_documento;
    TVisaoCheque &m_visao;
    TOpcoesCheque m_opcoes;
    QDate m_hoje;
    QString m_foco;
    QString m_adverteEmitente, m_adverteTerceiro;
    Marcas m_marcasTerceiro, m_marcasEmitente;
};
