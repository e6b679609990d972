// "Estoque filiais": one product's or model's stock per branch and size.
#pragma once

#include <framework/cadastro.h>
#include <queries/conestoquefilial_rules.h>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableWidget;
class QTextEdit;
class QTreeView;
class FbDatabase;
class TFrmDM;

// TFrmConEstoqueFilial: a query screen; the product screen gives Parametro (PRO_COD) and
// Parametro2 (PRO_CCP), and the query runs while the screen is created. Without a head-office
// connection (head-office mode) the results stay closed. The model page groups its rows by branch
// and colour in a tree.
class TFrmConEstoqueFilial : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmConEstoqueFilial(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmConEstoqueFilial() override;

    QComboBox *CBTipo = nullptr; // "Produto", "Modelo"
    QComboBox *CBEstoque = nullptr; // "Estoque geral", "Estoque - pré-vendas"
    QComboBox *CBNivel = nullptr; // "Filial", "Cor", "Todos"
    QLineEdit *EdtSelecao = nullptr;
    QLabel *LblSelecao = nullptr;
    QPushButton *BtnProduto = nullptr;
    QWidget *PnlObservacaoEco = nullptr;
    QTextEdit *MmObservacaoEcommerce = nullptr;
    QWidget *PnlDetalhes = nullptr;
    QTableWidget *GrdDetalhes = nullptr;
    QWidget *PnlGrade = nullptr;
    QTableWidget *GrdTotal = nullptr; // the size labels of the current row over the totals
    QWidget *TabModelo = nullptr;
    QTreeView *DBGSaldo = nullptr;
    QTabWidget *PagImagem = nullptr;
    QLabel *ImgFrente = nullptr;
    QLabel *ImgCosta = nullptr;
    TClientDataSet *CDSModelo = nullptr;
    QStandardItemModel *MdlSaldo = nullptr;
    int mCodigoPro = 0;

    ConEstoqueFilialRules &Regras() { return *m_regras; }
    // Leaving the reference: looked up, or the search opened.
    void EdtSelecaoExit();
    void BtnProdutoClick();
    void CBTipoChange();
    void CBNivelChange();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void OcultaAbaPesquisaGrid() override;

protected slots:
    void BtnConsultaClick() override;
    void BtnExcelClick() override;

private:
    bool produto() const;
    bool preVendas() const;
    QString codigo() const;
    void consultaProduto();
    void consultaModelo();
    void titulos(TClientDataSet &ds, const QString &prefixo);
    void totais();
    void detalhes();
    void imagens();
    void montaArvore();
    void esvazia();

    TFrmDM &m_dm;
    std::unique_ptr<FbDatabase> m_matriz;
    std::unique_ptr<ConEstoqueFilialRules> m_regras;
    QString m_modo;
    QString m_observacao;
    bool m_conectada = false;
};

void RegistraTelaConEstoqueFilial(TFrmDM &dm);
