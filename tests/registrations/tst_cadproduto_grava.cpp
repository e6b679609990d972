// The product screen's save and delete offscreen on a copy of the upgraded database: the ordered
// checks that write nothing, the generated barcodes, the model with its colour variations, the
// product hash against the sale's digest, the delete guards and the coupled prices.
#include <registrations/cadproduto.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <framework/dbedit.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <tests/support/testmain.h>

// Works the real form through its widgets, then reads the stored rows back with SQL, so both what
// the user sees and what reaches the database are checked. A typical test sets properties and rows
// through m_f, puts up a MessageRecorder, opens the form, calls novo() and digita(), clicks
// BtnGrava and compares messages and tables. init() runs before every test and data row and
// empties the tables used, which is why many checks can count whole tables. Triggers are not
// covered by it, so a test that creates one drops it itself. The slots ending in _data supply the
// rows for the slot of the same name.
class TstCadProdutoGrava : public QObject {
    Q_OBJECT
    CadastroFixture m_f;
    // Handed to each form that is opened and replaced by a fresh object in init(), so nothing left
    // in it by one test reaches the next.
    FakeServicosCadProduto m_servicos;

    // Finds the edit by object name. An unknown name gives null, and digita() uses the pointer
    // without looking, so a renamed widget must be renamed here too.
    static TDBEdit *edit(TFrmCadProduto &t, const char *nome) { return t.findChild<TDBEdit *>(QLatin1String(nome)); }
    // Types as a user would and then leaves the field. Selecting the old text first makes the new
    // text replace it, which matters when a code was padded: "000000" followed by a typed "1" must
    // not become "0000001". Simulated keys alone do not finish the edit, so editingFinished is
    // emitted by hand to run the padding, lookups and questions tied to leaving it.
    static void digita(TDBEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        emit e->editingFinished();
    }
    // Goes straight to the dataset field. A value set this way passes by the widget and its
    // leaving step, and a value read this way is what the dataset holds, whatever the widget
    // shows.
    static TField *campo(TFrmCadProduto &t, const char *nome) { return t.CDSCadastro->FieldByName(QLatin1String(nome)); }
    // A new own-code product filled to pass every check.
    void novo(TFrmCadProduto &t, const QString &codigo)
    {
        t.BtnInclui->click();
        QCOMPARE(t.CDSCadastro->State(), dsInsert);
        digita(t.DBECodigo, codigo);
        QTest::keyClicks(t.DBENome, QStringLiteral("CAMISETA"));
        // This is the NCM that init() stores as active. With another number the save would stop at
        // the NCM check in every test that relies on this helper.
        campo(t, "PRO_CFI")->SetAsString(QStringLiteral("61091000"));
    }
    QString md5(int produto) const
    {
        // Reads the stored row and not the dataset, so a hash that was computed but never written
        // cannot pass.
        return m_f.scalar(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = %1").arg(produto)).toString();
    }
    // The stock digest of the stored row, as the sale computes it.
    QString digestoVenda(int produto) const
    {
        // The nine columns are passed to PafDigest::produto by position, so the select list and
        // the argument list must change together. The product must exist, as the result of next()
        // is not looked at. The statement is closed before its transaction is committed.
        FbTransaction tr(m_f.dm->Conexao());
        FbStatement st(tr, QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                          "PRO_DEM from PRODUTO where PRO_COD = ?"));
        st.setParam(0, produto);
        st.execute();
        st.next();
        const QString h = PafDigest::produto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                             st.value(6), st.value(7), st.value(8).toDateTime());
        st.close();
        tr.commit();
        return h;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        // A failure here makes QtTest skip the test functions, so none of them runs on a
        // half-built fixture.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }
    void init()
    {
        // Rows that name others go before the rows they name: barcodes, price-list rows and sale
        // items hold a product number, and a product holds a model, grid and group number. Keep
        // that order when adding a table.
        for (const char *t : {"MOVIMENTOITENS", "ECOMMERCEESTOQUE", "CODIGOBARRAS", "PAUTAPRODUTO", "PAUTA", "IMAGEM",
                              "PRODUTO", "MODELO", "GRADE", "COR", "SUBGRUPO", "GRUPO", "CEST", "NCM"})
            m_f.exec(QStringLiteral("delete from ") + QLatin1String(t));
        m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('61091000', 'CAMISETAS', 'A')"));
        // Grid 1 has three sizes and grid 2 has two, so moving a product between them is a visible
        // change. Tests use 99 as a grid that does not exist.
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', 'P', 'M', 'G')"));
        m_f.exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02) values (2, 'UNICA', 'U', 'UU')"));
        // PRS_DCS 0 leaves a typed code as it is, so "777" is stored as "777". codigoDigitado()
        // sets it to 6 to get padding.
        m_f.propriedades({{QStringLiteral("PRS_DCS"), 0}, {QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                          {QStringLiteral("PRS_UPA"), QStringLiteral("S")}, {QStringLiteral("PRS_EPC"), QStringLiteral("S")}});
        m_servicos = FakeServicosCadProduto();
    }

