// The TEF API client's emulator: scripted questions, approvals kept pending in a file.
#include <platform/tef/pdvtefapi.h>
#include <platform/relogio.h>
#include <platform/tef/pdvtefd.h>

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

QJsonObject respParaJson(const TPdvTEFResp &r)
{
    return QJsonObject{{QStringLiteral("header"), r.header},
                       {QStringLiteral("rede"), r.rede},
                       {QStringLiteral("nsu"), r.nsu},
                       {QStringLiteral("nsuCancelada"), r.nsuTransacaoCancelada},
                       {QStringLiteral("finalizacao"), r.finalizacao},
                       {QStringLiteral("autorizacao"), r.autorizacao},
                       {QStringLiteral("bandeira"), r.bandeira},
                       {QStringLiteral("carteira"), r.carteiraDigital},
                       {QStringLiteral("bandeiraPadrao"), r.codigoBandeiraPadrao},
                       {QStringLiteral("credito"), r.credito},
                       {QStringLiteral("debito"), r.debito},
                       {QStringLiteral("parceladoPor"), int(r.parceladoPor)},
                       {QStringLiteral("operacao"), int(r.tipoOperacao)},
                       {QStringLiteral("parcelas"), r.parcelas},
                       {QStringLiteral("valor"), r.valorTotal},
                       {QStringLiteral("data"), r.dataHoraTransacaoLocal.toString(Qt::ISODate)},
                       {QStringLiteral("via1"), QJsonArray::fromStringList(r.imagemComprovante1aVia)},
                       {QStringLiteral("via2"), QJsonArray::fromStringList(r.imagemComprovante2aVia)}};
}

QStringList respLinhas(const QJsonValue &v)
{
    QStringList l;
    for (const QJsonValue &x : v.toArray())
        l << x.toString();
    return l;
}

TPdvTEFResp respDeJson(const QJsonObject &o)
{
    TPdvTEFResp r;
    r.header = o.value(QStringLiteral("header")).toString();
    r.rede = o.value(QStringLiteral("rede")).toString();
    r.nsu = o.value(QStringLiteral("nsu")).toString();
    r.nsuTransacaoCancelada = o.value(QStringLiteral("nsuCancelada")).toString();
    r.finalizacao = o.value(QStringLiteral("finalizacao")).toString();
    r.autorizacao = o.value(QStringLiteral("autorizacao")).toString();
    r.bandeira = o.value(QStringLiteral("bandeira")).toString();
    r.carteiraDigital = o.value(QStringLiteral("carteira")).toString();
    r.codigoBandeiraPadrao = o.value(QStringLiteral("bandeiraPadrao")).toString();
    r.credito = o.value(QStringLiteral("credito")).toBool();
    r.debito = o.value(QStringLiteral("debito")).toBool();
    r.parceladoPor = TPdvTEFParceladoPor(o.value(QStringLiteral("parceladoPor")).toInt());
    r.tipoOperacao = TPdvTEFTipoOperacao(o.value(QStringLiteral("operacao")).toInt());
    r.parcelas = o.value(QStringLiteral("parcelas")).toInt(1);
    r.valorTotal = o.value(QStringLiteral("valor")).toDouble();
    r.dataHoraTransacaoLocal = QDateTime::fromString(o.value(QStringLiteral("data")).toString(), Qt::ISODate);
    r.imagemComprovante1aVia = respLinhas(o.value(QStringLiteral("via1")));
    r.imagemComprovante2aVia = respLinhas(o.value(QStringLiteral("via2")));
    r.sucesso = true;
    r.confirmar = true;
    return r;
}

QJsonArray respParaJson(const QList<TPdvTEFResp> &lista)
{
    QJsonArray a;
    for (const TPdvTEFResp &r : lista)
        a.append(respParaJson(r));
    return a;
}

QList<TPdvTEFResp> respDeJson(const QJsonArray &a)
{
    QList<TPdvTEFResp> l;
    for (const QJsonValue &v : a)
        l << respDeJson(v.toObject());
    return l;
}

