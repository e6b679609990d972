// The NF-e's events road against the authority's stand-in: ids, patterns and signature
// clean-up, time zones and dates under both number locales, the post with one more try after a
// 404 and the address by manual and mode, the logs in pairs, the size limit, and the
// cancellation signed, checked by the authority and answered from its ledger.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeeventos.h>
#include <kit/nfe/zovnfeeventosutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDateTime>
#include <platform/relogio.h>
#include <QtTest/QTest>

#include <functional>

namespace nfe {

namespace {

// Has to stay first: the actions below are concatenated from it while the program starts, in
// written order.
const QString kEvtNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kEvtAcao4 = kEvtNs + QStringLiteral("/wsdl/NFeRecepcaoEvento4/NFeRecepcaoEvento4");
// The event action of the older services. The component picks between this one and the one above
// by its manual, and the stub answers per action, so a test must set its reply on the right one.
const QString kEvtAcao3 = kEvtNs + QStringLiteral("/wsdl/RecepcaoEvento/nfeRecepcaoEvento");
const QString kEvtEnvio = kEvtNs + QStringLiteral("/wsdl/NfeAutorizacao4/NfeAutorizacaoLote");

QString evtFalha(const std::function<void()> &f)
{
    return nfenotateste::falha(f);
}

QString evtLe(const QString &arquivo)
{
    return nfenotateste::le(arquivo);
}

} // namespace

// Some tests give the stub a canned reply, others let its authority judge. The second kind needs a
// note authorised beforehand, and those use numbers of their own (310 to 312), because the ledger
// lives as long as the stub.
class TstZovNFeEventos : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeeventos-XXXXXX")};
    std::unique_ptr<SefazStub> m_sefaz;
    // Must be declared above m_relogio, which is built from it: members are initialised in the
    // order of their declaration.
    QDateTime m_agora{QDate(2024, 5, 2), QTime(10, 11, 12)};
    // The program's clock runs on from that moment for the whole test (the events' dates, the logs' names).
    RelogioFixo m_relogio{m_agora};

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    QString pastaLog() const { return p(QStringLiteral("log/")); }
    QString dest() const { return p(QStringLiteral("xmldest/")); }
    // Matches the text anywhere in the file name. A folder that is missing gives an empty list, so
    // a test can ask for logs that were never written.
    QStringList logs(const QString &filtro) const
    {
        return QDir(pastaLog()).entryList({QLatin1Char('*') + filtro + QLatin1Char('*')}, QDir::Files, QDir::Name);
    }
    // Requests for one action, in the order they arrived. The last element is therefore the
    // newest, and mid(antes) gives those added since a count was taken.
    QList<StubServer::Request> postsDe(const QString &acao) const
    {
        QList<StubServer::Request> r;
        for (const auto &req : m_sefaz->requests())
            if (SefazStub::acao(req) == acao)
                r << req;
        return r;
    }

    // A fresh component for each test, so a manual, mode or CNPJ changed in one does not reach the
    // next. The extras are further service addresses in the form "name=url".
    std::unique_ptr<TzovNFe> componente(const QStringList &extras = {})
    {
        auto c = std::make_unique<TzovNFe>();
        nfenotateste::configura(*c, *m_sefaz, m_dir.path(), QStringLiteral("SP"), extras);
        return c;
    }

    // A note of the shop the authority authorised; its protocol.
    QString autoriza(TzovNFe &c, int nNF)
    {
        // Goes through the real signing and the synchronous send, so the note enters the
        // authority's ledger and can then be cancelled. The protocol is read inside infProt.
        const QString retorno = c.EnviarNFSincrono(QStringLiteral("1"), c.AssinarNota(nfenotateste::nota(nNF)), false);
        return GetValorTagFilho(QStringLiteral("infProt"), QStringLiteral("nProt"), retorno);
    }

