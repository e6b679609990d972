/*
 * Runs the dialog that mails the report on screen as a PDF. Typed addresses and customers picked
 * in the selection screen go into the list held by the rules object, which the grid shows
 * directly, and F8 hands that list, the subject and the message to the rules for sending. The
 * rules call back into the dialog to draw the PDF, since only the dialog knows which kind of pages
 * it was given. The caller must set the pages after construction and before the dialog is shown,
 * because the first show takes the subject from them.
 */
#include "fercolaboradoremail.h"

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <fiscal/email/fercolaboradoremail_rules.h>
#include <framework/buttonselecao.h>
#include <framework/dbgrid.h>
#include <platform/pdverror.h>
#include <widgets/reportprinter.h>
#include <widgets/textpageprinter.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// The rules object is created in the initializer list because the grid is bound to its dataset
// further down. The last call sets the send button for the list, which is still empty, so the
// dialog opens with F8 disabled.
TFrmFerColaboradorEmail::TFrmFerColaboradorEmail(TFrmDM &dm, QWidget *parent)
    : TFrmlibFormZelto(parent), m_dm(dm), m_rules(std::make_unique<TFerColaboradorEmailRules>(dm))
{
    setObjectName(QStringLiteral("FrmFerColaboradorEmail"));
    setWindowTitle(QStringLiteral("Email"));
    resize(620, 520);
    auto *layout = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Para"), this));
    EdtEmail = new QLineEdit(this);
    EdtEmail->setObjectName(QStringLiteral("EdtEmail"));
    linha->addWidget(EdtEmail, 1);
    BtnItensInclui = new QPushButton(QStringLiteral("F2-Inclui"), this);
    BtnItensInclui->setObjectName(QStringLiteral("BtnItensInclui"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field could
    // click one. Enter in the address box has its own handler below, so this is turned off for
    // each button.
    BtnItensInclui->setAutoDefault(false);
    BtnItensInclui->setEnabled(false);
    linha->addWidget(BtnItensInclui);
    BtnSelecao = new TButtonSelecaoPDV(&m_dm, this);
    BtnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    BtnSelecao->setText(QStringLiteral("F6-Seleção"));
    BtnSelecao->setAutoDefault(false);
    // Only customers with an address are listed; their documents come back as the choice.
    BtnSelecao->Filtros()->Cliente()->Email = true;
    BtnSelecao->Filtros()->Cliente()->SetCampoSelecao(QStringLiteral("CLI_INF"));
    linha->addWidget(BtnSelecao);
    layout->addLayout(linha);

    DBGColaboradorEmail = new TDBGrid(this);
    DBGColaboradorEmail->setObjectName(QStringLiteral("DBGColaboradorEmail"));
    DBGColaboradorEmail->SetDataSource(&m_rules->CDSCadastro());
    DBGColaboradorEmail->SetColumns({{QStringLiteral("CLI_EMA"), QStringLiteral("Email"), 480, true},
                                     {QStringLiteral("MARCA"), QStringLiteral("S"), 30, true}});
    DBGColaboradorEmail->SetSelecao(QStringLiteral("MARCA"), 1);
    DBGColaboradorEmail->SetDestacaLinhaAtual(
        Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL")).trimmed() == QLatin1String("S"));
    layout->addWidget(DBGColaboradorEmail, 1);

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Assunto"), this), 0, 0);
    EdtAssunto = new QLineEdit(this);
    EdtAssunto->setObjectName(QStringLiteral("EdtAssunto"));
    campos->addWidget(EdtAssunto, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Mensagem"), this), 1, 0, Qt::AlignTop);
    EdtMensagem = new QPlainTextEdit(QStringLiteral("Segue PDF em anexo."), this);
    EdtMensagem->setObjectName(QStringLiteral("EdtMensagem"));
    // Tab leaves the message instead of being typed into it. The event filter installed next
    // covers the other keys a multi-line editor would keep to itself.
    EdtMensagem->setTabChangesFocus(true);
    EdtMensagem->installEventFilter(this);
    campos->addWidget(EdtMensagem, 1, 1);
    layout->addLayout(campos);

    auto *barra = new QHBoxLayout;
    CBServidorEmail = new QCheckBox(QStringLiteral("Usar servidor de e-mail"), this);
    CBServidorEmail->setObjectName(QStringLiteral("CBServidorEmail"));
    barra->addWidget(CBServidorEmail);
    barra->addStretch();
    BtnGrava = new QPushButton(QStringLiteral("F8-Envia"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnGrava->setAutoDefault(false);
    barra->addWidget(BtnGrava);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setAutoDefault(false);
    barra->addWidget(BtnCancela);
    layout->addLayout(barra);

    connect(EdtEmail, &QLineEdit::textChanged, this, &TFrmFerColaboradorEmail::EdtEmailChange);
    // Enter calls the handler directly and not through the button, so it also runs while the
    // button is disabled; an empty box then gets the rules' message asking for an address.
    connect(EdtEmail, &QLineEdit::returnPressed, this, &TFrmFerColaboradorEmail::BtnItensIncluiClick);
    connect(BtnItensInclui, &QPushButton::clicked, this, &TFrmFerColaboradorEmail::BtnItensIncluiClick);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmFerColaboradorEmail::BtnSelecaoClick);
    connect(DBGColaboradorEmail, &QAbstractItemView::clicked, this,
            &TFrmFerColaboradorEmail::DBGColaboradorEmailCellClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmFerColaboradorEmail::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmFerColaboradorEmail::BtnCancelaClick);
    atalho(Qt::Key_F2, BtnItensInclui);
    atalho(Qt::Key_F6, BtnSelecao);
    atalho(Qt::Key_F8, BtnGrava);
    DSCadastroDataChange();
}

// Defined here, where the rules class is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TFrmFerColaboradorEmail::~TFrmFerColaboradorEmail() = default;

// Ties a key to a button. A disabled button ignores its key, so F8 does nothing while the list is
// empty. If a field's own check keeps the focus, hasFocus() is false and the click is dropped.
void TFrmFerColaboradorEmail::atalho(int tecla, QPushButton *botao)
{
    auto *s = new QShortcut(QKeySequence(tecla), this);
    // The field being left checks itself first: the key acts only when the button took the focus.
    connect(s, &QShortcut::activated, this, [botao] {
        if (!botao->isEnabled())
            return;
        botao->setFocus(Qt::ShortcutFocusReason);
        if (botao->hasFocus())
            botao->click();
    });
}

// A window can receive several show events. The flag lets FormShow run on the first one only, so a
// subject the user has already edited is not overwritten.
void TFrmFerColaboradorEmail::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Text pages win over report pages when both are set, the same order geraPdf uses. With neither,
// the subject stays empty.
void TFrmFerColaboradorEmail::FormShow()
{
    if (Rdprint)
        EdtAssunto->setText(Rdprint->opcoes.captionSetup);
    else if (ppReport)
        EdtAssunto->setText(NomeDocumento);
    EdtEmail->setFocus();
}

// In the message box Ctrl+Enter moves to the next field, while plain Enter passes through and
// starts a new line. Esc clicks the cancel button, so it leads to the same question as a mouse
// click. Returning true stops the editor from seeing the key.
bool TFrmFerColaboradorEmail::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == EdtMensagem && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            BtnCancela->click();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(objeto, evento);
}

// Closes without asking when the list is empty or when BtnCancelaClick already got a yes.
// Answering no leaves the dialog open with its list intact.
void TFrmFerColaboradorEmail::reject()
{
    // Esc and the window's close go through the same question as "Cancela".
    if (m_fechando || m_rules->CDSCadastro().IsEmpty() || Messages::confirm(QStringLiteral("Deseja Cancelar?"))) {
        m_fechando = false;
        TFrmlibFormZelto::reject();
    }
}

void TFrmFerColaboradorEmail::EdtEmailChange()
{
    BtnItensInclui->setEnabled(!EdtEmail->text().isEmpty());
}

void TFrmFerColaboradorEmail::BtnItensIncluiClick()
{
    const Result<> r = m_rules->IncluiEmail(EdtEmail->text());
    if (!r) {
        Messages::information(r.message());
        EdtEmail->setFocus();
        return;
    }
    EdtEmail->clear();
    EdtEmail->setFocus();
    DSCadastroDataChange();
}

// Lets the user choose customers and adds their addresses to the list. Leaving the screen without
// a choice clears the stored return values; a false result from the selection run leaves the list
// as it was.
void TFrmFerColaboradorEmail::BtnSelecaoClick()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Override cursors are stacked, so each set needs one restore. The local object's destructor
    // does it on every way out, including the early returns and exceptions.
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    if (!BtnSelecao->AbrirTela()) {
        BtnSelecao->Filtros()->ClearRetornosSelecaoTela();
        return;
    }
    if (!TButtonSelecaoPDV::ExecutaSelecao(BtnSelecao))
        return;
    // A failure part of the way through keeps the customers already added, so the send button is
    // updated after the catch as well.
    try {
        m_rules->IncluiClientes(BtnSelecao->Filtros()->Cliente()->Retornos.Codigo);
    } catch (...) {
        Messages::caughtError();
    }
    DSCadastroDataChange();
}

// Only a click on the mark column removes a row; clicks on the address do nothing. The row is
// checked against the record count before the dataset is moved.
void TFrmFerColaboradorEmail::DBGColaboradorEmailCellClick(const QModelIndex &indice)
{
    TClientDataSet &lista = m_rules->CDSCadastro();
    if (!indice.isValid() || lista.IsEmpty() || indice.row() >= lista.RecordCount())
        return;
    const TField *campo = DBGColaboradorEmail->ColumnField(indice.column());
    if (!campo || campo->FieldName() != QLatin1String("MARCA"))
        return;
    // Grid rows count from 0 and records from 1, so a click on row 2 selects record 3.
    // RemoveLinhaAtual works on the current record, so this has to come first. Its result replaces
    // the stored choice, leaving out the removed customer's document.
    lista.SetRecNo(indice.row() + 1);
    TFiltroParametro *cliente = BtnSelecao->Filtros()->Cliente();
    cliente->Retornos.Codigo = m_rules->RemoveLinhaAtual(cliente->Retornos.Codigo);
    DSCadastroDataChange();
}

// Not connected to any signal here: whatever adds or removes rows must call it afterwards, or the
// send button keeps its old state.
void TFrmFerColaboradorEmail::DSCadastroDataChange()
{
    BtnGrava->setEnabled(!m_rules->CDSCadastro().IsEmpty());
}

// Writes the pages to the given path and is called from inside EnviaEmailRelatorio. With no pages
// it raises, and the rules put their own text about the PDF before the cause.
void TFrmFerColaboradorEmail::geraPdf(const QString &arquivo) const
{
    if (Rdprint) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(arquivo);
        TextPagePrinter::desenha(*Rdprint, printer);
        return;
    }
    if (ppReport) {
        ReportOutput::pdf(*ppReport, arquivo, NomeDocumento);
        return;
    }
    throw PdvError(QStringLiteral("Nenhum relatório para enviar."));
}

// A refusal comes back as a Result and is shown as information, while exceptions go to
// caughtError. Neither outcome closes the dialog, so the user can correct the list and send again.
void TFrmFerColaboradorEmail::BtnGravaClick()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    try {
        const Result<> r =
            m_rules->EnviaEmailRelatorio([this](const QString &arquivo) { geraPdf(arquivo); }, EdtAssunto->text(),
                                         EdtMensagem->toPlainText(), CBServidorEmail->isChecked());
        if (!r)
            Messages::information(r.message());
    } catch (...) {
        Messages::caughtError();
    }
}

void TFrmFerColaboradorEmail::BtnCancelaClick()
{
    if (m_rules->CDSCadastro().IsEmpty() || Messages::confirm(QStringLiteral("Deseja Cancelar?"))) {
        // The question has been answered, or was not needed, so the flag keeps reject() from
        // asking it a second time.
        m_fechando = true;
        reject();
    }
}

// The returned function keeps a reference to dm, which must outlive it. The job is passed by
// pointer, not copied, which works because the dialog lives only inside this call.
std::function<void(const TextPageJob &job)> EmailDoTexto(TFrmDM &dm)
{
    return [&dm](const TextPageJob &job) {
        TFrmFerColaboradorEmail tela(dm, QApplication::activeWindow());
        tela.Rdprint = &job;
        Messages::execModal(&tela);
    };
}

std::function<void(const QList<ReportPage> &paginas, const QString &titulo)> EmailDoRelatorio(TFrmDM &dm)
{
    return [&dm](const QList<ReportPage> &paginas, const QString &titulo) {
        TFrmFerColaboradorEmail tela(dm, QApplication::activeWindow());
        tela.ppReport = &paginas;
        tela.NomeDocumento = titulo;
        Messages::execModal(&tela);
    };
}
