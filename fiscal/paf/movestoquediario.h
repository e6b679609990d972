// The waiting dialog of the daily stock snapshot, shown once per printer day.
#pragma once

#include <framework/relatorio.h>

#include <QtCore/QDateTime>

#include <exception>

class FbTransaction;
class QProgressBar;
class QTimer;

// TFrmMovEstoqueDiario: "Aguarde..." with a progress bar; it starts the snapshot from a one-shot
// timer once it is visible and closes with OK when every product is stamped. On a failure it
// closes with Cancel and Executa passes the error on to the caller.
class TFrmMovEstoqueDiario : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovEstoqueDiario(QWidget *aOwner, const QDateTime &dataHoraECF, FbTransaction &transacao);

    // Shows the dialog modally; throws what stopped the snapshot.
    static bool Executa(QWidget *aOwner, const QDateTime &dataHoraECF, FbTransaction &transacao);

    QProgressBar *Gauge = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void FormShow() override;

private:
    void Timer1Timer();
    void MontaEstoque(const QDateTime &dataHoraECF);

    QDateTime m_dataHoraECF;
    std::exception_ptr m_falha;
    FbTransaction &m_transacao;
};
