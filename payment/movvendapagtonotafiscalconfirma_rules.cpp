/*
 * Holds the checks between the payment form and a closed fiscal-note sale. Confirma goes through a
 * fixed series of them over the in-memory header and instalments and stops at the first refusal;
 * DadosFinaliza then gathers the defaults for the fiscal document, and Documento checks the chosen
 * document and copies it into the sale's rules. A refusal is the failed Result of recusa, which
 * takes a message, sometimes empty, and the name of the control concerned. The loops move the
 * cursor of the sale's own datasets, so where they leave it matters to the form.
 */
#include <payment/movvendapagtonotafiscal_rules.h>
#include <payment/movvendapagtonotafiscalconfirma_rules.h>
#include <payment/validavenda_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/servicosvenda.h>

#include <QtCore/QScopeGuard>

// The base receives venda too; m_nota keeps it under the fiscal-note type because Documento fills
// members such as mEspecie and mPlaca through it.
TMovVendaPagtoNotaFiscalConfirmaRules::TMovVendaPagtoNotaFiscalConfirmaRules(
    TFrmDM &dm, TMovVendaNotaFiscalRules &venda, TMovVendaParcelas &parcelas, ServicosVenda &servicos,
    TMovVendaPagtoNotaFiscalRules &pagto, TMovVendaCliente &cliente, TMovVendaDevolucao &devolucao, TVisao &visao)
    : TMovVendaPagtoConfirmaRules(dm, venda, parcelas, servicos, pagto, cliente, devolucao, visao), m_nota(venda)
{
}

