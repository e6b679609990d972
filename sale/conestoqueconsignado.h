// "Estoque consignado": the pieces customers hold on consignment, with their balance lines and
// movements, opened from the main menu or as the settlement's pick list.
#pragma once

#include <framework/cadastro.h>
#include <framework/impressao.h>
#include <sale/conestoqueconsignado_rules.h>
#include <sale/conestoqueconsignadoimp_rules.h>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TButtonSelecaoPDV;

// TFrmConEstoqueConsignado: the list (CDSCadastro) is read by F12 with the filter box's values;
// F5 shows the record page with the tabs "Saldo", "Movimentos" and "Movimentos por remessa" of
// the current row. As a pick list (modal, Parametro the settlement's mode) Enter closes it on a
// row, and the caller reads ETE_TPC, ETE_INC, CbxAgrupado and, grouped by shipment, MOI_MOV.
// It writes nothing.
class TFrmConEstoqueConsignado : public TFrmCadastro {
    Q_OBJECT
public:
    // `impressao`: the program's printing services, for the print options' dialog.
    TFrmConEstoqueConsignado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosImpressao impressao);
    ~TFrmConEstoqueConsignado() override;

    TConEstoqueConsignadoRules &Regras() { return *m_regras; }
    FiltroConsignado Filtro() const;

    QLineEdit *EdtProduto = nullptr;
    QPushButton *BtnProduto = nullptr;
    QLabel *LblProduto = nullptr;
    QComboBox *CbxAgrupado = nullptr;
    QComboBox *CBSituacao = nullptr;
    QComboBox *CBTipo = nullptr;
    QLineEdit *EdtCliente = nullptr;
    QPushButton *BtnCliente = nullptr;
    QLabel *LblCliente = nullptr;
    QLineEdit *DBDDti = nullptr;
    QLineEdit *DBDDtf = nullptr;
    QComboBox *CBStatus = nullptr;
    TButtonSelecaoPDV *BtnSelecao = nullptr;
    QPushButton *BtnStatus = nullptr;
    QPushButton *BtnImprime = nullptr;
    QPushButton *BtnFecha = nullptr;
    QLabel *PnlMsgAvisoPrinc = nullptr;
    QLabel *LblTotRemessa = nullptr, *LblTotSaldo = nullptr, *LblTotValor = nullptr, *LblTotAcerto = nullptr,
           *LblTotDevolucao = nullptr;
    QLabel *LblAcerto = nullptr, *LblDev = nullptr, *LblSaldo = nullptr;

    QTabWidget *PagEstoque = nullptr;
    QWidget *TabSaldo = nullptr, *TabMovimento = nullptr, *TabMovimentoRemessa = nullptr;
    TDBGrid *DBGDetalhes = nullptr, *DBGMovimento = nullptr, *DBGMovimentoRemessa = nullptr;
    QLabel *PnlMsgAviso = nullptr;
    QLabel *LblTotalQuantidade = nullptr, *LblTotalValor = nullptr;
    QLabel *PnlGrade = nullptr;
    QLabel *LblTotaisMovimento = nullptr, *LblTotaisRemessa = nullptr;
    QLabel *PnlGradeRemessa = nullptr;
    // "(-) Recolher grade" / "(+) Expandir grade": the size panel of the shipment tab; its tag
    // (1 shown) and the grouping are kept per user between runs.
    QLabel *LblDetalharGrade = nullptr;

    TClientDataSet *CDSDetalhes = nullptr;
    TClientDataSet *CDSMovimento = nullptr;
    TClientDataSet *CDSMovimentoRemessa = nullptr;
    // Read by the settlement; this screen leaves it empty.
    QString pObs;

    // The export of what is in front of the user: the list, or the current tab's grid.
    void BtnExcelClick() override;
    // "F9-Imprime": the text listing of the movements tab, the per-shipment document of its tab,
    // else the print-options dialog and the print chosen there.
    void BtnImprimeClick();
    // What the prints carry as their filter text.
    QString DescricaoFiltros() const;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnConsultaClick() override;
    void BtnMostraClick() override;
    void BtnPesquisaClick() override;

private:
    // The screen built step by step: the filter box, the warning and totals under the list, the
    // record page, the late pieces in red, this screen's buttons, the handlers.
    void monta();
    void montaFiltros();
    void montaTotais();
    void montaCadastro();
    void marcaAtrasos();
    void montaBotoes();
    void ligaEventos();
    void MontaSQLPrincipal();
    void AtualizaPercentuais();
    void PagEstoqueChange();
    void CarregaMovimentosRemessa();
    void linhaMudou();
    void detalheMudou();
    void remessaMudou();
    void EdtClienteExit();
    void EdtProdutoExit();
    void BtnClienteClick();
    void BtnProdutoClick();
    void BtnStatusClick();
    void BtnFechaClick();
    void BtnSelecaoClick();
    void LblDetalharGradeClick();
    void mostraGradeRemessa();
    void DBGDetalhesDblClick();
    void GRBSelecaoEnter();
    void botoes();
    void imprimeOpcoes();
    void imprimeMovimentos();
    void imprimeMovimentosRemessa();
    void imprimeDocumento(const QString &tipo, TClientDataSet *itens, TClientDataSet *subItens,
                          const QString &mestres = QString());

    TFrmDM &m_dm;
    std::unique_ptr<TConEstoqueConsignadoRules> m_regras;
    std::unique_ptr<TConEstoqueConsignadoImpRules> m_impressao;
    FiltroConsignado m_ultimoFiltro;
    // The F6 selection's condition, kept until the grouping changes or F6 clears it.
    QString m_selecao;
    int m_produto = 0;
    bool m_movimentosCarregados = false;
    bool m_remessaCarregada = false;
    bool m_avisoPrincipal = false;
    ServicosImpressao m_servicosImpressao;
};

// Makes the screen the one the screen opener creates by class name, with the program's printing
// services.
void RegistraTelaConEstoqueConsignado(TFrmDM &dm, ServicosImpressao impressao);