    // The reason holds an ampersand and a less-than sign on purpose, so all cancellations made
    // here also exercise the escaping. The sequence number is always 1, which is why cancelling
    // the same key twice is a duplicate.
    static QString cancelar(TzovNFeEventos &e, const QString &chave, const QString &protocolo,
                            const QString &dh = QStringLiteral("2024-05-02T10:11:12"), const QString &fuso = {})
    {
        return e.CancelarNFeEvento(QStringLiteral("1"), chave, protocolo,
                                   QStringLiteral("Nota emitida com erro & < de valor"), dh, 1, fuso);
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
    }
    // Runs before each test and data row. Both event actions return to the authority, since most
    // tests leave a canned reply behind. The default locale belongs to the whole process, so one
    // set by a date row must not reach the next test.
    void init()
    {
        QDir(pastaLog()).removeRecursively();
        QDir(dest()).removeRecursively();
        m_sefaz->respostaDaAutoridade(kEvtAcao4);
        m_sefaz->respostaDaAutoridade(kEvtAcao3);
        QLocale::setDefault(QLocale::c());
    }
    // init() does not run after the last test, so the locale is put back once more here.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // ---- ids, patterns, helpers and the signature's blanks ------------------------------------------

    void idEvento()
    {
        // A component whose event type is the correction letter's.
        class Cce : public TzovEventos {
        public:
            using TzovEventos::TzovEventos;
            QString GetTpEvento() const override { return QStringLiteral("110110"); }
        };
        // Declared before the component that receives them, so they are destroyed after it.
        TzovVirA gov;
        TzovVerUdidu u;
        Cce e(gov, u, nullptr);
        const QString chave = nfenotateste::chave(7);
        // The id is "ID", the event type, the key and the sequence padded to two digits: 2 + 6 +
        // 44 + 2 = 54 characters for sequence 1. Two is a minimum, so 100 is written in full and
        // the id grows to 55.
        QCOMPARE(e.GerarIdEvento(chave, 1), QStringLiteral("ID110110") + chave + QStringLiteral("01"));
        QCOMPARE(e.GerarIdEvento(chave, 100), QStringLiteral("ID110110") + chave + QStringLiteral("100"));
        // The id comes back with a leading "#", the form in which a signature's Reference points
        // to the element it covers.
        QCOMPARE(
            e.ObterIdEvento(QStringLiteral("<infEvento Id=\"") + e.GerarIdEvento(chave, 1) + QStringLiteral("\">")),
            QLatin1Char('#') + e.GerarIdEvento(chave, 1));
    }

    void normalizarAssinatura_data()
    {
        QTest::addColumn<int>("brancos");
        QTest::addColumn<QString>("resta");
        // Blanks go in pairs: two, four and six leave nothing, while three lose one pair and leave
        // a single blank.
        QTest::newRow("dois") << 2 << "";
        QTest::newRow("quatro") << 4 << "";
        QTest::newRow("seis") << 6 << "";
        QTest::newRow("três") << 3 << " ";
    }
    void normalizarAssinatura()
    {
        QFETCH(int, brancos);
        QFETCH(QString, resta);
        TzovVirA gov;
        TzovVerUdidu u;
        TzovNFeEventos e(gov, u, nullptr, QString());
        const QString b(brancos, QLatin1Char(' '));
        // The placeholder appears twice and arg fills both, so the blanks stand in SignatureValue
        // and in KeyInfo and the clean-up is checked in both.
        const QString xml =
            QStringLiteral("<Signature><SignatureValue>AB%1CD</SignatureValue><KeyInfo>X%1Y</KeyInfo></Signature>")
                .arg(b);
        QCOMPARE(e.NormalizarAssinatura(xml),
                 QStringLiteral("<Signature><SignatureValue>AB%1CD</SignatureValue><KeyInfo>X%1Y</KeyInfo></Signature>")
                     .arg(resta));
    }

