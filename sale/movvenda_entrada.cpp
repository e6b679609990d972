#include <sale/movvenda_entrada.h>

#include <core/dm.h>
#include <core/messages.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <sale/movvenda.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>
#include <sale/movvendadialogos.h>
#include <sale/movvenda_inclusao.h>
#include <sale/movvenda_apartirtela.h>
#include <sale/movvendacancela.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/movvendanf.h>
#include <sale/movvendaproduto.h>
#include <sale/movvendavaloritem.h>
#include <sale/produtopreco.h>
#include <sale/leitorrfid.h>
#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/screenhelpers.h>
#include <widgets/screenwidgets.h>
#include <platform/ecf/pdvecf.h>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QApplication>

#include <QtGui/QAction>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPushButton>

TMovVendaEntrada::TMovVendaEntrada(TFrmMovVenda &tela) : QObject(&tela), m_tela(tela)
{
    setObjectName(QStringLiteral("MovVendaEntrada"));
    ServicosVenda &s = tela.Servicos();
    PafAuxiliaryFile *auxiliar = &s.arquivoAuxiliar();
    TMovVendaRules &venda = tela.Rules();
    m_itens = std::make_unique<TMovVendaItens>(*FrmDM, tela.Estacao(), *auxiliar, venda, s);
    m_cliente = std::make_unique<TMovVendaCliente>(*FrmDM, venda, s);
    m_itens->Liga();
    m_inclusao = std::make_unique<TMovVendaInclusao>(*FrmDM, venda, *m_itens, *this);
    LigaCancelaItens(tela, *m_itens, *auxiliar);
    LigaIncluiAPartir(tela, *m_itens);

    TMovVendaItens &i = *m_itens;
    i.DocumentoComprador = [this](const QString &uf) {
        return TFrmMovVendaNf::Documento(&m_tela, uf);
    };
    i.IdentificaCliente = [this] { return m_cliente->IdentificaCliente(); };
    i.EscolheVarejoAtacado = [this](bool) {
        return TFrmMovVendaPauta::Escolhe(m_tela.MenDefaultAtacado && m_tela.MenDefaultAtacado->isChecked(), &m_tela);
    };
    i.LimpaCodigo = [this] { m_tela.EdtProduto->clear(); };
    i.LimpaTela = [this] { m_tela.LimpaTela(); };
    i.HabilitaBotao = [this](const QString &estado) { m_tela.HabilitaBotao(estado); };
    i.MostraStatusCupom = [this](const QString &estado) { m_tela.LblStatusCupom->setText(estado); };
    i.MostraQtdVenda = [this](const QString &) { m_tela.AtualizaTotais(); };
    i.MostraItem = [this](const TItemMostrado &m) {
        m_tela.MostraTroco(Currency());
        m_tela.LblDescricao->setText(m.descricao);
        m_tela.LblGrade->clear();
        m_tela.LblUnidade->setText(m.unidade);
        m_tela.PnlQtde->setText(m.quantidade);
        m_tela.PnlPrecoTotal->setText(m.total);
        m_tela.PnlUnitario->setText(m.unitario);
        m_tela.AtualizaTotais();
        m_tela.PnlTotalCupom->setText(m.totalCupom);
    };

    i.ValorPromocaoItem = [this](const QString &nome, Currency preco) { return ValorPromocaoItem(&m_tela, nome, preco); };
    i.LinhasFita = [this] {
        return m_tela.MmCupom->toPlainText().isEmpty() ? 0 : m_tela.MmCupom->document()->blockCount();
    };
    venda.RefazBobina = [this] {
        const QStringList linhas = m_itens->RefazBobina();
        m_tela.MmCupom->clear();
        for (const QString &l : linhas)
            m_tela.MmCupom->appendPlainText(l);
        m_cliente->MostraClienteVenda();
    };

    TMovVendaCliente &c = *m_cliente;
    c.MostraCliente = [this](const QString &rotulo, bool alerta, bool adverte) {
        m_tela.LblCliente->setText(rotulo);
        m_tela.IMGAlertaCliente->setVisible(alerta);
        m_tela.ImgAdverte->setVisible(adverte);
        m_tela.PnlCli->setVisible(!rotulo.isEmpty());
    };
    c.HabilitaBotao = [this] { m_tela.HabilitaBotao(QString()); };
    // The customer's history is whatever the screen's history button opens.
    c.MostraHistorico = [this] {
        if (m_tela.BtnHistoricoCliente)
            m_tela.BtnHistoricoCliente->click();
    };
    c.LiberaCliente = [this](int &operador, QString &nome) {
        TFrmMovVendaPagtoClienteBloq libera(&m_tela, FrmDM->Conexao());
        if (Messages::execModal(&libera) != QDialog::Accepted)
            return false;
        operador = libera.Operador();
        nome = libera.PnlOperador->text();
        return true;
    };
    c.ValidaCadastroCliente = [this](const QString &tipo, const QString &inscricao) {
        const UsuarioAtual usuario{FrmDM->pUsuarioZelto, FrmDM->pUsuariogerente, FrmDM->pUsuarioSupervisor};
        DmRules regras(FrmDM->Conexao(), FrmDM->QryPropriedade(), usuario);
        ClienteIncompletoDialogos d;
        d.aviso = [this](const QString &mensagem, bool libera) {
            TFrmMovAvisoCliente aviso(&m_tela, mensagem, libera);
            return Messages::execModal(&aviso) == QDialog::Accepted ? aviso.pTipo : 0;
        };
        ServicosVenda &servicos = m_tela.Servicos();
        d.abreCadastro = [&servicos](const QString &tipo, const QString &inscricao) {
            servicos.abreCadastroCliente(tipo, inscricao);
        };
        d.senhaGerente = [&servicos](const QString &titulo) { return servicos.pedeSenhaGerente(titulo); };
        return regras.ValidaCadastroCliente(tipo, inscricao, d);
    };

    connect(tela.EdtProduto, &QLineEdit::returnPressed, this, &TMovVendaEntrada::EdtProdutoKeyPress);
    connect(tela.BtnCodigoBarras, &QPushButton::clicked, this, &TMovVendaEntrada::BtnIncluiCodigoBarrasClick);
    connect(tela.BtnInclui, &QPushButton::clicked, this, &TMovVendaEntrada::BtnIncluiClick);
    connect(tela.MenPautaPadrao, &QAction::triggered, this, &TMovVendaEntrada::MenPautaPadraoClick);
    BtnRFID = new QPushButton(QStringLiteral("RFID"), tela.PnlRFID);
    BtnRFID->setObjectName(QStringLiteral("BtnRFID"));
    BtnRFID->setFocusPolicy(Qt::NoFocus);
    auto *l = new QHBoxLayout(tela.PnlRFID);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(BtnRFID);
    connect(BtnRFID, &QPushButton::clicked, this, &TMovVendaEntrada::BtnRFIDClick);
}

