// The cash statement's sales and payments sections and the cash closing, over one seeded period
// whose sums are reconciled below, and the closing printed through its configured document.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/reportengine.h>
#include <core/sistema.h>
#include <framework/impressao.h>
#include <framework/impressaoextratocaixa.h>
#include <framework/impressaofechamentocaixa.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/reportrecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>

#include <tests/support/testmain.h>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

// The period 2026-05-20/1 (register 3, still open):
//   cash 2  sale 9501 by 71: 140,00 products, 30,00 returned (return 9504, 1 piece), paid 110,00
//           cash and 30,00 return credit; 3 pieces; channel 5
//   cash 3  sale 9502 by 73: 90,00 paid with a 100,00 cash instalment; 1 piece; channel 5
//   cash 4  sale 9503 by 71: 60,00 on card (credit, network 1, brand 2); 1 piece and 1 settled
//           from consignment at 10,00; 5,00 discount and 2,00 freight; channel 6
//   cash 5  sale 9505 by 71, payment method 10: 20,00 store credit; 1 piece; channel 6
//   cash 6  cancelled sale 9506 (kind 14): 50,00 on debit card; 2 pieces; channel 5
//   cash 7  consignment shipment 9507: 80,00, 4 pieces
//   cash 8  gift-card top-up of 50,00 on card by operator 72, no sale
//   cash 9  store-credit receipt of 40,00 in cash
//   cash 10 bill paid 25,00; cash 11 guide commission 15,00
//   cash 12 sale 9508 by 71: 30,00 by PIX, 5,00 cashback; 1 piece; channel 6
//   cash 13, 14 two closing movements, each handing over one cheque
//   cash 15 a renegotiation (kind 34), cash 16 a payable upkeep (kind 41)
//   a card receipt at the till of 15,00 (credit, network 1, brand 2)
class TstDocumentosCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it: the connection is gone by the time the
    // folder holding the database file is removed.
    std::unique_ptr<TFrmDM> m_dm;
    TestSupport::ReportRecorder m_device;

    // The one list of switches: initTestCase creates a one-character field for each name and
    // chaves writes each of them. A switch missing here would have no field in the properties row.
    static constexpr const char *kChaves[] = {"PRS_IRMC", "PRS_IMEC", "PRS_IPRC", "PRS_IOMC", "PRS_ICAC", "PRS_ICHC",
                                              "PRS_IMXO", "PRS_IRLC", "PRS_IRCC", "PRS_IRLP", "PRS_IRPP", "PRS_IVEC",
                                              "PRS_IVED", "PRS_IPV",  "PRS_IPVC", "PRS_IDCR", "PRS_IDPX", "PRS_IRVP",
                                              "PRS_IPCG", "PRS_CSC",  "PRS_ISC"};

    // Usable only once initTestCase has created the data module and connected it.
    FbDatabase &db() { return m_dm->Conexao(); }
    // The values are bound to the question marks in order, so the seed lists below must follow the
    // column order of their insert.
    void executa(const QString &s, const QVariantList &valores = {})
    {
        TestSupport::executaSql(db(), s, valores);
    }
    // Puts valor in each switch except the one named by excecao, which gets valorExcecao. For
    // example chaves("S", "PRS_IVED", "N") turns everything on but PRS_IVED. As the whole row is
    // rewritten, no test inherits switches from the one before.
    void chaves(const QString &valor, const char *excecao = nullptr, const QString &valorExcecao = {})
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        // A null excecao ends the test before qstrcmp, so each key gets valor. The names are
        // compared by content, not by pointer.
        for (const char *c : kChaves)
            p.FieldByName(QLatin1String(c))->SetAsString(excecao && qstrcmp(c, excecao) == 0 ? valorExcecao : valor);
        p.Post();
    }
    // Call it after chaves, so that the object is built over the row with the switches already
    // set.
    Propriedades prop() { return Propriedades(m_dm->QryPropriedade()); }
    // The condition that picks the register, shared by the statement, the closing and the print
    // job. Only the date varies; the period stays 1. Another day, such as 2026-05-21, selects no
    // register.
    static QString onde(const char *data = "2026-05-20")
    {
        return QStringLiteral("where CXA_DTA = '%1' and CXA_PER = 1").arg(QLatin1String(data));
    }
    // Takes one field from the records in their order, so comparing the list checks row count,
    // order and values at once. A field a record lacks comes back as an empty text, so an expected
    // "" does not prove that the field exists.
    static QStringList coluna(const QList<ReportRecord> &linhas, const QString &campo)
    {
        QStringList valores;
        for (const ReportRecord &r : linhas)
            valores << r.campos.value(campo);
        return valores;
    }

    // Runs once, from initTestCase, and the tests share its rows. The amounts are chosen to
    // reconcile across sections, so changing one figure moves several expected values below.
    void semeia()
    {
        // No closing time is given, which is why the closing expects an empty FECHAMENTO. The
        // 08:00 opening comes back as ABERTURA.
        executa(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_NRO, CXA_DHA, CXA_FUN, CXA_QTC, CXA_VLC, "
                               "CXA_QTD) values ('2026-05-20', 1, 3, '2026-05-20 08:00:00', 72, 4, 40, 100)"));
        // Update-or-insert, as the template database may already hold these codes: a row there is
        // overwritten instead of breaking the key.
        for (const QVariantList &f :
             QList<QVariantList>{{71, "VENDEDORA ANA"}, {72, "OPERADOR BETO"}, {73, "VENDEDOR CAIO"}})
            executa(
                QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (?, ?) matching (FUN_COD)"),
                f);
        executa(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '22222222222', "
                               "'CLIENTE CAIXA') matching (CLI_TIP, CLI_INF)"));
        executa(QStringLiteral(
            "update or insert into PRODUTO (PRO_COD, PRO_NOM) values (9500, 'BLUSA') matching (PRO_COD)"));
        executa(QStringLiteral(
            "update or insert into CANALVENDA (CNV_COD, CNV_DES) values (5, 'LOJA') matching (CNV_COD)"));
        executa(QStringLiteral(
            "update or insert into CANALVENDA (CNV_COD, CNV_DES) values (6, 'SITE') matching (CNV_COD)"));
        executa(QStringLiteral("update or insert into ADMINISTRADORACARTAO (ADC_COD, ADC_NOM) values (1, 'REDE UM') "
                               "matching (ADC_COD)"));
        executa(QStringLiteral("update or insert into BANDEIRACARTAO (BDC_COD, BDC_NOM) values (2, 'BANDEIRA DOIS') "
                               "matching (BDC_COD)"));
        // The PIX instalment of sale 9508 points to this account through MOP_CTA, and the PIX
        // section shows its name.
        executa(QStringLiteral(
            "update or insert into CONTA (CTA_COD, CTA_APE) values (3, 'BANCO PIX') matching (CTA_COD)"));

        // Cash movements: code, kind, total, cash, card, store credit, return credit, PIX, history.
        const QList<QVariantList> caixa = {
            {2, 8, 140, 110, 0, 0, 30, 0, "VENDA"},
            {3, 8, 90, 90, 0, 0, 0, 0, "VENDA"},
            {4, 8, 60, 0, 60, 0, 0, 0, "VENDA"},
            {5, 8, 20, 0, 0, 20, 0, 0, "VENDA"},
            {6, 14, 50, 0, 50, 0, 0, 0, "CANCELADA 9506"},
            {7, 8, 0, 0, 0, 0, 0, 0, "REMESSA"},
            {8, 31, 50, 0, 50, 0, 0, 0, "CARTAO PRESENTE"},
            {9, 6, 40, 40, 0, 40, 0, 0, "RECEBIMENTO"},
            {10, 15, 25, 25, 0, 0, 0, 0, "CONTA PAGA"},
            {11, 24, 15, 15, 0, 0, 0, 0, "COMISSAO"},
            {12, 8, 30, 0, 0, 0, 0, 30, "VENDA PIX"},
            {13, 99, 100, 100, 0, 0, 0, 0, "FECHAMENTO"},
            {14, 99, 10, 10, 0, 0, 0, 0, "FECHAMENTO"},
            {15, 34, 12, 12, 0, 0, 0, 0, "REPARCELAMENTO"},
            {16, 41, 8, 8, 0, 0, 0, 0, "MANUTENCAO"},
        };
        // The nine values fill code to history; operator 72 and the time are fixed. That makes
        // employee 72 the owner of the gift-card top-up in the sellers section, though no sale is
        // his.
        for (const QVariantList &m : caixa)
            executa(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, "
                                   "MCX_CRT, MCX_CRD, MCX_CDV, MCX_PIX, MCX_HIS, MCX_FUN, MCX_DHE) values "
                                   "('2026-05-20', 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 72, '2026-05-20 10:00:00')"),
                    m);
        // Given a different text from the instalment's COMP1 below, so the test can tell which of
        // the two identifiers the PIX section prints.
        executa(
            QStringLiteral("update MOVIMENTOCAIXA set MCX_IPX = 'E2E1' where MCX_DTA = '2026-05-20' and MCX_COD = 12"));

        // Movements: code, kind, state, cash movement, products, total, returned, method, seller, channel.
        const QList<QVariantList> movimentos = {
            {9501, 1, "S", 2, 140, 140, 30, 1, 71, 5}, {9502, 1, "S", 3, 90, 90, 0, 1, 73, 5},
            {9503, 1, "S", 4, 60, 60, 0, 3, 71, 6},    {9504, 8, "E", 2, 30, 30, 0, 1, 71, 5},
            {9505, 1, "S", 5, 20, 20, 0, 10, 71, 6},   {9506, 7, "C", 6, 50, 50, 0, 3, 71, 5},
            {9507, 1, "R", 7, 80, 80, 0, 8, 71, 5},    {9508, 1, "S", 12, 30, 30, 0, 9, 71, 6},
        };
        // MOV_MCF ties a movement to its cash line. Sale 9501 and return 9504 share cash 2, so the
        // statement can show the returned piece on the sale's own row. The shipment has state R
        // and the cancelled sale state C, which set them apart from the sales in state S.
        for (const QVariantList &v : movimentos)
            executa(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_MCF, MOV_TOP, MOV_TOT, "
                                   "MOV_DEV, MOV_FPA, MOV_FUN, MOV_CNV, MOV_DTE, MOV_DTF, MOV_PEF, MOV_TPC, MOV_INC, "
                                   "MOV_TIC) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2026-05-20', '2026-05-20', 1, 'F', "
                                   "'22222222222', '1')"),
                    v);
        // Items: code, movement, state, pieces.
        const QList<QVariantList> itens = {{95011, 9501, "S", 3}, {95021, 9502, "S", 1}, {95031, 9503, "S", 1},
                                           {95032, 9503, "V", 1}, {95041, 9504, "E", 1}, {95051, 9505, "S", 1},
                                           {95061, 9506, "S", 2}, {95071, 9507, "R", 4}, {95081, 9508, "S", 1}};
        // Every item costs 10 whatever its movement's total, so piece counts and money cannot be
        // mistaken for each other. Item 95032 in state V is the piece settled from consignment: 1
        // at 10,00, the value expected in TOTAL_VEN_CONSIGNADO.
        for (const QVariantList &i : itens)
            executa(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_SIT, MOI_QTD, MOI_PRU, MOI_VLQ, "
                                   "MOI_DTE, MOI_PRO) values (?, ?, ?, ?, 10, 10, '2026-05-20', 9500)"),
                    i);
        // Instalments: movement, number, method, value, card transaction kind.
        const QList<QVariantList> parcelas = {
            {9501, 1, 1, 110, QVariant()}, {9501, 2, 0, 30, QVariant()}, {9502, 1, 1, 100, QVariant()},
            {9503, 1, 3, 60, 10},          {9505, 1, 4, 20, QVariant()}, {9506, 1, 3, 50, 20},
            {9508, 1, 9, 30, QVariant()},
        };
        // Network 1 and brand 2 go on each instalment, cash ones included. The payments section
        // must therefore decide by the method whether to show the brand, as the "bandeira so de
        // cartao" row checks. Transaction kind 10 comes out as credit and 20 as debit.
        for (const QVariantList &p : parcelas)
            executa(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_FPA, MOP_VLR, MOP_TCT, "
                                   "MOP_ADC, MOP_BAN, MOP_DTV) values (?, ?, ?, ?, ?, 1, 2, '2026-06-20')"),
                    p);
        executa(QStringLiteral("update MOVIMENTOPARCELAS set MOP_CTA = 3, MOP_IPX = 'COMP1' where MOP_MOV = 9508"));
        // Cashback stays out of the sale's total of 30 and comes back in the closing as -5,00.
        executa(QStringLiteral("update MOVIMENTO set MOV_CSB = 5 where MOV_COD = 9508"));
        // The two net to -5 + 2 = -3, the figure expected both in the statement's
        // ACRESCIMO_DESCONTO and in the closing's DESCONTOS.
        executa(QStringLiteral("update MOVIMENTO set MOV_DES = 5, MOV_VFR = 2 where MOV_COD = 9503"));
        // The PIX sale's customer is an employee, the same document as the registered customer.
        executa(QStringLiteral("update MOVIMENTO set MOV_TIC = '2' where MOV_COD = 9508"));
        // Sharing the document makes the two lookups give different names: CLIENTE CAIXA for the
        // registered customer, VENDEDOR CAIO for the employee. A lookup by document alone could
        // not tell them apart.
        executa(QStringLiteral("update FUNCIONARIO set FUN_TIP = 'F', FUN_INF = '22222222222' where FUN_COD = 73"));
        // A receipt with no sale behind it. It lifts the closing's general card credit from 60 to
        // 75, while the section of the sales' cards stays at 60.
        executa(QStringLiteral("insert into MOVIMENTOCAIXARECEBERCARTAO (MCRC_COD, MCRC_DTA, MCRC_PER, MCRC_ADC, "
                               "MCRC_BAN, MCRC_TCT, MCRC_VLR) values (951, '2026-05-20', 1, 1, 2, 10, 15)"));
        // The second value goes to CHQ_BMC and is the code of a closing movement, 13 or 14. With
        // the date and period it ties each cheque to its hand-over, one per movement, so a closing
        // that read just one of them would miss a cheque.
        for (const QVariantList &c : QList<QVariantList>{{9601, 13, 601}, {9602, 14, 602}})
            executa(QStringLiteral("insert into CHEQUE (CHQ_COD, CHQ_BMC, CHQ_NRO, CHQ_BCO, CHQ_VLR, CHQ_DTE, "
                                   "CHQ_DTV, CHQ_BDT, CHQ_BPE, CHQ_BKP) values (?, ?, ?, '341', 10, '2026-05-20', "
                                   "'2026-06-20', '2026-05-20', 1, 'N')"),
                    c);
    }

