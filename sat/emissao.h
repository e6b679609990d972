// The emission date and time of a SAT document, kept as one date-time.
#pragma once

#include <sat/gerador.h>

#include <QtCore/QDateTime>

// TEmissaoCFe gives the day (dEmi) and the time (hEmi) of one stored date-time, as the CF-e and its
// cancellation hold them: setting one keeps the other. The zero date-time (30 Dec 1899) means none.
class TEmissaoCFe {
public:
    QDate dEmi() const { return m_emissao.date(); }
    // Replaces the day and keeps the time; the time of a date-time given here is dropped.
    void SetdEmi(const QDate &dia)
    {
        m_emissao = QDateTime(dia.isValid() ? dia : DataHoraZero().date(), m_emissao.time());
    }
    void SetdEmi(const QDateTime &diaHora) { SetdEmi(diaHora.date()); }
    QTime hEmi() const { return m_emissao.time(); }
    // Replaces the time and keeps the day.
    void SethEmi(const QTime &hora) { m_emissao = QDateTime(m_emissao.date(), hora.isValid() ? hora : QTime(0, 0)); }
    void ClearEmissao() { m_emissao = DataHoraZero(); }

private:
    QDateTime m_emissao = DataHoraZero();
};
