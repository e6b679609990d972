/*
 * Shows the dialogs that annul or unlink a fiscal note and leaves the work to the rules object
 * each one owns. On show a dialog takes its captions and enabled choices from the rules; on
 * confirm it passes the user's choice over and turns the returned outcome into closing, staying
 * open or moving the focus. RegistraTelasAnulacaoNota installs the factories that build dialog and
 * rules together from the note code in the parameter, so it has to run before a dialog is opened
 * by class name. For an electronic note left cancelled, the confirm handler also runs a callback
 * that sends the cloud copy and the e-mail.
 */
#include <fiscal/notas/movnotafiscalexcluinfe.h>

#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/email/envioemail.h>
#include <fiscal/notas/emailnfe.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <cloud/envioxmlcloud.h>
#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/tefestacao.h>
#include <framework/formulario.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <widgets/screenwidgets.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QPushButton *excBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Qt makes push buttons inside a dialog auto-default, so without this Enter in a text field
    // could click one of them.
    b->setAutoDefault(false);
    return b;
}

// F8 clicks the confirm button when it may, Esc closes, Alt+F4 is swallowed.
bool excTeclas(QKeyEvent *event, QPushButton *confirma, QDialog *dialogo)
{
    // Accepting the event and returning true keeps the key from the base class, so the dialog
    // can't be closed this way while it has the focus.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return true;
    }
    // F8 counts as handled even when the button is disabled or hidden, so it never falls through
    // to the base class. With Shift or Ctrl held it isn't matched here and goes on to the caller.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (confirma->isEnabled() && confirma->isVisible()) {
            // Focus leaves the field being edited before the click, so that field has finished its
            // editing when the handler reads it.
            confirma->setFocus();
            confirma->click();
        }
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dialogo->reject();
        return true;
    }
    return false;
}

} // namespace

