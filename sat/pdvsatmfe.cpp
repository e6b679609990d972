#include <sat/pdvsatmfe.h>

#include <core/codepage1252.h>
#include <sat/pdvsat.h>
#include <sat/vfpe.h>

#include <QtCore/QRegularExpression>

#include <memory>

namespace {

QString mfeTexto(const QByteArray &b)
{
    return CodePage1252::decode(b);
}

QString mfePar(const char *nome, const QString &valor)
{
    return QLatin1String(nome) + QLatin1Char('=') + valor;
}

} // namespace

TPdvSATMFe_integrador_XML::TPdvSATMFe_integrador_XML(TPdvSAT *AOwner)
    : TPdvSATClass(AOwner), m_integrador(AOwner ? AOwner->Integrador : nullptr), m_eventosAnteriores(nullptr)
{
    ModeloStr = QStringLiteral("MFe_Integrador_XML");
    if (!m_integrador)
        throw EPdvSATErro(QStringLiteral("Componente PdvIntegrador não atribuido a PdvSAT"));
    m_eventosAnteriores = m_integrador->Eventos;
    m_integrador->Eventos = this;
}

TPdvSATMFe_integrador_XML::~TPdvSATMFe_integrador_XML()
{
    if (m_integrador->Eventos == this)
        m_integrador->Eventos = m_eventosAnteriores;
}

void TPdvSATMFe_integrador_XML::GetNumeroSessao(int &NumeroSessao)
{
    NumeroSessao = numeroSessao();
}

void TPdvSATMFe_integrador_XML::GravarLog(const QString &ALogLine, bool &Tratado)
{
    fpOwner->DoLog(ALogLine);
    Tratado = true;
}

QString TPdvSATMFe_integrador_XML::LimparXML(const QString &xml, bool rede)
{
    static const QRegularExpression quebras(QStringLiteral("[\r\n]+"));
    QString s = QString(xml).remove(quebras);
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    s.replace(QLatin1String("> <"), QLatin1String("><"));
    return QStringLiteral("<![CDATA[") + s + (rede ? QStringLiteral("|||]]>") : QStringLiteral("]]>"));
}

QString TPdvSATMFe_integrador_XML::comando(const QString &metodo, const QStringList &parametros)
{
    m_integrador->Clear();
    m_integrador->NomeComponente = QStringLiteral("MF-e");
    m_integrador->NomeMetodo = metodo;
    m_integrador->Parametros = parametros;
    return m_integrador->Enviar(true);
}

QString TPdvSATMFe_integrador_XML::AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs)
{
    return comando(QStringLiteral("AssociarAssinatura"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())), mfePar("cnpjValue", mfeTexto(CNPJvalue)),
                    mfePar("assinaturaCNPJs", mfeTexto(assinaturaCNPJs))});
}

QString TPdvSATMFe_integrador_XML::AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF)
{
    return comando(QStringLiteral("AtivarMFe"),
                   {mfePar("subComando", QString::number(subComando)), mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())),
                    mfePar("CNPJ", mfeTexto(CNPJ)), mfePar("cUF", QString::number(cUF))});
}

QString TPdvSATMFe_integrador_XML::AtualizarSoftwareSAT()
{
    return comando(QStringLiteral("AtualizarSoftwareMFe"), {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao()))});
}

QString TPdvSATMFe_integrador_XML::BloquearSAT()
{
    return comando(QStringLiteral("BloquearMFe"), {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao()))});
}

QString TPdvSATMFe_integrador_XML::CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento)
{
    const QString digitos = QString(mfeTexto(chave)).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return comando(QStringLiteral("CancelarUltimaVenda"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())), mfePar("chave", digitos),
                    mfePar("dadosCancelamento", LimparXML(mfeTexto(dadosCancelamento)))});
}

QString TPdvSATMFe_integrador_XML::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    return comando(QStringLiteral("ComunicarCertificadoICPBRASIL"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())), mfePar("certificado", mfeTexto(certificado))});
}

QString TPdvSATMFe_integrador_XML::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    return comando(QStringLiteral("ConfigurarInterfaceDeRedeMFE"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())),
                    mfePar("dadosConfiguracao", LimparXML(mfeTexto(dadosConfiguracao), true))});
}

