/*
 * Moves gift card amounts between the sale and the cloud service. TCartaoPresenteNuvem wraps the
 * service calls, TMovVendaCartaoPresenteRules checks the lines typed in the payment dialog, and
 * ServicoCartaoPresenteVenda takes them through the close of the sale. There, Reserva checks the
 * balances and writes holds in the shop's database, Posta sends the use and frees the holds, and
 * Libera drops what is left. The coupon cancel goes through GiftCardServiceNuvem. A refusal by the
 * service comes back as an answer, while a failed call is thrown as PdvError, except in the
 * history query, which reports it through a flag or a message.
 */
#include "cartaopresente.h"

#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <cloud/webservice.h>
#include <platform/pdverror.h>
#include <platform/pontoteste.h>
#include <core/operacoesexternas.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <sale/movvenda_rules.h>

#include <QtCore/QDebug>

#include <algorithm>


namespace {

AzureCartaoPresente pedidoNuvem(const TMovimentoCartaoPresente &m)
{
    AzureCartaoPresente c;
    c.token = installationCredential(InstallationCredential::CloudToken);
    // A movement without a contract of its own is sent under the installation's contract.
    c.filial.contrato = m.FContrato.isEmpty() ? contratoInstalacao() : m.FContrato;
    c.filial.codigo = m.FFilial;
    c.codigoCartao = m.FCodigoCartao;
    return c;
}

TField *campoCartao(TClientDataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

} // namespace

// The service pointer may be null; the calls test it and then fail in the same way as a broken
// connection.
TCartaoPresenteNuvem::TCartaoPresenteNuvem(dodedadorezevSoap *servico) : m_servico(servico) {}

// There are two ways to fail: a refusal returns false with the service's text, while a call that
// got no answer throws. After a throw the caller can't tell whether the movement was recorded.
ServiceAnswer TCartaoPresenteNuvem::Grava(const TMovimentoCartaoPresente &m)
{
    MaloteCartaoPresente malote;
    malote.cartaoPresente = pedidoNuvem(m);
    if (m.FDataCaixa.isValid())
        malote.cartaoPresente.data = QDateTime(m.FDataCaixa, QTime(0, 0), Qt::UTC);
    malote.cartaoPresente.periodo = m.FPeriodoCaixa;
    malote.cartaoPresente.movimentoCaixa = m.FLancamentoCaixa;
    malote.cartaoPresente.historico = m.FHistorico;
    malote.cartaoPresente.tipo = m.FTipoMovimento;
    for (const TCartaoPresente &c : m.FListaCartaoPresente)
        malote.listaCartaoPresente << AzureCartaoPresenteItem{c.FCodigo, c.FValor.toDouble()};
    AzureControleExecucao r;
    try {
        // Thrown inside the try on purpose, so that a missing service is logged and reported as
        // the same write failure.
        if (!m_servico)
            throw PdvError(QStringLiteral("Serviço em nuvem não configurado."));
        r = m_servico->SetAzureMovimentoCartaoPresente(malote);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cartão presente: falha ao gravar movimento:" << errorText(e);
        throw PdvError(kFalhaGravaCartao);
    }
    if (r.codigo != 0)
        return {false, r.menssagem};
    return {};
}

// Shows a refusal to the user; a failed call still passes through as an exception.
bool TCartaoPresenteNuvem::GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &m)
{
    const ServiceAnswer r = Grava(m);
    if (!r.Sucesso)
        Messages::information(r.Erro);
    return r.Sucesso;
}

// On a refusal the result carries no date and no balance read from the service, so callers have to
// look at recusa. That string is written on refusal but not cleared on success, and therefore must
// be empty on entry. silencioso suppresses the message box alone; a failed call throws in both
// modes.
TMovimentoCartaoPresente TCartaoPresenteNuvem::BuscaSaldoCartaoPresente(const TMovimentoCartaoPresente &m,
                                                                        bool silencioso, QString *recusa)
{
    AzureCartaoPresente r;
    try {
        if (!m_servico)
            throw PdvError(QStringLiteral("Serviço em nuvem não configurado."));
        r = m_servico->GetAzureSaldoCartaoPresente(pedidoNuvem(m));
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cartão presente: falha ao consultar saldo:" << errorText(e);
        throw PdvError(kFalhaAcessoCartao);
    }
    TMovimentoCartaoPresente saldo;
    saldo.FContrato = m.FContrato;
    saldo.FFilial = m.FFilial;
    saldo.FCodigoCartao = m.FCodigoCartao;
    if (r.controle.codigo == 0) {
        if (r.data.isValid())
            saldo.FDataCaixa = r.data.toUTC().date();
        // The service sends a double; rounding to four places removes its binary tail before
        // amounts are compared.
        saldo.FSaldo = Currency::fromDouble(r.valorCartao).roundTo(4);
    } else {
        if (recusa)
            *recusa = r.controle.menssagem;
        if (!silencioso)
            Messages::information(r.controle.menssagem);
    }
    return saldo;
}

