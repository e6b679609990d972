// The inactive-product check by PRS_BMPI against a copy of the upgraded database, with a
// scripted gate and the product warning answered by the message recorder.
#include <sale/produtoinativo.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>

// Checks how VerificaProdutoInativo decides whether a product may move. initTestCase copies the
// template database once and stores one product with PRO_SIT 'I' and one with 'A'; the other slots
// share that connection and add nothing to it themselves. Each verifica row picks the product, the
// PRS_BMPI letter and the gate's answer. The lambdas in FakeServicosVenda log what was asked, the
// queued form handler captures the warning, and the slot then compares the result, the warning,
// the occurrence list and the note.
class TstProdutoInativo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/inativo-XXXXXX")};
    // Declared after m_dir because members are destroyed in reverse order: the database object
    // goes first, and then QTemporaryDir deletes the folder that holds its file.
    FbDatabase m_db;

    void exec(const QString &sql) { TestSupport::executaSql(m_db, sql); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("inativo.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_SIT) values (1, '123456', 'CAMISA', 'I')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_SIT) values (2, '654321', 'BLUSA', 'A')"));
    }

    void verifica_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("portao");        // 0 refuses, 1 releases quietly, 2 releases with a note
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("ocorrencia");
        QTest::addColumn<QString>("observacao");

        const QString recusa = QStringLiteral("Produto 123.456 - CAMISA inativo, favor verificar!");
        QTest::newRow("ativo passa sempre") << 2 << "S" << 0 << true << "" << "" << "OBS";
        QTest::newRow("N move livremente") << 1 << "N" << 0 << true << "" << "" << "OBS";
        // The gate would release here (1), yet the product is refused, so mode S does not depend
        // on the gate; the row above shows mode N passing with a gate that refuses.
        QTest::newRow("S recusa") << 1 << "S" << 1 << false << recusa << "" << "OBS";
        QTest::newRow("G com senha")
            << 1 << "G" << 1 << true << ""
            << "Movimentação do produto 123.456 - CAMISA inativo liberada com senha gerente."
            << "OBS Movto produto 123.456 inativo liberada com senha gerente.";
        QTest::newRow("G senha errada") << 1 << "G" << 0 << false << recusa << "" << "OBS";
        QTest::newRow("portao libera sem nota") << 1 << "J" << 1 << true << "" << "" << "OBS";
        // Mode F with a note: the message the gate adds to the list is also appended to the sale's
        // note after a space, so OBS becomes OBS AUTORIZADO 55.
        QTest::newRow("portao libera com nota") << 1 << "F" << 2 << true << "" << "AUTORIZADO 55" << "OBS AUTORIZADO 55";
        QTest::newRow("portao recusa") << 1 << "F" << 0 << false << recusa << "" << "OBS";
    }
    void verifica()
    {
        QFETCH(int, produto);
        QFETCH(QString, modo);
        QFETCH(int, portao);
        QFETCH(bool, esperado);
        QFETCH(QString, aviso);
        QFETCH(QString, ocorrencia);
        QFETCH(QString, observacao);

        TClientDataSet prop;
        for (const char *c : {"PRS_BMPI", "PRS_DMA"})
            prop.AddField(QLatin1String(c), ftString, 1);
        for (const char *c : {"PRS_DCS", "PRS_DMD", "PRS_DAT", "PRS_DCO"})
            prop.AddField(QLatin1String(c), ftInteger);
        prop.CreateDataSet();
        // Values are positional and follow the AddField calls above: PRS_BMPI and PRS_DMA first,
        // then PRS_DCS, PRS_DMD, PRS_DAT and PRS_DCO. Adding a field means adding its value in the
        // same place.
        prop.AppendRecord({modo, QStringLiteral("N"), 0, 3, 3, 0});

        QStringList pedidos;
        FakeServicosVenda gate;
        gate.senhaGerente = [&](const QString &titulo) {
            pedidos << titulo;
            return portao != 0;
        };
        gate.autoriza = [&](const QString &propriedade, int, const QString &descricao, const QString &resumo,
                            TListaOcorrencia *lista) {
            pedidos << propriedade + QLatin1Char('|') + descricao + QLatin1Char('|') + resumo;
            if (portao == 2) {
                TOcorrencia o;
                o.SetMensagem(QStringLiteral("AUTORIZADO 55"));
                o.SetUsuario(tuAutorizacao);
                o.SetProtocolo(55);
                lista->Add(o);
            }
            return portao != 0;
        };

        MessageRecorder rec;
        QString mostrado;
        // mostrado stays empty when no box opens, so comparing it with an empty aviso also shows
        // that a released product gave no warning text.
        rec.queueForm([&](QDialog *form) {
            if (auto *l = form->findChild<QPlainTextEdit *>(QStringLiteral("LblMensagem")))
                mostrado = l->toPlainText();
            return int(QDialog::Accepted);
        });
        TListaOcorrencia lista;
        QString obs = QStringLiteral("OBS");
        QCOMPARE(VerificaProdutoInativo(m_db, prop, produto, &obs, &lista, QStringLiteral("RESUMO"), gate,
                                        *TSistema::GetInstance()),
                 esperado);
        QCOMPARE(mostrado, aviso);
        QCOMPARE(lista.Count(), ocorrencia.isEmpty() ? 0 : 1);
        if (!ocorrencia.isEmpty()) {
            QCOMPARE(lista.Items(0).Mensagem(), ocorrencia);
            QCOMPARE(lista.Items(0).Usuario(), modo == QLatin1String("G") ? tuGerente : tuAutorizacao);
        }
        QCOMPARE(obs, observacao);
        // The whole list is compared, so the gate must have been asked exactly once and with this
        // title; for modes S and N the requests are not compared.
        if (modo == QLatin1String("G"))
            QCOMPARE(pedidos, QStringList{QStringLiteral("Movimentação de produto inativo")});
        if (modo == QLatin1String("F") || modo == QLatin1String("J"))
            QCOMPARE(pedidos, QStringList{QStringLiteral("PRS_BMPI|Movimentação do produto 123.456 - CAMISA inativo|RESUMO")});
    }

    // A gate that answers nothing (every box cancelled) moves nothing inactive.
    void semPortao()
    {
        // This set holds PRS_BMPI alone, and the note, the list and the summary are passed as null
        // or empty, so the refusal in mode G has to work without them.
        TClientDataSet prop;
        prop.AddField(QStringLiteral("PRS_BMPI"), ftString, 1);
        prop.CreateDataSet();
        prop.AppendRecord({QStringLiteral("G")});
        MessageRecorder rec;
        FakeServicosVenda semResposta;
        QVERIFY(
            !VerificaProdutoInativo(m_db, prop, 1, nullptr, nullptr, QString(), semResposta, *TSistema::GetInstance()));
        QCOMPARE(rec.shown().size(), 1);
    }
};

PDV_TEST_MAIN(TstProdutoInativo)
#include "tst_produtoinativo.moc"
