// Data changes of old upgrade steps, on copies of the current template brought back to
// an older version and upgraded again.
#include <schema/steplibrary.h>
#include <schema/versaosistema.h>

#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/scrambler.h>
#include <core/sistema.h>

#include "../support/tempdatabase.h"
#include "../support/templatedatabase.h"
#include "../support/testsupport.h"

#include <tests/support/sqlteste.h>
#include <tests/support/testmain.h>
#include <QtCore/QCryptographicHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

FbConnectParams paramsFor(const QString &path)
{
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    return p;
}

// A template copy whose version table reads `versao`: the rows of later steps are gone,
// so the next upgrade runs every step after it again.
class OldDatabase {
public:
    explicit OldDatabase(const QString &versao)
        : m_dir(TestSupport::tempRoot() + QStringLiteral("/dados-XXXXXX")), m_path(m_dir.filePath(QStringLiteral("d.fdb")))
    {
        QString error;
        if (!TestSupport::TemplateDatabase::copyTo(m_path, &error))
            qFatal("template: %s", qPrintable(error));
        m_db.attach(paramsFor(m_path));
        exec(QStringLiteral("delete from VERSAO where (VRS_COD = '1000496' and VRS_PAF > '%1') "
                            "or (VRS_COD <> '1000496' and VRS_COD > '%1')")
                 .arg(versao));
        // Steps before the one that drops TR_MCX_INS expect it; the step that creates it
        // comes back with them when the upgrade starts below it.
        if (versao >= QLatin1String("1200601") && !triggerExists(QStringLiteral("TR_MCX_INS")))
            exec(QStringLiteral("CREATE TRIGGER TR_MCX_INS FOR MOVIMENTOCAIXA ACTIVE AFTER INSERT POSITION 0 AS "
                                "BEGIN END"));
        else if (versao < QLatin1String("1200601") && !stepCreates(QStringLiteral("1200601"), QStringLiteral("TR_MCX_INS"))
                 && !triggerExists(QStringLiteral("TR_MCX_INS")))
            exec(QStringLiteral("CREATE TRIGGER TR_MCX_INS FOR MOVIMENTOCAIXA ACTIVE AFTER INSERT POSITION 0 AS "
                                "BEGIN END"));
    }

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    void exec(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_db, sql, params); }

    QVariant value(const QString &sql) { return TestSupport::valorSql(m_db, sql); }

    QList<QVariantList> rows(const QString &sql)
    {
        FbTransaction tr(m_db);
        FbStatement st(tr, sql);
        st.execute();
        QList<QVariantList> out;
        while (st.next()) {
            QVariantList row;
            for (int c = 0; c < st.columnCount(); ++c)
                row << st.value(c);
            out << row;
        }
        st.close();
        tr.commit();
        return out;
    }

    bool triggerExists(const QString &name)
    {
        return value(QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = '%1'").arg(name)).toInt() > 0;
    }

    // Fixture rows go in without the business triggers of the tables (numbering, date
    // guards): the rows stand for data an older program wrote.
    void setTriggersActive(const QStringList &tables, bool active)
    {
        QStringList names;
        for (const QVariantList &r : rows(QStringLiteral(
                 "select RDB$TRIGGER_NAME from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                 "and RDB$RELATION_NAME in ('%1')")
                                              .arg(tables.join(QStringLiteral("','")))))
            names << r.at(0).toString().trimmed();
        for (const QString &n : names)
            m_db.executeImmediate(QStringLiteral("ALTER TRIGGER %1 %2").arg(n, active ? "ACTIVE" : "INACTIVE"));
    }

    // Detaches and upgrades; the program's files live in `programFolder`.
    void upgrade(const QString &programFolder)
    {
        QStringList errors;
        const int result = tryUpgrade(programFolder, errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(result, 3);
    }

    // The engine's answer (3 done, 4 failed) and the errors it showed.
    int tryUpgrade(const QString &programFolder, QStringList &errors)
    {
        m_db.detach();
        TestSupport::VersaoRecorder rec;
        TVersaoPAF engine(*TSistema::GetInstance());
        engine.setInteraction(&rec);
        engine.setProgramFolder(programFolder);
        const int result = engine.Atualiza(m_path);
        errors = rec.errors;
        m_db.attach(paramsFor(m_path));
        return result;
    }

    static bool stepCreates(const QString &step, const QString &text)
    {
        for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(step).actions)
            for (const QString &s : a.statements)
                if (s.contains(text, Qt::CaseInsensitive))
                    return true;
        return false;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    FbDatabase m_db;
};

} // namespace

class TstStepsDados : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void changesFrom2011();
    void document90NotesFrom2012_data();
    void document90NotesFrom2012();
    void checkExpressFlag_data();
    void checkExpressFlag();
    void layoutResetsAndKeptNoteItems();
    void updaterReplacedInParentFolder();
    void stepFailingAfterItsTriggerDropRunsAgain();
    void workStepsFrom2018();
    void receivableBalancesFilled();
    void digestText_data();
    void digestText();

private:
    QTemporaryDir m_root{TestSupport::tempRoot() + QStringLiteral("/dados-root-XXXXXX")};
};

