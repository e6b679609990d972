// Scoped database write: commit is explicit, leaving the scope rolls back.
#pragma once

#include <memory>

class FbDatabase;
class FbTransaction;

// Every database write of the till runs inside one TransactionGuard. The guard
// either starts its own transaction on a database, or adopts one the caller
// gives: an inactive transaction is started and then owned like its own; an
// active one is nested, so commit() leaves it to its owner while leaving the
// scope without commit() still rolls the whole unit back (all or nothing).
// The guard never commits by itself.
class TransactionGuard {
public:
    explicit TransactionGuard(FbDatabase &db);
    explicit TransactionGuard(FbTransaction &transaction);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    FbTransaction &transaction() const { return *m_transaction; }
    // Commits the transaction it started; for a nested guard it only marks the
    // work done. Throws FbError when the engine refuses the commit (the guard
    // then still rolls back when it goes out of scope).
    void commit();
    // Rolls back now instead of at the end of the scope.
    void rollback();
    bool isNested() const { return m_nested; }
    bool isDone() const { return m_done; }

private:
    std::unique_ptr<FbTransaction> m_own;
    FbTransaction *m_transaction = nullptr;
    bool m_nested = false;
    bool m_done = false;
};
