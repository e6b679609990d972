/*
 * Collects the three passwords and leaves each decision to TTrocaSenhaGerenteRules; the form
 * itself just shows the returned message, moves the focus and closes on success. Both constructors
 * end in monta, which creates the fields the slots use. Leaving the confirmation gives an early
 * mismatch warning, and the save checks the pair again.
 */
#include <shell/trocasenhagerente.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <access/solicitaautorizacao.h>

#include <core/dm.h>
#include <core/messages.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace {

QLineEdit *senhaEdit(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setEchoMode(QLineEdit::Password);
    // Caps the input at the length Grava tests, so text entered in the field cannot exceed it.
    e->setMaxLength(SenhaGerente::Tamanho);
    maiusculas(e);
    return e;
}

} // namespace

// The reload callback and m_rules hold references into dm, so the data module must outlive the
// form.
TFrmTrocaSenhaGerente::TFrmTrocaSenhaGerente(QWidget *aOwner, TFrmDM &dm)
    : TFrmRelatorio(aOwner, &dm),
      m_rules(dm.writeTransaction(), dm.QryPropriedade(), [&dm] { dm.CarregaPropriedades(); })
{
    monta();
}

// Works without a data module: the base gets null, and the transaction and settings row are
// referenced, so both must outlive the form.
TFrmTrocaSenhaGerente::TFrmTrocaSenhaGerente(QWidget *aOwner, FbTransaction &transacao,
                                             const TClientDataSet &propriedade, std::function<void()> recarrega)
    : TFrmRelatorio(aOwner, nullptr), m_rules(transacao, propriedade, std::move(recarrega))
{
    monta();
}

void TFrmTrocaSenhaGerente::monta()
{
    setObjectName(QStringLiteral("FrmTrocaSenhaGerente"));
    setWindowTitle(QStringLiteral("Troca de senha gerente"));
    EdtSenha = senhaEdit(ClientArea(), "EdtSenha");
    EdtNova = senhaEdit(ClientArea(), "EdtNova");
    EdtConfirma = senhaEdit(ClientArea(), "EdtConfirma");
    auto *form = new QFormLayout(ClientArea());
    form->addRow(QStringLiteral("Senha atual"), EdtSenha);
    form->addRow(QStringLiteral("Digite a nova senha"), EdtNova);
    form->addRow(QStringLiteral("Confirme a nova senha"), EdtConfirma);
    connect(EdtConfirma, &QLineEdit::editingFinished, this, &TFrmTrocaSenhaGerente::EdtConfirmaExit);
}

void TFrmTrocaSenhaGerente::FormShow()
{
    // The base runs first so that its own handling cannot take the focus away afterwards.
    TFrmRelatorio::FormShow();
    EdtSenha->setFocus();
}

void TFrmTrocaSenhaGerente::EdtConfirmaExit()
{
    const ResultadoTrocaSenha r = TTrocaSenhaGerenteRules::SaiConfirmacao(EdtNova->text(), EdtConfirma->text());
    if (!r.ok) {
        Messages::information(r.mensagem);
        EdtConfirma->clear();
        EdtNova->setFocus();
    }
}

void TFrmTrocaSenhaGerente::BtnGravaClick()
{
    ResultadoTrocaSenha r;
    try {
        r = m_rules.Grava(EdtSenha->text(), EdtNova->text(), EdtConfirma->text());
    } catch (const std::exception &) {
        // The change was rolled back; the error goes to the user as the program's handler would.
        EdtSenha->clear();
        EdtNova->clear();
        EdtConfirma->clear();
        // Takes no argument, so it is called while the exception is still being handled.
        Messages::caughtError();
        return;
    }
    Messages::information(r.mensagem);
    if (r.ok) {
        done(QDialog::Accepted);
        return;
    }
    // Grava's refusals name either SenhaAtual or NovaSenha, so two branches cover them.
    if (r.foco == ResultadoTrocaSenha::Foco::SenhaAtual)
        EdtSenha->setFocus();
    else
        EdtNova->setFocus();
}
