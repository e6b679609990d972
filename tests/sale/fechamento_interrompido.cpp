// Helper of the crash test: closes the sale that the test left rung up in a folder (database
// copy, printer memory, station file), paid with cheque, store credit and 30 in cash or, as the
// second argument names, on a service kept in the same folder: a card charged on either TEF
// stand-in ("tef", "tefapi"), two classic cards whose second receipt fails to print ("tef2"), a card on the POS
// through the MF-e ("pos"; "integrador": through the station's MF-e set-up and the integrator's stand-in program
// the test started), gift card "111" ("presente") or a PIX charge the customer paid ("pix"); with
// "cashback" the sale is posted to the cashback platform. Cashback and PIX go through the program's
// own clients to the stand-in program the test started, named by the station's settings.
// Built with the close's crash points, so it dies where PDV_MATA_EM names. Exit 0 when the sale
// was written.
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvenda_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/sistema.h>
#include <core/tefestacao.h>
#include <fiscal/ecf/dm_ecf.h>
#include <payment/cartaopresente.h>
#include <payment/controllerpix.h>
#include <payment/posmfe.h>
#include <payment/servicossaldo.h>
#include <platform/pdverror.h>
#include <platform/tef/pdvtefapi.h>
#include <sat/pdvintegrador.h>
#include <tests/sale/cartaopresentelivro.h>
#include <tests/sale/validadorposlivro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