    void utilitarios()
    {
        using U = TzovEventosXMLUtils;
        QCOMPARE(U::GetValueTag(QStringLiteral("cStat"), QStringLiteral("<a><cStat>135</cStat></a>")),
                 QStringLiteral("135"));
        // The opening tag is matched literally, so one with an attribute is not found and the
        // result is empty.
        QCOMPARE(U::GetValueTag(QStringLiteral("cStat"), QStringLiteral("<cStat x=\"1\">135</cStat>")), QString());
        QCOMPARE(U::ExtractEscapedContent(QStringLiteral("&lt;a&gt;1&lt;/a&gt;")), QStringLiteral("<a>1</a>"));
        QCOMPARE(U::ExtractEscapedContent(QStringLiteral("x<![CDATA[<a/>]]>y")), QStringLiteral("<a/>"));
        // The text already contains "&lt;". Escaping must turn its ampersand into "&amp;" and
        // unescaping must undo just that level, or the round trip would end in a plain "<".
        const QString texto = QStringLiteral("a & b < c > \" ' &lt;");
        QCOMPARE(U::UnEscapeXml(U::EscapeXml(texto)), texto);
        QCOMPARE(U::RemoveHeaderXml(QStringLiteral("<?xml version=\"1.0\"?><a><b/></a>")),
                 QStringLiteral("<a><b/></a>"));
        const QString soap = SefazStub::envelope(
            QStringLiteral("<retEnvEvento xmlns=\"%1\"><cStat>128</cStat></retEnvEvento>").arg(kEvtNs));
        // Unwrapping stops at nfeResultMsg and does not go down to the event's reply. Text that
        // cannot be parsed comes back unchanged.
        QVERIFY(U::Eventos_DesenveloparSOAP(soap).startsWith(QStringLiteral("<nfeResultMsg")));
        QCOMPARE(U::Eventos_DesenveloparSOAP(QStringLiteral("não é XML")), QStringLiteral("não é XML"));
        QCOMPARE(TzovEventosXMLLogs::getIDNotaXPath(nfenotateste::nota(7), false), nfenotateste::chave(7));
        // When the log does not exist the name itself is returned, so the caller gets back the
        // text it passed.
        QCOMPARE(TzovEventosXMLLogs::LoadLog(QStringLiteral("nenhum-log.xml"), pastaLog()),
                 QStringLiteral("nenhum-log.xml"));
    }

    // ---- time zones and dates ------------------------------------------------------------------------

    void fusos_data()
    {
        QTest::addColumn<QString>("fuso");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("dhEvento");
        const QString m = QStringLiteral("Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM");
        // Without a zone the event takes -03:00.
        QTest::newRow("vazio") << "" << QString() << "<dhEvento>2024-05-02T10:11:12-03:00</dhEvento>";
        QTest::newRow("-02:00") << "-02:00" << QString() << "<dhEvento>2024-05-02T10:11:12-02:00</dhEvento>";
        // The check takes any zone; the event's schema knows Brazil's only, so nothing is posted.
        QTest::newRow("+05:30") << "+05:30"
                                << "Erro ao cancelar NF-e por evento: XML inválido pelo esquema" << QString();
        // The sign and two digits for the hour are both compulsory, and blanks around the value
        // are not trimmed; this row and the next two break one of these rules each.
        QTest::newRow("-3:00") << "-3:00" << m << QString();
        QTest::newRow("03:00") << "03:00" << m << QString();
        QTest::newRow("com brancos") << " -03:00" << m << QString();
    }
    void fusos()
    {
        QFETCH(QString, fuso);
        QFETCH(QString, recusa);
        QFETCH(QString, dhEvento);
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        const QString chave = nfenotateste::chave(300);
        // Note 300 was never authorised, so the reply is canned as 135; this test is about the
        // zone alone.
        m_sefaz->resposta(kEvtAcao4, SefazStub::retEnvEvento(chave, QStringLiteral("135")));
        const int antes = m_sefaz->requests().size();
        const QString falha = evtFalha([&] {
            cancelar(e, chave, QStringLiteral("135240000000300"), QStringLiteral("2024-05-02T10:11:12"), fuso);
        });
        // An empty refusal expects no exception. Otherwise the start of the text is compared,
        // because the schema's message goes on with details.
        QVERIFY2(recusa.isEmpty() ? falha.isEmpty() : falha.startsWith(recusa), qPrintable(falha));
        if (!recusa.isEmpty()) {
            // Refused before anything was signed, logged or posted; the line is in the events' log.
            QCOMPARE(m_sefaz->requests().size(), antes);
            QVERIFY(logs(QStringLiteral("caneve")).isEmpty());
            // The two kinds of refusal may be written to different files, so the text is accepted
            // in either.
            QVERIFY(evtLe(p(QStringLiteral("logerro/nfeeventos_exception.log"))).contains(recusa)
                    || evtLe(p(QStringLiteral("logerro/nfe_exception.log"))).contains(recusa));
            return;
        }
        // Looks at what was really posted, taken from the body of the last request, and not at a
        // value the component reports.
        QVERIFY2(nfenotateste::loteDeEvento(m_sefaz->requests().constLast()).contains(dhEvento),
                 qPrintable(nfenotateste::loteDeEvento(m_sefaz->requests().constLast())));
    }

