// Fiscal printer emulator: the device behind TPdvECF on machines without a printer.
#pragma once

#include <platform/ecf/pdvecf.h>

#include <QtCore/QHash>

class QJsonObject;

#include <functional>
#include <optional>
#include <utility>

// EcfEmulator behaves like a fiscal printer: it keeps its fiscal memory (counters, grand
// total, serial, tables, the open document with its items and payments, the day's totals,
// the Z reductions, the movement date and its clock) in "memoria.json" in its folder,
// written whole through a temporary file renamed over it, with each command's change
// appended as one line to "memoria.jrn" beside it (folded into the whole file every
// thousand commands), and its printed tape in "fita.txt", read only when a reading asks. The
// journal line carries the command's tape lines too, so a program killed before the tape was
// appended gets them on the next start. A new emulator on the same folder sees the same printer,
// with a coupon left open still open. It refuses commands out of their state with the
// printer's text, computes item totals by truncation (or rounding, when set) to cents,
// and a failed command changes nothing. Tests drive its clock, power, paper and failures
// through the set... and fail... methods; the program only uses TPdvECF.
class EcfEmulator : public TPdvECF {
public:
    // Identity of a printer whose memory does not exist yet; an existing memory keeps its own.
    struct Identity {
        QString numSerie = QStringLiteral("EM010000000000000001");
        int numEcf = 1;
        QString cnpj = QStringLiteral("11222333000181");
        QString ie = QStringLiteral("110042490114");
        QString im;
        QStringList cliche{QStringLiteral("LOJA EMULADA LTDA"), QStringLiteral("RUA DO COMERCIO, 100 - CENTRO"),
                           QStringLiteral("SAO PAULO - SP")};
        QString subModelo = QStringLiteral("EMULADOR");
        QString numVersao = QStringLiteral("01.00.00");
        QDateTime dataHoraSB = QDateTime(QDate(2020, 1, 2), QTime(10, 0));
    };

    explicit EcfEmulator(TPdvECFModelo modelo = TPdvECFModelo::ecfBematech, const QString &memoryFolder = {});
    EcfEmulator(TPdvECFModelo modelo, const QString &memoryFolder, const Identity &identity);
    ~EcfEmulator() override;

    // PlatformRoots::allUsersData() + "ecf-emulator/".
    static QString defaultFolder();
    // The identity the installation gave this station's printer ("identidade.json" in the memory
    // folder, empty folder: the default one), over the default Identity; what a new memory takes.
    // Several stations each need a serial and number of their own: the PAF registers are keyed
    // by them.
    static Identity stationIdentity(const QString &memoryFolder = {});
    // Keeps the station's serial (20 letters or digits) and number (1 to 999). Refused with the
    // reason when either is malformed or the folder already holds the memory of another printer,
    // which keeps its identity as a real one would.
    static QString setStationIdentity(const QString &memoryFolder, const QString &numSerie, int numEcf);
    QString memoryFolder() const { return m_folder; }
    QString memoryFile() const;
    QString tapeFile() const;

    // Test controls. The clock is the printer's own and lives in its memory: setClock moves
    // it to the given moment (frozen there when asked, otherwise running from it).
    void setClock(const QDateTime &agora, bool frozen = true);
    void advanceClock(qint64 seconds);
    // A printer switched off does not answer: EmLinha is false, Ativar and commands fail.
    void setPoweredOn(bool on);
    void setLowPaper(bool low);
    // Rounds item totals to cents (half up) instead of truncating.
    void setRounds(bool rounds);
    // After every Z the printer asks for an X reading before the first document.
    void setRequiresXReading(bool required);
    // The nth next call (1 = the next) of the named command ("VendeItem", "Estado", ...)
    // fails with the driver text and changes nothing.
    void failCommand(const QString &command, const QString &driverText, int nthCall = 1);
    // The next command of any name fails.
    void failNextCommand(const QString &driverText);
    void clearFailures();
    // A slow printer: the nth next call of the named command waits `ms` before it begins, as a
    // printer busy with its paper does.
    void delayCommand(const QString &command, int ms, int nthCall = 1);
    // A technical intervention: the restart counter (CRO) moves on and any open document is lost.
    void technicalIntervention();
    // Every line printed so far, in order.
    QStringList tape() const;

    // TPdvECF
    void Ativar() override;
    void Desativar() override;
    bool Ativo() const override { return m_active; }
    bool EmLinha(int timeoutSegundos = 3) override;
    bool AcharPorta(int timeoutSegundos = 3) override;
    TPdvECFEstado Estado() override;
    void CorrigeEstadoErro(bool reducaoZ = true) override;

