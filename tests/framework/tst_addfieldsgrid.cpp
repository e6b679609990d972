// The extra-field editor on a small database: stored rows shown on opening, a joined table's
// checks and columns, TEL_FID written on closing, and the column chooser taking the rows back.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/addcoluna.h>
#include <framework/addfieldsgrid.h>
#include <framework/camposbanco.h>
#include <framework/dbgrid.h>
#include <schema/steplibrary.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <memory>

namespace {

class TFrmCadGrupo : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadGrupo(TFrmDM *dm) : TFrmCadastro(nullptr, dm, false)
    {
        setObjectName(QStringLiteral("FrmCadGrupo"));
        SQLCadastro = QStringLiteral("select GRU_COD, GRU_NOM, GRU_COR from GRUPO");
        CriaTela();
    }
    QString GetTabelaPadrao() override { return QStringLiteral("GRUPO"); }
};

const CampoEditor *campo(TFrmAddFieldsGrid &f, const QString &nome)
{
    const int i = f.Rules().IndiceCampo(nome);
    return i >= 0 ? &f.Rules().campos[i] : nullptr;
}

} // namespace

class TstAddFieldsGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    std::unique_ptr<TFrmDM> m_dm;

    std::unique_ptr<TFrmAddFieldsGrid> abre()
    {
        QHash<QString, QString> dic{{QStringLiteral("GRU_NOM"), QStringLiteral("Nome")}};
        static TDBGrid grid;
        grid.setObjectName(QStringLiteral("DBGPesquisa"));
        return std::make_unique<TFrmAddFieldsGrid>(nullptr, m_dm.get(), dic, &grid, QStringLiteral("TFrmCadGrupo"),
                                                   QStringLiteral("GRUPO"));
    }

    QByteArray telFid()
    {
        return TestSupport::valorSql(m_db->db(),
                                     QStringLiteral("select TEL_FID from TELA where TEL_FOR = 'TFrmCadGrupo' "
                                                    "and TEL_GRD = 'DBGPesquisa'"))
            .toString()
            .toLatin1();
    }

    // F3 on a field row, then a joined table typed into its panel.
    static void incluiTabela(TFrmAddFieldsGrid &f, const QString &campo, const QString &tabela, const QString &campos,
                             const QString &camposLigacao)
    {
        f.CDSCadastro->Locate(QStringLiteral("CAMPO"), campo);
        f.BtnAltera->click();
        QVERIFY(f.BtnIncluiTab->isEnabled());
        f.BtnIncluiTab->click();
        f.EdtTabela->setText(tabela);
        emit f.EdtTabela->editingFinished();
        f.EdtCampos->setText(campos);
        f.EdtCamposLigacao->setText(camposLigacao);
        f.BtnGravaTab->click();
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        for (const QString &sql : Schema::baseStatements())
            if (sql.contains(QLatin1String("CREATE TABLE TELA ")) || sql.contains(QLatin1String("GEN_TEL_COD")))
                m_db->db().executeImmediate(sql);
        FbDatabase &db = m_db->db();
        db.executeImmediate(QStringLiteral("create table COR (COR_COD integer not null primary key, COR_NOM varchar(30))"));
        db.executeImmediate(QStringLiteral("create table GRUPO (GRU_NOM varchar(30), GRU_COD integer not null primary key, "
                                           "GRU_OBS varchar(40), GRU_COR integer)"));
        db.executeImmediate(QStringLiteral("insert into COR values (1, 'AZUL')"));
        db.executeImmediate(QStringLiteral("insert into GRUPO values ('CAMISAS', 5, 'LINHA VERAO', 1)"));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_db->path());
        m_dm->pUsuarioSupervisor = true;
    }

    void init() { m_db->db().executeImmediate(QStringLiteral("delete from TELA")); }

    void abreComCamposDaTabela()
    {
        MessageRecorder recorder;
        auto f = abre();
        QCOMPARE(f->CDSCadastro->RecordCount(), 4);
        QCOMPARE(campo(*f, QStringLiteral("GRU_NOM"))->colunaAdd, 1);
        QCOMPARE(campo(*f, QStringLiteral("GRU_NOM"))->titulo, QStringLiteral("Nome"));
        QCOMPARE(campo(*f, QStringLiteral("GRU_OBS"))->colunaAdd, 0);
        QVERIFY(!f->BtnInclui->isEnabled());
        QVERIFY(!f->BtnExclui->isEnabled());
        QVERIFY(!f->BtnIncluiTab->isEnabled());   // only while a field row is edited
    }

    void tabelaRecusada_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("camposLigacao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("duas chaves contra uma") << "COR" << "GRU_COD;GRU_COR" << "COR_COD"
                                                << "Chaves incompatíveis. Favor verificar!";
        QTest::newRow("sem tabela") << "" << "GRU_COR" << "COR_COD" << "Favor informar a tabela de ligação!";
        QTest::newRow("sem campo") << "COR" << "" << "COR_COD" << "Favor informar o campo!";
        QTest::newRow("tabela que nao existe") << "COR_X" << "GRU_COR" << "COR_COD" << "";
        QTest::newRow("sem campo de ligacao") << "COR" << "GRU_COR" << "" << "Favor informar o campo de ligação!";
    }
    void tabelaRecusada()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, campos);
        QFETCH(QString, camposLigacao);
        QFETCH(QString, mensagem);
        MessageRecorder recorder;
        auto f = abre();
        incluiTabela(*f, QStringLiteral("GRU_OBS"), tabela, campos, camposLigacao);
        QCOMPARE(recorder.texts(MessageKind::Information),
                 mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QVERIFY(f->Rules().tabelas.isEmpty());
        QVERIFY(f->BtnGravaTab->isEnabled());   // still editing the joined row
        QVERIFY(!f->BtnGrava->isEnabled());
    }

    // A title and a joined table with one column: both written on closing and shown again on reopening.
    void tabelaLigadaGravadaEReaberta()
    {
        {
            MessageRecorder recorder;
            auto f = abre();
            incluiTabela(*f, QStringLiteral("GRU_OBS"), QStringLiteral("COR"), QStringLiteral("GRU_COR"),
                         QStringLiteral("COR_COD"));
            QCOMPARE(recorder.texts(MessageKind::Information), QStringList());
            QCOMPARE(f->Rules().tabelas.size(), 1);
            QCOMPARE(f->Rules().tabelas[0].alias, QStringLiteral("COR_ALIAS"));
            recorder.queueForm([](QDialog *d) {
                auto *p = qobject_cast<TFrmCamposBanco *>(d);
                p->Rules().visiveis = {ColunaItem{QStringLiteral("COR_NOM"), QString(), -1, false}};
                return int(QDialog::Accepted);
            });
            QVERIFY(f->BtnAddColuna->isEnabled());
            f->BtnAddColuna->click();
            QCOMPARE(f->Rules().tabelas[0].camposAdd, QStringLiteral("COR_NOM"));
            f->EdtTitulo->setText(QStringLiteral("Observação"));
            f->BtnGrava->click();
            const CampoEditor *obs = campo(*f, QStringLiteral("GRU_OBS"));
            QCOMPARE(obs->colunaAdd, 2);
            QCOMPARE(obs->titulo, QStringLiteral("Observação"));
            const CampoEditor *cor = campo(*f, QStringLiteral("COR_NOM"));
            QVERIFY(cor);
            QCOMPARE(cor->colunaAdd, 2);
            QCOMPARE(cor->aliasTab, QStringLiteral("COR_ALIAS"));
            QCOMPARE(f->CDSCadastro->RecordCount(), 5);
            f->close();
        }
        const TRootFieldsGrid root = GridFieldsJson::Le(telFid());
        QCOMPARE(root.tableLeft.size(), 1);
        QCOMPARE(root.tableLeft[0].left, QStringLiteral(" left outer join COR COR_ALIAS on COR_ALIAS.COR_COD = TAB_PRINCIPAL.GRU_COR"));
        QCOMPARE(root.tables.size(), 2);

        MessageRecorder recorder;
        auto f = abre();
        QCOMPARE(f->GrdTabela->rowCount(), 1);
        QCOMPARE(f->Rules().tabelas[0].camposAdd, QStringLiteral("COR_NOM"));
        QCOMPARE(campo(*f, QStringLiteral("GRU_OBS"))->colunaAdd, 3);
        QCOMPARE(campo(*f, QStringLiteral("GRU_OBS"))->titulo, QStringLiteral("Observação"));
        QCOMPARE(campo(*f, QStringLiteral("COR_NOM"))->colunaAdd, 3);
        QCOMPARE(campo(*f, QStringLiteral("COR_NOM"))->tabela, QStringLiteral("COR"));
    }

    void fechaSemMudancaGravaVazio()
    {
        {
            MessageRecorder recorder;
            auto f = abre();
            f->close();
        }
        QCOMPARE(telFid(), QByteArray("{\"tableLeft\":[],\"tables\":[]}"));
    }

    // The chooser's extra-field button opens the editor and takes its edited rows back.
    void seletorRecebeCamposEditados()
    {
        TFrmCadGrupo tela(m_dm.get());
        TFrmAddColuna seletor(&tela, m_dm.get(), tela.DBGPesquisa, QStringLiteral("GRUPO"));
        MessageRecorder recorder;
        recorder.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmAddFieldsGrid *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->CDSCadastro->Locate(QStringLiteral("CAMPO"), QStringLiteral("GRU_OBS"));
            f->BtnAltera->click();
            f->EdtTitulo->setText(QStringLiteral("Obs"));
            f->BtnGrava->click();
            return int(QDialog::Rejected);
        });
        QVERIFY(seletor.BtnCamposAdicionais->isEnabled());
        seletor.BtnCamposAdicionais->click();
        QCOMPARE(recorder.shown().size(), 1);
        const ColunaItem ultimo = seletor.Rules().visiveis.last();
        QCOMPARE(ultimo.nome, QStringLiteral("GRU_OBS"));
        QCOMPARE(ultimo.descricao, QStringLiteral("Obs"));
        QVERIFY(!telFid().isEmpty());
    }
};

PDV_TEST_MAIN(TstAddFieldsGrid)
#include "tst_addfieldsgrid.moc"
