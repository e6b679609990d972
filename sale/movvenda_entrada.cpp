/*
 * Sets up the ways an item enters the sale and passes each of them to one shared item road. A
 * typed code goes to it directly; the barcode window, the RFID reader and the F2 button go through
 * a dialog or the inclusion step first. They all work on the screen's one rules object, whose
 * header dataset shows whether a sale has begun and which customer it has. Handlers that block
 * input or can fail release the block before they show a box, then give the focus back to the code
 * field where typing goes on.
 */
#include <sale/movvenda_entrada.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/pdvecf.h>
#include <sale/leitorrfid.h>
#include <sale/movvenda.h>
#include <sale/movvenda_apartirtela.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_inclusao.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendacancela.h>
#include <sale/movvendadialogos.h>
#include <sale/movvendanf.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/movvendaproduto.h>
#include <sale/movvendavaloritem.h>
#include <sale/produtopreco.h>
#include <sale/servicosvenda.h>
#include <widgets/screenwidgets.h>

#include <QtGui/QAction>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPushButton>

// The item road is built before the inclusion, which keeps to it and uses this object as its view.
// The members are destroyed in reverse order, so the inclusion goes before the items it was given.
TMovVendaEntrada::TMovVendaEntrada(TFrmMovVenda &tela) : QObject(&tela), m_tela(tela)
{
    // De() finds the entry by this exact name. If the two differed, De() would return null and
    // LigaEntradaItens would build a second entry, with each signal connected twice.
    setObjectName(QStringLiteral("MovVendaEntrada"));
    ServicosVenda &s = tela.Servicos();
    PafAuxiliaryFile *auxiliar = &s.arquivoAuxiliar();
    TMovVendaRules &venda = tela.Rules();
    m_itens = std::make_unique<TMovVendaItens>(m_tela.Dm(), tela.Estacao(), *auxiliar, venda, s, tela.VisaoItens());
    m_cliente = std::make_unique<TMovVendaCliente>(m_tela.Dm(), venda, s, tela.VisaoCliente());
    m_itens->Liga();
    m_inclusao = std::make_unique<TMovVendaInclusao>(m_tela.Dm(), venda, *m_itens, *this);
    LigaCancelaItens(tela, *m_itens, *auxiliar);
    LigaIncluiAPartir(tela, *m_itens);


    connect(tela.EdtProduto, &QLineEdit::returnPressed, this, &TMovVendaEntrada::EdtProdutoKeyPress);
    connect(tela.BtnCodigoBarras, &QPushButton::clicked, this, &TMovVendaEntrada::BtnIncluiCodigoBarrasClick);
    connect(tela.BtnInclui, &QPushButton::clicked, this, &TMovVendaEntrada::BtnIncluiClick);
    connect(tela.MenPautaPadrao, &QAction::triggered, this, &TMovVendaEntrada::MenPautaPadraoClick);
    BtnRFID = new QPushButton(QStringLiteral("RFID"), tela.PnlRFID);
    BtnRFID->setObjectName(QStringLiteral("BtnRFID"));
    // Clicking the button leaves the keyboard focus where it was.
    BtnRFID->setFocusPolicy(Qt::NoFocus);
    auto *l = new QHBoxLayout(tela.PnlRFID);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(BtnRFID);
    connect(BtnRFID, &QPushButton::clicked, this, &TMovVendaEntrada::BtnRFIDClick);
}

// Defined here because the header only forward-declares the item and customer classes, and
// unique_ptr needs the complete types to delete them.
TMovVendaEntrada::~TMovVendaEntrada() = default;

