// The station's POS payments through the MF-e, pending until their sale is stored.
#include <payment/posmfe.h>

#include <core/dm.h>
#include <core/formats.h>
#include <core/sistema.h>
#include <platform/pontoteste.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

TPosMFe::TPosMFe(const QString &arquivo, TMFePagamentoPos &validador, const QString &documento)
    : m_arquivo(arquivo), m_validador(validador), m_documento(documento)
{
}

QString TPosMFe::ArquivoEstacao(const TSistema &sistema)
{
    return sistema.GetPathDataSistema() + QStringLiteral("PagamentosPosMFe.json");
}

std::unique_ptr<TPosMFe> TPosMFe::Estacao(TFrmDM &dm)
{
    if (!TMovVendaPagtoMultiCartaoRules::MFeAtivo(dm.Sistema()))
        return nullptr;
    auto validador = std::make_unique<TMFePagamentoPosEstacao>(dm.Conexao(), dm.Sistema(), QStringLiteral("1"));
    auto pos = std::make_unique<TPosMFe>(ArquivoEstacao(dm.Sistema()), *validador);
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
    int anuncio = 1;
    for (qsizetype k = pendentes.size() - 1; k >= 0; --k) {
        const QJsonObject o = pendentes.at(k).toObject();
        anuncio = qMax(anuncio, o.value(QStringLiteral("anuncio")).toInt() + 1);
        const bool mesmo = !m_documento.isEmpty() && o.value(QStringLiteral("documento")).toString() == m_documento
                           && o.value(QStringLiteral("serial")).toString() == serial.trimmed()
                           && posCentavos(o.value(QStringLiteral("valor")).toDouble()) == posCentavos(valor.toDouble());
        const int id = o.value(QStringLiteral("id")).toInt();
        // The customer may have paid the one announced before for this coupon: that one is asked.
        if (mesmo && id > 0 && !m_entregues.contains(id)) {
            m_entregues << id;
            return id;
        }
        // One whose answer was lost has no number to ask: the cashier was told to check the
        // terminal and give it back there before connecting again, so the new one replaces it.
        if (mesmo && id <= 0) {
            qWarning().noquote() << "Pagamento POS sem resposta do integrador no POS" << serial.trimmed() << "de R$"
                                 << valor.toPlainString() << "do cupom" << m_documento << "anunciado outra vez";
            pendentes.removeAt(k);
        }
    }
    // Kept before the request goes out: from then on the terminal may take the money, whether
    // or not its answer comes back.
    pendentes.append(QJsonObject{{QStringLiteral("nsu"), QString()},
                                 {QStringLiteral("id"), 0},
                                 {QStringLiteral("anuncio"), anuncio},
                                 {QStringLiteral("valor"), valor.toDouble()},
                                 {QStringLiteral("serial"), serial.trimmed()},
                                 {QStringLiteral("autorizacao"), QString()},
                                 {QStringLiteral("parcelas"), 1},
                                 {QStringLiteral("documento"), m_documento}});
    posGrava(m_arquivo, pendentes);
    const int id = m_validador.EnviarPagamento(serial, valor);
    PONTO_TESTE("pos anunciado");
    pendentes = posPendentes(m_arquivo);
    for (qsizetype k = 0; k < pendentes.size(); ++k) {
        QJsonObject o = pendentes.at(k).toObject();
        if (o.value(QStringLiteral("id")).toInt() != 0 || o.value(QStringLiteral("anuncio")).toInt() != anuncio)
            continue;
        // Refused: the terminal was never told.
        if (id <= 0) {
            pendentes.removeAt(k);
        } else {
            o.insert(QStringLiteral("id"), id);
            o.remove(QStringLiteral("anuncio"));
            pendentes.replace(k, o);
        }
        break;
    }
    posGrava(m_arquivo, pendentes);
    if (id > 0)
        m_entregues << id;
    return id;
}

std::optional<TMFePagamentoPos::TStatus> TPosMFe::VerificarStatus(int idPagamento)
{
    const std::optional<TStatus> s = m_validador.VerificarStatus(idPagamento);
    if (!s || s->codigoPagamento.trimmed().isEmpty())
        return s;
    PONTO_TESTE("pos pago");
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
            t.nsu = o.value(QStringLiteral("id")).toInt() > 0 ? NsuAnunciado(o.value(QStringLiteral("id")).toInt())
                                                              : NsuSemResposta(o.value(QStringLiteral("anuncio")).toInt());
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

void TPosMFe::retiraSemResposta(const QString &nsu)
{
    QJsonArray resto;
    for (const QJsonValue &v : posPendentes(m_arquivo)) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).toInt() > 0
            || NsuSemResposta(o.value(QStringLiteral("anuncio")).toInt()) != nsu)
            resto.append(v);
    }
    posGrava(m_arquivo, resto);
}

void TPosMFe::ConfirmarTransacao(const QString &rede, const QString &nsu)
{
    const TTefTransacao t = pendente(rede, nsu);
    // Never answered paid: no coupon holds it; it goes once the validator says nothing was taken.
    if (t.finalizacao.toInt() <= 0 || t.nsu == NsuAnunciado(t.finalizacao.toInt()))
        return DesfazerTransacao(rede, nsu);
    RespostaFiscal(t.finalizacao.toInt(), t.nsu, t.autorizacao, t.id);
    retira(t.finalizacao.toInt());
}

void TPosMFe::DesfazerTransacao(const QString &rede, const QString &nsu)
{
    const TTefTransacao t = pendente(rede, nsu);
    if (t.finalizacao.toInt() > 0)
        return Estorna(t.finalizacao.toInt());
    // No number to ask the validator by: only the terminal knows whether the customer paid. The
    // cashier is told once, with the amount, to check there; the till can do no more for it.
    QString serial;
    for (const QJsonValue &v : posPendentes(m_arquivo))
        if (v.toObject().value(QStringLiteral("id")).toInt() <= 0
            && NsuSemResposta(v.toObject().value(QStringLiteral("anuncio")).toInt()) == nsu)
            serial = v.toObject().value(QStringLiteral("serial")).toString();
    retiraSemResposta(nsu);
    throw ETefError(QStringLiteral("o integrador não respondeu ao anúncio no POS %1").arg(serial));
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