private slots:
    void initTestCase()
    {
        // Comes before anything else here, so that locks taken during the run use the test folder.
        TestSupport::useTestLockFolder();
        // PDV_TEST_TMP can move the folder elsewhere; the X's are replaced by a unique suffix, so
        // parallel runs do not collide.
        m_dir = std::make_unique<QTemporaryDir>(qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath())
                                                + QStringLiteral("/documentoscaixa-XXXXXX"));
        // Both roots are set before TSistema::GetInstance is called, so that code reading them
        // from then on sees the temporary folder.
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("user")).toUtf8());
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("data")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("caixa.fdb"));
        QString erro;
        // A failure here makes Qt Test skip the test functions, since they depend on the connected
        // copy.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(path);
        // The properties live in an in-memory dataset with just the fields the reports need. The
        // fields have to be added before CreateDataSet, and the single row after it.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.AddField(QStringLiteral("PRS_COD"), ftInteger);
        for (const char *c : kChaves)
            p.AddField(QLatin1String(c), ftString, 1);
        p.CreateDataSet();
        // Fills PRS_COD alone. The switches stay unset until a test calls chaves, so a test that
        // reads prop() must call chaves first.
        p.AppendRecord({1});
        semeia();
        // Sends printed output to the recorder m_device, where fechamentoImpresso reads it back.
        RegistraTelaImpressao(*m_dm, m_device);
    }

    void cleanupTestCase()
    {
        // The registration was made with the data module, so it is replaced by an empty one before
        // m_dm is destroyed.
        RegistraTelaImpressao(ServicosImpressao{});
        m_dm.reset();
    }

    // With every switch off each section is there with no rows, but the channels' totals.
    void extratoDesligado()
    {
        // Every switch is off, PRS_IVED included, so the cancelled sale is counted among the sales
        // in the channels checked below.
        chaves(QStringLiteral("N"));
        const ReportData dados = DadosExtratoCaixa(db(), onde(), prop());
        for (const char *s : {"plCaixaResumo",        "plCaixaEstoque",
                              "plCaixaRecebimento",   "plCaixaPagamento",
                              "plCaixaPagtoCheque",   "plCaixaOutros",
                              "plCaixaCrediario",     "plCaixaCheque",
                              "plCaixaOcorrencia",    "plCaixaContasAReceber",
                              "plCaixaRecCrediario",  "plCaixaContasAPagar",
                              "plCaixaPagtoPagar",    "plCaixaVenda",
                              "plCaixaVendaParcelas", "plCaixaVendaCancelada",
                              "plCaixaConsignado",    "plCaixaProduto",
                              "plCaixaPreVenda",      "plCaixaCartao",
                              "plCaixaPix",           "VendaPagto",
                              "plComissaoGuia"}) {
            // Both checks are needed: value() also gives an empty list for a section that is not
            // there.
            QVERIFY2(dados.datasets.contains(QLatin1String(s)), s);
            QVERIFY2(dados.datasets.value(QLatin1String(s)).isEmpty(), s);
        }
        // The cancelled sale counts its pieces and nothing in money.
        const QList<ReportRecord> canais = dados.datasets.value(QStringLiteral("plCaixaCanalVenda"));
        QCOMPARE(coluna(canais, QStringLiteral("CANAL_VENDA_DESCRICAO")), (QStringList{"LOJA", "SITE"}));
        // LOJA has 3 + 1 pieces from sales 9501 and 9502 plus the 2 of cancelled sale 9506, and
        // none of the 4 shipped on consignment. SITE has 1 + 1 + 1, without the piece settled from
        // consignment.
        QCOMPARE(coluna(canais, QStringLiteral("PECAS")), (QStringList{"6", "3"}));
        // LOJA is 110 + 90, sale 9501 being net of the 30 returned. SITE is 60 + 20 + 30, before
        // the discount and freight of sale 9503.
        QCOMPARE(coluna(canais, QStringLiteral("TOTAL")), (QStringList{"200,00", "110,00"}));
        QCOMPARE(coluna(canais, QStringLiteral("DEVOLUCAO")), (QStringList{"1", "0"}));
    }

    // The sales sections with the cancelled sales among the sales (PRS_IVED off) or apart.
    void extratoVendas_data()
    {
        // Value given to PRS_IVED; the other switches are on in each of these rows.
        QTest::addColumn<QString>("canceladas");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("esperado");
        // Consignment shipments are in no sales section while cancelled sales are not apart.
        QTest::newRow("vendas com canceladas") << "N"
                                               << "plCaixaVenda"
                                               << "LANCTO" << QStringList{"2", "3", "4", "5", "6", "12"};
        // For the cancelled sale the client column carries the history of its cash movement
        // instead of the customer's name.
        QTest::newRow("cliente da cancelada")
            << "N"
            << "plCaixaVenda"
            << "CLIENTE" << QStringList{"CLIENTE CAIXA", "CLIENTE CAIXA",  "CLIENTE CAIXA",
                                        "CLIENTE CAIXA", "CANCELADA 9506", "CLIENTE CAIXA"};
        // The cancelled sale keeps its pieces and shows 0 in every money column.
        QTest::newRow("pecas") << "N"
                               << "plCaixaVenda"
                               << "PECAS" << QStringList{"3", "1", "1", "1", "2", "1"};
        // The piece of sale 9503 in state V is counted here and left out of PECAS, which shows 1
        // for that sale.
        QTest::newRow("acerto de consignado") << "N"
                                              << "plCaixaVenda"
                                              << "ACERTO" << QStringList{"0", "0", "1", "0", "0", "0"};
        // Net of returns: sale 9501 has 140 in products and 30 returned, so 110,00.
        QTest::newRow("venda") << "N"
                               << "plCaixaVenda"
                               << "VENDA" << QStringList{"110,00", "90,00", "60,00", "20,00", "0,00", "30,00"};
        QTest::newRow("total") << "N"
                               << "plCaixaVenda"
                               << "TOTAL" << QStringList{"110,00", "90,00", "60,00", "20,00", "0,00", "30,00"};
        QTest::newRow("cartao") << "N"
                                << "plCaixaVenda"
                                << "CARTAO" << QStringList{"0,00", "0,00", "60,00", "0,00", "0,00", "0,00"};
        // This column takes in more than store credit: the return credit of 30 on cash 2, the
        // store credit of 20 on cash 5 and the PIX of 30 on cash 12.
        QTest::newRow("crediario") << "N"
                                   << "plCaixaVenda"
                                   << "CREDIARIO" << QStringList{"30,00", "0,00", "0,00", "20,00", "0,00", "30,00"};
        // Counts pieces, not money: the 1 is the item of return 9504, which shares cash movement 2
        // with the sale.
        QTest::newRow("devolucao") << "N"
                                   << "plCaixaVenda"
                                   << "DEVOLUCAO" << QStringList{"1", "0", "0", "0", "0", "0"};
        // Freight raises it and discount lowers it: 2 - 5 = -3 for sale 9503.
        QTest::newRow("acrescimo e desconto") << "N"
                                              << "plCaixaVenda"
                                              << "ACRESCIMO_DESCONTO"
                                              << QStringList{"0,00", "0,00", "-3,00", "0,00", "0,00", "0,00"};
        // The method code as stored in the sale, not its name; the return credit used in sale 9501
        // does not alter its 1.
        QTest::newRow("forma") << "N"
                               << "plCaixaVenda"
                               << "FORMA" << QStringList{"1", "1", "3", "10", "3", "9"};
        // The section still has to exist, with no rows.
        QTest::newRow("sem canceladas a parte") << "N"
                                                << "plCaixaVendaCancelada"
                                                << "LANCTO" << QStringList{};
        // An instalment above the sale's total shows the total.
        QTest::newRow("parcelas") << "N"
                                  << "plCaixaVendaParcelas"
                                  << "VALOR_PARCELA"
                                  << QStringList{"110,00", "30,00", "90,00", "60,00", "20,00", "50,00", "30,00"};
        // Cash 6 leaves the list, and the remaining rows keep their order.
        QTest::newRow("canceladas a parte: vendas") << "S"
                                                    << "plCaixaVenda"
                                                    << "LANCTO" << QStringList{"2", "3", "4", "5", "12"};
        // The same sale that shows 0,00 among the sales shows its 50,00 once it has a section of
        // its own.
        QTest::newRow("canceladas a parte: valores cheios") << "S"
                                                            << "plCaixaVendaCancelada"
                                                            << "TOTAL" << QStringList{"50,00"};
        QTest::newRow("canceladas a parte: cartao") << "S"
                                                    << "plCaixaVendaCancelada"
                                                    << "CARTAO" << QStringList{"50,00"};
        // The shipment gets its row here once PRS_IVED is on.
        QTest::newRow("canceladas a parte: consignado") << "S"
                                                        << "plCaixaConsignado"
                                                        << "MOVIMENTO_CODIGO" << QStringList{"9507"};
        // LOJA falls from 6 to 4 pieces, since the 2 of the cancelled sale no longer count; SITE
        // has no cancelled sale and stays at 3.
        QTest::newRow("canceladas a parte: canais") << "S"
                                                    << "plCaixaCanalVenda"
                                                    << "PECAS" << QStringList{"4", "3"};
        // Every numbered instalment of each sale, but the sale of method 10.
        QTest::newRow("pagamentos") << "N"
                                    << "VendaPagto"
                                    << "NUMERO" << QStringList{"9501", "9501", "9502", "9503", "9508"};
        // Method 0 reads as the return credit, and card method 3 takes its name from transaction
        // kind 10. The PIX instalment, method 9, has no name in this column.
        QTest::newRow("forma da parcela")
            << "N"
            << "VendaPagto"
            << "FORMAPAGTO_NOME_1" << QStringList{"DINHEIRO", "DEVOLUÇÃO", "DINHEIRO", "CRÉDITO À VISTA", ""};
        // The network is shown whatever the method, unlike the brand in the next row.
        QTest::newRow("rede") << "N"
                              << "VendaPagto"
                              << "REDE" << QStringList{"REDE UM", "REDE UM", "REDE UM", "REDE UM", "REDE UM"};
        QTest::newRow("bandeira so de cartao") << "N"
                                               << "VendaPagto"
                                               << "BANDEIRA" << QStringList{"", "", "", "BANDEIRA DOIS", ""};
        QTest::newRow("cliente funcionario")
            << "N"
            << "VendaPagto"
            << "CLIENTE_RAZAO"
            << QStringList{"CLIENTE CAIXA", "CLIENTE CAIXA", "CLIENTE CAIXA", "CLIENTE CAIXA", "VENDEDOR CAIO"};
        // Cancelled sales' card instalments are card receipts of the statement.
        QTest::newRow("cartoes") << "N"
                                 << "plCaixaCartao"
                                 << "CREDITO_A_VISTA" << QStringList{"60,00"};
        // The 50 comes from sale 9506 alone. The till's own receipt of 15 is not in this section:
        // the credit row above stays at 60, not 75.
        QTest::newRow("cartoes debito") << "N"
                                        << "plCaixaCartao"
                                        << "DEBITO_A_VISTA" << QStringList{"50,00"};
        // Found through the account set on the instalment, MOP_CTA 3.
        QTest::newRow("pix") << "N"
                             << "plCaixaPix"
                             << "PIX_DEPOSITO_CONTA_NOME" << QStringList{"BANCO PIX"};
        // The identifier of the cash movement is shown, not the instalment's COMP1.
        QTest::newRow("id pix") << "N"
                                << "plCaixaPix"
                                << "ID_PIX" << QStringList{"E2E1"};
        // Sales 9501, 9502, 9503, 9505 and 9508 hold 3 + 1 + 2 + 1 + 1 = 8 pieces, the one settled
        // from consignment among them.
        QTest::newRow("produtos") << "N"
                                  << "plCaixaProduto"
                                  << "VENDA" << QStringList{"8"};
        QTest::newRow("produtos devolvidos") << "N"
                                             << "plCaixaProduto"
                                             << "DEVOLUCAO" << QStringList{"1"};
        // Shipped pieces have a column of their own and do not add to the 8 sold.
        QTest::newRow("produtos remetidos") << "N"
                                            << "plCaixaProduto"
                                            << "REMESSACONSIGNADA" << QStringList{"4"};
        // The guide commission paid out by cash 11.
        QTest::newRow("comissao de guia") << "N"
                                          << "plComissaoGuia"
                                          << "TOTAL" << QStringList{"15,00"};
    }
    void extratoVendas()
    {
        QFETCH(QString, canceladas);
        QFETCH(QString, secao);
        QFETCH(QString, campo);
        QFETCH(QStringList, esperado);
        // Everything on except PRS_IVED, which takes the row's value and so decides where the
        // cancelled sale appears.
        chaves(QStringLiteral("S"), "PRS_IVED", canceladas);
        const ReportData dados = DadosExtratoCaixa(db(), onde(), prop());
        QVERIFY2(dados.datasets.contains(secao), qPrintable(secao));
        // Checked first in the section itself, then in the copy nested under the register, because
        // a report can reach the rows by either path.
        QCOMPARE(coluna(dados.datasets.value(secao), campo), esperado);
        // The register's band reaches every section as its detail.
        QCOMPARE(coluna(dados.datasets.value(QStringLiteral("plCaixaExtrato")).value(0).detalhes.value(secao), campo),
                 esperado);
    }

    // The summary's labels of the renegotiation and of the payable upkeep: from the tender
    // columns (PRS_CSC) the kinds' own, from the instalments the receivables' wording and none.
    void extratoResumoRotulos_data()
    {
        QTest::addColumn<QString>("colunasCaixa");
        QTest::addColumn<QStringList>("esperado");
        // Entries follow the order of the summary's rows, kind 34 before kind 41.
        QTest::newRow("colunas do caixa") << "S" << QStringList{"Reparcelamento", "Manutenção de título pagar"};
        // The empty entry still stands for a row: kind 41 must be listed, with no label. A missing
        // row would shorten the list and fail.
        QTest::newRow("parcelas") << "N" << QStringList{"Reparcelamento contas a receber", ""};
    }
    void extratoResumoRotulos()
    {
        QFETCH(QString, colunasCaixa);
        QFETCH(QStringList, esperado);
        // PRS_CSC alone selects the source of the summary; the remaining switches stay on.
        chaves(QStringLiteral("S"), "PRS_CSC", colunasCaixa);
        QStringList rotulos;
        // The summary holds other kinds as well, so the rows are picked by CODIGO and the
        // comparison does not depend on them.
        for (const ReportRecord &r :
             DadosExtratoCaixa(db(), onde(), prop()).datasets.value(QStringLiteral("plCaixaResumo")))
            if (r.campos.value(QStringLiteral("CODIGO")) == QLatin1String("34")
                || r.campos.value(QStringLiteral("CODIGO")) == QLatin1String("41"))
                rotulos << r.campos.value(QStringLiteral("TIPO"));
        QCOMPARE(rotulos, esperado);
    }

    // The closing of the seeded period. Sales: 140 + 90 + 60 + 20 + 30, and the gift card's 50.
    void fechamento_data()
    {
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("esperado");
        // Gross: the 30 returned and the net discount of 3 are not taken off here but shown in
        // rows of their own. The cancelled sale and the shipment are not part of it.
        QTest::newRow("total de venda") << "FechamentoCaixa"
                                        << "TOTAL_VENDA" << QStringList{"390,00"};
        // Carries its sign, so the figure can be added to the total as it stands.
        QTest::newRow("devolucoes negativas") << "FechamentoCaixa"
                                              << "DEVOLUCOES" << QStringList{"-30,00"};
        QTest::newRow("descontos") << "FechamentoCaixa"
                                   << "DESCONTOS" << QStringList{"-3,00"};
        QTest::newRow("cashback negativo") << "FechamentoCaixa"
                                           << "CASHBACK" << QStringList{"-5,00"};
        // One piece in state V at 10,00. It belongs to sale 9503, whose own total of 60 is counted
        // in the sales.
        QTest::newRow("consignado vendido") << "FechamentoCaixa"
                                            << "TOTAL_VEN_CONSIGNADO" << QStringList{"10,00"};
        QTest::newRow("vendas com consignado vendido") << "FechamentoCaixa"
                                                       << "QUANTIDADE_VEN_CONSIGNADO" << QStringList{"1"};
        // Five sales: the gift-card top-up adds money to TOTAL_VENDA but is not a sale, and
        // cancelled sale 9506 is left out. This count is printed with two decimals, whereas
        // QUANTIDADE_VEN_CONSIGNADO is a bare 1.
        QTest::newRow("quantidade de vendas") << "FechamentoCaixa"
                                              << "QUANTIDADE_VENDA" << QStringList{"5,00"};
        // Sales of 71 give 3 + 2 + 1 + 1 = 7 and the sale of 73 gives 1, the same split as in the
        // sellers' pieces below.
        QTest::newRow("pecas vendidas") << "FechamentoCaixa"
                                        << "PECAS_VENDIDAS" << QStringList{"8,00"};
        QTest::newRow("pecas devolvidas") << "FechamentoCaixa"
                                          << "PECAS_DEVOLVIDAS" << QStringList{"1,00"};
        // Reported apart and at full value, while TOTAL_VENDA leaves it out.
        QTest::newRow("canceladas") << "FechamentoCaixa"
                                    << "VENDA_CANCELADA_TOTAL" << QStringList{"50,00"};
        QTest::newRow("consignado") << "FechamentoCaixa"
                                    << "TOTAL_CONSIGNADO" << QStringList{"80,00"};
        QTest::newRow("pecas consignadas") << "FechamentoCaixa"
                                           << "PECA_CONSIGNADO" << QStringList{"4,00"};
        // The value carried by the register itself, not the 80 shipped during the period.
        QTest::newRow("consignado anterior") << "FechamentoCaixa"
                                             << "VLR_ANT_CONSIG" << QStringList{"40,00"};
        QTest::newRow("cartao presente") << "FechamentoCaixa"
                                         << "TOTAL_CARTAO_PRESENTE" << QStringList{"50,00"};
        // The receipt of cash 9. It is money in the till but no sale, so it joins the receivables
        // and not the forms of payment.
        QTest::newRow("crediario recebido") << "FechamentoCaixa"
                                            << "TOTAL_RECEBER" << QStringList{"40,00"};
        QTest::newRow("contas pagas") << "FechamentoCaixa"
                                      << "TOTAL_PAGAR" << QStringList{"25,00"};
        // The register is still open, so there is no time to print.
        QTest::newRow("caixa aberto") << "FechamentoCaixa"
                                      << "FECHAMENTO" << QStringList{""};
        QTest::newRow("abertura") << "FechamentoCaixa"
                                  << "ABERTURA" << QStringList{"20/05/2026 08:00:00"};
        // Cash counts 110 + 100 less the change of 10; the gift card joins the card line.
        QTest::newRow("formas") << "FechamentoCaixaPagto"
                                << "DESCRICAO"
                                << QStringList{"DINHEIRO", "CARTÃO", "CREDIARIO", "PIX", "CREDITO DEVOLUCAO"};
        // The five forms add up to TOTAL_VENDA: 200 + 110 + 20 + 30 + 30 = 390. A payment counted
        // twice or lost would break that balance.
        QTest::newRow("formas: total") << "FechamentoCaixaPagto"
                                       << "TOTAL" << QStringList{"200,00", "110,00", "20,00", "30,00", "30,00"};
        // Cash covers sales 9501 and 9502; card covers sale 9503 and the gift card. Sale 9501
        // counts under cash and again under return credit, so these sum to 7 for 5 sales.
        QTest::newRow("formas: quantidade") << "FechamentoCaixaPagto"
                                            << "QUANTIDADE" << QStringList{"2,00", "2,00", "1,00", "1,00", "1,00"};
        // Store credit and return credit are no money received; the cash receipt of 40 is.
        QTest::newRow("recebiveis") << "FechamentoCaixaRecebiveis"
                                    << "DESCRICAO" << QStringList{"DINHEIRO", "CARTÃO", "PIX"};
        // Cash is 200 from the sales plus the 40 received. The three add up to 380, which is 390 +
        // 40 less the 20 of store credit and the 30 of return credit.
        QTest::newRow("recebiveis: total") << "FechamentoCaixaRecebiveis"
                                           << "TOTAL" << QStringList{"240,00", "110,00", "30,00"};
        // The receipt of 40 is the third cash entry beside the two sales paid in cash.
        QTest::newRow("recebiveis: quantidade") << "FechamentoCaixaRecebiveis"
                                                << "QUANTIDADE" << QStringList{"3,00", "2,00", "1,00"};
        // The sellers (110 + 60 - 5 + 2 + 20 + 30 for 71), then the operator of the gift card.
        QTest::newRow("vendedores") << "plFechamentoCaixaVendedor"
                                    << "NOME" << QStringList{"VENDEDORA ANA", "VENDEDOR CAIO", "OPERADOR BETO"};
        // Together 357, which is the 390 sold less the 30 returned and the net discount of 3.
        QTest::newRow("vendedores: total") << "plFechamentoCaixaVendedor"
                                           << "TOTAL" << QStringList{"217,00", "90,00", "50,00"};
        // The gift card brings its operator money but no pieces, so he is listed with 0,00.
        QTest::newRow("vendedores: pecas") << "plFechamentoCaixaVendedor"
                                           << "QUANTIDADE_PECAS" << QStringList{"7,00", "1,00", "0,00"};
        // The returned piece goes to 71, the seller of both sale 9501 and return 9504.
        QTest::newRow("vendedores: devolucao") << "plFechamentoCaixaVendedor"
                                               << "QUANTIDADE_DEVOLUCAO" << QStringList{"1,00", "0,00", "0,00"};
        // The cancelled sale's debit is only in the general card section, with the till's receipt.
        QTest::newRow("cartao") << "plCartao"
                                << "CREDITO_A_VISTA" << QStringList{"60,00"};
        QTest::newRow("cartao sem cancelada") << "plCartao"
                                              << "DEBITO_A_VISTA" << QStringList{"0,00"};
        // 60 from sale 9503 plus the 15 received at the till, one row as both share network 1 and
        // brand 2.
        QTest::newRow("cartao geral") << "CartaoGeral"
                                      << "CREDITO_A_VISTA" << QStringList{"75,00"};
        QTest::newRow("cartao geral com cancelada") << "CartaoGeral"
                                                    << "DEBITO_A_VISTA" << QStringList{"50,00"};
        QTest::newRow("cartao geral rede") << "CartaoGeral"
                                           << "ADC_NOM" << QStringList{"REDE UM"};
        QTest::newRow("pix") << "plCaixaPix"
                             << "VALOR" << QStringList{"30,00"};
        // The shipment's full value under its customer, the same 80 as TOTAL_CONSIGNADO.
        QTest::newRow("consignado por cliente") << "DetalhamentoConsignado"
                                                << "VALOR" << QStringList{"80,00"};
        // Here the discount and freight do count: SITE is 60 - 3 + 20 + 30 = 107, where the
        // statement's channels give 110. Together they are 307, the sellers' 357 without the gift
        // card, which has no channel.
        QTest::newRow("canais") << "CanalVenda"
                                << "MOV_TOT" << QStringList{"200,00", "107,00"};
        // LOJA has sales 9501 and 9502, SITE has 9503, 9505 and 9508. The cancelled sale and the
        // shipment, both in LOJA, are not counted.
        QTest::newRow("canais: vendas") << "CanalVenda"
                                        << "QTD_VEN" << QStringList{"2", "3"};
        // SITE has 4 because the piece settled from consignment counts here, unlike in the
        // statement, which expects 3.
        QTest::newRow("canais: pecas") << "CanalVenda"
                                       << "MOV_QTD" << QStringList{"4", "4"};
        QTest::newRow("canais: devolvidas") << "CanalVenda"
                                            << "DEV_QTD" << QStringList{"1", "0"};
        // Both closing movements hand over their cheques.
        QTest::newRow("cheques") << "plCheque"
                                 << "NUMERO" << QStringList{"601", "602"};
    }
    void fechamento()
    {
        QFETCH(QString, secao);
        QFETCH(QString, campo);
        QFETCH(QStringList, esperado);
        // PRS_IDPX has to be on for the PIX row; fechamentoSemPix covers it off.
        chaves(QStringLiteral("S"));
        const ReportData dados = DadosFechamentoCaixa(db(), onde(), prop());
        // Names the missing section; without this, a misspelt one would show up just as an empty
        // list.
        QVERIFY2(dados.datasets.contains(secao), qPrintable(secao));
        QCOMPARE(coluna(dados.datasets.value(secao), campo), esperado);
    }

    // Without PRS_IDPX the PIX section has no rows; the others print whatever the switches say.
    void fechamentoSemPix()
    {
        // The same period as in fechamento, so a missing PIX row comes from the switch and not
        // from the data.
        chaves(QStringLiteral("N"));
        const ReportData dados = DadosFechamentoCaixa(db(), onde(), prop());
        QVERIFY(dados.datasets.contains(QStringLiteral("plCaixaPix")));
        QVERIFY(dados.datasets.value(QStringLiteral("plCaixaPix")).isEmpty());
        // One section that has rows in the seed stands for those that ignore the switches.
        QCOMPARE(coluna(dados.datasets.value(QStringLiteral("plCheque")), QStringLiteral("NUMERO")),
                 (QStringList{"601", "602"}));
    }

    // A register that does not exist: one row of empty texts, zeros, the zero date and period 0.
    void fechamentoSemCaixa()
    {
        chaves(QStringLiteral("S"));
        // The day after the seeded one: no CAIXA row matches and no movement falls on it.
        const ReportData dados = DadosFechamentoCaixa(db(), onde("2026-05-21"), prop());
        const QList<ReportRecord> caixa = dados.datasets.value(QStringLiteral("FechamentoCaixa"));
        // Checked before first() below, which must not be called on an empty list.
        QCOMPARE(caixa.size(), 1);
        const QHash<QString, QString> &c = caixa.first().campos;
        QCOMPARE(c.value(QStringLiteral("PERIODO")), QStringLiteral("0"));
        QCOMPARE(c.value(QStringLiteral("NUMERO")), QStringLiteral("0"));
        // The zero date is printed as a date, while the closing time further down stays empty.
        QCOMPARE(c.value(QStringLiteral("DATA")), QStringLiteral("30/12/1899"));
        // A null QString equals an empty one, so this accepts a blank text and does not prove that
        // the field is present.
        QCOMPARE(c.value(QStringLiteral("FUNCIONARIO_NOME")), QString());
        QCOMPARE(c.value(QStringLiteral("OBSERVACAO")), QString());
        QCOMPARE(c.value(QStringLiteral("FECHAMENTO")), QString());
        for (const char *campo : {"TOTAL_VENDA", "DEVOLUCOES", "TOTAL_RECEBER", "TOTAL_CARTAO_PRESENTE", "CASHBACK"})
            QCOMPARE(c.value(QLatin1String(campo)), QStringLiteral("0,00"));
        // Unlike the register's own section, these have no placeholder row: they must be there and
        // be empty.
        for (const char *s :
             {"FechamentoCaixaPagto", "FechamentoCaixaRecebiveis", "plFechamentoCaixaVendedor", "plCartao",
              "plCaixaPix", "CartaoGeral", "DetalhamentoConsignado", "CanalVenda", "plCheque"}) {
            QVERIFY2(dados.datasets.contains(QLatin1String(s)), s);
            QVERIFY2(dados.datasets.value(QLatin1String(s)).isEmpty(), s);
        }
    }

    // The closing through the printing dialog: a kind "C" document of type 10 prints the register
    // its condition selects with the money received as its details.
    void fechamentoImpresso()
    {
        // Created before the printing, so that error messages raised during it are recorded and
        // can be checked afterwards.
        MessageRecorder mensagens;
        chaves(QStringLiteral("S"));
        // Written here and not in semeia because no other test uses the print tables.
        // Update-or-insert lets the test run over codes the template database already has.
        executa(QStringLiteral("update or insert into DOCUMENTOTIPO (DOT_COD, DOT_TIP) values (10, 'C') matching "
                               "(DOT_COD)"));
        // Document 1 of type 10: the same pair that the job asks for in fCodigoRelatorio and
        // fCodigoDocto.
        executa(QStringLiteral("update or insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR) "
                               "values (1, 10, 'Fechamento', 'I', 1, 'N') matching (DOC_COD)"));
        // The stored name carries the same pair, 010 and 001. The template prints one line for the
        // register and, nested in it, one description and total line per record of
        // FechamentoCaixaRecebiveis.
        executa(QStringLiteral("update or insert into RB_ITEM (FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, "
                               "TEMPLATE) values (0, 'PDV010_001', 210, 1, 1, ?) matching (NAME)"),
                {QByteArray("pagina colunas=60\nbanda FechamentoCaixa\ntexto : Caixa {NUMERO} {TOTAL_VENDA}\n"
                            "detalhe FechamentoCaixaRecebiveis\npar : {DESCRICAO} | {TOTAL}\nfim\nfim\n")});
        TConfiguraImpressao job;
        // The same condition the data tests use, so the printed figures can be checked against
        // theirs.
        job.fWhereCampos = onde();
        job.fCodigoDocto = 10;
        job.fCodigoRelatorio = 1;
        const std::unique_ptr<TFrmImpressao> f = CriaTelaImpressao(nullptr, QStringLiteral("10"));
        // Stops here if no screen was created, before f is dereferenced.
        QVERIFY(f);
        f->ImprimeDocumento(&job, false);
        // Comes before the output checks, so that a failed print reports its own message instead
        // of an empty page.
        QCOMPARE(mensagens.texts(MessageKind::Error), QStringList());
        // Guards last() below, which needs at least one recorded output.
        QVERIFY(!m_device.saidas.isEmpty());
        // The recorder is shared by the whole class, so the latest output is the one just printed.
        const QStringList linhas = m_device.saidas.last().paginas.first().linhasTexto();
        QCOMPARE(linhas.value(0), QStringLiteral("Caixa 3 390,00"));
        // One line for the register plus three for cash, card and PIX. Store credit and return
        // credit would add two more if the detail took the forms of payment by mistake.
        QCOMPARE(linhas.size(), 4);
        // Just the two ends are compared, so the test does not depend on how the space between
        // description and total is filled. The 240,00 is the cash received, as in the closing's
        // data.
        QVERIFY2(linhas.value(1).startsWith(QLatin1String("DINHEIRO"))
                     && linhas.value(1).endsWith(QLatin1String("240,00")),
                 qPrintable(linhas.value(1)));
    }
};

PDV_TEST_MAIN(TstDocumentosCaixa)
#include "tst_documentoscaixa.moc"
