// The customer checks of the registrations that the sale screens ask about cheques: the returned
// cheques of a customer or of a cheque's issuer, counted at the head office.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class FbDatabase;
class TClientDataSet;

// TValidaCliente: made with the settings row (PRS_ACHD "N" or PRS_APIW "S" switch both cheque
// checks off) and the way to the head office's database. A head office that cannot be reached
// is no objection: the checks then answer that nothing was found. Documents are bound.
class TValidaCliente {
public:
    using ConectaMatrizFn = std::function<std::unique_ptr<FbDatabase>()>;

    TValidaCliente(const TClientDataSet &propriedade, ConectaMatrizFn conectaMatriz);

    // False when the customer has returned cheques not yet settled, with the counts of cheques
    // issued and returned.
    bool ChequesDevolvidos(const QString &Tipo, const QString &Inscricao, int &total, int &devolvidos);
    // The customer's returned cheques with the validator's own message; each document is looked
    // up once per validator, so the warning comes once.
    bool ValidaChequeDevolvidoCliente(const QString &Tipo, const QString &Inscricao, bool Mensagem);
    // The issuer's counts as text ("Total emitido(s): " ... "Total devolvido(s): " ...), empty
    // when it has no returned cheque.
    QString ValidaChequeDevolvidoEmitente(const QString &Tipo, const QString &Inscricao);

    int TotalCheques() const { return m_total; }
    int ChequesDevolvidosContados() const { return m_devolvidos; }

    static QString TextoContagem(int total, int devolvidos);

private:
    bool consulta() const;
    // False when nothing could be counted.
    bool conta(const QString &tipo, const QString &inscricao, int &total, int &devolvidos);

    const TClientDataSet &m_prop;
    ConectaMatrizFn m_conectaMatriz;
    QString m_inscricaoCheque;
    int m_total = 0;
    int m_devolvidos = 0;
};
