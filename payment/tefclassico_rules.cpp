/*
 * Carries out what the TEF client asks of the fiscal printer and the screen, and runs the client's
 * administrative functions. Printer commands catch their own exceptions and answer through
 * `retorno`, 1 for done and 0 for failed, so that the client can react. The value of a linked
 * coupon is remembered when it opens and used by registros when the report closes. Waiting and
 * cancelling meet in the data module's fCanceladoTef, which AguardaResp reads and the state
 * changes reset.
 */
#include <payment/tefclassico_rules.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dmcomponents.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QtMath>

namespace {

// The printer gives its counters as text: "000123" becomes 123, and blank or non-numeric text
// becomes 0.
int tefContador(const QString &t) { return t.trimmed().toInt(); }

} // namespace

// Without a TEF client the answer is 0, which AguardaResp treats like any manager other than 4 and
// 6.
int TTefEventosDM::gp() const
{
    TPdvTEFD *tef = m_dm.TEF() ? m_dm.TEF()->Cliente() : nullptr;
    return tef ? tef->GPAtual() : 0;
}

// Tells the client whether to go on waiting. Managers other than 4 and 6 get the file name and the
// seconds on the label; for those two the label changes only at the "23" prompt, and otherwise
// keeps its text.
void TTefEventosDM::AguardaResp(const QString &arquivo, int segundosTimeOut, bool &interromper)
{
    QString texto;
    const int cliente = gp();
    if (cliente != 4 && cliente != 6) {
        texto = QStringLiteral("Aguardando: ") + arquivo + QLatin1Char(' ') + QString::number(segundosTimeOut);
    } else if (arquivo == QLatin1String("23")) {
        // The client waits for the operator: the keyboard is his again, Esc cancels.
        m_visao.BloqueiaEntrada(false);
        texto = QStringLiteral("Tecle \"ESC\" para cancelar.");
        // A cancel left from before the prompt would end the wait at once, so it is cleared before
        // the events below are processed.
        m_dm.fCanceladoTef = false;
    }
    if (!texto.isEmpty())
        m_visao.MensagemTef(texto);
    // Events run before the flag is read, so a cancel made at this moment already counts in this
    // call.
    m_visao.ProcessaEventos();
    interromper = m_dm.fCanceladoTef;
}

// The result is 0 only when a yes/no question is answered no; the other operations return 1.
// Operator and customer messages share one label, so the later text replaces the earlier.
int TTefEventosDM::ExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString &mensagem)
{
    using O = TPdvTEFDOperacaoMensagem;
    switch (operacao) {
    case O::opmOK:
        Messages::information(mensagem);
        return 1;
    case O::opmYesNo:
        return Messages::confirm(mensagem) ? 1 : 0;
    case O::opmDestaqueVia: {
        // The tear-off notice for three seconds, then the label's text again.
        const QString antes = m_visao.TextoMensagemTef();
        // Fifteen steps of 200 ms; rounding up shows 3 from 3000 down to 2200, 2 from 2000 down to
        // 1200, and 1 from 1000 down. Events are processed at each step so that the screen stays
        // alive during the wait.
        for (int resta = 3000; resta > 0; resta -= 200) {
            m_visao.MensagemTef(mensagem + QLatin1Char(' ') + QString::number(qCeil(resta / 1000.0)));
            m_visao.ProcessaEventos();
            m_visao.Espera(200);
        }
        m_visao.MensagemTef(antes);
        return 1;
    }
    case O::opmRemoverMsgOperador:
    case O::opmRemoverMsgCliente:
        m_visao.MensagemTef(QString());
        return 1;
    case O::opmExibirMsgOperador:
    case O::opmExibirMsgCliente:
        m_visao.MensagemTef(mensagem);
        return 1;
    }
    return 1;
}

