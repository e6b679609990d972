/*
 * Keeps the recipient list in an in-memory dataset and sends the report PDF to it. Rows come from
 * typed addresses or from customer documents, and a row's CLI_INF tells the two apart: it is empty
 * for a typed one. Sending always draws a new PDF at one fixed path, then takes one of three
 * routes: SMTP through TEmail, the OAuth2 API, or the workstation's mail program. The first two
 * delete the PDF after sending; the last leaves it in place.
 */
#include "fercolaboradoremail_rules.h"

#include <cloud/emailapi.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/validators.h>
#include <fiscal/email/envioemail.h>
#include <platform/mail/pdvmailprograma.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Keeps only the digits, so "12.345-6" and "123456" compare as equal.
QString colaboradorEmailDigitos(const QString &texto)
{
    QString r;
    for (const QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

} // namespace

TFerColaboradorEmailRules::TFerColaboradorEmailRules(TFrmDM &dm) : m_dm(dm), m_lista(std::make_unique<TClientDataSet>())
{
    m_lista->setObjectName(QStringLiteral("CDSCadastro"));
    TField *email = m_lista->AddField(QStringLiteral("CLI_EMA"), ftString, 100);
    email->SetDisplayLabel(QStringLiteral("Email"));
    email->SetDisplayWidth(60);
    m_lista->AddField(QStringLiteral("CLI_INF"), ftString, 20)->SetVisible(false);
    TField *marca = m_lista->AddField(QStringLiteral("MARCA"), ftString, 1);
    marca->SetDisplayLabel(QStringLiteral("S"));
    marca->SetDisplayWidth(3);
    m_lista->CreateDataSet();
    // The list is never applied to a database, so no change log is kept for its inserts and
    // deletes.
    m_lista->SetLogChanges(false);
}

TFerColaboradorEmailRules::~TFerColaboradorEmailRules() = default;

// The name is appended directly, so the folder must already end with a separator. Being fixed, it
// means each new report replaces the one before.
QString TFerColaboradorEmailRules::CaminhoRelatorioPDF() const
{
    return m_dm.Sistema().GetPathUserSistemaReport() + QStringLiteral("relatorio.pdf");
}

void TFerColaboradorEmailRules::ApagaRelatorioPDF() const
{
    if (QFileInfo(CaminhoRelatorioPDF()).isFile())
        QFile::remove(CaminhoRelatorioPDF());
}

// The trimmed text is what gets validated, but the row stores the text as typed; Destinatarios
// trims it again when sending.
Result<> TFerColaboradorEmailRules::IncluiEmail(const QString &texto)
{
    const QString email = texto.trimmed();
    if (email.isEmpty())
        return Failure(QStringLiteral("Favor informar um e-mail"));
    QString mensagem;
    if (!ValidaEmail(email, false, false, &mensagem))
        return Failure(mensagem.isEmpty() ? QStringLiteral("Email Inválido!") : mensagem);
    m_lista->AppendRecord({texto, QString(), QStringLiteral("X")});
    return {};
}

// Takes a comma-separated list of documents and skips, without a message, those with no digits, no
// customer, or an empty or invalid address.
void TFerColaboradorEmailRules::IncluiClientes(const QString &codigos)
{
    for (const QString &item : codigos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString inscricao = colaboradorEmailDigitos(item);
        if (inscricao.isEmpty())
            continue;
        TSQLQuery q(m_dm.Conexao());
        q.SetCommandText(QStringLiteral("select CLI_EMA from CLIENTE where CLI_INF = :INF"));
        q.SetParam(QStringLiteral("INF"), inscricao);
        q.Open();
        if (q.IsEmpty())
            continue;
        const QString email = q.FieldByName(QStringLiteral("CLI_EMA"))->AsString().trimmed();
        // The list is searched without regard to case, so choosing the same customers again adds
        // nothing. Two customers sharing an address get one row, under the document that came
        // first.
        if (email.isEmpty() || m_lista->Locate(QStringLiteral("CLI_EMA"), email, loCaseInsensitive)
            || !ValidaEmail(email, false, false))
            continue;
        m_lista->AppendRecord({email, inscricao, QStringLiteral("X")});
    }
}

// Deletes the current row and returns the documents still chosen: with "11,22,33" and the row of
// 22 current, the result is "11,33". A typed row has no document, so the choice comes back
// unchanged.
QString TFerColaboradorEmailRules::RemoveLinhaAtual(const QString &codigos)
{
    if (m_lista->IsEmpty())
        return codigos;
    // Read before Delete(), which removes this record and leaves the dataset on another one.
    const QString inscricao = m_lista->FieldByName(QStringLiteral("CLI_INF"))->AsString().trimmed();
    m_lista->Delete();
    if (inscricao.isEmpty())
        return codigos;
    QStringList restantes;
    for (const QString &item : codigos.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (colaboradorEmailDigitos(item) != inscricao)
            restantes << item;
    return restantes.join(QLatin1Char(','));
}

QString TFerColaboradorEmailRules::Destinatarios() const
{
    QStringList r;
    // The loop moves the dataset the grid is showing; the bookmark puts it back on the user's row.
    // The validity test covers a list with no row to return to.
    const TBookmark marca = m_lista->GetBookmark();
    for (m_lista->First(); !m_lista->Eof(); m_lista->Next())
        r << m_lista->FieldByName(QStringLiteral("CLI_EMA"))->AsString().trimmed();
    if (m_lista->BookmarkValid(marca))
        m_lista->GotoBookmark(marca);
    return r.join(QLatin1Char(','));
}

Result<> TFerColaboradorEmailRules::EnviaEmailRelatorio(const GeraPdf &geraPdf, const QString &assunto,
                                                        const QString &mensagem, bool servidorEmail)
{
    const QString pdf = CaminhoRelatorioPDF();
    // Removing the old PDF first is what gives the later check its meaning: a file found after
    // drawing must be the new one, not the previous report.
    ApagaRelatorioPDF();
    try {
        geraPdf(pdf);
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Não foi possível gerar o PDF do relatório.\r") + errorText(e));
    }
    // Also catches a drawing routine that returned without an error but wrote nothing.
    if (!QFileInfo(pdf).isFile() || QFileInfo(pdf).size() == 0)
        throw PdvError(QStringLiteral("Não foi possível gerar o PDF do relatório.\r") + pdf);
    const QString destinatarios = Destinatarios();
    if (servidorEmail) {
        TSQLQuery q(m_dm.Conexao());
        q.SetCommandText(QStringLiteral("select first 1 SVE_API, SVE_SER, SVE_POR, SVE_EMA, SVE_SEN, SVE_TLS, SVE_MET, "
                                        "SVE_AUT, SVE_SSL, SVE_CID, SVE_CSE from SERVIDOREMAIL"));
        q.Open();
        const auto texto = [&q](const char *c) {
            // With no server registered every value reads as empty or 0. SVE_API is then not "S",
            // so TEmail is used with an empty host and falls back to the relay account.
            return q.IsEmpty() ? QString() : q.FieldByName(QLatin1String(c))->AsString();
        };
        const auto inteiro = [&q](const char *c) {
            return q.IsEmpty() ? 0 : q.FieldByName(QLatin1String(c))->AsInteger();
        };
        if (texto("SVE_API").trimmed() != QLatin1String("S")) {
            TEmail email(m_dm.Sistema(), m_dm.QryAcesso(), m_dm.QryPesGeral());
            // Without this, EnviarEmail would load the logged-in user's server over the values set
            // below.
            email.SetConfiguracaoManual(true);
            email.SetHost(texto("SVE_SER").trimmed());
            email.SetPorta(inteiro("SVE_POR"));
            email.SetLogin(texto("SVE_EMA").trimmed());
            // The password as stored: it only ever reaches the server's login.
            email.SetSenha(texto("SVE_SEN"));
            email.SetAutenticacaoTLS(inteiro("SVE_TLS"));
            email.SetMetodoTLS(inteiro("SVE_MET"));
            email.SetAutenticacao(texto("SVE_AUT").trimmed() == QLatin1String("S"));
            email.SetAutenticacaoSSL(texto("SVE_SSL").trimmed() == QLatin1String("S"));
            email.SetDestinatario(destinatarios);
            email.SetAssunto(assunto);
            email.SetCorpo(mensagem);
            email.SetAnexo(pdf);
            email.EnviarEmail(true, false);
        } else {
            TEmailAPI api(m_dm.Sistema());
            api.ClientID = texto("SVE_CID").trimmed();
            api.ClientSecret = texto("SVE_CSE");
            api.EmailRemetente = texto("SVE_EMA").trimmed();
            api.EmailDestinatario = destinatarios;
            api.Assunto = assunto;
            api.Corpo = mensagem;
            api.Anexo = pdf;
            api.EnviarEmail(true);
        }
        // Reached only when the send raised nothing. After a failure the PDF stays until the next
        // attempt removes it.
        ApagaRelatorioPDF();
        return {};
    }
    if (destinatarios.isEmpty())
        return Failure(QStringLiteral("Não existe clientes com endereço de email cadastrado! Favor Verificar!"));
    TPdvMailPrograma programa;
    programa.Comando = configuracaoInstalacao(QStringLiteral("MAIL_PROGRAMA"), QStringLiteral("xdg-email")).trimmed();
    programa.Assunto = assunto;
    programa.Corpo = mensagem;
    programa.Anexo = pdf;
    // Here the addresses go as blind copies, whereas TEmail puts the same list in Cc.
    programa.CopiasOcultas = destinatarios.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The mail program reads the attachment after it opened its window: the PDF stays until the
    // next report replaces it.
    programa.Envia();
    return {};
}
