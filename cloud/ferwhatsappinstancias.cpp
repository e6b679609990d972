#include "ferwhatsappinstancias.h"

#include <core/messages.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmFerWhatsAppInstancias::TFrmFerWhatsAppInstancias(const QStringList &instancias, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFerWhatsAppInstancias"));
    setWindowTitle(QStringLiteral("Instâncias do WhatsApp"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione a instância para o envio:"), this));
    LstInstancias = new QListWidget(this);
    LstInstancias->setObjectName(QStringLiteral("LstInstancias"));
    LstInstancias->addItems(instancias);
    if (LstInstancias->count() > 0)
        LstInstancias->setCurrentRow(0);
    layout->addWidget(LstInstancias);
    auto *botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setDefault(true);
    BtnCancela = new QPushButton(QStringLiteral("Esc-Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] {
        if (LstInstancias->currentItem())
            accept();
    });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(LstInstancias, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(360, 280);
}

void TFrmFerWhatsAppInstancias::keyPressEvent(QKeyEvent *event)
{
    // The key acts on its button, wherever the focus is.
    if (event->key() == Qt::Key_F8) {
        BtnConfirma->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFrmFerWhatsAppInstancias::Instancia() const
{
    return LstInstancias->currentItem() ? LstInstancias->currentItem()->text() : QString();
}

QString EscolheInstanciaWhatsApp(const QStringList &instancias)
{
    TFrmFerWhatsAppInstancias form(instancias);
    return Messages::execModal(&form) == QDialog::Accepted ? form.Instancia() : QString();
}