    void datas_data()
    {
        QTest::addColumn<QString>("localidade");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("formatada");
        // The same texts run under three default locales with different date and number
        // conventions, and the results must be identical.
        for (const char *l : {"C", "pt_BR", "de_DE"}) {
            QTest::addRow("vazia %s", l) << l << ""
                                         << "2024-05-02T10:11:12";
            QTest::addRow("XML %s", l) << l << "2023-01-31T23:59:58"
                                       << "2023-01-31T23:59:58";
            // The day comes first: 02/05/2024 is the second of May. Read the other way round,
            // 02/13/2024 in the next row would be valid; as day 2 of month 13 it is refused.
            QTest::addRow("brasileira %s", l) << l << "02/05/2024 10:11:12"
                                              << "2024-05-02T10:11:12";
            QTest::addRow("mês 13 %s", l) << l << "02/13/2024 10:11:12"
                                          << "";
        }
    }
    void datas()
    {
        QFETCH(QString, localidade);
        QFETCH(QString, texto);
        QFETCH(QString, formatada);
        QLocale::setDefault(QLocale(localidade));
        // An empty date is now: hold the clock, or a slow run moves it past the expected second.
        RelogioFixo parado(m_agora, true);
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        // An empty text counts as valid, since it stands for the present moment. The empty
        // expected value marks the rows that must be refused, and those are not formatted.
        QCOMPARE(TzovNFeEventos::ValidarDataHora(texto), !formatada.isEmpty());
        if (!formatada.isEmpty())
            QCOMPARE(e.FormatarDataHoraEvento(texto), formatada);
    }

    // ---- refusals before anything is sent ----------------------------------------------------------------

