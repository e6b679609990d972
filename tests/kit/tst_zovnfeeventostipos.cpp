// The NF-e's event types against the authority's stand-in: the correction letter's text, checks
// and schema, the cancellation's success codes, the manifestation, EPEC of a lot of notes, the
// delivery proof's hash, the interested actor and the reconciliation's payment group, and the
// DF-e distribution and download filing only what a key of 44 digits names.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeeventos.h>
#include <kit/nfe/zovnfeeventosutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDateTime>
#include <platform/relogio.h>
#include <QtTest/QTest>

namespace nfe {

namespace {

// Drives TzovNFe and its TzovNFeEventos against a local SefazStub and checks both the XML that
// goes out and the files that stay on disk. Each test builds a fresh component with componente(),
// calls an event method, then reads the last request, the logged envelope or the filed document.
// Replies come either from the stub's authority, which judges what it receives, or from a canned
// answer set for one action. Refusals are compared by their exact message, and often by the
// request count, since bad input must fail before anything is posted. The stub and the temporary
// folder last for the whole class, so init() clears the folders and the canned replies before each
// test.
const QString kTipNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// Built from kTipNs, so it must stay below it: constants of one source file are initialised in the
// order they are written.
const QString kTipEvento = kTipNs + QStringLiteral("/wsdl/NFeRecepcaoEvento4/NFeRecepcaoEvento4");
// These strings are the keys under which the stub finds a reply. This one ends at the service
// name, while the other two also carry the operation.
const QString kTipDFe = kTipNs + QStringLiteral("/wsdl/NFeDistribuicaoDFe");
const QString kTipDownload = kTipNs + QStringLiteral("/wsdl/NfeDownloadNF/nfeDownloadNF");

// Packs a document the way the replies carry it: gzip first, then Base64. The component must undo
// the two steps in the reverse order.
QString tipZip(const QString &xml)
{
    return TzovVerUdidu::EncodeBase64(TzovVerUdidu::GZipString(xml));
}

// The lot of the last post.
QString tipLote(const SefazStub &s)
{
    // Reads the last request, so a test must call this right after the send it wants to inspect; a
    // later post replaces it. At least one request must exist, because constLast() on an empty
    // list is invalid.
    return nfenotateste::loteDeEvento(s.requests().constLast());
}

// A note with a recipient, for EPEC.
QString tipNotaComDestinatario(int nNF, const QString &dest)
{
    // Puts the dest group right after the closing emit tag, where the note's layout expects it.
    // The note is still unsigned here, as a change after signing would break the signature.
    return nfenotateste::nota(nNF).replace(QStringLiteral("</emit>"), QStringLiteral("</emit>") + dest);
}

} // namespace

class TstZovNFeEventosTipos : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeeventostipos-XXXXXX")};
    // One server for all tests, started in initTestCase(). Components keep only its URLs, so it
    // has to outlive each of them.
    std::unique_ptr<SefazStub> m_sefaz;
    // Must be declared before m_relogio, which is constructed from it: members are initialised in
    // declaration order.
    QDateTime m_agora{QDate(2024, 5, 2), QTime(10, 11, 12)};
    // The program's clock runs on from that moment for the whole test (the events' dates, the logs' names).
    RelogioFixo m_relogio{m_agora};

    // Gives a path inside the temporary folder, which QTemporaryDir deletes at the end of the run.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // The trailing slash matters here and in downloads(): callers append the file name directly,
    // as in dest() + chave.
    QString dest() const { return p(QStringLiteral("xmldest/")); }
    QString downloads() const { return p(QStringLiteral("downloads/")); }
    // Returns the content of the log file whose name contains the suffix. If several match, the
    // last in name order wins. With no match the result is an empty string, so a test has to check
    // the content and not count on an error.
    QString envioLog(const QString &sufixo) const
    {
        const QStringList l = QDir(p(QStringLiteral("log")))
                                  .entryList({QLatin1Char('*') + sufixo + QLatin1Char('*')}, QDir::Files, QDir::Name);
        return l.isEmpty() ? QString() : nfenotateste::le(p(QStringLiteral("log/")) + l.constLast());
    }

