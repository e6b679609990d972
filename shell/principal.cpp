#include "principal.h"

#include <core/dm.h>
#include <core/sistema.h>
#include <schema/versaosistema.h>

#include <QtWidgets/QLabel>

namespace {

QString versaoMascarada()
{
    if (FrmDM && FrmDM->Versao())
        return FrmDM->Versao()->GetVersaoAtualMascarada();
    return QString::fromLatin1(kVersaoPrograma);
}

} // namespace

TFrmPrincipalPAF::TFrmPrincipalPAF(QWidget *parent) : QMainWindow(parent), LblStatus(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmPrincipalPAF"));
    setWindowTitle(TSistema::GetInstance()->GetNomeSistema() + QStringLiteral(" - ") + versaoMascarada());
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setAlignment(Qt::AlignCenter);
    LblStatus->setMargin(24);
    LblStatus->setText(textoStatus());
    setCentralWidget(LblStatus);
    resize(800, 480);
}

QString TFrmPrincipalPAF::textoStatus() const
{
    return QStringLiteral("Banco de dados: ") + TFrmDM::BancoDados() + QLatin1Char('\n') + QStringLiteral("Versão: ") +
           versaoMascarada();
}
