// The sale screen offscreen, driven through its code field: three items rung up on the emulated
// printer appear on the tape and in the totals.
#include <sale/movvenda.h>
#include <sale/movvenda_entrada.h>
#include <sale/leitorrfid.h>
#include <platform/rfid/rfidmonitor.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/dm_ecf.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

const QString Chave = QStringLiteral("5F0K8RZ2WD7QM1XA");
const QString Serie = QStringLiteral("EM010000000000000001");

} // namespace

class TstMovVendaEntrada : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    std::unique_ptr<TFrmDM> m_dm;
    EcfEmulator *m_ecf = nullptr;
    std::unique_ptr<EcfStation> m_estacao;
    std::unique_ptr<PafAuxiliaryFile> m_aux;

    QString dir(const char *nome) const { return m_roots->filePath(QString::fromLatin1(nome)); }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        TransactionGuard g(m_dm->Conexao());
        FbStatement st(g.transaction(), sql);
        for (int i = 0; i < params.size(); ++i)
            st.setParam(i, params.at(i));
        st.execute();
        g.commit();
    }
    QVariant valor(const QString &sql)
    {
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, sql);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    void setProp(const QString &campo, const QString &v)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(campo)->SetAsString(v);
        p.Post();
    }
    void escreveAuxiliar(const QString &grandeTotal)
    {
        QFile f(dir("ArquivoAuxiliar.aax"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= 25; ++i) {
            const QString v = i == 20 ? Serie : i == 21 ? grandeTotal : QStringLiteral("valor %1").arg(i);
            f.write((EmbaralhaTexto(v, Chave, 0, 1) + QStringLiteral("\r\n")).toLatin1());
        }
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/entrada-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(dir(raiz));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT", QFile::encodeName(dir(raiz)));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(dir("docs")));
        const QString banco = dir("pdv.fdb");
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));

        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        const QString memoria = dir("ecf");
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        m_dm = std::make_unique<TFrmDM>();
        m_dm->Conectar(banco);
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Close();
        for (const char *c : {"PRS_NFCE", "PRS_DCS", "PRS_DMD", "PRS_OFF", "PRS_CUNI", "PRS_BMPI", "PRS_PPDT",
                              "PRS_OCV", "PRS_VQE", "PRS_RFID", "PRS_TPTA", "PRS_UPV", "PRS_UPA", "PRS_DVL", "PRS_COD", "PRS_PDSL"})
            if (!p.FindField(QString::fromLatin1(c)))
                p.AddField(QString::fromLatin1(c), ftString, 10);
        p.CreateDataSet();
        p.Append();
        p.Post();
        setProp(QStringLiteral("PRS_NFCE"), QStringLiteral("N"));
        setProp(QStringLiteral("PRS_DCS"), QStringLiteral("6"));
        setProp(QStringLiteral("PRS_DVL"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_VQE"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        setProp(QStringLiteral("PRS_TPTA"), QStringLiteral("S"));
        setProp(QStringLiteral("PRS_UPV"), QStringLiteral("S"));

        m_ecf->Ativar();
        m_ecf->ProgramaAliquota(7, u'T');

        escreveAuxiliar(QStringLiteral("0"));
        m_aux = std::make_unique<PafAuxiliaryFile>(dir("ArquivoAuxiliar.aax"), dir("ViduRID_PAF_ECF.ini"));
        m_aux->setChave(Chave);
        m_aux->setEcf(m_ecf);
        m_aux->setPropriedade(&p);
        m_dm->SetArquivoAuxiliar(std::make_shared<TArquivoAuxiliar>(m_aux->ArquivoAuxiliar(1, Currency())));
        m_aux->setDestino(m_dm->pArquivoAuxiliar());
        m_estacao = std::make_unique<EcfStation>(*m_ecf, dir("ViduRID_PAF_ECF.ini"));
        m_estacao->setPropriedade(&p);

        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA) values (?, 1, 1, ?)"),
             {hoje, QDateTime(hoje, QTime(0, 0, 1))});
        m_dm->CDSCaixa().Open();
        exec(QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM, GRD_G01, GRD_G02, GRD_G03) values (1, 'PMG', 'P', 'M', 'G')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND) "
                            "values (10, '000012', 'MEIA SOQUETE', 'S', 0, 15.50, 10, 'PR')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, PRO_UND, "
                            "PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_Q02, PRO_Q03) "
                            "values (1234, '001234', 'CAMISA POLO', 'T', 7, 80, 8, 'UN', 1, 'P', 'M', 'G', 3, 5)"));
        for (auto [cod, tam] : std::initializer_list<std::pair<const char *, int>>{
                 {"7891000000001", 0}, {"7891000000002", 15}, {"7891000000003", 2}})
            exec(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP) values (?, 1234, ?, 'N')"),
                 {QString::fromLatin1(cod), tam});

        TFrmMovVenda::SetEstacao(m_estacao.get());
        TMovVendaEntrada::Servicos() = TMovVendaEntrada::TServicos();
        TMovVendaEntrada::Servicos().arquivoAuxiliar = m_aux.get();
    }

    void cleanup()
    {
        TFrmMovVenda::SetEstacao(nullptr);
        TMovVendaEntrada::Servicos() = TMovVendaEntrada::TServicos();
        m_estacao.reset();
        m_aux.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
        m_roots.reset();
    }

    void tresItensNaFita()
    {
        MessageRecorder msgs;
        TFrmMovVenda tela(nullptr);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        for (const char *codigo : {"12", "1000012340035", "7891000000003"}) {
            tela.EdtProduto->setFocus();
            QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
            QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
            QVERIFY(tela.EdtProduto->text().isEmpty());
            QVERIFY(tela.EdtProduto->isEnabled());
        }
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 3);
        const QString fita = tela.MmCupom->toPlainText();
        QVERIFY2(fita.contains(QStringLiteral("MEIA SOQUETE")), qPrintable(fita));
        QCOMPARE(fita.count(QStringLiteral("CAMISA POLO")), 2);
        QCOMPARE(tela.LblDescricao->text(), QStringLiteral("CAMISA POLO"));
        QCOMPARE(tela.PnlTotalCupom->text().trimmed(), QStringLiteral("175,50"));
        QCOMPARE(tela.LblStatusCupom->text().isEmpty(), false);
    }

    void leitorRfidIncluiEtiquetas()
    {
        exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                            "values ('E28011700000020A0000A001', 10, 0, '1', '0')"));
        exec(QStringLiteral("insert into CODIGOEPC (CEC_COD, CEC_PRO, CEC_TAM, CEC_LIN, CEC_SIT) "
                            "values ('E28011700000020A0000A002', 1234, 2, '1', '0')"));
        RfidMonitorEmulator antena;
        antena.setTags({QStringLiteral("E28011700000020A0000A001"), QStringLiteral("E28011700000020A0000A002"),
                        QStringLiteral("E28011700000020A0000A001")});
        MessageRecorder msgs;
        int invalidas = -1;
        msgs.queueForm([&](QDialog *d) {
            auto *leitor = qobject_cast<TFrmLeitorRFID *>(d);
            if (!leitor)
                return 0;
            leitor->Rules().aguarda = [&] { antena.poll(); };
            leitor->BtnInicia->click();
            antena.poll();
            leitor->BtnFinaliza->click();
            invalidas = leitor->Rules().CDSInvalidas().RecordCount();
            return leitor->BtnConfirma->isEnabled() ? int(QDialog::Accepted) : 0;
        });
        TFrmMovVenda tela(nullptr);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto *entrada = TMovVendaEntrada::De(&tela);
        QVERIFY(entrada && entrada->BtnRFID);
        entrada->BtnRFID->click();
        QCOMPARE(invalidas, 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_SIT = 'S'")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOVIMENTOEPC")).toInt(), 2);
        QCOMPARE(tela.Rules().CDSEpc().RecordCount(), 2);
    }

    void vendaRetomadaRefazFita()
    {
        MessageRecorder msgs;
        {
            TFrmMovVenda tela(nullptr);
            tela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tela));
            for (const char *codigo : {"12", "7891000000003"}) {
                QTest::keyClicks(tela.EdtProduto, QString::fromLatin1(codigo));
                QTest::keyClick(tela.EdtProduto, Qt::Key_Return);
            }
        }
        // The screen opens again on the coupon still open on the printer.
        TFrmMovVenda tela(nullptr);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        const QStringList fita = tela.MmCupom->toPlainText().split(QLatin1Char('\n'));
        QVERIFY2(fita.contains(QStringLiteral("CUPOM FISCAL")), qPrintable(fita.join(QLatin1Char('\n'))));
        const int cab = fita.indexOf(QStringLiteral("CUPOM FISCAL"));
        QVERIFY(fita.value(cab + 4).startsWith(QStringLiteral("001 000012         ##MEIA SOQUETE")));
        QVERIFY(fita.value(cab + 6).startsWith(QStringLiteral("002 001234         ##CAMISA POLO (M)")));
        QCOMPARE(fita.value(cab + 7),
                 QStringLiteral("       1 UN x 80,00         07,00          80,00"));
        QCOMPARE(m_ecf->MemoItens(), 2);
        QCOMPARE(tela.LblDescricao->text(), QStringLiteral("CAMISA POLO"));
    }
};

QTEST_MAIN(TstMovVendaEntrada)
#include "tst_movvenda_entrada.moc"
