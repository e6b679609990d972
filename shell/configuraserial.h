// The serial-port dialog of the fiscal printer: port and line parameters of its device.
#pragma once

#include <platform/ecf/pdvecf.h>

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;

// TfrConfiguraSerial: opened by the station settings screen on a copy of the printer's device;
// each change goes into the device at once, and closing writes section "Porta Serial" of the
// station file. The caller copies the device back on OK.
class TfrConfiguraSerial : public QDialog {
    Q_OBJECT
public:
    TfrConfiguraSerial(QWidget *parent, const QString &iniEstacao);

    TPdvECFDevice &Device() { return m_device; }
    void SetDevice(const TPdvECFDevice &d);
    QComboBox *cmbPortaSerial = nullptr;

protected:
    void done(int r) override;

private:
    void mostraDevice();

    TPdvECFDevice m_device;
    QString m_ini;
    QComboBox *cmbBaudRate = nullptr;
    QComboBox *cmbDataBits = nullptr;
    QComboBox *cmbParity = nullptr;
    QComboBox *cmbStopBits = nullptr;
    QComboBox *cmbHandShaking = nullptr;
    QCheckBox *chHardFlow = nullptr;
    QCheckBox *chSoftFlow = nullptr;
    QCheckBox *ChkControlaPorta = nullptr;
    bool m_mostrando = false;
};
