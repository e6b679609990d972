/*
 * Shows the operator what a TEF API client asks while a card is charged, prints the receipts and
 * connects both to the client. The client's events reach the view, which builds one modal dialog
 * per request over the active window and turns its result into a plain return value. Receipts go
 * through the shop's template when the database has one, otherwise line by line to a text
 * document. The wiring attaches its event handler to the client when built and detaches it when
 * destroyed, and its start-up and administrative calls both activate the client first. Each dialog
 * must be set up before it is shown, since showing it starts the countdown, picks the row or
 * settles the lengths.
 */
#include <payment/movtefapi.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <framework/formzelto_rules.h>
#include <framework/impressaodocumento.h>
#include <framework/formulario.h>
#include <core/messages.h>
#include <platform/pdverror.h>
#include <core/textpage.h>

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// "1234" as cents: "12,34", currency "R$ 12,34" with "." between thousands.
QString centavos(const QString &digitos, bool moeda)
{
    // Leading zeros go first, so "0005" becomes "5", and the padding then restores the three
    // digits the split needs: "005" gives "0,05" and an empty text gives "0,00".
    QString d = digitos;
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    d = d.rightJustified(3, QLatin1Char('0'));
    QString inteiro = d.left(d.size() - 2);
    // Separators go in from right to left, so an insertion does not shift the positions still to
    // come: "1234567" takes one at 4, then at 1, and becomes "1.234.567".
    if (moeda)
        for (int i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, QLatin1Char('.'));
    const QString texto = inteiro + QLatin1Char(',') + d.right(2);
    return moeda ? QStringLiteral("R$ ") + texto : texto;
}

} // namespace

// --- message ---

TFrmMovTEFAPIExibeMensagem::TFrmMovTEFAPIExibeMensagem(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMovTEFAPIExibeMensagem"));
    setWindowTitle(QStringLiteral("Mensagem ao Operador"));
    auto *l = new QVBoxLayout(this);
    lMensagem = new QLabel(QStringLiteral("Mensagem ao Operador"), this);
    lMensagem->setObjectName(QStringLiteral("lMensagem"));
    lMensagem->setAlignment(Qt::AlignCenter);
    lMensagem->setWordWrap(true);
    // The label and the button receive their own mouse and key events, so the dialog watches them
    // through eventFilter to stop the countdown.
    lMensagem->installEventFilter(this);
    btOk = botao(this, "btOk", QStringLiteral("OK"));
    btOk->setDefault(true);
    btOk->installEventFilter(this);
    l->addWidget(lMensagem, 1);
    l->addWidget(btOk, 0, Qt::AlignCenter);
    tEspera = new QTimer(this);
    tEspera->setObjectName(QStringLiteral("tEspera"));
    // The first tick comes about a second after the dialog shows; until then the button reads
    // plain "OK".
    tEspera->setInterval(1000);
    connect(tEspera, &QTimer::timeout, this, &TFrmMovTEFAPIExibeMensagem::tEsperaTimer);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 140);
}

QString TFrmMovTEFAPIExibeMensagem::Mensagem() const { return lMensagem->text(); }

// The extra height is added to the current one, so a second call makes the dialog grow again. Two
// "\r\n" breaks add two text lines.
void TFrmMovTEFAPIExibeMensagem::SetMensagem(const QString &mensagem)
{
    lMensagem->setText(mensagem);
    // One text line taller per carriage return.
    resize(width(), height() + int(mensagem.count(QLatin1Char('\r'))) * fontMetrics().height());
}

// The wait runs from the moment the dialog shows, so SetTempoEspera must come before that. With
// zero or less no timer starts and the dialog stays until the operator answers.
void TFrmMovTEFAPIExibeMensagem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (fTempoEspera <= 0)
        return;
    fFinalEspera = QDeadlineTimer(fTempoEspera);
    tEspera->start();
}

// Each tick reads the time left from the deadline instead of counting ticks, so a late tick does
// not lengthen the wait. When the time is over the result is the same as a click on OK.
void TFrmMovTEFAPIExibeMensagem::tEsperaTimer()
{
    const qint64 resta = fFinalEspera.remainingTime();
    // Rounding up keeps the dialog open through the last fraction of a second: 2300 ms left shows
    // 3, and 200 ms left still shows 1 instead of closing.
    const int segundos = resta > 0 ? int(std::ceil(resta / 1000.0)) : 0;
    if (segundos <= 0) {
        tEspera->stop();
        accept();
        return;
    }
    btOk->setText(QStringLiteral("OK (%1)").arg(segundos));
}