    QString NumSerie() override;
    QString NumECF() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QString Cliche() override;
    QString NumVersao() override;
    QString SubModeloECF() override;
    QString RFDID() override;
    QDateTime DataHoraSB() override;
    bool MFD() override;
    bool Arredonda() override;
    bool PoucoPapel() override;

    QDateTime DataHora() override;
    QDate DataMovimento() override;

    QString NumCupom() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumGNF() override;
    QString NumCRZ() override;
    QString NumGRG() override;
    QString NumCDC() override;
    int NumUltItem() override;
    TPdvECFItemCupom ItemCupom(int numItem) override;

    double GrandeTotal() override;
    double VendaBruta() override;
    double Subtotal() override;
    double TotalPago() override;
    double TotalTroco() override;
    double TotalDescontos() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalSubstituicaoTributaria() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalNaoFiscal() override;

    QList<TPdvECFAliquota> Aliquotas() override;
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    std::optional<TPdvECFAliquota> AchaICMSAliquota(double aliquota, QChar tipo = u' ') override;
    void ProgramaAliquota(double aliquota, QChar tipo = u'T', const QString &posicao = {}) override;
    QList<TPdvECFFormaPagamento> FormasPagamento() override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    std::optional<TPdvECFFormaPagamento> AchaFPGIndice(const QString &indice) override;
    std::optional<TPdvECFFormaPagamento> AchaFPGDescricao(const QString &descricao) override;
    void ProgramaFormaPagamento(const QString &descricao, bool permiteVinculado = true,
                                const QString &posicao = {}) override;
    QList<TPdvECFComprovanteNaoFiscal> ComprovantesNaoFiscais() override;
    void CarregaComprovantesNaoFiscais() override;
    std::optional<TPdvECFComprovanteNaoFiscal> AchaCNFIndice(const QString &indice) override;
    std::optional<TPdvECFComprovanteNaoFiscal> AchaCNFDescricao(const QString &descricao) override;
    void ProgramaComprovanteNaoFiscal(const QString &descricao, const QString &tipo = {},
                                      const QString &posicao = {}) override;
    QList<TPdvECFRelatorioGerencial> RelatoriosGerenciais() override;
    void CarregaRelatoriosGerenciais() override;
    std::optional<TPdvECFRelatorioGerencial> AchaRGIndice(const QString &indice) override;
    void ProgramaRelatoriosGerenciais(const QString &descricao, const QString &posicao = {}) override;

    void AbreCupom(const QString &cpfCnpj = {}, const QString &nome = {}, const QString &endereco = {},
                   bool modoPreVenda = false) override;
    void VendeItem(const QString &codigo, const QString &descricao, const QString &aliquota, double qtd,
                   double valorUnitario, double valorDescontoAcrescimo = 0,
                   const QString &unidade = QStringLiteral("UN"),
                   const QString &tipoDescontoAcrescimo = QStringLiteral("%"),
                   const QString &descontoAcrescimo = QStringLiteral("D"), int codDepartamento = -1) override;
    void DescontoAcrescimoItemAnterior(double valor, const QString &descontoAcrescimo = QStringLiteral("D"),
                                       const QString &tipoDescontoAcrescimo = QStringLiteral("%"),
                                       int numItem = 0) override;
    void CancelaItemVendido(int numItem) override;
    void SubtotalizaCupom(double descontoAcrescimo = 0, const QString &mensagemRodape = {}) override;
    void EfetuaPagamento(const QString &codFormaPagto, double valor, const QString &observacao = {},
                         bool imprimeVinculado = false) override;
    void IdentificaConsumidor(const QString &cpfCnpj, const QString &nome = {},
                              const QString &endereco = {}) override;
    TPdvECFConsumidor Consumidor() override;
    void FechaCupom(const QString &observacao = {}, int indiceBMP = 0) override;
    void CancelaCupom(int numCOOCancelar = 0) override;

