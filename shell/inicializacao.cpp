#include "inicializacao.h"
#include <payment/controllerpix.h>
#include <sale/repostagemsaldos.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/log.h>
#include <core/messages.h>
#include <core/operacoesexternas.h>
#include <core/screenhelpers.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_conciliacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/cheque/impressoracheque.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>

#include <algorithm>
#include <exception>

namespace {

const QString kSecaoPropriedade = QStringLiteral("Propriedade Sistema");

} // namespace

// --- station printer options and the cheque printer's port ---

OpcoesImpressoras OpcoesImpressoras::le(const QString &iniEstacao)
{
    const TIniFile ini(iniEstacao);
    OpcoesImpressoras o;
    o.leitoraCMC7 = ini.ReadString(kSecaoPropriedade, QStringLiteral("ChkLeitoraCMC7_Checked"), QStringLiteral("False"))
                        .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    o.impressoraCheque = ini.ReadInteger(kSecaoPropriedade, QStringLiteral("CBImpressoraCheque_ItemIndex"), 0);
    o.portaCheque = ini.ReadString(kSecaoPropriedade, QStringLiteral("CBPortaCheque_Text"), QStringLiteral("COM1"));
    o.velocidadeCheque = ini.ReadString(kSecaoPropriedade, QStringLiteral("CBVelocidadeCheque_Text"), QStringLiteral("2400"));
    o.intervaloDAV = ini.ReadString(kSecaoPropriedade, QStringLiteral("EdtIntervalo_Text"), QStringLiteral("5")).trimmed().toInt();
    o.viasTef = ini.ReadInteger(kSecaoPropriedade, QStringLiteral("EdtViasTef_Value"), 1);
    o.negrito = ini.ReadString(kSecaoPropriedade, QStringLiteral("ChkNegrito_Checked"), QStringLiteral("False"))
                    .compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    return o;
}

QString OpcoesImpressoras::configuracaoPorta() const
{
    return portaCheque + QLatin1Char(':') + velocidadeCheque + QStringLiteral(",N,8,1");
}

OpcoesImpressoras &opcoesEstacao()
{
    static OpcoesImpressoras opcoes;
    return opcoes;
}

QString AbrePortaCheque(ChequePrinterPorts &portas, const OpcoesImpressoras &o)
{
    int aberta = 1;
    switch (o.impressoraCheque) {
    case 1:
        portas.EndComm();
        aberta = portas.IniComm(o.configuracaoPorta());
        break;
    case 3:
        portas.Bematech_DP_FechaPorta();
        aberta = portas.Bematech_DP_IniciaPorta(o.portaCheque);
        break;
    case 4:
        aberta = portas.IniciaPorta(o.configuracaoPorta());
        break;
    default:
        return {};
    }
    return aberta == 0 ? QStringLiteral("Erro na porta serial para impressora de cheque!") : QString();
}

void FechaPortaCheque(ChequePrinterPorts &portas, const OpcoesImpressoras &o)
{
    switch (o.impressoraCheque) {
    case 1: portas.EndComm(); break;
    case 3: portas.Bematech_DP_FechaPorta(); break;
    case 4: portas.FechaPorta(); break;
    default: break;
    }
}

// --- start-up checks ---

InicializacaoPDV::InicializacaoPDV(FbDatabase &conexao, const TSistema &sistema, FbTransaction &gravacao, TPdvECF &ecf, EcfStation &estacao,
                                   PafAuxiliaryFile &auxiliar, TArquivoAuxiliar &registro,
                                   const TClientDataSet &propriedade, PassosInicio &passos,
                                   CouponCancelServices &cancelamento, TPdvTEFD *tef,
                                   QList<ServicoSaldoVenda *> saldos, TInformacaoFilial *infFilial)
    : m_conexao(conexao), m_sistema(sistema), m_gravacao(gravacao), m_ecf(ecf), m_estacao(estacao), m_auxiliar(auxiliar),
      m_registro(registro), m_prop(propriedade), m_infFilial(infFilial), m_passos(passos),
      m_cancelamento(cancelamento), m_tef(tef), m_saldos(std::move(saldos))
{
}