// Once the timer stops nothing reads the deadline any more, and the dialog waits for the operator.
// Calling it with no count running does no harm.
void TFrmMovTEFAPIExibeMensagem::paraContagem()
{
    tEspera->stop();
    btOk->setText(QStringLiteral("OK"));
}

void TFrmMovTEFAPIExibeMensagem::mousePressEvent(QMouseEvent *event)
{
    paraContagem();
    QDialog::mousePressEvent(event);
}

// The event is observed and still passed on, so a key that stops the count also does its usual
// work on the button.
bool TFrmMovTEFAPIExibeMensagem::eventFilter(QObject *objeto, QEvent *event)
{
    if ((objeto == lMensagem && event->type() == QEvent::MouseButtonPress)
        || (objeto == btOk && event->type() == QEvent::KeyPress))
        paraContagem();
    return QDialog::eventFilter(objeto, event);
}

// --- menu ---

TFrmMovTEFAPIMenuTEF::TFrmMovTEFAPIMenuTEF(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMovTEFAPIMenuTEF"));
    setWindowTitle(QStringLiteral("Selecione uma opção"));
    auto *l = new QVBoxLayout(this);
    pTitulo = new QLabel(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setAlignment(Qt::AlignCenter);
    lbOpcoes = new QListWidget(this);
    lbOpcoes->setObjectName(QStringLiteral("lbOpcoes"));
    lbOpcoes->installEventFilter(this);
    btOK = botao(this, "btOK", QStringLiteral("OK"));
    btOK->setDefault(true);
    btCancel = botao(this, "btCancel", QStringLiteral("Cancel"));
    btVoltar = botao(this, "btVoltar", QStringLiteral("&Voltar"));
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btOK);
    b->addWidget(btCancel);
    b->addWidget(btVoltar);
    l->addWidget(pTitulo);
    l->addWidget(lbOpcoes, 1);
    l->addLayout(b);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The result 2 differs from QDialog's Accepted (1) and Rejected (0), which lets the caller
    // tell going back from cancelling.
    connect(btVoltar, &QPushButton::clicked, this, [this] { done(Voltar); });
    connect(lbOpcoes, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Closes the menu when a digit moved the selection. Arrow keys clear FNumeroPressionado in
    // eventFilter, so moving with them leaves the menu open. The visibility test ignores row
    // changes made while the list is being filled before the dialog shows.
    connect(lbOpcoes, &QListWidget::currentRowChanged, this, [this](int) {
        if (UsaTeclasDeAtalho && FNumeroPressionado && isVisible())
            accept();
    });
    resize(460, 320);
}

void TFrmMovTEFAPIMenuTEF::SetTitulo(const QString &titulo) { pTitulo->setText(titulo); }

void TFrmMovTEFAPIMenuTEF::SetOpcoes(const QStringList &opcoes)
{
    lbOpcoes->clear();
    lbOpcoes->addItems(opcoes);
}

// Zero-based position in the list given to SetOpcoes, or -1 when no row is current, as with an
// empty list.
int TFrmMovTEFAPIMenuTEF::ItemSelecionado() const { return lbOpcoes->currentRow(); }

// The starting row is applied here because the options and the wanted item may be set in either
// order before. An item outside the list falls back to the first row, and an empty list is left
// without a selection.
void TFrmMovTEFAPIMenuTEF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lbOpcoes->setFocus();
    if (lbOpcoes->count() > 0)
        lbOpcoes->setCurrentRow(m_inicial >= 0 && m_inicial < lbOpcoes->count() ? m_inicial : 0);
}

bool TFrmMovTEFAPIMenuTEF::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto == lbOpcoes && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(event)->text();
        // This is set before the list handles the key, because the row change that may follow
        // consults it.
        FNumeroPressionado = !t.isEmpty() && t.at(0).isDigit();
        // The digit picks the option that begins with it.
        if (FNumeroPressionado && UsaTeclasDeAtalho) {
            for (int i = 0; i < lbOpcoes->count(); ++i)
                if (lbOpcoes->item(i)->text().startsWith(t + QStringLiteral(" - "))) {
                    // A row that is already current emits no currentRowChanged, so it is accepted
                    // directly; another row is accepted by the handler of that signal. With "1 -
                    // A" current and "2 - B" below, "1" takes the first path and "2" the second.
                    // The " - " in the comparison keeps "1" from matching "10 - C".
                    if (lbOpcoes->currentRow() == i)
                        accept();
                    else
                        lbOpcoes->setCurrentRow(i);
                    // Consuming the key keeps the list's own keyboard search from moving the
                    // selection again.
                    return true;
                }
        }
    }
    return QDialog::eventFilter(objeto, event);
}

