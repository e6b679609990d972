/*
 * Carries one remote request through posting, polling and cancelling, as a small state machine
 * that the dialog drives. Solicita checks the employee's password against the database, posts the
 * request with status A and keeps the number the hub returns in mCodigo. Consulta and Cancela work
 * on that number and do nothing until a Solicita has succeeded. The status letter found by
 * Consulta, L or R, ends the waiting and fills the texts, and ResultadoOk then reads the outcome
 * from mCodigo.
 */
#include <access/solicitaautorizacao_rules.h>
#include <platform/relogio.h>

#include <access/informaoperador_rules.h>
#include <cloud/kelopdvautorizacao.h>
#include <cloud/zeltonuvemapi.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/machineaddress.h>
#include <core/screenhelpers.h>
#include <framework/parametro.h>

namespace {

QString quando(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

SolicitaAutorizacaoServicos SolicitaAutorizacaoServicos::padrao(const TSistema &sistema,
                                                                const TClientDataSet *propriedade)
{
    // One client for the program's one system, alive as long as any request that was handed it.
    static TEndpointAutorizacao endpoint(sistema);
    SolicitaAutorizacaoServicos s;
    // The static is built from the sistema of the first call; a later call with another one still
    // gets that same client.
    s.hub = &endpoint;
    s.contrato = contratoInstalacao();
    if (propriedade) {
        const Propriedades prop(*propriedade);
        s.filial = prop.inteiro(QStringLiteral("PRS_COD"));
        s.filialApelido = prop.texto(QStringLiteral("FIL_APE"));
    }
    s.mac = GetMacAddress();
    s.agora = [] { return Relogio::agora(); };
    s.intervaloConsultaMs = NuvemHubConfig::daInstalacao().intervaloConsultaMs;
    return s;
}

TSolicitaAutorizacaoRules::TSolicitaAutorizacaoRules(FbDatabase &db, SolicitaAutorizacaoServicos servicos,
                                                     const TParametroSenhaGerenteAutorizacao *parametro)
    : m_db(db), m_servicos(std::move(servicos))
{
    // Solicita and Cancela call agora without testing it, and calling an empty std::function
    // throws, so a caller that left it out gets the station's clock.
    if (!m_servicos.agora)
        m_servicos.agora = [] { return Relogio::agora(); };
    if (parametro) {
        mTipo = int(parametro->Tipo);
        mDescricao = parametro->Descricao;
        mFuncionario = parametro->Funcionario;
        mResumoVenda = parametro->ResumoVenda;
        mDescricaoJson = parametro->DescricaoJson;
    }
}

bool TSolicitaAutorizacaoRules::LocalizaFuncionario(int codigo, QString *nome) const
{
    return Funcionarios::Localiza(m_db, codigo, false, nome);
}

QStringList TSolicitaAutorizacaoRules::Solicita(const QString &codigo, const QString &nomeFuncionario,
                                            const QString &senha, const QString &adicional)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 7 " is employee 7, while "7a" or an empty field
    // ends with the message below.
    const int funcionario = codigo.trimmed().toInt(&ok);
    if (codigo.trimmed().isEmpty() || !ok)
        return {QStringLiteral("Favor informar o operador!")};
    // Checked locally before anything is built or posted, so a wrong password never reaches the
    // hub.
    if (!Funcionarios::ConfereSenha(m_db, funcionario, senha))
        return {QStringLiteral("Senha inválida!")};

    TVOAutorizacao pedido;
    pedido.FContrato = m_servicos.contrato;
    pedido.FFilial = m_servicos.filial;
    pedido.FFilialApelido = m_servicos.filialApelido;
    pedido.FData = m_servicos.agora();
    pedido.FFuncionario = funcionario;
    pedido.FFuncionarioNome = nomeFuncionario;
    pedido.FTipo = 1;
    pedido.FStatus = QStringLiteral("A");
    // The sale summary is joined with no separator, so any line break between the two has to be in
    // the texts themselves. The additional text gets its own heading and goes in untrimmed; one
    // made only of blanks is left out.
    pedido.FDescricao = mDescricao + mResumoVenda;
    if (!adicional.trimmed().isEmpty())
        pedido.FDescricao += QStringLiteral("\r\r") + QStringLiteral("Descrição adicional ") + QStringLiteral("\r")
                             + adicional;
    pedido.FMac = m_servicos.mac;
    pedido.FJson = mDescricaoJson;

    // With no hub an empty answer takes its place; it holds no number, so the request fails below
    // like any other.
    const Result<QString> resposta = m_servicos.hub ? m_servicos.hub->Gravar(pedido) : Result<QString>(QString());
    bool numero = false;
    const int protocolo = resposta ? resposta->toInt(&numero) : 0;
    // The protocol comes back as text: "1234" is accepted, while "", "abc" and "0" count as
    // failures. On failure mCodigo, mStatus and m_estado keep their values, so the employee can
    // simply try again.
    if (!numero || protocolo <= 0) {
        QStringList mensagens;
        if (!resposta.message().isEmpty())
            mensagens << resposta.message();
        return mensagens << QStringLiteral("Erro ao processar a solicitação, tente novamente!");
    }
    mCodigo = protocolo;
    mStatus = QStringLiteral("A");
    m_estado = Estado::Aguardando;
    LblStatus = QStringLiteral("Aguardando autorização... Protocolo: ") + QString::number(protocolo);
    return {};
}

void TSolicitaAutorizacaoRules::Consulta()
{
    // Once an answer has arrived the state is no longer Aguardando, and further polls return here
    // without asking the hub.
    if (m_estado != Estado::Aguardando || !m_servicos.hub)
        return;
    // Set before the call, so if Listagem throws this text stays on show while the state still
    // lets the next poll run.
    LblStatus = QStringLiteral("Consultando autorização...");
    TVOAutorizacao filtro;
    filtro.FContrato = m_servicos.contrato;
    filtro.FCodigo = mCodigo;
    const std::vector<TVOAutorizacao> lista = m_servicos.hub->Listagem(filtro);
    for (const TVOAutorizacao &a : lista) {
        const QString usuario = QString::number(a.FUsuario) + QStringLiteral(" - ") + a.FUsuarioNome;
        // A pending entry does not end the loop, so a later L or R in the list still decides.
        // Other letters change nothing.
        if (a.FStatus == QStringLiteral("A")) {
            LblStatus = QStringLiteral("Aguardando autorização... Protocolo: ") + QString::number(a.FCodigo);
            Resposta.clear();
        } else if (a.FStatus == QStringLiteral("L")) {
            mProtocolo = mCodigo;
            mRetorno = QStringLiteral(" autorizado em ") + quando(a.FDataLiberacao) + QStringLiteral(" por ") + usuario
                       + QLatin1Char('.');
            LblStatus = QStringLiteral("Autorizado em ") + quando(a.FDataLiberacao) + QStringLiteral(". Protocolo: ")
                        + QString::number(mCodigo);
            LblStatus1 = QStringLiteral("Usuário: ") + usuario;
            Resposta = a.FResposta;
            m_estado = Estado::Autorizado;
            break;
        } else if (a.FStatus == QStringLiteral("R")) {
            // Copied before mCodigo is cleared below, or the refused protocol would be lost to
            // whoever records it.
            mProtocolo = mCodigo;
            mRetorno = QStringLiteral(" autorização negada em ") + quando(a.FDataLiberacao) + QStringLiteral(" por ")
                       + usuario + QLatin1Char('.');
            LblStatus = QStringLiteral("Autorização negada em ") + quando(a.FDataLiberacao)
                        + QStringLiteral(". Protocolo: ") + QString::number(mCodigo);
            LblStatus1 = QStringLiteral("Usuário: ") + usuario;
            Resposta = a.FResposta;
            // Zero is how ResultadoOk recognises a refusal.
            mCodigo = 0;
            m_estado = Estado::Negado;
            break;
        }
    }
}

void TSolicitaAutorizacaoRules::Cancela()
{
    if (mCodigo == 0 || mStatus != QStringLiteral("A") || m_estado != Estado::Aguardando || !m_servicos.hub)
        return;
    TVOAutorizacao cancela;
    cancela.FContrato = m_servicos.contrato;
    cancela.FFilial = m_servicos.filial;
    cancela.FFilialApelido = m_servicos.filialApelido;
    cancela.FData = m_servicos.agora();
    // The hub's number tells which request is meant; Solicita posts without one because it does
    // not exist yet.
    cancela.FCodigo = mCodigo;
    cancela.FTipo = 1;
    cancela.FStatus = QStringLiteral("C");
    cancela.FMac = m_servicos.mac;
    try {
        m_servicos.hub->Gravar(cancela);
    } catch (...) {
        // The station gives the request up whatever the hub says.
    }
    // Set even when the post failed, so a second call returns at the first test and posts nothing.
    mStatus = QStringLiteral("C");
}

int TSolicitaAutorizacaoRules::ResultadoOk() const
{
    // The number alone decides, not m_estado: a release keeps it, say 1234, and gives mrOk, a
    // refusal has set it to 0 and gives mrFechado.
    return mCodigo > 0 ? int(mrOk) : mrFechado;
}
