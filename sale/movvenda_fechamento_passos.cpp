// Steps of F8 around the close: the customer's barring reasons before paying, the TEF receipts
// after the coupon, and the manual consumer note and store-card split after the commit.
#include <sale/movvenda_fechamento.h>
#include <sale/camposvenda.h>

#include <core/movimentocaixa.h>
#include <core/operacoesexternas.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/sqlliteral.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <platform/tef/pdvtefd.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QDebug>
#include <QtCore/QLocale>

using namespace CamposVenda;

namespace {

} // namespace

// Gathers the reasons from ListaNegraMsg for the customer in MOV_TPC and MOV_INC, first working
// out how much of the total counts against the credit limit. It returns nothing, so the caller
// can't use it to stop the sale.
void TMovVendaFechamento::VerificaCliente(TFrmDM &dm, VendaEmCurso &venda, TServicos &servicos, TVisao &visao)
{
    TClientDataSet &cab = venda.CDSCadastro();
    const Propriedades props(dm.QryPropriedade());
    const auto prop = [&props](const char *c) { return props.texto(QLatin1String(c)).trimmed(); };
    const QString tpc = texto(cab, "MOV_TPC"), inc = texto(cab, "MOV_INC");
    // The check runs only with PRS_LVD at "S", a customer code present and PRS_OFF at exactly "N";
    // another value there, even a blank one, skips it.
    if (prop("PRS_LVD") != QLatin1String("S") || inc.trimmed().isEmpty() || prop("PRS_OFF") != QLatin1String("N"))
        return;
    // Consigned pieces leave the value tested against the credit limit when the shop says so.
    Currency consignado;
    TClientDataSet &itens = venda.CDSItens();
    const QVariant consignados = itens.Active() ? itens.AggregateValue(QStringLiteral("AgrCountConsgnado")) : QVariant();
    // A closed item set gives a null count, which is treated like zero: nothing is deducted and
    // the whole MOV_TOT is tested.
    if (!consignados.isNull() && consignados.toInt() > 0) {
        bool desconta = false;
        const QString clc = prop("PRS_CLC");
        // "L" takes the answer from the shop's own PRS_CLUVC, "M" from the customer's financial
        // category. Other values of PRS_CLC leave desconta false.
        if (clc == QLatin1String("L")) {
            desconta = prop("PRS_CLUVC") == QLatin1String("S");
        } else if (clc == QLatin1String("M")) {
            FbTransaction &tr = dm.Conexao().readTransaction();
            // Only the existence of a row matters. A customer without a category gets a null
            // CTF_LCVC from the outer join, fails the last condition and so has no deduction.
            FbStatement st(tr, QStringLiteral("select first 1 1 from CLIENTE "
                                              "left outer join CATEGORIAFINANCEIRA on CTF_COD = CLI_CTF "
                                              "where CLI_TIP = ? and CLI_INF = ? and CTF_LCVC = 'S'"));
            st.setParam(0, tpc);
            st.setParam(1, inc);
            st.execute();
            desconta = st.next();
        }
        // With MOV_TOT at 500.00 and consigned items of 120.00, ListaNegraMsg is given 380.00;
        // without the deduction it is given 500.00.
        if (desconta) {
            itens.DisableControls();
            for (itens.First(); !itens.Eof(); itens.Next())
                if (inteiro(itens, "CONSIGNADO") == 1)
                    consignado += moeda(itens, "SUBTOTAL");
            // The walk leaves the cursor past the end, so it is put on the first item before the
            // controls are enabled again; the row selected earlier is not kept.
            itens.First();
            itens.EnableControls();
        }
    }
    // The refusal of a barred customer belongs to the payment form; here the operator is told.
    const QString motivos =
        servicos.ListaNegraMsg(tpc, inc, QStringLiteral("Cliente"), moeda(cab, "MOV_TOT") - consignado);
    if (!motivos.isEmpty() && prop("PRS_VHCA") == QLatin1String("S"))
        visao.MostraHistorico();
}

