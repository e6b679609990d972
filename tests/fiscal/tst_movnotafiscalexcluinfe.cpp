// The editor's F4 and F10 on an NF-e against the authority's stand-in: a note authorised by the
// authority is cancelled by event, a typed one voided, a duplicate event recovered from the
// stored logs, a denied one unlinked from its sale; correction letters typed, sent and kept;
// a paper note annulled with its sale. The real NF-e component writes its logs throughout.
#include "nfeemissaofixture.h"

#include <fiscal/consoles/movnotafiscalnfe_console.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/notas/certificado.h>
#include <fiscal/notas/movnotafiscalcce.h>
#include <fiscal/notas/movnotafiscalcce_rules.h>
#include <fiscal/notas/movnotafiscalexclui_rules.h>
#include <fiscal/notas/movnotafiscalexcluinfe.h>
#include <fiscal/notas/movnotafiscalexcluinfe_rules.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/movregistrospafecf_rules.h>
#include <fiscal/tributos/ibpt.h>

#include <fiscal/email/envioemail.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/impressao.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceinstalacao.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfedatasets.h>
#include <platform/certificados/certificatestore.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/documentofiscal.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sefazstub.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <tests/support/testmain.h>

namespace {

// Used twice over: nfceSemProtocolo writes the PKCS#12 file with it, and the NFC-e components of
// that test and of cancelamentoNfcePeloPrograma open the certificate with it. The three uses have
// to agree, so they share one constant.
const QString kExcSenha = QStringLiteral("senha-nfe");
// The action names below are concatenated from this string when the program loads. Globals of one
// source file are initialised in the order they are written, so this has to stay above them; moved
// below, they would be built from an empty prefix and match no request.
const QString kExcNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kExcEnvio = kExcNs + QStringLiteral("/wsdl/NfeAutorizacao4/NfeAutorizacaoLote");
const QString kExcConsulta = kExcNs + QStringLiteral("/wsdl/NfeConsulta4/nfeConsultaNF");
const QString kExcEvento = kExcNs + QStringLiteral("/wsdl/NFeRecepcaoEvento4/NFeRecepcaoEvento4");
const QString kExcInut = kExcNs + QStringLiteral("/wsdl/NfeInutilizacao4/nfeInutilizacaoNF");
// The "fim" column of a paper note annulled whose sale could not be cancelled: a refusal, no end.
const int kAnulaRecusada = -1;

// A situation reply carrying a protocol of its own code.
QString excSituacao(const QString &chave, int cStat, const QString &nProt)
{
    // The arg calls fill the markers in order: the namespace goes to %1, the code to each %2, then
    // key and protocol together to %3 and %4. The code appears both in the outer reply and inside
    // the protocol, so excSituacao(k, 110, p) describes the note as "Situacao 110" in both places.
    // The fixed receipt time, 07:08:09 on 6 May 2024, is what consultaRejeitada later expects in
    // NFS_DHD.
    return QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4"
                          "</verAplic><cStat>%2</cStat><xMotivo>Situacao %2</xMotivo><cUF>35</cUF>"
                          "<dhRecbto>2024-05-06T07:08:09-03:00</dhRecbto><chNFe>%3</chNFe><protNFe versao=\"4.00\">"
                          "<infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%3</chNFe>"
                          "<dhRecbto>2024-05-06T07:08:09-03:00</dhRecbto><nProt>%4</nProt><cStat>%2</cStat>"
                          "<xMotivo>Situacao %2</xMotivo></infProt></protNFe></retConsSitNFe>")
        .arg(kExcNs)
        .arg(cStat)
        .arg(chave, nProt);
}

} // namespace

class TstMovNotaFiscalExcluiNfe : public QObject, protected NfeEmissaoFixture {
    Q_OBJECT

