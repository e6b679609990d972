// The TEF client's emulator: pending, confirmed and cancelled transactions in one file.
#include <platform/tef/pdvtefd.h>

#include <platform/ecf/pdvecf.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

namespace {

// Only these six fields reach the file. The others, such as debito, tipoOperacao, id and campo11,
// come back from deJson with the defaults of TTefTransacao, so a field that must survive a restart
// has to be added to both functions under the same key.
QJsonArray paraJson(const QList<TTefTransacao> &lista)
{
    QJsonArray a;
    for (const TTefTransacao &t : lista)
        a.append(QJsonObject{{QStringLiteral("rede"), t.rede},
                             {QStringLiteral("nsu"), t.nsu},
                             {QStringLiteral("autorizacao"), t.autorizacao},
                             {QStringLiteral("parcelas"), t.parcelas},
                             {QStringLiteral("valor"), t.valor},
                             {QStringLiteral("comprovante"), QJsonArray::fromStringList(t.comprovante)}});
    return a;
}

QList<TTefTransacao> deJson(const QJsonArray &a)
{
    QList<TTefTransacao> lista;
    for (const QJsonValue &v : a) {
        const QJsonObject o = v.toObject();
        TTefTransacao t;
        t.rede = o.value(QStringLiteral("rede")).toString();
        t.nsu = o.value(QStringLiteral("nsu")).toString();
        t.autorizacao = o.value(QStringLiteral("autorizacao")).toString();
        // A record without a usable parcelas reads as 1, the struct's own default, rather than the
        // 0 that toInt gives by itself. The other keys fall back to an empty string, zero or an
        // empty receipt.
        t.parcelas = o.value(QStringLiteral("parcelas")).toInt(1);
        t.valor = o.value(QStringLiteral("valor")).toDouble();
        for (const QJsonValue &l : o.value(QStringLiteral("comprovante")).toArray())
            t.comprovante << l.toString();
        lista << t;
    }
    return lista;
}

} // namespace

TPdvTEFD::~TPdvTEFD() = default;
TPdvTEFDEventos::~TPdvTEFDEventos() = default;

// With an empty folder m_arquivo stays empty, and TefArquivo then neither reads nor writes: the
// emulator runs in memory alone. With a folder, the lists of the previous run are loaded before
// the first call.
TefEmulator::TefEmulator(const QString &pasta, TPdvECF *ecf, const QString &formaPagamento)
    : m_ecf(ecf), m_forma(formaPagamento)
{
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        m_arquivo = QDir(pasta).filePath(QStringLiteral("tef.json"));
        carrega();
    }
}

QJsonObject TefArquivo::le(const QString &arquivo)
{
    QFile f(arquivo);
    if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    // Content that does not parse gives a null document, whose object is empty, so the caller sees
    // the same result as for a missing file.
    return QJsonDocument::fromJson(f.readAll()).object();
}

void TefArquivo::grava(const QString &arquivo, const QJsonObject &conteudo)
{
    if (arquivo.isEmpty())
        return;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ETefError("Não foi possível gravar as transações TEF.");
    f.write(QJsonDocument(conteudo).toJson(QJsonDocument::Compact));
    // QSaveFile replaces the old file only here. A write that failed earlier also makes commit
    // return false, so this one check covers both, and the previous state stays on disk when it
    // throws.
    if (!f.commit())
        throw ETefError("Não foi possível gravar as transações TEF.");
}

void TefEmulator::carrega()
{
    const QJsonObject o = TefArquivo::le(m_arquivo);
    m_pendentes = deJson(o.value(QStringLiteral("pendentes")).toArray());
    m_confirmadas = deJson(o.value(QStringLiteral("confirmadas")).toArray());
    m_canceladas = deJson(o.value(QStringLiteral("canceladas")).toArray());
}

void TefEmulator::grava() const
{
    TefArquivo::grava(m_arquivo, QJsonObject{{QStringLiteral("pendentes"), paraJson(m_pendentes)},
                                             {QStringLiteral("confirmadas"), paraJson(m_confirmadas)},
                                             {QStringLiteral("canceladas"), paraJson(m_canceladas)}});
}