// `rules` must not be null: its signal is connected and its time zone read before the constructor
// returns. `aposCancelamento` may be empty, and the confirm handler tests for that.
TFrmMovNotaFiscalExcluiNfe::TFrmMovNotaFiscalExcluiNfe(
    QWidget *owner, std::unique_ptr<TMovNotaFiscalExcluiNfeRules> rules,
    std::function<void(int, const std::function<void(const QString &)> &)> aposCancelamento)
    : TFrmlibFormZelto(owner), m_rules(std::move(rules)), m_aposCancelamento(std::move(aposCancelamento))
{
    setWindowTitle(QStringLiteral("Nota Fiscal"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    RDBAnula = new QRadioButton(this);
    RDBAnula->setObjectName(QStringLiteral("RDBAnula"));
    RDBDesvincula = new QRadioButton(QStringLiteral("Desvincula Pedido de Venda / Venda / Transferência"), this);
    RDBDesvincula->setObjectName(QStringLiteral("RDBDesvincula"));
    LblJustificativa = new QLabel(QStringLiteral("Justificativa:"), this);
    LblJustificativa->setObjectName(QStringLiteral("LblJustificativa"));
    EdtJustificativa = new QLineEdit(this);
    EdtJustificativa->setObjectName(QStringLiteral("EdtJustificativa"));
    // Typed text goes in capitals.
    connect(EdtJustificativa, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText moves the cursor to the end, so the position is saved and put back; typing "x"
        // between the letters of "AB" leaves the cursor at 2, after the new "X". setText doesn't
        // emit textEdited, so this handler doesn't call itself.
        const int pos = EdtJustificativa->cursorPosition();
        EdtJustificativa->setText(t.toUpper());
        EdtJustificativa->setCursorPosition(pos);
    });
    PnlFusoHorario = new QWidget(this);
    PnlFusoHorario->setObjectName(QStringLiteral("PnlFusoHorario"));
    auto *fuso = new QHBoxLayout(PnlFusoHorario);
    fuso->setContentsMargins(0, 0, 0, 0);
    fuso->addWidget(new QLabel(QStringLiteral("Fuso Horário:"), PnlFusoHorario));
    EdtFusoHorario = new QLineEdit(QStringLiteral("-03:00"), PnlFusoHorario);
    EdtFusoHorario->setObjectName(QStringLiteral("EdtFusoHorario"));
    fuso->addWidget(EdtFusoHorario);
    fuso->addStretch();
    LblConexao = new QLabel(this);
    LblConexao->setObjectName(QStringLiteral("LblConexao"));
    LblConexao->setVisible(false);
    BtnConfirma = excBotao(this, "BtnConfirma", QStringLiteral("F8-Confirma"));
    BtnCancela = excBotao(this, "BtnCancela", QStringLiteral("Cancela"));
    layout->addWidget(RDBAnula);
    layout->addWidget(RDBDesvincula);
    layout->addWidget(LblJustificativa);
    layout->addWidget(EdtJustificativa);
    layout->addWidget(PnlFusoHorario);
    layout->addWidget(LblConexao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);
    resize(460, 220);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovNotaFiscalExcluiNfe::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Confirma runs inside the click handler, so a plain text change would wait for the event
    // loop; repaint() draws each status line while the request is still under way.
    connect(m_rules.get(), &TMovNotaFiscalExcluiNfeRules::statusChanged, this, [this](const QString &t) {
        LblConexao->setText(t);
        LblConexao->repaint();
    });
    // Replaces the initial "-03:00" with the zone the rules give for the issuer's state. The user
    // may still edit it, and the edited text is what Confirma receives.
    EdtFusoHorario->setText(m_rules->Fuso());
}

TFrmMovNotaFiscalExcluiNfe::~TFrmMovNotaFiscalExcluiNfe() = default;

void TFrmMovNotaFiscalExcluiNfe::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // The options are a snapshot of the note as loaded when the rules were built. Confirma loads
    // the note again, so a change made in between is still seen there.
    const TMovNotaFiscalExcluiNfeRules::Opcoes o = m_rules->opcoes();
    EdtJustificativa->setText(o.justificativa);
    RDBAnula->setText(o.legendaAnula);
    RDBDesvincula->setText(o.legendaDesvincula);
    RDBAnula->setEnabled(o.anulaHabilitado);
    LblJustificativa->setEnabled(o.anulaHabilitado);
    EdtJustificativa->setEnabled(o.anulaHabilitado);
    RDBDesvincula->setEnabled(o.desvinculaHabilitado);
    if (o.desvinculaSelecionado) {
        RDBDesvincula->setChecked(true);
        RDBDesvincula->setFocus();
    } else {
        RDBAnula->setChecked(true);
        // A disabled radio button can't take the focus, so it is left where the base class put it.
        if (o.anulaHabilitado)
            RDBAnula->setFocus();
    }
    DestacaControleAtivo(this);
}

void TFrmMovNotaFiscalExcluiNfe::FormKeyDown(QKeyEvent *event)
{
    if (!excTeclas(event, BtnConfirma, this))
        TFrmlibFormZelto::FormKeyDown(event);
}

