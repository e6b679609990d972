// The fiscal printer driver the till talks to: states, counters, totals, coupon,
// non-fiscal, report and reading commands, and the tape mirror.
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// What the printer says it is doing. Only the driver decides it; the data module
// turns it into the upper-case name the screens compare against.
enum class TPdvECFEstado {
    estNaoInicializada,
    estDesconhecido,
    estLivre,
    estVenda,
    estPagamento,
    estRelatorio,
    estBloqueada,
    estRequerZ,
    estRequerX,
    estNaoFiscal,
};

// The system's table of state names: "Não Inicializada", "Livre", "Requer Z", "Nao Fiscal"...
QString EstadoECFDescricao(TPdvECFEstado estado);
// The same entry in capitals, accents kept: "NÃO INICIALIZADA", "RELATÓRIO", "NAO FISCAL".
// This is only the name; the 00:00-02:00 reading of "REQUER Z" as "LIVRE" is the caller's rule.
QString EstadoECFNome(TPdvECFEstado estado);

// Printer makes, in the order of the station's model combo (index 0..13).
enum class TPdvECFModelo {
    ecfBematech,
    ecfDaruma,
    ecfSchalter,
    ecfUrano,
    ecfYanco,
    ecfDataRegis,
    ecfSwedaSTX,
    ecfICash,
    ecfQuattro,
    ecfFiscNET,
    ecfEpson,
    ecfNCR,
    ecfMecaf,
    ecfEscECF,
};

// Model for a combo index; nullopt outside 0..13 (the caller then keeps its model).
std::optional<TPdvECFModelo> ModeloECFPorIndice(int indice);
int IndiceModeloECF(TPdvECFModelo modelo);
// "Bematech", "Daruma", ..., "EscECF".
QString NomeModeloECF(TPdvECFModelo modelo);

// Serial line of the printer, as the serial-port dialog edits it.
enum class TPdvSerialParity { pNone, pOdd, pEven, pMark, pSpace };
enum class TPdvSerialStop { s1, s1eMeio, s2 };
enum class TPdvSerialHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };

struct TPdvECFDevice {
    QString Porta = QStringLiteral("COM1");
    int Baud = 9600;
    int Data = 8;
    TPdvSerialParity Parity = TPdvSerialParity::pNone;
    TPdvSerialStop Stop = TPdvSerialStop::s1;
    TPdvSerialHandShake HandShake = TPdvSerialHandShake::hsRTS_CTS;
    bool SoftFlow = false;
    bool HardFlow = true;
    bool ProcessMessages = false;
};

// A tax rate programmed in the printer. Aliquota in percent, Tipo 'T' (ICMS) or 'S' (ISS),
// Total the amount accumulated on it since the last Z reduction.
struct TPdvECFAliquota {
    QString Indice;
    double Aliquota = 0;
    QChar Tipo = u'T';
    double Total = 0;
};

struct TPdvECFFormaPagamento {
    QString Indice;
    QString Descricao;
    bool PermiteVinculado = false;
    double Total = 0;
};

struct TPdvECFComprovanteNaoFiscal {
    QString Indice;
    QString Descricao;
    double Total = 0;
};

struct TPdvECFRelatorioGerencial {
    QString Indice;
    QString Descricao;
    int Contador = 0;
};

// What the printer recorded in its fiscal memory for one Z reduction.
struct TPdvECFDadosReducaoZ {
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    int CCF = 0;
    int GNF = 0;
    QDate DataDoMovimento;
    QDateTime DataHoraEmissao;
    double ValorVendaBruta = 0;
    double ValorGrandeTotal = 0;
    QList<TPdvECFAliquota> TodasAliquotas;
    double SubstituicaoTributariaICMS = 0;
    double IsentoICMS = 0;
    double NaoTributadoICMS = 0;
    double TotalOperacaoNaoFiscal = 0;
    double DescontoICMS = 0;
    double AcrescimoICMS = 0;
    double CancelamentoICMS = 0;
};

