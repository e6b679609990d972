// The per-state rows of a tax table: the regime of the active issuer, a new row's rates and the
// duplicate state, the field rules of a situation code and the checks before a row is accepted.
#include <registrations/tributacao_rules.h>

#include <tests/registrations/cadastrofixture.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

Currency tribValor(double v) { return Currency::fromDouble(v); }

// Sets only the code, the two rates and the modality. The substitution fields keep whatever
// LinhaIcms starts with, so a case that depends on them fills them itself, as regraCST does. The
// default modality "6" matters: the row checks take it as no modality chosen for codes such as 10
// and 201, while 00 and 102 pass with it.
LinhaIcms tribLinha(const char *cst, double aliquota = 0, double reducao = 0, const char *modalidade = "6")
{
    LinhaIcms l;
    l.cst = QLatin1String(cst);
    l.aliquota = tribValor(aliquota);
    l.reducao = tribValor(reducao);
    l.modalidade = QLatin1String(modalidade);
    return l;
}

} // namespace

// Only regimeDoEmissor and novaLinha read the fixture database; the other cases work on rows built
// in memory. The database is set up once and shared, so a case that changes a table has to clear
// what it depends on before it starts.
class TstTributacaoRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

private slots:
    void initTestCase()
    {
        QString erro;
        // A failed check here makes Qt Test skip the test functions, so none of them runs against
        // a half-built database.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The stored rates are expected values further down: novaLinha needs 18 for SP within SP.
        // The matching clause lets the statement work whether or not the template already holds
        // the state.
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('SP', 'SAO PAULO', 18) matching (EST_SIG)"));
        m_f.exec(QStringLiteral("update or insert into ESTADO (EST_SIG, EST_NOM, EST_ICM) values ('BA', 'BAHIA', 20.5) matching (EST_SIG)"));
    }
    void cleanupTestCase() { m_f.desmonta(); }

    void regimeDoEmissor_data()
    {
        QTest::addColumn<QString>("linha");   // the issuer row's CNPJ, situation and option; empty: none
        QTest::addColumn<QString>("regime");
        QTest::newRow("no issuer") << QString() << "1";
        // Regime "3" needs three things at once: the row's CNPJ is the one asked for, its
        // situation is A and its option is S or N. The other rows break one condition at a time,
        // and the last fallback, no row at all, also gives "1".
        QTest::newRow("optant above the sub-limit") << "11222333000181,A,S" << "3";
        QTest::newRow("not an optant") << "11222333000181,A,N" << "3";
        QTest::newRow("micro-enterprise") << "11222333000181,A,M" << "1";
        QTest::newRow("inactive issuer") << "11222333000181,I,N" << "1";
        QTest::newRow("another branch") << "99888777000166,A,N" << "1";
    }
    void regimeDoEmissor()
    {
        QFETCH(QString, linha);
        QFETCH(QString, regime);
        // The table is shared by the data rows, so it is emptied first. Otherwise the "no issuer"
        // row, or the one for another CNPJ, could find an issuer left by the row before.
        m_f.exec(QStringLiteral("delete from DOCUMENTOFISCAL"));
        if (!linha.isEmpty()) {
            const QStringList p = linha.split(QLatin1Char(','));
            m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_SIT, DOF_OSF) values (1, '%1', '%2', '%3')")
                         .arg(p[0], p[1], p[2]));
        }
        QCOMPARE(TributacaoRules::Regime(m_f.dm->Conexao(), QStringLiteral("11222333000181")), regime);
    }

    void novaLinha()
    {
        QCOMPARE(TributacaoRules::CodigosNovaLinha(QStringLiteral("3")), QStringList({"00", "00", "00"}));
        QCOMPARE(TributacaoRules::CodigosNovaLinha(QStringLiteral("1")), QStringList({"101", "102", "400"}));
        // Neither stored rate is the answer between two states: SP holds 18 and BA 20.5, yet the
        // pair gives 7. With the same state on both sides the stored 18 comes back.
        QCOMPARE(TributacaoRules::AliquotaNovaLinha(m_f.dm->Conexao(), QStringLiteral("SP"), QStringLiteral("BA")), tribValor(7));
        QCOMPARE(TributacaoRules::AliquotaNovaLinha(m_f.dm->Conexao(), QStringLiteral("SP"), QStringLiteral("SP")), tribValor(18));
        // A refusal converts to true and an accepted value to false, hence the negation. The list
        // holds the states already in the table, and BA is new to one that has only SP.
        QVERIFY(!TributacaoRules::ValidaEstadoNovo({QStringLiteral("SP")}, QStringLiteral("BA")));
        const Recusa r = TributacaoRules::ValidaEstadoNovo({QStringLiteral("SP"), QStringLiteral("BA")}, QStringLiteral("BA"));
        // QVERIFY leaves the function when it fails, so the text below is read only from a refusal
        // that exists.
        QVERIFY(r);
        QCOMPARE(r->texto, QString::fromUtf8("Estado já cadastrado, Favor Verificar!"));
    }

    // Field rules: what a code forces and what it leaves open.
    void regraCST()
    {
        // The starting values are chosen so that a forced field has to change: rate 18 to 0,
        // reduction 0 to 100, modality "4" to "6", substitution rate 12 to 0 and margin 40 to 0.
        // Only valorSt, set to 3, must come through unchanged.
        LinhaIcms l = tribLinha("60", 18, 0, "4");
        l.aliquotaSt = tribValor(12);
        l.mva = tribValor(40);
        l.valorSt = tribValor(3);
        HabilitacaoLinha h;
        TributacaoRules::AplicaRegraCST(l, h, true);
        QCOMPARE(l.aliquota, Currency());
        QCOMPARE(l.reducao, tribValor(100));
        QCOMPARE(l.modalidade, QStringLiteral("6"));
        QCOMPARE(l.aliquotaSt, Currency());
        QCOMPARE(l.mva, Currency());
        QCOMPARE(l.valorSt, tribValor(3));
        // Availability follows the values: the fields that were forced are closed to the user,
        // while valorSt, whose 3 was kept, stays open.
        QVERIFY(!h.modalidade && !h.aliquotaSt && !h.mva && h.valorSt && !h.diferimento);
        // What the field rule leaves behind must also pass the row check, here as the S line. If
        // one of the two functions changes its idea of code 60, the user would be refused for
        // values the form itself filled in.
        QVERIFY(!TributacaoRules::ValidaLinhaNormal(l, tribLinha("00", 18), tribLinha("00", 18), true));

        // 30 forces the reduction and keeps the rate; 70 clears the reduction.
        LinhaIcms t = tribLinha("30", 12, 5, "4");
        // A fresh set of flags is used for each call, so a flag closed by the previous code cannot
        // decide this result.
        HabilitacaoLinha h30;
        TributacaoRules::AplicaRegraCST(t, h30, true);
        QCOMPARE(t.aliquota, tribValor(12));
        QCOMPARE(t.reducao, tribValor(100));
        QCOMPARE(t.modalidade, QStringLiteral("4"));
        QVERIFY(h30.modalidade);
        // The reduction of 30 goes to 0 when the code is applied, but ValidaLinhaNormal still
        // accepts a 70 row with 30 typed in afterwards (see "S 70 reduced is fine"). The field
        // rule sets a starting value here, not a limit.
        LinhaIcms s = tribLinha("70", 12, 30);
        HabilitacaoLinha h70;
        TributacaoRules::AplicaRegraCST(s, h70, true);
        QCOMPARE(s.reducao, Currency());

        // Not in edit: availability only, values untouched; no code: nothing at all.
        LinhaIcms b = tribLinha("40", 18, 0);
        HabilitacaoLinha hb;
        TributacaoRules::AplicaRegraCST(b, hb, false);
        QCOMPARE(b.aliquota, tribValor(18));
        LinhaIcms vazia = tribLinha("", 5, 5, "2");
        HabilitacaoLinha hv;
        // One flag is closed beforehand and the others keep their open default. Finding mva still
        // closed and aliquota still open shows that a row without a code leaves the flags alone in
        // both directions, instead of resetting them.
        hv.mva = false;
        TributacaoRules::AplicaRegraCST(vazia, hv, true);
        QCOMPARE(vazia.modalidade, QStringLiteral("2"));
        QVERIFY(!hv.mva && hv.aliquota);
    }

    void regraCSOSN()
    {
        // Code 101 clears the rate 4 and the reduction 10, sets the modality to "6" and closes
        // those three fields.
        LinhaIcms l = tribLinha("101", 4, 10, "2");
        HabilitacaoLinha h;
        TributacaoRules::AplicaRegraCSOSN(l, h, true);
        QCOMPARE(l.aliquota, Currency());
        QCOMPARE(l.reducao, Currency());
        QCOMPARE(l.modalidade, QStringLiteral("6"));
        QVERIFY(!h.aliquota && !h.reducao && !h.modalidade);
        // Code 500 is the contrast: the rate 4 survives the call, and rate, reduction and valorSt
        // stay open while the margin is closed.
        LinhaIcms q = tribLinha("500", 4, 10);
        HabilitacaoLinha h5;
        TributacaoRules::AplicaRegraCSOSN(q, h5, true);
        QCOMPARE(q.aliquota, tribValor(4));
        QVERIFY(h5.aliquota && h5.reducao && h5.valorSt && !h5.mva);
    }

    // The row checks: lines S, N, E, whether the row is for the shop's state, the first refusal.
    void checagens_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("e");
        QTest::addColumn<bool>("estadoDaLoja");
        // An empty text means that the row is accepted. The focus is the line's letter, a colon
        // and the field's name, for example "S:aliquota", so it tells which of the three lines was
        // refused and where the cursor belongs.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("foco");
        // The four parts are code, rate, reduction and modality, in the order the reader in
        // checagens() expects. This row passes on any of the three lines, so a case changes one
        // line and leaves the others at this value.
        const QString ok = "00,18,0,6";
        const QString aliq = QString::fromUtf8("Para situação tributária informada obrigatório informar a alíquota do ICMS!");
        const QString modal = QString::fromUtf8("Para situação tributária informada favor definir a modalidade!");
        QTest::newRow("accepted") << ok << ok << ok << true << QString() << QString();
        QTest::newRow("S 00 without rate") << "00,0,0,6" << ok << ok << true << aliq << "S:aliquota";
        QTest::newRow("S 51 without deferral") << "51,0,0,6" << ok << ok << true
            << QString::fromUtf8("Para situação tributária informada obrigatório informar a alíquota diferencial de ICMS!") << "S:diferimento";
        // The texts are compared exactly: the wording for the S line ends in two exclamation marks
        // and the one for the N line below ends in one.
        QTest::newRow("S 00 reduced") << "00,18,10,6" << ok << ok << true
            << QString::fromUtf8("Para situação tributária informada a redução da base deve ser 0%!!") << "S:reducao";
        QTest::newRow("S 30 keeps its rate") << "30,12,100,4" << ok << ok << true << QString() << QString();
        // The same row "30,12,100,4" was just accepted as line S. On lines E and N the rate must
        // be 0 for code 30, so the rule depends on the line as well as on the code.
        QTest::newRow("E 30 with a rate") << ok << ok << "30,12,100,4" << true
            << QString::fromUtf8("Para situação tributária informada a alíquota do ICMS deve ser 0 (zero)!") << "E:aliquota";
        QTest::newRow("own state N 30 with a rate") << ok << "30,12,100,4" << ok << true
            << QString::fromUtf8("Para situação tributária informada a alíquota do ICMS deve ser 0 (zero)!") << "N:aliquota";
        QTest::newRow("own state N 00 reduced") << ok << "00,18,5,6" << ok << true
            << QString::fromUtf8("Para situação tributária informada a redução da base deve ser 0%!") << "N:reducao";
        // The reduction of 5 with code 00, refused in the row above for the shop's own state,
        // passes here because line N is not checked for another state.
        QTest::newRow("other state N unchecked") << ok << "00,0,5,6" << ok << false << QString() << QString();
        // AplicaRegraCST would force a reduction of 100 for code 60, but the check does not demand
        // it: a row with 0 is accepted.
        QTest::newRow("E 60 not forced by the checks") << ok << ok << "60,0,0,6" << true << QString() << QString();
        QTest::newRow("S 70 reduced is fine") << "70,12,30,4" << ok << ok << true << QString() << QString();
        QTest::newRow("E 10 without modality") << ok << ok << "10,18,0,6" << true << modal << "E:modalidade";
        QTest::newRow("S 10 without modality") << "10,18,0,6" << ok << ok << true << modal << "S:modalidade";
        QTest::newRow("own state N 10 without modality") << ok << "10,18,0,6" << ok << true << modal << "N:modalidade";
        // The other state's non-contributor line is closed, so its modality cannot be chosen.
        QTest::newRow("other state N 10 without modality") << ok << "10,18,0,6" << ok << false << QString() << QString();
    }
    void checagens()
    {
        QFETCH(QString, s);
        QFETCH(QString, n);
        QFETCH(QString, e);
        QFETCH(bool, estadoDaLoja);
        QFETCH(QString, texto);
        QFETCH(QString, foco);
        // Needs exactly the four comma-separated parts, because p[3] is read without a test. Code
        // and modality are assigned after the call since tribLinha takes them as C strings, while
        // the parts are QStrings.
        auto le = [](const QString &t) {
            const QStringList p = t.split(QLatin1Char(','));
            LinhaIcms l = tribLinha("", p[1].toDouble(), p[2].toDouble());
            l.cst = p[0];
            l.modalidade = p[3];
            return l;
        };
        const Recusa r = TributacaoRules::ValidaLinhaNormal(le(s), le(n), le(e), estadoDaLoja);
        // An accepted row has no refusal to read from, so it is compared as an empty text, and
        // likewise for the focus below.
        QCOMPARE(r ? r->texto : QString(), texto);
        QCOMPARE(r ? r->foco : QString(), foco);
    }

    // The federal part: the PIS/COFINS lists by direction with their texts, rates 0 to 100, the
    // CFOP prefix of each line and the benefit row's checks.
    void federalEBeneficio()
    {
        QStringList saida, entrada;
        for (const CodigoDescrito &c : TributacaoRules::SituacoesPisCofins(false))
            saida << c.codigo;
        for (const CodigoDescrito &c : TributacaoRules::SituacoesPisCofins(true))
            entrada << c.codigo;
        // The comparison covers the order as well as the content, so the list must come back in
        // ascending order of code.
        QCOMPARE(saida, QStringList({"01", "02", "03", "04", "06", "07", "08", "09", "49", "99"}));
        // For the other direction only the total of 31, a few members and two absences are fixed;
        // its order is left open.
        QCOMPARE(entrada.size(), 9 + 7 + 8 + 6 + 1);
        QVERIFY(entrada.contains(QStringLiteral("56")) && entrada.contains(QStringLiteral("67"))
                && entrada.contains(QStringLiteral("75")) && entrada.contains(QStringLiteral("98")));
        // Code 49 belongs to the first list only, and 05 is in neither.
        QVERIFY(!entrada.contains(QStringLiteral("49")) && !entrada.contains(QStringLiteral("05")));
        QCOMPARE(TributacaoRules::SituacoesPisCofins(false).first().descricao,
                 QString::fromUtf8("01-Tributável-Base de Cálculo = Alíquota Normal"));
        QCOMPARE(TributacaoRules::DescricaoPisCofins(QStringLiteral("04")),
                 QString::fromUtf8("04-Tributável-Tributação Monofásica (Alíquota Zero)"));

        // Both ends are valid: 0 and 100 pass, and one hundredth beyond either end is refused.
        QVERIFY(!TributacaoRules::ValidaPercentual(tribValor(0)));
        QVERIFY(!TributacaoRules::ValidaPercentual(tribValor(100)));
        QVERIFY(TributacaoRules::ValidaPercentual(tribValor(100.01)));
        QVERIFY(TributacaoRules::ValidaPercentual(tribValor(-0.01)));

        // With the flag true the prefix depends on the two states: 5 when they are equal and 6
        // when they differ. With it false the prefix stays 5 even for BA and SP.
        QCOMPARE(TributacaoRules::PrefixoCfop(true, QStringLiteral("SP"), QStringLiteral("SP")), QStringLiteral("5"));
        QCOMPARE(TributacaoRules::PrefixoCfop(true, QStringLiteral("BA"), QStringLiteral("SP")), QStringLiteral("6"));
        QCOMPARE(TributacaoRules::PrefixoCfop(false, QStringLiteral("BA"), QStringLiteral("SP")), QStringLiteral("5"));

        // A description made only of blanks counts as missing.
        QCOMPARE(TributacaoRules::ValidaNovoBeneficio(QStringLiteral("  "))->texto, QString::fromUtf8("Favor definir a descrição!"));
        QVERIFY(!TributacaoRules::ValidaNovoBeneficio(QStringLiteral("CONFECCAO")));
        QCOMPARE(TributacaoRules::ValidaBeneficio(QString(), 100)->foco, QStringLiteral("cnpj"));
        QCOMPARE(TributacaoRules::ValidaBeneficio(QStringLiteral("11222333000181"), 0)->texto,
                 QString::fromUtf8("Informe o código da informação fiscal!"));
        QVERIFY(!TributacaoRules::ValidaBeneficio(QStringLiteral("11222333000181"), 100));
    }

    void checagensSimples()
    {
        const LinhaIcms ok = tribLinha("102");
        // Code 201 needs a chosen modality, and "6" does not count as one, whereas 102 above
        // passes with the same value.
        const LinhaIcms semModalidade = tribLinha("201", 4, 0, "6");
        QVERIFY(!TributacaoRules::ValidaLinhaSimples(ok, ok, ok, true));
        QCOMPARE(TributacaoRules::ValidaLinhaSimples(ok, ok, semModalidade, true)->foco, QStringLiteral("E:modalidade"));
        QCOMPARE(TributacaoRules::ValidaLinhaSimples(ok, semModalidade, ok, true)->foco, QStringLiteral("N:modalidade"));
        // As in the normal regime, line N is left unchecked when the row is for another state: the
        // line refused just above is accepted here.
        QVERIFY(!TributacaoRules::ValidaLinhaSimples(ok, semModalidade, ok, false));
    }
};

PDV_TEST_MAIN(TstTributacaoRules)
#include "tst_tributacao_rules.moc"
