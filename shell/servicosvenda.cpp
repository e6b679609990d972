/*
 * Serves the sale screen by passing each request to the module that can answer it: the gate, the
 * registrations opened as pick lists, the fiscal checks and a customer validator that can ask the
 * head office. Between calls it keeps the current validator with its document, the open sale
 * screen, and an NF-e screen prepared by a check. verificaCamposNFe has to run before
 * mostraTelaNFe, which shows that prepared screen and then drops it. DefineServicosSaldo decides
 * whether the cashback, coupon cancel and mall client requests reach a real service. Screens
 * opened by class name are first looked up among the registered factories.
 */
#include <QtWidgets/QApplication>
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/consoles/movnotafiscalnfe.h>
#include <fiscal/notas/movnotafiscal.h>
#include <fiscal/notas/verificacamposnota.h>
#include <fiscal/paf/movestoquediario.h>
#include <shell/servicosvenda.h>

#include <shell/servicosfiscais.h>

#include <access/informaoperador.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <core/conexaomatriz.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <payment/servicossaldo.h>
#include <platform/cheque/impressoracheque.h>
#include <queries/montaresumovenda.h>
#include <registrations/cadcliente.h>
#include <registrations/cadpauta_rules.h>
#include <registrations/validacliente.h>
#include <sale/movvenda.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendavaloritem.h>
#include <sale/notafiscaldav.h>
#include <shell/cadpropriedade_rules.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtWidgets/QDialog>

#include <memory>

// The values land in settings owned by the sale classes, not in this service, so they hold for the
// whole program. A later edit of the file has no effect until this function runs again.
void CarregaOpcoesInstalacao(const QString &iniEstacao)
{
    const TIniFile ini(iniEstacao);
    const QString secao = QStringLiteral("Instalacao");
    TMovVendaRules::VendedorUnicoNoCaixa() = ini.ReadBool(secao, QStringLiteral("VendedorUnicoNoCaixa"), true);
    TMovVendaItens::DescricaoItemComCor() = ini.ReadBool(secao, QStringLiteral("DescricaoItemComCor"), false);
    PromocaoItemSemValor() = ini.ReadBool(secao, QStringLiteral("PromocaoItemSemValor"), false);
    TMovVendaFechamento::IdentificaConsumidorNoCupomPadrao() =
        ini.ReadBool(secao, QStringLiteral("IdentificaConsumidorNoCupom"), false);
}

ServicosVendaPrograma::ServicosVendaPrograma(TFrmDM &dm, Autorizacao &autorizacao, ServicosFiscais &fiscais)
    : m_dm(dm), m_autorizacao(autorizacao), m_fiscais(fiscais)
{
    // The fiscal services must already have their station here, since its file path is read during
    // construction.
    CarregaOpcoesInstalacao(m_fiscais.estacao().iniEstacao());
}

// Defined here, where TValidaCliente is complete; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
ServicosVendaPrograma::~ServicosVendaPrograma() = default;

bool ServicosVendaPrograma::pedeSenhaGerente(const QString &titulo)
{
    return m_autorizacao.PedeSenhaGerente(m_dm.Conexao(), titulo);
}

bool ServicosVendaPrograma::autorizaOperacao(const QString &chave, int tipo, const QString &descricao,
                                             const QString &resumo, TListaOcorrencia *ocorrencias)
{
    // The gate takes the description before the type, the reverse of this method's own parameter
    // order.
    return m_autorizacao.AutorizaOperacao(m_dm.Conexao(), chave, descricao, tipo, 0, resumo, ocorrencias, QString());
}

PafAuxiliaryFile &ServicosVendaPrograma::arquivoAuxiliar()
{
    return m_fiscais.arquivoAuxiliar();
}

EcfStation *ServicosVendaPrograma::estacao() { return &m_fiscais.estacao(); }

void ServicosVendaPrograma::telaVendaAberta(QWidget *tela)
{
    m_telaVenda = tela;
}

