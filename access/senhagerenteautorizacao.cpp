/*
 * Runs the manager-password dialog and supplies the authorization gate with its real windows.
 * DialogosAutorizacaoPrograma wraps a request in a TParametro, runs a form modally and reduces its
 * outcome to ok, protocol and answer text. The password form accepts a manager password or a
 * remote authorization, for which it opens TFrmSolicitaAutorizacao on top of itself. The services
 * for that request come from a callback run when it starts, so checking a password needs none.
 */
#include <access/senhagerenteautorizacao.h>

#include <access/solicitaautorizacao.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/parametro.h>
#include <widgets/inputboxzelto.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

DialogosAutorizacaoPrograma::DialogosAutorizacaoPrograma(TFrmDM &dm) : m_dm(&dm) {}

SolicitaAutorizacaoServicos DialogosAutorizacaoPrograma::servicos() const
{
    // Services given at construction win; otherwise they are built again on each call, so the
    // current settings apply.
    if (m_servicos)
        return *m_servicos;
    if (!m_dm)
        PDV_SERVICO_AUSENTE("módulo de dados");
    return SolicitaAutorizacaoServicos::padrao(m_dm->Sistema(), &m_dm->QryPropriedade());
}

ResultadoAutorizacao DialogosAutorizacaoPrograma::senhaGerente(FbDatabase &db, const TParametroSenhaGerenteAutorizacao &p)
{
    // SubParametro needs a modifiable object, so the const request is copied; declared before the
    // form, the copy outlives it.
    TParametroSenhaGerenteAutorizacao payload = p;
    TParametro parametro;
    parametro.SubParametro = &payload;
    TFrmSenhaGerenteAutorizacao form(nullptr, m_dm, &parametro, db, [this] { return servicos(); });
    ResultadoAutorizacao r;
    r.ok = Messages::execModal(&form) == QDialog::Accepted;
    // Still 0, with an empty mRetorno, when the password itself was accepted; a remote
    // authorization fills both.
    r.protocolo = form.mProtocolo;
    r.retorno = form.mRetorno;
    return r;
}

ResultadoAutorizacao DialogosAutorizacaoPrograma::solicitaAutorizacao(FbDatabase &db,
                                                                      const TParametroSenhaGerenteAutorizacao &p)
{
    TParametroSenhaGerenteAutorizacao payload = p;
    TParametro parametro;
    parametro.SubParametro = &payload;
    // servicos() runs before the window exists, so a request without services is refused without
    // showing it.
    TFrmSolicitaAutorizacao form(nullptr, &parametro, db, servicos());
    ResultadoAutorizacao r;
    r.ok = Messages::execModal(&form) == QDialog::Accepted;
    r.protocolo = form.mProtocolo();
    r.retorno = form.mRetorno();
    return r;
}

QString DialogosAutorizacaoPrograma::inputBoxZelto(const QString &caption, const QString &descricao)
{
    QString resposta;
    // Cancelling gives a null string, whatever had been typed.
    if (!InputBoxZelto(caption, descricao, QString(), resposta, QLatin1Char('*'), InputCharCase::Upper))
        return QString();
    return resposta;
}

AutorizacaoDialogos &AutorizacaoDialogos::padrao()
{
    // Built on the first call and shared by later ones. It has neither services nor data module: a
    // password can be checked, but a remote request ends in PDV_SERVICO_AUSENTE.
    static DialogosAutorizacaoPrograma dialogos;
    return dialogos;
}