// Runs the chosen operation and maps its outcome: Ok accepts the dialog, Fecha rejects it, and
// Abandonado, Nada or an exception keep it open for another try.
void TFrmMovNotaFiscalExcluiNfe::BtnConfirmaClick()
{
    LblConexao->clear();
    LblConexao->setVisible(true);
    TMovNotaFiscalExcluiNfeRules::Fim fim = TMovNotaFiscalExcluiNfeRules::Fim::Nada;
    // Override cursors are stacked, so this one must be restored exactly once on either way out of
    // the try block, and before a message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        fim = m_rules->Confirma(RDBDesvincula->isChecked(), EdtJustificativa->text(), EdtFusoHorario->text());
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        LblConexao->setVisible(false);
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    switch (fim) {
    case TMovNotaFiscalExcluiNfeRules::Fim::Ok:
        LblConexao->setVisible(false);
        // Confirma has reloaded the note, so this is the stored status. A cancellation stores "4"
        // and an inutilização "5", and the latter therefore skips the callback.
        if (m_rules->Nota().NFS_STS == QLatin1String("4") && m_aposCancelamento) {
            // The note is already committed at this point. A failure in the cloud copy or the
            // e-mail is reported, but the dialog still ends with accept().
            try {
                m_aposCancelamento(m_rules->Nota().NFS_COD, [this](const QString &t) {
                    // An empty text hides the label; EnviaCancelamentoNota sends one when it has
                    // finished mailing.
                    LblConexao->setVisible(!t.isEmpty());
                    LblConexao->setText(t);
                    LblConexao->repaint();
                });
            } catch (const std::exception &) {
                Messages::caughtError();
            }
        }
        if (const QString aviso = m_rules->AvisoDaVenda(); !aviso.isEmpty())
            Messages::information(aviso);
        accept();
        return;
    case TMovNotaFiscalExcluiNfeRules::Fim::Fecha: reject(); return;
    // The authority didn't accept the request. The note is read again, since the situation query
    // may already have stored a protocol.
    case TMovNotaFiscalExcluiNfeRules::Fim::Abandonado:
        LblConexao->setVisible(false);
        m_rules->Recarrega();
        return;
    case TMovNotaFiscalExcluiNfeRules::Fim::Nada:
        // Nada also covers a declined question, so the focus moves just when the text is below the
        // limit of 15 that Confirma applies: "CANCELAMENTO" has 12 characters and gets the focus,
        // while the default text doesn't.
        if (EdtJustificativa->isEnabled() && EdtJustificativa->text().trimmed().size() < 15)
            EdtJustificativa->setFocus();
        return;
    }
}

