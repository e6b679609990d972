// The program's wiring, moved out of the entry so a test can start the frame with it.
#include <shell/ligacao.h>

#include <shell/carregapropriedades.h>
#include <shell/editamodelodanfce.h>
#include <shell/editamodelodanfe.h>
#include <shell/servicoscadastro.h>
#include <shell/servicosfechamento.h>
#include <shell/servicosfiscais.h>
#include <shell/servicospesvenda.h>
#include <shell/servicosreceber.h>
#include <shell/trocasenha.h>

#include <access/geraocorrenciasenha.h>
#include <access/informaoperador.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <cash/movopnaofiscal.h>
#include <cloud/storeimagem.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <dav/movvendadav.h>
#include <fiscal/blocox/blocox.h>
#include <fiscal/blocox/ferblocox.h>
#include <fiscal/blocox/recepcao.h>
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/consoles/movnotafiscalnfe.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/ecfcarga.h>
#include <fiscal/ecf/ecfmemorias.h>
#include <fiscal/ecf/ecfrelprodutos.h>
#include <fiscal/ecf/ferimpressoracheque.h>
#include <fiscal/ecf/movvendascnpj.h>
#include <fiscal/ecf/relincluireducaoz.h>
#include <fiscal/email/fercolaboradoremail.h>
#include <fiscal/notas/ferinutilizanfe.h>
#include <fiscal/notas/movnotafiscal.h>
#include <fiscal/notas/movnotafiscalcce.h>
#include <fiscal/notas/movnotafiscalexcluinfe.h>
#include <fiscal/paf/cadidentificacaopafnfce.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/movregistrospafecf.h>
#include <fiscal/tributos/ecfvendasperiodo.h>
#include <fiscal/tributos/relsintegra.h>
#include <framework/formulario.h>
#include <framework/impressao.h>
#include <framework/pesvenda.h>
#include <movements/movoutrosmovtos.h>
#include <payment/cadcontacanal.h>
#include <payment/conchequeexpress.h>
#include <payment/movtef.h>
#include <payment/movtefapi.h>
#include <platform/bematech/bemamfd.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>
#include <queries/conestoquefilial.h>
#include <queries/conhistoricocliente.h>
#include <queries/conprecoproduto.h>
#include <queries/convenda.h>
#include <queries/feratualizalistanegra.h>
#include <queries/subrelatoriodinamico.h>
#include <receivables/cadlocalizacaotitulo.h>
#include <receivables/movreceber.h>
#include <receivables/movreceberocorrencia.h>
#include <registrations/cadcategoriafinanceira.h>
#include <registrations/cadcliente.h>
#include <registrations/caddocfiscal.h>
#include <registrations/cadfilial.h>
#include <registrations/cadgrupocliente.h>
#include <registrations/cadproduto.h>
#include <registrations/libcolaboradorempresaocorrencia.h>
#include <sale/conestoqueconsignado.h>
#include <sale/movvenda.h>
#include <sale/ocorrencias.h>
#include <sale/produtoinativo.h>
#include <sale/produtopreco.h>
#include <sale/servicosvenda.h>
#include <schema/downloadcdn.h>
#include <schema/progressoversao_form.h>
#include <schema/versaosistema.h>
#include <widgets/reportprinter.h>
#include <widgets/textpageprinter.h>

#include <QtCore/QDebug>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>
#include <mutex>

namespace {

// The upgrade engine's trace in the program's log: a failed step at a shop must leave its error
// in the till's log file, not only in the box the operator closed. The log flushes each message
// to the disk and an upgrade traces some four thousand lines, so the ordinary ones go in blocks:
// a block of 500, the lines before an error, and what is left when the upgrade ends.
class TraceAtualizacaoBanco {
public:
    void linha(const QString &linha)
    {
        const std::lock_guard<std::mutex> trava(m_trava);
        if (!linha.contains(QLatin1String("Erro"))) {
            m_linhas << QStringLiteral("Atualização do banco: ") + linha;
            if (m_linhas.size() >= 500)
                descarrega();
            return;
        }
        descarrega();
        qWarning().noquote() << "Atualização do banco:" << linha;
    }
    void fim()
    {
        const std::lock_guard<std::mutex> trava(m_trava);
        descarrega();
    }

private:
    void descarrega()
    {
        if (m_linhas.isEmpty())
            return;
        qInfo().noquote() << m_linhas.join(QLatin1Char('\n'));
        m_linhas.clear();
    }
    std::mutex m_trava;
    QStringList m_linhas;
};

TraceAtualizacaoBanco &traceAtualizacaoBanco()
{
    static TraceAtualizacaoBanco trace;
    return trace;
}

} // namespace

