#include <shell/servicosnuvem.h>

#include <cloud/webservice.h>
#include <platform/pdverror.h>

ServicosNuvem::ServicosNuvem(std::function<dodedadorezevSoap *()> servico) : m_servico(std::move(servico))
{
    setAtualizacaoService(this);
    setVersaoSistemaService(this);
}

ServicosNuvem::~ServicosNuvem()
{
    if (atualizacaoService() == this)
        setAtualizacaoService(nullptr);
    if (versaoSistemaService() == this)
        setVersaoSistemaService(nullptr);
}

dodedadorezevSoap &ServicosNuvem::servico()
{
    dodedadorezevSoap *s = m_servico ? m_servico() : nullptr;
    if (!s)
        throw PdvError(QStringLiteral("Serviço em nuvem não instalado."));
    return *s;
}

AzureAtualizacao ServicosNuvem::GetAtualizacao(const AzureAtualizacao &pedido)
{
    return servico().GetAtualizacao(pedido);
}

QStringList ServicosNuvem::GetVersaoSistema(const AzureVersaoSistema &request)
{
    QStringList textos;
    for (const AzureVersaoSistema &v : servico().GetVersaoSistema(request))
        textos << v.descricao.value_or(QString());
    return textos;
}

QString ServicosNuvem::GetDescricaoVersao(const QString &sistema, const QString &versao)
{
    return servico().GetDescricaoVersao(sistema, versao);
}
