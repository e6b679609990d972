/*
 * Builds the sale screen in code and connects it to TMovVendaRules, which decides button states,
 * messages and how a sale may be left. The rules, the item road and the customer identification
 * never see the widgets: they call back through the nested view classes, which forward to the
 * screen's panels, tape and dialogs. The constructor makes widgets, then the printer station, then
 * the rules, and only then attaches items, payment and returns. FormShow gives the station its
 * link to the tape, checks the printer and resumes a sale. Esc and the close box both leave
 * through saiDaVenda.
 */
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda.h>
#include <sale/movvenda_devolucaotela.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvendadialogos.h>
#include <sale/movvendanf.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/movvendavaloritem.h>
#include <sale/telasvenda.h>
#include <sale/totaisvenda.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/tefestacao.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/registrocaixa.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/principaldavenda.h>
#include <platform/ecf/pdvecf.h>
#include <platform/tef/pdvtefd.h>

#include <QtCore/QDebug>
#include <QtGui/QCloseEvent>
#include <QtGui/QTextDocument>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

namespace {

// Starts from the widget's own font, so the family set earlier survives and only size and weight
// change. Qt needs pontos above zero.
void fonte(QWidget *w, int pontos, bool negrito = true)
{
    QFont f = w->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    w->setFont(f);
}

// Thousands grouped and two decimals. AtualizaTotais compares a panel's text with texto of zero,
// so totals have to be shown and compared through this same format.
QString texto(const Currency &v)
{
    return FormatFloat(QStringLiteral(",0.00"), v);
}

} // namespace

// The screen's side of the coupon cancels the sale makes itself (a coupon left in payment, an
// old sale found when a coupon opens): the cancelled coupon on the panels, the pending card
// transactions given up, the interrupted sales read again.
class TFrmMovVenda::CancelamentoVenda : public CouponCancelView {
public:
    // fechamento may be null. The TEF is asked for again at each call instead of being kept,
    // because Tef() can also answer null.
    CancelamentoVenda(TFrmMovVenda &tela, TMovVendaFinaliza::TServicos *fechamento)
        : m_tela(tela), m_fechamento(fechamento)
    {
    }

    QString VerificaEstadoECF(TPdvECF &ecf) override { return EstadoECFNome(ecf.Estado()); }
    bool ValidaCaixaMovimento(bool verificaData, const QDate &data) override
    {
        // The user flags are copied from the data module at each check, so a change of user
        // between two checks is seen by the second one.
        TFrmDM &dm = m_tela.Dm();
        const UsuarioAtual u{dm.pUsuarioZelto, dm.pUsuariogerente, dm.pUsuarioSupervisor};
        // The check writes the day's R01 like every other till check.
        RegistroCaixaPaf registro(dm);
        return DmRules(dm.Conexao(), dm.QryPropriedade(), u, registro)
            .ValidaCaixaMovimento(dm.CDSCaixa(), verificaData, data);
    }
    bool AutorizaVenda(const QString &titulo, const QString &tipo) override
    {
        // The leading :: is needed: inside the class the plain name finds this two-argument member
        // first and hides the free function.
        return ::AutorizaVenda(m_tela.Dm(), titulo, tipo);
    }
    int TagCancelaCupom() override { return 0; }
    bool TelaVendaAberta() override { return true; }
    // No closing services or no TEF counts as nothing pending, so a till without cards answers
    // false here. The two methods that act on transactions treat the same absence as an error
    // instead.
    bool TefTemPendentes() override
    {
        TPdvTEFD *tef = m_fechamento ? m_fechamento->Tef() : nullptr;
        return tef && tef->TemTransacoesPendentes();
    }
    void TefCancelarPendentes() override
    {
        TPdvTEFD *tef = m_fechamento ? m_fechamento->Tef() : nullptr;
        // tef is used unchecked on the next line, so this branch relies on PDV_SERVICO_AUSENTE
        // leaving the method.
        if (!tef)
            PDV_SERVICO_AUSENTE("TEF");
        tef->CancelarTransacoesPendentes();
    }
    // The coupon cancel gives the card back through the contract's client kind.
    bool TefCancelaCartao(const QString &gerenciador, const QString &rede, const QString &nsu,
                          const Currency &valor) override
    {
        TPdvTEFD *tef = m_fechamento ? m_fechamento->Tef() : nullptr;
        if (!tef)
            PDV_SERVICO_AUSENTE("TEF");
        // The manager is chosen before the cancel because CancelarTransacao receives only network,
        // NSU and value. Blank or non-numeric text becomes 0 through toInt.
        tef->SetGPAtual(gerenciador.trimmed().toInt());
        return tef->CancelarTransacao(rede, nsu, valor.toDouble());
    }
    bool TefApiCancelaCartao(const QString &rede, const QString &nsu, const Currency &valor) override
    {
        // Works through a temporary TefEstacao built from the data module, so unlike the cancel
        // above it does not depend on m_fechamento.
        return TefEstacao(m_tela.Dm()).CancelarTransacaoApi(rede, nsu, valor.toDouble());
    }
    void HabilitaBotao(const QString &estado) override { m_tela.HabilitaBotao(estado); }
    void LimpaMmCupom() override { m_tela.MmCupom->clear(); }
    // Zeroes the panels by hand instead of calling LimpaPaineis, which would blank them and the
    // description too. The closing HabilitaBotao rewrites the status label but leaves the
    // description alone, so the cancel notice stays readable.
    void MostraCupomCancelado() override
    {
        m_tela.LblDescricao->setText(QStringLiteral("CUPOM CANCELADO"));
        m_tela.LblUnidade->clear();
        m_tela.PnlQtde->setText(QStringLiteral("0  "));
        m_tela.PnlUnitario->setText(QStringLiteral("0,00  "));
        m_tela.PnlPrecoTotal->setText(QStringLiteral("0,00  "));
        m_tela.PnlTotalCupom->setText(QStringLiteral("0,00 "));
        m_tela.LblQtdVenda->setText(QStringLiteral("Produtos    : "));
        m_tela.LblQtdDevolucao->setText(QStringLiteral("Devolução : "));
        m_tela.HabilitaBotao(QString());
    }
    // The header select of this printer's interrupted sales is the rules' own.
    void RecarregaVendasInterrompidas(const QString &) override
    {
        // Pending changes of the header are dropped before the rules read the sales again, so
        // edits of the cancelled coupon are not carried into the new reading. A closed dataset
        // skips that step but is still reloaded.
        TClientDataSet &cab = m_tela.Rules().CDSCadastro();
        if (cab.Active())
            cab.CancelUpdates();
        m_tela.Rules().RecarregaVenda();
    }

private:
    TFrmMovVenda &m_tela;
    TMovVendaFinaliza::TServicos *m_fechamento;
};

