// The cheque printer's tools: the PertoChek/PertoPay command line and the Bematech DP-20
// configuration and model screens. Set-up and test commands only.
#pragma once

#include <framework/relatorio.h>

class ChequePrinterPorts;
class TSistema;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

// One command on the station's cheque printer (`tipo` of CBImpressoraCheque_ItemIndex): the
// answer in `retorno` and the error to show (empty when none). Types other than PertoChek (1)
// and PertoPay (4) send nothing.
QString EnviaComandoCheque(ChequePrinterPorts &portas, int tipo, const QString &comando, QString &retorno);

// The command samples of the list: caption and command text.
const QList<QPair<QString, QString>> &ComandosCheque();

class TFrmFerPertoCheque : public TFrmRelatorio {
    Q_OBJECT
public:
    // `tipo`: the station's cheque printer type.
    TFrmFerPertoCheque(QWidget *aOwner, ChequePrinterPorts &portas, int tipo);

    QLineEdit *EdtComando = nullptr;
    QLineEdit *EdtRetorno = nullptr;
    QListWidget *LBComandos = nullptr;

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    ChequePrinterPorts &m_portas;
    int m_tipo;
};

class TFrmFerDP20Cheque : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmFerDP20Cheque(QWidget *aOwner, ChequePrinterPorts &portas);

    QComboBox *CBCaracter = nullptr;
    QComboBox *CBVelocidade = nullptr;
    QComboBox *CBBits = nullptr;
    QComboBox *CBParidade = nullptr;
    QComboBox *CBCentavos = nullptr;
    QSpinBox *CEChancela = nullptr;

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    ChequePrinterPorts &m_portas;
};

class TFrmFerDP20Modelo : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmFerDP20Modelo(QWidget *aOwner, ChequePrinterPorts &portas);

    QRadioButton *RBSemTeclado = nullptr;
    QRadioButton *RBComTeclado = nullptr;

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    ChequePrinterPorts &m_portas;
};

// Registers the three screens on the program's cheque-printer library; the type comes from
// the station INI each time the command line opens.
void RegistraTelasImpressoraCheque(const TSistema &sistema);
