// The POS payments taken through the MF-e's validator as one more card client of the station.
#pragma once

#include <core/operacoesexternas.h>
#include <payment/movvendapagtomulticartao_rules.h>
#include <platform/tef/pdvtefd.h>

#include <memory>

class FbDatabase;
class TFrmDM;
class TSistema;

// TPosMFe: a POS payment waits in a file of the data folder (as a TEF client keeps its pending
// answers) from the moment it is announced to the terminal: the customer may pay it whether or
// not the integrator answers. It waits until its sale is stored, when the fiscal answer ties it
// to the coupon (confirmed), or until the validator reports no payment code for it (given back
// on the terminal, or never paid: undone). The multi-card dialog announces and asks through it;
// the sale's close and the start-up pass settle it through TefEstacao like any card. A payment
// announced whose payment code never came is listed under the NSU "ID" + its number; the close
// never ties it to a coupon. An announcement is kept before its request goes out: one that got no
// answer (the integrator may have registered it, the customer may have paid) is listed under "AN"
// + a number of its own; the validator cannot be asked about it, so undoing it tells the cashier
// to check the terminal (thrown) and drops it. Announcing again the same amount on the same
// terminal for the same coupon asks the payment still pending instead of charging the customer
// twice; it replaces one that got no answer, the cashier having been told to check the terminal. The file is read
// again on every call: the dialog's and the close's instances share it. Payments cannot be
// charged here (CRT): the customer pays on the terminal.
class TPosMFe : public TPdvTEFD, public TMFePagamentoPos {
public:
    // `validador` is not owned; `documento` names the coupon the payments of this instance are for.
    TPosMFe(const QString &arquivo, TMFePagamentoPos &validador, const QString &documento = {});
    // The station's, over the MF-e of its CF-e set-up; null when the station has no MF-e.
    static std::unique_ptr<TPosMFe> Estacao(TFrmDM &dm);
    static QString ArquivoEstacao(const TSistema &sistema);
    // The network the record and the host name POS payments by.
    static inline const QString kRede = OperacoesExternas::kRedeMFe;

    // The validator's operations; an announced payment is kept pending, its paid status with it;
    // one the validator reports given back leaves the file.
    int EnviarPagamento(const QString &serial, const Currency &valor) override;
    std::optional<TStatus> VerificarStatus(int idPagamento) override;
    void RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao,
                        const QString &documento) override;
    void Estorna(int idPagamento) override;
    // The NSU a payment announced and not yet answered paid is listed under.
    static QString NsuAnunciado(int idPagamento) { return QStringLiteral("ID%1").arg(idPagamento); }
    // The NSU an announcement that got no answer is listed under.
    static QString NsuSemResposta(int anuncio) { return QStringLiteral("AN%1").arg(anuncio); }

    bool TemTransacoesPendentes() override { return !TransacoesPendentes().isEmpty(); }
    bool CRT(double, const QString &, const QString &, TTefTransacao &) override { return false; }
    // Confirms nothing (the record confirms each payment for its own stored sale); the cancel
    // undoes every one, the first refusal throwing and leaving it (and those after it) pending.
    void ImprimirTransacoesPendentes() override;
    void CancelarTransacoesPendentes() override;
    QList<TTefTransacao> TransacoesPendentes() override;
    void ConfirmarTransacao(const QString &rede, const QString &nsu) override;
    void DesfazerTransacao(const QString &rede, const QString &nsu) override;
    // A payment tied to its coupon is given back on the terminal, not from the till: refused
    // with that instruction.
    bool CancelarTransacao(const QString &rede, const QString &nsu, double valor) override;
    bool ADM() override { return false; }

private:
    void retira(int id);
    void retiraSemResposta(const QString &nsu);
    TTefTransacao pendente(const QString &rede, const QString &nsu);

    QString m_arquivo;
    TMFePagamentoPos &m_validador;
    QString m_documento;
    std::unique_ptr<TMFePagamentoPos> m_proprio;
    // Payments this instance handed out: a second line never asks the first one's.
    QList<int> m_entregues;
};