// The rules' questions to the screen and to the main frame it was made in. The frame owns the
// screen it opens, so it outlives it.
class TFrmMovVenda::VisaoVenda : public TMovVendaRules::TVisao {
public:
    // principal is null when the screen's owner is not a PrincipalDaVenda. Then the cancel only
    // logs a warning, PrincipalPedeFicar answers false and the button state is not passed on.
    VisaoVenda(TFrmMovVenda &tela, TMovVendaFinaliza::TServicos *fechamento, PrincipalDaVenda *principal)
        : m_tela(tela), m_cancelamento(tela, fechamento), m_principal(principal)
    {
    }

    void CancelaCupomPrincipal() override
    {
        if (m_principal)
            m_principal->CancelaCupomPrincipal();
        else
            qWarning() << "Venda: sem tela principal para cancelar o cupom aberto.";
    }
    bool PrincipalPedeFicar() override { return m_principal && m_principal->PrincipalPedeFicar(); }
    void HabilitaBotaoPrincipal(const QString &estado) override
    {
        if (m_principal)
            m_principal->HabilitaBotaoPrincipal(estado);
    }
    // Runs limpaCliente, which also resets customer flags inside the rules, so the rules must not
    // call it before the screen's m_rules is set.
    void AposCancelarCabecalho() override { m_tela.limpaCliente(); }
    CouponCancelView &TelaCancelamento() override { return m_cancelamento; }

private:
    TFrmMovVenda &m_tela;
    CancelamentoVenda m_cancelamento;
    PrincipalDaVenda *m_principal;
};

// The item road's dialogs and panels on this screen; the customer is the screen's identification.
class TFrmMovVenda::VisaoItensTela : public TMovVendaItens::TVisao {
public:
    explicit VisaoItensTela(TFrmMovVenda &tela) : m_tela(tela) {}

