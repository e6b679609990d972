// The online titles of a gift-card credit at the maker's receivables route.
#pragma once

#include <cloud/zeltoapireceber.h>
#include <payment/concartaopresente.h>

class FbDatabase;
class TLog;

// TitulosOnlineZelto: one per void dialog; its token cache serves the check and the deletion.
// Refusals and failures come back as the texts the operator sees.
class TitulosOnlineZelto : public ReceberOnline {
public:
    TitulosOnlineZelto(FbDatabase &conexao, int filial, const QString &contrato, const ZeltoApiAmbiente &ambiente,
                       TLog *log = nullptr);

    // Each title must answer "OK" (no payment elsewhere).
    Result<> VerificaPagamentos(const QList<qint64> &guids) override;
    // An answer that names no title deleted is a failure.
    Result<> Exclui(const QList<qint64> &guids) override;

    static constexpr const char *Rota = "receber/pagamentos";

private:
    TPagamentosRoot filtro(const QList<qint64> &guids) const;
    FbDatabase &m_conexao;
    int m_filial;
    QString m_contrato;
    TZeltoApiIdHTTP m_http;
    TLog *m_log;
};
