/*
 * Holds a process-wide list of SOAP interface descriptions behind one mutex: RegistraRecepcaoSoap
 * fills it and InterfaceRegistrada hands out pointers into it. The list grows in one place and at
 * most once, so a pointer given out is not moved by a later append.
 */
#include <fiscal/blocox/recepcao.h>

#include <QtCore/QMutex>

namespace {

QMutex g_mutex;
// The list is built on first use; both callers take g_mutex before they touch it.
QList<InterfaceSoap> &registro()
{
    static QList<InterfaceSoap> r;
    return r;
}

} // namespace

// Exact, case-sensitive match; the pointer leads into operacoes and lasts while that list is
// unchanged.
const OperacaoSoap *InterfaceSoap::operacao(const QString &n) const
{
    for (const OperacaoSoap &o : operacoes)
        if (o.nome == n)
            return &o;
    return nullptr;
}

namespace Recepcao {

void RegistraRecepcaoSoap()
{
    QMutexLocker l(&g_mutex);
    // Checked under the same lock as the append, so two threads cannot both register it.
    for (const InterfaceSoap &i : std::as_const(registro()))
        if (i.nome == QLatin1String("RecepcaoSoap"))
            return;
    InterfaceSoap i;
    i.nome = QStringLiteral("RecepcaoSoap");
    // The service's generic default namespace.
    i.espacoNomes = QStringLiteral("http://tempuri.org/");
    i.codificacao = QStringLiteral("utf-8");
    i.estiloDocumento = true;
    const QString texto = QStringLiteral("string");
    i.operacoes = {
        {QStringLiteral("Consultar"), {{QStringLiteral("pRecibo"), texto}}, texto, QStringLiteral("ConsultarResult")},
        {QStringLiteral("Enviar"), {{QStringLiteral("pXmlZipado"), QStringLiteral("base64Binary")}}, texto,
         QStringLiteral("EnviarResult")},
        {QStringLiteral("Validar"),
         {{QStringLiteral("pValidarPafEcfEEcf"), QStringLiteral("boolean")},
          {QStringLiteral("pValidarAssinaturaDigital"), QStringLiteral("boolean")},
          {QStringLiteral("pXml"), texto}},
         texto, QStringLiteral("ValidarResult")},
        {QStringLiteral("ConsultarSituacaoPafEcf"), {{QStringLiteral("pXml"), texto}}, texto,
         QStringLiteral("ConsultarSituacaoPafEcfResult")},
    };
    registro().append(i);
}

const InterfaceSoap *InterfaceRegistrada(const QString &nome)
{
    QMutexLocker l(&g_mutex);
    for (const InterfaceSoap &i : std::as_const(registro()))
        if (i.nome == nome)
            return &i;
    return nullptr;
}

} // namespace Recepcao