bool statusSucesso(TPdvTEFStatusTransacao s)
{
    return s == TPdvTEFStatusTransacao::tefstsSucessoAutomatico || s == TPdvTEFStatusTransacao::tefstsSucessoManual;
}

} // namespace

TPdvTEFAPIEventos::~TPdvTEFAPIEventos() = default;
TPdvTEFAPI::~TPdvTEFAPI() = default;

TefApiEmulator::TefApiEmulator(const QString &pasta)
{
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        m_arquivo = QDir(pasta).filePath(QStringLiteral("tefapi.json"));
        carrega();
    }
}

void TefApiEmulator::carrega()
{
    const QJsonObject o = TefArquivo::le(m_arquivo);
    m_nsu = o.value(QStringLiteral("nsu")).toInt();
    m_pendentes = respDeJson(o.value(QStringLiteral("pendentes")).toArray());
    m_confirmadas = respDeJson(o.value(QStringLiteral("confirmadas")).toArray());
    m_desfeitas = respDeJson(o.value(QStringLiteral("desfeitas")).toArray());
}

void TefApiEmulator::grava() const
{
    TefArquivo::grava(m_arquivo, QJsonObject{{QStringLiteral("nsu"), m_nsu},
                                             {QStringLiteral("pendentes"), respParaJson(m_pendentes)},
                                             {QStringLiteral("confirmadas"), respParaJson(m_confirmadas)},
                                             {QStringLiteral("desfeitas"), respParaJson(m_desfeitas)}});
}

void TefApiEmulator::log(const QString &linha)
{
    if (m_eventos)
        m_eventos->QuandoGravarLog(linha);
}

void TefApiEmulator::Inicializar()
{
    if (!m_falhaInicio.isEmpty()) {
        const QString t = m_falhaInicio;
        m_falhaInicio.clear();
        throw ETefApiError(t);
    }
    m_inicializado = true;
    log(QStringLiteral("Inicializado"));
    if (m_config.tratamentoTransacaoInicializacao == TPdvTEFOperacaoInicializacao::tefopiNenhum)
        return;
    const bool desfaz =
        m_config.tratamentoTransacaoInicializacao == TPdvTEFOperacaoInicializacao::tefopiCancelarOuEstornar;
    // Each pending answer once; one the owner leaves unresolved stays for the next start.
    for (int i = m_pendentes.size() - 1; i >= 0; --i) {
        if (desfaz || m_config.tratamentoTransacaoPendente == TPdvTEFTratamentoPendente::tefpenEstornar) {
            finaliza(i, TPdvTEFStatusTransacao::tefstsErroDiverso);
        } else if (m_config.tratamentoTransacaoPendente == TPdvTEFTratamentoPendente::tefpenConfirmar) {
            finaliza(i, TPdvTEFStatusTransacao::tefstsSucessoAutomatico);
        } else if (m_eventos) {
            m_pendenteInicio = i;
            const TPdvTEFResp r = m_pendentes.at(i);
            m_eventos->QuandoDetectarTransacaoPendente(r);
            m_pendenteInicio = -1;
        }
    }
}

bool TefApiEmulator::pergunta()
{
    m_respostas.clear();
    const QList<Pergunta> perguntas = m_perguntas;
    m_perguntas.clear();
    for (const Pergunta &p : perguntas) {
        if (!m_eventos)
            return false;
        switch (p.tipo) {
        case Pergunta::Tipo::Mensagem:
            m_eventos->QuandoExibirMensagem(p.titulo, p.tela, p.milissegundos);
            break;
        case Pergunta::Tipo::Menu: {
            int item = 0;
            m_eventos->QuandoPerguntarMenu(p.titulo, p.opcoes, item);
            m_respostas << QString::number(item);
            if (item < 0)
                return false;
            break;
        }
        case Pergunta::Tipo::Campo: {
            QString resposta = p.campo.valorInicial;
            bool cancelado = false, validado = false;
            m_eventos->QuandoPerguntarCampo(p.campo, resposta, cancelado, validado);
            m_respostas << resposta;
            if (cancelado)
                return false;
            break;
        }
        }
    }
    bool cancelar = false;
    if (m_eventos)
        m_eventos->QuandoEsperarOperacao(cancelar);
    return !cancelar;
}

