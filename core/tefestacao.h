// The station's two card clients (the classic TEF and the TEF API of the data module) as the
// one client the sale's close and the start-up checks drive.
#pragma once

#include <platform/tef/pdvtefd.h>

class TFrmDM;
class TPdvTEFAPI;
enum class TPdvTEFStatusTransacao;

// TefEstacao: the close prints the pending cards' receipts and confirms them with the host, or
// gives them up: the classic client's on the printer, the TEF API's through its own receipts.
// One approval is confirmed or undone in whichever client holds it. Made by the program's
// services of F8 and by the main frame's start-up checks over the data module's clients, or over
// two given ones; it owns neither client.
class TefEstacao : public TPdvTEFD {
public:
    explicit TefEstacao(TFrmDM &dm) : m_dm(&dm) {}
    // Either may be null: the station has not got it.
    TefEstacao(TPdvTEFD *classico, TPdvTEFAPI *api) : m_classico(classico), m_api(api) {}

    bool TemTransacoesPendentes() override;
    bool CRT(double valor, const QString &forma, const QString &documento, TTefTransacao &resposta) override;
    void ImprimirTransacoesPendentes() override;
    void CancelarTransacoesPendentes() override;
    QList<TTefTransacao> TransacoesPendentes() override;
    void ConfirmarTransacao(const QString &rede, const QString &nsu) override;
    void DesfazerTransacao(const QString &rede, const QString &nsu) override;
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
};