void TefEmulator::AdicionaTransacao(const TTefTransacao &t)
{
    m_pendentes << t;
    grava();
}

// Takes the pending transactions oldest first. Each leaves m_pendentes only after its own receipt
// succeeded, so a throw midway keeps the failed one and those behind it pending while the earlier
// ones are already saved as confirmed. Calling again resumes at the one that failed.
void TefEmulator::ImprimirTransacoesPendentes()
{
    QList<TTefTransacao> confirmadas;
    while (!m_pendentes.isEmpty()) {
        // The counter goes down only while a failure is armed. With depoisDe 1, the first pass
        // compares 1 and lowers it to 0, and that receipt prints; the second compares 0 and
        // throws. The text is cleared before the throw, so a retry prints normally.
        if (!m_falha.isEmpty() && m_falhaDepoisDe-- <= 0) {
            const QString t = m_falha;
            m_falha.clear();
            throw ETefError(t);
        }
        const TTefTransacao t = m_pendentes.first();
        if (TPdvTEFDEventos *e = Eventos()) {
            // The owner drives the printer: the linked receipt opened, printed and closed.
            int retorno = 0;
            // The steps are chained through retorno: it starts at 0, so an opening that the owner
            // leaves unanswered counts as a failure, and printing and closing run only while it is
            // 1. Without a printer object the coupon number goes out empty.
            e->ComandaECFAbreVinculado(m_ecf ? m_ecf->NumCupom() : QString(), m_forma, t.valor, retorno);
            if (retorno == 1)
                e->ComandaECFImprimeVia(TPdvTEFDTipoRelatorio::trVinculado, 1, t.comprovante, retorno);
            if (retorno == 1)
                e->ComandaECF(TPdvTEFDOperacaoECF::opeFechaVinculado, t, retorno);
            if (retorno != 1)
                throw ETefError(QStringLiteral("Erro na impressão do comprovante TEF"));
        } else if (m_ecf) {
            m_ecf->CupomVinculado(m_ecf->NumCupom().toInt(), m_forma, QString(), t.valor, t.comprovante);
        }
        // Confirmed only once its receipt is out, one by one, as the host expects.
        confirmadas << m_pendentes.first();
        // The copy for the event is taken before takeFirst removes the entry. Saving inside the
        // loop means a crash cannot bring back as pending a receipt from an earlier pass.
        m_confirmadas << m_pendentes.takeFirst();
        grava();
    }
    if (Eventos() && !confirmadas.isEmpty())
        Eventos()->DepoisConfirmarTransacoes(confirmadas);
}

void TefEmulator::CancelarTransacoesPendentes()
{
    // This copy outlives the clear below and feeds both events. The owner hears of each
    // transaction while it is still pending, and of the whole list once the move is saved. With
    // nothing pending no event fires.
    const QList<TTefTransacao> canceladas = m_pendentes;
    if (TPdvTEFDEventos *e = Eventos())
        for (const TTefTransacao &t : canceladas)
            e->AntesCancelarTransacao(t);
    m_canceladas << m_pendentes;
    m_pendentes.clear();
    grava();
    if (Eventos() && !canceladas.isEmpty())
        Eventos()->DepoisCancelarTransacoes(canceladas);
}

int TefEmulator::pendente(const QString &rede, const QString &nsu) const
{
    // Both values must match exactly, with no trimming, and a miss throws instead of returning −1,
    // so callers can use the index unchecked.
    for (int i = 0; i < m_pendentes.size(); ++i)
        if (m_pendentes.at(i).rede == rede && m_pendentes.at(i).nsu == nsu)
            return i;
    throw ETefError(QStringLiteral("Transação TEF não encontrada: ") + rede + QLatin1Char(' ') + nsu);
}

void TefEmulator::ConfirmarTransacao(const QString &rede, const QString &nsu)
{
    const int i = pendente(rede, nsu);
    const TTefTransacao t = m_pendentes.takeAt(i);
    m_confirmadas << t;
    grava();
    if (Eventos())
        Eventos()->DepoisConfirmarTransacoes({t});
}

