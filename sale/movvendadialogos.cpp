/*
 * Gives the counter sale its small modal windows: the retail or wholesale choice, the barcode
 * entry, and the customer warning with the operator's release. Each window is built on the stack
 * or by its caller and run through Messages::execModal, and the answer is read back from the
 * window after it closes. The barcode window differs: it feeds codes to the sale's item object
 * while it stays open. VisaoClienteDialogos turns the customer windows into plain return values,
 * so the customer logic never handles a widget.
 */
#include <sale/movvendadialogos.h>

#include <core/dm.h>
#include <core/messages.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendapagtoclientebloq.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

// ---------------------------------------------------------------------------------------------

TFrmMovVendaPauta::TFrmMovVendaPauta(QWidget *parent) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmMovVendaPauta"));
    setWindowTitle(QStringLiteral("Pauta"));
    RGPauta = new QGroupBox(QStringLiteral("Pauta"), this);
    RGPauta->setObjectName(QStringLiteral("RGPauta"));
    RbVarejo = new QRadioButton(QStringLiteral("Varejo"), RGPauta);
    RbAtacado = new QRadioButton(QStringLiteral("Atacado"), RGPauta);
    auto *grupo = new QVBoxLayout(RGPauta);
    grupo->addWidget(RbVarejo);
    grupo->addWidget(RbAtacado);
    BtnConfirma = new QPushButton(QStringLiteral("F8 - Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setToolTip(QStringLiteral("Salva e Fecha a janela"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setToolTip(QStringLiteral("Cancela e Fecha a janela"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    auto *l = new QVBoxLayout(this);
    l->addWidget(RGPauta);
    l->addLayout(botoes);
    RbVarejo->setChecked(true);
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The two buttons sit in one group box and exclude each other, and the constructor checks
// RbVarejo, so -1 can only mean that neither is checked.
int TFrmMovVendaPauta::ItemIndex() const { return RbAtacado->isChecked() ? 1 : RbVarejo->isChecked() ? 0 : -1; }

// Only 1 selects wholesale; any other index, -1 included, falls back to retail.
void TFrmMovVendaPauta::SetItemIndex(int indice) { (indice == 1 ? RbAtacado : RbVarejo)->setChecked(true); }

void TFrmMovVendaPauta::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && BtnConfirma->isEnabled()) {
        BtnConfirma->click();
        return;
    }
    // When the focused control leaves Enter to the window, it only moves the focus; without this
    // branch the dialog could take it as a press of its default button and confirm by accident.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

QString TFrmMovVendaPauta::Escolhe(bool atacado, QWidget *parent)
{
    TFrmMovVendaPauta f(parent);
    f.SetItemIndex(atacado ? 1 : 0);
    if (Messages::execModal(&f) != QDialog::Accepted)
        return QStringLiteral("C");
    return f.ItemIndex() == 1 ? QStringLiteral("A") : QStringLiteral("V");
}

// ---------------------------------------------------------------------------------------------

TFrmMovVendaCodigoBarras::TFrmMovVendaCodigoBarras(QWidget *parent, TMovVendaItens &itens)
    : TFrmRelatorio(parent, nullptr), m_itens(itens)
{
    setObjectName(QStringLiteral("FrmMovVendaCodigoBarras"));
    setWindowTitle(QStringLiteral("Informe o código de barras"));
    EdtCodigo = new QLineEdit(ClientArea());
    EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
    auto *l = new QVBoxLayout(ClientArea());
    l->addWidget(EdtCodigo);
    BtnGrava->hide();
    BtnCancela->hide();
    // setText() sends the cursor to the end, so the position is put back: an x typed between A and
    // B gives "AXB" with the cursor still after the X. textEdited is not emitted by setText(), so
    // this does not call itself.
    connect(EdtCodigo, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = EdtCodigo->cursorPosition();
        EdtCodigo->setText(t.toUpper());
        EdtCodigo->setCursorPosition(pos);
    });
    connect(EdtCodigo, &QLineEdit::returnPressed, this, &TFrmMovVendaCodigoBarras::EdtCodigoReturnPressed);
    EdtCodigo->setFocus();
}

void TFrmMovVendaCodigoBarras::EdtCodigoReturnPressed()
{
    const QString codigo = EdtCodigo->text();
    if (codigo.isEmpty())
        return;
    // The field is disabled during the look-up so that no further typing lands in it. Disabling
    // also takes its focus away, hence the setFocus() once it is enabled again; these closing
    // steps run after a failed look-up too.
    EdtCodigo->setEnabled(false);
    try {
        m_itens.EdtProdutoEnter(codigo);
    } catch (const std::exception &) {
        // The look-up told the operator already; the window stays ready for the next code.
    }
    EdtCodigo->setEnabled(true);
    EdtCodigo->clear();
    EdtCodigo->setFocus();
}

// ---------------------------------------------------------------------------------------------

TFrmMovAvisoCliente::TFrmMovAvisoCliente(QWidget *parent, const QString &mensagem, bool liberaVisivel)
    : TFrmRelatorio(parent, nullptr)
{
    setObjectName(QStringLiteral("FrmMovAvisoCliente"));
    setWindowTitle(QStringLiteral("Clientes"));
    LblMensagem = new QLabel(mensagem, ClientArea());
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblMensagem->setWordWrap(true);
    BtnLibera = new QPushButton(QStringLiteral("F7-Libera"), this);
    BtnLibera->setObjectName(QStringLiteral("BtnLibera"));
    BtnLibera->setVisible(liberaVisivel);
    auto *l = new QVBoxLayout(ClientArea());
    l->addWidget(LblMensagem);
    l->addWidget(BtnLibera);
    BtnGrava->setText(QStringLiteral("F8-Corrige"));
    // The base form's own handler for BtnGrava must go first, or one click would run it as well as
    // the handler below, which has to set pTipo before the dialog closes.
    disconnect(BtnGrava, nullptr, this, nullptr);
    connect(BtnGrava, &QPushButton::clicked, this, [this] {
        pTipo = 2;
        accept();
    });
    connect(BtnLibera, &QPushButton::clicked, this, [this] {
        pTipo = 1;
        accept();
    });
}

void TFrmMovAvisoCliente::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7) {
        // F7 is consumed even when the release is not offered, so it never reaches the base form.
        if (BtnLibera->isEnabled() && !BtnLibera->isHidden()) {
            BtnLibera->setFocus();
            BtnLibera->click();
        }
        return;
    }
    TFrmRelatorio::keyPressEvent(event);
}

int VisaoClienteDialogos::AvisoCliente(const QString &mensagem, bool liberaVisivel)
{
    TFrmMovAvisoCliente aviso(&m_pai, mensagem, liberaVisivel);
    // 0 stands for a warning closed without a choice; otherwise 1 is release and 2 is correct.
    return Messages::execModal(&aviso) == QDialog::Accepted ? aviso.pTipo : 0;
}

bool VisaoClienteDialogos::LiberaCliente(int &operador, QString &nome)
{
    TFrmMovVendaPagtoClienteBloq libera(&m_pai, m_dm.Conexao());
    // On refusal operador and nome keep the caller's values.
    if (Messages::execModal(&libera) != QDialog::Accepted)
        return false;
    operador = libera.Operador();
    nome = libera.PnlOperador->text();
    return true;
}