// True lets the close go on: there was no card work to do, or the pending receipts were printed.
// False means the coupon did not close, and by then the cards have been undone and FechaTela set.
// An exception from printing is passed on rather than turned into false.
bool TMovVendaFechamento::comprovantesTef(bool fechado)
{
    TPdvECF *ecf = m_dm.ECF();
    TPdvTEFD *tef = m_servicos.Tef();
    if (!tef || !ecf || texto(m_venda.CDSCadastro(), "MOV_TEF") != QLatin1String("S"))
        return true;
    // The sink is copied before it is cleared and put back on both ways out. Without that,
    // whatever is printed after the receipts would no longer reach the screen.
    if (fechado) {
        // The card receipts are not part of the sale's tape on the screen.
        const TPdvECF::TapeSink espelho = ecf->MemoBobina();
        ecf->SetMemoBobina({});
        try {
            tef->ImprimirTransacoesPendentes();
        } catch (...) {
            // Undone here; the failure goes on to the handler that shows and logs it.
            ecf->SetMemoBobina(espelho);
            throw;
        }
        ecf->SetMemoBobina(espelho);
        return true;
    }
    // The cards are undone before the message is shown, so giving the money back does not wait for
    // the operator to answer.
    desfazCartoes();
    Messages::information(QStringLiteral("Impressora fora de linha ou desligada!"));
    FechaTela = true;
    return false;
}

// Settles card operations left over from before. A failure is logged and goes no further, so the
// caller can't tell that something stayed pending.
void TCartoesVenda::Acerta()
{
    if (!m_tef)
        return;
    try {
        TRecuperacaoCartoes(m_dm.Conexao(), *m_tef).Executa();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: acerto dos cartões pendentes:" << errorText(e);
    }
}

// Writes the TEF's pending transactions to the external operations ledger under this sale, leaving
// out those that belong elsewhere. False means an exception cut the loop short, possibly after
// some cards were already registered; a skipped transaction does not make the result false.
bool TCartoesVenda::Registra(int mov, const QString &documento, TClientDataSet &parcelas)
{
    if (!m_tef)
        return true;
    try {
        QStringList nsus;
        // The walk below moves the cursor of the shared instalment set, so the row number is kept
        // to return to it. An empty set has no row to restore.
        const int atual = parcelas.RecNo();
        for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
            if (const TField *nsu = parcelas.FindField(QStringLiteral("MOP_NSU")))
                nsus << nsu->AsString().trimmed();
        if (atual > 0)
            parcelas.SetRecNo(atual);
        // A transaction with a blank id gets past the document test and is judged by the NSU test
        // alone. With documento "1042", an MFe payment with id "1041" is skipped, while one with
        // id "1042" goes on.
        for (const TTefTransacao &t : m_tef->TransacoesPendentes()) {
            // An earlier sale's POS payment the integrator left pending is that sale's money: the
            // start lists it until it is given back.
            if (t.rede == OperacoesExternas::kRedeMFe && !t.id.trimmed().isEmpty()
                && t.id.trimmed() != documento.trimmed()) {
                qWarning().noquote() << "Venda:" << mov << "pagamento POS" << t.finalizacao << "do documento" << t.id
                                     << "pendente, não é desta venda";
                continue;
            }
            // Paid on the terminal for this coupon but left when the cashier gave up the card
            // (told to give it back there): no tender of this sale holds it, so confirming it would
            // charge the customer twice. It stays pending for the start to name.
            const bool pagoNoPos = t.rede == OperacoesExternas::kRedeMFe && t.finalizacao.toInt() > 0
                                   && t.nsu != QStringLiteral("ID") + t.finalizacao;
            if (pagoNoPos && !nsus.contains(t.nsu.trimmed())) {
                qWarning().noquote() << "Venda:" << mov << "pagamento POS" << t.finalizacao << "NSU" << t.nsu
                                     << "pendente, fora das parcelas desta venda";
                continue;
            }
            // The identifier must be built exactly as in HostConfirmou, which compares ledger
            // entries with pending transactions by this text.
            OperacoesExternas::Registra(m_dm.Conexao(), mov, OperacoesExternas::kCartao,
                                        IdentificadorCartao(t.rede, t.nsu), Currency::fromDouble(t.valor).roundTo(2),
                                        t.rede, t.finalizacao);
        }
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: cartões da venda" << mov << "não registrados:" << errorText(e);
        return false;
    }
}

