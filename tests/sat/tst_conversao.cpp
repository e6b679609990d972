/*
 * Checks the conversions between fiscal enum values and their text codes, in both directions. The
 * table-driven tests come in pairs: Qt Test runs the slot ending in _data first, then calls its
 * partner once for each row, which fetches the columns by name. Enum values travel through the
 * rows as int and are compared as int or cast back before the call. A reader reports success
 * through its first argument and still returns a fallback value on failure, so the value alone
 * does not tell whether the text was known.
 */
#include <sat/conversao.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstConversao : public QObject {
    Q_OBJECT
private slots:
    void textoParaCSTIcms_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cst");
        QTest::addColumn<bool>("ok");
        QTest::newRow("SN em minúsculas") << "sn" << int(cstICMSSN) << true;
        QTest::newRow("SN") << "SN" << int(cstICMSSN) << true;
        QTest::newRow("91 é de outra UF") << "91" << int(cstICMSOutraUF) << true;
        QTest::newRow("90 é o comum") << "90" << int(cst90) << true;
        QTest::newRow("10 é o comum") << "10" << int(cst10) << true;
        QTest::newRow("partilha 90") << "90part" << int(cstPart90) << true;
        QTest::newRow("repasse 60") << "60REP" << int(cstRep60) << true;
        // Empty text and the unknown 99 both give cstVazio; only the flag separates an absent code
        // from a bad one.
        QTest::newRow("vazio") << "" << int(cstVazio) << true;
        QTest::newRow("99 desconhecido") << "99" << int(cstVazio) << false;
    }
    void textoParaCSTIcms()
    {
        QFETCH(QString, texto);
        QFETCH(int, cst);
        QFETCH(bool, ok);
        // Starts as the opposite of the expected flag, so the last comparison passes only if the
        // conversion really writes it, on success and on failure alike.
        bool lido = !ok;
        QCOMPARE(int(TextoParaCSTIcms(lido, texto)), cst);
        QCOMPARE(lido, ok);
    }

    void cstIcmsParaTexto_data()
    {
        QTest::addColumn<int>("cst");
        QTest::addColumn<QString>("texto");
        // Writing loses detail: cstICMSOutraUF is read from 91 but written as 90, and reading 90
        // back gives cst90. A round trip through text therefore need not return the same value.
        QTest::newRow("partilha 90 escreve 90") << int(cstPart90) << "90";
        QTest::newRow("outra UF escreve 90") << int(cstICMSOutraUF) << "90";
        QTest::newRow("repasse 41 escreve 41") << int(cstRep41) << "41";
        QTest::newRow("00") << int(cst00) << "00";
        QTest::newRow("61") << int(cst61) << "61";
        // A value without an entry in the table is written as empty text, not as its number.
        QTest::newRow("01 fora da tabela") << int(cst01) << "";
        QTest::newRow("74 fora da tabela") << int(cst74) << "";
    }
    void cstIcmsParaTexto()
    {
        QFETCH(int, cst);
        QFETCH(QString, texto);
        QCOMPARE(CSTIcmsParaTexto(TfisCSTIcms(cst)), texto);
    }

    void outrasTabelas()
    {
        bool ok = true;
        // The fallback for the unknown 2 equals the value read from the valid 0, and that value is
        // written as 3. Reading and writing are not mirror images here.
        QCOMPARE(TextoParaRegTrib(ok, "2"), RTRegimeNormal);
        QVERIFY(!ok);
        QCOMPARE(TextoParaRegTrib(ok, "0"), RTRegimeNormal);
        QVERIFY(ok);
        QCOMPARE(TextoParaRegTrib(ok, "1"), RTSimplesNacional);
        QCOMPARE(RegTribParaTexto(RTRegimeNormal), QStringLiteral("3"));
        QCOMPARE(RegTribParaTexto(RTSimplesNacional), QStringLiteral("1"));

        // Reset after earlier calls so that the next check proves that empty text sets the flag to
        // true.
        ok = false;
        QCOMPARE(TextoParaOrigemMercadoria(ok, ""), oeVazio);
        QVERIFY(ok);
        QCOMPARE(OrigemMercadoriaParaTexto(oeNacionalConteudoImportacaoSuperior70), QStringLiteral("8"));
        QCOMPARE(TextoParaOrigemMercadoria(ok, "X"), oeNacional);
        QVERIFY(!ok);

        QCOMPARE(CSOSNIcmsParaTexto(csosn900), QStringLiteral("900"));
        QCOMPARE(TextoParaCSOSNIcms(ok, "102"), csosn102);
        QCOMPARE(CstPisParaTexto(pis49), QStringLiteral("49"));
        QCOMPARE(CstPisParaTexto(pis99), QStringLiteral("99"));
        QCOMPARE(TextoParaCstCofins(ok, "75"), cof75);
        QCOMPARE(TextoParaCstCofins(ok, "10"), cof01);
        QVERIFY(!ok);
        QCOMPARE(RegTribISSQNParaTexto(RTISSNenhum), QStringLiteral("0"));
        QCOMPARE(TextoParaRegTribISSQN(ok, "7"), RTISSNenhum);
        QCOMPARE(TextoParaRegTribISSQN(ok, "6"), RTISSMEEPP);
        QCOMPARE(IndRatISSQNParaTexto(irNao), QStringLiteral("N"));
        QCOMPARE(TextoParaIndRegra(ok, "t"), irTruncamento);
        QCOMPARE(IndIncentivoParaTexto(iiNao), QStringLiteral("2"));
        QCOMPARE(TextoParaTipoAmbiente(ok, "2"), taHomologacao);
        QCOMPARE(TipoAmbienteParaTexto(taProducao), QStringLiteral("1"));
        QCOMPARE(TipoEmissaoParaTexto(teOffLine), QStringLiteral("9"));
    }

    void meiosDePagamento()
    {
        bool ok = false;
        QCOMPARE(CodigoMPParaTexto(mpPagamentoInstantaneo), QStringLiteral("17"));
        QCOMPARE(TextoParaCodigoMP(ok, "99"), mpOutros);
        QVERIFY(ok);
        // An unknown payment code falls back to mpDinheiro, so a caller that ignores the flag
        // would record cash.
        QCOMPARE(TextoParaCodigoMP(ok, "14"), mpDinheiro);
        QVERIFY(!ok);
        QCOMPARE(CodigoMPParaDescricao(mpCartaodeCredito), QStringLiteral("Cartão de Crédito"));
        QCOMPARE(CodigoMPParaDescricao(mpPagamentoInstantaneo), QStringLiteral("Pagamento Instantâneo (PIX)"));
    }

    void estados_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("sigla");
        QTest::newRow("São Paulo") << 35 << "SP";
        QTest::newRow("Rondônia") << 11 << "RO";
        QTest::newRow("Distrito Federal") << 53 << "DF";
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("sem estado") << 34 << "";
    }
    void estados()
    {
        QFETCH(int, codigo);
        QFETCH(QString, sigla);
        QCOMPARE(CodigoUFParaSigla(codigo), sigla);
    }

    void eventos_data()
    {
        QTest::addColumn<int>("evento");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cancelamento por substituição") << int(teCancSubst) << "CancelamentoPorSubstituicao";
        QTest::newRow("sem texto") << int(teComprEntrega) << "";
        QTest::newRow("sem texto, o último deles") << int(teCancInsucessoEntregaNFe) << "";
        // The enumerator has a small a after its prefix, yet the text must begin with a capital.
        QTest::newRow("primeira letra em maiúscula") << int(teautorizadoRedespIntermed) << "AutorizadoRedespIntermed";
        QTest::newRow("primeiro") << int(teNaoMapeado) << "NaoMapeado";
        QTest::newRow("último") << int(teManifPedTransfCredCBSSucessao) << "ManifPedTransfCredCBSSucessao";
    }
    void eventos()
    {
        QFETCH(int, evento);
        QFETCH(QString, texto);
        QCOMPARE(TpEventoParaTexto(TfisTpEvento(evento)), texto);
        // Pins the position of the last enumerator at 92. A value inserted before it shifts the
        // numbering and fails here, a reminder to extend the text table too.
        QCOMPARE(int(teManifPedTransfCredCBSSucessao) + 1, 93);
    }

    void tabelasGenericas()
    {
        const QStringList textos{"A", "B", "a"};
        const QList<int> valores{1, 2, 3};
        bool ok = false;
        // Matching is case-sensitive: "a" finds the third entry and gives 3, not the 1 that
        // belongs to "A". An unknown text falls back to the first value.
        QCOMPARE(TabelaStrToEnum(ok, "a", textos, valores), 3);
        QVERIFY(ok);
        QCOMPARE(TabelaStrToEnum(ok, "c", textos, valores), 1);
        QVERIFY(!ok);
        QCOMPARE(TabelaEnumToStr(2, textos, valores), QStringLiteral("B"));
        QCOMPARE(TabelaEnumToStr(9, textos, valores), QString());
        // When a value is repeated, the last match wins: 1 stands at both positions, and "y" is
        // returned instead of "x".
        QCOMPARE(TabelaEnumToStr(1, QStringList{"x", "y"}, QList<int>{1, 1}), QStringLiteral("y"));
    }
};

PDV_TEST_GUILESS_MAIN(TstConversao)
#include "tst_conversao.moc"