    bool IdentificaCliente() override
    {
        // The item road is looked up at each call and may not be there; the customer then counts
        // as not identified.
        TMovVendaEntrada *entrada = TMovVendaEntrada::De(&m_tela);
        return entrada && entrada->Cliente().IdentificaCliente();
    }
    QString EscolheVarejoAtacado(bool) override
    {
        // The bool argument is ignored: the choice offered first follows the "Default Atacado"
        // option of the context menu.
        return TFrmMovVendaPauta::Escolhe(m_tela.MenDefaultAtacado->isChecked(), &m_tela);
    }
    QString DocumentoComprador(const QString &uf) override { return TFrmMovVendaNf::Documento(&m_tela, uf); }
    void AvisoProduto(const QString &mensagem) override { ExibeAvisoProduto(m_tela.Dm().Sistema(), mensagem, 0); }
    Currency ValorPromocaoItem(const QString &nome, Currency preco) override
    {
        return ::ValorPromocaoItem(&m_tela, nome, preco);
    }
    int LinhasFita() override
    {
        // An empty QTextDocument still has one block, so blockCount alone would report 1 for a
        // blank tape. Tested this way, an empty tape gives 0 and two appended lines give 2.
        return m_tela.MmCupom->toPlainText().isEmpty() ? 0 : m_tela.MmCupom->document()->blockCount();
    }
    void MostraBobina(const QStringList &linhas) override
    {
        // Replaces the whole tape instead of adding to it. The customer is shown again afterwards,
        // once the new lines are in place, if the item road exists.
        m_tela.MmCupom->clear();
        for (const QString &l : linhas)
            m_tela.MmCupom->appendPlainText(l);
        if (TMovVendaEntrada *entrada = TMovVendaEntrada::De(&m_tela))
            entrada->Cliente().MostraClienteVenda();
    }
    void MostraItem(const TItemMostrado &m) override
    {
        // A zero change hides the change panel left by the previous payment as soon as a new item
        // appears.
        m_tela.MostraTroco(Currency());
        m_tela.LblDescricao->setText(m.descricao);
        m_tela.LblGrade->clear();
        m_tela.LblUnidade->setText(m.unidade);
        m_tela.PnlQtde->setText(m.quantidade);
        m_tela.PnlPrecoTotal->setText(m.total);
        m_tela.PnlUnitario->setText(m.unitario);
        // Must come before the next line: AtualizaTotais writes the total it calculates from the
        // items, and the total sent with the item then replaces it. Swapped, the calculated one
        // would stay.
        m_tela.AtualizaTotais();
        m_tela.PnlTotalCupom->setText(m.totalCupom);
    }
    void MostraStatusCupom(const QString &estado) override { m_tela.LblStatusCupom->setText(estado); }
    void MostraQtdVenda() override { m_tela.AtualizaTotais(); }
    void LimpaCodigo() override { m_tela.EdtProduto->clear(); }
    void LimpaTela() override { m_tela.LimpaTela(); }
    void HabilitaBotao(const QString &estado) override { m_tela.HabilitaBotao(estado); }

private:
    TFrmMovVenda &m_tela;
};