// The first refusal returns at once, so the order decides which message the user meets. Nothing is
// rolled back: what earlier steps wrote, such as the MOP_NFE codes, stays in the in-memory
// datasets and is written again on the next attempt.
Result<> TMovVendaPagtoNotaFiscalConfirmaRules::Confirma()
{
    m_foco.clear();
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &parcelas = m_venda.CDSParcelas();
    // A row still being edited is posted first, so the checks see the amount last typed.
    if (parcelas.State() == dsEdit || parcelas.State() == dsInsert)
        parcelas.Post();
    // Some steps write to the header, as emitente does with MOV_OLV, so it has to be in edit
    // before they run.
    if (cab.State() == dsBrowse)
        cab.Edit();
    // Walking the instalments during the confirmation must not rebuild them.
    const int tag = m_parcelas.Tag;
    m_parcelas.Tag = 0;
    // The guard restores the tag on each way out, early refusals and exceptions included.
    const auto restaura = qScopeGuard([this, tag] { m_parcelas.Tag = tag; });
    // These are copies from the start of the confirmation. If a later step changes the customer or
    // the method in the header, only a new call to texto sees it.
    const QString tpc = texto("MOV_TPC");
    const QString inc = texto("MOV_INC");
    const QString forma = texto("MOV_FPA");
    const QString cliente = QStringLiteral("DBEColaborador");

    // 1. The fiscal payment code of each instalment.
    {
        // One transaction serves the lookups of all instalments and lives only in this block, so
        // it is not held through the checks that may wait for the user.
        FbTransaction tr(m_dm.Conexao());
        for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
            parcelas.Edit();
            parcelas.FieldByName(QStringLiteral("MOP_NFE"))
                ->SetAsString(GetFormaNfe(tr, parcelas.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger()));
            parcelas.Post();
        }
        parcelas.First();
    }
    // 2-4. The customer's own seller, the customer's type, the cashback seller.
    if (Result<> r = clienteEVendedor(); !r)
        return r;
    // 5, 6. Open and overdue store credit.
    if (Result<> r = crediario(false, true); !r)
        return r;
    if (Result<> r = crediario(true, true); !r)
        return r;
    // 7. The change's kind, and a customer for change kept as credit.
    if (moeda("Troco") > Currency()) {
        // Type 0 means nothing was chosen. Type 2 keeps the change as credit, which needs a
        // customer to belong to. A sale without change skips both tests.
        const int ttc = cab.FieldByName(QStringLiteral("MOV_TTC"))->AsInteger();
        if (ttc == 0)
            return recusa(QStringLiteral("Favor informar o tipo do troco!"), QStringLiteral("DBCTipoTroco"));
        if (ttc == 2 && inc.isEmpty())
            return recusa(QStringLiteral("Favor informar cliente para gerar o crédito!"), cliente);
    }
    // 8. The discount against the products that take one.
    if (Result<> r = descontoBase(); !r)
        return r;
    // 9-11. Employees buy on payroll, an active one with a document of his own.
    if (forma == QLatin1String("4") && prop("PRS_PCF") == QLatin1String("N") && funcionarioAtivo(tpc, inc))
        return recusa(QStringLiteral("Não é permitido realizar venda para funcionário no crediário, favor utilizar a "
                                     "opção 6.Folha!"),
                      QStringLiteral("DBEForma"));
    // With PRS_OFF "N" an EX document gets its own message here; with another setting it still has
    // to pass the active employee test that follows.
    if (forma == QLatin1String("6") && prop("PRS_OFF") == QLatin1String("N") && tpc == QLatin1String("EX"))
        return recusa(QStringLiteral("Não é permitido realizar venda para funcionário EX, favor verificar!"), cliente);
    if (forma == QLatin1String("6") && !funcionarioAtivo(tpc, inc))
        return recusa(QStringLiteral("Não é permitido realizar venda para funcionário inativo, favor verificar!"),
                      cliente);
    // 12. A consignment is settled by its customer.
    if (cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() == 3 && inc.isEmpty())
        return recusa(QStringLiteral("Favor informar o cliente para venda do consignado!"), QStringLiteral("DBEForma"));
    // 13. Returned goods.
    if (Result<> r = devolucoes(); !r)
        return r;
    // 14-20. Cheques with a customer, a seller allowed to sell, the methods that need a customer,
    // the accounts of deposits and PIX, the issuer of the cheques.
    if (Result<> r = partesDaVenda(); !r)
        return r;
    // 21-23. The credit at stake, the customer's restrictions.
    if (Result<> r = restricoesCliente(); !r)
        return r;
    // 24. The sale's cheque issuer with restrictions.
    if (Result<> r = emitente(); !r)
        return r;
    // 25. A seller.
    const QString fun = texto("MOV_FUN");
    // A seller code of "0" counts as no seller, the same as empty text.
    if (fun.isEmpty() || fun == QLatin1String("0"))
        return recusa(QStringLiteral("Informe o vendedor!"), QStringLiteral("DBEVendedor"));
    // 26. The store card network with its own client.
    if (Result<> r = credShop(); !r)
        return r;
    // 27. A guide.
    if ((prop("PRS_GUI") == QLatin1String("O") || prop("PRS_GUI") == QLatin1String("B")) && texto("MOV_ING").isEmpty())
        return recusa(QStringLiteral("Informe o guia!"), QStringLiteral("DBEGuia"));
    // 28-31. Discount limits: an employee's own, else the customers' and the condition's; the
    // condition's tiers for everyone.
    bool funcionario = false;
    // funcionario is filled through the reference, so this call has to come before the test on it.
    if (Result<> r = descontoFuncionario(funcionario); !r)
        return r;
    if (!funcionario) {
        if (Result<> r = descontoCliente(false); !r)
            return r;
        if (Result<> r = descontoCondicao(); !r)
            return r;
    }
    if (Result<> r = validaDesconto(); !r)
        return r;
    // 32. An employee's payroll purchase within the annual and the credit limit.
    if (forma == QLatin1String("6")) {
        if (Result<> r = limitesFuncionario(); !r)
            return r;
    }
    // 33. No instalment of nothing.
    if (Result<> r = zeradas(); !r)
        return r;
    // 34. Cheque data.
    if (Result<> r = cheques(QStringLiteral("Favor informar a agência do cheque!"), false); !r)
        return r;
    // 35. The customer's tax data for the note.
    dadosFiscais();
    // 36. Totals.
    if (Result<> r = totaisNota(); !r)
        return r;
    // 37. The administrator of a single-card sale: the first active contract.
    administradorCartao(QStringLiteral("CTC_STS = 1"));
    // 38. The returns once more, after the rules that may have changed the sale.
    if (devolucao() && !m_devolucao.ValidaDevolucao())
        return recusa(QString(), QString());
    return {};
}