// Does not throw when the service fails. A caller passing falhou gets the flag and no box; without
// it the user sees the message. An empty list can therefore mean a failure as well as a card
// without movements.
QList<TMovimentoCartaoPresente> TCartaoPresenteNuvem::BuscaMovimentosCartaoPresente(const TMovimentoCartaoPresente &m,
                                                                                    bool *falhou)
{
    if (falhou)
        *falhou = false;
    QList<TMovimentoCartaoPresente> lista;
    try {
        if (!m_servico)
            throw PdvError(QStringLiteral("Serviço em nuvem não configurado."));
        for (const AzureCartaoPresente &a : m_servico->GetAzureMovimentoCartaoPresente(pedidoNuvem(m))) {
            TMovimentoCartaoPresente mv;
            mv.FContrato = m.FContrato;
            // In these results FCodigoCartao carries the movement's number, not the card's, and
            // FSaldo carries the movement's amount, not a balance.
            mv.FCodigoCartao = QString::number(a.codigoMovimento);
            mv.FFilial = a.filial.codigo;
            if (a.data.isValid())
                mv.FDataCaixa = a.data.toUTC().date();
            mv.FPeriodoCaixa = a.periodo;
            mv.FLancamentoCaixa = a.movimentoCaixa;
            mv.FHistorico = a.historico;
            mv.FSaldo = Currency::fromDouble(a.valorCartao);
            mv.FTipoMovimento = a.tipo;
            lista << mv;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cartão presente: falha ao consultar movimentos:" << errorText(e);
        if (falhou)
            *falhou = true;
        else
            Messages::information(kFalhaAcessoCartao);
    }
    return lista;
}

// Posts a reversal so that it can be repeated. When the service refuses it, the cards' histories
// decide: if no card still holds an amount used by this sale, there is nothing to give back and
// the refusal counts as success. A failed call in Grava is not examined here and goes on to the
// caller.
ServiceAnswer TCartaoPresenteNuvem::Estorna(const TMovimentoCartaoPresente &estorno)
{
    const ServiceAnswer r = Grava(estorno);
    if (r.Sucesso)
        return r;
    for (const TCartaoPresente &c : estorno.FListaCartaoPresente) {
        TMovimentoCartaoPresente pedido;
        pedido.FContrato = estorno.FContrato;
        pedido.FFilial = estorno.FFilial;
        pedido.FCodigoCartao = c.FCodigo;
        bool falhou = false;
        const QList<TMovimentoCartaoPresente> historico = BuscaMovimentosCartaoPresente(pedido, &falhou);
        // Without the history nothing can be proved, so the first refusal stands.
        if (falhou)
            return r;
        // What the card still holds of the sale's use: its debits less what was given back.
        Currency retido;
        for (const TMovimentoCartaoPresente &h : historico)
            if (h.FFilial == estorno.FFilial && h.FLancamentoCaixa == estorno.FLancamentoCaixa
                && (h.FTipoMovimento == QLatin1String("3") || h.FTipoMovimento == QLatin1String("4")))
                retido -= h.FSaldo;
        if (retido > Currency())
            return r;
    }
    qWarning().noquote() << "Cartão presente: estorno" << estorno.FHistorico
                         << "recusado sem uso a devolver nos cartões:" << r.Erro;
    return {};
}

// --- the payment dialog's lines ---

TMovVendaCartaoPresenteRules::TMovVendaCartaoPresenteRules(TClientDataSet &linhas, TCartaoPresenteNuvem &nuvem,
                                                           const Currency &totalVenda)
    : m_linhas(linhas), m_nuvem(nuvem), m_totalVenda(totalVenda)
{
}

void TMovVendaCartaoPresenteRules::Inclui()
{
    // A line still being typed is dropped, so one unfinished line exists at a time. m_foco names
    // the place where the dialog should put the cursor next.
    if (m_linhas.State() != dsBrowse)
        m_linhas.Cancel();
    m_linhas.Append();
    m_foco = QStringLiteral("cartao");
}

// Looks the typed card up and stores its balance in MCP_SLD, which Grava needs. When the service
// can't be reached the line is cancelled; when the card is refused the line stays open with the
// focus on the card.
Result<> TMovVendaCartaoPresenteRules::SaiCartao()
{
    if (m_linhas.State() == dsBrowse)
        return {};
    m_foco = QStringLiteral("cartao");
    const QString cartao = campoCartao(m_linhas, "MCP_CRP")->AsString().trimmed();
    if (cartao.isEmpty())
        return Failure(QStringLiteral("Favor informar código do cartão presente!"));
    TMovimentoCartaoPresente pedido;
    pedido.FContrato = contratoInstalacao();
    pedido.FFilial = 0;
    pedido.FCodigoCartao = cartao;
    TMovimentoCartaoPresente saldo;
    QString recusa;
    try {
        saldo = m_nuvem.BuscaSaldoCartaoPresente(pedido, false, &recusa);
    } catch (const std::exception &e) {
        m_linhas.Cancel();
        m_foco = QStringLiteral("lista");
        return Failure(errorText(e));
    }
    if (!recusa.isEmpty())
        return Failure(QString()); // the service's text was shown
    if (saldo.FSaldo > Currency() && saldo.FDataCaixa.isValid()) {
        campoCartao(m_linhas, "MCP_SLD")->SetAsCurrency(saldo.FSaldo.roundTo(2));
        m_foco = QStringLiteral("valor");
        return {};
    }
    // A card without a date counts as not activated, even with a zero balance. A card with a date
    // and exactly zero reaches the last message.
    if (!saldo.FDataCaixa.isValid() || saldo.FSaldo != Currency())
        return Failure(QStringLiteral("Cartão presente não ativado, favor verificar!"));
    return Failure(QStringLiteral("Cartão presente não possui saldo, favor verificar!"));
}

Result<> TMovVendaCartaoPresenteRules::Grava()
{
    if (m_linhas.State() == dsBrowse)
        return {};
    TField *valor = campoCartao(m_linhas, "MCP_VLR");
    // Rounded before the tests, so 0.004 becomes 0.00 and is treated as a missing value.
    const Currency v = valor->AsCurrency().roundTo(2);
    m_foco = QStringLiteral("valor");
    if (valor->IsNull() || v == Currency())
        return Failure(QStringLiteral("Favor informar valor!"));
    if (v < Currency())
        return Failure(QStringLiteral("Valor inválido para o cartão presente!"));
    TField *saldo = campoCartao(m_linhas, "MCP_SLD");
    // MCP_SLD is still null when SaiCartao has not accepted a card for this line, so there is no
    // limit to compare with.
    if (saldo->IsNull())
        return Failure(QStringLiteral("Favor informar código do cartão presente!"));
    // The full balance may be used: with 50.00 available, 50.00 passes and 50.01 is refused.
    if (v > saldo->AsCurrency())
        return Failure(QStringLiteral("Valor informado maior que o saldo disponível, favor verificar!"));
    valor->SetAsCurrency(v);
    try {
        m_linhas.Post();
    } catch (const EDatabaseError &e) {
        // The dataset's key catches a card entered twice. Other database errors are not the user's
        // doing and are thrown on.
        if (e.message() != DatabaseTexts::keyViolation())
            throw;
        m_foco = QStringLiteral("cartao");
        return Failure(QStringLiteral("Cartão ja informado, favor verificar!"));
    }
    m_foco = QStringLiteral("lista");
    return {};
}

Result<> TMovVendaCartaoPresenteRules::Fecha()
{
    if (m_linhas.State() != dsBrowse)
        m_linhas.Cancel();
    const QVariant soma = m_linhas.AggregateValue(QStringLiteral("AgrMCP_VLR"));
    // The sum is null when there are no lines to add. A sum equal to the sale's total is accepted.
    if (!soma.isNull() && Currency::fromVariant(soma) > m_totalVenda) {
        m_foco = QStringLiteral("lista");
        return Failure(QStringLiteral(
            "Valor pago com cartão presente não pode ser superior ao total da venda, favor verificar!"));
    }
    return {};
}

Currency TMovVendaCartaoPresenteRules::Total() const
{
    const QVariant soma = m_linhas.AggregateValue(QStringLiteral("AgrMCP_VLR"));
    return soma.isNull() ? Currency() : Currency::fromVariant(soma);
}

// --- the close of the sale ---

ServicoCartaoPresenteVenda::ServicoCartaoPresenteVenda(TFrmDM &dm, TCartaoPresenteNuvem &nuvem)
    : m_dm(dm), m_nuvem(nuvem)
{
}

// Returns an empty text when the cards are held or when the sale has none; otherwise the text is
// the reason for refusing. Errors are turned into text as well. On success m_cartoes stays filled
// for Pedido and Posta, and the sale is kept by pointer, so it must live until Libera.
QString ServicoCartaoPresenteVenda::Reserva(VendaEmCurso &venda)
{
    m_venda = &venda;
    m_cartoes.clear();
    m_postada = 0;
    TClientDataSet &linhas = venda.CDSCartaoPresente();
    if (linhas.State() != dsBrowse)
        linhas.Cancel();
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        const Currency v = linhas.FieldByName(QStringLiteral("MCP_VLR"))->AsCurrency();
        // Lines without a positive amount are neither held nor posted.
        if (v > Currency())
            m_cartoes << TCartaoPresente{linhas.FieldByName(QStringLiteral("MCP_CRP"))->AsString().trimmed(), v};
    }
    if (m_cartoes.isEmpty())
        return {};
    // In one order on every till, so two sales of the same cards lock them alike.
    std::sort(m_cartoes.begin(), m_cartoes.end(),
              [](const TCartaoPresente &a, const TCartaoPresente &b) { return a.FCodigo < b.FCodigo; });
    m_movimento = venda.CDSCadastro().FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    // The cloud knows only what was posted to it: the balance it gives is checked against what
    // the shop's other sales hold of the card, under the card's lock, and this sale's hold is
    // written in the same commit. The database decides which till got there first.
    QString recusa;
    FbTransaction tr(m_dm.Conexao());
    try {
        retryOnConflict(
            tr,
            [&] {
                // A conflict runs this block again from the top, so the previous attempt's refusal
                // has to be cleared and an ended transaction started anew.
                recusa.clear();
                if (!tr.isActive())
                    tr.start();
                for (const TCartaoPresente &c : std::as_const(m_cartoes)) {
                    // Takes the card's lock and gives the amount other sales hold. It comes before
                    // the balance query, so another till can't add a hold between the two.
                    const Currency outros =
                        ReservasSaldo::Trava(tr, OperacoesExternas::kCartaoPresente, c.FCodigo, m_movimento);
                    TMovimentoCartaoPresente pedido;
                    pedido.FContrato = contratoInstalacao();
                    pedido.FCodigoCartao = c.FCodigo;
                    const TMovimentoCartaoPresente saldo = m_nuvem.BuscaSaldoCartaoPresente(pedido, true, &recusa);
                    if (!recusa.isEmpty())
                        break;
                    const Currency disponivel = saldo.FSaldo.roundTo(2);
                    // Here the balance alone is too small, whatever the other sales hold.
                    if (disponivel < c.FValor) {
                        recusa = QStringLiteral(
                                     "Cartão presente %1: Valor informado maior que o saldo disponível, favor verificar!")
                                     .arg(c.FCodigo);
                        break;
                    }
                    // Here the balance would do, but the holds take it: 100.00 available with
                    // 50.00 held elsewhere leaves 50.00, which does not cover a use of 60.00.
                    if (disponivel - outros < c.FValor) {
                        recusa = QStringLiteral("Cartão presente %1 já foi utilizado em outro caixa! Favor atualizar "
                                                "a pesquisa.")
                                     .arg(c.FCodigo);
                        break;
                    }
                    ReservasSaldo::Grava(tr, OperacoesExternas::kCartaoPresente, c.FCodigo, m_movimento, c.FValor);
                }
                if (recusa.isEmpty())
                    tr.commit();
                else
                    tr.rollback();
            },
            ReservasSaldo::Tentativas());
        if (recusa.isEmpty())
            PONTO_TESTE("presente reservado");
    } catch (const std::exception &e) {
        if (tr.isActive())
            tr.rollback();
        m_cartoes.clear();
        return errorText(e);
    }
    if (!recusa.isEmpty())
        m_cartoes.clear();
    return recusa;
}