// The customer identification's dialogs and strip on this screen.
class TFrmMovVenda::VisaoClienteTela : public VisaoClienteDialogos {
public:
    explicit VisaoClienteTela(TFrmMovVenda &tela) : VisaoClienteDialogos(tela, tela.Dm()), m_tela(tela) {}
    // The customer's history is whatever the screen's history button opens.
    void MostraHistorico() override { m_tela.BtnHistoricoCliente->click(); }
    // An empty label hides the whole strip. The pictures are loaded only when their mark is
    // wanted; otherwise the old picture stays in the label but is hidden, until limpaCliente
    // empties it.
    void MostraCliente(const QString &rotulo, bool alerta, bool adverte) override
    {
        m_tela.LblCliente->setText(rotulo);
        // The marks are pictures; clearing the customer empties them.
        if (alerta)
            m_tela.IMGAlertaCliente->setPixmap(m_tela.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(20, 20));
        if (adverte)
            m_tela.ImgAdverte->setPixmap(m_tela.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
        m_tela.IMGAlertaCliente->setVisible(alerta);
        m_tela.ImgAdverte->setVisible(adverte);
        m_tela.PnlCli->setVisible(!rotulo.isEmpty());
    }
    void HabilitaBotao() override { m_tela.HabilitaBotao(QString()); }

private:
    TFrmMovVenda &m_tela;
};

TMovVendaItens::TVisao &TFrmMovVenda::VisaoItens() const
{
    // The screen keeps ownership, so the reference is good only while the screen lives. The same
    // goes for VisaoCliente.
    return *m_visaoItens;
}

TMovVendaCliente::TVisao &TFrmMovVenda::VisaoCliente() const
{
    return *m_visaoCliente;
}

// The three views are made before m_rules because the rules' constructor takes one of them. At
// that point they only store the screen's reference; calling HabilitaBotao, limpaCliente or
// AtualizaTotais through them before m_rules is assigned would use a null pointer. The TParametro
// is accepted but not used.
TFrmMovVenda::TFrmMovVenda(QWidget *aOwner, TFrmDM &dm, ServicosVenda &servicos, TParametro *,
                           TMovVendaFinaliza::TServicos *fechamento, PrincipalDaVenda *principal)
    : TFrmlibFormZelto(aOwner),
      m_dm(dm),
      m_servicos(servicos),
      m_visaoVenda(std::make_unique<VisaoVenda>(*this, fechamento, principal)),
      m_visaoItens(std::make_unique<VisaoItensTela>(*this)),
      m_visaoCliente(std::make_unique<VisaoClienteTela>(*this))
{
    setObjectName(QStringLiteral("FrmMovVenda"));
    setWindowTitle(QStringLiteral("Venda"));
    resize(800, 600);

    EdtProduto = new QLineEdit(this);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    EdtProduto->setMaxLength(25);
    PnlDescricao = new QFrame(this);
    PnlDescricao->setObjectName(QStringLiteral("PnlDescricao"));
    PnlDescricao->setFrameShape(QFrame::StyledPanel);
    LblDescricao = rotuloVenda(PnlDescricao, QStringLiteral("LblDescricao"));
    LblUnidade = rotuloVenda(PnlDescricao, QStringLiteral("LblUnidade"));
    LblGrade = rotuloVenda(PnlDescricao, QStringLiteral("LblGrade"));
    auto *descricao = new QHBoxLayout(PnlDescricao);
    descricao->addWidget(LblDescricao, 1);
    descricao->addWidget(LblGrade);
    descricao->addWidget(LblUnidade);

    PnlQtde = painelVenda(this, QStringLiteral("PnlQtde"));
    PnlUnitario = painelVenda(this, QStringLiteral("PnlUnitario"));
    PnlPrecoTotal = painelVenda(this, QStringLiteral("PnlPrecoTotal"));
    LblTotalCupom = rotuloVenda(this, QStringLiteral("LblTotalCupom"), QStringLiteral("TOTAL CUPOM"));
    PnlTotalCupom = painelVenda(this, QStringLiteral("PnlTotalCupom"));
    LblTroco = rotuloVenda(this, QStringLiteral("LblTroco"), QStringLiteral("TROCO"));
    PnlTroco = painelVenda(this, QStringLiteral("PnlTroco"));
    // Label and panel of the change start hidden and appear only when MostraTroco receives a
    // positive value.
    LblTroco->hide();
    PnlTroco->hide();
    MmCupom = new QPlainTextEdit(this);
    MmCupom->setObjectName(QStringLiteral("MmCupom"));
    MmCupom->setReadOnly(true);
    // The fixed-width family keeps the printed columns aligned. AjustaTela later changes only size
    // and weight, so the family chosen here remains.
    MmCupom->setFont(QFont(QStringLiteral("Monospace")));
    LblMensagem = rotuloVenda(this, QStringLiteral("LblMensagem"));
    LblStatusCupom = rotuloVenda(this, QStringLiteral("LblStatusCupom"), QStringLiteral("NÃO INICIALIZADA"));

    PnlCli = new QFrame(this);
    PnlCli->setObjectName(QStringLiteral("PnlCli"));
    LblCliente = rotuloVenda(PnlCli, QStringLiteral("LblCliente"));
    IMGAlertaCliente = rotuloVenda(PnlCli, QStringLiteral("IMGAlertaCliente"));
    ImgAdverte = rotuloVenda(PnlCli, QStringLiteral("ImgAdverte"));
    ImgPreVenda = rotuloVenda(PnlCli, QStringLiteral("ImgPreVenda"));
    BtnRemoveCliente = botaoVenda(PnlCli, QStringLiteral("BtnRemoveCliente"), QStringLiteral("Remove cliente"));
    BtnHistoricoCliente =
        botaoVenda(PnlCli, QStringLiteral("BtnHistoricoCliente"), QStringLiteral("Histórico cliente"));
    auto *cli = new QHBoxLayout(PnlCli);
    cli->addWidget(LblCliente, 1);
    cli->addWidget(IMGAlertaCliente);
    cli->addWidget(ImgAdverte);
    cli->addWidget(ImgPreVenda);
    cli->addWidget(BtnRemoveCliente);
    cli->addWidget(BtnHistoricoCliente);

    LblQtdVenda = rotuloVenda(this, QStringLiteral("LblQtdVenda"));
    LblQtdDevolucao = rotuloVenda(this, QStringLiteral("LblQtdDevolucao"));
    PnlRFID = new QFrame(this);
    PnlRFID->setObjectName(QStringLiteral("PnlRFID"));

    BtnInclui = botaoVenda(this, QStringLiteral("BtnInclui"), QStringLiteral("F2-Inclui"));
    BtnIncluiAPartir = botaoVenda(this, QStringLiteral("BtnIncluiAPartir"), QStringLiteral("Inclui a partir"));
    BtnCodigoBarras = botaoVenda(this, QStringLiteral("BtnCodigoBarras"), QStringLiteral("Cód. barras"));
    BtnCancelaItem = botaoVenda(this, QStringLiteral("BtnCancelaItem"), QStringLiteral("F4-Cancela item"));
    BtnDevolucao = botaoVenda(this, QStringLiteral("BtnDevolucao"), QStringLiteral("F6-Devolução"));
    BtnPagamento = botaoVenda(this, QStringLiteral("BtnPagamento"), QStringLiteral("F8-Pagamento"));
    BtnDAV = botaoVenda(this, QStringLiteral("BtnDAV"), QStringLiteral("F10-DAV"));
    BtnConsignado = botaoVenda(this, QStringLiteral("BtnConsignado"), QStringLiteral("F11-Consignado"));
    LblCaixa = rotuloVenda(this, QStringLiteral("LblCaixa"));

    PopVenda = new QMenu(this);
    PopVenda->setObjectName(QStringLiteral("PopVenda"));
    MenF2 = opcaoVenda(PopVenda, QStringLiteral("MenF2"), QStringLiteral("F2-Automático"), true);
    MenChequeTerceiro =
        opcaoVenda(PopVenda, QStringLiteral("MenChequeTerceiro"), QStringLiteral("Cheque de Terceiros"), true);
    MenDefaultAtacado =
        opcaoVenda(PopVenda, QStringLiteral("MenDefaultAtacado"), QStringLiteral("Default Atacado"), false);
    MenPautaPadrao =
        opcaoVenda(PopVenda, QStringLiteral("MenPautaPadrao"), QStringLiteral("Define pauta padrão"), true);
    // closeEvent makes the same call with true as the last argument, over the same ini file and
    // the same four actions. An option added to one list belongs in the other as well.
    opcoesVenda(EcfStation::caminhoIniEstacao(m_dm.Sistema()),
                {MenF2, MenChequeTerceiro, MenDefaultAtacado, MenPautaPadrao}, false);
    // This policy makes Qt emit customContextMenuRequested instead of handling the menu itself.
    // The point comes in the screen's own coordinates, hence mapToGlobal before the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopVenda->popup(mapToGlobal(p)); });

    // Layout: tape on the left, item panels and totals on the right, buttons below.
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 0, 0);
    grade->addWidget(PnlQtde, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Unitário"), this), 2, 0);
    grade->addWidget(PnlUnitario, 3, 0);
    grade->addWidget(new QLabel(QStringLiteral("Total"), this), 4, 0);
    grade->addWidget(PnlPrecoTotal, 5, 0);
    grade->addWidget(LblTotalCupom, 6, 0);
    grade->addWidget(PnlTotalCupom, 7, 0);
    grade->addWidget(LblTroco, 8, 0);
    grade->addWidget(PnlTroco, 9, 0);
    grade->addWidget(LblQtdVenda, 10, 0);
    grade->addWidget(LblQtdDevolucao, 11, 0);
    // Row 12 lies below the last used row, 11, and takes the spare height, so the panels stay
    // together at the top.
    grade->setRowStretch(12, 1);
    auto *centro = new QHBoxLayout;
    centro->addWidget(MmCupom, 1);
    centro->addLayout(grade, 1);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnInclui, BtnIncluiAPartir, BtnCodigoBarras, BtnCancelaItem, BtnDevolucao, BtnPagamento,
                           BtnDAV, BtnConsignado})
        botoes->addWidget(b);
    botoes->addWidget(PnlRFID);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(LblCaixa, 1);
    rodape->addWidget(LblMensagem, 1);
    rodape->addWidget(LblStatusCupom);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(EdtProduto);
    raiz->addWidget(PnlDescricao);
    raiz->addWidget(PnlCli);
    raiz->addLayout(centro, 1);
    raiz->addLayout(botoes);
    raiz->addLayout(rodape);

    // Long texts are cut at the window's edge; they never widen the screen past the buttons.
    for (QLabel *l : {LblCaixa, LblMensagem, LblDescricao, LblCliente}) {
        l->setMinimumWidth(0);
        // Ignored makes the layout disregard the width the text asks for; the vertical policy is
        // kept so the line height does not change.
        l->setSizePolicy(QSizePolicy::Ignored, l->sizePolicy().verticalPolicy());
    }

    TmMensagem = new QTimer(this);
    TmMensagem->setObjectName(QStringLiteral("TmMensagem"));
    // One tick per second. The timer is only prepared here: FormShow starts it and closeEvent
    // stops it.
    TmMensagem->setInterval(1000);
    connect(TmMensagem, &QTimer::timeout, this, &TFrmMovVenda::TmMensagemTimer);
    connect(BtnRemoveCliente, &QPushButton::clicked, this, &TFrmMovVenda::BtnRemoveClienteClick);
    connect(BtnHistoricoCliente, &QPushButton::clicked, this, &TFrmMovVenda::BtnHistoricoClienteClick);

    // Creation.
    m_estacao = m_servicos.estacao();
    // The station shared through the services is preferred. Without one the screen makes its own,
    // owned by m_estacaoPropria, and m_estacao points to whichever is in use. It is never null
    // from here on, and it has to exist before the rules, which take it by reference.
    if (!m_estacao) {
        m_estacaoPropria = std::make_unique<EcfStation>(*m_dm.ECF(), EcfStation::caminhoIniEstacao(m_dm.Sistema()));
        m_estacaoPropria->setPropriedade(&m_dm.QryPropriedade());
        m_estacao = m_estacaoPropria.get();
    }
    m_rules = std::make_unique<TMovVendaRules>(m_dm, *m_estacao, m_servicos, *m_visaoVenda);
    m_servicos.telaVendaAberta(this);
    // Keeps the rules informed of whether the application is in front. With this as context, Qt
    // drops the connection when the screen is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState estado) { m_rules->mAplicacaoAtiva = estado == Qt::ApplicationActive; });

    // Carrega comes first because the lines below read what the rules hold after it: rfidVisivel,
    // pEstado and the items. Its text is shown as the system message, and LimpaTela does not touch
    // that label, so the message survives the cleaning.
    const QString caixa = m_rules->Carrega();
    PnlRFID->setVisible(m_rules->rfidVisivel);
    limpaCliente();
    AjustaTela();
    LblStatusCupom->clear();
    MensagemSistema(caixa);
    LblStatusCupom->setText(QStringLiteral("NÃO INICIALIZADA"));
    LimpaTela();
    // Replaces the status text set just above with the one the rules return for their current
    // state.
    HabilitaBotao(m_rules->pEstado);
    AtualizaTotais();
    // Attached last, since these receive the screen itself and may use its widgets and rules,
    // which are complete only now.
    LigaEntradaItens(*this);
    LigaPagamento(*this, fechamento);
    LigaDevolucao(*this);
}

