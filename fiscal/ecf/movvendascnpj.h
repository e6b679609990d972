// "Vendas Identificadas pelo CPF/CNPJ" of both fiscal menus.
#pragma once

#include <framework/relatorio.h>

class QLineEdit;
class QPushButton;
class QToolButton;
class TFrmDM;

// TFrmMovVendasCNPJ: a range of months and, on F6, a customer selection; F8 writes the signed
// file of sales per buyer document into the PAF folder and closes.
class TFrmMovVendasCNPJ : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovVendasCNPJ(QWidget *aOwner, TFrmDM &dm);

    QLineEdit *EdtInicial = nullptr;
    QLineEdit *EdtFinal = nullptr;
    QToolButton *UpdInicialAnterior = nullptr;
    QToolButton *UpdInicialProximo = nullptr;
    QToolButton *UpdFinalAnterior = nullptr;
    QToolButton *UpdFinalProximo = nullptr;
    QPushButton *BtnSelecao = nullptr;

    QString mSelCliente;
    QString mSqlSelecao;
    // The file last written (empty until then).
    QString mArquivo;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void Avanca(QLineEdit *edit, bool anterior);
    void BtnSelecaoClick();

    TFrmDM &m_dm;
};

void RegistraTelaMovVendasCNPJ(TFrmDM &dm);
