// The DAV editor "Documento auxiliar de venda (DAV)": pre-sale documents searched, written,
// changed, saved and cancelled, and marked for merging or for a sale.
#pragma once

#include <dav/davregistros.h>
#include <dav/movvendadav_rules.h>
#include <framework/cadastro.h>

#include <array>
#include <memory>

class DavItensRules;
class QAction;
class QComboBox;
class QMenu;
class QGroupBox;
class QGridLayout;
class QRadioButton;
class ServicosVenda;
class TFrmDM;
class TVendaDav;
class TVendaNotaFiscalDav;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TDBEdit;
class TDBGrid;

// TFrmMovVendaDAV: opened with Parametro the motive (every caller gives "2") and Parametro2 the
// caller: empty from the main menu, "V" from the counter sale, "VN" from the fiscal-note sale,
// "N" from the fiscal note editor. A change reserves the DAV for this station until it is saved,
// abandoned or the screen closes. Rules: MovVendaDavRules over DavRegistros, DavItensRules for the
// lines; boxes through the message service; the gate, the product and price-list choosers are the
// program's sale services.
class TFrmMovVendaDAV : public TFrmCadastro, private DavDialogos {
    Q_OBJECT
public:
    TFrmMovVendaDAV(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosVenda &servicos);
    ~TFrmMovVendaDAV() override;

    MovVendaDavRules &Regras() const { return *m_regras; }
    DavItensRules &ItensRegras() const { return *m_itens; }
    TClientDataSet *CDSItens = nullptr;
    TClientDataSet *CDSDevolucao = nullptr;

    // Filter box.
    QComboBox *CbxSituacao = nullptr, *CbxTipo = nullptr;
    QLineEdit *EdtEmissaoInicial = nullptr, *EdtEmissaoFinal = nullptr, *EdtCancelamentoInicial = nullptr,
              *EdtCancelamentoFinal = nullptr, *EdtFinalizacaoInicial = nullptr, *EdtFinalizacaoFinal = nullptr;
    QLabel *PnlSelecao = nullptr;
    // Record page.
    QComboBox *DBCTipoColaborador = nullptr, *DBCTipo = nullptr, *DBCbxPauta = nullptr, *DBCForma = nullptr;
    QWidget *PnlPauta = nullptr;
    TDBEdit *DBEColaborador = nullptr, *DBTNomeCliente = nullptr, *DBEVendedor = nullptr, *DBTVendedor = nullptr,
            *DBECondicaoPagto = nullptr, *DBTCondicaoPagto = nullptr, *DBEObs = nullptr, *DBESequencial = nullptr,
            *DBEEmissao = nullptr, *DBEFinalizacao = nullptr, *DBESituacao = nullptr;
    TDBEdit *DBEPercAcrescimo = nullptr, *DBEAcrescimo = nullptr, *DBEPercDesconto = nullptr, *DBEDesconto = nullptr;
    QLabel *LblFinalizacao = nullptr, *LblTotal = nullptr, *LblTotalProdutos = nullptr, *LblAcrescimo = nullptr,
           *LblDesconto = nullptr;
    QToolButton *BtnCliente = nullptr, *BtnVendedor = nullptr, *BtnCondicao = nullptr;
    QWidget *PnlCabecalho = nullptr;
    QTabWidget *PagItens = nullptr;
    QWidget *TabItens = nullptr, *TabProdutoCanc = nullptr, *TabOutras = nullptr;
    TDBGrid *DBGItens = nullptr;
    // Commands of the other DAV functions.
    QPushButton *BtnMescla = nullptr, *BtnGeraVenda = nullptr, *BtnImprime = nullptr;
    // "F10-Outros" and its menu PMNBotao: "Devolução".
    QPushButton *BtnOutros = nullptr;
    QMenu *PMNBotao = nullptr;
    QAction *MenConferencia = nullptr;
    QAction *MenDevolucao = nullptr;
    // "F9-Imprime" on the fiscal printer: its menu PMNImprime, the returns or the DAV.
    QMenu *PMNImprime = nullptr;
    QAction *MenuImprimeDevolucao = nullptr, *MenuImprimeDav = nullptr;
    // The price list of the DAV (price lists per DAV only).
    QWidget *PnlListaPauta = nullptr;
    TDBEdit *DBEPauta = nullptr, *DBTPauta = nullptr;
    QToolButton *BtnPauta = nullptr;
    // Code entry: "F11-Código de barras".
    QGroupBox *GrbCodBarra = nullptr;
    QLineEdit *EdtCodBarra = nullptr;
    QRadioButton *RbInclusao = nullptr, *RbEstorno = nullptr;
    QPushButton *BtnRFID = nullptr;
    // The item panel and its size grid.
    QWidget *PnlCadItens = nullptr, *PnlQtdade = nullptr, *PnlGradeItens = nullptr;
    TDBEdit *DBEProduto = nullptr, *DBTProduto = nullptr, *DBEQtdade = nullptr, *DBEPrecoUnitario = nullptr,
            *DBCSubTotal = nullptr;
    QToolButton *BtnProduto = nullptr;
    std::array<QLabel *, 14> LblGrade{};
    std::array<TDBEdit *, 14> DBEGrade{};
    QPushButton *BtnItensInclui = nullptr, *BtnItensExclui = nullptr, *BtnItensGrava = nullptr,
                *BtnItensCancela = nullptr;

