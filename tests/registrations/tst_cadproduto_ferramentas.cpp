// The product screen's tools driven as a manager would, offscreen at 1366x768: F7 "Valores" with
// its dialog and refusals, "Estorno", "Ativa/inativa seleção", "Localização", "A partir...", and
// the CSV and barcode exports.
#include <registrations/cadproduto.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <registrations/cadpauta.h>
#include <registrations/cadprodutoferramentas.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/fakeautorizacao.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QDateEdit>
#include <tests/support/testmain.h>

// Runs the product screen's tools from its menu actions and keys, and checks prices, situations,
// locations and exported data in the database or in the files written. The dialogs are driven by
// callbacks queued in the message recorder: a test queues its replies and forms first and then
// triggers the action, which runs the callback with the dialog it opened. What a callback returns
// is taken as the dialog's result. The database is built once, and init puts two price lists, two
// products and their prices back before each test.
class TstCadProdutoFerramentas : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    FakeServicosCadProduto m_servicos;

    // Reads the stored price directly, so a test sees what was written and not what a screen still
    // holds.
    Currency preco(int pauta, int produto) const
    {
        return Currency::fromVariant(
            m_f.scalar(QStringLiteral("select EPP_PRV from PAUTAPRODUTO where EPP_PAT = %1 and EPP_PRO = %2").arg(pauta).arg(produto)));
    }
    // Replaces the text of a box and ends the edit. The signal is emitted by hand because the
    // focus stays in the box, and the look-ups run when editing ends. An empty text is valid: it
    // clears the box and still reports the end of the edit.
    static void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        emit e->editingFinished();
    }
    // Finds an action by its object name and triggers it. The name must exist, since the pointer
    // is used unchecked. The tests read the results right after this call, so replies and forms
    // must be queued before it.
    static void menu(TFrmCadProduto &t, const char *acao) { t.findChild<QAction *>(QLatin1String(acao))->trigger(); }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Registers the price-list registration by name, so that an unknown list code can open it
        // in pautaDesconhecidaAbreAsPautas.
        RegistraTelaCadPauta(*m_f.dm);
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Rows that point to others go first: adjustments, barcodes and list prices before the
        // lists and products.
        for (const char *t : {"PAUTAREAJUSTEPRODUTO", "PAUTAREAJUSTE", "CODIGOBARRAS", "PAUTAPRODUTO", "PAUTA", "PRODUTO",
                              "LOCALIZACAO", "TELA", "GRUPO"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.propriedades({{QStringLiteral("PRS_DCS"), 6}, {QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                          {QStringLiteral("PRS_UPA"), QStringLiteral("S")}, {QStringLiteral("PRS_EPC"), QStringLiteral("S")}});
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (2, 'ATACADO', 'A')"));
        // The stocks differ on purpose, 0 for product 1 and 4 for product 2, so a filter on zero
        // stock selects just one.
        m_f.produto(1, QStringLiteral("PRO_SIT, PRO_QTD"), QStringLiteral("'A', 0"));
        m_f.produto(2, QStringLiteral("PRO_SIT, PRO_QTD"), QStringLiteral("'A', 4"));
        // Both products start at 99.90 in both lists, so a change to one list can be told from a
        // change to the other.
        for (int pro : {1, 2})
            for (int pauta : {1, 2})
                m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (%1, %2, 99.90)").arg(pauta).arg(pro));
        m_servicos = FakeServicosCadProduto();
    }

    // Raises list 1 by 10 percent through the dialog and then reverses that same run, so the
    // second half depends on the first. The two refusals of the first dialog are checked by their
    // messages.
    void reajusteEEstornoPeloMenu()
    {
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.resize(1366, 768);
        tela.show();
        QCOMPARE(tela.BtnEstoqueFilial->text(), QStringLiteral("F7-Reajuste"));
        QVERIFY(tela.BtnEstoqueFilial->isEnabled());
        // Set at the last step of the callback. An early return 0 leaves it false, which shows
        // that the dialog did not follow the expected path.
        bool fechou = false;
        rec.queueForm([&](QDialog *d) {
            auto *r = qobject_cast<TFrmCadProdutoPautaReajuste *>(d);
            if (!r)
                return 0;
            r->show();
            // F8 without a price list is refused and the dialog stays.
            QTest::keyClick(r, Qt::Key_F8);
            // Accepted at this point would mean that the dialog closed without a price list.
            if (r->result() == QDialog::Accepted)
                return 0;
            digita(r->EdtPauta, QStringLiteral("1"));
            if (r->LblPauta->text() != QLatin1String("VAREJO"))
                return 0;
            // Now the list is filled but the percentage is not, which gives the second refusal.
            // The F8 after the percentage is typed is the one that saves.
            QTest::keyClick(r, Qt::Key_F8);
            digita(r->EdtPercentual, QStringLiteral("10,00"));
            QTest::keyClick(r, Qt::Key_F8);
            fechou = true;
            return r->result();
        });
        menu(tela, "MenValores");
        QVERIFY(fechou);
        QCOMPARE(rec.texts(MessageKind::Information),
                 (QStringList{QStringLiteral("Favor informar Pauta!"), QStringLiteral("Favor informar percentual de reajuste!")}));
        // 99.90 plus 10 percent is 109.89, and the expected 110.00 shows that the dialog also
        // rounds. List 2 keeps 99.90.
        QCOMPARE(preco(1, 1), Currency::fromDecimal(110, 0));
        QCOMPARE(preco(2, 1), Currency::fromDecimal(9990, 2));

        rec.clear();
        int itens = -1;
        // The reversal asks for confirmation while its dialog is open, so the reply is queued
        // beforehand.
        rec.queueReply(MessageReply::Yes);
        // The list must hold exactly one run, the one just made, and the callback gives up
        // otherwise. The item count is kept outside because the dialog is gone when it is checked.
        rec.queueForm([&](QDialog *d) {
            auto *e = qobject_cast<TFrmCadProdutoEstornoReajuste *>(d);
            if (!e || e->GrdReajustes->rowCount() != 1)
                return 0;
            e->show();
            itens = e->GrdItens->rowCount();
            // This column shows 99,90, the price from before the raise and the one the reversal
            // must bring back.
            if (e->GrdItens->item(0, 2)->text() != QLatin1String("99,90"))
                return 0;
            QTest::keyClick(e, Qt::Key_F8);
            return e->result();
        });
        menu(tela, "MenEstorno");
        QCOMPARE(itens, 2);
        // Only the beginning is compared, because the code of the run follows and is generated by
        // the program.
        QVERIFY(rec.texts(MessageKind::Confirmation).value(0).startsWith(
            QStringLiteral("Confirma o estorno de reajuste da pauta 1-VAREJO?\rObs.: Código ")));
        QCOMPARE(preco(1, 1), Currency::fromDecimal(9990, 2));
        QCOMPARE(preco(1, 2), Currency::fromDecimal(9990, 2));
    }

    // The reversal screen's pages: F5 shows the run's prices, "Fecha" there goes back to the list,
    // F8 and F5 act from the list only; the history names the price list and its kind.
    void estornoEmDuasPaginas()
    {
        MessageRecorder rec;
        // Writes the run straight to the table, so its history text is predictable. Type P, action
        // D, value 10 and 2 places become "Percentual - Desconto 10,00 - Arredonda 2" in the
        // label.
        m_f.exec(QStringLiteral("insert into PAUTAREAJUSTE (EPR_COD, EPR_PAT, EPR_PRE, EPR_TIP, EPR_ACD, EPR_VLR, EPR_ARR, "
                                "EPR_NCA) values (5, 1, 'V', 'P', 'D', 10, '0', 2)"));
        // 99.90 less 10 percent is 89.91. EPP_EPR ties both products of list 1 to run 5, which is
        // why two prices are listed for it.
        m_f.exec(QStringLiteral("update PAUTAPRODUTO set EPP_PRV = 89.91, EPP_EPR = 5 where EPP_PAT = 1"));
        TFrmCadProdutoEstornoReajuste e(nullptr, *m_f.dm);
        e.resize(1366, 768);
        e.show();
        QCOMPARE(e.GrdReajustes->rowCount(), 1);
        QVERIFY2(e.LblHistorico->text().contains(QStringLiteral("Percentual - Desconto 10,00 - Arredonda 2 - Pauta 1 - VAREJO - Ambas")),
                 qPrintable(e.LblHistorico->text()));
        QCOMPARE(e.PagPrincipal->currentWidget(), e.TabPesquisa);
        QVERIFY(e.BtnMostra->isEnabled());
        QTest::keyClick(&e, Qt::Key_F5);
        QCOMPARE(e.PagPrincipal->currentWidget(), e.TabCadastro);
        QCOMPARE(e.GrdItens->rowCount(), 2);
        QCOMPARE(e.GrdItens->item(0, 3)->text(), QStringLiteral("89,91"));
        QVERIFY(!e.BtnGrava->isEnabled());
        // The button is disabled, but the key could still arrive by another way. No recorded
        // message means that not even the confirmation was asked.
        QTest::keyClick(&e, Qt::Key_F8);
        QVERIFY(rec.texts().isEmpty());
        // The page's prices to a spreadsheet, behind the export right.
        FakeAutorizacao gate(*m_f.dm);
        // Refuses the next request for the right. The first click must then neither ask the
        // question nor leave a file name, and the second click has no refusal waiting and goes on
        // to the question.
        gate.queue(false);
        e.BtnExcel->click();
        QVERIFY(rec.texts(MessageKind::Confirmation).isEmpty());
        QVERIFY(e.UltimaExportacao.isEmpty());
        rec.queueReply(MessageReply::Yes);
        e.BtnExcel->click();
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Exportar dados para planilha excel?")});
        QVERIFY(QFile::exists(e.UltimaExportacao));
        QVERIFY(e.BtnExcel->isEnabled());
        // The same button has two effects: on the prices page it returns to the list, and on the
        // list, further down, it closes the screen.
        e.BtnCancela->click();
        QCOMPARE(e.PagPrincipal->currentWidget(), e.TabPesquisa);
        QVERIFY(e.isVisible());
        QVERIFY(e.BtnGrava->isEnabled());
        // A period without runs leaves nothing to show or reverse.
        e.EdtDe->setDate(QDate::currentDate().addDays(1));
        // Both ends of the period move to tomorrow, past the run. F12 must repeat the search
        // before the list is empty.
        e.EdtAte->setDate(QDate::currentDate().addDays(1));
        QTest::keyClick(&e, Qt::Key_F12);
        QCOMPARE(e.GrdReajustes->rowCount(), 0);
        QVERIFY(!e.BtnGrava->isEnabled());
        QVERIFY(!e.BtnMostra->isEnabled());
        e.BtnCancela->click();
        QVERIFY(!e.isVisible());
        // Still the discounted price, so none of the steps above reversed the run.
        QCOMPARE(preco(1, 1), Currency::fromDecimal(8991, 2));
    }

    // A price list typed that does not exist opens the price-list registration to choose one;
    // leaving it without a choice empties the box.
    void pautaDesconhecidaAbreAsPautas()
    {
        // Written before the dialog is made, like the other settings in these tests.
        m_f.propriedades({{QStringLiteral("PRS_DCS"), 6}, {QStringLiteral("PRS_TPTA"), QStringLiteral("M")}});
        MessageRecorder rec;
        TFrmCadProdutoPautaReajuste r(nullptr, *m_f.dm, false);
        r.show();
        rec.queueForm([](QDialog *d) {
            auto *p = qobject_cast<TFrmCadPauta *>(d);
            // Checks that the form opened is the price-list registration and that it offers both
            // lists to choose from.
            if (!p || p->CDSCadastro->RecordCount() != 2)
                return 0;
            p->show();
            // Return chooses the record under the cursor, so the cursor has to be placed on list 2
            // and the grid focused first.
            p->CDSCadastro->Locate(QStringLiteral("EPT_PAT"), 2);
            p->DBGPesquisa->setFocus();
            QTest::keyClick(p->DBGPesquisa, Qt::Key_Return);
            return p->result();
        });
        // Neither list has number 9. The box must end with the 2 chosen in the registration, not
        // with what was typed.
        digita(r.EdtPauta, QStringLiteral("9"));
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(r.EdtPauta->text(), QStringLiteral("2"));
        QCOMPARE(r.LblPauta->text(), QStringLiteral("ATACADO"));
        // Answers the next form with a fixed result and no callback, as if the operator had left
        // without choosing.
        rec.queueForm(int(QDialog::Rejected));
        digita(r.EdtPauta, QStringLiteral("9"));
        QVERIFY(r.EdtPauta->text().isEmpty());
        QVERIFY(r.LblPauta->text().isEmpty());
    }

    // Covers two tools on the same data. The change of situation works on a set of products and
    // the location on the current one, so each part also checks which product must stay as it was.
    void ativaInativaELocalizacao()
    {
        m_f.exec(QStringLiteral("insert into LOCALIZACAO (LOC_COD, LOC_CCP, LOC_NOM) values (7, 'A1', 'PRATELEIRA A1')"));
        m_f.exec(QStringLiteral("update PRODUTO set PRO_LOC = 7"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.resize(1366, 768);
        tela.show();
        // "Inativar" of everything, answered No: nothing changes.
        rec.queueReply(MessageReply::No);
        // F8 is pressed with the dialog as it opens, so its initial choices are to inactivate and
        // to take every product.
        rec.queueForm([](QDialog *d) {
            d->show();
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        menu(tela, "MenAtivaInativa");
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Confirma a inativação de todos os Produtos?")});
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_SIT = 'I'")), 0);
        // "Inativar" with "Zerado", answered Yes.
        rec.clear();
        rec.queueReply(MessageReply::Yes);
        rec.queueForm([](QDialog *d) {
            auto *s = qobject_cast<TFrmCadProdutoTrocaSituacao *>(d);
            // Restricts the change to products without stock. Product 1 has 0 and product 2 has 4,
            // so only product 1 may become inactive.
            s->CbbEstoque->setCurrentIndex(3);
            d->show();
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        menu(tela, "MenAtivaInativa");
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Produtos inativados com sucesso!")});
        // Firebird's list() joins the keys into one text, so the comparison with 1 also proves
        // that no other product was changed.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(PRO_COD) from PRODUTO where PRO_SIT = 'I'")).toString(), QStringLiteral("1"));

        // An emptied location stores 0.
        tela.CbbSituacao->setCurrentIndex(2);
        // Queries again so that the dataset is reloaded after the change of situation. The
        // location dialog then works on the record that Locate finds.
        tela.BtnConsulta->click();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{2}));
        QString mostrado;
        rec.queueForm([&](QDialog *d) {
            auto *l = qobject_cast<TFrmCadProdutoLocalizacao *>(d);
            // Taken before anything is typed: the dialog must open with the location the product
            // already has, its code and its name.
            mostrado = l->EdtLocalizacao->text() + QLatin1Char('/') + l->LblLocalizacao->text();
            d->show();
            digita(l->EdtLocalizacao, QString());
            QTest::keyClick(d, Qt::Key_F8);
            return d->result();
        });
        menu(tela, "MenLocalizacao");
        QCOMPARE(mostrado, QStringLiteral("A1/PRATELEIRA A1"));
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_LOC from PRODUTO where PRO_COD = 2")).toInt(), 0);
        // Product 1 had the same location and keeps it, so only the current product was changed.
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_LOC from PRODUTO where PRO_COD = 1")).toInt(), 7);
    }

    // Checks two outputs from the same products: a CSV of the list on screen and the barcode
    // dataset, which has a line per size and per barcode.
    void exportacoes()
    {
        // Holds both the column separator and quotes, the two things that need care in a CSV
        // field.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_NOM = 'CAMISA; \"GOLA\" V' where PRO_COD = 1"));
        // Sizes 1, 2 and 5 are filled and 3 and 4 left empty, so the export has a gap to skip.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_GRD = 1, PRO_G01 = 'P', PRO_G02 = 'M', PRO_G05 = 'GG' where PRO_COD = 2"));
        // Two codes for the same product and size, which must give two lines and not one.
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values ('789000000001', 2, 2)"));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values ('789000000002', 2, 2)"));
        MessageRecorder rec;
        FakeAutorizacao gate(*m_f.dm);
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.resize(1366, 768);
        tela.show();
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/csv-XXXXXX"));
        const QString arquivo = dir.filePath(QStringLiteral("produtos.csv"));
        QVERIFY(tela.ExportaCsv(arquivo));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every line ends in a line break, so the empty piece after the last one is dropped. That
        // leaves the title line and two products, three in all.
        const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linhas.value(0), QStringLiteral("Código;Quantidade;Descrição;Cor;Marca;Artigo;"));
        QCOMPARE(linhas.size(), 3);
        // The field is put between quotes because of the semicolon inside it, and each quote of
        // its own is doubled, so "GOLA" becomes ""GOLA"".
        QVERIFY2(linhas.value(1).startsWith(QStringLiteral("000001;0;\"CAMISA; \"\"GOLA\"\" V\";")), qPrintable(linhas.value(1)));

        // An empty list gives the header only.
        tela.CbbSituacao->setCurrentIndex(1);
        // Both products are active, so this situation finds none.
        tela.BtnConsulta->click();
        m_f.exec(QStringLiteral("update PRODUTO set PRO_SIT = 'A'"));
        QVERIFY(tela.ExportaCsv(arquivo));
        // Closed and opened again so that reading starts at the beginning of the file just
        // rewritten.
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("Código;Quantidade;Descrição;Cor;Marca;Artigo;\r\n"));
        f.close();

        // Goes back to the active products, because the barcode export needs products in the list
        // again.
        tela.CbbSituacao->setCurrentIndex(0);
        tela.BtnConsulta->click();
        // Refused by the export right: nothing is asked.
        gate.queue(false);
        menu(tela, "MenExportaBarra");
        QVERIFY(rec.texts(MessageKind::Confirmation).isEmpty());
        rec.queueReply(MessageReply::Yes);
        menu(tela, "MenExportaBarra");
        // The exported lines stay in this dataset after the action, so they can be checked without
        // reading a file.
        TClientDataSet &ds = *tela.CDSExportaLINE;
        QStringList barras;
        // The three characters taken from position 9 are the size number. Product 1 has no sizes
        // and gives 000 with no name and no barcode. Product 2 gives 001 for P, 002 twice for the
        // two barcodes of M, and 005 for GG; the empty sizes 3 and 4 give no line.
        for (ds.First(); !ds.Eof(); ds.Next())
            barras << ds.FieldByName(QStringLiteral("CodBarras"))->AsString().mid(9, 3) + QLatin1Char('/')
                    + ds.FieldByName(QStringLiteral("Tamanho"))->AsString() + QLatin1Char('/')
                    + ds.FieldByName(QStringLiteral("CodTerceiros"))->AsString();
        QCOMPARE(barras, (QStringList{QStringLiteral("000//"), QStringLiteral("001/P/"), QStringLiteral("002/M/789000000001"),
                                      QStringLiteral("002/M/789000000002"), QStringLiteral("005/GG/")}));
    }

    // F6 gives the price look-up the product; F7 in a connected store the branch stock, shown only
    // with branches to show.
    void consultas()
    {
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.resize(1366, 768);
        tela.show();
        // Both look-ups work on the current record, so the cursor must be on product 2 before the
        // buttons are clicked.
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{2}));
        // The price look-up is the queries' own: here one that keeps what it was given.
        QStringList visto;
        // Registers a plain screen under the name that the button opens. It has just the two
        // widgets the product screen fills, found by their object names.
        TFormulario::RegistrarFabrica(QStringLiteral("TFrmConPrecoProduto"), &TFrmCadastro::staticMetaObject,
                                      [this, &visto](QWidget *owner, TParametro *p) -> QWidget * {
                                          auto *t = new TFrmCadastro(owner, m_f.dm.get(), p);
                                          // Runs when the screen is made, before the queued
                                          // callback, so the parameter P comes first in the list
                                          // and the code and name after it.
                                          visto << p->Parametro;
                                          new QLineEdit(t);
                                          t->findChild<QLineEdit *>()->setObjectName(QStringLiteral("EdtProduto"));
                                          (new QLabel(t))->setObjectName(QStringLiteral("LblProduto"));
                                          return t;
                                      });
        rec.queueForm([&](QDialog *d) {
            visto << d->findChild<QLineEdit *>(QStringLiteral("EdtProduto"))->text()
                  << d->findChild<QLabel *>(QStringLiteral("LblProduto"))->text();
            return 0;
        });
        QVERIFY(tela.BtnCondicao->isEnabled());
        tela.BtnCondicao->click();
        QCOMPARE(visto, (QStringList{QStringLiteral("P"), QStringLiteral("000002"), QStringLiteral("PRODUTO 2")}));
        // The factory refers to a local list of this test, so it must not stay registered after
        // the test ends.
        TFormulario::DesregistrarClasse(QStringLiteral("TFrmConPrecoProduto"));
        visto.clear();

        m_f.propriedades({{QStringLiteral("PRS_OFF"), QStringLiteral("N")}, {QStringLiteral("PRS_DCS"), 6}});
        // A second screen is built because the setting just changed. The same button that reads
        // F7-Reajuste in the other mode now opens the branch stock.
        TFrmCadProduto conectada(nullptr, *m_f.dm, m_servicos);
        conectada.show();
        QCOMPARE(conectada.BtnEstoqueFilial->text(), QStringLiteral("F7-Estoque Filial"));
        QVERIFY(conectada.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{2}));
        // The branch stock screen is the queries' own: here one that lists what it was given.
        QStringList dados;
        // Registers the branch-stock screen again with one branch or with none, so the same click
        // can be tried both ways.
        const auto registra = [this, &dados](bool linhas) {
            TFormulario::RegistrarFabrica(QStringLiteral("TFrmConEstoqueFilial"), &TFrmCadastro::staticMetaObject,
                                          [this, &dados, linhas](QWidget *owner, TParametro *p) -> QWidget * {
                                              auto *t = new TFrmCadastro(owner, m_f.dm.get(), p);
                                              dados << p->Parametro << p->Parametro2;
                                              auto *rotulo = new QLabel(t);
                                              rotulo->setObjectName(QStringLiteral("LblSelecao"));
                                              // Cuts the dataset from its provider and rebuilds it
                                              // in memory. It must be closed and its old fields
                                              // cleared before the new field is added, and
                                              // CreateDataSet comes last because it uses the
                                              // fields defined by then.
                                              t->CDSCadastro->SetProvider(nullptr);
                                              t->CDSCadastro->Close();
                                              t->CDSCadastro->ClearFields();
                                              t->CDSCadastro->AddField(QStringLiteral("FIL_COD"), ftInteger);
                                              t->CDSCadastro->CreateDataSet();
                                              // This one record is the whole difference between
                                              // the two cases, since the screen is shown only when
                                              // its dataset has something.
                                              if (linhas)
                                                  t->CDSCadastro->AppendRecord({1});
                                              return t;
                                          });
        };
        int mostradas = 0;
        rec.queueForm([&](QDialog *d) {
            if (auto *rotulo = d->findChild<QLabel *>(QStringLiteral("LblSelecao")))
                visto << rotulo->text();
            ++mostradas;
            return 0;
        });
        registra(true);
        conectada.BtnEstoqueFilial->click();
        // The first parameter is the product's key, 2, and the second its code with leading zeros,
        // 000002.
        QCOMPARE(dados, (QStringList{QStringLiteral("2"), QStringLiteral("000002")}));
        QCOMPARE(mostradas, 1);
        QCOMPARE(visto.last(), QStringLiteral("PRODUTO 2"));
        // No branch to show: the screen is not shown.
        registra(false);
        conectada.BtnEstoqueFilial->click();
        // The count stays at the 1 of the first click, so the screen with no branches never
        // reached the callback.
        QCOMPARE(mostradas, 1);
        // Its factory also refers to local lists and has to go before they do.
        TFormulario::DesregistrarClasse(QStringLiteral("TFrmConEstoqueFilial"));
    }

    // Starts a new product from the current one. The name, fiscal code, EAN, price and sizes are
    // carried over, while PRO_CES, the location and the product's own code are not.
    void aPartir()
    {
        m_f.exec(QStringLiteral("insert into LOCALIZACAO (LOC_COD, LOC_CCP, LOC_NOM) values (7, 'A1', 'PRATELEIRA A1')"));
        // Fills the fields expected to be left out as well as those copied. Otherwise an empty
        // PRO_CES or location would prove nothing.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_CFI = '61091000', PRO_EAN = '7891234567895', PRO_CES = '2803800', "
                                "PRO_LOC = 7, PRO_VLR = 59.90, PRO_GRD = 1, PRO_G01 = 'P', PRO_G02 = 'M' where PRO_COD = 2"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.resize(1366, 768);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{2}));
        menu(tela, "MenApartir");
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        // Reads a field of the record being inserted, before any save.
        auto v = [&](const char *c) { return tela.CDSCadastro->FieldByName(QLatin1String(c))->AsString(); };
        QCOMPARE(v("PRO_NOM"), QStringLiteral("PRODUTO 2"));
        QCOMPARE(v("PRO_CFI"), QStringLiteral("61091000"));
        QCOMPARE(v("PRO_EAN"), QStringLiteral("7891234567895"));
        QCOMPARE(Currency::fromVariant(tela.CDSCadastro->FieldByName(QStringLiteral("PRO_VLR"))->Value()),
                 Currency::fromDecimal(5990, 2));
        QCOMPARE(v("PRO_G02"), QStringLiteral("M"));
        QVERIFY(v("PRO_CES").isEmpty());
        // Zero and negative values both count as no location, and the source's 7 would fail.
        QVERIFY(tela.CDSCadastro->FieldByName(QStringLiteral("PRO_LOC"))->AsInteger() <= 0);
        QVERIFY(v("PRO_CCP") != QLatin1String("000002"));
        // Drops the unsaved record, so the screen is not destroyed in the middle of an insert.
        tela.CDSCadastro->Cancel();
    }
};

PDV_TEST_MAIN(TstCadProdutoFerramentas)
#include "tst_cadproduto_ferramentas.moc"
