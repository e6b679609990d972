// The POS payments taken through the MF-e's validator as one more card client of the station.
#pragma once

#include <core/operacoesexternas.h>
#include <payment/movvendapagtomulticartao_rules.h>
#include <platform/tef/pdvtefd.h>

#include <memory>

class FbDatabase;

// TPosMFe: a POS payment the validator reported paid waits in a file of the data folder (as a
// TEF client keeps its pending answers) until its sale is stored, when the fiscal answer ties it
// to the coupon (confirmed), or until it is reversed on the terminal (undone). The multi-card
// dialog asks the validator through it, so every paid POS payment is pending here; the sale's
// close and the start-up pass settle it through TefEstacao like any card. The file is read
// again on every call: the dialog's and the close's instances share it. Payments cannot be
// charged here (CRT): the customer pays on the terminal.
class TPosMFe : public TPdvTEFD, public TMFePagamentoPos {
public:
    // `validador` is not owned; `documento` names the coupon the payments of this instance are for.
    TPosMFe(const QString &arquivo, TMFePagamentoPos &validador, const QString &documento = {});
    // The station's, over the MF-e of its CF-e set-up; null when the station has no MF-e.
    static std::unique_ptr<TPosMFe> Estacao(FbDatabase &conexao);
    static QString ArquivoEstacao();
    // The network the record and the host name POS payments by.
    static inline const QString kRede = OperacoesExternas::kRedeMFe;

    // The validator's operations; a paid status is kept pending.
    int EnviarPagamento(const QString &serial, const Currency &valor) override;
    std::optional<TStatus> VerificarStatus(int idPagamento) override;
    void RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao,
                        const QString &documento) override;
    void Estorna(int idPagamento) override;

    bool TemTransacoesPendentes() override { return !TransacoesPendentes().isEmpty(); }
    bool CRT(double, const QString &, const QString &, TTefTransacao &) override { return false; }
    // Every pending payment confirmed, or every one undone; the first refusal throws and leaves
    // it (and those after it) pending.
    void ImprimirTransacoesPendentes() override;
    void CancelarTransacoesPendentes() override;
    QList<TTefTransacao> TransacoesPendentes() override;
    void ConfirmarTransacao(const QString &rede, const QString &nsu) override;
    void DesfazerTransacao(const QString &rede, const QString &nsu) override;
    bool ADM() override { return false; }

private:
    void retira(const QString &nsu);
    TTefTransacao pendente(const QString &rede, const QString &nsu);

    QString m_arquivo;
    TMFePagamentoPos &m_validador;
    QString m_documento;
    std::unique_ptr<TMFePagamentoPos> m_proprio;
};
