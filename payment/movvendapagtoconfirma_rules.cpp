/*
 * Decides whether the sale on the payment form may be confirmed, then shapes its instalments for
 * storing and printing. Confirma walks a long chain of checks that stops at the first refusal, and
 * recusa keeps the control to focus beside the refusal's text. Cartoes splits the card amount into
 * the multi-card dataset, Pix puts a charge id on the PIX lines, and Finaliza turns the cards into
 * instalment rows, so it has to come after them. The methods share the sale's header row and the
 * instalment dataset with its single cursor, so a method that walks the rows must leave the cursor
 * where its caller expects it.
 */
#include <payment/movvendapagtoconfirma_rules.h>
#include <platform/relogio.h>
#include <payment/movvendapagtomulticartao_rules.h>
#include <payment/movvendapagto_rules.h>
#include <payment/validavenda_rules.h>

#include <access/geraocorrenciasenha.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dateutils.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <fiscal/ecf/registrocaixa.h>
#include <framework/vendaibasi.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <payment/controllerpix.h>
#include <functional>

namespace {

// Both states hold a row that is not posted yet. Confirma posts such an instalment first, because
// its checks move the instalment cursor and read totals over the rows.
bool editandoConfirma(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

} // namespace

// A field the dataset lacks reads as an empty string, just like a field left blank, so callers
// cannot tell the two apart. Trimming lets the result be compared directly with literals such as
// "S" or "N".
QString TMovVendaPagtoConfirmaRules::textoCampo(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

TMovVendaPagtoConfirmaRules::TMovVendaPagtoConfirmaRules(TFrmDM &dm, VendaEmCurso &venda, TMovVendaParcelas &parcelas,
                                                         ServicosVenda &servicos, TMovVendaPagtoRules &pagto,
                                                         TMovVendaCliente &cliente, TMovVendaDevolucao &devolucao,
                                                         TVisao &visao)
    : m_dm(dm), m_venda(venda), m_parcelas(parcelas), m_servicos(servicos), m_pagto(pagto), m_cliente(cliente),
      m_devolucao(devolucao), m_visao(visao)
{
}

// The focus is stored exactly as given, including pairs such as "DBEEmitente|DBEColaborador". An
// empty text is still a refusal: it is used where a dialog or another rule has already spoken to
// the operator, so callers must test the Result and not its message.
Result<> TMovVendaPagtoConfirmaRules::recusa(const QString &textoRecusa, const QString &foco)
{
    m_foco = foco;
    return Failure(textoRecusa);
}

// The setting is looked up again at each call, so a check sees the value the property query holds
// at that moment. Most callers compare it with a single letter, and a blank setting matches none
// of those letters.
QString TMovVendaPagtoConfirmaRules::prop(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Used for limits kept as money or percentages. The callers treat a value of zero or below as a
// limit that is switched off.
Currency TMovVendaPagtoConfirmaRules::propMoeda(const char *campo) const
{
    return Currency::fromVariant(Propriedades(m_dm.QryPropriedade()).valor(QLatin1String(campo)));
}

// These figures cover the whole set of instalments, not the row under the cursor, so they can be
// read in the middle of a walk over the rows.
Currency TMovVendaPagtoConfirmaRules::agregado(const char *nome) const { return m_parcelas.Agregado(QLatin1String(nome)); }

// A header field that does not exist counts as zero, so the sums and comparisons built on it go on
// without it instead of failing.
Currency TMovVendaPagtoConfirmaRules::moeda(const char *campo) const
{
    const TField *f = m_venda.CDSCadastro().FindField(QLatin1String(campo));
    return f ? f->AsCurrency() : Currency();
}

QString TMovVendaPagtoConfirmaRules::texto(const char *campo) const
{
    const TField *f = m_venda.CDSCadastro().FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A closed dataset counts as a sale without returned goods, the same as an open one with no rows.
bool TMovVendaPagtoConfirmaRules::devolucao() const
{
    const TClientDataSet &d = m_venda.CDSDevolucao();
    return d.Active() && !d.IsEmpty();
}

// An unknown document and an inactive employee both give false. The payroll check in Confirma
// therefore refuses both with the same text, while the store credit check lets both through as
// ordinary customers.
bool TMovVendaPagtoConfirmaRules::funcionarioAtivo(const QString &tpc, const QString &inc) const
{
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select first 1 1 from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ? and FUN_SIT = 'A'"));
    st.setParam(0, tpc);
    st.setParam(1, inc);
    st.execute();
    return st.next();
}

// Looks for an instalment of the given method that also meets the condition. The walk advances
// once more after a match, so the cursor ends past the row found, and the bookmark puts the
// caller's row back. The condition must only read the row it gets: moving the cursor inside it
// would upset the walk. A closed dataset gives false.
bool TMovVendaPagtoConfirmaRules::parcelaCom(int forma, const std::function<bool(const TClientDataSet &)> &condicao) const
{
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!p.Active())
        return false;
    const TBookmark posicao = p.GetBookmark();
    bool achou = false;
    for (p.First(); !p.Eof() && !achou; p.Next())
        achou = p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == forma && condicao(p);
    if (p.BookmarkValid(posicao))
        p.GotoBookmark(posicao);
    return achou;
}

// Runs the numbered checks in order and returns at the first refusal, so a later check can rely on
// the earlier ones having passed. The order also decides which prompts the operator meets. Some
// checks act as well as test: a manager's release writes its note at once, cheques fills the
// issuer into the cheque rows before totais looks for duplicates, and dadosFiscais writes the
// buyer's data into the header.
Result<> TMovVendaPagtoConfirmaRules::Confirma()
{
    // Cleared first so that the control named by an earlier attempt does not survive into this
    // one. After a confirmation that passes, the focus is empty.
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &parcelas = m_venda.CDSParcelas();
    if (editandoConfirma(parcelas))
        parcelas.Post();
    // descontoCliente and dadosFiscais write header fields without looking at the dataset's state,
    // so they depend on this step. A header that is already being inserted or edited is left as it
    // is.
    if (cab.State() == dsBrowse)
        cab.Edit();
    const QString tpc = texto("MOV_TPC");
    const QString inc = texto("MOV_INC");
    const QString forma = texto("MOV_FPA");
    const QString fun = texto("MOV_FUN");
    FbTransaction &tr = m_dm.Conexao().readTransaction();

    // 1. Something must be paid.
    if ((moeda("LIQUIDO") + moeda("MOV_ACR") + moeda("MOV_VFR") - moeda("MOV_DES") - moeda("MOV_CCF") + moeda("MOV_DEV"))
            .isZero())
        return recusa(QStringLiteral("Venda cupom fiscal deve ter pelo menos uma forma de pagamento com o valor minimo "
                                     "de R$ 0,01 !"),
                      QStringLiteral("DBCVenda"));
    // 2-4. The customer's own seller, companies only, the cashback seller.
    if (Result<> r = clienteEVendedor(); !r)
        return r;
    // 5, 6. Open and overdue store credit.
    if (Result<> r = crediario(false); !r)
        return r;
    // Overdue credit has its own setting, PRS_BREA, and the overdue amounts are part of the open
    // amounts tested just before. A customer with overdue credit can therefore meet two prompts,
    // one for each setting.
    if (Result<> r = crediario(true); !r)
        return r;
    // 7. The loyalty card typed must be the customer's own.
    if (prop("PRS_UCF") == QLatin1String("S") && cab.FieldByName(QStringLiteral("MOV_CTF"))->AsInteger() > 0) {
        // The card number comes from the customer's registration, not from the form. A customer
        // who is not registered and one whose card number is null or zero both give 0 and get the
        // first refusal, so the second one is kept for a card that really differs.
        FbStatement st(tr, QStringLiteral("select CLI_NCF from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, tpc);
        st.setParam(1, inc);
        st.execute();
        const int cartao = st.next() ? st.value(0).toInt() : 0;
        if (cartao == 0)
            return recusa(QStringLiteral("Cliente não possui cartão, favor verificar!"), QString());
        if (cartao != cab.FieldByName(QStringLiteral("MOV_CTF"))->AsInteger())
            return recusa(QStringLiteral("Cartão informado não pertence ao cliente, favor verificar!"), QString());
    }
    // 8. No discount above the items that take one.
    if (Result<> r = descontoBase(); !r)
        return r;
    // 9-11. Employees buy on payroll, never on store credit.
    if (forma == QLatin1String("4") && prop("PRS_PCF") == QLatin1String("N") && funcionarioAtivo(tpc, inc))
        return recusa(QStringLiteral("Não é permitido realizar venda para funcionário no crediário, favor utilizar a "
                                     "opção 6.Folha!"),
                      QStringLiteral("DBEForma"));
    if (forma == QLatin1String("6") && prop("PRS_OFF") == QLatin1String("N") && tpc == QLatin1String("EX"))
        return recusa(QStringLiteral("Não é Permitido realizar venda para funcionário EX, favor verificar!"),
                      QStringLiteral("DBEColaborador"));
    // Reached by a payroll sale whatever PRS_OFF says. A customer who is not in the employee table
    // at all is refused here too, because the lookup finds no active row.
    if (forma == QLatin1String("6") && !funcionarioAtivo(tpc, inc))
        return recusa(QStringLiteral("Não é permitido realizar venda para funcionário inativo, favor verificar!"),
                      QStringLiteral("DBEColaborador"));
    // 12. A consignment is settled by its customer.
    if (cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() == 3 && inc.isEmpty())
        return recusa(QStringLiteral("Favor informar o cliente para venda do consignado!"), QStringLiteral("DBEForma"));
    // 13. Returned goods the customer holds on consignment (it explains itself).
    if (!m_devolucao.VerificaDevolucao(tpc, inc))
        return recusa(QString(), QString());
    // 14-17. Returned goods.
    if (devolucao()) {
        // The four tests from here on depend on settings and cost nothing, so they run before
        // ValidaDevolucao, which may talk to the operator. With PRS_PDVD at "N" even a discount of
        // one cent stops a sale with returned goods.
        if (prop("PRS_PDVD") == QLatin1String("N") && !moeda("MOV_DES").isZero())
            return recusa(QStringLiteral("Não é permitido desconto para venda com devolução!"),
                          QStringLiteral("DBEPerDesconto"));
        if (inc.isEmpty() && prop("PRS_OCDV") == QLatin1String("S"))
            return recusa(QStringLiteral("Cliente obrigatório para venda com devolução!"), QStringLiteral("DBEColaborador"));
        if (inc.left(11) == QLatin1String("00000000000") && prop("PRS_OIC") == QLatin1String("S")
            && prop("PRS_NFS") == QLatin1String("S"))
            return recusa(QStringLiteral("Consumidor final não permitido para venda com devolução!"),
                          QStringLiteral("DBEColaborador"));
        if (tpc == QLatin1String("EX") && prop("PRS_OIC") == QLatin1String("S"))
            return recusa(QStringLiteral("Cliente EX não permitido para venda com devolução!"),
                          QStringLiteral("DBEColaborador"));
        // 18. The customer's purchase record behind the returns (it explains itself).
        if (!m_devolucao.ValidaDevolucao())
            return recusa(QString(), QString());
    }
    // 19-25. Cheques with a customer, a seller allowed to sell, the methods that need a customer,
    // the accounts of deposits and PIX, the issuer of the cheques.
    if (Result<> r = partesDaVenda(); !r)
        return r;
    // 26-31. The customer's and the issuer's restrictions.
    if (Result<> r = restricoes(); !r)
        return r;
    // 32. A seller.
    if (fun.isEmpty() || fun == QLatin1String("0"))
        return recusa(QStringLiteral("Informe o vendedor!"), QStringLiteral("DBEVendedor"));
    // 33. The store card network.
    if (forma == QLatin1String("5") && prop("PRS_UCS") == QLatin1String("S")) {
        if (tpc == prop("PRS_TCC") && inc == prop("PRS_ICC"))
            return recusa(QStringLiteral("Não é permitido utilizar cliente definido para cred shop!"),
                          QStringLiteral("DBEColaborador"));
        int rede = 0;
        bool crediario = false;
        for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
            const int f = parcelas.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
            rede += f == 5 ? 1 : 0;
            crediario = crediario || f == 4;
        }
        // The cursor goes back to the first row before the three refusals, so the grid they point
        // at does not stay past its last row.
        parcelas.First();
        if (inc.isEmpty() && crediario)
            return recusa(QStringLiteral("Cliente obrigatório para venda em crediário!"), QStringLiteral("DBGParcelas"));
        if (rede > 1)
            return recusa(QStringLiteral("Permitido apenas uma parcela para cred shop!"), QStringLiteral("DBGParcelas"));
        if (rede == 0)
            return recusa(QStringLiteral("Favor informar uma parcela cred shop!"), QStringLiteral("DBGParcelas"));
    }
    // 34. A guide.
    if ((prop("PRS_GUI") == QLatin1String("O") || prop("PRS_GUI") == QLatin1String("B")) && texto("MOV_ING").isEmpty())
        return recusa(QStringLiteral("Informe o guia!"), QStringLiteral("DBEGuia"));
    // 35-38. Discount limits.
    if (Result<> r = descontos(); !r)
        return r;
    // 39. An employee's payroll purchase within the annual and the credit limit.
    if (forma == QLatin1String("6")) {
        if (Result<> r = limitesFuncionario(); !r)
            return r;
    }
    // 40. No instalment of nothing.
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        if (parcelas.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().isZero()) {
            // The grid is put on its first row whether the check refuses or not, so the operator
            // has to look for the zero line, as the cursor does not mark it.
            parcelas.First();
            return recusa(QStringLiteral("Parcela com valor zerado, favor verificar!"), QStringLiteral("DBGParcelas"));
        }
    }
    parcelas.First();
    // 41. The change's kind.
    if (moeda("Troco") > Currency() && cab.FieldByName(QStringLiteral("MOV_TTC"))->AsInteger() == 0)
        return recusa(QStringLiteral("Favor informar o tipo do troco!"), QStringLiteral("DBCTipoTroco"));
    // Kind 2 turns the change into credit for the customer, so someone must be there to receive
    // it. The test looks at the kind alone, so it applies even when there is no change.
    if (cab.FieldByName(QStringLiteral("MOV_TTC"))->AsInteger() == 2 && inc.isEmpty())
        return recusa(QStringLiteral("Favor informar cliente para gerar o crédito!"), QStringLiteral("DBEColaborador"));
    // 42. Cheque data.
    if (Result<> r = cheques(QStringLiteral("favor informar a agência do cheque!"), true); !r)
        return r;
    // 43. The buyer's fiscal data, for the coupon's taxes.
    dadosFiscais();
    // 44. Totals; a payroll sale is settled by the payroll itself.
    if (forma != QLatin1String("6"))
        return totais();
    // A sale by method 6 ends here and skips all of totais: the search for duplicate cheques, the
    // comparison of the amounts paid with the total, and the reset of the card values.
    return {};
}

// Tells whether the sale leaves the shop carrying a risk on the customer. A cheque amount is
// enough by itself, and so is method 8. The AgrCRD amount counts only under method 4, method 7, or
// method 5 with PRS_UCS at "B": with AgrCRD at 50.00 and no cheques, method 4 gives true and
// method 1 gives false.
bool TMovVendaPagtoConfirmaRules::usaCredito() const
{
    const QString forma = texto("MOV_FPA");
    const bool crediario = forma == QLatin1String("4") || forma == QLatin1String("7")
                        || (forma == QLatin1String("5") && prop("PRS_UCS") == QLatin1String("B"));
    return agregado("AgrCHQ") > Currency() || (agregado("AgrCRD") > Currency() && crediario)
        || forma == QLatin1String("8");
}

// Works out the amount that is set against the customer's limits. Under method 4, cheques of
// 100.00 and an AgrCRD of 200.00 give 300.00. If 50.00 of the items are consigned and the settings
// leave consigned goods out, the result is 250.00. restricoesCliente asks for it only after
// usaCredito has said yes.
Currency TMovVendaPagtoConfirmaRules::valorCredito() const
{
    const QString forma = texto("MOV_FPA");
    Currency valor = agregado("AgrCHQ");
    if (forma == QLatin1String("4"))
        valor += agregado("AgrCRD");
    if (forma == QLatin1String("8"))
        valor += moeda("TOTALPAGAR");
    // Consigned goods leave the amount when the shop says so, or the customer's category does.
    TClientDataSet &itens = m_venda.CDSItens();
    // The sum and the flag are kept apart because the flag alone decides whether the settings are
    // looked at. The item cursor belongs to the sale screen, so the walk restores it through the
    // bookmark.
    Currency consignado;
    bool haConsignado = false;
    if (itens.Active() && itens.FindField(QStringLiteral("CONSIGNADO"))) {
        const TBookmark marca = itens.GetBookmark();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            if (itens.FieldByName(QStringLiteral("CONSIGNADO"))->AsInteger() == 1) {
                haConsignado = true;
                consignado += itens.FieldByName(QStringLiteral("SUBTOTAL"))->AsCurrency();
            }
        }
        if (itens.BookmarkValid(marca))
            itens.GotoBookmark(marca);
    }
    // Without consigned items the settings cannot change the result, so the possible query on the
    // customer's category is spared.
    if (!haConsignado)
        return valor;
    const QString clc = prop("PRS_CLC");
    // PRS_CLC chooses who decides: with "L" the shop's own PRS_CLUVC does, with "M" the customer's
    // financial category does, and with any other value the consigned goods stay in the amount.
    bool desconta = clc == QLatin1String("L") && prop("PRS_CLUVC") == QLatin1String("S");
    if (!desconta && clc == QLatin1String("M")) {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select CTF_LCVC from CLIENTE left outer join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF "
                                      "where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, texto("MOV_TPC"));
        st.setParam(1, texto("MOV_INC"));
        st.execute();
        // The category comes through an outer join, so a customer without one gives a null that
        // does not equal "S", and the consigned goods stay in the amount. A customer who is not
        // registered ends the same way.
        desconta = st.next() && st.value(0).toString().trimmed() == QLatin1String("S");
    }
    return desconta ? valor - consignado : valor;
}

// The seller tied to the customer is tested first, so a manager is not asked to release the
// customer's kind of document in a sale that the wrong seller would stop anyway.
Result<> TMovVendaPagtoConfirmaRules::clienteEVendedor()
{
    if (Result<> r = vendedorDoCliente(); !r)
        return r;
    if (Result<> r = tipoCliente(); !r)
        return r;
    return vendedorCashback();
}

// Groups the checks on who takes part in the sale: the customer behind a cheque, the seller, the
// customer each method needs, the accounts, and the issuer of the cheques. None of them asks for a
// password, so they run before restricoes, which may.
Result<> TMovVendaPagtoConfirmaRules::partesDaVenda()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    if (agregado("AgrCHQ") > Currency() && texto("MOV_INC").isEmpty())
        return recusa(QStringLiteral("Cliente obrigatório para venda com cheque!"), QStringLiteral("DBEColaborador"));
    {
        // The lookup is for a seller marked as barred, so a row found means refusal. A code that
        // is not in the table passes here, and a missing seller is reported later in Confirma with
        // its own text.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 1 from FUNCIONARIO where FUN_COD = ? and FUN_BRV = 'S'"));
        st.setParam(0, cab.FieldByName(QStringLiteral("MOV_FUN"))->AsInteger());
        st.execute();
        if (st.next())
            return recusa(QStringLiteral("Vendedor não permitido para realizar venda!"), QStringLiteral("DBEVendedor"));
    }
    if (Result<> r = clienteDasFormas(); !r)
        return r;
    if (Result<> r = contas(); !r)
        return r;
    // Either the sale's issuer or the cheque's own issuer is enough. With MOV_INE empty and two
    // cheques, one of them without CHQ_EIN, the sale is refused. Once MOV_INE is filled the rows
    // are not looked at, since assinaCheque can copy that issuer into them later.
    if (prop("PRS_OECH") == QLatin1String("S") && texto("MOV_INE").isEmpty()
        && parcelaCom(2, [](const TClientDataSet &p) {
               return p.FieldByName(QStringLiteral("CHQ_EIN"))->AsString().trimmed().isEmpty();
           }))
        return recusa(QStringLiteral("Emitente obrigatório, favor verificar!"),
                      QStringLiteral("DBEEmitente|DBEColaborador"));
    return {};
}

// Applies only when PRS_AVC is "N". A customer who has no seller on record (null or 0) may buy
// from anyone, and so may one who is not registered. A customer tied to seller 12 is refused in a
// sale by seller 15.
Result<> TMovVendaPagtoConfirmaRules::vendedorDoCliente()
{
    const QString inc = texto("MOV_INC");
    if (prop("PRS_AVC") != QLatin1String("N") || inc.isEmpty())
        return {};
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CLI_FUN from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, texto("MOV_TPC"));
    st.setParam(1, inc);
    st.execute();
    if (st.next()) {
        const int vendedor = st.value(0).toInt();
        if (vendedor != 0 && vendedor != m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_FUN"))->AsInteger())
            return recusa(QStringLiteral("Vendedor diferente do informado no cadastro do cliente, favor verificar!"),
                          QStringLiteral("DBEColaborador"));
    }
    return {};
}

// A "CNPJ" customer passes under any setting. For the others an empty PRS_ECNP or "N" switches the
// check off, "G" asks for the manager's password, and any other letter refuses outright. A
// password that is not given ends in the same refusal as those other letters.
Result<> TMovVendaPagtoConfirmaRules::tipoCliente()
{
    const QString tpc = texto("MOV_TPC");
    const QString ecnp = prop("PRS_ECNP");
    if (ecnp.isEmpty() || ecnp == QLatin1String("N") || tpc == QLatin1String("CNPJ"))
        return {};
    if (ecnp == QLatin1String("G")
        && m_servicos.pedeSenhaGerente(QStringLiteral("Venda não permitida para cliente com ") + tpc)) {
        // The note is written only after the password was accepted, so it stands as the record of
        // who let the sale through.
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para cliente ") + tpc + QStringLiteral(" liberada com senha gerente."),
                           tuGerente, tpVendaPagto, 0);
        return {};
    }
    return recusa(QStringLiteral("Venda não permitida para cliente ") + tpc + QStringLiteral(", favor verificar!"),
                  QStringLiteral("DBEColaborador"));
}

