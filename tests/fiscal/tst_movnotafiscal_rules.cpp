// The fiscal note editor's rules on an upgraded database: a new note's defaults by issuer, the
// instalments and their adjustment, the item shares and the Simples texts, the save checks, the
// save in one unit of work (number, movement link, PAF counts, model-02 digests, DAV) and the
// routing of the annulment.
#include "notaeditordatasets.h"

#include <fiscal/notas/movnotafiscal_rules.h>
#include <fiscal/paf/movregistrospafecf_rules.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>
#include <memory>

namespace {

// Issuers of the fixture.
constexpr int kNfeNormal = 1; // model 55, normal regime, last number 10
constexpr int kNfce = 2; // model 65, normal regime
constexpr int kManual = 3; // model 02, ME
constexpr int kNfeMe = 4; // model 55, ME with a 2.5 % credit
constexpr int kNfeSublimite = 5; // model 55, over the sub-limit

// Shares its first eight digits with the issuer inserted in init(), and differs in the four that
// number the establishment. Those shared eight digits are what make it a branch of the same
// company, so the transfer rows of recusasDaGravacao depend on them. Changing either constant
// alone turns the accepted transfer into a refused one.
const char *const kFilial = "11222333000262"; // a branch of the issuer, in São Paulo
const char *const kOutra = "44555666000199"; // another company, in Rio
// The check digits are right, and several tests lean on that: tipoDoDocumento expects it to be
// read as a CPF and documentoExibido expects the same digits to be masked. novaNota() uses it as
// the default recipient, which places a note inside São Paulo unless a test says otherwise.
const char *const kPessoa = "12345678909"; // a person in São Paulo

// Writes one field of the current row by name. The data set has to be in insert or edit first,
// which is why callers run Append(), Edit() or novaNota() before it. It neither posts nor
// recalculates, so a test that changes a quantity or a price must still call CalculaItem or
// totais().
void nfTstSet(TClientDataSet &ds, const char *campo, const QVariant &v)
{
    ds.FieldByName(QLatin1String(campo))->SetValue(v);
}

// Goes through Currency so that amounts are compared as exact decimals. With a double, a share
// such as 3.33 would have to be compared with a tolerance, and a cent lost in the rounding could
// pass unseen.
Currency nfTstValor(const TClientDataSet &ds, const char *campo)
{
    return Currency::fromVariant(ds.FieldByName(QLatin1String(campo))->Value());
}

// Reads a field as text, used for codes and for texts expected to be empty. Where a test has to
// tell a null from an empty text it asks IsNull() on the field instead, as
// municipioDoTransportador does.
QString nfTstTexto(const TClientDataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo))->AsString();
}

} // namespace