// Records a report just closed on the printer. The R06 and the optional R07 share one transaction
// and one commit, so they are stored together.
void TTefEventosDM::registros(const QString &denominacao, bool comR07)
{
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        PDV_SERVICO_AUSENTE("ECF");
    // The counters are read before the write transaction is opened, so a printer that fails to
    // answer stops the work before anything is begun.
    const int coo = tefContador(ecf->NumCupom()), gnf = tefContador(ecf->NumGNF()), cro = tefContador(ecf->NumCRO()),
              cdc = tefContador(ecf->NumCDC()), ccf = tefContador(ecf->NumCCF());
    TransactionGuard guarda(m_dm.writeTransaction());
    PafRegisters paf(guarda.transaction(), *ecf, m_dm.pArquivoAuxiliar() ? m_dm.pArquivoAuxiliar()->NumeroSerie20() : QString());
    paf.setModeloImpressora(m_dm.pImpECF);
    // The CDC counter belongs to the "CC" kind only; other kinds, such as "NC", store 0.
    paf.RelatorioR06(coo, gnf, 0, denominacao == QLatin1String("CC") ? cdc : 0, cro, denominacao, QDate(), 0, 0, false,
                     [](const QDateTime &) {});
    // The linked coupon's value comes first, and the total paid is used when none was remembered.
    // If a linked coupon of 50.00 was opened on a sale of 80.00, the R07 carries 50.00.
    if (comR07)
        paf.RelatorioR07(3, 0, coo, ccf, gnf, cro,
                         Currency::fromDouble(m_valorVinculado > 0 ? m_valorVinculado : ecf->TotalPago()).roundTo(2));
    guarda.commit();
    // Forgotten after the commit, so that the next report without a linked coupon falls back to
    // the total paid.
    m_valorVinculado = 0;
}

// `retorno` starts at 1 and falls to 0 on any exception, which ends here in the log. An operation
// with nothing to do, such as opeOutra, therefore counts as done.
void TTefEventosDM::ComandaECF(TPdvTEFDOperacaoECF operacao, const TTefTransacao &, int &retorno)
{
    TPdvECF *ecf = m_dm.ECF();
    retorno = 1;
    try {
        if (!ecf)
            PDV_SERVICO_AUSENTE("ECF");
        using O = TPdvTEFDOperacaoECF;
        switch (operacao) {
        case O::opeAbreGerencial: {
            // The report's index comes from the station's ini file each time one is opened; a
            // missing or blank entry gives index 0.
            const QString indice = TIniFile(EcfStation::caminhoIniEstacao(m_dm.Sistema()))
                                       .ReadString(QStringLiteral("Propriedade Sistema"),
                                                   QStringLiteral("EdtRelatorioGerencial_Text"), QString());
            ecf->AbreRelatorioGerencial(indice.trimmed().toInt());
            break;
        }
        case O::opeFechaGerencial:
        case O::opeFechaVinculado:
            // The report is closed before registros reads the counters, so they are taken in the
            // state after the close. A failure to store the registers also answers 0, with the
            // report already closed on the printer.
            ecf->FechaRelatorio();
            registros(QStringLiteral("CC"), true);
            break;
        case O::opePulaLinhas:
            ecf->PulaLinhas();
            if (m_dm.pImpECF != 12)
                ecf->CortaPapel();
            m_visao.Espera(200);
            break;
        case O::opeCancelaCupom:
            // Goes through the view's cancel, not straight to the printer as
            // AntesCancelarTransacao does.
            m_visao.CancelaCupom();
            break;
        case O::opeOutra:
            break;
        }
    } catch (...) {
        qWarning().noquote() << "TEF: comando da impressora fiscal falhou:" << errorText();
        retorno = 0;
    }
}

// Success is set after the printer has accepted the payment, so an exception in the command cannot
// leave a 1 behind.
void TTefEventosDM::ComandaECFPagamento(const QString &indiceECF, double valor, int &retorno)
{
    try {
        if (!m_dm.ECF())
            PDV_SERVICO_AUSENTE("ECF");
        m_dm.ECF()->EfetuaPagamento(indiceECF, valor);
        retorno = 1;
    } catch (...) {
        qWarning().noquote() << "TEF: pagamento na impressora fiscal falhou:" << errorText();
        retorno = 0;
    }
}

