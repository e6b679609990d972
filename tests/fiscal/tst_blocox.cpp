// The Bloco X driver's monthly stock cycle on a real database: the documents owed built from the
// stock at their reference date, stored, transmitted to the reception service's stand-in and
// followed up, the receipts list, the product check and the warning about pending documents; the
// Z-reduction documents with each coupon's discount and surcharge spread over its items.
#include <core/log.h>
#include <fiscal/blocox/blocox.h>
#include <fiscal/blocox/pdvblocox.h>
#include <fiscal/blocox/pdvblocox_webservices.h>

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

// Drives TBlocoX end to end against a copied database and a local HTTPS stub, then checks what is
// left in the tables, the folders, the stub and the messages. init() builds that world anew and
// cleanup() takes it down; in between a test inserts its rows, sets m_agora or a property, and
// calls driver(). Each driver() call gives a fresh object over the same members, so whatever one
// run passes to the next goes through the database and the files. The static helpers of TBlocoX
// and BlocoXReducaoZ are tested directly on values, with tables of cases.
class TstBlocoX : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<StubServer> m_stub;
    std::unique_ptr<RecepcaoBlocoX> m_recepcao;
    // Holds one row with the certificate's serial number, its password and a third credential; it
    // outlives the single test, so init() has to empty it before filling it again.
    TClientDataSet m_prop;
    TInformacaoFilial m_filial;
    TArquivoAuxiliar m_auxiliar;
    QString m_serie;
    // Gathers the lines of every occurrence list shown by any driver of the current test; init()
    // clears it, so a size of 1 means one line in the whole test.
    QStringList m_ocorrencias;
    // The driver's clock. The lambda in driver() reads it at the moment of the call, so a change
    // counts even for a driver already built.
    QDateTime m_agora;

    void sql(const QString &texto, const QVariantList &p = {}) { TestSupport::executaSql(*m_db, texto, p); }
    QVariant valor(const QString &texto, const QVariantList &p = {}) { return TestSupport::valorSql(*m_db, texto, p); }
    // Writes one column of a property's row. Firebird's update or insert without a matching clause
    // goes by the primary key, so a test can replace a value init() has set. The column name is
    // pasted into the text, since a parameter cannot stand for a column; pass literals.
    void propriedade(const char *cod, const char *coluna, const QVariant &v)
    {
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, %1) values (?, ?)").arg(QLatin1String(coluna)),
            {QString::fromLatin1(cod), v});
    }
    // Needs init() to have run: the stub must already be listening for its port to be known. The
    // lambdas capture the test object and not the driver, so they stay valid when the driver is
    // returned and when several exist at once.
    TBlocoX driver()
    {
        BlocoXServicos s;
        s.mostraOcorrencias = [this](const QStringList &l) { m_ocorrencias << l; };
        s.agora = [this] { return m_agora; };
        s.certificados = CertificateStore(m_dir->filePath(QStringLiteral("certificados")));
        // The stub signs for itself, so its own certificate is handed over as the authority the
        // HTTPS client checks it against.
        s.caFile = m_stub->certificatePath();
        s.urlProducao = QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port());
        // Both environments point at the stub, so whichever one PRS_AMBX selects, the request
        // arrives here.
        s.urlHomologacao = s.urlProducao;
        return TBlocoX(*m_db, m_prop, m_filial, m_auxiliar, m_dir->filePath(QStringLiteral("dados")), s);
    }
    // The months stored in ESTOQUEPAF, oldest first: the text is year then month, so sorting it as
    // text is sorting by date.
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
    // A file that is missing or cannot be opened gives an empty array, so the checks that look for
    // text in it fail instead of crashing.
    static QByteArray conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the stock, documents or receipts of another. A failed check here skips the test itself.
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
        // Takes the -legacy file out of the folder the drivers read certificates from. The result
        // is not looked at, so an absent file is fine.
        QFile::remove(pasta + QStringLiteral("/LOJA-legacy.p12"));
        CertificateInfo info;
        // The serial number is read back from the certificate just made, because the configuration
        // names the certificate by it: it goes into PRS_CFBX below and into the component used in
        // reducoesZ().
        QVERIFY(CertificateStore(pasta).read(QStringLiteral("LOJA"), "segredo-1", &info, &erro));
        m_serie = info.serie;

        m_stub = std::make_unique<StubServer>(StubServer::Mode::Https);
        m_stub->setMaxLifetime(240000);
        // The reception is attached before the stub starts, so it is in place for the first
        // request; its address can be set only after start(), when the port is known.
        m_recepcao = std::make_unique<RecepcaoBlocoX>(*m_stub);
        QVERIFY2(m_stub->start(), qPrintable(m_stub->errorString()));
        m_recepcao->setProducao(QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port()));

        // The fields must go before they are added again: this object is the same for all the
        // tests, and from the second one on the three fields would already be there.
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
        // Both records start again from their defaults, otherwise the printer data that
        // reducoesZ() puts in m_auxiliar would reach the tests after it.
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
        // With this clock the month before is February 2024, a leap year, so its reference date is
        // the 29th.
        m_agora = QDateTime(QDate(2024, 3, 10), QTime(10, 0));

        // The switch of Bloco X, on by default here; foraDaObrigacao() and reducaoZDesligada()
        // turn it off through the same row.
        propriedade("PRS_BLCX", "PRP_CHA", QStringLiteral("S"));
        propriedade("PRS_AMBX", "PRP_CHA", QStringLiteral("1"));
        // The obligation's first day. It makes December 2023 the first December owed, and leaves
        // out a clock or a Z reduction of 14 June 2023.
        propriedade("PRS_DOBX", "PRP_DTA", QDate(2023, 6, 15));
        propriedade("PRS_TOBX", "PRP_INT", 20000);
    }
    // Undone in an order that matters: the stub stops before the reception that was built over it
    // goes, and the database is closed before QTemporaryDir deletes the folder its file is in.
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
        // The fraction is there on purpose: 2.5 has to come out as 2,500 in both documents.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM, PRO_VLR, "
                           "PRO_QTD) values (1, 'CAM01', 'CAMISA', 'UN', 'T', 17, 59.9, 2.5)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_VLR, PRO_QTD) "
                           "values (2, 'BON01', 'BONE', 'UN', 'F', 19.9, 4)"));
        // Zero stock and no movements, so this product has to be missing from the documents.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_VLR, PRO_QTD) "
                           "values (3, 'MEI01', 'MEIA', 'PR', 'F', 9.9, 0)"));
        // The caps sold out in January: held at the end of December, not at the end of February.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (1, 1, 'S', "
                           "'2024-01-10')"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE) "
                           "values (1, 1, 2, 'S', 4, '2024-01-10')"));
        // The test itself does not touch PRO_QTD: inserting the item took the 4 off in the
        // database, 4 - 4 = 0. The December document therefore has to add back what left after its
        // date, 0 + 4 = 4.
        QCOMPARE(valor(QStringLiteral("select PRO_QTD from PRODUTO where PRO_COD = 2")).toDouble(), 0.0);

        MessageRecorder mensagens;
        TBlocoX b = driver();
        // False is the start-up run and true, further down, the menu run. Both months are built
        // now, but only December is sent.
        QVERIFY(b.VerificaEstoque(false));
        QCOMPARE(meses(), (QStringList{"202312", "202402"}));
        const QString dezembro = QDir(b.PastaEstoque()).filePath(QStringLiteral("Estoque Mensal 122023.xml"));
        const QString fevereiro = QDir(b.PastaEstoque()).filePath(QStringLiteral("Estoque Mensal 022024.xml"));
        QVERIFY(b.PastaEstoque().endsWith(QStringLiteral("/dados/Arquivos - Estoque Mensal")));
        // The stored document and the file must be the same bytes; the text checks that follow
        // make sure the two are not merely both empty.
        QCOMPARE(valor(QStringLiteral("select ETQ_FILE from ESTOQUEPAF where ETQ_MES = '202312'")).toByteArray(),
                 conteudo(dezembro));
        QCOMPARE(valor(QStringLiteral("select ETQ_FILE from ESTOQUEPAF where ETQ_MES = '202402'")).toByteArray(),
                 conteudo(fevereiro));

        const QString xDez = QString::fromLatin1(conteudo(dezembro));
        QVERIFY(xDez.contains(QStringLiteral("<DataReferencia>2023-12-31</DataReferencia>")));
        QVERIFY2(xDez.contains(QStringLiteral("<Descricao>CAMISA</Descricao>")), qPrintable(xDez));
        // Quantities are written with a decimal comma and three places, whatever the number of
        // decimals in the table.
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
        // A null receipt is what marks a document as still owed; February is built and stored, and
        // waits for the menu run.
        QVERIFY(valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202402'")).isNull());
        QCOMPARE(conteudo(QDir(b.PastaRecibos()).filePath(QStringLiteral("ReciboEstoque.txt"))),
                 ("Recibo 202312: " + reciboDez + "\r\n").toLatin1());
        // No warning although February has no receipt yet: only Decembers count as pending, as
        // pendentesSemRecibo() shows with 4 warned out of 5.
        QVERIFY(mensagens.texts(MessageKind::Information).isEmpty());

        // The service accepted December; the menu run sends February and follows December up.
        m_recepcao->processa(reciboDez, 1);
        // A new driver, so the run has only the tables and files to tell it that February is
        // unsent and that December has a receipt to ask about.
        QVERIFY(driver().VerificaEstoque(true));
        recebidos = m_recepcao->arquivos();
        QCOMPARE(recebidos.size(), 2);
        QCOMPARE(recebidos.last().dataReferencia, QDate(2024, 2, 29));
        QCOMPARE(valor(QStringLiteral("select ETQ_REC from ESTOQUEPAF where ETQ_MES = '202402'")).toString(),
                 recebidos.last().recibo);
        // The 1 given to processa() comes back through the follow-up and lands in ETQ_STS.
        QCOMPARE(valor(QStringLiteral("select ETQ_STS from ESTOQUEPAF where ETQ_MES = '202312'")).toInt(), 1);
        // The second run adds no month: those already stored are not built again.
        QCOMPARE(meses(), (QStringList{"202312", "202402"}));
        // The list keeps the December receipts only.
        QCOMPARE(conteudo(QDir(b.PastaRecibos()).filePath(QStringLiteral("ReciboEstoque.txt"))),
                 ("Recibo 202312: " + reciboDez + "\r\n").toLatin1());
    }

    // The days a month's count turns on: on 1 January the month before is a December of its own,
    // owed and sent at start-up beside the obligation's; at the turn of 31 March in a leap year the
    // month before ends on the 29th. The reference is the last day of the document's month.
    void diasDoCalendario_data()
    {
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<QStringList>("devidos");
        // Reference dates the stub must have received, in order of arrival. The run is the
        // start-up one, so these are Decembers, while the months in devidos are all built.
        QTest::addColumn<QStringList>("enviados");
        // The document of the month before, named "Estoque Mensal mmyyyy.xml", and its reference.
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("referencia");
        // Five seconds into 2025 the month before is already December 2024, so two Decembers are
        // owed and both go out at start-up, the older first.
        QTest::newRow("1º de janeiro") << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 5))
                                       << QStringList{"202312", "202412"} << QStringList{"2023-12-31", "2024-12-31"}
                                       << "122024"
                                       << "2024-12-31";
        // Five seconds before the year ends December 2024 is not over, so the month before is
        // still November, which is built but not sent at start-up.
        QTest::newRow("31 de dezembro") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 55))
                                        << QStringList{"202312", "202411"} << QStringList{"2023-12-31"} << "112024"
                                        << "2024-11-30";
        // There is no 31 February, so stepping a month back from this date has to land in February
        // and then take its last day, the 29th.
        QTest::newRow("31 de março de ano bissexto")
            << QDateTime(QDate(2024, 3, 31), QTime(23, 59, 55)) << QStringList{"202312", "202402"}
            << QStringList{"2023-12-31"} << "022024"
            << "2024-02-29";
    }
    void diasDoCalendario()
    {
        QFETCH(QDateTime, agora);
        QFETCH(QStringList, devidos);
        QFETCH(QStringList, enviados);
        QFETCH(QString, arquivo);
        QFETCH(QString, referencia);
        // Set before the run, in place of the date init() chose; the clock stands still, so the
        // seconds around midnight cannot slip during the test.
        m_agora = agora;
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (1, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        QVERIFY(driver().VerificaEstoque(false));
        QCOMPARE(meses(), devidos);
        QStringList recebidos;
        for (const RecepcaoBlocoX::Arquivo &a : m_recepcao->arquivos())
            recebidos << a.dataReferencia.toString(Qt::ISODate);
        QCOMPARE(recebidos, enviados);
        const QString nome = QStringLiteral("Estoque Mensal %1.xml").arg(arquivo);
        // This driver is made just to ask for the folder and runs nothing. The file is checked
        // even where it was not sent, as with November and February.
        QVERIFY2(QString::fromLatin1(conteudo(QDir(driver().PastaEstoque()).filePath(nome)))
                     .contains(QStringLiteral("<DataReferencia>%1</DataReferencia>").arg(referencia)),
                 qPrintable(nome));
    }

    // Before the obligation, or with the switch off, nothing is owed and nothing is sent; the
    // folders are made all the same, and a product without unit stops nothing while Bloco X is off.
    void foraDaObrigacao_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QDateTime>("agora");
        // The date is well inside the obligation, so the switch alone has to hold everything back.
        QTest::newRow("desligado") << "N" << QDateTime(QDate(2024, 3, 10), QTime(10, 0));
        // Here the switch is on and the clock stands one hour short of the obligation's first day,
        // 15 June 2023.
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
        // Added for the switched-off row alone, where the missing unit must not matter; with the
        // switch on, produtoSemUnidade() shows that such a product stops the run.
        if (chave == QLatin1String("N"))
            sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD) values (2, 'BON01', 'BONE', "
                               "1)"));
        TBlocoX b = driver();
        // Owing nothing is a success, so the result is true, unlike the false of a product without
        // unit.
        QVERIFY(b.VerificaEstoque(false));
        QCOMPARE(m_ocorrencias, QStringList());
        QVERIFY(QFileInfo(b.PastaEstoque()).isDir());
        QVERIFY(QFileInfo(b.PastaRecibos()).isDir());
        QVERIFY(meses().isEmpty());
        // Looks at the raw requests and not at the accepted files, so even a refused attempt to
        // send would show.
        QVERIFY(m_stub->requests().isEmpty());
    }

    // A product without unit stops the cycle before anything is built or sent, listed with its code
    // and name.
    void produtoSemUnidade()
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (1, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        // PRO_UND is left out of the columns, which is what makes the product one without unit.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD) values (2, 'BON01', 'BONE', 1)"));
        QVERIFY(!driver().VerificaEstoque(false));
        QCOMPARE(m_ocorrencias.size(), 1);
        // The start and the end of the line are checked apart, so the text between the name and
        // the ending is left free.
        QVERIFY(m_ocorrencias.first().startsWith(QStringLiteral("Erro: Produto BON01 - BONE")));
        QVERIFY(m_ocorrencias.first().endsWith(QStringLiteral(" sem unidade informada!")));
        // The shirt is in order, yet nothing is built for it either: one bad product holds back
        // the whole document.
        QVERIFY(meses().isEmpty());
        QVERIFY(m_stub->requests().isEmpty());
    }

    // December documents the service will not take stay without receipt and owed: four of them give
    // the warning with the blocking paragraph.
    void pendentesSemRecibo()
    {
        // Four Decembers are already stored with content the service refuses. The row of 202312
        // has to be sent as it stands; if the driver built it again, a good document would be
        // accepted and the checks below would fail.
        for (const char *mes : {"202012", "202112", "202212", "202312"})
            sql(QStringLiteral("insert into ESTOQUEPAF (ETQ_MES, ETQ_FILE) values (?, ?)"),
                {QString::fromLatin1(mes), QByteArray("<Estoque>incompleto</Estoque>")});
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_QTD) values (1, 'CAM01', "
                           "'CAMISA', 'UN', 3)"));
        MessageRecorder mensagens;
        // Refused transmissions do not make the run fail; they show in the warning instead.
        QVERIFY(driver().VerificaEstoque(false));
        QVERIFY(!m_recepcao->recusas().isEmpty());
        QVERIFY(m_recepcao->arquivos().isEmpty());
        // The four Decembers and the February 2024 document that this run built.
        QCOMPARE(valor(QStringLiteral("select count(*) from ESTOQUEPAF where ETQ_REC is null")).toInt(), 5);
        const QStringList avisos = mensagens.texts(MessageKind::Information);
        QCOMPARE(avisos.size(), 1);
        // Four and not five: February has no receipt either, but it is not a December.
        QCOMPARE(avisos.first(), TBlocoX::AvisoPendencias(4));
        QVERIFY(avisos.first().startsWith(QStringLiteral("HÁ 4 ARQUIVOS")));
        QVERIFY(avisos.first().contains(QStringLiteral("A PARTIR DA 5ª TRANSMISSÃO PENDENTE")));
    }

    void avisoPendencias_data()
    {
        QTest::addColumn<int>("pendentes");
        QTest::addColumn<QString>("fim");
        // Every text ends with an empty string, so for this row the real check is the isEmpty()
        // comparison in the test.
        QTest::newRow("nenhum") << 0 << QString();
        // A single pending document gets the notice alone, which ends in a closing quote, a full
        // stop and a space, with no paragraph about the supplier.
        QTest::newRow("um") << 1 << QStringLiteral("MMAAAA\u2019. ");
        QTest::newRow("dois") << 2
                              << QStringLiteral("\r\rVERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
        QTest::newRow("tres") << 3
                              << QStringLiteral("\r\rVERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA.");
        // From four on the ending changes to the urgent wording, as the next pending one is the
        // fifth, the one the blocking paragraph speaks of.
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

    // Each coupon's discount and surcharge spread over its items, the rounding to the largest (the
    // discount) or smallest (the surcharge) item, the first of equals keeping the place.
    void rateioDaReducaoZ_data()
    {
        QTest::addColumn<QString>("cupom"); // "subtotal;desconto;acrescimo" or "sem" for no R04 row
        QTest::addColumn<QString>("itens"); // "preço x quantidade", a trailing "c" for a cancelled item
        QTest::addColumn<QString>("esperado"); // per item "desconto/acréscimo/total/cancelado"
        // Each share is 1,00 x 10 / 30 = 0,33; three make 0,99, and the missing cent goes to the
        // first of the three equal items.
        QTest::newRow("desconto de 1,00 em três de 10,00") << "30;1;0"
                                                           << "10x1 10x1 10x1"
                                                           << "0.34/0/9.66/0 0.33/0/9.67/0 0.33/0/9.67/0";
        QTest::newRow("acréscimo de 1,00 em três de 10,00") << "30;0;1"
                                                            << "10x1 10x1 10x1"
                                                            << "0/0.34/10.34/0 0/0.33/10.33/0 0/0.33/10.33/0";
        // The discount shares are cut to the cent, 0,16 + 0,66 + 0,16 = 0,98, and the 20,00 item
        // takes the other 0,02, giving 0,68. The surcharge shares are rounded, 0,17 + 0,67 + 0,17
        // = 1,01, and the first 5,00 item gives the extra cent back, giving 0,16. The second item
        // ends at 20 - 0,68 + 0,67 = 19,99.
        QTest::newRow("desconto vai ao maior, acréscimo ao menor")
            << "30;1;1"
            << "5x1 20x1 5x1"
            << "0.16/0.16/5/0 0.68/0.67/19.99/0 0.16/0.17/5.01/0";
        QTest::newRow("desconto de 100%") << "30;30;0"
                                          << "10x1 20x1"
                                          << "10/0/0/0 20/0/0/0";
        // The cancelled item takes no share and its gross 10,00 moves to the cancelled value; the
        // discount is split over the other two, 0,50 each.
        QTest::newRow("item cancelado fora do rateio") << "20;1;0"
                                                       << "10x1 10x1c 10x1"
                                                       << "0.5/0/9.5/0 0/0/0/10 0.5/0/9.5/0";
        // Without a coupon record the items count as cancelled: 10 x 1 and 5 x 2 both give 10,00
        // cancelled and a total of zero.
        QTest::newRow("cupom sem registro R04") << "sem"
                                                << "10x1 5x2"
                                                << "0/0/0/10 0/0/0/10";
        QTest::newRow("fração de unidade mantida") << "25;0;0"
                                                   << "10x2.5"
                                                   << "0/0/25/0";
        // 1,11 x 3,005 = 3,33555. Cutting gives 3,33, which is the coupon's subtotal; rounding
        // would give 3,34.
        QTest::newRow("bruto truncado ao centavo") << "3.33;0;0"
                                                   << "1.11x3.005"
                                                   << "0/0/3.33/0";
    }
    void rateioDaReducaoZ()
    {
        QFETCH(QString, cupom);
        QFETCH(QString, itens);
        QFETCH(QString, esperado);
        QList<BlocoXItemReducaoZ> lista;
        int n = 0;
        for (const QString &texto : itens.split(QLatin1Char(' '))) {
            BlocoXItemReducaoZ it;
            it.cro = 1;
            it.coo = 10;
            it.item = ++n;
            QString t = texto;
            // The mark is read before it is removed, and it must be removed before the quantity is
            // parsed.
            it.itemCancelado = t.endsWith(QLatin1Char('c'));
            t.remove(QLatin1Char('c'));
            it.preco = Currency::fromString(t.section(QLatin1Char('x'), 0, 0));
            it.quantidade = Currency::fromString(t.section(QLatin1Char('x'), 1, 1));
            // For "sem" the subtotal, discount and surcharge stay at their defaults, as they would
            // with no R04 row to read them from.
            it.temCupom = cupom != QLatin1String("sem");
            if (it.temCupom) {
                it.subtotal = Currency::fromString(cupom.section(QLatin1Char(';'), 0, 0));
                it.desconto = Currency::fromString(cupom.section(QLatin1Char(';'), 1, 1));
                it.acrescimo = Currency::fromString(cupom.section(QLatin1Char(';'), 2, 2));
            }
            lista << it;
        }
        // A second coupon after it keeps its own spreading.
        BlocoXItemReducaoZ outro;
        // The number of the coupon, 11 against 10, is what separates it from the items above.
        // temCupom is not set here, so the 9,00 expected below relies on its default meaning that
        // the coupon was found.
        outro.cro = 1;
        outro.coo = 11;
        outro.item = 1;
        outro.preco = Currency(10);
        outro.quantidade = Currency(1);
        outro.subtotal = Currency(10);
        outro.desconto = Currency(1);
        lista << outro;
        const QList<BlocoXItemReducaoZ> r = BlocoXReducaoZ::Rateia(lista);
        QStringList obtido;
        // Leaves out the last item, the second coupon, which is checked on its own as 10 - 1 = 9.
        for (qsizetype i = 0; i + 1 < r.size(); ++i)
            obtido << QStringList{r[i].valorDesconto.toPlainString(), r[i].valorAcrescimo.toPlainString(),
                                  r[i].valorTotal.toPlainString(), r[i].valorCancelado.toPlainString()}
                          .join(QLatin1Char('/'));
        QCOMPARE(obtido.join(QLatin1Char(' ')), esperado);
        QCOMPARE(r.last().valorTotal, Currency(9));
        // Spreading works on values and must leave the quantity as it came.
        QCOMPARE(r.first().quantidade, lista.first().quantidade);
    }

    // Items of one totalizer are summed by product code, and the products keep the order in which
    // they first appear: B comes before A.
    void agrupaPorProduto()
    {
        QList<BlocoXItemReducaoZ> l(4);
        const char *codigos[] = {"B", "A", "B", "B"};
        // The fourth item is also product B but belongs to F1, so its quantity of 4 and value of
        // 40 must stay out of the sums.
        const char *totalizadores[] = {"01T1800", "01T1800", "01T1800", "F1"};
        for (int i = 0; i < 4; ++i) {
            l[i].codigo = QString::fromLatin1(codigos[i]);
            l[i].totalizador = QString::fromLatin1(totalizadores[i]);
            l[i].quantidade = Currency(i + 1);
            l[i].valorTotal = Currency(10 * (i + 1));
            l[i].valorCancelado = Currency(i);
        }
        const QList<BlocoXItemReducaoZ> g = BlocoXReducaoZ::AgrupaPorProduto(l, QStringLiteral("01T1800"));
        QCOMPARE(g.size(), 2);
        QCOMPARE(g[0].codigo, QStringLiteral("B"));
        // Items one and three: quantity 1 + 3 = 4, value 10 + 30 = 40, cancelled 0 + 2 = 2.
        QCOMPARE(g[0].quantidade, Currency(4));
        QCOMPARE(g[0].valorTotal, Currency(40));
        QCOMPARE(g[0].valorCancelado, Currency(2));
        QCOMPARE(g[1].codigo, QStringLiteral("A"));
    }

    void reciboErro3001_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("recibo");
        // The space after the receipt is part of the case: it must not come back with the number.
        QTest::newRow("com recibo") << QStringLiteral("Erro 3001: Arquivo já transmitido. Recibo do arquivo recebido "
                                                      "com sucesso é 1A2B3C4D ")
                                    << QStringLiteral("1A2B3C4D");
        QTest::newRow("outro erro") << QStringLiteral("Erro 1001: Schema inválido") << QString();
        // The error code alone is not enough; without the phrase that introduces the receipt the
        // result is empty.
        QTest::newRow("sem a frase") << QStringLiteral("Erro 3001: duplicado") << QString();
    }
    void reciboErro3001()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, recibo);
        QCOMPARE(BlocoXReducaoZ::ReciboErro3001(situacao), recibo);
    }

    // The Z reductions since the obligation become signed documents in their folder, once each:
    // the totalizers by their mapped names (the discount, surcharge, cancelling and non-fiscal ones
    // left out), their products with the spreading, the stored grand total; a Z without grand total
    // is an occurrence and stays owed; nothing is transmitted, and the written ones are still owed.
    void reducoesZ()
    {
        m_auxiliar.TipoECF = QStringLiteral("ECF-IF");
        m_auxiliar.MarcaECF = QStringLiteral("BEMATECH");
        m_auxiliar.ModeloECF = QStringLiteral("MP-4200 TH FI II");
        m_auxiliar.VersaoSBECF = QStringLiteral("01.00.02");
        // The printer's key in the R02 to R05 rows and in the totalizer names; every row below
        // must carry this same text to belong to the driver's printer.
        const QString nfe = m_auxiliar.NumeroSerie20();
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_CFI, PRO_QTD) values "
                           "(1, 'CAM01', 'CAMISA', 'UN', 'T', '61051000', 3)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_QTD) values "
                           "(2, 'TEC01', 'TECIDO', 'M', 'F', 10)"));
        // Adds one Z reduction, using the same day for both of its dates; the grand total is
        // passed as text and converted by the database.
        const auto z = [&](int crz, int coo, const char *dia, const char *gt) {
            sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, "
                               "R02_HRE, R02_VBD, R02_VGT) values (?, ?, ?, 1, ?, ?, '23:10:00', 52.5, ?)"),
                {nfe, crz, coo, QDate::fromString(QString::fromLatin1(dia), Qt::ISODate),
                 QDate::fromString(QString::fromLatin1(dia), Qt::ISODate), QString::fromLatin1(gt)});
        };
        z(40, 9, "2023-06-14", "1000"); // before the obligation
        z(41, 13, "2023-07-03", "1052.5"); // owed
        z(42, 15, "2023-07-04", "0"); // without grand total
        // All five hang on Z 41 and just the first two are to appear in the document; their values
        // match the sales below, 3 x 10 = 30 and 2,5 x 9 = 22,5.
        for (const auto &[ctp, vat] :
             {std::pair{"01T1800", "30"}, {"F1", "22.5"}, {"DT", "1"}, {"Can-T", "10"}, {"OPNF", "5"}})
            sql(QStringLiteral("insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CRO, R03_CTP, R03_VAT) values (?, 41, "
                               "1, ?, ?)"),
                {nfe, QString::fromLatin1(ctp), QString::fromLatin1(vat)});
        // Only 01T1800 gets a mapped name. F1 has none and must appear under its own code.
        sql(QStringLiteral("insert into TOTALIZADORPAF (CTP_NFE, CTP_R03, CTP_CTP) values (?, '01T1800', 'T18.00')"),
            {nfe});
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (1, 1, 'S', "
                           "'2023-07-03')"));
        // Coupon 10: three shirts with 1,00 off; coupon 11: 2,5 m of cloth; coupon 12: cancelled.
        const auto cupom = [&](int coo, const char *std, const char *dst) {
            sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_DTE, R04_STD, R04_DST, "
                               "R04_IDC, R04_MOV, R04_HRA) values (?, ?, 1, '2023-07-03', ?, ?, 'N', 1, '10:00:00')"),
                {nfe, coo, QString::fromLatin1(std), QString::fromLatin1(dst)});
        };
        cupom(10, "30", "1");
        cupom(11, "22.5", "0");
        cupom(12, "10", "0");
        const auto item = [&](int coo, int ite, int pro, const char *qtd, const char *pru, const char *ctp) {
            sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_PRO, R05_QTD, "
                               "R05_PRU, R05_CTP, R05_IDC) values (?, ?, 1, ?, ?, ?, ?, ?, 'N')"),
                {nfe, coo, ite, pro, QString::fromLatin1(qtd), QString::fromLatin1(pru), QString::fromLatin1(ctp)});
        };
        for (int i = 1; i <= 3; ++i)
            item(10, i, 1, "1", "10", "01T1800");
        item(11, 1, 2, "2.5", "9", "F1");
        item(12, 1, 1, "1", "10", "01T1800");
        // The coupon is cancelled once its item is in, and the test leaves the item's own R05_IDC
        // at 'N'. The 10,00 must still come out as cancelled.
        sql(QStringLiteral("update RELATORIOR04 set R04_IDC = 'S' where R04_COO = 12"));

        MessageRecorder mensagens;
        TBlocoX b = driver();
        b.VerificaReducaoZ();
        const QString arquivo = QDir(b.PastaReducaoZ()).filePath(QStringLiteral("Redução Z 03072023.xml"));
        QVERIFY2(QFileInfo::exists(arquivo), qPrintable(arquivo));
        QStringList escritos = QDir(b.PastaReducaoZ()).entryList(QDir::Files);
        // Exactly one file: Z 40 is too early and Z 42 has no grand total, so neither may leave
        // one behind.
        QCOMPARE(escritos, QStringList{QStringLiteral("Redução Z 03072023.xml")});
        const QString x = QString::fromLatin1(conteudo(arquivo));
        QVERIFY2(x.contains(QStringLiteral("<NumeroFabricacao>") + nfe + QStringLiteral("</NumeroFabricacao>")),
                 qPrintable(x));
        QVERIFY(x.contains(QStringLiteral("<CRZ>0041</CRZ>")));
        // The grand total goes in cents, padded with zeros to 18 digits: 1052,50 becomes 105250.
        // The CRZ above is padded to four.
        QVERIFY(x.contains(QStringLiteral("<GT>000000000000105250</GT>")));
        QVERIFY(x.contains(QStringLiteral("<Nome>T18.00</Nome>")));
        QVERIFY(x.contains(QStringLiteral("<Nome>F1</Nome>")));
        for (const char *fora : {"<Nome>DT<", "<Nome>Can-T<", "<Nome>OPNF<"})
            QVERIFY2(!x.contains(QString::fromLatin1(fora)), fora);
        // The shirts: one product of the three sold and the cancelled one, 0,34 + 0,33 + 0,33 off.
        QVERIFY(x.contains(QStringLiteral("<CodigoProprio>CAM01</CodigoProprio><Quantidade>4,000</Quantidade>")));
        // Gross 4 x 10 = 40,00, less 1,00 of discount and 10,00 cancelled, leaves 29,00.
        QVERIFY(x.contains(QStringLiteral("<ValorDesconto>1,00</ValorDesconto><ValorAcrescimo>0,00</ValorAcrescimo>"
                                          "<ValorCancelamento>10,00</ValorCancelamento><ValorTotalLiquido>29,00"
                                          "</ValorTotalLiquido>")));
        // The cloth was inserted without PRO_CFI, and 99 is what the document carries in that
        // case.
        QVERIFY(x.contains(QStringLiteral("<CodigoNCMSH>99</CodigoNCMSH><CodigoProprio>TEC01</CodigoProprio>"
                                          "<Quantidade>2,500</Quantidade>")));
        QVERIFY(x.contains(QStringLiteral("<ValorTotalLiquido>22,50</ValorTotalLiquido>")));
        QVERIFY2(x.contains(QStringLiteral("<Signature")), qPrintable(x));

        // G marks the document as written. The receipt stays null, which is why the same Z still
        // counts in the warning further down.
        QCOMPARE(valor(QStringLiteral("select R02_STS from RELATORIOR02 where R02_CRZ = 41")).toString(),
                 QStringLiteral("G"));
        QVERIFY(valor(QStringLiteral("select R02_REC from RELATORIOR02 where R02_CRZ = 41")).isNull());
        for (int crz : {40, 42})
            QCOMPARE(valor(QStringLiteral("select coalesce(R02_STS, 'N') from RELATORIOR02 where R02_CRZ = ?"), {crz})
                         .toString(),
                     QStringLiteral("N"));
        // One occurrence, for Z 42; Z 40 is left out silently, being from before the obligation.
        QCOMPARE(m_ocorrencias.size(), 1);
        QVERIFY2(m_ocorrencias.first().startsWith(QStringLiteral("Redução Z 42 da impressora ") + nfe),
                 qPrintable(m_ocorrencias.first()));
        QVERIFY(m_stub->requests().isEmpty());
        QCOMPARE(mensagens.texts(MessageKind::Information),
                 QStringList{BlocoXReducaoZ::AvisoNaoTransmitidos(1, b.PastaReducaoZ())});

        // This TLog is made just to learn the path of the log file.
        const QString log = QString::fromUtf8(conteudo(TLog(QStringLiteral("BlocoX"), false, true).path()));
        QVERIFY2(log.contains(QStringLiteral("-> Inicio verifica redução Z")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("-> Fim geração redução Z")));
        QVERIFY(log.indexOf(QStringLiteral("Inicio verifica redução Z")) < log.indexOf(QStringLiteral("Fim geração")));

        // A second run writes nothing again.
        QFile::remove(arquivo);
        // The file was deleted first, so its absence shows that the mark on the row, and not a
        // look in the folder, keeps a document from being written twice.
        driver().VerificaReducaoZ();
        QVERIFY(!QFileInfo::exists(arquivo));

        // The file sent by hand; its receipt followed up lands on the row.
        TPdvBlocoX componente(CertificateStore(m_dir->filePath(QStringLiteral("certificados"))));
        componente.Configuracoes.WebServices.UrlProducao = QStringLiteral("https://127.0.0.1:%1").arg(m_stub->port());
        componente.Configuracoes.WebServices.CaFile = m_stub->certificatePath();
        componente.Configuracoes.Certificados.NumeroSerie = m_serie;
        componente.Configuracoes.Certificados.Senha = "segredo-1";
        TTransmitirArquivoBlocoX &tx = componente.WebServices().TransmitirArquivoBlocoX;
        tx.SetXML(x.trimmed());
        QVERIFY(tx.Executar());
        QVERIFY2(!tx.Recibo.isEmpty(), qPrintable(m_recepcao->recusas().join(QLatin1Char(','))));
        // A blank receipt is turned down with an exception, which must leave Z 41 as it was for
        // the real follow-up below.
        QVERIFY_THROWS_EXCEPTION(PdvError, driver().ConsultarProcArquivoReducaoZ(QStringLiteral(" "), nfe, 1, 41));
        // The outcome is set before the follow-up asks for it, so the answer is final and G can
        // change to 1 on the row found by printer, CRO and CRZ.
        m_recepcao->processa(tx.Recibo, 1);
        driver().ConsultarProcArquivoReducaoZ(tx.Recibo, nfe, 1, 41);
        QCOMPARE(valor(QStringLiteral("select R02_STS from RELATORIOR02 where R02_CRZ = 41")).toString(),
                 QStringLiteral("1"));
        QVERIFY(!valor(QStringLiteral("select R02_MEN from RELATORIOR02 where R02_CRZ = 41")).toString().isEmpty());
    }

    // With the switch off nothing is written, marked or warned.
    void reducaoZDesligada()
    {
        propriedade("PRS_BLCX", "PRP_CHA", QStringLiteral("N"));
        // Apart from the switch this Z would be owed: it falls after the obligation began and it
        // has a grand total.
        sql(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                           "R02_VBD, R02_VGT) values (?, 41, 13, 1, '2023-07-03', '2023-07-03', '23:10:00', 10, 10)"),
            {m_auxiliar.NumeroSerie20()});
        MessageRecorder mensagens;
        TBlocoX b = driver();
        b.VerificaReducaoZ();
        QVERIFY(QDir(b.PastaReducaoZ()).entryList(QDir::Files).isEmpty());
        QCOMPARE(valor(QStringLiteral("select coalesce(R02_STS, 'N') from RELATORIOR02")).toString(),
                 QStringLiteral("N"));
        // Called without a kind, so it covers messages of all kinds and not just the information
        // ones.
        QVERIFY(mensagens.texts().isEmpty());
    }

    void nomeDoArquivo()
    {
        // The month is stored year first and named month first: 202402 becomes 022024. The Z
        // reduction's name uses the full day, ddmmyyyy.
        QCOMPARE(TBlocoX::NomeArquivoEstoque(QStringLiteral("202402")), QStringLiteral("Estoque Mensal 022024.xml"));
        QCOMPARE(TBlocoX::NomeArquivoReducaoZ(QDate(2023, 7, 3)), QStringLiteral("Redução Z 03072023.xml"));
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// here, after the class, for the test to link.
PDV_TEST_MAIN(TstBlocoX)
#include "tst_blocox.moc"
