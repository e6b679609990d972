/*
 * Exercises AdicionaOcorrencia and GravaOcorrencias against a real database copied from a
 * template. A test fills a TListaOcorrencia in memory, grava writes and commits it, and linhas
 * reads the table back in a transaction of its own. The table is emptied before each test, so row
 * counts can be exact.
 */
#include <access/geraocorrenciasenha.h>

#include <core/fbdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstGeraOcorrenciaSenha : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/ocorrencia-XXXXXX")};
    // Declared after m_dir so that it is destroyed first, before the temporary folder holding its
    // file is removed.
    FbDatabase m_db;

    struct Linha {
        QDate dta;
        int per = 0;
        int mcx = 0;
        QDateTime dte;
        QString des;
        QString tus;
        QString tip;
        QVariant aut;
    };
    // Ordering by MXO_COD lets tests match rows by index with the order in which the list was
    // filled.
    QList<Linha> linhas()
    {
        QList<Linha> r;
        FbTransaction tr(m_db);
        FbStatement st(tr, QStringLiteral("select MXO_DTA, MXO_PER, MXO_MCX, MXO_DTE, MXO_DES, MXO_TUS, MXO_TIP, "
                                          "MXO_AUT from MOVIMENTOCAIXAOCORRENCIA order by MXO_COD"));
        st.execute();
        while (st.next())
            r << Linha{st.value(0).toDate(), st.value(1).toInt(), st.value(2).toInt(), st.value(3).toDateTime(),
                       st.value(4).toString(), st.value(5).toString(), st.value(6).toString(), st.value(7)};
        return r;
    }
    // The fixed arguments 2, 2024-03-15 and 881 are the values ordemECaixaDaVenda expects back in
    // MXO_PER, MXO_DTA and MXO_MCX. A failing QVERIFY leaves only this helper; the calling test
    // goes on.
    void grava(const TListaOcorrencia &lista)
    {
        FbTransaction tr(m_db);
        QVERIFY(GravaOcorrencias(tr, lista, 2, QDate(2024, 3, 15), 881));
        // Without the commit the rows would be undone when tr goes out of scope, and linhas would
        // find nothing.
        tr.commit();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("ocorrencia.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }
    // Qt Test runs init before each data row too, so every row of colunas starts from an empty
    // table.
    void init() { m_db.executeImmediate(QStringLiteral("delete from MOVIMENTOCAIXAOCORRENCIA")); }

    void adicionaCarimbaAHora()
    {
        TListaOcorrencia lista;
        const QDateTime antes = QDateTime::currentDateTime();
        QVERIFY(AdicionaOcorrencia(lista, QStringLiteral("Nota"), tuVendedor, tpDevolucao, 9));
        QCOMPARE(lista.Count(), 1);
        QCOMPARE(lista.Items(0).Mensagem(), QStringLiteral("Nota"));
        QCOMPARE(lista.Items(0).Usuario(), tuVendedor);
        QCOMPARE(lista.Items(0).Tipo(), tpDevolucao);
        QCOMPARE(lista.Items(0).Protocolo(), 9);
        // Allows the stamp to fall up to one second before the time taken above, so a difference
        // in clock precision does not fail the test.
        QVERIFY(lista.Items(0).Data() >= antes.addSecs(-1));
    }

    // An empty list still counts as success, since grava verifies the returned value.
    void listaVaziaNaoGrava()
    {
        grava(TListaOcorrencia());
        QVERIFY(linhas().isEmpty());
    }

    // The enums travel as int, which needs no metatype declaration, and are cast back in colunas.
    // The tus and tip columns hold the letter and digit expected in MXO_TUS and MXO_TIP.
    void colunas_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("protocolo");
        QTest::addColumn<QString>("tus");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QVariant>("aut");
        // Protocol 0 means there is none: MXO_AUT must be null, not 0.
        QTest::newRow("gerente sem protocolo grava nulo") << int(tuGerente) << int(tpVenda) << 0 << "G" << "1"
                                                           << QVariant();
        QTest::newRow("autorização remota com protocolo") << int(tuAutorizacao) << int(tpVendaPagto) << 4711 << "A" << "3"
                                                           << QVariant(4711);
        QTest::newRow("vendedor na pré-venda") << int(tuVendedor) << int(tpPreVenda) << 0 << "V" << "5" << QVariant();
        QTest::newRow("condição de pagamento") << int(tuGerente) << int(tpVendaCondicao) << 0 << "G" << "2"
                                               << QVariant();
        QTest::newRow("devolução") << int(tuGerente) << int(tpDevolucao) << 0 << "G" << "4" << QVariant();
    }
    void colunas()
    {
        QFETCH(int, usuario);
        QFETCH(int, tipo);
        QFETCH(int, protocolo);
        QFETCH(QString, tus);
        QFETCH(QString, tip);
        QFETCH(QVariant, aut);
        TListaOcorrencia lista;
        AdicionaOcorrencia(lista, QStringLiteral("Liberado"), TTipoUsuario(usuario), TTipo(tipo), protocolo);
        grava(lista);
        const QList<Linha> r = linhas();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].tus, tus);
        QCOMPARE(r[0].tip, tip);
        // Nullness is compared on its own because toInt turns a null into 0, which would hide the
        // difference.
        QCOMPARE(r[0].aut.isNull(), aut.isNull());
        if (!aut.isNull())
            QCOMPARE(r[0].aut.toInt(), aut.toInt());
    }

    void textoLongoCortadoEm400()
    {
        TListaOcorrencia lista;
        // 399 + 5 + 46 gives 450 characters, with "ç" as the 400th. The cut must fall right after
        // it, so counting UTF-8 bytes instead of characters would give a different text.
        const QString texto = QString(399, QLatin1Char('a')) + QStringLiteral("çbbbb") + QString(46, QLatin1Char('c'));
        QCOMPARE(texto.size(), 450);
        AdicionaOcorrencia(lista, texto, tuGerente, tpVenda, 0);
        // A character of a remote answer the database cannot keep does not fail the sale.
        AdicionaOcorrencia(lista, QStringLiteral("Autorizado por Zé – gerente"), tuAutorizacao, tpVenda, 3);
        grava(lista);
        const QList<Linha> r = linhas();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].des, texto.left(400));
        // The dash became "?" while "é" survived, so the replacement affects just the character
        // that cannot be stored.
        QCOMPARE(r[1].des, QStringLiteral("Autorizado por Zé ? gerente"));
    }

    void ordemECaixaDaVenda()
    {
        TListaOcorrencia lista;
        for (int i = 0; i < 3; ++i) {
            TOcorrencia o;
            o.SetMensagem(QStringLiteral("nota %1").arg(i));
            // The minute differs per entry, so a swapped pair would show in the times as well as
            // in the texts.
            o.SetData(QDateTime(QDate(2024, 3, 15), QTime(10, i, 0)));
            lista.Add(o);
        }
        grava(lista);
        const QList<Linha> r = linhas();
        QCOMPARE(r.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r[i].des, QStringLiteral("nota %1").arg(i));
            // MXO_DTE keeps each entry's own time, while MXO_DTA below takes the date given to the
            // write.
            QCOMPARE(r[i].dte, QDateTime(QDate(2024, 3, 15), QTime(10, i, 0)));
            QCOMPARE(r[i].dta, QDate(2024, 3, 15));
            QCOMPARE(r[i].per, 2);
            QCOMPARE(r[i].mcx, 881);
        }
        // Writing leaves the list as it was; emptying it is up to the caller.
        QCOMPARE(lista.Count(), 3);
    }

    // The entries belong to the caller's transaction: GravaOcorrencias does not commit, so a later
    // failure in the same transaction takes them away too.
    void erroDesfazComATransacao()
    {
        TListaOcorrencia lista;
        AdicionaOcorrencia(lista, QStringLiteral("primeira"), tuGerente, tpVenda, 0);
        {
            FbTransaction tr(m_db);
            GravaOcorrencias(tr, lista, 1, QDate(2024, 1, 2), 1);
            // A null MXO_COD is refused by the database, which provides the failure after a
            // successful write. The block then ends without a commit.
            FbStatement st(tr, QStringLiteral("insert into MOVIMENTOCAIXAOCORRENCIA (MXO_COD) values (null)"));
            QVERIFY_THROWS_EXCEPTION(FbError, st.execute());
        }
        QVERIFY(linhas().isEmpty());
    }
};

PDV_TEST_MAIN(TstGeraOcorrenciaSenha)
#include "tst_geraocorrenciasenha.moc"
