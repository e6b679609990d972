// Choosing or deleting a digital certificate of the fiscal components.
#pragma once

#include <widgets/libformzelto.h>

class CertificateStore;
class QListWidget;
class QPushButton;

// TFrmSelCertificadoDigital: the caller fills lbList with the certificate names and shows
// it modally. Result: Accepted (use SelectedCertificateName), mrIgnore (delete it) or
// Rejected (nothing).
class TFrmSelCertificadoDigital : public TFrmlibFormZelto {
    Q_OBJECT
public:
    static constexpr int mrIgnore = 5;

    explicit TFrmSelCertificadoDigital(QWidget *parent = nullptr);

    QListWidget *lbList;
    QPushButton *BtnExclui;
    QPushButton *BtnGrava;
    QPushButton *BtnFecha;

    QString SelectedCertificateName() const { return m_selectedCertificateName; }

protected:
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void lbListClick();
    void BtnGravaClick();
    void BtnExcluiClick();

private:
    void atualizaEscolha();
    QString m_selectedCertificateName;
};

// Lists the certificates of the store in the chooser; a deletion confirmed there removes
// the file. Returns the chosen name, empty when none was chosen.
QString SelecionaCertificado(const CertificateStore &store);
