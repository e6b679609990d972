/*
 * Joins the waiting window to RegistrosPafNfce: the constructor keeps the period and product
 * condition, and Monta hands them to MontaArquivo and returns its path.
 */
#include "movregistrospafnfce.h"

#include "movregistrospafnfce_rules.h"

TFrmMovRegistrosPAFNFCe::TFrmMovRegistrosPAFNFCe(QWidget *aOwner, RegistrosPafNfce &rules, const QDate &DTI,
                                                 const QDate &DTF, const QString &Selecao)
    : TFrmAguardeRegistrosPAF(aOwner, QStringLiteral("FrmMovRegistrosPAFNFCe"),
                              QStringLiteral("Gerando arquivo dos registros do PAF-NFC-e")),
      m_rules(rules),
      mDTI(DTI),
      mDTF(DTF),
      mSelecao(Selecao)
{
}

QString TFrmMovRegistrosPAFNFCe::Monta(const std::function<void(const QString &texto)> &status)
{
    const QString caminho = m_rules.MontaArquivo(mDTI, mDTF, mSelecao, status);
    // Copied only after MontaArquivo returns, because that call sets the name; if it raises, this
    // mLocal stays as it was.
    mLocal = m_rules.mLocal;
    return caminho;
}
