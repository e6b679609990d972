// The program's services of the sale screen: the access gate and the operator dialog on the data
// module's connection, the PAF auxiliary file of the fiscal services and the price-list chooser.
#pragma once

#include <sale/servicosvenda.h>

class ServicosFiscais;
class TFrmDM;

// ServicosVendaPrograma: built once by the program next to the fiscal services (shell/main.cpp)
// and handed to RegistraTelasVenda through LigaTelas; both it refers to outlive every screen.
// The customer and product registrations are not in the program yet: their choosers answer
// "cancelled" and write why to the log.
class ServicosVendaPrograma : public ServicosVenda {
public:
    ServicosVendaPrograma(TFrmDM &dm, ServicosFiscais &fiscais);

    bool pedeSenhaGerente(const QString &titulo) override;
    bool autorizaOperacao(const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                          TListaOcorrencia *ocorrencias) override;
    PafAuxiliaryFile &arquivoAuxiliar() override;
    bool informaOperador(const QString &titulo, QString &operador) override;
    bool selecionaCliente(const QString &busca, TClienteEscolhido &escolhido) override;
    bool escolheListaPreco(int padrao, int &EPT_PAT, QString &EPT_SIT) override;
    void abreCadastroCliente(const QString &tipo, const QString &inscricao) override;
    bool selecionaProduto(int &PRO_COD) override;

private:
    TFrmDM &m_dm;
    ServicosFiscais &m_fiscais;
};
