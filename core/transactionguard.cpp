#include "transactionguard.h"

#include "fbdatabase.h"

TransactionGuard::TransactionGuard(FbDatabase &db)
    : m_own(std::make_unique<FbTransaction>(db))
    , m_transaction(m_own.get())
{
}

TransactionGuard::TransactionGuard(FbTransaction &transaction)
    : m_transaction(&transaction)
    , m_nested(transaction.isActive())
{
    if (!m_nested)
        transaction.start();
}

TransactionGuard::~TransactionGuard()
{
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
    m_done = true;
}

void TransactionGuard::rollback()
{
    m_done = true;
    if (m_transaction->isActive())
        m_transaction->rollback();
}
