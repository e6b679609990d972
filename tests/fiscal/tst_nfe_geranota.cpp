// The note header of a stored sale: series numbering (local and through the cloud), refusals,
// the header columns, the note CFOP and the price factor, over one fixture sale.
#include <cloud/webservicenuvem.h>
#include <fiscal/notas/documentofiscal.h>
#include <fiscal/notas/nfe_geranota.h>
#include <fiscal/notas/notavendapendente.h>

#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>

#include <functional>
#include <tests/support/testmain.h>

namespace {

// Series codes of the fixture.
constexpr int kSerieNfe = 1;      // model 55, numbered locally
// With 41 as the last number, the next note of this series is 42, which numeracaoLocal() checks.
constexpr int kSerieNfce = 2;     // model 65, numbered locally, last number 41
// Its notes take the number that the caller puts in NumNF, not the next one of the series.
constexpr int kSerieManual = 3;   // model 02
constexpr int kSerieNuvem = 4;    // model 65, numbered by the cloud
// The same code stands as a plain 9 in several SQL texts, among them those of ajusta() and
// venda(); a change here has to reach them too.
constexpr int kVenda = 9;

// Builds the SOAP reply that the stub server gives back. The error text goes in unescaped, so it
// must hold no markup characters.
QByteArray respostaNuvem(int numero, const QString &erro)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<GetAzureDocumentoFiscalResponse xmlns=\"http://tempuri.org/\"><GetAzureDocumentoFiscalResult>"
                          "<numeroatual>%1</numeroatual><erro>%2</erro></GetAzureDocumentoFiscalResult>"
                          "</GetAzureDocumentoFiscalResponse></soap:Body></soap:Envelope>")
        .arg(numero)
        .arg(erro)
        .toUtf8();
}

} // namespace

// Each test starts from the fixture that init() builds: one shop in São Paulo, one customer in Rio
// and sale 9. A test changes that fixture first, then opens a transaction, runs the generator in
// it and reads the stored note back. Where the note is not committed, it is read through the
// transaction that wrote it, because no other one could see it. Helpers such as venda() and
// ajusta() overwrite columns of the same rows, so the order of their calls matters.
class TstNfeGeraNota : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed before the directory that holds its file.
    std::unique_ptr<FbDatabase> m_db;

    // Takes the database and not a test's open transaction, so its changes are separate from
    // whatever that transaction does.
    void sql(const QString &texto, const QVariantList &params = {}) { TestSupport::executaSql(*m_db, texto, params); }
    // First column of the first row. Without a row it gives an invalid QVariant, which toInt()
    // turns into 0, so a comparison with 0 cannot tell a missing row from a stored zero.
    QVariant valor(FbTransaction &t, const QString &texto)
    {
        FbStatement st(t, texto);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    // `texto` read in a transaction of its own, so it sees every commit.
    QVariant valor(const QString &texto)
    {
        FbTransaction t(*m_db);
        return valor(t, texto);
    }
    // An int goes into PRP_INT and anything else into PRP_CHA, with the other column set to null.
    // Matching on PRP_COD makes a second call replace the first, so a test can override what
    // init() has set.
    void propriedade(const char *chave, const QVariant &v)
    {
        // The C++ type decides and not the look of the value: 1 is stored as a number, the QString
        // "1" as text.
        const bool inteiro = v.typeId() == QMetaType::Int;
        sql(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT, PRP_CHA) values (?, ?, ?) matching (PRP_COD)"),
            {QLatin1String(chave), inteiro ? v : QVariant(), inteiro ? QVariant() : v});
    }
    // Applies "TABLE.COLUMN=value" settings of a table row to the fixture (text values quoted by
    // the engine as parameters).
    void ajusta(const QStringList &ajustes)
    {
        for (const QString &a : ajustes) {
            // Splits at the first dot and the first equals sign. MOVIMENTO.MOV_DES=30 becomes
            // table MOVIMENTO, column MOV_DES and value 30.
            const qsizetype ponto = a.indexOf(QLatin1Char('.'));
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            const QString tabela = a.left(ponto);
            const QString coluna = a.mid(ponto + 1, igual - ponto - 1);
            const QString v = a.mid(igual + 1);
            // Properties are rows and not columns, so they go through propriedade(). A value that
            // reads as an integer is stored as a number; one that must be text made of digits has
            // to call propriedade() directly.
            if (tabela == QLatin1String("PROPRIEDADE")) {
                bool ok = false;
                const int n = v.toInt(&ok);
                propriedade(qPrintable(coluna), ok ? QVariant(n) : QVariant(v));
                continue;
            }
            // Says which row of a table the setting applies to. A table that is not listed would
            // leave the where clause empty, so a new one needs an entry. DOCUMENTOFISCAL covers
            // series 1 and 2, so a setting holds for either model.
            static const QHash<QString, QString> chaves = {
                {QStringLiteral("MOVIMENTO"), QStringLiteral("MOV_COD = 9")},
                {QStringLiteral("CLIENTE"), QStringLiteral("CLI_INF = '12345678909'")},
                {QStringLiteral("MUNICIPIO"), QStringLiteral("MUN_COD = 3304557")},
                {QStringLiteral("OPERACAOCOMERCIAL"), QStringLiteral("OPC_COD = 1")},
                {QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("DOF_COD in (1, 2)")},
            };
            // Table and column are put into the text because SQL takes no parameters for names;
            // the value stays a parameter, with the mark <null> turned into a real null.
            sql(QStringLiteral("update %1 set %2 = ? where %3").arg(tabela, coluna, chaves.value(tabela)),
                {v == QLatin1String("<null>") ? QVariant() : QVariant(v)});
        }
    }
    // List prices are stored as 0, so the amounts a test expects come from the prices of the sale
    // items. The defaults are a product with PRO_TRI T and a rate of 18.
    void produto(int codigo, const QString &nome, const QString &tri = QStringLiteral("T"), int icms = 18)
    {
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_ORI, PRO_TRI, PRO_ICM, PRO_UND, PRO_VLR, "
                           "PRO_VLA) values (?, ?, ?, '0', ?, ?, 'UN', 0, 0)"),
            {codigo, QString::number(codigo), nome, tri, icms});
    }
    // Both flags MOI_PDP and MOI_PMO start as N; rateioPromocional() changes the first afterwards.
    // The last argument lets porItem() add items to a second movement.
    void item(int codigo, int produtoItem, double quantidade, double preco, const QString &situacao = QStringLiteral("S"),
              int movimento = kVenda)
    {
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_DTE, "
                           "MOI_PDP, MOI_PMO) values (?, ?, ?, ?, ?, ?, ?, 'N', 'N')"),
            {codigo, movimento, produtoItem, situacao, quantidade, preco, QDate(2024, 3, 5)});
    }
    // The fixture sale without surcharge or discount, made of `itens` (product, quantity, price).
    void venda(const QList<QVariantList> &itens)
    {
        // Removes the items of all movements, not just those of sale 9, so items of another
        // movement have to be added after this call.
        sql(QStringLiteral("delete from MOVIMENTOITENS"));
        double total = 0;
        int codigo = 1;
        for (const QVariantList &i : itens) {
            // Item codes start again at 1 and follow the order of the list, which is why tests can
            // expect them in NFI_MOI.
            item(codigo++, i.at(0).toInt(), i.at(1).toDouble(), i.at(2).toDouble());
            total += i.at(1).toDouble() * i.at(2).toDouble();
        }
        // Sets surcharge and discount back to 0, so a test that needs one has to set it after
        // venda(). Both totals get the sum of quantity times price: 3 x 10 and 1 x 20 give 50.
        sql(QStringLiteral("update MOVIMENTO set MOV_TOP = ?, MOV_TOT = ?, MOV_ACR = 0, MOV_DES = 0 where MOV_COD = 9"),
            {total, total});
    }
    // Fills the fields that a caller sets before generating; tests then change single ones. The
    // issue date is fixed to the day of the sale, so nothing depends on the clock. Without a cloud
    // service the default is enough for the locally numbered series.
    TGeraNota gerador(int serie, dodedadorezevSoap *nuvem = nullptr)
    {
        TGeraNota g(nuvem);
        g.DocFiscal = QString::number(serie);
        g.Movimento = QString::number(kVenda);
        g.Origem = TOrigem::ToVenda;
        g.Emissao = QDate(2024, 3, 5);
        g.Saida = QDate(2024, 3, 5);
        g.Hora = QStringLiteral("09:05");
        return g;
    }

    // Each row of `select` as "a|b|c" (null as <null>, amounts without trailing zeros).
    QStringList linhas(FbTransaction &t, const QString &select, const QVariantList &params = {})
    {
        // Turns rows into short texts, so that a test can compare a whole result with one list of
        // literals.
        FbStatement st(t, select);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        QStringList r;
        while (st.next()) {
            QStringList campos;
            for (int i = 0; i < st.columnCount(); ++i) {
                const QVariant x = st.value(i);
                // Tested before the type, so that a null amount shows as <null> and not as 0.
                if (x.isNull())
                    campos << QStringLiteral("<null>");
                else if (x.typeId() == qMetaTypeId<Currency>())
                    campos << QString::number(x.value<Currency>().toDouble());
                else {
                    QString texto = x.toString();
                    // Firebird pads CHAR columns with blanks up to their length. They are cut at
                    // the end only; a blank at the start stays and counts in a comparison.
                    while (texto.endsWith(QLatin1Char(' ')))
                        texto.chop(1);
                    campos << texto;
                }
            }
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }
    // Ordered by NFI_COD, so the last element is the last line of the note, where the rounding
    // rests are expected.
    QStringList itensNota(FbTransaction &t, int nota, const QString &colunas)
    {
        return linhas(t, QStringLiteral("select %1 from NOTAFISCALITENS where NFI_NFS = ? order by NFI_COD").arg(colunas),
                      {nota});
    }
    // A note that does not exist gives an empty text, which then fails the comparison.
    QString cabecalhoNota(FbTransaction &t, int nota, const QString &colunas)
    {
        return linhas(t, QStringLiteral("select %1 from NOTAFISCAL where NFS_COD = ?").arg(colunas), {nota}).value(0);
    }
    // Applies ajuste after the defaults of gerador(), so it can override any of them. An empty
    // function is skipped, since calling one would throw. No cloud service is passed, so this
    // serves the locally numbered series.
    Result<int> gera(FbTransaction &t, int serie, const std::function<void(TGeraNota &)> &ajuste = {})
    {
        TGeraNota g = gerador(serie);
        if (ajuste)
            ajuste(g);
        return g.GeraNota(t);
    }
    // The normal-regime issuer in São Paulo selling to a contributor in Rio, no rule for the
    // product's tax class yet.
    void contribuinteNoRio()
    {
        // The regime letter applies to series 1 and 2, and CLI_ICM=S makes the customer a
        // contributor.
        ajusta({QStringLiteral("DOCUMENTOFISCAL.DOF_OSF=N"), QStringLiteral("CLIENTE.CLI_ICM=S")});
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_ICM, EST_FCP) values ('RJ', 'RIO', 20, 2)"));
        // The SP row already exists from init(), so it is updated, while RJ has to be inserted.
        sql(QStringLiteral("update ESTADO set EST_ICM = 18 where EST_SIG = 'SP'"));
        sql(QStringLiteral("insert into TRIBUTACAO (TPC_COD, TPC_DES) values (1, 'NORMAL')"));
        // Reaches only the products that exist at this moment; one created later needs its tax
        // class set by the test, as suframa() does.
        sql(QStringLiteral("update PRODUTO set PRO_TPC = 1"));
    }

