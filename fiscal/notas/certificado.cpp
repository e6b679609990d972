/*
 * Looks after the digital certificate used by the fiscal documents and checks that e-mail can be
 * sent. The certificate class picks the INI file of each document type, warns about expiry and
 * lets the user choose a certificate, saved in DOCUMENTOFISCAL before the component gets it. The
 * e-mail check goes from the general setting to the user's own server and last to the INI file.
 * Problems with certificates are shown to the user on the spot, while the e-mail check only
 * returns its answer.
 */
#include "certificado.h"

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/transactionguard.h>
#include <widgets/selcertificadodigital.h>

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtWidgets/QListWidget>

TCertificado::TCertificado(const QString &path) : m_path(path) {}

// Any kind other than 1 or 2 falls to the NF-e file. The name is appended directly, so m_path must
// end with a separator.
QString TCertificado::arquivoIni(int NFE) const
{
    switch (NFE) {
    case 1:
        return m_path + QStringLiteral("cteConfig.ini");
    case 2:
        return m_path + QStringLiteral("mdfeConfig.ini");
    default:
        return m_path + QStringLiteral("nfeConfig.ini");
    }
}

namespace {
// Shows the error itself, with the file name but not its folder, so callers just stop.
bool iniExiste(const QString &arquivo)
{
    if (QFileInfo::exists(arquivo))
        return true;
    Messages::error(QStringLiteral("Arquivo %1 não encontrado, Favor Verificar!").arg(QFileInfo(arquivo).fileName()));
    return false;
}
} // namespace

// Tipo is the INI section. A missing file is reported and not created.
void TCertificado::WriteToIni(const QString &aName, const QString &aValue, const QString &Tipo, int NFE)
{
    const QString arquivo = arquivoIni(NFE);
    if (iniExiste(arquivo))
        TIniFile(arquivo).WriteString(Tipo, aName, aValue);
}

// An empty result can mean a missing file, already reported, or a key with no value.
QString TCertificado::ReadToIni(const QString &aName, const QString &Tipo, int NFE)
{
    const QString arquivo = arquivoIni(NFE);
    if (!iniExiste(arquivo))
        return QString();
    return TIniFile(arquivo).ReadString(Tipo, aName, QString());
}

// Only warns; it returns nothing, so an expired date does not block the caller.
void TCertificado::VerificaValidadeCertificado(const QDate &Validade, const QDate &hoje)
{
    // 30/12/1899 is the zero of Delphi's TDateTime, so it and anything earlier count as no date.
    if (!Validade.isValid() || Validade <= QDate(1899, 12, 30))
        return;
    // A certificate ending today is not yet expired and gets the second warning. With today at 10
    // March, an end on 20 March warns and one on 21 March does not.
    if (Validade < hoje)
        Messages::warning(QStringLiteral("O Certificado Utilizado Expirou!\rFavor Renovar o Certificado!"));
    else if (hoje.daysTo(Validade) <= 10)
        Messages::warning(QStringLiteral("O Certificado Utilizado terá validade até %1!\rFavor Renovar o Certificado!")
                              .arg(Validade.toString(QStringLiteral("dd/MM/yyyy"))));
}