    // Makes a component configured for the given state, with three service addresses pointed at
    // the stub so that no call leaves the machine. Each test gets its own, so nothing set on one
    // component, such as the CNPJ, reaches another test.
    std::unique_ptr<TzovNFe> componente(const QString &uf = QStringLiteral("SP"))
    {
        auto c = std::make_unique<TzovNFe>();
        nfenotateste::configura(*c, *m_sefaz, m_dir.path(), uf,
                                {QStringLiteral("nfeConsultaDFe=") + m_sefaz->url(QStringLiteral("dfe")),
                                 QStringLiteral("NFeDownloadNf=") + m_sefaz->url(QStringLiteral("download")),
                                 QStringLiteral("nfeConsultaNFDest=") + m_sefaz->url(QStringLiteral("dest"))});
        c->SetDiretorioDownloads(downloads());
        return c;
    }
    // The size is cast to int because QCOMPARE needs both sides to have the same type.
    int posts() const { return int(m_sefaz->requests().size()); }

private slots:
    void initTestCase()
    {
        // The helper reports failure as text, and an empty string means success. The check stops
        // the run here with that text, before any test fails for lack of its setup.
        const QString falha = nfenotateste::preparaLoja(m_dir.path());
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        m_sefaz = std::make_unique<SefazStub>();
        // The authority judges the fixture's notes on their own day.
        m_sefaz->autoridade().defineRelogio(QDateTime(QDate(2024, 5, 2), QTime(12, 0)));
        QVERIFY(m_sefaz->start());
    }
    void init()
    {
        // The folders go before each test because many checks rest on a file being present or
        // absent, and envioLog() would otherwise find an envelope of an earlier test. Removing a
        // folder that does not exist is harmless.
        QDir(p(QStringLiteral("log"))).removeRecursively();
        QDir(dest()).removeRecursively();
        QDir(downloads()).removeRecursively();
        // Hands the three actions back to the authority, so that a canned reply set by one test
        // does not answer the next one.
        for (const QString &a : {kTipEvento, kTipDFe, kTipDownload})
            m_sefaz->respostaDaAutoridade(a);
    }

    // ---- correction letter ------------------------------------------------------------------------

