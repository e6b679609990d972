// Configured documents beyond the chooser: the default template from the template store, the
// template parameters, the dataset order of DOCUMENTOORDEM, the booklet and DAV datasets of the
// built-in kinds (the booklet, the DAV, the cash statement), the spreadsheet output and the
// e-mail of a report.
#include <cash/movcaixa_origem_rules.h>
#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/formzelto_rules.h>
#include <framework/impressao.h>
#include <framework/impressaodocumento.h>
#include <framework/impressaoextratocaixa.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/xlsxteste.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <memory>

using TestSupport::ReportRecorder;

// Each test prints a configured document through the printing dialog, or builds its data directly,
// and compares the result with exact expected text. initTestCase copies a template database,
// builds the property dataset in memory, starts a stub template store and registers the services
// the dialog uses. init then empties the document tables before each test, which writes its kind,
// document and template rows, calls imprime and reads what m_device, m_abertos or a message
// recorder captured. The property dataset, the till tables and the store's request log are not
// reset between tests, so a test sets the properties it depends on, deletes its own till rows and
// counts requests from a starting figure.
class TstDocumentosConfigurados : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first and the connection is gone before the folder
    // holding its database file is removed.
    std::unique_ptr<TFrmDM> m_dm;
    ReportRecorder m_device;
    std::unique_ptr<StubServer> m_loja;
    // Paths the dialog asked to open, filled by the abreArquivo callback set in initTestCase;
    // nothing is really opened.
    QList<QString> m_abertos;

    FbDatabase &db() { return m_dm->Conexao(); }
    void sql(const QString &s) { db().executeImmediate(s); }
    void executa(const QString &s, const QVariantList &valores)
    {
        TestSupport::executaSql(db(), s, valores);
    }
    // First column of the first row, copied out before the statement closes. No row gives an
    // invalid QVariant, which toByteArray turns into an empty array.
    QVariant valor(const QString &s)
    {
        FbStatement st(db().readTransaction(), s);
        st.execute();
        const QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        return v;
    }
    // Writes a kind and one document of it. The kind is updated if it exists, while the document
    // is a plain insert that counts on init having emptied the table. An empty sqlMestre is stored
    // as NULL, as the built-in kinds ("C") use here, since their datasets come from code or from
    // the caller. The tii value "I" prints and "E" writes a spreadsheet.
    void documento(int cod, int dot, const QString &tip, const QString &nome, const QString &tii = QStringLiteral("I"),
                   const QString &sqlMestre = {})
    {
        executa(QStringLiteral("update or insert into DOCUMENTOTIPO (DOT_COD, DOT_TIP, DOT_SQL) values (?, ?, ?) "
                               "matching (DOT_COD)"),
                {dot, tip, sqlMestre.isEmpty() ? QVariant() : QVariant(sqlMestre)});
        executa(
            QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR) values (?, ?, "
                           "?, ?, 1, 'N')"),
            {cod, dot, nome, tii});
    }
    // Stores a template under the name the dialog looks up: "PDV", the kind and the document, each
    // in three digits, so kind 4 with document 1 is PDV004_001. Kinds 128 and 129 use fixed names
    // instead. An empty text makes the dialog ask the store for the default.
    void modelo(const QString &nome, const QByteArray &texto)
    {
        executa(
            QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) values (0, "
                           "?, 210, 1, 1, ?)"),
            {nome, texto});
    }
    // The cash statement's print switches and the source of its summary's store-credit columns.
    static constexpr const char *kChavesExtrato[] = {"PRS_IRMC", "PRS_IMEC", "PRS_IPRC", "PRS_IOMC", "PRS_ICAC",
                                                     "PRS_ICHC", "PRS_IMXO", "PRS_IRLC", "PRS_IRCC", "PRS_IRLP",
                                                     "PRS_IRPP", "PRS_CSC",  "PRS_ISC"};
    // Gives all the switches the same one-letter value. The parameter hides the method valor
    // inside this body. The change reaches the next extrato call or print and stays until another
    // test overwrites it.
    void chavesExtrato(const QString &valor)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        for (const char *c : kChavesExtrato)
            p.FieldByName(QLatin1String(c))->SetAsString(valor);
        p.Post();
    }
    // One register (2026-04-10, period 1, 100 pieces left) with: the opening; a store-credit
    // receipt and a cheque entry of 0; a sale of 10 pieces, a consignment shipment of 2 and a return
    // of 3; two closing movements, each handing over one cheque.
    void semeiaCaixa()
    {
        // init leaves these tables alone and this helper runs once per data row, so the fixed keys
        // are cleared first, dependent rows before the movements and the till entries before their
        // register. The ESTOQUETERCEIROS rows are cleared by item code although no insert below
        // writes them directly.
        sql(QStringLiteral("delete from CHEQUE where CHQ_COD in (9201, 9202)"));
        sql(QStringLiteral("delete from MOVIMENTOITENS where MOI_MOV in (9101, 9102, 9103)"));
        sql(QStringLiteral("delete from ESTOQUETERCEIROS where ETE_MOI in (91011, 91021, 91031)"));
        sql(QStringLiteral("delete from MOVIMENTO where MOV_COD in (9101, 9102, 9103)"));
        sql(QStringLiteral("delete from MOVIMENTOCAIXA where MCX_DTA = '2026-04-10'"));
        sql(QStringLiteral("delete from CAIXA where CXA_DTA = '2026-04-10'"));
        // The product and the client are never deleted, so they are written with update or insert;
        // a plain insert would collide on the second call.
        sql(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_NOM) values (9100, 'CAMISA') matching (PRO_COD)"));
        sql(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '11111111111', "
                           "'CLIENTE EXTRATO') matching (CLI_TIP, CLI_INF)"));
        // Register number 7 with 100 pieces and two notes, 'a' and 'b'; the expected NUMERO,
        // SALDO_INICIAL and OBSERVACAO values of the sections test come from this row.
        sql(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_NRO, CXA_QTD, CXA_OB1, CXA_OB2) values "
                           "('2026-04-10', 1, 7, 100, 'a', 'b')"));
        // Columns are entry code, type, value and cash. Types 8 and 99 appear twice so that the
        // summary has something to add up: 30 + 20 = 50 for the sales and 10 + 5 = 15 for the
        // closings. Types 6 and 4 both carry 0, and only type 6 may survive in the summary.
        const QList<QVariantList> movimentos = {
            {1, 1, 50, 50}, {2, 6, 0, 0}, {3, 4, 0, 0}, {4, 8, 30, 30}, {5, 8, 20, 0}, {6, 99, 10, 10}, {7, 99, 5, 5},
        };
        for (const QVariantList &m : movimentos)
            executa(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, "
                                   "MCX_HIS) values ('2026-04-10', 1, ?, ?, ?, ?, 'historico')"),
                    m);
        // Columns are movement code, MOV_MOT, situation and the till entry it belongs to. Entry 4
        // gets the sale and the return, entry 5 the consignment shipment, which is what later
        // separates entry 5 from entry 4 in the section of other movements.
        const QList<QVariantList> vendas = {
            {9101, 1, QStringLiteral("S"), 4}, {9102, 1, QStringLiteral("R"), 5}, {9103, 8, QStringLiteral("E"), 4}};
        for (const QVariantList &v : vendas)
            executa(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, "
                                   "MOV_MCF, MOV_TPC, MOV_INC) values (?, ?, ?, '2026-04-10', '2026-04-10', 1, ?, 'F', '11111111111')"),
                    v);
        // Each item code is its movement's code followed by 1, the same codes the ESTOQUETERCEIROS
        // delete above names. The quantities 10, 2 and 3 feed the opening stock check.
        const QList<QVariantList> itens = {{91011, 9101, QStringLiteral("S"), 10},
                                           {91021, 9102, QStringLiteral("R"), 2},
                                           {91031, 9103, QStringLiteral("E"), 3}};
        for (const QVariantList &i : itens)
            executa(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_QTD, MOI_PRU, MOI_VLQ, "
                                   "MOI_DTE, MOI_PRO) values (?, ?, ?, ?, 1, 1, '2026-04-10', 9100)"),
                    i);
        // Each triple is cheque code, closing entry and cheque number. The bind list swaps the
        // last two because the statement takes the number before CHQ_BMC. Cheque 111 goes to entry
        // 6 and 222 to entry 7, the two closings; the dates of 1 and 11 April give the expected 10
        // days.
        for (const QVariantList &c : QList<QVariantList>{{9201, 6, 111}, {9202, 7, 222}})
            executa(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_BCO, CHQ_NRO, CHQ_VLR, CHQ_DTE, CHQ_DTV, "
                                   "CHQ_BDT, CHQ_BPE, CHQ_BMC, CHQ_BKP) values (?, '001', ?, 10, '2026-04-01', "
                                   "'2026-04-11', '2026-04-10', 1, ?, 'N')"),
                    {c[0], c[2], c[1]});
    }
    // Builds the statement's datasets without the dialog, a template or a document row. The
    // properties are read from the dataset at each call, so switches must be set before it.
    ReportData extrato(const QString &where = QStringLiteral("where CXA_DTA = '2026-04-10' and CXA_PER = 1"))
    {
        return DadosExtratoCaixa(db(), where, Propriedades(m_dm->QryPropriedade()));
    }
    // One value per row, in row order. An empty list therefore means that the section has no rows,
    // whatever column was asked for, which is why the tests of empty sections can pass an empty
    // column name.
    static QStringList coluna(const QList<ReportRecord> &linhas, const char *campo)
    {
        QStringList valores;
        for (const ReportRecord &r : linhas)
            valores << r.campos.value(QLatin1String(campo));
        return valores;
    }
    // Sets one integer property of the single record. Nothing restores it after the test, so a
    // test that depends on the value has to call this itself.
    void propriedade(const char *campo, int v)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QString::fromLatin1(campo))->SetAsInteger(v);
        p.Post();
    }
    // Creates the dialog for the kind and prints the document without further input. The job is
    // taken by reference because printing also writes to it, as the booklet test reads fTipo
    // afterwards. QVERIFY returns only from this helper: if the dialog is not created, the failure
    // is recorded but the calling test goes on.
    void imprime(int dot, int doc, TConfiguraImpressao &job)
    {
        const std::unique_ptr<TFrmImpressao> f = CriaTelaImpressao(nullptr, QString::number(dot));
        QVERIFY(f);
        job.fCodigoDocto = dot;
        job.fCodigoRelatorio = doc;
        f->ImprimeDocumento(&job, false);
    }
    // Receivables 1..n of the till entry (2026-03-02, period 1, entry 9), of 25,00 each.
    void receberDoLancamento(int n)
    {
        for (int i = 1; i <= n; ++i)
            executa(
                QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_VLR, REC_SLD, REC_DTV, "
                               "REC_NTP) values ('2026-03-02', 1, 9, ?, 25, 25, ?, ?)"),
                {i, QDate(2026, 3, 2).addMonths(i), n});
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        // QTemporaryDir replaces the XXXXXX with a unique suffix, so parallel runs do not share a
        // database. PDV_TEST_TMP moves the base folder; without it the system's temporary folder
        // is used.
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath())
                                                + QStringLiteral("/documentos-XXXXXX"));
        // Both roots are set before TSistema::GetInstance is first called below, so that reports
        // and data land in the temporary folder and not in the user's own.
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("user")).toUtf8());
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("data")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("documentos.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        // The property dataset is filled by hand instead of from the database. Fields must be
        // added before CreateDataSet, and AppendRecord goes by position: PRS_COD becomes 1 and
        // PRS_CDQ 2, while the print switches get no value until chavesExtrato runs.
        TClientDataSet &prop = m_dm->QryPropriedade();
        for (const char *c : {"PRS_COD", "PRS_CDQ"})
            prop.AddField(QLatin1String(c), ftInteger);
        for (const char *c : kChavesExtrato)
            prop.AddField(QLatin1String(c), ftString, 1);
        prop.CreateDataSet();
        prop.AppendRecord({1, 2});

        m_loja = std::make_unique<StubServer>();
        m_loja->setMaxLifetime(120000);
        // The default template of the PDV group; its {A} is filled from the document's query, so
        // "select 7 as A" prints "padrao 7".
        m_loja->route("GET", "/relatorios/PDV/PDV_000.rtm", [](const StubServer::Request &) {
            return StubServer::Response::text("pagina colunas=40\nbanda Documento\ntexto : padrao {A}\nfim\n");
        });
        // A successful answer whose body is no template. The 128 group gets no route at all, which
        // produces the 404 case.
        m_loja->route("GET", "/relatorios/129/129_000.rtm",
                      [](const StubServer::Request &) { return StubServer::Response::text("isto nao e modelo\n"); });
        QVERIFY(m_loja->start());
        ServicosImpressao servicos;
        servicos.dm = m_dm.get();
        servicos.dispositivo = &m_device;
        const QString base = QString::fromLatin1(m_loja->url("/"));
        // The callback outlives this method inside the registered services, so it holds its own
        // copy of the base address. It passes on status, body and error unjudged; whether the
        // answer is usable is decided by the code that asked.
        servicos.buscaModeloPadrao = [base](const QString &caminho) {
            TUtilEndpoint::Pedido pedido;
            pedido.url = base + caminho;
            pedido.timeoutMs = 3000;
            const RespostaHttp h = TUtilEndpoint::DoRequest(pedido);
            return RespostaModeloPadrao{h.status, h.corpo, h.erro};
        };
        // Records the path instead of starting a spreadsheet program on the test machine.
        servicos.abreArquivo = [this](const QString &arquivo) { m_abertos << arquivo; };
        RegistraTelaImpressao(servicos);
    }

    // Empty services are registered first because the registered ones hold plain pointers to m_dm
    // and m_device and callbacks into this object; only then are the store and the data module
    // destroyed.
    void cleanupTestCase()
    {
        RegistraTelaImpressao(ServicosImpressao{});
        m_loja.reset();
        m_dm.reset();
    }

    // Rows go from dependent to parent: sort orders, documents, then kinds. Only templates named
    // PDV... are removed, so a test that uses another name deletes its own row.
    void init()
    {
        sql(QStringLiteral("delete from RB_ITEM where NAME starting with 'PDV'"));
        sql(QStringLiteral("delete from DOCUMENTOORDEM"));
        sql(QStringLiteral("delete from DOCUMENTO"));
        sql(QStringLiteral("delete from DOCUMENTOTIPO"));
        sql(QStringLiteral("delete from RECEBER where REC_DTA = '2026-03-02'"));
        m_device.saidas.clear();
        m_abertos.clear();
    }

    // A template row without text takes the store's default once: kept in its row, the next
    // print asks nothing.
    void modeloPadraoDaLojaGuardadoNoBanco()
    {
        MessageRecorder mensagens;
        // RDB$DATABASE has exactly one row, so the query yields one record and the template prints
        // its band once.
        documento(1, 4, QStringLiteral("S"), QStringLiteral("Venda"), QStringLiteral("I"),
                  QStringLiteral("select 7 as A from RDB$DATABASE"));
        modelo(QStringLiteral("PDV004_001"), QByteArray());
        // The stub's request log grows over the whole run, so only the requests after this count
        // belong to this test.
        const int antes = int(m_loja->requests().size());
        TConfiguraImpressao job;
        imprime(4, 1, job);
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList());
        QCOMPARE(m_device.ultimoTexto(), QStringList{QStringLiteral("padrao 7")});
        const QList<StubServer::Request> pedidos = m_loja->requests().mid(antes);
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos.first().method, QByteArray("GET"));
        QCOMPARE(pedidos.first().path, QByteArray("/relatorios/PDV/PDV_000.rtm"));
        // The stored text begins with the first word of the stub's answer, so the default was
        // written to the row and not just used for this print.
        QVERIFY(valor(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = 'PDV004_001'"))
                    .toByteArray()
                    .startsWith("pagina"));

        // A fresh job, so nothing can be carried over from the first one. The request count stays
        // at one more than the start while the outputs rise to two: the second print took its
        // template from the database.
        TConfiguraImpressao outra;
        imprime(4, 1, outra);
        QCOMPARE(m_loja->requests().size(), antes + 1);
        QCOMPARE(m_device.saidas.size(), 2);
    }

    // A store that refuses, or answers with what is no template: the error, nothing stored,
    // nothing printed. The shared header's group has no default in the store; the footer's
    // answers with text that is no template.
    void modeloPadraoRecusadoNadaGuarda_data()
    {
        // The erro column is a fragment looked for in the message, not the full text.
        QTest::addColumn<int>("dot");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("erro");
        QTest::newRow("404") << 128 << "128_CABECALHO_DOCUMENTOS"
                             << "HTTP 404";
        QTest::newRow("corpo que não é modelo") << 129 << "129_RODAPE_DOCUMENTOS"
                                                << "não é válido";
    }
    void modeloPadraoRecusadoNadaGuarda()
    {
        QFETCH(int, dot);
        QFETCH(QString, nome);
        QFETCH(QString, erro);
        MessageRecorder mensagens;
        // init clears only names that begin with PDV, so any row with this shared name is removed
        // here before the empty one is inserted.
        sql(QStringLiteral("delete from RB_ITEM where NAME = '") + nome + QLatin1Char('\''));
        documento(2, dot, QStringLiteral("S"), QStringLiteral("Venda"), QStringLiteral("I"),
                  QStringLiteral("select 7 as A from RDB$DATABASE"));
        modelo(nome, QByteArray());
        const int antes = int(m_loja->requests().size());
        TConfiguraImpressao job;
        imprime(dot, 2, job);
        // Exactly one request: a refused or unusable answer is not asked for again within the same
        // print.
        QCOMPARE(m_loja->requests().size(), antes + 1);
        QVERIFY(m_device.saidas.isEmpty());
        const QStringList erros = mensagens.texts(MessageKind::Error);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(erro), qPrintable(erros.first()));
        QVERIFY(valor(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = '") + nome + QLatin1Char('\''))
                    .toByteArray()
                    .isEmpty());
        // Removes the shared header or footer row so that later documents do not meet an empty
        // one.
        sql(QStringLiteral("delete from RB_ITEM where NAME = '") + nome + QLatin1Char('\''));
    }

    // PRS_CDQ gives the quantity mask; a break field sets the break parameters.
    void parametrosDoModelo_data()
    {
        // The expected line holds the four parameters in brackets: quantity mask, break field,
        // whether to break, and whether to highlight. Three places give ",0.000" and none give
        // ",0." with the point kept. Without a break field the highlight stays empty; with one it
        // is True for "S" and False otherwise.
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("quebra");
        QTest::addColumn<QString>("destaque");
        QTest::addColumn<QString>("linha");
        QTest::newRow("três casas, sem quebra") << 3 << ""
                                                << ""
                                                << "[,0.000][False][][]";
        QTest::newRow("sem casas") << 0 << ""
                                   << ""
                                   << "[,0.][False][][]";
        QTest::newRow("quebra destacada") << 2 << "CLIENTE"
                                          << "S"
                                          << "[,0.00][True][CLIENTE][True]";
        QTest::newRow("quebra sem destaque") << 2 << "CLIENTE"
                                             << ""
                                             << "[,0.00][True][CLIENTE][False]";
    }
    void parametrosDoModelo()
    {
        QFETCH(int, casas);
        QFETCH(QString, quebra);
        QFETCH(QString, destaque);
        QFETCH(QString, linha);
        propriedade("PRS_CDQ", casas);
        documento(1, 4, QStringLiteral("S"), QStringLiteral("Parâmetros"), QStringLiteral("I"),
                  QStringLiteral("select 1 as A from RDB$DATABASE"));
        // The brackets in the template are plain text; they make an empty parameter visible as [].
        modelo(QStringLiteral("PDV004_001"),
               "pagina colunas=60\nbanda Documento\ntexto : [{ppMascaraQuantidade}][{ppQuebra}]"
               "[{ppDestacarQuebra}][{ppDestaqueQuebra}]\nfim\n");
        TConfiguraImpressao job;
        job.fQuebra = quebra;
        job.fDestaqueQuebra = destaque;
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto(), QStringList{linha});
        // The mask stops at eight decimal places: asking for 12 still gives eight zeros after the
        // point.
        QCOMPARE(mascaraQuantidadeRelatorio(12), QStringLiteral(",0.00000000"));
    }

    // DOCUMENTOORDEM orders each dataset of its document; a field the dataset lacks is refused.
    void ordemDosDados()
    {
        MessageRecorder mensagens;
        // The query returns 10 BETA before 10 ALFA, so the expected order can only come from the
        // second sort key and not from the order of the rows.
        documento(1, 4, QStringLiteral("S"), QStringLiteral("Ordem"), QStringLiteral("I"),
                  QStringLiteral("select * from (select 10 as VALOR, 'BETA' as NOME from RDB$DATABASE union all select "
                                 "30, 'ALFA' from RDB$DATABASE union all select 10, 'ALFA' from RDB$DATABASE union all "
                                 "select 20, 'GAMA' from RDB$DATABASE) x"));
        modelo(QStringLiteral("PDV004_001"),
               "pagina colunas=40\nbanda Cabecalho\ndetalhe Documento\ntexto : {VALOR} {NOME}\n"
               "fim\nfim\n");
        // DIX_ORD is the rank of the key, DIX_DES the field and DIX_ASC the direction, 'D' or 'A'.
        // VALOR descending, then NOME ascending gives 30 ALFA, 20 GAMA, 10 ALFA, 10 BETA.
        executa(
            QStringLiteral("insert into DOCUMENTOORDEM (DIX_DOC, DIX_TIP, DIX_ORD, DIX_DES, DIX_ASC) values (1, 'C', "
                           "1, 'VALOR', 'D')"),
            {});
        executa(
            QStringLiteral("insert into DOCUMENTOORDEM (DIX_DOC, DIX_TIP, DIX_ORD, DIX_DES, DIX_ASC) values (1, 'C', "
                           "2, 'NOME', 'A')"),
            {});
        TConfiguraImpressao job;
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto(), (QStringList{QStringLiteral("30 ALFA"), QStringLiteral("20 GAMA"),
                                                      QStringLiteral("10 ALFA"), QStringLiteral("10 BETA")}));

        // Two valid keys come before the unknown one, yet the whole print is refused instead of
        // being sorted by the valid part.
        executa(
            QStringLiteral("insert into DOCUMENTOORDEM (DIX_DOC, DIX_TIP, DIX_ORD, DIX_DES, DIX_ASC) values (1, 'C', "
                           "3, 'INEXISTENTE', 'A')"),
            {});
        // The first print's output is dropped so that the emptiness check below speaks for the
        // second print alone.
        m_device.saidas.clear();
        TConfiguraImpressao falha;
        imprime(4, 1, falha);
        QVERIFY(m_device.saidas.isEmpty());
        // The recorder has been listening since the start of the test, so this also shows that the
        // first print raised no error.
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList{QStringLiteral("Field 'INEXISTENTE' not found")});
    }

    // WhereUnion joins the kind's DOT_SQU to the items with its condition.
    void itensComUniao()
    {
        documento(1, 4, QStringLiteral("S"), QStringLiteral("União"), QStringLiteral("I"),
                  QStringLiteral("select 7 as A from RDB$DATABASE"));
        // documento writes only the master query, so the item query and its union part are added
        // here. The union part needs no column alias: a union takes its names from the first
        // select, and {LINHA} works for both rows.
        sql(QStringLiteral("update DOCUMENTOTIPO set DOT_SQI = 'select ''VENDA'' as LINHA from RDB$DATABASE', "
                           "DOT_SQU = 'select ''TROCA'' from RDB$DATABASE' where DOT_COD = 4"));
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=40\nbanda Documento\ndetalhe DocumentoItens\n"
                                             "texto : {LINHA}\nfim\nfim\n");
        // With fWhereUnion left empty the union part is not joined at all, even though the kind
        // has one.
        TConfiguraImpressao semUniao;
        imprime(4, 1, semUniao);
        QCOMPARE(m_device.ultimoTexto(), QStringList{QStringLiteral("VENDA")});
        TConfiguraImpressao job;
        // A condition that is true for every row; its presence is what brings the second query in.
        job.fWhereUnion = QStringLiteral("where 1 = 1");
        imprime(4, 1, job);
        QCOMPARE(m_device.ultimoTexto(), (QStringList{QStringLiteral("VENDA"), QStringLiteral("TROCA")}));
    }

    // The booklet of a till entry: its instalments numbered against the entry's last
    // receivable, from the till's F9 where texts and from those of the sale's close.
    void carneDePagamento_data()
    {
        QTest::addColumn<QString>("whereCampos");
        QTest::addColumn<QString>("whereItens");
        LinhaCaixa l;
        // Date, period and entry code together identify the till entry, and match the keys
        // receberDoLancamento inserts.
        l.MCX_DTA = QDate(2026, 3, 2);
        l.MCX_PER = 1;
        l.MCX_COD = 9;
        const CarneModelo caixa = CarneModelo::Da(l);
        QTest::newRow("F9 do caixa") << caixa.whereCampos << caixa.whereItens;
        // Firebird reads a date with slashes as month/day/year, so '03/02/2026' is 2 March, the
        // same day as the F9 row's. Swapping the parts would select 3 February and find no
        // receivables.
        const QString itens = QStringLiteral("where REC_DTA = '03/02/2026'   and REC_PER = 1  and REC_MCX = 9");
        // The condition on MOV_COD goes only into the master text; the items text carries the
        // receivable's keys alone.
        QTest::newRow("fechamento da venda") << itens + QStringLiteral("  and MOV_COD = 9001") << itens;
    }
    void carneDePagamento()
    {
        QFETCH(QString, whereCampos);
        QFETCH(QString, whereItens);
        // Five instalments of 25,00 add up to the sale's 125, which is also 2 x 62,50.
        receberDoLancamento(5);
        // The sale of the till entry, with one item of 2 x 62,50.
        sql(QStringLiteral("delete from MOVIMENTOITENS where MOI_MOV = 9001"));
        // init does not clear the movements and this test runs once per data row, so the sale is
        // deleted before it is inserted again, items first.
        sql(QStringLiteral("delete from MOVIMENTO where MOV_COD = 9001"));
        // The date, MOV_PEF 1 and MOV_MCF 9 tie the sale to the same till entry as the
        // receivables; the booklet takes its MOV_COD and total from here.
        sql(QStringLiteral(
            "insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF, MOV_TOT) "
            "values (9001, 1, 'S', '2026-03-02', '2026-03-02', 1, 9, 125)"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_QTD, MOI_PRU, MOI_VLQ) values "
                           "(90011, 9001, 'S', 2, 62.5, 125)"));
        documento(3, 3, QStringLiteral("C"), QStringLiteral("Carnê"));
        modelo(QStringLiteral("PDV003_003"),
               "pagina colunas=60\nbanda plCarnePagto\ntexto : {MOV_COD} {TOTAL_GERAL_EXTENSO}\n"
               "detalhe plCarnePagtoItens\ntexto : {QUANTIDADE} x {VALOR_UNITARIO} = "
               "{VALOR_TOTAL} ({LIQUIDO_UNITARIO})\nfim\n"
               "detalhe plCarnePagtoParcelas\ntexto : {NUMERO} {PARCELA_VENCIMENTO} "
               "{PARCELA_VALOR} {VALOR_EXTENSO}\nfim\nfim\n");
        // Only the two conditions differ between the data rows; both must lead to the same
        // booklet.
        TConfiguraImpressao job;
        job.fWhereCampos = whereCampos;
        job.fWhereItens = whereItens;
        imprime(3, 3, job);
        // The job was created without a type, and printing filled it in from the kind's DOT_TIP.
        QCOMPARE(job.fTipo, QStringLiteral("C"));
        QVERIFY(!m_device.saidas.isEmpty());
        QStringList esperado{QStringLiteral("9001 cento e vinte e cinco reais"),
                             QStringLiteral("2,000 x 62,5 = 125,00 (62,50)")};
        // For i = 1 this builds "1/5 02/04/2026 25,00 vinte e cinco reais"; the 5 is the number of
        // the entry's last receivable.
        for (int i = 1; i <= 5; ++i)
            esperado << QStringLiteral("%1/5 %2 25,00 vinte e cinco reais")
                            .arg(i)
                            .arg(QDate(2026, 3, 2).addMonths(i).toString(QStringLiteral("dd/MM/yyyy")));
        // Every receivable the master condition selects is a booklet page with all instalments.
        QCOMPARE(m_device.saidas.last().paginas.first().linhasTexto(), esperado);
    }

    // The statement's sections: each switch off leaves its pipeline with no rows; the register
    // loads whatever the switches say.
    void extratoCaixaSecoes_data()
    {
        QTest::addColumn<QString>("chaves");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("esperado");
        // Used with an empty column name: a section with no rows yields an empty list whichever
        // column is asked for.
        const QStringList vazio;
        // The register still loads with every switch at "N", because the sections hang from it.
        QTest::newRow("desligadas: caixa") << "N" << "plCaixaExtrato" << "NUMERO" << QStringList{"7"};
        for (const char *s : {"plCaixaResumo", "plCaixaEstoque", "plCaixaRecebimento", "plCaixaPagamento",
                              "plCaixaPagtoCheque", "plCaixaOutros", "plCaixaCrediario", "plCaixaCheque",
                              "plCaixaOcorrencia", "plCaixaContasAReceber", "plCaixaRecCrediario",
                              "plCaixaContasAPagar", "plCaixaPagtoPagar"})
            QTest::newRow(qPrintable(QStringLiteral("desligadas: ") + QLatin1String(s))) << "N" << s << "" << vazio;
        // The separator is the literal text #13, not a line break. Only two notes are filled, and
        // the separators of the empty ones remain at the end.
        QTest::newRow("observacao") << "S" << "plCaixaExtrato" << "OBSERVACAO" << QStringList{"a#13b#13#13#13"};
        // Kinds 6 and 23 keep a row at 0, any other kind not.
        QTest::newRow("resumo por tipo") << "S" << "plCaixaResumo" << "TIPO"
                                         << QStringList{"Abertura do caixa", "Recebimento crediário", "Venda",
                                                        "Fechamento (RETIRADA)"};
        // In the order of the rows above: the opening 50, the receipt 0, the sales 30 + 20 and the
        // closings 10 + 5.
        QTest::newRow("resumo total") << "S" << "plCaixaResumo" << "TOTAL_GERAL"
                                      << QStringList{"50,00", "0,00", "50,00", "15,00"};
        // 100 left + 10 sold + 2 shipped - 3 returned.
        QTest::newRow("saldo inicial") << "S" << "plCaixaEstoque" << "SALDO_INICIAL" << QStringList{"109"};
        // Counts the 10 pieces sold; the 2 shipped on consignment do not enter this column.
        QTest::newRow("vendas") << "S" << "plCaixaEstoque" << "VENDAS" << QStringList{"10"};
        // A sale's movement stays out, a consignment shipment's is listed.
        QTest::newRow("outros") << "S" << "plCaixaOutros" << "TIPO_MOVTO"
                                << QStringList{"Recebimento Crediário", "Cheque", "Remessa Consignada"};
        // Both closing movements of the period hand their cheques over.
        QTest::newRow("cheques de dois fechamentos") << "S" << "plCaixaCheque" << "NUMERO"
                                                     << QStringList{"111", "222"};
        // From the issue date, 1 April, to the due date, 11 April.
        QTest::newRow("dias do cheque") << "S" << "plCaixaCheque" << "DIAS" << QStringList{"10", "10"};
    }
    void extratoCaixaSecoes()
    {
        QFETCH(QString, chaves);
        QFETCH(QString, secao);
        QFETCH(QString, campo);
        QFETCH(QStringList, esperado);
        semeiaCaixa();
        chavesExtrato(chaves);
        const ReportData dados = extrato();
        // Asking a missing key for its value would also give an empty list, so without this check
        // a misspelt or absent section would pass as an empty one.
        QVERIFY2(dados.datasets.contains(secao), qPrintable(secao));
        QCOMPARE(coluna(dados.datasets.value(secao), campo.toLatin1().constData()), esperado);
    }

    // The summary's store-credit columns: from the tender columns with PRS_CSC, otherwise from
    // the instalments of the movement's sale.
    void extratoCaixaCrediario()
    {
        semeiaCaixa();
        chavesExtrato(QStringLiteral("S"));
        // The tender column gets 12 and the instalment below 30 for the same sale, so the figure
        // in the summary tells which source was read.
        sql(QStringLiteral("update MOVIMENTOCAIXA set MCX_CRD = 12 where MCX_DTA = '2026-04-10' and MCX_COD = 4"));
        // semeiaCaixa does not clear the instalments, so this test removes its own before
        // inserting and again at the end.
        sql(QStringLiteral("delete from MOVIMENTOPARCELAS where MOP_MOV = 9101"));
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_FPA, MOP_VLR, MOP_DTV) values "
                           "(9101, 1, 4, 30, '2026-05-10')"));
        // Only the third row, the sales, has store credit; the order is the same as in the summary
        // test: opening, receipt, sales, closings.
        QCOMPARE(coluna(extrato().datasets.value(QStringLiteral("plCaixaResumo")), "CREDIARIO"),
                 (QStringList{"0,00", "0,00", "12,00", "0,00"}));
        // Only PRS_CSC changes. Setting every switch to "N" would turn off the summary itself and
        // leave nothing to compare.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QStringLiteral("PRS_CSC"))->SetAsString(QStringLiteral("N"));
        p.Post();
        QCOMPARE(coluna(extrato().datasets.value(QStringLiteral("plCaixaResumo")), "CREDIARIO"),
                 (QStringList{"0,00", "0,00", "30,00", "0,00"}));
        sql(QStringLiteral("delete from MOVIMENTOPARCELAS where MOP_MOV = 9101"));
    }

    // A register that does not exist: an empty register and every section empty, still printed.
    void extratoCaixaSemCaixa()
    {
        // The register of 10 April is filled in on purpose while the 11th is asked for, so rows of
        // the other day would show up if a section ignored the condition.
        semeiaCaixa();
        chavesExtrato(QStringLiteral("S"));
        const ReportData dados = extrato(QStringLiteral("where CXA_DTA = '2026-04-11' and CXA_PER = 1"));
        QVERIFY(dados.datasets.value(QStringLiteral("plCaixaExtrato")).isEmpty());
        QVERIFY(dados.datasets.value(QStringLiteral("plCaixaResumo")).isEmpty());
        QVERIFY(dados.datasets.value(QStringLiteral("plCaixaCheque")).isEmpty());
        // The stock section differs from the others: it still has one row, with an opening balance
        // of 0.
        QCOMPARE(coluna(dados.datasets.value(QStringLiteral("plCaixaEstoque")), "SALDO_INICIAL"),
                 QStringList{"0"});
    }

    // The statement through the printing dialog: a kind "C" document of type 2 prints the register
    // its condition selects with its sections.
    void extratoCaixaImpresso()
    {
        semeiaCaixa();
        chavesExtrato(QStringLiteral("S"));
        documento(2, 2, QStringLiteral("C"), QStringLiteral("Extrato"));
        modelo(QStringLiteral("PDV002_002"),
               "pagina colunas=60\nbanda plCaixaExtrato\ntexto : Caixa {NUMERO} {DATA}\n"
               "detalhe plCaixaCheque\ntexto : {NUMERO} {VALOR}\nfim\nfim\n");
        // The condition selects the register alone; the cheques inside it follow from that
        // register and not from a condition of their own.
        TConfiguraImpressao job;
        job.fWhereCampos = QStringLiteral("where CXA_DTA = '2026-04-10' and CXA_PER = 1");
        imprime(2, 2, job);
        QVERIFY(!m_device.saidas.isEmpty());
        QCOMPARE(m_device.saidas.last().paginas.first().linhasTexto(),
                 (QStringList{"Caixa 7 10/04/2026", "111 10,00", "222 10,00"}));
    }

    // The DAV from the caller's datasets: one row per size with its grid label, an item without
    // a grid as "UND", sale lines before returned ones; the caller's datasets stay where they were.
    void davPorTamanho()
    {
        // Zero decimal places, matching the quantities expected below as 2 and 1. An earlier test
        // may have left another value.
        propriedade("PRS_CDQ", 0);
        documento(80, 80, QStringLiteral("C"), QStringLiteral("DAV"));
        modelo(QStringLiteral("PDV080_080"),
               "pagina colunas=60\nbanda plDav\ntexto : DAV {DAV_SEQ} {CLI_RAZ}\n"
               "detalhe plDavItensTam\ntexto : {TIPO} {PRO_NOM} {PRO_TAM} {DAI_QTD} {SubTotal}\n"
               "fim\ndetalhe plDavItens\ntexto : {ORDEM} {PRO_NOM}\nfim\nfim\n");
        TConfiguraImpressao job;
        // Declared after the job, so both datasets are destroyed before it; the job's destructor
        // must therefore not touch datasets the caller put into it.
        TClientDataSet cab, itens;
        // The full header is needed even though the template prints two fields: a missing header
        // field stops the print, as davSemCampoDoCabecalho shows. Only the two printed ones get a
        // value.
        for (const char *c : {"DAV_COD", "DAV_SEQ", "DAV_DTE", "SITUACAO", "DAV_TPC", "DAV_INC",  "CLI_RAZ", "DAV_TOT",
                              "PAUTA",   "NFS_NRO", "DAV_FUN", "FUN_NOM",  "DAV_CDP", "CDP_NOM",  "DAV_FPA", "DAV_TOP",
                              "DAV_PAP", "DAV_PAC", "DAV_ACR", "DAV_PDP",  "DAV_PDE", "DAV_DES",  "DAV_OBS", "CLI_DDD",
                              "CLI_FON", "CLI_DDC", "CLI_CEL", "DAV_DEV",  "DAV_DTF", "DAV_EXTRA"})
            cab.AddField(QString::fromLatin1(c), ftString, 60);
        cab.CreateDataSet();
        cab.Append();
        cab.FieldByName(QStringLiteral("DAV_SEQ"))->SetAsString(QStringLiteral("42"));
        cab.FieldByName(QStringLiteral("CLI_RAZ"))->SetAsString(QStringLiteral("MARIA"));
        cab.Post();
        itens.AddField(QStringLiteral("DAI_COD"), ftInteger);
        itens.AddField(QStringLiteral("DAI_GRD"), ftInteger);
        itens.AddField(QStringLiteral("PRO_NOM"), ftString, 120);
        itens.AddField(QStringLiteral("DAI_QTD"), ftFloat);
        itens.AddField(QStringLiteral("DAI_PRU"), ftFloat);
        itens.AddField(QStringLiteral("DAI_SIT"), ftString, 1);
        // Quantity and label are paired by the two-digit suffix. Only positions 03 and 07 have
        // columns, so the other grid positions have to be tolerated when absent.
        itens.AddField(QStringLiteral("DAI_Q03"), ftInteger);
        itens.AddField(QStringLiteral("DAI_Q07"), ftInteger);
        itens.AddField(QStringLiteral("PRO_G03"), ftString, 3);
        itens.AddField(QStringLiteral("PRO_G07"), ftString, 3);
        itens.CreateDataSet();
        // The returned item comes first so that the expected order, sales before returns, cannot
        // come from the order of the rows. Its DAI_GRD of 0 means no grid, hence the size "UND"
        // and the item's own quantity.
        itens.AppendRecord({1, 0, QStringLiteral("CALCA"), 1.0, 30.0, QStringLiteral("D"), 0, 0, QString(), QString()});
        // Three pieces at 50 split into 2 of size P and 1 of size GG, which gives the subtotals
        // 100,00 and 50,00.
        itens.AppendRecord({2, 5, QStringLiteral("CAMISA"), 3.0, 50.0, QStringLiteral("S"), 2, 1, QStringLiteral("P"),
                            QStringLiteral("GG")});
        itens.AppendRecord({3, 0, QStringLiteral("MEIA"), 1.0, 10.0, QStringLiteral("S"), 0, 0, QString(), QString()});
        // Parks the cursor on the middle record; a print that walked the dataset without restoring
        // it would leave it elsewhere.
        itens.SetRecNo(2);
        // Despite the names, fCDSItens takes the header here and fCDSSubItens the lines.
        job.fCDSItens = &cab;
        job.fCDSSubItens = &itens;
        imprime(80, 80, job);
        // The size rows come first, four for three items, then one row per item. ORDEM ranks the
        // group, not the line: both sale items have 1 and the returned one has 2.
        QCOMPARE(m_device.ultimoTexto(),
                 (QStringList{QStringLiteral("DAV 42 MARIA"), QStringLiteral("VENDA CAMISA P 2 100,00"),
                              QStringLiteral("VENDA CAMISA GG 1 50,00"), QStringLiteral("VENDA MEIA UND 1 10,00"),
                              QStringLiteral("DEVOLUÇÃO CALCA UND 1 30,00"), QStringLiteral("1 CAMISA"),
                              QStringLiteral("1 MEIA"), QStringLiteral("2 CALCA")}));
        QCOMPARE(itens.RecNo(), 2);
    }

    // A header the caller gives without a field of the DAV's is refused with the dataset's error.
    void davSemCampoDoCabecalho()
    {
        MessageRecorder mensagens;
        documento(80, 80, QStringLiteral("C"), QStringLiteral("DAV"));
        modelo(QStringLiteral("PDV080_080"), "pagina colunas=40\nbanda plDav\ntexto : {DAV_SEQ}\nfim\n");
        TConfiguraImpressao job;
        TClientDataSet cab;
        cab.AddField(QStringLiteral("DAV_SEQ"), ftLargeint);
        cab.CreateDataSet();
        // The explicit qint64 matches the ftLargeint field; the value itself plays no part, since
        // the print stops earlier.
        cab.AppendRecord({qint64(42)});
        job.fCDSItens = &cab;
        imprime(80, 80, job);
        QVERIFY(m_device.saidas.isEmpty());
        // DAV_COD is the only field named: the first one missing ends the print, so there is one
        // message and not a list.
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList{QStringLiteral("Field 'DAV_COD' not found")});
    }

    // "E": the printed lines as worksheet rows in the user's report folder, opened.
    void saidaEmPlanilha()
    {
        documento(1, 4, QStringLiteral("S"), QStringLiteral("Vendas"), QStringLiteral("E"),
                  QStringLiteral("select 'CAMISA' as PRODUTO, 3 as QTD from RDB$DATABASE"));
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=40\nbanda Documento\npar : {PRODUTO} | {QTD}\nfim\n");
        TConfiguraImpressao job;
        imprime(4, 1, job);
        // The file takes the document's name, here Vendas, not the template's.
        const QString arquivo = TSistema::GetInstance()->GetPathUserSistemaReport() + QStringLiteral("Vendas.xlsx");
        QCOMPARE(m_abertos, QStringList{arquivo});
        // A spreadsheet replaces the printed output; the device must receive nothing.
        QVERIFY(m_device.saidas.isEmpty());
        // An xlsx file is a zip archive and this reads its first worksheet. CAMISA must be written
        // in the sheet itself, because a shared-strings table would leave only an index there;
        // ">3<" finds the quantity as the whole content of an element.
        const QByteArray folha = TestSupport::parteXlsx(arquivo, "xl/worksheets/sheet1.xml");
        QVERIFY2(folha.contains("CAMISA") && folha.contains(">3<"), folha.constData());
    }

    // A job with a recipient mails the report as a PDF instead of printing it; a server that
    // refuses shows its error and no success.
    void emailDoRelatorio()
    {
        SmtpSink sink(m_dir->filePath(QStringLiteral("smtp")), QStringLiteral("loja"), QStringLiteral("segredo"));
        QVERIFY2(sink.start(), qPrintable(sink.errorString()));
        ServicosImpressao servicos;
        servicos.dm = m_dm.get();
        servicos.dispositivo = &m_device;
        // The sink brings its own certificate, so it is handed over as the authority file the mail
        // client checks the server against.
        servicos.arquivoCAEmail = sink.certificatePath();
        RegistraTelaImpressao(servicos);
        // Runs on every way out, including a failed check that returns early, so the dialog does
        // not keep the sink's certificate path. It restores only the data module and the device:
        // the store lookup and the file opener are gone afterwards, and Qt Test runs slots in
        // declaration order, so tests that need those belong above this one.
        const auto volta = qScopeGuard([this] {
            ServicosImpressao s;
            s.dm = m_dm.get();
            s.dispositivo = &m_device;
            RegistraTelaImpressao(s);
        });
        documento(1, 4, QStringLiteral("S"), QStringLiteral("Extrato"), QStringLiteral("I"),
                  QStringLiteral("select 'CAMISA' as PRODUTO from RDB$DATABASE"));
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=40\nbanda Documento\ntexto : {PRODUTO}\nfim\n");
        MessageRecorder mensagens;
        TConfiguraImpressao job;
        job.Email().Destinatario = QStringLiteral("cliente@exemplo.com.br");
        job.Email().FromAddress = QStringLiteral("loja@exemplo.com.br");
        job.Email().HostAddress = QStringLiteral("127.0.0.1");
        job.Email().Port = QString::number(sink.port());
        // User and password are the pair the sink was created with.
        job.Email().UserName = QStringLiteral("loja");
        job.Email().PassWord = QStringLiteral("segredo");
        // Serves twice: as the subject, and with ".pdf" added as the name of the attachment. The
        // accented letter checks the encoding of both.
        job.Email().NomeArquivo = QStringLiteral("Extrato de março");
        job.Email().Conteudo = QStringLiteral("Segue o extrato.");
        imprime(4, 1, job);
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList());
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{QStringLiteral("E-mail enviado com sucesso!")});
        // Mailing replaces printing, so the device stays empty.
        QVERIFY(m_device.saidas.isEmpty());
        QCOMPARE(sink.mensagens().size(), 1);
        const SmtpSink::Mensagem m = sink.mensagens().first();
        QCOMPARE(m.para, QStringLiteral("cliente@exemplo.com.br"));
        QCOMPARE(m.assunto, QStringLiteral("Extrato de março"));
        QCOMPARE(m.anexos.size(), 1);
        QCOMPARE(m.anexos.first().nome, QStringLiteral("Extrato de março.pdf"));
        QVERIFY(m.anexos.first().conteudo.startsWith("%PDF"));

        // Drops the success message of the first mail, so the counts below cover the refused
        // attempt only.
        mensagens.clear();
        TConfiguraImpressao recusado;
        recusado.Email().Destinatario = QStringLiteral("cliente@exemplo.com.br");
        recusado.Email().FromAddress = QStringLiteral("loja@exemplo.com.br");
        recusado.Email().HostAddress = QStringLiteral("127.0.0.1");
        // A port nothing listens on any more: the connection is refused.
        QTcpServer fechado;
        // With no port given the system picks a free one. The number is read before close, since a
        // closed server reports port 0.
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        const quint16 portaFechada = fechado.serverPort();
        fechado.close();
        recusado.Email().Port = QString::number(portaFechada);
        imprime(4, 1, recusado);
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        QVERIFY(mensagens.texts(MessageKind::Information).isEmpty());
        // Still the single message of the first attempt.
        QCOMPARE(sink.mensagens().size(), 1);
    }

    // The job owns its e-mail record and client datasets; a caller's datasets stay the caller's.
    void trabalhoLiberaSoOQueCriou()
    {
        // Declared outside the inner block so that it outlives the job and can be used after the
        // job's destructor has run.
        TClientDataSet proprio;
        {
            TConfiguraImpressao job;
            QVERIFY(job.fCDSItens && job.fCDSSubItens && job.fCDSEtiqueta);
            QVERIFY(job.Email().MostraMsg);
            QCOMPARE(job.fModo, TModoImpressao::miImprime);
            // Replaces the pointer to a dataset the job created itself. The job must still free
            // its own one and leave this one alone, so it cannot simply delete whatever the field
            // points to.
            job.fCDSItens = &proprio;
        }
        // Adding a field and opening the dataset after the job is gone shows that it was neither
        // freed nor closed.
        proprio.AddField(QStringLiteral("A"), ftInteger);
        proprio.CreateDataSet();
        QVERIFY(proprio.Active());
    }

    // OrdenacaoDescrenteCDSs goes through the datasets owned by an object and gives each field of
    // an open one a descending index named after it with _DESC. The index in use is kept, other
    // existing ones are dropped, and a closed dataset is left as it is.
    void ordenacaoDescendentePorCampo()
    {
        QObject dono;
        // Parented to dono, which is how the call finds it and also what frees it; no delete is
        // needed.
        auto *ds = new TClientDataSet(&dono);
        ds->AddField(QStringLiteral("VALOR"), ftInteger);
        ds->AddField(QStringLiteral("NOME"), ftString, 10);
        ds->CreateDataSet();
        ds->AppendRecord({1, QStringLiteral("A")});
        ds->AppendRecord({2, QStringLiteral("B")});
        // INDICE is made the active index and survives. VELHO, added after it but never selected,
        // is the one expected to disappear.
        ds->AddIndex(QStringLiteral("INDICE"), QStringLiteral("NOME"));
        ds->SetIndexName(QStringLiteral("INDICE"));
        ds->AddIndex(QStringLiteral("VELHO"), QStringLiteral("VALOR"));
        // Has a field but is never opened with CreateDataSet, so it must end up without indexes.
        auto *fechado = new TClientDataSet(&dono);
        fechado->AddField(QStringLiteral("X"), ftInteger);
        TConfiguraImpressao::OrdenacaoDescrenteCDSs(dono);
        QCOMPARE(ds->IndexNames(),
                 (QStringList{QStringLiteral("INDICE"), QStringLiteral("VALOR_DESC"), QStringLiteral("NOME_DESC")}));
        QCOMPARE(ds->IndexName(), QStringLiteral("INDICE"));
        // Of the values 1 and 2 the first record must now be 2, which shows that the new index
        // really sorts in descending order and does not just carry the name.
        ds->SetIndexName(QStringLiteral("VALOR_DESC"));
        ds->First();
        QCOMPARE(ds->FieldByName(QStringLiteral("VALOR"))->AsInteger(), 2);
        QVERIFY(fechado->IndexNames().isEmpty());
    }
};

// The .moc include follows because the Q_OBJECT class is declared in a .cpp file: its generated
// code needs the full class definition above it.
PDV_TEST_MAIN(TstDocumentosConfigurados)
#include "tst_documentosconfigurados.moc"
