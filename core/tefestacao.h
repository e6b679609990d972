// The station's card clients (the classic TEF and the TEF API of the data module, and the POS
// payments through the MF-e) as the one client the sale's close and the start-up checks drive.
#pragma once

#include <platform/tef/pdvtefd.h>

class TFrmDM;
class TPdvTEFAPI;
enum class TPdvTEFStatusTransacao;

// TefEstacao: the close prints the pending cards' receipts and confirms them with the host, or
// gives them up: the classic client's on the printer, the TEF API's through its own receipts.
// One approval is confirmed or undone in whichever client holds it. Made by the program's
// services of F8 and by the main frame's start-up checks over the data module's clients, or over
// given ones; it owns no client. The POS client, when the station has one, is given apart.
class TefEstacao : public TPdvTEFD {
public:
    explicit TefEstacao(TFrmDM &dm) : m_dm(&dm) {}
    // Either may be null: the station has not got it.
    TefEstacao(TPdvTEFD *classico, TPdvTEFAPI *api, TPdvTEFD *pos = nullptr)
        : m_classico(classico), m_api(api), m_pos(pos)
    {
    }
    void SetPos(TPdvTEFD *pos) { m_pos = pos; }

    bool TemTransacoesPendentes() override;
    bool CRT(double valor, const QString &forma, const QString &documento, TTefTransacao &resposta) override;
    void ImprimirTransacoesPendentes() override;
    void CancelarTransacoesPendentes() override;
    QList<TTefTransacao> TransacoesPendentes() override;
    void ConfirmarTransacao(const QString &rede, const QString &nsu) override;
    void DesfazerTransacao(const QString &rede, const QString &nsu) override;
    // A POS payment goes to the POS client (which refuses: it is given back on the terminal); any
    // other card to the classic client, or to the TEF API where the station has no classic one.
    bool CancelarTransacao(const QString &rede, const QString &nsu, double valor) override;
    // A card of a TEF API contract goes back through the TEF API, whatever other client the station has.
    bool CancelarTransacaoApi(const QString &rede, const QString &nsu, double valor);
    void SetGPAtual(int gp) override;
    bool ADM() override;

private:
    TPdvTEFD *classico() const;
    TPdvTEFAPI *api() const;
    void finalizaUma(const QString &rede, const QString &nsu, TPdvTEFStatusTransacao status);
    void finaliza(TPdvTEFStatusTransacao status);

    TFrmDM *m_dm = nullptr;
    TPdvTEFD *m_classico = nullptr;
    TPdvTEFAPI *m_api = nullptr;
    TPdvTEFD *m_pos = nullptr;
};
