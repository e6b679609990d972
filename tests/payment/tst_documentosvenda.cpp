// The sale, grid, pre-sale and label documents printed from their built-in datasets, and the
// designer mode of the print job: its data or sample rows, the shared header kept from the
// preview, and a saved template stored and printed.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <framework/formzelto_rules.h>
#include <framework/impressao.h>
#include <framework/impressaovenda.h>
#include <sale/produtopreco.h>
#include <widgets/reportprinter.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>

#include <tests/support/testmain.h>
#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QTabWidget>

#include <memory>

using TestSupport::ReportRecorder;

// Two routes are tested: imprime goes through the print form, with its document row, template and
// device, while other tests call ImpressaoVenda::Dados directly and check the datasets by name.
// The tests share one database, one property record and one recorder. Rows seeded by initTestCase
// stay for the whole run, whereas init clears documents, types and templates before each test
// function and data row, so a test has to create those it prints with.
class TstDocumentosVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the database connection and the property dataset that the tests read. Being declared
    // after m_dir, it is destroyed before it, so the temporary folder with the database file
    // outlives it.
    std::unique_ptr<TFrmDM> m_dm;
    // Answers the reference price requests through the lambdas that capture this. It is built on
    // the connection of m_dm, so it can only be created after Conectar.
    std::shared_ptr<TLibProdutoPreco> m_preco;
    // Stands in for the printer and the designer. It records outputs in saidas, the template
    // opened in modeloAberto and the designer's data in dadosEditados. In the other direction, a
    // test sets salvaModelo and modeloEditado to play a user who saves.
    ReportRecorder m_device;

    FbDatabase &db() { return m_dm->Conexao(); }
    void sql(const QString &s) { db().executeImmediate(s); }
    void executa(const QString &s, const QVariantList &valores)
    {
        TestSupport::executaSql(db(), s, valores);
    }
    // Returns the first column of the first row, or an invalid QVariant when the query finds none.
    // An invalid value turns into 0 or an empty string on conversion, so a test that must tell no
    // row from a zero should select a count.
    QVariant valor(const QString &s)
    {
        FbStatement st(db().readTransaction(), s);
        st.execute();
        const QVariant v = st.next() ? st.value(0) : QVariant();
        st.close();
        return v;
    }
    // Creates the type and one document of it. The type is updated if it is already there, but the
    // document is a plain insert that counts on init having emptied the table. Empty SQL texts are
    // stored as null, not as empty strings, and nroItens ends up in DOC_NIT, which the designer
    // tests use as the number of rows to show.
    void documento(int cod, int dot, const QString &tip, const QString &sqlMestre = {}, const QString &sqlItens = {},
                   int nroItens = 0)
    {
        executa(QStringLiteral("update or insert into DOCUMENTOTIPO (DOT_COD, DOT_TIP, DOT_SQL, DOT_SQI) values (?, ?, "
                               "?, ?) matching (DOT_COD)"),
                {dot, tip, sqlMestre.isEmpty() ? QVariant() : QVariant(sqlMestre),
                 sqlItens.isEmpty() ? QVariant() : QVariant(sqlItens)});
        executa(QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR, DOC_NIT) "
                               "values (?, ?, 'Documento', 'I', 1, 'N', ?)"),
                {cod, dot, nroItens});
    }
    // Stores the template under the name by which the print job looks it up: type and document
    // code, each padded to three digits. Type 4 with document 1 gives PDV004_001, so the name has
    // to agree with the codes passed to documento and imprime.
    void modelo(const QString &nome, const QByteArray &texto)
    {
        executa(
            QStringLiteral("insert into RB_ITEM (ITEM_ID, FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, TEMPLATE) "
                           "values (gen_id(ITEM_ID_GEN, 1), 0, ?, 210, 1, 1, ?)"),
            {nome, texto});
    }
    // Changes the current record of the property dataset, which holds the single row appended in
    // initTestCase. init does not put the old value back, so a change made here is still in force
    // for the tests that run later.
    void propriedade(const char *campo, const QVariant &v)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QString::fromLatin1(campo))->SetValue(v);
        p.Post();
    }
    // Runs one job through the print form. The codes are written into the caller's job, which can
    // therefore be used again or inspected afterwards. A failed QVERIFY returns from this helper
    // only and the calling test goes on, so the checks after the call still run.
    void imprime(int dot, int doc, TConfiguraImpressao &job)
    {
        const std::unique_ptr<TFrmImpressao> f = CriaTelaImpressao(nullptr, QString::number(dot));
        QVERIFY(f);
        job.fCodigoDocto = dot;
        job.fCodigoRelatorio = doc;
        f->ImprimeDocumento(&job, false);
    }
    // Registers the data module, the given device and the price lookup for the print form. The
    // registration holds the address of the device, so a device local to a test may only be used
    // for printing while that test runs; the next init registers m_device again.
    void servicos(ReportDevice &dispositivo)
    {
        ServicosImpressao s;
        s.dm = m_dm.get();
        s.dispositivo = &dispositivo;
        s.precoReferencia = [this](const PedidoPrecoReferencia &p) {
            return PrecoReferenciaDocumento(*m_preco, p.pauta, p.produto, p.grade, p.varejoAtacado);
        };
        RegistraTelaImpressao(s);
    }
    // A shirt with a size grid (size 2 "P", size 5 "GG") at 100,00 and a belt without one at
    // 50,00; a sale of 2 P and 1 GG shirts at 90,00 with 6,00 off and 2 belts; a return of a belt
    // sold at 45,00; a consignment shipment; all of the till day 2026-05-04, period 1.
    void semeiaVendas()
    {
        // Instalments and items go before the movements they point to, so no child row is left
        // without its parent. The range 7201 to 7209 is reserved for these tests; 7204 falls
        // inside it but is created later by preVendaSemCaixa.
        sql(QStringLiteral("delete from MOVIMENTOPARCELAS where MOP_MOV between 7201 and 7209"));
        sql(QStringLiteral("delete from MOVIMENTOITENS where MOI_MOV between 7201 and 7209"));
        sql(QStringLiteral("delete from MOVIMENTO where MOV_COD between 7201 and 7209"));
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values ('PRS_TPTA', 'C', "
                           "'S') matching (PRP_COD)"));
        sql(QStringLiteral("update or insert into GRADE (GRD_COD, GRD_NOM, GRD_G02, GRD_G05) values (71, 'ADULTO', "
                           "'P', 'GG') matching (GRD_COD)"));
        sql(QStringLiteral(
            "update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_VLR, PRO_UND) values "
            "(7101, '7101', 'CAMISA', 71, 100, 'PC') matching (PRO_COD)"));
        sql(QStringLiteral(
            "update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_VLR, PRO_UND) values "
            "(7102, '7102', 'CINTO', null, 50, 'UN') matching (PRO_COD)"));
        // Each row gives MOV_COD, MOV_MOT, MOV_SIT and MOV_MCF in the order of the placeholders.
        // The fixed total of 370 is that of sale 7201, 3 x 90 + 2 x 50, and is merely repeated on
        // the other two. Movement 7203 gets no items, which the test of a sale without items
        // depends on.
        const QList<QVariantList> movimentos = {
            {7201, 1, QStringLiteral("S"), 3}, {7202, 8, QStringLiteral("E"), 4}, {7203, 1, QStringLiteral("R"), 5}};
        for (const QVariantList &m : movimentos)
            executa(
                QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, "
                               "MOV_MCF, MOV_FUN, MOV_VAV, MOV_TOT) values (?, ?, ?, '2026-05-04', '2026-05-04', 1, "
                               "?, 1, 'V', 370)"),
                m);
        // The columns are MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_QTD, MOI_Q02, MOI_Q05, MOI_PRU
        // and MOI_DES. For a grid product the sizes have to add up to the quantity, here 2 + 1 =
        // 3; the belt has no grid, so its sizes stay 0.
        const QList<QVariantList> itens = {
            {72011, 7201, QStringLiteral("S"), 7101, 3, 2, 1, 90, 6},
            {72012, 7201, QStringLiteral("S"), 7102, 2, 0, 0, 50, 0},
            {72021, 7202, QStringLiteral("D"), 7102, 1, 0, 0, 45, 0},
        };
        for (const QVariantList &i : itens)
            executa(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_QTD, MOI_Q02, "
                                   "MOI_Q05, MOI_PRU, MOI_DES, MOI_VLQ, MOI_DTE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                                   "'2026-05-04')"),
                    i);
    }
    // Collects one field from all the rows, in row order, so a comparison also checks the number
    // of rows and their sorting. A field that is missing from a row gives an empty string, just
    // like an empty one; tests that care about absence use contains on the record instead.
    static QStringList coluna(const QList<ReportRecord> &linhas, const char *campo)
    {
        QStringList valores;
        for (const ReportRecord &r : linhas)
            valores << r.campos.value(QLatin1String(campo));
        return valores;
    }

