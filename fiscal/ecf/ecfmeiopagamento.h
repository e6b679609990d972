// "Meios de Pagamento": the period of the payment-means report on the fiscal printer.
#pragma once

#include <framework/relatorio.h>

class QLineEdit;
class TImpressao;

// TFrmEcfMeioPagamento: both dates start at today; F8 prints the report of the period on the
// fiscal printer and closes.
class TFrmEcfMeioPagamento : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmEcfMeioPagamento(QWidget *aOwner, TImpressao &impressao);

    QLineEdit *DEInicial = nullptr;
    QLineEdit *DEFinal = nullptr;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void DEInicialExit();
    void DEFinalExit();

    TImpressao &m_impressao;
};