TFrmMovNotaFiscalExclui::TFrmMovNotaFiscalExclui(QWidget *owner, std::unique_ptr<TMovNotaFiscalExcluiRules> rules)
    : TFrmlibFormZelto(owner), m_rules(std::move(rules))
{
    setWindowTitle(QStringLiteral("Nota Fiscal"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    RDBAnula = new QRadioButton(QStringLiteral("Anula a Nota Fiscal"), this);
    RDBAnula->setObjectName(QStringLiteral("RDBAnula"));
    RDBDesvincula = new QRadioButton(QStringLiteral("Desvincula Pedido de Venda / Venda / Transferência"), this);
    RDBDesvincula->setObjectName(QStringLiteral("RDBDesvincula"));
    BtnConfirma = excBotao(this, "BtnConfirma", QStringLiteral("F8-Confirma"));
    BtnCancela = excBotao(this, "BtnCancela", QStringLiteral("Cancela"));
    layout->addWidget(RDBAnula);
    layout->addWidget(RDBDesvincula);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);
    resize(400, 130);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovNotaFiscalExclui::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmMovNotaFiscalExclui::~TFrmMovNotaFiscalExclui() = default;

void TFrmMovNotaFiscalExclui::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // An inactive note can't be annulled again, which leaves unlinking as the usable choice.
    RDBAnula->setEnabled(m_rules->Ativa());
    RDBAnula->setChecked(true);
    RDBAnula->setFocus();
    DestacaControleAtivo(this);
}

void TFrmMovNotaFiscalExclui::FormKeyDown(QKeyEvent *event)
{
    if (!excTeclas(event, BtnConfirma, this))
        TFrmlibFormZelto::FormKeyDown(event);
}

// Unlike the electronic dialog, this one closes on whatever outcome it gets: Ok accepts, while a
// refusal, Nada or an exception rejects.
void TFrmMovNotaFiscalExclui::BtnConfirmaClick()
{
    // Starting from Nada means that a checked but disabled "Anula" calls no rule and ends in
    // reject().
    Result<TMovNotaFiscalExcluiRules::Fim> fim = TMovNotaFiscalExcluiRules::Fim::Nada;
    try {
        if (RDBAnula->isChecked() && RDBAnula->isEnabled()) {
            // The reason is asked through a callback, so the rules decide if and when the prompt
            // appears. A dismissed prompt comes back as an empty string.
            fim = m_rules->Anula([] {
                InputRequest pedido;
                pedido.caption = QStringLiteral("Cancelamento de Venda");
                pedido.prompt = QStringLiteral("Informe o motivo:");
                const InputReply r = Messages::input(pedido);
                return r.accepted ? r.text : QString();
            });
        } else if (RDBDesvincula->isChecked()) {
            fim = m_rules->Desvincula();
        }
    } catch (const std::exception &) {
        Messages::caughtError();
        reject();
        return;
    }
    if (!fim) {
        // The note stays as it was: the sale it belongs to was not cancelled.
        Messages::error(fim.message());
        reject();
        return;
    }
    switch (fim.value()) {
    case TMovNotaFiscalExcluiRules::Fim::Ok:
        accept();
        return;
    case TMovNotaFiscalExcluiRules::Fim::Nada: reject(); return;
    }
}

namespace {

// What the coupon cancellation asks of a screen, answered for the note editor: the till check and
// the sale permission as the main frame answers them.
class CancelamentoNotaView : public CouponCancelView {
public:
    explicit CancelamentoNotaView(TFrmDM &dm) : m_dm(dm) {}
    QString VerificaEstadoECF(TPdvECF &ecf) override { return EstadoECFNome(ecf.Estado()); }
    bool ValidaCaixaMovimento(bool verificaData, const QDate &data) override
    {
        // Built on each call, so the check uses whoever is logged in at that moment and not who
        // was when the dialog opened.
        UsuarioAtual u{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        RegistroCaixaPaf registro(m_dm);
        return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u, registro)
            .ValidaCaixaMovimento(m_dm.CDSCaixa(), verificaData, data);
    }
    bool AutorizaVenda(const QString &titulo, const QString &tipo) override
    {
        // The leading :: is needed: without it the name would be looked up as this member, not as
        // the free function that takes the data module.
        return ::AutorizaVenda(m_dm, titulo, tipo);
    }
    // The note editor has no sale screen and no card payment in progress, so these answers are
    // fixed. With none reported as pending, a call to cancel pending ones is treated as a missing
    // service.
    int TagCancelaCupom() override { return 0; }
    bool TelaVendaAberta() override { return false; }
    bool TefTemPendentes() override { return false; }
    void TefCancelarPendentes() override { PDV_SERVICO_AUSENTE("TEF"); }
    bool TefCancelaCartao(const QString &gerenciador, const QString &rede, const QString &nsu,
                          const Currency &valor) override
    {
        TefEstacao tef(m_dm);
        // Picks the manager the payment was made with before cancelling; text that isn't a number
        // becomes 0.
        tef.SetGPAtual(gerenciador.trimmed().toInt());
        return tef.CancelarTransacao(rede, nsu, valor.toDouble());
    }
    bool TefApiCancelaCartao(const QString &rede, const QString &nsu, const Currency &valor) override
    {
        return TefEstacao(m_dm).CancelarTransacaoApi(rede, nsu, valor.toDouble());
    }

private:
    // Borrowed, so the data module must outlive the view.
    TFrmDM &m_dm;
};

// Registers one electronic dialog class. `modelo`, "55" or "65", is copied into the factory and
// chooses both the component and the sending routine, while `dm` is held by reference and must
// outlive the registration.
template<typename Tela> void excRegistraEletronica(TFrmDM &dm, const char *classe, const QString &modelo)
{
    TFormulario::RegistrarFabrica(
        QLatin1String(classe), &Tela::staticMetaObject, [&dm, modelo](QWidget *owner, TParametro *p) -> QWidget * {
            const int nfs = p ? p->Parametro.toInt() : 0;
            // The services are gathered when the dialog is opened, not at registration, so
            // components set up in the data module after start-up are found.
            auto rules = std::make_unique<TMovNotaFiscalExcluiNfeRules>(dm.Conexao(), dm.QryPropriedade(),
                                                                        ExcluiNfeServicos::doModulo(dm, modelo), nfs);
            const bool nfce = modelo == QLatin1String("65");
            return new Tela(owner, std::move(rules),
                            [&dm, nfce](int cod, const std::function<void(const QString &)> &status) {
                                EnviaCancelamentoNota(dm, nfce, cod, status);
                            });
        });
}

} // namespace

void RegistraTelasAnulacaoNota(TFrmDM &dm, CouponCancelServices &cancelamento)
{
    excRegistraEletronica<TFrmMovNotaFiscalExcluiNfe>(dm, "TFrmMovNotaFiscalExcluiNfe", QStringLiteral("55"));
    excRegistraEletronica<TFrmMovNotaFiscalExcluiNfce>(dm, "TFrmMovNotaFiscalExcluiNfce", QStringLiteral("65"));
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovNotaFiscalExclui"), &TFrmMovNotaFiscalExclui::staticMetaObject,
                                  [&dm, &cancelamento](QWidget *owner, TParametro *p) -> QWidget * {
                                      const int nfs = p ? p->Parametro.toInt() : 0;
                                      // The coupon cancellation and its view live as long as the dialog; a station
                                      // without a fiscal printer has none.
                                      auto view = std::make_shared<CancelamentoNotaView>(dm);
                                      // Stays null unless both the printer and its auxiliary file
                                      // are present, and the rules are built to accept that null.
                                      std::shared_ptr<CouponCancellation> cupom;
                                      if (dm.ECF() && dm.pArquivoAuxiliar())
                                          cupom = std::make_shared<CouponCancellation>(
                                              dm.writeTransaction(), *dm.ECF(), dm.QryPropriedade(),
                                              dm.pArquivoAuxiliar()->NumeroSerie20(), cancelamento, *view);

                                      // The rules get a bare pointer and don't own the
                                      // cancellation object, so something else must keep it alive.
                                      auto rules =
                                          std::make_unique<TMovNotaFiscalExcluiRules>(dm.Conexao(), cupom.get(), nfs);
                                      auto *tela = new TFrmMovNotaFiscalExclui(owner, std::move(rules));
                                      // The empty lambda exists for its captures: the connection
                                      // holds both shared pointers until the dialog goes. QObject
                                      // emits destroyed after the derived destructors have run, so
                                      // the rules are gone before the objects they point to.
                                      QObject::connect(tela, &QObject::destroyed, [view, cupom] {});
                                      return tela;
                                  });
}

