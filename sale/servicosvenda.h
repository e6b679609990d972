// What the sale screen needs of the program: the gate on the data module's connection, the PAF
// auxiliary file, the operator dialog and the choosers of the registrations.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class ChequePrinterPorts;
class CouponCancelServices;
class EcfStation;
class FbDatabase;
class MallSaleClient;
class PafAuxiliaryFile;
class QDateTime;
class QWidget;
class TClientDataSet;
struct TVerificacaoNotaVenda;
class TListaOcorrencia;
struct TClienteEscolhido;
struct TDadosNotaDav;
struct TVerificaNFeDav;

// PortaoVenda: the authorization gate as the sale's rules reach it. The program's is the access
// gate on the data module's connection; tests give a scripted one. A rules class takes it at
// construction and asks it every time; there is no "no gate" case.
class PortaoVenda {
public:
    virtual ~PortaoVenda() = default;

    // The manager password box; true when the right password was typed.
    virtual bool pedeSenhaGerente(const QString &titulo) = 0;
    // The gate for switch `chave`; a release is noted in *ocorrencias when given (the sale's
    // list, stored with the sale), with `resumo` the sale's summary sent to a remote release.
    virtual bool autorizaOperacao(const QString &chave, int tipo, const QString &descricao, const QString &resumo,
                                  TListaOcorrencia *ocorrencias) = 0;
};

// ServicosVenda: the program's services of one run, built once in shell/ and handed to the sale
// screen's constructor (RegistraTelasVenda), which hands it to its parts. It outlives every sale
// screen. A chooser whose registration screen the program lacks answers "cancelled" and says so in
// the log; it never lets the sale go on as if the operator had chosen.
class ServicosVenda : public PortaoVenda {
public:
    // The PAF auxiliary file of the data module (serial and grand total checks, R05 writes).
    virtual PafAuxiliaryFile &arquivoAuxiliar() = 0;
    // The program's printer station; null: the sale screen makes one over the data module's printer.
    virtual EcfStation *estacao() = 0;
    // The counter sale screen as it opens; the operator dialog and the price-list chooser stand
    // over it while it lives (none open: they stand alone).
    virtual void telaVendaAberta(QWidget *tela) = 0;
    // The operator identification dialog: true with the operator typed.
    virtual bool informaOperador(const QString &titulo, QString &operador) = 0;
    // The customer registration in selection mode, searching from a document: false unless OK.
    virtual bool selecionaCliente(const QString &busca, TClienteEscolhido &escolhido) = 0;
    // The price-list chooser positioned on `padrao`: false when closed without OK.
    virtual bool escolheListaPreco(int padrao, int &EPT_PAT, QString &EPT_SIT) = 0;
    // The customer registration in edit mode on one customer (the warning's "F8-Corrige").
    virtual void abreCadastroCliente(const QString &tipo, const QString &inscricao) = 0;
    // The product registration in selection mode (the item dialog's "..."): true with PRO_COD.
    virtual bool selecionaProduto(int &PRO_COD) = 0;

    // The daily stock snapshot screen for the printer's date and time (the day has none yet).
    virtual void abreEstoqueDiario(const QDateTime &dataHoraECF) = 0;
    // The 100-column sale summary "RESUMO DA VENDA" of the sale's datasets, sent with releases;
    // empty when it cannot be built.
    virtual QString resumoVenda(const TClientDataSet &cabecalho, const TClientDataSet &itens,
                                const TClientDataSet &devolucao, const QString &mascara,
                                const TClientDataSet &parcelas) = 0;
    // The customer's cashback balance, fetched once the customer is on the sale.
    virtual void carregaSaldoCashback(const QString &inscricao) = 0;

    // --- the customer checks of the registrations, asked once a customer is on the sale ---
    // The block list (it also keeps the data module's release note of the list); `valor` is the
    // amount at stake that its credit-limit rules weigh, 0 for none. `avisaMunicipio` adds the
    // notices of a customer registered in a blocked municipality or CEP (where the customer is
    // taken on the sale, so they come once).
    virtual bool listaNegra(const QString &tipo, const QString &inscricao, const Currency &valor,
                            bool avisaMunicipio = false) = 0;
    // Why the customer is restricted, shown under `titulo`, for the amount at stake `valor`.
    virtual void listaNegraMsg(const QString &tipo, const QString &inscricao, const QString &titulo,
                               const Currency &valor) = 0;
    virtual bool clienteEncerramentoAtividades(const QString &tipo, const QString &inscricao) = 0;
    // Open credit or alert occurrences of the customer; `alerta`: the restriction picture is shown.
    // `aviso`, when given, gets the warning to show once per customer (empty with PRS_BCR "N"); the
    // callers show it, so that their own once-per-customer checks still run.
    virtual bool adverteCrediarioCliente(const QString &tipo, const QString &inscricao, bool alerta,
                                         QString *aviso = nullptr) = 0;
    // The customer's returned cheques, with its own message.
    virtual void validaChequeDevolvidoCliente(const QString &tipo, const QString &inscricao) = 0;
    // The same check without a message: false when the customer has returned cheques, with the
    // counts of cheques issued and returned.
    virtual bool chequesDevolvidosCliente(const QString &tipo, const QString &inscricao, int &emitidos,
                                          int &devolvidos) = 0;
    // The issuer's returned cheques as text ("Total emitido(s): ... Total devolvido(s): ..."),
    // empty when there are none.
    virtual QString chequesDevolvidosEmitente(const QString &tipo, const QString &inscricao) = 0;

    // --- the head office, the cheque device and the cheque-guarantee service ---
    // A new attachment to the head office's database, or none when the station works without
    // it or cannot reach it (never raises). The returns' purchase check and the customer's
    // deposit balance both ask here.
    virtual std::unique_ptr<FbDatabase> conectaMatriz() = 0;
    // The station's cheque reader and printer library, its port opened by the main frame.
    virtual ChequePrinterPorts &impressoraCheque() = 0;
    // The cheque-guarantee service's logon and password of the station; never logged or shown.
    virtual void logonChequeExpress(QString &logon, QString &senha) = 0;
    // The outside services a coupon cancelled by the item road's reconciliation reverses.
    virtual CouponCancelServices &cancelamentoCupom() = 0;
    // The mall's client the payment authenticates a sale with (PRS_UTDS 3); null: the
    // authentication fails with its message.
    virtual MallSaleClient *clienteShopping() = 0;

    // The data an NF-e ("55") or NFC-e ("65") of the sale would carry, checked before the sale
    // is closed: the number of faults, each shown to the operator by the issuing screen; 0 goes on.
    virtual int verificaCamposNota(const QString &modelo, const TVerificacaoNotaVenda &dados) = 0;

    // --- the fiscal note of a DAV, from the note editor's F7 ---
    // The NF-e data check (its findings shown) preparing the NF-e issue screen: above 0 when that
    // screen is to be shown.
    virtual int verificaCamposNFe(const TVerificaNFeDav &dados) = 0;
    // The NF-e issue screen the last check prepared, shown modally and then let go.
    virtual void mostraTelaNFe() = 0;
    // The fiscal note editor ("Notas fiscais") on the DAV with the collected data preset, modally.
    virtual void abreNotaFiscalDav(int DAV_COD, const TDadosNotaDav &dados) = 0;
};

// What the fiscal-note sale's payment hands the note's data check: the recipient, the carrier,
// the fiscal document and the products of the sale (PRO_COD of each item, repeats kept).
struct TVerificacaoNotaVenda {
    QString CLI_TIP, CLI_INF, Transportadora;
    int DocFiscal = 0;
    QStringList Produtos;
    QDate Data;
};