// --- field ---

TFrmMovTEFAPIObtemCampo::TFrmMovTEFAPIObtemCampo(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMovTEFAPIObtemCampo"));
    setWindowTitle(QStringLiteral("Informe o campo"));
    auto *l = new QVBoxLayout(this);
    lTitulo = new QLabel(this);
    lTitulo->setObjectName(QStringLiteral("lTitulo"));
    lTitulo->setWordWrap(true);
    edtResposta = new QLineEdit(this);
    edtResposta->setObjectName(QStringLiteral("edtResposta"));
    // Keys are caught before the line edit sees them, so that m_digitado holds the typed
    // characters and the edit merely displays them.
    edtResposta->installEventFilter(this);
    btOk = botao(this, "btOk", QStringLiteral("OK"));
    btCancel = botao(this, "btCancel", QStringLiteral("Cancel"));
    btVoltar = botao(this, "btVoltar", QStringLiteral("&Retry"));
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btOk);
    b->addWidget(btCancel);
    b->addWidget(btVoltar);
    l->addWidget(lTitulo);
    l->addWidget(edtResposta);
    l->addLayout(b);
    connect(btOk, &QPushButton::clicked, this, &TFrmMovTEFAPIObtemCampo::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btVoltar, &QPushButton::clicked, this, [this] { done(TFrmMovTEFAPIMenuTEF::Voltar); });
    // Typed text that does not come through the keys (paste) is taken character by character.
    connect(edtResposta, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // A plain field copies the edited text into m_digitado; a money or masked field is redrawn
        // from what m_digitado already holds. The redraw does not call this handler again, because
        // setText does not emit textEdited.
        if (!monetario() && m_mascara.isEmpty()) {
            m_digitado = texto;
            return;
        }
        mostra();
    });
    resize(420, 130);
}

void TFrmMovTEFAPIObtemCampo::SetTitulo(const QString &titulo) { lTitulo->setText(titulo); }
// Hiding changes just the display: Resposta still returns the real characters.
void TFrmMovTEFAPIObtemCampo::SetOcultar(bool ocultar)
{
    edtResposta->setEchoMode(ocultar ? QLineEdit::Password : QLineEdit::Normal);
}
void TFrmMovTEFAPIObtemCampo::SetSomenteLeitura(bool somenteLeitura) { edtResposta->setReadOnly(somenteLeitura); }

// TipoCampo and the mask must be set before this call, because they decide what is kept. For a
// money field "12.34" is stored as "1234", which reads as cents. Money and masked fields get their
// visible text later, from mostra in showEvent.
void TFrmMovTEFAPIObtemCampo::SetResposta(const QString &resposta)
{
    m_digitado.clear();
    for (const QChar c : resposta)
        if (!monetario() || c.isDigit())
            m_digitado += c;
    if (!monetario() && m_mascara.isEmpty())
        edtResposta->setText(resposta);
}

// Settles the lengths before the first key. They change on every show, which suits the view's use
// of a new dialog per field.
void TFrmMovTEFAPIObtemCampo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (monetario()) {
        if (TamanhoMaximo > 0)
            ++TamanhoMaximo;
    } else if (!m_mascara.isEmpty()) {
        const int posicoes = int(m_mascara.count(QLatin1Char('*')));
        if (TamanhoMaximo == 0)
            TamanhoMaximo = posicoes;
        if (TamanhoMinimo == 0)
            TamanhoMinimo = posicoes;
    }
    mostra();
    edtResposta->setFocus();
    edtResposta->end(false);
}