PassosInicio::~PassosInicio() = default;

void PassosInicio::BloqueiaEntrada(bool bloquear)
{
    BloqueiaEntradaUsuario(bloquear);
}

void PassosInicio::Registra(const QString &linha)
{
    try {
        TLog(QStringLiteral("InicializacaoPDV.log"), true, true).GeraLog(linha);
    } catch (const std::exception &e) {
        qWarning("Log de inicialização: %s", qUtf8Printable(errorText(e)));
    }
}

void PassosInicio::PostaVendaCartao(int, CouponCancellation &cancelamento)
{
    cancelamento.UpdateVendaCartao();
}

void InicializacaoPDV::bloqueia(bool bloquear)
{
    m_passos.BloqueiaEntrada(bloquear);
}

void InicializacaoPDV::registra(const QString &linha)
{
    m_passos.Registra(linha);
}

QString InicializacaoPDV::estado()
{
    try {
        return m_estacao.VerificaEstadoECF();
    } catch (...) {
        qWarning().noquote() << "Estado da impressora fiscal não lido:" << errorText();
        return QStringLiteral("NÃO INICIALIZADA");
    }
}

int InicializacaoPDV::vendaPendente(bool cartao, QDate *data)
{
    // The serial comes from a file the user can write: bound, never pasted.
    const QString sql = cartao
        ? QStringLiteral("select first 1 MOV_COD, MOV_DTE from MOVIMENTO MOV where MOV_MOT = 1 and MOV_DTF is null and "
                         "(MOV_FPA is null or MOV_FPA = 3) and MOV_NFE = :NFE")
        : QStringLiteral("select first 1 MOV_COD, MOV_DTE from MOVIMENTO MOV where MOV_MOT = 1 and (MOV_DTF is null "
                         "and (MOV_FPA is null or MOV_FPA <> 3)) and MOV_NFE = :NFE");
    TransactionGuard guard(m_conexao);
    FbStatement st(guard.transaction(), sql);
    st.setParam(QStringLiteral("NFE"), m_registro.NumeroSerie20());
    st.execute();
    if (!st.next())
        return 0;
    if (data)
        *data = st.value(1).toDate();
    return st.value(0).toInt();
}

QString InicializacaoPDV::cupomCancelado(int mov, const QString &rotulo)
{
    TransactionGuard guard(m_conexao);
    FbStatement st(
        guard.transaction(),
        QStringLiteral("select MOV_ECF, coalesce(nullif(MOV_TOT, 0), (select sum(MOI_QTD * MOI_PRU) from "
                       "MOVIMENTOITENS where MOI_MOV = MOV_COD and coalesce(MOI_SIT, 'S') <> 'C'), 0) from MOVIMENTO "
                       "where MOV_COD = ?"));
    st.setParam(0, mov);
    st.execute();
    if (!st.next())
        return {};
    QString texto;
    if (!st.isNull(0) && st.value(0).toInt() > 0)
        texto += QStringLiteral("\rCupom: %1").arg(st.value(0).toInt(), 6, 10, QLatin1Char('0'));
    const Currency valor = Currency::fromVariant(st.value(1)).roundTo(2);
    if (valor > Currency())
        texto +=
            QLatin1Char('\r') + rotulo + QStringLiteral(": R$ ") + FormatFloat(QStringLiteral("###,###,##0.00"), valor);
    return texto;
}

