#include <payment/pagamentovenda.h>
#include <payment/movvendacondicao.h>
#include <payment/movvendacondicao_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <sale/movvenda.h>
#include <sale/movvenda_rules.h>

TPagamentoVendaTelas::TPagamentoVendaTelas(TFrmDM &dm, TFrmMovVenda &tela, std::unique_ptr<PagamentoVenda> pagamento)
    : m_dm(dm), m_tela(tela), m_pagamento(std::move(pagamento))
{
}

TPagamentoVendaTelas::~TPagamentoVendaTelas() = default;

bool TPagamentoVendaTelas::Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha)
{
    TMovVendaRules &venda = m_tela.Rules();
    TMovVendaCondicaoRules rules(m_dm.Conexao(), m_dm.QryPropriedade(), parametro,
                                 venda.CDSCadastro().FieldByName(QStringLiteral("MOV_DTE"))->AsDate(),
                                 m_tela.Servicos(), venda.mOcorrenciaSenha);
    rules.Carrega();
    TFrmMovVendaCondicao tela(&m_tela, rules);
    if (Messages::execModal(&tela) != QDialog::Accepted)
        return false;
    escolha = rules.Escolha();
    return true;
}

bool TPagamentoVendaTelas::Pagamento(TMovVendaRules &venda, TMovVendaParcelas &parcelas)
{
    return m_pagamento->Pagamento(venda, parcelas);
}

Currency TPagamentoVendaTelas::Acrescimo() const { return m_pagamento->Acrescimo(); }
Currency TPagamentoVendaTelas::Frete() const { return m_pagamento->Frete(); }
Currency TPagamentoVendaTelas::Desconto() const { return m_pagamento->Desconto(); }
QString TPagamentoVendaTelas::NomeCliente() const { return m_pagamento->NomeCliente(); }
QString TPagamentoVendaTelas::Colaborador() const { return m_pagamento->Colaborador(); }
bool TPagamentoVendaTelas::TransacoesTef() const { return m_pagamento->TransacoesTef(); }
