// The fiscal-note sales stored without their note as the cashier reaches them from the NFC-e
// console, offscreen: the list, F9 issuing the current sale's note once, the sale another till
// issued first, and the console's list read again with the new note.
#include <fiscal/consoles/movnotafiscalnfce.h>
#include <fiscal/consoles/vendassemnota.h>
#include <fiscal/notas/notavendapendente.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <tests/support/testmain.h>

// Drives the dialog of sales awaiting their fiscal note, and the NFC-e console that opens it, with
// real key presses against a Firebird file. `init` copies the template database and inserts the
// master rows, `venda` adds pending sales, and a test then opens a window, presses F9 or F6 and
// compares three things: the messages recorded, the grid and the tables. Another till is played by
// a second connection to the same file. The connection and the folder are rebuilt around every
// test row, so sales, notes and the series number start afresh each time.
class TstVendasSemNota : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Its file lives inside `m_dir`. Declared after it, this member is also destroyed before it,
    // the same order `cleanup` follows.
    std::unique_ptr<FbDatabase> m_db;
    // Filled by `peloConsole` alone, so its structure is created once. As a member it outlives
    // both consoles that are given it.
    TClientDataSet m_prop;

    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // -1 without a row.
    qint64 conta(const QString &texto)
    {
        // An invalid variant becomes -1, which no count can be, so a query that finds no row is
        // not mistaken for one that counted 0.
        const QVariant v = TestSupport::valorSql(*m_db, texto);
        return v.isValid() ? v.toLongLong() : -1;
    }
    // Sale `movimento` of one shirt at `preco`, stored awaiting its note in the NFC-e series.
    void venda(int movimento, double preco)
    {
        // Addition and discount are 0, so `preco` serves as both MOV_TOP and MOV_TOT. The CPF is
        // that of the customer inserted by `init`, which is how the grid comes to show MARIA
        // SILVA.
        sql(QStringLiteral(
                "insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC, "
                "MOV_TOP, MOV_ACR, MOV_DES, MOV_TOT) values (?, 1, 'S', ?, 1, 'CPF', '12345678909', ?, 0, 0, ?)"),
            {movimento, QDate::currentDate(), preco, preco});
        // The item takes the sale's number as its own code, which stays unique while a test uses
        // distinct sale numbers. One unit at `preco` makes the item agree with the sale's total.
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_DTE, "
                           "MOI_PDP, MOI_PMO) values (?, ?, 1, 'S', 1, ?, ?, 'N', 'N')"),
            {movimento, movimento, preco, QDate::currentDate()});
        // This row is what marks the sale as awaiting its note. The 2 is the DOF_COD of the series
        // inserted by `init`, and `movimento` must already be stored.
        sql(QStringLiteral("insert into NOTAVENDAPENDENTE (NVP_MOV, NVP_DOF) values (?, 2)"), {movimento});
    }
    // Returns the sale numbers in list order. It walks the dialog's own dataset and leaves it at
    // the end, so the current sale is lost: call it after the key press, not before.
    static QStringList vendasListadas(TVendasSemNotaRules &r)
    {
        QStringList v;
        TClientDataSet &l = r.CDSLista();
        for (l.First(); !l.Eof(); l.Next())
            v << l.FieldByName(QStringLiteral("MOV_COD"))->AsString();
        return v;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    // QtTest calls this before each test function and again before each data row. A failed check
    // here keeps that test from running on a half-built database.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/vendassemnota-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_VPI) values ('SP', 'SAO PAULO', 'N')"));
        // DOF_NRA holds the last number used, not the next one. Starting from 41, the first note
        // issued gets 42 and leaves 42 stored.
        sql(QStringLiteral(
            "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, DOF_MUN, "
            "DOF_OSF) values (2, '11222333000181', '65', '1', 41, 'N', 3550308, 'E')"));
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'ANA')"));
        // CLI_TIP and CLI_INF must stay equal to the MOV_TPC and MOV_INC written by `venda`, since
        // the sale refers to its customer by this pair.
        sql(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_ICM, CLI_ICF, CLI_EEN, CLI_ENU, "
            "CLI_EPA) values ('CPF', '12345678909', 'MARIA SILVA', 3550308, 'N', '1', 'RUA A', 10, 1058)"));
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_CFO, OPC_CFF, OPC_CFX, OPC_ICM) "
                           "values (1, 'VENDA', '5102', '6102', '7102', 'S')"));
        // One property is stored as an integer and the other as text, so each tuple leaves its
        // unused column null. PRS_OPV points to the OPC_COD 1 inserted above. `update or insert`
        // works whether or not the template already has the key.
        for (const auto &[chave, inteiro, texto] : {std::tuple{"PRS_OPV", QVariant(1), QVariant()},
                                                    std::tuple{"PRS_DAN", QVariant(), QVariant(QStringLiteral("1"))}})
            sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT, PRP_CHA) values (?, ?, ?) "
                               "matching (PRP_COD)"),
                {QLatin1String(chave), inteiro, texto});
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_ORI, PRO_TRI, PRO_ICM, PRO_UND, PRO_VLR, "
            "PRO_VLA) values (1, '1', 'CAMISA', '0', 'T', 18, 'UN', 0, 0)"));
    }
    void cleanup()
    {
        // The database object goes first, so that the file is no longer held open by it when
        // QTemporaryDir deletes the folder.
        m_db.reset();
        m_dir.reset();
    }

    // F9 on the dialog's current sale. `outroCaixa`: the sale another till issued while this
    // dialog already listed it.
    void emissao_data()
    {
        QTest::addColumn<QList<int>>("pendentes");
        // 0 means that no other till takes part, as the test uses the number itself as the
        // condition.
        QTest::addColumn<int>("outroCaixa");
        QTest::addColumn<QString>("ajuste"); // run on the database before the dialog opens
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("restam");
        // Not the same as an empty `restam`: when the only sale was issued elsewhere, the list
        // ends empty and yet the dialog stays open.
        QTest::addColumn<bool>("fecha");
        QTest::newRow("uma venda: a nota sai e o diálogo fecha")
            << QList<int>{9} << 0 << QString() << QStringList{} << QStringList{} << true;
        // Sale 9 is the current row, so F9 issues it and leaves 10. The series ends at 41 + 2 - 1
        // = 42.
        QTest::newRow("duas vendas: sai a da linha atual, fica a outra")
            << QList<int>{9, 10} << 0 << QString() << QStringList{} << QStringList{QStringLiteral("10")} << false;
        // Sale 9 gets its single note from the other connection. F9 must add no second one, so the
        // series ends at 41 + 1 - 0 = 42, and the message names the sale.
        QTest::newRow("outro caixa emitiu antes: recusada e fora da lista")
            << QList<int>{9} << 9 << QString()
            << QStringList{QStringLiteral("A nota fiscal da venda 9 já foi emitida em outro caixa.")} << QStringList{}
            << false;
        // Both sales end with a note, one from each connection, so the series reaches 43. Sale 10
        // leaves the list without a message, because F9 was not pressed on it.
        QTest::newRow("outro caixa emitiu a outra: a atual sai e o diálogo fecha")
            << QList<int>{9, 10} << 10 << QString() << QStringList{} << QStringList{} << true;
        // The generator's refusal, shown by it: nothing written, the sale still listed for a later try.
        QTest::newRow("sem operação comercial de venda: recusada e ainda na lista")
            << QList<int>{9} << 0 << QStringLiteral("delete from PROPRIEDADE where PRP_COD = 'PRS_OPV'")
            << QStringList{QStringLiteral(
                   "Operação comercial não definida para venda!\r\nNão foi possível gerar a nota "
                   "fiscal.")}
            << QStringList{QStringLiteral("9")} << false;
    }
    // Both sales and adjustment must be in the database before the dialog is built, while the
    // other till acts only after the list is on screen. That order is what leaves the dialog with
    // an outdated row.
    void emissao()
    {
        QFETCH(QList<int>, pendentes);
        QFETCH(int, outroCaixa);
        QFETCH(QString, ajuste);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, restam);
        QFETCH(bool, fecha);
        // The price is derived from the number: sale 9 costs 100 + 9 = 109, the "109,00" expected
        // in the first grid row. Any new data row must therefore also list sale 9 first.
        for (int v : pendentes)
            venda(v, 100 + v);
        if (!ajuste.isEmpty())
            sql(ajuste);
        // Created before the dialog, so it is already collecting when the first message can
        // appear.
        MessageRecorder rec;
        TFrmVendasSemNota tela(nullptr, *m_db, nullptr);
        tela.resize(1366, 768);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.DBGVendas->model()->rowCount(), int(pendentes.size()));
        QCOMPARE(tela.DBGVendas->model()->index(0, 2).data().toString(), QStringLiteral("MARIA SILVA"));
        QCOMPARE(tela.DBGVendas->model()->index(0, 3).data().toString(), QStringLiteral("109,00"));
        if (outroCaixa) {
            // A separate connection to the same file, with its own transactions, as another till
            // would have. It closes at the end of this block, before F9 is pressed.
            FbDatabase outro;
            FbConnectParams p;
            p.database = m_dir->filePath(QStringLiteral("pdv.fdb"));
            outro.attach(p);
            // A failure here means the scene was not set, so the issuer's own message is reported
            // instead of a confusing mismatch further down.
            const Result<QString> nota = NotaVendaPendente::Emite(outro, outroCaixa, nullptr);
            QVERIFY2(nota.ok(), qPrintable(nota.message()));
        }
        // Holds even after the other till issued the sale: the dialog has not read the database
        // again and still offers it.
        QVERIFY(tela.BtnEmite->isEnabled());
        // `keyClick` delivers the key synchronously, so the issue has finished when the next line
        // compares its results.
        QTest::keyClick(&tela, Qt::Key_F9);
        QCOMPARE(rec.texts(), mensagens);
        QCOMPARE(vendasListadas(tela.rules()), restam);
        // The dialog is a local object, so it can still be queried after it closes; closing only
        // hides it.
        QCOMPARE(tela.isVisible(), !fecha);
        QCOMPARE(tela.BtnEmite->isEnabled(), !restam.isEmpty());
        // Every sale has one note, none is still awaiting one but those listed.
        for (int v : pendentes)
            QCOMPARE(conta(QStringLiteral("select count(*) from NOTAFISCAL where NFS_MOV = %1").arg(v)),
                     restam.contains(QString::number(v)) ? 0 : 1);
        // Counts the whole table, so it also proves that the note issued by the other connection
        // removed its own pending row.
        QCOMPARE(conta(QStringLiteral("select count(*) from NOTAVENDAPENDENTE")), qint64(restam.size()));
        // The series moved on by the notes issued, a refused one taking no number.
        QCOMPARE(conta(QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 2")),
                 41 + pendentes.size() - restam.size());
    }

    // A list that is empty from the start leaves the dialog open with its button disabled, and F9
    // then neither issues, warns nor closes. This differs from a list emptied by issuing its last
    // sale, which closes the dialog.
    void semVendas()
    {
        MessageRecorder rec;
        TFrmVendasSemNota tela(nullptr, *m_db, nullptr);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QCOMPARE(tela.DBGVendas->model()->rowCount(), 0);
        QVERIFY(!tela.BtnEmite->isEnabled());
        QTest::keyClick(&tela, Qt::Key_F9);
        QVERIFY(rec.shown().isEmpty());
        QVERIFY(tela.isVisible());
    }

    // The menu's console offers the list on F6 and shows the note issued there, ready for F9;
    // a console opened for one note does not.
    void peloConsole()
    {
        venda(9, 109);
        // Fields are defined before `CreateDataSet`, and the record after it, filled by position.
        m_prop.AddField(QStringLiteral("PRS_CFEM"), ftInteger);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({1});
        NfceConsoleServicos servicos;
        servicos.sistema = TSistema::GetInstance();
        TFrmMovNotaFiscalNFCe deUmaNota(nullptr, *m_db, m_prop, servicos, QStringLiteral("3"), QStringLiteral("1"),
                                        false);
        // The window was never shown, so `isVisible` would be false for any button in it.
        // `isHidden` is true for a child only when it was hidden explicitly, which is what has to
        // be proved.
        QVERIFY(deUmaNota.findChild<QPushButton *>(QStringLiteral("BtnVendaSemNota"))->isHidden());

        MessageRecorder rec;
        TFrmMovNotaFiscalNFCe console(nullptr, *m_db, m_prop, servicos, QStringLiteral("0"), QString(), false);
        console.resize(1366, 768);
        QPushButton *botao = console.findChild<QPushButton *>(QStringLiteral("BtnVendaSemNota"));
        QCOMPARE(botao->text(), QStringLiteral("F6-Vendas sem Nota"));
        // The starting point for the later count of 1: the pending sale has no note yet, so the
        // console has nothing to list.
        QCOMPARE(console.DBGNFe->model()->rowCount(), 0);
        QString listada;
        // Queued before F6, because the handler runs while the dialog is open inside that key
        // press. For any other dialog it returns 0 and leaves `listada` empty, so the comparison
        // with "9" fails.
        rec.queueForm([&listada](QDialog *d) {
            auto *tela = qobject_cast<TFrmVendasSemNota *>(d);
            if (!tela)
                return 0;
            listada = tela->DBGVendas->model()->index(0, 0).data().toString();
            QTest::keyClick(tela, Qt::Key_F9);
            // Hands back the result the dialog set for itself on F9, so that the console reacts to
            // the real outcome and not to one chosen by the test.
            return tela->result();
        });
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        QTest::keyClick(&console, Qt::Key_F6);
        QCOMPARE(listada, QStringLiteral("9"));
        QCOMPARE(rec.texts(), QStringList{});
        QCOMPARE(console.DBGNFe->model()->rowCount(), 1);
        // The number issued: the series stood at 41, so this note is 42.
        QCOMPARE(console.DBGNFe->model()->index(0, 5).data().toString(), QStringLiteral("42"));
        QVERIFY(console.BtnGrava->isEnabled());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it, as the
// next line does.
PDV_TEST_MAIN(TstVendasSemNota)
#include "tst_vendassemnota.moc"