// Runs only when PRS_PCSB is above zero. A seller code that finds no employee is refused with the
// same text as an employee whose document fails its check digits.
Result<> TMovVendaPagtoConfirmaRules::vendedorCashback()
{
    if (Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_PCSB")) <= 0)
        return {};
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select FUN_INF from FUNCIONARIO where FUN_COD = ?"));
    st.setParam(0, m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_FUN"))->AsInteger());
    st.execute();
    if (!st.next() || !ValidaCPFouCNPJ(st.value(0).toString().trimmed()))
        return recusa(QStringLiteral("Vendedor não pode ter cpf inválido para venda com cashback, favor verificar!"),
                      QStringLiteral("DBEVendedor"));
    return {};
}

// The limit applies only when the payment rules say the discount base is restricted, that is, when
// some items take no discount. A discount equal to the base passes: with a base of 80.00, 80.00 is
// accepted and 80.01 is refused.
Result<> TMovVendaPagtoConfirmaRules::descontoBase()
{
    if (m_pagto.BaseRestrita() && moeda("MOV_DES") > m_pagto.BaseProduto())
        return recusa(QStringLiteral("O valor de desconto é maior que o valor total de produtos, favor verificar!"),
                      QStringLiteral("DBEDesconto"));
    return {};
}

// Finds out whether the way of paying needs a known customer. Cash needs one only when PRS_OCCD is
// "S". Store credit, payroll, bank slip, deposit and PIX amounts need one whatever the settings
// say, and the shopping credit follows its own settings further down.
Result<> TMovVendaPagtoConfirmaRules::clienteDasFormas()
{
    const QString inc = texto("MOV_INC");
    const QString forma = texto("MOV_FPA");
    if (prop("PRS_OCCD") == QLatin1String("S") && inc.isEmpty() && forma == QLatin1String("1"))
        return recusa(QStringLiteral("Cliente obrigatório para venda em dinheiro!"), QStringLiteral("DBEColaborador"));
    const bool creditoCliente = agregado("AgrCRD") > Currency() || agregado("AgrFLH") > Currency()
                                || agregado("AgrBOL") > Currency() || agregado("AgrDEP") > Currency()
                                || agregado("AgrPIX") > Currency();
    if ((creditoCliente || agregado("AgrCRS") > Currency() || moeda("TOTALPAGAR") < Currency()) && inc.isEmpty()) {
        if (creditoCliente)
            return recusa(QStringLiteral("Cliente obrigatório para venda!"), QStringLiteral("DBEColaborador"));
        // Reached with no customer when there is a shopping credit amount or a negative total, and
        // none of the amounts gathered in creditoCliente.
        if (forma == QLatin1String("5")) {
            // With "S" a customer document is required. With "N" a name typed in COL_RAZ will do,
            // which is why that refusal names the name field before the customer field. Any other
            // value asks for neither.
            const QString cccs = prop("PRS_CCCS");
            if (cccs == QLatin1String("S") || (cccs == QLatin1String("N") && texto("COL_RAZ").isEmpty()))
                return recusa(QStringLiteral("Cliente obrigatório para venda crediário shopping!"),
                              cccs == QLatin1String("N") ? QStringLiteral("DBENomeCliente|DBEColaborador")
                                                         : QStringLiteral("DBEColaborador"));
            // Without a customer the sale relies on the one set up in PRS_ICC, so the refusal
            // concerns the settings and points at no control of the form.
            if (prop("PRS_UCS") == QLatin1String("S") && prop("PRS_ICC").isEmpty())
                return recusa(QStringLiteral("Cliente crediário shopping não parametrizado!"), QString());
        }
    }
    return {};
}

Result<> TMovVendaPagtoConfirmaRules::contas()
{
    // An account of 0 means that none was chosen. Deposits (method 8) are held to this only when
    // PRS_OUDB is "S", while PIX lines (method 9) are held to it under every setting.
    const auto semConta = [](const TClientDataSet &p) {
        return p.FieldByName(QStringLiteral("MOP_CTA"))->AsInteger() == 0;
    };
    if (prop("PRS_OUDB") == QLatin1String("S") && parcelaCom(8, semConta))
        return recusa(QStringLiteral("Favor informar a conta do depósito bancário!"), QStringLiteral("DBGParcelas"));
    if (parcelaCom(9, semConta))
        return recusa(QStringLiteral("Favor informar a conta para o pix!"), QStringLiteral("DBGParcelas"));
    return {};
}

// Works on the flags of the payment rules themselves, through a reference, so what it changes here
// remains set for the form and for the rest of the confirmation. The three releases are
// independent questions, and the first one not granted ends the check.
Result<> TMovVendaPagtoConfirmaRules::restricoesCliente()
{
    TMarcasCliente &marcas = m_pagto.Marcas();
    const QString tpc = texto("MOV_TPC");
    const QString inc = texto("MOV_INC");
    const QString foco = QStringLiteral("DBEColaborador");
    // 26. The credit at stake against the customer's limits: the alert follows the answer.
    if ((prop("PRS_OFF") == QLatin1String("S") || prop("PRS_LVD") == QLatin1String("S")) && usaCredito()) {
        // The alert is replaced by the new answer, while Bloqueado can only be raised here. If a
        // first attempt goes over the limit and a second uses less credit, Bloqueado may still be
        // set but the alert is cleared, which is why the next check asks for both. If the settings
        // or the payment method make this step not apply, both flags keep what they held.
        marcas.AlertaCliente = !inc.isEmpty() && m_servicos.listaNegra(tpc, inc, valorCredito());
        // Over the limit with this sale's amount bars the customer as overdue instalments do:
        // the flag the payment form computed with nothing at stake cannot know it.
        marcas.Bloqueado = marcas.Bloqueado || marcas.AlertaCliente;
    }
    // 27. A barred customer may pay only with the tenders PRS_BLCF lists.
    if (marcas.AlertaCliente && marcas.Bloqueado) {
        // The position in this table is the digit looked for in PRS_BLCF, so the order must not
        // change. With PRS_BLCF at "02", amounts in AgrDIN (0) and AgrCRT (2) are accepted, while
        // an amount in AgrCHQ (1) makes the sale barred. An empty setting bars every tender with
        // an amount above zero.
        static const char *const agregados[] = {"AgrDIN", "AgrCHQ", "AgrCRT", "AgrCRD", "AgrCRS",
                                                "AgrFLH", "AgrBOL", "AgrDEP", "AgrPIX"};
        const QString liberadas = prop("PRS_BLCF");
        bool vedada = false;
        for (int k = 0; k < 9 && !vedada; ++k)
            vedada = agregado(agregados[k]) > Currency() && !liberadas.contains(QString::number(k));
        if (vedada) {
            // The amount put to the release leaves out AgrDIN and AgrCRT. With 100.00 in AgrDIN,
            // 50.00 in AgrCRT and 200.00 in AgrCRD it is 200.00. While there are no instalments
            // yet, the sale's total stands in for it.
            Currency valor = moeda("MOV_TOT");
            if (!m_venda.CDSParcelas().IsEmpty()) {
                valor = Currency();
                for (const char *a : {"AgrCHQ", "AgrCRD", "AgrCRS", "AgrFLH", "AgrBOL", "AgrDEP", "AgrPIX"})
                    valor += agregado(a);
            }
            // A true answer means the customer remains barred and leads to the refusal, the
            // opposite of what the method's name suggests. The two calls below are read the same
            // way. The refusal has no text, only a control to focus.
            if (m_cliente.LiberaClienteRestrito(QStringLiteral("PRS_BLC"), tpVendaPagto, valor))
                return recusa(QString(), foco);
        }
    }
    // 28, 29. Ended activities, an end date.
    if (marcas.AlertaCliente && marcas.EncAtividades
        && m_cliente.LiberaClienteRestrito(QStringLiteral("PRS_BLCE"), tpVendaPagto))
        return recusa(QString(), foco);
    // Unlike the check on ended activities, this one does not need the alert: the Inativo flag is
    // enough to ask for the release.
    if (marcas.Inativo && m_cliente.LiberaClienteRestrito(QStringLiteral("PRS_BLCI"), tpVendaPagto))
        return recusa(QString(), foco);
    return {};
}

// Adds to the customer's own restrictions the returned cheques and the issuer of the cheques.
// Everything that can ask for a password on these grounds is gathered here, after the checks in
// partesDaVenda that merely refuse.
Result<> TMovVendaPagtoConfirmaRules::restricoes()
{
    TMarcasCliente &marcas = m_pagto.Marcas();
    const QString tpc = texto("MOV_TPC");
    const QString inc = texto("MOV_INC");
    const QString foco = QStringLiteral("DBEColaborador");
    // 26-29. The credit at stake, the customer's restrictions.
    if (Result<> r = restricoesCliente(); !r)
        return r;
    // 30. Returned cheques of the customer.
    const QString achd = prop("PRS_ACHD");
    // Returned cheques matter only when this sale takes a credit risk again, so a sale paid in
    // full by card or cash does not reach the query. An empty PRS_ACHD counts as "N".
    if (usaCredito() && !achd.isEmpty() && achd != QLatin1String("N")) {
        int emitidos = 0, devolvidos = 0;
        // A false answer means there are returned cheques, and the two counters then feed the
        // texts below.
        if (!m_servicos.chequesDevolvidosCliente(tpc, inc, emitidos, devolvidos)) {
            if (achd == QLatin1String("S"))
                return recusa(QStringLiteral("Cliente com cheque(s) devolvido(s)!\nTotal emitido(s): ")
                                  + QString::number(emitidos) + QStringLiteral("\nTotal devolvido(s): ")
                                  + QString::number(devolvidos),
                              foco);
            if (achd == QLatin1String("L")) {
                if (!m_servicos.pedeSenhaGerente(QStringLiteral("Cliente com cheque(s) devolvido(s)")))
                    return recusa(QString(), foco);
                AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                                   QStringLiteral("Venda para cliente com cheque(s) devolvido(s) liberada com senha gerente."),
                                   tuGerente, tpVendaPagto, 0);
            }
            // Every mode still standing here goes through the authorisation gate. Under "L" the
            // password already accepted does not replace it: both must agree before the sale goes
            // on.
            const QString descricao = QStringLiteral("Venda para cliente ") + MascaraCPFCNPJ(inc, tpc) + QLatin1Char(' ')
                                    + texto("COL_RAZ") + QStringLiteral(" com cheque(s) devolvido(s)\nCheque(s) emitido(s): ")
                                    + QString::number(emitidos) + QStringLiteral("\nCheque(s) devolvido(s): ")
                                    + QString::number(devolvidos);
            if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_ACHD"), tpVendaPagto, descricao, m_venda.GetResumoVenda(),
                                             &m_venda.mOcorrenciaSenha))
                return recusa(QString(), foco);
        }
    }
    // 31. A barred issuer of the cheques.
    if (marcas.AlertaEmitente && agregado("AgrCHQ") > Currency())
        return liberaParte(false, texto("MOV_TPE"), texto("MOV_INE"), texto("MOV_NME"));
    return {};
}