// One item of the open coupon as the printer keeps it in its detail memory: what was sold
// (code, text, unit, tax code as the sale sent it: "FF", "II", "NN" or the rate "07,00"),
// quantity and unit price as registered, the item's gross value (quantity x price as the
// printer computed it), its own discount and surcharge, and whether it was cancelled.
struct TPdvECFItemCupom {
    int Numero = 0;
    QString Codigo;
    QString Descricao;
    QString Unidade;
    QString Aliquota;
    double Qtd = 0;
    double ValorUnitario = 0;
    double ValorBruto = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    bool Cancelado = false;
};

enum class TPdvECFFinalidadeMFD { finMF, finMFD, finTDM };
enum class TPdvECFTipoContador { tpcCOO, tpcCRZ };

// The consumer a coupon was identified with.
struct TPdvECFConsumidor {
    QString Documento;
    QString Nome;
    QString Endereco;
    bool Atribuido = false;
};

class TPdvECF;

// The fiscal-tape recorder a driver may be linked to. The driver tells it of each command: before
// a command that opens a document it asks VerificaParametros (which may refuse), after a command
// that succeeded it reports what was done; a failed command reports nothing. Apart from Ativar and
// Desativar the driver calls only while the recorder is active.
class TPdvECFRFD {
public:
    virtual ~TPdvECFRFD();
    virtual bool Ativo() const = 0;
    // A printer with a detail memory is not recorded while this is set.
    virtual bool IgnoraEcfMfd() const = 0;
    virtual void Ativar() = 0;
    virtual void Desativar() = 0;
    virtual void VerificaParametros() = 0;
    virtual void AbreCupom() = 0;
    // ValorDescAcres: negative a discount, positive a surcharge, on the item.
    virtual void VendeItem(const QString &Codigo, const QString &Descricao, double Qtd, double ValorUnitario,
                           const QString &Unidade, double ValorDescAcres, const QString &Aliquota) = 0;
    virtual void CancelaItemVendido(int NumItem) = 0;
    virtual void SubTotalizaCupom(double DescontoAcrescimo) = 0;
    virtual void EfetuaPagamento(const QString &DescricaoFormaPagto, double Valor) = 0;
    virtual void FechaCupom() = 0;
    virtual void CancelaCupom(int COO) = 0;
    // "CN" non-fiscal receipt, "NC" its cancel, "MF" fiscal-memory reading, "LX" X reading,
    // "RG" managerial report, "CC" credit or debit voucher.
    virtual void Documento(const QString &Denominacao) = 0;
    // The day's totals taken before the reduction, as INI text.
    virtual void ReducaoZ(const QString &DadosReducaoZ) = 0;
    // The driver is going away: the link is dropped.
    virtual void EcfDestruido(TPdvECF *ecf) = 0;
};

// The driver's way of failing: the text is the printer's or the driver's own, shown to
// the operator followed by the step that failed ("   Cancela cupom").
class EPdvECFError : public PdvError {
public:
    using PdvError::PdvError;
};

// TPdvECF is the data module's fiscal printer component ("ECF"). Screens never talk to a
// device: they call these operations and decide from Estado() and the counters. Amounts are
// in reais as double (the printer's own type); counters come as zero-padded text, as the
// device answers them. Every command raises EPdvECFError with the driver's text on failure
// and leaves the printer as it was. The plain settings below only configure the driver;
// an implementation may ignore those that mean nothing to its device.
class TPdvECF {
public:
    using TapeSink = std::function<void(const QString &linha)>;
    using EADSigner = std::function<void(const QString &arquivo)>;

    virtual ~TPdvECF();

