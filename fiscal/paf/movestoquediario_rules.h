// The daily stock snapshot: once per printer day every product gets the printer's date and
// time, its stock quantity as the day's opening stock and, when its row is intact, a digest
// renewed with the new date.
#pragma once

#include <QtCore/QDateTime>

#include <functional>

class FbTransaction;

// EstoqueDiario works on the data module's write transaction: inside work the caller has open
// on it the stamps belong to that work, otherwise they commit on their own. A product whose
// stored digest no longer matches its row keeps that digest, so it stays marked as changed
// outside the program until the digests are restored.
class EstoqueDiario {
public:
    explicit EstoqueDiario(FbTransaction &transacao) : m_transacao(transacao) {}

    // `progresso` (may be empty) gets the number of products first, then each product done.
    // Answers the number of products stamped.
    int MontaEstoque(const QDateTime &dataHoraECF, const std::function<void(int feitos, int total)> &progresso = {});

private:
    FbTransaction &m_transacao;
};