TFrmMovVenda::~TFrmMovVenda()
{
    // The item road gives itself back to the rules when it goes: it goes while they stand.
    delete TMovVendaEntrada::De(this);
    // FormShow gave the station a pointer to m_telaEcf, a member of this screen. A shared station
    // can outlive the screen and would keep a dangling pointer. The screen's own station is still
    // alive here, as members are destroyed after this body.
    if (m_estacao)
        m_estacao->setSaleScreen(nullptr);
}

void TFrmMovVenda::AjustaTela()
{
    // Font sizes by screen height: quantity/unit/total panels, "TOTAL CUPOM" panel, description
    // and labels, small labels, tape.
    const int altura = screen() ? screen()->geometry().height() : 600;
    // The default sizes serve each height not listed below. Only exact matches change them: 768
    // gives 35, 39, 20, 11 and 13 points, while 1080 keeps 41, 45, 26, 18 and 15. With no screen
    // known, 600 is assumed.
    int paineis = 41, total = 45, descricao = 26, pequenos = 18, fita = 15;
    if (altura == 600) {
        paineis = 29, total = 33, descricao = 16, pequenos = 8, fita = 10;
    } else if (altura == 768) {
        paineis = 35, total = 39, descricao = 20, pequenos = 11, fita = 13;
    } else if (altura == 864) {
        paineis = 39, total = 43, descricao = 23, pequenos = 15, fita = 14;
    }
    for (QWidget *w : {static_cast<QWidget *>(PnlQtde), static_cast<QWidget *>(PnlUnitario),
                       static_cast<QWidget *>(PnlPrecoTotal)})
        fonte(w, paineis);
    fonte(PnlTotalCupom, total);
    fonte(PnlTroco, total);
    for (QWidget *w : {static_cast<QWidget *>(LblDescricao), static_cast<QWidget *>(LblGrade),
                       static_cast<QWidget *>(LblTotalCupom), static_cast<QWidget *>(LblTroco)})
        fonte(w, descricao);
    for (QWidget *w : {static_cast<QWidget *>(LblUnidade), static_cast<QWidget *>(LblQtdVenda),
                       static_cast<QWidget *>(LblQtdDevolucao), static_cast<QWidget *>(LblMensagem),
                       static_cast<QWidget *>(LblStatusCupom), static_cast<QWidget *>(LblCaixa)})
        fonte(w, pequenos);
    // The tape is the one widget here that is not bold.
    fonte(MmCupom, fita, false);
}