void InstalaFabricas(const TSistema &sistema)
{
    static VersaoMessagesInteraction interacao;
    TFrmDMFactories &f = TFrmDM::Factories();
    f.versaoPrograma = QString::fromLatin1(kVersaoPrograma);
    f.versao = [&sistema](const QString &versao) {
        static TProgramUpdate atualizacao(sistema, ProgramUpdateSettings::fromSystem(sistema));
        auto engine = std::make_shared<TVersaoPAF>(sistema, versao, atualizacao);
        VersaoSenhas senhas;
        senhas.normal = sistema.SenhaSYSDBA();
        senhas.autenticada = installationCredential(InstallationCredential::SysdbaPasswordAuthenticated);
        senhas.fallback = installationCredential(InstallationCredential::SysdbaPasswordServer);
        engine->setSenhas(senhas);
        engine->setInteraction(&interacao);
        engine->SetLog([](const QString &linha) { traceAtualizacaoBanco().linha(linha); });
        engine->SetLogFim([] { traceAtualizacaoBanco().fim(); });
        return engine;
    };
    f.carregaPropriedades = TPropriedades::Carrega;
    f.formulario = [] { return std::make_shared<TFormulario>(); };
    // The two card-terminal clients: stand-ins keeping their transactions under the data folder
    // ("TEF", "TefApi"), the classic one printing on the station's card tender.
    f.tef = [&sistema](const TefSettings &s) -> std::shared_ptr<TefComponent> {
        const TIniFile ini(EcfStation::caminhoIniEstacao(sistema));
        const QString forma = ini.ReadString(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtTEFCartaoECF_Text"), QString());
        return std::make_shared<TefClienteComponent>(
            std::make_unique<TefEmulator>(sistema.GetPathDataSistema() + QStringLiteral("TEF"), s.ecf, forma));
    };
    f.tefApi = [&sistema]() -> std::shared_ptr<TefApiComponent> {
        return std::make_shared<TefApiClienteComponent>(
            std::make_unique<TefApiEmulator>(sistema.GetPathDataSistema() + QStringLiteral("TefApi")));
    };
    ServicosFiscais::instalaFabricas(sistema);
}

// Screens of the libraries above the shell and what they reach of the program without depending
// on the shell: the sale screens get `venda` and F8's `fechamento` at construction, the sale
// look-up `pesVenda`.
TefLigados LigaTelas(TFrmDM &dm, ServicosFiscais &fiscais, ServicosVenda &venda, ServicosFechamento &fechamento,
                     ServicosPesVenda &pesVenda)
{
    RegistraTelasVenda(dm, venda, fechamento);
    RegistraTelasPagamento(dm);
    RegistraTelaChequeExpress(dm, venda);
    RegistraTelaPesVenda(dm, pesVenda);
    // The document printing dialog, opened by class name by every screen that prints a template;
    // its preview mails what it shows through the report e-mail tool.
    static std::unique_ptr<ReportPrinter> impressoraDocumentos;
    impressoraDocumentos = std::make_unique<ReportPrinter>(dm.Sistema(), EmailDoRelatorio(dm));
    ServicosImpressao impressao;
    impressao.dm = &dm;
    impressao.dispositivo = impressoraDocumentos.get();
    // A document whose template has no text takes the default one of the installation's store.
    impressao.buscaModeloPadrao = [](const QString &caminho) {
        RespostaModeloPadrao r;
        QString base = configuracaoInstalacao(QStringLiteral("REPORT_TEMPLATE_STORE_URL")).trimmed();
        if (base.isEmpty()) {
            r.erro = QStringLiteral("endereço da loja de modelos não configurado");
            return r;
        }
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        TUtilEndpoint::Pedido pedido;
        pedido.url = base + caminho;
        pedido.timeoutMs = 15000;
        pedido.cabecalhos << QByteArrayLiteral("Accept: */*");
        const RespostaHttp h = TUtilEndpoint::DoRequest(pedido);
        r.status = h.status;
        r.corpo = h.corpo;
        r.erro = h.erro;
        return r;
    };
    impressao.abreArquivo = [](const QString &arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    // The online store's pictures, through the local cache of which picture is a product's.
    impressao.fotoProduto = [&dm](int produto, const QString &tamanho) {
        return TControllerImagem::BuscaDoPrograma(dm, produto, tamanho);
    };
    impressao.arquivoCAEmail = configuracaoInstalacao(QStringLiteral("MAIL_CA_FILE")).trimmed();
    // The sale documents' reference prices: the counter sale's price rules of the data module.
    impressao.precoReferencia = [&dm](const PedidoPrecoReferencia &p) {
        if (!dm.LibProdutoPreco())
            dm.SetLibProdutoPreco(TLibProdutoPreco::New(dm.Conexao(), dm.Sistema()));
        return PrecoReferenciaDocumento(*dm.LibProdutoPreco(), p.pauta, p.produto, p.grade, p.varejoAtacado);
    };
    RegistraTelaImpressao(impressao);
    // The consignment stock's print options are a printing dialog of their own.
    RegistraTelaConEstoqueConsignado(dm, impressao);
    RegistraTelaTrocaSenha(dm);
    // The customer history: the main frame's Ctrl+F5 and the payment form's history button.
    RegistraTelaConHistoricoCliente(dm);
    RegistraTelaFerAtualizaListaNegra(dm);
    // The stock per branch: the menu and the product screen's F7.
    RegistraTelaConEstoqueFilial(dm);
    // The registrations reach only the cloud question and the main frame's menu.
    static ServicosCadastroPrograma cadastro;
    RegistraTelasCadastro(dm, cadastro);
    // The price look-up: the main frame's F1 (or Ctrl+F2) and the product screen's F6; its photo
    // viewer reaches the head office as the product screen's does.
    RegistraTelaConPrecoProduto(dm, cadastro);
    // The sales query the sale screens build a new sale from.
    RegistraTelaConVenda(dm);
    // Printed documents take their shared title, header and footer from RB_ITEM as they start.
    RegistraSubRelatoriosDinamicos(dm.Conexao(), dm.Sistema().GetPathUserSistemaReport());
    // The branch registration fills a branch from the state taxpayer registry.
    RegistraTelaCadFilial(dm, fiscais.consultaCadastro());
    // The customer registration, opened by name from the menu and the card contracts.
    RegistraTelaCliente(dm);
    // The customer screen's financial category and group picker, and the head office's
    // occurrences of a refused customer.
    RegistraTelaCadCategoriaFinanceira(dm);
    RegistraTelaCadGrupoCliente(dm);
    RegistraTelaLibColaboradorEmpresaOcorrencia(dm);
    // The pre-sale documents, opened from the menu.
    RegistraTelaMovVendaDAV(dm, venda);
    // The other stock movements: the menu's sale returns and the links to a movement's origin.
    RegistraTelaMovOutrosMovtos(dm, venda);
    RegistraTelasFiscais(dm, fiscais.arquivoAuxiliar());
    RegistraTelasReducaoZ(dm);
    // Bloco X: the maintenance and totalizer screens on the program's driver, and the reception
    // interface's description.
    RegistraTelasBlocoX(
        dm, [&dm](QWidget *pai) { return ServicosFiscais::criaBlocoX(dm, pai); },
        [&dm] { return dm.pArquivoAuxiliar() ? dm.pArquivoAuxiliar()->NumeroSerie20() : QString(); });
    Recepcao::RegistraRecepcaoSoap();
    RegistraTelaEcfRelProdutos(dm);
    RegistraTelaMovVendasCNPJ(dm);
    // The SPED file's warnings in the occurrences list, to read before going on.
    RegistraTelaEcfVendasPeriodo(dm, [&dm](QWidget *pai, const QStringList &linhas) {
        TFrmOcorrencias dialogo(pai, dm);
        dialogo.MemOcorrencia->setPlainText(linhas.join(QLatin1Char('\n')));
        dialogo.BtnLibera->setVisible(false);
        Messages::execModal(&dialogo);
    });
    RegistraTelaRelSintegra(dm);
    RegistraTelasCargaEcf(dm);
    RegistraTelasMemoriasEcf(dm);
    RegistraTelaIdentificacaoPAFNFCe(dm);
    RegistraTelasImpressoraCheque(dm.Sistema());
    // The fiscal-document registration in selection mode, for the two document tools.
    RegistraTelasDocumentoFiscal(dm, [&dm](QWidget *owner) { return EscolheDocumentoFiscal(owner, dm); });
    // The maker's MFD library, looked for once at the start and kept for the run.
    TDLLBemaMFD::instancia();
    // The text reports (cash statement and the others on ordinary and roll printers) print on
    // the desktop's printers and preview in a window, which mails what it shows.
    static std::unique_ptr<TextPagePrinter> impressoraTexto;
    impressoraTexto = std::make_unique<TextPagePrinter>(EmailDoTexto(dm));
    dm.RDPDocumento().SetDispositivo(impressoraTexto.get());
    RegistraTelaNFCe(dm, fiscais.emissaoNFCe());
    RegistraTelaNFe(dm);
    // The note editor: a paper consumer invoice only on a printer that is online, an inactive
    // product only with the sale's release.
    TFrmMovNotaFiscal::Servicos nota;
    EcfStation *estacao = &fiscais.estacao();
    nota.impressoraNotaConsumidor = [estacao, &dm] { return estacao->VerificaImpressoraEmLinha(*dm.pArquivoAuxiliar()); };
    nota.produtoInativo = [&dm, &venda](int produto, QString *obs) {
        return VerificaProdutoInativo(dm.Conexao(), dm.QryPropriedade(), produto, obs, nullptr, QString(), venda,
                                      dm.Sistema());
    };
    RegistraTelaNotaFiscal(dm, nota);
    // The note editor's F4 dialogs (cancelling, voiding, annulling) and its F10 correction letters.
    RegistraTelasAnulacaoNota(dm, venda.cancelamentoCupom());
    RegistraTelaCCe(dm);
    RegistraEditaModeloDanfce(dm);
    RegistraEditaModeloDanfe(dm);
    // The TEF API client's dialogs, receipts and administrative menu.
    static std::unique_ptr<TTefApiPrograma> tefApi;
    tefApi.reset();
    tefApi = std::make_unique<TTefApiPrograma>(dm);
    tefApi->RegistraTela();
    fechamento.DefineTefApi(tefApi.get());
    // The classic TEF client's handlers and "TEF - funções administrativas".
    static std::unique_ptr<TTefPrograma> tef;
    tef.reset();
    tef = std::make_unique<TTefPrograma>(dm);
    tef->RegistraTela();
    return {tefApi.get(), tef.get()};
}

void LigaTelasCaixa(TFrmDM &dm, ServicosCaixa &caixa)
{
    RegistraTelasCaixa(dm, caixa);
    // The receivables screen prints with the till's printer work, settles through the station's
    // TEF clients and checks its debtors with the registrations.
    static std::unique_ptr<ServicosReceberPrograma> receber;
    receber = std::make_unique<ServicosReceberPrograma>(dm, caixa);
    RegistraTelaMovReceber(dm, *receber);
    RegistraTelaCadLocalizacaoTitulo(dm);
    RegistraTelaMovReceberOcorrencia(dm);
}