void TstStepsDados::initTestCase()
{
    TestSupport::useTestLockFolder();
    qputenv("PDV_DATA_ROOT", (m_root.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("PDV_USER_ROOT", (m_root.path() + QStringLiteral("/user")).toLocal8Bit());
    QString error;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_root.filePath(QStringLiteral("warm.fdb")), &error),
             qPrintable(error));
}

// One database below 1100202 carries the fills of the 2011 to 2018 steps.
void TstStepsDados::changesFrom2011()
{
    OldDatabase db(QStringLiteral("1100201"));
    db.exec(QStringLiteral("delete from PROPSISTEMA"));
    db.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD, PRS_UPV, PRS_UPA, PRS_UCE, PRS_ECP) values (1, 'S', 'N', 'N', 'N')"));
    db.setTriggersActive({QStringLiteral("OPERACAOCOMERCIAL"), QStringLiteral("PRODUTO"), QStringLiteral("CONDICAOPAGTO"),
                          QStringLiteral("RECEBER")},
                         false);
    db.exec(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_CFO, OPC_CSO) values (1, 'VENDA', '5102', '900')"));
    db.exec(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_CFO, OPC_CSO) values (2, 'ST', '5405', '101')"));
    db.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_CFI) "
                           "values (1, '0001', 'CAMISA', 'T', 59.90, null)"));
    db.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_CFI) "
                           "values (2, '0002', 'CALÇA', 'F', 120, '62034200')"));
    db.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_ACR, CDP_DES, CDP_LIB, CDP_LDV, CDP_SIT, "
                           "CDP_ACA, CDP_DEA, CDP_SIA, CDP_LIA, CDP_LDA) "
                           "values (1, '30 DIAS', 5, 3, 100, 30, 'I', 0, 0, 'A', 0, 1000)"));
    db.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_ORI) values (1, 4)"));
    db.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_ORI) values (2, 2)"));
    db.setTriggersActive({QStringLiteral("OPERACAOCOMERCIAL"), QStringLiteral("PRODUTO"), QStringLiteral("CONDICAOPAGTO"),
                          QStringLiteral("RECEBER")},
                         true);

    db.upgrade(db.folder());

    // 1100202: CSOSN by CFOP; products without a classification get '61'.
    QCOMPARE(db.rows(QStringLiteral("select OPC_CFO, OPC_CSO from OPERACAOCOMERCIAL order by OPC_COD")),
             (QList<QVariantList>{{QStringLiteral("5102"), QStringLiteral("101")},
                                  {QStringLiteral("5405"), QStringLiteral("400")}}));
    QCOMPARE(db.rows(QStringLiteral("select PRO_CFI from PRODUTO order by PRO_COD")),
             (QList<QVariantList>{{QStringLiteral("61")}, {QStringLiteral("62034200")}}));
    // 1101302: wholesale terms copied, active by the price lists in use.
    const QList<QVariantList> cdp = db.rows(QStringLiteral(
        "select CDP_SIT, CDP_SIA, cast(CDP_ACA * 100 as integer), cast(CDP_DEA * 100 as integer), "
        "cast(CDP_LIA * 100 as integer), CDP_LDA from CONDICAOPAGTO"));
    QCOMPARE(cdp.size(), 1);
    QCOMPARE(cdp.at(0).at(0).toString(), QStringLiteral("A"));
    QCOMPARE(cdp.at(0).at(1).toString(), QStringLiteral("I"));
    QCOMPARE(cdp.at(0).at(2).toInt(), 500);
    QCOMPARE(cdp.at(0).at(3).toInt(), 300);
    QCOMPARE(cdp.at(0).at(4).toInt(), 10000);
    QCOMPARE(cdp.at(0).at(5).toInt(), 30);
    // 1300302: every product digest is 32 hex digits, one stock date for all.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const QList<QVariantList> md5 = db.rows(QStringLiteral("select PRO_MD5, PRO_DEM from PRODUTO"));
    QCOMPARE(md5.size(), 2);
    for (const QVariantList &r : md5)
        QVERIFY2(hex.match(r.at(0).toString()).hasMatch(), qPrintable(r.at(0).toString()));
    QCOMPARE(md5.at(0).at(1), md5.at(1).at(1));
    QVERIFY(md5.at(0).at(0) != md5.at(1).at(0));
    // 1300305: origin 4 becomes 1, the others stay.
    QCOMPARE(db.rows(QStringLiteral("select REC_ORI from RECEBER order by REC_COD")),
             (QList<QVariantList>{{1}, {2}}));
    // 1400101: the server's own FLOOR stays in service.
    QCOMPARE(db.value(QStringLiteral("select count(*) from RDB$FUNCTIONS where RDB$FUNCTION_NAME = 'FLOOR'")).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("select cast(FLOOR(2.5) as integer) from RDB$DATABASE")).toInt(), 2);
    // 1800605: till export allowed everywhere.
    QCOMPARE(db.value(QStringLiteral("select PRS_ECP from PROPSISTEMA")).toString(), QStringLiteral("S"));
    QVERIFY(!db.triggerExists(QStringLiteral("TR_MCX_INS")));
}

