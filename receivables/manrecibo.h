// "Recibo": the free receipt filled in on screen and printed on the desktop's printer; one record
// in memory, nothing written to the database.
#pragma once

#include <receivables/manrecibo_rules.h>
#include <widgets/libformzelto.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TCurrencyEdit;
class TFrmDM;

// TFrmManRecibo: created with its owner; the record is appended at creation (today, the shop's
// branch as issuer) and the creator may fill any field through Preenche before showing it.
class TFrmManRecibo : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmManRecibo(QWidget *owner, TFrmDM &dm, const QDate &hoje);
    ~TFrmManRecibo() override;

    // The record as the fields hold it, and the fields set from a record.
    ReciboLivre Registro() const;
    void Preenche(const ReciboLivre &recibo);
    // Whether a record is being filled in (the fields open, "F9-Imprime" enabled).
    bool Inserindo() const { return m_inserindo; }

    TCurrencyEdit *DBEValor = nullptr; // "R$"
    QComboBox *CBBSelecao = nullptr, *CBTipo = nullptr;
    QLineEdit *DBEDocumento = nullptr; // RCB_CIN
    QToolButton *BtnPagador = nullptr;
    QLineEdit *DBENome = nullptr, *DBEMunicipio = nullptr, *DBEEstado = nullptr;
    QLineEdit *DBEReferente1 = nullptr, *DBEReferente2 = nullptr, *DBEReferente3 = nullptr;
    QLineEdit *DBEEmissao = nullptr;
    QLabel *LblLocal = nullptr, *LblDia = nullptr, *LblMes = nullptr, *LblAno = nullptr;
    QComboBox *CBBSelEmitente = nullptr, *CBTipoEmitente = nullptr;
    QLineEdit *DBEDocEmitente = nullptr; // RCB_EIN
    QToolButton *BtnEmitente = nullptr;
    QLineEdit *DBEEmitente = nullptr; // RCB_ERA
    QPushButton *BtnInclui = nullptr, *BtnImprime = nullptr, *BtnCancela = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnImprimeClick();
    void BtnCancelaClick();
    void BtnPagadorClick();
    void BtnEmitenteClick();
    void CBTipoChange();
    void CBTipoEmitenteChange();

private:
    void novo();
    void habilita();
    void mostraEmissao();
    bool emissaoSaida();
    void documentoSaida();
    void documentoEmitenteSaida();
    void aplicaPagador(const PessoaRecibo &p);
    void defineMascara(QLineEdit *edit, const QString &tipo);

    TFrmDM &m_dm;
    QDate m_hoje;
    ReciboLivre m_recibo; // what the fields do not show (state registration, issuer's place)
    bool m_inserindo = false;
};
