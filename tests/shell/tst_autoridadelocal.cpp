// A station beside the authority's program (vezidazozo-autoridade, platform/autoridade) issues a
// stored model-55 note through the program's own factories and issuer configuration: the authority
// writes the server lists and its trust, the shop's certificate is installed into the store with its
// password from the issuer record (imported there by "Importa" on another till), and nothing below
// configures the NF-e component (no password in any INI file). Without the installation's CA for the authority the peer is refused
// and nothing leaves the row.
#include <shell/carregapropriedades.h>
#include <shell/ligacao.h>
#include <shell/servicosfiscais.h>

#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <fiscal/consoles/movnotafiscalnfce_console.h>
#include <fiscal/consoles/movnotafiscalnfe_console.h>
#include <fiscal/notas/movnotafiscalexcluinfe_rules.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal_rules.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <platform/certificados/certificatestore.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <csignal>

#include <sys/prctl.h>

#include <tests/support/testmain.h>

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase, and this class leans on that. initTestCase builds a station in a temporary
// root, starts the authority as a separate process and registers the issuers; the tests then share
// that one database, the certificate store, the server lists and the authority's ledger. Each test
// builds a data module of its own and drives the program's consoles or rules, then checks the row
// in the database against what the authority wrote in its files. State passes from test to test:
// the issuer's certificate, the CA setting and the ledger all keep what the previous test left.
class TstAutoridadeLocal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_raiz;
    // Declared after m_raiz, so it is destroyed first: if cleanupTestCase did not end the process,
    // QProcess kills it before the temporary folder it works in is removed.
    QProcess m_autoridade;

    // Needs m_raiz, so it works from initTestCase onwards. It builds the path and does not look
    // whether the file exists.
    QString p(const QString &nome) const { return m_raiz->filePath(nome); }
    // Callers append bare file names to this, so the path has to end with a separator.
    static QString sistema() { return TSistema::GetInstance()->GetPathDataSistema(); }
    static QString banco() { return sistema() + QStringLiteral("ViduRID.fdb"); }
    // The authority's ledger, one decision a line, fields parted by a blank: the note's access key
    // first, then the status code.
    QString decisoes() const { return p(QStringLiteral("data/Zelto/autoridade/decisoes.txt")); }

    // Reads the file anew at each call, so a QTRY macro can poll it while the other process
    // writes. A ledger that does not exist yet counts as no decisions, and dropping empty parts
    // keeps the final line break from counting as one more.
    QStringList linhasDecisoes() const
    {
        QFile f(decisoes());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // What one issue left behind. Empty strings mean that emite gave up before reading the row,
    // which differs from the "1" of a note still waiting and the "3" of an authorised one.
    struct Emissao {
        QString status;
        QString protocolo;
        QStringList ocorrencias;
        QList<TestSupport::ReportRecorder::Saida> danfes;
    };
    // The program's data module over the station's database and the console on the note, as the
    // screen runs it: the list opened (the issuer configuration), then F9.
    Emissao emite(int nota)
    {
        // The factories are static and outlive a data module, so they are emptied first and
        // nothing an earlier test installed carries over.
        TFrmDM::Factories() = TFrmDMFactories();
        InstalaFabricas(*TSistema::GetInstance());
        auto dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        // The settings dataset gets its fields before CarregaPropriedades fills it from the
        // connected database.
        TPropriedades::DefineCampos(dm->QryPropriedade());
        dm->Conectar(banco());
        dm->CarregaPropriedades(true);
        // Built on *dm and declared after it, so it is destroyed before the module on every way
        // out, early returns included.
        ServicosFiscais fiscais(*dm);
        Emissao e;
        // The data module loads the approximate-tax tables a moment after it starts, as in the program.
        if (!QTest::qWaitFor([&] { return dm->LibIBPT() != nullptr; }, 10000))
            return e;
        // The desktop's printer and preview window stand in for the operator's.
        TestSupport::ReportRecorder impressora;
        // The recorder is set through the concrete class. If the cast failed there would be no
        // recorder and danfes would stay empty, which the caller's check on its size would show.
        if (auto *componente = dynamic_cast<nfe::TzovNFe *>(dm->zovNFe()))
            componente->SetDispositivoRelatorio(&impressora);
        {
            // The inner block ends the console before the row is read back, so the result comes
            // from the database and not from the console's own dataset.
            TMovNotaFiscalNFeConsole c(dm->Conexao(), dm->QryPropriedade(), NfeConsoleServicos::doModulo(*dm),
                                       QStringLiteral("1"), QString::number(nota), false);
            c.AbreLista();
            // A note the list does not show is not issued; the empty result then fails the
            // caller's comparison of the status.
            if (!c.CDSNota().Active() || c.CDSNota().IsEmpty())
                return e;
            c.Executa();
            e.ocorrencias = c.Ocorrencias();
            // Copied out here because the recorder is local and goes when emite returns.
            e.danfes = impressora.saidas;
        }
        // A fresh transaction, opened after the console is gone, sees what the console committed.
        FbTransaction t(dm->Conexao());
        FbStatement st(t, QStringLiteral("select NFS_STS, NFS_PTC from NOTAFISCAL where NFS_COD = ?"));
        st.setParam(0, nota);
        st.execute();
        if (st.next()) {
            e.status = st.value(0).toString();
            e.protocolo = st.value(1).toString();
        }
        // The statement is closed before its transaction ends, and the transaction before the
        // module disconnects.
        st.close();
        t.commit();
        dm->Desconectar();
        return e;
    }

private slots:
    // The order matters. The folders and environment variables come first, because sistema() and
    // the authority, which inherits the environment, must resolve to the same temporary root. The
    // database follows, then the authority, and the registration comes last because it needs both
    // the database and the store.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/autoridadelocal-XXXXXX"));
        // One folder for each of the four root variables set below, so that nothing is read from
        // or written to the roots of the machine running the test.
        for (const char *raiz : {"data", "user", "docs", "programa"})
            QVERIFY(QDir().mkpath(p(QString::fromLatin1(raiz))));
        qputenv("PDV_DATA_ROOT", QFile::encodeName(p(QStringLiteral("data"))));
        qputenv("PDV_USER_ROOT", QFile::encodeName(p(QStringLiteral("user"))));
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(p(QStringLiteral("docs"))));
        qputenv("PDV_PROGRAM_ROOT", QFile::encodeName(p(QStringLiteral("programa"))));
        // This name is also the folder under Zelto where the second station's files are looked for
        // below.
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        // The program's folder holds what the build installs beside the program.
        QVERIFY(QFile::link(TestSupport::buildPath("PDV_PROGRAMA_NFE"), p(QStringLiteral("programa/NFe"))));
        QVERIFY(QFile::link(TestSupport::buildPath("PDV_PROGRAMA_DADOSSISTEMA"),
                            p(QStringLiteral("programa/DadosSistema"))));
        QVERIFY(QFile::link(TestSupport::buildPath("PDV_PROGRAMA_NFCE"), p(QStringLiteral("programa/NFCe"))));
        QString erro;
        // The station's database is a copy of the template, so the rows the tests add stay in this
        // temporary root.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco(), &erro), qPrintable(erro));

        // Errors go straight to the test's own output, while standard output stays with QProcess,
        // because the loop below waits for a line on it.
        m_autoridade.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The stand-in goes with the test, also when the run is killed.
        m_autoridade.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // A second station of the shop, by its data root.
        m_autoridade.start(TestSupport::buildPath("PDV_AUTORIDADE"),
                           {QStringLiteral("--estacao"), p(QStringLiteral("data2"))});
        // This proves that the program was launched, not that it is ready; the line with the port
        // tells that.
        QVERIFY(m_autoridade.waitForStarted());
        QByteArray saida;
        // The text may come in pieces, so it is gathered until "porta " shows up whole. The wait
        // returns false after 60 seconds of silence or when the process ends, and the check below
        // then prints whatever did arrive.
        while (!saida.contains("porta ") && m_autoridade.waitForReadyRead(60000))
            saida += m_autoridade.readAllStandardOutput();
        QVERIFY2(saida.contains("porta "), saida.constData());
        // The server lists of both kits, and not one setting of the component or of the database.
        for (const char *lista : {"nfeServidoresHom.ini", "nfeServidoresProd.ini", "nfceServidoresHom.ini",
                                  "nfceServidoresProd.ini"})
            QVERIFY2(QFileInfo::exists(sistema() + QLatin1String(lista)), lista);
        // The further station gets the same lists, schemas, trusted authority and tax table.
        const QString segunda = p(QStringLiteral("data2/Zelto/vezidazozo/"));
        // Compared byte by byte, Credenciais.ini included, so both stations name the same CA file.
        for (const char *arquivo : {"nfeServidoresHom.ini", "nfeServidoresProd.ini", "nfceServidoresHom.ini",
                                    "nfceServidoresProd.ini", "Credenciais.ini"}) {
            QFile a(sistema() + QLatin1String(arquivo)), b(segunda + QLatin1String(arquivo));
            // Both files must open before the comparison; two unreadable ones would otherwise
            // compare as equal, empty against empty.
            QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), arquivo);
            QCOMPARE(b.readAll(), a.readAll());
        }
        QVERIFY(QFileInfo(p(QStringLiteral("data2/Zelto/Esquemas"))).isDir());
        // QDir::isEmpty is also true for a folder that does not exist, so this one check covers a
        // missing table as well.
        QVERIFY(!QDir(p(QStringLiteral("data2/Zelto/IBPT"))).isEmpty());
        // The ledger folder belongs to the first data root; the second station gets configuration,
        // not decisions.
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("data2/Zelto/autoridade"))));
        // No component settings exist at this point. After a note is issued the test on the stored
        // note finds nfeConfig.ini here, which shows that issuing wrote it.
        QVERIFY(!QFileInfo::exists(sistema() + QStringLiteral("nfeConfig.ini")));
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("programa/nfeConfig.ini"))));
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("programa/nfceConfig.ini"))));
        // Must stay the last statement: a failed QVERIFY inside the helper leaves the helper and
        // not initTestCase, so anything placed after it would still run.
        cadastraEstacao();
    }