// Decides whether a restricted party may take part, either the sale's issuer or an outside issuer
// of one cheque, following the letter in PRS_BLC. "S" shows the restriction and refuses. "L" asks
// for the manager's password before the gate. "V" asks for an operator after the gate. Any other
// letter leaves the decision to the gate alone.
Result<> TMovVendaPagtoConfirmaRules::liberaParte(bool terceiro, const QString &tipo, const QString &inscricao,
                                                  const QString &nome)
{
    const QString letra = prop("PRS_BLC");
    const QString foco = terceiro ? QStringLiteral("DBEInscricao") : QStringLiteral("DBEEmitente");
    const QString documento = MascaraCPFCNPJ(inscricao, tipo);
    const QString parte = terceiro ? QStringLiteral("terceiros") : QStringLiteral("emitente");
    if (letra == QLatin1String("S")) {
        m_servicos.listaNegraMsg(tipo, inscricao, terceiro ? QStringLiteral("Terceiros") : QStringLiteral("Emitente"),
                                 Currency());
        return recusa(QString(), foco);
    }
    // Only a password actually accepted is a manager's release.
    if (letra == QLatin1String("L")) {
        const QString titulo = terceiro
                                 ? QStringLiteral("Terceiros com restrições (") + documento + QLatin1Char(' ') + nome
                                       + QLatin1Char(')')
                                 : QStringLiteral("Emitente com Restrições");
        if (!m_servicos.pedeSenhaGerente(titulo))
            return recusa(QString(), foco);
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para ") + parte + QStringLiteral(" com restrições liberada com senha gerente."),
                           tuGerente, tpVendaPagto, 0);
    }
    if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_BLC"), tpVendaPagto,
                                     QStringLiteral("Venda para ") + parte + QLatin1Char(' ') + documento + QLatin1Char(' ')
                                         + nome + QStringLiteral(" com restrições"),
                                     m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha))
        return recusa(QString(), foco);
    // The operator is asked last, so nobody has to identify themselves for a sale that the gate
    // would refuse.
    if (letra == QLatin1String("V")) {
        int operador = 0;
        QString nomeOperador;
        // The subtitle is cut to 40 characters, so a long name loses its end but the document,
        // which comes first, remains readable.
        const QString subtitulo = terceiro ? (documento + QLatin1Char(' ') + nome).left(40) : QString();
        if (!m_visao.LiberaParte(terceiro ? QStringLiteral("Libera terceiros") : QStringLiteral("Libera emitente"),
                                 terceiro ? QStringLiteral("Terceiros bloqueado") : QStringLiteral("Emitente bloqueado"),
                                 subtitulo, operador, nomeOperador))
            return recusa(QString(), foco);
        TClientDataSet &cab = m_venda.CDSCadastro();
        // MOV_OLV is written to the header, which must be in edit or insert state to accept it,
        // and this method does not count on its caller for that.
        if (cab.State() == dsBrowse)
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_OLV"))->SetAsInteger(operador);
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para ") + parte + QStringLiteral(" com restrições liberada por ")
                               + QString::number(operador) + QStringLiteral(" - ") + nomeOperador + QLatin1Char('.'),
                           tuVendedor, tpVendaPagto, 0);
    }
    return {};
}