    // Configuration (kept by the component, read by the device at Ativar).
    TPdvECFModelo Modelo() const { return m_modelo; }
    // Raises while active: the make cannot change under an open line.
    void SetModelo(TPdvECFModelo modelo);
    QString Porta() const { return m_device.Porta; }
    void SetPorta(const QString &porta) { m_device.Porta = porta; }
    TPdvECFDevice &Device() { return m_device; }
    const TPdvECFDevice &Device() const { return m_device; }
    int TimeOut() const { return m_timeOut; }
    void SetTimeOut(int segundos) { m_timeOut = segundos; }
    bool ReTentar() const { return m_reTentar; }
    void SetReTentar(bool v) { m_reTentar = v; }
    bool ControlePorta() const { return m_controlePorta; }
    void SetControlePorta(bool v) { m_controlePorta = v; }
    int IntervaloAposComando() const { return m_intervaloAposComando; }
    void SetIntervaloAposComando(int ms) { m_intervaloAposComando = ms; }
    bool DescricaoGrande() const { return m_descricaoGrande; }
    void SetDescricaoGrande(bool v) { m_descricaoGrande = v; }
    bool ArredondaPorQtd() const { return m_arredondaPorQtd; }
    void SetArredondaPorQtd(bool v) { m_arredondaPorQtd = v; }
    int DecimaisPreco() const { return m_decimaisPreco; }
    void SetDecimaisPreco(int v) { m_decimaisPreco = v; }
    int DecimaisQtd() const { return m_decimaisQtd; }
    void SetDecimaisQtd(int v) { m_decimaisQtd = v; }
    int PaginaDeCodigo() const { return m_paginaDeCodigo; }
    void SetPaginaDeCodigo(int v) { m_paginaDeCodigo = v; }
    QString ArqLOG() const { return m_arqLog; }
    void SetArqLOG(const QString &arquivo) { m_arqLog = arquivo; }

    // Tape mirror: every printed line is also handed to the sink (the sale screen's memo).
    // An empty sink detaches it. MemoItens is the item counter the sale screen keeps in step.
    void SetMemoBobina(TapeSink sink) { m_memoBobina = std::move(sink); }
    bool TemMemoBobina() const { return bool(m_memoBobina); }
    TapeSink MemoBobina() const { return m_memoBobina; }
    int MemoItens() const { return m_memoItens; }
    void SetMemoItens(int itens) { m_memoItens = itens; }
    QStringList MemoParams() const { return m_memoParams; }
    void SetMemoParams(const QStringList &params) { m_memoParams = params; }

    // The fiscal-tape recorder, two-way: the recorder sets it when its ECF is set; none (the
    // program's case) changes nothing.
    TPdvECFRFD *RFD() const { return m_rfd; }
    void SetRFD(TPdvECFRFD *rfd) { m_rfd = rfd; }
    // The consumer of the open coupon, or of the last one when none is open.
    virtual TPdvECFConsumidor Consumidor() { return {}; }
    // The day's totals as the next Z reduction will record them, and the last Z reduction's, as
    // INI text: [ECF] NumCRZ, NumCOO, NumCRO, DataMovimento (dd/mm/yy), DataHoraEmissao;
    // [Totalizadores] GrandeTotal, VendaBruta, TotalAcrescimos, TotalDescontos, TotalCancelamentos,
    // TotalNaoFiscal; [OutrasICMS] TotalSubstituicaoTributaria, TotalIsencao, TotalNaoTributado;
    // [Aliquotas] one line per rate, index, type and rate in hundredths = amount.
    QString DadosReducaoZIni();
    QString DadosUltimaReducaoZIni();

    // Signer of PAF files (the EAD line); AssinaArquivoComEAD raises without one.
    void SetEAD(EADSigner signer) { m_ead = std::move(signer); }
    bool TemEAD() const { return bool(m_ead); }

    // Line and activation.
    virtual void Ativar() = 0;
    virtual void Desativar() = 0;
    virtual bool Ativo() const = 0;
    // Whether the printer answers within the given seconds; active or not.
    virtual bool EmLinha(int timeoutSegundos = 3) = 0;
    // Finds the port the printer answers on; true and Porta() set when found.
    virtual bool AcharPorta(int timeoutSegundos = 3) = 0;
    // estNaoInicializada while inactive; never raises for that.
    virtual TPdvECFEstado Estado() = 0;
    // Puts the printer back in a usable state after a failed command: cancels an open
    // coupon or receipt, closes a report; with reducaoZ also issues a pending Z.
    virtual void CorrigeEstadoErro(bool reducaoZ = true) = 0;

    // Identity.
    virtual QString NumSerie() = 0;
    virtual QString NumECF() = 0;
    virtual QString CNPJ() = 0;
    virtual QString IE() = 0;
    virtual QString IM() = 0;
    virtual QString Cliche() = 0;
    virtual QString NumVersao() = 0;
    virtual QString SubModeloECF() = 0;
    virtual QString RFDID() = 0;
    virtual QDateTime DataHoraSB() = 0;
    virtual bool MFD() = 0;
    // True when the printer rounds item totals (ABNT), false when it truncates.
    virtual bool Arredonda() = 0;
    virtual bool PoucoPapel() = 0;

