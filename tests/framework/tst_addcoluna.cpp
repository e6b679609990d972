// The column chooser opened from "Colunas do grid", the column and table pickers on a small
// database, and a registration screen's grid query taking the stored extra fields.
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/addcoluna.h>
#include <framework/camposbanco.h>
#include <framework/colunasrules.h>
#include <framework/dbgrid.h>
#include <framework/listacolunas.h>
#include <schema/steplibrary.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <memory>

namespace {

// Provides a small registration screen over GRUPO, the subject of the grid tests below. Its class
// name and its grid's name are the key under which `gravaConfiguracao` stores extra fields, so
// renaming the class means changing that call and the count on TELA too.
class TFrmCadGrupoColuna : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadGrupoColuna(TFrmDM *dm) : TFrmCadastro(nullptr, dm, false)
    {
        setObjectName(QStringLiteral("FrmCadGrupo"));
        SQLCadastro = QStringLiteral("select GRU_COD, GRU_NOM, GRU_COR from GRUPO");
        // Runs after the query is set and before the screen is built, so stored extra fields are
        // part of the query by the time the records are opened. Any warning about them therefore
        // appears during construction.
        AplicaCamposGrid();
        CriaTela();
    }
    QString GetTabelaPadrao() override { return QStringLiteral("GRUPO"); }
};

// Keeps the order of the list, since the picker test compares positions as well as names.
QStringList nomes(const QList<ColunaItem> &l)
{
    QStringList out;
    for (const ColunaItem &c : l)
        out << c.nome;
    return out;
}

} // namespace