QString TPdvSATMFe_integrador_XML::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    return comando(QStringLiteral("ConsultarNumeroSessao"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())), mfePar("cNumeroDeSessao", QString::number(cNumeroDeSessao))});
}

QString TPdvSATMFe_integrador_XML::ConsultarSAT()
{
    return comando(QStringLiteral("ConsultarMFe"), {});
}

QString TPdvSATMFe_integrador_XML::ConsultarStatusOperacional()
{
    return comando(QStringLiteral("ConsultarStatusOperacionalMFE"), {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao()))});
}

QString TPdvSATMFe_integrador_XML::DesbloquearSAT()
{
    return comando(QStringLiteral("DesbloquearMFe"), {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao()))});
}

QString TPdvSATMFe_integrador_XML::EnviarDadosVenda(const QByteArray &dadosVenda)
{
    // The component hands sale data as UTF-8.
    return comando(QStringLiteral("EnviarDadosVenda"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())), mfePar("dadosVenda", LimparXML(QString::fromUtf8(dadosVenda))),
                    mfePar("nrDocumento", QString::number(numeroSessao()))});
}

QString TPdvSATMFe_integrador_XML::ExtrairLogs()
{
    return comando(QStringLiteral("ExtrairLogs"), {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao()))});
}

QString TPdvSATMFe_integrador_XML::TesteFimAFim(const QByteArray &dadosVenda)
{
    return comando(QStringLiteral("TesteFimAFim"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigoDeAtivacao())), mfePar("dadosVenda", LimparXML(QString::fromUtf8(dadosVenda)))});
}

QString TPdvSATMFe_integrador_XML::TrocarCodigoDeAtivacao(const QByteArray &codigoDeAtivacaoOuEmergencia, int opcao,
                                                         const QByteArray &novoCodigo)
{
    const QByteArray codigo = codigoDeAtivacaoOuEmergencia.isEmpty() ? codigoDeAtivacao() : codigoDeAtivacaoOuEmergencia;
    return comando(QStringLiteral("TrocarCodigoDeAtivacao"),
                   {mfePar("codigoDeAtivacao", mfeTexto(codigo)), mfePar("opcao", QString::number(opcao)),
                    mfePar("novoCodigo", mfeTexto(novoCodigo)), mfePar("confNovoCodigo", mfeTexto(novoCodigo))});
}

template<typename R, typename F>
R *TPdvSATMFe_integrador_XML::pagamento(const QString &nome, F chamada)
{
    fpOwner->DoLog(nome);
    fpOwner->IniciaComando();
    std::unique_ptr<R> resposta;
    try {
        resposta.reset(chamada());
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        fpOwner->FinalizaComando(QString(), false);
        throw;
    }
    fpOwner->FinalizaComando(resposta ? resposta->XML() : QString(), false);
    return resposta.release();
}

TRespostaPagamento *TPdvSATMFe_integrador_XML::EnviarPagamento(TEnviarPagamento &Pagamento)
{
    return pagamento<TRespostaPagamento>(QStringLiteral("EnviarPagamento"), [&] { return m_integrador->EnviarPagamento(Pagamento); });
}

TRespostaStatusPagamento *TPdvSATMFe_integrador_XML::EnviarStatusPagamento(TStatusPagamento &StatusPagamento)
{
    return pagamento<TRespostaStatusPagamento>(QStringLiteral("EnviarStatusPagamento"),
                                               [&] { return m_integrador->EnviarStatusPagamento(StatusPagamento); });
}

TRespostaVerificarStatusValidador *TPdvSATMFe_integrador_XML::VerificarStatusValidador(TVerificarStatusValidador &AVerificarStatusValidador)
{
    return pagamento<TRespostaVerificarStatusValidador>(QStringLiteral("VerificarStatusValidador"), [&] {
        return m_integrador->VerificarStatusValidador(AVerificarStatusValidador);
    });
}

TRetornoRespostaFiscal *TPdvSATMFe_integrador_XML::RespostaFiscal(TRespostaFiscal &ARespostaFiscal)
{
    return pagamento<TRetornoRespostaFiscal>(QStringLiteral("RespostaFiscal"),
                                             [&] { return m_integrador->RespostaFiscal(ARespostaFiscal); });
}
