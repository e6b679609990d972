// The fiscal note editor "Notas fiscais": NF-e, NFC-e and paper notes listed, typed with their
// items, instalments and references, saved as a whole and routed to their annulment.
#pragma once

#include <fiscal/notas/movnotafiscal_rules.h>
#include <fiscal/notas/notafiscalorigem.h>
#include <framework/cadastro.h>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class FbDatabase;
class TDBEdit;
class TDBGrid;
class TFrmDM;

// TFrmMovNotaFiscal: opened by class name with Parametro (a movement or DAV code), Parametro2,
// WhereOrigem and Parametro3 ("NFEDEV": the notes of movement Parametro; "D": a note of the DAV
// Parametro). Rules: MovNotaFiscalRules over the note and its nested rows; boxes through the
// message service; the cancellation and annulment dialogs are opened by class name.
class TFrmMovNotaFiscal : public TFrmCadastro {
    Q_OBJECT
public:
    // What the program gives the editor: the check that the fiscal printer allows a paper
    // consumer invoice (model 02), and the release of an inactive product for the note (the
    // release appended to the observation). One missing is refused where it is needed.
    struct Servicos {
        std::function<bool()> impressoraNotaConsumidor;
        std::function<bool(int produto, QString *obs)> produtoInativo;
    };

    TFrmMovNotaFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, Servicos servicos);
    ~TFrmMovNotaFiscal() override;

    MovNotaFiscalRules &Regras() const { return *m_regras; }
    TClientDataSet *CDSItens = nullptr;
    TClientDataSet *CDSParcelas = nullptr;
    TClientDataSet *CDSRef = nullptr;

    // Search page.
    QLineEdit *DEApartir = nullptr, *DEAte = nullptr, *EdtDocFiscal = nullptr;
    QComboBox *CbbStatus = nullptr, *CbbTipoEmissao = nullptr;
    QPushButton *BtnFiscal = nullptr;
    // "F11- Fiscal" and the e-mail progress.
    QMenu *PMNBotao = nullptr;
    QAction *MenEnviaCCePorEmail = nullptr, *MenEnviaPorEmail = nullptr, *MenNotaFiscalSituacao = nullptr,
            *MenNotaFiscalExporta = nullptr;
    QWidget *PnlEmail = nullptr;
    QLabel *LblEmail = nullptr;
    // Opens the operation chooser right after a note was built from a movement or a DAV.
    QTimer *TmOPComercial = nullptr;
    // What the caller handed over for a note built from a movement or a DAV.
    TDadosNotaOrigem mDados;
    // Record page: header, sender/recipient, totals.
    QWidget *PnlNota = nullptr;
    QGroupBox *GrpNota = nullptr, *GrpRemetente = nullptr, *GrpImposto = nullptr;
    TDBEdit *DBEDocFiscal = nullptr, *DBENroNota = nullptr, *DBEOpComercial = nullptr, *DBECfop = nullptr,
            *DBEColaborador = nullptr, *DBEEmissao = nullptr, *DBESaida = nullptr, *DBEHora = nullptr,
            *DBECnpjIntermediador = nullptr;
    QPushButton *BtnChave = nullptr, *BtnRef = nullptr;
    QLabel *LblModelo = nullptr, *LblOperacao = nullptr, *LblNome = nullptr, *LblDocumento = nullptr;
    QComboBox *DBCTipoColaborador = nullptr, *DBCFinalidade = nullptr, *DBCSentido = nullptr, *DBEIndicador = nullptr,
              *DBCConsumidor = nullptr;
    TDBEdit *DBEBase = nullptr, *DBEIcms = nullptr, *DBETotalProdutos = nullptr, *DBEFrete = nullptr,
            *DBESeguro = nullptr, *DBEDespesas = nullptr, *DBEAcrescimo = nullptr, *DBEDesconto = nullptr,
            *DBEIpi = nullptr, *DBETotalNota = nullptr, *DBEBaseSubstituicao = nullptr, *DBEIcmsSubstituicao = nullptr;
    QTabWidget *PagOutros = nullptr;
    QWidget *TabItens = nullptr, *TabFatura = nullptr, *TabTransportador = nullptr, *TabAdicionais = nullptr,
            *TabServicos = nullptr, *TabExportacao = nullptr, *TabReferenciada = nullptr, *TabObservacao = nullptr;
    // Items.
    TDBGrid *DBGItens = nullptr;
    QPushButton *BtnOutrosInclui = nullptr, *BtnOutrosAltera = nullptr, *BtnOutrosExclui = nullptr,
                *BtnOutrosGrava = nullptr, *BtnOutrosCancela = nullptr;
    QWidget *PnlItensCadastro = nullptr;
    QLabel *LblCst = nullptr;
    TDBEdit *DBEAliquotaDiferido = nullptr;
    QTabWidget *PagImpostos = nullptr;
    QWidget *TabIcms = nullptr, *TabIpi = nullptr, *TabPis = nullptr, *TabCofins = nullptr;
    TDBEdit *DBEProduto = nullptr, *DBEDescricao = nullptr, *DBEUnidade = nullptr, *DBEQuantidade = nullptr,
            *DBEUnitario = nullptr, *DBETotalItem = nullptr, *DBECst = nullptr, *DBECfopItem = nullptr,
            *DBEModalidade = nullptr, *DBEAliquota = nullptr, *DBEReducao = nullptr, *DBEBaseItem = nullptr,
            *DBEValorIcms = nullptr, *DBEStIpi = nullptr, *DBEAliqIpi = nullptr, *DBEBaseIpi = nullptr,
            *DBEValorIpi = nullptr, *DBEStPis = nullptr, *DBEAliqPis = nullptr, *DBEBasePis = nullptr,
            *DBEValorPis = nullptr, *DBEStCofins = nullptr, *DBEAliqCofins = nullptr, *DBEBaseCofins = nullptr,
            *DBEValorCofins = nullptr, *DBECredIcms = nullptr, *DBEModalidadeSt = nullptr, *DBEMvaSt = nullptr,
            *DBEAliquotaSt = nullptr, *DBEBaseSt = nullptr, *DBEValorSt = nullptr;
    QWidget *PnlCredICMS = nullptr;
    // Instalments.
    QWidget *PnlFatura = nullptr;
    QComboBox *CbxForma = nullptr;
    QCheckBox *DBChkEntrada = nullptr;
    TDBEdit *DBEParcelas = nullptr;
    TDBGrid *DBGParcelas = nullptr;
    // References.
    TDBGrid *DBGRef = nullptr;
    QWidget *PnlItensRef = nullptr;
    TDBEdit *DBEChave = nullptr, *DBESerie = nullptr, *DBEEcf = nullptr, *DBECOO = nullptr, *DBEDataRef = nullptr;
    QPushButton *BtnIncluiRef = nullptr, *BtnAlteraRef = nullptr, *BtnExcluiRef = nullptr, *BtnGravaRef = nullptr,
                *BtnCancelaRef = nullptr;
    // Export, observation.
    TDBEdit *DBELocalEmbarque = nullptr, *DBEUFEmbarque = nullptr;
    QPlainTextEdit *DBMObs = nullptr;
    QPushButton *BtnDocFiscal = nullptr, *BtnOpComercial = nullptr, *BtnCfop = nullptr, *BtnColaborador = nullptr,
                *BtnProduto = nullptr, *BtnCST = nullptr, *BtnCfopItens = nullptr, *BtnTra = nullptr,
                *BtnTraMun = nullptr;
    TDBEdit *DBETraNom = nullptr, *DBETraCnp = nullptr, *DBETraMun = nullptr, *DBETraUf = nullptr, *DBEPlaca = nullptr,
            *DBEPlacaUf = nullptr;
    QPushButton *BtnImprime = nullptr, *BtnCCe = nullptr, *BtnNFEFiscal = nullptr, *BtnDAV = nullptr;

    TModo mControleEstado = TModo::tmInclusao;
    QChar mState;
    int mQtdItensAltera = 0;
    int mModo = 0;
    int mNFR_COD = 0;
    bool mRefNfe = false, mRefEcf = false;
    QString mCampoParcela;
    QVariant mVlrEntradaCampo;
    QString mCampoEntrada;
    QString mUfEntrada;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnConsultaClick() override;
    void BtnMostraClick() override;