// The cards of a sale cancelled at the start that were given back (by this start's settling or
// by the close that failed): the customer paid nothing with them and pays again.
QString InicializacaoPDV::cartoesDesfeitos(int mov)
{
    m_desfeitos.erase(std::remove_if(m_desfeitos.begin(), m_desfeitos.end(),
                                     [mov](const TRecuperacaoCartoes::Desfeito &d) { return d.movimento == mov; }),
                      m_desfeitos.end());
    QString texto;
    try {
        for (const OperacoesExternas::Operacao &o :
             OperacoesExternas::Lista(m_conexao, QStringLiteral("X"), OperacoesExternas::kCartao, mov))
            texto +=
                QLatin1Char('\r')
                + AvisoCartaoDesfeito(o.rede, o.identificador.section(QLatin1Char('/'), 1), o.finalizacao, o.valor);
    } catch (...) {
        registra(QStringLiteral("Cartões desfeitos da venda %1 não listados: ").arg(mov) + errorText());
    }
    return texto;
}

void InicializacaoPDV::avisaCartoesDesfeitos()
{
    if (m_desfeitos.isEmpty())
        return;
    QStringList linhas;
    for (const TRecuperacaoCartoes::Desfeito &d : std::as_const(m_desfeitos))
        linhas << d.aviso;
    m_desfeitos.clear();
    registra(QStringLiteral("Cartões desfeitos no início: ") + linhas.join(QStringLiteral("; ")));
    bloqueia(false);
    Messages::information(QStringLiteral("Cartões desfeitos no início:\r") + linhas.join(QLatin1Char('\r')));
    bloqueia(true);
}

// Money a failure or a kill left between a service and its sale: the posts stored sales still
// owe; the cards, confirmed for the stored sales and undone for any other, before a coupon is
// cancelled or a new sale can charge one.
void InicializacaoPDV::acertaDinheiroExterno()
{
    // The gift-card and cashback posts that stored sales still owe, sent again under their key.
    try {
        TRepostagemSaldos repostagem(m_conexao, m_saldos);
        if (const int n = repostagem.Executa(); n > 0)
            registra(QStringLiteral("Lançamentos de cartão presente e cashback refeitos: %1.").arg(n));
        // Refused, they stay owed: the cashier hears of each at every start until it is settled;
        // a cancel's reversal still unanswered too, since a kill may have come before its box.
        const QStringList recusados = repostagem.Recusados();
        const QStringList pendentes = repostagem.Pendentes();
        if (!recusados.isEmpty())
            registra(QStringLiteral("Lançamentos recusados: ") + recusados.join(QStringLiteral("; ")));
        if (!pendentes.isEmpty())
            registra(QStringLiteral("Estornos não confirmados: ") + pendentes.join(QStringLiteral("; ")));
        if (!recusados.isEmpty() || !pendentes.isEmpty()) {
            QStringList texto;
            if (!recusados.isEmpty())
                texto << QStringLiteral("Lançamentos recusados pelo serviço:") << recusados;
            if (!pendentes.isEmpty())
                texto << QStringLiteral("Estornos sem resposta do serviço:") << pendentes;
            bloqueia(false);
            Messages::warning(texto.join(QLatin1Char('\r')));
            bloqueia(true);
        }
    } catch (...) {
        registra(QStringLiteral("Lançamentos de cartão presente e cashback pendentes: ") + errorText());
    }
    if (!m_tef)
        return;
    try {
        const TRecuperacaoCartoes::Resultado r = TRecuperacaoCartoes(m_conexao, *m_tef).Executa();
        if (r.confirmadas + r.desfeitas > 0)
            registra(QStringLiteral("Cartões pendentes acertados: %1 confirmado(s), %2 desfeito(s).")
                         .arg(r.confirmadas)
                         .arg(r.desfeitas));
        m_desfeitos << r.desfeitos;
        // Money still held on a card (a POS payment to give back on its terminal): the cashier
        // hears of it at every start until it is settled.
        if (!r.naoAcertados.isEmpty()) {
            registra(QStringLiteral("Cartões pendentes não acertados: ") + r.naoAcertados.join(QStringLiteral("; ")));
            bloqueia(false);
            Messages::warning(QStringLiteral("Cartões pendentes não acertados:\r")
                              + r.naoAcertados.join(QLatin1Char('\r')));
            bloqueia(true);
        }
    } catch (...) {
        const QString erro = errorText();
        registra(QStringLiteral("Acerto dos cartões pendentes: ") + erro);
        avisaCartoesSemAcerto(erro);
    }
}

