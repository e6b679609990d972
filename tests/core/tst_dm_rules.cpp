// The data module's shared rules: rights by tag and menu lists, masks, instalments of a
// sale, the movement date against the open register, customer completeness and
// unique-piece barcodes, on an embedded database with the tables they read.
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>
#include <stdexcept>

using TestSupport::TempDatabase;

namespace {

// Builds the day columns CDP_C01 to CDP_C36 for the CREATE TABLE in initTestCase(). Numbers are
// padded to two digits, so 1 gives CDP_C01. The result has no comma at either end; the caller
// supplies those around it.
QString diasColunas()
{
    QStringList cols;
    for (int k = 1; k <= 36; ++k)
        cols << QStringLiteral("CDP_C%1 INTEGER").arg(k, 2, 10, QLatin1Char('0'));
    return cols.join(QStringLiteral(", "));
}

// Parses the amount from text, so an expected value such as 23.34 is exact to the cent and never
// passes through a floating-point literal.
Currency c(const char *text) { return Currency::fromString(QLatin1String(text)); }

} // namespace

// The open-till check's services: counts the R01 writes, or fails them with `falha`.
class DmRulesRegistroCaixa : public DmRules::TServicos {
public:
    // Counts writes that succeeded; a call that throws does not reach the increment.
    int r01 = 0;
    QString falha;
    // A non-empty falha becomes the exception text, which ValidaCaixaMovimento() is expected to
    // show under its own heading line, as caixaSemRegistroR01() checks.
    void RelatorioR01(TClientDataSet &) override
    {
        if (!falha.isEmpty())
            throw std::runtime_error(falha.toStdString());
        ++r01;
    }
};

