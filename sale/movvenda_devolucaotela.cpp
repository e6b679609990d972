#include <sale/movvenda_devolucaotela.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <sale/entradaproduto.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/movvenda.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_consignado.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_itens.h>
#include <sale/movvendaconsignado.h>
#include <sale/movvendadevolucao.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/ocorrencias.h>
#include <sale/servicosvenda.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

void cursor(bool ampulheta)
{
    if (ampulheta)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

// What the return dialog leaves on the header: the returns total, and the totals again.
void totalDevolucao(TMovVendaRules &venda)
{
    TClientDataSet &cab = venda.CDSCadastro();
    TClientDataSet &dev = venda.CDSDevolucao();
    if (!cab.Active() || cab.IsEmpty() || !dev.Active())
        return;
    const QVariant soma = dev.AggregateValue(QStringLiteral("AgrTot"));
    if (cab.State() == dsBrowse)
        cab.Edit();
    cab.FieldByName(QStringLiteral("MOV_DEV"))->SetAsCurrency(soma.isNull() ? Currency() : soma.value<Currency>());
    venda.CalculaTotalVenda();
    cab.Post();
}

// The counter sale as the return dialog's host: its lists, prices, gate and header notes.
class DevolucaoTelaHost : public TMovVendaDevolucaoRules::THost {
public:
    DevolucaoTelaHost(TFrmMovVenda &tela, TMovVendaDevolucao &devolucao) : m_tela(tela), m_devolucao(devolucao) {}

    VendaEmCurso &Venda() override { return m_tela.Rules(); }
    PortaoVenda &Portao() override { return m_tela.Servicos(); }
    std::unique_ptr<TValorDev> CarregaPrecoDevolucao(int produto, int grade, int tamanho) override
    {
        return m_devolucao.CarregaPrecoDevolucao(produto, grade, tamanho);
    }
    bool VerificaCodigoUnico(const TCodigoLido &lido) override
    {
        const UsuarioAtual usuario;
        const DmRules regras(FrmDM->Conexao(), FrmDM->QryPropriedade(), usuario);
        return regras.ValidaCodigoBarrasUnico(QStringLiteral("E"), lido.barras, m_tela.Rules().CDSUnico(),
                                              [](const QString &m) { ExibeAvisoProduto(m, 0); });
    }
    bool AtualizaDigesto() const override { return true; }
    void GravaObservacoes(const QString &ob2, const QString &ob3) override
    {
        TClientDataSet &cab = m_tela.Rules().CDSCadastro();
        if (!cab.Active() || cab.IsEmpty())
            return;
        for (auto [campo, texto] : {std::pair{"MOV_OB2", ob2}, std::pair{"MOV_OB3", ob3}}) {
            TField *f = cab.FindField(QLatin1String(campo));
            if (texto.isEmpty() || !f)
                continue;
            if (cab.State() == dsBrowse)
                cab.Edit();
            f->SetAsString(texto.left(f->Size() > 0 ? f->Size() : texto.size()));
            cab.Post();
        }
    }
    bool LiberaOperador(const QString &caption, const QString &titulo, int &operador, QString &nome) override
    {
        TFrmMovVendaPagtoClienteBloq libera(&m_tela, FrmDM->Conexao());
        libera.setWindowTitle(caption);
        libera.LblTitulo->setText(titulo);
        if (Messages::execModal(&libera) != QDialog::Accepted)
            return false;
        operador = libera.Operador();
        nome = libera.PnlOperador->text();
        return true;
    }
    bool SelecionaProduto(int &PRO_COD) override { return m_tela.Servicos().selecionaProduto(PRO_COD); }

private:
    TFrmMovVenda &m_tela;
    TMovVendaDevolucao &m_devolucao;
};

} // namespace

TMovVendaDevolucaoTela::TMovVendaDevolucaoTela(TFrmMovVenda &tela) : QObject(&tela), m_tela(tela)
{
    setObjectName(QStringLiteral("MovVendaDevolucao"));
    TMovVendaRules &venda = tela.Rules();
    m_devolucao = std::make_unique<TMovVendaDevolucao>(*FrmDM, venda, tela.Servicos(), *this);
    m_devolucao->Liga();
    m_consignado = std::make_unique<TMovVendaConsignado>(*FrmDM, venda, *this);

    connect(tela.BtnDevolucao, &QPushButton::clicked, this, &TMovVendaDevolucaoTela::BtnDevolucaoClick);
    connect(tela.BtnConsignado, &QPushButton::clicked, this, &TMovVendaDevolucaoTela::BtnConsignadoClick);
}

TMovVendaDevolucaoTela::~TMovVendaDevolucaoTela() = default;

