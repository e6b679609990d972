// "Vendas por ECF" of the reports menu.
#pragma once

#include <fiscal/ecf/ecfrelprodutos_rules.h>
#include <framework/relatorio.h>

class QComboBox;
class QLineEdit;
class TFrmDM;

// TFrmEcfRelProdutos: printer and period; F8 builds the day table and prints it on the text
// report document. It stays open for another printer or period.
class TFrmEcfRelProdutos : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmEcfRelProdutos(QWidget *aOwner, TFrmDM &dm);

    QLineEdit *EdtInicio = nullptr;
    QLineEdit *EdtFinal = nullptr;
    QComboBox *CbEcf = nullptr;
    QList<LinhaVendaEcf> CDSDiario;

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
};

void RegistraTelaEcfRelProdutos(TFrmDM &dm);
