// A colour registration built on the registration base, on an embedded database: search while
// typing, quick filter, include/change/delete/save/cancel with rights, grid layouts per user
// in TELA, sorting by title and the spreadsheet export.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <framework/cadastro.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <schema/steplibrary.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>

// The sample screen: colours.
class TFrmCadCor : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadCor(TFrmDM *dm, QWidget *owner = nullptr, bool modal = false, const QString &where = QString(),
                        CadastroRules::Permissao permissao = {})
        : TFrmCadastro(owner, dm, modal, QString(), QString(), where, QString(), std::move(permissao))
    {
        setObjectName(QStringLiteral("FrmCadCor"));
        setWindowTitle(QStringLiteral("Cadastro de Cores"));
        SQLCadastro = QStringLiteral("Select COR.*, case COR_SIT when 'A' then 'Ativo' else 'Inativo' end as SITUACAO "
                                     "from COR");
        CDSCadastro->AddField(QStringLiteral("COR_COD"), ftInteger)->SetDisplayLabel(QStringLiteral("Código"));
        CDSCadastro->FieldByName(QStringLiteral("COR_COD"))->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        CDSCadastro->AddField(QStringLiteral("COR_NOM"), ftString, 30, true)->SetDisplayLabel(QStringLiteral("Descrição"));
        CDSCadastro->AddField(QStringLiteral("COR_SIT"), ftString, 1)->SetDisplayLabel(QStringLiteral("Sit."));
        CDSCadastro->AddField(QStringLiteral("SITUACAO"), ftString, 7)->SetDisplayLabel(QStringLiteral("Situação"));
        auto *layout = new QVBoxLayout(TabCadastro);
        for (const char *campo : {"COR_COD", "COR_NOM", "COR_SIT"}) {
            auto *edit = new TDBEdit(TabCadastro);
            edit->setObjectName(QStringLiteral("DBE") + QLatin1String(campo));
            edit->SetDataSource(CDSCadastro);
            edit->SetDataField(QLatin1String(campo));
            layout->addWidget(edit);
        }
        CriaTela();
    }
    TDBEdit *editor(const char *campo) { return findChild<TDBEdit *>(QStringLiteral("DBE") + QLatin1String(campo)); }
};

using TestSupport::valorSql;

namespace {

QStringList campos(TDBGrid *grid)
{
    QStringList out;
    for (const TColumn &c : grid->Columns())
        out << c.FieldName;
    return out;
}

} // namespace

class TstCadastro : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    std::unique_ptr<TFrmDM> m_dm;

    void usuario(int codigo, const char *arruma, const char *exporta = "S")
    {
        TSQLQuery &q = m_dm->QryAcesso();
        q.SetCommandText(QStringLiteral("select cast(%1 as integer) as USU_COL, cast('%2' as char(1)) as USU_CTP, "
                                        "cast('%3' as char(1)) as USU_EXEL from RDB$DATABASE")
                             .arg(codigo)
                             .arg(QLatin1String(arruma), QLatin1String(exporta)));
        q.Open();
    }

    std::unique_ptr<TFrmCadCor> abre(CadastroRules::Permissao permissao = {})
    {
        auto tela = std::make_unique<TFrmCadCor>(m_dm.get(), nullptr, false, QString(), std::move(permissao));
        tela->show();
        return tela;
    }

