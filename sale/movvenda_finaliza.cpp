/*
 * Joins the payment button of a sale screen to the object that carries out the finish.
 * LigaPagamento makes one binder per screen; its constructor builds the instalment rules, then the
 * finish, and hands itself over as the finish's view, so what the finish asks of the screen
 * arrives in the short forwarding methods here. A click borrows a payment object from the
 * services, runs the finish and then redraws the screen from the sale header as the finish left
 * it. A screen given no services shares one object that refuses.
 */
#include <sale/movvenda_finaliza.h>
#include <sale/servicosvenda.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <sale/movvenda.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_devolucaotela.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>
#include <widgets/screenwidgets.h>

#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// The services of a sale screen made without the program's: every check refuses and every write
// of F8 stops before the printer is asked, each said in the log.
class TServicosRecusados : public TMovVendaFinaliza::TServicos {
public:
    bool Autoriza(const QString &propriedade, const QString &, const QString &, TListaOcorrencia &) override
    {
        return recusa("autorização", propriedade);
    }
    bool SenhaGerente(const QString &titulo) override { return recusa("senha do gerente", titulo); }
    void GravaOcorrencias(FbTransaction &, const TListaOcorrencia &, int, const QDate &, int) override
    {
        // Throws because a void method has no result to refuse with: returning quietly would let
        // the caller go on as if the occurrences were stored.
        throw PdvError(QStringLiteral("Venda sem os serviços do programa: ocorrências não gravadas."));
    }
    bool VerificaNumSerie() override { return recusa("número de série da impressora"); }
    void GravaGrandeTotal() override { recusa("grande total"); }
    void CancelaCupomErro(int mov) override { recusa("cancelamento do cupom", QString::number(mov)); }
    QString ListaNegraMsg(const QString &, const QString &inc, const QString &, const Currency &) override
    {
        recusa("consulta do cliente", inc);
        return {};
    }
    QString Impostometro(const QString &, const QString &, const Currency &, const Currency &, const QString &) override
    {
        // An empty text and no log line: nothing is refused here, there is just no text to show.
        return {};
    }
    void DivulgaDigital(int mov, const Currency &) override { recusa("divulgação", QString::number(mov)); }
    void ImprimeVinculado(const TImpressaoVinculada &i) override { recusa("comprovante vinculado", QString::number(i.movimento)); }
    void ImprimePromissoria(int, int caixa, const QDate &) override { recusa("promissória", QString::number(caixa)); }
    void ImprimeCarnePagamento(const QString &, const QString &) override { recusa("carnê"); }
    void GeraNotaFiscal(const TNotaFiscalManual &n) override { recusa("nota fiscal", QString::number(n.MOV_COD)); }
    void DivideCredshop(const TDivisaoCredshop &d) override { recusa("divisão do cartão da loja", QString::number(d.movimento)); }
    // This and the next two answer null without logging, so a caller has to test the pointer
    // before using the service.
    ServicoSaldoVenda *CartaoPresente() override { return nullptr; }
    ServicoSaldoVenda *Cashback() override { return nullptr; }
    TPdvTEFD *Tef() override { return nullptr; }
    std::unique_ptr<PagamentoVenda> Pagamento(TFrmMovVenda &) override
    {
        recusa("pagamento");
        // The empty unique_ptr becomes a null Pagamento in the finish when the button is clicked.
        return {};
    }
    std::unique_ptr<PagamentoVenda> PagamentoNotaFiscal(TFrmMovVendaNotaFiscal &) override
    {
        recusa("pagamento da nota fiscal");
        return {};
    }
    void AtualizaParcelas(TClientDataSet &, const QString &, int, const QDate &, Currency) override
    {
        PDV_SERVICO_AUSENTE("parcelas");
    }
    QString GeraNotaFiscalVenda(const TNotaFiscalVenda &n) override
    {
        recusa("nota fiscal da venda", QString::number(n.Movimento));
        return {};
    }
    void AbreNotaEletronica(const QString &, const QString &nota, const QString &) override
    {
        recusa("tela da nota eletrônica", nota);
    }
    void ImprimeComprovanteTefApi(const QStringList &) override { recusa("comprovante do TEF"); }

private:
    // Logs the refusal and returns false in every case, so a bool service can refuse in one return
    // statement while the void ones ignore the result.
    static bool recusa(const char *o, const QString &detalhe = {})
    {
        qCritical().noquote() << "Venda: tela de venda sem os serviços do programa, recusado:" << o << detalhe;
        return false;
    }
};

} // namespace

TMovVendaFinaliza::TMovVendaFinaliza(TFrmMovVenda &tela, TServicos &servicos)
    : QObject(&tela), m_tela(tela), m_servicos(servicos)
{
    // LigaPagamento looks the object up by this exact name; if the two strings differ, a second
    // call would bind the button twice.
    setObjectName(QStringLiteral("MovVendaFinaliza"));
    // The rules come before the finish, which receives a reference to them. Members are destroyed
    // in reverse order of declaration, so the finish also goes first.
    m_parcelas = std::make_unique<TMovVendaParcelas>(tela.Rules(), servicos);
    m_parcelas->Liga();
    // The view base is private, so the cast has to be made here, inside the class; make_unique
    // could not do the conversion itself.
    m_fechamento = std::make_unique<TMovVendaFechamento>(tela.Dm(), tela.Estacao(), tela.Rules(), *m_parcelas, servicos,
                                                         static_cast<TMovVendaFechamento::TVisao &>(*this));
    connect(tela.BtnPagamento, &QPushButton::clicked, this, &TMovVendaFinaliza::BtnPagamentoClick);
}

void TMovVendaFinaliza::MensagemSistema(const QString &texto) { m_tela.MensagemSistema(texto); }