bool ServicosVendaPrograma::informaOperador(const QString &titulo, QString &operador)
{
    // Once the sale screen is gone the QPointer is null, the cast gives null as well, and the
    // dialog simply opens without a parent.
    TFrmInformaOperador dialogo(qobject_cast<QWidget *>(m_telaVenda.data()), m_dm, QString());
    dialogo.setWindowTitle(titulo);
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's operator as it was. An
    // accepted blank field gives an empty text together with true.
    operador = dialogo.EdtOperador->text().trimmed();
    return true;
}

// The price-list choice of a sale: the price-list registration as a look-up of the ordinary
// lists ("N"), standing on the station's default list, so Enter takes it.
bool ServicosVendaPrograma::escolheListaPreco(int padrao, int &EPT_PAT, QString &EPT_SIT)
{
    // One list to offer: it is the sale's, with no question.
    if (const auto unica = CadPautaRules::UnicaPauta(m_dm.Conexao(), QStringLiteral("N"))) {
        // The station's default list is not consulted on this path: with a single list on offer,
        // that one is taken even when `padrao` names another.
        EPT_PAT = unica->first;
        EPT_SIT = unica->second;
        return true;
    }
    const QString classe = QStringLiteral("TFrmCadPauta");
    // The registration lives in a library that may not be linked in. Without its factory the
    // choice fails like a cancelled one, and both outputs stay untouched.
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning() << "Venda: a escolha de pautas não está disponível neste programa.";
        return false;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = qobject_cast<QWidget *>(m_telaVenda.data());
    parametro.Parametro = QStringLiteral("N");
    parametro.Parametro2 = QString::number(padrao);
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(classe, parametro);
    if (!lista)
        return false;
    // The choice is the current row of the chooser's dataset, so it has to be read while `lista`
    // still owns the screen.
    EPT_PAT = lista->CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsInteger();
    EPT_SIT = lista->CDSCadastro->FieldByName(QStringLiteral("EPT_SIT"))->AsString().trimmed();
    return true;
}

// The customer registration as a pick list and on one customer.
bool ServicosVendaPrograma::selecionaCliente(const QString &busca, TClienteEscolhido &escolhido)
{
    ClienteEscolhidoCadastro c;
    if (!EscolheCliente(QApplication::activeWindow(), m_dm, busca, c))
        return false;
    // The fields are copied only after a confirmed choice; a cancelled one leaves `escolhido`
    // unchanged.
    escolhido.CLI_TIP = c.CLI_TIP;
    escolhido.CLI_INF = c.CLI_INF;
    escolhido.CLI_RAZ = c.CLI_RAZ;
    return true;
}

void ServicosVendaPrograma::abreCadastroCliente(const QString &tipo, const QString &inscricao)
{
    AbreCadastroCliente(QApplication::activeWindow(), m_dm, tipo, inscricao);
}

// The product registration as a pick list over the item dialog: Enter or a double click on a
// row ends it with OK, and its current row is the product chosen.
bool ServicosVendaPrograma::selecionaProduto(int &PRO_COD)
{
    const QString classe = QStringLiteral("TFrmCadProduto");
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning() << "Venda: a seleção de produtos não está disponível neste programa.";
        return false;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = QApplication::activeWindow();
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(classe, parametro);
    if (!lista)
        return false;
    PRO_COD = lista->CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    // A row with code 0 counts as no choice. PRO_COD has been overwritten by then, so callers must
    // go by the result and not by the variable.
    return PRO_COD > 0;
}

void ServicosVendaPrograma::abreEstoqueDiario(const QDateTime &dataHoraECF)
{
    TFrmMovEstoqueDiario::Executa(QApplication::activeWindow(), dataHoraECF, m_dm.writeTransaction());
}

QString ServicosVendaPrograma::resumoVenda(const TClientDataSet &cabecalho, const TClientDataSet &itens,
                                           const TClientDataSet &devolucao, const QString &mascara,
                                           const TClientDataSet &parcelas)
{
    // MontaResumoVenda takes the instalments before the mask, while this method receives them
    // after it.
    return MontaResumoVenda(cabecalho, itens, devolucao, parcelas, mascara);
}