// Empties the customer strip and the customer flags in the rules together, so a warning or a
// granted password does not pass to the next customer. It does not hide PnlCli; that is left to
// HabilitaBotao, which callers run afterwards when needed. m_rules must already exist.
void TFrmMovVenda::limpaCliente()
{
    LblCliente->clear();
    for (QLabel *l : {IMGAlertaCliente, ImgAdverte, ImgPreVenda}) {
        l->clear();
        l->hide();
    }
    m_rules->pAdverteCliente.clear();
    m_rules->pSenhaLimiteDias = false;
}

void TFrmMovVenda::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // The base class runs at each show, the rest only at the first. Repeating it would maximize
    // the window again and try to resume a sale already on the screen.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // "M" shows the price-list option and hides "Default Atacado"; "S" and the other types end
    // with the opposite.
    const bool manual = m_rules->TipoPauta == QLatin1String("M");
    MenDefaultAtacado->setVisible(!manual);
    MenPautaPadrao->setVisible(manual);
    if (m_rules->TipoPauta == QLatin1String("S")) {
        MenDefaultAtacado->setVisible(true);
        MenPautaPadrao->setVisible(false);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    TmMensagem->start();

    // The link is filled in before the station receives it and before VerificaECF, so that tape
    // lines, counters and button states raised by the check already have a destination. The three
    // pointers lead into m_rules and are valid only while the rules live.
    m_telaEcf.mmCupom = [this](const QString &linha) { MmCupom->appendPlainText(linha); };
    m_telaEcf.pNumCOO = &m_rules->pNumCOO;
    m_telaEcf.pNumCRO = &m_rules->pNumCRO;
    m_telaEcf.pNumCCF = &m_rules->pNumCCF;
    m_telaEcf.habilitaBotao = [this](const QString &estado) { HabilitaBotao(estado); };
    m_estacao->setSaleScreen(&m_telaEcf);
    // A printer error is shown and the screen stays open, going on to resume the sale. Only
    // EPdvECFError is caught; other exceptions leave FormShow.
    try {
        m_estacao->VerificaECF();
    } catch (const EPdvECFError &) {
        Messages::caughtError();
    }
    HabilitaBotao(QString());
    // An empty answer means there is nothing to tell the user. Buttons and totals are refreshed
    // after the try in either case, since a resume that failed may already have changed the state.
    try {
        const QString aviso = m_rules->RetomaVenda();
        if (!aviso.isEmpty())
            Messages::information(aviso);
    } catch (const EPdvECFError &) {
        Messages::caughtError();
    }
    HabilitaBotao(QString());
    AtualizaTotais();
}