Result<> TMovVendaPagtoNotaFiscalConfirmaRules::devolucoes()
{
    const QString tpc = texto("MOV_TPC");
    const QString inc = texto("MOV_INC");
    const QString forma = texto("MOV_FPA");
    const QString cliente = QStringLiteral("DBEColaborador");
    // This runs before the test for returned goods, so its refusal also applies to a sale that has
    // none.
    if (!m_devolucao.VerificaDevolucao(tpc, inc))
        return recusa(QString(), QString());
    if (!devolucao())
        return {};
    // Method 11 is refused further down whatever the customer is. It is therefore excused from the
    // customer tests, so that the user is not sent to fill in a customer for a sale that cannot
    // pass anyway.
    const bool semPagamento = forma == QLatin1String("11");
    if (prop("PRS_PDVD") == QLatin1String("N") && !moeda("MOV_DES").isZero())
        return recusa(QStringLiteral("Não é permitido desconto para venda com devolução!"),
                      QStringLiteral("DBEPerDesconto"));
    if (!semPagamento && inc.isEmpty() && prop("PRS_OCDV") == QLatin1String("S"))
        return recusa(QStringLiteral("Cliente obrigatório para venda com devolução!"), cliente);
    // Eleven leading zeros stand for the unidentified consumer. Only the first 11 characters are
    // compared, so a 14-digit document beginning that way is caught as well.
    if (!semPagamento && inc.left(11) == QLatin1String("00000000000") && prop("PRS_OIC") == QLatin1String("S")
        && prop("PRS_NFS") == QLatin1String("S"))
        return recusa(QStringLiteral("Consumidor final não permitido para venda com devolução!"), cliente);
    if (tpc == QLatin1String("EX") && prop("PRS_OIC") == QLatin1String("S"))
        return recusa(QStringLiteral("Cliente EX não permitido para venda com devolução!"), cliente);
    // A sale closed without taking money is stored as a pre-sale, which keeps no returned goods:
    // they would be lost.
    if (semPagamento)
        return recusa(QStringLiteral("Venda sem recebimento (forma 11) não permite devolução, favor verificar a forma "
                                     "de pagamento!"),
                      QStringLiteral("DBEForma"));
    if (!m_devolucao.ValidaDevolucao())
        return recusa(QString(), QString());
    return {};
}

