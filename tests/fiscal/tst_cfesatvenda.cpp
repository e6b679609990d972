// A counter sale's CF-e on a SAT station: the sale as the wrapper's models, the device's refusal leaving
// the stored sale as it was, the issued CF-e kept once as the sale's note.
#include <fiscal/cfesatvenda.h>

#include <platform/sat/satemuladorestado.h>

#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

#include <memory>

// Exercises the step from a stored sale to an issued CF-e against an emulated device. Before each
// test, init builds a new folder, database, copy of the emulator library and station INI, and
// stores sale 700, so the tests may change or delete rows freely. Tests either look at the models
// Venda builds or call Emite and then compare its result with the database and the emulator's call
// log. Replies that make the device refuse must be scripted before Emite is called.
class TstCFeSATVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_raiz;
    // Destroyed before m_raiz, whose folder holds the database file; cleanup() keeps the same
    // order.
    std::unique_ptr<FbDatabase> m_db;

    void exec(const QString &sql) { TestSupport::executaSql(*m_db, sql); }
    QString texto(const QString &sql) { return TestSupport::valorSql(*m_db, sql).toString(); }

    // Counts the logged calls whose command is EnviarDadosVenda by adding each comparison's 0 or
    // 1. Other commands, such as ConsultarSAT, do not count, and a log without "chamadas" gives 0.
    static int vendasEnviadas()
    {
        int n = 0;
        for (const QJsonValue &c : SatEmuladorEstado::le().value(QStringLiteral("chamadas")).toArray())
            n += c.toObject().value(QStringLiteral("comando")).toString() == QLatin1String("EnviarDadosVenda");
        return n;
    }

    // Builds a new emitter at each call, so a second Emite in a test can recognise an issued sale
    // by what was stored and not by anything kept in the object.
    TCFeSATVenda emissor() { return TCFeSATVenda(*m_db, {QStringLiteral("16716114000172"), QStringLiteral("11111111111111")}); }

