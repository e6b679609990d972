// The NF-e component's event operations against the authority's stand-in: the correction letter's
// recipient file and its rebuild, the cancellation's file and notice, the letter's export and mail,
// the identifiers and codes handed on, and the contingency service of one call only.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedanfe.h>
#include <kit/nfe/zovnfeeventos.h>
#include <kit/nfe/zovnfesettings.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/sefazstub.h>
#include <tests/support/smtpsink.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDateTime>
#include <platform/relogio.h>
#include <QtTest/QTest>

namespace nfe {

namespace {

// Both resposta() and respostaDaAutoridade() take this service name. A fixed reply set under it
// holds for the event service whatever address the component picks, so svcrsDeUmaChamada can
// change destinations without a second name.
const QString kEvcEvento =
    QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/NFeRecepcaoEvento4");

} // namespace

class TstZovNFeEventosComponente : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeeventoscomp-XXXXXX")};
    // Created in initTestCase() and dereferenced by componente() and init(), so neither may run
    // before it.
    std::unique_ptr<SefazStub> m_sefaz;
    // Shared by the whole run and never emptied here. A test that counts messages has to compare
    // with the size it found at its start.
    std::unique_ptr<SmtpSink> m_sink;
    // Has to stay declared before m_relogio: members are initialised in declaration order, and the
    // clock's initialiser reads this value.
    QDateTime m_agora{QDate(2024, 5, 2), QTime(10, 11, 12)};
    // The program's clock runs on from that moment for the whole test (the events' dates, the logs' names).
    RelogioFixo m_relogio{m_agora};

    // Adds one slash and leaves the name as given, so a trailing slash in the name survives.
    // dest() and the working folder in componente() pass one.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // Ends with a slash because the tests append the file name directly, as in dest() + chave +
    // "-cce.xml".
    QString dest() const { return p(QStringLiteral("xmldest/")); }
    QString modeloCCe() const { return TestSupport::buildPath("PDV_DANFE_MODELOS") + QStringLiteral("/CCe.rtm"); }

    std::unique_ptr<TzovNFe> componente()
    {
        auto c = std::make_unique<TzovNFe>();
        nfenotateste::configura(
            *c, *m_sefaz, m_dir.path(), QStringLiteral("SP"),
            {QStringLiteral("[SVCRS]"), QStringLiteral("nfeRecepcaoEvento4=") + m_sefaz->url(QStringLiteral("svcrs")),
             QStringLiteral("[AN]"), QStringLiteral("nfeRecepcaoEvento4=") + m_sefaz->url(QStringLiteral("nacional"))});
        c->DanfeSettings().SetModeloRTMCCe(modeloCCe());
        c->Via().SetDiretorioTemporario(p(QStringLiteral("trabalho/")));
        return c;
    }
    // A note of the shop authorised by the stand-in, so that its events register.
    static QString autoriza(TzovNFe &c, int nNF)
    {
        // Signs the note and sends it synchronously in one step. The result is the text of the
        // failure, so an empty string means success.
        return nfenotateste::falha(
            [&] { c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(nNF)), false); });
    }
    // The list must not be empty, since constLast() has no element to give then. Call it only
    // after a request was sent.
    QString ultimoCaminho() const { return QString::fromUtf8(m_sefaz->requests().constLast().path); }
    // The letter's recipient file for note nNF, sent through the component.
    QString cartaAutorizada(TzovNFe &c, int nNF)
    {
        // The letter is not attempted for a note that was refused. The empty result is what
        // callers test as failure.
        if (!autoriza(c, nNF).isEmpty())
            return {};
        // Sequence 1 of the note, so a test that calls this helper needs a note number that has
        // had no letter yet.
        const QString retorno =
            c.EnviarCCe(nfenotateste::chave(nNF), QStringLiteral("Corrige o endereço da entrega"),
                        QStringLiteral("2024-05-02T10:11:12"), QStringLiteral("35"), QStringLiteral("7"), 1, {});
        // The path is put together from the key and is not looked up on disk. A 135 reply with no
        // file behind it shows up only when the caller reads or copies the file.
        return retorno.contains(QStringLiteral("<cStat>135</cStat>"))
                   ? dest() + nfenotateste::chave(nNF) + QStringLiteral("-cce.xml")
                   : QString();
    }

