// The NF-e's main road against the authority's stand-in: signing with the CSRT hash, the
// synchronous send with its recipient file, the send for a receipt and its query, the situation
// query, and the recipient nfeProc built from the logs through the reference files.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/sefazstub.h>
#include <tests/support/smtpsink.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <functional>

namespace nfe {

namespace {

// The action constants below are built from this one during start-up. Constants of one source file
// are initialised in written order, so it has to stay above them.
const QString kEnvNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kEnvEnvio = kEnvNs + QStringLiteral("/wsdl/NfeAutorizacao4/NfeAutorizacaoLote");
const QString kEnvRecibo = kEnvNs + QStringLiteral("/wsdl/NFeRetAutorizacao4/NFeRetAutorizacao4");
const QString kEnvConsulta = kEnvNs + QStringLiteral("/wsdl/NfeConsulta4/nfeConsultaNF");
// Fifteen digits, the length ConsultarRecibo demands. The refusal test cuts it to fourteen with
// left(14).
const QString kEnvNRec = QStringLiteral("351000000000001");

// Runs the call and hands back the text of the exception it raised, or an empty string when
// nothing was raised. A table row with an empty message therefore means that the call must
// succeed.
QString envFalha(const std::function<void()> &f)
{
    return nfenotateste::falha(f);
}

QString envLe(const QString &arquivo)
{
    return nfenotateste::le(arquivo);
}

QString envChave(int nNF)
{
    return nfenotateste::chave(nNF);
}

QString envNota(int nNF, bool respTec = true, const QString &id = {})
{
    return nfenotateste::nota(nNF, respTec, id);
}

// A protocol of the key as the authority writes it.
QString envProt(const QString &chave, const QString &cStat, const QString &digVal)
{
    // The protocol number ends in characters 40 to 42 of the key, the last three digits of its
    // numeric code. For note 123 that gives 135240000000123, fifteen digits. All the values go in
    // through one arg call, so a percent sign inside a value is not taken for another placeholder.
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2024-05-02T10:01:00-03:00</dhRecbto><nProt>135240000000%2</nProt>"
                          "<digVal>%3</digVal><cStat>%4</cStat><xMotivo>Motivo %4</xMotivo></infProt></protNFe>")
        .arg(chave, chave.mid(40, 3), digVal, cStat);
}

// The same cStat goes into the outer reply and into the protocol nested in it, so the two cannot
// disagree. The digest is the caller's choice: the note's own DigestValue makes the reply match
// the logged note, another one makes it differ.
QString envSituacao(const QString &chave, const QString &cStat, const QString &digVal)
{
    return QStringLiteral(
               "<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
               "<cStat>%2</cStat><xMotivo>Motivo</xMotivo><cUF>35</cUF>"
               "<dhRecbto>2024-05-02T10:02:00-03:00</dhRecbto><chNFe>%3</chNFe>%4</retConsSitNFe>")
        .arg(kEnvNs, cStat, chave, envProt(chave, cStat, digVal));
}

} // namespace