TMovVendaEntrada::~TMovVendaEntrada() = default;

TMovVendaEntrada *TMovVendaEntrada::De(TFrmMovVenda *tela)
{
    return tela ? tela->findChild<TMovVendaEntrada *>(QStringLiteral("MovVendaEntrada"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TMovVendaEntrada::EdtProdutoKeyPress()
{
    QLineEdit *edt = m_tela.EdtProduto;
    const QString codigo = edt->text();
    if (codigo.isEmpty())
        return;
    edt->setEnabled(false);
    m_itens->EdtProdutoEnter(codigo);
    edt->clear();
    RetomaFoco(edt);
}

void TMovVendaEntrada::BtnIncluiCodigoBarrasClick()
{
    TFrmMovVendaCodigoBarras janela(&m_tela, *m_itens);
    Messages::execModal(&janela);
    RetomaFoco(m_tela.EdtProduto);
}

void TMovVendaEntrada::BtnRFIDClick()
{
    TMovVendaRules &venda = m_tela.Rules();
    TClientDataSet &cab = venda.CDSCadastro();
    BloqueiaEntradaUsuario(true);
    try {
        if (cab.IsEmpty() && FrmDM->ECF() && FrmDM->ECF()->PoucoPapel()) {
            BloqueiaEntradaUsuario(false);
            Messages::information(QStringLiteral("Detectado pouco papel!"));
        }
        if (!m_itens->AbreCupom(false)) {
            BloqueiaEntradaUsuario(false);
            return;
        }
    } catch (const std::exception &) {
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
        return;
    }
    BloqueiaEntradaUsuario(false);
    if (Propriedades(FrmDM->QryPropriedade()).texto(QStringLiteral("PRS_OCV")).trimmed() == QLatin1String("S")
        && cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar o cliente na venda!"));
        if (!m_cliente->IdentificaCliente())
            return;
        if (m_itens->CarregaSaldoCashback)
            m_itens->CarregaSaldoCashback(cab.FieldByName(QStringLiteral("MOV_INC"))->AsString().trimmed());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmLeitorRFID leitor(&m_tela, m_tela.Servicos(), false, QStringLiteral("L"), &venda.CDSEpc(), nullptr, false,
                          QString(), QString());
    QApplication::restoreOverrideCursor();
    if (Messages::execModal(&leitor) == QDialog::Accepted) {
        try {
            m_itens->IncluiEtiquetas(leitor.Rules().CDSValidas());
        } catch (const std::exception &) {
            BloqueiaEntradaUsuario(false);
            Messages::caughtError();
        }
    }
    BloqueiaEntradaUsuario(false);
}

bool TMovVendaEntrada::Automatico()
{
    return m_tela.MenF2 && m_tela.MenF2->isChecked();
}

bool TMovVendaEntrada::ItemDialogo(TItemVendaDialogo &valores)
{
    TMovVendaRules &v = m_tela.Rules();
    if (!v.LibProdutoPreco) {
        v.LibProdutoPreco = TLibProdutoPreco::New(FrmDM->Conexao());
        v.LibProdutoPreco->SetTipoPauta(v.TipoPauta);
    }
    const TClientDataSet &cab = v.CDSCadastro();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmMovVendaProduto dialogo(&m_tela,
                                std::make_unique<TMovVendaProdutoRules>(
                                    FrmDM->Conexao(), FrmDM->QryPropriedade(), v.LibProdutoPreco,
                                    cab.FieldByName(QStringLiteral("MOV_EPT"))->AsInteger(),
                                    cab.FieldByName(QStringLiteral("MOV_VAV"))->AsString().trimmed()),
                                m_tela.Servicos());
    QApplication::restoreOverrideCursor();
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    valores = dialogo.Rules().Valores();
    return true;
}

void TMovVendaEntrada::BtnIncluiClick()
{
    try {
        m_inclusao->BtnIncluiClick();
    } catch (const std::exception &) {
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
    }
    RetomaFoco(m_tela.EdtProduto);
}

void TMovVendaEntrada::MenPautaPadraoClick()
{
    // The action has already toggled its mark.
    if (!m_tela.MenPautaPadrao->isChecked()) {
        PautaPadrao::Grava(0);
        return;
    }
    int pat = 0;
    QString sit;
    if (m_tela.Servicos().escolheListaPreco(PautaPadrao::Le(), pat, sit))
        PautaPadrao::Grava(pat);
}

void LigaEntradaItens(TFrmMovVenda &tela)
{
    if (!TMovVendaEntrada::De(&tela))
        new TMovVendaEntrada(tela);
}