    // Clocks. DataMovimento is the fiscal day still open (null when none since the last Z).
    virtual QDateTime DataHora() = 0;
    virtual QDate DataMovimento() = 0;

    // Counters, zero-padded text.
    virtual QString NumCupom() = 0; // COO
    virtual QString NumCRO() = 0;
    virtual QString NumCCF() = 0;
    virtual QString NumGNF() = 0;
    virtual QString NumCRZ() = 0;
    virtual QString NumGRG() = 0;
    virtual QString NumCDC() = 0;
    // Number of the last item sold in the open coupon (0 when none).
    virtual int NumUltItem() = 0;
    // Item numItem (1..NumUltItem) of the open coupon, read back from the detail memory;
    // raises when no coupon is open or the coupon has no such item.
    virtual TPdvECFItemCupom ItemCupom(int numItem) = 0;

    // Totals.
    virtual double GrandeTotal() = 0;
    virtual double VendaBruta() = 0;
    // Open coupon: items net of cancellations and item discounts, with the subtotal
    // discount or surcharge once given.
    virtual double Subtotal() = 0;
    virtual double TotalPago() = 0;
    virtual double TotalTroco() = 0;
    virtual double TotalDescontos() = 0;
    virtual double TotalAcrescimos() = 0;
    virtual double TotalCancelamentos() = 0;
    virtual double TotalSubstituicaoTributaria() = 0;
    virtual double TotalIsencao() = 0;
    virtual double TotalNaoTributado() = 0;
    virtual double TotalNaoFiscal() = 0;

    // Programmed tables. Carrega... re-reads the table from the printer, LerTotais...
    // refreshes the accumulated totals.
    virtual QList<TPdvECFAliquota> Aliquotas() = 0;
    virtual void CarregaAliquotas() = 0;
    virtual void LerTotaisAliquota() = 0;
    // First rate with that percentage (and type, when tipo is not blank).
    virtual std::optional<TPdvECFAliquota> AchaICMSAliquota(double aliquota, QChar tipo = u' ') = 0;
    virtual void ProgramaAliquota(double aliquota, QChar tipo = u'T', const QString &posicao = {}) = 0;

    virtual QList<TPdvECFFormaPagamento> FormasPagamento() = 0;
    virtual void CarregaFormasPagamento() = 0;
    virtual void LerTotaisFormaPagamento() = 0;
    // The payment form with that index ("01" and "1" are the same), nullopt when unknown.
    virtual std::optional<TPdvECFFormaPagamento> AchaFPGIndice(const QString &indice) = 0;
    virtual std::optional<TPdvECFFormaPagamento> AchaFPGDescricao(const QString &descricao) = 0;
    virtual void ProgramaFormaPagamento(const QString &descricao, bool permiteVinculado = true,
                                        const QString &posicao = {}) = 0;

    virtual QList<TPdvECFComprovanteNaoFiscal> ComprovantesNaoFiscais() = 0;
    virtual void CarregaComprovantesNaoFiscais() = 0;
    virtual std::optional<TPdvECFComprovanteNaoFiscal> AchaCNFIndice(const QString &indice) = 0;
    virtual std::optional<TPdvECFComprovanteNaoFiscal> AchaCNFDescricao(const QString &descricao) = 0;
    virtual void ProgramaComprovanteNaoFiscal(const QString &descricao, const QString &tipo = {},
                                              const QString &posicao = {}) = 0;

    virtual QList<TPdvECFRelatorioGerencial> RelatoriosGerenciais() = 0;
    virtual void CarregaRelatoriosGerenciais() = 0;
    virtual std::optional<TPdvECFRelatorioGerencial> AchaRGIndice(const QString &indice) = 0;
    virtual void ProgramaRelatoriosGerenciais(const QString &descricao, const QString &posicao = {}) = 0;

