// The till's accounts-receivable screen "Contas a receber": a debtor's titles by kind, situation
// and dates with their default charges, selected one by one, all at once or in the charges
// dialog, with the print and other menus and the document behind a title.
#pragma once

#include <framework/cadastro.h>
#include <receivables/movreceber_rules.h>

#include <QtCore/QDate>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;
class ServicosCaixa;
class ServicosReceber;
class TCurrencyEdit;
class TDBEdit;
class TFrmDM;
struct DevedorBaixa;

// TFrmMovReceber: opened by name (the main menu, the till's origin link with a where clause on
// one cash entry, the task agenda). With a where clause it lists those titles only and hides
// F6, F7, F9 and F11. The selection and the charges live only in the grid's dataset; only
// "F7-Baixa" writes, through MovReceberBaixaRules. The program's receivables services (the
// till's printer work, the workstation's day, TEF, the customer checks) are given at
// construction by the registration; the origin screens are opened by name through the one opener.
class TFrmMovReceber : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmMovReceber(QWidget *aOwner, TFrmDM &dm, ServicosReceber &servicos, TParametro *parametro);
    ~TFrmMovReceber() override;

    MovReceberRules &Regras() { return *m_regras; }
    FiltroReceber Filtro() const;
    // The settlement total shown beside the buttons.
    TotaisReceber Totais() const { return m_totais; }
    // The installation switch that keeps the discount of the charges dialog closed.
    bool BloqueiaDescontoRecebimento() const;

    QComboBox *CBBSelecao = nullptr;
    QComboBox *CBTipo = nullptr;
    QLineEdit *EdtSelecao = nullptr;
    QToolButton *BtnSelecionaCliente = nullptr;
    QLabel *LblNome = nullptr, *LblFone = nullptr, *LblCelular = nullptr;
    QComboBox *CBBSituacao = nullptr;
    QComboBox *CBBPeriodo = nullptr;
    QDateEdit *DBDDti = nullptr, *DBDDtf = nullptr;
    QCheckBox *ChkPagamentosDia = nullptr;

    TCurrencyEdit *CETotalParcelas = nullptr, *CETotalPago = nullptr, *CESaldoDevedor = nullptr;
    TCurrencyEdit *CEMulta = nullptr, *CEJuro = nullptr, *CEDesconto = nullptr, *CETotalReceber = nullptr;
    TCurrencyEdit *CEBaixa = nullptr;

    QPushButton *BtnSelecao = nullptr;
    QPushButton *BtnBaixa = nullptr;
    QPushButton *BtnImprime = nullptr;
    QPushButton *BtnPagto = nullptr;
    QLabel *LblOrigem = nullptr;
    QWidget *PnlVenda = nullptr;
    QLabel *LblVenda = nullptr;
    QMenu *PmnImprime = nullptr;
    QAction *MenNotaPromissoria = nullptr, *MenCarnePagamento = nullptr, *MenExtrato = nullptr;
    QMenu *PmnOutros = nullptr;
    QAction *MenGeracaoTitulos = nullptr, *MenPagamentos = nullptr;

    // The edit page: a title typed or changed by hand.
    TDBEdit *DBEVendedor = nullptr, *DBENomeVendedor = nullptr, *DBEEmissao = nullptr, *DBEVencimento = nullptr;
    TDBEdit *DBETotalFatura = nullptr, *DBEValorParcela = nullptr, *DBECupom = nullptr, *DBENota = nullptr;
    TDBEdit *DBEObservacao = nullptr;
    QToolButton *BtnVendedor = nullptr;
    TDBEdit *DBEMulta = nullptr, *DBEJuro = nullptr, *DBESaldo = nullptr, *DBEPago = nullptr, *DBEDesconto = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnConsultaClick() override;
    void DBGPesquisaTitleClick(int column) override;
    void DBGPesquisaDblClick() override;
    void BtnExcluiClick() override;
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;

private slots:
    void CBBSelecaoSelect();
    void CBTipoChange();
    void EdtSelecaoExit();
    void BtnSelecionaClienteClick();
    void BtnSelecaoClick();
    void BtnBaixaClick();
    void BtnImprimeClick();
    void BtnPagtoClick();
    void LblOrigemClick();
    void MenNotaPromissoriaClick();
    void MenCarnePagamentoClick();
    void MenExtratoClick();
    void MenGeracaoTitulosClick();
    void MenPagamentosClick();
    void BtnVendedorClick();

private:
    void monta();
    void defineCampos(TClientDataSet &ds);
    void colunas();
    void abre(const QString &where, const QVariantMap &parametros, const QString &ordem);
    void recalcula();
    void mostraTotais();
    void HabilitaBotoes();
    void entraSelecao();
    bool focoNaSelecao() const;
    void clicaComFoco(QPushButton *botao);
    void clicaSelecao(const QModelIndex &index);
    void limpaDevedor();
    void mostraPaginas();
    void avisoPendente(const QString &funcao);
    void saldoAnterior();
    void montaFicha();
    void novoTitulo(TClientDataSet &ds);
    bool valorSaida();
    void vendedorSaida();
    void coloreFicha();
    void divideParcela();
    DevedorBaixa devedor() const;
    ServicosCaixa &servicos() const;
    QString prs(const char *campo) const;

    TFrmDM &m_dm;
    ServicosReceber &m_servicos;
    std::unique_ptr<MovReceberRules> m_regras;
    TotaisReceber m_totais;
    bool m_marcaTodos = true; // the "S" title marks ("S") or unmarks ("D")
};

// Registers "TFrmMovReceber" with the opener over the program's data module and receivables
// services, which outlive every screen.
void RegistraTelaMovReceber(TFrmDM &dm, ServicosReceber &servicos);
