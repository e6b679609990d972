// The maker's cloud SOAP service as the data module holds it (WebService()): the operations the
// till calls, each one synchronous. The program's client lives in cloud/webservicenuvem.h.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

// The series numbering record: the request carries the local last number, the answer the number
// the next document of the series must take, or the service's error.
struct AzureDocumentoFiscal {
    QString token;
    QString contrato;
    QString inscricao;
    QString serie;
    QString subserie;
    int numeroatual = 0;
    QString erro;
};

// Gift cards in the cloud: the answer's control (codigo 0: done, otherwise menssagem says why),
// the branch of the contract, one card (or one movement of a card's history) and a posted movement
// with its cards (valor positive for credits, negative for debits).
struct AzureControleExecucao {
    int codigo = 0;
    QString menssagem;
};
struct AzureFilial {
    int codigo = 0;
    QString contrato;
    QString apelido;
    QString inscricao;
};
struct AzureCartaoPresente {
    QString token;
    QString codigoCartao;
    int codigoMovimento = 0;
    AzureFilial filial;
    QDateTime data; // UTC; null when the service sent none
    int periodo = 0;
    int movimentoCaixa = 0;
    QString historico;
    double valorCartao = 0;
    QString situacao;
    QString tipo;
    AzureControleExecucao controle;
};
struct AzureCartaoPresenteItem {
    QString codigo;
    double valor = 0;
};
struct MaloteCartaoPresente {
    AzureCartaoPresente cartaoPresente;
    QList<AzureCartaoPresenteItem> listaCartaoPresente;
};

class dodedadorezevSoap {
public:
    virtual ~dodedadorezevSoap() = default;
    // Transport failures and SOAP faults throw PdvError.
    virtual AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &parametro) = 0;
    virtual AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &malote) = 0;
    virtual AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &cartao) = 0;
    virtual QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &cartao) = 0;
};