// Rebuilds the visible text from m_digitado, so separators and mask literals are not part of the
// typed data.
void TFrmMovTEFAPIObtemCampo::mostra()
{
    if (monetario()) {
        edtResposta->setText(centavos(m_digitado, TipoCampo == TTipoCampo::tcoCurrency));
    } else if (!m_mascara.isEmpty()) {
        QString texto;
        int i = 0;
        for (const QChar c : m_mascara) {
            if (c == QLatin1Char('*')) {
                if (i >= m_digitado.size())
                    break;
                texto += m_digitado.at(i++);
            } else {
                if (i >= m_digitado.size())
                    break;
                texto += c;
            }
        }
        edtResposta->setText(texto);
    } else {
        edtResposta->setText(m_digitado);
    }
    // Typing appends and Backspace cuts at the end of m_digitado, so the cursor is kept there to
    // match.
    edtResposta->end(false);
}

// Tells whether the field's kind takes the character and, for the alphabetic kinds, changes the
// caller's character to upper case, so what is stored is the converted one. A kind outside these
// cases takes nothing.
bool TFrmMovTEFAPIObtemCampo::aceita(QChar &c) const
{
    switch (TipoCampo) {
    case TTipoCampo::tcoNumeric:
    case TTipoCampo::tcoCurrency:
    case TTipoCampo::tcoDecimal: return c.isDigit();
    case TTipoCampo::tcoAlfa:
        c = c.toUpper();
        return c.isLetter();
    case TTipoCampo::tcoAlfaNum:
        c = c.toUpper();
        return c.isLetterOrNumber();
    case TTipoCampo::tcoString: return c.isPrint();
    }
    return false;
}

// Edits m_digitado in place of the line edit and redraws after each change. A read-only field
// keeps the line edit's own handling, and Escape is passed on so that the dialog can close on it.
bool TFrmMovTEFAPIObtemCampo::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto != edtResposta || event->type() != QEvent::KeyPress || edtResposta->isReadOnly())
        return QDialog::eventFilter(objeto, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() == Qt::Key_Escape)
        return QDialog::eventFilter(objeto, event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter waits for the shortest answer.
        if (m_digitado.size() >= TamanhoMinimo)
            btOkClick();
        // Enter is consumed even when the answer is too short, so it neither closes the dialog nor
        // presses a button.
        return true;
    }
    // Removes the last typed character, not the last one shown: in a money field "1234" goes from
    // "12,34" to "1,23". With nothing typed it changes nothing.
    if (k->key() == Qt::Key_Backspace) {
        m_digitado.chop(1);
        mostra();
        return true;
    }
    const QString t = k->text();
    // Arrows, Tab and shortcuts such as Ctrl+V carry no printable text and go on to the usual
    // handling; a paste then arrives through textEdited.
    if (t.isEmpty() || !t.at(0).isPrint())
        return QDialog::eventFilter(objeto, event);
    QChar c = t.at(0);
    // A maximum of zero or less means no limit. A refused character is still consumed below, or
    // the line edit would insert it.
    if (aceita(c) && (TamanhoMaximo <= 0 || m_digitado.size() < TamanhoMaximo)) {
        m_digitado += c;
        mostra();
    }
    return true;
}

// Money comes back with a point and two decimals, unlike the comma on screen: "1234" gives
// "12.34", "5" gives "0.05" and an empty field "0.00". A masked field returns its characters
// without the literals.
QString TFrmMovTEFAPIObtemCampo::Resposta() const
{
    if (monetario()) {
        const qlonglong cents = m_digitado.isEmpty() ? 0 : m_digitado.toLongLong();
        return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    }
    if (!m_mascara.isEmpty())
        return m_digitado;
    return edtResposta->text();
}

// Lengths are those of m_digitado, so "R$", separators and mask literals do not count. A refused
// answer leaves the dialog open with the focus back in the field.
void TFrmMovTEFAPIObtemCampo::btOkClick()
{
    const int tamanho = int(m_digitado.size());
    if (tamanho < TamanhoMinimo) {
        Messages::information(QStringLiteral("O Tamanho Mínimo para este campo e: ") + QString::number(TamanhoMinimo));
        edtResposta->setFocus();
        return;
    }
    // The key handler already stops at the maximum, but an initial answer or text pasted into a
    // plain field can exceed it.
    if (TamanhoMaximo > 0 && tamanho > TamanhoMaximo) {
        Messages::information(QStringLiteral("O Tamanho Maximo para este campo e: ") + QString::number(TamanhoMaximo));
        edtResposta->setFocus();
        return;
    }
    accept();
}

// --- the program's view and printer ---

