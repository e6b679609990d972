// The station's POS payments through the MF-e, pending until their sale is stored.
#include <payment/posmfe.h>

#include <core/sistema.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

TPosMFe::TPosMFe(const QString &arquivo, TMFePagamentoPos &validador, const QString &documento)
    : m_arquivo(arquivo), m_validador(validador), m_documento(documento)
{
}

QString TPosMFe::ArquivoEstacao()
{
    return TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("PagamentosPosMFe.json");
}

std::unique_ptr<TPosMFe> TPosMFe::Estacao(FbDatabase &conexao)
{
    if (!TMovVendaPagtoMultiCartaoRules::MFeAtivo())
        return nullptr;
    auto validador = std::make_unique<TMFePagamentoPosEstacao>(conexao, QStringLiteral("1"));
    auto pos = std::make_unique<TPosMFe>(ArquivoEstacao(), *validador);
    pos->m_proprio = std::move(validador);
    return pos;
}

int TPosMFe::EnviarPagamento(const QString &serial, const Currency &valor)
{
    return m_validador.EnviarPagamento(serial, valor);
}

std::optional<TMFePagamentoPos::TStatus> TPosMFe::VerificarStatus(int idPagamento)
{
    const std::optional<TStatus> s = m_validador.VerificarStatus(idPagamento);
    if (!s || s->codigoPagamento.trimmed().isEmpty())
        return s;
    // Paid on the terminal: the money waits for its sale from now on, whatever the dialog does.
    QJsonArray pendentes = TefArquivo::le(m_arquivo).value(QStringLiteral("pendentes")).toArray();
    const QString nsu = s->codigoPagamento.trimmed();
    for (const QJsonValue &v : std::as_const(pendentes))
        if (v.toObject().value(QStringLiteral("nsu")).toString() == nsu)
            return s;
    pendentes.append(QJsonObject{{QStringLiteral("nsu"), nsu},
                                 {QStringLiteral("id"), s->idFila > 0 ? s->idFila : idPagamento},
                                 {QStringLiteral("valor"), s->valorPagamento},
                                 {QStringLiteral("autorizacao"), s->codigoAutorizacao.trimmed()},
                                 {QStringLiteral("parcelas"), qMax(1, s->parcelas)},
                                 {QStringLiteral("documento"), m_documento}});
    TefArquivo::grava(m_arquivo, QJsonObject{{QStringLiteral("pendentes"), pendentes}});
    return s;
}

void TPosMFe::RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao, const QString &documento)
{
    m_validador.RespostaFiscal(idPagamento, nsu, autorizacao, documento);
}

void TPosMFe::Estorna(int idPagamento)
{
    m_validador.Estorna(idPagamento);
}

QList<TTefTransacao> TPosMFe::TransacoesPendentes()
{
    QList<TTefTransacao> r;
    for (const QJsonValue &v : TefArquivo::le(m_arquivo).value(QStringLiteral("pendentes")).toArray()) {
        const QJsonObject o = v.toObject();
        TTefTransacao t;
        t.rede = kRede;
        t.nsu = o.value(QStringLiteral("nsu")).toString();
        t.valor = o.value(QStringLiteral("valor")).toDouble();
        t.autorizacao = o.value(QStringLiteral("autorizacao")).toString();
        t.parcelas = o.value(QStringLiteral("parcelas")).toInt(1);
        t.finalizacao = QString::number(o.value(QStringLiteral("id")).toInt());
        t.id = o.value(QStringLiteral("documento")).toString();
        r << t;
    }
    return r;
}

TTefTransacao TPosMFe::pendente(const QString &rede, const QString &nsu)
{
    for (const TTefTransacao &t : TransacoesPendentes())
        if (t.rede == rede && t.nsu == nsu)
            return t;
    throw ETefError(QStringLiteral("Pagamento POS não encontrado: ") + nsu);
}

void TPosMFe::retira(const QString &nsu)
{
    QJsonArray resto;
    for (const QJsonValue &v : TefArquivo::le(m_arquivo).value(QStringLiteral("pendentes")).toArray())
        if (v.toObject().value(QStringLiteral("nsu")).toString() != nsu)
            resto.append(v);
    TefArquivo::grava(m_arquivo, QJsonObject{{QStringLiteral("pendentes"), resto}});
}

void TPosMFe::ConfirmarTransacao(const QString &rede, const QString &nsu)
{
    const TTefTransacao t = pendente(rede, nsu);
    RespostaFiscal(t.finalizacao.toInt(), t.nsu, t.autorizacao, t.id);
    retira(nsu);
}

void TPosMFe::DesfazerTransacao(const QString &rede, const QString &nsu)
{
    const TTefTransacao t = pendente(rede, nsu);
    Estorna(t.finalizacao.toInt());
    retira(nsu);
}

void TPosMFe::ImprimirTransacoesPendentes()
{
    for (const TTefTransacao &t : TransacoesPendentes())
        ConfirmarTransacao(t.rede, t.nsu);
}

void TPosMFe::CancelarTransacoesPendentes()
{
    for (const TTefTransacao &t : TransacoesPendentes())
        DesfazerTransacao(t.rede, t.nsu);
}
