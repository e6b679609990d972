/*
 * Builds two support dialogs, one that voids a range of NF-e numbers and one that sets a series'
 * current number, over a shared base that handles the document field. Leaving that field, or
 * pressing its "..." button, ends in Preenche, through which each dialog takes what it needs from
 * the document found. The m_escolhendo flag keeps the lookup and the picker from starting each
 * other again. The confirm buttons hand the typed values to the rules, which decide, and the
 * dialogs only show the outcome. RegistraTelasDocumentoFiscal registers a factory for each dialog
 * and gives both the same picker.
 */
#include <fiscal/notas/ferinutilizanfe.h>
#include <platform/relogio.h>

#include <fiscal/notas/nfe.h>

#include <core/dm.h>
#include <core/messages.h>
#include <framework/formulario.h>

#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The pattern also matches empty text, so the field can be cleared. The line edit is the
// validator's parent and deletes it.
void digitos(QLineEdit *e, int n)
{
    e->setMaxLength(n);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
}

} // namespace

// The buttons are created here so that FormKeyDown can click them, but each derived constructor
// places them, connects them and gives BtnCancela its caption. With autoDefault off, Enter in a
// field does not press either of them.
TFrmFerDocumentoBase::TFrmFerDocumentoBase(QWidget *aOwner, FbDatabase &conexao)
    : TFrmlibFormZelto(aOwner), m_conexao(conexao)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setAutoDefault(false);
    BtnCancela = new QPushButton(this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setAutoDefault(false);
}

void TFrmFerDocumentoBase::FormKeyDown(QKeyEvent *event)
{
    // Alt+F4 is accepted and dropped, so the key handling of the base form never gets it.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (BtnConfirma->isEnabled())
            BtnConfirma->click();
        return;
    }
    // Escape goes through the button, not straight to reject, so that it follows what the dialog
    // connected there: TFrmFerInutilizaNFe closes at once, while TFrmFerDocFiscal asks first.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtnCancela->click();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

// Watches for the document field losing focus. The lookup is queued with a zero timer so that it
// runs after the focus change has finished, since it may open the picker or move the focus itself.
// Nothing is queued while the picker is open, which takes the focus too, or while the form is
// hidden. The event is still passed on, so the field handles it as usual.
bool TFrmFerDocumentoBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtDocumento() && event->type() == QEvent::FocusOut && !m_escolhendo && isVisible())
        QTimer::singleShot(0, this, [this] { DocumentoExit(); });
    return TFrmlibFormZelto::eventFilter(watched, event);
}

// The flag is tested again because the picker may have been opened between the queuing of this
// call and its run. A blank code is left alone, so the user can walk past an empty field. A code
// that finds a row fills the screen, and one that finds none opens the picker.
void TFrmFerDocumentoBase::DocumentoExit()
{
    if (m_escolhendo)
        return;
    const QString codigo = EdtDocumento()->text().trimmed();
    if (codigo.isEmpty())
        return;
    if (const auto d = DocumentoFiscalFerramentas::Localiza(m_conexao, codigo)) {
        Preenche(*d);
        return;
    }
    EscolheDocumento();
}

// The registration in selection mode; a choice fills the screen, a cancel returns to the field.
void TFrmFerDocumentoBase::EscolheDocumento()
{
    if (m_escolhendo)
        return;
    // Raised while the picker runs, since its window handles events and a queued DocumentoExit
    // could otherwise open a second one.
    m_escolhendo = true;
    std::optional<DocumentoFiscalFerramenta> escolhido;
    // With no picker set, or a chosen code that finds no row, escolhido stays empty and the
    // outcome is the same as a cancel.
    if (Escolha) {
        if (const std::optional<QString> codigo = Escolha(this))
            escolhido = DocumentoFiscalFerramentas::Localiza(m_conexao, *codigo);
    }
    // Lowered before the focus moves below, so that leaving the document field is watched again
    // from here on.
    m_escolhendo = false;
    if (escolhido) {
        EdtDocumento()->setText(escolhido->codigo);
        Preenche(*escolhido);
        AposEscolha()->setFocus();
    } else {
        EdtDocumento()->setFocus();
    }
}

