// The product registration "Produtos".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadproduto_grava.h>
#include <registrations/cadproduto_rules.h>
#include <registrations/fotoproduto.h>

#include <memory>

class QCheckBox;
class TFrmDM;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class QGridLayout;
class QTableWidget;
class TDBEdit;

// TFrmCadProduto: the search page with its situation, stock and classification filters, the
// record page with the header and the tabs "Geral" and "Outras informações". It adapts itself
// to the code mode, the store mode and the price settings (CadProdutoRules) when it is created.
// Opened with second parameter "XML" it starts a new product and closes with OK once saved.
class TFrmCadProduto : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadProduto(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosCadProduto &servicos);
    TFrmCadProduto(QWidget *aOwner, TFrmDM &dm, ServicosCadProduto &servicos, bool modal = false,
                   const QString &parametro = QString(), const QString &parametro2 = QString());
    ~TFrmCadProduto() override;

    CadProdutoRules &Regras() { return *m_regras; }
    CadProdutoGravaRules &RegrasGravacao() { return *m_grava; }
    const LayoutProduto &Layout() const { return m_layout; }
    const QList<ColunaPauta> &Pautas() const { return m_pautas; }
    // The search select without its WHERE part.
    QString mSQLEntrada;
    bool mMostraQtd = true;
    int mGradeOld = 0;

    QComboBox *CbbSituacao = nullptr;
    QCheckBox *ChkInativosSaldo = nullptr;
    QCheckBox *ChkSomenteSaldo = nullptr;
    QLineEdit *EdtColecao = nullptr;
    QLineEdit *EdtMarca = nullptr;
    QLineEdit *EdtGrupo = nullptr;
    QLabel *PnlColecao = nullptr;
    QLabel *PnlMarca = nullptr;
    QLabel *PnlGrupo = nullptr;
    QTableWidget *GrpGrade = nullptr;
    QLabel *LblTotal = nullptr;

    QWidget *PnlCabecalho = nullptr;
    TDBEdit *DBECodigo = nullptr;
    TDBEdit *DBEModeloCCP = nullptr;
    TDBEdit *DBENome = nullptr;
    QCheckBox *ChkInativo = nullptr;
    QTabWidget *PagDetalhe = nullptr;
    QWidget *TabGeral = nullptr;
    QWidget *TabOutras = nullptr;
    QWidget *PnlPreco = nullptr;
    QWidget *PnlCusto = nullptr;
    QPlainTextEdit *MmObs = nullptr;
    QMenu *PMNInclui = nullptr;
    QWidget *TabPautaOff = nullptr;
    QWidget *TabCores = nullptr;
    QWidget *TabFoto = nullptr;
    TDBGrid *DBGCor = nullptr;
    QPushButton *BtnIncluiCor = nullptr;
    QPushButton *BtnExcluiCor = nullptr;
    QPushButton *BtnCodBarra = nullptr;
    // Per side (0 front, 1 back): the picture and its "Inclui", "Exclui" and "Cola".
    QLabel *EDBImagem[2] = {};
    QPushButton *BtnIncluiImagem[2] = {};
    QPushButton *BtnExcluiImagem[2] = {};
    QPushButton *BtnColaImagem[2] = {};
    const ImagensProduto &Imagens() const { return m_imagens; }
    // "Inclui" of a side with a chosen file (the open dialog's answer).
    void IncluiImagem(int lado, const QString &arquivo);
    void ColaImagem(int lado);
    void ExcluiImagem(int lado);
    // The search grid's "Foto" column: the picture viewer of the current product.
    void MostraFoto();
    QWidget *GrbTamanhos = nullptr;
    QCheckBox *DBCGrade[14] = {};
    // The editable price-list rows and the colour variations of the record.
    TClientDataSet *CDSPauta = nullptr;
    TClientDataSet *CDSCor = nullptr;

    // The tools: F7 ("F7-Reajuste" in a standalone store) with "Valores" and "Estorno", "Outros"
    // with the bulk activation and the location, and the exports of the Excel button.
    QPushButton *BtnEstoqueFilial = nullptr;
    QPushButton *BtnCondicao = nullptr;
    QPushButton *BtnOutros = nullptr;
    QMenu *PMNReajuste = nullptr;
    QMenu *PopOutros = nullptr;
    QMenu *PmnExcel = nullptr;
    // The barcode export's lines, made anew at each run.
    TClientDataSet *CDSExportaLINE = nullptr;
    // "CSV" to a chosen file (the save dialog's answer); false when nothing was written.
    bool ExportaCsv(const QString &arquivo);

public slots:
    // "Novo": a new product with its defaults on the record page.
    void Novo();
    // "A partir...": a new product copied from the current one.
    void APartir();
    // "Valores": the price-list adjustment run; "Estorno": the reversal screen.
    void Reajuste();
    void EstornoReajuste();
    void TrocaSituacao();
    void Localizacao();
    void ExportaExcel();
    void ExportaCodigosBarra();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnCancelaClick() override;
    void BtnConsultaClick() override;
    void BtnExcluiClick() override;
    void BtnExcelClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void montaPesquisa();
    void montaCadastro();
    void aplicaLayout();
    void configuraCampos();
    FiltroProduto filtro() const;
    void estados();
    void linhaMudou();
    void filtroDeixado(QLineEdit *edit, QLabel *painel, const QString &tabela);
    void abreFiltro(QLineEdit *edit, QLabel *painel, const QString &tabela);
    void montaClassificacao(QWidget *pai, QGridLayout *grade, int linha);
    void montaPauta();
    bool editando() const;
    void recusa(const RecusaCadastro &r);
    void classificacaoDeixada(const CampoClassificacao &c);
    void abreClassificacao(const CampoClassificacao &c);
    void mostraClassificacao(const CampoClassificacao &c, const CadProdutoGravaRules::Achado &a);
    void carregaDescricoes();
    void codigoDeixado();
    void modeloDeixado();
    void gradeDeixada();
    void aplicaGrade(const QStringList &rotulos, bool marca);
    void habilitaTamanhos();
    void tamanhoClicado(int posicao, bool marcado);
    void ncmDeixado();
    void cestDeixado();
    void varejoDeixado();
    void atacadoDeixado();
    void custoDeixado();
    void carregaDetalhes();
    DetalhesProduto detalhes() const;
    void montaCores();
    void montaFoto();
    void mostraImagens();
    void BtnCodBarraClick();
    void BtnIncluiCorClick();
    void montaFerramentas();
    void popup(QMenu *menu, QWidget *botao);
    void recarrega();

    ServicosCadProduto &m_servicos;
    std::unique_ptr<CadProdutoRules> m_regras;
    std::unique_ptr<CadProdutoGravaRules> m_grava;
    std::unique_ptr<PesFotoRules> m_fotos;
    ImagensProduto m_imagens;
    LayoutProduto m_layout;
    QList<ColunaPauta> m_pautas;
    QStringList m_ocultos;
    bool m_camposProntos = false;
    bool m_xml = false;
};

// The registration screens with the screen opener: products, size grids and the classifications.
// The program calls it once at start with its services, which outlive every screen.
void RegistraTelasCadastro(TFrmDM &dm, ServicosCadProduto &servicos);