    QString nota(const char *coluna, int nfs = 20)
    {
        // A column name can't be bound as a parameter, so it is formatted into the statement,
        // while the note's code is bound. Trimming keeps padding blanks out of the comparisons. A
        // null column reads as an empty string here, so tests that must tell null from empty, as
        // for NFS_MOV, query the value directly and call isNull().
        return valor(QStringLiteral("select %1 from NOTAFISCAL where NFS_COD = ?").arg(QLatin1String(coluna)), {nfs})
            .toString()
            .trimmed();
    }
    QString nfeColuna(const char *coluna, int nfs = 20)
    {
        // Not trimmed, unlike nota(): these columns hold whole XML documents that the tests
        // compare character for character with files on disk.
        return valor(QStringLiteral("select %1 from NOTAFISCALNFE where NFE_NFS = ?").arg(QLatin1String(coluna)), {nfs})
            .toString();
    }
    static QString le(const QString &caminho)
    {
        // A file that can't be opened gives an empty string and no failure. A comparison against
        // le() therefore needs company: cancelamento also checks that the column holds the
        // protocol, and cartaEnvio first checks that the file exists.
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The servicos() declared in this class returns the cancellation services and hides the
    // fixture's method of the same name, so the base version is reached by its qualified name.
    NfeConsoleServicos emissao() { return NfeEmissaoFixture::servicos(); }
    // Note 20 issued and authorised by the authority; its key.
    QString autoriza()
    {
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_SIT = 'A', NFS_TGN = '1', NFS_PTC = null, "
                           "NFS_RCB = null, NFS_CHA = null, NFS_DHD = null, NFS_MD5 = null, NFS_PCC = null, "
                           "NFS_NRO = NFS_NRO + 1 where NFS_COD = 20"));
        // Drops the documents of an earlier issue or cancellation. Tests such as semResposta check
        // that the cancellation columns are still empty, which says something only if nothing
        // older is stored there.
        sql(QStringLiteral("delete from NOTAFISCALNFE where NFE_NFS = 20"));
        // The configuration's notices about the test's missing files.
        MessageRecorder mensagens;
        TMovNotaFiscalNFeConsole c(*m_db, m_prop, emissao(), QStringLiteral("1"), QStringLiteral("20"), false);
        abreConsole(c);
        c.Executa();
        // Status 3 is the authorised one. With any other outcome the caller gets an empty string
        // instead of a key, which is why each caller checks k.isEmpty() before going on.
        return nota("NFS_STS") == QLatin1String("3") ? nota("NFS_CHA") : QString();
    }
    ExcluiNfeServicos servicos()
    {
        // The services point at the fixture's component and m_nfe, and the lambda captures this,
        // so they are usable only while the test object lives. Every rules object built through
        // dialogo() works on the same component that autoriza() issued with.
        ExcluiNfeServicos s;
        s.componente = ComponenteCancelamento::nfe(*m_componente);
        s.nfe = &m_nfe;
        s.pastaXmlDestinatario = dest();
        s.pastaErroXml = p(QStringLiteral("erroxml/"));
        // Ignores the note, the flag and the progress callback it is handed, applies the fixture's
        // configuration to the shared component again and reports success. Whatever an earlier
        // test did to the component's settings is overwritten before the cancellation uses it.
        s.preparaComponente = [this](const NotaCancelamento &, bool, const std::function<void(const QString &)> &) {
            configura(*m_componente);
            return true;
        };
        return s;
    }
    CCeServicos cce()
    {
        // No cloud or mail step is set here: cartaEnvio adds a counting one, and the tests on the
        // program's road take theirs from the data module. The folder in pastaDados isn't created
        // here either; cartaEnvio relies on that to see the message about the absent mapping file
        // before it creates the folder itself.
        CCeServicos s;
        s.componente = m_componente.get();
        s.nfe = &m_nfe;
        s.pastaXmlDestinatario = dest();
        s.pastaDados = p(QStringLiteral("dadoscce"));
        s.configura = [this](int, const QString &) {
            configura(*m_componente);
            return true;
        };
        return s;
    }
    // The program's data module over the test's database and NF-e component, with what its
    // services read: the shop's mail server, the issuer's configuration files, the cloud's accounts
    // and a production settings row.
    std::unique_ptr<TFrmDM> moduloDoPrograma(const SmtpSink &smtp, bool comEmail = true,
                                             nfce::TzovNFCe *componenteNFCe = nullptr)
    {
        // The mail sink presents a certificate of its own, and this variable tells the mail client
        // which file to trust for it. Environment, configuration files and factories are all put
        // in place before the data module is constructed further down.
        qputenv("PDV_MAIL_CA_FILE", smtp.certificatePath().toUtf8());
        const QString sis = TSistema::GetInstance()->GetPathDataSistema();
        const QString data = TSistema::GetInstance()->GetPathData();
        QDir().mkpath(sis);
        {
            // The block ends the life of the ini object before anything else opens the same file.
            TIniFile ini(sis + QStringLiteral("nfeConfig.ini"));
            ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
            // The port is taken from the running sink, so callers have to start it before they
            // call this method.
            ini.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), smtp.port());
            ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Usuario"), QStringLiteral("loja"));
            ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Senha"), QStringLiteral("senha-ini"));
            ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"),
                            QStringLiteral("loja@propria.com.br"));
        }
        // What the mail's configuration of the issuer looks for in the data folder.
        for (const char *f : {"nfeServidoresHom.ini", "nfeServidoresProd.ini"})
            m_sefaz->escreveServidores(sis + QLatin1String(f), QStringLiteral("SP"));
        QDir().mkpath(data + QStringLiteral("Templates/vm60/Conversor"));
        // The result is not checked on purpose of repetition: QFile::copy doesn't overwrite and
        // returns false when the target exists, which is the normal case from the second call on,
        // since the tests share one data folder.
        QFile::copy(TestSupport::buildPath("PDV_NFE_DICIONARIO"),
                    data + QStringLiteral("Templates/vm60/Conversor/NFeDataSets.xml"));
        // The account names come back as folder names under dados/azure-emulator.
        // cartaPeloPrograma looks for the letter's copy in "cartas", the cancellation tests look
        // in "canceladas"; renaming an account here means changing those paths too.
        qputenv("PDV_AZURE_XMLNFECCE_ACCOUNT", "cartas");
        qputenv("PDV_AZURE_XMLNFECCE_KEY", "chave-cartas");
        qputenv("PDV_AZURE_XMLNFECANC_ACCOUNT", "canceladas");
        qputenv("PDV_AZURE_XMLNFECANC_KEY", "chave-canceladas");

        // The factories are static and outlive a single module. Starting from an empty set means a
        // module gets just the services chosen below, whatever the previous test registered.
        TFrmDM::Factories() = TFrmDMFactories();
        TFrmDM::Factories().zovNFe = [this](const NfeDesignSettings &) {
            // The component belongs to the fixture. The shared pointer gets a deleter that does
            // nothing, so the data module can hold and release it without destroying an object
            // that later tests still use.
            return std::shared_ptr<NFeComponent>(m_componente.get(), [](NFeComponent *) {});
        };
        if (componenteNFCe)
            TFrmDM::Factories().zovNFCe = [componenteNFCe](const NfceDesignSettings &) {
                // Here the component is a local variable of the calling test, so again nothing may
                // be deleted. That test declares it before the module and resets the module
                // explicitly, so the pointer never outlives the object.
                return std::shared_ptr<NFCeComponent>(componenteNFCe, [](NFCeComponent *) {});
            };
        // Without this factory the module has no mail service. cartaSemServicoDeEmail asks for
        // that and expects the letter to stay recorded while the absence is reported.
        if (comEmail)
            TFrmDM::Factories().email = [] { return std::make_shared<TEmail>(); };
        auto dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        dm->Conectar(p(QStringLiteral("nfe.fdb")));
        {
            // The settings query is turned into an in-memory table with one row: close it, drop
            // its fields, declare the columns needed, create it and append. The old fields have to
            // go before new ones are added.
            TClientDataSet &prop = dm->QryPropriedade();
            prop.Close();
            prop.ClearFields();
            for (const char *c : {"PRS_AFEN", "PRS_AAMB", "PRS_CAMB"})
                prop.AddField(QLatin1String(c), ftInteger);
            for (const char *c : {"PRS_ESM", "PRS_ECN", "PRS_EESG", "PRS_ECTD", "MUN_EST"})
                prop.AddField(QLatin1String(c), ftString, 50);
            prop.CreateDataSet();
            // The values are matched to the fields by position, in the order the two loops above
            // added them: three integers, then five strings. So 1, 1, 1 go to PRS_AFEN, PRS_AAMB
            // and PRS_CAMB, the three "N" to PRS_ESM, PRS_ECN and PRS_EESG, an empty text to
            // PRS_ECTD and "SP" to MUN_EST. Adding a column means adding its value at the same
            // place.
            prop.AppendRecord({1, 1, 1, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QString(),
                               QStringLiteral("SP")});
        }
        SefazStub::montaEsquemas(data + QStringLiteral("Esquemas"));
        return dm;
    }
    std::unique_ptr<TMovNotaFiscalExcluiNfeRules> dialogo(int nfs = 20)
    {
        // Each call builds a new rules object, and the tests build it after they have put the
        // note's row into the state they want to examine. Where several steps belong to one
        // dialog, a test keeps the object in a variable instead of calling this again.
        return std::make_unique<TMovNotaFiscalExcluiNfeRules>(*m_db, m_prop, servicos(), nfs);
    }
    // The digest the PAF register recomputes, over the register's own columns of the note.
    QString digestEsperado(int nfs)
    {
        // Takes the register's own statement, cuts it at its "where " and appends a condition for
        // one note, so the columns and their order stay those the register uses. The digest is
        // computed by the program's own function as well: what a comparison with this proves is
        // that the stored digest matches the note's present columns, not that the algorithm is
        // right.
        QString consulta = PafDigestNota::sqlNotas(false);
        consulta = consulta.left(consulta.indexOf(QStringLiteral("where "))) + QStringLiteral("where NFS_COD = ?");
        FbTransaction t(*m_db);
        FbStatement st(t, consulta);
        st.setParam(0, nfs);
        st.execute();
        QString d;
        // Columns 1 to 12 go into the digest in that order. If no row has this code, the result
        // stays empty and the comparison in the calling test fails.
        if (st.next()) {
            QVariantList campos;
            for (int i = 1; i <= 12; ++i)
                campos << st.value(i);
            d = PafDigestNota::nota(campos);
        }
        st.close();
        t.commit();
        return d;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        // The authority judges the fixture's notes on their own day.
        QVERIFY2(preparaEmissao(QStringLiteral("nfeanula"), &erro, QDateTime(QDate(2024, 5, 2), QTime(12, 0))),
                 qPrintable(erro));
        semeiaCadastros();
        semeiaEmitente();
        // One note of 100 with one item of 100 and one instalment of 100; the three amounts have
        // to stay equal if one is changed. It is inserted once for the whole run, as number 123,
        // series 1, in typing, and the tests then move it from state to state.
        sql(QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, "
            "NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_ICF, NFS_IPC, NFS_FPC, NFS_TON, NFS_TOP, "
            "NFS_FPN, NFS_DOP, NFS_ORI, NFS_MOD) values (20, 3, '1', 123, 'A', 'S', '2024-05-02', 'J', "
            "'11222333000181', 2, '5102', '1', '1', '1', '3', '0', '1', '9', 100, 100, 'CHEQUE', 'S', 1, '55')"));
        // NFI_ETQ starts as 'S', and cancelamento checks that cancelling turns it into 'N'.
        // Nothing puts this item back to 'S' later, so that check means something only as long as
        // cancelamento is the first test to annul note 20.
        sql(QStringLiteral(
            "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, NFI_UND, NFI_QTD, "
            "NFI_VLR, NFI_TOT, NFI_MBI, NFI_STP, NFI_STC, NFI_ETQ) values (200, 20, 11, '5102', '040', 'CAMISA', "
            "'UN', 1, 100, 100, '3', '07', '07', 'S')"));
        sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_VLR) values "
                           "(20, 1, '2024-05-02', '01', 100)"));
    }

    void init()
    {
        // Qt Test calls init() before every data row, not just once per test function. The
        // receiver's folder is emptied each time, so a file found there was written by the row now
        // running.
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        // Takes back prepared replies that an earlier row may have left on these three actions,
        // even if it stopped at a failed check. The voiding action and the NFC-e query are not
        // among them: the tests that prepare replies for those restore them themselves.
        m_sefaz->respostaDaAutoridade(kExcEnvio);
        m_sefaz->respostaDaAutoridade(kExcEvento);
        m_sefaz->respostaDaAutoridade(kExcConsulta);
    }

    // What the dialog proposes and the justification's floor.
    void justificativa_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("proposta");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<bool>("recusada");
        QTest::newRow("digitação propõe a inutilização") << "1"
                                                         << ""
                                                         << "NOTA FISCAL INUTILIZADA"
                                                         << "Inutiliza a Nota Fiscal" << false;
        QTest::newRow("autorizada propõe o cancelamento") << "3"
                                                          << ""
                                                          << "CANCELAMENTO DA NOTA FISCAL"
                                                          << "Cancela Nota Fiscal" << false;
        // The text is 20 characters long with its blanks and 14 without, one short of the minimum
        // of 15. It would pass if the length were taken before trimming.
        QTest::newRow("14 caracteres depois de aparar") << "3"
                                                        << "   ABCDEFGHIJKLMN   "
                                                        << "CANCELAMENTO DA NOTA FISCAL"
                                                        << "Cancela Nota Fiscal" << true;
    }
    void justificativa()
    {
        QFETCH(QString, status);
        QFETCH(QString, texto);
        QFETCH(QString, proposta);
        QFETCH(QString, legenda);
        QFETCH(bool, recusada);
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = ?, NFS_SIT = 'A' where NFS_COD = 20"), {status});
        auto d = dialogo();
        const TMovNotaFiscalExcluiNfeRules::Opcoes o = d->opcoes();
        QCOMPARE(o.justificativa, proposta);
        QCOMPARE(o.legendaAnula, legenda);
        QVERIFY(o.anulaHabilitado);
        QVERIFY(!o.desvinculaHabilitado);
        // The first two rows only examine what the dialog proposes. The row with a short text is
        // the one that goes on to confirm.
        if (!recusada)
            return;
        // The request list keeps growing over the whole run, so the count is noted here and
        // compared afterwards. An equal count shows that the minimum length is checked before
        // anything is sent.
        const int pedidos = m_sefaz->requests().size();
        MessageRecorder mensagens;
        // Answers any question with yes, so when nothing happens it is the length check that
        // stopped it and not a declined confirmation.
        mensagens.setDefaultReply(MessageReply::Yes);
        QCOMPARE(d->Confirma(false, texto, QStringLiteral("-03:00")), TMovNotaFiscalExcluiNfeRules::Fim::Nada);
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Favor informar a justificativa com no mínimo 15 caracteres!")});
        QCOMPARE(m_sefaz->requests().size(), pedidos);
        QCOMPARE(nota("NFS_STS"), status);
    }

    // The authority registers the cancellation: the note cancelled, inactive and detached, the
    // event's protocol, documents and logs stored, the digest renewed.
    void cancelamento()
    {
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        // autoriza() doesn't touch the sale link, so the note is given one here. Without it, the
        // later check that NFS_MOV is null could pass with nothing having been detached.
        sql(QStringLiteral("update NOTAFISCAL set NFS_MOV = 77 where NFS_COD = 20"));
        const QString md5Antes = nota("NFS_MD5");
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        // The justification confirmed is the one the dialog itself proposes, 27 characters long,
        // which shows that the proposal passes the minimum the dialog imposes.
        auto d = dialogo();
        const TMovNotaFiscalExcluiNfeRules::Fim fim =
            d->Confirma(false, d->opcoes().justificativa, QStringLiteral("-03:00"));
        QVERIFY2(fim == TMovNotaFiscalExcluiNfeRules::Fim::Ok,
                 qPrintable(mensagens.texts(MessageKind::Error).join('|')
                            + mensagens.texts(MessageKind::Warning).join('|')));
        // Looks the note up by key in the authority's own records. The expected protocol then
        // comes from the side that issued it, and comparing it with NFS_PCC shows the reply was
        // read and stored correctly.
        SefazAutoridade::NotaAutorizada a;
        for (const SefazAutoridade::NotaAutorizada &n : m_sefaz->autoridade().autorizadas())
            if (n.chave == k)
                a = n;
        QVERIFY(a.cancelada);
        QCOMPARE(nota("NFS_STS"), QStringLiteral("4"));
        QCOMPARE(nota("NFS_SIT"), QStringLiteral("I"));
        // Reads the value directly, since nota() would turn null into an empty string and hide the
        // difference.
        QVERIFY(valor(QStringLiteral("select NFS_MOV from NOTAFISCAL where NFS_COD = 20")).isNull());
        QCOMPARE(nota("NFS_PCC"), a.protocoloCancelamento);
        // Three columns are filled. NFE_XMC holds the receiver's document, identical to the file
        // written in the folder; NFE_CAN the authority's answer, recognised by retEvento; NFE_PCN
        // the event that was sent, with type 110111. The last two are what duplicidade later
        // recovers a lost cancellation from.
        QCOMPARE(nfeColuna("NFE_XMC"), le(dest() + k + QStringLiteral("-caneve.xml")));
        QVERIFY(nfeColuna("NFE_XMC").contains(a.protocoloCancelamento));
        QVERIFY(nfeColuna("NFE_CAN").contains(QStringLiteral("<retEvento")));
        QVERIFY(nfeColuna("NFE_CAN").contains(k));
        QVERIFY(nfeColuna("NFE_PCN").contains(QStringLiteral("<evento")));
        QVERIFY(nfeColuna("NFE_PCN").contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
        QVERIFY(nfeColuna("NFE_XML").contains(QStringLiteral("<nfeProc"))); // the authorisation stays
        PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XMC"));
        PDV_VERIFICA_DOCUMENTO_FISCAL(nfeColuna("NFE_XML"));
        QCOMPARE(nota("NFS_MD5"), digestEsperado(20));
        QVERIFY(nota("NFS_MD5") != md5Antes);
        QCOMPARE(valor(QStringLiteral("select NFI_ETQ from NOTAFISCALITENS where NFI_COD = 200")).toString(),
                 QStringLiteral("N"));
        QVERIFY(mensagens.texts(MessageKind::Warning).isEmpty());
    }

    // A duplicate event: the stored logs give the receiver's file and the note is cancelled;
    // without them nothing is found and the note keeps its status.
    void duplicidade_data()
    {
        QTest::addColumn<bool>("logsGuardados");
        QTest::newRow("logs guardados na nota") << true;
        QTest::newRow("nada encontrado") << false;
    }
    void duplicidade()
    {
        QFETCH(bool, logsGuardados);
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        QString can, pcn;
        {
            // The block ends this recorder before the next one starts, so messages of the first,
            // successful cancellation don't mix with those of the repeated one.
            MessageRecorder mensagens;
            mensagens.setDefaultReply(MessageReply::Yes);
            QCOMPARE(
                dialogo()->Confirma(false, QStringLiteral("CANCELAMENTO DA NOTA FISCAL"), QStringLiteral("-03:00")),
                TMovNotaFiscalExcluiNfeRules::Fim::Ok);
            // The two logs are kept aside as text because the row is rewritten below; one data row
            // gets them back, the other gets null.
            can = nfeColuna("NFE_CAN");
            pcn = nfeColuna("NFE_PCN");
        }
        // Has to be read before the update below clears the column. It is the value the recovery
        // must bring back.
        const QString protocolo = nota("NFS_PCC");
        // The note as if the first answer had been lost.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '3', NFS_SIT = 'A', NFS_PCC = null where NFS_COD = 20"));
        // The receiver's document is cleared in both rows, so whatever NFE_XMC holds at the end
        // was put there by the second attempt.
        sql(QStringLiteral("update NOTAFISCALNFE set NFE_XMC = null, NFE_CAN = ?, NFE_PCN = ? where NFE_NFS = 20"),
            {logsGuardados ? QVariant(can) : QVariant(), logsGuardados ? QVariant(pcn) : QVariant()});
        // The first cancellation also left its files in this folder. With them gone, the columns
        // are the only one of the two places that can still hold the cancellation, and in the row
        // without logs neither does.
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        const TMovNotaFiscalExcluiNfeRules::Fim fim =
            dialogo()->Confirma(false, QStringLiteral("CANCELAMENTO DA NOTA FISCAL"), QStringLiteral("-03:00"));
        // constLast() must not be called on an empty list, hence this check first. Code 573 then
        // shows that the authority really turned the second event down as a duplicate, so the
        // success that follows comes from the recovery and not from a newly registered event.
        QVERIFY(!m_sefaz->autoridade().decisoes().isEmpty());
        QCOMPARE(m_sefaz->autoridade().decisoes().constLast().cStat, 573);
        if (logsGuardados) {
            QVERIFY2(fim == TMovNotaFiscalExcluiNfeRules::Fim::Ok,
                     qPrintable(mensagens.texts(MessageKind::Error).join('|')));
            QCOMPARE(nota("NFS_STS"), QStringLiteral("4"));
            // Same protocol as after the first cancellation: it was read out of the stored logs,
            // since the repeated event brought none.
            QCOMPARE(nota("NFS_PCC"), protocolo);
            QCOMPARE(nfeColuna("NFE_XMC"), le(dest() + k + QStringLiteral("-can.xml")));
            QVERIFY(mensagens.texts(MessageKind::Warning).isEmpty());
        } else {
            // With nothing to recover from, the attempt is given up with an error, and the note
            // stays authorised and active. It must not be marked as cancelled just because the
            // authority speaks of a duplicate.
            QCOMPARE(fim, TMovNotaFiscalExcluiNfeRules::Fim::Abandonado);
            QVERIFY(mensagens.texts(MessageKind::Error)
                        .contains(QStringLiteral("Não Foi Possível Encontrar o XML para Cancelamento!")));
            QCOMPARE(nota("NFS_STS"), QStringLiteral("3"));
            QCOMPARE(nota("NFS_SIT"), QStringLiteral("A"));
        }
    }

    // The voiding's answers.
    void inutilizacao_data()
    {
        QTest::addColumn<QString>("cStat");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("avisos");
        // The expected warnings are compared as a complete list, so an empty list demands silence.
        // Codes 102, 563 and 256 all leave the note voided with status 5, and only 256 is shown to
        // the user as well. Code 241 is shown too, but the note stays in typing with status 1.
        QTest::newRow("102 em silêncio") << "102"
                                         << "5" << QStringList();
        QTest::newRow("563 em silêncio") << "563"
                                         << "5" << QStringList();
        QTest::newRow("256 com a mensagem") << "256"
                                            << "5" << QStringList{QStringLiteral("256: Resposta 256")};
        QTest::newRow("outro código avisa e nada grava") << "241"
                                                         << "1" << QStringList{QStringLiteral("241: Resposta 241")};
    }
    void inutilizacao()
    {
        QFETCH(QString, cStat);
        QFETCH(QString, status);
        QFETCH(QStringList, avisos);
        // The number rises by one for each row. The search at the end runs through the requests of
        // the whole run, and a number used once can't match a request sent by an earlier row. The
        // sale link 77 is there so that the refused row can show it was kept.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_SIT = 'A', NFS_PCC = null, NFS_CHA = null, "
                           "NFS_MOV = 77, NFS_NRO = NFS_NRO + 1 where NFS_COD = 20"));
        sql(QStringLiteral("delete from NOTAFISCALNFE where NFE_NFS = 20"));
        const QString nro = nota("NFS_NRO");
        QString resposta = SefazStub::retInutNFe(cStat, QStringLiteral("24"), QStringLiteral("12345678000195"),
                                                 QStringLiteral("1"), nro, nro);
        // Gives the reason a predictable wording, "Resposta 256" for code 256, so the warning
        // shown can be compared in full as "256: Resposta 256".
        resposta.replace(QRegularExpression(QStringLiteral("<xMotivo>[^<]*</xMotivo>")),
                         QStringLiteral("<xMotivo>Resposta %1</xMotivo>").arg(cStat));
        // The accepting codes need a protocol for the note to store, so one is inserted before the
        // closing tag if the stub's reply has none. The refusing row is left as the stub wrote it.
        if (cStat != QLatin1String("241") && !resposta.contains(QStringLiteral("<nProt>")))
            resposta.replace(QStringLiteral("</infInut>"), QStringLiteral("<nProt>135240000099999</nProt></infInut>"));
        // Read from the finished reply, so the expected value is right whether the protocol came
        // from the stub or from the line above. It may be empty for the refusal, which doesn't use
        // it.
        const QString nProt = QRegularExpression(QStringLiteral("<nProt>([^<]*)</nProt>")).match(resposta).captured(1);
        m_sefaz->resposta(kExcInut, resposta);
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        auto d = dialogo();
        const TMovNotaFiscalExcluiNfeRules::Fim fim =
            d->Confirma(false, d->opcoes().justificativa, QStringLiteral("-03:00"));
        QCOMPARE(mensagens.texts(MessageKind::Warning), avisos);
        QCOMPARE(nota("NFS_STS"), status);
        if (status == QLatin1String("5")) {
            QCOMPARE(fim, TMovNotaFiscalExcluiNfeRules::Fim::Ok);
            QCOMPARE(nota("NFS_SIT"), QStringLiteral("I"));
            QVERIFY(!nProt.isEmpty());
            QCOMPARE(nota("NFS_PCC"), nProt);
            QVERIFY(nfeColuna("NFE_XMC").contains(QStringLiteral("<retInutNFe")));
            QCOMPARE(nota("NFS_MD5"), digestEsperado(20));
            // The voided range the shop keeps: its signed request with the authority's answer.
            if (cStat == QLatin1String("102")) {
                // Sorting by time puts the newest file first, so first() is the document this row
                // has just written. The list is checked before that, because first() needs a
                // non-empty list.
                const QStringList inut =
                    QDir(dest()).entryList({QStringLiteral("*-inut.xml")}, QDir::Files, QDir::Time);
                QVERIFY(!inut.isEmpty());
                PDV_VERIFICA_DOCUMENTO_FISCAL(le(dest() + inut.first()));
            }
        } else {
            // A refusal changes nothing: the note stays active, keeps its sale 77 and stores no
            // voiding document.
            QCOMPARE(fim, TMovNotaFiscalExcluiNfeRules::Fim::Abandonado);
            QCOMPARE(nota("NFS_SIT"), QStringLiteral("A"));
            QCOMPARE(nota("NFS_MOV"), QStringLiteral("77"));
            QVERIFY(nfeColuna("NFE_XMC").isEmpty());
        }
        // The voiding request names this note's range.
        bool pedido = false;
        // Action and number have to match on the same request. Finding the number in one request
        // and the action in another would prove nothing.
        for (const StubServer::Request &r : m_sefaz->requests())
            pedido = pedido
                     || (SefazStub::acao(r) == kExcInut
                         && QString::fromUtf8(r.body).contains(QStringLiteral("<nNFIni>") + nro
                                                               + QStringLiteral("</nNFIni>")));
        QVERIFY(pedido);
        // init() doesn't reset this action, so the prepared reply is taken back here.
        m_sefaz->respostaDaAutoridade(kExcInut);
    }

    // A rejected note is asked about first: only an authorisation's protocol makes it cancellable.
    void consultaRejeitada_data()
    {
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("erro");
        // Both replies carry a protocol, since excSituacao() always writes one. What decides is
        // the code: 110 closes the dialog with an error, 100 lets the cancellation go on. The
        // error text has two blanks between the code and the reason, and it is compared exactly.
        QTest::newRow("110 denegada traz protocolo: não é autorização") << 110 << "110  Situacao 110";
        QTest::newRow("100 autorizada: protocolo gravado e usado") << 100 << "";
    }
    void consultaRejeitada()
    {
        QFETCH(int, cStat);
        QFETCH(QString, erro);
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        const QString protocolo = nota("NFS_PTC");
        // The note becomes a rejected one without protocol or receipt date, but keeps its key, by
        // which the authority is asked about it.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '2', NFS_PTC = null, NFS_DHD = null where NFS_COD = 20"));
        m_sefaz->resposta(kExcConsulta, excSituacao(k, cStat, protocolo));
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        const TMovNotaFiscalExcluiNfeRules::Fim fim =
            dialogo()->Confirma(false, QStringLiteral("CANCELAMENTO DA NOTA FISCAL"), QStringLiteral("-03:00"));
        if (!erro.isEmpty()) {
            QCOMPARE(fim, TMovNotaFiscalExcluiNfeRules::Fim::Fecha);
            QCOMPARE(mensagens.texts(MessageKind::Error), QStringList{erro});
            QVERIFY(nota("NFS_PTC").isEmpty());
            QCOMPARE(nota("NFS_STS"), QStringLiteral("2"));
            return;
        }
        QVERIFY2(fim == TMovNotaFiscalExcluiNfeRules::Fim::Ok,
                 qPrintable(mensagens.texts(MessageKind::Error).join('|')));
        QCOMPARE(nota("NFS_PTC"), protocolo);
        // The expected value is the clock time written in the reply, 07:08:09, with its offset of
        // -03:00 not applied.
        QCOMPARE(valor(QStringLiteral("select NFS_DHD from NOTAFISCAL where NFS_COD = 20")).toDateTime(),
                 QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(nota("NFS_STS"), QStringLiteral("4"));
    }

    // A denied note made from a sale offers only unlinking: receivables and sales of that closing
    // lose their note, the note its sale, and its status stays.
    void denegadaDesvincula()
    {
        // Status 7 is a denied note and origin 2 one made from a sale, here sale 501. The dialog
        // then offers unlinking alone and has it selected already.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '7', NFS_SIT = 'A', NFS_ORI = 2, NFS_MOV = 501 "
                           "where NFS_COD = 20"));
        // Sales 501 and 502 both point at note 20, but belong to different closings, MOV_MCF 9 and
        // 10. The receivables 9001 and 9002 are split the same way by REC_MCX. Since the note's
        // sale is 501, closing 9 counts: 501 and 9001 lose the note, while 502 and 9002 keep it.
        // Clearing by note alone would wrongly change the second pair.
        sql(QStringLiteral("update or insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTF, MOV_PEF, MOV_MCF, "
                           "MOV_NTF) values (501, 1, 'S', '2024-05-02', 1, 9, 20) matching (MOV_COD)"));
        sql(QStringLiteral("update or insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTF, MOV_PEF, MOV_MCF, "
                           "MOV_NTF) values (502, 1, 'S', '2024-05-02', 1, 10, 20) matching (MOV_COD)"));
        sql(QStringLiteral("update or insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_NTF) values "
                           "(9001, '2024-05-02', 1, 9, 20) matching (REC_COD)"));
        sql(QStringLiteral("update or insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_NTF) values "
                           "(9002, '2024-05-02', 1, 10, 20) matching (REC_COD)"));
        const int antes = m_sefaz->requests().size();
        auto d = dialogo();
        const TMovNotaFiscalExcluiNfeRules::Opcoes o = d->opcoes();
        QVERIFY(!o.anulaHabilitado);
        QVERIFY(o.desvinculaHabilitado);
        QVERIFY(o.desvinculaSelecionado);
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        // The first argument chooses between the two actions: true unlinks, false cancels or
        // voids. Unlinking asks its own question and, as the unchanged request count shows below,
        // tells the authority nothing.
        QCOMPARE(d->Confirma(true, o.justificativa, QStringLiteral("-03:00")), TMovNotaFiscalExcluiNfeRules::Fim::Ok);
        QCOMPARE(mensagens.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Deseja Desvincular a Nota Fiscal?")});
        QVERIFY(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 501")).isNull());
        QCOMPARE(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 502")).toInt(), 20);
        QVERIFY(valor(QStringLiteral("select REC_NTF from RECEBER where REC_COD = 9001")).isNull());
        QCOMPARE(valor(QStringLiteral("select REC_NTF from RECEBER where REC_COD = 9002")).toInt(), 20);
        QVERIFY(valor(QStringLiteral("select NFS_MOV from NOTAFISCAL where NFS_COD = 20")).isNull());
        QCOMPARE(nota("NFS_STS"), QStringLiteral("7"));
        QCOMPARE(nota("NFS_SIT"), QStringLiteral("A"));
        QCOMPARE(m_sefaz->requests().size(), antes);
        // autoriza() doesn't reset the origin, so it is put back here for the tests that use note
        // 20 later.
        sql(QStringLiteral("update NOTAFISCAL set NFS_ORI = 1 where NFS_COD = 20"));
    }

    // The letters' limits: sequence numbers from 1, each new letter with the previous text, at
    // most 20, between 15 and 1000 characters after trimming, line breaks stored as blanks.
    void cartaLimites()
    {
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
        TMovNotaFiscalCCeRules r(*m_db, m_prop, cce(), 20);
        r.Abre();
        QVERIFY(r.Atual() == nullptr);
        QCOMPARE(r.botoes(QString()).legendaEnvia, QStringLiteral("F9-Envia"));
        QVERIFY(!r.botoes(QString()).envia);
        QVERIFY(r.Inclui());
        // This text has 14 characters, one below the minimum, and the next has 1001, one above the
        // maximum. Neither refusal ends the editing: the valid text after them is saved without
        // calling Inclui() again.
        QCOMPARE(r.Grava(QStringLiteral("CURTO DEMAIS..")).message(),
                 QStringLiteral("Você Deve Informar no Mínimo 15 Caracteres!"));
        QCOMPARE(r.Grava(QString(1001, QLatin1Char('A'))).message(),
                 QStringLiteral("Você Deve Informar no Máximo 1000 Caracteres!"));
        QVERIFY(r.Grava(QStringLiteral("  ONDE SE LE RUA A\r\nLEIA-SE RUA \"B\" & CIA  ")));
        QCOMPARE(r.Atual()->evt, 1);
        QCOMPARE(r.Atual()->sts, QStringLiteral("1"));
        // Shows the cleaning step by step: outer blanks are trimmed, the line break of two
        // characters becomes one blank, and the quotes and the ampersand are dropped. The blanks
        // on both sides of the ampersand stay, which is why two stand between "B" and "CIA".
        QCOMPARE(r.Atual()->tex, QStringLiteral("ONDE SE LE RUA A LEIA-SE RUA B  CIA"));
        // Inclui() returns the text the new letter starts from, which is the text of the letter
        // before it.
        const Result<QString> segunda = r.Inclui();
        QCOMPARE(segunda.value(), r.Atual()->tex);
        // Exactly 1000 characters are still accepted, so the upper limit is inclusive.
        QVERIFY(r.Grava(QString(1000, QLatin1Char('B'))));
        QCOMPARE(r.Atual()->evt, 2);
        QCOMPARE(r.Atual()->tex.size(), 1000);
        // Writes letters 3 to 20 straight into the table as accepted ones. With the two saved
        // above that makes 20, the maximum, without sending any.
        for (int i = 3; i <= 20; ++i)
            sql(QStringLiteral("insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_STS, NFC_TEX) values (20, ?, '2', "
                               "'CORRECAO AUTORIZADA ANTES')"),
                {i});
        // The rows were inserted behind the rules object's back, so it has to read them again. It
        // then stands on the letter with the highest sequence number.
        r.Abre();
        QCOMPARE(r.Atual()->evt, 20);
        QCOMPARE(r.botoes(QString()).legendaEnvia, QStringLiteral("F9-Imprime"));
        QVERIFY(!r.botoes(QString()).altera);
        QCOMPARE(r.Inclui().message(), QStringLiteral("Você atingiu o número máximo de 20 correções!"));
        // A refused Inclui() must not leave the object in editing, or a following Grava() could
        // save a letter number 21.
        QVERIFY(!r.Editando());
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
    }

    // A letter sent: the authority registers it, the letter keeps protocol and processed event
    // under its new name; a refusal keeps it in typing; a registered letter whose recording was
    // lost is recorded from the kept file on the next F9 without a second event.
    void cartaEnvio()
    {
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
        int nuvem = 0;
        CCeServicos s = cce();
        // Stands in for the cloud step and counts its calls, so the test can show it runs once for
        // the accepted letter.
        s.enviaCloud = [&nuvem](int) { ++nuvem; };
        TMovNotaFiscalCCeRules r(*m_db, m_prop, s, 20);
        r.Abre();
        QVERIFY(r.Inclui());
        QVERIFY(r.Grava(QStringLiteral("ONDE SE LE CAMISA AZUL LEIA-SE CAMISA VERDE")));
        MessageRecorder mensagens;
        r.Envia(QStringLiteral("-03:00"));
        QVERIFY2(mensagens.texts(MessageKind::Error).isEmpty(),
                 qPrintable(mensagens.texts(MessageKind::Error).join('|')));
        // The file the component writes with the ending -cce.xml is renamed with the letter's
        // sequence number at the end, here _CCe_1.xml. Without the number, a second letter for the
        // same key would have the same file name.
        const QString renomeado = dest() + k + QStringLiteral("_CCe_1.xml");
        QVERIFY(QFile::exists(renomeado));
        QVERIFY(!QFile::exists(dest() + k + QStringLiteral("-cce.xml")));
        QCOMPARE(r.Atual()->sts, QStringLiteral("2"));
        QVERIFY(!r.Atual()->ptc.isEmpty());
        // The authority lists each event as type, key and protocol joined by colons. Finding this
        // entry shows that the stored protocol is the one it gave out.
        QVERIFY(m_sefaz->autoridade().eventos().contains(QStringLiteral("110110:") + k + QLatin1Char(':')
                                                         + r.Atual()->ptc));
        // Stored exactly as signed: the copy passes its schema and its signature verifies.
        QCOMPARE(r.Atual()->xml, le(renomeado));
        {
            const QByteArray guardada = r.Atual()->xml.toUtf8();
            const QStringList erros = SefazAutoridade::errosEsquema(guardada, QStringLiteral("procCCeNFe_v1.00.xsd"));
            QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
            QVERIFY(SefazAutoridade::assinaturaValida(guardada, QStringLiteral("infEvento")));
        }
        QCOMPARE(r.botoes(QString()).legendaEnvia, QStringLiteral("F9-Imprime"));
        QCOMPARE(nuvem, 1);
        QCOMPARE(mensagens.texts(MessageKind::Information).size(), 1);
        QVERIFY(mensagens.texts(MessageKind::Information).constFirst().startsWith(QStringLiteral("135 - ")));

        // Refused (136): the second letter stays in typing.
        QVERIFY(r.Inclui());
        QVERIFY(r.Grava(QStringLiteral("ONDE SE LE CAMISA VERDE LEIA-SE CAMISA PRETA")));
        m_sefaz->resposta(kExcEvento, SefazStub::retEnvEvento(k, QStringLiteral("136"), QStringLiteral("110110"),
                                                              QStringLiteral("2")));
        mensagens.clear();
        r.Envia(QStringLiteral("-03:00"));
        QCOMPARE(r.Atual()->evt, 2);
        QCOMPARE(r.Atual()->sts, QStringLiteral("1"));
        QVERIFY(r.Atual()->ptc.isEmpty());
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        QVERIFY(mensagens.texts(MessageKind::Error).constFirst().startsWith(QStringLiteral("136 - ")));
        m_sefaz->respostaDaAutoridade(kExcEvento);

        // The first letter as if its recording had failed after the authority registered it.
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20 and NFC_EVT = 2"));
        // Letter 1 goes back to typing without protocol or XML, while its file _CCe_1.xml is still
        // in the receiver's folder. That file is what the next Envia() records from.
        sql(QStringLiteral(
            "update NOTAFISCALCCE set NFC_STS = '1', NFC_PTC = null, NFC_XML = null where NFC_NFS = 20"));
        // Loads the rows changed by SQL; until then the object still holds the letters as it last
        // knew them.
        r.Abre();
        const int eventos = m_sefaz->autoridade().eventos().size();
        const int pedidos = m_sefaz->requests().size();
        mensagens.clear();
        r.Envia(QStringLiteral("-03:00"));
        // Neither a request nor a new event: the registered letter was recovered locally. Sending
        // it again would present the authority with the same sequence number twice.
        QCOMPARE(m_sefaz->requests().size(), pedidos);
        QCOMPARE(m_sefaz->autoridade().eventos().size(), eventos);
        QCOMPARE(r.Atual()->sts, QStringLiteral("2"));
        QVERIFY(!r.Atual()->ptc.isEmpty());
        QCOMPARE(r.Atual()->xml, le(renomeado));

        // Printing: the processed letter read through the shop's mapping file, or the message.
        mensagens.clear();
        // This has to come before the mapping file is copied, because the absent file is the case
        // being examined. The data set must then be empty, so nothing half loaded could be
        // printed.
        QVERIFY(!r.CarregaXmlCCe());
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Arquivo XmlToCds.xtr Não Encontrado, Favor Verificar!")});
        QVERIFY(r.CDSCCe().IsEmpty());
        // The transformation the program installs.
        QDir().mkpath(p(QStringLiteral("dadoscce")));
        // The copy is checked here, since the target can't exist yet; QFile::copy would fail if it
        // did.
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_CCE_MAPA"), p(QStringLiteral("dadoscce/XmlToCds.xtr"))));
        QVERIFY(r.CarregaXmlCCe());
        QCOMPARE(r.CDSCCe().RecordCount(), 1);
        // The document the print asks for ships with the program, its template with it.
        QCOMPARE(valor(QStringLiteral("select count(*) from DOCUMENTO where DOC_DOT = 83")).toInt(), 1);
        // The template's name is built from the document's code, padded to three digits: code 1
        // gives PDV083_001. The subquery must return a single row, which the count just before it
        // makes sure of. The cast makes the template readable as text so it can be searched for
        // the correction's field.
        QVERIFY(valor(QStringLiteral("select cast(TEMPLATE as varchar(4000)) from RB_ITEM where NAME = (select "
                                     "'PDV083_' || lpad(DOC_COD, 3, '0') from DOCUMENTO where DOC_DOT = 83)"))
                    .toString()
                    .contains(QStringLiteral("{xCorrecao}")));
        QCOMPARE(r.CDSCCe().FieldByName(QStringLiteral("xCorrecao"))->AsString(),
                 QStringLiteral("ONDE SE LE CAMISA AZUL LEIA-SE CAMISA VERDE"));
        QCOMPARE(r.CDSCCe().FieldByName(QStringLiteral("infEvento_chNFe1"))->AsString(), k);
        QCOMPARE(r.CDSCCe().FieldByName(QStringLiteral("nProt"))->AsString(), r.Atual()->ptc);
        // The event's identifier is put together from "ID", the type 110110, the 44-digit key and
        // the sequence number in two digits, so letter 1 ends in 01.
        QCOMPARE(r.CDSCCe().FieldByName(QStringLiteral("infEvento_Id1"))->AsString(),
                 QStringLiteral("ID110110") + k + QStringLiteral("01"));
        // Every field the letter's document prints, from the event and from the authority's reply.
        const auto campo = [&r](const char *nome) { return r.CDSCCe().FieldByName(QLatin1String(nome))->AsString(); };
        QCOMPARE(campo("CNPJ"), QStringLiteral("12345678000195"));
        // An access key begins with the two digits of the issuer's state, and the event has to
        // name that state's authority.
        QCOMPARE(campo("infEvento_cOrgao1"), k.left(2));
        QCOMPARE(campo("infEvento_nSeqEvento1"), QStringLiteral("1"));
        QCOMPARE(campo("infEvento_tpEvento1"), QStringLiteral("110110"));
        QCOMPARE(campo("descEvento"), QStringLiteral("Carta de Correcao"));
        QVERIFY(campo("xCondUso").startsWith(QStringLiteral("A Carta de Correcao e disciplinada")));
        QVERIFY(!campo("dhEvento").isEmpty());
        QCOMPARE(campo("cStat"), QStringLiteral("135"));
        QVERIFY(!campo("xMotivo").isEmpty());
        // The key occurs in the event and again in the authority's reply. The mapping numbers the
        // repeated names, so the one ending in 1 is the event's and the one ending in 2 the
        // reply's.
        QCOMPARE(campo("infEvento_chNFe2"), k);
        QVERIFY(!campo("dhRegEvento").isEmpty());
        QVERIFY(!campo("DigestValue").isEmpty());
        QCOMPARE(campo("versao1"), QStringLiteral("1.00"));
        QCOMPARE(campo("evento_versao"), QStringLiteral("1.00"));
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
    }

    // A paper note: the reason is required where a sale is linked, a coupon the printer service
    // refuses changes nothing, a manual note is annulled with its sale kept, and a sale that
    // cannot be cancelled leaves the note as it was.
    void notaPapel_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<bool>("cupom");
        QTest::addColumn<QString>("atc"); // the sale's cashback identifier
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<int>("fim");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("situacaoVenda");
        QTest::newRow("motivo em branco")
            << 1 << false << ""
            << "   " << int(TMovNotaFiscalExcluiRules::Fim::Nada) << "Obrigatório informar o motivo do cancelamento!"
            << "S";
        // The sale gets coupon 10, and notaPapel adds a sale with coupon 11 for the same printer
        // series. Coupon 10 is therefore no longer the last one and the cancellation is refused.
        QTest::newRow("cupom que não é o último") << 2 << true << ""
                                                  << "CLIENTE DESISTIU" << int(TMovNotaFiscalExcluiRules::Fim::Nada)
                                                  << "É permitido cancelar apenas o último documento emitido!"
                                                  << "S";
        // This row and the next differ in the origin, and in a reason and outcome to match: with
        // origin 1 the note is annulled and the sale stays at 'S', with origin 2 the sale is
        // cancelled as well and ends at 'C'.
        QTest::newRow("nota manual: venda mantida") << 1 << false << ""
                                                    << "NOTA ERRADA" << int(TMovNotaFiscalExcluiRules::Fim::Ok) << ""
                                                    << "S";
        QTest::newRow("nota da venda: venda cancelada antes")
            << 2 << false << ""
            << "CLIENTE DESISTIU" << int(TMovNotaFiscalExcluiRules::Fim::Ok) << ""
            << "C";
        // The sale carries a cashback identifier, and the cancellation is built with
        // CouponCancelServices::ausentes(), so the sale can't be cancelled. Anula() then returns a
        // failed result instead of an end, and note, item and sale all stay as they were.
        QTest::newRow("venda que não se cancela: nota intacta")
            << 2 << false << "ATC-77"
            << "CLIENTE DESISTIU" << kAnulaRecusada << ""
            << "S";
    }
    void notaPapel()
    {
        QFETCH(int, origem);
        QFETCH(bool, cupom);
        QFETCH(QString, atc);
        QFETCH(QString, motivo);
        QFETCH(int, fim);
        QFETCH(QString, mensagem);
        QFETCH(QString, situacaoVenda);
        // "Update or insert" with a fixed code puts the same rows back into their starting state
        // for each data row, so an annulment in one doesn't affect the next.
        sql(QStringLiteral("update or insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_STS, "
                           "NFS_MOD, NFS_ORI, NFS_MOV, NFS_DTE) values (40, 3, '1', 9, 'A', '1', '02', ?, 601, "
                           "'2024-05-02') matching (NFS_COD)"),
            {origem});
        sql(QStringLiteral("update or insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_ETQ) values (400, "
                           "40, 11, 'S') matching (NFI_COD)"));
        sql(QStringLiteral("update or insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTF, MOV_PEF, MOV_MCF, "
                           "MOV_NTF, MOV_ECF, MOV_NFE, MOV_ATC) values (601, 1, 'S', '2024-05-02', 1, 5, 40, ?, "
                           "'SERIE-ANULA', ?) matching (MOV_COD)"),
            {cupom ? QVariant(10) : QVariant(), atc.isEmpty() ? QVariant() : QVariant(atc)});
        // A later coupon of the same printer.
        sql(QStringLiteral("update or insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_ECF, MOV_NFE) values "
                           "(602, 1, 'S', 11, 'SERIE-ANULA') matching (MOV_COD)"));
        // The three objects are declared in order of dependence: the cancellation refers to the
        // transaction and the rules to the cancellation. They are destroyed in reverse, so none is
        // left pointing at something already gone.
        FbTransaction gravacao(*m_db, false);
        CouponCancellation cancelamento(gravacao, *m_ecf, m_prop, QStringLiteral("SERIE-ANULA"),
                                        CouponCancelServices::ausentes());
        TMovNotaFiscalExcluiRules r(*m_db, &cancelamento, 40);
        QVERIFY(r.Ativa());
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        int pedidos = 0;
        // The reason is obtained through a callback, which lets the test count how often it is
        // asked for. One call is expected in every row, even for the manual note, because each of
        // these notes has a sale linked.
        const Result<TMovNotaFiscalExcluiRules::Fim> f = r.Anula([&] {
            ++pedidos;
            return motivo;
        });
        // A failed result has no value to read, so it is mapped to -1 before the comparison with
        // the expected end.
        QCOMPARE(f ? int(f.value()) : kAnulaRecusada, fim);
        QCOMPARE(pedidos, 1);
        if (!mensagem.isEmpty())
            QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{mensagem});
        // Four changes belong together: the note inactive, its link to the sale gone, the sale's
        // link to the note gone and the item's NFI_ETQ at 'N'. Each is compared with the same
        // flag, so an annulment done by half fails the test. The sale's own situation is checked
        // separately, since it depends on the origin.
        const bool anulada = f && f.value() == TMovNotaFiscalExcluiRules::Fim::Ok;
        QCOMPARE(nota("NFS_SIT", 40), anulada ? QStringLiteral("I") : QStringLiteral("A"));
        QCOMPARE(valor(QStringLiteral("select NFS_MOV from NOTAFISCAL where NFS_COD = 40")).isNull(), anulada);
        QCOMPARE(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 601")).isNull(), anulada);
        QCOMPARE(valor(QStringLiteral("select NFI_ETQ from NOTAFISCALITENS where NFI_COD = 400")).toString(),
                 anulada ? QStringLiteral("N") : QStringLiteral("S"));
        QCOMPARE(valor(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = 601")).toString(), situacaoVenda);
        if (!f)
            QVERIFY2(!f.message().isEmpty(), "the failure says why");
    }

    // A paper note without a sale is annulled without a reason; unlinking one of origin 9 only
    // clears its sale.
    void notaPapelSemVenda()
    {
        sql(QStringLiteral("update or insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_STS, "
                           "NFS_MOD, NFS_ORI, NFS_MOV, NFS_DTE) values (41, 3, '1', 10, 'A', '1', '02', 9, 603, "
                           "'2024-05-02') matching (NFS_COD)"));
        sql(QStringLiteral("update or insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTF, MOV_PEF, MOV_MCF, "
                           "MOV_NTF) values (603, 1, 'S', '2024-05-02', 1, 7, 41) matching (MOV_COD)"));
        FbTransaction gravacao(*m_db, false);
        CouponCancellation cancelamento(gravacao, *m_ecf, m_prop, QStringLiteral("SERIE-ANULA"),
                                        CouponCancelServices::ausentes());
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        TMovNotaFiscalExcluiRules r(*m_db, &cancelamento, 41);
        // Unlinking comes first and makes this a note without a sale, which the annulment below
        // needs. It clears NFS_MOV only: sale 603 still points at note 41, and the note stays
        // active.
        QCOMPARE(r.Desvincula(), TMovNotaFiscalExcluiRules::Fim::Ok);
        QVERIFY(valor(QStringLiteral("select NFS_MOV from NOTAFISCAL where NFS_COD = 41")).isNull());
        QCOMPARE(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 603")).toInt(), 41);
        QCOMPARE(nota("NFS_SIT", 41), QStringLiteral("A"));
        int pedidos = 0;
        const Result<TMovNotaFiscalExcluiRules::Fim> anulada = r.Anula([&] {
            ++pedidos;
            return QString();
        });
        QVERIFY2(anulada, qPrintable(anulada.message()));
        QCOMPARE(anulada.value(), TMovNotaFiscalExcluiRules::Fim::Ok);
        // The callback was never called: with no sale linked, no reason is asked for, and the
        // empty one it would have returned didn't matter.
        QCOMPARE(pedidos, 0);
        QCOMPARE(nota("NFS_SIT", 41), QStringLiteral("I"));
    }

    // An authorised NFC-e without its protocol is asked about first; the protocol answered is
    // stored and cancels it, and its digest is renewed as well.
    void nfceSemProtocolo()
    {
        // The key follows the public layout and has to agree with the row inserted below: state
        // 33, year and month 2612, the issuer's CNPJ, model 65, series 001 and number 000000077.
        // The note there is model 65, series 1, number 77, dated December 2026.
        const QString k = QStringLiteral("33261212345678000195650010000000771123456780");
        const QString pasta = p(QStringLiteral("nfce/"));
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta + QStringLiteral("xmldest"));
        QString erro;
        // The certificate goes into the store's default folder under the name that both the
        // component and the issuer's row ask for. cancelamentoNfcePeloPrograma uses the same
        // certificate later.
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA NFCE"),
                                         QStringLiteral("LOJA NFCE LTDA:12345678000195"), kExcSenha, &erro),
                 qPrintable(erro));
        m_sefaz->escreveServidores(
            pasta + QStringLiteral("hom.ini"), QStringLiteral("RJ"), {},
            {QStringLiteral("RJ_6.0=https://hom.rj/qrcode"), QStringLiteral("RJ=https://hom.rj/qrcode")});
        nfce::TzovNFCe c;
        c.SetUF(QStringLiteral("RJ"));
        c.SetCNPJ(QStringLiteral("12345678000195"));
        c.SetAmbiente(nfce::akHomologacao);
        // Test and production both get the same server list, which points at the stub, so neither
        // setting leads to a real server.
        c.SetArquivoServidoresHom(pasta + QStringLiteral("hom.ini"));
        c.SetArquivoServidoresProd(pasta + QStringLiteral("hom.ini"));
        c.SetDiretorioLog(pasta + QStringLiteral("xmldest/"));
        c.SetDiretorioLogErro(pasta + QStringLiteral("erro/"));
        c.SetDiretorioXmlDestinatario(pasta + QStringLiteral("xmldest/"));
        c.SetDiretorioEsquemas(TestSupport::buildPath("PDV_NFCE_ESQUEMAS"));
        c.ArquivoCA = m_sefaz->certificatePath();
        c.SenhaCertificado = kExcSenha;
        c.SetNomeCertificadoTexto(QStringLiteral("LOJA NFCE"));

        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        sql(QStringLiteral(
            "update or insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, "
            "DOF_MUN, DOF_TPC, DOF_CER) values (4, '12345678000195', '65', '1', 77, 'LOJA NFCE LTDA', "
            "3304557, '0', 'LOJA NFCE') matching (DOF_COD)"));
        // The protocol column isn't among those written, which is the case under test: an
        // authorised note, status 3, with a key but no protocol to cancel it by. Sale 501 is
        // linked so that the notice about the sale has something to name.
        sql(QStringLiteral("update or insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, "
                           "NFS_DTE, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_TON, NFS_MOD, NFS_CHA, NFS_ORI, NFS_MOV) "
                           "values (30, 4, '1', 77, 'A', 'S', '2026-12-12', '3', '1', '1', '1', 50, '65', ?, -1, 501) "
                           "matching (NFS_COD)"),
            {k});
        const QString acaoConsulta = kExcNs + QStringLiteral("/wsdl/NfeConsulta4/nfceConsultaNF4");
        m_sefaz->resposta(acaoConsulta, excSituacao(k, 100, QStringLiteral("333260000001234")));
        // The same reply is placed under two event actions, so the test doesn't depend on which of
        // them the NFC-e component calls.
        for (const QString &acao : {kExcEvento, kExcNs + QStringLiteral("/wsdl/RecepcaoEvento/nfeRecepcaoEvento")})
            m_sefaz->resposta(acao, SefazStub::retEnvEvento(k));

        // No preparation step is set here, unlike in servicos(): the component has been configured
        // completely above.
        ExcluiNfeServicos s;
        s.componente = ComponenteCancelamento::nfce(c);
        s.nfe = &m_nfe;
        s.pastaXmlDestinatario = pasta + QStringLiteral("xmldest/");
        s.pastaErroXml = pasta + QStringLiteral("erroxml/");
        TMovNotaFiscalExcluiNfeRules r(*m_db, m_prop, s, 30);
        QVERIFY(r.EhNFCe());
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        const TMovNotaFiscalExcluiNfeRules::Fim fim =
            r.Confirma(false, r.opcoes().justificativa, QStringLiteral("-03:00"));
        QVERIFY2(fim == TMovNotaFiscalExcluiNfeRules::Fim::Ok,
                 qPrintable(mensagens.texts(MessageKind::Error).join('|')
                            + mensagens.texts(MessageKind::Warning).join('|')));
        QCOMPARE(nota("NFS_PTC", 30), QStringLiteral("333260000001234"));
        QCOMPARE(nota("NFS_STS", 30), QStringLiteral("4"));
        QCOMPARE(nota("NFS_SIT", 30), QStringLiteral("I"));
        QCOMPARE(nota("NFS_PCC", 30), QStringLiteral("135260000000077"));
        QCOMPARE(nota("NFS_MD5", 30), digestEsperado(30));
        // The event carried the protocol the query answered.
        bool levou = false;
        for (const StubServer::Request &q : m_sefaz->requests())
            levou = levou || QString::fromUtf8(q.body).contains(QStringLiteral("<nProt>333260000001234</nProt>"));
        QVERIFY(levou);
        QVERIFY(nfeColuna("NFE_CAN", 30).contains(QStringLiteral("<retEvento")));
        QVERIFY(nfeColuna("NFE_PCN", 30).contains(k));
        QVERIFY(!nfeColuna("NFE_XMC", 30).isEmpty());
        // The note leaves its sale, which stays with its money in the till: the cashier is told.
        QVERIFY(valor(QStringLiteral("select NFS_MOV from NOTAFISCAL where NFS_COD = 30")).isNull());
        QVERIFY2(r.AvisoDaVenda().startsWith(QStringLiteral("A venda 501 continua registrada")), qPrintable(r.AvisoDaVenda()));
        // init() resets the query action of the NF-e, not this one, so it is restored here.
        m_sefaz->respostaDaAutoridade(acaoConsulta);
    }

    // The dialog as the cashier uses it: what it shows on opening, F8 with a short text, and a
    // denied note unlinked with F8, which closes it with OK.
    void telaCancelamento()
    {
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_SIT = 'A', NFS_ORI = 1 where NFS_COD = 20"));
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        {
            // The inner block closes and destroys the first dialog before the note is changed for
            // the second.
            TFrmMovNotaFiscalExcluiNfe tela(nullptr, dialogo());
            tela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tela));
            QCOMPARE(tela.RDBAnula->text(), QStringLiteral("Inutiliza a Nota Fiscal"));
            QVERIFY(tela.RDBAnula->isChecked());
            QCOMPARE(tela.EdtJustificativa->text(), QStringLiteral("NOTA FISCAL INUTILIZADA"));
            QVERIFY(!tela.RDBDesvincula->isEnabled());
            QCOMPARE(tela.EdtFusoHorario->text(), QStringLiteral("-03:00"));
            // Screenshots are saved only when this variable is set; an ordinary run writes none.
            if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
                tela.grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral("-anula.png"));
            tela.EdtJustificativa->setText(QStringLiteral("CURTA"));
            QTest::keyClick(&tela, Qt::Key_F8);
            QCOMPARE(mensagens.texts(MessageKind::Information),
                     QStringList{QStringLiteral("Favor informar a justificativa com no mínimo 15 caracteres!")});
            QVERIFY(tela.isVisible());
            QCOMPARE(nota("NFS_STS"), QStringLiteral("1"));
        }
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '7', NFS_ORI = 2, NFS_MOV = 501 where NFS_COD = 20"));
        // Counts the calls of the step that follows a cancellation. The dialog with the denied
        // note closes as accepted too, so its result alone couldn't tell whether that step had
        // run.
        int depois = 0;
        TFrmMovNotaFiscalExcluiNfe tela(nullptr, dialogo(),
                                        [&depois](int, const std::function<void(const QString &)> &) { ++depois; });
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QVERIFY(tela.RDBDesvincula->isChecked());
        QVERIFY(!tela.RDBAnula->isEnabled());
        QVERIFY(!tela.EdtJustificativa->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F8);
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        QVERIFY(valor(QStringLiteral("select NFS_MOV from NOTAFISCAL where NFS_COD = 20")).isNull());
        QCOMPARE(depois, 0); // only a cancelled note is sent on
        sql(QStringLiteral("update NOTAFISCAL set NFS_ORI = 1, NFS_STS = '1' where NFS_COD = 20"));
    }

    // The letters' screen: F2 opens a letter, F8 saves it once it has 15 characters, F9 then sends.
    void telaCarta()
    {
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
        MessageRecorder mensagens;
        // The dialog takes ownership of the rules object, so the test reaches it only through the
        // window from here on.
        TFrmMovNotaFiscalCCe tela(nullptr, std::make_unique<TMovNotaFiscalCCeRules>(*m_db, m_prop, cce(), 20));
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QVERIFY(tela.BtnInclui->isEnabled());
        QVERIFY(!tela.BtnEnvia->isEnabled());
        QVERIFY(!tela.PnlCCE->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F2);
        QVERIFY(tela.PnlCCE->isEnabled());
        QVERIFY(!tela.BtnGrava->isEnabled());
        // 22 characters, above the minimum of 15, so saving becomes possible. The label counts the
        // text as typed.
        tela.DBMCCe->setPlainText(QStringLiteral("ONDE SE LE P LEIA-SE M"));
        QCOMPARE(tela.LblChar->text(), QStringLiteral("22 caracteres digitados."));
        QVERIFY(tela.BtnGrava->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY2(mensagens.texts().isEmpty(), qPrintable(mensagens.texts().join('|')));
        QCOMPARE(
            valor(QStringLiteral("select NFC_TEX from NOTAFISCALCCE where NFC_NFS = 20 and NFC_EVT = 1")).toString(),
            QStringLiteral("ONDE SE LE P LEIA-SE M"));
        QVERIFY(tela.BtnEnvia->isEnabled());
        QCOMPARE(tela.BtnEnvia->text(), QStringLiteral("F9-Envia"));
        QVERIFY(tela.BtnAltera->isEnabled());
        QVERIFY(!tela.PnlCCE->isEnabled());
        if (qEnvironmentVariableIsSet("PDV_TELA_PNG"))
            tela.grab().save(qEnvironmentVariable("PDV_TELA_PNG") + QStringLiteral("-cce.png"));
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
    }
    // A server's page instead of the reply (behind a 503, as a plain answer, a fault), or no
    // server at all: the component's own message, then the recovery's; the dialog stays, nothing is stored and the
    // note keeps its status; a letter sent into it stays in typing, and a voiding leaves the note
    // in typing, each with the component's message.
    void semResposta_data()
    {
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("motivo");
        // The http column selects how the server fails: a positive number is an HTTP status sent
        // with the body, 0 sends the body as a plain answer, and -1 means no server at all. The
        // reasons are compared as beginnings of the message, so text that follows them, as after a
        // refused connection, doesn't matter.
        const QString sem = QStringLiteral("A resposta do serviço não traz o retorno do evento: ");
        QTest::newRow("503") << 503 << QByteArray("<html>Service Unavailable</html>")
                             << sem + "<html>Service Unavailable</html>";
        QTest::newRow("página em vez de XML") << 0 << QByteArray("<html><body>Servico indisponivel</body></html>")
                                              << sem + "<html><body>Servico indisponivel</body></html>";
        // This body can't be parsed as XML and gets a message of its own. The HTML pages above can
        // be parsed, but hold no event reply, so they are reported as lacking it.
        QTest::newRow("não é XML") << 0 << QByteArray("Servico indisponivel")
                                   << "A resposta do serviço não é um XML válido: Servico indisponivel";
        // For a SOAP fault the message quotes the reason's text rather than the whole envelope.
        QTest::newRow("falha SOAP")
            << 0
            << QByteArray("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                          "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                          "<soap:Text xml:lang=\"pt\">Servidor em manutencao</soap:Text></soap:Reason></soap:Fault>"
                          "</soap:Body></soap:Envelope>")
            << sem + "Servidor em manutencao";
        QTest::newRow("conexão recusada")
            << -1 << QByteArray() << "Falha na comunicação com o servidor https://127.0.0.1:1/";
    }
    void semResposta()
    {
        QFETCH(int, http);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, motivo);
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        // Refused: the server list points at a port nobody listens on.
        const QString servidores = le(p(QStringLiteral("hom.ini")));
        const QString porta = QUrl(m_sefaz->url(QStringLiteral("x"))).authority();
        // Sets up the chosen failure for one action, the event action unless another is given. For
        // -1 it writes the server list again with the stub's host and port replaced; the other two
        // cases prepare a reply on the stub. It is called before each of the three attempts:
        // cancellation, letter and voiding.
        const auto responde = [&](const QString &acao = kExcEvento) {
            if (http < 0) {
                QFile f(p(QStringLiteral("hom.ini")));
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(QString(servidores).replace(porta, QStringLiteral("127.0.0.1:1")).toUtf8());
            } else if (http) {
                m_sefaz->respostaHttp(acao, http, corpo);
            } else {
                m_sefaz->respostaBruta(acao, corpo);
            }
        };
        // A failed check returns from the test at once, so the server list is restored by a guard
        // that runs on every way out. Otherwise the following tests would still find an address
        // where nobody answers.
        const auto restaura = qScopeGuard([&] {
            QFile f(p(QStringLiteral("hom.ini")));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(servidores.toUtf8());
        });
        responde();
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        TFrmMovNotaFiscalExcluiNfe tela(nullptr, dialogo());
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY(tela.isVisible());
        QVERIFY(tela.result() != int(QDialog::Accepted));
        const QStringList erros = mensagens.texts(MessageKind::Error);
        // Two errors in a fixed order: first what the component reports, then that the recovery
        // found no XML to cancel with. The recovery runs after a communication failure as well,
        // since the event may have been registered although its answer was lost.
        QCOMPARE(erros.size(), 2);
        QVERIFY2(erros.constFirst().startsWith(QStringLiteral("Erro ao cancelar NF-e por evento: ") + motivo),
                 qPrintable(erros.constFirst()));
        QCOMPARE(erros.constLast(), QStringLiteral("Não Foi Possível Encontrar o XML para Cancelamento!"));
        QVERIFY(mensagens.texts(MessageKind::Warning).isEmpty());
        QCOMPARE(nota("NFS_STS"), QStringLiteral("3"));
        QCOMPARE(nota("NFS_SIT"), QStringLiteral("A"));
        QVERIFY(nfeColuna("NFE_CAN").isEmpty());
        QVERIFY(nfeColuna("NFE_XMC").isEmpty());
        tela.close();

        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
        TMovNotaFiscalCCeRules r(*m_db, m_prop, cce(), 20);
        r.Abre();
        QVERIFY(r.Inclui());
        QVERIFY(r.Grava(QStringLiteral("ONDE SE LE CAMISA AZUL LEIA-SE CAMISA VERDE")));
        responde();
        QString falha;
        // A communication failure leaves Envia() as an exception, while a refusal by the
        // authority, as in cartaEnvio, is shown as an error message. The message text is kept and
        // checked outside the handler, so the test also fails if nothing was thrown.
        try {
            r.Envia(QStringLiteral("-03:00"));
        } catch (const PdvError &e) {
            falha = e.message();
        }
        QVERIFY2(falha.startsWith(QStringLiteral("Erro ao enviar CCe: ") + motivo), qPrintable(falha));
        // Reads the letter again from the database, so the checks see what was stored and not what
        // the object still had in memory.
        r.Abre();
        QCOMPARE(r.Atual()->sts, QStringLiteral("1"));
        QVERIFY(r.Atual()->ptc.isEmpty());
        m_sefaz->respostaDaAutoridade(kExcEvento);
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));

        // A number voided into the same: the component's message, the note still in typing.
        sql(QStringLiteral("update NOTAFISCAL set NFS_STS = '1', NFS_SIT = 'A', NFS_CHA = null where NFS_COD = 20"));
        sql(QStringLiteral("delete from NOTAFISCALNFE where NFE_NFS = 20"));
        responde(kExcInut);
        mensagens.clear();
        TFrmMovNotaFiscalExcluiNfe inutiliza(nullptr, dialogo());
        inutiliza.show();
        QVERIFY(QTest::qWaitForWindowExposed(&inutiliza));
        QTest::keyClick(&inutiliza, Qt::Key_F8);
        QVERIFY(inutiliza.isVisible());
        // For the replies that did arrive, the expected beginning stops after "não ", because the
        // rest depends on whether the body was XML at all. Only the beginning shared by both
        // messages is compared.
        const QString inicio = QStringLiteral("Erro ao inutilizar NF-e: ")
                               + (http < 0 ? QStringLiteral("Falha na comunicação com o servidor")
                                           : QStringLiteral("A resposta do serviço não "));
        // One error here against two for the cancellation: voiding has no stored logs to look
        // through afterwards.
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        QVERIFY2(mensagens.texts(MessageKind::Error).constFirst().startsWith(inicio),
                 qPrintable(mensagens.texts(MessageKind::Error).constFirst()));
        QVERIFY(mensagens.texts(MessageKind::Warning).isEmpty());
        QCOMPARE(nota("NFS_STS"), QStringLiteral("1"));
        QCOMPARE(nota("NFS_SIT"), QStringLiteral("A"));
        QVERIFY(nfeColuna("NFE_XMC").isEmpty());
        inutiliza.close();
        m_sefaz->respostaDaAutoridade(kExcInut);
    }

    // The letter on the program's road: the data module's services send its cloud copy and the
    // recipient's mail once it is accepted, and F9 prints it with the built-in document.
    void cartaPeloPrograma()
    {
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
        sql(QStringLiteral("update CLIENTE set CLI_EMA = 'compras@avila.com.br' where CLI_INF = '11222333000181'"));
        SmtpSink smtp(p(QStringLiteral("smtp")));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorString()));
        std::unique_ptr<TFrmDM> dm = moduloDoPrograma(smtp);
        TestSupport::ReportRecorder impressora;
        RegistraTelaImpressao(*dm, impressora);

        // The services come from the data module, so the cloud copy and the mail are the program's
        // own. Only the component's configuration and the two folders are replaced, to keep the
        // test on the stub and on its own files.
        CCeServicos s = CCeServicos::doModulo(*dm);
        s.configura = cce().configura;
        s.pastaXmlDestinatario = dest();
        s.pastaDados = p(QStringLiteral("dadosprograma"));
        QDir().mkpath(s.pastaDados);
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_CCE_MAPA"), s.pastaDados + QStringLiteral("/XmlToCds.xtr")));
        MessageRecorder mensagens;
        QStringList andamento;
        auto rules = std::make_unique<TMovNotaFiscalCCeRules>(*m_db, dm->QryPropriedade(), s, 20);
        // The signal is connected while the test still owns the rules object. Moving the pointer
        // into the dialog passes on the ownership but leaves the object where it is, so the
        // connection stays valid.
        connect(rules.get(), &TMovNotaFiscalCCeRules::statusChanged, this,
                [&andamento](const QString &t) { andamento << t; });
        TFrmMovNotaFiscalCCe tela(nullptr, std::move(rules));
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClick(&tela, Qt::Key_F2);
        tela.DBMCCe->setPlainText(QStringLiteral("ONDE SE LE CAMISA AZUL LEIA-SE CAMISA VERDE"));
        QTest::keyClick(&tela, Qt::Key_F8);
        QTest::keyClick(&tela, Qt::Key_F9);
        QVERIFY2(mensagens.texts(MessageKind::Error).isEmpty(), qPrintable(mensagens.texts().join('|')));
        QCOMPARE(tela.BtnEnvia->text(), QStringLiteral("F9-Imprime"));
        const QString xml =
            valor(QStringLiteral("select NFC_XML from NOTAFISCALCCE where NFC_NFS = 20 and NFC_EVT = 1")).toString();
        const QString protocolo = tela.rules().Atual()->ptc;
        QVERIFY(!xml.isEmpty());

        // The cloud copy: the letter's own blob.
        const QStringList blobs =
            QDir(p(QStringLiteral("dados/azure-emulator/cartas/12345678000195/blobs"))).entryList(QDir::Files);
        // Compares the whole folder, so exactly one copy may exist. The 1 in the name is the
        // letter's sequence number.
        QCOMPARE(blobs, QStringList{k + QStringLiteral("-cce-1.zip")});

        // The mail, as the shop's customer receives it.
        QVERIFY2(andamento.contains(QStringLiteral("<--- Email enviado com sucesso!")),
                 qPrintable(andamento.join('|')));
        const QList<SmtpSink::Mensagem> correio = smtp.mensagens();
        QCOMPARE(correio.size(), 1);
        const SmtpSink::Mensagem &m = correio.constFirst();
        QVERIFY2(m.para.contains(QStringLiteral("compras@avila.com.br")), qPrintable(m.para));
        const QString numero = nota("NFS_NRO");
        QCOMPARE(m.assunto, QStringLiteral("Carta de Correcao Eletronica - Evento 1 Referente a Nfe Numero ") + numero
                                + QStringLiteral(" emitida por LOJA E FILHOS LTDA"));
        // The body is split at any kind of line end, so the checks don't depend on how the mail
        // was transported.
        const QStringList corpo = m.corpo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        QCOMPARE(corpo.value(0), QStringLiteral("Esta mensagem refere-se a Carta de Correcao Eletronica Evento 1 "
                                                "Referente a Nfe Número ")
                                     + numero + QStringLiteral(" emitida para: "));
        QVERIFY(corpo.contains(QStringLiteral("Protocolo       : ") + protocolo));
        QVERIFY(corpo.contains(QLatin1Char('[') + k + QStringLiteral("-cce-1.xml]")));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos.constFirst().nome, k + QStringLiteral("-cce-1.xml"));
        // The attachment has to equal the stored letter exactly, since any change to a signed
        // document would break its signature.
        QCOMPARE(QString::fromUtf8(m.anexos.constFirst().conteudo), xml);

        // F9 on the accepted letter prints it through the document the program ships.
        mensagens.clear();
        // The same key as for sending: the letter is accepted now, so F9 prints it.
        QTest::keyClick(&tela, Qt::Key_F9);
        QVERIFY2(mensagens.texts().isEmpty(), qPrintable(mensagens.texts().join('|')));
        QCOMPARE(impressora.saidas.size(), 1);
        const QStringList impresso = impressora.ultimoTexto();
        // Looks for both texts on one printed line, so a label is checked together with its value.
        // Where only one text matters, QString() is passed as the second, which any line contains.
        const auto linhaCom = [&impresso](const QString &a, const QString &b) {
            for (const QString &l : impresso)
                if (l.contains(a) && l.contains(b))
                    return true;
            return false;
        };
        QVERIFY2(linhaCom(QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"), QString()), qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("Chave de acesso"), k), qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("Protocolo"), protocolo), qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("Situação"), QStringLiteral("135")), qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("ONDE SE LE CAMISA AZUL LEIA-SE CAMISA VERDE"), QString()),
                 qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("CNPJ do emitente"), QStringLiteral("12345678000195")),
                 qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("Sequência do evento"), QStringLiteral("1")), qPrintable(impresso.join('\n')));
        QVERIFY2(linhaCom(QStringLiteral("A Carta de Correcao e disciplinada"), QString()),
                 qPrintable(impresso.join('\n')));
        tela.close();
        // The order matters: the window is closed first, then the print registration that refers
        // to the module and the recorder is replaced by an empty one, then the module is destroyed
        // and the factories are cleared. Left registered, it would point at objects that no longer
        // exist.
        RegistraTelaImpressao(ServicosImpressao{});
        dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
    }

    // A note cancelled in the dialog, then the program's after-step: the cancellation's cloud
    // copy and the customer's mail with the cancellation's file.
    void cancelamentoPeloPrograma()
    {
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        sql(QStringLiteral("update CLIENTE set CLI_EMA = 'compras@avila.com.br' where CLI_INF = '11222333000181'"));
        SmtpSink smtp(p(QStringLiteral("smtp-cancelamento")));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorString()));
        std::unique_ptr<TFrmDM> dm = moduloDoPrograma(smtp);
        MessageRecorder mensagens;
        mensagens.setDefaultReply(MessageReply::Yes);
        QStringList andamento;
        // The after-step is handed in as a callback and runs within the F8 handling. It passes
        // each progress line both to the test's list and to the dialog's own display. The false
        // says the note is an NF-e; cancelamentoNfcePeloPrograma passes true.
        TFrmMovNotaFiscalExcluiNfe tela(nullptr, dialogo(),
                                        [&dm, &andamento](int cod, const std::function<void(const QString &)> &status) {
                                            EnviaCancelamentoNota(*dm, false, cod, [&](const QString &t) {
                                                andamento << t;
                                                status(t);
                                            });
                                        });
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClick(&tela, Qt::Key_F8);
        QVERIFY2(tela.result() == int(QDialog::Accepted), qPrintable(mensagens.texts().join('|')));
        QCOMPARE(nota("NFS_STS"), QStringLiteral("4"));

        // The folder must hold this one file and nothing else, so this test has to run before
        // cancelamentoNfcePeloPrograma, which puts its copy in the same place.
        QCOMPARE(QDir(p(QStringLiteral("dados/azure-emulator/canceladas/12345678000195/blobs"))).entryList(QDir::Files),
                 QStringList{k + QStringLiteral("-can.zip")});

        QVERIFY2(andamento.contains(QStringLiteral("<--- Email enviado com sucesso!")),
                 qPrintable(andamento.join('|')));
        const QList<SmtpSink::Mensagem> correio = smtp.mensagens();
        QCOMPARE(correio.size(), 1);
        const SmtpSink::Mensagem &m = correio.constFirst();
        QVERIFY2(m.para.contains(QStringLiteral("compras@avila.com.br")), qPrintable(m.para));
        const QString numero = nota("NFS_NRO");
        QCOMPARE(m.assunto, QStringLiteral("Cancelamento da Nota Fiscal Eletronica Serie/Numero [1/") + numero
                                + QStringLiteral("] emitida por LOJA E FILHOS LTDA"));
        const QStringList corpo = m.corpo.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
        QCOMPARE(corpo.value(0), QStringLiteral("A Nota Fiscal Eletronica de serie/numero [1/") + numero
                                     + QStringLiteral("] foi cancelada. "));
        QVERIFY(corpo.contains(QStringLiteral("Protocolo       : ") + nota("NFS_PCC")));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos.constFirst().nome, k + QStringLiteral("-can.xml"));
        QVERIFY(QString::fromUtf8(m.anexos.constFirst().conteudo).contains(k));
        dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
    }

    // A data module without its mail service: the accepted letter stays recorded, the screen names
    // the missing service and still gives the authority's line.
    void cartaSemServicoDeEmail()
    {
        const QString k = autoriza();
        QVERIFY(!k.isEmpty());
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
        SmtpSink smtp(p(QStringLiteral("smtp-sem-servico")));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorString()));
        std::unique_ptr<TFrmDM> dm = moduloDoPrograma(smtp, false);
        CCeServicos s = CCeServicos::doModulo(*dm);
        s.configura = cce().configura;
        s.pastaXmlDestinatario = dest();
        TMovNotaFiscalCCeRules r(*m_db, dm->QryPropriedade(), s, 20);
        r.Abre();
        QVERIFY(r.Inclui());
        QVERIFY(r.Grava(QStringLiteral("ONDE SE LE CAMISA AZUL LEIA-SE CAMISA VERDE")));
        MessageRecorder mensagens;
        // Has to be announced before the call that logs it. Qt Test also fails the test if the
        // announced message never arrives, so this checks that the unwired service is logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("service not wired: e-mail")));
        r.Envia(QStringLiteral("-03:00"));
        // The letter counts as accepted although the mail failed: the authority has registered it,
        // and that can't be undone by a problem after the fact.
        QCOMPARE(r.Atual()->sts, QStringLiteral("2"));
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        QVERIFY2(mensagens.texts(MessageKind::Error).constFirst().contains(QStringLiteral("e-mail")),
                 qPrintable(mensagens.texts(MessageKind::Error).constFirst()));
        QCOMPARE(mensagens.texts(MessageKind::Information).size(), 1);
        QVERIFY(mensagens.texts(MessageKind::Information).constFirst().startsWith(QStringLiteral("135 - ")));
        QVERIFY(smtp.mensagens().isEmpty());
        dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        sql(QStringLiteral("delete from NOTAFISCALCCE where NFC_NFS = 20"));
    }

    // The NFC-e cancelled above, through the same after-step: its cloud copy under the NFC-e's name
    // and the customer's mail, with the cancellation's date from the authority's situation.
    void cancelamentoNfcePeloPrograma()
    {
        const QString k = QStringLiteral("33261212345678000195650010000000771123456780");
        // Makes the dependence on nfceSemProtocolo explicit: without note 30 cancelled by that
        // test, this one stops here.
        QCOMPARE(nota("NFS_STS", 30), QStringLiteral("4"));
        // Note 30 was inserted without a recipient. It gets one now, matching the customer whose
        // mail address is set on the next line.
        sql(QStringLiteral("update NOTAFISCAL set NFS_TPC = 'J', NFS_INC = '11222333000181' where NFS_COD = 30"));
        sql(QStringLiteral("update CLIENTE set CLI_EMA = 'compras@avila.com.br' where CLI_INF = '11222333000181'"));
        const QString sis = TSistema::GetInstance()->GetPathDataSistema();
        for (const char *f : {"nfceServidoresHom.ini", "nfceServidoresProd.ini"})
            m_sefaz->escreveServidores(
                sis + QLatin1String(f), QStringLiteral("RJ"), {},
                {QStringLiteral("RJ_6.0=https://hom.rj/qrcode"), QStringLiteral("RJ=https://hom.rj/qrcode")});
        // What the program brings for the NFC-e, as its first start installs it.
        nfce::InstalarArquivosNFCe(
            QDir(TestSupport::buildPath("PDV_NFCE_ESQUEMAS") + QStringLiteral("/../..")).absolutePath(),
            TSistema::GetInstance()->GetPathData());
        const QString acaoConsulta = kExcNs + QStringLiteral("/wsdl/NfeConsulta4/nfceConsultaNF4");
        // The closing tag is replaced by an event block followed by the same tag, which places the
        // block inside the reply. Its registration time, 09:08:07 on 13 December 2026, differs
        // from the receipt time that excSituacao() writes, so the date in the mail shows which of
        // the two was used.
        m_sefaz->resposta(acaoConsulta,
                          excSituacao(k, 101, QStringLiteral("333260000001234"))
                              .replace(QStringLiteral("</retConsSitNFe>"),
                                       QStringLiteral("<procEventoNFe versao=\"1.00\"><retEvento versao=\"1.00\">"
                                                      "<infEvento><cStat>135</cStat><chNFe>%1</chNFe><tpEvento>110111"
                                                      "</tpEvento><dhRegEvento>2026-12-13T09:08:07-03:00</dhRegEvento>"
                                                      "</infEvento></retEvento></procEventoNFe></retConsSitNFe>")
                                           .arg(k)));
        // Only the trusted certificate file and the password are set by hand. The remaining
        // configuration is left to the program, from the files installed above.
        nfce::TzovNFCe c;
        c.ArquivoCA = m_sefaz->certificatePath();
        c.SenhaCertificado = kExcSenha;
        SmtpSink smtp(p(QStringLiteral("smtp-nfce")));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorString()));
        std::unique_ptr<TFrmDM> dm = moduloDoPrograma(smtp, true, &c);
        QStringList andamento;
        EnviaCancelamentoNota(*dm, true, 30, [&andamento](const QString &t) { andamento << t; });

        // Asks only whether the copy is among the files, because the one from
        // cancelamentoPeloPrograma is already in this folder.
        QVERIFY(QDir(p(QStringLiteral("dados/azure-emulator/canceladas/12345678000195/blobs")))
                    .entryList(QDir::Files)
                    .contains(k + QStringLiteral("-nfce-can.zip")));
        QVERIFY2(andamento.contains(QStringLiteral("<--- Email enviado com sucesso!")),
                 qPrintable(andamento.join('|')));
        const QList<SmtpSink::Mensagem> correio = smtp.mensagens();
        QCOMPARE(correio.size(), 1);
        const SmtpSink::Mensagem &m = correio.constFirst();
        QCOMPARE(m.assunto, QStringLiteral("Cancelamento da Nota Fiscal Eletronica Serie/Numero [1/")
                                + nota("NFS_NRO", 30) + QStringLiteral("] emitida por LOJA NFCE LTDA"));
        const QStringList corpo = m.corpo.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
        QVERIFY2(corpo.contains(QStringLiteral("Esta nota fiscal eletronica foi cancelada em 13/12/2026 09:08:07.")),
                 qPrintable(corpo.join('|')));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos.constFirst().nome, k + QStringLiteral("-can.xml"));
        dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_sefaz->respostaDaAutoridade(acaoConsulta);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
PDV_TEST_MAIN(TstMovNotaFiscalExcluiNfe)
#include "tst_movnotafiscalexcluinfe.moc"
