// The back office's stand-in on an upgraded database: the till it opens and closes, the settings
// it writes (and the names it refuses), the registrations it loads, each all or nothing.
#include <programas/retaguarda/retaguarda.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/tributos/ibpt.h>
#include <payment/cashback.h>
#include <payment/controllerpix.h>
#include <sat/cfesat.h>
#include <shell/carregapropriedades.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Drives RetaguardaEmulator against one Firebird database file that the tests share, checking both
// the Result it returns and the rows or files left behind. initTestCase copies and attaches the
// database once; Qt Test then runs init before each test function and again before each data row,
// so a case starts with no till, no settings and no record 59 in DOCUMENTOFISCAL. Tables that init
// leaves alone, such as MUNICIPIO and PRODUTO, keep what earlier cases wrote, so tests that count
// or sum them delete those rows first.
class TstRetaguarda : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/retaguarda-XXXXXX")};
    // Declared after m_dir on purpose of order: members are destroyed in reverse, so the
    // connection object goes before the temporary directory holding its file is removed.
    FbDatabase m_db;

    // The text is passed on with no parameters, so callers write their values as literals in the
    // SQL.
    void exec(const QString &sql) { m_db.executeImmediate(sql); }
    QVariant valor(const QString &sql, const QVariantList &params = {})
    {
        return TestSupport::valorSql(m_db, sql, params);
    }