    void AbreNaoFiscal(const QString &cpfCnpj = {}, const QString &nome = {}, const QString &endereco = {}) override;
    void RegistraItemNaoFiscal(const QString &codCNF, double valor, const QString &obs = {}) override;
    void SubtotalizaNaoFiscal(double descontoAcrescimo = 0, const QString &mensagemRodape = {}) override;
    void EfetuaPagamentoNaoFiscal(const QString &codFormaPagto, double valor, const QString &observacao = {},
                                  bool imprimeVinculado = false) override;
    void FechaNaoFiscal(const QString &observacao = {}, int indiceBMP = 0) override;
    void CancelaNaoFiscal() override;
    void NaoFiscalCompleto(const QString &codCNF, double valor, const QString &codFormaPagto,
                           const QString &obs = {}, int indiceBMP = 0) override;
    void Sangria(double valor, const QString &obs, const QString &descricaoCNF = QStringLiteral("SANGRIA"),
                 const QString &descricaoFPG = QStringLiteral("DINHEIRO"), int indiceBMP = 0) override;
    void Suprimento(double valor, const QString &obs, const QString &descricaoCNF = QStringLiteral("SUPRIMENTO"),
                    const QString &descricaoFPG = QStringLiteral("DINHEIRO"), int indiceBMP = 0) override;

    void AbreRelatorioGerencial(int indice = 0) override;
    void LinhaRelatorioGerencial(const QString &linha, int indiceBMP = 0) override;
    void RelatorioGerencial(const QStringList &relatorio, int vias = 1, int indice = 0) override;
    void AbreCupomVinculado(int coo, const QString &codFormaPagto, const QString &codComprovanteNaoFiscal,
                            double valor) override;
    void LinhaCupomVinculado(const QString &linha) override;
    void CupomVinculado(int coo, const QString &codFormaPagto, const QString &codComprovanteNaoFiscal, double valor,
                        const QStringList &relatorio, int vias = 1) override;
    void FechaRelatorio() override;
    void PulaLinhas(int numLinhas = 0) override;
    void CortaPapel(bool corteParcial = false) override;

    void LeituraX() override;
    void ReducaoZ(const QDateTime &dataHora = {}) override;
    void DadosUltimaReducaoZ() override;
    const TPdvECFDadosReducaoZ &DadosReducaoZClass() const override { return m_dadosReducaoZ; }
    void LeituraMemoriaFiscal(const QDate &dataInicial, const QDate &dataFinal, bool simplificada = false) override;
    void LeituraMemoriaFiscal(int reducaoInicial, int reducaoFinal, bool simplificada = false) override;
    void LeituraMemoriaFiscalSerial(const QDate &dataInicial, const QDate &dataFinal, QStringList &linhas,
                                    bool simplificada = false) override;
    void LeituraMemoriaFiscalSerial(int reducaoInicial, int reducaoFinal, QStringList &linhas,
                                    bool simplificada = false) override;
    void EspelhoMFD_DLL(const QDate &dataInicial, const QDate &dataFinal, const QString &arquivo) override;
    void EspelhoMFD_DLL(int cooInicial, int cooFinal, const QString &arquivo) override;
    void ArquivoMFD_DLL(const QDate &dataInicial, const QDate &dataFinal, const QString &arquivo,
                        TPdvECFFinalidadeMFD finalidade = TPdvECFFinalidadeMFD::finMFD) override;
    void ArquivoMFD_DLL(int contInicial, int contFinal, const QString &arquivo,
                        TPdvECFFinalidadeMFD finalidade = TPdvECFFinalidadeMFD::finMFD,
                        TPdvECFTipoContador tipoContador = TPdvECFTipoContador::tpcCOO) override;
    void ArquivoMF_Binario_DLL(const QString &arquivo) override;
    void ArquivoMFD_Binario_DLL(const QString &arquivo) override;
    void AssinaArquivoComEAD(const QString &arquivo) override;

    QStringList LinhasBobina(int cooInicial = 1, int cooFinal = 999999) override;

    struct Memory;

private:
    struct Failure {
        QString command; // empty: any command
        QString text;
        int remaining = 1;
    };
    struct TapeEntry {
        int coo = 0;
        QDateTime when;
        QString text;
    };

    // Every public operation starts here: injected failure, then the printer being there.
    void enter(const char *command, bool needsActive = true);
    void requirePower() const;
    // Runs a command that changes the memory: all or nothing, saved and printed at the end.
    template <typename F> void change(const char *command, F &&body);
    // The whole memory through a renamed temporary file; the journal is then dropped.
    void save();
    // One command: a line appended to the journal (the whole memory again now and then),
    // holding also the tape lines the command prints and where in the tape file they go.
    void saveChange(const Memory &before);
    void load();
    void loadTape() const;
    QString journalFile() const;
    void recoverMemoryFile() const;
    void noteTapeFile() const;
    void print(const QString &linha);
    // Appends the tape lines the saved command printed.
    void flushTape();
    // The record that saved a command (journal line or memory file) names its tape lines:
    // those a program killed before appending them are appended now.
    void repairTape(const QJsonObject &record);

