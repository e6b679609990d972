// The RFID reader dialog ("Leitor RFID") of the sale, return, consignment and stock-count screens.
#pragma once

#include <widgets/libformzelto.h>
#include <sale/leitorrfid_rules.h>

#include <memory>

class FbDatabase;
class PortaoVenda;
class TClientDataSet;
class QLabel;
class QPushButton;
class QTableView;
class TDataSetModel;

// TFrmLeitorRFID: shown modally by the caller, which takes Rules().CDSValidas() after OK. It binds
// the buttons to TLeitorRFIDRules and shows the rules' messages; the manager password for a
// release is the sale's gate, given at construction.
class TFrmLeitorRFID : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmLeitorRFID(QWidget *AOwner, FbDatabase &conexao, const TClientDataSet &propriedade, PortaoVenda &Portao,
                   bool Inicia, const QString &Situacao, const TClientDataSet *CDSEPC, const TClientDataSet *CDSBAL,
                   bool DevolucaoVenda, const QString &TipoInscricao, const QString &Cliente);
    ~TFrmLeitorRFID() override;

    TLeitorRFIDRules &Rules() const { return *m_rules; }

    QPushButton *BtnInicia;
    QPushButton *BtnFinaliza;
    QPushButton *BtnLibera;
    QPushButton *BtnConfirma;
    QPushButton *BtnCancela;
    QPushButton *BtnArquivo;
    QTableView *GrdValidas;
    QTableView *GrdInvalidas;
    QLabel *LblQtdValidas;
    QLabel *LblQtdInvalidas;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnIniciaClick();
    void BtnFinalizaClick();
    void BtnLiberaClick();
    void BtnArquivoClick();

private:
    void atualiza();

    std::unique_ptr<TLeitorRFIDRules> m_rules;
    std::unique_ptr<TDataSetModel> m_modelValidas, m_modelInvalidas;
    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    PortaoVenda &m_portao;
    bool m_inicia = false;
    bool m_iniciou = false;
    QString m_situacao;
};