void TefEmulator::DesfazerTransacao(const QString &rede, const QString &nsu)
{
    const int i = pendente(rede, nsu);
    const TTefTransacao t = m_pendentes.at(i);
    // The owner is told before the entry moves and again after the file is written, the same order
    // as in CancelarTransacoesPendentes.
    if (TPdvTEFDEventos *e = Eventos())
        e->AntesCancelarTransacao(t);
    m_canceladas << m_pendentes.takeAt(i);
    grava();
    if (Eventos())
        Eventos()->DepoisCancelarTransacoes({t});
}

bool TefEmulator::CancelarTransacao(const QString &rede, const QString &nsu, double valor)
{
    // Searches from the newest confirmation back, so when an NSU repeats the latest one is taken.
    // A blank network matches any network.
    int i = int(m_confirmadas.size()) - 1;
    for (; i >= 0; --i)
        if ((rede.trimmed().isEmpty() || m_confirmadas.at(i).rede == rede.trimmed())
            && m_confirmadas.at(i).nsu == nsu.trimmed())
            break;
    if (i < 0)
        throw ETefError(QStringLiteral("Transação TEF não encontrada: ") + rede + QLatin1Char(' ') + nsu);
    // The host gives back the whole transaction only.
    if (qRound64(m_confirmadas.at(i).valor * 100) != qRound64(valor * 100))
        throw ETefError(QStringLiteral("Valor não confere com a transação TEF ") + nsu);
    // The checks above come first, so an unknown transaction or a wrong amount throws before the
    // owner sees any exchange. An interrupted exchange leaves the transaction confirmed.
    if (!troca(QStringLiteral("CNC")))
        return false;
    m_canceladas << m_confirmadas.takeAt(i);
    grava();
    return true;
}

bool TefEmulator::troca(const QString &header, bool negada)
{
    TPdvTEFDEventos *e = Eventos();
    m_respostasSiTef.clear();
    // The script is taken and cleared before anything can return, so it serves one exchange only,
    // even one that is interrupted or has no owner.
    const QList<PerguntaSiTef> perguntas = m_perguntasSiTef;
    m_perguntasSiTef.clear();
    if (!e)
        return true;
    using R = TPdvTEFDEstadoReq;
    e->MudaEstadoReq(R::reqIniciando);
    e->MudaEstadoReq(R::reqCriandoArquivo);
    e->MudaEstadoReq(R::reqAguardandoResposta);
    bool interromper = false;
    // CliSiTef and VeSPague wait on their "23" state; the file clients on the status file.
    const bool sitef = GPAtual() == 4 || GPAtual() == 6;
    // Nothing waits here: the 7 seconds are only handed to the owner, who may set interromper to
    // stop the exchange. Every early exit from here on reports reqFinalizada first, so the owner
    // always sees the request end.
    e->AguardaResp(sitef ? QStringLiteral("23") : QStringLiteral("intpos.sts"), 7, interromper);
    if (interromper) {
        e->MudaEstadoReq(R::reqFinalizada);
        return false;
    }
    for (const PerguntaSiTef &p : perguntas) {
        bool voltar = false;
        if (!p.opcoes.isEmpty()) {
            int item = 0;
            e->CliSiTefExibeMenu(p.titulo, p.opcoes, voltar, item);
            // The answer is recorded before it is judged, so RespostasSiTef also shows the one
            // that ended the exchange. Item 0 is a valid choice; only a negative one gives up.
            m_respostasSiTef << QString::number(item);
            if (item < 0) {
                e->MudaEstadoReq(R::reqFinalizada);
                return false;
            }
        } else {
            QString resposta;
            bool digitado = false;
            e->CliSiTefObtemCampo(p.titulo, p.tamanhoMinimo, p.tamanhoMaximo, 0,
                                  TPdvTEFDCliSiTefOperacaoCampo::tcString, resposta, digitado, voltar);
            m_respostasSiTef << resposta;
            if (!digitado) {
                e->MudaEstadoReq(R::reqFinalizada);
                return false;
            }
        }
    }
    e->MudaEstadoReq(R::reqConferindoResposta);
    e->MudaEstadoResp(TPdvTEFDEstadoResp::respAguardandoResposta);
    e->MudaEstadoResp(TPdvTEFDEstadoResp::respProcessando);
    if (header == QLatin1String("CRT") && negada)
        e->ExibeMsg(TPdvTEFDOperacaoMensagem::opmOK, QStringLiteral("TRANSACAO NEGADA"));
    else if (header == QLatin1String("CRT"))
        e->ExibeMsg(TPdvTEFDOperacaoMensagem::opmExibirMsgOperador, QStringLiteral("TRANSACAO APROVADA"));
    e->MudaEstadoResp(TPdvTEFDEstadoResp::respConcluida);
    e->MudaEstadoReq(R::reqFinalizada);
    // True means the exchange ran to its end, not that the charge was approved: a denied CRT
    // arrives here too, and CRT itself turns it into a refusal.
    return true;
}