TFrmSenhaGerenteAutorizacao::TFrmSenhaGerenteAutorizacao(QWidget *aOwner, TFrmDM *dm, TParametro *parametro,
                                                         FbDatabase &db,
                                                         std::function<SolicitaAutorizacaoServicos()> servicos)
    : TFrmRelatorio(aOwner, dm, parametro), m_db(db), m_servicos(std::move(servicos))
{
    // Without a parameter, or with a payload of another type, the cast gives null and the fields
    // keep their defaults: empty texts and zeros.
    if (auto *p = parametro ? dynamic_cast<TParametroSenhaGerenteAutorizacao *>(parametro->SubParametro) : nullptr) {
        mTipo = int(p->Tipo);
        mDescricao = p->Descricao;
        mFuncionario = p->Funcionario;
        mResumoVenda = p->ResumoVenda;
        mDescricaoJson = p->DescricaoJson;
    }
    setObjectName(QStringLiteral("FrmSenhaGerenteAutorizacao"));
    setWindowTitle(QStringLiteral("Senha de gerente"));
    // With these hints the title bar has no close button, which leaves the dialog's buttons and
    // keys as the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    MemMensagem = new QPlainTextEdit(ClientArea());
    MemMensagem->setObjectName(QStringLiteral("MemMensagem"));
    MemMensagem->setReadOnly(true);
    MemMensagem->setFocusPolicy(Qt::NoFocus);
    Edit = new QLineEdit(ClientArea());
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setEchoMode(QLineEdit::Password);
    Edit->setMaxLength(SenhaGerente::Tamanho);
    BtnAutorizacao = new QPushButton(QStringLiteral("Solicita autorização"), this);
    BtnAutorizacao->setObjectName(QStringLiteral("BtnAutorizacao"));
    BtnAutorizacao->setAutoDefault(false);
    BtnGrava->setText(QStringLiteral("OK"));
    BtnCancela->setText(QStringLiteral("Cancela"));

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemMensagem, 1);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Senha"), ClientArea()));
    linha->addWidget(Edit, 1);
    linha->addWidget(BtnAutorizacao);
    layout->addLayout(linha);
    connect(BtnAutorizacao, &QPushButton::clicked, this, &TFrmSenhaGerenteAutorizacao::BtnAutorizacaoClick);
}

int TFrmSenhaGerenteAutorizacao::AlturaPara(const QString &descricao)
{
    // CR LF comes first in the pattern so that the pair counts as one line end. Two lines give 109
    // + 13 = 122; an empty text still counts as one line (109), and five are held at three (135).
    const int linhas = qBound(1, int(descricao.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).size()), 3);
    return 109 + (linhas - 1) * 13;
}

void TFrmSenhaGerenteAutorizacao::FormShow()
{
    TFrmRelatorio::FormShow();
    MemMensagem->setPlainText(mDescricao);
    // Cleared on each show, so an answer from an earlier run of the same form cannot be taken for
    // a new one.
    mProtocolo = 0;
    mRetorno.clear();
    // The form can grow here but not shrink: qMax keeps the present height if it is larger.
    resize(width(), qMax(height(), AlturaPara(mDescricao)));
    Edit->setFocus();
}

void TFrmSenhaGerenteAutorizacao::FormKeyDown(QKeyEvent *event)
{
    // The base form's F8 is switched off here.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

void TFrmSenhaGerenteAutorizacao::FormKeyPress(QKeyEvent *event)
{
    if (focusWidget() == Edit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        BtnGravaClick();
        return;
    }
    // Escape cancels whichever widget has the focus, while Enter is taken above only in the
    // password field.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtnCancelaClick();
        return;
    }
    TFrmRelatorio::FormKeyPress(event);
}

void TFrmSenhaGerenteAutorizacao::BtnGravaClick()
{
    // The password is checked in its normalized form; a wrong one leaves the dialog open for
    // another try.
    const QString senha = SenhaGerente::normaliza(Edit->text());
    if (SenhaGerente::confere(m_db, senha)) {
        done(QDialog::Accepted);
        return;
    }
    Messages::information(QStringLiteral("Senha Inválida!"));
    Edit->setFocus();
}

void TFrmSenhaGerenteAutorizacao::BtnAutorizacaoClick()
{
    TParametroSenhaGerenteAutorizacao payload;
    payload.Descricao = mDescricao;
    payload.Funcionario = mFuncionario;
    payload.ResumoVenda = mResumoVenda;
    payload.DescricaoJson = mDescricaoJson;
    TParametro parametro;
    parametro.SubParametro = &payload;
    TFrmSolicitaAutorizacao form(this, &parametro, m_db, m_servicos());
    // An accepted remote request also accepts this dialog, after its answer is copied from the
    // form about to be destroyed. A cancelled one returns to the password.
    if (Messages::execModal(&form) == QDialog::Accepted) {
        mProtocolo = form.mProtocolo();
        mRetorno = form.mRetorno();
        done(QDialog::Accepted);
        return;
    }
    Edit->setFocus();
}
