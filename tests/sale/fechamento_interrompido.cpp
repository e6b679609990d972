// Helper of the crash test: closes the sale that the test left rung up in a folder (database
// copy, printer memory, station file), paid in cash, cheque and store credit. Built with the
// close's crash points, so it dies where PDV_MATA_EM names. Exit 0 when the sale was written.
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <fiscal/dm_ecf.h>
#include <access/geraocorrenciasenha.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/fakefechamento.h>

#include <QtCore/QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString pasta = app.arguments().value(1);
    if (pasta.isEmpty())
        return 2;
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    try {
        VendaFixture f;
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
        TPagamentoSimples pagto;
        const QDate hoje = QDate::currentDate();
        TPagamentoLinha dinheiro;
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