// Cancels at the TEF first and then marks the ledger. If the cancellation throws, the ledger
// entries are not touched and stay listed for a later attempt.
void TCartoesVenda::Desfaz(int mov)
{
    if (!m_tef)
        return;
    try {
        if (m_tef->TemTransacoesPendentes())
            m_tef->CancelarTransacoesPendentes();
        for (const OperacoesExternas::Operacao &o :
             OperacoesExternas::Lista(m_dm.Conexao(), QStringLiteral("RD"), OperacoesExternas::kCartao, mov))
            OperacoesExternas::Desfaz(m_dm.Conexao(), o.servico, o.identificador);
    } catch (const std::exception &e) {
        // What is left pending is settled by the next payment or the next start.
        qWarning().noquote() << "Venda: cartões da venda" << mov << "não desfeitos:" << errorText(e);
    }
}

// Works on the ledger alone, so it needs no TEF and has no m_tef test. If marking fails, the sale
// stands and the entries keep their state.
void TCartoesVenda::Conclui(int mov)
{
    try {
        for (const OperacoesExternas::Operacao &o :
             OperacoesExternas::Lista(m_dm.Conexao(), QStringLiteral("D"), OperacoesExternas::kCartao, mov))
            OperacoesExternas::Conclui(m_dm.Conexao(), o.servico, o.identificador);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: cartões confirmados da venda" << mov << "não anotados:" << errorText(e);
    }
}

// Looks for a ledger entry in state "D" that the TEF no longer holds as pending. With entries A
// and B in the ledger and only B pending, A settles the answer as true. False also covers a
// missing TEF and a failed query, so it means no confirmation was found, not that none took place.
bool TCartoesVenda::HostConfirmou(int mov)
{
    if (!m_tef)
        return false;
    try {
        QStringList pendentes;
        for (const TTefTransacao &t : m_tef->TransacoesPendentes())
            pendentes << IdentificadorCartao(t.rede, t.nsu);
        for (const OperacoesExternas::Operacao &o :
             OperacoesExternas::Lista(m_dm.Conexao(), QStringLiteral("D"), OperacoesExternas::kCartao, mov))
            if (!pendentes.contains(o.identificador))
                return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: cartões da venda" << mov << "não conferidos:" << errorText(e);
    }
    return false;
}

void TMovVendaFechamento::acertaCartoes()
{
    TCartoesVenda(m_dm, m_servicos.Tef()).Acerta();
}

// MOV_COD and MOV_ECF must be filled in before this call. Registra compares MFe ids with MOV_ECF,
// and a blank one would make it skip every MFe payment that carries an id.
bool TMovVendaFechamento::registraCartoes()
{
    return TCartoesVenda(m_dm, m_servicos.Tef())
        .Registra(inteiro(m_venda.CDSCadastro(), "MOV_COD"), texto(m_venda.CDSCadastro(), "MOV_ECF"),
                  m_venda.CDSParcelas());
}

void TMovVendaFechamento::desfazCartoes()
{
    TCartoesVenda(m_dm, m_servicos.Tef()).Desfaz(inteiro(m_venda.CDSCadastro(), "MOV_COD"));
}

void TMovVendaFechamento::concluiCartoes(int mov)
{
    TCartoesVenda(m_dm, m_servicos.Tef()).Conclui(mov);
}

// Does nothing unless a manual note was asked for in pNotaFiscalManual. Errors end in a warning,
// since the sale is already committed and must not be reported as failed.
void TMovVendaFechamento::notaFiscalManual(int mov)
{
    if (m_venda.pNotaFiscalManual.isEmpty())
        return;
    TClientDataSet &cab = m_venda.CDSCadastro();
    try {
        QVariant dof;
        {
            FbTransaction &tr = m_dm.Conexao().readTransaction();
            FbStatement st(tr, QStringLiteral("select first 1 DOF_COD from DOCUMENTOFISCAL where DOF_MOD = '02'"));
            st.execute();
            if (st.next())
                dof = st.value(0);
        }
        const QString doc = texto(cab, "MOV_DOC").trimmed();
        // Without a model 02 document on file, or without a number in MOV_DOC, no note is made and
        // the operator is not told.
        if (dof.isNull() || doc.isEmpty())
            return;
        TNotaFiscalManual n;
        n.DOF_COD = dof.toInt();
        n.MOV_COD = mov;
        n.MOV_VAV = texto(cab, "MOV_VAV");
        n.transportador = m_venda.mTransportador;
        n.frete = m_venda.mFrete;
        n.numero = doc.toInt();
        m_servicos.GeraNotaFiscal(n);
    } catch (const std::exception &e) {
        Messages::warning(QStringLiteral("Não foi possível gerar / imprimir a nota fiscal para esta venda.\r")
                          + errorText(e));
    }
}