// Checks what the customer already owes, either in total or past due, depending on `atraso`. "A"
// only warns and "S" asks for the manager's password, and both go on to the authorisation gate.
// "B" refuses at once. Any other letter goes straight to the gate. `recusaUnica` changes nothing
// but the wording of the refusal at the gate.
Result<> TMovVendaPagtoConfirmaRules::crediario(bool atraso, bool recusaUnica)
{
    const QString modo = prop(atraso ? "PRS_BREA" : "PRS_BCR");
    if (modo.isEmpty() || modo == QLatin1String("N"))
        return {};
    // With nothing to pay the sale adds no new debt, so the open credit is not looked at. Overdue
    // credit is checked even then.
    if (!atraso && moeda("TOTALPAGAR") <= Currency())
        return {};
    // The customer's document is bound, never written into the statement.
    QString sql = QStringLiteral("select sum(REC_SLD) as EMABERTO from RECEBER where REC_TPC = ? and REC_INF = ? "
                                 "and REC_CTL = 2");
    if (atraso)
        sql += QStringLiteral(" and REC_DTV <= ?");
    FbStatement st(m_dm.Conexao().readTransaction(), sql);
    st.setParam(0, texto("MOV_TPC"));
    st.setParam(1, texto("MOV_INC"));
    // PRS_DBRA gives the customer some days of grace. With 5 days and today being 20 May,
    // instalments due up to 15 May count as overdue, and one due on 16 May does not.
    if (atraso)
        st.setParam(2, Relogio::hoje().addDays(-Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_DBRA"))));
    st.execute();
    // A sum over no rows comes back as one row holding null, so the null has to be turned into
    // zero before the comparison.
    const Currency aberto = st.next() && !st.value(0).isNull() ? st.value(0).value<Currency>() : Currency();
    if (aberto <= Currency())
        return {};
    const QString situacao = atraso ? QStringLiteral("em atraso") : QStringLiteral("em aberto");
    const QString foco = QStringLiteral("DBEColaborador");
    const QString recusado = QStringLiteral("Não é permitido realizar venda para cliente com crediário ") + situacao
                           + QStringLiteral(", favor verificar!");
    if (modo == QLatin1String("A"))
        Messages::information(QStringLiteral("Cliente com crediário ") + situacao + QStringLiteral(", favor verificar!"));
    else if (modo == QLatin1String("B"))
        return recusa(recusado, foco);
    else if (modo == QLatin1String("S")) {
        if (!m_servicos.pedeSenhaGerente(QStringLiteral("Cliente com crediário ") + situacao + QLatin1Char('.')))
            return recusa(recusado, foco);
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para cliente com crediário ") + situacao
                               + QStringLiteral(" liberada com senha gerente."),
                           tuGerente, tpVendaPagto, 0);
    }
    if (!m_servicos.autorizaOperacao(QLatin1String(atraso ? "PRS_BREA" : "PRS_BCR"), tpVendaPagto,
                                     QStringLiteral("Venda para cliente com crediário ") + situacao,
                                     m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha))
        return recusa(recusaUnica ? recusado
                                  : QStringLiteral("Não é Permitido realizar venda para cliente com crediário ")
                                        + situacao + QStringLiteral(", favor verificar!"),
                      foco);
    return {};
}

// The employee check reports through `funcionario` whether it applied. If it did, its result is
// final: an employee within the employee limit is not measured against the customers' maximum, the
// condition's tolerance or the tiers. For everybody else the three remaining checks run in turn.
Result<> TMovVendaPagtoConfirmaRules::descontos()
{
    bool funcionario = false;
    if (Result<> r = descontoFuncionario(funcionario); !r || funcionario)
        return r;
    if (Result<> r = descontoCliente(true); !r)
        return r;
    if (Result<> r = descontoCondicao(); !r)
        return r;
    return validaDesconto();
}

// `funcionario` is set before the limit is compared, so it is true for an employee who is within
// the limit, for one released above it and for one refused. That is how descontos knows to stop
// here.
Result<> TMovVendaPagtoConfirmaRules::descontoFuncionario(bool &funcionario)
{
    const QString forma = texto("MOV_FPA");
    const Currency percentual = moeda("DESPAUTA") + moeda("CDP_DES");
    // 35. Employees have their own maximum; it replaces the customers' and the condition's.
    const Currency maximoFuncionario = propMoeda("PRS_PMDF");
    // PRS_FDMF lists the payment methods by their number minus one. Method "4" is looked up as
    // "3", so a setting of "03" covers methods 1 and 4. An empty method gives -1, and the rule
    // then does not apply.
    const int digito = forma.toInt() - 1;
    funcionario = maximoFuncionario > Currency() && digito >= 0 && prop("PRS_FDMF").contains(QString::number(digito))
                  && funcionarioAtivo(texto("MOV_TPC"), texto("MOV_INC"));
    if (!funcionario || percentual <= maximoFuncionario)
        return {};
    TValidaVendaRules valida(m_dm, m_servicos, m_venda.mOcorrenciaSenha);
    if (!valida.LiberaDescontoFuncionario(m_venda.GetResumoVenda()))
        return recusa(QStringLiteral("Desconto acima do máximo permitido para funcionário ")
                          + FormatFloat(QStringLiteral(",0.00 %"), maximoFuncionario)
                          + QStringLiteral(", favor verificar."),
                      QStringLiteral("DBEPerDesconto"));
    return {};
}

// The percentage compared is the price list's discount plus the condition's. With a maximum of
// 10.00, 6.00 plus 4.00 passes and 6.00 plus 4.01 needs a release. The check also wants a discount
// value above zero in MOV_DES, so a percentage without an amount is let through.
Result<> TMovVendaPagtoConfirmaRules::descontoCliente(bool ocorrenciaOperador)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    const Currency percentual = moeda("DESPAUTA") + moeda("CDP_DES");
    const QString foco = QStringLiteral("DBEPerDesconto");
    // 36. The customers' maximum.
    const Currency maximo = propMoeda("PRS_PMD");
    if (maximo <= Currency() || moeda("MOV_DES") <= Currency() || percentual <= maximo)
        return {};
    const QString m = FormatFloat(QStringLiteral(",0.00 %"), maximo);
    const QString recusado =
        QStringLiteral("Desconto acima do máximo permitido para cliente ") + m + QStringLiteral(", favor verificar.");
    const QString modo = prop("PRS_BPMD");
    if (modo == QLatin1String("S"))
        return recusa(recusado, foco);
    // "L" and "V" both leave their text in MOV_OB2 so that the release goes with the sale, which
    // needs the header in an editable state. `ocorrenciaOperador` decides only whether the
    // operator's release is also written as an occurrence.
    if (modo == QLatin1String("L")) {
        if (!m_servicos.pedeSenhaGerente(QStringLiteral("Desconto acima do máximo permitido para cliente")))
            return recusa(recusado, foco);
        const QString t = QStringLiteral("Desconto acima do máximo permitido liberado com senha gerente.");
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha, t, tuGerente, tpVendaPagto, 0);
        cab.FieldByName(QStringLiteral("MOV_OB2"))->SetAsString(t);
    } else if (modo == QLatin1String("V")) {
        QString operador;
        if (!m_servicos.informaOperador(QStringLiteral("Desconto acima do máximo permitido para cliente"), operador))
            return recusa(recusado, foco);
        const QString t = QStringLiteral("Desconto acima do máximo permitido liberado pelo operador ") + operador;
        cab.FieldByName(QStringLiteral("MOV_OB2"))->SetAsString(t);
        if (ocorrenciaOperador)
            AdicionaOcorrencia(m_venda.mOcorrenciaSenha, t + QLatin1Char('.'), tuVendedor, tpVendaPagto, 0);
    }
    // Also reached when PRS_BPMD holds none of the letters above, in which case the gate alone
    // decides.
    if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_BPMD"), tpVendaPagto,
                                     QStringLiteral("Desconto acima do máximo permitido para cliente ") + m,
                                     m_venda.GetResumoVenda(), &m_venda.mOcorrenciaSenha))
        return recusa(recusado, foco);
    return {};
}

// Allows the discount registered for the payment condition plus a tolerance. With 5.00 on the
// condition and a tolerance of 3.00 the limit is 8.00, so a CDP_DES of 8.00 passes and 8.01 is
// refused. No password can release it here.
Result<> TMovVendaPagtoConfirmaRules::descontoCondicao()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // 37. The condition's own discount plus the shop's tolerance.
    const Currency maximo = propMoeda("PRS_PMD");
    const Currency tolerancia = propMoeda("PRS_LDMP");
    // A tolerance that does not exceed the customers' maximum is ignored, so the rule comes into
    // play only where the tolerance is the wider of the two.
    if (chaveInstalacaoLigada(QStringLiteral("IsentaLimiteDescontoCondicao")) || tolerancia <= Currency()
        || tolerancia <= maximo)
        return {};
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CDP_DES, CDP_DEA from CONDICAOPAGTO where CDP_COD = ? and CDP_FLJ = ?"));
    st.setParam(0, cab.FieldByName(QStringLiteral("MOV_CDP"))->AsInteger());
    st.setParam(1, cab.FieldByName(QStringLiteral("MOV_FLJ"))->AsInteger());
    st.execute();
    if (st.next()) {
        // The sale's price list picks the column: "V" in MOV_VAV takes CDP_DES, anything else
        // takes CDP_DEA. Both sides are rounded to two places before they are compared, so smaller
        // fractions cannot cause a refusal. A condition that is not found sets no limit.
        const Currency daCondicao = st.value(texto("MOV_VAV") == QLatin1String("V") ? 0 : 1).value<Currency>();
        const Currency limite = (daCondicao + tolerancia).roundTo(2);
        if (limite < moeda("CDP_DES").roundTo(2))
            return recusa(QStringLiteral("Desconto acima de ") + FormatFloat(QStringLiteral(",0.00 %"), limite)
                              + QStringLiteral(" não é permitido, favor verificar!"),
                          QStringLiteral("DBEPerDesconto"));
    }
    return {};
}