private:
    // The screen built one panel at a time; the item and reference panels wait for the nested
    // datasets (FormCreate).
    void monta();
    void montaFiltro();
    void montaBotoes();
    void montaCadastro();
    void montaPnlNota(QVBoxLayout *pagina);
    void montaGrpNota(QVBoxLayout *pagina);
    void montaGrpRemetente(QVBoxLayout *pagina);
    void montaGrpImposto(QVBoxLayout *pagina);
    void montaPagOutros(QVBoxLayout *pagina);
    void montaTabItens();
    void montaTabFatura();
    void montaTabTransportador();
    void montaTabsAdicionais();
    void montaTabReferenciada();
    void montaTabObservacao();
    void ligaBotoes();
    void ligaCombos();
    void ligaEscolhas();
    void montaPesquisa();
    void abreDetalhes(FbDatabase &db);
    void ligaGrades();
    void montaPnlItensCadastro();
    void montaPnlItensRef();
    void instalaFiltros();
    void ligaDataSets();
    void BtnImprimeClick();
    void BtnNFEFiscalClick();
    void BtnCCeClick();
    void BtnDAVClick();
    void MenNotaFiscalSituacaoClick();
    void MenNotaFiscalExportaClick();
    void MenEnviaPorEmailClick();
    void MenEnviaCCePorEmailClick();
    void GeraNotaMovimento();
    void GeraNotaDAV();
    GeracaoNota geracao();
    void fimAcao();
    FiltroNota filtro() const;
    bool editando() const;
    void EstadoNota();
    void EstadoItens();
    void EstadoRef();
    void mostraNota();
    void CalculaTotais();
    void vai(const FocoNota &foco);
    void BtnOutrosIncluiClick();
    void BtnOutrosAlteraClick();
    void BtnOutrosExcluiClick();
    void BtnOutrosGravaClick();
    void BtnOutrosCancelaClick();
    void BtnIncluiRefClick();
    void BtnAlteraRefClick();
    void BtnExcluiRefClick();
    void BtnGravaRefClick();
    void BtnCancelaRefClick();
    void saiCampoValor(QWidget *campo);
    void saiCampoTexto(TDBEdit *campo);
    void volta(QWidget *campo);
    // A registration's list opened modal over the editor; empty when nothing was picked.
    std::unique_ptr<TFrmCadastro> escolheNaLista(const QString &classe, const QString &parametro = QString(),
                                                 const QString &parametro2 = QString(),
                                                 const QString &parametro3 = QString());
    void escolheDocumento();
    void escolheDocumentoFiltro();
    void escolheOperacao();
    void escolheCfop(bool item);
    void escolheCliente();
    void escolheProduto();
    void escolheCst();
    void escolheTransportador();
    void escolheMunicipio();
    void escolheReferencia();
    void aplicaCfopNota(const QString &anterior);
    void procuraCliente();
    void aplicaProduto(const QVariantMap &produto, bool escolhido);
    int forma() const;
    void parcelaGravada();
    void escolheContratoParcela();
    bool saiGradeParcelas();
    bool permite(const char *controle) const;

    TFrmDM &m_dm;
    Servicos m_servicos;
    std::unique_ptr<MovNotaFiscalRules> m_regras;
    std::unique_ptr<NotaFiscalDetalhes> m_detalhes;
    QString m_docPadrao;
    int m_tipoPDV = 0;
    bool m_atualizando = false;
    bool m_saindo = false;
    bool m_gerada = false;
    bool m_escolhendoFiltro = false;
};

// Makes the editor the one the screen opener creates by class name, with the program's services.
void RegistraTelaNotaFiscal(TFrmDM &dm, TFrmMovNotaFiscal::Servicos servicos);
