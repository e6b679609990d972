// The NFC-e console over one fixture note: which notes the origin and emission form list, the
// automatic start, the run (denied note, deselected row, occurrences, the program's missing
// emission steps), the identification, issuer, recipient, download, totals and payment groups of
// its XML, and the program's signing and sending against the authority's stand-in.
#include <fiscal/consoles/movnotafiscalnfce_console.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/emailnfe.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/tributos/ibpt.h>

#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/certificados/certificatestore.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/documentofiscal.h>
#include <tests/support/hubwhatsapp.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>
#include <tests/support/xmlreferencia.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// Code of the fixture note that initTestCase() inserts. The SQL in this class spells the same 10
// in its where clauses (NFS_COD, NFE_NFS, NFP_NFS), so this constant and those texts have to
// change together. A code without a row opens an empty list, as informacaoFiscalDaNota() shows
// with 999.
constexpr int kNotaConsole = 10;

// Emission steps that record what the run asked of them.
class NfceEmissaoGravada : public NfceEmissaoServicos {
public:
    // Calls in the order the run made them. A complete run leaves four entries: "assina",
    // "valida", "envia" and "consulta " followed by the access key. Tests read both the size and
    // the last entry, so a new step recorded here changes the counts that execucao() and
    // notaJaAutorizadaNaoPedeCertificadoNemRefazXml() expect.
    QStringList chamadas;
    // Answer of the signing step. With false the run asks nothing more of these steps, so the list
    // of calls stays at the single "assina".
    bool assina = true;
    QString ocorrencia;   // added by the situation query when set
    bool AssinaNFCe(TMovNotaFiscalNFCeConsole &) override
    {
        // Recorded before the answer is returned, so a refused signing leaves its trace as well.
        chamadas << QStringLiteral("assina");
        return assina;
    }
    bool ValidaNFCe(TMovNotaFiscalNFCeConsole &) override
    {
        chamadas << QStringLiteral("valida");
        return true;
    }
    bool EnviaNFCe(TMovNotaFiscalNFCeConsole &) override
    {
        chamadas << QStringLiteral("envia");
        return true;
    }
    // Last step of the run and the one that can add an occurrence. Because the line is added this
    // late, a run with an occurrence still shows the same four calls as one without, and differs
    // just in how Executa() ends.
    void ConsultaSituacaoNFCe(TMovNotaFiscalNFCeConsole &console, const QString &chave) override
    {
        // The prefix is nine characters long, counting the space. execucao() cuts it off with
        // mid(9) to get at the 44 digits of the key, so the two have to agree.
        chamadas << QStringLiteral("consulta ") + chave;
        if (!ocorrencia.isEmpty())
            console.AdicionaOcorrencia(ocorrencia);
    }
};

// One constant for both ends: configura() creates the certificate file with it and then hands it
// to the component, which could not open the file with a different one.
const QString kSenhaCertificado = QStringLiteral("segredo-123");
// SOAP action of the lot submission. The stub files its prepared answers under the action, so an
// answer, an HTTP error or a silence set with this text applies to the send and leaves the
// situation query alone.
const QString kAcaoAutorizacao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLote");

// The program's steps; before the send the stand-in is given its answer for the note just signed
// (its key and digest), as the authority would answer it. The signed note is also checked
// against the authority's schema.
class EmissaoContraSefaz : public NfceEmissaoComponente {
public:
    // The stub is held by reference and must outlive this object. cStatLote answers for the lot
    // and cStatNota for the note inside it; an empty cStatNota gives a lot answer without a
    // protocol, which is how the rows with 204 or 539 on the lot itself are made.
    EmissaoContraSefaz(SefazStub &sefaz, const QString &cStatLote, const QString &cStatNota)
        : m_sefaz(sefaz), m_cStatLote(cStatLote), m_cStatNota(cStatNota) {}
    // Empty until ValidaNFCe() has run, since the key is not known before the run builds the note.
    // Afterwards the tests use it to find files and to compare with the key stored on the row.
    QString chave;
    // Has to end in a slash, because escreve() joins it to the file name as plain text. The tests
    // set it after configura(), which creates the folder, or at least before the run that writes
    // into it.
    QString pasta;          // the recipient-XML folder
    bool arquivoAntigo = false;  // a recipient file already there, as left by an earlier answer
    bool arquivoDenegada = false; // the denial file the component left
    // Reason text of the lot answer. It matters for the duplicate case: the row gives a reason
    // carrying [nProt:135260000000009] while the query's protocol says 135260000000001, and the
    // number expected on the note is the one ending in 9, the one from the reason.
    QString xMotivoLote = QStringLiteral("Lote processado");
    // The situation query's protocol: "" none, "mesmo" with the note's digest, "outro" with the
    // digest of a note the authority got before.
    QString consulta;
    // With a value other than 200 the lot gets an HTML error page under that status in place of
    // the XML answer; the prepared codes are then not used for the lot.
    int statusHttp = 200;
    // Schema complaints are kept here and not thrown, because an exception would end the run under
    // test before the answers below are prepared. envioContraSefaz() asserts at the end that the
    // text is empty.
    QString errosEsquema;
    // Hooked into validation because at that moment the XML is already signed and not yet sent:
    // the key and the digest can be read from it, and the stub can still be given an answer that
    // quotes them. The step itself is then left to the base class, whose result decides how the
    // run goes on.
    bool ValidaNFCe(TMovNotaFiscalNFCeConsole &console) override
    {
        const QString xml = console.XmlNFe();
        // The note's numeric code is picked while the XML is built (init() sets NFS_CNF to 0), so
        // the key differs from run to run. Reading it here lets the file names, the protocol and
        // the query's answer below all speak of the note really signed.
        chave = nfce::GetChaveIdInfNFe(xml);
        TzovVerUdidu u;
        try {
            // In offline contingency the console holds the signed EPEC event instead of the note.
            const bool evento = xml.trimmed().startsWith(QLatin1String("<envEvento"));
            u.ValidateSchema(xml.trimmed(), QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                             QDir(TestSupport::buildPath("PDV_XSD_DIR"))
                                 .filePath(evento ? QStringLiteral("envEvento_v1.00.xsd") : QStringLiteral("nfe_v4.00.xsd")));
        } catch (const PdvError &e) {
            errosEsquema = e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'));
        }
        // These files can be written no earlier, as their names start with the key. They differ in
        // suffix and code: "-nfce.xml" holds a 539, which must not pass for an authorisation, and
        // "-den.xml" holds the 301 from which a denial is stored.
        if (arquivoAntigo)
            escreve(chave + QStringLiteral("-nfce.xml"),
                    QStringLiteral("<nfeProc><protNFe><infProt><chNFe>%1</chNFe><cStat>539</cStat></infProt></protNFe></nfeProc>").arg(chave));
        if (arquivoDenegada)
            escreve(chave + QStringLiteral("-den.xml"), QStringLiteral("<nfeProc><protNFe><infProt><chNFe>%1</chNFe><cStat>301</cStat>"
                                                                       "</infProt></protNFe></nfeProc>").arg(chave));
        // 13 is the length of the opening tag, so i points at the first character of the digest
        // and the text is cut where the closing tag starts. The protocol has to quote the signed
        // note's own digest; the "outro" rows show what happens when the two differ.
        const qsizetype i = xml.indexOf(QLatin1String("<DigestValue>")) + 13;
        const QString digest = xml.mid(i, xml.indexOf(QLatin1String("</DigestValue>")) - i);
        // No code for the note means no protocol at all, so the lot answer ends up with nothing
        // between its receipt date and its closing tag.
        const QString prot = m_cStatNota.isEmpty() ? QString() : protocolo(digest, m_cStatNota);
        if (statusHttp != 200)
            m_sefaz.respostaHttp(kAcaoAutorizacao, statusHttp, "<html><body><h2>403 - Forbidden: Access is denied.</h2></body></html>");
        else
            m_sefaz.resposta(kAcaoAutorizacao, QStringLiteral(
                "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>RJ</verAplic><cStat>%1</cStat>"
                "<xMotivo>%3</xMotivo><cUF>33</cUF><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>%2</retEnviNFe>")
                                                    .arg(m_cStatLote, prot, xMotivoLote));
        // Prepares the situation query's answer. It says 100 in both variants; what changes is the
        // digest in its protocol, the note's own for "mesmo" and kDigestDaSefaz for "outro". The
        // same authorised answer therefore settles the note in one row and is contested in the
        // other.
        if (!consulta.isEmpty())
            m_sefaz.resposta(kAcaoConsulta, QStringLiteral(
                "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>RJ</verAplic>"
                "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>33</cUF><dhRecbto>2026-12-14T10:00:06-03:00</dhRecbto>"
                "<chNFe>%1</chNFe>%2</retConsSitNFe>")
                                                 .arg(chave, protocolo(consulta == QLatin1String("mesmo") ? digest : kDigestDaSefaz,
                                                                       QStringLiteral("100"))));
        return NfceEmissaoComponente::ValidaNFCe(console);
    }
    // Public so that envioContraSefaz() can look for it from both sides: it must appear in the
    // occurrence that reports the difference, and must not have found its way into the lot kept in
    // the database.
    static inline const QString kDigestDaSefaz = QStringLiteral("SEFAZ0digest0processado0000=");
    static inline const QString kAcaoConsulta = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfceConsultaNF4");

private:
    // Builds the protocol around the member chave, so it gives a usable answer only after
    // ValidaNFCe() has read the key. The protocol number is the same for an authorisation, a
    // rejection and a denial; the code and the digest tell them apart.
    QString protocolo(const QString &digest, const QString &cStat) const
    {
        return QStringLiteral(
                   "<protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\"><tpAmb>2</tpAmb><verAplic>RJ</verAplic><chNFe>%1</chNFe>"
                   "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>%2</digVal><cStat>%3</cStat>"
                   "<xMotivo>Resposta da nota</xMotivo></infProt></protNFe>")
            .arg(chave, digest, cStat);
    }
    // A file that cannot be opened is left out without a word, so the folder must exist by then;
    // configura() creates xmldest before the run. pasta and nome are joined without a separator.
    void escreve(const QString &nome, const QString &texto) const
    {
        QFile f(pasta + nome);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto.toUtf8());
    }
    SefazStub &m_sefaz;
    QString m_cStatLote, m_cStatNota;
};

// The program's steps, the run stopping at the signing numbered `paraNa` (as a till shut down
// there would leave it).
class EmissaoQueParaNaAssinatura : public NfceEmissaoComponente {
public:
    // Zero lets the run go through, because the counter is raised before it is compared and so
    // starts at 1.
    int paraNa = 0;
    bool AssinaNFCe(TMovNotaFiscalNFCeConsole &console) override
    {
        // With paraNa at 2, the first signing passes and its lot goes out unanswered; the
        // contingency accepted by the cashier then signs a second time, and the exception comes
        // before that signature exists. The note already has its new number and no new key, the
        // state autoridadeSemResposta() checks under "parada".
        if (++m_assinaturas == paraNa)
            throw PdvError(QStringLiteral("Processo encerrado"));
        return NfceEmissaoComponente::AssinaNFCe(console);
    }

private:
    int m_assinaturas = 0;
};

} // namespace

// One database serves the whole class. initTestCase() fills it once, and init() runs before each
// data row and puts a list of columns back to known values. Columns outside that list keep what an
// earlier test wrote, so a test that depends on one sets it itself (NFS_NRO, for example) or
// restores it when done. Tests then adjust the note, open a console over it and read the result
// from the database, the XML or the recorders.
class TstMovNotaFiscalNFCeRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir on purpose of lifetime: members are destroyed in reverse order, so the
    // connection is closed before the temporary folder with the database file is deleted.
    std::unique_ptr<FbDatabase> m_db;
    // The station's settings as the console sees them. Consoles receive this same object, so
    // propriedades() is called before the console that should see the values is built.
    TClientDataSet m_prop;
    // Component used by the tests that do not send. Its list of certificate names is what the
    // console checks before a run; emptying it makes Executa() end as Recusada.
    RecordingNfeComponent m_componente;
    // The record set the note builder writes its fields into. campo() reads it back, which lets
    // grupos() check values before they are turned into XML.
    TzovNFCeDataSets m_ds;
    TNFe m_nfe;
    std::unique_ptr<TLibIBPT> m_ibpt;
    TCertificado m_certificado{QString()};
    // Default emission steps for servicos(). init() assigns a fresh object, so calls and answers
    // set by one row are gone in the next.
    NfceEmissaoGravada m_emissao;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto) { return TestSupport::valorSql(*m_db, texto); }
    // Rebuilds the one-row settings table. cfem is the emission form (1 normal, 2 offline
    // contingency), camb goes into both environment columns, with 2 giving the homologation texts,
    // and infa is the flag that allows an automatic start.
    void propriedades(int cfem, int camb = 1, const QString &infa = QStringLiteral("N"))
    {
        // The fields are defined again on each call, so the old definitions have to go first. It
        // also undoes the different set of columns that emailDaNFCeAutorizada() gives this same
        // table.
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_CFEM"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_CAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_INFA"), ftString, 1);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({cfem, camb, camb, infa});
    }
    // The where clause of the fixture's row of a table.
    static QString chaveFixture(const QString &tabela)
    {
        // Where clause for the one row of a table that the tests adjust. A table not listed here
        // yields an empty text, and the statement then ends in a bare "where", which the database
        // rejects; that is better than an update without a condition, which would hit the whole
        // table.
        static const QHash<QString, QString> chaves = {
            {QStringLiteral("NOTAFISCAL"), QStringLiteral("NFS_COD = 10")},
            {QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("DOF_COD = 2")},
            {QStringLiteral("CLIENTE"), QStringLiteral("CLI_TIP = 'F'")},
            {QStringLiteral("OPERACAOCOMERCIAL"), QStringLiteral("OPC_COD = 1")},
            {QStringLiteral("NOTAFISCALITENS"), QStringLiteral("NFI_COD = 100")},
            {QStringLiteral("PRODUTO"), QStringLiteral("PRO_COD = 1")},
            {QStringLiteral("CFOP"), QStringLiteral("CFO_COD = '5102'")},
            {QStringLiteral("TABINFOFISCAL"), QStringLiteral("TIF_COD = 7")},
        };
        return chaves.value(tabela);
    }
    // "TABLE.COLUMN=value" on the fixture's note, issuer or customer; "<null>" for null.
    void ajusta(const QStringList &ajustes)
    {
        // The column name goes into the statement as text and the value as a parameter, so quotes
        // in a value need no care. "CLIENTE.CLI_NRO=" binds an empty text, while "<null>" binds a
        // null.
        for (const QString &a : ajustes) {
            // The first dot and the first equals sign are the separators, so a value may contain
            // either. In "DOCUMENTOFISCAL.DOF_SFI=1.25" the dot is at 15 and the sign at 23: the
            // table is the first 15 characters, the column the 23 - 15 - 1 = 7 in between, and the
            // value is 1.25 with its own dot untouched.
            const qsizetype ponto = a.indexOf(QLatin1Char('.'));
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            const QString tabela = a.left(ponto);
            const QString v = a.mid(igual + 1);
            sql(QStringLiteral("update %1 set %2 = ? where %3")
                    .arg(tabela, a.mid(ponto + 1, igual - ponto - 1), chaveFixture(tabela)),
                {v == QLatin1String("<null>") ? QVariant() : QVariant(v)});
        }
    }
    // The adjustments that put back what `ajustes` will change.
    QStringList desfazer(const QStringList &ajustes)
    {
        // Must be called before ajusta() applies the same list, since it reads the values as they
        // are now. The result is itself a list for ajusta(), in reverse order, with a null written
        // as "<null>".
        QStringList r;
        for (const QString &a : ajustes) {
            const qsizetype ponto = a.indexOf(QLatin1Char('.'));
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            const QString coluna = a.mid(ponto + 1, igual - ponto - 1);
            // The cast turns numbers and dates into text, the form ajusta() binds, so one query
            // serves columns of different types. Values longer than the 4000 characters of the
            // cast do not fit it.
            const QVariant antes = valor(QStringLiteral("select cast(%1 as varchar(4000)) from %2 where %3")
                                             .arg(coluna, a.left(ponto), chaveFixture(a.left(ponto))));
            r.prepend(a.left(igual + 1) + (antes.isNull() ? QStringLiteral("<null>") : antes.toString()));
        }
        return r;
    }
    // Wires a console to this class's own objects. The struct holds pointers, so whatever a test
    // puts in its place (a real component, a printer emulator, another tax table) has to be set
    // before the console is constructed and must live longer than it.
    NfceConsoleServicos servicos(NfceEmissaoServicos *emissao = nullptr)
    {
        NfceConsoleServicos s;
        s.pastasXml = PastasXmlCloud::doSistema(*TSistema::GetInstance());
        s.sistema = TSistema::GetInstance();
        s.componente = &m_componente;
        s.nota.dataSets = &m_ds;
        s.nota.nfe = &m_nfe;
        s.nota.ibpt = m_ibpt.get();
        s.certificado = &m_certificado;
        // Without an argument the recording steps are used, so a test reaches the stub only by
        // passing emission steps of its own.
        s.emissao = emissao ? emissao : &m_emissao;
        // grupos() expects this same text back in verProc_B27, so the two change together.
        s.nota.versaoPrograma = QStringLiteral("25.013.65");
        return s;
    }
    std::unique_ptr<TMovNotaFiscalNFCeConsole> console(const QString &origem, NfceEmissaoServicos *emissao = nullptr)
    {
        // The note's code travels as text, the way the console takes it. The list is opened at
        // once, because reading CDSNota() or running needs the note under the cursor.
        auto c = std::make_unique<TMovNotaFiscalNFCeConsole>(*m_db, m_prop, servicos(emissao), origem,
                                                             QString::number(kNotaConsole), false);
        c->AbreLista();
        return c;
    }
    // The console over the fixture, the configuration's boxes about missing kit files left out.
    std::unique_ptr<TMovNotaFiscalNFCeConsole> abre(MessageRecorder &mensagens, const QString &origem,
                                                    NfceEmissaoServicos *emissao = nullptr)
    {
        auto c = console(origem, emissao);
        mensagens.clear();
        return c;
    }
    // Reads m_ds, which is shared and holds the note built last; call it after GeraXmlNFCe() of
    // the console being checked.
    QString campo(const char *nome) { return m_ds.Campo(QLatin1String(nome)).AsString(); }
    // The schema's complaints about a built note once signed inside NFe; empty when it passes.
    QString errosDeEsquema(const QString &infNFe)
    {
        // The schema demands a signature, and the note a console builds without sending has none,
        // so this signs a copy with a certificate of its own. The certificate is made on the first
        // call and reused while its file exists. A failure to create it is returned as text too,
        // so the caller's check shows it like a schema complaint.
        const QString certificados = m_dir->filePath(QStringLiteral("esquema"));
        QString erro;
        if (!QFile::exists(certificados + QStringLiteral("/LOJA.pfx"))) {
            QDir().mkpath(certificados);
            if (!TestSupport::makePkcs12(certificados, QStringLiteral("LOJA"), QStringLiteral("LOJA:12345678000195"),
                                         QStringLiteral("s-1"), &erro))
                return erro;
        }
        TzovVirA vira{CertificateStore(certificados)};
        SignerSettings s;
        s.certificateName = QStringLiteral("LOJA");
        s.certificatePassword = "s-1";
        vira.setSignerSettings(s);
        // Skips the four characters of Id=" and takes 47: the letters NFe plus the 44 digits of
        // the access key. That is the identifier the signature refers to.
        const QString id = infNFe.mid(infNFe.indexOf(QLatin1String("Id=\"")) + 4, 47);
        TzovVerUdidu u;
        try {
            // The builder gives the infNFe element alone. It is wrapped in NFe with the namespace
            // before signing, since the signature goes beside infNFe and the namespace is part of
            // what is digested.
            const QString nfe = vira.SignXmlById(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + infNFe
                                                     + QStringLiteral("</NFe>"),
                                                 id);
            u.ValidateSchema(nfe, QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                             QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("nfe_v4.00.xsd")));
        } catch (const PdvError &e) {
            return e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'));
        }
        return {};
    }
    // The note's first item, as the XML holds it.
    static QString detalhe(const QString &xml, int item = 1)
    {
        // Searches for the closing tag from the item's own start, so item 2 does not end at item
        // 1's tag, and adds the six characters of the closing tag to keep it. An item that is not
        // in the XML gives an empty text.
        const qsizetype i = xml.indexOf(QStringLiteral("<det nItem=\"%1\">").arg(item));
        return i < 0 ? QString() : xml.mid(i, xml.indexOf(QLatin1String("</det>"), i) - i + 6);
    }