void TstStepsDados::document90NotesFrom2012_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("pvd");
    QTest::newRow("filial em SC") << "SC" << "N";
    QTest::newRow("filial em PR") << "PR" << "S";
}

// 1200601 removes the notes of document 90 matched by document and number; 1800605
// removes document 90 and sets the branch's settings.
void TstStepsDados::document90NotesFrom2012()
{
    QFETCH(QString, estado);
    QFETCH(QString, pvd);
    OldDatabase db(QStringLiteral("1200502"));
    const QStringList tables = {QStringLiteral("MOVIMENTO"), QStringLiteral("NOTAFISCAL"),
                                QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("FILIAL"),
                                QStringLiteral("MUNICIPIO"), QStringLiteral("PROPSISTEMA")};
    db.setTriggersActive(tables, false);
    db.exec(QStringLiteral("delete from PROPSISTEMA"));
    db.exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (4205407, 'CIDADE', ?)"), {estado});
    db.exec(QStringLiteral("insert into FILIAL (FIL_COD, FIL_RAZ, FIL_MUN) values (3, 'LOJA', 4205407)"));
    db.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD, PRS_PVD, PRS_ECP) values (3, 'S', 'N')"));
    db.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER) values (1, '01', '1')"));
    db.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER) values (90, '99', '90')"));
    // Sales: 1 and 5 point at notes of document 90; 2 at a note of document 1; 3 at a
    // number no note has; 4 is a transfer (not a sale) with a number no note has.
    for (const auto &m : QList<QVariantList>{{1, 1, 100}, {2, 1, 200}, {3, 7, 300}, {4, 3, 300}, {5, 1, 500}})
        db.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_NTF) values (?, ?, ?)"), m);
    for (const auto &n : QList<QVariantList>{{10, 90, 100, 1}, {11, 1, 200, 2}, {12, 90, 400, QVariant()},
                                              {13, 1, 500, 6}, {14, 90, 500, 5}})
        db.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_MOV) values (?, ?, ?, ?)"), n);
    db.setTriggersActive(tables, true);

    db.upgrade(db.folder());

    QCOMPARE(db.rows(QStringLiteral("select MOV_COD, MOV_NTF from MOVIMENTO order by MOV_COD")),
             (QList<QVariantList>{{1, QVariant()}, {2, 200}, {3, QVariant()}, {4, 300}, {5, QVariant()}}));
    QCOMPARE(db.rows(QStringLiteral("select NFS_COD from NOTAFISCAL order by NFS_COD")),
             (QList<QVariantList>{{11}, {13}}));
    QCOMPARE(db.value(QStringLiteral("select count(*) from DOCUMENTOFISCAL where DOF_COD = 90")).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("select PRS_PVD from PROPSISTEMA")).toString(), pvd);
    QCOMPARE(db.value(QStringLiteral("select PRS_ECP from PROPSISTEMA")).toString(), QStringLiteral("S"));
}