// Sends the cloud copy before looking at the e-mail settings, so a shop that doesn't mail still
// gets it. `status` is called without a test and must hold a function.
void EnviaCancelamentoNota(TFrmDM &dm, bool nfce, int NFS_COD, const std::function<void(const QString &)> &status)
{
    const Propriedades prop(dm.QryPropriedade());
    TEnvioXmlCloud(dm)
        .SetXML(TEnvioXmlCloud::TStatus::stsCancelada, NFS_COD,
                prop.inteiro(nfce ? QStringLiteral("PRS_CAMB") : QStringLiteral("PRS_AAMB")));
    // A dynamic_cast of a null or unrelated component gives null, which is reported further down
    // instead of being dereferenced.
    NfeComponent *componente =
        nfce ? dynamic_cast<NfeComponent *>(dm.zovNFCe()) : dynamic_cast<NfeComponent *>(dm.zovNFe());
    if (!dm.Email())
        PDV_SERVICO_AUSENTE("e-mail");
    if (!componente)
        PDV_SERVICO_AUSENTE(nfce ? "componente da NFC-e" : "componente da NF-e");
    if (!dm.Email()->VerificaConfEmailINI(dm.Sistema(), prop.texto(QStringLiteral("PRS_ESM")), dm.QryAcesso(), dm.QryPesGeral()))
        return;
    if (nfce)
        TEmailNfe::EnviaEmailNFCeCanc(dm.Conexao(), dm.QryPropriedade(), dm.Sistema(), *componente, NFS_COD, status, false);
    else
        TEmailNfe::EnviaEmailCanc(dm.Conexao(), dm.QryPropriedade(), dm.Sistema(), *componente, NFS_COD, status, false);
    status(QString());
}