// The card clients could not be asked which approvals they hold: none was settled, so the
// cashier cannot tell a card paid from one to give back until the clients answer.
void InicializacaoPDV::avisaCartoesSemAcerto(const QString &erro)
{
    bloqueia(false);
    Messages::warning(QStringLiteral("Cartões pendentes não acertados: ") + erro
                      + QStringLiteral("\rNenhum cartão foi confirmado nem desfeito: verifique o TEF e o integrador; o "
                                       "acerto é refeito no próximo pagamento e na próxima abertura do sistema."));
    bloqueia(true);
}

// A PIX the customer paid whose sale is not stored is money no sale holds: the operator is told
// at every start, with the charge's id, until the shop settles it; it is never charged again.
void InicializacaoPDV::avisaPixSemVenda()
{
    QList<TVOPix> pagos;
    // A charge paid after its dialog closed is still active in the record: ask again. A provider
    // that does not answer now still leaves the payments already known to be told.
    try {
        if (!TDAOPix(m_conexao).Ativos().isEmpty())
            TControllerPix(m_conexao, RuzevSpeedConfig::daInstalacao(m_sistema)).ReleAtivos();
    } catch (...) {
        registra(QStringLiteral("Cobranças PIX ativas não consultadas: ") + errorText());
    }
    try {
        pagos = TDAOPix(m_conexao).PagosSemVenda();
    } catch (...) {
        registra(QStringLiteral("Consulta dos pagamentos PIX sem venda: ") + errorText());
        return;
    }
    if (pagos.isEmpty())
        return;
    for (const TVOPix &p : std::as_const(pagos))
        registra(QStringLiteral("Pagamento PIX %1 recebido sem venda gravada (venda %2).").arg(p.Id).arg(p.Movimento));
    bloqueia(false);
    Messages::warning(TDAOPix::AvisoPagosSemVenda(pagos));
    bloqueia(true);
}

void InicializacaoPDV::TimerTefTimer()
{
    if (Propriedades(m_prop).texto(QStringLiteral("PRS_NFCE")) != QLatin1String("N")) {
        m_passos.HabilitaVenda();
        // The electronic-note mode is set but this program has no NFC-e kit: the shop is told
        // at once, not at the first sale.
        if (Propriedades(m_prop).texto(QStringLiteral("PRS_NFCE")) == QLatin1String("S") && !TFrmDM::Factories().zovNFCe) {
            try {
                PDV_SERVICO_AUSENTE("NFC-e");
            } catch (const ServicoAusente &) {
                Messages::caughtError();
            }
        }
        try {
            m_auxiliar.ArquivoAuxiliar(1, Currency());
        } catch (...) {
            qWarning().noquote() << "Arquivo auxiliar não verificado:" << errorText();
        }
        // Electronic-note stations take cards through the TEF API too.
        m_passos.InicializaTEF();
        acertaDinheiroExterno();
        avisaCartoesDesfeitos();
        avisaPixSemVenda();
        // The warnings block the entry while they are read: the note station takes sales after them.
        bloqueia(false);
        return;
    }
    try {
        verificacoesECF();
    } catch (...) {
        // A failure past the printer steps (the database, mostly) must not leave the till locked.
        const QString erro = errorText();
        registra(QStringLiteral("Verificações de início interrompidas: ") + erro);
        bloqueia(false);
        Messages::error(erro);
    }
    bloqueia(false);
}