private:
    // What the back office and the screens give a station that issues NF-e (the issuer with the
    // shop's certificate, a company customer, CFOP, CST, operation, product), and the certificate
    // installed into the store with its password, as "Importa" on the issuer record leaves it.
    void cadastraEstacao()
    {
        // The tests below repeat this number as a literal to find the issuer and to check the
        // access key, so a change here has to be made there too.
        const QString cnpj = QStringLiteral("12345678000195");
        // A folder for this method alone, gone when it returns. What the station keeps are the
        // bytes stored in the issuer's row and the certificates installed into the store.
        QTemporaryDir pfx(TestSupport::tempRoot() + QStringLiteral("/autoridadelocal-pfx-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(pfx.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA E FILHOS LTDA:") + cnpj,
                                         QStringLiteral("senha-da-loja"), &erro),
                 qPrintable(erro));
        QFile arquivo(pfx.filePath(QStringLiteral("LOJA.pfx")));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QByteArray a1 = arquivo.readAll();
        CertificateInfo info;
        // Opens the container with its password before it goes into the record, and yields the
        // expiry date that is written to DOF_DTV.
        QVERIFY(CertificateStore::readBytes(a1, "senha-da-loja", QStringLiteral("LOJA"), &info));
        // Imported on the record by another till: this station's store has not got it yet.
        QVERIFY(!CertificateStore().names().contains(QStringLiteral("LOJA")));

        FbDatabase db;
        FbConnectParams cp;
        cp.database = banco();
        db.attach(cp);
        // Runs each statement on this connection; the parameters fill the question marks in order.
        const auto sql = [&db](const QString &texto, const QVariantList &params = {}) {
            TestSupport::executaSql(db, texto, params);
        };
        // "update or insert ... matching" leaves one row with this code whether or not the
        // template already brought it, where a plain insert could collide.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, 'BRASIL') "
                           "matching (PAI_COD)"));
        // The code is the highest in the table plus one, so it is not known beforehand and the
        // tests look the issuer up by model and CNPJ. The four parameters are, in order, the CNPJ,
        // the certificate's expiry, the container's bytes and its password as EncodePWDEx encodes
        // it.
        sql(QStringLiteral(
                "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_TIP, DOF_SIT, "
                "DOF_OSF, DOF_AZU, DOF_RAZ, DOF_NMF, DOF_END, DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, "
                "DOF_INE, DOF_MUN, DOF_TPC, DOF_CER, DOF_DTV, DOF_PFX, DOF_NMC, DOF_SPF) "
                "values ((select coalesce(max(DOF_COD), 0) + 1 from DOCUMENTOFISCAL), ?, '55', '1', 0, 'N', 'A', 'N', "
                "'N', 'LOJA E FILHOS LTDA', 'LOJA', 'RUA DAS FLORES', '120', 'CENTRO', '01001000', '11', '33334444', "
                "'110042490114', 3550308, '0', 'LOJA', ?, ?, 'LOJA.pfx', ?)"),
            {cnpj, info.validoAte.date(), a1, TSistema::GetInstance()->EncodePWDEx(QStringLiteral("senha-da-loja"), 0, 1)});
        // The counter's issuer, model 65, with its own certificate already in this station's store.
        QVERIFY2(TestSupport::makePkcs12(pfx.path(), QStringLiteral("CAIXA"), QStringLiteral("LOJA E FILHOS LTDA:") + cnpj,
                                         QStringLiteral("senha-do-caixa"), &erro),
                 qPrintable(erro));
        // Its password is right and it installs like the other one, so the row that uses it meets
        // the expiry and not an unreadable certificate.
        QVERIFY2(TestSupport::makeExpiredPkcs12(pfx.path(), QStringLiteral("VENCIDO"),
                                                QStringLiteral("LOJA E FILHOS LTDA:") + cnpj, QStringLiteral("senha-velha"),
                                                &erro),
                 qPrintable(erro));
        // CAIXA and VENCIDO go into the store here. LOJA is left out on purpose: it has to enter
        // from the issuer's record when the model-55 note is issued.
        for (const auto &[nome, senha] : {std::pair{"CAIXA", "senha-do-caixa"}, std::pair{"VENCIDO", "senha-velha"}}) {
            QFile f(pfx.filePath(QLatin1String(nome) + QStringLiteral(".pfx")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(CertificateStore().install(QLatin1String(nome), f.readAll(), senha, nullptr, &erro), qPrintable(erro));
        }
        // Fixed code 65, by which the NFC-e tests address this issuer. The row names its
        // certificate but carries neither bytes nor password, so it depends on the store already
        // holding CAIXA.
        sql(QStringLiteral(
                "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_TIP, DOF_SIT, DOF_OSF, "
                "DOF_AZU, DOF_RAZ, DOF_END, DOF_NRO, DOF_BAI, DOF_CEP, DOF_INE, DOF_MUN, DOF_TPC, DOF_CER, DOF_IDT, "
                "DOF_TOK) values (65, ?, '65', '1', 0, 'N', 'A', 'N', 'N', 'LOJA E FILHOS LTDA', 'RUA DAS FLORES', '120', "
                "'CENTRO', '01001000', '110042490114', 3550308, '0', 'CAIXA', 1, 'CSC-DE-TESTE-0123456789')"),
            {cnpj});
        // The CNPJ here is the one the model-55 notes are made out to and the one the registry
        // query asks about.
        sql(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_MUN, CLI_PAS, "
            "CLI_ICM, CLI_INE) values ('CNPJ', '11222333000181', 'CONFECCOES AVILA LTDA', 'RUA B', '45', 'BRAS', "
            "'03001000', 3550308, 1, 'S', '110042490114')"));
        // The items below use 5102, and the commercial operation names 5102 and 6102, so these
        // rows must exist before it.
        for (const char *cfop : {"5102", "6102", "5405", "6404"})
            sql(QStringLiteral("update or insert into CFOP (CFO_COD, CFO_NOM, CFO_TIP) values (?, "
                               "'VENDA DE MERCADORIA', 'S') matching (CFO_COD)"),
                {QLatin1String(cfop)});
        for (const char *cst : {"040", "041"})
            sql(QStringLiteral("update or insert into CST (CST_COD, CST_NOM, CST_REG) values (?, 'ISENTA OU NAO "
                               "TRIBUTADA', '3') matching (CST_COD)"),
                {QLatin1String(cst)});
        // Code 2 is what the notes carry in NFS_OPC and what PRS_OPV=2 names in the settings sent
        // further down.
        sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO, OPC_CFO, "
                           "OPC_CFF, OPC_ICM) values (2, 'VENDA', 'VENDA ATACADO', 'O', '5102', '6102', 'N') "
                           "matching (OPC_COD)"));
        // The code is the highest plus one here too, so the tests find the product by PRO_CCP
        // '1001'.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CCP, PRO_CFI, PRO_ORI) values ("
                           "(select coalesce(max(PRO_COD), 0) + 1 from PRODUTO), 'CAMISA', '1001', '61051000', '0')"));
        // Releases the database before the back-office program, a process of its own, opens the
        // same file.
        db.detach();
        // The settings the back office sends a shop that issues NF-e, through its own stand-in.
        QFile propriedades(p(QStringLiteral("propriedades.txt")));
        QVERIFY(propriedades.open(QIODevice::WriteOnly));
        propriedades.write("PRS_COD=1\nPRS_OFF=S\nPRS_NFCE=N\nPRS_NFS=S\nPRS_OPV=2\nPRS_AAMB=2\nPRS_AFEN=1\n"
                           "PRS_ITEC=1\nPRS_ADAN=1\nPRS_CAMB=2\nPRS_CFEM=1\n");
        // Closing writes out what QFile still buffers; the other process could otherwise read an
        // empty or partial file.
        propriedades.close();
        QProcess retaguarda;
        retaguarda.setProcessChannelMode(QProcess::ForwardedChannels);
        retaguarda.start(TestSupport::buildPath("PDV_RETAGUARDA"),
                         {QStringLiteral("--banco"), banco(), QStringLiteral("propriedades"), propriedades.fileName()});
        QVERIFY(retaguarda.waitForFinished(60000));
        // Ending in time is not enough: an exit code other than zero means the settings were not
        // taken, and the later tests would run without them.
        QCOMPARE(retaguarda.exitCode(), 0);
    }

