// "Devolução de produtos" inside a DAV: the goods the customer gives back, read by code, barcode
// or typed with their sizes, kept as the DAV's returned lines.
#pragma once

#include <widgets/libformzelto.h>

#include <array>
#include <memory>

class DavDevolucaoRules;
class FbDatabase;
class PortaoVenda;
class TSistema;
class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TClientDataSet;
class TDBGrid;
struct ConfigDav;

// TFrmMovVendaDavDevolucao: made by the DAV editor with its header, returned lines and tag and
// unique lists, shown modally and freed. Nothing is written: the editor stores the lines with the
// DAV. OK once closed through "Fecha" and the piece limit; Esc leaves it the same way.
class TFrmMovVendaDavDevolucao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaDavDevolucao(QWidget *owner, FbDatabase &db, const TClientDataSet &propriedade, const ConfigDav &config,
                             PortaoVenda &portao, const TSistema &sistema, const TClientDataSet &cabecalho,
                             TClientDataSet &devolucao, TClientDataSet &epc, TClientDataSet &unico);
    ~TFrmMovVendaDavDevolucao() override;

    DavDevolucaoRules &Rules() const { return *m_rules; }

    QWidget *PnlBotao = nullptr;
    QPushButton *BtnInclui = nullptr, *BtnAltera = nullptr, *BtnExclui = nullptr, *BtnGrava = nullptr,
                *BtnCancela = nullptr, *BtnFecha = nullptr;
    QWidget *PnlProduto = nullptr;
    QLineEdit *EdtProduto = nullptr;
    // The tags of an RFID reading, each one piece (PRS_RFID 'S').
    QPushButton *BtnRFID = nullptr;
    // "F4-Exclui": the selected row, one piece by its unique code, or the pieces of an RFID reading.
    QMenu *PMNExclui = nullptr;
    QAction *MenExclui = nullptr, *MenExcluiCUni = nullptr, *MenExcluiRfid = nullptr;
    TDBGrid *DBGItens = nullptr;
    QWidget *PnlCadItens = nullptr;
    QLineEdit *DBEProduto = nullptr;
    QLabel *DBTProduto = nullptr;
    std::array<QLabel *, 14> LblGrade{};
    std::array<QSpinBox *, 14> DBEGrade{};
    QLineEdit *DBEQtdade = nullptr;
    QLabel *DBTTotal = nullptr;

public slots:
    void done(int r) override;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void BtnCancelaClick();
    void BtnRFIDClick();
    void MenExcluiCUniClick();
    void MenExcluiRfidClick();
    void EdtProdutoEnter();
    void DBEProdutoExit();

private:
    void estados();
    void mostraLinha();
    void recusa(const QString &texto);

    std::unique_ptr<DavDevolucaoRules> m_rules;
    PortaoVenda &m_portao;
    // The tag reader's connection and settings row.
    FbDatabase &m_db;
    const TClientDataSet &m_propriedade;
    TClientDataSet &m_epc;
    TClientDataSet &m_dev;
    bool m_fechando = false;
};