void TstStepsDados::checkExpressFlag_data()
{
    QTest::addColumn<QString>("uce");
    QTest::addColumn<QString>("texto");
    QTest::newRow("usa check express") << "S" << "True";
    QTest::newRow("não usa") << "N" << "False";
}

void TstStepsDados::checkExpressFlag()
{
    QFETCH(QString, uce);
    QFETCH(QString, texto);
    const QString ini = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("CheckExpress.ini");
    QFile::remove(ini);
    OldDatabase db(QStringLiteral("1400401"));
    db.exec(QStringLiteral("delete from PROPSISTEMA"));
    db.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD, PRS_UCE) values (1, ?)"), {uce});
    db.upgrade(db.folder());
    QVERIFY2(QFileInfo::exists(ini), qPrintable(ini));
    TIniFile file(ini);
    QCOMPARE(file.ReadString(QStringLiteral("CheckExpress"), QStringLiteral("ChkChekExpress_Checked"), QString()), texto);
}

// 1001101 drops the note editor's layouts whatever the case, 1101001 the model screen's
// by its exact name; 1001103 keeps note items whose product is gone and, once committed,
// writes the report number and the version into the user's auxiliary file.
void TstStepsDados::layoutResetsAndKeptNoteItems()
{
    OldDatabase db(QStringLiteral("1001002"));
    db.setTriggersActive({QStringLiteral("TELA"), QStringLiteral("NOTAFISCALITENS"), QStringLiteral("PRODUTO")}, false);
    db.exec(QStringLiteral("delete from TELA"));
    int cod = 1;
    for (const char *form : {"FrmMovNotaFiscal", "FRMMOVNOTAFISCAL", "FRMCADMODELO", "frmcadmodelo", "FRMSELECAO",
                             "FRMCADCLIENTE"})
        db.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR) values (?, ?)"), {cod++, QString::fromLatin1(form)});
    // The key on the product comes with step 1001104; an older database has none.
    db.exec(QStringLiteral("ALTER TABLE NOTAFISCALITENS DROP CONSTRAINT FK_NFI_PRO"));
    db.exec(QStringLiteral("delete from NOTAFISCALITENS"));
    db.exec(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO) values (1, 1, 987654)"));
    db.setTriggersActive({QStringLiteral("TELA"), QStringLiteral("NOTAFISCALITENS"), QStringLiteral("PRODUTO")}, true);
    // The script shipped beside the program runs with step 1001102.
    {
        QFile script(db.folder() + QStringLiteral("script1001102.sql"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("update TELA set TEL_GRD = 'SCRIPT'\r\n where TEL_FOR = 'FRMCADCLIENTE';\r\n");
    }
    const QString auxiliar = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ArquivoAuxiliar.aax");
    {
        QFile f(auxiliar);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= 15; ++i)
            f.write(QByteArray("linha ") + QByteArray::number(i) + "\r\n");
    }
    const auto semAuxiliar = qScopeGuard([&auxiliar] { QFile::remove(auxiliar); });

    db.upgrade(db.folder());
    {
        QFile f(auxiliar);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(linhas.size(), 16);
        QCOMPARE(linhas.at(1), QStringLiteral("linha 2"));
        QVERIFY(!DesembaralhaTexto(linhas.at(0), chaveEmbaralhamento()).isEmpty());
        QCOMPARE(DesembaralhaTexto(linhas.at(14), chaveEmbaralhamento()), QString::fromLatin1(kVersaoPrograma));
    }
    QCOMPARE(db.value(QStringLiteral("select TEL_GRD from TELA where TEL_FOR = 'FRMCADCLIENTE'")).toString(),
             QStringLiteral("SCRIPT"));

    QCOMPARE(db.rows(QStringLiteral("select TEL_FOR from TELA order by TEL_COD")),
             (QList<QVariantList>{{QStringLiteral("frmcadmodelo")}, {QStringLiteral("FRMCADCLIENTE")}}));
    QCOMPARE(db.value(QStringLiteral("select count(*) from NOTAFISCALITENS where NFI_PRO = 987654")).toInt(), 1);
}

