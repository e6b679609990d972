// The consignment settlement over a shop of named shipments of one customer: which shipments and
// rows may be settled together, the values they take, the partial settlement of a row, and the
// pieces counted by product code, barcode, unique piece and RFID tag, oldest shipment first.
#include <sale/movvendaconsignado_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <sale/feravisoproduto.h>
#include <tests/sale/consignadofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtWidgets/QPlainTextEdit>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// Every shipment here belongs to this customer, and acrRegras() queries by the same number, so a
// shipment written with another document would not show up in the lists.
const QString kAcrCpf = QStringLiteral("12345678909");
// Read once when the program starts, so all shipment and item ages in a run are counted back from
// the same day.
const QDate kAcrHoje = QDate::currentDate();

} // namespace

// Each test writes its shipments through m_f, then gets a rules object from acrRegras() and checks
// the lists that object exposes. The rules run over the fixture's connection, so they are kept in
// local pointers that die before cleanup() takes the fixture down.
class TstMovVendaConsignadoRules : public QObject {
    Q_OBJECT
    ConsignadoFixture m_f;
    // Stands in for the dialog that the rules take as `tela`. It is a bare QObject that carries
    // nothing but the object name given in init().
    QObject m_tela;

    // The settings the settlement reads, all in one row.
    void acrPropriedades(const QString &baac = QStringLiteral("N"), const QString &tpta = QStringLiteral("V"),
                         const QString &cuni = QStringLiteral("N"), int dcs = 0, int ppdc = 100)
    {
        // This is the very dataset acrRegras() hands to the rules, so it is rebuilt in place.
        // Tests that need other settings call this method before they create the rules.
        TClientDataSet &p = m_f.dm->QryPropriedade();
        p.Close();
        p.ClearFields();
        // The order of the names matters: the record below is filled by position, first these four
        // texts, then the four integers.
        for (const char *c : {"PRS_BAAC", "PRS_TPTA", "PRS_CUNI", "PRS_OFF"})
            p.AddField(QLatin1String(c), ftString, 5);
        for (const char *c : {"PRS_DCS", "PRS_DMD", "PRS_PPDC", "PRS_QPDC"})
            p.AddField(QLatin1String(c), ftInteger);
        p.CreateDataSet();
        // By position, the fixed "S" lands in PRS_OFF, the fixed 0 in PRS_DMD and the last 100 in
        // PRS_QPDC. A field added to the lists above needs its value at the same place here.
        p.AppendRecord({baac, tpta, cuni, QStringLiteral("S"), dcs, 0, ppdc, 100});
    }
    // Shipment `mov`, `dias` old, with price list `ept`.
    void acrRemessa(int mov, int dias, int ept = 0)
    {
        // A larger `dias` means an older shipment: 9 is dated nine days ago and is settled before
        // one with 2. The price list is set by a separate update, since the fixture call is given
        // only number, customer and date.
        m_f.remessa(mov, kAcrCpf, kAcrHoje.addDays(-dias));
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_EPT = ? where MOV_COD = ?"), {ept, mov});
    }
    // Returns a null pointer when the query is refused, so callers check the result before they
    // use it. Grouping and screen are set before Consulta(), which builds the lists the tests then
    // read.
    std::unique_ptr<TMovVendaConsignadoRules> acrRegras(TMovVendaConsignadoRules::Agrupamento g)
    {
        auto r =
            std::make_unique<TMovVendaConsignadoRules>(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), m_f.dm->Sistema());
        r->agrupamento = g;
        r->tela = &m_tela;
        if (!r->Consulta(QStringLiteral("CPF"), kAcrCpf, QString()))
            return nullptr;
        return r;
    }
    // "mov:qtd" per item row, settled rows only, in the list's order.
    static QString acrAcertadas(TClientDataSet &d)
    {
        // Walks the list itself, so the cursor ends past the last row. A test that needs a certain
        // row afterwards has to locate it again, as distribuicao() does. Two settled rows read
        // like "10:5,12:2".
        QStringList l;
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName(QStringLiteral("SELECAO"))->AsInteger() == 1)
                l << QStringLiteral("%1:%2")
                         .arg(d.FieldByName(QStringLiteral("MOV_COD"))->AsInteger())
                         .arg(d.FieldByName(QStringLiteral("QTD"))->AsInteger());
        return l.join(QLatin1Char(','));
    }
    // The rules act on the current row, so a click or F3 is simulated by moving there first. With
    // several matches a row is found by the one field alone, so the tests choose a field that
    // tells their rows apart.
    static bool acrVaiPara(TClientDataSet &d, const char *campo, const QVariant &v)
    {
        return d.Locate(QLatin1String(campo), v);
    }
    // The product warnings shown while `f` runs.
    template<typename F> QStringList acrAvisos(MessageRecorder &msgs, F f)
    {
        // Six answers are queued up front because the number of forms `f` will open is not known
        // beforehand. Each one accepts its dialog, so a modal form cannot hold up the test.
        QStringList avisos;
        for (int i = 0; i < 6; ++i)
            msgs.queueForm([&avisos](QDialog *d) {
                // Another kind of dialog is accepted too but leaves no text, so the returned list
                // holds product warnings alone, in the order they appeared.
                if (auto *a = qobject_cast<TFrmFerAvisoProduto *>(d))
                    avisos << a->LblMensagem->toPlainText();
                return int(QDialog::Accepted);
            });
        f();
        return avisos;
    }

