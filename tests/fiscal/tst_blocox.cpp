// The Bloco X driver's monthly stock cycle on a real database: the documents owed built from the
// stock at their reference date, stored, transmitted to the reception service's stand-in and
// followed up, the receipts list, the product check and the warning about pending documents.
#include <fiscal/blocox.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/recepcaoblocox.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

class TstBlocoX : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<StubServer> m_stub;
    std::unique_ptr<RecepcaoBlocoX> m_recepcao;
    TClientDataSet m_prop;
    TInformacaoFilial m_filial;
    TArquivoAuxiliar m_auxiliar;
    QString m_serie;
    QStringList m_ocorrencias;
    QDateTime m_agora;

    void sql(const QString &texto, const QVariantList &p = {}) { TestSupport::executaSql(*m_db, texto, p); }
    QVariant valor(const QString &texto, const QVariantList &p = {}) { return TestSupport::valorSql(*m_db, texto, p); }
    void propriedade(const char *cod, const char *coluna, const QVariant &v)
    {
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, %1) values (?, ?)").arg(QLatin1String(coluna)),
            {QString::fromLatin1(cod), v});
    }
    TBlocoX driver()
    {
        BlocoXServicos s;
        s.mostraOcorrencias = [this](const QStringList &l) { m_ocorrencias << l; };
        s.agora = [this] { return m_agora; };
        s.certificados = CertificateStore(m_dir->filePath(QStringLiteral("certificados")));
        s.caFile = m_stub->certificatePath();
        s.urlProducao = QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port());
        s.urlHomologacao = s.urlProducao;
        return TBlocoX(*m_db, m_prop, m_filial, m_auxiliar, m_dir->filePath(QStringLiteral("dados")), s);
    }
    QStringList meses()
    {
        QStringList l;
        FbTransaction t(*m_db);
        FbStatement st(t, QStringLiteral("select ETQ_MES from ESTOQUEPAF order by ETQ_MES"));
        st.execute();
        while (st.next())
            l << st.value(0).toString();
        return l;
    }
    static QByteArray conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/blx-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams cp;
        cp.database = banco;
        m_db->attach(cp);

        const QString pasta = m_dir->filePath(QStringLiteral("certificados"));
        QDir().mkpath(pasta);
        QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:11222333000181"),
                                         QStringLiteral("segredo-1"), &erro),
                 qPrintable(erro));
        QFile::remove(pasta + QStringLiteral("/LOJA-legacy.p12"));
        CertificateInfo info;
        QVERIFY(CertificateStore(pasta).read(QStringLiteral("LOJA"), "segredo-1", &info, &erro));
        m_serie = info.serie;

        m_stub = std::make_unique<StubServer>(StubServer::Mode::Https);
        m_stub->setMaxLifetime(240000);
        m_recepcao = std::make_unique<RecepcaoBlocoX>(*m_stub);
        QVERIFY2(m_stub->start(), qPrintable(m_stub->errorString()));
        m_recepcao->setProducao(QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port()));

        m_prop.Close();
        m_prop.ClearFields();
        for (const char *c : {"PRS_CFBX", "PRS_SCBX", "PRS_CCBX"})
            m_prop.AddField(QString::fromLatin1(c), ftString, 50);
        m_prop.CreateDataSet();
        m_prop.Append();
        m_prop.FieldByName(QStringLiteral("PRS_CFBX"))->SetAsString(m_serie);
        m_prop.FieldByName(QStringLiteral("PRS_SCBX"))->SetAsString(QStringLiteral("segredo-1"));
        m_prop.FieldByName(QStringLiteral("PRS_CCBX"))->SetAsString(QStringLiteral("123456789012345"));
        m_prop.Post();
        m_filial = TInformacaoFilial();
        m_filial.CNPJFilial = QStringLiteral("11222333000181");
        m_filial.InscricaoEstadual = QStringLiteral("255123456");
        m_filial.RazaoSocial = QStringLiteral("LOJA DE ROUPAS LTDA");
        m_auxiliar = TArquivoAuxiliar();
        m_auxiliar.Aplicativo = QStringLiteral("Vezidazozo");
        m_auxiliar.RazaoSocialZelto = QStringLiteral("ZELTO SISTEMAS LTDA");
        m_auxiliar.CNPJZelto = QStringLiteral("99888777000166");
        m_auxiliar.NumeroSerie = QStringLiteral("BE091010100011234567");
        m_ocorrencias.clear();
        m_agora = QDateTime(QDate(2024, 3, 10), QTime(10, 0));

        propriedade("PRS_BLCX", "PRP_CHA", QStringLiteral("S"));
        propriedade("PRS_AMBX", "PRP_CHA", QStringLiteral("1"));
        propriedade("PRS_DOBX", "PRP_DTA", QDate(2023, 6, 15));
        propriedade("PRS_TOBX", "PRP_INT", 20000);
    }
    void cleanup()
    {
        m_stub.reset();
        m_recepcao.reset();
        m_db.reset();
        m_dir.reset();
    }

    // From an empty table: the December of the obligation's first year and the previous month are
    // owed; the start-up run sends December, the menu run the previous month. Each document holds
    // the stock of its reference date, fractions kept.
    void cicloDoEstoque()
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM, PRO_VLR, "
                           "PRO_QTD) values (1, 'CAM01', 'CAMISA', 'UN', 'T', 17, 59.9, 2.5)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_VLR, PRO_QTD) "
                           "values (2, 'BON01', 'BONE', 'UN', 'F', 19.9, 4)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_VLR, PRO_QTD) "
                           "values (3, 'MEI01', 'MEIA', 'PR', 'F', 9.9, 0)"));
        // The caps sold out in January: held at the end of December, not at the end of February.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (1, 1, 'S', "
                           "'2024-01-10')"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE) "
                           "values (1, 1, 2, 'S', 4, '2024-01-10')"));
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 2")).toDouble(), 0.0);

        MessageRecorder mensagens;
        TBlocoX b = driver();
        QVERIFY(b.VerificaEstoque(false));
        QCOMPARE(meses(), (QStringList{"202312", "202402"}));
        const QString dezembro = QDir(b.PastaEstoque()).filePath(QStringLiteral("Estoque Mensal 122023.xml"));
        const QString fevereiro = QDir(b.PastaEstoque()).filePath(QStringLiteral("Estoque Mensal 022024.xml"));
        QVERIFY(b.PastaEstoque().endsWith(QStringLiteral("/dados/Arquivos - Estoque Mensal")));
        QCOMPARE(valor(QStringLiteral("select ETQ_FILE from ESTOQUEPAF where ETQ_MES = '202312'")).toByteArray(),
                 conteudo(dezembro));
        QCOMPARE(valor(QStringLiteral("select ETQ_FILE from ESTOQUEPAF where ETQ_MES = '202402'")).toByteArray(),
                 conteudo(fevereiro));

        const QString xDez = QString::fromLatin1(conteudo(dezembro));
        QVERIFY(xDez.contains(QStringLiteral("<DataReferencia>2023-12-31</DataReferencia>")));
        QVERIFY2(xDez.contains(QStringLiteral("<Descricao>CAMISA</Descricao>")), qPrintable(xDez));
        QVERIFY(xDez.contains(QStringLiteral("<Quantidade>2,500</Quantidade>")));
        QVERIFY(xDez.contains(QStringLiteral("<Descricao>BONE</Descricao>")));
        QVERIFY(xDez.contains(QStringLiteral("<Quantidade>4,000</Quantidade>")));
        QVERIFY(!xDez.contains(QStringLiteral("MEIA")));
        const QString xFev = QString::fromLatin1(conteudo(fevereiro));
        QVERIFY(xFev.contains(QStringLiteral("<DataReferencia>2024-02-29</DataReferencia>")));
        QVERIFY(xFev.contains(QStringLiteral("<Descricao>CAMISA</Descricao>")));
        QVERIFY(!xFev.contains(QStringLiteral("BONE")));

        QList<RecepcaoBlocoX::Arquivo> recebidos = m_recepcao->arquivos();
        QCOMPARE(recebidos.size(), 1);
        QCOMPARE(recebidos.first().tipo, QStringLiteral("Estoque"));
        QCOMPARE(recebidos.first().dataReferencia, QDate(2023, 12, 31));
        QCOMPARE(recebidos.first().ie, QStringLiteral("255123456"));
        const QString reciboDez = recebidos.first().recibo;
        QCOMPARE(valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202312'")).toString(),
                 reciboDez);
        QCOMPARE(valor(QStringLiteral("select ETQ_DHT from ESTOQUEPAF where ETQ_MES = '202312'")).toDateTime(),
                 m_agora);
        QVERIFY(valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202402'")).isNull());
        QCOMPARE(conteudo(QDir(b.PastaRecibos()).filePath(QStringLiteral("ReciboEstoque.txt"))),
                 ("Recibo 202312: " + reciboDez + "\r\n").toLatin1());
        QVERIFY(mensagens.texts(MessageKind::Information).isEmpty());

        // The service accepted December; the menu run sends February and follows December up.
        m_recepcao->processa(reciboDez, 1);
        QVERIFY(driver().VerificaEstoque(true));
        recebidos = m_recepcao->arquivos();
        QCOMPARE(recebidos.size(), 2);
        QCOMPARE(recebidos.last().dataReferencia, QDate(2024, 2, 29));
        QCOMPARE(valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202402'")).toString(),
                 recebidos.last().recibo);
        QCOMPARE(valor(QStringLiteral("select ETQ_STS from ESTOQUEPAF where ETQ_MES = '202312'")).toInt(), 1);
        QCOMPARE(meses(), (QStringList{"202312", "202402"}));
        // The list keeps the December receipts only.
        QCOMPARE(conteudo(QDir(b.PastaRecibos()).filePath(QStringLiteral("ReciboEstoque.txt"))),
                 ("Recibo 202312: " + reciboDez + "\r\n").toLatin1());
    }

    // Before the obligation, or with the switch off, nothing is owed and nothing is sent; the
    // product check and the folders come first all the same.
    void foraDaObrigacao_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QDateTime>("agora");
        QTest::newRow("desligado") << "N" << QDateTime(QDate(2024, 3, 10), QTime(10, 0));
        QTest::newRow("antes do inicio") << "S" << QDateTime(QDate(2023, 6, 14), QTime(23, 0));
    }
    void foraDaObrigacao()
    {
        QFETCH(QString, chave);
        QFETCH(QDateTime, agora);
        propriedade("PRS_BLCX", "PRP_CHA", chave);
        m_agora = agora;
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (1, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        TBlocoX b = driver();
        QVERIFY(b.VerificaEstoque(false));
        QVERIFY(QFileInfo(b.PastaEstoque()).isDir());
        QVERIFY(QFileInfo(b.PastaRecibos()).isDir());
        QVERIFY(meses().isEmpty());
        QVERIFY(m_stub->requests().isEmpty());
    }

    // A product without unit stops the cycle before anything is built or sent, listed with its code
    // and name.
    void produtoSemUnidade()
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (1, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD) values (2, 'BON01', 'BONE', 1)"));
        QVERIFY(!driver().VerificaEstoque(false));
        QCOMPARE(m_ocorrencias.size(), 1);
        QVERIFY(m_ocorrencias.first().startsWith(QStringLiteral("Erro: Produto BON01 - BONE")));
        QVERIFY(m_ocorrencias.first().endsWith(QStringLiteral(" sem unidade informada!")));
        QVERIFY(meses().isEmpty());
        QVERIFY(m_stub->requests().isEmpty());
    }

    // December documents the service will not take stay without receipt and owed: four of them give
    // the warning with the blocking paragraph.
    void pendentesSemRecibo()
    {
        for (const char *mes : {"202012", "202112", "202212", "202312"})
            sql(QStringLiteral("insert into ESTOQUEPAF (ETQ_MES, ETQ_FILE) values (?, ?)"),
                {QString::fromLatin1(mes), QByteArray("<Estoque>incompleto</Estoque>")});
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (1, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        MessageRecorder mensagens;
        QVERIFY(driver().VerificaEstoque(false));
        QVERIFY(!m_recepcao->recusas().isEmpty());
        QVERIFY(m_recepcao->arquivos().isEmpty());
        QCOMPARE(valor(QStringLiteral("select count(*) from ESTOQUEPAF where ETQ_REC is null")).toInt(), 5);
        const QStringList avisos = mensagens.texts(MessageKind::Information);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first(), TBlocoX::AvisoPendencias(4));
        QVERIFY(avisos.first().startsWith(QStringLiteral("HÁ 4 ARQUIVOS")));
        QVERIFY(avisos.first().contains(QStringLiteral("A PARTIR DA 5ª TRANSMISSÃO PENDENTE")));
    }

    void avisoPendencias_data()
    {
        QTest::addColumn<int>("pendentes");
        QTest::addColumn<QString>("fim");
        QTest::newRow("nenhum") << 0 << QString();
        QTest::newRow("um") << 1 << QStringLiteral("MMAAAA\u2019. ");
        QTest::newRow("dois") << 2
                              << QStringLiteral("\r\rVERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
        QTest::newRow("tres") << 3
                              << QStringLiteral("\r\rVERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
        QTest::newRow("quatro") << 4
                                << QStringLiteral("TRANSMISSÕES SEREM REALIZADAS. VERIFIQUE URGENTEMENTE COM O "
                                                  "FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
    }
    void avisoPendencias()
    {
        QFETCH(int, pendentes);
        QFETCH(QString, fim);
        const QString m = TBlocoX::AvisoPendencias(pendentes);
        QVERIFY2(m.endsWith(fim), qPrintable(m));
        QCOMPARE(m.isEmpty(), pendentes == 0);
        if (pendentes > 0)
            QVERIFY(m.startsWith(QStringLiteral("HÁ %1 ARQUIVOS COM INFORMAÇÕES DO ESTOQUE MENSAL").arg(pendentes)));
    }

    void nomeDoArquivo()
    {
        QCOMPARE(TBlocoX::NomeArquivoEstoque(QStringLiteral("202402")), QStringLiteral("Estoque Mensal 022024.xml"));
    }
};

PDV_TEST_MAIN(TstBlocoX)
#include "tst_blocox.moc"
