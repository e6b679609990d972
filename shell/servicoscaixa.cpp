#include <shell/servicoscaixa.h>
#include <fiscal/movestoquediario.h>
#include <QtWidgets/QApplication>

#include <shell/servicosfiscais.h>
#include <shell/telaspendentes.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/dm.h>
#include <core/messages.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

namespace {

bool semCadastro(const char *tela, const QString &caption)
{
    qWarning().noquote() << "Caixa:" << tela << "não está disponível neste programa; a escolha foi cancelada.";
    Messages::information(TelasPendentes::aviso(caption));
    return false;
}

} // namespace

EcfStation &ServicosCaixaPrograma::estacao() { return m_fiscais.estacao(); }

PafAuxiliaryFile &ServicosCaixaPrograma::arquivoAuxiliar() { return m_fiscais.arquivoAuxiliar(); }

bool ServicosCaixaPrograma::pedeSenhaGerente(const QString &titulo) { return PedeSenhaGerente(m_dm.Conexao(), titulo); }

void ServicosCaixaPrograma::abreEstoqueDiario(const QDateTime &dataHoraECF)
{
    TFrmMovEstoqueDiario::Executa(QApplication::activeWindow(), dataHoraECF, m_dm.writeTransaction());
}

bool ServicosCaixaPrograma::selecionaPlano(QWidget *, PlanoEscolhido &)
{
    return semCadastro("TFrmCadPlano", QStringLiteral("Plano de contas"));
}

bool ServicosCaixaPrograma::selecionaCliente(QWidget *, ClienteCheque &)
{
    return semCadastro("TFrmCadCliente", QStringLiteral("Clientes"));
}

bool ServicosCaixaPrograma::selecionaVendedor(QWidget *, VendedorEscolhido &)
{
    return semCadastro("TFrmCadVendedor", QStringLiteral("Vendedores"));
}
