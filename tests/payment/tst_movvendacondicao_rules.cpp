// The payment condition chooser's rules on a copy of the upgraded database: which conditions are
// listed for the settings, the sale kind and the amount, their totals and instalments, the preview
// of the due dates and the manager's release of the conditions above the amount.
#include <payment/movvendacondicao_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/formats.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakeservicosvenda.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// QtTest runs init() before and cleanup() after each data row, so each row has its own database
// and may change settings freely. A test writes its settings and table rows first, then builds the
// rules with regras() and calls Carrega(), and only then reads the dataset, the preview or the
// choice.
class TstMovVendaCondicaoRules : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Shared with the rules object, not copied: liberacao() plugs a new password answer in after
    // the object is built and expects the next Libera() to use it. The same goes for
    // m_ocorrencias, which the rules fill and the test reads. Both must outlive the object that
    // regras() returns.
    FakeServicosVenda m_portao;
    TListaOcorrencia m_ocorrencias;
    // A day that February lacks, so monthly conditions have to adjust the month end. All expected
    // dates in previa_data() count from here; 30 days later is already 2 March.
    const QDate m_data{2026, 1, 31};

    // "PRS_X=Y;PRS_Z=W" into the settings row.
    void ajustes(const QString &lista)
    {
        // Empty parts are skipped, so a data row with an empty string writes nothing and keeps the
        // settings of init(). A name without "=" is written with an empty value.
        for (const QString &par : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList p = par.split(QLatin1Char('='));
            m_f.setting(p.at(0).toLatin1().constData(), p.value(1));
        }
    }
    std::unique_ptr<TMovVendaCondicaoRules> regras(const QString &valor, const QString &pauta = QStringLiteral("V"),
                                                   int condicao = 0, int forma = 0, int codigoPauta = 0)
    {
        // The defaults stand for a retail sale with no condition, method or price list chosen yet.
        // The value comes as text, so "-79.9" reaches Currency without passing through a double.
        TParametroCondicaoPagamento p;
        p.Valor = Currency::fromString(valor);
        p.PautaSimples = pauta;
        p.CondicaoPagamento = condicao;
        p.FormaPagamento = forma;
        p.CodigoPauta = codigoPauta;
        return std::make_unique<TMovVendaCondicaoRules>(m_f.dm->Conexao(), m_f.dm->QryPropriedade(), p, m_data,
                                                        m_portao, m_ocorrencias);
    }
    // "name total parcela vezes" of every listed row, sorted by name.
    static QStringList listagem(const TMovVendaCondicaoRules &r)
    {
        // The walk moves the cursor of the rules' own dataset, and Escolha() and the preview
        // follow that cursor. A test that needs a given row must Locate() it again after calling
        // this, unless the list has a single row, as in pauta().
        QStringList l;
        TClientDataSet &c = r.CDSCadastro();
        for (c.First(); !c.Eof(); c.Next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(c.FieldByName(QStringLiteral("CDP_NOM"))->AsString(),
                          c.FieldByName(QStringLiteral("Total"))->AsCurrency().toPlainString(),
                          c.FieldByName(QStringLiteral("Parcela"))->AsCurrency().toPlainString(),
                          c.FieldByName(QStringLiteral("CDP_VEZ"))->AsString());
        // The expected lists must be in this plain text order, where "30/60/90" comes before the
        // letters. It frees the tests from the order in which the rules load the conditions.
        // Amounts have no trailing zeros: 52.5, not 52.50.
        l.sort();
        return l;
    }
    static QStringList nomes(const TMovVendaCondicaoRules &r)
    {
        QStringList l;
        // Takes the text up to the first space, so it gives whole names only while the conditions
        // inserted by init() have no space in theirs.
        for (const QString &linha : listagem(r))
            l << linha.section(QLatin1Char(' '), 0, 0);
        return l;
    }
    // "dd/mm/yyyy valor" of the preview, in order.
    static QStringList previa(const TMovVendaCondicaoRules &r)
    {
        // Not sorted, unlike listagem(): the order of the instalments is part of what is checked.
        // It shows the preview of the condition the chooser currently stands on.
        QStringList l;
        TClientDataSet &p = r.CDSParcela();
        for (p.First(); !p.Eof(); p.Next())
            l << p.FieldByName(QStringLiteral("NUMERO"))->AsString() + QLatin1Char(' ')
                     + FormatDateTime(QStringLiteral("dd/mm/yyyy"), p.FieldByName(QStringLiteral("VENCIMENTO"))->AsDate())
                     + QLatin1Char(' ') + p.FieldByName(QStringLiteral("VALOR"))->AsCurrency().toPlainString();
        return l;
    }
    // Inserts one condition. The defaults give one active for retail (sit "A") but not for
    // wholesale (sia "I"), with no surcharge, no minimum and no down payment; lib is the retail
    // minimum and lia the wholesale one.
    void condicao(int cod, const char *nome, const char *tipo, int flj, const QString &dias, int nrp = 0,
                  const char *cen = "N", const char *acr = "0", const char *lib = "0", const char *sit = "A",
                  const char *sia = "I", const char *lia = "0")
    {
        QString colunas, valores;
        const QStringList d = dias.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Each day gets its own numbered column, padded to two digits: "30/60/90" adds CDP_C01,
        // CDP_C02 and CDP_C03 with the values 30, 60, 90. The days go into the statement as text,
        // so they must be plain numbers. An empty string adds no column.
        for (int k = 0; k < d.size(); ++k) {
            colunas += QStringLiteral(", CDP_C%1").arg(k + 1, 2, 10, QLatin1Char('0'));
            valores += QStringLiteral(", ") + d.at(k);
        }
        // The day columns and day values are appended last on both sides, after CDP_LIA and the
        // eleventh placeholder, so the two lists stay aligned for any number of days. A new fixed
        // column needs its placeholder and its bound value at the same position.
        m_f.exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_FLJ, CDP_NRP, CDP_CEN, "
                                "CDP_ACR, CDP_LIB, CDP_SIT, CDP_SIA, CDP_LIA%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)")
                     .arg(colunas, valores),
                 {cod, QString::fromLatin1(nome), QString::fromLatin1(tipo), flj, nrp, QString::fromLatin1(cen),
                  QVariant::fromValue(Currency::fromString(QString::fromLatin1(acr))),
                  QVariant::fromValue(Currency::fromString(QString::fromLatin1(lib))), QString::fromLatin1(sit),
                  QString::fromLatin1(sia), QVariant::fromValue(Currency::fromString(QString::fromLatin1(lia)))});
    }

