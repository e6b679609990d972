#include <sale/ocorrencias.h>

#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmOcorrencias::TFrmOcorrencias(QWidget *parent) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmOcorrencias"));
    setWindowTitle(QStringLiteral("Ocorrências"));
    MemOcorrencia = new QPlainTextEdit(this);
    MemOcorrencia->setObjectName(QStringLiteral("MemOcorrencia"));
    MemOcorrencia->setReadOnly(true);
    MemOcorrencia->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), this);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    BtnContinua = new QPushButton(QStringLiteral("F8-Continua"), this);
    BtnContinua->setObjectName(QStringLiteral("BtnContinua"));
    BtnLibera = new QPushButton(QStringLiteral("F7-Libera"), this);
    BtnLibera->setObjectName(QStringLiteral("BtnLibera"));
    BtnLibera->setVisible(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnLibera);
    botoes->addWidget(BtnContinua);
    botoes->addWidget(BtnFecha);
    auto *l = new QVBoxLayout(this);
    l->addWidget(MemOcorrencia);
    l->addLayout(botoes);
    resize(640, 360);
    connect(BtnFecha, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnContinua, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnLibera, &QPushButton::clicked, this, &TFrmOcorrencias::BtnLiberaClick);
}

void TFrmOcorrencias::BtnLiberaClick()
{
    done(Liberar);
}

void TFrmOcorrencias::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7 && BtnLibera->isVisible()) {
        BtnLibera->click();
        return;
    }
    if (event->key() == Qt::Key_F8 && BtnContinua->isVisible()) {
        BtnContinua->click();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}