private slots:
    // Runs once, ahead of the other slots. A check that fails here makes Qt Test skip the test
    // functions, so none of them runs on a database that was not attached.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("retaguarda.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }
    // Clears what would decide the next case's outcome: a till left open makes the next AbreCaixa
    // refuse, and leftover PROPRIEDADE rows break the zero count in propriedadesRecusadas.
    void init()
    {
        exec(QStringLiteral("delete from MOVIMENTOCAIXA"));
        exec(QStringLiteral("delete from CAIXA"));
        exec(QStringLiteral("delete from PROPRIEDADE"));
        // The example's MF-e issuer record holds its municipality.
        exec(QStringLiteral("delete from DOCUMENTOFISCAL where DOF_COD = 59"));
        // Employee 1 opens the tills in these tests. With matching on FUN_COD the first run
        // inserts the row if it is absent and later runs update it, so repeating init never
        // duplicates the key.
        exec(QStringLiteral("update or insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA UM') matching (FUN_COD)"));
    }

    // The day's till, then the next day's: the opening row of kind 1 carries the opening cash and
    // the database adds none of it to the till's totals; a second open till is refused.
    void abreEFechaCaixa()
    {
        RetaguardaEmulator r(m_db);
        const QDate hoje(2026, 3, 2);
        // Period 0 leaves the choice to the emulator, which takes the day's next one: this opening
        // gets period 1, and reopening the same date further down gets period 2.
        const Result<QString> aberto = r.AbreCaixa(hoje, 0, 1, Currency::fromString(QStringLiteral("100,00")));
        QVERIFY2(aberto.ok(), qPrintable(aberto.message()));
        QCOMPARE(aberto.value(), QStringLiteral("02/03/2026 período 1"));
        // An open till has no CXA_DHF and status 1; after FechaCaixa the same row must have
        // CXA_DHF filled and status 2.
        QCOMPARE(valor(QStringLiteral("select count(*) from CAIXA where CXA_DHF is null and CXA_STS = 1")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select MCX_DIN from MOVIMENTOCAIXA where MCX_TIP = 1")).value<Currency>(),
                 Currency::fromString(QStringLiteral("100")));
        QCOMPARE(valor(QStringLiteral("select CXA_DIN from CAIXA")).value<Currency>(), Currency());

        // The date differs from the open till's, so the refusal depends on there being an open
        // till at all and not on a clash of date or period. The check covers just the start of the
        // message.
        const Result<QString> outro = r.AbreCaixa(hoje.addDays(1), 0, 1, Currency());
        QVERIFY(!outro.ok());
        QVERIFY(outro.message().startsWith(QStringLiteral("Existe um Caixa em Aberto! Favor Verificar!")));

        const Result<QString> fechado = r.FechaCaixa();
        QVERIFY2(fechado.ok(), qPrintable(fechado.message()));
        QCOMPARE(valor(QStringLiteral("select count(*) from CAIXA where CXA_DHF is not null and CXA_STS = 2")).toInt(), 1);
        // Closing twice is an ordinary refusal with its own message: the first close left no open
        // till to find.
        QCOMPARE(r.FechaCaixa().message(), QStringLiteral("Não existe caixa aberto!"));

        // The same day again takes its next period; the next day starts at period 1.
        QCOMPARE(r.AbreCaixa(hoje, 0, 1, Currency()).value(), QStringLiteral("02/03/2026 período 2"));
        // The close has to come before the next opening, which would otherwise be refused for the
        // till still open.
        QVERIFY(r.FechaCaixa().ok());
        QCOMPARE(r.AbreCaixa(hoje.addDays(1), 0, 1, Currency()).value(), QStringLiteral("03/03/2026 período 1"));
    }

    // Each row spoils one argument and keeps the other two acceptable, so the message can come
    // from that argument alone. Period 5 lies just past the upper limit of 4, while 0 is accepted
    // as a request for the next period.
    void abreCaixaRecusado_data()
    {
        QTest::addColumn<int>("periodo");
        QTest::addColumn<int>("funcionario");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("funcionário sem cadastro") << 0 << 77 << "0" << "Funcionário 77 não cadastrado!";
        QTest::newRow("período fora do dia") << 5 << 1 << "0" << "Período do caixa deve ser de 1 a 4!";
        QTest::newRow("abertura negativa") << 1 << 1 << "-1" << "Valor de abertura não pode ser negativo!";
    }
    void abreCaixaRecusado()
    {
        QFETCH(int, periodo);
        QFETCH(int, funcionario);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        RetaguardaEmulator r(m_db);
        QCOMPARE(r.AbreCaixa(QDate(2026, 3, 2), periodo, funcionario, Currency::fromString(valor)).message(), mensagem);
        // The local text named valor hides the member function, hence this->. Both tables are
        // counted because an opening writes to both, and a refusal must not leave a till without
        // its movement or a movement without its till.
        QCOMPARE(this->valor(QStringLiteral("select count(*) from CAIXA")).toInt(), 0);
        QCOMPARE(this->valor(QStringLiteral("select count(*) from MOVIMENTOCAIXA")).toInt(), 0);
    }

    // Written where the settings row reads them back, by the field's type.
    void propriedades()
    {
        RetaguardaEmulator r(m_db);
        // Seven lines give a count of 5: the comment and the blank line are skipped. The text also
        // tries a name in lower case, a decimal comma (12,5 reads back as 12.5) and a day-first
        // date (02/01/2026 is 2 January).
        const Result<int> n = r.GravaPropriedades(QStringLiteral("# loja nova\nPRS_OFF=S\n\nprs_cod=3\nPRS_DPV=12,5\n"
                                                                 "PRS_DUC=02/01/2026\nPRS_CNM=LOJA DO CENTRO\n"));
        QVERIFY2(n.ok(), qPrintable(n.message()));
        QCOMPARE(n.value(), 5);
        TClientDataSet cds;
        // DefineCampos gives the dataset its fields and Carrega then fills them from the database,
        // so the calls keep this order and the FieldByName checks depend on both.
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_OFF"))->AsString(), QStringLiteral("S"));
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_COD"))->AsInteger(), 3);
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_DPV"))->AsCurrency(), Currency::fromString(QStringLiteral("12.5")));
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_DUC"))->AsDate(), QDate(2026, 1, 2));
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_CNM"))->AsString(), QStringLiteral("LOJA DO CENTRO"));
    }

    // A file with one bad line writes nothing at all.
    void propriedadesRecusadas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("nome que não é campo")
            << "PRS_OFF=S\nPRS_XYZ=1" << "Linha 2: \"PRS_XYZ\" não é uma propriedade do sistema!";
        // The name ends at the first equals sign and is put in upper case: "PRS_OFF' or 1=1 --=S"
        // yields the name "PRS_OFF' OR 1", which matches no setting and is refused as a whole.
        QTest::newRow("nome com SQL")
            << "PRS_OFF=S\nPRS_OFF' or 1=1 --=S" << "Linha 2: \"PRS_OFF' OR 1\" não é uma propriedade do sistema!";
        QTest::newRow("campo da filial não é propriedade") << "FIL_RAZ=X" << "Linha 1: \"FIL_RAZ\" não é uma propriedade do sistema!";
        QTest::newRow("inteiro ilegível") << "PRS_OFF=S\nPRS_COD=um" << "Linha 2: valor \"um\" inválido para PRS_COD!";
        // PRS_OFF takes S, but SIM is refused instead of being cut down to its first letter.
        QTest::newRow("texto longo para o campo") << "PRS_OFF=SIM" << "Linha 1: valor \"SIM\" inválido para PRS_OFF!";
        QTest::newRow("sem igual") << "PRS_OFF" << "Linha 1: esperado NOME=VALOR!";
    }
    void propriedadesRecusadas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        RetaguardaEmulator r(m_db);
        QCOMPARE(r.GravaPropriedades(texto).message(), mensagem);
        QCOMPARE(valor(QStringLiteral("select count(*) from PROPRIEDADE")).toInt(), 0);
    }

    // Lines written by the key: a second load updates them; decimals with a comma or a point.
    void carrega()
    {
        // init does not clear this table, and the count of 2 below is taken over all its rows.
        exec(QStringLiteral("delete from MUNICIPIO"));
        RetaguardaEmulator r(m_db);
        // Covers CRLF line ends and a quoted value containing the separator: "RIO; DE JANEIRO"
        // must stay one field, or the line would have four values for three columns. The table
        // name is given in lower case here and in upper case in the second load.
        const QString csv = QStringLiteral("MUN_COD;MUN_NOM;MUN_EST\r\n3550308;SAO PAULO;SP\r\n3304557;\"RIO; DE JANEIRO\";RJ\r\n");
        const Result<int> n = r.Carrega(QStringLiteral("municipio"), csv);
        QVERIFY2(n.ok(), qPrintable(n.message()));
        QCOMPARE(n.value(), 2);
        // The second load leaves out MUN_EST and brings a known key, so it reports 1 line written
        // while the table stays at 2 rows with the new name.
        QCOMPARE(r.Carrega(QStringLiteral("MUNICIPIO"), QStringLiteral("MUN_COD;MUN_NOM\n3304557;RIO DE JANEIRO\n")).value(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MUNICIPIO")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select MUN_NOM from MUNICIPIO where MUN_COD = 3304557")).toString().trimmed(),
                 QStringLiteral("RIO DE JANEIRO"));

        // Keys 901 and 902 are also used by produtosCarimbados, so they are removed before
        // loading.
        exec(QStringLiteral("delete from PRODUTO where PRO_COD in (901, 902)"));
        const Result<int> p = r.Carrega(QStringLiteral("PRODUTO"),
                                        QStringLiteral("PRO_COD;PRO_CCP;PRO_NOM;PRO_VLR\n901;000901;CAMISA;39,90\n"
                                                       "902;000902;SAIA;39.90\n"));
        QVERIFY2(p.ok(), qPrintable(p.message()));
        // One price is typed with a comma and the other with a point. Both must read as 39.90,
        // giving 79.80; misreading either one as 3990 would change the sum.
        QCOMPARE(valor(QStringLiteral("select sum(PRO_VLR) from PRODUTO where PRO_COD in (901, 902)")).value<Currency>(),
                 Currency::fromString(QStringLiteral("79.80")));
    }

    // Products the head office sends are the program's own: each loaded row gets its stock
    // snapshot and the digest the fiscal files check, and the count of active products follows
    // the table; a row the load did not touch keeps what it had.
    void produtosCarimbados()
    {
        exec(QStringLiteral("delete from PRODUTO where PRO_COD in (901, 902, 903)"));
        // Row 903 is the control: inserted directly, with a digest that matches nothing and no
        // PRO_QEM, it must come through the load unchanged.
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_SIT, PRO_QTD, PRO_MD5) "
                            "values (903, '000903', 'FORA', 'A', 5, 'ALTERADO')"));
        RetaguardaEmulator r(m_db);
        const Result<int> p =
            r.Carrega(QStringLiteral("PRODUTO"),
                      QStringLiteral("PRO_COD;PRO_CCP;PRO_NOM;PRO_TRI;PRO_ICM;PRO_VLR;PRO_QTD;PRO_SIT\n"
                                     "901;000901;CAMISA;T;18;39,90;96;A\n902;000902;SAIA;S;0;49,90;100;A\n"));
        QVERIFY2(p.ok(), qPrintable(p.message()));
        FbTransaction tr(m_db);
        // Columns 1 to 9 are in the order PafDigest::produto takes them, so a change to this list
        // must be carried to the indexes below. Column 0 is the key, 10 the stock snapshot and 11
        // the stored digest; the cast makes the snapshot print as 96, without decimals.
        FbStatement st(
            tr, QStringLiteral(
                    "select PRO_COD, PRO_CCP, PRO_CES, PRO_CFI, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, "
                    "PRO_QTD, PRO_DEM, cast(PRO_QEM as integer), PRO_MD5 from PRODUTO where PRO_COD in (901, 902, 903) "
                    "order by PRO_COD"));
        st.execute();
        QStringList linhas;
        while (st.next()) {
            // The digest is recomputed from the values as the table returns them, not from the CSV
            // text, and the stored one is trimmed so that padding does not count as a difference.
            const bool confere = st.value(11).toString().trimmed()
                                 == PafDigest::produto(st.value(1), st.value(2), st.value(3), st.value(4), st.value(5),
                                                       st.value(6), st.value(7), st.value(8), st.value(9).toDateTime());
            // A null snapshot converts to 0 and prints as a dash. Row 901, loaded with quantity
            // 96, gives "901 96 confere"; row 903 holds quantity 5 but no snapshot, so it gives
            // "903 - alterado".
            linhas << QStringLiteral("%1 %2 %3")
                          .arg(st.value(0).toInt())
                          .arg(st.value(10).toInt() == 0 ? QStringLiteral("-") : st.value(10).toString())
                          .arg(confere ? QStringLiteral("confere") : QStringLiteral("alterado"));
        }
        st.close();
        QCOMPARE(linhas, (QStringList{QStringLiteral("901 96 confere"), QStringLiteral("902 100 confere"),
                                      QStringLiteral("903 - alterado")}));
        // The control value is compared with a fresh count and not with a fixed number, because
        // PRODUTO is not emptied here and may hold other products.
        QCOMPARE(ValorControlePAF(tr, QStringLiteral("PRO")), ContaRegistrosPAF(tr, QStringLiteral("PRO")));
        tr.commit();
    }

    // The example's first day carries the NF-e payment codes of its methods: without them a note's
    // payment has no type and the authority refuses it.
    void codigosDePagamentoDoExemplo()
    {
        // Emptied first so that the codes found below can come from the example's CSV alone.
        exec(QStringLiteral("delete from FORMAPAGTONF"));
        QFile f(TestSupport::buildPath("PDV_RETAGUARDA_EXEMPLO") + QStringLiteral("/formaspagtonf.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Result<int> n =
            RetaguardaEmulator(m_db).Carrega(QStringLiteral("FORMAPAGTONF"), QString::fromUtf8(f.readAll()));
        QVERIFY2(n.ok(), qPrintable(n.message()));
        FbTransaction t(m_db);
        // The customer's store credit spent is the layout's "crédito loja".
        for (const auto &[forma, codigo] : {std::pair{1, "01"}, std::pair{3, "03"}, std::pair{-1, "05"}})
            QCOMPARE(TNFe().GetFormaNfe(t, forma), QLatin1String(codigo));
        t.commit();
    }

    // The example's MF-e station: the station file with the validator's keys encoded, the issuer
    // record it names and the POS terminal of the POS contract, as the multi-card road reads them.
    void estacaoMfeDoExemplo()
    {
        const QString exemplo = TestSupport::buildPath("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
        // A file that cannot be opened gives an empty string, not a failed check at this point.
        const auto le = [&exemplo](const char *nome) {
            QFile f(exemplo + QLatin1String(nome));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // No step of the test creates the estacao folder, so GravaCFeSAT has to make it before it
        // can write the file.
        const QString ini = m_dir.filePath(QStringLiteral("estacao/CFESAT.ini"));
        const Result<int> n = RetaguardaEmulator::GravaCFeSAT(*TSistema::GetInstance(), le("cfesat.txt"), ini);
        QVERIFY2(n.ok(), qPrintable(n.message()));
        // Reads the file back through the same TSistema instance it was written with; segredo must
        // return the validator key in its plain form.
        const TCFeSATIni estacao(*TSistema::GetInstance(), ini);
        QVERIFY(estacao.logico("ChkMFE_Checked", false));
        QCOMPARE(estacao.inteiro("CbAmbienteCfe_ItemIndex", 0), 1);
        QCOMPARE(estacao.segredo("EdtChaveAcessoValidador_Text"),
                 QStringLiteral("C0FFEE00-1234-4ABC-8DEF-0123456789AB"));
        // The raw bytes are searched as well, since reading through segredo would succeed even if
        // the key had been stored in plain text.
        QFile arquivo(ini);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(!arquivo.readAll().contains("C0FFEE00"));
        // No side file with the .novo suffix may remain beside the finished one.
        QVERIFY(!QFile::exists(ini + QStringLiteral(".novo")));

        // The list places CONTRATOCARTAO before CONTRATOCARTAOPOS, whose rows refer to a contract
        // through POS_CTC.
        RetaguardaEmulator r(m_db);
        for (const auto &[tabela, arquivoCsv] :
             {std::pair{"MUNICIPIO", "municipios.csv"}, std::pair{"ADMINISTRADORACARTAO", "administradoras.csv"},
              std::pair{"DOCUMENTOFISCAL", "documentofiscalmfe.csv"},
              std::pair{"CONTRATOCARTAO", "contratocartaomfe.csv"},
              std::pair{"CONTRATOCARTAOPOS", "contratoscartaopos.csv"}}) {
            const Result<int> c = r.Carrega(QLatin1String(tabela), le(arquivoCsv));
            // The table's name goes in front of the message because the five loads share this one
            // check.
            QVERIFY2(c.ok(), qPrintable(QLatin1String(tabela) + QStringLiteral(": ") + c.message()));
        }
        // The record's code is taken from the station file just written, not from a literal, so
        // the test fails if the example's INI and its issuer CSV stop agreeing.
        QCOMPARE(valor(QStringLiteral("select DOF_INF from DOCUMENTOFISCAL where DOF_COD = ?"),
                       {estacao.inteiro("EdtDocFiscalCfe_Text", 0)})
                     .toString()
                     .trimmed(),
                 QStringLiteral("11222333000181"));
        // Ordering by POS_SER makes the first row predictable when the contracts with status 1
        // have several terminals.
        QCOMPARE(valor(QStringLiteral("select first 1 POS_SER from CONTRATOCARTAOPOS join CONTRATOCARTAO on CTC_COD = "
                                      "POS_CTC where CTC_STS = 1 order by POS_SER"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("POS-0001"));
    }

    // The example's cashback programme and PIX contract: the rows the program's clients read, naming
    // the stand-in program as README starts it.
    void saldosDoExemplo()
    {
        const QString exemplo = TestSupport::buildPath("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
        const auto le = [&exemplo](const char *nome) {
            QFile f(exemplo + QLatin1String(nome));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        RetaguardaEmulator r(m_db);
        // init emptied PROPRIEDADE, so the two settings checked at the end can come only from this
        // file.
        const Result<int> p = r.GravaPropriedades(le("propriedades-saldos.txt"));
        QVERIFY2(p.ok(), qPrintable(p.message()));
        for (const auto &[tabela, arquivoCsv] :
             {std::pair{"CASHBACK", "cashback.csv"}, std::pair{"CASHBACKTIPO", "cashbacktipo.csv"},
              std::pair{"CONTA", "contas.csv"}, std::pair{"CONTRATOZOV", "contratozov.csv"},
              std::pair{"CONTRATOZOVCONTAS", "contratozovcontas.csv"}}) {
            const Result<int> c = r.Carrega(QLatin1String(tabela), le(arquivoCsv));
            QVERIFY2(c.ok(), qPrintable(QLatin1String(tabela) + QStringLiteral(": ") + c.message()));
        }
        // The same code must pass one check and fail the other: the example's programme counts as
        // a platform and not as a campaign.
        QVERIFY(TDAOCashbackViruda(m_db).VerificaPlataforma(1));
        QVERIFY(!TDAOCashbackViruda(m_db).VerificaCampanha(1));
        const TVirudaParametro csb = TDAOCashbackViruda(m_db).GetCashbackById(1);
        QCOMPARE(csb.URL, QStringLiteral("https://127.0.0.1:8443/api"));
        QCOMPARE(csb.ID, QStringLiteral("LOJA-EXEMPLO"));
        const TVOConta conta = TDAOConta(m_db).GetContaById(1);
        QCOMPARE(conta.Id, QStringLiteral("CONTA-EXEMPLO"));
        QCOMPARE(conta.UsuarioContrato, QStringLiteral("loja-exemplo"));
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        // Both settings must read 1, the code used in the lookups above, so that the settings file
        // and the loaded rows refer to the same records.
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_PCSB"))->AsInteger(), 1);
        QCOMPARE(cds.FieldByName(QStringLiteral("PRS_CZOV"))->AsInteger(), 1);
    }

    void cfesatRecusado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // A known key comes first, so the absent file afterwards shows that the valid line was not
        // written either.
        QTest::newRow("chave que o arquivo não tem") << "ChkMFE_Checked=1\nChaveInventada=1"
                                                     << "Linha 2: \"ChaveInventada\" não é uma chave do CFESAT.ini!";
        QTest::newRow("sem igual") << "ChkMFE_Checked"
                                   << "Linha 1: esperado CHAVE=VALOR!";
    }
    void cfesatRecusado()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        // Both data rows use this path, so a file wrongly written by the first would also fail the
        // second.
        const QString ini = m_dir.filePath(QStringLiteral("recusado/CFESAT.ini"));
        QCOMPARE(RetaguardaEmulator::GravaCFeSAT(*TSistema::GetInstance(), texto, ini).message(), mensagem);
        QVERIFY(!QFile::exists(ini));
    }

    // The example's approximate-tax table goes to the IBPT folder and reads there; a file that
    // is no such table is refused and nothing is written.
    void tabelaIbpt_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo"); // empty: the example's table
        QTest::addColumn<QString>("mensagem");
        // The empty message stands for success. The file name carries the state and the version:
        // TabelaIBPTaxSP26.1.A.csv is state SP, version 26.1.A.
        QTest::newRow("tabela do exemplo") << "TabelaIBPTaxSP26.1.A.csv" << QByteArray() << QString();
        QTest::newRow("nome que não é de tabela")
            << "ibpt.csv" << QByteArray("codigo\r\n")
            << "\"ibpt.csv\" não é uma tabela do IBPT (TabelaIBPTaxUFversão.csv)!";
        // The name is acceptable, so this case gets past the name check and is refused because a
        // header alone holds no record.
        QTest::newRow("tabela sem registro") << "TabelaIBPTaxRJ26.1.A.csv" << QByteArray("codigo;ex;tipo\r\n")
                                             << "A tabela TabelaIBPTaxRJ26.1.A.csv não tem nenhum registro válido!";
    }
    void tabelaIbpt()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        QString origem = TestSupport::buildPath("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/') + nome;
        // Made-up content is written under the very name being tested, since the name is part of
        // what InstalaIBPT checks. The QFile ends with this block, which flushes and closes it
        // before the installer reads it.
        if (!conteudo.isEmpty()) {
            origem = m_dir.filePath(nome);
            QFile f(origem);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        // The folder is named after the data row ("tabela do exemplo" gives
        // IBPT-tabela-do-exemplo), so a table installed by one row cannot upset the file count of
        // another.
        const QString pasta =
            m_dir.filePath(QStringLiteral("IBPT-")
                           + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        const Result<QString> r = RetaguardaEmulator::InstalaIBPT(origem, pasta);
        // A success is compared as empty text; a refusal is cut at the first carriage return, so
        // any detail after it is left unchecked.
        QCOMPARE(r.ok() ? QString() : r.message().section(QLatin1Char('\r'), 0, 0), mensagem);
        // A folder that does not exist lists as empty, so a refusal passes whether or not the
        // folder was created.
        QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), r.ok() ? 1 : 0);
        if (!r.ok())
            return;
        // What the coupon's text looks up: the shop's NCM in the state's table.
        TLibIBPT lib(QString(), pasta);
        // A reference and not a copy, taken from lib, which is declared first and outlives it.
        TPdvIBPTax &sp = lib.GetTable(QStringLiteral("SP"));
        QString ex, descricao, tipo;
        double nacional = 0, importado = 0, estadual = 0, municipal = 0;
        QVERIFY(sp.Procurar(QStringLiteral("61091000"), ex, descricao, tipo, nacional, importado, estadual, municipal,
                            false));
        // estadual starts at 0 and is filled by Procurar, so 18 shows that the rate came from the
        // installed table.
        QCOMPARE(estadual, 18.0);
    }

    // The example shop on electronic notes: its settings file is taken whole and puts the station in
    // that mode, both notes in the test environment.
    void propriedadesDaLojaDeNotas()
    {
        QFile f(TestSupport::buildPath("PDV_RETAGUARDA_EXEMPLO") + QStringLiteral("/propriedades-nfce.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Result<int> n = RetaguardaEmulator(m_db).GravaPropriedades(QString::fromUtf8(f.readAll()));
        QVERIFY2(n.ok(), qPrintable(n.message()));
        TClientDataSet cds;
        TPropriedades::DefineCampos(cds);
        TPropriedades::Carrega(m_db, cds, false);
        // The values are compared as text so that one loop can serve all four settings; valor here
        // is the pair's second half and hides the member function.
        for (const auto &[campo, valor] : {std::pair{"PRS_NFCE", "S"}, std::pair{"PRS_CAMB", "2"},
                                           std::pair{"PRS_AAMB", "2"}, std::pair{"PRS_CFEM", "1"}})
            QCOMPARE(cds.FieldByName(QLatin1String(campo))->AsString(), QLatin1String(valor));
    }

    void cargaRecusada_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("mensagem");
        // CAIXA is a real table with real columns, so the refusal shows that the loader accepts a
        // chosen set of tables and not whatever the database has.
        QTest::newRow("tabela que a retaguarda não envia")
            << "CAIXA" << "CXA_DTA;CXA_PER\n01/01/2026;1" << "Tabela \"CAIXA\" não é carregada pela retaguarda!";
        QTest::newRow("coluna que não existe")
            << "MUNICIPIO" << "MUN_COD;MUN_XYZ\n1;A" << "\"MUN_XYZ\" não é uma coluna de MUNICIPIO!";
        // The header is split at semicolons before its names are checked, so the second column
        // becomes "MUN_NOM) values (1, 'x')". It is looked up whole, in upper case, and never
        // reaches a statement.
        QTest::newRow("coluna com SQL")
            << "MUNICIPIO" << "MUN_COD;MUN_NOM) values (1, 'x'); --\n1;A"
            << "\"MUN_NOM) VALUES (1, 'X')\" não é uma coluna de MUNICIPIO!";
        QTest::newRow("sem a chave") << "MUNICIPIO" << "MUN_NOM\nA" << "Falta a coluna MUN_COD, chave de MUNICIPIO!";
        QTest::newRow("valor ilegível na segunda linha")
            << "MUNICIPIO" << "MUN_COD;MUN_NOM\n1;A\nX;B" << "Linha 3: valor \"X\" inválido para MUN_COD!";
        QTest::newRow("preço negativo") << "PRODUTO"
                                        << "PRO_COD;PRO_PRC\n1;-5,00"
                                        << "Linha 2: valor \"-5,00\" negativo para PRO_PRC!";
        // Joined from pieces with QChar(0), because converting a plain C string would stop at the
        // NUL and drop the rest of the line.
        QTest::newRow("NUL no nome") << "MUNICIPIO"
                                     << QStringLiteral("MUN_COD;MUN_NOM\n1;A") + QChar(0) + QStringLiteral("B")
                                     << "Linha 2: caractere de controle em MUN_NOM!";
        QTest::newRow("colunas a menos") << "MUNICIPIO" << "MUN_COD;MUN_NOM\n1;A\n2" << "Linha 3: 1 valores para 2 colunas!";
    }
    void cargaRecusada()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, csv);
        QFETCH(QString, mensagem);
        exec(QStringLiteral("delete from MUNICIPIO"));
        RetaguardaEmulator r(m_db);
        QCOMPARE(r.Carrega(tabela, csv).message(), mensagem);
        QCOMPARE(valor(QStringLiteral("select count(*) from MUNICIPIO")).toInt(), 0);
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included after the class;
// without it the test's meta-object would be undefined at link time.
PDV_TEST_GUILESS_MAIN(TstRetaguarda)
#include "tst_retaguarda.moc"