private slots:
    void initTestCase()
    {
        const QString falha = nfenotateste::preparaLoja(m_dir.path());
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        m_sefaz = std::make_unique<SefazStub>();
        // The authority judges the fixture's notes on their own day.
        m_sefaz->autoridade().defineRelogio(QDateTime(QDate(2024, 5, 2), QTime(12, 0)));
        QVERIFY(m_sefaz->start());
        m_sink =
            std::make_unique<SmtpSink>(p(QStringLiteral("smtp")), QStringLiteral("loja"), QStringLiteral("senha-smtp"));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
    }
    // Qt runs this before every test function and every data row. Emptying the recipient folder
    // means a file found there was written by the current row: the three rows of cancelamento
    // share note 510, and the 573 row would otherwise see the file left by 155. The last line
    // drops a fixed reply set by the previous test, without which a later letter could not count
    // on its 135.
    void init()
    {
        QDir(p(QStringLiteral("log"))).removeRecursively();
        QDir(dest()).removeRecursively();
        m_sefaz->respostaDaAutoridade(kEvcEvento);
    }

    // ---- the letter's recipient file ----------------------------------------------------------------

    void cceArquivoDestinatario()
    {
        auto c = componente();
        const QString arquivo = cartaAutorizada(*c, 501);
        QVERIFY(!arquivo.isEmpty());
        const QString xml = nfenotateste::le(arquivo);
        // The root element must follow the declaration directly, so a line break or a blank
        // between the two fails here.
        QVERIFY2(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><procEventoNFe")),
                 qPrintable(xml.left(120)));
        QVERIFY(xml.contains(QStringLiteral("versao=\"1.00\"")));
        QVERIFY(xml.contains(QStringLiteral("<retEvento")));
        // confereEsquema() answers with the validation error, so empty means the document fits the
        // schema.
        const QString esquema = nfenotateste::confereEsquema(xml, QStringLiteral("procEventoNFe_v1.00.xsd"));
        QVERIFY2(esquema.isEmpty(), qPrintable(esquema));
        // A recipient file that cannot be built does not fail the sending itself; the reason is
        // kept here instead. cceSemLogDoRetorno shows the opposite case.
        QVERIFY(c->Eventos().FalhaArquivoDestinatario().isEmpty());

        // The rebuild from a reply the authority refused (a repeated letter) writes nothing.
        const QString chave = nfenotateste::chave(501);
        const QString salvar = p(QStringLiteral("reconstruida.xml"));
        QCOMPARE(nfenotateste::falha([&] {
                     // Request and reply are given as XML text here, and the call below gives file
                     // names for the same two arguments, so both forms are covered. The request is
                     // a good one; the 573 in the reply alone causes the refusal.
                     c->Eventos().GerarXMLCCeDestinatario(
                         QStringLiteral("ID110110") + chave + QStringLiteral("01"), xml,
                         SefazStub::retEnvEvento(chave, QStringLiteral("573"), QStringLiteral("110110")), salvar);
                 }),
                 QStringLiteral("Não foi possível gerar o XML Destinatário: A CCe não está autorizada."));
        QVERIFY(!QFileInfo::exists(salvar));
        // From the letter's own file the rebuild gives the same document.
        c->Eventos().GerarXMLCCeDestinatario({}, arquivo, arquivo, salvar);
        // One file can serve as request and reply because it holds the event and its retEvento.
        // The comparison is of the whole text, so a change of declaration, spacing or order in the
        // rebuild fails it.
        QCOMPARE(nfenotateste::le(salvar), xml);
    }

    // The component's ten builders hand the logs to the events component: an accepted reply gives
    // the processed event, a refused one the kind's own message and no file.
    void construtoresDoComponente_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("nNF");
        const QString prefixo = QStringLiteral("Não foi possível gerar o XML Destinatário: ");
        const QList<std::pair<const char *, const char *>> casos{
            {"GerarXMLCCeDestinatario", "A CCe não está autorizada."},
            {"GerarXMLEPECDestinatario", "O EPEC não está autorizado."},
            {"GerarXMLManifestoDestinatario", "A Manifestação não está autorizada."},
            {"GerarXMLAtorInteressadoDestinatario", "O evento Ator Interessado não está autorizado."},
            {"GerarXMLComprovanteEntregaDestinatario", "O comprovante de entrega não está autorizado."},
            {"GerarXMLCancelamentoComprovanteEntregaDestinatario",
             "O cancelamento do comprovante de entrega não está autorizado."},
            {"GerarXMLInsucessoEntregaDestinatario", "O insucesso na entrega não está autorizado."},
            {"GerarXMLCancelamentoInsucessoEntregaDestinatario",
             "O cancelamento do Insucesso na entrega não está autorizado."},
            {"GerarXMLConciliacaoFinanceiraDestinatario", "A Conciliação Financeira não está autorizada."},
            {"GerarXMLCancelamentoConciliacaoFinanceiraDestinatario",
             "O cancelamento da Conciliação Financeira não está autorizado."}};
        // The ten rows take notes 560 to 569, one each, so no row meets a letter already
        // registered by another.
        int nNF = 560;
        // The messages carry accents and are read as UTF-8; the operation names are plain ASCII,
        // so Latin-1 is enough for them.
        for (const auto &[operacao, mensagem] : casos)
            QTest::newRow(operacao) << QString::fromLatin1(operacao) << prefixo + QString::fromUtf8(mensagem) << nNF++;
    }
    // All ten builders get the same kind of input, an accepted correction letter, and the same
    // refused reply with event type 110110. What separates the rows is therefore the message each
    // builder gives, not the event it is fed.
    void construtoresDoComponente()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, mensagem);
        QFETCH(int, nNF);
        using Construtor = QString (TzovNFe::*)(const QString &, const QString &, const QString &, const QString &);
        // Turns the row's name into the method to call. A new builder needs an entry here as well
        // as a row in the data function, under the same spelling.
        const QHash<QString, Construtor> construtores{
            {QStringLiteral("GerarXMLCCeDestinatario"), &TzovNFe::GerarXMLCCeDestinatario},
            {QStringLiteral("GerarXMLEPECDestinatario"), &TzovNFe::GerarXMLEPECDestinatario},
            {QStringLiteral("GerarXMLManifestoDestinatario"), &TzovNFe::GerarXMLManifestoDestinatario},
            {QStringLiteral("GerarXMLAtorInteressadoDestinatario"), &TzovNFe::GerarXMLAtorInteressadoDestinatario},
            {QStringLiteral("GerarXMLComprovanteEntregaDestinatario"),
             &TzovNFe::GerarXMLComprovanteEntregaDestinatario},
            {QStringLiteral("GerarXMLCancelamentoComprovanteEntregaDestinatario"),
             &TzovNFe::GerarXMLCancelamentoComprovanteEntregaDestinatario},
            {QStringLiteral("GerarXMLInsucessoEntregaDestinatario"), &TzovNFe::GerarXMLInsucessoEntregaDestinatario},
            {QStringLiteral("GerarXMLCancelamentoInsucessoEntregaDestinatario"),
             &TzovNFe::GerarXMLCancelamentoInsucessoEntregaDestinatario},
            {QStringLiteral("GerarXMLConciliacaoFinanceiraDestinatario"),
             &TzovNFe::GerarXMLConciliacaoFinanceiraDestinatario},
            {QStringLiteral("GerarXMLCancelamentoConciliacaoFinanceiraDestinatario"),
             &TzovNFe::GerarXMLCancelamentoConciliacaoFinanceiraDestinatario}};
        const Construtor construtor = construtores.value(operacao);
        // value() gives a null member pointer for a name that is not in the table, and calling
        // through it would be undefined behaviour.
        QVERIFY(construtor);
        auto c = componente();
        const QString carta = cartaAutorizada(*c, nNF);
        QVERIFY(!carta.isEmpty());
        const QString chave = nfenotateste::chave(nNF);
        const QString salvar = p(QStringLiteral("construida.xml"));
        // This file lies outside the folders init() empties, so the one written by the previous
        // row is still there and could pass for this row's result.
        QFile::remove(salvar);

        // The identifier is left empty, and the letter's file stands for both request and reply.
        const QString xml = ((*c).*construtor)({}, carta, carta, salvar);
        QVERIFY2(xml.contains(QStringLiteral("<procEventoNFe")) && xml.contains(QStringLiteral("<retEvento"))
                     && xml.contains(chave),
                 qPrintable(xml.left(200)));
        // The returned text must not begin with a byte order mark.
        QVERIFY(!xml.startsWith(QChar(0xFEFF)));
        // The file is the text with its lines ended as a text file's.
        QCOMPARE(nfenotateste::le(salvar).remove(QLatin1Char('\r')).trimmed(),
                 QString(xml).remove(QLatin1Char('\r')).trimmed());

        // Removed again so that the existence check at the end speaks of the refused call and not
        // of the accepted one above.
        QFile::remove(salvar);
        QCOMPARE(nfenotateste::falha([&] {
                     ((*c).*construtor)({}, carta,
                                        SefazStub::retEnvEvento(chave, QStringLiteral("573"), QStringLiteral("110110")),
                                        salvar);
                 }),
                 mensagem);
        QVERIFY(!QFileInfo::exists(salvar));
    }

    // Without the reply's log on disk there is nothing to build the file from: the letter stays
    // accepted and its reply reaches the caller.
    void cceSemLogDoRetorno()
    {
        // The order matters: the note is authorised with the logs still on, and they are switched
        // off only for the letter. Its 135 reply still returns to the caller, no "-cce.xml"
        // appears, and the reason stays in FalhaArquivoDestinatario().
        auto c = componente();
        QVERIFY(autoriza(*c, 502).isEmpty());
        c->SalvarLogsEmDisco = false;
        const QString chave = nfenotateste::chave(502);
        const QString retorno =
            c->EnviarCCe(chave, QStringLiteral("Corrige o endereço da entrega"), QStringLiteral("2024-05-02T10:11:12"),
                         QStringLiteral("35"), QStringLiteral("8"), 1, {});
        QVERIFY2(retorno.contains(QStringLiteral("<cStat>135</cStat>")), qPrintable(retorno));
        QVERIFY(!QFileInfo::exists(dest() + chave + QStringLiteral("-cce.xml")));
        QVERIFY(!c->Eventos().FalhaArquivoDestinatario().isEmpty());
    }

    // ---- cancellation --------------------------------------------------------------------------------------

    void cancelamento_data()
    {
        // Codes 135 and 155 both count as a registered cancellation and must leave a file; 573
        // must not.
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<bool>("arquivo");
        QTest::newRow("135 homologado") << "135" << true;
        QTest::newRow("155 fora do prazo") << "155" << true;
        QTest::newRow("573 duplicado") << "573" << false;
    }
    void cancelamento()
    {
        QFETCH(QString, cStat);
        QFETCH(bool, arquivo);
        auto c = componente();
        QStringList avisos;
        c->OnXmlCanDestinatario = [&](const QString &aArquivo) { avisos << aArquivo; };
        const QString chave = nfenotateste::chave(510);
        // The reply is fixed, so note 510 is never authorised first and the same call can be tried
        // with the three codes.
        m_sefaz->resposta(kEvcEvento, SefazStub::retEnvEvento(chave, cStat));
        const QString retorno = c->CancelarNFeEvento(chave, QStringLiteral("135240000000510"),
                                                     QStringLiteral("Troca & devolução do cliente"), {}, 1, {}, {});
        QVERIFY(retorno.contains(QStringLiteral("<cStat>") + cStat));
        const QString lote = nfenotateste::loteDeEvento(m_sefaz->requests().constLast());
        // The reason is changed before it is sent: "Troca & devolução do cliente" loses its
        // accents and has the ampersand escaped, giving "Troca &amp; devolucao do cliente".
        QVERIFY2(lote.contains(QStringLiteral("<xJust>Troca &amp; devolucao do cliente</xJust>")), qPrintable(lote));
        const QString caminho = dest() + chave + QStringLiteral("-caneve.xml");
        QCOMPARE(QFileInfo::exists(caminho), arquivo);
        // Comparing whole lists also checks the count: exactly one notice, with the file's full
        // path, or none when no file was written.
        QCOMPARE(avisos, arquivo ? QStringList{caminho} : QStringList());
    }

    // ---- the letter's export and mail ---------------------------------------------------------------------

    void exportaCCe()
    {
        auto c = componente();
        const QString arquivo = cartaAutorizada(*c, 520);
        QVERIFY(!arquivo.isEmpty());
        c->ExportarCCe(arquivo, p(QStringLiteral("carta.html")));
        // The format parameter is present for the ".html" name. The next export uses the same
        // component, so it also shows that the parameter does not stay behind in Params.
        QVERIFY(c->GetDanfe().Params.contains(QStringLiteral("FormatoExportacao=2")));
        QVERIFY(QFileInfo(p(QStringLiteral("carta.html"))).size() > 0);
        // The extension is compared as written: upper case is no HTML.
        c->ExportarCCe(arquivo, p(QStringLiteral("carta.HTML")));
        QVERIFY(!c->GetDanfe().Params.contains(QStringLiteral("FormatoExportacao")));
        // ... and is a PDF although the run before it wrote HTML.
        QFile saida(p(QStringLiteral("carta.HTML")));
        QVERIFY(saida.open(QIODevice::ReadOnly));
        QVERIFY(saida.readAll().startsWith("%PDF-"));
        QVERIFY(c->GetDanfe().Params.contains(QStringLiteral("ArquivoRtm=") + modeloCCe()));

        // A letter the authority did not accept is neither exported nor printed.
        QString recusada = nfenotateste::le(arquivo);
        // The accepted letter becomes a refused one by changing its status code alone. It is
        // handed over as text, while the exports above were given a file name.
        recusada.replace(QStringLiteral("<cStat>135</cStat>"), QStringLiteral("<cStat>573</cStat>"));
        QCOMPARE(nfenotateste::falha([&] { c->ExportarCCe(recusada, p(QStringLiteral("recusada.pdf"))); }),
                 QStringLiteral("A CCe não está Autorizada."));
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("recusada.pdf"))));
    }

    void emailCCe()
    {
        auto c = componente();
        const QString arquivo = cartaAutorizada(*c, 521);
        QVERIFY(!arquivo.isEmpty());
        QDir().mkpath(p(QStringLiteral("x")));
        // A copy under another name and folder, so the attachments' names show whether the given
        // file or the one in the recipient folder was sent.
        const QString cce1 = p(QStringLiteral("x/cce1.xml"));
        QVERIFY(QFile::copy(arquivo, cce1));
        // The connection must use TLS, so the sink's own certificate is given as the authority to
        // check it against.
        c->Via().ArquivoCAEmail = m_sink->certificatePath();
        // A reference to the component's own settings, which is why changing the port further down
        // affects the later sends of the same component.
        TzovEmailSettings &e = c->EmailSettings();
        e.SetServidorSmtp(QStringLiteral("127.0.0.1"));
        e.SetPorta(m_sink->port());
        e.SetUsuario(QStringLiteral("loja"));
        e.SetSenha(QStringLiteral("senha-smtp"));
        e.SetAutenticacao(true);
        e.UseTLS = utUseRequireTLS;
        // A single attempt, so the send to the missing server below ends after its first failure.
        e.QtdeTentativas = 1;
        e.SetEmailRemetente(QStringLiteral("nfe@loja.com.br"));
        e.SetEmailDestinatario(QStringLiteral("cliente@exemplo.com.br"));
        e.SetAssunto(QStringLiteral("Carta de correção"));

        const qsizetype antes = m_sink->mensagens().size();
        c->EnviarCCeDestinatario(cce1);
        QCOMPARE(m_sink->mensagens().size(), antes + 1);
        const SmtpSink::Mensagem m = m_sink->mensagens().constLast();
        // The letter comes first and its PDF second, the PDF taking the file's base name: cce1.xml
        // gives cce1.pdf.
        QCOMPARE(m.anexos.size(), 2);
        QCOMPARE(m.anexos[0].nome, QStringLiteral("cce1.xml"));
        QCOMPARE(m.anexos[1].nome, QStringLiteral("cce1.pdf"));
        QVERIFY(m.anexos[1].conteudo.startsWith("%PDF-"));

        // By key: the recipient folder's "<key>-cce.xml", without the PDF when it is off.
        c->AnexarDanfePDF = false;
        c->EnviarCCeDestinatario(nfenotateste::chave(521));
        QCOMPARE(m_sink->mensagens().size(), antes + 2);
        QCOMPARE(m_sink->mensagens().constLast().anexos.size(), 1);
        QCOMPARE(m_sink->mensagens().constLast().anexos[0].nome, nfenotateste::chave(521) + QStringLiteral("-cce.xml"));

        // A server that is not there: the send's reason under the letter's prefix.
        e.SetPorta(1);
        const QString falha = nfenotateste::falha([&] { c->EnviarCCeDestinatario(cce1); });
        QVERIFY2(falha.startsWith(QStringLiteral("Erro ao enviar CCe ao destinatario: ")), qPrintable(falha));
        // The prefix alone is not enough; a reason must follow it.
        QVERIFY(falha.size() > QStringLiteral("Erro ao enviar CCe ao destinatario: ").size());
        // A text that names no file is a key of the recipient folder.
        QCOMPARE(nfenotateste::falha([&] { c->EnviarCCeDestinatario(nfenotateste::chave(599)); }),
                 QStringLiteral("Erro ao enviar CCe ao destinatario: Arquivo: [%1] XML da CCe não foi encontrado")
                     .arg(dest() + nfenotateste::chave(599) + QStringLiteral("-cce.xml")));
        // Still the two messages of the successful sends, so neither failed call delivered
        // anything.
        QCOMPARE(m_sink->mensagens().size(), antes + 2);
    }

    // ---- identifiers and codes ---------------------------------------------------------------------------------

    void gerarIdCCe_data()
    {
        // The expected column holds either the identifier or the error text, and gerarIdCCe()
        // compares whichever came out.
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("esperado");
        const QString chave = nfenotateste::chave(530);
        // One character short of the 44 of an access key.
        QTest::newRow("43 caracteres") << chave.left(43) << 1 << "Chave inválida para Gerar ID da CCe.";
        QTest::newRow("sequência 0") << chave << 0 << "Sequência Evento inválida para Gerar ID da CCe.";
        // The sequence is padded to two digits, so 1 ends in "01" and the identifier has 8 + 44 +
        // 2 = 54 characters. In the next row 100 is neither refused nor cut and gives 55.
        QTest::newRow("sequência 1") << chave << 1 << QStringLiteral("ID110110") + chave + QStringLiteral("01");
        QTest::newRow("sequência 100") << chave << 100 << QStringLiteral("ID110110") + chave + QStringLiteral("100");
    }
    void gerarIdCCe()
    {
        QFETCH(QString, chave);
        QFETCH(int, sequencia);
        QFETCH(QString, esperado);
        // Built without componente(): the identifier needs neither the shop's settings nor a
        // servers file.
        TzovNFe c;
        QString id;
        const QString falha = nfenotateste::falha([&] { id = c.GerarIdCCe(chave, sequencia); });
        QCOMPARE(falha.isEmpty() ? id : falha, esperado);
    }

    void cancelamentoProrrogacaoTipo()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(531);
        // The outcome of the call is dropped on purpose, as the test looks only at the request
        // that went out. For tECPP2 the event type in it must be 111503.
        nfenotateste::falha([&] {
            c->CancelarPedidoProrrogacao(QStringLiteral("3"), chave, QStringLiteral("135240000000531"), {}, tECPP2, 1,
                                         {});
        });
        const QString lote = QString::fromUtf8(m_sefaz->requests().constLast().body);
        QVERIFY2(lote.contains(QStringLiteral("<tpEvento>111503</tpEvento>")), qPrintable(lote.left(400)));
    }

    // The letter signs without a servers file; EPEC's lot needs the environment's.
    void assinaturaSemServidores()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(532);
        // Points the component at a servers file that does not exist, replacing the one set by
        // componente().
        c->SetArquivoServidoresHom(p(QStringLiteral("nenhum.ini")));
        const QString cce = c->MontarXmlCCe(chave, QStringLiteral("Corrige o endereço da entrega"),
                                            QStringLiteral("2024-05-02T10:11:12"), QStringLiteral("35"), 1, {});
        QVERIFY(c->AssinarCCe(cce).contains(QStringLiteral("<Signature")));
        // The EPEC is assembled outside falha(), so the error expected below can come only from
        // the signing step. The recipient block is spliced in right after the issuer's closing
        // tag.
        const QString epec =
            c->MontarEPEC(QStringLiteral("1"),
                          nfenotateste::nota(532).replace(
                              QStringLiteral("</emit>"), QStringLiteral("</emit><dest><CPF>12345678909</CPF><enderDest>"
                                                                        "<UF>SP</UF></enderDest></dest>")),
                          QStringLiteral("2024-05-02T10:11:12"), QStringLiteral("-03:00"));
        QCOMPARE(nfenotateste::falha([&] { c->AssinarEPEC(epec); }),
                 QStringLiteral("Arquivo \"%1\" de servidores de homologação não encontrado")
                     .arg(p(QStringLiteral("nenhum.ini"))));
    }

    // ---- the contingency service of one call ---------------------------------------------------------------

    void svcrsDeUmaChamada()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(540);
        const QString imagem = TzovVerUdidu::EncodeBase64(QByteArray("imagem"));
        m_sefaz->resposta(kEvcEvento, SefazStub::retEnvEvento(chave, QStringLiteral("135"), QStringLiteral("110192")));
        c->EnviarInsucessoEntrega(chave, QStringLiteral("92"), {}, QStringLiteral("1"), QStringLiteral("35"),
                                  QStringLiteral("02/05/2024 09:00:00"), QStringLiteral("PDV 1.0"), {}, {}, {}, {},
                                  imagem, {}, 1, 1);
        QCOMPARE(ultimoCaminho(), QStringLiteral("/ws/svcrs.asmx"));
        // The call went to the contingency address, yet the mode reads normal afterwards. Were it
        // left changed, later events of the same component would go to the wrong service.
        QCOMPARE(c->Eventos().ModoOperacao, moNormal);
        // The next cancellation goes to the state's service again.
        m_sefaz->resposta(kEvcEvento, SefazStub::retEnvEvento(chave));
        // Uses the same component on purpose, since a new one would start in normal mode and prove
        // nothing about the call before it.
        c->CancelarNFeEvento(chave, QStringLiteral("135240000000540"), QStringLiteral("Cancelamento de teste"), {}, 1,
                             {}, {});
        QCOMPARE(ultimoCaminho(), QStringLiteral("/ws/nfeRecepcaoEvento4.asmx"));
        // The delivery proof goes to the national service in the configured mode.
        m_sefaz->resposta(kEvcEvento, SefazStub::retEnvEvento(chave, QStringLiteral("135"), QStringLiteral("110130")));
        c->EnviarComprovanteEntrega(chave, QStringLiteral("91"), {}, QStringLiteral("1"), QStringLiteral("35"),
                                    QStringLiteral("02/05/2024 09:00:00"), QStringLiteral("PDV 1.0"), {},
                                    QStringLiteral("123456"), QStringLiteral("Maria"), {}, {}, imagem, 1, 1);
        // This call passes 91 where the first one passed 92, and it arrives at the national
        // address with the mode again unchanged.
        QCOMPARE(ultimoCaminho(), QStringLiteral("/ws/nacional.asmx"));
        QCOMPARE(c->Eventos().ModoOperacao, moNormal);
    }
};

} // namespace nfe

using TstZovNFeEventosComponenteGlobal = nfe::TstZovNFeEventosComponente;
// The class carries Q_OBJECT inside a .cpp file, so the moc output included below has to stay
// after the class definition.
PDV_TEST_MAIN(TstZovNFeEventosComponenteGlobal)
#include "tst_zovnfeeventoscomponente.moc"
