/*
 * Runs the screen on which a correction letter (CC-e) for a fiscal note is written, saved, sent
 * and printed. The letters and the edit state live in the rules object; the widgets only mirror
 * them. Button and key handlers call the rules object, then refresh through mostraAtual, which
 * reloads the current letter, or through aplicaBotoes, which only recomputes what is enabled.
 * Typing also triggers aplicaBotoes, so code that replaces the text blocks the editor's signals
 * first. RegistraTelaCCe has to run before the screen can be created by its class name.
 */
#include <fiscal/notas/movnotafiscalcce.h>

#include <core/dm.h>
#include <core/messages.h>
#include <framework/formulario.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QPushButton *cceBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // With autoDefault off, Enter does not press the button that happens to have the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Takes ownership of the rules object, which must not be null because the body dereferences it.
// Abre runs after the signals are connected and before Fuso and mostraAtual read from it.
TFrmMovNotaFiscalCCe::TFrmMovNotaFiscalCCe(QWidget *owner, std::unique_ptr<TMovNotaFiscalCCeRules> rules)
    : TFrmRelatorio(owner, nullptr), m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("FrmMovNotaFiscalCCe"));
    setWindowTitle(QStringLiteral("Carta de Correção Eletrônica"));
    BtnCancela->setText(QStringLiteral("Fecha"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(ClientArea());
    PnlCCE = new QWidget(ClientArea());
    PnlCCE->setObjectName(QStringLiteral("PnlCCE"));
    auto *pnl = new QVBoxLayout(PnlCCE);
    pnl->setContentsMargins(0, 0, 0, 0);
    DBMCCe = new QPlainTextEdit(PnlCCE);
    DBMCCe->setObjectName(QStringLiteral("DBMCCe"));
    pnl->addWidget(DBMCCe);
    pnl->addWidget(new QLabel(QStringLiteral("Mínimo de 15 e máximo de 1000 caracteres."), PnlCCE));
    LblChar = new QLabel(ClientArea());
    LblChar->setObjectName(QStringLiteral("LblChar"));
    PnlSituacao = new QWidget(ClientArea());
    PnlSituacao->setObjectName(QStringLiteral("PnlSituacao"));
    auto *sit = new QHBoxLayout(PnlSituacao);
    sit->setContentsMargins(0, 0, 0, 0);
    sit->addWidget(new QLabel(QStringLiteral("Situação do CC-e:"), PnlSituacao));
    CbSituacao = new QComboBox(PnlSituacao);
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    CbSituacao->addItem(QStringLiteral("Digitação"), QStringLiteral("1"));
    CbSituacao->addItem(QStringLiteral("Autorizada"), QStringLiteral("2"));
    // Display only: the user cannot change the status here, and mostraAtual selects the entry from
    // the letter's sts.
    CbSituacao->setEnabled(false);
    sit->addWidget(CbSituacao);
    sit->addStretch();
    sit->addWidget(new QLabel(QStringLiteral("Fuso Horário:"), PnlSituacao));
    EdtFusoHorarioNew = new QLineEdit(QStringLiteral("-03:00"), PnlSituacao);
    EdtFusoHorarioNew->setObjectName(QStringLiteral("EdtFusoHorarioNew"));
    sit->addWidget(EdtFusoHorarioNew);
    LblEnvio = new QLabel(ClientArea());
    LblEnvio->setObjectName(QStringLiteral("LblEnvio"));
    LblEnvio->setVisible(false);
    auto *botoes = new QHBoxLayout;
    BtnInclui = cceBotao(ClientArea(), "BtnInclui", QStringLiteral("F2-Inclui"));
    BtnAltera = cceBotao(ClientArea(), "BtnAltera", QStringLiteral("F3-Altera"));
    BtnExclui = cceBotao(ClientArea(), "BtnExclui", QStringLiteral("F4-Exclui"));
    BtnEnvia = cceBotao(ClientArea(), "BtnEnvia", QStringLiteral("F9-Envia"));
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnEnvia})
        botoes->addWidget(b);
    botoes->addStretch();
    layout->addWidget(PnlSituacao);
    layout->addWidget(PnlCCE, 1);
    layout->addWidget(LblChar);
    layout->addWidget(LblEnvio);
    layout->addLayout(botoes);
    connect(BtnInclui, &QPushButton::clicked, this, &TFrmMovNotaFiscalCCe::BtnIncluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmMovNotaFiscalCCe::BtnAlteraClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovNotaFiscalCCe::BtnExcluiClick);
    connect(BtnEnvia, &QPushButton::clicked, this, &TFrmMovNotaFiscalCCe::BtnEnviaClick);
    connect(DBMCCe, &QPlainTextEdit::textChanged, this, &TFrmMovNotaFiscalCCe::aplicaBotoes);
    connect(m_rules.get(), &TMovNotaFiscalCCeRules::statusChanged, this, [this](const QString &t) {
        LblEnvio->setText(t);
        LblEnvio->setVisible(!t.isEmpty());
        // repaint draws at once instead of waiting for the event loop, so progress text can appear
        // while BtnEnviaClick is still inside Envia.
        LblEnvio->repaint();
    });
    m_rules->Abre();
    EdtFusoHorarioNew->setText(m_rules->Fuso());
    mostraAtual();
}