int TVisaoTefApiTelas::Menu(const QString &titulo, const QStringList &opcoes, int selecionado, bool atalhos,
                            bool voltar)
{
    TFrmMovTEFAPIMenuTEF menu(QApplication::activeWindow());
    menu.SetTitulo(titulo);
    menu.SetOpcoes(opcoes);
    menu.SetItemSelecionado(selecionado);
    menu.UsaTeclasDeAtalho = atalhos;
    menu.btVoltar->setVisible(voltar);
    const int r = Messages::execModal(&menu);
    // Zero or more is the chosen row, -1 a cancel and -2 a return to the previous step. Confirming
    // an empty list also gives -1, since there is no current row.
    if (r == QDialog::Accepted)
        return menu.ItemSelecionado();
    return r == TFrmMovTEFAPIMenuTEF::Voltar ? -2 : -1;
}

bool TVisaoTefApiTelas::Campo(const TTefApiEventosDM::TCampo &campo, QString &resposta)
{
    TFrmMovTEFAPIObtemCampo f(QApplication::activeWindow());
    f.SetTitulo(campo.titulo);
    f.TamanhoMaximo = campo.tamanhoMaximo;
    f.TamanhoMinimo = campo.tamanhoMinimo;
    f.TipoCampo = campo.tipo;
    // The kind and the mask come before SetResposta, which filters and displays the initial value
    // according to them.
    f.SetMascara(campo.mascara);
    f.SetOcultar(campo.ocultar);
    f.SetSomenteLeitura(campo.somenteLeitura);
    f.SetResposta(campo.valorInicial);
    f.btVoltar->setVisible(false);
    // On a cancel the caller's resposta is left untouched.
    if (Messages::execModal(&f) != QDialog::Accepted)
        return false;
    resposta = f.Resposta();
    return true;
}

// Blocks until the operator closes the message or its time runs out. How it was closed is not
// reported; zero or less means no time limit.
void TVisaoTefApiTelas::Mensagem(const QString &mensagem, int milissegundos)
{
    TFrmMovTEFAPIExibeMensagem f(QApplication::activeWindow());
    f.SetMensagem(mensagem);
    f.SetTempoEspera(milissegundos);
    Messages::execModal(&f);
}

void TVisaoTefApiTelas::MensagemTef(const QString &mensagem)
{
    // The main frame's label without line breaks; the multi-card dialog's as it comes.
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible())
            continue;
        // The main frame is recognised by its class name through Qt's meta-object, so its header
        // is not needed here. The text is copied first because remove changes the string it is
        // called on.
        for (QLabel *l : janela->findChildren<QLabel *>(QStringLiteral("LblMensagemTef")))
            l->setText(janela->inherits("TFrmPrincipalPAF") ? QString(mensagem).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))
                                                             : mensagem);
    }
}

// Pending user input is handled too, so other handlers may run before this returns.
void TVisaoTefApiTelas::ProcessaEventos() { QCoreApplication::processEvents(); }

// Only the existence of a row matters, so the query stops at the first and selects a constant.
bool TImpressoraComprovanteTexto::TemModeloComprovante(FbDatabase &conexao)
{
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select first 1 1 from DOCUMENTO where DOC_DOT = 1"));
    st.execute();
    const bool tem = st.next();
    st.close();
    return tem;
}

QString TImpressoraComprovanteTexto::SqlComprovante(const QStringList &comprovante)
{
    // The receipt's text is the one selected column, as a literal with its quotes doubled.
    QString texto = comprovante.join(QStringLiteral("\r\n"));
    // An undoubled quote would end the literal early: the line "D'AGUA" must reach the query as
    // 'D''AGUA'. RDB$DATABASE has exactly one row, so the text is returned once.
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("select '") + texto + QStringLiteral("' as IMAGEM_COMPROVANTE from RDB$DATABASE");
}