void InicializacaoPDV::verificacoesECF()
{
    auto habilita = [this](const QString &e) { m_passos.HabilitaBotao(e); };
    bloqueia(true);
    if (m_infFilial)
        *m_infFilial = PafAuxiliaryFile::InformacaoFilial(m_conexao, m_prop);
    habilita(estado());

    try {
        m_estacao.VerificaECF();
    } catch (...) {
        // The start-up log (InicializacaoPDV.log) keeps it.
        registra(QStringLiteral("Impressora fiscal não ativada: ") + errorText());
    }
    bloqueia(true);
    try {
        m_ecf.CarregaFormasPagamento();
    } catch (...) {
        qWarning().noquote() << "Formas de pagamento da impressora fiscal não carregadas:" << errorText();
    }
    habilita(estado());
    try {
        m_auxiliar.ArquivoAuxiliar(1, Currency());
    } catch (...) {
        qWarning().noquote() << "Arquivo auxiliar não verificado:" << errorText();
    }

    m_passos.InicializaTEF();
    acertaDinheiroExterno();

    QString estadoInicial = estado();
    if (estadoInicial == QLatin1String("RELATÓRIO")) {
        try {
            m_ecf.FechaRelatorio();
            registra(QStringLiteral("Relatório gerencial aberto fechado na impressora."));
            m_passos.MontaEstoqueDiario(m_ecf.DataHora());
        } catch (...) {
            // The start-up log (InicializacaoPDV.log) keeps it.
            registra(QStringLiteral("Relatório gerencial não fechado: ") + errorText());
        }
    }
    habilita(estadoInicial);

    // A coupon left open by a crash between the printer and the commit: the items the printer
    // registered become the sale's, or the coupon is cancelled and the operator told why.
    if (estadoInicial == QLatin1String("VENDA") || estadoInicial == QLatin1String("PAGAMENTO")) {
        try {
            const TConciliacaoCupom c = ConciliacaoCupom(m_gravacao, m_ecf, m_auxiliar, m_prop,
                                                         m_registro.NumeroSerie20(), m_estacao.pImpECF(), m_cancelamento)
                                            .Concilia();
            if (c.itensGravados > 0)
                registra(QStringLiteral("Cupom %1: %2 item(ns) lido(s) da impressora gravado(s) na venda %3.")
                             .arg(c.COO)
                             .arg(c.itensGravados)
                             .arg(c.MOV_COD));
            if (!c.mensagem.isEmpty()) {
                const QString mensagem =
                    c.mensagem + (c.cupomCancelado && c.MOV_COD > 0 ? cartoesDesfeitos(c.MOV_COD) : QString());
                registra(mensagem);
                bloqueia(false);
                Messages::information(mensagem);
                bloqueia(true);
            }
        } catch (...) {
            // The start-up log (InicializacaoPDV.log) keeps it.
            registra(QStringLiteral("Conferência do cupom aberto com a venda: ") + errorText());
        }
        estadoInicial = estado();
        habilita(estadoInicial);
    }

    const bool emVenda = estadoInicial == QLatin1String("VENDA");
    QDate dataVenda;
    if (const int mov = vendaPendente(false, &dataVenda); mov > 0 && !emVenda) {
        try {
            m_auxiliar.ArquivoAuxiliar(0, Currency::fromDouble(m_ecf.GrandeTotal()));
        } catch (...) {
            // The start-up log (InicializacaoPDV.log) keeps it.
            registra(QStringLiteral("Grande total não gravado: ") + errorText());
        }
        m_auxiliar.ArquivoAuxiliar(1, Currency());
        try {
            m_ecf.CancelaCupom();
            registra(QStringLiteral("Cupom da venda %1 cancelado na impressora.").arg(mov));
        } catch (...) {
            // No coupon left to cancel: the sale goes all the same.
            registra(QStringLiteral("Cancelamento do cupom da venda %1 na impressora: %2")
                         .arg(mov)
                         .arg(errorText()));
        }
        const QString cupom = cupomCancelado(mov, QStringLiteral("Valor cancelado"));
        CouponCancellation cancela(m_gravacao, m_ecf, m_prop, m_registro.NumeroSerie20(), m_cancelamento);
        bool cancelada = false;
        QString falha;
        try {
            cancelada = cancela.CancelaMovimento(QString(), mov);
        } catch (...) {
            // Written to the start-up log below, with the sale's number.
            falha = errorText();
        }
        bloqueia(false);
        if (cancelada) {
            // What the dead sale held of the customer's outside balances is hers again.
            try {
                for (const QString &servico : {OperacoesExternas::kCashback, OperacoesExternas::kCartaoPresente})
                    ReservasSaldo::Libera(m_conexao, servico, mov);
            } catch (...) {
                registra(QStringLiteral("Reservas de saldo da venda %1 não apagadas: ").arg(mov) + errorText());
            }
            const QString cartoes = cartoesDesfeitos(mov);
            registra(QStringLiteral("Venda %1 cancelada no início.").arg(mov) + cartoes);
            Messages::information(QStringLiteral("Venda referente ao dia ")
                                  + dataVenda.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" foi cancelada!")
                                  + cupom + cartoes);
        } else if (!falha.isEmpty()) {
            registra(QStringLiteral("Venda %1 não cancelada: ").arg(mov) + falha);
            // The sale stays unfinished, so the next start cancels it again.
            Messages::error(QStringLiteral("Venda referente ao dia ") + dataVenda.toString(QStringLiteral("dd/MM/yyyy"))
                            + QStringLiteral(" não foi cancelada!")
                            + cupomCancelado(mov, QStringLiteral("Valor da venda")) + QLatin1Char('\r') + falha
                            + QStringLiteral("\rO cancelamento é refeito na próxima abertura do sistema."));
        }
        // The printer is free again: the frame's items follow it, not the state it started in.
        const QString livre = estado();
        habilita(livre);
        m_passos.StatusCupom(livre);
    }
    bloqueia(true);

    if (const int mov = vendaPendente(true, nullptr); mov > 0 && !emVenda) {
        registra(QStringLiteral("Venda em cartão %1 sem lançamento no caixa: lançada no início.").arg(mov));
        CouponCancellation cancelamento(m_gravacao, m_ecf, m_prop, m_registro.NumeroSerie20(), m_cancelamento);
        m_passos.PostaVendaCartao(mov, cancelamento);
    }

    avisaCartoesDesfeitos();
    avisaPixSemVenda();
    bloqueia(false);
    m_auxiliar.VerificaNumSerie();
    m_auxiliar.VerificaGrandeTotal();

    auto mostraBlocoX = [this](const QString &texto) { m_passos.BlocoX(texto); };
    try {
        mostraBlocoX(QStringLiteral("Bloco X - Estoque"));
        m_passos.EtapaBlocoX(QStringLiteral("Estoque"));
        mostraBlocoX(QStringLiteral("Bloco X - Redução Z"));
        m_passos.EtapaBlocoX(QStringLiteral("ReducaoZ"));
        m_passos.EtapaBlocoX(QStringLiteral("Pendencias"));
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        mostraBlocoX(QString());
        throw;
    }
    mostraBlocoX(QString());
    m_passos.GravaUltimaReducaoZ();
}