// Hands the header's figures to the sale's validation rules. The percentage passed is the
// condition's alone, without the price list's discount that descontoCliente adds to it.
Result<> TMovVendaPagtoConfirmaRules::validaDesconto()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    // 38. The condition's tiers by net value.
    TValidaVendaRules valida(m_dm, m_servicos, m_venda.mOcorrenciaSenha);
    TDadosVenda dados;
    dados.Pauta = texto("MOV_VAV");
    dados.VlrLiquido = moeda("LIQUIDO");
    dados.PercDesconto = moeda("CDP_DES");
    dados.Condicao = cab.FieldByName(QStringLiteral("MOV_CDP"))->AsInteger();
    dados.Forma = cab.FieldByName(QStringLiteral("MOV_FLJ"))->AsInteger();
    // The failure is wrapped again with its own message so that the focus is stored too, which
    // returning it directly would not do.
    if (Result<> r = valida.ValidaDesconto(dados); !r)
        return recusa(r.message(), QStringLiteral("DBEPerDesconto"));
    return {};
}

// Looks for the first limit that the purchase exceeds and settles the matter on that one. The
// order differs from the other releases: the authorisation gate comes before the letter in
// PRS_ULCF is read, so even under "S" the gate is asked before the refusal. When neither limit is
// exceeded the method ends without any prompt.
Result<> TMovVendaPagtoConfirmaRules::limitesFuncionario()
{
    TValidaVendaRules valida(m_dm, m_servicos, m_venda.mOcorrenciaSenha);
    // The credit limit is asked only when the annual purchases are within theirs.
    for (const TLimiteFuncionario limite : {TLimiteFuncionario::CompraAnual, TLimiteFuncionario::Credito}) {
        const TRetornoSaldoFuncionario r =
            valida.Excedido(limite, m_venda.CDSParcelas(), texto("MOV_TPC"), texto("MOV_INC"), moeda("TOTALPAGAR"));
        if (!r.Bloqueado)
            continue;
        const bool anual = limite == TLimiteFuncionario::CompraAnual;
        if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_ULCF"), tpVendaPagto, r.Mensagem, m_venda.GetResumoVenda(),
                                         &m_venda.mOcorrenciaSenha))
            return recusa(r.Mensagem, QString());
        const QString modo = prop("PRS_ULCF");
        if (modo == QLatin1String("S"))
            return recusa(r.Mensagem, QString());
        // Only a password actually accepted is a manager's release; the credit limit's note is the
        // bare message, so it is written for a release by the gate alone too.
        if (modo == QLatin1String("L")) {
            if (!m_servicos.pedeSenhaGerente(r.Mensagem))
                return recusa(QString(), QStringLiteral("DBEColaborador"));
            AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                               anual ? r.Mensagem + QStringLiteral(" liberada com senha gerente.") : r.Mensagem,
                               tuGerente, tpVendaPagto, 0);
        } else if (!anual) {
            AdicionaOcorrencia(m_venda.mOcorrenciaSenha, r.Mensagem, tuGerente, tpVendaPagto, 0);
        }
        return {};
    }
    return {};
}

// The defaults are written before the customer is looked up, so a state or taxpayer mark left by a
// customer chosen earlier does not pass to this sale. They stay in place for a payroll sale, for a
// sale without a customer and for a customer who is not registered.
void TMovVendaPagtoConfirmaRules::dadosFiscais()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    cab.FieldByName(QStringLiteral("CONTRIBUINTE"))->SetAsString(QStringLiteral("N"));
    cab.FieldByName(QStringLiteral("ESTADO"))->SetAsString(QString());
    cab.FieldByName(QStringLiteral("ALIQUOTAICMS"))->SetAsCurrency(Currency());
    if (texto("MOV_FPA") == QLatin1String("6") || texto("MOV_INC").isEmpty())
        return;
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CLI_ICM, CLI_INE, MUN_EST from CLIENTE "
                                  "left outer join MUNICIPIO on MUN_COD = CLI_MUN where CLI_TIP = ? and CLI_INF = ?"));
    st.setParam(0, texto("MOV_TPC"));
    st.setParam(1, texto("MOV_INC"));
    st.execute();
    if (!st.next())
        return;
    // Only "S" marks a taxpayer, and null or any other value becomes "N". The municipality comes
    // through an outer join, so a customer without one still gets this data, with the state empty.
    cab.FieldByName(QStringLiteral("CONTRIBUINTE"))
        ->SetAsString(st.value(0).toString().trimmed() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
    cab.FieldByName(QStringLiteral("INSCRICAO"))->SetAsString(st.value(1).toString().trimmed());
    cab.FieldByName(QStringLiteral("ESTADO"))->SetAsString(st.value(2).toString().trimmed());
}

// Walks the cheque rows to check, sign and screen each one in a single pass. The caller supplies
// the text for a missing agency and decides with `emitentes` whether the issuers are screened. A
// refusal leaves the cursor on the cheque concerned, so the control in focus shows that cheque,
// and the cursor returns to the first row only when all of them pass.
Result<> TMovVendaPagtoConfirmaRules::cheques(const QString &faltaAgencia, bool emitentes)
{
    if (agregado("AgrCHQ") <= Currency())
        return {};
    TClientDataSet &p = m_venda.CDSParcelas();
    // The main switch for cheque data. While it is off the four settings for bank, agency, account
    // and number are ignored, but the cheques are still signed and screened.
    const bool exige = prop("PRS_GICV") == QLatin1String("S");
    for (p.First(); !p.Eof(); p.Next()) {
        if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() != 2)
            continue;
        const auto vazio = [&p](const char *c) { return p.FieldByName(QLatin1String(c))->AsString().trimmed().isEmpty(); };
        if (exige) {
            if (prop("PRS_CHQB") == QLatin1String("S") && vazio("CHQ_BCO"))
                return recusa(QStringLiteral("Favor informar o banco do cheque!"), QStringLiteral("DBEBanco"));
            if (prop("PRS_CHQA") == QLatin1String("S") && vazio("CHQ_AGE"))
                return recusa(faltaAgencia, QStringLiteral("DBEAgencia"));
            if (prop("PRS_CHQC") == QLatin1String("S") && vazio("CHQ_CTA"))
                return recusa(QStringLiteral("Favor informar a conta do cheque!"), QStringLiteral("DBEConta"));
            if (prop("PRS_CHQN") == QLatin1String("S") && p.FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger() == 0)
                return recusa(QStringLiteral("Favor informar o número do cheque!"), QStringLiteral("DBENumero"));
        }
        // Signing has to come before the screening: a cheque without an issuer of its own receives
        // the sale's issuer here, and emitenteCheque then has a document to look up.
        assinaCheque(p);
        // The outside cheque's issuer may be barred too.
        if (emitentes) {
            if (Result<> r = emitenteCheque(p); !r)
                return r;
        }
    }
    p.First();
    return {};
}

// A cheque without an issuer document passes, and so does an issuer the restriction lookup does
// not flag. The lookup is made with an amount of zero, so the value of the cheque plays no part in
// it.
Result<> TMovVendaPagtoConfirmaRules::emitenteCheque(TClientDataSet &p)
{
    const QString eti = textoCampo(p, "CHQ_ETI");
    const QString ein = textoCampo(p, "CHQ_EIN");
    if (ein.isEmpty() || !m_servicos.listaNegra(eti, ein, Currency()))
        return {};
    // The caller is in the middle of a walk over this same dataset while the release may open
    // dialogs, so the position is saved and put back. The result waits in a variable so that the
    // cursor is restored on a refusal too.
    const TBookmark cheque = p.GetBookmark();
    const Result<> r = liberaParte(true, eti, ein, textoCampo(p, "CHQ_ENO"));
    if (p.BookmarkValid(cheque))
        p.GotoBookmark(cheque);
    return r;
}

// Fills a cheque still marked "N" in CHQ_TER with the sale's issuer. The mark becomes "S" in the
// same edit, so a second confirmation does not write the row again, and an issuer typed for a
// cheque with another mark is not replaced.
void TMovVendaPagtoConfirmaRules::assinaCheque(TClientDataSet &p)
{
    if (textoCampo(p, "CHQ_TER") != QLatin1String("N") || texto("MOV_INE").isEmpty())
        return;
    p.Edit();
    p.FieldByName(QStringLiteral("CHQ_TER"))->SetAsString(QStringLiteral("S"));
    p.FieldByName(QStringLiteral("CHQ_ENO"))->SetAsString(texto("MOV_NME"));
    p.FieldByName(QStringLiteral("CHQ_ETI"))->SetAsString(texto("MOV_TPE"));
    p.FieldByName(QStringLiteral("CHQ_EIN"))->SetAsString(texto("MOV_INE"));
    p.Post();
}

// A cheque is identified by bank, agency, account and number together. If one of them is missing
// it cannot be compared and is not a duplicate, so two blank cheques in one sale do not clash.
bool TMovVendaPagtoConfirmaRules::chequeDuplicado(const TClientDataSet &p, QStringList &vistos) const
{
    const QString bco = textoCampo(p, "CHQ_BCO");
    const QString age = textoCampo(p, "CHQ_AGE");
    const QString cta = textoCampo(p, "CHQ_CTA");
    const int nro = p.FieldByName(QStringLiteral("CHQ_NRO"))->AsInteger();
    if (bco.isEmpty() || age.isEmpty() || cta.isEmpty() || nro == 0)
        return false;
    // The separator keeps the parts from running together: without it agency "12" with account "3"
    // would give the same key as agency "1" with account "23".
    const QString chave =
        bco + QLatin1Char('|') + age + QLatin1Char('|') + cta + QLatin1Char('|') + QString::number(nro);
    // The cheques of this sale are compared first because they are not stored yet and the query
    // cannot find them. The query runs only when the sale itself shows no repeat.
    bool duplicado = vistos.contains(chave);
    if (!duplicado) {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 1 from CHEQUE where CHQ_BCO = ? and CHQ_AGE = ? and CHQ_CTA = ? "
                                      "and CHQ_NRO = ?"));
        st.setParam(0, bco);
        st.setParam(1, age);
        st.setParam(2, cta);
        st.setParam(3, nro);
        st.execute();
        duplicado = st.next();
    }
    vistos << chave;
    return duplicado;
}

// Clears MOP_VLC on the card rows. totais calls it as its last step, after all its refusals, so a
// sale that is sent back keeps the values. The rows that parcelaCartao builds later receive the
// field anew.
void TMovVendaPagtoConfirmaRules::zeraValorCartoes()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    for (p.First(); !p.Eof(); p.Next()) {
        if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 3) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_VLC"))->SetAsCurrency(Currency());
            p.Post();
        }
    }
    p.First();
}

