/*
 * Makes a write all or nothing and runs it again when another connection got in its way. A guard
 * keeps a transaction pointer and two flags, nested and done, and commit, rollback and the
 * destructor decide from these whether to touch the engine. A unit run by retryOnConflict reports
 * failure by throwing, which unwinds its guards before the handler here sees the error.
 */
#include "transactionguard.h"

#include "databaseerror.h"
#include "fbdatabase.h"

#include <QtCore/QDebug>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

#include <algorithm>

TransactionGuard::TransactionGuard(FbDatabase &db)
    : m_own(std::make_unique<FbTransaction>(db))
    , m_transaction(m_own.get())
{
}

TransactionGuard::TransactionGuard(FbTransaction &transaction)
    : m_transaction(&transaction)
    , m_nested(transaction.isActive())
{
    // Nested was settled before this start; afterwards the transaction would look active in both
    // cases.
    if (!m_nested)
        transaction.start();
}

TransactionGuard::~TransactionGuard()
{
    // A guard nested on the same transaction may have rolled it back already, so activity is
    // checked too.
    if (m_done || !m_transaction->isActive())
        return;
    try {
        m_transaction->rollback();
    } catch (const FbError &) {
        // Nothing more can be done while unwinding; the engine drops the
        // transaction with the attachment.
    }
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    if (!m_nested)
        m_transaction->commit();
    else if (!m_transaction->isActive())
        throw FbError(QStringLiteral("A transação já foi desfeita; as alterações não foram gravadas."));
    // Not reached when the engine's commit throws, so the destructor still attempts the rollback.
    m_done = true;
}

void TransactionGuard::rollback()
{
    // Set before the engine call, so a rollback that throws is not attempted again by the
    // destructor.
    m_done = true;
    if (m_transaction->isActive())
        m_transaction->rollback();
}

bool isConflictError(const std::exception &e)
{
    if (const auto *fb = dynamic_cast<const FbError *>(&e))
        return fb->isConflict();
    if (const auto *ds = dynamic_cast<const EDatabaseError *>(&e))
        return FbError::isConflict(ds->gdsCodes());
    return false;
}

void retryOnConflict(FbTransaction &transaction, const std::function<void()> &unit, const ConflictRetry &policy,
                     const std::function<void(int attempt)> &onRetry)
{
    const int attempts = std::max(1, policy.attempts);
    for (int attempt = 1;; ++attempt) {
        try {
            unit();
            return;
        } catch (const std::exception &e) {
            if (attempt >= attempts || !(isConflictError(e) || (policy.alsoRetry && policy.alsoRetry(e))))
                throw;
            qInfo().noquote() << "Conflito com outra conexão, tentativa" << attempt << "de" << attempts << ":"
                              << errorText(e).section(QLatin1Char('\n'), 0, 0);
        }
        if (transaction.isActive()) {
            try {
                transaction.rollback();
            } catch (const FbError &) {
                // The engine drops a transaction it cannot roll back; the next try starts anew.
            }
        }
        const int low = std::max(0, policy.minWaitMs), high = std::max(low, policy.maxWaitMs);
        // With limits of 5 and 60, bounded(56) gives 0 to 55, so the wait is 5 to 60 ms.
        QThread::msleep(ulong(low + int(QRandomGenerator::global()->bounded(high - low + 1))));
        if (onRetry)
            onRetry(attempt + 1);
    }
}