public slots:
    // Exports open no spreadsheet program during the tests.
    void abreArquivo(const QUrl &) {}

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        for (const QString &sql : Schema::baseStatements())
            if (sql.contains(QLatin1String("CREATE TABLE TELA ")) || sql.contains(QLatin1String("GEN_TEL_COD")))
                m_db->db().executeImmediate(sql);
        m_db->db().executeImmediate(QStringLiteral(
            "CREATE TABLE COR (COR_COD INTEGER NOT NULL PRIMARY KEY, COR_NOM VARCHAR(30) NOT NULL, COR_SIT CHAR(1))"));
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_db->path());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abreArquivo");
    }

    void init()
    {
        m_db->db().executeImmediate(QStringLiteral("DELETE FROM COR"));
        m_db->db().executeImmediate(QStringLiteral("DELETE FROM TELA"));
        int cod = 1;
        for (const char *nome : {"AZUL", "ABACATE", "CINZA JOIA", "JOIA", "VERDE"})
            m_db->db().executeImmediate(
                QStringLiteral("INSERT INTO COR VALUES (%1, '%2', 'A')").arg(cod++).arg(QLatin1String(nome)));
        usuario(5, "S");
        m_dm->pUsuarioSupervisor = false;
    }

    void pesquisaEnquantoDigita()
    {
        MessageRecorder recorder;
        auto tela = abre();
        QCOMPARE(tela->CDSCadastro->RecordCount(), 5);
        emit tela->DBGPesquisa->titleClicked(1);
        QCOMPARE(tela->BuscaCampo, QStringLiteral("COR_NOM"));
        for (char c : {'a', 'b', 'c'})
            QTest::keyClick(tela->DBGPesquisa, c);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cores - [ Descrição: ABC ]"));
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("COR_NOM"))->AsString(), QStringLiteral("AZUL"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_Backspace);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cores - [ Descrição: AB ]"));
        QTest::keyClick(tela->DBGPesquisa, Qt::Key_Left);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cores"));

        // "%" starts the quick filter; a character that leaves no row is dropped again.
        for (char c : {'%', 'j', 'o', 'x'})
            QTest::keyClick(tela->DBGPesquisa, c);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 2);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cores Filtro Descrição: JO"));
        QVERIFY(!tela->BtnFiltro->isVisible());
        QVERIFY(tela->BtnFiltroDesativa->isVisible());
        tela->BtnFiltroDesativa->click();
        QCOMPARE(tela->CDSCadastro->RecordCount(), 5);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Cores"));
        QVERIFY(recorder.texts().isEmpty());
    }

    // Every button of the tool bar shows a picture and names itself in its tip.
    void ferramentasComFigura()
    {
        auto tela = abre();
        const auto botoes = tela->findChildren<QToolButton *>();
        QVERIFY(botoes.size() >= 8);
        for (const QToolButton *b : botoes) {
            // The tab bar's own scroll arrows are drawn by the style.
            if (qobject_cast<const QTabBar *>(b->parent()))
                continue;
            QVERIFY2(!b->icon().isNull() || !b->text().isEmpty(), qPrintable(b->objectName()));
            QVERIFY2(!b->toolTip().isEmpty() || !b->text().isEmpty(), qPrintable(b->objectName()));
        }
    }

    void filtroComAspas()
    {
        m_db->db().executeImmediate(QStringLiteral("INSERT INTO COR VALUES (9, 'PAU D''AGUA', 'A')"));
        MessageRecorder recorder;
        auto tela = abre();
        emit tela->DBGPesquisa->titleClicked(1);
        for (QChar c : QStringLiteral("%D'A"))
            tela->Pesquisa(c);
        QCOMPARE(tela->CDSCadastro->RecordCount(), 1);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("COR_NOM"))->AsString(), QStringLiteral("PAU D'AGUA"));
    }

    void incluiAlteraExcluiGravaCancela()
    {
        MessageRecorder recorder;
        auto tela = abre();
        QTest::keyClick(tela.get(), Qt::Key_F2);
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabCadastro);
        QVERIFY(tela->BtnGrava->isEnabled() && !tela->BtnInclui->isEnabled());
        QTest::keyClicks(tela->editor("COR_COD"), QStringLiteral("10"));
        QTest::keyClicks(tela->editor("COR_NOM"), QStringLiteral("ROSA"));
        QTest::keyClick(tela.get(), Qt::Key_F8);
        QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
        QCOMPARE(tela->PagPrincipal->currentWidget(), tela->TabPesquisa);
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select COR_NOM from COR where COR_COD = 10")).toString(),
                 QStringLiteral("ROSA"));

        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("COR_COD"), 10));
        QTest::keyClick(tela.get(), Qt::Key_F3);
        QCOMPARE(tela->CDSCadastro->State(), dsEdit);
        tela->editor("COR_NOM")->clear();
        QTest::keyClicks(tela->editor("COR_NOM"), QStringLiteral("ROSA CHOQUE"));
        QTest::keyClick(tela.get(), Qt::Key_F8);
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select COR_NOM from COR where COR_COD = 10")).toString(),
                 QStringLiteral("ROSA CHOQUE"));

        // Cancela asks, and a Yes drops the change.
        QTest::keyClick(tela.get(), Qt::Key_F3);
        QTest::keyClicks(tela->editor("COR_NOM"), QStringLiteral(" X"));
        recorder.queueReply(MessageReply::Yes);
        tela->BtnCancela->click();
        QCOMPARE(recorder.texts(MessageKind::Confirmation).last(), QStringLiteral("Deseja cancelar?"));
        QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
        QCOMPARE(tela->CDSCadastro->FieldByName(QStringLiteral("COR_NOM"))->AsString(), QStringLiteral("ROSA CHOQUE"));

        // F4 asks first; No keeps the record, Yes deletes it in the database.
        recorder.queueReply(MessageReply::No);
        QTest::keyClick(tela.get(), Qt::Key_F4);
        QCOMPARE(recorder.texts(MessageKind::Confirmation).last(), QStringLiteral("Confirma a exclusão?"));
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select count(*) from COR where COR_COD = 10")).toString(),
                 QStringLiteral("1"));
        recorder.queueReply(MessageReply::Yes);
        QTest::keyClick(tela.get(), Qt::Key_F4);
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select count(*) from COR where COR_COD = 10")).toString(),
                 QStringLiteral("0"));
        QCOMPARE(tela->CDSCadastro->RecordCount(), 5);
    }

    void gravaComCampoObrigatorioVazio()
    {
        MessageRecorder recorder;
        auto tela = abre();
        QTest::keyClick(tela.get(), Qt::Key_F2);
        QTest::keyClicks(tela->editor("COR_COD"), QStringLiteral("11"));
        QTest::keyClick(tela.get(), Qt::Key_F8);
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);
        QVERIFY(!recorder.texts(MessageKind::Information).isEmpty());
        int molduras = 0;
        for (QFrame *f : tela->findChildren<QFrame *>())
            molduras += f->objectName().startsWith(QLatin1String("BRDZELTO")) ? 1 : 0;
        QCOMPARE(molduras, 4);
        recorder.queueReply(MessageReply::Yes);
        tela->BtnCancela->click();
        molduras = 0;
        for (QFrame *f : tela->findChildren<QFrame *>())
            molduras += f->objectName().startsWith(QLatin1String("BRDZELTO")) ? 1 : 0;
        QCOMPARE(molduras, 0);
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select count(*) from COR where COR_COD = 11")).toString(),
                 QStringLiteral("0"));
    }

    void direitos_data()
    {
        QTest::addColumn<QString>("recusado");
        QTest::newRow("inclui recusado") << QStringLiteral("BtnInclui");
        QTest::newRow("exclui recusado") << QStringLiteral("BtnExclui");
    }

    void direitos()
    {
        QFETCH(QString, recusado);
        MessageRecorder recorder;
        auto tela =
            abre([recusado](const QString &, const QString &componente, int) { return componente != recusado; });
        auto *botao = tela->findChild<QPushButton *>(recusado);
        QVERIFY(!botao->isEnabled());
        QTest::keyClick(tela.get(), recusado == QLatin1String("BtnInclui") ? Qt::Key_F2 : Qt::Key_F4);
        QCOMPARE(tela->CDSCadastro->State(), dsBrowse);
        QVERIFY(recorder.texts().isEmpty());
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select count(*) from COR")).toString(), QStringLiteral("5"));
    }

    void direitoDeSupervisorPelaEtiqueta()
    {
        // Tag -2: supervisors only, through the data module's rights check.
        MessageRecorder recorder;
        auto tela = std::make_unique<TFrmCadCor>(m_dm.get());
        tela->BtnInclui->setProperty("Tag", -2);
        tela->DSCadastroStateChange();
        QVERIFY(!tela->BtnInclui->isEnabled());
        m_dm->pUsuarioSupervisor = true;
        tela->DSCadastroStateChange();
        QVERIFY(tela->BtnInclui->isEnabled());
    }

    void layoutPorUsuario()
    {
        MessageRecorder recorder;
        {
            auto tela = abre();
            tela->DBGPesquisa->SetColumns({{QStringLiteral("COR_NOM"), QStringLiteral("Descrição"), 120, true}});
            tela->close();
        }
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select TEL_CCU from TELA where TEL_FOR = 'TFrmCadCor' "
                                                     "and TEL_GRD = 'DBGPesquisa' and TEL_USU = 5"))
                     .toString(),
                 QStringLiteral("{\"fields\":[{\"displayName\":\"Descri\\u00E7\\u00E3o\",\"displayWidth\":-1,"
                                "\"fieldName\":\"COR_NOM\",\"width\":120}]}"));
        {
            auto tela = abre();
            QCOMPARE(campos(tela->DBGPesquisa), QStringList{QStringLiteral("COR_NOM")});
            QCOMPARE(tela->DBGPesquisa->Columns().first().Title, QStringLiteral("Descrição"));
            QCOMPARE(tela->DBGPesquisa->ColumnWidth(0), 120);
            tela->close();
        }
        // Another user keeps the designed columns and his own row.
        usuario(6, "S");
        {
            auto tela = abre();
            QCOMPARE(campos(tela->DBGPesquisa).size(), 4);
            tela->close();
        }
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select count(*) from TELA")).toString(), QStringLiteral("2"));
        QVERIFY(valorSql(m_db->db(), QStringLiteral("select TEL_CCU from TELA where TEL_USU = 5"))
                    .toString()
                    .contains("\"width\":120"));
        // A user who may not arrange grids writes nothing.
        usuario(7, "N");
        {
            auto tela = abre();
            QVERIFY(!tela->PopColuna->isEnabled());
            tela->close();
        }
        QCOMPARE(valorSql(m_db->db(), QStringLiteral("select count(*) from TELA")).toString(), QStringLiteral("2"));
        QVERIFY(recorder.texts().isEmpty());
    }

    void layoutQuebrado()
    {
        m_db->db().executeImmediate(QStringLiteral(
            "INSERT INTO TELA (TEL_COD, TEL_FOR, TEL_GRD, TEL_USU, TEL_CCU) VALUES (1, 'TFrmCadCor', 'DBGPesquisa', 5, '{quebrado')"));
        MessageRecorder recorder;
        auto tela = abre();
        QCOMPARE(recorder.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Houve um erro na restauração da tela!\rTela padrão será carregada.")});
        QCOMPARE(campos(tela->DBGPesquisa),
                 (QStringList{QStringLiteral("COR_COD"), QStringLiteral("COR_NOM"), QStringLiteral("COR_SIT"),
                              QStringLiteral("SITUACAO")}));
    }

    void tresCliquesNoTitulo()
    {
        MessageRecorder recorder;
        auto tela = abre();
        QStringList ordens;
        for (int i = 0; i < 3; ++i) {
            emit tela->DBGPesquisa->titleClicked(1);
            ordens << tela->CDSCadastro->IndexName();
        }
        QCOMPARE(ordens, (QStringList{QStringLiteral("CrescenteCOR_NOM"), QStringLiteral("DecrescenteCOR_NOM"),
                                      QStringLiteral("CrescenteCOR_NOM")}));
        QCOMPARE(tela->DBGPesquisa->SortColumn(), 1);
    }

    void exportacao()
    {
        MessageRecorder recorder;
        auto tela = abre();
        tela->DBGPesquisa->setFocus();
        recorder.queueReply(MessageReply::Yes);
        tela->MenExportaExcel->trigger();
        QVERIFY(QFile::exists(tela->UltimaExportacao));
        QVERIFY(tela->UltimaExportacao.endsWith(QLatin1String(".xlsx")));

        usuario(5, "S", "N");
        tela->UltimaExportacao.clear();
        recorder.queueReply(MessageReply::Yes);
        tela->MenExportaExcel->trigger();
        QCOMPARE(recorder.texts(MessageKind::Information).last(),
                 QStringLiteral("Usuário sem permissão para exportação de dados!"));
        QVERIFY(tela->UltimaExportacao.isEmpty());

        m_db->db().executeImmediate(QStringLiteral("DELETE FROM COR"));
        auto vazia = abre();
        vazia->DBGPesquisa->setFocus();
        const int confirmacoes = recorder.texts(MessageKind::Confirmation).size();
        vazia->MenExportaExcel->trigger();
        QCOMPARE(recorder.texts(MessageKind::Warning).last(), QStringLiteral("Sem informações para exportar."));
        QCOMPARE(recorder.texts(MessageKind::Confirmation).size(), confirmacoes);
        QVERIFY(!vazia->BtnAltera->isEnabled() && !vazia->BtnExclui->isEnabled() && vazia->BtnInclui->isEnabled());
    }

    void origemEConsulta()
    {
        MessageRecorder recorder;
        TFrmCadCor tela(m_dm.get(), nullptr, false, QStringLiteral("where COR_COD = 3"));
        tela.show();
        QCOMPARE(tela.PagPrincipal->currentWidget(), tela.TabCadastro);
        QVERIFY(!tela.PagPrincipal->isTabVisible(tela.PagPrincipal->indexOf(tela.TabPesquisa)));
        QVERIFY(!tela.BtnInclui->isVisible() && !tela.DBNPesquisa->isVisible());
        QTest::keyClick(&tela, Qt::Key_Escape);
        QVERIFY(!tela.isVisible());

        // Lookup mode: a double click on a record ends the screen with OK.
        TFrmCadCor consulta(m_dm.get(), nullptr, true);
        consulta.show();
        QVERIFY(consulta.Retorna);
        emit consulta.DBGPesquisa->dataDoubleClicked();
        QCOMPARE(consulta.result(), int(QDialog::Accepted));
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_dm->Desconectar();
        m_dm.reset();
        m_db.reset();
    }
};

PDV_TEST_MAIN(TstCadastro)
#include "tst_cadastro.moc"