    void recusasAntesDoEnvio_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("mensagem");
        const QString chave = nfenotateste::chave(301);
        QTest::newRow("chave vazia") << ""
                                     << "135240000000301"
                                     << "Chave da NF-e está vazia";
        // One digit short, so the length rule answers. The next row puts a letter in the last
        // place to bring the length back to 44 and let the digits rule answer.
        QTest::newRow("43 dígitos") << chave.left(43) << "135240000000301"
                                    << "Chave da NF-e deve conter exatamente 44 dígitos";
        QTest::newRow("letra") << chave.left(43) + QLatin1Char('A') << "135240000000301"
                               << "Chave da NF-e deve conter apenas números";
        QTest::newRow("sem protocolo") << chave << ""
                                       << "Código do Protocolo não pode ser vazio.";
    }
    void recusasAntesDoEnvio()
    {
        QFETCH(QString, chave);
        QFETCH(QString, protocolo);
        QFETCH(QString, mensagem);
        auto c = componente();
        const int antes = m_sefaz->requests().size();
        QCOMPARE(evtFalha([&] { cancelar(c->Eventos(), chave, protocolo); }), mensagem);
        // No request and no log file: these checks come before the signing, the logging and the
        // post. init() emptied the log folder, so a file found here would be this row's.
        QCOMPARE(m_sefaz->requests().size(), antes);
        QVERIFY(QDir(pastaLog()).entryList(QDir::Files).isEmpty());
    }

    void tamanhoDoLote()
    {
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        // A KB is 1000 here: 500000 characters are exactly 500 KB and the limit itself is allowed.
        // One character more gives 500,001 KB and is refused.
        QVERIFY(e.ValidarTamanhoLote(QString(500000, QLatin1Char('x')), 500));
        // The decimal comma is expected although init() has set the C locale, so the message must
        // not depend on the default locale.
        const QString m = QStringLiteral("O Lote do Evento possui 500,001 KB ultrapassando o limite de 500 KB.");
        QCOMPARE(evtFalha([&] { e.ValidarTamanhoLote(QString(500001, QLatin1Char('x')), 500); }), m);
        QVERIFY(evtLe(p(QStringLiteral("logerro/nfeeventos_exception.log"))).contains(m));
    }

    void consultaSemChave()
    {
        auto c = componente();
        const int antes = m_sefaz->requests().size();
        // A key made of blanks counts as missing. The accent message below quotes the text with
        // its blanks, exactly as it was passed.
        QCOMPARE(evtFalha([&] { c->Eventos().ConsultarNF(QStringLiteral("   ")); }),
                 QStringLiteral("Favor Informar Chave da NFe."));
        QCOMPARE(evtFalha([&] { c->Eventos().ConsultarNF(QStringLiteral(" ç ")); }),
                 QStringLiteral("ID da Nota não pode conter acentos:  ç "));
        QCOMPARE(m_sefaz->requests().size(), antes);
    }

    // ---- the post: one more try after a 404, the address by manual and mode ----------------------------

    void reenvioApos404_data()
    {
        QTest::addColumn<int>("recusas");
        QTest::addColumn<bool>("responde");
        // Counts the 404 answers given before the canned reply takes over. One is cured by the
        // second post; two use up both posts and there is no third.
        QTest::newRow("um 404") << 1 << true;
        QTest::newRow("dois 404") << 2 << false;
    }
    void reenvioApos404()
    {
        QFETCH(int, recusas);
        QFETCH(bool, responde);
        auto c = componente();
        const QString chave = nfenotateste::chave(302);
        // The final reply is set first, then the 404 answers that come ahead of it for the given
        // number of posts.
        m_sefaz->resposta(kEvtAcao4, SefazStub::retEnvEvento(chave, QStringLiteral("135")));
        m_sefaz->respostaHttpVezes(kEvtAcao4, 404, "Not Found", recusas);
        const int antes = postsDe(kEvtAcao4).size();
        QString retorno;
        const QString falha =
            evtFalha([&] { retorno = cancelar(c->Eventos(), chave, QStringLiteral("135240000000302")); });
        // Both rows end with exactly two posts, to the same address: the retry does not move to
        // another service.
        QCOMPARE(postsDe(kEvtAcao4).size(), antes + 2);
        for (const auto &r : postsDe(kEvtAcao4).mid(antes))
            QVERIFY(r.path.endsWith("/ws/nfeRecepcaoEvento4.asmx"));
        if (responde) {
            QVERIFY2(falha.isEmpty(), qPrintable(falha));
            QVERIFY2(retorno.contains(QStringLiteral("<cStat>135</cStat>")), qPrintable(retorno));
        } else {
            // The text in the middle is left free; what counts is the prefix of the operation and
            // the HTTP status at the end.
            QVERIFY2(falha.startsWith(QStringLiteral("Erro ao cancelar NF-e por evento: "))
                         && falha.endsWith(QStringLiteral("404 - Not Found.")),
                     qPrintable(falha));
            // One request log although two posts were made, and no reply log, since no event reply
            // ever arrived.
            QCOMPARE(logs(QStringLiteral("caneve-env")).size(), 1);
            QVERIFY(logs(QStringLiteral("caneve-ret")).isEmpty());
        }
    }

    // Before the manual 6.0 the mode EPEC finds no event service of its own: the key named goes.
    void enderecoAntesDoManual6EmEPEC()
    {
        // The address is registered under the service's older name and handed over as an extra, so
        // the component has it to find under that key.
        const QString url = m_sefaz->url(QStringLiteral("nfeRecepcaoEvento"));
        auto c = componente({QStringLiteral("nfeRecepcaoEvento=") + url});
        // The manual and the mode must be set before the cancellation, because the address is
        // looked up from both.
        c->SetVersaoManual(vm50a);
        c->SetModoOperacao(moEPEC);
        TzovNFeEventos &e = c->Eventos();
        // The schemas are taken from the vm60 folder explicitly, although the component runs under
        // the older manual.
        e.DiretorioEsquemas = p(QStringLiteral("Esquemas/vm60/"));
        const QString chave = nfenotateste::chave(303);
        m_sefaz->resposta(kEvtAcao3, SefazStub::retEnvEvento(chave, QStringLiteral("135")));
        const int antes = postsDe(kEvtAcao3).size();
        cancelar(e, chave, QStringLiteral("135240000000303"));
        QCOMPARE(postsDe(kEvtAcao3).size(), antes + 1);
        QVERIFY(postsDe(kEvtAcao3).constLast().path.endsWith("/ws/nfeRecepcaoEvento.asmx"));
        // 35 is the code of São Paulo, the state the component was configured for.
        QVERIFY(postsDe(kEvtAcao3).constLast().body.contains("<cUF>35</cUF>"));
    }

    // ---- the cancellation judged by the authority ------------------------------------------------------

    void cancelamentoPelaAutoridade()
    {
        // Nothing is canned: the note is authorised, cancelled and cancelled again against the
        // same ledger, so the order of the steps matters.
        auto c = componente();
        const QString chave = nfenotateste::chave(310);
        const QString protocolo = autoriza(*c, 310);
        QCOMPARE(protocolo.size(), 15);
        TzovNFeEventos &e = c->Eventos();
        QStringList avisados;
        e.OnXmlCanDestinatario = [&](const QString &f) { avisados << f; };
        const QString retorno = cancelar(e, chave, protocolo);
        QVERIFY2(retorno.contains(QStringLiteral("<cStat>135</cStat>")), qPrintable(retorno));
        // The SOAP action travels inside the Content-Type header, as SOAP 1.2 has it, so the
        // header is where to look for it.
        QVERIFY(postsDe(kEvtAcao4).constLast().header("Content-Type").contains(kEvtAcao4.toUtf8()));
        // The ledger records events as type and key; 110111 is the cancellation.
        QVERIFY(m_sefaz->autoridade().eventos().constLast().startsWith(QStringLiteral("110111:") + chave));

        // The request and the reply logged in pairs; the request signed and valid.
        QCOMPARE(logs(QStringLiteral("caneve-env")).size(), 1);
        QCOMPARE(logs(QStringLiteral("caneve-ret")).size(), 1);
        const QString lote = evtLe(pastaLog() + logs(QStringLiteral("caneve-env")).constFirst());
        // The reason given to cancelar() must reach the XML escaped once, with "&" as "&amp;" and
        // "<" as "&lt;". The whole batch is then validated against the cancellation's schema.
        QVERIFY2(lote.contains(QStringLiteral("<xJust>Nota emitida com erro &amp; &lt; de valor</xJust>")),
                 qPrintable(lote));
        const QString esquema = nfenotateste::confereEsquema(lote, QStringLiteral("envEventoCancNFe_v1.00.xsd"));
        QVERIFY2(esquema.isEmpty(), qPrintable(esquema));
        // In an event the signature covers infEvento, so that element is named for the checker.
        const QString assinatura =
            nfenotateste::confereAssinatura(lote, p(QStringLiteral("cancelamento.xml")), QStringLiteral("infEvento"));
        QVERIFY2(assinatura.isEmpty(), qPrintable(assinatura));

        // The recipient's file of the accepted cancellation.
        const QString arquivo = dest() + chave + QStringLiteral("-caneve.xml");
        QCOMPARE(avisados, QStringList{arquivo});
        QVERIFY(evtLe(arquivo).contains(QStringLiteral("<procEventoNFe")));

        // The same cancellation again: the authority's duplicate, returned and no file written.
        QFile::remove(arquivo);
        const QString duplicada = cancelar(e, chave, protocolo);
        QVERIFY2(duplicada.contains(QStringLiteral("<cStat>573</cStat>")), qPrintable(duplicada));
        QVERIFY(!QFileInfo::exists(arquivo));
        QCOMPARE(avisados.size(), 1);
        QCOMPARE(logs(QStringLiteral("caneve-ret")).size(), 2);
    }

    // What the authority refuses of an authorised note's cancellation, returned as it came.
    void autoridadeRecusa_data()
    {
        QTest::addColumn<int>("nNF");
        QTest::addColumn<QString>("emitente");
        QTest::addColumn<bool>("protocoloCerto");
        QTest::addColumn<QString>("cStat");
        // 222 answers a protocol that is not the note's, 574 an event whose author is not the
        // note's issuer.
        QTest::newRow("outro protocolo") << 311 << "11222333000181" << false << "222";
        QTest::newRow("outro emitente") << 312 << "99888777000161" << true << "574";
    }
    void autoridadeRecusa()
    {
        QFETCH(int, nNF);
        QFETCH(QString, emitente);
        QFETCH(bool, protocoloCerto);
        QFETCH(QString, cStat);
        auto c = componente();
        const QString chave = nfenotateste::chave(nNF);
        const QString protocolo = autoriza(*c, nNF);
        TzovNFeEventos &e = c->Eventos();
        // Set after the note was authorised, so the note belongs to the shop and the event alone
        // names another issuer.
        e.CNPJ = emitente;
        // The false protocol also has fifteen digits, so it reaches the authority and is refused
        // there.
        const QString retorno = cancelar(e, chave, protocoloCerto ? protocolo : QStringLiteral("135249999999999"));
        QVERIFY2(retorno.contains(QStringLiteral("<cStat>") + cStat + QStringLiteral("</cStat>")), qPrintable(retorno));
        QVERIFY(!QFileInfo::exists(dest() + chave + QStringLiteral("-caneve.xml")));
        // For each note in the ledger, either it is another one or it has not been cancelled.
        for (const auto &n : m_sefaz->autoridade().autorizadas())
            QVERIFY(n.chave != chave || !n.cancelada);
    }

    void padroes_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<bool>("segue");
        // "#" stands for one digit and other characters for themselves. With one digit in the
        // month the text has nine characters against ten in the pattern and does not fit.
        QTest::newRow("data") << "2024-05-02"
                              << "####-##-##" << true;
        QTest::newRow("mês de um dígito") << "2024-5-02"
                                          << "####-##-##" << false;
        QTest::newRow("vazio com vazio") << ""
                                         << "" << true;
        QTest::newRow("vazio com padrão") << ""
                                          << "#" << false;
        // "&" takes the small letter and "@" the capital; with the two swapped, as in the next
        // row, the text no longer fits.
        QTest::newRow("letras") << "aB"
                                << "&@" << true;
        QTest::newRow("letra trocada") << "Ab"
                                       << "&@" << false;
    }
    void padroes()
    {
        QFETCH(QString, texto);
        QFETCH(QString, padrao);
        QFETCH(bool, segue);
        QCOMPARE(TzovEventosXMLUtils::SeguePadrao(texto, padrao), segue);
    }
};

} // namespace nfe

using TstZovNFeEventosGlobal = nfe::TstZovNFeEventos;
// The moc output is included after this line because the class with Q_OBJECT is defined in this
// source file.
PDV_TEST_MAIN(TstZovNFeEventosGlobal)
#include "tst_zovnfeeventos.moc"
