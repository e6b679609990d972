// The small windows around the counter sale: the retail/wholesale chooser, the barcode entry
// window and the customer warning; the customer road's dialogs as both sale screens show them.
#pragma once

#include <framework/relatorio.h>
#include <sale/movvenda_cliente.h>
#include <widgets/libformzelto.h>

class QGroupBox;
class TFrmDM;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMovVendaItens;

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
    // itens: the sale's item road, whose code-field handler does the look-up, "Produto não
    // encontrado!" and the input block.
    TFrmMovVendaCodigoBarras(QWidget *parent, TMovVendaItens &itens);

    QLineEdit *EdtCodigo;

private slots:
    void EdtCodigoReturnPressed();

private:
    TMovVendaItens &m_itens;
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

// The customer road's two dialogs over a sale screen, the counter sale's and the fiscal-note
// sale's alike: the customer warning and the operator's release. Each screen's view adds its
// strip, its history button and its buttons.
class VisaoClienteDialogos : public TMovVendaCliente::TVisao {
public:
    VisaoClienteDialogos(QWidget &tela, TFrmDM &dm) : m_pai(tela), m_dm(dm) {}
    int AvisoCliente(const QString &mensagem, bool liberaVisivel) override;
    bool LiberaCliente(int &operador, QString &nome) override;

private:
    QWidget &m_pai;
    TFrmDM &m_dm;
};
