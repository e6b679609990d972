// Annulling or unlinking a note that never went to a tax authority (a paper note such as model
// 02): the sale it was made from is cancelled first, with its fiscal coupon when it has one, and
// only then is the note made inactive and detached. Widget-free.
#pragma once

#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

class CouponCancellation;
class FbDatabase;

class TMovNotaFiscalExcluiRules {
public:
    // `cancelamento`: the data module's coupon and sale cancellation, on its write transaction;
    // null on a station without a fiscal printer, refused only where a sale must be cancelled.
    TMovNotaFiscalExcluiRules(FbDatabase &conexao, CouponCancellation *cancelamento, int NFS_COD);

    void Recarrega();
    bool Ativa() const { return m_sit == QLatin1String("A"); }

    enum class Fim {
        Nada, // not asked for, or refused before anything was written
        Ok, // committed
    };
    // F8 with "Anula a Nota Fiscal" chosen. `motivo` asks for the reason (empty when cancelled).
    // When the sale could not be cancelled the note is unchanged and the refusal says why.
    Result<Fim> Anula(const std::function<QString()> &motivo);
    // F8 with "Desvincula ..." chosen.
    Fim Desvincula();

private:
    bool vendaCancelada(int movimento);

    FbDatabase &m_db;
    CouponCancellation *m_cancelamento = nullptr;
    CouponCancellation &cancelamento();
    int m_nfs = 0;
    QString m_sit;
    int m_ori = 0;
    int m_mov = 0;
    QDate m_dtf;
    QString m_pef, m_mcf;
};