    QDateTime now() const;
    TPdvECFEstado state() const;
    bool inGraceWindow() const;
    // No document open and the day accepts one; readings also pass a pending Z or X.
    void requireFree(const char *command, bool allowPendingReadings = false);
    void requireOpen(int kind, bool subtotalled);
    void startDocument(bool opensDay);
    void printHeader(const QString &titulo);
    void printFooter();
    void printTotals();
    void printCopies(const QStringList &relatorio, int vias);

    QString totalizerFor(const QString &aliquota) const;
    qint64 itemTotal(qint64 qtd, qint64 unitario) const;
    qint64 share(qint64 base, double percent) const;
    void applyItemAdjust(int index, double valor, const QString &descontoAcrescimo, const QString &tipo);
    void doSubtotal(double descontoAcrescimo);
    // sinal -1: money that leaves the till by that form (a withdrawal).
    void doPayment(const QString &codFormaPagto, double valor, const QString &observacao, int sinal = 1);
    void doClose(const QString &observacao);
    void reverseLastCoupon();
    void doCancelOpenCoupon();
    void doCloseReport();
    void doOpenNonFiscal(const QString &cpfCnpj, const QString &nome, const QString &endereco);
    void doNonFiscalItem(const QString &codCNF, double valor, const QString &obs);
    void doCloseNonFiscal(const QString &observacao);
    void doCancelOpenNonFiscal();
    void doSupplyOrWithdrawal(double valor, const QString &obs, const QString &descricaoCNF,
                              const QString &descricaoFPG, bool saida);
    void doOpenManagerial(int indice);
    void doOpenLinked(int coo, const QString &codFormaPagto, double valor);
    void doReducaoZ();
    QStringList fiscalMemoryLines(const std::function<bool(int, const QDate &)> &inRange, bool simplificada) const;
    QStringList tapeLines(const std::function<bool(const TapeEntry &)> &inRange) const;
    void writeLines(const QString &arquivo, const QStringList &lines) const;

    QString m_folder;
    Identity m_identity;
    bool m_active = false;
    bool m_poweredOn = true;
    bool m_lowPaper = false;
    std::unique_ptr<Memory> m;
    QList<Failure> m_failures;
    struct Delay {
        QString command;
        int ms = 0;
        int remaining = 1;
    };
    QList<Delay> m_delays;
    mutable QList<TapeEntry> m_tape;
    QList<TapeEntry> m_pendingTape;
    // The pending lines as the tape file keeps them, and the file as it was when they were saved.
    struct TapeWrite {
        qint64 from = -1;
        QByteArray bytes;
        bool there = false;
        quint64 dev = 0, ino = 0;
    };
    TapeWrite m_tapeWrite;
    // A file appended to by every command, kept open while its name still leads to it.
    struct KeptFile {
        int fd = -1;
        quint64 dev = 0, ino = 0;
        KeptFile() = default;
        KeptFile(const KeptFile &) = delete;
        KeptFile &operator=(const KeptFile &) = delete;
        ~KeptFile() { close(); }
        void close();
        bool leadsTo(quint64 device, quint64 inode) const { return fd >= 0 && device == dev && inode == ino; }
        // Opened for appending (created when missing), with the size it has.
        bool open(const QByteArray &path, qint64 &size);
    };
    KeptFile m_journal, m_tapeOut;
    // The files' names as the system calls take them, and the journal line's buffer, kept
    // between commands.
    QByteArray m_memoryPath, m_journalPath, m_tapePath;
    QByteArray m_line;
    struct FileStamp {
        qint64 size = -1, inode = 0, mtimeNs = 0;
        bool operator==(const FileStamp &) const = default;
    };
    // The tape file as this emulator last read or wrote it (size -1: unknown).
    mutable FileStamp m_tapeStamp;
    // Commands written since the memory file's own (the journal's last line), and how many
    // lines the journal holds.
    qint64 m_seq = 0;
    int m_journalLines = 0;
    // The memory and journal files as this emulator last read or wrote them: reactivating
    // reads them again only when another program changed them.
    std::pair<FileStamp, FileStamp> memoryStamp() const;
    std::optional<std::pair<FileStamp, FileStamp>> m_memoryStamp;
    TPdvECFDadosReducaoZ m_dadosReducaoZ;
    // The running clock's last second and its local time.
    mutable std::optional<std::pair<qint64, QDateTime>> m_now;
};