// A non-zero Tipo asks only for a chip card; zero looks at the installed certificates and may open
// the selection dialog. The expiry warning follows in both cases and does not change the answer.
bool TCertificado::VerificaCertificado(NfeComponent &componente, FbDatabase &Conexao, int /*PRS_AFEN*/, int DOF_COD,
                                       const QDate &DOF_DTV, int Tipo)
{
    bool resposta = false;
    try {
        if (Tipo != 0) {
            // A chip card counts when the configuration could switch the component to it.
            resposta = componente.GetTipoCertificado() == TipoCertificado::CartaoInteligente;
        } else {
            const QStringList certificados = componente.ListarCertificados();
            if (certificados.isEmpty())
                Messages::warning(QStringLiteral("Nenhum Certificado Instalado, Favor Verificar!"));
            resposta = !certificados.isEmpty();
            if (componente.NomeCertificado().isEmpty() && !certificados.isEmpty()) {
                if (Messages::confirm(QStringLiteral("Nenhum Certificado Configurado, Deseja Configurar!"))) {
                    componente.SetNomeCertificado(QString());
                    TFrmSelCertificadoDigital escolha;
                    escolha.lbList->addItems(certificados);
                    const int r = Messages::execModal(&escolha);
                    const QString nome = escolha.SelectedCertificateName();
                    // Ignore is the dialog's "remove": the chosen certificate is taken out and,
                    // below, DOF_CER is set to null.
                    if (r == TFrmSelCertificadoDigital::mrIgnore && !nome.isEmpty())
                        componente.RemoverCertificado(nome);
                    if ((r == QDialog::Accepted || r == TFrmSelCertificadoDigital::mrIgnore) && !nome.isEmpty()) {
                        const bool grava = r == QDialog::Accepted;
                        // Has its own catch so that a failed save shows its cause instead of the
                        // general message at the end.
                        try {
                            TransactionGuard guarda(Conexao);
                            FbStatement st(guarda.transaction(),
                                           QStringLiteral("update DOCUMENTOFISCAL set DOF_TPC = '0', DOF_CER = :DOF_CER "
                                                          "where DOF_COD = :DOF_COD"));
                            st.setParam(QStringLiteral("DOF_CER"), grava ? QVariant(nome) : QVariant());
                            st.setParam(QStringLiteral("DOF_COD"), DOF_COD);
                            st.execute();
                            guarda.commit();
                            // Done after the commit, so the component does not use a name the
                            // database failed to store.
                            if (grava)
                                componente.SetNomeCertificado(nome);
                        } catch (const std::exception &) {
                            componente.SetNomeCertificado(QString());
                            Messages::error(QStringLiteral("Erro : ") + errorText());
                        }
                    }
                }
                // Decides by the component's name, which covers a declined question, a cancelled
                // dialog, a removal and a failed save alike.
                resposta = !componente.NomeCertificado().isEmpty();
                if (!resposta)
                    Messages::error(QStringLiteral("Nenhum Certificado Configurado, Favor Verificar!"));
            }
        }
    } catch (...) {
        resposta = false;
        qWarning().noquote() << "Certificado não verificado:" << errorText();
        Messages::error(QStringLiteral("Erro ao Verificar o Certificado!"));
    }
    VerificaValidadeCertificado(DOF_DTV);
    return resposta;
}

// Answers true at the first condition that settles it; the INI file is read only when the user has
// no server of their own.
bool TEmail::VerificaConfEmailINI(const TSistema &sistema, const QString &PRS_ESM, const TSQLQuery &acesso,
                                  TSQLQuery &consulta) const
{
    if (PRS_ESM == QLatin1String("S"))
        return true;
    // With no open user query, or one without USU_COL, there is nobody to check and the answer is
    // true.
    const TField *colaborador = acesso.Active() ? acesso.FindField(QStringLiteral("USU_COL")) : nullptr;
    if (!colaborador)
        return true;
    consulta.Close();
    // The outer join still finds a user who has no server, leaving USU_SVE blank for the test
    // below.
    const bool achou = locateSqlBound(QStringLiteral("USUARIO LEFT OUTER JOIN SERVIDOREMAIL ON USU_SVE = SVE_EMA"), consulta,
                                      {QStringLiteral("USU_COL")}, {colaborador->AsInteger()});
    const TField *servidor = achou ? consulta.FindField(QStringLiteral("USU_SVE")) : nullptr;
    if (servidor && !servidor->AsString().trimmed().isEmpty())
        return true;
    const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
    // All four keys must be filled in; a single empty one makes the configuration incomplete.
    for (const char *chave : {"Servidor", "Usuario", "Senha", "EmailRemetente"})
        if (ini.ReadString(QStringLiteral("MAIL"), QLatin1String(chave), QString()).isEmpty())
            return false;
    return true;
}
