// "Inclui Redução Z": the maker's support user types a Z reduction the database lacks.
#pragma once

#include <fiscal/ecf/reducaozmanual_rules.h>
#include <framework/relatorio.h>

class QGroupBox;
class QLineEdit;
class QTableWidget;
class TCurrencyEdit;
class TFrmDM;

// TFrmRelIncluiReducaoZ: the R02 fields and the R03 grid (seven fixed totalizers, then one row
// per printer rate); F8 writes them and the dialog stays open for the next one.
class TFrmRelIncluiReducaoZ : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmRelIncluiReducaoZ(QWidget *aOwner, TFrmDM &dm);

    QGroupBox *GrpR02 = nullptr;
    QLineEdit *EdtSerial = nullptr;
    QLineEdit *EdtCRO = nullptr;
    QLineEdit *EdtCRZ = nullptr;
    QLineEdit *EdtCOO = nullptr;
    QLineEdit *EdtDataMov = nullptr;
    QLineEdit *EdtDataEmissao = nullptr;
    TCurrencyEdit *EdtVlrVendaBruta = nullptr;
    TCurrencyEdit *EdtVlrGrandeTotal = nullptr;
    QGroupBox *GrpR03 = nullptr;
    QTableWidget *CtrlGridR03 = nullptr;

    // The value edit of a grid row.
    TCurrencyEdit *ValorR03(int linha) const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    ReducaoZManual m_rules;
    QList<TotalizadorR03> m_grade;
};

void RegistraTelasReducaoZ(TFrmDM &dm);
