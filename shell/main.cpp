// Entry of the till program: the fiscal kit check, one copy per station, the data module, the
// start screen and then the main frame.
#include <shell/acesso.h>
#include <shell/carregapropriedades.h>
#include <shell/docfiscais.h>
#include <access/informaoperador.h>
#include <shell/instancia.h>
#include <shell/principal.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <shell/servicosfiscais.h>

#include <core/dm.h>
#include <core/log.h>
#include <widgets/messagedialogs.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/addcoluna.h>
#include <framework/formulario.h>
#include <framework/pesvenda.h>
#include <framework/selfiltro.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_cancelacupom.h>
#include <fiscal/dm_md5paf.h>
#include <access/geraocorrenciasenha.h>
#include <sale/movvenda.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvendacancela.h>
#include <sale/produtoinativo.h>
#include <schema/downloadcdn.h>
#include <schema/progressoversao_form.h>
#include <schema/versaosistema.h>

#include <core/sqlquery.h>

#include <QtCore/QProcess>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
#include <memory>

namespace {

// The window a second copy brings to the front: the open dialog, else the main frame.
void trazJanela()
{
    QWidget *janela = QApplication::activeModalWidget();
    if (!janela) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (!janela || w->inherits("QMainWindow")))
                janela = w;
    }
    if (!janela)
        return;
    janela->showNormal();
    janela->raise();
    janela->activateWindow();
}

void instalaFabricas()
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

// The price-list choice of a sale opening a coupon: the shop's lists, the station's default one
// preselected, so Enter takes it. The price-list registration is not built yet; this choice
// stands for its selection mode until it is.
bool escolheListaPreco(FbDatabase &db, int padrao, int &EPT_PAT, QString &EPT_SIT)
{
    QDialog d(TFrmMovVenda::Instancia());
    d.setObjectName(QStringLiteral("FrmEscolhePauta"));
    d.setWindowTitle(QStringLiteral("Pauta"));
    auto *lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("LstPauta"));
    TSQLQuery q(db);
    q.SetCommandText(QStringLiteral("select EPT_PAT, EPT_NOM, EPT_SIT from PAUTA order by EPT_PAT"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int pat = q.FieldByName(QStringLiteral("EPT_PAT"))->AsInteger();
        const QString sit = q.FieldByName(QStringLiteral("EPT_SIT"))->AsString().trimmed();
        auto *item = new QListWidgetItem(QStringLiteral("%1 - %2%3")
                                             .arg(pat)
                                             .arg(q.FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed(),
                                                  sit == QLatin1String("A") ? QString() : QStringLiteral(" (inativa)")),
                                         lista);
        item->setData(Qt::UserRole, pat);
        item->setData(Qt::UserRole + 1, sit);
        if (pat == padrao || lista->count() == 1)
            lista->setCurrentItem(item);
    }
    q.Close();
    if (lista->count() == 0) {
        Messages::information(QStringLiteral("Nenhuma pauta cadastrada!"));
        return false;
    }
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemActivated, &d, &QDialog::accept);
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(lista);
    layout->addWidget(botoes);
    lista->setFocus();
    if (Messages::execModal(&d) != QDialog::Accepted || !lista->currentItem())
        return false;
    EPT_PAT = lista->currentItem()->data(Qt::UserRole).toInt();
    EPT_SIT = lista->currentItem()->data(Qt::UserRole + 1).toString();
    return true;
}

