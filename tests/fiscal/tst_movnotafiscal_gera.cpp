// Notes built by the note editor's rules from a stored movement and from a DAV's marked items:
// the operation picked by name, prices with the discount and the transfer price, the note's
// discount, volumes, a return's references, the DAV marked on saving; and the list's filter and
// the fiscal menu by status.
#include "notaeditordatasets.h"

#include <fiscal/notas/movnotafiscal_rules.h>
#include <fiscal/notas/notafiscalorigem.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// CNPJ of the branch. It shares the root 11222333 with the issuer 11222333000181 and is the
// customer of both the movement and the DAV.
const char *const kGeraFilial = "11222333000262";

// Reads a field as text without outer blanks, so the padding of a fixed-width column does not
// upset a comparison.
QString geraTexto(const TClientDataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo))->AsString().trimmed();
}

// Amounts are compared as Currency, not as floating point, so 22.50 is matched exactly.
Currency geraValor(const TClientDataSet &ds, const char *campo)
{
    return Currency::fromVariant(ds.FieldByName(QLatin1String(campo))->Value());
}

} // namespace

// One database serves the whole run, while the editor's datasets are rebuilt by geracao() in each
// test that makes a note. Generating fills those datasets in memory; the database is changed only
// by davMarcados(), through Grava(), and by filtroLista(), which deletes its own rows. A test that
// writes has to keep in mind those that run after it.
class TstMovNotaFiscalGera : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<MovNotaFiscalRules> m_regras;
    // Declared last and so destroyed first: the datasets are built on references to the database
    // and the rules above.
    std::unique_ptr<NotaEditorDataSets> m_ds;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    QVariant valor(const QString &texto, const QVariantList &params = {})
    {
        return TestSupport::valorSql(*m_db, texto, params);
    }
    // Prepares a generation: new datasets, a note record being inserted, and the request that
    // points to them. The pointers are borrowed from m_ds, so the returned value is good only
    // until the next call or cleanup(). The source's code and the discount percentage go in as
    // text, as the editor receives them.
    GeracaoNota geracao(const QString &parametro, const QString &desconto, const QString &tipo)
    {
        m_ds = std::make_unique<NotaEditorDataSets>(*m_db, *m_regras);
        // The rules write into the note's current record, so one must be open for insertion before
        // they run.
        m_ds->nota.Append();
        GeracaoNota g;
        g.nota = &m_ds->nota;
        g.itens = m_ds->detalhes->itens.get();
        g.parcelas = m_ds->detalhes->parcelas.get();
        g.ref = m_ds->detalhes->ref.get();
        g.parametro = parametro;
        g.parametro2 = desconto;
        g.tipo = tipo;
        // A fixed day keeps the generated note independent of the clock.
        g.hoje = QDate(2026, 1, 15);
        return g;
    }
    // The source data most tests start from and then adjust: movement 9, fiscal document 1, the
    // one inserted below, and freight 9, which cabecalho() expects back in NFS_FPC.
    static TDadosNotaOrigem dados()
    {
        TDadosNotaOrigem d;
        d.mCodMovimento = 9;
        d.mDocFiscal = QStringLiteral("1");
        d.mFrete = QStringLiteral("9");
        return d;
    }

