// Whether the PAF tables were touched outside the program, and the maintenance restore that makes
// every stored digest and control count agree with the data again.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

class FbTransaction;

// PafIntegridade works on the data module's write transaction: the two tests read through it
// when work is open on it (they see that work's rows), through the connection's read transaction
// otherwise; the restore runs as one unit of its own on it.
class PafIntegridade {
public:
    explicit PafIntegridade(FbTransaction &transacao) : m_transacao(transacao) {}

    // True when a control count differs from its table's real count (U1 carries the marks).
    // `pafNfce` (PRS_NFCE 'S') leaves the R tables out and takes the D ones in.
    bool GeraInterrogacaoU1(bool pafNfce);
    // True when every A02 row of the day, document kind and payment group (the labels
    // "1 - DINHEIRO" ... "5 - CREDIARIO", blanks around them ignored; any other text takes every
    // group) still matches its digest.
    bool GeraInterrogacaoA2(const QDate &mDTE, int mTipo, const QString &mForma);
    // Renews the digests of R01 to R07, A02, the products (the day's stock quantity becomes the
    // current one) and the fiscal notes the PAF files take with their items, and sets the control
    // counts to the real ones, all or nothing.
    void Restaura();

private:
    FbTransaction &leitura();
    FbTransaction &m_transacao;
};