void ServicoCartaoPresenteVenda::Posta(int MOV_COD)
{
    // A repeated call for the same sale stops here, so the use is not posted twice.
    if (m_cartoes.isEmpty() || m_postada == MOV_COD)
        return;
    PostaPedido(MOV_COD, Pedido(MOV_COD));
    PONTO_TESTE("presente lancado");
    // Set after the post succeeded: if PostaPedido throws, the mark stays unset and a later call
    // posts again.
    m_postada = MOV_COD;
    // The cloud counts the use now: the hold has done its work.
    try {
        // The order matters: freeing the hold before the post would let another till spend the
        // same balance. A failure here is just logged, because the use is already recorded.
        ReservasSaldo::Libera(m_dm.Conexao(), OperacoesExternas::kCartaoPresente, MOV_COD);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cartão presente: reserva não apagada:" << MOV_COD << errorText(e);
    }
}

QString ServicoCartaoPresenteVenda::Servico() const { return OperacoesExternas::kCartaoPresente; }

QString ServicoCartaoPresenteVenda::ServicoEstorno() const
{
    return OperacoesExternas::kEstornoCartaoPresente;
}

// Builds the use as bytes that PostaPedido can decode, from the reserved cards and the sale's
// header row. The result is empty when nothing is reserved or after Libera.
QByteArray ServicoCartaoPresenteVenda::Pedido(int MOV_COD)
{
    if (m_cartoes.isEmpty() || !m_venda)
        return {};
    const TClientDataSet &cab = m_venda->CDSCadastro();
    TMovimentoCartaoPresente m;
    m.FContrato = contratoInstalacao();
    m.FFilial = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD"));
    m.FDataCaixa = cab.FieldByName(QStringLiteral("MOV_DTF"))->AsDateTime().date();
    m.FPeriodoCaixa = cab.FieldByName(QStringLiteral("MOV_PEF"))->AsInteger();
    m.FLancamentoCaixa = cab.FieldByName(QStringLiteral("MOV_MCF"))->AsInteger();
    m.FHistorico = QStringLiteral("VALOR UTILIZADO NA VENDA Nº %1").arg(MOV_COD);
    m.FTipoMovimento = QStringLiteral("3");
    for (const TCartaoPresente &c : std::as_const(m_cartoes))
        m.FListaCartaoPresente << TCartaoPresente{c.FCodigo, Currency() - c.FValor};
    return PedidoCartaoPresente(m);
}

