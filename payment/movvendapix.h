// "Pagamento por Pix": one PIX instalment's charge, its QR code and copy-and-paste text, polled
// until the provider reports it paid.
#pragma once

#include <framework/formzelto.h>
#include <payment/controllerpix.h>
#include <payment/movvendapagtoconfirma_rules.h>

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TClientDataSet;

// TFrmMovVendaPix creates the charge when it is made; mRetornoPix is empty when it was not
// (the provider's message was shown) and the caller then drops the dialog unshown. Every
// 30 seconds, and on "F8-Verifica pagamento", the charge is read; "LIQUIDATED" closes with OK.
// "Cancela" (Esc) reads it once more: a charge paid meanwhile still closes with OK, so money
// taken is never left behind.
class TFrmMovVendaPix : public TFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaPix(QWidget *aOwner, TFrmDM *dm, TControllerPix &controller, const TVOPix &pix);
    ~TFrmMovVendaPix() override;

    std::optional<TVOPix> mRetornoPix;
    QDateTime mDataCriacao;

    // The one print row of template "82": picture, amount, EMV text, creation and validity.
    TClientDataSet &DadosImpressao();

    QLabel *LblValor;
    QLabel *ImgQrCode;
    QLabel *LblAguardando;
    QProgressBar *Atividade;
    QPushButton *BtnVerifica;
    QPushButton *BtnCopia;
    QPushButton *BtnImprime;
    QPushButton *BtnConfiguraImpressao;
    QPushButton *BtnCancela;
    QTimer *Timer1;

    static constexpr int kIntervalo = 30000;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void reject() override;

private:
    // Reads the charge; true when it is paid (the dialog then closes with OK).
    bool Verifica(bool avisa);
    void Timer1Timer();
    void BtnCopiaClick();
    void BtnImprimeClick();
    void mostraQrCode();

    TControllerPix &m_controller;
    TVOPix mPixLocal;
    QByteArray m_png;
    std::unique_ptr<TClientDataSet> m_impressao;
    bool m_lendo = false;
};

// The payment form's PIX dialog, with the provider named by the installation.
class TDialogoPixVenda : public TDialogoPix {
public:
    TDialogoPixVenda(QWidget *dono, TFrmDM &dm, RuzevSpeedConfig config);
    QString CobraPix(const TVOPix &pix) override;
    void ReleCobrancas(int movimento) override;

private:
    QWidget *m_dono;
    TFrmDM &m_dm;
    FbDatabase &m_db;
    RuzevSpeedConfig m_config;
};