void InicializacaoPDV::LiberaReservaDAV(FbDatabase &conexao, const QString &MAC)
{
    if (!MAC.isEmpty()) {
        // Every start comes here; only this station writes its own address, so when it holds no
        // reservation there is nothing to write, and no commit to wait for on the disk.
        FbStatement busca(conexao.readTransaction(), QStringLiteral("select first 1 1 from DOCUMENTOAUXILIARVENDA "
                                                                     "where DAV_SIT = 'A' and DAV_MAC = :MAC"));
        busca.setParam(QStringLiteral("MAC"), MAC);
        busca.execute();
        if (!busca.next())
            return;
    }
    TransactionGuard guard(conexao);
    if (!MAC.isEmpty()) {
        FbStatement st(guard.transaction(), QStringLiteral("update DOCUMENTOAUXILIARVENDA   SET DAV_MAC = NULL where "
                                                           "DAV_SIT = 'A'   and DAV_MAC = :MAC "));
        st.setParam(QStringLiteral("MAC"), MAC);
        st.execute();
    } else {
        FbStatement st(guard.transaction(), QStringLiteral("update DOCUMENTOAUXILIARVENDA   SET DAV_MAC = NULL where "
                                                           "DAV_SIT = 'A'   and DAV_MAC IS NOT NULL "));
        st.execute();
    }
    guard.commit();
}

