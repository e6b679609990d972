// The maker's cloud SOAP service as the data module holds it (WebService()): the operations the
// till calls, each one synchronous. The program's client lives in cloud/webservicenuvem.h.
#pragma once

#include <platform/pdverror.h>
#include <schema/azureversaosistema.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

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

// Records whose optional members (std::optional) are written only once assigned, also when
// assigned empty; an answer's member is set exactly when the service sent it.

// Request and answer of the update check.
struct AzureAtualizacao {
    struct Filial {
        int codigo = 0;
        std::optional<QString> contrato;
        std::optional<QString> apelido;
        std::optional<QString> inscricao;
    } filial;
    int sistema = 0; // 8 this program, 6 the family's base program
    std::optional<QString> parametroVersao; // version without points
    std::optional<QString> retornoIp; // the shop's database server
    std::optional<QString> retornoAtualizado; // "N": the station is not up to date
    std::optional<QString> retornoTipoAtualizacao; // "O": obligatory
    std::optional<QString> retornoVersao; // newest version without points
};

// The pending Bloco X files of a branch.
struct AzureBlocoX {
    std::optional<QString> token;
    std::optional<QString> contrato;
    int filial = 0;
    double quantidade = 0;
};

class dodedadorezevSoap {
public:
    virtual ~dodedadorezevSoap() = default;
    // Transport failures and SOAP faults throw PdvError.
    // The operations below answer as a service without them (a failure) unless overridden: the
    // program's client has them all, a stand-in of one family only its own.
    virtual AzureAtualizacao GetAtualizacao(const AzureAtualizacao &) { throw semOperacao("GetAtualizacao"); }
    virtual QString GetDescricaoVersao(const QString &, const QString &) { throw semOperacao("GetDescricaoVersao"); }
    // The versions' records (schema/azureversaosistema.h).
    virtual QList<AzureVersaoSistema> GetVersaoSistema(const AzureVersaoSistema &)
    {
        throw semOperacao("GetVersaoSistema");
    }
    virtual QString GetAzureVersaoIBPT(const QString &) { throw semOperacao("GetAzureVersaoIBPT"); }
    virtual QString SetAzureBlocoX(const AzureBlocoX &) { throw semOperacao("SetAzureBlocoX"); }
    // "number;host;user;NF-e user;password;detail;" of the maker's FTP server, and of the data
    // server of a contract.
    virtual QString GetServidorFTP() { throw semOperacao("GetServidorFTP"); }
    virtual QString GetServidorDados(const QString &) { throw semOperacao("GetServidorDados"); }
    // The head office's database host (optionally with its port) of a contract's branch.
    virtual QString GetIP(const QString &, qint16) { throw semOperacao("GetIP"); }
    virtual QString GetAzureUtilizaMaloteJson(const QString &, const QString &)
    {
        throw semOperacao("GetAzureUtilizaMaloteJson");
    }
    virtual AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &parametro) = 0;
    virtual AzureControleExecucao SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &malote) = 0;
    virtual AzureCartaoPresente GetAzureSaldoCartaoPresente(const AzureCartaoPresente &cartao) = 0;
    virtual QList<AzureCartaoPresente> GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &cartao) = 0;

protected:
    static PdvError semOperacao(const char *operacao)
    {
        return PdvError(QStringLiteral("O serviço não responde à operação %1.").arg(QLatin1String(operacao)));
    }
};