private slots:
    void initTestCase()
    {
        // The lock folder and the two root folders are set before TSistema::GetInstance is first
        // called in this class, so that the system object finds the test's folders and not those
        // of the user.
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath())
                                                + QStringLiteral("/documentosvenda-XXXXXX"));
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("user")).toUtf8());
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("data")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("documentosvenda.fdb"));
        QString erro;
        // The tests work on a private copy of the template database, so whatever they insert or
        // delete disappears with the temporary folder. A failed QVERIFY2 here ends the setup, and
        // Qt Test then skips the test functions.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        TClientDataSet &prop = m_dm->QryPropriedade();
        // The property dataset is built in memory instead of being loaded. The three integer
        // fields are added first because AppendRecord fills by position: {1, 0, 0} sets PRS_COD,
        // PRS_CDQ and PRS_PARC, and the text fields after them are left without a value.
        for (const char *c : {"PRS_COD", "PRS_CDQ", "PRS_PARC"})
            prop.AddField(QLatin1String(c), ftInteger);
        for (const char *c : {"PRS_TBRM", "PRS_DRC", "PRS_CAB", "PRS_CA1", "PRS_RPR", "PRS_ORV"})
            prop.AddField(QLatin1String(c), ftString, 60);
        prop.CreateDataSet();
        prop.AppendRecord({1, 0, 0});
        semeiaVendas();
        m_preco = TLibProdutoPreco::New(db(), *TSistema::GetInstance());
        servicos(m_device);
    }

    void cleanupTestCase()
    {
        // An empty set of services replaces the registered one first, so the registration no
        // longer points to the data module when the next line destroys it.
        RegistraTelaImpressao(ServicosImpressao{});
        m_dm.reset();
    }

    void init()
    {
        // Templates are removed by the prefix of their name, so those that come with the template
        // database under PDV or 128 go too, and a test sees only what it stored itself. Other
        // templates are kept.
        sql(QStringLiteral("delete from RB_ITEM where NAME starting with 'PDV' or NAME starting with '128'"));
        sql(QStringLiteral("delete from DOCUMENTO"));
        sql(QStringLiteral("delete from DOCUMENTOTIPO"));
        // Only the outputs and the save switch are reset. modeloEditado, modeloAberto and
        // dadosEditados keep their values from the previous test until something is printed or
        // assigned again.
        m_device.saidas.clear();
        m_device.salvaModelo = false;
        // Registering again undoes what a test may have put in place, such as the picture service
        // of fotoDosItens or the desktop printer of designerRecusaPreviaDoCabecalho.
        servicos(m_device);
    }

    // One row per item and size: the sizes of a grid item with their share of its discount, a
    // product without grid as UND, a return valued at what was paid; the reference price is the
    // product's own.
    void itensDaVendaPorTamanho_data()
    {
        QTest::addColumn<int>("movimento");
        QTest::addColumn<QStringList>("linhas");
        // The 6,00 off three shirts is 2,00 a piece, so the single GG carries 2,00 and the two P
        // carry 4,00. DESC_PTA is 10,00 for the shirt, sold at 90,00 against 100,00, and 0,00 for
        // the belt, sold at its own price. The rows are expected in this order, GG before P.
        QTest::newRow("grade e sem grade") << 7201
                                           << QStringList{QStringLiteral("GG;1;2,00;100,00;10,00;VENDA"),
                                                          QStringLiteral("P;2;4,00;100,00;10,00;VENDA"),
                                                          QStringLiteral("UND;2;0,00;50,00;0,00;VENDA")};
        // The belt costs 50,00 on the product, but the return expects 45,00 as PRECO_PAUTA, the
        // price on the item, which leaves no difference in DESC_PTA.
        QTest::newRow("devolução") << 7202 << QStringList{QStringLiteral("UND;1;0,00;45,00;0,00;DEVOLUÇÃO")};
        QTest::newRow("venda sem itens") << 7203 << QStringList{};
    }
    void itensDaVendaPorTamanho()
    {
        QFETCH(int, movimento);
        QFETCH(QStringList, linhas);
        MessageRecorder mensagens;
        // Only the type and the document are needed: type 4 gets its rows from the built-in
        // datasets, so both SQL texts are left out and stored as null.
        documento(1, 4, QStringLiteral("C"));
        // The only text line is inside the detail band, so the printed text has exactly one line
        // per item row, and none at all for a sale without items.
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=60\nbanda plVenda\ndetalhe plVendaItens\ntexto : "
                                             "{TAMANHO};{QUANTIDADE};{MOI_DES};{PRECO_PAUTA};{DESC_PTA};{TIPO}\n"
                                             "fim\nfim\n");
        TConfiguraImpressao job;
        job.fWhereCampos = QStringLiteral(" where MOV_COD = %1").arg(movimento);
        imprime(4, 1, job);
        // Errors are compared first, so that a failure in the job shows its message instead of
        // just a difference in the printed lines.
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList());
        QCOMPARE(m_device.ultimoTexto(), linhas);
    }

    // The grid document gathers the sizes of a product in one row.
    void vendaPorGrade()
    {
        TConfiguraImpressao job;
        job.fWhereCampos = QStringLiteral(" where MOV_COD = 7201");
        QString principal;
        // Type 5 is checked on the datasets alone, with no document, template or device. An empty
        // function is passed for the reference price, and the columns checked here do not need it.
        // principal returns the name of the main dataset.
        const ReportData dados =
            ImpressaoVenda::Dados(db(), 5, job, Propriedades(m_dm->QryPropriedade()), {}, &principal);
        QCOMPARE(principal, QStringLiteral("plVendaGrade"));
        const QList<ReportRecord> itens = dados.datasets.value(QStringLiteral("plVendaGradeItens"));
        QCOMPARE(coluna(itens, "PRODUTO_NOME"), (QStringList{QStringLiteral("CAMISA"), QStringLiteral("CINTO")}));
        QCOMPARE(coluna(itens, "GRADE_02"), (QStringList{QStringLiteral("P"), QString()}));
        // The belt has no grid, so its size name is an empty string while its quantity is still
        // printed as 0; the two columns treat a missing size differently.
        QCOMPARE(coluna(itens, "QTD_02"), (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
        QCOMPARE(coluna(itens, "QTD_05"), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
        // The total is the quantity times the item's price, 3 x 90 = 270 and 2 x 50 = 100. The
        // 6,00 discount on the shirts is not taken off in this column.
        QCOMPARE(coluna(itens, "TOTAL"), (QStringList{QStringLiteral("270,00"), QStringLiteral("100,00")}));
    }

    // An item's picture comes from the picture service once per product, in the documents' size;
    // a product without one keeps FOTO empty.
    void fotoDosItens()
    {
        ServicosImpressao s;
        s.dm = m_dm.get();
        s.dispositivo = &m_device;
        s.precoReferencia = [this](const PedidoPrecoReferencia &p) {
            return PrecoReferenciaDocumento(*m_preco, p.pauta, p.produto, p.grade, p.varejoAtacado);
        };
        QStringList pedidos;
        // Writes down each request as product code plus size suffix, so the test can count the
        // calls. Product 7101 gets a small PNG made in memory, and other products get an empty
        // array, which stands for no picture.
        s.fotoProduto = [&pedidos](int produto, const QString &tamanho) {
            pedidos << QStringLiteral("%1%2").arg(produto).arg(tamanho);
            if (produto != 7101)
                return QByteArray();
            QImage img(4, 3, QImage::Format_RGB32);
            img.fill(Qt::red);
            QByteArray png;
            QBuffer b(&png);
            // QImage::save needs a device that is already open for writing. The buffer writes
            // straight into png, so the array holds the complete picture once save returns.
            b.open(QIODevice::WriteOnly);
            img.save(&b, "PNG");
            return png;
        };
        RegistraTelaImpressao(s);
        TConfiguraImpressao job;
        job.fWhereCampos = QStringLiteral(" where MOV_COD = 7201");
        QString principal;
        const ReportData dados =
            ImpressaoVenda::Dados(db(), 4, job, Propriedades(m_dm->QryPropriedade()), s.precoReferencia, &principal,
                                  s.fotoProduto);
        const QList<ReportRecord> itens = dados.datasets.value(QStringLiteral("plVendaItens"));
        // The two sizes of the shirt are separate rows that share one image key, FOTO_7101, so the
        // picture itself is held once in dados.imagens.
        QCOMPARE(coluna(itens, "FOTO"),
                 (QStringList{QStringLiteral("FOTO_7101"), QStringLiteral("FOTO_7101"), QString()}));
        QCOMPARE(dados.imagens.value(QStringLiteral("FOTO_7101")).size(), QSize(4, 3));
        // Three rows lead to two requests: the second shirt row reuses the first answer. The belt
        // is asked for as well, and its empty answer is what leaves FOTO empty.
        QCOMPARE(pedidos, (QStringList{QStringLiteral("7101@500_375.jpg"), QStringLiteral("7102@500_375.jpg")}));
    }

    // The settlement deadline shows only on a consignment shipment.
    void prazoDaRemessa_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("prazo");
        // Counted from 2026-05-04, 30 days run to 31 May after 27 days and end on 3 June.
        QTest::newRow("30 dias") << "R"
                                 << "D" << 30 << "Prazo máximo do acerto até: 03/06/2026";
        // With M the deadline is the last day of the movement's month, so the number of days plays
        // no part and may be 0.
        QTest::newRow("fim do mês") << "R"
                                    << "M" << 0 << "Prazo máximo do acerto até: 31/05/2026";
        // With D a deadline needs a number of days; 0 gives an empty text, not the date of the
        // shipment itself.
        QTest::newRow("dias sem número") << "R"
                                         << "D" << 0 << "";
        QTest::newRow("venda") << "S"
                               << "D" << 30 << "";
    }
    void prazoDaRemessa()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, tipo);
        QFETCH(int, dias);
        QFETCH(QString, prazo);
        QCOMPARE(ImpressaoVenda::PrazoRemessa(situacao, QDate(2026, 5, 4), tipo, dias), prazo);
    }

    // The consignment shipment printed with 'D' and 30 days.
    void prazoDaRemessaImpresso()
    {
        propriedade("PRS_TBRM", QStringLiteral("D"));
        propriedade("PRS_PARC", 30);
        documento(1, 4, QStringLiteral("C"));
        // The condition on PRAZO_REMESSA skips the line when the field is empty, so the ordinary
        // sale does not print a blank line in its place.
        modelo(QStringLiteral("PDV004_001"), "pagina colunas=60\nbanda plVenda\ntexto : {SITUACAO}\n"
                                             "se PRAZO_REMESSA\ntexto : {PRAZO_REMESSA}\nfim\nfim\n");
        TConfiguraImpressao job;
        // Both movements go through one job and must come out as a single output. Sale 7201 shows
        // that the properties set above give no deadline to a movement that is not a consignment.
        job.fWhereCampos = QStringLiteral(" where MOV_COD in (7201, 7203)");
        imprime(4, 1, job);
        QCOMPARE(m_device.saidas.size(), 1);
        QCOMPARE(m_device.ultimoTexto(), (QStringList{QStringLiteral("Saída"), QStringLiteral("Consignado"),
                                                      QStringLiteral("Prazo máximo do acerto até: 03/06/2026")}));
    }

    // The pre-sale without a till date takes its items by its code, priced on the product.
    void preVendaSemCaixa()
    {
        sql(QStringLiteral("delete from MOVIMENTOITENS where MOI_MOV = 7204"));
        sql(QStringLiteral("delete from MOVIMENTO where MOV_COD = 7204"));
        // MOV_DTF and MOV_PEF are left out, and so is MOI_DTE on the item, so nothing about the
        // till can be used to find the items. The rows are not removed at the end, and later tests
        // find 7204 in the database.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_VAV) values "
                           "(7204, 2, 'S', '2026-05-05', 1, 'V')"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_PRO, MOI_QTD, MOI_Q02, MOI_Q05, "
                           "MOI_PRU, MOI_DES) values (72041, 7204, 'S', 7101, 2, 1, 1, 80, 0)"));
        TConfiguraImpressao job;
        job.fWhereCampos = QStringLiteral(" where MOV_COD = 7204");
        QString principal;
        const ReportData dados = ImpressaoVenda::Dados(
            db(), 6, job, Propriedades(m_dm->QryPropriedade()),
            [this](const PedidoPrecoReferencia &p) {
                return PrecoReferenciaDocumento(*m_preco, p.pauta, p.produto, p.grade, p.varejoAtacado);
            },
            &principal);
        const QList<ReportRecord> itens = dados.datasets.value(QStringLiteral("plPreVendaItens"));
        QCOMPARE(coluna(itens, "TAMANHO"), (QStringList{QStringLiteral("P"), QStringLiteral("GG")}));
        // The item was sold at 80,00, but the reference price is 100,00, the product's own. One
        // piece of each size at 80,00 gives the two equal totals on the next line.
        QCOMPARE(coluna(itens, "PRECO_PAUTA"), (QStringList{QStringLiteral("100,00"), QStringLiteral("100,00")}));
        QCOMPARE(coluna(itens, "TOTAL"), (QStringList{QStringLiteral("80,00"), QStringLiteral("80,00")}));
        // Uses contains because the field must be absent from the header, which an empty value
        // would not show.
        QVERIFY(!dados.datasets.value(QStringLiteral("plPreVenda")).first().campos.contains(QStringLiteral("TOT_PSB")));
    }

    // Product labels: the caller's rows by field name in print, six named sample rows in the
    // designer.
    void etiquetasDeProduto()
    {
        TConfiguraImpressao job;
        // The job brings its own label dataset, which starts without fields: they have to be added
        // before CreateDataSet, and the dataset created before a row is appended.
        TClientDataSet &origem = *job.fCDSEtiqueta;
        origem.AddField(QStringLiteral("BARRA"), ftString, 20);
        origem.AddField(QStringLiteral("DESCRICAO"), ftString, 40);
        origem.AddField(QStringLiteral("OUTRO"), ftString, 10);
        origem.CreateDataSet();
        origem.AppendRecord({QStringLiteral("789000"), QStringLiteral("CAMISA"), QStringLiteral("x")});
        QString principal;
        const Propriedades prop(m_dm->QryPropriedade());
        ReportData dados = ImpressaoVenda::Dados(db(), 20, job, prop, {}, &principal);
        QList<ReportRecord> linhas = dados.datasets.value(QStringLiteral("plEtiqueta"));
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.first().campos.value(QStringLiteral("BARRA")), QStringLiteral("789000"));
        QCOMPARE(linhas.first().campos.value(QStringLiteral("DESCRICAO")), QStringLiteral("CAMISA"));
        // OUTRO is not a field of the label, so it is dropped from the record instead of being
        // passed on to the template.
        QVERIFY(!linhas.first().campos.contains(QStringLiteral("OUTRO")));

        // The same job is used again with the caller's row still in it, which shows that the
        // designer ignores that row and puts the six samples in its place.
        job.fModo = TModoImpressao::miConfigura;
        dados = ImpressaoVenda::Dados(db(), 20, job, prop, {}, &principal);
        linhas = dados.datasets.value(QStringLiteral("plEtiqueta"));
        QCOMPARE(linhas.size(), 6);
        QCOMPARE(linhas.first().campos.value(QStringLiteral("BARRA")), QStringLiteral("123465789012"));
        QCOMPARE(linhas.first().campos.value(QStringLiteral("CODIGODESCRICAO")), QStringLiteral("CODIGO DESCRICAO"));
        QCOMPARE(linhas.first().campos.value(QStringLiteral("MARCA")), QStringLiteral("MARCA"));
        QCOMPARE(linhas.first().campos.value(QStringLiteral("PRECOVAREJO")), QStringLiteral("16,20"));
        QCOMPARE(linhas.first().campos.value(QStringLiteral("PRECOATACADO")), QStringLiteral("12,10"));
    }

    // Transport labels: as many per note as its pieces when none is asked, with the customer's
    // address where there is no delivery street, the branch as the sender; the designer takes the
    // newest transport list.
    void etiquetasDeTransporte()
    {
        sql(QStringLiteral("delete from NOTAFISCALITENS where NFI_NFS in (7301, 7302)"));
        sql(QStringLiteral("delete from NOTAFISCAL where NFS_COD in (7301, 7302)"));
        // The whole table is emptied, not just the test's rows, because the designer takes the
        // newest list: 2 has to be the highest code present.
        sql(QStringLiteral("delete from MINUTA"));
        sql(QStringLiteral("insert into MINUTA (MNT_COD) values (1)"));
        sql(QStringLiteral("insert into MINUTA (MNT_COD) values (2)"));
        // Only CLI_END is filled in here, so the address expected in CLI_EEN can come from no
        // other column. The postcode of the branch has seven digits on purpose, to check that it
        // is padded.
        sql(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END) values ('F', "
                           "'22222222222', 'CLIENTE ETIQUETA', 'RUA DO CLIENTE') matching (CLI_TIP, CLI_INF)"));
        sql(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_CEP, FIL_DDD, FIL_FON) values (1, "
                           "'LOJA', '1234567', '11', '5555') matching (FIL_COD)"));
        for (const QVariantList &n : QList<QVariantList>{{7301, 1, 101}, {7302, 2, 102}})
            executa(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_MNT, NFS_NRO, NFS_TPC, NFS_INC) values (?, ?, "
                                   "?, 'F', '22222222222')"),
                    n);
        for (const QVariantList &i : QList<QVariantList>{{73011, 7301, 2}, {73012, 7301, 1}, {73021, 7302, 5}})
            executa(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_QTD) values (?, ?, ?)"), i);
        const Propriedades prop(m_dm->QryPropriedade());
        QString principal;
        TConfiguraImpressao job;
        job.fWhereItens = QStringLiteral(" where NFS_COD = 7301");
        ReportData dados = ImpressaoVenda::Dados(db(), 212, job, prop, {}, &principal);
        QList<ReportRecord> linhas = dados.datasets.value(QStringLiteral("plEtqTransporte"));
        // fNroPaginas was not set, so it is filled from the pieces of note 7301, 2 + 1 = 3, and
        // written back to the job; one row is made for each label.
        QCOMPARE(job.fNroPaginas, 3);
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas.first().campos.value(QStringLiteral("CLI_EEN")), QStringLiteral("RUA DO CLIENTE"));
        // The stored 1234567 is padded with a zero on the left to eight digits and then split
        // after the fifth, giving 01234-567.
        QCOMPARE(linhas.first().campos.value(QStringLiteral("FIL_CEP")), QStringLiteral("01234-567"));
        QCOMPARE(linhas.first().campos.value(QStringLiteral("FIL_FONE")), QStringLiteral("(11)5555"));

        TConfiguraImpressao designer;
        designer.fModo = TModoImpressao::miConfigura;
        // Asking for one label overrides the count by pieces. Note 7302 on list 2 has five, yet
        // the designer must show number 102 just once.
        designer.fNroPaginas = 1;
        dados = ImpressaoVenda::Dados(db(), 212, designer, prop, {}, &principal);
        QCOMPARE(coluna(dados.datasets.value(QStringLiteral("plEtqTransporte")), "NFS_NRO"),
                 QStringList{QStringLiteral("102")});
    }

    // The designer over an order document: the newest order's items up to the document's
    // number of items, or sample rows when it has none; nothing printed.
    void designerDoPedido()
    {
        // With no order items left, the document's item query returns no rows, which is the case
        // where the designer has to make up samples.
        sql(QStringLiteral("delete from PEDIDOITENS"));
        sql(QStringLiteral("delete from PEDIDO"));
        // The two casts to null add a date and a five-character text column to the query, so that
        // the samples cover those types as well. The last argument, 2, is the number of item rows.
        documento(1, 8, QStringLiteral("S"), QStringLiteral("select 1 as A from RDB$DATABASE"),
                  QStringLiteral("select PEI_PED, PEI_QTD, cast(null as date) as ENTREGA, cast(null as varchar(5)) as "
                                 "NOME from PEDIDOITENS join PEDIDO on PED_COD = PEI_PED"),
                  2);
        modelo(QStringLiteral("PDV008_001"), "pagina colunas=40\nbanda Documento\ntexto : {A}\nfim\n");
        TConfiguraImpressao job;
        job.fModo = TModoImpressao::miConfigura;
        imprime(8, 1, job);
        QCOMPARE(m_device.saidas.size(), 1);
        // An output of type edita means that the designer was opened and nothing was sent to
        // print; the single entry in saidas confirms there was no second output.
        QCOMPARE(m_device.saidas.first().tipo, QStringLiteral("edita"));
        QCOMPARE(m_device.modeloAberto, QStringLiteral("pagina colunas=40\nbanda Documento\ntexto : {A}\nfim\n"));
        const QList<ReportRecord> amostras = m_device.dadosEditados.datasets.value(QStringLiteral("DocumentoItens"));
        const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        const QString depois = QDate::currentDate().addDays(2).toString(QStringLiteral("dd/MM/yyyy"));
        // Samples depend on the type of the field and the row number n: an integer is n + 1, so 2
        // and 3; a decimal is 2n, so 2,00 and 4,00; a date is today plus n days; a text is X
        // repeated to the size of the field, here five.
        QCOMPARE(coluna(amostras, "PEI_PED"), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(coluna(amostras, "PEI_QTD"), (QStringList{QStringLiteral("2,00"), QStringLiteral("4,00")}));
        QCOMPARE(coluna(amostras, "ENTREGA"), (QStringList{amanha, depois}));
        QCOMPARE(coluna(amostras, "NOME"), (QStringList{QStringLiteral("XXXXX"), QStringLiteral("XXXXX")}));

        for (int p : {1, 2})
            executa(QStringLiteral("insert into PEDIDO (PED_COD) values (?)"), {p});
        // Order 2 gets three items so that the limit of two cuts one off, and order 1 gets one
        // that must not appear because it belongs to the older order.
        for (const QVariantList &i : QList<QVariantList>{{1, 9}, {2, 7}, {2, 8}, {2, 6}})
            executa(QStringLiteral("insert into PEDIDOITENS (PEI_PED, PEI_QTD) values (?, ?)"), i);
        m_device.saidas.clear();
        imprime(8, 1, job);
        const QList<ReportRecord> itens = m_device.dadosEditados.datasets.value(QStringLiteral("DocumentoItens"));
        // No sample row is mixed in once the order has items. The test checks which order the rows
        // belong to and how many there are, not which two of its three items were taken.
        QCOMPARE(coluna(itens, "PEI_PED"), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
        QCOMPARE(itens.size(), 2);
    }

    // The DAV and a screen copy without data of their own show sample rows in the designer; a
    // screen field that never prints stays out.
    void designerAmostrasSemDados()
    {
        // The last argument sets the number of sample rows: one for the DAV and two for the screen
        // copy, which is why QTD below has two values.
        documento(1, 80, QStringLiteral("C"), {}, {}, 1);
        documento(2, 90, QStringLiteral("T"), {}, {}, 2);
        TConfiguraImpressao dav;
        dav.fModo = TModoImpressao::miConfigura;
        imprime(80, 1, dav);
        const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        const QList<ReportRecord> cabecalho = m_device.dadosEditados.datasets.value(QStringLiteral("plDav"));
        QCOMPARE(cabecalho.size(), 1);
        QCOMPARE(cabecalho.first().campos.value(QStringLiteral("DAV_COD")), QStringLiteral("2"));
        QCOMPARE(cabecalho.first().campos.value(QStringLiteral("DAV_TOT")), QStringLiteral("2,00"));
        QCOMPARE(cabecalho.first().campos.value(QStringLiteral("DAV_DTE")), amanha);
        QCOMPARE(cabecalho.first().campos.value(QStringLiteral("CLI_RAZ")), QString(60, QLatin1Char('X')));
        QCOMPARE(coluna(m_device.dadosEditados.datasets.value(QStringLiteral("plDavItensTam")), "PRO_TAM"),
                 QStringList{QStringLiteral("XXX")});

        TClientDataSet tela;
        tela.AddField(QStringLiteral("NOME"), ftString, 4);
        tela.AddField(QStringLiteral("QTD"), ftInteger);
        // The tag of -100 marks a screen field that is not printed. It is set on the field
        // returned by AddField, before the dataset is created.
        tela.AddField(QStringLiteral("OCULTO"), ftString, 4)->SetTag(-100);
        tela.CreateDataSet();
        TConfiguraImpressao copia;
        copia.fModo = TModoImpressao::miConfigura;
        // The job takes a pointer to the screen's dataset, so tela has to outlive the print. It
        // has fields but no rows, which is what brings up the samples.
        copia.fDSItens = &tela;
        imprime(90, 2, copia);
        // For the screen copy the rows come under the main dataset, Documento, and not under
        // DocumentoItens as in the order document.
        const QList<ReportRecord> mestres = m_device.dadosEditados.datasets.value(QStringLiteral("Documento"));
        QCOMPARE(coluna(mestres, "NOME"), (QStringList{QStringLiteral("XXXX"), QStringLiteral("XXXX")}));
        QCOMPARE(coluna(mestres, "QTD"), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        QVERIFY(!mestres.first().campos.contains(QStringLiteral("OCULTO")));
    }

    // A template saved from the designer is kept only when it reads back, and prints as laid out.
    void designerGuardaModelo()
    {
        MessageRecorder mensagens;
        documento(1, 4, QStringLiteral("C"));
        TConfiguraImpressao job;
        job.fModo = TModoImpressao::miConfigura;
        m_device.salvaModelo = true;
        // This text breaks off at an empty texto line and never closes its band, so it cannot be
        // read back. One error is expected, and no template may be stored.
        m_device.modeloEditado = QStringLiteral("pagina colunas=40\nbanda plVenda\ntexto : ");
        imprime(4, 1, job);
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        QVERIFY(valor(QStringLiteral("select count(*) from RB_ITEM where NAME = 'PDV004_001'")).toInt() == 0);

        const QString texto =
            QStringLiteral("pagina colunas=40\nbanda plVenda\ntexto : {CHAVE} {TIPO_VENDA}\ndetalhe plVendaItens\n"
                           "texto : {TAMANHO} {TOTAL}\nfim\nfim\n");
        m_device.modeloEditado = texto;
        imprime(4, 1, job);
        // The recorder keeps adding up messages, so the count still being 1 means that the second,
        // complete template raised no new error.
        QCOMPARE(mensagens.texts(MessageKind::Error).size(), 1);
        QCOMPARE(QString::fromUtf8(
                     valor(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = 'PDV004_001'")).toByteArray()),
                 texto);
        // The designer showed the newest sale.
        const QList<ReportRecord> vendas = m_device.dadosEditados.datasets.value(QStringLiteral("plVenda"));
        // No filter is set on the job, so the designer chooses the sale itself. When the whole
        // class runs, pre-sale 7204 is already in the database with a higher code and a later
        // date, yet type 4 must still show 7203.
        QCOMPARE(coluna(vendas, "CHAVE"), QStringList{QStringLiteral("7203")});

        TConfiguraImpressao impressao;
        impressao.fWhereCampos = QStringLiteral(" where MOV_COD = 7201");
        imprime(4, 1, impressao);
        // The designer's outputs from the two calls above are still in saidas, so only the last
        // entry belongs to this print.
        QCOMPARE(m_device.saidas.last().tipo, QStringLiteral("imprime"));
        ReportData dados;
        QString principal;
        dados = ImpressaoVenda::Dados(
            db(), 4, impressao, Propriedades(m_dm->QryPropriedade()),
            [this](const PedidoPrecoReferencia &p) {
                return PrecoReferenciaDocumento(*m_preco, p.pauta, p.produto, p.grade, p.varejoAtacado);
            },
            &principal);
        // The printed page is compared with the same template parsed and rendered directly over
        // the same data, so the job is shown to use the stored text unchanged. The next check pins
        // the first line to a fixed value, which keeps two equally wrong results from passing.
        QCOMPARE(m_device.ultimoTexto(), ReportTemplate::parse(texto).render(dados).first().linhasTexto());
        QCOMPARE(m_device.ultimoTexto().first(), QStringLiteral("7201 Venda"));
    }

    // The designer on the desktop: the shared header's preview tab is refused with the message,
    // another template's is shown.
    void designerRecusaPreviaDoCabecalho_data()
    {
        QTest::addColumn<int>("dot");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("cabeçalho") << 128 << "Atenção, Não é permitido fazer Pré-Visualização do Cabeçalho/Rodapé!";
        QTest::newRow("venda") << 4 << "";
    }
    void designerRecusaPreviaDoCabecalho()
    {
        QFETCH(int, dot);
        QFETCH(QString, mensagem);
        // This test uses the real desktop printer because the recorder never opens the designer
        // window. servicos then replaces m_device in the registration until the next init.
        ReportPrinter desktop(*TSistema::GetInstance());
        servicos(desktop);
        // Type 128, the shared header, is set up with its own query, while type 4 needs none
        // because its datasets are built in.
        documento(1, dot, dot == 128 ? QStringLiteral("S") : QStringLiteral("C"),
                  dot == 128 ? QStringLiteral("select 1 as A from RDB$DATABASE") : QString());
        MessageRecorder mensagens;
        // Starts at -1, an index no tab has, so the check at the end also fails if the designer
        // never opened and the handler did not run.
        int aba = -1;
        // The handler has to be queued before imprime, since the dialog blocks that call until it
        // is closed. It tries the preview tab, reads back which tab is really current, and rejects
        // the dialog so that nothing is saved.
        mensagens.queueForm([&](QDialog *d) {
            auto *abas = d->findChild<QTabWidget *>(QStringLiteral("TabDesigner"));
            abas->setCurrentIndex(1);
            aba = abas->currentIndex();
            // The width depends on the type, 1028 for the header and 904 for the sale, so a value
            // left in the settings file by the other row cannot satisfy the last check.
            d->resize(900 + dot, 600);
            return int(QDialog::Rejected);
        });
        TConfiguraImpressao job;
        job.fModo = TModoImpressao::miConfigura;
        imprime(dot, 1, job);
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList());
        QCOMPARE(mensagens.texts(MessageKind::Warning), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // A refused preview puts the designer back on tab 0, while an accepted one stays on tab 1.
        QCOMPARE(aba, mensagem.isEmpty() ? 1 : 0);
        // The designer keeps its size in its own settings file.
        QCOMPARE(TIniFile(TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("RBuilder.ini"))
                     .ReadInteger(QStringLiteral("Designer"), QStringLiteral("Largura"), 0),
                 900 + dot);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here, after the class, for the signals and slots machinery to be linked in.
PDV_TEST_MAIN(TstDocumentosVenda)
#include "tst_documentosvenda.moc"