// The balance is only wanted where the shop has a cashback platform (PRS_PCSB above 0).
void ServicosVendaPrograma::carregaSaldoCashback(const QString &inscricao)
{
    // With a cashback client present the request goes straight to it, and PRS_PCSB is not looked
    // at here. Without one, a setting of 0 stays silent and a setting of 5 writes the log warning;
    // the sale goes on in both cases.
    if (m_saldo) {
        m_saldo->CarregaSaldo(inscricao);
        return;
    }
    if (Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_PCSB")) > 0)
        qWarning().noquote() << "Venda: o saldo de cashback do cliente" << inscricao
                             << "não está disponível neste programa.";
}

// One validator per customer: the checks of one screening share its settings and the head
// office's answer; another document makes a new one, with the settings as they are then.
TValidaCliente &ServicosVendaPrograma::validador(const QString &inscricao)
{
    // The document is compared trimmed, so "123 " and "123" share one validator. The returned
    // reference is good only until a call with another document replaces the object, so it must
    // not be stored.
    if (!m_valida || m_validaDe != inscricao.trimmed()) {
        m_valida =
            std::make_unique<TValidaCliente>(m_dm.Conexao(), &m_dm.Sistema(), [this] { return conectaMatriz(); }, &m_dm);
        // Set after the validator is built: if the construction throws, the old validator and its
        // own document still match.
        m_validaDe = inscricao.trimmed();
    }
    return *m_valida;
}

bool ServicosVendaPrograma::listaNegra(const QString &tipo, const QString &inscricao, const Currency &valor,
                                       bool avisaMunicipio)
{
    return validador(inscricao).ListaNegra(tipo, inscricao, m_dm.pLiberadoListaNegra, valor, avisaMunicipio, false);
}

void ServicosVendaPrograma::listaNegraMsg(const QString &tipo, const QString &inscricao, const QString &titulo,
                                          const Currency &valor)
{
    validador(inscricao).ListaNegraMsg(tipo, inscricao, m_dm.pLiberadoListaNegra, valor, titulo);
}

bool ServicosVendaPrograma::clienteEncerramentoAtividades(const QString &tipo, const QString &inscricao)
{
    return validador(inscricao).ClienteEncerramentoAtividades(tipo, inscricao);
}

bool ServicosVendaPrograma::adverteCrediarioCliente(const QString &tipo, const QString &inscricao, bool alerta,
                                                    QString *aviso)
{
    if (aviso)
        aviso->clear();
    // A customer already shown as restricted gets no second warning.
    if (alerta || inscricao.trimmed().isEmpty())
        return false;
    // The warning follows the settings as they are now, not as the run started.
    m_dm.CarregaPropriedades();
    // Read after the reload above, so PRS_BCR, PRS_CLC and PRS_COD all come from the fresh
    // settings.
    const Propriedades prop(m_dm.QryPropriedade());
    const bool avisa = prop.texto(QStringLiteral("PRS_BCR")).trimmed() != QLatin1String("N");
    // The validator may be one kept from an earlier check of this document; the store settings
    // used by this question are passed in as arguments.
    const std::optional<QString> texto = validador(inscricao).AvisoCrediario(
        tipo, inscricao, prop.texto(QStringLiteral("PRS_CLC")).trimmed() == QLatin1String("O"),
        QString::number(prop.inteiro(QStringLiteral("PRS_COD"))));
    if (!texto)
        return false;
    // PRS_BCR set to "N" silences the text, not the result. A customer with a warning then gives
    // true with `aviso` empty, while any other value of PRS_BCR gives true with the text filled
    // in. Callers must not take an empty text for a clear customer.
    if (aviso && avisa)
        *aviso = *texto;
    return true;
}

// The returned cheques are counted at the head office. One validator per question: the callers
// already warn once per customer and sale, and this service outlives every sale.
void ServicosVendaPrograma::validaChequeDevolvidoCliente(const QString &tipo, const QString &inscricao)
{
    // The validator is a temporary that ends with this statement, so it neither uses nor replaces
    // the one kept in m_valida.
    TValidaCliente(m_dm.Conexao(), &m_dm.Sistema(), [this] { return conectaMatriz(); }, &m_dm)
        .ValidaChequeDevolvidoCliente(tipo, inscricao, true);
}

bool ServicosVendaPrograma::chequesDevolvidosCliente(const QString &tipo, const QString &inscricao, int &emitidos,
                                                     int &devolvidos)
{
    return TValidaCliente(m_dm.Conexao(), &m_dm.Sistema(), [this] { return conectaMatriz(); }, &m_dm)
        .ChequesDevolvidos(tipo, inscricao, emitidos, devolvidos);
}

QString ServicosVendaPrograma::chequesDevolvidosEmitente(const QString &tipo, const QString &inscricao)
{
    return TValidaCliente(m_dm.Conexao(), &m_dm.Sistema(), [this] { return conectaMatriz(); }, &m_dm)
        .ValidaChequeDevolvidoEmitente(tipo, inscricao);
}

std::unique_ptr<FbDatabase> ServicosVendaPrograma::conectaMatriz()
{
    // The caller owns the connection it gets; nothing of it is kept here. The validators come
    // through here too, by the lambda they are given.
    return ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), false);
}