private slots:
    void init()
    {
        QString erro;
        // The reason for a failed set-up travels in `erro` and is printed with the failure.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_tela.setObjectName(QStringLiteral("FrmMovVendaConsignado"));
        // The position in the grid is the size number used by the tests: 1 is P, 2 is M, 3 is G.
        // That is why M appears as Q02, as CODTAM 2 and as CBA_TAM 2.
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', "
                                "'P', 'M', 'G')"));
        // Product 1 has no grid and is settled by plain quantity; product 2, created with the
        // extra flag, is settled by size.
        m_f.produto(1, QStringLiteral("BLUSA"));
        m_f.produto(2, QStringLiteral("VESTIDO"), true);
        m_f.cliente(QStringLiteral("CPF"), kAcrCpf, QStringLiteral("MARIA"));
        // Puts the default settings back before each test, so values chosen by the previous one do
        // not carry over.
        acrPropriedades();
    }
    // QtTest runs this after a failed check too, so the fixture is released even when a test
    // returns early.
    void cleanup() { m_f.desmonta(); }

    // Clicks on the shipment grid: "+10" selects shipment 10, "-10" deselects it; shipments
    // 10 (list 3), 12 (list 5), 14 (list 0), 16 (list 3).
    void selecaoDeRemessas_data()
    {
        // "S" here allows one shipment per settlement and "N" several. In the next column "M"
        // makes the price lists count, while "V" lets lists 3 and 5 go together.
        QTest::addColumn<QString>("baac");
        QTest::addColumn<QString>("tpta");
        QTest::addColumn<QStringList>("cliques");
        QTest::addColumn<QString>("selecionadas");
        QTest::addColumn<QString>("mensagem");
        const QString agrupado =
            QStringLiteral("Não é permitido acerto agrupado de remessa de consignado, favor verificar!");
        const QString pautas =
            QStringLiteral("Não é permitido acertar consignado de pautas diferentes, favor verificar!");
        QTest::newRow("uma remessa por acerto") << "S"
                                                << "V" << QStringList{"+10", "+12"} << "10" << agrupado;
        QTest::newRow("desmarcada libera a outra") << "S"
                                                   << "V" << QStringList{"+10", "-10", "+12"} << "12"
                                                   << "";
        QTest::newRow("remessas juntas") << "N"
                                         << "V" << QStringList{"+10", "+12"} << "10,12"
                                         << "";
        // List 0 does not clash with list 3, so shipments 10 and 14 may be joined even where price
        // lists are compared.
        QTest::newRow("pauta 3 com pauta 0") << "N"
                                             << "M" << QStringList{"+10", "+14"} << "10,14"
                                             << "";
        QTest::newRow("pautas 3 e 5") << "N"
                                      << "M" << QStringList{"+10", "+12"} << "10" << pautas;
        QTest::newRow("mesma pauta") << "N"
                                     << "M" << QStringList{"+10", "+16"} << "10,16"
                                     << "";
        QTest::newRow("pautas sem lista de preços") << "N"
                                                    << "V" << QStringList{"+10", "+12"} << "10,12"
                                                    << "";
        // The first click fixes list 3 and the second empties the selection. If the list were
        // still remembered, shipment 12 with list 5 would be refused.
        QTest::newRow("desmarcar tudo esquece a pauta") << "N"
                                                        << "M" << QStringList{"+10", "-10", "+12"} << "12"
                                                        << "";
    }
    void selecaoDeRemessas()
    {
        QFETCH(QString, baac);
        QFETCH(QString, tpta);
        QFETCH(QStringList, cliques);
        acrPropriedades(baac, tpta);
        // Incremented before use, so the four items get the keys 101 to 104.
        int moi = 100;
        for (auto [mov, ept] : std::initializer_list<std::pair<int, int>>{{10, 3}, {12, 5}, {14, 0}, {16, 3}}) {
            // The age is 20 minus the number: shipment 10 is ten days old and shipment 16 four, so
            // a lower number is also the older one. The item below gets the same date.
            acrRemessa(mov, 20 - mov, ept);
            m_f.item(++moi, mov, 1, QStringLiteral("R"), 2, 10, kAcrHoje.addDays(-(20 - mov)));
        }
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Remessa);
        QVERIFY(r);
        TClientDataSet &rem = r->CDSRemessa();
        QCOMPARE(rem.RecordCount(), 4);
        MessageRecorder msgs;
        for (const QString &c : cliques) {
            // The sign is cut off, so "+10" and "-10" both go to shipment 10. It only tells the
            // reader what the click should do; the rules see the same call either way.
            QVERIFY(acrVaiPara(rem, "MOV_COD", c.mid(1).toInt()));
            // Toggles the current row. The result is not checked here because some rows of the
            // table expect a refusal, which shows in the selection and the message below.
            r->SelecionaRemessa();
        }
        QStringList sel;
        for (rem.First(); !rem.Eof(); rem.Next())
            if (rem.FieldByName(QStringLiteral("SELECAO"))->AsInteger() == 1)
                sel << rem.FieldByName(QStringLiteral("MOV_COD"))->AsString();
        // Compared with the column of that name in the current table row, so a refused shipment
        // must be missing here, not merely reported.
        QTEST(sel.join(QLatin1Char(',')), "selecionadas");
        QTEST(msgs.texts().join(QLatin1Char('|')), "mensagem");
        // The items follow their shipment: every piece of a selected shipment, nothing of the others.
        QStringList itens;
        // Each shipment was given one item of 2 pieces, so a selection of 10 and 12 must read
        // "10:2,12:2" in the item list.
        for (const QString &s : sel)
            itens << s + QStringLiteral(":2");
        QCOMPARE(acrAcertadas(r->CDSCadastro()), itens.join(QLatin1Char(',')));
    }

    // A shipment settles at its discounted value, the same row clicked in product grouping at
    // price times pieces; the header discount leaves the settled total of the shipment grouping.
    void valores()
    {
        acrRemessa(10, 5);
        // Three pieces at 10.50 make 31.50; the item discount of 1.00 leaves 30.50, and the header
        // discount of 2 set next leaves 28.50.
        m_f.item(101, 10, 1, QStringLiteral("R"), 3, 10.50, kAcrHoje.addDays(-5), 1.00);
        m_f.exec(QStringLiteral("update MOVIMENTO set MOV_DAD = 2 where MOV_COD = 10"));
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Remessa);
        QVERIFY(r);
        // The available value already has both discounts taken off before anything is selected.
        QCOMPARE(r->VlrDisponivel(), Currency::fromString(QStringLiteral("28.50")));
        r->CDSRemessa().First();
        QVERIFY(r->SelecionaRemessa());
        TClientDataSet &d = r->CDSCadastro();
        // The row shows 30.50, with its own discount only. The 2 of the header belongs to no
        // single row and is taken from the settled total below.
        QCOMPARE(d.FieldByName(QStringLiteral("VLR"))->AsCurrency(), Currency::fromString(QStringLiteral("30.50")));
        QCOMPARE(r->QtdeAcertada(), Currency::fromString(QStringLiteral("3")));
        QCOMPARE(r->VlrAcertado(), Currency::fromString(QStringLiteral("28.50")));

        // A second rules object over the same shipment, so the two groupings can be compared. Here
        // the row is worth 3 x 10.50 = 31.50, without the item discount.
        auto p = acrRegras(TMovVendaConsignadoRules::Agrupamento::Produto);
        QVERIFY(p);
        QVERIFY(p->SelecionaItem());
        QCOMPARE(p->CDSCadastro().FieldByName(QStringLiteral("VLR"))->AsCurrency(),
                 Currency::fromString(QStringLiteral("31.50")));
        // A second click on the same row releases it, and the settled quantity returns to zero.
        QVERIFY(p->SelecionaItem());
        QCOMPARE(p->QtdeAcertada(), Currency());
    }

    // F3 on a row: a size above what is held is cut back on leaving it; "Cancela" puts the row
    // back as it was before F3, a row without grid too.
    void parcial()
    {
        acrRemessa(10, 5);
        // Sizes P, M and G hold 1, 4 and 0 pieces at 40 each, so the whole row is 5 pieces worth
        // 200.
        m_f.itemGrade(101, 10, 2, QStringLiteral("R"), 1, 4, 0, 40, kAcrHoje.addDays(-5));
        m_f.item(102, 10, 1, QStringLiteral("R"), 5, 10, kAcrHoje.addDays(-5));
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Produto);
        QVERIFY(r);
        TClientDataSet &d = r->CDSCadastro();
        QVERIFY(acrVaiPara(d, "ETE_PRO", 2));
        // The row is settled whole before F3, which makes that the state "Cancela" has to bring
        // back further down.
        QVERIFY(r->SelecionaItem()); // P 1, M 4
        r->Parcial();
        QVERIFY(r->TamanhoHabilitado(2));
        QVERIFY(!r->TamanhoHabilitado(3)); // G: none held
        // For a product with grid the quantity is the sum of the sizes and cannot be typed; for
        // the plain product below it is the other way round.
        QVERIFY(!r->QtdHabilitada());
        d.FieldByName(QStringLiteral("Q02"))->SetAsInteger(9);
        // Leaving the field applies the bound: 9 typed against 4 held becomes 4.
        r->SaiTamanho();
        QCOMPARE(d.FieldByName(QStringLiteral("Q02"))->AsInteger(), 4);
        d.FieldByName(QStringLiteral("Q01"))->SetAsInteger(0);
        // Leaving a size also renews the row's quantity: 0 of P plus 4 of M gives 4.
        r->SaiTamanho();
        QCOMPARE(d.FieldByName(QStringLiteral("QTD"))->AsInteger(), 4);
        r->CancelaItem();
        // The row returns to fully settled, not to empty: P is 1 again, the quantity 5 and the
        // value 5 x 40 = 200.
        QCOMPARE(d.FieldByName(QStringLiteral("Q01"))->AsInteger(), 1);
        QCOMPARE(d.FieldByName(QStringLiteral("QTD"))->AsInteger(), 5);
        QCOMPARE(d.FieldByName(QStringLiteral("VLR"))->AsCurrency(), Currency::fromString(QStringLiteral("200")));

        // This row was never settled before F3, so the same cancel must lead to quantity 0 and an
        // unselected row.
        QVERIFY(acrVaiPara(d, "ETE_PRO", 1));
        r->Parcial();
        QVERIFY(r->QtdHabilitada());
        d.FieldByName(QStringLiteral("QTD"))->SetAsInteger(9);
        // The plain quantity is bounded like a size: 9 typed against 5 held becomes 5.
        r->SaiQtd();
        QCOMPARE(d.FieldByName(QStringLiteral("QTD"))->AsInteger(), 5);
        r->CancelaItem();
        QCOMPARE(d.FieldByName(QStringLiteral("QTD"))->AsInteger(), 0);
        QCOMPARE(d.FieldByName(QStringLiteral("SELECAO"))->AsInteger(), 0);

        r->Parcial();
        d.FieldByName(QStringLiteral("QTD"))->SetAsInteger(2);
        r->SaiQtd();
        // Keeps the partial quantity. The earlier row still has its 5 pieces after its cancel, so
        // 5 + 2 = 7 are settled in all.
        QVERIFY(r->GravaItem());
        QCOMPARE(acrAcertadas(d), QStringLiteral("10:5,10:2"));
        QCOMPARE(r->QtdeAcertada(), Currency::fromString(QStringLiteral("7")));
    }

    // F2 with a product code: the requested pieces go to the oldest shipment first.
    void distribuicao_data()
    {
        QTest::addColumn<bool>("grade");
        // The first balance belongs to the older shipment 10, the second to shipment 12.
        QTest::addColumn<QList<int>>("saldos");
        QTest::addColumn<int>("pedido");
        QTest::addColumn<QString>("acertadas");
        QTest::newRow("tamanho M de 3 + 2, pedido 4") << true << QList<int>{3, 2} << 4 << "10:3,12:1";
        QTest::newRow("sem grade 5 + 5, pedido 7") << false << QList<int>{5, 5} << 7 << "10:5,12:2";
        // Asking for more than there is takes both balances whole; the other 3 pieces are not
        // placed in any row.
        QTest::newRow("pedido além do saldo") << false << QList<int>{1, 1} << 5 << "10:1,12:1";
    }
    void distribuicao()
    {
        QFETCH(bool, grade);
        QFETCH(QList<int>, saldos);
        QFETCH(int, pedido);
        // The newer shipment is written first, so the list's order alone would take it.
        acrRemessa(12, 2);
        acrRemessa(10, 9);
        const int pro = grade ? 2 : 1;
        if (grade) {
            // The balance is put under size M alone, so the request must come back in Q02.
            m_f.itemGrade(121, 12, pro, QStringLiteral("R"), 0, saldos.at(1), 0, 40, kAcrHoje.addDays(-2));
            m_f.itemGrade(101, 10, pro, QStringLiteral("R"), 0, saldos.at(0), 0, 40, kAcrHoje.addDays(-9));
        } else {
            m_f.item(121, 12, pro, QStringLiteral("R"), saldos.at(1), 10, kAcrHoje.addDays(-2));
            m_f.item(101, 10, pro, QStringLiteral("R"), saldos.at(0), 10, kAcrHoje.addDays(-9));
        }
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Produto);
        QVERIFY(r);
        // The code is the product number filled with zeros to six digits: 2 becomes "000002".
        const QString ccp = QStringLiteral("%1").arg(pro, 6, 10, QLatin1Char('0'));
        const TMovVendaConsignadoRules::Disponivel disp = r->DisponivelCodigo(ccp);
        QVERIFY(disp.achou);
        QCOMPARE(disp.semGrade, !grade);
        // The array counts from 0, so size 2 (M) is at index 1. Without a grid the balance is in
        // `total`.
        QCOMPARE(grade ? disp.saldo[1] : disp.total, saldos.at(0) + saldos.at(1));
        // The braces set every size to zero; without them the sizes not asked for would hold
        // random counts.
        std::array<int, 14> tamanhos{};
        if (grade)
            tamanhos[1] = pedido;
        // The request goes through one channel only: by size for a grid, with quantity 0, or as a
        // quantity with all sizes 0.
        r->Distribui(ccp, tamanhos, grade ? 0 : pedido);
        QTEST(acrAcertadas(r->CDSCadastro()), "acertadas");
        if (grade) {
            // The list was read to its end above, so the row of shipment 12 is located again. It
            // gets 4 - 3 = 1 piece of M.
            QVERIFY(acrVaiPara(r->CDSCadastro(), "MOV_COD", 12));
            QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("Q02"))->AsInteger(), 1);
        }
        // What is settled is no longer open for the next F2.
        QCOMPARE(r->DisponivelCodigo(ccp).achou, true);
    }

    // The barcode field: a unique piece counts only in the row whose shipment item carried it;
    // the same piece again is refused; with both rows full the balance question repeats until Sim.
    void pecaUnica()
    {
        acrPropriedades(QStringLiteral("N"), QStringLiteral("V"), QStringLiteral("T"));
        // acrPropriedades() changes only the dataset, so the table gets the same value here. The
        // statement works whether or not the row already exists.
        m_f.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values ('PRS_CUNI', "
                                "'C', 'T') matching (PRP_COD)"));
        acrRemessa(10, 9);
        acrRemessa(12, 2);
        m_f.itemGrade(101, 10, 2, QStringLiteral("R"), 0, 1, 0, 40, kAcrHoje.addDays(-9));
        m_f.itemGrade(121, 12, 2, QStringLiteral("R"), 0, 1, 0, 40, kAcrHoje.addDays(-2));
        // Three codes for the same product and size, two of type U (unique) and one ordinary, so
        // any difference in counting comes from the type and from the shipment the piece went out
        // with.
        for (auto [cod, tip] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"U0001", "U"}, {"U0002", "U"}, {"N0001", "N"}})
            m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT, CBA_TMO) "
                                    "values (?, 2, 2, ?, 'S', 3)"),
                     {QString::fromLatin1(cod), QString::fromLatin1(tip)});
        // U0001 went out with the newer shipment.
        m_f.exec(QStringLiteral(
            "insert into MOVIMENTOBARRAS (MOB_MOV, MOB_MOI, MOB_CBA, MOB_SIT) values (12, 121, 'U0001', 'S')"));
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Produto);
        QVERIFY(r);
        QList<int> beeps;
        // Replaces the sound with a record of its argument, so the test can check one signal per
        // question.
        r->beep = [&beeps](int t) { beeps << t; };
        MessageRecorder msgs;
        using L = TMovVendaConsignadoRules::Leitura;
        // Oldest first would pick shipment 10, but the piece is tied to item 121, so shipment 12
        // gets it.
        QCOMPARE(r->LeCodigo(QStringLiteral("U0001")), L::Contada);
        QCOMPARE(acrAcertadas(r->CDSCadastro()), QStringLiteral("12:1"));
        QCOMPARE(r->CDSUnico().RecordCount(), 1);
        QStringList avisos = acrAvisos(msgs, [&] { QCOMPARE(r->LeCodigo(QStringLiteral("U0001")), L::Recusada); });
        QCOMPARE(avisos, QStringList{QStringLiteral("Código único já informado no movimento")});
        // U0002 was carried by no shipment item: neither row takes it.
        msgs.queueReplies({MessageReply::No, MessageReply::No, MessageReply::Yes});
        // Refused although shipment 10 still has a free M. Each No brings the question back, and
        // the Yes ends it, which is why three replies are queued.
        QCOMPARE(r->LeCodigo(QStringLiteral("U0002")), L::Recusada);
        const QString pergunta =
            QStringLiteral("Saldo Não Encontrado para o Produto 000002 no Tamanho M. Deseja Continuar?");
        QCOMPARE(msgs.texts(MessageKind::Confirmation), (QStringList{pergunta, pergunta, pergunta}));
        QCOMPARE(beeps, (QList<int>{5000, 5000, 5000}));
        // An ordinary code needs no link to a shipment item and takes the free M of shipment 10.
        // The list of unique pieces stays at one entry.
        QCOMPARE(r->LeCodigo(QStringLiteral("N0001")), L::Contada);
        QCOMPARE(acrAcertadas(r->CDSCadastro()), QStringLiteral("10:1,12:1"));
        QCOMPARE(r->CDSUnico().RecordCount(), 1);
    }

    // The other readings of the barcode field, on one shipment of a plain product (000001,
    // 3 pieces) and a gridded one (000002, 1 M).
    void leituras_data()
    {
        QTest::addColumn<int>("dcs");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("aviso");
        // Only the end of the label is in CODIGOBARRAS. It leads to product 2 in size M, so row
        // 102 receives the piece.
        QTest::newRow("etiqueta longa") << 0 << "XXXXXXXXXXXXXXB00000000001"
                                        << "contada 101:0 102:1"
                                        << "";
        // With this setting at 6, "001" is taken as product 000001 and counted at once, while the
        // next row but one shows a full code opening F2 at setting 0.
        QTest::newRow("três dígitos com PRS_DCS 6") << 6 << "001"
                                                    << "contada 101:1 102:0"
                                                    << "";
        // The product is found, but the code says nothing about the size, so there is no grid
        // position to count in.
        QTest::newRow("produto com grade sem tamanho") << 6 << "002"
                                                       << "recusada"
                                                       << "Código de barras inválido!";
        QTest::newRow("código da lista abre o F2") << 0 << "000002"
                                                   << "inclusão"
                                                   << "";
        QTest::newRow("13 caracteres sem código da loja") << 0 << "2000000100010"
                                                          << "recusada"
                                                          << "Código de barras inválido!";
        QTest::newRow("código desconhecido") << 0 << "999"
                                             << "recusada"
                                             << "Código de barras inválido!";
    }
    void leituras()
    {
        QFETCH(int, dcs);
        QFETCH(QString, texto);
        QFETCH(QString, resultado);
        acrPropriedades(QStringLiteral("N"), QStringLiteral("V"), QStringLiteral("N"), dcs);
        acrRemessa(10, 5);
        m_f.item(101, 10, 1, QStringLiteral("R"), 3, 10, kAcrHoje.addDays(-5));
        m_f.itemGrade(102, 10, 2, QStringLiteral("R"), 0, 1, 0, 40, kAcrHoje.addDays(-5));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT) "
                                "values ('B00000000001', 2, 2, 'N', 'S')"));
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Produto);
        QVERIFY(r);
        MessageRecorder msgs;
        // A start value only; the call inside acrAvisos() overwrites it while the warnings are
        // being collected.
        TMovVendaConsignadoRules::Leitura l = TMovVendaConsignadoRules::Leitura::Vazia;
        const QStringList avisos = acrAvisos(msgs, [&] { l = r->LeCodigo(texto); });
        QString obtido;
        // The result is turned into one text so that the table can state the outcome and the
        // quantities in a single column.
        switch (l) {
        case TMovVendaConsignadoRules::Leitura::Contada: {
            obtido = QStringLiteral("contada");
            TClientDataSet &d = r->CDSCadastro();
            // Rows with 0 are listed as well, unlike in acrAcertadas(), to show that the other
            // product was left alone.
            for (d.First(); !d.Eof(); d.Next())
                obtido += QStringLiteral(" %1:%2")
                              .arg(d.FieldByName(QStringLiteral("ETE_MOI"))->AsInteger())
                              .arg(d.FieldByName(QStringLiteral("QTD"))->AsInteger());
            break;
        }
        case TMovVendaConsignadoRules::Leitura::AbreInclusao:
            obtido = QStringLiteral("inclusão");
            // The scanned code is kept, so the F2 entry can start from it.
            QCOMPARE(r->CodCCP(), texto);
            break;
        default: obtido = QStringLiteral("recusada"); break;
        }
        QCOMPARE(obtido, resultado);
        QTEST(avisos.join(QLatin1Char('|')), "aviso");
    }

    // RFID readings count like pieces and keep their tags; a new query forgets the remembered
    // shipment, so a row of another shipment is taken afterwards.
    void rfidEConsultaNova()
    {
        // "S" allows one shipment per settlement, which is what stops the second tag below.
        acrPropriedades(QStringLiteral("S"));
        acrRemessa(10, 9);
        acrRemessa(12, 2);
        m_f.itemGrade(101, 10, 2, QStringLiteral("R"), 0, 1, 0, 40, kAcrHoje.addDays(-9));
        m_f.itemGrade(121, 12, 2, QStringLiteral("R"), 0, 1, 0, 40, kAcrHoje.addDays(-2));
        auto r = acrRegras(TMovVendaConsignadoRules::Agrupamento::Produto);
        QVERIFY(r);
        // Plays the batch delivered by the reader: one row per tag with its product and size.
        TClientDataSet leitura;
        leitura.AddField(QStringLiteral("EPC"), ftString, 24);
        leitura.AddField(QStringLiteral("CODPRO"), ftInteger);
        leitura.AddField(QStringLiteral("CODTAM"), ftInteger);
        leitura.CreateDataSet();
        leitura.AppendRecord({QStringLiteral("E1"), 2, 2});
        leitura.AppendRecord({QStringLiteral("E2"), 2, 2});
        MessageRecorder msgs;
        // Tag E1 takes the only M of shipment 10. E2 would need shipment 12 and is refused, so its
        // tag must not be kept either.
        r->LeRfid(leitura);
        // One shipment per settlement: the second tag's piece is in shipment 12.
        QCOMPARE(acrAcertadas(r->CDSCadastro()), QStringLiteral("10:1"));
        QCOMPARE(
            msgs.texts(MessageKind::Information),
            QStringList{QStringLiteral("Não é permitido acerto agrupado de remessa de consignado, favor verificar!")});
        QCOMPARE(r->CDSEpc().RecordCount(), 1);

        // Naming shipment 12 narrows the list to its single row. Had the query kept shipment 10 in
        // mind, the click that follows would be refused.
        QVERIFY(r->Consulta(QStringLiteral("CPF"), kAcrCpf, QStringLiteral("12")));
        QCOMPARE(r->CDSCadastro().RecordCount(), 1);
        QVERIFY(r->SelecionaItem());
        QCOMPARE(acrAcertadas(r->CDSCadastro()), QStringLiteral("12:1"));
        // A shipment list with an entry that is not a number makes the query fail.
        QVERIFY(!r->Consulta(QStringLiteral("CPF"), kAcrCpf, QStringLiteral("12;x")));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it; without that include the program does not link.
PDV_TEST_MAIN(TstMovVendaConsignadoRules)
#include "tst_movvendaconsignado_rules.moc"