// Qt Test runs init() before, and cleanup() after, each test function and each data row, so every
// case starts from a fresh copy of the database and may insert or damage rows freely. A slot named
// x_data fills the table that x reads with QFETCH; the column names and types in both must agree,
// or the fetch aborts the run. Most cases build a note with novaNota(), add items with item(), run
// totais() and then check, validate or save it.
class TstMovNotaFiscalRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The declaration order matters: m_regras is built on *m_db, and m_ds on both *m_db and
    // *m_regras. Members are destroyed in reverse order, so the users go before what they use, and
    // the directory holding the database file goes last. cleanup() repeats that order by hand.
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<MovNotaFiscalRules> m_regras;
    std::unique_ptr<NotaEditorDataSets> m_ds;

    // Both this and valor() work on the test's own database outside the editor's data sets. A row
    // changed here does not show in a data set that is already loaded, so tests follow it with
    // Refresh() and Locate(), or with abre().
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // Returns the single value of a query, null included. Tests use it to see what reached the
    // tables, as opposed to what the data sets hold in memory, which is the difference that
    // matters after a save or a refused save.
    QVariant valor(const QString &texto, const QVariantList &params = {})
    {
        return TestSupport::valorSql(*m_db, texto, params);
    }
    // Reads a PAF count in a transaction of its own, so it sees what is committed and not a save
    // still in progress. Tests compare the value before and after a save and do not rely on an
    // absolute number, which keeps them independent of the count the template database starts
    // with.
    int contador(const QString &tipo)
    {
        FbTransaction t(*m_db);
        const int v = ValorControlePAF(t, tipo);
        t.commit();
        return v;
    }
    // Rebuilds the rules and the data sets with the given prsAfen. The old data sets must go first
    // because they were built on the rules object that the next line replaces. A note or item not
    // yet saved is lost here, so call it before novaNota(). The connection and the stored rows
    // stay.
    void abre(int prsAfen = 1)
    {
        m_ds.reset();
        m_regras = std::make_unique<MovNotaFiscalRules>(*m_db, prsAfen);
        m_ds = std::make_unique<NotaEditorDataSets>(*m_db, *m_regras);
    }
    // A new note of the issuer, with the recipient, CFOP and operation given.
    void novaNota(int documento, const QString &destinatario = QString::fromLatin1(kPessoa),
                  const QString &cfop = QStringLiteral("5102"), int operacao = 1)
    {
        // The QVERIFY below works by returning from the function that contains it, so this helper
        // has to stay void. The note is left in insert on purpose: the rules under test write into
        // the row being edited, and grava() is what ends it.
        TClientDataSet &n = m_ds->nota;
        n.Append();
        const auto doc = m_regras->DocumentoPadrao(QString::number(documento));
        QVERIFY(doc.has_value());
        // The issuer's defaults are applied first and the fields below are written over them. In
        // the other order a default could replace the recipient, CFOP or operation that the test
        // asked for.
        m_regras->AplicaDocumento(n, *doc);
        // The type follows from the length alone: 14 digits give CNPJ and any other length gives
        // CPF. An empty recipient therefore carries the type CPF, which the tests without a
        // recipient accept since the number itself stays empty.
        nfTstSet(n, "NFS_INC", destinatario);
        nfTstSet(n, "NFS_TPC", destinatario.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
        nfTstSet(n, "NFS_CFO", cfop);
        nfTstSet(n, "NFS_OPC", operacao);
        nfTstSet(n, "OPC_NOM",
                 valor(QStringLiteral("select OPC_NOM from OPERACAOCOMERCIAL where OPC_COD = ?"), {operacao}));
        // The state is taken from the recipient's registered municipality, as the CFOP checks need
        // it: kPessoa and kFilial give SP, kOutra gives RJ. A recipient with no CLIENTE row finds
        // no state here. Tests that need another state write MUN_EST after this helper returns.
        nfTstSet(n, "MUN_EST",
                 valor(QStringLiteral("select MUN_EST from CLIENTE join MUNICIPIO on MUN_COD = CLI_MUN "
                                      "where CLI_INF = ?"),
                       {destinatario}));
    }
    // One item of the note: product 1, quantity and price, CST, the item's CFOP (the note's when empty).
    void item(const QString &quantidade, const QString &preco, const QString &cst = QStringLiteral("000"),
              const QString &cfop = QString())
    {
        // The item is calculated while it is still in insert and only then posted, so the derived
        // fields are stored in the same row as the typed ones. After Post() the row is in browse;
        // a test that wants to edit further item fields first appends its own row instead of
        // calling this helper.
        TClientDataSet &i = m_ds->itens();
        i.Append();
        nfTstSet(i, "NFI_PRO", 1);
        nfTstSet(i, "NFI_PN1", QStringLiteral("CAMISA"));
        nfTstSet(i, "NFI_UND", QStringLiteral("UN"));
        nfTstSet(i, "NFI_QTD", QVariant::fromValue(TestSupport::money(quantidade)));
        nfTstSet(i, "NFI_VLR", QVariant::fromValue(TestSupport::money(preco)));
        nfTstSet(i, "NFI_CST", cst);
        if (!cfop.isEmpty())
            nfTstSet(i, "NFI_CFO", cfop);
        m_regras->CalculaItem(m_ds->nota, i);
        i.Post();
    }
    // Recalculates the note from its items and lays out the instalments from a fixed date. 31
    // January is chosen here as in the instalment tests, so the due dates do not depend on the day
    // of the run. It has to follow the last change of items, freight or instalment count,
    // otherwise the note is checked against old totals.
    bool totais()
    {
        return m_regras->CalculaTotais(m_ds->nota, m_ds->itens(), m_ds->parcelas(), 1, QDate(2025, 1, 31));
    }
    Result<void> valida(FocoNota *foco = nullptr)
    {
        // The rule reports the field to focus through a reference, so a local is handed over even
        // when the caller passes no pointer. The caller's own value is overwritten on success as
        // well, which is how the accepted rows can check that no field is pointed at.
        FocoNota f;
        const Result<void> r = m_regras->ValidaGravacao(m_ds->nota, m_ds->itens(), m_ds->ref(), m_ds->parcelas(),
                                                        QStringLiteral("Complementar"), f);
        if (foco)
            *foco = f;
        return r;
    }
    // Gathers the choices of a save. For an edit, qtdItensAltera must be the number of items
    // before the change, because the count of items advances by the difference. Mind the order of
    // the last two arguments: p3 comes before p, so the DAV test passes "D" and then the DAV code.
    Result<void> grava(TModo modo = TModo::tmInclusao, int qtdItensAltera = 0, const QString &p3 = QString(),
                       const QString &p = QString())
    {
        MovNotaFiscalRules::Gravacao g;
        g.modo = modo;
        g.qtdItensAltera = qtdItensAltera;
        g.parametro = p;
        g.parametro3 = p3;
        g.impressoraPermite = [] { return true; }; // a printer online, for the notes of model 02
        return m_regras->Grava(m_ds->nota, m_ds->itens(), g);
    }
    QList<Currency> valoresParcelas()
    {
        // Walks the instalments in order and leaves the cursor past the last one. Anything that
        // depends on the current instalment, such as the RecNo() check in ajusteDeParcela, must
        // therefore be verified before this is called.
        QList<Currency> v;
        for (m_ds->parcelas().First(); !m_ds->parcelas().Eof(); m_ds->parcelas().Next())
            v << nfTstValor(m_ds->parcelas(), "NFP_VLR");
        return v;
    }
    // Recomputes a note's digest from the committed row, to compare with the one stored in
    // NFS_MD5. The twelve columns are passed on in the order of the select, so that order is part
    // of the result: moving, adding or dropping a column here gives another digest. The coalesce
    // calls fix the value used for three nullable columns; a missing model counts as 01.
    QString digestNota(int nfs)
    {
        FbTransaction t(*m_db);
        FbStatement st(t, QStringLiteral("select coalesce(DOF_INF, ''), NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, "
                                         "CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, coalesce(NFS_CHA, ''), "
                                         "coalesce(NFS_MOD, '01') from NOTAFISCAL left join DOCUMENTOFISCAL on "
                                         "DOF_COD = NFS_DOF left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = "
                                         "NFS_INC where NFS_COD = ?"));
        st.setParam(0, nfs);
        st.execute();
        // Moves to the one row that NFS_COD can match. The note must already be saved, since there
        // is no branch here for a code that finds nothing.
        st.next();
        QVariantList c;
        for (int i = 0; i < 12; ++i)
            c << st.value(i);
        return PafDigestNota::nota(c);
    }

private slots:
    void init()
    {
        // Qt replaces the XXXXXX with a unique suffix, so cases and parallel runs do not share a
        // database file. The directory and the copy inside it are removed when m_dir is reset.
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/movnotafiscal-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        // The database is a copy of a prepared template, which carries the tables and triggers the
        // tests depend on. A failed copy stops the case here with its reason, before attach()
        // would fail on a file that is not there.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3304557, 'RIO', 'RJ')"));
        sql(QStringLiteral(
            "insert into ESTADO (EST_SIG, EST_NOM, EST_VPI, EST_ICM) values ('SP', 'SAO PAULO', 'N', 18)"));
        // The five values of each row are the code, the model, the last number (DOF_NRA), the
        // regime flag (DOF_OSF) and the credit rate (DOF_SFI), bound in that order to the question
        // marks below. The flag is what decides NFS_REG in novaNotaPeloEmitente: N gives 3, M
        // gives 1 and S gives 2. The issuer and its municipality are the same for the five, so the
        // recipient alone decides whether a note leaves the state.
        for (const QVariantList &d : QList<QVariantList>{{kNfeNormal, "55", 10, "N", 0},
                                                         {kNfce, "65", 41, "N", 0},
                                                         {kManual, "02", 0, "M", 2.5},
                                                         {kNfeMe, "55", 0, "M", 2.5},
                                                         {kNfeSublimite, "55", 0, "S", 0}})
            sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, "
                               "DOF_MUN, DOF_OSF, DOF_SFI, DOF_SIT) values (?, '11222333000181', ?, '1', ?, 'N', "
                               "3550308, ?, ?, 'A')"),
                d);
        // Two recipients sit in the issuer's state and one in Rio, and one of the companies is a
        // branch while the other is not. The combinations cover the state checks and the transfer
        // checks with no further rows.
        for (const QVariantList &c : QList<QVariantList>{{"CNPJ", kFilial, "FILIAL", 3550308},
                                                         {"CNPJ", kOutra, "OUTRA LTDA", 3304557},
                                                         {"CPF", kPessoa, "MARIA SILVA", 3550308}})
            sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values (?, ?, ?, ?)"), c);
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_NOM, OPC_CFO) values (1, 'VENDA', '5102')"));
        // The second operation is a transfer by its name and by its CFOP. recusasDaGravacao uses
        // it with a CFOP that is no transfer to show that the operation alone is enough to demand
        // a branch as recipient.
        sql(QStringLiteral(
            "insert into OPERACAOCOMERCIAL (OPC_COD, OPC_NOM, OPC_CFO) values (2, 'TRANSFERENCIA', '5152')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (1, '000001', 'CAMISA')"));
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'ANA')"));
        // Movement 9 starts with no note number in MOV_NTF. gravaNovaNota expects a save to fill
        // it, and recusaDoBancoNaoGravaNada expects a refused save to leave it null.
        sql(QStringLiteral(
                "insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN) values (9, 1, 'S', ?, 1)"),
            {QDate(2025, 1, 31)});
        // DAV 5 starts in situation A with no note linked. notaDoDav expects the save to turn the
        // situation into F and to store the note's code in DAV_NTF.
        sql(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_SIT, "
                           "DAV_FUN) values (5, 2, 1, '2025-01-30', 'O', 'A', 1)"));
        abre();
    }
    // Released from user to used: data sets, rules, connection, directory. The connection must be
    // closed before the directory goes, since the open database file lies inside it.
    void cleanup()
    {
        m_ds.reset();
        m_regras.reset();
        m_db.reset();
        m_dir.reset();
    }

    // Expected defaults for pairs of issuer and prsAfen. Setting 2 changes NFS_TGN from 1 to 2 on
    // the NF-e but leaves it at 1 on the NFC-e, so the contingency of one model does not spill
    // over to the other. NFS_FPC is 9 on the NFC-e row and 2 on the rest. Of these issuers, only
    // the model 02 one lets the user type the number.
    void novaNotaPeloEmitente_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<int>("prsAfen");
        QTest::addColumn<QString>("tgn");
        QTest::addColumn<QString>("fpc");
        QTest::addColumn<QString>("regime");
        QTest::addColumn<bool>("numeroEditavel");
        QTest::newRow("NF-e normal") << kNfeNormal << 1 << "1"
                                     << "2"
                                     << "3" << false;
        QTest::newRow("NF-e em contingência") << kNfeNormal << 2 << "2"
                                              << "2"
                                              << "3" << false;
        QTest::newRow("NFC-e em contingência da NF-e") << kNfce << 2 << "1"
                                                       << "9"
                                                       << "3" << false;
        QTest::newRow("nota 02 de ME") << kManual << 1 << "1"
                                       << "2"
                                       << "1" << true;
        QTest::newRow("acima do sublimite") << kNfeSublimite << 1 << "1"
                                            << "2"
                                            << "2" << false;
    }
    void novaNotaPeloEmitente()
    {
        QFETCH(int, documento);
        QFETCH(int, prsAfen);
        QFETCH(QString, tgn);
        QFETCH(QString, fpc);
        QFETCH(QString, regime);
        QFETCH(bool, numeroEditavel);
        // The setting goes in through the rules' constructor, so the objects made by init() are
        // replaced before the note is created.
        abre(prsAfen);
        novaNota(documento);
        const TClientDataSet &n = m_ds->nota;
        QCOMPARE(nfTstTexto(n, "NFS_TGN"), tgn);
        QCOMPARE(nfTstTexto(n, "NFS_FPC"), fpc);
        QCOMPARE(nfTstTexto(n, "NFS_REG"), regime);
        QCOMPARE(MovNotaFiscalRules::NumeroEditavel(nfTstTexto(n, "NFS_MOD")), numeroEditavel);
        // These six defaults do not depend on the issuer or the setting, so they are checked on
        // each row of the table. NFS_NRP at 1 matters to later tests: a note that does not touch
        // it gets a single instalment for its whole total.
        for (const auto &[campo, esperado] :
             {std::pair{"NFS_ORI", "1"}, std::pair{"NFS_SEN", "S"}, std::pair{"NFS_NRP", "1"},
              std::pair{"NFS_STS", "1"}, std::pair{"NFS_FIN", "1"}, std::pair{"NFS_SIT", "A"}})
            QCOMPARE(nfTstTexto(n, campo), QString::fromLatin1(esperado));
        // The note has its code as soon as it is created, before any save. The save tests rely on
        // this: they read NFS_COD first and use it afterwards to find the stored row.
        QCOMPARE(n.FieldByName(QStringLiteral("NFS_COD"))->IsNull(), false);
        // The issuer's last number is 10, so the new note shows 11. This is the number shown while
        // editing; gravaNovaNota checks that the database decides the final one.
        if (documento == kNfeNormal)
            QCOMPARE(n.FieldByName(QStringLiteral("NFS_NRO"))->AsInteger(), 11);
    }

    // A new note shows the last note's issuer, leaving out document 90.
    void documentoDaUltimaNota()
    {
        // With no note stored there is no last issuer to repeat, so the default is empty and the
        // caller must be ready for a missing value.
        QVERIFY(!m_regras->DocumentoPadrao(QString()).has_value());
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SIT) values (90, '55', 'A')"));
        // Note 2 is the later one but belongs to document 90, so the default goes back to note 1
        // and its issuer. DocumentoLista does not leave 90 out and answers with it for the same
        // two notes. A code that is not registered, such as 77, gives no document at all.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_DOP) values (1, ?, 'S')"), {kNfeMe});
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_DOP) values (2, 90, 'S')"));
        QCOMPARE(m_regras->DocumentoPadrao(QString())->value(QStringLiteral("NFS_DOF")).toInt(), kNfeMe);
        QCOMPARE(m_regras->DocumentoLista(QString()), QStringLiteral("90"));
        QVERIFY(!m_regras->DocumentoPadrao(QStringLiteral("77")).has_value());
    }

    // Each instalment but the last is the total divided by the count and rounded to a whole
    // amount, with ties going to the even number; the last takes the remainder, so the sum is
    // exact. 100 in 3 gives 33.33, so 33, 33 and 100 - 66 = 34. 10 in 4 gives 2.5, which rounds to
    // 2, and leaves 10 - 6 = 4. A single instalment keeps its cents.
    void parcelasDaNota_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("quantas");
        QTest::addColumn<QStringList>("valores");
        QTest::newRow("100,00 em 3") << "100" << 3 << QStringList{"33", "33", "34"};
        QTest::newRow("100,50 em 2") << "100.50" << 2 << QStringList{"50", "50.50"};
        QTest::newRow("10,00 em 4, 2,5 empata no par") << "10" << 4 << QStringList{"2", "2", "2", "4"};
        QTest::newRow("uma só") << "99.99" << 1 << QStringList{"99.99"};
    }
    void parcelasDaNota()
    {
        QFETCH(QString, total);
        QFETCH(int, quantas);
        QFETCH(QStringList, valores);
        novaNota(kNfeNormal);
        // The count and the total are passed directly, so the split is tested without items and
        // without a run of the note's totals.
        m_regras->GeraParcelasNota(m_ds->nota, m_ds->parcelas(), quantas, TestSupport::money(total), 1,
                                   QDate(2025, 1, 31));
        QList<Currency> esperado;
        for (const QString &v : valores)
            esperado << TestSupport::money(v);
        QCOMPARE(valoresParcelas(), esperado);
    }

    // With a down payment the first falls today; each next one a calendar month after the one before.
    void vencimentosMensais()
    {
        novaNota(kNfeNormal);
        // 31 January plus a month is 28 February, as 2025 is not a leap year. The third date is
        // counted from the second and not from the first, so it is 28 March and not 31 March: once
        // the day is shortened it stays short.
        m_regras->GeraParcelasNota(m_ds->nota, m_ds->parcelas(), 3, Currency(300), 1, QDate(2025, 1, 31));
        QList<QDate> datas;
        for (m_ds->parcelas().First(); !m_ds->parcelas().Eof(); m_ds->parcelas().Next())
            datas << m_ds->parcelas().FieldByName(QStringLiteral("NFP_DTV"))->AsDate();
        QCOMPARE(datas, (QList<QDate>{QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 28)}));
        // NFS_CEN at N means no down payment, so the first instalment already falls a month after
        // the base date: 31 January becomes 28 February.
        nfTstSet(m_ds->nota, "NFS_CEN", QStringLiteral("N"));
        m_regras->GeraParcelasNota(m_ds->nota, m_ds->parcelas(), 1, Currency(300), 1, QDate(2025, 1, 31));
        QCOMPARE(m_ds->parcelas().FieldByName(QStringLiteral("NFP_DTV"))->AsDate(), QDate(2025, 2, 28));
    }

    // Three instalments of 100 over a total of 300. What was typed on one is kept, the earlier
    // ones stay, and the later ones share the rest: 150 on the first leaves 150, so 75 each; 50 on
    // the second leaves 300 - 100 - 50 = 150 for the third. The last has nobody after it to absorb
    // a difference, so 10 goes back to 100. With 400 on the first the others stop at 0 and do not
    // turn negative.
    void ajusteDeParcela_data()
    {
        QTest::addColumn<int>("parcela");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("valores");
        QTest::newRow("primeira de 3 para 150") << 1 << "150" << QStringList{"150", "75", "75"};
        QTest::newRow("segunda de 3 para 50") << 2 << "50" << QStringList{"100", "50", "150"};
        QTest::newRow("última volta ao resto") << 3 << "10" << QStringList{"100", "100", "100"};
        QTest::newRow("primeira acima do total") << 1 << "400" << QStringList{"400", "0", "0"};
    }
    void ajusteDeParcela()
    {
        QFETCH(int, parcela);
        QFETCH(QString, valor);
        QFETCH(QStringList, valores);
        novaNota(kNfeNormal);
        // The adjustment is a static function that sees the note and the instalments alone. Once a
        // value has been typed over, the instalments no longer add up to the original total, so
        // the total has to be present in the note. It is written by hand because this test runs no
        // totals.
        nfTstSet(m_ds->nota, "NFS_TON", QVariant::fromValue(Currency(300)));
        nfTstSet(m_ds->nota, "NFS_NRP", 3);
        m_regras->GeraParcelasNota(m_ds->nota, m_ds->parcelas(), 3, Currency(300), 1, QDate(2025, 1, 31));
        TClientDataSet &p = m_ds->parcelas();
        p.SetRecNo(parcela);
        p.Edit();
        nfTstSet(p, "NFP_VLR", QVariant::fromValue(TestSupport::money(valor)));
        // The typed value is posted before the adjustment runs, so the function finds it as part
        // of the row and learns from the field name which kind of change to handle.
        p.Post();
        QCOMPARE(MovNotaFiscalRules::AjustaParcelas(m_ds->nota, p, QStringLiteral("NFP_VLR")), QString());
        // The adjustment rewrites other rows but must come back to the one edited, so that the
        // user's position in the grid does not jump. Checked here because valoresParcelas() below
        // moves the cursor.
        QCOMPARE(p.RecNo(), parcela);
        QList<Currency> esperado;
        for (const QString &v : valores)
            esperado << TestSupport::money(v);
        QCOMPARE(valoresParcelas(), esperado);
    }

    // The generated dates are 31 January, 28 February and 28 March. A typed date must lie strictly
    // between its neighbours: an equal date is refused on either side, although the messages speak
    // of smaller and greater. A refusal puts 28 February back. The first instalment has no lower
    // neighbour, so even a date a year earlier is accepted.
    void ajusteDeVencimento_data()
    {
        QTest::addColumn<int>("parcela");
        QTest::addColumn<QDate>("digitada");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QDate>("fica");
        const QString menor = QStringLiteral("A data informada é menor que a data da parcela anterior!");
        const QString maior = QStringLiteral("A data informada é maior que a data da próxima parcela!");
        QTest::newRow("igual à anterior") << 2 << QDate(2025, 1, 31) << menor << QDate(2025, 2, 28);
        QTest::newRow("igual à próxima") << 2 << QDate(2025, 3, 28) << maior << QDate(2025, 2, 28);
        QTest::newRow("entre as duas") << 2 << QDate(2025, 3, 1) << QString() << QDate(2025, 3, 1);
        QTest::newRow("primeira, sem anterior") << 1 << QDate(2024, 1, 1) << QString() << QDate(2024, 1, 1);
    }
    void ajusteDeVencimento()
    {
        QFETCH(int, parcela);
        QFETCH(QDate, digitada);
        QFETCH(QString, aviso);
        QFETCH(QDate, fica);
        novaNota(kNfeNormal);
        m_regras->GeraParcelasNota(m_ds->nota, m_ds->parcelas(), 3, Currency(300), 1, QDate(2025, 1, 31));
        TClientDataSet &p = m_ds->parcelas();
        p.SetRecNo(parcela);
        p.Edit();
        nfTstSet(p, "NFP_DTV", digitada);
        // The date is already posted when it is checked, so a refusal cannot simply cancel the
        // edit. The test therefore looks at both results: the warning returned and the date left
        // in the row, read from the same instalment.
        p.Post();
        QCOMPARE(MovNotaFiscalRules::AjustaParcelas(m_ds->nota, p, QStringLiteral("NFP_DTV")), aviso);
        QCOMPARE(p.FieldByName(QStringLiteral("NFP_DTV"))->AsDate(), fica);
    }

    // Freight 10,00 over items of 1,00 and 2,00: the last takes what the first left.
    void rateioDoFrete()
    {
        novaNota(kNfeNormal);
        item(QStringLiteral("1"), QStringLiteral("1"));
        item(QStringLiteral("1"), QStringLiteral("2"));
        // The freight is divided in proportion to the item values, 1 out of 3 being 10 / 3 = 3.33.
        // Rounding the second share on its own also gives 6.67 here, but taking the remainder is
        // what guarantees that the shares add up to 10 for other values.
        nfTstSet(m_ds->nota, "NFS_VLF", QVariant::fromValue(Currency(10)));
        QVERIFY(totais());
        m_ds->itens().First();
        QCOMPARE(nfTstValor(m_ds->itens(), "NFI_VLF"), TestSupport::money(QStringLiteral("3.33")));
        m_ds->itens().Next();
        QCOMPARE(nfTstValor(m_ds->itens(), "NFI_VLF"), TestSupport::money(QStringLiteral("6.67")));
        // The items add up to 3 and the freight adds 10, so the note totals 13. The instalment
        // count is still the default 1, so one instalment holds the full 13.
        QCOMPARE(nfTstValor(m_ds->nota, "NFS_TON"), Currency(13));
        QCOMPARE(valoresParcelas(), QList<Currency>{Currency(13)});
    }

    // The texts depend on the issuer's regime and on the CSOSN. The ME issuer gives a credit of
    // 2.5 %: two items of 100 under 0101 yield 2.50 each, so the text shows 5,00. Under 0102 the
    // regime text stays and the credit text is empty. For the normal-regime NF-e and the NFC-e
    // both are empty.
    void textosDoSimples_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("csosn");
        QTest::addColumn<QString>("ob1");
        QTest::addColumn<QString>("ob3");
        const QString me = QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES");
        QTest::newRow("ME com CSOSN 101") << kNfeMe << "0101" << me << "PERMITE O CREDITO de ICMS no Valor de R$ 5,00;";
        QTest::newRow("ME sem crédito") << kNfeMe << "0102" << me << "";
        QTest::newRow("regime normal") << kNfeNormal << "000"
                                       << ""
                                       << "";
        QTest::newRow("NFC-e nunca") << kNfce << "000"
                                     << ""
                                     << "";
    }
    void textosDoSimples()
    {
        QFETCH(int, documento);
        QFETCH(QString, csosn);
        QFETCH(QString, ob1);
        QFETCH(QString, ob3);
        novaNota(documento);
        // Two items are used so that the credit in the text has to be the sum over the note; a
        // text built from a single item would show 2,50.
        item(QStringLiteral("1"), QStringLiteral("100"), csosn);
        item(QStringLiteral("1"), QStringLiteral("100"), csosn);
        QVERIFY(totais());
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_OB1"), ob1);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_OB3"), ob3);
        // The text with the rate goes with the credit text, so it is checked just on the row that
        // has one. The rate is shown with two decimals, 2,50 for the stored 2.5.
        if (!nfTstTexto(m_ds->nota, "NFS_OB3").isEmpty())
            QCOMPARE(nfTstTexto(m_ds->nota, "NFS_OB4"),
                     QStringLiteral("CORRESP. A ALIQUOTA DE 2,50%, NOS TER. DO ART. 23 DA LC 123"));
    }

    // A return of a normal-regime issuer whose operation keeps no IPI credit returns the IPI.
    void ipiDevolvido()
    {
        sql(QStringLiteral("update OPERACAOCOMERCIAL set OPC_IPI = 'N' where OPC_COD = 1"));
        novaNota(kNfeNormal);
        // novaNota() copies the operation's code and name into the note but not this flag, so it
        // is set on the note in addition to the table.
        nfTstSet(m_ds->nota, "OPC_IPI", QStringLiteral("N"));
        nfTstSet(m_ds->nota, "NFS_FIN", QStringLiteral("4"));
        // The item is filled by hand because item() has no parameter for the IPI rate, and NFI_IPP
        // must be in the row before CalculaItem runs.
        m_ds->itens().Append();
        nfTstSet(m_ds->itens(), "NFI_QTD", 1);
        nfTstSet(m_ds->itens(), "NFI_VLR", 100);
        nfTstSet(m_ds->itens(), "NFI_IPP", 10);
        m_regras->CalculaItem(m_ds->nota, m_ds->itens());
        m_ds->itens().Post();
        QVERIFY(totais());
        // The IPI is 10 % of 100 = 10. As a returned tax it goes into NFS_TID and NFS_VIP stays at
        // zero, so it is not declared as IPI of the note, yet it still counts in the total: 100 +
        // 10 = 110.
        QCOMPARE(nfTstValor(m_ds->nota, "NFS_TID"), Currency(10));
        QCOMPARE(nfTstValor(m_ds->nota, "NFS_VIP"), Currency());
        QCOMPARE(nfTstValor(m_ds->nota, "NFS_TON"), Currency(110));
    }

    // The payment data typed on an instalment, against the grid's lists.
    void pagamentoDaParcela_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("integracao");
        QTest::addColumn<QString>("bandeira");
        QTest::addColumn<QString>("recusa"); // the start of the message; empty: accepted
        QTest::newRow("dinheiro") << "01" << "" << "" << "";
        QTest::newRow("cartão integrado com bandeira") << "03" << "1" << "02" << "";
        QTest::newRow("PIX") << "17" << "2" << "" << "";
        QTest::newRow("forma que a NF-e não tem") << "14" << "" << "" << "Forma de pagamento NF-e inválida";
        QTest::newRow("integração que não é 1 nem 2") << "03" << "S" << "" << "Integrado:";
        QTest::newRow("cartão sem dizer se é integrado") << "04" << "" << "" << "Pagamento com cartão";
        QTest::newRow("bandeira fora da lista") << "03" << "1" << "10" << "Bandeira do cartão inválida";
    }
    void pagamentoDaParcela()
    {
        QFETCH(QString, forma);
        QFETCH(QString, integracao);
        QFETCH(QString, bandeira);
        QFETCH(QString, recusa);
        novaNota(kNfeNormal);
        TClientDataSet &p = m_ds->parcelas();
        p.Append();
        nfTstSet(p, "NFP_NRO", 1);
        nfTstSet(p, "NFP_NFE", forma);
        // An empty column becomes null, which stands for a field the user did not fill. An empty
        // string would be a different input to the check.
        nfTstSet(p, "NFP_INT", integracao.isEmpty() ? QVariant() : QVariant(integracao));
        nfTstSet(p, "NFP_BDC", bandeira.isEmpty() ? QVariant() : QVariant(bandeira));
        const Result<void> r = MovNotaFiscalRules::ValidaPagamentoParcela(p);
        QCOMPARE(r.ok(), recusa.isEmpty());
        // The expected text is the start of the message, so the list of valid options that may
        // follow it can change without touching the test.
        if (!recusa.isEmpty())
            QVERIFY2(r.message().startsWith(recusa), qPrintable(r.message()));
    }

    // A note total of 0 leaves one instalment counted and none written.
    void totalZeroSemParcelas()
    {
        novaNota(kNfeNormal);
        nfTstSet(m_ds->nota, "NFS_NRP", 3);
        // Three instalments are created first so that there is something to remove. The note has
        // no items, so totais() computes 0 and must clear them. The count goes back to 1, not 0,
        // which keeps the field usable as a divisor when items are added later.
        m_regras->GeraParcelasNota(m_ds->nota, m_ds->parcelas(), 3, Currency(30), 1, QDate(2025, 1, 31));
        QVERIFY(totais());
        QCOMPARE(m_ds->parcelas().RecordCount(), 0);
        QCOMPARE(m_ds->nota.FieldByName(QStringLiteral("NFS_NRP"))->AsInteger(), 1);
    }

    // In the column ajuste, a text such as "NFS_SEN=E" sets that header field, PRECO0 gives the
    // item a price of zero and PARCELA0 clears the second of three instalments; an empty text
    // changes nothing. An empty mensagem means the note is accepted, and campo is then 0. The
    // field is held as int because that is the type declared for the column.
    void recusasDaGravacao_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("destinatario");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QString>("cfopItem");
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("campo");
        const QString pessoa = QString::fromLatin1(kPessoa);
        const QString outra = QString::fromLatin1(kOutra);
        const QString filial = QString::fromLatin1(kFilial);
        const int cfop = int(CampoNota::Cfop);
        QTest::newRow("NFC-e com 5949") << kNfce << pessoa << "5949" << 1 << ""
                                        << ""
                                        << "CFOP invalido para NF-e modelo 65, favor verificar!" << cfop;
        // This row breaks two rules at once: it is an entry and it has the CFOP refused in the row
        // above. The expected message is the one about the operation, so the test also fixes the
        // order of the checks: direction first, CFOP after.
        QTest::newRow("NFC-e de entrada")
            << kNfce << pessoa << "5949" << 1 << ""
            << "NFS_SEN=E"
            << "Favor definir operação de saída para NF-e modelo 65!" << int(CampoNota::Operacao);
        // The NFC-e may go out with no recipient. The same empty recipient on a model 55 note is
        // refused further down, so the demand for a recipient depends on the model.
        QTest::newRow("NFC-e sem destinatário") << kNfce << ""
                                                << "5102" << 1 << ""
                                                << ""
                                                << "" << 0;
        // Here the transfer comes from the item's CFOP while the note's own CFOP and operation are
        // a sale. The focus goes to the item, as that is where the correction is made. The next
        // row sends the same kind of transfer to the branch and is accepted.
        QTest::newRow("transferência para outra empresa")
            << kNfeNormal << outra << "6102" << 1 << "6152"
            << ""
            << "CFOP de transferência permitido somente entre filiais!\rFavor corrigir antes de gravar."
            << int(CampoNota::ItemCfop);
        QTest::newRow("transferência para filial") << kNfeNormal << filial << "5152" << 2 << "5152"
                                                   << ""
                                                   << "" << 0;
        QTest::newRow("operação de transferência para outra empresa")
            << kNfeNormal << outra << "6102" << 2 << ""
            << ""
            << "Transferência entre filiais de empresas diferentes, favor verificar!" << int(CampoNota::Operacao);
        QTest::newRow("sem destinatário") << kNfeNormal << ""
                                          << "5102" << 1 << ""
                                          << ""
                                          << "Favor informar colaborador!" << int(CampoNota::Colaborador);
        QTest::newRow("consumidor final")
            << kNfeNormal << "00000000000191"
            << "5102" << 1 << ""
            << ""
            << "Nota fiscal não pode ser emitida para consumidor final!" << int(CampoNota::Colaborador);
        // The first digit of the CFOP must agree with the recipient's state: 5 inside and 6
        // outside for exits, 1 and 2 for entries. The recipient in Rio refuses 5102, and the
        // person in São Paulo refuses 2102 on an entry. With direction T the mismatch of the first
        // of these rows is let through.
        QTest::newRow("saída para fora com 5102") << kNfeNormal << outra << "5102" << 1 << ""
                                                  << ""
                                                  << "Favor verificar CFOP para fora do estado!" << cfop;
        QTest::newRow("entrada no estado com 2102") << kNfeNormal << pessoa << "2102" << 1 << ""
                                                    << "NFS_SEN=E"
                                                    << "Favor verificar CFOP para dentro do estado!" << cfop;
        QTest::newRow("direção T não é conferida") << kNfeNormal << outra << "5102" << 1 << ""
                                                   << "NFS_SEN=T"
                                                   << "" << 0;
        // Both rows lack a reference, but the focus differs: a complementary note points to the
        // grid of references, a return to the button that adds one. The return uses 5202, which
        // fits its recipient's state, so the CFOP check does not get in the way.
        QTest::newRow("complementar sem chave")
            << kNfeNormal << pessoa << "5102" << 1 << ""
            << "NFS_FIN=2"
            << "Favor definir a chave para nota fiscal complementar!" << int(CampoNota::GradeReferencias);
        QTest::newRow("devolução sem referência")
            << kNfeNormal << pessoa << "5202" << 1 << ""
            << "NFS_FIN=4"
            << "Favor definir a chave ou o número do cupom fiscal da NFe referenciada!"
            << int(CampoNota::IncluiReferencia);
        QTest::newRow("parcela zerada") << kNfeNormal << pessoa << "5102" << 1 << ""
                                        << "PARCELA0"
                                        << "Valor de parcela(s) zerada(s)." << int(CampoNota::GradeParcelas);
        QTest::newRow("produto sem valor") << kNfeNormal << pessoa << "5102" << 1 << ""
                                           << "PRECO0"
                                           << "Produto com valor zerado, favor verificar!" << int(CampoNota::ItemPreco);
    }
    void recusasDaGravacao()
    {
        QFETCH(int, documento);
        QFETCH(QString, destinatario);
        QFETCH(QString, cfop);
        QFETCH(int, operacao);
        QFETCH(QString, cfopItem);
        QFETCH(QString, ajuste);
        QFETCH(QString, mensagem);
        QFETCH(int, campo);
        novaNota(documento, destinatario, cfop, operacao);
        // The part before the equals sign is the field and the part after it the value. It is
        // written before the item is added and the totals are run, so the calculations see the
        // changed purpose or direction just as they would in the editor.
        if (ajuste.startsWith(QLatin1String("NFS_"))) {
            const QStringList par = ajuste.split(QLatin1Char('='));
            nfTstSet(m_ds->nota, qPrintable(par.at(0)), par.at(1));
        }
        item(QStringLiteral("1"), ajuste == QLatin1String("PRECO0") ? QStringLiteral("0") : QStringLiteral("100"),
             QStringLiteral("000"), cfopItem);
        QVERIFY(totais());
        if (ajuste == QLatin1String("PARCELA0")) {
            // The count is raised to 3 and the totals are run again to get three instalments. The
            // second is zeroed after that, since a further run of the totals could write its value
            // anew and the case would have nothing to find.
            nfTstSet(m_ds->nota, "NFS_NRP", 3);
            QVERIFY(totais());
            m_ds->parcelas().SetRecNo(2);
            m_ds->parcelas().Edit();
            nfTstSet(m_ds->parcelas(), "NFP_VLR", 0);
            m_ds->parcelas().Post();
        }
        FocoNota foco;
        const Result<void> r = valida(&foco);
        QCOMPARE(r.message(), mensagem);
        QCOMPARE(int(foco.campo), campo);
        // The check only judges the note. Refused or accepted, the row stays in insert, so the
        // user can go on typing or the save can follow.
        QCOMPARE(m_ds->nota.State(), dsInsert);
    }

    // A normal note drops its references unless its CFOP is one of coupons (x929).
    void referenciasDaNotaNormal_data()
    {
        // Two references are added and both must share the same fate: 5102 removes the two and
        // 5929 keeps the two. The removal is a side effect of the check before saving, not of the
        // save itself.
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<int>("ficam");
        QTest::newRow("5102 as descarta") << "5102" << 0;
        QTest::newRow("5929 as mantém") << "5929" << 2;
    }
    void referenciasDaNotaNormal()
    {
        QFETCH(QString, cfop);
        QFETCH(int, ficam);
        novaNota(kNfeNormal, QString::fromLatin1(kPessoa), cfop);
        item(QStringLiteral("1"), QStringLiteral("100"));
        QVERIFY(totais());
        for (int i = 1; i <= 2; ++i) {
            m_ds->ref().Append();
            nfTstSet(m_ds->ref(), "NFR_COD", i);
            // The keys are 44 ones and 44 twos. They have the full length and differ from each
            // other, so neither the length nor a repeated key can be what decides the result.
            nfTstSet(m_ds->ref(), "NFR_CHA", QString(44, QLatin1Char('0' + i)));
            m_ds->ref().Post();
        }
        QVERIFY2(valida().ok(), qPrintable(valida().message()));
        QCOMPARE(m_ds->ref().RecordCount(), ficam);
    }

    // A reference is either a key of 44 digits or a coupon with its printer's serial number. The
    // rows go from a key one digit short, through a repeated key and an empty reference, to a
    // coupon without a serial number. The date limit includes the day of issue: a coupon of the
    // same day is accepted, one of the next day is refused, although the message asks for an
    // earlier date.
    void gravaReferencia_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<int>("coo");
        QTest::addColumn<int>("dias"); // coupon date after the note's issue
        QTest::addColumn<QString>("mensagem");
        const QString k44 = QString(44, QLatin1Char('3'));
        const QString data = QStringLiteral("Favor informar uma data anterior a emissão da nota fiscal!");
        QTest::newRow("chave de 43") << k44.left(43) << "" << 0 << 0
                                     << "A chave da NFe referenciada deve conter 44 digitos, favor verificar!";
        QTest::newRow("chave de 44") << k44 << "" << 0 << 0 << "";
        QTest::newRow("chave já referenciada")
            << QString(44, QLatin1Char('1')) << "" << 0 << 0 << "Chave já referenciada, favor verificar!";
        QTest::newRow("nada") << ""
                              << "" << 0 << 0 << "Favor informar a chave ou número do cupom fiscal referenciado!";
        QTest::newRow("cupom sem série") << ""
                                         << "" << 5 << 0 << "Favor informar o número de série do ECF!";
        QTest::newRow("cupom do mesmo dia") << ""
                                            << "BE0001" << 5 << 0 << "";
        QTest::newRow("cupom do dia seguinte") << ""
                                               << "BE0001" << 5 << 1 << data;
    }
    void gravaReferencia()
    {
        QFETCH(QString, chave);
        QFETCH(QString, serie);
        QFETCH(int, coo);
        QFETCH(int, dias);
        QFETCH(QString, mensagem);
        novaNota(kNfeNormal, QString::fromLatin1(kPessoa), QStringLiteral("5202"));
        nfTstSet(m_ds->nota, "NFS_FIN", QStringLiteral("4"));
        TClientDataSet &r = m_ds->ref();
        // A first reference with 44 ones is posted so that the row named as already referenced has
        // something to clash with. The second is left in insert, which is the state in which the
        // editor asks for it to be saved.
        r.Append();
        nfTstSet(r, "NFR_COD", 1);
        nfTstSet(r, "NFR_CHA", QString(44, QLatin1Char('1')));
        r.Post();
        r.Append();
        nfTstSet(r, "NFR_COD", 2);
        nfTstSet(r, "NFR_CHA", chave);
        nfTstSet(r, "NFR_FAB", serie);
        // A coupon number of 0 stands for no coupon, so the printer number is left at 0 with it.
        // Otherwise the rows with a key, or with nothing, would look like half-filled coupons.
        nfTstSet(r, "NFR_ECF", coo ? 1 : 0);
        nfTstSet(r, "NFR_COO", coo);
        nfTstSet(r, "NFR_DTA", m_ds->nota.FieldByName(QStringLiteral("NFS_DTE"))->AsDate().addDays(dias));
        int cod = 0;
        FocoNota foco;
        const Result<void> g = MovNotaFiscalRules::GravaReferencia(m_ds->nota, r, 1, cod, foco);
        QCOMPARE(g.message(), mensagem);
        if (g.ok()) {
            // An accepted reference joins the first one, and the cursor must still be on it. The
            // search for a repeated key goes over the other references, so reading code 2 here
            // shows that the position was restored.
            QCOMPARE(r.RecordCount(), 2);
            QCOMPARE(r.FieldByName(QStringLiteral("NFR_CHA"))->AsString(), chave);
            QCOMPARE(r.FieldByName(QStringLiteral("NFR_COD"))->AsInteger(), 2);
        }
    }

    // An item needs a value on a normal note or a return; an export note needs CST 41.
    void validaItem_data()
    {
        QTest::addColumn<QString>("finalidade");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("mensagem");
        const QString semValor = QStringLiteral("Item não possui valor definido!");
        QTest::newRow("normal sem valor") << "1"
                                          << "0"
                                          << "5102"
                                          << "000" << semValor;
        QTest::newRow("devolução sem valor") << "4"
                                             << "0"
                                             << "5202"
                                             << "000" << semValor;
        QTest::newRow("complementar sem valor") << "2"
                                                << "0"
                                                << "5102"
                                                << "000"
                                                << "";
        QTest::newRow("exportação com CST 00") << "1"
                                               << "10"
                                               << "7102"
                                               << "000"
                                               << "Para nota fiscal de exportação favor informar o CST 41!";
        QTest::newRow("exportação com CST 41") << "1"
                                               << "10"
                                               << "7102"
                                               << "041"
                                               << "";
    }
    void validaItem()
    {
        QFETCH(QString, finalidade);
        QFETCH(QString, preco);
        QFETCH(QString, cfop);
        QFETCH(QString, cst);
        QFETCH(QString, mensagem);
        novaNota(kNfeNormal, QString::fromLatin1(kPessoa), cfop);
        nfTstSet(m_ds->nota, "NFS_FIN", finalidade);
        // The default recipient lives in São Paulo, so an export CFOP needs its state replaced by
        // EX by hand. Without it the note would combine an export CFOP with a recipient inside the
        // country.
        if (cfop.startsWith(QLatin1Char('7')))
            nfTstSet(m_ds->nota, "MUN_EST", QStringLiteral("EX"));
        m_ds->itens().Append();
        nfTstSet(m_ds->itens(), "NFI_QTD", 1);
        nfTstSet(m_ds->itens(), "NFI_VLR", QVariant::fromValue(TestSupport::money(preco)));
        nfTstSet(m_ds->itens(), "NFI_CST", cst);
        m_regras->CalculaItem(m_ds->nota, m_ds->itens());
        FocoNota foco;
        QCOMPARE(MovNotaFiscalRules::ValidaItem(m_ds->nota, m_ds->itens(), foco).message(), mensagem);
    }

    // A normal note takes one reference only; a return several; none without a recipient.
    void incluiReferencia()
    {
        // The recipient is checked first: with none, the message asks for the document by the type
        // passed in, here CPF. The label Normal, also passed in, is what appears in the second
        // message, so both texts are supplied by the caller.
        novaNota(kNfeNormal, QString());
        FocoNota foco;
        QCOMPARE(MovNotaFiscalRules::PodeIncluirReferencia(m_ds->nota, m_ds->ref(), QStringLiteral("CPF"),
                                                           QStringLiteral("Normal"), foco)
                     .message(),
                 QStringLiteral("Favor informar o CPF"));
        nfTstSet(m_ds->nota, "NFS_INC", QString::fromLatin1(kPessoa));
        m_ds->ref().Append();
        nfTstSet(m_ds->ref(), "NFR_COD", 1);
        nfTstSet(m_ds->ref(), "NFR_CHA", QString(44, QLatin1Char('1')));
        m_ds->ref().Post();
        QCOMPARE(MovNotaFiscalRules::PodeIncluirReferencia(m_ds->nota, m_ds->ref(), QStringLiteral("CPF"),
                                                           QStringLiteral("Normal"), foco)
                     .message(),
                 QStringLiteral("Para finalidade Normal é permitido referenciar apenas uma chave!"));
        // The note, with its one reference, is unchanged except for the purpose. Going from 1 to 4
        // is enough to lift the limit of one reference.
        nfTstSet(m_ds->nota, "NFS_FIN", QStringLiteral("4"));
        QVERIFY(MovNotaFiscalRules::PodeIncluirReferencia(m_ds->nota, m_ds->ref(), QStringLiteral("CPF"),
                                                          QStringLiteral("Dev. de Mercadoria"), foco)
                    .ok());
    }

    // A new note: the movement gets the number the database gave, the PAF counts advance by the
    // note and its items, an NF-e keeps no digest.
    void gravaNovaNota()
    {
        MessageRecorder rec;
        novaNota(kNfeNormal);
        // Links the note to the movement of the fixture, whose MOV_NTF is still null, so the test
        // can see which number is written back to it.
        nfTstSet(m_ds->nota, "NFS_MOV", 9);
        nfTstSet(m_ds->nota, "NFS_NRO", 500); // the trigger numbers it whatever it shows
        for (int i = 0; i < 3; ++i)
            item(QStringLiteral("1"), QStringLiteral("10"));
        nfTstSet(m_ds->nota, "NFS_NRP", 2);
        QVERIFY(totais());
        const int nfs = m_ds->nota.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
        // Both counts are read after the note is complete and before the save. The expected steps
        // are 1 for the note and 3 for its items.
        const int j01 = contador(QStringLiteral("J01")), j02 = contador(QStringLiteral("J02"));
        const Result<void> r = grava();
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The typed 500 is discarded: the issuer's last number is 10, so the trigger gives 11. The
        // movement must receive that number too, so it has to be read back after the insert and
        // not taken from the field.
        QCOMPARE(valor(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = ?"), {nfs}).toInt(), 11);
        QCOMPARE(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 9")).toInt(), 11);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALITENS where NFI_NFS = ?"), {nfs}).toInt(), 3);
        // Two instalments share a total of 30. The sum is compared, so the check holds however the
        // amount is split.
        QCOMPARE(valor(QStringLiteral("select sum(NFP_VLR) from NOTAFISCALPARCELAS where NFP_NFS = ?"), {nfs})
                     .value<Currency>(),
                 Currency(30));
        QCOMPARE(contador(QStringLiteral("J01")), j01 + 1);
        QCOMPARE(contador(QStringLiteral("J02")), j02 + 3);
        QVERIFY(valor(QStringLiteral("select NFS_MD5 from NOTAFISCAL where NFS_COD = ?"), {nfs}).isNull());
        // max() skips nulls, so a null result means that none of the three items has a digest, not
        // just one of them.
        QVERIFY(valor(QStringLiteral("select max(NFI_MD5) from NOTAFISCALITENS where NFI_NFS = ?"), {nfs}).isNull());
        QCOMPARE(m_ds->nota.State(), dsBrowse);
    }

    // An edit from 4 to 6 items advances only the items' count, by 2.
    void alteracaoContaSoOsItensNovos()
    {
        // The first save is part of the preparation. The counts are read after it, so the
        // differences below belong to the edit alone.
        novaNota(kNfeNormal);
        for (int i = 0; i < 4; ++i)
            item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        QVERIFY(grava().ok());
        const int j01 = contador(QStringLiteral("J01")), j02 = contador(QStringLiteral("J02"));
        m_ds->nota.Edit();
        // Must be read before the new items are added, as it is the base of the difference: 6
        // items now minus 4 before gives 2. Read later it would give 0 and the count would not
        // move.
        const int antes = m_ds->itens().RecordCount();
        QCOMPARE(antes, 4);
        item(QStringLiteral("1"), QStringLiteral("10"));
        item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        const Result<void> r = grava(TModo::tmAlteracao, antes);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(contador(QStringLiteral("J01")), j01);
        QCOMPARE(contador(QStringLiteral("J02")), j02 + 2);
    }

    // A model 02 note gets the digests of what it holds; a stored digest that no longer matches its
    // row is left as it is on the next save.
    void digestsDaNota02()
    {
        novaNota(kManual);
        // A model 02 note takes the number typed by the user, unlike the NF-e, so the test has to
        // give one before saving.
        nfTstSet(m_ds->nota, "NFS_NRO", 77);
        item(QStringLiteral("2"), QStringLiteral("15"));
        QVERIFY(totais());
        const int nfs = m_ds->nota.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
        QVERIFY(grava().ok());
        // The expected digest is recomputed from the stored row and not written as a constant. It
        // depends on the issue date and on the generated code, which change with the run and the
        // database.
        QString md5 = valor(QStringLiteral("select NFS_MD5 from NOTAFISCAL where NFS_COD = ?"), {nfs}).toString();
        QCOMPARE(md5, digestNota(nfs));
        QVERIFY(!valor(QStringLiteral("select NFI_MD5 from NOTAFISCALITENS where NFI_NFS = ?"), {nfs})
                     .toString()
                     .isEmpty());

        // Changed by the editor: the digests follow the new values.
        m_ds->nota.Refresh();
        // Refresh() reloads the rows from the database and does not promise to stay on the same
        // one, so the note is located again before Edit().
        QVERIFY(m_ds->nota.Locate(QStringLiteral("NFS_COD"), nfs));
        m_ds->nota.Edit();
        // NFS_DES is one of the columns in the digest, so changing it must change the result. The
        // test asks for two things: the digest differs from the old one, and it equals the one
        // recomputed from the new row.
        nfTstSet(m_ds->nota, "NFS_DES", 2);
        QVERIFY(grava(TModo::tmAlteracao, 1).ok());
        QVERIFY(valor(QStringLiteral("select NFS_MD5 from NOTAFISCAL where NFS_COD = ?"), {nfs}).toString() != md5);
        md5 = valor(QStringLiteral("select NFS_MD5 from NOTAFISCAL where NFS_COD = ?"), {nfs}).toString();
        QCOMPARE(md5, digestNota(nfs));

        // Changed outside the program: the row no longer gives its digest.
        sql(QStringLiteral("update NOTAFISCAL set NFS_DES = 1 where NFS_COD = ?"), {nfs});
        // Both the note and its item are altered by SQL, so their rows no longer agree with the
        // digests that the previous save stored.
        sql(QStringLiteral("update NOTAFISCALITENS set NFI_QTD = 9 where NFI_NFS = ?"), {nfs});
        const QString itemMd5 =
            valor(QStringLiteral("select NFI_MD5 from NOTAFISCALITENS where NFI_NFS = ?"), {nfs}).toString();
        m_ds->nota.Refresh();
        QVERIFY(m_ds->nota.Locate(QStringLiteral("NFS_COD"), nfs));
        m_ds->nota.Edit();
        // The edit itself is ordinary and touches a field outside the digest. If the save
        // recomputed the digest it would be over NFS_DES = 1, while md5 was taken over 2, so the
        // comparison below would fail. Keeping the old digest is what leaves the outside change
        // detectable.
        nfTstSet(m_ds->nota, "NFS_OBS", QStringLiteral("ALTERADA"));
        QVERIFY(grava(TModo::tmAlteracao, 1).ok());
        QCOMPARE(valor(QStringLiteral("select NFS_MD5 from NOTAFISCAL where NFS_COD = ?"), {nfs}).toString(), md5);
        QCOMPARE(valor(QStringLiteral("select NFI_MD5 from NOTAFISCALITENS where NFI_NFS = ?"), {nfs}).toString(),
                 itemMd5);
    }

    // A paper consumer invoice waits for the fiscal printer to allow it; other models never ask.
    void nota02ComImpressoraEmLinha()
    {
        novaNota(kManual);
        nfTstSet(m_ds->nota, "NFS_NRO", 80);
        item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        // Counts the times the printer is asked. The callback refuses the first time, as 1 > 1 is
        // false, and allows from the second on. It holds the variable by reference, so the count
        // can be checked after each save.
        int perguntas = 0;
        MovNotaFiscalRules::Gravacao g;
        g.impressoraPermite = [&perguntas] { return ++perguntas > 1; };
        const Result<void> r = m_regras->Grava(m_ds->nota, m_ds->itens(), g);
        QVERIFY(!r.ok());
        // A refusal by the printer carries no message, so a caller that shows r.message() has to
        // expect an empty text. The note stays in insert and nothing is stored, which is why the
        // same call can simply be repeated below.
        QCOMPARE(r.message(), QString());
        QCOMPARE(m_ds->nota.State(), dsInsert);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 0);
        QVERIFY(m_regras->Grava(m_ds->nota, m_ds->itens(), g).ok());
        QCOMPARE(perguntas, 2);

        novaNota(kNfeNormal);
        item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        QVERIFY(m_regras->Grava(m_ds->nota, m_ds->itens(), g).ok());
        // Still 2: the NF-e was saved with the same callback and it was not called. The question
        // belongs to model 02 alone in this test.
        QCOMPARE(perguntas, 2);

        // Without the printer's answer a paper note is refused, not saved unasked.
        novaNota(kManual);
        nfTstSet(m_ds->nota, "NFS_NRO", 81);
        item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        // Empty braces give a Gravacao whose callback is not set. For a paper note that is a
        // programming error and so an exception, not a refused Result that a caller could
        // overlook. The count below shows that the exception came before anything was stored.
        QVERIFY_THROWS_EXCEPTION(ServicoAusente, m_regras->Grava(m_ds->nota, m_ds->itens(), {}));
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCAL where NFS_NRO = 81")).toInt(), 0);
    }

    // The database refusing the note (a model 02 number already used) leaves nothing written and
    // the note in edit with what was typed.
    void recusaDoBancoNaoGravaNada()
    {
        // Note 900 holds number 77 for the same issuer, so the save further down clashes in the
        // database and not in the rules. abre() then starts new data sets with this row already in
        // place.
        sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_DOP) values (900, ?, 77, 'S')"),
            {kManual});
        abre();
        novaNota(kManual);
        nfTstSet(m_ds->nota, "NFS_NRO", 77);
        nfTstSet(m_ds->nota, "NFS_MOV", 9);
        item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        const int j02 = contador(QStringLiteral("J02"));
        const Result<void> r = grava();
        QVERIFY(!r.ok());
        QVERIFY2(r.message().contains(QStringLiteral("Número da Nota Fiscal já Cadastrado!")), qPrintable(r.message()));
        // The state is dsEdit and not the dsInsert of a refusal by the rules, because the row had
        // already been posted to the data set when the database refused it. The typed number and
        // the item must still be there.
        QCOMPARE(m_ds->nota.State(), dsEdit);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_NRO"), QStringLiteral("77"));
        QCOMPARE(m_ds->itens().RecordCount(), 1);
        // The one note counted is number 900 from the start of the test. Items, movement link and
        // PAF count are written in the same unit of work as the note, so the refusal has to undo
        // all of them; each is checked separately here.
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALITENS")).toInt(), 0);
        QVERIFY(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 9")).isNull());
        QCOMPARE(contador(QStringLiteral("J02")), j02);
        // Corrected, the same note saves.
        nfTstSet(m_ds->nota, "NFS_NRO", 78);
        const Result<void> r2 = grava();
        QVERIFY2(r2.ok(), qPrintable(r2.message()));
        QCOMPARE(valor(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 9")).toInt(), 78);
    }

    // A note made from a DAV marks it invoiced with the note's code.
    void notaDoDav()
    {
        novaNota(kNfeNormal);
        item(QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(totais());
        const int nfs = m_ds->nota.FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
        // The third and fourth arguments land in parametro3 and parametro: "D" says that the note
        // comes from a DAV and "5" is its code. With both empty, as in the other tests, no DAV is
        // touched.
        QVERIFY(grava(TModo::tmInclusao, 0, QStringLiteral("D"), QStringLiteral("5")).ok());
        QCOMPARE(valor(QStringLiteral("select DAV_SIT from DOCUMENTOAUXILIARVENDA where DAV_COD = 5")).toString(),
                 QStringLiteral("F"));
        QCOMPARE(valor(QStringLiteral("select DAV_NTF from DOCUMENTOAUXILIARVENDA where DAV_COD = 5")).toInt(), nfs);
    }

    // --- taxes, look-ups and header fields ---

    // Registrations the tax rules read: Rio with its rates, abroad, a tax class with one state
    // rule, a substitution product, an imported one, two CSTs.
    void cadastrosTributarios()
    {
        // Rio's rate of 20 is what the tests expect in NFI_PIUD for a final consumer there.
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_ICM, EST_FCP) values ('RJ', 'RIO', 20, 2)"));
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('EX', 'EXTERIOR', 0)"));
        // Tax class 7 is given to product 1 alone. Products 2 and 3 have no class, so their
        // taxation comes from their own registration and shows the path taken without a rule by
        // state.
        sql(QStringLiteral("insert into TRIBUTACAO (TPC_COD, TPC_PIS, TPC_CFS, TPC_STP, TPC_STC) values (7, 1.65, 7.6, "
                           "'01', '01')"));
        // Simples: exits to non-contributors of São Paulo under CSOSN 101.
        sql(QStringLiteral("insert into TRIBUTACAOUF (TRU_TRI, TRU_DES, TRU_REG, TRU_NST, TRU_NAL) values (7, 'SP', "
                           "'1', '101', 0)"));
        // Normal regime: exits to non-contributors of São Paulo exempt (what an NFC-e must not read).
        sql(QStringLiteral("insert into TRIBUTACAOUF (TRU_TRI, TRU_DES, TRU_REG, TRU_NST, TRU_NAL) values (7, 'SP', "
                           "'3', '41', 0)"));
        sql(QStringLiteral("update PRODUTO set PRO_ORI = '0', PRO_TRI = 'T', PRO_ICM = 18, PRO_TPC = 7, PRO_VLR = 25, "
                           "PRO_UND = 'UN' where PRO_COD = 1"));
        // Product 2 is marked S, for tax substitution, and has national origin. Product 3 is taxed
        // normally but has origin 1, which makes it imported and leads to the 4 % rate between
        // states.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_ORI, PRO_TRI, PRO_ICM, PRO_VLR) values "
                           "(2, '000002', 'PNEU', '0', 'S', 18, 10)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_ORI, PRO_TRI, PRO_ICM, PRO_VLR) values "
                           "(3, '000003', 'RELOGIO', '1', 'T', 18, 10)"));
        // Two situations are registered so that cstDoModelo can tell an unknown code, 077, from a
        // known one that the NFC-e does not accept, 010.
        sql(QStringLiteral("insert into CST (CST_COD, CST_NOM, CST_REG) values ('000', 'TRIBUTADA', '3')"));
        sql(QStringLiteral("insert into CST (CST_COD, CST_NOM, CST_REG) values ('010', 'COM ST', '3')"));
        sql(QStringLiteral(
            "update OPERACAOCOMERCIAL set OPC_ICM = 'S', OPC_PIT = 'S', OPC_CFT = 'S', OPC_CFF = '6101', "
            "OPC_CFX = '7101', OPC_SIT = 'S' where OPC_COD = 1"));
        // Replaces the rules and data sets now that the registrations are in place. It discards a
        // note being edited, so this helper has to be called before novaNota().
        abre();
    }
    // The current item taken from product `produto` as the product look-up does.
    void itemDoProduto(int produto, int itensAntes = 0, bool escolhido = false)
    {
        // The item stays in insert, since AplicaTributacaoItem leaves an item in browse alone and
        // tests go on to read or change the row. The product must exist, because the optional is
        // dereferenced with no check. itensAntes is passed in and not counted, which lets a test
        // state a number of earlier items without creating them.
        m_ds->itens().Append();
        m_regras->AplicaProduto(m_ds->nota, m_ds->itens(), *m_regras->ProcuraProduto(produto), itensAntes, escolhido);
    }

    // The operation gives 5101, 6101 and 7101 for inside, outside and abroad. With erc at S the
    // reseller's form is used: 6101 becomes 6102. For a recipient without CNPJ in another state,
    // and with cfc at S, it goes on to 6108; without the resale form 6101 becomes 6107. Inside the
    // state and abroad the missing CNPJ makes no difference.
    void cfopDaOperacao_data()
    {
        QTest::addColumn<QString>("erc");
        QTest::addColumn<QString>("cfc");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cfop");
        QTest::newRow("revenda, sem CNPJ, outro estado") << "S"
                                                         << "S"
                                                         << "RJ"
                                                         << "CPF"
                                                         << "6108";
        QTest::newRow("revenda, CNPJ, outro estado") << "S"
                                                     << "S"
                                                     << "RJ"
                                                     << "CNPJ"
                                                     << "6102";
        QTest::newRow("sem CNPJ, sem a troca") << "S"
                                               << "N"
                                               << "RJ"
                                               << "CPF"
                                               << "6102";
        QTest::newRow("não revenda, sem CNPJ") << "N"
                                               << "S"
                                               << "RJ"
                                               << "CPF"
                                               << "6107";
        QTest::newRow("revenda, no estado") << "S"
                                            << "S"
                                            << "SP"
                                            << "CPF"
                                            << "5102";
        QTest::newRow("revenda, exterior") << "S"
                                           << "S"
                                           << "EX"
                                           << "CPF"
                                           << "7102";
        QTest::newRow("não revenda, no estado") << "N"
                                                << "S"
                                                << "SP"
                                                << "CPF"
                                                << "5101";
    }
    void cfopDaOperacao()
    {
        QFETCH(QString, erc);
        QFETCH(QString, cfc);
        QFETCH(QString, uf);
        QFETCH(QString, tipo);
        QFETCH(QString, cfop);
        sql(QStringLiteral("update OPERACAOCOMERCIAL set OPC_CFO = '5101', OPC_CFF = '6101', OPC_CFX = '7101' where "
                           "OPC_COD = 1"));
        novaNota(kNfeNormal);
        // The setting cfc is changed on the rules already open, so no new abre() is needed and the
        // note created above survives.
        m_regras->SetPropriedades(cfc, QString(), 1);
        nfTstSet(m_ds->nota, "DOF_ERC", erc);
        nfTstSet(m_ds->nota, "NFS_TPC", tipo);
        // The recipient's state is an argument here; the note's MUN_EST still holds the one from
        // novaNota().
        m_regras->AplicaCfopOperacao(m_ds->nota, uf, 1);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_CFO"), cfop);
    }

    // A return CFOP makes a normal note a return; a complementary note keeps its purpose.
    void finalidadePeloCfop()
    {
        // 1202 is the CFOP of a return, and applying it has to change the purpose from the default
        // 1 to 4. The purpose 2 set afterwards is the user's choice and applying the same CFOP
        // again must not overwrite it.
        sql(QStringLiteral("update OPERACAOCOMERCIAL set OPC_CFO = '1202' where OPC_COD = 1"));
        novaNota(kNfeNormal);
        m_regras->AplicaCfopOperacao(m_ds->nota, QStringLiteral("SP"), 1);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_FIN"), QStringLiteral("4"));
        nfTstSet(m_ds->nota, "NFS_FIN", QStringLiteral("2"));
        m_regras->AplicaCfopOperacao(m_ds->nota, QStringLiteral("SP"), 1);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_FIN"), QStringLiteral("2"));
    }

    // With a product under tax substitution the item leaves the note's CFOP: 6102 and 6108 both
    // lead to 6404, and 5102 leads to 5405. 5101 has no counterpart here and is copied as it is,
    // so the item always ends with some CFOP.
    void cfopDoItemComSubstituicao_data()
    {
        QTest::addColumn<QString>("cfopNota");
        QTest::addColumn<QString>("cfopItem");
        QTest::newRow("6108") << "6108"
                              << "6404";
        QTest::newRow("6102") << "6102"
                              << "6404";
        QTest::newRow("5102") << "5102"
                              << "5405";
        QTest::newRow("5101 fica") << "5101"
                                   << "5101";
    }
    void cfopDoItemComSubstituicao()
    {
        QFETCH(QString, cfopNota);
        QFETCH(QString, cfopItem);
        cadastrosTributarios();
        novaNota(kNfeNormal, QString::fromLatin1(kPessoa), cfopNota);
        itemDoProduto(2);
        QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_CFO"), cfopItem);
    }

    // The CST joins the product's origin and the situation: origin 1 with 00 gives 100, and with
    // the Simples code 101 gives 1101. Substitution gives 060 or 0500 with a rate of 0. The rule
    // of class 7 says 101 for São Paulo, but a non-contributor cannot use the credit, so 0102 is
    // expected. The share of the destination state depends on the issue date: 60 for 2017 and 100
    // for 2024.
    void tributacaoDoItem_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<int>("produto");
        QTest::addColumn<QString>("cliente"); // contributor 'S' or not 'N'
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QDate>("emissao");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("partilha");
        const QDate hoje(2024, 5, 2);
        QTest::newRow("normal, contribuinte de fora, importado") << kNfeNormal << 3 << "S"
                                                                 << "RJ"
                                                                 << "6102" << hoje << "100"
                                                                 << "4"
                                                                 << "";
        QTest::newRow("simples, contribuinte de fora, importado") << kNfeMe << 3 << "S"
                                                                  << "RJ"
                                                                  << "6102" << hoje << "1101"
                                                                  << "0"
                                                                  << "";
        QTest::newRow("simples, regra 101 a não contribuinte") << kNfeMe << 1 << "N"
                                                               << "SP"
                                                               << "5102" << hoje << "0102"
                                                               << "0"
                                                               << "";
        QTest::newRow("normal, substituição no estado") << kNfeNormal << 2 << "S"
                                                        << "SP"
                                                        << "5102" << hoje << "060"
                                                        << "0"
                                                        << "";
        QTest::newRow("simples, substituição no estado") << kNfeMe << 2 << "S"
                                                         << "SP"
                                                         << "5102" << hoje << "0500"
                                                         << "0"
                                                         << "";
        QTest::newRow("consumidor final de fora em 2017") << kNfeNormal << 3 << "N"
                                                          << "RJ"
                                                          << "6102" << QDate(2017, 3, 1) << "100"
                                                          << "4"
                                                          << "60";
        QTest::newRow("consumidor final de fora em 2019") << kNfeNormal << 3 << "N"
                                                          << "RJ"
                                                          << "6102" << hoje << "100"
                                                          << "4"
                                                          << "100";
        QTest::newRow("consumidor final com 5102") << kNfeNormal << 3 << "N"
                                                   << "SP"
                                                   << "5102" << hoje << "100"
                                                   << "18"
                                                   << "";
        QTest::newRow("NFC-e não lê a regra do estado") << kNfce << 1 << "N"
                                                        << "SP"
                                                        << "5102" << hoje << "000"
                                                        << "18"
                                                        << "";
    }
    void tributacaoDoItem()
    {
        QFETCH(int, documento);
        QFETCH(int, produto);
        QFETCH(QString, cliente);
        QFETCH(QString, uf);
        QFETCH(QString, cfop);
        QFETCH(QDate, emissao);
        QFETCH(QString, cst);
        QFETCH(QString, aliquota);
        QFETCH(QString, partilha);
        cadastrosTributarios();
        novaNota(documento, QString::fromLatin1(kPessoa), cfop);
        // These fields must be in the note before the product is applied, since the item's
        // taxation is decided at that moment from the recipient, the state, the date and the
        // operation. Changing them afterwards would not alter the item.
        nfTstSet(m_ds->nota, "CLI_ICM", cliente);
        nfTstSet(m_ds->nota, "MUN_EST", uf);
        nfTstSet(m_ds->nota, "NFS_DTE", emissao);
        // The three flags tell that the operation bears ICMS, PIS and COFINS. novaNota() does not
        // copy them from the operation, so they are set on the note itself.
        for (const char *c : {"OPC_ICM", "OPC_PIT", "OPC_CFT"})
            nfTstSet(m_ds->nota, c, QStringLiteral("S"));
        itemDoProduto(produto);
        QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_CST"), cst);
        QCOMPARE(nfTstValor(m_ds->itens(), "NFI_ICP"), TestSupport::money(aliquota));
        QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_PPAR"), partilha);
        // Where there is a share, the destination's rate must be the 20 registered for Rio by
        // cadastrosTributarios(). The origin's rate appears in NFI_ICP, as 4 for the imported
        // product.
        if (!partilha.isEmpty())
            QCOMPARE(nfTstValor(m_ds->itens(), "NFI_PIUD"), Currency(20));
        // The tax class's PIS of an exit.
        if (produto == 1)
            QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_STP"), QStringLiteral("01"));
    }

    // An item in browse is left as it is.
    void tributacaoSoNoItemEditado()
    {
        cadastrosTributarios();
        novaNota(kNfeNormal);
        // item() posts its row, so the item is in browse when the class is applied. Its CST 041
        // was given by hand; a rule that opened the row by itself would put another situation in
        // its place.
        item(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("041"));
        m_regras->AplicaTributacaoItem(m_ds->nota, m_ds->itens(), 7);
        QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_CST"), QStringLiteral("041"));
    }

    // IPI rate 10 on 123,44 keeps four decimals; a typed base rounds to cents.
    void camposDoIpi()
    {
        novaNota(kNfeNormal);
        TClientDataSet &i = m_ds->itens();
        i.Append();
        nfTstSet(i, "NFI_TOT", QVariant::fromValue(TestSupport::money(QStringLiteral("123.44"))));
        nfTstSet(i, "NFI_IPP", 10);
        // Leaving the rate field fills both the base and the value. The base comes from the item's
        // total, 123.44, and the value is 12.344 rounded to 12.34.
        MovNotaFiscalRules::SaiCampoTributo(i, MovNotaFiscalRules::CampoTributo::AliquotaIpi);
        QCOMPARE(nfTstValor(i, "NFI_IPB"), TestSupport::money(QStringLiteral("123.44")));
        // To cents, as the note writes it.
        QCOMPARE(nfTstValor(i, "NFI_IPV"), TestSupport::money(QStringLiteral("12.34")));
        // A base typed by the user takes the place of the total: 120 at 10 % gives 12. The field
        // left is passed as an argument, so the typed base is respected here and not replaced
        // again by NFI_TOT.
        nfTstSet(i, "NFI_IPB", 120);
        MovNotaFiscalRules::SaiCampoTributo(i, MovNotaFiscalRules::CampoTributo::BaseIpi);
        QCOMPARE(nfTstValor(i, "NFI_IPV"), Currency(12));
    }

    // Exits use the codes from 50 on and entries those below, so a code of an entry chosen on an
    // exit is moved up by 50: 03 becomes 53, 00 becomes 50 and 49 becomes 99. An entry keeps its
    // code. Situations 01 and 03, and their forms 51 and 53, carry no value, so the rate is
    // cleared; 00, 50 and 99 keep it.
    void situacaoDoIpi_data()
    {
        QTest::addColumn<QString>("sentido");
        QTest::addColumn<QString>("escolhida");
        QTest::addColumn<QString>("fica");
        QTest::addColumn<bool>("zera");
        QTest::newRow("saída 03 vira 53") << "S"
                                          << "03"
                                          << "53" << true;
        QTest::newRow("saída 00 vira 50") << "S"
                                          << "00"
                                          << "50" << false;
        QTest::newRow("saída 49 vira 99") << "S"
                                          << "49"
                                          << "99" << false;
        // The situations written without a value keep no rate, on entries as on exits.
        QTest::newRow("entrada 03 fica sem valor") << "E"
                                                   << "03"
                                                   << "03" << true;
        QTest::newRow("saída 01 vira 51 sem valor") << "S"
                                                    << "01"
                                                    << "51" << true;
        QTest::newRow("entrada 00 fica com valor") << "E"
                                                   << "00"
                                                   << "00" << false;
    }
    void situacaoDoIpi()
    {
        QFETCH(QString, sentido);
        QFETCH(QString, escolhida);
        QFETCH(QString, fica);
        QFETCH(bool, zera);
        novaNota(kNfeNormal);
        nfTstSet(m_ds->nota, "NFS_SEN", sentido);
        TClientDataSet &i = m_ds->itens();
        i.Append();
        // Rate and value start filled in. The cases that clear the rate would prove nothing on an
        // item where it was zero from the beginning.
        nfTstSet(i, "NFI_IPP", 10);
        nfTstSet(i, "NFI_IPV", 5);
        nfTstSet(i, "NFI_STI", escolhida);
        MovNotaFiscalRules::SituacaoIpi(m_ds->nota, i);
        QCOMPARE(nfTstTexto(i, "NFI_STI"), fica);
        QCOMPARE(nfTstValor(i, "NFI_IPP").isZero(), zera);
    }

    // For each situation, which of base, rate and value may be filled in. 01 allows the three and
    // 04 none, while 98 keeps just the base, 03 just the value, and 99 the rate and the value.
    void situacaoDoPis_data()
    {
        QTest::addColumn<QString>("cst");
        QTest::addColumn<bool>("base");
        QTest::addColumn<bool>("aliquota");
        QTest::addColumn<bool>("valor");
        QTest::newRow("01") << "01" << true << true << true;
        QTest::newRow("98") << "98" << true << false << false;
        QTest::newRow("99") << "99" << false << true << true;
        QTest::newRow("04") << "04" << false << false << false;
        QTest::newRow("03") << "03" << false << false << true;
    }
    void situacaoDoPis()
    {
        QFETCH(QString, cst);
        QFETCH(bool, base);
        QFETCH(bool, aliquota);
        QFETCH(bool, valor);
        novaNota(kNfeNormal);
        TClientDataSet &i = m_ds->itens();
        i.Append();
        // The three fields start at 7, so a field found at zero was cleared by the rule and one
        // still holding a value was spared.
        for (const char *c : {"NFI_PIB", "NFI_PIP", "NFI_PIV"})
            nfTstSet(i, c, 7);
        nfTstSet(i, "NFI_STP", cst);
        // The argument false selects the PIS fields, the ones checked below. The returned flags
        // and the cleared fields must agree: a field the user may not edit must not keep an old
        // value that would go out with the note.
        const auto e = MovNotaFiscalRules::SituacaoContribuicao(i, false);
        QCOMPARE(e.base, base);
        QCOMPARE(e.aliquota, aliquota);
        QCOMPARE(e.valor, valor);
        QCOMPARE(nfTstValor(i, "NFI_PIB").isZero(), !base);
        QCOMPARE(nfTstValor(i, "NFI_PIP").isZero(), !aliquota);
        QCOMPARE(nfTstValor(i, "NFI_PIV").isZero(), !valor);
    }

    // 010 is registered and accepted on the NF-e, yet refused on the NFC-e, so the model narrows
    // the list. 077 is refused even on the NF-e because it is not in the table.
    void cstDoModelo_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("NFC-e com 000") << kNfce << "000" << true;
        QTest::newRow("NFC-e com 010") << kNfce << "010" << false;
        QTest::newRow("NF-e com 010") << kNfeNormal << "010" << true;
        QTest::newRow("NF-e com código que não existe") << kNfeNormal << "077" << false;
    }
    void cstDoModelo()
    {
        QFETCH(int, documento);
        QFETCH(QString, cst);
        QFETCH(bool, aceito);
        cadastrosTributarios();
        novaNota(documento);
        m_ds->itens().Append();
        nfTstSet(m_ds->itens(), "NFI_CST", cst);
        QCOMPARE(m_regras->ValidaCst(m_ds->nota, m_ds->itens()), aceito);
    }

    // CSOSN 101, total 100,00, freight 10,00, discount 5,00 at 2,56 %: credit 2,69.
    void creditoDoItem()
    {
        novaNota(kNfeMe);
        TClientDataSet &i = m_ds->itens();
        // Freight and discount have to be in the row before CalculaItem, as they enter the base:
        // 100 + 10 - 5 = 105. At 2.56 % that is 2.688, rounded to 2.69. Without the freight the
        // credit would be 2.43, so the expected value tells the two formulas apart.
        i.Append();
        nfTstSet(i, "NFI_QTD", 1);
        nfTstSet(i, "NFI_VLR", 100);
        nfTstSet(i, "NFI_VLF", 10);
        nfTstSet(i, "NFI_DES", 5);
        nfTstSet(i, "NFI_CST", QStringLiteral("0101"));
        // Overrides on this note the issuer's registered 2.5. At that rate the same base would
        // give 2.625, so the credit must follow the rate held in the note.
        nfTstSet(m_ds->nota, "DOF_SFI", QVariant::fromValue(TestSupport::money(QStringLiteral("2.56"))));
        m_regras->CalculaItem(m_ds->nota, i);
        QCOMPARE(nfTstValor(i, "CREDICMS"), TestSupport::money(QStringLiteral("2.69")));
    }

    // Document 90 is found only when picked.
    void documento90()
    {
        // The municipality is given because the note's DOF_EST is derived from it. The document
        // inserted in documentoDaUltimaNota has none, as that test does not look at the state.
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SIT, DOF_MUN) values (90, '55', 'A', "
                           "3550308)"));
        // The second argument tells whether the code was typed, true, or picked from the list,
        // false. Typed, document 90 is treated as if it did not exist.
        QVERIFY(!m_regras->ProcuraDocumento(90, true).has_value());
        const auto escolhido = m_regras->ProcuraDocumento(90, false);
        QVERIFY(escolhido.has_value());
        novaNota(kNfce);
        // The value 2 differs from the default 1 of the NFC-e, so the check below can tell that
        // changing the document left NFS_TGN alone.
        nfTstSet(m_ds->nota, "NFS_TGN", QStringLiteral("2"));
        m_regras->AplicaDocumentoDigitado(m_ds->nota, *escolhido, false);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_DOF"), QStringLiteral("90"));
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_TGN"), QStringLiteral("2"));
        QCOMPARE(nfTstTexto(m_ds->nota, "DOF_EST"), QStringLiteral("SP"));
    }

    // The type follows from the document: 14 digits and 11 digits are checked by their check
    // digits, and a text that starts with a letter is foreign. Another length decides nothing, so
    // the type passed in, CNPJ in this test, is returned unchanged and without an error.
    void tipoDoDocumento_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("CNPJ") << "11222333000181"
                              << "CNPJ"
                              << "";
        QTest::newRow("CNPJ com dígitos errados") << "11222333000182"
                                                  << ""
                                                  << "CNPJ Incorreto. Favor Verificar !";
        QTest::newRow("CPF") << kPessoa << "CPF"
                             << "";
        QTest::newRow("estrangeiro") << "A12345"
                                     << "EX"
                                     << "";
        QTest::newRow("outro tamanho fica") << "1234567"
                                            << "CNPJ"
                                            << "";
    }
    void tipoDoDocumento()
    {
        QFETCH(QString, documento);
        QFETCH(QString, tipo);
        QFETCH(QString, mensagem);
        const Result<QString> r = MovNotaFiscalRules::TipoDocumento(documento, QStringLiteral("CNPJ"));
        QCOMPARE(r.message(), mensagem);
        // A refused document has a message and no type to read, so the value is taken after ok()
        // has been asked.
        if (r.ok())
            QCOMPARE(r.value(), tipo);
    }

    // A customer from another state takes the operation's out-of-state CFOP; blocked ones are not found.
    void clienteDeFora()
    {
        // Must come first: it ends in abre(), which would throw away the note created below.
        cadastrosTributarios();
        sql(QStringLiteral("insert into TRANSPORTADORA (TSP_COD, TSP_RAZ, TSP_INF, TSP_MUN) values (3, 'TRANSP', "
                           "'11444777000161', 3304557)"));
        sql(QStringLiteral("update CLIENTE set CLI_TSP = 3, CLI_ICM = 'S' where CLI_INF = ?"), {kOutra});
        novaNota(kNfeNormal, QString());
        // The item is added before the customer is known. It shows that applying the customer also
        // rewrites the items already in the note, not just the header and the items still to come.
        item(QStringLiteral("1"), QStringLiteral("10"));
        const auto c = m_regras->ProcuraCliente(QStringLiteral("CNPJ"), QString::fromLatin1(kOutra));
        QVERIFY(c.has_value());
        // One call has several effects that are checked below. The customer is in Rio, so the
        // operation's 6101 replaces 5102 in the note and in its item, and the customer's usual
        // carrier brings its name and, from its municipality, the state RJ.
        m_regras->AplicaCliente(m_ds->nota, m_ds->itens(), m_ds->parcelas(), *c, 1, QDate(2025, 1, 31));
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_CFO"), QStringLiteral("6101"));
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_TNM"), QStringLiteral("TRANSP"));
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_TUF"), QStringLiteral("RJ"));
        m_ds->itens().First();
        QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_CFO"), QStringLiteral("6101"));
        // The same customer was found a moment ago, so the block is the one thing that can make
        // the second look-up come back empty.
        sql(QStringLiteral("update CLIENTE set CLI_BLQ = 'S' where CLI_INF = ?"), {kOutra});
        QVERIFY(!m_regras->ProcuraCliente(QStringLiteral("CNPJ"), QString::fromLatin1(kOutra)).has_value());
    }

    // An unknown municipality clears the carrier's municipality, name and state.
    void municipioDoTransportador()
    {
        novaNota(kNfeNormal);
        // A known municipality is tried first so that the state is filled in. The unknown code
        // then has old values to clear; leaving RJ beside a wrong code would be the failure this
        // test looks for.
        nfTstSet(m_ds->nota, "NFS_TMU", 3304557);
        m_regras->ProcuraMunicipioTransportador(m_ds->nota);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_TUF"), QStringLiteral("RJ"));
        nfTstSet(m_ds->nota, "NFS_TMU", 1234567);
        m_regras->ProcuraMunicipioTransportador(m_ds->nota);
        for (const char *c : {"NFS_TMU", "NFS_TMN", "NFS_TUF"})
            QVERIFY(m_ds->nota.FieldByName(QLatin1String(c))->IsNull());
    }

    // A second product typed into a note of one posted item is not yet "DIVERSOS"; picked it is.
    void produtosDiversos_data()
    {
        QTest::addColumn<int>("antes");
        QTest::addColumn<bool>("escolhido");
        QTest::addColumn<QString>("marca");
        QTest::newRow("digitado, um antes") << 1 << false << "";
        QTest::newRow("escolhido, um antes") << 1 << true << "DIVERSOS";
        QTest::newRow("digitado, dois antes") << 2 << false << "DIVERSOS";
        QTest::newRow("escolhido, nenhum antes") << 0 << true << "";
    }
    void produtosDiversos()
    {
        QFETCH(int, antes);
        QFETCH(bool, escolhido);
        QFETCH(QString, marca);
        cadastrosTributarios();
        novaNota(kNfeNormal);
        itemDoProduto(1, antes, escolhido);
        QCOMPARE(nfTstTexto(m_ds->nota, "NFS_MAR"), marca);
        QCOMPARE(nfTstTexto(m_ds->itens(), "NFI_PN1"), QStringLiteral("CAMISA"));
        // The product costs 25 and no quantity is set by the test, so the total of 25 shows that
        // the new item starts with a quantity of 1 and is calculated at once.
        QCOMPARE(nfTstValor(m_ds->itens(), "NFI_TOT"), Currency(25));
    }

    // The column campo chooses the check to run, and valor is read accordingly: days from today
    // for saida, a document for transportador, a state for uf and embarque. Empty departure dates
    // and empty carrier documents are accepted. EX is valid for the carrier, in lower case too,
    // but not as the place of embarkation.
    void camposDoCabecalho_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        const QString saida = QStringLiteral("Data de saída não pode ser inferior a data de emissão");
        const QString doc = QStringLiteral("CNPJ/CPF incorreto, favor verificar!");
        const QString uf = QStringLiteral("UF inválida, favor verificar!");
        QTest::newRow("saída um dia antes") << "saida"
                                            << "-1" << saida;
        QTest::newRow("saída no mesmo dia") << "saida"
                                            << "0"
                                            << "";
        QTest::newRow("saída vazia") << "saida"
                                     << ""
                                     << "";
        QTest::newRow("transportador com 13 dígitos") << "transportador"
                                                      << "1234567890123" << doc;
        QTest::newRow("transportador CPF com pontos") << "transportador"
                                                      << "123.456.789-09"
                                                      << "";
        QTest::newRow("transportador vazio") << "transportador"
                                             << ""
                                             << "";
        QTest::newRow("embarque no exterior") << "embarque"
                                              << "EX" << uf;
        QTest::newRow("transportador no exterior") << "uf"
                                                   << "ex"
                                                   << "";
        QTest::newRow("estado que não existe") << "uf"
                                               << "ZZ" << uf;
    }
    void camposDoCabecalho()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        // The state EX has to be registered; without it the carrier's row would be refused as
        // unknown and the embarkation row would be refused for the wrong reason.
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM) values ('EX', 'EXTERIOR')"));
        Result<void> r;
        if (campo == QLatin1String("saida")) {
            novaNota(kNfeNormal);
            // An empty valor becomes a null date, which is different from an offset of 0, the same
            // day.
            nfTstSet(m_ds->nota, "NFS_DTS",
                     valor.isEmpty() ? QVariant() : QVariant(QDate::currentDate().addDays(valor.toInt())));
            r = MovNotaFiscalRules::ValidaSaida(m_ds->nota);
        } else if (campo == QLatin1String("transportador")) {
            r = MovNotaFiscalRules::ValidaDocumentoTransportador(valor);
        } else {
            // The second argument is true for the embarkation state and is what shuts out EX
            // there.
            r = m_regras->ValidaUF(valor, campo == QLatin1String("embarque"));
        }
        QCOMPARE(r.message(), mensagem);
    }

    // Letters become upper case, and the hyphen and the trailing space are dropped, so "abc-1d23 "
    // ends as the seven characters of the plate.
    void placa() { QCOMPARE(MovNotaFiscalRules::FiltraPlaca(QStringLiteral("abc-1d23 ")), QStringLiteral("ABC1D23")); }

    // The recipient's document as shown: masked only when its check digits are right.
    void documentoExibido()
    {
        struct Caso {
            const char *nome, *guardado, *exibido;
        };
        // A document stored with its mask is reduced to digits and masked again, so it comes out
        // the same and not masked twice. Wrong check digits leave the bare digits, a visible hint
        // that the number is not valid. The foreign one loses its letters and hyphen and shows
        // 123, since there is no mask for it.
        for (const Caso &c : {Caso{"valid CNPJ", "11222333000181", "11.222.333/0001-81"},
                              Caso{"valid CPF", "12345678909", "123.456.789-09"},
                              Caso{"CPF with wrong digits", "12345678900", "12345678900"},
                              Caso{"CNPJ stored with its mask", "11.222.333/0001-81", "11.222.333/0001-81"},
                              Caso{"foreign document", "AB-123", "123"}, Caso{"empty", "", ""}})
            QVERIFY2(MovNotaFiscalRules::DocumentoExibido(QString::fromLatin1(c.guardado))
                         == QString::fromLatin1(c.exibido),
                     c.nome);
    }

    // The model chooses the route: 55 cancels the NF-e, 65 cancels the NFC-e and 02 is annulled
    // locally. The limit of 168 hours is applied to model 55; the NFC-e row passes with 500 hours.
    // tipoPDV 1 refuses the cancellation whatever the age. A rota of -1 marks the refused rows.
    void anulacao_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<int>("horas");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("tipoPDV");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("rota");
        const QString prazo = QStringLiteral(
            "Permitido cancelamento da nota fiscal até 168 horas(7 dias) após a autorização de pelo sefaz!");
        const QString anulada = QStringLiteral("Nota fiscal já anulada, favor verificar!");
        QTest::newRow("NF-e a 168 h") << "55" << 168 << "A" << 0 << "" << int(RotaAnulacao::CancelaNFe);
        QTest::newRow("NF-e a 169 h") << "55" << 169 << "A" << 0 << prazo << -1;
        QTest::newRow("estação só de DAV") << "55" << 1 << "A" << 1
                                           << "Permitido cancelamento da nota fiscal "
                                              "somente pelo PAF ECF!"
                                           << -1;
        QTest::newRow("NFC-e") << "65" << 500 << "A" << 0 << "" << int(RotaAnulacao::CancelaNFCe);
        QTest::newRow("nota 02") << "02" << 0 << "A" << 0 << "" << int(RotaAnulacao::Anula);
        QTest::newRow("nota 02 já anulada") << "02" << 0 << "I" << 0 << anulada << -1;
    }
    void anulacao()
    {
        QFETCH(QString, modelo);
        QFETCH(int, horas);
        QFETCH(QString, situacao);
        QFETCH(int, tipoPDV);
        QFETCH(QString, mensagem);
        QFETCH(int, rota);
        const QDateTime agora(QDate(2025, 2, 10), QTime(12, 0));
        TClientDataSet &n = m_ds->nota;
        n.Append();
        nfTstSet(n, "NFS_MOD", modelo);
        nfTstSet(n, "NFS_SIT", situacao);
        // Goes back 59 minutes more than the stated hours. A note of 168 hours and 59 minutes must
        // still be accepted, so the age counts in whole hours, and the refusal starts when 169 are
        // complete.
        nfTstSet(n, "NFS_DHD", agora.addSecs(-qint64(horas) * 3600 - 59 * 60));
        const Result<RotaAnulacao> r = MovNotaFiscalRules::Anulacao(n, agora, tipoPDV);
        QCOMPARE(r.message(), mensagem);
        // A refused annulment has no route to read, so the value is looked at just on the accepted
        // rows.
        if (rota >= 0)
            QCOMPARE(int(r.value()), rota);
    }
    // "NF-e Situação": the reply read as the message shown, for both components.
    void mensagemSituacao_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("nfce");
        QTest::addColumn<bool>("erro");
        QTest::addColumn<QString>("mensagem");
        // Only the opening of the reply. The rows append the status, the reason and the closing
        // tag, so each case states just what makes it different.
        const QString ns =
            QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">");
        const QString autorizada =
            ns
            + QStringLiteral("<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><protNFe><infProt "
                             "Id=\"ID1\"><chNFe>1</chNFe><dhRecbto>2026-12-14T10:01:02-03:00</dhRecbto>"
                             "</infProt></protNFe></retConsSitNFe>");
        // An authorised reply joins the reason and the date of receipt, 2026-12-14T10:01:02 being
        // shown as 14/12/2026 10:01:02. The same reply goes through both components and must read
        // the same. The next row uses status 150 and leaves out the protocol's Id, so neither 100
        // nor the Id may be taken for granted.
        QTest::newRow("autorizada") << autorizada << false << false
                                    << "Autorizado o uso da NF-e em 14/12/2026 10:01:02!";
        QTest::newRow("autorizada NFC-e")
            << autorizada << true << false << "Autorizado o uso da NF-e em 14/12/2026 10:01:02!";
        QTest::newRow("autorizada sem Id no protocolo")
            << ns
                   + QStringLiteral("<cStat>150</cStat><xMotivo>Autorizado fora de prazo</xMotivo><protNFe><infProt>"
                                    "<chNFe>1</chNFe><dhRecbto>2026-12-01T08:00:00-03:00</dhRecbto></infProt></protNFe>"
                                    "</retConsSitNFe>")
            << false << false << "Autorizado fora de prazo em 01/12/2026 08:00:00!";
        // The first placeholder is the kind of event and the second its time of registration.
        // 110111 is the cancellation and 110110 the correction letter.
        const QString evento = QStringLiteral(
            "<procEventoNFe><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><tpEvento>%1</tpEvento>"
            "<dhRegEvento>%2</dhRegEvento></infEvento></retEvento></procEventoNFe>");
        // The letter comes first and the cancellation second, on different days, so the date in
        // the message shows which event was read: 15/12 for the NF-e, which looks for the
        // cancellation, and 14/12 for the NFC-e, which takes the first one.
        const QString cancelada =
            ns + QStringLiteral("<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>")
            + evento.arg(QStringLiteral("110110"), QStringLiteral("2026-12-14T11:00:00-03:00"))
            + evento.arg(QStringLiteral("110111"), QStringLiteral("2026-12-15T09:08:07-03:00"))
            + QStringLiteral("</retConsSitNFe>");
        // The letter registered first is passed over by the NF-e; the NFC-e reads the first event.
        QTest::newRow("cancelada depois de uma carta")
            << cancelada << false << false << "Cancelamento de NF-e homologado em 15/12/2026 09:08:07!";
        QTest::newRow("cancelada NFC-e") << cancelada << true << false
                                         << "Cancelamento de NF-e homologado em 14/12/2026 11:00:00!";
        // With no event there is no date to read, and the zero date of the original date type,
        // 30/12/1899, is printed. The message is still built, so a missing date does not hide that
        // the note is cancelled.
        QTest::newRow("cancelada sem evento nem data")
            << ns + QStringLiteral("<cStat>101</cStat><xMotivo>Cancelada</xMotivo></retConsSitNFe>") << false << false
            << "Cancelada em 30/12/1899 00:00:00!";
        // Status 135 is a registered event, and its reason does not say what happened to the note,
        // so the text is preceded by "Cancelamento de". The missing date is shown as in the row
        // above.
        QTest::newRow("evento") << ns
                                       + QStringLiteral("<cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
                                                        "</retConsSitNFe>")
                                << false << false << "Cancelamento de Evento registrado em 30/12/1899 00:00:00!";
        // A rejection carries no date, so the reason is shown alone with the exclamation mark.
        // Both components give the same text, but only the NFC-e flags it as an error.
        const QString rejeicao =
            ns + QStringLiteral("<cStat>217</cStat><xMotivo>NF-e não consta na base</xMotivo></retConsSitNFe>");
        QTest::newRow("rejeição") << rejeicao << false << false << "NF-e não consta na base!";
        QTest::newRow("rejeição NFC-e") << rejeicao << true << true << "NF-e não consta na base!";
        // With no reply the NF-e has a text of its own about the connection and is not flagged as
        // an error. The NFC-e builds its usual message from an empty reason, which leaves the lone
        // exclamation mark, and flags the error.
        QTest::newRow("sem resposta") << QString() << false << false
                                      << "Sem conexão com a Sefaz, verifique a conexão ou tente novamente!";
        QTest::newRow("sem resposta NFC-e") << QString() << true << true << "!";
    }
    void mensagemSituacao()
    {
        QFETCH(QString, resposta);
        QFETCH(bool, nfce);
        QFETCH(bool, erro);
        QFETCH(QString, mensagem);
        // The reply is passed as text, so no service or certificate takes part. The flag nfce
        // chooses between the two ways of reading it, and both results, text and error flag, are
        // compared because the rows show that they vary independently.
        const SituacaoNota s = MovNotaFiscalRules::MensagemSituacao(resposta, nfce);
        QCOMPARE(s.mensagem, mensagem);
        QCOMPARE(s.erro, erro);
    }
};

// Supplies the program's main for this class. The generated file included after it is needed
// because a class with Q_OBJECT is declared in a source file and not in a header; without it the
// test would not link.
PDV_TEST_GUILESS_MAIN(TstMovNotaFiscalRules)
#include "tst_movnotafiscal_rules.moc"
