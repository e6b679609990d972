// The station's printer set-up from its INI, the state names and the consumer-invoice check,
// on the printer emulator.
#include <fiscal/ecf/dm_ecf.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/clientdataset.h>
#include <core/inifile.h>
#include <core/screenhelpers.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Checks EcfStation on emulators whose INI and printer memory sit in a temporary directory renewed
// before each test. init() sets the printer clock to this date at 10:00, and estado() counts its
// next-day times from it. A test writes its INI keys, builds an emulator on the shared memory path
// and a station on top of it, then calls the station and reads the outcome back from the emulator,
// the station's codes, the screen callbacks or the recorded messages. Keys have to be written
// before VerificaECF(), because that call is what reads them.
const QDate Dia(2026, 3, 2);

// The settings row with only what these rules read.
std::unique_ptr<TClientDataSet> propriedade(const QString &nfce)
{
    // Fields are added before CreateDataSet() and the values set between Append() and Post(), the
    // order a client dataset needs. The caller owns the result and hands the station a bare
    // pointer, so it must keep the dataset alive while the station uses it.
    auto cds = std::make_unique<TClientDataSet>();
    cds->AddField(QStringLiteral("PRS_NFCE"), ftString, 1);
    cds->AddField(QStringLiteral("FIL_INF"), ftString, 20);
    cds->CreateDataSet();
    cds->Append();
    cds->FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(nfce);
    // Digits only; telaDeVendaECabecalho() expects them on the header as 11.222.333/0001-81.
    cds->FieldByName(QStringLiteral("FIL_INF"))->SetAsString(QStringLiteral("11222333000181"));
    cds->Post();
    return cds;
}

} // namespace

// The directory is the only state shared between the methods. Emulator and station are locals of
// each test, the emulator declared first so that the station built on it is destroyed before it.
class TstDmEcf : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The file does not exist until setIni() writes a first key, so a test that writes none runs
    // the station on its defaults.
    QString ini() const { return m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")); }
    QString memoria() const { return m_dir->filePath(QStringLiteral("ecf")); }
    void setIni(const QString &secao, const QString &chave, const QString &valor)
    {
        // A failed QVERIFY marks the test as failed but returns only from this helper; the calling
        // test goes on.
        QVERIFY(TIniFile(ini()).WriteString(secao, chave, valor));
    }
    // A sale of `valor` on the printer's day; the grand total grows by it.
    static void venda(EcfEmulator &ecf, double valor)
    {
        // The calls follow the order of a fiscal receipt: open, item, subtotal, payment, close.
        // One unit is sold and paid in full, so no balance is left to stop the close.
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, valor);
        ecf.SubtotalizaCupom();
        ecf.EfetuaPagamento(QStringLiteral("01"), valor);
        ecf.FechaCupom();
    }