namespace {

// What the payment form would show of the integrator's waits, kept in the folder for the test.
struct EsperaAnotada : TEsperaIntegrador {
    QString arquivo;
    void anota(const QString &linha)
    {
        QFile f(arquivo);
        if (f.open(QIODevice::Append))
            f.write((linha + QLatin1Char('\n')).toUtf8());
    }
    void AguardandoIntegrador(const QString &metodo, int segundos, int) override
    {
        anota(QStringLiteral("aguardando %1 %2").arg(metodo).arg(segundos));
    }
    void FimEsperaIntegrador() override { anota(QStringLiteral("fim")); }
};

// The payment form's outside money, taken while the form is open: a card left pending for the
// close, the gift card's line of the sale, or the PIX charge paid and kept with its sale.
struct PagamentoCartao : TPagamentoSimples {
    TefEmulator *classico = nullptr;
    bool doisCartoes = false;
    TefApiEmulator *api = nullptr;
    bool presente = false;
    bool pix = false;
    ValidadorPosEmulator *validador = nullptr; // none: the integrator's customer pays by himself
    TPosMFe *pos = nullptr;
    FbDatabase *conexao = nullptr;
    EsperaAnotada *espera = nullptr;
    bool TransacoesTef() const override { return classico || api; }
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override
    {
        if (!TPagamentoSimples::Pagamento(venda, parcelas))
            return false;
        const Currency trinta = Currency::fromDecimal(30, 0);
        TClientDataSet &cab = venda.CDSCadastro();
        TClientDataSet &p = venda.CDSParcelas();
        if (presente) {
            TClientDataSet &linhas = venda.CDSCartaoPresente();
            linhas.Append();
            linhas.FieldByName(QStringLiteral("MCP_CRP"))->SetAsString(QStringLiteral("111"));
            linhas.FieldByName(QStringLiteral("MCP_VLR"))->SetAsCurrency(trinta);
            linhas.Post();
            if (cab.State() == dsBrowse)
                cab.Edit();
            cab.FieldByName(QStringLiteral("MOV_CRP"))->SetAsCurrency(trinta);
            p.First();
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(-5);
            p.FieldByName(QStringLiteral("MOP_CRP"))->SetAsInteger(111);
            p.Post();
        }
        if (pos) {
            // Announced to the validator, paid by the customer on the terminal, answered paid.
            try {
                const int id = pos->EnviarPagamento(QStringLiteral("POS-01"), trinta);
                if (id == 0 || (validador && !validador->PagaNoTerminal(id).ok))
                    return false;
                const auto status = pos->VerificarStatus(id);
                if (!status)
                    return false;
                // The multi-card form writes the payment code on the card's instalment.
                if (p.Locate(QStringLiteral("MOP_FPA"), 3)) {
                    p.Edit();
                    p.FieldByName(QStringLiteral("MOP_NSU"))->SetAsString(status->codigoPagamento.trimmed());
                    p.Post();
                }
            } catch (const std::exception &e) {
                // What the multi-card form shows; the payment is not finished.
                if (espera)
                    espera->anota(QStringLiteral("erro ") + errorText(e));
                qWarning("fechamento_interrompido: pagamento POS: %s", qPrintable(errorText(e)));
                return false;
            }
        }
        if (pix) {
            // The PIX dialog's charge, made and read by the program's client; the customer pays
            // before the first read.
            TVOPix cobranca;
            cobranca.Conta = 1;
            cobranca.Valor = trinta;
            cobranca.Duracao = 3600;
            cobranca.Descricao = QStringLiteral("Compra na LOJA");
            cobranca.InscricaoCliente = cab.FieldByName(QStringLiteral("MOV_INC"))->AsString();
            cobranca.Movimento = cab.FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
            const TVOPix lida = TControllerPix(*conexao, RuzevSpeedConfig::daInstalacao(*TSistema::GetInstance())).CriareConsultar(cobranca);
            if (lida.Status != TDAOPix::kLiquidado)
                return false;
            p.First();
            p.Edit();
            p.FieldByName(QStringLiteral("MOP_IPX"))->SetAsString(lida.Id);
            p.FieldByName(QStringLiteral("MOP_CTA"))->SetAsInteger(1);
            p.Post();
        }
        parcelas.TotalParcelas();
        if (classico && doisCartoes) {
            classico->AdicionaTransacao(
                {QStringLiteral("REDE"), QStringLiteral("4242"), 20, {QStringLiteral("CARTAO")}});
            classico->AdicionaTransacao(
                {QStringLiteral("REDE"), QStringLiteral("4343"), 10, {QStringLiteral("CARTAO 2")}});
            classico->falhaProximaImpressao(QStringLiteral("Erro na impressão do comprovante TEF"), 1);
        } else if (classico) {
            classico->AdicionaTransacao({QStringLiteral("REDE"), QStringLiteral("4242"), 30, {QStringLiteral("CARTAO")}});
        }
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
        ValidadorPosEmulator validador(QDir(pasta).filePath(QStringLiteral("pos")));
        ValidadorPosLivro mfe(validador);
        const bool integrador = cartao == QLatin1String("integrador");
        TMFePagamentoPosEstacao estacaoMfe(f.dm->Conexao(), f.dm->Sistema(), QString::number(venda.pNumCOO));
        EsperaAnotada espera;
        espera.arquivo = QDir(pasta).filePath(QStringLiteral("espera.txt"));
        estacaoMfe.SetEspera(&espera);
        TPosMFe pos(QDir(pasta).filePath(QStringLiteral("pos/pendentes.json")),
                    integrador ? static_cast<TMFePagamentoPos &>(estacaoMfe) : mfe, QString::number(venda.pNumCOO));
        const bool comPos = cartao == QLatin1String("pos") || integrador;
        const bool comClassico = cartao == QLatin1String("tef") || cartao == QLatin1String("tef2");
        TefEstacao tef(comClassico ? &classico : nullptr, cartao == QLatin1String("tefapi") ? &api : nullptr,
                       comPos ? &pos : nullptr);
        // The program's gift-card and cashback services; the cloud's gift cards answered by the
        // stand-in of the folder.
        CartaoPresenteLivro nuvem(QDir(pasta).filePath(QStringLiteral("presente")));
        TServicosSaldo saldos(*f.dm, {}, &nuvem);
        const bool comTef = comClassico || cartao == QLatin1String("tefapi") || comPos;
        if (cartao == QLatin1String("cashback")) {
            f.setting("PRS_PCSB", QStringLiteral("1"));
            falso.cashback = &saldos.CashbackVenda();
        } else if (cartao == QLatin1String("presente")) {
            falso.cartaoPresente = &saldos.CartaoPresenteVenda();
        } else if (comTef) {
            falso.tef = &tef;
        }
        PagamentoCartao pagto;
        pagto.classico = comClassico ? &classico : nullptr;
        pagto.doisCartoes = cartao == QLatin1String("tef2");
        pagto.api = cartao == QLatin1String("tefapi") ? &api : nullptr;
        pagto.presente = cartao == QLatin1String("presente");
        pagto.pix = cartao == QLatin1String("pix");
        pagto.validador = integrador ? nullptr : &validador;
        pagto.pos = comPos ? &pos : nullptr;
        pagto.espera = &espera;
        pagto.conexao = &f.dm->Conexao();
        const QDate hoje = QDate::currentDate();
        TPagamentoLinha dinheiro;
        dinheiro.MOP_FPA = comTef ? 3 : cartao == QLatin1String("pix") ? 9 : 1;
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