// With a template the receipt travels inside the query given to the print job. Without one it is
// split into lines and written page by page to the document.
void TImpressoraComprovanteTexto::ImprimeComprovanteTefApi(const QStringList &comprovante)
{
    if (TemModeloComprovante(m_conexao)) {
        TConfiguraImpressao job;
        job.fCodigoDocto = 1;
        job.fSqlCampos = SqlComprovante(comprovante);
        ImpressaoDocumento::Imprime(QApplication::activeWindow(), QStringLiteral("1"), job);
        return;
    }
    // A block may hold several lines. "\r\n" is replaced before a lone "\r", or each such break
    // would count as two and leave a blank line between.
    QStringList linhas;
    for (const QString &bloco : comprovante)
        for (const QString &l : QString(bloco).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                    .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                    .split(QLatin1Char('\n')))
            linhas << l;
    // The override cursor is a stack, so both the normal and the failing exit must restore it
    // once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_documento.Abrir();
        const int porPagina = qMax(1, m_documento.Opcoes().linhas);
        int linha = 1;
        for (const QString &l : linhas) {
            if (linha > porPagina) {
                m_documento.Novapagina();
                linha = 1;
            }
            m_documento.Imp(linha++, 1, l);
        }
        // Closing is inside the try block, so a failure here discards the document as well.
        m_documento.Fechar();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_documento.Descarta();
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// --- the program's wiring ---

TTefApiPrograma::TTefApiPrograma(TFrmDM &dm)
    : m_dm(dm), m_vivo(&dm), m_impressora(dm.RDPDocumento(), dm.Conexao()), m_comprovantes(dm, m_impressora), m_eventos(dm, m_visao, m_comprovantes)
{
    // The client receives the address of a member of this object, which is why the destructor has
    // to take it back. m_eventos uses the view and the receipts, and these the printer, so the
    // header's declaration order must keep them built first.
    if (dm.TEFAPI() && dm.TEFAPI()->Cliente())
        dm.TEFAPI()->Cliente()->SetEventos(&m_eventos);
}

// m_vivo becomes null when the data module is destroyed and is tested first, because the reference
// m_dm may not be used after that.
TTefApiPrograma::~TTefApiPrograma()
{
    // The client may outlive this wiring when the data module does.
    if (m_vivo && m_dm.TEFAPI() && m_dm.TEFAPI()->Cliente())
        m_dm.TEFAPI()->Cliente()->SetEventos(nullptr);
}

void TTefApiPrograma::RegistraTela()
{
    // Not a screen: the host's own menu runs and nothing stays open.
    TFormulario::RegistrarFabrica(QStringLiteral("TefApiAdministracao"), &QDialog::staticMetaObject,
                                  [this](QWidget *, TParametro *) -> QWidget * {
                                      // The factory holds this object, so the wiring must exist
                                      // for as long as the opener can call it.
                                      TefApiAdministracao();
                                      return nullptr;
                                  });
}

// Tells whether the client is ready, starting it if needed. An exception is logged, shown to the
// operator and turned into false, so callers need no handling of their own for it.
bool TTefApiPrograma::ativa()
{
    try {
        TTefApiInicio inicio(m_dm);
        if (m_dm.TEFAPI() && m_dm.TEFAPI()->Inicializado())
            return true;
        // Starting is attempted only after the set-up succeeded.
        return inicio.ConfiguraTEFAPI() && inicio.InicializaTEFAPI();
    } catch (...) {
        qWarning().noquote() << "TEF PAYGO não ativado:" << errorText();
        Messages::information(QStringLiteral("Falha ao ativar TEF PAYGO, favor verificar conexão!\n") + errorText());
        return false;
    }
}

// Without a contract it returns at once and leaves the data module's fields and the label as they
// were.
void TTefApiPrograma::Inicializa()
{
    if (!TContratoTefApi::Le(m_dm.Conexao()).existe)
        return;
    m_dm.mTipoItemTefApi = -1;
    m_visao.MensagemTef(QStringLiteral("INICIALIZANDO TEF API, CONFIGURANDO VENDA EM TEF"));
    // The result is not used: after a failed start the waiting flag is still cleared and the label
    // emptied, so selling does not depend on the TEF API.
    ativa();
    m_dm.mEsperaTefApiParaAbrirVenda = false;
    m_visao.MensagemTef(QString());
}

void TTefApiPrograma::TefApiAdministracao()
{
    m_dm.mTipoItemTefApi = 2;
    // Restores the item type on each way out, whether activation fails, the client throws or the
    // menu ends normally.
    const auto volta = qScopeGuard([this] { m_dm.mTipoItemTefApi = -1; });
    if (!ativa())
        return;
    try {
        m_dm.TEFAPI()->Cliente()->EfetuarAdministrativa();
    } catch (...) {
        // The failure ends here with a log entry and a message, so it does not reach the screen
        // opener that called.
        qWarning().noquote() << "Administrativo do TEF API não consultado:" << errorText();
        Messages::information(QStringLiteral("Erro ao consultar administrativo do TEF API, favor verificar! ") + errorText());
    }
}