private slots:
    void init()
    {
        m_raiz = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/cfesatvenda-XXXXXX"));
        // The roots have to be in place before TCFeSATIni::Arquivo() is asked for its path further
        // down, or the station settings would be written outside this test's folder.
        qputenv("PDV_DATA_ROOT", m_raiz->filePath(QStringLiteral("dados/")).toUtf8());
        qputenv("PDV_USER_ROOT", m_raiz->filePath(QStringLiteral("usuario/")).toUtf8());
        const QString banco = m_raiz->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        p.password = QStringLiteral("masterkey");
        m_db->attach(p);

        const QString dll = m_raiz->filePath(QStringLiteral("lib/SAT.DLL"));
        // QFile::copy does not create missing folders, so lib has to exist first.
        QDir().mkpath(QFileInfo(dll).path());
        // SAT_EMULADOR must name the emulator library. If it is unset the copy fails, and with it
        // init, so the test body is not run.
        QVERIFY(QFile::copy(qEnvironmentVariable("SAT_EMULADOR"), dll));
        TIniFile ini(TCFeSATIni::Arquivo());
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("edtCaminhoDLLSAT_Text"), dll);
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("edtCodigoAtivacao_text"), QStringLiteral("12345678"));
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("EdtAssinaturaSwHouse_Text"), QString(344, QLatin1Char('S')));
        // The same 59 is the code and model of the DOCUMENTOFISCAL row inserted below;
        // semDocumentoFiscal finds it again in the refusal message.
        ini.WriteString(QStringLiteral("CFESAT"), QStringLiteral("EdtDocFiscalCfe_Text"), QStringLiteral("59"));

        exec(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, DOF_MUN, DOF_OSF, "
                            "DOF_INE) values (59, '11222333000181', '59', '001', 0, 'N', 3550308, 'M', '123456789')"));
        // The classification is stored with dots on purpose: modelosDaVenda expects the bare
        // digits 61091000.
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_UND, PRO_CFI) values "
                            "(1, '000001', 'CAMISETA BASICA', 'T', 18, 59.90, 'UN', '6109.10.00')"));
        // Covers the fallbacks: the empty unit has to come out as "UN", and PRO_TRI 'S' as cst60
        // where the first product's 'T' gives cst00.
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_UND) values "
                            "(2, '000002', 'MEIA', 'S', 0, 10.00, '')"));
        // The total is 10.00 below the active items, 2 x 59.90 + 1 x 10.00 = 129.80, which Venda
        // has to turn into a discount. The customer's number is stored with punctuation that the
        // model must drop.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE, MOV_TOT, MOV_INC) "
                            "values (700, 1, current_date, 119.80, '123.456.789-09')"));
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                            "(1, 700, 1, 'V', 2, 59.90)"));
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                            "(2, 700, 2, 'V', 1, 10.00)"));
        // Cancelled item. Were it counted, the items would add up to 139.80 and the discount to
        // 20.00, so the expected 10.00 also guards its exclusion.
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU) values "
                            "(3, 700, 2, 'C', 1, 10.00)"));
        // The two instalments, 100 and 19.80, add up to the sale's 119.80; their forms 1 and 3
        // must become cash and credit card.
        exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_FPA, MOP_VLR) values "
                            "(700, 1, current_date, 1, 100)"));
        exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_FPA, MOP_VLR) values "
                            "(700, 2, current_date, 3, 19.80)"));
    }

    void cleanup()
    {
        // The connection goes before the folder that contains its file.
        m_db.reset();
        m_raiz.reset();
    }

    void estacao()
    {
        // Asked twice in one process with the INI removed in between, so the answer has to follow
        // the file as it is now and cannot be remembered.
        QVERIFY(TCFeSATVenda::EstacaoSAT());
        QFile::remove(TCFeSATIni::Arquivo());
        QVERIFY(!TCFeSATVenda::EstacaoSAT());
    }

    void modelosDaVenda()
    {
        const TCfeVenda v = emissor().Venda(700, true);
        QCOMPARE(v.Produtos.size(), 2);   // the cancelled item stays out
        const TCfeProduto &camiseta = v.Produtos.at(0);
        QCOMPARE(camiseta.nItem, 1);
        QCOMPARE(camiseta.PRO_CCP, QStringLiteral("000001"));
        QCOMPARE(camiseta.PRO_CFI, QStringLiteral("61091000"));
        QCOMPARE(camiseta.PRO_QTD, Currency(2));
        QCOMPARE(camiseta.ICMS_CST, cst00);
        QCOMPARE(camiseta.ICMS_ICMS, Currency(18));
        QCOMPARE(v.Produtos.at(1).ICMS_CST, cst60);
        QCOMPARE(v.Produtos.at(1).PRO_UND, QStringLiteral("UN"));
        // 2 x 59.90 + 10.00 against the sale's 119.80: the difference is the sale's discount.
        QCOMPARE(v.TotalDesconto, TestSupport::money(QStringLiteral("10.00")));
        QCOMPARE(v.CNPJCPF, QStringLiteral("12345678909"));
        QCOMPARE(v.Pagamento.size(), 2);
        QCOMPARE(v.Pagamento.at(0).Forma, mpDinheiro);
        QCOMPARE(v.Pagamento.at(1).Forma, mpCartaodeCredito);
        QCOMPARE(v.Pagamento.at(1).Valor, TestSupport::money(QStringLiteral("19.80")));
        // The second argument selects the tax code family: the same item carries cst00 when it is
        // true and csosn102 when it is false.
        QCOMPARE(emissor().Venda(700, false).Produtos.at(0).ICMS_CSOSN, csosn102);
    }

    void emiteUmaVez()
    {
        const Result<int> r = emissor().Emite(700);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // One joined string checks four columns at once. In SQL a null part makes the whole
        // concatenation null, so a column left unfilled fails the comparison too.
        QCOMPARE(texto(QStringLiteral("select NFS_MOD || '|' || NFS_STS || '|' || char_length(NFS_CHA) || '|' || NFS_TON "
                                      "from NOTAFISCAL where NFS_COD = %1").arg(r.value())),
                 QStringLiteral("59|3|44|119.80"));
        // The sale points back to its note; this link and the note's own row must carry the same
        // code.
        QCOMPARE(texto(QStringLiteral("select MOV_NTF from MOVIMENTO where MOV_COD = 700")), QString::number(r.value()));
        QVERIFY(texto(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = %1").arg(r.value()))
                    .contains(QStringLiteral("<vDescSubtot>10.00</vDescSubtot>")));
        // The device's serial number is kept with the note, as the CF-e's e-mail quotes it.
        const QRegularExpressionMatch serie = QRegularExpression(QStringLiteral("<nserieSAT>(\\d+)</nserieSAT>"))
                                                  .match(texto(QStringLiteral("select NFE_XML from NOTAFISCALNFE where NFE_NFS = %1").arg(r.value())));
        QVERIFY(serie.hasMatch());
        // The number goes through an integer, so leading zeros in the XML are not expected in the
        // column: 000123 would be stored as 123.
        QCOMPARE(texto(QStringLiteral("select NFE_NSE from NOTAFISCALNFE where NFE_NFS = %1").arg(r.value())), QString::number(serie.captured(1).toInt()));
        QCOMPARE(vendasEnviadas(), 1);
        // Again: the stored note, nothing sent.
        const Result<int> outra = emissor().Emite(700);
        // A repeated call succeeds with the first note's code, and the send count stays at 1.
        QVERIFY(outra.ok());
        QCOMPARE(outra.value(), r.value());
        QCOMPARE(vendasEnviadas(), 1);
    }

    void recusaDoDispositivo_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("mensagem");
        // Refused at the status query, before the sale is sent.
        QTest::newRow("SAT inacessível") << "ConsultarSAT" << "{sessao}|04000|sem resposta"
                                         << "Erro: SAT inacessível, tente novamente!";
        // Refused at the sending itself. The expected message differs from the text inside the
        // reply, so it is not a plain echo of what the device wrote.
        QTest::newRow("venda rejeitada") << "EnviarDadosVenda" << "{sessao}|06010|1222|Erro de validação do conteúdo.|||"
                                         << "Erro: Assinatura do Aplicativo Comercial não é válida";
    }

    void recusaDoDispositivo()
    {
        QFETCH(QString, comando);
        QFETCH(QString, resposta);
        QFETCH(QString, mensagem);
        SatEmuladorEstado::roteiro(comando, resposta);
        const Result<int> r = emissor().Emite(700);
        QVERIFY(!r.ok());
        QCOMPARE(r.message(), mensagem);
        // The database is new for this test, so a count of zero means that the refused attempt
        // left no note behind, not even a partial one.
        QCOMPARE(texto(QStringLiteral("select count(*) from NOTAFISCAL")), QStringLiteral("0"));
        // MOV_NTF is null on a sale without a note; coalesce keeps that null from wiping out the
        // joined text. The total is read along with it to show that the sale is unchanged.
        QCOMPARE(texto(QStringLiteral("select coalesce(MOV_NTF, 0) || '|' || MOV_TOT from MOVIMENTO where MOV_COD = 700")),
                 QStringLiteral("0|119.80"));
    }

    void semDocumentoFiscal()
    {
        exec(QStringLiteral("delete from DOCUMENTOFISCAL"));
        const Result<int> r = emissor().Emite(700);
        QVERIFY(!r.ok());
        QCOMPARE(r.message(), QStringLiteral("Documento fiscal do CF-e (59) não encontrado, favor verificar!"));
        // The missing document is noticed before the device is given the sale, so nothing was
        // issued that the database could not record.
        QCOMPARE(vendasEnviadas(), 0);
    }
};

PDV_TEST_MAIN(TstCFeSATVenda)
#include "tst_cfesatvenda.moc"
