// The item dialog of the manual inclusion ("Item da Venda"): product, unit price and quantity,
// per size for a product with a size grid.
#pragma once

#include <framework/relatorio.h>
#include <sale/movvendaproduto_rules.h>

#include <array>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class ServicosVenda;

// TFrmMovVendaProduto: created by the sale screen over its price list and shown modally; after
// OK the registration reads Rules().Valores() while the dialog still exists. The product chooser
// ("...") and the printer checks of the confirmation (serial number and grand total against the
// PAF auxiliary file, on the counter sale only) are the sale screen's services.
class TFrmMovVendaProduto : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovVendaProduto(QWidget *aOwner, std::unique_ptr<TMovVendaProdutoRules> rules, ServicosVenda &servicos);
    ~TFrmMovVendaProduto() override;

    TMovVendaProdutoRules &Rules() const { return *m_rules; }
    // The change mode of the sale screens: the item's product fixed (its field and button
    // disabled) with the item's unit price and pieces. False when the product is gone.
    bool Altera(int PRO_COD, const Currency &valor, const Currency &quantidade, const std::array<int, 14> &grade);
    // Opens on a product the sale screen already found by its code, with its sizes and price.
    void Carrega(int PRO_COD);

    QLineEdit *EdtProduto;
    QToolButton *BtnProduto;
    QLabel *LBLProduto;
    QLabel *LblUnidade;
    QDoubleSpinBox *CEValor;
    QDoubleSpinBox *CEQuantidade;
    QDoubleSpinBox *CETotal;
    std::array<QLabel *, 14> LblGrade{};
    std::array<QSpinBox *, 14> CEGrade{};

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private slots:
    void EdtProdutoExit();
    void BtnProdutoClick();

private:
    void carrega(TMovVendaProdutoRules::Carga carga);
    void mostraProduto();
    void leEdits();
    void mostraTotal();
    void focaPrimeiro();
    QWidget *primeiroTamanho() const;

    std::unique_ptr<TMovVendaProdutoRules> m_rules;
    ServicosVenda &m_servicos;
    bool m_mostrando = false;
};