void TMovVendaFinaliza::MostraHistorico()
{
    // The button may be null. click() runs its handlers before returning and does nothing while
    // the button is disabled.
    if (m_tela.BtnHistoricoCliente)
        m_tela.BtnHistoricoCliente->click();
}

void TMovVendaFinaliza::BloqueiaEntrada(bool bloquear) { BloqueiaEntradaUsuario(bloquear); }

void TMovVendaFinaliza::MostraCashback(const QString &texto)
{
    // The customer registration's cashback box, reached by name: the registrations come after the sale.
    TParametro p;
    p.Modal = true;
    p.Parametro = texto;
    // The form is found by this text, so a renamed class is not noticed at compile time. The
    // returned form belongs to this method, and deleting null is harmless.
    delete TFormulario::Abre(QStringLiteral("TFrmCadClienteCashback"), p);
}

bool TMovVendaFinaliza::VerificaDevolucao(const QString &tpc, const QString &inc)
{
    // The returns part of the screen is made with it; a screen without it cannot tell the
    // customer's pending returns, so the close stops.
    auto *devolucao = m_tela.findChild<TMovVendaDevolucaoTela *>(QString(), Qt::FindDirectChildrenOnly);
    PDV_CHECK(devolucao, return false);
    return devolucao->Devolucao().VerificaDevolucao(tpc, inc);
}

TMovVendaFinaliza::~TMovVendaFinaliza() = default;

// Runs one finish. The result starts as Parado and changes only when the finish returns, and a
// std::exception from it is shown and ends the click before any panel, total or change is touched.
void TMovVendaFinaliza::BtnPagamentoClick()
{
    std::unique_ptr<PagamentoVenda> pagamento = m_servicos.Pagamento(m_tela);
    // The finish holds only a raw pointer to this local object, so both ways out below set it back
    // to null before the object dies.
    m_fechamento->Pagamento = pagamento.get();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFimPagamento fim = TFimPagamento::Parado;
    try {
        fim = m_fechamento->BtnPagamentoClick();
    } catch (const std::exception &) {
        // The wait cursor is taken off before the error box opens; each override needs exactly one
        // restore, hence one on each path.
        QApplication::restoreOverrideCursor();
        m_fechamento->Pagamento = nullptr;
        // Called inside the handler, while the exception is still the current one.
        Messages::caughtError();
        m_tela.HabilitaBotao(QString());
        return;
    }
    QApplication::restoreOverrideCursor();
    m_fechamento->Pagamento = nullptr;
    // A stored sale leaves no line, return or total of it in the panels for the next one.
    if (const TClientDataSet &cab = m_tela.Rules().CDSCadastro();
        fim == TFimPagamento::Gravada && (!cab.Active() || cab.IsEmpty()))
        m_tela.LimpaPaineis();
    // Done for stopped payments too, since the finish may have changed the header without storing
    // the sale.
    m_tela.AtualizaTotais();
    fimPagamento();
    m_tela.HabilitaBotao(QString());
    // Change is shown only for a stored sale. If the last change was 5.00 and this payment
    // stopped, the screen gets zero, not the earlier 5.00.
    m_tela.MostraTroco(fim == TFimPagamento::Gravada ? m_fechamento->UltimoTroco() : Currency());
    RetomaFoco(m_tela.EdtProduto);
    // A TEF sale whose coupon could not be closed ends the screen.
    if (m_fechamento->FechaTela)
        m_tela.close();
}

void TMovVendaFinaliza::fimPagamento()
{
    // The customer strip follows the header as F8 left it: the next sale, or this one still open.
    TClientDataSet &cab = m_tela.Rules().CDSCadastro();
    // Both tests are needed: a closed dataset has no row to read, and an open one may be empty
    // after the sale was stored.
    const bool temVenda = cab.Active() && !cab.IsEmpty();
    // Gives an empty text when there is no sale or the header lacks the column, so the code below
    // handles both like a sale without customer.
    const auto campo = [&cab, temVenda](const char *nome) {
        const TField *f = temVenda ? cab.FindField(QLatin1String(nome)) : nullptr;
        return f ? f->AsString() : QString();
    };
    const QString inc = campo("MOV_INC");
    const bool editando = cab.State() == dsEdit || cab.State() == dsInsert;
    // Removal needs a header in edit or insert, a customer, and an origin other than "3". With
    // dsEdit, a filled MOV_INC and MOV_ORI "1" the button is on; with "3", or in browse state, it
    // is off.
    m_tela.BtnRemoveCliente->setEnabled(editando && !inc.trimmed().isEmpty() && campo("MOV_ORI") != QLatin1String("3"));
    if (!inc.isEmpty()) {
        m_tela.LblCliente->setText(FormataCPFCNPJ(campo("MOV_TPC"), inc) + QLatin1Char(' ') + campo("COL_RAZ"));
        return;
    }
    // Without a customer the warning text and both icons go along with the name, or the previous
    // customer's warning would stay beside the next sale.
    m_tela.LblCliente->clear();
    m_tela.Rules().pAdverteCliente.clear();
    m_tela.IMGAlertaCliente->hide();
    m_tela.ImgAdverte->hide();
}

void LigaPagamento(TFrmMovVenda &tela, TMovVendaFinaliza::TServicos *servicos)
{
    // Static because the binder keeps a reference to it for the whole life of the screen.
    static TServicosRecusados recusados;
    // Only direct children are searched, and a second call finds the first binder and does
    // nothing. The new object is not leaked: the screen is its parent and deletes it.
    if (!tela.findChild<TMovVendaFinaliza *>(QStringLiteral("MovVendaFinaliza"), Qt::FindDirectChildrenOnly))
        new TMovVendaFinaliza(tela, servicos ? *servicos : recusados);
}