// One SEFAZ stub and one mail sink serve the whole class and are not recreated between tests. The
// tests that send use note numbers of their own, because a number the authority has already
// authorised comes back as 204 and no longer as 100.
class TstZovNFeEnvio : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeenvio-XXXXXX")};
    // Declared after the temporary folder, so the stub and the sink are destroyed before the
    // folder is deleted; members go in reverse order of declaration.
    std::unique_ptr<SefazStub> m_sefaz;
    std::unique_ptr<SmtpSink> m_sink;

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // The closing slash belongs to the value here and in dest(): callers append the bare file name
    // straight to it.
    QString pastaLog() const { return p(QStringLiteral("log/")); }
    QString dest() const { return p(QStringLiteral("xmldest/")); }
    // The filter matches anywhere in the name and the result is sorted by name. "env-lot" does not
    // pick up "env-sinc-lot", so the two kinds of send can be counted apart. A folder that does
    // not exist, as after init(), gives an empty list.
    QStringList logs(const QString &filtro) const
    {
        return QDir(pastaLog()).entryList({QLatin1Char('*') + filtro + QLatin1Char('*')}, QDir::Files, QDir::Name);
    }

    // Called by each test on its fresh component, always over the same folder. The state decides
    // which services the component talks to; "AN" is used to reach the refusal of a batch without
    // indSinc.
    void configura(TzovNFe &c, const QString &uf = QStringLiteral("SP"))
    {
        nfenotateste::configura(c, *m_sefaz, m_dir.path(), uf);
        // The DANFE of the mail from the program's templates.
        const QDir modelos(TestSupport::buildPath("PDV_DANFE_MODELOS"));
        // QFile::copy creates no folders, so the path has to exist first. It does not overwrite
        // either: from the second test on the copies simply fail and the templates already there
        // are used.
        QDir().mkpath(p(QStringLiteral("Templates/vm60/Danfe")));
        for (const QString &m : modelos.entryList({QStringLiteral("*.rtm")}))
            QFile::copy(modelos.filePath(m), p(QStringLiteral("Templates/vm60/Danfe/")) + m);
    }
    // The shared checker answers with an empty string when the signature holds, otherwise with the
    // reason. QVERIFY2 returns from this helper and not from the test that called it, so the test
    // runs on with the failure already recorded.
    static void confereAssinatura(const QString &assinada, const QString &arquivo)
    {
        const QString falha = nfenotateste::confereAssinatura(assinada, arquivo);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
    }
    static void confereEsquema(const QString &xml, const QString &xsd)
    {
        const QString falha = nfenotateste::confereEsquema(xml, xsd);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
    }

