// Entry of the till program: the fiscal kit check, one copy per station, the data module, the
// start screen and then the main frame.
#include <access/senhagerenteautorizacao.h>
#include <payment/cashback.h>
#include <payment/movtef.h>
#include <payment/movtefapi.h>
#include <payment/servicossaldo.h>
#include <registrations/cadcliente.h>
#include <shell/acesso.h>
#include <shell/carregapropriedades.h>
#include <shell/docfiscais.h>
#include <shell/esperaprograma.h>
#include <shell/instancia.h>
#include <shell/ligacao.h>
#include <shell/principal.h>
#include <shell/servicoscaixa.h>
#include <shell/servicosfechamento.h>
#include <shell/servicosfiscais.h>
#include <shell/servicosnuvem.h>
#include <shell/servicospesvenda.h>
#include <shell/servicosvenda.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/log.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_md5paf.h>
#include <widgets/messagedialogs.h>

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <memory>

namespace {

// The run from the kit check to the end of the main frame; true when the frame asked for a
// restart, which starts only after this copy has let go of the station.
int executa(QApplication &app, bool &reiniciar)
{
    TSistema &sistema = *TSistema::GetInstance();
    {
        DocFiscaisAmbientePrograma ambienteKit(sistema);
        TDocFiscais kit(sistema, ambienteKit);
        if (!kit.validaVersao({1, 2}))
            return 0;
    }

    TInstaciaSistema instancia(sistema);
    if (instancia.CodigoHandle() == 0)
        return 0;
    if (!instancia.Validacao()) {
        // The first copy is in front already; this one says why it does not open and ends.
        AvisaCopiaEmExecucao(instancia.nomeAplicacao());
        return 1;
    }
    QObject::connect(&instancia, &TInstaciaSistema::raiseRequested, &app, TrazJanela);

    const QString nome = sistema.GetNomeSistema();
    QApplication::setApplicationName(nome);
    QApplication::setApplicationDisplayName(nome);

    InstalaFabricas(sistema);
    std::unique_ptr<TFrmDM> dm;
    try {
        dm = std::make_unique<TFrmDM>(sistema);
    } catch (const std::exception &) {
        Messages::caughtError();
        return 1;
    }
    TPropriedades::DefineCampos(dm->QryPropriedade());
    // The authorization gate's remote request names the branch of this module's settings row.
    DialogosAutorizacaoPrograma dialogosAutorizacao(*dm);
    TAutorizacaoRules autorizacao(dialogosAutorizacao);
    dm->SetAutorizador(&autorizacao);
    const auto semGate = qScopeGuard([&dm] { dm->SetAutorizador(nullptr); });
    // The update check and the version history ask the cloud through the module's handle.
    ServicosNuvem nuvem([&dm] { return dm->WebService(); });
    ServicosFiscais fiscais(*dm);
    ServicosVendaPrograma venda(*dm, autorizacao, fiscais);
    // The gift card, cashback, mall and online-store services every coupon cancel reverses.
    TServicosSaldo saldo(*dm);
    ServicosFechamento fechamento(*dm, autorizacao, fiscais.arquivoAuxiliar(), saldo, &fiscais.estacao());
    // The mall authenticates the sales of a shop in a mall (PRS_UTDS 3) through its own client.
    ServicosPesVenda pesVenda(*dm, autorizacao, saldo, &saldo.ClienteIbasi());
    venda.DefineServicosSaldo(&saldo);
    fechamento.DefineServicosSaldo(&saldo);
    fechamento.DefineEmissaoNFCe(&fiscais.emissaoNFCe());
    // The customer list's "Saldo cashback" asks the platform of PRS_PCSB.
    TFrmDM::Factories().saldoCashbackCliente = [&saldo](const QString &razao, const QString &inscricao) {
        const int plataforma = Propriedades(saldo.Dm().QryPropriedade()).inteiro(QStringLiteral("PRS_PCSB"));
        const TVORetornoSaldoViruda r = saldo.Plataforma().Saldo(plataforma, inscricao);
        if (!r.Sucesso)
            return r.Erro;
        return QStringLiteral("Saldo de cashback do cliente ") + razao + QStringLiteral(" é de R$ ")
               + FormatFloat(QStringLiteral(",0.00"), r.SaldoCliente);
    };
    const TefLigados tef = LigaTelas(*dm, fiscais, venda, fechamento, pesVenda);
    ServicosCaixaPrograma caixa(*dm, fiscais, pesVenda);
    LigaTelasCaixa(*dm, caixa);
    // The program files' digests are read once the main frame is painted (its first exposure
    // starts them), so the start screen and the frame do not share the processor with a whole
    // read of every file.

    AcessoServicosPrograma servicosAcesso(dm->Sistema());
    {
        TFrmAcesso acesso(*dm, 1, nullptr, servicosAcesso);
        if (Messages::execModal(&acesso) != QDialog::Accepted)
            return 0;
    }

    TFrmAcesso splash(*dm, 0, nullptr, servicosAcesso);
    splash.show();
    splash.repaint();
    QApplication::processEvents();
    // The TEF API wiring the screens' registration made.
    TFrmPrincipalPAF principal(*dm, fiscais, saldo, autorizacao, tef.tefApi);
    tef.tef->DefinePrincipal(&principal);
    const auto semPrincipal = qScopeGuard([&tef] { tef.tef->DefinePrincipal(nullptr); });
    principal.showMaximized();
    splash.hide();
    const int rc = QApplication::exec();
    reiniciar = principal.reiniciarAoSair();
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    TAplicacaoPDV app(argc, argv);
    // From here on every warning and every failure after a commit lands in the till's log file.
    ProgramLog::install();
    MessageDialogs dialogs;
    Messages::setService(&dialogs);
    // Every integrator request without a screen of its own, and every post to the authority,
    // shows its wait here.
    TEsperaPrograma espera;
    TPdvIntegrador::DefineEsperaPrograma(&espera);
    TEsperaExterna::DefinePrograma(&espera);
    const auto semEspera = qScopeGuard([] {
        TPdvIntegrador::DefineEsperaPrograma(nullptr);
        TEsperaExterna::DefinePrograma(nullptr);
    });
    bool reiniciar = false;
    const int rc = executa(app, reiniciar);
    if (reiniciar)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    return rc;
}
