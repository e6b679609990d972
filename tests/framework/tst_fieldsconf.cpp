// Extra grid columns from TELA.TEL_FID applied to a grid's query, on a small database.
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/fbdatabase.h>
#include <framework/fieldsconf.h>

#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <memory>

namespace {

// GRU_OBS is not selected here, so it can reach the grid only through the extra join back to
// GRUPO.
const char *kInner = "select GRU_COD, GRU_NOM, GRU_COR from GRUPO";

// Builds the JSON text stored in TEL_FID. The defaults describe a valid configuration, and each
// argument lets a test spoil a single part of it.
QByteArray configuracao(const QString &tabelaLigacao = QStringLiteral("COR"), const QString &left = QString(),
                        const QString &campoJunto = QStringLiteral("COR_NOM"), const QString &campos = QStringLiteral("GRU_COR"))
{
    TRootFieldsGrid root;
    TTableLeftClass l;
    l.campos = campos;
    l.camposADD = campoJunto;
    l.camposLigacao = QStringLiteral("COR_COD");
    l.tabelaLigacao = tabelaLigacao;
    // Only a null left has the join text derived from the keys. Any other string, even an empty
    // one, is stored as given, which lets a test save a join that disagrees with the key fields.
    l.left = left.isNull() ? GridFieldsJson::MontaLeft(tabelaLigacao, GridFieldsJson::AliasTabela(tabelaLigacao),
                                                       {campos}, {QStringLiteral("COR_COD")})
                           : left;
    root.tableLeft << l;
    // This entry refers to the main table a second time under ALIAS_TAB, which is how a column
    // missing from the inner query is added.
    TTableClass principal{QStringLiteral("ALIAS_TAB"),
                          {TFieldsClass{QStringLiteral("ftString"), QStringLiteral("Observação"), 0,
                                        QStringLiteral("GRU_OBS"), 40, QString()}},
                          QStringLiteral("GRUPO")};
    // The alias is derived from the same table name as the join above, so the field and its join
    // refer to one alias.
    TTableClass cor{GridFieldsJson::AliasTabela(tabelaLigacao),
                    {TFieldsClass{QStringLiteral("ftString"), QStringLiteral("Cor"), 0, campoJunto, 30, QString()}},
                    tabelaLigacao};
    root.tables << principal << cor;
    return GridFieldsJson::Escreve(root);
}

} // namespace

class TstFieldsConf : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

    // Leaves exactly one row in TELA. Without the delete, a configuration from an earlier test
    // would still match the same screen and grid. The text goes in as a parameter, so its quotes
    // need no escaping.
    void grava(const QString &fid)
    {
        m_db->db().executeImmediate(QStringLiteral("delete from TELA"));
        TestSupport::executaSql(
            m_db->db(),
            QStringLiteral("insert into TELA (TEL_FOR, TEL_GRD, TEL_FID) values ('TFrmCadGrupo', 'DBGPesquisa', ?)"),
            {fid});
    }