ChequePrinterPorts &ServicosVendaPrograma::impressoraCheque() { return chequePrinterPorts(); }

CouponCancelServices &ServicosVendaPrograma::cancelamentoCupom()
{
    // Looked up at each call, so a service handed over later is used from the next cancellation
    // on. A caller that kept the earlier reference would go on being refused.
    if (m_saldo)
        return *m_saldo;
    return CouponCancelServices::ausentes();
}

MallSaleClient *ServicosVendaPrograma::clienteShopping()
{
    // Null until the payment services are handed over, so callers must test the pointer.
    return m_saldo ? &m_saldo->ClienteIbasi() : nullptr;
}

// The sale's note checked before it is closed: the findings, when there are any, shown on the
// issuing screen of the model as its holder of findings (origin "99").
int ServicosVendaPrograma::verificaCamposNota(const QString &modelo, const TVerificacaoNotaVenda &dados)
{
    // "V" marks the data as coming from a sale; the check of a DAV below fills the same structure
    // with "D".
    TDadosVerificaNota d;
    d.Origem = QStringLiteral("V");
    d.CXA_DTE = dados.Data;
    d.DocFiscal = dados.DocFiscal;
    d.Transportadora = dados.Transportadora;
    d.CLI_TIP = dados.CLI_TIP;
    d.CLI_INF = dados.CLI_INF;
    d.mPRO_COD = dados.Produtos;
    QStringList achados;
    // Model 65 is the NFC-e, the consumer note. Any other text, an empty one included, takes the
    // NF-e path, and the same flag later picks the screen, so check and screen cannot disagree.
    const bool nfce = modelo.trimmed() == QLatin1String("65");
    if (nfce)
        VerificaCamposNota::VerificaCamposNFCe(m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.Sistema(), d, achados);
    else
        VerificaCamposNota::VerificaCamposNFe(m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.Sistema(), d, achados);
    // Leaving here means that no issuing screen is built at all for a note without findings.
    if (achados.isEmpty())
        return 0;
    if (nfce) {
        TFrmMovNotaFiscalNFCe tela(nullptr, m_dm.Conexao(), m_dm.QryPropriedade(),
                                   NfceConsoleServicos::doModulo(m_dm, m_fiscais.emissaoNFCe()), QStringLiteral("99"),
                                   QString(), false);
        // The findings have to be in the screen before execModal, which returns only when the user
        // closes it.
        for (const QString &l : achados)
            tela.AdicionaOcorrencia(l);
        Messages::execModal(&tela);
    } else {
        TFrmMovNotaFiscalNFe tela(nullptr, m_dm.Conexao(), m_dm.QryPropriedade(), NfeConsoleServicos::doModulo(m_dm),
                                  QStringLiteral("99"), QString(), false);
        for (const QString &l : achados)
            tela.AdicionaOcorrencia(l);
        Messages::execModal(&tela);
    }
    // The count comes back after the user has seen the list: three findings give one screen with
    // three entries and then the result 3.
    return int(achados.size());
}

