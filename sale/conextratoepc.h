// The statement of one RFID tag ("Extrado EPC"): the tag's registration and every movement
// that carried it.
#pragma once

#include <widgets/libformzelto.h>
#include <sale/leitorrfid_rules.h>

class FbDatabase;
class QLabel;
class QTableWidget;

// TFrmConExtratoEPC: opened modally with the EPC (from the reader dialog's EPC column);
// read-only. The data is TExtratoEPC; database errors reach the caller.
class TFrmConExtratoEPC : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmConExtratoEPC(QWidget *parent, FbDatabase &db, const QString &epc);

    const TExtratoEPC &Extrato() const { return m_extrato; }

    QLabel *LblCodigo, *LblProduto, *LblDescricao, *LblTamanho, *LblLinha, *LblSituacao, *LblUltimaVenda,
        *LblFilial, *LblCliente;
    QTableWidget *DBGMovimentos;

private:
    TExtratoEPC m_extrato;
};