// The letter in PRS_BLC picks the way out: "S" refuses, "L" wants the manager's password, "V"
// wants a release that names its operator. "L" and "V" do not replace autorizaOperacao: it is
// asked after the password and before the operator's release, and it can still refuse.
Result<> TMovVendaPagtoNotaFiscalConfirmaRules::emitente()
{
    // Store credit counts only under method 4, while cheques count under whatever method the sale
    // has.
    const bool crediario = texto("MOV_FPA") == QLatin1String("4") && agregado("AgrCRD") > Currency();
    // Without the alert mark, or with neither cheques nor store credit at stake, the issuer's
    // restrictions do not hold up the sale.
    if (!m_pagto.Marcas().AlertaEmitente || !(agregado("AgrCHQ") > Currency() || crediario))
        return {};
    const QString letra = prop("PRS_BLC");
    const QString cliente = QStringLiteral("DBEColaborador");
    if (letra == QLatin1String("S"))
        return recusa(QStringLiteral("Emitente bloqueado!"), cliente);
    // Only a password actually accepted is a manager's release.
    if (letra == QLatin1String("L")) {
        if (!m_servicos.pedeSenhaGerente(QStringLiteral("Emitente com restrições")))
            return recusa(QString(), cliente);
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para emitente com restrições liberada com senha gerente."), tuGerente,
                           tpVendaPagto, 0);
    }
    if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_BLC"), tpVendaPagto,
                                     QStringLiteral("Venda para emitente com restrições"), m_venda.GetResumoVenda(),
                                     &m_venda.mOcorrenciaSenha))
        return recusa(QString(), cliente);
    if (letra == QLatin1String("V")) {
        // LiberaParte fills in both variables. The number goes to MOV_OLV and, with the name, into
        // the occurrence, so the sale shows who released it.
        int operador = 0;
        QString nome;
        if (!m_visao.LiberaParte(QStringLiteral("Libera cliente"), QStringLiteral("Emitente bloqueado"), QString(),
                                 operador, nome))
            return recusa(QString(), cliente);
        m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_OLV"))->SetAsInteger(operador);
        AdicionaOcorrencia(m_venda.mOcorrenciaSenha,
                           QStringLiteral("Venda para emitente com restrições liberada por ")
                               + QString::number(operador) + QStringLiteral(" - ") + nome + QLatin1Char('.'),
                           tuVendedor, tpVendaPagto, 0);
    }
    return {};
}

Result<> TMovVendaPagtoNotaFiscalConfirmaRules::credShop()
{
    // Under another method, or without PRS_UCS "S", none of these rules apply.
    if (texto("MOV_FPA") != QLatin1String("5") || prop("PRS_UCS") != QLatin1String("S"))
        return {};
    const QString inc = texto("MOV_INC");
    const QString cliente = QStringLiteral("DBEColaborador");
    const QString grade = QStringLiteral("DBGParcelas");
    // Type and document must both match for the customer to be the one configured for the network,
    // who may not be the buyer.
    if (texto("MOV_TPC") == prop("PRS_TCC") && inc == prop("PRS_ICC"))
        return recusa(QStringLiteral("Não é permitido utilizar cliente definido para cred shop!"), cliente);
    TClientDataSet &p = m_venda.CDSParcelas();
    int rede = 0;
    bool crediario = false;
    // The rows are all counted before anything is judged. Instalments with methods 1, 5 and 4 give
    // rede 1 and crediario true, which passes only if the sale has a customer.
    for (p.First(); !p.Eof(); p.Next()) {
        const int f = p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger();
        rede += f == 5 ? 1 : 0;
        crediario = crediario || f == 4;
    }
    // Rewound before the tests, so the cursor is on the first instalment whether the sale is
    // refused or not.
    p.First();
    if (inc.isEmpty() && crediario)
        return recusa(QStringLiteral("Cliente obrigatório para venda em crediário!"), cliente);
    // Together with the next test this demands exactly one instalment of method 5.
    if (rede > 1)
        return recusa(QStringLiteral("Permitido apenas uma parcela para cred shop!"), grade);
    if (rede == 0)
        return recusa(QStringLiteral("Favor informar uma parcela cred shop!"), grade);
    return {};
}

// Only an exact zero is refused: 0.01 or a negative amount passes on to the later checks, and so
// does a sale without instalments.
Result<> TMovVendaPagtoNotaFiscalConfirmaRules::zeradas()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    for (p.First(); !p.Eof(); p.Next()) {
        // The grid stays on the instalment to correct.
        if (p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().isZero())
            return recusa(QStringLiteral("Parcela com valor zerado, favor verificar!"), QStringLiteral("DBGParcelas"));
    }
    p.First();
    return {};
}

