#include <sale/movvenda_finaliza.h>

#include <core/clientdataset.h>
#include <widgets/currencyedit.h>
#include <core/formats.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <widgets/screenwidgets.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <platform/ecf/pdvecf.h>
#include <sale/movvenda.h>
#include <sale/movvenda_entrada.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_pagamento.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// The stand-in payment form ("Pagamento"): one tender (cash, cheque or store credit), its amount
// and, for cash, whether the change is kept as the customer's credit.
class TPagamentoDialogo : public TPagamentoSimples {
public:
    explicit TPagamentoDialogo(QWidget *dono) : m_dono(dono) {}

    bool Pagamento(TMovVendaRules &venda, TMovVendaParcelas &parcelas) override
    {
        TClientDataSet &cab = venda.CDSCadastro();
        const Currency aPagar = TotalPagar(venda);
        QDialog d(m_dono);
        d.setObjectName(QStringLiteral("FrmMovVendaPagto"));
        d.setWindowTitle(QStringLiteral("Pagamento"));
        auto *layout = new QFormLayout(&d);
        auto *forma = new QComboBox(&d);
        forma->setObjectName(QStringLiteral("CbFormaPagto"));
        forma->addItem(QStringLiteral("Dinheiro"), 1);
        forma->addItem(QStringLiteral("Cheque"), 2);
        forma->addItem(QStringLiteral("Crediário"), 4);
        auto *valor = new TCurrencyEdit(&d);
        valor->setObjectName(QStringLiteral("EdtValor"));
        valor->setDecimals(2);
        valor->setMaximum(999999999.99);
        valor->SetCurrency(aPagar);
        auto *troco = new QLabel(&d);
        troco->setObjectName(QStringLiteral("LblTroco"));
        auto *credito = new QCheckBox(QStringLiteral("Troco como crédito"), &d);
        credito->setObjectName(QStringLiteral("ChkTrocoCredito"));
        auto *botoes = new QDialogButtonBox(&d);
        botoes->addButton(QStringLiteral("F8-Confirma"), QDialogButtonBox::AcceptRole)->setShortcut(Qt::Key_F8);
        botoes->addButton(QStringLiteral("Cancela"), QDialogButtonBox::RejectRole);
        const auto linhaDigitada = [&] {
            TPagamentoLinha l;
            l.MOP_FPA = forma->currentData().toInt();
            l.MOP_VLR = valor->AsCurrency();
            if (l.MOP_FPA != 1)
                l.MOP_DTV = cab.FieldByName(QStringLiteral("MOV_DTE"))->AsDate().addDays(30);
            return l;
        };
        // The cashier sees what is missing or the change while typing.
        const auto mostraTroco = [&] {
            const Currency diferenca = valor->AsCurrency() - aPagar.roundTo(2);
            troco->setText((diferenca < Currency() ? QStringLiteral("Falta: ") : QStringLiteral("Troco: "))
                           + FormatCurrencyBR(diferenca.abs()));
        };
        mostraTroco();
        QObject::connect(valor, &QDoubleSpinBox::valueChanged, &d, mostraTroco);
        QObject::connect(botoes, &QDialogButtonBox::accepted, &d, [&] {
            valor->interpretText();
            const QString recusa = RecusaTotal({linhaDigitada()}, aPagar);
            if (recusa.isEmpty()) {
                d.accept();
                return;
            }
            Messages::information(recusa);
            valor->setFocus();
            valor->selectAll();
        });
        QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        layout->addRow(QStringLiteral("Forma Pagto"), forma);
        layout->addRow(QStringLiteral("Valor"), valor);
        layout->addRow(troco);
        layout->addRow(credito);
        layout->addRow(botoes);
        valor->setFocus();
        valor->selectAll();
        if (Messages::execModal(&d) != QDialog::Accepted)
            return false;
        linhas = {linhaDigitada()};
        trocoComo = credito->isChecked() ? 2 : 1;
        return TPagamentoSimples::Pagamento(venda, parcelas);
    }

private:
    QWidget *m_dono;
};

} // namespace

TMovVendaFinaliza::TServicos &TMovVendaFinaliza::Servicos()
{
    static TServicos s;
    return s;
}