TPdvTEFResp TefApiEmulator::resposta(const QString &header, double valor)
{
    TPdvTEFResp r;
    r.header = header;
    r.rede = QStringLiteral("REDE");
    r.nsu = QString::number(++m_nsu).rightJustified(6, QLatin1Char('0'));
    r.finalizacao = QStringLiteral("F") + r.nsu;
    r.autorizacao = QStringLiteral("A") + r.nsu;
    r.bandeira = QStringLiteral("1");
    r.valorTotal = valor;
    r.dataHoraTransacaoLocal = Relogio::agora();
    return r;
}

bool TefApiEmulator::EfetuarPagamento(const TPdvTEFPagamento &pagamento)
{
    if (!m_inicializado)
        throw ETefApiError(QStringLiteral("TEF API não inicializado"));
    m_ultimoPagamento = pagamento;
    const bool aceito = pergunta();
    const double valor = pagamento.valor;
    TPdvTEFResp r = resposta(QStringLiteral("CRT"), valor);
    // The customer's card is of the first kind the payment accepts.
    r.debito = !pagamento.cartoesAceitos.isEmpty() && pagamento.cartoesAceitos.first() == TPdvTEFTipoCartao::teftcDebito;
    r.credito = !r.debito;
    r.codigoBandeiraPadrao = m_bandeira;
    m_bandeira.clear();
    using F = TPdvTEFFinanciamento;
    const int parcelas = pagamento.parcelas > 0 ? pagamento.parcelas : m_parcelasCliente;
    switch (pagamento.financiamento) {
    case F::tefmfParceladoEmissor:
        r.parceladoPor = TPdvTEFParceladoPor::parcADM;
        r.tipoOperacao = TPdvTEFTipoOperacao::opParcelado;
        r.parcelas = parcelas;
        break;
    case F::tefmfParceladoEstabelecimento:
        r.parceladoPor = TPdvTEFParceladoPor::parcLoja;
        r.tipoOperacao = TPdvTEFTipoOperacao::opParcelado;
        r.parcelas = parcelas;
        break;
    case F::tefmfPredatado:
        r.tipoOperacao = pagamento.parcelas == 1 ? TPdvTEFTipoOperacao::opPreDatado : TPdvTEFTipoOperacao::opParcelado;
        r.parcelas = pagamento.parcelas == 1 ? 1 : parcelas;
        break;
    case F::tefmfAVista:
        r.tipoOperacao = TPdvTEFTipoOperacao::opAvista;
        r.parcelas = 1;
        break;
    case F::tefmfNaoDefinido:
        r.parcelas = 0; // the host names none for a payment at sight
        break;
    }
    const bool recusa = !m_recusa.isEmpty() && m_aprovacoesAntesDaRecusa-- <= 0;
    if (!aceito || recusa) {
        r.sucesso = false;
        r.textoEspecialOperador = aceito ? m_recusa : QStringLiteral("OPERACAO CANCELADA");
        m_recusa.clear();
        m_respostasTef << r;
        if (m_eventos)
            m_eventos->QuandoFinalizarOperacao(r);
        return false;
    }
    r.sucesso = true;
    r.confirmar = true;
    r.carteiraDigital = m_carteira;
    m_carteira.clear();
    const QString valorTexto = QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    r.imagemComprovante2aVia = {QStringLiteral("VIA ESTABELECIMENTO"), QStringLiteral("EC: 0001 REF: ") + r.nsu,
                                QStringLiteral("NSU: ") + r.nsu, QStringLiteral("VALOR: R$ ") + valorTexto};
    r.imagemComprovante1aVia = {QStringLiteral("VIA CLIENTE"), QStringLiteral("NSU: ") + r.nsu,
                                QStringLiteral("VALOR: R$ ") + valorTexto};
    m_respostasTef << r;
    m_pendentes << r;
    grava();
    log(QStringLiteral("Aprovada NSU ") + r.nsu);
    if (m_eventos)
        m_eventos->QuandoFinalizarOperacao(r);
    if (m_config.confirmarTransacaoAutomaticamente && pendente(r.rede, r.nsu, r.finalizacao) >= 0)
        FinalizarTransacao(TPdvTEFStatusTransacao::tefstsSucessoAutomatico, r.rede, r.nsu, r.finalizacao);
    return true;
}