// Estado goes to the rules as received, empty included, and their answer sets the buttons. The
// status label is more than display: closeEvent reads its text and takes "VENDA" or "PAGAMENTO" as
// a sale in progress, so changing those words changes how the window closes.
void TFrmMovVenda::HabilitaBotao(const QString &Estado)
{
    const TBotoesVenda b = m_rules->HabilitaBotao(Estado);
    LblStatusCupom->setText(b.estado);
    BtnInclui->setEnabled(b.inclui);
    BtnCancelaItem->setEnabled(b.cancelaItem);
    BtnDevolucao->setEnabled(b.devolucao);
    BtnPagamento->setEnabled(b.pagamento);
    BtnDAV->setEnabled(b.dav);
    // Has the last word over MostraCliente when it runs later: the strip follows the rules' flag,
    // whether or not there is a label in it.
    PnlCli->setVisible(b.clienteVisivel);
    BtnRemoveCliente->setEnabled(b.removeCliente);
    BtnIncluiAPartir->setEnabled(b.incluiAPartir);
    BtnConsignado->setVisible(b.consignadoVisivel);
    BtnConsignado->setEnabled(b.consignado);
}

void TFrmMovVenda::MensagemSistema(const QString &Msg)
{
    // The rules are told of the message first; TmMensagemTimer then asks them at each tick whether
    // the text should go.
    m_rules->MensagemSistema();
    LblMensagem->setText(Msg);
}

void TFrmMovVenda::VerificaCaixa()
{
    MensagemSistema(m_rules->VerificaCaixa());
}

void TFrmMovVenda::TmMensagemTimer()
{
    // The rules learn whether a text is showing and answer true when it is time to remove it.
    if (m_rules->TickMensagem(!LblMensagem->text().isEmpty()))
        LblMensagem->clear();
}

void TFrmMovVenda::LimpaTela()
{
    LimpaPaineis();
    MmCupom->clear();
}

// Clears the item and total panels but leaves the tape, the customer and the status label. A
// cleared total is an empty text, which AtualizaTotais leaves blank while there are no items.
void TFrmMovVenda::LimpaPaineis()
{
    for (QLabel *l : {LblDescricao, LblUnidade, LblGrade, PnlQtde, PnlUnitario, PnlPrecoTotal, PnlTotalCupom})
        l->clear();
    LblQtdVenda->setText(QStringLiteral("Produtos    : "));
    LblQtdDevolucao->setText(QStringLiteral("Devolução : "));
}

void TFrmMovVenda::AtualizaTotais()
{
    // With items, the calculated total and quantity are shown. Without items, a total still on the
    // panel is zeroed: "12,50" left by a refused single line becomes zero. A blank or zero panel
    // is not touched, so a cleaned screen stays blank. The text is trimmed because the cancelled
    // coupon writes "0,00 " with a space at the end.
    const TTotaisVenda totais = TTotaisVenda::Calcula(m_rules->CDSItens());
    if (totais.temItens) {
        PnlTotalCupom->setText(texto(totais.totalCupom));
        LblQtdVenda->setText(totais.TextoQtdVenda());
    } else if (const QString t = PnlTotalCupom->text().trimmed(); !t.isEmpty() && t != texto(Currency())) {
        // The only line went (the printer refused it): no total of it stays on the screen.
        PnlTotalCupom->setText(texto(Currency()));
        LblQtdVenda->setText(totais.TextoQtdVenda());
    }
    const TClientDataSet &caixa = m_dm.CDSCaixa();
    // Date, period and employee of the till; with the dataset closed or empty the label is cleared
    // instead of keeping the previous till.
    if (caixa.Active() && !caixa.IsEmpty())
        LblCaixa->setText(caixa.FieldByName(QStringLiteral("CXA_DTA"))->AsString() + QStringLiteral("  ")
                          + caixa.FieldByName(QStringLiteral("CXA_PER"))->AsString() + QStringLiteral("  ")
                          + caixa.FieldByName(QStringLiteral("FUN_NOM"))->AsString());
    else
        LblCaixa->clear();
}

void TFrmMovVenda::MostraTroco(Currency troco)
{
    // Zero and negative values both hide the change, and the old text is erased so it cannot
    // reappear later.
    const bool mostra = troco > Currency();
    PnlTroco->setText(mostra ? texto(troco) : QString());
    LblTroco->setVisible(mostra);
    PnlTroco->setVisible(mostra);
}

void TFrmMovVenda::BtnRemoveClienteClick()
{
    // When the rules refuse, their message is shown and the strip stays as it is. Only after a
    // successful removal are the strip and the flags cleared and the buttons recalculated.
    const Result<> removido = m_rules->RemoveCliente();
    if (!removido) {
        Messages::information(removido.message());
        return;
    }
    limpaCliente();
    HabilitaBotao(QString());
}

