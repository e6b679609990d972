// The station's card clients as one.
#include <core/tefestacao.h>

#include <core/check.h>
#include <core/dm.h>
#include <core/dmcomponents.h>
#include <core/operacoesexternas.h>
#include <platform/tef/pdvtefapi.h>

// The data module's clients are looked up on each use: a station's settings may make them again.
TPdvTEFD *TefEstacao::classico() const
{
    if (!m_dm)
        return m_classico;
    return m_dm->TEF() ? m_dm->TEF()->Cliente() : nullptr;
}

TPdvTEFAPI *TefEstacao::api() const
{
    if (!m_dm)
        return m_api;
    return m_dm->TEFAPI() ? m_dm->TEFAPI()->Cliente() : nullptr;
}

bool TefEstacao::TemTransacoesPendentes()
{
    return (classico() && classico()->TemTransacoesPendentes()) || (api() && !api()->TransacoesPendentes().isEmpty())
           || (m_pos && m_pos->TemTransacoesPendentes());
}

bool TefEstacao::CRT(double valor, const QString &forma, const QString &documento, TTefTransacao &resposta)
{
    if (!classico())
        PDV_SERVICO_AUSENTE("TEF");
    return classico()->CRT(valor, forma, documento, resposta);
}

void TefEstacao::ImprimirTransacoesPendentes()
{
    if (classico())
        classico()->ImprimirTransacoesPendentes();
    finaliza(TPdvTEFStatusTransacao::tefstsSucessoAutomatico);
    if (m_pos)
        m_pos->ImprimirTransacoesPendentes();
}

void TefEstacao::CancelarTransacoesPendentes()
{
    if (classico())
        classico()->CancelarTransacoesPendentes();
    finaliza(TPdvTEFStatusTransacao::tefstsErroDiverso);
    if (m_pos)
        m_pos->CancelarTransacoesPendentes();
}

QList<TTefTransacao> TefEstacao::TransacoesPendentes()
{
    QList<TTefTransacao> r = classico() ? classico()->TransacoesPendentes() : QList<TTefTransacao>();
    if (api())
        for (const TPdvTEFResp &a : api()->TransacoesPendentes()) {
            TTefTransacao t;
            t.rede = a.rede;
            t.nsu = a.nsu;
            t.valor = a.valorTotal;
            t.autorizacao = a.autorizacao;
            t.parcelas = a.parcelas;
            t.finalizacao = a.finalizacao;
            t.header = a.header;
            r << t;
        }
    if (m_pos)
        r << m_pos->TransacoesPendentes();
    return r;
}

void TefEstacao::ConfirmarTransacao(const QString &rede, const QString &nsu)
{
    finalizaUma(rede, nsu, TPdvTEFStatusTransacao::tefstsSucessoAutomatico);
}

void TefEstacao::DesfazerTransacao(const QString &rede, const QString &nsu)
{
    finalizaUma(rede, nsu, TPdvTEFStatusTransacao::tefstsErroDiverso);
}

bool TefEstacao::CancelarTransacao(const QString &rede, const QString &nsu, double valor)
{
    if (rede.trimmed() == OperacoesExternas::kRedeMFe) {
        if (!m_pos)
            PDV_SERVICO_AUSENTE("POS");
        return m_pos->CancelarTransacao(rede, nsu, valor);
    }
    if (classico())
        return classico()->CancelarTransacao(rede, nsu, valor);
    if (api())
        return api()->CancelarTransacao(rede, nsu, valor);
    PDV_SERVICO_AUSENTE("TEF");
}

bool TefEstacao::CancelarTransacaoApi(const QString &rede, const QString &nsu, double valor)
{
    if (!api())
        PDV_SERVICO_AUSENTE("TEF API");
    return api()->CancelarTransacao(rede, nsu, valor);
}

void TefEstacao::SetGPAtual(int gp)
{
    TPdvTEFD::SetGPAtual(gp);
    if (classico())
        classico()->SetGPAtual(gp);
}

bool TefEstacao::ADM()
{
    if (!classico())
        PDV_SERVICO_AUSENTE("TEF");
    return classico()->ADM();
}

void TefEstacao::finalizaUma(const QString &rede, const QString &nsu, TPdvTEFStatusTransacao status)
{
    if (classico())
        for (const TTefTransacao &t : classico()->TransacoesPendentes())
            if (t.rede == rede && t.nsu == nsu) {
                if (status == TPdvTEFStatusTransacao::tefstsSucessoAutomatico)
                    classico()->ConfirmarTransacao(rede, nsu);
                else
                    classico()->DesfazerTransacao(rede, nsu);
                return;
            }
    if (api())
        for (const TPdvTEFResp &r : api()->TransacoesPendentes())
            if (r.rede == rede && r.nsu == nsu) {
                api()->FinalizarTransacao(status, r.rede, r.nsu, r.finalizacao);
                return;
            }
    if (m_pos)
        for (const TTefTransacao &t : m_pos->TransacoesPendentes())
            if (t.rede == rede && t.nsu == nsu) {
                if (status == TPdvTEFStatusTransacao::tefstsSucessoAutomatico)
                    m_pos->ConfirmarTransacao(rede, nsu);
                else
                    m_pos->DesfazerTransacao(rede, nsu);
                return;
            }
    throw ETefError(QStringLiteral("Transação TEF não encontrada: ") + rede + QLatin1Char(' ') + nsu);
}

void TefEstacao::finaliza(TPdvTEFStatusTransacao status)
{
    if (!api())
        return;
    for (const TPdvTEFResp &r : api()->TransacoesPendentes())
        api()->FinalizarTransacao(status, r.rede, r.nsu, r.finalizacao);
}
