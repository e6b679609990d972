// The program's services of the receivables screen: the till's services, the workstation's day,
// the station's TEF clients and the customer checks of the registrations.
#pragma once

#include <receivables/servicosreceber.h>
#include <platform/relogio.h>

#include <memory>

class TFrmDM;
class TefEstacao;

// ServicosReceberPrograma: made by the program's wiring (LigaTelasCaixa) over the data module
// and the till's services, and handed to the receivables screen's registration. The head office
// is reached through ConectaMatriz without messages.
class ServicosReceberPrograma : public ServicosReceber {
public:
    ServicosReceberPrograma(TFrmDM &dm, ServicosCaixa &caixa);
    ~ServicosReceberPrograma() override;

    ServicosCaixa &caixa() override { return m_caixa; }
    QDate hoje() override { return Relogio::hoje(); }
    TPdvTEFD *tef() override;
    bool clienteBarrado(const QString &tipo, const QString &inscricao) override;
    bool naListaLiberacao(const QString &tipo, const QString &inscricao) override;
    void atualizaListaNegra(const QString &tipo, const QString &inscricao) override;

private:
    TFrmDM &m_dm;
    ServicosCaixa &m_caixa;
    std::unique_ptr<TefEstacao> m_tef;
};
