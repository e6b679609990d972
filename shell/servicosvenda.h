// The program's services of the sale screen: the access gate and the operator dialog on the data
// module's connection, the PAF auxiliary file of the fiscal services and the price-list chooser.
#pragma once

#include <sale/servicosvenda.h>

#include <QtCore/QPointer>

class Autorizacao;
class QWidget;
class ServicosFiscais;
class TFrmDM;
class TServicosSaldo;
class TValidaCliente;

// The counter sale's per-installation options, kept in the station's file (iniEstacao, section
// "Instalacao", 1 on and 0 off): VendedorUnicoNoCaixa (on when absent), DescricaoItemComCor,
// PromocaoItemSemValor and IdentificaConsumidorNoCupom (off when absent). ServicosVendaPrograma
// loads them when the program builds it.
void CarregaOpcoesInstalacao(const QString &iniEstacao);

// ServicosVendaPrograma: built once by the program next to the fiscal services (shell/main.cpp)
// and handed to RegistraTelasVenda through LigaTelas; both it refers to outlive every screen.
// The sale summary is the queries' MontaResumoVenda; the customer and product choosers are the
// customer and product registrations as pick lists. The customer checks are the customer
// validator's (TValidaCliente) on the data module's connection, with the head office through
// ConectaMatriz.
class ServicosVendaPrograma : public ServicosVenda {
public:
    // `autorizacao`: the program's gate, asked on the module's connection.
    ServicosVendaPrograma(TFrmDM &dm, Autorizacao &autorizacao, ServicosFiscais &fiscais);
    ~ServicosVendaPrograma() override;
    // The cashback balance comes from the program's cashback client once main hands it over.
    void DefineServicosSaldo(TServicosSaldo *saldo) { m_saldo = saldo; }

    bool pedeSenhaGerente(const QString &titulo) override;
    bool autorizaOperacao(const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                          TListaOcorrencia *ocorrencias) override;
    PafAuxiliaryFile &arquivoAuxiliar() override;
    EcfStation *estacao() override;
    void telaVendaAberta(QWidget *tela) override;
    bool informaOperador(const QString &titulo, QString &operador) override;
    bool selecionaCliente(const QString &busca, TClienteEscolhido &escolhido) override;
    bool escolheListaPreco(int padrao, int &EPT_PAT, QString &EPT_SIT) override;
    void abreCadastroCliente(const QString &tipo, const QString &inscricao) override;
    bool selecionaProduto(int &PRO_COD) override;
    void abreEstoqueDiario(const QDateTime &dataHoraECF) override;
    QString resumoVenda(const TClientDataSet &cabecalho, const TClientDataSet &itens, const TClientDataSet &devolucao,
                        const QString &mascara, const TClientDataSet &parcelas) override;
    void carregaSaldoCashback(const QString &inscricao) override;
    bool listaNegra(const QString &tipo, const QString &inscricao, const Currency &valor,
                    bool avisaMunicipio = false) override;
    void listaNegraMsg(const QString &tipo, const QString &inscricao, const QString &titulo,
                       const Currency &valor) override;
    bool clienteEncerramentoAtividades(const QString &tipo, const QString &inscricao) override;
    bool adverteCrediarioCliente(const QString &tipo, const QString &inscricao, bool alerta,
                                 QString *aviso = nullptr) override;
    void validaChequeDevolvidoCliente(const QString &tipo, const QString &inscricao) override;
    bool chequesDevolvidosCliente(const QString &tipo, const QString &inscricao, int &emitidos,
                                  int &devolvidos) override;
    QString chequesDevolvidosEmitente(const QString &tipo, const QString &inscricao) override;
    std::unique_ptr<FbDatabase> conectaMatriz() override;
    ChequePrinterPorts &impressoraCheque() override;
    void logonChequeExpress(QString &logon, QString &senha) override;
    // The payment area's services once main handed them over; until then each refuses.
    CouponCancelServices &cancelamentoCupom() override;
    // The payment area's mall client once main handed it over.
    MallSaleClient *clienteShopping() override;
    // The pre-issue field checks of the sale's model; findings are shown on its issuing screen.
    int verificaCamposNota(const QString &modelo, const TVerificacaoNotaVenda &dados) override;
    int verificaCamposNFe(const TVerificaNFeDav &dados) override;
    void mostraTelaNFe() override;
    void abreNotaFiscalDav(int DAV_COD, const TDadosNotaDav &dados) override;

private:
    TValidaCliente &validador(const QString &inscricao);

    TFrmDM &m_dm;
    Autorizacao &m_autorizacao;
    ServicosFiscais &m_fiscais;
    TServicosSaldo *m_saldo = nullptr;
    std::unique_ptr<TValidaCliente> m_valida;
    // The NF-e issue screen the last check prepared, until it is shown.
    std::unique_ptr<QWidget> m_telaNFe;
    // The open sale screen; it goes null as the screen goes.
    QPointer<QObject> m_telaVenda;
    QString m_validaDe;
};