    // Fiscal coupon.
    virtual void AbreCupom(const QString &cpfCnpj = {}, const QString &nome = {},
                           const QString &endereco = {}, bool modoPreVenda = false) = 0;
    // aliquota: "FF", "II", "NN", a percentage ("18,00", "18") or a rate index ("01", "T01").
    // descontoAcrescimo "D" or "A", tipoDescontoAcrescimo "%" or "$".
    virtual void VendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                           double qtd, double valorUnitario, double valorDescontoAcrescimo = 0,
                           const QString &unidade = QStringLiteral("UN"),
                           const QString &tipoDescontoAcrescimo = QStringLiteral("%"),
                           const QString &descontoAcrescimo = QStringLiteral("D"),
                           int codDepartamento = -1) = 0;
    // numItem 0 is the last item sold.
    virtual void DescontoAcrescimoItemAnterior(double valor, const QString &descontoAcrescimo = QStringLiteral("D"),
                                               const QString &tipoDescontoAcrescimo = QStringLiteral("%"),
                                               int numItem = 0) = 0;
    virtual void CancelaItemVendido(int numItem) = 0;
    // Negative value is a discount, positive a surcharge, on the whole coupon.
    virtual void SubtotalizaCupom(double descontoAcrescimo = 0, const QString &mensagemRodape = {}) = 0;
    virtual void EfetuaPagamento(const QString &codFormaPagto, double valor, const QString &observacao = {},
                                 bool imprimeVinculado = false) = 0;
    virtual void IdentificaConsumidor(const QString &cpfCnpj, const QString &nome = {},
                                      const QString &endereco = {}) = 0;
    virtual void FechaCupom(const QString &observacao = {}, int indiceBMP = 0) = 0;
    // Cancels the open coupon, or the last one when no other document followed it except
    // its linked receipts. numCOOCancelar 0 means "the last"; otherwise it must be that COO.
    virtual void CancelaCupom(int numCOOCancelar = 0) = 0;

    // Non-fiscal receipt (comprovante não fiscal).
    virtual void AbreNaoFiscal(const QString &cpfCnpj = {}, const QString &nome = {},
                               const QString &endereco = {}) = 0;
    virtual void RegistraItemNaoFiscal(const QString &codCNF, double valor, const QString &obs = {}) = 0;
    virtual void SubtotalizaNaoFiscal(double descontoAcrescimo = 0, const QString &mensagemRodape = {}) = 0;
    virtual void EfetuaPagamentoNaoFiscal(const QString &codFormaPagto, double valor,
                                          const QString &observacao = {}, bool imprimeVinculado = false) = 0;
    virtual void FechaNaoFiscal(const QString &observacao = {}, int indiceBMP = 0) = 0;
    virtual void CancelaNaoFiscal() = 0;
    virtual void NaoFiscalCompleto(const QString &codCNF, double valor, const QString &codFormaPagto,
                                   const QString &obs = {}, int indiceBMP = 0) = 0;
    // Withdrawal and supply: one non-fiscal receipt on the totalizer and payment form
    // found by description.
    virtual void Sangria(double valor, const QString &obs, const QString &descricaoCNF = QStringLiteral("SANGRIA"),
                         const QString &descricaoFPG = QStringLiteral("DINHEIRO"), int indiceBMP = 0) = 0;
    virtual void Suprimento(double valor, const QString &obs, const QString &descricaoCNF = QStringLiteral("SUPRIMENTO"),
                            const QString &descricaoFPG = QStringLiteral("DINHEIRO"), int indiceBMP = 0) = 0;

    // Managerial report (relatório gerencial) and linked receipt (CCD, cupom vinculado).
    virtual void AbreRelatorioGerencial(int indice = 0) = 0;
    virtual void LinhaRelatorioGerencial(const QString &linha, int indiceBMP = 0) = 0;
    virtual void RelatorioGerencial(const QStringList &relatorio, int vias = 1, int indice = 0) = 0;
    virtual void AbreCupomVinculado(int coo, const QString &codFormaPagto, const QString &codComprovanteNaoFiscal,
                                    double valor) = 0;
    virtual void LinhaCupomVinculado(const QString &linha) = 0;
    virtual void CupomVinculado(int coo, const QString &codFormaPagto, const QString &codComprovanteNaoFiscal,
                                double valor, const QStringList &relatorio, int vias = 1) = 0;
    // Closes an open managerial report or linked receipt; does nothing when none is open.
    virtual void FechaRelatorio() = 0;
    virtual void PulaLinhas(int numLinhas = 0) = 0;
    virtual void CortaPapel(bool corteParcial = false) = 0;

    // Readings.
    virtual void LeituraX() = 0;
    // Closes the fiscal day. dataHora, when given, is the program's clock (some makes adjust by it).
    virtual void ReducaoZ(const QDateTime &dataHora = {}) = 0;
    // Reads the last Z reduction into DadosReducaoZClass().
    virtual void DadosUltimaReducaoZ() = 0;
    virtual const TPdvECFDadosReducaoZ &DadosReducaoZClass() const = 0;
    virtual void LeituraMemoriaFiscal(const QDate &dataInicial, const QDate &dataFinal, bool simplificada = false) = 0;
    virtual void LeituraMemoriaFiscal(int reducaoInicial, int reducaoFinal, bool simplificada = false) = 0;
    virtual void LeituraMemoriaFiscalSerial(const QDate &dataInicial, const QDate &dataFinal, QStringList &linhas,
                                            bool simplificada = false) = 0;
    virtual void LeituraMemoriaFiscalSerial(int reducaoInicial, int reducaoFinal, QStringList &linhas,
                                            bool simplificada = false) = 0;
    // Mirror of the detail tape memory (every document of the range) written to a text file.
    virtual void EspelhoMFD_DLL(const QDate &dataInicial, const QDate &dataFinal, const QString &arquivo) = 0;
    virtual void EspelhoMFD_DLL(int cooInicial, int cooFinal, const QString &arquivo) = 0;
    virtual void ArquivoMFD_DLL(const QDate &dataInicial, const QDate &dataFinal, const QString &arquivo,
                                TPdvECFFinalidadeMFD finalidade = TPdvECFFinalidadeMFD::finMFD) = 0;
    virtual void ArquivoMFD_DLL(int contInicial, int contFinal, const QString &arquivo,
                                TPdvECFFinalidadeMFD finalidade = TPdvECFFinalidadeMFD::finMFD,
                                TPdvECFTipoContador tipoContador = TPdvECFTipoContador::tpcCOO) = 0;
    // The whole fiscal memory / detail memory as the device's binary files.
    virtual void ArquivoMF_Binario_DLL(const QString &arquivo) = 0;
    virtual void ArquivoMFD_Binario_DLL(const QString &arquivo) = 0;
    // Appends the EAD line to a finished file through the signer set with SetEAD.
    virtual void AssinaArquivoComEAD(const QString &arquivo) = 0;

    // The printed lines of the documents with COO in the range, as the tape shows them.
    virtual QStringList LinhasBobina(int cooInicial = 1, int cooFinal = 999999) = 0;