bool TefEmulator::ADM()
{
    // Noted before the exchange, so ClientesUsados also counts requests that were interrupted.
    m_clientes << GPAtual();
    if (!troca(QStringLiteral("ADM")))
        return false;
    // The host's report of the day on a managerial report.
    TPdvTEFDEventos *e = Eventos();
    if (!e)
        return true;
    TTefTransacao r;
    r.header = QStringLiteral("ADM");
    int retorno = 0;
    e->ComandaECF(TPdvTEFDOperacaoECF::opeAbreGerencial, r, retorno);
    if (retorno == 1)
        e->ComandaECFImprimeVia(TPdvTEFDTipoRelatorio::trGerencial, 1,
                                {QStringLiteral("RELATORIO TEF"), QStringLiteral("TRANSACOES: ")
                                                                      + QString::number(m_confirmadas.size())},
                                retorno);
    if (retorno == 1)
        e->ComandaECF(TPdvTEFDOperacaoECF::opeFechaGerencial, r, retorno);
    // Open, print and close each need the previous step to answer 1, so the result is true only
    // when the report was also closed.
    return retorno == 1;
}

bool TefEmulator::CRT(double valor, const QString &formaPagamento, const QString &documento, TTefTransacao &resposta)
{
    // The receipt goes under the tender the till names with the payment: its settings may have
    // been typed after this client was made.
    if (!formaPagamento.trimmed().isEmpty())
        m_forma = formaPagamento.trimmed();
    m_clientes << GPAtual();
    // An interruption returns before the refusal flag and m_proximo are reset, so both still apply
    // to the next payment.
    if (!troca(QStringLiteral("CRT"), m_recusa))
        return false;
    if (m_recusa) {
        m_recusa = false;
        return false;
    }
    // Transactions move between the three lists and none is dropped, so their total grows by one
    // per payment. With 1 pending, 2 confirmed and 0 cancelled the number is 4, giving NSU 900004
    // and authorisation T4.
    const int numero = int(m_pendentes.size() + m_confirmadas.size() + m_canceladas.size()) + 1;
    resposta = TTefTransacao();
    resposta.debito = m_proximo.debito;
    resposta.parcelas = m_proximo.parcelas;
    resposta.parceladoPor = m_proximo.parceladoPor;
    // More than one instalment gives 2, otherwise 1: a card set to 3 instalments answers 2.
    resposta.tipoOperacao = m_proximo.parcelas > 1 ? 2 : 1;
    // The programmed card serves one approval; the next falls back to credit in a single
    // instalment.
    m_proximo = {};
    resposta.rede = QStringLiteral("REDE");
    resposta.nsu = QString::number(900000 + numero);
    resposta.autorizacao = QStringLiteral("T") + QString::number(numero);
    resposta.id = QString::number(numero);
    resposta.campo11 = resposta.debito ? QStringLiteral("20") : QStringLiteral("10");
    resposta.valor = valor;
    resposta.comprovante = {QStringLiteral("COMPROVANTE TEF"), QStringLiteral("CUPOM: ") + documento,
                            QStringLiteral("NSU: ") + resposta.nsu,
                            QStringLiteral("VALOR: ")
                                + QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))};
    // The approval is saved as pending before the caller learns of it, so a crash right after the
    // return still finds it in the file.
    AdicionaTransacao(resposta);
    return true;
}
