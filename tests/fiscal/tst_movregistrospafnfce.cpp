// "Registros do PAF-NFC-e": the electronic-note station's register file from the database, its
// name, its signature through the installation's signer, the marks of rows changed outside the
// program, and the run in its window from the data module's entry.
#include <fiscal/paf/davdigest.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_integridadepaf.h>
#include <fiscal/paf/movregistrospafecf.h>
#include <fiscal/paf/movregistrospafecf_rules.h>
#include <fiscal/paf/movregistrospafnfce.h>
#include <fiscal/paf/movregistrospafnfce_rules.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/paf/pdvpaf.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

// Drives the PAF-NFC-e register builder against a fresh copy of the template database for each
// test. init fills one station, one branch and three products; a test then adds its rows, has
// their digests stored, generates the file and compares it by record type and column. Rows written
// by plain SQL carry no valid digest until PafIntegridade or the digest helpers store one, so a
// test that expects unmarked records must store them first.
class TstMovRegistrosPafNfce : public QObject {
    Q_OBJECT

    const QDate m_ini = QDate(2024, 3, 1);
    // The period is March 2024 with both ends given. Rows dated 2024-04-01 in the tests lie one
    // day past it and must stay out, and this last day also gives the file its name: 31/03/2024
    // becomes "31032024".
    const QDate m_fim = QDate(2024, 3, 31);

    // Declared before m_dm so that, on plain destruction too, the data module goes first and the
    // database file inside this directory is no longer in use when the directory is deleted.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrmDM> m_dm;
    // Verifies the finished files. Its two key handlers are also copied into the signer that the
    // data module gets, so signing and verifying use the same key pair.
    TPdvEAD m_ead;
    // Generated on the first init and kept for the following tests, because Qt Test runs all the
    // slots on one object and cleanup leaves this field alone. The public key is derived from it
    // on request.
    QByteArray m_privada;
    TInformacaoFilial m_filial;