void TTefEventosDM::ComandaECFAbreVinculado(const QString &coo, const QString &indiceECF, double valor, int &retorno)
{
    try {
        if (!m_dm.ECF())
            PDV_SERVICO_AUSENTE("ECF");
        m_dm.ECF()->AbreCupomVinculado(coo.trimmed().toInt(), indiceECF, QString(), valor);
        // Kept only once the coupon is open; a failed opening leaves the former value as it was.
        m_valorVinculado = valor;
        retorno = 1;
    } catch (...) {
        qWarning().noquote() << "TEF: cupom vinculado não aberto:" << errorText();
        retorno = 0;
    }
}

// A report type of trNenhum needs no printer and answers 1. Lines go out one by one, so a failure
// halfway answers 0 with the earlier lines already sent.
void TTefEventosDM::ComandaECFImprimeVia(TPdvTEFDTipoRelatorio tipo, int, const QStringList &imagem, int &retorno)
{
    try {
        TPdvECF *ecf = m_dm.ECF();
        if (tipo != TPdvTEFDTipoRelatorio::trNenhum && !ecf)
            PDV_SERVICO_AUSENTE("ECF");
        if (tipo == TPdvTEFDTipoRelatorio::trGerencial) {
            // Management report lines are sent as received, blank ones included.
            for (const QString &l : imagem)
                ecf->LinhaRelatorioGerencial(l);
        } else if (tipo == TPdvTEFDTipoRelatorio::trVinculado) {
            // The trimmed text: no blank lines before or after the receipt.
            const QStringList linhas = imagem.join(QLatin1Char('\n')).trimmed().split(QLatin1Char('\n'));
            for (const QString &l : linhas)
                ecf->LinhaCupomVinculado(l);
        }
        retorno = 1;
    } catch (...) {
        qWarning().noquote() << "TEF: via não impressa:" << errorText();
        retorno = 0;
    }
}

// "O" is the answer for a state without a letter of its own, and also for a missing printer or one
// that fails, whichever information was asked for. Callers asking for an amount can therefore
// receive "O" instead of a number.
QString TTefEventosDM::InfoECF(TPdvTEFDInfoECF operacao)
{
    TPdvECF *ecf = m_dm.ECF();
    try {
        if (!ecf)
            return QStringLiteral("O");
        // An inactive printer is activated first, inside the try, so a failed activation also ends
        // as "O".
        if (!ecf->Ativo())
            ecf->Ativar();
        switch (operacao) {
        // The subtotal is the TEF value held by the data module, not a reading from the printer.
        // Amounts use a decimal point and two places: 12.5 becomes "12.50".
        case TPdvTEFDInfoECF::ineSubTotal: return QString::number(m_dm.pValorTef.toDouble(), 'f', 2);
        case TPdvTEFDInfoECF::ineTotalAPagar: return QString::number(ecf->TotalPago(), 'f', 2);
        case TPdvTEFDInfoECF::ineEstadoECF:
            switch (ecf->Estado()) {
            case TPdvECFEstado::estLivre: return QStringLiteral("L");
            case TPdvECFEstado::estVenda: return QStringLiteral("V");
            case TPdvECFEstado::estPagamento: return QStringLiteral("P");
            case TPdvECFEstado::estRelatorio: return QStringLiteral("R");
            case TPdvECFEstado::estNaoFiscal: return QStringLiteral("N");
            default: return QStringLiteral("O");
            }
        }
    } catch (...) {
        qWarning().noquote() << "TEF: impressora fiscal não responde:" << errorText();
    }
    return QStringLiteral("O");
}

QString TTefEventosDM::TextoConfirmado(const TTefTransacao &t)
{
    return QStringLiteral("Confirmado: ") + t.header + QStringLiteral(" ID: ") + t.id + QStringLiteral(" Rede: ") + t.rede
           + QStringLiteral(" NSU: ") + t.nsu + QStringLiteral(" Valor: ")
           + FormatFloat(QStringLiteral("###,###,##0.00"), Currency::fromDouble(t.valor)) + QStringLiteral("Campo 11: ")
           + t.campo11;
}

