/*
 * Connects the sale screen to the rules for returns and consignment, serving as the view both of
 * them call back into. A button click goes to the rule object, which asks this object for the
 * customer, the dialogs and the item road, and the screen's buttons or totals are refreshed
 * afterwards. One instance exists per sale form, found again by its object name. The item entry
 * must already be attached to the form when a customer or a product is asked for.
 */
#include <sale/movvenda_devolucaotela.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <sale/entradaproduto.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_consignado.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendaconsignado.h>
#include <sale/movvendadevolucao.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/ocorrencias.h>
#include <sale/servicosvenda.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// What the return dialog leaves on the header: the returns total, and the totals again.
void totalDevolucao(TMovVendaRules &venda)
{
    TClientDataSet &cab = venda.CDSCadastro();
    TClientDataSet &dev = venda.CDSDevolucao();
    // Without an open header row or a created return list there is nothing to carry over.
    if (!cab.Active() || cab.IsEmpty() || !dev.Active())
        return;
    const QVariant soma = dev.AggregateValue(QStringLiteral("AgrTot"));
    // A header already being inserted or edited keeps its state; only one at rest is put into
    // edit.
    if (cab.State() == dsBrowse)
        cab.Edit();
    // An emptied list gives a null sum, which must become zero to clear an earlier return total.
    cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(soma.isNull() ? Currency() : soma.value<Currency>());
    // Runs after MOV_DEV is set and before Post, so the new totals are stored together with it.
    venda.CalculaTotalVenda();
    cab.Post();
}

// The counter sale as the return dialog's host: its lists, prices, gate and header notes.

} // namespace

TMovVendaDevolucaoTela::TMovVendaDevolucaoTela(TFrmMovVenda &tela)
    : VisaoDocumentosVenda(tela, tela.Servicos(), tela.Rules()), m_tela(tela)
{
    // De looks the object up by this exact name.
    setObjectName(QStringLiteral("MovVendaDevolucao"));
    TMovVendaRules &venda = tela.Rules();
    m_devolucao = std::make_unique<TMovVendaDevolucao>(m_tela.Dm(), venda, tela.Servicos(), *this);
    // Hooked at once, before any row can be typed in the dialog.
    m_devolucao->Liga();
    m_consignado = std::make_unique<TMovVendaConsignado>(m_tela.Dm(), venda, *this);

    connect(tela.BtnDevolucao, &QPushButton::clicked, this, &TMovVendaDevolucaoTela::BtnDevolucaoClick);
    connect(tela.BtnConsignado, &QPushButton::clicked, this, &TMovVendaDevolucaoTela::BtnConsignadoClick);
}

TMovVendaDevolucaoTela::~TMovVendaDevolucaoTela() = default;

// Only direct children are searched, so an object of the same name deeper in the form is not
// taken. A null form gives null.
TMovVendaDevolucaoTela *TMovVendaDevolucaoTela::De(TFrmMovVenda *tela)
{
    return tela ? tela->findChild<TMovVendaDevolucaoTela *>(QStringLiteral("MovVendaDevolucao"),
                                                            Qt::FindDirectChildrenOnly)
                : nullptr;
}

bool TMovVendaDevolucaoTela::IdentificaCliente()
{
    TMovVendaEntrada *entrada = TMovVendaEntrada::De(&m_tela);
    // The macro has to leave the method here, since the pointer is used right after it.
    if (!entrada)
        PDV_SERVICO_AUSENTE("entrada de itens da venda");
    return entrada->Cliente().IdentificaCliente();
}

void TMovVendaDevolucaoTela::MostraDialogo()
{
    TMovVendaRules &v = m_tela.Rules();
    // Declared before the dialog, which keeps a reference to it, so it is destroyed after the
    // dialog.
    const std::unique_ptr<TMovVendaDevolucaoRules::THost> host = CriaHost();
    {
        // The inner block destroys the dialog before the totals are taken. They are recalculated
        // however it was closed, because its rows may have changed in any case.
        TFrmMovVendaDevolucao dialogo(&m_tela, m_tela.Dm(), *host, m_tela.MenF2 && m_tela.MenF2->isChecked());
        Messages::execModal(&dialogo);
    }
    totalDevolucao(v);
}

std::unique_ptr<TMovVendaDevolucaoRules::THost> TMovVendaDevolucaoTela::CriaHost()
{
    return CriaHostDevolucao(m_tela, m_tela.Rules(), m_tela.Servicos(), *m_devolucao, true);
}

void TMovVendaDevolucaoTela::MostraQtdDevolucao(const QString &texto)
{
    m_tela.LblQtdDevolucao->setText(texto);
}

std::unique_ptr<AcertoConsignado> TMovVendaDevolucaoTela::CriaAcerto()
{
    return std::make_unique<TFrmMovVendaConsignado>(&m_tela, m_tela.Dm(), QStringLiteral("V"), &m_tela.Servicos());
}

bool TMovVendaDevolucaoTela::Produto(const TParametroProduto &p)
{
    TMovVendaEntrada *entrada = TMovVendaEntrada::De(&m_tela);
    if (!entrada)
        PDV_SERVICO_AUSENTE("entrada de itens da venda");
    return entrada->Itens().Produto(p);
}

void TMovVendaDevolucaoTela::MostraCliente(const QString &rotulo)
{
    m_tela.LblCliente->setText(rotulo);
    // An empty label hides the whole customer panel.
    m_tela.PnlCli->setVisible(!rotulo.isEmpty());
}

void TMovVendaDevolucaoTela::AtualizaQtdVenda()
{
    m_tela.AtualizaTotais();
}

void TMovVendaDevolucaoTela::HabilitaBotao()
{
    m_tela.HabilitaBotao(QString());
}

bool TMovVendaDevolucaoTela::CarregaPautaPadrao()
{
    // The counter sale takes each shipment's price list with its coupon.
    return true;
}

void TMovVendaDevolucaoTela::BtnDevolucaoClick()
{
    try {
        m_devolucao->BtnDevolucaoClick();
    } catch (const std::exception &) {
        // An exception can skip the step that turns the hourglass off, so it is cleared before the
        // error box. Nothing derived from std::exception leaves the slot.
        Cursor(false);
        Messages::caughtError();
    }
    m_tela.HabilitaBotao(QString());
}

void TMovVendaDevolucaoTela::BtnConsignadoClick()
{
    // No catch here: the consignment rules show their own errors. The totals are refreshed whether
    // or not pieces went in.
    m_consignado->BtnConsignadoClick();
    m_tela.AtualizaTotais();
}

void LigaDevolucao(TFrmMovVenda &tela)
{
    // A second call does nothing; another instance would connect both buttons again and run each
    // click twice. The form owns the new object as its child.
    if (!TMovVendaDevolucaoTela::De(&tela))
        new TMovVendaDevolucaoTela(tela);
}
