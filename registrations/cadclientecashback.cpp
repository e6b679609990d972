/*
 * Builds a small frameless dialog with an icon, a wrapped text taken from the parameter and one
 * button that accepts it.
 */
#include <registrations/cadclientecashback.h>

#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

TFrmCadClienteCashback::TFrmCadClienteCashback(QWidget *aOwner, TParametro *parametro) : TFrmlibFormZelto(aOwner)
{
    setObjectName(QStringLiteral("FrmCadClienteCashback"));
    setWindowTitle(QStringLiteral("Cashback"));
    // The existing flags are kept because setWindowFlags replaces the whole set.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *raiz = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    ImgCashback = new QLabel(this);
    ImgCashback->setObjectName(QStringLiteral("ImgCashback"));
    ImgCashback->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    LblCashback = new QLabel(this);
    LblCashback->setObjectName(QStringLiteral("LblCashback"));
    LblCashback->setWordWrap(true);
    LblCashback->setMinimumWidth(320);
    // Without a parameter the dialog still opens, with an empty text.
    if (parametro)
        LblCashback->setText(parametro->Parametro);
    linha->addWidget(ImgCashback, 0, Qt::AlignTop);
    linha->addWidget(LblCashback, 1);
    raiz->addLayout(linha);
    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // As the default button it also answers Enter.
    BtnOk->setDefault(true);
    raiz->addWidget(BtnOk, 0, Qt::AlignHCenter);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The constructor needs only owner and parameter, so no function binding a TFrmDM is required to
// register this form.
PDV_REGISTRA_TELA(TFrmCadClienteCashback)
