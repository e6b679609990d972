// Helper of the crash test: closes the sale that the test left rung up in a folder (database
// copy, printer memory, station file), paid in cash (or a card charged on the TEF stand-in the
// second argument names, "tef" or "tefapi", kept in the same folder), cheque and store credit;
// with "cashback" the customer's cashback is posted to a ledger of the folder.
// Built with the close's crash points, so it dies where PDV_MATA_EM names. Exit 0 when the sale
// was written.
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <core/tefestacao.h>
#include <fiscal/dm_ecf.h>
#include <platform/tef/pdvtefapi.h>
#include <access/geraocorrenciasenha.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <core/operacoesexternas.h>
#include <tests/sale/saldolivro.h>
#include <tests/support/fakefechamento.h>

#include <QtCore/QCoreApplication>

namespace {

// The payment form's card: charged while the form is open, left pending for the close.
struct PagamentoCartao : TPagamentoSimples {
    TefEmulator *classico = nullptr;
    TefApiEmulator *api = nullptr;
    bool TransacoesTef() const override { return classico || api; }
    bool Pagamento(TMovVendaRules &venda, TMovVendaParcelas &parcelas) override
    {
        if (!TPagamentoSimples::Pagamento(venda, parcelas))
            return false;
        if (classico)
            classico->AdicionaTransacao({QStringLiteral("REDE"), QStringLiteral("4242"), 30, {QStringLiteral("CARTAO")}});
        if (api) {
            api->Inicializar();
            TPdvTEFPagamento p;
            p.valor = 30;
            if (!api->EfetuarPagamento(p))
                return false;
        }
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString pasta = app.arguments().value(1);
    if (pasta.isEmpty())
        return 2;
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    try {
        const QString cartao = app.arguments().value(2);
        VendaFixture f;
        if (cartao == QLatin1String("cashback"))
            f.camposTexto = {QStringLiteral("PRS_PCSB")};
        f.abre(pasta);
        f.dm->pArquivoAuxiliar()->Ok = true;
        f.dm->pArquivoAuxiliar()->MD5TXT = QStringLiteral("ABCDEF0123456789");
        EcfStation estacao(*f.dm->ECF(), QDir(pasta).filePath(QStringLiteral("estacao.ini")));
        estacao.setPropriedade(&f.dm->QryPropriedade());
        estacao.VerificaECF();
        TMovVendaRules venda(*f.dm, estacao, f.servicos, f.visaoVenda);
        venda.Carrega();
        TPdvECF &ecf = *f.dm->ECF();
        venda.pNumCOO = ecf.NumCupom().toInt();
        venda.pNumCCF = ecf.NumCCF().toInt();
        venda.pNumCRO = ecf.NumCRO().toInt();
        FakeFechamento falso;
        TMovVendaParcelas parcelas(venda, falso);
        parcelas.Liga();
        TMovVendaFechamento fecha(*f.dm, estacao, venda, parcelas, falso, falso);
        TefEmulator classico(QDir(pasta).filePath(QStringLiteral("tef")), f.dm->ECF(), QStringLiteral("03"));
        TefApiEmulator api(QDir(pasta).filePath(QStringLiteral("tefapi")));
        TefEstacao tef(cartao == QLatin1String("tef") ? &classico : nullptr,
                       cartao == QLatin1String("tefapi") ? &api : nullptr);
        SaldoLivro cashback(QDir(pasta).filePath(QStringLiteral("cashback.txt")), OperacoesExternas::kCashback);
        if (cartao == QLatin1String("cashback")) {
            f.setting("PRS_PCSB", QStringLiteral("1"));
            falso.cashback = &cashback;
        } else if (!cartao.isEmpty()) {
            falso.tef = &tef;
        }
        PagamentoCartao pagto;
        pagto.classico = cartao == QLatin1String("tef") ? &classico : nullptr;
        pagto.api = cartao == QLatin1String("tefapi") ? &api : nullptr;
        const QDate hoje = QDate::currentDate();
        TPagamentoLinha dinheiro;
        dinheiro.MOP_FPA = cartao.isEmpty() || cartao == QLatin1String("cashback") ? 1 : 3;
        dinheiro.MOP_VLR = Currency::fromDecimal(30, 0);
        TPagamentoLinha cheque;
        cheque.MOP_FPA = 2;
        cheque.MOP_VLR = Currency::fromDecimal(40, 0);
        cheque.MOP_DTV = hoje.addDays(30);
        cheque.CHQ_BCO = QStringLiteral("001");
        cheque.CHQ_NRO = 77;
        TPagamentoLinha crediario;
        crediario.MOP_FPA = 4;
        crediario.MOP_VLR = Currency::fromDecimal(30, 0);
        crediario.MOP_DTV = hoje.addDays(60);
        pagto.linhas = {dinheiro, cheque, crediario};
        fecha.Pagamento = &pagto;
        // A released check of the sale: its occurrence belongs to the close.
        AdicionaOcorrencia(venda.mOcorrenciaSenha, QStringLiteral("Venda liberada com senha gerente."), tuGerente,
                           tpVenda, 0);
        falso.gravaOcorrencias = [&](int periodo, const QDate &data, int caixa) {
            GravaOcorrencias(f.dm->writeTransaction(), venda.mOcorrenciaSenha, periodo, data, caixa);
        };
        return fecha.BtnPagamentoClick() == TFimPagamento::Gravada ? 0 : 1;
    } catch (const std::exception &e) {
        qWarning("fechamento_interrompido: %s", e.what());
        return 3;
    }
}