void InicializacaoPDV::LiberaReservaRemessa(FbDatabase &conexao, const QString &estacao)
{
    // As for the DAV: nothing held, nothing written.
    FbStatement busca(conexao.readTransaction(),
                      QStringLiteral("select first 1 1 from REMESSARESERVA where RMR_EST = ?"));
    busca.setParam(0, estacao);
    busca.execute();
    if (!busca.next())
        return;
    busca.close();
    TransactionGuard guard(conexao);
    FbStatement st(guard.transaction(), QStringLiteral("delete from REMESSARESERVA where RMR_EST = ?"));
    st.setParam(0, estacao);
    st.execute();
    guard.commit();
}

QString InicializacaoPDV::AvisaNfcePendentes(FbDatabase &conexao)
{
    FbStatement st(conexao.readTransaction(),
                   QStringLiteral("select NFS_SER, NFS_SUB, NFS_NRO from NOTAFISCAL "
                                  "left outer join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                                  "where Coalesce(NFS_MOD, DOF_MOD) = '65' and NFS_SIT = 'A' "
                                  "and (NFS_STS in ('1', '2', '6') "
                                  "or (NFS_STS = '3' and NFS_TGN = '2' and Coalesce(Trim(NFS_PTC), '') = '')) "
                                  "order by NFS_SER, NFS_NRO"));
    st.execute();
    QStringList notas;
    while (st.next()) {
        QString nota;
        const QString serie = st.value(0).toString().trimmed(), sub = st.value(1).toString().trimmed(),
                      numero = st.value(2).toString().trimmed();
        if (!serie.isEmpty())
            nota += QStringLiteral("Série.: ") + serie;
        if (!sub.isEmpty())
            nota += QStringLiteral("   Sub Série.: ") + sub;
        if (!numero.isEmpty())
            nota += QStringLiteral("   Num.: ") + numero;
        notas << nota.trimmed();
    }
    st.close();
    if (notas.isEmpty())
        return {};
    return QStringLiteral("Existem NFC-e aguardando envio para a SEFAZ:\r") + notas.join(QLatin1Char('\r'))
           + QStringLiteral("\r\rEnvie-as em Movimentos > Geração e Impressão da NFC-e.");
}

QString InicializacaoPDV::AvisaNotasContingencia(FbDatabase &conexao)
{
    auto conta = [&](const char *modelo) {
        // Read-only: a read-write transaction's end is written to the disk even when it changed nothing.
        FbStatement st(conexao.readTransaction(), QStringLiteral("select cast(Count(*) as integer) as NFS_TGN from NOTAFISCAL "
                                                           "where NFS_TGN = '2' and NFS_MOD = :MODELO "));
        st.setParam(QStringLiteral("MODELO"), QString::fromLatin1(modelo));
        st.execute();
        return st.next() ? st.value(0).toInt() : 0;
    };
    QString epec;
    QString offline;
    if (conta("55") > 0)
        epec = QStringLiteral("Existem notas fiscais enviadas em contigência EPEC.\rÉ necessário o reenvio das notas "
                              "fiscais pois as mesmas terão \rvalidade de 7 dias (168 horas) após a data de envio!\r\r");
    if (conta("65") > 0)
        offline = QStringLiteral("Existem notas fiscais enviadas em contigência off-line.\rÉ necessário o reenvio das "
                                 "notas fiscais pois as mesmas terão \rvalidade de 24 horas após a data de envio!");
    return epec + offline;
}
