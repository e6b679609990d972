// The fiscal note editor as the menu opens it: a note typed with F2, its item and instalments, and
// saved with F8; a bad item kept in the panel; the annulment of an NF-e past its 168 hours.
#include <fiscal/movnotafiscal.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <tests/support/testmain.h>
#include <memory>

class TstMovNotaFiscal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;

    void sql(const QString &texto, const QVariantList &params = {})
    {
        TestSupport::executaSql(m_dm->Conexao(), texto, params);
    }
    QVariant valor(const QString &texto, const QVariantList &params = {})
    {
        return TestSupport::valorSql(m_dm->Conexao(), texto, params);
    }
    std::unique_ptr<TFrmMovNotaFiscal> abre()
    {
        TParametro p;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<TFrmMovNotaFiscal> tela(
            qobject_cast<TFrmMovNotaFiscal *>(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscal"), p, abertura)));
        if (tela) {
            tela->show();
            QApplication::processEvents();
        }
        return tela;
    }
    static void digita(TDBEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

private slots:
    void init()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/notatela-XXXXXX"));
        const QString path = m_dir->filePath(QStringLiteral("nota.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        TFrmDM::Factories() = TFrmDMFactories();
        m_dm = std::make_unique<TFrmDM>();
        m_dm->Conectar(path);
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        sql(QStringLiteral(
            "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, DOF_MUN, "
            "DOF_OSF, DOF_SIT) values (1, '11222333000181', '55', '1', 10, 'N', 3550308, 'N', 'A')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CPF', '12345678909', "
                           "'MARIA SILVA', 3550308)"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (1, '000001', 'CAMISA')"));
        // The last note names the default issuer.
        sql(QStringLiteral(
                "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_MOD, NFS_NRO, NFS_DOP, NFS_SIT, NFS_STS, "
                "NFS_TGN, NFS_DTE, NFS_DHD) values (gen_id(GEN_NFS_COD, 1), 1, '55', 5, 'S', 'A', '3', '1', ?, ?)"),
            {QDate::currentDate(), QDateTime::currentDateTime().addSecs(-169 * 3600)});
    }
    void cleanup()
    {
        m_dm.reset();
        m_dir.reset();
    }

    // F2, the recipient and CFOP, an item of 2 x 50,00, three instalments, F8: the note is stored
    // numbered by the database with its item and instalments, and the list shows it.
    void novaNotaPeloTeclado()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        TClientDataSet &nota = *tela->CDSCadastro;
        QCOMPARE(nota.State(), dsInsert);
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_DOF"))->AsInteger(), 1);
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_NRO"))->AsInteger(), 12);
        QVERIFY(tela->DBENroNota->isReadOnly());
        digita(tela->DBECfop, QStringLiteral("5102"));
        digita(tela->DBEColaborador, QStringLiteral("12345678909"));
        nota.FieldByName(QStringLiteral("MUN_EST"))->SetAsString(QStringLiteral("SP"));

        tela->PagOutros->setCurrentWidget(tela->TabItens);
        tela->BtnOutrosInclui->click();
        QCOMPARE(tela->CDSItens->State(), dsInsert);
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_CFO"))->AsString(), QStringLiteral("5102"));
        digita(tela->DBEProduto, QStringLiteral("1"));
        digita(tela->DBEDescricao, QStringLiteral("CAMISA"));
        digita(tela->DBEQuantidade, QStringLiteral("2"));
        digita(tela->DBEUnitario, QStringLiteral("50"));
        tela->DBEUnidade->setFocus(); // leaving the price computes the item
        QCOMPARE(tela->CDSItens->FieldByName(QStringLiteral("NFI_TOT"))->AsCurrency(), Currency(100));
        QVERIFY(!tela->BtnGrava->isEnabled());
        tela->BtnOutrosGrava->click();
        QCOMPARE(tela->CDSItens->State(), dsBrowse);
        QCOMPARE(nota.FieldByName(QStringLiteral("NFS_TON"))->AsCurrency(), Currency(100));

        tela->PagOutros->setCurrentWidget(tela->TabFatura);
        digita(tela->DBEParcelas, QStringLiteral("3"));
        tela->CbxForma->setFocus();
        QCOMPARE(tela->CDSParcelas->RecordCount(), 3);

        QTest::keyClick(tela.get(), Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(nota.State(), dsBrowse);
        const QVariant nfs = valor(QStringLiteral("select max(NFS_COD) from NOTAFISCAL"));
        QCOMPARE(valor(QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = ?"), {nfs}).toInt(), 12);
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCALPARCELAS where NFP_NFS = ?"), {nfs}).toInt(), 3);
        QCOMPARE(
            valor(QStringLiteral("select NFI_TOT from NOTAFISCALITENS where NFI_NFS = ?"), {nfs}).value<Currency>(),
            Currency(100));
        QVERIFY(nota.Locate(QStringLiteral("NFS_COD"), nfs));
    }

    // An item without value is refused on a normal note and stays in its panel.
    void itemSemValor()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QTest::keyClick(tela.get(), Qt::Key_F2);
        tela->BtnOutrosInclui->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Favor informar CFOP!")});
        digita(tela->DBECfop, QStringLiteral("5102"));
        digita(tela->DBEColaborador, QStringLiteral("12345678909"));
        tela->BtnOutrosInclui->click();
        tela->BtnOutrosGrava->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Item não possui valor definido!"));
        QCOMPARE(tela->CDSItens->State(), dsInsert);
        QVERIFY(tela->PnlItensCadastro->isVisible());
    }

    // F4 on an NF-e authorised 169 hours ago is refused before any dialog opens.
    void anulacaoForaDoPrazo()
    {
        MessageRecorder rec;
        auto tela = abre();
        QVERIFY(tela);
        QVERIFY(tela->CDSCadastro->Locate(QStringLiteral("NFS_COD"), 1));
        QVERIFY(tela->BtnExclui->isEnabled());
        QTest::keyClick(tela.get(), Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Permitido cancelamento da nota fiscal até 168 horas(7 dias) "
                                                         "após a autorização de pelo sefaz!")});
    }
};

PDV_TEST_MAIN(TstMovNotaFiscal)
#include "tst_movnotafiscal.moc"