// The messages replace one another on the label, and the single wait after the loop keeps the last
// one readable for a second before the screen is cleared.
void TTefEventosDM::DepoisConfirmarTransacoes(const QList<TTefTransacao> &confirmadas)
{
    for (const TTefTransacao &t : confirmadas)
        m_visao.MensagemTef(TextoConfirmado(t));
    m_visao.Espera(1000);
    m_visao.LimpaMensagemPrincipal();
}

// Frees the printer from whatever document is open before the card is cancelled. A printer error
// is logged and does not hold up the cancellation; the buttons are then set from an empty state
// name, as they are when there is no printer.
void TTefEventosDM::AntesCancelarTransacao(const TTefTransacao &resposta)
{
    TPdvECF *ecf = m_dm.ECF();
    QString estado;
    try {
        if (ecf) {
            const TPdvECFEstado e = ecf->Estado();
            // The named states are tested first because the last branch takes whatever is above
            // estLivre in the enum's order. Placed earlier, it could catch an open sale or report
            // as well.
            if (e == TPdvECFEstado::estVenda || e == TPdvECFEstado::estPagamento) {
                ecf->CancelaCupom();
            } else if (e == TPdvECFEstado::estRelatorio) {
                ecf->FechaRelatorio();
                // A report cut short is registered as "NC", without the CDC counter and without an
                // R07.
                registros(QStringLiteral("NC"), false);
            } else if (e > TPdvECFEstado::estLivre) {
                ecf->CorrigeEstadoErro();
            }
            // The state is read again, since the commands above may have changed it, and the
            // buttons must follow the new one.
            estado = EstadoECFNome(ecf->Estado());
        }
    } catch (...) {
        qWarning().noquote() << "TEF: impressora fiscal antes do cancelamento:" << errorText();
    }
    m_visao.MensagemTef(QStringLiteral("Cancelamento transação nº: ") + resposta.autorizacao);
    m_dm.fTransacaoTef = resposta.autorizacao;
    m_visao.HabilitaBotao(estado);
}

// Makes the next AguardaResp ask for an interruption, until a request state change or the "23"
// prompt clears the flag.
void TTefEventosDM::DepoisCancelarTransacoes(const QList<TTefTransacao> &) { m_dm.fCanceladoTef = true; }

void TTefEventosDM::MudaEstadoReq(TPdvTEFDEstadoReq estado)
{
    // A new request state starts without the cancel of an earlier one, which would otherwise
    // interrupt its wait.
    m_dm.fCanceladoTef = false;
    using E = TPdvTEFDEstadoReq;
    switch (estado) {
    case E::reqIniciando: m_visao.EstadoTef(QStringLiteral("Iniciando Requisição (REQ)")); break;
    case E::reqCriandoArquivo:
    case E::reqAguardandoResposta: m_visao.EstadoTef(QStringLiteral("Aguardando Resposta (REQ)")); break;
    case E::reqConferindoResposta: m_visao.EstadoTef(QStringLiteral("Verificando se o GP esta Ativo (REQ)")); break;
    default: m_visao.EstadoTef(QString()); break;
    }
    // Input is locked while a request is being started, written or awaited. Any other state ends
    // that phase: the keyboard is released, the request timer is stopped and the state text is
    // emptied.
    if (estado == E::reqIniciando || estado == E::reqCriandoArquivo || estado == E::reqAguardandoResposta) {
        m_visao.BloqueiaEntrada(true);
    } else {
        m_visao.BloqueiaEntrada(false);
        m_dm.TmTefReq().stop();
        m_visao.ReiniciaStatus();
        m_visao.EstadoTef(QString());
    }
}

