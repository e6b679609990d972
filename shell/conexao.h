// The connection editor: the start screen's connection list in a grid with buttons to add,
// change and delete connections.
#pragma once

#include <widgets/libformzelto.h>
#include <shell/conexao_rules.h>

class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;
class TClientDataSet;
class TDataSetModel;

// TFrmConexao: opened modally by the start screen behind the maker-support password; edits the
// start screen's list in place (TConexaoRules) and leaves the saving to the start screen.
// Each handler calls one rule and shows its message through the message service.
class TFrmConexao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    explicit TFrmConexao(TClientDataSet &CDSConexao, QWidget *parent = nullptr);
    ~TFrmConexao() override;

    TConexaoRules &rules() { return m_rules; }

public slots:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void BtnFecharClick();
    void SpeedButton1Click();
    void DBGConexaoDblClick();
    // Enter and Esc go through the buttons' rules.
    void reject() override;

protected:
    void FormActivate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SetStatus(int status);
    void focaGrid();

    TClientDataSet &m_cds;
    TConexaoRules m_rules;
    TDataSetModel *m_model = nullptr;
    QTableView *DBGConexao = nullptr;
    QPushButton *BtnInclui = nullptr;
    QPushButton *BtnAltera = nullptr;
    QPushButton *BtnExclui = nullptr;
    QPushButton *BtnGrava = nullptr;
    QPushButton *BtnFechar = nullptr;
    QTabWidget *GrpConexao = nullptr;
    QLineEdit *DBENome = nullptr;
    QLineEdit *DBEBANCO = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    bool m_fechando = false;
};
