// The WhatsApp instance chooser of the NFC-e console (sending kind "1").
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QKeyEvent;
class QListWidget;
class QPushButton;

// TFrmFerWhatsAppInstancias: the branch's instances in a list, the first one current; OK (or a
// double click) gives the chosen one, Cancel none.
class TFrmFerWhatsAppInstancias : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFerWhatsAppInstancias(const QStringList &instancias, QWidget *parent = nullptr);
    QString Instancia() const;

    QListWidget *LstInstancias;
    QPushButton *BtnConfirma;
    QPushButton *BtnCancela;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Runs the chooser through the message service; empty when nothing was chosen.
QString EscolheInstanciaWhatsApp(const QStringList &instancias);
