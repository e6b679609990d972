// The product's further barcodes "Código de barras".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadprodutocodbarra_rules.h>

#include <memory>

class TFrmDM;
class QComboBox;
class QLabel;
class QLineEdit;
class TDBEdit;

// TFrmCadProdutoCodBarra: the barcodes of one product (first parameter its PRO_COD, second its
// name), included and deleted, never altered; each optionally bound to one of the product's
// sizes. The product screen opens it modally with F11.
class TFrmCadProdutoCodBarra : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadProdutoCodBarra(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadProdutoCodBarra(QWidget *aOwner, TFrmDM &dm, const QString &produto, const QString &nome);
    ~TFrmCadProdutoCodBarra() override;

    CadProdutoCodBarraRules &Regras() { return *m_regras; }
    // The product code shown, with its edit mask; the size choice with the product's sizes.
    void MostraProduto(const QString &codigo, const QString &mascara);

    QLineEdit *EdtProduto = nullptr;
    QLineEdit *EdtProduto2 = nullptr;
    QLabel *LblNome = nullptr;
    QLabel *LblTamanho = nullptr;
    QComboBox *DBCTamanho = nullptr;
    TDBEdit *DBECodigo = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    QList<QPair<QString, int>> m_tamanhos;
    std::unique_ptr<CadProdutoCodBarraRules> m_regras;
};

void RegistraTelaCadProdutoCodBarra(TFrmDM &dm);