// The customer history, opened by class name with the sale's customer.
void TFrmMovVenda::BtnHistoricoClienteClick() { AbreHistoricoClienteVenda(this, m_rules->CDSCadastro()); }

void AbreHistoricoClienteVenda(QWidget *owner, const TClientDataSet &cabecalho)
{
    // The wait cursor covers only the reading of the header fields and is restored before a
    // message or the window opens, otherwise the user would face them with the busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TParametro parametro;
    parametro.AOwner = owner;
    parametro.Modal = true;
    parametro.Parametro = cabecalho.FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed();
    parametro.Parametro2 = cabecalho.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed();
    QApplication::restoreOverrideCursor();
    const QString classe = QStringLiteral("TFrmConHistoricoCliente");
    // The window is found by class name, so a program that did not register it gets a message here
    // instead of an attempt to open it.
    if (!TFormulario::FabricaRegistrada(classe)) {
        Messages::information(QStringLiteral("Histórico do cliente não disponível neste programa."));
        return;
    }
    // The form is deleted as soon as Abre comes back, which depends on Modal being set above: the
    // user must be done with it by then. A null result is harmless to delete.
    delete TFormulario::Abre(classe, parametro);
}

void TFrmMovVenda::FormKeyDown(QKeyEvent *event)
{
    // The function keys are tried first, each tied to the button with the same action; when
    // atalhoVenda handles one, nothing else sees the event.
    AtalhosVenda atalhos;
    atalhos.f2 = BtnInclui;
    atalhos.f4 = BtnCancelaItem;
    atalhos.f6 = BtnDevolucao;
    atalhos.f8 = BtnPagamento;
    atalhos.f10 = BtnDAV;
    atalhos.f11 = BtnConsignado;
    if (atalhoVenda(event, atalhos))
        return;
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        event->accept();
        // saiDaVenda has already asked and set m_saidaConfirmada, so the closeEvent raised by
        // close() does not ask a second time.
        if (saiDaVenda())
            close();
        return;
    }
    // Enter in the code field has registered the item; it must not move the focus on as Enter
    // does in other fields, or the next scan lands on the tape.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == EdtProduto) {
        event->accept();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

bool TFrmMovVenda::saiDaVenda()
{
    // Leaving may cancel the coupon: Enter alone answers no.
    if (!Messages::confirm(QStringLiteral("Deseja sair da venda?"), QString(), MessageReply::No))
        return false;
    // The rules decide whether the sale can be left. Their state and message are shown even when
    // the answer is to stay, so the user sees why.
    const TSaidaVenda s = m_rules->SaidaVenda();
    if (!s.estado.isEmpty())
        LblStatusCupom->setText(s.estado);
    if (!s.mensagem.isEmpty())
        Messages::warning(s.mensagem);
    // A refused exit stores false, so a later click on the close box asks again; an accepted one
    // lets closeEvent through.
    m_saidaConfirmada = s.fecha;
    return s.fecha;
}

void TFrmMovVenda::closeEvent(QCloseEvent *event)
{
    // The close box in the middle of a sale leaves it the way Esc does, never with the coupon
    // forgotten on the printer.
    const TClientDataSet &cab = m_rules->CDSCadastro();
    const QString estado = LblStatusCupom->text();
    // A sale counts as open when the header has a row or when the status label says so, which also
    // covers a state shown before a header row exists.
    const bool vendaAberta = (cab.Active() && !cab.IsEmpty()) || estado == QLatin1String("VENDA")
                             || estado == QLatin1String("PAGAMENTO");
    // saiDaVenda stands last because it asks the user and may cancel the coupon: the short circuit
    // keeps it from running when the exit is already confirmed or no sale is open. Ignoring the
    // event keeps the window.
    if (!m_saidaConfirmada && vendaAberta && !saiDaVenda()) {
        event->ignore();
        return;
    }
    // From here on the window is leaving, so the occurrences and the menu options are stored only
    // now and not on an exit the user gave up.
    m_rules->GravaOcorrenciasVenda();
    opcoesVenda(EcfStation::caminhoIniEstacao(m_dm.Sistema()),
                {MenF2, MenChequeTerceiro, MenDefaultAtacado, MenPautaPadrao}, true);
    TmMensagem->stop();
    TFrmlibFormZelto::closeEvent(event);
}

void RegistraTelasVenda(TFrmDM &dm, ServicosVenda &servicos, TMovVendaFinaliza::TServicos &fechamento)
{
    // The factory keeps references to dm, servicos and fechamento, so all three must outlive the
    // registration. The dynamic_cast gives null for an owner that is not a PrincipalDaVenda, and
    // the screen then works without a main frame.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovVenda"), &TFrmMovVenda::staticMetaObject,
                                  [&dm, &servicos, &fechamento](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      // The main frame opens the screen as its owner.
                                      return new TFrmMovVenda(owner, dm, servicos, parametro, &fechamento,
                                                              dynamic_cast<PrincipalDaVenda *>(owner));
                                  });
    RegistraTelaMovVendaNotaFiscal(dm, servicos, fechamento);
}