    // The text goes to the database as it stands, so callers must quote their own literals.
    void sql(const QString &texto) { TestSupport::executaSql(m_dm->Conexao(), texto); }
    // The cast is to a reference, so a data module holding another kind of writer throws
    // std::bad_cast here instead of handing out a null pointer. init's factory is what makes the
    // cast succeed.
    TPdvPAF &paf() { return dynamic_cast<TPdvPAF &>(*m_dm->PdvPAF()); }
    // Changes one field of the current property row. It relies on the single row that init
    // appends; the next builder is given the same dataset, so a test sets its options before
    // generating.
    void propriedade(const char *campo, const QString &valor)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QLatin1String(campo))->SetAsString(valor);
        p.Post();
    }
    // Joins the module's transaction, writer and property row with the test's branch and a "paf"
    // folder inside the temporary directory. Without an argument the module's own signer is used.
    // A signer passed in stays owned by the caller, which must keep it alive as long as the
    // builder.
    RegistrosPafNfce builder(EadComponent *ead = nullptr)
    {
        return RegistrosPafNfce(m_dm->writeTransaction(), paf(), ead ? *ead : *m_dm->PdvEAD(), m_dm->QryPropriedade(),
                                m_filial, m_dir->filePath(QStringLiteral("paf")));
    }
    // Reads the bytes as Latin-1, one character per byte, so column positions also hold on lines
    // with accents such as "Orçamento". A file that cannot be opened gives an empty list. A line
    // break at the very end would add an empty last element, which the record list in
    // periodoVazioAssinado would show.
    static QStringList linhas(const QString &arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }
    // Keeps the file's order, so at(0) is the first record of that type. The type is a plain
    // prefix: "D2" selects one record type, while "D" takes D2, D3 and D4 together.
    static QStringList registros(const QStringList &todas, const QString &tipo)
    {
        QStringList r;
        for (const QString &l : todas)
            if (l.startsWith(tipo))
                r << l;
        return r;
    }
    // Uses a new builder for each call, so a second call in the same test sees the rows changed in
    // between. Both calls write the same file name, since the period is the same, and the lines
    // returned are those of the latest run. An empty selection leaves the stock unrestricted.
    QStringList gera(const QString &selecao = {})
    {
        RegistrosPafNfce b = builder();
        return linhas(b.MontaArquivo(m_ini, m_fim, selecao));
    }
    // Stores every DAV row's digest as the DAV records compute it.
    void digestosDav()
    {
        FbTransaction &t = m_dm->Conexao().readTransaction();
        QList<QPair<QVariant, QString>> cab, itens, alt;
        {
            // The column order is part of the digest: columns 1 to 5 go to DavDigest::Cabecalho in
            // exactly this sequence, and column 0 is only the key for the later update. Reordering
            // the select would store digests that no longer match and mark untouched rows.
            FbStatement st(t, QStringLiteral("select DAV_COD, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_TOT, DAV_INC from "
                                             "DOCUMENTOAUXILIARVENDA"));
            st.execute();
            while (st.next())
                cab << qMakePair(st.value(0),
                                 DavDigest::Cabecalho(st.value(1), st.value(2), st.value(3), st.value(4), st.value(5)));
        }
        {
            FbStatement st(t, QStringLiteral("select DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT from "
                                             "DOCUMENTOAUXILIARVENDAITENS"));
            st.execute();
            while (st.next())
                itens << qMakePair(st.value(0),
                                   DavDigest::Item(st.value(1), st.value(2), st.value(3), st.value(4), st.value(5)));
        }
        {
            // Change rows are digested from the eight columns after the key, passed as one list
            // through Texto and then Digest, where headers and items have a function of their own.
            FbStatement st(t, QStringLiteral("select D04_COD, D04_DAV, D04_DTA, D04_HRA, D04_PRO, D04_QTD, D04_PRU, "
                                             "D04_SIT, D04_TIP from RELATORIOD04"));
            st.execute();
            while (st.next())
                alt << qMakePair(st.value(0), DavDigest::Digest(DavDigest::Texto({st.value(1), st.value(2), st.value(3),
                                                                                  st.value(4), st.value(5), st.value(6),
                                                                                  st.value(7), st.value(8)})));
        }
        // The rows of all three tables are already in the lists, so the read transaction can end
        // before the updates start.
        t.commit();
        // Writes one digest per key. The four-argument arg call fills %1 to %4 in a single pass
        // and leaves %5 for the numeric key, giving for example "update RELATORIOD04 set D04_MD5 =
        // '...' where D04_COD = 1".
        const auto grava = [&](const char *tabela, const char *md5, const char *cod,
                               const QList<QPair<QVariant, QString>> &l) {
            for (const auto &[chave, valor] : l)
                TestSupport::executaSql(m_dm->Conexao(),
                                        QStringLiteral("update %1 set %2 = '%3' where %4 = %5")
                                            .arg(QLatin1String(tabela), QLatin1String(md5), valor, QLatin1String(cod))
                                            .arg(chave.toInt()));
        };
        grava("DOCUMENTOAUXILIARVENDA", "DAV_MD5", "DAV_COD", cab);
        grava("DOCUMENTOAUXILIARVENDAITENS", "DAI_MD5", "DAI_COD", itens);
        grava("RELATORIOD04", "D04_MD5", "D04_COD", alt);
    }
    // The digest of every NFC-e note as the register file checks it.
    void digestosNotas()
    {
        FbTransaction &t = m_dm->Conexao().readTransaction();
        QList<QPair<int, QString>> l;
        {
            // The left joins keep notes without a customer, like those in notasNfce; an inner join
            // would leave them without a digest and they would come out marked. The coalesce calls
            // turn a null issuer or access key into empty text and a null model into '01' before
            // the digest is computed.
            FbStatement st(t,
                           QStringLiteral("select NFS_COD, coalesce(DOF_INF, ''), NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, "
                                          "NFS_STS, CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, coalesce(NFS_CHA, ''), "
                                          "coalesce(NFS_MOD, '01') from NOTAFISCAL "
                                          "left join DOCUMENTOFISCAL on NFS_DOF = DOF_COD "
                                          "left join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC"));
            st.execute();
            while (st.next()) {
                QVariantList v;
                // Columns 1 to 12 are the digest input in select order; column 0 is the note's key
                // and stays out. A column added to the select needs this upper bound changed with
                // it.
                for (int c = 1; c <= 12; ++c)
                    v << st.value(c);
                l << qMakePair(st.value(0).toInt(), PafDigestNota::nota(v));
            }
        }
        t.commit();
        for (const auto &[cod, md5] : l)
            sql(QStringLiteral("update NOTAFISCAL set NFS_MD5 = '%1' where NFS_COD = %2").arg(md5).arg(cod));
    }

