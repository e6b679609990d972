// The program's wiring, moved out of the entry so a test can start the frame with it.
#include <shell/ligacao.h>

#include <shell/carregapropriedades.h>
#include <shell/servicosfechamento.h>
#include <shell/servicosfiscais.h>
#include <shell/trocasenha.h>

#include <access/informaoperador.h>
#include <access/geraocorrenciasenha.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <core/dm.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_cancelacupom.h>
#include <framework/addcoluna.h>
#include <framework/formulario.h>
#include <framework/pesvenda.h>
#include <framework/selfiltro.h>
#include <sale/movvenda.h>
#include <schema/downloadcdn.h>
#include <schema/progressoversao_form.h>
#include <schema/versaosistema.h>

void InstalaFabricas()
{
    static VersaoMessagesInteraction interacao;
    static TProgramUpdate atualizacao(ProgramUpdateSettings::fromSystem());
    TFrmDMFactories &f = TFrmDM::Factories();
    f.versaoPrograma = QString::fromLatin1(kVersaoPrograma);
    f.versao = [](const QString &versao) {
        auto engine = std::make_shared<TVersaoPAF>(versao);
        VersaoSenhas senhas;
        senhas.normal = TSistema::GetInstance()->SenhaSYSDBA();
        senhas.autenticada = installationCredential(InstallationCredential::SysdbaPasswordAuthenticated);
        senhas.fallback = installationCredential(InstallationCredential::SysdbaPasswordServer);
        engine->setSenhas(senhas);
        engine->setInteraction(&interacao);
        atualizacao.install(*engine);
        return engine;
    };
    f.carregaPropriedades = TPropriedades::Carrega;
    f.formulario = [] { return std::make_shared<TFormulario>(); };
    ServicosFiscais::instalaFabricas();
}

// Screens of the libraries above the shell and what they reach of the program without depending
// on the shell: the sale screens get `venda` and F8's `fechamento` at construction.
void LigaTelas(TFrmDM &dm, ServicosFiscais &fiscais, ServicosVenda &venda, ServicosFechamento &fechamento)
{
    RegistraTelasVenda(venda, fechamento);
    RegistraTelaPesVenda();
    RegistraTelaTrocaSenha();
    TFrmPesVenda::Servicos pesVenda;
    pesVenda.autorizaVenda = [&dm](const QString &titulo, const QString &tipo) {
        return Autorizacao::instance().AutorizaVenda(dm.Conexao(), titulo, tipo);
    };
    // The look-up's reversal: the last coupon of this printer and its sale, in one transaction.
    pesVenda.estornaVenda = [&dm](const PesVendaEstorno &estorno) {
        if (!dm.ECF() || !dm.pArquivoAuxiliar())
            return false;
        CouponCancellation cancelamento(dm.writeTransaction(), *dm.ECF(), dm.QryPropriedade(),
                                        dm.pArquivoAuxiliar()->NumeroSerie20());
        try {
            return cancelamento.CancelaMovimento(estorno.motivo, estorno.movCod);
        } catch (const ECancelaMovimento &) {
            Messages::caughtError();
            return false;
        }
    };
    TFrmPesVenda::SetServicos(pesVenda);
    TFrmAddColuna::Instala();
    InstalaDialogoSelecao();
    TFrmMovVenda::SetEstacao(&fiscais.estacao());
}