Result<> TMovVendaPagtoNotaFiscalConfirmaRules::totaisNota()
{
    TClientDataSet &p = m_venda.CDSParcelas();
    const QString grade = QStringLiteral("DBGParcelas");
    const QString forma = texto("MOV_FPA");
    // 36.1. Cheques already taken, and outside issuers with restrictions.
    if (agregado("AgrCHQ") > Currency()) {
        // The list goes along from row to row, so each cheque can be held against those already
        // met in this sale.
        QStringList vistos;
        bool duplicado = false;
        for (p.First(); !p.Eof() && !duplicado; p.Next()) {
            duplicado = p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 2 && chequeDuplicado(p, vistos);
            if (duplicado)
                break;
            if (Result<> r = emitenteCheque(p); !r) {
                // The return comes before the rewind, so the cursor stays on the cheque concerned,
                // and the focus is set to its document whatever emitenteCheque left in m_foco.
                m_foco = QStringLiteral("DBEInscricao");
                return r;
            }
        }
        p.First();
        if (duplicado)
            return recusa(QStringLiteral("Pagamento com cheque duplicado, favor verificar"),
                          QStringLiteral("DBEBanco"));
    }
    // Totals are compared in cents: 99.996 counts as 100.00, so a payment of 100.00 is neither
    // short nor too much.
    const Currency tot = moeda("MOV_TOT").roundTo(2);
    const Currency liquido = moeda("LIQUIDO").roundTo(2);
    // 36.2. Returns above the purchase: how the difference goes back. A payroll sale settles
    // through the payroll and skips only these.
    if (forma != QLatin1String("6") && moeda("TOTALPAGAR").roundTo(2) < Currency()) {
        // PRS_DSV says how the difference may go back: "N" not at all, "T" under method 1, "C"
        // under 4 or 6, "S" under 1, 4 or 6, "P" under 5. Another value sets no condition on the
        // method.
        const QString dsv = prop("PRS_DSV");
        // A negative amount to pay is acceptable only when the net products themselves are
        // negative. With LIQUIDO at zero or more, something other than the returns pushed it down.
        if (dsv == QLatin1String("N") || liquido >= Currency())
            return recusa(QStringLiteral("Total da venda não pode ser inferior a R$ 0.00!"), grade);
        // With LIQUIDO at -50.00 the change may reach 50.00, and 50.01 is refused.
        if (moeda("Troco").roundTo(2) > -liquido)
            return recusa(QStringLiteral("Troco não pode ser superior ao total dos produtos!"), grade);
        const QString campoForma = QStringLiteral("DBEForma");
        const auto em = [&forma](std::initializer_list<const char *> formas) {
            for (const char *f : formas) {
                if (forma == QLatin1String(f))
                    return true;
            }
            return false;
        };
        if (dsv == QLatin1String("T") && !em({"1"}))
            return recusa(QStringLiteral("Troco somente em dinheiro, favor verificar a forma de pagamento!"),
                          campoForma);
        if (dsv == QLatin1String("C") && !em({"4", "6"}))
            return recusa(QStringLiteral("Troco somente em crédito no crediário/folha, favor verificar a forma de "
                                         "pagamento!"),
                          campoForma);
        if (dsv == QLatin1String("S") && !em({"1", "4", "6"}))
            return recusa(QStringLiteral("Troco somente em dinheiro ou crédito no crediário/folha, favor verificar a "
                                         "forma de pagamento!"),
                          campoForma);
        if (dsv == QLatin1String("P") && !em({"5"}))
            return recusa(
                QStringLiteral("Troca somente em crédito no cred shop, favor verificar a forma de pagamento!"),
                campoForma);
    }
    // 36.3-36.7. What is paid against the sale.
    const Currency descontos = (moeda("MOV_DES") + moeda("MOV_CSB")).roundTo(2);
    // With LIQUIDO 80, MOV_ACR 5 and MOV_VFR 15 the discounts may reach 100.00. The first
    // condition spares a sale without discounts, whose net may be negative because of returns.
    if (descontos > Currency() && (moeda("LIQUIDO") + moeda("MOV_ACR") + moeda("MOV_VFR")).roundTo(2) < descontos)
        return recusa(QStringLiteral("Desconto não pode ser superior ao total dos produtos!"),
                      QStringLiteral("DBEDesconto"));
    const Currency crt = agregado("AgrCRT").roundTo(2);
    const Currency crd = agregado("AgrCRD").roundTo(2);
    if (forma == QLatin1String("3") && crt > tot)
        return recusa(QStringLiteral("Total pago com cartão não pode ser superior ao total da venda!"), grade);
    // Only a shortfall is refused here, since paying more than the total is what gives rise to
    // change. A sale without instalments has no payments to add up and skips the test.
    if (!p.IsEmpty() && agregado("AgrTotal").roundTo(2) < tot)
        return recusa(QStringLiteral("Total pago não pode ser inferior ao total da venda!"), grade);
    const bool credito = forma == QLatin1String("4") || forma == QLatin1String("5") || forma == QLatin1String("6")
                         || forma == QLatin1String("7") || forma == QLatin1String("8");
    if (credito && crd > tot)
        return recusa(QStringLiteral("Total pago com crediário não pode ser superior ao total da venda!"), grade);
    // Each part can fit while the two together do not: for a total of 100, cards of 60 and store
    // credit of 50 pass the tests above and are refused here at 110. This one applies under each
    // method.
    if (crt + crd > tot)
        return recusa(QStringLiteral("Total pago com cartão + crediário não pode ser superior ao total da venda!"),
                      grade);
    // Comes after the last test, so a refusal leaves the card values as they were.
    zeraValorCartoes();
    return {};
}

