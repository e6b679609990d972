/*
 * Builds a small modal question from plain widgets, with both buttons wired straight to the
 * dialog's accept and reject. The caller gets Sim or Não from the dialog's result and reads the
 * gift choice from ChkAdicional, which starts unchecked and has to be read while the dialog still
 * exists.
 */
#include "movvendacupomadicional.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendaCupomAdicional::TFrmMovVendaCupomAdicional(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMovVendaCupomAdicional"));
    setWindowTitle(QStringLiteral("Cupom Adicional"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Deseja Imprimir Cupom Adicional?"), this));
    ChkAdicional = new QCheckBox(QStringLiteral("Cupom Para Presente?"), this);
    ChkAdicional->setObjectName(QStringLiteral("ChkAdicional"));
    layout->addWidget(ChkAdicional);
    auto *botoes = new QHBoxLayout;
    auto *sim = new QPushButton(QStringLiteral("Sim"), this);
    sim->setObjectName(QStringLiteral("BtnSim"));
    // Enter answers Sim unless the focus is on Não.
    sim->setDefault(true);
    auto *nao = new QPushButton(QStringLiteral("Não"), this);
    nao->setObjectName(QStringLiteral("BtnNao"));
    botoes->addWidget(sim);
    botoes->addWidget(nao);
    layout->addLayout(botoes);
    connect(sim, &QPushButton::clicked, this, &QDialog::accept);
    connect(nao, &QPushButton::clicked, this, &QDialog::reject);
}