private slots:
    // Runs once, before the first test. The environment variables with the data and user roots
    // come before this method first asks TSistema for a folder, so that the files of the tests
    // belong under the temporary directory, which goes away with m_dir.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfceconsole-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("nfce.fdb"));
        QString erro;
        // A copy of the template database, so the inserts and resets below leave the template
        // untouched for other test programs.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // The NFC-e installed in the data folder, so the console configures its component.
        QVERIFY(QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe")));
        // The data sets need the layout version and the field dictionary before a note can be
        // built in them.
        m_ds.SetVersaoEsquema(int(nfce::pl_009o));
        m_ds.SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));

        // Rows that the template may already hold use "update or insert", which works either way;
        // a plain insert is used further down for the fixture's own rows.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, 'BRASIL') matching (PAI_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (2, 1600, 'CHINA') matching (PAI_COD)"));
        // The issuer's data is untidy on purpose of the checks in grupos(): a cedilla and quotes
        // in the names, dots in the state registration, a postal code one digit short and a phone
        // with seven digits. Expected there are LOJA PRACA, 86123456, 02004002 (filled with a
        // leading zero) and an empty phone. DOF_CER carries the certificate name that init() and
        // configura() provide.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_NMF, DOF_END, "
                           "DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, DOF_INE, DOF_MUN, DOF_TPC, DOF_CER) values (2, '12345678000195', "
                           "'65', '1', 41, 'LOJA DA PRAÇA LTDA', 'LOJA \"PRAÇA\"', 'RUA DAS FLORES', '120', 'CENTRO', '2004002', "
                           "'21', '2222-333', '86.123.456', 3304557, '0', 'LOJA DA PRACA')"));
        // The customer exercises the other half of the cleaning: D'AVILA becomes DAVILA, the
        // hyphen leaves the postal code, and the area code 21 and the number are joined into
        // 21988887777.
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_DDD, "
                           "CLI_FON, CLI_MUN, CLI_PAS, CLI_EMA) values ('F', '12345678909', 'MARIA D''AVILA', 'RUA B', '45', "
                           "'TIJUCA', '20510-000', '21', '988887777', 3304557, 1, 'maria@exemplo.com.br')"));
        sql(QStringLiteral("insert into CFOP (CFO_COD, CFO_NOM) values ('5102', 'VENDA DE MERCADORIA ADQUIRIDA')"));
        sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO) values "
                           "(1, 'VENDA', 'VENDA A CONSUMIDOR', 'O') matching (OPC_COD)"));
        // The note points to the issuer by DOF_COD 2 and to the customer by type and document
        // together (NFS_TPC and NFS_INC), so a test that changes the customer's document changes
        // it on both rows.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, "
                           "NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG) values (10, 2, '001', 'A', 'S', "
                           "'2024-05-10', 'F', '12345678909', 1, '5102', '1', '1', '1', '1')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM) values (1, 'CAMISA POLO')"));
        // The second product has an NCM that the tax table written below lacks, which is why an
        // item of it carries an approximate tax of 0.00.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CCP, PRO_CFI, PRO_ORI) values (2, 'BERMUDA', '2002', '62034200', '0')"));
        sql(QStringLiteral("insert into TABINFOFISCAL (TIF_COD, TIF_DES) values (7, 'BENEFICIO')"));
        // Just the codes that tie the item to the note and the product; init() fills in quantity,
        // prices and tax columns before each row.
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO) values (100, 10, 1)"));
        // Registered by the first four digits of the NCM. The shirt's 61051000 begins with 6105,
        // so this code is the one expected in items under tax substitution.
        sql(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_CAT) values ('2803800', '6105', 1)"));
        // Contract 5 brings the acquirer's CNPJ into the card group. Contract 99, used in one row,
        // does not exist and leaves the CNPJ out.
        sql(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_INC) values (5, 5, '01425787000104')"));
        sql(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA') matching (FUN_COD)"));
        // Sale 500 and its pre-sale document 123. A note linked to that sale starts its
        // complementary text with the number filled to 13 digits, DAV 0000000000123.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_DTE) values (500, '2024-05-10')"));
        sql(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_MOV) "
                           "values (1, 1, 123, '2024-05-10', 1, 500)"));
        // The issuer state's approximate-tax table: shirts only.
        const QString ibpt = m_dir->filePath(QStringLiteral("ibpt"));
        QDir().mkpath(ibpt);
        QFile tabela(ibpt + QStringLiteral("/TabelaIBPTaxRJ25.1.A.csv"));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
        // Rates use a decimal comma as in the published table: 13.45 for national goods, 15.45 for
        // imported ones and 20.00 for the state. On an item of 100.00 that gives 13.45 + 20.00 =
        // 33.45, or 15.45 + 20.00 = 35.45 with a foreign origin, the figures itens() looks for.
        tabela.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
                     "chave;versao;fonte\n61051000;;0;Camisas de malha;13,45;15,45;20,00;0,00;01/01/2025;31/12/2026;A1B2C3;25.1.A;IBPT\n");
        tabela.close();
        m_ibpt = std::make_unique<TLibIBPT>(QString(), ibpt);
    }

    // Runs before each data row. NFS_CNF goes back to 0, which tells the tests whether a run built
    // an XML, since building stores a code there. Protocol, receipt, status and emission form are
    // reset as well, as they decide whether the console lists a note and whether it rebuilds it.
    void init()
    {
        propriedades(1);
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=1"), QStringLiteral("NOTAFISCAL.NFS_TGN=1"),
                QStringLiteral("NOTAFISCAL.NFS_RCB=<null>"), QStringLiteral("NOTAFISCAL.NFS_PTC=<null>"),
                QStringLiteral("NOTAFISCAL.NFS_CNF=0"), QStringLiteral("NOTAFISCAL.NFS_FIN=1"),
                QStringLiteral("NOTAFISCAL.NFS_TPC=F"), QStringLiteral("NOTAFISCAL.NFS_INC=12345678909"),
                QStringLiteral("NOTAFISCAL.NFS_NFP=<null>"), QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=<null>"),
                QStringLiteral("DOCUMENTOFISCAL.DOF_NRO=120"), QStringLiteral("CLIENTE.CLI_INF=12345678909"),
                QStringLiteral("CLIENTE.CLI_NRO=45"), QStringLiteral("CLIENTE.CLI_PAS=1"),
                QStringLiteral("OPERACAOCOMERCIAL.OPC_GNO=O"), QStringLiteral("NOTAFISCAL.NFS_REG=1"),
                QStringLiteral("DOCUMENTOFISCAL.DOF_SFI=1.25"), QStringLiteral("DOCUMENTOFISCAL.DOF_FCI=N"),
                QStringLiteral("CFOP.CFO_TIP=S"), QStringLiteral("PRODUTO.PRO_CCP=1001"), QStringLiteral("PRODUTO.PRO_EAN=7891234567895"),
                QStringLiteral("PRODUTO.PRO_CFI=61051000"), QStringLiteral("PRODUTO.PRO_ORI=0"), QStringLiteral("PRODUTO.PRO_FCI=<null>"),
                QStringLiteral("TABINFOFISCAL.TIF_SPU=<null>"), QStringLiteral("TABINFOFISCAL.TIF_CPR=N"),
                QStringLiteral("TABINFOFISCAL.TIF_IMP=N")});
        // Removes second items left behind. A failed check returns from the test at once, so its
        // own clean-up at the end may not have run.
        sql(QStringLiteral("delete from NOTAFISCALITENS where NFI_COD <> 100"));
        // One shirt, quantity 1 at 100.00, with the other amounts at zero. The CST column holds
        // origin and situation together: '0102' is written as origin 0 and CSOSN 102.
        sql(QStringLiteral("update NOTAFISCALITENS set NFI_PRO = 1, NFI_CFO = '5102', NFI_CST = '0102', NFI_PN1 = 'CAMISA POLO', "
                           "NFI_PN2 = ' AZUL', NFI_UND = 'UN', NFI_QTD = 1, NFI_VLR = 100, NFI_TOT = 100, NFI_VLF = 0, NFI_VLS = 0, "
                           "NFI_DES = 0, NFI_VLD = 0, NFI_ACR = 0, NFI_MBI = '3', NFI_RED = 0, NFI_BAS = 0, NFI_ICP = 0, NFI_ICV = 0, "
                           "NFI_MSC = '4', NFI_MVA = 0, NFI_BST = 0, NFI_SAS = 0, NFI_SVS = 0, NFI_STI = null, NFI_IPP = 0, "
                           "NFI_IPV = 0, NFI_STP = '07', NFI_PIB = 0, NFI_PIP = 0, NFI_PIV = 0, NFI_STC = '07', NFI_COB = 0, "
                           "NFI_COP = 0, NFI_COV = 0, NFI_TIF = null where NFI_COD = 100"));
        sql(QStringLiteral("delete from NOTAFISCALINF"));
        // The key a test sent without an answer is no other test's.
        sql(QStringLiteral("delete from NFCECHAVEPENDENTE"));
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        // One cash payment of 100.00 due on the issue date, equal to the note's total set just
        // below, so the default note has neither change nor credit.
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_VLR) values (10, 1, '2024-05-10', '01', 100)"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_TRC=0"), QStringLiteral("NOTAFISCAL.NFS_TON=100"), QStringLiteral("NOTAFISCAL.NFS_TOP=100"),
                QStringLiteral("NOTAFISCAL.NFS_BAS=0"), QStringLiteral("NOTAFISCAL.NFS_ICM=0")});
        // The list of installed names and the chosen name must match for the console to start a
        // run; certificadoRecusadoNaoMudaNada() clears the list to get the refusal.
        m_componente.certificados = {QStringLiteral("LOJA DA PRACA")};
        m_componente.SetNomeCertificado(QStringLiteral("LOJA DA PRACA"));
        m_emissao = NfceEmissaoGravada();
    }

    // Each row states the station's emission form, the note's status, form and protocol, and
    // whether the console shows it. The same status 3 in form 2 reads "Autorizada" with a protocol
    // and "Pendente de Envio" without one, so the protocol is what separates an offline note
    // already accepted from one still to be sent.
    void listagem_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<int>("cfem");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("geracao");
        QTest::addColumn<QString>("protocolo"); // <null>: none
        QTest::addColumn<bool>("listada");
        QTest::addColumn<QString>("situacao"); // the list's "Situação"

        const QString sem = QStringLiteral("<null>"), prot = QStringLiteral("135260000000001");
        QTest::newRow("digitação, emissão normal") << "1" << 1 << "1"
                                                   << "1" << sem << true << "Digitação";
        QTest::newRow("autorizada, emissão normal") << "1" << 1 << "3"
                                                    << "1" << prot << true << "Autorizada";
        // In contingency the filter looks at the note's own form: an authorised note issued
        // normally is left out, while the next row, equal but for form 2, is listed.
        QTest::newRow("contingência: autorizada em emissão normal fica de fora") << "1" << 2 << "3"
                                                                                 << "1" << prot << false << "";
        QTest::newRow("contingência: autorizada em contingência") << "1" << 2 << "3"
                                                                  << "2" << prot << true << "Autorizada";
        QTest::newRow("contingência: emitida off-line ainda sem envio") << "1" << 2 << "3"
                                                                        << "2" << sem << true << "Pendente de Envio";
        // An offline note must stay reachable after the station returns to normal issue, otherwise
        // it could not be sent from this console.
        QTest::newRow("off-line sem envio, estação de volta à emissão normal")
            << "0" << 1 << "3"
            << "2" << sem << true << "Pendente de Envio";
        QTest::newRow("contingência: rejeitada em emissão normal") << "3" << 2 << "2"
                                                                   << "1" << sem << true << "Rejeitada";
        QTest::newRow("contingência: denegada fica de fora") << "2" << 2 << "7"
                                                             << "2" << prot << false << "";
        QTest::newRow("origem sem nota lista todas as abertas") << "0" << 1 << "3"
                                                                << "1" << prot << true << "Autorizada";
    }
    // The title and the protocol column are checked for unlisted notes too, since they follow the
    // station's emission form and not the note.
    void listagem()
    {
        QFETCH(QString, origem);
        QFETCH(int, cfem);
        QFETCH(QString, status);
        QFETCH(QString, geracao);
        QFETCH(QString, protocolo);
        QFETCH(bool, listada);
        QFETCH(QString, situacao);
        propriedades(cfem);
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=") + status, QStringLiteral("NOTAFISCAL.NFS_TGN=") + geracao,
                QStringLiteral("NOTAFISCAL.NFS_PTC=") + protocolo});
        MessageRecorder mensagens;
        auto c = abre(mensagens, origem);
        QCOMPARE(!c->CDSNota().IsEmpty(), listada);
        if (listada) {
            // A listed note starts selected, which is why execucao() needs one AlternaSelecao() to
            // deselect it.
            QCOMPARE(c->CDSNota().FieldByName(QStringLiteral("SELECAO"))->AsString(), QStringLiteral("S"));
            QCOMPARE(c->CDSNota().FieldByName(QStringLiteral("NFS_COD"))->AsInteger(), kNotaConsole);
            QCOMPARE(c->CDSNota().FieldByName(QStringLiteral("STATUS"))->AsString(), situacao);
        }
        QCOMPARE(c->Titulo(), cfem == 2 ? QStringLiteral("Geração e Impressão da NFC-e em Contingência Off-Line")
                                        : QStringLiteral("Geração e Impressão da NFC-e"));
        QCOMPARE(c->ProtocoloVisivel(), cfem == 1);
    }

    // Automatic start takes both conditions: origin 3 or 4 and the flag at S. Origins 1, 2 and 5
    // stay manual even with the flag on.
    void inicioAutomatico_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("infa");
        QTest::addColumn<bool>("inicia");
        QTest::newRow("caixa nunca começa sozinho") << "2" << "S" << false;
        QTest::newRow("venda com nota e PRS_INFA S") << "3" << "S" << true;
        QTest::newRow("venda com nota e PRS_INFA N") << "3" << "N" << false;
        QTest::newRow("origem 4 e PRS_INFA S") << "4" << "S" << true;
        QTest::newRow("editor de notas") << "1" << "S" << false;
        QTest::newRow("origem 5") << "5" << "S" << false;
    }
    void inicioAutomatico()
    {
        QFETCH(QString, origem);
        QFETCH(QString, infa);
        QFETCH(bool, inicia);
        propriedades(1, 1, infa);
        MessageRecorder mensagens;
        auto c = abre(mensagens, origem);
        QCOMPARE(c->IniciaAutomaticamente(), inicia);
        // One occurrence is enough to turn the automatic start off, including in the rows where it
        // was on, so the operator sees the message before a run begins.
        c->AdicionaOcorrencia(QStringLiteral("erro de campo"));
        QVERIFY(!c->IniciaAutomaticamente());
    }

    void denegadaNaoRoda()
    {
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=7")});
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        // The denied note is listed in normal issue, so the refusal has to come from Executa()
        // itself. The empty call list and the code still at 0 show that it comes before the XML is
        // built.
        QCOMPARE(c->Executa(), TMovNotaFiscalNFCeConsole::FimExecucao::Recusada);
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não é permitido imprimir Nota fiscal Denegada, Favor Verificar!")});
        QVERIFY(m_emissao.chamadas.isEmpty());
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), 0);
    }

    // The last column is the number of emission steps called. It stays at 4 with an occurrence,
    // which changes the ending but does not cut the run short.
    void execucao_data()
    {
        QTest::addColumn<bool>("selecionada");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("chamadas");
        QTest::newRow("todas emitidas: fecha")
            << true << "" << int(TMovNotaFiscalNFCeConsole::FimExecucao::SemOcorrencias) << 4;
        QTest::newRow("uma ocorrência: fica aberta")
            << true << "Rejeição: 539" << int(TMovNotaFiscalNFCeConsole::FimExecucao::ComOcorrencias) << 4;
        QTest::newRow("desmarcada: nenhum passo")
            << false << "" << int(TMovNotaFiscalNFCeConsole::FimExecucao::SemOcorrencias) << 0;
    }
    void execucao()
    {
        QFETCH(bool, selecionada);
        QFETCH(QString, ocorrencia);
        QFETCH(int, fim);
        QFETCH(int, chamadas);
        m_emissao.ocorrencia = ocorrencia;
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("3"));
        // The list opens with the note selected, so one toggle deselects it.
        if (!selecionada)
            c->AlternaSelecao();
        QCOMPARE(int(c->Executa()), fim);
        QCOMPARE(m_emissao.chamadas.size(), chamadas);
        QCOMPARE(c->Ocorrencias(), ocorrencia.isEmpty() ? QStringList() : QStringList{ocorrencia});
        if (chamadas) {
            // mid(9) drops the word "consulta" and its space. What remains must be a full key of
            // 44 digits beginning with 33, the issuer's state code.
            const QString chave = m_emissao.chamadas.last().mid(9);
            QCOMPARE(chave.size(), 44);
            QVERIFY(chave.startsWith(QStringLiteral("33")));
        } else {
            // A deselected note is not even built: its numeric code is still 0.
            QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), 0);
        }
        QVERIFY(mensagens.texts(MessageKind::Error).isEmpty());
    }

    void assinaturaRecusadaParaOsPassosSeguintes()
    {
        m_emissao.assina = false;
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        c->Executa();
        QCOMPARE(m_emissao.chamadas, QStringList{QStringLiteral("assina")});
    }

    // The real component configured against the stand-in, its files under `pasta`.
    // What the data module's configuration of the NFC-e component looks for in the data folder.
    void instalaNFCe(SefazStub &sefaz)
    {
        // QFile::copy() does not overwrite, so the dictionary and the template are copied on the
        // first call and later calls leave them as they are. The server files are written again on
        // each call, because they carry the address of the stub passed in; a test with a new stub
        // has to call this again.
        TSistema &sis = *TSistema::GetInstance();
        const QString templates = sis.GetPathData() + QStringLiteral("NFCe/Templates/vm60/");
        QDir().mkpath(templates + QStringLiteral("Conversor"));
        QDir().mkpath(templates + QStringLiteral("Danfce"));
        QFile::copy(TestSupport::buildPath("PDV_NFCE_DICIONARIO"), templates + QStringLiteral("Conversor/NFCeDataSets.xml"));
        QFile::copy(QDir(TestSupport::buildPath("PDV_DANFCE_MODELOS")).filePath(QStringLiteral("Retrato.rtm")),
                    templates + QStringLiteral("Danfce/Retrato.rtm"));
        // Homologation and production files both lead to the stub, so the environment in the
        // settings does not decide where a test posts. The state sections also give the QR code
        // and key consultation addresses that the note prints.
        for (const char *f : {"nfceServidoresHom.ini", "nfceServidoresProd.ini"})
            sefaz.escreveServidores(sis.GetPathDataSistema() + QLatin1String(f), QStringLiteral("RJ"), {},
                                    {QStringLiteral("RJ_6.0=https://hom.rj/qrcode"), QStringLiteral("RJ=https://hom.rj/qrcode"),
                                     QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("RJ=https://hom.rj/consulta")});
    }

    // Points a real component at the stub. Tests with a console call it after AbreLista(), because
    // opening the list configures the component from the data folder and would replace these
    // values. Its checks return from this helper alone; the test is marked as failed and goes on.
    void configura(nfce::TzovNFCe &componente, SefazStub &sefaz, const QString &pasta)
    {
        QString erroCertificado;
        QDir().mkpath(CertificateStore::defaultFolder());
        // The certificate carries the issuer's CNPJ after the colon and the file name that
        // SetNomeCertificadoTexto() asks for below.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA DA PRACA"),
                                         QStringLiteral("LOJA DA PRACA LTDA:12345678000195"), kSenhaCertificado, &erroCertificado),
                 qPrintable(erroCertificado));
        // Rows of one test share the folder, so the previous row's answers are removed first; a
        // leftover file named after a key could otherwise be read as an answer.
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        sefaz.escreveServidores(pasta + QStringLiteral("hom.ini"), QStringLiteral("RJ"), {},
                                {QStringLiteral("RJ_6.0=https://hom.rj/qrcode"), QStringLiteral("RJ=https://hom.rj/qrcode"),
                                 QStringLiteral("[URLCONSULTACHAVE]"), QStringLiteral("RJ=https://hom.rj/consulta")});
        componente.SetUF(QStringLiteral("RJ"));
        componente.SetCNPJ(QStringLiteral("12345678000195"));
        componente.SetAmbiente(nfce::akHomologacao);
        componente.SetArquivoServidoresHom(pasta + QStringLiteral("hom.ini"));
        componente.SetArquivoServidoresProd(pasta + QStringLiteral("hom.ini"));
        // The log folder and the recipient folder are the same on purpose of the flow: the answer
        // the component saves to disk is then where the console looks for the recipient's file.
        // With SalvarLogsEmDisco off that file is not there, and the run reports it.
        componente.SetDiretorioLog(pasta + QStringLiteral("xmldest/"));
        componente.SetDiretorioLogErro(pasta + QStringLiteral("erro/"));
        componente.SetDiretorioXmlDestinatario(pasta + QStringLiteral("xmldest/"));
        // The stub speaks TLS with a certificate of its own, so the component has to be told to
        // accept that authority.
        componente.ArquivoCA = sefaz.certificatePath();
        componente.SenhaCertificado = kSenhaCertificado;
        componente.SetNomeCertificadoTexto(QStringLiteral("LOJA DA PRACA"));
        // The taxpayer's security code and its identifier go into the hash of the NFC-e's QR code,
        // so a note cannot get its printed address without them.
        componente.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-DE-TESTE-0123456789"));
        componente.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
        const QString modelos = QDir(TestSupport::buildPath("PDV_DANFCE_MODELOS")).filePath(QStringLiteral("Retrato.rtm"));
        componente.DanfceSettings().SetModeloDanfce(modelos);
        componente.DanfceSettings().SetModeloDanfceMensagemEletronica(modelos);
        QDir().mkpath(pasta + QStringLiteral("xmldest/"));
        QVERIFY(SefazStub::montaEsquemas(pasta + QStringLiteral("Esquemas")));
        componente.SetDiretorioEsquemas(pasta + QStringLiteral("Esquemas/"));
    }

    // F9 with the program's steps over the real component, against the authority's stand-in.
    // After an authorisation: the DANFCE printed or shown where the station says, with the amount
    // received; the PDF sent through the hub as the station's settings, the branch's register and
    // the hub allow, every failure a line of the WhatsApp log and the run going on.
    void entregaDaAutorizada_data()
    {
        // Entries with a slash are written to the station's settings file. The others are switches
        // for the test itself: "escolhe=" is the chooser's answer, "token=errado" gives the
        // station a wrong token, and "recusa" makes the hub refuse the send.
        QTest::addColumn<QStringList>("local"); // "Section/Key=value" of ZeltoPdvLocal, or a hub setting
        QTest::addColumn<int>("tipoImpressao");       // CbTipoImpDANFCE_ItemIndex
        QTest::addColumn<QString>("celular");         // CLI_DDC|CLI_CEL
        QTest::addColumn<QString>("saida");
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("enviada"); // instance|contacts the hub took, empty for none
        const QString nfce = QStringLiteral("Configura Impressora/CBLocalImpressaoNFCE_Text=Termica NFCe");
        const QString cupom = QStringLiteral("Configura Impressora/CBLocalImpressao_Text=Termica Caixa");
        const QString loja = QStringLiteral("00004321-ERP-000-LOJA");
        const QString fiscal = QStringLiteral("00004321-ERP-000-FISCAL");
        QTest::newRow("sem envio automático") << QStringList{cupom} << 0 << "21|987654321"
                                              << "imprime"
                                              << "Termica Caixa"
                                              << "Configurado para nao fazer o envio automatico!"
                                              << "";
        // Both printers are set and the NFC-e's own wins; the first row sets just the cashier's
        // and gets that one. Kind 3 sends through the default instance, the first by name, which
        // is FISCAL.
        QTest::newRow("impressora da NFC-e vence a do caixa")
            << QStringList{nfce, cupom, "WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=3"} << 0 << "21|987654321"
            << "imprime"
            << "Termica NFCe"
            << "NFC-e 77 enviada para 5521987654321" << fiscal + "|5521987654321";
        QTest::newRow("tipo 1 mostra na tela") << QStringList{nfce} << 1 << ""
                                               << "mostra"
                                               << ""
                                               << "Configurado para nao fazer"
                                               << "";
        QTest::newRow("apelido que nenhuma instância tem")
            << QStringList{"WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=2", "WhatsApp/CbxPadraoNotaFiscal_Text=VENDAS"}
            << 0 << "21|987654321"
            << "imprime"
            << ""
            << "Instancia padrao nao definida nas configuracoes"
            << "";
        // Kind 2 finds the instance by the nickname at the end of its name. The customer's field
        // holds two phones: the first lacks the country and area codes and becomes 5521987654321,
        // the second already has them and stays as it is.
        QTest::newRow("apelido da instância padrão")
            << QStringList{"WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=2", "WhatsApp/CbxPadraoNotaFiscal_Text=LOJA"} << 0
            << "21|987654321,5521912345678"
            << "imprime"
            << ""
            << "NFC-e 77 enviada para 5521987654321,5521912345678" << loja + "|5521987654321,5521912345678";
        // Kind 1: the console's chooser gives the instance ("escolhe=" is the chooser's answer, not a key).
        QTest::newRow("tipo 1 pelo seletor de instâncias")
            << QStringList{"WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=1", "escolhe=" + loja} << 0 << "21|987654321"
            << "imprime"
            << ""
            << "NFC-e 77 enviada para 5521987654321" << loja + "|5521987654321";
        // This phone is not among the two numbers registered with the hub below, so the number
        // check answers no and nothing is sent, while the note stays authorised and printed.
        QTest::newRow("telefone que não está no WhatsApp")
            << QStringList{"WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=3"} << 0 << "21|33334444"
            << "imprime"
            << ""
            << "Telefone do cliente nao e valido"
            << "";
        // The hub refuses a station without its token: the number check fails and nothing goes.
        QTest::newRow("hub recusa o token")
            << QStringList{"WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=3", "token=errado"} << 0 << "21|987654321"
            << "imprime"
            << ""
            << "Error validacao do numero"
            << "";
        // The hub refuses the send itself: nothing is logged as sent.
        QTest::newRow("hub recusa o envio")
            << QStringList{"WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=3", "recusa"} << 0 << "21|987654321"
            << "imprime"
            << ""
            << "!enviada"
            << "";
    }
    void entregaDaAutorizada()
    {
        QFETCH(QStringList, local);
        QFETCH(int, tipoImpressao);
        QFETCH(QString, celular);
        QFETCH(QString, saida);
        QFETCH(QString, impressora);
        QFETCH(QString, log);
        QFETCH(QString, enviada);
        propriedades(1, 2);
        // Clears the stored XML, batch name, lot and denial of the note, creating the row if it is
        // not there, so the run starts as a note that was never sent.
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=77")});
        sql(QStringLiteral("update CLIENTE set CLI_DDC = ?, CLI_CEL = ? where CLI_TIP = 'F'"),
            {celular.section(QLatin1Char('|'), 0, 0), celular.section(QLatin1Char('|'), 1)});
        TSistema &sis = *TSistema::GetInstance();
        // The settings file is deleted first so keys written by an earlier row do not apply to
        // this one; the inner block ends the use of both files before the console is created.
        QFile::remove(sis.GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
        {
            TIniFile ini(sis.GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
            // The section is what precedes the slash, the key what lies between slash and equals
            // sign, the value the rest. "WhatsApp/CbxTipoEnvioAutomatico_ItemIndex=3" writes 3
            // under that key in the section WhatsApp.
            for (const QString &l : local)
                if (l.contains(QLatin1Char('/')))
                    ini.WriteString(l.section(QLatin1Char('/'), 0, 0), l.section(QLatin1Char('/'), 1).section(QLatin1Char('='), 0, 0),
                                    l.section(QLatin1Char('='), 1));
            TIniFile config(sis.GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
            config.WriteInteger(QStringLiteral("NFE"), QStringLiteral("CbTipoImpDANFCE_ItemIndex"), tipoImpressao);
        }
        const QString arquivoLog = sis.GetPathDataSistemaLog() + QStringLiteral("WhatsApp.log");
        // The checks search the whole log, so lines of an earlier row would make them pass or fail
        // wrongly.
        QFile::remove(arquivoLog);

        // The branch's register: two active instances that send fiscal notes from module 99 (the
        // first by name is the default one). The log's lines are cleaned of accents.
        const QString contrato = QStringLiteral("00004321");
        const QStringList nomes{QStringLiteral("00004321-ERP-000-FISCAL"), QStringLiteral("00004321-ERP-000-LOJA")};
        // The document permissions refer to the instances and are deleted before them.
        sql(QStringLiteral("delete from WHATSAPPDOCUMENTO"));
        sql(QStringLiteral("delete from WHATSAPP"));
        for (const QString &n : nomes) {
            sql(QStringLiteral("insert into WHATSAPP (WAP_FIL, WAP_COD, WAP_STS) values (0, ?, 'A')"), {n});
            // Document type 2 here must be the tipoDocumento of the message template given to the
            // hub further down, or the note would have no text to go with.
            sql(QStringLiteral("insert into WHATSAPPDOCUMENTO (WPD_FIL, WPD_WAP, WPD_MDO, WPD_WDT, WPD_SIT) values (0, "
                               "?, 99, 2, 'A')"),
                {n});
        }
        HubWhatsAppLoja hub;
        for (const QString &n : nomes) {
            hub.instancia(contrato, n, QStringLiteral("open"), QStringLiteral("5521955554444"), QStringLiteral("Loja"));
            hub.modelo(contrato, QJsonObject{{"instancia", n},
                                             {"tipoCampanha", "whatsapp"},
                                             {"tipoDocumento", 2},
                                             {"mensagemUnica", true},
                                             {"mensagem", "Sua NFC-e de {$DATAEMISSAOARQUIVO$}"}});
        }
        // Just these two numbers count as being on WhatsApp; the row with 33334444 depends on its
        // number not being here.
        hub.numeroNoWhatsApp(QStringLiteral("5521987654321"));
        hub.numeroNoWhatsApp(QStringLiteral("5521912345678"));
        if (local.contains(QStringLiteral("recusa")))
            hub.recusaEnvios();
        QVERIFY(hub.inicia());
        QList<QByteArray> variaveis{"PDV_CONTRATO",
                                    "PDV_HUB_TOKEN",
                                    "PDV_HUB_CA_FILE",
                                    "PDV_HUB_URL_DESENVOLVIMENTO",
                                    "PDV_HUB_URL_HOMOLOGACAO",
                                    "PDV_HUB_URL_PRODUCAO"};
        // The variables belong to the process, so they are removed by a guard that also runs when
        // a check returns early. Otherwise later tests would find a contract and a hub address
        // that is gone.
        auto limpa = qScopeGuard([&] {
            for (const QByteArray &v : variaveis)
                qunsetenv(v.constData());
        });
        qputenv("PDV_CONTRATO", contrato.toUtf8());
        qputenv("PDV_HUB_TOKEN", local.contains(QStringLiteral("token=errado")) ? QByteArray("outro") : kToken);
        qputenv("PDV_HUB_CA_FILE", hub.stub.certificatePath().toUtf8());
        // The three environments lead to the same hub, so the test does not depend on which one
        // the program picks.
        for (const char *v : {"PDV_HUB_URL_DESENVOLVIMENTO", "PDV_HUB_URL_HOMOLOGACAO", "PDV_HUB_URL_PRODUCAO"})
            qputenv(v, hub.base().toUtf8());

        SefazStub sefaz;
        QVERIFY(sefaz.start());
        EmissaoContraSefaz emissao(sefaz, QStringLiteral("104"), QStringLiteral("100"));
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        const QString pasta = m_dir->filePath(QStringLiteral("entrega/"));
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        s.ecf = &ecf;
        QStringList oferecidas;
        // The chooser is set just for the row that has an answer for it; mid(8) cuts off
        // "escolhe=". It keeps the list it was offered, which is compared below with the two
        // instance names in order.
        for (const QString &l : local)
            if (l.startsWith(QLatin1String("escolhe=")))
                s.escolheInstanciaWhatsApp = [&oferecidas, escolha = l.mid(8)](const QStringList &instancias) {
                    oferecidas = instancias;
                    return escolha;
                };
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, pasta);
        emissao.pasta = pasta + QStringLiteral("xmldest/");
        instalaNFCe(sefaz);
        QSignalSpy status(&c, &TMovNotaFiscalNFCeConsole::statusChanged);
        mensagens.clear();
        QCOMPARE(c.Executa(), TMovNotaFiscalNFCeConsole::FimExecucao::SemOcorrencias);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("3"));
        QVERIFY2(mensagens.texts(MessageKind::Error).isEmpty(), qPrintable(mensagens.texts(MessageKind::Error).join('|')));

        // One output for one authorised note, either on the printer or on the screen. On the
        // screen there is no printer to compare.
        QCOMPARE(dispositivo.saidas.size(), 1);
        QCOMPARE(dispositivo.saidas.at(0).tipo, saida);
        if (saida == QLatin1String("imprime"))
            QCOMPARE(dispositivo.saidas.at(0).impressora, impressora);
        // The amount received is the payment of 100.00 that init() stored, handed to the report as
        // a parameter with a decimal point.
        QCOMPARE(componente.DanfceSettings().ParamsAvancados(), QStringLiteral("ValorRecebido=100.00"));
        QStringList linhas;
        for (const QList<QVariant> &a : status)
            linhas << a.at(0).toString();
        QVERIFY2(linhas.contains(QStringLiteral("<--- Impressão do DANFE OK")), qPrintable(linhas.join('|')));

        if (s.escolheInstanciaWhatsApp)
            QCOMPARE(oferecidas, nomes);
        QFile f(arquivoLog);
        const QString textoLog = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        // A leading exclamation mark turns the expectation round: the rest of the text must not be
        // in the log.
        if (log.startsWith(QLatin1Char('!')))
            QVERIFY2(!textoLog.contains(log.mid(1)), qPrintable(textoLog));
        else
            QVERIFY2(textoLog.contains(log), qPrintable(textoLog));
        const QList<HubWhatsAppLoja::Envio> envios = hub.envios();
        // One request covers the whole list of phones, so the row with two numbers still counts a
        // single send.
        QCOMPARE(int(envios.size()), enviada.isEmpty() ? 0 : 1);
        if (!enviada.isEmpty()) {
            const HubWhatsAppLoja::Envio &e = envios.first();
            QCOMPARE(e.rota, QByteArray("campanhaWhatsappMedia"));
            QCOMPARE(e.instancia + QLatin1Char('|') + e.contatos, enviada);
            QCOMPARE(e.contrato, contrato);
            QCOMPARE(e.origem, QStringLiteral("vidurid"));
            QCOMPARE(e.arquivo, QStringLiteral("Documento.pdf"));
            QCOMPARE(e.tipoArquivo, QStringLiteral("application/pdf"));
            QVERIFY(!e.conteudo.isEmpty());
            // The template's date is the note's issue date; the PDF goes with it as its caption.
            const int i = int(e.mensagem.indexOf(QLatin1String("Sua NFC-e de ")));
            // 13 is the length of the fixed text before the date, and the next 10 characters must
            // read as dd/MM/yyyy; a placeholder left unreplaced would not parse.
            QVERIFY2(i >= 0 && QDate::fromString(e.mensagem.mid(i + 13, 10), QStringLiteral("dd/MM/yyyy")).isValid(),
                     qPrintable(e.mensagem));
        }
        if (local.contains(QStringLiteral("recusa")))
            QVERIFY(mensagens.texts(MessageKind::Information).contains(kErroConexao));
        // The PDF made for the send must be gone afterwards, in the rows that were refused or not
        // configured as well.
        QVERIFY(!QFileInfo::exists(sis.GetPathUserSistemaDocments() + QStringLiteral("Documento.pdf")));
    }

    // A note without XML is the one WhatsApp failure the cashier sees.
    void whatsAppSemXml()
    {
        propriedades(1, 2);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML) values (10, null) matching (NFE_NFS)"));
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        // Called twice because the macro checks the type of the exception and does not give access
        // to it; the second call reads the text. The row in NOTAFISCALNFE exists with a null XML,
        // so it is the empty column that is refused.
        QVERIFY_THROWS_EXCEPTION(PdvError, c->EnviaWhatsAppNFCe());
        try {
            c->EnviaWhatsAppNFCe();
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("XML da nota não informado!"));
        }
    }

    // Addresses are trimmed, blank ones dropped, and the rest joined with a semicolon. The
    // accountant enters only with the flag on, and nobody at all gives an empty text, from which
    // no leading semicolon may remain.
    void destinatarios_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("contador");
        QTest::addColumn<bool>("enviaContador");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cliente e contador") << " cli@loja.com " << "cont@escritorio.com " << true << "cli@loja.com;cont@escritorio.com";
        QTest::newRow("contador só quando pedido") << "cli@loja.com" << "cont@escritorio.com" << false << "cli@loja.com";
        QTest::newRow("só o contador") << "  " << "cont@escritorio.com" << true << "cont@escritorio.com";
        QTest::newRow("ninguém") << "" << "" << true << "";
    }
    void destinatarios()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, contador);
        QFETCH(bool, enviaContador);
        QFETCH(QString, esperado);
        QCOMPARE(TEmailNfe::Destinatarios(cliente, contador, enviaContador), esperado);
    }

    // The e-mail of an NFC-e: no address stops it with its status; a PDF that cannot be made is
    // reported in the status and the note is left as it was.
    void emailDaNFCe_data()
    {
        // Both rows stop before a message is delivered: the first for want of an address, the
        // second because the PDF needs an authorised XML and the note has none.
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<QString>("ultimoStatus");
        QTest::newRow("cliente sem email") << "" << false << "<--- Cliente sem email!";
        QTest::newRow("sem o XML autorizado não há PDF") << "cli@loja.com" << false << "<--- Problema ao carregar lote";
    }
    void emailDaNFCe()
    {
        QFETCH(QString, email);
        QFETCH(bool, enviado);
        QFETCH(QString, ultimoStatus);
        propriedades(1, 1);
        const QString antes = valor(QStringLiteral("select CLI_EMA from CLIENTE where CLI_TIP = 'F'")).toString();
        ajusta({QStringLiteral("CLIENTE.CLI_EMA=") + (email.isEmpty() ? QStringLiteral("<null>") : email),
                QStringLiteral("NOTAFISCAL.NFS_NRO=42")});
        SefazStub sefaz;
        instalaNFCe(sefaz);
        {
            TIniFile config(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
            config.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
            config.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), 1);
            config.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@exemplo.com.br"));
        }
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        componente.SetDiretorioXmlDestinatario(m_dir->filePath(QStringLiteral("email/")));
        QStringList status;
        MessageRecorder mensagens;
        RecordingNfeComponent semKit;
        // Without an address the mail must give up before it needs the report kit, so that row
        // passes the recording component; the other needs the real one to get as far as loading
        // the note.
        const bool r = TEmailNfe::EnviaEmailNFCe(*m_db, m_prop, *TSistema::GetInstance(), email.isEmpty() ? static_cast<NfeComponent &>(semKit) : componente, 10,
                                                 [&status](const QString &t) { status << t; }, false);
        const QString situacao = valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString();
        // The customer's address is put back before the checks, since a failing check returns at
        // once and would leave it changed for later tests.
        ajusta({QStringLiteral("CLIENTE.CLI_EMA=") + antes});
        QCOMPARE(r, enviado);
        QVERIFY2(!status.isEmpty() && status.last().startsWith(ultimoStatus), qPrintable(status.join('|')));
        QCOMPARE(situacao, valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString());
    }

    // An authorised note's mail at a real SMTP server: customer and accountant, the subject, the
    // recipient XML already in the folder attached as it is and the DANFCE's PDF; the note's fiscal
    // status is the same after a failed delivery.
    void emailDaNFCeAutorizada()
    {
        // Goes through the whole chain: the note is authorised against the stub, mailed, mailed
        // again with a file already in the folder, and finally mailed to a port that does not
        // deliver. Each stage uses what the one before left on disk and in the database.
        propriedades(1, 2);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        const QString antes = valor(QStringLiteral("select CLI_EMA from CLIENTE where CLI_TIP = 'F'")).toString();
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=42"), QStringLiteral("CLIENTE.CLI_EMA= cli@loja.com ")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        instalaNFCe(sefaz);
        EmissaoContraSefaz emissao(sefaz, QStringLiteral("104"), QStringLiteral("100"));
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        const QString pasta = m_dir->filePath(QStringLiteral("envio-email/"));
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.ecf = &ecf;
        s.componente = &componente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, pasta);
        emissao.pasta = pasta + QStringLiteral("xmldest/");
        c.Executa();
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("3"));

        // Started after the authorisation, as its port is known only then and goes into the
        // configuration below. The variable with its certificate lets the mail client accept the
        // connection.
        SmtpSink sink(m_dir->filePath(QStringLiteral("smtp-nfce")));
        QVERIFY2(sink.start(), qPrintable(sink.errorString()));
        qputenv("PDV_MAIL_CA_FILE", sink.certificatePath().toUtf8());
        {
            TIniFile config(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
            config.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
            config.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), sink.port());
            config.WriteString(QStringLiteral("MAIL"), QStringLiteral("Usuario"), QStringLiteral("loja"));
            config.WriteString(QStringLiteral("MAIL"), QStringLiteral("Senha"), QStringLiteral("senha"));
            config.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@exemplo.com.br"));
        }
        // The mail reads other settings than the console, so the table is defined anew with them:
        // send to the accountant, his address, and the NF-e's emission form. The next init()
        // brings the usual columns back.
        m_prop.Close();
        m_prop.ClearFields();
        for (const char *campo : {"PRS_CFEM", "PRS_CAMB", "PRS_AAMB"})
            m_prop.AddField(QLatin1String(campo), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_ECN"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_ECTD"), ftString, 50);
        m_prop.AddField(QStringLiteral("PRS_AFEN"), ftInteger);
        m_prop.CreateDataSet();
        // The NF-e's emission form in contingency says nothing about an NFC-e.
        m_prop.AppendRecord({1, 1, 1, QStringLiteral("S"), QStringLiteral("cont@escritorio.com"), 2});

        // The fixture's series is '001' and the expected subject shows [1/42], so the series is
        // set to 1 for this test and restored at the end.
        const QString serie = valor(QStringLiteral("select NFS_SER from NOTAFISCAL where NFS_COD = 10")).toString();
        ajusta({QStringLiteral("NOTAFISCAL.NFS_SER=1")});
        const QString chave = emissao.chave;
        // Read before the mail goes out; the attachment is compared with it in full, so the
        // customer receives exactly what the shop stored.
        const QString xml = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        QStringList status;
        const bool enviado = TEmailNfe::EnviaEmailNFCe(*m_db, m_prop, *TSistema::GetInstance(), componente, 10, [&status](const QString &t) { status << t; }, false);
        QVERIFY2(enviado, qPrintable(status.join(QLatin1Char('|'))));
        QCOMPARE(status.last(), QStringLiteral("<--- Email enviado com sucesso!"));
        QCOMPARE(status.first(), QStringLiteral("---> Enviando Nota Fiscal Nº 42"));
        QCOMPARE(sink.mensagens().size(), 1);
        const SmtpSink::Mensagem m = sink.mensagens().first();
        QCOMPARE(m.para, QStringLiteral("cli@loja.com, cont@escritorio.com"));
        QVERIFY2(m.assunto.startsWith(QStringLiteral("Nota Fiscal Eletronica Serie/Numero [1/42] emitida por ")), qPrintable(m.assunto));
        QVERIFY(m.corpo.contains(QStringLiteral("[42_") + chave + QStringLiteral("-nfe.xml]")));
        QVERIFY(m.corpo.contains(QStringLiteral("Esta e uma mensagem automatica e não deve ser respondida.")));
        QCOMPARE(m.anexos.size(), 2);
        QCOMPARE(m.anexos[0].nome, chave + QStringLiteral("-nfe.xml"));
        QCOMPARE(QString::fromUtf8(m.anexos[0].conteudo), xml);
        QCOMPARE(m.anexos[1].nome, chave + QStringLiteral("-nfe.pdf"));
        QVERIFY(m.anexos[1].conteudo.startsWith("%PDF-"));

        // The recipient XML now in the folder is attached as it stands, not written again.
        const QString arquivo = componente.DiretorioXmlDestinatario() + chave + QStringLiteral("-nfe.xml");
        {
            // A harmless marker after the document. If the mail wrote the file again the marker
            // would vanish, and the check on the second message's attachment would fail.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::Append));
            f.write("<!-- ja estava na pasta -->");
        }
        QVERIFY(TEmailNfe::EnviaEmailNFCe(*m_db, m_prop, *TSistema::GetInstance(), componente, 10, [](const QString &) {}, false));
        QCOMPARE(sink.mensagens().size(), 2);
        QVERIFY(sink.mensagens().last().anexos[0].conteudo.endsWith("<!-- ja estava na pasta -->"));

        // A server that refuses the login: the note stays authorised.
        {
            TIniFile config(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
            config.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), 1);
        }
        status.clear();
        QVERIFY(!TEmailNfe::EnviaEmailNFCe(*m_db, m_prop, *TSistema::GetInstance(), componente, 10, [&status](const QString &t) { status << t; }, false));
        QVERIFY2(status.last().startsWith(QStringLiteral("<--- E-mail não enviado")), qPrintable(status.join('|')));
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("3"));
        qunsetenv("PDV_MAIL_CA_FILE");
        ajusta({QStringLiteral("CLIENTE.CLI_EMA=") + (antes.isEmpty() ? QStringLiteral("<null>") : antes), QStringLiteral("NOTAFISCAL.NFS_SER=") + serie});
    }

    // The preview of a note never sent: built and signed, shown with the standard template, and
    // nothing posted nor stored.
    void previaDoDanfce()
    {
        // A preview signs like a real run, so it needs the certificate and the stub's
        // configuration, yet it must leave no trace. The checks compare the request count, the
        // status and the stored XML with their values from before.
        propriedades(1, 2);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=1"), QStringLiteral("NOTAFISCAL.NFS_PTC=<null>")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        instalaNFCe(sefaz);
        EmissaoContraSefaz emissao(sefaz, QStringLiteral("104"), QStringLiteral("100"));
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        const QString pasta = m_dir->filePath(QStringLiteral("previa/"));
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.ecf = &ecf;
        s.componente = &componente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, pasta);
        // The preview uses the standard template for the moment; the component must have its
        // configured one back afterwards, or the next real print would come out on the wrong
        // model.
        const QString modelo = componente.DanfceSettings().ModeloDanfce();
        const int antes = int(sefaz.requests().size());
        QVERIFY(c.PreveDanfe());
        QCOMPARE(int(sefaz.requests().size()), antes);
        QCOMPARE(dispositivo.saidas.size(), 1);
        QCOMPARE(dispositivo.saidas.at(0).tipo, QStringLiteral("mostra"));
        QVERIFY(c.XmlNFe().contains(QLatin1String("<Signature")));
        QCOMPARE(componente.DanfceSettings().ModeloDanfce(), modelo);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("1"));
        QVERIFY(valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).isNull());
    }

    // Each row gives the answer for the lot, the answer for the note, what a situation query would
    // say and what lies on disk or in the database beforehand, then the state expected on the
    // note. The column posts counts requests of both kinds, so 2 means that the send was followed
    // by a query.
    void envioContraSefaz_data()
    {
        QTest::addColumn<int>("cfem");
        QTest::addColumn<QString>("cStatLote");
        QTest::addColumn<QString>("cStatNota");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("arquivoVelho");  // NFE_ARX stored before the run
        QTest::addColumn<QStringList>("arquivos");  // "antigo", "denegada", "motivo=..."
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tgn");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("ocorrencias");
        QTest::addColumn<QString>("erro");
        // Besides the authorisation, "velho" checks that the batch name stored by an earlier
        // attempt is emptied once the note is settled.
        QTest::newRow("autorizada 100") << 1 << "104" << "100" << "" << "velho" << QStringList{} << "3" << "1" << "135260000000001" << 1
                                        << false << "";
        // Another station's first note storing the day's first payment count at the same moment: the
        // payments are registered once the unit runs again, with no error for the cashier.
        QTest::newRow("autorizada com os pagamentos em conflito") << 1 << "104" << "100" << "" << "velho" << QStringList{"conflitoA02"}
                                                                  << "3" << "1" << "135260000000001" << 1 << false << "";
        QTest::newRow("autorizada fora de prazo 150") << 1 << "104" << "150" << "" << "" << QStringList{} << "3" << "1" << "135260000000001"
                                                      << 1 << false << "";
        // Without its file and without a stored batch nothing can rebuild it.
        QTest::newRow("100 sem o arquivo do destinatário") << 1 << "104" << "100" << "" << "" << QStringList{"semArquivo"} << "1" << "1"
                                                           << "" << 1 << true << "";
        // The lot was processed (104) and the note inside it was refused (539). The note goes back
        // to status 1, free to be corrected and sent, and the code reaches the occurrences.
        QTest::newRow("rejeitada 539") << 1 << "104" << "539" << "" << "" << QStringList{} << "1" << "1" << "" << 1 << true << "";
        // A stored batch name makes the console rebuild the component's files and ask again.
        QTest::newRow("rejeitada com lote guardado consulta") << 1 << "104" << "539" << "" << "velho" << QStringList{} << "1" << "1" << ""
                                                              << 2 << true << "";
        // The lot's 539 with a file named after the key is no authorisation unless its protocol says so.
        QTest::newRow("539 com arquivo que não autoriza") << 1 << "539" << "" << "" << "" << QStringList{"antigo"} << "1" << "1" << "" << 1
                                                          << true << "";
        // The lot answers 204 and the query finds the very note, with the same digest. It ends as
        // authorised after two requests, without an occurrence, under the protocol quoted in the
        // lot's reason.
        QTest::newRow("duplicidade 204 obtida pela consulta")
            << 1 << "204" << "" << "mesmo" << "" << QStringList{"motivo=Duplicidade de NF-e [nProt:135260000000009]"} << "3" << "1"
            << "135260000000009" << 2 << false << "";
        // The authority holds another document under the key: nothing is stored as authorised and
        // the lot kept is not edited to look like it.
        QTest::newRow("539 com digest contestado pela Sefaz") << 1 << "539"
                                                              << ""
                                                              << "outro"
                                                              << "" << QStringList{} << "1"
                                                              << "1"
                                                              << "" << 2 << true << "";
        // A denial keeps its line in the occurrences, so the console stays open on it.
        QTest::newRow("denegada 301 com o arquivo") << 1 << "104" << "301" << "" << "" << QStringList{"denegada"} << "7" << "1"
                                                    << "135260000000001" << 1 << true << "";
        // Without the denial file there is nothing to store as proof, so the note stays at status
        // 1 and the cashier gets an error box, unlike the row above, where it becomes 7.
        QTest::newRow("denegada 301 sem o arquivo") << 1 << "104" << "301" << "" << "" << QStringList{} << "1" << "1" << "" << 1 << true
                                                    << "Xml da nota fiscal Denegada não encontrado, Favor verificar!";
        // No request at all, and the note is issued: status 3 with form 2.
        QTest::newRow("contingência não envia") << 2 << "" << "" << "" << "" << QStringList{} << "3" << "2" << "" << 0 << false << "";
    }
    void envioContraSefaz()
    {
        QFETCH(int, cfem);
        QFETCH(QString, cStatLote);
        QFETCH(QString, cStatNota);
        QFETCH(QString, consulta);
        QFETCH(QString, arquivoVelho);
        QFETCH(QStringList, arquivos);
        QFETCH(QString, status);
        QFETCH(QString, tgn);
        QFETCH(QString, protocolo);
        QFETCH(int, posts);
        QFETCH(bool, ocorrencias);
        QFETCH(QString, erro);
        propriedades(cfem, 2);
        // The batch name is the one column that varies here: null for a first attempt, or a text
        // left by an earlier one, which makes the console ask the authority again after a
        // rejection.
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, ?, null, null) "
                           "matching (NFE_NFS)"),
            {arquivoVelho.isEmpty() ? QVariant() : QVariant(arquivoVelho)});
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=77")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        EmissaoContraSefaz emissao(sefaz, cStatLote, cStatNota);
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        const QString pasta = m_dir->filePath(QStringLiteral("envio/"));
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.ecf = &ecf;
        s.componente = &componente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, pasta);
        // Stops the component from saving the authority's answer, so the 100 arrives but the
        // recipient's file is not in its folder.
        if (arquivos.contains(QStringLiteral("semArquivo")))
            componente.SalvarLogsEmDisco = false;
        mensagens.clear();
        // The switches are set before the run, because the steps read them during validation.
        // "motivo=" has seven characters, hence the mid(7) below.
        emissao.pasta = pasta + QStringLiteral("xmldest/");
        emissao.arquivoAntigo = arquivos.contains(QStringLiteral("antigo"));
        emissao.arquivoDenegada = arquivos.contains(QStringLiteral("denegada"));
        emissao.consulta = consulta;
        for (const QString &a : arquivos)
            if (a.startsWith(QLatin1String("motivo=")))
                emissao.xMotivoLote = a.mid(7);

        // Taken after opening and configuring, so what is counted is the run alone.
        const int antes = int(sefaz.requests().size());
        // Makes two inserts into the payment register fail as if another station had got there
        // first. Remaining at 0 proves both conflicts were met, and the count must have grown
        // nevertheless; the injection is removed before that query.
        std::unique_ptr<TestSupport::ConflitoInjetado> conflito;
        const int pagamentosAntes = valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt();
        if (arquivos.contains(QStringLiteral("conflitoA02")))
            conflito = std::make_unique<TestSupport::ConflitoInjetado>(*m_db, QStringLiteral("RELATORIOA02"), 2,
                                                                       QStringLiteral("insert"));
        c.Executa();
        if (conflito) {
            QCOMPARE(conflito->remaining(), 0);
            conflito.reset();
            QVERIFY(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt() > pagamentosAntes);
        }
        // An authorised note is printed once on the current printer, the stored key on its page.
        if (status == QLatin1String("3") && cfem == 1) {
            // An authorised note in normal issue is printed exactly once. The denied and rejected
            // ones must print nothing, as paper without an authorisation would be handed to a
            // customer.
            QCOMPARE(dispositivo.saidas.size(), 1);
            QCOMPARE(dispositivo.saidas.at(0).tipo, QStringLiteral("imprime"));
            QCOMPARE(dispositivo.saidas.at(0).impressora, QString());
        } else if (status != QLatin1String("3")) {
            QVERIFY(dispositivo.saidas.isEmpty());
        }
        // Collected during validation and checked here, after the run, so a schema fault shows
        // with its text and does not disturb the answers.
        QVERIFY2(emissao.errosEsquema.isEmpty(), qPrintable(emissao.errosEsquema));
        QCOMPARE(mensagens.texts(MessageKind::Error), erro.isEmpty() ? QStringList() : QStringList{erro});
        QCOMPARE(int(sefaz.requests().size()) - antes, posts);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), status);
        QCOMPARE(valor(QStringLiteral("select NFS_TGN from NOTAFISCAL where NFS_COD = 10")).toString(), tgn);
        if (!protocolo.isEmpty())
            QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 10")).toString(), protocolo);
        QCOMPARE(c.Ocorrencias().isEmpty(), !ocorrencias);
        const QString xml = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        const QString xrn = valor(QStringLiteral("select NFE_XRN from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        // Two documents come out of a contingency run and must speak of the same note: the stored
        // one is signed and has no protocol yet, and the event quotes the key read from it.
        if (cfem == 2) {
            // The signed note is what is stored; the signed contingency event is what the console shows.
            QVERIFY(xml.contains(QLatin1String("<infNFe")) && xml.contains(QLatin1String("<Signature")) && !xml.contains(QLatin1String("<protNFe")));
            const QString evento = c.XmlNFe();
            QVERIFY2(evento.startsWith(QLatin1String("<envEvento")) && evento.contains(QLatin1String("<tpEvento>110140</tpEvento>"))
                         && evento.contains(QLatin1String("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")),
                     qPrintable(evento.left(300)));
            QVERIFY(evento.contains(QStringLiteral("<chNFe>%1</chNFe>").arg(nfce::GetChaveIdInfNFe(xml))));
            QVERIFY(evento.contains(QLatin1String("-03:00</dhEvento>")));
            PDV_VERIFICA_DOCUMENTO_FISCAL(xml);
            PDV_VERIFICA_DOCUMENTO_FISCAL(evento);
        } else if (status == QLatin1String("3")) {
            // The stored document is the note together with its protocol, and the old batch name
            // must be gone.
            QVERIFY2(xml.contains(QLatin1String("<nfeProc")) && xml.contains(emissao.chave), qPrintable(xml.left(200)));
            QVERIFY(valor(QStringLiteral("select NFE_ARX from NOTAFISCALNFE where NFE_NFS = 10")).toString().isEmpty());
            // Only the authorisation in time keeps the batch as sent.
            QCOMPARE(xrn.contains(QLatin1String("<enviNFe")), cStatNota != QLatin1String("150"));
            PDV_VERIFICA_DOCUMENTO_FISCAL(xml);
            if (!xrn.isEmpty())
                PDV_VERIFICA_DOCUMENTO_FISCAL(xrn);
        } else {
            QVERIFY(xml.isEmpty());
            if (consulta == QLatin1String("outro")) {
                QVERIFY2(!xrn.contains(EmissaoContraSefaz::kDigestDaSefaz), qPrintable(xrn));
                PDV_VERIFICA_DOCUMENTO_FISCAL(xrn);
                QVERIFY2(c.Ocorrencias()
                             .join(QLatin1Char('\n'))
                             .contains(
                                 QStringLiteral("Digest da SEFAZ (%1) difere").arg(EmissaoContraSefaz::kDigestDaSefaz)),
                         qPrintable(c.Ocorrencias().join(QLatin1Char('\n'))));
            }
            // The code searched for is the note's if it got one, else the lot's, since in the rows
            // without a protocol the lot's code is all the operator has.
            if (ocorrencias)
                QVERIFY2(c.Ocorrencias().join(QLatin1Char('\n')).contains(cStatNota.isEmpty() ? cStatLote : cStatNota),
                         qPrintable(c.Ocorrencias().join(QLatin1Char('\n'))));
            if (arquivos.contains(QStringLiteral("semArquivo")))
                QVERIFY2(c.Ocorrencias().join(QLatin1Char('\n')).contains(QStringLiteral("Arquivo XML não encontrado: ") + pasta
                                                                          + QStringLiteral("xmldest/") + emissao.chave + QStringLiteral("-nfce.xml")),
                         qPrintable(c.Ocorrencias().join(QLatin1Char('\n'))));
        }
        // The denial has a column of its own. It is filled, together with the key on the note, for
        // status 7 and stays null in the other rows, so a rejection cannot be mistaken for a
        // denial later.
        const QVariant xmc = valor(QStringLiteral("select NFE_XMC from NOTAFISCALNFE where NFE_NFS = 10"));
        if (status == QLatin1String("7")) {
            QVERIFY(xmc.toString().contains(QLatin1String("<cStat>301</cStat>")));
            QCOMPARE(valor(QStringLiteral("select NFS_CHA from NOTAFISCAL where NFS_COD = 10")).toString(), emissao.chave);
        } else {
            QVERIFY(xmc.isNull());
        }
    }

    // The console's note as the authority judges it, through the program's own steps: the sums
    // of what the items carry against the totals, the payments against the note; a refusal
    // reaches the operator in the authority's words and nothing is stored as authorised.
    void notaJulgadaPelaAutoridade_data()
    {
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QString>("segundoItem");  // NFI_CST|NFI_TOT|NFI_ICP|NFI_BAS|NFI_ICV; empty: none
        QTest::addColumn<double>("pago");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("noXml");
        QTest::addColumn<QString>("ocorrencia");
        // An item under the normal regime: 18 per cent on 100.00 gives 18.00. Rows add the note's
        // totals to it, and the authority compares the two.
        const QStringList normal{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=000", "NOTAFISCALITENS.NFI_ICP=18",
                                 "NOTAFISCALITENS.NFI_BAS=100", "NOTAFISCALITENS.NFI_ICV=18"};
        // The sale of 2 x 100,00 - 30,00 + 10,00 with the price factor, as the generator stores it.
        QTest::newRow("fator de preço: 180,00 pagos com 180,00")
            << QStringList{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=000", "NOTAFISCALITENS.NFI_QTD=2", "NOTAFISCALITENS.NFI_VLR=90",
                           "NOTAFISCALITENS.NFI_TOT=180", "NOTAFISCALITENS.NFI_ICP=18", "NOTAFISCALITENS.NFI_BAS=180",
                           "NOTAFISCALITENS.NFI_ICV=32.4", "NOTAFISCAL.NFS_TOP=180", "NOTAFISCAL.NFS_TON=180", "NOTAFISCAL.NFS_BAS=180",
                           "NOTAFISCAL.NFS_ICM=32.4"}
            << "" << 180.0 << "3"
            << QStringList{"<vBC>180.00</vBC><vICMS>32.40</vICMS>", "<vProd>180.00</vProd>", "<vDesc>0.00</vDesc>", "<vNF>180.00</vNF>",
                           "<vPag>180.00</vPag>"}
            << "";
        // The exempt item adds 10.00 to the note and nothing to the tax base: 110.00 in total, a
        // base of 100.00 and a tax of 18.00, even though the exempt item carries a rate of 18.
        QTest::newRow("isento de 10,00 a 18 % ao lado de 100,00 tributados")
            << normal + QStringList{"NOTAFISCAL.NFS_TOP=110", "NOTAFISCAL.NFS_TON=110", "NOTAFISCAL.NFS_BAS=100", "NOTAFISCAL.NFS_ICM=18"}
            << "040|10|18|0|0" << 110.0 << "3" << QStringList{"<vBC>100.00</vBC><vICMS>18.00</vICMS>", "<ICMS40><orig>0</orig><CST>40</CST>"}
            << "";
        // Same items, but the totals count the exempt item in the base: 110.00 at 18 per cent is
        // 19.80, while the items add up to 18.00. The authority refuses it with 532.
        QTest::newRow("os totais de antes, com o isento somado")
            << normal + QStringList{"NOTAFISCAL.NFS_TOP=110", "NOTAFISCAL.NFS_TON=110", "NOTAFISCAL.NFS_BAS=110", "NOTAFISCAL.NFS_ICM=19.8"}
            << "040|10|18|0|0" << 110.0 << "1" << QStringList{} << "532  Rejeicao: Total do ICMS difere do somatorio dos itens";
        // The change is what the payments exceed the note by: a change stored that no payment gives
        // never reaches the note, and one a payment gives always does.
        QTest::newRow("troco guardado que ninguém deu: nota sem troco")
            << normal + QStringList{"NOTAFISCAL.NFS_TOP=100", "NOTAFISCAL.NFS_TON=100", "NOTAFISCAL.NFS_BAS=100", "NOTAFISCAL.NFS_ICM=18",
                                    "NOTAFISCAL.NFS_TRC=20"}
            << "" << 100.0 << "3" << QStringList{"<vPag>100.00</vPag></detPag></pag>"} << "";
        // 120.00 - 100.00 = 20.00 of change, although nothing is stored in the note's change
        // column.
        QTest::newRow("120,00 pagos por 100,00: troco de 20,00")
            << normal + QStringList{"NOTAFISCAL.NFS_TOP=100", "NOTAFISCAL.NFS_TON=100", "NOTAFISCAL.NFS_BAS=100", "NOTAFISCAL.NFS_ICM=18"}
            << "" << 120.0 << "3" << QStringList{"<vPag>120.00</vPag></detPag><vTroco>20.00</vTroco></pag>"} << "";
    }
    void notaJulgadaPelaAutoridade()
    {
        QFETCH(QStringList, ajustes);
        QFETCH(QString, segundoItem);
        QFETCH(double, pago);
        QFETCH(QString, status);
        QFETCH(QStringList, noXml);
        QFETCH(QString, ocorrencia);
        propriedades(1, 2);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        ajusta(ajustes);
        // A number of its own and no key, so the note does not meet one from another test. The
        // authority judges by number and key.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=90"), QStringLiteral("NOTAFISCAL.NFS_CHA=<null>")});
        if (!segundoItem.isEmpty()) {
            // The text is ordered CST, total, rate, base, tax, whereas the insert wants price,
            // total, base, rate, tax, hence the swapped indexes. "040|10|18|0|0" becomes price 10,
            // total 10, base 0, rate 18, tax 0; quantity is 1, so price and total are the same.
            const QStringList i = segundoItem.split(QLatin1Char('|'));
            sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, NFI_UND, NFI_QTD, NFI_VLR, "
                               "NFI_TOT, NFI_VLF, NFI_VLS, NFI_DES, NFI_VLD, NFI_ACR, NFI_MBI, NFI_RED, NFI_BAS, NFI_ICP, NFI_ICV, NFI_MSC, "
                               "NFI_MVA, NFI_BST, NFI_SAS, NFI_SVS, NFI_IPP, NFI_IPV, NFI_STP, NFI_PIB, NFI_PIP, NFI_PIV, NFI_STC, NFI_COB, "
                               "NFI_COP, NFI_COV) values (101, 10, 2, '5102', ?, 'BERMUDA', 'UN', 1, ?, ?, 0, 0, 0, 0, 0, '3', 0, ?, ?, ?, "
                               "'4', 0, 0, 0, 0, 0, 0, '07', 0, 0, 0, '07', 0, 0, 0)"),
                {i[0], i[1].toDouble(), i[1].toDouble(), i[3].toDouble(), i[2].toDouble(), i[4].toDouble()});
        }
        // The single payment that init() stored takes the row's amount; change and refusals follow
        // from it.
        sql(QStringLiteral("update NOTAFISCALPARCELAS set NFP_VLR = ? where NFP_NFS = 10"), {pago});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        // The program's own steps with no prepared answers: here the stub's authority reads the
        // lot, checks the sums and decides.
        NfceEmissaoComponente emissao;
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        s.ecf = &ecf;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, m_dir->filePath(QStringLiteral("autoridade/")));
        instalaNFCe(sefaz);
        mensagens.clear();
        c.Executa();
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), status);
        // One decision means the note was sent once; a refusal must not lead to a second attempt.
        const QList<SefazAutoridade::Decisao> decisoes = sefaz.autoridade().decisoes();
        QCOMPARE(decisoes.size(), 1);
        const QString xml = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        if (status == QLatin1String("3")) {
            QCOMPARE(decisoes.first().cStat, 100);
            QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 10")).toString(),
                     sefaz.autoridade().autorizadas().value(0).protocolo);
            for (const QString &t : noXml)
                QVERIFY2(xml.contains(t), qPrintable(t + QLatin1Char('\n') + xml.mid(xml.indexOf(QLatin1String("<total>")), 700)));
            // A change only where the payments give one.
            if (!noXml.join(QString()).contains(QLatin1String("<vTroco>")))
                QVERIFY(!xml.contains(QLatin1String("<vTroco>")) || xml.contains(QLatin1String("<vTroco>0.00</vTroco>")));
        } else {
            QVERIFY(sefaz.autoridade().autorizadas().isEmpty());
            QVERIFY(xml.isEmpty());
            QVERIFY(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 10")).isNull());
            QVERIFY2(c.Ocorrencias().join(QLatin1Char('\n')).contains(ocorrencia), qPrintable(c.Ocorrencias().join(QLatin1Char('\n'))));
        }
        sql(QStringLiteral("delete from NOTAFISCALITENS where NFI_COD = 101"));
    }

    // A server that answers with no lot answer at all: the operator reads what came, never
    // "Erro1: 0 / Erro2: 0", and the note stays to be sent.
    void respostaSemRetorno_data()
    {
        // The four answers cover both a readable failure and an unreadable one. A SOAP fault or an
        // HTML page under HTTP 500 becomes an occurrence with its text, also for a fault under
        // 200; a page under 200 that is not XML becomes an error box quoting what came.
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<QString>("erro");
        const QByteArray fault = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault><soap:Code>"
                                 "<soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">Servidor ocupado"
                                 "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
        QTest::newRow("falha SOAP com HTTP 500") << 500 << fault << "A SEFAZ não processou a NFC-e: Servidor ocupado" << "";
        QTest::newRow("falha SOAP com HTTP 200") << 200 << fault << "A SEFAZ não processou a NFC-e: Servidor ocupado" << "";
        QTest::newRow("página de erro com HTTP 500")
            << 500 << QByteArray("<html><body><h1>Erro interno</h1></body></html>") << "A SEFAZ não processou a NFC-e: Erro interno" << "";
        QTest::newRow("página com HTTP 200") << 200 << QByteArray("<html><body>Manutenção</body>") << ""
                                             << "Erro Linha: Envio 1\nA resposta do servidor da SEFAZ não é um XML válido: <html><body>Manutenção</body>";
    }
    void respostaSemRetorno()
    {
        QFETCH(int, http);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, ocorrencia);
        QFETCH(QString, erro);
        propriedades(1, 2);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=92")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        // An answer under 200 is registered raw, so the component receives the body exactly as
        // written, without the envelope a prepared answer would get.
        if (http == 200)
            sefaz.respostaBruta(kAcaoAutorizacao, corpo);
        else
            sefaz.respostaHttp(kAcaoAutorizacao, http, corpo);
        NfceEmissaoComponente emissao;
        nfce::TzovNFCe componente;
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, m_dir->filePath(QStringLiteral("semretorno/")));
        instalaNFCe(sefaz);
        mensagens.clear();
        // Only the row with an error box may throw. In the others an exception lands in the check
        // below and fails the test.
        try {
            c.Executa();
        } catch (const PdvError &) {
            QVERIFY(!erro.isEmpty());
        }
        const QString ocorrencias = c.Ocorrencias().join(QLatin1Char('\n'));
        QVERIFY2(!ocorrencias.contains(QLatin1String("Erro1: 0")), qPrintable(ocorrencias));
        if (!ocorrencia.isEmpty())
            QVERIFY2(ocorrencias.contains(ocorrencia), qPrintable(ocorrencias));
        QCOMPARE(mensagens.texts(MessageKind::Error), erro.isEmpty() ? QStringList() : QStringList{erro});
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("1"));
    }

    // Offline contingency: the row holds the key, the number and the signed note with its QR code,
    // and its DANFCE is printed; sent later as it was signed, the authority takes it. A second
    // note with the number it authorised gets the duplicate rejection and nothing is stored as
    // authorised.
    void contingenciaEnviadaDepoisEDuplicidade()
    {
        // Three runs over one note and one authority, whose memory of the number has to carry from
        // the second to the third; the stub is therefore created once and the console anew for
        // each run.
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=91"), QStringLiteral("NOTAFISCAL.NFS_CHA=<null>")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        NfceEmissaoComponente emissao;
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        s.ecf = &ecf;
        MessageRecorder mensagens;
        const QString pasta = m_dir->filePath(QStringLiteral("contingencia/"));
        // Each call is the station opened again under the given emission form. The component is
        // configured anew after the list opens, and the occurrences come back as one text.
        const auto executa = [&](int cfem) {
            propriedades(cfem, 2);
            TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
            c.AbreLista();
            configura(componente, sefaz, pasta);
            instalaNFCe(sefaz);
            mensagens.clear();
            c.Executa();
            return c.Ocorrencias().join(QLatin1Char('\n'));
        };

        executa(2);
        // In contingency nothing may be posted; the count is also the base for the single request
        // expected later.
        QCOMPARE(int(sefaz.requests().size()), 0);
        const QString chave = valor(QStringLiteral("select NFS_CHA from NOTAFISCAL where NFS_COD = 10")).toString().trimmed();
        const QString assinada = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        // The key tells how the note was issued: from position 25 come nine digits of number,
        // 000000091, and the next digit, 9, marks the offline form that grupos() also finds in
        // tpEmis.
        QCOMPARE(chave.size(), 44);
        QCOMPARE(nfce::GetChaveIdInfNFe(assinada), chave);
        QCOMPARE(chave.mid(25, 9), QStringLiteral("000000091"));
        QCOMPARE(chave.mid(34, 1), QStringLiteral("9"));
        QVERIFY2(assinada.contains(QStringLiteral("<qrCode><![CDATA[https://hom.rj/qrcode?p=") + chave + QStringLiteral("|2|2|")), qPrintable(assinada));
        // Status and form read together: 3 issued, 2 in contingency. That pair without a protocol
        // is what the list shows as awaiting its send.
        QCOMPARE(valor(QStringLiteral("select NFS_STS || NFS_TGN from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("32"));
        // The DANFCE printed at once carries the contingency key and the contingency text.
        QCOMPARE(dispositivo.saidas.size(), 1);
        QCOMPARE(dispositivo.saidas.at(0).tipo, QStringLiteral("imprime"));
        const QString danfce = dispositivo.ultimoTexto().join(QLatin1Char('\n'));
        QVERIFY2(danfce.contains(chave), qPrintable(danfce));
        QVERIFY2(danfce.contains(QStringLiteral("Danfce em contingência")), qPrintable(danfce));

        // Back online: the note goes as it was signed.
        const QString ocorrencias = executa(1);
        QVERIFY2(ocorrencias.isEmpty(), qPrintable(ocorrencias));
        QCOMPARE(int(sefaz.requests().size()), 1);
        // Cuts the note from its opening to its closing tag, six characters included, and looks
        // for that very text in the request. A rebuilt note would have another signature, and the
        // paper already given to the customer would no longer match.
        const QString nfe = assinada.mid(assinada.indexOf(QLatin1String("<NFe")));
        QVERIFY(QString::fromUtf8(sefaz.requests().first().body).contains(nfe.left(nfe.indexOf(QLatin1String("</NFe>")) + 6)));
        QCOMPARE(sefaz.autoridade().autorizadas().size(), 1);
        QCOMPARE(sefaz.autoridade().autorizadas().first().chave, chave);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("3"));
        QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 10")).toString(),
                 sefaz.autoridade().autorizadas().first().protocolo);
        QVERIFY(valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString().contains(QLatin1String("<nfeProc")));

        // The same number again, in a note of its own code and key.
        sql(QStringLiteral("update NOTAFISCALNFE set NFE_XML = null, NFE_ARX = null, NFE_XRN = null where NFE_NFS = 10"));
        // Clearing key and code makes the next run pick a new code, so the key changes while the
        // number stays 91. That is the duplicate with a different key that the authority answers
        // with 539.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=1"), QStringLiteral("NOTAFISCAL.NFS_TGN=1"), QStringLiteral("NOTAFISCAL.NFS_PTC=<null>"),
                QStringLiteral("NOTAFISCAL.NFS_CHA=<null>"), QStringLiteral("NOTAFISCAL.NFS_CNF=0")});
        const QString recusa = executa(1);
        QVERIFY2(recusa.contains(QStringLiteral("539  Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:") + chave),
                 qPrintable(recusa));
        // The first authorisation is still the only one, and the refused note has neither protocol
        // nor XML that could pass for one.
        QCOMPARE(sefaz.autoridade().autorizadas().size(), 1);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("1"));
        QVERIFY(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 10")).isNull());
        QVERIFY(valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).isNull());
    }

    // The authority not answering the lot, through the program's steps and the authority's
    // stand-in on the loopback. The cashier is asked whether to go on in offline contingency:
    // accepted (or with the station set to contingency afterwards), the note takes the series'
    // next number while the key sent stays kept, is issued and printed with its contingency key,
    // and once the authority answers again the first key is settled by what the authority holds:
    // cancelled by substitution when it was authorised with its answer lost, its number voided
    // when it never arrived; a restarted authority remembers from its ledger. Declined, the same
    // key goes again. Every row ends with one authorised note per number and no number unaccounted.
    void autoridadeSemResposta_data()
    {
        // The columns separate what the till sees from what happened: in both cases no answer
        // came, but with chegou the authority holds an authorised note. The till cannot tell at
        // that moment, which is why the first key is kept until it can ask.
        QTest::addColumn<bool>("chegou"); // the lot reached the authority, only its answer was lost
        // "aceita", "recusa", "ajuste" (declines, the station then in contingency), "parada" (accepts,
        // and the run stops once the note has its new number, before it is issued), "semconexao"
        // (accepts, the authority's server refusing the connection: the post never left)
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<bool>("reinicia"); // the authority restarted before it answers again
        QTest::addColumn<QString>(
            "resolvida"); // how the first key ends: "C" cancelled, "I" voided, "" it is the note's
        QTest::newRow("não chegou, contingência aceita: número inutilizado") << false << "aceita" << false << "I";
        QTest::newRow("autorizada sem resposta, contingência aceita: cancelada por substituição")
            << true << "aceita" << false << "C";
        QTest::newRow("autorizada sem resposta, autoridade reiniciada: lembra e cancela")
            << true << "aceita" << true << "C";
        QTest::newRow("contingência pelo ajuste da estação depois da recusa") << true << "ajuste" << false << "C";
        QTest::newRow("parada com o número novo tomado: a nota vai em modo normal") << true << "parada" << false << "C";
        // The connection was refused, so no key is out there to be settled. The contingency can
        // keep number 93, and nothing is cancelled or voided.
        QTest::newRow("sem conexão: a contingência fica com o número") << false << "semconexao" << false << "";
        // Declining leaves the note as it was. The second run sends the same key again, whether or
        // not the first lot had arrived.
        QTest::newRow("contingência recusada, não chegou: a mesma chave de novo") << false << "recusa" << false << "";
        QTest::newRow("contingência recusada, autorizada sem resposta: a mesma chave")
            << true << "recusa" << false << "";
    }
    void autoridadeSemResposta()
    {
        QFETCH(bool, chegou);
        QFETCH(QString, caixa);
        QFETCH(bool, reinicia);
        QFETCH(QString, resolvida);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX, NFE_XRN, NFE_XMC) values (10, null, null, null, null) "
                           "matching (NFE_NFS)"));
        // The series stands at 93, the note's own number, so the next one to be taken is 94. The
        // numbers expected further down all follow from this pair.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=93"), QStringLiteral("NOTAFISCAL.NFS_CHA=<null>"),
                QStringLiteral("NOTAFISCAL.NFS_CNF=0"), QStringLiteral("NOTAFISCAL.NFS_STS=1"),
                QStringLiteral("NOTAFISCAL.NFS_TGN=1"), QStringLiteral("NOTAFISCAL.NFS_PTC=<null>"),
                QStringLiteral("DOCUMENTOFISCAL.DOF_NRA=93"), QStringLiteral("DOCUMENTOFISCAL.DOF_AZU=N")});
        const int pagamentosAntes = valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt();
        propriedades(1, 2);
        const QString pasta = m_dir->filePath(QStringLiteral("semresposta/"));
        // The authority's ledger, one file per row, named after the row with its spaces replaced
        // and deleted before use. It is the memory that survives when the stub is replaced by a
        // new one.
        const QString livro = m_dir->filePath(
            QStringLiteral("livro-%1.txt").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QFile::remove(livro);
        auto sefaz = std::make_unique<SefazStub>();
        sefaz->autoridade().defineLivro(livro);
        QVERIFY(sefaz->start());
        // The stub keeps silent for 1500 while the component waits for 1000, so the wait ends
        // first. The last argument says whether the authority took the lot before falling silent.
        if (caixa != QLatin1String("semconexao"))
            sefaz->semResposta(kAcaoAutorizacao, 1500, chegou);
        EmissaoQueParaNaAssinatura emissao;
        // The first signing is the lot that gets no answer, the second the contingency note, so
        // stopping at 2 falls between the new number and its issue.
        emissao.paraNa = caixa == QLatin1String("parada") ? 2 : 0;
        nfce::TzovNFCe componente;
        TestSupport::ReportRecorder dispositivo;
        componente.SetDispositivoRelatorio(&dispositivo);
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        s.ecf = &ecf;
        MessageRecorder mensagens;
        // A short wait only where the authority is to stay silent.
        int espera = 1000;
        // Valid for the first run alone; it is cleared further down so that the last run reaches
        // the real stub.
        bool semConexao = caixa == QLatin1String("semconexao");
        // One opening of the console with the given answer to its question. The references make it
        // see the current values of espera, semConexao and sefaz, which change between the calls.
        const auto executa = [&](MessageReply resposta) {
            TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
            c.AbreLista();
            // Without a connection, the authority's address is one where nothing listens any more.
            auto fora = semConexao ? std::make_unique<SefazStub>() : nullptr;
            // The extra stub is started just to obtain an address. Both server files are written
            // with it, and only then is it shut down, so the console later meets a port that
            // refuses the connection. Ending it earlier would leave no address to write.
            SefazStub &destino = fora && fora->start() ? *fora : *sefaz;
            configura(componente, destino, pasta);
            componente.TimeOut = espera;
            instalaNFCe(destino);
            fora.reset();
            mensagens.clear();
            mensagens.setDefaultReply(resposta);
            c.Executa();
            return c.Ocorrencias().join(QLatin1Char('\n'));
        };
        // Takes a column or an expression such as "NFS_STS || NFS_TGN", which reads status and
        // form as one text, 32 for example. Trimming removes the padding of fixed-width columns.
        const auto nota = [&](const char *coluna) {
            return valor(QStringLiteral("select %1 from NOTAFISCAL where NFS_COD = 10").arg(QLatin1String(coluna)))
                .toString()
                .trimmed();
        };

        // The time runs out: the question, and the key sent kept as awaiting its answer.
        QString primeira;
        // Accepting ends the run normally with the contingency note issued; declining raises the
        // timeout as an error and an exception; "parada" throws from the second signing.
        if (caixa == QLatin1String("aceita") || semConexao) {
            primeira = executa(MessageReply::Yes);
        } else if (caixa == QLatin1String("parada")) {
            QVERIFY_THROWS_EXCEPTION(PdvError, executa(MessageReply::Yes));
        } else {
            QVERIFY_THROWS_EXCEPTION(PdvError, executa(MessageReply::No));
            const QStringList erros = mensagens.texts(MessageKind::Error);
            QCOMPARE(erros.size(), 1);
            QVERIFY2(erros.first().startsWith(QLatin1String("Erro Linha: Envio 1\nTempo esgotado")),
                     qPrintable(erros.first()));
        }
        const QStringList perguntas = mensagens.texts(MessageKind::Confirmation);
        // One question and no more: a second would mean that the contingency itself had tried to
        // send.
        QCOMPARE(perguntas.size(), 1);
        QVERIFY2(perguntas.first().startsWith(semConexao ? QStringLiteral("Falha na comunicação")
                                                         : QStringLiteral("Tempo esgotado")),
                 qPrintable(perguntas.first()));
        QVERIFY2(perguntas.first().endsWith(
                     QStringLiteral("A SEFAZ não respondeu. Deseja emitir a NFC-e em contingência off-line?")),
                 qPrintable(perguntas.first()));
        // The key sent stays kept; a post that never left keeps nothing.
        const QString enviada = valor(QStringLiteral("select NCP_CHA from NFCECHAVEPENDENTE where NCP_NFS = 10")).toString().trimmed();
        // Ten digits from position 25 are the number and the emission form: 000000093 and 1, the
        // normal form. For the refused connection there is no row, and the text is empty.
        QCOMPARE(enviada.mid(25, 10), semConexao ? QString() : QStringLiteral("0000000931"));
        QCOMPARE(sefaz->autoridade().autorizadas().size(), chegou ? 1 : 0);
        // Waits until the stub has finished its silent connections, so a late answer to the first
        // lot does not mix with the runs that follow.
        QVERIFY(sefaz->aguardaSilencios(10000));
        // From here on the authority is meant to answer, so the wait is long enough for a slow
        // machine.
        espera = 20000;
        semConexao = false;
        const QString numeroContingencia =
            caixa == QLatin1String("semconexao") ? QStringLiteral("93") : QStringLiteral("94");

        // The cashier declined, so the note is still open in normal form, read as 11. The
        // contingency comes from the station's setting this time, and the setting is put back
        // before the authority answers again.
        if (caixa == QLatin1String("ajuste")) {
            QCOMPARE(nota("NFS_STS || NFS_TGN"), QStringLiteral("11"));
            propriedades(2, 2);
            primeira = executa(MessageReply::Yes);
            propriedades(1, 2);
        }
        const QString contingencia = nota("NFS_CHA");
        if (caixa == QLatin1String("parada")) {
            // The new number is the note's, its first key still kept; nothing issued under it yet.
            QCOMPARE(nota("NFS_NRO"), QStringLiteral("94"));
            QCOMPARE(nota("NFS_STS || NFS_TGN"), QStringLiteral("11"));
            QVERIFY(contingencia.isEmpty());
            QCOMPARE(valor(QStringLiteral("select NCP_CHA from NFCECHAVEPENDENTE where NCP_SIT is null"))
                         .toString()
                         .trimmed(),
                     enviada);
        } else if (caixa != QLatin1String("recusa")) {
            // Issued offline under the next number, printed with its key and the contingency text;
            // nothing more went to the authority.
            QCOMPARE(nota("NFS_NRO"), numeroContingencia);
            QCOMPARE(nota("NFS_STS || NFS_TGN"), QStringLiteral("32"));
            // Nine digits of number and the form digit 9: 0000000949 for number 94, 0000000939
            // where 93 was kept.
            QCOMPARE(contingencia.mid(25, 10), QStringLiteral("0000000") + numeroContingencia + QLatin1Char('9'));
            QVERIFY2(primeira.isEmpty(), qPrintable(primeira));
            QCOMPARE(dispositivo.saidas.size(), 1);
            const QString danfce = dispositivo.ultimoTexto().join(QLatin1Char('\n'));
            QVERIFY2(danfce.contains(contingencia), qPrintable(danfce));
            QVERIFY2(danfce.contains(QStringLiteral("Danfce em contingência")), qPrintable(danfce));
            // Unchanged since the first run, so the contingency note stayed in the shop.
            QCOMPARE(sefaz->autoridade().autorizadas().size(), chegou ? 1 : 0);
            QCOMPARE(valor(QStringLiteral("select NCP_CHA from NFCECHAVEPENDENTE where NCP_SIT is null"))
                         .toString()
                         .trimmed(),
                     enviada);
        }

        // A new stub with the same ledger file. What it authorised before has to come from that
        // file, since nothing else passes from the old object to the new.
        if (reinicia) {
            sefaz.reset();
            sefaz = std::make_unique<SefazStub>();
            sefaz->autoridade().defineLivro(livro);
            QVERIFY(sefaz->start());
        }
        // The authority answers again.
        const QString ocorrencias = executa(MessageReply::Yes);
        QVERIFY2(!ocorrencias.contains(QLatin1String("Rejeicao")), qPrintable(ocorrencias));
        const QList<SefazAutoridade::NotaAutorizada> autorizadas = sefaz->autoridade().autorizadas();
        // Counts the notes still valid under each number, leaving out the cancelled ones. The
        // comparison below wants exactly one entry with one note, so neither a second valid note
        // nor a valid note under the abandoned number gets by.
        QMap<QString, int> validasPorNumero;
        for (const SefazAutoridade::NotaAutorizada &a : autorizadas)
            if (!a.cancelada)
                ++validasPorNumero[a.chave.mid(25, 9)];
        const QString chaveDaNota = nota("NFS_CHA");
        QCOMPARE(nota("NFS_STS"), QStringLiteral("3"));
        QVERIFY(!nota("NFS_PTC").isEmpty());
        const auto autorizada =
            std::find_if(autorizadas.cbegin(), autorizadas.cend(),
                         [&](const SefazAutoridade::NotaAutorizada &a) { return a.chave == chaveDaNota; });
        QVERIFY(autorizada != autorizadas.cend());
        QCOMPARE(nota("NFS_PTC"), autorizada->protocolo);
        QVERIFY(!autorizada->cancelada);
        // What the shop keeps, prints and mails is the note the authority authorised, and the lot
        // kept is the one it was sent in: both pass the schema and their signature verifies.
        const QString guardada =
            valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        PDV_VERIFICA_DOCUMENTO_FISCAL(guardada);
        QVERIFY2(guardada.contains(QStringLiteral("<DigestValue>%1</DigestValue>").arg(autorizada->digest)),
                 qPrintable(guardada.left(400)));
        const QString lote = valor(QStringLiteral("select NFE_XRN from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        if (!lote.trimmed().isEmpty())
            PDV_VERIFICA_DOCUMENTO_FISCAL(lote);
        // If the first key ended as the note's own, the number is still 93. If it had to be
        // cancelled or voided, the note lives under 94, and the series' last number must say the
        // same.
        const QString numeroFinal = resolvida.isEmpty() ? QStringLiteral("93") : QStringLiteral("94");
        QCOMPARE(nota("NFS_NRO"), numeroFinal);
        QCOMPARE(validasPorNumero, (QMap<QString, int>{{QStringLiteral("0000000") + numeroFinal, 1}}));
        QCOMPARE(valor(QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 2")).toInt(),
                 numeroFinal.toInt());
        QCOMPARE(valor(QStringLiteral("select count(*) from NFCECHAVEPENDENTE where NCP_SIT is null")).toInt(), 0);
        // Two ways for the kept key to end. When it belongs to the note its row disappears; when
        // it was replaced the row stays as the record of what was done, with the letter and the
        // protocol.
        if (resolvida.isEmpty()) {
            QCOMPARE(chaveDaNota, caixa == QLatin1String("semconexao") ? contingencia : enviada);
            QCOMPARE(valor(QStringLiteral("select count(*) from NFCECHAVEPENDENTE")).toInt(), 0);
        } else {
            // The note under its new number: its contingency key, or a normal one when it never got that far.
            if (caixa == QLatin1String("parada"))
                QCOMPARE(chaveDaNota.mid(25, 10), QStringLiteral("0000000941"));
            else
                QCOMPARE(chaveDaNota, contingencia);
            // The first number is accounted for at the authority and in the database alike.
            QCOMPARE(valor(QStringLiteral("select NCP_SIT from NFCECHAVEPENDENTE where NCP_CHA = ?")
                               .replace(QLatin1Char('?'), QLatin1Char('\'') + enviada + QLatin1Char('\'')))
                         .toString(),
                     resolvida);
            // The protocol of the cancellation target is read from the settled row; the event
            // recorded by the authority has to quote it.
            const QString protocolo =
                valor(QStringLiteral("select NCP_PTC from NFCECHAVEPENDENTE where NCP_CHA = '%1'").arg(enviada))
                    .toString();
            QVERIFY(!protocolo.isEmpty());
            if (resolvida == QLatin1String("C")) {
                // The event is filed as type, key and protocol. The filter finds it once, so the
                // cancellation was not sent twice.
                QCOMPARE(sefaz->autoridade().eventos().filter(QStringLiteral("110112:") + enviada + QLatin1Char(':')),
                         QStringList{QStringLiteral("110112:%1:%2").arg(enviada, protocolo)});
                QVERIFY(sefaz->autoridade().inutilizacoes().isEmpty());
                // The authority takes a substitution only for an authorised substitute, once.
                const auto substitui = [&](const QString &chave, const QString &nProt, const QString &referenciada) {
                    // Sends a cancellation by substitution directly through the component and
                    // returns the event's code, so the authority's own rules can be tried after
                    // the run has finished.
                    return nfce::GetValorTag(
                        QStringLiteral("cStat"),
                        componente.CancelarNFSubstituicao(chave, nProt, QStringLiteral("Nota substituida por outra"),
                                                          {}, 1, {}, QStringLiteral("33"), QStringLiteral("PDV 1.0"),
                                                          referenciada, nfce::taEmpresaEmitente, QStringLiteral("1")),
                        QStringLiteral("infEvento"));
                };
                // The real key with its nine digits of number replaced by 999, a note the
                // authority has not seen.
                QString semNota = chaveDaNota;
                semNota.replace(25, 9, QStringLiteral("000000999"));
                // Three substitutes are refused with 494: a cancelled note, one that does not
                // exist, and the note itself. Cancelling the first key again, now with a valid
                // substitute, gives 573, because that event is already registered.
                QCOMPARE(substitui(chaveDaNota, autorizada->protocolo, enviada), QStringLiteral("494"));
                QCOMPARE(substitui(chaveDaNota, autorizada->protocolo, semNota), QStringLiteral("494"));
                QCOMPARE(substitui(chaveDaNota, autorizada->protocolo, chaveDaNota), QStringLiteral("494"));
                QCOMPARE(substitui(enviada, protocolo, chaveDaNota), QStringLiteral("573"));
                QVERIFY(!sefaz->autoridade().autorizadas().isEmpty());
                // After those refused attempts the first key alone is cancelled; the note in use
                // must not have been touched.
                for (const SefazAutoridade::NotaAutorizada &a : sefaz->autoridade().autorizadas())
                    QCOMPARE(a.cancelada, a.chave == enviada);
            } else {
                // The number was voided as a range of one, 93 to 93 in series 1, and no
                // cancellation was sent, since there was no authorised note to cancel.
                QCOMPARE(sefaz->autoridade().inutilizacoes(), QStringList{QStringLiteral("1:93-93")});
                QVERIFY(sefaz->autoridade().eventos().isEmpty());
            }
        }
        // The payments of the sale in the daily register once, whatever road the note took.
        QCOMPARE(valor(QStringLiteral("select count(*) from RELATORIOA02")).toInt(), pagamentosAntes + 1);
    }

    // The authority's server refusing the address: the till says to check the connection and the
    // working XML is kept.
    void envioRecusadoPeloServidor()
    {
        propriedades(1, 2);
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=78")});
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        EmissaoContraSefaz emissao(sefaz, QStringLiteral("104"), QStringLiteral("100"));
        // Sends the HTML page under 403 in place of a lot answer; the codes given to the
        // constructor are not used.
        emissao.statusHttp = 403;
        nfce::TzovNFCe componente;
        const QString pasta = m_dir->filePath(QStringLiteral("envio403/"));
        emissao.pasta = pasta + QStringLiteral("xmldest/");
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        configura(componente, sefaz, pasta);
        mensagens.clear();
        QSignalSpy status(&c, &TMovNotaFiscalNFCeConsole::statusChanged);
        // The run ends in an exception although the cashier sees an information box, so the caller
        // can still tell that the note was not sent. The recorder must hold no error box besides.
        QVERIFY_THROWS_EXCEPTION(PdvError, c.Executa());
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Acessso negado a URL da receita, verifique sua internet e tente novamente!")});
        QVERIFY(mensagens.texts(MessageKind::Error).isEmpty());
        QCOMPARE(status.last().first().toString(), QStringLiteral("<--- Falha no Envio da NFC-e ou na Obtenção do Recibo"));
        QCOMPARE(c.TagBotao(), 8);
        // The working XML is found by the note's number at the start of the file name, which is
        // why this test gives the note 78.
        const QStringList erros = QDir(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ErroXML"))
                                      .entryList({QStringLiteral("78 Linha*.xml")}, QDir::Files);
        QCOMPARE(erros.size(), 1);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("1"));
    }

    // In contingency the service status decides whether the shop goes back to normal issue.
    void statusDoServico_data()
    {
        // Just form 2 asks the authority. Form 1 answers true without a request, and forms 0 and 3
        // answer false, also without one. Of the answers, 107 alone brings the shop back to
        // normal; 108 and an unreadable reply leave it in contingency.
        QTest::addColumn<int>("afen");
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<int>("gravado");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("posts");
        QTest::newRow("normal não consulta") << 1 << "107" << true << 2 << QStringList{""} << 0;
        QTest::newRow("em operação volta ao normal")
            << 2 << "107" << true << 1 << QStringList{"", "---> Consultando Status do Servidor", "<--- Servidor em operação"} << 1;
        QTest::newRow("paralisado segue em contingência") << 2 << "108" << true << 2 << QStringList{"", "---> Consultando Status do Servidor"}
                                                          << 1;
        QTest::newRow("sem resposta segue em contingência")
            << 2 << "falha" << true << 2 << QStringList{"", "---> Consultando Status do Servidor"} << 1;
        QTest::newRow("forma desconhecida") << 3 << "107" << false << 2 << QStringList{""} << 0;
        QTest::newRow("forma zero") << 0 << "107" << false << 2 << QStringList{""} << 0;
    }
    void statusDoServico()
    {
        QFETCH(int, afen);
        QFETCH(QString, cStat);
        QFETCH(bool, resposta);
        QFETCH(int, gravado);
        QFETCH(QStringList, textos);
        QFETCH(int, posts);
        // Stored as 2 beforehand, so a 2 read at the end means nothing was written and a 1 means
        // the method wrote it.
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_AFEN', 2) matching (PRP_COD)"));
        TClientDataSet prop;
        prop.AddField(QStringLiteral("PRS_AFEN"), ftInteger);
        prop.CreateDataSet();
        prop.AppendRecord({afen});
        SefazStub sefaz;
        const QString acao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico4/nfeStatusServicoNF4");
        if (cStat == QLatin1String("falha"))
            sefaz.respostaBruta(acao, "isto não é XML");
        else
            sefaz.resposta(acao, SefazStub::retConsStatServ(cStat, QStringLiteral("33")));
        QVERIFY(sefaz.start());
        nfce::TzovNFCe componente;
        configura(componente, sefaz, m_dir->filePath(QStringLiteral("status/")));
        // The texts are compared as a list with their order. The first is an empty one in each
        // row, which clears the line before a message is shown.
        QStringList mostrados;
        QCOMPARE(m_nfe.VerificaStatusNFCE(*m_db, componente, afen, prop, [&](const QString &t) { mostrados << t; }), resposta);
        QCOMPARE(mostrados, textos);
        QCOMPARE(valor(QStringLiteral("select PRP_INT from PROPRIEDADE where PRP_COD = 'PRS_AFEN'")).toInt(), gravado);
        // The open settings have to change along with the database; otherwise this station would
        // go on in contingency until it read them again.
        QCOMPARE(prop.FieldByName(QStringLiteral("PRS_AFEN"))->AsInteger(), gravado == 1 ? 1 : afen);
        QCOMPARE(int(sefaz.requests().size()), posts);
    }

    void classificacaoDaRejeicao_data()
    {
        // The same code is judged for this program and for another system. 204, 539 and 999 count
        // as errors for both, 321 and 773 just for the other, and 205, 620, 106 and 580 just for
        // this one.
        QTest::addColumn<int>("cStat");
        QTest::addColumn<bool>("doPrograma");
        QTest::addColumn<bool>("deOutro");
        QTest::newRow("205 denegada") << 205 << true << false;
        QTest::newRow("620") << 620 << true << false;
        QTest::newRow("100 autorizada") << 100 << false << false;
        QTest::newRow("150 autorizada fora de prazo") << 150 << false << false;
        QTest::newRow("110 uso denegado") << 110 << false << false;
        QTest::newRow("106") << 106 << true << false;
        QTest::newRow("204 duplicidade") << 204 << true << true;
        QTest::newRow("321") << 321 << false << true;
        QTest::newRow("539") << 539 << true << true;
        QTest::newRow("580") << 580 << true << false;
        QTest::newRow("773") << 773 << false << true;
        QTest::newRow("999") << 999 << true << true;
    }
    void classificacaoDaRejeicao()
    {
        QFETCH(int, cStat);
        QFETCH(bool, doPrograma);
        QFETCH(bool, deOutro);
        QCOMPARE(TNFe::RetornaErro(cStat, TNFe::SistemaPdv), doPrograma);
        QCOMPARE(TNFe::RetornaErro(cStat, QStringLiteral("OutroSistema")), deOutro);
        // The system's name is compared with its letter case: written in lower case it is treated
        // as another system.
        QCOMPARE(TNFe::RetornaErro(cStat, TNFe::SistemaPdv.toLower()), deOutro);
    }

    void classificacaoDaDenegacao_data()
    {
        QTest::addColumn<int>("cStat");
        QTest::addColumn<bool>("denegada");
        // The denial codes are a closed list of four. 0, the value without an answer, must not be
        // among them.
        for (int c : {110, 205, 301, 302})
            QTest::newRow(qPrintable(QString::number(c))) << c << true;
        for (int c : {100, 150, 204, 539, 0})
            QTest::newRow(qPrintable(QString::number(c))) << c << false;
    }
    void classificacaoDaDenegacao()
    {
        QFETCH(int, cStat);
        QFETCH(bool, denegada);
        QCOMPARE(TNFe::RetornaErroDenegada(cStat), denegada);
    }

    // Totals, one payment per instalment, the change and the note's texts, read in the built XML.
    void totaisEPagamentos_data()
    {
        // The parcelas column lists the payments in the order they are stored; a seventh field,
        // where given, is the card contract. presentes and ausentes are pieces of XML, and several
        // span neighbouring elements, so they check the order too.
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("parcelas");  // "due date;type;integration;brand;authorisation;amount"
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // From 100 of goods, 10 of discount, 5 of surcharge and 2 of other costs: the product
        // total reads 105.00 (100 + 5), the other costs 7.00 (5 + 2), and the note 97.00, which is
        // also what was paid, so no change appears.
        QTest::newRow("dinheiro no dia, sem troco")
            << QStringList{"NOTAFISCAL.NFS_TOP=100", "NOTAFISCAL.NFS_DES=10", "NOTAFISCAL.NFS_ACR=5", "NOTAFISCAL.NFS_VLD=2",
                           "NOTAFISCAL.NFS_TON=97", "NOTAFISCAL.NFS_TRC=0"}
            << QStringList{"2024-05-10;01;;;;97"}
            << QStringList{"<vProd>105.00</vProd>", "<vDesc>10.00</vDesc>", "<vOutro>7.00</vOutro>", "<vNF>97.00</vNF>",
                           "<indPag>0</indPag><tPag>01</tPag><vPag>97.00</vPag>", "<modFrete>9</modFrete>"}
            << QStringList{"<vTroco>", "<tpIntegra>"};
        // The change is the payments less the note, whatever the note stored.
        QTest::newRow("a prazo com troco guardado que o pagamento não dá")
            << QStringList{"NOTAFISCAL.NFS_TON=50", "NOTAFISCAL.NFS_TRC=20"} << QStringList{"2024-06-10;05;;;;50"}
            << QStringList{"<indPag>1</indPag><tPag>05</tPag><vPag>50.00</vPag></detPag></pag>"} << QStringList{"<vTroco>"};
        // 70.00 - 50.00 = 20.00, written after the last payment and before the group closes.
        QTest::newRow("70,00 pagos por 50,00: troco")
            << QStringList{"NOTAFISCAL.NFS_TON=50"} << QStringList{"2024-06-10;01;;;;70"}
            << QStringList{"<tPag>01</tPag><vPag>70.00</vPag></detPag><vTroco>20.00</vTroco></pag>"} << QStringList{};
        // Integration 2 means the terminal is not tied to the program, so brand and authorisation
        // stay out of the XML even though the row has both. The next row, with integration 1,
        // writes them.
        QTest::newRow("cartão não integrado")
            << QStringList{} << QStringList{"2024-05-10;03;2;VISA;AUT1;30"}
            << QStringList{"<tPag>03</tPag><vPag>30.00</vPag><card><tpIntegra>2</tpIntegra>"} << QStringList{"<tBand>", "<cAut>"};
        QTest::newRow("cartão integrado") << QStringList{} << QStringList{"2024-05-10;04;1;02;AUT9;30"}
                                          << QStringList{"<tpIntegra>1</tpIntegra>", "<cAut>AUT9</cAut>"} << QStringList{};
        // A card in one instalment is paid in cash to the buyer, whatever day the card company
        // pays; split into instalments it is on credit. The sale's instalment says how many.
        QTest::newRow("crédito à vista em uma parcela, pago à loja em 30 dias")
            << QStringList{"NOTAFISCAL.NFS_MOV=700", "mop:1=1"} << QStringList{"2024-06-10;03;2;VISA;AUT1;30"}
            << QStringList{"<indPag>0</indPag><tPag>03</tPag>"} << QStringList{"<indPag>1</indPag>"};
        QTest::newRow("débito pago à loja no dia seguinte")
            << QStringList{"NOTAFISCAL.NFS_MOV=700", "mop:1=1"} << QStringList{"2024-05-11;04;2;VISA;AUT1;30"}
            << QStringList{"<indPag>0</indPag><tPag>04</tPag>"} << QStringList{"<indPag>1</indPag>"};
        QTest::newRow("crédito em três parcelas")
            << QStringList{"NOTAFISCAL.NFS_MOV=700", "mop:1=3"} << QStringList{"2024-06-10;03;2;VISA;AUT1;30"}
            << QStringList{"<indPag>1</indPag><tPag>03</tPag>"} << QStringList{"<indPag>0</indPag>"};
        // No sale row says how many instalments there were, so the due date decides; later than
        // the issue date, it counts as credit.
        QTest::newRow("cartão sem a parcela da venda: pela data")
            << QStringList{} << QStringList{"2024-06-10;03;2;VISA;AUT1;30"}
            << QStringList{"<indPag>1</indPag><tPag>03</tPag>"} << QStringList{};
        // For purpose 4 the payment type becomes 90 whatever the instalment says; the 01 stored
        // here does not reach the XML.
        QTest::newRow("devolução paga como sem pagamento")
            << QStringList{"NOTAFISCAL.NFS_FIN=4"} << QStringList{"2024-05-10;01;;;;30"} << QStringList{"<tPag>90</tPag>"} << QStringList{};
        QTest::newRow("textos da nota") << QStringList{"NOTAFISCAL.NFS_OB1=Troca em 30 dias", "NOTAFISCAL.NFS_OBS=Obrigado"}
                                        << QStringList{} << QStringList{"<infCpl>Troca em 30 dias"} << QStringList{};
        QTest::newRow("cartão integrado com a credenciadora")
            << QStringList{} << QStringList{"2024-05-10;03;1;01;AUT7;100;5"}
            << QStringList{"<card><tpIntegra>1</tpIntegra><CNPJ>01425787000104</CNPJ><tBand>01</tBand><cAut>AUT7</cAut></card>"}
            << QStringList{};
        // Contract 99 does not exist. The card group is still written, without the CNPJ, and the
        // note is not refused.
        QTest::newRow("contrato de cartão que não existe") << QStringList{} << QStringList{"2024-05-10;03;1;01;AUT7;100;99"}
                                                          << QStringList{"<card><tpIntegra>1</tpIntegra><tBand>01</tBand>"}
                                                          << QStringList{"<CNPJ>0142"};
        QTest::newRow("PIX") << QStringList{} << QStringList{"2024-05-10;17;2;01;AUT7;100;5"}
                             << QStringList{"<tPag>17</tPag><vPag>100.00</vPag><card><tpIntegra>2</tpIntegra></card>"}
                             << QStringList{"<tBand>", "<cAut>"};
        // The layout wants one payment at least: a sale the returned goods paid whole says "no payment".
        QTest::newRow("sem parcelas, sem pagamento")
            << QStringList{} << QStringList{} << QStringList{"<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>"}
            << QStringList{"<vTroco>"};
        // 100.00 at 13.45 and 20 per cent: 13.45 + 20.00 = 33.45. The next row turns the CFOP into
        // one that is not a sale, and the element leaves the totals altogether.
        QTest::newRow("imposto aproximado dos itens")
            << QStringList{} << QStringList{"2024-05-10;01;;;;100"} << QStringList{"<vNF>100.00</vNF><vTotTrib>33.45</vTotTrib></ICMSTot>"}
            << QStringList{};
        QTest::newRow("itens sem imposto aproximado")
            << QStringList{"CFOP.CFO_TIP=N"} << QStringList{"2024-05-10;01;;;;100"} << QStringList{"<vNF>100.00</vNF></ICMSTot>"}
            << QStringList{"<vTotTrib>"};
        QTest::newRow("IPI e seguro da nota") << QStringList{"NOTAFISCAL.NFS_VIP=3", "NOTAFISCAL.NFS_VLS=4"} << QStringList{"2024-05-10;01;;;;100"}
                                             << QStringList{"<vSeg>4.00</vSeg>", "<vIPI>3.00</vIPI>"} << QStringList{};
        // Sale 500 leads to pre-sale 123, whose number comes first, then a bar, then the note's
        // two texts in order.
        QTest::newRow("venda de um pré-venda")
            << QStringList{"NOTAFISCAL.NFS_MOV=500", "NOTAFISCAL.NFS_OB1=Troca em 30 dias", "NOTAFISCAL.NFS_OB3=Volte sempre"}
            << QStringList{"2024-05-10;01;;;;100"}
            << QStringList{"<infCpl>DAV 0000000000123|Troca em 30 dias  Volte sempre</infCpl>"} << QStringList{};
        // 2500 characters go in and exactly 2000 come out, with the closing tag checked right
        // behind them.
        QTest::newRow("informação ao fisco cortada em 2.000")
            << QStringList{"NOTAFISCAL.NFS_OBF=" + QString(2500, QLatin1Char('F'))} << QStringList{"2024-05-10;01;;;;100"}
            << QStringList{"<infAdFisco>" + QString(2000, QLatin1Char('F')) + "</infAdFisco>"} << QStringList{};
        QTest::newRow("responsável técnico da instalação")
            << QStringList{"env:RespTecCNPJ=11222333000181", "env:RespTecContato=Suporte Zelto", "env:RespTecEmail=suporte@exemplo.com.br",
                           "env:RespTecFone=2133334444"}
            << QStringList{"2024-05-10;01;;;;100"}
            << QStringList{"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte Zelto</xContato><email>suporte@exemplo.com.br</email>"
                           "<fone>2133334444</fone></infRespTec>"}
            << QStringList{};
        QTest::newRow("sem responsável técnico configurado") << QStringList{} << QStringList{"2024-05-10;01;;;;100"} << QStringList{}
                                                             << QStringList{"<infRespTec>"};
    }
    // Prefixes decide where an adjustment goes: "mop:" to the sale's instalments, "env:" to the
    // process environment and the rest to the fixture through ajusta().
    void totaisEPagamentos()
    {
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, parcelas);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        sql(QStringLiteral("delete from MOVIMENTOPARCELAS where MOP_MOV = 700"));
        QStringList variaveis;
        for (const QString &a : ajustes) {
            if (a.startsWith(QLatin1String("mop:"))) {
                // "mop:instalment=card instalments": the sale 700's instalment row.
                const qsizetype igual = a.indexOf(QLatin1Char('='));
                // In "mop:1=3" the sign is at 5, so mid(4, 1) gives instalment 1 and the rest
                // gives 3 card instalments.
                sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA, MOP_NPC) "
                                   "values (700, ?, '2024-05-10', 30, 3, ?)"),
                    {a.mid(4, igual - 4).toInt(), a.mid(igual + 1).toInt()});
            } else if (a.startsWith(QLatin1String("env:"))) {
                const qsizetype igual = a.indexOf(QLatin1Char('='));
                variaveis << QStringLiteral("PDV_") + a.mid(4, igual - 4);
                // "env:RespTecCNPJ=..." sets PDV_RespTecCNPJ. The names are collected, so that
                // just these are removed again.
                qputenv(qPrintable(variaveis.last()), a.mid(igual + 1).toUtf8());
            } else {
                ajusta({a});
            }
        }
        int nro = 0;
        for (const QString &p : parcelas) {
            const QStringList c = p.split(QLatin1Char(';'));
            // The payment's number counts up from 1 in list order. An empty integration is stored
            // as null and not as an empty text, and so is a contract that was not given.
            sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_INT, NFP_BDC, NFP_AUT, NFP_VLR, NFP_CTC) "
                               "values (10, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {++nro, c.at(0), c.at(1), c.at(2).isEmpty() ? QVariant() : QVariant(c.at(2)), c.at(3), c.at(4), c.at(5),
                 c.size() > 6 ? QVariant(c.at(6).toInt()) : QVariant()});
        }
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        const bool gerada = c->GeraXmlNFCe();
        // Done before the first check, because a failing check would leave the variables set for
        // the tests that follow.
        for (const QString &v : variaveis)
            qunsetenv(qPrintable(v));
        QVERIFY(gerada);
        const QString xml = c->XmlNFe();
        for (const QString &t : presentes)
            QVERIFY2(xml.contains(t), qPrintable(t + QStringLiteral("\n") + xml.mid(xml.indexOf(QLatin1String("<total>")))));
        for (const QString &t : ausentes)
            QVERIFY2(!xml.contains(t), qPrintable(t));
        // The pieces above can all be there in a note the authority would not take; the schema
        // covers order, length and obligatory elements of the rest.
        const QString erros = errosDeEsquema(xml);
        QVERIFY2(erros.isEmpty(),
                 qPrintable(erros + QStringLiteral("\n") + xml.mid(xml.indexOf(QLatin1String("<total>")))));
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        // Puts back the columns that init() does not reset, such as the texts, the sale and the
        // note's own amounts; left alone, they would reach the next tests.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_FIN=1"), QStringLiteral("NOTAFISCAL.NFS_OB1=<null>"), QStringLiteral("NOTAFISCAL.NFS_OB3=<null>"),
                QStringLiteral("NOTAFISCAL.NFS_OBS=<null>"), QStringLiteral("NOTAFISCAL.NFS_MOV=<null>"), QStringLiteral("NOTAFISCAL.NFS_OBF=<null>"),
                QStringLiteral("NOTAFISCAL.NFS_VIP=0"), QStringLiteral("NOTAFISCAL.NFS_VLS=0"), QStringLiteral("NOTAFISCAL.NFS_DES=0"),
                QStringLiteral("NOTAFISCAL.NFS_ACR=0"), QStringLiteral("NOTAFISCAL.NFS_VLD=0")});
    }

    // The item's groups by regime and situation, read in the built XML; every note also passes the
    // authority's schema once signed.
    void itens_data()
    {
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // The plain item. Its name joins the two name columns ("CAMISA POLO" and " AZUL"), and
        // amounts at zero, such as freight and discount, leave their elements out. With CSOSN 102
        // no CEST is written, though the NCM has one.
        QTest::newRow("produto e CSOSN 102")
            << QStringList{}
            << QStringList{"<prod><cProd>1001</cProd><cEAN>7891234567895</cEAN><xProd>CAMISA POLO AZUL</xProd><NCM>61051000</NCM>"
                           "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>100.0000</vUnCom><vProd>100.00</vProd>"
                           "<cEANTrib>7891234567895</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>100.0000</vUnTrib>"
                           "<indTot>1</indTot></prod>",
                           "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", "<vTotTrib>33.45</vTotTrib>",
                           "<PISNT><CST>07</CST></PISNT>", "<COFINSNT><CST>07</CST></COFINSNT>"}
            << QStringList{"<vFrete>", "<vDesc>", "<CEST>", "<IPI>", "<cBenef>"};
        // The credit rate is the issuer's 1.25 set by init(): 1.25 per cent of 100.00 is 1.25.
        QTest::newRow("CSOSN 101 com crédito do Simples")
            << QStringList{"NOTAFISCALITENS.NFI_CST=0101"}
            << QStringList{"<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.25</pCredSN><vCredICMSSN>1.25</vCredICMSSN></ICMSSN101>"}
            << QStringList{};
        // Under substitution the CEST appears. The base is the price plus the 40 per cent margin,
        // 140.00, and the amounts are written as the item stores them.
        QTest::newRow("CSOSN 201 com substituição e crédito")
            << QStringList{"NOTAFISCALITENS.NFI_CST=0201", "NOTAFISCALITENS.NFI_MVA=40", "NOTAFISCALITENS.NFI_BST=140",
                           "NOTAFISCALITENS.NFI_SAS=18", "NOTAFISCALITENS.NFI_SVS=7.2"}
            << QStringList{"<CSOSN>201</CSOSN><modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.00</pICMSST>"
                           "<vICMSST>7.20</vICMSST><pCredSN>1.25</pCredSN><vCredICMSSN>1.25</vCredICMSSN>",
                           "<CEST>2803800</CEST>"}
            << QStringList{};
        // Margin type 6 leaves the substitution fields out of the group. The credit rate is still
        // written, with a value of 0.00.
        QTest::newRow("CSOSN 900 sem substituição")
            << QStringList{"NOTAFISCALITENS.NFI_CST=0900", "NOTAFISCALITENS.NFI_MSC=6", "NOTAFISCALITENS.NFI_BAS=100",
                           "NOTAFISCALITENS.NFI_ICP=12", "NOTAFISCALITENS.NFI_ICV=12"}
            << QStringList{"<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC><pICMS>12.00</pICMS>"
                           "<vICMS>12.00</vICMS><pCredSN>1.25</pCredSN><vCredICMSSN>0.00</vCredICMSSN></ICMSSN900>"}
            << QStringList{"<modBCST>", "<pRedBC>"};
        QTest::newRow("CSOSN 500 retido antes")
            << QStringList{"NOTAFISCALITENS.NFI_CST=0500", "NOTAFISCALITENS.NFI_BST=120", "NOTAFISCALITENS.NFI_SAS=18",
                           "NOTAFISCALITENS.NFI_SVS=3.6"}
            << QStringList{"<CSOSN>500</CSOSN><vBCSTRet>120.00</vBCSTRet><pST>18.00</pST><vICMSSTRet>3.60</vICMSSTRet>"}
            << QStringList{};
        QTest::newRow("CSOSN fora da tabela")
            << QStringList{"NOTAFISCALITENS.NFI_CST=0999"} << QStringList{"<prod>"} << QStringList{"<CSOSN>", "<orig>"};
        QTest::newRow("CST 00")
            << QStringList{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=000", "NOTAFISCALITENS.NFI_BAS=100",
                           "NOTAFISCALITENS.NFI_ICP=18", "NOTAFISCALITENS.NFI_ICV=18"}
            << QStringList{"<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00>"}
            << QStringList{};
        // For CST 20 the reduction is part of the group and is written even at 0.00. CST 90,
        // below, leaves a zero reduction out.
        QTest::newRow("CST 20 com redução zero")
            << QStringList{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=020"} << QStringList{"<CST>20</CST><modBC>3</modBC><pRedBC>0.00</pRedBC>"}
            << QStringList{};
        QTest::newRow("CST 90 sem redução e sem substituição")
            << QStringList{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=090", "NOTAFISCALITENS.NFI_MSC=6"}
            << QStringList{"<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC>"} << QStringList{"<pRedBC>", "<modBCST>"};
        QTest::newRow("CST 60 com CEST")
            << QStringList{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=060", "NOTAFISCALITENS.NFI_BST=100", "NOTAFISCALITENS.NFI_SVS=18"}
            << QStringList{"<NCM>61051000</NCM><CEST>2803800</CEST>", "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>0.00</pST><vICMSSTRet>18.00</vICMSSTRet>"}
            << QStringList{};
        // A null situation is read as origin 0 and CST 00, so an item without one still gets a
        // complete group.
        QTest::newRow("CST vazio é 00")
            << QStringList{"NOTAFISCAL.NFS_REG=3", "NOTAFISCALITENS.NFI_CST=<null>"} << QStringList{"<ICMS00><orig>0</orig><CST>00</CST>"}
            << QStringList{};
        QTest::newRow("sem GTIN") << QStringList{"PRODUTO.PRO_EAN=<null>"}
                                  << QStringList{"<cEAN>SEM GTIN</cEAN>", "<cEANTrib>SEM GTIN</cEANTrib>"} << QStringList{};
        // Purpose 3 replaces the product code by the word CFOP and the item's operation code.
        QTest::newRow("nota de ajuste") << QStringList{"NOTAFISCAL.NFS_FIN=3"} << QStringList{"<cProd>CFOP5102</cProd>"}
                                        << QStringList{};
        // The taxed amount is 100 + 5 + 2 - 3 + 1 + 1 = 106.00. The two last values are written
        // together as 2.00 of other costs.
        QTest::newRow("frete, seguro, desconto e outras")
            << QStringList{"NOTAFISCALITENS.NFI_VLF=5", "NOTAFISCALITENS.NFI_VLS=2", "NOTAFISCALITENS.NFI_DES=3",
                           "NOTAFISCALITENS.NFI_VLD=1", "NOTAFISCALITENS.NFI_ACR=1"}
            // 106.00 at 13.45% and 20%: 14.26 + 21.20
            << QStringList{"<vFrete>5.00</vFrete><vSeg>2.00</vSeg><vDesc>3.00</vDesc><vOutro>2.00</vOutro>", "<vTotTrib>35.46</vTotTrib>"}
            << QStringList{};
        // Origin 8 takes the imported rate: 15.45 + 20.00 = 35.45 on 100.00. The FCI number goes
        // both into its element and into the item's text, which needs the issuer's flag at S.
        QTest::newRow("importado com FCI")
            << QStringList{"NOTAFISCALITENS.NFI_CST=8102", "PRODUTO.PRO_ORI=8", "DOCUMENTOFISCAL.DOF_FCI=S",
                           "PRODUTO.PRO_FCI=B01F70AF-10BF-4B1F-848C-65FF57F616FE"}
            << QStringList{"<orig>8</orig>", "<nFCI>B01F70AF-10BF-4B1F-848C-65FF57F616FE</nFCI>", "<vTotTrib>35.45</vTotTrib>",
                           "<infAdProd>Resolução do Senado Federal nº 13/12, nº FCI:B01F70AF-10BF-4B1F-848C-65FF57F616FE</infAdProd>"}
            << QStringList{};
        QTest::newRow("FCI só para origem 3, 5 ou 8")
            << QStringList{"DOCUMENTOFISCAL.DOF_FCI=S", "PRODUTO.PRO_FCI=B01F70AF-10BF-4B1F-848C-65FF57F616FE"} << QStringList{}
            << QStringList{"<nFCI>", "<infAdProd>"};
        QTest::newRow("CFOP que não é de venda") << QStringList{"CFOP.CFO_TIP=N"} << QStringList{} << QStringList{"<vTotTrib>"};
        // The code goes to cBenef while the presumed credit flag is N. In the next row the flag is
        // S, and the same code moves into gCred, leaving cBenef out.
        QTest::newRow("benefício fiscal")
            << QStringList{"NOTAFISCALITENS.NFI_TIF=7", "TABINFOFISCAL.TIF_SPU=RJ801001", "TABINFOFISCAL.TIF_IMP=S"}
            << QStringList{"<cBenef>RJ801001</cBenef>"} << QStringList{"<gCred>"};
        QTest::newRow("crédito presumido")
            << QStringList{"NOTAFISCALITENS.NFI_TIF=7", "TABINFOFISCAL.TIF_SPU=RJ801001", "TABINFOFISCAL.TIF_CPR=S"}
            << QStringList{"<gCred><cCredPresumido>RJ801001</cCredPresumido><pCredPresumido>0.0000</pCredPresumido>"
                           "<vCredPresumido>0.00</vCredPresumido></gCred>"}
            << QStringList{"<cBenef>"};
        // Situation 50 writes base, rate and amount; 53, below, writes the situation alone. A null
        // situation, as in the default item, has no IPI group.
        QTest::newRow("IPI tributado")
            << QStringList{"NOTAFISCALITENS.NFI_STI=50", "NOTAFISCALITENS.NFI_IPP=10", "NOTAFISCALITENS.NFI_IPV=10"}
            << QStringList{"<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI><vIPI>10.00</vIPI></IPITrib>"}
            << QStringList{};
        QTest::newRow("IPI não tributado") << QStringList{"NOTAFISCALITENS.NFI_STI=53"}
                                           << QStringList{"<cEnq>999</cEnq><IPINT><CST>53</CST></IPINT>"} << QStringList{"<pIPI>"};
        QTest::newRow("PIS 49 e COFINS 01")
            << QStringList{"NOTAFISCALITENS.NFI_STP=49", "NOTAFISCALITENS.NFI_PIB=100", "NOTAFISCALITENS.NFI_PIP=0.65",
                           "NOTAFISCALITENS.NFI_PIV=0.65", "NOTAFISCALITENS.NFI_STC=01", "NOTAFISCALITENS.NFI_COB=100",
                           "NOTAFISCALITENS.NFI_COP=3", "NOTAFISCALITENS.NFI_COV=3"}
            << QStringList{"<PISOutr><CST>49</CST><vBC>100.00</vBC><pPIS>0.65</pPIS><vPIS>0.65</vPIS></PISOutr>",
                           "<COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>3.00</pCOFINS><vCOFINS>3.00</vCOFINS></COFINSAliq>"}
            << QStringList{};
        QTest::newRow("PIS e COFINS 05 não se escrevem")
            << QStringList{"NOTAFISCALITENS.NFI_STP=05", "NOTAFISCALITENS.NFI_STC=05"} << QStringList{} << QStringList{"<PIS>", "<COFINS>"};
    }
    // The pieces are searched inside the first item and not in the whole note, so a total with the
    // same amount cannot stand for an item's.
    void itens()
    {
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        ajusta(ajustes);
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QVERIFY(c->GeraXmlNFCe());
        const QString xml = c->XmlNFe();
        const QString det = detalhe(xml);
        QVERIFY2(!det.isEmpty(), qPrintable(xml));
        for (const QString &t : presentes)
            QVERIFY2(det.contains(t), qPrintable(t + QStringLiteral("\n") + det));
        for (const QString &t : ausentes)
            QVERIFY2(!det.contains(t), qPrintable(t + QStringLiteral("\n") + det));
        const QString erros = errosDeEsquema(xml);
        QVERIFY2(erros.isEmpty(), qPrintable(erros + QStringLiteral("\n") + xml));
        // Building the XML has a side effect in this case: the benefit marked for printing is
        // registered once for the note.
        if (ajustes.contains(QStringLiteral("TABINFOFISCAL.TIF_IMP=S")))
            QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALINF where NIF_NFS = 10 and NIF_TIF = 7")).toInt(), 1);
        QVERIFY(mensagens.shown().isEmpty());
    }

    // Two items: in homologation only the first loses its description; an NCM missing from the
    // table gives 0.00; the note's approximate tax is the items' sum.
    void itensDaNotaEmHomologacao()
    {
        // Environment 2 puts the obligatory homologation text in place of the first item's name;
        // the second keeps its own.
        propriedades(1, 2);
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, NFI_UND, NFI_QTD, "
                           "NFI_VLR, NFI_TOT, NFI_STP, NFI_STC) values (101, 10, 2, '5102', '0102', 'BERMUDA JEANS', 'PC', 2, 40.5, "
                           "81, '07', '07')"));
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QVERIFY(c->GeraXmlNFCe());
        const QString xml = c->XmlNFe();
        QVERIFY2(detalhe(xml, 1).contains(QLatin1String("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>")),
                 qPrintable(detalhe(xml, 1)));
        const QString segundo = detalhe(xml, 2);
        QVERIFY2(segundo.contains(QLatin1String("<xProd>BERMUDA JEANS</xProd>")), qPrintable(segundo));
        // 2 x 40.50 = 81.00, with quantity and price at four decimals and the total at two.
        QVERIFY(segundo.contains(QLatin1String("<uCom>PC</uCom><qCom>2.0000</qCom><vUnCom>40.5000</vUnCom><vProd>81.00</vProd>")));
        QVERIFY(segundo.contains(QLatin1String("<vTotTrib>0.00</vTotTrib>")));
        // The sum of the items: 33.45 for the shirt and 0.00 for the trousers, whose NCM is not in
        // the table.
        QVERIFY2(xml.contains(QLatin1String("<vTotTrib>33.45</vTotTrib></ICMSTot>")), qPrintable(xml.mid(xml.indexOf(QLatin1String("<total>")))));
        const QString erros = errosDeEsquema(xml);
        QVERIFY2(erros.isEmpty(), qPrintable(erros));
    }

    void semTabelaDeImpostoAproximado()
    {
        // A folder that does not exist gives a tax table that was not opened. The shared table in
        // m_ibpt is left alone.
        TLibIBPT vazia(QString(), m_dir->filePath(QStringLiteral("sem-ibpt")));
        NfceConsoleServicos s = servicos();
        s.nota.ibpt = &vazia;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeConsole c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        try {
            // The failure after it is reached only if no exception came. The same console is then
            // used again below, so a refused build must not keep it from building later.
            c.GeraXmlNFCe();
            QFAIL("no table, no note");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Tabela de itens ainda não foi aberta!"));
        }
        // Without a sale CFOP no table is asked for.
        ajusta({QStringLiteral("CFOP.CFO_TIP=N")});
        QVERIFY(c.GeraXmlNFCe());
    }

    void programaSemEmissaoRecusa()
    {
        NfceEmissaoPendente pendente;
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"), &pendente);
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, c->Executa());
        // The XML was built and its code kept before the missing signing step refused.
        QVERIFY(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt() != 0);
    }

    void certificadoRecusadoNaoMudaNada()
    {
        // Refused before a single step is called, with a warning that names the cause.
        m_componente.certificados.clear();
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QCOMPARE(c->Executa(), TMovNotaFiscalNFCeConsole::FimExecucao::Recusada);
        QCOMPARE(mensagens.texts(MessageKind::Warning), QStringList{QStringLiteral("Nenhum Certificado Instalado, Favor Verificar!")});
        QVERIFY(m_emissao.chamadas.isEmpty());
    }

    void notaJaAutorizadaNaoPedeCertificadoNemRefazXml()
    {
        // The certificate list is empty here, yet the run ends without a message: an authorised
        // note has nothing left to sign. The four steps are still called, and each has to leave
        // such a note as it is.
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=3"), QStringLiteral("NOTAFISCAL.NFS_PTC=133240000012345")});
        m_componente.certificados.clear();
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        // A text no builder would produce, so finding it unchanged proves that the XML was not
        // built again.
        c->SetXmlNFe(QStringLiteral("<anterior/>"));
        QCOMPARE(c->Executa(), TMovNotaFiscalNFCeConsole::FimExecucao::SemOcorrencias);
        QVERIFY(mensagens.shown().isEmpty());
        QCOMPARE(c->XmlNFe(), QStringLiteral("<anterior/>"));
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), 0);
        QCOMPARE(m_emissao.chamadas.size(), 4);
    }

    void codigoNumericoGuardado()
    {
        // The code is part of the access key, so it has to be stored with the first build and used
        // again; a new one would give the same note a second key.
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QVERIFY(c->GeraXmlNFCe());
        const int codigo = valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt();
        QVERIFY(codigo > 0 && codigo <= 99999997);
        QCOMPARE(campo("cNF_B03"), QString::number(codigo).rightJustified(8, QLatin1Char('0')));  // the dataset pads cNF to 8
        const QString chave = c->CDSNota().FieldByName(QStringLiteral("NFS_CHA"))->AsString();
        QCOMPARE(chave.size(), 44);
        QVERIFY(c->XmlNFe().contains(QStringLiteral("NFe") + chave));

        auto outra = abre(mensagens, QStringLiteral("1"));
        QVERIFY(outra->GeraXmlNFCe());
        // The second console builds the note from the stored code. The first 43 digits carry the
        // note's data and the 44th is the check digit computed from them.
        QCOMPARE(outra->CDSNota().FieldByName(QStringLiteral("NFS_CHA"))->AsString().left(43), chave.left(43));
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), codigo);
    }

    void reenvioNaoRefaz_data()
    {
        // Any of these marks means the note may already be with the authority or the customer: a
        // receipt, a protocol, or the offline form. Building it again would change its signature
        // and possibly its key.
        QTest::addColumn<int>("cfem");
        QTest::addColumn<QStringList>("ajustes");
        QTest::newRow("recibo sob a forma atual") << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_RCB=331000012345678")};
        QTest::newRow("protocolo sob a forma atual") << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_PTC=133240000012345")};
        QTest::newRow("contingência com a estação de volta ao normal") << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_TGN=2")};
        QTest::newRow("em contingência com recibo") << 2 << QStringList{QStringLiteral("NOTAFISCAL.NFS_TGN=2"),
                                                                          QStringLiteral("NOTAFISCAL.NFS_RCB=1")};
    }
    void reenvioNaoRefaz()
    {
        QFETCH(int, cfem);
        QFETCH(QStringList, ajustes);
        propriedades(cfem);
        ajusta(ajustes);
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("0"));
        // The marker must come out unchanged, no status may be announced and no code stored, while
        // the call still answers true so that the run goes on to the next steps.
        c->SetXmlNFe(QStringLiteral("<anterior/>"));
        QSignalSpy status(c.get(), &TMovNotaFiscalNFCeConsole::statusChanged);
        QVERIFY(c->GeraXmlNFCe());
        QCOMPARE(c->XmlNFe(), QStringLiteral("<anterior/>"));
        QCOMPARE(status.count(), 0);
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), 0);
    }

    void grupos_data()
    {
        QTest::addColumn<int>("cfem");
        QTest::addColumn<int>("camb");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("esperado");   // "field=value"

        // The full set for the plain note. An entry with nothing after the sign demands an empty
        // field, as for the phone with seven digits or the accountant who is not given.
        const QStringList normal{QStringLiteral("versao_A02=4.00"), QStringLiteral("cUF_B02=33"), QStringLiteral("mod_B06=65"),
                                 QStringLiteral("serie_B07=1"), QStringLiteral("natOp_B04=VENDA A CONSUMIDOR"),
                                 QStringLiteral("tpNF_B11=1"), QStringLiteral("cMunFG_B12=3304557"), QStringLiteral("tpEmis_B22=1"),
                                 QStringLiteral("xJust_B29="), QStringLiteral("tpAmb_B24=1"), QStringLiteral("finNFe_B25=1"),
                                 QStringLiteral("verProc_B27=25.013.65"), QStringLiteral("CNPJ_C02=12345678000195"),
                                 QStringLiteral("xNome_C03=LOJA DA PRACA LTDA"), QStringLiteral("xFant_C04=LOJA PRACA"),
                                 QStringLiteral("nro_C07=120"), QStringLiteral("UF_C12=RJ"), QStringLiteral("CEP_C13=02004002"),
                                 QStringLiteral("fone_C16="), QStringLiteral("IE_C17=86123456"), QStringLiteral("CRT_C21=1"),
                                 QStringLiteral("CPF_E03=12345678909"), QStringLiteral("xNome_E04=MARIA DAVILA"),
                                 QStringLiteral("nro_E07=45"), QStringLiteral("CEP_E13=20510000"), QStringLiteral("cPais_E14=1058"),
                                 QStringLiteral("xPais_E15=BRASIL"), QStringLiteral("indIEDest_E16a=9"),
                                 QStringLiteral("fone_E16=21988887777"), QStringLiteral("email_E19=maria@exemplo.com.br"),
                                 QStringLiteral("CNPJ_GA02="), QStringLiteral("CPF_GA03=")};
        QTest::newRow("nota normal") << 1 << 1 << QStringList() << normal;
        QTest::newRow("contingência off-line")
            << 2 << 1 << QStringList() << QStringList{QStringLiteral("tpEmis_B22=9"), QStringLiteral("xJust_B29=PARADA DO SERVIDOR DA SEFAZ DE ORIGEM")};
        QTest::newRow("homologação") << 1 << 2 << QStringList()
                                     << QStringList{QStringLiteral("tpAmb_B24=2"),
                                                    QStringLiteral("xNome_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")};
        QTest::newRow("nota complementar") << 1 << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_FIN=2")}
                                           << QStringList{QStringLiteral("natOp_B04=NOTA FISCAL COMPLEMENTAR"), QStringLiteral("finNFe_B25=2")};
        QTest::newRow("operação impressa pelo CFOP") << 1 << 1 << QStringList{QStringLiteral("OPERACAOCOMERCIAL.OPC_GNO=C")}
                                                     << QStringList{QStringLiteral("natOp_B04=VENDA DE MERCADORIA ADQUIRIDA")};
        QTest::newRow("número do emitente zero") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_NRO=0")}
                                                 << QStringList{QStringLiteral("nro_C07=SN")};
        QTest::newRow("número do cliente vazio") << 1 << 1 << QStringList{QStringLiteral("CLIENTE.CLI_NRO=")}
                                                 << QStringList{QStringLiteral("nro_E07=SN")};
        // A stored document with a stray letter is not taken for a CPF or CNPJ, and both fields
        // stay empty while the name is kept. A CPF typed on the note, further down, has its
        // punctuation removed and is used.
        QTest::newRow("documento guardado com pontuação")
            << 1 << 1
            << QStringList{QStringLiteral("CLIENTE.CLI_INF=123.456.789-09x"), QStringLiteral("NOTAFISCAL.NFS_INC=123.456.789-09x")}
            << QStringList{QStringLiteral("CPF_E03="), QStringLiteral("CNPJ_E02="), QStringLiteral("xNome_E04=MARIA DAVILA")};
        // For a country other than Brazil the CPF is left out, and country code and name come from
        // the customer's country.
        QTest::newRow("cliente estrangeiro") << 1 << 1 << QStringList{QStringLiteral("CLIENTE.CLI_PAS=2")}
                                             << QStringList{QStringLiteral("CPF_E03="), QStringLiteral("cPais_E14=1600"),
                                                            QStringLiteral("xPais_E15=CHINA")};
        QTest::newRow("consumidor digitado com pontuação")
            << 1 << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_INC=<null>"), QStringLiteral("NOTAFISCAL.NFS_NFP=123.456.789-09")}
            << QStringList{QStringLiteral("CPF_E03=12345678909"), QStringLiteral("xNome_E04="), QStringLiteral("indIEDest_E16a=9"),
                           QStringLiteral("xLgr_E06=")};
        QTest::newRow("sem destinatário") << 1 << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_INC=<null>")}
                                          << QStringList{QStringLiteral("CPF_E03="), QStringLiteral("indIEDest_E16a=")};
        // The same document as the recipient's is not repeated as an authorised reader of the XML.
        // The two rows that follow show it written, by its length, as CPF or as CNPJ.
        QTest::newRow("contador igual ao cliente") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=12345678909")}
                                                   << QStringList{QStringLiteral("CPF_GA03="), QStringLiteral("CNPJ_GA02=")};
        QTest::newRow("contador com CPF") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=98765432100")}
                                          << QStringList{QStringLiteral("CPF_GA03=98765432100"), QStringLiteral("CNPJ_GA02=")};
        QTest::newRow("contador com CNPJ") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=11222333000181")}
                                           << QStringList{QStringLiteral("CNPJ_GA02=11222333000181"), QStringLiteral("CPF_GA03=")};
    }
    // Reads the fields from the data sets, before they become XML, so an empty field can be told
    // from one that was not written.
    void grupos()
    {
        QFETCH(int, cfem);
        QFETCH(int, camb);
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, esperado);
        propriedades(cfem, camb);
        ajusta(ajustes);
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("0"));
        QVERIFY(!c->CDSNota().IsEmpty());
        QSignalSpy status(c.get(), &TMovNotaFiscalNFCeConsole::statusChanged);
        QVERIFY(c->GeraXmlNFCe());
        for (const QString &e : esperado) {
            const qsizetype igual = e.indexOf(QLatin1Char('='));
            QCOMPARE(campo(qPrintable(e.left(igual))), e.mid(igual + 1));
        }
        // The first and last status lines frame the build; other lines may come between them.
        QCOMPARE(status.first().first().toString(), QStringLiteral("---> Inicia a geração do XML"));
        QCOMPARE(status.last().first().toString(), QStringLiteral("<--- Arquivo XML da Nota Fiscal Gerado com Sucesso!"));
        static const QRegularExpression dataHora(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}-03:00$"));
        QVERIFY2(dataHora.match(campo("dhEmi_B09")).hasMatch(), qPrintable(campo("dhEmi_B09")));
        const QString chave = c->CDSNota().FieldByName(QStringLiteral("NFS_CHA"))->AsString();
        // In contingency the build leaves the event in the recipient's folder under the key. In
        // normal issue no such file may exist.
        const QString epec = TSistema::GetInstance()->GetPathDataSistemaXMLDestinatario() + chave + QStringLiteral("-EPEC.xml");
        QCOMPARE(QFile::exists(epec), cfem == 2);
        if (cfem == 2) {
            QCOMPARE(campo("dhCont_B28").right(6), QStringLiteral("-03:00"));
            QFile f(epec);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file and the text the console holds must be the same document, since either may
            // be what is signed and sent later.
            QCOMPARE(QString::fromUtf8(f.readAll()), c->XmlNFe());
        }
    }

    // Notes of the console's fixture built whole and compared byte for byte with their reference
    // copies: every group the builder writes, by regime, recipient and payment. "ITEM2.COLUMN=value"
    // adds a second item (a pair of trousers) and sets it; "env:" sets an installation setting.
    void notaConferida_data()
    {
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("parcelas"); // "due date;type;integration;brand;authorisation;amount[;contract]"
        QTest::addColumn<QString>("referencia");
        QTest::newRow("consumidor com CPF no Simples, em dinheiro")
            << QStringList{} << QStringList{"2024-05-10;01;;;;100"} << "nfce-simples-dinheiro.xml";
        // 100.00 taxed and 10.00 exempt make 110.00; 60.00 by card and 70.00 in cash make 130.00,
        // so the reference contains a change of 20.00.
        QTest::newRow("regime normal, tributado e isento, cartão integrado e troco")
            << QStringList{"NOTAFISCAL.NFS_REG=3",
                           "NOTAFISCALITENS.NFI_CST=000",
                           "NOTAFISCALITENS.NFI_BAS=100",
                           "NOTAFISCALITENS.NFI_ICP=18",
                           "NOTAFISCALITENS.NFI_ICV=18",
                           "ITEM2.NFI_CST=040",
                           "ITEM2.NFI_QTD=2",
                           "ITEM2.NFI_VLR=5",
                           "ITEM2.NFI_TOT=10",
                           "NOTAFISCAL.NFS_TOP=110",
                           "NOTAFISCAL.NFS_TON=110",
                           "NOTAFISCAL.NFS_BAS=100",
                           "NOTAFISCAL.NFS_ICM=18"}
            << QStringList{"2024-05-10;03;1;01;AUT7;60;5", "2024-05-10;01;;;;70"} << "nfce-normal-cartao-troco.xml";
        // 100.00 + 5.00 of freight - 3.00 of discount + 10.00 of IPI = 112.00, the amount paid.
        // PIS and COFINS are shown and do not add to the total.
        QTest::newRow("substituição retida, IPI, PIS e COFINS tributados, frete e desconto")
            << QStringList{"NOTAFISCAL.NFS_REG=3",         "NOTAFISCALITENS.NFI_CST=060",
                           "NOTAFISCALITENS.NFI_BST=100",  "NOTAFISCALITENS.NFI_SAS=18",
                           "NOTAFISCALITENS.NFI_SVS=18",   "NOTAFISCALITENS.NFI_STI=50",
                           "NOTAFISCALITENS.NFI_IPP=10",   "NOTAFISCALITENS.NFI_IPV=10",
                           "NOTAFISCALITENS.NFI_STP=01",   "NOTAFISCALITENS.NFI_PIB=100",
                           "NOTAFISCALITENS.NFI_PIP=0.65", "NOTAFISCALITENS.NFI_PIV=0.65",
                           "NOTAFISCALITENS.NFI_STC=01",   "NOTAFISCALITENS.NFI_COB=100",
                           "NOTAFISCALITENS.NFI_COP=3",    "NOTAFISCALITENS.NFI_COV=3",
                           "NOTAFISCALITENS.NFI_VLF=5",    "NOTAFISCALITENS.NFI_DES=3",
                           "NOTAFISCAL.NFS_VLF=5",         "NOTAFISCAL.NFS_DES=3",
                           "NOTAFISCAL.NFS_VIP=10",        "NOTAFISCAL.NFS_VTP=0.65",
                           "NOTAFISCAL.NFS_VTC=3",         "NOTAFISCAL.NFS_TON=112"}
            << QStringList{"2024-05-10;17;2;;;112"} << "nfce-st-ipi-pis-cofins.xml";
        QTest::newRow("CPF na nota sem cliente, pré-venda, textos, contador e responsável técnico")
            << QStringList{"NOTAFISCAL.NFS_TPC=<null>",
                           "NOTAFISCAL.NFS_INC=<null>",
                           "NOTAFISCAL.NFS_NFP=123.456.789-09",
                           "NOTAFISCAL.NFS_MOV=500",
                           "NOTAFISCAL.NFS_OB1=Troca em 30 dias",
                           "NOTAFISCAL.NFS_OBS=Obrigado",
                           "NOTAFISCAL.NFS_OBF=Regime especial 123",
                           "DOCUMENTOFISCAL.DOF_CNA=11222333000181",
                           "env:RespTecCNPJ=11222333000181",
                           "env:RespTecContato=Suporte Zelto",
                           "env:RespTecEmail=suporte@exemplo.com.br",
                           "env:RespTecFone=2133334444"}
            << QStringList{"2024-06-10;05;;;;100"} << "nfce-cpf-dav-textos.xml";
        QTest::newRow("cliente estrangeiro, importado com FCI e benefício fiscal")
            << QStringList{"CLIENTE.CLI_PAS=2",
                           "NOTAFISCALITENS.NFI_CST=8102",
                           "PRODUTO.PRO_ORI=8",
                           "DOCUMENTOFISCAL.DOF_FCI=S",
                           "PRODUTO.PRO_FCI=B01F70AF-10BF-4B1F-848C-65FF57F616FE",
                           "NOTAFISCALITENS.NFI_TIF=7",
                           "TABINFOFISCAL.TIF_SPU=RJ801001"}
            << QStringList{"2024-05-10;04;2;;;100"} << "nfce-estrangeiro-fci.xml";
        // The substitution tax is charged on top: 100.00 + 7.20 = 107.20. "homologacao" is a
        // switch without an equals sign, so it selects the environment and is not applied as an
        // adjustment.
        QTest::newRow("Simples com substituição e crédito, em homologação")
            << QStringList{"homologacao",
                           "NOTAFISCALITENS.NFI_CST=0201",
                           "NOTAFISCALITENS.NFI_MVA=40",
                           "NOTAFISCALITENS.NFI_BST=140",
                           "NOTAFISCALITENS.NFI_SAS=18",
                           "NOTAFISCALITENS.NFI_SVS=7.2",
                           "NOTAFISCAL.NFS_SBA=140",
                           "NOTAFISCAL.NFS_SIC=7.2",
                           "NOTAFISCAL.NFS_TON=107.2"}
            << QStringList{"2024-05-10;01;;;;107.2"} << "nfce-simples-st-homologacao.xml";
    }
    void notaConferida()
    {
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, parcelas);
        QFETCH(QString, referencia);
        propriedades(1, ajustes.contains(QStringLiteral("homologacao")) ? 2 : 1);
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        // Number and code are fixed because both enter the access key; with a code picked at
        // random no copy could match.
        QStringList daNota{QStringLiteral("NOTAFISCAL.NFS_NRO=321"), QStringLiteral("NOTAFISCAL.NFS_CNF=12345678")};
        QStringList variaveis, doSegundo;
        for (const QString &a : ajustes) {
            if (a.startsWith(QLatin1String("env:"))) {
                const qsizetype igual = a.indexOf(QLatin1Char('='));
                variaveis << QStringLiteral("PDV_") + a.mid(4, igual - 4);
                qputenv(qPrintable(variaveis.last()), a.mid(igual + 1).toUtf8());
            } else if (a.startsWith(QLatin1String("ITEM2."))) {
                doSegundo << a.mid(6);
            } else if (a.contains(QLatin1Char('='))) {
                daNota << a;
            }
        }
        // Has to read the old values before the next ajusta() changes them; it covers just the
        // adjustments of the note and its registers, as items and payments are deleted.
        const QStringList desfaz = desfazer(daNota);
        // A guard and not plain lines at the end, because a difference from the reference returns
        // from the test early and the fixture must be restored all the same.
        const auto limpa = qScopeGuard([&] {
            for (const QString &v : variaveis)
                qunsetenv(qPrintable(v));
            ajusta(desfaz);
            sql(QStringLiteral("delete from NOTAFISCALITENS where NFI_COD = 101"));
            sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        });
        ajusta(daNota);
        if (!doSegundo.isEmpty()) {
            // The second item is inserted complete, with zeros, and then changed column by column,
            // so a row names just what matters to it.
            sql(QStringLiteral(
                "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, NFI_UND, "
                "NFI_QTD, NFI_VLR, NFI_TOT, NFI_VLF, NFI_VLS, NFI_DES, NFI_VLD, NFI_ACR, NFI_MBI, NFI_RED, "
                "NFI_BAS, NFI_ICP, NFI_ICV, NFI_MSC, NFI_MVA, NFI_BST, NFI_SAS, NFI_SVS, NFI_IPP, NFI_IPV, "
                "NFI_STP, NFI_PIB, NFI_PIP, NFI_PIV, NFI_STC, NFI_COB, NFI_COP, NFI_COV) values (101, 10, 2, "
                "'5102', '0102', 'BERMUDA', 'PC', 1, 0, 0, 0, 0, 0, 0, 0, '3', 0, 0, 0, 0, '4', 0, 0, 0, 0, "
                "0, 0, '07', 0, 0, 0, '07', 0, 0, 0)"));
            for (const QString &a : doSegundo)
                sql(QStringLiteral("update NOTAFISCALITENS set %1 = ? where NFI_COD = 101")
                        .arg(a.section(QLatin1Char('='), 0, 0)),
                    {a.section(QLatin1Char('='), 1)});
        }
        int nro = 0;
        for (const QString &p : parcelas) {
            // The seventh piece, the contract, may be left out: "17;2;;;112" after the due date
            // has six in all, and the contract is stored as null.
            const QStringList c = p.split(QLatin1Char(';'));
            sql(QStringLiteral(
                    "insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_INT, NFP_BDC, NFP_AUT, "
                    "NFP_VLR, NFP_CTC) values (10, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {++nro, c.at(0), c.at(1), c.at(2).isEmpty() ? QVariant() : QVariant(c.at(2)), c.at(3), c.at(4), c.at(5),
                 c.size() > 6 ? QVariant(c.at(6).toInt()) : QVariant()});
        }
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QVERIFY(c->GeraXmlNFCe());
        // Returns a description of the difference, empty when the two agree, so the test's message
        // shows where they part.
        const QString diferenca = TestSupport::comparaReferencia(c->XmlNFe(), referencia);
        QVERIFY2(diferenca.isEmpty(), qPrintable(diferenca));
        const QString erros = errosDeEsquema(c->XmlNFe());
        QVERIFY2(erros.isEmpty(), qPrintable(erros));
    }

    void informacaoFiscalDaNota()
    {
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        // The second call with the same code must not add a row; the count stays at 1.
        c->GravaNotaFiscalInf(7);
        c->GravaNotaFiscalInf(7);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALINF where NIF_NFS = 10 and NIF_TIF = 7")).toInt(), 1);
        sql(QStringLiteral("delete from NOTAFISCALINF"));
        // A write the database refuses (no note under the cursor) leaves no trace and goes on.
        TMovNotaFiscalNFCeConsole vazio(*m_db, m_prop, servicos(), QStringLiteral("1"), QStringLiteral("999"), false);
        vazio.AbreLista();
        QVERIFY(vazio.CDSNota().IsEmpty());
        vazio.GravaNotaFiscalInf(7);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALINF")).toInt(), 0);
    }

    void notaPorExtenso()
    {
        // An empty sub-series drops its label as well, so the line has no gap between series and
        // number.
        QCOMPARE(TMovNotaFiscalNFCeConsole::Nota(QStringLiteral("1"), QString(), QStringLiteral("42")),
                 QStringLiteral("Série.: 1   Num.: 42"));
        QCOMPARE(TMovNotaFiscalNFCeConsole::Nota(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("42")),
                 QStringLiteral("Série.: 1   Sub Série.: 2   Num.: 42"));
    }
};

// Gives the program its main function. The class is declared with Q_OBJECT in this source file and
// not in a header, so the generated moc code has to be included after it.
PDV_TEST_MAIN(TstMovNotaFiscalNFCeRules)
#include "tst_movnotafiscalnfce_rules.moc"