// Covers the column chooser, the two pickers and the extra grid fields on one small database made
// by `initTestCase`. The screens work through `m_dm`, while the tests prepare and inspect data
// through `m_db`. Only TELA, where layouts and extra fields are saved, is emptied between tests.
class TstAddColuna : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    // Connected to the file that `m_db` owns, and declared after it so that it is destroyed first.
    std::unique_ptr<TFrmDM> m_dm;

    // Stores two extra fields for the screen: GRU_OBS from GRUPO itself and COR_NOM from
    // `tabelaLigacao`, reached through GRU_COR. Passing a table that does not exist yields a
    // well-formed configuration that cannot be applied.
    void gravaConfiguracao(const QString &tabelaLigacao)
    {
        QList<CampoEditor> campos;
        CampoEditor obs;
        obs.campo = QStringLiteral("GRU_OBS");
        obs.tipoCampo = QStringLiteral("ftString");
        obs.tamanho = 40;
        obs.colunaAdd = 2;
        obs.titulo = QStringLiteral("Observação");
        obs.tabela = QStringLiteral("GRUPO");
        obs.aliasTab = QStringLiteral("ALIAS_TAB");
        // Copies type, size and `colunaAdd` from `obs`, so a later change to those values above
        // also affects this field. Only the name, title, table and alias differ.
        CampoEditor cor = obs;
        cor.campo = QStringLiteral("COR_NOM");
        cor.titulo = QStringLiteral("Cor");
        cor.tabela = tabelaLigacao;
        cor.aliasTab = GridFieldsJson::AliasTabela(tabelaLigacao);
        campos << obs << cor;
        // Joins GRU_COR to COR_COD. For the stored group, GRU_COR 1 finds color 1, and COR_NOM
        // gives AZUL. The alias must be the one given to `cor`, which is why both come from
        // `AliasTabela`.
        TabelaLigacaoEditor t{GridFieldsJson::AliasTabela(tabelaLigacao), QStringLiteral("GRU_COR"), tabelaLigacao,
                              QStringLiteral("COR_COD"), QStringLiteral("COR_NOM")};
        GravaTelFid(m_db->db(), QStringLiteral("TFrmCadGrupoColuna"), QStringLiteral("DBGPesquisa"),
                    GridFieldsJson::Escreve(MontaConfiguracao(campos, {t})));
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        // Takes from the full schema only the TELA table and its generator. The space after the
        // table name keeps out tables whose names merely begin with TELA.
        for (const QString &sql : Schema::baseStatements())
            if (sql.contains(QLatin1String("CREATE TABLE TELA ")) || sql.contains(QLatin1String("GEN_TEL_COD")))
                m_db->db().executeImmediate(sql);
        FbDatabase &db = m_db->db();
        db.executeImmediate(QStringLiteral("create table COR (COR_COD integer not null primary key, COR_NOM varchar(30))"));
        // The key is deliberately the second column. `pickerChavePrimeiro` could not tell
        // key-first order from table order if GRU_COD came first.
        db.executeImmediate(QStringLiteral("create table GRUPO (GRU_NOM varchar(30), GRU_COD integer not null primary key, "
                                           "GRU_OBS varchar(40), GRU_COR integer)"));
        db.executeImmediate(QStringLiteral("insert into COR values (1, 'AZUL')"));
        // Values go by position, so they follow the column order of the table above: name, key,
        // note, color.
        db.executeImmediate(QStringLiteral("insert into GRUPO values ('CAMISAS', 5, 'LINHA VERAO', 1)"));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_db->path());
        m_dm->pUsuarioSupervisor = true;   // may arrange grids
    }

    // A layout or configuration saved by one test would otherwise shape the next screen's grid,
    // and the count of exactly one saved row could not hold.
    void init() { m_db->db().executeImmediate(QStringLiteral("delete from TELA")); }

    // "Colunas do grid" opens the chooser; its movers run through the dialog's buttons.
    void seletorPeloMenuDoGrid()
    {
        TFrmCadGrupoColuna tela(m_dm.get());
        MessageRecorder recorder;
        // Must be queued before the menu action, which opens the dialog and runs this handler
        // while it is open.
        recorder.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmAddColuna *>(d);
            ListaColunasWidget *l = f->Listas;
            // QVERIFY cannot be used in a lambda that returns a value. A failed check returns
            // Rejected instead, which leaves the grid with its three columns and makes the final
            // comparison fail.
            if (l->LstColunaGrid->count() != 3 || l->BtnAdiciona->isEnabled())
                return int(QDialog::Rejected);
            l->BtnRemoveTodos->click();   // keeps the first column
            // With one column left both remove buttons are disabled, so the grid can never be left
            // without columns.
            if (l->LstColunaGrid->count() != 1 || l->BtnRemove->isEnabled() || l->BtnRemoveTodos->isEnabled())
                return int(QDialog::Rejected);
            // GRU_COD stayed on the grid, leaving GRU_NOM at row 0 and GRU_COR at row 1 here.
            // Adding GRU_COR puts it at row 1 of the grid list, and moving it up gives GRU_COR,
            // GRU_COD.
            l->LstDisponivel->setCurrentRow(1);   // GRU_COR
            l->BtnAdiciona->click();
            l->LstColunaGrid->setCurrentRow(1);
            l->BtnSobe->click();
            return int(QDialog::Accepted);
        });
        tela.show();
        tela.DBGPesquisa->setFocus();
        tela.PopColuna->trigger();
        // Proves that the dialog did open; without it the handler above would never have run.
        QCOMPARE(recorder.shown().size(), 1);
        QStringList campos;
        for (const TColumn &c : tela.DBGPesquisa->Columns())
            campos << c.FieldName;
        QCOMPARE(campos, (QStringList{QStringLiteral("GRU_COR"), QStringLiteral("GRU_COD")}));
    }

    // Two tills' modules in one process: the screen reads its records, its layout and its rights
    // from the module it was given, not from the newest one (here never connected).
    void telaLeOModuloQueRecebeu()
    {
        TFrmDM outro(*TSistema::GetInstance());
        {
            TFrmCadGrupoColuna tela(m_dm.get());
            QCOMPARE(tela.Modulo(), m_dm.get());
            QVERIFY(tela.CDSCadastro->Active());
            QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("GRU_NOM"))->AsString(), QStringLiteral("CAMISAS"));
            QVERIFY(tela.PopColuna->isEnabled());
            tela.show();
            tela.close();
        }
        // Read after the block has closed and destroyed the screen. `init` emptied TELA, so the
        // single row is this screen's layout, written to the database of the module it received.
        QCOMPARE(TestSupport::valorSql(m_db->db(), QStringLiteral("select count(*) from TELA where TEL_FOR = "
                                                                  "'TFrmCadGrupoColuna'"))
                     .toInt(),
                 1);
    }

    // The dialog is closed with Rejected and the grid must keep its number of columns.
    void seletorCanceladoNaoMudaGrid()
    {
        TFrmCadGrupoColuna tela(m_dm.get());
        MessageRecorder recorder;
        recorder.queueForm(int(QDialog::Rejected));
        const int antes = tela.DBGPesquisa->ColumnCount();
        tela.PopColuna->trigger();
        QCOMPARE(tela.DBGPesquisa->ColumnCount(), antes);
    }

    // The fields are asked for as GRU_NOM;GRU_COD, but the key is moved to the front, and
    // `GetCamposAdicionado` returns that new order.
    void pickerChavePrimeiro()
    {
        TFrmCamposBanco picker(nullptr, m_dm.get(), QStringLiteral("GRUPO"), QStringLiteral("GRU_NOM;GRU_COD"));
        QCOMPARE(nomes(picker.Rules().visiveis), (QStringList{QStringLiteral("GRU_COD"), QStringLiteral("GRU_NOM")}));
        QVERIFY(picker.Rules().visiveis.first().chave);
        QStringList outros = nomes(picker.Rules().disponiveis);
        // Only which fields are available matters here, so they are sorted to keep their order out
        // of the comparison.
        outros.sort();
        QCOMPARE(outros, (QStringList{QStringLiteral("GRU_COR"), QStringLiteral("GRU_OBS")}));
        QCOMPARE(picker.GetCamposAdicionado(), QStringLiteral("GRU_COD;GRU_NOM"));
        // Unlike the grid's chooser, this picker may end up empty: no first column is kept, and
        // the result is an empty string.
        picker.Listas->BtnRemoveTodos->click();
        QCOMPARE(picker.GetCamposAdicionado(), QString());
        QVERIFY(!picker.Listas->BtnRemove->isEnabled());
    }

    void pickerDeTabelas()
    {
        TFrmPesTabelaBanco pes(nullptr, m_dm.get(), QStringLiteral("GRUPO"));
        QStringList tabelas;
        // Firebird pads the names in its system tables with spaces, so they are trimmed before
        // being compared.
        for (pes.CDSCadastro->First(); !pes.CDSCadastro->Eof(); pes.CDSCadastro->Next())
            tabelas << pes.CDSCadastro->FieldByName(QStringLiteral("TABELA"))->AsString().trimmed();
        QVERIFY(tabelas.contains(QStringLiteral("COR")));
        // The table the picker was opened for is left out of its own list, as are Firebird's
        // system tables.
        QVERIFY(!tabelas.contains(QStringLiteral("GRUPO")));
        QVERIFY(!tabelas.contains(QStringLiteral("RDB$RELATIONS")));
    }

    void camposGrid_data()
    {
        QTest::addColumn<QString>("tabelaLigacao");
        QTest::addColumn<bool>("aplica");
        QTest::newRow("tabela existente") << "COR" << true;
        QTest::newRow("tabela que nao existe") << "COR_X" << false;
    }
    // The stored extra fields wrap the screen's query; a configuration naming no real table is
    // refused with a message and leaves the query as it was.
    void camposGrid()
    {
        QFETCH(QString, tabelaLigacao);
        QFETCH(bool, aplica);
        // Stored before the screen is constructed, because the constructor is what reads it. The
        // recorder is created before the screen for the same reason: the warning appears during
        // construction.
        gravaConfiguracao(tabelaLigacao);
        MessageRecorder recorder;
        TFrmCadGrupoColuna tela(m_dm.get());
        // The name TAB_PRINCIPAL appears in the query only once it has been wrapped, as the
        // screen's own select does not contain it.
        QCOMPARE(tela.DspCadastro->SQL().contains(QLatin1String("TAB_PRINCIPAL")), aplica);
        QCOMPARE(recorder.texts(MessageKind::Warning).size(), aplica ? 0 : 1);
        // The refused configuration adds no fields, so the checks below would have nothing to look
        // up.
        if (!aplica)
            return;
        QVERIFY(tela.CDSCadastro->Active());
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("GRU_OBS"))->DisplayLabel(), QStringLiteral("Observação"));
        // The value comes from the joined table: group 5 has GRU_COR 1, which is AZUL in COR.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("COR_NOM"))->AsString(), QStringLiteral("AZUL"));
    }
};

PDV_TEST_MAIN(TstAddColuna)
#include "tst_addcoluna.moc"