// Returns nothing when PRS_UCS is "B", when PRS_CCCD is not "S" or when there are no receivables;
// the last test also keeps first() below from running on an empty list.
std::optional<TDivisaoCredshop> PreparaDivisaoCredshop(const TClientDataSet &propriedades, const OpenTill &caixa, int mcx,
                                                const QList<int> &receberes)
{
    const Propriedades props(propriedades);
    if (props.texto(QStringLiteral("PRS_UCS")).trimmed() == QLatin1String("B")
        || props.texto(QStringLiteral("PRS_CCCD")).trimmed() != QLatin1String("S") || receberes.isEmpty())
        return std::nullopt;
    TDivisaoCredshop d;
    d.data = caixa.CXA_DTA;
    d.periodo = caixa.CXA_PER;
    d.movimento = mcx;
    // The receivables the closing transaction wrote for the store card, under the codes they got.
    d.receberes = receberes;
    d.receber = receberes.first();
    // The split follows the close in the same till, so the current date and period repeat those of
    // the movement.
    d.dataCaixaAtual = caixa.CXA_DTA;
    d.periodoAtual = caixa.CXA_PER;
    return d;
}

// Needs m_mcx and m_cartaoLoja as the closing transaction left them. There is no catch here: a
// failure in DivideCredshop reaches the caller.
void TMovVendaFechamento::divideCredshop()
{
    if (!(m_parcelas.Agregado(QStringLiteral("AgrCRS")) > Currency()))
        return;
    if (const auto d = PreparaDivisaoCredshop(m_dm.QryPropriedade(), openTillFrom(m_dm.CDSCaixa()), m_mcx, m_cartaoLoja))
        m_servicos.DivideCredshop(*d);
}

void TMovVendaFechamento::estoqueDiario()
{
    // The day's stock snapshot after the close; its failure must not make a closed coupon
    // look open to the closing loop.
    if (!m_dm.ECF())
        return;
    try {
        // The snapshot is dated by the printer's clock, which is why a till without a printer
        // takes none.
        m_venda.MontaEstoqueDiario(m_dm.ECF()->DataHora());
    } catch (const std::exception &e) {
        qWarning().noquote() << "Venda: estoque diário após o cupom:" << errorText(e);
    }
}