// Compares the amounts of the sale with one another, each rounded to cents so that hidden
// fractions cannot tip a comparison. It relies on cheques having completed the cheque rows, since
// the bank data is what identifies a duplicate.
Result<> TMovVendaPagtoConfirmaRules::totais()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    // The same cheque twice: already stored, or twice in this sale.
    QStringList vistos;
    for (p.First(); !p.Eof(); p.Next()) {
        if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 2 && chequeDuplicado(p, vistos)) {
            p.First();
            return recusa(QStringLiteral("Pagamento com cheque duplicado, favor verificar"), QStringLiteral("DBEBanco"));
        }
    }
    p.First();
    const QString grade = QStringLiteral("DBGParcelas");
    const Currency top = moeda("MOV_TOP").roundTo(2);
    const Currency tot = moeda("MOV_TOT").roundTo(2);
    const Currency liquido = moeda("LIQUIDO").roundTo(2);
    const Currency troco = moeda("Troco").roundTo(2);
    const int ttc = m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_TTC"))->AsInteger();
    // Equality is refused too: on products of 100.00 a surcharge of 99.99 passes and 100.00 does
    // not.
    if (moeda("MOV_ACR").roundTo(2) >= top)
        return recusa(QStringLiteral("Acréscimo não pode ser igual ou superior ao total dos produtos!"),
                      QStringLiteral("DBEAcrescimo"));
    if (moeda("TOTALPAGAR") < Currency()) {
        // A negative total means the customer gives back more than is bought. PRS_DSV says how the
        // difference may be returned: "N" forbids it, "T" wants kind 1, "C" and "P" want kind 2,
        // and "S" accepts any kind as long as one is chosen.
        const QString dsv = prop("PRS_DSV");
        if (dsv == QLatin1String("N") || liquido >= Currency())
            return recusa(QStringLiteral("Total da venda não pode ser inferior a R$ 0.00!"), grade);
        // The change cannot exceed what is owed to the customer. With a net value of -30.00,
        // change of 30.00 passes and 30.01 is refused.
        if (troco > -liquido)
            return recusa(QStringLiteral("Troco não pode ser superior ao total dos produtos!"), grade);
        const QString forma = QStringLiteral("DBEForma");
        if (dsv == QLatin1String("T") && ttc != 1)
            return recusa(QStringLiteral("Troco somente em dinheiro, favor verificar o tipo do troco informado!"), forma);
        if (dsv == QLatin1String("C") && ttc != 2)
            return recusa(QStringLiteral("Troco somente em crédito no crediário/folha, favor verificar o tipo do troco "
                                         "informado!"),
                          forma);
        if (dsv == QLatin1String("S") && ttc == 0)
            return recusa(QStringLiteral("Troco somente em dinheiro ou crédito no crediário/folha, favor verificar o tipo "
                                         "do troco informado!"),
                          forma);
        if (dsv == QLatin1String("P") && ttc != 2)
            return recusa(QStringLiteral("Troca somente em crédito no cred shop, favor verificar o tipo do troco informado!"),
                          forma);
    }
    const Currency des = moeda("MOV_DES").roundTo(2);
    // The limit is the net value plus MOV_ACR and MOV_VFR, less MOV_CSB: 100.00 + 5.00 + 10.00 -
    // 3.00 allows a discount of up to 112.00. Asking first for a discount above zero keeps a sale
    // with returns, whose net value can be negative, from being refused when it has no discount.
    if (des > Currency() && des > (moeda("LIQUIDO") + moeda("MOV_ACR") + moeda("MOV_VFR") - moeda("MOV_CSB")).roundTo(2))
        return recusa(QStringLiteral("Desconto não pode ser superior ao total dos produtos!"), QStringLiteral("DBEDesconto"));
    const int forma = texto("MOV_FPA").toInt();
    const Currency crt = agregado("AgrCRT").roundTo(2);
    const Currency crd = agregado("AgrCRD").roundTo(2);
    if (forma == 3 && crt > tot)
        return recusa(QStringLiteral("Total pago com cartão não pode ser superior ao total da venda!"), grade);
    // Paying more than the total is accepted here, as the difference may be change, and paying
    // less is not. A sale without instalment rows skips the comparison.
    if (!p.IsEmpty() && agregado("AgrTotal").roundTo(2) < tot)
        return recusa(QStringLiteral("Total pago não pode ser inferior ao total da venda!"), grade);
    if (forma >= 4 && forma <= 8 && crd > tot)
        return recusa(QStringLiteral("Total pago com crediário não pode ser superior ao total da venda!"), grade);
    // Applies to every method and catches what the single checks let through: on a total of
    // 100.00, 60.00 by card and 50.00 on credit are each within it, but together they make 110.00.
    if (crt + crd > tot)
        return recusa(QStringLiteral("Total pago com cartão + crediário não pode ser superior ao total da venda!"), grade);
    zeraValorCartoes();
    return {};
}

// Fills the card contract of a sale paid by card when the multi-card dialog is in use, taking the
// lowest code that meets the condition. `contratos` becomes part of the statement itself, so it
// must be a condition written in the code, as Operador's is, and not something typed. With no
// contract found MOV_ADC keeps its value.
void TMovVendaPagtoConfirmaRules::administradorCartao(const QString &contratos)
{
    if (texto("MOV_FPA") != QLatin1String("3") || prop("PRS_CMV") != QLatin1String("S"))
        return;
    FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select first 1 CTC_COD from CONTRATOCARTAO where ")
                                                         + contratos + QStringLiteral(" order by CTC_COD"));
    st.execute();
    if (st.next()) {
        TClientDataSet &cab = m_venda.CDSCadastro();
        if (cab.State() == dsBrowse)
            cab.Edit();
        cab.FieldByName(QStringLiteral("MOV_ADC"))->SetAsInteger(st.value(0).toInt());
    }
}

Result<> TMovVendaPagtoConfirmaRules::Operador()
{
    administradorCartao(QStringLiteral("CTC_STS <> 3"));
    return operadorVenda();
}

// With PRS_ISVV at "S" the operator is asked, and giving up ends in a failure without text that
// leaves the focus as it was. Otherwise the operator is the employee of the open cash register, or
// 0 when there is none. An answer that is not a number also becomes 0.
Result<> TMovVendaPagtoConfirmaRules::operadorVenda()
{
    if (prop("PRS_ISVV") == QLatin1String("S")) {
        QString operador;
        if (!m_servicos.informaOperador(QStringLiteral("Informa operador"), operador))
            return Failure(QString());
        m_venda.mOperador = operador.trimmed().toInt();
        return {};
    }
    const TClientDataSet &caixa = m_dm.CDSCaixa();
    m_venda.mOperador = caixa.Active() && !caixa.IsEmpty() ? caixa.FieldByName(QStringLiteral("CXA_FUN"))->AsInteger() : 0;
    return {};
}

// Gives a charge id to each PIX line that lacks one, first from charges already paid and then by a
// new charge. Without a valid contract number in PRS_CZOV the sale goes on with its lines
// untouched. Each id is posted as soon as it is known, so if a later line fails, a repeated call
// skips the lines already settled and does not charge them again.
Result<> TMovVendaPagtoConfirmaRules::Pix(TDialogoPix &dialogo)
{
    bool ok = false;
    const int contrato = prop("PRS_CZOV").toInt(&ok);
    if (!ok || contrato <= 0)
        return {};
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!p.Active() || p.IsEmpty())
        return {};
    const TClientDataSet &cab = m_venda.CDSCadastro();
    const QString filial = prop("FIL_INF");
    // The branch's document is masked by its length: more than 11 digits is treated as a CNPJ,
    // otherwise as a CPF.
    const QString descricao = QStringLiteral("Compra na ") + prop("FIL_RAZ") + QStringLiteral(" - ")
                              + MascaraCPFCNPJ(filial, filial.size() > 11 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // The sale's charges already paid that no line holds (a rebuild of the lines dropped their
    // id) go back on a line of the same account and value instead of a second charge.
    const int mov = cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    dialogo.ReleCobrancas(mov);
    QList<TVOPix> pagos = TDAOPix(m_dm.Conexao()).Pagos(mov);
    for (p.First(); !p.Eof(); p.Next()) {
        // A paid charge whose id is already on a line is taken off the list, so it cannot be
        // matched a second time. What is left is money received that no line accounts for.
        const QString id = p.FieldByName(QStringLiteral("MOP_IPX"))->AsString().trimmed();
        pagos.removeIf([&id](const TVOPix &x) { return x.Id == id; });
    }
    // Prepared once and run for each line with its own account. It has to be closed after each use
    // before the next line can run it again.
    FbStatement conta(m_dm.Conexao().readTransaction(),
                      QStringLiteral("select first 1 CTA_COD from CONTA inner join CONTRATOZOVCONTAS on SPC_CTA = "
                                     "CTA_COD and SPC_ZOV = ? where CTA_COD = ? and CTA_SIT = 'A'"));
    for (p.First(); !p.Eof(); p.Next()) {
        if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() != 9
            || !p.FieldByName(QStringLiteral("MOP_IPX"))->AsString().trimmed().isEmpty())
            continue;
        const int cta = p.FieldByName(QStringLiteral("MOP_CTA"))->AsInteger();
        const Currency valor = p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
        // The match needs the same account and the same value in cents. The charge is then erased
        // from the list, so it serves one line only: with one paid charge of 50.00 and two lines
        // of 50.00, the first takes its id and the second is charged.
        const auto pago = std::find_if(pagos.begin(), pagos.end(), [&](const TVOPix &x) {
            return x.Conta == cta && x.Valor.roundTo(2) == valor.roundTo(2);
        });
        if (pago != pagos.end()) {
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_IPX"))->SetAsString(pago->Id);
            p.Post();
            pagos.erase(pago);
            continue;
        }
        // Money the customer already paid by PIX that no line takes: a new charge would take it
        // twice, so the cashier puts the paid amount back on a line first.
        if (!pagos.isEmpty())
            return recusa(QStringLiteral("Existe pagamento PIX já recebido nesta venda (cobrança %1 de R$ %2), "
                                         "informe uma parcela PIX com este valor!")
                              .arg(pagos.first().Id, FormatFloat(QStringLiteral(",0.00"), pagos.first().Valor)),
                          QStringLiteral("DBGParcelas"));
        conta.setParam(0, contrato);
        conta.setParam(1, cta);
        conta.execute();
        // An account that is inactive or not tied to the contract cannot be charged from here. Its
        // line stays without an id and the sale is not refused for it.
        const bool habilitada = conta.next();
        conta.close();
        if (!habilitada)
            continue;
        TVOPix pix;
        pix.Conta = cta;
        pix.Valor = p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
        pix.Descricao = descricao;
        pix.Duracao = 3600;
        pix.NomeCliente = cab.FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed();
        pix.InscricaoCliente = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
        pix.Movimento = mov;
        const QString id = dialogo.CobraPix(pix);
        // An empty id means that no charge came out of the dialog. The line keeps its blank id and
        // will be offered again at the next attempt.
        if (id.isEmpty())
            return recusa(QString(), QStringLiteral("DBGParcelas"));
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_IPX"))->SetAsString(id);
        p.Post();
    }
    // Catches paid charges that remain after the last line, for example when the operator replaced
    // a paid PIX line with cash. The test inside the loop does not see that case, because it is
    // reached only by PIX lines without an id.
    if (!pagos.isEmpty())
        return recusa(QStringLiteral("Existe pagamento PIX já recebido nesta venda (cobrança %1 de R$ %2), "
                                     "informe uma parcela PIX com este valor!")
                          .arg(pagos.first().Id, FormatFloat(QStringLiteral(",0.00"), pagos.first().Valor)),
                      QStringLiteral("DBGParcelas"));
    return {};
}

