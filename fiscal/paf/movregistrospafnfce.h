// The run of "Registros do PAF-NFC-e": the electronic-note station's register file in the
// "Aguarde..." window.
#pragma once

#include <fiscal/paf/movregistrospafecf.h>

class RegistrosPafNfce;

// TFrmMovRegistrosPAFNFCe: "Gerando arquivo dos registros do PAF-NFC-e" with the phase's text;
// builds, writes and signs the file of the period and the product condition given.
class TFrmMovRegistrosPAFNFCe : public TFrmAguardeRegistrosPAF {
    Q_OBJECT
public:
    TFrmMovRegistrosPAFNFCe(QWidget *aOwner, RegistrosPafNfce &rules, const QDate &DTI, const QDate &DTF,
                            const QString &Selecao);

protected:
    QString Monta(const std::function<void(const QString &texto)> &status) override;

private:
    RegistrosPafNfce &m_rules;
    QDate mDTI;
    QDate mDTF;
    QString mSelecao;
};