private slots:
    void init()
    {
        // Besides the counters, this drops the password answer left by liberacao(), a lambda that
        // holds a reference to a local list of that test and must not be called once the test has
        // ended.
        m_portao = FakeServicosVenda();
        m_ocorrencias.Clear();
        m_f.camposTexto = {QStringLiteral("PRS_TPP"), QStringLiteral("PRS_TCH"), QStringLiteral("PRS_UCC"),
                           QStringLiteral("PRS_UCR"), QStringLiteral("PRS_UCS"), QStringLiteral("PRS_UDF"),
                           QStringLiteral("PRS_UBB"), QStringLiteral("PRS_UDB"), QStringLiteral("PRS_UPP")};
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The base on which each data row writes its own settings. PRS_UCS is left out, so the
        // first listing row shows that Cred Shop is listed without it, and the PRS_UCS=N row that
        // only that value removes it.
        ajustes(QStringLiteral("PRS_TPTA=S;PRS_TCH=S;PRS_UCC=S;PRS_UCR=S"));
        // The expected lists of this class are worked out from these eight conditions, so a change
        // to one of them touches several tests. Only 3, 5 and 7 are active for wholesale, and 8 is
        // inactive for both sale kinds and must never be listed.
        condicao(1, "AVISTA", "F", 1, QStringLiteral("0"));
        condicao(2, "30/60/90", "F", 0, QStringLiteral("30/60/90"));
        condicao(3, "MENSAL3", "M", 4, {}, 3, "N", "0", "0", "A", "A");
        condicao(4, "ENTRADA3", "M", 4, {}, 3, "S");
        condicao(5, "CARTAO2X", "F", 3, QStringLiteral("30/60"), 0, "N", "5", "0", "A", "A");
        condicao(6, "CREDSHOP", "F", 5, QStringLiteral("30"));
        condicao(7, "ACIMA150", "F", 0, QStringLiteral("30"), 0, "N", "0", "150", "A", "A", "150");
        condicao(8, "INATIVA", "F", 0, QStringLiteral("30"), 0, "N", "0", "0", "I");
    }
    void cleanup() { m_f.desmonta(); }

    // Which conditions are listed for the settings, the sale kind and the amount, with the totals.
    void listagem_data()
    {
        QTest::addColumn<QString>("ajustes");
        QTest::addColumn<QString>("pauta");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("esperado");
        // CARTAO2X carries a 5% surcharge: 100 becomes 105, in two instalments of 52.5. The
        // instalment shown is the rounded quotient, 33.33 for 100 in three; the missing cent
        // appears only in the preview.
        const QStringList varejo{"30/60/90 100 33.33 3 X", "AVISTA 100 100 1 X", "CARTAO2X 105 52.5 2 X",
                                 "CREDSHOP 100 100 1 X", "ENTRADA3 100 33.33 3 X", "MENSAL3 100 33.33 3 X"};
        QTest::newRow("varejo: ativas até o valor, Cred Shop sem ajuste") << QString() << "V" << "100" << varejo;
        QTest::newRow("mínimo igual ao valor entra")
            << QString() << "V" << "150"
            << QStringList{"30/60/90 150 50 3 X", "ACIMA150 150 150 1 X", "AVISTA 150 150 1 X",
                           "CARTAO2X 157.5 78.75 2 X", "CREDSHOP 150 150 1 X", "ENTRADA3 150 50 3 X",
                           "MENSAL3 150 50 3 X"};
        QTest::newRow("Cred Shop desligado só com N")
            << "PRS_UCS=N" << "V" << "100"
            << QStringList{"30/60/90 100 33.33 3 X", "AVISTA 100 100 1 X", "CARTAO2X 105 52.5 2 X",
                           "ENTRADA3 100 33.33 3 X", "MENSAL3 100 33.33 3 X"};
        QTest::newRow("sem cartão nem crediário")
            << "PRS_UCC=N;PRS_UCR=N" << "V" << "100"
            << QStringList{"30/60/90 100 33.33 3 X", "AVISTA 100 100 1 X", "CREDSHOP 100 100 1 X"};
        QTest::newRow("atacado: situação e mínimo de atacado")
            << QString() << "A" << "100" << QStringList{"CARTAO2X 105 52.5 2 X", "MENSAL3 100 33.33 3 X"};
        // The price list percentage comes first and the condition's surcharge falls on the raised
        // value: 100 x 1.10 = 110, then 110 x 1.05 = 115.5, in two of 57.75. MENSAL3 has no
        // surcharge: 110 / 3 = 36.67. PRS_DPV, set to 20, must not count for a wholesale sale.
        QTest::newRow("atacado com pauta P e PRS_DPA 10: total sobre valor x 1,10")
            << "PRS_TPP=P;PRS_DPA=10;PRS_DPV=20" << "A" << "100"
            << QStringList{"CARTAO2X 115.5 57.75 2 X", "MENSAL3 110 36.67 3 X"};
        // The same settings on a retail sale take the 20 instead: 50 becomes 60, and CARTAO2X 60 x
        // 1.05 = 63.
        QTest::newRow("varejo com pauta P usa PRS_DPV")
            << "PRS_TPP=P;PRS_DPA=10;PRS_DPV=20" << "V" << "50"
            << QStringList{"30/60/90 60 20 3 X", "AVISTA 60 60 1 X", "CARTAO2X 63 31.5 2 X", "CREDSHOP 60 60 1 X",
                           "ENTRADA3 60 20 3 X", "MENSAL3 60 20 3 X"};
        QTest::newRow("pauta diferente de P não acresce")
            << "PRS_TPP=V;PRS_DPA=10" << "A" << "100" << QStringList{"CARTAO2X 105 52.5 2 X", "MENSAL3 100 33.33 3 X"};
        // The customer's return is worth more than the sale: nothing to pay, nothing negative.
        QTest::newRow("devolução acima da venda: nada a pagar")
            << QString() << "V"
            << "-79.9" << QStringList{"30/60/90 0 0 3 X", "AVISTA 0 0 1 X",   "CARTAO2X 0 0 2 X",
                                      "CREDSHOP 0 0 1 X", "ENTRADA3 0 0 3 X", "MENSAL3 0 0 3 X"};
    }
    void listagem()
    {
        QFETCH(QString, ajustes);
        QFETCH(QString, pauta);
        QFETCH(QString, valor);
        QFETCH(QStringList, esperado);
        // The fetched local QString has the name of the helper and hides it, so the call needs
        // this->. It has to come before regras(), as the rules are built over the settings row.
        this->ajustes(ajustes);
        const auto r = regras(valor, pauta);
        r->Carrega();
        QCOMPARE(listagem(*r), esperado);
    }

    // The preview of a condition's instalments and due dates from the sale date (31/01/2026).
    void previa_data()
    {
        QTest::addColumn<int>("cod");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("dias fixos 30/60/90: o último leva o resto")
            << 2 << "100" << QStringList{"1 02/03/2026 33.33", "2 01/04/2026 33.33", "3 01/05/2026 33.34"};
        // With fixed days the instalment is rounded: 2 / 3 gives 0.67 twice, and the last takes
        // what is left, 2 - 1.34 = 0.66. The monthly row with the same value is cut to 0.66
        // instead, so its last one is 0.68. The two roundings must not be merged.
        QTest::newRow("dias fixos arredondam: 2,00 em três")
            << 2 << "2" << QStringList{"1 02/03/2026 0.67", "2 01/04/2026 0.67", "3 01/05/2026 0.66"};
        // Once February has pulled the day from 31 to 28, the later dates stay on 28: each month
        // counts from the previous due date, not from the sale date.
        QTest::newRow("mensal sem entrada: um mês depois, fim de mês ajustado")
            << 3 << "100" << QStringList{"1 28/02/2026 33.33", "2 28/03/2026 33.33", "3 28/04/2026 33.34"};
        QTest::newRow("mensal com entrada: a primeira na data da venda")
            << 4 << "100" << QStringList{"1 31/01/2026 33.33", "2 28/02/2026 33.33", "3 28/03/2026 33.34"};
        QTest::newRow("mensal trunca os centavos: 2,00 em três")
            << 4 << "2" << QStringList{"1 31/01/2026 0.66", "2 28/02/2026 0.66", "3 28/03/2026 0.68"};
        QTest::newRow("à vista no dia") << 1 << "100" << QStringList{"1 31/01/2026 100"};
        QTest::newRow("valor zero: sem prévia") << 2 << "0" << QStringList();
    }
    void previa()
    {
        QFETCH(int, cod);
        QFETCH(QString, valor);
        QFETCH(QStringList, esperado);
        // The method passed must be the one init() gave the condition: 0 for 2, 1 for 1, and 4 for
        // the monthly 3 and 4. A data row on another condition needs its own case here.
        const auto r = regras(valor, QStringLiteral("V"), cod, cod == 2 ? 0 : cod == 1 ? 1 : 4);
        r->Carrega();
        // The preview belongs to the current row, so this first makes sure that Carrega() has put
        // the chooser on the requested condition; otherwise a wrong preview would be hard to tell
        // from a wrong position.
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("CDP_COD"))->AsInteger(), cod);
        QCOMPARE(previa(*r), esperado);
    }

    // The chooser opens on the sale's condition and hands back the row the sale takes.
    void escolha()
    {
        const auto r = regras(QStringLiteral("100"), QStringLiteral("V"), 5, 3);
        r->Carrega();
        const TCondicaoEscolhida e = r->Escolha();
        QCOMPARE(e.CDP_COD, 5);
        QCOMPARE(e.CDP_FLJ, 3);
        QCOMPARE(e.CDP_NOM, QStringLiteral("CARTAO2X"));
        QCOMPARE(e.CDP_ACR, Currency(5));
        // For fixed days the figure matches the sum of the day columns, 30 + 60 = 90, and not the
        // last due day, 60.
        QCOMPARE(e.CDP_DIAS, 90);
        QCOMPARE(e.CDP_VEZ, QStringLiteral("2 X"));
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("FORMAS"))->AsString(), QStringLiteral("3 - Cartão"));
        // A monthly condition's days are 30 per instalment after the down payment.
        QVERIFY(r->CDSCadastro().Locate(QStringLiteral("CDP_COD"), 4));
        // Three instalments with the first paid at once leave two to count: 2 x 30 = 60. MENSAL3
        // below has no down payment, so all three count: 90. Locate() is enough to change the
        // choice, because Escolha() reads the current row.
        QCOMPARE(r->Escolha().CDP_DIAS, 60);
        QVERIFY(r->CDSCadastro().Locate(QStringLiteral("CDP_COD"), 3));
        QCOMPARE(r->Escolha().CDP_DIAS, 90);
    }

    // F5: a condition above the amount is missing until a manager releases it; F5 again hides it
    // without asking; a refused password changes nothing.
    void liberacao_data()
    {
        QTest::addColumn<QString>("tpta");
        QTest::newRow("condições próprias") << "S";
        QTest::newRow("condições da pauta") << "V";
    }
    void liberacao()
    {
        QFETCH(QString, tpta);
        m_f.setting("PRS_TPTA", tpta);
        // Both tables need the minimum of 150, since PRS_TPTA decides whether the conditions' own
        // limits or those of the price list apply. The rows belong to list 1, the list code given
        // to regras() below.
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_FPA, PTC_LIB) values (2, 1, 1, 0)"));
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_FPA, PTC_LIB) values (7, 1, 1, 150)"));
        const auto r = regras(QStringLiteral("100"), QStringLiteral("V"), 0, 0, 1);
        r->Carrega();
        QVERIFY(!nomes(*r).contains(QStringLiteral("ACIMA150")));

        QStringList titulos;
        m_portao.senhaGerente = [&titulos](const QString &t) {
            titulos << t;
            return false;
        };
        QVERIFY(!r->Libera());
        QVERIFY(!r->Liberado());
        QVERIFY(m_ocorrencias.IsEmpty());
        QVERIFY(!nomes(*r).contains(QStringLiteral("ACIMA150")));

        m_portao.senhaGerente = [&titulos](const QString &t) {
            titulos << t;
            return true;
        };
        QVERIFY(r->Libera());
        QVERIFY(r->Liberado());
        QVERIFY(nomes(*r).contains(QStringLiteral("ACIMA150")));
        // One title for the refused request and one for the accepted one. The list is kept across
        // both lambdas, so the later size check proves that hiding the condition asks for nothing.
        QCOMPARE(titulos, QStringList(2, QStringLiteral("Informe a senha do gerente")));
        QCOMPARE(textosOcorrencias(m_ocorrencias),
                 QStringList{"Condição liberada para venda com valor abaixo do permitido com senha gerente."});
        QCOMPARE(m_ocorrencias.Items(0).Tipo(), tpVendaCondicao);
        QCOMPARE(m_ocorrencias.Items(0).Usuario(), tuGerente);

        // The result tells that the switch took place, not that the release is on: this call
        // returns true while Liberado() becomes false. The occurrence recorded by the release
        // stays, and no second one is added.
        QVERIFY(r->Libera());
        QVERIFY(!r->Liberado());
        QCOMPARE(titulos.size(), 2);
        QVERIFY(!nomes(*r).contains(QStringLiteral("ACIMA150")));
        QCOMPARE(m_ocorrencias.Count(), 1);
    }

    // The price list's conditions: its own surcharge, discount, method and minimum; a condition
    // without a method of its own goes with the list's method, one with another method does not.
    void pauta()
    {
        m_f.setting("PRS_TPTA", QStringLiteral("V"));
        // Surcharge 10 less discount 4 gives 6%: 100 becomes 106, shown as three of 35.33 with
        // 35.34 last in the preview. Condition 2 has no method of its own (0), so it takes method
        // 2 from the list.
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_FPA, PTC_ACR, PTC_DES) "
                                "values (2, 1, 2, 10, 4)"));
        // Each of the next three rows must be left out for a different reason: condition 5 has
        // method 3 but the list says 1, condition 1 is inactive in the list, and condition 6
        // belongs to list 2 while the sale uses list 1.
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_FPA) values (5, 1, 1)"));
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_FPA, PTC_SIT) values (1, 1, 1, 'I')"));
        m_f.exec(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_FPA) values (6, 2, 5)"));
        const auto r = regras(QStringLiteral("100"), QStringLiteral("V"), 0, 0, 1);
        r->Carrega();
        QCOMPARE(listagem(*r), QStringList{"30/60/90 106 35.33 3 X"});
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("CDP_PER"))->AsCurrency(), Currency(6));
        QCOMPARE(r->CDSCadastro().FieldByName(QStringLiteral("FORMAS"))->AsString(), QStringLiteral("2 - Cheque"));
        QCOMPARE(r->Escolha().CDP_FLJ, 2);
        QCOMPARE(previa(*r), (QStringList{"1 02/03/2026 35.33", "2 01/04/2026 35.33", "3 01/05/2026 35.34"}));
    }

    void textoForma_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sem forma") << 0 << QString();
        QTest::newRow("dinheiro") << 1 << "1 - Dinheiro";
        QTest::newRow("cred shop") << 5 << "5 - Cred Shop";
        QTest::newRow("depósito") << 8 << "8 - Depósito";
        QTest::newRow("pix") << 9 << "9 - Pix";
        QTest::newRow("TEF não tem texto") << 10 << QString();
    }
    void textoForma()
    {
        QFETCH(int, forma);
        QFETCH(QString, texto);
        QCOMPARE(TMovVendaCondicaoRules::TextoForma(forma), texto);
    }
};

// The class is declared in a .cpp, so the moc output has to be included after it; without that
// include the Q_OBJECT members would have no definition at link time.
PDV_TEST_MAIN(TstMovVendaCondicaoRules)
#include "tst_movvendacondicao_rules.moc"