private slots:
    // The order matters: database copy, environment and factories first, then the data module that
    // uses them, then the property row, and the digests only after the branch and products exist.
    // A failed copy ends the function at QVERIFY2, before any data module is created.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/rnfce-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        // Points the program's root into the temporary directory, so what entradaDoModulo
        // generates lands there. cleanup removes the variable again.
        qputenv("PDV_PROGRAM_ROOT", m_dir->filePath(QStringLiteral("programa")).toLocal8Bit());
        if (m_privada.isEmpty())
            m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_ead.OnGetChavePrivada = [this](QByteArray &c) { c = m_privada; };
        m_ead.OnGetChavePublica = [this](QByteArray &c) { c = TPdvEAD::ChavePublicaDe(m_privada); };
        // The factories are global state. Assigning a default object first drops settings left by
        // earlier code, and both functions must be in place before TFrmDM is constructed below.
        // The signer's function captures this test object, so cleanup has to clear it.
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        f.pdvEAD = [this]() -> std::shared_ptr<EadComponent> {
            auto e = std::make_shared<TPdvEAD>();
            e->OnGetChavePrivada = m_ead.OnGetChavePrivada;
            e->OnGetChavePublica = m_ead.OnGetChavePublica;
            return e;
        };
        f.pdvPAF = [](const PafWriterSettings &) -> std::shared_ptr<PafWriterComponent> {
            return std::make_shared<TPdvPAF>();
        };
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->Conectar(m_dir->filePath(QStringLiteral("pdv.fdb")));
        // The property dataset is rebuilt in memory: closed, given the fields it lacks, created,
        // then filled with one row. Checking FindField avoids adding a field twice, and the posted
        // row is what propriedade edits afterwards.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_UPV", "PRS_UPA", "PRS_COD", "FIL_INF"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 20);
        p.CreateDataSet();
        p.Append();
        p.Post();
        propriedade("PRS_NFCE", QStringLiteral("S"));
        propriedade("PRS_UPV", QStringLiteral("S"));
        propriedade("PRS_UPA", QStringLiteral("N"));
        propriedade("PRS_COD", QStringLiteral("1"));
        propriedade("FIL_INF", QStringLiteral("11222333000181"));
        sql(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (4205407, "
                           "'FLORIANOPOLIS', 'SC') matching (MUN_COD)"));
        sql(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF, FIL_MUN) values (1, "
                           "'CONFECCAO MARE LTDA', '11222333000181', 4205407) matching (FIL_COD)"));
        m_filial = TInformacaoFilial();
        m_filial.CNPJFilial = QStringLiteral("11222333000181");
        m_filial.RazaoSocial = QStringLiteral("CONFECCAO MARE LTDA");

        // Product 10 is taxed at 7 % with both prices, product 12 is under substitution and has no
        // unit given, and product 14 is inactive. The record counts in the tests rest on this: two
        // P2 with one price switched on, two E2, and nothing for 14.
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_UND, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, "
            "PRO_QTD, PRO_SIT, PRO_DEM) values (10, '1010', 'CAMISA', 'PC', 'T', 7, 59.90, 49.90, 2.5, "
            "'A', '2024-03-31 08:00:00')"));
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_VLA, PRO_QTD, "
            "PRO_SIT, PRO_DEM) values (12, '1012', 'BONE', 'S', 0, 25, 20, 3, 'A', "
            "'2024-03-31 08:00:00')"));
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_VLR, PRO_QTD, PRO_SIT, PRO_DEM) "
            "values (14, '1014', 'MEIA VELHA', 'T', 9.9, 40, 'I', '2024-03-31 08:00:00')"));
        // The program's own digests and counts; the stock of the movement is kept apart from them.
        PafIntegridade(m_dm->writeTransaction()).Restaura();
        // Runs after the digests are stored, and produtosEstoque still expects product 10
        // unmarked. The tests therefore rely on PRO_QEM being outside the digest that decides the
        // mark.
        sql(QStringLiteral("update PRODUTO set PRO_QEM = 2.5 where PRO_COD = 10"));
    }
    // The data module goes first because its database lies in the directory deleted two steps
    // later. Resetting the factories also drops the functions that capture this object, so no
    // later data module can call into it.
    void cleanup()
    {
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        m_dir.reset();
        qunsetenv("PDV_PROGRAM_ROOT");
    }

    // A period with no sale, DAV or note: U1, the active products' P2 and E2 and the signature,
    // named after the last day, signed by the installation's key.
    void periodoVazioAssinado()
    {
        // Switched on beforehand so that the check at the end can tell a restored switch from one
        // that was simply left off.
        paf().Assinar = true;
        RegistrosPafNfce b = builder();
        QStringList passos;
        const QString caminho = b.MontaArquivo(m_ini, m_fim, QString(), [&](const QString &t) { passos << t; });
        // mLocal holds the bare file name, while the returned path is absolute; both are compared
        // because callers get either one.
        QCOMPARE(b.mLocal, QStringLiteral("Registros do PAF-NFC-e 31032024.txt"));
        QCOMPARE(
            caminho,
            QFileInfo(m_dir->filePath(QStringLiteral("paf/Registros do PAF-NFC-e 31032024.txt"))).absoluteFilePath());
        QCOMPARE(passos.first(), QStringLiteral("Atual: Registro Tipo U"));
        // The D phase is announced although the period has no DAV, so the progress texts follow
        // the phases and not the records found.
        QVERIFY(passos.contains(QStringLiteral("Atual: Registro Tipo D")));
        QCOMPARE(passos.last(), QStringLiteral("Atual: Gerando EAD"));
        QVERIFY(m_ead.VerificarEADArquivo(caminho));

        const QStringList l = linhas(caminho);
        QStringList tipos;
        for (const QString &linha : l)
            tipos << linha.left(2);
        // "EA" is the first two characters of the signature line, which must come last. The exact
        // list also proves that the inactive product gives no record and that nothing follows the
        // signature, not even an empty line.
        QCOMPARE(tipos, (QStringList{"U1", "P2", "P2", "E2", "E2", "EA"}));
        QVERIFY(l.first().startsWith(QStringLiteral("U111222333000181")));
        QVERIFY2(!l.first().contains(QLatin1Char('?')), qPrintable(l.first()));
        // The signer took the file, the writer's own switch is back for the next file.
        QVERIFY(paf().Assinar);
        // The writer is shared by all builders of this data module, so a list left filled would
        // repeat its products in the next file.
        QCOMPARE(paf().RegistroP2.Count(), 0);
    }

    // The two switches select the prices: retail PRO_VLR and wholesale PRO_VLA. Expected values
    // are 14 digits in cents, so 49.90 becomes 00000000004990. With both on, each product gives
    // its retail line and then its wholesale line; with both off there is no P2 at all.
    void precosPorConfiguracao_data()
    {
        QTest::addColumn<QString>("varejo");
        QTest::addColumn<QString>("atacado");
        QTest::addColumn<QStringList>("precos");
        QTest::newRow("nenhum") << "N"
                                << "N" << QStringList{};
        QTest::newRow("só atacado") << "N"
                                    << "S" << QStringList{"00000000004990", "00000000002000"};
        // One line per price, next to each other after sorting.
        QTest::newRow("varejo e atacado")
            << "S"
            << "S" << QStringList{"00000000005990", "00000000004990", "00000000002500", "00000000002000"};
    }
    void precosPorConfiguracao()
    {
        QFETCH(QString, varejo);
        QFETCH(QString, atacado);
        QFETCH(QStringList, precos);
        propriedade("PRS_UPV", varejo);
        propriedade("PRS_UPA", atacado);
        QStringList obtidos;
        // The price is the last field of a P2 line, so the rightmost 14 characters hold it
        // whatever comes before.
        for (const QString &p2 : registros(gera(), QStringLiteral("P2")))
            obtidos << p2.right(14);
        QCOMPARE(obtidos, precos);
    }

    // Taxed at 7 % gives T and 0700; substitution gives F and no rate; a product changed outside
    // the program carries the mark on its unit in P2 and E2; the stock keeps its three decimals.
    void produtosEstoque()
    {
        QStringList l = gera();
        QStringList p2 = registros(l, QStringLiteral("P2"));
        QStringList e2 = registros(l, QStringLiteral("E2"));
        // The widths add up to 101, the column just after the six-character unit, which therefore
        // starts at 95. In P2 the tax fields begin there; in E2 the signed quantity does.
        const int tributos = 2 + 14 + 14 + 7 + 8 + 50 + 6;
        QCOMPARE(p2.at(0).mid(95, 6), QStringLiteral("PC    "));
        QCOMPARE(p2.at(0).mid(tributos, 7), QStringLiteral("TPT0700"));
        QCOMPARE(p2.at(1).mid(95, 6), QStringLiteral("UN    "));
        QCOMPARE(p2.at(1).mid(tributos, 7), QStringLiteral("TPF0000"));
        // A sign and nine digits in thousandths: 2.5 becomes +000002500 and 3 becomes +000003000.
        QCOMPARE(e2.at(0).mid(101, 10), QStringLiteral("+000002500"));
        QCOMPARE(e2.at(1).mid(101, 10), QStringLiteral("+000003000"));
        QCOMPARE(e2.at(0).mid(111, 8), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(e2.at(0).mid(119, 8), QStringLiteral("20240331"));
        QVERIFY(registros(l, QStringLiteral("E3")).isEmpty());

        sql(QStringLiteral("update PRODUTO set PRO_NOM = 'CAMISA POLO' where PRO_COD = 10"));
        l = gera();
        p2 = registros(l, QStringLiteral("P2"));
        e2 = registros(l, QStringLiteral("E2"));
        QCOMPARE(p2.at(0).mid(95, 6), QStringLiteral("PC????"));
        QCOMPARE(e2.at(0).mid(95, 6), QStringLiteral("PC????"));
        QCOMPARE(p2.at(1).mid(95, 6), QStringLiteral("UN    "));
    }

    // The product selection narrows the stock, never the prices; only the form the selection
    // makes enters the statement.
    void selecaoDeProdutos()
    {
        const QStringList l = gera(RegistrosPafEcf::SelecaoProdutos(QStringLiteral("12")));
        QCOMPARE(registros(l, QStringLiteral("E2")).size(), 1);
        // The product code starts at column 16, after the two-character type and the 14-digit
        // CNPJ.
        QVERIFY(registros(l, QStringLiteral("E2")).at(0).mid(16, 14).startsWith(QStringLiteral("1012")));
        QCOMPARE(registros(l, QStringLiteral("P2")).size(), 2);

        // The call to gera above wrote a file of this very name. Without removing it, the check
        // below could not show that the refused selection produced none.
        QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("paf/Registros do PAF-NFC-e 31032024.txt"))));
        RegistrosPafNfce b = builder();
        // This text is not in the form SelecaoProdutos builds, so MontaArquivo must throw PdvError
        // before it writes the file.
        QVERIFY_THROWS_EXCEPTION(PdvError, b.MontaArquivo(m_ini, m_fim, QStringLiteral(" or 1=1")));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("paf/Registros do PAF-NFC-e 31032024.txt"))));
    }

    void meiosDePagamento_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("meio");
        QTest::addColumn<QString>("documento");
        QTest::newRow("dinheiro em cupom") << 1 << 1 << "1 - DINHEIRO"
                                           << "2";
        QTest::newRow("crédito") << 11 << 1 << "3 - CARTAO CREDITO"
                                 << "2";
        QTest::newRow("débito") << 21 << 1 << "4 - CARTAO DEBITO"
                                << "2";
        // Type 4 stands for a note and gives document kind "1", while type 1 gives "2" in the
        // other rows. Code 99 has no known means of payment: its name stays blank, but the record
        // is still written.
        QTest::newRow("crediário em nota") << 4 << 4 << "5 - CREDIARIO"
                                           << "1";
        QTest::newRow("fora da lista") << 99 << 1 << ""
                                       << "2";
    }
    void meiosDePagamento()
    {
        QFETCH(int, codigo);
        QFETCH(int, tipo);
        QFETCH(QString, meio);
        QFETCH(QString, documento);
        sql(QStringLiteral(
                "insert into RELATORIOA02 (A02_COD, A02_DTE, A02_FPA, A02_TIP, A02_VLR) values (1, '2024-03-10', "
                "%1, %2, -12.5)")
                .arg(codigo)
                .arg(tipo));
        // Dated one day after the period, so a single A2 record must remain. The digests are
        // restored after both inserts.
        sql(QStringLiteral("insert into RELATORIOA02 (A02_COD, A02_DTE, A02_FPA, A02_TIP, A02_VLR) values (2, "
                           "'2024-04-01', 1, 1, 7)"));
        PafIntegridade(m_dm->writeTransaction()).Restaura();
        const QStringList a2 = registros(gera(), QStringLiteral("A2"));
        QCOMPARE(a2.size(), 1);
        QCOMPARE(a2.at(0).left(10), QStringLiteral("A220240310"));
        // The name fills columns 10 to 34, padded with blanks. The document kind follows at 35 and
        // then twelve digits in cents, so -12.5 in a coupon reads "2" and "000000001250".
        QCOMPARE(a2.at(0).mid(10, 25), meio.leftJustified(25, QLatin1Char(' ')));
        // The document kind, then the amount without its sign.
        QCOMPARE(a2.at(0).mid(35, 13), documento + QStringLiteral("000000001250"));
    }

    // Pre-sale documents of the period (motive 2, not cancelled) with their items and changes;
    // an item or change edited outside the program is marked.
    void documentosAuxiliares()
    {
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA')"));
        sql(QStringLiteral(
            "update or insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA') matching (FUN_COD)"));
        // The last two placeholders stand without quotes so that the same text can take null; a
        // caller with a customer passes the quotes inside the value, as in 'CPF'.
        const char *dav = "insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FRM, DAV_SIT, "
                          "DAV_TOT, DAV_TPC, DAV_INC, DAV_FUN) values (%1, %2, %3, '%4', '%5', '%6', 84.90, %7, %8, 1)";
        sql(QString::fromLatin1(dav).arg(1).arg(2).arg(7).arg(QStringLiteral("2024-03-10"), QStringLiteral("O"),
                                                              QStringLiteral("A"), QStringLiteral("'CPF'"),
                                                              QStringLiteral("'52998224725'")));
        // No customer, cancelled, of the other motive, outside the period.
        sql(QString::fromLatin1(dav).arg(2).arg(2).arg(8).arg(QStringLiteral("2024-03-11"), QStringLiteral("C"),
                                                              QStringLiteral("A"), QStringLiteral("null"),
                                                              QStringLiteral("null")));
        sql(QString::fromLatin1(dav).arg(3).arg(2).arg(9).arg(QStringLiteral("2024-03-11"), QStringLiteral("P"),
                                                              QStringLiteral("C"), QStringLiteral("null"),
                                                              QStringLiteral("null")));
        sql(QString::fromLatin1(dav).arg(4).arg(1).arg(10).arg(QStringLiteral("2024-03-11"), QStringLiteral("P"),
                                                               QStringLiteral("A"), QStringLiteral("null"),
                                                               QStringLiteral("null")));
        sql(QString::fromLatin1(dav).arg(5).arg(2).arg(11).arg(QStringLiteral("2024-04-01"), QStringLiteral("P"),
                                                               QStringLiteral("A"), QStringLiteral("null"),
                                                               QStringLiteral("null")));
        sql(QStringLiteral(
            "insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT, "
            "DAI_DTE) values (1, 1, 10, 1, 59.90, 'A', '2024-03-10')"));
        sql(QStringLiteral(
            "insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_QTD, DAI_PRU, DAI_SIT, "
            "DAI_DTE) values (2, 1, 12, 1, 25, 'C', '2024-03-10')"));
        sql(QStringLiteral("insert into RELATORIOD04 (D04_COD, D04_DAV, D04_DTA, D04_HRA, D04_PRO, D04_QTD, D04_PRU, "
                           "D04_SIT, D04_TIP) values (1, 1, '2024-03-10', '10:00:00', 12, 1, 25, 'C', 'E')"));
        digestosDav();

        QStringList l = gera();
        const QStringList d2 = registros(l, QStringLiteral("D2"));
        QCOMPARE(d2.size(), 2);
        // The type, the CNPJ, the sequence number 7 as 13 digits and the date come first, then the
        // title in 30 characters. Form "O" prints as Orçamento and "C" as Condicional. The
        // customer's CPF closes the line, filled with zeros to 14 digits.
        QVERIFY(d2.at(0).startsWith(QStringLiteral("D211222333000181") + QStringLiteral("0000000000007")
                                    + QStringLiteral("20240310")
                                    + QStringLiteral("Orçamento").leftJustified(30, QLatin1Char(' '))));
        QVERIFY(d2.at(0).contains(QStringLiteral("MARIA")));
        QVERIFY(d2.at(0).endsWith(QStringLiteral("00052998224725")));
        QVERIFY(d2.at(1).contains(QStringLiteral("0000000000008") + QStringLiteral("20240311")
                                  + QStringLiteral("Condicional")));
        const QStringList d3 = registros(l, QStringLiteral("D3"));
        QCOMPARE(d3.size(), 2);
        // An item repeats its document's number and date, then its own position as three digits,
        // here 001, and the product code.
        QVERIFY(d3.at(0).startsWith(QStringLiteral("D30000000000007") + QStringLiteral("20240310001")
                                    + QStringLiteral("1010")));
        // Cancelled item: "S", then two decimals for quantity and price.
        QVERIFY(d3.at(1).endsWith(QStringLiteral("F0000S22")));
        QVERIFY(d3.at(0).endsWith(QStringLiteral("T0700N22")));
        const QStringList d4 = registros(l, QStringLiteral("D4"));
        QCOMPARE(d4.size(), 1);
        QVERIFY(d4.at(0).startsWith(QStringLiteral("D40000000000007")));
        for (const QString &d : registros(l, QStringLiteral("D")))
            QVERIFY2(!d.contains(QLatin1Char('?')), qPrintable(d));

        // The D2 line of this layout has no field for the mark; its items and changes have.
        sql(QStringLiteral("update DOCUMENTOAUXILIARVENDAITENS set DAI_PRU = 1 where DAI_COD = 1"));
        sql(QStringLiteral("update RELATORIOD04 set D04_QTD = 2 where D04_COD = 1"));
        l = gera();
        QVERIFY(registros(l, QStringLiteral("D4")).at(0).contains(QLatin1Char('?')));
        QVERIFY(registros(l, QStringLiteral("D3")).at(0).contains(QLatin1Char('?')));
        QVERIFY(!registros(l, QStringLiteral("D3")).at(1).contains(QLatin1Char('?')));
    }

    // NFC-e notes of the period that were sent: not typed, rejected or in a batch, nor NF-e.
    void notasNfce()
    {
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values (1, '65', '1', "
                           "'11222333000181')"));
        sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_INF) values (2, '55', '1', "
                           "'11222333000181')"));
        // Each tuple is key, fiscal document, status and date, and only notes 1 and 5 meet every
        // condition. Notes 2, 3 and 4 fail by status and 7 by date. Note 6 fails by its fiscal
        // document of model 55: its own NFS_MOD is '65' like the others, so the model is taken
        // from DOCUMENTOFISCAL.
        const QList<std::tuple<int, int, const char *, const char *>> notas{
            {1, 1, "3", "2024-03-10"}, {2, 1, "1", "2024-03-10"}, {3, 1, "2", "2024-03-10"}, {4, 1, "6", "2024-03-10"},
            {5, 1, "4", "2024-03-11"}, {6, 2, "3", "2024-03-10"}, {7, 1, "3", "2024-04-01"}};
        for (const auto &[cod, dof, sts, dte] : notas)
            sql(QStringLiteral(
                    "insert into NOTAFISCAL (NFS_COD, NFS_DOF, NFS_NRO, NFS_SER, NFS_DOP, NFS_STS, NFS_MOD, "
                    "NFS_DTE, NFS_TOP, NFS_TON, NFS_DES, NFS_ACR, NFS_CHA) values (%1, %2, %3, '1', 'S', '%4', "
                    "'65', '%5', 100, 97, 5, 2, '%6')")
                    .arg(cod)
                    .arg(dof)
                    .arg(100 + cod)
                    .arg(QLatin1String(sts), QLatin1String(dte),
                         QStringLiteral("4224031122233300018165").leftJustified(41, QLatin1Char('0'))
                             + QString::number(100 + cod)));
        digestosNotas();
        QStringList j1 = registros(gera(), QStringLiteral("J1"));
        QStringList numeros;
        for (const QString &j : j1) {
            QVERIFY2(!j.contains(QLatin1Char('?')), qPrintable(j));
            // Each note is known by the end of its access key.
            numeros << j.mid(j.indexOf(QStringLiteral("4224031122233300018165")) + 41, 3);
        }
        numeros.sort();
        QCOMPARE(numeros, (QStringList{"101", "105"}));
        // Subtotal before the discount and surcharge.
        QCOMPARE(j1.at(0).mid(24, 14), QStringLiteral("00000000010300"));

        // Changes the total without storing a new digest, so exactly one of the two listed notes
        // must be marked.
        sql(QStringLiteral("update NOTAFISCAL set NFS_TON = 90 where NFS_COD = 5"));
        j1 = registros(gera(), QStringLiteral("J1"));
        int marcados = 0;
        for (const QString &j : j1)
            marcados += j.contains(QLatin1Char('?')) ? 1 : 0;
        QCOMPARE(marcados, 1);
    }

    // A signature that fails leaves no file and the writer's switch as it was.
    void assinaturaFalha()
    {
        TPdvEAD semChave;
        // An emptied key buffer makes signing fail once the records are already built, which tests
        // that MontaArquivo cleans up on the way out of an exception.
        semChave.OnGetChavePrivada = [](QByteArray &c) { c.clear(); };
        paf().Assinar = true;
        RegistrosPafNfce b = builder(&semChave);
        QVERIFY_THROWS_EXCEPTION(PdvError, b.MontaArquivo(m_ini, m_fim, QString()));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("paf/Registros do PAF-NFC-e 31032024.txt"))));
        QVERIFY(paf().Assinar);
    }

    // The data module's entry on an electronic-note station: the PAF-NFC-e window runs, then the
    // user is told where the signed file lies.
    void entradaDoModulo()
    {
        PafAuxiliaryFile auxiliar(m_dir->filePath(QStringLiteral("ArquivoAuxiliar.aax")),
                                  m_dir->filePath(QStringLiteral("ViduRID_PAF_ECF.ini")));
        MessageRecorder rec;
        QString rotulo;
        // Queued before the call because the window blocks until it has finished. The timer fires
        // in the window's own event loop, while the label still exists; if no such window were
        // open, rotulo would stay empty and the comparison fail.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dlg = qobject_cast<TFrmMovRegistrosPAFNFCe *>(w))
                    rotulo = dlg->Label1->text();
        });
        QVERIFY(GeraRegistrosPAFECF(nullptr, *m_dm, auxiliar, QString(), m_ini, m_fim));
        QCOMPARE(rotulo, QStringLiteral("Gerando arquivo dos registros do PAF-NFC-e"));
        // The entry writes to the station's PAF directory and not to the builder's "paf" folder.
        // The name is appended directly, so the directory text must end with a separator.
        const QString arquivo = QDir::fromNativeSeparators(PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance()))
                                + QStringLiteral("Registros do PAF-NFC-e 31032024.txt");
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso em\r")
                                          + QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath())});
        QVERIFY(m_ead.VerificarEADArquivo(arquivo));
        QCOMPARE(m_dm->pInfFilial()->CNPJFilial.trimmed(), QStringLiteral("11222333000181"));
    }

    // The window itself: the phase texts on the status label, the gauge full, closed with OK.
    void janela()
    {
        RegistrosPafNfce b = builder();
        TFrmMovRegistrosPAFNFCe dlg(nullptr, b, m_ini, m_fim, QString());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Aguarde..."));
        QCOMPARE(dlg.LblStatus->text(), QStringLiteral("Atual: Iniciando "));
        // Nobody presses a button here: the window starts the generation by itself and closes with
        // Accepted when it is done, so exec returns without a helper timer.
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.LblStatus->text(), QStringLiteral("Atual: Gerando EAD"));
        QCOMPARE(dlg.Gauge->value(), dlg.Gauge->maximum());
        QCOMPARE(dlg.mLocal, QStringLiteral("Registros do PAF-NFC-e 31032024.txt"));
        // Falha tells whether the generation failed, so the window's outcome is checked apart from
        // its return code.
        QVERIFY(!dlg.Falha());
    }
};

// Supplies the program's entry point for the class. The .moc include must follow the class
// definition, since a Q_OBJECT class declared in a source file needs its meta-object code there.
PDV_TEST_MAIN(TstMovRegistrosPafNfce)
#include "tst_movregistrospafnfce.moc"