private slots:
    // Runs once, ahead of all the tests. The shop's folder is prepared first because the
    // components configured later read from it, and both servers must be listening before a test
    // asks for their address or port.
    void initTestCase()
    {
        const QString falha = nfenotateste::preparaLoja(m_dir.path());
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        m_sefaz = std::make_unique<SefazStub>();
        // The authority judges the fixture's notes on their own day.
        m_sefaz->autoridade().defineRelogio(QDateTime(QDate(2024, 5, 2), QTime(12, 0)));
        QVERIFY(m_sefaz->start());
        // Pins the fixture's key. After state 35, month 2405, the CNPJ, model 55 and series 001
        // come number 000000123, emission type 1, code 00000123 and the check digit. The modulo 11
        // sum of the first 43 digits is 350, which leaves 9, and 11 - 9 gives the final 2.
        QCOMPARE(envChave(123), QStringLiteral("35240511222333000181550010000001231000001232"));
        m_sink =
            std::make_unique<SmtpSink>(p(QStringLiteral("smtp")), QStringLiteral("loja"), QStringLiteral("senha-smtp"));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
    }
    // Runs before each test and each data row. Logs and recipient files start empty, so counts and
    // existence checks speak of the current row alone. A canned send reply from an earlier test is
    // dropped here; the situation query's is not, so the test that sets one hands it back itself.
    void init()
    {
        QDir(pastaLog()).removeRecursively();
        QDir(dest()).removeRecursively();
        m_sefaz->respostaDaAutoridade(kEnvEnvio);
    }

    // ---- signing --------------------------------------------------------------------------------

    void assinaturaRecusada_data()
    {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("csrt");
        QTest::addColumn<QString>("mensagem");
        // Notes 500 to 550, which is 51 of them, one above the limit of 50 that the message names.
        QString lote51;
        for (int i = 0; i < 51; ++i)
            lote51 += envNota(500 + i);
        // Thirty-six characters, a length the signing accepts. The rows below cut it to 35 to
        // provoke the refusal.
        const QString valida = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
        QTest::newRow("vazio") << QString() << QString() << "XML informado está vazio ou inválido";
        // Not empty and well formed, so it passes the first check and stops at the search for
        // notes.
        QTest::newRow("sem nota") << "<NFe/>" << QString() << "Não foi possível encontrar notas fiscais no arquivo";
        QTest::newRow("51 notas") << lote51 << QString() << "O Lote não pode possuir mais de 50 notas.";
        // The Id keeps 44 characters after "NFe" and only the last one is a letter, so the length
        // is right and the digits rule has to catch it.
        QTest::newRow("Id com letra") << envNota(123, true,
                                                 QStringLiteral("NFe3524051122233300018155001000000123100000123A"))
                                      << valida
                                      << "Chave inválida, a chave deve conter apenas números, e conter 44 caracteres";
        QTest::newRow("CSRT de 35 com infRespTec")
            << envNota(123) << valida.left(35) << "aCSRT inválida para gerar a HashCSRT.";
        // The same short CSRT is accepted here: its length matters only when the note has an
        // infRespTec group to receive the hash. The empty message expects no exception.
        QTest::newRow("CSRT de 35 sem infRespTec") << envNota(123, false) << valida.left(35) << QString();
    }
    void assinaturaRecusada()
    {
        QFETCH(QString, lote);
        QFETCH(QString, csrt);
        QFETCH(QString, mensagem);
        TzovNFe c;
        configura(c);
        // Set for all the rows, so the CSRT itself is the part of the pair that varies.
        c.IdCSRT = QStringLiteral("01");
        c.CSRT = csrt;
        QCOMPARE(envFalha([&] { c.AssinarNota(lote); }), mensagem);
    }

    // The expected hash belongs to this CSRT together with the key of note 123, since hashCSRT is
    // the Base64 of a SHA-1 over both. Changing the CSRT, or anything that enters the key, changes
    // the expected text.
    void assinaturaComCsrt()
    {
        TzovNFe c;
        configura(c);
        c.IdCSRT = QStringLiteral("01");
        c.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
        // The line break between the notes is deliberate: the checks below want it gone from the
        // signed result. The second note has no infRespTec, which is why exactly one idCSRT may
        // appear.
        const QString assinada = c.AssinarNota(envNota(123) + QStringLiteral("\r\n") + envNota(124, false));
        QVERIFY2(assinada.contains(QStringLiteral("<fone>11999999999</fone><idCSRT>01</idCSRT>"
                                                  "<hashCSRT>XnC28nZjO9s97+mHY8i5g6NtldE=</hashCSRT></infRespTec>")),
                 qPrintable(assinada));
        // Joined with nothing between them, each one line, the note without infRespTec unchanged.
        QVERIFY(assinada.contains(QStringLiteral("</NFe><NFe")));
        QVERIFY(!assinada.contains(QLatin1Char('\n')) && !assinada.contains(QLatin1Char('\r')));
        QCOMPARE(assinada.count(QStringLiteral("<idCSRT>")), 1);
        QVERIFY(!assinada.contains(QStringLiteral("º")));
        // The 6 is the length of "</NFe>", so the cut keeps the closing tag. The schema describes
        // a single note, hence the split before it is checked.
        const QString primeira = assinada.left(assinada.indexOf(QStringLiteral("</NFe>")) + 6);
        confereEsquema(primeira, QStringLiteral("nfe_v4.00.xsd"));
        confereAssinatura(primeira, p(QStringLiteral("assinada.xml")));
        // With nothing between the notes, whatever follows the first is exactly the second. Its
        // signature has to hold by itself as well.
        confereAssinatura(assinada.mid(primeira.size()), p(QStringLiteral("assinada2.xml")));
    }

    // ---- synchronous send -----------------------------------------------------------------------

    void envioSincronoRecusado_data()
    {
        QTest::addColumn<int>("manual");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<int>("notas");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("manual 5.0") << int(
            vm50) << "SP" << 1 << "Só é possível fazer o envio síncrono de NF-e com versão manual 5.0a ou superior.";
        QTest::newRow("duas notas") << int(vm60) << "SP" << 2
                                    << "O lote de notas para envio síncrono deve conter somente uma NF-e";
        // With zero notes the batch is an empty string and nothing is signed.
        QTest::newRow("lote vazio") << int(vm60) << "SP" << 0 << "Favor preencher o parâmetro aLoteNota";
        QTest::newRow("ambiente nacional sem indSinc")
            << int(vm60) << "AN" << 1
            << "O lote de envio desta UF não possui indSinc: o envio síncrono não é possível.";
    }
    void envioSincronoRecusado()
    {
        QFETCH(int, manual);
        QFETCH(QString, uf);
        QFETCH(int, notas);
        QFETCH(QString, mensagem);
        TzovNFe c;
        configura(c, uf);
        // Two notes are signed whenever a batch is needed. The row asking for one takes the text
        // up to the first closing tag, so one and two notes come out of the same signing.
        const QString assinada = notas == 0 ? QString() : c.AssinarNota(envNota(130) + envNota(131));
        const QString lote = notas == 1 ? assinada.left(assinada.indexOf(QStringLiteral("</NFe>")) + 6) : assinada;
        // Changed after the signing, so the batch is signed under the configured manual and the
        // refusal can come from the send alone.
        c.SetVersaoManual(TVersaoManual(manual));
        const int antes = m_sefaz->requests().size();
        QCOMPARE(envFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), lote, false); }), mensagem);
        // An unchanged count shows that the batch was refused before any request left.
        QCOMPARE(m_sefaz->requests().size(), antes);
    }

    // No canned reply here: the stub's authority judges the note and enters it in its ledger,
    // which is what makes the second send a duplicate.
    void envioSincronoAutorizadoEDuplicado()
    {
        TzovNFe c;
        configura(c);
        const QString chave = envChave(140);
        QStringList escritos;
        c.OnXmlDestinatario = [&](const QString &f) { escritos << f; };
        const QString nota = c.AssinarNota(envNota(140));
        const QString retorno = c.EnviarNFSincrono(QStringLiteral("1"), nota, false);
        // Read inside infProt because the batch has a cStat of its own in the reply; a plain
        // search could find that one first.
        QCOMPARE(GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("cStat"), retorno), QStringLiteral("100"));
        QVERIFY(m_sefaz->requests().constLast().body.contains("<indSinc>1</indSinc>"));
        const QString proc = envLe(dest() + chave + QStringLiteral("-nfe.xml"));
        QVERIFY2(proc.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"")),
                 qPrintable(proc));
        confereEsquema(proc, QStringLiteral("procNFe_v4.00.xsd"));
        // The digest of the signed note must appear in the built file, which ties the file to this
        // very signature.
        QVERIFY(proc.contains(GetValorTag(QStringLiteral("DigestValue"), nota)));
        // The callback was given the path exactly once. The file with the bare key as its name,
        // the reference to the send log, is gone once the nfeProc exists.
        QCOMPARE(escritos, QStringList{dest() + chave + QStringLiteral("-nfe.xml")});
        QVERIFY(!QFileInfo::exists(dest() + chave));
        bool noLivro = false;
        for (const auto &a : m_sefaz->autoridade().autorizadas())
            noLivro = noLivro || a.chave == chave;
        QVERIFY(noLivro);

        // The same number again: the authority refuses it as a duplicate; logs only.
        QFile::remove(dest() + chave + QStringLiteral("-nfe.xml"));
        // The log count is taken just before the second send, so exactly one more reply must be
        // logged. The nfeProc was deleted above, so finding it again would mean that the duplicate
        // had written it.
        const int respostas = logs(QStringLiteral("env-sinc-ret")).size();
        const QString duplicada = c.EnviarNFSincrono(QStringLiteral("1"), nota, false);
        QCOMPARE(GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("cStat"), duplicada),
                 QStringLiteral("204"));
        QCOMPARE(logs(QStringLiteral("env-sinc-ret")).size(), respostas + 1);
        QVERIFY(!QFileInfo::exists(dest() + chave + QStringLiteral("-nfe.xml")));
        // A note the authority refuses is not a file failure, so this stays empty.
        QVERIFY(c.FalhaArquivoDestinatario().isEmpty());
    }

    // A reply that is not XML raises and keeps the send log and the key's reference; a situation
    // query whose digest differs writes the "Erro-" file and keeps the reference; the one that
    // matches then builds the note's file.
    void respostaPerdidaRecuperadaPelaConsulta()
    {
        // The three calls below share one component and one recipient folder; the reference left
        // by the failed send is what links them, so their order matters.
        TzovNFe c;
        configura(c);
        const QString chave = envChave(150);
        const QString nota = c.AssinarNota(envNota(150));
        // An unclosed tag, so the reply cannot be parsed as XML although the HTTP exchange itself
        // works.
        m_sefaz->respostaBruta(kEnvEnvio, "<html>gateway");
        const QString falha = envFalha([&] { c.EnviarNFSincrono(QStringLiteral("1"), nota, false); });
        QVERIFY2(falha.startsWith(QStringLiteral("Erro ao enviar NF-e (síncrono): ")), qPrintable(falha));
        QCOMPARE(logs(QStringLiteral("env-sinc-lot")).size(), 1);
        // The reference is a file named by the key. Its content is "env-lot=" followed by the name
        // of the send log, which is how a later query finds the note that was sent.
        QCOMPARE(envLe(dest() + chave), QStringLiteral("env-lot=") + logs(QStringLiteral("env-sinc-lot")).constFirst());

        const QString digest = GetValorTag(QStringLiteral("DigestValue"), nota);
        // Authorised, but under a digest other than the note's, so the logged note and the
        // protocol do not belong together.
        m_sefaz->resposta(kEnvConsulta, envSituacao(chave, QStringLiteral("100"), QStringLiteral("b3V0cm8=")));
        c.ConsultarNF(chave);
        QVERIFY(envLe(dest() + QStringLiteral("Erro-") + chave)
                    .startsWith(QStringLiteral("O digVal encontrado no Xml de Envio ") + digest));
        QVERIFY(!QFileInfo::exists(dest() + chave + QStringLiteral("-nfe.xml")));
        QVERIFY(QFileInfo::exists(dest() + chave));

        // The same query with the note's own digest. The reference has survived the mismatch, so
        // the log can still be found and joined with this protocol.
        m_sefaz->resposta(kEnvConsulta, envSituacao(chave, QStringLiteral("100"), digest));
        c.ConsultarNF(chave);
        confereEsquema(envLe(dest() + chave + QStringLiteral("-nfe.xml")), QStringLiteral("procNFe_v4.00.xsd"));
        QVERIFY(!QFileInfo::exists(dest() + chave));
        // init() restores the send alone, so the query's answer goes back to the authority here.
        m_sefaz->respostaDaAutoridade(kEnvConsulta);
    }

    // The authority authorised the note, but its file cannot be written: the reply comes back
    // with the protocol and the failure is told apart.
    void arquivoQueFalhaNaoPerdeOProtocolo()
    {
        TzovNFe c;
        configura(c);
        const QString chave = envChave(160);
        // A folder takes the place of the file, so opening that path for writing fails. init()
        // removes it with the rest of the recipient folder before the next test.
        QVERIFY(QDir().mkpath(dest() + chave + QStringLiteral("-nfe.xml")));
        const QString retorno = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(envNota(160)), false);
        QCOMPARE(GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("cStat"), retorno), QStringLiteral("100"));
        QVERIFY(!GetValorTag(QStringLiteral("nProt"), retorno).isEmpty());
        // The failure is reported here and not by an exception, so the caller still receives the
        // protocol. The reference stays behind, the same kind from which the lost reply's note is
        // built.
        QVERIFY(!c.FalhaArquivoDestinatario().isEmpty());
        QVERIFY(QFileInfo::exists(dest() + chave));
    }

    // ---- send for a receipt ---------------------------------------------------------------------

    void referenciaDoRecibo_data()
    {
        QTest::addColumn<QString>("nRec");
        QTest::addColumn<bool>("salvarLogs");
        QTest::addColumn<bool>("referencia");
        QTest::newRow("recibo de 15 dígitos") << kEnvNRec << true << true;
        // With the logs off there is no log for a reference to name, so none is written.
        QTest::newRow("logs desligados") << kEnvNRec << false << false;
        // Also fifteen characters, six of path and nine of name, so a check of the length alone
        // would let it through. Joined to the recipient folder it would land beside the temporary
        // folder, and the last check looks there and one level further in.
        QTest::newRow("recibo que aponta para fora") << "../../fora12345" << true << false;
    }
    void referenciaDoRecibo()
    {
        QFETCH(QString, nRec);
        QFETCH(bool, salvarLogs);
        QFETCH(bool, referencia);
        TzovNFe c;
        configura(c);
        c.SalvarLogsEmDisco = salvarLogs;
        // The reply is canned because the receipt number is what varies. It is escaped so that it
        // cannot break the XML around it.
        m_sefaz->resposta(
            kEnvEnvio, QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                                      "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                                      "<dhRecbto>2024-05-02T10:01:00-03:00</dhRecbto><infRec><nRec>%2</nRec>"
                                      "<tMed>1</tMed></infRec></retEnviNFe>")
                           .arg(kEnvNs, nRec.toHtmlEscaped()));
        // The third argument is false, as in the other sends of this class. The reply reaches the
        // caller with its 103 in every row, whether or not a reference could be written.
        const QString retorno = c.EnviarNF(QStringLiteral("1"), c.AssinarNota(envNota(170)), false);
        QCOMPARE(GetValorTag(QStringLiteral("cStat"), retorno), QStringLiteral("103"));
        QCOMPARE(QFileInfo::exists(dest() + nRec), referencia);
        if (referencia)
            QCOMPARE(envLe(dest() + nRec), QStringLiteral("env-lot=") + logs(QStringLiteral("env-lot")).constFirst());
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("fora12345")))
                && !QFileInfo::exists(m_dir.path() + QStringLiteral("/../fora12345")));
    }

    void reciboComDuasAutorizadasEUmaDenegada()
    {
        TzovNFe c;
        configura(c);
        m_sefaz->resposta(
            kEnvEnvio, QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                                      "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                                      "<dhRecbto>2024-05-02T10:01:00-03:00</dhRecbto><infRec><nRec>%2</nRec>"
                                      "<tMed>1</tMed></infRec></retEnviNFe>")
                           .arg(kEnvNs, kEnvNRec));
        // Notes 181 to 183 travel in one batch under one receipt, so a single query has to produce
        // three files.
        const QString lote = c.AssinarNota(envNota(181) + envNota(182) + envNota(183));
        c.EnviarNF(QStringLiteral("1"), lote, false);
        QString prots;
        const QStringList cStats{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("302")};
        // Each protocol carries the digest of the note in the same position of the batch. The
        // builder compares the two, so a wrong pairing would end in "Erro-" files.
        for (int i = 0; i < 3; ++i) {
            const QString nota = notaDoLote(lote, i);
            prots += envProt(envChave(181 + i), cStats.at(i), GetValorTag(QStringLiteral("DigestValue"), nota));
        }
        m_sefaz->resposta(kEnvRecibo,
                          QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                         "<verAplic>SP</verAplic><nRec>%2</nRec><cStat>104</cStat>"
                                         "<xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                                         "<dhRecbto>2024-05-02T10:02:00-03:00</dhRecbto>%3</retConsReciNFe>")
                              .arg(kEnvNs, kEnvNRec, prots));
        c.ConsultarRecibo(kEnvNRec);
        for (int i = 0; i < 3; ++i) {
            const QString chave = envChave(181 + i);
            // Indexes 0 and 1 have status 100 and end in "-nfe.xml"; index 2 has 302, a denial,
            // and ends in "-den.xml". All three must satisfy the same schema.
            const QString arquivo = dest() + chave + (i < 2 ? QStringLiteral("-nfe.xml") : QStringLiteral("-den.xml"));
            confereEsquema(envLe(arquivo), QStringLiteral("procNFe_v4.00.xsd"));
            QVERIFY(!QFileInfo::exists(dest() + chave));
        }
        // The receipt's own reference goes too once the batch has been processed, besides those of
        // the keys.
        QVERIFY(!QFileInfo::exists(dest() + kEnvNRec));
        QCOMPARE(envFalha([&] { c.ConsultarRecibo(kEnvNRec.left(14)); }),
                 QStringLiteral("Número do Recibo deve ter exatamente 15 dígitos: ") + kEnvNRec.left(14));
    }

    // ---- the builder ----------------------------------------------------------------------------

    void construcaoSemNfeProc_data()
    {
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<bool>("recibo");
        // A digest that differs decides the outcome whatever the status: 204 and 100 end in the
        // same message.
        QTest::newRow("duplicada no recibo") << "204" << true;
        QTest::newRow("autorizada com outro digest no recibo") << "100" << true;
        QTest::newRow("autorizada com outro digest na consulta") << "100" << false;
    }
    void construcaoSemNfeProc()
    {
        QFETCH(QString, cStat);
        QFETCH(bool, recibo);
        TzovNFe c;
        configura(c);
        const QString chave = envChave(190);
        const QString nota = c.AssinarNota(envNota(190));
        // Written by hand in the shape of a logged send. The builder works on the texts it is
        // given, so nothing has to be posted.
        const QString envio = QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"4.00\"><idLote>1</idLote>"
                                             "<indSinc>1</indSinc>%2</enviNFe>")
                                  .arg(kEnvNs, nota);
        const QString digest = GetValorTag(QStringLiteral("DigestValue"), nota);
        // Starts as true, so the final check proves that the builder itself turned it to false.
        bool sucesso = true;
        const QString resposta =
            recibo
                ? QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><cStat>104</cStat>%2</retConsReciNFe>")
                      .arg(kEnvNs, envProt(chave, cStat, QStringLiteral("b3V0cm8=")))
                : envSituacao(chave, cStat, QStringLiteral("b3V0cm8="));
        // A differing digest does not raise: the reason comes back as the result, the flag goes to
        // false and the same text is written to the "Erro-" file.
        const QString r = c.GerarXMLEnvioDestinatario(chave, envio, resposta, {}, &sucesso);
        const QString motivo =
            QStringLiteral("O digVal encontrado no Xml de Envio %1 difere do digVal de processamento "
                           "b3V0cm8= ")
                .arg(digest);
        QCOMPARE(r, motivo);
        QVERIFY(!sucesso);
        QCOMPARE(envLe(dest() + QStringLiteral("Erro-") + chave), motivo);
        // The "Erro-" file has no extension, so the filter passes over it and would find nothing
        // but a note's file.
        QVERIFY(QDir(dest()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());

        // An infProt without a key cannot be matched to the note. This case raises, unlike the
        // differing digest, and the message quotes the whole reply.
        const QString semNomes = QStringLiteral("<resposta><infProt/></resposta>");
        QCOMPARE(envFalha([&] { c.GerarXMLEnvioDestinatario(chave, envio, semNomes, {}); }),
                 QStringLiteral("NFe Id: %1 não encontrada no Log : %2 ").arg(chave, semNomes));
    }

    // ---- the recipient's mail --------------------------------------------------------------------

    // Only "<key>.xml" in the recipient folder: mailed as "<key>-nfe.xml" with its DANFE, the
    // copies removed; a copy a failed mail left behind is not what goes.
    void emailDaNotaDaPasta()
    {
        TzovNFe c;
        configura(c);
        const QString trabalho = p(QStringLiteral("trabalho/"));
        c.Via().SetDiretorioTemporario(trabalho);
        // The sink's own certificate is given as the authority to trust. TLS is required further
        // down, so without it the connection would be refused.
        c.Via().ArquivoCAEmail = m_sink->certificatePath();
        TzovEmailSettings &e = c.EmailSettings();
        e.SetServidorSmtp(QStringLiteral("127.0.0.1"));
        e.SetPorta(m_sink->port());
        e.SetUsuario(QStringLiteral("loja"));
        e.SetSenha(QStringLiteral("senha-smtp"));
        e.SetAutenticacao(true);
        e.UseTLS = utUseRequireTLS;
        // A single attempt, so one call cannot leave several messages and upset the count.
        e.QtdeTentativas = 1;
        e.SetEmailRemetente(QStringLiteral("nfe@loja.com.br"));
        e.SetEmailDestinatario(QStringLiteral("cliente@exemplo.com.br"));
        e.SetAssunto(QStringLiteral("Sua NF-e"));
        const QString chave = envChave(210);
        // The note is unsigned and its protocol has an arbitrary digest: mailing takes the file as
        // it stands in the folder.
        const QString proc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                                            "xmlns=\"%1\">%2%3</nfeProc>")
                                 .arg(kEnvNs, envNota(210), envProt(chave, QStringLiteral("100"), QStringLiteral("x")));
        // init() has just deleted this folder and QFile creates none, so both folders are made
        // before the files are opened.
        QDir().mkpath(dest());
        QDir().mkpath(trabalho);
        QFile f(dest() + chave + QStringLiteral(".xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(proc.toUtf8());
        f.close();
        // Put at the very path the mailing uses for its copy. Had it been reused, the attachment's
        // content would differ from proc.
        QFile velha(trabalho + chave + QStringLiteral("-nfe.xml"));
        QVERIFY(velha.open(QIODevice::WriteOnly));
        velha.write("<copia>de um envio que falhou</copia>");
        velha.close();

        const qsizetype antes = m_sink->mensagens().size();
        c.EnviarNotaDestinatario(chave, {}, {});
        QCOMPARE(m_sink->mensagens().size(), antes + 1);
        const SmtpSink::Mensagem m = m_sink->mensagens().constLast();
        QCOMPARE(m.para, QStringLiteral("cliente@exemplo.com.br"));
        QCOMPARE(m.anexos.size(), 2);
        QCOMPARE(m.anexos[0].nome, chave + QStringLiteral("-nfe.xml"));
        // The attachment must equal the folder's file character by character, which rules out both
        // the old copy and a rewritten XML.
        QCOMPARE(QString::fromUtf8(m.anexos[0].conteudo), proc);
        QCOMPARE(m.anexos[1].nome, chave + QStringLiteral(".pdf"));
        QVERIFY(m.anexos[1].conteudo.startsWith("%PDF-"));
        QVERIFY(!QFileInfo::exists(trabalho + chave + QStringLiteral("-nfe.xml")));
        QVERIFY(!QFileInfo::exists(trabalho + chave + QStringLiteral(".pdf")));

        // No file for the key: refused, nothing mailed.
        QCOMPARE(envFalha([&] { c.EnviarNotaDestinatario(envChave(211), {}, {}); }),
                 QStringLiteral("Xml da NFe: %1 na pasta XMLDestinatário não encontrado.").arg(envChave(211)));
        QCOMPARE(m_sink->mensagens().size(), antes + 1);
    }

private:
    // Cuts note i, counted from zero, out of a signed batch. The index has to be below the number
    // of notes. The tag is searched with its trailing space, as the signed notes carry xmlns on
    // the opening tag.
    static QString notaDoLote(const QString &lote, int i)
    {
        // Starting at -1 makes the first search begin at 0; each later one begins a character past
        // the last hit. For i = 1 the loop runs twice and stops at the second note.
        qsizetype at = -1;
        for (int k = 0; k <= i; ++k)
            at = lote.indexOf(QStringLiteral("<NFe "), at + 1);
        return lote.mid(at, lote.indexOf(QStringLiteral("</NFe>"), at) + 6 - at);
    }
};

} // namespace nfe

using TstZovNFeEnvioGlobal = nfe::TstZovNFeEnvio;
// The class with Q_OBJECT lives in this source file, so the moc output has to be included at its
// end or the build lacks the meta-object.
PDV_TEST_MAIN(TstZovNFeEnvioGlobal)
#include "tst_zovnfeenvio.moc"
