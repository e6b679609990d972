// The station's SAT/MF-e wrapper against the SAT device emulator, the integrator's stand-in and a copy of
// the template database, each test in a data root of its own.
#include "cfeteste.h"

#include <sat/cfesat.h>

#include <platform/integrador/integradoremulator.h>
#include <platform/roots.h>
#include <platform/sat/satemuladorestado.h>

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <memory>

namespace {

// Holds both software-house CNPJs: the one semArquivoDaEstacao expects in production and the one
// mfeEmTeste expects in the test environment.
const TCFeSATInstalacao cfesatInstalacao{QStringLiteral("16716114000172"), QStringLiteral("11111111111111")};

// Picks the emulator's recorded calls of one command, in the order they were recorded, so last()
// is the newest. With nothing recorded the array is empty and its size is 0, which the refusal
// tests count on.
QJsonArray cfesatChamadas(const QString &comando)
{
    QJsonArray r;
    for (const QJsonValue &c : SatEmuladorEstado::le().value(QStringLiteral("chamadas")).toArray())
        if (c.toObject().value(QStringLiteral("comando")).toString() == comando)
            r.append(c);
    return r;
}

// Finds a named parameter in a request to the integrator. An empty value gives an empty string and
// a missing parameter gives "<ausente>", so the two can be told apart. For example,
// <Nome>idFila</Nome><Valor>7001</Valor> gives 7001. The name goes into the pattern unescaped, and
// no space is allowed between Nome and Valor.
QString cfesatValor(const QString &pedido, const QString &nome)
{
    const QRegularExpression re(QStringLiteral("<Nome>%1</Nome>(<Valor>(.*?)</Valor>|<Valor/>)").arg(nome));
    const auto m = re.match(pedido);
    return m.hasMatch() ? m.captured(2) : QStringLiteral("<ausente>");
}

// Searches the folder and its subfolders. A folder that does not exist gives an empty list, and
// the order is the iterator's own, not sorted.
QStringList cfesatArquivos(const QString &pasta, const QString &filtro)
{
    QStringList r;
    QDirIterator it(pasta, {filtro}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

} // namespace

// The tests follow one pattern: write the station file with estacao, script the emulators if
// needed, then build the wrapper. That order matters because the wrapper takes its settings from
// the file when it is constructed. Several tests build more than one wrapper to show what survives
// on disk.
class TstCFeSAT : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_raiz;
    // Path of the station file for the current test, set by init. The file itself does not exist
    // until estacao writes it.
    QString m_ini;

    // The data folder of the current test, under which the wrapper stores the receipts.
    QString dados() const { return TSistema::GetInstance()->GetPathDataSistema(); }

    // The station file with the emulator's library and activation code, plus the given keys.
    void estacao(const QList<QPair<QString, QString>> &chaves = {}, bool comDispositivo = true)
    {
        // Opens the file that may already be there, so a second call in one test adds to or
        // changes the earlier keys. cfeArmazenadoNoPapel uses this.
        TIniFile ini(m_ini);
        if (comDispositivo) {
            const QString dll = m_raiz->filePath(QStringLiteral("lib/SAT.DLL"));
            QDir().mkpath(QFileInfo(dll).path());
            // QFile::copy does not overwrite, so the library from an earlier call in the same test
            // has to go first.
            QFile::remove(dll);
            // SAT_EMULADOR must name the built emulator library. A failing QVERIFY leaves only
            // this helper: the test is marked as failed, but its remaining lines still run.
            QVERIFY(QFile::copy(qEnvironmentVariable("SAT_EMULADOR"), dll));
            ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("edtCaminhoDLLSAT_Text"), dll);
            ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("edtCodigoAtivacao_text"), QStringLiteral("12345678"));
            // 344 characters is also the length emissao expects of the QR code signature. The
            // single repeated letter makes the text easy to search for in the log.
            ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("EdtAssinaturaSwHouse_Text"), QString(344, QLatin1Char('S')));
        }
        // The test's own keys are written last, so they win over the ones set above.
        for (const auto &c : chaves)
            ini.WriteString(QStringLiteral("CFESAT"), c.first, c.second);
    }

    // Builds a wrapper the way most tests need it, without a logo or a report device. Session 0
    // leaves the numbering to the wrapper, and any other value goes out with its first request.
    // The letter in osf selects the tax regime.
    std::unique_ptr<TCFeSAT> wrapper(int sessao = 0, const QString &osf = QStringLiteral("M"))
    {
        auto w = std::make_unique<TCFeSAT>(*TSistema::GetInstance(), QStringLiteral("11222333000181"),
                                           QStringLiteral("123456789"), osf, QImage(), sessao, cfesatInstalacao);
        // Shortens the integrator's second to 100 milliseconds, so the test that waits for a reply
        // that does not come ends quickly.
        w->PdvIntegrador().ComandoIntegrador().MilissegundosPorSegundo = 100;
        return w;
    }

    // One shirt at 10.00, paid exactly in cash. The tests change only what they are about, mostly
    // the amount paid.
    static TCfeVenda vendaCamiseta()
    {
        TCfeVenda v;
        TCfeProduto p;
        p.nItem = 1;
        p.PRO_CCP = QStringLiteral("123");
        p.PRO_NOM = QStringLiteral("CAMISETA");
        p.PRO_CFI = QStringLiteral("61091000");
        p.SAT_CFO = QStringLiteral("5102");
        p.PRO_UND = QStringLiteral("UN");
        p.PRO_QTD = Currency(1);
        p.PRO_VLR = Currency(10);
        p.ICMS_CSOSN = csosn102;
        p.PIS_CST = pis01;
        p.PIS_vBC = Currency(10);
        // The sale states rates as percentages. The XML has them as fractions, so 1.65 here
        // becomes 0.0165 there, as emissao checks.
        p.PIS_pPIS = TestSupport::money(QStringLiteral("1.65"));
        p.COFINS_CST = cof01;
        p.COFINS_vBC = Currency(10);
        p.COFINS_pCOFINS = TestSupport::money(QStringLiteral("7.6"));
        v.Produtos << p;
        TCfePagto dinheiro;
        dinheiro.Forma = mpDinheiro;
        dinheiro.Valor = Currency(10);
        // A card administrator on a cash payment. emissao expects it to be left out of the XML.
        dinheiro.Admin = 5;
        v.Pagamento << dinheiro;
        return v;
    }

    // Starts the integrator emulator on its input and output folders. It has to be running before
    // the wrapper sends its first request, and the caller must keep the pointer for as long as
    // requests are made.
    std::unique_ptr<IntegradorEmulator> integrador()
    {
        auto e = std::make_unique<IntegradorEmulator>(PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Integrador\\Input\\")),
                                                      PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Integrador\\Output\\")));
        e->start();
        return e;
    }

    // Makes a complete validator reply around the given fields. The {sessao} token stays in the
    // text for the emulator to fill in, since the reply has to belong to the request that was
    // sent.
    static IntegradorEmulator::Resposta validador(const QString &campos)
    {
        IntegradorEmulator::Resposta r;
        // In this mode the text is the whole reply document. respostaFiscal uses the other mode,
        // where only the returned value is given.
        r.modo = IntegradorEmulator::Resposta::Modo::Bruta;
        r.texto = QStringLiteral("<Integrador><Identificador><Valor>{sessao}</Valor></Identificador><IntegradorResposta><Codigo>AP"
                                 "</Codigo></IntegradorResposta><Resposta>%1</Resposta></Integrador>").arg(campos);
        return r;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see one another's files.
    void init()
    {
        // Assigning the new folder destroys the previous one, and with it the files of the test
        // before.
        m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cfesat-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_raiz->filePath(QStringLiteral("dados/")).toUtf8());
        qputenv("PDV_USER_ROOT", m_raiz->filePath(QStringLiteral("usuario/")).toUtf8());
        // Has to come after the two environment variables, because the path is worked out from the
        // data root they set.
        m_ini = TCFeSATIni::Arquivo(*TSistema::GetInstance());
    }

    // Without a station file the wrapper must still come up, in production and with usable
    // defaults for the sale data and the printed receipt.
    void semArquivoDaEstacao()
    {
        QVERIFY(!QFile::exists(m_ini));
        auto w = wrapper();
        QVERIFY(!w->MFe());
        TPdvSATConfig &c = w->PdvSAT().Config;
        QCOMPARE(c.ide_tpAmb, taProducao);
        QCOMPARE(c.ide_numeroCaixa, 1);
        QVERIFY(c.EhUTF8());
        QCOMPARE(c.infCFe_versaoDadosEnt, 0.06);
        QCOMPARE(c.ide_CNPJ, cfesatInstalacao.CNPJSoftwareHouse);
        // The nine digits given to the constructor are padded with zeros on the left to twelve.
        QCOMPARE(c.emit_IE, QStringLiteral("000123456789"));
        TPdvSATExtratoFortes &f = w->PdvSATExtratoFortes();
        QCOMPARE(f.LarguraBobina, 302);
        QCOMPARE(f.MargemDireita, 2.0);
        QCOMPARE(f.MargemEsquerda, 2.0);
        QCOMPARE(f.MargemSuperior, 10.0);
        QCOMPARE(f.MargemInferior, 10.0);
        QCOMPARE(f.NumCopias, 1);
        QVERIFY(!f.MostraPreview);
        QCOMPARE(w->PdvSAT().Modelo(), satDinamico_stdcall);
        // Nothing was asked of a device.
        QVERIFY(!w->PdvSAT().Inicializado());
    }

    // The four letters fall into two groups: M and E are Simples Nacional, N and S the normal
    // regime.
    void regime_data()
    {
        QTest::addColumn<QString>("osf");
        QTest::addColumn<int>("regime");
        QTest::newRow("microempresa") << "M" << int(RTSimplesNacional);
        QTest::newRow("pequena empresa") << "E" << int(RTSimplesNacional);
        QTest::newRow("não optante") << "N" << int(RTRegimeNormal);
        QTest::newRow("acima do sublimite") << "S" << int(RTRegimeNormal);
    }

    void regime()
    {
        QFETCH(QString, osf);
        QFETCH(int, regime);
        // The temporary wrapper lives until the end of this full expression, so reading Config
        // through it is valid. A reference kept beyond the line would dangle.
        QCOMPARE(int(wrapper(0, osf)->PdvSAT().Config.emit_cRegTrib), regime);
    }

    // The environment key is a list index: 1 selects the test environment, and that also switches
    // the software-house CNPJ to the test one.
    void mfeEmTeste()
    {
        estacao({{QStringLiteral("ChkMFE_Checked"), QStringLiteral("1")}, {QStringLiteral("CbAmbienteCfe_ItemIndex"), QStringLiteral("1")},
                 {QStringLiteral("seNumeroCaixa_value"), QStringLiteral("7")}});
        auto w = wrapper();
        QVERIFY(w->MFe());
        QCOMPARE(w->PdvSAT().Config.ide_tpAmb, taHomologacao);
        QCOMPARE(w->PdvSAT().Config.ide_CNPJ, cfesatInstalacao.CNPJSoftwareHouseTeste);
        QCOMPARE(w->PdvSAT().Config.ide_numeroCaixa, 7);
    }

    void versaoDoLayout_data()
    {
        QTest::addColumn<bool>("informa");
        QTest::addColumn<double>("versao");
        QTest::newRow("dispositivo informa 00.07") << true << 0.07;
        QTest::newRow("dispositivo não informa") << false << 0.06;
    }

    // The data version starts at 0.06 and is replaced by the one the device states in its
    // operational status. If the status leaves that field empty, 0.06 stays.
    void versaoDoLayout()
    {
        QFETCH(bool, informa);
        QFETCH(double, versao);
        estacao();
        if (!informa) {
            // Builds a successful status reply of 28 fields separated by bars, with the session,
            // result code, message and serial number filled. The layout version is among the
            // fields left empty.
            QStringList f(28, QString());
            f[0] = QStringLiteral("{sessao}");
            f[1] = QStringLiteral("10000");
            f[2] = QStringLiteral("Resposta com Sucesso.");
            f[5] = QStringLiteral("900004019");
            // The script has to be in place before the query below, which is what makes the
            // wrapper ask for the status.
            SatEmuladorEstado::roteiro(QStringLiteral("ConsultarStatusOperacional"), f.join(QLatin1Char('|')));
        }
        auto w = wrapper();
        QVERIFY(w->ConsultarSAT());
        QCOMPARE(w->PdvSAT().Config.infCFe_versaoDadosEnt, versao);
    }

    // Covers who chooses the session number in MF-e mode: the caller for the first request, the
    // component afterwards.
    void sessaoMFe()
    {
        estacao({{QStringLiteral("ChkMFE_Checked"), QStringLiteral("1")}});
        // The caller's number goes with the first request; the next ones get their own.
        auto fixa = wrapper(57);
        // Goes to the inner component instead of the wrapper's own ConsultarSAT, so that each call
        // is one request and the number can be read after it.
        fixa->PdvSAT().Inicializar();
        fixa->PdvSAT().ConsultarSAT();
        QCOMPARE(fixa->PdvSAT().numeroSessao(), 57);
        fixa->PdvSAT().ConsultarSAT();
        QVERIFY(fixa->PdvSAT().numeroSessao() != 57);
        auto livre = wrapper(0);
        QSet<int> sessoes;
        for (int i = 0; i < 4; ++i) {
            livre->ConsultarSAT();
            sessoes << livre->PdvSAT().numeroSessao();
        }
        // Asks only for more than one distinct number in four queries, so a number that happens to
        // repeat does not fail the test.
        QVERIFY(sessoes.size() > 1);
    }

    // Follows the secrets from the station file to the device: stored in plain text by estacao,
    // encoded by the wrapper, decoded again for use and kept out of the log.
    void segredosCodificados()
    {
        estacao({{QStringLiteral("EdtChaveAcessoValidador_Text"), QStringLiteral("CHAVE-VALIDADOR")}});
        // Constructing the wrapper is what rewrites the file, so the checks below need no further
        // call.
        auto w = wrapper();
        // Written back encoded, readable by the owner only, and still the device's code.
        const QString guardado = TIniFile(m_ini).ReadString(QStringLiteral("CFESAT"), QStringLiteral("edtCodigoAtivacao_text"), {});
        QVERIFY(guardado.startsWith(QStringLiteral("{PWDEx}")));
        {
            QFile f(m_ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Reads the raw bytes, because going through the ini classes could hide how the key is
            // really stored.
            QVERIFY(!f.readAll().contains("CHAVE-VALIDADOR"));
        }
        // Masks the two read flags and expects neither to be set.
        QCOMPARE(QFile::permissions(m_ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(TCFeSATIni(*TSistema::GetInstance(), m_ini).segredo("EdtChaveAcessoValidador_Text"),
                 QStringLiteral("CHAVE-VALIDADOR"));
        // The device answers only if it gets the plain code, so this shows that the encoded text
        // is decoded before the call.
        QVERIFY(w->ConsultarSAT());
        QCOMPARE(w->pChaveZelto(), QString(344, QLatin1Char('S')));
        // A sale and a signature association both hand secrets to the library, which gives the log
        // its chance to leak them.
        QVERIFY(!w->EnviaCfe(w->carregaXML(vendaCamiseta())).startsWith(QStringLiteral("Erro")));
        w->AssociarAssinatura(QStringLiteral("11222333000181"));
        // Neither the activation code nor the application's signature reaches the device's log.
        QFile log(w->PdvSAT().ArqLOG);
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QByteArray linhas = log.readAll();
        // Shows that the log has the sale in it. Without this, the two checks that follow would
        // also pass on an empty log.
        QVERIFY(linhas.contains("EnviarDadosVenda"));
        // (the issuer's IE 000123456789 holds the same digits)
        QVERIFY(!QByteArray(linhas).replace("000123456789", "").contains("12345678"));
        // Looks for 40 letters instead of 344, so a shortened piece of the signature is found too.
        QVERIFY(!linhas.contains(QByteArray(40, 'S')));
    }

    // ---- stored receipts ----------------------------------------------------------------------

    void cfeArmazenadoEmPdf()
    {
        // Issues a real receipt first, then prints the stored file as a PDF with a new wrapper
        // that has no station file.
        estacao();
        auto emissor = wrapper();
        const QString xml = emissor->EnviaCfe(emissor->carregaXML(vendaCamiseta()));
        QVERIFY2(xml.contains(QStringLiteral("<CFe")), qPrintable(xml));
        // Stored under the data folder's SAT, split by the issuer's CNPJ and the month, prefix "AD".
        const QString pasta = dados() + QStringLiteral("SAT/11222333000181/") + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        const QStringList guardados = cfesatArquivos(pasta, QStringLiteral("AD*.xml"));
        QVERIFY2(guardados.size() >= 1, qPrintable(pasta));

        // Printing a stored file needs no device.
        QFile::remove(m_ini);
        const QString dir = m_raiz->filePath(QStringLiteral("email"));
        QDir().mkpath(dir);
        const QString arquivo = dir + QStringLiteral("/CFe123.xml");
        // The pattern takes a file whose name ends in a digit. The copy is called CFe123.xml, and
        // the PDF must get the same base name in the same folder.
        QVERIFY(QFile::copy(cfesatArquivos(pasta, QStringLiteral("AD*[0-9].xml")).value(0), arquivo));
        const QString pdf = dir + QStringLiteral("/CFe123.pdf");
        {
            // An older PDF is already in the way and has to be replaced. The block closes the file
            // before the wrapper writes to it.
            QFile velho(pdf);
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write("antigo");
        }
        auto w = wrapper();
        const Result<QString> r = w->ImprimeCfe(arquivo, true);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.value(), pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
        QVERIFY(!w->PdvSAT().Inicializado());
    }

    // On paper the station's receipt goes to the report device the program gave: the station file
    // chooses the preview, the printer and the copies; no PDF is made.
    void cfeArmazenadoNoPapel_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("saida");
        QTest::newRow("impressora") << "0" << "imprime";
        QTest::newRow("preview") << "1" << "mostra";
    }

    // Issues a receipt, then prints the stored file through a recorder that notes what would have
    // gone to paper or preview.
    void cfeArmazenadoNoPapel()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, saida);
        estacao();
        QString arquivo;
        {
            // The issuing wrapper is destroyed at the end of this block, before the second estacao
            // call removes and copies the library it was using.
            auto emissor = wrapper();
            QVERIFY(emissor->EnviaCfe(emissor->carregaXML(vendaCamiseta())).contains(QStringLiteral("<CFe")));
            const QString pasta = dados() + QStringLiteral("SAT/11222333000181/") + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
            arquivo = cfesatArquivos(pasta, QStringLiteral("AD*[0-9].xml")).value(0);
        }
        QVERIFY(!arquivo.isEmpty());
        estacao({{QStringLiteral("CbTipoImpCfe_ItemIndex"), tipo},
                 {QStringLiteral("CBLocalImpressaoCfe_Text"), QStringLiteral("Bobina")},
                 {QStringLiteral("seViasCfe_Value"), QStringLiteral("2")}});
        // Declared before the wrapper that receives its address, so it is destroyed after it.
        TestSupport::ReportRecorder dispositivo;
        // Built directly because the wrapper helper passes neither an ini path nor a report
        // device.
        TCFeSAT w(*TSistema::GetInstance(), QStringLiteral("11222333000181"), QStringLiteral("123456789"),
                  QStringLiteral("M"), QImage(), 0, cfesatInstalacao, m_ini, &dispositivo);
        const Result<QString> r = w.ImprimeCfe(arquivo, false);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // Success with an empty value: there is no PDF path to return when the receipt goes to a
        // device.
        QVERIFY(r.value().isEmpty());
        QCOMPARE(dispositivo.saidas.size(), 1);
        QCOMPARE(dispositivo.saidas.first().tipo, saida);
        // Printer and copies are checked only when printing, since the preview row leaves those
        // choices open.
        if (saida == QLatin1String("imprime")) {
            QCOMPARE(dispositivo.saidas.first().impressora, QStringLiteral("Bobina"));
            QCOMPARE(dispositivo.saidas.first().copias, 2);
        }
        const QStringList texto = dispositivo.ultimoTexto();
        QVERIFY(!texto.filter(QStringLiteral("CAMISETA")).isEmpty());
        // The values and the issuer the device filled reach the paper.
        const QString papel = texto.join(QLatin1Char('\n'));
        // The pattern does not cross a line break, so the label and the value 10,00 must be on the
        // same printed line.
        QVERIFY2(papel.contains(QRegularExpression(QStringLiteral("TOTAL R\\$[^\n]*10,00"))), qPrintable(papel));
        QVERIFY2(papel.contains(QStringLiteral("LOJA DE TESTE DO SAT LTDA")), qPrintable(papel));
        QVERIFY(!texto.filter(QStringLiteral("Zelto")).isEmpty());

        // A wrapper the program gave no device refuses paper instead of printing nothing.
        TCFeSAT semDispositivo(*TSistema::GetInstance(), QStringLiteral("11222333000181"), QStringLiteral("123456789"),
                               QStringLiteral("M"), QImage(), 0, cfesatInstalacao, m_ini);
        // This case is an exception and not a failed Result, so callers that print on paper have
        // to handle both.
        QVERIFY_THROWS_EXCEPTION(EPdvSATErro, semDispositivo.ImprimeCfe(arquivo, false));
    }

    // An unreadable or missing file comes back as a failed Result. The message names the file, and
    // no half-made PDF is left beside it.
    void cfeQueNaoCarrega()
    {
        const QString arquivo = m_raiz->filePath(QStringLiteral("CFe999.xml"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("isto não é um CF-e");
        }
        auto w = wrapper();
        const Result<QString> r = w->ImprimeCfe(arquivo, true);
        QVERIFY(!r.ok());
        QVERIFY(r.message().contains(arquivo));
        QVERIFY(!QFile::exists(m_raiz->filePath(QStringLiteral("CFe999.pdf"))));
        QVERIFY(!w->ImprimeCfe(m_raiz->filePath(QStringLiteral("naoexiste.xml")), true).ok());
    }

    // ---- MF-e POS payments ---------------------------------------------------------------------

    void pagamentoPOS_data()
    {
        // The register number is padded to at least three digits in the payment's origin: 7 gives
        // CAIXA-007, while 1234 is already longer and stays CAIXA-1234.
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<bool>("copia");
        QTest::newRow("caixa 7 com cópia") << "7" << "CAIXA-007" << true;
        QTest::newRow("caixa 1234 sem cópia") << "1234" << "CAIXA-1234" << false;
    }

    void pagamentoPOS()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, origem);
        QFETCH(bool, copia);
        estacao({{QStringLiteral("ChkMFE_Checked"), QStringLiteral("1")},
                 {QStringLiteral("seNumeroCaixa_value"), caixa},
                 {QStringLiteral("EdtChaveAcessoValidador_Text"), QStringLiteral("CHAVE-VALIDADOR")},
                 {QStringLiteral("EdtChaveRequisicao_Text"), QStringLiteral("CHAVE-REQUISICAO")},
                 {QStringLiteral("ChkSalvaXmlMFE_Checked"), copia ? QStringLiteral("1") : QStringLiteral("0")}});
        auto emulador = integrador();
        // The replies are used in the order they are queued: the first request gets an id, the
        // second a reply without one.
        emulador->roteiro(validador(QStringLiteral("<IDPagamento>5150</IDPagamento>")));
        emulador->roteiro(validador(QStringLiteral("<Mensagem>sem id</Mensagem>")));
        auto w = wrapper();
        TCfePagtoPOS pos;
        pos.SerialPOS = QStringLiteral("POS-77");
        pos.ValorPOS = Currency(150);
        // The return value is the id from the reply as a number, which MFEVerificarStatus and the
        // fiscal response later use to refer to the payment.
        QCOMPARE(w->MFEEnviarPagamento(pos), 5150);
        const QString pedido = emulador->pedidos().value(0);
        QCOMPARE(cfesatValor(pedido, QStringLiteral("OrigemPagamento")), origem);
        // The amount goes out with a point and two decimals, whatever the station's locale would
        // use.
        QCOMPARE(cfesatValor(pedido, QStringLiteral("ValorTotalVenda")), QStringLiteral("150.00"));
        QCOMPARE(cfesatValor(pedido, QStringLiteral("CodigoMoeda")), QStringLiteral("BRL"));
        QCOMPARE(cfesatValor(pedido, QStringLiteral("HabilitarMultiplosPagamentos")), QStringLiteral("true"));
        // The establishment carries the register number as configured, without the padding seen in
        // the origin.
        QCOMPARE(cfesatValor(pedido, QStringLiteral("Estabelecimento")), caixa);
        QCOMPARE(cfesatValor(pedido, QStringLiteral("chaveAcessoValidador")), QStringLiteral("CHAVE-VALIDADOR"));
        // A reply without an id gives 0.
        QCOMPARE(w->MFEEnviarPagamento(pos), 0);

        const QStringList copias = cfesatArquivos(PlatformRoots::mapWindowsPath(QStringLiteral("C:\\XML_MFE")), QStringLiteral("*.xml"));
        // With copies turned off there must be nothing in the usual folder, nor a request file
        // anywhere else under the test's root.
        if (!copia) {
            QVERIFY(copias.isEmpty());
            QVERIFY(cfesatArquivos(m_raiz->path(), QStringLiteral("EnviarPagamento*")).isEmpty());
            return;
        }
        QVERIFY(!copias.isEmpty());
        // The name carries eight digits and six digits, the date and time of the request.
        QVERIFY(QRegularExpression(QStringLiteral("/EnviarPagamento\\d{8}_\\d{6}\\.xml$")).match(copias.value(0)).hasMatch());
        QFile f(copias.value(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        QVERIFY(texto.contains("CAIXA-007"));
        // The copy keeps the request but not the two access keys, although the request really sent
        // did contain the validator key.
        QVERIFY(!texto.contains("CHAVE-VALIDADOR") && !texto.contains("CHAVE-REQUISICAO"));
    }

    // Asks for the state of payment 5150. The id and the CNPJ given to the wrapper's constructor
    // must both be in the request, and the reply's fields come back in an optional value.
    void verificaStatus()
    {
        estacao({{QStringLiteral("ChkMFE_Checked"), QStringLiteral("1")}});
        auto emulador = integrador();
        emulador->roteiro(validador(QStringLiteral("<CodigoPagamento>NSU9</CodigoPagamento><ValorPagamento>150</ValorPagamento>"
                                                   "<idFila>5150</idFila>")));
        auto w = wrapper();
        const auto r = w->MFEVerificarStatus(5150);
        QVERIFY(r);
        QCOMPARE(r->CodigoPagamento, QStringLiteral("NSU9"));
        QCOMPARE(cfesatValor(emulador->pedidos().value(0), QStringLiteral("idFila")), QStringLiteral("5150"));
        QCOMPARE(cfesatValor(emulador->pedidos().value(0), QStringLiteral("cnpj")), QStringLiteral("11222333000181"));
    }

    void respostaFiscal_data()
    {
        QTest::addColumn<bool>("segundaFalha");
        QTest::newRow("duas linhas respondidas") << false;
        QTest::newRow("a segunda sem resposta") << true;
    }

    // Reports an issued invoice to the integrator once per POS payment and stores each answer in
    // the matching instalment. The second row withholds one reply to show what is kept when the
    // run breaks off.
    void respostaFiscal()
    {
        QFETCH(bool, segundaFalha);
        estacao({{QStringLiteral("ChkMFE_Checked"), QStringLiteral("1")}});
        const QString banco = m_raiz->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        // Works on a copy of the template, so the inserts below do not touch it.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        FbDatabase db;
        FbConnectParams p;
        p.database = banco;
        p.password = QStringLiteral("masterkey");
        db.attach(p);
        // The sale comes first because the invoice points to it, and the instalments inserted
        // later do too.
        db.executeImmediate(QStringLiteral("insert into MOVIMENTO (MOV_COD) values (501)"));
        db.executeImmediate(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_MOV, NFS_NRO, NFS_CHA) values "
                                           "(9, 501, 321, '35260111222333000181599000040190000011234561')"));
        const char *const linhas[] = {
            "(501, 1, current_date, 3, 7001, 'NSU1', 'AUT1', 'VISA', 'REDE')",
            "(501, 2, current_date, 3, 0, 'NSU2', 'AUT2', 'MASTER', 'CIELO')",
            "(501, 3, current_date, 1, NULL, NULL, NULL, NULL, NULL)",
            "(501, 4, current_date, 3, 7004, 'NSU4', 'AUT4', 'ELO', 'STONE')",
        };
        {
            TCFe cfe;
            CfeTeste::venda(cfe);
            CfeTeste::emitido(cfe);
            // The prefix plus the same 44 digits that NFS_CHA holds, so the stored XML and the
            // invoice row agree on the key.
            cfe.infCFe.ID = QStringLiteral("CFe35260111222333000181599000040190000011234561");
            FbTransaction tr(db);
            // The XML is passed as a parameter, which spares escaping its quotes inside the SQL
            // text.
            FbStatement s(tr, QStringLiteral("insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (9, ?)"));
            s.setParam(0, QString::fromUtf8(cfe.GerarXML(false)));
            s.execute();
            // Committed before the wrapper runs, because other transactions do not see uncommitted
            // rows.
            tr.commit();
        }
        for (const char *l : linhas)
            db.executeImmediate(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_FPA, MOP_IDP, MOP_NSU, MOP_AUT, "
                                               "MOP_BDN, MOP_ADQ) values ") + QLatin1String(l));
        auto emulador = integrador();
        IntegradorEmulator::Resposta r;
        r.modo = IntegradorEmulator::Resposta::Modo::Retorno;
        r.texto = QStringLiteral("IDR-1");
        emulador->roteiro(r);
        if (!segundaFalha) {
            r.texto = QStringLiteral("IDR-4");
            emulador->roteiro(r);
        }
        auto w = wrapper();
        try {
            w->MFERespostaFiscal(db, 9);
            // This check and the one in the handler work as a pair: the call must return normally
            // in the first row and throw in the second.
            QVERIFY(!segundaFalha);
        } catch (const EComandoIntegradorException &e) {
            QVERIFY(segundaFalha);
            QCOMPARE(e.message(), QStringLiteral("Sem Resposta do Integrador"));
        }
        // Only the lines with a POS payment id were answered; the line with id 0 sent nothing.
        QVERIFY(emulador->pedidos().size() >= 2);
        QCOMPARE(cfesatValor(emulador->pedidos().value(0), QStringLiteral("idFila")), QStringLiteral("7001"));
        QCOMPARE(cfesatValor(emulador->pedidos().value(0), QStringLiteral("Bandeira")), QStringLiteral("VISA"));
        QCOMPARE(cfesatValor(emulador->pedidos().value(0), QStringLiteral("NumeroDocumento")), QStringLiteral("321"));
        QCOMPARE(cfesatValor(emulador->pedidos().value(1), QStringLiteral("idFila")), QStringLiteral("7004"));
        // A missing parameter would come back as "<ausente>", which is nine characters, so the
        // limit of 20 rules that out as well as an empty text.
        QVERIFY(cfesatValor(emulador->pedidos().value(0), QStringLiteral("ImpressaoFiscal")).size() > 20);

        FbTransaction tr(db, true, true);
        FbStatement q(tr, QStringLiteral("select MOP_NRO, MOP_IDR from MOVIMENTOPARCELAS where MOP_MOV = 501 order by MOP_NRO"));
        q.execute();
        QStringList idr;
        while (q.next())
            idr << (q.isNull(1) ? QStringLiteral("-") : q.value(1).toString());
        q.close();
        tr.commit();
        // IDR-1 is there even when the second request failed, so the first answer was already
        // committed when the exception came out. Repeating the call after a failure therefore
        // starts with some lines already filled.
        QCOMPARE(idr, (QStringList{QStringLiteral("IDR-1"), QStringLiteral("-"), QStringLiteral("-"),
                                   segundaFalha ? QStringLiteral("-") : QStringLiteral("IDR-4")}));
    }

    // ---- emission -------------------------------------------------------------------------------

    void emissao()
    {
        // Follows one sale from the application's XML to the issued CF-e, checking first what the
        // wrapper writes and then what the device adds.
        estacao();
        auto w = wrapper();
        TCfeVenda venda = vendaCamiseta();
        // Paying 15 for a sale of 10 makes the device work out the change of 5.00 that is checked
        // below.
        venda.Pagamento.first().Valor = Currency(15);
        const QString xml = w->carregaXML(venda);
        QVERIFY2(xml.contains(QStringLiteral("<pPIS>0.0165</pPIS>")), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<pCOFINS>0.0760</pCOFINS>")));
        QVERIFY(!xml.contains(QStringLiteral("cAdmC")));
        QVERIFY(xml.contains(QStringLiteral("<numeroCaixa>001</numeroCaixa>")));
        const QString emitido = w->EnviaCfe(xml);
        QVERIFY2(!emitido.startsWith(QStringLiteral("Erro")), qPrintable(emitido));
        // The sale went in the data version the device reports.
        const QJsonArray enviados = cfesatChamadas(QStringLiteral("EnviarDadosVenda"));
        // The second recorded argument is the sale's XML. carregaXML ran before the device was
        // queried, so the version in it must have been updated on sending.
        QVERIFY(enviados.last().toObject().value(QStringLiteral("argumentos")).toArray().at(1).toString().contains(
            QStringLiteral("versaoDadosEnt=\"0.07\"")));
        // What the device fills: item values and taxes, totals, change, issuer, signatures.
        for (const char *parte : {"<vProd>10.00</vProd>", "<vItem>10.00</vItem>", "<vPIS>0.17</vPIS>", "<vCOFINS>0.76</vCOFINS>",
                                  "<ICMSTot><vICMS>0.00</vICMS><vProd>10.00</vProd><vDesc>0.00</vDesc><vPIS>0.17</vPIS>"
                                  "<vCOFINS>0.76</vCOFINS>",
                                  "</ICMSTot><vCFe>10.00</vCFe>", "<vTroco>5.00</vTroco>", "<xNome>", "<enderEmit>",
                                  "<cRegTrib>1</cRegTrib>", "<SignatureValue>", "<X509Certificate>"})
            QVERIFY2(emitido.contains(QLatin1String(parte)), parte);
        // Both helpers work on the text alone and are called on the class. GetChaveXML keeps the
        // "CFe" prefix, and a text cut off inside the tag gives an empty key.
        QCOMPARE(TCFeSAT::LerTag(QStringLiteral("assinaturaQRCODE"), emitido).size(), 344);
        QVERIFY(!w->GetChaveXML(QStringLiteral("infCFe"), emitido).isEmpty());
        QVERIFY(w->GetChaveXML(QStringLiteral("infCFe"), emitido).startsWith(QStringLiteral("CFe")));
        QCOMPARE(TCFeSAT::LerTag(QStringLiteral("numeroCaixa"), emitido), QStringLiteral("001"));
        QCOMPARE(TCFeSAT::GetChaveXML(QStringLiteral("infCFe"), QStringLiteral("<CFe><infCFe")), QString());
    }

    // An empty script means the emulator answers by itself. The last column counts the sales that
    // reached the device: 0 if the first query already fails, 1 if the device refuses the sale.
    void emissaoRecusada_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("venda");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<bool>("versaoInformada");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<int>("vendas");
        QTest::newRow("SAT inacessível") << "{sessao}|04000|sem resposta" << "" << "10" << true
                                         << "Erro: SAT inacessível, tente novamente!" << 0;
        QTest::newRow("assinatura inválida") << "" << "{sessao}|06010|1222|Erro de validação do conteúdo.|||" << "10" << true
                                             << "Erro: Assinatura do Aplicativo Comercial não é válida" << 1;
        // 9.99 against a total of 10.00, one cent short. The emulator finds this itself, without a
        // scripted reply.
        QTest::newRow("pagamento menor que o total")
            << "" << "" << "9.99" << true
            << "Erro: Valor total do CF-e-SAT maior que o somatório dos valores de Meio de Pagamento empregados em seu pagamento"
            << 1;
        QTest::newRow("versão que o SAT não recebe") << "" << "" << "10" << false
                                                      << "Erro: Versão do leiaute do arquivo de entrada do SAT não é válida" << 1;
    }

    // Each refusal must come back as a text starting with "Erro: ". emissao and the other callers
    // tell success from failure by that prefix.
    void emissaoRecusada()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, venda);
        QFETCH(QString, pago);
        QFETCH(bool, versaoInformada);
        QFETCH(QString, resultado);
        QFETCH(int, vendas);
        estacao();
        if (!consulta.isEmpty())
            SatEmuladorEstado::roteiro(QStringLiteral("ConsultarSAT"), consulta);
        if (!venda.isEmpty())
            SatEmuladorEstado::roteiro(QStringLiteral("EnviarDadosVenda"), venda);
        if (!versaoInformada) {
            // A status without the layout version: the sale goes in the default 0.06.
            QStringList f(28, QString());
            // Code 10000 makes this a successful status, so the sale goes ahead and it is the
            // device that turns down the version.
            f[0] = QStringLiteral("{sessao}");
            f[1] = QStringLiteral("10000");
            f[2] = QStringLiteral("Resposta com Sucesso.");
            SatEmuladorEstado::roteiro(QStringLiteral("ConsultarStatusOperacional"), f.join(QLatin1Char('|')));
        }
        TCfeVenda v = vendaCamiseta();
        v.Pagamento.first().Valor = TestSupport::money(pago);
        auto w = wrapper();
        QCOMPARE(w->EnviaCfe(w->carregaXML(v)), resultado);
        QCOMPARE(cfesatChamadas(QStringLiteral("EnviarDadosVenda")).size(), vendas);
        // A refused sale issues nothing.
        QCOMPARE(SatEmuladorEstado::le().value(QStringLiteral("ultimoCFe")).toInt(), 0);
    }

    // Cancels a receipt from its stored file. The wrapper that cancels is not the one that issued,
    // so nothing it needs may live only in memory.
    void cancelamento()
    {
        estacao();
        auto w = wrapper();
        QVERIFY(!w->EnviaCfe(w->carregaXML(vendaCamiseta())).startsWith(QStringLiteral("Erro")));
        // EnviaCfe leaves the stored file's name in the component's document, and the cancellation
        // starts from that path.
        const QString arquivo = w->PdvSAT().CFe.NomeArquivo;
        QVERIFY2(QFile::exists(arquivo), qPrintable(arquivo));
        const QString cancelado = wrapper()->CancelaCfe(arquivo);
        QVERIFY2(cancelado.contains(QStringLiteral("<CFeCanc")), qPrintable(cancelado));
        QCOMPARE(cfesatArquivos(dados() + QStringLiteral("SAT"), QStringLiteral("ADC*.xml")).isEmpty(), false);
        // A missing file is reported as text with the usual prefix and not as an exception.
        QVERIFY(wrapper()->CancelaCfe(m_raiz->filePath(QStringLiteral("naoexiste.xml"))).startsWith(QStringLiteral("Erro: ")));
    }

    // A cUF of 0 marks the rows that must be refused. Lower case is one of them, so the state is
    // compared exactly as given.
    void ativacao_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<int>("cUF");
        QTest::newRow("SC") << "SC" << 42;
        QTest::newRow("CE") << "CE" << 23;
        QTest::newRow("UF desconhecida recusada") << "XX" << 0;
        QTest::newRow("minúsculas recusadas") << "sc" << 0;
    }

    void ativacao()
    {
        QFETCH(QString, uf);
        QFETCH(int, cUF);
        estacao();
        auto w = wrapper();
        const Result<QString> r = w->AtivarSat(QStringLiteral("11222333000181"), uf);
        const QJsonArray chamadas = cfesatChamadas(QStringLiteral("AtivarSAT"));
        // The refusal happens before the library is called, so the emulator must have no
        // activation on record.
        if (cUF == 0) {
            QVERIFY(!r.ok());
            QVERIFY(chamadas.isEmpty());
            return;
        }
        QVERIFY(r.ok());
        QCOMPARE(chamadas.size(), 1);
        const QJsonArray args = chamadas.at(0).toObject().value(QStringLiteral("argumentos")).toArray();
        // The recorded arguments are texts, so the state's number is compared as a string: SC must
        // arrive as 42.
        QVERIFY2(args.contains(QString::number(cUF)), qPrintable(QJsonDocument(args).toJson()));
    }

    // The status text separates its lines with a lone carriage return. A line feed anywhere in it
    // is an error, so anyone changing the text has to keep that.
    void status()
    {
        estacao();
        auto w = wrapper();
        const QString s = w->ConsultarStatus();
        QVERIFY2(s.startsWith(QStringLiteral("Status operacional \r\rNúmero de série: 900004019\r")), qPrintable(s));
        QVERIFY(s.contains(QStringLiteral("Versão layout: 00.07\r")));
        QVERIFY(!s.contains(QLatin1Char('\n')));
        QVERIFY(w->MFEAtivo());
    }

    void lerTagInvalido()
    {
        // The recorder has to exist before the call to catch the message. The text breaks off
        // inside a tag, so LerTag reports it and returns an empty string, even though the wanted
        // tag appears complete before the break.
        MessageRecorder gravador;
        QCOMPARE(TCFeSAT::LerTag(QStringLiteral("x"), QStringLiteral("<a><x>1</x><b")), QString());
        QVERIFY(!gravador.texts().isEmpty());
    }
};

// Uses the full main and not the guiless one, since these tests render receipts and catch
// messages. The moc include has to follow because the class is defined in this .cpp file.
PDV_TEST_MAIN(TstCFeSAT)
#include "tst_cfesat.moc"
