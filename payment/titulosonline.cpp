/*
 * Asks the cloud's receivables route whether the online titles still have no payment and, in a
 * separate call, has them deleted. Both calls turn the list of guids into the same filter for the
 * branch, build a short-lived API object over the shared m_http and end in a Result whose failure
 * is operator text. A blank answer, an answer without rows and an exception count as failures, so
 * silence is not taken for consent.
 */
#include <payment/titulosonline.h>

#include <cloud/zeltoapireceber.h>

namespace {

const QString kQuebraTitulos = QStringLiteral("\r\n");

// A protocol error carries a code and two messages to join; other exceptions get the plain prefix.
QString textoFalhaTitulos(const std::exception &e)
{
    if (const auto *p = dynamic_cast<const ErroProtocoloZeltoApi *>(&e))
        return ErroProtocoloZeltoApi::texto(p->ErrorCode(), p->Mensagem(), p->ErrorMessage(), kQuebraTitulos);
    return QStringLiteral("Erro: ") + errorText(e);
}

} // namespace

TitulosOnlineZelto::TitulosOnlineZelto(FbDatabase &conexao, int filial, const QString &contrato,
                                       const ZeltoApiAmbiente &ambiente, TLog *log)
    : m_conexao(conexao), m_filial(filial), m_contrato(contrato), m_http(ambiente), m_log(log)
{
}

TPagamentosRoot TitulosOnlineZelto::filtro(const QList<qint64> &guids) const
{
    TPagamentosRoot f;
    f.filial = m_filial;
    // The guid alone identifies a title here; both amounts go as zero.
    for (qint64 g : guids)
        f.receber << TPagamentosDTO{Currency(), Currency(), g};
    return f;
}

Result<> TitulosOnlineZelto::VerificaPagamentos(const QList<qint64> &guids)
{
    TZeltoApiReceber api(&m_conexao, m_http, m_filial, m_log, m_contrato);
    api.SetRota(QLatin1String(Rota));
    TResultRoot r;
    try {
        const QString resposta = api.Get(filtro(guids));
        // No answer (a machine kept off the cloud store) proves nothing about the payments.
        if (resposta.trimmed().isEmpty())
            return Failure(QStringLiteral("Erro: Servidor não retornou os títulos on-line."));
        r = TResultRoot::FromJson(resposta.toUtf8());
    } catch (const std::exception &e) {
        return Failure(textoFalhaTitulos(e));
    }
    if (r.Dados.isEmpty())
        return Failure(QStringLiteral("Erro: Servidor não retornou os títulos on-line."));
    // One title with another answer refuses the whole list, whatever the others say.
    for (const TDadosDTO &d : r.Dados)
        if (d.Id != QLatin1String("OK"))
            return Failure(QStringLiteral("Existem pagamentos para título on-line, não é permitido cancelar a venda!"));
    return {};
}

Result<> TitulosOnlineZelto::Exclui(const QList<qint64> &guids)
{
    TZeltoApiReceber api(&m_conexao, m_http, m_filial, m_log, m_contrato);
    api.SetRota(QLatin1String(Rota));
    try {
        const QString resposta = api.Delete(QString::fromUtf8(filtro(guids).AsJson()));
        // The blank test comes first, so FromJson is not handed an empty text.
        if (resposta.trimmed().isEmpty() || TResultRoot::FromJson(resposta.toUtf8()).Dados.isEmpty())
            return Failure(QStringLiteral("Não foi possível estornar os títulos online."));
    } catch (const std::exception &e) {
        return Failure(textoFalhaTitulos(e));
    }
    return {};
}
