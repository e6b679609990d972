/*
 * Adapts the fiscal-note sale screen to the view interface that the shared sale flows call:
 * customer, returns, consignment settlement, earlier sales and pre-sale documents. Calls that
 * change the sale go on to the screen's rules object, and calls that only refresh labels, totals
 * or buttons go to the screen itself. The consignment and earlier-sales helpers are built with
 * this object as their view, so their results come back through the same methods. The returns road
 * has to be linked in the rules before a return is shown or priced.
 */
#include <sale/movvendanotafiscal_visao.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/movvendaconsignado.h>
#include <sale/movvendadevolucao.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/ocorrencias.h>
#include <sale/servicosvenda.h>
#include <sale/vendadav.h>
#include <sale/vendanotadav.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

TMovVendaNotaFiscalVisao::TMovVendaNotaFiscalVisao(TFrmMovVendaNotaFiscal &tela)
    : VisaoDocumentosVenda(tela, tela.Servicos(), tela.Rules()), m_tela(tela)
{
    setObjectName(QStringLiteral("MovVendaNotaFiscalVisao"));
    TMovVendaNotaFiscalRules &venda = tela.Rules();
    // Both helpers work on the screen's one rules object, so what they add lands in the same
    // in-memory datasets as typed items.
    m_consignado = std::make_unique<TMovVendaConsignado>(m_tela.Dm(), venda, *this);
    m_consignado->NotaFiscal = true;
    m_apartir = std::make_unique<TMovVendaIncluiAPartir>(m_tela.Dm(), venda, venda, *this);
    m_apartir->NotaFiscal = true;
}

TMovVendaNotaFiscalVisao::~TMovVendaNotaFiscalVisao() = default;

bool TMovVendaNotaFiscalVisao::IdentificaCliente()
{
    return m_tela.Rules().InformaCliente();
}

void TMovVendaNotaFiscalVisao::MostraDialogo()
{
    TMovVendaNotaFiscalRules &v = m_tela.Rules();
    if (!v.Devolucao())
        PDV_SERVICO_AUSENTE("devolução da venda");
    // The host is declared outside the inner block because the dialog holds a reference to it: the
    // dialog is destroyed first, then the totals are taken, and the host goes last.
    const std::unique_ptr<TMovVendaDevolucaoRules::THost> host =
        CriaHostDevolucao(m_tela, v, m_tela.Servicos(), *v.Devolucao(), false);
    {
        TFrmMovVendaNotaFiscalDevolucao dialogo(&m_tela, m_tela.Dm(), *host, m_tela.MenF2 && m_tela.MenF2->isChecked());
        Messages::execModal(&dialogo);
    }
    // The dialog always ends OK: what it left in the list is the sale's return.
    v.TotalDevolucao();
}

void TMovVendaNotaFiscalVisao::MostraQtdDevolucao(const QString &)
{
    // The totals panel shows the returned pieces on its own.
    m_tela.MostraTotais();
}

std::unique_ptr<AcertoConsignado> TMovVendaNotaFiscalVisao::CriaAcerto()
{
    auto acerto =
        std::make_unique<TFrmMovVendaConsignado>(&m_tela, m_tela.Dm(), QStringLiteral("V"), &m_tela.Servicos());
    // The sale's customer comes chosen already.
    const TClientDataSet &cab = m_tela.Rules().CDSCadastro();
    if (cab.Active() && !cab.IsEmpty()) {
        const QString tpc = cab.FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed();
        const QString inc = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
        const int tipo = acerto->CBTipo->findText(tpc);
        // findText gives -1 for a type the box doesn't list; then, or with a blank code, the
        // settlement opens with no customer chosen. CarregaCliente receives only the code, so the
        // type is set in its box beforehand.
        if (!inc.isEmpty() && tipo >= 0) {
            acerto->CBTipo->setCurrentIndex(tipo);
            acerto->EdtSelecao->setText(inc);
            acerto->CarregaCliente(inc);
        }
    }
    return acerto;
}

bool TMovVendaNotaFiscalVisao::Produto(const TParametroProduto &p)
{
    return m_tela.Rules().Produto(p);
}

void TMovVendaNotaFiscalVisao::MostraCliente(const QString &rotulo)
{
    // Only the first 52 characters are shown: a 60-character label loses its last 8, a shorter one
    // stays whole.
    m_tela.LblCliente->setText(rotulo.left(52));
}

void TMovVendaNotaFiscalVisao::AtualizaQtdVenda()
{
    // Sold quantities change the sale's value, so the totals are recalculated here, while a change
    // in returned quantities only redraws them.
    m_tela.CalculaTotais();
}

void TMovVendaNotaFiscalVisao::HabilitaBotao()
{
    m_tela.DSItensStateChange();
}

bool TMovVendaNotaFiscalVisao::CarregaPautaPadrao()
{
    return m_tela.Rules().CarregaPautaPadrao();
}

bool TMovVendaNotaFiscalVisao::ConsultaVendas(const QString &letra, QList<TDocumentoOrigem> &documentos)
{
    return m_apartir->EscolheVendas(letra, documentos);
}

bool TMovVendaNotaFiscalVisao::TelaDav()
{
    // Built on first use and kept, so later openings of the editor reuse the same object.
    if (!m_vendaDav)
        m_vendaDav = std::make_unique<TVendaNotaFiscalDav>(m_tela.Rules());
    return AbreEditorDav(&m_tela, QStringLiteral("VN"), *m_vendaDav);
}

TPrecoDevolucao TMovVendaNotaFiscalVisao::CarregaPrecoDevolucao(int pro, int grd, int tamanho)
{
    TPrecoDevolucao p;
    TMovVendaDevolucao *devolucao = m_tela.Rules().Devolucao();
    if (!devolucao)
        PDV_SERVICO_AUSENTE("devolução da venda");
    // A null result leaves the default-constructed price to be returned.
    if (const std::unique_ptr<TValorDev> v = devolucao->CarregaPrecoDevolucao(pro, grd, tamanho)) {
        p.Valor = v->Valor;
        p.Promocao = v->Promocao;
        p.Retorno = v->Retorno;
    }
    return p;
}

void TMovVendaNotaFiscalVisao::AtualizaQtdDevolucao()
{
    m_tela.MostraTotais();
}
