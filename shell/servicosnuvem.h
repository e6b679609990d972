// The maker's cloud SOAP service behind the start screen's update check and the version history,
// through the data module's handle, installed by the program for its whole run.
#pragma once

#include <schema/historicoversao.h>
#include <shell/acesso_rules.h>

#include <functional>

class ServicosNuvem : public AtualizacaoService, public VersaoSistemaService {
public:
    // `servico`: the data module's handle (null while it has none: each call fails).
    explicit ServicosNuvem(std::function<dodedadorezevSoap *()> servico);
    ~ServicosNuvem() override;
    ServicosNuvem(const ServicosNuvem &) = delete;
    ServicosNuvem &operator=(const ServicosNuvem &) = delete;

    AzureAtualizacao GetAtualizacao(const AzureAtualizacao &pedido) override;
    // The versions' release notes in the order the service sent them.
    QStringList GetVersaoSistema(const AzureVersaoSistema &request) override;
    QString GetDescricaoVersao(const QString &sistema, const QString &versao) override;

private:
    dodedadorezevSoap &servico();

    std::function<dodedadorezevSoap *()> m_servico;
};