private slots:
    void init()
    {
        // Qt Test runs init() before every test function and every data row. Assigning the new
        // directory deletes the previous one, so no INI key or grand total survives from one row
        // to the next.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/dmecf-XXXXXX"));
        // This emulator is gone at the end of the statement; the clock reaches the tests only
        // through the memory path they share with it.
        EcfEmulator(TPdvECFModelo::ecfBematech, memoria()).setClock(QDateTime(Dia, QTime(10, 0)));
    }

    void linhaSerial_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QStringList>("chaves"); // "key=value" of "Porta Serial"
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("paridade");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("handshake");
        QTest::addColumn<bool>("softFlow");
        QTest::addColumn<bool>("hardFlow");
        QTest::addColumn<int>("modeloAtivo");
        // Enum values go through the table as int, and linhaSerial() casts what it reads back in
        // the same way.
        const int none = int(TPdvSerialParity::pNone), odd = int(TPdvSerialParity::pOdd),
                  even = int(TPdvSerialParity::pEven), rts = int(TPdvSerialHandShake::hsRTS_CTS);
        // With no serial keys the defaults depend on the model: index 9 gives 115200 baud and even
        // parity, while 0 and 10 give 9600 and no parity. The other line settings are the same for
        // all three.
        QTest::newRow("fiscnet sem chaves") << 9 << QStringList() << 115200 << even << 8 << 0 << rts << false << true
                                            << int(TPdvECFModelo::ecfFiscNET);
        QTest::newRow("bematech sem chaves") << 0 << QStringList() << 9600 << none << 8 << 0 << rts << false << true
                                             << int(TPdvECFModelo::ecfBematech);
        QTest::newRow("epson sem chaves") << 10 << QStringList() << 9600 << none << 8 << 0 << rts << false << true
                                          << int(TPdvECFModelo::ecfEpson);
        // Only the keys present change anything: parity index 1 gives odd and the software flow is
        // turned on, while baud, data bits and hardware flow keep the defaults.
        QTest::newRow("paridade impar e fluxo por software")
            << 0 << QStringList{QStringLiteral("cmbParity_ItemIndex=1"), QStringLiteral("chSoftFlow_Checked=True")}
            << 9600 << odd << 8 << 0 << rts << true << true << int(TPdvECFModelo::ecfBematech);
        // Stored keys win over the model's defaults: for FiscNET, 115200 with even parity becomes
        // 38400 with none. Index 0 is a real choice for parity and handshake, not a missing value.
        QTest::newRow("chaves gravadas pelo dialogo")
            << 9
            << QStringList{QStringLiteral("cmbBaudRate_Text=38400"), QStringLiteral("cmbDataBits_Text=7"),
                           QStringLiteral("cmbParity_ItemIndex=0"), QStringLiteral("cmbStopBits_ItemIndex=2"),
                           QStringLiteral("cmbHandShaking_ItemIndex=0"), QStringLiteral("chHardFlow_Checked=False")}
            << 38400 << none << 7 << int(TPdvSerialStop::s2) << int(TPdvSerialHandShake::hsNenhum) << false << false
            << int(TPdvECFModelo::ecfFiscNET);
        // Outside the listed values the setting keeps what the line had.
        QTest::newRow("paridade fora da lista")
            << 0 << QStringList{QStringLiteral("cmbParity_ItemIndex=9"), QStringLiteral("chSoftFlow_Checked=talvez")}
            << 9600 << none << 8 << 0 << rts << false << true << int(TPdvECFModelo::ecfBematech);
        // Index 20 names no model. The printer ends up as Bematech at 9600, yet pImpECF() still
        // returns 20, the number as stored.
        QTest::newRow("modelo fora da lista") << 20 << QStringList() << 9600 << none << 8 << 0 << rts << false << true
                                              << int(TPdvECFModelo::ecfBematech);
    }
    void linhaSerial()
    {
        QFETCH(int, modelo);
        QFETCH(QStringList, chaves);
        QFETCH(int, modeloAtivo);
        QFETCH(int, baud);
        QFETCH(int, paridade);
        QFETCH(int, bits);
        QFETCH(int, stop);
        QFETCH(int, handshake);
        QFETCH(bool, softFlow);
        QFETCH(bool, hardFlow);
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraECF_ItemIndex"), QString::number(modelo));
        // The blanks around the name must be trimmed, both in Porta() and in the device's own
        // copy.
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtPortaECF_Text"), QStringLiteral("  COM3 "));
        // Splits at the first '=': section 0 is the key and everything from section 1 on is the
        // value, so "cmbDataBits_Text=7" gives the key cmbDataBits_Text and the value 7.
        for (const QString &kv : chaves)
            setIni(QStringLiteral("Porta Serial"), kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));

        // The emulator starts as Bematech in every row, so the FiscNET and Epson rows pass only if
        // the station changes the model from the INI.
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        EcfStation::ConfiguraPadrao(ecf);
        EcfStation estacao(ecf, ini());
        estacao.VerificaECF();
        QVERIFY(ecf.Ativo());
        QCOMPARE(estacao.pImpECF(), modelo);
        QCOMPARE(int(ecf.Modelo()), modeloAtivo);
        QCOMPARE(ecf.Porta(), QStringLiteral("COM3"));
        QCOMPARE(ecf.Device().Porta, QStringLiteral("COM3"));
        QCOMPARE(ecf.Device().Baud, baud);
        QCOMPARE(int(ecf.Device().Parity), paridade);
        QCOMPARE(ecf.Device().Data, bits);
        QCOMPARE(int(ecf.Device().Stop), stop);
        QCOMPARE(int(ecf.Device().HandShake), handshake);
        QCOMPARE(ecf.Device().SoftFlow, softFlow);
        QCOMPARE(ecf.Device().HardFlow, hardFlow);
        // The timeout and the two switches after it must come out the same whatever the model and
        // the serial keys.
        QCOMPARE(ecf.TimeOut(), 7);
        QVERIFY(!ecf.ReTentar());
        QVERIFY(!ecf.ControlePorta());
        QVERIFY(!entradaUsuarioBloqueada());
    }

    // Every call reads the INI again: a new model takes over from an active printer.
    void reconfiguraOutroModelo()
    {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        EcfStation estacao(ecf, ini());
        // No INI has been written yet, and the printer must still become active.
        estacao.VerificaECF();
        QVERIFY(ecf.Ativo());
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraECF_ItemIndex"), QStringLiteral("9"));
        estacao.VerificaECF();
        QVERIFY(ecf.Ativo());
        QCOMPARE(ecf.Modelo(), TPdvECFModelo::ecfFiscNET);
        // No serial key was written, so the speed shows that the defaults of the new model
        // replaced those of the old one.
        QCOMPARE(ecf.Device().Baud, 115200);
    }

    // The tender codes and their fallbacks; a pre-sale-only station leaves the printer off.
    void codigosEEstacaoDav()
    {
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtDinheiroECF_Text"), QStringLiteral("01"));
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtCrediarioECF_Text"), QStringLiteral("04"));
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtSangria_Text"), QStringLiteral("02"));
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        EcfStation estacao(ecf, ini());
        estacao.VerificaECF();
        // Only cash, store credit and the withdrawal code were written. Credit card and gift fall
        // back to the cash code 01; Pix, boleto and deposit fall back to the store credit code 04.
        QCOMPARE(estacao.codigos().CreditoECF, QStringLiteral("01"));
        QCOMPARE(estacao.codigos().PresenteECF, QStringLiteral("01"));
        QCOMPARE(estacao.codigos().PixECF, QStringLiteral("04"));
        QCOMPARE(estacao.codigos().BoletoECF, QStringLiteral("04"));
        QCOMPARE(estacao.codigos().DepositoECF, QStringLiteral("04"));
        QCOMPARE(estacao.codigos().CNFSangriaECF, QStringLiteral("02"));
        QVERIFY(ecf.Ativo());

        // With the store credit code emptied, Pix must end up empty as well: its fallback does not
        // go on to the cash code, which is still 01.
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtCrediarioECF_Text"), QString());
        setIni(QStringLiteral("Propriedade Sistema"), QStringLiteral("CbTipoPDV_ItemIndex"), QStringLiteral("1"));
        // A speed that differs from the 9600 already on the line, so that a read of the serial
        // keys would show.
        setIni(QStringLiteral("Porta Serial"), QStringLiteral("cmbBaudRate_Text"), QStringLiteral("4800"));
        estacao.VerificaECF();
        // The printer was active from the first call, so this one has to switch it off and not
        // merely skip the activation.
        QVERIFY(!ecf.Ativo());
        QCOMPARE(estacao.codigos().TipoPDV, 1);
        QCOMPARE(estacao.codigos().PixECF, QString());
        QCOMPARE(ecf.Device().Baud, 9600); // the serial keys were not read
    }

    // The sale screen gets the tape and its counters; the header comes from the branch.
    void telaDeVendaECabecalho()
    {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        EcfStation::ConfiguraPadrao(ecf);
        EcfStation estacao(ecf, ini());
        TInformacaoFilial filial;
        // The trailing blanks must be gone in LIN000, where the closing tag follows the name
        // directly.
        filial.RazaoSocial = QStringLiteral("LOJA MODELO LTDA   ");
        filial.Endereco = QStringLiteral("RUA A");
        filial.Numero = QStringLiteral("10");
        filial.Bairro = QStringLiteral("CENTRO");
        filial.Municipio = QStringLiteral("CAMPINAS");
        filial.UF = QStringLiteral("SP");
        filial.CEP = QStringLiteral("13010000");
        filial.InscricaoEstadual = QStringLiteral("123456");
        estacao.setInfFilial(&filial);
        // The CNPJ of the header comes from FIL_INF in this row; the branch structure supplies
        // name, address and state registration.
        auto prop = propriedade(QStringLiteral("N"));
        estacao.setPropriedade(prop.get());
        QStringList fita;
        QStringList estados;
        // The values tell what the set-up touches: `coo` must take the printer's receipt number,
        // while `cro` must still be 5 afterwards.
        int coo = 0, cro = 5, ccf = 0;
        // The callbacks capture locals by reference and the counters are bare pointers to them, so
        // these variables must live as long as the printer can still write to the screen.
        EcfSaleScreen tela{[&](const QString &l) { fita << l; }, &coo, &cro, &ccf,
                           [&](const QString &e) { estados << e; }};
        estacao.setSaleScreen(&tela);
        estacao.VerificaECF();
        QCOMPARE(coo, ecf.NumCupom().toInt());
        QCOMPARE(cro, 5);
        // The set-up reports the state once, as an empty text.
        QCOMPARE(estados, QStringList{QString()});
        const QStringList params = ecf.MemoParams();
        // The header lines start at index 1 of the parameters, and their order is fixed: name,
        // street, city, then CNPJ and state registration.
        QCOMPARE(params.at(1), QStringLiteral("LIN000=<center><b>LOJA MODELO LTDA</b></center>"));
        QCOMPARE(params.at(2), QStringLiteral("LIN001=<center>RUA A, 10 - CENTRO</center>"));
        QCOMPARE(params.at(3), QStringLiteral("LIN002=<center>CAMPINAS - SP - 13010-000</center>"));
        QCOMPARE(params.at(4), QStringLiteral("LIN003=<center>CNPJ: 11.222.333/0001-81            IE: 123456</center>"));
        QVERIFY(params.contains(QStringLiteral("HTML=0")));
        // Sold after the set-up, so the lines can reach `fita` only through the tape callback
        // attached by VerificaECF().
        venda(ecf, 10);
        QVERIFY(!fita.isEmpty());
    }

    // A printer that does not answer: the set-up finishes, releases input, then fails.
    void impressoraDesligada()
    {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        ecf.setPoweredOn(false);
        EcfStation estacao(ecf, ini());
        QStringList estados;
        EcfSaleScreen tela{[](const QString &) {}, nullptr, nullptr, nullptr, [&](const QString &e) { estados << e; }};
        estacao.setSaleScreen(&tela);
        // The error must reach the caller as EPdvECFError, but only after the rest of the set-up
        // is done: the checks below want the state reported once, the memo attached and the input
        // free.
        QVERIFY_THROWS_EXCEPTION(EPdvECFError, estacao.VerificaECF());
        QCOMPARE(estados.size(), 1);
        QVERIFY(ecf.TemMemoBobina());
        QVERIFY(!entradaUsuarioBloqueada());
        // A closed screen's memo must not outlive it on the printer.
        estacao.setSaleScreen(nullptr);
        QVERIFY(!ecf.TemMemoBobina());
    }

    void estado_data()
    {
        QTest::addColumn<QString>("nfce");
        QTest::addColumn<QTime>("horaNoDiaSeguinte"); // null: same day
        QTest::addColumn<bool>("ativa");
        QTest::addColumn<QString>("esperado");
        // With PRS_NFCE at "S" the answer is LIVRE even though the printer is off; the next row,
        // same printer but "N", shows that the setting makes the difference.
        QTest::newRow("nfce sem impressora") << "S" << QTime() << false << "LIVRE";
        QTest::newRow("impressora inativa") << "N" << QTime() << false << "NÃO INICIALIZADA";
        QTest::newRow("livre") << "N" << QTime() << true << "LIVRE";
        QTest::newRow("requer z a meia-noite") << "N" << QTime(0, 0, 0) << true << "LIVRE";
        QTest::newRow("requer z as 01:59:59") << "N" << QTime(1, 59, 59) << true << "LIVRE";
        // The day left open by the sale is tolerated until two in the morning: 01:59:59 still
        // reads LIVRE, and 02:00:00 is the first second that reads REQUER Z.
        QTest::newRow("requer z as 02:00:00") << "N" << QTime(2, 0, 0) << true << "REQUER Z";
        QTest::newRow("requer z as 23:59:59") << "N" << QTime(23, 59, 59) << true << "REQUER Z";
    }
    void estado()
    {
        QFETCH(QString, nfce);
        QFETCH(QTime, horaNoDiaSeguinte);
        QFETCH(bool, ativa);
        QFETCH(QString, esperado);
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        if (ativa) {
            ecf.Ativar();
            // The sale is made before the clock moves, so it belongs to Dia and leaves that day
            // open when the next one begins.
            venda(ecf, 10);
        } else {
            ecf.setPoweredOn(false);
        }
        // A default QTime is invalid and keeps the clock on the same day, but QTime(0, 0, 0) is
        // valid, so the midnight row does move it.
        if (horaNoDiaSeguinte.isValid())
            ecf.setClock(QDateTime(Dia.addDays(1), horaNoDiaSeguinte));
        EcfStation estacao(ecf, ini());
        auto prop = propriedade(nfce);
        estacao.setPropriedade(prop.get());
        // VerificaECF() is not called here: the state is asked of the printer just as the test
        // left it.
        QCOMPARE(estacao.VerificaEstadoECF(), esperado);
    }

    void estadoNaoFiscal()
    {
        EcfEmulator ecf(TPdvECFModelo::ecfDaruma, memoria());
        ecf.Ativar();
        // Makes sure the emulator has a non-fiscal receipt registered before one is opened;
        // otherwise a failure further down would be hard to place.
        const auto cnf = ecf.ComprovantesNaoFiscais();
        QVERIFY(!cnf.isEmpty());
        ecf.AbreNaoFiscal();
        EcfStation estacao(ecf, ini());
        // The text has no tilde here, unlike "NÃO INICIALIZADA"; the comparison is exact. No
        // settings row is given to the station, and the state must be found without it.
        QCOMPARE(estacao.VerificaEstadoECF(), QStringLiteral("NAO FISCAL"));
    }

    void impressoraEmLinha_data()
    {
        QTest::addColumn<bool>("ligada");
        QTest::addColumn<QString>("grandeTotal");
        QTest::addColumn<bool>("mesmaSerie");
        QTest::addColumn<bool>("permite");
        // Permission is refused only when all three conditions meet: the printer answers, the
        // grand total matches and the serial number matches. Each of the first three rows breaks
        // just one of them.
        QTest::newRow("desligada") << false << "10" << true << true;
        QTest::newRow("outro grande total") << true << "11" << true << true;
        QTest::newRow("outro numero de serie") << true << "10" << false << true;
        // The registered 10,004 has to count as equal to the printer's 10,00, so a difference
        // below one cent does not make it another printer.
        QTest::newRow("a cadastrada em linha") << true << "10,004" << true << false;
    }
    void impressoraEmLinha()
    {
        QFETCH(bool, ligada);
        QFETCH(QString, grandeTotal);
        QFETCH(bool, mesmaSerie);
        QFETCH(bool, permite);
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria());
        ecf.Ativar();
        // On a memory new to this row, this sale brings the grand total to exactly 10, the figure
        // the table is built around.
        venda(ecf, 10);
        TArquivoAuxiliar registro;
        registro.GrandeTotal = grandeTotal;
        // The serial number is read while the printer is still on; the power is cut only
        // afterwards, in the row that needs it.
        registro.NumeroSerie = mesmaSerie ? ecf.NumSerie() : QStringLiteral("OUTRA0000000000000001");
        ecf.setPoweredOn(ligada);
        MessageRecorder recorder;
        EcfStation estacao(ecf, ini());
        QCOMPARE(estacao.VerificaImpressoraEmLinha(registro), permite);
        // The message goes with the refusal alone; when permission is given, nothing may be shown,
        // not even for a printer that does not answer.
        QCOMPARE(recorder.texts(),
                 permite ? QStringList()
                         : QStringList{QStringLiteral(
                               "Para gerar nota fiscal de venda a consumidor o ECF deve estar Off-Line!")});
    }
};

PDV_TEST_GUILESS_MAIN(TstDmEcf)
#include "tst_dm_ecf.moc"
