/*
 * Carries a DAV into the open sale by way of the sale's own item rules, so its lines are
 * registered as the screen's are. Inicia hands over the header values and turns import mode on;
 * AbreCupom, Registra and CancelaUltimo then work on the coupon, and Termina must follow to turn
 * the mode off. The sets it hands out are the sale's own, not copies.
 */
#include <sale/vendadav.h>
#include <platform/relogio.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <fiscal/ecf/registrocaixa.h>
#include <framework/formulario.h>
#include <platform/ecf/pdvecf.h>
#include <sale/entradaproduto.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendacancela_rules.h>
#include <sale/vendaemcurso.h>

#include <QtCore/QDate>
#include <QtWidgets/QDialog>

#include <memory>

TVendaDav::TVendaDav(TFrmDM &dm, VendaEmCurso &venda, TMovVendaItens &itens, TMovVendaCancelaRules *cancela)
    : m_dm(dm), m_venda(venda), m_itens(itens), m_cancela(cancela)
{
}

TVendaDav::~TVendaDav() = default;

bool TVendaDav::CaixaAceita()
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(m_dm);
    DmRules regras(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro);
    return regras.ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje());
}

bool TVendaDav::VerificaEstoque(const QString &posicao, int PRO_COD, const Currency &quantidade)
{
    return m_itens.VerificaEstoque(QStringLiteral("S"), posicao, PRO_COD, quantidade);
}

void TVendaDav::Inicia(const QList<QPair<QString, QVariant>> &cabecalho)
{
    m_venda.CabecalhoDav = cabecalho;
    m_itens.DavImportando = true;
}

// Resetting CabecalhoDav leaves no header at all, which is not the same as an empty list.
void TVendaDav::Termina()
{
    m_itens.DavImportando = false;
    m_venda.CabecalhoDav.reset();
}

bool TVendaDav::AbreCupom()
{
    return m_itens.AbreCupom(false);
}

int TVendaDav::Registra(const TParametroProduto &p, const Currency &quantidade)
{
    // Set before Produto runs, as the quantity is not among that call's arguments.
    m_itens.QuantidadeDav = quantidade;
    const int antes = m_itens.UltimoItem();
    if (!m_itens.Produto(p))
        return 0;
    // Produto can answer true without adding a line, so the last item is compared: from 41 to 42
    // returns 42, still 41 returns 0.
    return m_itens.UltimoItem() != antes ? m_itens.UltimoItem() : 0;
}

// The printer's number is that of its last item, so MOI_COD must be the item registered last.
bool TVendaDav::CancelaUltimo(int MOI_COD)
{
    if (!m_cancela)
        PDV_SERVICO_AUSENTE("cancelamento de item");
    TPdvECF *ecf = m_dm.ECF();
    PDV_CHECK(ecf, return false);
    // The value the item road stored for the item, taken off the sale's total by the cancel.
    Currency total;
    // Rounded to cents by the database: 0.335 at 29.90 is 10.0165 and gives 10.02. Without a row
    // the total stays zero.
    FbStatement st(
        m_dm.Conexao().readTransaction(),
        QStringLiteral("select cast(MOI_QTD * MOI_PRU as numeric(15,2)) from MOVIMENTOITENS where MOI_COD = ?"));
    st.setParam(0, MOI_COD);
    st.execute();
    if (st.next())
        total = Currency::fromVariant(st.value(0));
    st.close();
    return m_cancela->CancelaItem(ecf->NumUltItem(), MOI_COD, MOV_COD(), total);
}

// 0 stands for no open header or an empty one.
int TVendaDav::MOV_COD() const
{
    const TClientDataSet &c = m_venda.CDSCadastro();
    return c.Active() && !c.IsEmpty() ? c.FieldByName(QStringLiteral("MOV_COD"))->AsInteger() : 0;
}

int TVendaDav::MOV_ECF() const
{
    const TClientDataSet &c = m_venda.CDSCadastro();
    return c.Active() && !c.IsEmpty() ? c.FieldByName(QStringLiteral("MOV_ECF"))->AsInteger() : 0;
}

int TVendaDav::CCF() const
{
    TPdvECF *ecf = m_dm.ECF();
    // Also 0 when the printer's text is not a number.
    return ecf ? ecf->NumCCF().trimmed().toInt() : 0;
}

TClientDataSet &TVendaDav::Cabecalho() const
{
    return m_venda.CDSCadastro();
}

TClientDataSet &TVendaDav::Devolucao() const
{
    return m_venda.CDSDevolucao();
}

TClientDataSet &TVendaDav::Epc() const
{
    return m_venda.CDSEpc();
}

TClientDataSet &TVendaDav::Unico() const
{
    return m_venda.CDSUnico();
}

bool TVendaDav::NoCupom(int DAV_COD, const QString &chave) const
{
    // The sale's code is part of the key, so marks of one sale do not hold for another.
    // MarcaNoCupom must build the key the same way.
    return m_noCupom.contains(QStringLiteral("%1/%2/%3").arg(MOV_COD()).arg(DAV_COD).arg(chave));
}

void TVendaDav::MarcaNoCupom(int DAV_COD, const QString &chave)
{
    m_noCupom.insert(QStringLiteral("%1/%2/%3").arg(MOV_COD()).arg(DAV_COD).arg(chave));
}

bool AbreEditorDav(QWidget *owner, const QString &modo, TSubParametro &venda)
{
    if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmMovVendaDAV")))
        PDV_SERVICO_AUSENTE("TFrmMovVendaDAV");
    TParametro p;
    p.AOwner = owner;
    p.Parametro = QStringLiteral("2");
    p.Parametro2 = modo;
    p.SubParametro = &venda;
    // The form is owned here and destroyed on return, so its result is read first; a form that is
    // not a dialog counts as not accepted.
    std::unique_ptr<QWidget> dav(TFormulario::Abre(QStringLiteral("TFrmMovVendaDAV"), p));
    const auto *dialogo = qobject_cast<QDialog *>(dav.get());
    return dialogo && dialogo->result() == QDialog::Accepted;
}
