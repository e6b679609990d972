// The program's services of the till's screens: the printer station and the auxiliary file of
// the fiscal services, the manager password on the data module's connection.
#pragma once

#include <cash/servicoscaixa.h>

class PesVendaServicos;
class ServicosFiscais;
class TFrmDM;

// ServicosCaixaPrograma: built once by the program beside the fiscal services (shell/main.cpp)
// and handed to RegistraTelasCaixa through LigaTelasCaixa. The salesperson chooser is the
// employee registration's pick list. The chart of accounts and customer registrations are not in
// the program yet: their choosers tell the operator, write it to the log and answer "cancelled".
// Neither are the ordinary printer's promissory notes, the
// NF-e issuing screen and the note editor's field checks: the first two tell the operator and
// the log, the checks find nothing and leave the note to the issuing console's own checks.
class ServicosCaixaPrograma : public ServicosCaixa {
public:
    ServicosCaixaPrograma(TFrmDM &dm, ServicosFiscais &fiscais, PesVendaServicos &pesVenda)
        : m_dm(dm), m_fiscais(fiscais), m_pesVenda(pesVenda)
    {
    }

    EcfStation &estacao() override;
    PafAuxiliaryFile &arquivoAuxiliar() override;
    bool pedeSenhaGerente(const QString &titulo) override;
    void abreEstoqueDiario(const QDateTime &dataHoraECF) override;
    bool selecionaPlano(QWidget *owner, PlanoEscolhido &escolhido) override;
    bool selecionaCliente(QWidget *owner, ClienteCheque &escolhido) override;
    bool selecionaVendedor(QWidget *owner, VendedorEscolhido &escolhido) override;
    PesVendaServicos &pesVenda() override { return m_pesVenda; }
    void imprimeNotaPromissoria(int periodo, int caixa, const QDate &data) override;
    void abreNotaFiscal(const QString &modelo, int NFS_COD) override;
    int verificaCamposNota(const QString &modelo, const VerificacaoNotaCaixa &dados) override;
    int geraNotaFiscal(const NotaVendaCaixa &nota) override;
    QString pixSemVenda() override;

private:
    TFrmDM &m_dm;
    ServicosFiscais &m_fiscais;
    PesVendaServicos &m_pesVenda;
};
