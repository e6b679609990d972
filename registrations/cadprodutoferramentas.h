// The product screen's tool dialogs: the price-list adjustment, its reversal, the bulk
// activation and the product's location.
#pragma once

#include <framework/relatorio.h>
#include <registrations/cadprodutopauta_rules.h>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TButtonSelecaoPDV;
class TFrmDM;

// TFrmCadProdutoPautaReajuste "Reajuste de preços": collects one run; F8 checks it and closes
// with OK, the product screen then runs it.
class TFrmCadProdutoPautaReajuste : public TFrmRelatorio {
    Q_OBJECT
public:
    // promocao: promotional prices are used (PRS_TPPL 'S').
    TFrmCadProdutoPautaReajuste(QWidget *aOwner, TFrmDM &dm, bool promocao);
    ParametrosReajuste Parametros() const;

    QLineEdit *EdtPauta = nullptr;
    QLabel *LblPauta = nullptr;
    QRadioButton *RbGeral = nullptr;
    QRadioButton *RbGrupo = nullptr;
    QRadioButton *RbMarca = nullptr;
    QLineEdit *EdtGrupo = nullptr;
    QLabel *LblGrupo = nullptr;
    QLineEdit *EdtMarca = nullptr;
    QLabel *LblMarca = nullptr;
    TButtonSelecaoPDV *BtnSelecao = nullptr;
    QRadioButton *RbVenda = nullptr;
    QRadioButton *RbPromocao = nullptr;
    QRadioButton *RbPercentual = nullptr;
    QComboBox *CbbPercentual = nullptr;     // "Acréscimo", "Desconto"
    QLineEdit *EdtPercentual = nullptr;
    QSpinBox *SpnArredonda = nullptr;
    QRadioButton *RbValor = nullptr;
    QComboBox *CbbValor = nullptr;          // "Acréscimo", "Desconto", "Novo Preço"
    QLineEdit *EdtValor = nullptr;
    QRadioButton *RbSobreVenda = nullptr;
    QComboBox *CbbSobreVenda = nullptr;
    QLineEdit *EdtPercentualVenda = nullptr;
    QSpinBox *SpnArredondaVenda = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void procura(QLineEdit *edit, QLabel *label, const QString &sql);
    void estados();
    QString m_selecao;
};

// TFrmCadProdutoEstornoReajuste "Estorno do reajuste": the runs of a period with their history on
// the list page and, on the record page (F5), the prices the current run changed; F8-Estorno
// reverses the current run and closes with OK. "Fecha" on the record page goes back to the list.
class TFrmCadProdutoEstornoReajuste : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmCadProdutoEstornoReajuste(QWidget *aOwner, TFrmDM &dm);

    QDateEdit *EdtDe = nullptr;
    QDateEdit *EdtAte = nullptr;
    QPushButton *BtnConsulta = nullptr;
    QTabWidget *PagPrincipal = nullptr;
    QWidget *TabPesquisa = nullptr;
    QWidget *TabCadastro = nullptr;
    QPushButton *BtnMostra = nullptr;
    QPushButton *BtnExcel = nullptr;
    QTableWidget *GrdReajustes = nullptr;
    QTableWidget *GrdItens = nullptr;
    QLabel *LblHistorico = nullptr;
    // F12-Consulta: the runs of the period.
    void Consulta();
    // F5: the record page with the current run's prices.
    void Mostra();
    // The grid of the page showing (runs or prices) to a spreadsheet, behind the export right.
    void ExportaExcel();

protected:
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;
    void BtnCancelaClick() override;

private:
    void mostraItens();
    void estados();
    int atual() const;
    bool m_tipoPauta = false;   // the price-list kind is shown (PRS_UPV and PRS_UPA 'S')
    TFrmDM &m_dm;
    FbTransaction &m_escrita;
    PautaReajusteRules m_regras;
};

// TFrmCadProdutoTrocaSituacao "Ativa/inativa produto".
class TFrmCadProdutoTrocaSituacao : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmCadProdutoTrocaSituacao(QWidget *aOwner, TFrmDM &dm);
    QComboBox *CbbSituacao = nullptr;   // "Ativar", "Inativar"
    QComboBox *CbbEstoque = nullptr;
    TButtonSelecaoPDV *BtnSelecao = nullptr;
    bool Ativar() const;
    EstoqueSituacao Estoque() const;
    QString Selecao() const { return m_selecao; }

protected:
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    QString m_selecao;
};

// TFrmCadProdutoLocalizacao "Localização": the location of the current product.
class TFrmCadProdutoLocalizacao : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmCadProdutoLocalizacao(QWidget *aOwner, TFrmDM &dm);
    QLineEdit *EdtLocalizacao = nullptr;
    QLabel *LblLocalizacao = nullptr;
    int Codigo = 0;
    // Leaving the box: the code typed looked up, an empty box clears the location.
    void Sai();

private:
    TFrmDM &m_dm;
};