void ServicoCartaoPresenteVenda::PostaPedido(int, const QByteArray &pedido)
{
    // The use or the cancel's reversal as it was kept: the same key the first post carried.
    const TMovimentoCartaoPresente m = MovimentoCartaoPresente(pedido);
    // Bytes that decode to no cards are an error here, so a movement that changes no card is not
    // sent as if it were a use.
    if (m.FListaCartaoPresente.isEmpty())
        throw PdvError(QStringLiteral("Lançamento de cartão presente sem cartões."));
    // Type 4 is a reversal and goes through Estorna, which accepts one with nothing left to give
    // back; a use has to be accepted by the service itself.
    const ServiceAnswer r = m.FTipoMovimento == QLatin1String("4") ? m_nuvem.Estorna(m) : m_nuvem.Grava(m);
    if (!r.Sucesso)
        throw ELancamentoRecusado(r.Erro);
}

void ServicoCartaoPresenteVenda::Libera()
{
    // Skipped when no cards are reserved. After Posta the cards are still listed, so the release
    // is asked for once more.
    if (!m_cartoes.isEmpty() && m_movimento > 0) {
        try {
            ReservasSaldo::Libera(m_dm.Conexao(), OperacoesExternas::kCartaoPresente, m_movimento);
        } catch (const std::exception &e) {
            // Left, the hold stops counting after its validity.
            qWarning().noquote() << "Cartão presente: reserva não apagada:" << m_movimento << errorText(e);
        }
    }
    // Forgets the sale, so a later Posta or Pedido does not work with old cards or an old sale
    // pointer.
    m_cartoes.clear();
    m_venda = nullptr;
}

// --- the coupon cancel ---

ServiceAnswer GiftCardServiceNuvem::VerificaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento)
{
    // Asks for each card's balance just to learn whether the service accepts the card; the amount
    // is ignored. The first refusal ends the check and is returned without a box, while a failed
    // call throws.
    for (const TCartaoPresente &c : movimento.FListaCartaoPresente) {
        TMovimentoCartaoPresente pedido;
        pedido.FContrato = movimento.FContrato;
        pedido.FFilial = movimento.FFilial;
        pedido.FCodigoCartao = c.FCodigo;
        QString recusa;
        m_nuvem.BuscaSaldoCartaoPresente(pedido, true, &recusa);
        if (!recusa.isEmpty())
            return {false, recusa};
    }
    return {};
}

ServiceAnswer GiftCardServiceNuvem::GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento)
{
    // Goes through Estorna rather than Grava, so cancelling again after the reversal was already
    // recorded can still succeed.
    return m_nuvem.Estorna(movimento);
}
