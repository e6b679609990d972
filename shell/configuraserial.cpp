/*
 * Dialog for the serial port settings held in m_device. Data runs both ways: a changed widget is
 * written into m_device by the lambdas in the constructor, and mostraDevice() copies m_device back
 * to the widgets after SetDevice or a change of flow control. m_mostrando separates the two
 * directions, so showing values does not count as the user changing them. done() stores widget
 * states in the ini file named to the constructor when the dialog ends.
 */
#include "configuraserial.h"

#include <core/inifile.h>
#include <fiscal/ecf/dm_ecf.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrConfiguraSerial::TfrConfiguraSerial(QWidget *parent, const QString &iniEstacao)
    : QDialog(parent, Qt::Tool), m_ini(iniEstacao)
{
    setObjectName(QStringLiteral("frConfiguraSerial"));
    setWindowTitle(QStringLiteral("Porta Serial"));
    setMinimumSize(180, 350);
    auto *form = new QFormLayout;
    auto combo = [&](const char *nome, const QString &rotulo, const QStringList &itens) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems(itens);
        form->addRow(rotulo, c);
        return c;
    };
    QStringList portas;
    for (int i = 1; i <= 9; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    cmbPortaSerial = combo("cmbPortaSerial", QStringLiteral("&Porta Serial"), portas);
    // Editable, so a port beyond COM9 can be typed; each keystroke then reaches m_device through
    // currentTextChanged.
    cmbPortaSerial->setEditable(true);
    cmbBaudRate = combo("cmbBaudRate", QStringLiteral("&Baud rate (Bits por Segundo)"),
                        {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                         QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                         QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
                         QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000")});
    // Replaced by m_device.Baud when mostraDevice() runs below, if that rate is in the list.
    cmbBaudRate->setCurrentText(QStringLiteral("9600"));
    cmbDataBits = combo("cmbDataBits", QStringLiteral("&Data Bits (Bits de Dados)"),
                        {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    // Item order is part of the data: the index is cast to TPdvSerialParity and saved as a number
    // by done(), so inserting or moving an item changes what stored values mean. The same holds
    // for the stop bits and handshake lists.
    cmbParity = combo("cmbParity", QStringLiteral("&Parity (Paridade)"),
                      {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                       QStringLiteral("Space")});
    cmbStopBits = combo("cmbStopBits", QStringLiteral("&Stop Bits (Bits de Parada)"),
                        {QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")});
    cmbHandShaking = combo("cmbHandShaking", QStringLiteral("&Handshaking (Controle de Fluxo)"),
                           {QStringLiteral("Nenhum"), QStringLiteral("XON/XOFF"), QStringLiteral("RTS/CTS"),
                            QStringLiteral("DTR/DSR")});
    chHardFlow = new QCheckBox(QStringLiteral("HardFlow"), this);
    chHardFlow->setObjectName(QStringLiteral("chHardFlow"));
    chSoftFlow = new QCheckBox(QStringLiteral("SoftFlow"), this);
    chSoftFlow->setObjectName(QStringLiteral("chSoftFlow"));
    ChkControlaPorta = new QCheckBox(QStringLiteral("Controle Porta"), this);
    ChkControlaPorta->setObjectName(QStringLiteral("ChkControlaPorta"));
    auto *botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("BtnOk"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BtnCancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(chHardFlow);
    v->addWidget(chSoftFlow);
    v->addWidget(ChkControlaPorta);
    v->addWidget(botoes);

    // Each change goes into the device at once; handshake and flow stay consistent.
    auto aplica = [this] {
        // mostraDevice() sets the widgets one after another, and each change fires a signal.
        // Without this guard a new port name would trigger a copy of all five combos, putting the
        // old baud rate still on screen into m_device before the new one is shown.
        if (m_mostrando)
            return;
        m_device.Porta = cmbPortaSerial->currentText();
        m_device.Baud = cmbBaudRate->currentText().toInt();
        m_device.Data = cmbDataBits->currentText().toInt();
        m_device.Parity = TPdvSerialParity(cmbParity->currentIndex());
        m_device.Stop = TPdvSerialStop(cmbStopBits->currentIndex());
    };
    for (QComboBox *c : {cmbPortaSerial, cmbBaudRate, cmbDataBits, cmbParity, cmbStopBits})
        connect(c, &QComboBox::currentTextChanged, this, aplica);
    connect(cmbHandShaking, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_mostrando)
            return;
        m_device.HandShake = TPdvSerialHandShake(i);
        // RTS/CTS turns on HardFlow alone, XON/XOFF turns on SoftFlow alone, and the other two
        // choices clear both.
        m_device.HardFlow = m_device.HandShake == TPdvSerialHandShake::hsRTS_CTS;
        m_device.SoftFlow = m_device.HandShake == TPdvSerialHandShake::hsXON_XOFF;
        mostraDevice();
    });
    connect(chHardFlow, &QCheckBox::toggled, this, [this](bool on) {
        if (m_mostrando)
            return;
        // Hard and soft flow exclude each other here, so ticking one clears the other and sets the
        // matching handshake. Unticking resets the handshake only if it was RTS/CTS: a device set
        // to DTR/DSR keeps it.
        m_device.HardFlow = on;
        if (on) {
            m_device.SoftFlow = false;
            m_device.HandShake = TPdvSerialHandShake::hsRTS_CTS;
        } else if (m_device.HandShake == TPdvSerialHandShake::hsRTS_CTS) {
            m_device.HandShake = TPdvSerialHandShake::hsNenhum;
        }
        mostraDevice();
    });
    connect(chSoftFlow, &QCheckBox::toggled, this, [this](bool on) {
        if (m_mostrando)
            return;
        // Mirrors the HardFlow rule: starting from RTS/CTS, ticking SoftFlow gives HardFlow off,
        // SoftFlow on and XON/XOFF.
        m_device.SoftFlow = on;
        if (on) {
            m_device.HardFlow = false;
            m_device.HandShake = TPdvSerialHandShake::hsXON_XOFF;
        } else if (m_device.HandShake == TPdvSerialHandShake::hsXON_XOFF) {
            m_device.HandShake = TPdvSerialHandShake::hsNenhum;
        }
        mostraDevice();
    });
    mostraDevice();
}

// The dialog works on its own copy, so the caller's device does not change with the widgets.
void TfrConfiguraSerial::SetDevice(const TPdvECFDevice &d)
{
    m_device = d;
    mostraDevice();
}

void TfrConfiguraSerial::mostraDevice()
{
    m_mostrando = true;
    cmbPortaSerial->setCurrentText(m_device.Porta);
    // This combo is not editable, so setCurrentText() selects a matching item and does nothing
    // when there is none: 9600 is selected, while a rate outside the list leaves the earlier
    // choice on show. The data bits behave the same way.
    cmbBaudRate->setCurrentText(QString::number(m_device.Baud));
    cmbDataBits->setCurrentText(QString::number(m_device.Data));
    cmbParity->setCurrentIndex(int(m_device.Parity));
    cmbStopBits->setCurrentIndex(int(m_device.Stop));
    cmbHandShaking->setCurrentIndex(int(m_device.HandShake));
    chHardFlow->setChecked(m_device.HardFlow);
    chSoftFlow->setChecked(m_device.SoftFlow);
    m_mostrando = false;
}

// accept() and reject() both end in done(), so the choices are written after OK and after Cancelar
// alike. The base call comes last because it closes the dialog and delivers the result.
void TfrConfiguraSerial::done(int r)
{
    TIniFile ini(m_ini);
    const QString s = QStringLiteral("Porta Serial");
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    ini.WriteString(s, QStringLiteral("chHardFlow_Checked"), b(chHardFlow->isChecked()));
    ini.WriteString(s, QStringLiteral("chSoftFlow_Checked"), b(chSoftFlow->isChecked()));
    ini.WriteString(s, QStringLiteral("cmbBaudRate_Text"), cmbBaudRate->currentText());
    ini.WriteString(s, QStringLiteral("cmbDataBits_Text"), cmbDataBits->currentText());
    ini.WriteInteger(s, QStringLiteral("cmbParity_ItemIndex"), cmbParity->currentIndex());
    ini.WriteInteger(s, QStringLiteral("cmbStopBits_ItemIndex"), cmbStopBits->currentIndex());
    ini.WriteInteger(s, QStringLiteral("cmbHandShaking_ItemIndex"), cmbHandShaking->currentIndex());
    ini.WriteString(s, QStringLiteral("ChkControlaPorta_Checked"), b(ChkControlaPorta->isChecked()));
    QDialog::done(r);
}