// servicos is kept by reference and must outlive the dialog; the factory at the end ties its life
// to the screen. The fields are built first, then the event filter and the connections, and the
// first document is loaded last, when every widget that Preenche writes to exists.
TFrmFerInutilizaNFe::TFrmFerInutilizaNFe(QWidget *aOwner, FbDatabase &conexao, ServicosInutilizacaoNFe &servicos,
                                         const TNFe &nfe)
    : TFrmFerDocumentoBase(aOwner, conexao), m_servicos(servicos), m_nfe(nfe)
{
    setObjectName(QStringLiteral("FrmFerInutilizaNFe"));
    setWindowTitle(QStringLiteral("Inutiliza Faixa NFe"));
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Informe"), this);
    auto *g = new QGridLayout(grupo);
    EdtDocFiscal = new QLineEdit(grupo);
    EdtDocFiscal->setObjectName(QStringLiteral("EdtDocFiscal"));
    digitos(EdtDocFiscal, 6);
    BtnDocFiscal = new QToolButton(grupo);
    BtnDocFiscal->setObjectName(QStringLiteral("BtnDocFiscal"));
    BtnDocFiscal->setText(QStringLiteral("..."));
    // Without a focus policy the button does not take the focus when clicked, so the click itself
    // does not set off the lookup of a half-typed code.
    BtnDocFiscal->setFocusPolicy(Qt::NoFocus);
    EdtSerie = new QLineEdit(grupo);
    EdtSerie->setObjectName(QStringLiteral("EdtSerie"));
    EdtAno = new QLineEdit(grupo);
    EdtAno->setObjectName(QStringLiteral("EdtAno"));
    digitos(EdtAno, 4);
    SEInicial = new QSpinBox(grupo);
    SEInicial->setObjectName(QStringLiteral("SEInicial"));
    SEFinal = new QSpinBox(grupo);
    SEFinal->setObjectName(QStringLiteral("SEFinal"));
    // A spin box stops at 99 by default. The lower end stays at 0 as the "not filled" value, which
    // Valida refuses.
    for (QSpinBox *s : {SEInicial, SEFinal})
        s->setRange(0, 999999999);
    EdtJustificativa = new QLineEdit(grupo);
    EdtJustificativa->setObjectName(QStringLiteral("EdtJustificativa"));
    // textEdited fires on typing and not on setText, so rewriting the text here does not call this
    // again. setText sends the cursor to the end, so its position is saved and put back; otherwise
    // a letter typed in the middle would throw the user to the end of the text.
    connect(EdtJustificativa, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = EdtJustificativa->cursorPosition();
        EdtJustificativa->setText(t.toUpper());
        EdtJustificativa->setCursorPosition(pos);
    });
    LblMsg = new QLabel(grupo);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    g->addWidget(new QLabel(QStringLiteral("Doc. Fiscal"), grupo), 0, 0);
    g->addWidget(EdtDocFiscal, 0, 1);
    g->addWidget(BtnDocFiscal, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Série"), grupo), 0, 3);
    g->addWidget(EdtSerie, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Ano"), grupo), 0, 5);
    g->addWidget(EdtAno, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Faixa"), grupo), 1, 0);
    g->addWidget(SEInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), grupo), 1, 2);
    g->addWidget(SEFinal, 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Justificativa"), grupo), 2, 0);
    g->addWidget(EdtJustificativa, 2, 1, 1, 6);
    g->addWidget(LblMsg, 3, 0, 1, 7);
    layout->addWidget(grupo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnCancela->setText(QStringLiteral("Fecha"));
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);
    EdtDocFiscal->installEventFilter(this);
    connect(BtnDocFiscal, &QToolButton::clicked, this, &TFrmFerInutilizaNFe::EscolheDocumento);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmFerInutilizaNFe::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Setting the text from code moves no focus and so starts no lookup, which is why Preenche is
    // called directly. Without an active document the field stays blank and FormShow opens the
    // picker.
    if (const auto d = DocumentoFiscalFerramentas::Primeiro(conexao)) {
        m_documentoInicial = d->codigo;
        m_serieInicial = d->serie;
        EdtDocFiscal->setText(d->codigo);
        Preenche(*d);
    }
}

// The issuer's CNPJ and state have no field on the screen. They are kept here for the request and
// belong to the last document loaded, whereas the series can still be changed by hand.
void TFrmFerInutilizaNFe::Preenche(const DocumentoFiscalFerramenta &d)
{
    EdtSerie->setText(d.serie);
    mDOF_INF = d.cnpj;
    mDOF_EST = d.uf;
}

QWidget *TFrmFerInutilizaNFe::AposEscolha() const { return EdtSerie; }

// Each showing starts with the current year, an empty range and a standard justification, whose 23
// characters pass the minimum of 15. The document and its series are not reset.
void TFrmFerInutilizaNFe::FormShow()
{
    TFrmFerDocumentoBase::FormShow();
    EdtAno->setText(QString::number(Relogio::hoje().year()));
    SEInicial->setValue(0);
    SEFinal->setValue(0);
    EdtJustificativa->setText(QStringLiteral("NOTA FISCAL INUTILIZADA"));
    LblMsg->clear();
    EdtDocFiscal->setFocus();
    // Queued so that the picker opens only after the showing of this form has been handled.
    if (EdtDocFiscal->text().trimmed().isEmpty())
        QTimer::singleShot(0, this, [this] { EscolheDocumento(); });
}

// Validates, asks, then runs the request in this same thread, so the window does not react until
// the answer arrives.
void TFrmFerInutilizaNFe::BtnConfirmaClick()
{
    PedidoInutilizacao p;
    p.documento = EdtDocFiscal->text();
    p.serie = EdtSerie->text();
    p.ano = EdtAno->text();
    p.inicial = SEInicial->value();
    p.final_ = SEFinal->value();
    p.justificativa = EdtJustificativa->text();
    p.cnpj = mDOF_INF;
    p.uf = mDOF_EST;
    InutilizacaoNFe::Campo foco = InutilizacaoNFe::Documento;
    const Result<> valido = InutilizacaoNFe::Valida(p, &foco);
    if (!valido) {
        Messages::information(valido.message());
        // Indexed by Campo, so the order must match that enum: Inicial is 3 and leads to
        // SEInicial. A new value in the enum needs its widget at the same place here.
        QWidget *campos[] = {EdtDocFiscal, EdtSerie, EdtAno, SEInicial, SEFinal, EdtJustificativa};
        campos[foco]->setFocus();
        return;
    }
    if (!Messages::confirm(QStringLiteral("Deseja Inutilizar a Faixa de Nota Fiscal Selecionada?")))
        return;
    // The event loop does not run during Executa, so the label is repainted at once; with setText
    // alone the progress would not show until the end.
    auto lbl = [this](const QString &t) {
        LblMsg->setText(t);
        LblMsg->repaint();
    };
    std::optional<InutilizacaoNFe::Retorno> r;
    try {
        r = InutilizacaoNFe::Executa(m_servicos, m_nfe, p, lbl);
    } catch (const std::exception &) {
        // Replaces the progress text, which would otherwise stay at the last step reached.
        // caughtError takes no argument and is called inside the handler, while the exception is
        // still current.
        LblMsg->setText(QStringLiteral("<--- Retorno apresentou Erros"));
        Messages::caughtError();
        return;
    }
    // Stopped at the configuration or the service status. The reason has already been shown, so no
    // second message follows and the label keeps its last text.
    if (!r)
        return;
    // The dialog stays open with its values after a success, so another range can follow.
    if (r->inutilizada) {
        LblMsg->setText(QStringLiteral("---> Faixa Inutilizada Com Sucesso!"));
        return;
    }
    // Removes the "<--- Retorno" line before the refusal is shown, for example as "cStat: xMotivo"
    // with the values from the answer.
    LblMsg->clear();
    Messages::error(r->erro);
}

// Built in the same order as the other dialog. Its only data besides the code is the current
// number, and here BtnCancela goes to a handler that asks before closing.
TFrmFerDocFiscal::TFrmFerDocFiscal(QWidget *aOwner, FbDatabase &conexao) : TFrmFerDocumentoBase(aOwner, conexao)
{
    setObjectName(QStringLiteral("FrmFerDocFiscal"));
    setWindowTitle(QStringLiteral("Documento fiscal"));
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Documentos fiscais"), this);
    auto *g = new QGridLayout(grupo);
    DBEDocFiscal = new QLineEdit(grupo);
    DBEDocFiscal->setObjectName(QStringLiteral("DBEDocFiscal"));
    digitos(DBEDocFiscal, 6);
    BtnDocFiscal = new QToolButton(grupo);
    BtnDocFiscal->setObjectName(QStringLiteral("BtnDocFiscal"));
    BtnDocFiscal->setText(QStringLiteral("..."));
    BtnDocFiscal->setFocusPolicy(Qt::NoFocus);
    DBEDocAtual = new QLineEdit(grupo);
    DBEDocAtual->setObjectName(QStringLiteral("DBEDocAtual"));
    digitos(DBEDocAtual, 6);
    g->addWidget(new QLabel(QStringLiteral("Documento fiscal"), grupo), 0, 0);
    g->addWidget(DBEDocFiscal, 1, 0);
    g->addWidget(BtnDocFiscal, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Número atual"), grupo), 0, 2);
    g->addWidget(DBEDocAtual, 1, 2);
    layout->addWidget(grupo);
    auto *atencao = new QGroupBox(QStringLiteral("Atenção"), this);
    auto *la = new QVBoxLayout(atencao);
    auto *aviso =
        new QLabel(QStringLiteral("Este procedimento tem como finalidade incluir a numeração atual dos documentos fiscais."),
                   atencao);
    aviso->setWordWrap(true);
    la->addWidget(aviso);
    layout->addWidget(atencao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnCancela->setText(QStringLiteral("Cancela"));
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);
    DBEDocFiscal->installEventFilter(this);
    connect(BtnDocFiscal, &QToolButton::clicked, this, &TFrmFerDocFiscal::EscolheDocumento);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmFerDocFiscal::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmFerDocFiscal::BtnCancelaClick);
    if (const auto d = DocumentoFiscalFerramentas::Primeiro(conexao)) {
        DBEDocFiscal->setText(d->codigo);
        Preenche(*d);
    }
}

// The series, CNPJ and state of the document are not used by this dialog.
void TFrmFerDocFiscal::Preenche(const DocumentoFiscalFerramenta &d) { DBEDocAtual->setText(QString::number(d.numeroAtual)); }

QWidget *TFrmFerDocFiscal::AposEscolha() const { return DBEDocAtual; }

// Unlike the voiding dialog, this one resets no values, so what the constructor loaded stays on
// the screen.
void TFrmFerDocFiscal::FormShow()
{
    TFrmFerDocumentoBase::FormShow();
    DBEDocFiscal->setFocus();
    if (DBEDocFiscal->text().trimmed().isEmpty())
        QTimer::singleShot(0, this, [this] { EscolheDocumento(); });
}

void TFrmFerDocFiscal::BtnConfirmaClick()
{
    // Starts as a failure, so nothing counts as saved until GravaNumeroAtual has returned.
    Result<> r = Failure(QString());
    try {
        r = DocumentoFiscalFerramentas::GravaNumeroAtual(m_conexao, DBEDocFiscal->text(), DBEDocAtual->text());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        // A refusal, such as a number below the highest one issued, keeps the dialog open with the
        // typed text for correction. Only a stored number reaches accept.
        Messages::information(r.message());
        DBEDocAtual->setFocus();
        return;
    }
    accept();
}

void TFrmFerDocFiscal::BtnCancelaClick()
{
    if (Messages::confirm(QStringLiteral("Deseja cancelar?")))
        reject();
}

// The factories run later, whenever a screen is asked for, and capture dm by reference, so it must
// outlive them. The picker is copied into each factory.
void RegistraTelasDocumentoFiscal(TFrmDM &dm, EscolhaDocumentoFiscal escolha)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerInutilizaNFe"), &TFrmFerInutilizaNFe::staticMetaObject,
                                  [&dm, escolha](QWidget *owner, TParametro *) -> QWidget * {
                                      // Stands in when the data module has no fiscal module, so
                                      // the screen can still be opened; VerificaStatusNFE then
                                      // refuses before any request is sent. It is static because
                                      // the screen receives it by reference.
                                      static const TNFe semModulo;
                                      // Lives as long as the screen.
                                      auto *servicos = new ServicosInutilizacaoModulo(dm);
                                      auto *tela = new TFrmFerInutilizaNFe(owner, dm.Conexao(), *servicos,
                                                                           dm.NFe() ? *dm.NFe() : semModulo);
                                      // destroyed is emitted from the QObject destructor, after
                                      // the screen's own destructor has run, so the services are
                                      // deleted when the screen can no longer use them.
                                      QObject::connect(tela, &QObject::destroyed, [servicos] { delete servicos; });
                                      tela->Escolha = escolha;
                                      return tela;
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmFerDocFiscal"), &TFrmFerDocFiscal::staticMetaObject,
                                  [&dm, escolha](QWidget *owner, TParametro *) -> QWidget * {
                                      auto *tela = new TFrmFerDocFiscal(owner, dm.Conexao());
                                      // Set after construction, which is soon enough because the
                                      // constructor never opens the picker; the first use comes
                                      // from showing the form or from the user.
                                      tela->Escolha = escolha;
                                      return tela;
                                  });
}
