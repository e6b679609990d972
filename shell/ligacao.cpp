// The program's wiring, moved out of the entry so a test can start the frame with it.
#include <shell/ligacao.h>

#include <shell/carregapropriedades.h>
#include <shell/servicosfechamento.h>
#include <shell/servicosfiscais.h>

#include <access/informaoperador.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <core/dm.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_cancelacupom.h>
#include <framework/addcoluna.h>
#include <framework/formulario.h>
#include <framework/pesvenda.h>
#include <framework/selfiltro.h>
#include <sale/movvenda.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvendacancela.h>
#include <sale/produtoinativo.h>
#include <schema/downloadcdn.h>
#include <schema/progressoversao_form.h>
#include <schema/versaosistema.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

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

} // namespace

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

// Screens of the libraries above the shell, and the hooks through which they reach the gate and
// the printer station without depending on the shell.
void LigaTelas(TFrmDM &dm, ServicosFiscais &fiscais, ServicosFechamento &fechamento)
{
    RegistraTelasVenda(fechamento);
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
