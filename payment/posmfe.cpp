// The station's POS payments through the MF-e, pending until their sale is stored.
#include <payment/posmfe.h>

#include <core/formats.h>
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

namespace {

QJsonArray posPendentes(const QString &arquivo)
{
    return TefArquivo::le(arquivo).value(QStringLiteral("pendentes")).toArray();
}

void posGrava(const QString &arquivo, const QJsonArray &pendentes)
{
    TefArquivo::grava(arquivo, QJsonObject{{QStringLiteral("pendentes"), pendentes}});
}

qint64 posCentavos(double valor)
{
    return qRound64(valor * 100);
}

} // namespace

int TPosMFe::EnviarPagamento(const QString &serial, const Currency &valor)
{
    QJsonArray pendentes = posPendentes(m_arquivo);
    // The customer may have paid the one announced before for this coupon: that one is asked.
    if (!m_documento.isEmpty())
        for (const QJsonValue &v : std::as_const(pendentes)) {
            const QJsonObject o = v.toObject();
            const int id = o.value(QStringLiteral("id")).toInt();
            if (id > 0 && !m_entregues.contains(id) && o.value(QStringLiteral("documento")).toString() == m_documento
                && o.value(QStringLiteral("serial")).toString() == serial.trimmed()
                && posCentavos(o.value(QStringLiteral("valor")).toDouble()) == posCentavos(valor.toDouble())) {
                m_entregues << id;
                return id;
            }
        }
    const int id = m_validador.EnviarPagamento(serial, valor);
    if (id <= 0)
        return id;
    // From now on the terminal may take the money, whatever the integrator answers later.
    pendentes.append(QJsonObject{{QStringLiteral("nsu"), QString()},
                                 {QStringLiteral("id"), id},
                                 {QStringLiteral("valor"), valor.toDouble()},
                                 {QStringLiteral("serial"), serial.trimmed()},
                                 {QStringLiteral("autorizacao"), QString()},
                                 {QStringLiteral("parcelas"), 1},
                                 {QStringLiteral("documento"), m_documento}});
    posGrava(m_arquivo, pendentes);
    m_entregues << id;
    return id;
}

std::optional<TMFePagamentoPos::TStatus> TPosMFe::VerificarStatus(int idPagamento)
{
    const std::optional<TStatus> s = m_validador.VerificarStatus(idPagamento);
    if (!s || s->codigoPagamento.trimmed().isEmpty())
        return s;
    // Paid on the terminal: the money waits for its sale from now on, whatever the dialog does.
    QJsonArray pendentes = posPendentes(m_arquivo);
    const QString nsu = s->codigoPagamento.trimmed();
    const int id = s->idFila > 0 ? s->idFila : idPagamento;
    QJsonObject pago{{QStringLiteral("nsu"), nsu},
                     {QStringLiteral("id"), id},
                     {QStringLiteral("valor"), s->valorPagamento},
                     {QStringLiteral("autorizacao"), s->codigoAutorizacao.trimmed()},
                     {QStringLiteral("parcelas"), qMax(1, s->parcelas)},
                     {QStringLiteral("documento"), m_documento}};
    for (int k = 0; k < pendentes.size(); ++k) {
        const QJsonObject o = pendentes.at(k).toObject();
        if (o.value(QStringLiteral("nsu")).toString() == nsu)
            return s;
        if (o.value(QStringLiteral("id")).toInt() == idPagamento || o.value(QStringLiteral("id")).toInt() == id) {
            // The announcement's coupon and terminal stay with it.
            pago.insert(QStringLiteral("serial"), o.value(QStringLiteral("serial")));
            if (m_documento.isEmpty())
                pago.insert(QStringLiteral("documento"), o.value(QStringLiteral("documento")));
            pendentes.replace(k, pago);
            posGrava(m_arquivo, pendentes);
            return s;
        }
    }
    pendentes.append(pago);
    posGrava(m_arquivo, pendentes);
    return s;
}

void TPosMFe::RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao, const QString &documento)
{
    m_validador.RespostaFiscal(idPagamento, nsu, autorizacao, documento);
}

void TPosMFe::Estorna(int idPagamento)
{
    m_validador.Estorna(idPagamento);
    retira(idPagamento);
}

QList<TTefTransacao> TPosMFe::TransacoesPendentes()
{
    QList<TTefTransacao> r;
    for (const QJsonValue &v : TefArquivo::le(m_arquivo).value(QStringLiteral("pendentes")).toArray()) {
        const QJsonObject o = v.toObject();
        TTefTransacao t;
        t.rede = kRede;
        t.nsu = o.value(QStringLiteral("nsu")).toString();
        if (t.nsu.isEmpty())
            t.nsu = NsuAnunciado(o.value(QStringLiteral("id")).toInt());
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

void TPosMFe::retira(int id)
{
    QJsonArray resto;
    for (const QJsonValue &v : posPendentes(m_arquivo))
        if (v.toObject().value(QStringLiteral("id")).toInt() != id)
            resto.append(v);
    posGrava(m_arquivo, resto);
}

void TPosMFe::ConfirmarTransacao(const QString &rede, const QString &nsu)
{
    const TTefTransacao t = pendente(rede, nsu);
    // Never answered paid: no coupon holds it; it goes once the validator says nothing was taken.
    if (t.nsu == NsuAnunciado(t.finalizacao.toInt()))
        return DesfazerTransacao(rede, nsu);
    RespostaFiscal(t.finalizacao.toInt(), t.nsu, t.autorizacao, t.id);
    retira(t.finalizacao.toInt());
}

void TPosMFe::DesfazerTransacao(const QString &rede, const QString &nsu)
{
    const TTefTransacao t = pendente(rede, nsu);
    Estorna(t.finalizacao.toInt());
}

bool TPosMFe::CancelarTransacao(const QString &, const QString &nsu, double valor)
{
    throw ETefError(
        QStringLiteral("Pagamento POS NSU %1 de R$ %2: estorne no POS.")
            .arg(nsu.trimmed(), FormatFloat(QStringLiteral("###,##0.00"), Currency::fromDouble(valor).roundTo(2))));
}

void TPosMFe::ImprimirTransacoesPendentes()
{
    // Nothing is confirmed because a close printed: the file may hold an earlier sale's payment
    // the integrator left pending. Each is tied to its coupon by the record, once its own sale
    // is stored (TRecuperacaoCartoes, after the close's commit and at the start).
}

void TPosMFe::CancelarTransacoesPendentes()
{
    for (const TTefTransacao &t : TransacoesPendentes())
        DesfazerTransacao(t.rede, t.nsu);
}
