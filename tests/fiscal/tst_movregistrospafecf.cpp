// The PAF register file: its name, its signature, what goes into the registers and the marks of
// the registers whose rows changed outside the program.
#include <fiscal/paf/dm_integridadepaf.h>
#include <platform/relogio.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/paf/movregistrospafecf_rules.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvpaf.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/pafcontrol.h>
#include <core/transactionguard.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Builds a small point-of-sale database for each test, has RegistrosPafEcf write the register file
// from it and checks the resulting text by position. QTest runs init and cleanup around each test
// slot and each data row, so a test may change rows freely. Data goes from the tables through the
// builder into m_paf, which writes the file, and the printer emulator signs it with m_ead. gera,
// linhas and registros then read the file back as lines for comparison. A row edited by plain SQL
// keeps its old digest, and marcado tells whether its register shows that.
class TstMovRegistrosPafEcf : public QObject {
    Q_OBJECT

    const QString m_serie = QStringLiteral("EP011000000000012345");
    // Both the printer clock and the default period of gera use this day. It ends a month, so the
    // next midnight already belongs to another day, month and file date.
    const QDate m_dia = QDate(2024, 3, 31);

    // Members are destroyed in reverse order of declaration, so the folder has to come first: it
    // holds the database and the printer files and must outlive the objects that use them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<FbTransaction> m_tr;
    std::unique_ptr<EcfEmulator> m_ecf;
    std::unique_ptr<TClientDataSet> m_prop;
    TPdvEAD m_ead;
    QByteArray m_privada;
    // Neither cleanup nor init replaces this writer, so a setting such as Assinar lasts into the
    // following tests unless the test that changed it puts it back.
    TPdvPAF m_paf;
    TArquivoAuxiliar m_aux;
    TInformacaoFilial m_filial;

    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    // Edits the single row that init appended. The builder receives the data set by reference, so
    // call this before gera.
    void propriedade(const char *campo, const QString &valor)
    {
        m_prop->Edit();
        m_prop->FieldByName(QLatin1String(campo))->SetAsString(valor);
        m_prop->Post();
    }
    RegistrosPafEcf builder()
    {
        // The builder works on the fixture's own transaction, writer and printer, so what one run
        // leaves in m_paf can be inspected afterwards. The output folder is a subfolder of the
        // temporary directory.
        return RegistrosPafEcf(*m_tr, m_paf, *m_ecf, *m_prop, m_aux, m_filial, m_dir->filePath(QStringLiteral("paf")));
    }
    QStringList linhas(const QString &arquivo)
    {
        QFile f(arquivo);
        // A file that can't be opened gives an empty list, so first or last must not be called on
        // the result before the file is known to exist.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Latin-1 turns each byte into one character, which keeps the fixed column positions used
        // by the tests correct even with accented text. Splitting on CRLF leaves one empty element
        // after the final line end, and that element is dropped below.
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // Matches by prefix, so a shorter type gathers a family: "J" returns the J1 and J2 lines
    // together, "R" all the printer registers. File order is kept, and the tests rely on it when
    // they index the result.
    QStringList registros(const QStringList &todas, const QString &tipo)
    {
        QStringList r;
        for (const QString &l : todas)
            if (l.startsWith(tipo))
                r << l;
        return r;
    }
    QStringList gera(const QString &selecao = {}, QDate dti = {}, QDate dtf = {})
    {
        RegistrosPafEcf b = builder();
        // An invalid date, which is what the default argument is, falls back to m_dia. Either end
        // of the period can therefore be given alone.
        const QString caminho = b.MontaArquivo(selecao, dti.isValid() ? dti : m_dia, dtf.isValid() ? dtf : m_dia);
        return linhas(caminho);
    }
    // The mark sits in each register's own field: the unit in P2/E2, the printer model in E3, the
    // document type closing J1/J2; elsewhere the name or model field is all marks.
    static bool marcado(const QString &linha)
    {
        // Position 95 is the sum of the widths before the unit: 2 + 14 + 14 + 7 + 8 + 50. The
        // price tests read from 6 characters further on.
        if (linha.startsWith(QLatin1String("P2")) || linha.startsWith(QLatin1String("E2")))
            return linha.mid(95, 6).contains(QLatin1Char('?'));
        if (linha.startsWith(QLatin1String("E3")))
            return linha.mid(50, 20).contains(QLatin1Char('?'));
        // Looks at the last two characters of the line, so one mark in either of them is enough.
        if (linha.startsWith(QLatin1String("J1")) || linha.startsWith(QLatin1String("J2")))
            return linha.endsWith(QLatin1Char('?')) || linha.right(2).startsWith(QLatin1Char('?'));
        // Ten marks in a row are required here, so a lone question mark in ordinary text doesn't
        // count as a marked register.
        return linha.contains(QStringLiteral("??????????"));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/rpaf-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        // A failed copy ends init at once, and QTest then skips the test instead of running it
        // against a database that isn't there.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);
        m_tr = std::make_unique<FbTransaction>(*m_db, false);
        m_ecf = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        m_ecf->setClock(QDateTime(m_dia, QTime(10, 0)));
        m_ecf->Ativar();
        // init runs before each test but the key is generated only the first time, since key
        // generation is slow. The public key is derived from the same private key, so the two
        // always match.
        if (m_privada.isEmpty())
            m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_ead.OnGetChavePrivada = [this](QByteArray &c) { c = m_privada; };
        m_ead.OnGetChavePublica = [this](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(m_privada); };
        // Hands the printer's signing over to m_ead. A file signed during a run can then be
        // verified with the same object.
        m_ecf->SetEAD([this](const QString &arquivo) { m_ead.AssinaArquivo(arquivo); });

        m_prop = std::make_unique<TClientDataSet>();
        for (const char *c : {"PRS_UPV", "PRS_UPA", "PRS_NFCE"})
            m_prop->AddField(QLatin1String(c), ftString, 1);
        m_prop->CreateDataSet();
        m_prop->Append();
        m_prop->FieldByName(QStringLiteral("PRS_UPV"))->SetAsString(QStringLiteral("S"));
        m_prop->FieldByName(QStringLiteral("PRS_UPA"))->SetAsString(QStringLiteral("N"));
        m_prop->FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
        m_prop->Post();

        // A fresh object clears whatever an earlier test left before the fields are filled in.
        m_aux = TArquivoAuxiliar();
        m_aux.MarcaTNCI = QStringLiteral("EP");
        m_aux.ModeloTNCI = QStringLiteral("01");
        m_aux.VersaoTNCI = QStringLiteral("02");
        m_aux.NumeroSerie = m_serie;
        m_aux.MarcaECF = QStringLiteral("EPSON");
        m_aux.ModeloECF = QStringLiteral("TM-T81");
        m_aux.TipoECF = QStringLiteral("ECF-IF");
        m_aux.Aplicativo = QStringLiteral("VEZIDAZOZO");
        m_filial = TInformacaoFilial();
        m_filial.CNPJFilial = QStringLiteral("11222333000181");
        m_filial.RazaoSocial = QStringLiteral("LOJA DE ROUPAS LTDA");

        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, PRO_QTD, "
                           "PRO_SIT, PRO_DEM) values (10, '1010', 'CAMISA', 'T', 17, 59.90, 49.90, 12.5, 'A', "
                           "'2024-03-31 08:00:00')"));
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, PRO_QTD, "
                           "PRO_SIT, PRO_DEM) values (12, '1012', 'BONE', 'S', 0, 25, 20, 3, 'A', '2024-03-31 08:00:00')"));
        // This product has neither PRO_VLA nor PRO_ICM. The missing wholesale price is expected to
        // appear as twelve zeros in precosDosProdutos.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_SIT, PRO_DEM) "
                           "values (14, '1014', 'MEIA', 'F', 9.9, 40, 'A', '2024-03-31 08:00:00')"));
        for (int mov : {3, 4})
            sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_NFE, MOV_ECF, MOV_DTE, MOV_TOT, "
                               "MOV_DEV) values (%1, 1, 'S', '%2', 10, '2024-03-31', 10, 0)").arg(mov).arg(m_serie));
        // The program's own writers leave every row with its digest and every count right.
        PafRegisters w(*m_tr, *m_ecf, m_serie);
        const RelogioFixo relogio(QDateTime(m_dia, QTime(10, 30, 15)), true);
        w.RelatorioR01(1);
        {
            // The inner block ends the guard before the plain SQL below, which goes through the
            // connection and not through m_tr.
            TransactionGuard g(*m_tr);
            // Each coupon gets two R04 calls, first with 0 and then with 1, yet
            // registrosDaImpressora expects just one R04 line per coupon, two in all. The amounts
            // agree: 2 x 59.90 in the R05 gives the 119.80 of the R04, the R07 and the A02.
            w.RelatorioR04(0, Currency(), Currency(), QString(), QString(), 3, Currency(), 5, 10, 1);
            w.RelatorioR05(1, 10, Currency::fromDouble(2), Currency::fromDouble(59.9), QStringLiteral("FF"), 10, 5, 1);
            w.RelatorioR04(1, Currency(), Currency(), QStringLiteral("MARIA"), QString(), 3,
                           Currency::fromDouble(119.8), 5, 10, 1);
            w.RelatorioR07(1, 3, 10, 5, 0, 1, Currency::fromDouble(119.8));
            w.RelatorioR04(0, Currency(), Currency(), QString(), QString(), 4, Currency(), 6, 11, 1);
            w.RelatorioR04(1, Currency(), Currency(), QString(), QString(), 4, Currency::fromDouble(25), 6, 11, 1);
            w.RelatorioA02(m_dia, 1, 1, Currency::fromDouble(119.8));
            w.RelatorioA02(m_dia, 20, 1, Currency::fromDouble(25));
            g.commit();
        }
        // The two R06 rows stand one second apart, on either side of midnight, to test the upper
        // end of the period. Only the first belongs to m_dia.
        sql(QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_CRO, R06_COO, R06_GNF, R06_GRG, R06_CDC, R06_DEN, "
                           "R06_DHE) values ('%1', 1, 12, 3, 0, 0, 'CN', '2024-03-31 23:59:59')").arg(m_serie));
        sql(QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_CRO, R06_COO, R06_GNF, R06_GRG, R06_CDC, R06_DEN, "
                           "R06_DHE) values ('%1', 1, 13, 4, 0, 0, 'CN', '2024-04-01 00:00:00')").arg(m_serie));
        // Notes: a model-02 note of any state, NF-e in states 1, 2, 6 (left out) and 4 (cancelled).
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values (1, '55', '1', "
                           "'11222333000181')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values (2, '02', 'D', "
                           "'11222333000181')"));
        // Each entry is note code, document code, state and model. Note 1 has 01 in its own model
        // field but points to document 2, whose model is 02, and it is expected in J1. Notes 5 and
        // 6 complete the expected three.
        const QList<std::tuple<int, int, const char *, const char *>> notas{
            {1, 2, "1", "01"}, {2, 1, "1", "55"}, {3, 1, "2", "55"}, {4, 1, "6", "55"}, {5, 1, "4", "55"}, {6, 1, "3", "55"}};
        for (const auto &[cod, dof, sts, mod] : notas)
            sql(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_DOP, NFS_STS, NFS_MOD, NFS_DTE, "
                               "NFS_TOP, NFS_TON, NFS_DES, NFS_ACR) values (%1, %2, %3, 'S', '%4', '%5', '2024-03-31', "
                               "100, 95, 5, 0)")
                    .arg(cod).arg(dof).arg(100 + cod).arg(QLatin1String(sts), QLatin1String(mod)));
        // Items of note 6: rates 17, 17, 12, 17 and the untaxed groups.
        const QList<std::tuple<int, const char *, double>> itens{
            {1, "000", 17}, {2, "000", 17}, {3, "020", 12}, {4, "000", 17}, {5, "060", 0}, {6, "040", 0}, {7, "041", 0}};
        // All seven items belong to note 6, so the J2 lines follow this list. The product is 10
        // throughout; only the tax code and the rate vary.
        for (const auto &[cod, cst, icp] : itens)
            sql(QStringLiteral("insert into NOTAFISCALITENS (NFI_COD, NFI_NFS, NFI_PRO, NFI_PN1, NFI_QTD, NFI_UND, "
                               "NFI_VLR, NFI_TOT, NFI_CST, NFI_ICP) values (%1, 6, 10, 'CAMISA', 1, 'UN', 10, 10, '%2', %3)")
                    .arg(cod).arg(QLatin1String(cst)).arg(icp));
        // Every digest and count as the program keeps them.
        PafIntegridade(*m_tr).Restaura();
        TransactionGuard g(*m_tr);
        // The R06 rows were inserted by plain SQL, not by the PafRegisters writers, so their
        // control data has to be brought into line here. Otherwise an untouched database could
        // already show marks.
        RestauraControlePAF(*m_tr, QStringLiteral("R06"), true);
        g.commit();
    }
    void cleanup()
    {
        // The transaction goes before the connection it was opened on, and the folder goes last
        // because it contains the files of both the database and the printer.
        m_tr.reset();
        m_db.reset();
        m_ecf.reset();
        m_dir.reset();
    }

    void nomeAssinaturaECaminho()
    {
        // The name joins EP, 01 and 02 from m_aux, then 00000000012345, which equals the last 14
        // characters of the serial number, then the day as 31032024.
        QCOMPARE(RegistrosPafEcf::NomeArquivo(m_aux, m_dia), QStringLiteral("EP01020000000001234531032024.txt"));
        RegistrosPafEcf b = builder();
        QStringList passos;
        const QString caminho = b.MontaArquivo(QString(), m_dia, m_dia, [&](const QString &t) { passos << t; });
        QCOMPARE(b.mLocal, QStringLiteral("EP01020000000001234531032024.txt"));
        // One path for writing and signing: the PAF folder given, not the working folder.
        QCOMPARE(caminho, QFileInfo(m_dir->filePath(QStringLiteral("paf/EP01020000000001234531032024.txt"))).absoluteFilePath());
        // The callback is told of nine steps, from register U to the signature, so adding or
        // removing a step in the builder changes this count.
        QCOMPARE(passos.size(), 9);
        QCOMPARE(passos.first(), QStringLiteral("Atual: Registro Tipo U"));
        QCOMPARE(passos.last(), QStringLiteral("Atual: Gerando EAD"));
        const QStringList l = linhas(caminho);
        QVERIFY(l.last().startsWith(QStringLiteral("EAD")));
        QVERIFY(m_ead.VerificarEADArquivo(caminho));
        QVERIFY(l.first().startsWith(QStringLiteral("U111222333000181")));
        QVERIFY(!marcado(l.first()));
        // The writer is empty again for the next run.
        QCOMPARE(m_paf.RegistroP2.Count(), 0);
        QCOMPARE(m_paf.RegistroR01.Count(), 0);
    }

    void precosDosProdutos_data()
    {
        QTest::addColumn<QString>("varejo");
        QTest::addColumn<QString>("atacado");
        QTest::addColumn<QStringList>("precos");
        // Where the substituted product's line falls.
        QTest::addColumn<int>("substituido");
        // With retail prices only there is one P2 line per product, so product 12 is at index 1.
        // With both prices there are two lines per product and it moves to index 2.
        QTest::newRow("só varejo") << "S"
                                   << "N" << QStringList{"000000005990", "000000002500", "000000000990"} << 1;
        // Sorted by product code: each retail price is followed by the wholesale one.
        QTest::newRow("varejo e atacado") << "S"
                                          << "S" << QStringList{"000000005990", "000000004990", "000000002500",
                                                                "000000002000", "000000000990", "000000000000"}
                                          << 2;
        QTest::newRow("nenhum") << "N"
                                << "N" << QStringList{} << 0;
    }
    void precosDosProdutos()
    {
        QFETCH(QString, varejo);
        QFETCH(QString, atacado);
        QFETCH(QStringList, precos);
        QFETCH(int, substituido);
        propriedade("PRS_UPV", varejo);
        propriedade("PRS_UPA", atacado);
        const QStringList p2 = registros(gera(), QStringLiteral("P2"));
        QStringList obtidos;
        // The last 12 characters hold the price in cents without a separator: 59.90 becomes
        // 000000005990.
        for (const QString &l : p2)
            obtidos << l.right(12);
        QCOMPARE(obtidos, precos);
        // With both price lists off there are no P2 lines, and at(0) below would be out of range.
        if (p2.isEmpty())
            return;
        // Taxed 17 % gives T and 1700; substitution gives F and no rate.
        QCOMPARE(p2.at(0).mid(2 + 14 + 14 + 7 + 8 + 50 + 6, 7), QStringLiteral("TPT1700"));
        QCOMPARE(p2.at(substituido).mid(2 + 14 + 14 + 7 + 8 + 50 + 6, 7), QStringLiteral("TPF0000"));
    }

    void estoqueParcialEProdutoAlterado()
    {
        QCOMPARE(RegistrosPafEcf::SelecaoProdutos(QStringLiteral("10,12")), QStringLiteral(" and PRO_COD in (10,12) "));
        // The list is taken entry by entry: 10 is a number and stays, while "1) or (1=1" isn't and
        // is dropped whole. The clause still comes out complete.
        QCOMPARE(RegistrosPafEcf::SelecaoProdutos(QStringLiteral("10,1) or (1=1")), QStringLiteral(" and PRO_COD in (10) "));
        QStringList l = gera(RegistrosPafEcf::SelecaoProdutos(QStringLiteral("10,12")));
        // The selection narrows the stock lines only. All three products keep their P2 line.
        QCOMPARE(registros(l, QStringLiteral("E2")).size(), 2);
        QCOMPARE(registros(l, QStringLiteral("P2")).size(), 3);
        // Stock 12,5 rounds to 12 (halves to even) with three implied decimals.
        QVERIFY(registros(l, QStringLiteral("E2")).at(0).endsWith(QStringLiteral("+000012000")));
        QVERIFY(!marcado(registros(l, QStringLiteral("E3")).value(0)));
        // MontaArquivo takes SQL text as its selection, but it refuses this clause with an
        // exception instead of running it.
        QVERIFY_THROWS_EXCEPTION(PdvError, builder().MontaArquivo(QStringLiteral(" or 1=1"), m_dia, m_dia));

        // A name changed after its digest was stored marks its P2, E2 and the E3.
        sql(QStringLiteral("update PRODUTO set PRO_NOM = 'CAMISA POLO' where PRO_COD = 10"));
        l = gera();
        QVERIFY(marcado(registros(l, QStringLiteral("P2")).at(0)));
        QVERIFY(!marcado(registros(l, QStringLiteral("P2")).at(1)));
        QVERIFY(marcado(registros(l, QStringLiteral("E2")).at(0)));
        // E3 describes the stock as a whole, so one altered product is enough to mark it, although
        // the line of product 12 stays clean of marks.
        QVERIFY(marcado(registros(l, QStringLiteral("E3")).value(0)));
    }

    void notasEItens()
    {
        const QStringList l = gera();
        const QStringList j1 = registros(l, QStringLiteral("J1"));
        // Model 02 whatever its state, NF-e in 3 and 4; none of 1, 2, 6.
        QCOMPARE(j1.size(), 3);
        QStringList numeros, cancelados;
        for (const QString &j : j1) {
            QVERIFY2(!marcado(j), qPrintable(j));
            numeros << j.mid(2 + 14 + 8 + 14 + 13 + 1 + 13 + 1 + 14 + 1 + 13 + 1 + 40 + 14, 10);
            // The widths add up to 80, where the one-character cancellation flag stands. In the
            // order of notes 1, 5 and 6 the expected flags are N, S, N, because only note 5 is in
            // state 4.
            cancelados << j.mid(2 + 14 + 8 + 14 + 13 + 1 + 13 + 1 + 14, 1);
        }
        QCOMPARE(cancelados, (QStringList{"N", "S", "N"}));
        const QStringList j2 = registros(l, QStringLiteral("J2"));
        QStringList totalizadores;
        for (const QString &i : j2) {
            QVERIFY2(!marcado(i), qPrintable(i));
            // The partial totalizer starts at 189 and is 7 wide. Trimming is needed because the
            // short codes, such as F01, are padded with blanks.
            totalizadores << i.mid(2 + 14 + 8 + 3 + 14 + 100 + 7 + 3 + 8 + 8 + 8 + 14, 7).trimmed();
        }
        QCOMPARE(totalizadores, (QStringList{"01T1700", "01T1700", "02T1200", "01T1700", "F01", "I01", "N01"}));

        // A total changed outside the program marks that note only; an item changed marks that item.
        sql(QStringLiteral("update NOTAFISCAL set NFS_TON = 90 where NFS_COD = 5"));
        sql(QStringLiteral("update NOTAFISCALITENS set NFI_TOT = 11 where NFI_COD = 3"));
        const QStringList m = gera();
        // Index 1 is note 5, whose total was edited. Index 2 is note 6, which stays unmarked
        // although its item 3 was edited: a note's mark doesn't follow from its items.
        QCOMPARE(marcado(registros(m, QStringLiteral("J1")).at(1)), true);
        QCOMPARE(marcado(registros(m, QStringLiteral("J1")).at(2)), false);
        QCOMPARE(marcado(registros(m, QStringLiteral("J2")).at(2)), true);
        QCOMPARE(marcado(registros(m, QStringLiteral("J2")).at(1)), false);
        // The restore makes them agree again.
        PafIntegridade(*m_tr).Restaura();
        for (const QString &j : registros(gera(), QStringLiteral("J")))
            QVERIFY2(!marcado(j), qPrintable(j));
    }

    void restauraNotaSemItens()
    {
        sql(QStringLiteral("delete from NOTAFISCALITENS"));
        // X can't be a right digest, so every note has to be rewritten by Restaura. With the items
        // gone as well, this shows that notes without any item are reached too.
        sql(QStringLiteral("update NOTAFISCAL set NFS_MD5 = 'X'"));
        PafIntegridade(*m_tr).Restaura();
        for (const QString &j : registros(gera(), QStringLiteral("J1")))
            QVERIFY2(!marcado(j), qPrintable(j));
        QVERIFY(!PafIntegridade(*m_tr).GeraInterrogacaoU1(false));
    }

    void totalizadorParcial_data()
    {
        QTest::addColumn<QStringList>("csts");
        QTest::addColumn<QList<double>>("aliquotas");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("uma taxa, um código") << QStringList{"000", "000", "020", "000"} << QList<double>{17, 17, 12, 17}
                                            << QStringList{"01T1700", "01T1700", "02T1200", "01T1700"};
        // The 12 % rate comes back after two others and gets 01 again. A number belongs to a rate
        // from its first appearance and isn't tied to the position of the item.
        QTest::newRow("taxa que volta depois de outra") << QStringList{"000", "020", "090", "000"}
                                                       << QList<double>{12, 17, 7, 12}
                                                       << QStringList{"01T1200", "02T1700", "03T0700", "01T1200"};
        QTest::newRow("simples nacional") << QStringList{"0101", "0102", "0500", "0103", "0400"}
                                          << QList<double>{18, 18, 0, 0, 0}
                                          << QStringList{"01T1800", "01T1800", "F01", "I01", "N01"};
        // A tax code in none of the groups, or an empty one, gives an empty totalizer and no
        // exception.
        QTest::newRow("fora das listas") << QStringList{"099", ""} << QList<double>{0, 0} << QStringList{"", ""};
    }
    void totalizadorParcial()
    {
        QFETCH(QStringList, csts);
        QFETCH(QList<double>, aliquotas);
        QFETCH(QStringList, codigos);
        // One builder serves the whole row, since the number depends on the rates met before: 12 %
        // gives 02T1200 after 17 %, but 01T1200 when it comes first.
        RegistrosPafEcf b = builder();
        QStringList obtidos;
        for (int i = 0; i < csts.size(); ++i)
            obtidos << b.TotalizadorParcial(csts.at(i), Currency::fromDouble(aliquotas.at(i)));
        QCOMPARE(obtidos, codigos);
    }

    void registrosDaImpressora()
    {
        QStringList l = gera();
        QCOMPARE(registros(l, QStringLiteral("R01")).size(), 1);
        QVERIFY(!marcado(registros(l, QStringLiteral("R01")).at(0)));
        const QStringList r04 = registros(l, QStringLiteral("R04"));
        QCOMPARE(r04.size(), 2);
        QCOMPARE(registros(l, QStringLiteral("R05")).size(), 1);
        QCOMPARE(registros(l, QStringLiteral("R07")).size(), 1);
        // Only the R06 of the final day: the one at 23:59:59 is inside, with its time.
        const QStringList r06 = registros(l, QStringLiteral("R06"));
        QCOMPARE(r06.size(), 1);
        QVERIFY(r06.at(0).endsWith(QStringLiteral("CN20240331235959")));
        for (const QString &r : registros(l, QStringLiteral("R")))
            QVERIFY2(!marcado(r), qPrintable(r));

        // An edited coupon total marks that R04 only; its items and payments stay valid.
        sql(QStringLiteral("update RELATORIOR04 set R04_VTL = 1 where R04_COO = 10"));
        l = gera();
        QVERIFY(marcado(registros(l, QStringLiteral("R04")).at(0)));
        QVERIFY(!marcado(registros(l, QStringLiteral("R04")).at(1)));
        QVERIFY(!marcado(registros(l, QStringLiteral("R05")).at(0)));
        QVERIFY(!marcado(registros(l, QStringLiteral("R07")).at(0)));

        // A deleted R01 row leaves the stored count apart: R01 and U1 carry the marks.
        sql(QStringLiteral("insert into RELATORIOR01 (R01_NFE, R01_DTI, R01_DSB, R01_HSB, R01_NSE, R01_VEP, R01_INF, "
                           "R01_INE) select 'OUTRA', '2024-01-01', R01_DSB, R01_HSB, R01_NSE, R01_VEP, R01_INF, R01_INE "
                           "from RELATORIOR01"));
        l = gera();
        QVERIFY(marcado(registros(l, QStringLiteral("R01")).at(0)));
        QVERIFY(marcado(l.first()));
    }

    void semR01NoPeriodo()
    {
        // No R01 row falls in this period, but the file must still have one R01 line, with 20
        // blanks where the serial number would stand.
        const QStringList l = gera(QString(), QDate(2023, 1, 1), QDate(2023, 1, 2));
        const QStringList r01 = registros(l, QStringLiteral("R01"));
        QCOMPARE(r01.size(), 1);
        QVERIFY(r01.at(0).startsWith(QStringLiteral("R01") + QString(20, QLatin1Char(' '))));
        QCOMPARE(registros(l, QStringLiteral("R02")).size() + registros(l, QStringLiteral("R04")).size(), 0);
    }

    void gravacaoDoArquivo()
    {
        TPdvPAF paf;
        QVERIFY_THROWS_EXCEPTION(EPdvPAFException, paf.SaveToFile_RegistrosPAF(QStringLiteral("  ")));
        // Neither of these nested folders exists yet, so saving has to create the whole path.
        paf.SetPath(m_dir->filePath(QStringLiteral("nova/pasta")));
        TPdvPAFA2 &a = paf.RegistroA2.New();
        a.DT = m_dia;
        a.MEIO_PGTO = QStringLiteral("1 - DINHEIRO");
        a.TIPO_DOC = QStringLiteral("1");
        a.VL = Currency::fromDouble(-119.8);
        // The flag is set by hand here, without a database or digest, to test the writer's marking
        // by itself.
        a.RegistroValido = false;
        const QString caminho = paf.SaveToFile_RegistrosPAF(QStringLiteral("teste.txt"));
        QCOMPARE(caminho, QFileInfo(m_dir->filePath(QStringLiteral("nova/pasta/teste.txt"))).absoluteFilePath());
        const QStringList l = linhas(caminho);
        // Signing wasn't asked for, so the A2 line is the last one and no EAD line follows it.
        QCOMPARE(l.size(), 2);
        // The mark fills the means of payment and its inner blanks; the amount keeps its sign.
        QCOMPARE(l.at(1), QStringLiteral("A2202403311?-?DINHEIRO?????????????1000000-11980"));
        QCOMPARE(paf.RegistroA2.Count(), 0);
    }

    // The data module's signer signs the file; a signing that fails leaves no file behind.
    void assinaturaPeloSignatario()
    {
        TPdvPAF paf;
        paf.SetPath(m_dir->filePath(QStringLiteral("assinados")));
        paf.SetEAD(&m_ead);
        paf.Assinar = true;
        paf.RegistroU1.CNPJ = QStringLiteral("11222333000181");
        const QString caminho = paf.SaveToFile_RegistrosPAF(QStringLiteral("assinado.txt"));
        const QStringList l = linhas(caminho);
        QCOMPARE(l.size(), 2);
        QVERIFY(l.last().startsWith(QStringLiteral("EAD")));
        QVERIFY(m_ead.VerificarEADArquivo(caminho));

        TPdvEAD semChave;
        semChave.OnGetChavePrivada = [](QByteArray &c) { c.clear(); };
        paf.SetEAD(&semChave);
        // The earlier save emptied the writer, so the register is filled again before the second
        // attempt.
        paf.RegistroU1.CNPJ = QStringLiteral("11222333000181");
        QVERIFY_THROWS_EXCEPTION(PdvError, paf.SaveToFile_RegistrosPAF(QStringLiteral("falhou.txt")));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("assinados/falhou.txt"))));
    }

    // The run signs through the printer and gives the writer back its own signing after.
    void assinaturaRestauradaAposGerar()
    {
        // m_paf has been given no signer of its own, so the EAD line can only come from the
        // printer's signing. Afterwards the flag must read true again, as set here.
        m_paf.Assinar = true;
        const QStringList l = gera();
        QVERIFY(l.last().startsWith(QStringLiteral("EAD")));
        QVERIFY(m_paf.Assinar);
        m_paf.Assinar = false;
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that its meta-object code would be missing at link time.
PDV_TEST_MAIN(TstMovRegistrosPafEcf)
#include "tst_movregistrospafecf.moc"
