// "Vendas": the stored movements of one kind, read-only, to pick one (or mark several) for a new sale.
#pragma once

#include <framework/cadastro.h>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TDataSetProvider;
class TFrmDM;

// TFrmConVenda: Parametro is the kind ("E", "DC", "DV", "OE", anything else the finished sales),
// Parametro2 an extra condition, the where-origin an origin condition. Opened modally it closes
// with OK on "F8-Gera Venda" (the returns: with a marked row), a double click or Enter on a row;
// the opener then reads the current row, or the rows with NMARCA 1, of CDSCadastro.
class TFrmConVenda : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmConVenda(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmConVenda() override;

    QDateEdit *DTDe = nullptr;
    QDateEdit *DTAte = nullptr;
    QComboBox *CBTipo = nullptr; // "CPF", "CNPJ", "RUC", "EX"
    QLineEdit *EdtSelecao = nullptr;
    QPushButton *BtnProcuraSelecao = nullptr;
    QLabel *LblSelecao = nullptr;
    QPushButton *BtnConfirma = nullptr; // "F8-Gera Venda"
    QPushButton *BtnCancelaEstorno = nullptr; // "Fecha"
    QTabWidget *PagItens = nullptr;
    QWidget *TabProdutos = nullptr;
    QWidget *TabOutras = nullptr;
    QWidget *TabFatura = nullptr;
    QWidget *TabDevolucao = nullptr;
    QWidget *TabCheque = nullptr;
    QWidget *PnlPauta = nullptr;
    TDBGrid *DBGItens = nullptr;
    TDBGrid *DBGParcelas = nullptr;
    TDBGrid *DBGDevolucao = nullptr;
    TDBGrid *DBGCheque = nullptr;
    QLabel *LblCabecalho = nullptr;
    QLabel *LblTotais = nullptr;
    QLabel *LblQuantidade = nullptr;
    QLabel *LblTroco = nullptr;
    QLabel *LblTenders = nullptr;
    QLabel *LblOutras = nullptr;
    QLabel *LblDevolucao = nullptr; // MOV_DEV
    QLabel *PnlGradeDevolucao = nullptr;
    TClientDataSet *CDSItens = nullptr;
    TClientDataSet *CDSParcelas = nullptr;
    TClientDataSet *CDSDevolucao = nullptr;
    TClientDataSet *CDSCheque = nullptr;
    QString mSQLEntrada;
    QString mMotivoCancel;

    void EdtSelecaoExit();
    void BtnProcuraSelecaoClick();
    void GRBSelecaoEnter();
    // The current row's details, tabs and the pick button.
    void DSCadastroDataChange();
    // The returned item's sizes, shown when it has a size grid.
    void DSDevolucaoDataChange();
    // A click on the result grid's cell (row, column): the mark column flips the row's mark.
    void DBGPesquisaCellClick(int row, int column);

public slots:
    void BtnConfirmaClick();

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;
    void OcultaAbaPesquisaGrid() override;

protected slots:
    void BtnConsultaClick() override;
    void DBGPesquisaTitleClick(int column) override;
    void DBGPesquisaDblClick() override;

private:
    TFrmDM &m_dm;
    void abreDetalhe(TClientDataSet &ds, TDataSetProvider &p, const QString &sql, const QVariantMap &params);
    void atualizaConfirma();
    void estadoCadastro();
    int colunaMarca() const;
    QVariant somaMarcas() const;

    std::unique_ptr<TDataSetProvider> m_pItens, m_pParcelas, m_pDevolucao, m_pCheque;
    QString m_formatoQtd;
    int m_casasQtd = 0;
    bool m_pautaManual = false;
    QString m_tituloMarca = QStringLiteral("S");
};

void RegistraTelaConVenda(TFrmDM &dm);