private slots:
    // Runs before each slot and before each data row, so every row starts from a new copy of the
    // template with the same fixture.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/geranota-XXXXXX"));
        const QString banco = m_dir->filePath(QStringLiteral("pdv.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = banco;
        m_db->attach(p);

        // A shop in São Paulo; its customer in Rio, a non-contributor with an address.
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP')"));
        // The customer lives in another state than the shop, so the plain case is an interstate
        // sale. Tests of an in-state sale, an export or a free-trade buyer change this row.
        sql(QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_SFM) values (3304557, 'RIO', 'RJ', 'N')"));
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_VPI) values ('SP', 'SAO PAULO', 'N')"));
        // Each list holds series code, model, last number and DOF_AZU, in the order of the ?
        // marks. All four series belong to the shop's municipality and start in regime E.
        for (const QVariantList &s : QList<QVariantList>{{kSerieNfe, "55", 0, "N"},
                                                          {kSerieNfce, "65", 41, "N"},
                                                          {kSerieManual, "02", 0, "N"},
                                                          {kSerieNuvem, "65", 7, ""}})
            sql(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, "
                               "DOF_MUN, DOF_OSF) values (?, '11222333000181', ?, '1', ?, ?, 3550308, 'E')"),
                s);
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'ANA')"));
        sql(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_ICM, CLI_ICF, CLI_EEN, CLI_ENU, "
                           "CLI_EPA) values ('CPF', '12345678909', 'MARIA SILVA', 3304557, 'N', '1', 'RUA A', 10, 1058)"));
        // One operation with three CFOPs: 5102 for the shop's own state, 6102 for another state
        // and 7102 for abroad. The cabecalho rows show each of them chosen.
        sql(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_CFO, OPC_CFF, OPC_CFX, OPC_ICM) "
                           "values (1, 'VENDA', '5102', '6102', '7102', 'S')"));
        // 200 of goods, 10 of surcharge and 30 of discount leave the total of 180. These amounts
        // give the price factor 1 + (10 - 30) / 200 = 0.9.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TPC, MOV_INC, "
                           "MOV_TOP, MOV_ACR, MOV_DES, MOV_TOT) values (9, 1, 'S', ?, 1, 'CPF', '12345678909', 200, 10, "
                           "30, 180)"),
            {QDate(2024, 3, 5)});
        // Names the commercial operation used for sales, code 1 above; semOperacao() sets it to 0
        // to get the refusal.
        propriedade("PRS_OPV", 1);
        // With the text 1 the surcharge and the discount go into the unit prices. Tests that want
        // them in columns of their own set it to 0.
        propriedade("PRS_DAN", QStringLiteral("1"));
        // Two pieces of one shirt at 100,00.
        produto(1, QStringLiteral("CAMISA"));
        // Two at 100 match the 200 stored in the sale; tests that call venda() replace this item
        // and the totals together.
        item(1, 1, 2, 100);
    }
    // Closes the database before its directory is deleted. It also runs after a failed check, so
    // the next row finds both pointers empty.
    void cleanup()
    {
        m_db.reset();
        m_dir.reset();
    }

    // Local numbering by the trigger, the model-02 number as typed, and the trigger's refusal of
    // a number already used.
    void numeracaoLocal()
    {
        // Records through all three parts; the last check of the slot expects that none of them
        // showed a message, not even the refused one.
        MessageRecorder rec;
        {
            FbTransaction t(*m_db);
            TGeraNota g = gerador(kSerieNfce);
            const Result<int> r = g.GeraNota(t);
            QVERIFY2(r.ok(), qPrintable(r.message()));
            // 41 was the last number, so the note gets 42 although the generator was given none.
            QCOMPARE(valor(t, QStringLiteral("select NFS_NRO from NOTAFISCAL where NFS_COD = %1").arg(r.value())).toInt(), 42);
            QCOMPARE(g.ModNotaGerada(), QStringLiteral("65"));
        }
        {
            FbTransaction t(*m_db);
            TGeraNota g = gerador(kSerieManual);
            g.NumNF = 123;
            // An origin other than the sale used by gerador(); it is stored as -1, which the check
            // below reads together with the number.
            g.Origem = TOrigem::ToCupomFiscal;
            const Result<int> r = g.GeraNota(t);
            QVERIFY2(r.ok(), qPrintable(r.message()));
            QCOMPARE(valor(t, QStringLiteral("select NFS_NRO || '|' || NFS_ORI from NOTAFISCAL where NFS_COD = %1")
                                  .arg(r.value()))
                         .toString(),
                     QStringLiteral("123|-1"));
            // The typed number also becomes the last one of the series, which stood at 0.
            QCOMPARE(valor(t, QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 3")).toInt(), 123);
            // Must be committed: the update that follows runs outside this transaction, and the
            // next attempt has to meet the number as already used.
            t.commit();
        }
        // The same number again on another sale: the trigger refuses it.
        sql(QStringLiteral("update NOTAFISCAL set NFS_MOV = null"));
        // The update just above detached the stored note from the sale. Otherwise the refusal for
        // a sale that already has a note could come first, and the repeated number would not be
        // tested.
        FbTransaction t(*m_db);
        TGeraNota g = gerador(kSerieManual);
        g.NumNF = 123;
        // This refusal is raised by the database, so it arrives as an exception and not as a
        // Result with a message.
        try {
            (void)g.GeraNota(t);
            QFAIL("the repeated number was accepted");
        } catch (const std::exception &e) {
            QVERIFY2(errorText(e).contains(QStringLiteral("Número da Nota Fiscal já Cadastrado!")), qPrintable(errorText(e)));
        }
        QVERIFY(rec.texts().isEmpty());
    }

    // The cloud numbering: the number the service answers is the next note's; an error keeps the
    // series as it was and writes no note; the token and contract travel in the request.
    void numeracaoNuvem_data()
    {
        // In nro, 0 stands for no note at all. The column nra is compared only in the row where
        // the service reports an error.
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<int>("nra");
        QTest::addColumn<int>("nro");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("número 1") << 1 << "" << 0 << 1 << "";
        QTest::newRow("número 50") << 50 << "" << 49 << 50 << "";
        // The reply carries 50 next to the error; the number must be ignored and the series stay
        // at 7.
        QTest::newRow("erro do serviço") << 50 << "Contrato inativo" << 7 << 0
                                         << "Falha ao obter o número atual do documento fiscal no Azure!\rContrato inativo";
    }
    void numeracaoNuvem()
    {
        QFETCH(int, numero);
        QFETCH(QString, erro);
        QFETCH(int, nra);
        QFETCH(int, nro);
        QFETCH(QString, mensagem);
        // Token and contract come from the environment and have to be set before the service is
        // called. The request body is searched for both below.
        qputenv("PDV_CLOUD_TOKEN", "tok-123");
        qputenv("PDV_CONTRATO", "C-77");
        StubServer servidor;
        // The handler refers to numero and erro of this slot, which are declared earlier and so
        // outlive the server.
        servidor.route("POST", "/servico.asmx", [&](const StubServer::Request &) {
            return StubServer::Response::xml(respostaNuvem(numero, erro));
        });
        QVERIFY(servidor.start());
        WebServiceNuvemConfig cfg;
        cfg.url = QString::fromUtf8(servidor.url("/servico.asmx"));
        cfg.timeoutMs = 10000;
        TWebServiceNuvem nuvem(cfg);
        MessageRecorder rec;

        FbTransaction t(*m_db);
        // The generator gets a plain pointer to the service; nuvem is declared first and is still
        // alive when g is destroyed.
        TGeraNota g = gerador(kSerieNuvem, &nuvem);
        const Result<int> r = g.GeraNota(t);
        QCOMPARE(r.ok(), nro != 0);
        // After a note the series holds that note's number; after an error it keeps what it had.
        // With a reply of 50, both the series and the note end at 50.
        QCOMPARE(valor(t, QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 4")).toInt(),
                 nro ? nro : nra);
        QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), nro ? 1 : 0);
        if (nro)
            QCOMPARE(valor(t, QStringLiteral("select NFS_NRO from NOTAFISCAL")).toInt(), nro);
        // Exactly one message on error and none on success. The \r between heading and cause
        // belongs to the expected text.
        QCOMPARE(rec.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        // value(0) gives an empty request if none arrived, so the checks below fail instead of
        // reading out of range.
        const QByteArray pedido = servidor.requests().value(0).body;
        QVERIFY(pedido.contains("<token>tok-123</token>"));
        QVERIFY(pedido.contains("<contrato>C-77</contrato>"));
        QVERIFY(pedido.contains("<inscricao>11222333000181</inscricao>"));
        // The series' last number, 7, goes out with the request.
        QVERIFY(pedido.contains("<numeroatual>7</numeroatual>"));
        // Environment variables belong to the whole process and would otherwise still be set for
        // the tests that follow.
        qunsetenv("PDV_CLOUD_TOKEN");
        qunsetenv("PDV_CONTRATO");
    }

    // A series numbered locally never calls the service; a cloud series without a reachable
    // service refuses with the failure's text.
    void numeracaoSemServico()
    {
        MessageRecorder rec;
        FbTransaction t(*m_db);
        TDocumentoFiscal local(t, nullptr);
        local.CodigoDocumento = kSerieNfce;
        // No service is passed and the call still succeeds: a locally numbered series does not
        // need one.
        QVERIFY(local.AtualizaNumeroAtual());
        TDocumentoFiscal nuvem(t, nullptr);
        nuvem.CodigoDocumento = kSerieNuvem;
        // A cloud series without any service object answers false and does not throw.
        QVERIFY(!nuvem.AtualizaNumeroAtual());
        WebServiceNuvemConfig cfg;
        // Port 1 of the local machine, where no service is expected to listen, stands for a
        // service that cannot be reached. The timeout limits the wait in any case.
        cfg.url = QStringLiteral("http://127.0.0.1:1/servico.asmx");
        cfg.timeoutMs = 2000;
        TWebServiceNuvem inalcancavel(cfg);
        TDocumentoFiscal fora(t, &inalcancavel);
        fora.CodigoDocumento = kSerieNuvem;
        QVERIFY(!fora.AtualizaNumeroAtual());
        // One message for each of the two failures; the local series added none.
        QCOMPARE(rec.texts().size(), 2);
        for (const QString &m : rec.texts())
            QVERIFY2(m.startsWith(QStringLiteral("Falha ao obter o número atual do documento fiscal!\r")), qPrintable(m));
        // Neither failure moved the last number of the series.
        QCOMPARE(valor(t, QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 4")).toInt(), 7);
    }

    // A sale stored awaiting its note: listed, issued once from the list, then refused to the
    // same till's stale list and to another till whose transaction began before the issue.
    void vendaSemNota()
    {
        MessageRecorder rec;
        // The pending row ties the sale to the series its note is to be issued in. Everything else
        // the list shows is read from the fixture.
        sql(QStringLiteral("insert into NOTAVENDAPENDENTE (NVP_MOV, NVP_DOF) values (?, ?)"), {kVenda, kSerieNfce});
        const QList<VendaSemNota> lista = NotaVendaPendente::Lista(*m_db);
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.first().movimento, kVenda);
        QCOMPARE(lista.first().docFiscal, kSerieNfce);
        QCOMPARE(lista.first().modelo, QStringLiteral("65"));
        // The total is what the customer owes, 180 after surcharge and discount, not the 200 of
        // goods.
        QCOMPARE(lista.first().total, Currency(180));
        QCOMPARE(lista.first().cliente, QStringLiteral("MARIA SILVA"));

        // A second attachment to the same file plays the other till.
        FbDatabase outro;
        FbConnectParams p;
        p.database = m_dir->filePath(QStringLiteral("pdv.fdb"));
        outro.attach(p);
        FbTransaction atrasada(outro);
        // Reads the pending row in the late transaction before the note is issued, so that its
        // view dates from before the issue.
        QCOMPARE(valor(atrasada, QStringLiteral("select count(*) from NOTAVENDAPENDENTE")).toInt(), 1);

        // No cloud service is needed, as the pending row names a series numbered locally.
        const Result<QString> nota = NotaVendaPendente::Emite(*m_db, kVenda, nullptr);
        QVERIFY2(nota.ok(), qPrintable(nota.message()));
        QVERIFY(NotaVendaPendente::Lista(*m_db).isEmpty());
        // This overload of valor() opens a new transaction, so it shows that the removal of the
        // pending row was committed.
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAVENDAPENDENTE")).toInt(), 0);
        // The second issue finds the sale already settled and answers with a failed Result; a
        // generator error would carry another text.
        const Result<QString> deNovo = NotaVendaPendente::Emite(*m_db, kVenda, nullptr);
        QVERIFY(!deNovo.ok());
        QCOMPARE(deNovo.message(), QStringLiteral("A nota fiscal da venda 9 já foi emitida em outro caixa."));

        // The other till still reads the sale as pending; its note meets the issued one's and lands nowhere.
        bool recusada = false;
        // The conflict may surface as a failed Result or as a database exception, and the test
        // accepts both: what counts is that no second note results.
        try {
            TGeraNota g = gerador(kSerieNfce);
            recusada = !g.GeraNota(atrasada).ok();
        } catch (const std::exception &) {
            // A refusal by exception counts as one.
            recusada = true;
        }
        QVERIFY(recusada);
        // Ends the stale view and lets go of whatever the refused attempt had touched, before the
        // same till tries again.
        atrasada.rollback();
        TGeraNota g = gerador(kSerieNfce);
        // In a transaction of its own the other till now sees the issued note, so it is refused in
        // the regular way: an empty code and one message.
        QCOMPARE(g.GeraNotaFiscal(outro), QString());
        // The recorder has lived since the start of the slot, so a single entry also shows that
        // the refusal by Emite was only returned, not shown.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Esta venda já possui Nota Fiscal gerada, favor verificar! ")});
        QCOMPARE(valor(QStringLiteral("select count(*) from NOTAFISCAL where NFS_MOV = %1").arg(kVenda)).toInt(), 1);
        // The note left is the one that the first Emite returned, not one of the later attempts.
        QCOMPARE(valor(QStringLiteral("select NFS_COD from NOTAFISCAL")).toString(), nota.value());
    }

    void recusas()
    {
        MessageRecorder rec;
        FbTransaction t(*m_db);
        TGeraNota primeira = gerador(kSerieNfe);
        const Result<int> r1 = primeira.GeraNota(t);
        QVERIFY2(r1.ok(), qPrintable(r1.message()));

        TGeraNota segunda = gerador(kSerieNfe);
        // Uses the same transaction as the first note, so the refusal does not depend on a commit.
        const Result<int> r2 = segunda.GeraNota(t);
        QVERIFY(!r2.ok());
        // GeraNota() returns its refusal and shows nothing, as the empty recorder confirms at the
        // end. GeraNotaFiscal() is the one that tells the user.
        QCOMPARE(r2.message(), QStringLiteral("Esta venda já possui Nota Fiscal gerada, favor verificar! "));
        QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 1);

        // Referring to the first note: a second one, outside the sale, with the reference CFOP.
        TGeraNota referida = gerador(kSerieNfe);
        // Giving the code of an existing note makes the new one refer to it, which lifts the
        // one-note-per-sale refusal. The buyer is named in the fields below.
        referida.NFS_NFS = r1.value();
        referida.CLI_TPC = QStringLiteral("CPF");
        referida.CLI_INC = QStringLiteral("12345678909");
        // Moves the customer into the shop's state, so the reference CFOP starts with 5. The buyer
        // from Rio in cabecalho_data() gets 6929.
        sql(QStringLiteral("update MUNICIPIO set MUN_EST = 'SP' where MUN_COD = 3304557"));
        const Result<int> r3 = referida.GeraNota(t);
        QVERIFY2(r3.ok(), qPrintable(r3.message()));
        // In SQL a null makes the whole concatenation null, so the missing sale is shown as -1.
        // This note is stored without a sale, although it was generated from one.
        QCOMPARE(valor(t, QStringLiteral("select coalesce(NFS_MOV, -1) || '|' || NFS_CFO || '|' || NFS_NFS from "
                                         "NOTAFISCAL where NFS_COD = %1").arg(r3.value())).toString(),
                 QStringLiteral("-1|5929|%1").arg(r1.value()));
        // Exactly one reference row, numbered 1, goes with the new note.
        QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCALREF where NFR_NFS = %1 and NFR_COD = 1")
                              .arg(r3.value())).toInt(), 1);
        QVERIFY(rec.texts().isEmpty());
    }

    void semOperacao()
    {
        // Replaces the 1 set by init(), so no operation can be found for the sale.
        propriedade("PRS_OPV", 0);
        FbTransaction t(*m_db);
        TGeraNota g = gerador(kSerieNfe);
        const Result<int> r = g.GeraNota(t);
        QVERIFY(!r.ok());
        // The refusal comes back in the Result before any header is written, as the count of 0
        // shows.
        QCOMPARE(r.message(), QStringLiteral("Operação comercial não definida para venda!\r\nNão foi possível gerar a nota fiscal."));
        QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 0);
    }

    // The header columns and the note CFOP: one fixture sale, settings varied per row; the
    // column list is read back as "name=value" (null as <null>).
    void cabecalho_data()
    {
        QTest::addColumn<int>("serie");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QString>("propriedades"); // Hora|Indicador|Transportador
        QTest::addColumn<QStringList>("esperado");
        // The regime letter becomes a number: E is 1, S is 2 and N is 3 in the rows below. The
        // hour is stored without its colon, 09:05 as 0905.
        QTest::newRow("regime E") << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=E"} << "09:05|0|0"
                                  << QStringList{"NFS_REG=1", "NFS_HRS=0905", "NFS_IPC=1", "NFS_MOD=55"};
        QTest::newRow("regime S") << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=S"} << "09:05|0|0"
                                  << QStringList{"NFS_REG=2"};
        QTest::newRow("regime N") << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N"} << "09:05|0|0"
                                  << QStringList{"NFS_REG=3"};
        // The indicator is translated before it is stored: 3 becomes 9, while the 0 of the other
        // rows becomes 1.
        QTest::newRow("indicador 3") << kSerieNfe << QStringList{} << "18:40|3|0"
                                     << QStringList{"NFS_IPC=9", "NFS_HRS=1840"};
        // A street of a single character counts as no address: all address columns stay null,
        // except NFS_EPA, which gets 1 instead of the customer's 1058.
        QTest::newRow("endereço de um caractere")
            << kSerieNfe << QStringList{"CLIENTE.CLI_EEN=R"} << "09:05|0|0"
            << QStringList{"NFS_EEN=<null>", "NFS_ENU=<null>", "NFS_ECP=<null>", "NFS_EMU=<null>", "NFS_EPA=1"};
        QTest::newRow("endereço da entrega") << kSerieNfe << QStringList{} << "09:05|0|0"
                                             << QStringList{"NFS_EEN=RUA A", "NFS_ENU=10", "NFS_EPA=1058"};
        // The carrier has a municipality but no street, so its name and state are stored and its
        // address is null.
        QTest::newRow("transportador sem endereço")
            << kSerieNfe << QStringList{} << "09:05|0|5"
            << QStringList{"NFS_TEN=<null>", "NFS_TNM=TRANSPORTES NORTE", "NFS_FPC=1", "NFS_TUF=SP"};
        // The freight setting is stored even when no carrier is given.
        QTest::newRow("sem transportador") << kSerieNfe << QStringList{} << "09:05|0|0"
                                           << QStringList{"NFS_TNM=<null>", "NFS_TEN=<null>", "NFS_FPC=1"};
        // The sale does name a customer, but this NFC-e goes out without a recipient, and its CFOP
        // is the in-state 5102 although that customer lives in Rio.
        QTest::newRow("NFC-e sem destinatário")
            << kSerieNfce << QStringList{} << "09:05|0|0" << QStringList{"NFS_INC=<null>", "NFS_CFO=5102"};
        // With PRS_CFC at T the plain 6102 turns into 6108 for a non-contributor of another state.
        // The next row gets the same with S and a CPF; without the property the code stays 6102.
        QTest::newRow("não contribuinte de outro estado, PRS_CFC T")
            << kSerieNfe << QStringList{"PROPRIEDADE.PRS_CFC=T"} << "09:05|0|0" << QStringList{"NFS_CFO=6108"};
        QTest::newRow("PRS_CFC S e CPF") << kSerieNfe << QStringList{"PROPRIEDADE.PRS_CFC=S"} << "09:05|0|0"
                                         << QStringList{"NFS_CFO=6108"};
        // Without a customer there is no other state to compare with, so the in-state code is
        // used.
        QTest::newRow("venda sem cliente") << kSerieNfe << QStringList{"MOVIMENTO.MOV_INC=<null>"} << "09:05|0|0"
                                           << QStringList{"NFS_CFO=5102", "NFS_INC=<null>"};
        QTest::newRow("sem PRS_CFC") << kSerieNfe << QStringList{} << "09:05|0|0" << QStringList{"NFS_CFO=6102"};
        // Three settings work together here: the SUFRAMA registration, the municipality marked Z
        // and a buyer who is a contributor. The base code is 6102, as in the row without settings.
        QTest::newRow("SUFRAMA contribuinte")
            << kSerieNfe << QStringList{"CLIENTE.CLI_ISF=200123456", "MUNICIPIO.MUN_SFM=Z", "CLIENTE.CLI_ICM=S"}
            << "09:05|0|0" << QStringList{"NFS_CFO=6110"};
        // State EX selects the code for abroad, even with the series set to DOF_ERC=S.
        QTest::newRow("revenda para exterior")
            << kSerieNfe << QStringList{"MUNICIPIO.MUN_EST=EX", "CLIENTE.CLI_ICM=S", "DOCUMENTOFISCAL.DOF_ERC=S"}
            << "09:05|0|0" << QStringList{"NFS_CFO=7102"};
        // A sale with a coupon number takes the reference CFOP and names the coupon in the first
        // additional line.
        QTest::newRow("cupom referido") << kSerieNfe << QStringList{"MOVIMENTO.MOV_ECF=15"} << "09:05|0|0"
                                        << QStringList{"NFS_CFO=6929", "NFS_AD1=VENDA SOBRE O CUPOM: 15"};
        // Surcharge and discount of the header are 0 although the sale has 10 and 30: the price
        // factor has already put them into the unit prices.
        QTest::newRow("vendedor nos dados") << kSerieNfe << QStringList{"PROPRIEDADE.PRS_ARNF=S"} << "09:05|0|0"
                                            << QStringList{"NFS_AD2=VENDEDOR: ANA", "NFS_ACR=0", "NFS_DES=0"};
    }
    void cabecalho()
    {
        QFETCH(int, serie);
        QFETCH(QStringList, ajustes);
        QFETCH(QString, propriedades);
        QFETCH(QStringList, esperado);
        // Inserted for all rows, but used only where the third part of propriedades is 5.
        sql(QStringLiteral("insert into TRANSPORTADORA (TSP_COD, TSP_RAZ, TSP_INF, TSP_MUN) "
                           "values (5, 'TRANSPORTES NORTE', '44555666000199', 3550308)"));
        // Settings go in before the transaction is opened, so the generator sees them.
        ajusta(ajustes);
        const QStringList p = propriedades.split(QLatin1Char('|'));
        FbTransaction t(*m_db);
        TGeraNota g = gerador(serie);
        g.Hora = p[0];
        g.Indicador = p[1].toInt();
        g.Transportador = p[2].toInt();
        g.Frete = 1;
        const Result<int> r = g.GeraNota(t);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        for (const QString &e : esperado) {
            // The expected text supplies the column to read, so a row can check any header column
            // without a change here.
            const QString coluna = e.section(QLatin1Char('='), 0, 0);
            FbStatement st(t, QStringLiteral("select %1 from NOTAFISCAL where NFS_COD = :COD").arg(coluna));
            st.setParam(QStringLiteral("COD"), r.value());
            st.execute();
            QVERIFY(st.next());
            const QVariant lido = st.value(0);
            QString texto = lido.isNull() ? QStringLiteral("<null>") : lido.toString().trimmed();
            // Amounts are formatted again as plain numbers without trailing zeros, so that a row
            // can write NFS_ACR=0.
            if (lido.typeId() == qMetaTypeId<Currency>())
                texto = QString::number(lido.value<Currency>().toDouble());
            QCOMPARE(coluna + QLatin1Char('=') + texto, e);
        }
    }

    // The price factor: 1 + (surcharge - discount) / sale total; a factor of 0 or less refuses.
    void fatorPreco_data()
    {
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<double>("fator");
        QTest::addColumn<QString>("recusa");
        // All rows keep the fixture's surcharge of 10 over 200 of goods: 1 + (10 - 30) / 200 =
        // 0.9.
        QTest::newRow("30,00") << "30" << 0.9 << "";
        // The formula gives 0.05 and the note goes on.
        QTest::newRow("200,00") << "200" << 0.05 << "";
        // 1 + (10 - 210) / 200 is exactly 0, the first value that refuses. The 0.0 in the factor
        // column is not compared in this row.
        QTest::newRow("210,00") << "210" << 0.0
                                << "Desconto/Devolução igual ou superior ao valor da venda!\r\nNão foi possível gerar a nota fiscal.";
    }
    void fatorPreco()
    {
        QFETCH(QString, desconto);
        QFETCH(double, fator);
        QFETCH(QString, recusa);
        ajusta({QStringLiteral("MOVIMENTO.MOV_DES=") + desconto});
        FbTransaction t(*m_db);
        TGeraNota g = gerador(kSerieNfe);
        const Result<int> r = g.GeraNota(t);
        // A successful Result is expected to have an empty message, so one comparison covers both
        // outcomes.
        QCOMPARE(r.message(), recusa);
        if (recusa.isEmpty())
            QVERIFY2(qAbs(g.FatorPreco() - fator) < 1e-9, qPrintable(QString::number(g.FatorPreco())));
        else
            QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 0);
    }
    // Equal items make one line with the summed quantity and the last item's code.
    void agrupado()
    {
        // Two sale items with the same product and price, coded 1 and 2 by venda(). The single
        // line has 2 pieces, 100 in total and item code 2.
        venda({{1, 1, 50}, {1, 1, 50}});
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_QTD, NFI_TOT, NFI_MOI, NFI_PN1, NFI_IAD")),
                 QStringList{QStringLiteral("2|100|2|CAMISA|<null>")});
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_TOP, NFS_TON")), QStringLiteral("100|100"));
    }

    // One line per sale item, less what was returned the same day; a fully returned item none.
    void porItem()
    {
        produto(2, QStringLiteral("BERMUDA"));
        venda({{1, 3, 10}, {2, 1, 20}});
        // Date, MOV_PEF and MOV_MCF are given the same values as in movement 10 below, which is
        // how the two can be matched.
        sql(QStringLiteral("update MOVIMENTO set MOV_DTF = ?, MOV_PEF = 1, MOV_MCF = 7 where MOV_COD = 9"), {QDate(2024, 3, 5)});
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_PEF, MOV_MCF) "
                           "values (10, 8, 'S', ?, ?, 1, 7)"),
            {QDate(2024, 3, 5), QDate(2024, 3, 5)});
        // Added after venda(), which would have deleted them. One of the three pieces of product 1
        // comes back, and the only piece of product 2.
        item(20, 1, 1, 10, QStringLiteral("S"), 10);
        item(21, 2, 1, 20, QStringLiteral("S"), 10);
        // Switches the note to one line per sale item, the mode in which this test expects the
        // returns to be deducted.
        propriedade("PRS_DTNF", QStringLiteral("S"));
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // 3 - 1 leaves 2 pieces at 10, so 20. Product 2 is at 1 - 1 = 0 and gets no line, not one
        // of quantity 0.
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_PRO, NFI_QTD, NFI_TOT, NFI_MOI")),
                 QStringList{QStringLiteral("1|2|20|1")});
    }

    // One line per size sold, with colour and size name and the size's marked bar code; a shop
    // that lists each sale item gets one line per item instead of a failure.
    void porTamanho_data()
    {
        QTest::addColumn<QString>("dtnf");
        QTest::addColumn<QStringList>("esperado");
        // One piece of size P and two of GG at 100 each. Only the bar code flagged S reaches its
        // line; the one of GG is flagged N and the column stays null.
        QTest::newRow("por tamanho") << "" << QStringList{"1|100|Cor: AZUL Tam: P|7890000000021",
                                                          "2|200|Cor: AZUL Tam: GG|<null>"};
        // PRS_DTNF takes precedence over the split by size that PRS_AGST asks for: one line of 3
        // pieces, without size text.
        QTest::newRow("por item com tamanhos") << "S" << QStringList{"3|300|<null>|<null>"};
    }
    void porTamanho()
    {
        QFETCH(QString, dtnf);
        QFETCH(QStringList, esperado);
        sql(QStringLiteral("insert into COR (COR_COD, COR_NOM) values (4, 'AZUL')"));
        // The size slots have to agree across the tables: G02 and G05 give the names, MOI_Q02 and
        // MOI_Q05 the quantities, and CBA_TAM 2 and 5 the bar codes.
        sql(QStringLiteral("update PRODUTO set PRO_COR = 4, PRO_G02 = 'P', PRO_G05 = 'GG' where PRO_COD = 1"));
        venda({{1, 3, 100}});
        // The quantities by size, 1 and 2, add up to the 3 pieces sold. This has to follow
        // venda(), which creates the item without them.
        sql(QStringLiteral("update MOVIMENTOITENS set MOI_GRD = 1, MOI_Q02 = 1, MOI_Q05 = 2"));
        sql(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_EAN) values ('7890000000021', 1, 2, 'S')"));
        sql(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_EAN) values ('7890000000052', 1, 5, 'N')"));
        propriedade("PRS_AGST", QStringLiteral("2"));
        if (!dtnf.isEmpty())
            propriedade("PRS_DTNF", dtnf);
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_QTD, NFI_TOT, NFI_IAD, NFI_EAN")), esperado);
    }

    // Freight spread by value, the cents on the last line; discount and surcharge likewise.
    void rateio()
    {
        produto(2, QStringLiteral("BERMUDA"));
        produto(3, QStringLiteral("MEIA"));
        venda({{1, 1, 10}, {2, 1, 10}, {3, 1, 10}});
        sql(QStringLiteral("update MOVIMENTO set MOV_DES = 1, MOV_ACR = 0.5"));
        // Turns the price factor off; otherwise discount and surcharge would go into the unit
        // prices and leave these columns at 0.
        propriedade("PRS_DAN", QStringLiteral("0"));
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe, [](TGeraNota &g) { g.ValorFrete = Currency(10); });
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // Shares are cut to cents, not rounded: 0.50 over three equal lines is 0.1666, stored as
        // 0.16, and the last line takes the remaining 0.18. In the same way freight ends in 3.34
        // and discount in 0.34.
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_TOT, NFI_VLF, NFI_DES, NFI_ACR")),
                 (QStringList{"10|3.33|0.33|0.16", "10|3.33|0.33|0.16", "10|3.34|0.34|0.18"}));
        // 30 of goods less 1 plus 0.50 gives 29.50, and with the freight of 10 the note comes to
        // 39.50.
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_VLF, NFS_DES, NFS_ACR, NFS_TOP, NFS_TON")),
                 QStringLiteral("10|1|0.5|29.5|39.5"));
    }

    // The price factor spreads the surcharge and the discount into the unit prices: neither the
    // header nor a line takes them again, and the note is what the customer paid. The cents the
    // rounding of the unit prices leaves go to the last line.
    void fatorPrecoNaoContaDuasVezes_data()
    {
        QTest::addColumn<QString>("itens");      // quantity:price, ...
        QTest::addColumn<QString>("acrescimoDesconto");
        QTest::addColumn<double>("pago");
        QTest::addColumn<QString>("cabecalho");  // NFS_TOP|NFS_TON|NFS_DES|NFS_ACR|NFS_BAS|NFS_ICM|NFS_TRC
        QTest::addColumn<QStringList>("linhas"); // NFI_VLR|NFI_TOT|NFI_DES|NFI_ACR|NFI_BAS
        // The factor 0.9 makes each piece 90, so the line is 180. The ICMS is 18% of that, 32.40,
        // and there is no change because 180 was paid.
        QTest::newRow("2 x 100,00 - 30,00 + 10,00 pago com 180,00")
            << "2:100" << "10|30" << 180.0 << "180|180|0|0|180|32.4|0" << QStringList{"90|180|0|0|180"};
        // The factor 20 / 30 gives a unit price of 6.67, and three of those are 20.01. The cent
        // above the 20 paid is put back as a discount on the line, and the base stays 20.
        QTest::newRow("centavos do arredondamento na última linha")
            << "3:10" << "0|10" << 20.0 << "20|20|0.01|0|20|3.6|0" << QStringList{"6.67|20.01|0.01|0|20"};
        // 109.99 less 10 is 99.99, a factor of about 0.909. The prices become 30.30 and 9.09, so
        // 90.90 + 9.09 meets the amount paid and leaves nothing over.
        QTest::newRow("desconto espalhado sem resto") << "3:33.33,1:10" << "0|10" << 99.99 << "99.99|99.99|0|0|99.99|18|0"
                                                      << QStringList{"30.3|90.9|0|0|90.9", "9.09|9.09|0|0|9.09"};
    }
    void fatorPrecoNaoContaDuasVezes()
    {
        QFETCH(QString, itens);
        QFETCH(QString, acrescimoDesconto);
        QFETCH(double, pago);
        QFETCH(QString, cabecalho);
        QFETCH(QStringList, linhas);
        // Needed by the row with two items; in the others the product is simply not sold.
        produto(2, QStringLiteral("BERMUDA"));
        QList<QVariantList> venda_;
        int produtoItem = 1;
        // Products are numbered by their place in the text, so 3:33.33,1:10 sells three of product
        // 1 and one of product 2.
        for (const QString &i : itens.split(QLatin1Char(',')))
            venda_ << QVariantList{produtoItem++, i.section(QLatin1Char(':'), 0, 0).toDouble(), i.section(QLatin1Char(':'), 1).toDouble()};
        venda(venda_);
        const QStringList ad = acrescimoDesconto.split(QLatin1Char('|'));
        // Has to come after venda(), which sets both columns to 0.
        sql(QStringLiteral("update MOVIMENTO set MOV_ACR = ?, MOV_DES = ?"), {ad[0].toDouble(), ad[1].toDouble()});
        // A single instalment of exactly the amount paid, so that the change expected in NFS_TRC
        // is 0.
        sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_FPA, MOP_VLR, MOP_VLC, MOP_NFE) "
                           "values (9, 1, ?, 1, ?, ?, '01')"),
            {QDate(2024, 3, 5), pago, pago});
        // Regime N, because the test compares ICMS base and value, which the Simples rows of
        // situacaoTributaria_data() show as 0.
        ajusta({QStringLiteral("DOCUMENTOFISCAL.DOF_OSF=N")});
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfce);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_TOP, NFS_TON, NFS_DES, NFS_ACR, NFS_BAS, NFS_ICM, NFS_TRC")), cabecalho);
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_VLR, NFI_TOT, NFI_DES, NFI_ACR, NFI_BAS")), linhas);
    }

    // The ICMS groups of CST 40 and 41 carry no base nor value: a rate on the product reaches
    // neither the line nor the note's totals, which stay the sums of what the items carry.
    void icmsSoDoQueOsItensLevam_data()
    {
        QTest::addColumn<QString>("tributacao");
        QTest::addColumn<QStringList>("linhas");   // NFI_CST|NFI_BAS|NFI_ICV
        QTest::addColumn<QString>("totais");       // NFS_BAS|NFS_ICM
        // The second product costs 10 and has a rate of 18, but its line carries neither base nor
        // value. The note therefore stays at 100 and 18, not 110 and 19.80.
        QTest::newRow("isento ao lado de tributado") << "I" << QStringList{"000|100|18", "040|0|0"} << "100|18";
        QTest::newRow("não tributado ao lado de tributado") << "N" << QStringList{"000|100|18", "041|0|0"} << "100|18";
        // The counterpart: when the second line is taxed as well, its 10 and 1.80 do enter the
        // totals.
        QTest::newRow("dois tributados") << "T" << QStringList{"000|100|18", "000|10|1.8"} << "110|19.8";
    }
    void icmsSoDoQueOsItensLevam()
    {
        QFETCH(QString, tributacao);
        QFETCH(QStringList, linhas);
        QFETCH(QString, totais);
        // The rate is 18 in all rows, so only the tax letter can keep it off the line.
        produto(2, QStringLiteral("MEIA"), tributacao, 18);
        venda({{1, 1, 100}, {2, 1, 10}});
        ajusta({QStringLiteral("DOCUMENTOFISCAL.DOF_OSF=N")});
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfce);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_CST, NFI_BAS, NFI_ICV")), linhas);
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_BAS, NFS_ICM")), totais);
    }

    // Promotional prices taking no discount: the discount goes over the items that may take one;
    // the cents go to the last of them when the shop lists one line per item, else to the last line.
    void rateioPromocional_data()
    {
        QTest::addColumn<QString>("agst");
        QTest::addColumn<QStringList>("esperado");
        // Only the first three items share the discount, so each share is 1 x 10 / 30 = 0.33. Over
        // the whole sale of 130 it would be 0.07. The fourth item stays at 0 and the third takes
        // the odd cent.
        QTest::newRow("resto no último item com desconto") << "1" << QStringList{"0.33", "0.33", "0.34", "0"};
        // Without PRS_AGST the odd cent lands on the last line, even though that item has no share
        // of the discount.
        QTest::newRow("resto na última linha") << "" << QStringList{"0.33", "0.33", "0.33", "0.01"};
    }
    void rateioPromocional()
    {
        QFETCH(QString, agst);
        QFETCH(QStringList, esperado);
        for (int p = 2; p <= 4; ++p)
            produto(p, QStringLiteral("PRODUTO %1").arg(p));
        venda({{1, 1, 10}, {2, 1, 10}, {3, 1, 10}, {4, 1, 100}});
        // Marks items 1 to 3, the ones expected to share the discount; item 4 keeps the N written
        // by item().
        sql(QStringLiteral("update MOVIMENTOITENS set MOI_PDP = 'S' where MOI_PRO <= 3"));
        sql(QStringLiteral("update MOVIMENTO set MOV_DES = 1"));
        // The discount has to stay in a column of its own to be split, so the price factor is off.
        propriedade("PRS_DAN", QStringLiteral("0"));
        propriedade("PRS_TPPL", QStringLiteral("S"));
        propriedade("PRS_TDPP", QStringLiteral("N"));
        if (!agst.isEmpty())
            propriedade("PRS_AGST", agst);
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_DES")), esperado);
    }

    // Substitution inside the shop's price: the line keeps the net value, the header's products
    // value loses the substituted ICMS and the note total does not.
    void stEmbutida()
    {
        contribuinteNoRio();
        // Runs without surcharge or discount, so the 100 contains nothing but the net value and
        // the substituted tax.
        venda({{1, 1, 100}});
        // The rule for sales to RJ: own rate 12, substitution rate 18 and a margin of 40%. Its
        // code 6403 is what the line gets as CFOP.
        sql(QStringLiteral("insert into TRIBUTACAOUF (TRU_TRI, TRU_DES, TRU_REG, TRU_SST, TRU_SAL, TRU_SAS, TRU_SMV, "
                           "TRU_MSC, TRU_CSC) values (1, 'RJ', '3', '10', 12, 18, 40, '4', '6403')"));
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The net value x solves x + 18% of 1.4x - 12% of x = 100, so 1.132x = 100 and x = 88.34.
        // The substitution base is 1.4 x 88.34 = 123.68, the own ICMS is 10.60, and the
        // substituted tax is the remaining 11.66.
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_CST, NFI_TOT, NFI_VLR, NFI_SVS, NFI_BST, NFI_BAS, NFI_ICV, "
                                                        "NFI_MSC, NFI_CFO")),
                 QStringList{QStringLiteral("010|88.34|88.34|11.66|123.68|88.34|10.6|4|6403")});
        // 88.34 of products plus 11.66 of substituted tax is again the 100 the customer pays.
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_TOP, NFS_TON, NFS_SIC, NFS_SBA, NFS_BAS, NFS_ICM, NFS_OB9")),
                 QStringLiteral("88.34|100|11.66|123.68|88.34|10.6|ICMS Retido por Substituição Tributária conforme RICMS/RJ"));
    }

    // The tax situation of a line by model, regime, buyer and rule.
    void situacaoTributaria_data()
    {
        QTest::addColumn<int>("serie");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QString>("emissao");
        QTest::addColumn<QString>("colunas");
        QTest::addColumn<QString>("esperado");
        const QString icms = QStringLiteral("NFI_CST, NFI_ICP, NFI_BAS, NFI_ICV");
        // The code is the product's origin digit followed by the tax code: three digits of code
        // under Simples, so 0500, and two in the normal regime, so 000.
        QTest::newRow("Simples NFC-e substituído")
            << kSerieNfce << QStringList{"PRODUTO.PRO_TRI=S"} << "2024-03-05" << icms << "0500|0|0|0";
        QTest::newRow("Simples NF-e a contribuinte sem regra")
            << kSerieNfe << QStringList{"CLIENTE.CLI_ICM=S"} << "2024-03-05" << icms << "0101|0|0|0";
        // The rate is the interstate 12 and not the 18 stored on the product.
        QTest::newRow("normal a contribuinte de outro estado sem regra")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "CLIENTE.CLI_ICM=S"} << "2024-03-05" << icms
            << "000|12|100|12";
        // Origin 1 shows as the first digit of the code and brings the rate down to 4.
        QTest::newRow("origem importada")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "CLIENTE.CLI_ICM=S", "PRODUTO.PRO_ORI=1"}
            << "2024-03-05" << icms << "100|4|100|4";
        // The difference between 20 in Rio and 12 interstate is 8 on a base of 100. In 2018 80% of
        // it goes to the destination, 6.40, and 1.60 to the origin. The 2% fund is charged on top.
        QTest::newRow("consumidor final de outro estado em 2018")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "DOCUMENTOFISCAL.DOF_PID=S"} << "2018-06-01"
            << "NFI_CST, NFI_ICP, NFI_PPAR, NFI_PINT, NFI_PIUD, NFI_PFCP, NFI_VBCD, NFI_VFCP, NFI_VIUD, NFI_VIUO"
            << "000|12|80|12|20|2|100|2|6.4|1.6";
        // Same sale, other year: the destination's share is 40%, so the 8 splits into 3.20 and
        // 4.80. The issue date picks the share.
        QTest::newRow("consumidor final em 2016")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "DOCUMENTOFISCAL.DOF_PID=S"} << "2016-06-01"
            << "NFI_PPAR, NFI_VIUD, NFI_VIUO" << "40|3.2|4.8";
        // An export line has CST 41 without a rate. The 77 is the value this test stores in
        // EST_TFE of the shop's state.
        QTest::newRow("exportação")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "MUNICIPIO.MUN_EST=EX", "CLIENTE.CLI_ICM=S"}
            << "2024-03-05" << "NFI_CST, NFI_ICP, NFI_TIF, NFI_STP" << "041|0|77|99";
        // When the operation charges no ICMS, the tax code comes from the operation, here 41,
        // instead of the product.
        QTest::newRow("operação sem ICMS")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "OPERACAOCOMERCIAL.OPC_ICM=N",
                                        "OPERACAOCOMERCIAL.OPC_CST=41"}
            << "2024-03-05" << icms << "041|0|0|0";
        // The product's rate of 18 applies although the customer lives in Rio; the NF-e rows with
        // that customer get 12.
        QTest::newRow("NFC-e do regime normal")
            << kSerieNfce << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N"} << "2024-03-05" << icms << "000|18|100|18";
        // The parts of a rule are state, CST, rate, reduction, deferral and CFOP. 12% of 100 is
        // 12; half of it is deferred, so 6 is charged and 6 goes to NFI_IDV.
        QTest::newRow("diferimento pela regra do estado")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "CLIENTE.CLI_ICM=S", "regra:RJ|51|12|0|50|"}
            << "2024-03-05" << "NFI_CST, NFI_ICV, NFI_IDP, NFI_IDV" << "051|6|50|6";
        // With the switch on, CST 00 under CFOP 5403 is stored as 90. The next row is the same
        // case without the switch and keeps 00.
        QTest::newRow("CST 00 em 5403 com a chave ligada")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "CLIENTE.CLI_ICM=S", "MUNICIPIO.MUN_EST=SP",
                                        "regra:SP|00|18|0|0|5403", "env:CST90Em5403"}
            << "2024-03-05" << "NFI_CST, NFI_CFO" << "090|5403";
        QTest::newRow("CST 00 em 5403 sem a chave")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "CLIENTE.CLI_ICM=S", "MUNICIPIO.MUN_EST=SP",
                                        "regra:SP|00|18|0|0|5403"}
            << "2024-03-05" << "NFI_CST, NFI_CFO" << "000|5403";
        // The product lists 120 but was sold at 100: the line shows the list price and gives the
        // difference of 20 as a discount.
        QTest::newRow("preço de pauta com desconto")
            << kSerieNfe << QStringList{"PRODUTO.PRO_VLR=120", "MOVIMENTO.MOV_VAV=V", "env:PrecoPautaComDesconto"}
            << "2024-03-05" << "NFI_VLR, NFI_TOT, NFI_DES" << "120|120|20";
        // Rates and codes of PIS and COFINS come from the tax class: 1.65% and 7.6% of 100, both
        // with code 01.
        QTest::newRow("PIS e COFINS do regime normal")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "CLIENTE.CLI_ICM=S", "OPERACAOCOMERCIAL.OPC_PIT=S",
                                        "OPERACAOCOMERCIAL.OPC_CFT=S", "OPERACAOCOMERCIAL.OPC_IPI=S"}
            << "2024-03-05" << "NFI_STP, NFI_PIB, NFI_PIP, NFI_PIV, NFI_STC, NFI_COV, NFI_STI" << "01|100|1.65|1.65|01|7.6|51";
    }
    void situacaoTributaria()
    {
        QFETCH(int, serie);
        QFETCH(QStringList, ajustes);
        QFETCH(QString, emissao);
        QFETCH(QString, colunas);
        QFETCH(QString, esperado);
        // Comes before the settings are applied, because it rewrites the amounts of the sale.
        venda({{1, 1, 100}});
        sql(QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_ICM, EST_FCP) values ('RJ', 'RIO', 20, 2)"));
        sql(QStringLiteral("update ESTADO set EST_TFE = 77 where EST_SIG = 'SP'"));
        sql(QStringLiteral("insert into TRIBUTACAO (TPC_COD, TPC_DES, TPC_PIS, TPC_CFS, TPC_STP, TPC_STC) "
                           "values (1, 'NORMAL', 1.65, 7.6, '01', '01')"));
        sql(QStringLiteral("update PRODUTO set PRO_TPC = 1"));
        // Collects the names of the variables that are set, so that exactly those are removed
        // again after the run.
        QList<QByteArray> chaves;
        for (const QString &a : ajustes) {
            if (a.startsWith(QLatin1String("env:"))) {
                chaves << QByteArrayLiteral("PDV_") + a.mid(4).toLatin1();
                qputenv(chaves.last().constData(), "S");
            } else if (a.startsWith(QLatin1String("regra:"))) {
                // split() keeps empty parts, so a rule that ends in a bar still has its sixth
                // part, an empty CFOP.
                const QStringList r = a.mid(6).split(QLatin1Char('|'));
                sql(QStringLiteral("insert into TRIBUTACAOUF (TRU_TRI, TRU_DES, TRU_REG, TRU_SST, TRU_SAL, TRU_SRE, TRU_SAD, "
                                   "TRU_CSC) values (1, ?, '3', ?, ?, ?, ?, ?)"),
                    {r[0], r[1], r[2].toDouble(), r[3].toDouble(), r[4].toDouble(), r[5]});
            } else if (a.startsWith(QLatin1String("PRODUTO."))) {
                // PRODUTO has no row condition in ajusta(), so it is handled here, and the value
                // goes to all products.
                const QString coluna = a.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0);
                sql(QStringLiteral("update PRODUTO set %1 = ?").arg(coluna), {a.section(QLatin1Char('='), 1)});
            } else {
                ajusta({a});
            }
        }
        FbTransaction t(*m_db);
        // The date in the row replaces the one from gerador(); it decides the share in the two
        // consumer rows.
        const Result<int> r = gera(t, serie, [&](TGeraNota &g) { g.Emissao = QDate::fromString(emissao, Qt::ISODate); });
        // Done before the result is checked: a failed check leaves the slot at once, and the
        // switches would then still be on for the rows that follow.
        for (const QByteArray &c : chaves)
            qunsetenv(c.constData());
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(itensNota(t, r.value(), colunas).value(0), esperado);
    }

    // The free-trade zone exempts the ICMS of a CST 00 line (stored as 40, the tax it would have
    // been kept as exempted); a taxed line beside it keeps its ICMS in the header.
    void suframa()
    {
        contribuinteNoRio();
        // Registration and zone mark are both set; together with the contributor from
        // contribuinteNoRio() they give CFOP 6110.
        ajusta({QStringLiteral("CLIENTE.CLI_ISF=200123456"), QStringLiteral("MUNICIPIO.MUN_SFM=Z")});
        produto(2, QStringLiteral("BERMUDA"));
        sql(QStringLiteral("insert into TRIBUTACAO (TPC_COD, TPC_DES) values (2, 'REDUZIDA')"));
        // Created after contribuinteNoRio(), so it needs its own class. Class 2 keeps its rule
        // apart from product 1, which has none.
        sql(QStringLiteral("update PRODUTO set PRO_TPC = 2 where PRO_COD = 2"));
        // CST 20 with a rate of 12 and the base reduced by 10%: 50 becomes 45, and the tax 5.40.
        sql(QStringLiteral("insert into TRIBUTACAOUF (TRU_TRI, TRU_DES, TRU_REG, TRU_SST, TRU_SAL, TRU_SRE) "
                           "values (2, 'RJ', '3', '20', 12, 10)"));
        venda({{1, 1, 100}, {2, 1, 50}});
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_CFO")), QStringLiteral("6110"));
        QCOMPARE(itensNota(t, r.value(), QStringLiteral("NFI_PRO, NFI_CST, NFI_BAS, NFI_ICV, NFI_ICMD")),
                 (QStringList{"1|040|0|0|12", "2|020|45|5.4|0"}));
        // The exempted 12 is taken off what the customer pays: 150 - 12 = 138.
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_BAS, NFS_ICM, NFS_ICMD, NFS_TON")),
                 QStringLiteral("45|5.4|12|138"));
    }

    // The change and the instalments of the note.
    void parcelas_data()
    {
        QTest::addColumn<QString>("parcelas");   // number:method:value:charged, ...
        QTest::addColumn<bool>("semTroco");
        QTest::addColumn<QString>("troco");
        QTest::addColumn<QStringList>("esperado");   // number|value|method
        // 120 is handed over for a note of 100, so the change is 20 and the instalment keeps the
        // full amount.
        QTest::newRow("troco") << "1:1:120:120" << false << "20" << QStringList{"1|120|1"};
        // With the switch on, the change is taken out first: the instalment is stored as 100 and
        // no change is shown.
        QTest::newRow("sem troco") << "1:1:120:120" << true << "0" << QStringList{"1|100|1"};
        // The instalments add up to 90 and the note to 100, so they are scaled: 30 / 90 of 100 is
        // 33.33, and the last one takes the odd cent.
        QTest::newRow("três parcelas abaixo da nota")
            << "1:3:30:30,2:3:30:30,3:3:30:30" << false << "0" << QStringList{"1|33.33|3", "2|33.33|3", "3|33.34|3"};
        // Instalment -1 is stored with its number kept and its method turned into 0, and method 10
        // becomes null.
        QTest::newRow("cartão e crédito do cliente")
            << "-1:-1:40:40,1:10:60:60" << false << "0" << QStringList{"-1|40|0", "1|60|<null>"};
    }
    void parcelas()
    {
        QFETCH(QString, parcelas);
        QFETCH(bool, semTroco);
        QFETCH(QString, troco);
        QFETCH(QStringList, esperado);
        venda({{1, 1, 100}});
        for (const QString &p : parcelas.split(QLatin1Char(','))) {
            const QStringList c = p.split(QLatin1Char(':'));
            sql(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_FPA, MOP_VLR, MOP_VLC, MOP_NFE) "
                               "values (9, ?, ?, ?, ?, ?, '01')"),
                {c[0].toInt(), QDate(2024, 4, 5), c[1].toInt(), c[2].toDouble(), c[3].toDouble()});
        }
        if (semTroco)
            qputenv("PDV_ParcelasSemTroco", "S");
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        // Removed before the first check, so that a failure cannot leave it on; removing a
        // variable that was not set does no harm.
        qunsetenv("PDV_ParcelasSemTroco");
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The expected number of instalments is taken from the text, commas plus one, so
        // instalment -1 counts too.
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_TRC, NFS_NRP")),
                 troco + QLatin1Char('|') + QString::number(parcelas.count(QLatin1Char(',')) + 1));
        QCOMPARE(linhas(t, QStringLiteral("select NFP_NRO, NFP_VLR, NFP_FPA from NOTAFISCALPARCELAS where NFP_NFS = ? "
                                          "order by NFP_NRO"),
                        {r.value()}),
                 esperado);
    }

    // Additional texts: Simples Nacional NF-e with its credit, the operation's text, none on an
    // NFC-e, which keeps the caller's line 9.
    void textos_data()
    {
        QTest::addColumn<int>("serie");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QString>("esperado");   // OB1|OB2|OB3|OB4|OBS|OB9
        // 2.56% of 48222.66 is 1234.50, written with a dot for thousands and a comma for cents.
        // The long sentence runs on from OB1 into OB2, which is why OB2 starts with a blank.
        QTest::newRow("Simples com crédito")
            << kSerieNfe << QStringList{"CLIENTE.CLI_ICM=S", "DOCUMENTOFISCAL.DOF_SFI=2.56"}
            << "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES| NACIONAL NAO GERA DIREITO A CREDITO FISCAL DE "
               "IPI.|PERMITE O CREDITO de ICMS no Valor de R$ 1.234,50;|CORRESP. A ALIQUOTA DE 2,56%, NOS TER. DO ART. "
               "23 DA LC 123|<null>|OBS NOVE";
        // The buyer is no contributor and the series has no credit rate, so only the fixed
        // sentence remains.
        QTest::newRow("Simples sem crédito")
            << kSerieNfe << QStringList{}
            << "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES| NACIONAL NAO GERA DIREITO A CREDITO FISCAL DE "
               "IPI.|<null>|<null>|<null>|OBS NOVE";
        // In the normal regime the Simples sentence is left out and the operation's own text goes
        // to NFS_OBS.
        QTest::newRow("texto da operação")
            << kSerieNfe << QStringList{"DOCUMENTOFISCAL.DOF_OSF=N", "OPERACAOCOMERCIAL.OPC_OBS=VENDA A PRAZO"}
            << "<null>|<null>|<null>|<null>|VENDA A PRAZO|OBS NOVE";
        // Has the credit rate and still gets no text: here the model decides, not the rate.
        QTest::newRow("NFC-e") << kSerieNfce << QStringList{"DOCUMENTOFISCAL.DOF_SFI=2.56"}
                               << "<null>|<null>|<null>|<null>|<null>|OBS NOVE";
    }
    void textos()
    {
        QFETCH(int, serie);
        QFETCH(QStringList, ajustes);
        QFETCH(QString, esperado);
        // Gives the rate to the NFC-e series alone; series 1 gets it only in the row that asks for
        // the credit.
        sql(QStringLiteral("update DOCUMENTOFISCAL set DOF_SFI = 2.56 where DOF_COD = 2"));
        sql(QStringLiteral("update OPERACAOCOMERCIAL set OPC_CSO = '102'"));
        // An amount chosen so that the credit passes one thousand and shows the thousands
        // separator.
        venda({{1, 1, 48222.66}});
        ajusta(ajustes);
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, serie, [](TGeraNota &g) { g.Obs9 = QStringLiteral("OBS NOVE"); });
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_OB1, NFS_OB2, NFS_OB3, NFS_OB4, NFS_OBS, NFS_OB9")),
                 esperado);
    }

    // A note of a coupon sale refers to the coupon of its register row; without a row, nothing.
    void referenciaCupom_data()
    {
        QTest::addColumn<bool>("registro");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("com registro") << true << QStringList{"1|3|321|BE091234567890123456|<null>"};
        // Without a register row there is nothing to refer to, yet the note is issued and still
        // takes the reference CFOP.
        QTest::newRow("sem registro") << false << QStringList{};
    }
    void referenciaCupom()
    {
        QFETCH(bool, registro);
        QFETCH(QStringList, esperado);
        venda({{1, 1, 100}});
        // The coupon number leads to the reference CFOP, and the customer moved to SP makes it
        // 5929 instead of 6929.
        ajusta({QStringLiteral("MOVIMENTO.MOV_ECF=321"), QStringLiteral("MUNICIPIO.MUN_EST=SP")});
        if (registro) {
            // The equipment row gives the 3 expected in NFR_ECF. It shares the serial number with
            // the coupon row below, which in turn names sale 9.
            sql(QStringLiteral("insert into RELATORIOR01 (R01_NFE, R01_DTI, R01_DSB, R01_HSB, R01_NSE, R01_VEP) "
                               "values ('BE091234567890123456', ?, ?, '10:00', 3, '0101')"),
                {QDate(2024, 1, 1), QDate(2024, 1, 1)});
            sql(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_DTE, R04_HRA, R04_MOV) "
                               "values ('BE091234567890123456', 321, ?, '10:00', 9)"),
                {QDate(2024, 3, 5)});
        }
        FbTransaction t(*m_db);
        const Result<int> r = gera(t, kSerieNfe);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(cabecalhoNota(t, r.value(), QStringLiteral("NFS_CFO")), QStringLiteral("5929"));
        QCOMPARE(linhas(t, QStringLiteral("select NFR_COD, NFR_ECF, NFR_COO, NFR_FAB, NFR_CHA from NOTAFISCALREF "
                                          "where NFR_NFS = ?"),
                        {r.value()}),
                 esperado);
        // The date comes from the coupon row, not from the equipment row, whose dates are all
        // 01/01/2024.
        if (registro)
            QCOMPARE(linhas(t, QStringLiteral("select NFR_DTA from NOTAFISCALREF")).value(0), QStringLiteral("2024-03-05"));
        // Every line carries its digest.
        QCOMPARE(linhas(t, QStringLiteral("select count(*) from NOTAFISCALITENS where NFI_MD5 is null or "
                                          "char_length(NFI_MD5) <> 32")),
                 QStringList{QStringLiteral("0")});
    }

    // In its own transaction: committed when done; a refusal tells the user and writes nothing;
    // a failure half-way through the lines leaves no header nor line behind.
    void transacaoPropria()
    {
        produto(2, QStringLiteral("BERMUDA"));
        venda({{1, 1, 100}, {2, 1, 50}});
        MessageRecorder rec;
        {
            TGeraNota g = gerador(kSerieNfe);
            const QString codigo = g.GeraNotaFiscal(*m_db);
            QVERIFY(!codigo.isEmpty());
            QCOMPARE(g.CodNotaGerada(), codigo.toInt());
            // A transaction opened after the call sees both lines, so the generator did commit by
            // itself.
            FbTransaction t(*m_db);
            QCOMPARE(itensNota(t, codigo.toInt(), QStringLiteral("NFI_PRO")), (QStringList{"1", "2"}));
        }
        // Lines go before the header they refer to. Without a stored note the sale may be
        // generated again below.
        sql(QStringLiteral("delete from NOTAFISCALITENS"));
        sql(QStringLiteral("delete from NOTAFISCAL"));
        sql(QStringLiteral("create exception E_TESTE_LINHA 'linha recusada'"));
        // Refuses product 2 only, so the header and the first line have already been written when
        // the failure comes.
        sql(QStringLiteral("create trigger TR_TESTE_LINHA for NOTAFISCALITENS before insert as begin "
                           "if (new.NFI_PRO = 2) then exception E_TESTE_LINHA; end"));
        {
            TGeraNota g = gerador(kSerieNfe);
            try {
                (void)g.GeraNotaFiscal(*m_db);
                QFAIL("the refused line did not stop the note");
            } catch (const std::exception &e) {
                // The database error leaves GeraNotaFiscal() as an exception; it is not turned
                // into a message, as the single recorded text shows further down.
                QVERIFY2(errorText(e).contains(QStringLiteral("linha recusada")), qPrintable(errorText(e)));
            }
        }
        sql(QStringLiteral("drop trigger TR_TESTE_LINHA"));
        // With the trigger gone and no items left, the next attempt is refused for the missing
        // items.
        sql(QStringLiteral("delete from MOVIMENTOITENS"));
        {
            TGeraNota g = gerador(kSerieNfe);
            // An empty code is how a refusal reads to the caller; the reason goes to the user as a
            // message.
            QCOMPARE(g.GeraNotaFiscal(*m_db), QString());
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Não ha itens para geração da Nota Fiscal!")});
        FbTransaction t(*m_db);
        QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCAL")).toInt(), 0);
        QCOMPARE(valor(t, QStringLiteral("select count(*) from NOTAFISCALITENS")).toInt(), 0);
        // The first note took number 1. The failed note and the refused one used none, so the
        // numbering goes back with the rest of the work.
        QCOMPARE(valor(t, QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 1")).toInt(), 1);
    }
};

// As in any .cpp that declares its own Q_OBJECT class, the moc output has to be included after the
// class.
PDV_TEST_GUILESS_MAIN(TstNfeGeraNota)
#include "tst_nfe_geranota.moc"