    // Own code 37 without grid: one generated barcode of size 0; with sizes 1 to 3, one per size.
    void codigosDeBarrasGerados()
    {
        // The product number ends at the ninth digit and the size stands in the twelfth:
        // 100000037000. The last digit is the EAN-13 check digit: with weights 1 and 3 by turns
        // the sum is 1 + 3*3 + 7 = 17, and 3 brings it to 20.
        QCOMPARE(CadProdutoGravaRules::CodigoBarrasGerado(37, 0), QStringLiteral("1000000370003"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("37"));
        // The typed "37" goes to PRO_CCP, while the barcode row is tied to the number in PRO_COD.
        // Setting that number too makes the expected barcode independent of the number the form
        // proposed.
        campo(tela, "PRO_COD")->SetAsInteger(37);
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.scalar(QStringLiteral("select list(CBA_COD || ':' || CBA_TAM) from CODIGOBARRAS where CBA_PRO = 37")).toString(),
                 QStringLiteral("1000000370003:0"));

        // Takes away the size 0 barcode of the first save, so that the list checked below holds
        // what the second save generated.
        m_f.exec(QStringLiteral("delete from CODIGOBARRAS"));
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{37}));
        tela.BtnAltera->click();
        digita(edit(tela, "DBEGrade"), QStringLiteral("1"));
        // Leaving the grid field ticks the sizes the grid defines. The array counts from 0, so
        // index 0 is size 1 (P) and index 2 is size 3 (G).
        QVERIFY(tela.DBCGrade[0]->isChecked() && tela.DBCGrade[2]->isChecked());
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // LIST gives no order of its own, so the rows are sorted in the inner select. For sizes 1,
        // 2 and 3 the check digit sums are 17+3, 17+6 and 17+9, hence the endings 0, 7 and 4.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(CBA_COD || ':' || CBA_TAM, ' ') from (select * from CODIGOBARRAS "
                                           "where CBA_PRO = 37 order by CBA_TAM)"))
                     .toString(),
                 QStringLiteral("1000000370010:1 1000000370027:2 1000000370034:3"));
        // The size names are copied from the grid into the product row, one per column, and do not
        // stay in GRADE alone.
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_G01 || PRO_G02 || PRO_G03 from PRODUTO where PRO_COD = 37")).toString(),
                 QStringLiteral("PMG"));

        // A size with a barcode cannot be unchecked.
        tela.BtnAltera->click();
        // Index 1 is size 2, which has barcode 1000000370027. The click is answered with the
        // message and the tick comes back at once, before any save.
        tela.DBCGrade[1]->click();
        QCOMPARE(rec.texts().value(0), QStringLiteral("Grade com código de barras, não é possivel desmarcar!"));
        QVERIFY(tela.DBCGrade[1]->isChecked());
    }

    // Each row spoils one value of a product that otherwise passes. The rate goes with it because
    // some checks look at the pair: 18 suits the "T" a new product starts with, 18 with "I" and 0
    // with "T" are refused, and 0 with "S" gets past the rate and reaches the CEST check.
    void recusas_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("icms");
        QTest::newRow("NCM de 7 dígitos") << "PRO_CFI" << QVariant(QStringLiteral("6109100"))
                                          << "Favor informar o NCM com 8 dígitos!" << 18;
        QTest::newRow("NCM vazio") << "PRO_CFI" << QVariant(QString()) << "Favor informar o NCM!" << 18;
        // Eleven digits lie between the accepted lengths 8 and 12, so this catches a check that
        // merely tests for a minimum or maximum length.
        QTest::newRow("EAN de 11") << "PRO_EAN" << QVariant(QStringLiteral("78912345678"))
                                   << "Favor informar EAN tributável com 8,12,13,14 números!" << 18;
        QTest::newRow("isento com 18") << "PRO_TRI" << QVariant(QStringLiteral("I"))
                                       << "Situação tributária não permite aliquota de ICMS superior a zero, favor verificar!" << 18;
        QTest::newRow("tributado com zero") << "PRO_TRI" << QVariant(QStringLiteral("T"))
                                            << "Situação tributária \"Tributado\" não permitida aliquota de ICMS zero, favor verificar!" << 0;
        QTest::newRow("substituição sem CEST") << "PRO_TRI" << QVariant(QStringLiteral("S"))
                                               << "Favor informar o CEST!" << 0;
        QTest::newRow("código com espaço") << "PRO_CCP" << QVariant(QStringLiteral("A B"))
                                           << "Código do produto não pode conter espaços, favor verificar!" << 18;
        // Two blanks and not an empty text: a unit made of spaces must count as missing.
        QTest::newRow("sem unidade") << "PRO_UND" << QVariant(QStringLiteral("  ")) << "Favor informar a unidade!" << 18;
        // init() leaves GRUPO empty, so any group number is unknown here.
        QTest::newRow("grupo inexistente") << "PRO_GRU" << QVariant(9) << "Grupo não cadastrado, favor verificar!" << 18;
        QTest::newRow("grade inexistente") << "PRO_GRD" << QVariant(99) << "Grade não cadastrada, favor verificar!" << 18;
    }
    // A refused save writes nothing and keeps the record in insert state.
    void recusas()
    {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QFETCH(int, icms);
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("500"));
        // fromDecimal takes the digits and the number of decimals, so (18, 0) is 18 and, further
        // down, (215, 2) is 2.15.
        campo(tela, "PRO_ICM")->SetAsCurrency(Currency::fromDecimal(icms, 0));
        // The value is put into the dataset without leaving an edit, so it is the save itself that
        // has to refuse it, not a check on the field.
        tela.CDSCadastro->FieldByName(coluna)->SetValue(valor);
        tela.BtnGrava->click();
        // Comparing the whole list also proves that the save stops at the first refusal and shows
        // no second message.
        QCOMPARE(rec.texts(), QStringList{mensagem});
        QCOMPARE(tela.CDSCadastro->State(), dsInsert);
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO")), 0);
        QCOMPARE(m_f.conta(QStringLiteral("CODIGOBARRAS")), 0);
    }

    // A product with a sale item keeps its grid; going back to the first grid passes.
    void gradeComMovimento()
    {
        m_f.produto(7, QStringLiteral("PRO_GRD, PRO_UND, PRO_TRI, PRO_ICM, PRO_CFI, PRO_SIT"),
                    QStringLiteral("1, 'UN', 'T', 18, '61091000', 'A'"));
        // One sale item is enough to count as movement. The product was stored on grid 1
        // beforehand, so the form has an earlier grid to compare with.
        m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_PRO) values (1, 7)"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{7}));
        tela.BtnAltera->click();
        digita(edit(tela, "DBEGrade"), QStringLiteral("2"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Não é pemitido alterar a grade para produtos com movimentação!")});
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_GRD from PRODUTO where PRO_COD = 7")).toInt(), 1);
        // BtnAltera is not clicked again because the refused save leaves the record open for
        // editing. Grid 1 is the stored value, so there is no longer a change to refuse.
        digita(edit(tela, "DBEGrade"), QStringLiteral("1"));
        tela.BtnGrava->click();
        // The count is still the one message from the refused save, and dsBrowse shows that the
        // second save went through to its end.
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(tela.CDSCadastro->State(), dsBrowse);
    }

    // The code is padded and checked on leaving the field, without a save. With six digits "000"
    // becomes "000000" and is reported as zero, and "1" becomes "000001", which product 1 already
    // has. In both cases the message comes but the padded text stays in the field.
    void codigoDigitado()
    {
        m_f.propriedades({{QStringLiteral("PRS_DCS"), 6}, {QStringLiteral("PRS_DMA"), QStringLiteral("N")}});
        m_f.produto(1);
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        tela.BtnInclui->click();
        digita(tela.DBECodigo, QStringLiteral("000"));
        QCOMPARE(campo(tela, "PRO_CCP")->AsString(), QStringLiteral("000000"));
        QCOMPARE(rec.texts().value(0), QStringLiteral("Código de produto zerado, favor verificar!"));
        digita(tela.DBECodigo, QStringLiteral("1"));
        QCOMPARE(campo(tela, "PRO_CCP")->AsString(), QStringLiteral("000001"));
        QCOMPARE(rec.texts().value(1), QStringLiteral("Código de produto já cadastrado!"));
    }

    // Model code "00012" with colours 3 and 5: one model, two products "0001203" and "0001205".
    void modeloComCores()
    {
        // PRS_DMD is the width of the model code and PRS_DCO that of the colour: "12" becomes
        // "00012", colour 3 becomes "03", and the product code is the two joined, "0001203".
        m_f.propriedades({{QStringLiteral("PRS_TCP"), QStringLiteral("C")}, {QStringLiteral("PRS_DMD"), 5},
                          {QStringLiteral("PRS_DCO"), 2}, {QStringLiteral("PRS_DMA"), QStringLiteral("N")}});
        m_f.exec(QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_SIT) values (3, 'AZUL', 'A')"));
        m_f.exec(QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_SIT) values (5, 'VERDE', 'A')"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        tela.BtnInclui->click();
        digita(tela.DBEModeloCCP, QStringLiteral("12"));
        QCOMPARE(campo(tela, "MDL_CCP")->AsString(), QStringLiteral("00012"));
        QTest::keyClicks(tela.DBENome, QStringLiteral("VESTIDO"));
        campo(tela, "PRO_CFI")->SetAsString(QStringLiteral("61091000"));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts().value(0), QStringLiteral("Informe ao menos uma variação de cor!"));
        // The values go in by column position, with the colour code third, so a change in the
        // columns of CDSCor must be followed here and in the next test.
        for (int cor : {3, 5})
            tela.CDSCor->AppendRecord({-1, QStringLiteral("A"), cor, QString()});
        tela.BtnGrava->click();
        // Still the single message about the missing colour, so the second save raised none.
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(m_f.conta(QStringLiteral("MODELO"), QStringLiteral("MDL_CCP = '00012'")), 1);
        QCOMPARE(m_f.scalar(QStringLiteral("select list(PRO_CCP, ' ') from (select PRO_CCP from PRODUTO order by PRO_CCP)")).toString(),
                 QStringLiteral("0001203 0001205"));
        // The inner select must yield one row. A second model would make the statement fail
        // instead of giving a wrong count.
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_MDL = (select MDL_COD from MODELO) and PRO_NOM = 'VESTIDO'")), 2);
    }

    // Another till saves a product under the very code the second colour was about to take: that
    // product stays as the other till saved it, and the colour takes the next free code.
    void variacaoComCodigoTomadoPorOutroCaixa()
    {
        m_f.propriedades({{QStringLiteral("PRS_TCP"), QStringLiteral("C")},
                          {QStringLiteral("PRS_DMD"), 5},
                          {QStringLiteral("PRS_DCO"), 2},
                          {QStringLiteral("PRS_DMA"), QStringLiteral("N")}});
        m_f.exec(QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_SIT) values (3, 'AZUL', 'A')"));
        m_f.exec(QStringLiteral("insert into COR (COR_COD, COR_NOM, COR_SIT) values (5, 'VERDE', 'A')"));
        // The other till's save commits on its own while this one writes the second colour.
        m_f.exec(QStringLiteral(
            "create trigger TR_TST_OUTRO_CAIXA for PRODUTO before insert as begin "
            "if (NEW.PRO_CCP = '0001205' and not exists (select 1 from PRODUTO where PRO_NOM = 'DO OUTRO CAIXA')) "
            "then in autonomous transaction do insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_VLR) "
            "values (NEW.PRO_COD, 'OUTRO', 'DO OUTRO CAIXA', 'UN', 5); end"));
        // The trigger above runs before the second colour's row is written and puts a rival under
        // the same PRO_COD, so the colour's own insert hits the key. The rival's code is "OUTRO",
        // so its insert does not set the trigger off again, and once it exists the retry is let
        // through.
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        tela.BtnInclui->click();
        digita(tela.DBEModeloCCP, QStringLiteral("12"));
        QTest::keyClicks(tela.DBENome, QStringLiteral("VESTIDO"));
        campo(tela, "PRO_CFI")->SetAsString(QStringLiteral("61091000"));
        for (int cor : {3, 5})
            tela.CDSCor->AppendRecord({-1, QStringLiteral("A"), cor, QString()});
        tela.BtnGrava->click();
        // Dropped before the first check, because a failed check leaves the test at once and the
        // trigger would then stay active for the tests that follow.
        m_f.exec(QStringLiteral("drop trigger TR_TST_OUTRO_CAIXA"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Sorted by PRO_COD the order tells the story: if the first colour took 1, the rival holds
        // 2 and the second colour moved on to 3.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(PRO_CCP || ':' || PRO_NOM, ' ') from (select PRO_CCP, PRO_NOM "
                                           "from PRODUTO order by PRO_COD)"))
                     .toString(),
                 QStringLiteral("0001203:VESTIDO OUTRO:DO OUTRO CAIXA 0001205:VESTIDO"));
    }

    // Another till took the proposed code meanwhile: the product, its price-list rows and its
    // barcode take the next free number.
    void codigoTomadoPorOutroCaixa()
    {
        // Without a price list CDSPauta would have no row to edit below, and there would be no
        // PAUTAPRODUTO row whose number could be checked.
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("777"));
        const int proposto = campo(tela, "PRO_COD")->AsInteger();
        // Stored after the form proposed its number but before the save starts, so the save can
        // still find the number taken by looking. The next test covers the later moment.
        m_f.produto(proposto);
        tela.CDSPauta->First();
        tela.CDSPauta->Edit();
        // The price must not be zero, since rows left at zero are not written.
        tela.CDSPauta->FieldByName(QStringLiteral("EPP_PRV"))->SetAsCurrency(Currency::fromDecimal(25, 0));
        tela.CDSPauta->Post();
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        const int final = m_f.scalar(QStringLiteral("select PRO_COD from PRODUTO where PRO_CCP = '777'")).toInt();
        // The rival is the only other product, so the next free number is exactly one higher.
        QCOMPARE(final, proposto + 1);
        QCOMPARE(m_f.scalar(QStringLiteral("select EPP_PRO from PAUTAPRODUTO")).toInt(), final);
        QCOMPARE(m_f.scalar(QStringLiteral("select CBA_PRO from CODIGOBARRAS")).toInt(), final);
        // Nothing may stay behind under the proposed number, because those prices would then
        // belong to the other till's product.
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAPRODUTO"), QStringLiteral("EPP_PRO = %1").arg(proposto)), 0);
    }

    // Another till stores a product under the code this save checked as free, between the check
    // and the insert: the key refuses the insert, that product stays as the other till saved it,
    // and this one is saved whole under the next free code.
    void codigoTomadoPorOutroCaixaNaGravacao()
    {
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        // The autonomous transaction commits the rival by itself, so undoing the refused insert
        // does not remove it. It takes NEW.PRO_COD, the very number this save has just found free.
        // The not exists test keeps the trigger from acting again on the retry.
        m_f.exec(QStringLiteral(
            "create trigger TR_TST_OUTRO_CAIXA for PRODUTO before insert as begin "
            "if (NEW.PRO_CCP = '778' and not exists (select 1 from PRODUTO where PRO_NOM = 'DO OUTRO CAIXA')) "
            "then in autonomous transaction do insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_VLR) "
            "values (NEW.PRO_COD, 'OUTRO', 'DO OUTRO CAIXA', 'UN', 5); end"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("778"));
        const int proposto = campo(tela, "PRO_COD")->AsInteger();
        tela.CDSPauta->First();
        tela.CDSPauta->Edit();
        tela.CDSPauta->FieldByName(QStringLiteral("EPP_PRV"))->SetAsCurrency(Currency::fromDecimal(25, 0));
        tela.CDSPauta->Post();
        tela.BtnGrava->click();
        m_f.exec(QStringLiteral("drop trigger TR_TST_OUTRO_CAIXA"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Both rows are listed whole: the rival must keep its own code and name, and this product
        // must appear once, under the next number.
        QCOMPARE(m_f.scalar(QStringLiteral("select list(PRO_COD || ':' || PRO_CCP || ':' || PRO_NOM, ' ') from "
                                           "(select PRO_COD, PRO_CCP, PRO_NOM from PRODUTO order by PRO_COD)"))
                     .toString(),
                 QStringLiteral("%1:OUTRO:DO OUTRO CAIXA %2:778:CAMISETA").arg(proposto).arg(proposto + 1));
        QCOMPARE(m_f.scalar(QStringLiteral("select list(EPP_PRO) from PAUTAPRODUTO")).toString(),
                 QString::number(proposto + 1));
        QCOMPARE(m_f.scalar(QStringLiteral("select list(CBA_PRO) from CODIGOBARRAS")).toString(),
                 QString::number(proposto + 1));
        // The open form must carry the new number as well, with no change left pending. Otherwise
        // a later edit would be aimed at the rival's row.
        QCOMPARE(campo(tela, "PRO_COD")->AsInteger(), proposto + 1);
        QCOMPARE(tela.CDSCadastro->ChangeCount(), 0);
    }

    // A barcode the database refuses undoes the whole save and says so.
    void falhaNoCodigoDeBarras()
    {
        m_f.exec(QStringLiteral("create exception EX_TST_CBA 'codigo recusado'"));
        // The trigger names the exception, so the exception is created first and dropped last.
        m_f.exec(QStringLiteral("create trigger TR_TST_CBA for CODIGOBARRAS before insert as begin exception EX_TST_CBA; end"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("321"));
        tela.BtnGrava->click();
        m_f.exec(QStringLiteral("drop trigger TR_TST_CBA"));
        m_f.exec(QStringLiteral("drop exception EX_TST_CBA"));
        QCOMPARE(rec.texts(MessageKind::Error).size(), 1);
        QVERIFY2(rec.texts().value(0).contains(QLatin1String("codigo recusado")), qPrintable(rec.texts().value(0)));
        // The product itself was acceptable. That no row is left shows that product and barcodes
        // are saved in one transaction.
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO")), 0);
        // The dataset must not keep the failed product as a pending change that a later save would
        // send again.
        QCOMPARE(tela.CDSCadastro->ChangeCount(), 0);
    }

    // With PRS_ECP 'S' the hash follows an intact row in the form the sale checks, and a row
    // changed outside the program keeps a hash that matches nothing.
    void hashDoProduto()
    {
        m_f.propriedades({{QStringLiteral("PRS_ECP"), QStringLiteral("S")}, {QStringLiteral("PRS_UPV"), QStringLiteral("S")}});
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("900"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Read after the save, as the stored number may differ from the proposed one.
        const int produto = campo(tela, "PRO_COD")->AsInteger();
        QCOMPARE(md5(produto), digestoVenda(produto));
        QVERIFY(tela.RegrasGravacao().Intacto(produto));

        // Intact and edited: the hash follows the new values.
        tela.BtnAltera->click();
        digita(edit(tela, "DBEPrecoVarejo"), QStringLiteral("59,90"));
        tela.BtnGrava->click();
        QCOMPARE(md5(produto), digestoVenda(produto));

        // A row stored by this screen's own registration form counts as intact.
        FbTransaction tr(m_f.dm->Conexao());
        // The columns and their order are those of the text hashed by TextoHash, seven in all.
        // They differ from the nine of the sale's digest above, so the same row has two possible
        // hashes.
        FbStatement st(tr, QStringLiteral("select PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_DEM from PRODUTO "
                                          "where PRO_COD = ?"));
        st.setParam(0, produto);
        st.execute();
        st.next();
        QVariantList v;
        for (int i = 0; i < 7; ++i)
            v << st.value(i);
        st.close();
        tr.commit();
        const QString texto = CadProdutoGravaRules::TextoHash(v, PerfilRegionalHash());
        // The prefix is the fields run together: code "900", name "CAMISETA", situation "T", rate
        // "17" and price "59,90" with a decimal comma. The rate is what a new product starts with,
        // as the test never sets it. Quantity and date follow, so just the start is compared.
        QVERIFY2(texto.startsWith(QStringLiteral("900CAMISETAT1759,90")), qPrintable(texto));
        m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = '%1' where PRO_COD = %2").arg(MD5Texto(texto)).arg(produto));
        QVERIFY(tela.RegrasGravacao().Intacto(produto));

        // Changed outside: the stored hash no longer matches and stays so after a save.
        m_f.exec(QStringLiteral("update PRODUTO set PRO_VLR = 1 where PRO_COD = %1").arg(produto));
        // The update changed the price and left PRO_MD5 alone, so this is the hash of the row as
        // it was before.
        const QString alterado = md5(produto);
        QVERIFY(!tela.RegrasGravacao().Intacto(produto));
        tela.BtnConsulta->click();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{produto}));
        tela.BtnAltera->click();
        digita(edit(tela, "DBEPrecoVarejo"), QStringLiteral("10,00"));
        tela.BtnGrava->click();
        // The save stores the new price but must leave the hash as it found it. Hashing again here
        // would make a row changed outside look intact after any ordinary edit.
        QCOMPARE(md5(produto), alterado);
        QVERIFY(md5(produto) != digestoVenda(produto));
        QVERIFY(!tela.RegrasGravacao().Intacto(produto));
    }

    // excluido tells whether the product is gone after the question is answered with Yes. In the
    // movement row Yes makes the product inactive instead, so it is false there too, and a
    // quantity as small as 0.001 already prevents the deletion.
    void exclusao_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("excluido");
        QTest::newRow("com estoque") << "update PRODUTO set PRO_QTD = 0.001 where PRO_COD = 8"
                                     << "Produto com quantidade não pode ser excluído!" << false;
        QTest::newRow("com movimento") << "insert into MOVIMENTOITENS (MOI_COD, MOI_PRO) values (2, 8)"
                                       << "Produto com movimentação não pode ser excluído! Deseja inativá-lo?" << false;
        QTest::newRow("sem nada") << "" << "Confirma a exclusão?" << true;
    }
    // The last product of a model takes the model, barcodes, price-list rows and pictures along.
    void exclusao()
    {
        QFETCH(QString, extra);
        QFETCH(QString, mensagem);
        QFETCH(bool, excluido);
        m_f.exec(QStringLiteral("insert into MODELO (MDL_COD, MDL_CCP, MDL_NOM) values (4, '00004', 'M')"));
        // Product 8 is the only one of model 4, which is why deleting it has to remove the model
        // as well. Each table checked at the end starts with exactly one row.
        m_f.produto(8, QStringLiteral("PRO_MDL, PRO_SIT, PRO_QTD"), QStringLiteral("4, 'A', 0"));
        m_f.exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values ('X8', 8, 0)"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        m_f.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 8, 10, 0)"));
        m_f.exec(QStringLiteral("insert into IMAGEM (IMG_COD, IMG_ORI, IMG_INT) values (-1, 1, 8)"));
        if (!extra.isEmpty())
            m_f.exec(extra);
        MessageRecorder rec;
        // The first click is answered with No to check the message by itself. Only after that
        // comparison is the reply changed to Yes and the deletion tried again.
        rec.setDefaultReply(MessageReply::No);
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_COD"), QVariantList{8}));
        tela.BtnExclui->click();
        QCOMPARE(rec.texts(), QStringList{mensagem});
        rec.setDefaultReply(MessageReply::Yes);
        tela.BtnExclui->click();
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO")), excluido ? 0 : 1);
        for (const char *t : {"MODELO", "CODIGOBARRAS", "PAUTAPRODUTO", "IMAGEM"})
            QCOMPARE(m_f.conta(QLatin1String(t)), excluido ? 0 : 1);
        if (mensagem.contains(QLatin1String("inativá-lo")))
            QCOMPARE(m_f.scalar(QStringLiteral("select PRO_SIT from PRODUTO where PRO_COD = 8")).toString(), QStringLiteral("I"));
    }

    // Leaving a classification code: its name on a hit, the parent asked first, an inactive one
    // refused, an unknown one opens its registration and a cancelled choice leaves no code.
    void classificacoes()
    {
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM, GRU_SIT) values (4, 'CAMISAS', 'A')"));
        m_f.exec(QStringLiteral("insert into GRUPO (GRU_COD, GRU_NOM, GRU_SIT) values (5, 'ANTIGO', 'I')"));
        m_f.exec(QStringLiteral("insert into SUBGRUPO (SGR_GRU, SGR_COD, SGR_NOM) values (4, 1, 'POLO')"));
        m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ('61099000', 'OUTRAS', 'I')"));
        m_f.exec(QStringLiteral("update or insert into CEST (CES_COD, CES_NCM) values ('2803800', '6109') matching (CES_COD, CES_NCM)"));
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("44"));
        auto *grupo = edit(tela, "DBEGrupo");
        auto *sub = edit(tela, "DBESubGrupo");
        // The subgroup is typed while the group is still empty. It has no meaning alone, as
        // SUBGRUPO is found by group and code together, so the field is emptied again.
        digita(sub, QStringLiteral("1"));
        QCOMPARE(rec.texts().value(0), QStringLiteral("Favor informar o grupo!"));
        QVERIFY(campo(tela, "PRO_SGR")->IsNull());
        digita(grupo, QStringLiteral("5"));
        QCOMPARE(rec.texts().value(1), QStringLiteral("Grupo inativo, favor verificar!"));
        digita(grupo, QStringLiteral("4"));
        QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("LblGrupo"))->text(), QStringLiteral("CAMISAS"));
        digita(sub, QStringLiteral("1"));
        QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("LblSubGrupo"))->text(), QStringLiteral("POLO"));
        // The recorder notes the registration form as kind Form. It does not add to texts(), which
        // still holds the two earlier messages, and since nothing is chosen the brand stays null.
        digita(edit(tela, "DBEMarca"), QStringLiteral("9"));
        QCOMPARE(rec.shown().last().kind, MessageKind::Form);
        QVERIFY(campo(tela, "PRO_MAR")->IsNull());
        QCOMPARE(rec.texts().size(), 2);

        QVERIFY(tela.RegrasGravacao().NcmExiste(QStringLiteral("61091000")));
        // This NCM is in the table but inactive, and that counts as not existing.
        QVERIFY(!tela.RegrasGravacao().NcmExiste(QStringLiteral("61099000")));
        // The CEST is stored for the NCM prefix 6109. 61091000 begins with it and 62091000 does
        // not.
        QVERIFY(tela.RegrasGravacao().CestExiste(QStringLiteral("2803800"), QStringLiteral("61091000")));
        QVERIFY(!tela.RegrasGravacao().CestExiste(QStringLiteral("2803800"), QStringLiteral("62091000")));
        tela.BtnGrava->click();
        QCOMPARE(rec.texts().size(), 2);
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_GRU || '/' || PRO_SGR from PRODUTO where PRO_CCP = '44'")).toString(),
                 QStringLiteral("4/1"));
        // Shown again on the record page, the names come back from their tables.
        tela.findChild<QLabel *>(QStringLiteral("LblSubGrupo"))->clear();
        QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("PRO_CCP"), QVariantList{QStringLiteral("44")}));
        tela.BtnMostra->click();
        QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("LblSubGrupo"))->text(), QStringLiteral("POLO"));
    }

    // The exact price is 33.33 * 2.15 = 71.6595. Rounded to one, two and no decimals that gives
    // 71.7, 71.66 and 72, so a price that was merely cut off would fail in every row.
    void precoPeloCusto_data()
    {
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("preco");
        QTest::newRow("uma casa") << 1 << "71.7";
        QTest::newRow("duas casas") << 2 << "71.66";
        QTest::newRow("sem casas") << 0 << "72";
    }
    // Cost 33.33 with mark-up 2.15 and Yes to the question sets every list price.
    void precoPeloCusto()
    {
        QFETCH(int, decimais);
        QFETCH(QString, preco);
        m_f.propriedades({{QStringLiteral("PRS_MKP"), QVariant::fromValue(Currency::fromDecimal(215, 2))},
                          {QStringLiteral("PRS_CDE"), decimais}});
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        m_f.exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (2, 'ATACADO', 'A')"));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("33"));
        // A new product gets one price row for each list, before anything is saved.
        QCOMPARE(tela.CDSPauta->RecordCount(), 2);
        digita(edit(tela, "DBECusto"), QStringLiteral("33,33"));
        QCOMPARE(rec.texts().value(0), QStringLiteral("Atualizar preço de venda?"));
        tela.CDSPauta->First();
        QCOMPARE(tela.CDSPauta->FieldByName(QStringLiteral("EPP_PRV"))->AsCurrency().toPlainString(), preco);
        // A row left at zero is not saved.
        tela.CDSPauta->Last();
        tela.CDSPauta->Edit();
        tela.CDSPauta->FieldByName(QStringLiteral("EPP_PRV"))->SetAsCurrency(Currency());
        tela.CDSPauta->Post();
        tela.BtnGrava->click();
        QCOMPARE(m_f.conta(QStringLiteral("PAUTAPRODUTO")), 1);
        // Compared as Currency and not as text, so 71.7 equals a stored 71.70. The row that
        // remains is that of list 1, since the last one was set to zero.
        QCOMPARE(Currency::fromVariant(m_f.scalar(QStringLiteral("select EPP_PRV from PAUTAPRODUTO where EPP_PAT = 1"))),
                 Currency::fromString(preco));
    }

    // 80 plus 12.5 percent is 90.00. The reverse takes the new price first: from 80 to 100 is 20 /
    // 80, or 25.00 percent. A base of zero gives zero instead of a division by zero.
    void precos()
    {
        QCOMPARE(CadProdutoGravaRules::PrecoPeloPercentual(Currency::fromDecimal(80, 0), Currency::fromDecimal(125, 1)),
                 Currency::fromDecimal(9000, 2));
        QCOMPARE(CadProdutoGravaRules::Acrescimo(Currency::fromDecimal(100, 0), Currency::fromDecimal(80, 0)),
                 Currency::fromDecimal(2500, 2));
        QCOMPARE(CadProdutoGravaRules::Acrescimo(Currency::fromDecimal(100, 0), Currency()), Currency());
        // With one price for both lists the wholesale price sets the retail one.
        m_f.propriedades({{QStringLiteral("PRS_TPP"), QStringLiteral("P")}, {QStringLiteral("PRS_UPV"), QStringLiteral("S")},
                          {QStringLiteral("PRS_UPA"), QStringLiteral("S")}});
        MessageRecorder rec;
        TFrmCadProduto tela(nullptr, *m_f.dm, m_servicos);
        tela.show();
        novo(tela, QStringLiteral("50"));
        // PRO_VLR is the retail price, the field behind DBEPrecoVarejo. It is never typed here, so
        // its 50 can only come from leaving the wholesale field.
        digita(edit(tela, "DBEPrecoAtacado"), QStringLiteral("50,00"));
        QCOMPARE(campo(tela, "PRO_VLR")->AsCurrency(), Currency::fromDecimal(50, 0));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
PDV_TEST_MAIN(TstCadProdutoGrava)
#include "tst_cadproduto_grava.moc"