    void cceRecusada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("orgao");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("mensagem");
        // Exactly the minimum length, so in the rows that use it the text passes and only the
        // agency or the sequence can be refused.
        const QString quinze(15, QLatin1Char('x'));
        // One character below the limit of 15. An absent text has a message of its own, tested in
        // the next row.
        QTest::newRow("14 caracteres") << QString(14, QLatin1Char('x')) << "35" << 1
                                       << "O Texto de Correção deve ter no mínimo 15 Caracteres";
        QTest::newRow("sem texto") << QString() << "35" << 1 << "Favor preencher o Texto de Correção";
        QTest::newRow("sequência 21") << quinze << "35" << 21 << "Sequência mínima de 1 e máxima de 20.";
        QTest::newRow("órgão 92") << quinze << "92" << 1 << "Código do Órgão incorreto.";
        QTest::newRow("órgão de um dígito") << quinze << "9" << 1 << "Código do Órgão deve conter exatamente 2 dígitos";
        // The accepted row, with each value at its edge: 15 characters, the highest sequence, 20,
        // and agency 91. The empty message means that no exception is expected.
        QTest::newRow("órgão 91 e 15 caracteres") << quinze << "91" << 20 << "";
    }
    // Each row but the last breaks a single rule, so the message shows which check fired. falha()
    // runs the call and returns the exception's message, or an empty string if nothing was thrown.
    void cceRecusada()
    {
        QFETCH(QString, texto);
        QFETCH(QString, orgao);
        QFETCH(int, sequencia);
        QFETCH(QString, mensagem);
        auto c = componente();
        const int antes = posts();
        QCOMPARE(nfenotateste::falha([&] {
                     c->Eventos().MontarXmlCCe(nfenotateste::chave(400), texto, QStringLiteral("2024-05-02T10:11:12"),
                                               orgao, sequencia, {});
                 }),
                 mensagem);
        // MontarXmlCCe only builds the text, so the count stays the same for the accepted row too.
        QCOMPARE(posts(), antes);
    }

    // Follows one letter from text to file: built, refused by the schema because of a character,
    // sent with a plain hyphen, then repeated. The steps depend on each other, since the repeat is
    // a duplicate only once the first letter is registered.
    void cceRegistrada()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(401);
        // The note is authorised first, so the authority knows the key that the letter refers to.
        QVERIFY(nfenotateste::falha([&] {
                    c->EnviarNFSincrono(QStringLiteral("1"), c->AssinarNota(nfenotateste::nota(401)), false);
                }).isEmpty());
        // A reference into the component, so c must stay alive as long as e is used.
        TzovNFeEventos &e = c->Eventos();
        // Another event type first: the letter's Id still carries its own.
        nfenotateste::falha([&] { e.ManifestacaoDestinatario(9, chave, {}, {}, {}, {}, 1); });
        // The text carries an en dash, markup characters and accented letters, to show what the
        // builder does with each: the angle brackets are escaped, the dash becomes a character
        // reference and the accents stay as they are.
        const QString texto = QStringLiteral("Corrige o endereço – rua <B>, nº 2");
        const QString xml =
            e.MontarXmlCCe(chave, texto, QStringLiteral("2024-05-02T10:11:12"), QStringLiteral("35"), 1, {});
        // Compares the whole text, so element order counts. Sequence 1 is written as 01 at the end
        // of the Id but as 1 in nSeqEvento. The time comes in without an offset and leaves with
        // -03:00. Passing both values in one arg() call fills the places in a single pass, so
        // nothing in the key is taken for a place marker.
        QCOMPARE(
            xml,
            QStringLiteral(
                "<infEvento Id=\"ID110110%1%2\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
                "<chNFe>%1</chNFe><dhEvento>2024-05-02T10:11:12-03:00</dhEvento><tpEvento>110110</tpEvento>"
                "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                "<descEvento>Carta de Correcao</descEvento><xCorrecao>Corrige o endereço &#8208; rua &lt;B&gt;, nº 2"
                "</xCorrecao><xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio "
                "S/N, de 15 de dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
                "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que determinam o "
                "valor "
                "do imposto tais como: base de calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou "
                "da "
                "prestacao; II - a correcao de dados cadastrais que implique mudanca do remetente ou do destinatario; "
                "III - a data de emissao ou de saida.</xCondUso></detEvento></infEvento>")
                .arg(chave, QStringLiteral("01")));
        // The dash written is outside the schema's character range: such a letter never registers.
        QVERIFY(nfenotateste::falha([&] {
                    // Only the field's name is looked for, because the rest of the schema
                    // validator's message is not this test's concern.
                    e.EnviarCCe(QStringLiteral("7"), e.AssinarCCe(xml));
                }).contains(QStringLiteral("xCorrecao")));
        // The same sentence with an ASCII hyphen passes the schema. It keeps the angle brackets,
        // so the escaping still gets tested on the way out.
        const QString simples = QStringLiteral("Corrige o endereço - rua <B>, nº 2");
        const QString retorno = e.EnviarCCe(
            QStringLiteral("7"), e.AssinarCCe(e.MontarXmlCCe(chave, simples, QStringLiteral("2024-05-02T10:11:12"),
                                                             QStringLiteral("35"), 1, {})));
        QVERIFY2(retorno.contains(QStringLiteral("<cStat>135</cStat>")), qPrintable(retorno));
        // Reads the envelope from the log, so what is checked against the schema below is what was
        // sent and not the text built earlier.
        const QString lote = envioLog(QStringLiteral("-env-lot"));
        QVERIFY(lote.contains(QStringLiteral("rua &lt;B&gt;")));
        const QString esquema = nfenotateste::confereEsquema(lote, QStringLiteral("envCCe_v1.00.xsd"));
        QVERIFY2(esquema.isEmpty(), qPrintable(esquema));
        QVERIFY(
            nfenotateste::le(dest() + chave + QStringLiteral("-cce.xml")).contains(QStringLiteral("<procEventoNFe")));
        // The same sequence again: the authority's duplicate, no file.
        QFile::remove(dest() + chave + QStringLiteral("-cce.xml"));
        // This overload builds, signs and sends in one call. Sequence 1 is already registered for
        // the key, so the reply is 573, and it comes back as the return value instead of an
        // exception.
        const QString repetida = e.EnviarCCe(chave, simples, QStringLiteral("2024-05-02T10:11:12"),
                                             QStringLiteral("35"), QStringLiteral("8"), 1, {});
        QVERIFY2(repetida.contains(QStringLiteral("<cStat>573</cStat>")), qPrintable(repetida));
        QVERIFY(!QFileInfo::exists(dest() + chave + QStringLiteral("-cce.xml")));
    }

    // 155 (cancelled out of time but registered) counts as a cancellation.
    void cancelamentoHomologadoForaDoPrazo()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(402);
        // Canned, because the note was never authorised here and the authority would not answer
        // 155 by itself.
        m_sefaz->resposta(kTipEvento, SefazStub::retEnvEvento(chave, QStringLiteral("155")));
        const QString retorno = c->Eventos().CancelarNFeEvento({}, chave, QStringLiteral("135240000000402"),
                                                               QStringLiteral("Cancelamento fora do prazo"), {}, 1, {});
        QVERIFY(retorno.contains(QStringLiteral("<cStat>155</cStat>")));
        // The file is the proof that 155 was taken as success: a refused event, like the duplicate
        // letter above, leaves none.
        QVERIFY(QFileInfo::exists(dest() + chave + QStringLiteral("-caneve.xml")));
    }

    // ---- the recipient's manifestation ------------------------------------------------------------------

    void manifestacao_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("noLote");
        QTest::newRow("tipo 5") << 5 << QString() << "Tipo do evento inválido.Apenas 1,2,3 e 4 são aceitos"
                                << QString();
        // Type 4 needs a justification of at least 15 characters, and 14 is the nearest failing
        // length.
        QTest::newRow("tipo 4 com 14") << 4 << QString(14, QLatin1Char('x'))
                                       << "Justificativa deve possuir no mínimo 15 caracteres." << QString();
        // A justification given with type 1 is accepted but left out of the XML. The test below
        // checks that xJust is absent for it.
        QTest::newRow("tipo 1 sem xJust")
            << 1 << "Justificativa que nao vai" << QString() << "<tpEvento>210200</tpEvento>";
        // Guards against double escaping, which would turn the ampersand into &amp;amp; in the
        // lot.
        QTest::newRow("tipo 4 escapada uma vez")
            << 4 << "Mercadoria & <devolvida>" << QString() << "<xJust>Mercadoria &amp; &lt;devolvida&gt;</xJust>";
    }
    // Rows with a message must fail before any post. The others must reach the stub and leave a
    // file whose suffix depends on the type.
    void manifestacao()
    {
        QFETCH(int, tipo);
        QFETCH(QString, justificativa);
        QFETCH(QString, mensagem);
        QFETCH(QString, noLote);
        auto c = componente(QStringLiteral("AN"));
        const QString chave = nfenotateste::chave(410 + tipo);
        // Indexed by the type itself, so type 1 gives 210200 and type 4 gives 210240. The empty
        // entries at both ends keep index 0 and the refused type 5 inside the array.
        static const char *const codigos[] = {"", "210200", "210210", "210220", "210240", ""};
        m_sefaz->resposta(kTipEvento,
                          SefazStub::retEnvEvento(chave, QStringLiteral("135"), QLatin1String(codigos[tipo])));
        const int antes = posts();
        QString retorno;
        QCOMPARE(nfenotateste::falha([&] {
                     retorno = c->Eventos().ManifestacaoDestinatario(tipo, chave, QStringLiteral("11222333000181"),
                                                                     justificativa, {}, {}, 1);
                 }),
                 mensagem);
        // For a refused row the last request belongs to an earlier test, so the test must stop
        // before it reads the lot.
        if (!mensagem.isEmpty()) {
            QCOMPARE(posts(), antes);
            return;
        }
        const QString lote = tipLote(*m_sefaz);
        QVERIFY2(lote.contains(noLote), qPrintable(lote));
        // The element must be there for type 4 and absent otherwise, so the comparison tests both
        // directions.
        QCOMPARE(lote.contains(QStringLiteral("<xJust>")), tipo == 4);
        // The manifestation goes to agency 91, not to the agency of the state that starts the
        // note's key.
        QVERIFY(lote.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
        QVERIFY(QFileInfo::exists(dest() + chave
                                  + (tipo == 1 ? QStringLiteral("-co-mde.xml") : QStringLiteral("-or-mde.xml"))));
    }

    // ---- EPEC -------------------------------------------------------------------------------------------

    void epec()
    {
        // Takes a signed batch of two notes and expects one event for each, first in the built lot
        // and then in the reply.
        auto c = componente();
        // A recipient inside the country, identified by CNPJ, with the word isento as its state
        // registration.
        const QString sp =
            QStringLiteral("<dest><CNPJ>99888777000161</CNPJ><xNome>CLIENTE</xNome><enderDest><UF>SP</UF></enderDest>"
                           "<indIEDest>1</indIEDest><IE>isento</IE></dest>");
        // A foreign recipient, identified by idEstrangeiro with state EX. Its IE is filled in
        // although indIEDest is 9.
        const QString ex =
            QStringLiteral("<dest><idEstrangeiro>AB12345</idEstrangeiro><xNome>CLIENTE</xNome><enderDest><UF>EX</UF>"
                           "</enderDest><indIEDest>9</indIEDest><IE>123</IE></dest>");
        // A batch of signed notes, as sent in contingency.
        const QString notas =
            QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>5</idLote>")
            + c->AssinarNota(tipNotaComDestinatario(420, sp) + tipNotaComDestinatario(421, ex))
            + QStringLiteral("</enviNFe>");
        TzovNFeEventos &e = c->Eventos();
        const QString lote = e.MontarXmlEPEC(QStringLiteral("5"), notas, QStringLiteral("2024-05-02T10:11:12"),
                                             QStringLiteral("-03:00"));
        // The trailing space in the searched text limits the count to opening tags that carry
        // attributes. Closing tags do not match.
        QCOMPARE(lote.count(QStringLiteral("<evento ")), 2);
        QCOMPARE(lote.count(QStringLiteral("<cOrgao>91</cOrgao>")), 2);
        QCOMPARE(lote.count(QStringLiteral("<nSeqEvento>1</nSeqEvento>")), 2);
        // The event is addressed to agency 91, while the author's agency is 35, São Paulo's code,
        // as in the notes.
        QCOMPARE(lote.count(QStringLiteral("<cOrgaoAutor>35</cOrgaoAutor>")), 2);
        // The event has its own order: the state comes before the identifier, and vNF follows at
        // once. The match therefore also proves that no IE was written, neither isento here nor
        // 123 for the foreign recipient below.
        QVERIFY(lote.contains(QStringLiteral("<dest><UF>SP</UF><CNPJ>99888777000161</CNPJ><vNF>")));
        QVERIFY(lote.contains(QStringLiteral("<dest><UF>EX</UF><idEstrangeiro>AB12345</idEstrangeiro><vNF>")));
        QVERIFY(lote.contains(QStringLiteral("<dhEvento>2024-05-02T10:11:12-03:00</dhEvento>")));

        // Signed and sent, the authority registers both (136) and the recipient's file is written.
        e.ValidarEsquemaAntesEnvio = true;
        const QString retorno = e.EnviarEPEC(e.AssinarEPEC(lote));
        // One status 136 for each note. A single one would mean that part of the lot was lost or
        // refused.
        QVERIFY2(retorno.count(QStringLiteral("<cStat>136</cStat>")) == 2, qPrintable(retorno));
        QVERIFY(QFileInfo::exists(dest() + nfenotateste::chave(420) + QStringLiteral("-epec.xml")));
        // The same call without the offset. MontarXmlEPEC does not fall back to a default time
        // zone but refuses the whole lot.
        QCOMPARE(nfenotateste::falha(
                     [&] { e.MontarXmlEPEC(QStringLiteral("5"), notas, QStringLiteral("2024-05-02T10:11:12"), {}); }),
                 QStringLiteral("Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM"));
    }

    // ---- delivery, actor and reconciliation ----------------------------------------------------------------

    void hashDoComprovante()
    {
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        const QString chave = nfenotateste::chave(430);
        QFile imagem(p(QStringLiteral("entrega.jpg")));
        QVERIFY(imagem.open(QIODevice::WriteOnly));
        const QByteArray bytes(200, 'z');
        imagem.write(bytes);
        imagem.close();
        const QString b64 = QString::fromLatin1(bytes.toBase64());
        // Lines of 76 characters joined by CR LF, with no break after the last. The 200 bytes give
        // 268 characters, that is 67 groups of 4, so there are three full lines (228 characters)
        // and a last one of 40.
        const QString linhas = b64.left(76) + QStringLiteral("\r\n") + b64.mid(76, 76) + QStringLiteral("\r\n")
                               + b64.mid(152, 76) + QStringLiteral("\r\n") + b64.mid(228);
        const QString esperado = QString::fromLatin1(
            QCryptographicHash::hash((chave + linhas).toUtf8(), QCryptographicHash::Sha1).toBase64());
        QCOMPARE(e.CalcularHashComprovante(chave, imagem.fileName()), esperado);
        // Repeated on purpose of the same input: the second call must not be affected by anything
        // the first one left in the component.
        QCOMPARE(e.CalcularHashComprovante(chave, imagem.fileName()), esperado);
        // The argument can also be the Base64 text itself. The same image then gives the same
        // hash, whichever way it is passed.
        QCOMPARE(e.CalcularHashComprovante(chave, linhas), esperado);
        // No such file exists and the path is not Base64 either, so the call must throw instead of
        // hashing the path as if it were an image.
        QCOMPARE(nfenotateste::falha([&] { e.CalcularHashComprovante(chave, p(QStringLiteral("entrga.jpg"))); }),
                 QStringLiteral("A imagem informada não é um arquivo existente nem um conteúdo Base64 válido."));
    }

    // The delivery proof accepts agency 91, while the failed delivery refuses the same agency, so
    // the two checks must stay apart.
    void orgaosDaEntrega()
    {
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        const QString chave = nfenotateste::chave(431);
        m_sefaz->resposta(kTipEvento, SefazStub::retEnvEvento(chave, QStringLiteral("135"), QStringLiteral("110130")));
        const QString imagem = TzovVerUdidu::EncodeBase64(QByteArray("imagem"));
        QString retorno;
        // Comparing with an empty text demands that the send throws nothing, and shows the message
        // if it does.
        QCOMPARE(nfenotateste::falha([&] {
                     retorno = e.EnviarComprovanteEntrega(
                         chave, QStringLiteral("91"), {}, QStringLiteral("1"), QStringLiteral("35"),
                         QStringLiteral("02/05/2024 09:00:00"), QStringLiteral("PDV 1.0"), QStringLiteral("1"), {},
                         QStringLiteral("123456"), QStringLiteral("Maria & Filhos"), {}, {}, imagem, 1);
                 }),
                 QString());
        const QString lote = tipLote(*m_sefaz);
        QVERIFY2(lote.contains(QStringLiteral("<xNome>Maria &amp; Filhos</xNome>")), qPrintable(lote));
        // The date is read day first: 02/05/2024 becomes 2 May, not 5 February. The offset is
        // added by the component.
        QVERIFY(lote.contains(QStringLiteral("<dhEntrega>2024-05-02T09:00:00-03:00</dhEntrega>")));
        QVERIFY(QFileInfo::exists(dest() + chave + QStringLiteral("-cent.xml")));
        QCOMPARE(nfenotateste::falha([&] {
                     e.EnviarInsucessoEntrega(chave, QStringLiteral("91"), {}, QStringLiteral("1"),
                                              QStringLiteral("35"), QStringLiteral("02/05/2024 09:00:00"),
                                              QStringLiteral("PDV 1.0"), {}, {}, {}, {}, imagem, QStringLiteral("1"),
                                              {}, 1);
                 }),
                 QStringLiteral("Código do Órgão incorreto."));
    }

    // Three events sent one after the other. The lot has to be read again after each send, because
    // tipLote() sees only the latest request.
    void atorEConciliacao()
    {
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        const QString chave = nfenotateste::chave(432);
        m_sefaz->resposta(kTipEvento, SefazStub::retEnvEvento(chave, QStringLiteral("135"), QStringLiteral("110150")));
        // With the values 3 and 1 after the CNPJ, the detail ends right at the autXML group, so
        // tpAutorizacao is not written after it. The next call passes 1 and 0, and there
        // tpAutorizacao closes the detail with the value 0.
        e.EnviarAtorInteressado(chave, QStringLiteral("91"), {}, QStringLiteral("1"), QStringLiteral("35"),
                                QStringLiteral("99888777000161"), QStringLiteral("3"), QStringLiteral("1"),
                                QStringLiteral("PDV 1.0"), 1, {});
        QString lote = tipLote(*m_sefaz);
        QVERIFY2(lote.contains(QStringLiteral("<autXML><CNPJ>99888777000161</CNPJ></autXML></detEvento>")),
                 qPrintable(lote));
        e.EnviarAtorInteressado(chave, QStringLiteral("91"), {}, QStringLiteral("1"), QStringLiteral("35"),
                                QStringLiteral("99888777000161"), QStringLiteral("1"), QStringLiteral("0"),
                                QStringLiteral("PDV 1.0"), 2, {});
        lote = tipLote(*m_sefaz);
        QVERIFY(lote.contains(QStringLiteral("<tpAutorizacao>0</tpAutorizacao></detEvento>")));

        // The canned reply names an event type, so it has to be replaced before a different event
        // is sent.
        m_sefaz->resposta(kTipEvento, SefazStub::retEnvEvento(chave, QStringLiteral("135"), QStringLiteral("110750")));
        e.EnviarConciliacaoFinanceira(chave, QStringLiteral("92"), QStringLiteral("PDV 1.0"), {}, QStringLiteral("1"),
                                      {}, 1, {}, QStringLiteral("01"), QStringLiteral("Cartão & cia"),
                                      QStringLiteral("10.00"), QStringLiteral("2024-05-02"), {}, {}, {}, {}, {}, {},
                                      {});
        lote = tipLote(*m_sefaz);
        // The accented letter may travel as itself or as the character reference 227, and both
        // mean the same in XML. The ampersand must be escaped in either form.
        QVERIFY2(lote.contains(QStringLiteral("<detPag><tPag>01</tPag><xPag>Cartão &amp; cia</xPag><vPag>10.00</vPag>"
                                              "<dPag>2024-05-02</dPag></detPag>"))
                     || lote.contains(
                         QStringLiteral("<detPag><tPag>01</tPag><xPag>Cart&#227;o &amp; cia</xPag><vPag>10.00</vPag>"
                                        "<dPag>2024-05-02</dPag></detPag>")),
                 qPrintable(lote));
        // The card fields were passed empty, and an empty optional field must be left out, not
        // written as an empty element.
        QVERIFY(!lote.contains(QStringLiteral("tBand")));
        QVERIFY(!envioLog(chave + QStringLiteral("-1-econf-env")).isEmpty());
    }

    // ---- DF-e distribution and download -----------------------------------------------------------------

    void recusasDaDistribuicao()
    {
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        const int antes = posts();
        // Asking by last NSU needs all 15 digits, so 123 is refused and not padded. The query by
        // key further down passes 0 as NSU and is accepted.
        QCOMPARE(nfenotateste::falha([&] {
                     e.ConsultarDistribuicaoDFe(QStringLiteral("35"), QStringLiteral("11222333000181"),
                                                QStringLiteral("123"), nkUltimo, {});
                 }),
                 QStringLiteral("NSU deve conter 15 dígitos."));
        // Eleven keys, one above the limit of 10 for a single request.
        QStringList onze;
        for (int i = 0; i < 11; ++i)
            onze << nfenotateste::chave(440 + i);
        QCOMPARE(nfenotateste::falha([&] { e.DownloadNFe(onze.join(QLatin1Char(','))); }),
                 QStringLiteral("São permitidas no máximo 10 notas por solicitação de download."));
        // Eleven digits instead of the 14 of a CNPJ. It is set last, so it cannot influence the
        // two checks above.
        c->SetCNPJ(QStringLiteral("52998224725"));
        QCOMPARE(nfenotateste::falha([&] { c->Eventos().DownloadNFe(onze.first()); }),
                 QStringLiteral("CNPJ é inválido."));
        QCOMPARE(posts(), antes);
    }

    // One reply carries three notes: one refused, one good, and one whose key is not a key. Only
    // the good one may become a file.
    void download()
    {
        auto c = componente();
        TzovNFeEventos &e = c->Eventos();
        const QString boa = nfenotateste::chave(450), recusada = nfenotateste::chave(451);
        const QString nfe = QStringLiteral("<NFe xmlns=\"%1\"><infNFe Id=\"NFe%2\"/></NFe>").arg(kTipNs, boa);
        // The protocol starts with its own XML declaration. A declaration is valid only at the
        // very start of a document, so it has to be dropped when the protocol is joined to the
        // note.
        const QString prot =
            QStringLiteral(
                "<?xml version=\"1.0\"?><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe></infProt></protNFe>")
                .arg(boa);
        // Builds one note's entry of the reply. The refused note gets an empty body, so it has a
        // status but nothing to unpack.
        const auto retNFe = [&](const QString &chave, const QString &cStat, const QString &corpo) {
            return QStringLiteral("<retNFe><chNFe>%1</chNFe><cStat>%2</cStat><xMotivo>x</xMotivo>%3</retNFe>")
                .arg(chave, cStat, corpo);
        };
        // The entry with the key ../x has status 140 and a body that unpacks, so only the check of
        // the key can keep it from being written.
        m_sefaz->resposta(
            kTipDownload,
            QStringLiteral(
                "<retDownloadNFe xmlns=\"%1\" versao=\"1.00\"><tpAmb>2</tpAmb><verAplic>AN</verAplic><cStat>139</cStat>"
                "<xMotivo>Pedido de Download processado</xMotivo><dhResp>2024-05-02T10:11:12-03:00</dhResp>%2%3%4"
                "</retDownloadNFe>")
                .arg(kTipNs, retNFe(recusada, QStringLiteral("632"), {}),
                     retNFe(boa, QStringLiteral("140"),
                            QStringLiteral("<NFeZip>%1</NFeZip><protNFeZip>%2</protNFeZip>")
                                .arg(tipZip(nfe), tipZip(prot))),
                     retNFe(QStringLiteral("../x"), QStringLiteral("140"),
                            QStringLiteral("<NFeZip>%1</NFeZip><protNFeZip>%1</protNFeZip>").arg(tipZip(nfe)))));
        QStringList baixadas;
        // Called with the full path of a saved file. The list holds one path at the end, so
        // neither of the other two entries triggered it.
        e.OnDownloadNFe = [&](const QString &f) { baixadas << f; };
        // Must be set before the call. QTest also fails the test if the announced warning never
        // comes, so this line checks the warning and does not merely hide it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("chave inválida não foi gravada: \\.\\./x")));
        // The space after the comma is intended: the key must reach the request without it, as the
        // last check of this test confirms.
        e.DownloadNFe(boa + QStringLiteral(", ") + recusada);
        QCOMPARE(baixadas, QStringList{downloads() + boa + QStringLiteral("-NFe.xml")});
        const QString arquivo = nfenotateste::le(baixadas.value(0));
        QVERIFY(arquivo.contains(nfe) && arquivo.contains(QStringLiteral("<protNFe versao=\"4.00\">"))
                && !arquivo.contains(QStringLiteral("?><protNFe")));
        QCOMPARE(QDir(downloads()).entryList(QDir::Files), QStringList{boa + QStringLiteral("-NFe.xml")});
        // Joined to the downloads folder, the key ../x would give this path, one level up.
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("x-NFe.xml"))));
        QVERIFY(m_sefaz->requests().constLast().body.contains("<chNFe>" + recusada.toLatin1() + "</chNFe>"));
    }

    // The three kinds of document that a query by key can bring, each with the place where it is
    // filed: a full note, a summary in its own subfolder, and an event whose suffix comes from its
    // type, 210210 giving -ci-mde.
    void distribuicaoPorChave_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("arquivo");
        const QString chave = nfenotateste::chave(460);
        QTest::newRow("nota")
            << QStringLiteral(
                   "<nfeProc xmlns=\"%1\"><NFe><infNFe Id=\"NFe%2\"/></NFe><protNFe><infProt><chNFe>%2</chNFe>"
                   "</infProt></protNFe></nfeProc>")
                   .arg(kTipNs, chave)
            << chave + QStringLiteral("-nfe.xml");
        QTest::newRow("resumo")
            << QStringLiteral("<resNFe xmlns=\"%1\" versao=\"1.01\"><chNFe>%2</chNFe></resNFe>").arg(kTipNs, chave)
            << QStringLiteral("Resumo/") + chave + QStringLiteral(".xml");
        QTest::newRow("evento")
            << QStringLiteral("<procEventoNFe xmlns=\"%1\" versao=\"1.00\"><evento><infEvento><chNFe>%2</chNFe>"
                              "<tpEvento>210210</tpEvento></infEvento></evento></procEventoNFe>")
                   .arg(kTipNs, chave)
            << chave + QStringLiteral("-ci-mde.xml");
    }
    // The schema attribute says procNFe in each row, even for the summary and the event, so the
    // expected paths hold only if filing goes by the content of the document.
    void distribuicaoPorChave()
    {
        QFETCH(QString, documento);
        QFETCH(QString, arquivo);
        auto c = componente();
        // Must be the number used in the data function, because the expected file names are built
        // from that key.
        const QString chave = nfenotateste::chave(460);
        m_sefaz->resposta(
            kTipDFe,
            QStringLiteral("<retDistDFeInt xmlns=\"%1\" versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>AN</verAplic>"
                           "<cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
                           "<dhResp>2024-05-02T10:11:12-03:00</dhResp><ultNSU>000000000000001</ultNSU>"
                           "<maxNSU>000000000000001</maxNSU><loteDistDFeInt><docZip NSU=\"000000000000001\" "
                           "schema=\"procNFe_v4.00.xsd\">%2</docZip></loteDistDFeInt></retDistDFeInt>")
                .arg(kTipNs, tipZip(documento)));
        c->Eventos().ConsultarDistribuicaoDFe(QStringLiteral("35"), QStringLiteral("11222333000181"),
                                              QStringLiteral("0"), nkConsChNFe, chave);
        // Compares the whole text: the document is stored exactly as it was unpacked.
        QCOMPARE(nfenotateste::le(downloads() + arquivo), documento);
        QVERIFY(m_sefaz->requests().constLast().body.contains("<consChNFe><chNFe>" + chave.toLatin1()));
    }

    // A reply of the distribution filed by kind; names come only from keys of 44 digits and types of 6.
    void retornoArquivado()
    {
        auto c = componente();
        const QString chave = nfenotateste::chave(470);
        // Wraps one document as the distribution delivers it. NSU and schema are the same for all,
        // so they cannot tell the documents apart.
        auto doc = [](const QString &xml) {
            return QStringLiteral("<docZip NSU=\"1\" schema=\"x\">") + tipZip(xml) + QStringLiteral("</docZip>");
        };
        const QString resumo =
            QStringLiteral("<resNFe xmlns=\"%1\" versao=\"1.01\"><chNFe>%2</chNFe></resNFe>").arg(kTipNs, chave);
        const QString ciencia =
            QStringLiteral(
                "<resEvento xmlns=\"%1\" versao=\"1.01\"><chNFe>%2</chNFe><tpEvento>210210</tpEvento></resEvento>")
                .arg(kTipNs, chave);
        // A key that would climb out of the folder if it were used as a file name.
        const QString fora =
            QStringLiteral("<resEvento xmlns=\"%1\"><chNFe>../../fora</chNFe><tpEvento>210210</tpEvento></resEvento>")
                .arg(kTipNs);
        // Here the key is good and the event type is the part that would change the path, so both
        // have to be checked before a name is formed.
        const QString tipoFora =
            QStringLiteral("<resEvento xmlns=\"%1\"><chNFe>%2</chNFe><tpEvento>/../x</tpEvento></resEvento>")
                .arg(kTipNs, chave);
        const QString lote = QStringLiteral("<loteDistDFeInt>") + doc(resumo) + doc(ciencia) + doc(fora) + doc(tipoFora)
                             + QStringLiteral("</loteDistDFeInt>");
        const QString pasta = p(QStringLiteral("dfe"));
        // Status 137 means that no document was found. The lot is there all the same, and it must
        // be ignored so completely that not even the folder is created.
        c->TratarXMLRetornoDFe(
            QStringLiteral("<retDistDFeInt><cStat>137</cStat>") + lote + QStringLiteral("</retDistDFeInt>"), pasta);
        QVERIFY(!QFileInfo::exists(pasta));
        c->TratarXMLRetornoDFe(
            QStringLiteral("<retDistDFeInt><cStat>138</cStat>") + lote + QStringLiteral("</retDistDFeInt>"), pasta);
        QCOMPARE(nfenotateste::le(pasta + QStringLiteral("/Resumo/") + chave + QStringLiteral(".xml")), resumo);
        QCOMPARE(nfenotateste::le(pasta + QStringLiteral("/") + chave + QStringLiteral("-ci-mde.xml")), ciencia);
        // The event is the only file at this level: the summary lies in Resumo, and the two
        // documents with bad names left nothing.
        QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), 1);
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("fora")))
                && !QFileInfo::exists(p(QStringLiteral("fora-ci-mde.xml"))));
        // Without a folder, the recipient folder's DFe.
        c->TratarXMLRetornoDFe(QStringLiteral("<retDistDFeInt><cStat>138</cStat>") + doc(ciencia)
                                   + QStringLiteral("</retDistDFeInt>"),
                               {});
        // The docZip of this reply sits directly under the root, without loteDistDFeInt, and is
        // still found and filed.
        QVERIFY(QFileInfo::exists(dest() + QStringLiteral("DFe/") + chave + QStringLiteral("-ci-mde.xml")));
        // Text that is not packed data raises an error with a fixed opening. Only that opening is
        // compared, since the rest depends on how the unpacking failed.
        QVERIFY(nfenotateste::falha([&] {
                    c->DescompactarXMLZip(QStringLiteral("não é zip"));
                }).startsWith(QStringLiteral("Ocorreu um erro ao descompactar o XML: ")));
    }
};

} // namespace nfe

using TstZovNFeEventosTiposGlobal = nfe::TstZovNFeEventosTipos;
// The .moc file included below holds the meta-object code of the Q_OBJECT class declared in this
// source file. Without it the program does not link, and QTest finds its tests through that code.
PDV_TEST_MAIN(TstZovNFeEventosTiposGlobal)
#include "tst_zovnfeeventostipos.moc"