// Prints the receipt linked to the sale and, for tender "4", the promissory note and payment
// booklet. MOV_FPA picks the branch, while the first instalment's tender decides which amount goes
// on the receipt. Call it after the close, since it reads m_mcx.
void TMovVendaFechamento::imprimeCarne(int mov)
{
    TClientDataSet &cab = m_venda.CDSCadastro();
    TClientDataSet &parc = m_venda.CDSParcelas();
    const Propriedades props(m_dm.QryPropriedade());
    const QString fpa = texto(cab, "MOV_FPA").trimmed();
    const int forma = fpa.toInt();
    // The tender totals as the closing transaction counted them.
    Currency din, chq, crt, prazo, pix;
    // Stays at -1 when there are no instalments, which keeps that case apart from a first tender
    // of 0.
    int primeira = -1;
    parc.DisableControls();
    for (parc.First(); !parc.Eof(); parc.Next()) {
        const int f = inteiro(parc, "MOP_FPA");
        if (primeira < 0)
            primeira = f;
        const Currency v = moeda(parc, "MOP_VLR");
        switch (f) {
        case 1: din += v; break;
        case 2: chq += v; break;
        case 3: crt += v; break;
        // These tenders share one total: instalments of 50.00 in tender 1 and two of 100.00 in
        // tender 4 give din 50.00, prazo 200.00 and primeira 1.
        case 4: case 5: case 6: case 7: case 8: case -4: prazo += v; break;
        case 9: pix += v; break;
        default: break;
        }
    }
    parc.First();
    parc.EnableControls();

    TImpressaoVinculada imp;
    imp.periodo = inteiro(cab, "MOV_PEF");
    imp.caixa = inteiro(cab, "MOV_MCF");
    imp.vendedor = inteiro(cab, "MOV_FUN");
    imp.inscricao = texto(cab, "MOV_INC");
    imp.tipo = texto(cab, "MOV_TPC");
    imp.operador = m_venda.mOperador;
    imp.movimento = mov;
    imp.cupom = texto(cab, "MOV_ECF");
    imp.data = cab.FieldByName(QStringLiteral("MOV_DTF"))->AsDate();
    // imp is captured by reference, so the value and tender set further down are the ones printed.
    // They must be filled in before vinculado() is called.
    const auto vinculado = [this, &imp] {
        // The linked receipt is not part of the sale's tape on the screen.
        TPdvECF *ecf = m_dm.ECF();
        const TPdvECF::TapeSink espelho = ecf ? ecf->MemoBobina() : TPdvECF::TapeSink();
        if (ecf)
            ecf->SetMemoBobina({});
        try {
            m_servicos.ImprimeVinculado(imp);
        } catch (...) {
            // Undone here; the failure goes on to the handler that shows and logs it.
            if (ecf)
                ecf->SetMemoBobina(espelho);
            throw;
        }
        if (ecf)
            ecf->SetMemoBobina(espelho);
    };

    if (forma >= 4 && forma <= 8) {
        if (primeira != 0) {
            imp.valor = prazo;
            imp.forma = forma;
        } else {
            imp.valor = moeda(cab, "MOV_DEV");
            imp.forma = 0;
        }
        imp.promissoria = props.inteiro(QStringLiteral("PRS_INP"));
        imp.carne = props.inteiro(QStringLiteral("PRS_ICP"));
        vinculado();
        if (fpa != QLatin1String("4"))
            return;
        const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
        if (imp.promissoria == 2)
            m_servicos.ImprimePromissoria(caixa.CXA_PER, m_mcx, caixa.CXA_DTA);
        // A setting of 2 prints the booklet straight away, 3 asks the operator first, and other
        // values print no booklet here.
        if (imp.carne == 2 || imp.carne == 3) {
            if (imp.carne == 3 && !Messages::confirm(QStringLiteral("Deseja imprimir o carnê de pagamento?")))
                return;
            // Till date, period and m_mcx together pick out this sale's receivables. The first
            // argument of the call narrows the same filter by MOV_COD as well.
            const QString itens = QStringLiteral("where REC_DTA = ") + SqlLiteral::date(caixa.CXA_DTA)
                                  + QStringLiteral("   and REC_PER = ") + QString::number(caixa.CXA_PER)
                                  + QStringLiteral("  and REC_MCX = ") + QString::number(m_mcx);
            m_servicos.ImprimeCarnePagamento(itens + QStringLiteral("  and MOV_COD = ") + QString::number(mov), itens);
        }
        return;
    }
    if (prop("PRS_CFA") != QLatin1String("S"))
        return;
    if (fpa == QLatin1String("3")) {
        // A TEF card sale has the card receipts instead.
        FbTransaction &tr = m_dm.Conexao().readTransaction();
        FbStatement st(tr, QStringLiteral("select first 1 1 from CONTRATOCARTAO where CTC_STS = 2"));
        st.execute();
        if (st.next())
            return;
    }
    // Only the first tender's total is printed: 30.00 in tender 1 followed by 70.00 in tender 3
    // gives a receipt of 30.00 with forma 1.
    switch (primeira) {
    case 0: imp.valor = moeda(cab, "MOV_DEV"); break;
    case 1: imp.valor = din; break;
    case 2: imp.valor = chq; break;
    case 3: imp.valor = crt; break;
    case 9: imp.valor = pix; break;
    default: break;
    }
    imp.forma = primeira == 1 || primeira == 2 || primeira == 3 || primeira == 9 ? primeira : 0;
    vinculado();
}