void TstStepsDados::updaterReplacedInParentFolder()
{
    QTemporaryDir apps(TestSupport::tempRoot() + QStringLiteral("/apps-XXXXXX"));
    const QString program = apps.filePath(QStringLiteral("Programa")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(program));
    auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(program + QStringLiteral("ZeltoUpdate.exe"), "novo");
    write(apps.filePath(QStringLiteral("ZeltoUpdate.exe")), "velho");
    write(program + QStringLiteral("ArqMD5.txt"), "lista");

    OldDatabase db(QStringLiteral("1100401"));
    db.upgrade(program);

    QFile target(apps.filePath(QStringLiteral("ZeltoUpdate.exe")));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("novo"));
    QVERIFY(!QFileInfo::exists(program + QStringLiteral("ZeltoUpdate.exe")));
    QVERIFY(!QFileInfo::exists(apps.filePath(QStringLiteral("ZeltoUpdate.old"))));
    QVERIFY(!QFileInfo::exists(program + QStringLiteral("ArqMD5.txt")));
}

// 1800605 drops TR_MCX_INS and then has its settings update refused: the failed step
// leaves the database as before it, and the next start runs it whole.
void TstStepsDados::stepFailingAfterItsTriggerDropRunsAgain()
{
    OldDatabase db(QStringLiteral("1800601"));
    QVERIFY(db.triggerExists(QStringLiteral("TR_MCX_INS")));
    db.setTriggersActive({QStringLiteral("PROPSISTEMA"), QStringLiteral("DOCUMENTOFISCAL")}, false);
    if (db.value(QStringLiteral("select count(*) from PROPSISTEMA")).toInt() == 0)
        db.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD) values (1)"));
    db.exec(QStringLiteral("update PROPSISTEMA set PRS_ECP = 'N'"));
    db.exec(QStringLiteral("update or insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER) values (90, '99', '90') "
                           "matching (DOF_COD)"));
    db.setTriggersActive({QStringLiteral("PROPSISTEMA"), QStringLiteral("DOCUMENTOFISCAL")}, true);
    db.exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'ajuste recusado'"));
    db.exec(QStringLiteral("CREATE TRIGGER TR_TESTE_RECUSA FOR PROPSISTEMA ACTIVE BEFORE UPDATE POSITION 0 AS "
                           "BEGIN IF (NEW.PRS_ECP = 'S') THEN EXCEPTION E_TESTE_RECUSA; END"));

    QStringList errors;
    QCOMPARE(db.tryUpgrade(db.folder(), errors), 4);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("ajuste recusado")), qPrintable(errors.first()));
    QCOMPARE(db.value(QStringLiteral("select max(VRS_PAF) from VERSAO where VRS_COD = '1000496'")).toString(),
             QStringLiteral("1800601"));
    QVERIFY(db.triggerExists(QStringLiteral("TR_MCX_INS")));
    QCOMPARE(db.value(QStringLiteral("select count(*) from DOCUMENTOFISCAL where DOF_COD = 90")).toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("select PRS_ECP from PROPSISTEMA")).toString(), QStringLiteral("N"));

    db.exec(QStringLiteral("DROP TRIGGER TR_TESTE_RECUSA"));
    db.upgrade(db.folder());
    QVERIFY(!db.triggerExists(QStringLiteral("TR_MCX_INS")));
    QCOMPARE(db.value(QStringLiteral("select count(*) from DOCUMENTOFISCAL where DOF_COD = 90")).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("select PRS_ECP from PROPSISTEMA")).toString(), QStringLiteral("S"));
}