bool TMovVendaPagtoConfirmaRules::OfereceAutenticacao() const
{
    const QString forma = texto("MOV_FPA");
    // The test for an empty method is needed because an empty string sorts before "7" and would
    // otherwise pass as a method that can be authenticated.
    return prop("PRS_UTDS") == QLatin1String("3") && !forma.isEmpty() && forma < QLatin1String("7");
}

// Numbers the rows that `conta` accepts from 1 upwards and leaves the others alone. When only
// positive methods count, rows of methods 1, -1 and 4 become number 1, unchanged, and number 2.
void TMovVendaPagtoConfirmaRules::renumera(const std::function<bool(int forma)> &conta)
{
    TClientDataSet &p = m_venda.CDSParcelas();
    // In the rows' own order: an index on the number would move them while they are renumbered.
    const QString indice = p.IndexFieldNames();
    p.SetIndexFieldNames(QString());
    int nro = 0;
    for (p.First(); !p.Eof(); p.Next()) {
        if (!conta(p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger()))
            continue;
        p.Edit();
        p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(++nro);
        p.Post();
    }
    // The index comes back only after the last row is posted, and the rows are then ordered by
    // their new numbers.
    p.SetIndexFieldNames(indice);
}

// Appends one card instalment built from the current row of `origem`. Both the multi-card dataset
// and the TEF dataset are passed in, so they must offer the same field names. The caller walks the
// source and chooses the number and the method: 10 from Cartoes for cards already charged, 3 from
// linhasMultiCartao.
void TMovVendaPagtoConfirmaRules::parcelaCartao(TClientDataSet &origem, int numero, int forma)
{
    TClientDataSet &p = m_venda.CDSParcelas();
    const auto m = [&origem](const char *c) { return origem.FieldByName(QLatin1String(c)); };
    // The 0 passed as the current kind comes back for a transaction outside 1 to 6, and MOP_TCT is
    // then left unset further down.
    const TTipoCartao tipo = TipoCartao(m("CRT_TRS")->AsInteger(), 0);
    p.Append();
    p.FieldByName(QStringLiteral("MOP_MOV"))
        ->SetAsInteger(m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger());
    p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(numero);
    p.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(m("CRT_VLR")->AsCurrency());
    // A kind without a due date of its own (a wallet payment) falls due today: an instalment
    // always has one.
    p.FieldByName(QStringLiteral("MOP_DTV"))
        ->SetValue(m("CRT_DVE")->IsNull() ? Relogio::hoje() : m("CRT_DVE")->AsDate());
    p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(forma);
    p.FieldByName(QStringLiteral("MOP_ADC"))->SetAsInteger(m("CRT_RED")->AsInteger());
    p.FieldByName(QStringLiteral("MOP_BAN"))->SetAsInteger(m("CRT_BAN")->AsInteger());
    p.FieldByName(QStringLiteral("MOP_NPC"))->SetAsInteger(m("CRT_PAR")->AsInteger());
    p.FieldByName(QStringLiteral("MOP_TPC"))->SetAsInteger(m("CRT_TPAR")->AsInteger());
    // For rows from the multi-card dataset this is the value of the whole card, whereas MOP_VLR
    // holds the instalment. A card of 100.00 in three parts gives rows of 33.33 or 33.34 in
    // MOP_VLR, all with 100.00 in MOP_VLC.
    p.FieldByName(QStringLiteral("MOP_VLC"))->SetAsCurrency(m("VALOR")->AsCurrency());
    p.FieldByName(QStringLiteral("MOP_NSU"))->SetAsString(m("CRT_NSU")->AsString());
    p.FieldByName(QStringLiteral("MOP_AUT"))->SetAsString(m("AUTORIZACAO")->AsString());
    const QString integracao = m("INTEGRACAO")->AsString().trimmed();
    // A blank mark falls back to "2", the same value Cartoes gives to the card it proposes itself.
    p.FieldByName(QStringLiteral("MOP_INT"))->SetAsString(integracao.isEmpty() ? QStringLiteral("2") : integracao);
    p.FieldByName(QStringLiteral("MOP_NFE"))->SetAsString(tipo.MOP_NFE);
    if (tipo.MOP_TCT)
        p.FieldByName(QStringLiteral("MOP_TCT"))->SetAsInteger(tipo.MOP_TCT);
    p.FieldByName(QStringLiteral("MOP_CTC"))->SetAsInteger(m("CRT_RED")->AsInteger());
    // The brand's fiscal code, when the brand is registered.
    FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select BDC_NFE from BANDEIRACARTAO where BDC_COD = ?"));
    st.setParam(0, m("CRT_BAN")->AsInteger());
    st.execute();
    if (st.next())
        p.FieldByName(QStringLiteral("MOP_BDC"))->SetAsString(st.value(0).toString().trimmed());
    p.Post();
}

// Prepares the accepted sale for storing and printing. The cash register is tested before anything
// is written, so a refusal there leaves header and rows as they were. The row steps then follow a
// fixed order: the multi-card rows, the TEF rows, and the gift cards, which are numbered after all
// the others. Authentication comes last because it sends the finished rows.
Result<> TMovVendaPagtoConfirmaRules::Finaliza(bool ecf, const QString &notaManual, bool autentica)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &p = m_venda.CDSParcelas();
    if (!caixaAceita())
        return Failure(QString());
    const QString nota = notaManual.trimmed();
    if (!nota.isEmpty() && texto("MOV_INC").isEmpty())
        return recusa(QStringLiteral("Informe o cliente para nota fiscal manual!"), QStringLiteral("DBEColaborador"));
    if (cab.State() == dsBrowse)
        cab.Edit();
    if (!nota.isEmpty())
        cab.FieldByName(QStringLiteral("MOV_DOC"))->SetAsString(nota);
    // The rows rewritten here are the form's own, not the cashier's grid.
    const int tag = m_parcelas.Tag;
    // The previous tag comes back through the scope guard on every way out, including a refusal by
    // the authentication below.
    m_parcelas.Tag = 0;
    const auto restaura = qScopeGuard([this, tag] { m_parcelas.Tag = tag; });
    linhasMultiCartao();
    // Cards already charged through TEF are card instalments of the sale.
    if (m_pagto.CDSTEF().Active() && !m_pagto.CDSTEF().IsEmpty()) {
        // This must stay after linhasMultiCartao, which deletes the rows of method 3. Changed to 3
        // any earlier, the rows of cards already charged would be deleted with them.
        for (p.First(); !p.Eof(); p.Next()) {
            if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 10) {
                p.Edit();
                p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(3);
                p.Post();
            }
        }
    }
    linhasCartaoPresente();
    p.First();
    cab.FieldByName(QStringLiteral("ECF"))->SetAsString(ecf ? QStringLiteral("True") : QStringLiteral("False"));
    m_venda.pNotaFiscalManual = nota.isEmpty() ? QString() : QStringLiteral("NF      : ") + nota;
    // The shopping mall authenticates the sale before it is printed.
    if (prop("PRS_UTDS") == QLatin1String("3") && texto("MOV_FPA").toInt() < 4 && autentica
        && moeda("TOTALPAGAR") > Currency()) {
        TVendaIbasi venda;
        venda.FCodigo = cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
        venda.FInscricao = texto("MOV_INC");
        venda.FEmissao = Relogio::hoje();
        venda.FVendedor = cab.FieldByName(QStringLiteral("MOV_FUN"))->AsInteger();
        venda.FFuncionario = texto("FUN_NOM");
        venda.FTotal = moeda("MOV_TOT");
        venda.FDevolucao = moeda("MOV_DEV");
        venda.FTroco = moeda("Troco");
        for (p.First(); !p.Eof(); p.Next()) {
            const auto campo = [&p](const char *c) { return p.FieldByName(QLatin1String(c)); };
            // The row numbered -1 is not an instalment to be collected. Its value goes to the
            // credit field, and it is left out of the list that is sent.
            if (campo("MOP_NRO")->AsInteger() == -1) {
                venda.FCredito = campo("MOP_VLR")->AsCurrency();
                continue;
            }
            TParcelaIbasi parcela;
            parcela.FForma = campo("MOP_FPA")->AsInteger();
            parcela.FNumero = campo("MOP_NRO")->AsInteger();
            parcela.FValor = campo("MOP_VLR")->AsCurrency();
            parcela.FVencimento = campo("MOP_DTV")->AsDate();
            parcela.FBanco = campo("CHQ_BCO")->AsString().trimmed();
            parcela.FAgencia = campo("CHQ_AGE")->AsString().trimmed();
            parcela.FConta = campo("CHQ_CTA")->AsString().trimmed();
            parcela.FCheque = campo("CHQ_NRO")->AsInteger();
            // A cheque with an issuer of its own is sent under that issuer's document and name,
            // and every other instalment under the customer's. Both values depend on the same
            // test, so a document is not paired with someone else's name.
            const bool emitente = !campo("CHQ_EIN")->AsString().trimmed().isEmpty();
            parcela.FInscricao = emitente ? campo("CHQ_EIN")->AsString().trimmed() : texto("MOV_INC");
            parcela.FNome = emitente ? campo("CHQ_ENO")->AsString().trimmed() : texto("COL_RAZ");
            venda.FParcelas << parcela;
        }
        p.First();
        // An empty answer stops the sale before it is printed, with no text of its own. Otherwise
        // the code returned is kept in MOV_ATT.
        const QString autenticacao = venda.EnviaVenda(m_servicos.clienteShopping());
        if (autenticacao.isEmpty())
            return recusa(QString(), QStringLiteral("DBEForma"));
        cab.FieldByName(QStringLiteral("MOV_ATT"))->SetAsString(autenticacao);
    }
    return {};
}

// Translates a transaction from 1 to 6 into its kind and its fiscal code. Transaction 2 gives 11
// and "03", transaction 5 gives 21 and "04". Outside that range the kind passed in `atual` is kept
// and the code is "04".
TTipoCartao TMovVendaPagtoConfirmaRules::TipoCartao(int transacao, int atual)
{
    static const int tipos[] = {10, 11, 12, 20, 21, 22};
    if (transacao >= 1 && transacao <= 6)
        return {tipos[transacao - 1], transacao <= 3 ? QStringLiteral("03") : QStringLiteral("04")};
    return {atual, QStringLiteral("04")};
}

// Works out when instalment `n` of a card falls due, moved to a working day. From 10 March the
// first instalment lands on 10 April (31 days) and the second on 11 May (one month, then 31 days),
// before that adjustment. Transaction 4 uses the next day whatever `n` is. Outside 1 to 6 the date
// is invalid, which Cartoes must test before storing it.
QDate TMovVendaPagtoConfirmaRules::VencimentoCartao(int transacao, int n, const QDate &hoje)
{
    // Holidays are not taken into account: the lookup answers no for every date, so a due date may
    // fall on one.
    const FeriadoLookup semFeriados = [](const QDate &) { return false; };
    if (transacao == 4)
        return ProximoDiaUtil(semFeriados, false, hoje.addDays(1));
    if (transacao >= 1 && transacao <= 6)
        return ProximoDiaUtil(semFeriados, false, hoje.addMonths(n - 1).addDays(31));
    return {};
}