TFrmMovNotaFiscalCCe::~TFrmMovNotaFiscalCCe() = default;

// Reloads the editor and status from the current letter, discarding any text not saved. With no
// current letter the editor is emptied and the status falls back to index 0.
void TFrmMovNotaFiscalCCe::mostraAtual()
{
    const TMovNotaFiscalCCeRules::Carta *c = m_rules->Atual();
    // Without the blocker, setPlainText would run aplicaBotoes while the combo still showed the
    // previous status. The direct call at the end is not affected by it.
    const QSignalBlocker bloqueio(DBMCCe);
    DBMCCe->setPlainText(c ? c->tex : QString());
    CbSituacao->setCurrentIndex(c && c->sts == QLatin1String("2") ? 1 : 0);
    aplicaBotoes();
}

// The rules object decides every state from the text now in the editor, saved or not, so the
// button states and the character count follow each keystroke.
void TFrmMovNotaFiscalCCe::aplicaBotoes()
{
    const TMovNotaFiscalCCeRules::Botoes b = m_rules->botoes(DBMCCe->toPlainText());
    PnlCCE->setEnabled(b.panelCCe);
    DBMCCe->setReadOnly(!b.panelCCe);
    PnlSituacao->setVisible(b.situacao);
    BtnInclui->setEnabled(b.inclui);
    BtnAltera->setEnabled(b.altera);
    BtnExclui->setEnabled(b.exclui);
    BtnGrava->setEnabled(b.grava);
    BtnEnvia->setEnabled(b.envia);
    BtnEnvia->setText(b.legendaEnvia);
    LblChar->setText(b.contagem);
}

void TFrmMovNotaFiscalCCe::FormShow()
{
    TFrmRelatorio::FormShow();
    BtnInclui->setFocus();
}

