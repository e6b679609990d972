// What "Finaliza venda" looks up and checks before a fiscal note is made: the issuer proposed
// for the station, the customer and carrier look-ups, the states, and the confirmation's
// refusals in their order. No widgets: the dialog shows the answers.
#pragma once

#include <core/result.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <memory>
#include <optional>

class FbDatabase;
class TFrmDM;
class TSistema;

// One DOCUMENTOFISCAL row with the state of its municipality.
struct EmissorNota {
    int codigo = 0;
    QString modelo; // DOF_MOD: "55", "65", "01", "02"
    QString estado; // MUN_EST of DOF_MUN
    QString cnpj; // DOF_INF
    int tipoCertificado = 0; // DOF_TPC: 0 A1, 1 A3
    qint64 numeroAtual = 0; // DOF_NRA
};

struct ClienteNota {
    QString tipo; // CLI_TIP as stored
    QString inscricao;
    QString nome;
    QString estado;
};

// What the confirmation needs of the data module: the components configured for the issuer,
// their certificate and, for a paper consumer note, the fiscal printer off line.
class ServicosDocFiscalNota {
public:
    virtual ~ServicosDocFiscalNota();
    // The configuration's refusal, with the text to show ("Favor instalar a NFC-e 4.00 9!"); an
    // empty text when the configuration showed its own.
    virtual Result<> LoadConfig(const QString &documento, const QString &cnpj, const QString &uf) = 0;
    // The certificate's expiry on the model's component ("55" NF-e, "65" NFC-e); null: none.
    virtual QDateTime VencimentoCertificado(const QString &modelo) = 0;
    // TFrmDM.VerificaImpressoraEmLinha: false (after its own message) while the shop's
    // fiscal printer is on line.
    virtual bool VerificaImpressoraEmLinha() = 0;
};

// The program's services over its data module.
std::unique_ptr<ServicosDocFiscalNota> ServicosDocFiscalNotaDoModulo(TFrmDM &dm);

// Where the focus goes after a refusal.
enum class FocoFinalizaNota { Nenhum, DocFiscal, Cliente, LocalEmbarque, UFEmbarque, Frete, NumeroNF };

struct RecusaNota {
    QString mensagem; // empty: the service showed its own
    FocoFinalizaNota foco = FocoFinalizaNota::Nenhum;
};

// What the confirmation reads off the dialog.
struct ConfirmaNota {
    bool validaNotaFiscal = false;
    bool gera = false;
    QString docFiscal; // the code as typed
    EmissorNota emissor; // valid when emissor.codigo > 0
    QString tipoCliente;
    QString cliente;
    bool embarqueVisivel = false;
    int indicador = 0; // index of the presence entry
    QString localEmbarque;
    QString ufEmbarque;
    int frete = 1; // index of the freight entry
    double valorFrete = 0;
    QString numeroNF;
};

class TMovVendaDocFiscalNotaFiscalRules {
public:
    explicit TMovVendaDocFiscalNotaFiscalRules(FbDatabase &db);

    // The station's remembered issuer ("EdtDocFiscal_Text" of "Configura Impressora" in the
    // user folder's ZeltoPdvLocal), 0 when none.
    static int EmissorLembrado(const TSistema &sistema);
    // The issuer to propose: the remembered code, or the highest code below 99, among the
    // active issuers of type 'N'. With nothing remembered, a sale to the final consumer
    // (`consumidor`: no one, or a person identified by a CPF at the counter) is proposed the
    // highest NFC-e issuer below 99 when there is one: an NF-e for a CPF is the exception the
    // confirmation asks about ("Nota fiscal para cliente CPF! Continuar? ").
    std::optional<EmissorNota> EmissorPadrao(int lembrado, bool consumidor = false) const;
    // Whether a sale's recipient is the final consumer, as the issuer is proposed for it.
    static bool ConsumidorFinal(const QString &tipo, const QString &inscricao);
    // An active issuer by its code.
    std::optional<EmissorNota> EmissorAtivo(int codigo) const;

    std::optional<ClienteNota> Cliente(const QString &tipo, const QString &inscricao) const;
    // The shop's generic consumer: eleven zeros as CPF, else fourteen as CNPJ.
    std::optional<ClienteNota> ConsumidorGenerico() const;
    // "CPF" when the text passes the CPF check, else "CNPJ" when it passes that one, else "EX".
    static QString TipoPelaInscricao(const QString &inscricao);

    bool TemTransportadora() const;
    std::optional<QString> Transportadora(int codigo) const;

    bool UfCadastrada(const QString &sigla) const; // EST_SIG of ESTADO
    bool UfDeMunicipio(const QString &sigla) const; // MUN_EST of MUNICIPIO
    bool NumeroUsado(int docFiscal, qint64 numero) const;

    // The consumer's CPF or CNPJ, formatted; a refusal's text when it is not one (the CPF or
    // CNPJ check's own message for wrong digits).
    static std::optional<QString> ConsumidorFormatado(const QString &texto, QString &mensagem);

    // "F12-Finaliza": the first refusal, or none when the dialog may close with OK.
    std::optional<RecusaNota> Confirma(const ConfirmaNota &d, ServicosDocFiscalNota &servicos) const;

private:
    std::optional<EmissorNota> emissor(const QString &condicao, const QVariant &valor) const;
    FbDatabase &m_db;
};
