// The small windows around the counter sale: the retail/wholesale chooser, the barcode entry
// window and the customer warning.
#pragma once

#include <widgets/libformzelto.h>
#include <framework/relatorio.h>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// TFrmMovVendaPauta ("Pauta"): "Varejo" (index 0) or "Atacado" (index 1); OK confirms.
class TFrmMovVendaPauta : public TFrmlibFormZelto {
    Q_OBJECT
public:
    explicit TFrmMovVendaPauta(QWidget *parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int indice);
    // "V" or "A" after OK, "C" for any other close.
    static QString Escolhe(bool atacado, QWidget *parent = nullptr);

    QGroupBox *RGPauta;
    QRadioButton *RbVarejo;
    QRadioButton *RbAtacado;
    QPushButton *BtnConfirma;
    QPushButton *BtnCancela;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// TFrmMovVendaCodigoBarras ("Informe o código de barras"): hands every code scanned into
// EdtCodigo to the sale's look-up and stays open for the next one; Esc closes it.
class TFrmMovVendaCodigoBarras : public TFrmRelatorio {
    Q_OBJECT
public:
    // localiza: the sale's code-field handler (look-up, "Produto não encontrado!", input block).
    TFrmMovVendaCodigoBarras(QWidget *parent, std::function<void(const QString &codigo)> localiza);

    QLineEdit *EdtCodigo;

private slots:
    void EdtCodigoReturnPressed();

private:
    std::function<void(const QString &)> m_localiza;
};

// TFrmMovAvisoCliente ("Clientes"): the customer-record warning; pTipo 1 release, 2 correct.
class TFrmMovAvisoCliente : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovAvisoCliente(QWidget *parent, const QString &mensagem, bool liberaVisivel);

    QLabel *LblMensagem;
    QPushButton *BtnLibera;
    int pTipo = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
