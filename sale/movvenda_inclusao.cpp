/*
 * Adds items typed by hand to the sale. Each round passes the permission checks, makes sure a
 * coupon and, where required, a customer exist, and only then opens the item dialog; the typed
 * values go to TMovVendaItens::Produto, which sells and stores the line. Input is blocked during
 * the work and freed before dialogs and on the way out.
 */
#include <sale/movvenda_inclusao.h>
#include <sale/servicosvenda.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <platform/ecf/pdvecf.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendaproduto_rules.h>

namespace {

const QString kTitulo = QStringLiteral("Inclusão manual de produtos na venda");

} // namespace

TMovVendaInclusao::TMovVendaInclusao(TFrmDM &dm, TMovVendaRules &venda, TMovVendaItens &itens, TVisao &visao)
    : m_dm(dm), m_venda(venda), m_itens(itens), m_visao(visao)
{
}

QString TMovVendaInclusao::propriedade(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Counts stored items, not confirmed dialogs: with three confirmed, the second refused by Produto
// and a fourth cancelled, the answer is 2.
int TMovVendaInclusao::BtnIncluiClick()
{
    int incluidos = 0;
    bool confirmado = false;
    do {
        // Cleared every round, since incluiUma only ever sets it to true; an old true would repeat
        // the loop after a refusal.
        confirmado = false;
        if (incluiUma(confirmado))
            ++incluidos;
        // With "F2-Automático" and free inclusion the dialog comes back until it is cancelled.
    } while (confirmado && m_visao.Automatico() && propriedade("PRS_ISB") == QLatin1String("N"));
    return incluidos;
}

bool TMovVendaInclusao::incluiUma(bool &confirmado)
{
    // "S" asks for the manager's password, "A" ends in a refusal, and "N" is the value that lets
    // the dialog repeat.
    const QString isb = propriedade("PRS_ISB");
    if (isb == QLatin1String("S") && !m_itens.Portao().pedeSenhaGerente(kTitulo))
        return false;
    if (!m_itens.AutorizaNaVenda(QStringLiteral("PRS_ISB"), 0, kTitulo))
        return false;
    if (isb == QLatin1String("A")) {
        Messages::information(QStringLiteral("Inclusão manual não permitida. Favor usar o leitor!"));
        return false;
    }
    TClientDataSet &cab = m_venda.CDSCadastro();
    BloqueiaEntradaUsuario(true);
    try {
        // Checked only while no sale is open, so the warning comes before a new coupon and not at
        // each item; it does not stop the inclusion.
        if (cab.IsEmpty() && m_dm.ECF() && m_dm.ECF()->PoucoPapel()) {
            BloqueiaEntradaUsuario(false);
            Messages::information(QStringLiteral("Detectado pouco papel!"));
        }
        if (!m_itens.AbreCupom(false)) {
            BloqueiaEntradaUsuario(false);
            return false;
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        throw;
    }
    if (propriedade("PRS_OCV") == QLatin1String("S")
        && cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed().isEmpty()) {
        BloqueiaEntradaUsuario(false);
        Messages::information(QStringLiteral("Favor informar o cliente na venda!"));
        if (!m_itens.IdentificaCliente())
            return false;
        m_itens.CarregaSaldoCashback(cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed());
    }
    BloqueiaEntradaUsuario(false);
    if (cab.IsEmpty())
        return false;

    TItemVendaDialogo valores;
    if (!m_visao.ItemDialogo(valores))
        return false;
    // Set before the registration, so a product refused by Produto still brings the dialog back.
    confirmado = true;
    m_venda.mProduto = valores.codigo;
    TParametroProduto p;
    p.FCampo = QStringLiteral("PRO_CCP");
    p.FCodigo = valores.codigo;
    bool incluido = false;
    // Produto takes quantity, sizes and price from this pointer. It points to a local, so it is
    // cleared on both paths; left set, a later scanned code would use it.
    m_itens.ItemDialogo = &valores;
    try {
        incluido = m_itens.Produto(p);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_itens.ItemDialogo = nullptr;
        BloqueiaEntradaUsuario(false);
        throw;
    }
    m_itens.ItemDialogo = nullptr;
    if (isb == QLatin1String("S")) {
        const QString codigo = MaskApply(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())), valores.codigo).trimmed();
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Inclusão manual do produto ") + codigo
                               + QStringLiteral(" liberada com senha gerente."),
                           tuGerente, tpVenda, 0);
    }
    // Produto returns with input still blocked after a stored item, so it is freed here.
    BloqueiaEntradaUsuario(false);
    return incluido;
}