// The work of the steps after 1801535 on a database of that version: the notes' digests,
// the price look-up's layouts, the notice settings file, the tax code of products, the Bloco X
// code and the NFC-e setting.
void TstStepsDados::workStepsFrom2018()
{
    OldDatabase db(QStringLiteral("1801535"));
    const QStringList tables = {QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("NOTAFISCAL"), QStringLiteral("PRODUTO"),
                                QStringLiteral("TELA"), QStringLiteral("PROPRIEDADE"), QStringLiteral("PROPSISTEMA")};
    db.setTriggersActive(tables, false);
    if (db.value(QStringLiteral("select count(*) from PROPSISTEMA")).toInt() == 0)
        db.exec(QStringLiteral("insert into PROPSISTEMA (PRS_COD) values (1)"));
    db.exec(QStringLiteral("update or insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) "
                           "values (1, '65', '1', 'LOJA') matching (DOF_COD)"));
    db.exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, "
                           "NFS_NRO, NFS_SER, NFS_MOD) values (20, 1, '2024-05-01', 1.5, 0, 10, '1', 55, '1', '65')"));
    db.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR) values (901, 'TFrmConPrecoProduto')"));
    db.exec(QStringLiteral("insert into TELA (TEL_COD, TEL_FOR) values (902, 'TFrmCadCliente')"));
    db.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR) values (71, '0071', 'MEIA', '1', 9)"));
    db.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR) values (72, '0072', 'BONE', 'F', 9)"));
    db.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_CHA) values ('PRS_NFCE', 'N') matching (PRP_COD)"));
    db.setTriggersActive(tables, true);
    QFile aviso(db.folder() + QStringLiteral("AvisoConfig.ini"));
    QVERIFY(aviso.open(QIODevice::WriteOnly));
    aviso.close();

    db.upgrade(db.folder());

    // DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS, CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER,
    // NFS_CHA, NFS_MOD in their text forms, with no separator.
    const QByteArray texto = "LOJA01/05/20241,5010155165";
    QCOMPARE(db.value(QStringLiteral("select NFS_MD5 from NOTAFISCAL where NFS_COD = 20")).toString().toUpper(),
             QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex().toUpper()));
    QCOMPARE(db.rows(QStringLiteral("select TEL_COD from TELA where TEL_COD in (901, 902) order by 1")),
             (QList<QVariantList>{{902}}));
    QVERIFY(!QFile::exists(db.folder() + QStringLiteral("AvisoConfig.ini")));
    QCOMPARE(db.rows(QStringLiteral("select PRO_COD, PRO_TRI from PRODUTO where PRO_COD in (71, 72) order by 1")),
             (QList<QVariantList>{{71, QStringLiteral("T")}, {72, QStringLiteral("F")}}));
    QCOMPARE(db.value(QStringLiteral("select first 1 PRS_CCBX from PROPSISTEMA")).toString(),
             TVersaoPAF(*TSistema::GetInstance()).codigoBlocoX());
    QCOMPARE(db.value(QStringLiteral("select PRP_CHA from PROPRIEDADE where PRP_COD = 'PRS_NFCE'")).toString(),
             QStringLiteral("S"));
}