// Maps the plain function keys to buttons. A mapped key is consumed even when its button is
// disabled; with a modifier, as in Shift+F2, it goes to the base form.
void TFrmMovNotaFiscalCCe::FormKeyDown(QKeyEvent *event)
{
    QPushButton *botao = nullptr;
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2: botao = BtnInclui; break;
        case Qt::Key_F3: botao = BtnAltera; break;
        case Qt::Key_F4: botao = BtnExclui; break;
        case Qt::Key_F9: botao = BtnEnvia; break;
        default: break;
        }
    }
    if (botao) {
        event->accept();
        if (botao->isEnabled()) {
            // Focus moves before the click so that the handler has the last word, as when
            // BtnIncluiClick sends it on to the editor.
            botao->setFocus();
            botao->click();
        }
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

void TFrmMovNotaFiscalCCe::BtnIncluiClick()
{
    const Result<QString> r = m_rules->Inclui();
    if (!r) {
        Messages::information(r.message());
        BtnInclui->setFocus();
        return;
    }
    {
        const QSignalBlocker bloqueio(DBMCCe);
        DBMCCe->setPlainText(r.value());
        CbSituacao->setCurrentIndex(0);
    }
    aplicaBotoes();
    // This must follow aplicaBotoes: Qt ignores setFocus on a disabled widget, and the panel may
    // be disabled until then.
    DBMCCe->setFocus();
}

void TFrmMovNotaFiscalCCe::BtnAlteraClick()
{
    m_rules->Altera();
    aplicaBotoes();
    DBMCCe->setFocus();
}

// A refusal or an exception leaves the typed text in the editor for another try; only success
// reloads it through mostraAtual.
void TFrmMovNotaFiscalCCe::BtnGravaClick()
{
    // Starts as a failure because the result must be declared outside the try block to be tested
    // after it.
    Result<bool> r = Failure(QString());
    try {
        r = m_rules->Grava(DBMCCe->toPlainText());
    } catch (const std::exception &) {
        Messages::caughtError(QStringLiteral("Erro : "));
        return;
    }
    if (!r) {
        Messages::information(r.message());
        DBMCCe->setFocus();
        return;
    }
    mostraAtual();
    BtnInclui->setFocus();
}

// Has two roles: during an edit it drops the changes and keeps the screen open, otherwise the base
// form handles the click.
void TFrmMovNotaFiscalCCe::BtnCancelaClick()
{
    if (m_rules->Editando()) {
        m_rules->Cancela();
        mostraAtual();
        return;
    }
    TFrmRelatorio::BtnCancelaClick();
}

void TFrmMovNotaFiscalCCe::BtnExcluiClick()
{
    if (!Messages::confirm(QStringLiteral("Confirma a Exclusão?")))
        return;
    m_rules->Exclui();
    mostraAtual();
}

// The letter's sts chooses the action: "1" sends it, while any other value, such as "2", loads its
// XML and prints. With no current letter nothing happens.
void TFrmMovNotaFiscalCCe::BtnEnviaClick()
{
    const TMovNotaFiscalCCeRules::Carta *c = m_rules->Atual();
    if (!c)
        return;
    if (c->sts == QLatin1String("1")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            m_rules->Envia(EdtFusoHorarioNew->text());
        } catch (const std::exception &) {
            // The wait cursor is removed before the error message opens, so the user does not
            // answer it under a busy cursor.
            QApplication::restoreOverrideCursor();
            LblEnvio->setVisible(false);
            Messages::caughtError();
            mostraAtual();
            return;
        }
        QApplication::restoreOverrideCursor();
        mostraAtual();
        return;
    }
    // Printing starts whether or not the letter could be read into the dataset.
    m_rules->CarregaXmlCCe();
    // The report receives a pointer to a dataset that belongs to m_rules, not a copy made here.
    ImprimeDocto(QStringLiteral("83"), &m_rules->CDSCCe(), nullptr);
}

// The factory keeps dm by reference and uses it each time a screen is created, so dm must outlive
// the registration.
void RegistraTelaCCe(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovNotaFiscalCCe"), &TFrmMovNotaFiscalCCe::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *p) -> QWidget * {
                                      // A missing parameter, or one that is not a number, gives 0.
                                      const int nfs = p ? p->Parametro.toInt() : 0;
                                      auto rules = std::make_unique<TMovNotaFiscalCCeRules>(
                                          dm.Conexao(), dm.QryPropriedade(), CCeServicos::doModulo(dm), nfs);
                                      return new TFrmMovNotaFiscalCCe(owner, std::move(rules));
                                  });
}
