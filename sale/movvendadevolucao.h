// The return dialog of the sale screens ("Devolução de produtos"): the goods the customer brings
// back, read by code, barcode, label, unique piece or RFID, or typed with their sizes, into the
// sale's return list.
#pragma once

#include <core/clientdataset.h>
#include <sale/movvendadevolucao_rules.h>
#include <widgets/libformzelto.h>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QWidget;
class TCurrencyEdit;
class TDBGrid;
class TFrmDM;


// TFrmMovVendaDevolucao: the counter sale's member, created by the sale screen as owner, shown
// modally and freed. It binds the controls to TMovVendaDevolucaoRules and shows what they say;
// the host's lists keep whatever was typed, and closing runs the release rules, which may keep
// the dialog open. The result is always OK.
class TFrmMovVendaDevolucao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaDevolucao(QWidget *parent, TFrmDM &dm, TMovVendaDevolucaoRules::THost &host, bool menF2);
    ~TFrmMovVendaDevolucao() override;

    TMovVendaDevolucaoRules &Rules() const { return *m_rules; }

    QWidget *PnlBotao;
    QPushButton *BtnInclui;
    QPushButton *BtnAltera;
    QPushButton *BtnExclui;
    QPushButton *BtnGrava;
    QPushButton *BtnCancela;
    // "Esc-Retorna": ends the return with the list as it stands, after the closing rules; the
    // same as Esc, shown so the cashier sees how the return is accepted.
    QPushButton *BtnRetorna;
    QWidget *PnlProduto;
    QLineEdit *EdtProduto;
    QPushButton *BtnRFID;
    TDBGrid *DBGItens;
    QWidget *PnlCadItens;
    QLineEdit *DBEProduto;
    QPushButton *BtnProduto;
    QLabel *DBTProduto;
    std::array<QLabel *, 14> DBText{};
    std::array<QLineEdit *, 14> DBEGrade{};
    QWidget *PnlQtdade;
    TCurrencyEdit *DBEQtdade;
    QWidget *PnlValor;
    TCurrencyEdit *DBEPrecoUnitario;
    QLabel *DBCSubTotal;
    QWidget *PnlGrade;
    std::array<QLabel *, 14> LblGrade{};
    QWidget *PnlTotais;
    QLabel *DBTTotal;
    QLabel *DBText15;
    QMenu *PMNExclui;
    QAction *MenExcluiRfid;
    QAction *MenExcluiCUni;
    QAction *MenExclui;

public slots:
    void done(int r) override;

protected:
    // The fiscal-note member's differences.
    TFrmMovVendaDevolucao(QWidget *parent, TFrmDM &dm, TMovVendaDevolucaoRules::THost &host, bool menF2,
                          bool colunaUnico, const QString &confirmaExclusao);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void BtnCancelaClick();
    void BtnRFIDClick();
    void BtnProdutoClick();
    void MenExcluiClick();
    void MenExcluiCUniClick();
    void MenExcluiRfidClick();

private:
    void monta(bool colunaUnico);
    void EdtProdutoEnter();
    void DBEProdutoExit();
    void DBEGradeExit();
    void DBEQtdadeExit();
    void DBEPrecoUnitarioExit();
    void resultadoEntrada(TMovVendaDevolucaoRules::TEntrada e);
    void focaEditor();
    void FocaPrimeiraGrade();
    void HabilitaGrade();
    void escreveEditor();
    void mostraEditor();
    void DSDevolucaoStateChange();
    bool aciona(QPushButton *botao);

    TFrmDM &m_dm;
    TMovVendaDevolucaoRules::THost &m_host;
    std::unique_ptr<TMovVendaDevolucaoRules> m_rules;
    bool m_menF2 = false;
    bool m_mostrando = false;
    bool m_fechando = false;
    QString m_confirmaExclusao;
    TDataSetNotifyEvent m_estadoAnterior;
};

// TFrmMovVendaNotaFiscalDevolucao: the fiscal-note sale's member of the same design, without the
// unique-piece column; its deletion asks "Confirma a Exclusão?".
class TFrmMovVendaNotaFiscalDevolucao : public TFrmMovVendaDevolucao {
    Q_OBJECT
public:
    TFrmMovVendaNotaFiscalDevolucao(QWidget *parent, TFrmDM &dm, TMovVendaDevolucaoRules::THost &host, bool menF2);
};

class ServicosVenda;
class TMovVendaDevolucao;
class VendaEmCurso;

// The dialog's host over a sale screen: its sale, services and return part. The counter sale
// refreshes the digests of the product rows it reads; the fiscal-note sale does not.
std::unique_ptr<TMovVendaDevolucaoRules::THost> CriaHostDevolucao(QWidget &tela, VendaEmCurso &venda, ServicosVenda &servicos,
                                                                TMovVendaDevolucao &devolucao, bool atualizaDigesto);