// A plain hand-over to operadorVenda; this sale adds no step of its own.
Result<> TMovVendaPagtoNotaFiscalConfirmaRules::Operador()
{
    return operadorVenda();
}

// Collects what the dialog opens with and changes nothing in the sale: the header is only read,
// and the items' cursor is put back.
TFinalizaNotaFiscal TMovVendaPagtoNotaFiscalConfirmaRules::DadosFinaliza() const
{
    TFinalizaNotaFiscal d;
    d.tipo = texto("MOV_TPC");
    d.cliente = texto("MOV_INC");
    d.nome = texto("COL_RAZ");
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    {
        // The left joins keep the customer's row when the carrier or the town is missing, so
        // either one can be filled without the other.
        FbStatement st(tr, QStringLiteral("select TSP_COD, TSP_RAZ, MUN_EST from CLIENTE "
                                          "left outer join TRANSPORTADORA on TSP_COD = CLI_TSP "
                                          "left outer join MUNICIPIO on MUN_COD = CLI_MUN "
                                          "where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, d.tipo);
        st.setParam(1, d.cliente);
        st.execute();
        if (st.next()) {
            // The null test comes first because toInt turns null into 0, which would show up as a
            // carrier numbered 0.
            if (!st.value(0).isNull()) {
                d.transportador = QString::number(st.value(0).toInt());
                d.transportadora = st.value(1).toString().trimmed();
            }
            d.exterior = st.value(2).toString().trimmed() == QLatin1String("EX");
        }
    }
    TClientDataSet &itens = m_venda.CDSItens();
    // False only for a sale made up of returns alone, with no items of its own.
    d.validaNotaFiscal = !(itens.IsEmpty() && devolucao());
    d.valorFrete = moeda("MOV_VFR");
    // This is the position in the dialog's freight list: 0 when freight is charged, 1 when it is
    // not. Left unchanged, Documento turns them into 1 and 2.
    d.frete = d.valorFrete > Currency() ? 0 : 1;
    FbStatement peso(tr, QStringLiteral("select PRO_PSB, PRO_PSL from PRODUTO where PRO_COD = ?"));
    // The items are the sale's own dataset and not a copy, so the current row is remembered before
    // the walk and restored after it, provided the bookmark is still valid.
    const TBookmark marca = itens.GetBookmark();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        peso.setParam(0, itens.FieldByName(QStringLiteral("MOI_PRO"))->AsInteger());
        peso.execute();
        if (peso.next()) {
            const Currency qtd = itens.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency();
            // Each line is rounded to four places before it is added: a weight of 0.125 times a
            // quantity of 2.5 adds 0.3125. An item whose product is not found adds nothing.
            d.pesoBruto += (Currency::fromVariant(peso.value(0)) * qtd).roundTo(4);
            d.pesoLiquido += (Currency::fromVariant(peso.value(1)) * qtd).roundTo(4);
        }
        // The statement is prepared once and run again for each item, so its result is closed
        // before the next parameter goes in.
        peso.close();
    }
    if (itens.BookmarkValid(marca))
        itens.GotoBookmark(marca);
    return d;
}

// The cash register is checked first, then the card rows are rewritten, then the document is
// judged. The document's data reaches the header and m_nota only after the last refusal is past,
// so a refused choice leaves no half-copied note behind.
Result<> TMovVendaPagtoNotaFiscalConfirmaRules::Documento(const TDocumentoEscolhido &e)
{
    m_foco.clear();
    if (!caixaAceita())
        return Failure(QString());
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &p = m_venda.CDSParcelas();
    if (cab.State() == dsBrowse)
        cab.Edit();
    {
        // The rows rewritten here are the form's own, not the cashier's grid.
        const int tag = m_parcelas.Tag;
        m_parcelas.Tag = 0;
        // The block closes before confereModelo, so the tag is already back when that check puts
        // questions to the user.
        const auto restaura = qScopeGuard([this, tag] { m_parcelas.Tag = tag; });
        linhasMultiCartao();
        linhasCartaoPresente();
        p.First();
    }
    if (Result<> r = confereModelo(e); !r)
        return r;
    // A hand-written model "02" note needs its number.
    const bool manual = e.modelo == QLatin1String("02") && e.docFiscal > 0;
    bool numero = false;
    // numero turns false for empty or non-numeric text. A text such as "000123" becomes 123 and is
    // stored without its zeros.
    const int nf = e.numeroNF.trimmed().toInt(&numero);
    if (manual && (!numero || nf <= 0))
        return recusa(QStringLiteral("Favor informar o número da nota fiscal!"), QString());
    // Zero or less means that no fiscal document was chosen, and it is stored as empty text.
    cab.FieldByName(QStringLiteral("DOCFISCAL"))
        ->SetAsString(e.docFiscal > 0 ? QString::number(e.docFiscal) : QString());
    // The number is cleared for other documents, so one typed in an earlier attempt does not stay
    // on the sale.
    if (manual)
        cab.FieldByName(QStringLiteral("NUMERONF"))->SetAsString(QString::number(nf));
    else
        cab.FieldByName(QStringLiteral("NUMERONF"))->Clear();
    TMovVendaNotaFiscalRules &v = m_nota;
    v.mQuantidade = e.quantidade;
    v.mEspecie = e.especie.trimmed();
    v.mMarca = e.marca.trimmed();
    // Empty or non-numeric text becomes carrier 0.
    v.mTransportador = e.transportador.trimmed().toInt();
    // List positions 0 to 4 become 1 to 5, and position 5 becomes 9. With nothing selected the
    // index is -1 and the result 0.
    v.mFrete = e.frete == 5 ? 9 : e.frete + 1;
    v.mValorFrete = e.valorFrete;
    v.mPesoBruto = e.pesoBruto;
    v.mPesoLiquido = e.pesoLiquido;
    v.mDOF_MOD = e.modelo;
    v.mPlaca = e.placa.trimmed();
    v.mPlacaUF = e.placaUF.trimmed();
    v.mCLI_TPC = e.tipo;
    v.mCLI_INF = e.cliente.trimmed();
    v.mLocalEmbarque = e.localEmbarque.trimmed();
    v.mUFLocalEmbarque = e.ufEmbarque.trimmed();
    v.mIndicador = e.indicador;
    // This takes the dialog's inscricao, reduced to its digits, whereas mCLI_INF above takes the
    // customer's document.
    v.pCLI_INF = SomenteNumeros(e.inscricao).trimmed();
    return {};
}

// Models 02, 55 and 65 are settled in their own branches and return there; what follows applies to
// the remaining ones. The customer of the sale is read from the header, while e carries what was
// entered in the dialog.
Result<> TMovVendaPagtoNotaFiscalConfirmaRules::confereModelo(const TDocumentoEscolhido &e)
{
    const QString cliente = QStringLiteral("DBEColaborador");
    const QString tpc = texto("MOV_TPC");
    const QString inc = texto("MOV_INC");
    const bool documento = e.docFiscal > 0;
    const QString perguntaCpf = QStringLiteral("Nota fiscal para cliente CPF! Continuar? ");
    if (e.modelo == QLatin1String("02")) {
        if (inc.isEmpty())
            return recusa(QStringLiteral("Cliente obrigatório para nota fiscal de venda a consumidor!"), cliente);
        return {};
    }
    if (e.modelo == QLatin1String("55") || e.modelo == QLatin1String("65")) {
        // The question comes only when model 55 has a document chosen and the CPF passes
        // validation. Answering no refuses without a further message, since the user has just
        // decided.
        if (e.modelo == QLatin1String("55") && documento && tpc == QLatin1String("CPF") && ValidarCPF(inc)
            && !Messages::confirm(perguntaCpf))
            return recusa(QString(), cliente);
        TVerificacaoNotaVenda dados;
        // The customer checked is the dialog's, which may differ from the header's, because that
        // is the one Documento passes to the note.
        dados.CLI_TIP = e.tipo;
        dados.CLI_INF = e.cliente.trimmed();
        dados.Transportadora = e.transportador.trimmed();
        dados.DocFiscal = e.docFiscal;
        dados.Data = m_venda.CDSCadastro().FieldByName(QStringLiteral("MOV_DTE"))->AsDate();
        TClientDataSet &itens = m_venda.CDSItens();
        const TBookmark marca = itens.GetBookmark();
        for (itens.First(); !itens.Eof(); itens.Next())
            dados.Produtos << itens.FieldByName(QStringLiteral("MOI_PRO"))->AsString().trimmed();
        if (itens.BookmarkValid(marca))
            itens.GotoBookmark(marca);
        // The faults were shown by the issuing screen.
        if (m_servicos.verificaCamposNota(e.modelo, dados) > 0)
            return recusa(QString(), cliente);
        return {};
    }
    const bool modeloManual = e.modelo == QLatin1String("01") || e.modelo == QLatin1String("02");
    // This is only a warning: it does not stop the sale by itself, and the tests below still run.
    if (documento && !modeloManual && !(!inc.isEmpty() && tpc != QLatin1String("EX")))
        Messages::warning(QStringLiteral("Cliente não informado ou CPF/CNPJ inválido, favor verificar! "));
    // The remaining tests concern issuing a document, so without one the choice is accepted as it
    // is.
    if (!documento)
        return {};
    if (inc.left(11) == QLatin1String("00000000000") && !modeloManual)
        return recusa(QStringLiteral("Nota fiscal não pode ser emitida para consumidor final!"), cliente);
    if (texto("CONTRIBUINTE") == QLatin1String("S")) {
        const QString inscricao = texto("INSCRICAO");
        if (inscricao.isEmpty())
            return recusa(QStringLiteral("Contribuinte sem inscrição estadual não pode ser emitido nota fiscal!"),
                          cliente);
        QString mensagem;
        // Only the result Recusada stops the sale; other results let it go on.
        if (ValidaInscricaoEstadual(inscricao, texto("ESTADO"), QStringLiteral("S"), mensagem, true)
            == InscricaoEstadualResultado::Recusada)
            return recusa(QString(), cliente);
    }
    // Asked last, so the user is not made to decide about a note that one of the tests above would
    // refuse.
    if (tpc == QLatin1String("CPF") && !Messages::confirm(perguntaCpf))
        return recusa(QString(), cliente);
    return {};
}
