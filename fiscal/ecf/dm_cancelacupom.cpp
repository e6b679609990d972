// Cancelling the last fiscal coupon and reversing its sale.
#include <fiscal/ecf/dm_cancelacupom.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <core/operacoesexternas.h>
#include <core/screenhelpers.h>
#include <core/sqlcomando.h>
#include <core/sqlliteral.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <platform/pontoteste.h>

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

GiftCardService::~GiftCardService() = default;
CashbackService::~CashbackService() = default;
MallSalesService::~MallSalesService() = default;
OnlineStoreService::~OnlineStoreService() = default;
CouponCancelServices::~CouponCancelServices() = default;

// The stored form of a gift-card movement: CancelaMovimento saves it with the owed reversal, and
// MovimentoCartaoPresente turns it back into the same movement. The two must keep the same keys.
// Amounts travel as text, not as JSON numbers, so no cent is lost through a double.
QByteArray PedidoCartaoPresente(const TMovimentoCartaoPresente &m)
{
    QJsonArray cartoes;
    for (const TCartaoPresente &c : m.FListaCartaoPresente)
        cartoes.append(
            QJsonObject{{QStringLiteral("codigo"), c.FCodigo}, {QStringLiteral("valor"), c.FValor.toPlainString()}});
    const QJsonObject o{
        {QStringLiteral("contrato"), m.FContrato},
        {QStringLiteral("filial"), m.FFilial},
        {QStringLiteral("data"), m.FDataCaixa.toString(Qt::ISODate)},
        {QStringLiteral("periodo"), m.FPeriodoCaixa},
        {QStringLiteral("lancamento"), m.FLancamentoCaixa},
        {QStringLiteral("historico"), m.FHistorico},
        {QStringLiteral("tipo"), m.FTipoMovimento},
        {QStringLiteral("cartoes"), cartoes},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Never fails: a request that is not valid JSON gives an empty contract, zero numbers, an invalid
// date and no cards. A caller that sends the result again has to look at its contents first.
TMovimentoCartaoPresente MovimentoCartaoPresente(const QByteArray &pedido)
{
    const QJsonObject o = QJsonDocument::fromJson(pedido).object();
    TMovimentoCartaoPresente m;
    m.FContrato = o.value(QStringLiteral("contrato")).toString();
    m.FFilial = o.value(QStringLiteral("filial")).toInt();
    m.FDataCaixa = QDate::fromString(o.value(QStringLiteral("data")).toString(), Qt::ISODate);
    m.FPeriodoCaixa = o.value(QStringLiteral("periodo")).toInt();
    m.FLancamentoCaixa = o.value(QStringLiteral("lancamento")).toInt();
    m.FHistorico = o.value(QStringLiteral("historico")).toString();
    // A request stored without this key reads as type 3; the reversals built by
    // montaCartaoPresente write 4 themselves.
    m.FTipoMovimento = o.value(QStringLiteral("tipo")).toString(QStringLiteral("3"));
    for (const QJsonValue &v : o.value(QStringLiteral("cartoes")).toArray()) {
        const QJsonObject c = v.toObject();
        m.FListaCartaoPresente << TCartaoPresente{c.value(QStringLiteral("codigo")).toString(),
                                                  Currency::fromString(c.value(QStringLiteral("valor")).toString())};
    }
    return m;
}

// The two wordings keep two outcomes apart. With recusado the service answered no, so the amount
// is certainly not back on the card; without it no answer came, and the amount may or may not be
// back.
QString AvisoEstornoCartaoPresente(int venda, const TMovimentoCartaoPresente &m, const QString &erro, bool recusado)
{
    // The space and the brackets belong to the reason, so a blank error leaves no trace in the
    // sentence: "presente (timeout)." against "presente.".
    const QString motivo = erro.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(erro.trimmed());
    QStringList linhas;
    // The reason is put in last, so a percent mark inside the service's text is not taken for a
    // placeholder of this sentence.
    linhas << (recusado ? QStringLiteral("Venda %1 cancelada: a nuvem recusou o estorno do cartão presente%2. O valor "
                                         "não voltou ao cartão:")
                        : QStringLiteral("Venda %1 cancelada: a nuvem não confirmou o estorno do cartão presente%2. O "
                                         "valor pode não ter voltado ao cartão:"))
                  .arg(venda)
                  .arg(motivo);
    // One line per card, with the amount shown without its sign: a stored -50 reads as R$ 50,00 or
    // 50.00 according to the format in use.
    for (const TCartaoPresente &c : m.FListaCartaoPresente)
        linhas << QStringLiteral("Cartão presente %1: R$ %2")
                      .arg(c.FCodigo, FormatFloat(QStringLiteral("###,##0.00"), c.FValor.abs()));
    linhas << QStringLiteral("O estorno fica registrado e o caixa o envia novamente até a nuvem aceitá-lo; se a "
                             "recusa continuar, procure o suporte. Não devolva o valor ao cliente de outra forma.");
    return linhas.join(QLatin1Char('\r'));
}

namespace {

// The payment area's services where a program has none: each refuses by name.
class CancelamentoSemPagamentos : public CouponCancelServices, GiftCardService, CashbackService, MallSalesService,
                                  OnlineStoreService {
public:
    // One object plays every role. The service classes are private bases, so the conversion to
    // them is possible only inside the class, and these accessors are the way in.
    GiftCardService &CartaoPresente() override { return *this; }
    CashbackService &Cashback() override { return *this; }
    MallSalesService &Shopping() override { return *this; }
    OnlineStoreService &LojaVirtual() override { return *this; }

    ServiceAnswer VerificaMovimentoCartaoPresente(const TMovimentoCartaoPresente &) override
    {
        PDV_SERVICO_AUSENTE("cartão presente");
    }
    ServiceAnswer GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &) override
    {
        PDV_SERVICO_AUSENTE("cartão presente");
    }
    // CouponCancellation asks this only for a sale that carries a MOV_ATC, so a program without
    // cashback still cancels its other sales.
    bool VerificaPlataforma(int) override { PDV_SERVICO_AUSENTE("cashback"); }
    ServiceAnswer VerificaCancelamento(int, const QString &, const QString &) override { PDV_SERVICO_AUSENTE("cashback"); }
    ServiceAnswer Cancela(int, const QString &, const QString &) override { PDV_SERVICO_AUSENTE("cashback"); }
    ServiceAnswer EnviaCancelamento(const TCancelaVendaIbasi &) override { PDV_SERVICO_AUSENTE("shopping"); }
    ServiceAnswer PedidoLiberado(const OnlineOrderRelease &) override { PDV_SERVICO_AUSENTE("loja virtual"); }
};

} // namespace

// The object is built at the first call and shared by all callers until the program ends; it holds
// no data of its own, so sharing it mixes nothing between cancellations.
CouponCancelServices &CouponCancelServices::ausentes()
{
    static CancelamentoSemPagamentos servicos;
    return servicos;
}

namespace {

using Params = Sql::Nomeados;

// Goes through text so that padded character columns and numeric ones read alike: " 001050 " gives
// 1050, while null, blank and "12A" give 0. Callers therefore cannot tell a missing number from a
// zero.
int inteiroDoCampo(const QVariant &v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Null counts as zero. A value that is already Currency is taken as it is, and only other types go
// through a double, which keeps exact amounts exact.
Currency dinheiroDoCampo(const QVariant &v)
{
    return v.isNull() ? Currency() : (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>()
                                          ? v.value<Currency>()
                                          : Currency::fromDouble(v.toDouble()));
}

// A post after the commit that the service refused or could not take: the sale stays
// cancelled, the operator sees the service's own text, and the log keeps it for support.
void avisaPosterior(const QString &servico, const ServiceAnswer &r)
{
    if (r.Sucesso)
        return;
    qWarning("Cancelamento de venda: %s não confirmou: %s", qUtf8Printable(servico), qUtf8Printable(r.Erro));
    Messages::error(r.Erro);
}

// Runs one service call after the commit and turns an exception into a failed answer. Nothing
// escapes, so a mall post that fails does not stop the online-store posts after it, nor make a
// stored cancellation look like a failed one.
template <typename Post>
void posta(const QString &servico, Post post)
{
    try {
        avisaPosterior(servico, post());
    } catch (...) {
        // avisaPosterior logs the failure and shows it.
        avisaPosterior(servico, ServiceAnswer{false, errorText()});
    }
}

} // namespace

CouponCancelView::~CouponCancelView() = default;

// The base refuses, so a view whose cards can have CTC_STS 4 has to override this;
// devolveCartoesTef sends those cards here and the others to TefCancelaCartao.
bool CouponCancelView::TefApiCancelaCartao(const QString &, const QString &, const Currency &)
{
    PDV_SERVICO_AUSENTE("TEF API");
}

// Used for a refusal before the cancellation and for a failed answer after it, so the text itself
// has to tell the operator which one it is.
void CouponCancelView::MostraCashback(const QString &texto)
{
    Messages::error(texto, QStringLiteral("Cashback"));
}

namespace {

// No screen in front: the printer answers for itself, nothing is open, and what needs the
// frame's or the screen's answer is refused loudly instead of passing.
class CancelamentoSemTela : public CouponCancelView {
public:
    QString VerificaEstadoECF(TPdvECF &ecf) override { return EstadoECFNome(ecf.Estado()); }
    bool ValidaCaixaMovimento(bool, const QDate &) override { PDV_SERVICO_AUSENTE("conferência do caixa"); }
    bool AutorizaVenda(const QString &, const QString &) override { PDV_SERVICO_AUSENTE("autorização de venda"); }
    // Zero sends ConfirmaCancelaMentoCupomFiscal through its normal course, with the question and
    // the reason, instead of the short one that asks for neither.
    int TagCancelaCupom() override { return 0; }
    // With no sale screen, CancelaCupom skips the screen's coupon and the pending TEF payments, so
    // it does not reach TefCancelarPendentes below.
    bool TelaVendaAberta() override { return false; }
    bool TefTemPendentes() override { return false; }
    void TefCancelarPendentes() override { PDV_SERVICO_AUSENTE("TEF"); }
    bool TefCancelaCartao(const QString &, const QString &, const QString &, const Currency &) override
    {
        PDV_SERVICO_AUSENTE("TEF");
    }
};

} // namespace

CouponCancelView &CouponCancelView::semTela()
{
    static CancelamentoSemTela tela;
    return tela;
}

// The serial, at most 20 characters long, is the value the queries match against MOV_NFE and
// R04_NFE; with any other text the last sale of this printer would not be found.
CouponCancellation::CouponCancellation(FbTransaction &transacao, TPdvECF &ecf, const TClientDataSet &propriedade,
                                       const QString &serie20, CouponCancelServices &servicos, CouponCancelView &tela)
    : m_transacao(transacao), m_ecf(ecf), m_prop(propriedade), m_serie(serie20.left(20)), m_tela(tela),
      m_servicos(servicos)
{
}

// A column the dataset does not have reads as an empty text, so a test such as prop("PRS_UCPR")
// against "S" simply fails and the option counts as off.
QString CouponCancellation::prop(const char *campo) const
{
    const TField *f = m_prop.FindField(QString::fromLatin1(campo));
    return f ? f->AsString().trimmed() : QString();
}

// The state is asked through the view, not straight from the printer. Callers compare the name it
// returns with LIVRE, VENDA, PAGAMENTO and RELATÓRIO, so a view must use exactly these spellings.
QString CouponCancellation::estado()
{
    return m_tela.VerificaEstadoECF(m_ecf);
}

// Only a to z are raised, by 32 positions (a is 97, A is 65). Accented letters stay as typed, so
// "não quis" becomes "NãO QUIS".
QString CouponCancellation::motivoMaiusculo(const QString &motivo)
{
    QString r = motivo;
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r.trimmed();
}

// Returns the code of the sale that may be cancelled, or 0 once the operator has been told why not
// or the authorization was denied. It only reads, so a refusal can leave the transaction
// uncommitted. The answer is this printer's last sale, found here, and not the Movimento passed
// in.
int CouponCancellation::PodeCancelarCupom(bool ECF, int Movimento)
{
    // Input is released before the message, because a caller may have blocked it and the operator
    // has to be able to answer.
    auto recusa = [](const QString &texto) {
        BloqueiaEntradaUsuario(false);
        Messages::information(texto);
        return 0;
    };
    const QString soUltimo = QStringLiteral("É Permitido cancelar apenas o último documento emitido!");
    TransactionGuard guard(m_transacao);
    FbTransaction &t = guard.transaction();
    // Cancelled sales (MOV_MOT 7) are included on purpose of the check further down: if they were
    // left out, the sale before a cancelled one would pass for the last. With no sale at all the
    // maximum is null and the code becomes 0.
    const QVariantMap ultimo =
        Sql::linhaPorNome(t,
                          QStringLiteral("select max(MOV_COD) as MOV_COD from MOVIMENTO where MOV_MOT in (1, 7) "
                                         "and MOV_ECF is not null and MOV_NFE = :NFE"),
                          {{QStringLiteral("NFE"), m_serie}});
    const int cod = ultimo.value(QStringLiteral("MOV_COD")).toInt();
    // With 250 as the last sale, 249 is refused here; 0 means that the caller names no sale, and
    // the last one is examined.
    if (Movimento > 0 && Movimento < cod)
        return recusa(QStringLiteral("É permitido cancelar apenas o último documento emitido!"));
    const QVariantMap v =
        Sql::linhaPorNome(t,
                          QStringLiteral("select MOV_DTF, MOV_PEF, MOV_MCF, MOV_SIT, MOV_FPA, MOV_ECF, MOV_TEF "
                                         "from MOVIMENTO where MOV_COD = :COD"),
                          {{QStringLiteral("COD"), cod}});
    const QDate dtf = v.value(QStringLiteral("MOV_DTF")).toDate();
    const int pef = v.value(QStringLiteral("MOV_PEF")).toInt();
    const int mcf = v.value(QStringLiteral("MOV_MCF")).toInt();
    const QString fpa = v.value(QStringLiteral("MOV_FPA")).toString().trimmed();
    const int movEcf = inteiroDoCampo(v.value(QStringLiteral("MOV_ECF")));

    // A return is tied to the coupon by the printer's serial and the coupon number. While it has a
    // note in situation A the sale stays, since the reversal would cancel the return under that
    // note.
    const QVariantMap devolucao = Sql::linhaPorNome(
        t,
        QStringLiteral("select first 1 MOV_COD from MOVIMENTO where MOV_NFE = :NFE and MOV_ECF = :ECF "
                       "and MOV_SIT = 'E'"),
        {{QStringLiteral("NFE"), m_serie}, {QStringLiteral("ECF"), v.value(QStringLiteral("MOV_ECF"))}});
    if (!devolucao.isEmpty()
        && !Sql::linhaPorNome(
                t, QStringLiteral("select first 1 NFS_COD from NOTAFISCAL where NFS_MOV = :MOV and NFS_SIT = 'A'"),
                {{QStringLiteral("MOV"), devolucao.value(QStringLiteral("MOV_COD"))}})
                .isEmpty())
        return recusa(QStringLiteral("Existe nota fiscal de devolução, favor cancelar!"));
    if (v.value(QStringLiteral("MOV_SIT")).toString() == QStringLiteral("C"))
        return recusa(QStringLiteral("Último cupom já foi cancelado, favor verificar!"));

    // The printer's counter is walked back over the documents printed after the coupon, and the
    // number reached must be a registered coupon. For coupon 1050 with the counter at 1052, a
    // positive R04_CFV gives 1051 and a classic TEF receipt gives 1050, which is found below.
    int coo = inteiroDoCampo(m_ecf.NumCupom());
    const int cro = inteiroDoCampo(m_ecf.NumCRO());
    const QVariantMap r04 =
        Sql::linhaPorNome(t, QStringLiteral("select first 1 R04_CFV from RELATORIOR04 where R04_MOV = :MOV"),
                          {{QStringLiteral("MOV"), cod}});
    if (r04.value(QStringLiteral("R04_CFV")).toInt() > 0)
        coo -= 1;
    // The classic TEF prints its receipt on the printer after the coupon; the TEF API prints its
    // own, so a sale paid by it alone left the coupon the printer's last document.
    if (inteiroDoCampo(fpa) == 3 && v.value(QStringLiteral("MOV_TEF")).toString() == QStringLiteral("S")
        && estado() == QStringLiteral("LIVRE")
        && !Sql::linhaPorNome(t,
                              QStringLiteral("select first 1 1 as X from MOVIMENTOPARCELAS join CONTRATOCARTAO on "
                                             "CTC_COD = MOP_ADC where MOP_MOV = :MOV and MOP_NSU <> '' and "
                                             "CTC_STS = 2"),
                              {{QStringLiteral("MOV"), cod}})
                .isEmpty())
        coo -= 1;
    // Two documents past the coupon, after the steps above, mean that something else was printed
    // since: coupon 1050 with the counter still at 1052 is refused.
    if ((fpa.isEmpty() || fpa == QStringLiteral("3")) && coo == movEcf + 2)
        return recusa(soUltimo);
    // An open report has taken one number more. This step comes after the distance test, so that a
    // counter two ahead is refused there and not brought back to one.
    if (fpa.isEmpty() && estado() == QStringLiteral("RELATÓRIO"))
        coo -= 1;
    // The number must exist under the same serial and the same CRO, because the counter alone
    // could match a coupon of an earlier CRO.
    if (Sql::linhaPorNome(
            t,
            QStringLiteral(
                "select 1 as X from RELATORIOR04 where R04_NFE = :NFE and R04_CRO = :CRO and R04_COO = :COO"),
            {{QStringLiteral("NFE"), m_serie}, {QStringLiteral("CRO"), cro}, {QStringLiteral("COO"), coo}})
            .isEmpty())
        return recusa(soUltimo);
    // The till of the sale's own date and period is tested, not the one open now: a filled CXA_DHF
    // closes it to changes.
    if (!Sql::linhaPorNome(
             t,
             QStringLiteral("select 1 as X from CAIXA where CXA_DTA = :DTA and CXA_PER = :PER and CXA_DHF is not null"),
             {{QStringLiteral("DTA"), dtf}, {QStringLiteral("PER"), pef}})
             .isEmpty())
        return recusa(QStringLiteral("Caixa está fechado, não é permitido cancelar a venda!"));
    // Date, period and till entry together name what the sale wrote in the till; the receivables
    // and cheques carry the same three values.
    const Params entrada{{QStringLiteral("DTA"), dtf}, {QStringLiteral("PER"), pef}, {QStringLiteral("MCX"), mcf}};
    // The reversal deletes the RECEBER rows of this entry, so one that already has a payment date
    // would take the record of the customer's payment with it.
    if (!Sql::linhaPorNome(
             t,
             QStringLiteral("select first 1 1 as X from RECEBER where REC_DTA = :DTA and REC_PER = :PER and "
                            "REC_MCX = :MCX and REC_DTP is not null"),
             entrada)
             .isEmpty())
        return recusa(QStringLiteral("Existem pagamentos para o crediário, não é permitido cancelar a venda!"));
    // The same holds for cheques: their rows are deleted by the reversal, so those whose status
    // has gone past 1 block it.
    if (!Sql::linhaPorNome(
             t,
             QStringLiteral("select first 1 1 as X from CHEQUE where CHQ_DTA = :DTA and CHQ_PER = :PER and "
                            "CHQ_MCX = :MCX and CHQ_STS > 1"),
             entrada)
             .isEmpty())
        return recusa(QStringLiteral("Existem cheques baixados referente a venda, não é permitido cancelar a venda!"));
    // Both conditions must hold for a note to block, so a note of model 02 or of series D does
    // not. One that has both is released from the sale by estornaMovimento.
    if (ECF
        && !Sql::linhaPorNome(
                t,
                QStringLiteral("select first 1 1 as X from NOTAFISCAL where NFS_MOV = :MOV and NFS_SIT = 'A' and "
                               "NFS_MOD <> '02' and NFS_SER <> 'D'"),
                {{QStringLiteral("MOV"), cod}})
                .isEmpty())
        return recusa(QStringLiteral("Exite nota fiscal viculada ao cupom fiscal, efetue o cancelamento pela nota fiscal!"));
    // Closed before AutorizaVenda, which may wait for a person; no transaction stays open
    // meanwhile.
    guard.commit();
    // Only a finished sale needs the authorization, and only with PRS_BEV at E. A denial returns 0
    // with no message from here.
    if (dtf.isValid() && prop("PRS_BEV") == QStringLiteral("E")
        && !m_tela.AutorizaVenda(QStringLiteral("Cancelamento de vendas"), QStringLiteral("VENDA")))
        return 0;
    return cod;
}

// Takes the operator through the whole cancellation: find the sale, ask, get the reason, check the
// till, ask the cashback platform, cancel on printer and database, then tell which payments must
// be given back. With NotaFiscal 0 the sale comes from PodeCancelarCupom; otherwise Movimento is
// used as given and those checks are not made here.
void CouponCancellation::ConfirmaCancelaMentoCupomFiscal(int NotaFiscal, const QString &Motivo, int Movimento, int Erro)
{
    m_cashbackPendente = {};
    // The common way out: the view gets its button state and the cancel tag goes back to 0. The
    // pending cashback is dropped too, so that an agreement given for this sale cannot be sent for
    // the next one.
    auto fim = [&] {
        m_cashbackPendente = {};
        QString e;
        // A printer that does not answer must not leave the screen stuck; the button is then set
        // with an empty state.
        try {
            e = estado();
        } catch (...) {
            qWarning().noquote() << "Cancelamento: estado da impressora não lido:" << errorText();
        }
        m_tela.HabilitaBotao(e);
        m_tela.SetTagCancelaCupom(0);
    };
    const int venda = NotaFiscal == 0 ? PodeCancelarCupom(true, 0) : Movimento;
    if (venda == 0)
        return fim();
    // Read in a short transaction that ends before the dialogs, so none is held while the operator
    // thinks. The code below uses these values as they were before the cancellation.
    QVariantMap v;
    {
        TransactionGuard guard(m_transacao);
        v = Sql::linhaPorNome(
            guard.transaction(),
            QStringLiteral("select MOV_DTF, MOV_PEF, MOV_MCF, MOV_DTE, MOV_FPA, MOV_ECF, MOV_TEF, MOV_ORI, MOV_ATC, "
                           "MOV_TOT from MOVIMENTO where MOV_COD = :COD"),
            {{QStringLiteral("COD"), venda}});
        guard.commit();
    }
    const QDate dte = v.value(QStringLiteral("MOV_DTE")).toDate();
    // A sale counts as finished once it has MOV_DTF; this decides the amount shown and whether a
    // reason is asked for.
    const bool finalizada = v.value(QStringLiteral("MOV_DTF")).toDate().isValid();
    auto validaCaixa = [&] {
        return m_tela.ValidaCaixaMovimento(true, dte);
    };
    auto limpaCupom = [&] {
        if (m_tela.TelaVendaAberta())
            m_tela.LimpaMmCupom();
    };
    // With the tag set, neither the question nor the reason is asked. No cashback agreement exists
    // yet on this path, so CancelaMovimento asks the platform itself.
    if (m_tela.TagCancelaCupom() != 0) {
        if (validaCaixa()) {
            limpaCupom();
            CancelaCupom(QString(), venda);
        }
        return fim();
    }
    const bool consignado = v.value(QStringLiteral("MOV_ORI")).toInt() == 3;
    // The question is skipped when a note is being cancelled or the caller comes with an error, as
    // the decision has then been taken elsewhere.
    if (NotaFiscal <= 0 && Erro <= 0) {
        QString pergunta = consignado ? QStringLiteral("Existe uma venda consignada. Para sair da tela deve ser "
                                                       "cancelada! \rConfirma o cancelamento da venda?")
                                      : QStringLiteral("Confirma o cancelamento da venda?");
        // Which coupon and how much: an open coupon's total is the printer's subtotal.
        Currency total = dinheiroDoCampo(v.value(QStringLiteral("MOV_TOT")));
        if (!finalizada) {
            try {
                total = Currency::fromDouble(m_ecf.Subtotal()).roundTo(2);
            } catch (const std::exception &e) {
                // The question still names the stored total; the printer's failure goes to the log.
                qWarning().noquote() << "Cancelamento do cupom: subtotal da impressora não lido:" << errorText(e);
            }
        }
        // The coupon number is filled to six digits, so 1050 appears as 001050.
        pergunta += QStringLiteral("\rCupom ") + QString::number(inteiroDoCampo(v.value(QStringLiteral("MOV_ECF"))))
                        .rightJustified(6, QLatin1Char('0'))
                    + QStringLiteral(" - R$ ") + FormatFloat(QStringLiteral("###,##0.00"), total);
        // Enter alone keeps the sale.
        if (!Messages::confirm(pergunta, QString(), MessageReply::No)) {
            // A consigned sale that is kept sets the view's main tag, which no other refusal here
            // does.
            if (consignado)
                m_tela.SetTagPrincipal(99);
            return fim();
        }
    }
    QString motivo;
    // A note brings its own reason and a finished coupon requires one from the operator. An
    // unfinished coupon goes on with an empty reason.
    if (NotaFiscal > 0) {
        motivo = Motivo;
    } else if (finalizada) {
        InputRequest pedido;
        pedido.caption = QStringLiteral("Cancelamento do cupom");
        pedido.prompt = QStringLiteral("Informe o motivo:");
        const InputReply resposta = Messages::input(pedido);
        motivo = resposta.accepted ? resposta.text : QString();
        // A closed dialog and a reason made only of spaces are treated alike: nothing has been
        // changed yet, so the flow just ends.
        if (motivo.trimmed().isEmpty()) {
            Messages::information(QStringLiteral("Obrigatório informar o motivo do cancelamento!"));
            return fim();
        }
    }
    // Checked after the questions and before the first lasting step, so the answer is as recent as
    // possible when the printer is called.
    if (!validaCaixa())
        return fim();
    limpaCupom();

    // The platform is asked first whether it would cancel; it is told only once the sale
    // is cancelled in the database, so a refusal or a failure later leaves it untouched.
    const QString atc = v.value(QStringLiteral("MOV_ATC")).toString().trimmed();
    const int programa = prop("PRS_PCSB").toInt();
    bool comCashback = false;
    ServiceAnswer r;
    if (!atc.isEmpty()) {
        try {
            comCashback = m_servicos.Cashback().VerificaPlataforma(programa);
            // A platform that is not in use leaves comCashback false, and the sale is cancelled
            // without asking, even though it carries a MOV_ATC.
            if (comCashback)
                r = m_servicos.Cashback().VerificaCancelamento(programa, atc, motivoMaiusculo(motivo));
        } catch (...) {
            // A platform that cannot be asked cannot be told later either: the sale stays.
            comCashback = true;
            r = {false, errorText()};
        }
    }
    if (comCashback) {
        // A refusal stops here, with the printer and the database still untouched.
        if (!r.Sucesso) {
            m_tela.MostraCashback(r.Erro);
            return fim();
        }
        // Hands the agreement to CancelaMovimento, which sees it active, does not ask a second
        // time and sends it after the commit.
        m_cashbackPendente = {true, programa, atc, motivoMaiusculo(motivo)};
    }
    bool cancelado = false;
    // A failure is shown here and goes no further: cancelado stays false, so no payment is
    // announced as due back, and the closing step still runs.
    try {
        cancelado = CancelaCupom(motivo, venda);
    } catch (...) {
        Messages::caughtError();
    }
    if (cancelado) {
        Messages::information(QStringLiteral("Cupom fiscal cancelado com sucesso!"));
        // The lists of cards and PIX charges come before the TEF question, so the cashier already
        // knows every amount when deciding. They are notices only; devolveCartoesTef is the one
        // that sends anything to a card network.
        avisaCartoes(venda);
        avisaPix(venda);
        if (inteiroDoCampo(v.value(QStringLiteral("MOV_FPA"))) == 3
            && v.value(QStringLiteral("MOV_TEF")).toString() == QStringLiteral("S")
            && Messages::ask(QStringLiteral("Deseja cancelar o comprovante do cartão de crédito?"),
                             MessageButtons::YesNo)
                   == MessageReply::Yes)
            devolveCartoesTef(venda);
    }
    fim();
}

// The cashier answered yes to the receipt's cancel: each TEF card of the coupon goes back to the
// customer through the client it was paid on, by its network, NSU and whole amount; a POS card
// stays with the warning already shown. Each card that did not go back is named with its error.
void CouponCancellation::devolveCartoesTef(int venda)
{
    // Failures are collected and shown together at the end, so one card that cannot be returned
    // does not stop the others.
    QStringList falhas;
    try {
        QList<QVariantMap> cartoes;
        {
            TransactionGuard guard(m_transacao);
            // The cards are read and the transaction is closed before any TEF call, since those
            // calls can wait on the customer and the network.
            cartoes = Sql::linhasPorNome(
                guard.transaction(),
                QStringLiteral("select MOP_NRO, CTC_GER, CTC_STS, MOP_NSU, MOP_VLC, MOP_VLR from "
                               "MOVIMENTOPARCELAS left outer join CONTRATOCARTAO on CTC_COD = MOP_ADC "
                               "where MOP_MOV = :MOV and MOP_NSU <> '' and MOP_NPC = 1 order by MOP_NRO"),
                {{QStringLiteral("MOV"), venda}});
            guard.commit();
        }
        const QList<OperacoesExternas::Operacao> operacoes =
            OperacoesExternas::Lista(m_transacao.database(), QStringLiteral("RDC"), OperacoesExternas::kCartao, venda);
        for (const QVariantMap &c : std::as_const(cartoes)) {
            const QString nsu = c.value(QStringLiteral("MOP_NSU")).toString().trimmed();
            OperacoesExternas::Operacao operacao;
            // The part after the first slash is compared with the NSU: from "REDE/12345" it is
            // "12345". If no record matches, operacao keeps its default values and the instalment
            // row supplies the amount.
            for (const OperacoesExternas::Operacao &o : operacoes)
                if (o.identificador.section(QLatin1Char('/'), 1) == nsu)
                    operacao = o;
            const int situacao = c.value(QStringLiteral("CTC_STS")).toInt();
            // Payments of the MF-e network and cards with CTC_STS 1 were taken on a POS;
            // avisaCartoes has already told the cashier to reverse them there.
            if (operacao.rede == OperacoesExternas::kRedeMFe || situacao == 1)
                continue;
            // The recorded operation knows the amount best; without one, MOP_VLC is used, and
            // MOP_VLR when that is zero. So with no record, MOP_VLC 0 and MOP_VLR 50, the cancel
            // is asked for 50.
            Currency valor = operacao.codigo > 0 ? operacao.valor : dinheiroDoCampo(c.value(QStringLiteral("MOP_VLC")));
            if (valor <= Currency())
                valor = dinheiroDoCampo(c.value(QStringLiteral("MOP_VLR")));
            const QString cartao =
                QStringLiteral("Cartão NSU %1 de R$ %2").arg(nsu, FormatFloat(QStringLiteral("###,##0.00"), valor));
            try {
                // A TEF API card goes back through the TEF API: the classic client never held it.
                const bool devolvido =
                    situacao == 4 ? m_tela.TefApiCancelaCartao(operacao.rede, nsu, valor)
                                  : m_tela.TefCancelaCartao(c.value(QStringLiteral("CTC_GER")).toString(),
                                                            operacao.rede, nsu, valor);
                // False means that the cancel was interrupted without an error of its own; the
                // card is listed with a fixed text, and its record is left as it was.
                if (!devolvido) {
                    falhas << cartao + QStringLiteral(": cancelamento interrompido, cancele pelo TEF.");
                    continue;
                }
                qWarning().noquote() << "Cancelamento: venda" << venda << "-" << cartao << "cancelado pelo TEF";
                // The record is undone only after the client confirmed the return. Without a
                // record there is nothing to undo.
                if (operacao.codigo > 0)
                    OperacoesExternas::Desfaz(m_transacao.database(), operacao.servico, operacao.identificador);
            } catch (const std::exception &e) {
                qWarning().noquote() << "Cancelamento: venda" << venda << "-" << cartao
                                     << "não cancelado:" << errorText(e);
                falhas << cartao + QStringLiteral(": ") + errorText(e);
            }
        }
    } catch (const std::exception &e) {
        // The coupon is cancelled already: the cashier hears the cards were not given back.
        qWarning().noquote() << "Cancelamento: cartões da venda" << venda << "não cancelados:" << errorText(e);
        falhas << QStringLiteral("Cartões do cupom não cancelados: ") + errorText(e);
    }
    if (!falhas.isEmpty())
        Messages::error(QStringLiteral("Cartões não cancelados no TEF: devolva ao cliente.\r")
                        + falhas.join(QLatin1Char('\r')));
}

// The customer paid these cards for a coupon that no longer exists: each is named with its whole
// amount and where the cashier gives it back. A POS payment through the MF-e goes by the
// validator's payment number, the one its terminal shows.
void CouponCancellation::avisaCartoes(int venda)
{
    // Only builds and shows the list. Even a failure to read it becomes a line of the message,
    // because silence would look like a coupon without cards.
    QStringList avisos;
    try {
        QList<QVariantMap> cartoes;
        {
            TransactionGuard guard(m_transacao);
            cartoes = Sql::linhasPorNome(
                guard.transaction(),
                QStringLiteral("select MOP_NSU, MOP_VLC, MOP_VLR, CTC_STS from MOVIMENTOPARCELAS left "
                               "outer join CONTRATOCARTAO on CTC_COD = MOP_ADC where MOP_MOV = :MOV and "
                               "MOP_FPA = 3 and MOP_NSU <> '' and MOP_NPC = 1 order by MOP_NRO"),
                {{QStringLiteral("MOV"), venda}});
            guard.commit();
        }
        const QList<OperacoesExternas::Operacao> operacoes =
            OperacoesExternas::Lista(m_transacao.database(), QStringLiteral("RDC"), OperacoesExternas::kCartao, venda);
        for (const QVariantMap &c : std::as_const(cartoes)) {
            const QString nsu = c.value(QStringLiteral("MOP_NSU")).toString().trimmed();
            // The whole amount of the card comes first; MOP_VLR serves only when MOP_VLC is null,
            // zero or negative.
            Currency valor = dinheiroDoCampo(c.value(QStringLiteral("MOP_VLC")));
            if (valor <= Currency())
                valor = dinheiroDoCampo(c.value(QStringLiteral("MOP_VLR")));
            const QString reais = FormatFloat(QStringLiteral("###,##0.00"), valor);
            QString pos;
            // The POS payment number is taken from the record of the MF-e network with this very
            // NSU. If the record has a blank number, pos stays empty and the contract's status
            // decides below.
            for (const OperacoesExternas::Operacao &o : operacoes)
                if (o.rede == OperacoesExternas::kRedeMFe
                    && o.identificador == IdentificadorCartao(OperacoesExternas::kRedeMFe, nsu))
                    pos = o.finalizacao.trimmed();
            QString aviso;
            // The choice goes from the surest to the most general: a payment number names the POS
            // payment, CTC_STS 1 names the POS by NSU, and whatever is left is sent to the TEF.
            // NSU 777 with number 42 gives "Pagamento POS 42 (NSU 777)".
            if (!pos.isEmpty())
                aviso = QStringLiteral("Pagamento POS %1 (NSU %2) de R$ %3: estorne no POS.").arg(pos, nsu, reais);
            else if (c.value(QStringLiteral("CTC_STS")).toInt() == 1)
                aviso = QStringLiteral("Cartão NSU %1 de R$ %2: estorne no POS.").arg(nsu, reais);
            else
                aviso = QStringLiteral("Cartão NSU %1 de R$ %2: cancele pelo TEF.").arg(nsu, reais);
            // Each line goes to the log as well, so it can still be found after the message has
            // been closed.
            qWarning().noquote() << "Cancelamento: venda" << venda << "-" << aviso;
            avisos << aviso;
        }
    } catch (const std::exception &e) {
        // The coupon is cancelled already; the cashier still hears that its cards were not listed.
        qWarning().noquote() << "Cancelamento: cartões da venda" << venda << "não listados:" << errorText(e);
        avisos << QStringLiteral("Cartões do cupom não listados: ") + errorText(e);
    }
    if (!avisos.isEmpty())
        Messages::warning(QStringLiteral("Cupom cancelado: devolva ao cliente os pagamentos em cartão.\r")
                          + avisos.join(QLatin1Char('\r')));
}

// A PIX the customer paid goes back through the account that received it, never through the till:
// the cashier is told each charge and its amount.
void CouponCancellation::avisaPix(int venda)
{
    // Like the card list, this changes nothing: it names the rows with MOP_FPA 9, and a read that
    // fails is announced instead of passing for a sale without PIX.
    QStringList avisos;
    try {
        QList<QVariantMap> pix;
        {
            TransactionGuard guard(m_transacao);
            pix = Sql::linhasPorNome(guard.transaction(),
                         QStringLiteral("select MOP_IPX, MOP_VLR from MOVIMENTOPARCELAS where MOP_MOV = :MOV and "
                                        "MOP_FPA = 9 order by MOP_NRO"),
                         {{QStringLiteral("MOV"), venda}});
            guard.commit();
        }
        // Both values go in with a single arg call, so a percent mark in the charge's identifier
        // is not replaced by the amount.
        for (const QVariantMap &p : std::as_const(pix))
            avisos << QStringLiteral("Cobrança %1 de R$ %2.")
                          .arg(p.value(QStringLiteral("MOP_IPX")).toString().trimmed(),
                               FormatFloat(QStringLiteral("###,##0.00"),
                                           dinheiroDoCampo(p.value(QStringLiteral("MOP_VLR")))));
    } catch (const std::exception &e) {
        qWarning().noquote() << "Cancelamento: PIX da venda" << venda << "não listados:" << errorText(e);
        avisos << QStringLiteral("Pagamentos PIX do cupom não listados: ") + errorText(e);
    }
    if (!avisos.isEmpty())
        Messages::warning(QStringLiteral("Cupom cancelado: devolva ao cliente os pagamentos PIX pela conta que os "
                                         "recebeu.\r")
                          + avisos.join(QLatin1Char('\r')));
}

// Builds the gift-card reversal of a sale. False means that there is nothing to give back, not
// that something failed, and mov is then left untouched; errors come as exceptions. The early
// returns leave a transaction that has only read.
bool CouponCancellation::montaCartaoPresente(int movimento, TMovimentoCartaoPresente &mov)
{
    if (prop("PRS_UCPR") != QStringLiteral("S"))
        return false;
    TransactionGuard guard(m_transacao);
    FbTransaction &t = guard.transaction();
    const QVariantMap v =
        Sql::linhaPorNome(t, QStringLiteral("select MOV_DTF, MOV_PEF, MOV_MCF from MOVIMENTO where MOV_COD = :COD"),
                          {{QStringLiteral("COD"), movimento}});
    // The instalments are found by the till entry, which a sale without MOV_DTF does not have yet.
    if (!v.value(QStringLiteral("MOV_DTF")).toDate().isValid())
        return false;
    // The search goes by date, period and till entry, not by the sale's code, so gift-card
    // instalments (MOP_FPA -5) of another movement under the same entry are returned with it.
    const QList<QVariantMap> parcelas = Sql::linhasPorNome(
        t,
        QStringLiteral("select MOP_CRP, MOP_VLR from MOVIMENTOPARCELAS join MOVIMENTO on MOP_MOV = MOV_COD "
                       "where MOV_DTF = :DTF and MOV_PEF = :PEF and MOV_MCF = :MCF and MOP_FPA = -5"),
        {{QStringLiteral("DTF"), v.value(QStringLiteral("MOV_DTF"))},
         {QStringLiteral("PEF"), v.value(QStringLiteral("MOV_PEF"))},
         {QStringLiteral("MCF"), v.value(QStringLiteral("MOV_MCF"))}});
    if (parcelas.isEmpty())
        return false;
    // A use the cloud refused took nothing from the cards: there is nothing to give back.
    if (Sql::linhaPorNome(
            t,
            QStringLiteral("select count(*) as N from OPERACAOEXTERNA where OPX_SRV = :SRV and OPX_MOV = "
                           ":MOV and OPX_STS = 'X'"),
            {{QStringLiteral("SRV"), OperacoesExternas::kCartaoPresente}, {QStringLiteral("MOV"), movimento}})
            .value(QStringLiteral("N"))
            .toInt()
        > 0)
        return false;
    // The reversal belongs to the till open now, while its entry number is still the sale's:
    // yesterday's entry 15 cancelled today goes with today's date and period and with entry 15.
    const OpenTill caixa = readOpenTill(t);
    guard.commit();
    mov.FContrato = m_contrato;
    mov.FFilial = prop("PRS_COD").toInt();
    mov.FDataCaixa = caixa.CXA_DTA;
    mov.FPeriodoCaixa = caixa.CXA_PER;
    mov.FLancamentoCaixa = v.value(QStringLiteral("MOV_MCF")).toInt();
    mov.FHistorico = QStringLiteral("ESTORNO DA VENDA Nº %1").arg(movimento);
    mov.FTipoMovimento = QStringLiteral("4");
    for (const QVariantMap &p : parcelas)
        mov.FListaCartaoPresente.append({p.value(QStringLiteral("MOP_CRP")).toString().trimmed(),
                                         dinheiroDoCampo(p.value(QStringLiteral("MOP_VLR")))});
    return true;
}

// Runs after the commit that registered the reversal as owed, so nothing that happens here can
// lose it. Acceptance closes the record; a refusal or a missing answer leaves it open and warns
// the cashier.
void CouponCancellation::postaEstornoCartaoPresente(int movimento, const TMovimentoCartaoPresente &mov)
{
    PONTO_TESTE("estorno presente devido");
    // The same key under which CancelaMovimento registered the reversal; with any other, Conclui
    // would not find the record to close.
    const QString id = QString::number(movimento);
    ServiceAnswer r;
    bool respondeu = true;
    try {
        r = m_servicos.CartaoPresente().GravaMovimentoCartaoPresente(mov);
    } catch (...) {
        // Its outcome is unknown: it stays owed, and the same key sent again is taken once.
        respondeu = false;
        r = {false, errorText()};
    }
    // Success is silent for the cashier, even if closing the record fails: the amount is back on
    // the card, and only the log needs to know.
    if (r.Sucesso) {
        try {
            OperacoesExternas::Conclui(m_transacao.database(), OperacoesExternas::kEstornoCartaoPresente, id);
        } catch (const std::exception &e) {
            // Left owed, the next send is answered as taken under the same key.
            qWarning().noquote() << "Cancelamento de venda: estorno do cartão presente da venda" << movimento
                                 << "lançado, registro não concluído:" << errorText(e);
        }
        return;
    }
    qWarning().noquote() << "Cancelamento de venda: estorno do cartão presente da venda" << movimento
                         << (respondeu ? "recusado:" : "sem resposta:") << r.Erro;
    // Input may still be blocked by the caller, and the warning has to be answered.
    BloqueiaEntradaUsuario(false);
    // Whether the service answered chooses the wording: a definite refusal, or an outcome nobody
    // knows.
    Messages::warning(AvisoEstornoCartaoPresente(movimento, mov, r.Erro, respondeu));
}

// Asks the platform for a cancellation that did not come through ConfirmaCancelaMentoCupomFiscal
// with an agreement. True means that the sale may go on, which includes a sale without MOV_ATC and
// a platform that is not in use.
bool CouponCancellation::verificaCashback(int movimento, const QString &motivo)
{
    QString atc;
    {
        TransactionGuard guard(m_transacao);
        atc =
            Sql::linhaPorNome(guard.transaction(), QStringLiteral("select MOV_ATC from MOVIMENTO where MOV_COD = :COD"),
                              {{QStringLiteral("COD"), movimento}})
                .value(QStringLiteral("MOV_ATC"))
                .toString()
                .trimmed();
        guard.commit();
    }
    if (atc.isEmpty())
        return true;
    const int programa = prop("PRS_PCSB").toInt();
    ServiceAnswer r;
    try {
        if (!m_servicos.Cashback().VerificaPlataforma(programa))
            return true;
        // The sale's mark and the reason go in the same form here and in the later Cancela call,
        // so the platform is told exactly what it agreed to.
        r = m_servicos.Cashback().VerificaCancelamento(programa, atc, motivoMaiusculo(motivo));
    } catch (...) {
        qWarning().noquote() << "Cancelamento de venda: consulta não respondida:" << errorText();
        // No answer counts as a refusal: a platform that could not be asked might not accept the
        // cancellation once the sale is gone.
        r = {false, errorText()};
    }
    if (!r.Sucesso) {
        m_tela.MostraCashback(r.Erro);
        return false;
    }
    // Set only after the agreement, so an active m_cashbackPendente always stands for a platform
    // that said yes.
    m_cashbackPendente = {true, programa, atc, motivoMaiusculo(motivo)};
    return true;
}

// A sale without gift cards passes at once. On the coupon path the question is put twice, before
// the printer and again in CancelaMovimento, which is also called without a coupon; it has to be
// one that can be repeated.
bool CouponCancellation::verificaCartaoPresente(int movimento)
{
    TMovimentoCartaoPresente mov;
    if (!montaCartaoPresente(movimento, mov))
        return true;
    ServiceAnswer r;
    try {
        r = m_servicos.CartaoPresente().VerificaMovimentoCartaoPresente(mov);
    } catch (...) {
        qWarning().noquote() << "Cancelamento de venda: consulta não respondida:" << errorText();
        // An unanswered question blocks the cancellation like a refusal, because nothing has been
        // changed yet and the cashier can try again.
        r = {false, errorText()};
    }
    if (!r.Sucesso) {
        BloqueiaEntradaUsuario(false);
        Messages::error(r.Erro);
    }
    return r.Sucesso;
}

// Cancels the coupon on the printer and then the sale in the database. No rollback can undo the
// printer's cancel, so the gift-card service is asked before it. True means that both are done;
// false means that the cancellation stopped, with the operator already told.
bool CouponCancellation::CancelaCupom(const QString &MotivoCancel, int Movimento)
{
    BloqueiaEntradaUsuario(true);
    // The gift-card service may refuse the reversal: ask before the printer cancels anything.
    if (!verificaCartaoPresente(Movimento)) {
        BloqueiaEntradaUsuario(false);
        return false;
    }
    // Stays 0 when the sale has no R04 register, and the printer then receives 0 as the coupon
    // number.
    int coo = 0;
    {
        TransactionGuard guard(m_transacao);
        coo = Sql::linhaPorNome(guard.transaction(),
                                QStringLiteral("select first 1 R04_COO from RELATORIOR04 where R04_MOV = :MOV"),
                                {{QStringLiteral("MOV"), Movimento}})
                  .value(QStringLiteral("R04_COO"))
                  .toInt();
        guard.commit();
    }
    // What the printer's counters say before the command, to tell afterwards whether it
    // cancelled even when it answered with an error.
    const int cooAntes = inteiroDoCampo(m_ecf.NumCupom());
    const double canceladoAntes = m_ecf.TotalCancelamentos();
    QString erro;
    // Each pass sends the command once. Success leaves the loop; an error is shown, and then the
    // printer's state decides between another try, taking the coupon as cancelled, and giving up.
    for (int tentativa = 1;; ++tentativa) {
        try {
            m_ecf.CancelaCupom(coo);
            erro.clear();
            break;
        } catch (const EPdvECFError &e) {
            erro = e.message();
        }
        QString agora;
        try {
            agora = estado();
        } catch (const EPdvECFError &e) {
            // An unreadable state becomes empty, which is neither an open coupon nor a free
            // printer, so the method ends below with false. The later error replaces the first one
            // in the message.
            agora = QString();
            erro = e.message();
        }
        BloqueiaEntradaUsuario(false);
        Messages::error(erro + QStringLiteral("   Cancela cupom"));
        // These two answers end the attempt at once, without looking at the state or trying again.
        if (erro.toUpper().contains(QStringLiteral("-999")) || erro.toUpper().contains(QStringLiteral("146-")))
            return false;
        // An open coupon shows that the cancel did not happen, so the command may be repeated.
        // With m_tentativas at 3, the first and second failures try again and the third gives up.
        const bool aberto = agora == QStringLiteral("VENDA") || agora == QStringLiteral("PAGAMENTO");
        if (aberto && tentativa < m_tentativas) {
            BloqueiaEntradaUsuario(true);
            continue;
        }
        if (agora == QStringLiteral("LIVRE")) {
            bool cancelou = false;
            try {
                // A free printer after an error leaves two readings. If the coupon counter went
                // from 1050 to 1051, or the total of cancellations grew, the printer did cancel,
                // and the database must follow or the sale would stay valid without its coupon.
                cancelou = inteiroDoCampo(m_ecf.NumCupom()) > cooAntes || m_ecf.TotalCancelamentos() > canceladoAntes;
            } catch (const EPdvECFError &) {
                // Counters that cannot be read leave the cancel unconfirmed; the printer is asked again.
            }
            if (cancelou)
                break;
        }
        return false;
    }
    try {
        // From here on the coupon is cancelled on the printer; this call brings the database to
        // the same state.
        if (!CancelaMovimento(MotivoCancel, Movimento)) {
            BloqueiaEntradaUsuario(false);
            return false;
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        BloqueiaEntradaUsuario(false);
        throw;
    }
    // Pending TEF payments are undone only with the sale screen open, and only after the sale's
    // reversal has been stored.
    if (m_tela.TelaVendaAberta()) {
        m_tela.MostraCupomCancelado();
        if (m_tela.TefTemPendentes())
            m_tela.TefCancelarPendentes();
    }
    BloqueiaEntradaUsuario(false);
    return true;
}

namespace {

// A product's stock digest from its row as the reversal reads it.
QString digestoProdutoEstornado(const QVariantMap &p)
{
    // The order of the fields and the format of each are a contract: the result is compared with
    // the stored PRO_MD5, so a changed separator, date pattern or number format would make sound
    // products look altered.
    return CalculaMD5(
        p.value(QStringLiteral("PRO_CCP")).toString() + p.value(QStringLiteral("PRO_CES")).toString()
            + p.value(QStringLiteral("PRO_CFI")).toString() + p.value(QStringLiteral("PRO_NOM")).toString()
            + p.value(QStringLiteral("PRO_TRI")).toString() + PafDigest::campo(p.value(QStringLiteral("PRO_ICM")))
            + PafDigest::campo(p.value(QStringLiteral("PRO_VLR")))
            + CurrToStr(dinheiroDoCampo(p.value(QStringLiteral("PRO_QTD"))))
            + p.value(QStringLiteral("PRO_DEM")).toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")),
        true);
}

// Products whose stock digest is sound now get it renewed after the items moved back.
QList<int> produtosDigestoSao(FbTransaction &t, const Params &mov)
{
    // Must run before the reversal changes any stock. A product whose digest does not match now is
    // left out and keeps its mismatch, because renewing it would hide a change made to the row by
    // other means.
    const QList<QVariantMap> produtos = Sql::linhasPorNome(
        t,
        QStringLiteral("select distinct PRO_COD, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                       "PRO_QTD, PRO_DEM, PRO_MD5 from MOVIMENTOITENS join PRODUTO on PRO_COD = MOI_PRO "
                       "where MOI_MOV = :MOV"),
        mov);
    QList<int> produtosSaos;
    for (const QVariantMap &p : produtos)
        if (p.value(QStringLiteral("PRO_MD5")).toString() == digestoProdutoEstornado(p))
            produtosSaos << p.value(QStringLiteral("PRO_COD")).toInt();
    return produtosSaos;
}

// The online orders the sale took leave it, each in the state its platform expects.
void liberaPedidosLoja(FbTransaction &t, const Params &mov, QList<OnlineOrderRelease> &pedidos)
{
    // Works inside the reversal's transaction and only fills the list; the platforms hear of it
    // after the commit. Clearing PED_MOV frees the order to be sold again.
    for (const QVariantMap &p : Sql::linhasPorNome(
             t,
             QStringLiteral("select PED_COD, ECO_PLA, (select count(*) from PEDIDOITENS where PEI_PED = "
                            "PED_COD and PEI_QTD <> PEI_QTS) as DIF from PEDIDO left outer join ECOMMERCE "
                            "on ECO_COD = PED_ECO where PED_MOV = :MOV"),
             mov)) {
        OnlineOrderRelease r;
        r.PED_COD = p.value(QStringLiteral("PED_COD")).toInt();
        r.ECO_PLA = p.value(QStringLiteral("ECO_PLA")).toInt();
        QString sql;
        if (r.ECO_PLA == 4) {
            r.PED_STS = QStringLiteral("3");
            sql = QStringLiteral("update PEDIDO set PED_MOV = null, PED_STS = :V where PED_COD = :COD");
        } else if (r.ECO_PLA == 6) {
            // For platform 6 the state depends on the items: with PEI_QTD equal to PEI_QTS in all
            // of them the order goes to 6, and a single item that differs sends it to 7.
            r.PED_STS = p.value(QStringLiteral("DIF")).toInt() == 0 ? QStringLiteral("6") : QStringLiteral("7");
            sql = QStringLiteral("update PEDIDO set PED_MOV = null, PED_STS = :V where PED_COD = :COD");
        } else {
            // All the other platforms, and an order without one (ECO_PLA reads as 0), go back
            // through PED_SIT instead of PED_STS.
            r.PED_SIT = QStringLiteral("A");
            sql = QStringLiteral("update PEDIDO set PED_MOV = null, PED_SIT = :V where PED_COD = :COD");
        }
        // Each branch fills just one of the two fields, so the one that is not empty is the value
        // its statement expects.
        Sql::executa(
            t, sql,
            {{QStringLiteral("V"), r.PED_STS.isEmpty() ? r.PED_SIT : r.PED_STS}, {QStringLiteral("COD"), r.PED_COD}});
        pedidos << r;
    }
}

// The coupon's registers as cancelled, with their digests renewed for "S".
void marcaRegistrosCancelados(FbTransaction &t, const Params &mov)
{
    // The flag and the digest are written together: the digest is calculated with the same "S"
    // that goes into the row, otherwise the register would no longer match its own digest.
    for (const QVariantMap &r04 :
         Sql::linhasPorNome(t,
                            QStringLiteral("select R04_NFE, R04_CRO, R04_COO, R04_CDE, R04_VTL from "
                                           "RELATORIOR04 where R04_MOV = :MOV"),
                            mov)) {
        const QString nfe = r04.value(QStringLiteral("R04_NFE")).toString();
        const int cro = r04.value(QStringLiteral("R04_CRO")).toInt();
        const int coo = r04.value(QStringLiteral("R04_COO")).toInt();
        Sql::executa(t,
                     QStringLiteral("update RELATORIOR04 set R04_IDC = 'S', R04_MD5 = :MD5 where R04_NFE = :NFE and "
                                    "R04_COO = :COO"),
                     {{QStringLiteral("MD5"),
                       PafDigest::R04(nfe, cro, coo, r04.value(QStringLiteral("R04_CDE")).toInt(),
                                      dinheiroDoCampo(r04.value(QStringLiteral("R04_VTL"))), QStringLiteral("S"))},
                      {QStringLiteral("NFE"), nfe},
                      {QStringLiteral("COO"), coo}});
        // The items are found by the printer's serial and the coupon number of their R04 row, and
        // updated one at a time, since each digest depends on the item's own product, quantity and
        // price.
        for (const QVariantMap &r05 :
             Sql::linhasPorNome(t,
                                QStringLiteral("select R05_ITE, R05_CRO, R05_NCD, R05_PRO, R05_QTD, "
                                               "R05_PRU, R05_CTP from RELATORIOR05 where R05_NFE = "
                                               ":NFE and R05_COO = :COO"),
                                {{QStringLiteral("NFE"), nfe}, {QStringLiteral("COO"), coo}}))
            Sql::executa(t,
                         QStringLiteral("update RELATORIOR05 set R05_IDC = 'S', R05_MD5 = :MD5 where R05_NFE = :NFE "
                                        "and R05_COO = :COO and R05_ITE = :ITE"),
                         {{QStringLiteral("MD5"),
                           PafDigest::R05(nfe, r05.value(QStringLiteral("R05_CRO")).toInt(), coo,
                                          r05.value(QStringLiteral("R05_NCD")).toInt(),
                                          r05.value(QStringLiteral("R05_PRO")).toInt(),
                                          dinheiroDoCampo(r05.value(QStringLiteral("R05_QTD"))),
                                          dinheiroDoCampo(r05.value(QStringLiteral("R05_PRU"))),
                                          r05.value(QStringLiteral("R05_CTP")).toString(), QStringLiteral("S"))},
                          {QStringLiteral("NFE"), nfe},
                          {QStringLiteral("COO"), coo},
                          {QStringLiteral("ITE"), r05.value(QStringLiteral("R05_ITE"))}});
    }
}

// Stock digests from the product rows as the items' trigger left them.
void renovaDigestosProdutos(FbTransaction &t, const QList<int> &produtosSaos)
{
    // The rows are read again here, not reused from produtosDigestoSao, because the quantity has
    // changed since then and is part of the digest.
    for (const int pro : produtosSaos) {
        const QVariantMap p =
            Sql::linhaPorNome(t,
                              QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, "
                                             "PRO_VLR, PRO_QTD, PRO_DEM from PRODUTO where PRO_COD = :COD"),
                              {{QStringLiteral("COD"), pro}});
        Sql::executa(t, QStringLiteral("update PRODUTO set PRO_MD5 = :MD5 where PRO_COD = :COD"),
                     {{QStringLiteral("MD5"), digestoProdutoEstornado(p)}, {QStringLiteral("COD"), pro}});
    }
}

} // namespace

// The sale a reversal works on, read once in its transaction, and what the outside services
// hear after the commit.
struct CouponCancellation::Estorno {
    // Belongs to a single attempt: the guard in CancelaMovimento owns the transaction, so this
    // object must not outlive it.
    FbTransaction &t;
    const QString &MotivoCancel;
    int Movimento = 0;
    int funcionario = 0;
    // This list and the mall's data are references to variables of CancelaMovimento, so what an
    // attempt collects is still there after its commit.
    QList<OnlineOrderRelease> &pedidos;
    bool &avisaShopping;
    TCancelaVendaIbasi &shopping;
    // From here down the members start empty and are filled by estornaMovimento before the other
    // steps read them.
    Params mov{};
    QVariantMap v{};
    QDate dtf{};
    bool finalizada = false;
    Params entrada{};
    OpenTill caixa{};
};

// Reverses the sale inside the caller's transaction and never commits. Any failure leaves by
// exception, so either all of it is stored or none. The order matters: what the triggers change is
// read first, the sale is marked next, and the digests come last.
void CouponCancellation::estornaMovimento(Estorno &e)
{
    FbTransaction &t = e.t;
    e.mov = {{QStringLiteral("MOV"), e.Movimento}};
    const Params &mov = e.mov;
    e.v = Sql::linhaPorNome(
        t,
        QStringLiteral("select MOV_DTF, MOV_PEF, MOV_MCF, MOV_ATT, MOV_DEV, MOV_TOT, MOV_TPC, MOV_INC, "
                       "MOV_FUN, CLI_RAZ from MOVIMENTO left outer join CLIENTE on CLI_TIP = MOV_TPC and "
                       "CLI_INF = MOV_INC where MOV_COD = :MOV"),
        mov);
    const QVariantMap &v = e.v;
    e.dtf = v.value(QStringLiteral("MOV_DTF")).toDate();
    const QDate &dtf = e.dtf;
    const int pef = v.value(QStringLiteral("MOV_PEF")).toInt();
    const int mcf = v.value(QStringLiteral("MOV_MCF")).toInt();
    e.finalizada = dtf.isValid();
    // The sale's own till entry, used to find what it wrote; e.caixa is the till open now, where
    // the new entries go. On a sale cancelled the day after, the two differ.
    e.entrada = Params{{QStringLiteral("DTA"), dtf}, {QStringLiteral("PER"), pef}, {QStringLiteral("MCX"), mcf}};
    e.caixa = readOpenTill(t);
    const bool finalizada = e.finalizada;
    const Params &entrada = e.entrada;

    // Taken before the first change, while the stored digests still describe the rows as they are.
    const QList<int> produtosSaos = produtosDigestoSao(t, mov);

    // Done while the sale's items still stand as V, which is how the sum finds them.
    if (finalizada && prop("PRS_CLC") == QStringLiteral("O"))
        gravaSaldoConsignado(e);
    // The paired return, found before the sale's trigger touches it.
    int devolucao = 0;
    if (finalizada)
        devolucao =
            Sql::linhaPorNome(t,
                              QStringLiteral("select first 1 MOV_COD from MOVIMENTO where MOV_DTF = :DTA and "
                                             "MOV_PEF = :PER and MOV_MCF = :MCX and MOV_MOT = 8 order by MOV_COD"),
                              entrada)
                .value(QStringLiteral("MOV_COD"))
                .toInt();
    Sql::executa(t, QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = :MOV"), mov);
    // The finishing date stays: it names the till row the sale wrote, which the
    // statement, the reprints and the return's link look up.
    Sql::executa(t,
                 QStringLiteral("update MOVIMENTO set MOV_MOT = 7, MOV_SIT = 'C', MOV_SEQ = (select "
                                "coalesce(max(MOV_SEQ), 0) + 1 from MOVIMENTO where MOV_MOT = 7) where MOV_COD = :MOV"),
                 mov);
    if (finalizada)
        estornaPagamentosDia(e);
    // The series D note of model 02 is kept and only loses its link to the sale, unlike the notes
    // that make PodeCancelarCupom refuse.
    const int nota =
        Sql::linhaPorNome(t,
                          QStringLiteral("select first 1 NFS_COD from NOTAFISCAL where NFS_MOV = :MOV and "
                                         "NFS_ORI = '1' and NFS_MOD = '02' and NFS_SER = 'D' order by NFS_COD"),
                          mov)
            .value(QStringLiteral("NFS_COD"))
            .toInt();
    if (nota > 0)
        Sql::executa(t, QStringLiteral("update NOTAFISCAL set NFS_MOV = null where NFS_COD = :COD"),
                     {{QStringLiteral("COD"), nota}});
    if (finalizada) {
        estornaVendaFinalizada(e, devolucao);
    } else {
        // An unfinished sale never wrote a till entry, so one is recorded now and the sale takes
        // its date, period and number. After this it can be found in the till like any other
        // cancelled sale.
        const OpenTill &caixa = e.caixa;
        CashMovement cancelada;
        cancelada.MCX_TIP = 14;
        cancelada.MCX_HIS = QStringLiteral("VENDA CANCELADA SEM FINALIZAR CUPOM FISCAL");
        cancelada.MCX_FUN = caixa.CXA_FUN;
        const Result<RecordedCashMovement> r = recordCashMovement(t, caixa, cancelada);
        // The exception undoes everything done so far, as a cancelled sale without its till entry
        // would be left half recorded.
        if (!r)
            throw ECancelaMovimento(r.message());
        Sql::executa(t,
                     QStringLiteral("update MOVIMENTO set MOV_DTF = :DTA, MOV_PEF = :PER, MOV_MCF = :MCX where "
                                    "MOV_COD = :MOV"),
                     {{QStringLiteral("DTA"), r->MCX_DTA},
                      {QStringLiteral("PER"), r->MCX_PER},
                      {QStringLiteral("MCX"), r->MCX_COD},
                      {QStringLiteral("MOV"), e.Movimento}});
    }
    // The registers and then the stock digests close the work, after the statements above have
    // moved the items and set off their triggers.
    marcaRegistrosCancelados(t, mov);
    renovaDigestosProdutos(t, produtosSaos);
}

// Records the value of the consigned items as a balance of the customer, in the till open now: two
// items at 10.00 and one at 5.50 give 25.50.
void CouponCancellation::gravaSaldoConsignado(Estorno &e)
{
    FbTransaction &t = e.t;
    const Params &mov = e.mov;
    const QVariantMap &v = e.v;
    const OpenTill &caixa = e.caixa;
    const Currency consignado = dinheiroDoCampo(
        Sql::linhaPorNome(t,
                          QStringLiteral("select sum(MOI_QTD * MOI_PRU) as V from MOVIMENTOITENS where MOI_MOV = :MOV "
                                         "and MOI_SIT = 'V'"),
                          mov)
            .value(QStringLiteral("V")));
    // No item in situation V makes the sum null, which reads as zero, and no balance row is
    // written.
    if (consignado > Currency()) {
        // A Firebird generator is not part of the transaction, so an attempt that is rolled back
        // and repeated skips a number; the codes are unique but not without gaps.
        const int cfs = Sql::linhaPorNome(t, QStringLiteral("select gen_id(GEN_CFS_COD, 1) as G from RDB$DATABASE"), {})
                            .value(QStringLiteral("G"))
                            .toInt();
        Sql::executa(t,
                     QStringLiteral("insert into CATEGORIAFINANCEIRASALDO (CFS_COD, CFS_FIL, CFS_DTA, CFS_PER, "
                                    "CFS_TPC, CFS_INF, CFS_ORI, CFS_SLD) values (:COD, :FIL, :DTA, :PER, :TPC, "
                                    ":INF, 3, :SLD)"),
                     {{QStringLiteral("COD"), cfs},
                      {QStringLiteral("FIL"), prop("PRS_COD").toInt()},
                      {QStringLiteral("DTA"), caixa.CXA_DTA},
                      {QStringLiteral("PER"), caixa.CXA_PER},
                      {QStringLiteral("TPC"), v.value(QStringLiteral("MOV_TPC"))},
                      {QStringLiteral("INF"), v.value(QStringLiteral("MOV_INC"))},
                      {QStringLiteral("SLD"), QVariant::fromValue(consignado)}});
    }
}

// The printer takes a cancelled coupon's payments off its payment forms; the
// day's payment totals take them off too, one negative row per tender.
void CouponCancellation::estornaPagamentosDia(Estorno &e)
{
    FbTransaction &t = e.t;
    const Params &mov = e.mov;
    // The negative amounts go to the day the sale was made, where the positive ones were counted,
    // and not to the day of the cancellation.
    const QDate dte = Sql::linhaPorNome(t, QStringLiteral("select MOV_DTE from MOVIMENTO where MOV_COD = :MOV"), mov)
                          .value(QStringLiteral("MOV_DTE"))
                          .toDate();
    PafRegisters paf(t, m_ecf, m_serie);
    for (const QVariantMap &r07 :
         Sql::linhasPorNome(t,
                            QStringLiteral("select R07_FPA, sum(R07_VLR) as VLR from "
                                           "RELATORIOR07 where R07_MOV = :MOV group by R07_FPA"),
                            mov)) {
        const int fpa = r07.value(QStringLiteral("R07_FPA")).toInt();
        const Currency vlr = dinheiroDoCampo(r07.value(QStringLiteral("VLR")));
        // Only forms 1 to 4 with a positive sum are taken off, and form 3 is kept in the totals
        // under 10: 30.00 in form 1 gives -30.00 under 1, and 20.00 in form 3 gives -20.00 under
        // 10.
        if (vlr > Currency() && fpa >= 1 && fpa <= 4)
            paf.RelatorioA02(dte, fpa == 3 ? 10 : fpa, 1, -vlr);
    }
}

// A finished sale gives back what it moved: its orders, its paired return, its till row,
// the receivables and cheques it opened, the credit it used and the mall's record.
void CouponCancellation::estornaVendaFinalizada(Estorno &e, int devolucao)
{
    // Runs in the transaction of estornaMovimento and needs the sale's till entry, so it is called
    // only when the sale has its finishing date. The mall's data is only prepared here and sent
    // after the commit.
    FbTransaction &t = e.t;
    const QVariantMap &v = e.v;
    const QDate &dtf = e.dtf;
    const Params &entrada = e.entrada;
    const OpenTill &caixa = e.caixa;
    const QString &MotivoCancel = e.MotivoCancel;
    const int funcionario = e.funcionario;
    liberaPedidosLoja(t, e.mov, e.pedidos);
    // The return was looked up before the sale was marked. It is cancelled with the sale, and the
    // sale's date is written to it so that both stay under the same till entry.
    if (devolucao > 0) {
        const Params dev{{QStringLiteral("MOV"), devolucao}};
        Sql::executa(t, QStringLiteral("update MOVIMENTO set MOV_SIT = 'C', MOV_DTF = :DTF where MOV_COD = :MOV"),
                     {{QStringLiteral("DTF"), dtf}, {QStringLiteral("MOV"), devolucao}});
        Sql::executa(t, QStringLiteral("update MOVIMENTOITENS set MOI_SIT = 'C', MOI_DTE = null where MOI_MOV = :MOV"),
                     dev);
        Sql::executa(t, QStringLiteral("delete from MOVIMENTOBARRAS where MOB_MOV = :MOV"), dev);
    }
    // The gift card's part stays on the row, as the shop's other programs read it; the till's screen
    // and statement count a cancelled sale's row as moving no money.
    Sql::executa(
        t,
        QStringLiteral("update MOVIMENTOCAIXA set MCX_TIP = 14, MCX_HIS = :HIS, MCX_VLR = 0, "
                       "MCX_DIN = 0, MCX_CHQ = 0, MCX_CRT = 0, MCX_CRD = 0, MCX_CRS = 0, MCX_FLH = 0, "
                       "MCX_BLT = 0, MCX_DPT = 0, MCX_CDV = 0, MCX_CRM = 0, MCX_TCR = 0, MCX_PIX = 0 "
                       "where MCX_DTA = :DTA and MCX_PER = :PER and MCX_COD = :MCX"),
        Params(entrada) << qMakePair(
            QStringLiteral("HIS"),
            QVariant(
                (QStringLiteral("VENDA CANCEL (") + motivoMaiusculo(MotivoCancel) + QStringLiteral(")")).left(50))));
    // The receivables disappear with the sale. On the way through PodeCancelarCupom, those already
    // paid have been refused before this point.
    Sql::executa(t, QStringLiteral("delete from RECEBER where REC_DTA = :DTA and REC_PER = :PER and REC_MCX = :MCX"),
                 entrada);
    Sql::executa(t, QStringLiteral("delete from CHEQUE where CHQ_DTA = :DTA and CHQ_PER = :PER and CHQ_MCX = :MCX"),
                 entrada);
    // Credit used in the sale has a till entry of its own: type 6, in the same date and period,
    // pointing to the sale's entry through MCX_MCX.
    const QVariantMap credito = Sql::linhaPorNome(
        t,
        QStringLiteral("select first 1 MCX_DTA, MCX_PER, MCX_COD from MOVIMENTOCAIXA where MCX_DTA = :DTA "
                       "and MCX_PER = :PER and MCX_MCX = :MCX and MCX_TIP = 6 order by MCX_COD"),
        entrada);
    if (!credito.isEmpty()) {
        // The text in front has 18 characters, so the final cut to 50 leaves room for 32
        // characters of the customer's name.
        CashMovement estorno;
        estorno.MCX_TIP = 7;
        // The customer's name cut to 40, the whole to the history's 50 characters.
        estorno.MCX_HIS =
            (QStringLiteral("EST. DE CREDITO - ") + v.value(QStringLiteral("CLI_RAZ")).toString().left(40)).left(50);
        // The employee who cancels is recorded when the caller gives one; otherwise the one stored
        // in the sale.
        estorno.MCX_FUN = funcionario > 0 ? funcionario : v.value(QStringLiteral("MOV_FUN")).toInt();
        const Result<RecordedCashMovement> r = recordCashMovement(t, caixa, estorno);
        if (!r)
            throw ECancelaMovimento(r.message());
        // The payment rows are found by the credit's own entry, not by the sale's, and deleting
        // them makes the receivables they settled open again as far as these rows go.
        Sql::executa(t,
                     QStringLiteral("delete from RECEBERPAGTO where PRE_DTB = :DTA and PRE_PEB = :PER and "
                                    "PRE_MCB = :MCX"),
                     {{QStringLiteral("DTA"), credito.value(QStringLiteral("MCX_DTA"))},
                      {QStringLiteral("PER"), credito.value(QStringLiteral("MCX_PER"))},
                      {QStringLiteral("MCX"), credito.value(QStringLiteral("MCX_COD"))}});
    }
    // The mall hears only of a sale with an authentication number: an empty text, "0" or anything
    // that is not a number becomes 0 and is passed over.
    const QString att = v.value(QStringLiteral("MOV_ATT")).toString().trimmed();
    if (prop("PRS_UTDS") == QStringLiteral("3") && att.toLongLong() > 0) {
        e.avisaShopping = true;
        e.shopping.FAutenticacao = att;
        e.shopping.FInscricao = v.value(QStringLiteral("MOV_INC")).toString();
        e.shopping.FData = dtf;
        // The amount is net of the return: a total of 100.00 with 15.00 in MOV_DEV is reported as
        // 85.00.
        e.shopping.FValor =
            dinheiroDoCampo(v.value(QStringLiteral("MOV_TOT"))) - dinheiroDoCampo(v.value(QStringLiteral("MOV_DEV")));
    }
}

// Works in three phases: the services that may refuse are asked, the reversal is stored in one
// transaction, and then the outside services are told. False means that a service refused and
// nothing was changed; a failure to store throws ECancelaMovimento. A service that fails in the
// last phase does not change the result, because the sale is already cancelled.
bool CouponCancellation::CancelaMovimento(const QString &MotivoCancel, int Movimento, int funcionario)
{
    TMovimentoCartaoPresente cartao;
    bool temCartao = false;
    TCancelaVendaIbasi shopping;
    bool avisaShopping = false;
    QList<OnlineOrderRelease> pedidos;
    try {
        if (Movimento > 0) {
            // The movement is kept from here for the owed record and for the post, so both carry
            // the same cards and amounts.
            temCartao = montaCartaoPresente(Movimento, cartao);
            if (temCartao && !verificaCartaoPresente(Movimento))
                return false;
            // A sale cancelled without its coupon (the till): the cashback platform is asked
            // here, before anything changes, and told after the commit.
            if (!m_cashbackPendente.ativo && !verificaCashback(Movimento, MotivoCancel))
                return false;
        }
        // Whatever the caller left uncommitted in this transaction is lost here, so it has to be
        // committed before the call. The reversal then starts from the current state of the data.
        if (m_transacao.isActive())
            m_transacao.rollback();
        // The reversal meets the other tills' writes (stock of the same products, the cancelled
        // numbering): a conflict runs it all again in a new transaction.
        retryOnConflict(
            m_transacao,
            [&] {
                // A conflict can strike after the lists were filled. Without this reset, a second
                // attempt would add the same orders again and each would be posted twice.
                pedidos.clear();
                avisaShopping = false;
                shopping = TCancelaVendaIbasi();
                TransactionGuard guard(m_transacao);
                FbTransaction &t = guard.transaction();
                if (Movimento > 0) {
                    Estorno e{t, MotivoCancel, Movimento, funcionario, pedidos, avisaShopping, shopping};
                    estornaMovimento(e);
                    // The reversal is owed from this commit: a post after it that fails, or a
                    // kill before it, leaves it for the till to send again under the same key.
                    if (temCartao) {
                        Currency total;
                        for (const TCartaoPresente &c : std::as_const(cartao.FListaCartaoPresente))
                            total += c.FValor;
                        // Registered in the same transaction as the cancellation, with the whole
                        // request in it: the sale cannot be stored as cancelled without the debt,
                        // nor the debt without the sale.
                        OperacoesExternas::RegistraDevida(t, Movimento, OperacoesExternas::kEstornoCartaoPresente,
                                                          QString::number(Movimento), total,
                                                          PedidoCartaoPresente(cartao));
                    }
                    // A cancelled sale holds none of the customer's credits, cashback or gift
                    // card balances: a close that died after holding them would keep them from
                    // her until the hold ran out.
                    for (const QString &servico : {OperacoesExternas::kCredito, OperacoesExternas::kCashback,
                                                   OperacoesExternas::kCartaoPresente})
                        ReservasSaldo::Libera(t, servico, Movimento);
                }
                // The commit is inside the repeated block, so a conflict that only shows up at
                // this point also runs everything again.
                guard.commit();
            },
            m_conflitos);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        if (m_transacao.isActive())
            m_transacao.rollback();
        // The agreement is dropped with the failed reversal; left active, it would make the next
        // sale skip its own question and send this one's mark to the platform.
        m_cashbackPendente = {};
        throw ECancelaMovimento(QStringLiteral("Ocorreu um erro ao cancelar o movimento.\r")
                                + errorText());
    }

    // Outside services hear of the cancellation only now that it is stored.
    BloqueiaEntradaUsuario(false);
    // Needs the owed record from the commit above, which it closes when the service accepts.
    if (temCartao)
        postaEstornoCartaoPresente(Movimento, cartao);
    if (m_cashbackPendente.ativo) {
        // Copied and cleared before the call, so that whatever the platform answers the same
        // agreement cannot be sent a second time.
        const Cashback c = m_cashbackPendente;
        m_cashbackPendente = {};
        try {
            const ServiceAnswer r = m_servicos.Cashback().Cancela(c.programa, c.venda, c.motivo);
            if (!r.Sucesso) {
                qWarning("Cancelamento de venda: cashback não confirmou: %s", qUtf8Printable(r.Erro));
                m_tela.MostraCashback(r.Erro);
            }
        } catch (...) {
            // avisaPosterior logs the failure and shows it.
            avisaPosterior(QStringLiteral("cashback"), {false, errorText()});
        }
    }
    if (avisaShopping)
        posta(QStringLiteral("shopping"), [&] { return m_servicos.Shopping().EnviaCancelamento(shopping); });
    // Each order is posted on its own, so a platform that refuses one still hears of the rest.
    for (const OnlineOrderRelease &p : pedidos)
        posta(QStringLiteral("loja virtual"), [&] { return m_servicos.LojaVirtual().PedidoLiberado(p); });

    m_tela.CancelaEntradaProduto();
    // The reversed sale may have been one of the interrupted ones on the screen, so the list of
    // this printer's unfinished sales is read again.
    if (m_tela.TelaVendaAberta())
        m_tela.RecarregaVendasInterrompidas(QStringLiteral("where MOV_MOT = 1   and MOV_DTF is null   and MOV_NFE = %1")
                                                 .arg(SqlLiteral::quote(m_serie)));
    return true;
}

// Dates the newest sale with MOV_MOT 1 with the database server's current day. When there is none,
// coalesce gives 0, no row matches and the call ends without an error.
void CouponCancellation::UpdateVendaCartao()
{
    try {
        // An open transaction is thrown away first, so work the caller has not committed does not
        // survive this call.
        if (m_transacao.isActive())
            m_transacao.rollback();
        TransactionGuard guard(m_transacao);
        Sql::executa(
            guard.transaction(),
            QStringLiteral(
                "update MOVIMENTO set MOV_DTF = current_date where MOV_COD = (select coalesce(max(MOV_COD), 0) "
                "from MOVIMENTO where MOV_MOT = 1)"),
            {});
        guard.commit();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        if (m_transacao.isActive())
            m_transacao.rollback();
        throw ECancelaMovimento(QStringLiteral("Ocorreu um erro ao atualizar o movimento.\r")
                                + errorText());
    }
}

// The result tells the TEF client to go on, not that the record was updated: it is true even when
// Desfaz fails, and the failure is found only in the log.
bool CouponCancellation::CancelarPagamentoTefAPi(FbDatabase &db, const QString &mRede, const QString &mNSU, double)
{
    try {
        OperacoesExternas::Desfaz(db, OperacoesExternas::kCartao, IdentificadorCartao(mRede, mNSU));
        return true;
    } catch (const std::exception &e) {
        // The host has undone it already: its receipts are printed all the same, and the next
        // settling of the cards finds the record by the sale.
        qWarning().noquote() << "TEF API: cartão desfeito" << mRede << mNSU << "sem registro:" << errorText(e);
        return true;
    }
}

// Answers true in every case that does not escape as an unknown exception, since the host has
// already confirmed the card and a problem with the local record cannot take that back.
bool CouponCancellation::ConfirmaPagamentoTefAPi(FbDatabase &db, const QString &mRede, const QString &mNSU, double)
{
    const QString id = IdentificadorCartao(mRede, mNSU);
    try {
        // Only a card whose sale's commit made it due is marked done: the host's confirmation of
        // any other one is what the log must show.
        const OperacoesExternas::Operacao o = OperacoesExternas::Busca(db, OperacoesExternas::kCartao, id);
        if (o.codigo > 0 && o.estado != QLatin1Char('D') && o.estado != QLatin1Char('C'))
            qWarning().noquote() << "TEF API: cartão" << id << "confirmado sem a venda" << o.movimento << "gravada";
        // A card without a record has code 0: it is neither logged above nor concluded here, and
        // the answer is still true.
        if (o.codigo > 0)
            OperacoesExternas::Conclui(db, OperacoesExternas::kCartao, id);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "TEF API: cartão confirmado" << id << "sem registro:" << errorText(e);
        return true;
    }
}