TMovVendaDevolucaoTela *TMovVendaDevolucaoTela::De(TFrmMovVenda *tela)
{
    return tela ? tela->findChild<TMovVendaDevolucaoTela *>(QStringLiteral("MovVendaDevolucao"),
                                                            Qt::FindDirectChildrenOnly)
                : nullptr;
}

bool TMovVendaDevolucaoTela::ocorrencias(const QString &titulo, const QString &texto, bool libera)
{
    TFrmOcorrencias dialogo(&m_tela);
    if (!titulo.isEmpty())
        dialogo.setWindowTitle(titulo);
    dialogo.MemOcorrencia->setPlainText(texto);
    dialogo.BtnLibera->setVisible(libera);
    dialogo.BtnConfirma->setVisible(!libera);
    TLiberacaoOcorrenciasVenda liberacao(&m_tela, *FrmDM, m_tela.Servicos(), m_tela.Rules());
    dialogo.SetLiberacao(&liberacao);
    return Messages::execModal(&dialogo) == QDialog::Accepted;
}

bool TMovVendaDevolucaoTela::IdentificaCliente()
{
    TMovVendaEntrada *entrada = TMovVendaEntrada::De(&m_tela);
    if (!entrada)
        PDV_SERVICO_AUSENTE("entrada de itens da venda");
    return entrada->Cliente().IdentificaCliente();
}

void TMovVendaDevolucaoTela::CarregaSaldoCashback(const QString &, const QString &inscricao)
{
    m_tela.Servicos().carregaSaldoCashback(inscricao);
}

void TMovVendaDevolucaoTela::MostraDialogo()
{
    TMovVendaRules &v = m_tela.Rules();
    const std::unique_ptr<TMovVendaDevolucaoRules::THost> host = CriaHost();
    {
        TFrmMovVendaDevolucao dialogo(&m_tela, *FrmDM, *host, m_tela.MenF2 && m_tela.MenF2->isChecked());
        Messages::execModal(&dialogo);
    }
    totalDevolucao(v);
}

std::unique_ptr<TMovVendaDevolucaoRules::THost> TMovVendaDevolucaoTela::CriaHost()
{
    return std::make_unique<DevolucaoTelaHost>(m_tela, *m_devolucao);
}

std::unique_ptr<FbDatabase> TMovVendaDevolucaoTela::ConectaMatriz() { return m_tela.Servicos().conectaMatriz(); }

void TMovVendaDevolucaoTela::MostraQtdDevolucao(const QString &texto)
{
    m_tela.LblQtdDevolucao->setText(texto);
}

std::unique_ptr<AcertoConsignado> TMovVendaDevolucaoTela::CriaAcerto()
{
    return std::make_unique<TFrmMovVendaConsignado>(&m_tela, *FrmDM, QStringLiteral("V"), &m_tela.Servicos());
}

bool TMovVendaDevolucaoTela::Produto(const TParametroProduto &p)
{
    TMovVendaEntrada *entrada = TMovVendaEntrada::De(&m_tela);
    if (!entrada)
        PDV_SERVICO_AUSENTE("entrada de itens da venda");
    return entrada->Itens().Produto(p);
}

bool TMovVendaDevolucaoTela::Ocorrencias(const QString &titulo, const QString &texto, bool libera)
{
    return ocorrencias(titulo, texto, libera);
}

void TMovVendaDevolucaoTela::MostraCliente(const QString &rotulo)
{
    m_tela.LblCliente->setText(rotulo);
    m_tela.PnlCli->setVisible(!rotulo.isEmpty());
}

void TMovVendaDevolucaoTela::AtualizaQtdVenda()
{
    m_tela.AtualizaTotais();
}

void TMovVendaDevolucaoTela::HabilitaBotao()
{
    m_tela.HabilitaBotao(QString());
}

void TMovVendaDevolucaoTela::BloqueiaEntrada(bool bloqueia)
{
    BloqueiaEntradaUsuario(bloqueia);
}

void TMovVendaDevolucaoTela::Cursor(bool ampulheta)
{
    cursor(ampulheta);
}

void TMovVendaDevolucaoTela::BtnDevolucaoClick()
{
    try {
        m_devolucao->BtnDevolucaoClick();
    } catch (const std::exception &) {
        cursor(false);
        Messages::caughtError();
    }
    m_tela.HabilitaBotao(QString());
}

void TMovVendaDevolucaoTela::BtnConsignadoClick()
{
    m_consignado->BtnConsignadoClick();
    m_tela.AtualizaTotais();
}

void LigaDevolucao(TFrmMovVenda &tela)
{
    if (!TMovVendaDevolucaoTela::De(&tela))
        new TMovVendaDevolucaoTela(tela);
}
