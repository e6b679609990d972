// The pre-issue checks of the NF-e and NFC-e on a copy of the template database: the lines a
// stored note, a typed sale and a DAV give, the product codes, the NFC-e's own rejections, the
// carrier and the approximate-tax folder that the check never creates.
#include <fiscal/notas/verificacamposnota.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>

#include <tests/support/testmain.h>

using namespace VerificaCamposNota;

// Runs the NF-e and NFC-e pre-issue checks on one shared database and compares the lines they
// return, text and order included. `initTestCase` stores a note, its customer, product and series,
// all complete enough to give no line. Each test then spoils a few values, and `init` puts the
// note, the product and its items back before the next one. `nota` and `venda` build the two kinds
// of input, a stored note and a typed sale, which `nfe` and `nfce` pass to the checks.
class TstVerificaCamposNota : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // One connection serves the whole run. Changes made by a test stay in the file until `init`
    // undoes them.
    std::unique_ptr<FbDatabase> m_db;
    TClientDataSet m_prop;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // The name is appended without a separator, so `GetPathData` has to end in a slash. The path
    // is worked out on each call, after `initTestCase` has set the data root.
    QString ibpt() const { return TSistema::GetInstance()->GetPathData() + QStringLiteral("IBPT/"); }
    // NotaFiscal is the NFS_COD of the stored note. The rest is left unset here, and the lines for
    // it start with the series and number, as in "Série.: 1   Num.: 10".
    TDadosVerificaNota nota() const
    {
        TDadosVerificaNota d;
        d.Origem = QStringLiteral("N");
        d.NotaFiscal = QStringLiteral("10");
        return d;
    }
    // A sale has no stored note to read, so series, customer and product codes travel in the
    // structure. Its lines carry no series or number, and product lines begin with a bare space.
    TDadosVerificaNota venda() const
    {
        TDadosVerificaNota d;
        d.Origem = QStringLiteral("V");
        d.DocFiscal = 3;
        d.CLI_TIP = QStringLiteral("CNPJ");
        d.CLI_INF = QStringLiteral("11222333000181");
        d.mPRO_COD = {QStringLiteral("11")};
        return d;
    }
    // The list goes in with one line already there, which is removed afterwards. A check that
    // cleared the list would lose a real line here, or leave nothing to remove. `total` receives
    // the returned count, which must leave the earlier line out.
    QStringList nfe(const TDadosVerificaNota &d, int *total = nullptr)
    {
        QStringList achados{QStringLiteral("linha de antes")};
        const int n = VerificaCamposNFe(*m_db, m_prop, *TSistema::GetInstance(), d, achados);
        if (total)
            *total = n;
        achados.removeFirst();
        return achados;
    }
    QStringList nfce(const TDadosVerificaNota &d)
    {
        QStringList achados;
        const int n = VerificaCamposNFCe(*m_db, m_prop, *TSistema::GetInstance(), d, achados);
        // Starting from an empty list, the count must equal its size. A mismatch is turned into a
        // text that no test expects, so the caller's own comparison fails.
        return n == achados.size() ? achados : QStringList{QStringLiteral("contagem errada")};
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/verificanota-XXXXXX"));
        // Both roots are set before this class first asks for TSistema, and they lie inside the
        // temporary folder, so they go away with it.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("verifica.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
        m_prop.AddField(QStringLiteral("PRS_MPR"), ftString, 20);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({QString()});

        // The template may already have this city, hence `update or insert`. The series and both
        // customers refer to it by the same code.
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                           "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
        sql(QStringLiteral(
            "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_RAZ, DOF_END, DOF_BAI, "
            "DOF_INE, DOF_MUN) values (3, '12345678000195', '55', '1', 'LOJA', 'RUA A', 'CENTRO', "
            "'ISENTO', 3550308)"));
        sql(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_BAI, CLI_MUN, CLI_PAS, CLI_ICM, "
            "CLI_INE) values ('CNPJ', '11222333000181', 'CONFECCOES AVILA', 'RUA B', 'BRAS', 3550308, 1, "
            "'S', 'ISENTO')"));
        // This CPF is registered on purpose. The line it causes later is then due to its repeated
        // digits and not to a missing customer.
        sql(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_BAI, CLI_MUN, CLI_PAS, CLI_ICM) "
            "values ('CPF', '11111111111', 'JOSE', 'RUA C', 'BRAS', 3550308, 1, 'N')"));
        // PRO_COD 11 is the key the inputs use, while the lines name the product by PRO_CCP, hence
        // "[PRODUTO 1001]". The eight-digit PRO_CFI is a complete NCM.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_CCP, PRO_CFI) values (11, 'CAMISA', '1001', "
                           "'61051000')"));
        sql(QStringLiteral(
            "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_SER, NFS_NRO, NFS_SIT, NFS_SEN, NFS_DTE, NFS_TPC, "
            "NFS_INC, NFS_CFO, NFS_FIN, NFS_STS) values (10, 3, '1', 10, 'A', 'S', current_date, 'CNPJ', "
            "'11222333000181', '5102', '1', '1')"));
        // Item 100 is the one `init` keeps. A test that needs more items must give them other
        // codes.
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO) values (100, 10, 11)"));
        QDir().mkpath(ibpt());
        // The file is left empty: its presence under this name is enough for the checks to give no
        // IBPT line, as `notaSemFalhas` shows.
        QFile tabela(ibpt() + QStringLiteral("TabelaIBPTaxSP25.1.A.csv"));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
    }

    // Restores only the columns and rows that the tests below change. A test that alters anything
    // else has to add it here, or the tests after it will see the change.
    void init()
    {
        sql(QStringLiteral(
            "update NOTAFISCAL set NFS_NRO = 10, NFS_TPC = 'CNPJ', NFS_INC = '11222333000181', NFS_SEN = "
            "'S', NFS_CFO = '5102', NFS_FIN = '1', NFS_TCN = null, NFS_PLC = null, NFS_PUF = null "
            "where NFS_COD = 10"));
        sql(QStringLiteral("update PRODUTO set PRO_EAN = null, PRO_CFI = '61051000' where PRO_COD = 11"));
        // Drops extra items such as 101. Left in place, it would repeat the product's lines in
        // later tests and clash with its own insert.
        sql(QStringLiteral("delete from NOTAFISCALITENS where NFI_NFS = 10 and NFI_COD <> 100"));
    }

    // A clean note gives nothing; the issuer and customer "ISENTO" pass their registration rows.
    void notaSemFalhas() { QCOMPARE(nfe(nota()), QStringList()); }

    // Eleven repeated digits: the prefixed line; the count is what was appended; one line per item.
    void destinatarioEItensRepetidos()
    {
        sql(QStringLiteral("update NOTAFISCAL set NFS_TPC = 'CPF', NFS_INC = '11111111111' where NFS_COD = 10"));
        // Four digits instead of eight make the NCM incomplete.
        sql(QStringLiteral("update PRODUTO set PRO_CFI = '6105' where PRO_COD = 11"));
        // A second item with the same product shows that lines are not merged: the same NCM line
        // is expected twice.
        sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO) values (101, 10, 11)"));
        int total = 0;
        const QStringList linhas = nfe(nota(), &total);
        const QString ncm = QStringLiteral("Série.: 1   Num.: 10 [PRODUTO 1001] --> Favor definir o NCM(Nomenclatura "
                                           "Comum do Mercosul) Completo do Produto.");
        // Text is compared exactly: the recipient's mark follows the number directly, while the
        // product's has a space before it.
        QCOMPARE(linhas,
                 (QStringList{QStringLiteral("Série.: 1   Num.: 10[DESTINATÁRIO] --> Favor definir CNPJ/CPF. Válido."),
                              ncm, ncm}));
        // One recipient line plus two product lines; the line placed in the list beforehand is not
        // counted.
        QCOMPARE(total, 3);
    }

    // Length is judged before the check digit, and a wrong code gives one line, not both. The rows
    // go through `venda`, so the expected lines have no series prefix.
    void ean_data()
    {
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QStringList>("linhas");
        const QString produto = QStringLiteral(" [PRODUTO 1001");
        QTest::newRow("EAN-13 válido") << "4006381333931" << QStringList{};
        // The first twelve digits, weighted 1 and 3 in turn, add up to 89, so the check digit must
        // be 1, as in the row above. Here it is 2.
        QTest::newRow("dígito errado")
            << "4006381333932"
            << QStringList{produto + QStringLiteral("] --> Favor informar EAN(Código de barras) válido.")};
        QTest::newRow("dez caracteres")
            << "4006381333"
            << QStringList{produto + QStringLiteral("] --> Favor Informar EAN Trib. com 8,12,13,14 números.")};
        // The length of 13 is accepted, so the letter reaches the check-digit test, which must
        // report it as an ordinary invalid code.
        QTest::newRow("letra em 13 caracteres: a linha, sem exceção")
            << "400638133393A"
            << QStringList{produto + QStringLiteral("] --> Favor informar EAN(Código de barras) válido.")};
        // With fourteen digits the weights start at 3: the first thirteen add up to 92, which
        // gives the final 8.
        QTest::newRow("GTIN-14") << "14006381333938" << QStringList{};
    }
    void ean()
    {
        QFETCH(QString, ean);
        QFETCH(QStringList, linhas);
        sql(QStringLiteral("update PRODUTO set PRO_EAN = ? where PRO_COD = 11"), {ean});
        QCOMPARE(nfe(venda()), linhas);
    }

    void nfceRejeicoes_data()
    {
        QTest::addColumn<QString>("sentido");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QStringList>("linhas");
        const QString nota = QStringLiteral("Série.: 1   Num.: 10");
        QTest::newRow("saída sem cliente, 5102: nenhuma") << "S" << false << "5102" << QStringList{};
        QTest::newRow("entrada: 706")
            << "E" << false << "5102"
            << QStringList{nota + QStringLiteral(" --> Erro: [706] - NFC-e para operação de entrada")};
        // One wrong CFOP breaks two rules, and both lines are expected, in this order.
        QTest::newRow("cliente com 6102: 707 e 725")
            << "S" << true << "6102"
            << QStringList{
                   nota + QStringLiteral(" --> Erro: [707] - NFC-e para operação interestadual ou com o exterior"),
                   nota + QStringLiteral(" --> Erro: [725] - NFC-e com CFOP inválido")};
    }
    void nfceRejeicoes()
    {
        QFETCH(QString, sentido);
        QFETCH(bool, cliente);
        QFETCH(QString, cfop);
        QFETCH(QStringList, linhas);
        // Without a customer both columns are set to null. This has to be explicit, because `init`
        // has just put the CNPJ customer back.
        sql(QStringLiteral(
                "update NOTAFISCAL set NFS_SEN = ?, NFS_CFO = ?, NFS_TPC = ?, NFS_INC = ? where NFS_COD = 10"),
            {sentido, cfop, cliente ? QVariant(QStringLiteral("CNPJ")) : QVariant(),
             cliente ? QVariant(QStringLiteral("11222333000181")) : QVariant()});
        QCOMPARE(nfce(nota()), linhas);
    }

    // A carrier code the registrations lack: no document and no IBGE code.
    void transportadorDesconhecido()
    {
        // Starts from a sale that gives no line, so both lines come from the carrier code alone.
        TDadosVerificaNota d = venda();
        d.Transportadora = QStringLiteral("999");
        QCOMPARE(nfe(d), (QStringList{QStringLiteral("[TRANSPORTADOR] --> Favor definir CNPJ/CPF."),
                                      QStringLiteral("[TRANSPORTADOR] --> Favor definir o código do IBGE.")}));
        // This CNPJ was never inserted as a customer. Its line comes ahead of the carrier's, which
        // are still due because `d` keeps code 999; that is why only the first line is compared.
        d.CLI_INF = QStringLiteral("99888777000166");
        QCOMPARE(nfe(d).first(), QStringLiteral("[DESTINATÁRIO] --> Favor definir CNPJ/CPF."));
    }

    // Without the tables the line comes, and the folder is still not there afterwards.
    void semIbpt()
    {
        QVERIFY(QDir(ibpt()).removeRecursively());
        QCOMPARE(nfe(venda()),
                 QStringList{QStringLiteral(" [IBPT] --> Arquivos IBPT não encontrados, Favor verificar!")});
        QVERIFY(!QDir(ibpt()).exists());
        // `initTestCase` creates the folder and table once and `init` does not renew them, so they
        // are put back here for any later test that runs the checks.
        QDir().mkpath(ibpt());
        QFile tabela(ibpt() + QStringLiteral("TabelaIBPTaxSP25.1.A.csv"));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
    }

    // The spacing belongs to the format: three spaces before "Num.:" but two before "Venda:". Any
    // type other than these two drops the third argument.
    void prefixo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nota") << "N"
                              << "Série.: 1   Sub Série.: 2   Num.: 3";
        QTest::newRow("venda") << "V"
                               << "Série.: 1   Sub Série.: 2  Venda: 3";
        QTest::newRow("outro tipo: sem número") << "X"
                                                << "Série.: 1   Sub Série.: 2";
    }
    void prefixo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        QCOMPARE(Nota(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), tipo), esperado);
        // A rejection code without a text of its own gives an empty string. This does not depend
        // on the data row.
        QCOMPARE(Rejeicao(294), QString());
    }
};

PDV_TEST_MAIN(TstVerificaCamposNota)
#include "tst_verificacamposnota.moc"
