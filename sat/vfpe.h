// The card-payment validator's messages (component "VFP-e" of the MF-e integrator): the requests the till
// writes and the replies it reads.
#pragma once

#include <sat/pdvintegrador.h>

#include <QtCore/QString>

// What every message carries: the session (set by the sending operation) and the validator's access key.
class TMensagemVFPe {
public:
    virtual ~TMensagemVFPe() = default;
    int Identificador = 0;
    QString ChaveAcessoValidador;
    // The request file's text in code page 1252 terms. Empty texts go as <Valor/>.
    virtual QString AsXMLString() const = 0;
};

// Announces a payment to be taken on a POS terminal.
class TEnviarPagamento : public TMensagemVFPe {
public:
    QString ChaveRequisicao, Estabelecimento, SerialPOS, CNPJ;
    double IcmsBase = 0;
    double ValorTotalVenda = 0;
    bool HabilitarMultiplosPagamentos = true;
    bool HabilitarControleAntiFraude = false;
    QString CodigoMoeda = QStringLiteral("BRL");
    bool EmitirCupomNFCE = false;
    QString OrigemPagamento;
    // With this key the total goes as "10,5" (decimal comma, shortest form) instead of "10.50".
    QString ChaveAcessoValidadorTeste;

    // Keeps the booleans, the currency and the origin.
    void Clear();
    QString AsXMLString() const override;
    // Reads a flat text whose tags carry the field names; an "identificador" that is no whole number throws PdvError.
    void SetAsXMLString(const QString &texto);
};

// Asks how the payment of a queue id ended.
class TVerificarStatusValidador : public TMensagemVFPe {
public:
    int IDFila = 0;
    QString CNPJ;
    void Clear();
    QString AsXMLString() const override;
};

// The sale's fiscal answer for a payment.
class TRespostaFiscal : public TMensagemVFPe {
public:
    int IDFila = 0;
    QString ChaveAcesso, Nsu, NumerodeAprovacao, Bandeira, Adquirente, CNPJ, ImpressaoFiscal, NumeroDocumento;
    void Clear();
    QString AsXMLString() const override;
};

// A payment's data reported to the validator.
class TStatusPagamento : public TMensagemVFPe {
public:
    QString CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
    int Parcelas = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    int UltimosQuatroDigitos = 0;
    void Clear();
    QString AsXMLString() const override;
};

// The replies: SetXML stores the raw reply and reads it; a field the reply lacks stays empty or 0.
class TRespostaPagamento {
public:
    TIntegradorResposta IntegradorResposta;
    int IDPagamento = 0;
    QString Mensagem, StatusPagamento, Retorno;
    QString XML() const { return m_xml; }
    void SetXML(const QString &texto);
    void Clear();

private:
    QString m_xml;
};

class TRespostaVerificarStatusValidador {
public:
    TIntegradorResposta IntegradorResposta;
    QString CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
    int Parcelas = 0;
    int UltimosQuatroDigitos = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo, Retorno;
    QString XML() const { return m_xml; }
    void SetXML(const QString &texto);
    void Clear();

private:
    QString m_xml;
};

// A bare text reply (no "retorno", no "Integrador") is the answer's id itself.
class TRetornoRespostaFiscal {
public:
    TIntegradorResposta IntegradorResposta;
    QString IdRespostaFiscal;
    QString XML() const { return m_xml; }
    void SetXML(const QString &texto);
    void Clear();

private:
    QString m_xml;
};

class TRespostaStatusPagamento {
public:
    TIntegradorResposta IntegradorResposta;
    QString Retorno;
    QString XML() const { return m_xml; }
    void SetXML(const QString &texto);
    void Clear();

private:
    QString m_xml;
};
