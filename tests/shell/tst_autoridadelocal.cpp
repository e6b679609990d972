// A station set up by the local authority program (tests/support/autoridade_local) issues a stored
// model-55 note through the program's own factories and issuer configuration: nothing below
// configures the NF-e component. Without the installation's CA for the authority the peer is
// refused and nothing leaves the row.
#include <shell/carregapropriedades.h>
#include <shell/ligacao.h>
#include <shell/servicosfiscais.h>

#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <fiscal/movnotafiscalnfe_console.h>
#include <kit/nfe/zovnfe.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

class TstAutoridadeLocal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_raiz;
    QProcess m_autoridade;

    QString p(const QString &nome) const { return m_raiz->filePath(nome); }
    static QString sistema() { return TSistema::GetInstance()->GetPathDataSistema(); }
    static QString banco() { return sistema() + QStringLiteral("ViduRID.fdb"); }
    QString decisoes() const { return p(QStringLiteral("data/autoridade_local/decisoes.txt")); }

    QStringList linhasDecisoes() const
    {
        QFile f(decisoes());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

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
        TFrmDM::Factories() = TFrmDMFactories();
        InstalaFabricas();
        auto dm = std::make_unique<TFrmDM>();
        TPropriedades::DefineCampos(dm->QryPropriedade());
        dm->Conectar(banco());
        dm->CarregaPropriedades(true);
        ServicosFiscais fiscais(*dm);
        Emissao e;
        // The data module loads the approximate-tax tables a moment after it starts, as in the program.
        if (!QTest::qWaitFor([&] { return dm->LibIBPT() != nullptr; }, 10000))
            return e;
        // The desktop's printer and preview window stand in for the operator's.
        TestSupport::ReportRecorder impressora;
        if (auto *componente = dynamic_cast<nfe::TzovNFe *>(dm->zovNFe()))
            componente->SetDispositivoRelatorio(&impressora);
        {
            TMovNotaFiscalNFeConsole c(dm->Conexao(), dm->QryPropriedade(), NfeConsoleServicos::doModulo(*dm),
                                       QStringLiteral("1"), QString::number(nota), false);
            c.AbreLista();
            if (!c.CDSNota().Active() || c.CDSNota().IsEmpty())
                return e;
            c.Executa();
            e.ocorrencias = c.Ocorrencias();
            e.danfes = impressora.saidas;
        }
        FbTransaction t(dm->Conexao());
        FbStatement st(t, QStringLiteral("select NFS_STS, NFS_PTC from NOTAFISCAL where NFS_COD = ?"));
        st.setParam(0, nota);
        st.execute();
        if (st.next()) {
            e.status = st.value(0).toString();
            e.protocolo = st.value(1).toString();
        }
        st.close();
        t.commit();
        dm->Desconectar();
        return e;
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/autoridadelocal-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "programa"})
            QVERIFY(QDir().mkpath(p(QString::fromLatin1(raiz))));
        qputenv("PDV_DATA_ROOT", QFile::encodeName(p(QStringLiteral("data"))));
        qputenv("PDV_USER_ROOT", QFile::encodeName(p(QStringLiteral("user"))));
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(p(QStringLiteral("docs"))));
        qputenv("PDV_PROGRAM_ROOT", QFile::encodeName(p(QStringLiteral("programa"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        // The program's folder holds what the build installs beside the program.
        QVERIFY(QFile::link(TestSupport::buildPath("PDV_PROGRAMA_NFE"), p(QStringLiteral("programa/NFe"))));
        QVERIFY(QFile::link(TestSupport::buildPath("PDV_PROGRAMA_DADOSSISTEMA"),
                            p(QStringLiteral("programa/DadosSistema"))));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco(), &erro), qPrintable(erro));

        m_autoridade.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_autoridade.start(TestSupport::buildPath("PDV_AUTORIDADE_LOCAL"),
                           {p(QStringLiteral("data")), QStringLiteral("--programa"), p(QStringLiteral("programa")),
                            QStringLiteral("--cadastra")});
        QVERIFY(m_autoridade.waitForStarted());
        QByteArray saida;
        while (!saida.contains("porta ") && m_autoridade.waitForReadyRead(60000))
            saida += m_autoridade.readAllStandardOutput();
        QVERIFY2(saida.contains("porta "), saida.constData());
        // The program's data module makes its own nfeConfig.ini; the authority writes only the component's.
        QVERIFY(!QFileInfo::exists(sistema() + QStringLiteral("nfeConfig.ini")));
    }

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
        const QVariant dof = TestSupport::valorSql(
            db,
            QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_MOD = '55' and DOF_INF = '12345678000195'"));
        const QVariant produto =
            TestSupport::valorSql(db, QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = '1001'"));
        QVERIFY(!dof.isNull() && !produto.isNull());
        // A note typed in the editor: the issuer, customer, CFOP and product the station registered.
        for (const int nota : {20, 21}) {
            TestSupport::executaSql(
                db,
                QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, "
                               "NFS_TPC, NFS_INC, NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG, NFS_ICF, "
                               "NFS_IPC, NFS_FPC, NFS_TON, NFS_TOP, NFS_DOP) values (?, ?, '1', ?, 'A', 'S', "
                               "current_date, 'CNPJ', '11222333000181', 2, '5102', '1', '1', '1', '3', '0', '1', '9', "
                               "100, 100, 'S')"),
                {nota, dof, nota + 100});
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
        const QString ca =
            TIniFile(credenciais).ReadString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), {});
        QVERIFY(QFileInfo::exists(ca));
        TIniFile(credenciais).WriteString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), QString());
        const Emissao recusada = emite(21);
        QCOMPARE(recusada.status, QStringLiteral("1"));
        QVERIFY(recusada.protocolo.isEmpty());
        QVERIFY2(!recusada.ocorrencias.isEmpty() || !mensagens.texts(MessageKind::Error).isEmpty(),
                 "a refused peer must be said");
        QVERIFY(linhasDecisoes().isEmpty());

        TIniFile(credenciais).WriteString(QStringLiteral("Credenciais"), QStringLiteral("NFE_CA_FILE"), ca);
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
        QTRY_COMPARE_WITH_TIMEOUT(linhasDecisoes().size(), 1, 5000);
        const QStringList decisao = linhasDecisoes().constFirst().split(QLatin1Char(' '));
        QCOMPARE(decisao.value(1), QStringLiteral("100"));
        QVERIFY(decisao.value(0).contains(QStringLiteral("12345678000195") + QStringLiteral("55001")));
        QStringList danfe;
        for (const ReportPage &pagina : e.danfes.constFirst().paginas)
            danfe << pagina.linhasTexto();
        QVERIFY(danfe.join(QLatin1Char('\n')).contains(decisao.value(0)));
        QFile xml(sistema() + QStringLiteral("XMLDestinatario/") + decisao.value(0) + QStringLiteral("-nfe.xml"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        // The approximate tax from the state's table the station was given: 100 x (13.45% + 18%).
        QCOMPARE(xml.readAll().count("<vTotTrib>31.45</vTotTrib>"), 2);
        QVERIFY(QFileInfo::exists(sistema() + QStringLiteral("nfeConfig.ini")));
    }

    // The branch screen's registry query is the program's NF-e component, configured for the
    // issuer as the screen does: the authority answers consCad, never a saved reply file.
    void consultaCadastroPelaAutoridade()
    {
        MessageRecorder mensagens;
        InstalaFabricas();
        auto dm = std::make_unique<TFrmDM>();
        TPropriedades::DefineCampos(dm->QryPropriedade());
        dm->Conectar(banco());
        dm->CarregaPropriedades(true);
        ServicosFiscais fiscais(*dm);
        const QVariant dof = TestSupport::valorSql(
            dm->Conexao(),
            QStringLiteral("select DOF_COD from DOCUMENTOFISCAL where DOF_MOD = '55' and DOF_INF = '12345678000195'"));
        QVERIFY(!dof.isNull());
        auto *nfe = dynamic_cast<NfeComponent *>(dm->zovNFe());
        auto *nfce = dynamic_cast<NfeComponent *>(dm->zovNFCe());
        QVERIFY(nfe && nfce);
        const LoadConfigResult configurado =
            FiscalNoteConfig(dm->Conexao(), dm->QryPropriedade(), *nfe, *nfce)
                .LoadConfig(dof.toString(), QStringLiteral("12345678000195"), QStringLiteral("SP"), QString());
        QVERIFY2(configurado, qPrintable(configurado.message()));
        const QString resposta = fiscais.consultaCadastro().ConsultarCadastro(
            QStringLiteral("11222333000181"), QStringLiteral("CNPJ"), QStringLiteral("SP"));
        QVERIFY2(resposta.contains(QStringLiteral("<retConsCad")) && resposta.contains(QStringLiteral("<cStat>111")),
                 qPrintable(resposta));
        dm->Desconectar();
    }
};

PDV_TEST_MAIN(TstAutoridadeLocal)
#include "tst_autoridadelocal.moc"