// Splits a card amount so that the parts add up to it exactly. 200.00 in 3 with rounding gives
// 66.67, 66.67 and 66.66; without rounding it gives 66.68, 66.66 and 66.66. Fewer than one
// instalment gives an empty list, so callers that index the result must ask for at least one.
QList<Currency> TMovVendaPagtoConfirmaRules::ValoresCartao(const Currency &valor, int parcelas, bool arredonda)
{
    QList<Currency> l;
    if (parcelas < 1)
        return l;
    const Currency base = arredonda ? (valor / parcelas).roundTo(2) : (valor / parcelas).truncTo(2);
    for (int n = 0; n < parcelas; ++n)
        l << base;
    // The rest of the cents: on the last with rounding, on the first without.
    l[arredonda ? parcelas - 1 : 0] = valor - base * (parcelas - 1);
    return l;
}

// Lets the operator spread the card amount over one or more cards and stores one row per card
// instalment for Finaliza. Cards kept from an earlier pass are offered again while their total
// still equals the card amount. The sale's own instalments change only if the dialog is abandoned
// after some cards were charged.
Result<> TMovVendaPagtoConfirmaRules::Cartoes(TDialogoMultiCartao &dialogo)
{
    const Currency cartao = agregado("AgrCRT");
    if (prop("PRS_CMV") != QLatin1String("S") || cartao <= Currency())
        return {};
    TClientDataSet &multi = m_pagto.CDSMultiCartao();
    TClientDataSet &cartoes = m_pagto.CDSCartao();
    if (!multi.Active())
        multi.CreateDataSet();
    if (!multi.IsEmpty()
        && Currency::fromVariant(multi.AggregateValue(QStringLiteral("AgrTot"))).roundTo(2) != cartao.roundTo(2)) {
        // The card amount changed since its cards were charged: they are undone before new lines.
        TClientDataSet &tef = m_pagto.CDSTEF();
        if (tef.Active() && !tef.IsEmpty())
            TMovVendaPagtoMultiCartaoRules::DesfazCartoes(m_dm, cartoes, tef);
        dialogo.DevolvePos(cartoes);
        multi.EmptyDataSet();
    }
    if (multi.IsEmpty()) {
        // A first pass proposes a single card for the whole amount, in one instalment, with the
        // network and brand from the header, so a sale on one card needs little more than a
        // confirmation.
        cartoes.EmptyDataSet();
        const TClientDataSet &cab = m_venda.CDSCadastro();
        cartoes.Append();
        cartoes.FieldByName(QStringLiteral("REDE"))->SetAsInteger(cab.FieldByName(QStringLiteral("MOV_ADC"))->AsInteger());
        cartoes.FieldByName(QStringLiteral("BANDEIRA"))->SetAsInteger(cab.FieldByName(QStringLiteral("MOV_BAN"))->AsInteger());
        cartoes.FieldByName(QStringLiteral("TRANSACAO"))->SetAsInteger(texto("TRANSACAO").toInt());
        cartoes.FieldByName(QStringLiteral("PARCELAS"))->SetAsInteger(1);
        cartoes.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(cartao);
        cartoes.FieldByName(QStringLiteral("INTEGRACAO"))->SetAsString(QStringLiteral("2"));
        cartoes.Post();
    }
    const int maximo =
        prop("PRS_CRLC") == QLatin1String("S") ? m_venda.CDSCadastro().FieldByName(QStringLiteral("CDP_VEZ"))->AsInteger() : 0;
    if (!dialogo.MultiCartao(cartoes, maximo)) {
        // Closing the dataset drops the cards of this attempt. Finaliza then finds it inactive and
        // keeps the rows of the grid, and the next call creates it again.
        multi.Close();
        TClientDataSet &tef = m_pagto.CDSTEF();
        if (tef.Active() && !tef.IsEmpty()) {
            // Money was taken from cards already: those charges stay as instalments and only the
            // rest is left to take by card.
            TClientDataSet &p = m_venda.CDSParcelas();
            const int tag = m_parcelas.Tag;
            m_parcelas.Tag = 0;
            const auto restaura = qScopeGuard([this, tag] { m_parcelas.Tag = tag; });
            Currency soma;
            // There is no step forward in the loop header because deleting a row brings the next
            // one under the cursor, and moving on as well would skip it.
            for (p.First(); !p.Eof();) {
                const int forma = p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
                if (forma == 3 || forma == 10) {
                    soma += p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
                    p.Delete();
                } else {
                    p.Next();
                }
            }
            int nro = p.RecordCount();
            p.Append();
            p.FieldByName(QStringLiteral("MOP_MOV"))
                ->SetAsInteger(m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger());
            p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(++nro);
            // What is left to pay by card is the sum of the removed card rows less what TEF has
            // charged. With 300.00 in card rows and 120.00 charged, a row of method 3 with 180.00
            // is added, followed by one row of method 10 for each TEF entry.
            p.FieldByName(QStringLiteral("MOP_VLR"))
                ->SetAsCurrency(soma - Currency::fromVariant(tef.AggregateValue(QStringLiteral("AgrTot"))));
            p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(Relogio::hoje());
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(3);
            p.Post();
            for (tef.First(); !tef.Eof(); tef.Next())
                parcelaCartao(tef, ++nro, 10);
            p.Last();
            m_congelado = true;
        }
        return recusa(QString(), QStringLiteral("DBGParcelas"));
    }
    // The rows are rebuilt from the dialog's cards each time, so instalments from an earlier pass
    // are not added to the new ones.
    multi.EmptyDataSet();
    const bool arredonda = prop("PRS_GAUP") != QLatin1String("N");
    const QDate hoje = Relogio::hoje();
    for (cartoes.First(); !cartoes.Eof(); cartoes.Next()) {
        const auto campo = [&cartoes](const char *c) { return cartoes.FieldByName(QLatin1String(c)); };
        // A card left with no number of instalments counts as one, which keeps the split from
        // returning an empty list.
        const int n = std::max(1, campo("PARCELAS")->AsInteger());
        const int transacao = campo("TRANSACAO")->AsInteger();
        const QList<Currency> valores = ValoresCartao(campo("VALOR")->AsCurrency(), n, arredonda);
        for (int k = 1; k <= n; ++k) {
            multi.Append();
            multi.FieldByName(QStringLiteral("CRT_PAR"))->SetAsInteger(k);
            multi.FieldByName(QStringLiteral("CRT_TPAR"))->SetAsInteger(n);
            multi.FieldByName(QStringLiteral("CRT_RED"))->SetAsInteger(campo("REDE")->AsInteger());
            multi.FieldByName(QStringLiteral("CRT_BAN"))->SetAsInteger(campo("BANDEIRA")->AsInteger());
            multi.FieldByName(QStringLiteral("CRT_TRS"))->SetAsInteger(transacao);
            multi.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(campo("VALOR")->AsCurrency());
            multi.FieldByName(QStringLiteral("CRT_NSU"))->SetAsString(campo("NSU")->AsString());
            multi.FieldByName(QStringLiteral("AUTORIZACAO"))->SetAsString(campo("AUTORIZACAO")->AsString());
            multi.FieldByName(QStringLiteral("INTEGRACAO"))->SetAsString(campo("INTEGRACAO")->AsString());
            // A transaction without a due date leaves the field null, and parcelaCartao later
            // replaces the null with today's date.
            if (const QDate vence = VencimentoCartao(transacao, k, hoje); vence.isValid())
                multi.FieldByName(QStringLiteral("CRT_DVE"))->SetValue(vence);
            multi.FieldByName(QStringLiteral("CRT_VLR"))->SetAsCurrency(valores.at(k - 1));
            multi.Post();
        }
    }
    return {};
}

// Does nothing when the multi-card dialog was not used, so the card rows typed in the grid stand.
// Running it again gives the same rows, because the ones it added have method 3 and are removed
// first.
void TMovVendaPagtoConfirmaRules::linhasMultiCartao()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    // The cards of the multi-card dialog replace the card instalments typed in the grid.
    TClientDataSet &multi = m_pagto.CDSMultiCartao();
    if (multi.Active() && !multi.IsEmpty()) {
        // The cursor moves only when the row is kept, since a deletion already brings up the
        // following row.
        for (p.First(); !p.Eof();) {
            if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 3)
                p.Delete();
            else
                p.Next();
        }
        renumera([](int forma) { return forma > 0; });
        // New rows go on from the highest number in use. Starting at 0 means that rows with
        // negative numbers have no effect on the count.
        int nro = 0;
        for (p.First(); !p.Eof(); p.Next())
            nro = std::max(nro, p.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger());
        for (multi.First(); !multi.Eof(); multi.Next())
            parcelaCartao(multi, ++nro, 3);
    }
}

// Runs only when part of the sale is paid with gift cards. The single row of method -5 gives way
// to one row per card, so each card's code and value are stored separately.
void TMovVendaPagtoConfirmaRules::linhasCartaoPresente()
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &p = m_venda.CDSParcelas();
    // The generator's one gift-card line becomes one line per card, each with its card.
    if (moeda("MOV_CRP") > Currency()) {
        if (p.Locate(QStringLiteral("MOP_FPA"), -5))
            p.Delete();
        // Rows of methods 0, -1 and -4 keep their numbers, and all others are numbered again to
        // close the gap left by the deleted row.
        renumera([](int forma) { return forma != 0 && forma != -1 && forma != -4; });
        int nro = 0;
        for (p.First(); !p.Eof(); p.Next())
            nro = std::max(nro, p.FieldByName(QStringLiteral("MOP_NRO"))->AsInteger());
        QString nfe;
        {
            // The fiscal code is the same for all the cards, so it is read once, in a transaction
            // of its own that ends with this block, before the rows are written.
            FbTransaction tr(m_dm.Conexao());
            nfe = GetFormaNfe(tr, -5);
        }
        TClientDataSet &cartoes = m_venda.CDSCartaoPresente();
        for (cartoes.First(); !cartoes.Eof(); cartoes.Next()) {
            p.Append();
            p.FieldByName(QStringLiteral("MOP_MOV"))
                ->SetAsInteger(cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger());
            p.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(++nro);
            p.FieldByName(QStringLiteral("MOP_VLR"))
                ->SetAsCurrency(cartoes.FieldByName(QStringLiteral("MCP_VLR"))->AsCurrency());
            p.FieldByName(QStringLiteral("MOP_DTV"))->SetValue(cab.FieldByName(QStringLiteral("MOV_DTE"))->AsDate());
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(-5);
            p.FieldByName(QStringLiteral("MOP_NFE"))->SetAsString(nfe);
            p.FieldByName(QStringLiteral("MOP_CRP"))
                ->SetAsString(cartoes.FieldByName(QStringLiteral("MCP_CRP"))->AsString());
            p.Post();
        }
    }
}

// Builds the data module's rules for this one question, with the rights of the current user, and
// asks whether the cash register accepts a movement on the sale's date, which need not be today.
// Finaliza fails without text on a refusal.
bool TMovVendaPagtoConfirmaRules::caixaAceita()
{
    RegistroCaixaPaf registro(m_dm);
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    DmRules regras(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro);
    return regras.ValidaCaixaMovimento(m_dm.CDSCaixa(), true,
                                       m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_DTE"))->AsDate());
}