bool TefApiEmulator::CancelarTransacao(const QString &rede, const QString &nsu, double valor)
{
    if (!m_inicializado)
        throw ETefApiError(QStringLiteral("TEF API não inicializado"));
    if (!pergunta())
        return false;
    TPdvTEFResp r = resposta(QStringLiteral("CNC"), valor);
    r.rede = rede;
    r.nsuTransacaoCancelada = nsu;
    r.sucesso = true;
    r.imagemComprovante2aVia = {QStringLiteral("CANCELAMENTO"), QStringLiteral("NSU CANCELADO: ") + nsu};
    m_respostasTef << r;
    for (int i = m_confirmadas.size() - 1; i >= 0; --i)
        if ((rede.isEmpty() || m_confirmadas.at(i).rede == rede) && m_confirmadas.at(i).nsu == nsu)
            m_desfeitas << m_confirmadas.takeAt(i);
    grava();
    if (m_eventos)
        m_eventos->QuandoFinalizarTransacao(r, TPdvTEFStatusTransacao::tefstsSucessoAutomatico);
    return true;
}

bool TefApiEmulator::EfetuarAdministrativa()
{
    if (!m_inicializado)
        throw ETefApiError(QStringLiteral("TEF API não inicializado"));
    if (!m_eventos)
        return false;
    int item = 0;
    m_eventos->QuandoPerguntarMenu(QStringLiteral("Funções administrativas"),
                                   {QStringLiteral("1 - Reimpressão"), QStringLiteral("2 - Cancelamento"),
                                    QStringLiteral("3 - Relatório")},
                                   item);
    m_respostas = {QString::number(item)};
    return item >= 0;
}

int TefApiEmulator::pendente(const QString &rede, const QString &nsu, const QString &finalizacao) const
{
    for (int i = m_pendentes.size() - 1; i >= 0; --i) {
        const TPdvTEFResp &p = m_pendentes.at(i);
        if ((rede.isEmpty() || p.rede == rede) && (nsu.isEmpty() || p.nsu == nsu)
            && (finalizacao.isEmpty() || p.finalizacao == finalizacao))
            return i;
    }
    return -1;
}

void TefApiEmulator::finaliza(int indice, TPdvTEFStatusTransacao status)
{
    const TPdvTEFResp r = m_pendentes.takeAt(indice);
    (statusSucesso(status) ? m_confirmadas : m_desfeitas) << r;
    m_status << status;
    grava();
    if (m_eventos)
        m_eventos->QuandoFinalizarTransacao(r, status);
}

void TefApiEmulator::FinalizarTransacao(TPdvTEFStatusTransacao status, const QString &rede, const QString &nsu,
                                        const QString &finalizacao)
{
    const int i = pendente(rede, nsu, finalizacao);
    if (i < 0)
        throw ETefApiError(QStringLiteral("Transação não encontrada para finalizar"));
    finaliza(i, status);
}

void TefApiEmulator::ResolverTransacaoPendente(TPdvTEFStatusTransacao status)
{
    if (m_pendenteInicio < 0 || m_pendenteInicio >= m_pendentes.size())
        throw ETefApiError(QStringLiteral("Nenhuma transação pendente"));
    finaliza(m_pendenteInicio, status);
    m_pendenteInicio = -1;
}

const TPdvTEFResp *TefApiEmulator::AcharTransacao(const QString &rede, const QString &nsu,
                                                  const QString &finalizacao) const
{
    for (const TPdvTEFResp &r : m_respostasTef)
        if (r.rede == rede && r.nsu == nsu && r.finalizacao == finalizacao)
            return &r;
    return nullptr;
}