    // The commands' states, after every change of the list, the lines or the marks.
    void HabilitaBotoes();

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnConsultaClick() override;
    void DBGPesquisaTitleClick(int column) override;

private slots:
    void DBGPesquisaCellClick(const QModelIndex &index);
    void DBEColaboradorExit();
    void DBEVendedorExit();
    void DBECondicaoPagtoExit();
    void BtnClienteClick();
    void BtnVendedorClick();
    void BtnCondicaoClick();
    void PagItensChange();
    void EdtCodBarraEnter();
    void BtnRFIDClick();
    void BtnItensIncluiClick();
    void BtnItensGravaClick();
    void BtnItensCancelaClick();
    void BtnItensExcluiClick();
    void DBEProdutoExit();
    void BtnProdutoClick();
    void DBEPautaExit();
    void BtnPautaClick();
    void BtnGeraVendaClick();
    // The marked DAVs into a new open one, the marked ones cancelled.
    void BtnMesclaClick();
    // The conference list of the current DAV.
    void MenConferenciaClick();
    // The DAV's returned goods: viewed while browsing, typed while the DAV is written.
    void MenDevolucaoClick();
    // F9 by PRS_IDAV: 1 the fiscal printer's managerial report (menu), 2 and 3 the template files
    // "DAV.rtm" and "DAV1.rtm", 4 the stored documents of kind 80.
    void BtnImprimeClick();
    void MenuImprimeDevolucaoClick();
    void MenuImprimeDavClick();

private:
    // The DAV (false) or its returned goods (true) on the fiscal printer, once when the shop says so.
    void ImprimeDAVGerencial(bool devolucao);
    void ImprimeModeloDav(const QString &arquivo);
    void ImprimeDocumentoDav();
    bool InformaOperador(const QString &titulo) override;
    void monta();
    // The filter box; the cancellation and closing dates follow the chosen state.
    void montaSelecao();
    void montaCabecalho(QVBoxLayout *raiz);
    void dispoeCabecalho(QGridLayout *cab);
    // The item, cancelled-item and other-information pages over the DAV's item datasets.
    void montaPaginas(QVBoxLayout *raiz);
    void montaTotais(QVBoxLayout *raiz);
    // The merge, sale, print and other commands with their pop-ups.
    void montaBotoes();
    void ligaSinais();
    void mostraCabecalho();
    void mostraSelecao();
    void focaCampo(CampoDav campo);
    void liberaSeAlterando();
    void avisoPendente(const QString &funcao);
    FiltroDav filtro() const;
    bool editando() const;
    bool editandoItem() const;
    void montaItens(QVBoxLayout *raiz);
    void focaItem(int foco);
    void mostraItem();
    void saiCodigoBarras();
    void totais();
    void pautaEscolhida(int codigo, bool digitada);

    TFrmDM &m_dm;
    std::unique_ptr<DavRegistros> m_registros;
    std::unique_ptr<MovVendaDavRules> m_regras;
    std::unique_ptr<DavItensRules> m_itens;
    ServicosVenda &m_servicos;
    // The counter sale that opened the editor in mode "V" (F10), else null.
    TVendaDav *m_vendaDav = nullptr;
    TVendaNotaFiscalDav *m_vendaNotaDav = nullptr;
    Currency mVlrEntrada;
    QString mProdutoEntrada;
    int mPautaEntrada = 0;
    std::unique_ptr<TDataSetProvider> m_dspItens, m_dspDevolucao;
    int mControleEstado = 0;
    int mCondEntrada = 0;
    int mCondForma = 0;
    QString m_tituloSelecao = QStringLiteral("S");
    bool m_devolucao = false;
};

// The opener's factories of "TFrmMovVendaDAV" and its "TFrmMovVendaDavConferencia", installed by the
// program's wiring (the program uses nothing else of this library, so a registration of its own at
// load time would never run).
void RegistraTelaMovVendaDAV(TFrmDM &dm, ServicosVenda &servicos);