protected:
    TPdvECF() = default;
    void emitTapeLine(const QString &linha) const;
    // The recorder when linked and active; nullptr otherwise.
    TPdvECFRFD *rfdAtivo() const { return m_rfd && m_rfd->Ativo() ? m_rfd : nullptr; }
    // After the driver's own activation: a recorder that cannot start deactivates the driver.
    void rfdAposAtivar();
    void rfdAposDesativar();
    const EADSigner &eadSigner() const { return m_ead; }

private:
    TPdvECFModelo m_modelo = TPdvECFModelo::ecfBematech;
    TPdvECFDevice m_device;
    int m_timeOut = 3;
    bool m_reTentar = true;
    bool m_controlePorta = false;
    int m_intervaloAposComando = 100;
    bool m_descricaoGrande = false;
    bool m_arredondaPorQtd = false;
    int m_decimaisPreco = 3;
    int m_decimaisQtd = 3;
    int m_paginaDeCodigo = 0;
    QString m_arqLog;
    TapeSink m_memoBobina;
    int m_memoItens = 0;
    QStringList m_memoParams;
    EADSigner m_ead;
    TPdvECFRFD *m_rfd = nullptr;
};

// The program never meets a real device: every model of the station INI gets the emulator,
// configured with that model. memoryFolder empty means the emulator's default folder.
std::unique_ptr<TPdvECF> CriaEcf(TPdvECFModelo modelo, const QString &memoryFolder = {});