private slots:
    // "Finaliza venda" on the counter's issuer: in order, the NFC-e component the program builds
    // reaches the authority (its trust and the certificate's kept password); a missing server list
    // and an expired certificate each say their own cause, and only it.
    void emissorDaNfce_data()
    {
        // "certificado" is the store name put on issuer 65, and "semLista" the server list to take
        // away, empty for none. A cause shows in one of two places: "mensagens" is what appears on
        // screen, "recusa" what Confirma returns.
        QTest::addColumn<QString>("certificado");
        QTest::addColumn<QString>("semLista");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("em ordem") << "CAIXA" << QString() << QStringList() << QString();
        QTest::newRow("lista de servidores ausente")
            << "CAIXA" << "nfceServidoresHom.ini"
            << QStringList{QStringLiteral("Arquivo (nfceServidoresHom.ini) não encontrado, favor verificar!")} << QString();
        // The expired certificate comes back as a refusal with no message shown, the reverse of
        // the missing list above, which shows a message and returns no refusal.
        QTest::newRow("certificado vencido") << "VENCIDO" << QString() << QStringList()
                                             << "Certificado vencido ou não instalado, favor verificar!";
    }
    void emissorDaNfce()
    {
        QFETCH(QString, certificado);
        QFETCH(QString, semLista);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, recusa);
        {
            // A connection of its own, closed again in this block before the data module connects,
            // so the module finds the certificate of this row.
            FbDatabase db;
            FbConnectParams cp;
            cp.database = banco();
            db.attach(cp);
            TestSupport::executaSql(db, QStringLiteral("update DOCUMENTOFISCAL set DOF_CER = ? where DOF_COD = 65"),
                                    {certificado});
            db.detach();
        }
        const QString lista = sistema() + semLista;
        // Moved aside rather than deleted, because the same file is put back at the end and the
        // next test needs it to reach the authority.
        if (!semLista.isEmpty())
            QVERIFY(QFile::rename(lista, lista + QStringLiteral(".fora")));
        TFrmDM::Factories() = TFrmDMFactories();
        InstalaFabricas(*TSistema::GetInstance());
        auto dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(dm->QryPropriedade());
        dm->Conectar(banco());
        dm->CarregaPropriedades(true);
        ServicosFiscais fiscais(*dm);
        // Created after the settings are loaded, so the comparison holds what Confirma says and
        // nothing from the start-up.
        MessageRecorder recorder;
        TMovVendaDocFiscalNotaFiscalRules regras(dm->Conexao());
        ConfirmaNota d;
        d.validaNotaFiscal = true;
        d.docFiscal = QStringLiteral("65");
        // Dereferenced without a check: it relies on cadastraEstacao having stored issuer 65 as
        // active.
        d.emissor = *regras.EmissorAtivo(65);
        const auto servicos = ServicosDocFiscalNotaDoModulo(*dm);
        // An empty optional means the sale may go on, and it compares as an empty string with the
        // expected refusal.
        const std::optional<RecusaNota> r = regras.Confirma(d, *servicos);
        QCOMPARE(r ? r->mensagem : QString(), recusa);
        // Errors come first and information after, whatever order they were shown in.
        QCOMPARE(recorder.texts(MessageKind::Error) + recorder.texts(MessageKind::Information), mensagens);
        // Just the row in order goes on to the network. It uses the component as Confirma left it,
        // so an answer shows that the trust, the certificate and its password were all set up on
        // the way.
        if (recusa.isEmpty() && semLista.isEmpty()) {
            auto *nfce = dynamic_cast<nfce::TzovNFCe *>(dm->zovNFCe());
            QVERIFY(nfce);
            QString status;
            try {
                status = nfce->StatusDoServico();
            } catch (const std::exception &e) {
                // The query reports trouble by throwing; caught here, its text becomes the failure
                // message.
                QFAIL(qPrintable(errorText(e)));
            }
            // 107 is the NF-e standard's status for a service in operation.
            QVERIFY2(status.contains(QStringLiteral("<cStat>107</cStat>")), qPrintable(status));
        }
        dm->Desconectar();
        if (!semLista.isEmpty())
            QVERIFY(QFile::rename(lista + QStringLiteral(".fora"), lista));
    }

    // A counter sale stored as a model-65 note, issued by the program's own console and kit: the
    // authority judges it and authorises it, the DANFCE comes out.
    void nfceAutorizadaPelaAutoridade()
    {
        {
            FbDatabase db;
            FbConnectParams cp;
            cp.database = banco();
            db.attach(cp);
            // The last row of the previous test left VENCIDO on this issuer, and with it the note
            // would be refused.
            TestSupport::executaSql(db, QStringLiteral("update DOCUMENTOFISCAL set DOF_CER = 'CAIXA' where DOF_COD = 65"));
            const QVariant produto =
                TestSupport::valorSql(db, QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = '1001'"));
            // Note 40 keeps clear of 20 and 21, which the model-55 test inserts into the same
            // database. It starts with NFS_STS '1', and its total of 100 agrees with the single
            // item and the single instalment below.
            TestSupport::executaSql(
                db,
                QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, "
                               "NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_ICF, NFS_IPC, NFS_FPC, "
                               "NFS_TON, NFS_TOP, NFS_DOP) values (40, 65, '65', '1', 1, 'A', 'S', current_date, 2, "
                               "'5102', '1', '1', '1', '3', '9', '1', '9', 100, 100, 'S')"));
            TestSupport::executaSql(
                db,
                QStringLiteral(
                    "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, "
                    "NFI_UND, NFI_QTD, NFI_VLR, NFI_TOT, NFI_MBI, NFI_STP, NFI_STC) values (400, 40, ?, '5102', "
                    "'040', 'CAMISA', 'UN', 1, 100, 100, '3', '07', '07')"),
                {produto});
            TestSupport::executaSql(db, QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, "
                                                       "NFP_VLR) values (40, 1, current_date, '01', 100)"));
            db.detach();
        }
        TFrmDM::Factories() = TFrmDMFactories();
        InstalaFabricas(*TSistema::GetInstance());
        auto dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(dm->QryPropriedade());
        dm->Conectar(banco());
        dm->CarregaPropriedades(true);
        ServicosFiscais fiscais(*dm);
        // The tax tables load a moment after the module starts, so the note is not issued until
        // they are there.
        QVERIFY(QTest::qWaitFor([&] { return dm->LibIBPT() != nullptr; }, 10000));
        TestSupport::ReportRecorder impressora;
        auto *componente = dynamic_cast<nfce::TzovNFCe *>(dm->zovNFCe());
        QVERIFY(componente);
        componente->SetDispositivoRelatorio(&impressora);
        MessageRecorder mensagens;
        // Lent to the console's services, so it is declared outside the block and outlives the
        // console.
        NfceEmissaoComponente emissao;
        // The ledger is shared by all the tests, so what counts is the growth from here and not
        // the total.
        const int antes = linhasDecisoes().size();
        QStringList ocorrencias;
        {
            TMovNotaFiscalNFCeConsole c(dm->Conexao(), dm->QryPropriedade(),
                                        NfceConsoleServicos::doModulo(*dm, emissao), QStringLiteral("1"),
                                        QStringLiteral("40"), false);
            c.AbreLista();
            QVERIFY(c.ListaAberta() && !c.CDSNota().IsEmpty());
            c.Executa(true);
            ocorrencias = c.Ocorrencias();
        }
        // The screen messages are added to the failure text, since a cause may be told there and
        // not among the occurrences.
        QVERIFY2(ocorrencias.isEmpty(), qPrintable(ocorrencias.join('\n') + mensagens.texts().join('|')));
        FbTransaction t(dm->Conexao());
        FbStatement st(t, QStringLiteral("select NFS_STS, NFS_PTC, NFS_CHA from NOTAFISCAL where NFS_COD = 40"));
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toString(), QStringLiteral("3"));
        QVERIFY(!st.value(1).toString().isEmpty());
        // The access key ties the three records together: the row in the database, the line in the
        // ledger and the cancelling event.
        const QString chave = st.value(2).toString();
        st.close();
        t.commit();
        // Another process writes the ledger, so its line may come shortly after the answer; hence
        // polling for up to five seconds rather than one look.
        QTRY_COMPARE_WITH_TIMEOUT(linhasDecisoes().size(), antes + 1, 5000);
        // 100 is the standard's code for an authorised note. The blanks around it make it a whole
        // field, not part of a longer number.
        QVERIFY(linhasDecisoes().constLast().startsWith(chave + QStringLiteral(" 100 ")));
        QVERIFY(!impressora.saidas.isEmpty());

        // Cancelled through the program's own cancelling road: the authority registers the event.
        mensagens.queueReply(MessageReply::Yes);
        // The same note, 40, now through the rules for model 65. They ask for confirmation, so the
        // Yes is queued before they run.
        TMovNotaFiscalExcluiNfeRules exclui(dm->Conexao(), dm->QryPropriedade(),
                                            ExcluiNfeServicos::doModulo(*dm, QStringLiteral("65")), 40);
        QVERIFY(exclui.EhNFCe());
        // The standard wants a reason of at least 15 characters for a cancellation; this one has
        // 29.
        const auto fim = exclui.Confirma(false, QStringLiteral("VENDA DIGITADA EM DUPLICIDADE"), exclui.Fuso());
        QVERIFY2(fim == TMovNotaFiscalExcluiNfeRules::Fim::Ok, qPrintable(mensagens.texts().join('|')));
        // The status has gone from '1' to '3' on authorisation and is '4' once cancelled. It is
        // read before the module disconnects, as it uses the module's connection.
        QCOMPARE(TestSupport::valorSql(dm->Conexao(), QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 40"))
                     .toString(),
                 QStringLiteral("4"));
        dm->Desconectar();
        // A file that is not there yet reads as empty, so the polling below goes on instead of
        // failing.
        const auto eventos = [this] {
            QFile f(p(QStringLiteral("data/Zelto/autoridade/eventos.txt")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // 110111 is the standard's event type for a cancellation, and the key after it shows that
        // it was registered for this very note.
        QTRY_VERIFY_WITH_TIMEOUT(eventos().contains("110111:" + chave.toLatin1()), 5000);
    }

    // Qt Test calls this after the last test because of its name, so the tests declared below
    // still find the authority running.
    void cleanupTestCase()
    {
        m_autoridade.terminate();
        QVERIFY(m_autoridade.waitForFinished(10000));
    }

    void notaGuardadaAutorizadaPelaAutoridadeLocal()
    {
        FbDatabase db;
        FbConnectParams cp;
        cp.database = banco();
        db.attach(cp);
        // The code was given by the insert, so it is looked up by model and CNPJ; the model
        // matters because issuer 65 has the same CNPJ.
        const QVariant dof = TestSupport::valorSql(
            db,
            QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_MOD = '55' and DOF_INF = '12345678000195'"));
        const QVariant produto =
            TestSupport::valorSql(db, QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = '1001'"));
        QVERIFY(!dof.isNull() && !produto.isNull());
        // A note typed in the editor: the issuer, customer, CFOP and product the station registered.
        for (const int nota : {20, 21}) {
            // Two alike notes, numbered 120 and 121: 21 for the refused attempt and 20 for the
            // authorised one, so the second does not start from what the first left.
            TestSupport::executaSql(
                db,
                QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, "
                               "NFS_TPC, NFS_INC, NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_ICF, "
                               "NFS_IPC, NFS_FPC, NFS_TON, NFS_TOP, NFS_DOP) values (?, ?, '1', ?, 'A', 'S', "
                               "current_date, 'CNPJ', '11222333000181', 2, '5102', '1', '1', '1', '3', '0', '1', '9', "
                               "100, 100, 'S')"),
                {nota, dof, nota + 100});
            // Item codes follow from the note, 200 and 210, and so stay apart from each other and
            // from item 400 of the NFC-e.
            TestSupport::executaSql(
                db,
                QStringLiteral(
                    "insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_CFO, NFI_CST, NFI_PN1, "
                    "NFI_UND, NFI_QTD, NFI_VLR, NFI_TOT, NFI_MBI, NFI_STP, NFI_STC) values (?, ?, ?, '5102', "
                    "'040', 'CAMISA', 'UN', 1, 100, 100, '3', '07', '07')"),
                {nota * 10, nota, produto});
            TestSupport::executaSql(
                db,
                QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, "
                               "NFP_VLR) values (?, 1, current_date, '01', 100)"),
                {nota});
        }
        db.detach();

        MessageRecorder mensagens;
        // The safe default: an authority the system store does not know is not talked to.
        const QString credenciais = sistema() + QStringLiteral("Credenciais.ini");
        // Kept so that it can be put back below; the registry test that follows needs it as well.
        const QString ca =
            TIniFile(credenciais).ReadString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), {});
        QVERIFY(QFileInfo::exists(ca));
        TIniFile(credenciais).WriteString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), QString());
        // Counted after the NFC-e test has written its line, so both comparisons below are
        // relative to this point.
        const qsizetype antes = linhasDecisoes().size();
        const Emissao recusada = emite(21);
        // Still '1' and without a protocol: the refused attempt left the note as it was, free to
        // be issued later.
        QCOMPARE(recusada.status, QStringLiteral("1"));
        QVERIFY(recusada.protocolo.isEmpty());
        // The refusal may be told as an occurrence of the console or as an error on screen; either
        // will do, but silence will not.
        QVERIFY2(!recusada.ocorrencias.isEmpty() || !mensagens.texts(MessageKind::Error).isEmpty(),
                 "a refused peer must be said");
        // Compared at once, without polling, because the ledger is expected to stay as it is.
        QCOMPARE(linhasDecisoes().size(), antes);

        TIniFile(credenciais).WriteString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), ca);
        // Drops the refusal's message, so a failure of the second attempt prints its own causes.
        mensagens.clear();
        const Emissao e = emite(20);
        QVERIFY2(e.ocorrencias.isEmpty(),
                 qPrintable(e.ocorrencias.join('\n') + mensagens.texts(MessageKind::Error).join('|')));
        QCOMPARE(e.status, QStringLiteral("3"));
        // The correction letters' print finds the transformation the program installed.
        QVERIFY(QFileInfo::exists(sistema() + QStringLiteral("XmlToCds.xtr")));
        QVERIFY(!e.protocolo.isEmpty());
        // The program's own component settings preview the DANFE.
        QCOMPARE(e.danfes.size(), 1);
        QCOMPARE(e.danfes.constFirst().tipo, QStringLiteral("mostra"));
        // The authority's ledger, as the program leaves it in the data root.
        QTRY_COMPARE_WITH_TIMEOUT(linhasDecisoes().size(), antes + 1, 5000);
        // The newest line, split into its fields: 0 is the access key and 1 the status code.
        const QStringList decisao = linhasDecisoes().constLast().split(QLatin1Char(' '));
        QCOMPARE(decisao.value(1), QStringLiteral("100"));
        // In the access key the issuer's CNPJ is followed by the model in two digits and the
        // series in three, so model 55, series 1 reads 55001.
        QVERIFY(decisao.value(0).contains(QStringLiteral("12345678000195") + QStringLiteral("55001")));
        QStringList danfe;
        for (const ReportPage &pagina : e.danfes.constFirst().paginas)
            danfe << pagina.linhasTexto();
        // The pages are joined into one text first, so the key may be printed on any of them, but
        // it must stand there unbroken.
        QVERIFY(danfe.join(QLatin1Char('\n')).contains(decisao.value(0)));
        QFile xml(sistema() + QStringLiteral("XMLDestinatario/") + decisao.value(0) + QStringLiteral("-nfe.xml"));
        // In the NF-e layout vTotTrib stands once in the item and once in the totals; with a
        // single item both carry the same amount, hence the count of two below.
        QVERIFY(xml.open(QIODevice::ReadOnly));
        // The approximate tax from the state's table the station was given: 100 x (13.45% + 18%).
        QCOMPARE(xml.readAll().count("<vTotTrib>31.45</vTotTrib>"), 2);
        QVERIFY(QFileInfo::exists(sistema() + QStringLiteral("nfeConfig.ini")));
        // The record's certificate entered this station's store, its password kept there.
        QVERIFY(!CertificateStore().keptPassword(QStringLiteral("LOJA")).isEmpty());
    }

    // The branch screen's registry query is the program's NF-e component, configured for the
    // issuer as the screen does: the authority answers consCad, never a saved reply file.
    void consultaCadastroPelaAutoridade()
    {
        // Relies on the previous test having put the CA file back in Credenciais.ini; without it
        // the authority would be refused here too.
        MessageRecorder mensagens;
        InstalaFabricas(*TSistema::GetInstance());
        auto dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(dm->QryPropriedade());
        dm->Conectar(banco());
        dm->CarregaPropriedades(true);
        ServicosFiscais fiscais(*dm);
        const QVariant dof = TestSupport::valorSql(
            dm->Conexao(),
            QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_MOD = '55' and DOF_INF = '12345678000195'"));
        QVERIFY(!dof.isNull());
        // FiscalNoteConfig takes both components at once, so both casts must succeed although the
        // query itself uses the NF-e one.
        auto *nfe = dynamic_cast<NfeComponent *>(dm->zovNFe());
        auto *nfce = dynamic_cast<NfeComponent *>(dm->zovNFCe());
        QVERIFY(nfe && nfce);
        // Configures the components for issuer, CNPJ and state before the query is made. The
        // result is tested as a boolean and carries the reason when it failed.
        const LoadConfigResult configurado =
            FiscalNoteConfig(dm->Sistema(), dm->Conexao(), dm->QryPropriedade(), *nfe, *nfce)
                .LoadConfig(dof.toString(), QStringLiteral("12345678000195"), QStringLiteral("SP"), QString());
        QVERIFY2(configurado, qPrintable(configurado.message()));
        const QString resposta = fiscais.consultaCadastro().ConsultarCadastro(
            QStringLiteral("11222333000181"), QStringLiteral("CNPJ"), QStringLiteral("SP"));
        // 111 is the standard's status for a registry query that found one entry. The root element
        // is checked too, so a bare error text does not pass.
        QVERIFY2(resposta.contains(QStringLiteral("<retConsCad")) && resposta.contains(QStringLiteral("<cStat>111")),
                 qPrintable(resposta));
        dm->Desconectar();
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the declaration.
PDV_TEST_MAIN(TstAutoridadeLocal)
#include "tst_autoridadelocal.moc"
