// Scoped database write: commit is explicit, leaving the scope rolls back.
#pragma once

#include <exception>
#include <functional>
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

// How often and how long a unit of work is tried again after it met another till's write.
struct ConflictRetry {
    int attempts = 5;      // tries in all, the first one included
    int minWaitMs = 5;     // random wait before each new try, so the two tills do not meet again
    int maxWaitMs = 60;
    // Another failure the unit's caller knows to be the other till's doing (a trigger's own
    // check that lost the same race), tried again like a conflict; empty for none.
    std::function<bool(const std::exception &)> alsoRetry = {};
};

// True when the failure is the engine's conflict with another connection (FbError, or a
// dataset refusal that kept the engine's codes), the kind of failure a new try may not meet.
bool isConflictError(const std::exception &e);

// Runs `unit`, the whole of one unit of work, and runs it again from its start when it
// fails with a conflict: the transaction is rolled back first (nothing of the failed try
// stays) and a short random wait is made. `unit` starts what it writes in on `transaction`
// (a TransactionGuard) and commits it, or leaves it open for its caller. Any other failure,
// and the conflict of the last try, reaches the caller unchanged. `onRetry` (may be empty)
// runs before each new try, with the try about to start (2, 3, ...).
void retryOnConflict(FbTransaction &transaction, const std::function<void()> &unit,
                     const ConflictRetry &policy = {}, const std::function<void(int attempt)> &onRetry = {});

// Work that waits for how the work of an active transaction so far ends: run once, right after
// the engine took its commit (true) or its rollback (false); the retaining forms end it too. A
// nested writer (a dataset applied under a caller's transaction) settles here what its owner
// decided.
void WhenTransactionEnds(FbTransaction &transaction, std::function<void(bool committed)> fn);
