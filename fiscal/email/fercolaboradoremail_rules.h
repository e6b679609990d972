// The rules of the report e-mail tool: the list of addresses and the sending of the report on
// screen as a PDF.
#pragma once

#include <core/result.h>

#include <QtCore/QString>

#include <functional>
#include <memory>

class TClientDataSet;
class TFrmDM;

// TFerColaboradorEmailRules: one row per address in CDSCadastro (CLI_EMA, CLI_INF for a
// customer's, MARCA "X"); the same address is never listed twice. The sending writes
// "relatorio.pdf" in the user's report folder and mails it through the shop's first
// SERVIDOREMAIL (TEmail, recipients in Cc; Office 365 with OAuth2, recipients in To) or hands it
// to the workstation's mail program as blind copies. A PDF that cannot be made stops the send.
class TFerColaboradorEmailRules {
public:
    explicit TFerColaboradorEmailRules(TFrmDM &dm);
    ~TFerColaboradorEmailRules();

    TClientDataSet &CDSCadastro() const { return *m_lista; }

    // The report's PDF in the user's report folder of the module's system.
    QString CaminhoRelatorioPDF() const;
    void ApagaRelatorioPDF() const;

    // A typed address, stored as typed once its trimmed text is valid: "Favor informar um
    // e-mail" for none, "Email Inválido!" for a bad one.
    Result<> IncluiEmail(const QString &texto);
    // The customers of the selection's list (one document per item, quoted or not) that have a
    // valid address not listed yet.
    void IncluiClientes(const QString &codigos);
    // Deletes the current row; gives the selection's list without that customer's document.
    QString RemoveLinhaAtual(const QString &codigos);
    // The listed addresses, comma-separated.
    QString Destinatarios() const;

    // Writes the report's PDF to the path given; throws when it cannot.
    using GeraPdf = std::function<void(const QString &arquivo)>;
    // Raises the sender's error or the PDF's; a refusal the operator must read is the result
    // ("Não existe clientes com endereço de email cadastrado! Favor Verificar!").
    Result<> EnviaEmailRelatorio(const GeraPdf &geraPdf, const QString &assunto, const QString &mensagem,
                                 bool servidorEmail);

private:
    TFrmDM &m_dm;
    std::unique_ptr<TClientDataSet> m_lista;
};