TMovVendaEntrada *TMovVendaEntrada::De(TFrmMovVenda *tela)
{
    return tela ? tela->findChild<TMovVendaEntrada *>(QStringLiteral("MovVendaEntrada"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TMovVendaEntrada::EdtProdutoKeyPress()
{
    QLineEdit *edt = m_tela.EdtProduto;
    const QString codigo = edt->text();
    if (codigo.isEmpty())
        return;
    // A disabled field takes no keys, so a second Enter cannot start another item while this one
    // is being handled.
    edt->setEnabled(false);
    m_itens->EdtProdutoEnter(codigo);
    edt->clear();
    RetomaFoco(edt);
}

void TMovVendaEntrada::BtnIncluiCodigoBarrasClick()
{
    TFrmMovVendaCodigoBarras janela(&m_tela, *m_itens);
    Messages::execModal(&janela);
    RetomaFoco(m_tela.EdtProduto);
}

// The order matters: the coupon opens first, then the customer is checked on its header, and only
// then are tags read.
void TMovVendaEntrada::BtnRFIDClick()
{
    TMovVendaRules &venda = m_tela.Rules();
    TClientDataSet &cab = venda.CDSCadastro();
    BloqueiaEntradaUsuario(true);
    try {
        // An empty header means no sale has begun, so the paper warning comes before the first
        // item and not on later reads.
        if (TPdvECF *ecf = m_tela.Dm().ECF(); cab.IsEmpty() && ecf && ecf->PoucoPapel()) {
            BloqueiaEntradaUsuario(false);
            Messages::information(QStringLiteral("Detectado pouco papel!"));
        }
        if (!m_itens->AbreCupom(false)) {
            BloqueiaEntradaUsuario(false);
            return;
        }
    } catch (const std::exception &) {
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
        return;
    }
    BloqueiaEntradaUsuario(false);
    // With PRS_OCV "S" and a blank MOV_INC, a customer must be identified or no tag is read.
    // MOV_INC is read again afterwards, because the cashback balance belongs to the customer just
    // chosen.
    if (Propriedades(m_tela.Dm().QryPropriedade()).texto(QStringLiteral("PRS_OCV")).trimmed() == QLatin1String("S")
        && cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar o cliente na venda!"));
        if (!m_cliente->IdentificaCliente())
            return;
        m_itens->CarregaSaldoCashback(cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmLeitorRFID leitor(&m_tela, m_tela.Dm().Conexao(), m_tela.Dm().QryPropriedade(), m_tela.Servicos(), false,
                          QStringLiteral("L"), &venda.CDSEpc(), nullptr, false, QString(), QString());
    QApplication::restoreOverrideCursor();
    if (Messages::execModal(&leitor) == QDialog::Accepted) {
        try {
            // The accepted tags belong to the reader window's rules, so they are added while that
            // window still exists.
            m_itens->IncluiEtiquetas(leitor.Rules().CDSValidas());
        } catch (const std::exception &) {
            BloqueiaEntradaUsuario(false);
            Messages::caughtError();
        }
    }
    BloqueiaEntradaUsuario(false);
}

// A missing menu action counts as switched off.
bool TMovVendaEntrada::Automatico()
{
    return m_tela.MenF2 && m_tela.MenF2->isChecked();
}

bool TMovVendaEntrada::ItemDialogo(TItemVendaDialogo &valores)
{
    TMovVendaRules &v = m_tela.Rules();
    // The price library is made on first use and kept in the sale's rules, so later dialogs share
    // it.
    if (!v.LibProdutoPreco) {
        v.LibProdutoPreco = TLibProdutoPreco::New(m_tela.Dm().Conexao(), m_tela.Dm().Sistema());
        v.LibProdutoPreco->SetTipoPauta(v.TipoPauta);
    }
    const TClientDataSet &cab = v.CDSCadastro();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmMovVendaProduto dialogo(
        &m_tela,
        std::make_unique<TMovVendaProdutoRules>(m_tela.Dm().Conexao(), m_tela.Dm().QryPropriedade(), v.LibProdutoPreco,
                                                cab.FieldByName(QStringLiteral("MOV_EPT"))->AsInteger(),
                                                cab.FieldByName(QStringLiteral("MOV_VAV"))->AsString().trimmed()),
        m_tela.Servicos());
    QApplication::restoreOverrideCursor();
    // On cancel, valores keeps what the caller put in it.
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    valores = dialogo.Rules().Valores();
    return true;
}

void TMovVendaEntrada::BtnIncluiClick()
{
    try {
        m_inclusao->BtnIncluiClick();
    } catch (const std::exception &) {
        // The exception may have come while input was blocked, and the error box needs it free.
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
    }
    RetomaFoco(m_tela.EdtProduto);
}

void TMovVendaEntrada::MenPautaPadraoClick()
{
    // The action has already toggled its mark.
    if (!m_tela.MenPautaPadrao->isChecked()) {
        // Unticking the action stores list 0.
        PautaPadrao::Grava(m_tela.Dm().Sistema(), 0);
        return;
    }
    int pat = 0;
    QString sit;
    // A cancelled choice writes nothing, so the list stored before remains.
    if (m_tela.Servicos().escolheListaPreco(PautaPadrao::Le(m_tela.Dm().Sistema()), pat, sit))
        PautaPadrao::Grava(m_tela.Dm().Sistema(), pat);
}

void LigaEntradaItens(TFrmMovVenda &tela)
{
    // Calling this twice is harmless: the second call finds the first entry. The screen, as Qt
    // parent, deletes it.
    if (!TMovVendaEntrada::De(&tela))
        new TMovVendaEntrada(tela);
}
