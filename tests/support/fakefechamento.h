// The program's services and the screen's view of F8 for the tests of the sale's close.
#pragma once

#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_finaliza.h>

#include <core/messages.h>

#include <functional>
#include <memory>

// FakeFechamento answers the close as a test sets it: each entry left empty answers as a till
// where nothing asks or stops (no gate release, no manager password, the printer is the registered
// one, no returns pending, nothing printed or posted after the commit) and the cashback answer in
// an information box. One object is both the services and the view.
class FakeFechamento : public TMovVendaFinaliza::TServicos, public TMovVendaFechamento::TVisao {
public:
    // Gets the first two texts of the request only. The occurrence list is not handed on, so a
    // function that grants the release adds no occurrence to it.
    std::function<bool(const QString &propriedade, const QString &descricao)> autoriza;
    std::function<bool(const QString &titulo)> senhaGerente;
    // Sees the period, date and till, but neither the transaction nor the occurrences; a test can
    // note the call here, not write within the sale's transaction.
    std::function<void(int periodo, const QDate &data, int caixa)> gravaOcorrencias;
    // Unset counts as passed, the opposite of the two questions above, which unset are refused. A
    // test of the failing check must set a function that returns false.
    std::function<bool()> verificaNumSerie;
    std::function<void()> gravaGrandeTotal;
    std::function<void(int MOV_COD)> cancelaCupomErro;
    std::function<QString(const QString &, const QString &, const QString &, const Currency &)> listaNegraMsg;
    std::function<QString(const QString &, const QString &, const Currency &, const Currency &, const QString &)>
        impostometro;
    // Receives the sale's code alone; the amount of the service call is dropped.
    std::function<void(int MOV_COD)> divulgaDigital;
    std::function<void(const TImpressaoVinculada &)> imprimeVinculado;
    std::function<void(int periodo, int caixa, const QDate &data)> imprimePromissoria;
    std::function<void(const QString &whereCampos, const QString &whereItens)> imprimeCarnePagamento;
    std::function<void(const TNotaFiscalManual &)> geraNotaFiscal;
    std::function<void(const TDivisaoCredshop &)> divideCredshop;
    // The fiscal-note sale's note (unset: none is made), its issuing screen and the TEF API receipts.
    std::function<QString(const TNotaFiscalVenda &)> geraNotaFiscalVenda;
    std::function<void(const QString &modelo, const QString &nota, const QString &origem)> abreNotaEletronica;
    std::function<void(const QStringList &)> imprimeComprovanteTefApi;
    // The three pointers are borrowed: the test keeps the objects alive as long as the close may
    // use them. Null is handed on as it is.
    ServicoSaldoVenda *cartaoPresente = nullptr;
    ServicoSaldoVenda *cashback = nullptr;
    TPdvTEFD *tef = nullptr;
    // A factory, called again at each request, whose result passes to the caller. It has to build
    // a new object each time, since the fake keeps none.
    std::function<std::unique_ptr<PagamentoVenda>(TFrmMovVenda &)> pagamento;
    std::function<std::unique_ptr<PagamentoVenda>(TFrmMovVendaNotaFiscal &)> pagamentoNotaFiscal;
    // The re-spreading after an edit in the payment grid (unset: the grid stays as typed).
    std::function<void(TClientDataSet &, const QString &, int, const QDate &, Currency)> atualizaParcelas;

    // From here on the entries serve the screen's view instead of the services.
    std::function<void(const QString &)> mensagemSistema;
    std::function<void()> mostraHistorico;
    std::function<void(bool)> bloqueiaEntrada;
    // Setting this replaces the information box, so a test can take the text without a dialog to
    // answer.
    std::function<void(const QString &)> mostraCashback;
    std::function<bool(const QString &tpc, const QString &inc)> verificaDevolucao;

