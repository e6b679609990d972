// The NCM replacement tool "Atualiza NCM".
#pragma once

#include <registrations/fiscalcodes_rules.h>
#include <widgets/libformzelto.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TClientDataSet;
class TDataSetProvider;
class TDBGrid;

// TFrmFerNCM: the NCM codes products use, with their count, by situation; one code (the list's
// current row, or one typed under "NCM Pesquisa") is replaced by an active code on every product.
// Only codes the look-up confirmed are used (FiscalCodesRules::SubstituiNcm).
class TFrmFerNCM : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmFerNCM(QWidget *parent, TFrmDM &dm);
    ~TFrmFerNCM() override;

    TClientDataSet *CDSNcm = nullptr;
    TDBGrid *DBGNcm = nullptr;
    QComboBox *CbbSituacao = nullptr;
    QLineEdit *EdtNcmNovo = nullptr;
    QLabel *LblNcmNovo = nullptr;
    QCheckBox *ChkPesquisa = nullptr;
    QLineEdit *EdtNcmPesquisa = nullptr;
    QLabel *LblNcmPesquisa = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

public slots:
    void BtnConfirmaClick();
    void BtnCancelaClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFrmDM &m_dm;
    void abreLista();
    void confirmaCodigo(QLineEdit *edit, QLabel *rotulo, QString &confirmado);
    void estados();
    std::unique_ptr<FiscalCodesRules> m_regras;
    std::unique_ptr<TDataSetProvider> m_dsp;
    QString m_novo;      // the new code the look-up confirmed
    QString m_pesquisa;  // the code to replace the look-up confirmed
};
