// The RFID reader against the stand-in monitor and a copy of the upgraded database: the file
// exchange, the missing list, the reasons that make a tag invalid and the release of those that may go.
#include <sale/leitorrfid_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <platform/rfid/rfidmonitor.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Each test builds a TLeitorRFIDRules over the shared database and the one-row property dataset,
// feeds it tags through LeCodigoEPC or through an emulated monitor folder, and compares the valid
// and invalid lists it leaves. initTestCase seeds both shared objects once, and the rows it
// inserts stay for the whole run, so expectations depend on the situation, branch, date and
// customer given to each tag there. Properties also persist between tests, which is why a test
// that depends on one sets it before creating its reader. Functions ending in _data supply the
// rows that Qt Test passes to the function of the same name. The last tests exercise TExtratoEPC,
// which turns a tag's movements into a readable statement.
class TstLeitorRFIDRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/rfid-XXXXXX")};
    // Declared after m_dir, so it is destroyed first: members go in reverse order, and the
    // database object must be gone before the temporary folder that holds its file is removed.
    FbDatabase m_db;
    // Holds a single row of settings that is handed to every reader. Values written by one test
    // are still there in the next.
    TClientDataSet m_prop;

    void exec(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_db, sql, params); }
    // Folder shared by the tests that do not care what an earlier exchange left behind. Tests that
    // depend on the folder's contents use a folder of their own.
    QString monitor() const { return m_dir.filePath(QStringLiteral("MONITOR")); }
    // Changes one field of the only row and leaves the others as they were. For instance,
    // liberaSelecionadas leaves PRS_BDEV at "S" until senhaParaLiberar writes its own value.
    void propriedade(const QString &campo, const QString &valor)
    {
        // The dataset accepts a field change only in edit state, and Post puts the change into the
        // row.
        m_prop.Edit();
        m_prop.FieldByName(campo)->SetAsString(valor);
        m_prop.Post();
    }
    // Returns the rejection text for one tag, or an empty string when the tag is not in the list.
    // As a side effect the list's cursor stays on the row found, and callers use this to read
    // PERMITE of the same tag right afterwards.
    static QString erroDe(const TClientDataSet &invalidas, const QString &epc)
    {
        // Locate moves the cursor and so is not const. The cast reaches the reader's own list
        // rather than a copy, which is what makes the cursor position visible to the caller.
        TClientDataSet &ds = const_cast<TClientDataSet &>(invalidas);
        return ds.Locate(QStringLiteral("EPC"), epc) ? ds.FieldByName(QStringLiteral("ERRO"))->AsString() : QString();
    }