private slots:
    // Runs once for the whole class, so the tables and rows are shared; the tests change only
    // TELA. The GRUPO row has GRU_COR 1, which matches the COR row AZUL.
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        FbDatabase &db = m_db->db();
        db.executeImmediate(QStringLiteral("create table COR (COR_COD integer not null primary key, COR_NOM varchar(30))"));
        db.executeImmediate(QStringLiteral("create table GRUPO (GRU_COD integer not null primary key, GRU_NOM varchar(30), "
                                           "GRU_OBS varchar(40), GRU_COR integer)"));
        db.executeImmediate(QStringLiteral("create table TELA (TEL_FOR varchar(100), TEL_GRD varchar(100), "
                                           "TEL_FID blob sub_type 1)"));
        db.executeImmediate(QStringLiteral("insert into COR values (1, 'AZUL')"));
        db.executeImmediate(QStringLiteral("insert into GRUPO values (5, 'CAMISAS', 'LINHA VERÃO', 1)"));
    }

    void comandoMontadoEAbre()
    {
        grava(QString::fromLatin1(configuracao()));
        TDataSetProvider provider(m_db->db(), QString::fromLatin1(kInner));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        TConfFields conf(m_db->db());
        // The screen and grid names must equal the TEL_FOR and TEL_GRD values that grava inserts,
        // since they identify the stored configuration.
        conf.FNameTela = QStringLiteral("TFrmCadGrupo");
        conf.FGrid = QStringLiteral("DBGPesquisa");
        conf.FTableDefault = QStringLiteral("GRUPO");
        conf.FDataSet = &cds;
        // An empty result means the columns were applied; a refusal comes back as text.
        QCOMPARE(conf.AddFieldsGrid(), QString());
        // The whole command is compared, including the carriage returns and blanks. The original
        // select becomes the derived table TAB_PRINCIPAL, so its own text stays untouched, and the
        // joins hang on its columns. ALIAS_TAB joins on GRU_COD, the primary key, so it cannot
        // multiply rows.
        QCOMPARE(provider.SQL(),
                 QStringLiteral("select TAB_PRINCIPAL.* \r,ALIAS_TAB.GRU_OBS,COR_ALIAS.COR_NOM \rfrom (\r"
                                "select GRU_COD, GRU_NOM, GRU_COR from GRUPO) as TAB_PRINCIPAL\r"
                                "left outer join GRUPO ALIAS_TAB on ALIAS_TAB.GRU_COD = TAB_PRINCIPAL.GRU_COD "
                                " left outer join COR COR_ALIAS on COR_ALIAS.COR_COD = TAB_PRINCIPAL.GRU_COR\r"));
        // The fields exist before Open, with the label taken from the configuration, so they are
        // created by AddFieldsGrid and not by the query result.
        QVERIFY(cds.FindField(QStringLiteral("COR_NOM")));
        QCOMPARE(cds.FindField(QStringLiteral("GRU_OBS"))->DisplayLabel(), QStringLiteral("Observação"));
        cds.Open();
        QCOMPARE(cds.RecordCount(), 1);
        // The value proves the join: GRUPO 5 has GRU_COR 1, and COR_COD 1 is AZUL.
        QCOMPARE(cds.FieldByName(QStringLiteral("COR_NOM"))->AsString(), QStringLiteral("AZUL"));
    }

    void nadaAplicado_data()
    {
        QTest::addColumn<QString>("fid");
        QTest::addColumn<QString>("mensagem");
        // Missing or blank text is a grid without extra columns, not an error, so the message
        // stays empty. The rows after these name something the database lacks, and their message
        // must quote that name.
        QTest::newRow("vazio") << QString() << QString();
        QTest::newRow("só brancos") << QStringLiteral("   ") << QString();
        QTest::newRow("tabela inexistente") << QString::fromLatin1(configuracao(QStringLiteral("NAOEXISTE")))
                                            << QStringLiteral("tabela NAOEXISTE");
        // The field name carries SQL text. It is looked up whole as a column name, is not found,
        // and is quoted back in the message.
        QTest::newRow("coluna inexistente") << QString::fromLatin1(configuracao(QStringLiteral("COR"), QString(),
                                                                                QStringLiteral("COR_NOM) from RDB$DATABASE --")))
                                            << QStringLiteral("campo COR_NOM) from");
        // Here the missing name is the key on the main table's side of the join, so the displayed
        // columns are not the only ones checked.
        QTest::newRow("chave inexistente") << QString::fromLatin1(configuracao(QStringLiteral("COR"), QString(),
                                                                               QStringLiteral("COR_NOM"), QStringLiteral("GRU_XXX")))
                                           << QStringLiteral("campo GRU_XXX");
    }
    void nadaAplicado()
    {
        QFETCH(QString, fid);
        QFETCH(QString, mensagem);
        grava(fid);
        TDataSetProvider provider(m_db->db(), QString::fromLatin1(kInner));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        TConfFields conf(m_db->db());
        conf.FNameTela = QStringLiteral("TFrmCadGrupo");
        conf.FGrid = QStringLiteral("DBGPesquisa");
        conf.FTableDefault = QStringLiteral("GRUPO");
        conf.FDataSet = &cds;
        const QString r = conf.AddFieldsGrid();
        // With no message expected the result must be empty. Otherwise a fragment is enough, and
        // the actual text is printed on failure.
        QVERIFY2(mensagem.isEmpty() ? r.isEmpty() : r.contains(mensagem), qPrintable(r));
        // When nothing is applied, the provider keeps its original command and the dataset gains
        // no fields, so no half-applied state is left behind.
        QCOMPARE(provider.SQL(), QString::fromLatin1(kInner));
        QCOMPARE(cds.FieldCount(), 0);
    }

    void juncaoGravadaNuncaEntraNoComando()
    {
        // The stored join text contradicts the key fields saved beside it, which shows which of
        // the two the command is built from.
        grava(QString::fromLatin1(configuracao(QStringLiteral("COR"),
                                               QStringLiteral(" left outer join COR COR_ALIAS on 1=1; delete from GRUPO"))));
        TDataSetProvider provider(m_db->db(), QString::fromLatin1(kInner));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        TConfFields conf(m_db->db());
        conf.FNameTela = QStringLiteral("TFrmCadGrupo");
        conf.FGrid = QStringLiteral("DBGPesquisa");
        conf.FTableDefault = QStringLiteral("GRUPO");
        conf.FDataSet = &cds;
        QCOMPARE(conf.AddFieldsGrid(), QString());
        QVERIFY(!provider.SQL().contains(QStringLiteral("delete")));
        // The condition comes from the stored key names, GRU_COR and COR_COD, and the saved join
        // text is ignored.
        QVERIFY(provider.SQL().contains(QStringLiteral("COR_ALIAS.COR_COD = TAB_PRINCIPAL.GRU_COR")));
    }

    void textoQueNaoEObjeto()
    {
        // This is well-formed JSON with an array at its root. Unlike a blank text or an unknown
        // name, it raises an exception instead of returning a message.
        grava(QStringLiteral("[1,2]"));
        TDataSetProvider provider(m_db->db(), QString::fromLatin1(kInner));
        TClientDataSet cds;
        cds.SetProvider(&provider);
        TConfFields conf(m_db->db());
        conf.FNameTela = QStringLiteral("TFrmCadGrupo");
        conf.FGrid = QStringLiteral("DBGPesquisa");
        conf.FTableDefault = QStringLiteral("GRUPO");
        conf.FDataSet = &cds;
        try {
            conf.AddFieldsGrid();
            QFAIL("no error");
        } catch (const EConvertError &e) {
            QCOMPARE(e.message(), QStringLiteral("The input value is not a valid Object"));
        }
    }

    void jsonIdaEVolta()
    {
        const QByteArray json = configuracao();
        // The byte 0xC3 starts both ç and ã in UTF-8, so its absence shows that no raw accent was
        // written.
        QVERIFY(!json.contains("\xc3"));
        QVERIFY(json.contains("Observa\\u00E7\\u00E3o"));
        const TRootFieldsGrid root = GridFieldsJson::Le(json);
        QCOMPARE(root.tables.size(), 2);
        QCOMPARE(root.tables[0].fields[0].displayLabel, QStringLiteral("Observação"));
        // Writing what was read must give identical bytes, which also fixes the key order and the
        // form of the escapes.
        QCOMPARE(GridFieldsJson::Escreve(root), json);
    }
};

PDV_TEST_MAIN(TstFieldsConf)
#include "tst_fieldsconf.moc"