// Each test prepares three shared inputs, namely the tables, the property row m_prop and the user
// flags m_usuario, then builds a DmRules with rules() and checks its answer, the rows it writes or
// the messages it raises. Tables and properties are created once in initTestCase() and keep what a
// test leaves in them, so a test sets the properties it depends on and clears the tables it fills
// with varying rows.
class TstDmRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;
    TClientDataSet m_prop;
    // Tests that change these flags assign a fresh UsuarioAtual at the end, so that rights granted
    // in one test do not reach the next.
    UsuarioAtual m_usuario;

    void exec(const QString &sql) { m_db->db().executeImmediate(sql); }

    void setProp(const QString &campo, const QVariant &valor)
    {
        m_prop.Edit();
        m_prop.FieldByName(campo)->SetValue(valor);
        m_prop.Post();
    }

    // DmRules works on this very object, not on a copy, which is why the tests can read r01 from
    // here. It has to outlive the rules built on it.
    DmRulesRegistroCaixa m_registro;

    // Each call gives a new DmRules, so nothing it remembers between calls is carried from one
    // test to the next. A test of that memory, such as estoqueDiario(), must hold on to one
    // object.
    std::unique_ptr<DmRules> rules() { return std::make_unique<DmRules>(m_db->db(), m_prop, m_usuario, m_registro); }

    // A sale dataset with the single row 77, left as the current record. MOV_FLJ is 1 to agree
    // with the CDP_FLJ of the payment conditions. By default crp and dev are zero, so the whole
    // amount goes into instalments.
    std::unique_ptr<TClientDataSet> venda(const QDate &dte, int cdp, Currency crp = {}, Currency dev = {})
    {
        auto ds = std::make_unique<TClientDataSet>();
        ds->AddField(QStringLiteral("MOV_COD"), ftInteger);
        ds->AddField(QStringLiteral("MOV_DTE"), ftDate);
        ds->AddField(QStringLiteral("MOV_CDP"), ftInteger);
        ds->AddField(QStringLiteral("MOV_FLJ"), ftInteger);
        for (const char *f : {"MOV_CRP", "MOV_ADT", "MOV_ABT", "MOV_DEV"})
            ds->AddField(QLatin1String(f), ftCurrency, 2);
        ds->CreateDataSet();
        ds->AppendRecord({77, dte, cdp, 1, QVariant::fromValue(crp), QVariant::fromValue(Currency()),
                          QVariant::fromValue(Currency()), QVariant::fromValue(dev)});
        return ds;
    }

    // The dataset starts with a leftover row, number 9 dated 2020, so that the tests prove
    // GeraParcelas() empties it first. A condition without instalments must end with 0 records,
    // not 1.
    static std::unique_ptr<TClientDataSet> novasParcelas()
    {
        auto ds = std::make_unique<TClientDataSet>();
        ds->AddField(QStringLiteral("MOP_NRO"), ftInteger);
        ds->AddField(QStringLiteral("MOP_VLR"), ftCurrency, 2);
        ds->AddField(QStringLiteral("MOP_DTV"), ftDate);
        ds->AddField(QStringLiteral("MOP_MOV"), ftInteger);
        ds->AddField(QStringLiteral("MOP_FPA"), ftInteger);
        ds->AddField(QStringLiteral("MOP_NFE"), ftString, 2);
        ds->AddField(QStringLiteral("CHQ_TER"), ftString, 1);
        ds->CreateDataSet();
        ds->AppendRecord({9, QVariant::fromValue(Currency(1)), QDate(2020, 1, 1), 1, 1, QString(), QString()});
        return ds;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TempDatabase>();
        exec(QStringLiteral("CREATE TABLE CONDICAOPAGTO (CDP_COD INTEGER NOT NULL, CDP_FLJ INTEGER NOT NULL, "
                            "CDP_TIP CHAR(1), CDP_NRP INTEGER, CDP_CEN CHAR(1), ")
             + diasColunas() + QStringLiteral(", PRIMARY KEY (CDP_COD, CDP_FLJ))"));
        exec(QStringLiteral("CREATE TABLE FORMAPAGTONF (FPN_COD INTEGER NOT NULL PRIMARY KEY, FPN_NFE VARCHAR(2))"));
        exec(QStringLiteral("CREATE TABLE CAIXA (CXA_DTA DATE NOT NULL, CXA_PER INTEGER NOT NULL, CXA_DHF TIMESTAMP, "
                            "PRIMARY KEY (CXA_DTA, CXA_PER))"));
        exec(QStringLiteral("CREATE TABLE BALANCO (BAL_COD INTEGER NOT NULL PRIMARY KEY, BAL_TIP CHAR(1), BAL_DTA DATE, "
                            "BAL_DHF TIMESTAMP, BAL_CXA DATE, BAL_PER INTEGER)"));
        exec(QStringLiteral("CREATE TABLE TELA (TEL_COD INTEGER NOT NULL PRIMARY KEY, TEL_FOR VARCHAR(100), "
                            "TEL_OBG BLOB SUB_TYPE 1)"));
        exec(QStringLiteral("CREATE TABLE CLIENTE (CLI_TIP CHAR(1) NOT NULL, CLI_INF VARCHAR(20) NOT NULL, "
                            "CLI_NOM VARCHAR(60), CLI_EMA VARCHAR(60), CLI_NAS DATE, PRIMARY KEY (CLI_TIP, CLI_INF))"));
        exec(QStringLiteral("CREATE TABLE FUNCIONARIO (FUN_COD INTEGER NOT NULL PRIMARY KEY, FUN_TIP CHAR(1), "
                            "FUN_INF VARCHAR(20), FUN_SIT CHAR(1))"));
        exec(QStringLiteral("CREATE TABLE PRODUTO (PRO_COD INTEGER NOT NULL PRIMARY KEY, PRO_DEM TIMESTAMP)"));
        // Condition 1 lists its terms in days: 30, 60 and 90. Condition 2 is monthly with three
        // instalments, and condition 3 is monthly with none, for the case where nothing is
        // generated.
        exec(QStringLiteral("INSERT INTO CONDICAOPAGTO (CDP_COD, CDP_FLJ, CDP_TIP, CDP_C01, CDP_C02, CDP_C03) "
                            "VALUES (1, 1, 'D', 30, 60, 90)"));
        exec(QStringLiteral("INSERT INTO CONDICAOPAGTO (CDP_COD, CDP_FLJ, CDP_TIP, CDP_NRP, CDP_CEN) VALUES (2, 1, 'M', 3, 'N')"));
        exec(QStringLiteral("INSERT INTO CONDICAOPAGTO (CDP_COD, CDP_FLJ, CDP_TIP, CDP_NRP, CDP_CEN) VALUES (3, 1, 'M', 0, 'S')"));
        // Maps a payment form to its fiscal code. The instalment tests expect these codes in
        // MOP_NFE, for example 03 for form 3 and 16 for form 8.
        exec(QStringLiteral("INSERT INTO FORMAPAGTONF VALUES (3, '03')"));
        exec(QStringLiteral("INSERT INTO FORMAPAGTONF VALUES (-1, '05')"));
        exec(QStringLiteral("INSERT INTO FORMAPAGTONF VALUES (8, '16')"));
        // The first customer has no e-mail and shares the document number with the active employee
        // inserted below, which the exemption row of cliente_data() needs. The second has an
        // e-mail and is no employee.
        exec(QStringLiteral("INSERT INTO CLIENTE VALUES ('F', '52998224725', 'Maria', NULL, '1980-05-01')"));
        exec(QStringLiteral("INSERT INTO CLIENTE VALUES ('F', '11144477735', 'João', 'joao@loja.com', '1970-01-01')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIO VALUES (1, 'F', '52998224725', 'A')"));

        for (const char *f : {"PRS_OPSG", "PRS_GOPS", "PRS_OFF", "PRS_DMA", "PRS_UCS", "PRS_GAUP", "PRS_UBB", "PRS_UDB",
                              "PRS_FPBD", "PRS_BCL", "PRS_BCLF", "PRS_CUNI", "PRS_EPC"})
            m_prop.AddField(QLatin1String(f), ftString, 200);
        for (const char *f : {"PRS_DCS", "PRS_DMD", "PRS_DAT", "PRS_DCO", "PRS_DVL"})
            m_prop.AddField(QLatin1String(f), ftInteger);
        m_prop.CreateDataSet();
        // Posts one blank record, because setProp() edits the current row and needs one to exist.
        // Properties stay null until a test sets them.
        m_prop.Append();
        m_prop.Post();
    }

    void permissao_data()
    {
        QTest::addColumn<QString>("componente");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<bool>("zelto");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("off");
        QTest::addColumn<bool>("permitido");
        // Entries are upper case and each ends in a semicolon, while component names arrive in
        // mixed case: MenVenda has to match MENVENDA, so case does not count.
        const QString lista = QStringLiteral("MENVENDA;MENCAIXA;");
        QTest::newRow("gerente menu na lista") << "MenVenda" << 0 << true << false << lista << "S" << true;
        QTest::newRow("gerente menu fora da lista") << "MenEstoque" << 0 << true << false << lista << "S" << false;
        // The lists govern menu items. A button with tag 0 is allowed although its name is in
        // neither list.
        QTest::newRow("botão sempre permitido") << "BtnGrava" << 0 << true << false << lista << "S" << true;
        // An entry must match as a whole: MENX occurs inside SUBMENX; but that does not grant
        // MenX.
        QTest::newRow("nome contido em outro") << "MenX" << 0 << true << false << "SUBMENX;" << "S" << false;
        // An empty list for a manager restricts nothing, rather than forbidding everything.
        QTest::newRow("lista do gerente vazia") << "MenEstoque" << 0 << true << false << "" << "S" << true;
        QTest::newRow("operador pela lista dele") << "MenCaixa" << 0 << false << false << lista << "S" << true;
        QTest::newRow("operador fora da lista") << "MenFiscal" << 0 << false << false << lista << "S" << false;
        QTest::newRow("suporte usa tudo") << "MenFiscal" << 0 << false << true << lista << "S" << true;
        // Tags -1 and -3 bypass the list: the operator here has no entry for MenFiscal and is
        // allowed all the same.
        QTest::newRow("tag -1") << "MenFiscal" << -1 << false << false << lista << "S" << true;
        QTest::newRow("tag -3") << "MenFiscal" << -3 << false << false << lista << "S" << true;
        // Tag -2 depends on the supervisor flag alone, so being both manager and support is not
        // enough. supervisor() tests the granted side.
        QTest::newRow("tag -2 sem supervisor") << "BtnGrava" << -2 << true << true << lista << "S" << false;
        // Tags -9 and -10 read PRS_OFF in opposite ways: -9 needs S, -10 is refused under S, and
        // the support flag overrides neither. With N, tag -10 still goes through the menu list,
        // which is why the last row is refused.
        QTest::newRow("tag -9 desligado") << "BtnGrava" << -9 << false << true << lista << "N" << false;
        QTest::newRow("tag -9 ligado") << "BtnGrava" << -9 << false << false << lista << "S" << true;
        QTest::newRow("tag -10 ligado") << "BtnGrava" << -10 << false << true << lista << "S" << false;
        QTest::newRow("tag -10 menu fora da lista") << "MenFiscal" << -10 << false << false << lista << "N" << false;
    }
    void permissao()
    {
        QFETCH(QString, componente);
        QFETCH(int, tag);
        QFETCH(bool, gerente);
        QFETCH(bool, zelto);
        QFETCH(QString, lista);
        QFETCH(QString, off);
        QFETCH(bool, permitido);
        // The third flag, supervisor, stays false in all these rows. Both list properties below
        // get the same text, so a row reads the same for a manager and an operator.
        m_usuario = UsuarioAtual{zelto, gerente, false};
        setProp(QStringLiteral("PRS_OPSG"), lista);
        setProp(QStringLiteral("PRS_GOPS"), lista);
        setProp(QStringLiteral("PRS_OFF"), off);
        QCOMPARE(rules()->VerificaPermissao(QStringLiteral("TFrmPrincipalPAF"), componente, tag), permitido);
        m_usuario = UsuarioAtual{};
    }

    // Grants tag -2 with the supervisor flag as the sole right, the counterpart of the refused row
    // in permissao_data().
    void supervisor()
    {
        m_usuario.supervisor = true;
        QVERIFY(rules()->VerificaPermissao(QString(), QStringLiteral("BtnGrava"), -2));
        m_usuario = UsuarioAtual{};
    }

    // Types J and CNPJ group the number as 2, 3, 3, 4 and 2 characters, types F and CPF as 3, 3, 3
    // and 2. Letters are kept as they are, and a number of another type comes back unchanged.
    void formataDocumento_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cnpj J") << "J" << "12345678000199" << "12.345.678/0001-99";
        QTest::newRow("cnpj por nome") << "CNPJ" << "11222333000181" << "11.222.333/0001-81";
        QTest::newRow("cnpj alfanumérico") << "J" << "12ABC34501DE35" << "12.ABC.345/01DE-35";
        QTest::newRow("cpf F") << "F" << "52998224725" << "529.982.247-25";
        // The separators are placed whatever the length. The groups of 5299 are 529, 9 and two
        // empty ones, which gives 529.9.- and no error.
        QTest::newRow("cpf curto") << "CPF" << "5299" << "529.9.-";
        QTest::newRow("outro tipo") << "X" << "12345678000199" << "12345678000199";
    }
    void formataDocumento()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(QString, texto);
        QCOMPARE(FormataCPFCNPJ(tipo, numero), texto);
    }

    // A PRS_DCS above zero gives one block of that many characters, c when PRS_DMA is S and 9 when
    // it is N. With zero the mask is built from the three part lengths instead, and with those at
    // zero too it falls back to twenty c.
    void mascaraProduto_data()
    {
        QTest::addColumn<int>("dcs");
        QTest::addColumn<QString>("dma");
        QTest::addColumn<int>("dmd");
        QTest::addColumn<int>("dat");
        QTest::addColumn<int>("dco");
        QTest::addColumn<QString>("mascara");
        QTest::newRow("código simples com letras") << 6 << "S" << 0 << 0 << 0 << "cccccc;0; ";
        QTest::newRow("código simples só números") << 4 << "N" << 0 << 0 << 0 << "9999;0; ";
        QTest::newRow("três partes") << 0 << "N" << 3 << 2 << 2 << "999.99.99;0; ";
        // PRS_DMA affects the first part alone: it becomes ccc while the second stays 99. A last
        // part of length 0 disappears together with its dot.
        QTest::newRow("três partes com letras") << 0 << "S" << 3 << 2 << 0 << "ccc.99;0; ";
        // A later part brings its own leading dot, so without a first part the mask begins with
        // one.
        QTest::newRow("sem primeira parte") << 0 << "N" << 0 << 2 << 0 << ".99;0; ";
        QTest::newRow("nada configurado") << 0 << "N" << 0 << 0 << 0 << "cccccccccccccccccccc;0; ";
    }
    void mascaraProduto()
    {
        QFETCH(int, dcs);
        QFETCH(QString, dma);
        QFETCH(int, dmd);
        QFETCH(int, dat);
        QFETCH(int, dco);
        QFETCH(QString, mascara);
        // All five lengths and flags are set for each row, as m_prop still holds those of the row
        // before.
        setProp(QStringLiteral("PRS_DCS"), dcs);
        setProp(QStringLiteral("PRS_DMA"), dma);
        setProp(QStringLiteral("PRS_DMD"), dmd);
        setProp(QStringLiteral("PRS_DAT"), dat);
        setProp(QStringLiteral("PRS_DCO"), dco);
        QCOMPARE(GetMascaraProduto(Propriedades(m_prop)), mascara);
    }

    // PRS_EPC S shows the cost price to everyone, G to managers, and N hides it even from a
    // manager.
    void precoCusto_data()
    {
        QTest::addColumn<QString>("epc");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<bool>("exibe");
        QTest::newRow("sempre") << "S" << false << true;
        QTest::newRow("gerente") << "G" << true << true;
        QTest::newRow("operador com G") << "G" << false << false;
        QTest::newRow("nunca") << "N" << true << false;
    }
    void precoCusto()
    {
        QFETCH(QString, epc);
        QFETCH(bool, gerente);
        QFETCH(bool, exibe);
        setProp(QStringLiteral("PRS_EPC"), epc);
        m_usuario.gerente = gerente;
        QCOMPARE(rules()->GetExibePrecoCusto(), exibe);
        m_usuario = UsuarioAtual{};
    }

    void parcelas_data()
    {
        QTest::addColumn<int>("condicao");
        QTest::addColumn<QString>("gaup");
        QTest::addColumn<int>("forma");
        QTest::addColumn<QDate>("venda");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QList<QDate>>("vencimentos");
        const QDate d(2025, 1, 10);
        // With PRS_GAUP N, 100.00 in three is cut to 33.33 each and the missing cent goes to the
        // first instalment, giving 33.34. In the next row, with S, the same cent ends up in the
        // last one.
        QTest::newRow("dias fixos, resto na primeira") << 1 << "N" << 3 << d
            << QStringList{"33.34", "33.33", "33.33"} << QList<QDate>{d.addDays(30), d.addDays(60), d.addDays(90)};
        QTest::newRow("dias fixos cartão, arredonda e resto na última") << 1 << "S" << 3 << d
            << QStringList{"33.33", "33.33", "33.34"} << QList<QDate>{d.addDays(30), d.addDays(60), d.addDays(90)};
        // January 31 moves to February 28, the last day of that month. The following dates stay on
        // the 28th and do not return to the 31st or 30th, as happens when each is counted from the
        // one before.
        QTest::newRow("mensal do dia 31") << 2 << "S" << 2 << QDate(2025, 1, 31)
            << QStringList{"33.33", "33.33", "33.34"}
            << QList<QDate>{QDate(2025, 2, 28), QDate(2025, 3, 28), QDate(2025, 4, 28)};
        // Zero instalments and an unknown condition end alike: no error, and the leftover row of
        // novasParcelas() is removed.
        QTest::newRow("condição sem parcelas") << 3 << "S" << 2 << d << QStringList{} << QList<QDate>{};
        QTest::newRow("condição inexistente") << 99 << "S" << 2 << d << QStringList{} << QList<QDate>{};
    }
    void parcelas()
    {
        QFETCH(int, condicao);
        QFETCH(QString, gaup);
        QFETCH(int, forma);
        QFETCH(QDate, venda);
        QFETCH(QStringList, valores);
        QFETCH(QList<QDate>, vencimentos);
        setProp(QStringLiteral("PRS_GAUP"), gaup);
        // The fetched date is also called venda and hides the method, hence the this-> in front of
        // the call.
        auto v = this->venda(venda, condicao);
        auto p = novasParcelas();
        rules()->GeraParcelas(*v, *p, forma, Currency(100));
        QCOMPARE(p->RecordCount(), valores.size());
        Currency soma;
        for (int i = 0; i < valores.size(); ++i) {
            // Record numbers start at 1, while the expected lists start at 0.
            p->SetRecNo(i + 1);
            QCOMPARE(p->FieldByName(QStringLiteral("MOP_NRO"))->AsInteger(), i + 1);
            QCOMPARE(p->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), Currency::fromString(valores[i]));
            QCOMPARE(p->FieldByName(QStringLiteral("MOP_DTV"))->AsDate(), vencimentos[i]);
            QCOMPARE(p->FieldByName(QStringLiteral("MOP_MOV"))->AsInteger(), 77);
            QCOMPARE(p->FieldByName(QStringLiteral("CHQ_TER"))->AsString(), QStringLiteral("N"));
            soma += p->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
        }
        // Whatever the rounding, the instalments must add up to the amount given: 33.34 + 33.33 +
        // 33.33 = 100.00. Without instalments the sum is zero and there is nothing to compare.
        if (!valores.isEmpty())
            QCOMPARE(soma, Currency(100));
    }

    void parcelasComCreditoEDevolucao()
    {
        setProp(QStringLiteral("PRS_GAUP"), QStringLiteral("N"));
        // The 10.00 in MOV_CRP and the 20.00 in MOV_DEV come off the 100.00 before it is divided,
        // and each takes a row of its own ahead of the instalments.
        auto v = venda(QDate(2025, 1, 10), 1, c("10.00"), c("20.00"));
        auto p = novasParcelas();
        rules()->GeraParcelas(*v, *p, 3, Currency(100));
        // Two deduction rows plus the three instalments of condition 1.
        QCOMPARE(p->RecordCount(), 5);
        p->First();
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_FPA"))->AsInteger(), -5);
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), c("10.00"));
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_NFE"))->AsString(), QStringLiteral("05"));
        p->Next();
        // The row for the 20.00 carries number 0, which keeps it apart from the instalments,
        // numbered from 1.
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_NRO"))->AsInteger(), 0);
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), c("20.00"));
        p->Next();
        // 70.00 left in three: 23.34 first (remainder), then 23.33.
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), c("23.34"));
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_NFE"))->AsString(), QStringLiteral("03"));
    }

    // With PRS_UBB set to N, form 7 is replaced by form 8, and the fiscal code has to follow the
    // new form: 16, from the FORMAPAGTONF row of form 8. The 90.00 divides evenly into three, so
    // the PRS_GAUP left by an earlier test does not matter.
    void parcelasBoletoViraDeposito()
    {
        setProp(QStringLiteral("PRS_UBB"), QStringLiteral("N"));
        auto v = venda(QDate(2025, 1, 10), 2);
        auto p = novasParcelas();
        rules()->GeraParcelas(*v, *p, 7, Currency(90));
        QCOMPARE(p->RecordCount(), 3);
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_FPA"))->AsInteger(), 8);
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_NFE"))->AsString(), QStringLiteral("16"));
    }

    // With PRS_UCS set to S, form 5 ignores the three terms of condition 1 and gives one
    // instalment for the whole amount. It falls due 30 days after January 10, on February 9.
    void parcelaUnicaRedeDeLoja()
    {
        setProp(QStringLiteral("PRS_UCS"), QStringLiteral("S"));
        auto v = venda(QDate(2025, 1, 10), 1);
        auto p = novasParcelas();
        rules()->GeraParcelas(*v, *p, 5, Currency(100));
        QCOMPARE(p->RecordCount(), 1);
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_DTV"))->AsDate(), QDate(2025, 2, 9));
        QCOMPARE(p->FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), Currency(100));
        setProp(QStringLiteral("PRS_UCS"), QStringLiteral("N"));
    }

    void caixa_data()
    {
        QTest::addColumn<bool>("aberto");
        QTest::addColumn<int>("dvl");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("balanco");  // "", "aberto:<dd>", "fechado:<dd>", "caixa"
        QTest::addColumn<QString>("mensagem");
        // Both the register and the dates of the rows are based on this day. It has to agree with
        // the 2025-03-10 inserted as text in caixa().
        const QDate abertura(2025, 3, 10);
        QTest::newRow("sem caixa aberto")
            << false << 1 << abertura << ""
            << "Não existe caixa aberto!\r\nA abertura do caixa do dia é feita pela retaguarda.";
        QTest::newRow("mesmo dia") << true << 1 << abertura << "" << "";
        QTest::newRow("antes da abertura") << true << 1 << abertura.addDays(-1) << ""
                                           << "Data do movimento não pode ser inferior a data de abertura do caixa!";
        // The opening day counts as the first of the PRS_DVL days. With 1 the limit is March 10
        // itself, so March 11 is refused; with 3, in the next row, the limit is March 12, which is
        // still accepted.
        QTest::newRow("depois do prazo") << true << 1 << abertura.addDays(1) << ""
            << "O caixa atual aceita movimentos somente até o dia 10/03/2025!\r\nFavor fechar o caixa atual e abrir novo caixa!";
        QTest::newRow("dentro do prazo de três dias") << true << 3 << abertura.addDays(2) << "" << "";
        QTest::newRow("balanço no caixa") << true << 3 << abertura << "caixa"
            << "Não é permitido movimento de estoque neste caixa devido ao balanço!";
        // An open stock count dated March 11 blocks later days, here March 12. A closed one, in
        // the next row, blocks its own day and those before it, here March 11.
        QTest::newRow("depois do balanço em aberto") << true << 3 << abertura.addDays(2) << "aberto"
            << "Não é permitido movimentar com data superior ao balanço em aberto!";
        QTest::newRow("até o balanço fechado") << true << 3 << abertura.addDays(1) << "fechado"
            << "Não é permitido movimentar com data igual ou inferior ao último balanço!";
    }
    void caixa()
    {
        QFETCH(bool, aberto);
        QFETCH(int, dvl);
        QFETCH(QDate, data);
        QFETCH(QString, balanco);
        QFETCH(QString, mensagem);
        // The rows share one database, so a register or stock count from the row before would
        // decide this one.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("DELETE FROM BALANCO"));
        if (aberto)
            exec(QStringLiteral("INSERT INTO CAIXA VALUES ('2025-03-10', 1, NULL)"));
        // BAL_CXA and BAL_PER name the open register, March 10 period 1, so the query below
        // returns a DATABALANCO. The two other cases belong to a register of March 11 and leave it
        // null; there the rule has to find the count by its own date.
        if (balanco == QLatin1String("caixa"))
            exec(QStringLiteral("INSERT INTO BALANCO VALUES (1, 'E', '2025-03-10', NULL, '2025-03-10', 1)"));
        else if (balanco == QLatin1String("aberto"))
            exec(QStringLiteral("INSERT INTO BALANCO VALUES (1, 'E', '2025-03-11', NULL, '2025-03-11', 2)"));
        else if (balanco == QLatin1String("fechado"))
            exec(QStringLiteral("INSERT INTO BALANCO VALUES (1, 'E', '2025-03-11', '2025-03-11 18:00', '2025-03-11', 2)"));
        setProp(QStringLiteral("PRS_DVL"), dvl);

        // Selects the open register, the one with no closing time, along with the date of a stock
        // count bound to it. The dataset is handed over unopened, so a failing query surfaces
        // inside ValidaCaixaMovimento().
        TDataSetProvider provider(m_db->db(), QStringLiteral(
            "select CAIXA.*, (select max(bal_dta) from BALANCO where BAL_CXA = CAIXA.CXA_DTA and BAL_PER = CAIXA.CXA_PER) as "
            "DATABALANCO from CAIXA where CXA_DHF is null"));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        auto r = rules();
        // Assigning to the member resets the counter in place, so the rules object built just
        // before still reports to it.
        m_registro = {};
        MessageRecorder recorder;
        // Input is blocked beforehand, so that the state after the call shows whether the rules
        // released it.
        BloqueiaEntradaUsuario(true);
        const bool aceito = r->ValidaCaixaMovimento(cds, true, data);
        const bool bloqueada = entradaUsuarioBloqueada();
        // Released before the comparisons, since a failing QCOMPARE returns at once and would
        // leave input blocked for the tests that follow.
        BloqueiaEntradaUsuario(false);
        QCOMPARE(aceito, mensagem.isEmpty());
        QCOMPARE(recorder.texts(MessageKind::Information), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // The R01 record is written once for an accepted movement and not at all for a refused
        // one.
        QCOMPARE(m_registro.r01, aceito ? 1 : 0);
        // Every refusal releases the keyboard and mouse before its box.
        QCOMPARE(bloqueada, aceito);
    }

    // An accepted movement without its R01 is refused: the write failed, or nothing can write it.
    void caixaSemRegistroR01_data()
    {
        QTest::addColumn<bool>("comServicos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("R01 falhou") << true << "Erro na verificação do caixa!\r\nsem impressora";
        QTest::newRow("sem quem grave o R01")
            << false << "Erro na verificação do caixa!\r\nServiço não configurado nesta instalação do sistema: registro R01 do caixa.";
    }
    void caixaSemRegistroR01()
    {
        QFETCH(bool, comServicos);
        QFETCH(QString, mensagem);
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("INSERT INTO CAIXA VALUES ('2025-03-10', 1, NULL)"));
        TDataSetProvider provider(m_db->db(), QStringLiteral("select CAIXA.*, cast(null as date) as DATABALANCO from CAIXA"));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        m_registro = {};
        // Reaches the first row alone: semRegistro is built without services and never sees
        // m_registro.
        m_registro.falha = QStringLiteral("sem impressora");
        auto comRegistro = rules();
        DmRules semRegistro(m_db->db(), m_prop, m_usuario);
        DmRules &r = comServicos ? *comRegistro : semRegistro;
        MessageRecorder recorder;
        // Without services a critical line goes to the log as well. It is announced just for that
        // row, because Qt Test fails a test whose expected message does not arrive.
        if (!comServicos)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^service not wired: registro R01")));
        // The date check is switched off and the register is open, so the missing R01 is what
        // causes the refusal.
        QVERIFY(!r.ValidaCaixaMovimento(cds, false, QDate(2025, 3, 10)));
        QCOMPARE(recorder.texts(MessageKind::Information), QStringList{mensagem});
        // A failure text left here would make later tests refuse movements they expect to be
        // accepted.
        m_registro = {};
    }

    // With the second argument false the date rules are skipped: a movement in 2030 passes against
    // a register opened in 2025.
    void caixaSemVerificarData()
    {
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("INSERT INTO CAIXA VALUES ('2025-03-10', 1, NULL)"));
        TDataSetProvider provider(m_db->db(), QStringLiteral("select CAIXA.*, cast(null as date) as DATABALANCO from CAIXA"));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        MessageRecorder recorder;
        QVERIFY(rules()->ValidaCaixaMovimento(cds, false, QDate(2030, 1, 1)));
    }

    // A database error does not leave ValidaCaixaMovimento() as an exception; it turns into a
    // refusal with a message.
    void caixaComErro()
    {
        TDataSetProvider provider(m_db->db(), QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        MessageRecorder recorder;
        QVERIFY(!rules()->ValidaCaixaMovimento(cds, true, QDate(2025, 3, 10)));
        // The rest of the text comes from the database, so the heading alone is compared. value(0)
        // gives an empty string when nothing was recorded, which fails the check without reading
        // past the list.
        QVERIFY(recorder.texts(MessageKind::Information).value(0).startsWith(QStringLiteral("Erro na verificação do caixa!\r\n")));
    }

    // PRS_BCL selects the reaction to an incomplete customer: N does not check, B blocks, S asks
    // and A warns but goes on. In escolha, 1 asks to release the sale, which also needs the
    // manager's password, 2 opens the registration and 0 closes.
    void cliente_data()
    {
        QTest::addColumn<QString>("bcl");
        QTest::addColumn<QString>("bclf");
        QTest::addColumn<QString>("obrigatorios");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<int>("escolha");
        QTest::addColumn<bool>("senhaOk");
        QTest::addColumn<bool>("segue");
        QTest::addColumn<int>("cadastros");
        QTest::newRow("desligado") << "N" << "N" << "CLI_EMA;" << "52998224725" << 0 << false << true << 0;
        QTest::newRow("lista vazia") << "B" << "N" << "" << "52998224725" << 0 << false << true << 0;
        QTest::newRow("completo") << "B" << "N" << "CLI_NOM;CLI_EMA;MIDIAS;" << "11144477735" << 0 << false << true << 0;
        // Opening the registration does not let the sale go on: the answer is still false, and the
        // customer has to be validated again.
        QTest::newRow("bloqueia e corrige") << "B" << "N" << "CLI_EMA;" << "52998224725" << 2 << false << false << 1;
        // With PRS_BCLF set to S a customer whose document belongs to an employee is exempt, even
        // though the e-mail is missing and PRS_BCL blocks.
        QTest::newRow("funcionário isento") << "B" << "S" << "CLI_EMA;" << "52998224725" << 0 << false << true << 0;
        QTest::newRow("pergunta e libera com senha") << "S" << "N" << "CLI_EMA;" << "52998224725" << 1 << true << true << 0;
        QTest::newRow("pergunta, senha errada") << "S" << "N" << "CLI_EMA;" << "52998224725" << 1 << false << false << 0;
        QTest::newRow("pergunta e fecha") << "S" << "N" << "CLI_EMA;" << "52998224725" << 0 << true << false << 0;
        QTest::newRow("avisa e segue") << "A" << "N" << "CLI_EMA;" << "52998224725" << 0 << false << true << 0;
        // Entries are compared with known column names as a whole. Neither of these two is one, so
        // both are dropped, nothing remains mandatory and the customer passes despite the missing
        // e-mail.
        QTest::newRow("campo desconhecido ignorado") << "B" << "N" << "CLI_EMA) or (1=1;CLI_XYZ;" << "52998224725"
                                                    << 0 << false << true << 0;
    }
    void cliente()
    {
        QFETCH(QString, bcl);
        QFETCH(QString, bclf);
        QFETCH(QString, obrigatorios);
        QFETCH(QString, inscricao);
        QFETCH(int, escolha);
        QFETCH(bool, senhaOk);
        QFETCH(bool, segue);
        QFETCH(int, cadastros);
        exec(QStringLiteral("DELETE FROM TELA"));
        // The mandatory fields are stored as a text BLOB under the name of the registration form.
        // For an empty list no row is inserted, so that case also covers a form without an entry.
        if (!obrigatorios.isEmpty()) {
            FbTransaction tr(m_db->db());
            FbStatement st(tr, QStringLiteral("INSERT INTO TELA VALUES (1, 'TFrmCadCliente', :OBG)"));
            st.setParam(QStringLiteral("OBG"), obrigatorios);
            st.execute();
            tr.commit();
        }
        setProp(QStringLiteral("PRS_BCL"), bcl);
        setProp(QStringLiteral("PRS_BCLF"), bclf);
        int abertos = 0;
        QStringList avisos;
        ClienteIncompletoDialogos dialogos;
        // Stands in for the dialog: records the text, marks whether a release was offered, and
        // answers with the choice of the row.
        dialogos.aviso = [&](const QString &m, bool libera) {
            avisos << m + (libera ? QStringLiteral(" [libera]") : QString());
            return escolha;
        };
        // A failing QCOMPARE returns from this lambda alone; the opening then goes uncounted and
        // the comparison of abertos fails as well.
        dialogos.abreCadastro = [&](const QString &tip, const QString &inf) {
            QCOMPARE(tip + inf, QStringLiteral("F") + inscricao);
            ++abertos;
        };
        dialogos.senhaGerente = [&](const QString &) { return senhaOk; };
        MessageRecorder recorder;
        QCOMPARE(rules()->ValidaCadastroCliente(QStringLiteral("F"), inscricao, dialogos), segue);
        QCOMPARE(abertos, cadastros);
        if (bcl == QLatin1String("A") && obrigatorios == QLatin1String("CLI_EMA;"))
            QCOMPARE(recorder.texts(MessageKind::Warning),
                     QStringList{QStringLiteral("Cliente possui campos obrigatórios não informados, favor verificar!")});
        // The expected text lacks the [libera] mark, so blocking mode must not offer a release.
        if (bcl == QLatin1String("B") && !segue)
            QCOMPARE(avisos, QStringList{QStringLiteral("Cliente possui campos obrigatórios não informados.")});
    }

    // The movement already holds 111 and not 222. PRS_CUNI N switches the rule off, S checks for
    // the piece within the movement, and T also checks its situation. A sentido of - removes a
    // piece, which reverses the test: the code must then be present.
    void codigoBarras_data()
    {
        QTest::addColumn<QString>("cuni");
        QTest::addColumn<QString>("sentido");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("desligado") << "N" << "S" << "U" << "S" << "111" << "";
        QTest::newRow("não é peça única") << "S" << "S" << "N" << "S" << "111" << "";
        QTest::newRow("retira peça do movimento") << "S" << "-" << "U" << "" << "111" << "";
        QTest::newRow("retira peça que não está") << "S" << "-" << "U" << "" << "222"
                                                   << "Código de barras único não informado no movimento!";
        QTest::newRow("peça repetida") << "S" << "S" << "U" << "" << "111" << "Código de barras único já informado no movimento!";
        // A piece whose last situation is S cannot leave again, and one with E, in the next row,
        // cannot enter again. Under PRS_CUNI S the same situation is not looked at, as the last
        // row shows.
        QTest::newRow("saída de peça já saída") << "T" << "S" << "U" << "S" << "222" << "Código de barras único bloqueado para saída!";
        QTest::newRow("entrada de peça já entrada") << "T" << "E" << "U" << "E" << "222"
                                                     << "Código de barras único bloqueado para entrada!";
        QTest::newRow("sem controle de situação") << "S" << "S" << "U" << "S" << "222" << "";
    }
    void codigoBarras()
    {
        QFETCH(QString, cuni);
        QFETCH(QString, sentido);
        QFETCH(QString, tipo);
        QFETCH(QString, situacao);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        setProp(QStringLiteral("PRS_CUNI"), cuni);
        TClientDataSet barras;
        barras.AddField(QStringLiteral("MOB_CBA"), ftString, 20);
        barras.CreateDataSet();
        barras.AppendRecord({QStringLiteral("111")});
        auto r = rules();
        QStringList avisos;
        const auto aviso = [&](const QString &m) { avisos << m; };
        QCOMPARE(r->ValidaCodigoBarrasUnico(sentido, CodigoBarrasRow{codigo, tipo, situacao}, barras, aviso), mensagem.isEmpty());
        QCOMPARE(avisos, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // PRO_DEM holds the moment of the last stock snapshot. All calls go to one DmRules object,
    // because the rule that a day already taken is not read again lives in its memory.
    void estoqueDiario()
    {
        exec(QStringLiteral("INSERT INTO PRODUTO VALUES (1, '2025-03-10 08:00')"));
        auto r = rules();
        int aberturas = 0;
        // The snapshot dates from 08:00 of the same day, so the callback is not called. The
        // callback just counts and leaves PRO_DEM as it is, which is how a cancelled routine looks
        // to the next call.
        r->MontaEstoqueDiario(QDateTime(QDate(2025, 3, 10), QTime(17, 0)), [&](const QDateTime &) { ++aberturas; });
        QCOMPARE(aberturas, 0);
        r->MontaEstoqueDiario(QDateTime(QDate(2025, 3, 11), QTime(9, 0)), [&](const QDateTime &) { ++aberturas; });
        QCOMPARE(aberturas, 1);
        // The snapshot left untaken (the routine cancelled) is asked for again at the next call.
        r->MontaEstoqueDiario(QDateTime(QDate(2025, 3, 11), QTime(9, 5)), [&](const QDateTime &) { ++aberturas; });
        QCOMPARE(aberturas, 2);
        // Taken for the day: the later calls of that day read nothing, the next day reads again.
        exec(QStringLiteral("UPDATE PRODUTO SET PRO_DEM = '2025-03-11 09:10'"));
        r->MontaEstoqueDiario(QDateTime(QDate(2025, 3, 11), QTime(9, 15)), [&](const QDateTime &) { ++aberturas; });
        // Taken after the 09:15 call, which still had to read the table to learn that the day was
        // done. From here until the date changes the number of executed statements must not grow.
        const qint64 lidos = m_db->db().activity().executes;
        r->MontaEstoqueDiario(QDateTime(QDate(2025, 3, 11), QTime(18, 0)), [&](const QDateTime &) { ++aberturas; });
        QCOMPARE(m_db->db().activity().executes, lidos);
        r->MontaEstoqueDiario(QDateTime(QDate(2025, 3, 12), QTime(8, 0)), [&](const QDateTime &) { ++aberturas; });
        QCOMPARE(aberturas, 3);
        QVERIFY(m_db->db().activity().executes > lidos);
    }

    void versaoFirebird()
    {
        // The text depends on the server that runs the tests, so just the leading digit is
        // checked, with 3, 4 and 5 accepted. On failure the version found is printed.
        const QString versao = rules()->GetVersaoFirebird();
        QVERIFY2(versao.startsWith(QLatin1Char('3')) || versao.startsWith(QLatin1Char('4')) || versao.startsWith(QLatin1Char('5')),
                 qPrintable(versao));
        // This database is never connected. The version then falls back to 1.5 and the call does
        // not fail.
        FbDatabase desligado;
        DmRules semBanco(desligado, m_prop, m_usuario);
        QCOMPARE(semBanco.GetVersaoFirebird(), QStringLiteral("1.5"));
    }
};

PDV_TEST_GUILESS_MAIN(TstDmRules)
#include "tst_dm_rules.moc"
