// "Consulta preço de venda": what an item costs at the counter.
#pragma once

#include <framework/cadastro.h>
#include <queries/conprecoproduto_rules.h>

#include <array>
#include <memory>

class QLabel;
class ServicosCadProduto;
class TFrmDM;
class QLineEdit;
class QRadioButton;
class QGroupBox;

// TFrmConPrecoProduto: the main frame opens it with no parameter (the code typed or scanned), the
// product screen with "P" after filling the code field and the product label (the look-up runs
// when it shows). It reads only. The conditions are CDSCadastro, the prices per size CDSPreco.
class TFrmConPrecoProduto : public TFrmCadastro {
    Q_OBJECT
public:
    // `servicos` reach the head office or the back office for the photo viewer (null: no viewer).
    TFrmConPrecoProduto(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosCadProduto *servicos);
    ~TFrmConPrecoProduto() override;

    QLineEdit *EdtProduto = nullptr;
    QLabel *LblProduto = nullptr;
    QPushButton *BtnProduto = nullptr;
    QRadioButton *RBVarejo = nullptr;
    QRadioButton *RBAtacado = nullptr;
    QWidget *PnlPauta = nullptr;
    QLineEdit *EdtPauta = nullptr;
    QLabel *LblPauta = nullptr;
    QPushButton *BtnPauta = nullptr;
    QPushButton *BtnFoto = nullptr;
    QWidget *PnlEstoque = nullptr;
    QGroupBox *GRBGrade = nullptr;
    std::array<QLabel *, 14> LBLGrade{}, CEEstoque{}, CEPre{}, CETotal{}, CEPreco{}, CEPromocao{};
    QLabel *CEQuantidade = nullptr, *CEPreVenda = nullptr, *CETotalGeral = nullptr;
    QLabel *CEAvista = nullptr, *CEAprazo = nullptr, *CEAvistaPromo = nullptr, *CEAprazoPromo = nullptr;
    QWidget *PnlPromocao = nullptr;
    QGroupBox *GRBValoresGrade = nullptr;
    TClientDataSet *CDSPreco = nullptr;
    TDBGrid *DBGValores = nullptr;
    // Labels of the product's details, by column ("PRO_CLO" ... "PRO_EAN") and their names.
    QMap<QString, QLabel *> LblCodigos, LblNomes;

    QString TipoPauta;
    Currency mPreco, mPrecoPromo;
    int mCodProduto = 0;

    void ExecutaConsulta(bool selecionaTexto);
    // "F7-Foto": the product's pictures in the viewer, shown only when it reached its pictures.
    void BtnFotoClick();
    void EdtPautaExit();
    VendaPreco Venda() const;
    ConPrecoProdutoRules &Regras() { return *m_regras; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void OcultaAbaPesquisaGrid() override;

private:
    bool carregaProduto(const BuscaProduto &busca);
    void limpaProduto();
    void carregaCondicoes();
    void precoTamanho(int produto);
    void pesquisaProduto();
    void pesquisaPauta();
    void aplicaPauta(const PautaPreco &p);
    void regraGradePreco(bool saidaCodigo);
    QVariant pautaTamanho() const;

    std::unique_ptr<ConPrecoProdutoRules> m_regras;
    std::array<QString, 14> m_rotulos;
    TFrmDM &m_dm;
    ServicosCadProduto *m_servicos = nullptr;
};

void RegistraTelaConPrecoProduto(TFrmDM &dm, ServicosCadProduto &servicos);
