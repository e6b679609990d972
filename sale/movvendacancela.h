// "F4-Cancela item" of the sale screen: the item list dialog "Cancela item" and the unique-code
// road, bound to TMovVendaCancelaRules.
#pragma once

#include <widgets/libformzelto.h>

#include <QtCore/QObject>

#include <memory>

class PafAuxiliaryFile;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TDataSetModel;
class TFrmMovVenda;
class TMovVendaCancelaRules;
class TMovVendaItens;
struct TPaineisCancelamento;

// TFrmMovVendaCancela ("Cancela item"): lists the sale's items sold, the operator marks one or
// more (F6, a click, or F7 reading RFID tags) and confirms with F8; OK when at least one item
// was cancelled. Made by the sale screen for one F4 with Parametro = MOV_COD, Retorna false.
class TFrmMovVendaCancela : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaCancela(QWidget *aOwner, TMovVendaCancelaRules &rules, const QString &Parametro,
                        const QString &Parametro2 = QString(), int Parametro3 = 0);
    ~TFrmMovVendaCancela() override;

    QString Parametro;
    bool Retorna = false;
    QTableView *GrdCadastro;
    QPushButton *BtnMarca;
    QPushButton *BtnRFID;
    QPushButton *BtnGrava;
    QPushButton *BtnFecha;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnMarcaClick();
    void BtnRFIDClick();
    void BtnGravaClick();

private:
    void habilita();

    TMovVendaCancelaRules &m_rules;
    TDataSetModel *m_modelo = nullptr;
    bool m_mostrado = false;
};

// TMovVendaCancela lives as a child of the sale screen (LigaCancelaItens) and owns the item
// cancel of that screen: F4, the menu PMNExclui ("Selecionar item", "Leitura código único").
class TMovVendaCancela : public QObject {
    Q_OBJECT
public:
    // The gate and the operator dialog are the screen's services (TFrmMovVenda::Servicos()).
    TMovVendaCancela(TFrmMovVenda &tela, TMovVendaItens &itens, PafAuxiliaryFile &auxiliar);
    ~TMovVendaCancela() override;

    TMovVendaCancelaRules &Rules() const { return *m_rules; }
    QMenu *PMNExclui;
    QAction *MenExclui;
    QAction *MenExcluiCUni;

private slots:
    void BtnExcluiClick();
    void MenExcluiClick();
    void MenExcluiCUniClick();

private:
    void mostra(const TPaineisCancelamento &p);

    TFrmMovVenda &m_tela;
    TMovVendaItens &m_itens;
    std::unique_ptr<TMovVendaCancelaRules> m_rules;
};

// Made by the sale screen's item entry once the item road exists.
void LigaCancelaItens(TFrmMovVenda &tela, TMovVendaItens &itens, PafAuxiliaryFile &auxiliar);