void ServicosVendaPrograma::logonChequeExpress(QString &logon, QString &senha)
{
    const TIniFile ini(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("CheckExpress.ini"));
    const QString secao = QStringLiteral("CheckExpress");
    logon = ini.ReadString(secao, QStringLiteral("EdtLogonCheckExpress_Text"), QString()).trimmed();
    // The stored text goes through LeSenha untrimmed, unlike the logon, whose outer spaces are
    // dropped.
    senha = CadPropriedadeRules::LeSenha(ini.ReadString(secao, QStringLiteral("EdtSenhaCheckExpress_Text"), QString()));
}

// The NF-e data check and issue screen and the fiscal note editor are opened by class name: a
// program without them says so instead of issuing anything.
int ServicosVendaPrograma::verificaCamposNFe(const TVerificaNFeDav &dados)
{
    if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmMovNotaFiscalNFe"))) {
        qWarning().noquote() << "DAV" << dados.documento
                             << ": a emissão de NF-e não está disponível neste programa; segue para o editor de notas.";
        // The same 0 as a check without findings, so the caller cannot tell the two apart by the
        // result; the log line can.
        return 0;
    }
    // The screen as the holder of the findings (origin "99"): it is shown only when it holds one.
    TParametro p;
    p.Parametro = QStringLiteral("99");
    TAberturaTela abertura;
    // Built but not shown: whether there is anything to show is known only after the check below.
    abertura.abrirTela = false;
    // The new screen is made first and the one left from an earlier check is deleted after it, so
    // at most one prepared screen stays behind.
    m_telaNFe.reset(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscalNFe"), p, abertura));
    // Null when the registered factory makes a widget of another class; the findings then have no
    // holder and the result is 0.
    auto *tela = qobject_cast<TFrmMovNotaFiscalNFe *>(m_telaNFe.get());
    TDadosVerificaNota d;
    d.Origem = QStringLiteral("D");
    d.CXA_DTE = dados.data;
    // An empty or non-numeric document number becomes 0.
    d.DocFiscal = dados.docFiscal.trimmed().toInt();
    d.Transportadora = dados.transportadora;
    d.CLI_TIP = dados.tipo;
    d.CLI_INF = dados.documento;
    for (int produto : dados.produtos)
        d.mPRO_COD << QString::number(produto);
    QStringList achados;
    VerificaCamposNota::VerificaCamposNFe(m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.Sistema(), d, achados);
    if (tela)
        for (const QString &l : achados)
            tela->AdicionaOcorrencia(l);
    // The screen is kept only when it holds findings. Two findings leave it in m_telaNFe and
    // return 2, ready for mostraTelaNFe; none deletes it and returns 0.
    if (achados.isEmpty() || !tela)
        m_telaNFe.reset();
    return tela ? int(achados.size()) : 0;
}

void ServicosVendaPrograma::mostraTelaNFe()
{
    // Taken out of the member before the modal run, so a new check made meanwhile cannot delete
    // the screen on display. The local owner deletes it on return, and a second call without a new
    // check does nothing.
    const std::unique_ptr<QWidget> tela = std::move(m_telaNFe);
    if (auto *dialogo = qobject_cast<QDialog *>(tela.get()))
        Messages::execModal(dialogo);
}

void ServicosVendaPrograma::abreNotaFiscalDav(int DAV_COD, const TDadosNotaDav &dados)
{
    const QString classe = QStringLiteral("TFrmMovNotaFiscal");
    if (!TFormulario::FabricaRegistrada(classe)) {
        Messages::information(QStringLiteral("Notas fiscais: esta função ainda não está disponível nesta versão do "
                                             "sistema."));
        return;
    }
    // The screen gets only a pointer to this local. It is declared before `tela` and so destroyed
    // after it, which keeps the pointer valid for the screen's whole life.
    TParametroNotaDav nota;
    nota.dados = dados;
    TParametro p;
    p.AOwner = QApplication::activeWindow();
    p.Parametro = QString::number(DAV_COD);
    p.Parametro2 = QStringLiteral("0");
    p.Parametro3 = QStringLiteral("D");
    p.SubParametro = &nota;
    const std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, p));
}
