// The NFC-e component's recipient mail, received by a real SMTP server on the loopback (STARTTLS,
// login only after it): the recipient XML, the DANFCE's PDF, the cancellation and the caller's files.
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcelayouts.h>
#include <kit/nfce/zovnfceutils.h>
#include <tests/kit/notadoconsole.h>

#include <platform/certificados/certificatestore.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/smtpsink.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

// Sends mail from a component set up afresh in each test to an SMTP sink, then compares what
// arrived with the files the test laid down under one temporary root. The sink, the certificate,
// the server addresses and the report models are prepared once, while the recipient and work
// folders are wiped before each test. A test configures its component, writes the files it needs
// and calls a sending method. The shared sink keeps messages and session lines from earlier tests,
// so checks look at the last entry or at a count taken beforehand. Refusals arrive as
// EzovException and are compared by their text.
class TstZovNFCeEmail : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfceemail-XXXXXX")};
    // Lives from initTestCase to the end of the run and is never reset, so a test can't expect
    // mensagens() or sessao() to start empty.
    std::unique_ptr<SmtpSink> m_sink;
    // Every component gets the address of this one recorder through configura, so it has to
    // outlive them; being a member, it does.
    TestSupport::ReportRecorder m_rec;
    // A 44-digit access key whose digits 7 to 20 are 12345678000195, the CNPJ that configura sets.
    static inline const QString kId = QStringLiteral("35261212345678000195650010000000101000001230");
    static inline const QString kSenhaCert = QStringLiteral("segredo-123");

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    // The trailing slash matters: tests append the file name directly, as in destino() + kId +
    // "-nfce.xml".
    QString destino() const { return p(QStringLiteral("xmldest/")); }
    QString trabalho() const { return p(QStringLiteral("trabalho/")); }
    // Creates the parent folder first, because init removes the recipient folder and nothing else
    // here recreates it. QVERIFY returns from this helper only: the failure is recorded, but the
    // calling test carries on.
    static void grava(const QString &arquivo, const QByteArray &texto)
    {
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // A file that can't be opened reads as an empty array, the same as a file with no bytes.
    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Turns a raised EzovException into its message so that a refusal can be checked with one
    // QCOMPARE. If nothing is raised, the result is "<sem falha>", which matches no expected text
    // and shows up as the actual value. Exceptions outside the EzovException family pass through
    // to Qt Test.
    template <typename F>
    static QString falha(F &&f)
    {
        try {
            f();
        } catch (const EzovException &e) {
            return e.message();
        }
        return QStringLiteral("<sem falha>");
    }
    // Everything the work folder holds of the note.
    QStringList sobras() const
    {
        // A work folder that doesn't exist lists as empty, so this holds both when the component
        // cleans up its copy and when it never made one.
        return QDir(trabalho()).entryList({kId + QLatin1Char('*')}, QDir::Files);
    }

    // Gives a component everything a send needs; tests then override single settings on it. An
    // empty para leaves the settings without a recipient, which is what semDestinatarioNaoConecta
    // relies on.
    void configura(TzovNFCe &c, SmtpSink &sink, const QString &para = QStringLiteral("cliente@exemplo.com.br"))
    {
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        c.SetDiretorioLog(p(QStringLiteral("log/")));
        c.SetUF(QStringLiteral("SP"));
        c.SetCNPJ(QStringLiteral("12345678000195"));
        c.SetDiretorioXmlDestinatario(destino());
        c.SetDiretorioTemporario(trabalho());
        c.SetArquivoServidoresHom(p(QStringLiteral("servidores.ini")));
        c.SetArquivoServidoresProd(p(QStringLiteral("servidores.ini")));
        // The sink's own certificate serves as the CA file, since no public authority vouches for
        // it and the TLS handshake needs something to check it against.
        c.ArquivoCAEmail = sink.certificatePath();
        // A reference into the component, so the setters below change its settings directly.
        TzovEmailSettings &e = c.EmailSettings();
        e.SetServidorSmtp(QStringLiteral("127.0.0.1"));
        // The port is read once, here, so the sink has to be started before configura is called.
        e.SetPorta(sink.port());
        e.SetUsuario(QStringLiteral("loja"));
        e.SetSenha(QStringLiteral("senha-smtp"));
        e.SetAutenticacao(true);
        e.SetUseTLS(utUseRequireTLS);
        e.SetEmailRemetente(QStringLiteral("nfce@loja.com.br"));
        e.SetEmailDestinatario(para);
        e.SetAssunto(QStringLiteral("Sua NFC-e"));
        e.SetMensagem(QStringLiteral("Segue a nota."));
        e.SetQtdeTentativas(1);
        // Off by default, so tests that send a note from the recipient folder expect exactly one
        // attachment; notaComDanfcePdf turns it on.
        e.SetAnexarDanfcePDF(false);
        c.DanfceSettings().SetModeloDanfce(p(QStringLiteral("Templates/vm60/Danfce/Retrato.rtm")));
        c.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-DE-TESTE-0123456789"));
        c.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
        c.SetDispositivoRelatorio(&m_rec);
    }
    // An authorised note of the console, signed by the component.
    QString notaAutorizada(TzovNFCe &c)
    {
        // The password and the name "LOJA" have to match the PKCS#12 file that initTestCase
        // creates, or there is no certificate to sign with.
        c.SenhaCertificado = kSenhaCert;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA"));
        auto n = CriarLayout(pl_009o);
        n->SetDiretorioLogErro(p(QStringLiteral("logerro")));
        n->SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        preencheNotaDoConsole(*n, pl_009o, 1, {}, {});
        n->Salvar();
        const QString nota = c.AssinarNota(n->LoteNFCe().last());
        // 13 is the length of "<DigestValue>", so a points at the first character of the digest,
        // and the length passed to mid stops right before the closing tag.
        const qsizetype a = nota.indexOf(QStringLiteral("<DigestValue>")) + 13;
        const QString digest = nota.mid(a, nota.indexOf(QStringLiteral("</DigestValue>")) - a);
        // Wraps the signed note in an authorisation protocol with status 100. The key and the
        // digest are taken from the note itself, so both halves agree. The three-argument form of
        // arg replaces the markers in one pass, so a percent sign inside the note isn't taken for
        // a marker.
        return QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1<protNFe versao=\"4.00\"><infProt>"
                              "<tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>%2</chNFe><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>"
                              "<nProt>135260000000001</nProt><digVal>%3</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                              "</infProt></protNFe></nfeProc>")
            .arg(nota, GetChaveIdInfNFe(nota), digest);
    }

private slots:
    void initTestCase()
    {
        // Both roots go under the temporary folder before CertificateStore is first asked for its
        // folder.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("user")).toUtf8());
        // The user and password must stay equal to the ones configura puts in the e-mail settings.
        m_sink = std::make_unique<SmtpSink>(p(QStringLiteral("smtp")), QStringLiteral("loja"), QStringLiteral("senha-smtp"));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        QString erro;
        QDir().mkpath(CertificateStore::defaultFolder());
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000195"), kSenhaCert, &erro),
                 qPrintable(erro));
        // The QR code's addresses the signing reads.
        grava(p(QStringLiteral("servidores.ini")), "[SP]\r\n[URLQRCODE]\r\nSP_6.0=https://hom.sp/qrcode\r\n"
                                                   "[URLCONSULTACHAVE]\r\nSP=https://hom.sp/consulta\r\n");
        // Copies the report models to the path that configura passes to SetModeloDanfce.
        // QFile::copy refuses to overwrite, which is fine here because the temporary folder is new
        // on each run.
        const QDir fonte(TestSupport::buildPath("PDV_DANFCE_MODELOS"));
        QDir().mkpath(p(QStringLiteral("Templates/vm60/Danfce")));
        for (const QString &m : {QStringLiteral("Retrato.rtm"), QStringLiteral("Retrato_texto.rtm")})
            QVERIFY(QFile::copy(fonte.filePath(m), p(QStringLiteral("Templates/vm60/Danfce/")) + m));
    }
    // Qt Test calls this before each test. Without it, a note left by one test would be found by
    // semArquivoNadaEnviado, which needs the folder to hold nothing for kId.
    void init()
    {
        QDir(destino()).removeRecursively();
        QDir(trabalho()).removeRecursively();
    }

    void notaDaPastaDoDestinatario()
    {
        TzovNFCe c;
        configura(c, *m_sink);
        // Both file names exist for the same key, with different contents, so the attachment shows
        // which one was picked: the content comes from the plain .xml, yet it travels under the
        // -nfce.xml name.
        grava(destino() + kId + QStringLiteral(".xml"), "<nfeProc>a simples</nfeProc>");
        grava(destino() + kId + QStringLiteral("-nfce.xml"), "<nfeProc>a autorizada</nfeProc>");
        const qsizetype antes = m_sink->mensagens().size();
        c.EnviarNotaDestinatario(kId);
        const auto todas = m_sink->mensagens();
        QCOMPARE(todas.size(), antes + 1);
        const SmtpSink::Mensagem m = todas.last();
        QCOMPARE(m.para, QStringLiteral("cliente@exemplo.com.br"));
        QCOMPARE(m.assunto, QStringLiteral("Sua NFC-e"));
        QVERIFY(m.corpo.contains(QStringLiteral("Segue a nota.")));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos[0].nome, kId + QStringLiteral("-nfce.xml"));
        QCOMPARE(m.anexos[0].conteudo, QByteArray("<nfeProc>a simples</nfeProc>"));
        QVERIFY(sobras().isEmpty());
        // The login came after the connection turned to TLS, and no password went in the clear.
        const QStringList sessao = m_sink->sessao();
        // The session log spans all earlier connections, so the last occurrences are the ones of
        // this send. A missing entry gives -1: tls >= 0 rules out a session without STARTTLS, and
        // auth > tls then also rules out a missing login.
        const qsizetype tls = sessao.lastIndexOf(QStringLiteral("STARTTLS"));
        const qsizetype auth = sessao.lastIndexOf(QRegularExpression(QStringLiteral("^AUTH \\S+ loja$")));
        QVERIFY2(tls >= 0 && auth > tls, qPrintable(sessao.join(QLatin1Char('|'))));
        QVERIFY(!le(p(QStringLiteral("smtp/sessao.log"))).contains("senha-smtp"));
    }

    void notaComDanfcePdf()
    {
        TzovNFCe c;
        configura(c, *m_sink);
        c.EmailSettings().SetAnexarDanfcePDF(true);
        const QString nota = notaAutorizada(c);
        // The key comes from the signed note and needn't equal kId, so the leftover check at the
        // end filters by chave instead of using sobras().
        const QString chave = GetChaveIdInfNFe(nota);
        grava(destino() + chave + QStringLiteral("-nfce.xml"), nota.toUtf8());
        c.EnviarNotaDestinatario(chave);
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QCOMPARE(m.anexos.size(), 2);
        QCOMPARE(m.anexos[0].nome, chave + QStringLiteral("-nfce.xml"));
        QCOMPARE(m.anexos[1].nome, chave + QStringLiteral(".pdf"));
        // The PDF is produced during the send, so only its signature bytes are checked, not its
        // content.
        QVERIFY(m.anexos[1].conteudo.startsWith("%PDF-"));
        QVERIFY(QDir(trabalho()).entryList({chave + QLatin1Char('*')}, QDir::Files).isEmpty());
    }

    void semArquivoNadaEnviado()
    {
        TzovNFCe c;
        configura(c, *m_sink);
        // init has just removed the recipient folder, so there is no file for kId under either
        // name.
        const qsizetype antes = m_sink->mensagens().size();
        QCOMPARE(falha([&] { c.EnviarNotaDestinatario(kId); }),
                 QStringLiteral("Xml da NFCe: %1 na pasta XMLDestinatário não encontrado.").arg(kId));
        QCOMPARE(m_sink->mensagens().size(), antes);
        QVERIFY(sobras().isEmpty());
    }

    void semDestinatarioNaoConecta()
    {
        TzovNFCe c;
        configura(c, *m_sink, QString());
        grava(destino() + kId + QStringLiteral("-nfce.xml"), "<nfeProc/>");
        // Counts session lines, not messages: an unchanged number shows that the server wasn't
        // even contacted, which a message count alone couldn't tell.
        const qsizetype passos = m_sink->sessao().size();
        const QString esperado = QStringLiteral("O endereço de email do destinatário deve ser preenchido antes de executar o envio.");
        QCOMPARE(falha([&] { c.EnviarNotaDestinatario(kId); }), esperado);
        // The second entry point gets the path of an existing XML file, so the missing recipient
        // is the only reason left to refuse.
        QCOMPARE(falha([&] { c.EnviarNotaDestinatarioAnexos({}, destino() + kId + QStringLiteral("-nfce.xml")); }), esperado);
        QCOMPARE(m_sink->sessao().size(), passos);
        QVERIFY(sobras().isEmpty());
    }

    void servidorSemTlsRecusado()
    {
        // A separate sink with its own folder and no STARTTLS, so its empty message list and its
        // session belong to this test alone.
        SmtpSink aberto(p(QStringLiteral("smtp-aberto")));
        aberto.setStartTls(false);
        QVERIFY2(aberto.start(), qPrintable(aberto.errorString()));
        TzovNFCe c;
        configura(c, aberto);
        // Even "no TLS" in the settings does not send a login over a plain connection.
        c.EmailSettings().SetUseTLS(utNoTLSSupport);
        grava(destino() + kId + QStringLiteral("-nfce.xml"), "<nfeProc/>");
        QVERIFY(falha([&] { c.EnviarNotaDestinatario(kId); }).startsWith(QStringLiteral("E-mail não enviado")));
        QVERIFY(aberto.mensagens().isEmpty());
        // No AUTH line at all means the login was never attempted, not merely rejected.
        QVERIFY(!aberto.sessao().join(QLatin1Char('\n')).contains(QStringLiteral("AUTH")));
        QVERIFY(sobras().isEmpty());
    }

    void cancelamento()
    {
        TzovNFCe c;
        configura(c, *m_sink);
        grava(destino() + kId + QStringLiteral("-caneve.xml"), "<procEventoNFe>cancelada</procEventoNFe>");
        c.EnviarNotaCanceladaDestinatario(kId);
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QCOMPARE(m.para, QStringLiteral("cliente@exemplo.com.br"));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos[0].nome, kId + QStringLiteral("-caneve.xml"));
        QCOMPARE(m.anexos[0].conteudo, QByteArray("<procEventoNFe>cancelada</procEventoNFe>"));
        // The address of the call wins over the settings'.
        c.EnviarNotaCanceladaDestinatario(kId, {}, {}, QStringLiteral("outro@exemplo.com.br"));
        QCOMPARE(m_sink->mensagens().last().para, QStringLiteral("outro@exemplo.com.br"));
        QVERIFY(sobras().isEmpty());

        // Both addresses empty: refused after the copy, and the copy is gone.
        c.EmailSettings().SetEmailDestinatario(QString());
        const qsizetype antes = m_sink->mensagens().size();
        QCOMPARE(falha([&] { c.EnviarNotaCanceladaDestinatario(kId); }),
                 QStringLiteral("O endereço de email do destinatário deve ser preenchido antes de executar o envio."));
        QCOMPARE(m_sink->mensagens().size(), antes);
        QVERIFY(sobras().isEmpty());

        // The recipient in the settings is empty by now, so the call passes an address; that
        // leaves the missing file as the only cause of failure.
        QFile::remove(destino() + kId + QStringLiteral("-caneve.xml"));
        QCOMPARE(falha([&] { c.EnviarNotaCanceladaDestinatario(kId, {}, {}, QStringLiteral("a@b.c")); }),
                 QStringLiteral("Xml de Cancelamento da NFe: %1 não foi encontrado na pasta XMLDestinatário.").arg(kId));
    }

    void anexosDoChamador()
    {
        TzovNFCe c;
        configura(c, *m_sink);
        QCOMPARE(falha([&] { c.EnviarNotaDestinatarioAnexos({}, {}, {}); }),
                 QStringLiteral("É necessário informar pelo menos um arquivo para anexar no email"));
        QCOMPARE(falha([&] { c.EnviarNotaDestinatarioAnexos(p(QStringLiteral("falta.pdf")), {}); }),
                 QStringLiteral("Arquivo: [%1] PDF da danfce não foi encontrado").arg(p(QStringLiteral("falta.pdf"))));
        // The XML argument may be a file path or the XML text itself. This string is neither, so
        // it is reported as a file that wasn't found.
        QCOMPARE(falha([&] { c.EnviarNotaDestinatarioAnexos({}, QStringLiteral("isto não é xml")); }),
                 QStringLiteral("Arquivo: [isto não é xml] XML da NFCe não foi encontrado"));

        const QString pdf = p(QStringLiteral("anexos/danfce.pdf")), a = p(QStringLiteral("anexos/a.txt")), b = p(QStringLiteral("anexos/b.txt"));
        grava(pdf, "%PDF-1.4 teste");
        grava(a, "primeiro");
        grava(b, "segundo");
        const qsizetype antes = m_sink->mensagens().size();
        // The first file of the list exists and the second doesn't, and still nothing is sent. The
        // message carries the second path without the blank after the comma, so the entries are
        // trimmed.
        QCOMPARE(falha([&] { c.EnviarNotaDestinatarioAnexos(pdf, {}, a + QStringLiteral(", ") + p(QStringLiteral("anexos/c.txt"))); }),
                 QStringLiteral("Arquivo %1 não encontrado para anexar ao email.").arg(p(QStringLiteral("anexos/c.txt"))));
        QCOMPARE(m_sink->mensagens().size(), antes);

        // XML passed as text has to become a file to be attached. The listing taken before the
        // send is compared with the one after it, to show that no such file stays behind in the
        // temporary folder.
        const QStringList temporariosAntes = QDir(TzovVerUdidu::GetTempDir()).entryList({QStringLiteral("*.xml")}, QDir::Files);
        c.EnviarNotaDestinatarioAnexos(pdf, QStringLiteral("<nfeProc>texto</nfeProc>"), a + QStringLiteral(", ") + b);
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        // The order is fixed: the PDF, the XML, then the caller's files in the order of the list.
        // Only the ending of the XML's name is checked, because the caller gave no file name for
        // it.
        QCOMPARE(m.anexos.size(), 4);
        QCOMPARE(m.anexos[0].nome, QStringLiteral("danfce.pdf"));
        QVERIFY(m.anexos[1].nome.endsWith(QStringLiteral(".xml")));
        QCOMPARE(m.anexos[1].conteudo, QByteArray("<nfeProc>texto</nfeProc>"));
        QCOMPARE(m.anexos[2].conteudo, QByteArray("primeiro"));
        QCOMPARE(m.anexos[3].conteudo, QByteArray("segundo"));
        QCOMPARE(QDir(TzovVerUdidu::GetTempDir()).entryList({QStringLiteral("*.xml")}, QDir::Files), temporariosAntes);
    }

    void copiasECopiasOcultas()
    {
        TzovNFCe c;
        configura(c, *m_sink);
        c.EmailSettings().SetCC(QStringLiteral("contador@exemplo.com.br"));
        c.EmailSettings().SetCCo(QStringLiteral("arquivo@loja.com.br"));
        grava(destino() + kId + QStringLiteral("-nfce.xml"), "<nfeProc/>");
        c.EnviarNotaDestinatario(kId);
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QCOMPARE(m.cc, QStringLiteral("contador@exemplo.com.br"));
        // The blind copy is a recipient of the envelope only (the sink itself adds X-RcptTo).
        QVERIFY(!m.para.contains(QStringLiteral("arquivo@")) && !m.cc.contains(QStringLiteral("arquivo@")));
        QVERIFY(!m.bruta.contains("Bcc:"));
        const QStringList sessao = m_sink->sessao();
        // Either spelling of the address is accepted, with or without angle brackets, as the check
        // is about the recipient and not the log's form.
        QVERIFY(sessao.contains(QStringLiteral("RCPT <arquivo@loja.com.br>")) || sessao.contains(QStringLiteral("RCPT arquivo@loja.com.br")));
    }
};

PDV_TEST_MAIN(TstZovNFCeEmail)
#include "tst_zovnfceemail.moc"
