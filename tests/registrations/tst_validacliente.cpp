// The returned-cheque checks of the customer validator: counted at the head office (a copy of
// the template database), off by PRS_ACHD "N" or PRS_APIW "S", no objection when the head office
// cannot be reached, the customer's warning once per document.
#include <registrations/validacliente.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

using TChequesMatriz = QList<QPair<int, bool>>;

class TstValidaCliente : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_matriz;
    TClientDataSet m_prop;
    int m_conexoes = 0;

    std::unique_ptr<FbDatabase> abreMatriz()
    {
        ++m_conexoes;
        FbConnectParams p;
        p.database = m_matriz;
        auto db = std::make_unique<FbDatabase>();
        db->attach(p);
        return db;
    }
    void poe(const char *campo, const QString &valor)
    {
        m_prop.Edit();
        m_prop.FieldByName(QLatin1String(campo))->SetAsString(valor);
        m_prop.Post();
    }
    // At the head office: customer 52998224725 with these cheques (status, settled).
    void cheques(const QList<QPair<int, bool>> &lista)
    {
        FbDatabase db;
        FbConnectParams p;
        p.database = m_matriz;
        db.attach(p);
        FbTransaction tr(db);
        FbStatement col(tr, QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF, COL_RAZ) "
                                           "values (40, 'CPF', '52998224725', 'MARIA')"));
        col.execute();
        int n = 0;
        for (const auto &[status, acertado] : lista) {
            FbStatement st(tr, QStringLiteral("insert into CHEQUE (CHQ_DTA, CHQ_PER, CHQ_MCX, CHQ_COD, CHQ_VLR, "
                                              "CHQ_STS, CHQ_COL, CHQ_DAC) values (?, 1, 1, ?, 50, ?, 40, ?)"));
            st.setParam(0, QDate(2026, 3, 1));
            st.setParam(1, ++n);
            st.setParam(2, status);
            st.setParam(3, acertado ? QVariant(QDate(2026, 3, 20)) : QVariant());
            st.execute();
        }
        tr.commit();
        db.detach();
    }
    TValidaCliente validador(bool alcanca = true)
    {
        if (!alcanca)
            return TValidaCliente(m_prop, [] { return std::unique_ptr<FbDatabase>(); });
        return TValidaCliente(m_prop, [this] { return abreMatriz(); });
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/validacliente-XXXXXX"));
        QVERIFY(m_dir->isValid());
        m_matriz = m_dir->filePath(QStringLiteral("matriz.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_matriz, &erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_dir.reset(); }
    void init()
    {
        // Each case starts from a head office without cheques.
        FbDatabase db;
        FbConnectParams p;
        p.database = m_matriz;
        db.attach(p);
        FbTransaction tr(db);
        for (const char *t : {"CHEQUE", "COLABORADOR"}) {
            FbStatement st(tr, QStringLiteral("delete from ") + QLatin1String(t));
            st.execute();
        }
        tr.commit();
        db.detach();
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_ACHD"), ftString, 2);
        m_prop.AddField(QStringLiteral("PRS_APIW"), ftString, 2);
        m_prop.CreateDataSet();
        m_prop.Append();
        m_prop.Post();
        m_conexoes = 0;
    }

    // Returned and not settled counts; a settled one or one not returned does not.
    void contagemNaMatriz_data()
    {
        QTest::addColumn<TChequesMatriz>("lista");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("devolvidos");
        QTest::newRow("sem cheques") << TChequesMatriz{} << 0 << 0;
        QTest::newRow("compensados") << TChequesMatriz{{1, false}, {2, false}} << 2 << 0;
        QTest::newRow("um devolvido de tres") << TChequesMatriz{{1, false}, {3, false}, {2, false}} << 3 << 1;
        QTest::newRow("devolvido ja acertado") << TChequesMatriz{{3, true}, {3, false}} << 2 << 1;
    }
    void contagemNaMatriz()
    {
        QFETCH(TChequesMatriz, lista);
        QFETCH(int, total);
        QFETCH(int, devolvidos);
        cheques(lista);
        poe("PRS_ACHD", QStringLiteral("S"));
        TValidaCliente v = validador();
        int t = -1, d = -1;
        QCOMPARE(v.ChequesDevolvidos(QStringLiteral("CPF"), QStringLiteral("52998224725"), t, d), devolvidos == 0);
        QCOMPARE(t, total);
        QCOMPARE(d, devolvidos);
        const QString texto = v.ValidaChequeDevolvidoEmitente(QStringLiteral("CPF"), QStringLiteral("52998224725"));
        QCOMPARE(texto, devolvidos == 0 ? QString()
                                        : QStringLiteral("Total emitido(s): %1\rTotal devolvido(s): %2").arg(total).arg(devolvidos));
        // Another document has none.
        QVERIFY(v.ValidaChequeDevolvidoEmitente(QStringLiteral("CPF"), QStringLiteral("11144477735")).isEmpty());
    }

    // The switches and an unreachable head office: no objection, and the head office is not
    // even asked while a switch is off.
    void desligadoOuInacessivel_data()
    {
        QTest::addColumn<QString>("achd");
        QTest::addColumn<QString>("apiw");
        QTest::addColumn<bool>("alcanca");
        QTest::addColumn<int>("conexoes");
        QTest::newRow("PRS_ACHD N") << "N" << "" << true << 0;
        QTest::newRow("PRS_APIW S") << "S" << "S" << true << 0;
        QTest::newRow("matriz inacessivel") << "S" << "N" << false << 0;
    }
    void desligadoOuInacessivel()
    {
        QFETCH(QString, achd);
        QFETCH(QString, apiw);
        QFETCH(bool, alcanca);
        QFETCH(int, conexoes);
        cheques({{3, false}});
        poe("PRS_ACHD", achd);
        poe("PRS_APIW", apiw);
        TValidaCliente v = validador(alcanca);
        int t = -1, d = -1;
        QVERIFY(v.ChequesDevolvidos(QStringLiteral("CPF"), QStringLiteral("52998224725"), t, d));
        QCOMPARE(d, 0);
        QVERIFY(v.ValidaChequeDevolvidoEmitente(QStringLiteral("CPF"), QStringLiteral("52998224725")).isEmpty());
        MessageRecorder msgs;
        QVERIFY(v.ValidaChequeDevolvidoCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), true));
        QVERIFY(msgs.texts().isEmpty());
        QCOMPARE(m_conexoes, conexoes);
    }

    // The customer's own check warns with the counts, once per document and validator.
    void clienteAvisadoUmaVez()
    {
        cheques({{3, false}, {1, false}});
        poe("PRS_ACHD", QStringLiteral("L"));
        TValidaCliente v = validador();
        MessageRecorder msgs;
        QVERIFY(!v.ValidaChequeDevolvidoCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), true));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Cliente com cheque(s) devolvido(s)!\r"
                                                          "Total emitido(s): 2\rTotal devolvido(s): 1")});
        QCOMPARE(v.TotalCheques(), 2);
        QVERIFY(v.ValidaChequeDevolvidoCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), true));
        QCOMPARE(msgs.texts().size(), 1);
        QCOMPARE(m_conexoes, 1);
    }
};

PDV_TEST_GUILESS_MAIN(TstValidaCliente)
#include "tst_validacliente.moc"