// Titles an older program wrote have no balance: the upgrade adds up their payments once and the
// balance follows from them; a title written with its balance keeps it.
void TstStepsDados::receivableBalancesFilled()
{
    OldDatabase db(QStringLiteral("2501341"));
    const QStringList tables = {QStringLiteral("RECEBER"), QStringLiteral("RECEBERPAGTO")};
    db.setTriggersActive(tables, false);
    const QString titulo = QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_VLR, REC_BKP, "
                                          "REC_VTP, REC_SLD) values ('2024-03-01', 1, ?, 1, ?, 'S', ?, ?)");
    db.exec(titulo, {5, 100, QVariant(), QVariant()});  // paid in part, with interest
    db.exec(titulo, {6, 50, QVariant(), QVariant()});   // never paid
    db.exec(titulo, {7, 80, 30, 50});                   // written with its balance
    const QString pagamento = QStringLiteral(
        "insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP, PRE_MUL, PRE_JUR, PRE_DES, "
        "PRE_DTP) values ('2024-03-01', 1, ?, 1, ?, ?, 0, ?, 0, ?)");
    db.exec(pagamento, {5, 1, 60, 0, QDate(2024, 3, 10)});
    db.exec(pagamento, {5, 2, 10, 2, QDate(2024, 4, 10)});
    db.exec(pagamento, {7, 3, 30, 0, QDate(2024, 3, 15)});
    db.setTriggersActive(tables, true);

    db.upgrade(db.folder());

    QCOMPARE(db.rows(QStringLiteral("select REC_MCX || '|' || cast(REC_SLD as varchar(20)) || '|' || "
                                    "cast(REC_VTP as varchar(20)) || '|' || cast(coalesce(REC_VJU, 0) as varchar(20)) "
                                    "|| '|' || coalesce(cast(REC_DTP as varchar(10)), '-') from RECEBER "
                                    "where REC_DTA = '2024-03-01' order by REC_MCX")),
             (QList<QVariantList>{{QStringLiteral("5|32.00|70.00|2.00|2024-04-10")},
                                  {QStringLiteral("6|50.00|0.00|0.00|-")},
                                  {QStringLiteral("7|50.00|30.00|0.00|-")}}));
}

// What the row digests of the upgrade hash for each kind of value.
void TstStepsDados::digestText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nulo") << QVariant() << QString();
    QTest::newRow("data") << QVariant(QDate(2024, 3, 1)) << QStringLiteral("01/03/2024");
    QTest::newRow("hora") << QVariant(QTime(9, 5, 7)) << QStringLiteral("09:05:07");
    QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(13, 0, 2)))
                                 << QStringLiteral("01/03/2024 13:00:02");
    QTest::newRow("moeda sem zeros à direita") << QVariant::fromValue(Currency::fromString(QStringLiteral("12.50")))
                                              << QStringLiteral("12,5");
    QTest::newRow("double") << QVariant(0.25) << QStringLiteral("0,25");
    QTest::newRow("texto") << QVariant(QStringLiteral("ABC")) << QStringLiteral("ABC");
}

void TstStepsDados::digestText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(Schema::textForm(value), expected);
}

PDV_TEST_GUILESS_MAIN(TstStepsDados)
#include "tst_steps_dados.moc"