// Screens of the libraries above the shell, and the hooks through which they reach the gate and
// the printer station without depending on the shell.
void ligaTelas(TFrmDM &dm, ServicosFiscais &fiscais)
{
    RegistraTelasVenda();
    RegistraTelaPesVenda();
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
    TMovVendaEntrada::TServicos &entrada = TMovVendaEntrada::Servicos();
    entrada.arquivoAuxiliar = &fiscais.arquivoAuxiliar();
    entrada.escolheListaPreco = [&dm](int padrao, int &pat, QString &sit) {
        return escolheListaPreco(dm.Conexao(), padrao, pat, sit);
    };
    entrada.pedeSenhaGerente = [&dm](const QString &titulo) {
        return Autorizacao::instance().PedeSenhaGerente(dm.Conexao(), titulo);
    };
    entrada.autorizaOperacao = [&dm](const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                                     TListaOcorrencia *ocorrencias) {
        return Autorizacao::instance().AutorizaOperacao(dm.Conexao(), chave, descricao, tipo, 0, resumo, ocorrencias,
                                                        QString());
    };
    // The item cancel's gate with the sale's occurrences, the operator dialog and the coupon cancel.
    TMovVendaCancela::TServicos &cancela = TMovVendaCancela::Servicos();
    cancela.autorizaOperacao = [&dm](const QString &chave, const QString &descricao, const QString &resumo,
                                     TListaOcorrencia &ocorrencias, int tipo) {
        return Autorizacao::instance().AutorizaOperacao(dm.Conexao(), chave, descricao, tipo, 0, resumo, &ocorrencias,
                                                        QString());
    };
    cancela.informaOperador = [&dm](const QString &titulo, QString &operador) {
        TFrmInformaOperador dialogo(TFrmMovVenda::Instancia(), QString(), QString(), &dm.Conexao());
        dialogo.setWindowTitle(titulo);
        if (Messages::execModal(&dialogo) != QDialog::Accepted)
            return false;
        operador = dialogo.EdtOperador->text().trimmed();
        return true;
    };
    cancela.cancelaCupom = [&dm](const QString &motivo, int movimento, const QString &) {
        if (!dm.ECF() || !dm.pArquivoAuxiliar())
            return false;
        CouponCancellation cancelamento(dm.writeTransaction(), *dm.ECF(), dm.QryPropriedade(),
                                        dm.pArquivoAuxiliar()->NumeroSerie20());
        try {
            return cancelamento.CancelaCupom(motivo, movimento);
        } catch (const ECancelaMovimento &) {
            Messages::caughtError();
            return false;
        }
    };
    // A close that fails after the coupon was printed cancels it through the main frame's cancel;
    // the sale's release notes are written inside the closing transaction.
    TMovVendaFinaliza::TServicos &finaliza = TMovVendaFinaliza::Servicos();
    finaliza.cancelaCupomErro = [&dm](int movimento) {
        if (!dm.ECF() || !dm.pArquivoAuxiliar())
            return;
        CouponCancellation cancelamento(dm.writeTransaction(), *dm.ECF(), dm.QryPropriedade(),
                                        dm.pArquivoAuxiliar()->NumeroSerie20());
        try {
            cancelamento.CancelaCupom(QString(), movimento);
        } catch (const ECancelaMovimento &) {
            Messages::caughtError();
        }
    };
    finaliza.gravaOcorrencias = [](FbTransaction &tr, const TListaOcorrencia &lista, int periodo, const QDate &data,
                                   int caixa) { GravaOcorrencias(tr, lista, periodo, data, caixa); };
    ProdutoInativoPortao &portao = ProdutoInativoPortao::instalado();
    portao.pedeSenhaGerente = [&dm](const QString &titulo) {
        return Autorizacao::instance().PedeSenhaGerente(dm.Conexao(), titulo);
    };
    portao.autorizaOperacao = [&dm](const QString &propriedade, const QString &descricao,
                                    const QString &resumoVenda, TListaOcorrencia &ocorrencias) {
        return Autorizacao::instance().AutorizaOperacao(dm.Conexao(), propriedade, descricao, 0, 0, resumoVenda,
                                                        &ocorrencias, QString());
    };
}

// The run from the kit check to the end of the main frame; true when the frame asked for a
// restart, which starts only after this copy has let go of the station.
int executa(QApplication &app, bool &reiniciar)
{

    {
        TDocFiscais kit;
        if (!kit.validaVersao({1, 2}))
            return 0;
    }

    TInstaciaSistema instancia;
    if (instancia.CodigoHandle() == 0)
        return 0;
    if (!instancia.Validacao())
        return 0;
    QObject::connect(&instancia, &TInstaciaSistema::raiseRequested, &app, trazJanela);

    const QString nome = TSistema::GetInstance()->GetNomeSistema();
    QApplication::setApplicationName(nome);
    QApplication::setApplicationDisplayName(nome);

    instalaFabricas();
    std::unique_ptr<TFrmDM> dm;
    try {
        dm = std::make_unique<TFrmDM>();
    } catch (const std::exception &) {
        Messages::caughtError();
        return 1;
    }
    TPropriedades::DefineCampos(dm->QryPropriedade());
    ServicosFiscais fiscais(*dm);
    ligaTelas(*dm, fiscais);
    // The program files' digests are read while the operator looks at the start screen.
    if (fiscais.arquivoAuxiliar().TipoPDV() == 0)
        fiscais.md5().PreparaDigestos();

    {
        TFrmAcesso acesso(*dm, 1);
        if (Messages::execModal(&acesso) != QDialog::Accepted)
            return 0;
    }

    TFrmAcesso splash(*dm, 0);
    splash.show();
    splash.repaint();
    QApplication::processEvents();
    TFrmPrincipalPAF principal;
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
    bool reiniciar = false;
    const int rc = executa(app, reiniciar);
    if (reiniciar)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    return rc;
}
