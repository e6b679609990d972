// The unique-piece check of the screens that read pieces: a table of the codes' states against
// the operation (a piece leaving or coming back, the document's kind and origin, the screen),
// each refusal with its own text in the product warning.
#include <sale/codigounico.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <sale/feravisoproduto.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

#include <tests/support/testmain.h>

// Every row runs on one database copied from the template and attached once for the class, so each
// test first empties CODIGOBARRAS and stores PRS_CUNI itself. A row then sets the stored code, the
// document's list and the check's fields, calls VerificaCodigoUnico, and compares its answer, the
// warning's text and the number of boxes shown.
class TstCodigoUnico : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/codigounico-XXXXXX")};
    // Declared after m_dir, so it is destroyed first and the folder is removed only when the
    // database object is gone.
    FbDatabase m_db;

    void exec(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_db, sql, params); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("unico.fdb"));
        QString erro;
        // The copy has to exist before the attach below, which opens that path.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        FbConnectParams p;
        p.database = path;
        m_db.attach(p);
    }
    // Detaching here closes the database before m_dir deletes the folder that holds it.
    void cleanupTestCase() { m_db.detach(); }

    void verifica_data()
    {
        // The setting reaches the check twice, through the constructor and through PROPRIEDADE,
        // and the two always agree here.
        QTest::addColumn<QString>("cuni");       // PRS_CUNI, given and stored
        QTest::addColumn<QString>("linha");      // the code's row: "U,E,0" (kind, state, last kind); empty: none
        QTest::addColumn<bool>("noDocumento");   // already read into the document (list given)
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("tipoMovimento");
        QTest::addColumn<int>("origem");
        QTest::addColumn<int>("ultimoLido");     // CBA_TMO as the screen read it
        QTest::addColumn<QString>("tela");
        // An empty text stands for three expectations at once: the check returns true, no warning
        // is read, and no box appears.
        QTest::addColumn<QString>("aviso");      // empty: allowed without a word

        QTest::newRow("sem linha U passa calado") << "T" << "" << false << "S" << 1 << 0 << 0 << "FrmMovVendaNotaFiscal" << "";
        QTest::newRow("codigo comum passa") << "T" << "N,S,1" << false << "S" << 1 << 0 << 0 << "FrmMovVendaNotaFiscal" << "";
        QTest::newRow("duas vezes no documento") << "T" << "U,E,0" << true << "S" << 1 << 0 << 0 << "FrmMovVendaNotaFiscal"
                                                 << "Código único já informado no movimento";
        // Differs from the next row only in the stored state: a piece at 'S' cannot leave again,
        // one at 'E' can.
        QTest::newRow("peca ja saida numa venda") << "T" << "U,S,1" << false << "S" << 1 << 0 << 1
                                                  << "FrmMovVendaNotaFiscal" << "Código de barras único bloqueado para Saída!";
        QTest::newRow("peca em estoque sai") << "T" << "U,E,1" << false << "S" << 1 << 0 << 1 << "FrmMovVendaNotaFiscal" << "";
        // Same stored piece as "peca ja saida numa venda", but with the setting at 'N' its state
        // no longer refuses it; the next row shows that the document's own list still does.
        QTest::newRow("controle N so ate o passo 5") << "N" << "U,S,1" << false << "S" << 1 << 0 << 1
                                                     << "FrmMovVendaNotaFiscal" << "";
        QTest::newRow("controle N ainda recusa repetido") << "N" << "U,S,1" << true << "S" << 1 << 0 << 1
                                                          << "FrmMovVendaNotaFiscal" << "Código único já informado no movimento";
        QTest::newRow("nao controlada passa") << "T" << "U,N,2" << false << "S" << 9 << 0 << 2 << "FrmMovVendaNotaFiscal" << "";
        // No row is stored for the code, so the refusal rests on what the screen gave: origin 3
        // with a last kind of 1.
        QTest::newRow("vendida de origem 3") << "T" << "" << false << "S" << 1 << 3 << 1 << "FrmMovVendaNotaFiscal"
                                             << "Código de barras único bloqueado para Venda!";
        // A piece at 'E' is refused on its way in for kind 1, while the next row lets the same
        // state in for kind 2 with origin 0.
        QTest::newRow("volta peca em estoque") << "T" << "U,E,1" << false << "E" << 1 << 0 << 1
                                               << "FrmMovVendaNotaFiscalDevolucao" << "Código de barras único bloqueado para Entrada!";
        QTest::newRow("volta em estoque com tipo 2 origem 0") << "T" << "U,E,0" << false << "E" << 2 << 0 << 0
                                                              << "FrmMovVendaNotaFiscalDevolucao" << "";
        // Only the last kind separates this row from the next: 1 is refused for the consignment
        // screen, 3 passes.
        QTest::newRow("consignado sem remessa") << "T" << "U,S,1" << false << "E" << 1 << 0 << 1 << "FrmMovVendaConsignado"
                                                << "Código de barras único bloqueado para Devolução Consignada!";
        QTest::newRow("consignado da remessa") << "T" << "U,S,3" << false << "E" << 1 << 0 << 3 << "FrmMovVendaConsignado" << "";
        QTest::newRow("estorno de DAV de outro movimento") << "T" << "U,S,2" << false << "E" << 1 << 0 << 2 << "FrmMovVendaDAV"
                                                           << "Código de barras único bloqueado para DAV";
        // A pre-sale in "Estorno" gives no list: the code read before is not refused for it.
        QTest::newRow("estorno de DAV sem lista") << "T" << "U,S,1" << false << "E" << 1 << 0 << 1 << "FrmMovVendaDAV" << "";
        // The next row repeats these values on the DAV screen, where the refusal has another text;
        // with a last kind of 1 instead of 2, as in the final row, the exit is allowed.
        QTest::newRow("saida de outro tipo de documento") << "T" << "U,E,2" << false << "S" << 9 << 0 << 2
                                                          << "FrmMovVendaNotaFiscal" << "Código de barras único bloqueado para Venda!";
        QTest::newRow("saida de outro tipo na DAV") << "T" << "U,E,2" << false << "S" << 9 << 0 << 2 << "FrmMovVendaDAV"
                                                    << "Código de barras único bloqueado para DAV";
        QTest::newRow("saida de outro tipo apos venda") << "T" << "U,E,1" << false << "S" << 9 << 0 << 1
                                                        << "FrmMovVendaNotaFiscal" << "";
    }
    void verifica()
    {
        QFETCH(QString, cuni);
        QFETCH(QString, linha);
        QFETCH(bool, noDocumento);
        QFETCH(QString, situacao);
        QFETCH(int, tipoMovimento);
        QFETCH(int, origem);
        QFETCH(int, ultimoLido);
        QFETCH(QString, tela);
        QFETCH(QString, aviso);

        // The same code is inserted again for each row, so the previous one must go first; it also
        // makes an empty "linha" mean that no row exists.
        exec(QStringLiteral("delete from CODIGOBARRAS"));
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values ('PRS_CUNI', 'C', ?) "
                            "matching (PRP_COD)"),
             {cuni});
        const QString codigo = QStringLiteral("7891000000017");
        // Kept when the row stores no code, so the check is still told the code is a unique one.
        QString tipo = QStringLiteral("U");
        if (!linha.isEmpty()) {
            // "U,S,1" becomes CBA_TIP 'U', CBA_SIT 'S' and CBA_TMO 1, and the first part is also
            // the type handed to the check.
            const QStringList l = linha.split(QLatin1Char(','));
            tipo = l.at(0);
            exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TIP, CBA_SIT, CBA_TMO) values (?, 1, ?, ?, ?)"),
                 {codigo, l.at(0), l.at(1), l.at(2).toInt()});
        }
        TClientDataSet unicos;
        unicos.AddField(QStringLiteral("MOB_CBA"), ftString, 40);
        unicos.CreateDataSet();
        unicos.Append();
        // The list is never empty: when the code is not meant to be repeated it holds a different
        // one, so a refusal for repetition needs a real match.
        unicos.FieldByName(QStringLiteral("MOB_CBA"))->SetAsString(noDocumento ? codigo : QStringLiteral("7891000000024"));
        unicos.Post();
        QObject screen;
        screen.setObjectName(tela);

        MessageRecorder rec;
        QString mostrado;
        // Reads the text only from the product warning. Should another form answer the queue,
        // "mostrado" stays empty and the comparison of texts fails for a row that expects a
        // refusal.
        rec.queueForm([&mostrado](QDialog *d) {
            if (auto *a = qobject_cast<TFrmFerAvisoProduto *>(d))
                mostrado = a->LblMensagem->toPlainText();
            return int(QDialog::Accepted);
        });
        TCodigoUnico c(cuni, *TSistema::GetInstance());
        c.CodigoMovimento = 500;
        // The two trailing spaces are missing from the stored and the listed code, yet the rows
        // for repeated and blocked pieces still expect a refusal, so padding must not hide a
        // match.
        c.CodigoBarras = codigo + QStringLiteral("  ");
        c.TipoCodigo = tipo;
        c.TipoMovimento = tipoMovimento;
        c.OrigemMovimento = origem;
        c.UltimoTipoMovimento = ultimoLido;
        c.Situacao = situacao;
        c.Tela = &screen;
        c.Conexao = &m_db;
        // Only a DAV in 'E' runs without a list, which the check has to accept as a null pointer.
        c.CDSUnicos = tela == QLatin1String("FrmMovVendaDAV") && situacao == QLatin1String("E") ? nullptr : &unicos;
        QCOMPARE(c.VerificaCodigoUnico(), aviso.isEmpty());
        QCOMPARE(mostrado, aviso);
        // Counts every box, so an allowed code that shows something, or a refusal that warns
        // twice, fails here.
        QCOMPARE(rec.shown().size(), aviso.isEmpty() ? 0 : 1);
    }

    // A typed code never changes the look-up: it is only compared.
    void codigoDigitadoNaoAlteraConsulta()
    {
        exec(QStringLiteral("delete from CODIGOBARRAS"));
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values ('PRS_CUNI', 'C', 'T') "
                            "matching (PRP_COD)"));
        // A piece already out: finding this row would refuse the exit tested below.
        exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TIP, CBA_SIT, CBA_TMO) "
                            "values ('111', 1, 'U', 'S', 1)"));
        MessageRecorder rec;
        TCodigoUnico c(QStringLiteral("T"), *TSistema::GetInstance());
        // Joined into the SQL text, the quote would end the literal and the condition on CBA_TIP
        // would match the row of code 111. Taken as a value it matches no row, so the check passes
        // without a box.
        c.CodigoBarras = QStringLiteral("x' or CBA_TIP = 'U");
        c.TipoCodigo = QStringLiteral("U");
        c.TipoMovimento = 1;
        c.Situacao = QStringLiteral("S");
        c.Conexao = &m_db;
        QVERIFY(c.VerificaCodigoUnico());
        QVERIFY(rec.shown().isEmpty());
    }
};

PDV_TEST_MAIN(TstCodigoUnico)
#include "tst_codigounico.moc"
