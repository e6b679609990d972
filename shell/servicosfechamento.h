// The program's services of F8 on the sale screen: the gate, the manager password, the
// occurrence log, the PAF auxiliary file and the coupon cancel of the main frame.
#pragma once

#include <sale/movvenda_finaliza.h>

#include <memory>

class CouponCancelServices;
class EcfStation;
class TefEstacao;
class TPosMFe;
class PafAuxiliaryFile;
class Autorizacao;
class TTefApiPrograma;
class TFrmDM;
class TServicosSaldo;
class NfceEmissaoServicos;

// ServicosFechamento: made once by the program after its fiscal services and kept while the
// sale screens live; RegistraTelasVenda hands it to each sale screen it makes. What this program
// has no service for yet (the booklet prints on the text printer, the store-card split) is
// written to the log when a sale's settings ask for it; the customer's restrictions are
// explained by the customer validator (TValidaCliente); the sale itself is never held by it.
// The coupon's manual consumer note is made by the fiscal note generator.
class ServicosFechamento : public TMovVendaFinaliza::TServicos {
public:
    // The station prints the linked coupon after a sale; without one it is left out and logged.
    // `cancelamento`: the outside services the coupon cancel of a failed close reverses.
    // `autorizacao`: the program's gate, asked on the module's connection.
    ServicosFechamento(TFrmDM &dm, Autorizacao &autorizacao, PafAuxiliaryFile &arquivoAuxiliar,
                       CouponCancelServices &cancelamento, EcfStation *estacao = nullptr);
    ~ServicosFechamento() override;

    bool Autoriza(const QString &propriedade, const QString &descricao, const QString &resumoVenda,
                  TListaOcorrencia &ocorrencias) override;
    bool SenhaGerente(const QString &titulo) override;
    void GravaOcorrencias(FbTransaction &tr, const TListaOcorrencia &lista, int periodo, const QDate &data,
                          int caixa) override;
    bool VerificaNumSerie() override;
    void GravaGrandeTotal() override;
    void CancelaCupomErro(int MOV_COD) override;
    QString ListaNegraMsg(const QString &tpc, const QString &inc, const QString &titulo,
                          const Currency &valor) override;
    QString Impostometro(const QString &serie, const QString &cro, const Currency &total, const Currency &desconto,
                         const QString &coo) override;
    void DivulgaDigital(int MOV_COD, const Currency &totalPagar) override;
    void ImprimeVinculado(const TImpressaoVinculada &impressao) override;
    void ImprimePromissoria(int periodo, int caixa, const QDate &data) override;
    void ImprimeCarnePagamento(const QString &whereCampos, const QString &whereItens) override;
    void GeraNotaFiscal(const TNotaFiscalManual &nota) override;
    void DivideCredshop(const TDivisaoCredshop &divisao) override;
    QString GeraNotaFiscalVenda(const TNotaFiscalVenda &nota) override;
    // The NFC-e console through the program's emission steps; the NF-e issue screen is not in this
    // program yet: the cashier is told and the log keeps the note.
    void AbreNotaEletronica(const QString &modelo, const QString &NFS_COD, const QString &origem) override;
    // On the ordinary printer of the TEF API client the program made; without one, logged.
    void ImprimeComprovanteTefApi(const QStringList &comprovante) override;
    // The NFC-e emission of the program's fiscal services (none: the console is not opened).
    void DefineEmissaoNFCe(NfceEmissaoServicos *emissao) { m_emissaoNFCe = emissao; }
    // The gift card and cashback of the program (none until main hands them over).
    void DefineServicosSaldo(TServicosSaldo *saldo) { m_saldo = saldo; }
    // The TEF API wiring whose printer takes its receipts, once the composition made it.
    void DefineTefApi(TTefApiPrograma *tefApi) { m_tefApi = tefApi; }
    ServicoSaldoVenda *CartaoPresente() override;
    ServicoSaldoVenda *Cashback() override;
    // The station's cards: the classic client's, the TEF API's and the POS payments through the
    // MF-e pending together.
    TPdvTEFD *Tef() override;
    std::unique_ptr<PagamentoVenda> Pagamento(TFrmMovVenda &tela) override;
    std::unique_ptr<PagamentoVenda> PagamentoNotaFiscal(TFrmMovVendaNotaFiscal &tela) override;
    void AtualizaParcelas(TClientDataSet &parcelas, const QString &campo, int forma, const QDate &emissao,
                          Currency total) override;

private:
    TFrmDM &m_dm;
    Autorizacao &m_autorizacao;
    CouponCancelServices &m_cancelamento;
    // The cashier is told once a run that the coupons go out without the approximate taxes.
    bool m_avisouTributos = false;
    std::unique_ptr<TefEstacao> m_tef;
    std::unique_ptr<TPosMFe> m_pos;
    PafAuxiliaryFile &m_arquivoAuxiliar;
    EcfStation *m_estacao = nullptr;
    TServicosSaldo *m_saldo = nullptr;
    TTefApiPrograma *m_tefApi = nullptr;
    NfceEmissaoServicos *m_emissaoNFCe = nullptr;
};
