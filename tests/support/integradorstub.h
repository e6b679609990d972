// The head office's application server on the loopback: its TIntegrador balance methods answered
// from a head-office database, as the real server reads its own.
#pragma once

#include <tests/support/stubserver.h>

#include <functional>
#include <memory>

class FbDatabase;

namespace TestSupport {

// Serves GET /datasnap/rest/TIntegrador/<method>/<args>. The database comes from `matriz` in the
// server's thread for each request: none gives an empty result (the head office knows nothing),
// a failure reading it the server's {"error"} reply. aponta() makes the program's settings
// (PDV_DATASNAP_HOST, PDV_DATASNAP_PORT) point at it; apontaParaNinguem() at a closed port.
class IntegradorStub {
public:
    using Matriz = std::function<std::unique_ptr<FbDatabase>()>;

    explicit IntegradorStub(Matriz matriz);
    // Takes the settings back, so the next test of the program finds the defaults.
    ~IntegradorStub();
    IntegradorStub(const IntegradorStub &) = delete;
    IntegradorStub &operator=(const IntegradorStub &) = delete;
    bool start();
    void aponta() const;
    static void apontaParaNinguem();
    StubServer &servidor() { return m_servidor; }

    // The reply of the balance methods, as the stand-in server computes it.
    static QString saldo(FbDatabase &matriz, const QString &tipo, const QString &inscricao, bool porFilial);

private:
    StubServer m_servidor;
    Matriz m_matriz;
};

} // namespace TestSupport
