// The customer's credit on the payment form: the marks of "Saldo em créditos para abater" on a
// list of credits, the credits loaded from this shop's receivables and the deposit left at the
// head office (a second copy of the template database), and the deductions taken into the sale.
#include <payment/cadsaldoabatimento_rules.h>
#include <payment/movvendapagto_rules.h>
#include <payment/movvendapagtocredito_rules.h>

#include <core/clientdataset.h>
#include <core/sistema.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_pagamento.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakefechamento.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/templatedatabase.h>

#include <QtCore/QFile>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Checks the credit rules without any payment window, on two databases: the shop's own and a copy
// of the template that plays the head office. A test seeds both, calls abreVenda(), and lets
// m_credito load the customer's credits into the sale's list; TCadSaldoAbatimentoRules then marks
// and confirms rows of that list, and Confirma() turns them into deductions and instalments. The
// marking rules are also tested alone, on lists built in memory. The seeds must agree on the
// customer's document, the branch number and the cash period, or the credits will not be found.
class TstMovVendaPagtoCreditoRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    FakeServicosVenda m_servicos;
    FakeFechamento m_fechamento;
    std::unique_ptr<TFrmMovVenda> m_tela;
    std::unique_ptr<TMovVendaPagtoRules> m_pagto;
    std::unique_ptr<TMovVendaPagtoCreditoRules> m_credito;
    // Path of the head office database, renewed by init() and read by abreMatriz() at each
    // connection.
    QString m_matriz;

    TClientDataSet &cab() const { return m_tela->Rules().CDSCadastro(); }
    // The list that GetSaldoAbatimento() fills and on which confirmaDeducoes() puts its marks.
    TClientDataSet &lista() const { return m_tela->Rules().CDSAbtDevolucao(); }

    // A list of credits of these values, in this order, none marked.
    static void montaLista(TClientDataSet &l, const QStringList &creditos)
    {
        // The fields have to be defined before CreateDataSet() can build the list from them.
        TCadSaldoAbatimentoRules::DefineCampos(l);
        l.CreateDataSet();
        int cod = 0;
        for (const QString &c : creditos) {
            l.Append();
            l.FieldByName(QStringLiteral("NMARCA"))->SetAsInteger(0);
            l.FieldByName(QStringLiteral("REC_COD"))->SetAsInteger(++cod);
            l.FieldByName(QStringLiteral("REC_ORI"))->SetAsInteger(2);
            l.FieldByName(QStringLiteral("REC_SLD"))->SetAsCurrency(Currency::fromString(c));
            // Zero rather than null, so a row that is never marked has an amount of 0 to compare.
            for (const char *f : {"VALOR_SEL", "SALDO_VED", "VALOR_ORI"})
                l.FieldByName(QLatin1String(f))->SetAsCurrency(Currency());
            // "N" means not confirmed yet; Grava() turns it into "S" on the marked rows.
            l.FieldByName(QStringLiteral("VALIDA"))->SetAsString(QStringLiteral("N"));
            l.Post();
        }
    }
    // One column of the list, "60;40;0".
    static QString coluna(TClientDataSet &l, const char *campo)
    {
        QStringList v;
        // Leaves the list at its end, so a caller that goes on working on a row must position it
        // again with SetRecNo().
        for (l.First(); !l.Eof(); l.Next()) {
            const TField *f = l.FieldByName(QLatin1String(campo));
            // Currency goes out as a plain number, "60" and not "60,00"; the other types use their
            // own text. An empty list gives an empty string.
            v << (f->DataType() == ftCurrency ? f->AsCurrency().toPlainString() : f->AsString());
        }
        return v.join(QLatin1Char(';'));
    }
    void estacao(const QString &matrizDesligada)
    {
        // Sets the station's head-office switch in three ways: "True" and "False" write the key,
        // an empty text leaves no file at all. The old file goes first in every case, so the
        // previous row's choice does not stay behind.
        const QString arquivo = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
        QFile::remove(arquivo);
        if (matrizDesligada.isEmpty())
            return;
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Configura Impressora]\r\nChkMatrizOFF_Checked=" + matrizDesligada.toLatin1() + "\r\n");
    }
    // The sale 81 of 100 for the customer, header in edit, its instalments from "A VISTA".
    void abreVenda()
    {
        m_f.abreCaixa();
        m_f.cupom(QStringLiteral("VENDA"));
        m_f.vendaAberta(81, VendaFixture::serie(), Currency(100), {QStringLiteral("100")});
        m_tela.reset(abreTelaVenda());
        // On failure this returns before m_tela is used below.
        QVERIFY(m_tela);
        cab().Edit();
        const auto poe = [this](const char *c, const QVariant &v) { cab().FieldByName(QLatin1String(c))->SetValue(v); };
        poe("MOV_CDP", 1);
        poe("MOV_FLJ", 1);
        poe("MOV_FPA", QStringLiteral("1"));
        // Same document as in credito(), usoLocal() and matriz(); it is what joins the sale, the
        // receivables, the earlier use and the deposit.
        poe("MOV_TPC", QStringLiteral("CPF"));
        poe("MOV_INC", QStringLiteral("52998224725"));
        cab().FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(Currency(100));
        auto *finaliza = m_tela->findChild<TMovVendaFinaliza *>();
        QVERIFY(finaliza);
        // m_pagto is built first because m_credito keeps to the same sale and is constructed from
        // it.
        m_pagto = std::make_unique<TMovVendaPagtoRules>(*m_f.dm, m_tela->Rules(), finaliza->Parcelas(), m_servicos);
        m_pagto->Cria();
        // A fixed working date, after the credits of 01/03 and the head office's cash of 05/03,
        // keeps the results independent of the clock.
        m_credito = std::make_unique<TMovVendaPagtoCreditoRules>(*m_f.dm, m_tela->Rules(), *m_pagto, m_servicos,
                                                                 QDate(2026, 3, 10));
    }
    // `saldo` is given as the customer sees it and stored with the sign changed: "25" becomes -25,
    // a credit, while "-10" becomes +10, a debt that must not be offered.
    void credito(int cod, int origem, const char *saldo)
    {
        m_f.exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_DTE, REC_ORI, REC_VLR, "
                                "REC_TPC, REC_INF) values (?, ?, 1, 5, ?, ?, ?, 'CPF', '52998224725')"),
                 {cod, QDate(2026, 3, 1), QDate(2026, 3, 1), origem,
                  QVariant::fromValue(-Currency::fromString(QString::fromLatin1(saldo)))});
    }
    // The head office: this branch (3) closed its last cash on 05/03/2026, period 2, and the
    // customer's deposit there.
    void matriz(const QString &deposito)
    {
        // Uses a connection of its own, opened and detached here, so the code under test later
        // opens the head office afresh.
        std::unique_ptr<FbDatabase> db = abreMatriz();
        FbTransaction tr(*db);
        // Parameters are bound by position, counting from 0, in the order of the question marks.
        const auto exec = [&tr](const QString &sql, const QVariantList &p = {}) {
            FbStatement st(tr, sql);
            for (int i = 0; i < p.size(); ++i)
                st.setParam(i, p.at(i));
            st.execute();
        };
        // 900 is the customer's code at the head office only; ABS_COL below refers to it, while
        // the shop's rows carry just the document.
        exec(QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF, COL_RAZ) "
                            "values (900, 'CPF', '52998224725', 'MARIA')"));
        // Branch 3 has to match the PRS_COD set in init().
        exec(QStringLiteral("insert into ABATIMENTOSALDO (ABS_EMP, ABS_FIL, ABS_COL, ABS_PDV) values (1, 3, 900, ?)"),
             {QVariant::fromValue(Currency::fromString(deposito))});
        // The period matters as much as the date: a sale of 05/03 in period 2 falls within this
        // cash, one of the same day in period 3 comes after it.
        exec(QStringLiteral("insert into CAIXA (CXA_EMP, CXA_FIL, CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_DHF, CXA_STS) "
                            "values (1, 3, ?, 2, 7, ?, ?, 2)"),
             {QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 5), QTime(8, 0)), QDateTime(QDate(2026, 3, 5), QTime(20, 0))});
        // Without the commit, a later connection would not see these rows.
        tr.commit();
        db->detach();
    }
    // Each call attaches a new connection, which belongs to the caller.
    std::unique_ptr<FbDatabase> abreMatriz() const
    {
        FbConnectParams p;
        p.database = m_matriz;
        auto db = std::make_unique<FbDatabase>();
        db->attach(p);
        return db;
    }
    // A sale of this branch after the head office's last cash that used `usado` of the deposit.
    void usoLocal(int cod, const QDate &dia, int periodo, const char *usado)
    {
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_TPC, "
                                "MOV_INC, MOV_FUN) values (?, 1, 'F', ?, ?, ?, 'CPF', '52998224725', 1)"),
                 {cod, dia, dia, periodo});
        // Method -4 is the one confirmaDeducoes() expects for the head-office deposit, so this row
        // counts as deposit already spent.
        m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA) "
                                "values (?, -4, ?, ?, -4)"),
                 {cod, dia, QVariant::fromValue(Currency::fromString(QString::fromLatin1(usado)))});
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/credito-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/credito-user")));
    }
    void init()
    {
        // Also drops the failing head office that one row of saldoAbatimento() installs.
        m_servicos = FakeServicosVenda();
        m_f.camposTexto = {QStringLiteral("PRS_PGCT"), QStringLiteral("PRS_UDML"), QStringLiteral("PRS_COD"),
                           QStringLiteral("PRS_GAUP"), QStringLiteral("PRS_TCH"),  QStringLiteral("PRS_UCS"),
                           QStringLiteral("FIL_APE")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_servicos.dm = m_f.dm.get();
        RegistraTelasVenda(*m_f.dm, m_servicos, m_fechamento);
        m_f.dm->pArquivoAuxiliar()->Ok = true;
        m_f.setting("PRS_PGCT", QStringLiteral("S"));
        m_f.setting("PRS_COD", QStringLiteral("3"));
        m_f.setting("PRS_UCS", QStringLiteral("N"));
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_C01) "
                                "values (1, 'A VISTA', 'F', 1, 0)"));
        // Placed in the fixture's folder, so it can only be copied after monta() has succeeded.
        m_matriz = m_f.dir->filePath(QStringLiteral("matriz.fdb"));
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_matriz, &erro), qPrintable(erro));
        // Opens the database when called, not now, so each request gets its own connection to the
        // current path.
        m_servicos.matriz = [this] { return abreMatriz(); };
        // The switch is off by default, which leaves the head office in use; saldoAbatimento()
        // sets it again for each row.
        estacao(QStringLiteral("False"));
    }
    void cleanup()
    {
        // Released in reverse order of creation: m_credito was built from m_pagto, and both from
        // the sale screen. The database goes last.
        m_credito.reset();
        m_pagto.reset();
        m_tela.reset();
        m_f.desmonta();
    }

    // F6 on the credits in turn (rows from 0) with 100.00 to pay: credits are consumed in list
    // order, the surplus rows unmarked, and a mark with nothing left is refused.
    void marcas_data()
    {
        // The names and types here must match those fetched in marcas(); a difference shows up
        // only when the test runs.
        QTest::addColumn<QStringList>("creditos");
        QTest::addColumn<QList<int>>("marcados");
        QTest::addColumn<QString>("marcas");
        QTest::addColumn<QString>("selecionado");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("recusa");
        const QString maior = QStringLiteral("O valor do crédito selecionado não pode ser maior que a venda, favor verificar!");
        // 60 of the 100 leaves 40; the second credit has 70 but gives only those 40 and leaves 0.
        QTest::newRow("dois créditos em ordem") << QStringList{"60", "70"} << QList<int>{0, 1} << "1;1" << "60;40"
                                                << "40;0" << "";
        // After 60 and 40 nothing is left, so the third mark is refused with the message and the
        // first two stay as they were.
        QTest::newRow("terceiro sem saldo é recusado") << QStringList{"60", "70", "30"} << QList<int>{0, 1, 2}
                                                       << "1;1;0" << "60;40;0" << "40;0;0" << maior;
        // Marks the first, the third, then the second. 60 and 30 leave 10, but the second comes
        // earlier in the list and takes the full 40, so the third loses its mark, and without a
        // message.
        QTest::newRow("terceiro desmarcado de imediato") << QStringList{"60", "70", "30"} << QList<int>{0, 2, 1}
                                                         << "1;1;0" << "60;40;0" << "40;0;0" << "";
        // A credit equal to the total uses it all up, so the next mark is refused.
        QTest::newRow("crédito igual ao total") << QStringList{"100", "20"} << QList<int>{0, 1} << "1;0" << "100;0"
                                                << "0;0" << maior;
        // F6 twice on the same row marks and unmarks it, and its amounts go back to 0.
        QTest::newRow("desmarcar devolve o saldo") << QStringList{"60", "70"} << QList<int>{0, 0} << "0;0" << "0;0"
                                                   << "0;0" << "";
    }
    void marcas()
    {
        QFETCH(QStringList, creditos);
        QFETCH(QList<int>, marcados);
        TClientDataSet l;
        montaLista(l, creditos);
        TCadSaldoAbatimentoRules regras({Currency(100), Currency(100), Currency(), &l});
        QString mensagem;
        for (const int linha : marcados) {
            // The table counts rows from 0, the dataset from 1.
            l.SetRecNo(linha + 1);
            const Result<> r = regras.Selecao();
            // Keeps the last refusal; a later mark that succeeds does not clear it.
            if (!r)
                mensagem = r.message();
        }
        QTEST(coluna(l, "NMARCA"), "marcas");
        QTEST(coluna(l, "VALOR_SEL"), "selecionado");
        QTEST(coluna(l, "SALDO_VED"), "saldo");
        QTEST(mensagem, "recusa");
    }

    // F8 confirms the marks; a Cancel after more marks puts back those confirmed; a credit above
    // the sale's total is refused.
    void gravaCancela()
    {
        TClientDataSet l;
        montaLista(l, {QStringLiteral("60"), QStringLiteral("70")});
        {
            // Each block stands for one showing of the dialog, with a new rules object on the same
            // list.
            TCadSaldoAbatimentoRules regras({Currency(100), Currency(100), Currency(), &l});
            l.SetRecNo(1);
            QVERIFY(regras.Selecao());
            QVERIFY(regras.Grava());
        }
        {
            // The third amount is now the 60 confirmed in the first showing; with it, the second
            // credit can still be marked.
            TCadSaldoAbatimentoRules regras({Currency(100), Currency(100), Currency(60), &l});
            l.SetRecNo(2);
            QVERIFY(regras.Selecao());
            QCOMPARE(coluna(l, "NMARCA"), QStringLiteral("1;1"));
            // Needs only the list, no rules object: the row with "S" gets its mark and its 60
            // back, the one with "N" is unmarked and returns to 0.
            TCadSaldoAbatimentoRules::Restaura(l);
        }
        QCOMPARE(coluna(l, "NMARCA"), QStringLiteral("1;0"));
        QCOMPARE(coluna(l, "VALOR_SEL"), QStringLiteral("60;0"));
        QCOMPARE(coluna(l, "VALIDA"), QStringLiteral("S;N"));

        TClientDataSet acima;
        montaLista(acima, {QStringLiteral("60")});
        // The sale is 50 but the amount to pay is 100, so Selecao() accepts the 60 and only
        // Grava(), which compares with the sale, refuses it. The row stays at "N".
        TCadSaldoAbatimentoRules regras({Currency(50), Currency(100), Currency(), &acima});
        QVERIFY(regras.Selecao());
        const Result<> r = regras.Grava();
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("O valor selecionado é maior que o valor da venda, favor verificar!"));
        QCOMPARE(coluna(acima, "VALIDA"), QStringLiteral("N"));
    }

    // The customer's credits: this shop's receivables with a credit balance of the usable
    // origins, and the deposit left at the head office after this shop's use since its last cash.
    void saldoAbatimento_data()
    {
        QTest::addColumn<QString>("estacao");
        QTest::addColumn<QString>("deposito");
        QTest::addColumn<bool>("usoDepois");
        QTest::addColumn<bool>("falhaMatriz");
        QTest::addColumn<QString>("origens");
        QTest::addColumn<QString>("creditos");
        QTest::addColumn<bool>("matrizOff");
        // The deposit of 50 less the 20 used in period 3, after the head office's cash, leaves 30;
        // the shop's own credits, 25 and 15, come first.
        QTest::newRow("depósito menos o usado depois do caixa") << "False" << "50" << true << false
                                                                << "Devolução;Manual;Depósito matriz" << "25;15;30"
                                                                << false;
        // 20 less 20 leaves nothing, and a deposit of zero gets no row.
        QTest::newRow("depósito todo usado: sem linha") << "False" << "20" << true << false << "Devolução;Manual"
                                                        << "25;15" << false;
        // The use in period 2 is already within the head office's closed cash, so it is not taken
        // off again and the 50 stays whole.
        QTest::newRow("uso antes do caixa da matriz não conta") << "False" << "50" << false << false
                                                                << "Devolução;Manual;Depósito matriz" << "25;15;50"
                                                                << false;
        QTest::newRow("estação sem matriz") << "True" << "50" << true << false << "Devolução;Manual" << "25;15" << true;
        // Without the file the station counts as having no head office, the same as "True".
        QTest::newRow("chave ausente conta como sem matriz") << "" << "50" << true << false << "Devolução;Manual"
                                                             << "25;15" << true;
        // A connection that fails costs only the deposit row. The last column stays false: it
        // reports the station's switch, not whether the head office answered.
        QTest::newRow("matriz inalcançável") << "False" << "50" << true << true << "Devolução;Manual" << "25;15"
                                             << false;
    }
    void saldoAbatimento()
    {
        QFETCH(QString, estacao);
        QFETCH(QString, deposito);
        QFETCH(bool, usoDepois);
        QFETCH(bool, falhaMatriz);
        // this-> is needed because the fetched variable of the same name hides the method.
        this->estacao(estacao);
        // Switched on in the two tests that expect a deposit row, here and in confirmaDeducoes().
        m_f.setting("PRS_UDML", QStringLiteral("S"));
        credito(1, 2, "25");
        credito(2, 4, "15");
        // Not usable: a credit of another origin and a receivable still owed.
        credito(3, 3, "40");
        credito(4, 2, "-10");
        matriz(deposito);
        if (usoDepois)
            usoLocal(70, QDate(2026, 3, 5), 3, "20");
        else
            usoLocal(70, QDate(2026, 3, 5), 2, "20");
        // Replaced after matriz() has written its rows; that helper opens the database directly
        // and would not notice the change anyway.
        if (falhaMatriz)
            m_servicos.matriz = [] () -> std::unique_ptr<FbDatabase> { throw FbError(QStringLiteral("conexão recusada")); };
        abreVenda();
        // Must come before the call. It also makes the warning compulsory: the test fails if it is
        // not issued.
        if (falhaMatriz)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Crédito: saldo de depósito da matriz")));
        m_credito->GetSaldoAbatimento();
        QTEST(coluna(lista(), "ORIGEM"), "origens");
        QTEST(coluna(lista(), "REC_SLD"), "creditos");
        QTEST(m_credito->MatrizInacessivel(), "matrizOff");
    }

    // OK takes the marked amounts into the deductions, the head-office deposit apart; the
    // instalments start with the credit rows.
    void confirmaDeducoes()
    {
        m_f.setting("PRS_UDML", QStringLiteral("S"));
        credito(1, 2, "25");
        matriz(QStringLiteral("50"));
        abreVenda();
        // Loads the list and returns the parameters the dialog would get. Row 1 is the shop's
        // credit of 25, row 2 the deposit of 50.
        const Result<TParametroSaldoAbatimento> p = m_credito->Utiliza();
        QVERIFY(p);
        QCOMPARE(p.value().TotalPagar, Currency(100));
        TCadSaldoAbatimentoRules regras(p.value());
        for (int linha = 1; linha <= 2; ++linha) {
            lista().SetRecNo(linha);
            QVERIFY(regras.Selecao());
        }
        // Grava() confirms the marks first; Confirma() then takes the confirmed amounts into the
        // sale.
        QVERIFY(regras.Grava());
        m_credito->Confirma(true);
        // The two kinds go to separate fields: 25 of shop credit in MOV_ABT, 50 of deposit in
        // MOV_ADT. What remains for method 1 is 100 - 25 - 50 = 25.
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ABT"))->AsCurrency(), Currency(25));
        QCOMPARE(cab().FieldByName(QStringLiteral("MOV_ADT"))->AsCurrency(), Currency(50));
        TClientDataSet &parc = m_tela->Rules().CDSParcelas();
        QStringList formas;
        for (parc.First(); !parc.Eof(); parc.Next())
            formas << parc.FieldByName(QStringLiteral("MOP_FPA"))->AsString() + QLatin1Char(' ')
                          + parc.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency().toPlainString();
        // Sorted as text, where "-" comes before the digits, so the comparison does not depend on
        // the order of the rows.
        formas.sort();
        QCOMPARE(formas, (QStringList{"-1 25", "-4 50", "1 25"}));

        // Without a customer the dialog does not open.
        cab().FieldByName(QStringLiteral("MOV_INC"))->SetAsString(QString());
        // The customer is checked again at each call, so clearing the document is enough to be
        // refused, even with credits already loaded.
        const Result<TParametroSaldoAbatimento> sem = m_credito->Utiliza();
        QVERIFY(!sem);
        QCOMPARE(sem.message(), QStringLiteral("Favor informar o cliente para abatimento de crédito!"));
    }
};

PDV_TEST_MAIN(TstMovVendaPagtoCreditoRules)
#include "tst_movvendapagtocredito_rules.moc"
