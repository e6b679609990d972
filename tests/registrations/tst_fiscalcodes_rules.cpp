// The fiscal code tables' rules on a copy of the upgraded database: the NCM list by bound
// pieces and its code check, the CEST codes of the longest NCM prefix, the CFOP list by
// direction and state, the fiscal information codes and the NCM replacement on the products.
#include <registrations/fiscalcodes_rules.h>

#include <core/fbdatabase.h>
#include <core/sqlquery.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <tests/registrations/cadastrofixture.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Runs a list built by the rules and returns one column, ready for comparison. Values are trimmed,
// so padding in a fixed-width column does not count, and sorted, so the tests do not depend on the
// order in which the database returns the rows.
QStringList fiscalCodigos(TSQLQuery &q, const ListaFiscal &l, const char *campo)
{
    q.SetCommandText(l.sql);
    // The same query object serves several lists in one test; values bound for the previous one
    // must not remain.
    q.ClearParams();
    for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
        q.SetParam(it.key(), it.value());
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName(QLatin1String(campo))->AsString().trimmed();
    // Closed here so that the caller can pass the query in again with another text.
    q.Close();
    out.sort();
    return out;
}

} // namespace

// Tests the rules without any window. Those that only build SQL are compared as text, run against
// the database, or both; those that read or write get the fixture's connection. The fixture and
// the NCM rows of initTestCase() are shared by the whole class, while CEST, TABINFOFISCAL and
// PRODUTO are emptied by the test that uses them.
class TstFiscalCodesRules : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // The stock hash of a product's row as it stands.
    QString hashEstoque(int cod) const
    {
        // The columns are selected in the order in which PafDigest::produto takes them, so the two
        // lists must be changed together. PRO_CFI is among them: replacing a product's NCM
        // therefore changes its hash.
        FbStatement st(m_f.dm->Conexao().readTransaction(),
                       QStringLiteral("select PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                                      "PRO_DEM from PRODUTO where PRO_COD = ?"));
        st.setParam(0, cod);
        st.execute();
        // A missing product gives an empty string, which cannot be mistaken for a computed hash.
        if (!st.next())
            return {};
        return PafDigest::produto(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                  st.value(6), st.value(7), st.value(8).toDateTime());
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // All codes of chapter 61 are removed, not only those inserted below, because listaNcm
        // expects exact lists for prefixes such as 6109.
        m_f.exec(QStringLiteral("delete from NCM where NCM_COD starting with '61' or NCM_COD in ('12345678', '87654321')"));
        // 61099000 is withdrawn while its neighbour 61091000 is active, so the same prefix gives
        // different lists for "A" and "I".
        for (const char *linha : {"('61091000', 'CAMISETAS DE MALHA', 'A')", "('61101000', 'SUETERES', 'A')",
                                  "('61051000', 'CAMISAS', 'A')", "('61099000', 'OUTRAS CAMISETAS', 'I')",
                                  "('12345678', 'RETIRADO', 'I')", "('87654321', 'VIGENTE', 'A')"})
            m_f.exec(QStringLiteral("insert into NCM (NCM_COD, NCM_NOM, NCM_SIT) values ") + QLatin1String(linha));
    }
    void cleanupTestCase() { m_f.desmonta(); }

    void listaNcm_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("selecao");
        QTest::addColumn<QStringList>("codigos");
        // The selection is a comma-separated list of beginnings, joined as alternatives: 6109
        // brings 61091000 and 6110 brings 61101000, while 61051000 stays out.
        QTest::newRow("dois começos ativos") << "A" << "6109,6110" << QStringList{"61091000", "61101000"};
        QTest::newRow("inativos") << "I" << "6109" << QStringList{"61099000"};
        // The typed quote stays inside a bound value. It is compared as the beginning of a code,
        // matches none, and does not open the list to every row.
        QTest::newRow("texto digitado com aspas") << "A" << "6109' or '1'='1" << QStringList();
    }
    void listaNcm()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, selecao);
        QFETCH(QStringList, codigos);
        TSQLQuery q(m_f.dm->Conexao());
        QCOMPARE(fiscalCodigos(q, FiscalCodesRules::SQLNcm(situacao, selecao), "NCM_COD"), codigos);
    }

    void codigoNcm_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("capítulo") << "61" << true;
        // Four digits are a usual level of the NCM but not one that may be registered; only a
        // chapter of two digits or a full code of eight is.
        QTest::newRow("quatro dígitos") << "6109" << false;
        QTest::newRow("oito dígitos") << "61091000" << true;
    }
    void codigoNcm()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, aceito);
        const Recusa r = FiscalCodesRules::ValidaCodigoNcm(codigo);
        // An empty Recusa means accepted, hence the negation.
        QCOMPARE(!r, aceito);
        if (r)
            QCOMPARE(r->texto, QStringLiteral("Permitido cadastrar NCM com 2 ou 8 dígitos, favor verificar!"));
    }

    void cest()
    {
        m_f.exec(QStringLiteral("delete from CEST"));
        m_f.exec(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_DES) values ('2803800', '6109', 'VESTUARIO A')"));
        m_f.exec(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_DES) values ('2803900', '6109', 'VESTUARIO B')"));
        m_f.exec(QStringLiteral("insert into CEST (CES_COD, CES_NCM, CES_DES) values ('2899900', '6110', 'OUTRO')"));
        FiscalCodesRules regras(m_f.dm->Conexao());
        TSQLQuery q(m_f.dm->Conexao());
        QCOMPARE(FiscalCodesRules::CaptionCest(QStringLiteral("61091000")), QStringLiteral("CEST - NCM 6109.10.00"));
        // The table has no entry for 61091000 itself, so the search falls back to its beginning
        // 6109 and returns both codes registered there; 6110 is no prefix of it. The extra
        // parentheses keep the comma of the braces from splitting the macro's arguments.
        QCOMPARE(fiscalCodigos(q, regras.SQLCest(QStringLiteral("61091000")), "CES_COD"),
                 (QStringList{QStringLiteral("2803800"), QStringLiteral("2803900")}));
        // No beginning of 42021000 is registered, and the answer is an empty list rather than the
        // whole table.
        QCOMPARE(fiscalCodigos(q, regras.SQLCest(QStringLiteral("42021000")), "CES_COD"), QStringList());
    }

    void cfop_data()
    {
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("sql");
        QTest::newRow("sem parâmetro") << "" << "select * from CFOP";
        // The first letter is the direction and the next two the state. "SSP" is an outgoing
        // operation to SP, which equals the state passed by the test, so the codes start with 5.
        QTest::newRow("saída no estado") << "SSP" << "select * from CFOP where Cfo_Cod starting with 5";
        // "EX" in place of a state means abroad and leads to 7.
        QTest::newRow("saída ao exterior") << "SEX" << "select * from CFOP where Cfo_Cod starting with 7";
        // "EBA" is an incoming operation from BA, which differs from SP, so the codes start with
        // 2.
        QTest::newRow("entrada de outro estado") << "EBA" << "select * from CFOP where Cfo_Cod starting with 2";
        // Without a state nothing can be narrowed down, so all three outgoing groups are listed.
        QTest::newRow("saída sem estado") << "S"
                                         << "select * from CFOP where Cfo_Cod starting with 5 or Cfo_Cod starting with 6 "
                                            "or Cfo_Cod starting with 7";
        // Only the first three characters are read: what follows "SSP" never reaches the SQL, and
        // the result equals that of the plain "SSP".
        QTest::newRow("texto além do estado é ignorado") << "SSP' or 1=1" << "select * from CFOP where Cfo_Cod starting with 5";
    }
    void cfop()
    {
        QFETCH(QString, parametro);
        QFETCH(QString, sql);
        QCOMPARE(FiscalCodesRules::SQLCfop(parametro, QStringLiteral("SP")), sql);
    }

    // The caller's condition gives only a bound code prefix; anything else lists nothing.
    void cfopCondicao_data()
    {
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("prefixo");
        QTest::newRow("prefixo 5") << "where CFO_COD starting with '5'" << "5";
        // Capitals and surrounding blanks do not matter, and the prefix may have more than one
        // digit.
        QTest::newRow("espacos e caixa") << "  WHERE cfo_cod STARTING WITH '61' " << "61";
        QTest::newRow("outra condicao") << "where 1=1 or CFO_COD starting with '5'" << "";
        // The start is a valid condition, but the whole text has to fit the pattern; with anything
        // left over it is refused entirely, not cut down to its valid part.
        QTest::newRow("texto no prefixo") << "where CFO_COD starting with '5' or ''='" << "";
    }
    void cfopCondicao()
    {
        QFETCH(QString, condicao);
        QFETCH(QString, prefixo);
        const ListaFiscal l = FiscalCodesRules::SQLCfopCondicao(condicao);
        if (prefixo.isEmpty()) {
            // A refused condition still yields a statement that can be run, so the caller needs no
            // special case.
            QCOMPARE(l.sql, QStringLiteral("select * from CFOP where CFO_COD is null"));
            QVERIFY(l.params.isEmpty());
        } else {
            QCOMPARE(l.sql, QStringLiteral("select * from CFOP where CFO_COD starting with :PREFIXO"));
            QCOMPARE(l.params.value(QStringLiteral("PREFIXO")).toString(), prefixo);
        }
    }

    void listasPorParametro_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("sql");
        QTest::newRow("CST do Simples") << "CST" << "1" << "select * from CST where CST_REG = 1";
        QTest::newRow("CST do regime normal") << "CST" << "N" << "select * from CST where CST_REG = 3";
        QTest::newRow("CST todos") << "CST" << "" << "select * from CST ";
        // The parameter selects a range of codes: 52 gives 301 to 399, 04 gives 1 to 99 and 55
        // gives 101 to 199. The repeated and trailing blanks belong to the expected text, because
        // the comparison is exact.
        QTest::newRow("IPI 52") << "IPI" << "52"
                                << "Select IPI_COD, IPI_DES from ENQUADRAMENTOIPI  where IPI_COD >= 301    and IPI_COD <= 399 ";
        QTest::newRow("IPI 04") << "IPI" << "04"
                                << "Select IPI_COD, IPI_DES from ENQUADRAMENTOIPI  where IPI_COD >= 01    and IPI_COD <= 99 ";
        QTest::newRow("IPI 55") << "IPI" << "55"
                                << "Select IPI_COD, IPI_DES from ENQUADRAMENTOIPI  where IPI_COD >= 101    and IPI_COD <= 199 ";
        // An unknown parameter is not copied into the statement; it falls to the fixed code 999.
        QTest::newRow("IPI outro") << "IPI" << "99' or 1=1" << "Select IPI_COD, IPI_DES from ENQUADRAMENTOIPI  where IPI_COD = 999 ";
    }
    void listasPorParametro()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, parametro);
        QFETCH(QString, sql);
        QCOMPARE(tabela == QLatin1String("CST") ? FiscalCodesRules::SQLCst(parametro)
                                                : FiscalCodesRules::SQLEnquadramentoIpi(parametro),
                 sql);
        // The text comparison cannot tell whether the database accepts the statement, so each one
        // is opened as well.
        TSQLQuery q(m_f.dm->Conexao());
        q.SetCommandText(sql);
        q.Open();
    }

    void informacaoFiscal()
    {
        m_f.exec(QStringLiteral("delete from TABINFOFISCAL"));
        FiscalCodesRules regras(m_f.dm->Conexao());
        // With an empty table the numbering starts at 100, not at 1.
        QCOMPARE(regras.ProximoCodigoInformacaoFiscal(), 100);
        for (int c = 1; c <= 60; ++c)
            m_f.exec(QStringLiteral("insert into TABINFOFISCAL (TIF_COD, TIF_DES) values (%1, 'SISTEMA')").arg(c));
        // Codes 1 to 60 belong to the system and do not move the start; only from 100 on does the
        // highest code count, so 104 gives 105 below.
        QCOMPARE(regras.ProximoCodigoInformacaoFiscal(), 100);
        for (int c = 100; c <= 104; ++c)
            m_f.exec(QStringLiteral("insert into TABINFOFISCAL (TIF_COD, TIF_DES) values (%1, 'LOJA')").arg(c));
        QCOMPARE(regras.ProximoCodigoInformacaoFiscal(), 105);
        const Recusa r = FiscalCodesRules::ValidaExclusaoInformacaoFiscal(60);
        QVERIFY(r);
        QCOMPARE(r->texto, QStringLiteral("Observação fiscal não permitido excluir"));
        // 104 lies above the system's range and may be deleted, so no refusal comes back.
        QVERIFY(!FiscalCodesRules::ValidaExclusaoInformacaoFiscal(104));
    }

    void substituiNcm()
    {
        m_f.exec(QStringLiteral("delete from PRODUTO"));
        // Price, quantity and date are filled in because they enter the hash along with the NCM.
        for (int i = 1; i <= 3; ++i)
            m_f.produto(i, QStringLiteral("PRO_CFI, PRO_VLR, PRO_QTD, PRO_DEM"),
                        QStringLiteral("'12345678', 19.9, 3, '2026-01-05 10:20:30'"));
        // Already on an active code, this product must be neither listed nor changed.
        m_f.produto(4, QStringLiteral("PRO_CFI"), QStringLiteral("'61091000'"));
        // Products 1 to 3 intact; product 5 altered behind the hash's back.
        m_f.produto(5, QStringLiteral("PRO_CFI, PRO_MD5"), QStringLiteral("'12345678', 'ADULTERADO'"));
        // The hash is computed from the row as stored and written in a second step, so these three
        // count as intact before the replacement.
        for (int i = 1; i <= 3; ++i)
            m_f.exec(QStringLiteral("update PRODUTO set PRO_MD5 = '%1' where PRO_COD = %2").arg(hashEstoque(i)).arg(i));
        FiscalCodesRules regras(m_f.dm->Conexao());
        TSQLQuery q(m_f.dm->Conexao());
        // Four products use 12345678 but the code is listed once, and 61091000 is absent because
        // it is active.
        QCOMPARE(fiscalCodigos(q, {FiscalCodesRules::SQLNcmEmUso(QStringLiteral("I")), {}}, "NCM_COD"),
                 QStringList{QStringLiteral("12345678")});
        // Only an active code the look-up found may be the new one.
        QCOMPARE(regras.ConfirmaNcmAtivo(QStringLiteral("12345678")), QString());
        QString descricao;
        QCOMPARE(regras.ConfirmaNcmAtivo(QStringLiteral("87654321"), &descricao), QStringLiteral("87654321"));
        QCOMPARE(descricao, QStringLiteral("VIGENTE"));
        // A failure changes no product.
        const Result<int> falha = regras.SubstituiNcm(QStringLiteral("876543210123"), QStringLiteral("12345678"));
        QVERIFY(!falha.ok());
        QVERIFY(falha.message().startsWith(QStringLiteral("Erro: ")));
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_CFI = '12345678'")), 4);
        // A missing new code is refused with its own message, without the "Erro: " that begins the
        // failure above.
        QCOMPARE(regras.SubstituiNcm(QString(), QStringLiteral("12345678")).message(), QStringLiteral("Favor definir o novo NCM!"));
        const Result<int> r = regras.SubstituiNcm(QStringLiteral("87654321"), QStringLiteral("12345678"));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The altered product is moved too: 1, 2, 3 and 5 make four. A wrong hash does not keep a
        // product out of the replacement.
        QCOMPARE(r.value(), 4);
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_CFI = '87654321'")), 4);
        // The integrity check flags none of the moved intact products; the altered one stays flagged.
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(m_f.scalar(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = %1").arg(i)).toString(),
                     hashEstoque(i));
        // Writing a fresh hash here would make the altered product look intact, so its old value
        // has to survive although its NCM has changed.
        QCOMPARE(m_f.scalar(QStringLiteral("select PRO_MD5 from PRODUTO where PRO_COD = 5")).toString(),
                 QStringLiteral("ADULTERADO"));
        QCOMPARE(m_f.conta(QStringLiteral("PRODUTO"), QStringLiteral("PRO_CFI = '61091000'")), 1);
        // No product uses a withdrawn code any more, so the list that began with 12345678 ends
        // empty.
        QCOMPARE(fiscalCodigos(q, {FiscalCodesRules::SQLNcmEmUso(QStringLiteral("I")), {}}, "NCM_COD"), QStringList());
    }
};

PDV_TEST_MAIN(TstFiscalCodesRules)
#include "tst_fiscalcodes_rules.moc"