TMovVendaFinaliza::TMovVendaFinaliza(TFrmMovVenda &tela)
    : QObject(&tela), m_tela(tela)
{
    setObjectName(QStringLiteral("MovVendaFinaliza"));
    m_parcelas = std::make_unique<TMovVendaParcelas>(tela.Rules());
    m_parcelas->Liga();
    m_fechamento = std::make_unique<TMovVendaFechamento>(*FrmDM, tela.Estacao(), tela.Rules(), *m_parcelas);
    TMovVendaFechamento &f = *m_fechamento;
    const TServicos &s = Servicos();
    f.CartaoPresente = s.cartaoPresente;
    f.Cashback = s.cashback;
    f.CancelaCupomErro = s.cancelaCupomErro;
    f.DivulgaDigital = s.divulgaDigital;
    f.ImprimeVinculado = s.imprimeVinculado;
    f.ImprimePromissoria = s.imprimePromissoria;
    f.ImprimeCarnePagamento = s.imprimeCarnePagamento;
    f.Tef = s.tef;
    f.ListaNegraMsg = s.listaNegraMsg;
    f.Impostometro = s.impostometro;
    f.GeraNotaFiscal = s.geraNotaFiscal;
    f.DivideCredshop = s.divideCredshop;
    f.BloqueiaEntrada = [](bool bloquear) { BloqueiaEntradaUsuario(bloquear); };
    if (s.gravaOcorrencias)
        f.GravaOcorrencias = [this, grava = s.gravaOcorrencias](int periodo, const QDate &data, int caixa) {
            grava(FrmDM->writeTransaction(), m_tela.Rules().mOcorrenciaSenha, periodo, data, caixa);
        };
    f.MostraHistorico = [this] {
        if (m_tela.BtnHistoricoCliente)
            m_tela.BtnHistoricoCliente->click();
    };
    const TMovVendaEntrada::TServicos &e = TMovVendaEntrada::Servicos();
    f.Autoriza = [a = TMovVendaEntrada::AutorizaNaVenda(m_tela.Rules())](const QString &chave, const QString &descricao) {
        return a && a(chave, 0, descricao);
    };
    f.SenhaGerente = e.pedeSenhaGerente;
    if (PafAuxiliaryFile *aux = e.arquivoAuxiliar) {
        f.VerificaNumSerie = [aux] { return aux->VerificaNumSerie(); };
        f.GravaGrandeTotal = [aux] {
            if (TPdvECF *ecf = FrmDM->ECF()) {
                aux->ArquivoAuxiliar(0, Currency::fromDouble(ecf->GrandeTotal()));
                aux->ArquivoAuxiliar(1, Currency());
            }
        };
    }
    f.MensagemSistema = [this](const QString &t) { m_tela.MensagemSistema(t); };
    connect(tela.BtnPagamento, &QPushButton::clicked, this, &TMovVendaFinaliza::BtnPagamentoClick);
}

TMovVendaFinaliza::~TMovVendaFinaliza() = default;

void TMovVendaFinaliza::BtnPagamentoClick()
{
    std::unique_ptr<PagamentoVenda> pagamento = Servicos().pagamento ? Servicos().pagamento(m_tela)
                                                                     : std::make_unique<TPagamentoDialogo>(&m_tela);
    m_fechamento->Pagamento = pagamento.get();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFimPagamento fim = TFimPagamento::Parado;
    try {
        fim = m_fechamento->BtnPagamentoClick();
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        m_fechamento->Pagamento = nullptr;
        Messages::caughtError();
        m_tela.HabilitaBotao(QString());
        return;
    }
    QApplication::restoreOverrideCursor();
    m_fechamento->Pagamento = nullptr;
    m_tela.AtualizaTotais();
    fimPagamento();
    m_tela.HabilitaBotao(QString());
    m_tela.MostraTroco(fim == TFimPagamento::Gravada ? m_fechamento->UltimoTroco() : Currency());
    RetomaFoco(m_tela.EdtProduto);
    // A TEF sale whose coupon could not be closed ends the screen.
    if (m_fechamento->FechaTela)
        m_tela.close();
}

void TMovVendaFinaliza::fimPagamento()
{
    // The customer strip follows the header as F8 left it: the next sale, or this one still open.
    TClientDataSet &cab = m_tela.Rules().CDSCadastro();
    const bool temVenda = cab.Active() && !cab.IsEmpty();
    const auto campo = [&cab, temVenda](const char *nome) {
        const TField *f = temVenda ? cab.FindField(QLatin1String(nome)) : nullptr;
        return f ? f->AsString() : QString();
    };
    const QString inc = campo("MOV_INC");
    const bool editando = cab.State() == dsEdit || cab.State() == dsInsert;
    m_tela.BtnRemoveCliente->setEnabled(editando && !inc.trimmed().isEmpty() && campo("MOV_ORI") != QLatin1String("3"));
    if (!inc.isEmpty()) {
        m_tela.LblCliente->setText(FormataCPFCNPJ(campo("MOV_TPC"), inc) + QLatin1Char(' ') + campo("COL_RAZ"));
        return;
    }
    m_tela.LblCliente->clear();
    m_tela.Rules().pAdverteCliente.clear();
    m_tela.IMGAlertaCliente->hide();
    m_tela.ImgAdverte->hide();
}

void LigaPagamento(TFrmMovVenda &tela)
{
    if (!tela.findChild<TMovVendaFinaliza *>(QStringLiteral("MovVendaFinaliza"), Qt::FindDirectChildrenOnly))
        new TMovVendaFinaliza(tela);
}
