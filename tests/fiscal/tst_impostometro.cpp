// The approximate-tax text of a coupon from its register items and the state's table, and the
// table itself.
#include <fiscal/tributos/ibpt.h>
#include <fiscal/tributos/impostometro.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/textutils.h>
#include <platform/pdverror.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstImpostometro : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<TClientDataSet> m_prop;
    int m_item = 0;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // One table file of the state: 61091000 (national 13,45, imported 21,10, state 18) and 62034200
    // (state 18 only).
    QString tabela(const QString &fonte = QStringLiteral("IBPT/empresometro.com.br"))
    {
        const QString pasta = m_dir->filePath(QStringLiteral("IBPT"));
        QDir().mkpath(pasta);
        QFile f(pasta + QStringLiteral("/TabelaIBPTaxSP25.1.A.csv"));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
                "vigenciafim;chave;versao;fonte\r\n");
        f.write(QStringLiteral("61091000;;0;Camisetas de malha;13.45;21.10;18.00;0.00;01/01/2025;30/06/2025;"
                               "A1B2C3;25.1.A;%1\r\n").arg(fonte).toUtf8());
        f.write("62034200;;0;Calcas;0.00;0.00;18.00;0.00;01/01/2025;30/06/2025;A1B2C3;25.1.A;outra\r\n");
        return pasta;
    }
    void produto(int cod, const QString &ncm, const QString &origem)
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CFI, PRO_ORI) values (?, 'CAMISETA', ?, ?)"),
            {cod, ncm, origem});
    }
    void item(int pro, double qtd, double pru, const QString &cancelado = QStringLiteral("N"))
    {
        sql(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_CRO, R05_ITE, R05_PRO, R05_QTD, R05_PRU, "
                           "R05_CTP, R05_IDC) values ('BE0101', 25, 1, ?, ?, ?, ?, 'T18,00', ?)"),
            {++m_item, pro, qtd, pru, cancelado});
    }
    QString texto(TLibIBPT *lib)
    {
        return Impostometro(*m_db, *m_prop, lib, QStringLiteral("BE0101"), QStringLiteral("1"), QStringLiteral("25"),
                            Currency(), Currency());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ibpt-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (9001, 'CAMPINAS', 'SP')"));
        sql(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_MUN) values (91, 'LOJA', 9001)"));
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT) values (500, 1)"));
        sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_CRO, R04_DTE, R04_HRA, R04_MOV) "
                           "values ('BE0101', 25, 1, '2025-03-05', '10:00', 500)"));
        m_prop = std::make_unique<TClientDataSet>();
        m_prop->AddField(QStringLiteral("PRS_COD"), ftInteger);
        m_prop->CreateDataSet();
        m_prop->Append();
        m_prop->FieldByName(QStringLiteral("PRS_COD"))->SetAsInteger(91);
        m_prop->Post();
        m_item = 0;
    }
    void cleanup()
    {
        m_db.reset();
        m_dir.reset();
    }

    void somas_data()
    {
        QTest::addColumn<QList<double>>("precos");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<bool>("cancelado");
        QTest::addColumn<double>("calca");
        QTest::addColumn<QString>("inicio");
        const QString zero = QStringLiteral("Trib aprox R$: 0,00 Federal e 0,00 Estadual ");
        QTest::newRow("sem itens") << QList<double>() << "0" << false << 0.0 << zero + Espacos(4);
        QTest::newRow("só cancelado") << QList<double>{50.0} << "0" << true << 0.0 << zero + Espacos(4);
        // Each item rounded before the sum: 3 x 0,018 gives 0,06, not 0,05.
        QTest::newRow("três de 0,10") << QList<double>{0.10, 0.10, 0.10} << "0" << false << 0.0
                                      << "Trib aprox R$: 0,03 Federal e 0,06 Estadual " + Espacos(4);
        QTest::newRow("origem 5 nacional") << QList<double>{100.0} << "5" << false << 0.0
                                           << "Trib aprox R$: 13,45 Federal e 18,00 Estadual " + Espacos(2);
        QTest::newRow("origem 1 importada") << QList<double>{100.0} << "1" << false << 0.0
                                            << "Trib aprox R$: 21,10 Federal e 18,00 Estadual " + Espacos(2);
        QTest::newRow("origem 2 importada") << QList<double>{100.0} << "2" << false << 0.0
                                            << "Trib aprox R$: 21,10 Federal e 18,00 Estadual " + Espacos(2);
        // 49 characters: no gap; 50: the gap to the third line.
        QTest::newRow("49 caracteres") << QList<double>{100.0} << "0" << false << 10000.0
                                       << QStringLiteral("Trib aprox R$: 13,45 Federal e 1.818,00 Estadual ");
        QTest::newRow("50 caracteres") << QList<double>{1000.0} << "0" << false << 10000.0
                                       << "Trib aprox R$: 134,50 Federal e 1.980,00 Estadual " + Espacos(47);
    }
    void somas()
    {
        QFETCH(QList<double>, precos);
        QFETCH(QString, origem);
        QFETCH(bool, cancelado);
        QFETCH(double, calca);
        QFETCH(QString, inicio);
        TLibIBPT lib(QString(), tabela());
        produto(1, QStringLiteral(" 61091000 "), origem);
        produto(2, QStringLiteral("99999999"), QStringLiteral("0"));
        produto(3, QStringLiteral("62034200"), QStringLiteral("0"));
        for (double p : std::as_const(precos))
            item(1, 1, p, cancelado ? QStringLiteral("S") : QStringLiteral("N"));
        if (calca > 0)
            item(3, 1, calca);
        item(2, 1, 500.0); // an NCM not in the table adds nothing
        const QString t = texto(&lib);
        QCOMPARE(t, inicio + QStringLiteral("Fonte: IBPT/empresometro.com.br          A1B2C3"));
    }

    void fonteCortada()
    {
        TLibIBPT lib(QStringLiteral("25.1.A"), tabela(QStringLiteral("Instituto Brasileiro de Planejamento e Tributação")));
        const QString t = texto(&lib);
        QCOMPARE(t.mid(t.indexOf(QStringLiteral("Fonte: ")) + 7),
                 QStringLiteral("Instituto Brasileiro de Planejamen") + QStringLiteral("A1B2C3"));
    }

    void semTabela()
    {
        TLibIBPT lib(QString(), m_dir->filePath(QStringLiteral("vazia")));
        produto(1, QStringLiteral("61091000"), QStringLiteral("0"));
        item(1, 1, 10.0);
        for (TLibIBPT *l : {&lib, static_cast<TLibIBPT *>(nullptr)}) {
            try {
                texto(l);
                QFAIL("a text without a table");
            } catch (const PdvError &e) {
                QCOMPARE(e.message(), QStringLiteral("Tabela de itens ainda não foi aberta!"));
            }
        }
    }

    void procura()
    {
        TPdvIBPTax t;
        const QStringList texto{QStringLiteral("cabecalho"),
                                QStringLiteral("6109.10.00;01;0;CAMISETA;1;2;3;4;;;;;"),
                                QStringLiteral("6109.10.00;;0;CAMISETA SEM EX;5;6;7;8;;;;;")};
        QVERIFY(t.AbrirTabela(&texto));
        QString ex = QStringLiteral("antes"), d, tipo;
        double a = -1, b = -1, c = -1, m = -1;
        QVERIFY(!t.Procurar(QStringLiteral("6109"), ex, d, tipo, a, b, c, m, false));
        QCOMPARE(ex, QStringLiteral("antes"));
        QCOMPARE(a, -1.0);
        QVERIFY(t.Procurar(QStringLiteral(" 10.00 "), ex, d, tipo, a, b, c, m, true));  // anywhere in the code
        QCOMPARE(ex, QStringLiteral("01"));
        QCOMPARE(c, 3.0);
        // The first row of a code wins the results form; the row form matches EX and kind too.
        QVERIFY(t.Procurar(QStringLiteral("6109.10.00"), ex, d, tipo, a, b, c, m, false));
        QCOMPARE(m, 4.0);
        QCOMPARE(tipo, QStringLiteral("0"));
        const TPdvIBPTaxRegistro *semEx = t.Procurar(QStringLiteral("6109.10.00"), QString(), tabNCM, false);
        QVERIFY(semEx);
        QCOMPARE(semEx->Municipal, 8.0);
        QVERIFY(!t.Procurar(QStringLiteral("6109.10.00"), QString(), tabNBS, false));
    }
};

PDV_TEST_MAIN(TstImpostometro)
#include "tst_impostometro.moc"
