/*
 * Passes the DAV screens' requests on to the open fiscal-note sale, held by reference, so the
 * sale's own methods do the stock, price-list and line work. Inicia leaves the header fields in
 * the sale and calls LinhaDav with true; Termina calls it with false and drops the fields, so
 * header and lines go in between the two. The datasets handed out are the sale's own, not copies.
 */
#include <sale/vendanotadav.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <fiscal/ecf/registrocaixa.h>
#include <sale/camposvenda.h>
#include <sale/entradaproduto.h>
#include <sale/movvendanotafiscal_rules.h>

#include <QtCore/QDate>

using namespace CamposVenda;

TVendaNotaFiscalDav::TVendaNotaFiscalDav(TMovVendaNotaFiscalRules &venda) : m_venda(venda) {}

TVendaNotaFiscalDav::~TVendaNotaFiscalDav() = default;

bool TVendaNotaFiscalDav::CaixaAceita()
{
    TFrmDM &dm = m_venda.Dm();
    // Built again at each call, so a change of user, manager or supervisor in the data module
    // counts at the next check.
    const UsuarioAtual usuario{dm.pUsuarioZelto, dm.pUsuariogerente, dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(dm);
    DmRules regras(dm.Conexao(), dm.QryPropriedade(), usuario, registro);
    return regras.ValidaCaixaMovimento(dm.CDSCaixa(), true, Relogio::hoje());
}

bool TVendaNotaFiscalDav::Estoque(int PRO_COD, const QString &posicao, const Currency &quantidade)
{
    // The sale's check reads a DAV line's quantity only while a DAV is going in.
    const bool antes = m_venda.DavImportando;
    m_venda.DavImportando = true;
    const bool ok = m_venda.Estoque(PRO_COD, QStringLiteral("S"), false, posicao, quantidade);
    // The earlier value goes back, not plain false: a check made while a DAV is already going in
    // must leave the flag on.
    m_venda.DavImportando = antes;
    return ok;
}

void TVendaNotaFiscalDav::Inicia(const QList<QPair<QString, QVariant>> &cabecalho)
{
    m_venda.CabecalhoDav = cabecalho;
    m_venda.LinhaDav(true, Currency());
}

void TVendaNotaFiscalDav::Termina()
{
    m_venda.LinhaDav(false, Currency());
    m_venda.CabecalhoDav.reset();
}

void TVendaNotaFiscalDav::AbreCabecalho()
{
    m_venda.AbreCupom(false);
}

bool TVendaNotaFiscalDav::CarregaPauta()
{
    return m_venda.CarregaPauta();
}

void TVendaNotaFiscalDav::PoePauta(int EPT_PAT, const QString &EPT_NOM)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // A header already in edit or insert goes on as it is. Nothing is posted here.
    if (cab.State() != dsEdit && cab.State() != dsInsert)
        cab.Edit();
    poeOuLimpa(cab, QStringLiteral("MOV_EPT"), EPT_PAT > 0 ? QVariant(EPT_PAT) : QVariant());
    poeOuLimpa(cab, QStringLiteral("EPT_NOM"), EPT_NOM.isEmpty() ? QVariant() : QVariant(EPT_NOM));
}

int TVendaNotaFiscalDav::Produto(const TParametroProduto &p, const Currency &quantidade)
{
    return m_venda.ProdutoDav(p, quantidade);
}

TClientDataSet &TVendaNotaFiscalDav::Cabecalho() const
{
    return m_venda.CDSCadastro();
}

TClientDataSet &TVendaNotaFiscalDav::Devolucao() const
{
    return m_venda.CDSDevolucao();
}

TClientDataSet &TVendaNotaFiscalDav::Epc() const
{
    return m_venda.CDSEpc();
}

TClientDataSet &TVendaNotaFiscalDav::Unico() const
{
    return m_venda.CDSUnico();
}
