/*
 * Lets a salesperson change their password through a small form whose checks and saving belong to
 * TTrocaSenhaRules. Each answer from the rules carries a success flag, a message and the field to
 * return to, which the handlers turn into a notice and a focus move. The registration at the end
 * picks between this form and the manager's one each time the screen is opened.
 */
#include <shell/trocasenha.h>

#include <shell/trocasenhagerente.h>

#include <access/solicitaautorizacao.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/formulario.h>

#include <QtGui/QIntValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace {

QLineEdit *senhaEdit(QWidget *pai, const char *nome, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(tamanho);
    maiusculas(e);
    return e;
}

} // namespace

TFrmTrocaSenha::TFrmTrocaSenha(QWidget *aOwner, TFrmDM &dm) : TFrmRelatorio(aOwner, &dm), m_rules(dm.writeTransaction())
{
    setObjectName(QStringLiteral("FrmTrocaSenha"));
    setWindowTitle(QStringLiteral("Troca de senha"));
    EdtVendedor = new QLineEdit(ClientArea());
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    // The upper limit of nine digits fits a 32-bit int. The field is the validator's parent and
    // deletes it.
    EdtVendedor->setValidator(new QIntValidator(0, 999999999, EdtVendedor));
    EdtSenha = senhaEdit(ClientArea(), "EdtSenha", 15);
    EdtNova = senhaEdit(ClientArea(), "EdtNova", 15);
    EdtConfirma = senhaEdit(ClientArea(), "EdtConfirma", 15);
    auto *form = new QFormLayout(ClientArea());
    form->addRow(QStringLiteral("Vendedor"), EdtVendedor);
    form->addRow(QStringLiteral("Senha atual"), EdtSenha);
    form->addRow(QStringLiteral("Digite a nova senha"), EdtNova);
    form->addRow(QStringLiteral("Confirme a nova senha"), EdtConfirma);
    connect(EdtVendedor, &QLineEdit::editingFinished, this, &TFrmTrocaSenha::EdtVendedorExit);
    connect(EdtConfirma, &QLineEdit::editingFinished, this, &TFrmTrocaSenha::EdtConfirmaExit);
}

void TFrmTrocaSenha::FormShow()
{
    TFrmRelatorio::FormShow();
    EdtVendedor->setFocus();
}

void TFrmTrocaSenha::foca(ResultadoTrocaSenha::Foco foco)
{
    switch (foco) {
    case ResultadoTrocaSenha::Foco::Vendedor: EdtVendedor->setFocus(); break;
    case ResultadoTrocaSenha::Foco::SenhaAtual: EdtSenha->setFocus(); break;
    case ResultadoTrocaSenha::Foco::NovaSenha: EdtNova->setFocus(); break;
    case ResultadoTrocaSenha::Foco::Confirmacao: EdtConfirma->setFocus(); break;
    case ResultadoTrocaSenha::Foco::Nenhum: break;
    }
}

void TFrmTrocaSenha::EdtVendedorExit()
{
    // A blank code passes without a message, so the user can move about the form before filling it
    // in.
    if (EdtVendedor->text().trimmed().isEmpty())
        return;
    const ResultadoTrocaSenha r = m_rules.SaiVendedor(EdtVendedor->text());
    if (!r.ok) {
        Messages::information(r.mensagem);
        foca(r.foco);
    }
}

void TFrmTrocaSenha::EdtConfirmaExit()
{
    // A static rule that compares the two typed texts only, without the transaction held by
    // m_rules.
    const ResultadoTrocaSenha r = TTrocaSenhaRules::SaiConfirmacao(EdtNova->text(), EdtConfirma->text());
    if (!r.ok) {
        Messages::information(r.mensagem);
        // Only the confirmation is cleared; the new password stays, so a slip in repeating it
        // costs one field.
        EdtConfirma->clear();
        foca(r.foco);
    }
}

void TFrmTrocaSenha::BtnGravaClick()
{
    ResultadoTrocaSenha r;
    try {
        // The confirmation is passed again, so saving does not rely on the field's exit handler
        // having run.
        r = m_rules.Grava(EdtVendedor->text(), EdtSenha->text(), EdtNova->text(), EdtConfirma->text());
    } catch (const std::exception &) {
        // The change was rolled back; the error goes to the user as the program's handler would.
        EdtSenha->clear();
        EdtNova->clear();
        EdtConfirma->clear();
        Messages::caughtError();
        // Grava threw before `r` was assigned, so its message and focus field mean nothing and
        // must not be used below.
        return;
    }
    // Shown for success and refusal alike. A refusal keeps the form open with its fields as typed
    // and moves to the one named by the rules.
    Messages::information(r.mensagem);
    if (r.ok)
        done(QDialog::Accepted);
    else
        foca(r.foco);
}

// The factory keeps a reference to `dm`, so the data module must outlive the registration.
void RegistraTelaTrocaSenha(TFrmDM &dm)
{
    // The menu's password change: a manager of a local-mode installation changes the manager
    // password, everybody else a salesperson's own.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmTrocaSenha"), &TFrmTrocaSenha::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      // Evaluated at each opening, so a change of user or of
                                      // PRS_OFF counts from the next one. The setting is read only
                                      // for a manager; with anything but "S" the manager gets the
                                      // ordinary form.
                                      if (dm.pUsuariogerente
                                          && Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF"))
                                                 == QLatin1String("S"))
                                          return new TFrmTrocaSenhaGerente(owner, dm);
                                      return new TFrmTrocaSenha(owner, dm);
                                  });
}