private slots:
    // Qt Test runs this slot once, before the others. If an assertion here fails, the remaining
    // tests are not run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("rfid.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        m_db.attach(p);
        // Size 1 is labelled P and size 2 is labelled M in the grid, but product 5 below fills
        // only its first label. Size 2 therefore exists in the grid and not in the product, which
        // is what tag A002 needs for its error.
        exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_G01) "
                            "values (5, '000005', 'VESTIDO', 1, 'P')"));
        // This product has no grid, so size 0 is right for it, while the same size 0 is an error
        // for product 5.
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (6, '000006', 'CINTO')"));
        // Columns are tag, product, size, line and situation. A001 is the plain good tag, A002 has
        // the size without a label, A003 has size 0 on a product with a grid, and A004 is a
        // second-line piece without a grid, in situation 1.
        const QList<QVariantList> tags = {
            {QStringLiteral("E28011700000020A0000A001"), 5, 1, QStringLiteral("1"), QStringLiteral("0")},
            {QStringLiteral("E28011700000020A0000A002"), 5, 2, QStringLiteral("1"), QStringLiteral("0")},
            {QStringLiteral("E28011700000020A0000A003"), 5, 0, QStringLiteral("1"), QStringLiteral("0")},
            {QStringLiteral("E28011700000020A0000A004"), 6, 0, QStringLiteral("2"), QStringLiteral("1")},
        };
        for (const QVariantList &t : tags)
            exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) values (?, ?, ?, ?, ?)"),
                 t);
        // Pieces of product 5, size P, first line unless said, with their last sale: this branch is 1.
        const QDate hoje = QDate::currentDate();
        // Columns are tag, line, situation, branch of the sale, date of the sale and customer.
        // Dates are counted from today so that, against a limit of 30 days, 10 is always inside,
        // 40 outside and 30 exactly on the edge. A009 has no sale data at all, and A012 has a sale
        // without a date.
        const QList<QVariantList> vendidas = {
            {QStringLiteral("E28011700000020A0000A005"), QStringLiteral("1"), QStringLiteral("1"), 1, hoje.addDays(-10), QStringLiteral("11111111111")},
            {QStringLiteral("E28011700000020A0000A006"), QStringLiteral("1"), QStringLiteral("1"), 1, hoje.addDays(-40), QStringLiteral("11111111111")},
            {QStringLiteral("E28011700000020A0000A007"), QStringLiteral("1"), QStringLiteral("1"), 1, hoje.addDays(-30), QStringLiteral("11111111111")},
            {QStringLiteral("E28011700000020A0000A008"), QStringLiteral("2"), QStringLiteral("1"), 1, hoje.addDays(-40), QStringLiteral("22222222222")},
            {QStringLiteral("E28011700000020A0000A009"), QStringLiteral("1"), QStringLiteral("0"), QVariant(), QVariant(), QVariant()},
            {QStringLiteral("E28011700000020A0000A010"), QStringLiteral("1"), QStringLiteral("0"), 1, hoje.addDays(-10), QStringLiteral("11111111111")},
            {QStringLiteral("E28011700000020A0000A011"), QStringLiteral("1"), QStringLiteral("0"), 2, hoje.addDays(-10), QStringLiteral("11111111111")},
            {QStringLiteral("E28011700000020A0000A012"), QStringLiteral("1"), QStringLiteral("1"), 1, QVariant(), QStringLiteral("11111111111")},
        };
        for (const QVariantList &t : vendidas)
            exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT, CEC_FLV, CEC_DTV, CEC_TIP, CEC_CLI) "
                                "values (?, 5, 1, ?, ?, ?, ?, 'CPF', ?)"),
                 t);
        // The settings are text fields, including the number of days in PRS_LDPD, so tests write
        // "30" or "0" as strings.
        for (const char *c : {"PRS_DCS", "PRS_BDEV", "PRS_COD", "PRS_LDPD"})
            m_prop.AddField(QString::fromLatin1(c), ftString, 10);
        m_prop.CreateDataSet();
        // One blank row must exist, because propriedade edits the current row and never appends.
        m_prop.Append();
        m_prop.Post();
    }

    // Full exchange with a monitor that answers. Three readings come in, two of them of the same
    // tag: the first reading of A001 stays valid, the repeat goes to the invalid list, and A004 is
    // valid, giving 2 and 1.
    void leituraPeloMonitor()
    {
        RfidMonitorEmulator antena(monitor());
        antena.setTags({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000A001"),
                        QStringLiteral("E28011700000020A0000A004")});
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("L"), nullptr, nullptr, false, {}, {}, monitor());
        int rodadas = 0;
        // The reader calls this on each round of waiting for the monitor. Polling the emulator
        // here lets both sides run in one thread, with no real delay.
        leitor.aguarda = [&] {
            ++rodadas;
            antena.poll();
        };
        QCOMPARE(leitor.Inicia(), QString());
        // The emulator acts only when polled, so this poll is what makes it notice the start
        // request before reading() is checked.
        antena.poll();
        QVERIFY(antena.reading());
        QCOMPARE(leitor.Finaliza(), QString());
        // One round in total shows that Inicia does not wait and that Finaliza stops waiting as
        // soon as the list arrives.
        QCOMPARE(rodadas, 1);
        QCOMPARE(leitor.CDSValidas().RecordCount(), 2);
        QCOMPARE(leitor.CDSInvalidas().RecordCount(), 1);
        QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("ERRO"))->AsString(),
                 QStringLiteral("Código EPC duplicado, favor substituir a etiqueta RFID!"));
        // Locate also places the cursor on A004, and the two checks that follow read from that
        // row.
        QVERIFY(leitor.CDSValidas().Locate(QStringLiteral("EPC"), QStringLiteral("E28011700000020A0000A004")));
        QCOMPARE(leitor.CDSValidas().FieldByName(QStringLiteral("LINHA"))->AsString(), QStringLiteral("2"));
        QCOMPARE(leitor.CDSValidas().FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 6);
    }

    // With no answer, Finaliza gives up after a fixed number of rounds and still returns no
    // message: the caller sees two empty lists, not an error.
    void monitorNaoRespondeListasVazias()
    {
        RfidMonitorEmulator antena(monitor());
        antena.setSilent(true);
        // A tag is within reach on purpose, so the empty lists can come only from the silence of
        // the monitor.
        antena.setTags({QStringLiteral("E28011700000020A0000A001")});
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("L"), nullptr, nullptr, false, {}, {}, monitor());
        int rodadas = 0;
        leitor.aguarda = [&] {
            ++rodadas;
            antena.poll();
        };
        QCOMPARE(leitor.Inicia(), QString());
        QCOMPARE(leitor.Finaliza(), QString());
        // The limit is counted in calls to aguarda, not in elapsed time, so the test ends at once
        // although it goes through all 15 rounds.
        QCOMPARE(rodadas, 15);
        QVERIFY(leitor.CDSValidas().IsEmpty());
        QVERIFY(leitor.CDSInvalidas().IsEmpty());
    }

    // Rows with an error text expect a rejection, and the blank one expects acceptance. The order
    // of the checks can be followed with A002: the tag exists, size 2 has the label M in the grid,
    // but product 5 has no second label, so the message names M.
    void etiqueta_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("epc");
        QTest::addColumn<QString>("erro");
        QTest::newRow("inexistente") << "L" << "E28011700000020A0000FFFF" << "Código EPC inexistente na base de dados";
        QTest::newRow("tamanho zero em grade") << "L" << "E28011700000020A0000A003" << "Código de tamanho inválido";
        QTest::newRow("tamanho sem rotulo no produto") << "L" << "E28011700000020A0000A002"
                                                       << "Tamanho M não definido para o produto";
        QTest::newRow("ja no movimento") << "L" << "E28011700000020A0000A004" << "Código EPC já informado no movimento";
        // A plain entry refuses a tag in situation 0. The same tag is accepted for a sale in the
        // last row, so the lock comes from the movement and not from the tag itself.
        QTest::newRow("entrada de etiqueta livre") << "E" << "E28011700000020A0000A001" << "EPC travado para entrada";
        QTest::newRow("exclusao fora do movimento") << "X" << "E28011700000020A0000A001"
                                                    << "Código EPC não informado no movimento";
        QTest::newRow("valida na venda") << "L" << "E28011700000020A0000A001" << "";
    }
    // Checks one tag at a time, and also that none of these errors can be overridden by the user.
    void etiqueta()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, epc);
        QFETCH(QString, erro);
        TClientDataSet links;
        links.AddField(QStringLiteral("MOE_CEC"), ftString, 24);
        links.AddField(QStringLiteral("MOE_SIT"), ftString, 1);
        links.CreateDataSet();
        // The movement already holds A004 only, which makes that row a repeat and leaves A001
        // unknown to the exclusion row.
        links.AppendRecord({QStringLiteral("E28011700000020A0000A004"), QStringLiteral("S")});
        TLeitorRFIDRules leitor(m_db, m_prop, situacao, &links, nullptr, false, {}, {}, monitor());
        leitor.LeCodigoEPC(epc);
        if (erro.isEmpty()) {
            QCOMPARE(leitor.CDSValidas().RecordCount(), 1);
            QVERIFY(leitor.CDSInvalidas().IsEmpty());
        } else {
            QVERIFY(leitor.CDSValidas().IsEmpty());
            QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("ERRO"))->AsString(), erro);
            QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("PERMITE"))->AsString(), QStringLiteral("N"));
            // AlternaSelecao works on the current row of the invalid list and answers with this
            // text, instead of selecting, when PERMITE is "N".
            QCOMPARE(leitor.AlternaSelecao(), QStringLiteral("EPC sem permissão para liberar!"));
        }
    }

    // The rule of each movement situation, with decoy links of other tags so a match must be the
    // same tag and, where it counts, the same direction.
    void regraDaSituacao_data()
    {
        // The column vinculo is the direction of a link already recorded for the same tag, "S" or
        // "E". Blank means that the movement has no link for it.
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("epc");
        QTest::addColumn<QString>("vinculo");
        QTest::addColumn<QString>("erro");
        const QString livre = QStringLiteral("E28011700000020A0000A001");
        const QString vendida = QStringLiteral("E28011700000020A0000A005");
        const QString cinto = QStringLiteral("E28011700000020A0000A004");
        // Exit and entry mirror each other: "S" takes a tag in situation 0 and refuses one in
        // situation 1, while "E" without a sale return does the opposite. "L" accepts both.
        QTest::newRow("saida de etiqueta livre") << "S" << livre << "" << "";
        QTest::newRow("saida de etiqueta vendida") << "S" << vendida << "" << "EPC travado para saída";
        QTest::newRow("saida ja no movimento") << "S" << livre << "S" << "Código EPC já informado no movimento";
        QTest::newRow("entrada de etiqueta vendida") << "E" << vendida << "" << "";
        QTest::newRow("venda ignora a situacao da etiqueta") << "L" << vendida << "" << "";
        // In "B" the product must be in the counted list, which holds 7 and 5. Product 5 passes
        // and the belt, product 6, is refused.
        QTest::newRow("balanco de produto contado") << "B" << livre << "" << "";
        QTest::newRow("balanco de produto fora da contagem") << "B" << cinto << "" << "Produto não selecionado para balanço";
        QTest::newRow("balanco ja contado") << "B" << livre << "S" << "Código EPC já informado no movimento";
        QTest::newRow("consignado ja no movimento") << "D" << livre << "S" << "Código EPC já informado no movimento";
        QTest::newRow("exclusao de etiqueta do movimento") << "X" << vendida << "E" << "";
        // "Y" needs a link in direction "S" and "Z" needs one in direction "E". A link of the
        // right tag in the wrong direction gives the same message as no link at all.
        QTest::newRow("retirada da venda") << "Y" << livre << "S" << "";
        QTest::newRow("retirada da venda de etiqueta que entrou") << "Y" << livre << "E" << "Código EPC não informado na venda";
        QTest::newRow("retirada da venda fora do movimento") << "Y" << livre << "" << "Código EPC não informado na venda";
        QTest::newRow("retirada da devolucao") << "Z" << vendida << "E" << "";
        QTest::newRow("retirada da devolucao de etiqueta que saiu") << "Z" << vendida << "S"
                                                                   << "Código EPC não informado na devolução";
        QTest::newRow("retirada da devolucao fora do movimento") << "Z" << vendida << "" << "Código EPC não informado na devolução";
    }
    void regraDaSituacao()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, epc);
        QFETCH(QString, vinculo);
        QFETCH(QString, erro);
        TClientDataSet links;
        // The reader looks up the tag under a different field name when counting stock, so the
        // dataset must be built with the name that fits the situation.
        links.AddField(situacao == QLatin1String("B") ? QStringLiteral("BLE_CEC") : QStringLiteral("MOE_CEC"), ftString, 24);
        links.AddField(QStringLiteral("MOE_SIT"), ftString, 1);
        links.CreateDataSet();
        // One decoy for each direction. In the "Y" row without a link, for example, a search by
        // direction alone would stop at the "S" decoy and wrongly accept the tag.
        links.AppendRecord({QStringLiteral("E28011700000020A0000A0FE"), QStringLiteral("E")});
        links.AppendRecord({QStringLiteral("E28011700000020A0000A0FF"), QStringLiteral("S")});
        if (!vinculo.isEmpty())
            links.AppendRecord({epc, vinculo});
        TClientDataSet contados;
        contados.AddField(QStringLiteral("BLP_PRO"), ftInteger);
        contados.CreateDataSet();
        // Product 7 comes first so that finding product 5 takes a real search and not just a look
        // at the current row.
        contados.AppendRecord({7});
        contados.AppendRecord({5});
        TLeitorRFIDRules leitor(m_db, m_prop, situacao, &links, &contados, false, {}, {}, monitor());
        leitor.LeCodigoEPC(epc);
        if (erro.isEmpty()) {
            QVERIFY2(leitor.CDSInvalidas().IsEmpty(), qPrintable(erroDe(leitor.CDSInvalidas(), epc)));
            QCOMPARE(leitor.CDSValidas().RecordCount(), 1);
            QCOMPARE(leitor.CDSValidas().FieldByName(QStringLiteral("EPC"))->AsString(), epc);
        } else {
            QVERIFY(leitor.CDSValidas().IsEmpty());
            // Besides comparing the text, this leaves the cursor on the tag, so the next line
            // reads PERMITE from the right row.
            QCOMPARE(erroDe(leitor.CDSInvalidas(), epc), erro);
            QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("PERMITE"))->AsString(), QStringLiteral("N"));
        }
    }

    // The return of a sale ("E" with DevolucaoVenda): second line, lock by branch, customer and deadline.
    void devolucaoDeVenda_data()
    {
        // The column prazo is written to PRS_LDPD as a number of days, and permite is the expected
        // PERMITE, left blank when the tag is accepted.
        QTest::addColumn<QString>("epc");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("permite");
        const QDate hoje = QDate::currentDate();
        // The rejection message quotes the sale date in day/month/year form, so the expected text
        // is built from the same 40-day offset used for A006.
        const QString ha40 = hoje.addDays(-40).toString(QStringLiteral("dd/MM/yyyy"));
        const QString cpf = QStringLiteral("11111111111"), outro = QStringLiteral("22222222222");
        QTest::newRow("mesmo cliente no prazo") << "E28011700000020A0000A005" << "CPF" << cpf << "30" << "" << "";
        // Without a customer there is nothing to compare, so the sale is accepted back from
        // anybody.
        QTest::newRow("sem cliente informado") << "E28011700000020A0000A005" << "" << "" << "30" << "" << "";
        // A different customer is the one rejection here that the user may release, hence "S". The
        // document type counts too: the next row has the same number under CNPJ and is refused
        // alike.
        QTest::newRow("outro cliente") << "E28011700000020A0000A005" << "CPF" << outro << "30"
                                       << "Cliente difere da venda original" << "S";
        QTest::newRow("outro tipo de inscricao") << "E28011700000020A0000A005" << "CNPJ" << cpf << "30"
                                                 << "Cliente difere da venda original" << "S";
        QTest::newRow("fora do prazo") << "E28011700000020A0000A006" << "CPF" << cpf << "30"
                                       << "Venda em " + ha40 + " superior a 30 dias" << "N";
        // When both rules fail, one combined message is given, and the deadline decides: the tag
        // can no longer be released.
        QTest::newRow("outro cliente fora do prazo") << "E28011700000020A0000A006" << "CPF" << outro << "30"
                                                     << "Cliente diferente e venda em " + ha40 + " superior a 30 dias" << "N";
        // The limit is inclusive. A sale 30 days ago is still accepted with a limit of 30, and
        // only an older one is late.
        QTest::newRow("no ultimo dia do prazo") << "E28011700000020A0000A007" << "CPF" << cpf << "30" << "" << "";
        // A limit of 0 turns the deadline off, so a 40-day-old sale passes. A sale without a date,
        // in the next row, passes as well because its age cannot be counted.
        QTest::newRow("sem prazo de devolucao") << "E28011700000020A0000A006" << "CPF" << cpf << "0" << "" << "";
        QTest::newRow("sem data de venda") << "E28011700000020A0000A012" << "CPF" << cpf << "30" << "" << "";
        // A008 also belongs to another customer and was sold 40 days ago, yet only the second-line
        // message appears, so that check comes before the other two.
        QTest::newRow("segunda linha") << "E28011700000020A0000A008" << "CPF" << cpf << "30"
                                       << "Não é permitido devolução de produto de 2º linha!" << "N";
        QTest::newRow("livre sem filial de venda") << "E28011700000020A0000A009" << "" << "" << "30"
                                                   << "EPC travado para entrada" << "N";
        // The customer differs here as well, but the lock is reported first. A tag in situation 0
        // is accepted only if its last sale was in a branch other than PRS_COD: branch 1 is locked
        // here, and branch 2 passes in the next row.
        QTest::newRow("livre vendida nesta filial") << "E28011700000020A0000A010" << "CPF" << outro << "30"
                                                    << "EPC travado para entrada" << "N";
        QTest::newRow("livre vendida em outra filial") << "E28011700000020A0000A011" << "CPF" << cpf << "30" << "" << "";
    }
    void devolucaoDeVenda()
    {
        QFETCH(QString, epc);
        QFETCH(QString, tipo);
        QFETCH(QString, cliente);
        QFETCH(QString, prazo);
        QFETCH(QString, erro);
        QFETCH(QString, permite);
        // The current branch must be set before reading, because the lock on free tags compares it
        // with the branch of the last sale.
        propriedade(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        propriedade(QStringLiteral("PRS_LDPD"), prazo);
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("E"), nullptr, nullptr, true, tipo, cliente, monitor());
        leitor.LeCodigoEPC(epc);
        if (erro.isEmpty()) {
            QVERIFY2(leitor.CDSInvalidas().IsEmpty(), qPrintable(erroDe(leitor.CDSInvalidas(), epc)));
            QCOMPARE(leitor.CDSValidas().RecordCount(), 1);
        } else {
            QVERIFY(leitor.CDSValidas().IsEmpty());
            QCOMPARE(erroDe(leitor.CDSInvalidas(), epc), erro);
            QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("PERMITE"))->AsString(), permite);
        }
    }

    // Tags of another customer are selected one by one and released together; the others stay.
    void liberaSelecionadas()
    {
        // A limit of 0 keeps dates out of this test. A005, A011 and A012 are then refused only for
        // the customer and may be released, while A008 is refused for its second line and may not.
        propriedade(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        propriedade(QStringLiteral("PRS_LDPD"), QStringLiteral("0"));
        propriedade(QStringLiteral("PRS_BDEV"), QStringLiteral("S"));
        const QString a = QStringLiteral("E28011700000020A0000A005"), b = QStringLiteral("E28011700000020A0000A011"),
                      segunda = QStringLiteral("E28011700000020A0000A008"), c = QStringLiteral("E28011700000020A0000A012");
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("E"), nullptr, nullptr, true, QStringLiteral("CPF"),
                                QStringLiteral("33333333333"), monitor());
        for (const QString &epc : {a, b, segunda, c})
            leitor.LeCodigoEPC(epc);
        TClientDataSet &inv = leitor.CDSInvalidas();
        QCOMPARE(inv.RecordCount(), 4);
        // AlternaSelecao acts on the current row, so the tag has to be located first. A tag
        // missing from the list gives a text that fails the comparison and names it.
        auto alterna = [&](const QString &epc) {
            if (!inv.Locate(QStringLiteral("EPC"), epc))
                return QStringLiteral("não achou ") + epc;
            return leitor.AlternaSelecao();
        };
        QCOMPARE(alterna(a), QString());
        QCOMPARE(alterna(b), QString());
        // The second call undoes the first, so this tag ends up unselected although it could have
        // been released.
        QCOMPARE(alterna(c), QString());
        QCOMPARE(alterna(c), QString());
        QCOMPARE(alterna(segunda), QStringLiteral("EPC sem permissão para liberar!"));
        // The cursor is still on the refused tag, which shows that the refusal left its selection
        // mark untouched.
        QCOMPARE(inv.FieldByName(QStringLiteral("SELECAO"))->AsInteger(), 0);
        // The aggregate adds up the selection marks: A005 and A011 count 1 each, and the other two
        // count 0.
        QCOMPARE(inv.AggregateValue(QStringLiteral("QTDSELECAO")).toInt(), 2);

        QString titulo;
        // Libera asks for confirmation through this callback, passing the title of the question.
        // With true it moves the selected rows from the invalid list to the valid one.
        QVERIFY(leitor.Libera([&](const QString &t) {
            titulo = t;
            return true;
        }));
        QCOMPARE(titulo, QStringLiteral("Liberar EPC(s) selecionados"));
        TClientDataSet &val = leitor.CDSValidas();
        QCOMPARE(val.RecordCount(), 2);
        QCOMPARE(inv.RecordCount(), 2);
        QVERIFY(inv.Locate(QStringLiteral("EPC"), segunda));
        QVERIFY(inv.Locate(QStringLiteral("EPC"), c));
        // The order matters: locating A005 last leaves the cursor on it for the field checks
        // below.
        QVERIFY(val.Locate(QStringLiteral("EPC"), b));
        QVERIFY(val.Locate(QStringLiteral("EPC"), a));
        // The released tag is entered as an item from these, so they must come across whole.
        QCOMPARE(val.FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 5);
        // The size code is text padded to two digits, so size 1 of the tag becomes "01".
        QCOMPARE(val.FieldByName(QStringLiteral("CODTAM"))->AsString(), QStringLiteral("01"));
        QCOMPARE(val.FieldByName(QStringLiteral("TAMANHO"))->AsString(), QStringLiteral("P"));
        QCOMPARE(val.FieldByName(QStringLiteral("PRODUTO"))->AsString(), QStringLiteral("000005"));
        QCOMPARE(val.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("VESTIDO"));
        QCOMPARE(val.FieldByName(QStringLiteral("LINHA"))->AsString(), QStringLiteral("1"));
        QCOMPARE(val.FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("1"));
        QVERIFY(!val.FieldByName(QStringLiteral("BARRAS"))->AsString().isEmpty());
    }

    // Only "N" in PRS_BDEV skips the password; a blank setting asks for it just as "S" does. In
    // the last row the callback would refuse, yet the release goes through because it is never
    // called.
    void senhaParaLiberar_data()
    {
        QTest::addColumn<QString>("bdev");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("libera");
        QTest::newRow("senha aceita") << "S" << true << true << true;
        QTest::newRow("senha recusada") << "S" << false << true << false;
        QTest::newRow("chave em branco pede senha") << "" << false << true << false;
        QTest::newRow("sem senha nas devolucoes") << "N" << false << false << true;
    }
    void senhaParaLiberar()
    {
        QFETCH(QString, bdev);
        QFETCH(bool, aceita);
        QFETCH(bool, pergunta);
        QFETCH(bool, libera);
        propriedade(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        propriedade(QStringLiteral("PRS_LDPD"), QStringLiteral("0"));
        propriedade(QStringLiteral("PRS_BDEV"), bdev);
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("E"), nullptr, nullptr, true, QStringLiteral("CPF"),
                                QStringLiteral("33333333333"), monitor());
        // The sale of this tag was to another customer, so it lands in the invalid list as
        // releasable and is the current row for AlternaSelecao.
        leitor.LeCodigoEPC(QStringLiteral("E28011700000020A0000A005"));
        QCOMPARE(leitor.AlternaSelecao(), QString());
        bool perguntou = false;
        QCOMPARE(leitor.Libera([&](const QString &) {
            perguntou = true;
            return aceita;
        }),
                 libera);
        // Checked apart from the result, because a release without a question and one with an
        // accepted password both return true.
        QCOMPARE(perguntou, pergunta);
        QCOMPARE(leitor.CDSValidas().RecordCount(), libera ? 1 : 0);
        QCOMPARE(leitor.CDSInvalidas().RecordCount(), libera ? 0 : 1);
    }

    // Each tag of a consignment return takes one piece of what is still out, row by row; a new
    // reading starts again from the full balance.
    void devolucaoDeConsignado()
    {
        // Each row pairs what was sent, ETE_Q01 to ETE_Q14 and ETE_QTD, with what has been taken
        // back, Q01 to Q14 and QTD. The balance is the difference, for example 2 sent and 0 taken
        // leaves 2.
        TClientDataSet remessa;
        remessa.AddField(QStringLiteral("ETE_PRO"), ftInteger);
        for (int i = 1; i <= 14; ++i) {
            // The number is padded with a zero to two digits, so 1 gives ETE_Q01 and 14 gives
            // ETE_Q14.
            remessa.AddField(QStringLiteral("ETE_Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger);
            remessa.AddField(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger);
        }
        remessa.AddField(QStringLiteral("ETE_QTD"), ftInteger);
        remessa.AddField(QStringLiteral("QTD"), ftInteger);
        remessa.CreateDataSet();
        // Fills only the first size and the totals, since the tags of product 5 read here are all
        // of size 1.
        auto linha = [&](int produto, int enviada, int tomada, int enviadaTotal, int tomadaTotal) {
            remessa.Append();
            remessa.FieldByName(QStringLiteral("ETE_PRO"))->SetAsInteger(produto);
            remessa.FieldByName(QStringLiteral("ETE_Q01"))->SetAsInteger(enviada);
            remessa.FieldByName(QStringLiteral("Q01"))->SetAsInteger(tomada);
            remessa.FieldByName(QStringLiteral("ETE_QTD"))->SetAsInteger(enviadaTotal);
            remessa.FieldByName(QStringLiteral("QTD"))->SetAsInteger(tomadaTotal);
            remessa.Post();
        };
        linha(5, 1, 1, 1, 1); // already taken back
        linha(6, 0, 0, 1, 0); // no grid: counted by the total
        // The first row of product 5 has no balance left, so the search has to go on to this one.
        // It covers A001 and A005, and A006 finds nothing left. A004 takes the single piece of
        // product 6.
        linha(5, 2, 0, 2, 0);
        const QString pasta = m_dir.filePath(QStringLiteral("MONITOR-D"));
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("D"), nullptr, &remessa, false, {}, {}, pasta);
        QCOMPARE(leitor.Inicia(), QString());
        const QStringList tags = {QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000A005"),
                                  QStringLiteral("E28011700000020A0000A006"), QStringLiteral("E28011700000020A0000A004")};
        for (const QString &epc : tags)
            leitor.LeCodigoEPC(epc);
        QCOMPARE(leitor.CDSValidas().RecordCount(), 3);
        QCOMPARE(leitor.CDSInvalidas().RecordCount(), 1);
        QCOMPARE(erroDe(leitor.CDSInvalidas(), tags.at(2)), QStringLiteral("Produto sem saldo disponível para devolução!"));
        QCOMPARE(leitor.CDSInvalidas().FieldByName(QStringLiteral("PERMITE"))->AsString(), QStringLiteral("N"));

        // The balance is restored at the start of a reading, so the tag refused a moment ago now
        // finds two pieces available and is accepted on its own.
        QCOMPARE(leitor.Inicia(), QString());
        QVERIFY(leitor.CDSValidas().IsEmpty());
        QVERIFY(leitor.CDSInvalidas().IsEmpty());
        leitor.LeCodigoEPC(tags.at(2));
        QCOMPARE(leitor.CDSValidas().RecordCount(), 1);
    }

    // A second reading starts from empty lists and never takes the list the monitor left last time.
    void novaLeituraDescartaAnterior()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("MONITOR-2"));
        RfidMonitorEmulator antena(pasta);
        antena.setTags({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000FFFF")});
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("L"), nullptr, nullptr, false, {}, {}, pasta);
        // Nothing polls the emulator between Inicia and Finaliza here, so it handles the start as
        // well as the stop from within the waiting rounds.
        leitor.aguarda = [&] { antena.poll(); };
        QCOMPARE(leitor.Inicia(), QString());
        QCOMPARE(leitor.Finaliza(), QString());
        QCOMPARE(leitor.CDSValidas().RecordCount(), 1);
        QCOMPARE(leitor.CDSInvalidas().RecordCount(), 1);
        // The old list has to be on disk still, or the second half would prove nothing.
        QVERIFY(QFile::exists(QDir(pasta).filePath(QStringLiteral("ListaTagTXT.txt"))));

        QCOMPARE(leitor.Inicia(), QString());
        QVERIFY(leitor.CDSValidas().IsEmpty());
        QVERIFY(leitor.CDSInvalidas().IsEmpty());
        // No new list can arrive now. If the reader took the old file, one valid and one invalid
        // tag would come back instead of two empty lists.
        antena.setSilent(true);
        QCOMPARE(leitor.Finaliza(), QString());
        QVERIFY(leitor.CDSValidas().IsEmpty());
        QVERIFY(leitor.CDSInvalidas().IsEmpty());
    }

    // What stands in the way is a file where the folder should be, or a folder where a file should be.
    void falhaNosArquivosDoMonitor_data()
    {
        // A blank obstaculo puts a plain file at the folder's path, and any other value becomes a
        // folder with the name of the file the reader wants to write. The folder in the message is
        // fixed text, whatever path the reader was given.
        QTest::addColumn<QString>("obstaculo");
        QTest::addColumn<bool>("finaliza");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("pasta ocupada ao iniciar") << "" << false << "Não foi possível criar a pasta \"C:\\MONITOR\"";
        QTest::newRow("arquivo de inicio") << "RFIDIniciar.txt" << false << "Erro na geração do arquivo de iniciação!";
        QTest::newRow("pasta ocupada ao finalizar") << "" << true << "Não foi possível criar a pasta \"C:\\MONITOR\"";
        QTest::newRow("arquivo de parada") << "RFIDParar.txt" << true << "Erro na geração do arquivo de finalização!";
    }
    void falhaNosArquivosDoMonitor()
    {
        QFETCH(QString, obstaculo);
        QFETCH(bool, finaliza);
        QFETCH(QString, mensagem);
        // Each row gets its own root, so the obstacle of one row cannot affect another.
        QTemporaryDir raiz(m_dir.filePath(QStringLiteral("obstaculo-XXXXXX")));
        QVERIFY(raiz.isValid());
        const QString pasta = raiz.filePath(QStringLiteral("MONITOR"));
        if (obstaculo.isEmpty()) {
            // Opening for writing creates the file, and the destructor closes it at the end of the
            // block, before the reader runs.
            QFile f(pasta);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // mkpath creates the monitor folder along with the obstacle inside it, so creating the
            // folder succeeds and only writing the file fails.
            QVERIFY(QDir().mkpath(QDir(pasta).filePath(obstaculo)));
        }
        TLeitorRFIDRules leitor(m_db, m_prop, QStringLiteral("L"), nullptr, nullptr, false, {}, {}, pasta);
        int rodadas = 0;
        leitor.aguarda = [&] { ++rodadas; };
        // Only one of the two calls is made, so Finaliza also runs here without an earlier Inicia.
        QCOMPARE(finaliza ? leitor.Finaliza() : leitor.Inicia(), mensagem);
        // A failed write returns at once, without waiting for a monitor that was never asked for
        // anything.
        QCOMPARE(rodadas, 0);
    }

    void tipoNoExtrato_data()
    {
        QTest::addColumn<int>("mot");
        QTest::addColumn<QString>("sit");
        QTest::addColumn<QString>("tipo");
        // The situation matters as well as the code: 1 with "S" is a sale and 1 with "R" a
        // consignment. Among these rows only codes 1 and 11 add the person's name to the text.
        QTest::newRow("venda") << 1 << "S" << "Venda ANA";
        QTest::newRow("remessa consignada") << 1 << "R" << "Remessa Consig. ANA";
        QTest::newRow("outras entradas") << 5 << "S" << "Outras Entradas";
        QTest::newRow("devolucao de consignado") << 11 << "D" << "Devol. Consig. ANA";
        QTest::newRow("balanco") << 9 << "S" << "Balanço";
        QTest::newRow("pre venda") << 2 << "S" << "Pré Venda";
        QTest::newRow("entrada por transferencia") << 3 << "E" << "Entradas por Transferência";
        QTest::newRow("saida por transferencia") << 4 << "S" << "Saídas por Transferência";
        QTest::newRow("outras saidas") << 6 << "S" << "Outras Saídas";
        QTest::newRow("devolucao") << 8 << "E" << "Devolução";
    }
    void tipoNoExtrato()
    {
        QFETCH(int, mot);
        QFETCH(QString, sit);
        QFETCH(QString, tipo);
        QCOMPARE(TExtratoEPC::Tipo(mot, sit, QStringLiteral("ANA")), tipo);
    }

    // Adds one movement for A001 and reads the tag's statement back, from product and size label
    // down to the list of movements. The inserted rows stay in the database for anything that runs
    // later.
    void extratoDaEtiqueta()
    {
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (70, 1, 'S', '2026-01-10')"));
        exec(QStringLiteral("insert into MOVIMENTOEPC (MOE_MOV, MOE_CEC, MOE_SIT) values (70, 'E28011700000020A0000A001', 'S')"));
        const TExtratoEPC x = TExtratoEPC::Carrega(m_db, QStringLiteral("E28011700000020A0000A001"));
        QVERIFY(x.encontrado);
        QCOMPARE(x.produto, QStringLiteral("000005"));
        QCOMPARE(x.tamanho, QStringLiteral("P"));
        QCOMPARE(x.linha, QStringLiteral("1º Linha"));
        QCOMPARE(x.movimentos.size(), 1);
        // The movement has no person, so the name is empty and the space that separates it from
        // "Venda" remains at the end.
        QCOMPARE(x.movimentos.first().TIPO, QStringLiteral("Venda "));
        // An unknown tag is reported through encontrado, not by an exception.
        QVERIFY(!TExtratoEPC::Carrega(m_db, QStringLiteral("NADA")).encontrado);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
PDV_TEST_MAIN(TstLeitorRFIDRules)
#include "tst_leitorrfid_rules.moc"
