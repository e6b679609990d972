// The NFC-e console over one fixture note: which notes the origin and emission form list, the
// automatic start, the run (denied note, deselected row, occurrences, the program's missing
// emission steps), the identification, issuer, recipient, download, totals and payment groups of
// its XML, and the program's signing and sending against the authority's stand-in.
#include <fiscal/certificado.h>
#include <fiscal/movnotafiscalnfce_rules.h>
#include <fiscal/nfe.h>

#include <core/check.h>
#include <core/fbdatabase.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/certificados/certificatestore.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

constexpr int kNotaConsole = 10;

// Emission steps that record what the run asked of them.
class NfceEmissaoGravada : public NfceEmissaoServicos {
public:
    QStringList chamadas;
    bool assina = true;
    QString ocorrencia;   // added by the situation query when set
    bool AssinaNFCe(TMovNotaFiscalNFCeRules &) override
    {
        chamadas << QStringLiteral("assina");
        return assina;
    }
    bool ValidaNFCe(TMovNotaFiscalNFCeRules &) override
    {
        chamadas << QStringLiteral("valida");
        return true;
    }
    bool EnviaNFCe(TMovNotaFiscalNFCeRules &) override
    {
        chamadas << QStringLiteral("envia");
        return true;
    }
    void ConsultaSituacaoNFCe(TMovNotaFiscalNFCeRules &console, const QString &chave) override
    {
        chamadas << QStringLiteral("consulta ") + chave;
        if (!ocorrencia.isEmpty())
            console.AdicionaOcorrencia(ocorrencia);
    }
};

const QString kSenhaCertificado = QStringLiteral("segredo-123");
const QString kAcaoAutorizacao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLote");

// The program's steps; before the send the stand-in is given its answer for the note just signed
// (its key and digest), as the authority would answer it.
class EmissaoContraSefaz : public NfceEmissaoComponente {
public:
    EmissaoContraSefaz(SefazStub &sefaz, const QString &cStatLote, const QString &cStatNota)
        : m_sefaz(sefaz), m_cStatLote(cStatLote), m_cStatNota(cStatNota) {}
    QString chave;
    QString arquivoAntigo;  // a recipient file already there, as left by an earlier answer
    bool ValidaNFCe(TMovNotaFiscalNFCeRules &console) override
    {
        const QString xml = console.XmlNFe();
        chave = nfce::GetChaveIdInfNFe(xml);
        if (!arquivoAntigo.isEmpty()) {
            QFile f(arquivoAntigo + chave + QStringLiteral("-nfce.xml"));
            if (f.open(QIODevice::WriteOnly))
                f.write(QStringLiteral("<nfeProc><protNFe><infProt><chNFe>%1</chNFe><cStat>539</cStat></infProt></protNFe></nfeProc>")
                            .arg(chave).toUtf8());
        }
        const qsizetype i = xml.indexOf(QLatin1String("<DigestValue>")) + 13;
        const QString digest = xml.mid(i, xml.indexOf(QLatin1String("</DigestValue>")) - i);
        const QString prot = m_cStatNota.isEmpty() ? QString() : QStringLiteral(
            "<protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\"><tpAmb>2</tpAmb><verAplic>RJ</verAplic><chNFe>%1</chNFe>"
            "<dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>%2</digVal><cStat>%3</cStat>"
            "<xMotivo>Resposta da nota</xMotivo></infProt></protNFe>").arg(chave, digest, m_cStatNota);
        m_sefaz.resposta(kAcaoAutorizacao, QStringLiteral(
            "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>RJ</verAplic><cStat>%1</cStat>"
            "<xMotivo>Lote processado</xMotivo><cUF>33</cUF><dhRecbto>2026-12-14T10:00:05-03:00</dhRecbto>%2</retEnviNFe>")
                                                .arg(m_cStatLote, prot));
        return NfceEmissaoComponente::ValidaNFCe(console);
    }

private:
    SefazStub &m_sefaz;
    QString m_cStatLote, m_cStatNota;
};

} // namespace

class TstMovNotaFiscalNFCeRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    TClientDataSet m_prop;
    RecordingNfeComponent m_componente;
    TzovNFCeDataSets m_ds;
    TNFe m_nfe;
    TCertificado m_certificado{QString()};
    NfceEmissaoGravada m_emissao;

    void sql(const QString &texto, const QVariantList &params = {})
    {
        FbTransaction t(*m_db);
        FbStatement st(t, texto);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        t.commit();
    }
    QVariant valor(const QString &texto)
    {
        FbTransaction t(*m_db);
        FbStatement st(t, texto);
        st.execute();
        const QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        t.commit();
        return v;
    }
    void propriedades(int cfem, int camb = 1, const QString &infa = QStringLiteral("N"))
    {
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_CFEM"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_CAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_AAMB"), ftInteger);
        m_prop.AddField(QStringLiteral("PRS_INFA"), ftString, 1);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({cfem, camb, camb, infa});
    }
    // "TABLE.COLUMN=value" on the fixture's note, issuer or customer; "<null>" for null.
    void ajusta(const QStringList &ajustes)
    {
        static const QHash<QString, QString> chaves = {
            {QStringLiteral("NOTAFISCAL"), QStringLiteral("NFS_COD = 10")},
            {QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("DOF_COD = 2")},
            {QStringLiteral("CLIENTE"), QStringLiteral("CLI_TIP = 'F'")},
            {QStringLiteral("OPERACAOCOMERCIAL"), QStringLiteral("OPC_COD = 1")},
        };
        for (const QString &a : ajustes) {
            const qsizetype ponto = a.indexOf(QLatin1Char('.'));
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            const QString tabela = a.left(ponto);
            const QString v = a.mid(igual + 1);
            sql(QStringLiteral("update %1 set %2 = ? where %3").arg(tabela, a.mid(ponto + 1, igual - ponto - 1), chaves.value(tabela)),
                {v == QLatin1String("<null>") ? QVariant() : QVariant(v)});
        }
    }
    NfceConsoleServicos servicos(NfceEmissaoServicos *emissao = nullptr)
    {
        NfceConsoleServicos s;
        s.componente = &m_componente;
        s.dataSets = &m_ds;
        s.nfe = &m_nfe;
        s.certificado = &m_certificado;
        s.emissao = emissao ? emissao : &m_emissao;
        s.versaoPrograma = QStringLiteral("25.013.65");
        return s;
    }
    std::unique_ptr<TMovNotaFiscalNFCeRules> console(const QString &origem, NfceEmissaoServicos *emissao = nullptr)
    {
        auto c = std::make_unique<TMovNotaFiscalNFCeRules>(*m_db, m_prop, servicos(emissao), origem,
                                                           QString::number(kNotaConsole), false);
        c->AbreLista();
        return c;
    }
    // The console over the fixture, the configuration's boxes about missing kit files left out.
    std::unique_ptr<TMovNotaFiscalNFCeRules> abre(MessageRecorder &mensagens, const QString &origem,
                                                  NfceEmissaoServicos *emissao = nullptr)
    {
        auto c = console(origem, emissao);
        mensagens.clear();
        return c;
    }
    QString campo(const char *nome) { return m_ds.Campo(QLatin1String(nome)).AsString(); }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/nfceconsole-XXXXXX"));
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("nfce.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        // The NFC-e installed in the data folder, so the console configures its component.
        QVERIFY(QDir().mkpath(TSistema::GetInstance()->GetPathData() + QStringLiteral("NFCe")));
        m_ds.SetVersaoEsquema(int(nfce::pl_009o));
        m_ds.SetXMLDicionario(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));

        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3304557, 'RIO DE JANEIRO', 'RJ', 3304557) matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (1, 1058, 'BRASIL') matching (PAI_COD)"));
        sql(QStringLiteral("update or insert into PAIS (PAI_COD, PAI_IBG, PAI_NOM) values (2, 1600, 'CHINA') matching (PAI_COD)"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_RAZ, DOF_NMF, DOF_END, "
                           "DOF_NRO, DOF_BAI, DOF_CEP, DOF_DDD, DOF_FON, DOF_INE, DOF_MUN, DOF_TPC, DOF_CER) values (2, '12345678000195', "
                           "'65', '1', 41, 'LOJA DA PRAÇA LTDA', 'LOJA \"PRAÇA\"', 'RUA DAS FLORES', '120', 'CENTRO', '2004002', "
                           "'21', '2222-333', '86.123.456', 3304557, '0', 'LOJA DA PRACA')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_NRO, CLI_BAI, CLI_CEP, CLI_DDD, "
                           "CLI_FON, CLI_MUN, CLI_PAS, CLI_EMA) values ('F', '12345678909', 'MARIA D''AVILA', 'RUA B', '45', "
                           "'TIJUCA', '20510-000', '21', '988887777', 3304557, 1, 'maria@exemplo.com.br')"));
        sql(QStringLiteral("insert into CFOP (CFO_COD, CFO_NOM) values ('5102', 'VENDA DE MERCADORIA ADQUIRIDA')"));
        sql(QStringLiteral("update or insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_NOM, OPC_GNO) values "
                           "(1, 'VENDA', 'VENDA A CONSUMIDOR', 'O') matching (OPC_COD)"));
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, NFS_INC, "
                           "NFS_OPC, NFS_CFO, NFS_STS, NFS_TGN, NFS_FIN, NFS_REG) values (10, 2, '001', 'A', 'S', "
                           "'2024-05-10', 'F', '12345678909', 1, '5102', '1', '1', '1', '1')"));
    }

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
                QStringLiteral("OPERACAOCOMERCIAL.OPC_GNO=O")});
        m_componente.certificados = {QStringLiteral("LOJA DA PRACA")};
        m_componente.SetNomeCertificado(QStringLiteral("LOJA DA PRACA"));
        m_emissao = NfceEmissaoGravada();
    }

    void listagem_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<int>("cfem");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("geracao");
        QTest::addColumn<bool>("listada");

        QTest::newRow("digitação, emissão normal") << "1" << 1 << "1" << "1" << true;
        QTest::newRow("autorizada, emissão normal") << "1" << 1 << "3" << "1" << true;
        QTest::newRow("contingência: autorizada em emissão normal fica de fora") << "1" << 2 << "3" << "1" << false;
        QTest::newRow("contingência: autorizada em contingência") << "1" << 2 << "3" << "2" << true;
        QTest::newRow("contingência: rejeitada em emissão normal") << "3" << 2 << "2" << "1" << true;
        QTest::newRow("contingência: denegada fica de fora") << "2" << 2 << "7" << "2" << false;
        QTest::newRow("origem sem nota lista todas as abertas") << "0" << 1 << "3" << "1" << true;
    }
    void listagem()
    {
        QFETCH(QString, origem);
        QFETCH(int, cfem);
        QFETCH(QString, status);
        QFETCH(QString, geracao);
        QFETCH(bool, listada);
        propriedades(cfem);
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=") + status, QStringLiteral("NOTAFISCAL.NFS_TGN=") + geracao});
        MessageRecorder mensagens;
        auto c = abre(mensagens, origem);
        QCOMPARE(!c->CDSNota().IsEmpty(), listada);
        if (listada) {
            QCOMPARE(c->CDSNota().FieldByName(QStringLiteral("SELECAO"))->AsString(), QStringLiteral("S"));
            QCOMPARE(c->CDSNota().FieldByName(QStringLiteral("NFS_COD"))->AsInteger(), kNotaConsole);
        }
        QCOMPARE(c->Titulo(), cfem == 2 ? QStringLiteral("Geração e Impressão da NFC-e em Contingência Off-Line")
                                        : QStringLiteral("Geração e Impressão da NFC-e"));
        QCOMPARE(c->ProtocoloVisivel(), cfem == 1);
    }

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
        c->AdicionaOcorrencia(QStringLiteral("erro de campo"));
        QVERIFY(!c->IniciaAutomaticamente());
    }

    void denegadaNaoRoda()
    {
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=7")});
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QCOMPARE(c->Executa(), TMovNotaFiscalNFCeRules::FimExecucao::Recusada);
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Não é permitido imprimir Nota fiscal Denegada, Favor Verificar!")});
        QVERIFY(m_emissao.chamadas.isEmpty());
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), 0);
    }

    void execucao_data()
    {
        QTest::addColumn<bool>("selecionada");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("chamadas");
        QTest::newRow("todas emitidas: fecha") << true << "" << int(TMovNotaFiscalNFCeRules::FimExecucao::SemOcorrencias) << 4;
        QTest::newRow("uma ocorrência: fica aberta")
            << true << "Rejeição: 539" << int(TMovNotaFiscalNFCeRules::FimExecucao::ComOcorrencias) << 4;
        QTest::newRow("desmarcada: nenhum passo") << false << "" << int(TMovNotaFiscalNFCeRules::FimExecucao::SemOcorrencias) << 0;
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
        if (!selecionada)
            c->AlternaSelecao();
        QCOMPARE(int(c->Executa()), fim);
        QCOMPARE(m_emissao.chamadas.size(), chamadas);
        QCOMPARE(c->Ocorrencias(), ocorrencia.isEmpty() ? QStringList() : QStringList{ocorrencia});
        if (chamadas) {
            const QString chave = m_emissao.chamadas.last().mid(9);
            QCOMPARE(chave.size(), 44);
            QVERIFY(chave.startsWith(QStringLiteral("33")));
        } else {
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

    // F9 with the program's steps over the real component, against the authority's stand-in.
    void envioContraSefaz_data()
    {
        QTest::addColumn<int>("cfem");
        QTest::addColumn<QString>("cStatLote");
        QTest::addColumn<QString>("cStatNota");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tgn");
        QTest::addColumn<bool>("ocorrencias");
        QTest::addColumn<bool>("arquivoAntigo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("autorizada 100") << 1 << "104" << "100" << "3" << "1" << false << false << "";
        QTest::newRow("rejeitada 539") << 1 << "104" << "539" << "1" << "1" << true << false << "";
        // The lot's 539 with a file named after the key is no authorisation unless its protocol says so.
        QTest::newRow("539 com arquivo que não autoriza") << 1 << "539" << "" << "1" << "1" << true << true << "";
        QTest::newRow("denegada 301 sem o arquivo") << 1 << "104" << "301" << "1" << "1" << false << false
                                                    << "Xml da nota fiscal Denegada não encontrado, Favor verificar!";
        QTest::newRow("contingência não envia") << 2 << "" << "" << "3" << "2" << false << false << "";
    }
    void envioContraSefaz()
    {
        QFETCH(int, cfem);
        QFETCH(QString, cStatLote);
        QFETCH(QString, cStatNota);
        QFETCH(QString, status);
        QFETCH(QString, tgn);
        QFETCH(bool, ocorrencias);
        QFETCH(bool, arquivoAntigo);
        QFETCH(QString, erro);
        propriedades(cfem, 2);
        sql(QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, NFE_XML, NFE_ARX) values (10, null, 'velho') matching (NFE_NFS)"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_NRO=77")});
        QString erroCertificado;
        QDir().mkpath(CertificateStore::defaultFolder());
        QVERIFY2(TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA DA PRACA"),
                                         QStringLiteral("LOJA DA PRACA LTDA:12345678000195"), kSenhaCertificado, &erroCertificado),
                 qPrintable(erroCertificado));
        SefazStub sefaz;
        QVERIFY(sefaz.start());
        EmissaoContraSefaz emissao(sefaz, cStatLote, cStatNota);
        nfce::TzovNFCe componente;
        NfceConsoleServicos s = servicos(&emissao);
        s.componente = &componente;
        MessageRecorder mensagens;
        TMovNotaFiscalNFCeRules c(*m_db, m_prop, s, QStringLiteral("1"), QString::number(kNotaConsole), false);
        c.AbreLista();
        const QString pasta = m_dir->filePath(QStringLiteral("envio/"));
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
        componente.SetDiretorioLog(pasta + QStringLiteral("xmldest/"));
        componente.SetDiretorioLogErro(pasta + QStringLiteral("erro/"));
        componente.SetDiretorioXmlDestinatario(pasta + QStringLiteral("xmldest/"));
        componente.ArquivoCA = sefaz.certificatePath();
        componente.SenhaCertificado = kSenhaCertificado;
        componente.SetNomeCertificadoTexto(QStringLiteral("LOJA DA PRACA"));
        componente.DanfceSettings().SetTokenNFCe(QStringLiteral("CSC-DE-TESTE-0123456789"));
        componente.DanfceSettings().SetIdTokenNFCe(QStringLiteral("000001"));
        mensagens.clear();
        if (arquivoAntigo)
            emissao.arquivoAntigo = pasta + QStringLiteral("xmldest/");

        const int posts = int(sefaz.requests().size());
        if (status == QLatin1String("3"))  // the DANFCE printing that follows is not built yet
            QVERIFY_THROWS_EXCEPTION(ServicoAusente, c.Executa());
        else
            c.Executa();
        QCOMPARE(mensagens.texts(MessageKind::Error), erro.isEmpty() ? QStringList() : QStringList{erro});
        QCOMPARE(int(sefaz.requests().size()) - posts, cfem == 1 ? 1 : 0);
        QCOMPARE(valor(QStringLiteral("select NFS_STS from NOTAFISCAL where NFS_COD = 10")).toString(), status);
        QCOMPARE(valor(QStringLiteral("select NFS_TGN from NOTAFISCAL where NFS_COD = 10")).toString(), tgn);
        QCOMPARE(c.Ocorrencias().isEmpty(), !ocorrencias);
        const QString xml = valor(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = 10")).toString();
        if (cfem == 2) {
            QVERIFY(xml.contains(QLatin1String("<Signature")) && !xml.contains(QLatin1String("<protNFe")));
        } else if (status == QLatin1String("3")) {
            QVERIFY2(xml.contains(QLatin1String("<nfeProc")) && xml.contains(emissao.chave), qPrintable(xml.left(200)));
            QCOMPARE(valor(QStringLiteral("select NFS_PTC from NOTAFISCAL where NFS_COD = 10")).toString(), QStringLiteral("135260000000001"));
            QVERIFY(valor(QStringLiteral("select NFE_ARX from NOTAFISCALNFE where NFE_NFS = 10")).toString().isEmpty());
        } else {
            QVERIFY(xml.isEmpty());
            if (ocorrencias)
                QVERIFY2(c.Ocorrencias().join(QLatin1Char('\n')).contains(QLatin1String("539")), qPrintable(c.Ocorrencias().join(QLatin1Char('\n'))));
        }
        QVERIFY(valor(QStringLiteral("select NFE_XMC from NOTAFISCALNFE where NFE_NFS = 10")).isNull());
    }

    void classificacaoDaDenegacao_data()
    {
        QTest::addColumn<int>("cStat");
        QTest::addColumn<bool>("denegada");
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
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("parcelas");  // "due date;type;integration;brand;authorisation;amount"
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::newRow("dinheiro no dia, sem troco")
            << QStringList{"NOTAFISCAL.NFS_TOP=100", "NOTAFISCAL.NFS_DES=10", "NOTAFISCAL.NFS_ACR=5", "NOTAFISCAL.NFS_VLD=2",
                           "NOTAFISCAL.NFS_TON=97", "NOTAFISCAL.NFS_TRC=0"}
            << QStringList{"2024-05-10;01;;;;97"}
            << QStringList{"<vProd>105.00</vProd>", "<vDesc>10.00</vDesc>", "<vOutro>7.00</vOutro>", "<vNF>97.00</vNF>",
                           "<indPag>0</indPag><tPag>01</tPag><vPag>97.00</vPag>", "<modFrete>9</modFrete>"}
            << QStringList{"<vTroco>", "<tpIntegra>"};
        QTest::newRow("a prazo com troco")
            << QStringList{"NOTAFISCAL.NFS_TON=50", "NOTAFISCAL.NFS_TRC=20"} << QStringList{"2024-06-10;05;;;;50"}
            << QStringList{"<indPag>1</indPag><tPag>05</tPag><vPag>50.00</vPag>", "<vTroco>20.00</vTroco>"} << QStringList{};
        QTest::newRow("cartão não integrado")
            << QStringList{} << QStringList{"2024-05-10;03;2;VISA;AUT1;30"}
            << QStringList{"<tPag>03</tPag><vPag>30.00</vPag><card><tpIntegra>2</tpIntegra>"} << QStringList{"<tBand>", "<cAut>"};
        QTest::newRow("cartão integrado") << QStringList{} << QStringList{"2024-05-10;04;1;02;AUT9;30"}
                                          << QStringList{"<tpIntegra>1</tpIntegra>", "<cAut>AUT9</cAut>"} << QStringList{};
        QTest::newRow("devolução paga como sem pagamento")
            << QStringList{"NOTAFISCAL.NFS_FIN=4"} << QStringList{"2024-05-10;01;;;;30"} << QStringList{"<tPag>90</tPag>"} << QStringList{};
        QTest::newRow("textos da nota") << QStringList{"NOTAFISCAL.NFS_OB1=Troca em 30 dias", "NOTAFISCAL.NFS_OBS=Obrigado"}
                                        << QStringList{} << QStringList{"<infCpl>Troca em 30 dias"} << QStringList{};
    }
    void totaisEPagamentos()
    {
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, parcelas);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        ajusta(ajustes);
        int nro = 0;
        for (const QString &p : parcelas) {
            const QStringList c = p.split(QLatin1Char(';'));
            sql(QStringLiteral("insert into NOTAFISCALPARCELAS (NFP_NFS, NFP_NRO, NFP_DTV, NFP_NFE, NFP_INT, NFP_BDC, NFP_AUT, NFP_VLR) "
                               "values (10, ?, ?, ?, ?, ?, ?, ?)"),
                {++nro, c.at(0), c.at(1), c.at(2).isEmpty() ? QVariant() : QVariant(c.at(2)), c.at(3), c.at(4), c.at(5)});
        }
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QVERIFY(c->GeraXmlNFCe());
        const QString xml = c->XmlNFe();
        for (const QString &t : presentes)
            QVERIFY2(xml.contains(t), qPrintable(t + QStringLiteral("\n") + xml.mid(xml.indexOf(QLatin1String("<total>")))));
        for (const QString &t : ausentes)
            QVERIFY2(!xml.contains(t), qPrintable(t));
        sql(QStringLiteral("delete from NOTAFISCALPARCELAS where NFP_NFS = 10"));
        ajusta({QStringLiteral("NOTAFISCAL.NFS_FIN=1"), QStringLiteral("NOTAFISCAL.NFS_OB1=<null>"), QStringLiteral("NOTAFISCAL.NFS_OBS=<null>")});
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
        m_componente.certificados.clear();
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        QCOMPARE(c->Executa(), TMovNotaFiscalNFCeRules::FimExecucao::Recusada);
        QCOMPARE(mensagens.texts(MessageKind::Warning), QStringList{QStringLiteral("Nenhum Certificado Instalado, Favor Verificar!")});
        QVERIFY(m_emissao.chamadas.isEmpty());
    }

    void notaJaAutorizadaNaoPedeCertificadoNemRefazXml()
    {
        ajusta({QStringLiteral("NOTAFISCAL.NFS_STS=3"), QStringLiteral("NOTAFISCAL.NFS_PTC=133240000012345")});
        m_componente.certificados.clear();
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        c->SetXmlNFe(QStringLiteral("<anterior/>"));
        QCOMPARE(c->Executa(), TMovNotaFiscalNFCeRules::FimExecucao::SemOcorrencias);
        QVERIFY(mensagens.shown().isEmpty());
        QCOMPARE(c->XmlNFe(), QStringLiteral("<anterior/>"));
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), 0);
        QCOMPARE(m_emissao.chamadas.size(), 4);
    }

    void codigoNumericoGuardado()
    {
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
        QCOMPARE(outra->CDSNota().FieldByName(QStringLiteral("NFS_CHA"))->AsString().left(43), chave.left(43));
        QCOMPARE(valor(QStringLiteral("select NFS_CNF from NOTAFISCAL where NFS_COD = 10")).toInt(), codigo);
    }

    void reenvioNaoRefaz_data()
    {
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
        c->SetXmlNFe(QStringLiteral("<anterior/>"));
        QSignalSpy status(c.get(), &TMovNotaFiscalNFCeRules::statusChanged);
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
        QTest::newRow("documento guardado com pontuação")
            << 1 << 1
            << QStringList{QStringLiteral("CLIENTE.CLI_INF=123.456.789-09x"), QStringLiteral("NOTAFISCAL.NFS_INC=123.456.789-09x")}
            << QStringList{QStringLiteral("CPF_E03="), QStringLiteral("CNPJ_E02="), QStringLiteral("xNome_E04=MARIA DAVILA")};
        QTest::newRow("cliente estrangeiro") << 1 << 1 << QStringList{QStringLiteral("CLIENTE.CLI_PAS=2")}
                                             << QStringList{QStringLiteral("CPF_E03="), QStringLiteral("cPais_E14=1600"),
                                                            QStringLiteral("xPais_E15=CHINA")};
        QTest::newRow("consumidor digitado com pontuação")
            << 1 << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_INC=<null>"), QStringLiteral("NOTAFISCAL.NFS_NFP=123.456.789-09")}
            << QStringList{QStringLiteral("CPF_E03=12345678909"), QStringLiteral("xNome_E04="), QStringLiteral("indIEDest_E16a=9"),
                           QStringLiteral("xLgr_E06=")};
        QTest::newRow("sem destinatário") << 1 << 1 << QStringList{QStringLiteral("NOTAFISCAL.NFS_INC=<null>")}
                                          << QStringList{QStringLiteral("CPF_E03="), QStringLiteral("indIEDest_E16a=")};
        QTest::newRow("contador igual ao cliente") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=12345678909")}
                                                   << QStringList{QStringLiteral("CPF_GA03="), QStringLiteral("CNPJ_GA02=")};
        QTest::newRow("contador com CPF") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=98765432100")}
                                          << QStringList{QStringLiteral("CPF_GA03=98765432100"), QStringLiteral("CNPJ_GA02=")};
        QTest::newRow("contador com CNPJ") << 1 << 1 << QStringList{QStringLiteral("DOCUMENTOFISCAL.DOF_CNA=11222333000181")}
                                           << QStringList{QStringLiteral("CNPJ_GA02=11222333000181"), QStringLiteral("CPF_GA03=")};
    }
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
        QSignalSpy status(c.get(), &TMovNotaFiscalNFCeRules::statusChanged);
        QVERIFY(c->GeraXmlNFCe());
        for (const QString &e : esperado) {
            const qsizetype igual = e.indexOf(QLatin1Char('='));
            QCOMPARE(campo(qPrintable(e.left(igual))), e.mid(igual + 1));
        }
        QCOMPARE(status.first().first().toString(), QStringLiteral("---> Inicia a geração do XML"));
        QCOMPARE(status.last().first().toString(), QStringLiteral("<--- Arquivo XML da Nota Fiscal Gerado com Sucesso!"));
        static const QRegularExpression dataHora(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}-03:00$"));
        QVERIFY2(dataHora.match(campo("dhEmi_B09")).hasMatch(), qPrintable(campo("dhEmi_B09")));
        const QString chave = c->CDSNota().FieldByName(QStringLiteral("NFS_CHA"))->AsString();
        const QString epec = TSistema::GetInstance()->GetPathDataSistemaXMLDestinatario() + chave + QStringLiteral("-EPEC.xml");
        QCOMPARE(QFile::exists(epec), cfem == 2);
        if (cfem == 2) {
            QCOMPARE(campo("dhCont_B28").right(6), QStringLiteral("-03:00"));
            QFile f(epec);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()), c->XmlNFe());
        }
    }

    void informacaoFiscalDaNota()
    {
        MessageRecorder mensagens;
        auto c = abre(mensagens, QStringLiteral("1"));
        c->GravaNotaFiscalInf(7);
        c->GravaNotaFiscalInf(7);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALINF where NIF_NFS = 10 and NIF_TIF = 7")).toInt(), 1);
        sql(QStringLiteral("delete from NOTAFISCALINF"));
        // A write the database refuses (no note under the cursor) leaves no trace and goes on.
        TMovNotaFiscalNFCeRules vazio(*m_db, m_prop, servicos(), QStringLiteral("1"), QStringLiteral("999"), false);
        vazio.AbreLista();
        QVERIFY(vazio.CDSNota().IsEmpty());
        vazio.GravaNotaFiscalInf(7);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALINF")).toInt(), 0);
    }

    void notaPorExtenso()
    {
        QCOMPARE(TMovNotaFiscalNFCeRules::Nota(QStringLiteral("1"), QString(), QStringLiteral("42")),
                 QStringLiteral("Série.: 1   Num.: 42"));
        QCOMPARE(TMovNotaFiscalNFCeRules::Nota(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("42")),
                 QStringLiteral("Série.: 1   Sub Série.: 2   Num.: 42"));
    }
};

PDV_TEST_MAIN(TstMovNotaFiscalNFCeRules)
#include "tst_movnotafiscalnfce_rules.moc"
