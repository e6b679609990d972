// The buyer document of a new coupon in the states with a consumer-note programme ("Nota fiscal
// paulista", "Nota fiscal gaúcha").
#pragma once

#include <framework/relatorio.h>

class QGroupBox;
class QLineEdit;

// TFrmMovVendaNf: shown modally by the coupon opening for a branch in "SP" or "RS"; on OK the
// caller takes the digits of EdtINF. A document that is neither a valid CPF nor a valid CNPJ is
// refused on leaving the field (and on confirming) and the field emptied.
class TFrmMovVendaNf : public TFrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmMovVendaNf(QWidget *aOwner = nullptr);

    QGroupBox *GBNf;
    QLineEdit *EdtINF;

    // Leaving the field: true when it is empty or holds a valid document (then shown masked).
    bool EdtINFExit();
    // The group caption of the branch's state; the digits after OK, else empty.
    static QString Documento(QWidget *owner, const QString &uf);

protected slots:
    void BtnGravaClick() override;

private:
    // The exit check refused what the focus took out of the field: the confirm that moved it stops.
    bool m_recusado = false;
};
