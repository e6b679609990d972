// The customer screen's mandatory-field picker "Clientes campos obrigatórios".
#pragma once

#include <widgets/libformzelto.h>

class TFrmDM;
class QPushButton;
class QWidget;
class TClientDataSet;
class TDBGrid;
class TParametro;

// TFrmCadClienteCamposObrigatorios: opened by the customer screen with its field list
// (TParametroCamposObrigatorios::CDSCampos). Only a manager of a shop with PRS_OFF "S" sees
// "F8-Confirma" and may flip a mark by clicking it; F8 ends with OK and the caller stores the
// marks, "Cancela" or Esc with Cancel. Title clicks sort, typed keys search the sorted column.
class TFrmCadClienteCamposObrigatorios : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmCadClienteCamposObrigatorios(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);

    TDBGrid *DBGCampos = nullptr;
    QWidget *PnlBotao = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void DBGCamposCellClick(const QModelIndex &index);
    void DBGCamposTitleClick(int column);

private:
    TFrmDM &m_dm;
    TClientDataSet *m_campos = nullptr;
    bool m_alteraMarcas = false;
    QString m_buscaCampo;
    QString m_caption;
};

void RegistraTelaCadClienteCamposObrigatorios(TFrmDM &dm);