    bool Autoriza(const QString &p, const QString &d, const QString &, TListaOcorrencia &) override
    {
        // The entry is tested before it is called, here and in the other overrides, because
        // calling an empty std::function throws std::bad_function_call.
        return autoriza && autoriza(p, d);
    }
    bool SenhaGerente(const QString &t) override { return senhaGerente && senhaGerente(t); }
    void GravaOcorrencias(FbTransaction &, const TListaOcorrencia &, int periodo, const QDate &data, int caixa) override
    {
        if (gravaOcorrencias)
            gravaOcorrencias(periodo, data, caixa);
    }
    // Unset, the left side is true and the answer is true with no call; set, the left side is
    // false and the function alone decides.
    bool VerificaNumSerie() override { return !verificaNumSerie || verificaNumSerie(); }
    void GravaGrandeTotal() override
    {
        if (gravaGrandeTotal)
            gravaGrandeTotal();
    }
    void CancelaCupomErro(int mov) override
    {
        if (cancelaCupomErro)
            cancelaCupomErro(mov);
    }
    QString ListaNegraMsg(const QString &tpc, const QString &inc, const QString &t, const Currency &v) override
    {
        // An unset entry gives an empty text, so a test that expects a message has to supply it.
        return listaNegraMsg ? listaNegraMsg(tpc, inc, t, v) : QString();
    }
    QString Impostometro(const QString &s, const QString &cro, const Currency &t, const Currency &d,
                         const QString &coo) override
    {
        return impostometro ? impostometro(s, cro, t, d, coo) : QString();
    }
    void DivulgaDigital(int mov, const Currency &) override
    {
        if (divulgaDigital)
            divulgaDigital(mov);
    }
    void ImprimeVinculado(const TImpressaoVinculada &i) override
    {
        if (imprimeVinculado)
            imprimeVinculado(i);
    }
    void ImprimePromissoria(int periodo, int caixa, const QDate &data) override
    {
        if (imprimePromissoria)
            imprimePromissoria(periodo, caixa, data);
    }
    void ImprimeCarnePagamento(const QString &c, const QString &i) override
    {
        if (imprimeCarnePagamento)
            imprimeCarnePagamento(c, i);
    }
    void GeraNotaFiscal(const TNotaFiscalManual &n) override
    {
        if (geraNotaFiscal)
            geraNotaFiscal(n);
    }
    void DivideCredshop(const TDivisaoCredshop &d) override
    {
        if (divideCredshop)
            divideCredshop(d);
    }
    QString GeraNotaFiscalVenda(const TNotaFiscalVenda &n) override
    {
        // The function's text goes back to the close unchanged, so a test can script whatever
        // answer it wants the close to meet.
        return geraNotaFiscalVenda ? geraNotaFiscalVenda(n) : QString();
    }
    void AbreNotaEletronica(const QString &m, const QString &n, const QString &o) override
    {
        if (abreNotaEletronica)
            abreNotaEletronica(m, n, o);
    }
    void ImprimeComprovanteTefApi(const QStringList &c) override
    {
        if (imprimeComprovanteTefApi)
            imprimeComprovanteTefApi(c);
    }
    ServicoSaldoVenda *CartaoPresente() override { return cartaoPresente; }
    ServicoSaldoVenda *Cashback() override { return cashback; }
    TPdvTEFD *Tef() override { return tef; }
    std::unique_ptr<PagamentoVenda> Pagamento(TFrmMovVenda &tela) override
    {
        return pagamento ? pagamento(tela) : std::unique_ptr<PagamentoVenda>();
    }
    std::unique_ptr<PagamentoVenda> PagamentoNotaFiscal(TFrmMovVendaNotaFiscal &tela) override
    {
        return pagamentoNotaFiscal ? pagamentoNotaFiscal(tela) : std::unique_ptr<PagamentoVenda>();
    }
    // The data set goes through by reference, so what the function changes in it are the caller's
    // own instalments. The total is passed by value.
    void AtualizaParcelas(TClientDataSet &parcelas, const QString &campo, int forma, const QDate &emissao,
                          Currency total) override
    {
        if (atualizaParcelas)
            atualizaParcelas(parcelas, campo, forma, emissao, total);
    }

    void MensagemSistema(const QString &t) override
    {
        // Unset, the text is dropped without trace; a test that checks messages must collect them
        // here.
        if (mensagemSistema)
            mensagemSistema(t);
    }
    void MostraHistorico() override
    {
        if (mostraHistorico)
            mostraHistorico();
    }
    void BloqueiaEntrada(bool b) override
    {
        // The flag arrives as given, so a function can record both the block and its release and
        // check that they pair up.
        if (bloqueiaEntrada)
            bloqueiaEntrada(b);
    }
    void MostraCashback(const QString &t) override
    {
        // The only entry whose unset case still acts: it goes through Messages, so a test leaving
        // it empty must be ready for that box.
        if (mostraCashback)
            mostraCashback(t);
        else
            Messages::information(t, QStringLiteral("Cashback"));
    }
    bool VerificaDevolucao(const QString &tpc, const QString &inc) override
    {
        // Same rule as the serial number check: unset lets the sale go on, and only a function
        // that returns false reports otherwise.
        return !verificaDevolucao || verificaDevolucao(tpc, inc);
    }
};