private slots:
    // Copies the template database once and fills it from the referenced rows to those that refer
    // to them: city before document and customer, products and employee before movement and DAV,
    // and each of these before its items.
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/notagera-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        sql(QStringLiteral(
            "insert into ESTADO (EST_SIG, EST_NOM, EST_VPI, EST_ICM) values ('SP', 'SAO PAULO', 'N', 18)"));
        // DOF_NRA is 10, so a note generated for this document is expected to take number 11.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, "
                           "DOF_MUN, DOF_OSF, DOF_SIT) values (1, '11222333000181', '55', '1', 10, 'N', 3550308, "
                           "'N', 'A')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CNPJ', ?, 'FILIAL', "
                           "3550308)"),
            {QString::fromLatin1(kGeraFilial)});
        // The names are picked so that each kind has wrong candidates beside the right one.
        // REMESSA and SAIDA DIVERSA share direction and CFOP 5949, and three operations are
        // entries. A new row whose name fits a kind's pattern can change which operation the tests
        // get.
        for (const QVariantList &o : QList<QVariantList>{{10, "REMESSA", "S", "5949"},
                                                         {11, "TRANSFERENCIA", "S", "5152"},
                                                         {12, "SAIDA DIVERSA", "S", "5949"},
                                                         {13, "VENDA", "S", "5102"},
                                                         {20, "OUTRA ENTRADA", "E", "1949"},
                                                         {21, "DEVOLUCAO", "E", "1202"},
                                                         {22, "COMPRA", "E", "1102"}})
            sql(QStringLiteral(
                    "insert into OPERACAOCOMERCIAL (OPC_COD, OPC_NOM, OPC_SIT, OPC_CFO) values (?, ?, ?, ?)"),
                o);
        // Only CAMISA has a transfer price, 30; the zero of the others is the case where the
        // movement's price has to stay. The code column is the number padded to six digits, 1
        // becoming 000001.
        for (const QVariantList &p : QList<QVariantList>{{1, "CAMISA", 30}, {2, "CALCA", 0}, {3, "MEIA", 0}})
            sql(QStringLiteral(
                    "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLT, PRO_UND) values (?, ?, ?, ?, 'UN')"),
                {p.at(0), QStringLiteral("%1").arg(p.at(0).toInt(), 6, 10, QLatin1Char('0')), p.at(1), p.at(2)});
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'ANA')"));
        // The discounts 10, 5 and 2 are all different and not zero, so leaving one out of the
        // note's total of 17 would show.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC, "
                           "MOV_DES, MOV_DAD, MOV_DSP, MOV_ACR) values (9, 4, 'S', ?, 1, 'CNPJ', ?, 10, 5, 2, 0)"),
            {QDate(2026, 1, 10), QString::fromLatin1(kGeraFilial)});
        // Each triple is item code, product and quantity: two units of product 1 and one of
        // product 2, both at 25.
        for (const QVariantList &i : QList<QVariantList>{{1, 1, 2}, {2, 2, 1}})
            sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_DTE, "
                               "MOI_PRU) values (?, 9, ?, 'A', ?, ?, 25)"),
                {i.at(0), i.at(1), i.at(2), QDate(2026, 1, 10)});
        // DAV 5 starts with DAV_SIT 'A'; davMarcados() saves a note from it and expects 'F'.
        sql(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_SIT, "
                           "DAV_FUN, DAV_TPC, DAV_INC) values (5, 2, 1, '2026-01-12', 'O', 'A', 1, 'CNPJ', ?)"),
            {QString::fromLatin1(kGeraFilial)});
        // Three items at 40, one for each product, and item code and product code are the same
        // number.
        for (int pro : {1, 2, 3})
            sql(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_SIT, DAI_QTD, "
                               "DAI_PRU) values (?, 5, ?, 'A', 1, 40)"),
                {pro, pro});
        m_regras = std::make_unique<MovNotaFiscalRules>(*m_db, 1);
    }
    // Runs after each data row as well, so no row sees the note or items of the one before.
    void cleanup() { m_ds.reset(); }
    // Takes things down against the order of creation: the rules use the database, and the
    // database file must be closed before its folder is removed.
    void cleanupTestCase()
    {
        m_regras.reset();
        m_db.reset();
        m_dir.reset();
    }

    // The operation picked by the kind's name pattern; the chooser follows unless the settings
    // named the return's operation.
    void operacaoPorNome_data()
    {
        // prsOde is the return operation named by the settings, with 0 for none. escolhe is the
        // value the generation should return, true when the user still has to be shown the
        // chooser.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("prsOde");
        QTest::addColumn<int>("operacao");
        QTest::addColumn<bool>("escolhe");
        QTest::addColumn<QString>("finalidade");
        QTest::newRow("transferência: o nome com TRANSF") << "4" << 0 << 11 << true << "1";
        QTest::newRow("outra entrada") << "5" << 0 << 20 << true << "1";
        QTest::newRow("outra saída") << "6" << 0 << 12 << true << "1";
        QTest::newRow("devolução pelo nome") << "8" << 0 << 21 << true << "4";
        // Same kind as the row before, but the settings name 22. It wins over DEVOLUCAO, found by
        // name, and is the one case where the chooser is not wanted.
        QTest::newRow("devolução da configuração") << "8" << 22 << 22 << false << "4";
    }
    // Generates a note from movement 9 for each kind and checks the operation, the purpose and the
    // link back to the movement.
    void operacaoPorNome()
    {
        QFETCH(QString, tipo);
        QFETCH(int, prsOde);
        QFETCH(int, operacao);
        QFETCH(bool, escolhe);
        QFETCH(QString, finalidade);
        GeracaoNota g = geracao(QStringLiteral("9"), QStringLiteral("0"), tipo);
        g.prsOde = prsOde;
        const Result<bool> r = m_regras->GeraNotaMovimento(g, dados());
        // Tests that the generation succeeded. The value compared next is a separate matter: false
        // there means no chooser, not a failure.
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(r.value(), escolhe);
        QCOMPARE(m_ds->nota.FieldByName(QStringLiteral("NFS_OPC"))->AsInteger(), operacao);
        QCOMPARE(geraTexto(m_ds->nota, "NFS_FIN"), finalidade);
        QCOMPARE(m_ds->nota.FieldByName(QStringLiteral("NFS_ORI"))->AsInteger(), 2);
        QCOMPARE(m_ds->nota.FieldByName(QStringLiteral("NFS_MOV"))->AsInteger(), 9);
        // Last number 10 plus one. Each data row gets 11 again, so generating a note without
        // saving it uses up no number.
        QCOMPARE(m_ds->nota.FieldByName(QStringLiteral("NFS_NRO"))->AsInteger(), 11);
    }

    // The unit price: the discount of Parametro2, the transfer price of PRS_UPT except on a return.
    void precos_data()
    {
        // upt switches the transfer price on. camisa and calca are the unit prices expected for
        // product 1, which has a transfer price, and for product 2, which has none.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<bool>("upt");
        QTest::addColumn<QString>("camisa");
        QTest::addColumn<QString>("calca");
        QTest::newRow("sem desconto") << "4"
                                      << "0" << false << "25.00"
                                      << "25.00";
        // 25 less 10 per cent is 25 - 2.50 = 22.50, on both items.
        QTest::newRow("10 por cento") << "4"
                                      << "10" << false << "22.50"
                                      << "22.50";
        // CAMISA takes its transfer price of 30 in place of 25. CALCA has 0 there and keeps the
        // movement's 25, so a missing price never makes a free item.
        QTest::newRow("preço de transferência") << "4"
                                                << "0" << true << "30.00"
                                                << "25.00";
        // The switch is on here too, but kind "8" keeps the price of the movement being returned.
        QTest::newRow("devolução fica no movimento") << "8"
                                                     << "0" << true << "25.00"
                                                     << "25.00";
    }
    // Runs one price case on movement 9 and looks at both of its items.
    void precos()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, desconto);
        QFETCH(bool, upt);
        QFETCH(QString, camisa);
        QFETCH(QString, calca);
        GeracaoNota g = geracao(QStringLiteral("9"), desconto, tipo);
        g.precoTransferencia = upt;
        QVERIFY(m_regras->GeraNotaMovimento(g, dados()));
        TClientDataSet &itens = *m_ds->detalhes->itens;
        QCOMPARE(itens.RecordCount(), 2);
        // The item is found by product before its fields are read, so the check does not rely on
        // the order in which the items were added.
        QVERIFY(itens.Locate(QStringLiteral("NFI_PRO"), 1));
        QCOMPARE(geraValor(itens, "NFI_VLR"), Currency::fromString(camisa));
        // The quantity stays at the movement's 2 whatever happens to the price.
        QCOMPARE(geraValor(itens, "NFI_QTD"), Currency::fromString(QStringLiteral("2")));
        QVERIFY(itens.Locate(QStringLiteral("NFI_PRO"), 2));
        QCOMPARE(geraValor(itens, "NFI_VLR"), Currency::fromString(calca));
        QCOMPARE(geraTexto(m_ds->nota, "NFS_MAR"), QStringLiteral("DIVERSOS"));
    }

    // The movement's three discounts on the note; the recipient; the volumes' kind.
    void cabecalho()
    {
        GeracaoNota g = geracao(QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("4"));
        TDadosNotaOrigem d = dados();
        d.mQtdade = Currency::fromString(QStringLiteral("3"));
        const Result<bool> r = m_regras->GeraNotaMovimento(g, d);
        QVERIFY2(r, qPrintable(r.message()));
        // 10 + 5 + 2 = 17.00, from MOV_DES, MOV_DAD and MOV_DSP.
        QCOMPARE(geraValor(m_ds->nota, "NFS_DES"), Currency::fromString(QStringLiteral("17.00")));
        QCOMPARE(geraTexto(m_ds->nota, "NFS_INC"), QString::fromLatin1(kGeraFilial));
        // The name is not in the movement, which holds only the customer's document; it comes from
        // the CLIENTE row with that document.
        QCOMPARE(geraTexto(m_ds->nota, "CLI_RAZ"), QStringLiteral("FILIAL"));
        QCOMPARE(geraTexto(m_ds->nota, "NFS_ESP"), QStringLiteral("DIVERSOS"));
        QCOMPARE(geraTexto(m_ds->nota, "NFS_FPC"), QStringLiteral("9"));
        QCOMPARE(geraValor(m_ds->nota, "NFS_QTD"), Currency::fromString(QStringLiteral("3")));
    }

    // A return: keys first, then coupons; the products limited by mProdutoDev.
    void devolucao()
    {
        GeracaoNota g = geracao(QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("8"));
        // Together with mProdutoDev below, this keeps only the returned products of the movement.
        g.somenteDevolvidos = true;
        TDadosNotaOrigem d = dados();
        // Two keys of the full 44 characters, each made of one repeated digit, so the first
        // character is enough to tell them apart below.
        d.mChave = {QString(44, QLatin1Char('1')), QString(44, QLatin1Char('2'))};
        TCupomFiscal c;
        c.NumeroSerie = QStringLiteral("BE0123");
        c.SequencialECF = QStringLiteral("1");
        c.COO = QStringLiteral("456");
        c.Emissao = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
        d.mCupomFiscal = {c};
        d.mProdutoDev = QStringLiteral("2");
        QVERIFY(m_regras->GeraNotaMovimento(g, d));
        TClientDataSet &ref = *m_ds->detalhes->ref;
        QCOMPARE(ref.RecordCount(), 3);
        QStringList linhas;
        // Puts each reference on one line as the key's first character, a bar and the coupon
        // number. A key gives "1|" and a coupon "|456", so one comparison covers both the order
        // and the kind of each row.
        for (ref.First(); !ref.Eof(); ref.Next())
            linhas << geraTexto(ref, "NFR_CHA").left(1) + QLatin1Char('|') + geraTexto(ref, "NFR_COO");
        QCOMPARE(linhas, (QStringList{QStringLiteral("1|"), QStringLiteral("2|"), QStringLiteral("|456")}));
        // The movement has products 1 and 2; the list "2" leaves one item.
        QCOMPARE(m_ds->detalhes->itens->RecordCount(), 1);
        QCOMPARE(m_ds->detalhes->itens->FieldByName(QStringLiteral("NFI_PRO"))->AsInteger(), 2);
    }

    // Outside text never reaches the statements: a bad code or product list is refused.
    void entradaInvalida_data()
    {
        QTest::addColumn<QString>("movimento");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("produtos");
        QTest::newRow("movimento com texto") << "9 or 1=1"
                                             << "4"
                                             << "";
        QTest::newRow("produto com texto") << "9"
                                           << "8"
                                           << "2) or (1=1";
        // Here the movement and the product list are in order, and only the kind is not one the
        // rules know: "7" lies between the valid "6" and "8".
        QTest::newRow("tipo desconhecido") << "9"
                                           << "7"
                                           << "";
    }
    void entradaInvalida()
    {
        QFETCH(QString, movimento);
        QFETCH(QString, tipo);
        QFETCH(QString, produtos);
        GeracaoNota g = geracao(movimento, QStringLiteral("0"), tipo);
        // Set for all the rows, so that the product list is taken into account where one is given.
        g.somenteDevolvidos = true;
        TDadosNotaOrigem d = dados();
        d.mProdutoDev = produtos;
        QVERIFY(!m_regras->GeraNotaMovimento(g, d));
        // The refusal must leave the note without items, not with some of them already added.
        QCOMPARE(m_ds->detalhes->itens->RecordCount(), 0);
    }

    // A DAV with 2 of its 3 products marked: two items; saving marks the DAV invoiced by the note.
    void davMarcados()
    {
        // Kind "D" with parameter "5" takes DAV 5 as the source instead of a movement.
        GeracaoNota g = geracao(QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("D"));
        TDadosNotaOrigem d = dados();
        // Product 2 is left out from the middle, so taking just the first two items would not do.
        d.mProdutosMarcados = {1, 3};
        d.mMarca = QStringLiteral("MARCA X");
        const Result<bool> r = m_regras->GeraNotaDAV(g, d);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(m_ds->detalhes->itens->RecordCount(), 2);
        QCOMPARE(m_ds->nota.FieldByName(QStringLiteral("NFS_OPC"))->AsInteger(), 13);
        // The note says DIVERSOS although mMarca names a brand.
        QCOMPARE(geraTexto(m_ds->nota, "NFS_MAR"), QStringLiteral("DIVERSOS"));
        // Saving needs to be told the source again: parametro gives the DAV's code and parametro3
        // its kind, and from these it knows which DAV to mark.
        MovNotaFiscalRules::Gravacao gr;
        gr.parametro = QStringLiteral("5");
        gr.parametro3 = QStringLiteral("D");
        // The code already exists before saving. It is read now so that the check below does not
        // depend on where the dataset stands after Grava().
        const int nfs = m_ds->nota.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
        const Result<void> gravou = m_regras->Grava(m_ds->nota, *m_ds->detalhes->itens, gr);
        QVERIFY2(gravou, qPrintable(gravou.message()));
        // Read back from the database, not from the datasets: the DAV must be marked 'F' and
        // DAV_NTF must point to the note just saved.
        QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = 5")).toString(),
                 QStringLiteral("F"));
        QCOMPARE(valor(QStringLiteral("select DAV_NTF from DOCUMENTOAUXILIARVENDA where DAV_COD = 5")).toInt(), nfs);
    }

    // "F11- Fiscal" by status and emission form.
    void acoesFiscais_data()
    {
        // Each row gives model, status and emission form, then which actions are expected. The
        // cases differ in few inputs: status "3" allows exporting in form "1" but not in form "2",
        // and not at all for model "02".
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tgn");
        QTest::addColumn<bool>("exporta");
        QTest::addColumn<bool>("situacao");
        QTest::newRow("autorizada normal") << "55"
                                           << "3"
                                           << "1" << true << true;
        QTest::newRow("autorizada EPEC") << "55"
                                         << "3"
                                         << "2" << false << false;
        QTest::newRow("rejeitada") << "55"
                                   << "2"
                                   << "1" << false << true;
        // The situation query covers model 65 as well as 55, and a denied note as well as a
        // rejected one.
        QTest::newRow("denegada NFC-e") << "65"
                                        << "7"
                                        << "1" << false << true;
        QTest::newRow("em digitação") << "55"
                                      << "1"
                                      << "1" << false << false;
        QTest::newRow("nota de papel") << "02"
                                       << "3"
                                       << "1" << false << false;
    }
    void acoesFiscais()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, status);
        QFETCH(QString, tgn);
        QFETCH(bool, exporta);
        QFETCH(bool, situacao);
        // A static rule on three texts: it needs neither the database nor the datasets.
        const AcoesFiscaisNota a = MovNotaFiscalRules::AcoesFiscais(modelo, status, tgn);
        QCOMPARE(a.exporta, exporta);
        // There is no column of its own for mailing, because in all these cases it goes with
        // exporting.
        QCOMPARE(a.email, exporta);
        QCOMPARE(a.situacao, situacao);
    }

    // "Todos" for last month: that month's notes plus every open electronic note and every EPEC
    // note; a chosen status and emission form narrow the period.
    void filtroLista()
    {
        const QDate hoje = QDate::currentDate();
        const QDate mesPassado = hoje.addMonths(-1);
        const QDate antigo = hoje.addYears(-2);
        QList<int> codigos;
        // Inserts one note and returns its code. The code comes from the generator and serves as
        // the note's number too, so no two notes clash.
        const auto nota = [&](const QString &mod, const QString &sts, const QString &tgn, const QDate &data) {
            const int cod = valor(QStringLiteral("select gen_id(GEN_NFS_COD, 1) from RDB$DATABASE")).toInt();
            sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, "
                               "NFS_STS, NFS_TGN, NFS_DTE) values (?, 1, ?, ?, 'S', 'A', ?, ?, ?)"),
                {cod, mod, cod, sts, tgn, data});
            codigos << cod;
            return cod;
        };
        const int doMes = nota(QStringLiteral("55"), QStringLiteral("3"), QStringLiteral("1"), mesPassado);
        const int digitando = nota(QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("1"), antigo);
        const int lote = nota(QStringLiteral("65"), QStringLiteral("6"), QStringLiteral("1"), antigo);
        const int epec = nota(QStringLiteral("55"), QStringLiteral("3"), QStringLiteral("2"), antigo);
        // Authorised, normal emission and two years old: it has none of the reasons to appear
        // outside the period, and shows that the list is not simply returning everything.
        const int velha = nota(QStringLiteral("55"), QStringLiteral("3"), QStringLiteral("1"), antigo);
        const int epecDoMes = nota(QStringLiteral("55"), QStringLiteral("3"), QStringLiteral("2"), mesPassado);
        // Runs the editor's list query for a filter and returns the codes found. Only notes made
        // in this test count, because the shared database may hold others, such as the one
        // davMarcados() saved.
        const auto lista = [this, &codigos](const FiltroNota &f) {
            QVariantMap params;
            TDataSetProvider dsp(*m_db);
            // SQLLista() returns the statement and fills params in the same call; the values must
            // then reach the dataset before it is opened.
            dsp.SetSQL(MovNotaFiscalRules::SQLLista(f, params));
            TClientDataSet ds;
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                ds.SetParam(it.key(), it.value());
            ds.SetProvider(&dsp);
            ds.Open();
            QList<int> n;
            for (ds.First(); !ds.Eof(); ds.Next())
                if (codigos.contains(ds.FieldByName(QStringLiteral("NFS_COD"))->AsInteger()))
                    n << ds.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
            // Sorted, so the query's own order does not matter. Codes grow as notes are inserted,
            // and the expected lists below are written in that order.
            std::sort(n.begin(), n.end());
            return n;
        };
        FiltroNota f;
        f.de = QDate(mesPassado.year(), mesPassado.month(), 1);
        // The month's last day is the first day plus a month minus a day: 1 February goes to 1
        // March and back to 28 or 29 February.
        f.ate = f.de.addMonths(1).addDays(-1);
        f.todos = true;
        // doMes and epecDoMes fall in the month. digitando and lote are two years old but still
        // open, with statuses 1 and 6, and epec is there for its emission form.
        QCOMPARE(lista(f), (QList<int>{doMes, digitando, lote, epec, epecDoMes}));
        QVERIFY(!lista(f).contains(velha));
        f.todos = false;
        f.status = QStringLiteral("3");
        f.emissao = FiltroNota::Emissao::Epec;
        // With a status and a form chosen the period counts for EPEC notes too: epec has both but
        // is two years old, so only the one from last month is left.
        QCOMPARE(lista(f), (QList<int>{epecDoMes}));
        f.emissao = FiltroNota::Emissao::Ambos;
        // Document text that is not a plain number gives an empty list, not an unfiltered one. The
        // emission form is set back to both, so it is not what empties the result.
        f.documento = QStringLiteral("1 or 1=1");
        QCOMPARE(lista(f), QList<int>());
        for (int cod : codigos)
            sql(QStringLiteral("delete from NOTAFISCAL where NFS_COD = ?"), {cod});
    }
};

// The rules and datasets need no widgets, so this program runs without a graphical application.
PDV_TEST_GUILESS_MAIN(TstMovNotaFiscalGera)
#include "tst_movnotafiscal_gera.moc"
