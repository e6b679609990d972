// The four dialogs that program the fiscal printer's tables one entry at a time: payment forms,
// tax rates, non-fiscal totalizers and managerial reports.
#pragma once

#include <framework/relatorio.h>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TCurrencyEdit;
class TPdvECF;

// TFrmEcfCarga: the family's behaviour. F8 checks the input, asks the warning that programming
// cannot be undone (anything but Yes keeps the input), sends the command, empties the input
// and stays open for the next entry. A printer failure is shown and leaves the confirm button
// disabled until the dialog is opened again.
class TFrmEcfCarga : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmEcfCarga(QWidget *aOwner, TPdvECF &ecf, const QString &caption);

protected:
    void FormShow() override;
    virtual QWidget *Entrada() const = 0;
    virtual bool Vazia() const = 0;
    virtual QString Aviso() const = 0;
    virtual QString Confirmacao() const = 0;
    virtual void Envia() = 0;
    virtual void Limpa() = 0;

    TPdvECF &m_ecf;

protected slots:
    void BtnGravaClick() override;
};

// A dialog whose input is one description.
class TFrmEcfCargaDescricao : public TFrmEcfCarga {
    Q_OBJECT
public:
    TFrmEcfCargaDescricao(QWidget *aOwner, TPdvECF &ecf, const QString &caption, const QString &rotulo);

    QLineEdit *EdtDescricao = nullptr;

protected:
    QWidget *Entrada() const override;
    bool Vazia() const override;
    void Limpa() override;
};

class TFrmEcfCargaFormas : public TFrmEcfCargaDescricao {
    Q_OBJECT
public:
    TFrmEcfCargaFormas(QWidget *aOwner, TPdvECF &ecf);

    QCheckBox *ChkVinculado = nullptr;

protected:
    QString Aviso() const override;
    QString Confirmacao() const override;
    void Envia() override;
};

class TFrmEcfCargaComprovanteNaoFiscal : public TFrmEcfCargaDescricao {
    Q_OBJECT
public:
    TFrmEcfCargaComprovanteNaoFiscal(QWidget *aOwner, TPdvECF &ecf);

protected:
    QString Aviso() const override;
    QString Confirmacao() const override;
    void Envia() override;
};

class TFrmEcfCargaRelatorioGerencial : public TFrmEcfCargaDescricao {
    Q_OBJECT
public:
    TFrmEcfCargaRelatorioGerencial(QWidget *aOwner, TPdvECF &ecf);

protected:
    QString Aviso() const override;
    QString Confirmacao() const override;
    void Envia() override;
};

class TFrmEcfCargaAliquotas : public TFrmEcfCarga {
    Q_OBJECT
public:
    TFrmEcfCargaAliquotas(QWidget *aOwner, TPdvECF &ecf);

    QRadioButton *RGTipoICMS = nullptr;
    QRadioButton *RGTipoISS = nullptr;
    TCurrencyEdit *CETaxa = nullptr;

protected:
    QWidget *Entrada() const override;
    bool Vazia() const override;
    QString Aviso() const override;
    QString Confirmacao() const override;
    void Envia() override;
    void Limpa() override;
};

class TFrmDM;
// Registers the four dialogs on the data module's printer.
void RegistraTelasCargaEcf(TFrmDM &dm);