// Waiting and processing leave the keyboard free and keep their text. respNenhum locks the input
// and leaves the text alone, and the remaining states release the input and empty the text.
void TTefEventosDM::MudaEstadoResp(TPdvTEFDEstadoResp estado)
{
    switch (estado) {
    case TPdvTEFDEstadoResp::respAguardandoResposta:
        m_visao.EstadoTef(QStringLiteral("Aguardando Resposta (RESP)"));
        break;
    case TPdvTEFDEstadoResp::respProcessando: m_visao.EstadoTef(QStringLiteral("Processando a Resposta (RESP)")); break;
    default: break;
    }
    if (estado == TPdvTEFDEstadoResp::respNenhum) {
        m_visao.BloqueiaEntrada(true);
    } else if (estado != TPdvTEFDEstadoResp::respAguardandoResposta && estado != TPdvTEFDEstadoResp::respProcessando) {
        m_visao.BloqueiaEntrada(false);
        m_visao.EstadoTef(QString());
    } else {
        m_visao.BloqueiaEntrada(false);
    }
}

void TTefEventosDM::CliSiTefExibeMenu(const QString &titulo, const QStringList &opcoes, bool &voltar, int &item)
{
    // Cleared first because the view receives it by reference: unless the view sets it, the client
    // is told that the operator did not go back.
    voltar = false;
    item = m_visao.MenuSiTef(titulo, opcoes, voltar);
}

void TTefEventosDM::CliSiTefObtemCampo(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, int,
                                       TPdvTEFDCliSiTefOperacaoCampo operacao, QString &resposta, bool &digitado,
                                       bool &voltar)
{
    voltar = false;
    // The view fills the answer and the "back" flag in place; its result tells the client whether
    // something was typed.
    digitado = m_visao.CampoSiTef(titulo, tamanhoMinimo, tamanhoMaximo, operacao, resposta, voltar);
}

// Puts the printer in order, runs the manager's administrative function and then restores the
// screen. Errors in the main part are reported and do not leave early, so the buttons and labels
// are reset in either case.
void TTefAdministracao::Executa()
{
    TPdvECF *ecf = m_dm.ECF();
    TPdvTEFD *tef = m_dm.TEF() ? m_dm.TEF()->Cliente() : nullptr;
    // -1 stands for no contract, because 0 is a usable manager number: a blank CTC_GER reads as 0
    // and still runs.
    int gerenciador = -1;
    {
        // The enclosing braces end the statement's life before the TEF function begins, which may
        // keep the operator busy for a long time.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select first 1 CTC_GER from CONTRATOCARTAO where CTC_STS = 2 order by CTC_COD"));
        st.execute();
        if (st.next())
            gerenciador = st.value(0).toString().trimmed().toInt();
    }
    try {
        if (ecf) {
            // The state is asked again for the sale test below, as closing the report may have
            // changed it.
            if (ecf->Estado() == TPdvECFEstado::estRelatorio)
                ecf->FechaRelatorio();
            // A coupon left in sale goes through the main frame's cancel first.
            if (ecf->Estado() == TPdvECFEstado::estVenda)
                m_visao.CancelaCupom();
        }
        // Without a contract the TEF part is skipped, but the printer has still been tidied and
        // the screen is still reset.
        if (gerenciador >= 0) {
            if (!tef)
                PDV_SERVICO_AUSENTE("TEF");
            m_visao.MensagemTef(QStringLiteral("INICIANDO FUNÇÃO ADMINISTRATIVAS TEF"));
            // The manager has to be selected before ADM, which is given none itself; gp() reports
            // the same current manager to AguardaResp.
            tef->SetGPAtual(gerenciador);
            tef->ADM();
        }
    } catch (...) {
        Messages::caughtError();
    }
    if (ecf) {
        // Has its own try because the printer may be the very thing that failed above; the buttons
        // then stay as they are and the screen is still cleaned.
        try {
            m_visao.HabilitaBotao(EstadoECFNome(ecf->Estado()));
        } catch (...) {
            qWarning().noquote() << "TEF: estado da impressora fiscal não lido:" << errorText();
        }
    }
    m_visao.Espera(1000);
    m_visao.LimpaMensagemPrincipal();
    m_visao.EstadoTef(QString());
}
